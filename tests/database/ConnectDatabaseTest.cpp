/*
 * Exercises the opening of database connections: choosing a driver, reusing a listed connection,
 * asking for a login, and failing with a message. The connection tests fill a TConnectionAttrs,
 * send it through the connect helper with a list and an owner, then compare the outcome with what
 * the list holds and, for the server tests, with what the server itself reports. Driver links are
 * state shared by the whole process, one slot per kind, so tests that may create them end by
 * freeing them. The server tests take host, port and login from TLY_TEST_ environment variables.
 */
#include "database/xrConnectDatabase.h"

#include "DatabaseTestSupport.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

using Result = dbtest::ConnectOutcome;

// The attributes go in by non-const reference because connecting can write to them: the first test
// reads the inferred driver id back from the same object. By default there is no login callback
// and a real connection is wanted, not just a check.
Result connect(TConnectionAttrs& attrs, TDBConnectionInfoList* list, rtl::TComponent& owner,
               const TOnGetConnectionParamsEvent& login = {}, bool checkOnly = false)
{
    return dbtest::connectAsThePipeline(attrs, owner,
                                        {.CheckOnly = checkOnly, .OnGetConnectionParamsEvent = login, .DBList = list});
}

// Sets the pairs in the order given and leaves other parameters as they are, so it can follow
// Initialize to fill in the details of one target.
void setAll(TConnectionAttrs& attrs, std::initializer_list<std::pair<TConnectionParameter, QString>> values)
{
    for (const auto& [p, v] : values)
        attrs.SetParamValue(p, v);
}

// An unset variable reads as an empty string, the same as one set to nothing.
QString env(const char* name)
{
    return qEnvironmentVariable(name);
}

// Runs one statement through psql as the superuser over the server's socket.
QString psql(const QString& sql)
{
    // The statement passes through the shell that su starts, inside double quotes. It may hold
    // single quotes, but a double quote, dollar sign or backquote would be taken by the shell.
    // With -At psql prints bare values, so a count arrives as "1" once the newline is trimmed.
    return tlytest::runProgram(QStringLiteral("su"),
                               {QStringLiteral("postgres"), QStringLiteral("-c"),
                                QStringLiteral("psql -h %1 -p %2 -At -c \"%3\"")
                                    .arg(env("TLY_TEST_PG_SOCKET_DIR"), env("TLY_TEST_PG_PORT"), sql)})
        .trimmed();
}

// Reads the first column of the first row over the session being tested, not a new one, which lets
// callers ask the server about that very session. Trimming removes the padding of fixed-width
// columns, such as Firebird's system names.
QString firstValue(TCustomConnection& connection, const QString& sql)
{
    rtl::TDataSet query;
    query.SetConnection(connection.SQLConnection());
    query.SetSQL(sql);
    query.Open();
    return query.Fields(0)->AsString().trimmed();
}

} // namespace

