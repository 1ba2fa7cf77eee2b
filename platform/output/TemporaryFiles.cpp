#include "platform/output/TemporaryFiles.h"

#include "platform/output/FreshNodes.h"
#include "platform/output/Journals.h"
#include "platform/output/NodeRemoval.h"
#include "platform/output/OutputTarget.h"
#include "platform/output/RecordFiles.h"
#include "platform/output/WorkingRecords.h"
#include "platform/output/WorkingNames.h"
#include "platform/rtl/rtlFileNames.h"
#include "platform/rtl/rtlRegularFile.h"
#include "platform/rtl/rtlSystem.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <utility>

namespace rtl {

namespace {

constexpr mode_t TemporaryFileMode = 0600;

// Where the file system makes no file without a name: one made under a fresh name,
// which it loses at once through the folder held. The "making" journal names it from
// before it is made until it has lost its name, so that a run killed in between leaves
// an empty file that the next run's sweep of the folder removes.
TUnnamedFile madeUnderAName(int folder, const std::function<QByteArray()>& nextName)
{
    TUnnamedFile made;
    TJournal making;
    MakeUnderFreshName(
        nextName,
        [&](const QByteArray& name) {
            TFreshNode node = MakeJournaledNode(making, folder, TNodeKind::File, TemporaryFileMode, name);
            if (!node)
                return node.Error;
            // Asked while it has its name: on a FUSE mount a node may answer nothing
            // once its last name is gone.
            struct stat info {};
            if (::fstat(node.Fd.Get(), &info) == 0)
                made.Owner = info.st_uid;
            // Someone who may write the folder moved it away first: it stays with
            // them, empty, and another is made.
            if (!RemoveHeldNode(folder, name, node.Fd.Get()))
                return EEXIST;
            made.Fd = std::move(node.Fd);
            made.Name = name;
            return 0;
        },
        made.Error);
    return made;
}

} // namespace

QString THeldFolder::Reason() const
{
    return Refusal.isEmpty() ? FileErrorReason(Error) : Refusal;
}

THeldFolder HoldTemporaryFolder(const QString& Folder)
{
    // A link refused on the way is named with the variable the folder came from, which
    // is what to change.
    const auto bare = [](QByteArray path) {
        while (path.size() > 1 && path.endsWith('/'))
            path.chop(1);
        return path;
    };
    const QByteArray path = EncodeFileName(Folder);
    const char* variable = bare(path) == bare(EncodeFileName(TempFolder())) ? TempFolderVariable() : nullptr;
    THeldFolder held;
    held.Fd = OpenNamedFolder(path, &held.Refusal, variable);
    held.Error = held.Fd ? 0 : errno;
    return held;
}

TUnnamedFile MakeUnnamedFile(int Folder, const std::function<QByteArray()>& NextName)
{
    TUnnamedFile made;
    // O_EXCL: it never takes a name later either.
    made.Fd.Reset(::openat(Folder, ".", O_TMPFILE | O_EXCL | O_RDWR | O_CLOEXEC, TemporaryFileMode));
    if (!made.Fd) {
        made.Error = errno;
        // Only a file system without such files (FUSE) gets a named one; any other
        // failure (no descriptor left, a full disk, no right to write) is the reason.
        if (made.Error == EOPNOTSUPP || made.Error == EISDIR || made.Error == EINVAL)
            return madeUnderAName(Folder, NextName);
        return made;
    }
    struct stat info {};
    if (::fstat(made.Fd.Get(), &info) == 0)
        made.Owner = info.st_uid;
    return made;
}

std::optional<uid_t> ShownOwnerOfNewNodes(int Folder)
{
    const TUnnamedFile probe = MakeUnnamedFile(Folder, [] { return WorkingName("owner"); });
    return probe ? probe.Owner : std::nullopt;
}

} // namespace rtl
