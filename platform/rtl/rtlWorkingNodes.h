#pragma once
// Proof that a working file or folder was made by this program, and that its maker is
// gone. An output is written under a hidden name beside its target (and a spreadsheet
// in a working folder in the temporary folder) and takes its final name at the end; a
// run that is killed leaves it behind for a later run to remove. In a folder that
// others may write, a name proves nothing: anyone there can rename a file or folder of
// ours into the pattern of a leftover. So every working node is recorded, while it
// works, in the user's records folder (rtlStateFolder), by its device, inode and birth
// time (or, where the file system keeps none, its inode's generation), which a rename
// keeps and nobody can set.
//
// Nothing there is trusted by its path or by a process number. Each run holds a lock
// (flock) on each of its records while the node lives: the system lets go of it when
// the process ends, however it ends, so a record whose lock can be taken is proof that
// its maker is gone, where a process number may be another's or one of another PID
// namespace. A later run removes a leftover only when it holds that lock and the record
// names exactly that node under that name; anything else that only looks like a
// leftover is left where it is and named on standard error. Where no records folder
// can be had, or the file system tells a node from a later one under its inode number
// by nothing, nothing is proven and nothing is removed. Records of an older format,
// whose makers held no lock, prove nothing either.
//
// The same folder holds the journals of changes in several steps: the commit of a
// document and its pictures folder (rtlOutputFile), and each removal, locked the same
// way by the run that writes them.

#include "platform/rtl/rtlNodes.h"
#include "platform/rtl/rtlStateFolder.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace rtl {

// "DEVICE-INODE" in hexadecimal of the open Folder, as records and journals name it;
// empty when it cannot be told.
QByteArray FolderKey(int Folder);

// A file of the records folder (a node's record or a journal), held locked: by the run
// that wrote it, while its node or change lives, or by a later run that found its
// maker gone. Going, it lets go of the lock and leaves the file.
class THeldRecord {
public:
    THeldRecord() = default;
    THeldRecord(TDescriptor Records, TDescriptor Lock, QByteArray Name)
        : records_(std::move(Records)), lock_(std::move(Lock)), name_(std::move(Name))
    {
    }

    explicit operator bool() const { return bool(lock_); }
    // The file itself, open, for reading it.
    int Fd() const { return lock_.Get(); }
    // The records folder it is in, and its name there.
    int Records() const { return records_.Get(); }
    const QByteArray& Name() const { return name_; }
    // Removes the file while it is still the one held, and lets go of it.
    void Drop() noexcept;
    // Lets go of it, leaving the file.
    void Release() noexcept;
    // Leaves the file, held until this process ends: for a later run to take once
    // this one is gone.
    void Keep() noexcept;
    // Holds Lock, the file now under the same name, in its place.
    void Replace(TDescriptor Lock) noexcept { lock_ = std::move(Lock); }

private:
    TDescriptor records_;
    TDescriptor lock_;
    QByteArray name_;
};

// The record of one working node while a run works on it, locked while it lives.
class TWorkingRecord {
public:
    TWorkingRecord() = default;
    ~TWorkingRecord() { Forget(); }
    TWorkingRecord(const TWorkingRecord&) = delete;
    TWorkingRecord& operator=(const TWorkingRecord&) = delete;

    // Records that the node Id, made by this process, has or is about to take the name
    // Name in the open Folder: recorded before it has the name, no moment passes in
    // which it has a working name and no record. Without a records folder, or an
    // identity that tells the node from a later one, nothing is recorded: a leftover
    // of this node is then only named, never removed.
    void Record(int Folder, const QByteArray& Name, const std::optional<TNodeId>& Id);
    // Drops the record: before the node takes a name that is no working name, or once
    // it is gone.
    void Forget() noexcept { held_.Drop(); }

private:
    THeldRecord held_;
};

// Makes a working node as MakeFreshNode does and records it in Record: each name is
// in a journal before the node is made under it, until the record is written, so that
// a run killed in between leaves a node the next run in that folder removes (it is
// still empty then). EFCreateError is the caller's: where none was made, Error says why.
TFreshNode MakeRecordedNode(int Folder, TNodeKind Kind, mode_t Mode, const std::function<QByteArray()>& NextName,
                            TWorkingRecord& Record);

