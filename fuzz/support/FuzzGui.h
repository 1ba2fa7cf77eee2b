#pragma once
// Report objects measure the screen font, so the targets that make them run a GUI
// application on the offscreen platform, started once before the first object; the
// targets of files and folders only need an application without one.

#include <QCoreApplication>
#include <QGuiApplication>

inline void StartOffscreenGui()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static const bool started = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv);
        return true;
    }();
    (void)started;
}

inline void StartCoreApplication()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static const QCoreApplication* application = new QCoreApplication(argc, argv);
    (void)application;
}
