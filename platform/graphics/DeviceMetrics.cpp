/*
 * Holds the one installed metrics provider and turns a Qt paged device's layout into whole-pixel
 * page facts. CurrentDeviceMetrics goes through DeviceMetricsProvider, so a provider has to be set
 * before it is called.
 */
#include "platform/graphics/DeviceMetrics.h"

#include "platform/rtl/rtlExceptions.h"

#include <QPageLayout>
#include <exception>

namespace rtl {

namespace {

std::shared_ptr<TDeviceMetricsProvider>& currentProvider()
{
    static std::shared_ptr<TDeviceMetricsProvider> provider;
    return provider;
}

} // namespace

TPrinterMetrics PagedDeviceMetrics(const QPagedPaintDevice& device)
{
    TPrinterMetrics m;
    m.PixelsPerInchX = device.logicalDpiX();
    m.PixelsPerInchY = device.logicalDpiY();
    const QPageLayout layout = device.pageLayout();
    // The divisor of the scalings below and the resolution asked of the layout, so it is kept at 1
    // or more.
    const int resolution = qMax(1, m.PixelsPerInchX);
    const QRect full = layout.fullRectPixels(resolution);
    const QRect paint = layout.paintRectPixels(resolution);
    m.PageWidth = full.width();
    // Both rectangles were measured at the horizontal resolution, so vertical values are rescaled:
    // at 600 x 1200 per inch, a height of 7000 becomes 14000.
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
    if (!currentProvider())
        throw Exception(QStringLiteral("No device metrics provider is installed"));
    return *currentProvider();
}

void SetDeviceMetricsProvider(std::shared_ptr<TDeviceMetricsProvider> provider)
{
    currentProvider() = std::move(provider);
}

std::shared_ptr<TDeviceMetricsProvider> SharedDeviceMetricsProvider()
{
    return currentProvider();
}

TDeviceMetrics CurrentDeviceMetrics()
{
    // Outside the try on purpose: a missing provider still raises, and only a failing Metrics()
    // turns into the defaults.
    const TDeviceMetricsProvider& provider = DeviceMetricsProvider();
    try {
        return provider.Metrics();
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace rtl
