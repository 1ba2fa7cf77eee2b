/*
 * Draws report pages straight into a PDF, placing objects by their own pixel rectangles rather
 * than by a cell grid. BeginExport creates the document and writes its header, BeginPage and
 * EndPage bracket a page, WriteObject fills it, and EndExport writes the footer and drops the
 * document, so the drawing methods work only between those two ends. WriteObject chooses by the
 * record's type code: labels become text boxes, while images, shapes and checkboxes are rendered
 * to bitmaps and placed as pictures. The last label's font and colour are remembered across
 * objects and pages to save repeated lookups.
 */
#include "export/xrReportExportPDF.h"

#include "export/pdf/xrPDF.h"
#include "export/xrReportExport.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/rtlStreams.h"
#include "xrcommon/xrGraphicUtils.h"
#include "xrreport/model/xrLabel.h"
#include "xrreport/model/xrPageOptions.h"
#include "xrreport/model/xrPrintable.h"
#include "xrreport/model/xrReportCellPositions.h"
#include "xrreport/model/xrReportUtils.h"

#include <algorithm>

namespace {

const QString kPdfCreator = QStringLiteral("Tallyra Viewer");

bool isLabel(qint32 code)
{
    // A record's type may be stored plain or with prcFreeOffset added; both forms are drawn alike,
    // here and in the three tests below.
    return code == prcLabel || code == prcLabel + prcFreeOffset;
}

bool isImage(qint32 code)
{
    return code == prcImage || code == prcImage + prcFreeOffset;
}

bool isShape(qint32 code)
{
    return code == prcShape || code == prcShape + prcFreeOffset;
}

bool isCheckbox(qint32 code)
{
    return code == prcCheckbox || code == prcCheckbox + prcFreeOffset;
}

bool labelBold(const TXRLabel& label)
{
    return (FontStyleToFontStyles(label.FontStyle()) & rtl::fsBold) != 0;
}

bool labelItalic(const TXRLabel& label)
{
    return (FontStyleToFontStyles(label.FontStyle()) & rtl::fsItalic) != 0;
}

} // namespace

TxrReportExportPdf::TxrReportExportPdf(const TxrPreparedPages& Pages) : TxrReportExport(Pages)
{
    UseBaseStream = false;
    SortObjects = false;
    CalculateColumnAndRowPositions = false;
    // Every object is drawn at its own place: the records themselves are enough.
    ReadCellPositions = false;
}

TxrReportExportPdf::~TxrReportExportPdf() = default;

void TxrReportExportPdf::BeginExport()
{
    TxrReportExport::BeginExport();
    FXObjectCounter = 0;
    // Font names belong to one document, so the cache is emptied for each export; the empty
    // InternalName forces a lookup at the first label. The colour cache starts as a matching pair
    // instead, so a first label with an empty colour text already finds its right colour.
    FLastFont = {};
    FLastColor = {QString(), HtmlToColor(QString())};
    const TxrReportPageOptions& page = Pages().PageOptions();
    // Sizes are taken once from the page options, in whole points. The height is needed later by
    // the conversions from pixels to PDF coordinates, where y grows upwards.
    FPDFPageWidth = PixelsToPointsRounded(page.PageW());
    FPDFPageHeight = PixelsToPointsRounded(page.PageH());

    FDoc = std::make_unique<TxrPDFDocument>(OutputFile());
    FDoc->SetOnePass(true);
    if (!CreationDate.isEmpty())
        FDoc->SetCreationDate(CreationDate);
    // The menu font, a fixed family here, is always F0.
    FDoc->CheckAddFont(rtl::TFont());

    TPdfHeaderOptions header;
    header.ACompress = true;
    header.APageHeight = FPDFPageHeight;
    header.APageWidth = FPDFPageWidth;
    header.APageMarginLeft = PixelsToPoints(page.LeftMarginPix());
    header.APageMarginTop = PixelsToPoints(page.TopMarginPix());
    header.APageMarginRight = PixelsToPoints(page.RightMarginPix());
    header.APageMarginBottom = PixelsToPoints(page.BottomMarginPix());
    header.AInfoAuthor = Author;
    header.AInfoProducer = PdfExportProducer;
    header.AInfoCreator = kPdfCreator;
    header.AInfoTitle = DocTitle;
    FDoc->WriteHeader(header);
}

qint32 TxrReportExportPdf::AddObjectPicture(TXRPrintable& Obj)
{
    rtl::TBitmap bitmap;
    GetObjectBitmap(Obj, bitmap);
    if (bitmap.Empty())
        return -1;
    // The counter is raised before the picture is added, while the returned index starts at zero:
    // the first picture gets number 1 and index 0. An empty bitmap uses up no number.
    ++FXObjectCounter;
    FDoc->AddXObject(FXObjectCounter, 0, 0, bitmap);
    return FXObjectCounter - 1;
}

