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

#include "platform/rtl/rtlStreams.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace rtl {

// Folders whose files need not each be forced to the disk: private working folders,
// whose content ends up in an output that is, and the new folder of a TOutputFolder,
// forced to the disk as a whole before it takes its place. A TOutputFile below one
// skips its own fsync, which for thousands of pictures would take longer than the
// export.
void AddScratchFolder(const QString& Folder);
void RemoveScratchFolder(const QString& Folder);

// The path a new file for FileName is put at: the target itself, or the regular file
// a symbolic link there leads to, as an absolute path. EFCreateError naming FileName
// when the target is refused (not a regular file, a folder, a dangling link, a folder
// that does not exist, a file that may not be written).
QString CheckOutputTarget(const QString& FileName);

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
    // The system's reason for the last failed write.
    QString ErrorString() const { return file_.errorString(); }
    // Writes out what is buffered, forces it to the disk and renames the new file over
    // the target. EWriteError when the data cannot be written, EFCreateError when the
    // rename fails, EInterrupted when a signal asked the run to stop (the target is then
    // left alone); in every case the new file is removed.
    void Commit();

private:
    void discard() noexcept;

    QString fileName_;
    QByteArray target_;
    QByteArray folder_;
    // The new file's name while it has one; an unnamed file gets it at Commit.
    QByteArray tempPath_;
    QFile file_;
    bool committed_ = false;
};

// A folder built under a new name beside its target and moved into place when whole:
// an existing folder there is replaced with everything in it, at once where the file
// system can swap two names.
class TOutputFolder {
public:
    // The target must be a folder or not exist (a symbolic link is followed to a
    // folder only). EFCreateError when refused or when the new folder cannot be made.
    explicit TOutputFolder(const QString& FolderName);
    // Removes the new folder and what it holds unless Commit moved it into place.
    ~TOutputFolder();
    TOutputFolder(const TOutputFolder&) = delete;
    TOutputFolder& operator=(const TOutputFolder&) = delete;

    const QString& FolderName() const { return folderName_; }
    // Where the folder's files are written until Commit.
    QString Path() const;
    // Moves the new folder into place; EFCreateError (and the new folder removed) when
    // it cannot, EInterrupted when a signal asked the run to stop.
    void Commit();

private:
    QString folderName_;
    QByteArray target_;
    QByteArray tempPath_;
    bool committed_ = false;
};

} // namespace rtl
