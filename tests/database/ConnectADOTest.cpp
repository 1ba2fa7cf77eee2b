/*
 * Tests ADO connections made over the ODBC driver manager: how ADO strings are translated for it,
 * how the kind of database is worked out, and which strings a connection attempt tries in turn. A
 * connecting test fills the attributes with adoSet, runs connectADO with the callbacks a host
 * would supply, and checks the outcome, the attributes written back and the connection list. What
 * was really tried is read from the driver manager's trace: traceSize is noted before the attempt
 * and handed to tracedConnectStrings after it. SQLite files are made and read with the sqlite3
 * tool, while the PostgreSQL tests need a server described by environment variables.
 */
#include "database/xrConnectADO.h"

#include "database/xrADOUtils.h"
#include "DatabaseTestSupport.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlStringList.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// An unset variable reads as empty, so the tests that build a string from these values ask for the
// server with TLY_REQUIRE_SERVER first.
QString env(const char* name)
{
    return qEnvironmentVariable(name);
}

// The folder comes from useTestODBCFiles itself, so asking for the trace also puts the test's ODBC
// set-up in place.
QString traceFile()
{
    return dbtest::useTestODBCFiles() + QStringLiteral("/trace.log");
}

// The connection strings that the driver manager was given since the trace had
// FromSize bytes, in order, as its trace writes them.
QStringList tracedConnectStrings(qint64 fromSize)
{
    QFile file(traceFile());
    // No trace file means that nothing was traced, which the callers notice through their checks
    // of the number of strings.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The trace goes on growing from test to test. Without the jump, strings of earlier
    // connections would be taken for those of the one being checked.
    file.seek(fromSize);
    const QString text = QString::fromUtf8(file.readAll());
    QStringList found;
    // Matches the entry of SQLDriverConnect and of its wide form, not the exit, so each attempt
    // counts once. An entry spans several lines, hence the option that lets the dot match line
    // ends. The string ends at "][length" and not at the first bracket, so that one with a bracket
    // in it is still captured whole.
    static const QRegularExpression entry(QStringLiteral("SQLDriverConnectW?\\.c\\]\\[\\d+\\]\\s+Entry:[^\\[]*?Str In\\s*=\\s*\\[(.*?)\\]\\[length"),
                                          QRegularExpression::DotMatchesEverythingOption);
    auto it = entry.globalMatch(text);
    while (it.hasNext())
        found << it.next().captured(1);
    return found;
}

// To be called before the connection under test. QFileInfo gives 0 for a file that does not exist
// yet, which then means reading the trace from its start.
qint64 traceSize()
{
    return QFileInfo(traceFile()).size();
}

using Outcome = dbtest::ConnectOutcome;

// The attributes are passed by reference because the connection writes its findings back into
// them, such as the database type and kind. A callback left at its default is an empty function,
// and a null list is allowed.
Outcome connectADO(TConnectionAttrs& attrs, TDBConnectionInfoList* list, rtl::TComponent& owner,
                   const TOnGetConnectionParamsEvent& login = {}, const TOnGetADODriverEvent& driver = {},
                   const TOnGetADOConnectionStringEvent& edit = {})
{
    return dbtest::connectAsThePipeline(attrs, owner,
                                        {.OnGetConnectionParamsEvent = login,
                                         .OnGetADODriverEvent = driver,
                                         .OnGetADOConnectionStringEvent = edit,
                                         .DBList = list});
}

// Sets the least a connection needs. The database may be a file, a folder, a data source name or a
// whole connection string: telling them apart is left to the code under test, which reports its
// choice in cprDbKind.
void adoSet(TConnectionAttrs& attrs, const QString& name, const QString& database)
{
    attrs.SetParamValue(cprName, name);
    attrs.SetParamValue(cprDbEngine, DbEngineToStr(dbtADO));
    attrs.SetParamValue(cprDatabase, database);
}

