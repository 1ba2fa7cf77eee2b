// The page layout of a formatting run: pages opened with their fixed headers, columns,
// page breaks, page totals and footer, the report's own objects, group headers and
// totals, and every band and object written as a record with its cell position.

#include "xrcommon/xrDBStats.h"
#include "xrreport/engine/XRReport.h"
#include "xrreport/model/xrBand.h"
#include "xrreport/model/xrDataOptions.h"
#include "xrreport/engine/xrFormatRun.h"
#include "xrreport/model/xrImages.h"
#include "xrreport/model/xrLabel.h"
#include "xrreport/model/xrPageOptions.h"

#include <utility>

namespace {

// Bands whose ForceNewPage may start a page.
bool canForceNewPage(int bandIndex)
{
    return bandIndex == GroupHeaderBandIndex || bandIndex == DataBandIndex || bandIndex == TotalsBandIndex ||
           bandIndex == SubGroup1HeaderBandIndex || bandIndex == SubGroup2HeaderBandIndex;
}

// Works on its own copy, so the caller's rectangle keeps its place.
rtl::TRect moved(rtl::TRect r, qint32 x, qint32 y)
{
    return {r.Left + x, r.Top + y, r.Right + x, r.Bottom + y};
}

// The saved BandHeight and ContentBottom come back when a band routine ends.
class TBandValuesKeeper {
public:
    // Binds to the run's two fields by reference and remembers their values at this moment, so it
    // has to be created before a band routine sets BandHeight.
    TBandValuesKeeper(qint32& bandHeight, qint32& contentBottom)
        : bandHeight_(bandHeight), contentBottom_(contentBottom), height_(bandHeight), bottom_(contentBottom)
    {
    }
    // A page break prints totals, footer and headers while the caller's BandHeight already holds
    // the height of the band still to be placed. Without this restore that band would be placed
    // with the height of the last page band.
    ~TBandValuesKeeper()
    {
        bandHeight_ = height_;
        contentBottom_ = bottom_;
    }
    TBandValuesKeeper(const TBandValuesKeeper&) = delete;
    TBandValuesKeeper& operator=(const TBandValuesKeeper&) = delete;

private:
    qint32& bandHeight_;
    qint32& contentBottom_;
    qint32 height_, bottom_;
};

} // namespace

// The page measures are read once here, so the page limits stay the same for the whole run, while
// the column count and records per page are read from the options at each check.
TFormatRun::TFormatRun(TXRReport& Report, rtl::TCanvas& Canvas, TXRDBStats* Aggregates,
                       std::function<void()> DrawFirstPage)
    : report_(Report), canvas_(Canvas), aggregates_(Aggregates), drawFirstPage_(std::move(DrawFirstPage)),
      writer_(Report)
{
    const TxrReportPageOptions* page = Report.PageOptions();
    pageWidth_ = page->PageW();
    pageHeight_ = page->PageH();
    leftMargin_ = page->LeftMarginPix();
    topMargin_ = page->TopMarginPix();
    bottomMargin_ = page->BottomMarginPix();
}

TFormatRun::~TFormatRun() = default;

// Dereferences without a test, so BandIndex must name an existing band; the -1 that marks the
// report's own objects must not get this far.
TXRBand& TFormatRun::band(int BandIndex) const
{
    return *report_.Bands(BandIndex);
}

bool TFormatRun::visible(int BandIndex) const
{
    return band(BandIndex).Visible();
}

bool TFormatRun::shownOnPage(int BandIndex) const
{
    return visible(BandIndex) && (report_.CurrentPage != 1 || band(BandIndex).OnFirstPage());
}

bool TFormatRun::dataAtEnd() const
{
    return dataEnded_ || report_.DataOptions()->IsDatasetEof();
}

void TFormatRun::resetAggregates(qint32 Level)
{
    if (aggregates_)
        aggregates_->ResetAll(Level, false);
}

void TFormatRun::fillAggregates(qint32 Level)
{
    if (aggregates_)
        aggregates_->FillAll(report_.Calculator(), Level, false, false);
}

