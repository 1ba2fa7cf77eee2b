#pragma once
// What a run keeps in the temporary folder besides scratch files: private working
// folders, which carry the number of the process that made them, so that what a killed
// run left is recognised, and removed where its record proves it ours (Leftovers).

#include "platform/output/Leftovers.h"
#include "platform/output/WorkingRecords.h"

#include <QString>

namespace rtl {

// A private working folder of this run's in the folder Folder (the temporary one):
// Prefix + "_" + this process's number + "_" + six random characters, mode 0700, made
// anew and recorded as this program's (WorkingRecords) while it lives. Everything in
// it is made and read through its descriptor: someone who may write the temporary
// folder can move it away and put another under its name, but nothing of theirs is
// ever written or read. It goes with the object, and its record with it. A Locked one
// (TWorkingFolders) is held locked while it lives besides, and takes its mode 0700 only
// once locked (it is made readable by its owner alone first), so that no run takes it
// for one whose run is gone before its lock is there.
class TWorkingFolder {
public:
    // EFCreateError naming the folder when it cannot be made.
    TWorkingFolder(const QString& Folder, const QString& Prefix, TWorkingFolders Kind = TWorkingFolders::Private);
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

// Removes the folders of Folder that TWorkingFolder made with Prefix and Kind in runs
// of this user's that were killed, where their records (or their locks) prove it, and
// names those that only look like them; returns how many it removed. The files that
// runs killed as they made them left there under a name for a moment (TemporaryFiles)
// go as well, or are named where nothing could record them.
int RemoveAbandonedProcessFolders(const QString& Folder, const QString& Prefix,
                                  TWorkingFolders Kind = TWorkingFolders::Private);

} // namespace rtl
