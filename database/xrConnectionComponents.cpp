/*
 * Turns a connection component's stored parameters into a live engine connection and answers
 * questions about the server behind it. Open asks the component's own CreateEngineConnection for
 * an engine picked by driver ID or connection string, opens it and holds it in engine_, from which
 * Connected, Dialect, ExecSQL and the version queries work. Table lists come from catalog queries
 * chosen by dialect, or from the ODBC driver itself. The ODBC part takes the native handle out of
 * the QtSql engine and calls the driver manager directly, so it needs an open connection and a
 * loaded ODBC library. Failures are raised as exceptions.
 */
#include "database/xrConnectionComponents.h"

#include "database/xrADOUtils.h"
#include "database/xrODBC.h"
#include "platform/data/PgClient.h"
#include "platform/data/PgEngine.h"
#include "platform/data/QtSqlEngine.h"
#include "platform/data/SqliteEngine.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlStrUtils.h"
#include "xrcommon/xrTypes.h"

#include <sqlite3.h>

namespace {

QString param(const rtl::TStringList& params, const char* key)
{
    return params.Values(QLatin1String(key));
}

// Gives -1, QtSql's own value for "no port set", when Port is missing or not a number; " 3307 " is
// trimmed and gives 3307.
int portOf(const rtl::TStringList& params)
{
    bool ok = false;
    const int port = param(params, "Port").trimmed().toInt(&ok);
    return ok ? port : -1;
}

// Being noreturn, a call ends its branch in CreateEngineConnection without a return statement
// after it.
[[noreturn]] void noClient(TDBDrv drv)
{
    throw rtl::EDatabaseError(
        QStringLiteral("%1 databases cannot be opened on Linux: no client library for them exists here.")
            .arg(DBDrvToDisplayName(drv)));
}

// SQL Server and Access are reached through an installed ODBC driver for them.
std::unique_ptr<rtl::TSQLConnection> throughODBCDriver(TDBDrv drv, const QStringList& keywords,
                                                       const QString& items, const rtl::TStringList& params)
{
    const QString driver = FindODBCDriverByKeywords(keywords);
    if (driver.isEmpty())
        throw rtl::EDatabaseError(
            QStringLiteral("%1 databases can be opened on Linux only through an ODBC driver for them, and none is installed.")
                .arg(DBDrvToDisplayName(drv)));
    rtl::TQtSqlConnectionInfo info;
    info.Driver = QStringLiteral("QODBC");
    // The braces keep a driver name with spaces in one piece. The items follow directly, so they
    // must be complete "KEY=value;" pairs, for example "DBQ=/data/shop.mdb;".
    info.Database = QStringLiteral("DRIVER={%1};").arg(driver) + items;
    info.UserName = param(params, "User_Name");
    info.Password = param(params, "Password");
    return std::make_unique<rtl::TQtSqlConnection>(info);
}

// Reads the text up to the first dot: "10.11.6-MariaDB" gives 10. An empty text, or a head that is
// not a plain number, gives 0, which callers must take as "unknown".
int majorOf(const QString& versionText)
{
    const QString digits = versionText.trimmed().section(u'.', 0, 0);
    bool ok = false;
    const int major = digits.toInt(&ok);
    return ok ? major : 0;
}

// Declared ahead because TFDConnection::GetTableNames needs it, while its body relies on the ODBC
// helpers further down.
QStringList odbcTableNames(const TCustomConnection& connection, bool systemTables);

// The first column of every row of a catalog query, trimmed (Firebird pads names).
QStringList firstColumnOf(const TCustomConnection& connection, const QString& sql)
{
    // Checked here so that a closed connection gives a plain message before a query is set up on
    // it.
    if (!connection.Connected())
        throw rtl::EDatabaseError(QStringLiteral("The connection is not open."));
    rtl::TDataSet query;
    query.SetConnection(connection.SQLConnection());
    query.SetSQL(sql);
    query.Open();
    QStringList names;
    for (query.First(); !query.Eof(); query.Next())
        names << query.Fields(0)->AsString().trimmed();
    return names;
}

// The names are gathered before this is called, so a catalog query that raises leaves the caller's
// list as it was.
void setNames(rtl::TStringList& list, const QStringList& names)
{
    list.Clear();
    for (const QString& name : names)
        list.Add(name);
}

} // namespace

