#pragma once
// Nodes made anew and proven to be what their names hold. In a folder others may write,
// anyone can put a node under a name between its making and its use: a file is made
// and opened at once, a folder is taken only while its name holds the folder made and
// it shows the owner a node this run makes there shows (ShownOwnerOfNewNodes,
// TemporaryFiles). The names come from the caller (a working name, a private folder's
// name), tried until one is free.

#include "platform/rtl/rtlDescriptor.h"

#include <QByteArray>
#include <functional>
#include <optional>
#include <sys/types.h>

namespace rtl {

// Tries the names NextName gives (an empty one ends the tries) until Make, given one,
// makes a node under it (0) or fails for another reason than the name being taken
// (its errno). Colliding random names mean something is wrong: it gives up after a
// hundred. The name made; empty, with the reason in Error, when none was.
QByteArray MakeUnderFreshName(const std::function<QByteArray()>& NextName,
                              const std::function<int(const QByteArray&)>& Make, int& Error);

// Moves the entry From of the open FromFolder to the name To in the open ToFolder, where
// nothing has that name: without replacing anything where the file system can refuse
// to, else only while To is not there. Whether it moved; errno says why not (EEXIST:
// the name is taken).
bool MoveToFreeName(int FromFolder, const QByteArray& From, int ToFolder, const QByteArray& To);

enum class TNodeKind { File, Folder };

// A node made anew, open, and the name it was made under (where none was made, the
// name last tried, for messages).
struct TFreshNode {
    TDescriptor Fd;
    QByteArray Name;
    // Why none was made: an errno code, or NotOwnFolderError (rtlRegularFile) for a
    // folder that someone else put under the name at once.
    int Error = 0;
    explicit operator bool() const { return bool(Fd); }
};
// Makes a node of Kind anew in the open Folder, with Mode under the umask, under the
// first free name of those NextName gives (an empty one ends the tries), never through
// a link, and proves it is what the name holds: a file is made and opened at once
// (O_EXCL); a folder is opened once made and taken only while the name holds it and it
// shows the user for its owner, or Shown: the owner that a node this run made there and
// holds open shows (on a share that shows every node as one user's). A folder someone
// else put there at once is left alone and never written into. Its mode decides
// nothing: a share may show every node open to all.
TFreshNode MakeFreshNode(int Folder, TNodeKind Kind, mode_t Mode, const std::function<QByteArray()>& NextName,
                         std::optional<uid_t> Shown = std::nullopt);

} // namespace rtl
