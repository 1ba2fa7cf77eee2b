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

[[noreturn]] void raiseTarget(const QString& fileName, int reason)
{
    RaiseCreateError(fileName, FileErrorReason(reason));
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
    struct stat info {};
    if (::fstat(folder, &info) != 0)
        return FileErrorReason(errno);
    const TFolderWriters writers = FolderWriters(info, folder, folderPath, unmapped);
    if (writers == TFolderWriters::Anyone) {
        // On a share, who may write the folder and whose the link is are the mount's
        // word: a co-user who writes it from elsewhere may have put any link there.
        QByteArray type;
        ShownOwnersOf(folder, &type);
        return QStringLiteral("is on a file system (%1) whose owners prove nothing")
            .arg(EscapeControlCharacters(QString::fromLatin1(type), false));
    }
    if (link.st_nlink > 1)
        return QStringLiteral("has more than one name");
    const bool usersOrRoots = link.st_uid == ::geteuid() || link.st_uid == 0;
    switch (writers) {
    case TFolderWriters::UserOrRoot:
        // In a folder of the user's alone, a link of another user's proves that someone
        // else wrote there after all (a co-user whose primary group is the user's own, or
        // who holds it unlisted). Inside a user namespace, a link whose owner it does not
        // map counts as another user's there, though root's shows so too: a co-user's
        // shows as nothing else. Root's folders keep the owners an archive gave their
        // links.
        if (info.st_uid == ::geteuid() && !usersOrRoots)
            return QStringLiteral("belongs to another user (%1)").arg(OwnerName(link.st_uid));
        return {};
    case TFolderWriters::Sticky:
        // A co-user may move a link of the user's or root's into a sticky folder from any
        // folder they may write on that file system: its owner proves nothing there.
        if (!usersOrRoots)
            return QStringLiteral("belongs to another user (%1)").arg(OwnerName(link.st_uid));
        break;
    case TFolderWriters::Others:
    case TFolderWriters::OtherOwner:
    case TFolderWriters::Anyone:
        break;
    }
    return QStringLiteral("is in a folder others may write");
}

// The walk to an output: every level may stand in a folder others may write
// (/tmp/x/out.pdf), but a link, on the way or at the target's own name, is followed only
// where nobody else could have put it there. On the way, a folder of an owner the user
// namespace does not map is read as root's; at the target's own name such an owner is
// nobody the run can trust, since a co-user's folder shows as such an owner's.
const TWalkRule& wayToOutput()
{
    static const TWalkRule Rule{
        {},
        [](const TWalkStep& Step) {
            return linkRefusal(Step.Info, Step.Folder, Step.FolderPath,
                               Step.Entry ? TUnmappedOwner::Untrusted : TUnmappedOwner::Root);
        },
        {},
    };
    return Rule;
}

// The walk to a folder target (a pictures folder): the same on the way; its own name is
// never a link, since its old folder is removed with what this program put in it.
const TWalkRule& wayToFolder()
{
    static const TWalkRule Rule{
        {},
        [](const TWalkStep& Step) {
            return Step.Entry ? FileErrorReason(SymbolicLinkError) : wayToOutput().Link(Step);
        },
        {},
    };
    return Rule;
}

// The reason a link is not followed, as an output's message says it: the link, why, and
// the way out: the path it leads to, named in the variable Variable where the path
// came from one.
QString refusedLink(const QByteArray& link, const QString& why, const QByteArray& leads, const char* variable = nullptr)
{
    const QString shownLeads = EscapeControlCharacters(DecodeFileName(leads), false);
    const QString shownLink = ShownFileName(DecodeFileName(link));
    if (variable)
        return QStringLiteral("The symbolic link \"%1\" %2; to write there, name what it leads to (\"%3\") in %4 "
                              "instead")
            .arg(shownLink, why, shownLeads, QString::fromLatin1(variable));
    return QStringLiteral("The symbolic link \"%1\" %2; to write there, name what it leads to (\"%3\") instead")
        .arg(shownLink, why, shownLeads);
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
    TWalk walk = WalkToEntry(AT_FDCWD, ".", path, Kind == TTargetKind::File ? wayToOutput() : wayToFolder());
    if (Kind == TTargetKind::Folder && walk.Entry && S_ISLNK(walk.Entry->st_mode))
        raiseTarget(FileName, SymbolicLinkError);
    if (!walk.LinkRefusal.isEmpty())
        RaiseCreateError(FileName, refusedLink(walk.Level, walk.LinkRefusal, walk.LinkLeadsTo));
    // Where a link at the target led along a file, or to a name that is no file's, it
    // leads to no regular file.
    if (!walk.Folder)
        raiseTarget(FileName, walk.Led && (walk.Error == ENOTDIR || walk.Error == EISDIR) ? NotRegularFileError : walk.Error);
    if (walk.Entry) {
        const struct stat& info = *walk.Entry;
        if (const int refusal = Kind == TTargetKind::File ? fileRefusal(info) : S_ISDIR(info.st_mode) ? 0 : ENOTDIR)
            raiseTarget(FileName, refusal);
        // What its owner made read-only is not replaced, as it would not be written.
        if (Kind == TTargetKind::File && walk.EntryUnwritable != 0)
            raiseTarget(FileName, walk.EntryUnwritable);
    } else if (walk.Led) {
        // A link that leads nowhere leads to no regular file either.
        raiseTarget(FileName, NotRegularFileError);
    }
    TOutputTarget target;
    target.FolderPath = walk.Path;
    target.Name = walk.Name;
    // Read where it may be (its names are looked at for what killed runs left); a
    // folder the user may write but not read (a drop box) is held for writing alone.
    target.Folder = OpenForReading(std::move(walk.Folder));
    if (!target.Folder)
        raiseTarget(FileName, errno);
    return target;
}

TDescriptor OpenNamedFolder(const QByteArray& Path, QString* Why, const char* Variable)
{
    TWalk walk = WalkPath(AT_FDCWD, ".", Path, wayToOutput());
    if (Why)
        *Why = walk.LinkRefusal.isEmpty() ? QString()
                                          : refusedLink(walk.Level, walk.LinkRefusal, walk.LinkLeadsTo, Variable);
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
