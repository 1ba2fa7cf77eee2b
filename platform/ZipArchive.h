#pragma once
// The archive writer the spreadsheet packages are made with: every file of a folder
// into one ZIP archive, deflated, through libzip.

#include <QString>
#include <QStringList>

namespace rtl {

class TStream;

// Writes every file below the folder open as Folder (no directory entries) into
// Output, from its position, each deflated at zlib's default level and named by its
// path relative to Folder with "/" separators. Names in FirstEntries that exist come
// first, in that order, the rest in byte order of their names (readers that sniff a
// package look at its first entry). Each file is read while the archive is written,
// one at a time, and each subfolder and file is opened through the descriptor of the
// folder that holds it, never through a link, so that what someone else puts at the
// folder's path meanwhile is never read. Raises EFCreateError naming ShownName with
// libzip's message when anything fails, or the stream's own exception when writing to
// it fails; EInterrupted when a signal stopped the run meanwhile.
void ZipFolderAt(int Folder, TStream& Output, const QString& ShownName, const QStringList& FirstEntries = {});

} // namespace rtl
