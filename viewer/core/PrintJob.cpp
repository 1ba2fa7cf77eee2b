/*
 * Prints a list of report pages as one job on the process's printer and works out how far the job
 * has come. The printer's settings are made before BeginDoc; the pages then follow in list order
 * until EndDoc, or Abort on a cancel or an exception.
 */
#include "viewer/core/PrintJob.h"

#include "platform/printing/Printer.h"
#include "platform/rtl/rtlMath.h"
#include "platform/rtl/rtlScopeGuard.h"
#include "xrreport/engine/xrPrinterUtils.h"

bool PrintPages(const TPrintJob& Job, const TPrintedPages& Pages,
                const std::function<void(int Page)>& DrawPage, const std::function<bool()>& Active,
                const std::function<void(int Page)>& Progress)
{
    rtl::TPrinter& Printer = rtl::Printer();
    Printer.SetCopies(Job.Copies);
    SetPrinterCollate(Job.Collate);
    Printer.SetTitle(Job.Title);
    Printer.BeginDoc(Job.DestFile);
    {
        // A job that fails on the way never reaches the scheduler.
        rtl::TScopeGuard AbortJob([&Printer] {
            // The early return below passes here too, after its own Abort.
            if (Printer.Printing())
                Printer.Abort();
        });
        for (int i = 0; i < Pages.Pages.size(); ++i) {
            if (!Active() && Printer.Printing() && !Printer.Aborted()) {
                Printer.Abort();
                return false;
            }
            if (i > 0)
                Printer.NewPage();
            DrawPage(Pages.Pages[i]);
            if (Progress)
                Progress(Pages.Pages[i]);
        }
        // From here on a failing EndDoc is not answered with Abort.
        AbortJob.Dismiss();
    }
    if (Printer.Printing())
        Printer.EndDoc();
    return true;
}

int PrintedPercent(int Page, const TPrintedPages& Pages)
{
    const int Span = Pages.Last - Pages.First + 1;
    if (Span <= 0)
        return 0;
    // For a span of 1..8, page 1 gives 12.5 and so 12, page 3 gives 37.5 and so 38.
    return int(rtl::Round((Page - Pages.First + 1) * 100.0 / Span));
}
