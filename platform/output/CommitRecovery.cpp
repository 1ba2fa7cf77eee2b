#include "platform/output/CommitRecovery.h"

#include "platform/output/FolderLock.h"
#include "platform/output/Leftovers.h"
#include "platform/output/FreshNodes.h"
#include "platform/output/NodeRemoval.h"
#include "platform/output/OutputFolderFiles.h"
#include "platform/output/PathWalk.h"
#include "platform/output/RecordFiles.h"
#include "platform/output/WorkingNames.h"
#include "platform/output/WorkingRecords.h"
#include "platform/rtl/rtlFileNames.h"
#include "platform/rtl/rtlStrUtils.h"

#include <QtGlobal>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rtl {

namespace {

bool nodeThere(int folder, const QByteArray& name)
{
    struct stat info {};
    return ::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

// Moves From to a fresh working name beside Target that nothing else has; the name, or
// empty when it cannot.
QByteArray stepAside(int folder, const QByteArray& from, const QByteArray& target)
{
    int error = 0;
    return MakeUnderFreshName(
        [&] { return WorkingName(target); },
        [&](const QByteArray& aside) { return MoveToFreeName(folder, from, folder, aside) ? 0 : errno; }, error);
}

// Whether the records back what the journal Left says of the node Id: the run that wrote
// the journal recorded it under the working name Name in the open Folder, and is gone. A
// journal alone is anyone's word who could write it; nothing under a name of the user's
// is renamed on it alone.
bool backed(const TJournal::TLeft& left, int folder, const std::optional<TNodeId>& id, const QByteArray& name)
{
    if (!id)
        return false;
    const TFoundRecord found = FindWorkingRecord(*id);
    return found.State == TFoundRecord::Left &&
           RecordNames(found.Lines, *id, FolderKey(folder), name, left.Value("process").toLongLong());
}

// Puts right in the open Folder what a commit of a pictures folder (and its document
// beside it) left when its run was killed, as its journal says: before the document had
// its place, the old folder goes back under its name (the old pair stands whole) and the
// new folder and document go; once it had, only the old folder is left to go. Only the
// names the journal gives in this folder are touched, and a node only while it is what
// the journal names. Where the file system tells a node from one made later under its
// inode number (a birth time or a generation), that is proof, and what is proven new or
// old is removed. Where it does not, the renames that put the old pair back are made
// only where device and inode are the journal's, nothing is removed, and the new nodes
// left are named as leftovers are. Where the old folder's pictures were moving into a
// folder of their own, they go back while the old folder is still there; once it is
// gone, that folder stands aside for it.
void recoverCommit(int folder, const QByteArray& folderPath, TJournal::TLeft& left)
{
    TCommitJournal j = TCommitJournal::FromLines(left);
    const bool withDocument = !j.DocumentName.isEmpty();
    const bool working = ProcessOfWorkingName(j.FolderTemporary) > 0 && ProcessOfWorkingName(j.FolderAside) > 0 &&
                         IsPlainName(j.FolderTemporary) && IsPlainName(j.FolderAside);
    if (!IsPlainName(j.FolderName) || !working || !j.FolderNew ||
        (withDocument && (!IsPlainName(j.DocumentName) || !j.DocumentNew || !IsPlainName(j.DocumentTemporary) ||
                          ProcessOfWorkingName(j.DocumentTemporary) <= 0))) {
        left.Record.Drop();
        return;
    }
    const bool proven = j.FolderNew->Proven() && (!j.FolderOld || j.FolderOld->Proven()) &&
                        (!j.FolderGathered || j.FolderGathered->Proven()) && (!withDocument || j.DocumentNew->Proven());
    // Whether the node There is the node Id: by its whole identity where that proves it,
    // else by its device and inode alone.
    const auto is = [&](const std::optional<TNodeId>& there, const std::optional<TNodeId>& id) {
        return there && id && (proven ? *there == *id : there->Device == id->Device && there->Inode == id->Inode);
    };
    // Whether Name holds the node Id.
    const auto at = [&](const QByteArray& name, const std::optional<TNodeId>& id) {
        return is(NodeIdentity(folder, name), id);
    };
    if (j.FolderGathered) {
        // The record its making left, where it was killed before the journal named it.
        ForgetWorkingNode(*j.FolderGathered);
        if (at(j.FolderName, j.FolderOld)) {
            // Killed while the old folder's pictures moved out of it: back they go, and
            // the folder they went to goes once empty, as a new node does.
            const TDescriptor old = OpenFolderAt(folder, j.FolderName);
            const TDescriptor gathered = OpenFolderAt(folder, j.FolderAside);
            if (old && gathered && is(NodeIdentity(old.Get()), j.FolderOld) &&
                is(NodeIdentity(gathered.Get()), j.FolderGathered)) {
                TakeOutputFolderFiles(gathered.Get(), [&](const QByteArray& file) {
                    return MoveToFreeName(gathered.Get(), file, old.Get(), file);
                });
                if (proven)
                    RemoveHeldNode(folder, j.FolderAside, gathered.Get());
            }
        } else {
            j.FolderOld = j.FolderGathered;
        }
    }
    // Where the old folder went: the new one's name when the two were swapped, or a
    // name of its own when it stepped aside.
    const QByteArray oldAt = at(j.FolderTemporary, j.FolderOld) ? j.FolderTemporary
                             : at(j.FolderAside, j.FolderOld)   ? j.FolderAside
                                                                : QByteArray();
    const bool placed = withDocument ? at(j.DocumentName, j.DocumentNew) : at(j.FolderName, j.FolderNew);
    if (placed) {
        // An old folder that holds what this program did not put there stays, recorded as
        // this program's, and is named by every later export here until it is moved.
        if (proven && !oldAt.isEmpty() &&
            !RemoveProvenNode(folder, folderPath, oldAt, *j.FolderOld, TWorkingFolders::Outputs) && errno == ENOTEMPTY) {
            TWorkingRecord kept;
            kept.Record(folder, oldAt, j.FolderOld);
            kept.Keep();
        }
    } else {
        QByteArray freshAt = at(j.FolderTemporary, j.FolderNew) ? j.FolderTemporary
                             : at(j.FolderAside, j.FolderNew)   ? j.FolderAside
                                                                : QByteArray();
        // Without proof, the names are put back only where every node is where the
        // journal's step left it: the old folder aside and the new document under its
        // working name too, not only a node with the new folder's inode number.
        const bool asLeft = proven || (!oldAt.isEmpty() && (!withDocument || at(j.DocumentTemporary, j.DocumentNew)));
        if (at(j.FolderName, j.FolderNew) && !backed(left, folder, j.FolderNew, j.FolderTemporary)) {
            // What stands under the target's name is the journal's word alone: it stays.
            qWarning().noquote() << Format(QStringLiteral("Left in place: \"%s\" is named in the journal of a change "
                                                          "there, but no record of its run shows that this program made "
                                                          "it."),
                                           {ShownFileName(DecodeFileName(PathIn(folderPath, j.FolderName)))});
            freshAt.clear();
        } else if (at(j.FolderName, j.FolderNew)) {
            // The new folder has the target's place: the old one takes it back.
            if (!oldAt.isEmpty() && asLeft &&
                ::renameat2(folder, oldAt.constData(), folder, j.FolderName.constData(), RENAME_EXCHANGE) == 0) {
                freshAt = oldAt;
            } else if (asLeft) {
                freshAt = stepAside(folder, j.FolderName, j.FolderName);
                if (!freshAt.isEmpty() && !oldAt.isEmpty())
                    MoveToFreeName(folder, oldAt, folder, j.FolderName);
            }
        } else if (!oldAt.isEmpty() && !nodeThere(folder, j.FolderName)) {
            // Killed once the old folder stepped aside, before the new one had its name.
            MoveToFreeName(folder, oldAt, folder, j.FolderName);
        }
        if (proven) {
            if (!freshAt.isEmpty())
                RemoveProvenNode(folder, folderPath, freshAt, *j.FolderNew, TWorkingFolders::Outputs);
            if (withDocument)
                RemoveProvenNode(folder, folderPath, j.DocumentTemporary, *j.DocumentNew, TWorkingFolders::Outputs);
        }
    }
    ForgetWorkingNode(*j.FolderNew);
    if (j.DocumentNew)
        ForgetWorkingNode(*j.DocumentNew);
    left.Record.Drop();
}

QByteArray idText(const std::optional<TNodeId>& id)
{
    return NodeIdText(id);
}

} // namespace

TJournal::TLines TCommitJournal::Lines(int Folder) const
{
    TJournal::TLines lines{
        {"folder", FolderKey(Folder)},          {"folder-name", FolderName.toHex()},
        {"folder-temporary", FolderTemporary.toHex()}, {"folder-aside", FolderAside.toHex()},
        {"folder-new", idText(FolderNew)},      {"folder-old", idText(FolderOld)},
    };
    if (FolderGathered)
        lines.append({"folder-gathered", idText(FolderGathered)});
    if (!DocumentName.isEmpty())
        lines += {{"document-name", DocumentName.toHex()},
                  {"document-temporary", DocumentTemporary.toHex()},
                  {"document-new", idText(DocumentNew)}};
    return lines;
}

TCommitJournal TCommitJournal::FromLines(const TJournal::TLeft& Journal)
{
    TCommitJournal j;
    j.FolderName = QByteArray::fromHex(Journal.Value("folder-name"));
    j.FolderTemporary = QByteArray::fromHex(Journal.Value("folder-temporary"));
    j.FolderAside = QByteArray::fromHex(Journal.Value("folder-aside"));
    j.FolderNew = NodeIdOf(Journal.Value("folder-new"));
    j.FolderOld = NodeIdOf(Journal.Value("folder-old"));
    j.FolderGathered = NodeIdOf(Journal.Value("folder-gathered"));
    j.DocumentName = QByteArray::fromHex(Journal.Value("document-name"));
    j.DocumentTemporary = QByteArray::fromHex(Journal.Value("document-temporary"));
    j.DocumentNew = NodeIdOf(Journal.Value("document-new"));
    return j;
}

void PutRightKilledOutputsIn(int Folder, const QByteArray& FolderPath)
{
    for (TJournal::TLeft& journal : TJournal::Abandoned("commit", Folder)) {
        // Another run may be replacing files here: the next output puts it right then.
        const TFolderLock lock(Folder, std::nullopt);
        if (lock.Held())
            recoverCommit(Folder, FolderPath, journal);
    }
    RemoveAbandonedIn(Folder, FolderPath, ProcessOfWorkingName, TWorkingFolders::Outputs);
    // A lock file that a run killed before its journal left: taken and let go, it goes
    // where this program made it, and stays while a run holds it.
    struct stat lockFile {};
    if (::fstatat(Folder, FolderLockName, &lockFile, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(lockFile.st_mode))
        const TFolderLock lock(Folder, std::nullopt);
}

} // namespace rtl
