#pragma once
// Proof that a working file or folder was made by this program. An output is written
// under a hidden name beside its target (and a spreadsheet in a working folder in the
// temporary folder) and takes its final name at the end; a run that is killed leaves
// it behind for a later run to remove. In a folder that others may write, a name
// proves nothing: anyone there can rename a file or folder of ours into the pattern of
// a leftover. So every working node is recorded, while it works, in the user's own
// state folder ($XDG_STATE_HOME, else ~/.local/state, + "/tallyra-viewer/working",
// private to the user), by its device, inode and birth time, which a rename keeps and
// nobody can set. A later run removes a leftover only when a record says that this
// program made exactly that node, under that name, in a process of this machine that
// is gone. Anything else that only looks like a leftover is left where it is and named
// on standard error. Where the state folder cannot be made, or the file system keeps
// no birth time, nothing is proven and nothing is removed.
//
// The same folder holds the journal of a commit that replaces a document and its
// pictures folder (rtlOutputFile), and the locks that put such commits of one folder
// one after another.

#include <QByteArray>
#include <QString>
#include <optional>

namespace rtl {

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

// The folder of this user's records, made private when missing; empty when it cannot
// be made or is not the user's alone.
QByteArray WorkingRecordsFolder();

// "DEVICE-INODE" in hexadecimal of the open Folder, as records, journals and locks name
// it; empty when it cannot be told.
QByteArray FolderKey(int Folder);

// The record of one working node while a run works on it.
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
    // Drops the record: before the node takes a name that is no working name, or once
    // it is gone.
    void Forget() noexcept;

private:
    QByteArray path_;
};

// Records Name, just made in the open Folder by this process, until ForgetWorkingNode
// or its removal by RemoveTree; the record's path, empty when nothing was recorded.
QByteArray RecordWorkingNode(int Folder, const QByteArray& Name);
// Drops whatever record there is of the node Id, once the node is gone.
void ForgetWorkingNode(const TNodeId& Id) noexcept;

// What a name in the pattern of a leftover, in the open Folder, is.
enum class TLeftover {
    // Not ours to judge: another user's, a link or another kind of node, a process of
    // this or another machine that may still work on it.
    NotOurs,
    // Recorded: this program made it in a process that is gone.
    Abandoned,
    // This user's and its process gone, but nothing shows this program made it.
    Unproven,
};
// With Id, the identity of an abandoned one.
TLeftover JudgeLeftover(int Folder, const QByteArray& Name, qint64 Process, TNodeId* Id = nullptr);

// Removes Name of the open Folder at FolderPath when it is an abandoned working node;
// names it on standard error when it only looks like one. Process is the number its
// name carries (0 when it carries none: then nothing happens). Whether it removed it.
bool RemoveLeftover(int Folder, const QByteArray& FolderPath, const QByteArray& Name, qint64 Process);

// The journal of a change in several steps (such as the commit of a document and its
// pictures folder): named values kept in the records folder, on the disk before the
// first step, until the change is complete. A run killed midway leaves it for the next
// one to finish or undo the change.
class TJournal {
public:
    using TLines = QList<QPair<QByteArray, QByteArray>>;
    TJournal() = default;
    ~TJournal() { Drop(); }
    TJournal(const TJournal&) = delete;
    TJournal& operator=(const TJournal&) = delete;

    // Writes the journal of Kind with Lines (and this process and machine) and forces
    // it to the disk; false, with nothing written, without a records folder or when it
    // cannot be written.
    bool Write(const QByteArray& Kind, const TLines& Lines);
    void Drop() noexcept;

    // The journals of Kind that processes of this machine left when they were killed,
    // each with the path of its file (for Discard) and its lines.
    struct TLeft {
        QByteArray Path;
        TLines Lines;
        QByteArray Value(const char* Key) const;
    };
    static QList<TLeft> Abandoned(const QByteArray& Kind);
    static void Discard(const TLeft& Journal) noexcept;

private:
    QByteArray path_;
};

// Whether the process of a record of this machine is gone.
bool ProcessGone(qint64 Process);
// This machine's name, as records carry it.
QByteArray HostName();

// An exclusive lock on the replacing of files in a folder, held while the object
// lives: by this user's runs, on a lock file in the records folder named after the
// folder's device and inode, which nobody else can take or hold (without a records
// folder, on the folder itself). The wait ends early: EInterrupted when a signal asks
// the run to stop, and EFCreateError naming the folder after FolderLockWait seconds.
inline constexpr int FolderLockWaitSeconds = 30;
class TFolderLock {
public:
    TFolderLock(int Folder, const QString& FolderName);
    // Only an immediate lock: Held() says whether it was taken.
    TFolderLock(int Folder, std::nullopt_t);
    ~TFolderLock();
    TFolderLock(const TFolderLock&) = delete;
    TFolderLock& operator=(const TFolderLock&) = delete;

    bool Held() const { return fd_ >= 0; }

private:
    bool tryOnce(int Folder);

    int fd_ = -1;
    QByteArray path_;
};

} // namespace rtl
