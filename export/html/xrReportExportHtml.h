#pragma once
// The prepared pages as one HTML document, in one of two layouts: every object an
// absolutely placed division, the pages one under the other; or the bands' objects in
// one table on the export's grid, with column and row spans. Every object gets a class
// from a shared list of distinct styles; pictures go to a folder beside the document,
// which is replaced with the document, as one, only once the export is complete.
// Report data is always written as text, never as markup.

#include "export/html/xrHtml.h"
#include "export/html/xrHtmlCellStyle.h"
#include "export/html/xrHtmlEncoding.h"
#include "export/xrReportExport.h"
#include "platform/output/OutputFolder.h"
#include "platform/output/SameBytesFiles.h"
#include "xrcommon/xrGraphicUtils.h"

#include <QHash>
#include <array>
#include <memory>
#include <optional>
#include <set>

namespace rtl {
class TOutputFolder;
class TStream;
}
class TXRLabel;

class TxrReportExportHtml : public TxrReportExport {
public:
    explicit TxrReportExportHtml(const TxrPreparedPages& Pages);
    ~TxrReportExportHtml() override;

    // "PNG" (trimmed, any case) gives PNG pictures, anything else JPEG.
    QString TargetImageType = QStringLiteral("PNG");
    // 5 or more: HTML 5; 4 to below 5: HTML 4.0.
    float HTMLVer = 5;
    QString DocTitle;
    THtmlDocumentLayout DocumentLayout() const { return FDocumentLayout; }
    // The table lays objects out by row and column, so it sorts them.
    void SetDocumentLayout(THtmlDocumentLayout Value);

protected:
    void NewRow() override;
    void EndRow() override;
    void BeginExport() override;
    void EndExport() override;
    void BeginPage(qint32 PageNum) override;
    void EndPage() override;
    void WriteObject(TXRPrintable& Obj, bool IsReportObject, const rtl::TRect& ObjRect,
                     const TxrReportCellPosition& Position) override;
    TStringArray GetAllowedClasses() override;
    void CommitOutput() override;
    // The grid cells held as spanned over by cells of rows above.
    qsizetype CoveredCellCount() const { return qsizetype(FCoveredCells.size()); }

private:
    // The number of the look's style in the style sheet, 0 for none.
    int AddCellStyle(const TxrHtmlCellLook& Look);
    // The number of the style, added when it is new; 0 for none.
    int styleNumber(const std::optional<TCssStyle>& Style);
    int GetColumnsWidth(int Start, int Count) const;
    // Whether a cell above spans over grid cell (Row, Col), also from the rows of an
    // earlier page: a page's last cells may reach into the row the next page opens.
    bool IsCellCovered(int Row, int Col) const;
    void coverCells(int Row, const THtmlTableCell& Cell);
    void AddEmptyCell();
    void AddEmptyRow();
    void FillRowToColumn(int Col);
    // The folder of the pictures beside the document written (where a link as the
    // target leads), named after it: its name and its path.
    QString PictureFolderName() const;
    QString PictureFolder() const;
    // The <img> of the object's picture saved beside the document; empty when none.
    QString SaveObjectPicture(TXRPrintable& Obj);
    QString LabelTextToHtml(const TXRLabel& Label) const;
    // Without separate pages the page header and footer, and the column header of
    // pages after the first, are no divisions.
    bool IsDivisionLeftOut(int BandIndex, int PageNum) const;
    // The top of the highest division of the page being begun, in page pixels; none
    // when it has none.
    std::optional<int> PageDivisionsTop();
    // An object of the report itself in the table layout, as an absolutely placed
    // division in page coordinates.
    void AddReportObjectDivision(TXRPrintable& Obj, const TxrReportCellPosition& Position);
    // The table cell of an object on its grid cells, set in the place its list made for
    // it; and an empty one of a column.
    void SetObjectCell(THtmlTableCell& Cell, TXRPrintable& Obj, bool Band, const TxrReportCellPosition& Position);
    THtmlTableCell EmptyCell(int Col);
    // An object of the report itself above the page's first grid row, in the row of
    // such objects that stands above the page's rows; false when its columns are taken.
    bool AddPageTopCell(TXRPrintable& Obj, const TxrReportCellPosition& Position);
    THtmlTableRow PageTopRow();
    // The class's look and its data, for a division or a table cell; Kind is the code of
    // the object's record class, Band for a band's record (replayed as a plain
    // printable). The look is the export's one object look, which each object fills in
    // turn and its caller places.
    TxrHtmlCellLook& ObjectLook(TXRPrintable& Obj, qint32 Kind, bool Band);
    QString ObjectData(TXRPrintable& Obj, qint32 Kind, bool Band);
    // Text in the export's bytes (the style sheet escapes as CSS does).
    void writeText(rtl::TStream& Stream, const QString& S, bool Css = false);
    // A page's text to its file in one piece; the text is emptied.
    void flushText(rtl::TStream& Stream, QString& Text);
    void writeLine(const QString& S);

