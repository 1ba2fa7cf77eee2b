#pragma once
// For a tool that works on a scheduler's queues on request (xrprobe, the printing
// tests): installs a printer object over that scheduler, with device metrics read from
// it, for a scope, and puts the process's previous printer and provider back after.

#include <QString>
#include <memory>

namespace rtl {

class TDeviceMetricsProvider;
class TPrinter;

class TScopedPrinter {
public:
    explicit TScopedPrinter(const QString& Server = {});
    ~TScopedPrinter();
    TScopedPrinter(const TScopedPrinter&) = delete;
    TScopedPrinter& operator=(const TScopedPrinter&) = delete;

    TPrinter& Printer() const { return *printer_; }

private:
    std::shared_ptr<TPrinter> printer_;
    std::shared_ptr<TPrinter> previousPrinter_;
    std::shared_ptr<TDeviceMetricsProvider> previousProvider_;
};

} // namespace rtl
