/*
 * Keeps the viewer's preferences, export defaults, recent reports and window rectangle in an INI
 * file, and decides where a saved rectangle may open. LoadStartupSettings comes first and yields
 * just the language; LoadSettings fills the rest of the same TViewerSettings, and SaveSettings
 * writes all of it back through SaveSettingsFile. The small read helpers turn missing or
 * unreadable text into defaults, so a hand-edited file still loads. Key names, section names and
 * limits appear on both the load and the save side and have to stay in step.
 */
#include "viewer/core/ViewerSettings.h"

#include "platform/RegIniFile.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlFileNames.h"
#include "platform/rtl/rtlInterrupt.h"
#include "platform/rtl/rtlStrUtils.h"
#include "viewer/core/LanguageModules.h"
#include "viewer/core/UIServices.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>

// ProductName, MakerKey and ProgramMajorVersion are also parts of the path SettingsFilePath
// builds: changing one makes the viewer look for another file, and the settings kept so far are
// not found.
const QString ProductName = QStringLiteral("Tallyra Viewer");
const QString MakerKey = QStringLiteral("Tallyra Works");
const int ProgramMajorVersion = 6;
const QString ProductWebSite = QStringLiteral("www.tallyra.example");
const QString MakerWebSite = QStringLiteral("www.tallyra-works.example");
const QString RightsNotice = QStringLiteral("\u00a9 2019-2025 Tallyra Works. All rights reserved.");

namespace {

const QString SettingsSection = QStringLiteral("Settings");
const QString RecentSection = QStringLiteral("Recent Reports");
const QString PlacementSection = QStringLiteral("Placement");

// A value that is missing, or that does not read as the kind asked for, gives the default.
int readInt(const rtl::TRegIniFile& Ini, const QString& Section, const char* Name, int Default)
{
    bool ok = false;
    // A missing value arrives as an empty string, which toInt rejects just as it rejects "12abc",
    // so both end in Default without a separate check for existence.
    const int Value = Ini.ReadString(Section, QLatin1String(Name), QString()).trimmed().toInt(&ok);
    return ok ? Value : Default;
}

int boundedPlacement(qint64 Value)
{
    return int(std::clamp<qint64>(Value, -MaxPlacement, MaxPlacement));
}

// The stored right or bottom edge, outside the rectangle: one after its last pixel.
int outerEdge(int LastInside)
{
    // QRect::right() is left + width - 1: a window at 100 that is 800 wide has right() 899 and is
    // stored as 900, and loading gets the width back as 900 - 100. The sum is made in 64 bits so
    // that the largest int does not overflow.
    return boundedPlacement(qint64(LastInside) + 1);
}

// A number beyond an int is still a place, however far: it stands at the nearest end.
int readPlacement(const rtl::TRegIniFile& Ini, const char* Name, int Default)
{
    bool ok = false;
    // Read in 64 bits so that 3000000000 still parses and is then cut to MaxPlacement; text too
    // long even for that fails to parse and gives Default, which is bounded too.
    const qint64 Value = Ini.ReadString(PlacementSection, QLatin1String(Name), QString()).trimmed().toLongLong(&ok);
    return boundedPlacement(ok ? Value : Default);
}

// Accepts "true" and "false" in either case, or a whole number where anything but 0 is true: "-1"
// gives true, while "yes" or an empty value gives Default.
bool readBool(const rtl::TRegIniFile& Ini, const QString& Section, const char* Name, bool Default)
{
    if (!Ini.ValueExists(Section, QLatin1String(Name)))
        return Default;
    const QString Text = Ini.ReadString(Section, QLatin1String(Name), QString()).trimmed().toLower();
    if (Text == QLatin1String("true"))
        return true;
    if (Text == QLatin1String("false"))
        return false;
    bool ok = false;
    const int Number = Text.toInt(&ok);
    return ok ? Number != 0 : Default;
}

QString readText(const rtl::TRegIniFile& Ini, const char* Name, const QString& Default)
{
    // Not trimmed, unlike the numbers and flags: for the separators a tab or a line break is the
    // value itself.
    return Ini.ReadString(SettingsSection, QLatin1String(Name), Default);
}

// The recent report names in menu order: by their numbers, "0" on top; names that are
// not numbers (written by hand) after them.
QStringList recentNamesInMenuOrder(const rtl::TRegIniFile& Ini)
{
    QStringList Names = Ini.ReadSection(RecentSection);
    // Compared as numbers, since as text "10" would come before "2". The sort is stable, so names
    // of equal value, such as "1" and "01", keep the order in which the section lists them.
    std::stable_sort(Names.begin(), Names.end(), [](const QString& A, const QString& B) {
        bool aNumber = false;
        bool bNumber = false;
        const qint64 a = A.toLongLong(&aNumber);
        const qint64 b = B.toLongLong(&bNumber);
        // Exactly one of the two is a number, and it goes first; past this line both are numbers
        // or both are text, which keeps the ordering consistent for the sort.
        if (aNumber != bNumber)
            return aNumber;
        return aNumber ? a < b : A < B;
    });
    return Names;
}

} // namespace

