/*
 * Defines how prepared pages lie in a report's stream, and reads and writes them. Behind the
 * header each page is a size, its number and its records; a finished stream ends with the cell
 * table and its length, then the page offsets (anchors) and their length, so reading starts from
 * the end. TPageStreamWriter appends pages, collects table and anchors aside and adds them in
 * Finish; until then pages are found by walking from the header. TPageRecordReader replays a
 * page's records through a few reused objects. All share the report's one stream and its position,
 * so helpers that move it in passing must put it back.
 */
#include "xrreport/pages/xrPageStreamFormat.h"

#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlScopeGuard.h"
#include "platform/rtl/rtlStreams.h"
#include "xrcommon/xrUtils.h"
#include "xrreport/model/xrBand.h"
#include "xrreport/model/xrCheckboxes.h"
#include "xrreport/model/xrCustomReport.h"
#include "xrreport/model/xrImages.h"
#include "xrreport/model/xrLabel.h"
#include "xrreport/pages/xrPageFile.h"
#include "xrreport/model/xrPageStream.h"
#include "xrreport/model/xrPrintable.h"
#include "xrreport/model/xrReportState.h"
#include "xrreport/model/xrReportUtils.h"
#include "xrreport/pages/xrStaticReport.h"

#include <QHash>
#include <QtEndian>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <typeinfo>
#include <unordered_map>

