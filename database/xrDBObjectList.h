#pragma once
// Lists of the tables and views of a connection: the catalog query of each server
// dialect, the files of a folder database, or the engine's own listing.

#include "database/xrObjectListSQL.h"
#include "xrcommon/xrTypes.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace rtl {
class TDataSet;
class TStringList;
}
class TCustomConnection;

// Fills List (cleared first) with the objects of a connection or folder and returns
// their number (".sch" files not counted). With WithAttributes each item carries a
// new TDBObjectAttrs that the caller frees. UserName, when empty, is taken from the
// connection.
int GetDBObjectList(rtl::TStringList& List, bool SystemObjects, bool WithAttributes, bool IncludeTextFiles,
                    bool ListSchemaIni, bool OwnObjectsUnprefixed, bool IncludePartitions, const QString& SortBy,
                    TDbEngine Engine, bool AllFileTypes, TDBDrv Drv, const QString& Folder, QString& UserName,
                    TCustomConnection* Connection, const QStringList& SchemaNames);

// The names of a folder's files that match the masks ("*.dbf;*.db"; empty: all):
// read-only files included, hidden ones (a name starting with ".") and subfolders not.
QStringList FolderFileNames(const QString& Folder, const QString& Masks);

// The busy cursor shown while the table check runs: the host installs a function that
// shows it and returns the one that restores the previous cursor.
using TBusyCursorHook = std::function<std::function<void()>()>;
void SetBusyCursorHook(TBusyCursorHook Hook);
const TBusyCursorHook& BusyCursorHook();
