#pragma once
// How a file is written safely. Every output (an export, a saved report, a picture, a
// settings file) is written to a new file made in the target's own folder and renamed
// over the target once whole: until then the target keeps its old content, and a
// failure, an exception or an interruption removes the new file, so a run that fails,
// is killed or races another never leaves a partial file under the final name. The
// files of this folder, one job each:
//
//   OutputTarget      what an output replaces, and which links on its way it follows
//   PathWalk          a path walked one name at a time, each caller's rule at each step
//   OutputFile        a file written anew and renamed over its target (this one)
//   OutputFolder      a folder (HTML's pictures) put in place with its document as one
//   OutputFolderFiles the names of the files an output folder holds
//   SameBytesFiles    the files of a new output folder, equal contents sharing one file
//   CommitRecovery    putting right a commit whose run was killed, and the other
//                     leftovers beside a target, before an output is made there
//   FolderLock        the lock of the runs that replace files in one folder
//   NodeIdentity      what identifies a node for as long as it exists
//   WorkingNames      the hidden names of working nodes, which carry their process
//   FreshNodes        nodes made anew and proven to be what their names hold
//   NodeRemoval       removing what this program made, and nothing else
//   WorkingRecords    records that prove a working node this program's, its maker gone
//   Journals          journals of changes in several steps, for a killed run's recovery
//   RecordFiles       the locked files records and journals are kept in
//   RecordsPlaces     where those are kept, private to the user
//   FolderTrust       who besides the user may write a folder
//   Leftovers         what killed runs left in a folder, judged and removed
//   WorkingFolder     a private working folder in the temporary folder
//   TemporaryFiles    the files a run keeps in the temporary folder, without a name
//
// The new file gets the mode a plain create gives under the process's umask. What the
// run made is known by the descriptor it holds, whatever owner the file system shows;
// another run's file taking the target's place after this one's did is the later
// output, which stays.

#include "platform/output/WorkingRecords.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlStreams.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <optional>

namespace rtl {

// E, a working file's failure, told for the Output it serves: "Cannot write file
// "OUTPUT". " before E's own message, unless that already names Output.
[[noreturn]] void RaiseWriteErrorFor(const QString& Output, const EWriteError& E);

class TOutputFolder;

// Puts the renames made in the open Folder on the disk, as a sync of the folder does.
// A folder held for writing alone (a drop box, which the user may not read) syncs
// nothing through its descriptor: there, the file system is synced through Written, a
// node on it the run holds open. 0, or the system's reason why it could not be done.
int SyncRenamesIn(int Folder, int Written);

class TOutputFile : public TStream {
public:
    // Resolves the target (ResolveOutputTarget), puts right what killed runs left in its
    // folder (CommitRecovery) and makes the new file there. EFCreateError when refused
    // or when the new file cannot be made.
    explicit TOutputFile(const QString& FileName);
    // Removes the new file unless Commit put it in place.
    ~TOutputFile() override;
    TOutputFile(const TOutputFile&) = delete;
    TOutputFile& operator=(const TOutputFile&) = delete;

    const QString& FileName() const { return fileName_; }
    // The file the output replaces: the target, or the regular file a link there leads
    // to, as a path from the root (from the current folder for a relative target that
    // no link led elsewhere).
    QString WrittenFile() const;
    // Writes out what is buffered, forces it to the disk and renames the new file over
    // the target. EWriteError naming the file and the system's reason when the data
    // cannot be written, EFCreateError when the rename fails, EInterrupted when a
    // signal asked the run to stop (the target is then left alone); in every case the
    // new file is removed.
    void Commit();

protected:
    QString writeErrorMessage(const QString& Reason) const override;

private:
    friend class TOutputFolder;
    friend void CheckOutputFolder(const TOutputFile& Document, const QString& FolderName);
    // The steps of Commit: the data on the disk under a name of its own; the rename
    // over the target; the end, the rename on the disk (0, or the system's reason why
    // not). The first two remove the new file when they fail.
    void prepare();
    void place();
    int finish() noexcept;
    void discard() noexcept;
    // Removes the new file open as Fd where it has a working name, and its record.
    void discardNamed(int Fd) noexcept;
    // Names the new file, open at fd, by a fresh working name, and records it.
    void name(int fd);
    std::optional<TNodeId> identity() const;
    // The owner the new file shows: what the file system shows of the nodes this run
    // makes in the folder.
    std::optional<uid_t> shownOwner() const;
    // Whether the working name still holds the new file.
    bool stillNamed() const;

    QString fileName_;
    // The folder the target lies in, open for the life of the output, its path (for
    // messages) and the target's name there.
    TDescriptor folder_;
    QByteArray folderPath_;
    QByteArray name_;
    // The new file's working name while it has one (an unnamed file gets it at
    // Commit). The file itself is known by the descriptor held.
    QByteArray tempName_;
    TWorkingRecord record_;
    QFile file_;
    bool committed_ = false;
};

} // namespace rtl
