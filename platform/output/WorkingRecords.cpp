/*
 * Keeps a locked record for each working node, filed under the node's device and inode, so that a
 * later run can tell what a killed run left. Making a node goes journal first, then node, then
 * record: the journal covers the time before the node has an identity to record. Readers tell a
 * live run's record from a left one by trying its lock, and trust the lines only after comparing
 * host, format, process, node and folder. Records whose node is gone from its folder are dropped
 * in a sweep of that folder.
 */
#include "platform/output/WorkingRecords.h"

#include "platform/output/Journals.h"
#include "platform/output/PathWalk.h"
#include "platform/output/RecordsPlaces.h"
#include "platform/rtl/rtlFolderListing.h"

#include <QList>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace rtl {

namespace {

constexpr char WorkingNodeKind[] = "tallyra-working-node";
// The format of the records of this version, whose runs hold each record locked while
// its node lives. Those of the format before carry no lock: a free one proves nothing.
constexpr char RecordFormat[] = "2";

QByteArray recordName(const TNodeId& id)
{
    // Device 2049 and inode 255 give "node-801-ff". A lookup needs only the node's identity, so a
    // renamed node still finds its record.
    return "node-" + QByteArray::number(id.Device, 16) + '-' + QByteArray::number(id.Inode, 16);
}

} // namespace

void TWorkingRecord::Record(int Folder, const QByteArray& Name, const std::optional<TNodeId>& Id,
                            const QByteArray& Next)
{
    // One object holds one record at a time: the earlier one goes first, even when nothing can be
    // recorded for the new node.
    Forget();
    const QByteArray folder = FolderKey(Folder);
    // A node whose identity proves nothing is recorded all the same: its record proves
    // no leftover (JudgeLeftover asks for proof first), but it backs what the journal of
    // its run says of it.
    if (!Id || folder.isEmpty())
        return;
    const QByteArray name = recordName(*Id);
    // Names go in as hex, so that no byte of a file name can break the record's lines.
    TRecordLines lines{{"node", Id->Text()}, {"folder", folder}, {"name", Name.toHex()}};
    if (!Next.isEmpty())
        lines.append({"next-name", Next.toHex()});
    UseRecordsFolder([&](TRecordsFolder& records) {
        int error = 0;
        TDescriptor lock = WriteLockedRecord(records.Fd.Get(), name, WorkingNodeKind, RecordFormat, lines, false, error);
        // The lock moves into the held record and stays taken as long as that is held; a free lock
        // would read as a run that is gone.
        if (lock)
            held_ = THeldRecord(std::move(records.Fd), std::move(lock), name);
        return error;
    });
}

TFreshNode MakeJournaledNode(TJournal& Making, int Folder, TNodeKind Kind, mode_t Mode, const QByteArray& Name,
                             std::optional<uid_t> Shown)
{
    // Written before the node exists, with the mode in octal digits (0700 becomes "700").
    Making.TryWrite("making",
                    {{"folder", FolderKey(Folder)}, {"name", Name.toHex()}, {"mode", QByteArray::number(uint(Mode), 8)}});
    // The journal names this one name alone, so it is offered once: a second request gets an empty
    // name, which ends the tries.
    bool tried = false;
    return MakeFreshNode(Folder, Kind, Mode, [&] { return std::exchange(tried, true) ? QByteArray() : Name; }, Shown);
}

TFreshNode MakeRecordedNode(int Folder, TNodeKind Kind, mode_t Mode, const std::function<QByteArray()>& NextName,
                            TWorkingRecord& Record, std::optional<uid_t> Shown)
{
    // Lives until the return, past the writing of the record, so that the node is named by one or
    // the other throughout.
    TJournal journal;
    TFreshNode made;
    MakeUnderFreshName(
        NextName,
        [&](const QByteArray& Name) {
            made = MakeJournaledNode(journal, Folder, Kind, Mode, Name, Shown);
            return made ? 0 : made.Error;
        },
        made.Error);
    // The identity is read from the descriptor held, not by the name, which may lead to another
    // node by now.
    if (made)
        Record.Record(Folder, made.Name, NodeIdentity(made.Fd.Get()));
    return made;
}

