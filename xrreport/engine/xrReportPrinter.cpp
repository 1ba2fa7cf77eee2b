/*
 * Puts a report's duplex mode, paper source, paper and orientation onto the current printer, after
 * checking that one is installed. Where a caller's value competes with the report's own, the
 * caller's is tried first. A changed paper refreshes the device metrics here; a changed
 * orientation is only reported, and that step is left to the caller.
 */
#include "xrreport/engine/xrReportPrinter.h"

#include "platform/printing/Printer.h"
#include "xrreport/model/xrCustomReport.h"
#include "xrreport/model/xrPageOptions.h"
#include "xrreport/engine/xrPrinterUtils.h"
#include "xrreport/model/xrReportOptions.h"
#include "xrreport/model/xrReportUtils.h"

namespace {

bool printerInstalled()
{
    return !rtl::Printer().Printers().isEmpty();
}

} // namespace

void ApplyReportPrinterSettings(TXRCustomReport& Report, TDuplexMode DuplexMode, const QString& PaperSourceName)
{
    if (!printerInstalled())
        return;
    const TDuplexMode reportDuplex = Report.ReportOptions()->DuplexMode();
    const QString reportSource = Report.ReportOptions()->PaperSourceName();
    if (DuplexMode == dpmNone && reportDuplex == dpmNone && PaperSourceName.isEmpty() && reportSource.isEmpty())
        return;
    if ((DuplexMode != dpmNone || reportDuplex != dpmNone) && PrinterSupportsDuplex())
        SetPrinterDuplexMode(DuplexMode != dpmNone ? DuplexMode : reportDuplex);
    quint16 bin = 0;
    // A passed name that is not found falls through to the report's own name, so an unknown
    // argument does not suppress the template's choice.
    if (!PaperSourceName.isEmpty() && FindPaperSourceByName(PaperSourceName, bin))
        SetPrinterPaperSource(bin);
    else if (!reportSource.isEmpty() && FindPaperSourceByName(reportSource, bin))
        SetPrinterPaperSource(bin);
}

void ApplyReportPageSettings(TXRCustomReport& Report, const QString& PaperSizeName)
{
    if (!printerInstalled())
        return;
    const QString reportPaper = Report.PageOptions()->PaperSizeName();
    if (PaperSizeName.isEmpty() && reportPaper.isEmpty())
        return;
    quint16 paper = 0;
    if (!PaperSizeName.isEmpty() && FindPaperByName(PaperSizeName, paper))
        SetPrinterPaper(paper);
    else if (!reportPaper.isEmpty() && FindPaperByName(reportPaper, paper))
        SetPrinterPaper(paper);
    else
        return;
    // Reached only after SetPrinterPaper: the return above keeps the old metrics when neither name
    // was found.
    InitDeviceMetrics();
}

void ResetReportPrinterSettings(TXRCustomReport& Report)
{
    Q_UNUSED(Report)
    if (printerInstalled())
        ResetPrinterDevice();
}

bool ApplyReportOrientation(TXRCustomReport& Report)
{
    if (!printerInstalled())
        return false;
    rtl::TPrinter& printer = rtl::Printer();
    const rtl::TPrinterOrientation wanted =
        Report.PageOptions()->Landscape() ? rtl::TPrinterOrientation::poLandscape : rtl::TPrinterOrientation::poPortrait;
    if (printer.Orientation() == wanted)
        return false;
    printer.SetOrientation(wanted);
    // The orientation is read back because a printer may not take the setting; the caller then
    // gets false, as if nothing had turned.
    return printer.Orientation() == wanted;
}
