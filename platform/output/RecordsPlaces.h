#pragma once
// Where a run keeps the records of its working nodes and the journals of its changes
// (WorkingRecords, Journals): a folder of the user's alone, since what it holds decides
// what is removed. The places, in this order: the user's state folder
// ($XDG_STATE_HOME, else ~/.local/state, + "/tallyra-viewer/working"),
// "tallyra-viewer/working" in $XDG_RUNTIME_DIR, "working" in the user's own place in
// the temporary folder ($TMPDIR, else /tmp): "tallyra-viewer-UID", or where someone
// else took that name, the first of "tallyra-viewer-UID.1", ".2", ".3" that is the
// user's or free; and last, where the temporary folder is elsewhere, the same in /tmp
// (a service account's temporary folder on a share or in a team folder holds none that
// can be trusted). A record or journal is written in the first that can be trusted,
// made and written: one on a full disk, over quota or read-only gives way to the next.
// What a killed run left is looked for in every one. Each name is fixed by the
// environment the program was started with and the user's id, never random, so that
// the next run of this user finds it again.
//
// Nothing there is trusted by its path. Each place is opened a level at a time from the
// root with search permission only, without following a link but one that root or the
// user made in a level so trusted, and refused where a level may be written by others
// than the user and root (FolderWriters: a sticky level of theirs passes); the two
// levels of the place itself must be the user's alone. The runtime folder the program
// gives Qt (RuntimeFolder) is a folder of the same place in the temporary folder.

#include "platform/rtl/rtlDescriptor.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <sys/types.h>

namespace rtl {

// A records folder, open, and where it is.
struct TRecordsFolder {
    TDescriptor Fd;
    QByteArray Path;
};

// Why one place could not serve: an errno code or one of rtlRegularFile's reasons, the
// level at fault, and its owner and mode where it could be looked at.
struct TPlaceRefusal {
    QByteArray Path;
    int Error = 0;
    QByteArray Level;
    bool LevelSeen = false;
    uid_t LevelOwner = 0;
    mode_t LevelMode = 0;
};

// Why no records folder could be used: the state folder and its reason (0 where it
// served), and every place tried, in order, the state folder first.
struct TRecordsRefusal {
    QByteArray StatePath;
    int Error = 0;
    QList<TPlaceRefusal> Places;
};

// Gives Use each place in turn that can be trusted, its missing levels made (mode
// 0700), until Use succeeds (0). A lack of room, quota or a writable disk (ENOSPC,
// EDQUOT, EROFS) gives way to the next place, and so does a name of the temporary
// folder's place that is taken; any other reason ends the tries. 0, or the last reason,
// with Refusal (where given) saying why each place tried could not serve.
int UseRecordsFolder(const std::function<int(TRecordsFolder&)>& Use, TRecordsRefusal* Refusal = nullptr);

// The records folder a record is written in now: the first place that can be trusted
// and made, as UseRecordsFolder gives it; none, with Refusal saying why, where none can.
TRecordsFolder OpenRecordsFolder(TRecordsRefusal* Refusal = nullptr);

// Visits each place that is there and can be trusted, none made: where the records and
// journals of runs that are gone are looked for.
void ForEachRecordsFolder(const std::function<void(TRecordsFolder&)>& Visit);

// Why no records folder could be had, as a message says it: each place tried, with the
// level at fault, its owner and mode, and the reason; then the way out.
QString RecordsFolderRefusal(const TRecordsRefusal& Refusal);

// The folder Sub of the user's own place in the temporary folder the records' place is
// in (the first name of its sequence that can be trusted), its missing levels made (mode
// 0700 under the umask), or where none of that folder can be, of the place in /tmp;
// none where neither can.
TRecordsFolder OpenOwnTemporaryFolder(const QByteArray& Sub);

} // namespace rtl
