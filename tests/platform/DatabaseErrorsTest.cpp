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
