#include "export/html/xrReportExportHtml.h"

#include "platform/graphics/Bitmap.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlFileNames.h"
#include "platform/output/OutputFolder.h"
#include "platform/output/OutputFolderFiles.h"
#include "platform/output/SameBytesFiles.h"
#include "platform/rtl/rtlScratchFile.h"
#include "platform/rtl/rtlStreams.h"
#include "platform/rtl/rtlStrUtils.h"
#include "xrcommon/xrGraphicUtils.h"
#include "xrreport/model/xrBand.h"
#include "xrreport/model/xrCheckboxes.h"
#include "xrreport/model/xrImages.h"
#include "xrreport/model/xrLabel.h"
#include "xrreport/model/xrPageOptions.h"
#include "xrreport/pages/xrPageStreamFormat.h"
#include "xrreport/model/xrReportCellPositions.h"

#include <QFileInfo>
#include <algorithm>
#include <limits>
#include <utility>

namespace {

bool isBandCode(qint32 code)
{
    return code >= 0 && code < prcPlain;
}

qint64 cellKey(int Row, int Col)
{
    return (qint64(Row) << 32) | quint32(Col);
}

[[noreturn]] void raiseCannotCreate(const QString& fileName, const QString& reason)
{
    throw rtl::EFCreateError(rtl::Format(QString::fromLatin1(rtl::msg::FCreateError), {fileName, reason}));
}

} // namespace

TxrReportExportHtml::TxrReportExportHtml(const TxrPreparedPages& Pages) : TxrReportExport(Pages)
{
    SortObjects = false;
    // The divisions need no grid across the pages: each page's own rows place them.
    CalculateColumnAndRowPositions = false;
}

TxrReportExportHtml::~TxrReportExportHtml() = default;

void TxrReportExportHtml::SetDocumentLayout(THtmlDocumentLayout Value)
{
    if (Value == FDocumentLayout)
        return;
    FDocumentLayout = Value;
    SortObjects = Value == hdlTable;
    CalculateColumnAndRowPositions = Value == hdlTable;
}

TStringArray TxrReportExportHtml::GetAllowedClasses()
{
    return TxrReportExport::GetAllowedClasses();
}

void TxrReportExportHtml::writeText(rtl::TStream& Stream, const QString& S, bool Css)
{
    FBytes.resize(0);
    encoding_->AppendEncoded(FBytes, S, Css ? THtmlUnmappable::CssEscape : THtmlUnmappable::CharacterReference);
    Stream.WriteBuffer(FBytes.constData(), FBytes.size());
}

void TxrReportExportHtml::flushText(rtl::TStream& Stream, QString& Text)
{
    if (Text.isEmpty())
        return;
    writeText(Stream, Text);
    // The buffers keep their room for the next page.
    Text.resize(0);
}

void TxrReportExportHtml::writeLine(const QString& S)
{
    writeText(*FStream, S + LineSeparator);
}

QString TxrReportExportHtml::PictureFolderName() const
{
    return QFileInfo(FWrittenDocument).completeBaseName() + QStringLiteral("_files");
}

QString TxrReportExportHtml::PictureFolder() const
{
    return QFileInfo(FWrittenDocument).absolutePath() + QLatin1Char('/') + PictureFolderName();
}

