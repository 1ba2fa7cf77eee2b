// The viewer's settings as the program reads them from an INI file.

#include "tools/xrprobe/Probe.h"
#include "viewer/core/ViewerSettings.h"

// One line per setting, name=value after the read rules (booleans as True/False), then
// one "Recent=" line per recent report in menu order.
XRPROBE(LoadSettings)
{
    // The path is read once and handed to both loading calls below, so the language and the other
    // settings come from the same INI file.
    const QString path = args.text(0);
    TViewerSettings s;
    // The language has its own loading call, and its result is stored before LoadSettings receives
    // the same struct; the Language line prints what the field holds after both calls.
    s.Language = LoadStartupSettings(path);
    // There is no window to take a rectangle from, so a null one is passed; none of the values
    // printed below is a window position.
    LoadSettings(path, s, QRect());
    const TExportDefaults& e = s.ExportDefaults;
    auto b = [](bool v) { return v ? QStringLiteral("True") : QStringLiteral("False"); };
    probe::Lines out;
    // Row order is output order, and some printed names differ from their fields: ExportOpenFile
    // shows Export.FileOpen, ExportTargetImageFormat shows Export.TargetImageType.
    const std::pair<const char*, QString> values[] = {
        {"Language", QString::number(s.Language)},
        {"LastExportFolder", e.LastExportFolder},
        {"RefreshIntervalSeconds", QString::number(s.RefreshIntervalSeconds)},
        {"OnlineHelp", b(s.OnlineHelp)},
        {"ToolButtonsFlat", b(s.ToolButtonsFlat)},
        {"ToolButtonsTransparent", b(s.ToolButtonsTransparent)},
        {"ToolButtonsShowHint", b(s.ToolButtonsShowHint)},
        {"ExportOpenFile", b(e.Export.FileOpen)},
        {"ExportGrayScale", b(e.Export.GrayScale)},
        {"ExportSeparateFiles", b(e.Export.SeparateFiles)},
        {"ExportSeparatePages", b(e.Export.SeparatePages)},
        {"ExportHorzCellDiff", QString::number(e.Export.HorzCellDiff)},
        {"ExportVertCellDiff", QString::number(e.Export.VertCellDiff)},
        {"ExportTextSeparator", e.Export.TextSeparator},
        {"ExportLineSeparator", e.Export.LineSeparator},
        {"ExportEncoding", e.Export.Encoding},
        {"ExportPageStart", QString::number(e.Export.PageStart)},
        {"ExportPageEnd", QString::number(e.Export.PageEnd)},
        {"ExportTargetImageFormat", e.Export.TargetImageType},
        {"ExportLayout", e.Export.Layout},
        {"ExportSuppressBlankRows", b(e.ExportSuppressBlankRows)},
        {"ExportSuppressBlankCols", b(e.ExportSuppressBlankCols)},
    };
    // Every row is printed, even with an empty value: an empty encoding gives "ExportEncoding=".
    for (const auto& [name, value] : values)
        out.add(QString::fromLatin1(name) + QLatin1Char('=') + value);
    // An empty list adds no line, so the output then ends with ExportSuppressBlankCols.
    for (const QString& report : s.RecentReports)
        out.add(QStringLiteral("Recent=") + report);
    return out;
}