namespace {

// A band is recorded under its own index, so the codes below prcPlain are band indexes and not
// object kinds.
bool isBandCode(qint32 code)
{
    return code >= 0 && code < prcPlain;
}

rtl::TStream& recordStreamOf(TXRCustomReport& report)
{
    if (!report.Stream())
        RaiseInvalidReportStructure(-1);
    return *report.Stream();
}

// The anchors of a finished stream and where its pages must end.
struct Tail {
    qint64 anchorsStart = 0;
    qint32 pageCount = 0;
    qint64 pagesEnd = 0;
};

// Works backwards from the last four bytes. In a stream of 1000 bytes ending in 12, the anchors
// start at 1000 - 4 - 12 = 984 and there are 12 / 4 = 3 pages; a table length of 100 at 980 puts
// the end of the pages at 984 - 4 - 100 = 880. Without a table the pages run up to the anchors.
Tail readTail(rtl::TStream& stream, bool withStoredTable)
{
    const qint64 size = stream.Size();
    if (size < 8 || size >= PageStreamLimit)
        RaiseInvalidReportStructure(qMax<qint64>(size - 4, 0));
    const qint32 n = ReadPageInt32At(stream, size - 4);
    // At least one page, whole offsets only, and no more of them than the stream has room for.
    if (n < 4 || n % 4 != 0 || n > size - 4)
        RaiseInvalidReportStructure(size - 4);
    Tail tail;
    tail.anchorsStart = size - 4 - n;
    tail.pageCount = n / 4;
    tail.pagesEnd = tail.anchorsStart;
    if (withStoredTable) {
        const qint32 table = ReadPageInt32At(stream, tail.anchorsStart - 4);
        if (table < 0 || table > tail.anchorsStart - 4)
            RaiseInvalidReportStructure(tail.anchorsStart - 4);
        tail.pagesEnd = tail.anchorsStart - 4 - table;
    }
    return tail;
}

// A closed page at SizePos that must end by Limit and carry the number PageNum.
TPageExtent pageAt(rtl::TStream& stream, qint64 sizePos, qint64 limit, qint32 pageNum)
{
    // The size and the page number, four bytes each, must fit before either is read.
    if (sizePos < 0 || sizePos + 8 > limit)
        RaiseInvalidReportStructure(sizePos);
    const qint32 size = ReadPageInt32At(stream, sizePos);
    if (size < 4 || sizePos + 4 + size > limit)
        RaiseInvalidReportStructure(sizePos);
    TPageExtent page;
    page.SizePos = sizePos;
    // Relies on the read of the size having left the stream right behind it, at the number.
    page.Number = stream.ReadInt32();
    page.RecordsStart = sizePos + 8;
    // The size does not count its own four bytes but does count the number: a page at 100 with
    // size 50 has its number at 104, its records from 108 and its end at 154. A page without
    // records has size 4.
    page.End = sizePos + 4 + size;
    if (page.Number != pageNum)
        RaiseInvalidReportStructure(sizePos + 4);
    return page;
}

TPageExtent anchoredPage(rtl::TStream& stream, const Tail& tail, qint32 pageNum)
{
    if (pageNum < 1 || pageNum > tail.pageCount)
        RaiseInvalidReportStructure(tail.anchorsStart);
    const qint32 sizePos = ReadPageInt32At(stream, tail.anchorsStart + 4 * qint64(pageNum - 1));
    return pageAt(stream, sizePos, tail.pagesEnd, pageNum);
}

// While a run writes there is no tail: pages are skipped from the header on, and the
// page still open (its size a placeholder) runs to the stream's end.
TPageExtent walkedPage(TXRCustomReport& report, qint32 pageNum)
{
    rtl::TStream& stream = *report.Stream();
    if (pageNum < 1)
        RaiseInvalidReportStructure(-1);
    // Leaves the stream at the first page's size, where the walk begins.
    SkipStaticHeader(report, stream);
    qint64 sizePos = stream.Position();
    const qint64 end = stream.Size();
    for (qint32 k = 1;; ++k) {
        if (sizePos + 8 > end)
            RaiseInvalidReportStructure(sizePos);
        const qint32 size = ReadPageInt32At(stream, sizePos);
        // The open page is told by its offset alone, as its size field holds no size until
        // ClosePage. OpenPageStreamPos is -1 when no page is open, which no offset equals.
        const bool open = sizePos == report.OpenPageStreamPos;
        if (k == pageNum) {
            if (!open)
                return pageAt(stream, sizePos, end, pageNum);
            TPageExtent page;
            page.SizePos = sizePos;
            page.Number = stream.ReadInt32();
            page.RecordsStart = sizePos + 8;
            page.End = end;
            if (page.Number != pageNum)
                RaiseInvalidReportStructure(sizePos + 4);
            return page;
        }
        // The open page is the last one: reaching it before PageNum means that the page asked for
        // has not been begun.
        if (open || size < 4 || sizePos + 4 + size > end)
            RaiseInvalidReportStructure(sizePos);
        sizePos += 4 + qint64(size);
    }
}

// Keyed by the type's own record: hashing its name costs more than the casts. A type
// with two records has two equal entries. The last classes found sit in a few slots
// before the table.
struct TRecentClass {
    const std::type_info* type = nullptr;
    const TRecordClass* kind = nullptr;
};
thread_local std::array<TRecentClass, 16> recentClasses;

TRecentClass& recentSlotOf(const std::type_info* type)
{
    // Dropping the low four bits, which alignment leaves much alike, spreads the addresses over
    // the slots. Two types may share a slot; the later one then takes it over, and the table still
    // knows both.
    return recentClasses[(reinterpret_cast<std::uintptr_t>(type) >> 4) % recentClasses.size()];
}

// Kept apart from the look-up in the slots, which is all a run does once its classes
// are known: that then saves no registers.
[[gnu::noinline]] const TRecordClass& findRecordClass(const rtl::TComponent& Component, const std::type_info* type)
{
    TRecentClass& slot = recentSlotOf(type);
    thread_local std::unordered_map<const std::type_info*, TRecordClass> classes;
    const auto [at, added] = classes.try_emplace(type);
    TRecordClass& kind = at->second;
    // The slot keeps a pointer into the map. An unordered_map does not move its elements when it
    // grows, and both live in the same thread, so the pointer stays good.
    slot = {type, &kind};
    if (added) {
        // Asked of the first object of a type only, since the answers hold for all objects of that
        // type. The casts also accept derived classes, so a class derived from TXRLabel is
        // recorded as a label.
        kind.Printable = dynamic_cast<const TXRPrintable*>(&Component);
        kind.Band = dynamic_cast<const TXRBand*>(&Component);
        kind.Report = dynamic_cast<const TXRCustomReport*>(&Component);
        if (dynamic_cast<const TXRLabel*>(&Component))
            kind.Code = prcLabel;
        else if (dynamic_cast<const TXRImage*>(&Component))
            kind.Code = prcImage;
        else if (dynamic_cast<const TXRShape*>(&Component))
            kind.Code = prcShape;
        else if (dynamic_cast<const TXRCheckbox*>(&Component))
            kind.Code = prcCheckbox;
    }
    return kind;
}

} // namespace

