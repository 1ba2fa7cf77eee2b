#include "export/xrReportExport.h"

#include "export/xrReportExportTxt.h"
#include "export/xrReportExportXls.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlInterrupt.h"
#include "platform/output/OutputTarget.h"
#include "xrcommon/xrGraphicUtils.h"
#include "xrreport/model/xrPageOptions.h"
#include "xrreport/model/xrReportUtils.h"

#include <QHash>
#include <algorithm>
#include <utility>

namespace {

struct KindFacts {
    const char* ext;
    const char* name;
    int pictureFormat;
};

// In the order of TxrReportExportType. The static report's extension and name come
// from the program's static-report extension.
const KindFacts kindFacts[] = {
    {"txt", "HTML", 1}, {nullptr, nullptr, 1}, {"pdf", "PDF", 1},   {"xlsx", "XLSX", 1},
    {"html", "HTML", 1}, {"xls", "XLS", 1},    {"txt", "TEXT", 1},  {"bmp", "BMP", 1},
    {"png", "PNG", 2},  {"jpg", "JPEG", 3},    {"gif", "GIF", 4},   {"emf", "EMF", 5},
};

const KindFacts& factsOf(TxrReportExportType kind)
{
    const int i = int(kind);
    return kindFacts[i >= 0 && i < int(std::size(kindFacts)) ? i : int(retNone)];
}

QString staticReportExt()
{
    return StaticReportExt.mid(1);
}

QHash<int, TxrReportExporterFactory>& factories()
{
    static QHash<int, TxrReportExporterFactory> table;
    return table;
}

} // namespace

int ExportKindToPictureFormat(TxrReportExportType Kind)
{
    return factsOf(Kind).pictureFormat;
}

QString ExportKindToExt(TxrReportExportType Kind, bool WithDot)
{
    const QString ext = Kind == retSrq ? staticReportExt() : QString::fromLatin1(factsOf(Kind).ext);
    return WithDot ? QLatin1Char('.') + ext : ext;
}

QString ExportKindToName(TxrReportExportType Kind)
{
    return Kind == retSrq ? staticReportExt().toUpper() : QString::fromLatin1(factsOf(Kind).name);
}

TxrReportExportType ExportKindFromName(const QString& Name)
{
    // In the order the names are tried; the static report's name is its extension's.
    static const std::pair<const char*, TxrReportExportType> named[] = {
        {"TEXT", RetText}, {"TXT", RetText}, {"CSV", RetText}, {"XLS", retXls},   {"PDF", retPdf}, {"XLSX", retXlsx},
        {nullptr, retSrq}, {"BMP", retBmp},  {"JPEG", retJpeg}, {"EMF", retEmf}, {"GIF", retGif}, {"PNG", retPng},
    };
    const QString name = Name.toUpper();
    for (const auto& [text, kind] : named)
        if (name == (text ? QString::fromLatin1(text) : staticReportExt().toUpper()))
            return kind;
    return retHtml;
}

void RegisterReportExporter(TxrReportExportType Kind, TxrReportExporterFactory Factory)
{
    factories().insert(int(Kind), std::move(Factory));
}

void ClearReportExporters()
{
    factories().clear();
}

TxrReportExporterFactory ReportExporterFactory(TxrReportExportType Kind)
{
    return factories().value(int(Kind));
}

std::unique_ptr<TxrReportExport> CreateReportExporter(const TxrPreparedPages& Pages, TxrReportExportType Kind,
                                                      const TxrReportExportOptions& Options)
{
    switch (Kind) {
    case retPdf:
    case retXlsx:
    case retHtml: {
        const auto factory = factories().constFind(int(Kind));
        // Never a text file under another format's name.
        if (factory == factories().constEnd() || !*factory)
            throw rtl::Exception(ExportKindNotAvailableMessage.arg(ExportKindToName(Kind)));
        return (*factory)(Pages, Options);
    }
    case retXls: {
        auto xls = std::make_unique<TxrReportExportXls>(Pages);
        xls->SuppressBlankRows = true;
        xls->SuppressBlankCols = true;
        return xls;
    }
    case RetText: {
        auto text = std::make_unique<TxrReportExportTxt>(Pages);
        text->TextSeparator = Options.TextSeparator.isEmpty() ? QStringLiteral("\t") : Options.TextSeparator.left(1);
        text->Encoding = Options.Encoding;
        return text;
    }
    default:
        return std::make_unique<TxrReportExportTxt>(Pages);
    }
}

