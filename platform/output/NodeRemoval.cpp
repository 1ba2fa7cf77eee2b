#include "platform/output/NodeRemoval.h"

#include "platform/rtl/rtlFileNames.h"
#include "platform/rtl/rtlFolderListing.h"
#include "platform/rtl/rtlStrUtils.h"

#include <QtGlobal>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rtl {

namespace {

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
    // Something put there after it was read keeps it there, and is named. (A FUSE
    // server may say EPERM of a folder that is not empty: fusefat does.)
    for (int pass = 0; pass < 2 && !removal.Gone; ++pass) {
        removal.Others = TakeOutputFolderFiles(Folder, [&](const QByteArray& file) {
            return ::unlinkat(Folder, file.constData(), 0) == 0;
        });
        if (removal.Others.Count > 0)
            return removal;
        removal.Gone = RemoveHeldNode(Parent, Name, Folder);
        removal.Error = removal.Gone ? 0 : errno;
        if (removal.Error != ENOTEMPTY && removal.Error != EPERM)
            break;
    }
    return removal;
}

void NameFolderLeft(const QByteArray& Path, const TFolderRemoval& Removal)
{
    qWarning().noquote() << Format(QStringLiteral("Left in place: \"%s\" holds what this program does not write "
                                                  "there (%s); it is removed once that is moved out of it."),
                                   {ShownFileName(DecodeFileName(Path)), Removal.Others.Shown()});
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