void TxrReportExportHtml::BeginExport()
{
    // The pictures go beside the document that is written (the file a link leads to),
    // so that its relative addresses find them whichever name it is opened by.
    FWrittenDocument = OutputFile().WrittenFile();
    // Refused before anything is written: a link or a node not a folder of ours where
    // the old pictures are removed from.
    rtl::CheckOutputFolder(OutputFile(), PictureFolder());
    TxrReportExport::BeginExport();
    SetEncodingFromName();
    WriteBOM();
    encoding_.emplace(Encoding, FEncodingObj, FCodePage);
    TargetImageType = TargetImageType.trimmed().toUpper();
    FImageCounter = 0;
    FRowOpened = false;
    if (HTMLVer >= 5)
        writeLine(QStringLiteral("<!DOCTYPE html>"));
    else if (HTMLVer >= 4)
        writeLine(QStringLiteral("<!DOCTYPE HTML PUBLIC ") + HtmlQuote +
                  QStringLiteral("-//W3C//DTD HTML 4.0 Transitional//EN") + HtmlQuote + QLatin1Char('>'));
    else
        writeLine(QString());
    writeLine(QStringLiteral("<html>"));
    writeLine(QStringLiteral("<head>"));
    // Always declared, and always the charset the bytes are in.
    if (HTMLVer >= 5)
        writeLine(QStringLiteral("<meta charset=") + HtmlQuote + encoding_->Charset() + HtmlQuote + QLatin1Char('>'));
    else
        writeLine(QStringLiteral("<meta http-equiv=") + HtmlQuote + QStringLiteral("content-type") + HtmlQuote +
                  QStringLiteral(" content=") + HtmlQuote + QStringLiteral("text/html; charset=") +
                  encoding_->Charset() + HtmlQuote + QLatin1Char('>'));
    writeLine(QStringLiteral("<title>") + HtmlEscape(DocTitle) + QStringLiteral("</title>"));
    // The style sheet in the head is known only at the end: the body waits on scratch
    // files meanwhile, the divisions apart from the table's rows, which follow them.
    FDivisionsFile = std::make_unique<rtl::TScratchFile>();
    FRowsFile = std::make_unique<rtl::TScratchFile>();
    FCellStyles.clear();
    FStylesByHash.clear();
    FLookStyles.clear();
    FRecentLooks.fill(TRecentLook());
    FLookUses = 0;
    FDivisionsText.resize(0);
    FRowsText.resize(0);
    FCoveredCells.clear();
    FPageOffset = 0;
    FDocumentBottom = 0;
}

void TxrReportExportHtml::BeginPage(qint32 PageNum)
{
    // The rows' cell lists keep their room for the next page's rows.
    for (THtmlTableRow& row : FPageTableRows) {
        row.Cells.clear();
        FSpareCells.append(std::move(row.Cells));
    }
    FPageTableRows.clear();
    FPageRowNumbers.clear();
    FPageTopCells.clear();
    FPageFirstRow = std::numeric_limits<int>::max();
    // Only the table has rows; the divisions have no grid.
    if (FDocumentLayout == hdlTable) {
        for (const TCellGrid::TCell& cell : PageCells())
            if (cell.Row >= 0)
                FPageFirstRow = qMin(FPageFirstRow, cell.Row);
    }
    if (PageNum > 1 && FDocumentLayout == hdlDivs) {
        if (SeparatePages) {
            FPageOffset += Pages().PageOptions().PageH();
        } else if (const std::optional<int> top = PageDivisionsTop()) {
            // The page's highest division, whatever band or the report itself holds
            // it, lands right under everything the pages before it placed.
            FPageOffset = FDocumentBottom - *top;
        }
    }
    TxrReportExport::BeginPage(PageNum);
}

bool TxrReportExportHtml::IsDivisionLeftOut(int BandIndex, int PageNum) const
{
    return !SeparatePages && (BandIndex == PageHeaderBandIndex || BandIndex == PageFooterBandIndex ||
                              (BandIndex == ColumnHeaderBandIndex && PageNum > 1));
}

std::optional<int> TxrReportExportHtml::PageDivisionsTop()
{
    // The tops the rows of the page's grid leave its objects: a page's rows are its
    // own, so its positions alone give them, and its columns play no part.
    FPageRowItems.HorzCellDiff = HorzCellDiff();
    FPageRowItems.VertCellDiff = VertCellDiff();
    FPageRowItems.Items().assign(PageItems().begin(), PageItems().end());
    FPageRowItems.SettleRowTops(CellGridOptions());
    std::optional<int> top;
    for (const TCellItem& item : FPageRowItems.Items())
        if (!IsDivisionLeftOut(item.BandIndex, item.PageNum))
            top = top ? qMin(*top, item.Top) : item.Top;
    return top;
}

