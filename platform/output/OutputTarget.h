#pragma once
// What an output replaces. The target must be a regular file or not exist yet: a
// device, FIFO, socket or folder there is refused before anything is written. Its path
// is walked a name at a time (PathWalk) from the root or from the current folder as the
// process holds it, the links at its own name in the same walk as those on the way, so
// that they count towards one limit, as the system's. A symbolic link, at the target or
// on the way to it, is followed only where nobody but the user or root may have put it
// under its name: the folder that holds it may be written by nobody else
// (FolderWriters). A link in a sticky folder is never followed, whoever owns it (a
// co-user may move one of the user's links there from any folder they may write), nor
// is one with more than one name (a hard link to a link, which anyone may make of any
// link they can see), nor one on a share (FUSE, CIFS, SMB), whose owners and modes are
// its mount's word. At the target's own name an owner that the user namespace does not
// map is nobody to trust; on the way, a folder of such an owner that nobody else may
// write counts as root's. Every level may stand in a folder others may write: only a
// link there is refused. Each link is read from the node the run holds, never again by
// its path, and the next step taken from the folder held: what was judged is what is
// followed. A folder target (a pictures folder) is never a link.

#include "platform/rtl/rtlDescriptor.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <sys/types.h>

namespace rtl {

enum class TTargetKind { File, Folder };

// Where an output goes: the folder it is made in, open for the life of the output (for
// reading its names, or where the user may write it but not read it, a drop box, held
// for writing alone), where that folder is (for messages), and the name it takes there.
struct TOutputTarget {
    TDescriptor Folder;
    QByteArray FolderPath;
    QByteArray Name;
};

// The target for FileName: for a file, the regular file the links there lead to, or a
// new one; for a folder, FileName itself. EFCreateError naming FileName when it is
// refused (a name that ends in "/" for a file, a node of another kind, a dangling link,
// a link that is not to be followed, a folder that does not exist, a file that may not
// be written).
TOutputTarget ResolveOutputTarget(const QString& FileName, TTargetKind Kind);

// Why the entry Name of the open Folder is no target of Kind to replace, 0 when it is
// one or is not there: looked at without following a link. A folder must be one whose
// owner is the user, or Shown, the owner that a node this run made there and holds
// shows (on a share that shows every node as one user's), and that the user may read,
// write and search; a file one the user may write.
int TargetRefusal(int Folder, const QByteArray& Name, TTargetKind Kind, std::optional<uid_t> Shown = std::nullopt);

// The folder the caller named by Path (a temporary folder, an output's folder), its
// path walked as an output's is, opened for reading its names where it may be read (else
// held for writing alone). None, errno saying why, where it is refused
// (SymbolicLinkError: a link on the way that is not to be followed, which Why, where
// given, names with the reason and the way out, as an output's message says it: the
// path it leads to, to be named in Variable, where given, the variable Path came from).
TDescriptor OpenNamedFolder(const QByteArray& Path, QString* Why = nullptr, const char* Variable = nullptr);

// The path a new file for FileName is put at, as ResolveOutputTarget finds it.
QString CheckOutputTarget(const QString& FileName);

// "Cannot create file "NAME". REASON", as EFCreateError.
[[noreturn]] void RaiseCreateError(const QString& FileName, const QString& Reason);
// The same saying "It was changed by someone else while this program wrote it": anyone
// who may write the folder can put a node of their own under the working name of what
// an output wrote, or in the target's place just after it took it.
[[noreturn]] void RaiseChangedMeanwhile(const QString& FileName);

} // namespace rtl
