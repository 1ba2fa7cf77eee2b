#include "platform/rtl/rtlOutputFile.h"

#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlFileNames.h"
#include "platform/rtl/rtlInterrupt.h"
#include "platform/rtl/rtlRegularFile.h"
#include "platform/rtl/rtlScopeGuard.h"
#include "platform/rtl/rtlStrUtils.h"
#include "platform/rtl/rtlTempFolder.h"

#include <QDir>
#include <QList>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rtl {

namespace {

// Colliding random names mean something is wrong: give up rather than loop.
constexpr int NameAttempts = 100;
// The part of the target's name a temporary name keeps: with the dots, the mark, the
// process's number and the random part it stays below the file systems' 255 bytes.
constexpr qsizetype KeptNameBytes = 200;
// What a temporary name carries after the target's name: ".tly_PID_XXXXXX".
constexpr char TemporaryMark[] = "tly";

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

// A fresh hidden name for a new file or folder beside the target Base: "." + Base +
// "." + the mark + "_" + this process's number + "_" + six random letters and digits.
QByteArray temporaryName(const QByteArray& base)
{
    QByteArray kept = base.left(KeptNameBytes);
    // Never half of a multi-byte character.
    while (kept.size() < base.size() && !kept.isEmpty() && (uchar(base[kept.size()]) & 0xC0) == 0x80)
        kept.chop(1);
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray random(6, 'x');
    for (char& c : random)
        c = letters[QRandomGenerator::system()->bounded(int(sizeof letters - 1))];
    return '.' + kept + '.' + TemporaryMark + '_' + QByteArray::number(qint64(::getpid())) + '_' + random;
}

// The process whose temporary name Name is, 0 when it is none.
qint64 processOfTemporaryName(const QByteArray& name)
{
    if (!name.startsWith('.'))
        return 0;
    const qsizetype mark = name.lastIndexOf(QByteArray(".") + TemporaryMark + '_');
    return mark <= 0 ? 0 : ProcessOfTempFolder(QString::fromLatin1(name.mid(mark + 1)), QString::fromLatin1(TemporaryMark));
}

void recoverCommits(int folder, const QByteArray& folderPath);

// Removes the new files and folders that runs killed before their commit left in the
// open Folder at FolderPath: first the commits they left halfway are put right, then
// what is named like a leftover of a process that is gone goes where its record shows
// that this program made it (rtlWorkingNodes), and is named on standard error where
// nothing does.
void removeAbandonedOutputs(int folder, const QByteArray& folderPath)
{
    recoverCommits(folder, folderPath);
    const int listed = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    DIR* entries = listed < 0 ? nullptr : ::fdopendir(listed);
    if (!entries) {
        if (listed >= 0)
            ::close(listed);
        return;
    }
    QList<QPair<QByteArray, qint64>> named;
    while (const dirent* entry = ::readdir(entries)) {
        const QByteArray name(entry->d_name);
        if (const qint64 process = processOfTemporaryName(name))
            named.append({name, process});
    }
    ::closedir(entries);
    for (const auto& [name, process] : named)
        RemoveLeftover(folder, folderPath, name, process);
}

int openFolder(const QByteArray& path);

void removeAbandonedOutputs(const QByteArray& folderPath)
{
    const int folder = openFolder(folderPath);
    if (folder < 0)
        return;
    removeAbandonedOutputs(folder, folderPath);
    ::close(folder);
}

enum class TTargetKind { File, Folder };

// Why an existing node is no file to replace, 0 when it is one.
int fileRefusal(const struct stat& info)
{
    if (S_ISDIR(info.st_mode))
        return EISDIR;
    return S_ISREG(info.st_mode) ? 0 : NotRegularFileError;
}

// Why an existing node is no folder to replace, 0 when it is one. The old folder is
// removed with everything in it: a link there would lead the removal to whatever it
// points at, another user's folder to what is theirs.
int folderRefusal(const struct stat& info)
{
    if (S_ISLNK(info.st_mode))
        return SymbolicLinkError;
    if (!S_ISDIR(info.st_mode))
        return ENOTDIR;
    return info.st_uid == ::geteuid() ? 0 : NotOwnFolderError;
}

// The path an output for Name replaces (links followed for a file), or empty with the
// reason.
QByteArray resolveTarget(const QString& name, TTargetKind kind, int& error)
{
    if (name.isEmpty()) {
        error = ENOENT;
        return {};
    }
    const QByteArray path = absolutePath(name);
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0) {
        if (errno != ENOENT) {
            error = errno;
            return {};
        }
        // A new one: its folder must be there.
        struct stat folder {};
        if (::stat(parentOf(path).constData(), &folder) != 0) {
            error = errno;
            return {};
        }
        if (!S_ISDIR(folder.st_mode)) {
            error = ENOTDIR;
            return {};
        }
        return path;
    }
    QByteArray target = path;
    if (kind == TTargetKind::File && S_ISLNK(info.st_mode)) {
        char* real = ::realpath(path.constData(), nullptr);
        if (!real) {
            // A link that leads nowhere leads to no regular file either.
            error = errno == ENOENT ? NotRegularFileError : errno;
            return {};
        }
        target = real;
        std::free(real);
        if (::stat(target.constData(), &info) != 0) {
            error = errno;
            return {};
        }
    }
    error = kind == TTargetKind::File ? fileRefusal(info) : folderRefusal(info);
    if (error != 0)
        return {};
    // What its owner made read-only is not replaced, as it would not be overwritten.
    if (::access(target.constData(), W_OK) != 0) {
        error = errno;
        return {};
    }
    return target;
}

