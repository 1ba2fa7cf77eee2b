#pragma once
// Who besides the user may put a name into a folder, or move one out of it: what
// decides whether a symbolic link found there is the user's word, and whether a level on
// the way to the records folder can be trusted. Anyone who may write a folder can put a
// link there under any free name, or move one of the user's own links there from a
// folder they may write too: the owner of a link says nothing of who put it under that
// name.

#include "platform/rtl/rtlDescriptor.h"

#include <QByteArray>
#include <functional>
#include <sys/stat.h>
#include <sys/types.h>

namespace rtl {

enum class TFolderWriters {
    // Nobody but the user and root: the folder is theirs, and its group may write it
    // only where that group is the user's own with no other member (a user-private
    // group) and no access ACL lets anyone else in.
    UserOrRoot,
    // Others may add names (a link of the user's moved in from elsewhere too), but not
    // move or remove the user's or root's: a sticky folder of the user's or root's.
    Sticky,
    // Others may add, move and remove names.
    Others,
    // It belongs to another user, who may do anything there.
    OtherOwner,
};

// Who may write the folder that Info describes, found at Path. OpenFolder gives a
// descriptor of the folder that its access ACL can be read through, asked for only where
// the mode lets its group write (none: it may have one). In a user namespace that does
// not map the folder's owner (shown as the overflow user), nobody inside can act as that
// owner: the folder counts as root's where nobody else may write it, and so do the
// system's own sticky temporary folders at the top of the tree (/tmp, /var/tmp), but no
// other sticky folder of such an owner.
TFolderWriters FolderWriters(const struct stat& Info, const QByteArray& Path,
                             const std::function<TDescriptor()>& OpenFolder);

} // namespace rtl
