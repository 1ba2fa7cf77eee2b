/*
 * Lays the pages of a prepared report out as rows and cells of a single worksheet. The base
 * exporter keeps the grid position (FCurRow, FCurCol); WriteObject follows it, opening rows,
 * filling gaps with spacer rows and padding cells, and adding each object as a cell, a picture or
 * both. A page's rows wait in FPageTableRows until EndPage, because the borders of merged ranges
 * and the look of bands depend on neighbouring cells and rows; pictures, merged ranges and column
 * widths go to the document at once. A cell's place in its row must equal its column, which is why
 * gaps are padded. BeginPage has to come before the first row, as it adds the page record that
 * NewRow and AddMergedRange fill.
 */
#include "export/xlsx/xrReportExportXlsx.h"

#include "platform/graphics/Bitmap.h"
#include "xrcommon/xrGraphicUtils.h"
#include "xrcommon/xrUtils.h"
#include "xrreport/model/xrCheckboxes.h"
#include "xrreport/model/xrImages.h"
#include "xrreport/model/xrLabel.h"
#include "xrreport/model/xrPageOptions.h"
#include "xrreport/model/xrPrintable.h"
#include "xrreport/model/xrReportCellPositions.h"
#include "xrreport/model/xrReportUtils.h"

#include <algorithm>
#include <cmath>

namespace {

// An object with this pen style gets no border, whatever its frame and pen width say.
constexpr qint32 clearPenStyle = 5;

// Expects a width of at least 1, which XlsxBorderOfObject checks first. Dashed lines know two
// weights, width 1 and anything above; dotted has one; any other style is drawn solid as thin,
// medium or, from width 3, thick.
TXlsxCellBorderStyle lineOfPen(qint32 penStyle, qint32 penWidth)
{
    switch (penStyle) {
    case 1: return penWidth == 1 ? xcbsDashed : xcbsMediumDashed;
    case 2: return xcbsDotted;
    case 3: return penWidth == 1 ? xcbsDashDot : xcbsMediumDashDot;
    case 4: return penWidth == 1 ? xcbsDashDotDot : xcbsMediumDashDotDot;
    default: return penWidth == 1 ? xcbsThin : penWidth == 2 ? xcbsMedium : xcbsThick;
    }
}

// Halves go to the even neighbour, as the column widths and row heights are rounded.
qint32 roundHalfEven(double x)
{
    // nearbyint follows the current rounding mode, to nearest even by default: 2.5 gives 2 and 3.5
    // gives 4.
    return static_cast<qint32>(std::nearbyint(x));
}

// An empty background, no colour and white all count as no fill.
bool usesFill(const TXRPrintable& obj)
{
    if (obj.BackgroundColor().isEmpty())
        return false;
    const rtl::TColor color = HtmlToColor(obj.BackgroundColor());
    return color != rtl::clNone && color != rtl::clWhite;
}

TXlsxFillStyle fillOfObject(const TXRPrintable& obj)
{
    return TXlsxFillStyle::Create(HtmlToColor(obj.BackgroundColor()));
}

// The format of a picture-like cell: the object's fill and frame, no font.
int pictureCellStyle(TxrXlsxDocument& doc, const TXRPrintable& obj)
{
    return doc.AddStyle({.Fill = usesFill(obj), .Border = obj.Frame() != 0}, TxrXlsxDocument::DefaultFontStyle(),
                        fillOfObject(obj), XlsxBorderOfObject(obj), TxrXlsxDocument::DefaultNumberStyle(),
                        TXlsxCellAlignment::Create(xhaLeft, xvaBottom, 0, false));
}

int labelCellStyle(TxrXlsxDocument& doc, const TXRLabel& label)
{
    const TXlsxHorzAlignment horz = label.Align() == 1 ? xhaRight : label.Align() == 2 ? xhaCenter : xhaLeft;
    const TXlsxVertAlignment vert = label.VertAlign() == 1 ? xvaBottom : label.VertAlign() == 2 ? xvaCenter : xvaTop;
    const TXlsxFontStyle font =
        TXlsxFontStyle::Create(label.FontName(), label.FontSize(), FontStyleToFontStyles(label.FontStyle()),
                               HtmlToColor(label.ForegroundColor()));
    return doc.AddStyle({.Font = true, .Fill = usesFill(label), .Border = label.Frame() != 0}, font, fillOfObject(label),
                        XlsxBorderOfObject(label), TxrXlsxDocument::DefaultNumberStyle(),
                        TXlsxCellAlignment::Create(horz, vert, label.TextAngle(), label.WordWrap()));
}

bool hasLine(TXlsxCellBorderStyle style)
{
    return style != xcbsNone;
}

} // namespace

