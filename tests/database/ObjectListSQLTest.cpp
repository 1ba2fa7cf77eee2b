/*
 * Checks the SQL that lists a database's tables and views, above all its text search. For
 * PostgreSQL, MySQL and Firebird the same fixture is created through each server's own client,
 * then the generated query runs over a connection and the names it returns are compared with one
 * shared table of cases. Oracle and SQL Server queries are only compared as text. String literals
 * are checked both ways: as text and, where a server is set up, by selecting them and reading the
 * value back. The scripts must run before the searches, since the expected names rest on the
 * fixture's tables, columns and comments.
 */
#include "database/xrObjectListSQL.h"

#include "database/xrConnectionComponents.h"
#include "DatabaseTestSupport.h"
#include "platform/data/DataSet.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

QString setting(const char* kind, const char* key)
{
    return tlytest::serverSetting(QLatin1String(kind), QLatin1String(key));
}

// Runs a script through the server's own client; the test fails on a client error.
void runClientScript(const char* kind, const QByteArray& script)
{
    int exit = -1;
    QString output;
    // The kinds are C strings, so they are compared by content; == would compare addresses. psql
    // and isql-fb go on after a failed statement unless told otherwise, hence ON_ERROR_STOP and
    // -bail: without them a half-made fixture could still end with exit code 0.
    if (qstrcmp(kind, "PG") == 0)
        output = tlytest::runProgram(QStringLiteral("psql"),
                                     {QStringLiteral("-h"), setting("PG", "SOCKET_DIR"), QStringLiteral("-p"),
                                      setting("PG", "PORT"), QStringLiteral("-U"), setting("PG", "USER"),
                                      QStringLiteral("-d"), setting("PG", "DATABASE"), QStringLiteral("-q"),
                                      QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1")},
                                     &exit, script);
    else if (qstrcmp(kind, "MY") == 0)
        output = tlytest::runProgram(QStringLiteral("mariadb"),
                                     {QStringLiteral("-h127.0.0.1"), QStringLiteral("-P") + setting("MY", "PORT"),
                                      QStringLiteral("-u") + setting("MY", "USER"),
                                      QStringLiteral("-p") + setting("MY", "PASSWORD")},
                                     &exit, script);
    else
        output = tlytest::runProgram(QStringLiteral("isql-fb"),
                                     {QStringLiteral("-q"), QStringLiteral("-bail"), QStringLiteral("-user"),
                                      setting("FB", "USER"), QStringLiteral("-password"), setting("FB", "PASSWORD"),
                                      setting("FB", "DATABASE")},
                                     &exit, script);
    // The client's own output goes into the message, since it names the statement that failed.
    ASSERT_EQ(exit, 0) << kind << ": " << output.toStdString();
}

void openServer(const char* kind, TFDConnection& conn)
{
    const QString id = qstrcmp(kind, "PG") == 0 ? QStringLiteral("PG")
                       : qstrcmp(kind, "MY") == 0 ? QStringLiteral("MySQL")
                                                  : QStringLiteral("FB");
    conn.Params.Add(QStringLiteral("DriverID=") + id);
    // PostgreSQL and MySQL are reached over TCP on the local machine with a port from the
    // settings. For Firebird the database setting alone says where to connect.
    if (id != u"FB") {
        conn.Params.Add(QStringLiteral("Server=127.0.0.1"));
        conn.Params.Add(QStringLiteral("Port=") + setting(kind, "PORT"));
    }
    conn.Params.Add(QStringLiteral("Database=") + setting(kind, "DATABASE"));
    conn.Params.Add(QStringLiteral("User_Name=") + setting(kind, "USER"));
    conn.Params.Add(QStringLiteral("Password=") + setting(kind, "PASSWORD"));
    conn.Open();
}

// Column 2 of the object list query: the object names, lower-cased and without the
// Firebird objects' prefix.
QStringList listedNames(TFDConnection& conn, const QString& sql)
{
    rtl::TDataSet query;
    query.SetConnection(conn.SQLConnection());
    query.SetSQL(sql);
    query.Open();
    QStringList names;
    // Fields count from zero, so Fields(1) is the second column. Firebird pads catalog names with
    // blanks and stores unquoted names in capitals; after trimming, lower-casing and dropping the
    // prefix, TLYF_V_ORDER is v_order, and one expected list serves every server.
    for (query.First(); !query.Eof(); query.Next())
        names << query.Fields(1)->AsString().trimmed().toLower().remove(QStringLiteral("tlyf_"));
    return names;
}

struct SearchCase {
    const char* label;
    QString text;
    // Restricts the search to column names, which leaves out the object's own name as well as the
    // comments. "order" then finds orders and v_order through order_no but not ordered, whose only
    // column is id.
    bool namesOnly;
    bool caseSensitive;
    // Searches for the text as a whole word, not as a pattern the user writes: "(a\b)" has to
    // match those very characters.
    bool regExp;
    // The lists are compared as a whole, so an extra name, a duplicate or another order fails too.
    // The joins to columns and comments yield several rows per object, and the query must reduce
    // them to one.
    QStringList expected;  // in name order
};

// One fixture in every server: "order_" with its "_" taken literally must miss
// "ordered"; the comments hold a quote, a backslash and words for the word search.
const SearchCase searchCases[] = {
    {"substring of a column name, wildcards literal", "order_", false, false, false, {"orders", "v_order"}},
    {"substring of names and comments", "order", false, false, false, {"ordered", "orders", "v_order"}},
    {"whole word only in a comment", "order", false, false, true, {"ordered"}},
    {"letter case ignored", "SPARE", false, false, false, {"parts"}},
    {"letter case kept, other case", "spare", false, true, false, {}},
    {"letter case kept, same case", "Spare", false, true, false, {"parts"}},
    {"column names only", "order", true, false, false, {"orders", "v_order"}},
    {"column names only, text only in a comment", "spare", true, false, false, {}},
    {"quote in the text", "shop's", false, false, false, {"parts"}},
    {"backslash in the text", "a\\b", false, false, false, {"parts"}},
    {"whole word with metacharacters and a backslash", "(a\\b)", false, false, true, {"parts"}},
    {"text that tries to end the string", "x' or 1=1 --", false, false, false, {}},
    {"word search for a quote and backslash", "it\\'s", false, false, true, {}},
};

void runSearchCases(const char* kind, TDBDrv drv, const QStringList& schemas, const QString& nameFilter)
{
    TFDConnection conn;
    openServer(kind, conn);
    // With whole words "order" finds only ordered, through its comment "Goods in order". In orders
    // and ordered a letter follows the word, and in order_no and v_order an underscore, which
    // counts as part of a word.
    for (const SearchCase& c : searchCases) {
        TObjectListSearch search;
        search.SearchText = c.text;
        search.SearchNamesOnly = c.namesOnly;
        search.CaseSensitiveSearch = c.caseSensitive;
        search.RegExpSearch = c.regExp;
        search.NameFilter = nameFilter;
        // Gives the builder an open connection on which it can ask the server about itself while
        // it composes the query.
        rtl::TDataSet probe;
        probe.SetConnection(conn.SQLConnection());
        const QString sql = BuildObjectListSQL(drv, dbtFireDAC, false, false, QStringLiteral("NAME"), &probe, schemas,
                                               true, true, search);
        // A query the server refuses is reported with its text, and the remaining cases still run.
        try {
            EXPECT_EQ(listedNames(conn, sql), c.expected) << kind << ": " << c.label << "\n" << sql.toStdString();
        } catch (const std::exception& e) {
            ADD_FAILURE() << kind << ": " << c.label << ": " << e.what() << "\n" << sql.toStdString();
        }
    }
    // Type order: tables before views, each in name order.
    TObjectListSearch search;
    search.SearchText = QStringLiteral("order");
    search.NameFilter = nameFilter;
    // Without a dataset the builder can't ask the server anything; the query must still be valid
    // there.
    const QString sql = BuildObjectListSQL(drv, dbtFireDAC, false, false, QStringLiteral("TYPE"), nullptr, schemas,
                                           true, true, search);
    EXPECT_EQ(listedNames(conn, sql), (QStringList{"ordered", "orders", "v_order"})) << kind << ": type order";
}

// The fixture of the search cases on each server, made by its own client.
struct SearchServer {
    // Doubles as the prefix of the test settings, so it has to be one of the names that
    // runClientScript and openServer compare with.
    const char* kind;
    TDBDrv drv;
    const char* script;
    QStringList schemas;
    // Keeps the list to the fixture where there is no schema to do so: Firebird gets TLYF%, the
    // other two stay empty and name a schema.
    QString nameFilter;
};

// Every script can run again on its own leftovers. Firebird refuses to drop a table that a view
// uses, so the view is first recreated over RDB$DATABASE, then the tables, and the real view
// follows once TLYF_ORDERS exists. MySQL reads a backslash in a string as an escape, so its script
// has two where the others have one; all three store the comment as (a\b).
const SearchServer searchServers[] = {
    {"PG", ddPGSQL,
     "drop schema if exists tly_find cascade; create schema tly_find;\n"
     "create table tly_find.orders(order_no integer, total_sum integer);\n"
     "create table tly_find.ordered(id integer);\n"
     "comment on table tly_find.ordered is 'Goods in order';\n"
     "create table tly_find.parts(id integer, part_name text);\n"
     "comment on table tly_find.parts is 'Spare part catalogue, the shop''s';\n"
     "comment on column tly_find.parts.id is 'Key of a part (a\\b)';\n"
     "create view tly_find.v_order as select order_no from tly_find.orders;\n",
     {QStringLiteral("tly_find")}, QString()},
    {"MY", ddMYSQL,
     "drop database if exists tly_find; create database tly_find;\n"
     "create table tly_find.orders(order_no int, total_sum int);\n"
     "create table tly_find.ordered(id int) comment 'Goods in order';\n"
     "create table tly_find.parts(id int comment 'Key of a part (a\\\\b)', part_name text)\n"
     "  comment 'Spare part catalogue, the shop''s';\n"
     "create view tly_find.v_order as select order_no from tly_find.orders;\n",
     {QStringLiteral("tly_find")}, QString()},
    {"FB", ddFB,
     "recreate view TLYF_V_ORDER as select 1 as A from RDB$DATABASE;\n"
     "recreate table TLYF_ORDERS(ORDER_NO integer, TOTAL_SUM integer);\n"
     "recreate view TLYF_V_ORDER as select ORDER_NO from TLYF_ORDERS;\n"
     "recreate table TLYF_ORDERED(ID integer);\n"
     "comment on table TLYF_ORDERED is 'Goods in order';\n"
     "recreate table TLYF_PARTS(ID integer, PART_NAME varchar(20));\n"
     "comment on table TLYF_PARTS is 'Spare part catalogue, the shop''s';\n"
     "comment on column TLYF_PARTS.ID is 'Key of a part (a\\b)';\n"
     "commit;\n",
     {}, QStringLiteral("TLYF%")},
};

} // namespace

