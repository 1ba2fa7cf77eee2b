#pragma once
// The base of every document exporter. It walks the prepared pages of a report (its
// page stream, of a run just made or of a static report) and turns them into calls a
// format writer answers: BeginExport, per page BeginPage, one WriteObject per printed
// object in grid order, NewRow and EndRow, EndPage, then EndExport. It owns what the
// formats share: the output file and its text encoding, the page range and the
// progress event, and the cell positions of the exported pages snapped to a tolerance
// grid and turned into columns and rows.
//
// The pages are walked once, each read with one read of the page stream and its
// records decoded into one object of each kind. Cell positions are kept as 32-byte
// items: those of the whole export while its grid is computed, then on a scratch file
// a page at a time. A format without a grid takes each page's positions alone, and
// one without positions (PDF) the page's records themselves.
//
// An exporter is made for one run: created with the report, given its options, run
// once with Execute and freed. Its output is written beside the target and takes the
// target's place only when the export is complete; an export that fails or is
// interrupted leaves the target as it was and nothing beside it.

#include "platform/components/Classes.h"
#include "platform/graphics/Geometry.h"
#include "platform/rtl/rtlEncoding.h"
#include "xrcommon/xrGraphicUtils.h"
#include "xrcommon/xrTypes.h"
#include "xrreport/model/xrReportCellPositions.h"
#include "xrreport/pages/xrPageStreamFormat.h"
#include "xrreport/pages/xrPreparedPages.h"

#include <QString>
#include <QVector>
#include <algorithm>
#include <bitset>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace rtl {
class TOutputFile;
class TStream;
}
class TPageRecordReader;
class TXRPrintable;

// Progress after each exported page: how many pages of the range are done, of how many.
using TReportExportAfterWritePageEvent =
    std::function<void(rtl::TPersistent* Sender, qint32 aPagesDone, qint32 aPageCount)>;

// The warning for an encoding name no code page answers to: the name, and the system
// code page written instead.
inline const QString ExportUnknownEncodingMessage =
    QStringLiteral("The encoding \"%1\" is not known; the text is written in the system code page (%2).");
// A warning of an export that goes on.
using TReportExportWarningEvent = std::function<void(const QString& Message)>;
// The warning, once the export is done, for the characters its encoding could not
// hold: their count, the encoding, the file.
inline const QString ExportReplacedCharactersMessage =
    QStringLiteral("%1 character(s) that %2 cannot hold were written as \"?\" in \"%3\".");

// Whether a link runs script (javascript:, vbscript:, data:), blanks and control
// characters removed and letter case ignored. Every exporter leaves such a link out:
// a reader who follows it would run what the report's data put there.
bool IsScriptLink(const QString& Link);

// The code page of a text export named Name: Name itself when iconv knows it as a code
// page that writes ASCII as ASCII (windows-1251, ISO-8859-5, KOI8-U, ...), else empty.
// A code page that writes ASCII otherwise (UTF-7, EBCDIC, wide forms) would turn the
// file's separators and markup into something else.
QString ExportCodePageNamed(const QString& Name);

class TxrReportExport : public rtl::TPersistent {
public:
    explicit TxrReportExport(const TxrPreparedPages& Pages);
    ~TxrReportExport() override;
    TxrReportExport(const TxrReportExport&) = delete;
    TxrReportExport& operator=(const TxrReportExport&) = delete;

    // Runs the whole export; returns true whenever it returns.
    virtual bool Execute();

    const TxrPreparedPages& Pages() const { return FPages; }
    // A tolerance of 2^20 pixels already snaps every edge of a page alike and joins
    // every pair of them: a larger one changes nothing but keeps the grid's sums in
    // 32 bits.
    qint32 HorzCellDiff() const { return FHorzCellDiff; }
    void SetHorzCellDiff(qint32 Value) { FHorzCellDiff = std::min(Value, MaxCellTolerance); }
    qint32 VertCellDiff() const { return FVertCellDiff; }
    void SetVertCellDiff(qint32 Value) { FVertCellDiff = std::min(Value, MaxCellTolerance); }
    static constexpr qint32 MaxCellTolerance = 1 << 20;

