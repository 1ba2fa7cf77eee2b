#pragma once
// The start-up of every program (tlyview, xrprobe, the tests, benchmarks and fuzz
// targets): the process-wide services are installed here, in one place, and nowhere
// else; nothing installs itself on first use or through a static object.

#include <memory>

namespace rtl {
class TDeviceMetricsProvider;
class TPrinter;
}

// Installs the services for the life of the object and takes them down, in reverse,
// when it goes: the code pages, the SQL parameter scanner of the datasets, the dialect
// services of the metadata dispatch table, the printer object and the device-metrics
// provider (no printer unless they are given; a program that prints gives a printer
// over the scheduler and rtl::TPrinterMetricsProvider) and the end of the connection
// layer's driver links.
// Which code pages the process's single-byte texts use: windows-1252 for both, so
// that no result hangs on the machine's locale (tests, probes, benchmarks), or those of
// the locale the environment selects (the program; rtl::EnvironmentCodePages).
enum class TProcessCodePages { Western, Locale };

class TProcessServices {
public:
    explicit TProcessServices(std::shared_ptr<rtl::TDeviceMetricsProvider> deviceMetrics = nullptr,
                              std::shared_ptr<rtl::TPrinter> printer = nullptr,
                              TProcessCodePages codePages = TProcessCodePages::Western);
    ~TProcessServices();
    TProcessServices(const TProcessServices&) = delete;
    TProcessServices& operator=(const TProcessServices&) = delete;
};
