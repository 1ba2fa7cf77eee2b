// The program tlyview: the start-up sequence, then the window (or, until it exists,
// the command-line run in its place).

#include "viewer/core/CommandLine.h"
#include "viewer/core/HeadlessRun.h"
#include "viewer/core/LanguageModules.h"
#include "viewer/core/StartUp.h"
#include "viewer/core/UIServices.h"
#include "viewer/core/ViewerStartUp.h"
#include "viewer/windows/PrinterSetupDlg.h"
#include "viewer/windows/WindowPrompts.h"

#include "platform/printing/Printer.h"
#include "platform/printing/PrinterMetricsProvider.h"

#include <QApplication>
#include <memory>
#include <optional>
#include <utility>

int main(int argc, char** argv)
{
    // Before anything else: the passwords leave the argument memory other users read.
    QStringList Arguments = TakeProgramArguments(argc, argv);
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
    // The window loads the language's module when it is created; until it exists the
    // texts of a run already speak the chosen language.
    LoadLanguageModule(true, Language, QCoreApplication::applicationDirPath(), !UnattendedMode());
    // The command-line run in place of the window, until the window exists.
    return RunHeadlessCommandLine(std::move(Arguments),
                                  UnattendedMode() ? std::function<void()>() : ShowPrinterSetupDialog);
}