// ---- TCustomConnection ------------------------------------------------------------

const rtl::TClassInfo& TCustomConnection::StaticClassInfo()
{
    // Built on the first call. Asking for the parent's info in the initializer makes sure the
    // parent's exists first.
    static const rtl::TClassInfo info(QStringLiteral("TCustomConnection"), &rtl::TComponent::StaticClassInfo());
    return info;
}

TCustomConnection::TCustomConnection(rtl::TComponent* Owner) : rtl::TComponent(Owner) {}

// The engines go before the login is wiped, so neither the open one nor a failed one outlives the
// parameters it was built from.
TCustomConnection::~TCustomConnection()
{
    Close();
    failed_.reset();
    WipeLoginParams(Params);
}

// Overwrites the text of the password entries and leaves the entries in the list. Only items that
// begin with "password=" or "pwd=" in any letter case are touched; the user name stays.
void WipeLoginParams(const rtl::TStringList& Params)
{
    for (int i = 0; i < Params.Count(); ++i) {
        const QString item = Params.Get(i);
        if (item.startsWith(QLatin1String("password="), Qt::CaseInsensitive) ||
            item.startsWith(QLatin1String("pwd="), Qt::CaseInsensitive))
            rtl::WipeSharedText(item);
    }
}

// An engine may exist and still have lost its connection, so both are asked.
bool TCustomConnection::Connected() const
{
    return engine_ && engine_->Connected();
}

// Does nothing when already connected. The new engine reaches engine_ only after its own Open
// succeeded, so after a failed first attempt the component still counts as closed.
void TCustomConnection::Open()
{
    if (Connected())
        return;
    // The engine of an earlier failure is dropped before the new one is built. If
    // CreateEngineConnection itself raises, for instance for an unknown driver, failed_ therefore
    // stays empty.
    failed_.reset();
    std::unique_ptr<rtl::TSQLConnection> engine = CreateEngineConnection();
    try {
        engine->Open();
    } catch (...) {
        // Kept to be asked why.
        failed_ = std::move(engine);
        throw;
    }
    engine_ = std::move(engine);
}

// Can be called repeatedly. failed_ is left alone, so the reason of a failed attempt can still be
// asked for after Close; the next real Open or the destructor clears it.
void TCustomConnection::Close()
{
    if (engine_)
        engine_->Close();
    engine_.reset();
}

void TCustomConnection::ExecSQL(const QString& SQL)
{
    // With AutoConnect a closed connection is opened on the way, and an error from that Open
    // reaches the caller in place of one from the statement.
    if (!Connected()) {
        if (!AutoConnect)
            throw rtl::EDatabaseError(QStringLiteral("The connection is not open."));
        Open();
    }
    engine_->Execute(rtl::TStatement{SQL, {}});
}

// Empty while there is no engine. The callers that choose SQL by dialect treat an empty value like
// an unknown server.
QString TCustomConnection::Dialect() const
{
    return engine_ ? engine_->Dialect() : QString();
}

// Asks the server anew on each call, in the SQL of its dialect. A closed connection or a dialect
// not listed here gives an empty text, while an error in the query itself is raised.
QString TCustomConnection::ServerVersionText()
{
    if (!Connected())
        return {};
    const QString dialect = engine_->Dialect();
    QString sql;
    if (dialect == u"SQLITE")
        sql = QStringLiteral("select sqlite_version()");
    else if (dialect == u"POSTGRESQL")
        sql = QStringLiteral("show server_version");
    else if (dialect == u"MYSQL")
        sql = QStringLiteral("select version()");
    else if (dialect == u"FIREBIRD" || dialect == u"INTERBASE")
        sql = QStringLiteral("select rdb$get_context('SYSTEM', 'ENGINE_VERSION') from rdb$database");
    else
        return {};
    rtl::TDataSet query;
    query.SetConnection(engine_.get());
    query.SetSQL(sql);
    query.Open();
    // The conditional covers the whole "or": no row or no column gives an empty text, and only
    // otherwise is field 0 read.
    return query.IsEmpty() || query.FieldCount() < 1 ? QString() : query.Fields(0)->AsString().trimmed();
}

