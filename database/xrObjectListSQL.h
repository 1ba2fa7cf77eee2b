#pragma once
// The catalog query that lists the tables and views of a server database, one SELECT
// per dialect, with an optional search over object names, column names and comments.

#include "xrcommon/xrTypes.h"

#include <QString>
#include <QStringList>

namespace rtl {
class TDataSet;
}

// The search and the name filter of an object list query. SearchText is a literal text
// matched against the object name, its column names and the comments (only the column
// names with SearchNamesOnly): as a part of them, or with RegExpSearch as a whole word;
// letter case counts only with CaseSensitiveSearch. NameFilter is a LIKE pattern on the
// object name, or with ExactNameFilter a name compared upper-cased.
struct TObjectListSearch {
    QString SearchText;
    bool SearchNamesOnly = false;
    bool CaseSensitiveSearch = false;
    bool RegExpSearch = false;
    QString NameFilter;
    bool ExactNameFilter = false;
};

// The names as a comma list of SQL strings: a name outside the kind's identifier
// quotes takes the letter case the kind stores names in; inner quotes doubled.
QString QuoteSQLStringList(const QStringList& Names, TDBDrv Drv, TDbEngine Engine);

// The catalog query of a server kind; empty for other kinds. Result columns: owner,
// name, type (InterBase/Firebird: the system flag), status, identifier, and a sixth
// (RDB$VIEW_BLR or CREATED). Dataset, when given, is where the dialect probes run.
QString BuildObjectListSQL(TDBDrv Drv, TDbEngine Engine, bool SystemObjects, bool OwnObjectsUnprefixed,
                           const QString& SortBy, rtl::TDataSet* Dataset, const QStringList& SchemaNames,
                           bool IncludeViews, bool IncludePartitions, const TObjectListSearch& Search = {});
