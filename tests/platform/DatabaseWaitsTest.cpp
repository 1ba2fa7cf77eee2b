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
#include <csignal>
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

// libpq's connect_timeout (here from PGCONNECT_TIMEOUT) bounds the wait for a PostgreSQL
// server that takes the connection and never answers as libpq's blocking connect bounds
// it: for each host of a list anew, the next one tried where one timed out, with
// libpq's words; every value libpq takes, however large, and one signal ends the wait.
TEST(DatabaseWaits, AConnectTimeoutBoundsEachHostAsLibpqDoes)
{
    TLY_REQUIRE_SERVER(QStringLiteral("PG"));
    // %1 and %2 are servers that never answer, %3 the test command's PostgreSQL.
    const QString timedOut = QStringLiteral("connection to server at \"127.0.0.1\", port %1 failed: timeout expired");
    const struct {
        const char* name;
        const char* timeout;
        const char* ports;  // of the host 127.0.0.1, as many times as there are ports
        bool signal;        // one TERM once the last silent server has the connection
        QString outcome;
    } cases[] = {
        {"one host that never answers", "2", "%1", false, timedOut},
        {"a host list whose first host never answers", "2", "%1,%3", false, {}},
        {"two hosts that never answer", "2", "%1,%2", false, timedOut + u'\n' + timedOut.arg(QStringLiteral("%2"))},
        {"a host list, the second never answers either, TERM", "2", "%1,%2", true,
         QStringLiteral("Interrupted by signal TERM")},
        {"a connect_timeout past what milliseconds an int holds, TERM", "3000000", "%1", true,
         QStringLiteral("Interrupted by signal TERM")},
        {"libpq's largest connect_timeout, TERM", "2147483647", "%1", true, QStringLiteral("Interrupted by signal TERM")},
        {"a connect_timeout libpq does not take", "2147483648", "%1", false,
         QStringLiteral("connection to server at \"127.0.0.1\", port %1 failed: invalid integer value \"2147483648\" "
                        "for connection option \"connect_timeout\"")},
    };
    const QByteArray before = qgetenv("PGCONNECT_TIMEOUT");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const tlytest::TSilentServer first;
        const tlytest::TSilentServer second;
        ASSERT_FALSE(first.Address().isEmpty());
        ASSERT_FALSE(second.Address().isEmpty());
        const auto filled = [&](const QString& text) {
            return QString(text)
                .replace(QStringLiteral("%1"), first.Address().section(u':', 1))
                .replace(QStringLiteral("%2"), second.Address().section(u':', 1))
                .replace(QStringLiteral("%3"), setting("PG", "PORT"));
        };
        const QString ports = filled(QLatin1String(c.ports));
        const QString hosts = QStringList(ports.count(u',') + 1, QStringLiteral("127.0.0.1")).join(u',');
        qputenv("PGCONNECT_TIMEOUT", c.timeout);
        auto connection = CreateSQLConnection(
            QStringLiteral("PG"), QStringLiteral("Server=%1;Port=%2;Database=%3;User_Name=%4;Password=%5")
                                      .arg(hosts, ports, setting("PG", "DATABASE"), setting("PG", "USER"),
                                           setting("PG", "PASSWORD")));
        std::optional<tlytest::TInterruptHandlers> handlers;
        if (c.signal)
            handlers.emplace();
        const tlytest::TSilentServer& last = QByteArray(c.ports).contains("%2") ? second : first;
        std::atomic<bool> ended = false;
        // A wait the signal does not end ends at a timeout of the row's, or holds the
        // test: the row fails then.
        std::thread signaller([&] {
            if (c.signal && waitFor([&] { return ended || last.Connected(); }) && !ended)
                ::kill(::getpid(), SIGTERM);
        });
        QString outcome;
        try {
            connection->Open();
        } catch (const Exception& e) {
            outcome = e.Message();
        }
        ended = true;
        signaller.join();
        handlers.reset();
        EXPECT_EQ(outcome.toStdString(), filled(c.outcome).toStdString());
        EXPECT_EQ(connection->Connected(), c.outcome.isEmpty());
        EXPECT_TRUE(first.Connected()) << "the first host was not tried";
    }
    if (before.isNull())
        qunsetenv("PGCONNECT_TIMEOUT");
    else
        qputenv("PGCONNECT_TIMEOUT", before);
}

// The Firebird client installs handlers of its own for SIGINT and SIGTERM at its first
// attachment (the process's first, as every test runs alone): after a Firebird connect
// the program's handler of TERM is still its own, and INT, which the process was started
// with ignored (as in a background job), still ignored.
TEST(DatabaseWaits, AFirebirdConnectLeavesTheProgramItsSignalHandlers)
{
    TLY_REQUIRE_SERVER(QStringLiteral("FB"));
    const tlytest::TInterruptHandlers handlers(SIGINT);
    struct sigaction before[2] {};
    ::sigaction(SIGINT, nullptr, &before[0]);
    ::sigaction(SIGTERM, nullptr, &before[1]);
    ASSERT_EQ(before[0].sa_handler, SIG_IGN);
    auto connection = CreateSQLConnection(QStringLiteral("FB"), firebirdParams());
    EXPECT_EQ(firstValue(*connection, QStringLiteral("select 1 from rdb$database")).toStdString(), "1");
    struct sigaction after[2] {};
    ::sigaction(SIGINT, nullptr, &after[0]);
    ::sigaction(SIGTERM, nullptr, &after[1]);
    EXPECT_EQ(after[0].sa_handler, SIG_IGN) << "INT";
    EXPECT_EQ(reinterpret_cast<void*>(after[1].sa_handler), reinterpret_cast<void*>(before[1].sa_handler)) << "TERM";
}
