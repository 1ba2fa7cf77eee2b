#include "platform/rtl/rtlOutputFile.h"

#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlInterrupt.h"
#include "platform/rtl/rtlRegularFile.h"
#include "platform/rtl/rtlStrUtils.h"
#include "platform/rtl/rtlTempFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace rtl {

namespace {

// Colliding random names mean something is wrong: give up rather than loop.
constexpr int NameAttempts = 100;
// The part of the target's name a temporary name keeps: with the dot, the dot before
// the random part and the random part it stays below the file systems' 255 bytes.
constexpr qsizetype KeptNameBytes = 200;

QString shownPath(const QString& fileName)
{
    return QDir::cleanPath(QFileInfo(fileName).absoluteFilePath());
}

[[noreturn]] void raiseCreate(const QString& fileName, const QString& reason)
{
    throw EFCreateError(Format(QString::fromLatin1(msg::FCreateError), {shownPath(fileName), reason}));
}

[[noreturn]] void raiseWrite(const QString& fileName, const QString& reason)
{
    throw EWriteError(Format(QString::fromLatin1(msg::FWriteError), {shownPath(fileName), reason}));
}

// The path as the system resolves it from here: relative to the current folder, with
// its ".." left for the system (a ".." after a link leads elsewhere than on paper).
QByteArray absolutePath(const QString& fileName)
{
    const QString path = QDir::isAbsolutePath(fileName) ? fileName : QDir::currentPath() + QLatin1Char('/') + fileName;
    return QFile::encodeName(path);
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

// A fresh hidden name beside the target: "." + the target's name + "." + eight random
// letters and digits.
QByteArray temporaryName(const QByteArray& folder, const QByteArray& base)
{
    QByteArray kept = base.left(KeptNameBytes);
    // Never half of a multi-byte character.
    while (kept.size() < base.size() && !kept.isEmpty() && (uchar(base[kept.size()]) & 0xC0) == 0x80)
        kept.chop(1);
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray random(8, 'x');
    for (char& c : random)
        c = letters[QRandomGenerator::system()->bounded(int(sizeof letters - 1))];
    return (folder == "/" ? QByteArray() : folder) + "/." + kept + '.' + random;
}

enum class TTargetKind { File, Folder };

// The path an output for Name replaces (links followed), or empty with the reason.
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
    if (S_ISLNK(info.st_mode)) {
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
    if (kind == TTargetKind::Folder) {
        if (!S_ISDIR(info.st_mode)) {
            error = ENOTDIR;
            return {};
        }
    } else if (S_ISDIR(info.st_mode)) {
        error = EISDIR;
        return {};
    } else if (!S_ISREG(info.st_mode)) {
        error = NotRegularFileError;
        return {};
    }
    // What its owner made read-only is not replaced, as it would not be overwritten.
    if (::access(target.constData(), W_OK) != 0) {
        error = errno;
        return {};
    }
    return target;
}

std::mutex scratchLock;

QSet<QByteArray>& scratchFolders()
{
    static QSet<QByteArray> folders;
    return folders;
}

// Whether Folder is a scratch folder or lies below one.
bool isScratch(const QByteArray& folder)
{
    const std::lock_guard<std::mutex> lock(scratchLock);
    for (const QByteArray& scratch : scratchFolders())
        if (folder == scratch || folder.startsWith(scratch + '/'))
            return true;
    return false;
}

QByteArray withoutTrailingSlash(const QString& folder)
{
    QByteArray path = absolutePath(folder);
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    return path;
}

void syncFolder(const QByteArray& folder)
{
    // The rename is on the disk only once the folder is: a crash right after the run
    // would otherwise bring back the old file.
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

void AddScratchFolder(const QString& Folder)
{
    const std::lock_guard<std::mutex> lock(scratchLock);
    scratchFolders().insert(withoutTrailingSlash(Folder));
}

void RemoveScratchFolder(const QString& Folder)
{
    const std::lock_guard<std::mutex> lock(scratchLock);
    scratchFolders().remove(withoutTrailingSlash(Folder));
}

QString CheckOutputTarget(const QString& FileName)
{
    int error = 0;
    const QByteArray target = resolveTarget(FileName, TTargetKind::File, error);
    if (target.isEmpty())
        raiseCreate(FileName, FileErrorReason(error));
    return QFile::decodeName(target);
}

TOutputFile::TOutputFile(const QString& FileName) : TStream(nullptr), fileName_(FileName)
{
    int error = 0;
    target_ = resolveTarget(FileName, TTargetKind::File, error);
    if (target_.isEmpty())
        raiseCreate(FileName, FileErrorReason(error));
    folder_ = parentOf(target_);
    // An unnamed file in the target's folder: a run killed before Commit leaves
    // nothing at all. File systems without unnamed files get a hidden named one.
    int fd = ::open(folder_.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (fd >= 0 && ::access(("/proc/self/fd/" + QByteArray::number(fd)).constData(), F_OK) != 0) {
        // Without /proc it could not be given its name at the end.
        ::close(fd);
        fd = -1;
    }
    for (int attempt = 0; fd < 0 && attempt < NameAttempts; ++attempt) {
        const QByteArray name = temporaryName(folder_, baseOf(target_));
        fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0)
            tempPath_ = name;
        else if (errno != EEXIST)
            raiseCreate(FileName, FileErrorReason(errno));
    }
    if (fd < 0)
        raiseCreate(FileName, FileErrorReason(EEXIST));
    if (!file_.open(fd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        discard();
        raiseCreate(FileName, FileErrorReason(EIO));
    }
    // Nobody else knows the new file: this stream is its only writer.
    setDevice(&file_, true);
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

void TOutputFile::Commit()
{
    try {
        CheckInterrupted();
        try {
            Device();
        } catch (const EWriteError&) {
            raiseWrite(fileName_, file_.errorString());
        }
        if (!file_.flush())
            raiseWrite(fileName_, file_.errorString());
        // A full disk or a lost server may show only here, and the data must be on
        // the disk before the name points to it.
        if (!isScratch(folder_) && ::fsync(file_.handle()) != 0)
            raiseWrite(fileName_, FileErrorReason(errno));
        CheckInterrupted();
        if (tempPath_.isEmpty()) {
            const QByteArray self = "/proc/self/fd/" + QByteArray::number(file_.handle());
            for (int attempt = 0; tempPath_.isEmpty() && attempt < NameAttempts; ++attempt) {
                const QByteArray name = temporaryName(folder_, baseOf(target_));
                if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0)
                    tempPath_ = name;
                else if (errno != EEXIST)
                    raiseCreate(fileName_, FileErrorReason(errno));
            }
            if (tempPath_.isEmpty())
                raiseCreate(fileName_, FileErrorReason(EEXIST));
        }
        if (::rename(tempPath_.constData(), target_.constData()) != 0)
            raiseCreate(fileName_, FileErrorReason(errno));
    } catch (...) {
        discard();
        throw;
    }
    tempPath_.clear();
    committed_ = true;
    closeDevice();
    syncFolder(folder_);
}

TOutputFolder::TOutputFolder(const QString& FolderName) : folderName_(FolderName)
{
    int error = 0;
    target_ = resolveTarget(FolderName, TTargetKind::Folder, error);
    if (target_.isEmpty())
        raiseCreate(FolderName, FileErrorReason(error));
    for (int attempt = 0; tempPath_.isEmpty() && attempt < NameAttempts; ++attempt) {
        const QByteArray name = temporaryName(parentOf(target_), baseOf(target_));
        // The mode a plain mkdir gives under the umask.
        if (::mkdir(name.constData(), 0777) == 0)
            tempPath_ = name;
        else if (errno != EEXIST)
            raiseCreate(FolderName, FileErrorReason(errno));
    }
    if (tempPath_.isEmpty())
        raiseCreate(FolderName, FileErrorReason(EEXIST));
    AddScratchFolder(Path());
}

TOutputFolder::~TOutputFolder()
{
    if (!committed_ && !tempPath_.isEmpty())
        RemoveTree(QFile::decodeName(tempPath_));
}

QString TOutputFolder::Path() const
{
    return QFile::decodeName(tempPath_);
}

void TOutputFolder::Commit()
{
    const QString temporary = Path();
    try {
        CheckInterrupted();
        RemoveScratchFolder(temporary);
        // Its files skipped their own syncs: they reach the disk together now, before
        // the folder takes the old one's place.
        const int fd = ::open(tempPath_.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0 || ::syncfs(fd) != 0) {
            const int reason = errno;
            if (fd >= 0)
                ::close(fd);
            raiseWrite(folderName_, FileErrorReason(reason));
        }
        ::close(fd);
        // A folder that is not there yet (or an empty one) simply takes the new one's
        // place; a full one is swapped with it at once, its old content then removed.
        if (::rename(tempPath_.constData(), target_.constData()) != 0) {
            if (errno != ENOTEMPTY && errno != EEXIST)
                raiseCreate(folderName_, FileErrorReason(errno));
            if (::renameat2(AT_FDCWD, tempPath_.constData(), AT_FDCWD, target_.constData(), RENAME_EXCHANGE) == 0) {
                RemoveTree(temporary);
            } else if (errno == EINVAL || errno == ENOSYS) {
                // The file system cannot swap: the old folder steps aside first.
                const QByteArray aside = temporaryName(parentOf(target_), baseOf(target_));
                if (::rename(target_.constData(), aside.constData()) != 0)
                    raiseCreate(folderName_, FileErrorReason(errno));
                if (::rename(tempPath_.constData(), target_.constData()) != 0) {
                    const int reason = errno;
                    ::rename(aside.constData(), target_.constData());
                    raiseCreate(folderName_, FileErrorReason(reason));
                }
                RemoveTree(QFile::decodeName(aside));
            } else {
                raiseCreate(folderName_, FileErrorReason(errno));
            }
        }
    } catch (...) {
        RemoveTree(temporary);
        tempPath_.clear();
        throw;
    }
    tempPath_.clear();
    committed_ = true;
    syncFolder(parentOf(target_));
}

} // namespace rtl
