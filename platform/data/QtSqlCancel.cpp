#include "platform/data/QtSqlCancel.h"

#include "platform/data/FirebirdClient.h"
#include "platform/data/InterruptWatch.h"
#include "platform/data/ODBCDriverManager.h"
#include "platform/data/QtSqlEngine.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlSharedLibrary.h"

#include <QAtomicInt>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlResult>

#include <cstdint>
#include <cstring>

namespace rtl {

namespace {

// The value of a driver's handle of the given size: a pointer or a number, as the
// client declares it; none when the handle is not of that size.
template <typename T>
T handleValue(const QVariant& Handle)
{
    T value{};
    if (Handle.isValid() && Handle.metaType().sizeOf() == int(sizeof(T)))
        std::memcpy(&value, Handle.constData(), sizeof(T));
    return value;
}

constexpr unsigned short FirebirdCancelRaise = 3;  // fb_cancel_raise

// Has the server kill the session's query, on a connection that waits on the server no
// longer than a request to cancel may.
void killQuery(const TQtSqlConnectionInfo& Info, unsigned long Session)
{
    const QString timeouts =
        QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1;MYSQL_OPT_READ_TIMEOUT=%1;MYSQL_OPT_WRITE_TIMEOUT=%1")
            .arg(CancelRequestSeconds);
    static QAtomicInt counter;
    const QString name = QStringLiteral("tly-cancel-%1").arg(counter.fetchAndAddRelaxed(1));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(Info.Driver, name);
        db.setHostName(Info.Host);
        if (Info.Port > 0)
            db.setPort(Info.Port);
        db.setUserName(Info.UserName);
        db.setPassword(Info.Password);
        db.setConnectOptions(Info.Options.isEmpty() ? timeouts : Info.Options + u';' + timeouts);
        if (db.open())
            QSqlQuery(db).exec(QStringLiteral("KILL QUERY ") + QString::number(Session));
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace

void TQtSqlCancel::Opened(const TQtSqlConnectionInfo& Info, const QSqlDatabase& Database)
{
    session_ = 0;
    socket_ = -1;
    attachment_ = 0;
    statement_ = nullptr;
    const QVariant handle = Database.driver()->handle();
    if (Info.Driver == u"QMYSQL") {
        // The driver is built on MariaDB's client or on MySQL's; only MariaDB's names
        // the connection's socket.
        unsigned long (*threadId)(void*) = nullptr;
        int (*socketOf)(void*) = nullptr;
        const std::initializer_list<TSharedLibraryEntry> entries{
            {"mysql_thread_id", reinterpret_cast<void**>(&threadId)}};
        const bool found =
            FindLoadedLibrary("libmariadb.so.3", entries) || FindLoadedLibrary("libmysqlclient.so.21", entries);
        FindLoadedLibrary("libmariadb.so.3", {{"mysql_get_socket", reinterpret_cast<void**>(&socketOf)}});
        if (void* mysql = handleValue<void*>(handle); mysql && found) {
            session_ = threadId(mysql);
            socket_ = socketOf ? socketOf(mysql) : -1;
        }
    } else if (Info.Driver == u"QIBASE") {
        attachment_ = handleValue<unsigned>(handle);
    }
}

void TQtSqlCancel::Statement(const QSqlQuery* Query)
{
    statement_ = Query && Query->result() ? handleValue<void*>(Query->result()->handle()) : nullptr;
}

void TQtSqlCancel::Cancel(const TQtSqlConnectionInfo& Info) const
{
    if (session_ != 0) {
        // Made here, on the watching thread: its connection and its wait are bounded by
        // the timeouts it is opened with.
        killQuery(Info, session_);
    } else if (attachment_ != 0) {
        if (const std::optional<TFirebirdClient> client = LoadedFirebirdClient()) {
            TFirebirdStatus status[20] = {};
            unsigned attachment = attachment_;
            client->CancelOperation(status, &attachment, FirebirdCancelRaise);
        }
    } else if (void* statement = statement_.load(); statement && Info.Driver == u"QODBC") {
        // Made here, while the statement lives: the driver's own request, however long
        // it takes, and the statement is not freed under it.
        try {
            ODBCDriverManager().Cancel(statement);
        } catch (const EDatabaseError&) {
            // No driver manager loaded: there is no ODBC statement.
        }
    }
}

} // namespace rtl