// Only the engine and the path are given, so the driver has to come from the file itself. A
// successful case must write the driver id and database type into the attributes; a failed one
// must leave the driver id empty.
TEST(ConnectDatabase, DriverIDInferredFromDatabaseFiles)
{
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("made.db"));
    int exit = -1;
    tlytest::runProgram(QStringLiteral("sqlite3"), {real, QStringLiteral("create table t(a integer); insert into t values (42);")}, &exit);
    ASSERT_EQ(exit, 0);
    // Shares its extension with the real database but holds plain text, so a choice made by
    // extension alone would fail this case.
    dbtest::writeFile(dir.filePath(QStringLiteral("text.db")), "just some text\n");
    struct Case {
        const char* label;
        QString file;
        bool ok;
        QString driverID;
        QString dbType;
    };
    const Case cases[] = {
        {"sqlite3 file", real, true, "SQLite", DBDrvToStr(ddSQLite)},
        {".db that is no SQLite file", dir.filePath(QStringLiteral("text.db")), false, "", ""},
        {"missing .gdb", dir.filePath(QStringLiteral("none.gdb")), false, "", ""},
    };
    for (const Case& c : cases) {
        // A fresh owner, list and attributes for each case keep an inferred driver or a listed
        // connection from reaching the next one.
        rtl::TComponent owner;
        TDBConnectionInfoList list;
        TConnectionAttrs attrs;
        setAll(attrs, {{cprDbEngine, DbEngineToStr(dbtFireDAC)}, {cprDatabase, c.file}});
        const Result r = connect(attrs, &list, owner);
        EXPECT_EQ(r.ok, c.ok) << c.label << ": " << r.error.toStdString();
        EXPECT_EQ(attrs.GetParamValue(cprDriverID), c.driverID) << c.label;
        if (c.ok) {
            EXPECT_EQ(attrs.GetParamValue(cprDbType), c.dbType);
            // Reading back the 42 that the sqlite3 program inserted proves that this file was
            // opened, not merely that some connection exists.
            EXPECT_EQ(firstValue(*r.connection, QStringLiteral("select a from t")), u"42");
            // Must be an ASSERT: the lines below index entry 0, which an empty list does not have.
            ASSERT_EQ(list.Count(), 1);
            EXPECT_EQ(list.Items(0)->ConnectionObjects()->Connection(), r.connection);
            // Only the major version is kept, 3 for SQLite.
            EXPECT_EQ(list.Items(0)->ConnectionObjects()->DBServerVersion, 3);
            EXPECT_GT(list.Items(0)->Created(), 0);
            EXPECT_EQ(DriverLinkOf(dlkSQLite), nullptr);  // no client library named, no link
        } else {
            EXPECT_FALSE(r.error.isEmpty()) << c.label;
            EXPECT_EQ(list.Count(), 0) << c.label;
        }
    }
    FreeDriverLink(nullptr);
}

// All the targets here share the name "Sales" and differ only in their file, so the name cannot be
// what decides reuse.
TEST(ConnectDatabase, ReusesOnlyTheSameTargetAndCheckOnlyLeavesNoReference)
{
    QTemporaryDir dir;
    // An empty file is an empty SQLite database; opening never makes one.
    for (const char* name : {"a.db", "b.db", "c.db"})
        QFile(dir.filePath(QString::fromLatin1(name))).open(QIODevice::WriteOnly);
    rtl::TComponent owner;
    TDBConnectionInfoList list;
    auto attrsFor = [&](const QString& file, TConnectionAttrs& attrs) {
        attrs.Initialize(dbtFireDAC, ddSQLite, dntFile);
        setAll(attrs, {{cprName, "Sales"}, {cprDatabase, dir.filePath(file)}});
    };
    TConnectionAttrs first;
    attrsFor(QStringLiteral("a.db"), first);
    const Result r1 = connect(first, &list, owner);
    ASSERT_TRUE(r1.ok) << r1.error.toStdString();
    // A second attributes object with equal values shows that the match is made on content, not on
    // the identity of the object passed in.
    TConnectionAttrs again;
    attrsFor(QStringLiteral("a.db"), again);
    const Result r2 = connect(again, &list, owner);
    ASSERT_TRUE(r2.ok);
    EXPECT_EQ(r2.connection, r1.connection);
    EXPECT_EQ(list.Count(), 1);

    // The same name for another file opens that file, not the listed connection.
    TConnectionAttrs other;
    attrsFor(QStringLiteral("b.db"), other);
    const Result r3 = connect(other, &list, owner);
    ASSERT_TRUE(r3.ok);
    EXPECT_NE(r3.connection, r1.connection);
    // Looks at the last entry rather than a fixed index, so the check holds whether the new
    // connection was added beside the old entry or took its place.
    EXPECT_EQ(list.Items(list.Count() - 1)->DBName(), dir.filePath(QStringLiteral("b.db")));

    // A separate list keeps the connections opened above out of the loop below, which expects no
    // entry to hold one.
    TDBConnectionInfoList checkList;
    TConnectionAttrs check;
    attrsFor(QStringLiteral("c.db"), check);
    const Result r4 = connect(check, &checkList, owner, {}, true);
    EXPECT_TRUE(r4.ok);
    EXPECT_EQ(r4.connection, nullptr);
    // Accepts an empty list as well as an entry without a connection; what must not remain is a
    // reference to the connection used for the check.
    for (int i = 0; i < checkList.Count(); ++i)
        EXPECT_EQ(checkList.Items(i)->ConnectionObjects()->Connection(), nullptr);
    FreeDriverLink(nullptr);
}