// Each of the frame bits 1, 2, 4 and 8 switches one side on, and the sides that are on share one
// line style. A frame of 5 draws the first and third sides handed to Create and leaves the other
// two without a line. The colour is passed for all four either way.
TXlsxBorderStyle XlsxBorderOfObject(const TXRPrintable& Obj)
{
    const bool lined = Obj.PenWidth() > 0 && Obj.PenStyle() != clearPenStyle;
    const TXlsxCellBorderStyle line = lined ? lineOfPen(Obj.PenStyle(), Obj.PenWidth()) : xcbsNone;
    const auto side = [&](quint16 bit) { return lined && (Obj.Frame() & bit) ? line : xcbsNone; };
    const rtl::TColor color = HtmlToColor(Obj.LineColor());
    return TXlsxBorderStyle::Create(side(1), side(2), side(4), side(8), color, color, color, color);
}

TxrReportExportXlsx::TxrReportExportXlsx(const TxrPreparedPages& Pages) : TxrReportExport(Pages)
{
    // The package writer fills the output itself.
    UseBaseStream = false;
}

TxrReportExportXlsx::~TxrReportExportXlsx() = default;

void TxrReportExportXlsx::BeginExport()
{
    // The target is checked before anything is written; the package goes into the
    // export's output, which takes the target's place once the export is complete.
    FDoc.SetOutput(&OutputFile());
    TxrReportExport::BeginExport();
    FRowOpened = false;
    FPageInfos.clear();
    FDoc.SetFileName(FileName);
    FDoc.SetUseSharedStrings(true);
    // Bands are numbered from 0, so -1 stands for no band.
    FLastBandNumber = -1;
    // With -1 the first label builds its style anew instead of taking an index remembered from an
    // earlier run.
    FLastLabelStyle = -1;
    FDoc.WriteHeader();
    const TxrReportPageOptions& page = Pages().PageOptions();
    FDoc.AddSheet(QStringLiteral("Sheet1"), XlsxPaperSize(page.PaperSizeName()), page.Landscape(),
                  PixelsToInches(page.LeftMarginPix()), PixelsToInches(page.RightMarginPix()),
                  PixelsToInches(page.TopMarginPix()), PixelsToInches(page.BottomMarginPix()));
}

void TxrReportExportXlsx::EndExport()
{
    // The cell positions go with the exporter; the base's end is not needed.
    FDoc.WriteFooter();
}

void TxrReportExportXlsx::BeginPage(qint32 PageNum)
{
    clearPageRows();
    // The records of earlier pages stay in the list: NewRow tells from its length which page it is
    // on.
    FPageInfos.push_back(TPageInfo());
    TxrReportExport::BeginPage(PageNum);
}

void TxrReportExportXlsx::NewRow()
{
    TxrReportExport::NewRow();
    // All pages share one sheet, so the column widths are set once, with the first row of the
    // export. Column i spans positions i - 1 to i: positions 0, 64 and 200 give widths made from
    // 64 and 136 pixels. A width that rounds to 0 is not set.
    if (FCurRow == 0) {
        for (qint32 i = 1; i < FColCount; ++i) {
            const qint32 w = roundHalfEven(XlsxColumnWidth(FColumnPositions[i] - FColumnPositions[i - 1]));
            if (w > 0)
                FDoc.AddColSetting(TXlsxColSetting::Create(i, i, w, w, true));
        }
    }
    // The blank row that the grid puts between two pages is kept 1 point high.
    TPageInfo& page = FPageInfos.back();
    // The first blank row lies between pages one and two, so the second page (two records) looks
    // at entry 0, while the first page gets -1 and has none. Only the first row of a page can be
    // the blank one, hence the test that FirstRow is still unset.
    const qsizetype blank = qsizetype(FPageInfos.size()) - 2;
    FTechnicalRow = page.FirstRow == -1 && blank >= 0 && blank < FBlankRowPositions.size() &&
                    FCurRow >= 0 && FCurRow < FRowPositions.size() &&
                    FBlankRowPositions[blank] == FRowPositions[FCurRow];
    TXlsxTableRow row;
    // Reuses the cell storage of a row already written, which saves an allocation per row.
    if (!FSpareCells.empty()) {
        row.Cells = std::move(FSpareCells.back());
        FSpareCells.pop_back();
    }
    FPageTableRows.push_back(std::move(row));
    if (page.FirstRow == -1)
        page.FirstRow = FCurRow;
    FRowOpened = true;
}

