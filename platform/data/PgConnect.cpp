#include "platform/data/PgConnect.h"

#include "platform/data/PgClient.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlInterrupt.h"
#include "platform/rtl/rtlScopeGuard.h"
#include "platform/rtl/rtlStrUtils.h"

#include <QDeadlineTimer>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>

namespace rtl {

namespace {

// One entry of libpq's host list: its host, hostaddr and port, each as given (empty:
// libpq's default).
struct THost {
    QByteArray Name;
    QByteArray Address;
    QByteArray Port;
};

enum class TAttempt { Connected, Failed, TimedOut };

// The connection's value of an option, as libpq took it from the parameters, the
// environment or its defaults.
QByteArray optionOf(pg_conn* conn, const char* keyword)
{
    PQconninfoOption* options = PgClient().PQconninfo(conn);
    QByteArray value;
    for (const PQconninfoOption* option = options; option && option->keyword; ++option)
        if (std::strcmp(option->keyword, keyword) == 0 && option->val)
            value = option->val;
    PgClient().PQconninfoFree(options);
    return value;
}

// A comma-separated list as libpq splits it: empty items kept, nothing trimmed.
QList<QByteArray> listOf(const QByteArray& value)
{
    return value.isNull() ? QList<QByteArray>() : value.split(',');
}

std::vector<THost> hostsOf(pg_conn* conn)
{
    const QList<QByteArray> names = listOf(optionOf(conn, "host"));
    const QList<QByteArray> addresses = listOf(optionOf(conn, "hostaddr"));
    const QList<QByteArray> ports = listOf(optionOf(conn, "port"));
    std::vector<THost> hosts(size_t(std::max<qsizetype>({names.size(), addresses.size(), 1})));
    for (size_t i = 0; i < hosts.size(); ++i) {
        hosts[i].Name = names.value(qsizetype(i));
        hosts[i].Address = addresses.value(qsizetype(i));
        // One port serves every host.
        hosts[i].Port = ports.size() == 1 ? ports[0] : ports.value(qsizetype(i));
    }
    return hosts;
}

// Whether libpq tries that entry when it names the host and port it does (PQhost,
// PQport): its host, else its address; an empty one is libpq's default.
bool isTried(const THost& host, const QByteArray& shownHost, const QByteArray& shownPort)
{
    const QByteArray& shown = host.Name.isEmpty() ? host.Address : host.Name;
    return (shown.isEmpty() || shown == shownHost) && (host.Port.isEmpty() || host.Port == shownPort);
}

// The addresses libpq connects to for a host name, in its order, as text.
QList<QByteArray> addressesOf(const QByteArray& name)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    QList<QByteArray> addresses;
    if (::getaddrinfo(name.constData(), nullptr, &hints, &found) != 0)
        return addresses;
    for (const addrinfo* address = found; address; address = address->ai_next) {
        char text[NI_MAXHOST];
        if (::getnameinfo(address->ai_addr, address->ai_addrlen, text, sizeof text, nullptr, 0, NI_NUMERICHOST) == 0)
            addresses.append(text);
    }
    ::freeaddrinfo(found);
    return addresses;
}

// The hosts and addresses libpq's blocking connect goes on to where the one it tries
// timed out: the other addresses of the same host name, then the hosts after it.
std::vector<THost> hostsLeft(pg_conn* conn, const std::vector<THost>& hosts, size_t tried)
{
    std::vector<THost> left;
    const THost& host = hosts[tried];
    // A socket's folder (or abstract name) has one address; so has a hostaddr.
    if (host.Address.isEmpty() && !host.Name.isEmpty() && !host.Name.startsWith('/') && !host.Name.startsWith('@')) {
        const QList<QByteArray> addresses = addressesOf(host.Name);
        const qsizetype at = addresses.indexOf(QByteArray(PgClient().PQhostaddr(conn)));
        for (qsizetype i = at < 0 ? addresses.size() : at + 1; i < addresses.size(); ++i)
            left.push_back({host.Name, addresses[i], host.Port});
    }
    left.insert(left.end(), hosts.begin() + qsizetype(tried) + 1, hosts.end());
    return left;
}

// connect_timeout read as libpq reads it: an int with blanks around it; at least 2
// seconds where it is positive, none (0) where it is not.
bool readTimeout(const QByteArray& text, int& seconds)
{
    seconds = 0;
    if (text.isNull())
        return true;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text.constData(), &end, 10);
    if (end == text.constData() || errno != 0 || value != long(int(value)))
        return false;
    while (*end != '\0' && std::isspace(static_cast<unsigned char>(*end)))
        ++end;
    if (*end != '\0')
        return false;
    seconds = value <= 0 ? 0 : std::max(int(value), 2);
    return true;
}

// Whether the socket is ready as asked now.
bool readyNow(int socket, TReadiness readiness)
{
    pollfd watched{socket, short(readiness == TReadiness::Readable ? POLLIN : POLLOUT), 0};
    return ::poll(&watched, 1, 0) > 0;
}

[[noreturn]] void interrupted(pg_conn* conn)
{
    PgClient().PQfinish(conn);
    throw EInterrupted(InterruptMessage(InterruptSignal()));
}