// Runs the fills that were put off: level 0 for the report, level -1 for the page, the level
// StartNewPage resets. Each flag drops after its fill, so a second call adds nothing until a flag
// is set again.
void TFormatRun::fillPending()
{
    if (FillReportPending) {
        fillAggregates(0);
        FillReportPending = false;
    }
    if (FillPagePending) {
        fillAggregates(-1);
        FillPagePending = false;
    }
}

// Finds how far down the content of a band reaches, measured from the band's top. Only
// auto-stretch labels and auto-size images that go on paper count; with none of them the result is
// 0. A label at top 10 whose text needs a height of 34 gives 44.
qint32 TXRReport::MaxBottom(int BandIndex, rtl::TCanvas* Canvas)
{
    qint32 bottom = 0;
    const TXRBand* owner = Bands(BandIndex);
    for (int i = 0; i < owner->ComponentCount(); ++i) {
        rtl::TComponent* object = owner->Components(i);
        qint32 candidate = 0;
        if (TXRLabel* label = AsLabel(object)) {
            if (!label->AutoStretch() || !label->IsOnPaper())
                continue;
            // Trailing blanks are cut from this copy before measuring, so they have no part in the
            // content bottom; the label's own value stays as it is.
            QString text = label->Value();
            while (!text.isEmpty() && text.back() == u' ')
                text.chop(1);
            const rtl::TRect r = label->AdjustBounds(Canvas, text, false);
            candidate = label->TopPix() + (r.Bottom - r.Top);
        } else if (TXRImage* image = AsImage(object)) {
            if (!image->AutoSize() || !image->IsOnPaper())
                continue;
            const rtl::TRect r = image->AdjustBounds(nullptr, false);
            candidate = image->TopPix() + (r.Bottom - r.Top);
        } else {
            continue;
        }
        bottom = qMax(bottom, candidate);
    }
    return bottom;
}

void TFormatRun::WriteObjectRecord(TXRPrintable& Object, rtl::TRect R)
{
    writer_.WriteRecord(Object, R);
}

// X and Y are the page position of the band's corner, to which the object's own offset is added.
// BandHeight and ContentBottom must already belong to this band, since both shape the final
// rectangle. BandIndex -1 stands for an object that lies on the report itself.
void TFormatRun::PlaceBandObject(qint32 X, qint32 Y, int BandIndex, TXRPrintable& Object)
{
    if (!Object.IsOnPaper())
        return;
    const qint32 x = X + Object.LeftPix();
    const qint32 y = Y + Object.TopPix();
    rtl::TRect r(x, y, x + Object.WidthPix(), y + Object.HeightPix());
    // Only measured rectangles are cut to the band: with a BandHeight of 50, a label measured at
    // 80 ends at its top plus 50. An object of fixed size keeps its designed height.
    const auto limitHeight = [&] {
        if (r.Bottom - r.Top > BandHeight)
            r.Bottom = r.Top + BandHeight;
    };
    TXRLabel* label = AsLabel(&Object);
    TXRImage* image = label ? nullptr : AsImage(&Object);
    if (label && (label->AutoSize() || label->AutoStretch())) {
        r = moved(label->AdjustBounds(&canvas_, label->Value(), false), X, Y);
        limitHeight();
    } else if (image && image->AutoSize()) {
        r = moved(image->AdjustBounds(nullptr, false), X, Y);
        limitHeight();
    }
    // Draws labels and images with a source type above 0 down to the band's content bottom, so
    // that neighbours end level. With Y 200 and ContentBottom 44, a bottom of 230 becomes 244,
    // while one of 250 stays because qMax only lengthens. The test for -1 must come first, as
    // band() cannot take that index.
    if (BandIndex != -1 && band(BandIndex).AdjustBottoms() && ContentBottom > 0 &&
        ContentBottom != report_.PageOptions()->PageH() && (label || (image && image->SourceType() > 0)))
        r.Bottom = qMax(r.Bottom, Y + ContentBottom);
    WriteObjectRecord(Object, r);
}

