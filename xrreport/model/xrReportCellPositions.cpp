#include "xrreport/model/xrReportCellPositions.h"

#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlStreams.h"
#include "xrcommon/xrUtils.h"
#include "xrreport/model/xrPageStream.h"
#include "xrreport/model/xrReportUtils.h"

#include <QtEndian>
#include <algorithm>
#include <bit>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {

constexpr int RecordSizeWithBand = 31;
constexpr int RecordSizeWithoutBand = 30;

bool versionHasBandIndex(const QString& Version)
{
    return !Version.isEmpty() && CompareVersions(Version, BandIndexVersion) >= 0;
}

// Adds Value at its place in the ascending array unless it is there; true when added.
bool insertSortedUnique(TIntArray& Items, qint32 Value)
{
    // A page's boundaries mostly come in ascending order.
    if (Items.isEmpty() || Items.last() < Value) {
        Items.append(Value);
        return true;
    }
    const auto at = std::lower_bound(Items.begin(), Items.end(), Value);
    if (at != Items.end() && *at == Value)
        return false;
    Items.insert(at, Value);
    return true;
}

// An edge's end, computed in 64 bits: the grid works on any values an item holds, and
// one beyond 32 bits stands at the nearest end of them.
qint32 edgeSum(qint64 value)
{
    return qint32(std::clamp<qint64>(value, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

// The intervals of one edge (columns, or a page's rows) in the order they were added,
// each with the largest value any interval up to it holds. A merge starts past the
// leading run that lies wholly more than the tolerance before the item's start: no
// interval there can move the item or match it, and a page's rows, added top to
// bottom, would otherwise be walked whole for each of its items.
class TEdgeIntervals {
public:
    const TInterval& operator[](int i) const { return items_[std::size_t(i)]; }
    int size() const { return int(items_.size()); }
    bool isEmpty() const { return items_.empty(); }
    auto begin() const { return items_.cbegin(); }
    auto end() const { return items_.cend(); }
    void clear()
    {
        items_.clear();
        reach_.clear();
        known_.Clear();
        lastReaching_ = 0;
    }
    void append(const TInterval& Interval)
    {
        const qint32 largest = std::max(Interval.x1, Interval.x2);
        reach_.push_back(reach_.empty() ? largest : std::max(reach_.back(), largest));
        items_.push_back(Interval);
    }
    // The first interval that holds a value at or past Floor, or one up to it does.
    // A page's rows are merged top to bottom: the answer is mostly the last one or the
    // one after it, which are tried before a binary search.
    int FirstReaching(qint64 Floor)
    {
        const int n = size();
        // Past the end counts as reaching, as the binary search's answer when none does.
        const auto reaches = [this, n, Floor](int i) { return i == n || reach_[std::size_t(i)] >= Floor; };
        const int last = std::min(lastReaching_, n);
        if (reaches(last)) {
            if (last == 0 || !reaches(last - 1))
                return last;
        } else if (reaches(last + 1)) {
            return lastReaching_ = last + 1;
        }
        return lastReaching_ = int(std::lower_bound(reach_.cbegin(), reach_.cend(), Floor,
                                                    [](qint32 Reach, qint64 Value) { return Reach < Value; }) -
                                   reach_.cbegin());
    }

    // A merge that ended on an interval depends on the intervals up to it alone, which
    // never change: an item of the same start and extent (the columns' items, a row's
    // objects) ends the same way. The list is merged with one tolerance and one set
    // of flags throughout.
    bool Known(qint32& Start, qint32& Extent) const
    {
        const TIntPairMemo::TEntry* known = known_.Find(Start, Extent);
        if (!known)
            return false;
        Start = known->Value1;
        Extent = known->Value2;
        return true;
    }
    void Remember(qint32 Start, qint32 Extent, qint32 MergedStart, qint32 MergedExtent)
    {
        known_.Add(Start, Extent, MergedStart, MergedExtent);
    }

private:
    std::vector<TInterval> items_;
    std::vector<qint32> reach_;
    int lastReaching_ = 0;
    TIntPairMemo known_;
};

// mergeEdge for an item whose start and extent the list does not know; out of line, so
// that the look-up before it costs no more than itself.
[[gnu::noinline]] void mergeNewEdge(TEdgeIntervals& Intervals, qint32& Start, qint32& Extent, qint32 Tolerance, bool SmartOverlap,
                  bool AdjustCellBounds)
{
    const qint32 overlap = SmartOverlap ? 1 : 0;
    const auto within = [Tolerance](qint32 a, qint32 b) { return std::abs(qint64(a) - b) <= Tolerance; };
    const qint32 start = Start, extent = Extent;
    qint32 b = Start;
    qint32 c = edgeSum(qint64(Start) + Extent - overlap);
    const int n = Intervals.size();
    for (int i = Intervals.FirstReaching(qint64(Start) - std::max(Tolerance, 0)); i < n; ++i) {
        const TInterval& interval = Intervals[i];
        if (AdjustCellBounds && within(interval.x1, b)) {
            b = interval.x1;
            Start = interval.x1;
            c = edgeSum(qint64(b) + Extent - overlap);
        }
        if (interval.x1 == b) {
            if (AdjustCellBounds && within(interval.x2, c)) {
                c = interval.x2;
                Extent = edgeSum(qint64(c) - b + overlap);
            }
            if (interval.x2 == c) {
                Intervals.Remember(start, extent, Start, Extent);
                return;
            }
        }
        if (within(interval.x2, b)) {
            b = interval.x2;
            Start = interval.x2;
        }
    }
    Intervals.append(TInterval{b, c});
}

// Merges one edge of an item (Left/Width or Top/Height) into an interval list; the
// item's start and extent may be snapped onto an existing interval. Most items repeat
// a merge already done: that costs a look-up.
void mergeEdge(TEdgeIntervals& Intervals, qint32& Start, qint32& Extent, qint32 Tolerance, bool SmartOverlap,
               bool AdjustCellBounds)
{
    if (!Intervals.Known(Start, Extent))
        mergeNewEdge(Intervals, Start, Extent, Tolerance, SmartOverlap, AdjustCellBounds);
}

// The sort key of reading order; bands (codes below 100) before objects at one place.
struct TCellSortKey {
    qint32 PageNum, Top, Left, Kind;
    bool operator<(const TCellSortKey& Other) const
    {
        if (PageNum != Other.PageNum)
            return PageNum < Other.PageNum;
        if (Top != Other.Top)
            return Top < Other.Top;
        if (Left != Other.Left)
            return Left < Other.Left;
        return Kind < Other.Kind;
    }
};

} // namespace

QString CellPositionClassName(quint16 ObjectType)
{
    switch (ObjectType) {
    case 101: case 201: return QStringLiteral("TxrLabel");
    case 104: case 204: return QStringLiteral("TxrImage");
    case 106: case 206: return QStringLiteral("TxrShape");
    case 107: case 207: return QStringLiteral("TxrCheckbox");
    default: return ObjectType < 100 ? QStringLiteral("TxrBand") : QString();
    }
}

// ---- TxrReportCellPosition ----

const rtl::TClassInfo& TxrReportCellPosition::StaticClassInfo()
{
    static const rtl::TClassInfo info = [] {
        using T = TxrReportCellPosition;
        using K = rtl::TPropKind;
        rtl::TClassInfo i(QStringLiteral("TxrReportCellPosition"), &rtl::TCollectionItem::StaticClassInfo());
        rtl::TPropertyDeclarer<T>(i)
            .Ordinal(QStringLiteral("Left"), K::Int32, &T::Left, &T::SetLeft)
            .Ordinal(QStringLiteral("Top"), K::Int32, &T::Top, &T::SetTop)
            .Ordinal(QStringLiteral("ZOrder"), K::Int32, &T::ZOrder, &T::SetZOrder)
            .Ordinal(QStringLiteral("Width"), K::Int32, &T::Width, &T::SetWidth)
            .Ordinal(QStringLiteral("Height"), K::Int32, &T::Height, &T::SetHeight)
            .Ordinal(QStringLiteral("ObjectType"), K::UInt16, &T::ObjectType, &T::SetObjectType)
            .Ordinal(QStringLiteral("PageNum"), K::Int32, &T::PageNum, &T::SetPageNum)
            .Ordinal(QStringLiteral("BandIndex"), K::Int8, &T::BandIndex, &T::SetBandIndex)
            .Ordinal(QStringLiteral("StreamPos"), K::UInt32, &T::StreamPos, &T::SetStreamPos)
            .Ordinal(QStringLiteral("Col"), K::Int32, &T::Col, &T::SetCol)
            .Ordinal(QStringLiteral("Row"), K::Int32, &T::Row, &T::SetRow)
            .Ordinal(QStringLiteral("ColSpan"), K::Int32, &T::ColSpan, &T::SetColSpan)
            .Ordinal(QStringLiteral("RowSpan"), K::Int32, &T::RowSpan, &T::SetRowSpan);
        return i;
    }();
    return info;
}

TxrReportCellPosition::TxrReportCellPosition(rtl::TCollection* Collection) : rtl::TCollectionItem(Collection) {}

void TxrReportCellPosition::Assign(const rtl::TPersistent* Source)
{
    const auto* source = dynamic_cast<const TxrReportCellPosition*>(Source);
    if (!source || source == this)
        return;
    FLeft = source->FLeft;
    FTop = source->FTop;
    FZOrder = source->FZOrder;
    FWidth = source->FWidth;
    FHeight = source->FHeight;
    FObjectType = source->FObjectType;
    FPageNum = source->FPageNum;
    FBandIndex = source->FBandIndex;
    FStreamPos = source->FStreamPos;
    FCol = source->FCol;
    FRow = source->FRow;
    FColSpan = source->FColSpan;
    FRowSpan = source->FRowSpan;
}

void TxrReportCellPosition::SaveToStream(rtl::TStream& Stream) const
{
    const auto* owner = dynamic_cast<const TxrReportCellPositions*>(Collection());
    SaveToStream(Stream, !owner || owner->HasBandIndex());
}

void TxrReportCellPosition::SaveToStream(rtl::TStream& Stream, bool WithBandIndex) const
{
    // One write an item: a formatting run writes one for every visible record.
    if (WithBandIndex)
        Stream.WriteValues(FLeft, FTop, FZOrder, FWidth, FHeight, FObjectType, FPageNum, FBandIndex, FStreamPos);
    else
        Stream.WriteValues(FLeft, FTop, FZOrder, FWidth, FHeight, FObjectType, FPageNum, FStreamPos);
}

namespace {

// One stored item from its bytes, which begin at stream offset At; the geometry is
// checked as ReadPagePixels checks it.
void decodeItem(const uchar* p, qint64 At, bool WithBand, TCellItem& Item)
{
    const auto int32At = [p](int offset) { return qFromLittleEndian<qint32>(p + offset); };
    Item.Left = CheckedPagePixels(int32At(0), At);
    Item.Top = CheckedPagePixels(int32At(4), At + 4);
    Item.ZOrder = int32At(8);
    Item.Width = CheckedPagePixels(int32At(12), At + 12);
    Item.Height = CheckedPagePixels(int32At(16), At + 16);
    Item.ObjectType = qFromLittleEndian<quint16>(p + 20);
    Item.PageNum = int32At(22);
    Item.BandIndex = WithBand ? qint8(p[26]) : qint8(-1);
    Item.StreamPos = qFromLittleEndian<quint32>(p + (WithBand ? 27 : 26));
}

} // namespace

void TxrReportCellPosition::LoadFromStream(rtl::TStream& Stream)
{
    const auto* owner = dynamic_cast<const TxrReportCellPositions*>(Collection());
    FLeft = ReadPagePixels(Stream);
    FTop = ReadPagePixels(Stream);
    FZOrder = ReadPageInt32(Stream);
    FWidth = ReadPagePixels(Stream);
    FHeight = ReadPagePixels(Stream);
    FObjectType = Stream.ReadUInt16();
    FPageNum = Stream.ReadInt32();
    if (!owner || owner->HasBandIndex())
        FBandIndex = Stream.ReadInt8();
    FStreamPos = Stream.ReadUInt32();
}

// ---- TxrReportCellPositions ----

const rtl::TClassInfo& TxrReportCellPositions::StaticClassInfo()
{
    static const rtl::TClassInfo info(QStringLiteral("TxrReportCellPositions"), &rtl::TCollection::StaticClassInfo());
    return info;
}

TxrReportCellPositions::TxrReportCellPositions()
    : TxrReportCellPositions(TxrReportCellPosition::StaticClassInfo(),
                             rtl::CollectionItemFactory<TxrReportCellPosition>())
{
}

TxrReportCellPositions::TxrReportCellPositions(const rtl::TClassInfo& ItemClass,
                                               rtl::TCollectionItemFactory Factory)
    : rtl::TCollection(ItemClass, std::move(Factory))
{
}

void TxrReportCellPositions::Assign(const rtl::TPersistent* Source)
{
    const auto* source = dynamic_cast<const TxrReportCellPositions*>(Source);
    if (!source || source == this)
        return;
    rtl::TCollectionUpdate bracket(this);
    resize(source->Count());
    for (int i = 0; i < source->Count(); ++i) {
        // A fresh copy: the geometry before the grid belongs to the source's sort only.
        TxrReportCellPosition* item = GetItem(i);
        item->Assign(source->GetItem(i));
        item->FInitLeft = item->FInitTop = item->FInitWidth = item->FInitHeight = 0;
    }
    HorzCellDiff = source->HorzCellDiff;
    VertCellDiff = source->VertCellDiff;
    SeparatePages = source->SeparatePages;
}

TxrReportCellPosition* TxrReportCellPositions::Add()
{
    return static_cast<TxrReportCellPosition*>(rtl::TCollection::Add());
}

TxrReportCellPosition* TxrReportCellPositions::Add(qint32 aLeft, qint32 aTop, qint32 aZOrder, qint32 aWidth,
                                                   qint32 aHeight, quint16 aObjectType, qint32 aPageNum,
                                                   qint32 aBandIndex, qint64 aStreamPos)
{
    if (aStreamPos < 0 || aStreamPos > 0x7FFFFFFF)
        throw rtl::ERangeError(QString::fromLatin1(rtl::msg::RangeError));
    TxrReportCellPosition* item = Add();
    item->FLeft = aLeft;
    item->FTop = aTop;
    item->FZOrder = aZOrder;
    item->FWidth = aWidth;
    item->FHeight = aHeight;
    item->FObjectType = aObjectType;
    item->FPageNum = aPageNum;
    item->FBandIndex = static_cast<qint8>(aBandIndex);
    item->FStreamPos = static_cast<quint32>(aStreamPos);
    return item;
}

TxrReportCellPosition* TxrReportCellPositions::Insert(int Index)
{
    return static_cast<TxrReportCellPosition*>(rtl::TCollection::Insert(Index));
}

TxrReportCellPosition* TxrReportCellPositions::GetItem(int Index) const
{
    return static_cast<TxrReportCellPosition*>(Items(Index));
}

bool TxrReportCellPositions::HasBandIndex() const
{
    return versionHasBandIndex(ReportEngineVersion);
}

int TxrReportCellPositions::RecordSize() const
{
    return HasBandIndex() ? RecordSizeWithBand : RecordSizeWithoutBand;
}

void TxrReportCellPositions::resize(int Count)
{
    rtl::TCollectionUpdate bracket(this);
    while (this->Count() > Count)
        Delete(this->Count() - 1);
    while (this->Count() < Count)
        Add();
}

void TxrReportCellPositions::SaveToStream(rtl::TStream& Stream) const
{
    const qint64 start = Stream.Position();
    for (int i = 0; i < Count(); ++i)
        GetItem(i)->SaveToStream(Stream);
    Stream.WriteInt32(static_cast<qint32>(Stream.Position() - start));
}

void TxrReportCellPositions::LoadFromStream(rtl::TStream& Stream)
{
    Clear();
    TStoredCellTableReader reader(Stream, Stream.Position(), ReportEngineVersion);
    rtl::TCollectionUpdate bracket(this);
    TCellItem item;
    while (reader.Next(item)) {
        TxrReportCellPosition* added = Add();
        added->FLeft = item.Left;
        added->FTop = item.Top;
        added->FZOrder = item.ZOrder;
        added->FWidth = item.Width;
        added->FHeight = item.Height;
        added->FObjectType = item.ObjectType;
        added->FPageNum = item.PageNum;
        if (HasBandIndex())
            added->FBandIndex = item.BandIndex;
        added->FStreamPos = item.StreamPos;
    }
    Stream.SetPosition(reader.SizeField());
}

// ---- TStoredCellTableReader ----

TStoredCellTableReader::TStoredCellTableReader(rtl::TStream& Stream, qint64 End, const QString& Version)
    : stream_(Stream), withBand_(versionHasBandIndex(Version)),
      recordSize_(withBand_ ? RecordSizeWithBand : RecordSizeWithoutBand)
{
    const qint64 sizeField = End - 4;
    if (sizeField < 0 || sizeField + 4 > Stream.Size())
        RaiseInvalidReportStructure(End);
    Stream.SetPosition(sizeField);
    const qint32 size = Stream.ReadInt32();
    if (size < 0 || size > sizeField || size % recordSize_ != 0)
        RaiseInvalidReportStructure(sizeField);
    start_ = sizeField - size;
    count_ = size / recordSize_;
}

bool TStoredCellTableReader::Next(TCellItem& Item)
{
    if (next_ >= count_)
        return false;
    if (next_ >= blockFirst_ + blockCount_) {
        // Some two thousand items a read.
        constexpr qint64 BlockItems = 2048;
        blockFirst_ = next_;
        blockCount_ = std::min(BlockItems, count_ - next_);
        block_.resize(size_t(blockCount_ * recordSize_));
        stream_.SetPosition(start_ + blockFirst_ * recordSize_);
        stream_.ReadBuffer(block_.data(), qint64(block_.size()));
    }
    const qint64 offset = (next_ - blockFirst_) * recordSize_;
    decodeItem(block_.data() + offset, start_ + next_ * recordSize_, withBand_, Item);
    ++next_;
    return true;
}

void TxrReportCellPositions::Filter(const TStringArray& AllowedClasses, qint32 PageStart, qint32 PageEnd)
{
    const bool allPages = PageStart == -1 && PageEnd == -1;
    rtl::TCollectionUpdate bracket(this);
    int kept = 0;
    for (int i = 0; i < Count(); ++i) {
        TxrReportCellPosition* item = GetItem(i);
        const QString name = CellPositionClassName(item->ObjectType());
        if (name.isEmpty() || !AllowedClasses.contains(name, Qt::CaseInsensitive))
            continue;
        if (!allPages && (item->PageNum() < PageStart || item->PageNum() > PageEnd))
            continue;
        // The kept items are fresh copies, as a filtered list assigned back would be.
        TxrReportCellPosition* copy = GetItem(kept++);
        copy->Assign(item);
        copy->FInitLeft = copy->FInitTop = copy->FInitWidth = copy->FInitHeight = 0;
    }
    resize(kept);
}

// The grid's machinery, in a namespace of its own: the page-at-a-time builder's state
// is made of it.
namespace cellgrid {

// Without separate pages the page header and footer bands and, after page 1, the column
// header band are left out of the reading order with their objects.
bool leftOutOfReadingOrder(qint8 Band, qint32 PageNum)
{
    return Band == PageHeaderBandIndex || Band == PageFooterBandIndex || (Band == ColumnHeaderBandIndex && PageNum > 1);
}

// The grid's cell of an item: the column of its left edge and the columns up to its
// last pixel, the row of its top among its page's rows (First to Last in Rows) and the
// rows up to its last pixel row. A part that finds no column or row is not set.
struct TGridCell {
    bool HasCol = false;
    qint32 Col = -1, ColSpan = 0;
    bool HasRow = false;
    qint32 Row = -1, RowSpan = 0;
};

// gridCell's column and span.
void gridColumn(qint32 Left, qint32 Width, const TIntArray& Cols, TGridCell& Cell)
{
    const auto col = std::upper_bound(Cols.cbegin(), Cols.cend(), Left);
    if (col == Cols.cbegin())
        return;
    const int k = static_cast<int>(col - Cols.cbegin()) - 1;
    const qint32 end = Cols[k] + Width - 1;
    const int e = static_cast<int>(std::lower_bound(Cols.cbegin(), Cols.cend(), end) - Cols.cbegin());
    Cell.HasCol = true;
    Cell.Col = k;
    Cell.ColSpan = e - k;
}

// gridCell's row and span.
void gridRow(qint32 Top, qint32 Height, const TIntArray& Rows, qint32 First, qint32 Last, TGridCell& Cell)
{
    const auto pageBegin = Rows.cbegin() + First;
    const auto pageEnd = Rows.cbegin() + Last;
    const auto row = std::upper_bound(pageBegin, pageEnd, Top);
    if (row == pageBegin)
        return;
    const int r = static_cast<int>(row - Rows.cbegin()) - 1;
    // As for the columns: the span reaches the first boundary at or past the item's
    // last pixel row, or the page's last row; an object several rows high merges them
    // all, wherever on the page it starts.
    const qint32 end = Rows[r] + Height - 1;
    const auto last = std::lower_bound(Rows.cbegin() + r, pageEnd, end);
    Cell.HasRow = true;
    Cell.Row = r;
    Cell.RowSpan = static_cast<int>(last - Rows.cbegin()) - r;
}

// gridRow for an item whose top lies at or below row Hint of the page, as the top of the
// item before it in reading order does: the rows after Hint are tried before a binary
// search. Any other Hint costs the binary search alone.
void gridRowFrom(qint32 Hint, qint32 Top, qint32 Height, const TIntArray& Rows, qint32 First, qint32 Last,
                 TGridCell& Cell)
{
    const qint32* rows = Rows.constData();
    if (Hint < First || Hint >= Last || rows[Hint] > Top) {
        gridRow(Top, Height, Rows, First, Last, Cell);
        return;
    }
    qint32 r = Hint;
    if (r + 1 < Last && rows[r + 1] <= Top) {
        ++r;
        if (r + 1 < Last && rows[r + 1] <= Top)
            r = qint32(std::upper_bound(rows + r + 1, rows + Last, Top) - rows) - 1;
    }
    const qint32 end = rows[r] + Height - 1;
    qint32 e = r;
    if (rows[e] < end) {
        ++e;
        if (e < Last && rows[e] < end)
            e = qint32(std::lower_bound(rows + e + 1, rows + Last, end) - rows);
    }
    Cell.HasRow = true;
    Cell.Row = r;
    Cell.RowSpan = e - r;
}

TGridCell gridCell(qint32 Left, qint32 Top, qint32 Width, qint32 Height, const TIntArray& Cols, const TIntArray& Rows,
                   qint32 First, qint32 Last)
{
    TGridCell cell;
    gridColumn(Left, Width, Cols, cell);
    gridRow(Top, Height, Rows, First, Last, cell);
    return cell;
}

// Where each page's rows lie among the rows of all pages, found as the cells' search
// finds them: by binary search over the rows' page numbers.
struct TPageRowRange {
    qint32 First = 0, Last = 0;
};

TPageRowRange pageRowRange(const TPageRowPositions& PageRows, qint32 PageNum)
{
    const auto byPage = [](const TPageRowPosition& a, const TPageRowPosition& b) { return a.PageNum < b.PageNum; };
    const TPageRowPosition key{0, PageNum};
    const auto begin = std::lower_bound(PageRows.cbegin(), PageRows.cend(), key, byPage);
    const auto end = std::upper_bound(begin, PageRows.cend(), key, byPage);
    return {qint32(begin - PageRows.cbegin()), qint32(end - PageRows.cbegin())};
}

// The grid over items in either store, one item after another in the order they come.
// Items gives, for item i: page(i), code(i), left(i), top(i), width(i), height(i) (the
// last four as references the grid may move). A run of items of one page ends at the
// first item of a later page, or when EndRun says so: a caller that holds one page's
// items at a time ends each page (indexes then count within the page).
template <typename Items>
class TGridState {
public:
    TGridState(qint32 HorzCellDiff, qint32 VertCellDiff, bool SmartOverlap, const TCellGridOptions& Options,
               TIntArray& BlankRowPositions)
        : horz_(HorzCellDiff), vert_(VertCellDiff), smartOverlap_(SmartOverlap),
          suppressBlankRows_(Options.SuppressBlankRows), suppressBlankCols_(Options.SuppressBlankCols),
          collapseBlankRows_(Options.CollapseBlankRows), adjustCellBounds_(Options.AdjustCellBounds),
          blankRows_(BlankRowPositions)
    {
        blankRows_.clear();
    }

    // The rows alone: the columns move only left edges and widths.
    void SkipColumns() { withColumns_ = false; }

    void Add(Items& items, int i)
    {
        if (items.code(i) >= 200)
            return;
        if (withColumns_)
            mergeEdge(columns_, items.left(i), items.width(i), horz_, smartOverlap_, adjustCellBounds_);
        if (items.page(i) > currentPage_) {
            if (!rows_.isEmpty())
                finishPage(items);
            currentPage_ = items.page(i);
            firstItem_ = i;
        } else if (firstItem_ < 0) {
            firstItem_ = i;
        }
        lastItem_ = i;
        mergeEdge(rows_, items.top(i), items.height(i), vert_, smartOverlap_, adjustCellBounds_);
    }

    // The run's rows are done: its items' tops are final.
    void EndRun(Items& items)
    {
        if (!rows_.isEmpty())
            finishPage(items);
    }

    void Finish(Items& items, TIntArray& ColPositions, TIntArray& RowPositions)
    {
        ColPositions.clear();
        for (const TInterval& column : columns_) {
            insertSortedUnique(ColPositions, column.x1);
            if (!suppressBlankCols_)
                insertSortedUnique(ColPositions, column.x2);
        }
        finishPage(items);
        RowPositions.clear();
        RowPositions.reserve(pageRows_.size());
        for (const TPageRowPosition& row : pageRows_)
            RowPositions.append(row.Position);
    }

    // The rows of every page with their page numbers.
    const TPageRowPositions& PageRows() const { return pageRows_; }

private:
    void finishPage(Items& items)
    {
        const int n = static_cast<int>(rows_.size());
        bool overlap = false;
        for (int i = 0; i + 1 < n; ++i)
            if (rows_[i].x1 != rows_[i + 1].x1 && rows_[i].x2 > rows_[i + 1].x1)
                overlap = true;
        TIntArray bounds;
        qint32 shift = 0;
        for (int i = 0; i < n; ++i) {
            const bool last = i == n - 1;
            insertSortedUnique(bounds, rows_[i].x1 - shift);
            if (shift != 0 && firstItem_ >= 0)
                for (int k = firstItem_; k <= lastItem_; ++k)
                    if (items.top(k) == rows_[i].x1)
                        items.top(k) = rows_[i].x1 - shift;
            if (suppressBlankRows_)
                continue;
            if (last || overlap || std::abs(rows_[i].x2 - rows_[i + 1].x1) > vert_) {
                if (insertSortedUnique(bounds, rows_[i].x2 - shift) && last)
                    blankRows_.append(bounds.last());
                // A gap within the tolerance moves nothing: it never gets here.
                if (collapseBlankRows_ && !overlap && !last && rows_[i + 1].x1 - rows_[i].x2 > 0)
                    shift += rows_[i + 1].x1 - rows_[i].x2;
            }
        }
        for (qint32 position : bounds)
            pageRows_.append(TPageRowPosition{position, currentPage_});
        rows_.clear();
    }

    qint32 horz_, vert_;
    bool smartOverlap_, suppressBlankRows_, suppressBlankCols_, collapseBlankRows_, adjustCellBounds_;
    bool withColumns_ = true;
    TIntArray& blankRows_;
    TEdgeIntervals columns_;
    TEdgeIntervals rows_;  // of the current page
    TPageRowPositions pageRows_;
    qint32 currentPage_ = 1;
    int firstItem_ = -1;
    int lastItem_ = -1;
};

// The reading order's key of an item.
TCellSortKey sortKey(qint32 PageNum, qint32 Top, qint32 Left, quint16 ObjectType)
{
    return TCellSortKey{PageNum, Top, Left, ObjectType < 100 ? ObjectType : 100};
}


} // namespace cellgrid

void TxrReportCellPositions::Sort()
{
    // The values are sorted apart from the items and written back into them in order:
    // equal to building a new list, without re-creating every item.
    struct TEntry {
        TCellSortKey Key;
        int Index;
    };
    std::vector<TEntry> entries;
    entries.reserve(static_cast<size_t>(Count()));
    for (int i = 0; i < Count(); ++i) {
        const TxrReportCellPosition* item = GetItem(i);
        if (!SeparatePages && cellgrid::leftOutOfReadingOrder(item->BandIndex(), item->PageNum()))
            continue;
        entries.push_back(TEntry{cellgrid::sortKey(item->PageNum(), item->Top(), item->Left(), item->ObjectType()), i});
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const TEntry& a, const TEntry& b) { return a.Key < b.Key; });

    struct TValues {
        qint32 Left, Top, ZOrder, Width, Height;
        quint16 ObjectType;
        qint32 PageNum;
        qint8 BandIndex;
        quint32 StreamPos;
        qint32 Col, Row, ColSpan, RowSpan;
    };
    std::vector<TValues> sorted;
    sorted.reserve(entries.size());
    for (const TEntry& entry : entries) {
        const TxrReportCellPosition* s = GetItem(entry.Index);
        sorted.push_back(TValues{s->FLeft, s->FTop, s->FZOrder, s->FWidth, s->FHeight, s->FObjectType, s->FPageNum,
                                 s->FBandIndex, s->FStreamPos, s->FCol, s->FRow, s->FColSpan, s->FRowSpan});
    }
    rtl::TCollectionUpdate bracket(this);
    resize(static_cast<int>(sorted.size()));
    for (int i = 0; i < Count(); ++i) {
        const TValues& v = sorted[static_cast<size_t>(i)];
        TxrReportCellPosition* d = GetItem(i);
        d->FLeft = d->FInitLeft = v.Left;
        d->FTop = d->FInitTop = v.Top;
        d->FWidth = d->FInitWidth = v.Width;
        d->FHeight = d->FInitHeight = v.Height;
        d->FZOrder = v.ZOrder;
        d->FObjectType = v.ObjectType;
        d->FPageNum = v.PageNum;
        d->FBandIndex = v.BandIndex;
        d->FStreamPos = v.StreamPos;
        d->FCol = v.Col;
        d->FRow = v.Row;
        d->FColSpan = v.ColSpan;
        d->FRowSpan = v.RowSpan;
    }
}

void TxrReportCellPositions::CalculateColumnAndRowPositions(const TCellGridOptions& Options,
                                                            TIntArray& ColPositions, TIntArray& RowPositions,
                                                            TIntArray& BlankRowPositions)
{
    struct TItems {
        TxrReportCellPositions& p;
        qint32 page(int i) const { return p.GetItem(i)->FPageNum; }
        quint16 code(int i) const { return p.GetItem(i)->FObjectType; }
        qint32& left(int i) { return p.GetItem(i)->FLeft; }
        qint32& top(int i) { return p.GetItem(i)->FTop; }
        qint32& width(int i) { return p.GetItem(i)->FWidth; }
        qint32& height(int i) { return p.GetItem(i)->FHeight; }
    } items{*this};
    ColPositions.clear();
    RowPositions.clear();
    BlankRowPositions.clear();
    if (Count() == 0)
        return;
    cellgrid::TGridState<TItems> grid(HorzCellDiff, VertCellDiff, SmartOverlap, Options, BlankRowPositions);
    for (int i = 0; i < Count(); ++i)
        grid.Add(items, i);
    grid.Finish(items, ColPositions, RowPositions);

    // Boundaries are ascending and unique within a page and pages ascend, so the cells
    // are found by binary search.
    qint32 rangePage = -1;
    cellgrid::TPageRowRange range;
    for (int i = 0; i < Count(); ++i) {
        TxrReportCellPosition* item = GetItem(i);
        if (item->FPageNum != rangePage) {
            rangePage = item->FPageNum;
            range = cellgrid::pageRowRange(grid.PageRows(), rangePage);
        }
        const cellgrid::TGridCell c = cellgrid::gridCell(item->FLeft, item->FTop, item->FWidth, item->FHeight,
                                                         ColPositions, RowPositions, range.First, range.Last);
        if (c.HasCol) {
            item->FCol = c.Col;
            item->FColSpan = c.ColSpan;
        }
        if (c.HasRow) {
            item->FRow = c.Row;
            item->FRowSpan = c.RowSpan;
        }
    }
}

// ---- TIntPairMemo ----

void TIntPairMemo::Add(qint32 Key1, qint32 Key2, qint32 Value1, qint32 Value2)
{
    if ((count_ + 1) * 2 > entries_.size()) {
        if (entries_.size() < MaxEntries * 2)
            rehash(std::max<std::size_t>(16, entries_.size() * 2));
        else
            Clear();
    }
    std::size_t i = slot(Key1, Key2);
    while (entries_[i].Used)
        i = (i + 1) & mask_;
    entries_[i] = TEntry{true, Key1, Key2, Value1, Value2};
    ++count_;
}

void TIntPairMemo::Clear()
{
    if (count_ == 0)
        return;
    std::fill(entries_.begin(), entries_.end(), TEntry());
    count_ = 0;
}

void TIntPairMemo::rehash(std::size_t Slots)
{
    std::vector<TEntry> kept;
    kept.swap(entries_);
    entries_.resize(Slots);
    mask_ = Slots - 1;
    shift_ = 64 - std::countr_zero(Slots);
    count_ = 0;
    for (const TEntry& entry : kept)
        if (entry.Used)
            Add(entry.Key1, entry.Key2, entry.Value1, entry.Value2);
}

// ---- TCellGrid ----

void TCellGrid::Set(const TIntArray& ColPositions, const TIntArray& RowPositions, const TPageRowPositions& PageRows)
{
    cols_ = ColPositions;
    rows_ = RowPositions;
    qint32 lastPage = 0;
    for (const TPageRowPosition& row : PageRows)
        lastPage = std::max(lastPage, row.PageNum);
    pages_.clear();
    pages_.reserve(std::size_t(lastPage) + 1);
    for (qint32 page = 0; page <= lastPage; ++page) {
        const cellgrid::TPageRowRange range = cellgrid::pageRowRange(PageRows, page);
        pages_.emplace_back(range.First, range.Last);
    }
    knownCols_.Clear();
    lastRow_ = -1;
    computed_ = true;
}

TCellGrid::TCell TCellGrid::Cell(const TCellItem& Item) const
{
    TCell cell;
    if (!computed_)
        return cell;
    // A cell not found leaves the defaults, which is what gridCell leaves.
    if (const TIntPairMemo::TEntry* known = knownCols_.Find(Item.Left, Item.Width)) {
        cell.Col = known->Value1;
        cell.ColSpan = known->Value2;
    } else {
        cellgrid::TGridCell found;
        cellgrid::gridColumn(Item.Left, Item.Width, cols_, found);
        knownCols_.Add(Item.Left, Item.Width, found.Col, found.ColSpan);
        cell.Col = found.Col;
        cell.ColSpan = found.ColSpan;
    }
    // A page without rows of its own finds none; the columns are everyone's.
    const auto range = Item.PageNum >= 0 && std::size_t(Item.PageNum) < pages_.size()
                           ? pages_[std::size_t(Item.PageNum)]
                           : std::pair<qint32, qint32>(qint32(rows_.size()), qint32(rows_.size()));
    // Most objects lie in the row of the object before them: the search starts there.
    cellgrid::TGridCell found;
    cellgrid::gridRowFrom(lastRow_, Item.Top, Item.Height, rows_, range.first, range.second, found);
    if (found.HasRow)
        lastRow_ = found.Row;
    cell.Row = found.Row;
    cell.RowSpan = found.RowSpan;
    return cell;
}

void TCellGrid::SetPosition(const TCellItem& Item, const TCell& Cell, TxrReportCellPosition& Position)
{
    Position.SetStreamPos(Item.StreamPos);
    Position.SetZOrder(Item.ZOrder);
    Position.SetPageNum(Item.PageNum);
    Position.SetObjectType(Item.ObjectType);
    Position.SetBandIndex(Item.BandIndex);
    Position.SetLeft(Item.Left);
    Position.SetTop(Item.Top);
    Position.SetWidth(Item.Width);
    Position.SetHeight(Item.Height);
    Position.SetCol(Cell.Col);
    Position.SetColSpan(Cell.ColSpan);
    Position.SetRow(Cell.Row);
    Position.SetRowSpan(Cell.RowSpan);
}

// ---- TCellGridBuilder ----

namespace cellgrid {

struct TPageItems {
    std::vector<TCellItem>* items = nullptr;
    qint32 page(int i) const { return (*items)[std::size_t(i)].PageNum; }
    quint16 code(int i) const { return (*items)[std::size_t(i)].ObjectType; }
    qint32& left(int i) { return (*items)[std::size_t(i)].Left; }
    qint32& top(int i) { return (*items)[std::size_t(i)].Top; }
    qint32& width(int i) { return (*items)[std::size_t(i)].Width; }
    qint32& height(int i) { return (*items)[std::size_t(i)].Height; }
};

} // namespace cellgrid

class TCellGridBuilder::TState : public cellgrid::TGridState<cellgrid::TPageItems> {
public:
    using cellgrid::TGridState<cellgrid::TPageItems>::TGridState;
    cellgrid::TPageItems items;
    bool any = false;
};

TCellGridBuilder::TCellGridBuilder(qint32 HorzCellDiff, qint32 VertCellDiff, const TCellGridOptions& Options,
                                   TIntArray& BlankRowPositions)
    : state_(std::make_unique<TState>(HorzCellDiff, VertCellDiff, true, Options, BlankRowPositions))
{
}

TCellGridBuilder::~TCellGridBuilder() = default;

void TCellGridBuilder::AddPage(std::vector<TCellItem>& Items)
{
    state_->items.items = &Items;
    for (int i = 0; i < int(Items.size()); ++i)
        state_->Add(state_->items, i);
    state_->EndRun(state_->items);
    state_->any = state_->any || !Items.empty();
}

void TCellGridBuilder::Finish(TIntArray& ColPositions, TIntArray& RowPositions, TCellGrid& Grid)
{
    std::vector<TCellItem> none;
    state_->items.items = &none;
    if (!state_->any) {
        ColPositions.clear();
        RowPositions.clear();
        return;
    }
    state_->Finish(state_->items, ColPositions, RowPositions);
    Grid.Set(ColPositions, RowPositions, state_->PageRows());
}

// ---- TCellTable ----

void TCellTable::Sort()
{
    // Left out items go first, then the items of each page are sorted; pages that do
    // not come in order are sorted as one.
    if (!SeparatePages)
        std::erase_if(items_, [](const TCellItem& item) {
            return cellgrid::leftOutOfReadingOrder(item.BandIndex, item.PageNum);
        });
    const auto before = [](const TCellItem& a, const TCellItem& b) {
        return cellgrid::sortKey(a.PageNum, a.Top, a.Left, a.ObjectType) <
               cellgrid::sortKey(b.PageNum, b.Top, b.Left, b.ObjectType);
    };
    const bool pagesInOrder = std::is_sorted(items_.begin(), items_.end(), [](const TCellItem& a, const TCellItem& b) {
        return a.PageNum < b.PageNum;
    });
    if (!pagesInOrder) {
        std::stable_sort(items_.begin(), items_.end(), before);
        return;
    }
    for (auto first = items_.begin(); first != items_.end();) {
        const qint32 page = first->PageNum;
        const auto last = std::find_if(first, items_.end(), [page](const TCellItem& item) { return item.PageNum != page; });
        // A page is mostly recorded in reading order already: such a page is left as
        // it is, which is what its sort would give.
        if (!std::is_sorted(first, last, before))
            std::stable_sort(first, last, before);
        first = last;
    }
}

void TCellTable::CalculateColumnAndRowPositions(const TCellGridOptions& Options, TIntArray& ColPositions,
                                                TIntArray& RowPositions, TIntArray& BlankRowPositions)
{
    ColPositions.clear();
    RowPositions.clear();
    BlankRowPositions.clear();
    grid_ = TCellGrid();
    if (items_.empty())
        return;
    cellgrid::TPageItems items{&items_};
    cellgrid::TGridState<cellgrid::TPageItems> grid(HorzCellDiff, VertCellDiff, true, Options, BlankRowPositions);
    for (int i = 0; i < int(items_.size()); ++i)
        grid.Add(items, i);
    grid.Finish(items, ColPositions, RowPositions);
    grid_.Set(ColPositions, RowPositions, grid.PageRows());
}

void TCellTable::SettleRowTops(const TCellGridOptions& Options)
{
    if (items_.empty())
        return;
    cellgrid::TPageItems items{&items_};
    TIntArray blankRows;
    cellgrid::TGridState<cellgrid::TPageItems> grid(HorzCellDiff, VertCellDiff, true, Options, blankRows);
    grid.SkipColumns();
    for (int i = 0; i < int(items_.size()); ++i)
        grid.Add(items, i);
    grid.EndRun(items);
}