void TxrReportExportHtml::NewRow()
{
    TxrReportExport::NewRow();
    if (FDocumentLayout == hdlTable) {
        THtmlTableRow row;
        row.StyleIndex = FLastBandStyleIndex;
        if (!FSpareCells.isEmpty()) {
            row.Cells = std::move(FSpareCells.last());
            FSpareCells.removeLast();
        }
        // A row holds a cell for each of the grid's columns but those spanned over.
        row.Cells.reserve(qMax(FColCount - 1, 0));
        FPageTableRows.append(std::move(row));
        FPageRowNumbers.append(FCurRow);
        FCoveredCells.erase(FCoveredCells.begin(), FCoveredCells.lower_bound(cellKey(FCurRow, 0)));
    }
    FRowOpened = true;
}

void TxrReportExportHtml::EndRow()
{
    if (!FRowOpened)
        return;
    if (FDocumentLayout == hdlTable)
        for (; FCurCol < FColCount - 1; ++FCurCol)
            AddEmptyCell();
    FRowOpened = false;
}

void TxrReportExportHtml::EndPage()
{
    TxrReportExport::EndPage();
    if (!FPageTopCells.isEmpty()) {
        // Above the page's own first row: a row the page opened for the rows of the page
        // before it, which its cells may span into, stays where it is.
        qsizetype at = 0;
        while (at < FPageRowNumbers.size() && FPageRowNumbers[at] < FPageFirstRow)
            ++at;
        FPageTableRows.insert(at, PageTopRow());
        FPageTopCells.clear();
    }
    AppendHtmlTableRowsText(FRowsText, FPageTableRows, LineSeparator);
    flushText(*FRowsFile, FRowsText);
    flushText(*FDivisionsFile, FDivisionsText);
}

void TxrReportExportHtml::EndExport()
{
    TxrReportExport::EndExport();
    if (FRowOpened)
        EndRow();
    if (!FCellStyles.isEmpty())
        writeText(*FStream,
                  GetCssStyleSheet(FCellStyles, FDocumentLayout, LineSeparator, QStringLiteral("  "), LineSeparator, HTMLVer),
                  true);
    writeLine(QStringLiteral("</head>"));
    writeLine(QStringLiteral("<body>"));
    flushText(*FDivisionsFile, FDivisionsText);
    if (FDivisionsFile->Size() > 0)
        FStream->CopyFrom(*FDivisionsFile, 0);
    FDivisionsFile.reset();
    if (FDocumentLayout == hdlTable) {
        const TxrReportPageOptions& page = Pages().PageOptions();
        const int width = FColumnPositions.isEmpty() ? 0 : FColumnPositions.last();
        writeLine(QStringLiteral("<table style=") + HtmlQuote +
                  QStringLiteral("width:%1px; background:#FFFFFF; border-spacing:0; border-collapse:collapse; "
                                 "padding:0; margin:%2px %3px %4px %5px;")
                      .arg(width)
                      .arg(page.TopMarginPix())
                      .arg(page.RightMarginPix())
                      .arg(page.BottomMarginPix())
                      .arg(page.LeftMarginPix()) +
                  HtmlQuote + QLatin1Char('>'));
        if (FRowsFile->Size() > 0)
            FStream->CopyFrom(*FRowsFile, 0);
        writeLine(QStringLiteral("</table>"));
    }
    FRowsFile.reset();
    writeLine(QStringLiteral("</body>"));
    writeLine(QStringLiteral("</html>"));
}

