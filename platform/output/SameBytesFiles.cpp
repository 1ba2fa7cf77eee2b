#include "platform/output/SameBytesFiles.h"

#include "platform/output/OutputTarget.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlFileNames.h"
#include "platform/rtl/rtlRegularFile.h"
#include "platform/rtl/rtlStrUtils.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace rtl {

void WriteNewFileIn(int Folder, const QByteArray& Name, const QString& Shown, const QByteArray& Bytes)
{
    // The mode a plain create gives under the umask.
    const int fd = ::openat(Folder, Name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        RaiseCreateError(Shown, FileErrorReason(errno));
    int error = WriteAllTo(fd, Bytes.constData(), std::size_t(Bytes.size()));
    if (::close(fd) != 0 && error == 0 && errno != EINTR)
        error = errno;
    if (error != 0) {
        ::unlinkat(Folder, Name.constData(), 0);
        throw EWriteError(Format(QString::fromLatin1(msg::FWriteError), {ShownFileName(Shown), FileErrorReason(error)}));
    }
}
TSameBytesFiles::TSameBytesFiles(int Folder, const QString& Shown, qint64 MaxBytes)
    : folder_(Shown), folderFd_(::fcntl(Folder, F_DUPFD_CLOEXEC, 0)), files_(MaxBytes)
{
    if (!folderFd_)
        RaiseCreateError(Shown, FileErrorReason(errno));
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
        RaiseCreateError(folder_ + QLatin1Char('/') + Name, FileErrorReason(error));
    }
}

} // namespace rtl
