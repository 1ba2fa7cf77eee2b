/*
 * Checks the lists of tables, views and files that the database layer builds against an
 * independent source: the catalog listing of psql, mariadb, isql-fb or sqlite3, or a folder filled
 * by the test. The usual path is to create known objects with the command-line client, list them
 * through the code under test, bring both results to the same text form and compare them. The
 * first two tests need no server, because they compare generated SQL text with fixed expectations.
 * Objects are created before they are listed, and settings for each server come from the small
 * helpers at the top. Attribute objects attached to list entries belong to the test, which frees
 * them.
 */
#include "database/xrDBObjectList.h"

#include "database/xrADOUtils.h"
#include "database/xrConnectionComponents.h"
#include "DatabaseTestSupport.h"
#include "platform/data/DataSet.h"
#include "platform/rtl/rtlStringList.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString pg(const char* key)
{
    return tlytest::serverSetting(QStringLiteral("PG"), QLatin1String(key));
}

QString my(const char* key)
{
    return tlytest::serverSetting(QStringLiteral("MY"), QLatin1String(key));
}

// Runs one command as the postgres system user. The SQL passes through a shell inside double
// quotes, so it must not contain double quotes or a dollar sign, and a backslash has to be doubled
// for the shell. With -At the rows come back without headings or padding, their fields separated
// by a vertical bar.
QString psql(const QString& sql)
{
    return tlytest::runProgram(QStringLiteral("su"),
                               {QStringLiteral("postgres"), QStringLiteral("-c"),
                                QStringLiteral("psql -h %1 -p %2 -d %3 -At -c \"%4\"")
                                    .arg(pg("SOCKET_DIR"), pg("PORT"), pg("DATABASE"), sql)})
        .trimmed();
}

// Objects of one schema for the listing tests, owned by the test user.
void makePgSchema()
{
    // Dropping with cascade first lets each test start from the same three objects, whatever an
    // earlier run left behind. The set role statement comes before the create table statements so
    // that the test user, not postgres, owns the tables and the view; it ends with this psql
    // session.
    psql(QStringLiteral("drop schema if exists tly_objs cascade; create schema tly_objs authorization %1; "
                        "set role %1; create table tly_objs.orders(id integer); "
                        "create table tly_objs.parts(id integer); "
                        "create view tly_objs.order_view as select id from tly_objs.orders;")
             .arg(pg("USER")));
}

QString fb(const char* key)
{
    return tlytest::serverSetting(QStringLiteral("FB"), QLatin1String(key));
}

// The script travels as the program's input and not through a shell, so names such as rdb$database
// need no escaping here, unlike in psql().
QString isqlFb(const QByteArray& script)
{
    return tlytest::runProgram(QStringLiteral("isql-fb"),
                               {QStringLiteral("-q"), QStringLiteral("-user"), fb("USER"), QStringLiteral("-password"),
                                fb("PASSWORD"), fb("DATABASE")},
                               nullptr, script);
}

// The names isql prints for its "show" commands, sorted.
QStringList isqlShown(const QByteArray& script)
{
    // isql sets several names side by side on a line, so any run of blanks or line breaks
    // separates two names. This works only while no object name contains a blank.
    QStringList words = isqlFb(script).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    words.sort();
    return words;
}

// Takes the connection by reference and leaves it open for the caller. Name and login have to be
// set before Open().
void openFirebird(TIBDatabase& conn)
{
    conn.DatabaseName = fb("DATABASE");
    conn.Params.Add(QStringLiteral("user_name=") + fb("USER"));
    conn.Params.Add(QStringLiteral("password=") + fb("PASSWORD"));
    conn.Open();
}

// The parameters are added to whatever the connection already holds, so it expects a fresh one,
// and all of them have to be there before Open().
void openPostgres(TFDConnection& conn)
{
    conn.Params.Add(QStringLiteral("DriverID=PG"));
    conn.Params.Add(QStringLiteral("Server=") + pg("HOST"));
    conn.Params.Add(QStringLiteral("Port=") + pg("PORT"));
    conn.Params.Add(QStringLiteral("Database=") + pg("DATABASE"));
    conn.Params.Add(QStringLiteral("User_Name=") + pg("USER"));
    conn.Params.Add(QStringLiteral("Password=") + pg("PASSWORD"));
    conn.Open();
}

