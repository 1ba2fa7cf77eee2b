// The program tlyview: the start-up sequence, then the main window when there is a
// display, or the command-line run in its place when there is none.

#include "viewer/core/CommandLine.h"
#include "viewer/core/HeadlessRun.h"
#include "viewer/core/LanguageModules.h"
#include "viewer/core/StartUp.h"
#include "viewer/core/UIServices.h"
#include "viewer/core/ViewerSettings.h"
#include "viewer/core/ViewerStartUp.h"
#include "viewer/windows/PreviewFrm.h"
#include "viewer/windows/WindowPrompts.h"

#include "platform/printing/Printer.h"
#include "platform/printing/PrinterMetricsProvider.h"
#include "platform/rtl/rtlInterrupt.h"

#include <QApplication>
#include <memory>
#include <utility>

int main(int argc, char** argv)
{
    // Before anything else: the passwords leave the argument memory other users read.
    QStringList Arguments = TakeProgramArguments(argc, argv);
    // Then a signal stops an unattended run at its next look instead of ending the
    // process where it stands, however early it comes.
    rtl::InstallInterruptHandlers();
    // The platform and the runtime folder are fixed when the application object is made.
    UsePrivateRuntimeFolder();
    ChoosePlatformWithoutDisplay();
    // An offscreen run shows no window: it starts on QtGui alone and creates no widget.
    const bool Offscreen = qEnvironmentVariable("QT_QPA_PLATFORM") == QLatin1String("offscreen");
    std::unique_ptr<QGuiApplication> Application = Offscreen ? std::make_unique<QGuiApplication>(argc, argv)
                                                             : std::make_unique<QApplication>(argc, argv);
    SetIdentityTexts();
    SetUnattendedModeFromPlatform();
    if (!UnattendedMode())
        InstallWindowPrompts();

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
    if (UnattendedMode())
        return RunHeadlessCommandLine(std::move(Arguments));

    // The window is closed by the desktop's signals, as any program's is.
    rtl::UninstallInterruptHandlers();
    TPreviewFrm Window(Arguments, QCoreApplication::applicationDirPath(), true);
    Window.ShowPlaced();
    QApplication::exec();
    return Window.ExitStatus();
}
