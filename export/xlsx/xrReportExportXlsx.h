#pragma once
// The XLSX exporter: a report's prepared pages as one sheet of a workbook. Each page's
// objects arrive in grid order and are gathered as table rows; band backgrounds and
// frames reach the band's cells, merged ranges are outlined, and the rows go out
// through the package writer at the end of each page.

#include "export/xlsx/xrXlsx.h"

class TXRPrintable;

// The cell border of an object's frame: a side is lined when its frame bit is set (1
// left, 2 right, 4 top, 8 bottom), the pen has a width and its style is not clear; the
// pen's style and width choose the line, and every side takes the line colour.
TXlsxBorderStyle XlsxBorderOfObject(const TXRPrintable& Obj);