// Makes a database with one table, one view on it and a single row, so that tests can tell tables
// from views and see a row being added.
QString makeSQLiteFile(const QTemporaryDir& dir, const QString& file)
{
    const QString path = dir.filePath(file);
    // Starts at a value that is no success, so that a tool that never ran does not pass for one
    // that did.
    int exit = -1;
    tlytest::runProgram(QStringLiteral("sqlite3"),
                        {path, QStringLiteral("create table parts(id integer, name text); "
                                              "create view part_names as select name from parts; "
                                              "insert into parts values (1, 'bolt');")},
                        &exit);
    // Not an ASSERT, since those return without a value and can only stand in a void function. The
    // path is returned even after a failure.
    EXPECT_EQ(exit, 0);
    return path;
}

// Reads through a process of its own, so that it sees what has reached the file and not merely
// what the tested connection believes. The line end that the tool prints is trimmed.
QString sqliteValue(const QString& path, const QString& sql)
{
    return tlytest::runProgram(QStringLiteral("sqlite3"), {path, sql}).trimmed();
}

} // namespace

// Strings that are already in ODBC form pass unchanged, even without a final semicolon. Anything
// else is rebuilt item by item: Data Source becomes DSN, the login keys become UID and PWD,
// Extended Properties are unpacked, and keys that only OLE DB knows are dropped while unknown ones
// such as Server stay.
TEST(ADOConnectionString, TranslatedForTheODBCDriverManager)
{
    struct Case {
        const char* label;
        QString given;
        QString odbc;
    };
    // Values are cut at semicolons unless quoted. In "Password=se;cret;" the value is se, and the
    // rest becomes an item of its own that is given an equals sign: "PWD=se;cret=;". Within quotes
    // the semicolon survives, as in Database=a;b. A bare name followed by a login turns into a DSN
    // item, but alone it is left as it is.
    const Case cases[] = {
        {"driver string stands", "Driver={SQLite3};Database=/d/a.db;", "Driver={SQLite3};Database=/d/a.db;"},
        {"data source string stands", "DSN=tly;UID=u;PWD=p", "DSN=tly;UID=u;PWD=p"},
        {"bare name with a login", "tly_pg;USER ID=tly;PASSWORD=x;", "DSN=tly_pg;UID=tly;PWD=x;"},
        {"bare data source name stands", "tly_pg", "tly_pg"},
        {"MSDASQL data source", "Provider=MSDASQL.1;Data Source=tly_pg;", "DSN=tly_pg;"},
        {"MSDASQL without version", "Provider=MSDASQL;Data Source=tly_pg", "DSN=tly_pg;"},
        {"login keys renamed", "Provider=MSDASQL.1;Data Source=x;User ID=tly;Password=se;cret;",
         "DSN=x;UID=tly;PWD=se;cret=;"},
        {"extended properties unpacked", "Provider=MSDASQL.1;Extended Properties=\"DSN=x;UID=a;\"", "DSN=x;UID=a;"},
        {"no provider is the ODBC provider", "Extended Properties=\"DSN=tly_pg;\"", "DSN=tly_pg;"},
        {"OLE DB keys dropped",
         "Provider=MSDASQL.1;Persist Security Info=False;Data Source=x;Mode=Read;Initial Catalog=db;Server=h;",
         "DSN=x;Server=h;"},
        {"quoted value with semicolon kept", "Provider=MSDASQL;Extended Properties=\"Driver={SQLite3};Database=a;b\";",
         "Driver={SQLite3};Database=a;b;"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TranslateADOConnectionString(c.given), c.odbc) << c.label;
}

TEST(ADOConnectionString, OtherProvidersAreRefusedByName)
{
    // MSDASQLX shows that the provider's name is compared whole, apart from a version such as .1,
    // and not by its beginning.
    const char* providers[] = {"SQLOLEDB", "Microsoft.Jet.OLEDB.4.0", "MSDASQLX", "OraOLEDB.Oracle"};
    for (const char* provider : providers) {
        try {
            TranslateADOConnectionString(QStringLiteral("Provider=%1;Data Source=x;").arg(QLatin1String(provider)));
            // Reached only when nothing was thrown. An exception of another type is not caught
            // here and fails the test as well.
            ADD_FAILURE() << provider;
        } catch (const rtl::EDatabaseError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Provider \"%1\" is not available on this system: use an ODBC "
                                                  "connection string (Driver={...} or DSN=...).")
                                       .arg(QLatin1String(provider)));
        }
    }
}

