#include "viewer/core/StartUp.h"

#include "database/xrConnectDatabase.h"
#include "database/xrLegacyConnections.h"
#include "database/xrUtils_DDL.h"
#include "dialects/xrDialectServices.h"
#include "export/html/xrReportExportHtml.h"
#include "export/xlsx/xrReportExportXlsx.h"
#include "export/xrReportExport.h"
#include "export/xrReportExportPDF.h"
#include "platform/data/DataSet.h"
#include "platform/graphics/DeviceMetrics.h"
#include "platform/printing/Printer.h"
#include "platform/rtl/rtlEncoding.h"
#include "platform/rtl/rtlExceptions.h"
#include "viewer/core/PrintCommands.h"
#include "xrreport/engine/XRReport.h"
#include "xrreport/model/xrFileIcons.h"
#include "xrreport/engine/xrReportClasses.h"
#include "xrreport/model/xrReportUtils.h"

namespace {

const QString WesternCodePage = QStringLiteral("windows-1252");

void installCodePages(TProcessCodePages codePages)
{
    if (codePages == TProcessCodePages::Western)
        return;
    const rtl::TLocaleCodePages pages = rtl::EnvironmentCodePages();
    try {
        rtl::SetAnsiCodePage(pages.Ansi);
    } catch (const rtl::Exception&) {
        // A character set iconv does not know leaves the Western code page.
    }
    rtl::SetWindowsCodePage(pages.Windows);
}

} // namespace

TProcessServices::TProcessServices(std::shared_ptr<rtl::TDeviceMetricsProvider> deviceMetrics,
                                   std::shared_ptr<rtl::TPrinter> printer, TProcessCodePages codePages)
{
    installCodePages(codePages);
    InstallSQLParamScanner();
    InstallDialectServices();
    // A scheduler that falls silent is told of in the interface language, where the
    // run goes on without it.
    if (printer)
        printer->SetSilenceNotice(NoteSchedulerSilence);
    rtl::SetPrinter(printer ? std::move(printer) : rtl::TPrinter::NoPrinter());
    rtl::SetDeviceMetricsProvider(deviceMetrics ? std::move(deviceMetrics)
                                                : std::make_shared<rtl::TNoPrinterMetricsProvider>());
    CheckEngineVersionConstant();
    RegisterReportClasses();
    RegisterLegacyConnectionClasses();
    // The process's metrics start as those of no printer (the screen's, and A4): the
    // printer's are read when a report is first laid out, so that the scheduler is
    // asked only by a run that needs its paper, never before the command line is read.
    InstallFileIconTheme();
    // The exporters of each kind go into the export dispatcher here.
    RegisterReportExporter(retHtml, CreateReportExportHtml);
    RegisterReportExporter(retPdf, CreatePdfExporter);
    RegisterReportExporter(retXlsx, CreateXlsxReportExport);
}

TProcessServices::~TProcessServices()
{
    try {
        FreeDriverLink(nullptr);
    } catch (...) {
        // Ending the program: a link that fails to close has nothing left to tell.
    }
    ClearReportExporters();
    UnRegisterLegacyConnectionClasses();
    UnRegisterReportClasses();
    rtl::SetDeviceMetricsProvider(nullptr);
    rtl::SetPrinter(nullptr);
    UninstallDialectServices();
    rtl::SetSQLParamScanner(nullptr);
    rtl::SetAnsiCodePage(WesternCodePage);
    rtl::SetWindowsCodePage(WesternCodePage);
}
