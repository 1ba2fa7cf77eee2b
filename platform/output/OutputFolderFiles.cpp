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
    ForEachFolderEntry(Folder, [&](const QByteArray& entry) {
        struct stat info {};
        if (IsOutputFolderFileName(entry) && ::fstatat(Folder, entry.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode) && Take(entry))
            return;
        const auto at = std::lower_bound(others.Names.begin(), others.Names.end(), entry);
        if (others.Names.size() < ShownOthers || at != others.Names.end()) {
            others.Names.insert(at, entry);
            if (others.Names.size() > ShownOthers)
                others.Names.removeLast();
        }
        ++others.Count;
    });
    return others;
}

} // namespace rtl
