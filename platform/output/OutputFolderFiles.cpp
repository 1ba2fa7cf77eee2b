#include "platform/output/OutputFolderFiles.h"

#include "platform/rtl/rtlFileNames.h"
#include "platform/rtl/rtlFolderListing.h"
#include "platform/rtl/rtlStrUtils.h"

#include <QStringList>
#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>

namespace rtl {

namespace {

// The names of what a folder holds besides its files that a message shows.
constexpr int ShownOthers = 5;

} // namespace

QString OutputFolderFileName(qint64 Number, bool Png)
{
    return QStringLiteral("xrrepexp%1").arg(Number, 6, 10, QLatin1Char('0')) +
           (Png ? QLatin1String(".png") : QLatin1String(".jpg"));
}

bool IsOutputFolderFileName(const QByteArray& Name)
{
    constexpr char prefix[] = "xrrepexp";
    constexpr qsizetype prefixSize = sizeof prefix - 1;
    if (!Name.startsWith(prefix) || !(Name.endsWith(".png") || Name.endsWith(".jpg")))
        return false;
    const QByteArray digits = Name.mid(prefixSize, Name.size() - prefixSize - 4);
    if (digits.size() < 6)
        return false;
    for (const char c : digits)
        if (c < '0' || c > '9')
            return false;
    return true;
}

QString TOtherEntries::Shown() const
{
    QStringList shown;
    for (const QByteArray& name : Names)
        shown << QLatin1Char('"') + EscapeControlCharacters(DecodeFileName(name), false) + QLatin1Char('"');
    QString held = shown.join(QStringLiteral(", "));
    if (Count > shown.size())
        held += QStringLiteral(" and %1 more").arg(Count - shown.size());
    return held;
}

TOtherEntries TakeOutputFolderFiles(int Folder, const std::function<bool(const QByteArray&)>& Take)
{
    TOtherEntries others;
    const auto other = [&](const QByteArray& entry) {
        const auto at = std::lower_bound(others.Names.begin(), others.Names.end(), entry);
        if (others.Names.size() < ShownOthers || at != others.Names.end()) {
            others.Names.insert(at, entry);
            if (others.Names.size() > ShownOthers)
                others.Names.removeLast();
        }
        ++others.Count;
    };
    QList<QByteArray> files;
    ForEachFolderEntry(Folder, [&](const QByteArray& entry) {
        struct stat info {};
        if (IsOutputFolderFileName(entry) && ::fstatat(Folder, entry.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode))
            files.append(entry);
        else
            other(entry);
    });
    // The last listed first: a file system that keeps a folder's entries in one list
    // may leave part of one behind where it goes from the middle of the list (fusefat,
    // for a long name whose entries straddle two clusters), and the folder could not
    // be removed.
    for (qsizetype i = files.size() - 1; i >= 0; --i)
        if (!Take(files[i]))
            other(files[i]);
    return others;
}

} // namespace rtl
