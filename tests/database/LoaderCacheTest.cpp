// Where a database client library is: the loader's cache file read directly gives
// what ldconfig lists for it.

#include "database/xrDbRegistryInfo.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

#include <cstring>

#include <gtest/gtest.h>

namespace {

QString ldconfigListing()
{
    QProcess process;
    process.start(QStringLiteral("/sbin/ldconfig"), {QStringLiteral("-p")});
    // Any failure gives an empty listing: no start, 30 seconds passed or a non-zero exit. The
    // test's ASSERT on the listing then stops it before any name is compared.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

QByteArray cacheFile()
{
    QFile file(QStringLiteral("/etc/ld.so.cache"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(LoaderCache, TheCacheFileAnswersAsLdconfigLists)
{
    if (!QFile::exists(QStringLiteral("/sbin/ldconfig")))
        TLY_CHECKER_MISSING("ldconfig");
    const QString listing = ldconfigListing();
    const QByteArray cache = cacheFile();
    ASSERT_FALSE(listing.isEmpty());
    ASSERT_FALSE(cache.isEmpty());
    // Every name ldconfig lists, the client libraries and names it does not list.
    QSet<QString> names = {QStringLiteral("libsqlite3.so.0"), QStringLiteral("libpq.so.5"),
                           QStringLiteral("libmariadb.so.3"), QStringLiteral("libfbclient.so.2"),
                           QStringLiteral("libclntsh.so"), QStringLiteral("libnot-there.so.9"), QString()};
    // A line such as "libpq.so.5 (libc6,x86-64) => /usr/lib/libpq.so.5" gives "libpq.so.5". The
    // heading with the number of libraries has no bracket after its first word, so it adds
    // nothing.
    static const QRegularExpression entry(QStringLiteral("^\\s*(\\S+)\\s+\\("));
    for (const QString& line : listing.split(u'\n'))
        if (const auto m = entry.match(line); m.hasMatch())
            names << m.captured(1);
    // Seven names are put in by hand, so a pattern that matched no line would fail here.
    ASSERT_GT(names.size(), 50);
    for (const QString& name : names) {
        bool valid = false;
        EXPECT_EQ(FindLibraryInLoaderCacheFile(cache, name, valid), FindLibraryInLoaderCache(listing, name))
            << qPrintable(name);
        // The flag tells whether the bytes were readable as a cache, not whether the name was
        // found: it is true for the unlisted and empty names too.
        EXPECT_TRUE(valid);
    }
    bool valid = false;
    // The comparison above would also hold if both lookups found nothing, so one name must really
    // be found.
    EXPECT_FALSE(FindLibraryInLoaderCacheFile(cache, QStringLiteral("libsqlite3.so.0"), valid).isEmpty());
}

TEST(LoaderCache, DamagedOrOtherCachesAreNotRead)
{
    const QByteArray cache = cacheFile();
    // The header takes 48 bytes and each entry 24. The patches below write at offsets 20 and 52,
    // four bytes each, so this size keeps them inside the copy.
    ASSERT_GT(cache.size(), 100);
    QByteArray countTooLarge = cache;
    const quint32 huge = 0x7fffffff;
    std::memcpy(countTooLarge.data() + 20, &huge, sizeof huge);
    QByteArray nameOutside = cache;
    const quint32 outside = quint32(cache.size());
    std::memcpy(nameOutside.data() + 48 + 4, &outside, sizeof outside);
    QByteArray unterminated = cache;
    // The first entry's name offset now points at the file's last byte. With 'x' there, no zero
    // byte ends the name before the data does.
    const quint32 last = quint32(cache.size() - 1);
    std::memcpy(unterminated.data() + 48 + 4, &last, sizeof last);
    unterminated[last] = 'x';
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"old format", QByteArray("ld.so-1.7.0") + cache},
        {"header cut", cache.left(40)},
        {"entries cut", cache.left(48 + 24 * 3)},
        {"count beyond the file", countTooLarge},
        {"name beyond the file", nameOutside},
        {"name unterminated", unterminated},
    };
    for (const auto& c : cases) {
        // Starts as true, so the lookup has to clear it itself for each damaged input.
        bool valid = true;
        EXPECT_TRUE(FindLibraryInLoaderCacheFile(c.bytes, QStringLiteral("libsqlite3.so.0"), valid).isEmpty()) << c.what;
        EXPECT_FALSE(valid) << c.what;
    }
}
