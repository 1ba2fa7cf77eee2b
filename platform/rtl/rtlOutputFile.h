#pragma once
// Files and folders that replace their target only when they are whole. An export, a
// saved report or a picture is written to a new file made in the target's own folder
// and renamed over the target once complete; until then the target keeps its old
// content, and a failure, an exception or an interruption removes the new file. So a
// run that fails, is killed or races another run never leaves a partial file under
// the final name.
//
// The target must be a regular file or not exist yet: a device, FIFO, socket or
// folder there is refused before anything is written, and a symbolic link is
// followed only to a regular file and only where the user or root made it (the link
// stays and its file is replaced). The new file gets the mode a plain create gives
// under the process's umask. What the run made is known by the descriptor it holds,
// whatever owner the file system shows; another run's file taking the target's place
// after this one's did is the later output, which stays.
//
// A new file or folder is named "." + the target's name + ".tly_" + the process's
// number + "_" + six random characters while it has a name of its own, and recorded as
// this program's (rtlWorkingNodes). A run killed then leaves it behind: the next output
// made in that folder removes what runs of this user that are gone left there, where
// the record proves it theirs and its lock shows its maker gone, and names what only
// looks like it.

#include "platform/rtl/rtlBoundedTable.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlStreams.h"
#include "platform/rtl/rtlWorkingNodes.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QString>
#include <optional>

namespace rtl {

// E, a working file's failure, told for the Output it serves: "Cannot write file
// "OUTPUT". " before E's own message, unless that already names Output.
[[noreturn]] void RaiseWriteErrorFor(const QString& Output, const EWriteError& E);

// Makes Name anew in the folder open as Folder (never through a link, never over an
// existing file) and writes Bytes into it, for a file inside a folder of this run's own
// that is committed as a whole (the new folder of a TOutputFolder, which reaches the
// disk at once before it takes its place, or a working folder whose content ends up in
// an output that is forced): thousands of pictures each written as an output of its
// own would take longer than the export. EFCreateError or EWriteError naming the file
// as Shown and the system's reason, the partial file then removed.
void WriteNewFileIn(int Folder, const QByteArray& Name, const QString& Shown, const QByteArray& Bytes);

// Files of a folder of this run's own that is committed as a whole, written by their
// bytes: a file with the bytes of one written before becomes another name of that
// file (a hard link) where the file system allows, so that a picture drawn on every
// row costs a name, not a file, to write and later to remove. Where the file system
// keeps no such names, and once a file has as many as it can hold, the bytes are
// written anew (WriteNewFileIn). Remembers up to MaxBytes of distinct contents: once
// full, it forgets the older half, but for what was met again meanwhile.
class TSameBytesFiles {
public:
    static constexpr qint64 DefaultMaxBytes = 4 << 20;
    // The folder open as Folder (the writer keeps a descriptor of its own), shown as
    // Shown in messages.
    TSameBytesFiles(int Folder, const QString& Shown, qint64 MaxBytes = DefaultMaxBytes);
    // Opens Folder, not through a link: EFCreateError naming it when it cannot.
    explicit TSameBytesFiles(const QString& Folder, qint64 MaxBytes = DefaultMaxBytes);
    TSameBytesFiles(const TSameBytesFiles&) = delete;
    TSameBytesFiles& operator=(const TSameBytesFiles&) = delete;

    // Name made anew in the folder with Bytes. EFCreateError or EWriteError as
    // WriteNewFileIn's, naming the file; a name that cannot be made for want of room or
    // rights fails the same way.
    void Write(const QString& Name, const QByteArray& Bytes);

private:
    QString folder_;
    TDescriptor folderFd_;
    // The name of a file holding each content written, by the content.
    TBoundedTable<QByteArray> files_;
    bool links_ = true;
};

// The path a new file for FileName is put at: the target itself, or the regular file
// a symbolic link there leads to, as an absolute path. EFCreateError naming FileName
// when the target is refused (not a regular file, a folder, a dangling link, a link
// another user made, a folder that does not exist, a file that may not be written).
QString CheckOutputTarget(const QString& FileName);
// The same for a folder: it must be a plain folder of this user's (on a share that
// shows every node as one user's, of that user) or not exist yet. A symbolic link is
// refused, whatever it leads to, as is any other node: the old folder is removed when
// the new one takes its place.
void CheckOutputFolder(const QString& FolderName);

class TOutputFolder;

class TOutputFile : public TStream {
public:
    // Checks the target (CheckOutputTarget) and makes the new file beside it.
    // EFCreateError when refused or when the new file cannot be made.
    explicit TOutputFile(const QString& FileName);
    // Removes the new file unless Commit put it in place.
    ~TOutputFile() override;
    TOutputFile(const TOutputFile&) = delete;
    TOutputFile& operator=(const TOutputFile&) = delete;

