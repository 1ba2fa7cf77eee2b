// The viewer's settings as the program reads them from an INI file.

#include "tools/xrprobe/Probe.h"
#include "viewer/core/ViewerSettings.h"

// One line per setting, name=value after the read rules (booleans as True/False), then
// one "Recent=" line per recent report in menu order.
XRPROBE(LoadSettings)
{
    const QString path = args.text(0);
    TViewerSettings s;
    s.Language = LoadStartupSettings(path);
    LoadSettings(path, s, QRect());
    const TExportDefaults& e = s.ExportDefaults;
    auto b = [](bool v) { return v ? QStringLiteral("True") : QStringLiteral("False"); };
    probe::Lines out;
    const std::pair<const char*, QString> values[] = {
        {"Language", QString::number(s.Language)},
        {"LastExportFolder", e.LastExportFolder},
        {"RefreshIntervalSeconds", QString::number(s.RefreshIntervalSeconds)},
        {"OnlineHelp", b(s.OnlineHelp)},
        {"ToolButtonsFlat", b(s.ToolButtonsFlat)},
        {"ToolButtonsTransparent", b(s.ToolButtonsTransparent)},
        {"ToolButtonsShowHint", b(s.ToolButtonsShowHint)},
        {"ExportOpenFile", b(e.ExportOpenFile)},
        {"ExportGrayScale", b(e.ExportGrayScale)},
        {"ExportSeparateFiles", b(e.ExportSeparateFiles)},
        {"ExportSeparatePages", b(e.ExportSeparatePages)},
        {"ExportHorzCellDiff", QString::number(e.ExportHorzCellDiff)},
        {"ExportVertCellDiff", QString::number(e.ExportVertCellDiff)},
        {"ExportTextSeparator", e.ExportTextSeparator},
        {"ExportLineSeparator", e.ExportLineSeparator},
        {"ExportEncoding", e.ExportEncoding},
        {"ExportPageStart", QString::number(e.ExportPageStart)},
        {"ExportPageEnd", QString::number(e.ExportPageEnd)},
        {"ExportTargetImageFormat", e.ExportTargetImageFormat},
        {"ExportLayout", e.ExportLayout},
        {"ExportSuppressBlankRows", b(e.ExportSuppressBlankRows)},
        {"ExportSuppressBlankCols", b(e.ExportSuppressBlankCols)},
    };
    for (const auto& [name, value] : values)
        out.add(QString::fromLatin1(name) + QLatin1Char('=') + value);
    for (const QString& report : s.RecentReports)
        out.add(QStringLiteral("Recent=") + report);
    return out;
}
