#pragma once
// The loading and formatting state of a report object. The report keeps its own
// flags; the process-wide names below read through to them: objects of a template
// are made without an owner and find the report being loaded (and the band whose
// objects are being read) through LoadingReport. Whoever changes a report's state
// does so through a TReportStateGuard, so that an exception never leaves a report
// marked as loading or formatting.

class TXRCustomReport;

// Whether any report reads its text form, a stream, a static report header, or
// copies another report.
bool TemplateLoading();
// The report being loaded (the innermost one when loads nest), or none.
TXRCustomReport* LoadingReport();
// The index of the band whose objects LoadingReport is reading (-1 while none is).
int LoadingBandIndex();
// Whether any report's formatting run lasts.
bool FormattingInProgress();
// Whether bands in the design look show their captions (nothing turns it on here).
extern bool ShowBandCaptions;

// Saves a report's state and puts it back when the scope ends, on every exit.
class TReportStateGuard {
public:
    explicit TReportStateGuard(TXRCustomReport& report);
    ~TReportStateGuard();
    TReportStateGuard(const TReportStateGuard&) = delete;
    TReportStateGuard& operator=(const TReportStateGuard&) = delete;

    // The report is loading, its objects read into the band of this index (-1: none).
    void Loading(int bandIndex = -1);
    void Formatting();

private:
    TXRCustomReport& report_;
    bool loading_;
    int loadingBandIndex_;
    bool formatting_;
    bool pushed_ = false;
};
