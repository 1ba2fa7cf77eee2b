// The object DDL scripts of the dialects: the dispatch entry of the connection layer by
// database kind, and the PostgreSQL and Oracle pieces that stand alone.

#include "database/xrMetadata.h"
#include "dialects/xrUtils_Ora.h"
#include "dialects/xrUtils_PGSQL.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlStringList.h"
#include "tools/xrprobe/dialects/DialectProbeArgs.h"

#include <QFile>

using probe::ProbeDataset;

// Engine, driver, database (as for Query), kind, object type, name, schema, separator,
// DDL options (switch names), output path: the script goes to the path byte for byte
// (UTF-8); printed are the attribute lines, then the statements a replay connection
// was asked, one a line.
XRPROBE(GetObjectDDL)
{
    ProbeDataset dataset(args);
    const TDBDrv drv = probe::kindArg(args, 3);
    const TDialectServices* services = DialectServicesOf(drv);
    if (!services || !services->GetObjectDDL)
        throw rtl::EConvertError(QStringLiteral("No object DDL for %1").arg(DBDrvToStr(drv)));
    const std::optional<TDDLOptions> options = probe::ddlOptionsArg(args, 8);
    rtl::TStringList attributes;
    const QString script = services->GetObjectDDL(drv, args.text(4), args.text(5), args.textOr(6, {}),
                                                  args.textOr(7, {}), *dataset, probe::optionsPtr(options),
                                                  &attributes, QString());
    QFile file(args.text(9));
    if (!file.open(QIODevice::WriteOnly) || file.write(script.toUtf8()) != script.toUtf8().size())
        throw rtl::EFCreateError(QStringLiteral("Cannot write %1").arg(args.text(9)));
    probe::Lines out;
    for (int i = 0; i < attributes.Count(); ++i)
        out.add(attributes[i]);
    for (const QString& statement : dataset.replayLog())
        out.add(statement);
    return out;
}

// Degree, instances.
XRPROBE(OraParallelClause)
{
    return OraParallelClause(args.text(0), args.textOr(1, {}));
}

// What, next date, interval.
XRPROBE(OraDbmsJobSubmitBlock)
{
    return OraDbmsJobSubmitBlock(args.text(0), args.text(1), args.text(2));
}

// Letters, kind.
XRPROBE(PGAclPrivilegeNames) { return PGAclPrivilegeNames(args.text(0), probe::kindArg(args, 1)); }
XRPROBE(PGMaskConnectionPassword) { return PGMaskConnectionPassword(args.text(0)); }
