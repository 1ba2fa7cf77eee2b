#include "viewer/core/ViewerSettings.h"

#include "viewer/core/SafeIni.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <algorithm>

const QString ProductName = QStringLiteral("Tallyra Viewer");
const QString MakerKey = QStringLiteral("Tallyra Works");
const int ProgramMajorVersion = 6;
const QString ProductWebSite = QStringLiteral("www.tallyra.example");
const QString MakerWebSite = QStringLiteral("www.tallyra-works.example");
const QString RightsNotice = QStringLiteral("\u00a9 2019-2025 Tallyra Works. All rights reserved.");

namespace {

const QString SettingsSection = QStringLiteral("Settings/");
const QString RecentSection = QStringLiteral("Recent Reports");
const QString PlacementSection = QStringLiteral("Placement/");

// A value that is missing, or that does not read as the kind asked for, gives the default.
int readInt(const QSettings& Ini, const QString& Key, int Default)
{
    bool ok = false;
    const int Value = Ini.value(Key).toString().trimmed().toInt(&ok);
    return ok ? Value : Default;
}

int boundedPlacement(qint64 Value)
{
    return int(std::clamp<qint64>(Value, -MaxPlacement, MaxPlacement));
}

// The stored right or bottom edge, outside the rectangle: one after its last pixel.
int outerEdge(int LastInside)
{
    return boundedPlacement(qint64(LastInside) + 1);
}

// A number beyond an int is still a place, however far: it stands at the nearest end.
int readPlacement(const QSettings& Ini, const QString& Key, int Default)
{
    bool ok = false;
    const qint64 Value = Ini.value(Key).toString().trimmed().toLongLong(&ok);
    return boundedPlacement(ok ? Value : Default);
}

bool readBool(const QSettings& Ini, const QString& Key, bool Default)
{
    const QVariant Value = Ini.value(Key);
    if (!Value.isValid())
        return Default;
    const QString Text = Value.toString().trimmed().toLower();
    if (Text == QLatin1String("true"))
        return true;
    if (Text == QLatin1String("false"))
        return false;
    bool ok = false;
    const int Number = Text.toInt(&ok);
    return ok ? Number != 0 : Default;
}

// QSettings reads an unquoted comma as a list separator; a hand-edited file keeps its text.
QString readText(const QSettings& Ini, const QString& Key, const QString& Default)
{
    const QVariant Value = Ini.value(Key);
    if (!Value.isValid())
        return Default;
    if (Value.typeId() == QMetaType::QStringList)
        return Value.toStringList().join(QLatin1Char(','));
    return Value.toString();
}

QString setting(const char* Name)
{
    return SettingsSection + QLatin1String(Name);
}

QString rawSettingText(const QString& IniPath, const char* Name)
{
    for (const auto& [Key, Value] : RawIniSection(IniPath, SettingsSection.chopped(1)))
        if (Key == QLatin1String(Name))
            return Value;
    return {};
}

QString placement(const char* Name)
{
    return PlacementSection + QLatin1String(Name);
}

// The recent report names in menu order: by their numbers, "0" on top; names that are
// not numbers (written by hand) after them.
QStringList recentNamesInMenuOrder(QSettings& Ini)
{
    Ini.beginGroup(RecentSection);
    QStringList Names = Ini.childKeys();
    Ini.endGroup();
    std::stable_sort(Names.begin(), Names.end(), [](const QString& A, const QString& B) {
        bool aNumber = false;
        bool bNumber = false;
        const qint64 a = A.toLongLong(&aNumber);
        const qint64 b = B.toLongLong(&bNumber);
        if (aNumber != bNumber)
            return aNumber;
        return aNumber ? a < b : A < B;
    });
    return Names;
}

} // namespace

