// The command line as the viewer reads it: which texts are options, what a command line
// sets, the pages a page list prints, the export kind of a batch export and the kept
// lines of an action file.

#include "platform/rtl/rtlStringList.h"
#include "tools/xrprobe/Probe.h"
#include "viewer/core/CommandLine.h"
#include "viewer/core/PageList.h"

namespace {

// The run options after a parse, name=value in the option table's order, only those
// that differ from a fresh parse's values.
void addOptions(probe::Lines& out, const TRunOptions& o)
{
    TRunOptions d;
    ResetExportRunOptions(d);
    auto b = [](bool v) { return v ? QStringLiteral("True") : QStringLiteral("False"); };
    const std::tuple<const char*, QString, QString> values[] = {
        {"UserName", o.UserName, d.UserName},
        {"Password", o.Password, d.Password},
        {"StaticPassword", o.StaticPassword, d.StaticPassword},
        {"PrinterName", o.PrinterName, d.PrinterName},
        {"PrintToFile", o.PrintToFile, d.PrintToFile},
        {"PaperSize", o.PaperSize, d.PaperSize},
        {"PaperSource", o.PaperSource, d.PaperSource},
        {"ExportRequested", b(o.ExportRequested), b(d.ExportRequested)},
        {"ExportToFile", o.ExportToFile, d.ExportToFile},
        {"ExportFormat", o.ExportFormat, d.ExportFormat},
        {"ExportEncoding", o.Export.Encoding, d.Export.Encoding},
        {"ExportAuthor", o.Export.Author, d.Export.Author},
        {"ExportDocTitle", o.Export.DocTitle, d.Export.DocTitle},
        {"ExportLayout", o.Export.Layout, d.Export.Layout},
        {"ExportTargetImageFormat", o.Export.TargetImageType, d.Export.TargetImageType},
        {"ExportHorzCellDiff", QString::number(o.Export.HorzCellDiff), QString::number(d.Export.HorzCellDiff)},
        {"ExportVertCellDiff", QString::number(o.Export.VertCellDiff), QString::number(d.Export.VertCellDiff)},
        {"ExportPageStart", QString::number(o.Export.PageStart), QString::number(d.Export.PageStart)},
        {"ExportPageEnd", QString::number(o.Export.PageEnd), QString::number(d.Export.PageEnd)},
        {"ExportTextSeparator", o.Export.TextSeparator, d.Export.TextSeparator},
        {"ExportLineSeparator", o.Export.LineSeparator, d.Export.LineSeparator},
        {"DisableOpening", b(o.DisableOpening), b(d.DisableOpening)},
        {"DisableExporting", b(o.DisableExporting), b(d.DisableExporting)},
        {"DisableEditing", b(o.DisableEditing), b(d.DisableEditing)},
        {"CloseWhenDone", b(o.CloseWhenDone), b(d.CloseWhenDone)},
        {"ExportGrayScale", b(o.Export.GrayScale), b(d.Export.GrayScale)},
        {"ExportFileOpen", b(o.Export.FileOpen), b(d.Export.FileOpen)},
        {"ExportSeparateFiles", b(o.Export.SeparateFiles), b(d.Export.SeparateFiles)},
        {"ExportSeparatePages", b(o.Export.SeparatePages), b(d.Export.SeparatePages)},
        {"PrintRequested", b(o.PrintRequested), b(d.PrintRequested)},
        {"Collate", b(o.Collate), b(d.Collate)},
        {"StretchPrint", b(o.StretchPrint), b(d.StretchPrint)},
        {"Pages", o.Pages, d.Pages},
        {"Copies", QString::number(o.Copies), QString::number(d.Copies)},
        {"DuplexMode", QString::number(o.DuplexMode), QString::number(d.DuplexMode)},
        {"SQLParamNames", o.SQLParamNames, d.SQLParamNames},
        {"SQLParamValues", o.SQLParamValues, d.SQLParamValues},
        {"SQLParamTypes", o.SQLParamTypes, d.SQLParamTypes},
        {"SQLMacroNames", o.SQLMacroNames, d.SQLMacroNames},
        {"SQLMacroValues", o.SQLMacroValues, d.SQLMacroValues},
        {"VarNames", o.VarNames, d.VarNames},
        {"VarValues", o.VarValues, d.VarValues},
    };
    for (const auto& [name, value, fresh] : values)
        if (value != fresh)
            out.add(QString::fromLatin1(name) + QLatin1Char('=') + value);
}

} // namespace

XRPROBE(IsCommandLineOption)
{
    return IsCommandLineOption(args.text(0));
}

// (argument, argument, ...): "ReportPath=" and the path, the print-folder and printer
// setup requests when given, each option set (name=value, table order), the report
// variables and SQL parameters; or the error message of an invalid command line.
XRPROBE(ParseCommandLine)
{
    const TCollectedParams collected = GetCommandLineParams(args.all());
    if (collected.Err)
        return ParamErrorMessage(collected.ErrMsg);
    TCommandLineState state;
    const TParsedCommandLine parsed = ParseCommandLine(collected.ParamList, state);
    if (parsed.Errors.Err)
        return ParamErrorMessage(parsed.Errors.Details);
    probe::Lines out;
    out.add(QStringLiteral("ReportPath=") + parsed.ReportPath);
    if (parsed.PrintFolder)
        out.add(QStringLiteral("PrintFolder=True"));
    if (parsed.PrinterSetup)
        out.add(QStringLiteral("PrinterSetup=True"));
    addOptions(out, state.RunOptions);
    if (state.RunVariables)
        for (int i = 0; i < state.RunVariables->Count(); ++i)
            out.add(QStringLiteral("Variable ") + state.RunVariables->Get(i));
    for (const TxrSQLParam& p : state.RunSQLParams)
        out.add(QStringLiteral("Param %1:%2=%3").arg(p.Name, FieldTypeToStr(p.Datatype), p.Value));
    return out;
}

// (pages, page count): the printed pages, then first and last.
XRPROBE(ParsePageList)
{
    const TPrintedPages printed = ParsePageList(args.text(0), int(args.integer(1)));
    QStringList pages;
    for (int p : printed.Pages)
        pages << QString::number(p);
    return QStringList{pages.join(QLatin1Char(',')), QString::number(printed.First), QString::number(printed.Last)};
}

XRPROBE(IsReadablePageList)
{
    return IsReadablePageList(args.text(0)) ? QStringLiteral("True") : QStringLiteral("False");
}

XRPROBE(ExportKindOf)
{
    return ExportKindOf(args.text(0), args.text(1));
}

XRPROBE(LoadActionFileLines)
{
    QStringList lines;
    LoadActionFileLines(args.text(0), lines);
    return lines;
}
