#include "export/html/xrReportExportHtml.h"

#include "platform/graphics/Bitmap.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlOutputFile.h"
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

namespace {

const QString Q = QStringLiteral("\"");

bool isBandCode(qint32 code)
{
    return code >= 0 && code < prcPlain;
}

[[noreturn]] void raiseCannotCreate(const QString& fileName, const QString& reason)
{
    throw rtl::EFCreateError(rtl::Format(QString::fromLatin1(rtl::msg::FCreateError), {fileName, reason}));
}

} // namespace

TxrReportExportHtml::TxrReportExportHtml(const TxrPreparedPages& Pages) : TxrReportExport(Pages)
{
    SortObjects = false;
}

TxrReportExportHtml::~TxrReportExportHtml() = default;

void TxrReportExportHtml::SetDocumentLayout(THtmlDocumentLayout Value)
{
    if (Value == FDocumentLayout)
        return;
    FDocumentLayout = Value;
    SortObjects = Value == hdlTable;
}

TStringArray TxrReportExportHtml::GetAllowedClasses()
{
    return TxrReportExport::GetAllowedClasses();
}

void TxrReportExportHtml::writeText(rtl::TStream& Stream, const QString& S, bool Css)
{
    Stream.WriteBytes(encoding_->Encode(S, Css ? THtmlUnmappable::CssEscape : THtmlUnmappable::CharacterReference));
}

void TxrReportExportHtml::writeLine(const QString& S)
{
    writeText(*FStream, S + LineSeparator);
}

void TxrReportExportHtml::BeginExport()
{
    TxrReportExport::BeginExport();
    SetEncodingFromName();
    WriteBOM();
    encoding_.emplace(Encoding, FEncodingObj);
    TargetImageType = TargetImageType.trimmed().toUpper();
    FImageCounter = 0;
    FRowOpened = false;
    if (HTMLVer >= 5)
        writeLine(QStringLiteral("<!DOCTYPE html>"));
    else if (HTMLVer >= 4)
        writeLine(QStringLiteral("<!DOCTYPE HTML PUBLIC ") + Q + QStringLiteral("-//W3C//DTD HTML 4.0 Transitional//EN") +
                  Q + QLatin1Char('>'));
    else
        writeLine(QString());
    writeLine(QStringLiteral("<html>"));
    writeLine(QStringLiteral("<head>"));
    // Always declared, and always the charset the bytes are in.
    if (HTMLVer >= 5)
        writeLine(QStringLiteral("<meta charset=") + Q + encoding_->Charset() + Q + QLatin1Char('>'));
    else
        writeLine(QStringLiteral("<meta http-equiv=") + Q + QStringLiteral("content-type") + Q + QStringLiteral(" content=") +
                  Q + QStringLiteral("text/html; charset=") + encoding_->Charset() + Q + QLatin1Char('>'));
    writeLine(QStringLiteral("<title>") + HtmlEscape(DocTitle) + QStringLiteral("</title>"));
    FMemoryStream = std::make_unique<rtl::TMemoryStream>();
    FCellStyles.clear();
    FHtmlDivs.clear();
    FCoveredCells.clear();
}

void TxrReportExportHtml::BeginPage(qint32 PageNum)
{
    FPageTableRows.clear();
    if (PageNum > 1) {
        const TxrReportPageOptions& page = Pages().PageOptions();
        if (SeparatePages) {
            FPageOffset += page.PageH();
        } else {
            int offset = FObjectMaxBottom - page.TopMarginPix();
            for (const int band : {int(PageHeaderBandIndex), int(ColumnHeaderBandIndex)})
                if (Pages().Band(band).Visible())
                    offset -= Pages().Band(band).HeightPix();
            FPageOffset += offset;
        }
        FObjectMaxBottom = 0;
    }
    TxrReportExport::BeginPage(PageNum);
}

