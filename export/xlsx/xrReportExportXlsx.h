#pragma once
// The XLSX exporter: a report's prepared pages as one sheet of a workbook. Each page's
// objects arrive in grid order and are gathered as table rows; band backgrounds and
// frames reach the band's cells, merged ranges are outlined, and the rows go out
// through the package writer at the end of each page.

#include "export/xlsx/xrXlsx.h"
#include "export/xrReportExport.h"
#include "export/xrReportExportBase.h"

#include <memory>
#include <vector>

class TXRLabel;
class TXRPrintable;

// The cell border of an object's frame: a side is lined when its frame bit is set (1
// left, 2 right, 4 top, 8 bottom), the pen has a width and its style is not clear; the
// pen's style and width choose the line, and every side takes the line colour.
TXlsxBorderStyle XlsxBorderOfObject(const TXRPrintable& Obj);

class TxrReportExportXlsx : public TxrReportExport {
public:
    explicit TxrReportExportXlsx(const TxrPreparedPages& Pages);
    ~TxrReportExportXlsx() override;

    // Checkboxes as pictures of themselves; otherwise as Boolean cells.
    bool CheckboxesAsImages() const { return FCheckboxesAsImages; }
    void SetCheckboxesAsImages(bool Value) { FCheckboxesAsImages = Value; }

protected:
    void NewRow() override;
    void EndRow() override;
    void BeginExport() override;
    void EndExport() override;
    void BeginPage(qint32 PageNum) override;
    void EndPage() override;
    void WriteObject(TXRPrintable& Obj, bool IsReportObject, const rtl::TRect& ObjRect,
                     const TxrReportCellPosition& Position) override;

private:
    struct TPageInfo {
        qint32 FirstRow = -1, LastRow = -1, FirstMergeCellsIndex = -1, LastMergeCellsIndex = -1;
    };
    struct TXlsxTableCell {
        qint32 Index = 0;
        qint32 StyleIndex = 0;
        QString Data;
        TxlsxDataType DataType = xdtNone;
        qint32 Height = 0;
        QString URL;
        qint32 ColSpan = 1, RowSpan = 1;
    };
    struct TXlsxTableRow {
        qint32 StyleIndex = 0;
        qint32 Height = 0;  // pixels
        bool CustomHeight = false;
        qint32 Tag = 0;     // the band the row belongs to
        std::vector<TXlsxTableCell> Cells;
    };

    void AddPaddingCell();
    void AddSpacerRow();
    qint32 AddMergedRange(qint32 Row1, qint32 Col1, qint32 Row2, qint32 Col2);
    void ApplyMergedBorders();
    // The band's fill onto the row's cells without one, and its frame onto the sides
    // of the band's outer cells that have no line of their own.
    void spreadBandStyle(TXlsxTableRow& row, qint32 previousTag, qint32 nextTag);
    void writeTableRow(const TXlsxTableRow& row);
    // The pixel height of the current grid row; 0 where the grid has no such row.
    qint32 gridRowHeight() const;
    // The object's picture (an image's own bitmap, or the object drawn without its
    // background) anchored at the column and the current row.
    void addPicture(TXRPrintable& Obj, bool bitmapOfImage, qint32 col);

    TxrXlsxDocument FDoc;
    bool FCheckboxesAsImages = true;
    bool FRowOpened = false;
    bool FTechnicalRow = false;
    qint32 FLastBandStyleIndex = 0;
    qint32 FLastBandNumber = -1;
    std::vector<TPageInfo> FPageInfos;
    std::vector<TXlsxTableRow> FPageTableRows;
    // The cell lists of the rows of pages written out, kept for the next page's rows:
    // a page's rows then cost no allocation.
    std::vector<std::vector<TXlsxTableCell>> FSpareCells;
    void clearPageRows();

    // What a label's cell format is made of. A report's labels mostly repeat a few
    // looks, row after row: one that repeats the last is answered without building and
    // finding its format again.
    struct TLabelLook {
        QString FontName, ForegroundColor, BackgroundColor, LineColor;
        qint32 FontSize = 0, FontStyle = 0, Align = 0, VertAlign = 0, TextAngle = 0, PenStyle = 0, PenWidth = 0;
        quint16 Frame = 0;
        bool WordWrap = false;
        bool operator==(const TLabelLook&) const = default;
    };
    qint32 labelStyle(const TXRLabel& label);
    TLabelLook FLastLabelLook;
    qint32 FLastLabelStyle = -1;
};

// The dispatcher's XLSX exporter: a grid that keeps blank rows and columns as the page
// shows them, collapses empty columns and fits the cells to their objects.
std::unique_ptr<TxrReportExport> CreateXlsxReportExport(const TxrPreparedPages& Pages, const TxrReportExportOptions& Options);