const TRecordClass& RecordClassOf(const rtl::TComponent& Component)
{
    const std::type_info* type = &typeid(Component);
    const TRecentClass& slot = recentSlotOf(type);
    // An unused slot has a null type, which matches no object, so the first look-up always goes to
    // the table.
    return slot.type == type ? *slot.kind : findRecordClass(Component, type);
}

TXRPrintable* AsPrintable(rtl::TComponent* Component)
{
    // The class look-up has already proved the type, so the cheap static cast is enough here and
    // in the functions below. Null gives null.
    return Component && RecordClassOf(*Component).Printable ? static_cast<TXRPrintable*>(Component) : nullptr;
}

const TXRBand* AsBand(const rtl::TComponent* Component)
{
    return Component && RecordClassOf(*Component).Band ? static_cast<const TXRBand*>(Component) : nullptr;
}

TXRLabel* AsLabel(rtl::TComponent* Component)
{
    return Component && RecordClassOf(*Component).Code == prcLabel ? static_cast<TXRLabel*>(Component) : nullptr;
}

TXRImage* AsImage(rtl::TComponent* Component)
{
    return Component && RecordClassOf(*Component).Code == prcImage ? static_cast<TXRImage*>(Component) : nullptr;
}

namespace {

// Where a printable's record goes: the code it is written under (Code when one is
// given) and the band its cell item names, -1 for none. Each record asks, so the
// printable's and its owner's classes are looked up once each.
struct TRecordPlace {
    qint32 Code;
    qint32 Band;
};

// A band gets its index as code and as band. A label owned by a band gets prcLabel and that band's
// index; one owned by the report itself gets prcLabel + prcFreeOffset and no band. A given Code
// replaces the code worked out, but a band still names itself.
TRecordPlace recordPlaceOf(const TXRPrintable& Printable, std::optional<qint32> Code = std::nullopt)
{
    const TRecordClass& kind = RecordClassOf(Printable);
    if (kind.Band) {
        const qint32 index = static_cast<const TXRBand&>(Printable).BandIndex();
        return {Code.value_or(index), index};
    }
    const rtl::TComponent* owner = Printable.Owner();
    const TRecordClass* ownerKind = owner ? &RecordClassOf(*owner) : nullptr;
    qint32 code = kind.Code;
    if (code != prcPlain && ownerKind && ownerKind->Report)
        code += prcFreeOffset;
    code = Code.value_or(code);
    // Judged by the final code: an object written under a free code names no band even when a band
    // owns it.
    const bool inBand = code > prcPlain && code < prcPlain + prcFreeOffset && ownerKind && ownerKind->Band;
    return {code, inBand ? static_cast<const TXRBand*>(owner)->BandIndex() : -1};
}

} // namespace

qint32 RecordCodeOf(const TXRPrintable& Printable)
{
    return recordPlaceOf(Printable).Code;
}

std::unique_ptr<TXRPrintable> CreateRecordObject(qint32 Code, TXRCustomReport& Report)
{
    std::unique_ptr<TXRPrintable> object;
    switch (Code) {
    case prcLabel:
    case prcLabel + prcFreeOffset:
        object = std::make_unique<TXRLabel>(&Report);
        break;
    case prcImage:
    case prcImage + prcFreeOffset:
        object = std::make_unique<TXRImage>(&Report);
        break;
    case prcShape:
    case prcShape + prcFreeOffset:
        object = std::make_unique<TXRShape>(&Report);
        break;
    case prcCheckbox:
    case prcCheckbox + prcFreeOffset:
        object = std::make_unique<TXRCheckbox>(&Report);
        break;
    default:
        // Bands and codes without a class of their own are read back as plain printables; the band
        // class is not restored.
        object = std::make_unique<TXRPrintable>(&Report);
    }
    // Makes Draw read the record from the report's stream instead of painting the object's own
    // content.
    object->SetObjectState(osReading);
    return object;
}

QString PageStreamEngineVersion(const TXRCustomReport& Report)
{
    if (Report.Static() && !Report.EngineVersion().isEmpty())
        return Report.EngineVersion();
    return EngineVersionConst;
}

bool HasStoredCellTable(const TXRCustomReport& Report)
{
    // The answer decides where readTail ends the pages: with a table, its length field and its
    // bytes lie between the last page and the anchors.
    return CompareVersions(PageStreamEngineVersion(Report), QStringLiteral("3.0.3.0")) >= 0;
}

