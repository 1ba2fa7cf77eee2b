#include "platform/output/OutputFile.h"

#include "platform/output/CommitRecovery.h"
#include "platform/output/NodeRemoval.h"
#include "platform/output/OutputTarget.h"
#include "platform/output/PathWalk.h"
#include "platform/output/WorkingNames.h"
#include "platform/rtl/rtlFileNames.h"
#include "platform/rtl/rtlInterrupt.h"
#include "platform/rtl/rtlRegularFile.h"
#include "platform/rtl/rtlScopeGuard.h"
#include "platform/rtl/rtlStrUtils.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rtl {

namespace {

[[noreturn]] void raiseWrite(const QString& fileName, const QString& reason)
{
    throw EWriteError(Format(QString::fromLatin1(msg::FWriteError), {ShownFileName(fileName), reason}));
}

} // namespace

int SyncRenamesIn(int Folder, int Written)
{
    if (::fsync(Folder) == 0)
        return 0;
    // EBADF: a descriptor with search permission only; EINVAL: a file system that syncs
    // no folder by itself.
    if (errno != EBADF && errno != EINVAL)
        return errno;
    return ::syncfs(Written) == 0 ? 0 : errno;
}

void RaiseWriteErrorFor(const QString& Output, const EWriteError& E)
{
    const QString shown = ShownFileName(Output);
    if (E.Message().contains(QLatin1Char('"') + shown + QLatin1Char('"')))
        throw E;
    raiseWrite(Output, E.Message());
}

TOutputFile::TOutputFile(const QString& FileName) : TStream(nullptr), fileName_(FileName)
{
    TOutputTarget target = ResolveOutputTarget(FileName, TTargetKind::File);
    // From here on every name is taken in this folder: the one the target was found in.
    folder_ = std::move(target.Folder);
    folderPath_ = target.FolderPath;
    name_ = target.Name;
    PutRightKilledOutputsIn(folder_.Get(), folderPath_);
    // An unnamed file in the target's folder: a run killed before Commit leaves
    // nothing at all. File systems without unnamed files get a hidden named one.
    TDescriptor fd(::openat(folder_.Get(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666));
    if (fd && ::access(("/proc/self/fd/" + QByteArray::number(fd.Get())).constData(), F_OK) != 0)
        // Without /proc it could not be given its name at the end.
        fd.Reset();
    if (!fd) {
        TFreshNode made = MakeRecordedNode(folder_.Get(), TNodeKind::File, 0666, [&] { return WorkingName(name_); }, record_);
        if (!made)
            RaiseCreateError(FileName, FileErrorReason(made.Error));
        fd = std::move(made.Fd);
        tempName_ = made.Name;
    }
    // Unbuffered: the stream gathers its writes itself, and a write Qt buffered would
    // fail later without the system's reason.
    if (!file_.open(fd.Get(), QIODevice::ReadWrite | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        discardNamed(fd.Get());
        RaiseCreateError(FileName, FileErrorReason(EIO));
    }
    (void)fd.Release();
    // Nobody else knows the new file: this stream is its only writer.
    setDevice(&file_, true);
}

QString TOutputFile::WrittenFile() const
{
    return DecodeFileName(PathIn(folderPath_, name_));
}

void TOutputFile::name(int fd)
{
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    const std::optional<TNodeId> id = NodeIdentity(fd);
    int error = 0;
    tempName_ = MakeUnderFreshName(
        [&] { return WorkingName(name_); },
        [&](const QByteArray& name) {
            // Recorded before it has the name: a run killed at any moment after leaves a
            // file that the next run can prove its own.
            record_.Record(folder_.Get(), name, id);
            if (::linkat(AT_FDCWD, self.constData(), folder_.Get(), name.constData(), AT_SYMLINK_FOLLOW) == 0)
                return 0;
            const int reason = errno;
            record_.Forget();
            return reason;
        },
        error);
    if (tempName_.isEmpty())
        RaiseCreateError(fileName_, FileErrorReason(error));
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

void TOutputFile::discardNamed(int fd) noexcept
{
    // Only the file this output made, wherever its name is.
    if (!tempName_.isEmpty())
        RemoveHeldNode(folder_.Get(), tempName_, fd);
    tempName_.clear();
    record_.Forget();
}

void TOutputFile::discard() noexcept
{
    discardNamed(file_.handle());
    closeDevice();
}

void TOutputFile::prepare()
{
    TScopeGuard discardOnFailure([this] { discard(); });
    CheckInterrupted();
    Flush();
    // A full disk or a lost server may show only here, and the data must be on
    // the disk before the name points to it.
    if (::fsync(file_.handle()) != 0)
        raiseWrite(fileName_, FileErrorReason(errno));
    CheckInterrupted();
    if (tempName_.isEmpty())
        name(file_.handle());
    discardOnFailure.Dismiss();
}

std::optional<TNodeId> TOutputFile::identity() const
{
    return NodeIdentity(file_.handle());
}

std::optional<uid_t> TOutputFile::shownOwner() const
{
    struct stat info {};
    if (::fstat(file_.handle(), &info) != 0)
        return std::nullopt;
    return info.st_uid;
}

bool TOutputFile::stillNamed() const
{
    return IsNode(folder_.Get(), tempName_, file_.handle());
}

void TOutputFile::place()
{
    const int fd = file_.handle();
    // Someone who may write the folder moved the new file away, or put another under
    // its working name: not the output, and the target stays as it was.
    if (!stillNamed()) {
        discard();
        RaiseChangedMeanwhile(fileName_);
    }
    if (::renameat(folder_.Get(), tempName_.constData(), folder_.Get(), name_.constData()) != 0) {
        const int reason = errno;
        discard();
        RaiseCreateError(fileName_, FileErrorReason(reason));
    }
    // What took the target's place is the file written, known by the descriptor held
    // whatever owner the file system shows. Where another stands there now and the file
    // written has no name left, a later output took the target's place after it: the
    // later one stays. Where the file written still has a name elsewhere, someone put
    // another under its working name in the moment before the rename.
    struct stat written {};
    if (!IsNode(folder_.Get(), name_, fd) && (::fstat(fd, &written) != 0 || written.st_nlink > 0)) {
        tempName_.clear();
        discard();
        RaiseChangedMeanwhile(fileName_);
    }
    // Under its final name the file is no working file any more. (A record is only
    // ever taken for the node under its working name, so a run killed just before this
    // leaves nothing that could make the output pass for a leftover.)
    record_.Forget();
    tempName_.clear();
}

int TOutputFile::finish() noexcept
{
    committed_ = true;
    // A rename is on the disk only once its folder is: a crash right after the run
    // would otherwise bring back the old file.
    const int synced = SyncRenamesIn(folder_.Get(), file_.handle());
    closeDevice();
    return synced;
}

void TOutputFile::Commit()
{
    prepare();
    place();
    if (const int reason = finish())
        raiseWrite(fileName_, FileErrorReason(reason));
}

} // namespace rtl