    QString FileName;
    // The name of the text encoding; read only by exporters that call SetEncodingFromName.
    QString Encoding;
    QString LineSeparator = QStringLiteral("\r\n");
    // Off: the objects of page headers and footers, and the column headers of pages
    // after the first, are left out.
    bool SeparatePages = false;
    bool SuppressBlankRows = true;
    bool SuppressBlankCols = true;
    bool CollapseBlankCols = false;
    bool CollapseBlankRows = false;
    bool AdjustCellBounds = false;
    TCellGridOptions CellGridOptions() const
    {
        return {SeparatePages, SuppressBlankRows, SuppressBlankCols, CollapseBlankCols, CollapseBlankRows,
                AdjustCellBounds};
    }
    // On: BeginExport opens the output file as FStream.
    bool UseBaseStream = true;
    // 1-based; both below 1 exports every page.
    qint32 PageStart = -1;
    qint32 PageEnd = -1;
    bool SortObjects = true;
    bool CalculateColumnAndRowPositions = true;
    // Off: no cell positions are read: each page's visible records of the allowed
    // classes are handed out in their order, with positions of their own rectangles
    // (no grid). For a format that places every object itself.
    bool ReadCellPositions = true;
    TReportExportAfterWritePageEvent ReportExportAfterWritePage;
    TReportExportWarningEvent ReportExportWarning;

    // The number of pages the page stream holds.
    qint32 PageCount() const;

protected:
    virtual void NewRow();
    virtual void EndRow();
    virtual void BeginExport();
    virtual void EndExport();
    virtual void BeginPage(qint32 PageNum);
    virtual void EndPage();
    virtual void WritePage(qint32 PageNum);
    // Obj has read its record; it reads the next record of its kind after the call.
    // IsReportObject says its record code is above 200 (an object of the report
    // itself). The code is Position.ObjectType(): below 100 a band.
    virtual void WriteObject(TXRPrintable& Obj, bool IsReportObject, const rtl::TRect& ObjRect,
                             const TxrReportCellPosition& Position);
    virtual TStringArray GetAllowedClasses();

    // Sets FEncodingObj from Encoding and names the Unicode ones the one way; any other
    // name selects the code page it names (FCodePage), or, when no code page answers to
    // it, the system code page with a warning (none for no name or "ANSI").
    void SetEncodingFromName();
    // The export's output: the target FileName checked and a new file made beside it
    // on the first call; Execute puts it in the target's place once EndExport is done.
    rtl::TOutputFile& OutputFile();
    // Puts the finished output in the target's place; an exporter with more outputs
    // than the file puts those in place too.
    virtual void CommitOutput();
    // The byte-order mark of a Unicode encoding; nothing for ANSI and ASCII.
    void WriteBOM();
    void WriteString(rtl::TStream& Stream, const QString& S);
    void WriteStringLine(rtl::TStream& Stream, const QString& S);
    // The bytes of S in CodePage; the characters it cannot hold are written "?" and
    // counted for the warning Execute gives once the export is done.
    QByteArray CodePageBytes(const QString& S, const QString& CodePage);
    void CollectCellPositions();
    void ReadPageAnchorsSize(qint32& Size);

    // The row test of the row formats: an object whose top, snapped to VertCellDiff,
    // lies below the snapped top of the object handed out before it on the page.
    bool StartsNewRow(const rtl::TRect& ObjRect) const;
    // The snapped value of X on a grid of Step (at least 1), halves to the even neighbour.
    static qint32 Snap(qint32 X, qint32 Step);
    // The first and last page of the range Execute walks (Last < First: none).
    qint32 RangeFirst() const;
    qint32 RangeLast() const;
    // The version whose layout the page stream is in.
    const QString& ReportEngineVersion() const { return FReportEngineVersion; }
    // The positions of the page WritePage walks, in the collection's order; set before
    // BeginPage.
    const std::vector<TCellItem>& PageItems() const;
    // The cells of those positions, one for each, found once when the page is loaded.
    const std::vector<TCellGrid::TCell>& PageCells() const { return pageCells_; }
    // The object's foreground as GetBitmap draws it without the background. A shape or
    // check box drawn before with the same look is not drawn again: a picture on every
    // row is the one bitmap, which the formats' caches find by its image alone.
    void GetObjectBitmap(TXRPrintable& Obj, rtl::TBitmap& Bitmap);

    // Where the writes go: the output file (UseBaseStream), or none.
    rtl::TStream* FStream = nullptr;
    std::unique_ptr<rtl::TOutputFile> FOutput;
    rtl::TTextEncoding FEncodingObj = rtl::TTextEncoding::Ansi;
    // The code page of the ANSI encoding; empty is the system code page.
    QString FCodePage;
    TIntArray FColumnPositions;
    TIntArray FRowPositions;
    TIntArray FBlankRowPositions;
    // The positions of the export, while its grid is computed, when they are held
    // whole (a stored table whose pages do not come in order).
    std::unique_ptr<TCellTable> FCellCoords;
    qint32 FHorzCellDiff = 12;
    qint32 FVertCellDiff = 8;
    qint32 FPageAnchorsSize = 0;
    qint32 FCurRow = -1;
    qint32 FCurCol = -1;
    qint32 FColCount = 0;
    qint32 FRowCount = 0;
    qint32 FPreviousTop = -10000;

private:
    // The characters written "?" so far, and the encoding that lacked them.
    qsizetype replaced_ = 0;
    QString replacedIn_;
    // Counts what an encoding into Encoding replaced.
    void countReplaced(qsizetype Before, const QString& Encoding);

