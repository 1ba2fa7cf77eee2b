/*
 * Holds a process-wide list of loading reports and a count of formatting runs, beside the flags
 * that each report keeps itself. A guard copies the report's flags when it is made, Loading and
 * Formatting change flags and shared records together, and the destructor undoes both. Guards on
 * one report must end in reverse order, or an older state overwrites a newer one.
 */
#include "xrreport/model/xrReportState.h"

#include "xrreport/model/xrCustomReport.h"

#include <QVector>
#include <algorithm>

bool ShowBandCaptions = false;

namespace {

// The reports whose loading is under way, in the order their loads began, and how
// many formatting runs last.
QVector<TXRCustomReport*>& loadingReports()
{
    static QVector<TXRCustomReport*> reports;
    return reports;
}

int& formattingRuns()
{
    static int runs = 0;
    return runs;
}

} // namespace

bool TemplateLoading()
{
    return !loadingReports().isEmpty();
}

TXRCustomReport* LoadingReport()
{
    return loadingReports().isEmpty() ? nullptr : loadingReports().constLast();
}

int LoadingBandIndex()
{
    const TXRCustomReport* report = LoadingReport();
    return report ? report->LoadingBandIndex() : -1;
}

bool FormattingInProgress()
{
    return formattingRuns() > 0;
}

TReportStateGuard::TReportStateGuard(TXRCustomReport& report)
    : report_(report), loading_(report.TemplateLoading()), loadingBandIndex_(report.LoadingBandIndex()),
      formatting_(report.FormattingInProgress())
{
}

TReportStateGuard::~TReportStateGuard()
{
    if (pushed_) {
        QVector<TXRCustomReport*>& reports = loadingReports();
        // Searched from the end, because nested loads can list one report twice and the latest
        // entry is the one to drop.
        const auto at = std::find(reports.rbegin(), reports.rend(), &report_);
        if (at != reports.rend())
            reports.erase(std::next(at).base());
    }
    // Must precede setRunState, which overwrites the flag tested here.
    if (report_.FormattingInProgress() && !formatting_)
        --formattingRuns();
    report_.setRunState(loading_, loadingBandIndex_, formatting_);
}

void TReportStateGuard::Loading(int bandIndex)
{
    if (!pushed_) {
        loadingReports().append(&report_);
        pushed_ = true;
    }
    report_.setRunState(true, bandIndex, report_.FormattingInProgress());
}

void TReportStateGuard::Formatting()
{
    if (!report_.FormattingInProgress())
        ++formattingRuns();
    report_.setRunState(report_.TemplateLoading(), report_.LoadingBandIndex(), true);
}
