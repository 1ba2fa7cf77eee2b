#include "database/xrDbRegistryInfo.h"

#include "platform/rtl/rtlFileNames.h"
#include "platform/rtl/rtlStringList.h"
#include "platform/rtl/rtlSystem.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QtEndian>

#include <cstring>

namespace {

// Among the entries of one name, the first 64-bit one, else the first of any kind.
class TLibraryChoice {
public:
    void Offer(bool Wide, const QString& Path)
    {
        QString& slot = Wide ? wide_ : other_;
        if (slot.isEmpty())
            slot = Path;
    }
    bool Decided() const { return !wide_.isEmpty(); }
    QString Result() const { return wide_.isEmpty() ? other_ : wide_; }

private:
    QString wide_;
    QString other_;
};

// The loader's cache (glibc's "glibc-ld.so.cache1.1"): a header of 48 bytes, then
// entries of 24 bytes (flags, offsets of the name and the path, OS version, hardware
// capabilities) in the machine's byte order; the offsets count from the start of the
// file.
constexpr char CacheMagic[] = "glibc-ld.so.cache1.1";
constexpr qsizetype CacheHeaderSize = 48;
constexpr qsizetype CacheEntrySize = 24;
constexpr quint32 CacheArchitectureMask = 0xff00;

// The architectures ldconfig names "64bit" or "x86-64": SPARC, x86-64, S/390, PowerPC,
// MIPS n64 (and its NaN-2008 variant).
bool wideArchitecture(quint32 Flags)
{
    switch (Flags & CacheArchitectureMask) {
    case 0x0100:
    case 0x0300:
    case 0x0400:
    case 0x0500:
    case 0x0700:
    case 0x0e00: return true;
    default: return false;
    }
}

} // namespace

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
    TLibraryChoice choice;
    for (const QString& text : LoaderCacheText.split(u'\n')) {
        const auto m = line.match(text);
        if (!m.hasMatch() || m.captured(1) != LibraryName)
            continue;
        choice.Offer(m.captured(2).contains(QStringLiteral("x86-64")) || m.captured(2).contains(QStringLiteral("64bit")),
                     m.captured(3));
        if (choice.Decided())
            break;
    }
    return choice.Result();
}

QString FindLibraryInLoaderCacheFile(const QByteArray& CacheFile, const QString& LibraryName, bool& Valid)
{
    Valid = false;
    const qsizetype size = CacheFile.size();
    const char* data = CacheFile.constData();
    if (size < CacheHeaderSize || std::memcmp(data, CacheMagic, sizeof CacheMagic - 1) != 0)
        return {};
    const quint32 count = qFromUnaligned<quint32>(data + 20);
    if (count > quint64(size - CacheHeaderSize) / CacheEntrySize)
        return {};
    // A string is an offset into the file, ended by a zero byte inside it.
    const auto string = [&](quint32 Offset, const char*& Text, qsizetype& Length) {
        if (Offset >= quint64(size))
            return false;
        const void* end = std::memchr(data + Offset, 0, size_t(size - Offset));
        if (!end)
            return false;
        Text = data + Offset;
        Length = static_cast<const char*>(end) - Text;
        return true;
    };
    const QByteArray wanted = rtl::EncodeFileName(LibraryName);
    TLibraryChoice choice;
    for (quint32 i = 0; i < count; ++i) {
        const char* entry = data + CacheHeaderSize + qsizetype(i) * CacheEntrySize;
        const quint32 flags = qFromUnaligned<quint32>(entry);
        const char* name = nullptr;
        const char* path = nullptr;
        qsizetype nameLength = 0;
        qsizetype pathLength = 0;
        if (!string(qFromUnaligned<quint32>(entry + 4), name, nameLength) ||
            !string(qFromUnaligned<quint32>(entry + 8), path, pathLength))
            return {};
        if (choice.Decided() || QByteArrayView(name, nameLength) != wanted)
            continue;
        choice.Offer(wideArchitecture(flags), rtl::DecodeFileName(QByteArray(path, pathLength)));
    }
    Valid = true;
    return choice.Result();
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
    // The cache file is read directly; ldconfig, which lists the same file, is started
    // only for a cache of another format.
    QFile cache(QStringLiteral("/etc/ld.so.cache"));
    if (cache.open(QIODevice::ReadOnly)) {
        bool valid = false;
        const QString path = FindLibraryInLoaderCacheFile(cache.readAll(), name, valid);
        if (valid)
            return path;
    }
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