TEST(BuildObjectListSQL, SearchOnEveryServer)
{
    for (const SearchServer& server : searchServers) {
        TLY_REQUIRE_SERVER(QLatin1String(server.kind));
        // The fixture is made anew for each server before the connection for the searches opens.
        runClientScript(server.kind, server.script);
        runSearchCases(server.kind, server.drv, server.schemas, server.nameFilter);
    }
}

// These two servers aren't contacted: the test looks for pieces that must be in the query and
// pieces that must not. "Part_" searched without regard to case becomes '%part!_%' with '!' as
// escape character, so the underscore matches only itself. SQL Server has its word search built
// from LIKE: the name gets a blank on each side, so that a word at either end still has a
// neighbour to test, and "a[1]%" becomes a![1]!%.
TEST(BuildObjectListSQL, SearchTextsOfOracleAndSQLServer)
{
    struct Case {
        const char* label;
        TDBDrv drv;
        // Limits the list to the user's own objects. Oracle's USER_ views have no OWNER column, so
        // the joins must compare names alone, which the second case checks with both a wanted and
        // an unwanted piece.
        bool ownUnprefixed;
        TObjectListSearch search;
        QStringList parts;
        // Says what must be left out. With only a name filter, for example, no column or comment
        // is searched, so neither the joins nor the DISTINCT they call for may appear.
        QStringList absent;
    };
    // Without a registered dialect the probes answer as on failure: no DBA role and
    // SQL Server before 2005 without INFORMATION_SCHEMA.
    const Case cases[] = {
        {"Oracle substring over names and comments", ddORA, false, {"Part_", false, false, false, {}, false},
         {"SELECT DISTINCT t.OWNER, t.TABLE_NAME,", "SELECT DISTINCT o.OWNER, o.OBJECT_NAME,",
          // Both halves of the UNION give a status text in the fourth column.
          "'TABLE'), t.STATUS, NULL, NULL\n", "'VIEW', o.STATUS, o.OBJECT_ID, o.CREATED\n",
          "LEFT JOIN SYS.ALL_TAB_COLUMNS col ON col.OWNER = t.OWNER AND col.TABLE_NAME = t.TABLE_NAME\n",
          "LEFT JOIN SYS.ALL_COL_COMMENTS cc ON cc.OWNER = col.OWNER AND cc.TABLE_NAME = col.TABLE_NAME AND "
          "cc.COLUMN_NAME = col.COLUMN_NAME\n",
          "JOIN SYS.ALL_VIEWS v ON v.OWNER = o.OWNER AND v.VIEW_NAME = o.OBJECT_NAME\n",
          "AND (LOWER(t.TABLE_NAME) LIKE '%part!_%' ESCAPE '!'\n  OR LOWER(col.COLUMN_NAME) LIKE '%part!_%' ESCAPE '!'\n"
          "  OR LOWER(tc.COMMENTS) LIKE '%part!_%' ESCAPE '!'\n  OR LOWER(cc.COMMENTS) LIKE '%part!_%' ESCAPE '!')\n"},
         {"SYS.DBA_"}},
        {"Oracle own objects: the user's catalogs have no owner column", ddORA, true,
         {"x", true, true, true, {}, false},
         {"FROM SYS.USER_ALL_TABLES t\nLEFT JOIN SYS.USER_TAB_COLUMNS col ON col.TABLE_NAME = t.TABLE_NAME\n",
          "WHERE t.TABLE_NAME LIKE ('%')\nAND (REGEXP_LIKE(col.COLUMN_NAME, '(^|[^[:alnum:]_])x([^[:alnum:]_]|$)', 'c'))\n",
          "JOIN SYS.USER_VIEWS v ON v.VIEW_NAME = o.OBJECT_NAME\n", "AND t.OWNER != USER", "AND o.OWNER != USER"},
         {"USER_ALL_TABLES t\nLEFT JOIN SYS.USER_TAB_COLUMNS col ON col.OWNER"}},
        {"Oracle name filter with a quote", ddORA, false, {{}, false, false, false, "O'K%", true},
         {"AND UPPER(t.TABLE_NAME) = 'O''K%'\n"}, {"DISTINCT", "LEFT JOIN"}},
        {"SQL Server word search", ddMSSQL, false, {"a[1]%", false, false, true, {}, false},
         {"SELECT DISTINCT u.name, o.name", "LEFT JOIN syscolumns col ON col.id = o.id\n",
          "AND (LOWER((' ' + o.name + ' ')) LIKE '%[^a-zA-Z0-9_]a![1]!%[^a-zA-Z0-9_]%' ESCAPE '!'\n"},
         {}},
        {"SQL Server case kept", ddMSSQL, false, {"Ab", false, true, false, {}, false},
         {"o.name COLLATE Latin1_General_BIN LIKE '%Ab%' ESCAPE '!'"}, {"LOWER("}},
    };
    for (const Case& c : cases) {
        // The schema list is empty and no dataset is given, so the texts depend on the arguments
        // alone.
        const QString sql = BuildObjectListSQL(c.drv, dbtADO, true, c.ownUnprefixed, QStringLiteral("NAME"), nullptr,
                                               {}, true, true, c.search);
        for (const QString& part : c.parts)
            EXPECT_TRUE(sql.contains(part)) << c.label << ": " << part.toStdString() << "\n" << sql.toStdString();
        for (const QString& part : c.absent)
            EXPECT_FALSE(sql.contains(part)) << c.label << ": " << part.toStdString() << "\n" << sql.toStdString();
    }
}

