// The column type text of a target kind: a table of field type by kind and a golden of
// every field type on every kind, the hand-over to the dialects' attribute clauses,
// writing back, the servers accepting every text for PostgreSQL, MariaDB and Firebird
// with values that read back unchanged, and tables read on one server rebuilt from the
// texts on the same server or another.

#include "DialectTestSupport.h"
#include "RoundTripFirebird.h"
#include "RoundTripMariaDB.h"
#include "RoundTripPostgres.h"
#include "database/xrADOUtils.h"
#include "database/xrConnectionComponents.h"
#include "dialects/xrColumnTypeToSQL.h"
#include "dialects/xrUtils_FB.h"
#include "dialects/xrUtils_MySQL.h"
#include "dialects/xrUtils_PGSQL.h"
#include "tools/xrprobe/dialects/DialectProbeArgs.h"

#include <functional>

using namespace dialecttest;

namespace {

rtl::TFieldDef fieldDef(TFieldType type, int size, bool required = false)
{
    rtl::TFieldDef def;
    def.DataType = type;
    def.Size = size;
    def.Scale = size;
    def.Required = required;
    return def;
}

QString typeText(TFieldType type, int size, TDBDrv drv, TDbEngine engine = dbtFireDAC)
{
    const rtl::TFieldDef def = fieldDef(type, size);
    return ColumnTypeToSQL(&def, nullptr, engine, drv, true, ddUnknown);
}

} // namespace