qint32 TCustomConnection::ServerMajorVersion()
{
    return majorOf(ServerVersionText());
}

// The version of the client library in this process, not of the server, so no open query is
// needed. SQLite's number 3045001 divided by 1000000 gives 3, libpq's 160002 divided by 10000
// gives 16. Without a known dialect the result is 0.
qint32 TCustomConnection::ClientMajorVersion() const
{
    const QString dialect = Dialect();
    if (dialect == u"SQLITE")
        return sqlite3_libversion_number() / 1000000;
    if (dialect == u"POSTGRESQL")
        return rtl::PgClient().PQlibVersion() / 10000;
    return 0;
}

// ---- TFDConnection ----------------------------------------------------------------

const rtl::TClassInfo& TFDConnection::StaticClassInfo()
{
    static const rtl::TClassInfo info(QStringLiteral("TFDConnection"), &TCustomConnection::StaticClassInfo());
    return info;
}

// Only builds the engine; Open makes the connection. Driver IDs are compared exactly, letter case
// included, so "sqlite" ends in the unknown driver error at the bottom.
std::unique_ptr<rtl::TSQLConnection> TFDConnection::CreateEngineConnection() const
{
    const QString id = DriverName();
    const QString server = param(Params, "Server");
    const QString database = param(Params, "Database");
    if (id == u"SQLite")
        return std::make_unique<rtl::TSQLiteConnection>(database);
    if (id == u"PG") {
        QVector<QPair<QString, QString>> pg;
        // Empty values are left out, so that libpq applies its own default for them, such as port
        // 5432.
        auto add = [&pg](const char* key, const QString& value) {
            if (!value.isEmpty())
                pg.append({QLatin1String(key), value});
        };
        add("host", server);
        add("port", param(Params, "Port"));
        add("dbname", database);
        add("user", param(Params, "User_Name"));
        add("password", param(Params, "Password"));
        add("application_name", param(Params, "ApplicationName"));
        return std::make_unique<rtl::TPgConnection>(pg);
    }
    if (id == u"MySQL" || id == u"FB" || id == u"IB") {
        rtl::TQtSqlConnectionInfo info;
        info.Driver = id == u"MySQL" ? QStringLiteral("QMYSQL") : QStringLiteral("QIBASE");
        info.Host = server;
        info.Port = portOf(Params);
        info.Database = database;
        info.UserName = param(Params, "User_Name");
        info.Password = param(Params, "Password");
        // The character set becomes an option of the QIBASE driver, so it is passed for Firebird
        // and InterBase only: "UTF8" gives "ISC_DPB_LC_CTYPE=UTF8". For MySQL the parameter is not
        // used.
        const QString charset = param(Params, "CharacterSet");
        if (id != u"MySQL" && !charset.isEmpty())
            info.Options = QStringLiteral("ISC_DPB_LC_CTYPE=") + charset;
        return std::make_unique<rtl::TQtSqlConnection>(info);
    }
    if (id == u"ODBC") {
        rtl::TQtSqlConnectionInfo info;
        info.Driver = QStringLiteral("QODBC");
        // A named data source wins; Database is used only when DataSource is empty.
        const QString source = param(Params, "DataSource");
        info.Database = source.isEmpty() ? database : source;
        info.UserName = param(Params, "User_Name");
        info.Password = param(Params, "Password");
        return std::make_unique<rtl::TQtSqlConnection>(info);
    }
    if (id == u"MSSQL") {
        // SQL Server takes the port after a comma in the server item: server "db1", port "1433"
        // and database "sales" give "SERVER=db1,1433;DATABASE=sales;". Without a port the comma is
        // left out too.
        const QString port = param(Params, "Port");
        return throughODBCDriver(ddMSSQL, {QStringLiteral("SQL Server")},
                                 QStringLiteral("SERVER=") + server + (port.isEmpty() ? QString() : u',' + port) +
                                     QStringLiteral(";DATABASE=") + database + u';',
                                 Params);
    }
    if (id == u"MSAcc")
        return throughODBCDriver(ddACCESS, {QStringLiteral("Access")}, QStringLiteral("DBQ=") + database + u';',
                                 Params);
    if (id == u"Ora")
        noClient(ddORA);
    if (id == u"DB2")
        noClient(ddDB2);
    if (id == u"Infx")
        noClient(ddINFORMIX);
    if (id == u"ASA")
        noClient(ddSQLAnywhere);
    if (id == u"ADS")
        noClient(ddAdvantageDB);
    // Tested apart from the unknown IDs so that a missing DriverID is reported as such and not as
    // an unknown driver with a blank name.
    if (id.isEmpty())
        throw rtl::EDatabaseError(QStringLiteral("The connection names no driver: its DriverID is empty."));
    throw rtl::EDatabaseError(QStringLiteral("Unknown database driver: %1").arg(id));
}