    THtmlDocumentLayout FDocumentLayout = hdlDivs;
    // The body until the end: the divisions, and the table's rows.
    std::unique_ptr<rtl::TStream> FDivisionsFile;
    std::unique_ptr<rtl::TStream> FRowsFile;
    TCssStyles FCellStyles;
    // The styles' numbers by their hashes, and by the looks they were made of.
    QMultiHash<size_t, int> FStylesByHash;
    QHash<TxrHtmlCellLook, int> FLookStyles;
    // Looks found before, each in a pair of slots chosen by its numbers alone: a
    // report's rows repeat the looks of the row before, and comparing a look costs far
    // less than hashing its texts. The spread of its numbers stays beside it, which
    // tells most other looks apart in one comparison.
    struct TRecentLook {
        TxrHtmlCellLook Look;
        quint64 Spread = 0;
        int Style = -1;  // none yet
        quint64 Used = 0;  // the count of looks asked for when it was last found or made
    };
    static constexpr std::size_t RecentLookSlots = 64;
    std::array<TRecentLook, RecentLookSlots> FRecentLooks;
    quint64 FLookUses = 0;
    TxrHtmlCellLook FObjectLook;
    // The current page's divisions and table rows as text, and the bytes of a text.
    QString FDivisionsText;
    QString FRowsText;
    QByteArray FBytes;
    THtmlTableRows FPageTableRows;
    // Emptied cell lists of the rows of pages before, for the rows still to come: a list
    // made and freed for each row cost more than its cells.
    QVector<THtmlTableCells> FSpareCells;
    // The grid row of each of FPageTableRows.
    QVector<int> FPageRowNumbers;
    // The cells of the report's own objects above the current page's first row, and
    // that row's number.
    THtmlTableCells FPageTopCells;
    int FPageFirstRow = 0;
    int FImageCounter = 0;
    int FLastBandStyleIndex = 0;
    bool FRowOpened = false;
    // The grid cells that cells above span over, as row << 32 | column, in order: the
    // rows already written are forgotten as each new one opens, so that what is held
    // stays within the tallest cell's reach however many rows the report has.
    std::set<qint64> FCoveredCells;
    // Added to the tops of the current page's divisions.
    int FPageOffset = 0;
    // The lowest bottom of the divisions so far, in document pixels.
    int FDocumentBottom = 0;
    std::optional<TxrHtmlEncoding> encoding_;
    // The pictures' folder while the export writes it; made with the first picture.
    std::unique_ptr<rtl::TOutputFolder> FPictureFolder;
    // The document the export writes: the target, or the file a link there leads to.
    QString FWrittenDocument;
    // What the document's <img> names the pictures folder by, with its "/".
    QString FPictureSource;
    // The file bytes of pictures written before: a shape or check box on every row is
    // encoded once.
    TxrPictureBytesCache FPictureBytes;
    // The picture files written: one with the bytes of an earlier one is another name
    // of that file.
    std::unique_ptr<rtl::TSameBytesFiles> FPictureFiles;
    // The page's items whose tops its rows settle; kept for its room.
    TCellTable FPageRowItems;
};

// The dispatcher's factory: an HTML exporter with the export's title, encoding,
// picture type and layout ("TABLE", any case, for the table with every row and column
// kept and the cells fitted to their objects).
std::unique_ptr<TxrReportExport> CreateReportExportHtml(const TxrPreparedPages& Pages, const TxrReportExportOptions& Options);
