// Probes of the printer utilities and the report's printer operations, on the queues
// of the scheduler that CUPS_SERVER (or the client's configuration) names. The first
// argument of each is the queue's name.

#include "tools/xrprobe/Probe.h"

#include "platform/printing/Printer.h"
#include "platform/printing/ScopedPrinter.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlStringList.h"
#include "tools/xrprobe/xrreport/CalcReport.h"
#include "xrreport/model/xrPageOptions.h"
#include "xrreport/engine/xrPrinterUtils.h"
#include "xrreport/model/xrReportOptions.h"
#include "xrreport/engine/xrReportPrinter.h"

#include <QFile>

namespace {

// The scheduler's printer object with the named queue current.
struct QueueScope {
    explicit QueueScope(const QString& name)
    {
        const int index = scope.Printer().Printers().indexOf(name);
        if (index < 0)
            throw rtl::Exception(QStringLiteral("Printer %1 not found.").arg(name));
        scope.Printer().SetPrinterIndex(index);
    }
    rtl::TScopedPrinter scope;
};

QStringList namesOf(const rtl::TStringList& list)
{
    QStringList names;
    for (int i = 0; i < list.Count(); ++i)
        names << list[i];
    return names;
}

QString numberOrFalse(bool found, quint16 number)
{
    return found ? QString::number(number) : QStringLiteral("False");
}

// A template's duplex mode as its text stores it: the enumeration's name or ordinal.
TDuplexMode duplexModeOfText(const QString& value)
{
    static const QStringList names = {QStringLiteral("dpmNone"), QStringLiteral("dpmSimplex"),
                                      QStringLiteral("dpmHorz"), QStringLiteral("dpmVert")};
    const int index = names.indexOf(value);
    return index >= 0 ? TDuplexMode(index) : IntToDuplexMode(value.toInt());
}

} // namespace

XRPROBE(GetPrinterPapers)
{
    QueueScope queue(args.text(0));
    rtl::TStringList papers;
    GetPrinterPapers(papers, queue.scope.Printer().PrinterIndex());
    return namesOf(papers);
}

XRPROBE(GetPrinterBins)
{
    QueueScope queue(args.text(0));
    rtl::TStringList bins;
    GetPrinterBins(bins, queue.scope.Printer().PrinterIndex());
    return namesOf(bins);
}

XRPROBE(FindPaperByName)
{
    QueueScope queue(args.text(0));
    quint16 paper = 0;
    const bool found = FindPaperByName(args.text(1), paper);
    return numberOrFalse(found, paper);
}

XRPROBE(FindPaperSourceByName)
{
    QueueScope queue(args.text(0));
    quint16 bin = 0;
    const bool found = FindPaperSourceByName(args.text(1), bin);
    return numberOrFalse(found, bin);
}

XRPROBE(PrinterSupportsDuplex)
{
    QueueScope queue(args.text(0));
    return PrinterSupportsDuplex();
}

// Queue, paper name: the printer's page width and height, offsets and pixels per inch
// (printer pixels), then the page in screen pixels, each as "name=value".
XRPROBE(PrinterMetrics)
{
    QueueScope queue(args.text(0));
    quint16 paper = 0;
    if (FindPaperByName(args.text(1), paper))
        SetPrinterPaper(paper);
    const TXRDeviceMetrics& m = InitDeviceMetrics();
    return QStringList{QStringLiteral("PageWidth=%1").arg(m.PrinterPageWidth),
                       QStringLiteral("PageHeight=%1").arg(m.PrinterPageHeight),
                       QStringLiteral("OffsetX=%1").arg(m.PrinterOffsetX),
                       QStringLiteral("OffsetY=%1").arg(m.PrinterOffsetY),
                       QStringLiteral("PixelsPerInchX=%1").arg(m.PrinterPixelsPerInchX),
                       QStringLiteral("PixelsPerInchY=%1").arg(m.PrinterPixelsPerInchY),
                       QStringLiteral("PageWidthPix=%1").arg(m.PageWidthPix),
                       QStringLiteral("PageHeightPix=%1").arg(m.PageHeightPix)};
}

// Queue, orientation the printer starts in (Portrait or Landscape), the report's
// Landscape (True or False): whether the printer was turned, its orientation, and the
// page in screen pixels read afterwards.
XRPROBE(ApplyReportOrientation)
{
    QueueScope queue(args.text(0));
    rtl::TPrinter& printer = queue.scope.Printer();
    printer.SetOrientation(args.text(1) == QLatin1String("Landscape") ? rtl::TPrinterOrientation::poLandscape
                                                                      : rtl::TPrinterOrientation::poPortrait);
    TCalcReport report;
    report.PageOptions()->SetLandscape(args.boolean(2));
    const bool turned = ApplyReportOrientation(report);
    const TXRDeviceMetrics& m = InitDeviceMetrics();
    return QStringList{turned ? QStringLiteral("True") : QStringLiteral("False"),
                       printer.Orientation() == rtl::TPrinterOrientation::poLandscape ? QStringLiteral("Landscape")
                                                                                       : QStringLiteral("Portrait"),
                       QStringLiteral("%1x%2").arg(m.PageWidthPix).arg(m.PageHeightPix)};
}

// Queue, template path (may be empty), duplex mode, paper source name, paper size name:
// the options the next job carries after ApplyPageSettings and ApplyPrinterSettings.
// The template gives the report's own DuplexMode, PaperSourceName and PaperSizeName.
XRPROBE(PrinterJobOptions)
{
    QueueScope queue(args.text(0));
    TCalcReport report;
    if (!args.text(1).isEmpty()) {
        QFile file(args.text(1));
        if (!file.open(QIODevice::ReadOnly))
            throw rtl::Exception(QStringLiteral("Cannot open file \"%1\"").arg(args.text(1)));
        const QString text = QString::fromUtf8(file.readAll());
        report.ReportOptions()->SetDuplexMode(duplexModeOfText(GetTextPropertyValue(text, QStringLiteral("DuplexMode"))));
        report.ReportOptions()->SetPaperSourceName(GetTextPropertyValue(text, QStringLiteral("PaperSourceName")));
        report.PageOptions()->SetPaperSizeName(GetTextPropertyValue(text, QStringLiteral("PaperSizeName")));
    }
    ApplyReportPageSettings(report, args.textOr(4, QString()));
    ApplyReportPrinterSettings(report, IntToDuplexMode(args.textOr(2, QStringLiteral("0")).toInt()), args.textOr(3, QString()));
    return queue.scope.Printer().JobOptions();
}