void SaveSettingsFile(rtl::TRegIniFile& Ini)
{
    try {
        // A signal ends the program, and the settings are kept as it ends: a dialog
        // the signal closed writes its part as the close box would.
        const rtl::TInterruptChecksHeld Kept;
        // Kept lives only inside the try block, so the hold on the interrupt checks has ended by
        // the time the handler below shows its message.
        Ini.UpdateFile();
    } catch (const rtl::Exception& E) {
        ShowPromptDlg(ViewerText(40802) + QStringLiteral("\r\n") + E.Message(), pbOK, piError);
    }
}

// Process-wide: read at start-up before any host, written when the window goes.
TxrReportExportOptions SettingsExportOptions()
{
    // LoadSettings repeats these values as its defaults for missing keys; change both together, or
    // a fresh TExportDefaults and an empty file will disagree.
    TxrReportExportOptions Options;
    Options.FileOpen = true;
    Options.HorzCellDiff = 2;
    Options.VertCellDiff = 2;
    Options.Encoding = QStringLiteral("UTF-8");
    Options.PageStart = 1;
    Options.PageEnd = 1;
    Options.TargetImageType = QStringLiteral("PNG");
    Options.Layout = QStringLiteral("DIVISIONS");
    return Options;
}

TViewerSettings& ViewerSettings()
{
    // Built on the first call, and each later call returns the same object, so a change made
    // through the reference is seen by the other callers.
    static TViewerSettings Settings;
    return Settings;
}

QString SettingsFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') + MakerKey +
           QLatin1Char('/') + ProductName + QLatin1Char('/') + QString::number(ProgramMajorVersion) +
           QStringLiteral(".ini");
}

int LoadStartupSettings(const QString& IniPath)
{
    const rtl::TRegIniFile Ini(IniPath);
    // Told before the language is read, so this message cannot follow the language the file asks
    // for.
    if (Ini.Oversized())
        ShowPromptDlg(rtl::Format(ViewerText(40803),
                                  {rtl::ShownFileName(IniPath), QString::number(rtl::TRegIniFile::MaxFileSize)}),
                      pbOK, piWarning);
    const int Language = readInt(Ini, SettingsSection, "Language", 0);
    // A number out of range falls back to 0 instead of the nearest end: 7 gives English, not
    // Spanish.
    return Language >= 0 && Language <= 5 ? Language : 0;
}

