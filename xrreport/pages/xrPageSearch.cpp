/*
 * Turns the records of prepared pages into cell positions and uses them to find the next matching
 * label or the object under a point. Both lookups load one page in reading order, pick candidates
 * by their stored rectangles and replay only those from the report's stream, starting at the
 * offset each position keeps. Loading the whole stream takes its stored table instead, where there
 * is one and it still fits the pages. Each lookup puts the stream's position back, since a running
 * writer appends there.
 */
#include "xrreport/pages/xrPageSearch.h"

#include "platform/rtl/rtlStreams.h"
#include "xrcommon/xrUtils.h"
#include "xrreport/model/xrCustomReport.h"
#include "xrreport/model/xrLabel.h"
#include "xrreport/model/xrPageStream.h"
#include "xrreport/pages/xrPageStreamFormat.h"
#include "xrreport/model/xrPrintable.h"
#include "xrreport/model/xrReportCellPositions.h"

#include <QLocale>

namespace {

// Band codes and prcPlain fall to the default, so a hit on them counts only when the caller asks
// for all objects.
bool isObjectCode(qint32 code)
{
    switch (code) {
    case prcLabel:
    case prcImage:
    case prcShape:
    case prcCheckbox:
    case prcLabel + prcFreeOffset:
    case prcImage + prcFreeOffset:
    case prcShape + prcFreeOffset:
    case prcCheckbox + prcFreeOffset:
        return true;
    default:
        return false;
    }
}

// The positions of the current page in reading order, as search and hit-testing use.
void loadSortedPage(TXRCustomReport& report, qint32 page, const TStringArray& filter,
                    TxrReportCellPositions& positions)
{
    positions.HorzCellDiff = 1;
    positions.VertCellDiff = 1;
    LoadStaticPageObjects(report, page, filter, positions);
    positions.Sort();
}

// The object recorded at the item's offset, read back; null when the record's code
// is not to be replayed.
std::unique_ptr<TXRPrintable> replay(TXRCustomReport& report, const TxrReportCellPosition& item, bool allObjects,
                                     rtl::TRect& r, bool& visible)
{
    rtl::TStream& stream = *report.Stream();
    // The offset names the record's code. The rest of the record follows directly, so nothing may
    // move the stream between reading the code and Draw.
    stream.SetPosition(item.StreamPos());
    const qint32 code = ReadPageInt32(stream);
    if (!allObjects && !isObjectCode(code))
        return nullptr;
    std::unique_ptr<TXRPrintable> object = CreateRecordObject(code, report);
    visible = true;
    // CreateRecordObject left the object in osReading: without a canvas, Draw takes the record in
    // and fills r and visible from it.
    object->Draw(nullptr, r, visible);
    return object;
}

} // namespace

void LoadStaticPageObjects(TXRCustomReport& Report, qint32 PageNum, const TStringArray& Filter,
                           TxrReportCellPositions& Positions)
{
    rtl::TStream* stream = Report.Stream();
    if (!stream)
        RaiseInvalidReportStructure(-1);
    TStreamPositionKeeper keep(stream);
    Positions.ReportEngineVersion = PageStreamEngineVersion(Report);
    if (PageNum > 0) {
        ReadPageRecords(Report, LocatePage(Report, PageNum), Filter, Positions);
        return;
    }
    const qint32 pageCount = PageStreamPageCount(*stream);
    const auto readAll = [&](const TStringArray& filter) {
        for (qint32 page = 1; page <= pageCount; ++page)
            ReadPageRecords(Report, LocatePage(Report, page), filter, Positions);
    };
    if (!HasStoredCellTable(Report)) {
        readAll(Filter);
        return;
    }
    // LoadFromStream expects to start right behind the table's length field, which is where the
    // anchors begin: with 3 pages in a stream of 1000 bytes, 1000 - 4 - 12 = 984.
    stream->SetPosition(stream->Size() - 4 - 4 * qint64(pageCount));
    Positions.LoadFromStream(*stream);
    // A table whose offsets do not name their records (a file re-headed elsewhere
    // without moving them) is rebuilt from the pages themselves.
    if (!StoredPositionsHold(Report, Positions)) {
        Positions.Clear();
        // Unfiltered, because the table this replaces is taken whole as well: Filter works only
        // where pages are read record by record.
        readAll({});
    }
}

bool LabelTextMatches(const QString& Text, const QString& SearchText, bool MatchCase, bool WholeWord)
{
    const QLocale locale;
    const QString text = MatchCase ? Text : locale.toLower(Text);
    const QString wanted = MatchCase ? SearchText : locale.toLower(SearchText);
    // WholeWord means the whole label: "total" then does not match "total sum", though it does
    // without it. An empty SearchText is contained in every text.
    return WholeWord ? text == wanted : text.contains(wanted);
}

rtl::TRect PreviewFindTextStatic(TXRCustomReport& Report, qint32 CurrentPage, const rtl::TRect& StartRect,
                                 const QString& SearchText, const TTextSearchOptions& Options)
{
    TStreamPositionKeeper keep(Report.Stream());
    TxrReportCellPositions positions;
    loadSortedPage(Report, CurrentPage, {QStringLiteral("TxrLabel")}, positions);
    for (int i = 0; i < positions.Count(); ++i) {
        const TxrReportCellPosition& item = *positions.GetItem(i);
        if (item.PageNum() != CurrentPage)
            continue;
        // Strictly behind the start corner: from Top 40, Left 10 a label at 40/10 is passed over,
        // while 40/11 and 41/0 are candidates. Passing the last result as StartRect therefore
        // continues the search.
        if (item.Top() < StartRect.Top || (item.Top() == StartRect.Top && item.Left() <= StartRect.Left))
            continue;
        rtl::TRect r;
        bool visible = true;
        const std::unique_ptr<TXRPrintable> object = replay(Report, item, false, r, visible);
        const auto* label = dynamic_cast<const TXRLabel*>(object.get());
        // A null object from replay stays null through the cast, so the label test covers it too.
        if (visible && label && LabelTextMatches(label->Text(), SearchText, Options.MatchCase, Options.WholeWord))
            return r;
    }
    return rtl::TRect();
}

std::unique_ptr<TXRPrintable> PreviewObjectAtPos(TXRCustomReport& Report, qint32 CurrentPage, const QPoint& P,
                                                 bool AllObjects)
{
    TStreamPositionKeeper keep(Report.Stream());
    TxrReportCellPositions positions;
    loadSortedPage(Report, CurrentPage, {}, positions);
    // Where objects overlap, the first in reading order wins, not the one drawn last.
    for (int i = 0; i < positions.Count(); ++i) {
        // Each position holds the rectangle its record replays to (only visible objects
        // have one): only the object under the point is read back again.
        const TxrReportCellPosition& item = *positions.GetItem(i);
        if (!rtl::TRect(item.Left(), item.Top(), item.Left() + item.Width(), item.Top() + item.Height())
                 .Contains(P.x(), P.y()))
            continue;
        rtl::TRect r;
        bool visible = true;
        std::unique_ptr<TXRPrintable> object = replay(Report, item, AllObjects, r, visible);
        if (object && visible && r.Contains(P.x(), P.y()))
            return object;
    }
    return nullptr;
}
