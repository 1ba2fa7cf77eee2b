// The XLSX writer's routines: references, texts, widths, numbers, papers, timestamps
// and colours.

#include "export/xlsx/xrXlsx.h"
#include "tools/xrprobe/Probe.h"

XRPROBE(XmlEscape) { return XmlEscape(args.text(0), args.boolean(1)); }
XRPROBE(XlsxCellRef) { return XlsxCellRef(int(args.integer(0)), int(args.integer(1)), args.boolean(2)); }
XRPROBE(XlsxColumnName) { return XlsxColumnName(int(args.integer(0))); }
XRPROBE(XlsxRangeRef)
{
    return XlsxRangeRef(int(args.integer(0)), int(args.integer(1)), int(args.integer(2)), int(args.integer(3)),
                        args.boolean(4));
}
XRPROBE(XlsxColumnWidth) { return double(XlsxColumnWidth(int(args.integer(0)))); }
XRPROBE(XlsxFloatToStr) { return XlsxFloatToStr(args.number(0)); }
XRPROBE(XlsxPaperSize) { return qint64(XlsxPaperSize(args.text(0))); }
XRPROBE(XlsxDateTimeToW3C) { return XlsxDateTimeToW3C(args.number(0)); }
XRPROBE(XlsxColor) { return XlsxColor(rtl::TColor(args.integer(0))); }
