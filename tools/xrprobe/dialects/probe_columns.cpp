// The column readers, the column type text of a target kind and the table DDL request.
// Readers take the Query probe's engine, driver and database, then the table and its
// owner or schema, and print the block's lines and then each definition's sixteen
// properties.

#include "database/xrMetadata.h"
#include "dialects/xrColumnTypeToSQL.h"
#include "dialects/xrUtils_FB.h"
#include "dialects/xrUtils_IB.h"
#include "dialects/xrUtils_MSSQL.h"
#include "dialects/xrUtils_MySQL.h"
#include "dialects/xrUtils_Ora.h"
#include "dialects/xrUtils_PGSQL.h"
#include "tools/xrprobe/dialects/DialectProbeArgs.h"

using probe::blockAndDefinitions;
using probe::ProbeDataset;

XRPROBE(OraGetTableColDefs)
{
    ProbeDataset dataset(args);
    TxrColDefs defs;
    return blockAndDefinitions(OraGetTableColDefs(*dataset, args.text(3), args.textOr(4, {}), &defs), defs);
}
XRPROBE(IBGetTableColDefs)
{
    ProbeDataset dataset(args);
    TxrColDefs defs;
    return blockAndDefinitions(IBGetTableColDefs(*dataset, args.text(3), &defs, nullptr), defs);
}
XRPROBE(FBGetTableColDefs)
{
    ProbeDataset dataset(args);
    TxrColDefs defs;
    return blockAndDefinitions(FBGetTableColDefs(*dataset, args.text(3), &defs, nullptr), defs);
}
XRPROBE(MSSQLGetTableColDefs)
{
    ProbeDataset dataset(args);
    TxrColDefs defs;
    return blockAndDefinitions(MSSQLGetTableColDefs(*dataset, args.text(3), args.textOr(4, {}), &defs), defs);
}
XRPROBE(MySQLGetTableColDefs)
{
    ProbeDataset dataset(args);
    TxrColDefs defs;
    return blockAndDefinitions(
        MySQLGetTableColDefs(*dataset, args.text(3), args.textOr(4, {}), {}, {}, nullptr, false, &defs), defs);
}
XRPROBE(PGGetTableColDefs)
{
    ProbeDataset dataset(args);
    TxrColDefs defs;
    return blockAndDefinitions(PGGetTableColDefs(*dataset, {}, args.text(3), args.textOr(4, {}), &defs, false), defs);
}

// Field type, size, required, engine, target kind, column definition ("|"-joined
// Name=Value items; empty for none), prefer the field definition, source kind: the
// text, then the column definition's properties as written back.
XRPROBE(ColumnTypeToSQL)
{
    rtl::TFieldDef field;
    field.DataType = probe::fieldTypeArg(args, 0);
    field.Size = static_cast<int>(args.integer(1));
    field.Scale = field.Size;
    field.Required = args.boolean(2);
    const bool withColDef = !args.textOr(5, {}).isEmpty();
    TxrColDefs defs;
    TxrColDef* colDef = withColDef ? defs.Add() : nullptr;
    if (colDef)
        probe::setColDefProperties(*colDef, args.text(5));
    const bool prefer = args.boolean(6);
    // A column definition alone: the field definition is not given.
    const rtl::TFieldDef* fieldDef = field.DataType == rtl::ftUnknown && withColDef ? nullptr : &field;
    const QString text = ColumnTypeToSQL(fieldDef, colDef, probe::engineArg(args, 3), probe::kindArg(args, 4), prefer,
                                         args.has(7) && !args.text(7).isEmpty() ? probe::kindArg(args, 7) : ddUnknown);
    probe::Lines out;
    out.add(text);
    if (colDef)
        out.add(probe::colDefCells(*colDef));
    return out;
}

// Engine, driver, database, table, schema, kind: the definition count, the kind the
// definitions are tagged with, and the object name the fallback asked for.
XRPROBE(GetTableDDL)
{
    ProbeDataset dataset(args);
    TxrColDefs defs;
    QString objectName;
    GetTableDDL(args.text(3), args.textOr(4, {}), false, probe::kindArg(args, 5), &*dataset, &defs,
                QStringLiteral(";"), nullptr, nullptr, objectName);
    return QStringList{QString::number(defs.Count()), DBDrvToStr(defs.DBDrv), objectName};
}