// The catalog query is chosen by the dialect of the open engine, not by the driver ID. Views are
// listed together with tables.
void TFDConnection::GetTableNames(rtl::TStringList& List, bool SystemObjects) const
{
    const QString dialect = Dialect();
    QString sql;
    if (dialect == u"SQLITE") {
        sql = QStringLiteral("select name from sqlite_master where type in ('table', 'view')") +
              (SystemObjects ? QString() : QStringLiteral(" and name not like 'sqlite%'")) +
              QStringLiteral(" order by name");
    } else if (dialect == u"POSTGRESQL") {
        // Covers plain, partitioned and foreign tables, views and materialized views. With
        // "public" as the current schema, its table orders is listed as "orders" and log in schema
        // audit as "audit.log". Toast and temporary schemas are left out even when system objects
        // are wanted.
        sql = QStringLiteral("select case when n.nspname = current_schema() then c.relname "
                             "else n.nspname || '.' || c.relname end from pg_class c "
                             "join pg_namespace n on n.oid = c.relnamespace "
                             "where c.relkind in ('r', 'p', 'f', 'v', 'm') and n.nspname not like 'pg_toast%' "
                             "and n.nspname not like 'pg_temp%'") +
              (SystemObjects ? QString()
                             : QStringLiteral(" and n.nspname not in ('pg_catalog', 'information_schema')")) +
              QStringLiteral(" order by 1");
    } else if (dialect == u"MYSQL") {
        // Names in the current database stay bare, others get their database in front. With no
        // current database, database() is null, the comparison never holds, and the names are all
        // qualified.
        sql = QStringLiteral("select case when TABLE_SCHEMA = database() then TABLE_NAME "
                             "else concat(TABLE_SCHEMA, '.', TABLE_NAME) end from information_schema.TABLES") +
              (SystemObjects ? QString()
                             : QStringLiteral(" where TABLE_SCHEMA not in ('mysql', 'sys', 'information_schema', "
                                              "'performance_schema')")) +
              QStringLiteral(" order by 1");
    } else if (dialect == u"FIREBIRD" || dialect == u"INTERBASE") {
        sql = QStringLiteral("select RDB$RELATION_NAME from RDB$RELATIONS") +
              (SystemObjects ? QString()
                             : QStringLiteral(" where RDB$SYSTEM_FLAG = 0 or RDB$SYSTEM_FLAG is null")) +
              QStringLiteral(" order by RDB$RELATION_NAME");
    }
    if (!sql.isEmpty()) {
        setNames(List, firstColumnOf(*this, sql));
        return;
    }
    // Other drivers go through ODBC, whose driver lists the objects itself.
    setNames(List, odbcTableNames(*this, SystemObjects));
}