TEST(ColumnTypeToSQL, FieldTypeByTargetKind)
{
    struct Case {
        const char* label;
        TFieldType type;
        int size;
        TDBDrv drv;
        const char* text;
    };
    const Case cases[] = {
        {"string of size 0 on Firebird", rtl::ftString, 0, ddFB, "VARCHAR(10)"},
        {"string of size 0 on Paradox", rtl::ftString, 0, ddPDOX, "CHAR(10)"},
        {"wide string 4001 on SQL Server", rtl::ftWideString, 4001, ddMSSQL, "NVARCHAR(max)"},
        {"string 4001 on SQL Server", rtl::ftString, 4001, ddMSSQL, "VARCHAR(4001)"},
        {"string 8001 on SQL Server", rtl::ftString, 8001, ddMSSQL, "VARCHAR(max)"},
        {"string 4001 on Oracle", rtl::ftString, 4001, ddORA, "CLOB"},
        {"string 4000 on Oracle", rtl::ftString, 4000, ddORA, "VARCHAR2(4000)"},
        {"BCD on SQL Server takes precision 20", rtl::ftBCD, 4, ddMSSQL, "DECIMAL(20, 4)"},
        {"BCD on Firebird at most 18 digits", rtl::ftBCD, 4, ddFB, "DECIMAL(18, 4)"},
        {"float keeps its precision on Firebird", rtl::ftFloat, 30, ddFB, "FLOAT(30)"},
        {"float keeps its precision on InterBase", rtl::ftFloat, 30, ddIB, "FLOAT(30)"},
        {"currency keeps its decimals on Firebird", rtl::ftCurrency, 0, ddFB, "NUMERIC(18, 4)"},
        {"currency on InterBase", rtl::ftCurrency, 0, ddIB, "NUMERIC(18, 4)"},
        {"large integer on InterBase", rtl::ftLargeint, 0, ddIB, "NUMERIC(18, 0)"},
        {"large integer on Firebird", rtl::ftLargeint, 0, ddFB, "BIGINT"},
        {"counter on Firebird is whole", rtl::ftAutoInc, 0, ddFB, "INTEGER"},
        {"counter on Oracle is whole", rtl::ftAutoInc, 0, ddORA, "INTEGER"},
        {"GUID on MySQL", rtl::ftGuid, 38, ddMYSQL, "CHAR(38)"},
        {"GUID on PostgreSQL", rtl::ftGuid, 38, ddPGSQL, "UUID"},
        {"memo of 255 on Oracle", rtl::ftMemo, 255, ddORA, "CLOB"},
        {"memo of 256 on Oracle", rtl::ftMemo, 256, ddORA, "VARCHAR2(256)"},
        {"memo of 300 on Oracle", rtl::ftMemo, 300, ddORA, "VARCHAR2(300)"},
        {"memo of 4000 on Oracle", rtl::ftMemo, 4000, ddORA, "VARCHAR2(4000)"},
        {"memo of 5000 on Oracle", rtl::ftMemo, 5000, ddORA, "CLOB"},
        {"memo of no length on Oracle", rtl::ftMemo, 0, ddORA, "CLOB"},
        {"memo on MySQL", rtl::ftMemo, 0, ddMYSQL, "MEDIUMTEXT"},
        {"boolean on MySQL", rtl::ftBoolean, 0, ddMYSQL, "TINYINT(1)"},
        {"date-time on PostgreSQL", rtl::ftDateTime, 0, ddPGSQL, "TIMESTAMP"},
        {"blob on Firebird", rtl::ftBlob, 0, ddFB, "BLOB SUB_TYPE 0"},
        {"required integer on SQL Server Compact", rtl::ftInteger, 0, ddMSSQLCE, "INTEGER"},
        {"unknown type", rtl::ftUnknown, 0, ddSQLite, "VARCHAR(254)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(typeText(c.type, c.size, c.drv), QLatin1String(c.text)) << c.label;
    EXPECT_EQ(typeText(rtl::ftBlob, 0, ddDBASE, dbtADO), u"TEXT(254)");
    EXPECT_EQ(typeText(rtl::ftMemo, 10, ddDBASE, dbtBDE), u"BLOB(10, 1)");
}

namespace {

// The text and the SQL type, size and scale written back, "|"-joined.
QString decided(const rtl::TFieldDef* fieldDef, TFieldType type, const QString& sqlType, TDBDrv drv)
{
    TxrColDefs defs;
    TxrColDef* column = defs.AddItem({.Name = "c", .DataType = type, .SQLType = sqlType, .Size = 5, .Scale = -1});
    const QString text = ColumnTypeToSQL(fieldDef, column, dbtFireDAC, drv, true, ddUnknown);
    return QStringList{text, column->SQLType, QString::number(column->Size), QString::number(column->Scale)}.join(
        u'|');
}

// Every field type on every kind, from field definitions of three sizes, then the
// column definitions whose own SQL type the table reads, on every kind.
QStringList everyTypeOnEveryKind()
{
    QStringList lines;
    for (int drv = 0; drv < DBDrvCount; ++drv) {
        const TDBDrv kind = static_cast<TDBDrv>(drv);
        // Some kinds share a name (or have none): the number tells them apart.
        const QString kindLabel = QString::number(drv) + u' ' + DBDrvToStr(kind);
        for (int type = rtl::ftUnknown; type <= rtl::ftSingle; ++type) {
            QStringList cells{FieldTypeToStr(static_cast<TFieldType>(type)), kindLabel};
            for (int size : {0, 300, 20000}) {
                const rtl::TFieldDef def = fieldDef(static_cast<TFieldType>(type), size);
                cells << decided(&def, rtl::ftUnknown, {}, kind);
            }
            lines << cells.join(u'\t');
        }
        const std::pair<TFieldType, const char*> ownTypes[] = {
            {rtl::ftFloat, "double precision"}, {rtl::ftAutoInc, "bigserial"}, {rtl::ftMemo, "tinytext"},
            {rtl::ftMemo, "text"},           {rtl::ftMemo, "longtext"},    {rtl::ftUnknown, "blob sub_type 0"},
            {rtl::ftUnknown, "blob sub_type 1"}, {rtl::ftUnknown, "geometry"}, {rtl::ftDateTime, "datetime"}};
        for (const auto& [type, sqlType] : ownTypes)
            lines << QStringList{FieldTypeToStr(type), kindLabel, QLatin1String(sqlType),
                                 decided(nullptr, type, QLatin1String(sqlType), kind)}
                         .join(u'\t');
    }
    return lines;
}

} // namespace

// The whole type table against a golden: a change to any row shows as its line.
TEST(ColumnTypeToSQL, EveryFieldTypeOnEveryKindAsTheGolden)
{
    const QStringList golden =
        QString::fromUtf8(tlytest::readFile(fixture("column-types.txt"))).split(u'\n', Qt::SkipEmptyParts);
    const QStringList actual = everyTypeOnEveryKind();
    ASSERT_EQ(actual.size(), golden.size());
    for (qsizetype i = 0; i < actual.size(); ++i)
        EXPECT_EQ(actual[i], golden[i]) << "line " << i + 1;
}

TEST(ColumnTypeToSQL, ColumnDefinitionsAndWritingBack)
{
    TxrColDefs defs;
    // A known full type of the same kind is taken as it stands.
    TxrColDef* oracle = defs.AddItem({.Name = "N",
                                      .DataType = rtl::ftFloat,
                                      .SQLType = "NUMBER",
                                      .SQLTypeFull = "NUMBER(10, 2)",
                                      .Size = 10,
                                      .Scale = 2,
                                      .Required = true});
    EXPECT_EQ(ColumnTypeToSQL(nullptr, oracle, dbtFireDAC, ddORA, false, ddORA), u"NUMBER(10, 2)");
    // Another kind: a quoted default survives on the dialects, not on the generic tail.
    TxrColDef* quoted = defs.AddItem(
        {.Name = "S", .DataType = rtl::ftString, .SQLType = "varchar", .Size = 20, .Scale = -1, .DefaultValue = "'x'"});
    EXPECT_EQ(ColumnTypeToSQL(nullptr, quoted, dbtFireDAC, ddPGSQL, false, ddMYSQL), u"VARCHAR(20) DEFAULT 'x'");
    EXPECT_EQ(ColumnTypeToSQL(nullptr, quoted, dbtFireDAC, ddSQLite, false, ddMYSQL), u"VARCHAR(20)");
    TxrColDef* numeric = defs.AddItem(
        {.Name = "F", .DataType = rtl::ftFloat, .SQLType = "numeric", .Size = 60, .Scale = 2, .DefaultValue = "0"});
    EXPECT_EQ(ColumnTypeToSQL(nullptr, numeric, dbtFireDAC, ddPGSQL, false, ddMYSQL), u"NUMERIC(53, 2) DEFAULT 0");
    EXPECT_EQ(ColumnTypeToSQL(nullptr, numeric, dbtFireDAC, ddRedshift, false, ddMYSQL), u"NUMERIC(38, 2) DEFAULT 0");
    EXPECT_EQ(ColumnTypeToSQL(nullptr, numeric, dbtFireDAC, ddSQLite, false, ddMYSQL), u"FLOAT DEFAULT 0");
    // The generic tail writes NOT NULL before DEFAULT.
    TxrColDef* compact = defs.AddItem(
        {.Name = "C", .DataType = rtl::ftInteger, .Scale = -1, .Required = true, .DefaultValue = "0"});
    EXPECT_EQ(ColumnTypeToSQL(nullptr, compact, dbtFireDAC, ddMSSQLCE, false, ddUnknown), u"INTEGER NOT NULL DEFAULT 0");
    // Identity and character set through Firebird's clauses.
    TxrColDef* identity = defs.AddItem({.Name = "I",
                                        .DataType = rtl::ftInteger,
                                        .Scale = -1,
                                        .Required = true,
                                        .Charset = "UTF8",
                                        .IdentityType = "BY DEFAULT",
                                        .IdentityParams = "START = 5"});
    EXPECT_EQ(ColumnTypeToSQL(nullptr, identity, dbtIB, ddFB, false, ddFB),
              u"INTEGER CHARACTER SET UTF8 GENERATED BY DEFAULT AS IDENTITY (START WITH 5) NOT NULL");

    // With the field definition preferred, what was decided is written back.
    const rtl::TFieldDef money = fieldDef(rtl::ftCurrency, 0, true);
    TxrColDef* target = defs.Add();
    target->Name = QStringLiteral("price");
    target->Comment = QStringLiteral("kept on PostgreSQL");
    EXPECT_EQ(ColumnTypeToSQL(&money, target, dbtFireDAC, ddPGSQL, true, ddUnknown), u"MONEY NOT NULL");
    EXPECT_EQ(probe::colDefCells(*target).join(u'|'),
              u"price|ftCurrency|MONEY|MONEY NOT NULL|-1|-1|True|||False|False|||||");
    EXPECT_EQ(tlytest::runProbe("ColumnTypeToSQL", {"ftCurrency\t0\tTrue\tFireDAC\tFIREBIRD\tName=p\tTrue\t"}),
              (QStringList{"NUMERIC(18, 4) NOT NULL",
                           "p\tftCurrency\tNUMERIC\tNUMERIC(18, 4) NOT NULL\t18\t4\tTrue\t\t\tFalse\tFalse\t\t\t\t\t"}));
}

// Column definitions read for one kind and written for another (or the same).
TEST(ColumnTypeToSQL, ColumnDefinitionFromSourceToTarget)
{
    struct Case {
        const char* label;
        TFieldType type;
        const char* sqlType;
        int size;
        const char* defaultValue;
        TDBDrv source;
        TDBDrv target;
        const char* text;
    };
    const Case cases[] = {
        {"time stamp with zone on PostgreSQL", rtl::ftTimeStamp, "timestamp with time zone", -1, "", ddPGSQL, ddPGSQL,
         "TIMESTAMP WITH TIME ZONE"},
        {"time stamp with zone and precision", rtl::ftTimeStamp, "timestamp(3) with time zone", -1, "", ddPGSQL,
         ddPGSQL, "TIMESTAMP(3) WITH TIME ZONE"},
        {"time with zone on PostgreSQL", rtl::ftTime, "time with time zone", -1, "", ddPGSQL, ddPGSQL,
         "TIME WITH TIME ZONE"},
        {"time stamp with zone on Redshift", rtl::ftTimeStamp, "timestamp with time zone", -1, "", ddPGSQL, ddRedshift,
         "TIMESTAMP WITH TIME ZONE"},
        {"time stamp with zone of unknown source", rtl::ftDateTime, "timestamp with time zone", -1, "", ddUnknown,
         ddPGSQL, "TIMESTAMP WITH TIME ZONE"},
        {"time stamp without zone", rtl::ftTimeStamp, "timestamp without time zone", -1, "", ddPGSQL, ddPGSQL,
         "TIMESTAMP"},
        {"time stamp with zone on MySQL", rtl::ftTimeStamp, "timestamp with time zone", -1, "", ddPGSQL, ddMYSQL,
         "TIMESTAMP"},
        {"time stamp now on Firebird", rtl::ftTimeStamp, "TIMESTAMP", -1, "CURRENT_TIMESTAMP", ddFB, ddFB,
         "TIMESTAMP DEFAULT CURRENT_TIMESTAMP"},
        {"no value on Firebird", rtl::ftInteger, "INTEGER", -1, "NULL", ddFB, ddFB, "INTEGER DEFAULT NULL"},
        {"today in lower case on Firebird", rtl::ftDate, "DATE", -1, "current_date", ddFB, ddFB,
         "DATE DEFAULT current_date"},
        {"the user on Firebird", rtl::ftString, "VARCHAR", 31, "CURRENT_USER", ddFB, ddFB,
         "VARCHAR(31) DEFAULT CURRENT_USER"},
        {"a call on Firebird", rtl::ftTimeStamp, "TIMESTAMP", -1, "CURRENT_TIMESTAMP(0)", ddFB, ddFB,
         "TIMESTAMP DEFAULT CURRENT_TIMESTAMP(0)"},
        {"today on InterBase", rtl::ftDate, "DATE", -1, "CURRENT_DATE", ddIB, ddIB, "DATE DEFAULT CURRENT_DATE"},
        {"a text on Firebird", rtl::ftString, "VARCHAR", 10, "abc", ddUnknown, ddFB, "VARCHAR(10) DEFAULT 'abc'"},
        {"a quoted text on Firebird", rtl::ftString, "VARCHAR", 10, "'now'", ddFB, ddFB, "VARCHAR(10) DEFAULT 'now'"},
        // MySQL's reader gives a text default as its letters: on Firebird a number there
        // is still the text, where one read from Firebird's own catalog is the number.
        {"MySQL's text 007 on Firebird", rtl::ftFixedChar, "char", 3, "007", ddMYSQL, ddFB, "CHAR(3) DEFAULT '007'"},
        {"MySQL's text 1e1 on Firebird", rtl::ftString, "varchar", 30, "1e1", ddMYSQL, ddFB,
         "VARCHAR(30) DEFAULT '1e1'"},
        {"MySQL's number on Firebird", rtl::ftInteger, "int", -1, "007", ddMYSQL, ddFB, "INTEGER DEFAULT 007"},
        {"Firebird's number of a character column", rtl::ftString, "VARCHAR", 10, "007", ddFB, ddFB,
         "VARCHAR(10) DEFAULT 007"},
        {"MySQL's mediumint on PostgreSQL", rtl::ftUnknown, "mediumint", 7, "", ddMYSQL, ddPGSQL, "INTEGER"},
        {"MySQL's enum on Firebird", rtl::ftUnknown, "enum", 6, "", ddMYSQL, ddFB, "VARCHAR(6)"},
        {"MySQL's year on SQL Server", rtl::ftUnknown, "year", -1, "", ddMYSQL, ddMSSQL, "VARCHAR(254)"},
        {"MySQL's mediumint on MySQL", rtl::ftUnknown, "mediumint", 7, "", ddMYSQL, ddMYSQL, "mediumint(7)"},
        {"MySQL's year on MariaDB", rtl::ftUnknown, "year", -1, "", ddMYSQL, ddMariaDB, "year"},
        {"PostgreSQL's point on Redshift", rtl::ftUnknown, "point", -1, "", ddPGSQL, ddRedshift, "point"},
        {"a type of unknown source", rtl::ftUnknown, "geometry", -1, "", ddUnknown, ddFB, "geometry"},
    };
    for (const Case& c : cases) {
        TxrColDefs defs;
        TxrColDef* def = defs.AddItem({.Name = "c",
                                       .DataType = c.type,
                                       .SQLType = QLatin1String(c.sqlType),
                                       .Size = c.size,
                                       .Scale = -1,
                                       .DefaultValue = QLatin1String(c.defaultValue)});
        EXPECT_EQ(ColumnTypeToSQL(nullptr, def, dbtFireDAC, c.target, false, c.source), QString::fromLatin1(c.text))
            << c.label;
    }
    // A keyword default stands where the family writes a literal one.
    TxrColDefs defs;
    for (const char* value : {"'x'", "CURRENT_USER"}) {
        TxrColDef* def = defs.AddItem({.Name = "c",
                                       .DataType = rtl::ftString,
                                       .SQLType = "VARCHAR",
                                       .Size = 31,
                                       .Scale = -1,
                                       .Required = true,
                                       .DefaultValue = QLatin1String(value),
                                       .Charset = "UTF8",
                                       .Collation = "UNICODE"});
        EXPECT_EQ(ColumnTypeToSQL(nullptr, def, dbtFireDAC, ddFB, false, ddFB),
                  QStringLiteral("VARCHAR(31) CHARACTER SET UTF8 DEFAULT ") + QLatin1String(value) +
                      QStringLiteral(" NOT NULL COLLATE UNICODE"));
    }
}

namespace {

struct ValueCase {
    const char* label;
    TFieldType type;
    int size;
    QString value;
};

// A value of each type, written as a literal every server reads alike.
const ValueCase valueCases[] = {
    {"currency", rtl::ftCurrency, 0, "12.34"},
    {"large integer", rtl::ftLargeint, 0, "1099511627776"},
    {"GUID", rtl::ftGuid, 38, "{0F8FAD5B-D9CB-469F-A165-70867728950E}"},
    {"memo", rtl::ftMemo, 0, QString(100000, u'm')},
    {"string", rtl::ftString, 40, "O'Neil"},
    {"integer", rtl::ftInteger, 0, "42"},
    {"counter", rtl::ftAutoInc, 0, "7"},
    {"BCD", rtl::ftBCD, 2, "12.34"},
    {"float of precision 30", rtl::ftFloat, 30, "12"},
};

// Creates a table with one column per case and one row, and reads the row back.
void expectRoundTrip(const char* label, ServerDataset& server, TDBDrv drv, const QString& tableName)
{
    QStringList columns, names, markers;
    rtl::TParams params;
    for (size_t i = 0; i < std::size(valueCases); ++i) {
        const ValueCase& c = valueCases[i];
        columns << QStringLiteral("c%1 ").arg(i) + typeText(c.type, c.size, drv);
        names << QStringLiteral("c%1").arg(i);
        markers << QStringLiteral(":p%1").arg(i);
        // The PostgreSQL GUID is a uuid: its text without the braces.
        const QString value = drv == ddPGSQL && c.type == rtl::ftGuid ? c.value.mid(1, 36) : c.value;
        params.Add(QStringLiteral("p%1").arg(i)).SetAsString(value);
    }
    try {
        server.execute("DROP TABLE " + tableName);
    } catch (const rtl::EDatabaseError&) {
    }
    server.execute("CREATE TABLE " + tableName + " (" + columns.join(", ") + ")");
    server.connection().Execute(rtl::BindStatement(
        "INSERT INTO " + tableName + " (" + names.join(", ") + ") VALUES (" + markers.join(", ") + ")", params,
        server.connection()));
    (*server).SetSQL("SELECT " + names.join(", ") + " FROM " + tableName);
    (*server).Open();
    for (size_t i = 0; i < std::size(valueCases); ++i) {
        QString got = (*server).Fields(static_cast<int>(i))->AsString();
        // A CHAR column pads; Firebird's UTF8 CHAR comes back padded to its bytes.
        if (valueCases[i].type == rtl::ftGuid)
            got = got.trimmed();
        QString expected = valueCases[i].value;
        if (drv == ddPGSQL && valueCases[i].type == rtl::ftGuid) {
            expected = expected.mid(1, 36).toLower();
        }
        EXPECT_EQ(got, expected) << label << ": " << valueCases[i].label;
    }
    (*server).Close();
}

} // namespace

TEST(ColumnTypeToSQL, ServersAcceptEveryTextAndKeepTheValues)
{
    TLY_REQUIRE_SERVER("PG");
    TLY_REQUIRE_SERVER("MY");
    TLY_REQUIRE_SERVER("FB");
    auto pg = postgres();
    expectRoundTrip("PostgreSQL", *pg, ddPGSQL, "tly_dialect_types");
    auto my = mariadb();
    expectRoundTrip("MariaDB", *my, ddMYSQL, "tly_dialect_types");
    auto fb = firebird();
    expectRoundTrip("Firebird", *fb, ddFB, "tly_dialect_types");
}

TEST(TableCheck, GetTableDDLOnEveryEngineAndTheFolderCheckOverPsqlodbc)
{
    TLY_REQUIRE_SERVER("PG");
    int exit = -1;
    psqlStrict("DROP TABLE IF EXISTS public.orders; CREATE TABLE public.orders (id integer, \"Note\" text)", &exit);
    ASSERT_EQ(exit, 0);
    // Natively and over ODBC the dialect answers, with the catalog's own type names.
    auto pg = postgres();
    ServerDataset odbc(QStringLiteral("ODBC"), servertest::env("TLY_TEST_ODBC_PG_DSN"), rtl::TDataSetEngineTag::ADO);
    for (rtl::TDataSet* dataset : {&**pg, &*odbc}) {
        TxrColDefs defs;
        QString objectName;
        GetTableDDL("public.orders", "", false, ddPGSQL, dataset, &defs, ";", nullptr, nullptr, objectName);
        ASSERT_EQ(defs.Count(), 2);
        EXPECT_EQ(defs.DBDrv, ddPGSQL);
        EXPECT_EQ(defs.GetItem(0)->SQLType, u"integer");
        EXPECT_EQ(defs.GetItem(1)->Name, u"Note");
        EXPECT_EQ(objectName, u"");
    }
    // A missing table: nothing from the dialect, nothing from the fallback.
    TxrColDefs missing;
    QString objectName;
    GetTableDDL("public.none", "", false, ddPGSQL, &**pg, &missing, ";", nullptr, nullptr, objectName);
    EXPECT_EQ(missing.Count(), 0);
    // The viewer's road: the folder connection's table check.
    TADOConnection connection;
    connection.ConnectionString = QStringLiteral("DSN=") + servertest::env("TLY_TEST_ODBC_PG_DSN") + u';';
    connection.Open();
    EXPECT_TRUE(ADOTableExists(connection, "public.orders", QString()));
    EXPECT_FALSE(ADOTableExists(connection, "public.no_such_table", QString()));
}

TEST(TableCheck, FallbackKeepsWhatTheColumnTypeWroteBackAndQuotedFirebirdNames)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("f.db"));
    int exit = -1;
    tlytest::runProgram(QStringLiteral("sqlite3"), {file, QStringLiteral("create table t(id integer not null, name varchar(20));")},
                        &exit);
    ASSERT_EQ(exit, 0);
    ServerDataset sqlite(QStringLiteral("SQLite"), file);
    TxrColDefs defs;
    QString objectName;
    GetTableDDL("t", "", false, ddSQLite, &*sqlite, &defs, ";", nullptr, nullptr, objectName);
    ASSERT_EQ(defs.Count(), 2);
    EXPECT_EQ(probe::colDefCells(*defs.GetItem(1)).join(u'|'),
              u"name|ftWideString|NVARCHAR|NVARCHAR(20)|20|-1|False|||False|False|||||");

    TLY_REQUIRE_SERVER("FB");
    isqlFbStrict("recreate table \"Mixed \"\"Name\"\"\" (\"Id\" integer);", &exit);
    ASSERT_EQ(exit, 0);
    TxrColDefs fbDefs;
    {
        auto fb = firebird();
        GetTableDDL("\"Mixed \"\"Name\"\"\"", "", false, ddFB, &**fb, &fbDefs, ";", nullptr, nullptr, objectName);
    }
    // Other tests read isql's table list word by word: the awkward name goes again.
    isqlFbStrict("drop table \"Mixed \"\"Name\"\"\";", &exit);
    EXPECT_EQ(exit, 0);
    ASSERT_EQ(fbDefs.Count(), 1);
    EXPECT_EQ(fbDefs.GetItem(0)->Name, u"Id");
    EXPECT_EQ(fbDefs.GetItem(0)->SQLType, u"INTEGER");
    EXPECT_EQ(fbDefs.DBDrv, ddFB);
}

