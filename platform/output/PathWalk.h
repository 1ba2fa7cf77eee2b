#pragma once
// Walking a path one name at a time. A path's text says nothing of what it leads to by
// the time it is opened: anyone who may write a folder on the way can put a link under a
// name there, or move a folder away and put a link in its place. So a path is walked
// from the root (an absolute one) or from the folder the process works in, as it holds
// it (a relative one: never from a text getcwd makes, which may name another folder or
// none), each name opened from the folder held before it without following a link,
// ".." taken from the folder held. A link on the way is read from the node held and
// followed only where the caller's rule lets it, and its names are walked in turn; so is
// a link at the last name of a walk to an entry (an output's target). Links are counted
// over the whole walk, wherever they stand and whatever they lead along, as the system
// counts them in one look-up: past 40, the walk ends with ELOOP. Each caller gives its
// own rule: an output's target (OutputTarget), the records places (RecordsPlaces) and
// the path Qt is given for its runtime folder (RuntimeFolder).
// What the walk ends at is the folder the path names, or the folder of the entry it
// names, held: what was judged is what is used.

#include "platform/rtl/rtlDescriptor.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <sys/stat.h>

namespace rtl {

// A name that stands for one entry of a folder and nothing more.
bool IsPlainName(const QByteArray& Name);

// The path of the entry Name of the folder at Folder, as messages show it: Name alone
// in the current folder ("." or an empty Folder).
QByteArray PathIn(const QByteArray& Folder, const QByteArray& Name);

// Where the open Folder is, as the system names it from the root where it can tell
// (a path walked through links and ".." says little of it); else Lexical, as walked.
QByteArray ShownFolderPath(int Folder, const QByteArray& Lexical);

// A step of a walk, as a rule sees it.
struct TWalkStep {
    // The folder held, that holds Name, and where it is; where the node is.
    int Folder = -1;
    QByteArray FolderPath;
    QByteArray Name;
    QByteArray Path;
    // The name's place among the names of the path as given (from 0); -1 for a name a
    // link led to, and for the root.
    int Index = -1;
    // Whether Name is the entry a walk to an entry is to (its last name, or the last
    // name of what a link there leads to), not a folder on the way.
    bool Entry = false;
    // The status of the node: the link's own for a link, the folder's once opened.
    struct stat Info {};
    // The folder once opened (held with search permission only), for a level's rule.
    int Opened = -1;
};

// What a walk lets pass, each as its caller says.
struct TWalkRule {
    // Why the folder a step opened is not to be walked through: 0 when it may. None:
    // every folder may.
    std::function<int(const TWalkStep&)> Level;
    // Why the link at a step is not to be followed, as a message says it; empty when it
    // is. None: no link is.
    std::function<QString(const TWalkStep&)> Link;
    // Whether a level that is missing is made (mode 0700). None: none is.
    std::function<bool(const TWalkStep&)> Make;
};

// Where a walk ended.
struct TWalk {
    // The folder the path names, held with search permission only (O_PATH, which needs
    // no right to read it); none where the walk stopped.
    TDescriptor Folder;
    // Where it is, as walked: relative to the current folder (".") for a relative path
    // that no link led elsewhere, else as the system names it.
    QByteArray Path;
    // Why it stopped: an errno code, or one of rtlRegularFile's reasons.
    int Error = 0;
    // The level it stopped at, and its status where it was looked at.
    QByteArray Level;
    std::optional<struct stat> LevelInfo;
    // A link not followed: why, as the rule said it, and the path it leads to, resolved
    // from the link's folder as the system would follow it (for a message alone: a
    // name a person can give instead, where the link's text may be relative to a
    // folder she does not see).
    QString LinkRefusal;
    QByteArray LinkLeadsTo;
    // Of a walk to an entry: the entry's name in Folder; the status of what is there,
    // where something is (a link's own where the link was not followed); for a regular
    // file, why the user may not write it (0 where they may); and whether a link at the
    // entry's name was followed.
    QByteArray Name;
    std::optional<struct stat> Entry;
    int EntryUnwritable = 0;
    bool Led = false;
};

// Walks the folders Path names, from the folder held as From at FromPath (AT_FDCWD for
// the one the process works in), or from the root where Path is absolute; an empty Path
// is From itself. The folder the process works in must be there still: where it was
// removed (its link count is 0), a relative path names nothing and the walk stops with
// CurrentFolderRemovedError.
TWalk WalkPath(int From, const QByteArray& FromPath, const QByteArray& Path, const TWalkRule& Rule);

// Walks to the entry Path names, its folders as WalkPath walks them, and looks at its
// last name without following a link: a link there is judged by the rule (its step an
// Entry) and, where followed, what it leads to walked in turn, its last name the entry
// next. Ends holding the folder of the entry, its name and what is there (nothing, where
// nothing is). A last name that names no entry of a folder (".", "..", none after a "/")
// stops the walk with EISDIR. On a FUSE mount a node answers nothing more once its last
// name is gone: where another run's rename put its file in the entry's place meanwhile,
// that file is looked at instead.
TWalk WalkToEntry(int From, const QByteArray& FromPath, const QByteArray& Path, const TWalkRule& Rule);

// The folder that a walk ended at, opened for reading its names where it may be read;
// where reading is refused (a folder the user may write but not list, a drop box), the
// one held, with search permission only. None (errno saying why) where it is gone.
TDescriptor OpenForReading(TDescriptor Held);

} // namespace rtl