// ---- TIBDatabase ------------------------------------------------------------------

const rtl::TClassInfo& TIBDatabase::StaticClassInfo()
{
    static const rtl::TClassInfo info(QStringLiteral("TIBDatabase"), &TCustomConnection::StaticClassInfo());
    return info;
}

// Judged by the file ending alone, in any letter case: "srv:/data/Shop.FDB" gives FB, while
// "shop.gdb" or an alias without that ending gives IB.
QString TIBDatabase::EngineDriverID() const
{
    return DatabaseName.toLower().endsWith(u".fdb") ? QStringLiteral("FB") : QStringLiteral("IB");
}

std::unique_ptr<rtl::TSQLConnection> TIBDatabase::CreateEngineConnection() const
{
    // The client library reads "server:path" and "server/port:path" itself.
    rtl::TQtSqlConnectionInfo info;
    info.Driver = QStringLiteral("QIBASE");
    info.Database = DatabaseName;
    info.UserName = param(Params, "user_name");
    info.Password = param(Params, "password");
    const QString charset = param(Params, "lc_ctype");
    if (!charset.isEmpty())
        info.Options = QStringLiteral("ISC_DPB_LC_CTYPE=") + charset;
    return std::make_unique<rtl::TQtSqlConnection>(info);
}

// Lists tables without views: a relation with a view definition is filtered out. The parentheses
// around the system flag test matter, because "and" binds tighter than "or" and a view with a null
// flag would otherwise get in.
void TIBDatabase::GetTableNames(rtl::TStringList& List, bool SystemTables) const
{
    setNames(List, firstColumnOf(*this, QStringLiteral("select RDB$RELATION_NAME from RDB$RELATIONS "
                                                       "where RDB$VIEW_BLR is null") +
                                            (SystemTables ? QString()
                                                          : QStringLiteral(" and (RDB$SYSTEM_FLAG = 0 or "
                                                                           "RDB$SYSTEM_FLAG is null)")) +
                                            QStringLiteral(" order by RDB$RELATION_NAME")));
}

// ---- TADOConnection ---------------------------------------------------------------

namespace {

// Loading clears the driver manager's version text even when the library is already
// there: load only once, so that the text stays readable.
void ensureODBCLibrary()
{
    if (!ODBCLibraryLoaded())
        LoadODBCLibrary();
}

// The cast is unchecked, so Fn must be the exact type of the named function; callers take it from
// the ODBC header with decltype.
template <class Fn>
Fn odbcProc(const char* name)
{
    ensureODBCLibrary();
    return reinterpret_cast<Fn>(GetODBCProcAddress(QString::fromLatin1(name)));
}

// The driver manager's diagnostics of a handle, one record per line.
QString odbcDiagnostics(SQLSMALLINT type, SQLHANDLE handle)
{
    QStringList lines;
    // ODBC counts diagnostic records from 1. The loop ends at the first number that has no record.
    for (SQLSMALLINT record = 1;; ++record) {
        SQLCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLCHAR text[1024] = {};
        SQLSMALLINT length = 0;
        const SQLRETURN rc = ODBCProcs.GetDiagRec(type, handle, record, state, &native, text, sizeof text, &length);
        if (!SQL_SUCCEEDED(rc))
            break;
        lines << QString::fromUtf8(reinterpret_cast<const char*>(text));
    }
    return lines.join(u'\n');
}

// The statement handle of one call, freed when the call ends.
class StatementHandle {
public:
    // The ODBC library must be loaded by now; connectionHandle, which supplies the argument, sees
    // to that. When allocation fails there is no statement to ask, so the message is read from the
    // connection handle.
    explicit StatementHandle(SQLHANDLE connection)
    {
        if (!SQL_SUCCEEDED(ODBCProcs.AllocHandle(SQL_HANDLE_STMT, connection, &handle_)))
            throw rtl::EDatabaseError(odbcDiagnostics(SQL_HANDLE_DBC, connection));
    }
    ~StatementHandle() { ODBCProcs.FreeHandle(SQL_HANDLE_STMT, handle_); }
    // A copy would free the same handle twice.
    StatementHandle(const StatementHandle&) = delete;
    StatementHandle& operator=(const StatementHandle&) = delete;
    SQLHANDLE get() const { return handle_; }
    // SQL_NO_DATA passes as success: it marks the end of a fetch, and an update or delete that
    // touched no row may return it too.
    void check(SQLRETURN rc) const
    {
        if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA)
            throw rtl::EDatabaseError(odbcDiagnostics(SQL_HANDLE_STMT, handle_));
    }

private:
    SQLHANDLE handle_ = SQL_NULL_HANDLE;
};

