#pragma once
// What identifies a file or folder for as long as it exists, whatever its name: its
// device and inode, with its birth time or, where the file system keeps none, its
// inode's generation. A rename keeps it, so records and journals name a node by it and
// find the node again wherever it was moved; what a name holds now is compared with it,
// never trusted by the name.

#include <QByteArray>
#include <QtGlobal>
#include <optional>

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

// The identity of the entry Name of the open Folder (or, with an empty Name, of the
// open file or folder Folder itself), links not followed, whatever owner the file
// system shows. None when it is not there or is neither a regular file nor a folder.
std::optional<TNodeId> NodeIdentity(int Folder, const QByteArray& Name = {});

} // namespace rtl
