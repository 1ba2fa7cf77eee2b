// What an engine's error says beyond its message, on the test command's servers: the
// code the server or driver gave, and whether the connection itself failed (it could
// not be made, its login was refused, or it was lost under a statement) rather than
// the statement on a working connection.

#include "EngineTestSupport.h"

#include "platform/data/SQLConnection.h"

#include <QDeadlineTimer>
#include <QThread>
#include <functional>
#include <memory>

using namespace rtl;
using namespace enginetest;

namespace {

using TConnect = std::function<std::unique_ptr<TSQLConnection>(const QString& password)>;

std::unique_ptr<TSQLConnection> odbc(const char* dsnVariable, const char* kind, const QString& password)
{
    return CreateSQLConnection(QStringLiteral("ODBC"), QStringLiteral("DSN=%1;UID=%2;PWD=%3;")
                                                           .arg(qEnvironmentVariable(dsnVariable),
                                                                setting(kind, "USER"), password));
}

struct EngineCase {
    const char* name;
    const char* server;          // the test command's server that answers
    const char* login;           // the server whose login it uses
    TConnect connect;            // with the given password
    const char* missingCode;     // the code of a query on a table that does not exist
    const char* sessionSQL;      // the connection's own session number
    const char* endSessionSQL;   // ends the session %1 from another connection
    const char* sessionGoneSQL;  // a row while the session %1 is still there; none once it ended
    bool checksPassword;         // the embedded Firebird engine takes any login
};

const EngineCase engineCases[] = {
    {"PostgreSQL through libpq", "PG", "PG",
     [](const QString& password) {
         return CreateSQLConnection(QStringLiteral("PG"), QString(serverParams("PG")).replace(
                                                              QStringLiteral("Password=") + setting("PG", "PASSWORD"),
                                                              QStringLiteral("Password=") + password));
     },
     "42P01", "select pg_backend_pid()", "select pg_terminate_backend(%1, 10000)",
     "select 1 from pg_stat_activity where pid = %1", true},
    {"MariaDB through QtSql", "MY", "MY",
     [](const QString& password) {
         return CreateSQLConnection(QStringLiteral("MySQL"), QString(serverParams("MY")).replace(
                                                                 QStringLiteral("Password=") + setting("MY", "PASSWORD"),
                                                                 QStringLiteral("Password=") + password));
     },
     "1146", "select connection_id()", "kill %1", "select 1 from information_schema.processlist where id = %1", true},
    {"Firebird through QtSql", "FB", "FB",
     [](const QString& password) {
         return CreateSQLConnection(QStringLiteral("FB"), QString(firebirdParams()).replace(
                                                              QStringLiteral("Password=") + setting("FB", "PASSWORD"),
                                                              QStringLiteral("Password=") + password));
     },
     "-204", "select current_connection from rdb$database", "delete from mon$attachments where mon$attachment_id = %1",
     "select 1 from mon$attachments where mon$attachment_id = %1", false},
    // psqlodbc numbers every error that the server reports 1.
    {"PostgreSQL through ODBC", "ODBC", "PG",
     [](const QString& password) { return odbc("TLY_TEST_ODBC_PG_DSN", "PG", password); }, "1",
     "select pg_backend_pid()", "select pg_terminate_backend(%1, 10000)",
     "select 1 from pg_stat_activity where pid = %1", true},
    {"MariaDB through ODBC", "ODBC", "MY",
     [](const QString& password) { return odbc("TLY_TEST_ODBC_MY_DSN", "MY", password); }, "1146",
     "select connection_id()", "kill %1", "select 1 from information_schema.processlist where id = %1", true},
};

QString firstValue(TSQLConnection& connection, const QString& sql)
{
    TDataSet data;
    data.SetConnection(&connection);
    data.SetSQL(sql);
    data.Open();
    return data.IsEmpty() ? QString() : data.Fields(0)->AsString().trimmed();
}

// The error a statement raises; a statement that runs fails the test.
EDatabaseError errorOf(const std::function<void()>& statement)
{
    try {
        statement();
    } catch (const EDatabaseError& e) {
        return e;
    }
    ADD_FAILURE() << "the statement ran";
    return EDatabaseError(QString());
}

} // namespace

TEST(DatabaseErrors, StatementsFailWithTheirCodeOnAWorkingConnection)
{
    for (const EngineCase& c : engineCases) {
        SCOPED_TRACE(c.name);
        TLY_REQUIRE_SERVER(QLatin1String(c.server));
        auto connection = c.connect(setting(c.login, "PASSWORD"));
        const EDatabaseError missing = errorOf([&] { firstValue(*connection, QStringLiteral("select x from tly_none")); });
        EXPECT_EQ(missing.Code(), QLatin1String(c.missingCode)) << missing.Message().toStdString();
        EXPECT_EQ(missing.Failure(), TDatabaseFailure::Statement);
        // The connection still answers.
        EXPECT_FALSE(firstValue(*connection, QLatin1String(c.sessionSQL)).isEmpty());
    }
}

TEST(DatabaseErrors, AConnectionLostUnderAStatementOrARefusedLoginIsTheConnections)
{
    for (const EngineCase& c : engineCases) {
        SCOPED_TRACE(c.name);
        TLY_REQUIRE_SERVER(QLatin1String(c.server));
        const QString password = setting(c.login, "PASSWORD");
        auto victim = c.connect(password);
        auto other = c.connect(password);
        const QString session = firstValue(*victim, QLatin1String(c.sessionSQL));
        ASSERT_FALSE(session.isEmpty());
        other->Execute({QString::fromLatin1(c.endSessionSQL).arg(session), {}});
        // The server ends a session on its own time: its list says when it did.
        const QDeadlineTimer deadline(30000);
        while (!firstValue(*other, QString::fromLatin1(c.sessionGoneSQL).arg(session)).isEmpty() && !deadline.hasExpired())
            QThread::msleep(20);
        const EDatabaseError lost = errorOf([&] { firstValue(*victim, QLatin1String(c.sessionSQL)); });
        EXPECT_EQ(lost.Failure(), TDatabaseFailure::Connection) << lost.Message().toStdString();

        if (!c.checksPassword)
            continue;
        auto refused = c.connect(QStringLiteral("not the password"));
        const EDatabaseError login = errorOf([&] { refused->Open(); });
        EXPECT_EQ(login.Failure(), TDatabaseFailure::Connection) << login.Message().toStdString();
    }
    // A Firebird database that cannot be opened.
    auto missing = CreateSQLConnection(QStringLiteral("FB"), QStringLiteral("Database=/nonexistent/tly.fdb;User_Name=x;Password=y"));
    const EDatabaseError unopened = errorOf([&] { missing->Open(); });
    EXPECT_EQ(unopened.Failure(), TDatabaseFailure::Connection) << unopened.Message().toStdString();
}