// ContentBottom is worked out before the loop because PlaceBandObject reads it for each object,
// and it is capped at Height so that levelled objects stay inside the band. Callers set BandHeight
// to the same value as Height, since objects are cut to BandHeight.
void TFormatRun::placeBand(int BandIndex, qint32 X, qint32 Y, qint32 Height)
{
    TXRBand& owner = band(BandIndex);
    WriteObjectRecord(owner, rtl::TRect(X, Y, X + report_.BandWidth(BandIndex), Y + Height));
    ContentBottom = qMin(report_.MaxBottom(BandIndex, &canvas_), Height);
    for (int i = 0; i < owner.ComponentCount(); ++i)
        if (TXRPrintable* object = AsPrintable(owner.Components(i)))
            PlaceBandObject(X, Y, BandIndex, *object);
}

void TFormatRun::placeColumnBand(int BandIndex)
{
    placeBand(BandIndex, ColumnLeft + leftMargin_, CurrentTop, BandHeight);
}

// Resets the position, page aggregates and page record number, then raises the page number before
// any header is placed, because shownOnPage and FirstLineTop decide by it. A caller has to look at
// ContinueRun afterwards.
void TFormatRun::StartNewPage()
{
    // Tested before the count goes up: a count of 1 here means that page 1 is complete and page 2
    // is about to open.
    if (report_.PageCount == 1 && drawFirstPage_)
        drawFirstPage_();
    CurrentTop = topMargin_;
    ColumnLeft = 0;
    ColumnNo = 1;
    LastBand = -1;
    resetAggregates(-1);
    report_.FPageRecNo = 1;
    ++report_.PageCount;
    report_.CurrentPage = report_.PageCount;
    // The handler is asked from page 2 on. On abort the routine leaves before OpenPage, so the
    // refused page gets no records, and ContinueRun tells the callers to stop.
    if (report_.PageCount >= 2 && report_.OnAfterFormatPage) {
        bool needAbort = false;
        report_.OnAfterFormatPage(&report_, report_.PageCount, needAbort);
        ContinueRun = !needAbort;
        if (needAbort)
            return;
    }
    writer_.OpenPage(report_.CurrentPage);
    PrintPageHeader();
    // The title stands between page header and column header on page 1 only. FirstLineTop and
    // CheckNextColumn add up the same heights, so a change of this order or condition has to be
    // made there too.
    if (report_.PageCount == 1 && visible(ReportTitleBandIndex)) {
        BandHeight = band(ReportTitleBandIndex).HeightPix();
        placeBand(ReportTitleBandIndex, leftMargin_, CurrentTop, BandHeight);
        CurrentTop += BandHeight;
        LastBand = ReportTitleBandIndex;
    }
    PrintColumnHeader();
}

void TFormatRun::PrintPageHeader()
{
    if (!shownOnPage(PageHeaderBandIndex))
        return;
    {
        // CurrentTop is not among the kept values: the header's height stays used up after
        // BandHeight has come back.
        TBandValuesKeeper keep(BandHeight, ContentBottom);
        BandHeight = band(PageHeaderBandIndex).HeightPix();
        placeBand(PageHeaderBandIndex, leftMargin_, CurrentTop, BandHeight);
        CurrentTop += BandHeight;
    }
    LastBand = PageHeaderBandIndex;
}

// Runs once for each column, from StartNewPage for the first and from CheckNextColumn for the
// others, and places the band at the current ColumnLeft.
void TFormatRun::PrintColumnHeader()
{
    if (!shownOnPage(ColumnHeaderBandIndex))
        return;
    {
        TBandValuesKeeper keep(BandHeight, ContentBottom);
        BandHeight = band(ColumnHeaderBandIndex).HeightPix();
        placeColumnBand(ColumnHeaderBandIndex);
        CurrentTop += BandHeight;
    }
    LastBand = ColumnHeaderBandIndex;
}

// Recomputes where the first line below the fixed headers starts, without printing. With a top
// margin of 40, page header 60, column header 20 and title 100, all shown, page 1 gives 220 and
// later pages 120.
qint32 TFormatRun::FirstLineTop() const
{
    const auto fixedHeader = [this](int index) {
        return visible(index) && (report_.PageCount > 1 || band(index).OnFirstPage()) ? band(index).HeightPix() : 0;
    };
    qint32 top = topMargin_ + fixedHeader(PageHeaderBandIndex) + fixedHeader(ColumnHeaderBandIndex);
    if (report_.PageCount == 1 && visible(ReportTitleBandIndex))
        top += band(ReportTitleBandIndex).HeightPix();
    return top;
}

