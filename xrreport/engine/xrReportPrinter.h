#pragma once
// The report's printer operations: a template's (or the command line's) duplex mode,
// paper source and paper applied to the current printer, and the printer returned to
// its defaults. The report object forwards its ApplyPrinterSettings,
// ApplyPageSettings and ResetPrinterSettings here.

#include "xrreport/model/xrReportTypes.h"

#include <QString>

class TXRCustomReport;

// The arguments win over the report's own DuplexMode and PaperSourceName: dpmNone and
// an empty name stand for the report's values. Nothing happens
// without a printer; names that match nothing change nothing; duplex is set only on a
// printer that prints on both sides.
void ApplyReportPrinterSettings(TXRCustomReport& Report, TDuplexMode DuplexMode, const QString& PaperSourceName);
// The argument wins over the report's PaperSizeName; the page metrics are read again
// after the paper changed.
void ApplyReportPageSettings(TXRCustomReport& Report, const QString& PaperSizeName);
void ResetReportPrinterSettings(TXRCustomReport& Report);
// Turns the current printer to the report's orientation (Landscape of its page
// options); true when it had to be turned, so that the page metrics are read again.
// Nothing happens without a printer.
bool ApplyReportOrientation(TXRCustomReport& Report);
