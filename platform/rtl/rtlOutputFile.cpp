#include "platform/rtl/rtlOutputFile.h"

#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlFileNames.h"
#include "platform/rtl/rtlInterrupt.h"
#include "platform/rtl/rtlRegularFile.h"
#include "platform/rtl/rtlScopeGuard.h"
#include "platform/rtl/rtlStrUtils.h"
#include "platform/rtl/rtlFolderLock.h"
#include "platform/rtl/rtlNodes.h"
#include "platform/rtl/rtlWorkingNodes.h"

#include <QDir>
#include <QList>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rtl {

namespace {

// More links than this at a target make a loop, as the system counts.
constexpr int MaxLinks = 40;

[[noreturn]] void raiseCreate(const QString& fileName, const QString& reason)
{
    throw EFCreateError(Format(QString::fromLatin1(msg::FCreateError), {ShownFileName(fileName), reason}));
}

[[noreturn]] void raiseWrite(const QString& fileName, const QString& reason)
{
    throw EWriteError(Format(QString::fromLatin1(msg::FWriteError), {ShownFileName(fileName), reason}));
}

// The path as the system resolves it from here: relative to the current folder, with
// its ".." left for the system (a ".." after a link leads elsewhere than on paper).
QByteArray absolutePath(const QString& fileName)
{
    const QString path = QDir::isAbsolutePath(fileName) ? fileName : QDir::currentPath() + QLatin1Char('/') + fileName;
    QByteArray bytes = EncodeFileName(path);
    while (bytes.size() > 1 && bytes.endsWith('/'))
        bytes.chop(1);
    return bytes;
}

QByteArray parentOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

QByteArray baseOf(const QByteArray& path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

QByteArray inFolder(const QByteArray& folder, const QByteArray& name)
{
    return (folder == "/" ? QByteArray() : folder) + '/' + name;
}

void syncFolder(int folder)
{
    // A rename is on the disk only once its folder is: a crash right after the run
    // would otherwise bring back the old file.
    if (folder >= 0)
        ::fsync(folder);
}

enum class TTargetKind { File, Folder };

// Why an existing node is no file to replace, 0 when it is one.
int fileRefusal(const struct stat& info)
{
    if (S_ISDIR(info.st_mode))
        return EISDIR;
    return S_ISREG(info.st_mode) ? 0 : NotRegularFileError;
}

// Why an existing node in the open Parent is no folder to replace, 0 when it is one.
// The old folder is removed with everything in it: a link there would lead the removal
// to whatever it points at, another user's folder to what is theirs. On a share that
// shows every node as one user's, a new node there shows that owner too: a folder of
// that owner is as much the user's as any there.
int folderRefusal(const struct stat& info, int parent)
{
    if (S_ISLNK(info.st_mode))
        return SymbolicLinkError;
    if (!S_ISDIR(info.st_mode))
        return ENOTDIR;
    if (info.st_uid == ::geteuid())
        return 0;
    return parent >= 0 && ShownOwnerOfNewNodes(parent) == info.st_uid ? 0 : NotOwnFolderError;
}

// Why Name in the open Folder is no target of Kind to replace, 0 when it is one or is
// not there: looked at where the output will be made, without following a link.
int refusalIn(int folder, const QByteArray& name, TTargetKind kind)
{
    struct stat info {};
    if (::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? 0 : errno;
    if (const int refusal = kind == TTargetKind::File ? fileRefusal(info) : folderRefusal(info, folder))
        return refusal;
    // What its owner made read-only is not replaced, as it would not be overwritten.
    if (kind == TTargetKind::File && ::faccessat(folder, name.constData(), W_OK, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    return 0;
}

// Whether a link is followed: only one the user or root made, as the kernel's
// protected_symlinks decides in sticky folders. Anyone who may write a folder can put
// a link there under the name of an output, leading to any file the user may write.
bool trustedLink(const struct stat& link)
{
    return link.st_uid == ::geteuid() || link.st_uid == 0;
}

[[noreturn]] void raiseForeignLink(const QString& name, const QByteArray& link, uid_t owner)
{
    raiseCreate(name, QStringLiteral("The symbolic link \"%1\" belongs to another user (%2)")
                          .arg(ShownFileName(DecodeFileName(link)), OwnerName(owner)));
}

// The path an output for Name replaces: for a file, the regular file the links there
// lead to, while each is trusted (not those of the folders on the way, which the
// system follows). EFCreateError naming Name when it is refused.
QByteArray resolveTarget(const QString& name, TTargetKind kind)
{
    if (name.isEmpty())
        raiseCreate(name, FileErrorReason(ENOENT));
    QByteArray path = absolutePath(name);
    struct stat info {};
    for (int links = 0;; ++links) {
        if (::lstat(path.constData(), &info) != 0) {
            if (errno != ENOENT)
                raiseCreate(name, FileErrorReason(errno));
            // A link that leads nowhere leads to no regular file either.
            if (links > 0)
                raiseCreate(name, FileErrorReason(NotRegularFileError));
            // A new one: its folder must be there.
            struct stat folder {};
            if (::stat(parentOf(path).constData(), &folder) != 0)
                raiseCreate(name, FileErrorReason(errno));
            if (!S_ISDIR(folder.st_mode))
                raiseCreate(name, FileErrorReason(ENOTDIR));
            return path;
        }
        if (!S_ISLNK(info.st_mode)) {
            const int refusal = kind == TTargetKind::File ? fileRefusal(info)
                                                          : folderRefusal(info, OpenNamedFolder(parentOf(path)).Get());
            if (refusal != 0)
                raiseCreate(name, FileErrorReason(refusal));
            if (kind == TTargetKind::File && ::access(path.constData(), W_OK) != 0)
                raiseCreate(name, FileErrorReason(errno));
            if (links == 0)
                return path;
            // The folder of the file the links lead to, as the system names it from the root.
            char* folder = ::realpath(parentOf(path).constData(), nullptr);
            if (!folder)
                raiseCreate(name, FileErrorReason(errno));
            const QByteArray real = inFolder(folder, baseOf(path));
            std::free(folder);
            return real;
        }
        if (!trustedLink(info))
            raiseForeignLink(name, path, info.st_uid);
        if (kind == TTargetKind::Folder)
            raiseCreate(name, FileErrorReason(SymbolicLinkError));
        if (links == MaxLinks)
            raiseCreate(name, FileErrorReason(ELOOP));
        QByteArray target(PATH_MAX, Qt::Uninitialized);
        const ssize_t size = ::readlink(path.constData(), target.data(), std::size_t(target.size()));
        if (size <= 0 || size >= target.size())
            raiseCreate(name, FileErrorReason(size < 0 ? errno : ENAMETOOLONG));
        target.truncate(size);
        path = target.startsWith('/') ? target : inFolder(parentOf(path), target);
    }
}

// Whether Name in the open Folder is the node Id, which a journal names: only where
// the identity tells it from a node that took its inode number later.
bool provenAt(int folder, const QByteArray& name, const std::optional<TNodeId>& id)
{
    return id && id->Proven() && IsPlainName(name) && NodeIdentity(folder, name) == id;
}

bool exists(int folder, const QByteArray& name)
{
    struct stat info {};
    return ::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

// Moves From to a fresh working name beside Target that nothing else has; the name, or
// empty when it cannot.
QByteArray stepAside(int folder, const QByteArray& from, const QByteArray& target)
{
    int error = 0;
    return MakeUnderFreshName(
        [&] { return WorkingName(target); },
        [&](const QByteArray& aside) {
            if (::renameat2(folder, from.constData(), folder, aside.constData(), RENAME_NOREPLACE) == 0)
                return 0;
            if (errno != EINVAL && errno != ENOSYS)
                return errno;
            // A file system that cannot refuse to replace: a fresh random name is as good.
            if (exists(folder, aside))
                return EEXIST;
            return ::renameat(folder, from.constData(), folder, aside.constData()) == 0 ? 0 : errno;
        },
        error);
}

// Moves From into the free name To: without replacing anything where the file system
// can refuse to, else only while To is not there.
bool moveToFree(int folder, const QByteArray& from, const QByteArray& to)
{
    if (::renameat2(folder, from.constData(), folder, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    return !exists(folder, to) && ::renameat(folder, from.constData(), folder, to.constData()) == 0;
}

// A new file or folder for the target Base in the open Folder, under a fresh working
// name, with the mode a plain create gives under the umask, and recorded as this
// program's in Record. EFCreateError naming Shown when it cannot be made.
TFreshNode makeWorkingNode(int folder, const QByteArray& base, TNodeKind kind, const QString& shown, TWorkingRecord& record)
{
    TFreshNode made =
        MakeRecordedNode(folder, kind, kind == TNodeKind::File ? 0666 : 0777, [&] { return WorkingName(base); }, record);
    if (!made)
        raiseCreate(shown, FileErrorReason(made.Error));
    return made;
}

// Anyone who may write the folder can put a node of their own under the working name
// of what this output wrote, or in the target's place just after it took it.
[[noreturn]] void raiseChanged(const QString& fileName)
{
    raiseCreate(fileName, QStringLiteral("It was changed by someone else while this program wrote it"));
}

void namedLeftAlone(const QByteArray& folderPath, const QByteArray& name)
{
    qWarning().noquote() << Format(QStringLiteral("Left in place: \"%s\" was changed by someone else while this "
                                                  "program replaced files beside it."),
                                   {ShownFileName(DecodeFileName(inFolder(folderPath, name)))});
}

// Puts right in the open Folder what a commit of a pictures folder (and its document
// beside it) left when its run was killed, as the journal it wrote before its first
// step says: before the document had its place, the old folder goes back and the new
// one and the new document go; once it had, only the old folder is left to go. Only
// the names the journal gives in this folder are touched, and a node only while it is
// what the journal names, by an identity that tells it from any node made later: where
// the file system keeps none, nothing is touched, and what is left is named as a
// leftover is.
void recoverCommit(int folder, const QByteArray& folderPath, TJournal::TLeft& journal)
{
    const QByteArray target = QByteArray::fromHex(journal.Value("folder-name"));
    const QByteArray temporary = QByteArray::fromHex(journal.Value("folder-temporary"));
    const QByteArray aside = QByteArray::fromHex(journal.Value("folder-aside"));
    const std::optional<TNodeId> fresh = NodeIdOf(journal.Value("folder-new"));
    const std::optional<TNodeId> old = NodeIdOf(journal.Value("folder-old"));
    const QByteArray document = QByteArray::fromHex(journal.Value("document-name"));
    const QByteArray documentTemporary = QByteArray::fromHex(journal.Value("document-temporary"));
    const std::optional<TNodeId> documentId = NodeIdOf(journal.Value("document-new"));
    const bool working = ProcessOfWorkingName(temporary) > 0 && ProcessOfWorkingName(aside) > 0 && IsPlainName(temporary) &&
                         IsPlainName(aside);
    const bool withDocument = !document.isEmpty();
    const bool proven = fresh && fresh->Proven() && (!old || old->Proven()) && (!withDocument || (documentId && documentId->Proven()));
    if (!IsPlainName(target) || !working || !fresh || !proven ||
        (withDocument && (!IsPlainName(document) || !documentId || !IsPlainName(documentTemporary) ||
                          ProcessOfWorkingName(documentTemporary) <= 0))) {
        journal.Record.Drop();
        return;
    }
    // Where the old folder went: the new one's name when the two were swapped, or a
    // name of its own when it stepped aside.
    const auto whereOld = [&]() -> QByteArray {
        if (provenAt(folder, temporary, old))
            return temporary;
        return provenAt(folder, aside, old) ? aside : QByteArray();
    };
    const bool placed = withDocument ? provenAt(folder, document, documentId) : provenAt(folder, target, fresh);
    if (placed) {
        const QByteArray oldAt = whereOld();
        if (!oldAt.isEmpty())
            RemoveTreeIn(folder, oldAt, *old);
    } else {
        QByteArray freshAt = provenAt(folder, temporary, fresh) ? temporary
                             : provenAt(folder, aside, fresh)   ? aside
                                                                : QByteArray();
        const QByteArray oldAt = whereOld();
        if (provenAt(folder, target, fresh)) {
            // The new folder has the target's place: the old one takes it back.
            if (!oldAt.isEmpty() &&
                ::renameat2(folder, oldAt.constData(), folder, target.constData(), RENAME_EXCHANGE) == 0) {
                freshAt = oldAt;
            } else {
                freshAt = stepAside(folder, target, target);
                if (!freshAt.isEmpty() && !oldAt.isEmpty())
                    moveToFree(folder, oldAt, target);
            }
        } else if (!oldAt.isEmpty() && !exists(folder, target)) {
            // Killed once the old folder stepped aside, before the new one had its name.
            moveToFree(folder, oldAt, target);
        }
        if (!freshAt.isEmpty())
            RemoveTreeIn(folder, freshAt, *fresh);
        if (withDocument)
            RemoveTreeIn(folder, documentTemporary, *documentId);
    }
    // What is still there was changed by someone else since: not ours to remove.
    for (const QByteArray& name : {temporary, aside})
        if (exists(folder, name))
            namedLeftAlone(folderPath, name);
    ForgetWorkingNode(*fresh);
    if (documentId)
        ForgetWorkingNode(*documentId);
    journal.Record.Drop();
}

void recoverCommits(int folder, const QByteArray& folderPath)
{
    for (TJournal::TLeft& journal : TJournal::Abandoned("commit", folder)) {
        // Another run may be replacing files here: the next output puts it right then.
        const TFolderLock lock(folder, std::nullopt);
        if (lock.Held())
            recoverCommit(folder, folderPath, journal);
    }
    // A lock file that a run killed before its journal left: taken and let go, it goes
    // where this program made it, and stays while a run holds it.
    struct stat lockFile {};
    if (::fstatat(folder, FolderLockName, &lockFile, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(lockFile.st_mode))
        const TFolderLock lock(folder, std::nullopt);
}

// Removes the new files and folders that runs killed before their commit left in the
// open Folder at FolderPath: first the commits they left halfway are put right, then
// what is named like a leftover goes where its record shows that this program made it
// in a run that is gone (rtlWorkingNodes), and is named on standard error where
// nothing does.
void removeAbandonedOutputs(int folder, const QByteArray& folderPath)
{
    recoverCommits(folder, folderPath);
    RemoveAbandonedIn(folder, folderPath, ProcessOfWorkingName);
}

} // namespace

QString CheckOutputTarget(const QString& FileName)
{
    return DecodeFileName(resolveTarget(FileName, TTargetKind::File));
}

void CheckOutputFolder(const QString& FolderName)
{
    resolveTarget(FolderName, TTargetKind::Folder);
}

void WriteNewFileIn(int Folder, const QByteArray& Name, const QString& Shown, const QByteArray& Bytes)
{
    // The mode a plain create gives under the umask.
    const int fd = ::openat(Folder, Name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        raiseCreate(Shown, FileErrorReason(errno));
    int error = WriteAllTo(fd, Bytes.constData(), std::size_t(Bytes.size()));
    if (::close(fd) != 0 && error == 0 && errno != EINTR)
        error = errno;
    if (error != 0) {
        ::unlinkat(Folder, Name.constData(), 0);
        raiseWrite(Shown, FileErrorReason(error));
    }
}

void RaiseWriteErrorFor(const QString& Output, const EWriteError& E)
{
    const QString shown = ShownFileName(Output);
    if (E.Message().contains(QLatin1Char('"') + shown + QLatin1Char('"')))
        throw E;
    raiseWrite(Output, E.Message());
}

TSameBytesFiles::TSameBytesFiles(int Folder, const QString& Shown, qint64 MaxBytes)
    : folder_(Shown), folderFd_(::fcntl(Folder, F_DUPFD_CLOEXEC, 0)), files_(MaxBytes)
{
    if (!folderFd_)
        raiseCreate(Shown, FileErrorReason(errno));
}

TSameBytesFiles::TSameBytesFiles(const QString& Folder, qint64 MaxBytes)
    : folder_(Folder), folderFd_(OpenNamedFolder(EncodeFileName(Folder))), files_(MaxBytes)
{
    if (!folderFd_)
        raiseCreate(Folder, FileErrorReason(errno));
}
void TSameBytesFiles::Write(const QString& Name, const QByteArray& Bytes)
{
    const QByteArray name = EncodeFileName(Name);
    const auto write = [&] { WriteNewFileIn(folderFd_.Get(), name, folder_ + QLatin1Char('/') + Name, Bytes); };
    const QByteArray* same = links_ ? files_.Find(Bytes) : nullptr;
    if (!same) {
        write();
        if (links_)
            files_.Insert(Bytes, name, name.size());
        return;
    }
    if (::linkat(folderFd_.Get(), same->constData(), folderFd_.Get(), name.constData(), 0) == 0)
        return;
    // Taken before the name is built, which may allocate.
    const int error = errno;
    switch (error) {
    case EMLINK:
        // The file has all the names it can: this one starts the next.
    case ENOENT:
        // The earlier file is gone: this one takes its place.
        write();
        files_.Insert(Bytes, name, name.size());
        return;
    case EPERM:
    case EOPNOTSUPP:
    case ENOSYS:
    case EXDEV:
        // A file system without hard links (FAT, some network shares).
        links_ = false;
        files_ = TBoundedTable<QByteArray>(files_.MaxBytes());
        write();
        return;
    default:
        raiseCreate(folder_ + QLatin1Char('/') + Name, FileErrorReason(error));
    }
}

TOutputFile::TOutputFile(const QString& FileName) : TStream(nullptr), fileName_(FileName)
{
    const QByteArray target = resolveTarget(FileName, TTargetKind::File);
    folderPath_ = parentOf(target);
    name_ = baseOf(target);
    // From here on every name is taken in this folder: the one the target was found in.
    folder_ = OpenNamedFolder(folderPath_);
    if (!folder_)
        raiseCreate(FileName, FileErrorReason(errno));
    if (const int refusal = refusalIn(folder_.Get(), name_, TTargetKind::File))
        raiseCreate(FileName, FileErrorReason(refusal));
    removeAbandonedOutputs(folder_.Get(), folderPath_);
    // An unnamed file in the target's folder: a run killed before Commit leaves
    // nothing at all. File systems without unnamed files get a hidden named one.
    TDescriptor fd(::openat(folder_.Get(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666));
    if (fd && ::access(("/proc/self/fd/" + QByteArray::number(fd.Get())).constData(), F_OK) != 0)
        // Without /proc it could not be given its name at the end.
        fd.Reset();
    if (!fd) {
        TFreshNode made = makeWorkingNode(folder_.Get(), name_, TNodeKind::File, FileName, record_);
        fd = std::move(made.Fd);
        tempName_ = made.Name;
    }
    // Unbuffered: the stream gathers its writes itself, and a write Qt buffered would
    // fail later without the system's reason.
    if (!file_.open(fd.Get(), QIODevice::ReadWrite | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        discardNamed(fd.Get());
        raiseCreate(FileName, FileErrorReason(EIO));
    }
    (void)fd.Release();
    // Nobody else knows the new file: this stream is its only writer.
    setDevice(&file_, true);
}

QString TOutputFile::WrittenFile() const
{
    return DecodeFileName(inFolder(folderPath_, name_));
}

void TOutputFile::name(int fd)
{
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    const std::optional<TNodeId> id = NodeIdentity(fd);
    int error = 0;
    tempName_ = MakeUnderFreshName(
        [&] { return WorkingName(name_); },
        [&](const QByteArray& name) {
            // Recorded before it has the name: a run killed at any moment after leaves a
            // file that the next run can prove its own.
            record_.Record(folder_.Get(), name, id);
            if (::linkat(AT_FDCWD, self.constData(), folder_.Get(), name.constData(), AT_SYMLINK_FOLLOW) == 0)
                return 0;
            const int reason = errno;
            record_.Forget();
            return reason;
        },
        error);
    if (tempName_.isEmpty())
        raiseCreate(fileName_, FileErrorReason(error));
}

QString TOutputFile::writeErrorMessage(const QString& Reason) const
{
    return Format(QString::fromLatin1(msg::FWriteError), {ShownFileName(fileName_), Reason});
}

TOutputFile::~TOutputFile()
{
    if (!committed_)
        discard();
}

void TOutputFile::discardNamed(int fd) noexcept
{
    // Only the file this output made, wherever its name is.
    if (!tempName_.isEmpty())
        RemoveNodeIn(folder_.Get(), tempName_, fd);
    tempName_.clear();
    record_.Forget();
}

void TOutputFile::discard() noexcept
{
    discardNamed(file_.handle());
    closeDevice();
}

void TOutputFile::prepare()
{
    TScopeGuard discardOnFailure([this] { discard(); });
    CheckInterrupted();
    Flush();
    // A full disk or a lost server may show only here, and the data must be on
    // the disk before the name points to it.
    if (::fsync(file_.handle()) != 0)
        raiseWrite(fileName_, FileErrorReason(errno));
    CheckInterrupted();
    if (tempName_.isEmpty())
        name(file_.handle());
    discardOnFailure.Dismiss();
}

std::optional<TNodeId> TOutputFile::identity() const
{
    return NodeIdentity(file_.handle());
}

bool TOutputFile::stillNamed() const
{
    return IsNode(folder_.Get(), tempName_, file_.handle());
}

void TOutputFile::place()
{
    const int fd = file_.handle();
    // Someone who may write the folder moved the new file away, or put another under
    // its working name: not the output, and the target stays as it was.
    if (!stillNamed()) {
        discard();
        raiseChanged(fileName_);
    }
    if (::renameat(folder_.Get(), tempName_.constData(), folder_.Get(), name_.constData()) != 0) {
        const int reason = errno;
        discard();
        raiseCreate(fileName_, FileErrorReason(reason));
    }
    // What took the target's place is the file written, known by the descriptor held
    // whatever owner the file system shows. Where another stands there now and the file
    // written has no name left, a later output took the target's place after it: the
    // later one stays. Where the file written still has a name elsewhere, someone put
    // another under its working name in the moment before the rename.
    struct stat written {};
    if (!IsNode(folder_.Get(), name_, fd) && (::fstat(fd, &written) != 0 || written.st_nlink > 0)) {
        tempName_.clear();
        discard();
        raiseChanged(fileName_);
    }
    // Under its final name the file is no working file any more. (A record is only
    // ever taken for the node under its working name, so a run killed just before this
    // leaves nothing that could make the output pass for a leftover.)
    record_.Forget();
    tempName_.clear();
}

void TOutputFile::finish() noexcept
{
    committed_ = true;
    closeDevice();
    syncFolder(folder_.Get());
}

void TOutputFile::Commit()
{
    prepare();
    place();
    finish();
}

TOutputFolder::TOutputFolder(const QString& FolderName) : folderName_(FolderName)
{
    const QByteArray target = resolveTarget(FolderName, TTargetKind::Folder);
    parentPath_ = parentOf(target);
    name_ = baseOf(target);
    parent_ = OpenNamedFolder(parentPath_);
    if (!parent_)
        raiseCreate(FolderName, FileErrorReason(errno));
    removeAbandonedOutputs(parent_.Get(), parentPath_);
    make();
}

TOutputFolder::TOutputFolder(const TOutputFile& Document, const QString& FolderName)
    : folderName_(FolderName), parentPath_(Document.folderPath_), document_(&Document)
{
    // In the folder the document was found in, which its making cleared of leftovers.
    name_ = baseOf(EncodeFileName(FolderName));
    parent_ = Document.folder_.Duplicate();
    if (!parent_ || !IsPlainName(name_))
        raiseCreate(FolderName, FileErrorReason(parent_ ? EINVAL : errno));
    // An old pair the commit replaces needs its journal: where none can be kept, the
    // export ends now, before a picture is written, rather than at its commit.
    if (exists(parent_.Get(), name_) || exists(parent_.Get(), Document.name_))
        RequireJournal(DecodeFileName(parentPath_));
    make();
}

void TOutputFolder::make()
{
    if (const int refusal = refusalIn(parent_.Get(), name_, TTargetKind::Folder))
        raiseCreate(folderName_, FileErrorReason(refusal));
    TFreshNode made = makeWorkingNode(parent_.Get(), name_, TNodeKind::Folder, folderName_, record_);
    fd_ = std::move(made.Fd);
    tempName_ = made.Name;
}

TOutputFolder::~TOutputFolder()
{
    if (!committed_)
        discard();
}

QString TOutputFolder::Path() const
{
    return DecodeFileName(inFolder(parentPath_, tempName_));
}

void TOutputFolder::discard() noexcept
{
    // Only the new folder this output made: emptied through its own descriptor, then
    // removed wherever a failed swap left its name while it is still that folder.
    if (fd_) {
        RemoveEntries(fd_.Get());
        if (!tempName_.isEmpty())
            RemoveNodeIn(parent_.Get(), tempName_, fd_.Get());
    }
    fd_.Reset();
    old_.Reset();
    tempName_.clear();
    record_.Forget();
}

void TOutputFolder::prepare()
{
    TScopeGuard discardOnFailure([this] { discard(); });
    CheckInterrupted();
    // Its files were written without syncs of their own: the file system takes them to
    // the disk at once, before the folder takes the old one's place.
    if (::syncfs(fd_.Get()) != 0)
        raiseWrite(folderName_, FileErrorReason(errno));
    CheckInterrupted();
    discardOnFailure.Dismiss();
}
void TOutputFolder::swapIn()
{
    const int parent = parent_.Get();
    const char* temporary = tempName_.constData();
    const char* target = name_.constData();
    // A folder that is not there yet simply takes the new one's name; one that is (a
    // full one or an empty one) is swapped with it at once and kept until the end.
    if (::renameat2(parent, temporary, parent, target, RENAME_NOREPLACE) == 0) {
        swap_ = TSwap::Moved;
        asideName_.clear();
        return;
    }
    int reason = errno;
    if (reason == EEXIST && ::renameat2(parent, temporary, parent, target, RENAME_EXCHANGE) == 0) {
        asideName_ = tempName_;
        swap_ = TSwap::Exchanged;
        return;
    }
    if (reason == EEXIST)
        reason = errno;
    if (reason == EINVAL || reason == ENOSYS) {
        // The file system cannot swap: the old folder steps aside first, to the name
        // the journal holds for it.
        const bool oldThere = ::renameat(parent, target, parent, asideName_.constData()) == 0;
        if (!oldThere && errno != ENOENT) {
            reason = errno;
        } else if (::renameat(parent, temporary, parent, target) == 0) {
            if (!oldThere)
                asideName_.clear();
            swap_ = oldThere ? TSwap::SteppedAside : TSwap::Moved;
            return;
        } else {
            reason = errno;
            if (oldThere)
                ::renameat(parent, asideName_.constData(), parent, target);
        }
    }
    asideName_.clear();
    discard();
    raiseCreate(folderName_, FileErrorReason(reason));
}

void TOutputFolder::swapBack() noexcept
{
    const int parent = parent_.Get();
    const char* target = name_.constData();
    switch (swap_) {
    case TSwap::None:
        break;
    case TSwap::Moved:
        ::renameat(parent, target, parent, tempName_.constData());
        break;
    case TSwap::Exchanged:
        ::renameat2(parent, tempName_.constData(), parent, target, RENAME_EXCHANGE);
        break;
    case TSwap::SteppedAside:
        if (::renameat(parent, target, parent, tempName_.constData()) == 0)
            ::renameat(parent, asideName_.constData(), parent, target);
        break;
    }
    swap_ = TSwap::None;
    asideName_.clear();
    discard();
}

bool TOutputFolder::finish() noexcept
{
    committed_ = true;
    fd_.Reset();
    // The old folder goes only while it is the one that stood in the target's place:
    // someone who may write this folder could have put another in its aside name.
    bool gone = true;
    if (!asideName_.isEmpty() && !(old_ && RemoveNodeIn(parent_.Get(), asideName_, old_.Get()))) {
        const int reason = errno;
        if (IsNode(parent_.Get(), asideName_, old_.Get())) {
            // Still the old folder, which could not be removed now (no descriptor left,
            // say): the journal stays for the next output here to remove it.
            gone = false;
            qWarning().noquote() << Format(QStringLiteral("Left in place for now: the old folder \"%s\" could not be "
                                                          "removed. %s"),
                                           {ShownFileName(DecodeFileName(inFolder(parentPath_, asideName_))),
                                            FileErrorReason(reason)});
        } else {
            namedLeftAlone(parentPath_, asideName_);
        }
    }
    old_.Reset();
    tempName_.clear();
    asideName_.clear();
    syncFolder(parent_.Get());
    return gone;
}

void TOutputFolder::Commit()
{
    commit(nullptr, *this);
}

void TOutputFolder::commit(TOutputFile* Document, TOutputFolder& Folder)
{
    // What a failure undoes: each step's guard is dismissed once a later step undoes
    // its work itself.
    TScopeGuard discardDocument([&] {
        if (Document)
            Document->discard();
    });
    TScopeGuard discardFolder([&] { Folder.discard(); });
    // The document names its folder by a path beside it: only a folder made beside it
    // goes with it.
    if (Document && Folder.document_ != Document)
        raiseCreate(Folder.folderName_, FileErrorReason(EXDEV));
    if (Document)
        Document->prepare();
    Folder.prepare();
    TJournal journal;
    {
        const int parent = Folder.parent_.Get();
        const TFolderLock lock(parent, DecodeFileName(Folder.parentPath_));
        // What stands in the target's place now is what the commit replaces: a
        // folder of this user's (or nothing), as the output's check found it, held
        // open from here on.
        if (const int refusal = refusalIn(parent, Folder.name_, TTargetKind::Folder))
            raiseCreate(Folder.folderName_, FileErrorReason(refusal));
        if (exists(parent, Folder.name_)) {
            Folder.old_ = OpenFolderAt(parent, Folder.name_);
            if (!Folder.old_)
                raiseCreate(Folder.folderName_, FileErrorReason(errno == ELOOP ? SymbolicLinkError : errno));
        }
        // What is to take the places is still what was written.
        if (!IsNode(parent, Folder.tempName_, Folder.fd_.Get()))
            raiseChanged(Folder.folderName_);
        if (Document && !Document->stillNamed())
            raiseChanged(Document->fileName_);
        Folder.asideName_ = WorkingName(Folder.name_);
        // Without a journal a run killed between the renames would leave a pair that no
        // later run could tell from a whole one: where there is an old pair to keep,
        // the commit does not start. Where there is none, a killed run leaves nothing
        // of the user's to put right.
        if (Folder.old_ || (Document && exists(parent, Document->name_))) {
            TJournal::TLines lines{
                {"folder", FolderKey(parent)},
                {"folder-name", Folder.name_.toHex()},
                {"folder-temporary", Folder.tempName_.toHex()},
                {"folder-aside", Folder.asideName_.toHex()},
                {"folder-new", NodeIdText(NodeIdentity(Folder.fd_.Get()))},
                {"folder-old", NodeIdText(Folder.old_ ? NodeIdentity(Folder.old_.Get()) : std::nullopt)},
            };
            if (Document)
                lines += {{"document-name", Document->name_.toHex()},
                          {"document-temporary", Document->tempName_.toHex()},
                          {"document-new", NodeIdText(Document->identity())}};
            journal.Write("commit", lines, DecodeFileName(Folder.parentPath_));
        }
        discardFolder.Dismiss();
        Folder.swapIn();
        // Under the target's name it is no working folder any more.
        Folder.record_.Forget();
        if (!IsNode(parent, Folder.name_, Folder.fd_.Get())) {
            Folder.swapBack();
            raiseChanged(Folder.folderName_);
        }
        if (Document) {
            discardDocument.Dismiss();
            TScopeGuard swapBack([&] { Folder.swapBack(); });
            Document->place();
            swapBack.Dismiss();
        }
    }
    if (!Folder.finish())
        journal.Keep();
    if (Document)
        Document->finish();
}

void CommitTogether(TOutputFile& Document, TOutputFolder& Folder)
{
    TOutputFolder::commit(&Document, Folder);
}

} // namespace rtl