// Polls the connection as libpq asks, writing first, until libpq let it in or gave up,
// or until the host and address it tries had Timeout seconds (0: no limit) of their own.
// Where it timed out, Hosts and Tried say which entry it was.
TAttempt attempt(pg_conn* conn, int timeout, const std::vector<THost>& hosts, size_t& tried)
{
    QDeadlineTimer deadline(QDeadlineTimer::Forever);
    QByteArray triedAt;
    tried = 0;
    for (PostgresPollingStatusType polling = PGRES_POLLING_WRITING;; polling = PgClient().PQconnectPoll(conn)) {
        if (polling == PGRES_POLLING_OK)
            return TAttempt::Connected;
        if (polling == PGRES_POLLING_FAILED || PgClient().PQstatus(conn) == CONNECTION_BAD)
            return TAttempt::Failed;
        // libpq's blocking connect gives each host and address its whole time.
        const QByteArray shownHost = PgClient().PQhost(conn);
        const QByteArray shownPort = PgClient().PQport(conn);
        const QByteArray at = shownHost + '\0' + shownPort + '\0' + PgClient().PQhostaddr(conn);
        if (timeout > 0 && at != triedAt) {
            triedAt = at;
            deadline.setRemainingTime(std::chrono::seconds(timeout), Qt::PreciseTimer);
            while (tried + 1 < hosts.size() && !isTried(hosts[tried], shownHost, shownPort))
                ++tried;
        }
        const int socket = PgClient().PQsocket(conn);
        const TReadiness readiness = polling == PGRES_POLLING_READING ? TReadiness::Readable : TReadiness::Writable;
        // libpq is asked again only once the socket is ready.
        do {
            if (deadline.hasExpired())
                return TAttempt::TimedOut;
            const qint64 left = deadline.remainingTime();
            if (!WaitReady(socket, readiness, left < 0 ? -1 : int(std::min<qint64>(left, INT_MAX))))
                interrupted(conn);
        } while (socket >= 0 && !readyNow(socket, readiness));
    }
}

pg_conn* start(const std::vector<QByteArray>& keys, const std::vector<QByteArray>& values)
{
    std::vector<const char*> k, v;
    for (size_t i = 0; i < keys.size(); ++i) {
        k.push_back(keys[i].constData());
        v.push_back(values[i].constData());
    }
    k.push_back(nullptr);
    v.push_back(nullptr);
    return PgClient().PQconnectStartParams(k.data(), v.data(), 0);
}

// The keywords and values with the host list replaced by those hosts.
void replaceHosts(std::vector<QByteArray>& keys, std::vector<QByteArray>& values, const std::vector<THost>& hosts)
{
    for (size_t i = keys.size(); i-- > 0;)
        if (keys[i] == "host" || keys[i] == "hostaddr" || keys[i] == "port") {
            keys.erase(keys.begin() + qsizetype(i));
            values.erase(values.begin() + qsizetype(i));
        }
    QList<QByteArray> names, addresses, ports;
    for (const THost& host : hosts) {
        names.append(host.Name);
        addresses.append(host.Address);
        ports.append(host.Port);
    }
    keys.insert(keys.end(), {"host", "hostaddr", "port"});
    values.insert(values.end(), {names.join(','), addresses.join(','), ports.join(',')});
}

} // namespace

TPgConnected ConnectPg(const std::vector<QByteArray>& Keys, const std::vector<QByteArray>& Values)
{
    std::vector<QByteArray> keys = Keys;
    std::vector<QByteArray> values = Values;
    // A copy of the password among them; libpq keeps its own.
    const TScopeGuard wipe([&values] {
        for (QByteArray& value : values)
            WipeBytes(value);
    });
    TPgConnected connected{start(keys, values), {}};
    QString timedOut;
    int timeout = 0;
    if (PgClient().PQstatus(connected.Connection) != CONNECTION_BAD &&
        !readTimeout(optionOf(connected.Connection, "connect_timeout"), timeout)) {
        // After the host it was about to try, as libpq says it.
        connected.Failure = (QString::fromUtf8(PgClient().PQerrorMessage(connected.Connection)) +
                             QStringLiteral("invalid integer value \"%1\" for connection option \"connect_timeout\"")
                                 .arg(QString::fromUtf8(optionOf(connected.Connection, "connect_timeout"))))
                                .trimmed();
        return connected;
    }
    for (;;) {
        const std::vector<THost> hosts = hostsOf(connected.Connection);
        size_t tried = 0;
        const TAttempt outcome = attempt(connected.Connection, timeout, hosts, tried);
        if (outcome == TAttempt::Connected)
            return connected;
        const QString said = QString::fromUtf8(PgClient().PQerrorMessage(connected.Connection));
        if (outcome == TAttempt::Failed) {
            connected.Failure = (timedOut + said).trimmed();
            return connected;
        }
        // libpq's blocking connect says so after the host it names already.
        timedOut += said + QStringLiteral("timeout expired\n");
        const std::vector<THost> left = hostsLeft(connected.Connection, hosts, tried);
        if (left.empty()) {
            connected.Failure = timedOut.trimmed();
            return connected;
        }
        PgClient().PQfinish(connected.Connection);
        replaceHosts(keys, values, left);
        connected.Connection = start(keys, values);
    }
}

} // namespace rtl
