#pragma once
// The frame record that every printed object and band writes into the page stream
// and reads back (placement, borders, background, hyperlink), and the small drawing
// routines that all printable objects share.

#include "platform/graphics/Geometry.h"
#include "platform/rtl/Colors.h"

#include <QString>

namespace rtl {
class TCanvas;
class TComponent;
}
class TXRPrintable;

// Records, reads or draws the frame of the object as its state says: in drawing
// states R comes back shrunk inside the borders, in reading states as the recorded
// rectangle. A record that is short or lies raises XRR-00004.
void DrawPrintableFrame(rtl::TCanvas* Canvas, rtl::TRect& R, TXRPrintable& Printable);
void DrawCheckboxGlyph(rtl::TCanvas& Canvas, rtl::TRect R, bool Checked, bool Transparent, const QString& ColorText,
                       const rtl::TComponent* Component);
void DrawDesignCorners(rtl::TCanvas& Canvas, const rtl::TRect& R, rtl::TColor Color, bool CornersOnly);

// The engine major version whose layout a record of the object's report is read in.
qint32 RecordEngineMajorVersion(const TXRPrintable& Printable);
