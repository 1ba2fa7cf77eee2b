#include "xrreport/pages/xrPageFile.h"

#include "platform/output/FreshNodes.h"
#include "platform/output/NodeRemoval.h"
#include "platform/output/OutputTarget.h"
#include "platform/output/TemporaryFiles.h"
#include "platform/output/WorkingNames.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlFileNames.h"
#include "platform/rtl/rtlRegularFile.h"
#include "platform/rtl/rtlStrUtils.h"
#include "platform/rtl/rtlSystem.h"
#include "xrcommon/myutils.h"

#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <utility>

namespace {

// Colliding GUIDs mean something is wrong with them; the numbered names take over.
constexpr int GuidAttempts = 16;
// How many numbered names are tried before giving up.
constexpr qint64 NumberedAttempts = 100000;

[[noreturn]] void createFailed(const QString& path, const QString& reason)
{
    throw rtl::EFCreateError(rtl::Format(QString::fromLatin1(rtl::msg::FCreateError), {path, reason}));
}

// The pages are a working file of the report run, in the temporary folder: one that
// cannot be made there is told as one that cannot be written, naming the folder.
QString pagesMessage(const QString& folder, const QString& reason)
{
    return rtl::Format(QStringLiteral("Cannot write the pages of the report in the temporary folder \"%s\". %s"),
                       {rtl::ShownFileName(folder), reason});
}

[[noreturn]] void pagesCannotBeMade(const QString& folder, const QString& reason)
{
    throw rtl::EWriteError(pagesMessage(folder, reason));
}

// The names the pages go by, in turn, each one the folder held as Folder does not hold:
// "RPT_" + a fresh GUID's digits + ".tmp" while GUIDs come, then "xrdtr.tmp",
// "xrdtr1.tmp" and so on; empty once none is left (Error EEXIST), or at once where the
// folder cannot be looked into, with the system's reason in Error (no search
// permission: a name that cannot be looked at is not taken, it is unreachable).
std::function<QByteArray()> pageNames(int folder, const TGuidDigitsSource& newGuid, int& error)
{
    return [folder, newGuid, &error, guids = 0, number = qint64(-1)]() mutable {
        const auto free = [&](const QByteArray& name) {
            struct stat info {};
            if (::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0)
                return false;
            if (errno != ENOENT)
                error = errno;
            return error == 0;
        };
        for (; error == 0 && guids < GuidAttempts; ++guids) {
            const QString digits = newGuid ? newGuid() : QString();
            if (digits.isEmpty()) {
                guids = GuidAttempts;
                break;
            }
            const QByteArray name = rtl::PageFileName(rtl::EncodeFileName(digits));
            if (free(name)) {
                ++guids;
                return name;
            }
        }
        while (error == 0 && ++number < NumberedAttempts) {
            const QByteArray name = rtl::NumberedPageFileName(number);
            if (free(name))
                return name;
        }
        if (error == 0)
            error = EEXIST;
        return QByteArray();
    };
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
    const QString shown = rtl::AbsoluteFileName(folder);
    const rtl::THeldFolder held = rtl::HoldTemporaryFolder(folder);
    if (!held)
        pagesCannotBeMade(shown, held.Reason());
    int namesError = 0;
    const std::function<QByteArray()> next = pageNames(held.Fd.Get(), NewGuid, namesError);
    const QByteArray first = next();
    if (first.isEmpty())
        pagesCannotBeMade(shown, rtl::FileErrorReason(namesError));
    bool given = false;
    rtl::TUnnamedFile made =
        rtl::MakeUnnamedFile(held.Fd.Get(), [&] { return std::exchange(given, true) ? next() : first; });
    if (!made)
        pagesCannotBeMade(shown, rtl::FileErrorReason(namesError != 0 ? namesError : made.Error));
    const QByteArray name = made.Name.isEmpty() ? first : made.Name;
    return std::unique_ptr<TPageFile>(new TPageFile(std::move(made.Fd), folder + rtl::DecodeFileName(name)));
}

std::unique_ptr<TPageFile> TPageFile::CreateAt(const QString& FileName)
{
    const QByteArray path = rtl::EncodeFileName(FileName);
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray name = path.mid(slash + 1);
    QString why;
    const rtl::TDescriptor folder =
        rtl::OpenNamedFolder(slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash), &why);
    if (!folder)
        createFailed(FileName, why.isEmpty() ? rtl::FileErrorReason(errno) : why);
    bool tried = false;
    rtl::TFreshNode made = rtl::MakeFreshNode(folder.Get(), rtl::TNodeKind::File, 0600,
                                              [&] { return std::exchange(tried, true) ? QByteArray() : name; });
    if (!made)
        createFailed(FileName, rtl::FileErrorReason(made.Error));
    // The name goes at once, while it holds the file made: the pages live only as long
    // as the descriptor, and nobody can reach them through the folder.
    if (!rtl::RemoveHeldNode(folder.Get(), name, made.Fd.Get()))
        createFailed(FileName, rtl::FileErrorReason(errno));
    return std::unique_ptr<TPageFile>(new TPageFile(std::move(made.Fd), FileName));
}

TPageFile::TPageFile(rtl::TDescriptor Descriptor, const QString& FileName) : rtl::TStream(nullptr), fileName_(FileName)
{
    if (!file_.open(Descriptor.Get(), QIODevice::ReadWrite, QFileDevice::AutoCloseHandle))
        createFailed(FileName, rtl::FileErrorReason(EIO));
    Descriptor.Release();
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