// A database file that is not there is reported as such: nobody is asked for a login
// that could not mend it, and no empty database is left at the path.
TEST(ConnectDatabase, AMissingSQLiteFileIsReportedAndNeverMade)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("none.sqlite"));
    rtl::TComponent owner;
    TDBConnectionInfoList list;
    TConnectionAttrs attrs;
    // The driver is named outright, so the failure comes from the absent file and not from a
    // driver that could not be inferred.
    attrs.Initialize(dbtFireDAC, ddSQLite, dntFile);
    setAll(attrs, {{cprName, "Sales"}, {cprDatabase, missing}});
    int asked = 0;
    auto login = [&](const TConnectionParamsRequest&, QString&, QString&, bool&, bool& cancelled) {
        ++asked;
        // Cancelling ends the attempt should the callback be reached after all, instead of
        // inviting another try.
        cancelled = true;
    };
    const Result r = connect(attrs, &list, owner, login);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, QStringLiteral("Database file not found: ") + missing);
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_EQ(list.Count(), 0);
    FreeDriverLink(nullptr);
}

TEST(ConnectDatabase, FolderAdoAndKindsWithoutClient)
{
    QTemporaryDir dir;
    struct Case {
        const char* label;
        TDbEngine engine;
        QString driverID;
        QString database;
        bool ok;
        QString errorPart;
    };
    // In rows that succeed errorPart is unused. In the others it need only occur somewhere in the
    // message, so the driver rows check that the user is told which database kind is unavailable
    // without fixing the whole text.
    const Case cases[] = {
        {"existing folder", dbtFileSystem, "", dir.path(), true, ""},
        {"folder with prefix", dbtFileSystem, "", "<FOLDER>" + dir.path(), true, ""},
        {"missing folder", dbtFileSystem, "", dir.filePath("none"), false, "Folder does not exist."},
        {"ADO folder without a format", dbtADO, "", dir.path(), false, "ConErr-00001: Format not found."},
        {"Oracle", dbtFireDAC, "Ora", "orcl", false, DBDrvToDisplayName(ddORA)},
        {"DB2", dbtFireDAC, "DB2", "x", false, DBDrvToDisplayName(ddDB2)},
        {"Informix", dbtFireDAC, "Infx", "x", false, DBDrvToDisplayName(ddINFORMIX)},
        {"SQL Anywhere", dbtFireDAC, "ASA", "x", false, DBDrvToDisplayName(ddSQLAnywhere)},
        {"Advantage", dbtFireDAC, "ADS", "x", false, DBDrvToDisplayName(ddAdvantageDB)},
        {"SQL Server without its ODBC driver", dbtFireDAC, "MSSQL", "x", false, DBDrvToDisplayName(ddMSSQL)},
    };
    // Has to come before the loop, since the result of the SQL Server row depends on which ODBC
    // drivers are configured.
    dbtest::useTestODBCFiles();
    for (const Case& c : cases) {
        rtl::TComponent owner;
        TDBConnectionInfoList list;
        TConnectionAttrs attrs;
        setAll(attrs, {{cprDbEngine, DbEngineToStr(c.engine)}, {cprDatabase, c.database}});
        // Rows without a driver id leave the parameter unset, so folders and ADO are handled by
        // their engine alone.
        if (!c.driverID.isEmpty())
            attrs.SetParamValue(cprDriverID, c.driverID);
        const Result r = connect(attrs, &list, owner);
        EXPECT_EQ(r.ok, c.ok) << c.label;
        if (c.ok)
            EXPECT_TRUE(r.error.isEmpty()) << c.label;
        else
            EXPECT_TRUE(r.error.contains(c.errorPart)) << c.label << ": " << r.error.toStdString();
        // Holds for the accepted folders too: a folder is a valid target but has no connection to
        // list.
        EXPECT_EQ(list.Count(), 0) << c.label;
    }
    FreeDriverLink(nullptr);
}