namespace {

// Reads the table's column definitions from a database.
using TColumnReader = std::function<void(rtl::TDataSet& Dataset, const QString& Database, TxrColDefs& Defs)>;

struct TRebuilt {
    QString Script;             // the CREATE TABLE written from the definitions read
    roundtrip::TClientRun Run;  // the script and the statements after it in the copy
    QString Source;             // the server's description of the source database
    QString Copy;               // the same of the copy
};

// Table T made by Create in a scratch database of From, its columns read there by
// Read, written for To's kind and run, with After, in a scratch database of To.
TRebuilt rebuildTable(roundtrip::TServerAdapter& from, const QString& create, const TColumnReader& read,
                      roundtrip::TServerAdapter& to, const QString& after = {})
{
    TRebuilt rebuilt;
    const roundtrip::TScratchDatabase source(from, QStringLiteral("coltypes"));
    const roundtrip::TClientRun made = from.Run(source.Name(), create, false);
    EXPECT_TRUE(made.Succeeded()) << made.Errors.toStdString();
    TxrColDefs defs;
    read(**from.Dataset(source.Name(), false), source.Name(), defs);
    QStringList columns;
    for (int i = 0; i < defs.Count(); ++i) {
        TxrColDef* def = defs.GetItem(i);
        columns << QStringLiteral("  ") + def->Name + u' ' +
                       ColumnTypeToSQL(nullptr, def, dbtFireDAC, to.Kind(), false, from.Kind());
    }
    rebuilt.Script =
        QStringLiteral("CREATE TABLE T (\n") + columns.join(QStringLiteral(",\n")) + QStringLiteral("\n);\n");
    const roundtrip::TScratchDatabase copy(to, QStringLiteral("coltypes"));
    rebuilt.Run = to.Run(copy.Name(), rebuilt.Script + after, false);
    rebuilt.Source = from.Describe(source.Name());
    rebuilt.Copy = to.Describe(copy.Name());
    return rebuilt;
}

} // namespace

