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
#include "platform/rtl/rtlFileNames.h"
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

#include <QByteArray>
#include <QFile>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

TProcessServices::TProcessServices(std::shared_ptr<rtl::TDeviceMetricsProvider> deviceMetrics,
                                   std::shared_ptr<rtl::TPrinter> printer, TProcessCodePages codePages)
{
    installCodePages(codePages);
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

namespace {

// A real folder (no link to one) that belongs to us and that only we can enter.
bool IsPrivateFolder(const QByteArray& Path)
{
    struct stat Info {};
    return ::lstat(Path.constData(), &Info) == 0 && S_ISDIR(Info.st_mode) && Info.st_uid == ::geteuid() &&
           (Info.st_mode & 07777) == 0700;
}

// Process-wide: made before the application object, removed by an exit handler that
// takes no argument.
QByteArray FreshRuntimeFolder;

void RemoveFreshRuntimeFolder()
{
    ::rmdir(FreshRuntimeFolder.constData());
}

} // namespace

QString UsePrivateRuntimeFolder()
{
    // One of the user's own (a link to it too), as the session's is; another user's is
    // no place for this user's files, and Qt would say so among the program's messages.
    struct stat Given {};
    const QByteArray Runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!Runtime.isEmpty() && ::stat(Runtime.constData(), &Given) == 0 && S_ISDIR(Given.st_mode) &&
        Given.st_uid == ::geteuid())
        return {};
    // In the temporary folder, or in /tmp where $TMPDIR names none that can hold it.
    const QByteArray Temp = qgetenv("TMPDIR");
    QByteArray Folder;
    for (const QByteArray& In : {Temp.isEmpty() ? QByteArray("/tmp") : Temp, QByteArray("/tmp")}) {
        Folder = In + "/runtime-" + QByteArray::number(::geteuid());
        // A folder made here gets its mode whatever the umask; one found is taken as it is.
        if (::mkdir(Folder.constData(), 0700) == 0)
            ::chmod(Folder.constData(), 0700);
        if (IsPrivateFolder(Folder))
            break;
        QByteArray Template = Folder + "-XXXXXX";
        if (::mkdtemp(Template.data())) {
            Folder = Template;
            if (FreshRuntimeFolder.isEmpty())
                std::atexit(RemoveFreshRuntimeFolder);
            FreshRuntimeFolder = Folder;
            break;
        }
        Folder.clear();
    }
    if (Folder.isEmpty())
        return {};
    qputenv("XDG_RUNTIME_DIR", Folder);
    return rtl::DecodeFileName(Folder);
}