// CreateDriverLink reports through its last argument, which is filled when a link is made and left
// alone when the kind already has one. DriverLinkOf shows what the slot holds.
TEST(ConnectDatabase, DriverLinksOnePerKindFirstClientWins)
{
    // Starts from empty slots, because a link left by an earlier test in this process would make
    // the first creation below do nothing.
    FreeDriverLink(nullptr);
    TConnectionAttrs a, b, lower;
    setAll(a, {{cprDriverID, "PG"}, {cprVendorLib, "/first/libpq.so"}});
    setAll(b, {{cprDriverID, "PG"}, {cprVendorLib, "/second/libpq.so"}});
    setAll(lower, {{cprDriverID, "odbc"}});
    TFDPhysDriverLink* made = nullptr;
    CreateDriverLink(nullptr, a, made);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->LinkClassName(), u"TFDPhysPgDriverLink");
    TFDPhysDriverLink* second = nullptr;
    CreateDriverLink(nullptr, b, second);
    // Still null, as the PG slot was taken: the request for /second/libpq.so made no link, and the
    // slot keeps /first/libpq.so.
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(DriverLinkOf(dlkPg)->VendorLib, u"/first/libpq.so");
    // The id "odbc" yields no link, while "FB" below does, though neither names a client library.
    CreateDriverLink(nullptr, lower, second);
    EXPECT_EQ(DriverLinkOf(dlkODBC), nullptr);
    {
        // The inner scope destroys the owner, and the link with it, before the slot is read again.
        // The variable second must not be used after this block.
        rtl::TComponent owner;
        TConnectionAttrs fb;
        setAll(fb, {{cprDriverID, "FB"}});
        CreateDriverLink(&owner, fb, second);
        EXPECT_NE(DriverLinkOf(dlkFB), nullptr);
    }
    // The owner freed its link: the slot does not keep a dangling reference.
    EXPECT_EQ(DriverLinkOf(dlkFB), nullptr);
    // This link was created without an owner, so nothing else frees it. Passing the link itself
    // releases that one and clears its slot.
    FreeDriverLink(made);
    EXPECT_EQ(DriverLinkOf(dlkPg), nullptr);
}

TEST(ConnectDatabase, ApplicationModuleStatementOnlyForOracle)
{
    // The name is placed inside an Oracle string literal, so its apostrophe is doubled; left
    // single, the literal would end after Tom. Other drivers and an empty name give an empty
    // statement.
    EXPECT_EQ(ApplicationModuleStatement(ddORA, QStringLiteral("Tom's report")),
              u"begin dbms_application_info.set_module('Tom''s report', ''); end;");
    EXPECT_EQ(ApplicationModuleStatement(ddMSSQL, QStringLiteral("x")), u"");
    EXPECT_EQ(ApplicationModuleStatement(ddORA, QString()), u"");
}

