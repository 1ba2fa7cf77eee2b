/*
 * Checks the tables and rules that describe database kinds, engines, connection parameters and
 * field types, then the identifier quoting and column definitions built on them. Round-trip loops
 * turn codes to text and back, and list the few codes that do not return to themselves. Quoting
 * depends on the database kind, the engine and a reserved-word test, and TxrColDefs uses it with
 * its own DBDrv when it writes a column list. Later tests cover copying definitions, including
 * failed and self assignment, and one hands a generated list to the sqlite3 program. The last test
 * runs a few of the conversions through runProbe.
 */
#include "support/TestSupport.h"
#include "xrcommon/xrIdentifierQuoting.h"
#include "xrcommon/xrTypes.h"

#include <gtest/gtest.h>

using namespace rtl;

namespace {

QString q(const char* s)
{
    return QString::fromUtf8(s);
}

} // namespace

TEST(DatabaseKinds, EveryCodeTextReadsBack)
{
    // Three kinds do not come back as themselves. ddASCII writes "TEXT", which reads as ddTXT;
    // ddDBASESimple reads back as ddDBASE; and ddMariaDB has no text at all, so it reads as
    // ddUnknown.
    for (int i = 0; i < DBDrvCount; ++i) {
        const TDBDrv drv = static_cast<TDBDrv>(i);
        TDBDrv expected = drv;
        if (drv == ddASCII)
            expected = ddTXT;
        else if (drv == ddDBASESimple)
            expected = ddDBASE;
        else if (drv == ddMariaDB)
            expected = ddUnknown;
        EXPECT_EQ(StrToDBDrv(DBDrvToStr(drv)), expected) << i;
    }
    EXPECT_EQ(DBDrvToStr(ddMariaDB), QString());
    EXPECT_EQ(DBDrvToStr(ddUnknown), QString());
    EXPECT_EQ(DBDrvToStr(ddASCII), q("TEXT"));
    // A number outside the named kinds must give empty text instead of reading past a table.
    EXPECT_EQ(DBDrvToStr(static_cast<TDBDrv>(99)), QString());
}

TEST(DatabaseKinds, TolerantReader)
{
    // Case, outer blanks and hyphens are ignored, so "o-r-a" is Oracle, but the whole text must
    // match: "Oracle 12" is unknown. This is no inverse of DBDrvToDisplayName: "Microsoft Excel"
    // and "ASCII" are display names, yet both read as ddUnknown here.
    const std::pair<const char*, TDBDrv> cases[] = {
        {"Microsoft Access", ddACCESS}, {"sql-server", ddMSSQL}, {"Visual FoxPro", ddVFoxPro},
        {" Oracle ", ddORA}, {"o-r-a", ddORA}, {"Oracle 12", ddUnknown}, {"SQL Anywhere", ddSQLAnywhere},
        {"Amazon Redshift", ddUnknown}, {"Pervasive PSQL", ddUnknown}, {"Microsoft Excel", ddUnknown},
        {"ASCII", ddUnknown}, {"TEXT", ddTXT}, {"dbase", ddDBASE}, {"pg", ddPGSQL}, {"", ddUnknown},
        {"bde local sql", ddSQL}, {"standard", ddBdeStd}, {"\tJET\t", ddACCESS}, {"xls", ddExcel},
    };
    for (const auto& [text, drv] : cases)
        EXPECT_EQ(StrToDBDrv(q(text)), drv) << text;
}

TEST(DatabaseKinds, DisplayNames)
{
    EXPECT_EQ(DBDrvToDisplayName(ddMSSQL), q("SQL Server"));
    EXPECT_EQ(DBDrvToDisplayName(ddSQL), QString());
    EXPECT_EQ(DBDrvToDisplayName(ddExcelXlsx), q("Microsoft Excel"));
    EXPECT_EQ(DBDrvToDisplayName(ddASCII), q("ASCII"));
}

