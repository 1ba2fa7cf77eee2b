/*
 * Holds the process's one provider of device metrics and turns a paged paint device's layout into
 * printer metrics. The provider starts as TNoPrinterMetricsProvider and is never null, since
 * setting null puts such a one back; the getters therefore use it unchecked.
 */
#include "platform/DeviceMetrics.h"

#include <QPageLayout>
#include <exception>

namespace rtl {

namespace {

std::shared_ptr<TDeviceMetricsProvider>& currentProvider()
{
    static std::shared_ptr<TDeviceMetricsProvider> provider = std::make_shared<TNoPrinterMetricsProvider>();
    return provider;
}

} // namespace

TPrinterMetrics PagedDeviceMetrics(const QPagedPaintDevice& device)
{
    TPrinterMetrics m;
    m.PixelsPerInchX = device.logicalDpiX();
    m.PixelsPerInchY = device.logicalDpiY();
    const QPageLayout layout = device.pageLayout();
    const int resolution = qMax(1, m.PixelsPerInchX);
    const QRect full = layout.fullRectPixels(resolution);
    const QRect paint = layout.paintRectPixels(resolution);
    m.PageWidth = full.width();
    // fullRectPixels scales both axes by the horizontal resolution, so heights are converted: 11
    // inches at 600 by 300 dpi come as 6600 and become 3300.
    m.PageHeight = qRound(double(full.height()) * m.PixelsPerInchY / resolution);
    m.OffsetX = paint.left();
    m.OffsetY = qRound(double(paint.top()) * m.PixelsPerInchY / resolution);
    return m;
}

TDeviceMetrics TPagedDeviceMetricsProvider::Metrics() const
{
    TDeviceMetrics m;
    if (device_) {
        m.HasPrinter = true;
        m.Printer = PagedDeviceMetrics(*device_);
    }
    return m;
}

const TDeviceMetricsProvider& DeviceMetricsProvider()
{
    return *currentProvider();
}

void SetDeviceMetricsProvider(std::shared_ptr<TDeviceMetricsProvider> provider)
{
    currentProvider() = provider ? std::move(provider) : std::make_shared<TNoPrinterMetricsProvider>();
}

TDeviceMetrics CurrentDeviceMetrics()
{
    try {
        return currentProvider()->Metrics();
    } catch (const std::exception&) {
        // A provider that throws a std::exception gives default metrics, the same as
        // TPagedDeviceMetricsProvider without a device.
        return {};
    }
}

} // namespace rtl