// Clearing a row's cells keeps their capacity, and the emptied vector moves to FSpareCells for
// NewRow to pick up.
void TxrReportExportXlsx::clearPageRows()
{
    for (TXlsxTableRow& row : FPageTableRows) {
        row.Cells.clear();
        FSpareCells.push_back(std::move(row.Cells));
    }
    FPageTableRows.clear();
}

// A row reaches from its own position to the next one. The last position only closes the row
// before it, so it has no height and gives 0, as does a row outside the grid.
qint32 TxrReportExportXlsx::gridRowHeight() const
{
    if (FCurRow < 0 || FCurRow >= FRowPositions.size())
        return 0;
    if (FCurRow + 1 >= FRowPositions.size())
        return 0;
    return FRowPositions[FCurRow + 1] - FRowPositions[FCurRow];
}

void TxrReportExportXlsx::EndRow()
{
    TxrReportExport::EndRow();
    if (FPageTableRows.empty())
        return;
    // FColCount positions enclose FColCount - 1 columns. Every row is padded to that width, so
    // that a band's fill covers the whole row and its right border lands on the last column.
    while (FCurCol < FColCount - 1) {
        AddPaddingCell();
        ++FCurCol;
    }
    TXlsxTableRow& row = FPageTableRows.back();
    // A height set beforehand, as AddSpacerRow does, is left alone. The blank row between pages
    // keeps height 0 but is marked as custom, which sets it apart from a row with no known height.
    if (row.Height == 0) {
        if (FTechnicalRow) {
            row.CustomHeight = true;
        } else {
            const qint32 h = gridRowHeight();
            if (h > 0) {
                row.Height = h;
                row.CustomHeight = true;
            }
        }
    }
    FRowOpened = false;
}

// A padding cell carries no data, only its column; it can still take on a band's fill or the
// border of a merged range later.
void TxrReportExportXlsx::AddPaddingCell()
{
    TXlsxTableCell cell;
    cell.Index = FCurCol;
    FPageTableRows.back().Cells.push_back(std::move(cell));
}

void TxrReportExportXlsx::AddSpacerRow()
{
    NewRow();
    TXlsxTableRow& row = FPageTableRows.back();
    row.Height = gridRowHeight();
    row.CustomHeight = true;
    EndRow();
    // The row counts as part of the band above it, so that band's fill and side borders run on
    // through the gap and its bottom line moves below it. The reference is still valid here,
    // because EndRow adds cells but no rows.
    row.StyleIndex = FLastBandStyleIndex;
    row.Tag = FLastBandNumber;
}

// A negative number means the range overlaps an earlier one; it is then left out of the page's
// record. The first and last numbers span the page's ranges for ApplyMergedBorders.
qint32 TxrReportExportXlsx::AddMergedRange(qint32 Row1, qint32 Col1, qint32 Row2, qint32 Col2)
{
    const qint32 index = FDoc.AddMergedCell(Row1, Col1, Row2, Col2);
    if (index < 0)
        return index;
    TPageInfo& page = FPageInfos.back();
    if (page.FirstMergeCellsIndex == -1)
        page.FirstMergeCellsIndex = index;
    page.LastMergeCellsIndex = index;
    return index;
}

void TxrReportExportXlsx::addPicture(TXRPrintable& Obj, bool bitmapOfImage, qint32 col)
{
    rtl::TBitmap bitmap;
    auto* image = dynamic_cast<TXRImage*>(&Obj);
    // Only an image that is not stretched goes in as its own bitmap; everything else goes through
    // GetObjectBitmap.
    if (image && bitmapOfImage)
        bitmap = image->Bitmap();
    else
        GetObjectBitmap(Obj, bitmap);
    // An anchor never lies before the sheet's first row or column.
    FDoc.AddImage(&bitmap, std::max(0, col), std::max(0, FCurRow), 0, 0);
}

