#pragma once
// Who besides the user may put a name into a folder, or move one out of it: what
// decides whether a symbolic link found there is the user's word, and whether a level on
// the way to the records folder can be trusted. Anyone who may write a folder can put a
// link there under any free name, or move one of the user's own links there from a
// folder they may write too: the owner of a link says nothing of who put it under that
// name. What cannot be proven counts as "someone else may": a group whose members are
// not all listed, an owner a user namespace does not show, the owners and modes a share
// or a FUSE mount shows, which are only its mount's word.

#include <QByteArray>
#include <sys/stat.h>
#include <sys/types.h>

namespace rtl {

enum class TFolderWriters {
    // Nobody but the user and root: the folder is theirs, and its group may write it
    // only where that group is the user's own (a user-private group) and no access ACL
    // lets anyone else in.
    UserOrRoot,
    // Others may add names (a link of the user's moved in from elsewhere too), but not
    // move or remove the user's or root's: a sticky folder of the user's or root's.
    Sticky,
    // Others may add, move and remove names.
    Others,
    // It belongs to another user, who may do anything there.
    OtherOwner,
    // It is on a share (TShownOwners::MountsWord): whatever owner and mode it shows,
    // anyone may write there from elsewhere, and nothing in it proves who did.
    Anyone,
};

// Whose a folder is where the user namespace the process is in does not map its owner
// (the system shows the overflow user): nobody inside can act as that owner, but nobody
// inside can tell whether it is root or a co-user either.
enum class TUnmappedOwner {
    // Root's, where nobody else may write the folder, and so are the system's own sticky
    // temporary folders at the top of the tree (/tmp, /var/tmp), but no other sticky
    // folder of such an owner: the reading of the levels on a path (/var/run, /lib and a
    // home that is a link keep working inside a sandbox) and of the records places.
    Root,
    // Someone the run cannot trust: the reading at an output's own name, where a link
    // such an owner's folder holds would lead the output onto the user's files.
    Untrusted,
};

// Whether Id is one the user namespace the process is in maps: the system shows an id
// it does not as the overflow id. Every id counts as mapped where /proc cannot tell.
bool MappedHere(uid_t Id);

// What the owners and modes a file system shows are worth.
enum class TShownOwners {
    // The system keeps them: local disks and memory file systems, overlays of them,
    // NFS (its server holds every local user to them).
    Kept,
    // They are the mount's own word (FUSE, CIFS/SMB: what its options, its program or
    // its server say), whoever made the mount: a share may show every node as the
    // user's, mode 0700, while others write it from elsewhere, and a FUSE mount without
    // default_permissions holds nobody to the modes it shows. No owner and no mode there
    // proves anything: its folders count as ones others may write, a link there is the
    // mount's word and not the user's, and no record is kept there.
    MountsWord,
};

// What the owners the file system of the node held as Fd shows are worth, as its type
// (statfs) says; where that cannot be told, they prove nothing. The name of that type in
// Type where given, for a message: for a share as /proc's mount table gives it (read
// once a run: "fuse.sshfs"), else its number.
TShownOwners ShownOwnersOf(int Fd, QByteArray* Type = nullptr);

// The id the system knows the user by outside the user namespace the process is in, as
// /proc/self/uid_map maps the effective one; where that cannot be read, the effective id.
uid_t OutsideUserId();

// Who may write the folder that Info describes, held as Folder (any descriptor of it,
// one with search permission only too: its access ACL is read through it, asked for only
// where the mode lets its group write), found at Path: the one judgement of a folder for
// the links found there and for the records kept there alike.
TFolderWriters FolderWriters(const struct stat& Info, int Folder, const QByteArray& Path, TUnmappedOwner Unmapped);

// Where the system keeps a node's access ACL.
inline constexpr char AccessAclName[] = "system.posix_acl_access";

// The access ACL of the folder held as Folder (any descriptor of it), as the system
// keeps it: 0 with its bytes, ENODATA where it has none, else why it cannot be read (a
// file system that keeps no such attribute, or ACLs of another kind, cannot say that it
// has none). A folder held with search permission only is read through a descriptor
// opened from it where the user may read it, and through /proc only where not.
int ReadAccessAcl(int Folder, QByteArray& Bytes);

} // namespace rtl
