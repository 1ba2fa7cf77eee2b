#pragma once
// Drawing prepared pages: DrawPageEx replays a page's records onto a canvas, DrawPage
// onto the preview's page pictures or the printer; the mappings below put page pixels
// (screen pixels at 100 %, origin at the paper's top-left corner) onto each of
// DrawPage's targets. Each mapping changes the canvas's current state only: the caller
// saves and restores it around the page.

#include <QSize>

namespace rtl {
class TCanvas;
}
class TXRCustomReport;
class TXRPageImage;
struct TXRDeviceMetrics;

// Page PageNum onto the canvas: clipped to the margins (ClearMargins) or, for a
// printer, to the printable area; a screen target is first cleared to white over
// AWidth x AHeight. The canvas's state is put back afterwards, on every exit; its font
// then takes OuterFormCanvas's height when one is given.
void DrawPageEx(TXRCustomReport& Report, rtl::TCanvas& Canvas, rtl::TCanvas* OuterFormCanvas, bool ToPrinter,
                qint32 PageNum, qint32 AWidth, qint32 AHeight);
// Page Current onto the printer (as vectors in own print mode, else as one picture
// fitted to the paper; nothing while the printer prints no job) or into Image1, and
// into the zoomed Image2 with its frame while Image1 is hidden. True when it drew on
// screen.
bool DrawPage(TXRCustomReport& Report, bool ToPrinter, bool OwnPrintMode, qint32 Current, qint32 ZoomFactor,
              TXRPageImage& Image1, TXRPageImage* Image2, rtl::TCanvas* PreviewFormCanvas);
// The zoomed picture's frame, below 96 % only.
void DrawPreviewSmallFrame(TXRPageImage& SmallImage, qint32 ZoomFactor);

// Onto a printer's canvas (origin at the printable area's corner, printer pixels):
// scaled by the printer's resolution and moved by the physical offsets osx, osy
// (screen pixels), so that page pixels land on the paper at their physical place.
void MapPageForOwnPrintMode(rtl::TCanvas& Canvas, const TXRDeviceMetrics& Metrics, qint32 osx, qint32 osy);
// Onto a bitmap of the printable area, printed afterwards.
void MapPageForPrinterBitmap(rtl::TCanvas& Canvas, qint32 osx, qint32 osy);
// The page picture's size onto the zoomed picture, inside its frame of one pixel on
// the top and left and three on the right and bottom.
void MapPageForZoomedImage(rtl::TCanvas& Canvas, QSize PageImage, QSize ZoomedImage);
