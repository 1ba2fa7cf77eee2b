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

#include <cctype>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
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

// A fresh folder's name as mkdtemp makes it from Prefix: six letters or digits after it.
bool IsFreshName(const char* Name, const QByteArray& Prefix)
{
    const QByteArray name(Name);
    if (!name.startsWith(Prefix) || name.size() != Prefix.size() + 6)
        return false;
    for (qsizetype i = Prefix.size(); i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

// A run holds a lock on its fresh folder while it lives, and the system lets go of it
// however the run ends: the fresh folders of the user's that a killed run left in In
// are removed, when empty, by the next run that needs one, so none pile up.
void RemoveEndedFreshFolders(const QByteArray& In, const QByteArray& Prefix)
{
    const int folder = ::open(In.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return;
    DIR* listing = ::fdopendir(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
    if (!listing) {
        ::close(folder);
        return;
    }
    while (const dirent* entry = ::readdir(listing)) {
        if (!IsFreshName(entry->d_name, Prefix))
            continue;
        const int fresh = ::openat(folder, entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fresh < 0)
            continue;
        struct stat held {}, named {};
        if (::fstat(fresh, &held) == 0 && held.st_uid == ::geteuid() && (held.st_mode & 07777) == 0700 &&
            ::flock(fresh, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(folder, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == held.st_dev &&
            named.st_ino == held.st_ino)
            ::unlinkat(folder, entry->d_name, AT_REMOVEDIR);
        ::close(fresh);
    }
    ::closedir(listing);
    ::close(folder);
}

// Makes a fresh folder from Template and holds its lock for the life of the process;
// false where none could be made and held.
bool MakeHeldFreshFolder(QByteArray& Template)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        QByteArray name = Template;
        if (!::mkdtemp(name.data()))
            return false;
        // Left open on purpose: the lock goes with the process.
        const int held = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        struct stat info {};
        if (held >= 0 && ::flock(held, LOCK_SH) == 0 && ::fstat(held, &info) == 0 && info.st_nlink > 0) {
            Template = name;
            return true;
        }
        // Another run took it for a killed run's before the lock was held.
        if (held >= 0)
            ::close(held);
    }
    return false;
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
        RemoveEndedFreshFolders(In, "runtime-" + QByteArray::number(::geteuid()) + "-");
        QByteArray Template = Folder + "-XXXXXX";
        if (MakeHeldFreshFolder(Template)) {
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
