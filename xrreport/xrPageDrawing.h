#pragma once
// Drawing prepared pages: the report's DrawPageEx, DrawPage and DrawPreviewSmallFrame
// (declared with the report object) replay a page's records onto a canvas; the
// mappings below put page pixels (screen pixels at 100 %, origin at the paper's
// top-left corner) onto each of DrawPage's targets. Each mapping changes the canvas's
// current state only: the caller saves and restores it around the page.

#include <QSize>

namespace rtl {
class TCanvas;
}

// Onto a printer's canvas (origin at the printable area's corner, printer pixels):
// scaled by the printer's resolution and moved by the physical offsets osx, osy
// (screen pixels), so that page pixels land on the paper at their physical place.
void MapPageForOwnPrintMode(rtl::TCanvas& Canvas, qint32 osx, qint32 osy);
// Onto a bitmap of the printable area, printed afterwards.
void MapPageForPrinterBitmap(rtl::TCanvas& Canvas, qint32 osx, qint32 osy);
// The page picture's size onto the zoomed picture, inside its frame of one pixel on
// the top and left and three on the right and bottom.
void MapPageForZoomedImage(rtl::TCanvas& Canvas, QSize PageImage, QSize ZoomedImage);