// Copies the strings only, in list order and unsorted, so a caller can also check the order. The
// attached objects stay with the list.
QStringList names(const rtl::TStringList& list)
{
    QStringList out;
    for (int i = 0; i < list.Count(); ++i)
        out << list[i];
    return out;
}

// Sorts by character code, which need not be the order the server's collation gives; comparing
// against it needs both sides in that same order. Empty lines are dropped, so empty output gives
// an empty list.
QStringList sortedLines(const QString& text)
{
    QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
    for (QString& line : lines)
        line = line.trimmed();
    lines.sort();
    return lines;
}

// Deletes the attached objects but leaves their pointers in the list. Call it once per filling,
// after the last look at an attribute, and only for lists whose entries carry TDBObjectAttrs;
// entries without an object do no harm.
void freeAttrs(rtl::TStringList& list)
{
    for (int i = 0; i < list.Count(); ++i)
        delete static_cast<TDBObjectAttrs*>(list.GetObject(i));
}

} // namespace

// A bare name is folded the way the server stores it, while a name already in double quotes or
// brackets keeps its letters and its quotes. So scott becomes 'SCOTT' for Oracle, but [x] stays
// '[x]'. A single quote inside a name is doubled, as in 'o''k', and an empty list gives empty
// text.
TEST(QuoteSQLStringList, LetterCaseOfTheKindAndQuotesDoubled)
{
    struct Case {
        const char* label;
        QStringList names;
        TDBDrv drv;
        QString expected;
    };
    const Case cases[] = {
        {"PostgreSQL stores lower case", {"Public", "\"Mixed\"", "o'k"}, ddPGSQL, "'public', '\"Mixed\"', 'o''k'"},
        {"Oracle stores upper case", {"scott", "[x]"}, ddORA, "'SCOTT', '[x]'"},
        {"SQLite keeps the case", {"Main"}, ddSQLite, "'Main'"},
        {"none", {}, ddPGSQL, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QuoteSQLStringList(c.names, c.drv, dbtFireDAC), c.expected) << c.label;
}

// Passes no query, so the text is built without any server. Each case names fragments that must
// occur and fragments that must not; their order within the text is not checked.
TEST(BuildObjectListSQL, OracleAndSQLServerTexts)
{
    struct Case {
        const char* label;
        TDBDrv drv;
        bool system;
        bool ownUnprefixed;
        QString sortBy;
        QStringList schemas;
        QStringList parts;
        QStringList absent;
    };
    // Without a registered dialect the probes answer as on failure: no DBA role,
    // no SQL Server 2005 and no INFORMATION_SCHEMA.
    const Case cases[] = {
        {"Oracle own objects first", ddORA, false, true, "NAME", {},
         {"FROM SYS.USER_ALL_TABLES t", "FROM SYS.ALL_ALL_TABLES t", "AND t.OWNER != USER", " AND t.OWNER != 'SYS'",
          "UNION ALL", "FROM SYS.ALL_OBJECTS o", "ORDER BY 1, 2\n"},
         {"SYS.DBA_", "<USER_CONDITION>"}},
        {"Oracle schema list", ddORA, true, true, "TYPE", {"scott"},
         {"AND t.OWNER IN ('SCOTT')", "ORDER BY 3, 1, 2\n"},
         {"USER_ALL_TABLES", "!= USER", "!= 'SYS'", "<USER_CONDITION>"}},
        {"SQL Server before 2005", ddMSSQL, true, false, "NAME", {"dbo"},
         {"FROM sysobjects o", "JOIN sysusers u", "WHERE o.xtype IN ('U', 'u', 'S', 's', 'V', 'v')",
          "AND u.name IN ('dbo')"},
         {"sys.objects", "INFORMATION_SCHEMA"}},
    };
    for (const Case& c : cases) {
        const QString sql = BuildObjectListSQL(c.drv, dbtADO, c.system, c.ownUnprefixed, c.sortBy, nullptr, c.schemas,
                                               true, true);
        EXPECT_TRUE(sql.endsWith(u'\n')) << c.label;
        for (const QString& part : c.parts)
            EXPECT_TRUE(sql.contains(part)) << c.label << ": " << part.toStdString() << "\n" << sql.toStdString();
        for (const QString& part : c.absent)
            EXPECT_FALSE(sql.contains(part)) << c.label << ": " << part.toStdString();
    }
    // SQLite has no server catalog query here, so the result is empty text and a caller has to
    // list its objects another way.
    EXPECT_EQ(BuildObjectListSQL(ddSQLite, dbtADO, false, false, "NAME", nullptr, {}, true, true), QString());
}

// Compares the generated query with psql's own listing, then runs the same schema through
// GetDBObjectList to check qualified names, types and owner.
TEST(BuildObjectListSQL, PostgreSQLListsWhatPsqlLists)
{
    TLY_REQUIRE_SERVER("PG");
    makePgSchema();
    TFDConnection conn;
    openPostgres(conn);
    struct Case {
        const char* label;
        bool views;
        QString psqlCommand;
    };
    // Four backslashes in the source are two in the string, and the shell inside psql() turns
    // these into the single one that psql needs. The v in dtv adds views, matching the views flag
    // of the case.
    const Case cases[] = {
        {"tables and views", true, "\\\\dtv tly_objs.*"},
        {"tables only", false, "\\\\dt tly_objs.*"},
    };
    for (const Case& c : cases) {
        rtl::TDataSet query;
        // The connection is set before the SQL is built, because BuildObjectListSQL receives this
        // same query for its probes. Only afterwards does the query take the finished text.
        query.SetConnection(conn.SQLConnection());
        query.SetSQL(BuildObjectListSQL(ddPGSQL, dbtFireDAC, false, false, "NAME", &query, {"tly_objs"}, c.views, true));
        query.Open();
        QStringList ours;
        // Both sides are reduced to schema and name. A psql row such as
        // tly_objs|orders|table|owner is cut to its sections 0 to 1, tly_objs|orders, which is
        // what fields 0 and 1 give here.
        for (query.First(); !query.Eof(); query.Next())
            ours << query.Fields(0)->AsString() + u'|' + query.Fields(1)->AsString();
        QStringList theirs;
        for (const QString& line : sortedLines(psql(c.psqlCommand)))
            theirs << line.section(u'|', 0, 1);
        ours.sort();
        EXPECT_EQ(ours, theirs) << c.label;
    }

    // Through GetDBObjectList: names qualified by schema, views marked.
    rtl::TStringList list;
    QString user;
    GetDBObjectList(list, {.Engine = dbtFireDAC, .Drv = ddPGSQL, .Connection = &conn, .SchemaNames = {"tly_objs"}},
                    user);
    EXPECT_EQ(user, pg("USER"));
    // An assertion that ends the test is needed here, since the lines below reach into entries 0
    // and 1 without checking that they exist. The names arrive sorted, so entry 0 is the view with
    // type 2 and entry 1 a table with type 0.
    ASSERT_EQ(names(list), (QStringList{"tly_objs.order_view", "tly_objs.orders", "tly_objs.parts"}));
    EXPECT_EQ(static_cast<TDBObjectAttrs*>(list.GetObject(0))->ObjectType, 2);
    EXPECT_EQ(static_cast<TDBObjectAttrs*>(list.GetObject(1))->ObjectType, 0);
    EXPECT_EQ(static_cast<TDBObjectAttrs*>(list.GetObject(1))->ObjectOwner, u"tly_objs");
    freeAttrs(list);
}

// Works in a database of its own, dropped and made anew on each run, so the exact comparison is
// not disturbed by tables of other tests.
TEST(BuildObjectListSQL, MariaDBListsWhatMariadbLists)
{
    TLY_REQUIRE_SERVER("MY");
    // The numeric host makes the client connect over TCP, where the port counts; with localhost it
    // would use the local socket. No database is selected, so the SQL has to qualify its names.
    // The -N and -B options give rows without headings, separated by tabs.
    auto mariadb = [](const QString& sql) {
        return tlytest::runProgram(QStringLiteral("mariadb"),
                                   {QStringLiteral("-h127.0.0.1"), QStringLiteral("-P") + my("PORT"),
                                    QStringLiteral("-u") + my("USER"), QStringLiteral("-p") + my("PASSWORD"),
                                    QStringLiteral("-N"), QStringLiteral("-B"), QStringLiteral("-e"), sql});
    };
    mariadb(QStringLiteral("drop database if exists tly_objs; create database tly_objs; "
                           "create table tly_objs.orders(id int); create view tly_objs.order_view as "
                           "select id from tly_objs.orders;"));
    TFDConnection conn;
    conn.Params.Add(QStringLiteral("DriverID=MySQL"));
    conn.Params.Add(QStringLiteral("Server=127.0.0.1"));
    conn.Params.Add(QStringLiteral("Port=") + my("PORT"));
    conn.Params.Add(QStringLiteral("Database=tly_objs"));
    conn.Params.Add(QStringLiteral("User_Name=") + my("USER"));
    conn.Params.Add(QStringLiteral("Password=") + my("PASSWORD"));
    conn.Open();
    rtl::TDataSet query;
    query.SetConnection(conn.SQLConnection());
    query.SetSQL(BuildObjectListSQL(ddMYSQL, dbtFireDAC, false, false, "NAME", &query, {"tly_objs"}, true, true));
    query.Open();
    QStringList ours;
    // Name and type are compared together, so the query must report the type in the server's own
    // words: orders, a tab, then BASE TABLE, and order_view, a tab, then VIEW.
    for (query.First(); !query.Eof(); query.Next())
        ours << query.Fields(1)->AsString() + u'\t' + query.Fields(2)->AsString();
    ours.sort();
    EXPECT_EQ(ours, sortedLines(mariadb(QStringLiteral("show full tables from tly_objs"))));
}

TEST(ADOTableExists, ServerAndListBranches)
{
    // Has to come before the first connection, because the driver name SQLite3 and the data source
    // tly_pg are looked up in the ODBC configuration.
    dbtest::useTestODBCFiles();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("shop.sqlite"));
    // Starts at a value other than success, so the assertion below holds only if the program
    // reported 0.
    int exit = -1;
    tlytest::runProgram(QStringLiteral("sqlite3"), {file, QStringLiteral("create table parts(id integer);")}, &exit);
    ASSERT_EQ(exit, 0);
    struct Case {
        const char* label;
        QString table;
        bool exists;
    };
    TADOConnection sqlite;
    sqlite.ConnectionString = QStringLiteral("Driver={SQLite3};Database=") + file + u';';
    sqlite.Open();
    // The lookup ignores letter case: PARTS finds the table created as parts.
    const Case sqliteCases[] = {{"listed table", "parts", true}, {"other case", "PARTS", true}, {"missing", "orders", false}};
    for (const Case& c : sqliteCases)
        EXPECT_EQ(ADOTableExists(sqlite, c.table, QString()), c.exists) << "SQLite: " << c.label;

    // Checked only here and not at the start of the test, so that the SQLite half, which needs no
    // server, has already run.
    if (pg("PORT").isEmpty()) {
        TLY_REQUIRE_SERVER("PG");
        return;
    }
    makePgSchema();
    TADOConnection postgres;
    postgres.ConnectionString =
        QStringLiteral("DSN=tly_pg;UID=%1;PWD=%2;").arg(pg("USER"), pg("PASSWORD"));
    postgres.Open();
    // Names are given with their schema, and a view counts as existing just as a table does.
    const Case pgCases[] = {{"table", "tly_objs.orders", true}, {"view", "tly_objs.order_view", true},
                            {"missing", "tly_objs.none", false}};
    for (const Case& c : pgCases)
        EXPECT_EQ(ADOTableExists(postgres, c.table, QString()), c.exists) << "PostgreSQL: " << c.label;

    // The table list of the ADO schema equals psql's listing of the schema.
    rtl::TStringList list;
    GetADOTableNames(postgres, QString(), QString(), list, false, QStringLiteral("NAME"));
    QStringList ours;
    // In this list the object slot holds the type number itself and no pointer, so freeAttrs()
    // must not be used on it. Entries of other schemas are passed over.
    for (int i = 0; i < list.Count(); ++i)
        if (list[i].startsWith(u"tly_objs."))
            ours << list[i] + u'|' + QString::number(reinterpret_cast<quintptr>(list.GetObject(i)));
    QStringList theirs;
    // Builds the same form from a psql row: tly_objs|order_view|view|owner becomes
    // tly_objs.order_view|2, and a table ends in 0. Only this side is sorted, so the comparison
    // also checks that GetADOTableNames returned the entries ordered by name.
    for (const QString& line : sortedLines(psql(QStringLiteral("\\\\dtv tly_objs.*"))))
        theirs << line.section(u'|', 0, 0) + u'.' + line.section(u'|', 1, 1) + u'|' +
                      (line.section(u'|', 2, 2) == u"view" ? u'2' : u'0');
    EXPECT_EQ(ours, theirs);
}