// PostgreSQL gets the E'' form only if the text has a backslash, otherwise a plain literal. For
// MySQL backslashes are doubled inside ordinary quotes.
TEST(SQLStringLiteral, TheServerReadsBackTheText)
{
    struct Case {
        const char* label;
        QString text;
        QString pgLiteral;
        QString mysqlLiteral;
    };
    // The last case shows why both characters must be doubled. With the quote alone doubled, the
    // backslash would escape the first quote, the second would end the string and the rest would
    // run as SQL. With both, \' becomes \\'' and reads back as the two characters.
    const Case cases[] = {
        {"plain", "abc", "'abc'", "'abc'"},
        {"quote", "it's", "'it''s'", "'it''s'"},
        {"backslash", "a\\b", "E'a\\\\b'", "'a\\\\b'"},
        {"backslash before the closing quote", "x\\", "E'x\\\\'", "'x\\\\'"},
        {"backslash and quote", "\\'; drop table t; --", "E'\\\\''; drop table t; --'", "'\\\\''; drop table t; --'"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SQLStringLiteral(c.text, ddPGSQL), c.pgLiteral) << c.label;
        EXPECT_EQ(SQLStringLiteral(c.text, ddMYSQL), c.mysqlLiteral) << c.label;
        // For Oracle a backslash is an ordinary character, so only the quotes are doubled.
        EXPECT_EQ(SQLStringLiteral(c.text, ddORA), u'\'' + QString(c.text).replace(u'\'', QStringLiteral("''")) + u'\'')
            << c.label;
    }
    for (const char* kind : {"PG", "MY"}) {
        // A kind without a port in the settings has no server to ask, and its literals are checked
        // as text only.
        if (setting(kind, "PORT").isEmpty()) {
            TLY_REQUIRE_SERVER(QLatin1String(kind));
            continue;
        }
        TFDConnection conn;
        openServer(kind, conn);
        for (const Case& c : cases) {
            rtl::TDataSet query;
            query.SetConnection(conn.SQLConnection());
            // The server itself parses the literal, so a wrong guess about its escaping shows as a
            // different value or an error.
            query.SetSQL(QStringLiteral("select ") + SQLStringLiteral(c.text, qstrcmp(kind, "PG") == 0 ? ddPGSQL : ddMYSQL));
            query.Open();
            EXPECT_EQ(query.Fields(0)->AsString(), c.text) << kind << ": " << c.label;
        }
    }
}

