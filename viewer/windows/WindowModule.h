#pragma once
// The windows as a module of their own, which tlyview loads only when it has a display:
// an unattended run then never loads Qt's widgets and printing dialogs. The module
// leaves every library below the windows to the program, which exports them, so that
// the process keeps one copy of each library's code and globals.

#include "platform/rtl/rtlSharedLibrary.h"

#include <QGuiApplication>
#include <QStringList>

// The module's file, beside the program.
inline constexpr const char* WindowModuleName = "tlyview-windows.so";

extern "C" {

// The application object of a program with windows (Qt's widgets need it).
QGuiApplication* TlyMakeWindowApplication(int& argc, char** argv);

// Makes the message dialog and the run's questions those of the windows.
void TlyInstallWindowPrompts();

// Shows the preview window for the program's arguments and runs it until it closes;
// the window's exit status.
int TlyRunPreviewWindow(const QStringList& Arguments, const QString& ProgramFolder);
}

// The module's entry points, as the program calls them.
#define TLY_WINDOW_MODULE_ENTRIES(X) X(TlyMakeWindowApplication) X(TlyInstallWindowPrompts) X(TlyRunPreviewWindow)

struct TWindowModule {
    TLY_WINDOW_MODULE_ENTRIES(TLY_SHARED_LIBRARY_MEMBER)
};
