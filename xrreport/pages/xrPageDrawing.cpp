/*
 * Draws one page of a report from its record stream to the preview, a zoomed picture or the
 * printer. DrawPage picks the target and drawPageOn sets the mapping for it, so that DrawPageEx
 * can clip, paint and replay the records in the same page coordinates for each target. The clip
 * rectangles are in logical units, so the mapping has to be in place before DrawPageEx runs. Both
 * drawPageOn and DrawPageEx save the canvas state on entry, and the nested saves unwind in reverse
 * order.
 */
#include "xrreport/pages/xrPageDrawing.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Graphics.h"
#include "platform/printing/Printer.h"
#include "platform/rtl/rtlMath.h"
#include "platform/rtl/rtlStreams.h"
#include "xrcommon/xrGraphicUtils.h"
#include "xrreport/model/xrCustomReport.h"
#include "xrreport/pages/xrPageImage.h"
#include "xrreport/model/xrPageOptions.h"
#include "xrreport/model/xrPageStream.h"
#include "xrreport/pages/xrPageStreamFormat.h"
#include "xrreport/model/xrReportState.h"
#include "xrreport/model/xrReportUtils.h"

#include <optional>

namespace {

// The canvas's whole state for a scope, put back on every exit: a record that fails
// to draw must not leave the preview or the printer clipped or mapped.
class SavedCanvasState {
public:
    explicit SavedCanvasState(rtl::TCanvas& canvas) : canvas_(canvas), level_(canvas.SaveDC()) {}
    ~SavedCanvasState() { canvas_.RestoreDC(level_); }
    SavedCanvasState(const SavedCanvasState&) = delete;
    SavedCanvasState& operator=(const SavedCanvasState&) = delete;

private:
    rtl::TCanvas& canvas_;
    // The level SaveDC returned; restoring to it also drops later saves that are still open.
    int level_;
};

enum class PageTarget { PreviewBitmap, ZoomedImage, PrinterBitmap, OwnPrintMode };

} // namespace

// Makes one logical unit one screen pixel: with 96 screen and 600 printer pixels per inch, 96
// units cover 600 device pixels. The viewport origin is in device pixels, so the offsets are
// converted: osx 24 gives -150, which puts page x 24 at device x 0. The map mode is set first
// because the extents have no effect in a fixed mode such as MM_TEXT.
void MapPageForOwnPrintMode(rtl::TCanvas& Canvas, const TXRDeviceMetrics& Metrics, qint32 osx, qint32 osy)
{
    const TXRDeviceMetrics& m = Metrics;
    Canvas.SetMapMode(rtl::MM_ANISOTROPIC);
    Canvas.SetWindowExt(QSize(m.ScreenPixelsPerInchX, m.ScreenPixelsPerInchY));
    Canvas.SetViewportExt(QSize(m.PrinterPixelsPerInchX, m.PrinterPixelsPerInchY));
    Canvas.SetViewportOrg(QPoint(-rtl::MulDiv(osx, m.PrinterPixelsPerInchX, m.ScreenPixelsPerInchX),
                                 -rtl::MulDiv(osy, m.PrinterPixelsPerInchY, m.ScreenPixelsPerInchY)));
}

// The bitmap holds only the printable area, so page point (osx, osy) has to land on its pixel (0,
// 0).
void MapPageForPrinterBitmap(rtl::TCanvas& Canvas, qint32 osx, qint32 osy)
{
    Canvas.SetViewportOrg(QPoint(-osx, -osy));
}

// Leaves room for the frame DrawPreviewSmallFrame adds: in a picture 100 wide the page takes x 1
// to 96, the frame lines stand at 0 and 97, and the shadow at 98 and 99.
void MapPageForZoomedImage(rtl::TCanvas& Canvas, QSize PageImage, QSize ZoomedImage)
{
    SetAnisotropicMapMode(Canvas, PageImage.width(), PageImage.height(), ZoomedImage.width() - 4,
                          ZoomedImage.height() - 4);
    Canvas.SetViewportOrg(QPoint(1, 1));
}

void DrawPageEx(TXRCustomReport& Report, rtl::TCanvas& Canvas, rtl::TCanvas* OuterFormCanvas, bool ToPrinter,
                qint32 PageNum, qint32 AWidth, qint32 AHeight)
{
    {
        SavedCanvasState saved(Canvas);
        const TxrReportPageOptions& o = *Report.PageOptions();
        if (o.ClearMargins())
            Canvas.IntersectClipRect(rtl::TRect(o.LeftMarginPix(), o.TopMarginPix(), o.PageW() - o.RightMarginPix(),
                                                o.PageH() - o.BottomMarginPix()));
        else if (ToPrinter)
            Canvas.IntersectClipRect(rtl::TRect(o.osx(), o.osy(), o.PageW() - o.osx(), o.PageH() - o.osy()));
        // The clip above already applies here, so with ClearMargins the white fill stops at the
        // margins.
        if (!ToPrinter) {
            Canvas.Brush() = rtl::TBrush{rtl::clWhite, rtl::TBrushStyle::bsSolid};
            Canvas.FillRect(rtl::TRect(0, 0, AWidth, AHeight));
        }
        Canvas.SetBkMode(rtl::TRANSPARENT);

        rtl::TStream* stream = Report.Stream();
        if (!stream)
            RaiseInvalidReportStructure(-1);
        // A run in progress appends to the stream after the drawing: its position is
        // the writer's. Other readers position the stream themselves.
        std::optional<TStreamPositionKeeper> writerPosition;
        // Declared before the reader, so it is destroyed after it, once nothing here moves the
        // stream any more.
        if (Report.FormattingInProgress())
            writerPosition.emplace(stream);
        // The page with one read, its records drawn by one object of each kind.
        TPageRecordReader reader(Report, osDrawing);
        reader.Load(PageNum);
        TPageRecordReader::TRecord record;
        while (reader.Next(record, &Canvas)) {
        }
    }
    // Set after the scope above has restored the canvas, so that restore cannot undo these
    // settings. Without an outer canvas the font keeps its height.
    Canvas.Brush() = rtl::TBrush{rtl::clWhite, rtl::TBrushStyle::bsSolid};
    rtl::TPen& pen = Canvas.Pen();
    pen.Style = rtl::TPenStyle::psSolid;
    pen.Mode = rtl::TPenMode::pmCopy;
    pen.Width = 1;
    rtl::TFont& font = Canvas.Font();
    font.Style = 0;
    if (OuterFormCanvas)
        font.Height = OuterFormCanvas->Font().Height;
    font.Color = rtl::clWindowText;
}

