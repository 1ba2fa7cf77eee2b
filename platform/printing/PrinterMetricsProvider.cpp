/*
 * Returns metrics from the shared printer only when it exists, lists printers and has a current
 * paper; otherwise the default-constructed metrics go back unchanged.
 */
#include "platform/printing/PrinterMetricsProvider.h"

#include "platform/printing/Printer.h"

namespace rtl {

TDeviceMetrics TPrinterMetricsProvider::Metrics() const
{
    TDeviceMetrics m;
    const std::shared_ptr<TPrinter> printer = SharedPrinter();
    if (!printer || printer->Printers().isEmpty() || !printer->CurrentPaper())
        return m;
    m.HasPrinter = true;
    m.Printer = printer->Metrics();
    return m;
}

} // namespace rtl