qint32 PageStreamPageCount(rtl::TStream& Stream)
{
    const qint64 position = Stream.Position();
    // The count needs only the anchors' length, so the table is left out whatever the stream's
    // version.
    const Tail tail = readTail(Stream, false);
    Stream.SetPosition(position);
    return tail.pageCount;
}

void TPageAnchors::read(rtl::TStream& Stream, bool WithStoredTable)
{
    // Void until everything is read: if readTail raises, the next call reads again instead of
    // using half-filled anchors.
    streamSize_ = -1;
    const Tail tail = readTail(Stream, WithStoredTable);
    offsets_.resize(std::size_t(tail.pageCount));
    Stream.SetPosition(tail.anchorsStart);
    Stream.ReadBuffer(offsets_.data(), qint64(offsets_.size()) * 4);
    // The offsets came in as raw bytes and are stored little-endian.
    for (qint32& offset : offsets_)
        offset = qFromLittleEndian(offset);
    anchorsStart_ = tail.anchorsStart;
    pagesEnd_ = tail.pagesEnd;
    withStoredTable_ = WithStoredTable;
    streamSize_ = Stream.Size();
}

qint32 TPageAnchors::PageCount(rtl::TStream& Stream, bool WithStoredTable)
{
    // The stream's size and the table flag are the key to the anchors kept, so one TPageAnchors
    // serves one stream.
    if (Stream.Size() != streamSize_ || WithStoredTable != withStoredTable_)
        read(Stream, WithStoredTable);
    return qint32(offsets_.size());
}

TPageExtent TPageAnchors::Page(rtl::TStream& Stream, bool WithStoredTable, qint32 PageNum)
{
    // PageCount also loads or renews the anchors, so this test has to come before offsets_ and
    // pagesEnd_ are used.
    if (PageNum < 1 || PageNum > PageCount(Stream, WithStoredTable))
        RaiseInvalidReportStructure(anchorsStart_);
    return pageAt(Stream, offsets_[std::size_t(PageNum - 1)], pagesEnd_, PageNum);
}

TPageExtent LocatePage(TXRCustomReport& Report, qint32 PageNum)
{
    rtl::TStream* stream = Report.Stream();
    if (!stream)
        RaiseInvalidReportStructure(-1);
    // During a run the writer takes the position for the stream's end, so a look-up in between
    // must not leave it elsewhere.
    TStreamPositionKeeper keep(stream);
    if (Report.FormattingInProgress())
        return walkedPage(Report, PageNum);
    return anchoredPage(*stream, readTail(*stream, HasStoredCellTable(Report)), PageNum);
}

void ReadPageRecords(TXRCustomReport& Report, const TPageExtent& Page, const TStringArray& Filter,
                     TxrReportCellPositions& Positions)
{
    TPageRecordReader reader(Report);
    reader.Load(Page);
    TPageRecordReader::TRecord record;
    while (reader.Next(record)) {
        // The writer gives invisible records no cell item either, so a table rebuilt here leaves
        // them out like the stored one.
        if (!record.Visible)
            continue;
        // The name is that of the object read back: a band's record comes as a plain printable and
        // is filtered under that class.
        if (!Filter.isEmpty() && !Filter.contains(record.Object->ClassInfo().ClassName(), Qt::CaseInsensitive))
            continue;
        const rtl::TRect& r = record.R;
        // The running number goes on over pages when the caller collects several into the same
        // Positions. Record.Pos is the offset of the record's code, from which a search replays
        // it.
        Positions.Add(r.Left, r.Top, Positions.Count() + 1, r.Right - r.Left, r.Bottom - r.Top,
                      static_cast<quint16>(record.Code), Page.Number, record.Band, record.Pos);
    }
}

// Stops at the first item that does not name its record. An empty table holds, provided the
// stream's tail can be read.
bool StoredPositionsHold(TXRCustomReport& Report, const TxrReportCellPositions& Positions)
{
    TStoredPositionsCheck check(Report);
    for (int i = 0; i < Positions.Count(); ++i) {
        const TxrReportCellPosition* item = Positions.GetItem(i);
        if (!check.Holds(item->PageNum(), item->StreamPos(), item->ObjectType()))
            return false;
    }
    return true;
}

TStoredPositionsCheck::TStoredPositionsCheck(TXRCustomReport& Report)
    : stream_(recordStreamOf(Report)), position_(stream_.Position())
{
    // Reads the anchors ahead, so a broken tail raises here and not at the first item.
    anchors_.PageCount(stream_, true);
}