// Lists a folder instead of a connection. Which files appear depends on engine, kind of database
// and flags; each case states the expected names and the returned count separately, because the
// two can differ.
TEST(GetDBObjectList, FilesOfAFolder)
{
    QTemporaryDir dir;
    for (const char* name : {"a.dbf", "b.db", "c.txt", "d.csv", "c.sch", "e.sch", "f.xml", "g.pdf", ".hidden.dbf",
                             "Schema.ini"})
        dbtest::writeFile(dir.filePath(QLatin1String(name)), "x");
    // A folder with a matching extension: like .hidden.dbf above, it must not turn up in any
    // listing.
    QDir(dir.path()).mkdir(QStringLiteral("sub.dbf"));
    struct Case {
        const char* label;
        TDbEngine engine;
        TDBDrv drv;
        bool allFileTypes;
        bool textFiles;
        bool schemaIni;
        QStringList names;
        int count;
    };
    // The fourth case expects five names but a count of 4: c.sch is listed as companion of c.txt
    // without being counted, while e.sch is left out because it has no text file beside it. In the
    // text folder case Schema.ini does count, which makes 3.
    const Case cases[] = {
        {"ADO dBASE drops the extension", dbtADO, ddDBASE, false, false, false, {"a"}, 1},
        {"ADO text folder with Schema.ini first", dbtADO, ddTXT, false, false, true, {"Schema.ini", "c.txt", "d.csv"}, 3},
        {"ADO XML", dbtADO, ddXML, false, false, false, {"f"}, 1},
        {"all file types with text companions", dbtFireDAC, ddUnknown, true, true, true,
         {"a.dbf", "b.db", "c.sch", "c.txt", "d.csv"}, 4},
        {"all file types without text files", dbtFireDAC, ddUnknown, true, false, false, {"a.dbf", "b.db"}, 2},
    };
    for (const Case& c : cases) {
        rtl::TStringList list;
        QString user;
        // The named fields have to follow the order in which the options type declares them, and
        // those not mentioned keep their defaults. No connection is given, since the folder is the
        // source.
        const int count = GetDBObjectList(list,
                                          {.IncludeTextFiles = c.textFiles,
                                           .ListSchemaIni = c.schemaIni,
                                           .IncludePartitions = false,
                                           .Engine = c.engine,
                                           .AllFileTypes = c.allFileTypes,
                                           .Drv = c.drv,
                                           .Folder = dir.path()},
                                          user);
        QStringList got = names(list);
        // For the text folder the order is part of the expectation, with Schema.ini in front;
        // sorting would move it behind d.csv. The other cases are sorted so that the order of the
        // directory does not matter.
        if (c.drv != ddTXT)
            got.sort(Qt::CaseInsensitive);
        EXPECT_EQ(got, c.names) << c.label;
        EXPECT_EQ(count, c.count) << c.label;
        freeAttrs(list);
    }
}

