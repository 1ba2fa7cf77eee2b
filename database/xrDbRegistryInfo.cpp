#include "database/xrDbRegistryInfo.h"

#include "platform/rtl/rtlStringList.h"
#include "platform/rtl/rtlSystem.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

QString GetDBClientLibraryName(TDBDrv Drv)
{
    switch (Drv) {
    case ddIB: return QStringLiteral("libgds.so");
    case ddFB: return QStringLiteral("libfbclient.so.2");
    case ddPGSQL:
    case ddRedshift: return QStringLiteral("libpq.so.5");
    case ddORA: return QStringLiteral("libclntsh.so");
    case ddMYSQL: return QStringLiteral("libmariadb.so.3");
    case ddSQLite: return QStringLiteral("libsqlite3.so.0");
    case ddAdvantageDB: return QStringLiteral("libace64.so");
    default: return {};
    }
}

QString FindLibraryInLoaderCache(const QString& LoaderCacheText, const QString& LibraryName)
{
    // Lines read: "<tab>libpq.so.5 (libc6,x86-64) => /lib/x86_64-linux-gnu/libpq.so.5".
    static const QRegularExpression line(QStringLiteral("^\\s*(\\S+)\\s+\\(([^)]*)\\)\\s+=>\\s+(.+?)\\s*$"));
    QString fallback;
    for (const QString& text : LoaderCacheText.split(u'\n')) {
        const auto m = line.match(text);
        if (!m.hasMatch() || m.captured(1) != LibraryName)
            continue;
        if (m.captured(2).contains(QStringLiteral("x86-64")) || m.captured(2).contains(QStringLiteral("64bit")))
            return m.captured(3);
        if (fallback.isEmpty())
            fallback = m.captured(3);
    }
    return fallback;
}

QString GetDBClientLibraryPath(TDBDrv Drv)
{
    const QString name = GetDBClientLibraryName(Drv);
    if (name.isEmpty())
        return {};
    // A library beside the program wins, as on Windows for SQLite.
    const QString beside = rtl::ProgramFolder() + name;
    if (QFileInfo::exists(beside))
        return beside;
    for (const char* ldconfig : {"/sbin/ldconfig", "/usr/sbin/ldconfig"}) {
        if (!QFileInfo::exists(QLatin1String(ldconfig)))
            continue;
        QProcess process;
        process.start(QLatin1String(ldconfig), {QStringLiteral("-p")});
        if (!process.waitForFinished(10000))
            return {};
        return FindLibraryInLoaderCache(QString::fromLocal8Bit(process.readAllStandardOutput()), name);
    }
    return {};
}

void GetOracleHomes(rtl::TStringList& List)
{
    List.Clear();
    const QString home = rtl::GetEnvironmentVariable(QStringLiteral("ORACLE_HOME"));
    if (!home.isEmpty())
        List.Add(home);
    QFile oratab(QStringLiteral("/etc/oratab"));
    if (!oratab.open(QIODevice::ReadOnly))
        return;
    // "SID:HOME:Y" lines; "#" starts a comment.
    for (const QByteArray& raw : oratab.readAll().split('\n')) {
        const QString text = QString::fromLocal8Bit(raw).trimmed();
        if (text.isEmpty() || text.startsWith(u'#'))
            continue;
        const QStringList parts = text.split(u':');
        if (parts.size() >= 2 && !parts[1].isEmpty() && List.IndexOf(parts[1]) < 0)
            List.Add(parts[1]);
    }
}
