/*
 * Saves the shared printer and metrics provider in the initialisers, before the constructor's body
 * replaces them, for the destructor to restore.
 */
#include "platform/printing/ScopedPrinter.h"

#include "platform/graphics/DeviceMetrics.h"
#include "platform/printing/Printer.h"
#include "platform/printing/PrinterMetricsProvider.h"

namespace rtl {

TScopedPrinter::TScopedPrinter(const QString& Server)
    : printer_(std::make_shared<TPrinter>(Server)),
      previousPrinter_(SharedPrinter()),
      previousProvider_(SharedDeviceMetricsProvider())
{
    SetPrinter(printer_);
    SetDeviceMetricsProvider(std::make_shared<TPrinterMetricsProvider>());
}

// Overlapping scopes must end in reverse order, or an ended scope's printer is reinstated.
TScopedPrinter::~TScopedPrinter()
{
    SetDeviceMetricsProvider(previousProvider_);
    SetPrinter(previousPrinter_);
}

} // namespace rtl