// The first attempt fails on a wrong password, the callback supplies the right one and the retry
// succeeds. The second connect, again with the wrong password, must find the listed connection
// without asking.
TEST(ConnectDatabase, PostgreSQLLoginAndReuse)
{
    TLY_REQUIRE_SERVER("PG");
    dbtest::PrivateConfig config;
    rtl::TComponent owner;
    TDBConnectionInfoList list;
    // The password is wrong on purpose, to force the callback. The application name marks the
    // sessions of this test so that they can be counted on the server.
    auto template_ = [](TConnectionAttrs& attrs) {
        attrs.Initialize(dbtFireDAC, ddPGSQL, dntAlias);
        setAll(attrs, {{cprName, "pgrep"}, {cprDriverID, "PG"}, {cprServer, env("TLY_TEST_PG_HOST")},
                       {cprPort, env("TLY_TEST_PG_PORT")}, {cprDatabase, env("TLY_TEST_PG_DATABASE")},
                       {cprUserName, env("TLY_TEST_PG_USER")}, {cprPassword, "wrong"},
                       {cprApplication, "tly-conn-test"}});
    };
    // Gains one entry each time a login is asked for, so its size doubles as the number of
    // questions.
    QStringList errors;
    auto login = [&](const TConnectionParamsRequest& request, QString& user, QString& password, bool&,
                     bool& cancelled) {
        errors << request.LastErrorMessage;
        user = env("TLY_TEST_PG_USER");
        password = env("TLY_TEST_PG_PASSWORD");
        cancelled = false;
    };
    TConnectionAttrs attrs;
    template_(attrs);
    const Result r1 = connect(attrs, &list, owner, login);
    ASSERT_TRUE(r1.ok) << r1.error.toStdString();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(u"password authentication failed")) << errors[0].toStdString();
    // The entry must hold the password that opened the connection, not the "wrong" one from the
    // attributes.
    EXPECT_EQ(list.Items(0)->TempPassword, env("TLY_TEST_PG_PASSWORD"));
    EXPECT_EQ(list.Items(0)->ConnectionObjects()->DBServerVersion, 15);

    TConnectionAttrs again;
    template_(again);
    const Result r2 = connect(again, &list, owner, login);
    ASSERT_TRUE(r2.ok);
    EXPECT_EQ(r2.connection, r1.connection);
    EXPECT_EQ(errors.size(), 1);
    // Counted from outside by psql, whose own session has another application name. One session
    // means the refused attempt left none behind and the reuse opened no second.
    EXPECT_EQ(psql(QStringLiteral("select count(*) from pg_stat_activity where application_name = 'tly-conn-test'")),
              u"1");

    // A cancelled login: false, no message, nothing listed.
    TDBConnectionInfoList empty;
    TConnectionAttrs cancelledAttrs;
    template_(cancelledAttrs);
    auto cancel = [](const TConnectionParamsRequest&, QString&, QString&, bool&, bool& cancelled) {
        cancelled = true;
    };
    const Result r3 = connect(cancelledAttrs, &empty, owner, cancel);
    EXPECT_FALSE(r3.ok);
    EXPECT_TRUE(r3.error.isEmpty());
    EXPECT_EQ(r3.connection, nullptr);
    EXPECT_EQ(empty.Count(), 0);
    FreeDriverLink(nullptr);
}

// Connects twice with equal but separate attributes, then has the server confirm that a single
// session serves both.
TEST(ConnectDatabase, MariaDBOneSession)
{
    TLY_REQUIRE_SERVER("MY");
    dbtest::PrivateConfig config;
    rtl::TComponent owner;
    TDBConnectionInfoList list;
    TCustomConnection* first = nullptr;
    for (int i = 0; i < 2; ++i) {
        TConnectionAttrs attrs;
        attrs.Initialize(dbtFireDAC, ddMYSQL, dntAlias);
        setAll(attrs, {{cprName, "my"}, {cprDriverID, "MySQL"}, {cprServer, env("TLY_TEST_MY_HOST")},
                       {cprPort, env("TLY_TEST_MY_PORT")}, {cprDatabase, env("TLY_TEST_MY_DATABASE")},
                       {cprUserName, env("TLY_TEST_MY_SESSION_USER")}, {cprPassword, env("TLY_TEST_MY_PASSWORD")}});
        const Result r = connect(attrs, &list, owner);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        // The first pass stores the connection, so the comparison below is trivially true then;
        // the check that counts is the one on the second pass.
        if (i == 0)
            first = r.connection;
        EXPECT_EQ(r.connection, first);
    }
    // A user that no other test logs in as, so parallel tests cannot add sessions.
    EXPECT_EQ(firstValue(*first, QStringLiteral("select count(*) from information_schema.processlist where user = '%1'")
                                     .arg(env("TLY_TEST_MY_SESSION_USER"))),
              u"1");
    EXPECT_EQ(list.Items(0)->ConnectionObjects()->DBServerVersion, 10);
    FreeDriverLink(nullptr);
}