TStoredPositionsCheck::~TStoredPositionsCheck()
{
    stream_.DropWindow();
    stream_.SetPosition(position_);
}

bool TStoredPositionsCheck::Holds(qint32 PageNum, qint64 StreamPos, quint16 ObjectType)
{
    // Items come page by page: a page's number is checked when its first item comes (no
    // page is numbered 0, so an item of page 0 never holds).
    if (PageNum != page_.Number) {
        if (PageNum < 1 || PageNum > anchors_.PageCount(stream_, true))
            return false;
        // A page whose own size or number is wrong raises; false is kept for items that do not fit
        // a sound page.
        page_ = anchors_.Page(stream_, true, PageNum);
        // The page's records with one read: its items then find their codes there.
        stream_.HoldWindow(page_.RecordsStart, page_.End - page_.RecordsStart);
    }
    if (StreamPos < page_.RecordsStart || StreamPos + 4 > page_.End)
        return false;
    stream_.SetPosition(StreamPos);
    const qint32 code = stream_.ReadInt32();
    // A checkbox item may also point at a record written under the plain code; every other type
    // must match exactly.
    const bool checkbox = ObjectType == prcCheckbox || ObjectType == prcCheckbox + prcFreeOffset;
    return code == ObjectType || (checkbox && code == prcPlain);
}

// ---- reader ----

namespace {

// Larger pages are held a part at a time: a window never costs more memory than this.
constexpr qint64 MaxWindow = 16 << 20;

// The slot in objects_ for a code. An object of the report and one of a band share a slot, as they
// have the same class; bands and plain printables take the last.
int objectKind(qint32 code)
{
    switch (code) {
    case prcLabel:
    case prcLabel + prcFreeOffset:
        return 0;
    case prcImage:
    case prcImage + prcFreeOffset:
        return 1;
    case prcShape:
    case prcShape + prcFreeOffset:
        return 2;
    case prcCheckbox:
    case prcCheckbox + prcFreeOffset:
        return 3;
    default:
        return 4;
    }
}

} // namespace

TPageRecordReader::TPageRecordReader(TXRCustomReport& Report, TXRObjectState State)
    : report_(Report), stream_(recordStreamOf(Report)), state_(State)
{
}

TPageRecordReader::~TPageRecordReader()
{
    // The stream outlives the reader, so the window held for it is given up here.
    stream_.DropWindow();
}

const TPageExtent& TPageRecordReader::Load(qint32 PageNum)
{
    // A stream still being written has no anchors, so its pages are walked; a finished one uses
    // the anchors kept between calls.
    if (report_.FormattingInProgress())
        return Load(LocatePage(report_, PageNum));
    return Load(anchors_.Page(stream_, HasStoredCellTable(report_), PageNum));
}

const TPageExtent& TPageRecordReader::Load(const TPageExtent& Page)
{
    page_ = Page;
    // Objects recorded before the page's first band belong to none.
    band_ = -1;
    stream_.HoldWindow(page_.RecordsStart, std::min(page_.End - page_.RecordsStart, MaxWindow));
    stream_.SetPosition(page_.RecordsStart);
    return page_;
}

TXRPrintable& TPageRecordReader::ObjectFor(qint32 Code)
{
    // One object per kind serves all records, so what Next or ReadAt returns is good only until
    // the next record of that kind is read.
    std::unique_ptr<TXRPrintable>& object = objects_[objectKind(Code)];
    if (!object)
        object = CreateRecordObject(Code, report_);
    return *object;
}

TXRPrintable& TPageRecordReader::read(qint32 Code, rtl::TCanvas* Canvas, rtl::TRect& R, bool& Visible)
{
    TXRPrintable& object = ObjectFor(Code);
    // Whoever had the object last may have drawn it into a picture, which leaves it in
    // another state.
    object.SetObjectState(state_);
    // Start values for Draw, so that nothing of the previous record's rectangle or visibility
    // remains.
    R = rtl::TRect();
    Visible = true;
    object.Draw(Canvas, R, Visible);
    return object;
}

