// The XLSX writer's routines: references, texts, widths, numbers, papers, timestamps
// and colours; the exporter's cell borders of object frames.

#include "export/xlsx/xrReportExportXlsx.h"
#include "export/xlsx/xrXlsx.h"
#include "xrreport/model/xrPrintable.h"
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

// Frame bits, pen width, pen style and line colour text: "style colour" for the left,
// right, top and bottom sides ("none" for a colour that is not set).
XRPROBE(XlsxBorderOfObject)
{
    TXRPrintable obj(nullptr);
    obj.SetFrame(quint16(args.integer(0)));
    obj.SetPenWidth(qint32(args.integer(1)));
    obj.SetPenStyle(qint32(args.integer(2)));
    obj.SetLineColor(args.text(3));
    const TXlsxBorderStyle border = XlsxBorderOfObject(obj);
    const auto side = [](TXlsxCellBorderStyle style, rtl::TColor color) {
        return XlsxBorderStyleName(style) + u' ' + (color == rtl::clNone ? QStringLiteral("none") : XlsxColor(color));
    };
    return QStringList{side(border.LeftStyle, border.LeftColor), side(border.RightStyle, border.RightColor),
                       side(border.TopStyle, border.TopColor), side(border.BottomStyle, border.BottomColor)};
}
