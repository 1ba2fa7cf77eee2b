#include "export/xrReportExportPDF.h"

#include "export/pdf/xrPDF.h"
#include "export/xrReportExport.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/rtlOutputFile.h"
#include "platform/rtl/rtlStreams.h"
#include "xrcommon/xrGraphicUtils.h"
#include "xrreport/model/xrLabel.h"
#include "xrreport/model/xrPageOptions.h"
#include "xrreport/model/xrPrintable.h"
#include "xrreport/model/xrReportCellPositions.h"
#include "xrreport/model/xrReportUtils.h"

#include <algorithm>

namespace {

const QString kApplicationTitle = QStringLiteral("Tallyra Viewer");

bool isLabel(qint32 code)
{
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

bool hasPicture(qint32 code)
{
    return isImage(code) || isShape(code) || isCheckbox(code);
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
}

TxrReportExportPdf::~TxrReportExportPdf() = default;

std::unique_ptr<TXRPrintable> TxrReportExportPdf::readObject(qint32 StreamPos, rtl::TRect& R, bool& Visible)
{
    rtl::TStream& stream = Pages().Stream();
    stream.SetPosition(StreamPos);
    const qint32 code = stream.ReadInt32();
    std::unique_ptr<TXRPrintable> object = Pages().CreateRecordObject(code);
    object->SetObjectState(osReading);
    R = rtl::TRect();
    Visible = true;
    object->Draw(nullptr, R, Visible);
    return object;
}

void TxrReportExportPdf::BeginExport()
{
    TxrReportExport::BeginExport();
    FNeedProcessXObjects = false;
    FXObjectCounter = 0;
    FObjectPointers.clear();
    FPointerIndex.clear();
    const TxrReportPageOptions& page = Pages().PageOptions();
    FPDFPageWidth = PixelsToPointsRounded(page.PageW());
    FPDFPageHeight = PixelsToPointsRounded(page.PageH());

    FDoc = std::make_unique<TxrPDFDocument>(OutputFile());
    if (!CreationDate.isEmpty())
        FDoc->SetCreationDate(CreationDate);
    // The menu font, a fixed family here, is always F0.
    FDoc->CheckAddFont(rtl::TFont());
    preScan();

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
    header.AInfoCreator = kApplicationTitle;
    header.AInfoTitle = DocTitle;
    FDoc->WriteHeader(header);
    if (FNeedProcessXObjects)
        addPictures();
}

void TxrReportExportPdf::preScan()
{
    // Links are numbered by their PDF page: an export from report page s puts report
    // page p's links on PDF page p - s + 1.
    const qint32 firstPage = RangeFirst();
    for (int i = 0; i < FCellCoords->Count(); ++i) {
        const TxrReportCellPosition& position = *FCellCoords->GetItem(i);
        rtl::TRect r;
        bool visible = true;
        const std::unique_ptr<TXRPrintable> object = readObject(position.StreamPos(), r, visible);
        if (!visible)
            continue;
        TPDFObjectPointer pointer;
        pointer.StreamPos = position.StreamPos();
        pointer.ObjectType = position.ObjectType();
        pointer.PageNumber = position.PageNum();
        if (const auto* label = dynamic_cast<const TXRLabel*>(object.get())) {
            pointer.PDFInternalFontName = FDoc->CheckAddFont(label->FontName(), labelBold(*label), labelItalic(*label));
            // An entry whose texts leave windows-1252 is embedded from the start.
            FDoc->NoteFontText(pointer.PDFInternalFontName, label->Text());
        } else if (hasPicture(position.ObjectType())) {
            FNeedProcessXObjects = true;
        }
        if (!object->HyperLink().isEmpty()) {
            const TxrPdfRect link = PixelRectToPdfRect(FPDFPageHeight, r.Left, r.Width(), r.Top, r.Height());
            FDoc->CheckAddHyperlink(object->HyperLink(), link, position.PageNum() - firstPage + 1);
        }
        FPointerIndex.insert(pointer.StreamPos, int(FObjectPointers.size()));
        FObjectPointers.append(pointer);
    }
}

void TxrReportExportPdf::addPictures()
{
    for (TPDFObjectPointer& pointer : FObjectPointers) {
        if (!hasPicture(pointer.ObjectType))
            continue;
        rtl::TRect r;
        bool visible = true;
        const std::unique_ptr<TXRPrintable> object = readObject(pointer.StreamPos, r, visible);
        if (visible)
            AddObjectPicture(*object, pointer);
    }
}

void TxrReportExportPdf::AddObjectPicture(TXRPrintable& Obj, TPDFObjectPointer& Pointer)
{
    rtl::TBitmap bitmap;
    Obj.GetBitmap(false, &bitmap);
    if (bitmap.Empty()) {
        Pointer.PDFXObjectIndex = -1;
        return;
    }
    ++FXObjectCounter;
    FDoc->AddXObject(FXObjectCounter, 0, 0, bitmap);
    Pointer.PDFXObjectIndex = FXObjectCounter - 1;
    Pointer.PDFXObjectImageWidth = bitmap.Width();
    Pointer.PDFXObjectImageHeight = bitmap.Height();
}

int TxrReportExportPdf::FindObjectPointer(qint32 StreamPos) const
{
    return FPointerIndex.value(StreamPos, -1);
}

void TxrReportExportPdf::EndExport()
{
    FDoc->WriteFooter();
    FDoc.reset();
    FObjectPointers.clear();
    FPointerIndex.clear();
}

void TxrReportExportPdf::BeginPage(qint32 PageNum)
{
    // The base locates the page its walk reads; its row count is not used here.
    TxrReportExport::BeginPage(PageNum);
    FDoc->WritePageHeader();
}

void TxrReportExportPdf::EndPage()
{
    FDoc->WritePageFooter();
}

TxrPdfRect TxrReportExportPdf::WriteObjectFrame(const TXRPrintable& Obj)
{
    const TxrPdfRect r = PixelRectToPdfRect(FPDFPageHeight, Obj.LeftPix(), Obj.WidthPix(), Obj.TopPix(), Obj.HeightPix());
    const quint16 frame = Obj.Frame();
    if (frame == 0 && Obj.BackgroundColor().isEmpty())
        return r;
    const double lineWidth = Obj.PenWidth() * 0.2;
    if (!Obj.BackgroundColor().isEmpty()) {
        const rtl::TColor background = HtmlToColor(Obj.BackgroundColor());
        FDoc->Stream_WriteLine("q");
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

void TxrReportExportPdf::drawPicture(const TPDFObjectPointer& Pointer, double x, double y, double w, double h)
{
    if (Pointer.PDFXObjectIndex < 0)
        return;
    TPDFPage& page = FDoc->Pages().last();
    if (page.XObjectStartIndex == -1)
        page.XObjectStartIndex = Pointer.PDFXObjectIndex;
    page.XObjectEndIndex = Pointer.PDFXObjectIndex;
    FDoc->Stream_WriteLine("q");
    FDoc->Stream_SetImageBox(x, y, w, h);
    FDoc->Stream_WriteLine("/" + FDoc->XObjects().at(Pointer.PDFXObjectIndex).InternalName.toLatin1() + " Do");
    FDoc->Stream_WriteLine("Q");
}

void TxrReportExportPdf::WriteObject(TXRPrintable& Obj, bool IsReportObject, const rtl::TRect& ObjRect,
                                     const TxrReportCellPosition& Position)
{
    TxrReportExport::WriteObject(Obj, IsReportObject, ObjRect, Position);
    const int index = FindObjectPointer(Position.StreamPos());
    const qint32 code = Position.ObjectType();
    if (index < 0) {
        // Every position names a visible object; should one not, its frame still shows.
        WriteObjectFrame(Obj);
        return;
    }
    const TPDFObjectPointer& pointer = FObjectPointers.at(index);
    if (isLabel(code)) {
        const auto& label = static_cast<const TXRLabel&>(Obj);
        TxrPdfRect r = WriteObjectFrame(Obj);
        TPdfTextBoxOptions options;
        options.ClipRect = r;
        const float indent = float(label.TextIndent());
        r.Left += indent;
        r.Right -= indent;
        r.Top += indent;
        r.Bottom -= indent;
        // The first baseline of a top-aligned text lies FontSize - 1 points below the
        // upper edge; the lower reference one font size below the lower edge.
        const float lower = r.Top;
        r.Top = r.Bottom - float(label.FontSize());
        r.Bottom = lower - float(label.FontSize());
        options.CalcOnly = false;
        options.PDFFontInternalName = pointer.PDFInternalFontName;
        options.FontSize = label.FontSize();
        options.FontColor = HtmlToColor(label.ForegroundColor());
        options.AAlignment = AlignToAlignment(label.Align());
        options.AVertAlignment = VertAlignToTextLayout(label.VertAlign());
        options.AWordWrap = label.WordWrap();
        options.AClipRect = true;
        QStringList remaining;
        FDoc->WriteTextBox(label.Text(), options, r, remaining);
    } else if (isImage(code)) {
        const TxrPdfRect r = WriteObjectFrame(Obj);
        drawPicture(pointer, r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
    } else if (isShape(code)) {
        const TxrPdfRect r =
            PixelRectToPdfRect(FPDFPageHeight, Obj.LeftPix(), Obj.WidthPix(), Obj.TopPix(), Obj.HeightPix());
        drawPicture(pointer, r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
    } else if (isCheckbox(code)) {
        const TxrPdfRect r = WriteObjectFrame(Obj);
        const double s = 0.8 * std::min(r.Right - r.Left, r.Bottom - r.Top);
        drawPicture(pointer, (r.Left + r.Right) / 2.0 - s / 2, (r.Top + r.Bottom) / 2.0 - s / 2, s, s);
    } else if (code < prcPlain) {
        WriteObjectFrame(Obj);
    }
}

std::unique_ptr<TxrReportExport> CreatePdfExporter(const TxrPreparedPages& Pages, const TxrReportExportOptions& Options)
{
    auto pdf = std::make_unique<TxrReportExportPdf>(Pages);
    pdf->DocTitle = Options.DocTitle;
    pdf->Author = Options.Author;
    return pdf;
}
