#include "platform/output/Leftovers.h"

#include "platform/output/FolderLock.h"
#include "platform/output/FolderTrust.h"
#include "platform/output/Journals.h"
#include "platform/output/NodeRemoval.h"
#include "platform/output/PathWalk.h"
#include "platform/output/RecordsPlaces.h"
#include "platform/output/TemporaryFiles.h"
#include "platform/output/WorkingNames.h"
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
#include <sys/file.h>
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

// Why a node that is named like a leftover stays where nothing proves it one.
QString unprovenLeftover()
{
    return QStringLiteral("is named like what an interrupted run leaves, but nothing shows that this program made it.");
}

// Names on standard error the node Name of the folder at FolderPath, left in place
// for the reason Why.
void nameLeft(const QByteArray& folderPath, const QByteArray& name, const QString& why)
{
    qWarning().noquote() << Format(QStringLiteral("Left in place: \"%s\" %s"),
                                   {ShownFileName(DecodeFileName(PathIn(folderPath, name))), why});
}

// Whether the node of the open Folder that Info describes is still as a run makes it
// under a "making" journal: an empty file of one name or a folder (removed only while
// empty), of this user's. On a share that shows every node as one user's, what the
// killed run made shows that user, as what this one makes there does (Shown: that
// owner, asked once).
bool asMade(int folder, const struct stat& info, std::optional<std::optional<uid_t>>& shown)
{
    if (!S_ISDIR(info.st_mode) && !(S_ISREG(info.st_mode) && info.st_size == 0 && info.st_nlink == 1))
        return false;
    if (info.st_uid == ::geteuid())
        return true;
    if (!shown)
        shown = ShownOwnerOfNewNodes(folder);
    return *shown == info.st_uid;
}

