#pragma once
// The names of a folder, read through its descriptor.

#include <QByteArray>
#include <functional>

namespace rtl {

// Visits the names in the folder open as Folder ("." and ".." left out) one at a time,
// as they are read, without holding them, through a copy of its descriptor: Visit may
// remove the name it is given. Whether the folder could be read.
bool ForEachFolderEntry(int Folder, const std::function<void(const QByteArray&)>& Visit);

} // namespace rtl
