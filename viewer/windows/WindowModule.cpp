/*
 * Gives the window module's entry points C names, so that the program can look them up after
 * loading the module.
 */
#include "viewer/windows/WindowModule.h"

#include "viewer/windows/PreviewFrm.h"
#include "viewer/windows/WindowPrompts.h"

#include <QApplication>

extern "C" {

QGuiApplication* TlyMakeWindowApplication(int& argc, char** argv)
{
    return new QApplication(argc, argv);
}

void TlyInstallWindowPrompts()
{
    InstallWindowPrompts();
}

int TlyRunPreviewWindow(const QStringList& Arguments, const QString& ProgramFolder)
{
    TPreviewFrm Window(Arguments, ProgramFolder, true);
    Window.ShowPlaced();
    QApplication::exec();
    // Read after the event loop has ended, while the window still exists.
    return Window.ExitStatus();
}
}
