#pragma once
// File-system and text-encoding helpers: how a text is handed to the scanners, reading
// a text file whatever its byte-order mark, encodings by name, listing a folder tree,
// unique file names, file times, sizes and versions, path joining and the temporary
// folder. Paths are native ("/"); "\" is accepted as a separator where a path may come
// from a template or a command line.

#include "platform/rtl/rtlDateTime.h"
#include "platform/rtl/rtlEncoding.h"
#include "xrcommon/xrTypes.h"

#include <QIcon>
#include <QString>
#include <optional>

namespace rtl {
class TStringList;
}

// UTF-8 when the text holds any character outside ASCII, else none (ANSI bytes).
std::optional<rtl::TTextEncoding> DetectTextEncoding(const QString& Text);
// The whole text of a file: a byte-order mark is skipped; the rest is decoded with
// Encoding, or with the mark's encoding, or (no mark) as UTF-8 when valid, else ANSI.
QString ReadTextFile(const QString& FileName, std::optional<rtl::TTextEncoding> Encoding = std::nullopt);
// The encoding an encoding name stands for; "utf8" and the UTF-16 names are normalised.
rtl::TTextEncoding EncodingByName(QString& Name);

// What a folder listing lists; the values are the kind's numbers 0, 1 and 2.
enum class TFolderListKind { Files, Folders, FilesAndFolders };

struct TFolderListOptions {
    bool IncludeReadOnly = false;
    bool IncludeHidden = false;
    bool IncludeSystem = false;  // Linux has no system attribute: no entry is left out for it
    bool Recursive = false;
    bool FullPaths = false;
    bool Detailed = false;  // string items carry the kind mark, times and size before the name
    TFolderListKind Kind = TFolderListKind::Files;
};

// Without Strings, rows of six cells go to Matrix. Entries come back sorted by name
// within each folder; the current directory never changes; a folder reached twice (a
// symbolic-link loop) is entered once.
void ListFolderFiles(const QString& RootFolder, const QString& Folder, const QString& Masks,
                     const TFolderListOptions& Options, rtl::TStringList* Strings, TStringMatrix& Matrix);

QString MakeUniqueFileName(const QString& Folder, const QString& BaseName, const QString& Extension,
                           bool PrependFolder, bool AppendExtension, int MaxLength);
// Creates a new empty file, mode 0600, exclusively (no other process can have made it
// first) in the user's temporary folder, named as MakeUniqueFileName names it; returns
// its full path. EFCreateError when no name can be created.
QString CreateUniqueTempFile(const QString& BaseName, const QString& Extension, int MaxLength = 0);

rtl::TDateTime GetFileCreationTime(const QString& Path);
rtl::TDateTime GetFileWriteTime(const QString& Path);
rtl::TDateTime GetFileAccessTime(const QString& Path);
qint64 GetFileSizeOf(const QString& FileName);
QString GetFileVersionString(const QString& FileName);
bool IsFolder(const QString& Path);

QString AddTrailingBackslash(const QString& Path);
QString RemoveTrailingBackslash(const QString& Path);
QString AppendPathPart(const QString& Folder, const QString& Name);
QString GetSystemTempPath();
QString GetTempFolder();
// The desktop's icon for files named "*" + Extension; a null icon when there is none.
QIcon GetExtensionIcon(const QString& Extension);