TEST(BuildObjectListSQL, FirebirdListsWhatIsqlLists)
{
    TLY_REQUIRE_SERVER("FB");
    // The lists cover the whole database and must match exactly, so no other test may create or
    // drop objects between the isql listing and the query below. The lock is therefore taken
    // before anything is created.
    tlytest::lockServer(QStringLiteral("FB"));
    // The commit matters because the listing runs in other sessions, which see only committed
    // objects.
    isqlFb("recreate view tly_obj_view as select 1 as a from rdb$database;\n"
           "recreate table tly_obj_table(a integer);\ncommit;\n");
    const QStringList theirs = isqlShown("show tables;\nshow views;\n");
    TIBDatabase conn;
    openFirebird(conn);
    rtl::TDataSet query;
    query.SetConnection(conn.SQLConnection());
    query.SetSQL(BuildObjectListSQL(ddFB, dbtIB, false, false, "NAME", &query, {}, true, true));
    query.Open();
    QStringList ours;
    // Firebird keeps catalog names in columns of fixed width, padded with blanks, so they are
    // trimmed before the comparison.
    for (query.First(); !query.Eof(); query.Next())
        ours << query.Fields(1)->AsString().trimmed();
    ours.sort();
    // Guards against two empty lists passing as equal. The name is in upper case because Firebird
    // folds names written without quotes.
    EXPECT_TRUE(ours.contains(u"TLY_OBJ_VIEW"));
    EXPECT_EQ(ours, theirs);
}

