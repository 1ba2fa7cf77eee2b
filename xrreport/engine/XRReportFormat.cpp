// The formatting run: the page metrics, the preview and calculator set up, the records
// walked once with their group changes, the last page finished, the second pass and
// the tail. Page 1 is shown while the rest still formats.

#include "platform/rtl/rtlInterrupt.h"
#include "platform/rtl/rtlMath.h"
#include "platform/rtl/rtlStreams.h"
#include "xrcommon/xrDBStats.h"
#include "xrreport/engine/XRReport.h"
#include "xrreport/model/xrBand.h"
#include "xrreport/model/xrDataOptions.h"
#include "xrreport/engine/xrFormatRun.h"
#include "xrreport/engine/xrReportPrinter.h"
#include "xrreport/pages/xrPageImage.h"
#include "xrreport/model/xrPageOptions.h"
#include "xrreport/model/xrReportOptions.h"
#include "xrreport/model/xrReportState.h"
#include "xrreport/model/xrReportUtils.h"

#include <cmath>

namespace {

// The group levels' header and totals bands, level 1 first.
constexpr std::array<int, 3> GroupHeaderBands = {GroupHeaderBandIndex, SubGroup1HeaderBandIndex,
                                                 SubGroup2HeaderBandIndex};
constexpr std::array<int, 3> GroupTotalsBands = {GroupTotalsBandIndex, SubGroup1TotalsBandIndex,
                                                 SubGroup2TotalsBandIndex};

QString groupingExpression(const TxrReportReportOptions& options, int level)
{
    switch (level) {
    case 0: return options.GroupingExpression1();
    case 1: return options.GroupingExpression2();
    default: return options.GroupingExpression3();
    }
}

// The band's frame has its bottom line.
constexpr quint16 FrameBottomLine = 8;

// The report functions whose uses the set-up lists.
const QString DatasetFunctionNames = QStringLiteral(
    "dataset_row_number,dataset_group_number,dataset_field_val,dataset_field_hex_val,dataset_param_val,"
    "dataset_field_is_null,dataset_field_exists,dataset_nvl,query_res,dataset_row_count,dataset_row_count_ex,"
    "dataset_min,dataset_max,dataset_sum,dataset_avg,dataset_count,dataset_min_ex,dataset_max_ex,dataset_sum_ex,"
    "dataset_avg_ex,dataset_count_ex,");

qint32 roundHalfEven(double value)
{
    return static_cast<qint32>(std::nearbyint(value));
}

} // namespace

bool TFormatRun::FormatRecords()
{
    TxrReportDataOptions* data = report_.DataOptions();
    if (data->IsDatasetEmpty()) {
        StartNewPage();
        if (!ContinueRun)
            return false;
    } else {
        data->DatasetFirst();
        while (!data->IsDatasetEof()) {
            // A signal cancels the run as a person's cancel does, record by record.
            if (rtl::InterruptRequested())
                ContinueRun = false;
            if (ContinueRun)
                processRecord();
            if (!ContinueRun)
                return false;
        }
    }
    endOfData();
    return ContinueRun;
}

std::array<bool, 3> TFormatRun::groupChanges()
{
    std::array<bool, 3> changed{};
    bool outerChanged = false;
    for (int level = 0; level < 3; ++level) {
        const QString expression = groupingExpression(*report_.ReportOptions(), level);
        if (expression.trimmed().isEmpty())
            continue;
        const QString value = report_.ExpressionValue(expression, nullptr);
        changed[level] = value != groupValues_[level] || outerChanged || (level == 0 && RecordCounter == 1);
        if (changed[level]) {
            groupValues_[level] = value;
            outerChanged = true;
        }
    }
    return changed;
}