TEST(DatabaseKinds, EnginesKindsAndParameters)
{
    // The bound is inclusive so that the unknown value makes the round trip as well.
    for (int i = 0; i <= dbtUnknown; ++i)
        EXPECT_EQ(StrToDbEngine(DbEngineToStr(static_cast<TDbEngine>(i))), i);
    EXPECT_EQ(StrToDbEngine(q("ado")), dbtADO);
    // Unlike StrToDBDrv, the engine, kind and parameter readers do not trim, so one stray blank
    // makes the text unknown. They do ignore case.
    EXPECT_EQ(StrToDbEngine(q(" ADO")), dbtUnknown);
    EXPECT_EQ(StrToDbEngine(q("firedac")), dbtFireDAC);
    for (int i = 0; i <= dntUnknown; ++i)
        EXPECT_EQ(StrToDbKind(DbKindToStr(static_cast<TDbKind>(i))), i);
    EXPECT_EQ(StrToDbKind(q("folder")), dntFolder);
    EXPECT_EQ(StrToDbKind(q("Folder ")), dntUnknown);

    int withText = 0;
    for (int i = 0; i < ConnectionParameterCount; ++i) {
        const auto p = static_cast<TConnectionParameter>(i);
        const QString key = ConnectionParameterToStr(p);
        withText += key.isEmpty() ? 0 : 1;
        // For these three the reader answers cprUnknown whatever text they have, so code that
        // stores parameters as text cannot read them back.
        const bool silent = p == cprNewPassword || p == cprNameAlt || p == cprSchemaFiles;
        EXPECT_EQ(StrToConnectionParameter(key), silent ? cprUnknown : p) << i;
        EXPECT_EQ(StrToConnectionParameter(key.toUpper()), silent ? cprUnknown : p) << i;
    }
    // Pins how many parameters have text, so a parameter that gains or loses its text is noticed
    // here.
    EXPECT_EQ(withText, 43);
    EXPECT_EQ(StrToConnectionParameter(q("user_name")), cprUserName);
    EXPECT_EQ(StrToConnectionParameter(q("NewPassword")), cprUnknown);
    EXPECT_EQ(StrToConnectionParameter(q(" Port")), cprUnknown);
    EXPECT_EQ(ConnectionParameterToStr(cprApplication), q("ApplicationName"));
}

TEST(DatabaseKinds, ExtractDbKindPrefix)
{
    struct Case {
        const char* name;
        const char* rest;
        TDbKind kind;
    };
    // Prefixes are matched without regard to case, and several can lead to one kind: "<constring>"
    // and "<CONNECTIONSTRING>" both give dntConString. An unlisted prefix such as "<DSNX>" stays
    // in the name and the kind remains dntUnknown.
    const Case cases[] = {
        {"<constring>Provider=X", "Provider=X", dntConString},
        {"<Folder>/data/Sub", "/data/Sub", dntFolder},
        {"<ODBCDSN>Sales", "Sales", dntAlias},
        {"<CONNECTIONSTRING>a=b", "a=b", dntConString},
        {"<file>x.db", "x.db", dntFile},
        {"C:\\data", "C:\\data", dntUnknown},
        {"<DSNX>a", "<DSNX>a", dntUnknown},
    };
    for (const Case& c : cases) {
        QString name = q(c.name);
        TDbKind kind = dntUnknown;
        // Both arguments are changed in place, so each case needs its own copies: the name loses
        // its prefix and the kind receives the answer.
        ExtractDbKindPrefix(name, kind);
        EXPECT_EQ(name, q(c.rest)) << c.name;
        EXPECT_EQ(kind, c.kind) << c.name;
    }
}