// Here the list holds tables only: the view made beside the table must be missing, even when
// system objects are asked for.
TEST(GetDBObjectList, IBXListsTheDatabasesTables)
{
    TLY_REQUIRE_SERVER("FB");
    tlytest::lockServer(QStringLiteral("FB"));
    const QStringList theirs = isqlShown("recreate view tly_ibx_view as select 1 as a from rdb$database;\n"
                                         "recreate table tly_ibx_table(a integer);\ncommit;\nshow tables;\n");
    ASSERT_TRUE(theirs.contains(u"TLY_IBX_TABLE"));
    TIBDatabase conn;
    openFirebird(conn);
    rtl::TStringList list;
    QString user;
    // The server branch is not IBX's road: the database's own table names answer.
    const int count = GetDBObjectList(list, {.Engine = dbtIB, .Drv = ddFB, .Connection = &conn}, user);
    EXPECT_EQ(user, fb("USER"));
    // The listing is compared as it comes, while the isql names were sorted, so its order is
    // checked too.
    EXPECT_EQ(names(list), theirs);
    EXPECT_EQ(count, theirs.size());
    EXPECT_FALSE(names(list).contains(u"TLY_IBX_VIEW"));
    // Attributes are attached unless switched off, so each entry must carry an object here.
    for (int i = 0; i < list.Count(); ++i)
        EXPECT_NE(list.GetObject(i), nullptr) << list[i].toStdString();
    freeAttrs(list);

    // With system objects the system tables come too.
    GetDBObjectList(
        list, {.SystemObjects = true, .WithAttributes = false, .Engine = dbtIB, .Drv = ddFB, .Connection = &conn}, user);
    EXPECT_TRUE(names(list).contains(u"RDB$RELATIONS"));
    EXPECT_FALSE(names(list).contains(u"TLY_IBX_VIEW"));
}