// Removes in the open Folder at FolderPath the nodes that runs killed while they made
// them left before their records were written, as their journals name them: a node
// under the name the journal gave before it was made, and still as it was made, holds
// nothing of anyone's. It is judged and removed as the node the run holds, so that
// nothing put under that name meanwhile goes in its place. Anything else under that
// name is left for the leftovers' judgement. A journal is written before its node
// exists, so nothing backs the name it gives: only a name of the forms this program
// makes under such a journal is acted on (MadeUnderMakingJournal, and the folder's lock
// file, made under its own name where the file system gives it no other, which goes
// only under its lock), and where it carries a process number, only the journal's own.
// Anything else there is left and named once: by the sweep where the name is of the
// pattern it judges (Judged gives it a number), else here. A journal that gives no name
// a folder can hold is none this program wrote: it is left and named.
void finishMakings(int folder, const QByteArray& folderPath, const std::function<qint64(const QByteArray&)>& judged)
{
    std::optional<std::optional<uid_t>> shown;
    for (TJournal::TLeft& journal : TJournal::Abandoned("making", folder)) {
        const QByteArray name = QByteArray::fromHex(journal.Value("name"));
        if (!IsPlainName(name)) {
            qWarning().noquote() << Format(QStringLiteral("Left in place: \"%s\" is a journal this program did not "
                                                          "write: the name it gives a node (\"%s\") is no name in a "
                                                          "folder."),
                                           {ShownFileName(DecodeFileName(journal.Path)),
                                            EscapeControlCharacters(DecodeFileName(name), false)});
            journal.Record.Release();
            continue;
        }
        const TDescriptor node(::openat(folder, name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat info {};
        const bool lockFile = name == FolderLockName;
        if (node && !lockFile && !MadeUnderMakingJournal(name, journal.Value("process").toLongLong())) {
            if (judged(name) == 0)
                nameLeft(folderPath, name,
                         QStringLiteral("is named in the journal of a node's making there, but it is no name that run "
                                        "of this program gives a node."));
        } else if (node && ::fstat(node.Get(), &info) == 0 && asMade(folder, info, shown)) {
            if (!lockFile) {
                // A folder goes only while it is empty.
                RemoveHeldNode(folder, name, node.Get());
            } else if (!RemoveUnfinishedFolderLock(folder)) {
                // Another run holds it: the journal stays for a later run.
                journal.Record.Release();
                continue;
            }
        }
        journal.Record.Drop();
    }
}

// Whether Name, which the sweep judges by no record, may be a file that a run killed
// as it made it left under a name for a moment: a page file's name, or a working name
// whose process is gone.
bool unjournaledMaking(const QByteArray& name)
{
    const qint64 maker = ProcessOfWorkingName(name);
    return IsPageFileName(name) || (maker > 0 && processGone(maker));
}

// Names those of the names Made in the open Folder at FolderPath that hold what a run
// killed as it made them left there under a name for a moment, where no records place
// serves: no journal of their making could be kept, so none removed them.
void nameUnjournaledMakings(int folder, const QByteArray& folderPath, const QList<QByteArray>& made)
{
    if (made.isEmpty() || OpenRecordsFolder().Fd)
        return;
    std::optional<std::optional<uid_t>> shown;
    for (const QByteArray& name : made) {
        struct stat info {};
        if (::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
            asMade(folder, info, shown))
            nameLeft(folderPath, name, unprovenLeftover());
    }
}

// What the lock on a folder its run held locked (TWorkingFolders::Locked) says of it:
// nothing (Left empty, not Held) where it is no folder of the user's own of mode 0700
// on a file system that keeps its owners, since a lock proves nothing where others may
// have made the folder or where it is not yet its run's; Held while its run lives;
// else its run is gone, and Left holds it, locked.
struct TLockedFolder {
    TDescriptor Left;
    bool Held = false;
};
TLockedFolder lockedFolder(int folder, const QByteArray& name)
{
    TLockedFolder found;
    TDescriptor fd = OpenFolderAt(folder, name);
    struct stat info {};
    if (!fd || ::fstat(fd.Get(), &info) != 0 || info.st_uid != ::geteuid() || (info.st_mode & 07777) != 0700 ||
        ShownOwnersOf(fd.Get()) != TShownOwners::Kept)
        return found;
    if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0)
        found.Held = errno == EWOULDBLOCK;
    else if (IsNode(folder, name, fd.Get()))
        found.Left = std::move(fd);
    return found;
}

// Removes Name of the open Folder at FolderPath when it is an abandoned working node;
// names it on standard error when it only looks like one. Whether it removed it.
bool removeLeftover(int folder, const QByteArray& folderPath, const QByteArray& name, qint64 process,
                    TWorkingFolders kind)
{
    TLeftoverClaim claim;
    const TLeftover judged = JudgeLeftover(folder, name, process, &claim);
    if (kind == TWorkingFolders::Locked && (judged == TLeftover::NotOurs || judged == TLeftover::Unproven)) {
        const TLockedFolder locked = lockedFolder(folder, name);
        if (locked.Left) {
            RemovePrivateEntries(locked.Left.Get());
            return RemoveHeldNode(folder, name, locked.Left.Get());
        }
        if (locked.Held)
            return false;
    }
    switch (judged) {
    case TLeftover::NotOurs:
    case TLeftover::Working:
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
        nameLeft(folderPath, name, unprovenLeftover());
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
        return TLeftover::Working;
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
    if (Kind != TWorkingFolders::Outputs) {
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
    finishMakings(Folder, FolderPath, Process);
    // The names first: a removal may change the folder's listing.
    QList<QPair<QByteArray, qint64>> named;
    QList<QByteArray> made;
    ForEachFolderEntry(Folder, [&](const QByteArray& Name) {
        if (const qint64 process = Process(Name))
            named.append({Name, process});
        else if (Kind == TWorkingFolders::Private && unjournaledMaking(Name))
            made.append(Name);
    });
    int removed = 0;
    for (const auto& [name, process] : named)
        removed += removeLeftover(Folder, FolderPath, name, process, Kind) ? 1 : 0;
    nameUnjournaledMakings(Folder, FolderPath, made);
    DropRecordsOfGoneNodes(Folder);
    return removed;
}

} // namespace rtl