int TxrReportExportHtml::AddCellStyle(const TxrHtmlCellLook& Look)
{
    // A look's pair of slots needs a cheap spread of its numbers, not a hash fit for a
    // table: one multiply per field, the pair taken from the well-mixed high bits. A new
    // look takes the slot of its pair used longer ago, so that two looks that share a
    // pair do not keep turning each other out; a found one stays where it is.
    quint64 mix = 0;
    for (const int field : {int(Look.Position), Look.FontSize, Look.FontStyle, Look.HorzAlign, Look.VertAlign,
                            Look.Rotation, Look.Frame, Look.PenWidth, Look.Height, Look.Width, Look.Left, Look.Top})
        mix = (mix ^ quint32(field)) * 0x9E3779B97F4A7C15ull;
    TRecentLook* const pair = &FRecentLooks[std::size_t(mix >> 32) % (RecentLookSlots / 2) * 2];
    ++FLookUses;
    for (TRecentLook* slot : {pair, pair + 1}) {
        if (slot->Style >= 0 && slot->Spread == mix && slot->Look == Look) {
            slot->Used = FLookUses;
            return slot->Style;
        }
    }
    int number = 0;
    const auto known = FLookStyles.constFind(Look);
    if (known != FLookStyles.constEnd()) {
        number = *known;
    } else {
        number = styleNumber(MakeHtmlCellStyle(Look));
        FLookStyles.insert(Look, number);
    }
    TRecentLook& older = pair[0].Used <= pair[1].Used ? pair[0] : pair[1];
    older.Look = Look;
    older.Spread = mix;
    older.Style = number;
    older.Used = FLookUses;
    return number;
}

int TxrReportExportHtml::styleNumber(const std::optional<TCssStyle>& Style)
{
    if (!Style)
        return 0;
    const size_t hash = qHash(*Style);
    for (auto it = FStylesByHash.constFind(hash); it != FStylesByHash.constEnd() && it.key() == hash; ++it)
        if (SameCssStyle(FCellStyles[*it - 1], *Style))
            return *it;
    FCellStyles.append(*Style);
    const int number = int(FCellStyles.size());
    FStylesByHash.insert(hash, number);
    return number;
}

int TxrReportExportHtml::GetColumnsWidth(int Start, int Count) const
{
    // An object outside the grid has column -1: it spans nothing.
    if (Start < 0 || Start >= FColCount || Count < 1)
        return 0;
    // The columns' widths add up to the distance of their outer edges.
    const int end = int(qMin<qint64>(qint64(Start) + Count, FColCount - 1));
    return end > Start ? FColumnPositions[end] - FColumnPositions[Start] : 0;
}

bool TxrReportExportHtml::IsCellCovered(int Row, int Col) const
{
    return FCoveredCells.contains(cellKey(Row, Col));
}

void TxrReportExportHtml::coverCells(int Row, const THtmlTableCell& Cell)
{
    for (int r = Row + 1; r < Row + Cell.RowSpan; ++r)
        for (int c = Cell.Index; c < Cell.Index + qMax(Cell.ColSpan, 1); ++c)
            FCoveredCells.insert(cellKey(r, c));
}

void TxrReportExportHtml::AddEmptyCell()
{
    if (FCurRow < 0 || FCurCol < 0 || IsCellCovered(FCurRow, FCurCol) || FPageTableRows.isEmpty())
        return;
    FPageTableRows.last().Cells.append(EmptyCell(FCurCol));
}

void TxrReportExportHtml::AddEmptyRow()
{
    NewRow();
    if (!FPageTableRows.isEmpty() && FCurRow >= 0 && FCurRow + 1 < FRowPositions.size())
        FPageTableRows.last().Height = FRowPositions[FCurRow + 1] - FRowPositions[FCurRow];
    EndRow();
}

void TxrReportExportHtml::FillRowToColumn(int Col)
{
    for (; FCurCol < Col; ++FCurCol)
        AddEmptyCell();
}

QString TxrReportExportHtml::LabelTextToHtml(const TXRLabel& Label) const
{
    // The text passes through each step without a copy when the step leaves it as it is.
    QString text = HtmlEscape(Label.Text());
    if (Label.WordWrap())
        text = LineBreaksToHtml(std::move(text));
    return HtmlLinkedData(std::move(text), Label.HyperLink());
}