// PostgreSQL's columns with a time zone, read and written for PostgreSQL, make a table
// that pg_dump describes as it describes the source.
TEST(ColumnTypeToSQL, PostgreSQLTimeZoneColumnsRebuildTheirTable)
{
    TLY_REQUIRE_SERVER("PG");
    roundtrip::TPostgresAdapter pg;
    const TRebuilt rebuilt = rebuildTable(
        pg,
        "CREATE TABLE t (stamp timestamptz NOT NULL, stamp3 timestamp(3) with time zone, at timetz, at3 time(3) with "
        "time zone, plain timestamp, day date DEFAULT current_date);",
        [](rtl::TDataSet& dataset, const QString&, TxrColDefs& defs) {
            PGGetTableColDefs(dataset, {}, "t", "public", &defs, false);
        },
        pg);
    ASSERT_TRUE(rebuilt.Run.Succeeded()) << rebuilt.Run.Errors.toStdString() << rebuilt.Script.toStdString();
    EXPECT_EQ(rebuilt.Copy, rebuilt.Source) << rebuilt.Script.toStdString();
}

// Firebird's keyword defaults, read and written for Firebird, make a table that isql
// extracts as it extracts the source.
TEST(ColumnTypeToSQL, FirebirdKeywordDefaultsRebuildTheirTable)
{
    TLY_REQUIRE_SERVER("FB");
    roundtrip::TFirebirdAdapter fb;
    const TRebuilt rebuilt = rebuildTable(
        fb,
        "CREATE TABLE T (STAMP TIMESTAMP DEFAULT CURRENT_TIMESTAMP NOT NULL, DAY_ON DATE DEFAULT CURRENT_DATE, "
        "TIME_ON TIME DEFAULT CURRENT_TIME, WHO VARCHAR(31) DEFAULT CURRENT_USER, NOTE VARCHAR(10) DEFAULT NULL, "
        "LABEL VARCHAR(10) DEFAULT 'new' NOT NULL, N INTEGER DEFAULT 0);",
        [](rtl::TDataSet& dataset, const QString&, TxrColDefs& defs) {
            FBGetTableColDefs(dataset, "T", &defs, nullptr);
        },
        fb);
    ASSERT_TRUE(rebuilt.Run.Succeeded()) << rebuilt.Run.Errors.toStdString() << rebuilt.Script.toStdString();
    EXPECT_EQ(rebuilt.Copy, rebuilt.Source) << rebuilt.Script.toStdString();
}

