#pragma once
// Where every printed record of a prepared report lies: one cell position per visible
// band or object (page, rectangle, record code, owning band, offset of its record in the
// page stream). The table is stored at the end of the page stream; the exporters of
// table formats and the preview's search read it back, filter it, sort it into reading
// order and turn it into a grid of columns and rows.

#include "platform/components/Classes.h"
#include "xrcommon/xrTypes.h"

#include <QString>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace rtl {
class TStream;
}

// A row boundary of one page.
struct TPageRowPosition {
    qint32 Position = 0;
    qint32 PageNum = 0;
};
using TPageRowPositions = QVector<TPageRowPosition>;

class TxrReportCellPositions;

// The choices of a grid of columns and rows. SeparatePages and CollapseBlankCols are
// taken and change nothing.
struct TCellGridOptions {
    bool SeparatePages = false;
    bool SuppressBlankRows = false;
    bool SuppressBlankCols = false;
    bool CollapseBlankCols = false;
    bool CollapseBlankRows = false;
    bool AdjustCellBounds = false;
};

class TxrReportCellPosition : public rtl::TCollectionItem {
    RTL_DECLARE_CLASS()
public:
    explicit TxrReportCellPosition(rtl::TCollection* Collection);

    // Copies a cell position's values and grid cells; any other source changes nothing.
    void Assign(const rtl::TPersistent* Source) override;
    // One record in the form of the owning collection's engine version (the current
    // engine's form when the item has no collection).
    void SaveToStream(rtl::TStream& Stream) const;
    // The same record in one write, the form given: for a writer of many records.
    void SaveToStream(rtl::TStream& Stream, bool WithBandIndex) const;
    void LoadFromStream(rtl::TStream& Stream);

    qint32 Left() const { return FLeft; }
    void SetLeft(qint32 Value) { FLeft = Value; }
    qint32 Top() const { return FTop; }
    void SetTop(qint32 Value) { FTop = Value; }
    qint32 ZOrder() const { return FZOrder; }
    void SetZOrder(qint32 Value) { FZOrder = Value; }
    qint32 Width() const { return FWidth; }
    void SetWidth(qint32 Value) { FWidth = Value; }
    qint32 Height() const { return FHeight; }
    void SetHeight(qint32 Value) { FHeight = Value; }
    quint16 ObjectType() const { return FObjectType; }
    void SetObjectType(quint16 Value) { FObjectType = Value; }
    qint32 PageNum() const { return FPageNum; }
    void SetPageNum(qint32 Value) { FPageNum = Value; }
    qint8 BandIndex() const { return FBandIndex; }
    void SetBandIndex(qint8 Value) { FBandIndex = Value; }
    quint32 StreamPos() const { return FStreamPos; }
    void SetStreamPos(quint32 Value) { FStreamPos = Value; }
    qint32 Col() const { return FCol; }
    void SetCol(qint32 Value) { FCol = Value; }
    qint32 Row() const { return FRow; }
    void SetRow(qint32 Value) { FRow = Value; }
    qint32 ColSpan() const { return FColSpan; }
    void SetColSpan(qint32 Value) { FColSpan = Value; }
    qint32 RowSpan() const { return FRowSpan; }
    void SetRowSpan(qint32 Value) { FRowSpan = Value; }

    // The geometry before the grid computation moved it, as Sort left it.
    qint32 InitLeft() const { return FInitLeft; }
    qint32 InitTop() const { return FInitTop; }
    qint32 InitWidth() const { return FInitWidth; }
    qint32 InitHeight() const { return FInitHeight; }

private:
    friend class TxrReportCellPositions;

    qint32 FLeft = 0;
    qint32 FTop = 0;
    qint32 FWidth = 0;
    qint32 FHeight = 0;
    qint32 FInitLeft = 0;
    qint32 FInitTop = 0;
    qint32 FInitWidth = 0;
    qint32 FInitHeight = 0;
    qint32 FZOrder = -1;
    quint16 FObjectType = 0;
    qint32 FPageNum = 0;
    qint8 FBandIndex = -1;
    quint32 FStreamPos = 0;
    qint32 FCol = -1;
    qint32 FRow = -1;
    qint32 FColSpan = 0;
    qint32 FRowSpan = 0;
};

class TxrReportCellPositions : public rtl::TCollection {
    RTL_DECLARE_CLASS()
public:
    TxrReportCellPositions();
    TxrReportCellPositions(const rtl::TClassInfo& ItemClass, rtl::TCollectionItemFactory Factory);

    // Copies the items and the tolerances and SeparatePages; SmartOverlap and
    // ReportEngineVersion stay. Any other source changes nothing.
    void Assign(const rtl::TPersistent* Source) override;

