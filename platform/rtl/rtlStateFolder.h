#pragma once
// Where a run keeps the records of its working nodes and the journals of its changes
// (rtlWorkingNodes): a folder of the user's alone, since what it holds decides what is
// removed. It is the user's state folder ($XDG_STATE_HOME, else ~/.local/state, +
// "/tallyra-viewer/working"); where that cannot be trusted or made (a service account
// without a home, a read-only home, another user's level on the way), a private place
// the run can make and trust: "tallyra-viewer/working" in $XDG_RUNTIME_DIR, else the
// folder "tallyra-viewer-UID/working" of the temporary folder.
//
// Nothing there is trusted by its path. Each is opened a level at a time from the root
// with search permission only, without following a link but one that root or the user
// made in a level so trusted, and refused when a level belongs to another user than
// root, or others may write into it: unless it is sticky and root's or the user's, or
// only its group may, that group being the user's own with no other member (a
// user-private group, as Debian's OpenSSH holds). A level that the user namespace the
// run is in does not map (shown as the overflow user) counts as root's, since nobody
// inside can act as its owner. The two levels of the place itself must be the user's
// alone.

#include "platform/rtl/rtlDescriptor.h"

#include <QByteArray>
#include <QString>
#include <sys/types.h>

namespace rtl {

struct TRecordsFolder {
    // The records folder, open, and where it is; none when no place could be had.
    TDescriptor Fd;
    QByteArray Path;
    // Why the state folder could not be used (0 when it is the one open): an errno
    // code or one of rtlRegularFile's reasons, the level at fault, and its owner and
    // mode where it could be looked at.
    QByteArray StatePath;
    int Error = 0;
    QByteArray Level;
    bool LevelSeen = false;
    uid_t LevelOwner = 0;
    mode_t LevelMode = 0;
};
// The records folder, its missing levels made (mode 0700): walked anew each time, since
// the folder may have been removed or replaced meanwhile.
TRecordsFolder OpenRecordsFolder();

// Why no records folder could be had, as a message says it: the state folder's level
// at fault, its owner and mode, the reason, and the way out.
QString RecordsFolderRefusal(const TRecordsFolder& Folder);

} // namespace rtl
