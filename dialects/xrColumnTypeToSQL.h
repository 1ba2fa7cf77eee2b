#pragma once
// The text that follows a column's name in a CREATE TABLE of a target database kind,
// from a field definition, a column definition, or both: the type from one table keyed
// by field type and kind, the attribute clauses from the six dialects' column routines
// (or a generic tail for the other kinds). The connection layer reaches it through
// RegisterColumnTypeToSQL, for its field-definition fallback.

#include "xrcommon/xrTypes.h"

// PreferFieldDef takes type, size and required from FieldDef when both are given.
// SourceDrv is the kind ColDef was read for; ddUnknown takes all of it as for the same
// kind. What was decided (type, SQL type, size, scale, required, default, comment and
// the text) is written back into ColDef when PreferFieldDef is on.
QString ColumnTypeToSQL(const rtl::TFieldDef* FieldDef, TxrColDef* ColDef, TDbEngine Engine, TDBDrv TargetDrv,
                        bool PreferFieldDef, TDBDrv SourceDrv);