void TxrReportExportXlsx::WriteObject(TXRPrintable& Obj, bool IsReportObject, const rtl::TRect& ObjRect,
                                      const TxrReportCellPosition& Position)
{
    TxrReportExport::WriteObject(Obj, IsReportObject, ObjRect, Position);
    // Most objects are labels: the other kinds are asked for only when it is none.
    auto* label = dynamic_cast<TXRLabel*>(&Obj);
    auto* image = label ? nullptr : dynamic_cast<TXRImage*>(&Obj);
    // These objects become pictures anchored at the current row; they open no row and take no
    // cell.
    if (IsReportObject) {
        addPicture(Obj, image && !image->Stretch(), Position.Col());
        return;
    }
    // Rows without objects are filled with spacers up to the one before the target: from row 3 to
    // an object in row 6, rows 4 and 5 are added here and row 6 is opened further down. This must
    // happen before a band updates its style and number, since the spacers still belong to the
    // band above.
    if (FCurRow < Position.Row()) {
        if (FRowOpened)
            EndRow();
        while (FCurRow < Position.Row() - 1)
            AddSpacerRow();
    }
    // Bands come back as plain printables: their record code tells them apart.
    const bool band = Position.ObjectType() < prcPlain;
    if (band) {
        FLastBandStyleIndex = pictureCellStyle(FDoc, Obj);
        ++FLastBandNumber;
    }
    if (FCurRow < Position.Row()) {
        NewRow();
        FPageTableRows.back().StyleIndex = FLastBandStyleIndex;
        FPageTableRows.back().Tag = FLastBandNumber;
    }
    if (band)
        return;

    auto* checkbox = label || image ? nullptr : dynamic_cast<TXRCheckbox*>(&Obj);
    // FCurCol is the next free column, so an object starting left of it lies on columns already
    // filled. Labels and checkboxes written as values consist of nothing but their cell and are
    // dropped.
    const bool taken = Position.Col() < FCurCol;
    if (taken && (label || (checkbox && !FCheckboxesAsImages)))
        return;

    TXlsxTableCell cell;
    cell.Index = Position.Col();
    cell.URL = Obj.HyperLink();
    cell.ColSpan = Position.ColSpan();
    cell.RowSpan = Position.RowSpan();
    if (image) {
        cell.StyleIndex = pictureCellStyle(FDoc, Obj);
        addPicture(Obj, !image->Stretch(), Position.Col());
    } else if (!label && !checkbox && dynamic_cast<TXRShape*>(&Obj)) {
        // A shape's cell gets no style of its own, so it can take the band's fill and borders.
        addPicture(Obj, false, Position.Col());
    } else if (checkbox) {
        cell.StyleIndex = pictureCellStyle(FDoc, Obj);
        if (FCheckboxesAsImages) {
            addPicture(Obj, false, Position.Col());
        } else {
            cell.Data = checkbox->Checked() ? QStringLiteral("1") : QStringLiteral("0");
            cell.DataType = xdtBoolean;
        }
    } else if (label) {
        cell.StyleIndex = labelStyle(*label);
        cell.Data = label->Text();
        cell.DataType = xdtText;
    }
    // A picture whose column an earlier object of the row took keeps its picture, but a
    // second cell there would push the rest of the row one column to the right.
    if (taken)
        return;

    // Pads up to the object and then across its span. With FCurCol at 0, an object in column 2
    // spanning 3 columns gets padding in 0 and 1, its cell in 2, padding in 3 and 4, and leaves
    // FCurCol at 5. The member itself does the counting because AddPaddingCell reads it.
    while (FCurCol < Position.Col()) {
        AddPaddingCell();
        ++FCurCol;
    }
    FPageTableRows.back().Cells.push_back(std::move(cell));
    const qint32 colSpan = std::max(1, Position.ColSpan());
    const qint32 rowSpan = std::max(1, Position.RowSpan());
    for (FCurCol = Position.Col() + 1; FCurCol < Position.Col() + colSpan; ++FCurCol)
        AddPaddingCell();
    FCurCol = Position.Col() + colSpan;
    if (colSpan > 1 || rowSpan > 1)
        AddMergedRange(FCurRow, Position.Col(), FCurRow + rowSpan - 1, Position.Col() + colSpan - 1);
}

