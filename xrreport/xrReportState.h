#pragma once
// The loading and formatting state of the report unit. Objects read it when they are
// created (a template's objects are made without an owner and find it here) and when
// they prepare their look (highlights and print scripts run only while formatting).
// Whoever changes it does so through a TReportStateGuard, so that an exception never
// leaves a report marked as loading or formatting.

class TXRCustomReport;

// On while any report reads its text form, a stream, a static report header, or
// copies another report.
extern bool TemplateLoading;
// While TemplateLoading is on: the report being loaded and the index of the band whose
// objects are being read (-1 while none is).
extern TXRCustomReport* LoadingReport;
extern int LoadingBandIndex;
// On while a formatting run lasts.
extern bool FormattingInProgress;
// Whether bands in the design look show their captions (nothing turns it on here).
extern bool ShowBandCaptions;

// Saves the four values and restores them when the scope ends, on every exit.
class TReportStateGuard {
public:
    TReportStateGuard();
    ~TReportStateGuard();
    TReportStateGuard(const TReportStateGuard&) = delete;
    TReportStateGuard& operator=(const TReportStateGuard&) = delete;

    // Loading of report: TemplateLoading on, LoadingReport and LoadingBandIndex set.
    void Loading(TXRCustomReport* report, int bandIndex = -1);
    void Formatting();

private:
    bool templateLoading_;
    TXRCustomReport* loadingReport_;
    int loadingBandIndex_;
    bool formattingInProgress_;
};
