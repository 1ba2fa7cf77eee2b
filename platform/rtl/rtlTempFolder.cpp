#include "platform/rtl/rtlTempFolder.h"

#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlFileNames.h"
#include "platform/rtl/rtlRegularFile.h"
#include "platform/rtl/rtlStrUtils.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rtl {

TWorkingFolder::TWorkingFolder(const QString& Folder, const QString& Prefix)
{
    const QByteArray folder = EncodeFileName(Folder);
    const auto raise = [&](const QByteArray& name, int error) {
        throw EFCreateError(Format(QString::fromLatin1(msg::FCreateError),
                                   {DecodeFileName((folder.endsWith('/') ? folder : folder + '/') + name),
                                    FileErrorReason(error)}));
    };
    // The temporary folder may be a link: it is followed once, here.
    parent_ = OpenNamedFolder(folder);
    if (!parent_)
        raise(EncodeFileName(Prefix), errno);
    const QByteArray prefix = EncodeFileName(Prefix);
    // Private: anyone who may write the temporary folder could have put another there
    // at once, which is refused.
    TFreshNode made =
        MakeRecordedNode(parent_.Get(), TNodeKind::Folder, 0700, [&] { return ProcessFolderName(prefix); }, record_);
    if (!made)
        raise(made.Name, made.Error);
    fd_ = std::move(made.Fd);
    name_ = made.Name;
    path_ = DecodeFileName((folder.endsWith('/') ? folder : folder + '/') + name_);
}

TWorkingFolder::~TWorkingFolder()
{
    // Emptied through its descriptor wherever it is now, then removed where it is
    // still the folder made.
    RemoveEntries(fd_.Get());
    RemoveNodeIn(parent_.Get(), name_, fd_.Get());
    fd_.Reset();
    record_.Forget();
}

int RemoveAbandonedProcessFolders(const QString& Folder, const QString& Prefix)
{
    const QByteArray path = EncodeFileName(Folder);
    const TDescriptor folder = OpenNamedFolder(path);
    if (!folder)
        return 0;
    const QByteArray prefix = EncodeFileName(Prefix);
    // The folders themselves, and the private folders their removal moves them into.
    return RemoveAbandonedIn(folder.Get(), path, [&](const QByteArray& name) -> qint64 {
        if (name.startsWith(prefix))
            return ProcessOfTempFolder(DecodeFileName(name), Prefix);
        return name.startsWith('.' + prefix) ? ProcessOfWorkingName(name) : 0;
    });
}

TScratchFile::TScratchFile() : TStream(nullptr), folder_(QDir::tempPath())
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
    // that the folder could not be made.
    const auto raise = [&](int reason) {
        throw EFCreateError(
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
