#include "platform/output/Leftovers.h"

#include "platform/output/Journals.h"
#include "platform/output/NodeRemoval.h"
#include "platform/output/PathWalk.h"
#include "platform/output/TemporaryFiles.h"
#include "platform/output/WorkingRecords.h"
#include "platform/rtl/rtlFileNames.h"
#include "platform/rtl/rtlFolderListing.h"
#include "platform/rtl/rtlStrUtils.h"

#include <QList>
#include <QPair>
#include <QtGlobal>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace rtl {

namespace {

// Whether the process of that number is gone from this PID namespace: a hint only,
// since the number may be another's, or one of another namespace.
bool processGone(qint64 process)
{
    return process > 0 && process != ::getpid() && ::kill(pid_t(process), 0) != 0 && errno == ESRCH;
}

// Removes in the open Folder the nodes that runs killed while they made them left
// before their records were written, as their journals name them: a node under the
// name the journal gave before it was made, and still as it was made (empty, this
// user's), holds nothing of anyone's. It is judged and removed as the node the run
// holds, so that nothing put under that name meanwhile goes in its place. Anything else
// under that name is left for the leftovers' judgement. On a share that shows every
// node as one user's, what the killed run made shows that user, as what this one makes
// there does.
void finishMakings(int folder)
{
    std::optional<std::optional<uid_t>> shown;
    const auto madeHere = [&](uid_t owner) {
        if (owner == ::geteuid())
            return true;
        if (!shown)
            shown = ShownOwnerOfNewNodes(folder);
        return *shown == owner;
    };
    for (TJournal::TLeft& journal : TJournal::Abandoned("making", folder)) {
        const QByteArray name = QByteArray::fromHex(journal.Value("name"));
        const TDescriptor node(IsPlainName(name) ? ::openat(folder, name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC) : -1);
        struct stat info {};
        if (node && ::fstat(node.Get(), &info) == 0 &&
            (S_ISDIR(info.st_mode) || (S_ISREG(info.st_mode) && info.st_size == 0 && info.st_nlink == 1)) &&
            madeHere(info.st_uid))
            // A folder goes only while it is empty.
            RemoveHeldNode(folder, name, node.Get());
        journal.Record.Drop();
    }
}

// Removes Name of the open Folder at FolderPath when it is an abandoned working node;
// names it on standard error when it only looks like one. Whether it removed it.
bool removeLeftover(int folder, const QByteArray& folderPath, const QByteArray& name, qint64 process,
                    TWorkingFolders kind)
{
    TLeftoverClaim claim;
    switch (JudgeLeftover(folder, name, process, &claim)) {
    case TLeftover::NotOurs:
        break;
    case TLeftover::Abandoned:
        if (!RemoveProvenNode(folder, folderPath, name, claim.Node, kind)) {
            // Still this program's, for the next run to try again.
            claim.Record.Release();
            return false;
        }
        claim.Record.Drop();
        return true;
    case TLeftover::Unproven:
        qWarning().noquote() << Format(QStringLiteral("Left in place: \"%s\" is named like what an interrupted run "
                                                      "leaves, but nothing shows that this program made it."),
                                       {ShownFileName(DecodeFileName(PathIn(folderPath, name)))});
        break;
    }
    return false;
}

} // namespace

TLeftover JudgeLeftover(int Folder, const QByteArray& Name, qint64 Process, TLeftoverClaim* Claim)
{
    const std::optional<TNodeId> id = Process > 0 ? NodeIdentity(Folder, Name) : std::nullopt;
    struct stat info {};
    if (!id || ::fstatat(Folder, Name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return TLeftover::NotOurs;
    // Only a node of this user's is worth a word when nothing proves it ours: anyone
    // may name their own like a leftover.
    const bool own = info.st_uid == ::geteuid();
    const QByteArray folder = FolderKey(Folder);
    // The number is no proof of anything, but a node whose maker may well still work
    // on it is not worth a word.
    const auto unproven = [&] { return own && processGone(Process) ? TLeftover::Unproven : TLeftover::NotOurs; };
    if (!id->Proven() || folder.isEmpty())
        return unproven();
    TFoundRecord found = FindWorkingRecord(*id);
    if (found.State == TFoundRecord::Held)
        return TLeftover::NotOurs;
    if (found.State == TFoundRecord::None)
        return unproven();
    // A record of another machine's run: its lock may not reach here.
    if (!RecordOfThisMachine(found.Lines))
        return TLeftover::NotOurs;
    if (!RecordOfThisVersion(found.Lines))
        return unproven();
    if (!RecordNames(found.Lines, *id, folder, Name, Process))
        return own ? TLeftover::Unproven : TLeftover::NotOurs;
    if (Claim) {
        Claim->Record = std::move(found.Record);
        Claim->Node = *id;
    }
    return TLeftover::Abandoned;
}

bool RemoveProvenNode(int Folder, const QByteArray& FolderPath, const QByteArray& Name, const TNodeId& Expected,
                      TWorkingFolders Kind)
{
    const TDescriptor node =
        IsPlainName(Name) ? TDescriptor(::openat(Folder, Name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC))
                          : TDescriptor();
    struct stat info {};
    if (!node || NodeIdentity(node.Get()) != Expected || ::fstat(node.Get(), &info) != 0) {
        errno = node ? EEXIST : errno;
        return false;
    }
    if (!S_ISDIR(info.st_mode))
        return RemoveHeldNode(Folder, Name, node.Get());
    if (Kind == TWorkingFolders::Private) {
        RemovePrivateEntries(node.Get());
        return RemoveHeldNode(Folder, Name, node.Get());
    }
    const TFolderRemoval removal = RemoveOutputFolder(Folder, Name, node.Get());
    if (removal.Others.Count > 0)
        NameFolderLeft(PathIn(FolderPath, Name), removal);
    errno = removal.Others.Count > 0 ? ENOTEMPTY : removal.Error;
    return removal.Gone;
}

int RemoveAbandonedIn(int Folder, const QByteArray& FolderPath, const std::function<qint64(const QByteArray&)>& Process,
                      TWorkingFolders Kind)
{
    finishMakings(Folder);
    // The names first: a removal may change the folder's listing.
    QList<QPair<QByteArray, qint64>> named;
    ForEachFolderEntry(Folder, [&](const QByteArray& Name) {
        if (const qint64 process = Process(Name))
            named.append({Name, process});
    });
    int removed = 0;
    for (const auto& [name, process] : named)
        removed += removeLeftover(Folder, FolderPath, name, process, Kind) ? 1 : 0;
    DropRecordsOfGoneNodes(Folder);
    return removed;
}

} // namespace rtl
