#pragma once
// Proof that a working file or folder was made by this program, and that its maker is
// gone. An output is written under a hidden name beside its target (and a spreadsheet
// in a working folder in the temporary folder) and takes its final name at the end; a
// run that is killed leaves it behind for a later run to remove. In a folder that
// others may write, a name proves nothing: anyone there can rename a file or folder of
// ours into the pattern of a leftover. So every working node is recorded, while it
// works, in the user's own state folder ($XDG_STATE_HOME, else ~/.local/state, +
// "/tallyra-viewer/working"), by its device, inode and birth time, which a rename
// keeps and nobody can set.
//
// Nothing there is trusted by its path or by a process number. The state folder is
// opened level by level without following a link, and refused when a level is another
// user's or open to others' writes; records, journals and their locks are reached
// through that descriptor only. Each run holds a lock (flock) on each of its records
// while the node lives: the system lets go of it when the process ends, however it
// ends, so a record whose lock can be taken is proof that its maker is gone, where a
// process number may be another's or one of another PID namespace. A later run removes
// a leftover only when it holds that lock and the record names exactly that node under
// that name; anything else that only looks like a leftover is left where it is and
// named on standard error. Where the state folder is refused, or the file system keeps
// no birth time, nothing is proven and nothing is removed.
//
// The same folder holds the journals of commits that replace a document and its
// pictures folder (rtlOutputFile), locked the same way by the run that writes them.

#include "platform/rtl/rtlDescriptor.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace rtl {

// The names in the folder open as Folder ("." and ".." left out), read through a copy
// of its descriptor; none when it cannot be read.
QList<QByteArray> FolderEntries(int Folder);
// The same names one at a time, as they are read, without holding them: Visit may
// remove the name it is given. Whether the folder could be read.
bool ForEachFolderEntry(int Folder, const std::function<void(const QByteArray&)>& Visit);

// What identifies a file or folder for as long as it exists, whatever its name.
struct TNodeId {
    quint64 Device = 0;
    quint64 Inode = 0;
    // Where the file system keeps it: without it an inode number that comes free may
    // be another node's tomorrow, so nothing is recorded for later runs.
    bool Born = false;
    qint64 BirthSeconds = 0;
    quint32 BirthNanoseconds = 0;

    friend bool operator==(const TNodeId&, const TNodeId&) = default;
    // "DEVICE-INODE-SECONDS.NANOSECONDS" in hexadecimal and decimal, and back.
    QByteArray Text() const;
    static std::optional<TNodeId> FromText(const QByteArray& Text);
};

// The identity of the entry Name of the open Folder (or, with an empty Name, of the
// open file or folder Folder itself), links not followed. None when it is not there,
// is neither a regular file nor a folder, or is not this user's.
std::optional<TNodeId> OwnNodeIdentity(int Folder, const QByteArray& Name = {});

// The user's records folder, open: a descriptor of the caller's own, or none with the
// reason (an errno code, or SymbolicLinkError, NotOwnFolderError and the like of
// rtlRegularFile). Its levels are opened one by one from the root without following a
// link; a level that another user than root owns, or that others may write (unless it
// is sticky and root's or the user's), refuses it, as do the last two when they are
// not the user's alone. With Make, the missing levels are made (mode 0700), so a state
// folder removed while the program runs is made again.
struct TRecordsFolder {
    TDescriptor Fd;
    QByteArray Path;
    int Error = 0;
};
TRecordsFolder OpenRecordsFolder(bool Make = true);
// Its path, made when missing; empty when refused.
QByteArray WorkingRecordsFolder();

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
    // Removes the file while it is still the one held, and lets go of it.
    void Drop() noexcept;
    // Lets go of it, leaving the file.
    void Release() noexcept;
    // Leaves the file, held until this process ends: for a later run to take once
    // this one is gone.
    void Keep() noexcept;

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

    // Records Name, just made in the open Folder by this process. Without a records
    // folder or a birth time nothing is recorded: a leftover of this node is then
    // only named, never removed.
    void Record(int Folder, const QByteArray& Name);
    // Records that the node Id, made by this process and not named yet, is about to
    // take the name Name in the open Folder: so no moment passes in which it has a
    // working name and no record.
    void Record(int Folder, const QByteArray& Name, const TNodeId& Id);
    // Drops the record: before the node takes a name that is no working name, or once
    // it is gone.
    void Forget() noexcept { held_.Drop(); }

private:
    THeldRecord held_;
};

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

// Drops the records that runs which are gone left of nodes in the open Folder that are
// no longer there under their working names (a run killed before its node had its
// name, or after someone else removed it): nothing can be proven by them any more.
void DropRecordsOfGoneNodes(int Folder);

// Removes Name of the open Folder at FolderPath when it is an abandoned working node;
// names it on standard error when it only looks like one. Whether it removed it.
bool RemoveLeftover(int Folder, const QByteArray& FolderPath, const QByteArray& Name, qint64 Process);

// The journal of a change in several steps (such as the commit of a document and its
// pictures folder): named values kept in the records folder, on the disk before the
// first step, locked while the run that makes the change lives, until the change is
// complete. A run killed midway leaves it for the next one to finish or undo the
// change.
class TJournal {
public:
    using TLines = QList<QPair<QByteArray, QByteArray>>;
    TJournal() = default;
    ~TJournal() { Drop(); }
    TJournal(const TJournal&) = delete;
    TJournal& operator=(const TJournal&) = delete;

    // Writes the journal of Kind with Lines (and this process and machine) and forces
    // it to the disk. When it cannot, a change that could not be put right must not
    // start: EFCreateError saying that files in the folder Folder cannot be replaced,
    // naming the state folder and the reason.
    void Write(const QByteArray& Kind, const TLines& Lines, const QString& Folder);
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
    // The journals of Kind that runs of this machine left when they were killed.
    static std::vector<TLeft> Abandoned(const QByteArray& Kind);

private:
    THeldRecord held_;
};

// This machine's name, as records carry it.
QByteArray HostName();

// The name of the lock file in a folder whose files are replaced together.
inline constexpr char FolderLockName[] = ".tallyra-viewer.lock";

// An exclusive lock on the replacing of files in a folder, held while the object
// lives, by every run that may write the folder: a hidden lock file there, open to
// writes (and so to the lock) of those who may write the folder only, so that a mere
// reader of it holds up nothing. It goes when its holder lets go of it. The wait ends
// early: EInterrupted when a signal asks the run to stop, EFCreateError naming the
// folder after FolderLockWaitSeconds, and at once naming the lock file and the
// system's reason when it cannot be made, opened or locked.
inline constexpr int FolderLockWaitSeconds = 30;
class TFolderLock {
public:
    TFolderLock(int Folder, const QString& FolderName);
    // Only an immediate lock, nothing raised: Held() says whether it was taken.
    TFolderLock(int Folder, std::nullopt_t);
    ~TFolderLock();
    TFolderLock(const TFolderLock&) = delete;
    TFolderLock& operator=(const TFolderLock&) = delete;

    bool Held() const { return bool(fd_); }

private:
    // Whether it was taken; false with Error 0 while another run holds it.
    bool tryOnce(int& Error);

    int folder_ = -1;
    TDescriptor fd_;
};

} // namespace rtl
