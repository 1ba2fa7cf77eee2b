#include "viewer/core/HeadlessHost.h"

#include "export/xrReportExport.h"
#include "platform/components/Classes.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlInterrupt.h"
#include "viewer/core/BatchRun.h"
#include "viewer/core/LanguageModules.h"
#include "viewer/core/PageList.h"
#include "viewer/core/PrintJob.h"
#include "viewer/core/PrinterOptions.h"
#include "viewer/core/RepProcs.h"
#include "viewer/core/RunPrompts.h"
#include "viewer/core/ReportWarnings.h"
#include "viewer/core/RunOptions.h"
#include "viewer/core/UIServices.h"
#include "xrreport/engine/XRReport.h"
#include "xrreport/pages/xrPageImage.h"
#include "xrreport/model/xrReportOptions.h"

#include <QDesktopServices>
#include <QUrl>

namespace {

bool isPictureKind(TxrReportExportType Kind)
{
    return Kind == retBmp || Kind == retPng || Kind == retJpeg || Kind == retGif || Kind == retEmf;
}

// The printer chooser is one of the run's questions: the windows' list when there is a
// person, else Cancel with the question on standard error.
bool choosePrinter(const QString& Prompt, const QStringList& Printers, int& Index)
{
    return RunPrompts().ChoosePrinter(Prompt, Printers, Index);
}

} // namespace

THeadlessHost::THeadlessHost()
    : connectionOwner_(std::make_unique<rtl::TComponent>(nullptr)), report_(std::make_unique<TXRReport>())
{
    SetReportHost(this);
    // Nobody is there to cancel the preview: the warnings are told and the run goes on.
    report_->OnBeforePreview = [](rtl::TPersistent*, const TWarningDescrs& Warnings, bool&) {
        for (const QString& Line : ReportWarningLines(Warnings))
            WriteStandardError(ViewerText(40742) + QStringLiteral(": ") + Line);
    };
}

THeadlessHost::~THeadlessHost()
{
    TCommandLineState& State = CommandLineState();
    State.RunVariables.reset();
    State.RunSQLParams.clear();
    // The run's dataset goes with its connections; what fails to close while the run
    // ends has no one left to tell.
    try {
        FreeReportConnections();
    } catch (...) {
    }
    report_.reset();
    SetReportHost(nullptr);
}

TXRReport& THeadlessHost::Report()
{
    return *report_;
}

rtl::TComponent* THeadlessHost::ConnectionOwner()
{
    return connectionOwner_.get();
}

void THeadlessHost::ApplyPageOptions()
{
    ::ApplyPageOptions(*report_, choosePrinter);
}

void THeadlessHost::ApplyPrinterOptions()
{
    ::ApplyPrinterOptions(*report_, choosePrinter);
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

void THeadlessHost::PrintReport(const QString& DestFile, const QString& Pages, int Copies, bool Collate,
                                bool StretchPrint)
{
    TXRReport& R = *report_;
    const TPrintedPages Printed = ParsePageList(Pages, R.PageCount);
    const qint32 SavedPage = R.CurrentPage;
    // Pages go to the printer's canvas; the picture only lends its font to the bitmap
    // a page is drawn on when it is fitted to the paper.
    TXRPageImage Image;
    TPrintJob Job;
    Job.DestFile = DestFile;
    Job.Copies = Copies;
    Job.Collate = Collate;
    Job.Title = R.ReportOptions()->DocumentTitle();
    const auto restore = [&] {
        EndBusyProgress(crDefault);
        R.CurrentPage = SavedPage;
        // A job into a file leaves the printer as the driver's defaults and the
        // report's own options would have it.
        if (!DestFile.isEmpty()) {
            R.ResetPrinterSettings();
            ApplyPageOptions();
            ApplyPrinterOptions();
        }
        status_.clear();
    };
    status_ = ViewerText(40784);
    BeginBusyProgress();
    try {
        PrintPages(
            Job, Printed,
            [&](int Page) {
                R.CurrentPage = Page;
                R.DrawPage(true, !StretchPrint, Page, 100, Image, nullptr, nullptr);
            },
            // Nobody presses Esc here; a signal cancels the job the same way.
            [] { return !rtl::InterruptRequested(); }, [](int Done, int Total) { SetBusyProgress(Done, Total); });
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

void THeadlessHost::ExportReport(const TExportRequest& Request)
{
    const TxrReportReportOptions& Own = *report_->ReportOptions();
    const QString Default = QStringLiteral("<default>");
    const TxrReportExportType Kind = ExportKindFromName(Request.Kind);
    auto progress = [](rtl::TPersistent*, qint32 Done, qint32 Count) { SetBusyProgress(Done, Count); };
    BeginBusyProgress();
    try {
        if (isPictureKind(Kind)) {
            ExportPagesToPicture(*report_, Request.FileName, Kind, Request.SeparatePages, Request.GrayScale,
                                 Request.PageStart, Request.PageEnd, progress);
        } else {
            TxrReportExportOptions Options;
            Options.SeparatePages = Request.SeparatePages;
            Options.HorzCellDiff = Request.HorzCellDiff;
            Options.VertCellDiff = Request.VertCellDiff;
            Options.DocTitle = Request.DocTitle == Default ? Own.DocumentTitle() : Request.DocTitle;
            Options.Author = Request.Author == Default ? Own.Author() : Request.Author;
            Options.TextSeparator = Request.TextSeparator;
            Options.LineSeparator = Request.LineSeparator;
            Options.Encoding = Request.Encoding;
            Options.PageStart = Request.PageStart;
            Options.PageEnd = Request.PageEnd;
            Options.OnAfterWritePage = progress;
            Options.OnWarning = [](const QString& Message) { WriteStandardError(Message); };
            Options.TargetImageType = Request.TargetImageType;
            Options.Layout = Request.Layout;
            ExportReportToFile(*report_, Request.FileName, Kind, Options);
        }
    } catch (const rtl::EAbort&) {
        // Stopped, not failed (a signal): the run says so itself.
        EndBusyProgress(crDefault);
        throw;
    } catch (const rtl::Exception& E) {
        EndBusyProgress(crDefault);
        ShowPromptDlg(ViewerText(27) + QStringLiteral("\r\n") + ViewerText(22) + QStringLiteral("\r\n\r\n") + E.Message(), 0, 16);
        throw rtl::EAbort(QStringLiteral("Operation aborted"));
    }
    EndBusyProgress(crDefault);
    // Nobody looks at the file of an unattended run; a failure to open it is not reported.
    if (Request.FileOpen && !UnattendedMode())
        QDesktopServices::openUrl(QUrl::fromLocalFile(Request.FileName));
}
