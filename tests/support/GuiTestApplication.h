#pragma once
// Fonts and pictures need a QGuiApplication; the test programs start one on the
// offscreen platform before the first test (only one per process).

#include "support/OffscreenApplication.h"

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
    return startOffscreenApplication<QGuiApplication>();
}

inline const bool guiApplicationStarted = ensureGuiApplication();

} // namespace tlytest
