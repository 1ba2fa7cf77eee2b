#pragma once
// Proof that a working file or folder was made by this program, and that its maker is
// gone. An output is written under a hidden name beside its target (and a spreadsheet
// in a working folder in the temporary folder) and takes its final name at the end; a
// run that is killed leaves it behind for a later run to remove. In a folder that
// others may write, a name proves nothing: anyone there can rename a file or folder of
// ours into the pattern of a leftover. So every working node is recorded, while it
// works, in a records folder of the user's (RecordsPlaces), by its device, inode and
// birth time (or, where the file system keeps none, its inode's generation), which a
// rename keeps. Nobody but the node's owner can change either: the owner of a file on
// ext2 or ext3 can set its generation (chattr -v), which proves nothing against the
// user's own doing, only against everyone else's.
//
// Nothing there is trusted by its path or by a process number. Each run holds its
// record locked while the node lives (RecordFiles), so a record whose lock can be taken
// is proof that its maker is gone, where a process number may be another's or one of
// another PID namespace. Where no records folder can be had, nothing is recorded; where
// the file system tells a node from a later one under its inode number by nothing, the
// record proves no leftover, and only backs the journal of its run. Records of an older
// format, whose makers held no lock, prove nothing.

#include "platform/output/FreshNodes.h"
#include "platform/output/Journals.h"
#include "platform/output/NodeIdentity.h"
#include "platform/output/RecordFiles.h"

#include <QByteArray>
#include <functional>
#include <optional>

namespace rtl {

// The record of one working node while a run works on it, locked while it lives.
class TWorkingRecord {
public:
    TWorkingRecord() = default;
    ~TWorkingRecord() { Forget(); }
    TWorkingRecord(const TWorkingRecord&) = delete;
    TWorkingRecord& operator=(const TWorkingRecord&) = delete;

    // Records that the node Id, made by this process, has or is about to take the name
    // Name in the open Folder, and with Next, that it is about to be renamed to Next (a
    // node under either is proven): recorded before it has the name, no moment passes
    // in which it has a working name and no record. Without a records folder nothing is
    // recorded, and without an identity that tells the node from a later one the record
    // proves no leftover: a leftover of this node is then only named, never removed.
    void Record(int Folder, const QByteArray& Name, const std::optional<TNodeId>& Id, const QByteArray& Next = {});
    // Drops the record: before the node takes a name that is no working name, or once
    // it is gone.
    void Forget() noexcept { held_.Drop(); }
    // Leaves the record for later runs, once this one is gone: the node stays under
    // its working name (it holds what this program did not put there).
    void Keep() noexcept { held_.Keep(); }

private:
    THeldRecord held_;
};

// Makes a node as MakeFreshNode does under the one name Name in the open Folder, that
// name written in the journal Making first: a run killed before the node is recorded or
// has lost its name again leaves what the next run's sweep of the folder removes (it is
// still empty then).
TFreshNode MakeJournaledNode(TJournal& Making, int Folder, TNodeKind Kind, mode_t Mode, const QByteArray& Name,
                             std::optional<uid_t> Shown = std::nullopt);

// Makes a working node as MakeFreshNode does and records it in Record: each name is
// in a journal before the node is made under it, until the record is written, so that
// a run killed in between leaves a node the next run in that folder removes (it is
// still empty then). EFCreateError is the caller's: where none was made, Error says why.
TFreshNode MakeRecordedNode(int Folder, TNodeKind Kind, mode_t Mode, const std::function<QByteArray()>& NextName,
                            TWorkingRecord& Record, std::optional<uid_t> Shown = std::nullopt);

// What the records of this user say of the node Id.
struct TFoundRecord {
    enum { None, Held, Left } State = None;
    // Where Left: the record, now locked by this run, and its lines.
    THeldRecord Record;
    TRecordLines Lines;
};
TFoundRecord FindWorkingRecord(const TNodeId& Id);
// Whether the record found is one this version writes, of this machine, for the node
// Id under Name (or the name it was about to be renamed to) in the folder FolderKey,
// made by Process.
bool RecordNames(const TRecordLines& Lines, const TNodeId& Id, const QByteArray& FolderKey, const QByteArray& Name,
                 qint64 Process);
// The names a record gives its node: the one it has, and where it was about to be
// renamed, the next.
QList<QByteArray> RecordedNames(const TRecordLines& Lines);
// Whether it is of this machine, and of this version.
bool RecordOfThisMachine(const TRecordLines& Lines);
bool RecordOfThisVersion(const TRecordLines& Lines);

// Drops the record another run left of the node Id, once the node is gone; a record
// whose maker still holds it stays.
void ForgetWorkingNode(const TNodeId& Id) noexcept;

// Drops the records that runs which are gone left of nodes in the open Folder that are
// no longer there under their working names (a run killed before its node had its name,
// or after someone else moved it away): nothing can be proven by them any more. Those of
// a run whose commit there left a journal stay until the journal is put right: they back
// what it says of the nodes it moved.
void DropRecordsOfGoneNodes(int Folder);

} // namespace rtl
