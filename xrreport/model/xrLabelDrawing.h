#pragma once
// How a label paints its text: unrotated through the canvas's boxed text, rotated as
// one line from a reference point that keeps the turned line inside the rectangle by
// its alignment. Recorded pages replay through here, so the geometry follows the
// original engine's arithmetic to the pixel (3.14 for pi, a 32-bit tangent).

#include "platform/graphics/Geometry.h"
#include "xrreport/model/xrLabelRecord.h"

#include <QPoint>

namespace rtl {
class TCanvas;
class TComponent;
}

// The reference point of a line turned by Angle (1 to 359) degrees with Align in the
// text rectangle R, for a text whose "I" is TextHeight pixels high.
QPoint RotatedTextPoint(qint32 Angle, qint32 Align, const rtl::TRect& R, qint32 TextHeight);

// Draws a text that is not empty with the look into R (the rectangle inside the
// borders); Component evaluates a colour expression.
void DrawLabelText(rtl::TCanvas& Canvas, const rtl::TRect& R, const QString& Text, const TLabelLook& Look,
                   const rtl::TComponent* Component);
