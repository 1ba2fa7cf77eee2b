#pragma once
// Lists of the tables and views of a connection: the catalog query of each server
// dialect, the files of a folder database, or the engine's own listing.

#include "xrcommon/xrTypes.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace rtl {
class TDataSet;
class TStringList;
}
class TCustomConnection;

// The names as a comma list of SQL strings: a name outside the kind's identifier
// quotes takes the letter case the kind stores names in; inner quotes doubled.
QString QuoteSQLStringList(const QStringList& Names, TDBDrv Drv, TDbEngine Engine);

// The catalog query of a server kind; empty for other kinds. Result columns: owner,
// name, type (InterBase/Firebird: the system flag), status, identifier, and a sixth
// (RDB$VIEW_BLR or CREATED). Dataset, when given, is where the dialect probes run.
// A name filter adds a LIKE condition on the name, or with ExactNameFilter an
// upper-cased equality.
QString BuildObjectListSQL(TDBDrv Drv, TDbEngine Engine, bool SystemObjects, bool OwnObjectsUnprefixed,
                           const QString& SortBy, rtl::TDataSet* Dataset, const QStringList& SchemaNames,
                           bool IncludeViews, bool IncludePartitions, const QString& NameFilter = QString(),
                           bool ExactNameFilter = false);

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
