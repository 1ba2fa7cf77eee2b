#pragma once
// What a host does with a formatted report, the same with or without a window: print
// the listed pages through the process's printer, export it as a request asks, and ask
// a person for a printer that was not found.

#include "viewer/core/BatchActions.h"
#include "viewer/core/PrinterOptions.h"

#include <QString>
#include <QStringList>
#include <functional>

class IReportHost;
namespace rtl {
class EStreamError;
}

// The printer chooser of the run's questions: the windows' list when there is a
// person, else Cancel with the question on standard error.
TPrinterChooser RunPrinterChooser();

// Prints the listed pages (all when the list is empty or void) of the host's report,
// into DestFile when one is given; the status text tells the printing while it runs,
// and a job into a file leaves the printer as the driver's defaults and the report's
// options would have it. Active is asked before every page: false ends the job, and
// the result. Progress, when given, gets the share done (PrintedPercent) after each page.
// A list that holds no page of the report opens no job: PageListWithoutPageMessage is
// raised, as an export's range that starts past the last page is refused.
QString PageListWithoutPageMessage(const QString& Pages, int PageCount);
bool PrintReportPages(IReportHost& Host, IBatchHost& Batch, const QString& DestFile, const QString& Pages,
                      int Copies, bool Collate, bool StretchPrint, const std::function<bool()>& Active,
                      const std::function<void(int Percent)>& Progress = {});

// The message of pages that cannot be read: the report's file, where its damaged
// record lies when that is known, and the error's own text.
QString DamagedReportMessage(const QString& FileName, const rtl::EStreamError& Error);

// Exports the formatted pages of the report as the request asks ("<default>" takes the
// report's own title and author); a failure shows "Cannot write the file." with the
// reason, pages that cannot be read DamagedReportMessage, and either raises a silent
// abort (one after a signal shows nothing: the run says the signal). The file is
// opened afterwards when asked for and a person is there to look at it. AfterPage,
// when given, runs after each page written. Returns the export's remarks (characters
// written as "?"), which leave the export done, for the caller to say (ShowRemark)
// once its run is over: a dialog that remarks on an output already in its place is no
// wait of the run, which a signal could stop.
[[nodiscard]] QStringList ExportReportRequest(TXRReport& Report, const TExportRequest& Request,
                                              const std::function<void()>& AfterPage = {});
