#pragma once
// The files a run keeps in the temporary folder while it works (the report's pages,
// scratch files) and the probe of the owner new files show in a folder: files without
// a name. Anyone who may write a folder on the temporary folder's way can swap a level
// for a link between two looks at its path, so the folder is walked as the way to an
// output is (OutputTarget: a link followed only where nobody else could have put it)
// and held, and each file is made through the folder held, without a name, so that
// nothing is left of it however the run ends. Where the file system makes no file
// without a name (FUSE), it is made anew under a fresh name and loses that name at once
// through the folder held, while the name holds the file made; a "making" journal
// (Journals) names it meanwhile, so that the next run's sweep of the folder (Leftovers)
// removes what a run killed in that moment left.

#include "platform/rtl/rtlDescriptor.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <sys/types.h>

namespace rtl {

// A folder held for making files in, or why it could not be had.
struct THeldFolder {
    TDescriptor Fd;
    // An errno code, or one of rtlRegularFile's reasons.
    int Error = 0;
    // A link on the way that is not followed: the link, why, and the way out, as the
    // message of an output refused for it says.
    QString Refusal;
    explicit operator bool() const { return bool(Fd); }
    // Why it could not be had, as a message says it.
    QString Reason() const;
};
// The temporary folder Folder (TempFolder, GetTempFolder), walked as the way to an
// output is and held. A link refused on the way is named with the variable the
// temporary folder came from (TempFolderVariable).
THeldFolder HoldTemporaryFolder(const QString& Folder);

// A file made without a name, open for reading and writing.
struct TUnnamedFile {
    TDescriptor Fd;
    // The name it had for a moment, where the file system makes no file without one;
    // else empty.
    QByteArray Name;
    // The owner it showed as it was made: the user, or on a share that shows every node
    // as one user's, that user; none where it could not be told.
    std::optional<uid_t> Owner;
    // Why none was made: an errno code.
    int Error = 0;
    explicit operator bool() const { return bool(Fd); }
};
// A file without a name in the folder held as Folder, readable and writable by its
// owner alone. Where the file system makes none, it is made under the first free name
// of those NextName gives (an empty one ends the tries), never through a link, and that
// name is removed at once while it holds the file made.
TUnnamedFile MakeUnnamedFile(int Folder, const std::function<QByteArray()>& NextName);

// The owner that a file this process makes in the open Folder shows, told by a file
// without a name (MakeUnnamedFile, nothing left of it): the user, or on a share that
// shows every file as one user's (CIFS with uid=, NFS squashing, FUSE), that user. None
// where no file can be made there.
std::optional<uid_t> ShownOwnerOfNewNodes(int Folder);

} // namespace rtl