    // Where a page's positions lie on the scratch file.
    struct TPageSlice {
        qint64 Offset = 0;
        qint64 Count = 0;
    };
    // Whether the positions are those of the stored table: an engine that stores one,
    // and a table whose items all point at their records. Counts the items of the
    // export and whether their pages come in order; with Grid, the export's items go
    // into the grid as they are read while the table holds and its pages come in order.
    bool storedTableHolds(qint64& Allowed, bool& PagesInOrder, bool Grid);
    // The positions of page PageNum rebuilt from its records (for streams without a
    // stored table, and stored tables that do not match their pages): snapped to the
    // grid, the z-order going on from ZOrder.
    void rebuildPage(qint32 PageNum, qint32& ZOrder, std::vector<TCellItem>* Items);
    // Whether a stored item is one of the export's (its class and page).
    bool allowedItem(const TCellItem& Item) const;
    // The positions of every page of the export into FCellCoords.
    void loadAllPositions(qint64 Allowed);
    // FCellCoords's items a page at a time onto the scratch file.
    void spillPositions();
    // The grid computed a page at a time, each page's positions then put on the
    // scratch file: started, given the export's items page by page (or a page's items
    // gathered in gridPage_ at once), finished.
    void startGrid();
    void addToGrid(const TCellItem& Item);
    void addPageToGrid();
    void finishGrid();
    void dropGrid();
    // A page's positions in reading order, those left out without separate pages gone.
    void sortPage(std::vector<TCellItem>& Items) const;
    void spillPage(const std::vector<TCellItem>& Items);
    // The positions of page PageNum into pageItems_.
    void loadPagePositions(qint32 PageNum);
    // The loaded page's objects, in grid order or as recorded, to WriteObject.
    void writePositions();
    void writeRecords(qint32 PageNum);

    TxrPreparedPages FPages;
    TStringArray FAllowedClasses;
    QString FReportEngineVersion;
    // The engine version whose item form the stored table has.
    QString tableVersion_;
    // The record codes whose cell positions the export takes: a band's (below 100) or
    // an object's (101-107 on a band, 201-207 on a page) whose class is allowed.
    class TAllowedCodes {
    public:
        void Assign(const TStringArray& Classes);
        bool Contains(qint64 Code) const { return Code >= 0 && Code < kCodeLimit && codes_[std::size_t(Code)]; }

    private:
        static constexpr qint64 kCodeLimit = 208;  // one past the largest code
        std::bitset<kCodeLimit> codes_;
    };
    TAllowedCodes allowedCodes_;
    qint32 pageCount_ = 0;
    bool fromStoredTable_ = false;
    std::unique_ptr<TPageRecordReader> reader_;
    // The page BeginPage located, while it lies inside the page stream.
    bool pageLocated_ = false;
    std::vector<TCellItem> pageItems_;
    std::vector<TCellGrid::TCell> pageCells_;
    // The grid's positions, a page's items at an offset of the scratch file.
    std::unique_ptr<rtl::TStream> spill_;
    std::vector<TPageSlice> slices_;
    // Without a grid: the stored table read along with the pages, and the item read
    // ahead of the page it belongs to; or the z-order rebuilt positions go on from and
    // the pages rebuilt for it.
    std::unique_ptr<TStoredCellTableReader> storedItems_;
    std::optional<TCellItem> nextItem_;
    qint32 rebuiltZOrder_ = -1;
    qint32 rebuiltPages_ = 0;
    // The cells the grid gives positions; while it is computed, its builder and the
    // items of the page that comes in.
    TCellGrid grid_;
    std::unique_ptr<TCellGridBuilder> gridBuilder_;
    std::vector<TCellItem> gridPage_;
    // The one position handed to WriteObject, filled for each object.
    TxrReportCellPositions position_;
    // The bitmaps of shapes and check boxes drawn, by their looks.
    rtl::TBoundedTable<rtl::TBitmap> drawnPictures_{TxrPictureBytesCache::DefaultMaxBytes};
};