TEST(GetDBObjectList, FireDACListingsOfOtherKinds)
{
    // SQLite through the engine's own catalog.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("shop.sqlite"));
    int exit = -1;
    tlytest::runProgram(QStringLiteral("sqlite3"),
                        {file, QStringLiteral("create table parts(id integer); create view part_view as select id "
                                              "from parts; create table orders(id integer);")},
                        &exit);
    ASSERT_EQ(exit, 0);
    // Opens a connection of its own for each listing and returns plain copies of the names, so the
    // result outlives both the connection and the attributes freed here.
    auto fireDACNames = [](const QStringList& params, TDBDrv drv) {
        TFDConnection conn;
        for (const QString& param : params)
            conn.Params.Add(param);
        conn.Open();
        rtl::TStringList list;
        QString user;
        GetDBObjectList(list, {.Engine = dbtFireDAC, .Drv = drv, .Connection = &conn}, user);
        QStringList out = names(list);
        freeAttrs(list);
        return out;
    };
    // The .tables command prints views among the tables and puts several names on a line. Its
    // names are sorted below, and the listing has to arrive in that order by itself: orders,
    // part_view, parts.
    const QStringList sqliteTables =
        tlytest::runProgram(QStringLiteral("sqlite3"), {file, QStringLiteral(".tables")})
            .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    QStringList theirs = sqliteTables;
    theirs.sort();
    EXPECT_EQ(fireDACNames({"DriverID=SQLite", "Database=" + file}, ddSQLite), theirs);

    // A FireDAC connection over an ODBC data source asks the driver for its objects.
    if (my("PORT").isEmpty()) {
        TLY_REQUIRE_SERVER("MY");
        return;
    }
    dbtest::useTestODBCFiles();
    // The server's own list, before the listing and after it: other tests make and drop
    // their tables in the same database meanwhile, so a name the listing shows must be in
    // one of them, and a name in both must be listed.
    const auto serverTables = [&](const QString& before) {
        const QString mariadb = tlytest::runProgram(
            QStringLiteral("mariadb"),
            {QStringLiteral("-h127.0.0.1"), QStringLiteral("-P") + my("PORT"), QStringLiteral("-u") + my("USER"),
             QStringLiteral("-p") + my("PASSWORD"), QStringLiteral("-N"), QStringLiteral("-B"), my("DATABASE"),
             QStringLiteral("-e"), before + QStringLiteral("show full tables;")});
        QStringList tables;
        for (const QString& line : mariadb.split(u'\n', Qt::SkipEmptyParts))
            tables << line.section(u'\t', 0, 0);
        return tables;
    };
    const QStringList before =
        serverTables(QStringLiteral("create or replace table tly_odbc_parts(id int); create or replace view tly_odbc_view as "
                                    "select id from tly_odbc_parts; "));
    ASSERT_TRUE(before.contains(u"tly_odbc_view"));
    // The data source tly_my must lead to the same database that my("DATABASE") names, or the
    // created view would come back qualified, or not at all. The kind is passed as unknown, so the
    // listing cannot rely on SQL for a certain server.
    const QStringList listed = fireDACNames({"DriverID=ODBC", "DataSource=tly_my", "User_Name=" + my("USER"),
                                             "Password=" + my("PASSWORD")},
                                            ddUnknown);
    const QStringList after = serverTables({});
    // The connection's own database unqualified, the other databases' objects in full.
    QStringList ours;
    // A dot marks a name as belonging to another database, so only names without one are compared
    // with the server's list.
    for (const QString& name : listed)
        if (!name.contains(u'.'))
            ours << name;
    EXPECT_TRUE(ours.contains(u"tly_odbc_view")) << ours.join(u' ').toStdString();
    for (const QString& name : std::as_const(ours))
        EXPECT_TRUE(before.contains(name) || after.contains(name)) << "listed, but not on the server: " << name.toStdString();
    // A name in only one of the two snapshots was created or dropped in between, so its absence
    // from the listing proves nothing and it is skipped.
    for (const QString& name : std::as_const(before))
        if (after.contains(name))
            EXPECT_TRUE(ours.contains(name)) << "on the server, but not listed: " << name.toStdString();
    // A system table of another database shows that foreign objects are listed too, with their
    // database in front.
    EXPECT_TRUE(listed.contains(u"mysql.db")) << listed.join(u' ').toStdString();
}

