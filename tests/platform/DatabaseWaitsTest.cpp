// A signal ends a statement that waits on its database, on every engine of the test
// command's servers. Another session holds a lock on the table the statement reads
// until the statement has ended, and one SIGTERM comes once the server shows the
// statement waiting for it: the statement raises EInterrupted with the signal's words
// while the lock is still held, its connection is closed, and the server ends its
// session, since it was told to cancel the statement.

#include "EngineTestSupport.h"
#include "support/ServerClients.h"

#include "platform/rtl/rtlInterrupt.h"

#include <QDeadlineTimer>
#include <QThread>
#include <atomic>
#include <future>
#include <optional>
#include <thread>
#include <unistd.h>

using namespace rtl;
using namespace enginetest;

namespace {

// The longest a test waits for a condition that should come in moments: a fault then
// fails the test instead of holding it.
constexpr int ConditionMilliseconds = 60000;

bool waitFor(const std::function<bool()>& condition)
{
    const QDeadlineTimer deadline(ConditionMilliseconds);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

} // namespace

TEST(DatabaseWaits, OneSignalEndsAStatementWaitingOnALockAndItsSession)
{
    const QString table = QStringLiteral("tly_locked");
    for (const EngineCase& c : engineCases) {
        SCOPED_TRACE(c.name);
        TLY_REQUIRE_SERVER(QLatin1String(c.server));
        TLY_REQUIRE_SERVER(QLatin1String(c.login));
        const QString password = setting(c.login, "PASSWORD");
        auto setup = c.connect(password);
        dropQuietly(*setup, table);
        setup->Execute({QStringLiteral("create table %1 (n integer)").arg(table), {}});
        setup->Execute({QStringLiteral("insert into %1 values (1)").arg(table), {}});
        auto victim = c.connect(password);
        const QString session = firstValue(*victim, QLatin1String(c.sessionSQL));
        ASSERT_FALSE(session.isEmpty());
        // Firebird reads a row the lock holds only with a lock of its own.
        const QString read = QStringLiteral("select n from %1").arg(table) +
                             (QLatin1String(c.login) == u"FB" ? QStringLiteral(" with lock") : QString());

        QString ended;
        bool lockTaken = false;
        bool releasedFirst = false;
        bool sessionGone = false;
        std::optional<tlytest::TInterruptHandlers> handlers;
        handlers.emplace();
        std::atomic<bool> statementEnded = false;
        std::atomic<bool> lookedFor = false;
        std::promise<bool> taken;
        std::future<bool> held = taken.get_future();
        // The lock's session on a thread of its own: it takes the lock, sends one signal
        // once the statement waits, and holds the lock until the statement ended and its
        // session was looked for; or for a minute at most, so that a statement the
        // signal did not end ends when the lock goes, and the test fails, not hangs.
        std::thread holder([&] {
            servertest::THeldLock lock(QLatin1String(c.login), table);
            taken.set_value(lock.Held());
            if (!lock.Held())
                return;
            if (waitFor([&] { return statementEnded || lock.WaitingSession() == session; }) && !statementEnded)
                ::kill(::getpid(), SIGTERM);
            releasedFirst = !waitFor([&] { return bool(statementEnded); });
            if (!releasedFirst)
                waitFor([&] { return bool(lookedFor); });
        });
        lockTaken = held.get();
        if (lockTaken) {
            try {
                firstValue(*victim, read);
                ended = QStringLiteral("the statement ran");
            } catch (const EInterrupted& e) {
                ended = e.Message();
            } catch (const std::exception& e) {
                ended = QString::fromUtf8(e.what());
            }
        }
        statementEnded = true;
        handlers.reset();
        // While the lock is still held, the server ends the session on its own time:
        // its list says when it did.
        if (lockTaken)
            sessionGone = waitFor(
                [&] { return firstValue(*setup, QString::fromLatin1(c.sessionGoneSQL).arg(session)).isEmpty(); });
        lookedFor = true;
        holder.join();
        ASSERT_TRUE(lockTaken) << "the lock was not taken";
        EXPECT_EQ(ended.toStdString(), "Interrupted by signal TERM");
        EXPECT_FALSE(releasedFirst) << "the lock was let go before the statement ended";
        EXPECT_FALSE(victim->Connected());
        EXPECT_TRUE(sessionGone) << "the session " << session.toStdString() << " stayed";
        dropQuietly(*setup, table);
    }
}

// libpq's connect_timeout (here from PGCONNECT_TIMEOUT) still bounds the wait for a
// PostgreSQL server that takes the connection and never answers, with libpq's words.
TEST(DatabaseWaits, AConnectTimeoutGivesUpOnAServerThatNeverAnswers)
{
    const tlytest::TSilentServer silent;
    ASSERT_FALSE(silent.Address().isEmpty());
    const QString port = silent.Address().section(u':', 1);
    const QByteArray before = qgetenv("PGCONNECT_TIMEOUT");
    qputenv("PGCONNECT_TIMEOUT", "2");
    auto connection = CreateSQLConnection(QStringLiteral("PG"),
                                          QStringLiteral("Server=127.0.0.1;Port=%1;Database=x;User_Name=x").arg(port));
    QString failure;
    try {
        connection->Open();
    } catch (const EConnectFailed& e) {
        failure = e.Message();
    }
    if (before.isNull())
        qunsetenv("PGCONNECT_TIMEOUT");
    else
        qputenv("PGCONNECT_TIMEOUT", before);
    EXPECT_TRUE(silent.Connected());
    EXPECT_EQ(failure.toStdString(),
              QStringLiteral("connection to server at \"127.0.0.1\", port %1 failed: timeout expired").arg(port).toStdString());
}