    TxrReportCellPosition* Add();
    // BandIndex is taken as a signed byte (255 is -1). Page-stream offsets are 32 bits:
    // a StreamPos outside 0..2^31-1 raises ERangeError instead of wrapping.
    TxrReportCellPosition* Add(qint32 aLeft, qint32 aTop, qint32 aZOrder, qint32 aWidth, qint32 aHeight,
                               quint16 aObjectType, qint32 aPageNum, qint32 aBandIndex, qint64 aStreamPos);
    TxrReportCellPosition* Insert(int Index);
    TxrReportCellPosition* GetItem(int Index) const;

    // 31 bytes with the band index, 30 for engines before it (an empty version too).
    int RecordSize() const;
    bool HasBandIndex() const;

    // The records, then the int32 byte size of the records.
    void SaveToStream(rtl::TStream& Stream) const;
    // Replaces the items with the table that ends at the stream's position (right after
    // its size field) and leaves the stream at the size field. The table comes from
    // other people's files: a size that is negative, larger than what lies before it or
    // no multiple of the record size raises XRR-00004.
    void LoadFromStream(rtl::TStream& Stream);

    // Keeps, in order, the items whose record code names one of AllowedClasses (case
    // ignored) and, unless both limits are -1, whose page lies in PageStart..PageEnd.
    void Filter(const TStringArray& AllowedClasses, qint32 PageStart, qint32 PageEnd);
    // Reading order: a stable sort by page, top, left, then the record code when it is a
    // band's (below 100) else 100. Without SeparatePages the page header and footer bands
    // and, after page 1, the column header band are left out with their objects.
    void Sort();
    // The grid of columns and rows; sets Col, Row, ColSpan and RowSpan and may move the
    // items' geometry.
    void CalculateColumnAndRowPositions(const TCellGridOptions& Options, TIntArray& ColPositions,
                                        TIntArray& RowPositions, TIntArray& BlankRowPositions);

    qint32 HorzCellDiff = 4;
    qint32 VertCellDiff = 4;
    // Objects end one pixel before Left + Width (Top + Height), so touching ones do not overlap.
    bool SmartOverlap = true;
    QString ReportEngineVersion;
    bool SeparatePages = true;

private:
    // Leaves exactly Count items, dropping from the end or appending empty ones.
    void resize(int Count);
};

// The class name an exporter allows for a record code; empty for codes without one.
QString CellPositionClassName(quint16 ObjectType);

// A cell position in 32 bytes, as the tables of a whole report's positions keep them (no
// object each): its geometry (which the grid may move) and what the stored table holds.
// Its cell is found from its geometry once the grid is computed (see TCellGrid).
struct TCellItem {
    quint32 StreamPos = 0;
    qint32 ZOrder = -1;
    qint32 PageNum = 0;
    quint16 ObjectType = 0;
    qint8 BandIndex = -1;
    qint32 Left = 0;
    qint32 Top = 0;
    qint32 Width = 0;
    qint32 Height = 0;
};
static_assert(sizeof(TCellItem) == 32);

// Pairs of values computed from pairs of values, kept for work that an export repeats
// for every object with the same few inputs (its left and width, its top and height).
// An open-addressed table; once it holds MaxEntries it forgets them all, so its memory
// stays bounded whatever the inputs.
class TIntPairMemo {
public:
    struct TEntry {
        bool Used = false;
        qint32 Key1 = 0, Key2 = 0;
        qint32 Value1 = 0, Value2 = 0;
    };
    static constexpr std::size_t MaxEntries = 2048;

    // The entry of the pair, or nullptr when none is kept.
    const TEntry* Find(qint32 Key1, qint32 Key2) const
    {
        if (entries_.empty())
            return nullptr;
        for (std::size_t i = slot(Key1, Key2);; i = (i + 1) & mask_) {
            const TEntry& entry = entries_[i];
            if (!entry.Used)
                return nullptr;
            if (entry.Key1 == Key1 && entry.Key2 == Key2)
                return &entry;
        }
    }
    // Keeps the values of a pair that Find does not know.
    void Add(qint32 Key1, qint32 Key2, qint32 Value1, qint32 Value2);
    void Clear();

private:
    std::size_t slot(qint32 Key1, qint32 Key2) const
    {
        const quint64 key = quint64(quint32(Key1)) << 32 | quint32(Key2);
        return std::size_t((key * 0x9E3779B97F4A7C15ull) >> shift_);
    }
    void rehash(std::size_t Slots);

    std::vector<TEntry> entries_;  // a power of two of slots, at most half of them used
    std::size_t mask_ = 0;  // the slots less one
    std::size_t count_ = 0;
    int shift_ = 64;
};

