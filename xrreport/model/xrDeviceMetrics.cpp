/*
 * Turns the screen and printer readings into one metrics value, with the printer's paper rescaled
 * to screen pixels, and keeps a process-wide copy that changes only when InitDeviceMetrics runs.
 */
#include "xrreport/model/xrDeviceMetrics.h"

#include "platform/graphics/DeviceMetrics.h"
#include "xrreport/model/xrReportUtils.h"

namespace {

TXRDeviceMetrics& processMetrics()
{
    // Constructed on the first call, so even code running during static initialisation can use it.
    static TXRDeviceMetrics metrics;
    return metrics;
}

} // namespace

TXRDeviceMetrics ReadDeviceMetrics()
{
    const rtl::TDeviceMetrics m = rtl::CurrentDeviceMetrics();
    TXRDeviceMetrics out;
    out.ScreenPixelsPerInchX = m.ScreenPixelsPerInchX;
    out.ScreenPixelsPerInchY = m.ScreenPixelsPerInchY;
    out.ScreenPixInMMx = float(out.ScreenPixelsPerInchX / 25.4);
    out.ScreenPixInMMy = float(out.ScreenPixelsPerInchY / 25.4);
    out.PageWidthPix = MMToPixels(210, out.ScreenPixInMMx);
    out.PageHeightPix = MMToPixels(297, out.ScreenPixInMMy);
    if (!m.HasPrinter)
        return out;
    const rtl::TPrinterMetrics& p = m.Printer;
    // A printer that reports no resolution is unreadable: the A4 page stays.
    if (p.PixelsPerInchX <= 0 || p.PixelsPerInchY <= 0)
        return out;
    out.HasPrinter = true;
    out.PrinterPageWidth = p.PageWidth;
    out.PrinterPageHeight = p.PageHeight;
    out.PrinterOffsetX = p.OffsetX;
    out.PrinterOffsetY = p.OffsetY;
    out.PrinterPixelsPerInchX = p.PixelsPerInchX;
    out.PrinterPixelsPerInchY = p.PixelsPerInchY;
    // For example, 4960 printer pixels at 600 per inch become 793.6 on a 96 per inch screen, then
    // rounded; double keeps that fraction and avoids qint32 overflow in the product.
    out.PageWidthPix = RoundToInt32(double(p.PageWidth) * out.ScreenPixelsPerInchX / p.PixelsPerInchX);
    out.PageHeightPix = RoundToInt32(double(p.PageHeight) * out.ScreenPixelsPerInchY / p.PixelsPerInchY);
    return out;
}

const TXRDeviceMetrics& InitDeviceMetrics()
{
    // Assigns in place, so references handed out earlier show the new metrics, while copies keep
    // the old ones.
    processMetrics() = ReadDeviceMetrics();
    return processMetrics();
}

const TXRDeviceMetrics& DeviceMetrics()
{
    return processMetrics();
}