// The third query traces one backslash through every layer. The text a\b gets a second one for the
// regular expression, the string literal doubles these to four, and the probe's output doubles
// them again to eight. Case-sensitive search shows as BINARY, and the name filter T% as LIKE
// because its exact flag is False.
TEST(ObjectListProbes, QueriesAndLiterals)
{
    // PostgreSQL's partitions are left out by name only from version 10 on.
    const QStringList pg = tlytest::runProbe(QStringLiteral("BuildObjectListSQL"),
                                             {QStringLiteral("POSTGRESQL\tFireDAC\tFalse\tFalse\tNAME\t\tTrue\tFalse\t12"),
                                              QStringLiteral("POSTGRESQL\tFireDAC\tFalse\tFalse\tNAME\t\tTrue\tFalse\t9"),
                                              QStringLiteral("MYSQL\tFireDAC\tTrue\tFalse\tNAME\ttly\tTrue\tTrue\t\t"
                                                             "a\\\\b\tFalse\tTrue\tTrue\tT%\tFalse")});
    // The lines are read by index below, so a short answer has to stop the test here.
    ASSERT_EQ(pg.size(), 3);
    EXPECT_TRUE(pg[0].contains(QStringLiteral("AND NOT c.relispartition"))) << pg[0].toStdString();
    EXPECT_FALSE(pg[1].contains(QStringLiteral("relispartition"))) << pg[1].toStdString();
    // The probe escapes the query's backslashes and line breaks.
    EXPECT_EQ(pg[2],
              "SELECT DISTINCT t.TABLE_SCHEMA, t.TABLE_NAME, t.TABLE_TYPE, 0, NULL, t.CREATE_TIME\\n"
              "FROM information_schema.TABLES t\\n"
              "LEFT JOIN information_schema.COLUMNS col ON col.TABLE_SCHEMA = t.TABLE_SCHEMA AND "
              "col.TABLE_NAME = t.TABLE_NAME\\n"
              "WHERE 1=1\\n"
              "AND t.TABLE_SCHEMA IN ('tly')\\n"
              "AND t.TABLE_NAME LIKE 'T%'\\n"
              "AND (BINARY t.TABLE_NAME REGEXP '(^|[^[:alnum:]_])a\\\\\\\\\\\\\\\\b([^[:alnum:]_]|$)'\\n"
              "  OR BINARY col.COLUMN_NAME REGEXP '(^|[^[:alnum:]_])a\\\\\\\\\\\\\\\\b([^[:alnum:]_]|$)'\\n"
              "  OR BINARY t.TABLE_COMMENT REGEXP '(^|[^[:alnum:]_])a\\\\\\\\\\\\\\\\b([^[:alnum:]_]|$)'\\n"
              "  OR BINARY col.COLUMN_COMMENT REGEXP '(^|[^[:alnum:]_])a\\\\\\\\\\\\\\\\b([^[:alnum:]_]|$)')\\n"
              "ORDER BY t.TABLE_SCHEMA, t.TABLE_NAME\\n");
    // The input has two backslashes in each of the last three lines. PostgreSQL and MySQL answer
    // with four and Oracle with two, since only the first two kinds double them.
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("SQLStringLiteral"),
                                {QStringLiteral("it's\tPOSTGRESQL"), QStringLiteral("a\\\\b\tPOSTGRESQL"),
                                 QStringLiteral("a\\\\b\tMYSQL"), QStringLiteral("a\\\\b\tORACLE")}),
              (QStringList{"'it''s'", "E'a\\\\\\\\b'", "'a\\\\\\\\b'", "'a\\\\b'"}));
}