// Remembers the last label's look and style index, so a run of similar labels asks the document
// only once. The look has to hold every property that labelCellStyle and XlsxBorderOfObject read;
// one left out would give a label the style of the label before it.
qint32 TxrReportExportXlsx::labelStyle(const TXRLabel& label)
{
    TLabelLook look{label.FontName(), label.ForegroundColor(), label.BackgroundColor(), label.LineColor(),
                    label.FontSize(), label.FontStyle(),       label.Align(),           label.VertAlign(),
                    label.TextAngle(), label.PenStyle(),       label.PenWidth(),        label.Frame(),
                    label.WordWrap()};
    if (FLastLabelStyle < 0 || !(look == FLastLabelLook)) {
        FLastLabelStyle = labelCellStyle(FDoc, label);
        FLastLabelLook = std::move(look);
    }
    return FLastLabelStyle;
}

// Moves the border of a merged range's first cell to the outer edge of the whole range, as each
// cell under a merge carries its own border. In a range of 2 rows and 3 columns the first cell
// keeps left and top, the one beside it only top, and the last cell gets right and bottom.
void TxrReportExportXlsx::ApplyMergedBorders()
{
    const TPageInfo& page = FPageInfos.back();
    if (page.FirstMergeCellsIndex < 0)
        return;
    const auto rows = qint32(FPageTableRows.size());
    for (qint32 m = page.FirstMergeCellsIndex; m <= page.LastMergeCellsIndex; ++m) {
        // The sheet keeps only its newest ranges at hand; one it no longer holds is passed over.
        const TXlsxMergedRange* kept = FDoc.SheetMergedCell(m);
        if (!kept)
            continue;
        const TXlsxMergedRange& range = *kept;
        // Ranges count rows over the whole sheet, FPageTableRows from the start of the page.
        const qint32 r1 = range.Row1 - page.FirstRow, r2 = range.Row2 - page.FirstRow;
        if (r1 < 0 || r1 >= rows || range.Col1 >= qint32(FPageTableRows[std::size_t(r1)].Cells.size()))
            continue;
        // Taken as a copy, because the loop below changes this very cell first.
        const TXlsxBorderStyle first =
            FDoc.GetBorderStyle(FPageTableRows[std::size_t(r1)].Cells[std::size_t(range.Col1)].StyleIndex);
        for (qint32 j = r1; j <= r2 && j < rows; ++j) {
            std::vector<TXlsxTableCell>& cells = FPageTableRows[std::size_t(j)].Cells;
            for (qint32 k = range.Col1; k <= range.Col2 && k < qint32(cells.size()); ++k) {
                TXlsxBorderStyle border;
                if (k == range.Col1) {
                    border.LeftStyle = first.LeftStyle;
                    border.LeftColor = first.LeftColor;
                }
                if (k == range.Col2) {
                    border.RightStyle = first.RightStyle;
                    border.RightColor = first.RightColor;
                }
                if (j == r1) {
                    border.TopStyle = first.TopStyle;
                    border.TopColor = first.TopColor;
                }
                if (j == r2) {
                    border.BottomStyle = first.BottomStyle;
                    border.BottomColor = first.BottomColor;
                }
                TXlsxTableCell& cell = cells[std::size_t(k)];
                cell.StyleIndex = FDoc.ChangeBorderStyle(cell.StyleIndex, border);
            }
        }
    }
}

