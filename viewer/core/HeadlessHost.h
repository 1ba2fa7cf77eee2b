#pragma once
// The host of a command-line run without a window: it owns the report object and the
// run's connection components, formats the report after the run pipeline loaded it,
// runs the batch actions, and takes everything down again as the window would on its
// destruction, without writing the settings.

#include "viewer/core/BatchActions.h"
#include "viewer/core/ReportHost.h"
#include "viewer/core/ReportRunState.h"

#include <QString>
#include <memory>

namespace rtl {
class TComponent;
}

class THeadlessHost : public IReportHost, public IBatchHost {
public:
    THeadlessHost();
    // The window's destruction steps for a run (ReleaseReportHost); no settings written.
    ~THeadlessHost() override;
    THeadlessHost(const THeadlessHost&) = delete;
    THeadlessHost& operator=(const THeadlessHost&) = delete;

    TXRReport& Report() override;
    void ApplyPageOptions() override;
    // Formats the loaded report; no page is drawn, nobody looks at it.
    bool FormatReport(const TXRDeviceMetrics& Metrics, const rtl::TStringList* VarInitValues) override;
    QString StatusText() const override { return status_; }
    void SetStatusText(const QString& Text) override { status_ = Text; }
    void SetPrintCaptions(const QString&) override {}
    rtl::TComponent* ConnectionOwner() override;
    TReportRunState& RunState() override { return runState_; }

    void ApplyPrinterOptions() override;
    // Prints the listed pages (all when the list is empty or void) through the
    // process's printer, into DestFile when one is given.
    bool PrintReport(const QString& DestFile, const QString& Pages, int Copies, bool Collate,
                     bool StretchPrint) override;
    int PageCount() const override;
    int ReportCopies() const override;
    // Exports the formatted pages; a failure shows "Cannot write the file." with the
    // reason and ends the run with a silent abort.
    void ExportReport(const TExportRequest& Request) override;
    void CloseWhenDone() override {}

private:
    std::unique_ptr<rtl::TComponent> connectionOwner_;
    TReportRunState runState_;
    std::unique_ptr<TXRReport> report_;
    QString status_;
};
