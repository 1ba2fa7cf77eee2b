#pragma once
// Opening named files for reading, regular files only: a FIFO would block the reader
// for ever and a device or socket never ends, so every reader of a file that a
// template, a command line or a setting names goes through here.

#include <QFile>
#include <QString>

#include <cstddef>
#include <sys/types.h>

namespace rtl {

// The reasons given for a FIFO, a device or a socket, for a symbolic link where a
// folder of our own must stand, for another user's folder there, for a folder that
// others may write into where only the user's may stand, for a relative name where
// the folder the process works in was removed (a name there names nothing), and for a
// folder on a file system whose owners are its mount's word, where records are kept
// only where the system keeps the owners, and for a file system that loses what a
// folder holds when the folder is renamed; every other reason is an errno code.
inline constexpr int NotRegularFileError = -1;
inline constexpr int SymbolicLinkError = -2;
inline constexpr int NotOwnFolderError = -3;
inline constexpr int OthersMayWriteError = -4;
inline constexpr int CurrentFolderRemovedError = -5;
inline constexpr int OwnersUnkeptError = -6;
inline constexpr int RenameLosesContentError = -7;

// Opens the named file with O_RDONLY or O_RDWR plus extra flags (such as O_NOFOLLOW)
// when it is a regular file. The name is opened non-blocking and the open descriptor
// checked, so nothing can be swapped in between; the descriptor returned blocks again.
// -1 with the reason in error otherwise (EISDIR for a folder).
int OpenRegularFile(const QString& fileName, int flags, int& error);
// The same into a QFile for reading, for callers that want its API; false when refused,
// with the reason in error when it is given.
bool OpenRegularFile(QFile& file, const QString& fileName, int* error = nullptr);
// The text of a reason above, as the platform's file messages show it.
QString FileErrorReason(int error);
// The owner of a node as messages name it: the user's name, else the number.
QString OwnerName(uid_t Owner);

// Writes all size bytes to the descriptor, again after a signal: 0, else the errno of
// the failure (ENOSPC for a write that takes nothing, which says nothing of its own).
int WriteAllTo(int fd, const void* data, std::size_t size);
// Reads up to size bytes, until the end, again after a signal: the bytes read, or -1
// with errno set.
qint64 ReadAllFrom(int fd, void* data, std::size_t size);

} // namespace rtl