// Moves to the next column when a band of this height no longer fits above the footer. With page
// height 1100, bottom margin 50 and footer 40, a band of 30 still fits at top 980 (980 + 30 + 40 =
// 1050) and moves on at 981. In the last column nothing happens, as CheckPageBreak decides there.
void TFormatRun::CheckNextColumn(qint32 Height)
{
    if (ColumnNo >= report_.PageOptions()->ColumnCount())
        return;
    const qint32 footer = shownOnPage(PageFooterBandIndex) ? band(PageFooterBandIndex).HeightPix() : 0;
    if (qint64(CurrentTop) + Height + footer <= pageHeight_ - bottomMargin_)
        return;
    ++ColumnNo;
    // The width of the column header band sets the column step even when that band is hidden. The
    // new top lies below the page header and title, which are not repeated for a column, and the
    // column header is then printed again.
    ColumnLeft += report_.BandWidth(ColumnHeaderBandIndex) + report_.PageOptions()->ColumnSpace();
    CurrentTop = topMargin_;
    if (shownOnPage(PageHeaderBandIndex))
        CurrentTop += band(PageHeaderBandIndex).HeightPix();
    if (report_.CurrentPage == 1 && visible(ReportTitleBandIndex))
        CurrentTop += band(ReportTitleBandIndex).HeightPix();
    PrintColumnHeader();
}

// BandHeight must hold the height of the band about to be placed. True means the old page was
// closed and a new one begun or refused, so callers test ContinueRun before they place anything.
bool TFormatRun::CheckPageBreak(int BandIndex)
{
    const TxrReportPageOptions* page = report_.PageOptions();
    bool pageBreak = false;
    // A forced break needs something below the fixed headers; otherwise a band that is first on
    // its page would break again and leave an empty page.
    if (band(BandIndex).ForceNewPage() && canForceNewPage(BandIndex) && CurrentTop > FirstLineTop()) {
        pageBreak = true;
    } else if (page->RecordsPerPage() > 0 && RecordsOnPage == page->RecordsPerPage()) {
        pageBreak = true;
    } else if (ColumnNo == page->ColumnCount()) {
        // Room is kept for page totals only while they are still to come. With a limit of 1050,
        // totals 30, footer 40 and a band of 30, top 950 still fits exactly and 951 breaks.
        const qint32 totals = LastBand != PageTotalsBandIndex && shownOnPage(PageTotalsBandIndex)
                                  ? band(PageTotalsBandIndex).HeightPix()
                                  : 0;
        const qint32 footer = shownOnPage(PageFooterBandIndex) ? band(PageFooterBandIndex).HeightPix() : 0;
        pageBreak = qint64(CurrentTop) + totals + footer + BandHeight > pageHeight_ - bottomMargin_;
    }
    if (!pageBreak)
        return false;
    // The order matters: totals, then footer and free objects, must be written while the old page
    // is open, and StartNewPage resets the values they are computed from.
    PrintPageTotals();
    PrintFreeObjects();
    closePage();
    RecordsOnPage = 0;
    StartNewPage();
    return true;
}

void TFormatRun::closePage()
{
    writer_.ClosePage();
}

// LastBand keeps the totals from being printed twice on one page; StartNewPage sets it back to -1.
void TFormatRun::PrintPageTotals()
{
    if (!shownOnPage(PageTotalsBandIndex) || LastBand == PageTotalsBandIndex)
        return;
    {
        TBandValuesKeeper keep(BandHeight, ContentBottom);
        BandHeight = band(PageTotalsBandIndex).HeightPix();
        // The cursor may already stand on the record meant for the next page, so it goes back one
        // while the totals are placed. The answer is kept in a local because dataAtEnd() may
        // change after the step, and each step back needs its step forward.
        const bool stepBack = !SteppedBack && !GroupHeaderPrinted && !dataAtEnd();
        if (stepBack)
            StepBack();
        CheckNextColumn(BandHeight);
        placeColumnBand(PageTotalsBandIndex);
        if (stepBack)
            StepForward();
        CurrentTop += BandHeight;
    }
    LastBand = PageTotalsBandIndex;
}