// QtSql's Firebird driver of Qt 6.4 attaches with UTF8 whatever it is given, so only
// that character set can be checked on the server.
TEST(ConnectDatabase, FirebirdAttachmentCarriesCharacterSet)
{
    TLY_REQUIRE_SERVER("FB");
    dbtest::PrivateConfig config;
    rtl::TComponent owner;
    TDBConnectionInfoList list;
    TConnectionAttrs attrs;
    // The engine decides the class here: dbtIB with the Firebird driver gives a TIBDatabase, as
    // checked below.
    attrs.Initialize(dbtIB, ddFB, dntFile);
    setAll(attrs, {{cprName, "fb"}, {cprDatabase, env("TLY_TEST_FB_DATABASE")}, {cprCharSet, "UTF8"},
                   {cprUserName, env("TLY_TEST_FB_USER")}, {cprPassword, env("TLY_TEST_FB_PASSWORD")}});
    const Result r = connect(attrs, &list, owner);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.connection->ClassName(), u"TIBDatabase");
    // The monitoring table can list several attachments; current_connection narrows it to the one
    // running the query, and the join turns its numeric character set id into a name.
    EXPECT_EQ(firstValue(*r.connection,
                         QStringLiteral("select c.rdb$character_set_name from mon$attachments a join rdb$character_sets c "
                                        "on a.mon$character_set_id = c.rdb$character_set_id "
                                        "where a.mon$attachment_id = current_connection")),
              u"UTF8");
    EXPECT_EQ(list.Items(0)->DBDriver(), ddFB);
}