int openFolder(const QByteArray& path)
{
    return ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

void syncFolder(int folder)
{
    // A rename is on the disk only once its folder is: a crash right after the run
    // would otherwise bring back the old file.
    if (folder >= 0)
        ::fsync(folder);
}

void syncFolder(const QByteArray& path)
{
    const int folder = openFolder(path);
    syncFolder(folder);
    if (folder >= 0)
        ::close(folder);
}

// The identities a commit of the pair is journaled with and checked against: the
// document's new file and the folders that change places.
QByteArray idText(const std::optional<TNodeId>& id)
{
    return id ? id->Text() : QByteArray("-");
}

std::optional<TNodeId> idOf(const QByteArray& text)
{
    return text == "-" ? std::nullopt : TNodeId::FromText(text);
}

// Whether Name in the open Folder is the node Id (links not followed).
bool holds(int folder, const QByteArray& name, const std::optional<TNodeId>& id)
{
    return id && !name.isEmpty() && OwnNodeIdentity(folder, name) == id;
}

// Moves From to a fresh hidden name beside Target that nothing else has; the name, or
// empty when it cannot.
QByteArray stepAside(int folder, const QByteArray& from, const QByteArray& target)
{
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        const QByteArray aside = temporaryName(target);
        if (::renameat2(folder, from.constData(), folder, aside.constData(), RENAME_NOREPLACE) == 0)
            return aside;
        if (errno == EINVAL || errno == ENOSYS) {
            // A file system that cannot refuse to replace: a fresh random name is as good.
            struct stat info {};
            if (::fstatat(folder, aside.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0)
                continue;  // taken: another name
            if (errno == ENOENT && ::renameat(folder, from.constData(), folder, aside.constData()) == 0)
                return aside;
            return {};
        }
        if (errno != EEXIST)
            return {};
    }
    return {};
}

void namedLeftAlone(const QByteArray& folderPath, const QByteArray& name)
{
    qWarning().noquote() << Format(QStringLiteral("Left in place: \"%s\" was changed by someone else while this "
                                                  "program replaced files beside it."),
                                   {ShownFileName(DecodeFileName(inFolder(folderPath, name)))});
}

// Puts right in the open Folder what a commit of a pictures folder (and its document)
// left when its run was killed, as the journal it wrote before its first step says:
// before the document had its place, the old folder goes back and the new one and the
// new document go; once it had, only the old folder is left to go. A node that is no
// longer what the journal names is left alone and named.
void recoverCommit(int folder, const QByteArray& folderPath, const TJournal::TLeft& journal)
{
    const QByteArray target = QByteArray::fromHex(journal.Value("folder-name"));
    const QByteArray temporary = QByteArray::fromHex(journal.Value("folder-temporary"));
    const std::optional<TNodeId> fresh = idOf(journal.Value("folder-new"));
    const std::optional<TNodeId> old = idOf(journal.Value("folder-old"));
    const QByteArray documentFolder = QByteArray::fromHex(journal.Value("document-folder"));
    const QByteArray document = QByteArray::fromHex(journal.Value("document-name"));
    const QByteArray documentTemporary = QByteArray::fromHex(journal.Value("document-temporary"));
    const std::optional<TNodeId> documentId = idOf(journal.Value("document-new"));
    if (target.isEmpty() || temporary.isEmpty() || !fresh || target.contains('/') || temporary.contains('/')) {
        TJournal::Discard(journal);
        return;
    }
    int documentAt = -1;
    if (!document.isEmpty()) {
        documentAt = openFolder(documentFolder);
        if (documentAt < 0 || !documentId || document.contains('/') || documentTemporary.contains('/')) {
            if (documentAt >= 0)
                ::close(documentAt);
            TJournal::Discard(journal);
            return;
        }
    }
    // Where the old folder went: the new one's name when the two were swapped, or a
    // name of its own when it stepped aside.
    const QByteArray aside = QByteArray::fromHex(journal.Value("folder-aside"));
    const auto whereOld = [&]() -> QByteArray {
        if (holds(folder, temporary, old))
            return temporary;
        return holds(folder, aside, old) ? aside : QByteArray();
    };
    const bool placed = documentAt >= 0 ? holds(documentAt, document, documentId) : holds(folder, target, fresh);
    if (placed) {
        const QByteArray oldAt = whereOld();
        if (!oldAt.isEmpty())
            RemoveTreeIn(folder, oldAt, *old);
    } else {
        QByteArray freshAt = holds(folder, temporary, fresh) ? temporary : QByteArray();
        if (holds(folder, target, fresh)) {
            const QByteArray oldAt = whereOld();
            if (!oldAt.isEmpty() &&
                ::renameat2(folder, oldAt.constData(), folder, target.constData(), RENAME_EXCHANGE) == 0) {
                freshAt = oldAt;
            } else {
                freshAt = stepAside(folder, target, target);
                if (!freshAt.isEmpty() && !oldAt.isEmpty())
                    ::renameat(folder, oldAt.constData(), folder, target.constData());
            }
        }
        if (!freshAt.isEmpty())
            RemoveTreeIn(folder, freshAt, *fresh);
        if (documentAt >= 0)
            RemoveTreeIn(documentAt, documentTemporary, *documentId);
    }
    // What is still there was changed by someone else since: not ours to remove.
    for (const QByteArray& name : {temporary, aside}) {
        struct stat info {};
        if (!name.isEmpty() && ::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0)
            namedLeftAlone(folderPath, name);
    }
    if (fresh)
        ForgetWorkingNode(*fresh);
    if (documentId)
        ForgetWorkingNode(*documentId);
    if (documentAt >= 0)
        ::close(documentAt);
    TJournal::Discard(journal);
}

void recoverCommits(int folder, const QByteArray& folderPath)
{
    const QList<TJournal::TLeft> journals = TJournal::Abandoned("commit");
    if (journals.isEmpty())
        return;
    const QByteArray here = FolderKey(folder);
    if (here.isEmpty())
        return;
    for (const TJournal::TLeft& journal : journals) {
        if (journal.Value("folder") != here)
            continue;
        // Another run of this user may be replacing files here: the next output puts
        // it right then.
        const TFolderLock lock(folder, std::nullopt);
        if (lock.Held())
            recoverCommit(folder, folderPath, journal);
    }
}

} // namespace

