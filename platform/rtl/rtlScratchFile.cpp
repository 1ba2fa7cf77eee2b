#include "platform/rtl/rtlScratchFile.h"

#include "platform/output/TemporaryFiles.h"
#include "platform/output/WorkingNames.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlFileNames.h"
#include "platform/rtl/rtlRegularFile.h"
#include "platform/rtl/rtlStrUtils.h"
#include "platform/rtl/rtlSystem.h"

#include <QFile>
#include <cerrno>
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
    // The file has no name: the message says what it is and where it was to be, never
    // that the folder could not be made. It is a failure to write what the run keeps
    // there, told for the output it serves by those who write one.
    const auto raise = [&](const QString& reason) {
        throw EWriteError(
            Format(QStringLiteral("Cannot create a temporary file in \"%s\". %s"), {ShownFileName(folder_), reason}));
    };
    const THeldFolder folder = HoldTemporaryFolder(folder_);
    if (!folder)
        raise(folder.Reason());
    TUnnamedFile made = MakeUnnamedFile(folder.Fd.Get(), [] { return WorkingName("scratch"); });
    if (!made)
        raise(FileErrorReason(made.Error));
    // Unbuffered: the stream gathers its writes itself.
    if (!file_.open(made.Fd.Get(), QIODevice::ReadWrite | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle))
        raise(FileErrorReason(EIO));
    made.Fd.Release();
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
