/*
 * Opens files by name but hands out only regular ones, moves whole buffers through open
 * descriptors, and turns failure codes and owner ids into text for messages. The descriptor form
 * of the open makes the checks and the QFile form builds on it, so both refuse the same files. A
 * refusal travels as one int, either an errno or one of the negative codes, until FileErrorReason
 * words it. No state is kept between calls.
 */
#include "platform/rtl/rtlRegularFile.h"

#include "platform/rtl/rtlFileNames.h"
#include "platform/rtl/rtlStrUtils.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rtl {

int OpenRegularFile(const QString& fileName, int flags, int& error)
{
    const QByteArray path = EncodeFileName(fileName);
    if (path.isEmpty()) {
        error = ENOENT;
        return -1;
    }
    // Without O_NONBLOCK, opening a FIFO for reading waits for a writer.
    const int fd = ::open(path.constData(), flags | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    struct stat info {};
    // Each refusal stores its reason before the shared close below, which may change errno.
    if (::fstat(fd, &info) != 0)
        error = errno;
    else if (S_ISDIR(info.st_mode))
        error = EISDIR;
    else if (!S_ISREG(info.st_mode))
        error = NotRegularFileError;
    else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        error = errno;
    else
        return fd;
    ::close(fd);
    return -1;
}

bool OpenRegularFile(QFile& file, const QString& fileName, int* error)
{
    int reason = 0;
    const int fd = OpenRegularFile(fileName, O_RDONLY, reason);
    if (fd >= 0 && file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return true;
    // Still open here means the QFile did not take the descriptor, so it is closed by hand; on
    // success the QFile owns it and error is left unset.
    if (fd >= 0) {
        ::close(fd);
        reason = EBADF;
    }
    if (error)
        *error = reason;
    return false;
}

// A write may take only part: of 10 bytes with 4 taken, the next call starts at the fifth with 6
// left. A size of 0 succeeds without a call.
int WriteAllTo(int fd, const void* data, std::size_t size)
{
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, at, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : ENOSPC;
        at += n;
        size -= std::size_t(n);
    }
    return 0;
}

// A count below size means the end was reached. A failure after some bytes still gives -1, so
// their number is lost.
qint64 ReadAllFrom(int fd, void* data, std::size_t size)
{
    char* at = static_cast<char*>(data);
    qint64 got = 0;
    while (std::size_t(got) < size) {
        const ssize_t n = ::read(fd, at + got, size - std::size_t(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        got += n;
    }
    return got;
}

QString FileErrorReason(int error)
{
    switch (error) {
    case NotRegularFileError: return QStringLiteral("Not a regular file");
    case SymbolicLinkError: return QStringLiteral("Is a symbolic link");
    case NotOwnFolderError: return QStringLiteral("Not a folder of this user");
    case OthersMayWriteError: return QStringLiteral("Other users may write into it");
    case CurrentFolderRemovedError: return QStringLiteral("The current folder was removed.");
    case OwnersUnkeptError: return QStringLiteral("Its file system shows the owners its mount gives, which prove nothing");
    case RenameLosesContentError: return QStringLiteral("Its file system loses what a folder holds when the folder is renamed");
    default: break;
    }
    char text[256];
    // The GNU strerror_r returns the text, which need not be in our buffer.
    return QString::fromLocal8Bit(strerror_r(error, text, sizeof text));
}

QString OwnerName(uid_t Owner)
{
    passwd entry {};
    passwd* found = nullptr;
    char buffer[4096];
    // An unknown id also returns 0, but with found null, so both are checked.
    if (::getpwuid_r(Owner, &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_name)
        return EscapeControlCharacters(QString::fromLocal8Bit(found->pw_name), false);
    return QString::number(Owner);
}

} // namespace rtl
