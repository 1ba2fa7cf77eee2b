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

#include <QString>
#include <memory>

namespace rtl {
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

// Reads the records of a page into cell positions (ZOrder counts from Positions' last
// item), keeping only classes named in Filter (all when it is empty).
void ReadPageRecords(TXRCustomReport& Report, const TPageExtent& Page, const TStringArray& Filter,
                     TxrReportCellPositions& Positions);

// Whether every item of a stored table points at a record of its code inside its page.
bool StoredPositionsHold(TXRCustomReport& Report, const TxrReportCellPositions& Positions);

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
