#include "export/xlsx/xrReportExportXlsx.h"

#include "xrcommon/xrGraphicUtils.h"
#include "xrreport/xrPrintable.h"

namespace {

constexpr qint32 clearPenStyle = 5;

TXlsxCellBorderStyle lineOfPen(qint32 penStyle, qint32 penWidth)
{
    switch (penStyle) {
    case 1: return penWidth == 1 ? xcbsDashed : xcbsMediumDashed;
    case 2: return xcbsDotted;
    case 3: return penWidth == 1 ? xcbsDashDot : xcbsMediumDashDot;
    case 4: return penWidth == 1 ? xcbsDashDotDot : xcbsMediumDashDotDot;
    default: return penWidth == 1 ? xcbsThin : penWidth == 2 ? xcbsMedium : xcbsThick;
    }
}

} // namespace

TXlsxBorderStyle XlsxBorderOfObject(const TXRPrintable& Obj)
{
    const bool lined = Obj.PenWidth() > 0 && Obj.PenStyle() != clearPenStyle;
    const TXlsxCellBorderStyle line = lined ? lineOfPen(Obj.PenStyle(), Obj.PenWidth()) : xcbsNone;
    const auto side = [&](quint16 bit) { return lined && (Obj.Frame() & bit) ? line : xcbsNone; };
    const rtl::TColor color = HtmlToColor(Obj.LineColor());
    return TXlsxBorderStyle::Create(side(1), side(2), side(4), side(8), color, color, color, color);
}