bool TPageRecordReader::Next(TRecord& Record, rtl::TCanvas* Canvas)
{
    // The stream's position is the only mark of how far the page is read: whoever moves it between
    // calls must put it back. After ReadAt, reading goes on behind the record read there.
    const qint64 pos = stream_.Position();
    if (pos >= page_.End)
        return false;
    // The rest of a page larger than one window.
    if (!stream_.WindowBytes(4))
        stream_.HoldWindow(pos, std::min(page_.End - pos, MaxWindow));
    Record.Pos = pos;
    Record.Code = ReadPageInt32(stream_);
    // Free objects end the current band. After a band of index 2, a label, a free label and
    // another label get the bands 2, -1 and -1.
    if (Record.Code >= prcPlain + prcFreeOffset)
        band_ = -1;
    Record.Object = &read(Record.Code, Canvas, Record.R, Record.Visible);
    // A record must not run into the next page. How long it is shows only once Draw has read it.
    if (stream_.Position() > page_.End)
        RaiseInvalidReportStructure(pos);
    if (isBandCode(Record.Code))
        band_ = Record.Code;
    Record.Band = band_;
    return true;
}

// Reads one record out of turn, on the page loaded last. The band is not worked out, as that takes
// the records before it.
TXRPrintable& TPageRecordReader::ReadAt(qint64 Pos, qint32& Code, rtl::TRect& R, bool& Visible)
{
    if (Pos < page_.RecordsStart || Pos + 4 > page_.End)
        RaiseInvalidReportStructure(page_.SizePos);
    stream_.SetPosition(Pos);
    if (!stream_.WindowBytes(4))
        stream_.HoldWindow(Pos, std::min(page_.End - Pos, MaxWindow));
    Code = ReadPageInt32(stream_);
    TXRPrintable& object = read(Code, nullptr, R, Visible);
    if (stream_.Position() > page_.End)
        RaiseInvalidReportStructure(Pos);
    return object;
}

TStreamPositionKeeper::TStreamPositionKeeper(rtl::TStream* Stream) : stream_(Stream)
{
    if (stream_)
        position_ = stream_->Position();
}

TStreamPositionKeeper::~TStreamPositionKeeper()
{
    // Runs on exceptions too, so a raised structure error also leaves the position as it was.
    if (stream_)
        stream_->SetPosition(position_);
}

// ---- writer ----

namespace {

rtl::TStream& pageStreamOf(TXRCustomReport& report)
{
    if (!report.Stream())
        throw rtl::EStreamError(NoPageStreamMessage);
    return *report.Stream();
}

} // namespace

TPageStreamWriter::TPageStreamWriter(TXRCustomReport& Report)
    : report_(Report), stream_(pageStreamOf(Report)), cells_(TPageFile::Create()),
      anchors_(std::make_unique<rtl::TMemoryStream>())
{
    // Marks the pages as unfinished; Finish alone sets the size.
    report_.WrittenPagesSize = -1;
    item_.ReportEngineVersion = EngineVersionConst;
    // A single item, filled anew for each visible record and saved at once, so the table does not
    // grow in memory. The version is set first, before the layout with or without the band index
    // is asked for.
    item_.Add();
    withBandIndex_ = item_.HasBandIndex();
}

TPageStreamWriter::~TPageStreamWriter()
{
    // A writer given up in the middle of a page must not leave the report pointing at it.
    if (openPage_ >= 0)
        report_.OpenPageStreamPos = -1;
}

void TPageStreamWriter::checkLimit() const
{
    // Records are appended, so the position is the stream's end; asking a file for its
    // size would flush its buffer on every record.
    if (stream_.Position() >= PageStreamLimit)
        throw rtl::Exception(PageStreamTooLargeMessage);
}

void TPageStreamWriter::OpenPage(qint32 PageNum)
{
    if (openPage_ >= 0)
        ClosePage();
    stream_.Seek(0, rtl::soEnd);
    checkLimit();
    openPage_ = stream_.Position();
    report_.OpenPageStreamPos = openPage_;
    pageNum_ = PageNum;
    // The offset of the size field is the page's anchor, the same place walkedPage finds by
    // walking.
    anchors_->WriteInt32(static_cast<qint32>(openPage_));
    // The size is not known yet; the page's offset fills the field until ClosePage writes the size
    // over it.
    stream_.WriteInt32(static_cast<qint32>(openPage_));
    stream_.WriteInt32(PageNum);
}

