#include "viewer/core/BatchActions.h"

#include "viewer/core/CommandLine.h"

TExportRequest BatchExportRequest(const TRunOptions& Options, int PageCount)
{
    TExportRequest R;
    R.FileName = Options.ExportToFile;
    R.Kind = ExportKindOf(Options.ExportFormat, Options.ExportToFile);
    R.DocTitle = Options.ExportDocTitle;
    R.Author = Options.ExportAuthor;
    R.SeparateFiles = Options.ExportSeparateFiles;
    R.SeparatePages = Options.ExportSeparatePages;
    R.GrayScale = Options.ExportGrayScale;
    R.FileOpen = Options.ExportFileOpen;
    R.PageStart = Options.ExportPageStart;
    R.PageEnd = Options.ExportPageEnd == -1 ? PageCount : std::max(Options.ExportPageEnd, Options.ExportPageStart);
    R.HorzCellDiff = Options.ExportHorzCellDiff;
    R.VertCellDiff = Options.ExportVertCellDiff;
    R.TextSeparator = Options.ExportTextSeparator.isEmpty() ? QChar(u'\t') : Options.ExportTextSeparator[0];
    R.LineSeparator = Options.ExportLineSeparator;
    R.Encoding = Options.ExportEncoding;
    R.TargetImageType = Options.ExportTargetImageFormat;
    R.Layout = Options.ExportLayout;
    return R;
}

TBatchActionsDone RunBatchActions(IBatchHost& Host, TCommandLineState& State)
{
    TBatchActionsDone Done;
    TRunOptions& Options = State.RunOptions;
    if (!Options.PrintRequested && !Options.ExportRequested)
        return Done;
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
        Host.PrintReport(Options.PrintToFile, Options.Pages, Copies, Options.Collate, Options.StretchPrint);
        Done.Printed = true;
    }
    if (Options.ExportRequested) {
        Host.ExportReport(BatchExportRequest(Options, Host.PageCount()));
        Done.Exported = true;
    }
    if (Options.CloseWhenDone) {
        State.BatchClosing = true;
        Host.CloseWhenDone();
    }
    return Done;
}
