#pragma once
// Firebird: the InterBase family's routines (xrUtils_IB) with the Firebird policy, and
// the engine version probe that only Firebird has.

#include "database/xrMetadata.h"
#include "platform/data/DataSet.h"

#include "xrcommon/xrTypes.h"

#include <QString>
#include <QStringList>

QString FBMakeSafeName(const QString& Name);
QString FBPrivilegeName(const QString& Letter);
QString FBNormalizeTypeName(const QString& TypeName);
// The server's engine version ("3.0.11"), right-trimmed; empty when no row comes back.
// Errors of the query reach the caller.
QString FBGetEngineVersion(rtl::TDataSet& Dataset);
// Whether the server is Firebird 3 or later, whose catalog holds identity columns and
// the start values and increments of sequences; an empty version is not. Errors of
// the probe reach the caller.
bool FBIsVersion3OrLater(rtl::TDataSet& Dataset);

struct TIBColumnType;

// The InterBase routines with Firebird's differences: BOOLEAN's own type code, the
// identity clause, DEFAULT literals of Firebird, and identity columns read from
// engine version 3 on (the engine version is probed first; its failure raises).
QString FBColumnTypeText(const TIBColumnType& Column);
QString FBGetTableColDefs(rtl::TDataSet& Dataset, const QString& TableName, TxrColDefs* ColDefs,
                          QStringList* ColumnNames);

struct TIBConstraintRequest;
struct TIBIndexRequest;

// The InterBase object DDL routines (xrUtils_IB) for Firebird: the same texts, with the
// columns read by the Firebird reader (identity columns) and Firebird's column type
// text in procedure parameters.
QString FBGetTableConstraints(rtl::TDataSet& Dataset, const TIBConstraintRequest& Request,
                              TDBConstraintAttrs* Constraints);
QString FBGetTableIndexes(rtl::TDataSet& Dataset, const TIBIndexRequest& Request, TDBIndexAttrs* Indexes);
QString FBGenerateObjectDDL(rtl::TDataSet& Dataset, const TObjectDDLRequest& Request);
QString FBGetObjectDDL(rtl::TDataSet& Dataset, const TObjectDDLRequest& Request);