TEST(FieldTypes, SQLTypeToFieldType)
{
    struct Case {
        const char* type;
        TDBDrv drv;
        TFieldType expected;
    };
    // The same type name can mean different things: "Text" is a memo for PostgreSQL but a string
    // for Oracle, and "MediumBlob" is known for MySQL only of the two kinds tried. Outer blanks
    // and case are ignored, but a size is not stripped, so "varchar(20)" is unknown. The blob
    // subtypes are understood for InterBase and Firebird, with 1 as memo and 0 as blob, but not
    // for PostgreSQL.
    const Case cases[] = {
        {"TimestampOffset", ddORA, ftTimeStamp}, {"timestamp with time zone", ddPGSQL, ftTimeStamp},
        {"varchar(20)", ddORA, ftUnknown}, {"MediumBlob", ddMYSQL, ftBlob},
        {"MediumBlob", ddORA, ftUnknown}, {"Text", ddPGSQL, ftMemo}, {"Text", ddORA, ftString},
        {" VARCHAR2 ", ddORA, ftString}, {"blob sub_type 1", ddFB, ftMemo},
        {"blob sub_type 1", ddPGSQL, ftUnknown}, {"blob sub_type 0", ddIB, ftBlob},
        {"tinyblob", ddMYSQL, ftVarBytes}, {"longtext", ddMYSQL, ftMemo}, {"bigserial", ddPGSQL, ftAutoInc},
        {"double precision", ddPGSQL, ftFloat}, {"nchar", ddMSSQL, ftFixedWideChar},
        {"clob", ddORA, ftOraClob}, {"interval", ddPGSQL, ftOraInterval}, {"orablob", ddMYSQL, ftBlob},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SQLTypeToFieldType(q(c.type), c.drv), c.expected) << c.type << " " << c.drv;
}