QVector<QPair<QString, QString>> RawIniSection(const QString& IniPath, const QString& Section)
{
    QVector<QPair<QString, QString>> Lines;
    QFile File(IniPath);
    if (!File.open(QIODevice::ReadOnly))
        return Lines;
    const QByteArray Header = "[" + Section.toUtf8() + "]";
    bool InSection = false;
    while (!File.atEnd()) {
        const QByteArray Line = File.readLine(64 * 1024).trimmed();
        if (Line.startsWith('[')) {
            InSection = Line.compare(Header, Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype Eq = Line.indexOf('=');
        if (InSection && Eq > 0)
            Lines.append({QString::fromUtf8(Line.left(Eq).trimmed()), QString::fromUtf8(Line.mid(Eq + 1).trimmed())});
    }
    return Lines;
}

TViewerSettings& ViewerSettings()
{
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
    const QSettings Ini(IniPath, SafeIniFormat());
    const int Language = readInt(Ini, setting("Language"), 0);
    return Language >= 0 && Language <= 5 ? Language : 0;
}

void LoadSettings(const QString& IniPath, TViewerSettings& Settings, const QRect& DefaultRect)
{
    QSettings Ini(IniPath, SafeIniFormat());
    TExportDefaults& E = Settings.ExportDefaults;
    E.LastExportFolder = readText(Ini, setting("LastExportFolder"), QString());
    Settings.RefreshIntervalSeconds = readInt(Ini, setting("RefreshIntervalSeconds"), 300);
    Settings.OnlineHelp = readBool(Ini, setting("OnlineHelp"), true);
    Settings.ToolButtonsFlat = readBool(Ini, setting("ToolButtonsFlat"), false);
    Settings.ToolButtonsTransparent = readBool(Ini, setting("ToolButtonsTransparent"), true);
    Settings.ToolButtonsShowHint = readBool(Ini, setting("ToolButtonsShowHint"), true);
    E.ExportOpenFile = readBool(Ini, setting("ExportOpenFile"), true);
    E.ExportGrayScale = readBool(Ini, setting("ExportGrayScale"), false);
    E.ExportSeparateFiles = readBool(Ini, setting("ExportSeparateFiles"), false);
    E.ExportSeparatePages = readBool(Ini, setting("ExportSeparatePages"), false);
    E.ExportHorzCellDiff = std::clamp(readInt(Ini, setting("ExportHorzCellDiff"), 2), 0, 12);
    E.ExportVertCellDiff = std::clamp(readInt(Ini, setting("ExportVertCellDiff"), 2), 0, 12);
    QString Separator = readText(Ini, setting("ExportTextSeparator"), QStringLiteral("\t"));
    if (Separator.isEmpty() && rawSettingText(IniPath, "ExportTextSeparator").startsWith(QLatin1Char(';')))
        Separator = QStringLiteral(";");
    E.ExportTextSeparator = Separator.isEmpty() ? QStringLiteral("\t") : Separator.left(1);
    E.ExportLineSeparator = readText(Ini, setting("ExportLineSeparator"), QStringLiteral("\r\n"));
    E.ExportEncoding = readText(Ini, setting("ExportEncoding"), QStringLiteral("UTF-8"));
    E.ExportPageStart = std::max(readInt(Ini, setting("ExportPageStart"), 1), 1);
    E.ExportPageEnd = std::max(readInt(Ini, setting("ExportPageEnd"), 1), 1);
    E.ExportTargetImageFormat = readText(Ini, setting("ExportTargetImageFormat"), QStringLiteral("PNG"));
    E.ExportLayout = readText(Ini, setting("ExportLayout"), QStringLiteral("DIVISIONS"));
    E.ExportSuppressBlankRows = readBool(Ini, setting("ExportSuppressBlankRows"), false);
    E.ExportSuppressBlankCols = readBool(Ini, setting("ExportSuppressBlankCols"), false);

    // Reports whose files are gone are dropped, and later entries take their places.
    Settings.RecentReports.clear();
    for (const QString& Name : recentNamesInMenuOrder(Ini)) {
        if (Settings.RecentReports.size() == MaxRecentReports)
            break;
        const QString Path = readText(Ini, RecentSection + QLatin1Char('/') + Name, QString());
        if (!Path.isEmpty() && QFileInfo(Path).isFile())
            Settings.RecentReports << Path;
    }

    // The rectangle is stored with its right and bottom edges outside it. No screen
    // reaches beyond MaxPlacement either way: an edge outside stands at the nearest end.
    Settings.Placement.Maximized = readBool(Ini, placement("RPreviewMaximized"), false);
    const int Left = readPlacement(Ini, placement("RPreviewLeft"), DefaultRect.left());
    const int Right = readPlacement(Ini, placement("RPreviewRight"), outerEdge(DefaultRect.right()));
    const int Top = readPlacement(Ini, placement("RPreviewTop"), DefaultRect.top());
    const int Bottom = readPlacement(Ini, placement("RPreviewBottom"), outerEdge(DefaultRect.bottom()));
    Settings.Placement.Rect = QRect(Left, Top, Right - Left, Bottom - Top);
}

void SaveSettings(const QString& IniPath, const TViewerSettings& Settings)
{
    QSettings Ini(IniPath, SafeIniFormat());
    const TExportDefaults& E = Settings.ExportDefaults;
    Ini.setValue(setting("Language"), Settings.Language);
    Ini.setValue(setting("RefreshIntervalSeconds"), Settings.RefreshIntervalSeconds);
    Ini.setValue(setting("LastExportFolder"), E.LastExportFolder);
    Ini.setValue(setting("OnlineHelp"), Settings.OnlineHelp);
    Ini.setValue(setting("ToolButtonsFlat"), Settings.ToolButtonsFlat);
    Ini.setValue(setting("ToolButtonsTransparent"), Settings.ToolButtonsTransparent);
    Ini.setValue(setting("ToolButtonsShowHint"), Settings.ToolButtonsShowHint);
    Ini.setValue(setting("ExportOpenFile"), E.ExportOpenFile);
    Ini.setValue(setting("ExportGrayScale"), E.ExportGrayScale);
    Ini.setValue(setting("ExportSeparateFiles"), E.ExportSeparateFiles);
    Ini.setValue(setting("ExportSeparatePages"), E.ExportSeparatePages);
    Ini.setValue(setting("ExportHorzCellDiff"), E.ExportHorzCellDiff);
    Ini.setValue(setting("ExportVertCellDiff"), E.ExportVertCellDiff);
    Ini.setValue(setting("ExportTextSeparator"), E.ExportTextSeparator.left(1));
    Ini.setValue(setting("ExportLineSeparator"), E.ExportLineSeparator);
    Ini.setValue(setting("ExportEncoding"), E.ExportEncoding);
    Ini.setValue(setting("ExportPageStart"), E.ExportPageStart);
    Ini.setValue(setting("ExportPageEnd"), E.ExportPageEnd);
    Ini.setValue(setting("ExportTargetImageFormat"), E.ExportTargetImageFormat);
    Ini.setValue(setting("ExportLayout"), E.ExportLayout);
    Ini.setValue(setting("ExportSuppressBlankRows"), E.ExportSuppressBlankRows);
    Ini.setValue(setting("ExportSuppressBlankCols"), E.ExportSuppressBlankCols);

    Ini.remove(RecentSection);
    for (qsizetype i = Settings.RecentReports.size() - 1; i >= 0; --i)
        Ini.setValue(RecentSection + QLatin1Char('/') + QString::number(i), Settings.RecentReports[i]);

    const QRect& R = Settings.Placement.Rect;
    Ini.setValue(placement("RPreviewLeft"), boundedPlacement(R.left()));
    Ini.setValue(placement("RPreviewTop"), boundedPlacement(R.top()));
    Ini.setValue(placement("RPreviewRight"), outerEdge(R.right()));
    Ini.setValue(placement("RPreviewBottom"), outerEdge(R.bottom()));
    Ini.setValue(placement("RPreviewMaximized"), Settings.Placement.Maximized);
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
        const qint64 Area = qint64(Common.width()) * Common.height();
        if (Area > Largest) {
            Largest = Area;
            Holder = &M;
        }
    }
    if (!Primary)
        return Saved;
    return Holder == Primary ? Saved : Primary->WorkArea;
}
