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
// followed only to a regular file (the link stays and its file is replaced). The new
// file gets the mode a plain create gives under the process's umask.
//
// A new file or folder is named "." + the target's name + ".tly_" + the process's
// number + "_" + six random characters while it has a name of its own. A run killed
// then leaves it behind: the next output made in that folder removes what processes
// that no longer exist left there.

#include "platform/rtl/rtlStreams.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace rtl {

// How a new file reaches the disk before it takes its target's place.
enum class TOutputSync {
    // Forced to the disk by its own commit.
    Own,
    // Left to the folder it is written in: the new folder of a TOutputFolder, which
    // forces its files to the disk together before it takes its place, or a working
    // folder whose content ends up in an output that is forced. One fsync per picture
    // of thousands would take longer than the export.
    Folder,
};

// The path a new file for FileName is put at: the target itself, or the regular file
// a symbolic link there leads to, as an absolute path. EFCreateError naming FileName
// when the target is refused (not a regular file, a folder, a dangling link, a folder
// that does not exist, a file that may not be written).
QString CheckOutputTarget(const QString& FileName);
// The same for a folder: it must be a plain folder of this user's or not exist yet. A
// symbolic link is refused, whatever it leads to, as is any other node: the old
// folder is removed when the new one takes its place.
void CheckOutputFolder(const QString& FolderName);

class TOutputFolder;

class TOutputFile : public TStream {
public:
    // Checks the target (CheckOutputTarget) and makes the new file beside it.
    // EFCreateError when refused or when the new file cannot be made.
    explicit TOutputFile(const QString& FileName, TOutputSync Sync = TOutputSync::Own);
    // Removes the new file unless Commit put it in place.
    ~TOutputFile() override;
    TOutputFile(const TOutputFile&) = delete;
    TOutputFile& operator=(const TOutputFile&) = delete;

    const QString& FileName() const { return fileName_; }
    // Writes out what is buffered, forces it to the disk and renames the new file over
    // the target. EWriteError naming the file and the system's reason when the data
    // cannot be written, EFCreateError when the rename fails, EInterrupted when a
    // signal asked the run to stop (the target is then left alone); in every case the
    // new file is removed.
    void Commit();

protected:
    QString writeErrorMessage(const QString& Reason) const override;

private:
    friend void CommitTogether(TOutputFile& Document, TOutputFolder& Folder);
    // The steps of Commit: the data on the disk under a name of its own; the rename
    // over the target; the end. The first two remove the new file when they fail.
    void prepare();
    void place();
    void finish() noexcept;
    void discard() noexcept;

    QString fileName_;
    TOutputSync sync_;
    QByteArray target_;
    QByteArray folder_;
    // The new file's name while it has one; an unnamed file gets it at Commit.
    QByteArray tempPath_;
    QFile file_;
    bool committed_ = false;
};

// A folder built under a new name beside its target and moved into place when whole:
// an existing folder there is replaced with everything in it, at once where the file
// system can swap two names. Every name is taken in the target's folder as it was
// when the output was made, and the old folder is removed without following a link.
class TOutputFolder {
public:
    // The target is checked (CheckOutputFolder). EFCreateError when refused or when
    // the new folder cannot be made.
    explicit TOutputFolder(const QString& FolderName);
    // Removes the new folder and what it holds unless Commit moved it into place.
    ~TOutputFolder();
    TOutputFolder(const TOutputFolder&) = delete;
    TOutputFolder& operator=(const TOutputFolder&) = delete;

    const QString& FolderName() const { return folderName_; }
    // Where the folder's files are written until Commit (with TOutputSync::Folder).
    QString Path() const;
    // Forces the new folder's files to the disk and moves it into place; EWriteError
    // or EFCreateError (and the new folder removed) when it cannot, EInterrupted when
    // a signal asked the run to stop.
    void Commit();

private:
    friend void CommitTogether(TOutputFile& Document, TOutputFolder& Folder);
    enum class TSwap { None, Moved, Exchanged, SteppedAside };
    // The steps of Commit: the files on the disk; the new folder in the target's
    // place, the old one kept aside; the old one back (after a failure of what was to
    // follow); the end, the old one removed.
    void prepare();
    void swapIn();
    void swapBack() noexcept;
    void finish() noexcept;
    void discard() noexcept;

    QString folderName_;
    // The folder the target lies in, open for the life of the output.
    int parent_ = -1;
    QByteArray parentPath_;
    QByteArray name_;
    QByteArray tempName_;
    QByteArray asideName_;
    TSwap swap_ = TSwap::None;
    bool committed_ = false;
};

// Puts Document and the Folder beside it that it refers to in place as one: both are
// forced to the disk under names of their own first; then the folder takes its place
// and the document its own, the old folder put back when the document cannot; the
// old folder goes only afterwards. So a failure leaves the old pair whole. Commits of
// one pair hold a lock on the folder's folder while they replace it, so runs that
// export to one target at once end with one run's document beside its own folder.
// EInterrupted only before anything is replaced: once it is, the pair is the output.
void CommitTogether(TOutputFile& Document, TOutputFolder& Folder);

} // namespace rtl