void LoadSettings(const QString& IniPath, TViewerSettings& Settings, const QRect& DefaultRect)
{
    const rtl::TRegIniFile Ini(IniPath);
    const QString& S = SettingsSection;
    TExportDefaults& E = Settings.ExportDefaults;
    E.LastExportFolder = readText(Ini, "LastExportFolder", QString());
    Settings.RefreshIntervalSeconds = readInt(Ini, S, "RefreshIntervalSeconds", 300);
    Settings.OnlineHelp = readBool(Ini, S, "OnlineHelp", true);
    Settings.ToolButtonsFlat = readBool(Ini, S, "ToolButtonsFlat", false);
    Settings.ToolButtonsTransparent = readBool(Ini, S, "ToolButtonsTransparent", true);
    Settings.ToolButtonsShowHint = readBool(Ini, S, "ToolButtonsShowHint", true);
    E.Export.FileOpen = readBool(Ini, S, "ExportOpenFile", true);
    E.Export.GrayScale = readBool(Ini, S, "ExportGrayScale", false);
    E.Export.SeparateFiles = readBool(Ini, S, "ExportSeparateFiles", false);
    E.Export.SeparatePages = readBool(Ini, S, "ExportSeparatePages", false);
    // Readable numbers are pulled into 0..12 (40 gives 12, -3 gives 0); only unreadable ones give
    // the default 2.
    E.Export.HorzCellDiff = std::clamp(readInt(Ini, S, "ExportHorzCellDiff", 2), 0, 12);
    E.Export.VertCellDiff = std::clamp(readInt(Ini, S, "ExportVertCellDiff", 2), 0, 12);
    const QString Separator = readText(Ini, "ExportTextSeparator", QStringLiteral("\t"));
    // The separator is a single character: a longer text keeps its first one, and an empty one
    // becomes a tab.
    E.Export.TextSeparator = Separator.isEmpty() ? QStringLiteral("\t") : Separator.left(1);
    E.Export.LineSeparator = readText(Ini, "ExportLineSeparator", QStringLiteral("\r\n"));
    E.Export.Encoding = readText(Ini, "ExportEncoding", QStringLiteral("UTF-8"));
    E.Export.PageStart = std::max(readInt(Ini, S, "ExportPageStart", 1), 1);
    E.Export.PageEnd = std::max(readInt(Ini, S, "ExportPageEnd", 1), 1);
    E.Export.TargetImageType = readText(Ini, "ExportTargetImageFormat", QStringLiteral("PNG"));
    E.Export.Layout = readText(Ini, "ExportLayout", QStringLiteral("DIVISIONS"));
    E.ExportSuppressBlankRows = readBool(Ini, S, "ExportSuppressBlankRows", false);
    E.ExportSuppressBlankCols = readBool(Ini, S, "ExportSuppressBlankCols", false);

    // Reports whose files are gone are dropped, and later entries take their places.
    Settings.RecentReports.clear();
    for (const QString& Name : recentNamesInMenuOrder(Ini)) {
        // Counts the reports kept, not the entries read: with 15 entries of which the first 3 are
        // gone, the list still fills to 12.
        if (Settings.RecentReports.size() == MaxRecentReports)
            break;
        const QString Path = Ini.ReadString(RecentSection, Name, QString());
        if (!Path.isEmpty() && QFileInfo(Path).isFile())
            Settings.RecentReports << Path;
    }

    // The rectangle is stored with its right and bottom edges outside it. No screen
    // reaches beyond MaxPlacement either way: an edge outside stands at the nearest end.
    Settings.Placement.Maximized = readBool(Ini, PlacementSection, "RPreviewMaximized", false);
    const int Left = readPlacement(Ini, "RPreviewLeft", DefaultRect.left());
    const int Right = readPlacement(Ini, "RPreviewRight", outerEdge(DefaultRect.right()));
    const int Top = readPlacement(Ini, "RPreviewTop", DefaultRect.top());
    const int Bottom = readPlacement(Ini, "RPreviewBottom", outerEdge(DefaultRect.bottom()));
    Settings.Placement.Rect = QRect(Left, Top, Right - Left, Bottom - Top);
}

