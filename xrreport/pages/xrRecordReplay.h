#pragma once
// Replaying one recorded object of a prepared page: the object the page stream's
// replay factory makes for the record's code reads its look back and paints it. The
// page drawing, the exporters and xrprobe replay records through here.

#include "platform/graphics/Geometry.h"

namespace rtl {
class TCanvas;
}
class TXRCustomReport;

// Reads the record that follows the code at the report's stream position and paints
// it on the canvas (drawing state, visible unless the record says otherwise); gives
// the recorded rectangle.
rtl::TRect ReplayRecord(TXRCustomReport& Report, rtl::TCanvas& Canvas, int Code);
