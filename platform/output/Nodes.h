#pragma once
// Files and folders as this program knows them: what identifies a node for as long as
// it exists, the hidden names of working nodes (which carry the number of the process
// that made them, so that what a killed run left is recognised), and nodes made anew
// under such a name and proven to be what the name holds.

#include "platform/rtl/rtlDescriptor.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <sys/types.h>

namespace rtl {

// What identifies a file or folder for as long as it exists, whatever its name.
struct TNodeId {
    quint64 Device = 0;
    quint64 Inode = 0;
    // The birth time, where the file system keeps one.
    bool Born = false;
    qint64 BirthSeconds = 0;
    quint32 BirthNanoseconds = 0;
    // Where it keeps none, the inode's generation, where it numbers the lives of an
    // inode (ext2, ext3): a node made later under a freed inode number has another.
    bool Numbered = false;
    quint32 Generation = 0;

    friend bool operator==(const TNodeId&, const TNodeId&) = default;
    // Whether it tells this node from one that takes its inode number once it is gone:
    // without that, device and inode prove something only while the node is held open.
    bool Proven() const { return Born || Numbered; }
    // "DEVICE-INODE-SECONDS.NANOSECONDS" in hexadecimal and decimal ("none" without a
    // birth time), then "-GENERATION" where the inode is numbered; and back.
    QByteArray Text() const;
    static std::optional<TNodeId> FromText(const QByteArray& Text);
};

// An identity as records and journals write it, "-" for none; and back.
QByteArray NodeIdText(const std::optional<TNodeId>& Id);
std::optional<TNodeId> NodeIdOf(const QByteArray& Text);

// A name that stands for one entry of a folder and nothing more.
bool IsPlainName(const QByteArray& Name);

// The identity of the entry Name of the open Folder (or, with an empty Name, of the
// open file or folder Folder itself), links not followed, whatever owner the file
// system shows. None when it is not there or is neither a regular file nor a folder.
std::optional<TNodeId> NodeIdentity(int Folder, const QByteArray& Name = {});

// A fresh hidden name for a working file or folder beside Base: "." + Base + ".tly_" +
// this process's number + "_" + six random letters and digits.
QByteArray WorkingName(const QByteArray& Base);
// The process whose working name Name is, 0 when it is none.
qint64 ProcessOfWorkingName(const QByteArray& Name);
// A fresh name of a private folder of this process's: Prefix + "_" + its number + "_"
// + six random letters and digits.
QByteArray ProcessFolderName(const QByteArray& Prefix);
// The process number in such a name; 0 when Name is none with Prefix.
qint64 ProcessOfTempFolder(const QString& Name, const QString& Prefix);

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
// The owner that a file this process makes in the open Folder shows, told by a file
// without a name (nothing is left of it, and nothing shows meanwhile), or where the
// file system makes none (FUSE), by one made under a fresh hidden name and removed at
// once through the descriptor held: the user, or on a share that shows every file as
// one user's (CIFS with uid=, NFS squashing, FUSE), that user. None where no file can
// be made there.
std::optional<uid_t> ShownOwnerOfNewNodes(int Folder);

} // namespace rtl
