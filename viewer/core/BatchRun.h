#pragma once
// A command-line run from start to end: the arguments collected and parsed, the report
// path resolved, the report run by the host, and the run's exit status. A run ends
// with 0 when every requested action was done, 2 for an invalid command line or a
// missing action file, report or folder, 3 when the report could not be loaded,
// connected, formatted, printed or exported, or when a signal (SIGTERM, SIGINT, SIGHUP)
// stopped it, and 4 when a prompt needed a person and was answered Cancel; every other
// status than 0 has its message on standard error.

#include <QString>
#include <QStringList>
#include "viewer/core/BatchActions.h"
#include "viewer/core/RepProcs.h"

#include <functional>

enum TExitStatus { esDone = 0, esInvalidCommandLine = 2, esRunFailed = 3, esCancelled = 4 };

// What the run needs from the program around it.
struct TCommandLineHost {
    // Loads, connects and formats the report.
    std::function<TRunOutcome(const QString& FileName)> RunReportFile;
    // Prints and exports the formatted report as the command line asks.
    IBatchHost* Batch = nullptr;
    // The platform's printer setup (/printersetup); its result is not used.
    std::function<void()> ShowPrinterSetup;
    // Where PrintFolderList.drq lies: the program's own folder.
    QString ProgramFolder;
    // The window of a run with a display: it takes the options it keeps (open button,
    // export and designer disabled) once they are parsed, and restores itself when it
    // was started minimized, before a message or the printer setup shows and after the
    // run.
    std::function<void(const TRunOptions& Options)> OptionsParsed;
    std::function<void()> RestoreIfMinimized;
    // A window shows the run: a run stopped without an error was stopped by the person
    // (a question, Esc, the close box), and standard error says "Cancelled" with what
    // was not done instead of an error message in a dialog.
    bool Windowed = false;
    // Why the window cannot be shown where the program was meant to have one (a display
    // that cannot be opened), else empty: a run that leaves its report to be looked at
    // (no export, no print, no /closewhendone) then ends with 3 and this message.
    QString WindowUnavailable;
};

// The template beside the program that lists the current folder (/printfolder).
inline const QString PrintFolderTemplate = QStringLiteral("PrintFolderList.drq");

// "Invalid command line parameters." with the details, with the error icon.
void ShowParamError(const QString& Details);

// The whole run for the program's arguments (without the program's name), parsed into
// State (the host's command-line state, which Host's RunReportFile reads); the status.
int ProcessParams(const QStringList& ProgramArguments, TCommandLineState& State, const TCommandLineHost& Host);


