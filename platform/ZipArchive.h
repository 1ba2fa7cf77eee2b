#pragma once
// The archive writer the spreadsheet packages are made with: every file of a folder
// into one ZIP archive, deflated, through libzip.

#include <QString>
#include <QStringList>

namespace rtl {

// Writes every file below Folder (no directory entries) into ZipFile, each deflated
// at zlib's default level and named by its path relative to Folder with "/"
// separators. Names in FirstEntries that exist come first, in that order, the rest
// in byte order of their names (readers that sniff a package look at its first
// entry). Each file is read while the archive is written, one at a time, and an
// existing ZipFile is replaced only once the new archive is complete. Raises
// EFCreateError with libzip's message when anything fails.
void ZipFolder(const QString& Folder, const QString& ZipFile, const QStringList& FirstEntries = {});

} // namespace rtl