// Reads a value of any length in pieces. A null gives an empty text. Bytes are collected first and
// decoded once at the end, because a piece may stop in the middle of a UTF-8 character.
QString columnText(const StatementHandle& statement, SQLUSMALLINT column)
{
    QByteArray text;
    char chunk[512];
    for (;;) {
        SQLLEN length = 0;
        const SQLRETURN rc = ODBCProcs.GetData(statement.get(), column, SQL_C_CHAR, chunk, sizeof chunk, &length);
        if (rc == SQL_NO_DATA || length == SQL_NULL_DATA)
            break;
        statement.check(rc);
        // Length is what remained before this call, and one byte of the chunk goes to the
        // terminator. A value of 1200 bytes reports 1200, 689 and 178, so 511, 511 and 178 bytes
        // are appended. SQL_NO_TOTAL means more remains but the driver cannot say how much.
        if (rc == SQL_SUCCESS_WITH_INFO && (length == SQL_NO_TOTAL || length >= SQLLEN(sizeof chunk))) {
            text.append(chunk, qsizetype(sizeof chunk) - 1);
            continue;
        }
        text.append(chunk, qsizetype(qstrnlen(chunk, sizeof chunk)));
        break;
    }
    return QString::fromUtf8(text);
}

} // namespace

const rtl::TClassInfo& TADOConnection::StaticClassInfo()
{
    static const rtl::TClassInfo info(QStringLiteral("TADOConnection"), &TCustomConnection::StaticClassInfo());
    return info;
}

std::unique_ptr<rtl::TSQLConnection> TADOConnection::CreateEngineConnection() const
{
    // The engine puts a data source string into the form QtSql's ODBC driver takes.
    rtl::TQtSqlConnectionInfo info;
    info.Driver = QStringLiteral("QODBC");
    info.Database = TranslateADOConnectionString(ConnectionString);
    return std::make_unique<rtl::TQtSqlConnection>(info);
}

