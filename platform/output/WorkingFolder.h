#pragma once
// What a run keeps in the temporary folder besides scratch files: private working
// folders, which carry the number of the process that made them, so that what a killed
// run left is recognised, and removed where its record proves it ours (Leftovers).

#include "platform/output/WorkingRecords.h"

#include <QString>

namespace rtl {

// A private working folder of this run's in the folder Folder (the temporary one):
// Prefix + "_" + this process's number + "_" + six random characters, mode 0700, made
// anew and recorded as this program's (WorkingRecords) while it lives. Everything in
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
// look like them; returns how many it removed. The files that runs killed as they made
// them left there under a name for a moment (TemporaryFiles) go as well.
int RemoveAbandonedProcessFolders(const QString& Folder, const QString& Prefix);

} // namespace rtl
