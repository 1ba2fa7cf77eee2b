#pragma once
// The desktop's tests run their windows in this process on the one Xvfb display the
// test command starts (TLY_TEST_DISPLAY), where the desktop services open links and
// files through xdg-open: a stub first on the path logs its arguments instead. Without
// a display the application runs offscreen and the tests report the display missing.

#include "support/OffscreenApplication.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

namespace tlytest {

inline QTemporaryDir& desktopFolder()
{
    static QTemporaryDir folder;
    return folder;
}

// Each argument xdg-open was started with, one a line.
inline QString openedLog()
{
    return desktopFolder().filePath(QStringLiteral("opened.log"));
}

inline bool desktopDisplay()
{
    return !qEnvironmentVariableIsEmpty("TLY_TEST_DISPLAY");
}

inline bool startDesktopApplication()
{
    if (desktopDisplay()) {
        qputenv("QT_QPA_PLATFORM", "xcb");
        qputenv("DISPLAY", qgetenv("TLY_TEST_DISPLAY"));
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    qunsetenv("WAYLAND_DISPLAY");
    qunsetenv("BROWSER");
    qunsetenv("DEFAULT_BROWSER");
    qputenv("QT_SCALE_FACTOR", "1");
    const QString bin = desktopFolder().filePath(QStringLiteral("bin"));
    QDir().mkpath(bin);
    const QString stub = bin + QStringLiteral("/xdg-open");
    QFile file(stub);
    if (file.open(QIODevice::WriteOnly)) {
        file.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + QFile::encodeName(openedLog()) +
                   "'; done\n");
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    qputenv("PATH", QFile::encodeName(bin) + ':' + qgetenv("PATH"));
    return startOffscreenApplication<QApplication>();
}

inline const bool desktopApplicationStarted = startDesktopApplication();

// The lines of the log once it holds at least Count of them (or the time is up).
inline QStringList openedLines(int count, int milliseconds = 10000)
{
    QElapsedTimer timer;
    timer.start();
    QStringList lines;
    do {
        QFile log(openedLog());
        if (log.open(QIODevice::ReadOnly))
            lines = QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
        if (lines.size() >= count)
            break;
        QThread::msleep(50);
    } while (timer.elapsed() < milliseconds);
    return lines;
}

} // namespace tlytest

// Fails a test that needs the display when there is none: the test command starts Xvfb
// and names it, so a missing display is a fault of the run, never a reason to pass.
#define TLY_REQUIRE_DISPLAY()                                                              \
    do {                                                                                   \
        if (!tlytest::desktopDisplay())                                                    \
            FAIL() << "no display: the test command starts Xvfb and sets TLY_TEST_DISPLAY"; \
    } while (0)