namespace {

// Works only for connections run by the QtSql engine; with another engine, or none, it raises. The
// handle is borrowed: it stays the engine's, must not be freed here, and is valid only while the
// connection is open.
SQLHANDLE connectionHandle(const TCustomConnection& connection)
{
    const auto* engine = dynamic_cast<const rtl::TQtSqlConnection*>(connection.SQLConnection());
    const QVariant handle = engine ? engine->NativeHandle() : QVariant();
    // QODBC hands its connection handle over as a pointer-sized value.
    if (!handle.isValid() || handle.metaType().sizeOf() != int(sizeof(SQLHANDLE)))
        throw rtl::EDatabaseError(QStringLiteral("The connection is not open."));
    ensureODBCLibrary();
    return *static_cast<const SQLHANDLE*>(handle.constData());
}

// A value longer than 511 bytes comes back cut, since the driver manager reports truncation as a
// success with a warning.
QString infoText(SQLHANDLE connection, SQLUSMALLINT type)
{
    char text[512] = {};
    SQLSMALLINT length = 0;
    if (!SQL_SUCCEEDED(ODBCProcs.GetInfo(connection, type, text, sizeof text, &length)))
        throw rtl::EDatabaseError(odbcDiagnostics(SQL_HANDLE_DBC, connection));
    return QString::fromUtf8(text);
}

QString currentCatalog(SQLHANDLE connection)
{
    const auto getConnectAttr = odbcProc<decltype(&::SQLGetConnectAttr)>("SQLGetConnectAttr");
    char text[512] = {};
    SQLINTEGER length = 0;
    if (SQL_SUCCEEDED(getConnectAttr(connection, SQL_ATTR_CURRENT_CATALOG, text, sizeof text, &length)))
        return QString::fromUtf8(text);
    // Drivers without the attribute still name their database.
    return infoText(connection, SQL_DATABASE_NAME);
}

// The tables and views an ODBC driver lists, each named in full: catalog and schema
// in front where the driver gives them, the connection's own catalog left out.
QStringList odbcTableNames(const TCustomConnection& connection, bool systemTables)
{
    // With own catalog "sales", table orders in schema dbo is listed as "dbo.orders", and the same
    // table in catalog "archive" as "archive.dbo.orders".
    const QString own = currentCatalog(connectionHandle(connection));
    QStringList names;
    for (const TADOSchemaTable& table : ODBCSchemaTables(connection)) {
        const QString type = table.TABLE_TYPE.toUpper();
        if (type != u"TABLE" && type != u"VIEW" && !(systemTables && type == u"SYSTEM TABLE"))
            continue;
        QStringList parts;
        if (!table.TABLE_CATALOG.isEmpty() && table.TABLE_CATALOG != own)
            parts << table.TABLE_CATALOG;
        if (!table.TABLE_SCHEMA.isEmpty())
            parts << table.TABLE_SCHEMA;
        parts << table.TABLE_NAME;
        names << parts.join(u'.');
    }
    return names;
}

} // namespace

// Supports four property names, compared without regard to case or outer spaces. The name is
// checked before the handle is fetched, so an unknown name gives the item error even on a closed
// connection.
QString TADOConnection::Properties(const QString& Name) const
{
    const QString key = Name.trimmed();
    const bool known = key.compare(u"DBMS Name", Qt::CaseInsensitive) == 0 ||
                       key.compare(u"DBMS Version", Qt::CaseInsensitive) == 0 ||
                       key.compare(u"USER NAME", Qt::CaseInsensitive) == 0 ||
                       key.compare(u"Current Catalog", Qt::CaseInsensitive) == 0;
    if (!known)
        throw rtl::EDatabaseError(QString::fromLatin1(ADOItemNotFoundMessage));
    const SQLHANDLE dbc = connectionHandle(*this);
    if (key.compare(u"DBMS Name", Qt::CaseInsensitive) == 0)
        return infoText(dbc, SQL_DBMS_NAME);
    if (key.compare(u"DBMS Version", Qt::CaseInsensitive) == 0)
        return infoText(dbc, SQL_DBMS_VER);
    if (key.compare(u"USER NAME", Qt::CaseInsensitive) == 0)
        return infoText(dbc, SQL_USER_NAME);
    return currentCatalog(dbc);
}

// Opens a closed connection without looking at AutoConnect, unlike ExecSQL. Returns the affected
// row count, or -1 when the driver gives none.
qint64 TADOConnection::Execute(const QString& CommandText)
{
    if (!Connected())
        Open();
    // Frees the statement on each way out, also when check raises; check reads the diagnostics
    // before that happens.
    const StatementHandle statement(connectionHandle(*this));
    const auto setStmtAttr = odbcProc<decltype(&::SQLSetStmtAttr)>("SQLSetStmtAttr");
    const auto execDirect = odbcProc<decltype(&::SQLExecDirectW)>("SQLExecDirectW");
    const auto rowCount = odbcProc<decltype(&::SQLRowCount)>("SQLRowCount");
    // A driver that cannot limit the time answers with a warning; the statement still runs.
    setStmtAttr(statement.get(), SQL_ATTR_QUERY_TIMEOUT,
                reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(qMax(0, CommandTimeout))), 0);
    // A writable copy, because the ODBC function takes a non-const pointer. The cast relies on
    // SQLWCHAR being 16 bits wide, and SQL_NTS on the terminator the string keeps after its text.
    std::u16string text = CommandText.toStdU16String();
    statement.check(execDirect(statement.get(), reinterpret_cast<SQLWCHAR*>(text.data()), SQL_NTS));
    SQLLEN rows = -1;
    if (!SQL_SUCCEEDED(rowCount(statement.get(), &rows)))
        rows = -1;
    return rows;
}

