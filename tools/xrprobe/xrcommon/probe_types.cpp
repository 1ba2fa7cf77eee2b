// Database kinds, key texts and classifications: kinds, engines, name kinds, parameters
// and field types are given and printed as their ordinals.

#include "tools/xrprobe/Probe.h"
#include "xrcommon/xrTypes.h"

namespace {

// Takes the kind as a number, not as its code text. The cast checks no range, so a case must give
// the ordinal of an existing kind, and reordering the enum changes what existing cases mean.
TDBDrv drv(const probe::Args& args, int i)
{
    return static_cast<TDBDrv>(args.integer(i));
}

// Works like drv: the ordinal alone is accepted, not a type's identifier.
TFieldType fieldType(const probe::Args& args, int i)
{
    return static_cast<TFieldType>(args.integer(i));
}

} // namespace

XRPROBE(DBDrvToStr) { return DBDrvToStr(drv(args, 0)); }
XRPROBE(DBDrvToDisplayName) { return DBDrvToDisplayName(drv(args, 0)); }
// Prints the ordinal that DBDrvToStr takes, so the output of one probe can serve as input to the
// other.
XRPROBE(StrToDBDrv) { return qint64(StrToDBDrv(args.text(0))); }
XRPROBE(DbEngineToStr) { return DbEngineToStr(static_cast<TDbEngine>(args.integer(0))); }
XRPROBE(StrToDbEngine) { return qint64(StrToDbEngine(args.text(0))); }
XRPROBE(DbKindToStr) { return DbKindToStr(static_cast<TDbKind>(args.integer(0))); }
XRPROBE(StrToDbKind) { return qint64(StrToDbKind(args.text(0))); }
XRPROBE(ConnectionParameterToStr)
{
    return ConnectionParameterToStr(static_cast<TConnectionParameter>(args.integer(0)));
}
XRPROBE(StrToConnectionParameter) { return qint64(StrToConnectionParameter(args.text(0))); }

// DatabaseName, Kind: prints the name and the kind after the call.
XRPROBE(ExtractDbKindPrefix)
{
    QString name = args.text(0);
    // The kind goes in as well as out: its starting value comes from the case, and that value is
    // printed again if the call does not change it.
    TDbKind kind = static_cast<TDbKind>(args.integer(1));
    ExtractDbKindPrefix(name, kind);
    return QStringList{name, QString::number(kind)};
}

XRPROBE(FieldTypeToStr) { return FieldTypeToStr(fieldType(args, 0)); }
// The kind is the second argument here but the first in SQLTypeTakesSize, so arguments cannot be
// copied between the two.
XRPROBE(SQLTypeToFieldType) { return qint64(SQLTypeToFieldType(args.text(0), drv(args, 1))); }
XRPROBE(SQLTypeTakesSize) { return SQLTypeTakesSize(drv(args, 0), args.text(1)); }
XRPROBE(IsStringFieldType) { return IsStringFieldType(fieldType(args, 0)); }
XRPROBE(IsSQLDBDrv) { return IsSQLDBDrv(drv(args, 0)); }
XRPROBE(IsDatabaseDBDrv) { return IsDatabaseDBDrv(drv(args, 0)); }
XRPROBE(IsReadOnlyDBDrv) { return IsReadOnlyDBDrv(drv(args, 0)); }
XRPROBE(DBDrvNeedsUserName) { return DBDrvNeedsUserName(drv(args, 0)); }
XRPROBE(DBDrvHasSchemas) { return DBDrvHasSchemas(drv(args, 0)); }
XRPROBE(DBDrvSupportsWithClause) { return DBDrvSupportsWithClause(drv(args, 0)); }
XRPROBE(DBDrvHasColumnComments) { return DBDrvHasColumnComments(drv(args, 0)); }
XRPROBE(GetIdentifierCase) { return qint64(GetIdentifierCase(drv(args, 0))); }
// The second argument goes to the function as a plain int, and the resulting style is printed as a
// number.
XRPROBE(GetIdentifierQuoteStyle) { return qint64(GetIdentifierQuoteStyle(drv(args, 0), int(args.integer(1)))); }
