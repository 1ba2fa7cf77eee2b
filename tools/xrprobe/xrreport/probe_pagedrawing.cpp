// Probes of page drawing: a page of a static report drawn as the preview draws it.

#include "tools/xrprobe/Probe.h"

#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlStreams.h"
#include "xrcommon/xrGraphicUtils.h"
#include "xrreport/engine/XRReport.h"
#include "xrreport/pages/xrPageImage.h"
#include "xrreport/model/xrPageOptions.h"
#include "viewer/core/PageView.h"

#include <memory>

// .srq path, page, zoom percent, output PNG path: the picture's width and height. At
// 100 % the page picture is written; at any other zoom the zoomed picture the viewer
// makes (its size the page's times the zoom, rounded as the viewer rounds), with its
// frame below 96 %.
XRPROBE(DrawPage)
{
    TXRReport report;
    report.HeaderFromFile(args.text(0));
    rtl::TFileStream file(args.text(0), rtl::TFileMode::fmOpenRead);
    report.SetStream(&file);
    TxrReportPageOptions& page = *report.PageOptions();
    // Without a printer the page is A4 at the screen's resolution, turned for landscape.
    if (page.Landscape())
        std::swap(page.FPageW, page.FPageH);
    const int zoom = int(args.integer(2));
    if (zoom <= 0 || zoom > 1000)
        throw rtl::EConvertError(QStringLiteral("'%1' is no zoom between 1 and 1000").arg(zoom));
    TXRPageImage image1(page.PageW(), page.PageH());
    image1.Visible = zoom == 100;
    std::unique_ptr<TXRPageImage> image2;
    if (zoom != 100) {
        const QSize zoomed = ZoomedPageSize(QSize(page.PageW(), page.PageH()), zoom);
        image2 = std::make_unique<TXRPageImage>(zoomed.width(), zoomed.height());
    }
    report.DrawPage(false, false, int(args.integer(1)), zoom, image1, image2.get(), nullptr);
    const TXRPageImage& shown = image2 ? *image2 : image1;
    SavePictureToFile(shown.Bitmap, args.text(3), kPictureKindPng);
    return QStringList{QString::number(shown.Width()), QString::number(shown.Height())};
}
