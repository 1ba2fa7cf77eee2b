#pragma once
// Arguments of the dialect probes: DDL options as switch names, field types by
// ordinal or identifier, and the dataset of a probe that asks a server (engine, driver
// and database as the Query probe takes them; the driver "replay" reads a fixture).

#include "database/xrMetadata.h"
#include "platform/data/SQLConnectionFactory.h"
#include "platform/rtl/rtlExceptions.h"
#include "tools/xrprobe/Probe.h"
#include "tools/xrprobe/database/DatabaseProbeArgs.h"
#include "tools/xrprobe/dialects/ReplayConnection.h"
#include "xrcommon/xrTypes.h"

#include <memory>
#include <optional>

namespace probe {

// The switches of TDDLOptions by their names; the probes give them comma-separated.
inline const std::pair<const char*, bool TDDLOptions::*> ddlSwitches[] = {
    {"IncludeDrop", &TDDLOptions::IncludeDrop},
    {"DropCascade", &TDDLOptions::DropCascade},
    {"CommentDrop", &TDDLOptions::CommentDrop},
    {"IfExists", &TDDLOptions::IfExists},
    {"IncludeCreate", &TDDLOptions::IncludeCreate},
    {"IncludePartitions", &TDDLOptions::IncludePartitions},
    {"IncludeData", &TDDLOptions::IncludeData},
    {"IncludeGrants", &TDDLOptions::IncludeGrants},
    {"IncludeComments", &TDDLOptions::IncludeComments},
    {"IncludeColumnComments", &TDDLOptions::IncludeColumnComments},
    {"IncludeIndexes", &TDDLOptions::IncludeIndexes},
    {"IncludePrimaryKey", &TDDLOptions::IncludePrimaryKey},
    {"IncludeForeignKeys", &TDDLOptions::IncludeForeignKeys},
    {"IncludeCheckUnique", &TDDLOptions::IncludeCheckUnique},
    {"IncludeStorage", &TDDLOptions::IncludeStorage},
    {"QualifyWithSchema", &TDDLOptions::QualifyWithSchema},
    {"ViewAsTable", &TDDLOptions::ViewAsTable},
    {"InlineConstraints", &TDDLOptions::InlineConstraints},
};

// An empty text is no options record; "-" a record with every switch off; otherwise
// the names of the switches that are on.
inline std::optional<TDDLOptions> ddlOptionsArg(const Args& args, int i)
{
    const QString text = args.textOr(i, QString());
    if (text.isEmpty())
        return std::nullopt;
    TDDLOptions options;
    for (const QString& name : text.split(u',', Qt::SkipEmptyParts)) {
        if (name.trimmed() == u"-")
            continue;
        bool known = false;
        for (const auto& [switchName, member] : ddlSwitches)
            if (name.trimmed() == QLatin1String(switchName)) {
                options.*member = true;
                known = true;
            }
        if (!known)
            throw rtl::EConvertError(QStringLiteral("'%1' is not a DDL option").arg(name));
    }
    return options;
}

inline const TDDLOptions* optionsPtr(const std::optional<TDDLOptions>& options)
{
    return options ? &*options : nullptr;
}

// A field type by ordinal or by its identifier ("ftString").
inline rtl::TFieldType fieldTypeArg(const Args& args, int i)
{
    const QString text = args.text(i).trimmed();
    if (isIntegerText(text))
        return static_cast<rtl::TFieldType>(text.toInt());
    for (const rtl::TPropInfo& p : TxrColDef::StaticClassInfo().Properties())
        if (p.Name == u"DataType") {
            const qsizetype index = p.EnumNames.indexOf(text);
            if (index >= 0)
                return static_cast<rtl::TFieldType>(index);
        }
    throw rtl::EConvertError(QStringLiteral("'%1' is not a field type").arg(text));
}

// A dataset on a connection of its own, from the first three arguments.
class ProbeDataset {
public:
    explicit ProbeDataset(const Args& args)
    {
        replay::RegisterReplayDriver();
        connection_ = rtl::CreateSQLConnection(args.text(1), args.text(2));
        const QString engine = args.text(0).toUpper();
        dataset_.SetEngine(engine == u"ADO"  ? rtl::TDataSetEngineTag::ADO
                           : engine == u"IB" ? rtl::TDataSetEngineTag::IBX
                                             : rtl::TDataSetEngineTag::FireDAC);
        dataset_.SetConnection(connection_.get());
    }
    rtl::TDataSet& operator*() { return dataset_; }
    // The statements a replay connection answered, one a line; none on a server.
    QStringList replayLog() const
    {
        const auto* replayed = dynamic_cast<const replay::TReplayConnection*>(connection_.get());
        return replayed ? replayed->Log() : QStringList();
    }

private:
    std::unique_ptr<rtl::TSQLConnection> connection_;
    rtl::TDataSet dataset_;
};

} // namespace probe

namespace probe {

// A column definition's sixteen properties in published order, as texts: Booleans
// True/False, DataType by its identifier.
inline QStringList colDefCells(const TxrColDef& item)
{
    QStringList cells;
    for (const rtl::TPropInfo& p : TxrColDef::StaticClassInfo().Properties()) {
        switch (p.Kind) {
        case rtl::TPropKind::String: cells << p.GetString(item); break;
        case rtl::TPropKind::Boolean: cells << (p.GetOrd(item) ? QStringLiteral("True") : QStringLiteral("False")); break;
        case rtl::TPropKind::Enumeration: cells << p.EnumNames.value(static_cast<qsizetype>(p.GetOrd(item))); break;
        default: cells << QString::number(p.GetOrd(item)); break;
        }
    }
    return cells;
}

// Sets the properties named in "Name=Value|Name=Value" items.
inline void setColDefProperties(TxrColDef& item, const QString& items)
{
    for (const QString& assignment : items.split(u'|', Qt::SkipEmptyParts)) {
        const qsizetype eq = assignment.indexOf(u'=');
        const QString name = assignment.left(eq);
        const QString value = eq < 0 ? QString() : assignment.mid(eq + 1);
        const rtl::TPropInfo* found = nullptr;
        for (const rtl::TPropInfo& p : TxrColDef::StaticClassInfo().Properties())
            if (p.Name == name)
                found = &p;
        if (!found)
            throw rtl::EConvertError(QStringLiteral("'%1' is no column definition property").arg(name));
        switch (found->Kind) {
        case rtl::TPropKind::String: found->SetString(item, value); break;
        case rtl::TPropKind::Boolean: found->SetOrd(item, value == u"True" ? 1 : 0); break;
        case rtl::TPropKind::Enumeration: {
            const qsizetype index = found->EnumNames.indexOf(value);
            if (index < 0)
                throw rtl::EConvertError(QStringLiteral("'%1' is not a field type").arg(value));
            found->SetOrd(item, index);
            break;
        }
        default: found->SetOrd(item, value.toLongLong()); break;
        }
    }
}

// The block's lines, then one line per definition with its sixteen properties.
inline Lines blockAndDefinitions(const QString& block, const TxrColDefs& defs)
{
    Lines out;
    for (const QString& line : block.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        out.add(line);
    for (int i = 0; i < defs.Count(); ++i)
        out.add(colDefCells(*defs.GetItem(i)));
    return out;
}

} // namespace probe
