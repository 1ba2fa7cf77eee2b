#pragma once
// An exclusive lock on the replacing of files in a folder, held by every run that may
// write the folder: a hidden lock file there that those who may write the folder open,
// and they alone (its rights follow the folder's mode and access ACL), so that a mere
// reader of the folder holds up nothing. A run makes it whole under a private name and
// then gives it its name, never there before its rights are set; where the file system
// can give it that name neither at once nor as a second one (FAT through FUSE), it is
// made under its own name (O_EXCL), its making journaled, and made whole at once. Its
// holder removes it when it lets go, and only where it is a lock file this program
// made, as what it holds says: any other file under the name (one of the user's that
// someone renamed there, a lock of an older version) serves as the lock and stays.

#include "platform/rtl/rtlDescriptor.h"

#include <QString>
#include <optional>
#include <sys/stat.h>

namespace rtl {

// The name of the lock file in a folder whose files are replaced together.
inline constexpr char FolderLockName[] = ".tallyra-viewer.lock";

// The wait ends early: EInterrupted when a signal asks the run to stop, EFCreateError
// naming the folder after FolderLockWaitSeconds, and at once naming the lock file and
// the system's reason when it cannot be made, opened or locked.
inline constexpr int FolderLockWaitSeconds = 30;
class TFolderLock {
public:
    TFolderLock(int Folder, const QString& FolderName);
    // Only an immediate lock, nothing raised: Held() says whether it was taken.
    TFolderLock(int Folder, std::nullopt_t);
    ~TFolderLock();
    TFolderLock(const TFolderLock&) = delete;
    TFolderLock& operator=(const TFolderLock&) = delete;

    bool Held() const { return bool(fd_); }

private:
    // Whether it was taken; false with Error 0 while another run holds it.
    bool tryOnce(int& Error);
    // A lock file made whole and put under its name, open; none with Error 0 where
    // another run's took the name first.
    TDescriptor make(int& Error);
    // The same made under its own name, where the file system can give it none later;
    // Folder: the folder's status, whose writers it admits.
    TDescriptor makeUnderItsName(const struct stat& Folder, int& Error);
    friend bool RemoveUnfinishedFolderLock(int Folder);

    int folder_ = -1;
    TDescriptor fd_;
};

// Removes the lock file of the open Folder that a run killed as it made it under its
// own name left empty (the journal of its making names it), while no run holds it:
// taken, it goes where it is still empty. Whether it is gone.
bool RemoveUnfinishedFolderLock(int Folder);

} // namespace rtl
