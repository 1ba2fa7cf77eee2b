#pragma once
// The page stream's layout: the static report header, the pages back to back (an int32
// size that counts the page number and the records, the page number, the records),
// then the tail: the cell positions of the visible records, their byte size, one
// anchor per page (the offset of its size field) and the anchors' byte size. Offsets
// are 32 bits wide. The writer records pages as a formatting run does; the readers find
// pages through the anchors, or by walking from the header while a run still writes;
// every reader replays records through CreateRecordObject.

#include "platform/graphics/Geometry.h"
#include "xrcommon/xrTypes.h"
#include "xrreport/model/xrReportCellPositions.h"
#include "xrreport/model/xrReportTypes.h"

#include <QString>
#include <memory>
#include <vector>

namespace rtl {
class TCanvas;
class TComponent;
class TStream;
class TMemoryStream;
}
class TXRCustomReport;
class TXRBand;
class TXRImage;
class TXRLabel;
class TXRPrintable;
class TPageFile;

// No stored offset may reach this: offsets are written as 32-bit signed numbers.
inline constexpr qint64 PageStreamLimit = qint64(1) << 31;

// Record codes: 0..12 a band by its index; these for objects owned by a band; 100 more
// for the same kinds owned by the report itself.
enum TPageRecordCode : qint32 {
    prcPlain = 100,
    prcLabel = 101,
    prcImage = 104,
    prcShape = 106,
    prcCheckbox = 107,
    prcFreeOffset = 100,
};

// What a component's class is among the kinds the page stream records, found by
// casting once per class: a formatting run asks it of every object of every record.
struct TRecordClass {
    bool Printable = false;
    bool Band = false;
    bool Report = false;
    // A printable's kind that is no band, before the offset of the report's own objects.
    qint32 Code = prcPlain;
};
const TRecordClass& RecordClassOf(const rtl::TComponent& Component);
// The component as that kind, or none, through RecordClassOf.
TXRPrintable* AsPrintable(rtl::TComponent* Component);
const TXRBand* AsBand(const rtl::TComponent* Component);
TXRLabel* AsLabel(rtl::TComponent* Component);
TXRImage* AsImage(rtl::TComponent* Component);

// The code a printable's record is written under.
qint32 RecordCodeOf(const TXRPrintable& Printable);
// The one replay factory of every reader: the class recorded under Code, owned by the
// report, a plain printable (frame part only) for every code that names none.
std::unique_ptr<TXRPrintable> CreateRecordObject(qint32 Code, TXRCustomReport& Report);

// The engine version whose layout the report's page stream is in: a static report's
// header version, else this engine's.
QString PageStreamEngineVersion(const TXRCustomReport& Report);
// Whether the stream stores its cell positions before the anchors (older ones do not).
bool HasStoredCellTable(const TXRCustomReport& Report);

// Where one page lies: the offset of its size field, its number and its records.
struct TPageExtent {
    qint64 SizePos = 0;
    qint32 Number = 0;
    qint64 RecordsStart = 0;
    qint64 End = 0;
};

// The number of pages of a finished stream, from its anchor table.
qint32 PageStreamPageCount(rtl::TStream& Stream);
// Page k (from 1): through the anchors, or by walking from the header while a
// formatting run is in progress (the page the report names as open then ends where the stream ends). The
// stream's position is left where it was. XRR-00004 when the page is not there whole.
TPageExtent LocatePage(TXRCustomReport& Report, qint32 PageNum);

// The anchors of a finished stream read with one read and kept: a reader that takes
// page after page would otherwise read the tail and one anchor again for each page.
class TPageAnchors {
public:
    // Page PageNum as LocatePage finds it in a finished stream, the anchors read anew
    // when the stream's size or the stored table's presence changed since.
    TPageExtent Page(rtl::TStream& Stream, bool WithStoredTable, qint32 PageNum);
    qint32 PageCount(rtl::TStream& Stream, bool WithStoredTable);

private:
    void read(rtl::TStream& Stream, bool WithStoredTable);

    qint64 streamSize_ = -1;
    bool withStoredTable_ = false;
    qint64 anchorsStart_ = 0;
    qint64 pagesEnd_ = 0;
    std::vector<qint32> offsets_;
};

// Reads the records of a page into cell positions (ZOrder counts from Positions' last
// item), keeping only classes named in Filter (all when it is empty).
void ReadPageRecords(TXRCustomReport& Report, const TPageExtent& Page, const TStringArray& Filter,
                     TxrReportCellPositions& Positions);

// Reads prepared pages one at a time, as the exporters and the page drawing walk them:
// a page's bytes with one read into the stream's window, and each record into one
// object kept for its kind (label, image, shape, check box, plain printable) for the
// reader's life. A record carries all that reading it sets, so the object then shows
// that record alone; none is made and named by the report per record. The objects are
// in the reader's state: reading (the records' values taken into them) or drawing.
class TPageRecordReader {
public:
    explicit TPageRecordReader(TXRCustomReport& Report, TXRObjectState State = osReading);
    ~TPageRecordReader();
    TPageRecordReader(const TPageRecordReader&) = delete;
    TPageRecordReader& operator=(const TPageRecordReader&) = delete;

