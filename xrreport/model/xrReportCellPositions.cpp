#include "xrreport/model/xrReportCellPositions.h"

#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlStreams.h"
#include "xrcommon/xrUtils.h"
#include "xrreport/model/xrPageStream.h"
#include "xrreport/model/xrReportUtils.h"

#include <QtEndian>
#include <algorithm>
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

// Merges one edge of an item (Left/Width or Top/Height) into an interval list; the
// item's start and extent may be snapped onto an existing interval.
void mergeEdge(TIntervals& Intervals, qint32& Start, qint32& Extent, qint32 Tolerance, bool SmartOverlap,
               bool AdjustCellBounds)
{
    const qint32 overlap = SmartOverlap ? 1 : 0;
    const auto within = [Tolerance](qint32 a, qint32 b) { return std::abs(qint64(a) - b) <= Tolerance; };
    qint32 b = Start;
    qint32 c = edgeSum(qint64(Start) + Extent - overlap);
    for (const TInterval& interval : Intervals) {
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
            if (interval.x2 == c)
                return;
        }
        if (within(interval.x2, b)) {
            b = interval.x2;
            Start = interval.x2;
        }
    }
    Intervals.append(TInterval{b, c});
}

// The sort key of reading order; bands (codes below 100) before objects at one place.
struct TSortKey {
    qint32 PageNum, Top, Left, Kind;
    bool operator<(const TSortKey& Other) const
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

TSortKey sortKey(const TxrReportCellPosition& Item)
{
    return TSortKey{Item.PageNum(), Item.Top(), Item.Left(), Item.ObjectType() < 100 ? Item.ObjectType() : 100};
}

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
    const qint64 sizeField = Stream.Position() - 4;
    if (sizeField < 0 || sizeField + 4 > Stream.Size())
        RaiseInvalidReportStructure(Stream.Position());
    Stream.SetPosition(sizeField);
    const qint32 size = Stream.ReadInt32();
    if (size < 0 || size > sizeField || size % RecordSize() != 0)
        RaiseInvalidReportStructure(sizeField);
    Stream.SetPosition(sizeField - size);
    rtl::TCollectionUpdate bracket(this);
    for (qint32 n = size / RecordSize(); n > 0; --n)
        Add()->LoadFromStream(Stream);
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

void TxrReportCellPositions::Sort()
{
    // The values are sorted apart from the items and written back into them in order:
    // equal to building a new list, without re-creating every item.
    struct TEntry {
        TSortKey Key;
        int Index;
    };
    std::vector<TEntry> entries;
    entries.reserve(static_cast<size_t>(Count()));
    for (int i = 0; i < Count(); ++i) {
        const TxrReportCellPosition* item = GetItem(i);
        if (!SeparatePages) {
            const qint8 band = item->BandIndex();
            if (band == PageHeaderBandIndex || band == PageFooterBandIndex ||
                (band == ColumnHeaderBandIndex && item->PageNum() > 1))
                continue;
        }
        entries.push_back(TEntry{sortKey(*item), i});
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

void TxrReportCellPositions::CalculateColumnAndRowPositions(bool /*SeparatePages*/, bool SuppressBlankRows,
                                                            bool SuppressBlankCols, bool /*CollapseBlankCols*/,
                                                            bool CollapseBlankRows, bool AdjustCellBounds,
                                                            TIntArray& ColPositions, TIntArray& RowPositions,
                                                            TIntArray& BlankRowPositions)
{
    ColPositions.clear();
    RowPositions.clear();
    BlankRowPositions.clear();
    if (Count() == 0)
        return;

    TIntervals columns;
    TIntervals rows;  // of the current page
    TPageRowPositions pageRows;
    qint32 currentPage = 1;
    int firstItem = -1;
    int lastItem = -1;

    const auto finishPage = [&] {
        const int n = static_cast<int>(rows.size());
        bool overlap = false;
        for (int i = 0; i + 1 < n; ++i)
            if (rows[i].x1 != rows[i + 1].x1 && rows[i].x2 > rows[i + 1].x1)
                overlap = true;
        TIntArray bounds;
        qint32 shift = 0;
        for (int i = 0; i < n; ++i) {
            const bool last = i == n - 1;
            insertSortedUnique(bounds, rows[i].x1 - shift);
            if (shift != 0 && firstItem >= 0)
                for (int k = firstItem; k <= lastItem; ++k)
                    if (GetItem(k)->FTop == rows[i].x1)
                        GetItem(k)->FTop = rows[i].x1 - shift;
            if (SuppressBlankRows)
                continue;
            if (last || overlap || std::abs(rows[i].x2 - rows[i + 1].x1) > VertCellDiff) {
                if (insertSortedUnique(bounds, rows[i].x2 - shift) && last)
                    BlankRowPositions.append(bounds.last());
                // A gap within the tolerance moves nothing: it never gets here.
                if (CollapseBlankRows && !overlap && !last && rows[i + 1].x1 - rows[i].x2 > 0)
                    shift += rows[i + 1].x1 - rows[i].x2;
            }
        }
        for (qint32 position : bounds)
            pageRows.append(TPageRowPosition{position, currentPage});
        rows.clear();
    };

    for (int i = 0; i < Count(); ++i) {
        TxrReportCellPosition* item = GetItem(i);
        if (item->FObjectType >= 200)
            continue;
        mergeEdge(columns, item->FLeft, item->FWidth, HorzCellDiff, SmartOverlap, AdjustCellBounds);
        if (item->FPageNum > currentPage) {
            if (!rows.isEmpty())
                finishPage();
            currentPage = item->FPageNum;
            firstItem = i;
        } else if (firstItem < 0) {
            firstItem = i;
        }
        lastItem = i;
        mergeEdge(rows, item->FTop, item->FHeight, VertCellDiff, SmartOverlap, AdjustCellBounds);
    }
    for (const TInterval& column : columns) {
        insertSortedUnique(ColPositions, column.x1);
        if (!SuppressBlankCols)
            insertSortedUnique(ColPositions, column.x2);
    }
    finishPage();
    RowPositions.reserve(pageRows.size());
    for (const TPageRowPosition& row : pageRows)
        RowPositions.append(row.Position);

    // Boundaries are ascending and unique within a page and pages ascend, so the cells
    // are found by binary search.
    for (int i = 0; i < Count(); ++i) {
        TxrReportCellPosition* item = GetItem(i);
        const auto col = std::upper_bound(ColPositions.cbegin(), ColPositions.cend(), item->FLeft);
        if (col != ColPositions.cbegin()) {
            const int k = static_cast<int>(col - ColPositions.cbegin()) - 1;
            const qint32 end = ColPositions[k] + item->FWidth - 1;
            const int e = static_cast<int>(
                std::lower_bound(ColPositions.cbegin(), ColPositions.cend(), end) - ColPositions.cbegin());
            item->FCol = k;
            item->FColSpan = e - k;
        }
        const auto byPage = [](const TPageRowPosition& a, const TPageRowPosition& b) {
            return a.PageNum < b.PageNum;
        };
        const TPageRowPosition pageKey{0, item->FPageNum};
        const auto pageBegin = std::lower_bound(pageRows.cbegin(), pageRows.cend(), pageKey, byPage);
        const auto pageEnd = std::upper_bound(pageBegin, pageRows.cend(), pageKey, byPage);
        const auto row = std::upper_bound(pageBegin, pageEnd, item->FTop,
                                          [](qint32 top, const TPageRowPosition& r) { return top < r.Position; });
        if (row == pageBegin)
            continue;
        const int r = static_cast<int>(row - pageRows.cbegin()) - 1;
        // As for the columns: the span reaches the first boundary at or past the item's
        // last pixel row, or the page's last row; an object several rows high merges
        // them all, wherever on the page it starts.
        const qint32 end = pageRows[r].Position + item->FHeight - 1;
        const auto last = std::lower_bound(pageRows.cbegin() + r, pageEnd, end,
                                           [](const TPageRowPosition& b, qint32 v) { return b.Position < v; });
        item->FRow = r;
        item->FRowSpan = static_cast<int>(last - pageRows.cbegin()) - r;
    }
}
