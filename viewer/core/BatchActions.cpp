/*
 * Runs the print, export and close that a command line asked for, through the host, and builds the
 * export request from the run options. Printer options go first, and a stopped print skips the
 * rest.
 */
#include "viewer/core/BatchActions.h"

#include "viewer/core/CommandLine.h"

TExportRequest BatchExportRequest(const TRunOptions& Options, int PageCount)
{
    TExportRequest R;
    static_cast<TxrReportExportOptions&>(R) = Options.Export;
    R.FileName = Options.ExportToFile;
    R.Kind = ExportKindOf(Options.ExportFormat, Options.ExportToFile);
    // With PageStart 5, a PageEnd of 3 becomes 5; on a 12-page report -1 becomes 12.
    R.PageEnd = Options.Export.PageEnd == -1 ? PageCount : std::max(Options.Export.PageEnd, Options.Export.PageStart);
    return R;
}

TBatchActionsDone RunBatchActions(IBatchHost& Host, TCommandLineState& State)
{
    TBatchActionsDone Done;
    TRunOptions& Options = State.RunOptions;
    if (!Options.PrintRequested && !Options.ExportRequested)
        return Done;
    // The destructor clears the state on each later return or exception, so the host calls below
    // still see the requests set.
    struct TClearAfterwards {
        TCommandLineState& State;
        ~TClearAfterwards()
        {
            State.CommandLineRun = false;
            State.RunOptions.PrintRequested = false;
            State.RunOptions.ExportRequested = false;
            State.RunOptions.PrinterName.clear();
        }
    } Clear{State};

    Host.ApplyPrinterOptions();
    if (Options.PrintRequested) {
        const int Copies = Options.Copies > 0 ? Options.Copies : Host.ReportCopies();
        Done.Printed =
            Host.PrintReport(Options.PrintToFile, Options.Pages, Copies, Options.Collate, Options.StretchPrint);
        // A stopped job ends the actions: nothing is exported, nothing closed.
        if (!Done.Printed)
            return Done;
    }
    if (Options.ExportRequested) {
        Host.ExportReport(BatchExportRequest(Options, Host.PageCount()));
        Done.Exported = true;
    }
    if (Options.CloseWhenDone) {
        // Set before the call so that the host finds it already true while closing; the clean-up
        // leaves it set.
        State.BatchClosing = true;
        Host.CloseWhenDone();
    }
    return Done;
}