// Gives a row's cells the look of its band. The fill goes to cells that have none; the left and
// right lines go to the outermost cells, the top line to the band's first row and the bottom line
// to its last. In rows tagged 4, 5, 5, 6 the second row is band 5's first and the third its last.
void TxrReportExportXlsx::spreadBandStyle(TXlsxTableRow& row, qint32 previousTag, qint32 nextTag)
{
    const TXlsxFillStyle bandFill = FDoc.GetFillStyle(row.StyleIndex);
    if (!TxrXlsxDocument::SameFillStyle(bandFill, TxrXlsxDocument::DefaultFillStyle())) {
        for (TXlsxTableCell& cell : row.Cells) {
            if (TxrXlsxDocument::SameFillStyle(FDoc.GetFillStyle(cell.StyleIndex), TxrXlsxDocument::DefaultFillStyle()))
                cell.StyleIndex = FDoc.ChangeFillStyle(cell.StyleIndex, bandFill);
        }
    }
    const TXlsxBorderStyle band = FDoc.GetBorderStyle(row.StyleIndex);
    if (TxrXlsxDocument::SameBorderStyle(band, TxrXlsxDocument::DefaultBorderStyle()))
        return;
    const bool firstOfBand = row.Tag != previousTag, lastOfBand = row.Tag != nextTag;
    for (std::size_t i = 0; i < row.Cells.size(); ++i) {
        TXlsxTableCell& cell = row.Cells[i];
        const TXlsxBorderStyle own = FDoc.GetBorderStyle(cell.StyleIndex);
        TXlsxBorderStyle border = own;
        // A side the cell draws itself keeps its own line.
        const auto take = [](TXlsxCellBorderStyle& style, rtl::TColor& color, TXlsxCellBorderStyle bandStyle,
                             rtl::TColor bandColor, bool where) {
            if (where && !hasLine(style) && hasLine(bandStyle)) {
                style = bandStyle;
                color = bandColor;
            }
        };
        take(border.LeftStyle, border.LeftColor, band.LeftStyle, band.LeftColor, i == 0);
        take(border.RightStyle, border.RightColor, band.RightStyle, band.RightColor, i + 1 == row.Cells.size());
        take(border.TopStyle, border.TopColor, band.TopStyle, band.TopColor, firstOfBand);
        take(border.BottomStyle, border.BottomColor, band.BottomStyle, band.BottomColor, lastOfBand);
        if (!TxrXlsxDocument::SameBorderStyle(border, own))
            cell.StyleIndex = FDoc.ChangeBorderStyle(cell.StyleIndex, border);
    }
}

void TxrReportExportXlsx::writeTableRow(const TXlsxTableRow& row)
{
    // The height is scaled and then rounded: 20 gives 15, and 22 gives 16.5 and so 16.
    FDoc.AddRow(roundHalfEven(row.Height * 0.75), row.CustomHeight);
    qint32 column = 0;
    for (const TXlsxTableCell& cell : row.Cells) {
        // AddColData takes no column and simply adds the next cell, so skipped columns need an
        // empty one each.
        for (; column < cell.Index; ++column)
            FDoc.AddColData(QString(), xdtNone, 0, 0);
        FDoc.AddColData(cell.Data, cell.DataType, cell.StyleIndex, cell.Height, cell.URL);
        column = cell.Index + 1;
    }
}

void TxrReportExportXlsx::EndPage()
{
    TxrReportExport::EndPage();
    // Adds one more row below the last object when the grid has one. That row needs both its own
    // position and the next to have a height, hence the + 2: with four positions and FCurRow at 1,
    // row 2 is added.
    if (FCurRow >= 0 && FCurRow + 2 < FRowPositions.size() && FRowPositions[FCurRow] < FRowPositions[FCurRow + 1]) {
        AddSpacerRow();
    }
    FPageInfos.back().LastRow = FCurRow;
    // Must run before the band styles are spread: it replaces whole borders and would wipe out
    // band lines, while spreading only fills sides that have no line.
    ApplyMergedBorders();
    for (std::size_t i = 0; i < FPageTableRows.size(); ++i) {
        TXlsxTableRow& row = FPageTableRows[i];
        if (row.StyleIndex > 0) {
            // At the page's ends the neighbour counts as -1, which no band has, so a band's top
            // and bottom lines are closed on each page.
            const qint32 previousTag = i > 0 ? FPageTableRows[i - 1].Tag : -1;
            const qint32 nextTag = i + 1 < FPageTableRows.size() ? FPageTableRows[i + 1].Tag : -1;
            spreadBandStyle(row, previousTag, nextTag);
        }
        writeTableRow(row);
    }
    clearPageRows();
}

std::unique_ptr<TxrReportExport> CreateXlsxReportExport(const TxrPreparedPages& Pages, const TxrReportExportOptions& /*Options*/)
{
    // These grid settings are fixed for every XLSX export; the caller's options do not change
    // them.
    auto xlsx = std::make_unique<TxrReportExportXlsx>(Pages);
    xlsx->SuppressBlankRows = false;
    xlsx->SuppressBlankCols = false;
    xlsx->CollapseBlankCols = true;
    xlsx->CollapseBlankRows = false;
    xlsx->AdjustCellBounds = true;
    return xlsx;
}
