#pragma once
// The command-line state of a run: the options a command line or an action file gives,
// the SQL parameters and report variables built from their lists, and the flags of a
// command-line run. The run pipeline and the batch actions read them from here, never
// from the raw arguments.

#include "xrcommon/xrTypes.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace rtl {
class TStringList;
}

// The separator of the command line's lists.
inline const QString CommandLineListSeparator = QStringLiteral("%#%");

struct TRunOptions {
    QString UserName;
    QString Password;
    QString StaticPassword;
    QString PrinterName;
    QString PrintToFile;
    QString PaperSize;
    QString PaperSource;

    bool ExportRequested = false;
    QString ExportToFile;
    QString ExportFormat;
    QString ExportEncoding;
    QString ExportAuthor = QStringLiteral("<default>");    // "<default>": the report's own
    QString ExportDocTitle = QStringLiteral("<default>");
    QString ExportLayout;
    QString ExportTargetImageFormat;
    int ExportHorzCellDiff = 12;
    int ExportVertCellDiff = 8;
    int ExportPageStart = 1;
    int ExportPageEnd = -1;  // the last page
    QString ExportTextSeparator = QStringLiteral("\t");
    QString ExportLineSeparator = QStringLiteral("\r\n");
    bool ExportGrayScale = false;
    bool ExportFileOpen = false;
    bool ExportSeparateFiles = false;
    bool ExportSeparatePages = false;

    bool DisableOpening = false;
    bool DisableExporting = false;
    bool DisableEditing = false;
    bool CloseWhenDone = false;
    bool Minimize = false;
    bool PrintRequested = false;
    bool Collate = false;
    bool StretchPrint = false;
    QString Pages;
    int Copies = 1;
    int DuplexMode = 0;  // 1 simplex, 2 horizontal, 3 vertical

    QString SQLParamNames;
    QString SQLParamValues;
    QString SQLParamTypes;
    QString SQLMacroNames;
    QString SQLMacroValues;
    QString VarNames;
    QString VarValues;
};

// The program-wide command-line state.
struct TCommandLineState {
    TRunOptions RunOptions;
    TxrSQLParams RunSQLParams;                   // empty unless parameter names were given
    std::shared_ptr<rtl::TStringList> RunVariables;  // name=value lines; none unless names were given
    QString ReportPath;                          // the report the command line runs
    QStringList ProgramArguments;                // as collected: an action file's lines, then the program's own
    bool CommandLineRun = false;
    bool BatchClosing = false;
};

TCommandLineState& CommandLineState();
// As at start-up: flags false, texts empty, one copy, no duplex mode, no lists.
void ResetCommandLineState();
// Before each parse: nothing requested, the whole report, the export defaults of a
// command line.
void ResetExportRunOptions(TRunOptions& Options);

// Builds the parameters from the three lists: the n-th name with the n-th value and
// type; the rest of the lists after the last separator makes the last parameter.
TxrSQLParams ParseSQLParamLists(const QString& Names, const QString& Values, const QString& Types,
                                const QString& Separator);
// Appends one parameter; its type from the name (unknown names give AutoInc), null when
// the value is exactly "NULL".
void AddSQLParam(TxrSQLParams& Params, const QString& Name, const QString& Value, const QString& TypeName);
// Every target parameter takes value and type of the last source parameter of its name
// (letter case ignored).
void MergeSQLParamValues(TxrSQLParams& Target, const TxrSQLParams& Source);
