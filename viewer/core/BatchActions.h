#pragma once
// The batch actions of a command-line run, after the report was formatted: the
// printer options, the print, the export and the close, each as the command line asks.
// The host (headless, or the main window) does the work; the order, the values and the
// clean-up afterwards are the same for both.

#include "viewer/core/RunOptions.h"

#include <QString>

// One export, as the batch run or the export options dialog asks for it: the options
// record with the file and the kind it goes to.
struct TExportRequest : TxrReportExportOptions {
    QString FileName;
    QString Kind;  // the export kind's format name (ExportKindOf)
};

// The export the run options ask for on a report of PageCount pages: a page end of -1
// is the last page, one below the start is the start.
TExportRequest BatchExportRequest(const TRunOptions& Options, int PageCount);

class IBatchHost {
public:
    virtual ~IBatchHost() = default;
    virtual void ApplyPrinterOptions() = 0;
    // False when the job was stopped before its last page (Esc, the close box, a signal).
    virtual bool PrintReport(const QString& DestFile, const QString& Pages, int Copies, bool Collate,
                             bool StretchPrint) = 0;
    virtual int PageCount() const = 0;
    // The copies the report's template asks for (PrinterCopies): a /copies= count
    // below 1 prints those.
    virtual int ReportCopies() const = 0;
    virtual void ExportReport(const TExportRequest& Request) = 0;
    // /closewhendone: the program ends after the actions.
    virtual void CloseWhenDone() = 0;
};

// Which of the actions asked for were done.
struct TBatchActionsDone {
    bool Printed = false;
    bool Exported = false;
};

// Runs the actions of the command-line state when /print or /exporttofile= was given;
// afterwards (also when an action raised) the command-line run, its requests and the
// printer name are cleared. An action that fails raises; a print that was stopped ends
// the actions there.
TBatchActionsDone RunBatchActions(IBatchHost& Host, TCommandLineState& State);