void CheckExportPageStart(qint32 PageStart, qint32 PageCount)
{
    if (PageStart > PageCount)
        throw rtl::Exception(ExportRangePastEndMessage.arg(PageStart).arg(PageCount));
}

void ExportReportToFile(TXRCustomReport& Report, const QString& FileName, TxrReportExportType Kind,
                        const TxrReportExportOptions& Options)
{
    const TxrPreparedPages pages(Report);
    CheckExportPageStart(Options.PageStart, pages.PageCount());
    if (Kind == retSrq) {
        pages.SaveStaticReport(FileName);
        return;
    }
    const std::unique_ptr<TxrReportExport> exporter = CreateReportExporter(pages, Kind, Options);
    exporter->FileName = FileName;
    exporter->SeparatePages = Options.SeparatePages;
    exporter->SetHorzCellDiff(Options.HorzCellDiff);
    exporter->SetVertCellDiff(Options.VertCellDiff);
    exporter->LineSeparator = Options.LineSeparator;
    exporter->PageStart = Options.PageStart;
    // A range from the command line may end beyond the last page: those pages would
    // only be empty ones.
    exporter->PageEnd = Options.PageEnd >= 1 ? std::min(Options.PageEnd, exporter->PageCount()) : Options.PageEnd;
    exporter->ReportExportAfterWritePage = Options.OnAfterWritePage;
    exporter->ReportExportWarning = Options.OnWarning;
    exporter->Execute();
}

qint64 ExportPictureMaxSide(TxrReportExportType Kind)
{
    switch (Kind) {
    case retJpeg:
        return 65500;
    case retGif:
        return 65535;
    default:
        return rtl::kMaxBitmapSide;
    }
}

void ExportPagesToPicture(TXRCustomReport& Report, const QString& FileName, TxrReportExportType Kind, bool SeparatorLines,
                          bool GrayScale, qint32 PageStart, qint32 PageEnd,
                          const TReportExportAfterWritePageEvent& OnAfterWritePage)
{
    // A target that may not be replaced is refused before the pages are drawn.
    rtl::CheckOutputTarget(FileName);
    const TxrPreparedPages pages(Report);
    CheckExportPageStart(PageStart, pages.PageCount());
    const qint32 w = pages.PageOptions().PageW();
    const qint32 h = pages.PageOptions().PageH();
    // A range from the command line may end beyond the last page.
    const qint32 first = std::max(1, PageStart);
    const qint32 last = std::min(PageEnd, pages.PageCount());
    const qint64 n = std::max(0, last - first + 1);
    const qint32 s = SeparatorLines ? 1 : 0;
    const qint64 height = std::max<qint64>(0, n * h + (n - 1) * s);
    const qint64 maxSide = ExportPictureMaxSide(Kind);
    if (height > maxSide || w > maxSide)
        throw rtl::Exception(maxSide == rtl::kMaxBitmapSide
                                 ? ExportPictureOverLimitMessage.arg(w).arg(height).arg(maxSide)
                                 : ExportPictureTooLargeMessage.arg(w).arg(height).arg(ExportKindToName(Kind)).arg(maxSide));
    rtl::CheckBitmapSize(w, height);
    // Not whitened first: every row is drawn, a page's by its page (whitened as it is
    // drawn) and the one between two pages by its line, so a picture of many pages
    // takes its memory only as its pages come, each after the signal was looked at.
    rtl::TBitmap result(w, static_cast<int>(height), rtl::TPixelFormat::pf24bit, rtl::TNewPixels::Unset);
    rtl::TBitmap page(w, h);
    for (qint32 i = first; i <= last; ++i) {
        rtl::CheckInterrupted();
        const qint32 k = i - first;
        pages.DrawPage(page.Canvas(), i, w, h);
        // Each page is greyed as it is drawn: a pass over the whole picture afterwards
        // would compute for seconds where no signal is looked at.
        if (GrayScale)
            BitmapToGrayscale(page);
        result.Canvas().Draw(0, k * (h + s), page);
        if (SeparatorLines) {
            rtl::TCanvas& canvas = result.Canvas();
            canvas.Pen().Color = rtl::clBlack;
            const int y = (k + 1) * (h + 1) - 1;
            canvas.MoveTo(0, y);
            canvas.LineTo(w, y);
        }
        if (OnAfterWritePage)
            OnAfterWritePage(pages.Sender(), k + 1, static_cast<qint32>(n));
    }
    // The encoders, and the file's writing, look at the signal on every band of rows.
    SavePictureToFile(result, FileName, ExportKindToPictureFormat(Kind));
}