// The login callback is asked only when another login may open the connection, as
// each client classes the failure: not for a server where nothing listens or a file
// that is a folder, which end the attempt with their message whoever would answer.
// ODBC drivers give such failures no class of their own (PostgreSQL's reports a missing
// password as 08001 too): they are asked about, and the connection tells whether the
// server asked for the login.
TEST(ConnectDatabase, ALoginIsAskedOnlyWhenTheServerRefusedOrAskedForOne)
{
    TLY_REQUIRE_SERVER("PG");
    TLY_REQUIRE_SERVER("MY");
    TLY_REQUIRE_SERVER("ODBC");
    dbtest::PrivateConfig config;
    QTemporaryDir dir;
    // A folder with a database file's name: the path exists, so the failure arises on opening it
    // and not because nothing is there.
    const QString folder = dir.filePath(QStringLiteral("x.sqlite"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString myPort = env("TLY_TEST_MY_PORT");
    // A server of the test command's (PG, MY) at a port, with a password or none.
    const auto server = [](const char* kind, const QString& port, const QString& password) {
        return [=](TConnectionAttrs& a) {
            const bool pg = QLatin1String(kind) == QLatin1String("PG");
            a.Initialize(dbtFireDAC, pg ? ddPGSQL : ddMYSQL, dntAlias);
            // Builds the variable's name from kind and key: "PG" and "USER" read TLY_TEST_PG_USER.
            const auto setting = [&](const char* key) {
                return env(QStringLiteral("TLY_TEST_%1_%2").arg(QLatin1String(kind), QLatin1String(key)).toLatin1());
            };
            setAll(a, {{cprDriverID, pg ? "PG" : "MySQL"}, {cprServer, "127.0.0.1"}, {cprPort, port},
                       {cprDatabase, setting("DATABASE")}, {cprUserName, setting("USER")}, {cprPassword, password}});
        };
    };
    const auto pg = [&](const QString& port, const QString& password) { return server("PG", port, password); };
    const auto my = [&](const QString& port, const QString& password) { return server("MY", port, password); };
    // The whole connection string travels in cprDatabase. The user is given but no password, so a
    // server that is reached has to refuse or ask.
    const auto odbc = [](const QString& text) {
        return [=](TConnectionAttrs& a) {
            a.Initialize(dbtFireDAC, ddUnknown, dntConString);
            setAll(a, {{cprDriverID, "ODBC"}, {cprDatabase, text}, {cprUserName, env("TLY_TEST_MY_USER")}});
        };
    };
    // An empty server means a local file and leaves the port empty too; a named server gets port
    // 1, where nothing is expected to listen.
    const auto firebird = [](const QString& server, const QString& database) {
        return [=](TConnectionAttrs& a) {
            a.Initialize(dbtFireDAC, ddFB, dntFile);
            setAll(a, {{cprDriverID, "FB"}, {cprServer, server}, {cprPort, server.isEmpty() ? "" : "1"},
                       {cprDatabase, database}, {cprUserName, "SYSDBA"}});
        };
    };
    const QString mariaODBC = QStringLiteral("DRIVER={MariaDB Unicode};Server=127.0.0.1;Port=%1;Database=tly");
    // The field loginFailed defaults to asked, so it must stay declared after it. A row ending in
    // true expects a question caused by a refused login; one ending in true, false expects a
    // question although the connection does not report a failed login.
    const struct {
        const char* name;
        std::function<void(TConnectionAttrs&)> attrs;
        bool asked;
        bool loginFailed = asked;
    } cases[] = {
        {"PostgreSQL refusing the password", pg(env("TLY_TEST_PG_PORT"), "wrong"), true},
        {"PostgreSQL asking for a password", pg(env("TLY_TEST_PG_PORT"), ""), true},
        {"PostgreSQL where nothing listens", pg("1", ""), false},
        {"MariaDB refusing the password", my(myPort, "wrong"), true},
        {"MariaDB asking for a password", my(myPort, ""), true},
        {"MariaDB where nothing listens", my("1", ""), false},
        {"ODBC to MariaDB asking for a password", odbc(mariaODBC.arg(myPort)), true},
        {"ODBC to MariaDB where nothing listens", odbc(mariaODBC.arg(1)), true, false},
        {"ODBC to SQLite on a folder", odbc(QStringLiteral("DRIVER={SQLite3};Database=") + folder), true, false},
        {"Firebird on a folder", firebird({}, folder), false},
        {"Firebird's server where nothing listens", firebird(QStringLiteral("127.0.0.1"), QStringLiteral("/x.fdb")),
         false},
        {"SQLite on a folder",
         [&](TConnectionAttrs& a) {
             a.Initialize(dbtFireDAC, ddSQLite, dntFile);
             setAll(a, {{cprDriverID, "SQLite"}, {cprDatabase, folder}, {cprUserName, "bob"}});
         },
         false},
        {"ADO to MariaDB asking for a password",
         [&](TConnectionAttrs& a) {
             a.Initialize(dbtADO, ddMYSQL, dntConString);
             // The user is part of the connection string as UID here, instead of being set through
             // cprUserName.
             setAll(a, {{cprDatabase, mariaODBC.arg(myPort) + QStringLiteral(";UID=tly")}});
         },
         true},
        {"ADO to MariaDB where nothing listens",
         [&](TConnectionAttrs& a) {
             a.Initialize(dbtADO, ddMYSQL, dntConString);
             setAll(a, {{cprDatabase, mariaODBC.arg(1) + QStringLiteral(";UID=tly")}});
         },
         true, false},
    };
    for (const auto& c : cases) {
        // With a new list for each case no earlier connection can be reused, so each attempt has
        // to reach its own target.
        rtl::TComponent owner;
        TDBConnectionInfoList list;
        TConnectionAttrs attrs;
        c.attrs(attrs);
        int asked = 0;
        bool loginFailed = false;
        auto login = [&](const TConnectionParamsRequest& request, QString&, QString&, bool&, bool& cancelled) {
            ++asked;
            // Read inside the callback, while the request still points to the connection that
            // failed. If the callback is not reached the flag stays false, which matches rows
            // where nothing is asked.
            loginFailed = static_cast<const TCustomConnection*>(request.DBObj)->LoginFailed();
            cancelled = true;
        };
        const Result r = connect(attrs, &list, owner, login);
        EXPECT_FALSE(r.ok) << c.name;
        // Exactly one question is allowed: the callback cancels, and a cancelled attempt must not
        // ask again.
        EXPECT_EQ(asked, c.asked ? 1 : 0) << c.name << ": " << r.error.toStdString();
        EXPECT_EQ(loginFailed, c.loginFailed) << c.name;
        // A cancelled login has no message; an attempt no login could mend has its own.
        EXPECT_EQ(r.error.isEmpty(), c.asked) << c.name << ": " << r.error.toStdString();
    }
    FreeDriverLink(nullptr);
}
