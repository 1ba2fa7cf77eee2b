// The object DDL scripts of the dialect services: the dispatch entry of the connection
// layer by database kind, and the pieces that stand alone (PostgreSQL's privilege words
// and masked connections; Oracle's clauses and job blocks; the constraint and index
// statements of MySQL, InterBase and Firebird; InterBase's trigger timing texts).

#include "database/xrMetadata.h"
#include "dialects/xrUtils_FB.h"
#include "dialects/xrUtils_IB.h"
#include "dialects/xrUtils_MySQL.h"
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
    TObjectDDLRequest request;
    request.Drv = drv;
    request.ObjectType = args.text(4);
    request.SetObject(args.text(5), args.textOr(6, {}));
    request.Separator = args.textOr(7, {});
    request.Options = probe::optionsPtr(options);
    request.Attributes = &attributes;
    const QString script = services->GetObjectDDL(*dataset, request);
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

namespace {

QString flagText(bool flag)
{
    return flag ? QStringLiteral("True") : QStringLiteral("False");
}

// The kinds of a constraint request as its letters ("pfcu" for all), for the probes.
template <class Request>
void constraintKinds(Request& request, const QString& letters)
{
    request.PrimaryKey = letters.contains(u'p');
    request.ForeignKeys = letters.contains(u'f');
    request.Check = letters.contains(u'c');
    request.Unique = letters.contains(u'u');
}

} // namespace

// Engine, driver, database; source table, its database; target table, its database;
// kinds ("pfcu"); inline (True/False); separator. The statements, then each record.
XRPROBE(MySQLGetTableConstraints)
{
    ProbeDataset dataset(args);
    TMySQLConstraintRequest request;
    request.Names = {args.text(3), args.text(4), args.text(5), args.text(6)};
    constraintKinds(request, args.text(7));
    request.Inline = args.boolean(8);
    request.Indent = request.Inline ? QStringLiteral("  ") : QString();
    request.Separator = args.textOr(9, {});
    TDBConstraintAttrs records;
    probe::Lines out;
    out.add(MySQLGetTableConstraints(*dataset, request, &records));
    for (const TDBConstraintAttr& r : records)
        out.add(QStringList{r.ConstraintName, r.ConstraintType, r.Expression, r.Columns, r.FKRefTable, r.FKRefColumns,
                            r.FKModifyAction, r.FKDeleteAction});
    return out;
}

// Engine, driver, database; source table, its database; target table, its database;
// index kind; separator. The statements.
XRPROBE(MySQLGetTableIndexes)
{
    ProbeDataset dataset(args);
    TMySQLIndexRequest request;
    request.Names = {args.text(3), args.text(4), args.text(5), args.text(6)};
    request.Selection = IndexSelectionOf(args.integer(7));
    request.Separator = args.textOr(8, {});
    return MySQLGetTableIndexes(*dataset, request, nullptr);
}

namespace {

// Engine, driver, database; source table; target table; kinds ("pfcu"); inline;
// separator. The statements, then each record.
probe::Lines ibConstraints(const probe::Args& args, bool firebird)
{
    ProbeDataset dataset(args);
    TIBConstraintRequest request;
    request.SourceName = args.text(3);
    request.TargetName = args.text(4);
    constraintKinds(request, args.text(5));
    request.Inline = args.boolean(6);
    request.Indent = request.Inline ? QStringLiteral("  ") : QString();
    request.Separator = args.textOr(7, {});
    TDBConstraintAttrs records;
    probe::Lines out;
    out.add(firebird ? FBGetTableConstraints(*dataset, request, &records)
                     : IBGetTableConstraints(*dataset, request, &records));
    for (const TDBConstraintAttr& r : records)
        out.add(QStringList{r.ConstraintName, r.ConstraintType, r.Expression, r.Columns, r.FKRefTable, r.FKRefColumns,
                            r.FKModifyAction, r.FKDeleteAction});
    return out;
}

// Engine, driver, database; source table; target table; selection; separator. The
// statements, then each index record (name, columns, expression, primary key, unique,
// descending).
probe::Lines ibIndexes(const probe::Args& args, bool firebird)
{
    ProbeDataset dataset(args);
    TIBIndexRequest request;
    request.SourceName = args.text(3);
    request.TargetName = args.text(4);
    request.Selection = IndexSelectionOf(args.integer(5));
    request.Separator = args.textOr(6, {});
    TDBIndexAttrs records;
    probe::Lines out;
    out.add(firebird ? FBGetTableIndexes(*dataset, request, &records) : IBGetTableIndexes(*dataset, request, &records));
    for (const TDBIndexAttr& r : records)
        out.add(QStringList{r.IndexName, r.ColNames, r.Expression, flagText(r.PrimaryKey), flagText(r.Unique),
                            flagText(r.Descending)});
    return out;
}

} // namespace

XRPROBE(IBGetTableConstraints) { return ibConstraints(args, false); }
XRPROBE(FBGetTableConstraints) { return ibConstraints(args, true); }
XRPROBE(IBGetTableIndexes) { return ibIndexes(args, false); }
XRPROBE(FBGetTableIndexes) { return ibIndexes(args, true); }
XRPROBE(IBTriggerTypeText) { return IBTriggerTypeText(args.text(0)); }
