#include "platform/data/QtSqlOpenFailure.h"

#include "platform/data/FirebirdClient.h"
#include "platform/data/ODBCDriverManager.h"
#include "platform/rtl/rtlExceptions.h"

#include <QSqlError>

#include <climits>
#include <cstring>

namespace rtl {

namespace {

// The SQLSTATE of a failed login.
constexpr const char* ODBCLoginState = "28000";

// Whether the ODBC connection text opens no connection for its login: only a failed
// login has a class of its own (SQLSTATE 28000). Drivers report an unreachable server
// and a missing password alike as 08001 (PostgreSQL's) or HY000.
bool odbcLoginFailed(const TQtSqlConnectionInfo& Info)
{
    // The text QtSql's driver connects with (QODBCDatabaseName), and the login.
    const QString Name = QODBCDatabaseName(Info.Database);
    QString Text = Name.contains(QStringLiteral(".dsn"), Qt::CaseInsensitive) ? QStringLiteral("FILEDSN=") + Name
                   : Name.contains(QStringLiteral("DRIVER="), Qt::CaseInsensitive) ||
                           Name.contains(QStringLiteral("SERVER="), Qt::CaseInsensitive)
                       ? Name
                       : QStringLiteral("DSN=") + Name;
    if (!Info.UserName.isEmpty())
        Text += QStringLiteral(";UID=") + Info.UserName;
    QByteArray Bytes = Text.toUtf8();
    if (Bytes.size() > SHRT_MAX)
        return false;
    const TODBCDriverManager& M = ODBCDriverManager();
    SQLHANDLE Env = SQL_NULL_HANDLE;
    SQLHANDLE Dbc = SQL_NULL_HANDLE;
    bool Login = false;
    if (SQL_SUCCEEDED(M.AllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &Env)) &&
        SQL_SUCCEEDED(M.SetEnvAttr(Env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0)) &&
        SQL_SUCCEEDED(M.AllocHandle(SQL_HANDLE_DBC, Env, &Dbc))) {
        const SQLRETURN Connected = M.DriverConnect(Dbc, nullptr, reinterpret_cast<SQLCHAR*>(Bytes.data()),
                                                    SQLSMALLINT(Bytes.size()), nullptr, 0, nullptr,
                                                    SQL_DRIVER_NOPROMPT);
        if (SQL_SUCCEEDED(Connected)) {
            M.Disconnect(Dbc);
        } else {
            for (SQLSMALLINT Record = 1; !Login; ++Record) {
                SQLCHAR State[6] = {};
                SQLCHAR Message[512] = {};
                SQLINTEGER Native = 0;
                SQLSMALLINT Length = 0;
                if (!SQL_SUCCEEDED(M.GetDiagRec(SQL_HANDLE_DBC, Dbc, Record, State, &Native, Message,
                                                SQLSMALLINT(sizeof Message), &Length)))
                    break;
                Login = std::strcmp(reinterpret_cast<const char*>(State), ODBCLoginState) == 0;
            }
        }
    }
    if (Dbc != SQL_NULL_HANDLE)
        M.FreeHandle(SQL_HANDLE_DBC, Dbc);
    if (Env != SQL_NULL_HANDLE)
        M.FreeHandle(SQL_HANDLE_ENV, Env);
    return Login;
}

// Firebird's client, as the embedded engine and the server's client share it: its
// status vector's first code tells a refused login from a network or file error.
constexpr TFirebirdStatus FirebirdLogin = 335544472;       // isc_login
constexpr TFirebirdStatus FirebirdIOError = 335544344;     // isc_io_error
constexpr TFirebirdStatus FirebirdNetwork = 335544721;     // isc_network_error
constexpr TFirebirdStatus FirebirdNotADatabase = 335544323;  // isc_bad_db_format
constexpr char DpbVersion1 = 1;
constexpr char DpbUserName = 28;

TOpenFailure firebirdFailure(const TQtSqlConnectionInfo& Info)
{
    const std::optional<TFirebirdClient> Client = LoadedFirebirdClient();
    if (!Client)
        return TOpenFailure::Unknown;
    // The database as QtSql's driver names it: "host/port:path" for a server.
    QString Name = Info.Database;
    if (!Info.Host.isEmpty())
        Name = Info.Host + (Info.Port > 0 ? u'/' + QString::number(Info.Port) : QString()) + u':' + Name;
    const QByteArray Database = Name.toLocal8Bit();
    const QByteArray User = Info.UserName.toUtf8();
    if (Database.size() > SHRT_MAX || User.size() > 255)
        return TOpenFailure::Unknown;
    QByteArray Parameters;
    Parameters += DpbVersion1;
    if (!User.isEmpty())
        Parameters += DpbUserName + QByteArray(1, char(User.size())) + User;
    TFirebirdStatus Status[20] = {};
    unsigned Handle = 0;
    if (Client->AttachDatabase(Status, short(Database.size()), Database.constData(), &Handle,
                               short(Parameters.size()), Parameters.constData()) == 0) {
        Client->DetachDatabase(Status, &Handle);
        return TOpenFailure::Unknown;
    }
    if (Status[1] == FirebirdLogin)
        return TOpenFailure::Login;
    if (Status[1] == FirebirdIOError || Status[1] == FirebirdNetwork || Status[1] == FirebirdNotADatabase)
        return TOpenFailure::Connect;
    return TOpenFailure::Unknown;
}

// Whether the connection was tried with a password: given as such, or as an item of
// an ODBC connection text.
bool triedWithPassword(const TQtSqlConnectionInfo& Info)
{
    if (!Info.Password.isEmpty())
        return true;
    if (Info.Driver != u"QODBC")
        return false;
    for (const QString& Item : ODBCConnectionItems(Info.Database)) {
        const QString Key = Item.section(u'=', 0, 0).trimmed();
        if (Key.compare(QLatin1String("PWD"), Qt::CaseInsensitive) == 0 ||
            Key.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

TOpenFailure QtSqlOpenFailure(const TQtSqlConnectionInfo& Info, const QSqlError& Error)
{
    if (Info.Driver == u"QMYSQL") {
        // 1045: access denied; 2000 to 2999 are the client's own errors, such as 2002,
        // 2003 and 2005 for a server it could not reach.
        bool Number = false;
        const int Code = Error.nativeErrorCode().toInt(&Number);
        return !Number                       ? TOpenFailure::Unknown
               : Code == 1045                 ? TOpenFailure::Login
               : Code >= 2000 && Code < 3000  ? TOpenFailure::Connect
                                              : TOpenFailure::Unknown;
    }
    if (Info.Driver == u"QIBASE" && !triedWithPassword(Info))
        return firebirdFailure(Info);
    return TOpenFailure::Unknown;
}

bool ODBCLoginFailed(const TQtSqlConnectionInfo& Info)
{
    return Info.Driver == u"QODBC" && !triedWithPassword(Info) && odbcLoginFailed(Info);
}

} // namespace rtl