TFoundRecord FindWorkingRecord(const TNodeId& Id)
{
    TFoundRecord found;
    const QByteArray name = recordName(Id);
    ForEachRecordsFolder([&](TRecordsFolder& records) {
        // The first folder with a record decides; the remaining ones are passed over.
        if (found.State != TFoundRecord::None)
            return;
        TDescriptor lock = LockLeftRecord(records.Fd.Get(), name);
        if (lock) {
            found.Lines = ReadRecord(lock.Get());
            // The caller gets the record still locked, so no other run can take it up meanwhile.
            found.Record = THeldRecord(std::move(records.Fd), std::move(lock), name);
            found.State = TFoundRecord::Left;
            return;
        }
        // Held by a live run.
        struct stat record {};
        // A failed lock alone does not tell a held record from an absent one; where no such entry
        // exists, the state stays None.
        if (::fstatat(records.Fd.Get(), name.constData(), &record, AT_SYMLINK_NOFOLLOW) == 0)
            found.State = TFoundRecord::Held;
    });
    return found;
}

bool RecordOfThisMachine(const TRecordLines& Lines)
{
    return RecordValue(Lines, "host") == HostName();
}

bool RecordOfThisVersion(const TRecordLines& Lines)
{
    return RecordValue(Lines, WorkingNodeKind) == RecordFormat;
}

bool RecordNames(const TRecordLines& Lines, const TNodeId& Id, const QByteArray& FolderKey, const QByteArray& Name,
                 qint64 Process)
{
    // Every value must agree, since inode numbers are reused and mean nothing on another host.
    // Name may be either the recorded name or the next one.
    return RecordOfThisMachine(Lines) && RecordOfThisVersion(Lines) &&
           RecordValue(Lines, "process") == QByteArray::number(Process) && RecordValue(Lines, "node") == Id.Text() &&
           RecordValue(Lines, "folder") == FolderKey && RecordedNames(Lines).contains(Name);
}

QList<QByteArray> RecordedNames(const TRecordLines& Lines)
{
    QList<QByteArray> names{QByteArray::fromHex(RecordValue(Lines, "name"))};
    if (const QByteArray next = RecordValue(Lines, "next-name"); !next.isEmpty())
        names.append(QByteArray::fromHex(next));
    return names;
}

void ForgetWorkingNode(const TNodeId& Id) noexcept
{
    const QByteArray name = recordName(Id);
    ForEachRecordsFolder([&](TRecordsFolder& records) {
        TDescriptor lock = LockLeftRecord(records.Fd.Get(), name);
        THeldRecord(std::move(records.Fd), std::move(lock), name).Drop();
    });
}

void DropRecordsOfGoneNodes(int Folder)
{
    const QByteArray here = FolderKey(Folder);
    if (here.isEmpty())
        return;
    // The records of a run whose commit here was killed back what its journal says of
    // the nodes (their names changed by the commit): they stay until the journal is
    // put right.
    QList<QByteArray> journaled;
    for (const TJournal::TLeft& journal : TJournal::Abandoned("commit", Folder))
        journaled.append(journal.Value("process"));
    ForEachRecordsFolder([&](TRecordsFolder& records) {
        ForEachFolderEntry(records.Fd.Get(), [&](const QByteArray& name) {
            if (!name.startsWith("node-"))
                return;
            TDescriptor lock = LockLeftRecord(records.Fd.Get(), name);
            // A record whose lock cannot be had is left alone: its run may still be working.
            if (!lock)
                return;
            const TRecordLines record = ReadRecord(lock.Get());
            if (RecordValue(record, "folder") != here || !RecordOfThisMachine(record) || !RecordOfThisVersion(record) ||
                journaled.contains(RecordValue(record, "process")))
                return;
            const std::optional<TNodeId> node = TNodeId::FromText(RecordValue(record, "node"));
            const QList<QByteArray> named = RecordedNames(record);
            // A node recorded as A with next name B and since renamed to B still matches through
            // B, so its record stays. It goes only when neither name leads to the recorded node.
            // The drop gets a duplicate descriptor because the listing still uses the folder's
            // own.
            if (std::none_of(named.begin(), named.end(), [&](const QByteArray& n) {
                    return IsPlainName(n) && NodeIdentity(Folder, n) == node;
                }))
                THeldRecord(records.Fd.Duplicate(), std::move(lock), name).Drop();
        });
    });
}

} // namespace rtl
