#include "platform/output/OutputTarget.h"

#include "platform/output/FolderTrust.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlFileNames.h"
#include "platform/rtl/rtlRegularFile.h"
#include "platform/rtl/rtlStrUtils.h"

#include <QDir>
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

QByteArray folderOfPath(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

QByteArray nameOfPath(const QByteArray& path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

QByteArray joined(const QByteArray& folder, const QByteArray& name)
{
    return (folder == "/" ? QByteArray() : folder) + '/' + name;
}

// Where the open Folder is, as the system names it from the root where it can tell
// (its path may have taken links and ".." on the way); else Lexical, tidied.
QByteArray shownFolderPath(int folder, const QByteArray& lexical)
{
    QByteArray path(PATH_MAX, Qt::Uninitialized);
    const ssize_t size = ::readlink(("/proc/self/fd/" + QByteArray::number(folder)).constData(), path.data(), size_t(path.size()));
    if (size > 0 && size < path.size() && path.startsWith('/'))
        return path.left(size);
    return EncodeFileName(QDir::cleanPath(DecodeFileName(lexical)));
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

// Why the link Link (its status), held at Name in the open Folder found at FolderPath,
// is not to be followed; empty when it is.
QString linkRefusal(const struct stat& link, int folder, const QByteArray& folderPath)
{
    if (link.st_nlink > 1)
        return QStringLiteral("has more than one name");
    struct stat info {};
    if (::fstat(folder, &info) != 0)
        return FileErrorReason(errno);
    switch (FolderWriters(info, folderPath, [&] { return TDescriptor(::fcntl(folder, F_DUPFD_CLOEXEC, 0)); })) {
    case TFolderWriters::UserOrRoot:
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
    // The path as the system resolves it from here: relative to the current folder, with
    // its ".." left for the system (a ".." after a link leads elsewhere than on paper).
    QByteArray path = EncodeFileName(QDir::isAbsolutePath(FileName) ? FileName
                                                                    : CurrentFolder() + QLatin1Char('/') + FileName);
    // A name that ends in "/" names a folder.
    if (path.size() > 1 && path.endsWith('/')) {
        if (Kind == TTargetKind::File)
            raiseTarget(FileName, EISDIR);
        while (path.size() > 1 && path.endsWith('/'))
            path.chop(1);
    }
    TOutputTarget target;
    target.FolderPath = folderOfPath(path);
    target.Name = nameOfPath(path);
    // The folders on the way are the system's to follow: a temporary folder or an
    // output's folder may well be a link the user made.
    target.Folder = OpenNamedFolder(target.FolderPath);
    if (!target.Folder)
        raiseTarget(FileName, errno);
    int links = 0;
    for (;; ++links) {
        if (target.Name.isEmpty() || target.Name == "." || target.Name == "..")
            raiseTarget(FileName, links > 0 ? NotRegularFileError : EISDIR);
        struct stat info {};
        int unwritable = 0;
        const TDescriptor node = openTargetNode(target.Folder.Get(), target.Name, info, unwritable);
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
        const QByteArray shownLink = joined(target.FolderPath, target.Name);
        if (Kind == TTargetKind::Folder)
            raiseTarget(FileName, SymbolicLinkError);
        const QString refusal = linkRefusal(info, target.Folder.Get(), target.FolderPath);
        if (!refusal.isEmpty())
            RaiseCreateError(FileName, QStringLiteral("The symbolic link \"%1\" %2")
                                           .arg(ShownFileName(DecodeFileName(shownLink)), refusal));
        if (links == MaxTargetLinks)
            raiseTarget(FileName, ELOOP);
        QByteArray leads(PATH_MAX, Qt::Uninitialized);
        const ssize_t size = ::readlinkat(node.Get(), "", leads.data(), std::size_t(leads.size()));
        if (size <= 0 || size >= leads.size())
            raiseTarget(FileName, size < 0 ? errno : ENAMETOOLONG);
        leads.truncate(size);
        // The next step from the folder held: an absolute link from the root, a relative
        // one from the link's own folder.
        const bool absolute = leads.startsWith('/');
        const QByteArray folder = folderOfPath(leads);
        TDescriptor next = absolute                    ? OpenNamedFolder(folder)
                           : leads.contains('/') ? TDescriptor(::openat(target.Folder.Get(), folder.constData(),
                                                                       O_RDONLY | O_DIRECTORY | O_CLOEXEC))
                                                 : target.Folder.Duplicate();
        if (!next)
            raiseTarget(FileName, errno == ENOTDIR ? NotRegularFileError : errno);
        target.FolderPath = absolute ? folder : !leads.contains('/') ? target.FolderPath : joined(target.FolderPath, folder);
        target.Folder = std::move(next);
        target.Name = nameOfPath(leads);
    }
    // The folder of the file links lead to, as the system names it from the root.
    if (links > 0)
        target.FolderPath = shownFolderPath(target.Folder.Get(), target.FolderPath);
    return target;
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
    return DecodeFileName(joined(target.FolderPath, target.Name));
}

} // namespace rtl
