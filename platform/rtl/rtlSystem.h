#pragma once
// Process and system facts: GUIDs, the tick count, environment variables, the
// program's folder and the user's temporary folder.

#include <QString>
#include <QUuid>

namespace rtl {

struct TGUID {
    QUuid uuid;
};

TGUID CreateGUID();
QString GUIDToString(const TGUID& guid);  // "{8-4-4-4-12}" upper case
TGUID StringToGUID(const QString& text);  // EConvertError "'%s' is not a valid GUID value"

quint64 GetTickCount64();  // milliseconds since an arbitrary start, monotonic
quint32 GetTickCount();

QString GetEnvironmentVariable(const QString& name);  // empty when unset

// Keeps the variables that name the user's folders (XDG_STATE_HOME, HOME,
// XDG_RUNTIME_DIR, TMP, TEMP, TMPDIR) as they are now. A program calls it first thing at
// its start, before its own start-up or a library changes any of them, so that every
// run of the user names the same folders by them; without it they are read when asked.
void KeepFolderEnvironment();
// The value of one of those variables as kept (or now, where none was kept); empty
// when unset.
QByteArray FolderVariable(const char* Name);
bool SetEnvironmentVariable(const QString& name, const QString& value);

QString ProgramFileName();  // the running program's path
QString ProgramFolder();    // with a trailing "/"
// TMP, TEMP, TMPDIR (as kept), then /tmp, then the program's folder: the first that
// names an existing folder, as a full path with a trailing "/". The one temporary folder
// of a run: its pages, its working files and the records place in it.
QString TempFolder();
// The variable of those the temporary folder was taken from; none where it is /tmp or
// the program's folder.
const char* TempFolderVariable();

// Off while the process holds a secret such as a password: no core file is written
// and other users' programs may not attach to it or read its memory.
void SetProcessDumpable(bool Value);
bool ProcessDumpable();

} // namespace rtl