// Columns as MySQL's reader gives them, text defaults as their letters without quotes,
// written for Firebird: a new row there gets the texts, not the numbers they read as
// (007 would give "7", 1e1 "10.00000000000000"), and a number column its number.
TEST(ColumnTypeToSQL, MySQLTextDefaultsStayTextsOnFirebird)
{
    TLY_REQUIRE_SERVER("FB");
    roundtrip::TFirebirdAdapter fb;
    struct Case {
        const char* name;
        TFieldType type;
        const char* sqlType;
        int size;
        const char* defaultValue;
    };
    const Case cases[] = {{"ID", rtl::ftInteger, "int", -1, ""},
                          {"ZEROS", rtl::ftFixedChar, "char", 3, "007"},
                          {"TEN", rtl::ftString, "varchar", 30, "1e1"},
                          {"N", rtl::ftInteger, "int", -1, "007"}};
    TxrColDefs defs;
    QStringList columns;
    for (const Case& c : cases) {
        TxrColDef* def = defs.AddItem({.Name = QLatin1String(c.name),
                                       .DataType = c.type,
                                       .SQLType = QLatin1String(c.sqlType),
                                       .Size = c.size,
                                       .Scale = -1,
                                       .DefaultValue = QLatin1String(c.defaultValue)});
        columns << def->Name + u' ' + ColumnTypeToSQL(nullptr, def, dbtFireDAC, ddFB, false, ddMYSQL);
    }
    const roundtrip::TScratchDatabase copy(fb, QStringLiteral("mytexts"));
    const QString script = QStringLiteral("CREATE TABLE T (") + columns.join(QStringLiteral(", ")) +
                           QStringLiteral(");\ncommit;\n");
    EXPECT_EQ(fb.Value(copy.Name(), script + QStringLiteral("INSERT INTO T (ID) VALUES (1) RETURNING ZEROS || '|' || "
                                                             "TEN || '|' || N;")),
              u"007|1e1|7")
        << script.toStdString();
}

