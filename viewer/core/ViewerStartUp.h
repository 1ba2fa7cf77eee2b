#pragma once
// The viewer's own start-up steps, before its window (or the command-line run in its
// place): the platform when there is no display, the identity texts, the engine's
// version check and the interface language. The command-line state starts with the
// host that runs the command line.

#include "viewer/core/ViewerSettings.h"
#include "xrreport/model/xrReportUtils.h"

#include <QByteArray>
#include <QString>

// A display exists when DISPLAY or WAYLAND_DISPLAY is set and not empty.
bool DisplayAvailable(const QByteArray& X11Display, const QByteArray& WaylandDisplay);
bool DisplayAvailable();
// Before the application object exists: without a display the program runs on the
// offscreen platform, unless a platform was named explicitly. So it does when none of
// the platforms Qt would try can open its display (a DISPLAY left over from a closed
// login, a WAYLAND_DISPLAY without Qt's Wayland plugin), where Qt would end the
// process: it then returns why the window cannot be shown, naming the display and the
// ways out, and an empty text otherwise.
QString ChoosePlatformWithoutDisplay();
// Closes the connection by which the check above found the X display open; it stays
// open until the application object has connected, so that the server is never left
// without a client of this program in between (it would reset and drop Qt's connection).
void ReleaseDisplayCheck();
// The product and maker names the application object reports.
void SetIdentityTexts();
// Unattended mode on exactly when the application runs on the offscreen platform.
void SetUnattendedModeFromPlatform();

// Checks the engine's version constant and reads the interface language from the
// settings file. A failing check is shown as an error and gives false: no settings are
// read and the program ends.
bool RunStartUpSequence(int& Language, const QString& EngineVersion = EngineVersionConst,
                        const QString& IniPath = SettingsFilePath());
