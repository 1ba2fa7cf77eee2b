#pragma once
// What a run keeps in the temporary folder: private working folders, which carry the
// number of the process that made them, so that what a killed run left is recognised
// (and removed where its record proves it ours, rtlWorkingNodes), and private scratch
// files that nothing is left of.

#include "platform/rtl/rtlStreams.h"
#include "platform/rtl/rtlWorkingNodes.h"

#include <QFile>
#include <QString>

namespace rtl {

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
    TWorkingRecord record_;
    QString path_;
};

// Removes the folders of Folder that TWorkingFolder made with Prefix in runs of this
// user's that were killed, where their records prove it, and names those that only
// look like them; returns how many it removed.
int RemoveAbandonedProcessFolders(const QString& Folder, const QString& Prefix);

// A scratch file in the temporary folder for what a run writes now and reads back
// later: made without a name where the file system can (else under a fresh name that
// goes at once), readable and writable by its owner only, gone with the stream, so a
// run that is killed leaves nothing. Only this stream uses it: it knows its size and
// writes behind (see TStream). EFCreateError saying that a temporary file cannot be
// made in the folder, and the system's reason, when it cannot be made.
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
