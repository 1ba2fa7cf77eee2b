#include "xrreport/pages/xrPageFile.h"

#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlFileNames.h"
#include "platform/rtl/rtlRegularFile.h"
#include "platform/rtl/rtlStrUtils.h"
#include "platform/rtl/rtlSystem.h"
#include "xrcommon/myutils.h"

#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Colliding GUIDs mean something is wrong with them; the numbered names take over.
constexpr int GuidAttempts = 16;

[[noreturn]] void createFailed(const QString& path, int error)
{
    throw rtl::EFCreateError(
        rtl::Format(QString::fromLatin1(rtl::msg::FCreateError), {path, QString::fromLocal8Bit(std::strerror(error))}));
}

// The pages are a working file of the report run, in the temporary folder: one that
// cannot be made there is told as one that cannot be written, naming the folder.
QString pagesMessage(const QString& folder, const QString& reason)
{
    return rtl::Format(QStringLiteral("Cannot write the pages of the report in the temporary folder \"%s\". %s"),
                       {rtl::ShownFileName(folder), reason});
}

[[noreturn]] void pagesCannotBeMade(const QString& path, int error)
{
    throw rtl::EWriteError(pagesMessage(QFileInfo(path).absolutePath(), rtl::FileErrorReason(error)));
}

int openExclusive(const QString& path)
{
    return ::open(rtl::EncodeFileName(path).constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

} // namespace

QString FreshGuidDigits()
{
    const rtl::TGUID guid = rtl::CreateGUID();
    if (guid.uuid.isNull())
        return QString();
    QString text = rtl::GUIDToString(guid);
    text.remove(u'-').remove(u'{').remove(u'}');
    return text.toUpper();
}

std::unique_ptr<TPageFile> TPageFile::Create(const TGuidDigitsSource& NewGuid)
{
    const QString folder = GetTempFolder();
    for (int attempt = 0; attempt < GuidAttempts; ++attempt) {
        const QString digits = NewGuid ? NewGuid() : QString();
        if (digits.isEmpty())
            break;
        const QString path = folder + QStringLiteral("RPT_") + digits + QStringLiteral(".tmp");
        const int fd = openExclusive(path);
        if (fd >= 0)
            return std::unique_ptr<TPageFile>(new TPageFile(fd, path));
        if (errno != EEXIST)
            pagesCannotBeMade(path, errno);
    }
    // Made exclusively with mode 0600 in a folder where nobody can replace it.
    const QString path = CreateUniqueTempFile(QStringLiteral("xrdtr"), QStringLiteral(".tmp"));
    const int fd = ::open(rtl::EncodeFileName(path).constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        pagesCannotBeMade(path, errno);
    return std::unique_ptr<TPageFile>(new TPageFile(fd, path));
}

std::unique_ptr<TPageFile> TPageFile::CreateAt(const QString& FileName)
{
    const int fd = openExclusive(FileName);
    if (fd < 0)
        createFailed(FileName, errno);
    return std::unique_ptr<TPageFile>(new TPageFile(fd, FileName));
}

TPageFile::TPageFile(int Descriptor, const QString& FileName) : rtl::TStream(nullptr), fileName_(FileName)
{
    // The name goes at once: the pages live only as long as the descriptor, so a run
    // that is killed (even with SIGKILL) leaves no page file behind, and nobody can
    // reach the pages through the folder.
    ::unlink(rtl::EncodeFileName(FileName).constData());
    if (!file_.open(Descriptor, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) {
        ::close(Descriptor);
        createFailed(FileName, EIO);
    }
    // Made exclusively and private: only this stream writes to it.
    setDevice(&file_, true);
}

QString TPageFile::writeErrorMessage(const QString& Reason) const
{
    return pagesMessage(QFileInfo(fileName_).absolutePath(), Reason);
}

TPageFile::~TPageFile()
{
    closeDevice();
}
