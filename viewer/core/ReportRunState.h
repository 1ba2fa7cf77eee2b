#pragma once
// What the report runs of one host keep: the command line's options and lists, the
// connections they opened, the dataset of the last run, the message of a connection
// refused on the way, whether formatting or printing is under way, and what the
// window's print and export dialogs leave for the prints and exports that follow. The
// host (the window, or the run without one) owns it, so that it goes with the host and
// a second host starts from nothing.

#include "database/xrDBConnectionList.h"
#include "platform/data/DataSet.h"
#include "viewer/core/ExportOptions.h"
#include "viewer/core/RunOptions.h"

#include <QString>
#include <memory>

struct TReportRunState {
    // What the command line (or an action file) asked for; as at start-up until parsed.
    TCommandLineState CommandLine;
    // Kept open for later reports until the host frees them.
    TDBConnectionInfoList Connections;
    // The report's data options refer to it and never free it.
    std::unique_ptr<rtl::TDataSet> Dataset;
    // The server's message for a connection it refused or could not make while nobody
    // was there to try again: the run ends with it instead of a question.
    QString RefusedConnection;
    // Esc clears it to cancel; the page view's hyperlinks stay quiet meanwhile.
    bool FormattingActive = false;
    // The print mode the print dialog chose last: stretch printing (the page exactly as
    // the screen shows it) or the printer's own drawing. The quick print uses it.
    bool StretchPrint = false;
    // The document title and author the export options dialog set last.
    TExportDocumentTexts ExportTexts;
};
