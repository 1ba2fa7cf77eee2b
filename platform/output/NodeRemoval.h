#pragma once
// Removing what this program made, and nothing else. A folder that others may write can
// change between any two steps: a name is removed only while it holds the node this run
// holds open, a folder only once it is empty, and a folder's content only where nobody
// else could have put anything there (a private folder of this run's) or by the names
// this program gives its files (an output folder).

#include "platform/output/OutputFolderFiles.h"
#include "platform/rtl/rtlDescriptor.h"

#include <QByteArray>

namespace rtl {

// Removes the entry Name of the open Folder while it is the node open as Node: a file,
// or a folder once it is empty. Whether it is gone; when not, errno says why (EEXIST:
// another node has the name).
bool RemoveHeldNode(int Folder, const QByteArray& Name, int Node);

// What the removal of an output folder left.
struct TFolderRemoval {
    bool Gone = false;
    // What it holds that this program does not write there.
    TOtherEntries Others;
    // Why it is not gone where it holds nothing else: an errno code (EEXIST: another
    // node has its name).
    int Error = 0;
};
// Removes, through the folder open as Folder, the regular files at its top level that
// an output folder holds (OutputFolderFiles), then the folder itself, the entry Name
// of the open Parent, while it is that folder and empty. Anything else there (a folder,
// a link, a file of another name) stays, and the folder with it.
TFolderRemoval RemoveOutputFolder(int Parent, const QByteArray& Name, int Folder);
// Names on standard error an output folder left in place at Path for what it holds.
void NameFolderLeft(const QByteArray& Path, const TFolderRemoval& Removal);
// Names on standard error what the name Path holds, left alone: someone else changed it
// while this program replaced files beside it.
void NameChangedMeanwhile(const QByteArray& Path);

// Removes everything in the folder open as Folder, a private folder of this run's own
// (mode 0700) that nobody else may write into, depth first: symbolic links are removed,
// never followed, and every name is taken in the folder that holds it.
void RemovePrivateEntries(int Folder);

} // namespace rtl