QVector<TADOSchemaTable> TADOConnection::OpenSchemaTables() const
{
    return ODBCSchemaTables(*this);
}

QVector<TADOSchemaTable> ODBCSchemaTables(const TCustomConnection& Connection)
{
    const StatementHandle statement(connectionHandle(Connection));
    // Null arguments set no filter, so catalogs, schemas and types all come back; the callers pick
    // what they want.
    statement.check(ODBCProcs.Tables(statement.get(), nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0));
    QVector<TADOSchemaTable> tables;
    // Columns are read from 1 to 4 because many drivers allow SQLGetData only in rising column
    // order. The braces of the appended record guarantee that order of evaluation; arguments in
    // ordinary call parentheses would not.
    for (;;) {
        const SQLRETURN rc = ODBCProcs.Fetch(statement.get());
        if (rc == SQL_NO_DATA)
            break;
        statement.check(rc);
        // ODBC names the second column TABLE_SCHEM; ADO's schema rowset TABLE_SCHEMA.
        tables.append({columnText(statement, 1), columnText(statement, 2), columnText(statement, 3),
                       columnText(statement, 4)});
    }
    return tables;
}

void TADOConnection::GetTableNames(rtl::TStringList& List, bool SystemTables) const
{
    // Cleared before the driver is asked, so the list is empty if the schema call raises.
    List.Clear();
    for (const TADOSchemaTable& table : OpenSchemaTables()) {
        if (!SystemTables && table.TABLE_TYPE.contains(QStringLiteral("SYSTEM"), Qt::CaseInsensitive))
            continue;
        // Types that merely contain "TABLE" are accepted, but a view must be exactly "VIEW".
        // "SYSTEM TABLE" is thus listed on request, and "SYSTEM VIEW" is not listed even then. The
        // catalog is not part of the name, only the schema.
        if (!table.TABLE_TYPE.contains(QStringLiteral("TABLE"), Qt::CaseInsensitive) &&
            table.TABLE_TYPE.compare(u"VIEW", Qt::CaseInsensitive) != 0)
            continue;
        List.Add(table.TABLE_SCHEMA.isEmpty() ? table.TABLE_NAME : table.TABLE_SCHEMA + u'.' + table.TABLE_NAME);
    }
}

// ---- TFDPhysDriverLink ------------------------------------------------------------

const rtl::TClassInfo& TFDPhysDriverLink::StaticClassInfo()
{
    static const rtl::TClassInfo info(QStringLiteral("TFDPhysDriverLink"), &rtl::TComponent::StaticClassInfo());
    return info;
}

TFDPhysDriverLink::TFDPhysDriverLink(TFDDriverLinkKind Kind, rtl::TComponent* Owner)
    : rtl::TComponent(Owner), kind_(Kind)
{
}

QString TFDPhysDriverLink::LinkClassName() const
{
    // Indexed by the kind, so the order must follow the TFDDriverLinkKind values; index 0 gives
    // "TFDPhysPgDriverLink". A new kind needs its name here, as a missing last entry compiles as a
    // null pointer.
    static const char* const names[FDDriverLinkKindCount] = {
        "Pg", "MySQL", "IB", "FB", "Oracle", "MSAccess", "SQLite", "MSSQL", "ODBC", "ASA", "ADS", "DB2", "Infx"};
    return QStringLiteral("TFDPhys%1DriverLink").arg(QLatin1String(names[kind_]));
}
