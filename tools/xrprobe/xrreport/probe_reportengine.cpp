// Probes of the report engine's set-up: template version checks, the rewrite of old
// expression functions, the preview warnings, the report functions' parameters and
// their values at a record of the data.

#include "tools/xrprobe/Probe.h"
#include "tools/xrprobe/xrreport/ProbeTemplate.h"
#include "tools/xrprobe/xrreport/ReportRecordLoop.h"

#include "xrcommon/xrUtils.h"
#include "xrreport/engine/XRReport.h"

namespace {

QString typeName(TFunctionParamType type)
{
    static const char* const names[] = {"fptString",   "fptNumeric", "fptBoolean", "fptDate", "fptTime",
                                        "fptDateTime", "fptUnknown", "fptAnyType", "fptDbNull"};
    return QString::fromLatin1(names[type]);
}

} // namespace

// Version text: the lines a refused load of a template of that version adds.
XRPROBE(CheckTemplateVersion)
{
    TXRReport report;
    qint32 major = 0, minor = 0, release = 0, build = 0;
    ParseVersionString(args.text(0), major, minor, release, build);
    report.CheckTemplateVersion(args.text(0), major, minor, release, build);
    QStringList out;
    for (int i = 0; i < report.LastLoadingErrros().Count(); ++i)
        out << report.LastLoadingErrros().Get(i);
    return out;
}

// Template path: each change entry as "component|property|source|target".
XRPROBE(ReplaceObsoleteFunctions)
{
    TXRReport report;
    report.LoadFromFile(args.text(0));
    QStringList out;
    report.OnBeforeReplaceObsoleteFunctions = [&](rtl::TPersistent*, TPropertyChangeParams& changes, bool&, bool&) {
        for (const TPropertyChangeParam& c : changes)
            out << c.ComponentName + u'|' + c.PropertyName + u'|' + c.SourceValue + u'|' + c.TargetValue;
    };
    report.ReplaceObsoleteFunctions();
    return out;
}

// Template path, SQLite path or empty: each warning as "kind|component|property|function|position".
XRPROBE(CollectPreviewWarnings)
{
    const std::unique_ptr<TXRReport> report = LoadProbeTemplate(args.text(0), args.textOr(1, QString()));
    TWarningDescrs warnings;
    report->CollectPreviewWarnings(warnings);
    QStringList out;
    for (const TWarningDescr& w : warnings)
        out << WarningLine(w);
    return out;
}

// Function name: the parameter count, then each parameter as "type|default".
XRPROBE(GetFunctionParamCount)
{
    TXRReport report;
    report.InitCalculator();
    TFunctionParamDefs defs;
    const int count = report.Calculator()->GetFunctionParamCount(args.text(0), defs);
    QStringList out = {QString::number(count)};
    for (const TFunctionParamDef& d : defs)
        out << typeName(d.ParamType) + u'|' + d.DefaultValue;
    return out;
}

// Template path, SQLite path or empty, record number, expression: the value and its
// kind ("fptString" and so on), the aggregates filled up to that record.
XRPROBE(ReportValueAt)
{
    const std::unique_ptr<TXRReport> report = LoadProbeTemplate(args.text(0), args.textOr(1, QString()));
    const QString expression = args.text(3);
    if (!RunRecordLoopTo(*report, qint32(args.integer(2)), {expression}))
        throw rtl::EListError(QStringLiteral("The data has fewer than %1 records").arg(args.integer(2)));
    bool cancel = false;
    char16_t kind = 0;
    const QString value = report->Calculator()->Parse(expression, false, cancel, kind);
    return QStringList{value, typeName(ParamTypeOfKind(kind))};
}
