#pragma once
// The device facts that page geometry is computed from, from one injectable
// provider: the screen is always 96 pixels per inch; the printer's facts come from
// the current printer, or there is none ("no printer": tests and CI, so that a
// local print queue never changes a result).

#include <QPagedPaintDevice>
#include <memory>

namespace rtl {

struct TPrinterMetrics {
    int PageWidth = 0;   // physical page, printer pixels
    int PageHeight = 0;
    int OffsetX = 0;     // unprintable offsets, printer pixels
    int OffsetY = 0;
    int PixelsPerInchX = 0;
    int PixelsPerInchY = 0;
    bool operator==(const TPrinterMetrics&) const = default;
};

// The screen's resolution, the same for every provider: asked alone, it asks no printer.
inline constexpr int ScreenPixelsPerInch = 96;

struct TDeviceMetrics {
    int ScreenPixelsPerInchX = ScreenPixelsPerInch;
    int ScreenPixelsPerInchY = ScreenPixelsPerInch;
    bool HasPrinter = false;
    TPrinterMetrics Printer;
};

class TDeviceMetricsProvider {
public:
    virtual ~TDeviceMetricsProvider() = default;
    // Raises when the printer cannot be read; callers fall back to no printer.
    virtual TDeviceMetrics Metrics() const = 0;
};

// Screen at 96 per inch and no printer.
class TNoPrinterMetricsProvider : public TDeviceMetricsProvider {
public:
    TDeviceMetrics Metrics() const override { return {}; }
};

// Screen at 96 per inch and the given paged device (a QPrinter) as the printer.
class TPagedDeviceMetricsProvider : public TDeviceMetricsProvider {
public:
    explicit TPagedDeviceMetricsProvider(QPagedPaintDevice* device) : device_(device) {}
    TDeviceMetrics Metrics() const override;

private:
    QPagedPaintDevice* device_;
};

// The facts of a paged device: the physical page and the printable area's offset.
TPrinterMetrics PagedDeviceMetrics(const QPagedPaintDevice& device);

// The provider in use, installed by the program's start-up routine; asking before
// then raises, so a program that forgot it fails at once instead of measuring pages
// against a printer it did not mean. A null provider uninstalls.
const TDeviceMetricsProvider& DeviceMetricsProvider();
void SetDeviceMetricsProvider(std::shared_ptr<TDeviceMetricsProvider> provider);
// The provider installed now, or null: for putting it back after a scoped change.
std::shared_ptr<TDeviceMetricsProvider> SharedDeviceMetricsProvider();
// The current facts; a provider that fails gives the screen and no printer.
TDeviceMetrics CurrentDeviceMetrics();

} // namespace rtl
