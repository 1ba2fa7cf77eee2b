#pragma once
// The command-line state of a run: the options a command line or an action file gives,
// the SQL parameters and report variables built from their lists, and the flags of a
// command-line run. The run pipeline and the batch actions read them from here, never
// from the raw arguments.

#include "export/xrReportExport.h"
#include "xrcommon/xrTypes.h"
#include "xrreport/model/xrReportTypes.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace rtl {
class TStringList;
}

// The separator of the command line's lists.
inline const QString CommandLineListSeparator = QStringLiteral("%#%");

// The export options of a command line that names none: the report's own title and
// author ("<default>"), from the first page to the last (-1), the exporter's tolerances.
TxrReportExportOptions CommandLineExportOptions();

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
    TxrReportExportOptions Export = CommandLineExportOptions();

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
    TDuplexMode DuplexMode = dpmNone;

    QString SQLParamNames;
    QString SQLParamValues;
    QString SQLParamTypes;
    QString SQLMacroNames;
    QString SQLMacroValues;
    QString VarNames;
    QString VarValues;
};

// The command-line state of a host's runs (its run state); made as at start-up: flags
// false, texts empty, one copy, no duplex mode, no lists.
struct TCommandLineState {
    TRunOptions RunOptions;
    TxrSQLParams RunSQLParams;                   // empty unless parameter names were given
    std::shared_ptr<rtl::TStringList> RunVariables;  // name=value lines; none unless names were given
    QString ReportPath;                          // the report the command line runs
    QStringList ProgramArguments;                // as collected: an action file's lines, then the program's own
    bool CommandLineRun = false;
    bool BatchClosing = false;
    int UnattendedPrompts = 0;                   // prompts answered Cancel since the run began, nobody there
};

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
