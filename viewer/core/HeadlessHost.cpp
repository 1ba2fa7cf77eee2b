/*
 * Carries a report run without a window by forwarding the host and batch interfaces to one report
 * object and the shared report procedures. The constructor creates the connection owner and the
 * report, the run then loads, formats, prints or exports through the methods here, and the
 * destructor releases the report. Command-line state in the run state feeds the page and printer
 * options, so it must be filled before those are applied.
 */
#include "viewer/core/HeadlessHost.h"

#include "platform/components/Classes.h"
#include "platform/rtl/rtlInterrupt.h"
#include "viewer/core/LanguageModules.h"
#include "viewer/core/PrinterOptions.h"
#include "viewer/core/RepProcs.h"
#include "viewer/core/ReportActions.h"
#include "viewer/core/ReportWarnings.h"
#include "viewer/core/UIServices.h"
#include "xrreport/engine/XRReport.h"
#include "xrreport/model/xrReportOptions.h"

THeadlessHost::THeadlessHost()
    : connectionOwner_(std::make_unique<rtl::TComponent>(nullptr)), report_(std::make_unique<TXRReport>())
{
    // Nobody is there to cancel the preview: the warnings are told and the run goes on.
    report_->OnBeforePreview = [](rtl::TPersistent*, const TWarningDescrs& Warnings, bool&) {
        // The cancel flag is left untouched, so warnings never stop a run here.
        for (const QString& Line : ReportWarningLines(Warnings))
            WriteStandardError(ViewerText(40742) + QStringLiteral(": ") + Line);
    };
}

THeadlessHost::~THeadlessHost()
{
    // Runs in the destructor's body because the members still exist here: the release needs the
    // report as well as the host it belongs to.
    ReleaseReportHost(*this, report_, nullptr);
}

TXRReport& THeadlessHost::Report()
{
    return *report_;
}

rtl::TComponent* THeadlessHost::ConnectionOwner()
{
    return connectionOwner_.get();
}

// The leading :: reaches the free function; without it the name would find this member, which
// takes no arguments.
void THeadlessHost::ApplyPageOptions()
{
    ::ApplyPageOptions(*report_, runState_.CommandLine, RunPrinterChooser());
}

void THeadlessHost::ApplyPrinterOptions()
{
    ::ApplyPrinterOptions(*report_, runState_.CommandLine, RunPrinterChooser());
}

int THeadlessHost::PageCount() const
{
    return report_->PageCount;
}

int THeadlessHost::ReportCopies() const
{
    return report_->ReportOptions()->PrinterCopies();
}

bool THeadlessHost::FormatReport(const TXRDeviceMetrics& Metrics, const rtl::TStringList* VarInitValues)
{
    return report_->FormatReport(Metrics, VarInitValues);
}

bool THeadlessHost::PrintReport(const QString& DestFile, const QString& Pages, int Copies, bool Collate,
                                bool StretchPrint)
{
    // Nobody presses Esc here; a signal cancels the job the same way.
    return PrintReportPages(*this, *this, DestFile, Pages, Copies, Collate, StretchPrint,
                            [] { return !rtl::InterruptRequested(); });
}

void THeadlessHost::ExportReport(const TExportRequest& Request)
{
    // Remarks appear only after the export has returned; one that throws shows none.
    for (const QString& Remark : ExportReportRequest(*report_, Request))
        ShowRemark(Remark);
}