void TFormatRun::processRecord()
{
    GroupHeaderPrinted = false;
    FillReportPending = false;
    FillPagePending = false;
    ++RecordCounter;
    report_.FRecNo = RecordCounter;
    if (report_.FRecNo == 1) {
        StartNewPage();
        if (!ContinueRun)
            return;
    } else {
        ++report_.FPageRecNo;
    }
    ++report_.FGroup1RecNo;
    ++report_.FGroup2RecNo;
    ++report_.FGroup3RecNo;
    ++RecordsOnPage;

    const std::array<bool, 3> changed = groupChanges();
    if (RecordCounter >= 2) {
        SteppedBack = false;
        for (int level = 2; level >= 0; --level) {
            if (!changed[level] || !visible(GroupTotalsBands[level]))
                continue;
            PrintGroupTotals(GroupTotalsBands[level]);
            if (!ContinueRun)
                return;
        }
        if (SteppedBack) {
            SteppedBack = false;
            StepForward();
        }
    }
    qint32* groupRecNo[3] = {&report_.FGroup1RecNo, &report_.FGroup2RecNo, &report_.FGroup3RecNo};
    qint32* groupNumber[3] = {&report_.FGroup1Number, &report_.FGroup2Number, &report_.FGroup3Number};
    for (int level = 0; level < 3; ++level) {
        if (!changed[level])
            continue;
        *groupRecNo[level] = 1;
        ++*groupNumber[level];
        resetAggregates(level + 1);
    }
    for (int level = 1; level <= 3; ++level)
        fillAggregates(level);
    FillReportPending = true;
    FillPagePending = true;
    for (int level = 0; level < 3; ++level) {
        if (!changed[level] || !visible(GroupHeaderBands[level]))
            continue;
        PrintGroupHeader(GroupHeaderBands[level]);
        GroupHeaderPrinted = true;
        if (!ContinueRun)
            return;
    }

    if (visible(DataBandIndex)) {
        const TXRBand& dataBand = band(DataBandIndex);
        ContentBottom = report_.MaxBottom(DataBandIndex, &canvas_);
        BandHeight = dataBand.HeightPix();
        if (dataBand.AutoStretch()) {
            BandHeight = qMax(ContentBottom, BandHeight);
            if (BandHeight > dataBand.HeightPix() && (dataBand.Frame() & FrameBottomLine))
                BandHeight += dataBand.PenWidth();
        }
        CheckNextColumn(BandHeight);
        if (CheckPageBreak(DataBandIndex) && !ContinueRun)
            return;
        // The record counts on the page its data band lands on, before the band is
        // placed; a group header that fitted says nothing of that.
        fillPending();
        placeColumnBand(DataBandIndex);
        CurrentTop += BandHeight;
        LastBand = DataBandIndex;
    }
    fillPending();
    TxrReportDataOptions* data = report_.DataOptions();
    if (report_.OnFormatProgress && !data->DatabaseSQLBased())
        report_.OnFormatProgress(&report_, RecordCounter);
    data->DatasetNext();
}

void TFormatRun::endOfData()
{
    TxrReportDataOptions* data = report_.DataOptions();
    dataEnded_ = true;
    // The other sources count their items from 1 with no header row, so the record
    // number left past the end comes back to the last item: the last totals, page
    // totals and footer read the last record, as a database's do.
    if (data->DataSourceType() == rdstFileSystem)
        report_.FRecNo = qMin(report_.FRecNo, qint32(data->FileFolderList().size()));
    else if ((data->DataSourceType() == rdstTextFile || data->DataSourceType() == rdstList) && data->DataList())
        report_.FRecNo = qMin(report_.FRecNo, data->DataList()->Count());

    if (RecordCounter >= 1) {
        for (int level = 2; level >= 0; --level) {
            if (groupingExpression(*report_.ReportOptions(), level).trimmed().isEmpty() ||
                !visible(GroupTotalsBands[level]))
                continue;
            PrintGroupTotals(GroupTotalsBands[level]);
            if (!ContinueRun)
                return;
        }
    }
    PrintPageTotals();
    if (report_.CurrentPage == report_.PageCount && visible(TotalsBandIndex)) {
        BandHeight = band(TotalsBandIndex).HeightPix();
        CheckNextColumn(BandHeight);
        if (CheckPageBreak(TotalsBandIndex) && !ContinueRun)
            return;
        placeColumnBand(TotalsBandIndex);
        LastBand = TotalsBandIndex;
    }
    PrintFreeObjects();
}

void TFormatRun::Finish()
{
    writer_.Finish();
}

