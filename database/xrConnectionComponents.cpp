#include "database/xrConnectionComponents.h"

#include "database/xrADOUtils.h"
#include "platform/data/PgEngine.h"
#include "platform/data/QtSqlEngine.h"
#include "platform/data/SqliteEngine.h"
#include "platform/rtl/rtlExceptions.h"
#include "xrcommon/xrTypes.h"

#include <libpq-fe.h>
#include <sqlite3.h>

namespace {

QString param(const rtl::TStringList& params, const char* key)
{
    return params.Values(QLatin1String(key));
}

int portOf(const rtl::TStringList& params)
{
    bool ok = false;
    const int port = param(params, "Port").trimmed().toInt(&ok);
    return ok ? port : -1;
}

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
    info.Database = QStringLiteral("DRIVER={%1};").arg(driver) + items;
    info.UserName = param(params, "User_Name");
    info.Password = param(params, "Password");
    return std::make_unique<rtl::TQtSqlConnection>(info);
}

int majorOf(const QString& versionText)
{
    const QString digits = versionText.trimmed().section(u'.', 0, 0);
    bool ok = false;
    const int major = digits.toInt(&ok);
    return ok ? major : 0;
}

} // namespace

// ---- TCustomConnection ------------------------------------------------------------

const rtl::TClassInfo& TCustomConnection::StaticClassInfo()
{
    static const rtl::TClassInfo info(QStringLiteral("TCustomConnection"), &rtl::TComponent::StaticClassInfo());
    return info;
}

TCustomConnection::TCustomConnection(rtl::TComponent* Owner) : rtl::TComponent(Owner) {}

TCustomConnection::~TCustomConnection() = default;

bool TCustomConnection::Connected() const
{
    return engine_ && engine_->Connected();
}

void TCustomConnection::Open()
{
    if (Connected())
        return;
    std::unique_ptr<rtl::TSQLConnection> engine = CreateEngineConnection();
    engine->Open();
    engine_ = std::move(engine);
}

void TCustomConnection::Close()
{
    if (engine_)
        engine_->Close();
    engine_.reset();
}

void TCustomConnection::ExecSQL(const QString& SQL)
{
    if (!Connected()) {
        if (!AutoConnect)
            throw rtl::EDatabaseError(QStringLiteral("The connection is not open."));
        Open();
    }
    engine_->Execute(rtl::TStatement{SQL, {}});
}

QString TCustomConnection::Dialect() const
{
    return engine_ ? engine_->Dialect() : QString();
}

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
    return query.IsEmpty() || query.FieldCount() < 1 ? QString() : query.Fields(0)->AsString().trimmed();
}

qint32 TCustomConnection::ServerMajorVersion()
{
    return majorOf(ServerVersionText());
}

qint32 TCustomConnection::ClientMajorVersion() const
{
    const QString dialect = Dialect();
    if (dialect == u"SQLITE")
        return sqlite3_libversion_number() / 1000000;
    if (dialect == u"POSTGRESQL")
        return PQlibVersion() / 10000;
    return 0;
}

// ---- TFDConnection ----------------------------------------------------------------

const rtl::TClassInfo& TFDConnection::StaticClassInfo()
{
    static const rtl::TClassInfo info(QStringLiteral("TFDConnection"), &TCustomConnection::StaticClassInfo());
    return info;
}

std::unique_ptr<rtl::TSQLConnection> TFDConnection::CreateEngineConnection() const
{
    const QString id = DriverName();
    const QString server = param(Params, "Server");
    const QString database = param(Params, "Database");
    if (id == u"SQLite")
        return std::make_unique<rtl::TSQLiteConnection>(database);
    if (id == u"PG") {
        QVector<QPair<QString, QString>> pg;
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
        const QString charset = param(Params, "CharacterSet");
        if (id != u"MySQL" && !charset.isEmpty())
            info.Options = QStringLiteral("ISC_DPB_LC_CTYPE=") + charset;
        return std::make_unique<rtl::TQtSqlConnection>(info);
    }
    if (id == u"ODBC") {
        rtl::TQtSqlConnectionInfo info;
        info.Driver = QStringLiteral("QODBC");
        const QString source = param(Params, "DataSource");
        info.Database = source.isEmpty() ? database : source;
        info.UserName = param(Params, "User_Name");
        info.Password = param(Params, "Password");
        return std::make_unique<rtl::TQtSqlConnection>(info);
    }
    if (id == u"MSSQL") {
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
    if (id.isEmpty())
        throw rtl::EDatabaseError(QStringLiteral("The connection names no driver: its DriverID is empty."));
    throw rtl::EDatabaseError(QStringLiteral("Unknown database driver: %1").arg(id));
}

// ---- TIBDatabase ------------------------------------------------------------------

const rtl::TClassInfo& TIBDatabase::StaticClassInfo()
{
    static const rtl::TClassInfo info(QStringLiteral("TIBDatabase"), &TCustomConnection::StaticClassInfo());
    return info;
}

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
    static const char* const names[FDDriverLinkKindCount] = {
        "Pg", "MySQL", "IB", "FB", "Oracle", "MSAccess", "SQLite", "MSSQL", "ODBC", "ASA", "ADS", "DB2", "Infx"};
    return QStringLiteral("TFDPhys%1DriverLink").arg(QLatin1String(names[kind_]));
}
