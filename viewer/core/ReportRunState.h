#pragma once
// What the report runs of one host keep: the connections they opened, the dataset of
// the last run, the message of a connection refused on the way and whether formatting
// or printing is under way. The host (the window, or the run without one) owns it, so
// that it goes with the host and a second host starts from nothing.

#include "database/xrDBConnectionList.h"
#include "platform/data/DataSet.h"

#include <QString>
#include <memory>

struct TReportRunState {
    // Kept open for later reports until the host frees them.
    TDBConnectionInfoList Connections;
    // The report's data options refer to it and never free it.
    std::unique_ptr<rtl::TDataSet> Dataset;
    // The server's message for a connection it refused or could not make while nobody
    // was there to try again: the run ends with it instead of a question.
    QString RefusedConnection;
    // Esc clears it to cancel; the page view's hyperlinks stay quiet meanwhile.
    bool FormattingActive = false;
};
