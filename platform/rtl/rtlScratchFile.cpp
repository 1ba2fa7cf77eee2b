#include "platform/rtl/rtlScratchFile.h"

#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlFileNames.h"
#include "platform/rtl/rtlRegularFile.h"
#include "platform/rtl/rtlStrUtils.h"
#include "platform/rtl/rtlSystem.h"

#include <QFile>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rtl {

namespace {

// The temporary folder scratch files go to: the one every working file of a run goes
// to, a variable that names no folder passed over (TempFolder).
QString scratchFolder()
{
    const QString temp = TempFolder();
    return temp.size() > 1 && temp.endsWith(QLatin1Char('/')) ? temp.chopped(1) : temp;
}

} // namespace

TScratchFile::TScratchFile() : TStream(nullptr), folder_(scratchFolder())
{
    const QByteArray folder = EncodeFileName(folder_);
    int fd = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    int error = fd < 0 ? errno : 0;
    // Only a file system without unnamed files gets a named one; any other failure
    // (no descriptor left, a full disk) is the reason.
    if (fd < 0 && (error == EOPNOTSUPP || error == EISDIR || error == EINVAL)) {
        QByteArray pattern = folder + "/tly-scratch-XXXXXX";
        fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        error = fd < 0 ? errno : 0;
        if (fd >= 0)
            ::unlink(pattern.constData());
    }
    // The file has no name: the message says what it is and where it was to be, never
    // that the folder could not be made. It is a failure to write what the run keeps
    // there, told for the output it serves by those who write one.
    const auto raise = [&](int reason) {
        throw EWriteError(
            Format(QStringLiteral("Cannot create a temporary file in \"%s\". %s"), {ShownFileName(folder_), FileErrorReason(reason)}));
    };
    if (fd < 0)
        raise(error);
    // Unbuffered: the stream gathers its writes itself.
    if (!file_.open(fd, QIODevice::ReadWrite | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        raise(EIO);
    }
    setDevice(&file_, true);
}

QString TScratchFile::writeErrorMessage(const QString& Reason) const
{
    return Format(QStringLiteral("Cannot write a temporary file in \"%s\". %s"), {ShownFileName(folder_), Reason});
}

TScratchFile::~TScratchFile()
{
    closeDevice();
}

void TScratchFile::ReadAt(qint64 Position, void* Buffer, qint64 Count)
{
    // Writes kept behind must reach the file first.
    Flush();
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
