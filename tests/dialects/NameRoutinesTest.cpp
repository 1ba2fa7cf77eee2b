// The name routines of the five families, case by case, and the quotes they write:
// every enclosed name doubles a closing quote inside it.

#include "DialectTestSupport.h"
#include "dialects/xrUtils_FB.h"
#include "dialects/xrUtils_IB.h"
#include "dialects/xrUtils_MSSQL.h"
#include "dialects/xrUtils_MySQL.h"
#include "dialects/xrUtils_Ora.h"
#include "dialects/xrUtils_PGSQL.h"
#include "xrcommon/xrIdentifierQuoting.h"

namespace {

// One row for a routine that maps a name to a name. The label is streamed into the failure
// message, so it has to identify its row within the table.
struct TextCase {
    const char* label;
    QString input;
    QString expected;
};

// The same shape for yes/no routines, where the label matters more: a failed bool comparison says
// little about which name caused it.
struct FlagCase {
    const char* label;
    QString input;
    bool expected;
};

// Taking the array by reference lets the compiler deduce N, so rows can be added without updating
// a count. A routine passed as fn is called with one argument, and default arguments are lost
// through a function pointer, so routines with more parameters get their own loops below.
template <typename Fn, size_t N>
void expectTexts(Fn fn, const TextCase (&cases)[N])
{
    // EXPECT_EQ does not stop the test, so one wrong row still leaves the later rows checked.
    for (const TextCase& c : cases)
        EXPECT_EQ(fn(c.input), c.expected) << c.label;
}

template <typename Fn, size_t N>
void expectFlags(Fn fn, const FlagCase (&cases)[N])
{
    for (const FlagCase& c : cases)
        EXPECT_EQ(fn(c.input), c.expected) << c.label;
}

} // namespace

TEST(IdentifierQuoting, ClosingQuoteInsideIsDoubled)
{
    // The dialect argument selects the quote pair. Without the C++ escapes, a"b becomes "a""b":
    // two enclosing quotes plus one extra for the quote inside.
    EXPECT_EQ(QuoteIdentifier("a\"b", {}, {}, ddPGSQL, dbtUnknown), u"\"a\"\"b\"");
    EXPECT_EQ(QuoteIdentifier("a]b", {}, {}, ddMSSQL, dbtUnknown), u"[a]]b]");
    EXPECT_EQ(QuoteIdentifier("a`b", {}, {}, ddMYSQL, dbtUnknown), u"`a``b`");
    // An opening bracket needs no doubling; a name quoted already is left alone.
    EXPECT_EQ(QuoteIdentifier("a[b", {}, {}, ddMSSQL, dbtUnknown), u"[a[b]");
    // QuoteIdentifier recognises the enclosing pair and returns the name unchanged, where
    // EncloseIdentifier below would double those quotes and add another pair.
    EXPECT_EQ(QuoteIdentifier("\"Done\"", {}, {}, ddPGSQL, dbtUnknown), u"\"Done\"");
    // Enclosing does not ask whether quotes are needed: ORDERS gets them although it is plain
    // upper case.
    EXPECT_EQ(EncloseIdentifier("ORDERS", ddORA), u"\"ORDERS\"");
    // The closing bracket inside becomes two and the enclosing one follows, hence three in a row.
    EXPECT_EQ(EncloseIdentifier("x]", ddMSSQL), u"[x]]]");
    // Enclosing takes the name whatever it holds: its own quotes at its ends too.
    EXPECT_EQ(EncloseIdentifier("\"g\"", ddFB), u"\"\"\"g\"\"\"");
    EXPECT_EQ(EncloseIdentifier("[x]", ddMSSQL), u"[[x]]]");
}

