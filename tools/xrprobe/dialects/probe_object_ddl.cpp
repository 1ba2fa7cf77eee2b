// The object DDL scripts of the dialect services: the dispatch entry of the connection
// layer by database kind, and the PostgreSQL pieces that stand alone.

#include "database/xrMetadata.h"
#include "dialects/xrUtils_PGSQL.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlStringList.h"
#include "tools/xrprobe/dialects/DialectProbeArgs.h"

#include <QFile>

using probe::ProbeDataset;

// Engine, driver, database; kind; object type; name; schema; separator; options (switch
// names); output path. The script goes to the path byte for byte (UTF-8); the attribute
// lines are printed.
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
    if (!file.open(QIODevice::WriteOnly) || file.write(script.toUtf8()) < 0)
        throw rtl::EConvertError(QStringLiteral("Cannot write %1").arg(args.text(9)));
    probe::Lines out;
    for (int i = 0; i < attributes.Count(); ++i)
        out.add(attributes[i]);
    return out;
}

// Letters, kind.
XRPROBE(PGAclPrivilegeNames) { return PGAclPrivilegeNames(args.text(0), probe::kindArg(args, 1)); }
XRPROBE(PGMaskConnectionPassword) { return PGMaskConnectionPassword(args.text(0)); }
