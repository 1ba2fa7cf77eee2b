#include "viewer/core/ReportActions.h"

#include "export/xrReportExport.h"
#include "platform/printing/Printer.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlFileNames.h"
#include "platform/rtl/rtlInterrupt.h"
#include "platform/rtl/rtlScopeGuard.h"
#include "platform/rtl/rtlStrUtils.h"
#include "viewer/core/ExportOptions.h"
#include "viewer/core/LanguageModules.h"
#include "viewer/core/PageList.h"
#include "viewer/core/PrintCommands.h"
#include "viewer/core/PrintJob.h"
#include "viewer/core/ReportHost.h"
#include "viewer/core/RunPrompts.h"
#include "viewer/core/UIServices.h"
#include "xrreport/engine/XRReport.h"
#include "xrreport/model/xrReportErrors.h"
#include "xrreport/model/xrReportOptions.h"
#include "xrreport/pages/xrPageImage.h"

#include <QDesktopServices>
#include <QUrl>

TPrinterChooser RunPrinterChooser()
{
    return [](const QString& NotFound, const QStringList& Printers, int& Index) {
        return RunPrompts().ChoosePrinter(NotFound, Printers, Index);
    };
}

QString PageListWithoutPageMessage(const QString& Pages, int PageCount)
{
    return rtl::Format(ViewerText(40804), {Pages, QString::number(PageCount)});
}

bool PrintReportPages(IReportHost& Host, IBatchHost& Batch, const QString& DestFile, const QString& Pages,
                      int Copies, bool Collate, bool StretchPrint, const std::function<bool()>& Active,
                      const std::function<void(int Percent)>& Progress)
{
    // No queue that could be read, or, for a job to the scheduler, none current (no
    // default is set): no job, and the message says why.
    if (rtl::Printer().Printers().isEmpty() || !rtl::Printer().Queue() ||
        (DestFile.isEmpty() && rtl::Printer().PrinterIndex() < 0))
        throw rtl::Exception(NoPrinterMessage());
    TXRReport& R = Host.Report();
    const TPrintedPages Printed = ParsePageList(Pages, R.PageCount);
    // An empty job would reach the printer as a blank sheet.
    if (Printed.Pages.isEmpty())
        throw rtl::Exception(PageListWithoutPageMessage(Pages, R.PageCount));
    const qint32 SavedPage = R.CurrentPage;
    // Pages go to the printer's canvas; the picture only lends its font to the bitmap
    // a page is drawn on when it is fitted to the paper.
    TXRPageImage Image;
    TPrintJob Job;
    Job.DestFile = DestFile;
    Job.Copies = Copies;
    Job.Collate = Collate;
    Job.Title = R.ReportOptions()->DocumentTitle();
    Host.SetStatusText(ViewerText(40784));
    BeginBusyProgress();
    const rtl::TScopeGuard Restore([&] {
        EndBusyProgress(crDefault);
        R.CurrentPage = SavedPage;
        if (!DestFile.isEmpty()) {
            R.ResetPrinterSettings();
            Host.ApplyPageOptions();
            Batch.ApplyPrinterOptions();
        }
        Host.SetStatusText(QString());
    });
    bool Done = false;
    try {
        Done = PrintPages(
            Job, Printed,
            [&](int Page) {
                R.CurrentPage = Page;
                R.DrawPage(true, !StretchPrint, Page, 100, Image, nullptr, nullptr);
            },
            Active,
            [&](int Page) {
                SetBusyProgress(Page, Printed.Last);
                if (Progress)
                    Progress(PrintedPercent(Page, Printed));
            });
    } catch (const rtl::ESchedulerUnavailable& E) {
        CheckSchedulerInterrupted(E.Failure());
        // The job reached no scheduler that answered: said in the interface language.
        throw rtl::Exception(SchedulerFailureText(E.Failure()));
    }
    if (Done && DestFile.isEmpty())
        NoteAnswerLost(rtl::Printer().LastJob());
    return Done;
}

QString DamagedReportMessage(const QString& FileName, const rtl::EStreamError& Error)
{
    const QString Shown = rtl::ShownFileName(FileName);
    const QString Message = Error.Offset() >= 0
                                ? rtl::Format(ViewerText(40806), {Shown, QString::number(Error.Offset())})
                                : rtl::Format(ViewerText(40805), {Shown});
    return Message + QStringLiteral("\r\n\r\n") + Error.Message();
}

QStringList ExportReportRequest(TXRReport& Report, const TExportRequest& Request, const std::function<void()>& AfterPage)
{
    const TxrReportReportOptions& Own = *Report.ReportOptions();
    const QString Default = QStringLiteral("<default>");
    const TxrReportExportType Kind = ExportKindFromName(Request.Kind);
    auto progress = [&AfterPage](rtl::TPersistent*, qint32 Done, qint32 Count) {
        SetBusyProgress(Done, Count);
        if (AfterPage)
            AfterPage();
    };
    // An export's remarks (characters written as "?", an encoding nobody knows) leave it
    // done: the caller says them once its run is over.
    QStringList Remarks;
    BeginBusyProgress();
    try {
        if (IsPictureExportKind(Kind)) {
            ExportPagesToPicture(Report, Request.FileName, Kind, Request.SeparatePages, Request.GrayScale,
                                 Request.PageStart, Request.PageEnd, progress);
        } else {
            TxrReportExportOptions Options = Request;
            Options.DocTitle = Request.DocTitle == Default ? Own.DocumentTitle() : Request.DocTitle;
            Options.Author = Request.Author == Default ? Own.Author() : Request.Author;
            Options.OnAfterWritePage = progress;
            Options.OnWarning = [&Remarks](const QString& Message) { Remarks << Message; };
            ExportReportToFile(Report, Request.FileName, Kind, Options);
        }
    } catch (const rtl::EAbort&) {
        // Stopped, not failed (a signal): the run says so itself.
        EndBusyProgress(crDefault);
        throw;
    } catch (const rtl::EStreamError& E) {
        EndBusyProgress(crDefault);
        // A failure after a signal came is no news: the run says the signal alone.
        rtl::CheckInterrupted();
        // The pages read are damaged, not the file written.
        const bool damaged = dynamic_cast<const EInvalidReportStructure*>(&E) || dynamic_cast<const rtl::EReadError*>(&E);
        ShowPromptDlg(damaged ? DamagedReportMessage(Report.TemplateFileName(), E)
                              : ViewerText(27) + QStringLiteral("\r\n") + ViewerText(22) + QStringLiteral("\r\n\r\n") + E.Message(),
                      pbOK, piError);
        throw rtl::EAbort(QStringLiteral("Operation aborted"));
    } catch (const rtl::Exception& E) {
        EndBusyProgress(crDefault);
        rtl::CheckInterrupted();
        ShowPromptDlg(ViewerText(27) + QStringLiteral("\r\n") + ViewerText(22) + QStringLiteral("\r\n\r\n") + E.Message(),
                      pbOK, piError);
        throw rtl::EAbort(QStringLiteral("Operation aborted"));
    }
    EndBusyProgress(crDefault);
    // Nobody looks at the file of an unattended run; a failure to open it is not reported.
    if (Request.FileOpen && !UnattendedMode())
        QDesktopServices::openUrl(QUrl::fromLocalFile(Request.FileName));
    return Remarks;
}
