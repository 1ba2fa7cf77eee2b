#pragma once
// The files of a new output folder (OutputFolder), written through its descriptor: the
// folder is this run's own until it is committed as a whole, which brings every file to
// the disk at once, so that thousands of pictures each written as an output of its own
// do not take longer than the export.

#include "platform/rtl/rtlBoundedTable.h"
#include "platform/rtl/rtlDescriptor.h"

#include <QByteArray>
#include <QString>

namespace rtl {

// Makes Name anew in the folder open as Folder (never through a link, never over an
// existing file) and writes Bytes into it. EFCreateError or EWriteError naming the file
// as Shown and the system's reason, the partial file then removed.
void WriteNewFileIn(int Folder, const QByteArray& Name, const QString& Shown, const QByteArray& Bytes);

// Files written by their bytes: a file with the bytes of one written before becomes
// another name of that file (a hard link) where the file system allows, so that a
// picture drawn on every row costs a name, not a file, to write and later to remove.
// Where the file system keeps no such names, and once a file has as many as it can
// hold, the bytes are written anew (WriteNewFileIn). Remembers up to MaxBytes of
// distinct contents: once full, it forgets the older half, but for what was met again
// meanwhile.
class TSameBytesFiles {
public:
    static constexpr qint64 DefaultMaxBytes = 4 << 20;
    // The folder open as Folder (the writer keeps a descriptor of its own), shown as
    // Shown in messages.
    TSameBytesFiles(int Folder, const QString& Shown, qint64 MaxBytes = DefaultMaxBytes);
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

} // namespace rtl
