/*
 * Checks how names are quoted for each database kind and engine, and how column definitions are
 * read with and without a registered dialect. The naming tests are tables of inputs and expected
 * texts that need no database. The column test builds a SQLite file with the sqlite3 program and
 * reads it through GetTableDDL, first by the connection layer's fallback, then through services
 * registered for ddFB. Those services live in a registry shared by the whole process, so that test
 * removes the usual ones for its own duration and takes its own out again. The last test asks for
 * the same answers through the probe program.
 */
#include "database/xrMetadata.h"

#include "DatabaseTestSupport.h"
#include "dialects/xrDialectServices.h"
#include "platform/data/SqliteEngine.h"
#include "support/TestSupport.h"
#include "xrcommon/xrIdentifierQuoting.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(Metadata, QuoteIdentifierByKindAndEngine)
{
    struct Case {
        TDBDrv drv;
        TDbEngine engine;
        QString name;
        QString expected;
    };
    // A name stays bare only if the server would read it back unchanged. SQL Server keeps
    // "customers" but brackets "Customers", while Firebird keeps "CUSTOMERS" and quotes
    // "Customers". Reserved words and spaces force quotes as well. The engine matters beside the
    // kind: dBase's "my table" gets brackets under ADO and double quotes under FireDAC.
    const Case cases[] = {
        {ddMSSQL, dbtFireDAC, "customers", "customers"},
        {ddMSSQL, dbtFireDAC, "Customers", "[Customers]"},
        {ddMSSQL, dbtFireDAC, "select", "[select]"},
        {ddMSSQL, dbtFireDAC, "order lines", "[order lines]"},
        {ddFB, dbtIB, "CUSTOMERS", "CUSTOMERS"},
        {ddFB, dbtIB, "Customers", "\"Customers\""},
        {ddMYSQL, dbtFireDAC, "Order Lines", "`Order Lines`"},
        {ddMSSQL, dbtFireDAC, "[Customers]", "[Customers]"},
        {ddACCESS, dbtADO, "CURRENCY", "[CURRENCY]"},
        {ddDBASE, dbtADO, "my table", "[my table]"},
        {ddDBASE, dbtFireDAC, "my table", "\"my table\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QuoteIdentifier(c.name, {}, {}, c.drv, c.engine), c.expected) << c.name.toStdString();
    EXPECT_EQ(QuoteIdentifierList(QStringLiteral("customers,Orders"), ddMSSQL, dbtFireDAC), u"customers, [Orders]");
    // A blank outside quotes separates names just as a comma does, so "a b,c" is three names and
    // not a quoted "a b" and c.
    EXPECT_EQ(QuoteIdentifierList(QStringLiteral("a b,c"), ddMSSQL, dbtFireDAC), u"a, b, c");
    // Names already in the kind's quotes stay as written: unquoted again, 1ST or ENAME
    // DESC would lose them (or split).
    EXPECT_EQ(QuoteIdentifierList(QStringLiteral("\"1ST\", ID,\"a\"\"b, c\""), ddORA, dbtFireDAC),
              u"\"1ST\", ID, \"a\"\"b, c\"");
    // The doubled bracket inside [x]]y] belongs to the name and doesn't end it. Name was written
    // bare and has a capital, so it alone gains brackets.
    EXPECT_EQ(QuoteIdentifierList(QStringLiteral("[Order Details],[x]]y], Name"), ddMSSQL, dbtFireDAC),
              u"[Order Details], [x]]y], [Name]");
}

TEST(Metadata, DDLObjectNames)
{
    struct Case {
        QString type, name;
        TDBDrv drv;
        TDbEngine engine;
        QString expected;
    };
    // For dBase and Paradox tables ADO drops the file extension before quoting: "my table.db"
    // becomes "[my table]". FireDAC keeps the file name as it is, blank included. A USER name and
    // a name of blanks come back unchanged.
    const Case cases[] = {
        {"TABLE", "customers.dbf", ddDBASE, dbtADO, "customers"},
        {"TABLE", "my table.db", ddPDOX, dbtADO, "[my table]"},
        {"TABLE", "my table.db", ddPDOX, dbtFireDAC, "my table.db"},
        {"TABLE", "customers.dbf", ddDBASE, dbtFireDAC, "customers.dbf"},
        {"TABLE", "RDB$RELATIONS", ddFB, dbtIB, "RDB$RELATIONS"},
        {"TABLE", "Customers", ddFB, dbtIB, "\"Customers\""},
        {"TABLE", "1ST", ddFB, dbtIB, "\"1ST\""},
        {"TABLE", "_X", ddFB, dbtIB, "\"_X\""},
        {"TABLE", "A$B", ddFB, dbtIB, "A$B"},
        {"TABLE", "ORDER", ddFB, dbtIB, "\"ORDER\""},
        {"TABLE", "T.X", ddFB, dbtIB, "\"T.X\""},
        {"TABLE", "\u00c4PFEL", ddFB, dbtIB, "\"\u00c4PFEL\""},
        {"TABLE", "my.table", ddPDOX, dbtBDE, "\"my.table\""},
        {"USER", "Ann", ddMSSQL, dbtFireDAC, "Ann"},
        {"TABLE", "  ", ddMSSQL, dbtFireDAC, "  "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetDDLObjectName(c.type, c.name, {}, false, c.drv, c.engine), c.expected) << c.name.toStdString();
}

// InterBase and Firebird names are written by one rule, objects' (GetDDLObjectName) and
// columns' (QuoteIdentifier) alike; a catalog's name that has quotes of its own keeps
// them, doubled.
TEST(Metadata, InterBaseObjectsAndColumnsFollowOneRule)
{
    // The names cover both sides of the rule: a digit, "_" or "$" at the start needs quotes, while
    // a "$" later on doesn't. They are read as UTF-8 because one has a letter outside ASCII.
    for (const char* name : {"ORDERS", "A$B", "C$", "Orders", "1ST", "_X", "$X", "ORDER", "A-B", "T.X",
                             "\u00c4PFEL", "q\"t"})
        for (const TDBDrv drv : {ddIB, ddFB})
            EXPECT_EQ(GetDDLObjectName(QStringLiteral("TABLE"), QString::fromUtf8(name), {}, false, drv, dbtIB),
                      QuoteIdentifier(QString::fromUtf8(name), {}, {}, drv, dbtIB))
                << name;
    // The quotes are part of this catalog name. Each is doubled and the whole is wrapped once
    // more, which makes three quotes on either side of g.
    EXPECT_EQ(GetDDLObjectName(QStringLiteral("SEQUENCE"), QStringLiteral("\"g\""), {}, false, ddFB, dbtIB),
              u"\"\"\"g\"\"\"");
}

TEST(Metadata, DriverIDsAreExact)
{
    // The match keeps letter case: "mysql" is unknown although "MySQL" is a driver.
    EXPECT_EQ(DriverIDToDBDrv(QStringLiteral("MySQL")), ddMYSQL);
    EXPECT_EQ(DriverIDToDBDrv(QStringLiteral("mysql")), ddUnknown);
    EXPECT_EQ(DriverIDToDBDrv(QStringLiteral("SQLite")), ddSQLite);
    EXPECT_EQ(DriverIDToDBDrv(QStringLiteral("ADS")), ddAdvantageDB);
}

namespace {

// The connection layer's own fallbacks answer without the dialect services that every
// test program's start-up installs; they are back when the test ends.
class WithoutDialects {
public:
    WithoutDialects() { UninstallDialectServices(); }
    ~WithoutDialects() { InstallDialectServices(); }
    // A copy's destructor would install the services while the first object still needs them gone.
    WithoutDialects(const WithoutDialects&) = delete;
    WithoutDialects& operator=(const WithoutDialects&) = delete;
};

} // namespace

TEST(Metadata, ColumnDefinitionsThroughDispatchAndFallback)
{
    // Declared first, so it is destroyed last: the dialect services return only after the
    // connection and datasets below are gone.
    const WithoutDialects fallbacksOnly;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("m.db"));
    int exit = -1;
    tlytest::runProgram(QStringLiteral("sqlite3"), {file, QStringLiteral("create table \"My Table\"(id integer, name varchar(20));")}, &exit);
    ASSERT_EQ(exit, 0);
    rtl::TSQLiteConnection connection(file);
    for (const auto engine : {rtl::TDataSetEngineTag::FireDAC, rtl::TDataSetEngineTag::ADO}) {
        rtl::TDataSet dataset;
        dataset.SetEngine(engine);
        dataset.SetConnection(&connection);
        TxrColDefs defs;
        QString objectName;
        // Under ADO the table name is passed bare, under FireDAC in quotes; both must reach the
        // same table.
        const QString name = engine == rtl::TDataSetEngineTag::ADO ? QStringLiteral("My Table") : QStringLiteral("\"My Table\"");
        // The returned text is empty in the fallback; the result arrives in defs, which takes the
        // two columns in table order.
        EXPECT_EQ(GetTableDDL(name, {}, false, ddSQLite, &dataset, &defs, ";", nullptr, nullptr, objectName), u"");
        ASSERT_EQ(defs.Count(), 2);
        EXPECT_EQ(defs.GetItem(0)->Name, u"id");
        EXPECT_EQ(defs.GetItem(1)->Name, u"name");
        EXPECT_EQ(defs.GetItem(1)->Scale, -1);
        EXPECT_EQ(defs.DBDrv, ddSQLite);
        EXPECT_EQ(FindFieldDefIndex(dataset, QStringLiteral("x")), -1);
    }

    // A registered dialect answers first; its failure falls back to the empty query.
    int calls = 0;
    TDialectServices services;
    // The lambda counts its calls through a reference to the local variable. It expects PEOPLE for
    // the "people" passed below, since an unquoted name is turned to capitals for ddFB before the
    // dialect sees it.
    services.GetTableColDefs = [&](rtl::TDataSet&, const QString& table, const QString&, TxrColDefs& defs) {
        ++calls;
        EXPECT_EQ(table, u"PEOPLE");
        defs.Add()->Name = QStringLiteral("FROM_DIALECT");
        return QString();
    };
    RegisterDialectServices(ddFB, services);
    // The kind given is ddFB but the connection is the SQLite one. The kind picks the dialect,
    // while the fallback further down reads whatever table the connection has.
    rtl::TDataSet dataset;
    dataset.SetConnection(&connection);
    TxrColDefs defs;
    QString objectName;
    GetTableDDL(QStringLiteral("people"), {}, false, ddFB, &dataset, &defs, ";", nullptr, nullptr, objectName);
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(defs.Count(), 1);
    EXPECT_EQ(defs.GetItem(0)->Name, u"FROM_DIALECT");
    services.GetTableColDefs = [](rtl::TDataSet&, const QString&, const QString&, TxrColDefs&) -> QString {
        throw rtl::EDatabaseError(QStringLiteral("catalog error"));
    };
    // Registering the same kind again replaces its services. Had the first ones stayed, the count
    // below would be 1, from FROM_DIALECT; 2 means the exception was caught and the columns of My
    // Table were read.
    RegisterDialectServices(ddFB, services);
    TxrColDefs fallback;
    GetTableDDL(QStringLiteral("\"My Table\""), {}, false, ddFB, &dataset, &fallback, ";", nullptr, nullptr, objectName);
    EXPECT_EQ(fallback.Count(), 2);
    // The registry outlives this test, so the throwing service must not stay for ddFB.
    UnregisterDialectServices(ddFB);
}

TEST(Metadata, FindFieldDefIndexOfQuotedNames)
{
    rtl::TMemDataSet dataset;
    dataset.AddField(QStringLiteral("Amount"), rtl::ftFloat);
    dataset.Open();
    // Every pair of quotes is stripped and letter case ignored, whatever the kind of database.
    for (const char* name : {"Amount", "[amount]", "\"AMOUNT\"", "`amount`"})
        EXPECT_EQ(FindFieldDefIndex(dataset, QString::fromLatin1(name)), 0) << name;
    // A bracket without its partner is not a quote; it stays in the name, and no field matches.
    EXPECT_EQ(FindFieldDefIndex(dataset, QStringLiteral("[amount")), -1);
}

TEST(Metadata, ProbesEndToEnd)
{
    // Each probe line holds kind, engine and name with tabs between. The third gives the engine as
    // a number.
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("QuoteIdentifier"),
                                {"MSSQL\tFireDAC\tCustomers", "FIREBIRD\tIBX\tCUSTOMERS", "MSSQL\t1\ttable"}),
              (QStringList{"[Customers]", "CUSTOMERS", "[table]"}));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("p.db"));
    tlytest::runProgram(QStringLiteral("sqlite3"), {file, QStringLiteral("create table t(a);")});
    // An answer holds success, message and version, split by tabs. The SQLite file opens with no
    // message and a version starting with "3."; the folder "none" was never made, so its line has
    // a message and no version.
    const QStringList out = tlytest::runProbe(
        QStringLiteral("Connect"), {"DatabaseEngine=FireDAC|Database=" + file, "DatabaseEngine=FileSystem|Database=" + dir.filePath("none")});
    ASSERT_EQ(out.size(), 2);
    EXPECT_TRUE(out[0].startsWith(u"True\t\t3.")) << out[0].toStdString();
    EXPECT_EQ(out[1], u"False\tFolder does not exist.\t");
}
