#include "platform/output/OutputTarget.h"

#include "platform/output/FolderTrust.h"
#include "platform/output/PathWalk.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlFileNames.h"
#include "platform/rtl/rtlRegularFile.h"
#include "platform/rtl/rtlStrUtils.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rtl {

namespace {

// More links than this at a target make a loop, as the system counts.
constexpr int MaxTargetLinks = 40;
// How often the target is looked at again where runs at once each put a file in its
// place while it was looked at, before giving up.
constexpr int MaxReplacedTries = 100;

[[noreturn]] void raiseTarget(const QString& fileName, int reason)
{
    RaiseCreateError(fileName, FileErrorReason(reason));
}

// The folder part of a path: empty for a name in the current folder.
QByteArray folderOfPath(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray() : slash == 0 ? QByteArray("/") : path.left(slash);
}

QByteArray nameOfPath(const QByteArray& path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

// The node the entry Name of the open Folder holds, open without following a link, its
// status in Info and, for a regular file, in Unwritable why the user may not write it
// (0 where they may); none (errno saying why, ENOENT where nothing is there) where it
// cannot be had. On a FUSE mount a node answers nothing more once its last name is gone:
// where another run's rename put its file in Name's place meanwhile, that file is the one
// there, and is looked at instead.
TDescriptor openTargetNode(int folder, const QByteArray& name, struct stat& info, int& unwritable)
{
    for (int tries = 0;; ++tries) {
        TDescriptor node(::openat(folder, name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (!node)
            return node;
        if (::fstatat(node.Get(), "", &info, AT_EMPTY_PATH) == 0) {
            unwritable = !S_ISREG(info.st_mode) || ::faccessat(folder, name.constData(), W_OK, AT_SYMLINK_NOFOLLOW) == 0
                             ? 0
                             : errno;
            if (unwritable != ENOENT)
                return node;
        }
        if (errno != ENOENT || tries == MaxReplacedTries) {
            // Not the ENOENT of a name with nothing there: the name never held one node
            // long enough to be looked at.
            errno = errno == ENOENT ? EAGAIN : errno;
            return TDescriptor();
        }
    }
}

// Why an existing node is no file to replace, 0 when it is one.
int fileRefusal(const struct stat& info)
{
    if (S_ISDIR(info.st_mode))
        return EISDIR;
    return S_ISREG(info.st_mode) ? 0 : NotRegularFileError;
}

// Why the link Link (its status), held in the open Folder found at FolderPath, is not
// to be followed; empty when it is. Unmapped: whose a folder an owner the user namespace
// does not map is taken for.
QString linkRefusal(const struct stat& link, int folder, const QByteArray& folderPath, TUnmappedOwner unmapped)
{
    if (link.st_nlink > 1)
        return QStringLiteral("has more than one name");
    struct stat info {};
    if (::fstat(folder, &info) != 0)
        return FileErrorReason(errno);
    // Whether the link's owner is the user or root: on the way, an owner the user
    // namespace does not map counts as root's, as its folder does.
    const bool ownLink = link.st_uid == ::geteuid() || link.st_uid == 0 ||
                         (unmapped == TUnmappedOwner::Root && !MappedHere(link.st_uid));
    switch (FolderWriters(info, folder, folderPath, unmapped)) {
    case TFolderWriters::UserOrRoot:
        // In a folder of the user's alone, a link of another user's proves that someone
        // else wrote there after all (a co-user whose primary group is the user's own).
        // Root's folders keep the owners an archive gave their links.
        if (info.st_uid == ::geteuid() && !ownLink)
            return QStringLiteral("belongs to another user (%1)").arg(OwnerName(link.st_uid));
        return {};
    case TFolderWriters::Sticky:
        // A co-user may move a link of the user's or root's into a sticky folder from any
        // folder they may write on that file system: its owner proves nothing there.
        if (link.st_uid != ::geteuid() && link.st_uid != 0)
            return QStringLiteral("belongs to another user (%1)").arg(OwnerName(link.st_uid));
        break;
    case TFolderWriters::Others:
    case TFolderWriters::OtherOwner:
        break;
    }
    return QStringLiteral("is in a folder others may write");
}

// The walk of the folders on the way to an output: every level may stand in a folder
// others may write (/tmp/x/out.pdf), but a link on the way is followed only as one at
// the target is, an unmapped owner's folder read as root's.
const TWalkRule& wayToOutput()
{
    static const TWalkRule Rule{
        {},
        [](const TWalkStep& Step) {
            return linkRefusal(Step.Info, Step.Folder, Step.FolderPath, TUnmappedOwner::Root);
        },
        {},
    };
    return Rule;
}

// The reason a link is not followed, as an output's message says it: the link, why, and
// the way out.
QString refusedLink(const QByteArray& link, const QString& why, const QByteArray& leads)
{
    return QStringLiteral("The symbolic link \"%1\" %2; to write there, name what it leads to (\"%3\") instead")
        .arg(ShownFileName(DecodeFileName(link)), why, EscapeControlCharacters(DecodeFileName(leads), false));
}

// The folder Path names, from the folder held as From at FromPath (AT_FDCWD: the
// current one), walked as the way to an output is; EFCreateError naming FileName where
// it is refused. Led: the path a link at the target holds, which leads to no regular
// file where it leads through a file.
TWalk walkToOutput(const QString& fileName, int from, const QByteArray& fromPath, const QByteArray& path, bool led)
{
    TWalk walk = WalkPath(from, fromPath, path, wayToOutput());
    if (!walk.LinkRefusal.isEmpty())
        RaiseCreateError(fileName, refusedLink(walk.Level, walk.LinkRefusal, walk.LinkText));
    if (!walk.Folder)
        raiseTarget(fileName, led && walk.Error == ENOTDIR ? NotRegularFileError : walk.Error);
    return walk;
}

} // namespace

void RaiseCreateError(const QString& FileName, const QString& Reason)
{
    throw EFCreateError(Format(QString::fromLatin1(msg::FCreateError), {ShownFileName(FileName), Reason}));
}

void RaiseChangedMeanwhile(const QString& FileName)
{
    RaiseCreateError(FileName, QStringLiteral("It was changed by someone else while this program wrote it"));
}

TOutputTarget ResolveOutputTarget(const QString& FileName, TTargetKind Kind)
{
    if (FileName.isEmpty())
        raiseTarget(FileName, ENOENT);
    QByteArray path = EncodeFileName(FileName);
    // A name that ends in "/" names a folder.
    if (path.size() > 1 && path.endsWith('/')) {
        if (Kind == TTargetKind::File)
            raiseTarget(FileName, EISDIR);
        while (path.size() > 1 && path.endsWith('/'))
            path.chop(1);
    }
    TOutputTarget target;
    TWalk walk = walkToOutput(FileName, AT_FDCWD, ".", folderOfPath(path), false);
    TDescriptor folder = std::move(walk.Folder);
    target.FolderPath = walk.Path;
    target.Name = nameOfPath(path);
    int links = 0;
    for (;; ++links) {
        if (!IsPlainName(target.Name))
            raiseTarget(FileName, links > 0 ? NotRegularFileError : EISDIR);
        struct stat info {};
        int unwritable = 0;
        const TDescriptor node = openTargetNode(folder.Get(), target.Name, info, unwritable);
        if (!node) {
            if (errno != ENOENT)
                raiseTarget(FileName, errno);
            // A link that leads nowhere leads to no regular file either.
            if (links > 0)
                raiseTarget(FileName, NotRegularFileError);
            break;
        }
        if (!S_ISLNK(info.st_mode)) {
            if (const int refusal = Kind == TTargetKind::File ? fileRefusal(info) : S_ISDIR(info.st_mode) ? 0 : ENOTDIR)
                raiseTarget(FileName, refusal);
            // What its owner made read-only is not replaced, as it would not be written.
            if (Kind == TTargetKind::File && unwritable != 0)
                raiseTarget(FileName, unwritable);
            break;
        }
        if (Kind == TTargetKind::Folder)
            raiseTarget(FileName, SymbolicLinkError);
        if (links == MaxTargetLinks)
            raiseTarget(FileName, ELOOP);
        QByteArray leads(PATH_MAX, Qt::Uninitialized);
        const ssize_t size = ::readlinkat(node.Get(), "", leads.data(), std::size_t(leads.size()));
        if (size <= 0 || size >= leads.size())
            raiseTarget(FileName, size < 0 ? errno : ENAMETOOLONG);
        leads.truncate(size);
        // At the output's own name, an owner the user namespace does not map is nobody
        // the run can trust: a co-user's folder shows as such an owner's.
        const QString refusal = linkRefusal(info, folder.Get(), target.FolderPath, TUnmappedOwner::Untrusted);
        if (!refusal.isEmpty())
            RaiseCreateError(FileName, refusedLink(PathIn(target.FolderPath, target.Name), refusal, leads));
        // The next step from the folder held: an absolute link from the root, a relative
        // one from the link's own folder, each folder on its way walked as the target's.
        TWalk next = walkToOutput(FileName, folder.Get(), target.FolderPath, folderOfPath(leads), true);
        folder = std::move(next.Folder);
        target.FolderPath = next.Path;
        target.Name = nameOfPath(leads);
    }
    // The folder of the file links lead to, as the system names it from the root.
    if (links > 0)
        target.FolderPath = ShownFolderPath(folder.Get(), target.FolderPath);
    // Read where it may be (its names are looked at for what killed runs left); a
    // folder the user may write but not read (a drop box) is held for writing alone.
    target.Folder = OpenForReading(std::move(folder));
    if (!target.Folder)
        raiseTarget(FileName, errno);
    return target;
}

TDescriptor OpenNamedFolder(const QByteArray& Path, QString* Why)
{
    TWalk walk = WalkPath(AT_FDCWD, ".", Path, wayToOutput());
    if (Why)
        *Why = walk.LinkRefusal.isEmpty() ? QString() : refusedLink(walk.Level, walk.LinkRefusal, walk.LinkText);
    errno = walk.Error;
    return OpenForReading(std::move(walk.Folder));
}

int TargetRefusal(int Folder, const QByteArray& Name, TTargetKind Kind, std::optional<uid_t> Shown)
{
    struct stat info {};
    if (::fstatat(Folder, Name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? 0 : errno;
    if (Kind == TTargetKind::File) {
        if (const int refusal = fileRefusal(info))
            return refusal;
        return ::faccessat(Folder, Name.constData(), W_OK, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
    }
    // The old folder is removed with what this program put in it: a link there would lead
    // the removal to whatever it points at, another user's folder to what is theirs.
    if (S_ISLNK(info.st_mode))
        return SymbolicLinkError;
    if (!S_ISDIR(info.st_mode))
        return ENOTDIR;
    if (info.st_uid != ::geteuid() && Shown != info.st_uid)
        return NotOwnFolderError;
    // What its owner made read-only is not replaced, as a read-only file is not: its
    // pictures could not be removed from it. (A FUSE mount answers ENOENT where another
    // run's folder took the name meanwhile: that one is looked at when it is replaced.)
    if (::faccessat(Folder, Name.constData(), R_OK | W_OK | X_OK, AT_SYMLINK_NOFOLLOW) == 0 || errno == ENOENT)
        return 0;
    return errno;
}

QString CheckOutputTarget(const QString& FileName)
{
    const TOutputTarget target = ResolveOutputTarget(FileName, TTargetKind::File);
    return DecodeFileName(PathIn(target.FolderPath, target.Name));
}

} // namespace rtl