    const QString& FileName() const { return fileName_; }
    // The file the output replaces: the target, or the regular file a link there leads
    // to, as an absolute path.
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
    // The steps of Commit: the data on the disk under a name of its own; the rename
    // over the target; the end. The first two remove the new file when they fail.
    void prepare();
    void place();
    void finish() noexcept;
    void discard() noexcept;
    // Removes the new file open as Fd where it has a working name, and its record.
    void discardNamed(int Fd) noexcept;
    // Names the new file, open at fd, by a fresh working name, and records it.
    void name(int fd);
    std::optional<TNodeId> identity() const;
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

// A folder built under a new name beside its target and moved into place when whole:
// an existing folder there is replaced with everything in it, at once where the file
// system can swap two names. Every name is taken in the target's folder, open from
// when the output was made; the new folder's files are written through its own
// descriptor; and the old folder is removed without following a link, and only when it
// is still the folder that was in the target's place.
class TOutputFolder {
public:
    // The target is checked (CheckOutputFolder). EFCreateError when refused or when
    // the new folder cannot be made.
    explicit TOutputFolder(const QString& FolderName);
    // The folder named as FolderName's last part in Document's own folder, to be
    // committed with it (CommitTogether); checked as above. Where there is an old pair
    // to replace and no journal can be kept, EFCreateError as CommitTogether's, now,
    // before anything is written into it.
    TOutputFolder(const TOutputFile& Document, const QString& FolderName);
    // Removes the new folder and what it holds unless Commit moved it into place.
    ~TOutputFolder();
    TOutputFolder(const TOutputFolder&) = delete;
    TOutputFolder& operator=(const TOutputFolder&) = delete;

    const QString& FolderName() const { return folderName_; }
    // The new folder, open: its files are made through it until Commit
    // (WriteNewFileIn, TSameBytesFiles).
    int Fd() const { return fd_.Get(); }
    // Where the new folder is, for messages.
    QString Path() const;
    // Forces the new folder's files to the disk and moves it into place, as
    // CommitTogether does without a document.
    void Commit();

private:
    friend void CommitTogether(TOutputFile& Document, TOutputFolder& Folder);
    // Checks the target in the open parent and makes the new folder beside it.
    void make();
    // The commit, of the folder alone or with its Document.
    static void commit(TOutputFile* Document, TOutputFolder& Folder);
    enum class TSwap { None, Moved, Exchanged, SteppedAside };
    // The steps of a commit: the files on the disk; the new folder in the target's
    // place, the old one kept aside; the old one back (after a failure of what was to
    // follow); the end, the old one removed.
    void prepare();
    void swapIn();
    void swapBack() noexcept;
    // Whether the old folder is gone (or there was none); when not, it was named.
    bool finish() noexcept;
    void discard() noexcept;

    QString folderName_;
    // The folder the target lies in, open for the life of the output.
    TDescriptor parent_;
    QByteArray parentPath_;
    QByteArray name_;
    // The document this folder goes beside, when made for one.
    const TOutputFile* document_ = nullptr;
    // The new folder's working name, and the folder itself, open.
    QByteArray tempName_;
    TDescriptor fd_;
    TWorkingRecord record_;
    // The folder it replaces, open while the commit goes on, and its name aside.
    TDescriptor old_;
    QByteArray asideName_;
    TSwap swap_ = TSwap::None;
    bool committed_ = false;
};

// Puts Document and the Folder made beside it that it refers to in place as one: both
// are forced to the disk under names of their own first; then the folder takes its
// place and the document its own, the old folder put back when the document cannot;
// the old folder goes only afterwards. So a failure leaves the old pair whole, and a
// run killed at any step leaves a journal in the records folder from which the next
// output made in that folder puts back the old pair, or completes the new one once the
// document has its place. Where there is no old pair, a killed run leaves nothing of
// the user's to put right and no journal is kept; where there is one and no journal
// can be kept, the commit does not start (EFCreateError naming the state folder, the
// level at fault and the reason). Commits in one folder, of
// every user who may write it, hold its lock while they replace (TFolderLock), so runs
// that export to one target at once end with one run's document beside its own
// folder. EInterrupted only before anything is replaced (the lock's wait included):
// once it is, the pair is the output.
void CommitTogether(TOutputFile& Document, TOutputFolder& Folder);

} // namespace rtl
