#include "platform/output/NodeRemoval.h"

#include "platform/output/OutputFolderFiles.h"
#include "platform/rtl/rtlFileNames.h"
#include "platform/rtl/rtlFolderListing.h"
#include "platform/rtl/rtlStrUtils.h"

#include <QStringList>
#include <algorithm>
#include <QtGlobal>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rtl {

namespace {

// The names of what an output folder holds besides its files that a message shows.
constexpr int ShownOthers = 5;

bool removePrivateTreeIn(int folder, const QByteArray& name);

} // namespace

bool RemoveHeldNode(int Folder, const QByteArray& Name, int Node)
{
    struct stat held {};
    if (Folder < 0 || Name.isEmpty() || Name.contains('/') || ::fstat(Node, &held) != 0 || !IsNode(Folder, Name, Node)) {
        errno = EEXIST;
        return false;
    }
    return ::unlinkat(Folder, Name.constData(), S_ISDIR(held.st_mode) ? AT_REMOVEDIR : 0) == 0;
}

TFolderRemoval RemoveOutputFolder(int Parent, const QByteArray& Name, int Folder)
{
    TFolderRemoval removal;
    const auto removeFiles = [&] {
        removal.Others.clear();
        removal.OtherCount = 0;
        ForEachFolderEntry(Folder, [&](const QByteArray& entry) {
            struct stat info {};
            if (IsOutputFolderFileName(entry) && ::fstatat(Folder, entry.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISREG(info.st_mode) && ::unlinkat(Folder, entry.constData(), 0) == 0)
                return;
            // The first names in order, whatever order the folder lists them in.
            const auto at = std::lower_bound(removal.Others.begin(), removal.Others.end(), entry);
            if (removal.Others.size() < ShownOthers || at != removal.Others.end()) {
                removal.Others.insert(at, entry);
                if (removal.Others.size() > ShownOthers)
                    removal.Others.removeLast();
            }
            ++removal.OtherCount;
        });
    };
    // Something put there after it was read keeps it there, and is named.
    for (int pass = 0; pass < 2 && !removal.Gone; ++pass) {
        removeFiles();
        if (removal.OtherCount > 0)
            return removal;
        removal.Gone = RemoveHeldNode(Parent, Name, Folder);
        removal.Error = removal.Gone ? 0 : errno;
        if (removal.Error != ENOTEMPTY)
            break;
    }
    return removal;
}

void NameFolderLeft(const QByteArray& Path, const TFolderRemoval& Removal)
{
    QStringList names;
    for (const QByteArray& name : Removal.Others)
        names << QLatin1Char('"') + EscapeControlCharacters(DecodeFileName(name), false) + QLatin1Char('"');
    QString held = names.join(QStringLiteral(", "));
    if (Removal.OtherCount > names.size())
        held += QStringLiteral(" and %1 more").arg(Removal.OtherCount - names.size());
    qWarning().noquote() << Format(QStringLiteral("Left in place: \"%s\" holds what this program does not write "
                                                  "there (%s); it is removed once that is moved out of it."),
                                   {ShownFileName(DecodeFileName(Path)), held});
}

void NameChangedMeanwhile(const QByteArray& Path)
{
    qWarning().noquote() << Format(QStringLiteral("Left in place: \"%s\" was changed by someone else while this "
                                                  "program replaced files beside it."),
                                   {ShownFileName(DecodeFileName(Path))});
}

void RemovePrivateEntries(int Folder)
{
    // Each file goes as its name is read, so that a folder of a part for every sheet
    // costs no memory for its names; subfolders once the listing is closed, so that a
    // deep tree holds one listing at a time. A listing may pass over a name when others
    // go before it: the next pass takes what is left, while a pass still removes
    // something.
    constexpr int MaxPasses = 3;
    bool removed = true;
    for (int pass = 0; removed && pass < MaxPasses; ++pass) {
        removed = false;
        QList<QByteArray> folders;
        ForEachFolderEntry(Folder, [&](const QByteArray& Name) {
            if (::unlinkat(Folder, Name.constData(), 0) == 0)
                removed = true;
            else if (errno == EISDIR || errno == EPERM)
                folders << Name;
        });
        for (const QByteArray& name : folders)
            removed = removePrivateTreeIn(Folder, name) || removed;
    }
}

namespace {

// Every name is taken relative to its folder's descriptor and no link is followed: a
// folder swapped for a link meanwhile is removed as the link.
bool removePrivateTreeIn(int folder, const QByteArray& name)
{
    if (::unlinkat(folder, name.constData(), 0) == 0)
        return true;
    if (errno != EISDIR && errno != EPERM)
        return errno == ENOENT;
    const TDescriptor tree = OpenFolderAt(folder, name);
    if (tree)
        RemovePrivateEntries(tree.Get());
    return ::unlinkat(folder, name.constData(), AT_REMOVEDIR) == 0;
}

} // namespace

} // namespace rtl