bool TPageStreamWriter::WriteRecord(TXRPrintable& Printable, rtl::TRect& R, bool Visible)
{
    const TRecordPlace place = recordPlaceOf(Printable);
    return writeRecord(place.Code, place.Band, Printable, R, Visible);
}

bool TPageStreamWriter::WriteRecord(qint32 Code, TXRPrintable& Printable, rtl::TRect& R, bool Visible)
{
    const TRecordPlace place = recordPlaceOf(Printable, Code);
    return writeRecord(place.Code, place.Band, Printable, R, Visible);
}

bool TPageStreamWriter::writeRecord(qint32 Code, qint32 Band, TXRPrintable& Printable, rtl::TRect& R, bool Visible)
{
    checkLimit();
    const qint64 codePos = stream_.Position();
    const TXRObjectState state = Printable.ObjectState();
    // The record reaches the device in one write, or with others in a larger one.
    stream_.StartGathering();
    {
        // The guards run in reverse order, also when Draw throws: the object gets its state back
        // first, then the gathering ends.
        const rtl::TScopeGuard endGathering([this] { stream_.EndGathering(); });
        const rtl::TScopeGuard restoreState([&Printable, state] { Printable.SetObjectState(state); });
        stream_.WriteInt32(Code);
        Printable.SetObjectState(osWriting);
        Printable.Draw(nullptr, R, Visible);
    }
    checkLimit();
    // The record stays in the stream; it only gets no cell item and no number in the order.
    if (!Visible)
        return false;
    TxrReportCellPosition& item = *item_.GetItem(0);
    item.SetLeft(R.Left);
    item.SetTop(R.Top);
    // Counts on from page to page, since OpenPage does not reset it.
    item.SetZOrder(++zOrder_);
    item.SetWidth(R.Right - R.Left);
    item.SetHeight(R.Bottom - R.Top);
    item.SetObjectType(static_cast<quint16>(Code));
    item.SetPageNum(pageNum_);
    item.SetBandIndex(static_cast<qint8>(Band));
    item.SetStreamPos(static_cast<quint32>(codePos));
    item.SaveToStream(*cells_, withBandIndex_);
    return true;
}

void TPageStreamWriter::ClosePage()
{
    // Nothing to do without an open page, so Finish may call this in any case.
    if (openPage_ < 0)
        return;
    const qint64 end = stream_.Size();
    // Has to come before the position moves back to the size field, because it takes the position
    // for the end.
    checkLimit();
    stream_.SetPosition(openPage_);
    // Leaves out the size field itself: a page opened at 100 and ending at 154 gets 50, which
    // pageAt turns back into 154.
    stream_.WriteInt32(static_cast<qint32>(end - openPage_ - 4));
    // Back to the end, where the next page or the tail is appended.
    stream_.SetPosition(end);
    openPage_ = -1;
    report_.OpenPageStreamPos = -1;
}

std::unique_ptr<TxrReportCellPositions> TPageStreamWriter::CellPositions() const
{
    rtl::TMemoryStream copy;
    if (cells_->Size() > 0)
        copy.CopyFrom(*cells_, 0);
    // LoadFromStream finds the table from the length behind it, so the copy gets the same ending
    // as a finished stream and is left positioned there.
    copy.WriteInt32(static_cast<qint32>(cells_->Size()));
    auto positions = std::make_unique<TxrReportCellPositions>();
    positions->ReportEngineVersion = EngineVersionConst;
    positions->LoadFromStream(copy);
    return positions;
}

void TPageStreamWriter::Finish()
{
    ClosePage();
    stream_.Seek(0, rtl::soEnd);
    // Checked before the first byte of the tail is written; the 8 are the two length fields.
    if (stream_.Size() + cells_->Size() + anchors_->Size() + 8 >= PageStreamLimit)
        throw rtl::Exception(PageStreamTooLargeMessage);
    if (cells_->Size() > 0)
        stream_.CopyFrom(*cells_, 0);
    // Written even when it is 0, since readTail expects the field. With 880 bytes up to the last
    // page's end, a table of 100 and 3 pages, the stream ends at 880 + 100 + 4 + 12 + 4 = 1000.
    stream_.WriteInt32(static_cast<qint32>(cells_->Size()));
    stream_.WriteBytes(anchors_->Data());
    stream_.WriteInt32(static_cast<qint32>(anchors_->Size()));
    checkLimit();
    report_.WrittenPagesSize = stream_.Size();
}
