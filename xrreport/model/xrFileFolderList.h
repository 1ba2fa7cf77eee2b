#pragma once
// The file listing that a report can walk instead of a database: the description of
// what to list, the rows that the folder listing gives (six cells each: mark, full
// path, size, last write, creation and last access time) and their sort by the
// listing's field names. The description is a tag text found by plain text search,
// not XML: templates hold texts that no XML parser would accept.

#include "xrcommon/myutils.h"
#include "xrcommon/xrTypes.h"

#include <QString>

// The listing's columns; the last two are derived from the full path, not stored.
enum TFileFolderColumn {
    ffcFileFolderMark, ffcFullPath, ffcItemSize, ffcItemLastModified, ffcItemCreated, ffcItemLastAccessed,
    ffcItemName, ffcItemType
};
inline constexpr int FileFolderStoredColumns = 6;

// The text between the first Name of the upper-cased Text (and the character after it)
// and the next "</" + Name + ">", in Text's own letter case; empty when either is missing.
QString GetTagContent(const QString& Text, const QString& Name);

struct TFileListingDescription {
    TFolderListOptions Options;  // the kind, the three attribute switches and sub-folders
    QString FileMask;            // upper-cased; empty lists every item
};

// False for an empty "DATASET" or a "SOURCE" other than FILES, FOLDERS and
// FILES_AND_FOLDERS. An option is on only for exactly "1".
bool ReadFileListingDescription(const QString& Text, TFileListingDescription& Description);

// The rows of Folder as the description asks; the matrix is replaced.
void ListFileFolderRows(const QString& Folder, const TFileListingDescription& Description, TStringMatrix& Rows);

// The column of a listing field name (case ignored), or -1.
int FileFolderColumnOf(const QString& FieldName);
// ItemName: the name part of a full path. ItemType: its extension, upper-cased,
// without the ".".
QString FileFolderItemName(const QString& FullPath);
QString FileFolderItemType(const QString& FullPath);

// Orders the rows by a sort order of field names separated by ";", each with an
// optional direction word (one beginning with "desc" sorts descending); an empty order
// sorts by FullPath. False, the rows unchanged, when it names an unknown field.
bool SortFileFolderList(TStringMatrix& Rows, const QString& SortOrder);
