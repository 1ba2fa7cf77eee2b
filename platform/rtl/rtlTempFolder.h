#pragma once
// Working files and folders that a run makes and removes itself: their names, which
// carry the number of the process that made them, so that what a killed run left is
// recognised (and removed where its record proves it ours, rtlWorkingNodes); private
// working folders in the temporary folder; the removal of a folder tree; and private
// scratch files that nothing is left of.

#include "platform/rtl/rtlStreams.h"
#include "platform/rtl/rtlWorkingNodes.h"

#include <QFile>
#include <QString>
#include <functional>
#include <optional>

namespace rtl {

// A fresh hidden name for a working file or folder beside Base: "." + Base + ".tly_" +
// this process's number + "_" + six random letters and digits.
QByteArray WorkingName(const QByteArray& Base);
// The process whose working name Name is, 0 when it is none.
qint64 ProcessOfWorkingName(const QByteArray& Name);

// Removes the entry Name of the folder open as Folder and everything below it;
// symbolic links are removed, never followed, and every name is looked up in the
// folder that held it, so nothing outside the tree is touched even when its folders
// are swapped for links meanwhile. Nothing happens when it does not exist; a failure
// is not reported.
void RemoveTreeIn(int Folder, const QByteArray& Name);
// The same only when Name is the node Expected: it is first moved into a new private
// folder of this run's, where nobody else can change it, and removed only when it
// proves to be Expected there; anything else, and what could not be removed, goes
// back under its name. Whether it removed it; when not, errno says why (EEXIST: it
// is not the node expected).
bool RemoveTreeIn(int Folder, const QByteArray& Name, const TNodeId& Expected);
// Removes everything in the folder open as Folder, depth first, as RemoveTreeIn does.
void RemoveEntries(int Folder);

// Removes what runs that were killed left in the open Folder at FolderPath: each name
// Process gives a number for, judged and removed as RemoveLeftover does. Returns how
// many it removed.
int RemoveAbandonedIn(int Folder, const QByteArray& FolderPath, const std::function<qint64(const QByteArray&)>& Process);

// A private working folder of this run's in the folder Folder (the temporary one):
// Prefix + "_" + this process's number + "_" + six random characters, mode 0700, made
// anew and recorded as this program's (rtlWorkingNodes) while it lives. Everything in
// it is made and read through its descriptor: someone who may write the temporary
// folder can move it away and put another under its name, but nothing of theirs is
// ever written or read. It goes with the object, and its record with it.
class TWorkingFolder {
public:
    // EFCreateError naming the folder when it cannot be made.
    TWorkingFolder(const QString& Folder, const QString& Prefix);
    ~TWorkingFolder();
    TWorkingFolder(const TWorkingFolder&) = delete;
    TWorkingFolder& operator=(const TWorkingFolder&) = delete;

    int Fd() const { return fd_.Get(); }
    // Where it was made, for messages.
    const QString& Path() const { return path_; }

private:
    TDescriptor parent_;
    TDescriptor fd_;
    QByteArray name_;
    std::optional<TNodeId> id_;
    TWorkingRecord record_;
    QString path_;
};

// The process number in the name of a folder TWorkingFolder made with Prefix; 0 when
// Name is no such name.
qint64 ProcessOfTempFolder(const QString& Name, const QString& Prefix);

// Removes the folders of Folder that TWorkingFolder made with Prefix in runs of this
// user's that were killed, where their records prove it (RemoveLeftover), and names
// those that only look like them; returns how many it removed.
int RemoveAbandonedProcessFolders(const QString& Folder, const QString& Prefix);

// A scratch file in the temporary folder for what a run writes now and reads back
// later: made without a name where the file system can (else under a fresh name that
// goes at once), readable and writable by its owner only, gone with the stream, so a
// run that is killed leaves nothing. Only this stream uses it: it knows its size and
// writes behind (see TStream). EFCreateError when it cannot be made.
class TScratchFile : public TStream {
public:
    TScratchFile();
    ~TScratchFile() override;
    TScratchFile(const TScratchFile&) = delete;
    TScratchFile& operator=(const TScratchFile&) = delete;

    // The Count bytes at Position, read with one call of the system and no more: the
    // stream neither moves nor fills a buffer. For a reader that looks back at short
    // stretches scattered over a large file. EReadError when fewer are there.
    void ReadAt(qint64 Position, void* Buffer, qint64 Count);

protected:
    // The file has no name: a failed write names the folder it lies in.
    QString writeErrorMessage(const QString& Reason) const override;

private:
    QString folder_;
    QFile file_;
};

} // namespace rtl