TEST(OracleNames, QuotingTestsAndSafeNames)
{
    // Only plain ASCII upper case passes unquoted, so the Ä row needs quotes although it is a
    // capital. A dot alone does not ask for quotes here, and neither does an empty name.
    const FlagCase needs[] = {
        {"upper case", "EMP", false},        {"mixed case", "Emp", true},   {"digit first", "1EMP", true},
        {"hyphen", "EMP-2", true},           {"reserved", "SELECT", true},  {"quoted", "\"emp\"", false},
        {"empty", "", false},                {"dotted", "SCOTT.EMP", false}, {"non-ASCII upper", "ÄMTER", true},
    };
    expectFlags(OraNeedsQuoting, needs);
    // A name that could not stand unquoted gets a leading T besides being folded: Order-Lines
    // turns into ORDER_LINES and then TORDER_LINES. An empty name stays empty and gains no T.
    const TextCase safe[] = {
        {"digit first", "2019DATA", "T2019DATA"}, {"mixed with hyphen", "Order-Lines", "TORDER_LINES"},
        {"last character too", "line-", "TLINE_"}, {"plain", "ORDERS", "ORDERS"},
        {"reserved", "SELECT", "TSELECT"},        {"empty", "", ""},
    };
    expectTexts(OraSafeName, safe);
    // Normalizing folds and replaces but adds no T: the dollar becomes S and the hyphen an
    // underscore, although emp$no-1 starts in lower case.
    EXPECT_EQ(OraNormalizeIdentifier("emp$no-1"), u"EMPSNO_1");
}