namespace {

// DrawPage's drawing on one target: W x H is the page picture's size (the printable
// area's for a printer); Zoomed the zoomed picture's size.
void drawPageOn(TXRCustomReport& report, rtl::TCanvas& canvas, PageTarget target, qint32 current, QSize size,
                QSize zoomed, rtl::TCanvas* previewFormCanvas)
{
    SavedCanvasState saved(canvas);
    const TxrReportPageOptions& o = *report.PageOptions();
    switch (target) {
    case PageTarget::OwnPrintMode:
        MapPageForOwnPrintMode(canvas, report.Metrics(), o.osx(), o.osy());
        break;
    case PageTarget::PrinterBitmap:
        MapPageForPrinterBitmap(canvas, o.osx(), o.osy());
        break;
    case PageTarget::ZoomedImage:
        MapPageForZoomedImage(canvas, size, zoomed);
        break;
    case PageTarget::PreviewBitmap:
        break;
    }
    const bool toPrinter = target == PageTarget::OwnPrintMode || target == PageTarget::PrinterBitmap;
    // The zoomed target also gets the unzoomed size, because the mapping already scales whatever
    // is drawn.
    DrawPageEx(report, canvas, previewFormCanvas, toPrinter, current, size.width(), size.height());
}

} // namespace

// True only when the preview was drawn; each printer path returns false, even after printing, so
// false does not mean failure.
bool DrawPage(TXRCustomReport& Report, bool ToPrinter, bool OwnPrintMode, qint32 Current, qint32 ZoomFactor,
              TXRPageImage& Image1, TXRPageImage* Image2, rtl::TCanvas* PreviewFormCanvas)
{
    const TxrReportPageOptions& o = *Report.PageOptions();
    const QSize size = ToPrinter ? QSize(o.PageW() - 2 * o.osx(), o.PageH() - 2 * o.osy())
                                 : QSize(Image1.Width(), Image1.Height());
    if (ToPrinter && !rtl::Printer().Printing())
        return false;
    if (ToPrinter && OwnPrintMode) {
        drawPageOn(Report, rtl::Printer().Canvas(), PageTarget::OwnPrintMode, Current, size, {}, PreviewFormCanvas);
        return false;
    }
    rtl::TBitmap bitmap(size.width(), size.height());
    bitmap.Canvas().Font() = Image1.Canvas().Font();
    drawPageOn(Report, bitmap.Canvas(), ToPrinter ? PageTarget::PrinterBitmap : PageTarget::PreviewBitmap, Current,
               size, {}, PreviewFormCanvas);
    if (ToPrinter) {
        PrintBitmap(rtl::Printer().Canvas(), bitmap, 1);
        return false;
    }
    Image1.Canvas().Draw(0, 0, bitmap);
    // The page is replayed from its records through the zoom mapping, not stretched from the
    // bitmap.
    if (!Image1.Visible && Image2) {
        drawPageOn(Report, Image2->Canvas(), PageTarget::ZoomedImage, Current, size,
                   QSize(Image2->Width(), Image2->Height()), PreviewFormCanvas);
        DrawPreviewSmallFrame(*Image2, ZoomFactor);
    }
    return true;
}

void DrawPreviewSmallFrame(TXRPageImage& SmallImage, qint32 ZoomFactor)
{
    if (ZoomFactor >= 96)
        return;
    const int w = SmallImage.Width();
    const int h = SmallImage.Height();
    rtl::TCanvas& canvas = SmallImage.Canvas();
    canvas.SetMapMode(rtl::MM_TEXT);
    canvas.SetViewportOrg(QPoint(0, 0));
    // LineTo leaves out its end point, so a stroke from x 0 to 2 colours pixels 0 and 1 only.
    const auto stroke = [&canvas](std::initializer_list<QPoint> points) {
        canvas.MoveTo(points.begin()->x(), points.begin()->y());
        for (auto p = points.begin() + 1; p != points.end(); ++p)
            canvas.LineTo(p->x(), p->y());
    };
    canvas.Pen().Color = rtl::clWindowText;
    stroke({{0, 0}, {w - 3, 0}, {w - 3, h - 3}, {0, h - 3}, {0, 0}});
    stroke({{2, h - 1}, {w - 1, h - 1}, {w - 1, 2}});
    stroke({{2, h - 2}, {w - 2, h - 2}, {w - 2, 2}});
    // Fills the shadow's open ends with the button colour: the dark strokes start at x 2 below and
    // stop at y 3 on the right, so pixels 0 to 1 and 0 to 2 remain.
    canvas.Pen().Color = rtl::clBtnFace;
    stroke({{0, h - 1}, {2, h - 1}});
    stroke({{0, h - 2}, {2, h - 2}});
    stroke({{w - 1, 0}, {w - 1, 3}});
    stroke({{w - 2, 0}, {w - 2, 3}});
    canvas.Pen().Color = rtl::clWindowText;
}