// The grid's columns and rows once computed, and the cells they give items.
class TCellGrid {
public:
    void Set(const TIntArray& ColPositions, const TIntArray& RowPositions, const TPageRowPositions& PageRows);
    bool Computed() const { return computed_; }
    // The cell the grid gives an item: its column and row and their spans; -1 and 0
    // for a part the grid does not place, and for every item without a grid.
    struct TCell {
        qint32 Col = -1;
        qint32 ColSpan = 0;
        qint32 Row = -1;
        qint32 RowSpan = 0;
    };
    // An export asks for the cells of a page's objects one after another in reading
    // order, and most share their column's left and width with others: the columns
    // found, and the row found last, are kept for the next calls (so one thread at a
    // time asks).
    TCell Cell(const TCellItem& Item) const;
    // Item as a collection's item holds it: its geometry, and its cell.
    static void SetPosition(const TCellItem& Item, const TCell& Cell, TxrReportCellPosition& Position);
    void GetPosition(const TCellItem& Item, TxrReportCellPosition& Position) const
    {
        SetPosition(Item, Cell(Item), Position);
    }

private:
    bool computed_ = false;
    TIntArray cols_;
    TIntArray rows_;
    // Per page from 0: the first and the end of its rows in rows_.
    std::vector<std::pair<qint32, qint32>> pages_;
    // Column and span by left and width; where the search for the next row starts.
    mutable TIntPairMemo knownCols_;
    mutable qint32 lastRow_ = -1;
};

// The grid of TxrReportCellPositions::CalculateColumnAndRowPositions for a caller that
// holds one page's items at a time: pages come in ascending order, each page's items in
// the order the grid takes them (reading order when sorted). Memory grows with the
// rows and columns, not with the items.
class TCellGridBuilder {
public:
    TCellGridBuilder(qint32 HorzCellDiff, qint32 VertCellDiff, const TCellGridOptions& Options,
                     TIntArray& BlankRowPositions);
    ~TCellGridBuilder();
    TCellGridBuilder(const TCellGridBuilder&) = delete;
    TCellGridBuilder& operator=(const TCellGridBuilder&) = delete;

    // The page's items merged into the grid: their geometry takes its final place.
    void AddPage(std::vector<TCellItem>& Items);
    void Finish(TIntArray& ColPositions, TIntArray& RowPositions, TCellGrid& Grid);

private:
    class TState;
    std::unique_ptr<TState> state_;
};

// Reads a stored table of cell positions item by item, a block of items at a time into
// its own buffer (the stream's window stays the page reader's), with the checks of
// TxrReportCellPositions::LoadFromStream and XRR-00004 at the same offsets.
class TStoredCellTableReader {
public:
    // The table that ends at End (right after its int32 byte size), its items in the
    // form of engine Version (see TxrReportCellPositions::RecordSize).
    TStoredCellTableReader(rtl::TStream& Stream, qint64 End, const QString& Version);
    qint64 Count() const { return count_; }
    // Where the items begin, and where the size field lies.
    qint64 Start() const { return start_; }
    qint64 SizeField() const { return start_ + count_ * recordSize_; }
    // The next item with its geometry; false after the last.
    bool Next(TCellItem& Item);

private:
    rtl::TStream& stream_;
    bool withBand_;
    int recordSize_;
    qint64 start_ = 0;
    qint64 count_ = 0;
    qint64 next_ = 0;
    // The block read last: items from blockFirst_ on.
    std::vector<uchar> block_;
    qint64 blockFirst_ = 0;
    qint64 blockCount_ = 0;
};

// The positions of a whole report as 32-byte items, with the same reading order and
// grid as TxrReportCellPositions.
class TCellTable {
public:
    qint32 HorzCellDiff = 4;
    qint32 VertCellDiff = 4;
    bool SeparatePages = true;

    std::vector<TCellItem>& Items() { return items_; }
    const std::vector<TCellItem>& Items() const { return items_; }
    // Reading order as TxrReportCellPositions::Sort, the items of a page sorted apart
    // when the pages come in order.
    void Sort();
    // The grid as TxrReportCellPositions::CalculateColumnAndRowPositions.
    void CalculateColumnAndRowPositions(const TCellGridOptions& Options, TIntArray& ColPositions,
                                        TIntArray& RowPositions, TIntArray& BlankRowPositions);
    const TCellGrid& Grid() const { return grid_; }
    // The items' tops where that grid's rows put them, without its columns and cells:
    // for a caller that places items by their rows alone.
    void SettleRowTops(const TCellGridOptions& Options);

private:
    std::vector<TCellItem> items_;
    TCellGrid grid_;
};