bool TXRReport::FormatReport(const TXRDeviceMetrics& Metrics, const rtl::TStringList* VarInitValues,
                             const TFirstPageDrawer& DrawFirstPage)
{
    RaiseWhileFormatting();
    // The pages are laid out on the printer's paper in the report's orientation: a
    // printer turned for it gives its metrics afresh.
    const TXRDeviceMetrics metrics = Metrics.HasPrinter && ApplyReportOrientation(*this) ? InitDeviceMetrics() : Metrics;
    SetMetrics(metrics);
    TxrReportPageOptions* page = PageOptions();
    qint32 pageWidth = 0, pageHeight = 0;
    if (!metrics.HasPrinter) {
        page->Fosx = 0;
        page->Fosy = 0;
        pageWidth = roundHalfEven(double(metrics.ScreenPixInMMx) * 210);
        pageHeight = roundHalfEven(double(metrics.ScreenPixInMMy) * 297);
        if (page->Landscape())
            std::swap(pageWidth, pageHeight);
    } else {
        page->Fosx = rtl::MulDiv(metrics.PrinterOffsetX, metrics.ScreenPixelsPerInchX, metrics.PrinterPixelsPerInchX);
        page->Fosy = rtl::MulDiv(metrics.PrinterOffsetY, metrics.ScreenPixelsPerInchY, metrics.PrinterPixelsPerInchY);
        pageWidth = metrics.PageWidthPix;
        pageHeight = metrics.PageHeightPix;
    }
    LoadPreview(metrics.ScreenPixInMMx, metrics.ScreenPixInMMy, QString(), VarInitValues);
    // Data-bound check boxes and pictures read the current record through the report.
    FDataset = DataOptions()->Dataset();
    TWarningDescrs warnings;
    CollectPreviewWarnings(warnings);
    if (OnBeforePreview) {
        bool needAbort = false;
        OnBeforePreview(this, warnings, needAbort);
        if (needAbort)
            return false;
    }
    if (!warnings.isEmpty() && !ReplaceObsoleteFunctions())
        return false;
    InitCalculator();
    TFunctionDescrs uses;
    if (ListExpressionFunctions(DatasetFunctionNames + QStringLiteral("page_count,"), true, true, uses)) {
        MarkDoublePassUses(uses);
        TFunctionDescrs aggregates;
        for (const TFunctionDescr& use : uses)
            if (IsInCommaList(use.FunctionName, AggregateFunctionNames, false))
                aggregates << use;
        PrepareAggregates(aggregates);
    }
    Sizing(pageWidth, pageHeight);
    bool doublePassApplied = false;

    if (Static()) {
        CurrentPage = 1;
        PageCount = PageStreamPageCount(*Stream());
    } else {
        HeaderToStream(*Stream());
        PageCount = 0;
        CurrentPage = 0;
        FGroup1RecNo = FGroup2RecNo = FGroup3RecNo = 0;
        FGroup1Number = FGroup2Number = FGroup3Number = 0;
        TReportStateGuard formatting(*this);
        formatting.Formatting();
        // The calculator and the aggregates go on every way out, the anchors with them.
        struct TRunCleanup {
            TXRReport& report;
            ~TRunCleanup()
            {
                report.FDoublePassAnchors.clear();
                report.FreeTempResources();
            }
        } cleanup{*this};
        // Objects are only measured on the run's own image: its size changes no measure
        // (the resolution is the image's, not its size), so it takes no page of memory.
        TXRPageImage measureImage(1, 1);
        TFormatRun run(*this, measureImage.Canvas(), DBStats(), DrawFirstPage);
        if (!run.FormatRecords())
            return false;
        if (!FDoublePassAnchors.isEmpty()) {
            FFinalPass = true;
            for (const TDoublePassAnchor& anchor : FDoublePassAnchors)
                ApplyDoublePassValue(anchor);
            doublePassApplied = true;
        }
        run.Finish();
    }
    // A report of several pages showed page 1 when page 2 opened; it is drawn again only
    // when the second pass changed its texts.
    if (DrawFirstPage && (!FVisible || doublePassApplied))
        DrawFirstPage();
    CurrentPage = 1;
    return true;
}

bool TXRReport::FormatPages(qint32 ZoomFactor, TXRPageImage* Image1, TXRPageImage* Image2,
                            rtl::TCanvas* PreviewFormCanvas, const rtl::TStringList* VarInitValues)
{
    // A printer's paper and offsets are read again for every run: the printer may
    // have changed since the last one.
    const TXRDeviceMetrics metrics = InitDeviceMetrics();
    // Page 1 is drawn for the preview's picture; a run that asks for none (an
    // unattended export or print) has nobody to show it to.
    TFirstPageDrawer drawFirstPage;
    if (Image1)
        drawFirstPage = [=, this] {
            Image1->SetSize(PageOptions()->PageW(), PageOptions()->PageH());
            DrawPage(false, false, 1, ZoomFactor, *Image1, Image2, PreviewFormCanvas);
        };
    return FormatReport(metrics, VarInitValues, drawFirstPage);
}
