#pragma once
// What a report run needs from the program around it: the report object it fills, the
// page options and formatting of the window (or of the command-line run without one),
// the status text, the print captions and the owner of the connection components the
// run opens, and the state its runs keep. The headless host and the main window
// implement it.

#include <QString>

class TXRReport;
struct TReportRunState;
struct TXRDeviceMetrics;

namespace rtl {
class TComponent;
class TStringList;
}

class IReportHost {
public:
    virtual ~IReportHost() = default;
    // The program's one report object.
    virtual TXRReport& Report() = 0;
    // The report's printer and paper, before the device metrics are read again.
    virtual void ApplyPageOptions() = 0;
    // Formats the loaded report on the run's device metrics (with the variables' first
    // values, when given) and shows its pages where there is a window; false when the
    // formatting was stopped.
    virtual bool FormatReport(const TXRDeviceMetrics& Metrics, const rtl::TStringList* VarInitValues) = 0;
    // The first status panel's text.
    virtual QString StatusText() const = 0;
    virtual void SetStatusText(const QString& Text) = 0;
    // The print button's hint and the quick-print item's caption.
    virtual void SetPrintCaptions(const QString& Caption) = 0;
    // Owns the connection components the run opens; they live as long as it does.
    virtual rtl::TComponent* ConnectionOwner() = 0;
    // What the runs keep between and during runs; it lives as long as the host does.
    virtual TReportRunState& RunState() = 0;
};
