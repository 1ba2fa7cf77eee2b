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
#include "xrreport/XRReport.h"
#include "xrreport/xrFileIcons.h"
#include "xrreport/xrReportClasses.h"
#include "xrreport/xrReportUtils.h"

TProcessServices::TProcessServices(std::shared_ptr<rtl::TDeviceMetricsProvider> deviceMetrics,
                                   std::shared_ptr<rtl::TPrinter> printer)
{
    InstallSQLParamScanner();
    InstallDialectServices();
    rtl::SetPrinter(printer ? std::move(printer) : rtl::TPrinter::NoPrinter());
    rtl::SetDeviceMetricsProvider(deviceMetrics ? std::move(deviceMetrics)
                                                : std::make_shared<rtl::TNoPrinterMetricsProvider>());
    CheckEngineVersionConstant();
    RegisterReportClasses();
    RegisterLegacyConnectionClasses();
    InitDeviceMetrics();
    InstallFileIconTheme();
    // The exporters of each kind and the engine's page drawing go into the export
    // dispatcher here.
    RegisterReportExporter(retHtml, CreateReportExportHtml);
    RegisterReportExporter(retPdf, CreatePdfExporter);
    RegisterReportExporter(retXlsx, CreateXlsxReportExport);
    SetExportPageDrawer([](TXRReport& Report, rtl::TCanvas& Canvas, qint32 PageNum, qint32 AWidth, qint32 AHeight) {
        Report.DrawPageEx(Canvas, nullptr, false, PageNum, AWidth, AHeight);
    });
}

TProcessServices::~TProcessServices()
{
    try {
        FreeDriverLink(nullptr);
    } catch (...) {
        // Ending the program: a link that fails to close has nothing left to tell.
    }
    SetExportPageDrawer(nullptr);
    ClearReportExporters();
    UnRegisterLegacyConnectionClasses();
    UnRegisterReportClasses();
    rtl::SetDeviceMetricsProvider(nullptr);
    rtl::SetPrinter(nullptr);
    UninstallDialectServices();
    rtl::SetSQLParamScanner(nullptr);
}
