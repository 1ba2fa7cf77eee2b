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

// Removes the new files and folders that runs killed before their commit left in
// Folder: a name of ours, this user's, its process gone.
void removeAbandonedOutputs(const QByteArray& folder)
{
    DIR* entries = ::opendir(folder.constData());
    if (!entries)
        return;
    QList<QByteArray> abandoned;
    while (const dirent* entry = ::readdir(entries)) {
        const QByteArray name(entry->d_name);
        const QByteArray path = inFolder(folder, name);
        if (AbandonedByProcess(DecodeFileName(path), processOfTemporaryName(name)))
            abandoned << path;
    }
    ::closedir(entries);
    for (const QByteArray& path : abandoned)
        RemoveTree(DecodeFileName(path));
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

// Forces the files below the open Folder, and the folders themselves, to the disk;
// the errno of the first that fails, 0 when none does. Every file's writing is started
// before the first is waited for, so the disk takes them in one go.
int syncTree(int folder)
{
    QList<QByteArray> files;
    QList<QByteArray> folders;
    const int listed = ::dup(folder);
    DIR* entries = listed < 0 ? nullptr : ::fdopendir(listed);
    if (!entries) {
        const int error = errno;
        if (listed >= 0)
            ::close(listed);
        return error;
    }
    while (const dirent* entry = ::readdir(entries)) {
        const QByteArray name(entry->d_name);
        struct stat info {};
        if (name == "." || name == ".." || ::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISREG(info.st_mode))
            files << name;
        else if (S_ISDIR(info.st_mode))
            folders << name;
    }
    ::closedir(entries);
    const auto open = [folder](const QByteArray& name, int flags) {
        return ::openat(folder, name.constData(), flags | O_NOFOLLOW | O_CLOEXEC);
    };
    for (const QByteArray& name : files) {
        const int fd = open(name, O_RDONLY);
        if (fd >= 0) {
            ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
            ::close(fd);
        }
    }
    int error = 0;
    for (const QByteArray& name : files) {
        const int fd = open(name, O_RDONLY);
        if (fd < 0 || ::fsync(fd) != 0)
            error = error ? error : errno;
        if (fd >= 0)
            ::close(fd);
    }
    for (const QByteArray& name : folders) {
        const int fd = open(name, O_RDONLY | O_DIRECTORY);
        const int inner = fd < 0 ? errno : syncTree(fd);
        error = error ? error : inner;
        if (fd >= 0)
            ::close(fd);
    }
    if (::fsync(folder) != 0)
        error = error ? error : errno;
    return error;
}

// Holds an exclusive lock on a folder while it lives; a file system without locks
// leaves it unlocked.
class TFolderLock {
public:
    explicit TFolderLock(int Folder) : folder_(Folder)
    {
        while (::flock(folder_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~TFolderLock() { ::flock(folder_, LOCK_UN); }
    TFolderLock(const TFolderLock&) = delete;
    TFolderLock& operator=(const TFolderLock&) = delete;

private:
    int folder_;
};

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

TOutputFile::TOutputFile(const QString& FileName, TOutputSync Sync)
    : TStream(nullptr), fileName_(FileName), sync_(Sync)
{
    int error = 0;
    target_ = resolveTarget(FileName, TTargetKind::File, error);
    if (target_.isEmpty())
        raiseCreate(FileName, FileErrorReason(error));
    folder_ = parentOf(target_);
    // The folder of a new folder is that output's own.
    if (sync_ == TOutputSync::Own)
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
        if (fd >= 0)
            tempPath_ = name;
        else if (errno != EEXIST)
            raiseCreate(FileName, FileErrorReason(errno));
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
    closeDevice();
}

void TOutputFile::prepare()
{
    TScopeGuard discardOnFailure([this] { discard(); });
    CheckInterrupted();
    Flush();
    // A full disk or a lost server may show only here, and the data must be on
    // the disk before the name points to it.
    if (sync_ == TOutputSync::Own && ::fsync(file_.handle()) != 0)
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
    }
    discardOnFailure.Dismiss();
}

void TOutputFile::place()
{
    if (::rename(tempPath_.constData(), target_.constData()) != 0) {
        const int reason = errno;
        discard();
        raiseCreate(fileName_, FileErrorReason(reason));
    }
    tempPath_.clear();
}

void TOutputFile::finish() noexcept
{
    committed_ = true;
    closeDevice();
    if (sync_ == TOutputSync::Own)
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
    removeAbandonedOutputs(parentPath_);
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
    if (!tempName_.isEmpty())
        RemoveTreeIn(parent_, tempName_);
    tempName_.clear();
}

void TOutputFolder::prepare()
{
    TScopeGuard discardOnFailure([this] { discard(); });
    CheckInterrupted();
    // Its files skipped their own syncs: they reach the disk together now, before
    // the folder takes the old one's place.
    const int folder = ::openat(parent_, tempName_.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const int error = folder < 0 ? errno : syncTree(folder);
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
        // The file system cannot swap: the old folder steps aside first.
        const QByteArray aside = temporaryName(name_);
        const bool oldThere = ::renameat(parent_, target, parent_, aside.constData()) == 0;
        if (!oldThere && errno != ENOENT) {
            reason = errno;
        } else if (::renameat(parent_, temporary, parent_, target) == 0) {
            asideName_ = oldThere ? aside : QByteArray();
            swap_ = oldThere ? TSwap::SteppedAside : TSwap::Moved;
            return;
        } else {
            reason = errno;
            if (oldThere)
                ::renameat(parent_, aside.constData(), parent_, target);
        }
    }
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
    if (!asideName_.isEmpty())
        RemoveTreeIn(parent_, asideName_);
    tempName_.clear();
    asideName_.clear();
    syncFolder(parent_);
}

void TOutputFolder::Commit()
{
    prepare();
    swapIn();
    finish();
}

void CommitTogether(TOutputFile& Document, TOutputFolder& Folder)
{
    const TFolderLock lock(Folder.parent_);
    // What a failure undoes, while the lock is held: each step's guard is dismissed
    // once a later step undoes its work itself.
    TScopeGuard discardDocument([&] { Document.discard(); });
    TScopeGuard discardFolder([&] { Folder.discard(); });
    Document.prepare();
    Folder.prepare();
    discardFolder.Dismiss();
    Folder.swapIn();
    discardDocument.Dismiss();
    TScopeGuard swapBack([&] { Folder.swapBack(); });
    Document.place();
    swapBack.Dismiss();
    Folder.finish();
    Document.finish();
}

} // namespace rtl
