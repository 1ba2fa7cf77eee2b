#include "platform/rtl/rtlTempFolder.h"

#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlOutputFile.h"
#include "platform/rtl/rtlRegularFile.h"
#include "platform/rtl/rtlStrUtils.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace rtl {

void RemoveTree(const QString& Path)
{
    RemoveScratchFolder(Path);
    std::error_code error;
    const std::filesystem::path path(QFile::encodeName(Path).toStdString());
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, error)))
        return;
    std::filesystem::remove_all(path, error);
}

QString CreateProcessTempFolder(const QString& Folder, const QString& Prefix)
{
    QByteArray pattern =
        QFile::encodeName(Folder + Prefix + QStringLiteral("_%1_XXXXXX").arg(qint64(::getpid())));
    if (!::mkdtemp(pattern.data()))
        throw EFCreateError(Format(QString::fromLatin1(msg::FCreateError),
                                   {QFile::decodeName(pattern), FileErrorReason(errno)}));
    // A working folder: what is written there is copied into an output of its own.
    AddScratchFolder(QFile::decodeName(pattern));
    return QFile::decodeName(pattern);
}

qint64 ProcessOfTempFolder(const QString& Name, const QString& Prefix)
{
    // Prefix, "_", the decimal number, "_" and the six characters of mkdtemp.
    if (!Name.startsWith(Prefix + QLatin1Char('_')))
        return 0;
    const QString rest = Name.mid(Prefix.size() + 1);
    const qsizetype end = rest.indexOf(QLatin1Char('_'));
    if (end < 1 || rest.size() - end - 1 != 6)
        return 0;
    bool ok = false;
    const qint64 process = rest.left(end).toLongLong(&ok, 10);
    return ok && process > 0 && rest[0].isDigit() ? process : 0;
}

int RemoveAbandonedProcessFolders(const QString& Folder, const QString& Prefix)
{
    int removed = 0;
    const QDir folder(Folder);
    const QStringList names =
        folder.entryList({Prefix + QStringLiteral("_*")}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QString& name : names) {
        const qint64 process = ProcessOfTempFolder(name, Prefix);
        if (process <= 0 || process == ::getpid())
            continue;
        const QString path = folder.filePath(name);
        struct stat info {};
        // Another user's folder is not ours to judge; a process that exists (or that
        // we may not signal) still works in its folder.
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
            info.st_uid != ::geteuid())
            continue;
        if (::kill(pid_t(process), 0) == 0 || errno != ESRCH)
            continue;
        RemoveTree(path);
        ++removed;
    }
    return removed;
}

TScratchFile::TScratchFile() : TStream(nullptr)
{
    const QByteArray folder = QFile::encodeName(QDir::tempPath());
    int fd = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) {
        QByteArray pattern = folder + "/tly-scratch-XXXXXX";
        fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd >= 0)
            ::unlink(pattern.constData());
    }
    if (fd < 0)
        throw EFCreateError(Format(QString::fromLatin1(msg::FCreateError),
                                   {QDir::tempPath(), FileErrorReason(errno)}));
    if (!file_.open(fd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw EFCreateError(Format(QString::fromLatin1(msg::FCreateError), {QDir::tempPath(), FileErrorReason(EIO)}));
    }
    setDevice(&file_, true);
}

TScratchFile::~TScratchFile()
{
    closeDevice();
}

void TScratchFile::ReadAt(qint64 Position, void* Buffer, qint64 Count)
{
    // Writes kept behind must reach the file first.
    flushGathered();
    if (!file_.flush())
        throw EWriteError(QString::fromLatin1(msg::WriteError));
    char* at = static_cast<char*>(Buffer);
    while (Count > 0) {
        const ssize_t got = ::pread(file_.handle(), at, std::size_t(Count), off_t(Position));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            throw EReadError(QString::fromLatin1(msg::ReadError));
        at += got;
        Position += got;
        Count -= got;
    }
}

} // namespace rtl
