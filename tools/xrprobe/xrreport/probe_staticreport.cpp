// Probes of static report files: the header, the cell positions of a page or the stored
// table, search, hit-testing and saving. Each opens the .srq file given first.

#include "tools/xrprobe/Probe.h"
#include "tools/xrprobe/xrreport/ProbeRects.h"
#include "tools/xrprobe/xrreport/CalcReport.h"

#include "platform/rtl/rtlStreams.h"
#include "xrreport/model/xrPageOptions.h"
#include "xrreport/pages/xrPageSearch.h"
#include "xrreport/model/xrPrintable.h"
#include "xrreport/model/xrReportCellPositions.h"
#include "xrreport/model/xrReportOptions.h"
#include "xrreport/pages/xrStaticReport.h"

#include <memory>

namespace {

// A static report opened from its file, its pages read from the same file.
struct OpenedReport {
    TCalcReport report;
    std::unique_ptr<rtl::TFileStream> file;

    explicit OpenedReport(const QString& path)
    {
        HeaderFromFile(report, path);
        file = std::make_unique<rtl::TFileStream>(path, rtl::TFileMode::fmOpenRead);
        report.SetStream(file.get());
    }
};

QString number(double value)
{
    return probe::formatNumber(value);
}

} // namespace

// Path; the header's fields in the order the file holds them, as "name=value" items.
XRPROBE(HeaderFromFile)
{
    TCalcReport report;
    HeaderFromFile(report, args.text(0));
    const TxrReportReportOptions& o = *report.ReportOptions();
    const TxrReportPageOptions& p = *report.PageOptions();
    return QStringList{
        QStringLiteral("EngineVersion=") + report.EngineVersion(),
        QStringLiteral("LoadedScreenPixelsPerInchX=%1").arg(p.FLoadedScreenPixelsPerInchX),
        QStringLiteral("LoadedScreenPixelsPerInchY=%1").arg(p.FLoadedScreenPixelsPerInchY),
        QStringLiteral("Description=") + o.Description(),
        QStringLiteral("SelectPrinter=%1").arg(o.SelectPrinter()),
        QStringLiteral("Landscape=%1").arg(p.Landscape()),
        QStringLiteral("ClearMargins=%1").arg(p.ClearMargins()),
        QStringLiteral("RecordsPerPage=%1").arg(p.RecordsPerPage()),
        QStringLiteral("ColumnCount=%1").arg(p.ColumnCount()),
        QStringLiteral("LeftMarginMM=") + number(p.LeftMarginMM()),
        QStringLiteral("RightMarginMM=") + number(p.RightMarginMM()),
        QStringLiteral("TopMarginMM=") + number(p.TopMarginMM()),
        QStringLiteral("BottomMarginMM=") + number(p.BottomMarginMM()),
        QStringLiteral("ColumnSpaceMM=") + number(p.ColumnSpaceMM()),
        QStringLiteral("PrinterName=") + o.PrinterName(),
        QStringLiteral("DocumentTitle=") + o.DocumentTitle(),
        QStringLiteral("PrintIfBlank=%1").arg(o.PrintIfBlank()),
        QStringLiteral("Author=") + o.Author(),
        QStringLiteral("ChangedBy=") + o.ChangedBy(),
        QStringLiteral("PaperSizeName=") + p.PaperSizeName(),
        QStringLiteral("PaperSourceName=") + o.PaperSourceName(),
        QStringLiteral("DuplexMode=%1").arg(int(o.DuplexMode())),
        QStringLiteral("ReportVersion=") + o.ReportVersion(),
        QStringLiteral("PrinterCopies=%1").arg(o.PrinterCopies()),
        report.StaticPassword.isEmpty() ? QStringLiteral("no password") : QStringLiteral("password set"),
    };
}

// Path, page (0 for the stored table); one line per item:
// "page,left,top,width,height,code,band,zorder,pos".
XRPROBE(CellPositions)
{
    OpenedReport opened(args.text(0));
    TxrReportCellPositions positions;
    LoadStaticPageObjects(opened.report, qint32(args.integer(1)), {}, positions);
    probe::Lines lines;
    for (int i = 0; i < positions.Count(); ++i) {
        const TxrReportCellPosition& p = *positions.GetItem(i);
        lines.add(QStringLiteral("%1,%2,%3,%4,%5,%6,%7,%8,%9")
                      .arg(p.PageNum()).arg(p.Left()).arg(p.Top()).arg(p.Width()).arg(p.Height())
                      .arg(p.ObjectType()).arg(p.BandIndex()).arg(p.ZOrder()).arg(p.StreamPos()));
    }
    return lines;
}

// Path, page, start left, start top, text, MatchCase, WholeWord; "left,top,right,bottom".
XRPROBE(PreviewFindTextStatic)
{
    OpenedReport opened(args.text(0));
    const rtl::TRect start(qint32(args.integer(2)), qint32(args.integer(3)), 0, 0);
    return rectText(PreviewFindTextStatic(opened.report, qint32(args.integer(1)), start, args.textOr(4, QString()),
                                          {.MatchCase = args.boolean(5), .WholeWord = args.boolean(6)}));
}

// Path, page, x, y, AllObjects; the class and "left,top,right,bottom", or empty.
XRPROBE(PreviewObjectAtPos)
{
    OpenedReport opened(args.text(0));
    const std::unique_ptr<TXRPrintable> object = PreviewObjectAtPos(
        opened.report, qint32(args.integer(1)), QPoint(int(args.integer(2)), int(args.integer(3))), args.boolean(4));
    if (!object)
        return QString();
    return object->ClassName() + u' ' + rectText(object->ClientRect());
}

// Path, output path, password; the change of the header's length.
XRPROBE(SaveStaticReport)
{
    OpenedReport opened(args.text(0));
    opened.report.StaticPassword = args.textOr(2, QString());
    return SaveStaticReport(opened.report, args.text(1));
}