// Drops the record another run left of the node Id, once the node is gone; a record
// whose maker still holds it stays.
void ForgetWorkingNode(const TNodeId& Id) noexcept;

// What a name in the pattern of a leftover, in the open Folder, is.
enum class TLeftover {
    // Not ours to judge: another user's, a link or another kind of node, a record
    // whose maker still holds it or that a run of another machine made.
    NotOurs,
    // Recorded, and its maker gone: this program made it.
    Abandoned,
    // This user's and no maker holds it, but nothing shows this program made it.
    Unproven,
};

// A leftover judged abandoned: its record, locked, until the node is gone.
struct TLeftoverClaim {
    // Dropped once the node is gone.
    THeldRecord Record;
    TNodeId Node;
};
// Process is the number the name carries: 0 when it carries none (then NotOurs). A
// process number decides nothing; that one is gone only spares a live run's node the
// message. With Claim, an abandoned one's record is kept locked there.
TLeftover JudgeLeftover(int Folder, const QByteArray& Name, qint64 Process, TLeftoverClaim* Claim = nullptr);

// Removes the entry Name of the open Folder, and everything below it, while it is the
// node open as Node (a folder open for reading, or a file): it is first moved into a
// new private folder of this run's, where nobody else can change it, and removed only
// when it proves to be that node there; anything else, and what could not be removed,
// goes back under its name. The private folder is in a journal before the node moves
// into it, so that the next run in that folder finishes a removal whose run was killed.
// Whether it removed it; when not, errno says why (EEXIST: it is not that node).
bool RemoveNodeIn(int Folder, const QByteArray& Name, int Node);
// The same for the node Expected, which the records prove this program made.
bool RemoveTreeIn(int Folder, const QByteArray& Name, const TNodeId& Expected);

// Removes what runs that were killed left in the open Folder at FolderPath: the
// nodes they made and could not record yet, and the removals they began, are
// finished, then each name Process gives a number for is
// judged and removed as JudgeLeftover decides, or named on standard error where it
// only looks like a leftover. Returns how many it removed.
int RemoveAbandonedIn(int Folder, const QByteArray& FolderPath, const std::function<qint64(const QByteArray&)>& Process);

// The journal of a change in several steps: named values kept in the records folder,
// written before the first step, locked while the run that makes the change lives,
// until the change is complete. A run killed midway leaves it for the next one to
// finish or undo the change.
class TJournal {
public:
    using TLines = QList<QPair<QByteArray, QByteArray>>;
    TJournal() = default;
    ~TJournal() { Drop(); }
    TJournal(const TJournal&) = delete;
    TJournal& operator=(const TJournal&) = delete;

    // Writes the journal of Kind with Lines (and this process and machine), in place
    // of what it held before, and with Durable forces it to the disk. When it cannot,
    // a change that could not be put right must not start: EFCreateError saying that
    // files in the folder Folder cannot be replaced, naming the records folder and
    // why none could be had.
    void Write(const QByteArray& Kind, const TLines& Lines, const QString& Folder, bool Durable = true);
    // The same where the change can go on without one: whether it was written.
    bool TryWrite(const QByteArray& Kind, const TLines& Lines, bool Durable = false);
    void Drop() noexcept { held_.Drop(); }
    // Leaves the journal for a later run to finish the change (this run could not),
    // once this one is gone.
    void Keep() noexcept { held_.Keep(); }

    // A journal whose maker is gone, locked while the object lives; dropped once its
    // change is put right.
    struct TLeft {
        THeldRecord Record;
        TLines Lines;
        QByteArray Value(const char* Key) const;
    };
    // The journals of Kind that runs of this machine left when they were killed, of
    // changes in the open Folder.
    static std::vector<TLeft> Abandoned(const QByteArray& Kind, int Folder);

private:
    // Why none was written: an errno code, and the records folder looked for.
    int write(const QByteArray& Kind, const TLines& Lines, bool Durable, TRecordsFolder& Records);
    THeldRecord held_;
};

// Says that files in the folder Folder cannot be replaced, as TJournal::Write does,
// when no journal could be kept now: before a change that needs one starts its work.
void RequireJournal(const QString& Folder);

// This machine's name, as records carry it.
QByteArray HostName();

} // namespace rtl
