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

// What GetDBObjectList lists and how. The defaults list the user's tables and views
// by name, each with its attributes, owners kept in the names, partitions included.
// Every field has an initializer, so a call names only the fields it sets.
struct TDBObjectListOptions {
    bool SystemObjects = false;
    // Each item carries a new TDBObjectAttrs that the caller frees.
    bool WithAttributes = true;
    bool IncludeTextFiles = false;
    // The "Schema.ini" item and the ".sch" companions of text files.
    bool ListSchemaIni = false;
    // The user's own objects are named without their owner.
    bool OwnObjectsUnprefixed = false;
    bool IncludePartitions = true;
    // "NAME" for name order, anything else for type order.
    QString SortBy = QStringLiteral("NAME");
    TDbEngine Engine = dbtUnknown;
    bool AllFileTypes = false;
    TDBDrv Drv = ddUnknown;
    QString Folder{};
    TCustomConnection* Connection = nullptr;
    QStringList SchemaNames{};
};

// Fills List (cleared first) with the objects of a connection or folder and returns
// their number (".sch" files not counted). UserName, when empty, is taken from the
// connection.
int GetDBObjectList(rtl::TStringList& List, const TDBObjectListOptions& Options, QString& UserName);

// The names of a folder's files that match the masks ("*.dbf;*.db"; empty: all):
// read-only files included, hidden ones (a name starting with ".") and subfolders not.
QStringList FolderFileNames(const QString& Folder, const QString& Masks);

// The busy cursor shown while the table check runs: the host installs a function that
// shows it and returns the one that restores the previous cursor.
using TBusyCursorHook = std::function<std::function<void()>()>;
void SetBusyCursorHook(TBusyCursorHook Hook);
const TBusyCursorHook& BusyCursorHook();
