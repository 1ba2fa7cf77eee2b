// Object lists: the catalog query of each dialect, SQL string literals and folder listings.

#include "database/xrDBObjectList.h"
#include "database/xrMetadata.h"
#include "platform/data/DataSet.h"
#include "platform/rtl/rtlStringList.h"
#include "tools/xrprobe/Probe.h"
#include "tools/xrprobe/database/DatabaseProbeArgs.h"

#include <optional>

using probe::engineArg;
using probe::kindArg;

namespace {

// The PostgreSQL probe answers with the given major version while one case runs.
class TPgMajorVersionOverride {
public:
    TPgMajorVersionOverride(TDBDrv drv, int major) : drv_(drv)
    {
        if (const TDialectServices* services = DialectServicesOf(drv))
            previous_ = *services;
        TDialectServices services = previous_.value_or(TDialectServices());
        services.PGGetServerMajorVersion = [major](rtl::TDataSet&, int&) { return major; };
        RegisterDialectServices(drv, services);
    }
    ~TPgMajorVersionOverride()
    {
        if (previous_)
            RegisterDialectServices(drv_, *previous_);
        else
            UnregisterDialectServices(drv_);
    }
    TPgMajorVersionOverride(const TPgMajorVersionOverride&) = delete;
    TPgMajorVersionOverride& operator=(const TPgMajorVersionOverride&) = delete;

private:
    TDBDrv drv_;
    std::optional<TDialectServices> previous_;
};

} // namespace

// Kind, Engine, System, OwnUnprefixed, SortBy, Schemas (comma list), Views, Partitions
// [, PostgreSQL major, SearchText, SearchNamesOnly, CaseSensitive, RegExp, NameFilter,
// ExactNameFilter]: the catalog query of the object lists.
XRPROBE(BuildObjectListSQL)
{
    const TDBDrv drv = kindArg(args, 0);
    std::optional<TPgMajorVersionOverride> pgMajor;
    if (args.has(8) && !args.text(8).isEmpty())
        pgMajor.emplace(drv, int(args.integer(8)));
    auto flag = [&](int i) { return args.has(i) && !args.text(i).isEmpty() && args.boolean(i); };
    TObjectListSearch search;
    search.SearchText = args.has(9) ? args.text(9) : QString();
    search.SearchNamesOnly = flag(10);
    search.CaseSensitiveSearch = flag(11);
    search.RegExpSearch = flag(12);
    search.NameFilter = args.has(13) ? args.text(13) : QString();
    search.ExactNameFilter = flag(14);
    // The probes run only on a dataset; without a version given none is passed, so they
    // answer as on failure.
    rtl::TDataSet probeDataset;
    return BuildObjectListSQL(drv, engineArg(args, 1), args.boolean(2), args.boolean(3), args.text(4),
                              pgMajor ? &probeDataset : nullptr,
                              args.text(5).split(u',', Qt::SkipEmptyParts), args.boolean(6), args.boolean(7), search);
}

// Names (comma list), Kind, Engine.
XRPROBE(QuoteSQLStringList)
{
    return QuoteSQLStringList(args.text(0).split(u',', Qt::SkipEmptyParts), kindArg(args, 1), engineArg(args, 2));
}

// Text, Kind: the text as a string literal of the kind's SQL.
XRPROBE(SQLStringLiteral) { return SQLStringLiteral(args.text(0), kindArg(args, 1)); }

// Engine, Kind, Folder, flags (letters: A all file types, T text files, S Schema.ini):
// per item its name, type bits and type text.
XRPROBE(GetDBObjectList)
{
    const QString flags = args.text(3);
    rtl::TStringList list;
    QString user;
    GetDBObjectList(list,
                    {.IncludeTextFiles = flags.contains(u'T'),
                     .ListSchemaIni = flags.contains(u'S'),
                     .IncludePartitions = false,
                     .Engine = engineArg(args, 0),
                     .AllFileTypes = flags.contains(u'A'),
                     .Drv = kindArg(args, 1),
                     .Folder = args.text(2)},
                    user);
    probe::Lines lines;
    for (int i = 0; i < list.Count(); ++i) {
        auto* attrs = static_cast<TDBObjectAttrs*>(list.GetObject(i));
        lines.add(QStringList{list[i], QString::number(attrs ? attrs->ObjectType : 0), attrs ? attrs->ObjectTypeStr : QString()});
        delete attrs;
    }
    return lines;
}