TEST(FieldTypes, SQLTypeTakesSize)
{
    struct Case {
        TDBDrv drv;
        const char* type;
        bool expected;
    };
    // The answer belongs to the pair of database and type: "text" takes a size for MySQL but not
    // for PostgreSQL, and "TINYINT" for MySQL but not for Oracle. As " int" shows, a leading blank
    // does no harm.
    const Case cases[] = {
        {ddMYSQL, "TINYINT", true}, {ddORA, "TINYINT", false}, {ddORA, "varchar", true},
        {ddPGSQL, "boolean", false}, {ddPGSQL, "bigserial", false}, {ddPGSQL, "text", false},
        {ddMYSQL, "text", true}, {ddMYSQL, "longblob", false}, {ddMYSQL, "blob", true},
        {ddORA, " int", true}, {ddORA, "XMLTYPE", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SQLTypeTakesSize(c.drv, q(c.type)), c.expected) << c.type << " " << c.drv;
}

TEST(FieldTypes, DisplayNames)
{
    EXPECT_EQ(FieldTypeToStr(ftADT), q("ADT (abstract)"));
    EXPECT_EQ(FieldTypeToStr(ftOraInterval), q("Interval"));
    EXPECT_EQ(FieldTypeToStr(ftSmallint), q("SmallInt"));
    // A field type without a display name shares "Unknown" with a number outside the enumeration,
    // so the text cannot tell the two apart.
    EXPECT_EQ(FieldTypeToStr(ftCursor), q("Unknown"));
    EXPECT_EQ(FieldTypeToStr(static_cast<TFieldType>(200)), q("Unknown"));
    EXPECT_TRUE(IsStringFieldType(ftFixedWideChar));
    EXPECT_FALSE(IsStringFieldType(ftMemo));
}

TEST(DatabaseKinds, Classification)
{
    EXPECT_TRUE(IsSQLDBDrv(ddIB));
    EXPECT_TRUE(IsSQLDBDrv(ddAdvantageDB));
    EXPECT_FALSE(IsSQLDBDrv(ddACCESS));
    EXPECT_FALSE(IsSQLDBDrv(ddLotus));
    EXPECT_TRUE(IsDatabaseDBDrv(ddACCESS));
    EXPECT_TRUE(IsDatabaseDBDrv(ddFoxPro));
    EXPECT_TRUE(IsDatabaseDBDrv(static_cast<TDBDrv>(60)));
    EXPECT_FALSE(IsDatabaseDBDrv(ddDBASESimple));
    EXPECT_FALSE(IsDatabaseDBDrv(ddPDF));
    EXPECT_TRUE(IsReadOnlyDBDrv(ddCSV));
    EXPECT_FALSE(IsReadOnlyDBDrv(ddDBASE));
    EXPECT_FALSE(DBDrvNeedsUserName(ddSQLite));
    EXPECT_TRUE(DBDrvNeedsUserName(ddPGSQL));
    // Firebird and InterBase are treated alike in many places, but not here: only ddFB is expected
    // to support WITH.
    for (TDBDrv drv : {ddPGSQL, ddORA, ddSQLAnywhere, ddSQLite, ddFB})
        EXPECT_TRUE(DBDrvSupportsWithClause(drv)) << drv;
    for (TDBDrv drv : {ddBdeStd, ddIB, ddACCESS, ddMSSQLCE, ddCSV})
        EXPECT_FALSE(DBDrvSupportsWithClause(drv)) << drv;
    // These numbers tie in with the QuoteIdentifier cases below. Firebird, with 1, leaves
    // "CUSTOMERS" bare but quotes "Customers", while PostgreSQL, with 0, leaves the lower-case
    // "_x" bare.
    EXPECT_EQ(GetIdentifierCase(ddPGSQL), 0);
    EXPECT_EQ(GetIdentifierCase(ddCSV), 2);
    EXPECT_EQ(GetIdentifierCase(ddDBASESimple), 1);
    EXPECT_EQ(GetIdentifierCase(ddFB), 1);
    // The second argument matters for ddPDOX, where 0 means brackets and 5 double quotes.
    EXPECT_EQ(GetIdentifierQuoteStyle(ddMYSQL, 0), qsBackQuotes);
    EXPECT_EQ(GetIdentifierQuoteStyle(ddPDOX, 0), qsBrackets);
    EXPECT_EQ(GetIdentifierQuoteStyle(ddPDOX, 5), qsDoubleQuotes);
    EXPECT_EQ(GetIdentifierQuoteStyle(ddORA, 0), qsDoubleQuotes);
}

TEST(IdentifierQuoting, QuoteIdentifier)
{
    struct Case {
        const char* name;
        TDBDrv drv;
        TDbEngine engine;
        const char* expected;
    };
    // A name is quoted when the database could not read it back bare: wrong letter case, a blank,
    // a reserved word, a number, or for InterBase and Firebird a first character that is not a
    // letter. SQLite keeps "Alpha" bare despite its mixed case. The engine can change the marks:
    // "my orders" for ddDBASE gets brackets with dbtADO and double quotes with dbtFireDAC. Text
    // that already has its marks gets no second pair.
    const Case cases[] = {
        {"customers", ddMSSQL, dbtFireDAC, "customers"},
        {"Customers", ddMSSQL, dbtFireDAC, "[Customers]"},
        {"my table", ddMSSQL, dbtFireDAC, "[my table]"},
        {"[Customers]", ddMSSQL, dbtFireDAC, "[Customers]"},
        {"CUSTOMERS", ddFB, dbtFireDAC, "CUSTOMERS"},
        {"Customers", ddFB, dbtFireDAC, "\"Customers\""},
        {"Customers", ddMYSQL, dbtFireDAC, "`Customers`"},
        {"Currency", ddACCESS, dbtADO, "[Currency]"},
        {"12", ddSQLite, dbtFireDAC, "\"12\""},
        {"1.5e3", ddSQLite, dbtFireDAC, "\"1.5e3\""},
        {"Alpha", ddSQLite, dbtFireDAC, "Alpha"},
        {"ORDERS", ddDBASE, dbtADO, "ORDERS"},
        {"orders", ddDBASE, dbtADO, "[orders]"},
        {"my orders", ddDBASE, dbtADO, "[my orders]"},
        {"my orders", ddDBASE, dbtFireDAC, "\"my orders\""},
        {"select", ddMSSQL, dbtFireDAC, "[select]"},
        {"ORDER", ddFB, dbtFireDAC, "\"ORDER\""},
        {"1ST", ddFB, dbtFireDAC, "\"1ST\""},
        {"_X", ddIB, dbtFireDAC, "\"_X\""},
        {"X_1", ddFB, dbtFireDAC, "X_1"},
        {"_x", ddPGSQL, dbtFireDAC, "_x"},
        {"order", ddMYSQL, dbtFireDAC, "`order`"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QuoteIdentifier(q(c.name), QString(), QString(), c.drv, c.engine), q(c.expected)) << c.name;

    // The caller can supply the reserved-word test. Passing nullptr turns the check off, so
    // "select" then stays bare, whereas leaving the argument out uses the default test, as the
    // cases above do.
    const TReservedWordTest reserved = [](const QString& word, TDBDrv) { return word.toUpper() == u"SELECT"; };
    EXPECT_EQ(QuoteIdentifier(q("select"), QString(), QString(), ddMSSQL, dbtFireDAC, 0, reserved), q("[select]"));
    EXPECT_EQ(QuoteIdentifier(q("select"), QString(), QString(), ddMSSQL, dbtFireDAC, 0, nullptr), q("select"));
    // With dbtBDE the prefix "work" is put in front with a dot, and only the table name is quoted.
    // With dbtADO the same prefix is left out and the marks change to brackets.
    EXPECT_EQ(QuoteIdentifier(q("my t"), q("work"), q(".db"), ddPDOX, dbtBDE), q("work.\"my t\""));
    EXPECT_EQ(QuoteIdentifier(q("my t"), q("work"), q(".db"), ddPDOX, dbtADO), q("[my t]"));
}

// A name a catalog holds is never read as quoted already: quotes at its ends are its
// own. The same text written by a caller is taken as quoted.
TEST(IdentifierQuoting, CatalogNamesAreNeverTakenAsQuoted)
{
    struct Case {
        const char* label;
        const char* name;
        TDBDrv drv;
        const char* catalog;  // QuoteCatalogName
        const char* written;  // QuoteIdentifier, as a caller's text
    };
    // Marks inside a catalog name are doubled before the outer pair is added, so a name that
    // includes its own quotes ends up with three at each end. For brackets only the closing one is
    // doubled: "[x]" becomes "[[x]]]". A quote in the middle is doubled by both functions, because
    // that text does not count as quoted already.
    const Case cases[] = {
        {"a regular name", "G", ddFB, "G", "G"},
        {"lower case", "g", ddFB, "\"g\"", "\"g\""},
        {"quotes its own", "\"g\"", ddFB, "\"\"\"g\"\"\"", "\"g\""},
        {"a quote inside", "q\"t", ddIB, "\"q\"\"t\"", "\"q\"\"t\""},
        {"dollar", "A$B", ddFB, "A$B", "A$B"},
        {"reserved", "ORDER", ddFB, "\"ORDER\"", "\"ORDER\""},
        {"brackets its own", "[x]", ddMSSQL, "[[x]]]", "[x]"},
        {"back-quotes its own", "`x`", ddMYSQL, "```x```", "`x`"},
        {"plain", "orders", ddPGSQL, "orders", "orders"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QuoteCatalogName(q(c.name), c.drv), q(c.catalog)) << c.label;
        // Here the same text is taken as written by a caller, so marks at both ends are kept as
        // they are.
        EXPECT_EQ(QuoteIdentifier(q(c.name), QString(), QString(), c.drv, dbtUnknown), q(c.written)) << c.label;
    }
}

// InterBase and Firebird read a name bare only when it is a regular one: a letter, then
// letters, digits, "_" and "$", and no reserved word.
TEST(IdentifierQuoting, InterBaseRegularNames)
{
    struct Case {
        const char* name;
        bool regular;
    };
    // Only upper case counts as regular, because unquoted names are folded to upper case and
    // "Orders" would be looked up as "ORDERS". "$" and "_" may follow a letter but not lead, a
    // letter outside ASCII is refused, and the empty name is not regular.
    const Case cases[] = {
        {"ORDERS", true},  {"A$B", true},  {"X_1", true}, {"RDB$RELATIONS", true}, {"C$", true},
        {"Orders", false}, {"1ST", false}, {"_X", false}, {"$X", false},           {"ORDER", false},
        {"A-B", false},    {"T.X", false}, {"\u00c4PFEL", false}, {"", false},   {"\"G\"", false},
    };
    for (const Case& c : cases)
        for (const TDBDrv drv : {ddIB, ddFB})
            EXPECT_EQ(IsInterBaseRegularName(q(c.name), drv), c.regular) << c.name;
    // Reserved words are those of the test the caller gives.
    EXPECT_TRUE(IsInterBaseRegularName(q("ORDER"), ddFB, nullptr));
}

namespace {

// An empty second string makes an ordinary column; other text becomes the expression of a computed
// one. The data type is the same throughout because the tests that use this helper look only at
// names and computed columns.
void addNames(TxrColDefs& defs, std::initializer_list<std::pair<const char*, const char*>> namesAndComputed)
{
    for (const auto& [name, computed] : namesAndComputed)
        defs.AddItem({.Name = q(name), .DataType = ftInteger, .Computed = q(computed)});
}

} // namespace

TEST(ColumnDefinitions, GetCommaSeparated)
{
    TxrColDefs defs;
    defs.DBDrv = ddSQLite;
    addNames(defs, {{"Alpha", ""}, {"Beta", ""}, {"Gamma", ""}});
    EXPECT_EQ(defs.GetCommaSeparated(true, 0), q("Alpha, Beta, Gamma"));
    // The second argument is a length after which a line ends, not a strict maximum. "Alpha, " is
    // 7 characters, so "Beta, " still joins it; the line is then 13 long, past 10, and the break
    // comes before "Gamma". Zero means no breaks, 1 breaks after each name but the last.
    EXPECT_EQ(defs.GetCommaSeparated(true, 10), q("Alpha, Beta, \r\nGamma"));
    EXPECT_EQ(defs.GetCommaSeparated(true, 1), q("Alpha, \r\nBeta, \r\nGamma"));

    TxrColDefs computed;
    computed.DBDrv = ddMSSQL;
    addNames(computed, {{"a", ""}, {"Total", "a*2"}, {"my col", ""}});
    // The first argument decides whether computed columns are listed, so false drops "Total". The
    // names are quoted by the rules of DBDrv, here with brackets.
    EXPECT_EQ(computed.GetCommaSeparated(false, 0), q("a, [my col]"));
    EXPECT_EQ(computed.GetCommaSeparated(true, 0), q("a, [Total], [my col]"));
    EXPECT_TRUE(computed.HasComputed());
    EXPECT_FALSE(defs.HasComputed());
    // With no columns the result is empty, with no stray comma or line break.
    EXPECT_EQ(TxrColDefs().GetCommaSeparated(true, 5), QString());
}

// SQLite itself accepts every column list we write for it, reserved words included, and
// reads the names back as they were given.
TEST(ColumnDefinitions, CommaSeparatedNamesAreAcceptedBySqlite)
{
    // Kept in the same order as the definitions below, since the table's columns are read back in
    // creation order.
    const QStringList names{q("order"), q("Group"), q("select"), q("Alpha"), q("my col"), q("12"), q("from")};
    TxrColDefs defs;
    defs.DBDrv = ddSQLite;
    addNames(defs, {{"order", ""}, {"Group", ""}, {"select", ""}, {"Alpha", ""}, {"my col", ""}, {"12", ""},
                    {"from", ""}});
    const QString columns = defs.GetCommaSeparated(true, 0);
    // Starts at a value that cannot pass for success, in case the program never runs.
    int exitCode = -1;
    // Creating the table and reading its columns must happen in one run, because an in-memory
    // database is gone when the process ends.
    const QString out = tlytest::runProgram(
        q("sqlite3"), {q(":memory:")}, &exitCode,
        (q("CREATE TABLE t(") + columns + q(");\nSELECT name FROM pragma_table_info('t');\n")).toUtf8());
    EXPECT_EQ(exitCode, 0) << columns.toStdString();
    EXPECT_EQ(out.split(u'\n', Qt::SkipEmptyParts), names) << columns.toStdString();
}

TEST(ColumnDefinitions, AssignIdentityAndLookup)
{
    TxrColDefs source;
    source.DBDrv = ddMSSQL;
    source.AddItem({.Name = q("OrderID"),
                    .DataType = ftAutoInc,
                    .SQLType = q("int"),
                    .SQLTypeFull = q("int(10)"),
                    .Size = 10,
                    .Scale = 2,
                    .Required = true,
                    .DefaultValue = q("0"),
                    .ComputedStored = true,
                    .PrimaryFlag = true,
                    .Comment = q("key"),
                    .Charset = q("utf8"),
                    .Collation = q("ci"),
                    .IdentityType = q("IDENTITY"),
                    .IdentityParams = q("1,1")});
    // The identity insert is needed because this SQL Server list has a column with an
    // IdentityType.
    EXPECT_TRUE(source.NeedIdentityInsert());

    TxrColDefs target;
    target.DBDrv = ddMYSQL;
    addNames(target, {{"old", ""}});
    // Assign replaces the target's items, so "old" is gone and the count is 1, but the target
    // keeps its own DBDrv. That is why the copied identity column does not make NeedIdentityInsert
    // true for MySQL below.
    target.Assign(source);
    EXPECT_EQ(target.DBDrv, ddMYSQL);
    ASSERT_EQ(target.Count(), 1);
    const TxrColDef& c = *target.GetItem(0);
    EXPECT_EQ(c.Name, q("OrderID"));
    EXPECT_EQ(c.DataType, ftAutoInc);
    EXPECT_TRUE(c.Required);
    EXPECT_EQ(c.Size, 10);
    EXPECT_EQ(c.Scale, 2);
    EXPECT_EQ(c.SQLType, q("int"));
    EXPECT_EQ(c.DefaultValue, q("0"));
    EXPECT_EQ(c.Charset, q("utf8"));
    EXPECT_EQ(c.Collation, q("ci"));
    EXPECT_EQ(c.IdentityType, q("IDENTITY"));
    EXPECT_EQ(c.IdentityParams, q("1,1"));
    EXPECT_TRUE(c.PrimaryFlag);
    EXPECT_TRUE(c.ComputedStored);
    EXPECT_EQ(c.SQLTypeFull, q("int(10)"));
    EXPECT_EQ(c.Comment, q("key"));
    EXPECT_FALSE(target.NeedIdentityInsert());  // MySQL never needs it

    // An identity type made only of blanks counts as none.
    source.GetItem(0)->IdentityType = q("  ");
    EXPECT_FALSE(source.NeedIdentityInsert());
    // The lookup ignores case and returns the stored item itself, not a copy, so a change made
    // through the pointer changes the list.
    EXPECT_EQ(target.ColDefByName(q("orderid")), target.GetItem(0));
    EXPECT_EQ(TxrColDefs().ColDefByName(q("x")), nullptr);
    // A bad index throws, whereas an unknown name just returns nullptr, so callers of ColDefByName
    // must test the result.
    EXPECT_THROW(target.GetItem(1), EListError);

    // A definition can exist without a list, which is what nullptr stands for here.
    TxrColDef fromField(nullptr);
    // Filling the item first shows that AssignFieldDef resets what it is not given: Scale falls
    // from 2 to 0, and the primary flag and comment are cleared.
    fromField.Assign(&c);
    fromField.AssignFieldDef(q("Amount"), ftFloat, 8, true);
    EXPECT_EQ(fromField.Name, q("Amount"));
    EXPECT_TRUE(fromField.Required);
    EXPECT_EQ(fromField.Scale, 0);
    EXPECT_FALSE(fromField.PrimaryFlag);
    EXPECT_TRUE(fromField.Comment.isEmpty());
}

TEST(ColumnDefinitions, AssignFromAFieldDefinitionOrAnUnrelatedClass)
{
    TxrColDefs defs;
    // Nearly every member gets a value that differs from its default, so anything left over after
    // the assignment below can be seen.
    TxrColDef* item = defs.AddItem({.Name = q("old"),
                                    .DataType = ftString,
                                    .SQLType = q("varchar"),
                                    .SQLTypeFull = q("varchar(5)"),
                                    .Size = 5,
                                    .Scale = 3,
                                    .DefaultValue = q("x"),
                                    .Computed = q("y"),
                                    .ComputedStored = true,
                                    .PrimaryFlag = true,
                                    .Comment = q("note"),
                                    .Charset = q("c"),
                                    .Collation = q("d"),
                                    .IdentityType = q("i"),
                                    .IdentityParams = q("p")});
    rtl::TFieldDef field;
    field.Name = q("Amount");
    field.DataType = ftFloat;
    field.Size = 8;
    field.Precision = 15;
    // Set to 2 so that the check for a Scale of 0 proves the field's scale is not taken over.
    field.Scale = 2;
    field.Required = true;
    item->Assign(field);
    EXPECT_EQ(item->Name, q("Amount"));
    EXPECT_EQ(item->DataType, ftFloat);
    EXPECT_EQ(item->Size, 8);
    EXPECT_EQ(item->Scale, 0);
    EXPECT_TRUE(item->Required);
    EXPECT_FALSE(item->PrimaryFlag);
    EXPECT_FALSE(item->ComputedStored);
    EXPECT_TRUE(item->SQLType.isEmpty() && item->SQLTypeFull.isEmpty() && item->Comment.isEmpty() &&
                item->IdentityParams.isEmpty());
    // An update count above zero would mean that a begun update was never ended, so it must be
    // back at 0 after the assignment.
    EXPECT_EQ(defs.UpdateCount(), 0);

    TxrColDefsWrapper unrelated;
    // Written out instead of using EXPECT_THROW because the message, which names both classes, is
    // checked too. ADD_FAILURE reports the case where nothing is thrown.
    try {
        item->Assign(&unrelated);
        ADD_FAILURE() << "no error";
    } catch (const rtl::EConvertError& e) {
        EXPECT_EQ(e.Message(), q("Cannot assign a TxrColDefsWrapper to a TxrColDef"));
    }
    // The list refuses an unrelated source as well, and the error must not leave an update open.
    EXPECT_THROW(defs.Assign(&unrelated), rtl::EConvertError);
    EXPECT_EQ(defs.UpdateCount(), 0);

    // An assignment that cleared the target first would empty its own source here.
    defs.Assign(defs);  // onto itself: nothing is lost
    ASSERT_EQ(defs.Count(), 1);
    EXPECT_EQ(defs.GetItem(0)->Name, q("Amount"));
}

TEST(SharedRecords, InsertIntArrayItem)
{
    TIntArray items;
    // Valid positions run from 0 to the current size, and the size itself appends: 7 goes in at 1
    // while the array holds one item.
    InsertIntArrayItem(items, 0, 5);
    EXPECT_EQ(items, (TIntArray{5}));
    InsertIntArrayItem(items, 1, 7);
    InsertIntArrayItem(items, 0, 1);
    EXPECT_EQ(items, (TIntArray{1, 5, 7}));
    // With three items, 3 would be the last valid position, so 4 and -1 both fail. The final check
    // shows that a failed insert leaves the array as it was.
    EXPECT_THROW(InsertIntArrayItem(items, 4, 9), EAssertionFailed);
    EXPECT_THROW(InsertIntArrayItem(items, -1, 9), EAssertionFailed);
    EXPECT_EQ(items, (TIntArray{1, 5, 7}));
}

TEST(DatabaseKinds, ProbesEndToEnd)
{
    // Kinds travel as numbers: 8 is ddACCESS, 16 ddORA and 5 ddTXT. "TEXT" reads as 5, while the
    // next probe shows that kind 4 also writes "TEXT", the same one-way pair as ddASCII and ddTXT
    // above.
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("StrToDBDrv"), {"Microsoft Access", "o-r-a", "TEXT"}),
              (QStringList{"8", "16", "5"}));
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("DBDrvToStr"), {"4", "20", "17"}),
              (QStringList{"TEXT", "", "SQLSERVER"}));
    // The remaining name and the kind's number come back on one line with a tab between them.
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("ExtractDbKindPrefix"), {"<constring>Provider=X\t4"}),
              (QStringList{"Provider=X\t3"}));
    // The last two inputs differ only in their numbers, 0 or 5, and that alone moves the same name
    // from brackets to double quotes.
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("QuoteIdentifier"), {"17\t1\tselect", "3\t0\tmy t\t0", "3\t5\tmy t\t5"}),
              (QStringList{"[select]", "[my t]", "\"my t\""}));
    // This probe takes the database kind as text, not as a number.
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("QuoteCatalogName"), {"FIREBIRD\t\"g\"", "FIREBIRD\tA$B"}),
              (QStringList{"\"\"\"g\"\"\"", "A$B"}));
}
