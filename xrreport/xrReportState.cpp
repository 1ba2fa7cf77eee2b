/*
 * Defines the shared loading and formatting state; a guard copies it when built and writes it back
 * when destroyed, so nested guards must end in reverse order.
 */
#include "xrreport/xrReportState.h"

bool TemplateLoading = false;
TXRCustomReport* LoadingReport = nullptr;
int LoadingBandIndex = -1;
bool FormattingInProgress = false;
bool ShowBandCaptions = false;

TReportStateGuard::TReportStateGuard()
    : templateLoading_(TemplateLoading), loadingReport_(LoadingReport), loadingBandIndex_(LoadingBandIndex),
      formattingInProgress_(FormattingInProgress)
{
}

TReportStateGuard::~TReportStateGuard()
{
    // Restores saved values rather than defaults: a load nested while band 2 is read returns to 2,
    // not -1.
    TemplateLoading = templateLoading_;
    LoadingReport = loadingReport_;
    LoadingBandIndex = loadingBandIndex_;
    FormattingInProgress = formattingInProgress_;
}

void TReportStateGuard::Loading(TXRCustomReport* report, int bandIndex)
{
    TemplateLoading = true;
    LoadingReport = report;
    LoadingBandIndex = bandIndex;
}

void TReportStateGuard::Formatting()
{
    // Leaves the loading values as they are.
    FormattingInProgress = true;
}
