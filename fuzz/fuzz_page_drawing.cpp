// The drawing of a damaged static report's pages, for the preview and for printing:
// the page picture with its zoomed copy and frame, and a page on a printer's canvas
// in both print modes (as vectors through the printer's mapping, and as one bitmap of
// the printable area fitted to the paper). The printer is a painter on a small image
// at a printer's resolution; the last byte of the input chooses page, zoom and
// resolution.

#include "fuzz/support/FuzzStaticReport.h"
#include "platform/graphics/QtCanvas.h"
#include "xrcommon/xrGraphicUtils.h"
#include "xrreport/model/xrPageOptions.h"
#include "xrreport/pages/xrPageDrawing.h"
#include "xrreport/pages/xrPageImage.h"

#include <QImage>
#include <QPainter>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TFuzzStaticReport input(data, size);
    if (!input.Opened)
        return 0;
    TXRReport& report = input.Report;
    const quint8 choice = input.Choice;
    const qint32 page = 1 + (choice & 1);
    const TxrReportPageOptions& o = *report.PageOptions();
    try {
        // The preview: the page picture and, while it is hidden, the zoomed one.
        TXRPageImage image(o.PageW(), o.PageH());
        TXRPageImage zoomed(o.PageW() / 4 + 4, o.PageH() / 4 + 4);
        image.Visible = choice & 2;
        report.DrawPage(false, false, page, choice & 4 ? 25 : 100, image, &zoomed, nullptr);

        // Printing: the page on the printer's canvas, mapped by the printer's resolution.
        TXRDeviceMetrics printer = report.Metrics();
        printer.PrinterPixelsPerInchX = printer.PrinterPixelsPerInchY = choice & 8 ? 600 : 300;
        QImage paper(600, 800, QImage::Format_RGB32);
        paper.fill(Qt::white);
        QPainter painter(&paper);
        rtl::TQtCanvas canvas(&painter, true);
        {
            const int level = canvas.SaveDC();
            MapPageForOwnPrintMode(canvas, printer, o.osx(), o.osy());
            DrawPageEx(report, canvas, nullptr, true, page, o.PageW(), o.PageH());
            canvas.RestoreDC(level);
        }
        rtl::TBitmap area(o.PageW() - 2 * o.osx(), o.PageH() - 2 * o.osy());
        MapPageForPrinterBitmap(area.Canvas(), o.osx(), o.osy());
        DrawPageEx(report, area.Canvas(), nullptr, true, page, area.Width(), area.Height());
        PrintBitmap(canvas, area, 1);
    } catch (const rtl::Exception&) {
    }
    return 0;
}