// MySQL's own types, read on MariaDB and written for PostgreSQL and Firebird, make a
// table there that takes the source's values.
TEST(ColumnTypeToSQL, MariaDBOwnTypesMakeATableOnOtherServers)
{
    TLY_REQUIRE_SERVER("MY");
    TLY_REQUIRE_SERVER("PG");
    TLY_REQUIRE_SERVER("FB");
    roundtrip::TMariaDBAdapter my;
    roundtrip::TPostgresAdapter pg;
    roundtrip::TFirebirdAdapter fb;
    for (roundtrip::TServerAdapter* to : std::initializer_list<roundtrip::TServerAdapter*>{&pg, &fb}) {
        const TRebuilt rebuilt = rebuildTable(
            my, "CREATE TABLE T (N mediumint, STATE enum('Active','Closed'), MADE year, ID int NOT NULL);",
            [](rtl::TDataSet& dataset, const QString& database, TxrColDefs& defs) {
                MySQLGetTableColDefs(dataset, "T", database, {}, {}, nullptr, false, &defs);
            },
            *to, "INSERT INTO T VALUES (-8388608, 'Closed', '2024', 1);\n");
        EXPECT_TRUE(rebuilt.Run.Succeeded()) << DBDrvToStr(to->Kind()).toStdString() << ": "
                                             << rebuilt.Run.Errors.toStdString() << rebuilt.Script.toStdString();
    }
}