QString TxrReportExportHtml::SaveObjectPicture(TXRPrintable& Obj)
{
    ++FImageCounter;
    const bool png = TargetImageType == QLatin1String("PNG");
    // Named as an output folder's files are: what removes the old folder takes these.
    const QString name = rtl::OutputFolderFileName(FImageCounter, png);
    // The pictures are gathered in a new folder that takes the old one's place with
    // the document, once the export is complete.
    if (!FPictureFolder) {
        FPictureFolder = std::make_unique<rtl::TOutputFolder>(OutputFile(), PictureFolder());
        FPictureFiles = std::make_unique<rtl::TSameBytesFiles>(FPictureFolder->Fd(), FPictureFolder->Path());
        FPictureSource = HtmlEscape(UrlPathSegment(PictureFolderName()) + QLatin1Char('/'));
    }
    rtl::TBitmap bitmap;
    auto* image = dynamic_cast<TXRImage*>(&Obj);
    if (image && !image->Stretch())
        bitmap = image->Bitmap();
    else
        GetObjectBitmap(Obj, bitmap);
    if (bitmap.Empty())
        return {};
    // A JPEG one pixel high is refused by some readers.
    if (!png && bitmap.Height() == 1)
        bitmap.SetSize(bitmap.Width(), 2);
    try {
        FPictureFiles->Write(name, FPictureBytes.FileBytes(bitmap, png ? kPictureKindPng : kPictureKindJpeg));
    } catch (const rtl::EFCreateError&) {
        throw;
    } catch (const rtl::Exception& e) {
        raiseCannotCreate(PictureFolder() + QLatin1Char('/') + name, e.Message());
    }
    // The picture's name is letters, digits and a dot: nothing to escape.
    QString img;
    img.reserve(80 + FPictureSource.size());
    img.append(QLatin1String("<img src=")).append(HtmlQuote).append(FPictureSource).append(name).append(HtmlQuote);
    img.append(QLatin1String(" width=")).append(HtmlQuote).append(QString::number(bitmap.Width())).append(HtmlQuote);
    img.append(QLatin1String(" height=")).append(HtmlQuote).append(QString::number(bitmap.Height())).append(HtmlQuote);
    img.append(QLatin1String(" alt=")).append(HtmlQuote).append(HtmlQuote).append(QLatin1Char('>'));
    return img;
}

namespace {

// A replayed object's texts are mostly the very buffers the look holds already: those
// stay, without a reference count going up and down.
void shareText(QString& To, const QString& From)
{
    if (To.constData() != From.constData() || To.size() != From.size())
        To = From;
}

} // namespace

TxrHtmlCellLook& TxrReportExportHtml::ObjectLook(TXRPrintable& Obj, qint32 Kind, bool Band)
{
    // Filled in place, every field: a replayed object's texts are mostly the buffers the
    // look holds already, and a look built and dropped for each object cost more than
    // finding its style.
    TxrHtmlCellLook& look = FObjectLook;
    look.Position = cpStatic;
    look.Height = 0;
    look.Width = 0;
    look.Left = 0;
    look.Top = 0;
    if (Kind == prcShape) {
        look.Background.clear();
        look.BorderColor.clear();
        look.Frame = 0;
    } else {
        shareText(look.Background, Obj.BackgroundColor());
        shareText(look.BorderColor, Obj.LineColor());
        look.Frame = Obj.Frame();
    }
    look.PenWidth = Obj.PenWidth();
    look.PenStyle = Obj.PenStyle();
    if (Kind == prcLabel) {
        const auto& label = static_cast<const TXRLabel&>(Obj);
        shareText(look.FontColor, label.ForegroundColor());
        look.FontSize = label.FontSize();
        shareText(look.FontName, label.FontName());
        look.FontStyle = label.FontStyle();
        look.HorzAlign = label.Align();
        look.VertAlign = label.VertAlign();
        look.Rotation = -label.TextAngle();
        look.WordWrap = label.WordWrap();
        look.Padding = label.TextIndent();
        return look;
    }
    look.FontColor.clear();
    look.FontSize = 0;
    look.FontName.clear();
    look.FontStyle = 0;
    look.HorzAlign = Kind != prcShape && !Band ? 2 : 0;
    look.VertAlign = 2;
    look.Rotation = 0;
    look.WordWrap = true;
    look.Padding = 0;
    return look;
}

