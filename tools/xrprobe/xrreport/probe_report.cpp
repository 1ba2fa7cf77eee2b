// Probes of the report object: a template file loaded, then read, written, measured or
// asked for the value of an expression.

#include "tools/xrprobe/Probe.h"
#include "tools/xrprobe/xrreport/ProbeRects.h"

#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlStreams.h"
#include "xrreport/engine/XRReport.h"
#include "xrreport/model/xrReportOptions.h"

#include <memory>

namespace {

std::unique_ptr<TXRReport> loaded(const QString& path)
{
    auto report = std::make_unique<TXRReport>();
    report->LoadFromFile(path);
    return report;
}

} // namespace

// Template path: the text form.
XRPROBE(AsText)
{
    return loaded(args.text(0))->AsText();
}

// Template path: the messages of its load.
XRPROBE(LastLoadingErrros)
{
    const std::unique_ptr<TXRReport> report = loaded(args.text(0));
    QStringList out;
    for (int i = 0; i < report->LastLoadingErrros().Count(); ++i)
        out << report->LastLoadingErrros().Get(i);
    return out;
}

// Template path, output path, "text" or "binary": the bytes written.
XRPROBE(SaveToFile)
{
    const std::unique_ptr<TXRReport> report = loaded(args.text(0));
    const QString form = args.text(2);
    if (form != QLatin1String("text") && form != QLatin1String("binary"))
        throw rtl::EConvertError(QStringLiteral("'%1' is neither text nor binary").arg(form));
    report->ReportOptions()->SetFormat(form == QLatin1String("binary") ? rfBinary : rfText);
    report->SaveToFile(args.text(1));
    rtl::TFileStream written(args.text(1), rtl::TFileMode::fmOpenRead);
    return written.Size();
}

// Template file name (need not exist), name.
XRPROBE(ExpandFilePath)
{
    TXRReport report;
    report.SetTemplateFileName(args.text(0));
    return report.ExpandFilePath(args.text(1));
}

XRPROBE(ExpandFolderPath)
{
    TXRReport report;
    report.SetTemplateFileName(args.text(0));
    return report.ExpandFolderPath(args.text(1));
}

// Template path, band index: pixels.
XRPROBE(BandWidth)
{
    return qint64(loaded(args.text(0))->BandWidth(int(args.integer(1))));
}

XRPROBE(BandRect)
{
    return rectText(loaded(args.text(0))->BandRect(int(args.integer(1))));
}

// Template path, expression.
XRPROBE(ExpressionValue)
{
    const std::unique_ptr<TXRReport> report = loaded(args.text(0));
    return report->ExpressionValue(args.text(1), nullptr);
}

// Template path, condition.
XRPROBE(ParseCondition)
{
    const std::unique_ptr<TXRReport> report = loaded(args.text(0));
    return report->ParseCondition(args.text(1), nullptr);
}