void SaveSettings(const QString& IniPath, const TViewerSettings& Settings)
{
    rtl::TRegIniFile Ini(IniPath);
    const QString& S = SettingsSection;
    const TExportDefaults& E = Settings.ExportDefaults;
    // LoadSettings does not read the language, so Settings.Language must already hold the
    // start-up's result here, or the person's choice is overwritten.
    Ini.WriteInteger(S, QStringLiteral("Language"), Settings.Language);
    Ini.WriteInteger(S, QStringLiteral("RefreshIntervalSeconds"), Settings.RefreshIntervalSeconds);
    Ini.WriteString(S, QStringLiteral("LastExportFolder"), E.LastExportFolder);
    Ini.WriteBool(S, QStringLiteral("OnlineHelp"), Settings.OnlineHelp);
    Ini.WriteBool(S, QStringLiteral("ToolButtonsFlat"), Settings.ToolButtonsFlat);
    Ini.WriteBool(S, QStringLiteral("ToolButtonsTransparent"), Settings.ToolButtonsTransparent);
    Ini.WriteBool(S, QStringLiteral("ToolButtonsShowHint"), Settings.ToolButtonsShowHint);
    Ini.WriteBool(S, QStringLiteral("ExportOpenFile"), E.Export.FileOpen);
    Ini.WriteBool(S, QStringLiteral("ExportGrayScale"), E.Export.GrayScale);
    Ini.WriteBool(S, QStringLiteral("ExportSeparateFiles"), E.Export.SeparateFiles);
    Ini.WriteBool(S, QStringLiteral("ExportSeparatePages"), E.Export.SeparatePages);
    Ini.WriteInteger(S, QStringLiteral("ExportHorzCellDiff"), E.Export.HorzCellDiff);
    Ini.WriteInteger(S, QStringLiteral("ExportVertCellDiff"), E.Export.VertCellDiff);
    Ini.WriteString(S, QStringLiteral("ExportTextSeparator"), E.Export.TextSeparator.left(1));
    Ini.WriteString(S, QStringLiteral("ExportLineSeparator"), E.Export.LineSeparator);
    Ini.WriteString(S, QStringLiteral("ExportEncoding"), E.Export.Encoding);
    Ini.WriteInteger(S, QStringLiteral("ExportPageStart"), E.Export.PageStart);
    Ini.WriteInteger(S, QStringLiteral("ExportPageEnd"), E.Export.PageEnd);
    Ini.WriteString(S, QStringLiteral("ExportTargetImageFormat"), E.Export.TargetImageType);
    Ini.WriteString(S, QStringLiteral("ExportLayout"), E.Export.Layout);
    Ini.WriteBool(S, QStringLiteral("ExportSuppressBlankRows"), E.ExportSuppressBlankRows);
    Ini.WriteBool(S, QStringLiteral("ExportSuppressBlankCols"), E.ExportSuppressBlankCols);

    // Cleared first because the list may have shrunk: going from five reports to three would
    // otherwise leave entries "3" and "4" behind to come back at the next load.
    Ini.EraseSection(RecentSection);
    // The index is the entry's name, and loading sorts by it, so the order of writing does not
    // decide the menu. The signed index lets the loop end below 0 and skips an empty list.
    for (qsizetype i = Settings.RecentReports.size() - 1; i >= 0; --i)
        Ini.WriteString(RecentSection, QString::number(i), Settings.RecentReports[i]);

    const QRect& R = Settings.Placement.Rect;
    const QString& P = PlacementSection;
    Ini.WriteInteger(P, QStringLiteral("RPreviewLeft"), boundedPlacement(R.left()));
    Ini.WriteInteger(P, QStringLiteral("RPreviewTop"), boundedPlacement(R.top()));
    Ini.WriteInteger(P, QStringLiteral("RPreviewRight"), outerEdge(R.right()));
    Ini.WriteInteger(P, QStringLiteral("RPreviewBottom"), outerEdge(R.bottom()));
    Ini.WriteBool(P, QStringLiteral("RPreviewMaximized"), Settings.Placement.Maximized);
    SaveSettingsFile(Ini);
}

QRect PlacementOnMonitors(const QRect& Saved, const QVector<TMonitorArea>& Monitors)
{
    const TMonitorArea* Primary = nullptr;
    const TMonitorArea* Holder = nullptr;
    qint64 Largest = 0;
    for (const TMonitorArea& M : Monitors) {
        if (M.Primary && !Primary)
            Primary = &M;
        const QRect Common = M.Bounds.intersected(Saved);
        // Widened before multiplying, so that a large overlap cannot overflow an int. A monitor
        // that does not touch the rectangle gives area 0 and never becomes Holder.
        const qint64 Area = qint64(Common.width()) * Common.height();
        // Strictly greater, so on a tie the monitor listed first holds the rectangle.
        if (Area > Largest) {
            Largest = Area;
            Holder = &M;
        }
    }
    // With no primary monitor, or no monitors at all, there is nothing to move the window to.
    if (!Primary)
        return Saved;
    // A rectangle off every monitor leaves Holder null, which differs from Primary, and so opens
    // over the work area. So does a window 1000 wide and 600 high with 400 columns on the primary
    // monitor and 600 on a second: 240000 against 360000.
    return Holder == Primary ? Saved : Primary->WorkArea;
}