QString CheckOutputTarget(const QString& FileName)
{
    int error = 0;
    const QByteArray target = resolveTarget(FileName, TTargetKind::File, error);
    if (target.isEmpty())
        raiseCreate(FileName, FileErrorReason(error));
    return DecodeFileName(target);
}

void CheckOutputFolder(const QString& FolderName)
{
    int error = 0;
    if (resolveTarget(FolderName, TTargetKind::Folder, error).isEmpty())
        raiseCreate(FolderName, FileErrorReason(error));
}

namespace {

// WriteNewFile of Name in the folder open at Folder (AT_FDCWD: the current one); Shown
// names it in a failure.
void writeNewFileAt(int Folder, const QByteArray& Name, const QString& Shown, const QByteArray& Bytes)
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

} // namespace

void RaiseWriteErrorFor(const QString& Output, const EWriteError& E)
{
    const QString shown = ShownFileName(Output);
    if (E.Message().contains(QLatin1Char('"') + shown + QLatin1Char('"')))
        throw E;
    raiseWrite(Output, E.Message());
}

void WriteNewFile(const QString& FileName, const QByteArray& Bytes)
{
    writeNewFileAt(AT_FDCWD, EncodeFileName(FileName), FileName, Bytes);
}

TSameBytesFiles::TSameBytesFiles(const QString& Folder, qint64 MaxBytes) : folder_(Folder), maxBytes_(MaxBytes)
{
    // Opened once: every name is one step from it, and it stays the folder it was.
    folderFd_ = ::open(EncodeFileName(Folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folderFd_ < 0)
        raiseCreate(Folder, FileErrorReason(errno));
}

TSameBytesFiles::~TSameBytesFiles()
{
    ::close(folderFd_);
}

void TSameBytesFiles::Write(const QString& Name, const QByteArray& Bytes)
{
    const QByteArray name = EncodeFileName(Name);
    const auto write = [&] { writeNewFileAt(folderFd_, name, folder_ + QLatin1Char('/') + Name, Bytes); };
    const auto same = links_ ? files_.find(Bytes) : files_.end();
    if (same == files_.end()) {
        write();
        const qint64 size = qint64(Bytes.size()) + name.size();
        if (links_ && heldBytes_ + size <= maxBytes_) {
            files_.insert(Bytes, name);
            heldBytes_ += size;
        }
        return;
    }
    if (::linkat(folderFd_, same->constData(), folderFd_, name.constData(), 0) == 0)
        return;
    // Taken before the name is built, which may allocate.
    const int error = errno;
    switch (error) {
    case EMLINK:
        // The file has all the names it can: this one starts the next.
    case ENOENT:
        // The earlier file is gone: this one takes its place.
        write();
        *same = name;
        return;
    case EPERM:
    case EOPNOTSUPP:
    case ENOSYS:
    case EXDEV:
        // A file system without hard links (FAT, some network shares).
        links_ = false;
        files_.clear();
        write();
        return;
    default:
        raiseCreate(folder_ + QLatin1Char('/') + Name, FileErrorReason(error));
    }
}

TOutputFile::TOutputFile(const QString& FileName) : TStream(nullptr), fileName_(FileName)
{
    int error = 0;
    target_ = resolveTarget(FileName, TTargetKind::File, error);
    if (target_.isEmpty())
        raiseCreate(FileName, FileErrorReason(error));
    folder_ = parentOf(target_);
    removeAbandonedOutputs(folder_);
    // An unnamed file in the target's folder: a run killed before Commit leaves
    // nothing at all. File systems without unnamed files get a hidden named one.
    int fd = ::open(folder_.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (fd >= 0 && ::access(("/proc/self/fd/" + QByteArray::number(fd)).constData(), F_OK) != 0) {
        // Without /proc it could not be given its name at the end.
        ::close(fd);
        fd = -1;
    }
    for (int attempt = 0; fd < 0 && attempt < NameAttempts; ++attempt) {
        const QByteArray name = inFolder(folder_, temporaryName(baseOf(target_)));
        fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            tempPath_ = name;
            record(fd);
        } else if (errno != EEXIST) {
            raiseCreate(FileName, FileErrorReason(errno));
        }
    }
    if (fd < 0)
        raiseCreate(FileName, FileErrorReason(EEXIST));
    // Unbuffered: the stream gathers its writes itself, and a write Qt buffered would
    // fail later without the system's reason.
    if (!file_.open(fd, QIODevice::ReadWrite | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        discard();
        raiseCreate(FileName, FileErrorReason(EIO));
    }
    // Nobody else knows the new file: this stream is its only writer.
    setDevice(&file_, true);
}

void TOutputFile::record(int fd)
{
    const int folder = openFolder(folder_);
    // The file open at fd is the one under the new name: it is what is recorded.
    if (folder >= 0 && OwnNodeIdentity(folder, baseOf(tempPath_)) == OwnNodeIdentity(fd))
        record_.Record(folder, baseOf(tempPath_));
    if (folder >= 0)
        ::close(folder);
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

void TOutputFile::discard() noexcept
{
    if (!tempPath_.isEmpty())
        ::unlink(tempPath_.constData());
    tempPath_.clear();
    record_.Forget();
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
    if (tempPath_.isEmpty()) {
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(file_.handle());
        for (int attempt = 0; tempPath_.isEmpty() && attempt < NameAttempts; ++attempt) {
            const QByteArray name = inFolder(folder_, temporaryName(baseOf(target_)));
            if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0)
                tempPath_ = name;
            else if (errno != EEXIST)
                raiseCreate(fileName_, FileErrorReason(errno));
        }
        if (tempPath_.isEmpty())
            raiseCreate(fileName_, FileErrorReason(EEXIST));
        record(file_.handle());
    }
    discardOnFailure.Dismiss();
}

std::optional<TNodeId> TOutputFile::identity() const
{
    return OwnNodeIdentity(file_.handle());
}

void TOutputFile::place()
{
    if (::rename(tempPath_.constData(), target_.constData()) != 0) {
        const int reason = errno;
        discard();
        raiseCreate(fileName_, FileErrorReason(reason));
    }
    // Under its final name the file is no working file any more. (A record is only
    // ever taken for the node under its working name, so a run killed just before this
    // leaves nothing that could make the output pass for a leftover.)
    record_.Forget();
    tempPath_.clear();
}

void TOutputFile::finish() noexcept
{
    committed_ = true;
    closeDevice();
    syncFolder(folder_);
}

void TOutputFile::Commit()
{
    prepare();
    place();
    finish();
}

TOutputFolder::TOutputFolder(const QString& FolderName) : folderName_(FolderName)
{
    int error = 0;
    const QByteArray target = resolveTarget(FolderName, TTargetKind::Folder, error);
    if (target.isEmpty())
        raiseCreate(FolderName, FileErrorReason(error));
    parentPath_ = parentOf(target);
    name_ = baseOf(target);
    parent_ = openFolder(parentPath_);
    if (parent_ < 0)
        raiseCreate(FolderName, FileErrorReason(errno));
    removeAbandonedOutputs(parent_, parentPath_);
    for (int attempt = 0; tempName_.isEmpty() && attempt < NameAttempts; ++attempt) {
        const QByteArray name = temporaryName(name_);
        // The mode a plain mkdir gives under the umask.
        if (::mkdirat(parent_, name.constData(), 0777) == 0) {
            tempName_ = name;
        } else if (errno != EEXIST) {
            const int reason = errno;
            ::close(parent_);
            raiseCreate(FolderName, FileErrorReason(reason));
        }
    }
    if (tempName_.isEmpty()) {
        ::close(parent_);
        raiseCreate(FolderName, FileErrorReason(EEXIST));
    }
    record_.Record(parent_, tempName_);
    new_ = OwnNodeIdentity(parent_, tempName_);
}

TOutputFolder::~TOutputFolder()
{
    if (!committed_)
        discard();
    ::close(parent_);
}

QString TOutputFolder::Path() const
{
    return DecodeFileName(inFolder(parentPath_, tempName_));
}

void TOutputFolder::discard() noexcept
{
    // Only the new folder this output made, wherever a failed swap left its name.
    if (!tempName_.isEmpty()) {
        if (new_)
            RemoveTreeIn(parent_, tempName_, *new_);
        else
            RemoveTreeIn(parent_, tempName_);
    }
    tempName_.clear();
    record_.Forget();
}

void TOutputFolder::prepare()
{
    TScopeGuard discardOnFailure([this] { discard(); });
    CheckInterrupted();
    // Its files were written without syncs of their own: the file system takes them to
    // the disk at once, before the folder takes the old one's place.
    const int folder = ::openat(parent_, tempName_.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const int error = folder < 0 ? errno : ::syncfs(folder) == 0 ? 0 : errno;
    if (folder >= 0)
        ::close(folder);
    if (error != 0)
        raiseWrite(folderName_, FileErrorReason(error));
    CheckInterrupted();
    discardOnFailure.Dismiss();
}

void TOutputFolder::swapIn()
{
    const char* temporary = tempName_.constData();
    const char* target = name_.constData();
    // A folder that is not there yet simply takes the new one's name; one that is (a
    // full one or an empty one) is swapped with it at once and kept until the end.
    if (::renameat2(parent_, temporary, parent_, target, RENAME_NOREPLACE) == 0) {
        swap_ = TSwap::Moved;
        asideName_.clear();
        return;
    }
    int reason = errno;
    if (reason == EEXIST && ::renameat2(parent_, temporary, parent_, target, RENAME_EXCHANGE) == 0) {
        asideName_ = tempName_;
        swap_ = TSwap::Exchanged;
        return;
    }
    if (reason == EEXIST)
        reason = errno;
    if (reason == EINVAL || reason == ENOSYS) {
        // The file system cannot swap: the old folder steps aside first, to the name
        // the journal holds for it.
        const bool oldThere = ::renameat(parent_, target, parent_, asideName_.constData()) == 0;
        if (!oldThere && errno != ENOENT) {
            reason = errno;
        } else if (::renameat(parent_, temporary, parent_, target) == 0) {
            if (!oldThere)
                asideName_.clear();
            swap_ = oldThere ? TSwap::SteppedAside : TSwap::Moved;
            return;
        } else {
            reason = errno;
            if (oldThere)
                ::renameat(parent_, asideName_.constData(), parent_, target);
        }
    }
    asideName_.clear();
    discard();
    raiseCreate(folderName_, FileErrorReason(reason));
}

void TOutputFolder::swapBack() noexcept
{
    const char* target = name_.constData();
    switch (swap_) {
    case TSwap::None:
        break;
    case TSwap::Moved:
        ::renameat(parent_, target, parent_, tempName_.constData());
        break;
    case TSwap::Exchanged:
        ::renameat2(parent_, tempName_.constData(), parent_, target, RENAME_EXCHANGE);
        break;
    case TSwap::SteppedAside:
        if (::renameat(parent_, target, parent_, tempName_.constData()) == 0)
            ::renameat(parent_, asideName_.constData(), parent_, target);
        break;
    }
    swap_ = TSwap::None;
    asideName_.clear();
    discard();
}

void TOutputFolder::finish() noexcept
{
    committed_ = true;
    // The old folder goes only while it is the one that stood in the target's place:
    // someone who may write this folder could have put another in its aside name.
    if (!asideName_.isEmpty() && !(old_ && RemoveTreeIn(parent_, asideName_, *old_)))
        namedLeftAlone(parentPath_, asideName_);
    tempName_.clear();
    asideName_.clear();
    syncFolder(parent_);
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
    if (Document)
        Document->prepare();
    Folder.prepare();
    TJournal journal;
    {
        const TFolderLock lock(Folder.parent_, DecodeFileName(Folder.parentPath_));
        // What stands in the target's place now is what the commit replaces: a
        // folder of this user's (or nothing), as the output's check found it.
        struct stat info {};
        if (::fstatat(Folder.parent_, Folder.name_.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
            if (const int refusal = folderRefusal(info))
                raiseCreate(Folder.folderName_, FileErrorReason(refusal));
            Folder.old_ = OwnNodeIdentity(Folder.parent_, Folder.name_);
        } else {
            Folder.old_.reset();
        }
        Folder.asideName_ = temporaryName(Folder.name_);
        TJournal::TLines lines{
            {"folder", FolderKey(Folder.parent_)},
            {"folder-name", Folder.name_.toHex()},
            {"folder-temporary", Folder.tempName_.toHex()},
            {"folder-aside", Folder.asideName_.toHex()},
            {"folder-new", idText(Folder.new_)},
            {"folder-old", idText(Folder.old_)},
        };
        const std::optional<TNodeId> documentId = Document ? Document->identity() : std::nullopt;
        if (Document)
            lines += {{"document-folder", Document->folder_.toHex()},
                      {"document-name", baseOf(Document->target_).toHex()},
                      {"document-temporary", baseOf(Document->tempPath_).toHex()},
                      {"document-new", idText(documentId)}};
        // Without birth times a later run could not tell these nodes from others that
        // come to have their numbers: no journal then, and a killed run's nodes are
        // left for the person.
        const bool born = Folder.new_ && Folder.new_->Born && (!Folder.old_ || Folder.old_->Born) &&
                          (!Document || (documentId && documentId->Born));
        if (born)
            journal.Write("commit", lines);
        Folder.record_.Forget();
        discardFolder.Dismiss();
        Folder.swapIn();
        if (Document) {
            discardDocument.Dismiss();
            TScopeGuard swapBack([&] { Folder.swapBack(); });
            Document->place();
            swapBack.Dismiss();
        }
    }
    Folder.finish();
    if (Document)
        Document->finish();
}

void CommitTogether(TOutputFile& Document, TOutputFolder& Folder)
{
    TOutputFolder::commit(&Document, Folder);
}

} // namespace rtl
