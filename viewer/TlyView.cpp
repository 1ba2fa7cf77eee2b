// The program tlyview: the start-up sequence, then the main window when there is a
// display, or the command-line run in its place when there is none. The windows come
// from a module loaded only when there is a display (WindowModule.h).

#include "export/xlsx/xrXlsx.h"
#include "viewer/core/BatchRun.h"
#include "viewer/core/CommandLine.h"
#include "viewer/core/HeadlessRun.h"
#include "viewer/core/LanguageModules.h"
#include "viewer/core/StartUp.h"
#include "viewer/core/UIServices.h"
#include "viewer/core/ViewerSettings.h"
#include "viewer/core/ViewerStartUp.h"
#include "viewer/windows/WindowModule.h"

#include "platform/data/SQLConnectionFactory.h"
#include "platform/printing/Printer.h"
#include "platform/output/RecordsPlaces.h"
#include "platform/output/RuntimeFolder.h"
#include "platform/printing/PrinterMetricsProvider.h"
#include "platform/rtl/rtlInterrupt.h"
#include "platform/rtl/rtlScopeGuard.h"
#include "platform/rtl/rtlSystem.h"

#include <QGuiApplication>
#include <cstdio>
#include <memory>
#include <utility>

namespace {

// Loads the window module from beside the program, before the application object
// exists (its folder is the running file's); empty on success, else why it failed,
// naming the file.
QString LoadWindowModule(TWindowModule& Library)
{
    const QByteArray path = (rtl::ProgramFolder() + QLatin1String(WindowModuleName)).toLocal8Bit();
    return rtl::LoadSharedLibrary(QStringLiteral("window module"), path.constData(),
                                  {TLY_WINDOW_MODULE_ENTRIES(TLY_SHARED_LIBRARY_ENTRY)});
}

} // namespace

int main(int argc, char** argv)
{
    // Before anything else: the passwords leave the argument memory other users read.
    QStringList Arguments = TakeProgramArguments(argc, argv);
    // Then a signal stops a run at its next look instead of ending the process where
    // it stands, however early it comes.
    rtl::InstallInterruptHandlers();
    // The last thing before the process leaves, however it ends.
    const rtl::TScopeGuard EndClients([] { rtl::EndDatabaseClients(); });
    // The places of the records that let a later run put right a killed one, and the
    // temporary folder, are named by the environment as it was given, before the runtime
    // folder below or Qt changes it.
    rtl::KeepFolderEnvironment();
    // The platform and the runtime folder are fixed when the application object is made.
    rtl::UsePrivateRuntimeFolder();
    // A display that cannot be opened leaves the run that needs no person to go on
    // without it; one that needs the window ends saying why.
    const QString WindowUnavailable = ChoosePlatformWithoutDisplay();
    // An offscreen run shows no window: it starts on QtGui alone and creates no widget.
    const bool Offscreen = qEnvironmentVariable("QT_QPA_PLATFORM") == QLatin1String("offscreen");
    TWindowModule Windows;
    if (!Offscreen) {
        const QString failure = LoadWindowModule(Windows);
        if (!failure.isEmpty()) {
            std::fprintf(stderr, "%s\n", failure.toLocal8Bit().constData());
            return 1;
        }
    }
    const std::unique_ptr<QGuiApplication> Application(Offscreen ? new QGuiApplication(argc, argv)
                                                                 : Windows.TlyMakeWindowApplication(argc, argv));
    // Qt holds its own connection to the display now.
    ReleaseDisplayCheck();
    SetIdentityTexts();
    SetUnattendedModeFromPlatform();
    // Outside unattended mode the platform is not the offscreen one: the module is there.
    if (!UnattendedMode())
        Windows.TlyInstallWindowPrompts();

    int Language = 0;
    if (!RunStartUpSequence(Language))
        return 1;
    // The user's scheduler and its default queue; page metrics come from its paper.
    const TProcessServices Services(std::make_shared<rtl::TPrinterMetricsProvider>(), std::make_shared<rtl::TPrinter>(),
                                    TProcessCodePages::Locale);
    // The interface language's module, loaded once: the window takes it over. Its
    // messages are for a person who started the program without arguments.
    LoadLanguageModule(true, Language, QCoreApplication::applicationDirPath(),
                       !UnattendedMode() && Arguments.isEmpty());
    ViewerSettings().Language = Language;
    // A signal that came while the program started: nothing to clean up yet.
    if (const int Signal = rtl::InterruptSignal()) {
        WriteStandardError(rtl::InterruptMessage(Signal));
        return esRunFailed;
    }
    if (UnattendedMode())
        return RunHeadlessCommandLine(std::move(Arguments), WindowUnavailable);
    // What runs killed before this one left in the temporary folder, as a command-line
    // run removes it first.
    RemoveAbandonedXlsxTempFolders();
    // A signal closes the window as its close box does, stopping a run first.
    return Windows.TlyRunPreviewWindow(Arguments, QCoreApplication::applicationDirPath());
}