QString TxrReportExportHtml::ObjectData(TXRPrintable& Obj, qint32 Kind, bool Band)
{
    if (Kind == prcLabel)
        return LabelTextToHtml(static_cast<const TXRLabel&>(Obj));
    if (Band)
        return {};
    const bool picture = Kind == prcImage || Kind == prcShape || Kind == prcCheckbox;
    return HtmlLinkedData(picture ? SaveObjectPicture(Obj) : QString(), Obj.HyperLink());
}

void TxrReportExportHtml::AddReportObjectDivision(TXRPrintable& Obj, const TxrReportCellPosition& Position)
{
    // Every record asks: its class's kind is found once, not cast for each object.
    const qint32 kind = RecordClassOf(Obj).Code;
    TxrHtmlCellLook& look = ObjectLook(Obj, kind, false);
    look.Position = cpAbsolute;
    look.Height = Obj.HeightPix();
    look.Width = GetColumnsWidth(Position.Col(), Position.ColSpan());
    look.Left = Obj.LeftPix();
    look.Top = Obj.TopPix();
    THtmlDiv div;
    div.ZIndex = Position.ZOrder();
    div.UseZIndex = true;
    div.StyleIndex = AddCellStyle(look);
    div.Data = ObjectData(Obj, kind, false);
    AppendHtmlDivText(FDivisionsText, div, FCellStyles, LineSeparator);
}

void TxrReportExportHtml::SetObjectCell(THtmlTableCell& Cell, TXRPrintable& Obj, bool Band,
                                        const TxrReportCellPosition& Position)
{
    const qint32 kind = RecordClassOf(Obj).Code;
    TxrHtmlCellLook& look = ObjectLook(Obj, kind, Band);
    look.Width = GetColumnsWidth(Position.Col(), Position.ColSpan());
    Cell.Index = Position.Col();
    Cell.StyleIndex = AddCellStyle(look);
    Cell.ColSpan = Position.ColSpan();
    Cell.RowSpan = Position.RowSpan();
    Cell.Data = ObjectData(Obj, kind, Band);
}

THtmlTableCell TxrReportExportHtml::EmptyCell(int Col)
{
    TxrHtmlCellLook look;
    look.VertAlign = 2;
    look.Width = GetColumnsWidth(Col, 1);
    THtmlTableCell cell;
    cell.Index = Col;
    cell.StyleIndex = AddCellStyle(look);
    cell.ColSpan = 1;
    cell.RowSpan = 1;
    return cell;
}

bool TxrReportExportHtml::AddPageTopCell(TXRPrintable& Obj, const TxrReportCellPosition& Position)
{
    const int from = Position.Col();
    const int to = from + qMax(Position.ColSpan(), 1);
    if (from < 0 || to > FColCount - 1)
        return false;
    for (const THtmlTableCell& other : FPageTopCells)
        if (from < other.Index + qMax(other.ColSpan, 1) && other.Index < to)
            return false;
    THtmlTableCell& cell = FPageTopCells.emplaceBack();
    SetObjectCell(cell, Obj, false, Position);
    cell.RowSpan = 1;
    return true;
}

THtmlTableRow TxrReportExportHtml::PageTopRow()
{
    std::sort(FPageTopCells.begin(), FPageTopCells.end(),
              [](const THtmlTableCell& a, const THtmlTableCell& b) { return a.Index < b.Index; });
    THtmlTableRow row;
    int col = 0;
    for (const THtmlTableCell& cell : FPageTopCells) {
        for (; col < cell.Index; ++col)
            row.Cells.append(EmptyCell(col));
        row.Cells.append(cell);
        col = cell.Index + qMax(cell.ColSpan, 1);
    }
    for (; col < FColCount - 1; ++col)
        row.Cells.append(EmptyCell(col));
    return row;
}