void TxrReportExportHtml::NewRow()
{
    TxrReportExport::NewRow();
    if (FDocumentLayout == hdlTable) {
        THtmlTableRow row;
        row.StyleIndex = FLastBandStyleIndex;
        FPageTableRows.append(row);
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
    writeText(*FMemoryStream, GetHtmlTableRowsText(FPageTableRows, LineSeparator));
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
    if (!FHtmlDivs.isEmpty())
        writeText(*FStream, GetHtmlDivsText(FHtmlDivs, FCellStyles, LineSeparator));
    if (FDocumentLayout == hdlTable) {
        const TxrReportPageOptions& page = Pages().PageOptions();
        const int width = FColumnPositions.isEmpty() ? 0 : FColumnPositions.last();
        writeLine(QStringLiteral("<table style=") + Q +
                  QStringLiteral("width:%1px; background:#FFFFFF; border-spacing:0; border-collapse:collapse; "
                                 "padding:0; margin:%2px %3px %4px %5px;")
                      .arg(width)
                      .arg(page.TopMarginPix())
                      .arg(page.RightMarginPix())
                      .arg(page.BottomMarginPix())
                      .arg(page.LeftMarginPix()) +
                  Q + QLatin1Char('>'));
        FStream->WriteBytes(FMemoryStream->Data());
        writeLine(QStringLiteral("</table>"));
    }
    FMemoryStream.reset();
    writeLine(QStringLiteral("</body>"));
    writeLine(QStringLiteral("</html>"));
}

int TxrReportExportHtml::AddCellStyle(const TxrHtmlCellLook& Look)
{
    const std::optional<TCssStyle> style = MakeHtmlCellStyle(Look);
    if (!style)
        return 0;
    for (int i = 0; i < FCellStyles.size(); ++i)
        if (SameCssStyle(FCellStyles[i], *style))
            return i + 1;
    FCellStyles.append(*style);
    return int(FCellStyles.size());
}

int TxrReportExportHtml::GetColumnsWidth(int Start, int Count) const
{
    // An object outside the grid has column -1: it spans nothing.
    if (Start < 0 || Start >= FColCount || Count < 1)
        return 0;
    int width = 0;
    for (int i = Start; i < Start + Count && i < FColCount - 1; ++i)
        width += FColumnPositions[i + 1] - FColumnPositions[i];
    return width;
}

namespace {

qint64 cellKey(int Row, int Col)
{
    return (qint64(Row) << 32) | quint32(Col);
}

} // namespace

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
    TxrHtmlCellLook look;
    look.VertAlign = 2;
    look.Width = GetColumnsWidth(FCurCol, 1);
    THtmlTableCell cell;
    cell.Index = FCurCol;
    cell.StyleIndex = AddCellStyle(look);
    cell.ColSpan = 1;
    cell.RowSpan = 1;
    FPageTableRows.last().Cells.append(cell);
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
    QString text = HtmlEscape(Label.Text());
    if (Label.WordWrap())
        text = LineBreaksToHtml(text);
    return HtmlLinkedData(text, Label.HyperLink());
}

QString TxrReportExportHtml::SaveObjectPicture(TXRPrintable& Obj)
{
    ++FImageCounter;
    const QFileInfo document(FileName);
    const QString folderName = document.completeBaseName() + QStringLiteral("_files");
    const QString folder = document.absolutePath() + QLatin1Char('/') + folderName;
    const bool png = TargetImageType == QLatin1String("PNG");
    const QString name =
        QStringLiteral("xrrepexp%1").arg(FImageCounter, 6, 10, QLatin1Char('0')) + (png ? QStringLiteral(".png") : QStringLiteral(".jpg"));
    // The pictures are gathered in a new folder that takes the old one's place with
    // the document, once the export is complete.
    if (!FPictureFolder) {
        try {
            FPictureFolder = std::make_unique<rtl::TOutputFolder>(folder);
        } catch (const rtl::EFCreateError&) {
            raiseCannotCreate(folder, QStringLiteral("The folder for the pictures cannot be created."));
        }
    }
    rtl::TBitmap bitmap;
    auto* image = dynamic_cast<TXRImage*>(&Obj);
    if (image && !image->Stretch())
        bitmap = image->Bitmap();
    else
        Obj.GetBitmap(false, &bitmap);
    if (bitmap.Empty())
        return {};
    const QString path = FPictureFolder->Path() + QLatin1Char('/') + name;
    int width = bitmap.Width();
    int height = bitmap.Height();
    try {
        if (png) {
            SavePictureToFile(bitmap, path, kPictureKindPng);
        } else {
            // A JPEG one pixel high is refused by some readers.
            if (height == 1) {
                bitmap.SetSize(width, 2);
                height = 2;
            }
            SavePictureToFile(bitmap, path, kPictureKindJpeg);
        }
    } catch (const rtl::EFCreateError&) {
        throw;
    } catch (const rtl::Exception& e) {
        raiseCannotCreate(folder + QLatin1Char('/') + name, e.Message());
    }
    if (width <= 0 || !QFileInfo::exists(path))
        return {};
    return QStringLiteral("<img src=") + Q + HtmlEscape(UrlPathSegment(folderName) + QLatin1Char('/') + name) + Q +
           QStringLiteral(" width=") + Q + QString::number(width) + Q + QStringLiteral(" height=") + Q +
           QString::number(height) + Q + QStringLiteral(" alt=") + Q + Q + QLatin1Char('>');
}