TEST(OracleNames, QuoteNameWithItsDotRules)
{
    struct Case {
        const char* label;
        QString name;
        bool keepWhole;
        QString expected;
    };
    // With keepWhole false the dot separates parts, and each part is judged alone, so SCOTT stays
    // bare beside "emp". A dot inside one quoted pair is split as well, unless it directly follows
    // the opening quote. The last name ends in a quote but does not start with one, so it counts
    // as unquoted and its inner quotes are doubled.
    const Case cases[] = {
        {"each part quoted", "scott.emp", false, "\"scott\".\"emp\""},
        {"only the lower-case part", "SCOTT.emp", false, "SCOTT.\"emp\""},
        {"kept whole", "scott.emp", true, "\"scott.emp\""},
        {"quotes reopened at the dot", "\"SCOTT.EMP\"", false, "\"SCOTT\".\"EMP\""},
        {"short object", "\"SCOTT.E\"", false, "\"SCOTT\".\"E\""},
        {"dot right after the quote", "\".EMP\"", false, "\".EMP\""},
        {"plain", "EMP", false, "EMP"},
        {"empty", "", false, ""},
        {"embedded quote", "say \"hi\"", true, "\"say \"\"hi\"\"\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OraQuoteName(c.name, c.keepWhole), c.expected) << c.label;
}

TEST(OracleNames, SplitWalksTheTokens)
{
    struct Case {
        const char* label;
        QString name, defaultOwner;
        bool unquote;
        QString object, owner;
    };
    // Unquoted parts fold to upper case, the default owner included, while quoted parts keep
    // theirs. Parts count from the right, so x is dropped from x.scott.emp. The scotty row guards
    // against matching the default owner by its leading letters alone. A dot within quotes does
    // not separate, so "t.d" remains one object and takes the default owner if there is one.
    const Case cases[] = {
        {"folded to upper case", "scott.emp", "", false, "EMP", "SCOTT"},
        {"quoted parts keep case", "\"Scott\".\"Emp\"", "", false, "\"Emp\"", "\"Scott\""},
        {"unquoted", "\"Scott\".\"Emp\"", "", true, "Emp", "Scott"},
        {"default owner", "emp", "scott", false, "EMP", "SCOTT"},
        {"default owner as prefix", "scott.emp", "scott", false, "EMP", "SCOTT"},
        {"a longer owner is no prefix", "scotty.emp", "scott", false, "EMP", "SCOTTY"},
        {"dot inside quotes", "\"a.b\".c", "", true, "C", "a.b"},
        {"quoted name with a dot, default owner", "\"t.d\"", "scott", true, "t.d", "SCOTT"},
        {"quoted name with a dot, no default owner", "\"t.d\"", "", false, "\"t.d\"", ""},
        {"third part dropped", "x.scott.emp", "", false, "EMP", "SCOTT"},
        {"doubled quote undone", "\"O\"\"Brien\".t", "", true, "T", "O\"Brien"},
    };
    for (const Case& c : cases) {
        // Fresh strings for every row, so an output the routine fails to set cannot pass on the
        // value left by the row before.
        QString object, owner;
        OraSplitObjectName(c.name, c.defaultOwner, c.unquote, object, owner);
        EXPECT_EQ(object, c.object) << c.label;
        EXPECT_EQ(owner, c.owner) << c.label;
    }
}

TEST(InterBaseNames, SafeNamesPrivilegesAndTypeNames)
{
    // Lower-case letters bring the T prefix, as in a-b to TA_B. Replacing a character does not
    // bring it by itself: ÄB becomes _B with no T.
    const TextCase safe[] = {
        {"plain", "ORDERS_ID", "ORDERS_ID"}, {"mixed case", "Orders_Id", "TORDERS_ID"}, {"digit first", "1ST", "T1ST"},
        {"hyphen", "a-b", "TA_B"},           {"last character", "ab-", "TAB_"},         {"reserved", "SELECT", "TSELECT"},
        {"non-ASCII letter", "ÄB", "_B"},
    };
    // The InterBase and Firebird routines run on the same tables throughout this test. If one is
    // changed to differ, its rows need a table of their own.
    expectTexts(IBMakeSafeName, safe);
    expectTexts(FBMakeSafeName, safe);
    // The codes are case-sensitive, and an unknown code gives an empty string, not an error.
    const TextCase privileges[] = {
        {"R", "R", "REFERENCES"}, {"I", "I", "INSERT"}, {"U", "U", "UPDATE"}, {"D", "D", "DELETE"},
        {"S", "S", "SELECT"},     {"X", "X", "EXECUTE"}, {"lower x", "x", ""},  {"M", "M", ""},
    };
    expectTexts(IBPrivilegeName, privileges);
    expectTexts(FBPrivilegeName, privileges);
    // Type names match in any case, and one without a mapping is only upper-cased, as blob to
    // BLOB. The comment after DATE is part of the returned text, so callers see it too.
    const TextCase types[] = {
        {"double", "double", "DOUBLE PRECISION"}, {"varying", "VARYING", "VARCHAR"}, {"short", "SHORT", "SMALLINT"},
        {"long", "LONG", "INTEGER"},              {"text", "TEXT", "CHAR"},          {"date", "date", "DATE /*TIMESTAMP*/"},
        {"other", "blob", "BLOB"},
    };
    expectTexts(IBNormalizeTypeName, types);
    expectTexts(FBNormalizeTypeName, types);
}

TEST(SQLServerNames, QuotingSplittingAndFolding)
{
    // The folding runs opposite to Oracle: here a capital letter calls for quotes and lower case
    // does not. A leading # and a dot are both accepted bare.
    const FlagCase needs[] = {
        {"lower case", "orders", false}, {"upper case letter", "Orders", true}, {"digit first", "1st", true},
        {"bracketed", "[Order Details]", false}, {"double-quoted", "\"x y\"", false}, {"reserved", "order", true},
        {"blank", "my table", true},     {"temporary table", "#tmp", false},    {"dotted part", "dbo.orders", false},
    };
    expectFlags(MSSQLNeedsQuoting, needs);
    // Each part is judged alone. Both are bracketed here because both hold capitals; in the next
    // line all three parts are plain lower case and stay bare.
    EXPECT_EQ(MSSQLQuoteName("Sales.Order Details", "", false), u"[Sales].[Order Details]");
    EXPECT_EQ(MSSQLQuoteName("db.dbo.t", "", false), u"db.dbo.t");
    EXPECT_EQ(MSSQLQuoteName("", "", false), u"");
    // With true as the last argument the dot belongs to the name, so one pair of brackets encloses
    // everything.
    EXPECT_EQ(MSSQLQuoteName("Sales.Order Details", "", true), u"[Sales.Order Details]");
    EXPECT_EQ(MSSQLQuoteName("a]b", "", true), u"[a]]b]");

    struct Split {
        const char* label;
        QString name, schema;
        bool unquote;
        QString object, owner, database;
    };
    // One pair of brackets around a dotted name is opened and split, even with unquote false,
    // unlike a quoted Oracle name. Only the three rightmost parts are kept. A leading dot has no
    // owner before it, so .x comes back whole as the object.
    const Split splits[] = {
        {"schema prefix", "dbo.Orders", "dbo", false, "Orders", "dbo", ""},
        {"whole brackets", "[My.Table]", "", false, "Table", "My", ""},
        {"leading dot", ".x", "", false, ".x", "", ""},
        {"server dropped", "srv.db.dbo.t", "", false, "t", "dbo", "db"},
        {"no dot, no dataset", "x", "dbo", false, "x", "", ""},
        {"unquoted parts", "[Sales].\"Order Lines\"", "", true, "Order Lines", "Sales", ""},
        {"doubled bracket undone", "[a]]b].[c]", "", true, "c", "a]b", ""},
    };
    for (const Split& c : splits) {
        QString object, owner, database;
        // With nullptr here a name without a dot gets an empty owner, even though the row passes
        // dbo as schema.
        MSSQLSplitObjectName(c.name, c.schema, nullptr, c.unquote, object, owner, database);
        EXPECT_EQ(object, c.object) << c.label;
        EXPECT_EQ(owner, c.owner) << c.label;
        EXPECT_EQ(database, c.database) << c.label;
    }
    // The t comes from a capital, a leading digit or a reserved word, not from the replacement:
    // a-b gives a_b, while Ab- gives tab_.
    const TextCase safe[] = {
        {"mixed case", "Orders_Name", "torders_name"}, {"reserved", "select", "tselect"}, {"hyphen", "a-b", "a_b"},
        {"digit first", "9x", "t9x"},                  {"last character", "Ab-", "tab_"},
    };
    expectTexts(MSSQLSafeName, safe);
    // Like the Oracle normalizer, this folds and replaces without a prefix, so the capital P
    // brings no t.
    EXPECT_EQ(MSSQLMakeIdentifier("Price$Total"), u"pricestotal");
    EXPECT_EQ(MSSQLMakeIdentifier("Order Date"), u"order_date");
}

TEST(MySQLNames, QuotingKeepsTheCaseOfEveryPart)
{
    // Unlike the Oracle and SQL Server tests above, a dot does call for quotes here, because the
    // name is taken as a single part. The dollar does not.
    const FlagCase needs[] = {
        {"lower case", "orders", false}, {"upper case letter", "Orders", true}, {"digit first", "2nd", true},
        {"reserved", "order", true},     {"blank", "my table", true},           {"back-quoted", "`My`", false},
        {"dot", "a.b", true},            {"comment sign", "a#b", true},         {"dollar", "a$b", false},
    };
    expectFlags(MySQLNeedsQuoting, needs);
    EXPECT_EQ(MySQLQuoteName("Orders", "", true), u"`Orders`");
    // Only the part holding a blank is quoted; sales stays bare.
    EXPECT_EQ(MySQLQuoteName("sales.my table", "", false), u"sales.`my table`");
    EXPECT_EQ(MySQLQuoteName("Shop.Orders", "", false), u"`Shop`.`Orders`");
    EXPECT_EQ(MySQLQuoteName("back`tick", "", true), u"`back``tick`");
    EXPECT_EQ(MySQLQuoteName("a.b", "", true), u"`a.b`");
    EXPECT_EQ(MySQLQuoteName("", "", false), u"");

    struct Split {
        const char* label;
        QString name, database;
        bool unquote;
        QString object, databaseOut, leftmost;
    };
    // A name without a dot takes the given database even with nullptr passed below, which differs
    // from SQL Server. The leftmost output is filled only when there are three parts, as a in
    // a.b.c.
    const Split splits[] = {
        {"database prefix", "shop.Orders", "shop", false, "Orders", "shop", ""},
        // MariaDB on Linux compares table names by case: Shop.Orders is not shop.orders.
        {"case kept", "Shop.Orders", "", false, "Orders", "Shop", ""},
        {"back-quoted database", "`My Table`.x", "", true, "x", "My Table", ""},
        {"three parts", "a.b.c", "", false, "c", "b", "a"},
        {"no dot takes the database", "Orders", "shop", false, "Orders", "shop", ""},
        {"dot inside back-quotes takes the database", "`t.d`", "shop", true, "t.d", "shop", ""},
        {"dot inside back-quotes after a database", "`s.x`.`t.d`", "", true, "t.d", "s.x", ""},
        {"doubled back-quote undone", "`a``b`.t", "", true, "t", "a`b", ""},
    };
    for (const Split& c : splits) {
        QString object, database, leftmost;
        MySQLSplitObjectName(c.name, c.database, nullptr, c.unquote, object, database, leftmost);
        EXPECT_EQ(object, c.object) << c.label;
        EXPECT_EQ(database, c.databaseOut) << c.label;
        EXPECT_EQ(leftmost, c.leftmost) << c.label;
    }
    EXPECT_EQ(MySQLSafeName("Ab-"), u"tab_");
    EXPECT_EQ(MySQLSafeName("order"), u"torder");
    // Compared with the SQL Server routine instead of a literal, so the two must stay in step; the
    // value itself, pricestotal, is checked in that test.
    EXPECT_EQ(MySQLMakeIdentifier("Price$Total"), MSSQLMakeIdentifier("Price$Total"));
}

TEST(PostgreSQLNames, ObjectAndRoleQuoting)
{
    struct Case {
        const char* label;
        QString name, schema;
        bool onePart;
        QString expected;
    };
    // With onePart false the schema folds to lower case but the object keeps its case and is
    // quoted for it: Sales.Orders becomes sales."Orders". A name without a separating dot gets the
    // schema argument in front, as orders with crm gives crm.orders.
    const Case cases[] = {
        {"mixed case", "MyTable", "", true, "\"MyTable\""},
        {"plain", "my_table", "", true, "my_table"},
        {"public", "public", "", true, "public"},
        {"quoted already", "\"X\"", "", true, "\"X\""},
        {"reserved", "select", "", true, "\"select\""},
        {"digit first", "1x", "", true, "\"1x\""},
        {"dollar first", "$x", "", true, "\"$x\""},
        {"schema folded, object kept", "Sales.Orders", "", false, "sales.\"Orders\""},
        {"default schema", "orders", "crm", false, "crm.orders"},
        {"dot inside quotes takes the default schema", "\"t.d\"", "public", false, "public.\"t.d\""},
        {"embedded quote", "say \"hi\"", "", true, "\"say \"\"hi\"\"\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PGQuoteName(c.name, c.schema, c.onePart), c.expected) << c.label;
    // PUBLIC in full capitals is exempt from quoting as a role, though the mixed-case Public is
    // not.
    EXPECT_FALSE(PGRoleNeedsQuoting("PUBLIC"));
    EXPECT_TRUE(PGRoleNeedsQuoting("Public"));
    // Roles are stricter than objects: a dollar inside forces quotes for a role, but for an object
    // only a leading one does, as $x above shows.
    EXPECT_EQ(PGQuoteRoleName("a$b"), u"\"a$b\"");
    EXPECT_FALSE(PGNeedsQuoting("a$b"));
    EXPECT_TRUE(PGNeedsQuoting("a.b"));
    EXPECT_TRUE(PGNeedsQuoting("a#b"));
    const TextCase safe[] = {
        {"digit first", "2019data", "t2019data"}, {"mixed with hyphen", "Order-Lines", "torder_lines"},
        {"last character", "Rate%", "trate_"},    {"hyphen", "a-b", "a_b"},
    };
    expectTexts(PGSafeName, safe);

    struct Split {
        const char* label;
        QString name;
        bool unquote;
        QString object, schema, database;
    };
    // Unquoting strips the schema but leaves the quotes around a dotted object, as the "s.x"."t.d"
    // row shows. Only an unquoted schema folds to lower case; the object Orders keeps its capital
    // either way. Parts beyond the third from the right are dropped.
    const Split splits[] = {
        {"three parts", "db.sch.obj", false, "obj", "sch", "db"},
        {"fourth part dropped", "x.db.sch.obj", false, "obj", "sch", "db"},
        {"no dot, nothing to ask", "obj", false, "obj", "", ""},
        {"dot inside quotes, nothing to ask", "\"t.d\"", false, "\"t.d\"", "", ""},
        {"dot inside quotes after a schema", "\"s.x\".\"t.d\"", true, "\"t.d\"", "s.x", ""},
        {"schema folded", "Sales.Orders", false, "Orders", "sales", ""},
        {"quoted schema kept", "\"Sales\".Orders", false, "Orders", "\"Sales\"", ""},
        {"quoted schema unquoted", "\"Sales\".Orders", true, "Orders", "Sales", ""},
    };
    for (const Split& c : splits) {
        QString object, schema, database;
        // The empty default schema and the nullptr leave no source for a missing schema, so rows
        // without a separating dot expect it empty.
        PGSplitObjectName(c.name, "", nullptr, c.unquote, object, schema, database);
        EXPECT_EQ(object, c.object) << c.label;
        EXPECT_EQ(schema, c.schema) << c.label;
        EXPECT_EQ(database, c.database) << c.label;
    }
}
