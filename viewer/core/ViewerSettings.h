#pragma once
// The viewer's persistent settings: one INI file per settings key below the XDG config
// folder, "<maker>/Tallyra Viewer/<major>.ini", with the sections Settings, Recent
// Reports and Placement. Values are read with their defaults and read rules; reading
// never writes or creates the file. The window reads them when it is created and
// writes them when it goes (not after a batch run that closes itself).

#include "export/xrReportExport.h"

#include <QPair>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVector>

namespace rtl {
class TRegIniFile;
}

// The program's identity texts.
extern const QString ProductName;    // "Tallyra Viewer": message titles, the about box
extern const QString MakerKey;       // the maker's part of the settings key
extern const int ProgramMajorVersion;
// The about box's: the web sites (reserved ".example" names) and the rights notice.
extern const QString ProductWebSite;
extern const QString MakerWebSite;
extern const QString RightsNotice;

// The settings file of the current user.
QString SettingsFilePath();

// The export options of a settings file that holds none: the file opened once written,
// tolerances of 2, UTF-8, the first page, PNG pictures and divisions.
TxrReportExportOptions SettingsExportOptions();

// The export options a person sets, shown and changed by the export options dialog;
// the command line never changes them.
struct TExportDefaults {
    QString LastExportFolder;
    // The export options dialog's exports; the title and author are the run's.
    TxrReportExportOptions Export = SettingsExportOptions();
    bool ExportSuppressBlankRows = false;
    bool ExportSuppressBlankCols = false;
};

// The farthest a window's edge is placed from the origin of the screens either way.
inline constexpr int MaxPlacement = 32767;

// The window's normal rectangle and whether it was maximized.
struct TWindowPlacement {
    QRect Rect;
    bool Maximized = false;
};

struct TViewerSettings {
    int Language = 0;  // 0 English, 1 Ukrainian, 2 German, 3 Polish, 4 French, 5 Spanish
    int RefreshIntervalSeconds = 300;
    bool OnlineHelp = true;
    bool ToolButtonsFlat = false;
    bool ToolButtonsTransparent = true;
    bool ToolButtonsShowHint = true;
    TExportDefaults ExportDefaults;
    // Full paths in menu order, the top entry first; at most MaxRecentReports.
    QStringList RecentReports;
    TWindowPlacement Placement;
};

inline constexpr int MaxRecentReports = 12;

// The program's settings in memory: the window reads them when it is created, the
// dialogs and commands change them, and the window writes them when it goes.
TViewerSettings& ViewerSettings();

// The interface language alone, as the start-up sequence reads it; outside 0..5 it is 0.
// A file larger than the settings store reads (rtl::TRegIniFile::MaxFileSize) is left
// unread and said so (the message dialog, else standard error), once per start since
// the start-up reads the file first: every setting keeps its default.
int LoadStartupSettings(const QString& IniPath);

// Every setting but the language, which the caller's Settings already holds; the
// placement's rectangle defaults to DefaultRect, each of its edges kept within
// ±MaxPlacement (as they are written).
void LoadSettings(const QString& IniPath, TViewerSettings& Settings, const QRect& DefaultRect);
void SaveSettings(const QString& IniPath, const TViewerSettings& Settings);

// Writes the file of Ini; one that cannot be written is left as it was and the failure
// is told with the file's name and the system's reason (the message dialog, else
// standard error): the preferences, recent files and placement are not kept.
void SaveSettingsFile(rtl::TRegIniFile& Ini);

// A monitor: its whole area and the part windows may use.
struct TMonitorArea {
    QRect Bounds;
    QRect WorkArea;
    bool Primary = false;
};

// Where a saved rectangle opens: as saved when it lies on the primary monitor (the one
// it overlaps most), else over the primary monitor's work area.
QRect PlacementOnMonitors(const QRect& Saved, const QVector<TMonitorArea>& Monitors);
