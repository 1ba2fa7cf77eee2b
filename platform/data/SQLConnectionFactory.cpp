/*
 * Picks the connection class for a driver name and hands it the parameter text in the shape that
 * class takes. SQLite and ODBC receive the text whole; for the servers it is first split into key
 * and value items. Names that are not built in are looked up in a table that RegisterSQLDriver
 * fills, so a driver must be registered before a connection of its kind is asked for.
 */
#include "platform/data/SQLConnectionFactory.h"

#include "platform/data/FirebirdClient.h"
#include "platform/data/PgEngine.h"
#include "platform/data/QtSqlEngine.h"
#include "platform/data/SqliteEngine.h"
#include "platform/rtl/rtlExceptions.h"

#include <QHash>

namespace rtl {

namespace {

QHash<QString, QString> parseItems(const QString& text)
{
    QHash<QString, QString> items;
    for (const QString& item : text.split(u';', Qt::SkipEmptyParts)) {
        // Only the first "=" splits, so "Password=a=b" yields the value "a=b". Items without a key
        // or without "=" are dropped, and a repeated key keeps its last value.
        const qsizetype eq = item.indexOf(u'=');
        if (eq > 0)
            items.insert(item.left(eq).trimmed().toLower(), item.mid(eq + 1).trimmed());
    }
    return items;
}

QHash<QString, TSQLDriverFactory>& registeredDrivers()
{
    // Made on first use, so a driver may be registered while other static objects are still being
    // built.
    static QHash<QString, TSQLDriverFactory> drivers;
    return drivers;
}

} // namespace

void RegisterSQLDriver(const QString& driver, TSQLDriverFactory factory)
{
    if (factory)
        registeredDrivers().insert(driver.toUpper(), std::move(factory));
    else
        registeredDrivers().remove(driver.toUpper());
}

std::unique_ptr<TSQLConnection> CreateSQLConnection(const QString& driver, const QString& parameters)
{
    // Upper-cased here as in RegisterSQLDriver, so that the lookup ignores case.
    const QString kind = driver.toUpper();
    if (kind == u"SQLITE")
        return std::make_unique<TSQLiteConnection>(parameters);
    if (kind == u"ODBC")
        return std::make_unique<TQtSqlConnection>(TQtSqlConnectionInfo{QStringLiteral("QODBC"), {}, -1, parameters, {}, {}, {}});
    const QHash<QString, QString> items = parseItems(parameters);
    if (kind == u"PG") {
        QVector<QPair<QString, QString>> pg;
        const std::pair<const char*, const char*> keys[] = {
            {"server", "host"}, {"port", "port"}, {"database", "dbname"}, {"user_name", "user"}, {"password", "password"}};
        // Only items that were given are passed on under libpq's keywords; an absent one is left
        // out instead of being sent as empty text.
        for (const auto& [ours, theirs] : keys)
            if (items.contains(QLatin1String(ours)))
                pg.append({QLatin1String(theirs), items.value(QLatin1String(ours))});
        return std::make_unique<TPgConnection>(pg);
    }
    TQtSqlConnectionInfo info;
    if (kind == u"MYSQL")
        info.Driver = QStringLiteral("QMYSQL");
    else if (kind == u"FB" || kind == u"IB")
        info.Driver = QStringLiteral("QIBASE");
    else if (const auto it = registeredDrivers().constFind(kind); it != registeredDrivers().constEnd())
        return it.value()(parameters);
    else
        throw EDatabaseError(QStringLiteral("Unknown database driver: %1").arg(driver));
    info.Host = items.value(QStringLiteral("server"));
    // A missing port becomes -1, which QtSql takes as "use the driver's default".
    info.Port = items.value(QStringLiteral("port"), QStringLiteral("-1")).toInt();
    info.Database = items.value(QStringLiteral("database"));
    info.UserName = items.value(QStringLiteral("user_name"));
    info.Password = items.value(QStringLiteral("password"));
    return std::make_unique<TQtSqlConnection>(info);
}

void EndDatabaseClients()
{
    EndFirebirdClient();
}

} // namespace rtl