void TxrReportExportPdf::EndExport()
{
    FDoc->WriteFooter();
    FDoc.reset();
}

void TxrReportExportPdf::BeginPage(qint32 PageNum)
{
    // The base loads the page its walk reads; its row count is not used here.
    TxrReportExport::BeginPage(PageNum);
    FDoc->WritePageHeader();
}

void TxrReportExportPdf::EndPage()
{
    FDoc->WritePageFooter();
}

TxrPdfRect TxrReportExportPdf::WriteObjectFrame(const TXRPrintable& Obj)
{
    // Computed before the early return because callers place their content in this rectangle even
    // when there is nothing to paint. Top is the smaller y and so the lower edge on the page;
    // Bottom is the upper one.
    const TxrPdfRect r = PixelRectToPdfRect(FPDFPageHeight, Obj.LeftPix(), Obj.WidthPix(), Obj.TopPix(), Obj.HeightPix());
    const quint16 frame = Obj.Frame();
    if (frame == 0 && Obj.BackgroundColor().isEmpty())
        return r;
    const double lineWidth = Obj.PenWidth() * 0.2;
    if (!Obj.BackgroundColor().isEmpty()) {
        const rtl::TColor background = HtmlToColor(Obj.BackgroundColor());
        FDoc->Stream_WriteLine("q");
        // 15 is 1 + 2 + 4 + 8, all four sides. The operator B both fills and strokes, so with
        // fewer sides the outline takes the background colour; otherwise it would show a border on
        // sides not asked for.
        if (frame == 15) {
            FDoc->Stream_SetStrokeColor(HtmlToColor(Obj.LineColor()));
            FDoc->Stream_SetLineWidth(lineWidth);
        } else {
            FDoc->Stream_SetStrokeColor(background);
        }
        FDoc->Stream_SetFillColor(background);
        FDoc->Stream_Rectangle(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
        FDoc->Stream_WriteLine("B");
        FDoc->Stream_WriteLine("Q");
    }
    if (frame != 0) {
        FDoc->Stream_WriteLine("q");
        FDoc->Stream_SetStrokeColor(HtmlToColor(Obj.LineColor()));
        FDoc->Stream_SetLineWidth(lineWidth);
        struct Edge {
            quint16 bit;
            float x1, y1, x2, y2;
        };
        // A frame of 5 is 1 + 4: the left side and the one at Bottom, which is the upper side on
        // paper.
        const Edge edges[] = {{1, r.Left, r.Top, r.Left, r.Bottom},
                              {2, r.Right, r.Top, r.Right, r.Bottom},
                              {4, r.Left, r.Bottom, r.Right, r.Bottom},
                              {8, r.Left, r.Top, r.Right, r.Top}};
        for (const Edge& e : edges) {
            if (!(frame & e.bit))
                continue;
            FDoc->Stream_MoveTo(e.x1, e.y1);
            FDoc->Stream_LineTo(e.x2, e.y2);
        }
        FDoc->Stream_WriteLine("B");
        FDoc->Stream_WriteLine("Q");
    }
    return r;
}

void TxrReportExportPdf::drawPicture(qint32 Index, double x, double y, double w, double h)
{
    // An object without a picture gives -1 from AddObjectPicture and is skipped, though its frame
    // may still be drawn.
    if (Index < 0)
        return;
    TPDFPage& page = FDoc->Pages().last();
    // The page keeps its pictures as one index range: the first drawn sets the start and each
    // later one moves the end. Pictures 3, 4 and 5 give 3 to 5. This relies on indexes rising in
    // drawing order.
    if (page.XObjectStartIndex == -1)
        page.XObjectStartIndex = Index;
    page.XObjectEndIndex = Index;
    FDoc->Stream_WriteLine("q");
    FDoc->Stream_SetImageBox(x, y, w, h);
    FDoc->Stream_WriteLine("/" + FDoc->XObject(Index).InternalName() + " Do");
    FDoc->Stream_WriteLine("Q");
}

void TxrReportExportPdf::WriteObject(TXRPrintable& Obj, bool IsReportObject, const rtl::TRect& ObjRect,
                                     const TxrReportCellPosition& Position)
{
    TxrReportExport::WriteObject(Obj, IsReportObject, ObjRect, Position);
    const qint32 code = Position.ObjectType();
    if (isLabel(code)) {
        // The cast is unchecked: the type code must agree with the object's real class.
        const auto& label = static_cast<const TXRLabel&>(Obj);
        // Labels come in runs of one font: its entry is looked up again only when it changes.
        const bool bold = labelBold(label), italic = labelItalic(label);
        // Size and colour are not part of the key, so labels of 8 and 12 points in the same face
        // and style share one entry.
        if (FLastFont.InternalName.isEmpty() || label.FontName() != FLastFont.Name || bold != FLastFont.Bold ||
            italic != FLastFont.Italic)
            FLastFont = {label.FontName(), bold, italic, FDoc->CheckAddFont(label.FontName(), bold, italic)};
        // A text outside windows-1252 makes its entry embedded from this page on.
        FDoc->NoteFontText(FLastFont.InternalName, label.Text());
    }
    // A link is an annotation of the page it lies on: its number follows the page's.
    if (!Obj.HyperLink().isEmpty() && !IsScriptLink(Obj.HyperLink())) {
        const TxrPdfRect link =
            PixelRectToPdfRect(FPDFPageHeight, ObjRect.Left, ObjRect.Width(), ObjRect.Top, ObjRect.Height());
        FDoc->CheckAddHyperlink(Obj.HyperLink(), link, qint32(FDoc->Pages().size()));
    }
    if (isLabel(code)) {
        const auto& label = static_cast<const TXRLabel&>(Obj);
        TxrPdfRect r = WriteObjectFrame(Obj);
        TPdfTextBoxOptions options;
        // The clip keeps the full frame rectangle, taken before the indent narrows r for the text.
        options.ClipRect = r;
        const float indent = float(label.TextIndent());
        r.Left += indent;
        r.Right -= indent;
        r.Top += indent;
        r.Bottom -= indent;
        // The first baseline of a top-aligned text lies FontSize - 1 points below the
        // upper edge; the lower reference one font size below the lower edge.
        const float lower = r.Top;
        // With Top 702, Bottom 718 and font size 10, Top becomes 708 and Bottom 692. The lower
        // edge is saved first because Top is overwritten before Bottom is derived from it.
        r.Top = r.Bottom - float(label.FontSize());
        r.Bottom = lower - float(label.FontSize());
        options.CalcOnly = false;
        options.PDFFontInternalName = FLastFont.InternalName;
        options.FontSize = label.FontSize();
        if (label.ForegroundColor() != FLastColor.Text)
            FLastColor = {label.ForegroundColor(), HtmlToColor(label.ForegroundColor())};
        options.FontColor = FLastColor.Color;
        options.AAlignment = AlignToAlignment(label.Align());
        options.AVertAlignment = VertAlignToTextLayout(label.VertAlign());
        options.AWordWrap = label.WordWrap();
        options.AClipRect = true;
        QStringList remaining;
        FDoc->WriteTextBox(label.Text(), options, r, remaining);
    } else if (isImage(code)) {
        const qint32 picture = AddObjectPicture(Obj);
        // The frame goes before the picture, as its background fill would otherwise cover it.
        const TxrPdfRect r = WriteObjectFrame(Obj);
        drawPicture(picture, r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
    } else if (isShape(code)) {
        const qint32 picture = AddObjectPicture(Obj);
        // Shapes take just the rectangle; Frame and BackgroundColor are not painted for them here.
        const TxrPdfRect r =
            PixelRectToPdfRect(FPDFPageHeight, Obj.LeftPix(), Obj.WidthPix(), Obj.TopPix(), Obj.HeightPix());
        drawPicture(picture, r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
    } else if (isCheckbox(code)) {
        const qint32 picture = AddObjectPicture(Obj);
        const TxrPdfRect r = WriteObjectFrame(Obj);
        // The mark is a centred square, 80% of the shorter side. In a box from 100 to 140 across
        // and 50 to 70 up, s is 16 and the square starts at 112, 52.
        const double s = 0.8 * std::min(r.Right - r.Left, r.Bottom - r.Top);
        drawPicture(picture, (r.Left + r.Right) / 2.0 - s / 2, (r.Top + r.Bottom) / 2.0 - s / 2, s, s);
    } else if (code < prcPlain) {
        // Other codes below prcPlain get their frame and background without content; the remaining
        // codes draw nothing.
        WriteObjectFrame(Obj);
    }
}

std::unique_ptr<TxrReportExport> CreatePdfExporter(const TxrPreparedPages& Pages, const TxrReportExportOptions& Options)
{
    auto pdf = std::make_unique<TxrReportExportPdf>(Pages);
    // CreationDate is not filled from the options; a caller wanting a fixed date must set it
    // before the export begins.
    pdf->DocTitle = Options.DocTitle;
    pdf->Author = Options.Author;
    return pdf;
}