// Once the data has ended, the footer appears only with OnLastPage set.
void TFormatRun::PrintPageFooter()
{
    const TXRBand& footer = band(PageFooterBandIndex);
    if (!footer.Visible() || (dataAtEnd() && !footer.OnLastPage()) || !shownOnPage(PageFooterBandIndex))
        return;
    {
        TBandValuesKeeper keep(BandHeight, ContentBottom);
        BandHeight = footer.HeightPix();
        const bool stepBack = !SteppedBack && !GroupHeaderPrinted && !dataAtEnd();
        if (stepBack)
            StepBack();
        // The footer sits at a fixed place whatever CurrentTop is: page height 1100, bottom margin
        // 50 and footer 40 put it at 1010.
        placeBand(PageFooterBandIndex, leftMargin_, pageHeight_ - bottomMargin_ - BandHeight, BandHeight);
        if (stepBack)
            StepForward();
        CurrentTop += BandHeight;
    }
    LastBand = PageFooterBandIndex;
}

// Prints the footer first, then the report's own objects, measured from the page corner without
// margins.
void TFormatRun::PrintFreeObjects()
{
    PrintPageFooter();
    for (int i = 0; i < report_.ComponentCount(); ++i) {
        rtl::TComponent* component = report_.Components(i);
        // A band is a printable too, so without this test it would be placed again as a free
        // object.
        if (AsBand(component))
            continue;
        if (TXRPrintable* object = AsPrintable(component))
            PlaceBandObject(0, 0, -1, *object);
    }
}

// BandHeight is set first because CheckPageBreak reads it. The column check goes before the page
// check, which looks at the remaining height only in the last column.
void TFormatRun::PrintGroupHeader(int BandIndex)
{
    BandHeight = band(BandIndex).HeightPix();
    CheckNextColumn(BandHeight);
    if (CheckPageBreak(BandIndex) && !ContinueRun)
        return;
    placeColumnBand(BandIndex);
    CurrentTop += BandHeight;
    LastBand = BandIndex;
}

void TFormatRun::PrintGroupTotals(int BandIndex)
{
    BandHeight = band(BandIndex).HeightPix();
    CheckNextColumn(BandHeight);
    // A group change is seen on the first record of the new group, so the cursor goes back for the
    // totals to read the closed group's last record. SteppedBack stays set: further group totals,
    // and page totals or footer from a break below, then do not step back again. Nothing here
    // steps forward.
    if (!SteppedBack && !dataAtEnd()) {
        StepBack();
        SteppedBack = true;
    }
    if (CheckPageBreak(BandIndex) && !ContinueRun)
        return;
    placeColumnBand(BandIndex);
    CurrentTop += BandHeight;
    LastBand = BandIndex;
}

// The page and group record numbers follow the cursor: page record 8 becomes 7 here and 8 again in
// StepForward, so the two must be called in pairs.
void TFormatRun::StepBack()
{
    TxrReportDataOptions* data = report_.DataOptions();
    data->DatasetPrev();
    --report_.FPageRecNo;
    --report_.FGroup1RecNo;
    --report_.FGroup2RecNo;
    --report_.FGroup3RecNo;
    // The other sources keep their cursor in the record number itself: moving it
    // again would skip a record.
    if (data->DataSourceType() == rdstDB)
        --report_.FRecNo;
}

void TFormatRun::StepForward()
{
    TxrReportDataOptions* data = report_.DataOptions();
    data->DatasetNext();
    ++report_.FPageRecNo;
    ++report_.FGroup1RecNo;
    ++report_.FGroup2RecNo;
    ++report_.FGroup3RecNo;
    // The same source test as in StepBack, or the record number would drift by one with each pair.
    if (data->DataSourceType() == rdstDB)
        ++report_.FRecNo;
}