void TxrReportExportHtml::WriteObject(TXRPrintable& Obj, bool IsReportObject, const rtl::TRect& ObjRect,
                                      const TxrReportCellPosition& Position)
{
    TxrReportExport::WriteObject(Obj, IsReportObject, ObjRect, Position);
    const bool band = isBandCode(Position.ObjectType());
    if (FDocumentLayout == hdlDivs) {
        if (IsDivisionLeftOut(Position.BandIndex(), Position.PageNum()))
            return;
        const qint32 kind = RecordClassOf(Obj).Code;
        TxrHtmlCellLook& look = ObjectLook(Obj, kind, band);
        look.Position = cpAbsolute;
        THtmlDiv div;
        div.Left = Obj.LeftPix();
        div.Top = FPageOffset + Obj.TopPix();
        div.Width = Obj.WidthPix();
        div.Height = Obj.HeightPix();
        div.ZIndex = Position.ZOrder();
        div.UseZIndex = true;
        div.StyleIndex = AddCellStyle(look);
        div.Data = ObjectData(Obj, kind, band);
        AppendHtmlDivText(FDivisionsText, div, FCellStyles, LineSeparator);
        FDocumentBottom = qMax(FDocumentBottom, div.Top + div.Height);
        return;
    }
    // The table's rows stand where the page's bands stood only in their order: an
    // object of the report itself takes its cell on the grid among them, so that it
    // stays apart from the bands' objects as on the page; one above the page's first
    // row takes a cell in a row of its own above them. One whose cell another object
    // holds, or that lies outside the grid, keeps its place on the paper.
    if (IsReportObject && Position.Row() < 0) {
        if (!AddPageTopCell(Obj, Position))
            AddReportObjectDivision(Obj, Position);
        return;
    }
    if (IsReportObject && (Position.Row() < FCurRow || Position.Col() < 0)) {
        AddReportObjectDivision(Obj, Position);
        return;
    }
    if (band)
        FLastBandStyleIndex = AddCellStyle(ObjectLook(Obj, RecordClassOf(Obj).Code, true));
    if (FCurRow < Position.Row()) {
        if (FRowOpened)
            EndRow();
        while (FCurRow < Position.Row() - 1)
            AddEmptyRow();
        NewRow();
    }
    if (band)
        return;
    if (Position.Col() < FCurCol || IsCellCovered(FCurRow, Position.Col()) || FPageTableRows.isEmpty()) {
        if (IsReportObject)
            AddReportObjectDivision(Obj, Position);
        return;
    }
    FillRowToColumn(Position.Col());
    THtmlTableCell& cell = FPageTableRows.last().Cells.emplaceBack();
    SetObjectCell(cell, Obj, band, Position);
    // Most cells are one row high and cover nothing.
    if (cell.RowSpan > 1)
        coverCells(FCurRow, cell);
    FCurCol = Position.Col() + Position.ColSpan();
}

void TxrReportExportHtml::CommitOutput()
{
    if (FPictureFolder && FOutput)
        rtl::CommitTogether(*FOutput, *FPictureFolder);
    else
        TxrReportExport::CommitOutput();
}

std::unique_ptr<TxrReportExport> CreateReportExportHtml(const TxrPreparedPages& Pages, const TxrReportExportOptions& Options)
{
    auto html = std::make_unique<TxrReportExportHtml>(Pages);
    html->DocTitle = Options.DocTitle;
    html->Encoding = Options.Encoding;
    html->TargetImageType = Options.TargetImageType;
    if (Options.Layout.compare(QLatin1String("TABLE"), Qt::CaseInsensitive) == 0) {
        html->SetDocumentLayout(hdlTable);
        html->SuppressBlankRows = false;
        html->SuppressBlankCols = false;
        html->AdjustCellBounds = true;
    } else {
        html->SetDocumentLayout(hdlDivs);
    }
    return html;
}