TEST(ADOConnection, SQLiteThroughTheODBCDriver)
{
    dbtest::useTestODBCFiles();
    QTemporaryDir dir;
    const QString file = makeSQLiteFile(dir, QStringLiteral("parts.sqlite"));
    TADOConnection conn;
    conn.ConnectionString = QStringLiteral("Driver={SQLite3};Database=") + file + u';';
    conn.Open();
    ASSERT_TRUE(conn.Connected());
    EXPECT_EQ(conn.Provider(), u"MSDASQL");
    // Asked for in small letters and the next one in capitals: property names are matched without
    // regard to case.
    EXPECT_EQ(conn.Properties(QStringLiteral("dbms name")), u"SQLite");
    // The driver reports the SQLite version it was built with, a text its library holds.
    const QString version = conn.Properties(QStringLiteral("DBMS Version"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^3\\.\\d+\\.\\d+$")).match(version).hasMatch()) << version.toStdString();
    // A fixed place, that of a 64-bit x86 Linux in the Debian layout. Where the driver lies
    // elsewhere, the ASSERT below ends the test.
    QFile driver(QStringLiteral("/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so"));
    ASSERT_TRUE(driver.open(QIODevice::ReadOnly));
    // The zero bytes on both sides make it the whole text in the library: 3.4.1 would not be found
    // inside 3.4.10.
    EXPECT_TRUE(driver.readAll().contains('\0' + version.toLatin1() + '\0'));
    // A property the connection does not know is an error, not an empty value.
    EXPECT_THROW(conn.Properties(QStringLiteral("Provider Friendly Name")), rtl::EDatabaseError);

    // Execute returns the number of rows changed. The separate sqlite3 process then finds the row,
    // so the insert was committed without a transaction being ended by hand.
    EXPECT_EQ(conn.Execute(QStringLiteral("insert into parts values (2, 'nut')")), 1);
    EXPECT_EQ(sqliteValue(file, QStringLiteral("select group_concat(name, ',') from parts")), u"bolt,nut");

    rtl::TStringList names;
    conn.GetTableNames(names);
    // In the driver's order: tables, then views.
    ASSERT_EQ(names.Count(), 2);
    EXPECT_EQ(names[0], u"parts");
    EXPECT_EQ(names[1], u"part_names");
    bool sawView = false;
    for (const TADOSchemaTable& t : conn.OpenSchemaTables())
        if (t.TABLE_NAME == u"part_names")
            sawView = t.TABLE_TYPE == u"VIEW";
    EXPECT_TRUE(sawView);
    // With an open connection the text may be empty: the kind is learned from the connection.
    EXPECT_EQ(GetADOConnectionDBDrv(&conn, QString()), ddSQLite);
}

// Without a connection the text alone has to tell, whether it is a connection string, a driver's
// description or a data source. MSDASQL by itself names only the way to ODBC and no database, so
// it gives the same ddBdeStd as an empty text.
TEST(GetADOConnectionDBDrv, KindOfAStringOrDriverText)
{
    dbtest::useTestODBCFiles();
    struct Case {
        const char* label;
        QString text;
        TDBDrv kind;
    };
    const Case cases[] = {
        {"ODBC driver in braces", "Provider=MSDASQL;Driver={PostgreSQL Unicode};Server=h;", ddPGSQL},
        {"driver description", "SQLite3 ODBC Driver", ddSQLite},
        {"OLE DB provider", "Provider=SQLOLEDB.1;Data Source=srv;", ddMSSQL},
        {"data source's driver", "DSN=tly_sqlite;", ddSQLite},
        {"nothing", "", ddBdeStd},
        {"provider for ODBC alone", "MSDASQL", ddBdeStd},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetADOConnectionDBDrv(nullptr, c.text), c.kind) << c.label;
}

// The kind passed in last, ddMYSQL, is not the right answer for any InterBase or ADO case, so
// those must work theirs out. Another engine has to hand it back untouched even though its file
// name ends in .fdb.
TEST(CalcDBDrv, ByEngineAndDefinition)
{
    dbtest::useTestODBCFiles();
    struct Case {
        const char* label;
        TDbEngine engine;
        TDbKind nameKind;
        QString name;
        QString conString;
        QString drv;
        TDBDrv kind;
    };
    // Which column counts depends on the kind of name. For a file it is the extension, in any
    // case; for an alias the name, with or without DSN= before it; for a connection string the
    // string itself, or the driver text where that string is empty.
    const Case cases[] = {
        {"InterBase engine, .FDB in capitals", dbtIB, dntFile, "/data/SHOP.FDB", "", "", ddFB},
        {"InterBase engine, .gdb", dbtIB, dntFile, "/data/shop.gdb", "", "", ddIB},
        {"ADO data source", dbtADO, dntAlias, "tly_sqlite", "", "", ddSQLite},
        {"ADO DSN key in the name", dbtADO, dntAlias, "DSN=tly_sqlite;UID=a;", "", "", ddSQLite},
        {"ADO connection string", dbtADO, dntConString, "x", "Driver={PostgreSQL Unicode};", "", ddPGSQL},
        {"ADO driver text", dbtADO, dntConString, "x", "", "Oracle in OraClient", ddORA},
        {"other engine keeps its kind", dbtFireDAC, dntFile, "/x.fdb", "", "", ddMYSQL},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalcDBDrv(c.engine, c.nameKind, c.name, c.conString, c.drv, nullptr, ddMYSQL), c.kind) << c.label;
}

TEST(ConnectADO, SQLiteDriverStringAndTheProviderForODBC)
{
    dbtest::useTestODBCFiles();
    dbtest::PrivateConfig config;
    QTemporaryDir dir;
    const QString file = makeSQLiteFile(dir, QStringLiteral("shop.sqlite"));
    struct Case {
        const char* label;
        QString database;
        bool ok;
        QString dbType;
        QString dbKind;
        QString error;
    };
    const QString driverString = QStringLiteral("Driver={SQLite3};Database=") + file + u';';
    // The test's data source tly_sqlite names a file in the ODBC folder.
    const QString dsnFile = dbtest::useTestODBCFiles() + QStringLiteral("/tly.sqlite");
    // A file left by an earlier run already has the table t, and creating it again would make the
    // tool fail.
    QFile::remove(dsnFile);
    int exit = -1;
    tlytest::runProgram(QStringLiteral("sqlite3"), {dsnFile, QStringLiteral("create table t(a integer);")}, &exit);
    ASSERT_EQ(exit, 0);
    const Case cases[] = {
        {"driver string", driverString, true, DBDrvToStr(ddSQLite), DbKindToStr(dntConString), ""},
        {"provider for ODBC", "Provider=MSDASQL.1;Data Source=tly_sqlite;", true, DBDrvToStr(ddSQLite),
         DbKindToStr(dntConString), ""},
        {"bare data source name", "tly_sqlite", true, DBDrvToStr(ddSQLite), DbKindToStr(dntAlias), ""},
        {"other provider", "Provider=SQLOLEDB;Data Source=srv;Initial Catalog=shop;", false, "", "",
         "Provider \"SQLOLEDB\" is not available on this system: use an ODBC connection string (Driver={...} or "
         "DSN=...)."},
    };
    // Owner, list and attributes are new for each case, so that no connection is found in the list
    // from the case before.
    for (const Case& c : cases) {
        rtl::TComponent owner;
        TDBConnectionInfoList list;
        TConnectionAttrs attrs;
        adoSet(attrs, QStringLiteral("shop"), c.database);
        const Outcome r = connectADO(attrs, &list, owner);
        EXPECT_EQ(r.ok, c.ok) << c.label << ": " << r.error.toStdString();
        // A refused provider must leave nothing behind: neither a connection nor an entry in the
        // list.
        if (!c.ok) {
            EXPECT_EQ(r.error, c.error) << c.label;
            EXPECT_EQ(r.connection, nullptr) << c.label;
            EXPECT_EQ(list.Count(), 0) << c.label;
            continue;
        }
        ASSERT_EQ(list.Count(), 1) << c.label;
        EXPECT_EQ(attrs.GetParamValue(cprDbType), c.dbType) << c.label;
        // The type is checked in the caller's attributes and in those kept by the list entry,
        // since later users of the entry see only the latter.
        EXPECT_EQ(list.Items(0)->ConnectionAttrs()->GetParamValue(cprDbType), c.dbType) << c.label;
        EXPECT_EQ(attrs.GetParamValue(cprDbKind), c.dbKind) << c.label;
        EXPECT_EQ(list.Items(0)->ConnectionObjects()->Connection(), r.connection) << c.label;
        ASSERT_TRUE(r.connection && r.connection->Connected()) << c.label;
    }
}

// When a string with PWD fails, a second attempt is made with the key spelled PASSWORD. Both fail
// here because the password is wrong, so both spellings show in the trace, and the error handed
// back must not contain the password.
TEST(ConnectADO, FailingPwdKeyIsRetriedWithPasswordAndNeverShown)
{
    TLY_REQUIRE_SERVER("PG");
    dbtest::useTestODBCFiles();
    const QString database = QStringLiteral("Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=%1;Database=%2;UID=%3;PWD=wrong-secret;")
                                 .arg(env("TLY_TEST_PG_PORT"), env("TLY_TEST_PG_DATABASE"), env("TLY_TEST_PG_USER"));
    rtl::TComponent owner;
    TDBConnectionInfoList list;
    TConnectionAttrs attrs;
    adoSet(attrs, QStringLiteral("pgstr"), database);
    const qint64 from = traceSize();
    const Outcome r = connectADO(attrs, &list, owner);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(u"password authentication failed")) << r.error.toStdString();
    EXPECT_FALSE(r.error.contains(u"wrong-secret"));
    const QStringList opened = tracedConnectStrings(from);
    // Fatal, because the checks below index the first two strings. More attempts may follow, so
    // only a lower limit is set.
    ASSERT_GE(opened.size(), 2) << opened.join(u'|').toStdString();
    // The driver manager's trace masks the PWD value.
    EXPECT_TRUE(opened[0].contains(u";PWD=")) << opened[0].toStdString();
    EXPECT_FALSE(opened[0].contains(u"PASSWORD=")) << opened[0].toStdString();
    EXPECT_TRUE(opened[1].contains(u";PASSWORD=")) << opened[1].toStdString();
    EXPECT_FALSE(opened[1].contains(u"PWD=")) << opened[1].toStdString();
    EXPECT_EQ(list.Count(), 0);
}

// Follows a data source that holds no login: the attempts without one, the question to the host,
// the stored result without the password, and then the sharing of the open connection by a second
// request.
TEST(ConnectADO, PostgreSQLDataSourceWithoutLogin)
{
    TLY_REQUIRE_SERVER("PG");
    dbtest::useTestODBCFiles();
    dbtest::PrivateConfig config;
    // The statement stands between double quotes inside a command that a shell reads, so it may
    // hold single quotes but no double ones. The options -At leave the bare value, which the
    // session counts are compared with.
    auto psql = [](const QString& sql) {
        return tlytest::runProgram(QStringLiteral("su"),
                                   {QStringLiteral("postgres"), QStringLiteral("-c"),
                                    QStringLiteral("psql -h %1 -p %2 -At -c \"%3\"")
                                        .arg(env("TLY_TEST_PG_SOCKET_DIR"), env("TLY_TEST_PG_PORT"), sql)})
            .trimmed();
    };
    // A role of this test's own, so that other tests' sessions do not count.
    const QString role = QStringLiteral("tly_ado_login");
    // Dropped first because a failed ASSERT leaves the test before its last line, and the role
    // would still be there on the next run.
    psql(QStringLiteral("drop role if exists %1; create role %1 login password 'ado-secret'").arg(role));
    rtl::TComponent owner;
    TDBConnectionInfoList list;
    QStringList errors;
    // Stands in for the host's login window. Each call records the error that led to it, so the
    // number of errors is also the number of times the login was asked for.
    auto login = [&](const TConnectionParamsRequest& request, QString& user, QString& password, bool&,
                     bool& cancelled) {
        errors << request.LastErrorMessage;
        // A login that keeps failing would be asked for again and again.
        cancelled = errors.size() > 3;
        EXPECT_EQ(request.DBE, dbtADO);
        EXPECT_EQ(request.Dnt, dntAlias);
        user = role;
        password = QStringLiteral("ado-secret");
    };
    TConnectionAttrs attrs;
    adoSet(attrs, QStringLiteral("pgdsn"), QStringLiteral("tly_pg"));
    const qint64 from = traceSize();
    const Outcome r = connectADO(attrs, &list, owner, login);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    const QStringList opened = tracedConnectStrings(from);
    // The bare name, then "DSN=...;", the Extended Properties form and the provider
    // form, then the login; each reaches the driver manager as "DSN=..." without a
    // final ";".
    ASSERT_GE(opened.size(), 5) << opened.join(u'|').toStdString();
    EXPECT_EQ(opened.mid(0, 4), (QStringList{"DSN=tly_pg", "DSN=tly_pg", "DSN=tly_pg", "DSN=tly_pg"}));
    EXPECT_TRUE(opened[4].startsWith(u"DSN=tly_pg;UID=tly_ado_login;PWD=")) << opened[4].toStdString();
    // The login callback gets the driver's own message, as isql shows it.
    ASSERT_EQ(errors.size(), 1);
    int status = -1;
    // With -k isql hands the text to SQLDriverConnect, the same call the connection uses, so the
    // driver's message can be compared. Only the part after the last but one colon is looked for,
    // as the text before it may differ.
    const QString isql = tlytest::runProgram(QStringLiteral("isql"), {QStringLiteral("-v"), QStringLiteral("-b"),
                                                                      QStringLiteral("-k"), QStringLiteral("DSN=tly_pg")},
                                             &status, "");
    EXPECT_TRUE(errors[0].contains(u"no password supplied")) << errors[0].toStdString();
    EXPECT_TRUE(isql.contains(errors[0].section(u':', -2))) << isql.toStdString();
    EXPECT_EQ(attrs.GetParamValue(cprDbType), DBDrvToStr(ddPGSQL));
    EXPECT_EQ(attrs.GetParamValue(cprDbKind), DbKindToStr(dntAlias));
    // The password given in the callback served to connect, but it must stay out of the list entry
    // and out of the name shown for the connection.
    const QString stored = list.Items(0)->ConnectionString();
    EXPECT_FALSE(stored.contains(u"ado-secret")) << stored.toStdString();
    EXPECT_FALSE(r.dbName.contains(u"ado-secret")) << r.dbName.toStdString();
    // Ties the test to a server of major version 15. Another version needs this number changed.
    EXPECT_EQ(list.Items(0)->ConnectionObjects()->DBServerVersion, 15);

    // Sharing is proven from both sides. The second request with the same list must return the
    // same object without asking for a login, and the server must still count one session for the
    // role, which nobody else uses.
    const QString sessions = QStringLiteral("select count(*) from pg_stat_activity where usename = '%1'").arg(role);
    EXPECT_EQ(psql(sessions), u"1");
    TConnectionAttrs again;
    adoSet(again, QStringLiteral("pgdsn"), QStringLiteral("tly_pg"));
    const Outcome r2 = connectADO(again, &list, owner, login);
    ASSERT_TRUE(r2.ok);
    EXPECT_EQ(r2.connection, r.connection);
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(psql(sessions), u"1");
    delete r.connection;
    list.Clear();
    psql(QStringLiteral("drop role if exists %1").arg(role));
}

// Checks which driver string a desktop file or folder leads to, without needing those drivers.
// Cases that reach a string end in the edit callback, which cancels; cases without a usable format
// end earlier with ConErr-00001.
TEST(ConnectADO, FoldersAndFilesByFormat)
{
    dbtest::useTestODBCFiles();
    QTemporaryDir dir;
    dbtest::writeFile(dir.filePath(QStringLiteral("orders.csv")), "id,name\n1,bolt\n");
    dbtest::writeFile(dir.filePath(QStringLiteral("report.pdf")), "%PDF-1.4\n");
    struct Case {
        const char* label;
        QString database;
        QString format;
        QString shownString;  // empty: no string callback expected
        QString error;
    };
    const QString folder = dir.path();
    const Case cases[] = {
        {"csv file opens its folder as text", dir.filePath(QStringLiteral("orders.csv")), "",
         "Driver={Microsoft Access Text Driver (*.txt, *.csv)};DefaultDir=" + folder + ";Extensions=asc,csv,tab,txt;",
         ""},
        {"folder with the dBASE format", folder, ".dbf",
         "Driver={Microsoft Access dBASE Driver (*.dbf, *.ndx, *.mdx)};DriverID=277;DefaultDir=" + folder + ";", ""},
        {"folder with the Paradox format", folder, ".db",
         "Driver={Microsoft Paradox Driver (*.db )};DriverID=26;DefaultDir=" + folder + ";", ""},
        {"pdf file", dir.filePath(QStringLiteral("report.pdf")), "", "", "ConErr-00001: Format not found."},
        {"folder with a format nobody serves", folder, "Quattro Pro", "", "ConErr-00001: Format not found."},
        {"folder without format or driver choice", folder, "", "", "ConErr-00001: Format not found."},
    };
    for (const Case& c : cases) {
        rtl::TComponent owner;
        TDBConnectionInfoList list;
        TConnectionAttrs attrs;
        adoSet(attrs, QStringLiteral("files"), c.database);
        // Set only where the case has one, so that the other cases run with the parameter absent
        // and not merely empty.
        if (!c.format.isEmpty())
            attrs.SetParamValue(cprSpecificFormat, c.format);
        QStringList shown, messages;
        // Keeps the string that could not be opened and its message, then cancels. A cancelled
        // edit is no error, which is why the cases with a string expect an empty error text.
        auto edit = [&](void*, const QString& lastError, QString& text, bool& cancelled) {
            shown << text;
            messages << lastError;
            cancelled = true;
        };
        const Outcome r = connectADO(attrs, &list, owner, {}, {}, edit);
        EXPECT_FALSE(r.ok) << c.label;
        EXPECT_EQ(r.connection, nullptr) << c.label;
        EXPECT_EQ(list.Count(), 0) << c.label;
        EXPECT_EQ(r.error, c.error) << c.label;
        // The format was refused before any string was built, so the host must not have been asked
        // to edit one.
        if (c.shownString.isEmpty()) {
            EXPECT_TRUE(shown.isEmpty()) << c.label;
            continue;
        }
        ASSERT_EQ(shown.size(), 1) << c.label;
        EXPECT_EQ(shown[0], c.shownString) << c.label;
        // The callback gets the driver manager's own message, as isql reports it for
        // the same string (without isql's state prefix).
        int status = -1;
        const QString isql = tlytest::runProgram(QStringLiteral("isql"), {QStringLiteral("-v"), QStringLiteral("-b"),
                                                                          QStringLiteral("-k"), shown[0]},
                                                 &status, "");
        // Takes the first line and cuts it after its first closing bracket:
        // "[state][unixODBC][Driver Manager]text" becomes "[unixODBC][Driver Manager]text".
        const QString expected = isql.section(u'\n', 0, 0).section(u']', 1);
        // isql has to fail on this string too; otherwise there would be no message of its own to
        // compare with.
        EXPECT_NE(status, 0) << c.label;
        EXPECT_TRUE(expected.startsWith(u"[unixODBC][Driver Manager]")) << isql.toStdString();
        EXPECT_EQ(messages[0], expected) << c.label;
    }
}

// The edited string has no password, so the connection can only succeed if the one from the
// attributes is put back into it. The string written to the attributes afterwards must again be
// without a PWD key.
TEST(ConnectADO, EditedStringGetsTheKnownPasswordBack)
{
    TLY_REQUIRE_SERVER("PG");
    dbtest::useTestODBCFiles();
    QTemporaryDir dir;
    // A desktop folder whose string the host replaces with a working server string
    // that lacks the password the template knows.
    rtl::TComponent owner;
    TConnectionAttrs attrs;
    adoSet(attrs, QStringLiteral("edited"), dir.path());
    attrs.SetParamValue(cprSpecificFormat, QStringLiteral(".txt"));
    attrs.SetParamValue(cprPassword, env("TLY_TEST_PG_PASSWORD"));
    QStringList shown;
    auto edit = [&](void*, const QString&, QString& text, bool& cancelled) {
        shown << text;
        text = QStringLiteral("Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=%1;Database=%2;UID=%3;")
                   .arg(env("TLY_TEST_PG_PORT"), env("TLY_TEST_PG_DATABASE"), env("TLY_TEST_PG_USER"));
        cancelled = false;
    };
    // Run without a connection list, which the connection must do without.
    const Outcome r = connectADO(attrs, nullptr, owner, {}, {}, edit);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_FALSE(shown[0].contains(env("TLY_TEST_PG_PASSWORD") + u';')) << shown[0].toStdString();
    EXPECT_FALSE(attrs.GetParamValue(cprConnectionString).contains(u"PWD", Qt::CaseInsensitive));
    delete r.connection;
}

// Runs the same functions through the probe, where arguments and results are plain text with tabs
// between the fields. An exception comes back as its message in the place of the result, as the
// refused provider shows.
TEST(ADOProbes, TranslationKindsAndObjectLists)
{
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("TranslateADOConnectionString"),
                                {QStringLiteral("Provider=MSDASQL.1;Data Source=x;User ID=u;"),
                                 QStringLiteral("Provider=SQLOLEDB;")}),
              (QStringList{"DSN=x;UID=u;", "Provider \"SQLOLEDB\" is not available on this system: use an ODBC "
                                           "connection string (Driver={...} or DSN=...)."}));
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("GetADOConnectionDBDrv"),
                                {QStringLiteral("Driver={PostgreSQL Unicode};"), QStringLiteral("MSDASQL")}),
              (QStringList{DBDrvToStr(ddPGSQL), DBDrvToStr(ddBdeStd)}));
    // For PostgreSQL the names come back in small letters, each in single quotes, and a quote
    // inside a name is doubled: o'k becomes 'o''k'.
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("QuoteSQLStringList"), {QStringLiteral("Public,o'k\tPOSTGRESQL\tADO")}),
              QStringList{"'public', 'o''k'"});
    QTemporaryDir dir;
    dbtest::writeFile(dir.filePath(QStringLiteral("a.dbf")), "x");
    dbtest::writeFile(dir.filePath(QStringLiteral("b.txt")), "x");
    // For dBase the tables are the .dbf files of the folder, listed by name without the extension,
    // so b.txt must not appear.
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("GetDBObjectList"), {QStringLiteral("ADO\tDBASE\t") + dir.path() + u'\t'}),
              QStringList{"a\t0\t.dbf"});
    dbtest::writeFile(dir.filePath(QStringLiteral("a.pdf")), "%PDF");
    // A failure fills only the first two of the six fields, the result and the error; the other
    // four stay empty.
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("Connect"),
                                {QStringLiteral("DatabaseEngine=ADO|Database=") + dir.filePath("a.pdf")}),
              QStringList{"False\tConErr-00001: Format not found.\t\t\t\t"});
    dbtest::useTestODBCFiles();
    const QString file = makeSQLiteFile(dir, QStringLiteral("p.sqlite"));
    const QString text = QStringLiteral("Driver={SQLite3};Database=") + file + u';';
    const QStringList opened = tlytest::runProbe(QStringLiteral("Connect"), {QStringLiteral("DatabaseEngine=ADO|Database=") + text});
    ASSERT_EQ(opened.size(), 1);
    const QStringList cells = opened[0].split(u'\t');
    // Fatal, because the cells are read by index below. The fourth must be the connection string
    // exactly as given, and the last two are the type and kind that were worked out from it.
    ASSERT_EQ(cells.size(), 6) << opened[0].toStdString();
    EXPECT_EQ(cells[0], u"True");
    EXPECT_EQ(cells[3], text);
    EXPECT_EQ(cells[4], DBDrvToStr(ddSQLite));
    EXPECT_EQ(cells[5], DbKindToStr(dntConString));
}
