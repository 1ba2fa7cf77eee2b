#pragma once
// Private working folders in the temporary folder that carry the number of the
// process that made them, so that the folders of a run that was killed (and so could
// not remove its own) are recognised and removed by a later run; the removal of a
// folder tree; and private scratch files that nothing is left of.

#include "platform/rtl/rtlStreams.h"
#include "platform/rtl/rtlWorkingNodes.h"

#include <QFile>
#include <QString>

namespace rtl {

// Removes Path and everything below it, and the record of it as a working node;
// symbolic links are removed, never followed,
// and every name is looked up in the folder that held it, so nothing outside the tree
// is touched even when its folders are swapped for links meanwhile. Nothing happens
// when Path does not exist; a failure is not reported.
void RemoveTree(const QString& Path);
// The same for the entry Name of the folder open as Folder.
void RemoveTreeIn(int Folder, const QByteArray& Name);
// The same only when Name is the node Expected: a folder is emptied through the folder
// it was found to be, so that a node someone puts in its place meanwhile keeps what it
// holds. Whether it removed it.
bool RemoveTreeIn(int Folder, const QByteArray& Name, const TNodeId& Expected);

// Makes Folder + Prefix + "_" + this process's number + "_" + six random characters,
// mode 0700, atomically (nobody can have made it first), recorded as this program's
// working folder (rtlWorkingNodes) until RemoveTree removes it. EFCreateError on
// failure.
QString CreateProcessTempFolder(const QString& Folder, const QString& Prefix);

// The process number in the name of a folder CreateProcessTempFolder made with
// Prefix; 0 when Name is no such name.
qint64 ProcessOfTempFolder(const QString& Name, const QString& Prefix);

// Removes the folders of Folder that CreateProcessTempFolder made with Prefix in runs
// of this user's that were killed, where their records prove it (RemoveLeftover), and
// names those that only look like them; returns how many it removed.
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
