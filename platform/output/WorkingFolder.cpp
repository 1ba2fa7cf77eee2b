#include "platform/output/WorkingFolder.h"

#include "platform/output/Leftovers.h"
#include "platform/output/NodeRemoval.h"
#include "platform/output/TemporaryFiles.h"
#include "platform/output/WorkingNames.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlFileNames.h"
#include "platform/rtl/rtlRegularFile.h"
#include "platform/rtl/rtlStrUtils.h"

#include <cerrno>
#include <sys/file.h>
#include <sys/stat.h>

namespace rtl {

TWorkingFolder::TWorkingFolder(const QString& Folder, const QString& Prefix, TWorkingFolders Kind)
{
    const QByteArray folder = EncodeFileName(Folder);
    const auto raise = [&](const QByteArray& name, const QString& reason) {
        throw EFCreateError(Format(QString::fromLatin1(msg::FCreateError),
                                   {DecodeFileName((folder.endsWith('/') ? folder : folder + '/') + name), reason}));
    };
    // The temporary folder may be a link: it is followed once, here, as a link on the
    // way to an output is.
    THeldFolder held = HoldTemporaryFolder(Folder);
    if (!held)
        raise(EncodeFileName(Prefix), held.Reason());
    parent_ = std::move(held.Fd);
    const QByteArray prefix = EncodeFileName(Prefix);
    // Private: anyone who may write the temporary folder could have put another there
    // at once, which is refused. On a share that shows every node as one user's, the
    // folder shows that user.
    const bool locked = Kind == TWorkingFolders::Locked;
    TFreshNode made = MakeRecordedNode(parent_.Get(), TNodeKind::Folder, locked ? 0500 : 0700,
                                       [&] { return ProcessFolderName(prefix); }, record_,
                                       ShownOwnerOfNewNodes(parent_.Get()));
    if (!made)
        raise(made.Name, FileErrorReason(made.Error));
    fd_ = std::move(made.Fd);
    if (locked && (::flock(fd_.Get(), LOCK_EX | LOCK_NB) != 0 || ::fchmod(fd_.Get(), 0700) != 0)) {
        const int reason = errno;
        RemoveHeldNode(parent_.Get(), made.Name, fd_.Get());
        raise(made.Name, FileErrorReason(reason));
    }
    name_ = made.Name;
    path_ = DecodeFileName((folder.endsWith('/') ? folder : folder + '/') + name_);
}

TWorkingFolder::~TWorkingFolder()
{
    // Emptied through its descriptor wherever it is now, then removed where it is
    // still the folder made.
    RemovePrivateEntries(fd_.Get());
    RemoveHeldNode(parent_.Get(), name_, fd_.Get());
    fd_.Reset();
    record_.Forget();
}

int RemoveAbandonedProcessFolders(const QString& Folder, const QString& Prefix, TWorkingFolders Kind)
{
    const THeldFolder folder = HoldTemporaryFolder(Folder);
    if (!folder)
        return 0;
    const QByteArray prefix = EncodeFileName(Prefix);
    return RemoveAbandonedIn(
        folder.Fd.Get(), EncodeFileName(Folder),
        [&](const QByteArray& name) -> qint64 {
            return name.startsWith(prefix) ? ProcessOfTempFolder(DecodeFileName(name), Prefix) : 0;
        },
        Kind);
}

} // namespace rtl