TxrHtmlCellLook TxrReportExportHtml::ObjectLook(TXRPrintable& Obj) const
{
    TxrHtmlCellLook look;
    look.VertAlign = 2;
    look.Background = Obj.BackgroundColor();
    look.BorderColor = Obj.LineColor();
    look.Frame = Obj.Frame();
    look.PenWidth = Obj.PenWidth();
    look.PenStyle = Obj.PenStyle();
    if (const auto* label = dynamic_cast<const TXRLabel*>(&Obj)) {
        look.FontColor = label->ForegroundColor();
        look.FontSize = label->FontSize();
        look.FontName = label->FontName();
        look.FontStyle = label->FontStyle();
        look.HorzAlign = label->Align();
        look.VertAlign = label->VertAlign();
        look.Rotation = -label->TextAngle();
        look.WordWrap = label->WordWrap();
        look.Padding = label->TextIndent();
    } else if (dynamic_cast<const TXRShape*>(&Obj)) {
        look.Background.clear();
        look.BorderColor.clear();
        look.Frame = 0;
    } else if (!dynamic_cast<const TXRBand*>(&Obj)) {
        look.HorzAlign = 2;
    }
    return look;
}

QString TxrReportExportHtml::ObjectData(TXRPrintable& Obj)
{
    if (const auto* label = dynamic_cast<const TXRLabel*>(&Obj))
        return LabelTextToHtml(*label);
    if (dynamic_cast<const TXRBand*>(&Obj))
        return {};
    const bool picture = dynamic_cast<TXRImage*>(&Obj) || dynamic_cast<TXRShape*>(&Obj) || dynamic_cast<TXRCheckbox*>(&Obj);
    return HtmlLinkedData(picture ? SaveObjectPicture(Obj) : QString(), Obj.HyperLink());
}

void TxrReportExportHtml::WriteObject(TXRPrintable& Obj, bool IsReportObject, const rtl::TRect& ObjRect,
                                      const TxrReportCellPosition& Position)
{
    TxrReportExport::WriteObject(Obj, IsReportObject, ObjRect, Position);
    const bool band = isBandCode(Position.ObjectType());
    if (FDocumentLayout == hdlDivs) {
        const int bandIndex = Position.BandIndex();
        if (!SeparatePages && (bandIndex == PageHeaderBandIndex || bandIndex == PageFooterBandIndex ||
                               (bandIndex == ColumnHeaderBandIndex && Position.PageNum() > 1)))
            return;
        TxrHtmlCellLook look = ObjectLook(Obj);
        look.Position = cpAbsolute;
        THtmlDiv div;
        div.Left = Obj.LeftPix();
        div.Top = FPageOffset + Obj.TopPix();
        div.Width = Obj.WidthPix();
        div.Height = Obj.HeightPix();
        div.ZIndex = Position.ZOrder();
        div.UseZIndex = true;
        div.StyleIndex = AddCellStyle(look);
        div.Data = ObjectData(Obj);
        FHtmlDivs.append(div);
        FObjectMaxBottom = qMax(FObjectMaxBottom, Obj.TopPix() + Obj.HeightPix());
        return;
    }
    if (IsReportObject) {
        TxrHtmlCellLook look = ObjectLook(Obj);
        look.Position = cpAbsolute;
        look.Height = Obj.HeightPix();
        look.Width = GetColumnsWidth(Position.Col(), Position.ColSpan());
        look.Left = Obj.LeftPix();
        look.Top = Obj.TopPix();
        THtmlDiv div;
        div.ZIndex = Position.ZOrder();
        div.UseZIndex = true;
        div.StyleIndex = AddCellStyle(look);
        div.Data = ObjectData(Obj);
        FHtmlDivs.append(div);
        return;
    }
    if (band)
        FLastBandStyleIndex = AddCellStyle(ObjectLook(Obj));
    if (FCurRow < Position.Row()) {
        if (FRowOpened)
            EndRow();
        while (FCurRow < Position.Row() - 1)
            AddEmptyRow();
        NewRow();
    }
    if (band || Position.Col() < FCurCol || IsCellCovered(FCurRow, Position.Col()) || FPageTableRows.isEmpty())
        return;
    FillRowToColumn(Position.Col());
    TxrHtmlCellLook look = ObjectLook(Obj);
    look.Width = GetColumnsWidth(Position.Col(), Position.ColSpan());
    THtmlTableCell cell;
    cell.Index = Position.Col();
    cell.StyleIndex = AddCellStyle(look);
    cell.ColSpan = Position.ColSpan();
    cell.RowSpan = Position.RowSpan();
    cell.Data = ObjectData(Obj);
    FPageTableRows.last().Cells.append(cell);
    coverCells(FCurRow, cell);
    FCurCol = Position.Col() + Position.ColSpan();
}

void TxrReportExportHtml::CommitOutput()
{
    // The pictures first: the document that shows them follows.
    if (FPictureFolder)
        FPictureFolder->Commit();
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