    // Page PageNum located as LocatePage does and held in the window; the stream
    // stands at its first record.
    const TPageExtent& Load(qint32 PageNum);
    // A page located before.
    const TPageExtent& Load(const TPageExtent& Page);
    const TPageExtent& Page() const { return page_; }

    // One record read: where its code lies, the code, the band whose records it follows
    // (its own index for a band, -1 for none and for objects of the report itself), the
    // rectangle and visibility its Draw gave, and the object that read it.
    struct TRecord {
        qint64 Pos = 0;
        qint32 Code = 0;
        qint32 Band = -1;
        rtl::TRect R;
        bool Visible = true;
        TXRPrintable* Object = nullptr;
    };
    // The loaded page's next record, drawn on Canvas in the drawing state; false after
    // its last. XRR-00004 at a record that runs past the page.
    bool Next(TRecord& Record, rtl::TCanvas* Canvas = nullptr);
    // The record whose code lies at Pos, inside the loaded page (an offset a cell
    // position names); XRR-00004 at the page when it does not lie there whole.
    TXRPrintable& ReadAt(qint64 Pos, qint32& Code, rtl::TRect& R, bool& Visible);
    // The object a record of this code is read into.
    TXRPrintable& ObjectFor(qint32 Code);

private:
    TXRPrintable& read(qint32 Code, rtl::TCanvas* Canvas, rtl::TRect& R, bool& Visible);

    TXRCustomReport& report_;
    rtl::TStream& stream_;
    TXRObjectState state_;
    TPageExtent page_;
    TPageAnchors anchors_;
    qint32 band_ = -1;
    // By kind: label, image, shape, check box, plain printable.
    std::unique_ptr<TXRPrintable> objects_[5];
};

// Whether every item of a stored table points at a record of its code inside its page.
bool StoredPositionsHold(TXRCustomReport& Report, const TxrReportCellPositions& Positions);

// The same check item by item, for a reader of a stored table: a page's records are
// read once for all of its items that come together. The stream's position is put
// back when the check ends.
class TStoredPositionsCheck {
public:
    explicit TStoredPositionsCheck(TXRCustomReport& Report);
    ~TStoredPositionsCheck();
    TStoredPositionsCheck(const TStoredPositionsCheck&) = delete;
    TStoredPositionsCheck& operator=(const TStoredPositionsCheck&) = delete;

    // Whether the item's StreamPos points at a record of its ObjectType inside page PageNum.
    bool Holds(qint32 PageNum, qint64 StreamPos, quint16 ObjectType);

private:
    rtl::TStream& stream_;
    qint64 position_;
    TPageAnchors anchors_;
    TPageExtent page_;
};

// Keeps the report's stream position for a scope and puts it back on every exit.
class TStreamPositionKeeper {
public:
    explicit TStreamPositionKeeper(rtl::TStream* Stream);
    ~TStreamPositionKeeper();
    TStreamPositionKeeper(const TStreamPositionKeeper&) = delete;
    TStreamPositionKeeper& operator=(const TStreamPositionKeeper&) = delete;

private:
    rtl::TStream* stream_;
    qint64 position_ = 0;
};

// Records pages into the report's stream, after a header the caller has written: the
// formatting run's writer, also used by tests to build page streams. The cell items go
// to a private temporary file as they are made and are copied into the tail at the
// end, so that a run of any length holds only the page anchors in memory.
class TPageStreamWriter {
public:
    explicit TPageStreamWriter(TXRCustomReport& Report);
    ~TPageStreamWriter();

    void OpenPage(qint32 PageNum);
    // The code, then the object's record (its Draw in the writing state); a visible
    // record gets a cell position. Returns the visible flag.
    bool WriteRecord(TXRPrintable& Printable, rtl::TRect& R, bool Visible = true);
    bool WriteRecord(qint32 Code, TXRPrintable& Printable, rtl::TRect& R, bool Visible = true);
    void ClosePage();
    // The tail: cell positions, anchors and their size.
    void Finish();

    // The items written so far, read back from their file.
    std::unique_ptr<TxrReportCellPositions> CellPositions() const;

private:
    bool writeRecord(qint32 Code, qint32 Band, TXRPrintable& Printable, rtl::TRect& R, bool Visible);
    void checkLimit() const;

    TXRCustomReport& report_;
    rtl::TStream& stream_;
    // One item, written out and reused for every record.
    TxrReportCellPositions item_;
    std::unique_ptr<TPageFile> cells_;
    std::unique_ptr<rtl::TMemoryStream> anchors_;
    qint64 openPage_ = -1;
    qint32 pageNum_ = 0;
    qint32 zOrder_ = 0;
    // The items' form, fixed by this engine's version.
    bool withBandIndex_ = true;
};
