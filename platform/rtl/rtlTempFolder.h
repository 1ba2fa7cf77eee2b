#pragma once
// Private working folders in the temporary folder that carry the number of the
// process that made them, so that the folders of a run that was killed (and so could
// not remove its own) are recognised and removed by a later run; and the removal of a
// folder tree.

#include <QString>

namespace rtl {

// Removes Path and everything below it; symbolic links are removed, never followed.
// Nothing happens when Path does not exist; a failure is not reported.
void RemoveTree(const QString& Path);

// Makes Folder + Prefix + "_" + this process's number + "_" + six random characters,
// mode 0700, atomically (nobody can have made it first), as a scratch folder
// (AddScratchFolder) until RemoveTree removes it. EFCreateError on failure.
QString CreateProcessTempFolder(const QString& Folder, const QString& Prefix);

// The process number in the name of a folder CreateProcessTempFolder made with
// Prefix; 0 when Name is no such name.
qint64 ProcessOfTempFolder(const QString& Name, const QString& Prefix);

// Removes the folders of Folder made by CreateProcessTempFolder with Prefix that
// belong to this user and whose process no longer exists; returns how many.
int RemoveAbandonedProcessFolders(const QString& Folder, const QString& Prefix);

} // namespace rtl