// GetTableNames gives plain strings of schema and name. The second argument decides about system
// tables: pg_catalog.pg_class must be missing with false and present with true.
TEST(TFDConnection, GetTableNamesOfPostgreSQL)
{
    TLY_REQUIRE_SERVER("PG");
    makePgSchema();
    TFDConnection conn;
    openPostgres(conn);
    rtl::TStringList list;
    conn.GetTableNames(list, false);
    QStringList ours;
    // The connection sees all schemas of the database, so the list is narrowed to the one this
    // test created.
    for (const QString& name : names(list))
        if (name.startsWith(u"tly_objs."))
            ours << name;
    ours.sort();
    QStringList theirs;
    for (const QString& line : sortedLines(psql(QStringLiteral("\\\\dtv tly_objs.*"))))
        theirs << line.section(u'|', 0, 0) + u'.' + line.section(u'|', 1, 1);
    EXPECT_EQ(ours, theirs);
    EXPECT_FALSE(names(list).contains(u"pg_catalog.pg_class"));
    conn.GetTableNames(list, true);
    EXPECT_TRUE(names(list).contains(u"pg_catalog.pg_class"));
}

TEST(ADOTableExists, MariaDBDataSource)
{
    TLY_REQUIRE_SERVER("MY");
    dbtest::useTestODBCFiles();
    // The table is created in the database from the settings, while the check below uses an
    // unqualified name; the data source therefore has to open that same database.
    tlytest::runProgram(QStringLiteral("mariadb"),
                        {QStringLiteral("-h127.0.0.1"), QStringLiteral("-P") + my("PORT"),
                         QStringLiteral("-u") + my("USER"), QStringLiteral("-p") + my("PASSWORD"), my("DATABASE"),
                         QStringLiteral("-e"), QStringLiteral("create or replace table tly_ado_check(id int);")});
    TADOConnection conn;
    conn.ConnectionString = QStringLiteral("DSN=tly_my;UID=%1;PWD=%2;").arg(my("USER"), my("PASSWORD"));
    conn.Open();
    // The connection string names only a data source and no driver, so the kind of server cannot
    // be read from a driver name in it.
    EXPECT_EQ(GetADOConnectionDBDrv(&conn, QString()), ddMYSQL);
    struct Case {
        const char* label;
        QString table;
        bool exists;
    };
    const Case cases[] = {{"table", "tly_ado_check", true}, {"missing", "tly_ado_none", false}};
    for (const Case& c : cases)
        EXPECT_EQ(ADOTableExists(conn, c.table, QString()), c.exists) << c.label;
}
