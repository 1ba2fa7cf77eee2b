#pragma once
// Fonts and pictures need a QGuiApplication; the test programs start one on the
// offscreen platform before the first test (only one per process).

#include <QCoreApplication>
#include <QGuiApplication>

// fontconfig keeps its caches until the process ends; the leak checker is told so,
// so that a test program that draws text does not fail at exit.
extern "C" inline const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

namespace tlytest {

inline bool ensureGuiApplication()
{
    [[maybe_unused]] static const char* (*volatile suppressions)() = &__lsan_default_suppressions;
    if (!QCoreApplication::instance()) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "tests";
        static char* argv[] = {name, nullptr};
        new QGuiApplication(argc, argv);
    }
    return true;
}

inline const bool guiApplicationStarted = ensureGuiApplication();

} // namespace tlytest
