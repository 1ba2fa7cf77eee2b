#pragma once
// The files of a records folder (RecordsPlaces): a working node's record or a journal,
// a few lines "KEY VALUE" written whole under a private name, locked, and only then
// given their own, so that no moment passes in which one of them could be taken for a
// file whose maker is gone. The maker holds the lock (flock) while its node or change
// lives; the system lets go of it when the process ends, however it ends, so a file
// whose lock can be taken is proof that its maker is gone.

#include "platform/rtl/rtlDescriptor.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <utility>

namespace rtl {

using TRecordLines = QList<QPair<QByteArray, QByteArray>>;

// The start of a record's or journal's name while it is written, before it is locked
// under its own name.
inline constexpr char NewRecordPrefix[] = "new-";

// A file of a records folder, held locked: by the run that wrote it, while its node or
// change lives, or by a later run that found its maker gone. Going, it lets go of the
// lock and leaves the file.
class THeldRecord {
public:
    THeldRecord() = default;
    THeldRecord(TDescriptor Records, TDescriptor Lock, QByteArray Name)
        : records_(std::move(Records)), lock_(std::move(Lock)), name_(std::move(Name))
    {
    }

    explicit operator bool() const { return bool(lock_); }
    // The file itself, open, for reading it.
    int Fd() const { return lock_.Get(); }
    // The records folder it is in, and its name there.
    int Records() const { return records_.Get(); }
    const QByteArray& Name() const { return name_; }
    // Removes the file while it is still the one held, and lets go of it.
    void Drop() noexcept;
    // Lets go of it, leaving the file.
    void Release() noexcept;
    // Leaves the file, held until this process ends: for a later run to take once
    // this one is gone.
    void Keep() noexcept;
    // Holds Lock, the file now under the same name, in its place.
    void Replace(TDescriptor Lock) noexcept { lock_ = std::move(Lock); }

private:
    TDescriptor records_;
    TDescriptor lock_;
    QByteArray name_;
};

// Writes the file Name of the open Records folder (in place of one there) with Kind's
// first line ("KIND VALUE"), this machine and process, then Lines, locked by the
// descriptor returned before it has that name; with Durable it and its folder are forced
// to the disk. None, with the reason in Error, when it cannot be written.
TDescriptor WriteLockedRecord(int Records, const QByteArray& Name, const QByteArray& Kind, const QByteArray& KindValue,
                              const TRecordLines& Lines, bool Durable, int& Error);

// The file Name of the open Records folder, locked, when no run holds it: its maker is
// gone. None while a run holds it, or when it is no file of this user's.
TDescriptor LockLeftRecord(int Records, const QByteArray& Name);

// The lines of the record open as Fd; empty when it is no record.
TRecordLines ReadRecord(int Fd);
// The value of Key in Lines; empty when none.
QByteArray RecordValue(const TRecordLines& Lines, const char* Key);

// "DEVICE-INODE" in hexadecimal of the open Folder, as records and journals name the
// folder they are about; empty when it cannot be told.
QByteArray FolderKey(int Folder);

// This machine's name, as records carry it: a lock taken on another machine's file says
// nothing of its maker.
QByteArray HostName();

} // namespace rtl
