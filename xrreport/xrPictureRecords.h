#pragma once
// The page-replay objects of the records that draw something other than text: a
// picture (104, 204), a shape (106, 206) and a check box (107, 207).

#include "platform/graphics/Geometry.h"

#include <QtGlobal>

namespace rtl {
class TCanvas;
}
class TXRCustomReport;
class TXRPrintable;

// A new TXRImage, TXRShape or TXRCheckbox owned by the report for the record code;
// none for any other code.
TXRPrintable* CreatePictureRecordObject(qint32 Code, TXRCustomReport* Report);
// Reads the record that follows the code at the report's stream position and draws
// it as a page replay does; false (and nothing read) for a code of another kind.
// OutRect receives the recorded rectangle.
bool DrawPictureRecord(qint32 Code, TXRCustomReport* Report, rtl::TCanvas* Canvas, rtl::TRect& OutRect);
