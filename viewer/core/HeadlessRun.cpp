#include "viewer/core/HeadlessRun.h"

#include "export/xlsx/xrXlsx.h"
#include "viewer/core/BatchRun.h"
#include "viewer/core/CommandLine.h"
#include "viewer/core/HeadlessHost.h"
#include "viewer/core/RepProcs.h"
#include "viewer/core/UIServices.h"

#include <QCoreApplication>
#include <cstdio>
#include <utility>

namespace {

// Qt's own messages may carry text from outside (a driver's, a file's): they reach
// standard error as every other line does, their control characters escaped.
void writeQtMessage(QtMsgType Type, const QMessageLogContext& Context, const QString& Message)
{
    WriteStandardError(qFormatLogMessage(Type, Context, Message));
}

} // namespace

int RunHeadlessCommandLine(QStringList Arguments, const QString& WindowUnavailable,
                           std::function<void()> ShowPrinterSetup)
{
    qInstallMessageHandler(writeQtMessage);
    // What runs killed before this one left in the temporary folder.
    RemoveAbandonedXlsxTempFolders();
    // Started without arguments, the program was to show its window.
    if (Arguments.isEmpty() && !WindowUnavailable.isEmpty()) {
        WriteStandardError(WindowUnavailable);
        return esRunFailed;
    }
    if (Arguments.isEmpty()) {
        std::fputs("usage: tlyview REPORT [/exporttofile=FILE] [/print] [/closewhendone] [/actionfile=FILE] ...\n",
                   stderr);
        return esInvalidCommandLine;
    }
    int Status = esDone;
    {
        THeadlessHost Host;
        TCommandLineState& State = Host.RunState().CommandLine;
        TCommandLineHost Run;
        Run.ProgramFolder = QCoreApplication::applicationDirPath();
        Run.ShowPrinterSetup = std::move(ShowPrinterSetup);
        Run.WindowUnavailable = WindowUnavailable;
        Run.RunReportFile = [&Host, &State](const QString& FileName) {
            return RunReportFile(FileName, State, Host);
        };
        Run.Batch = &Host;
        // The batch actions after the run ask their questions of the same host.
        const TReportHostScope Scope(Host);
        Status = ProcessParams(Arguments, State, Run);
        // Before the connections go, so that the copies they hold are cleared with these.
        ForgetCommandLinePasswords(State, Arguments);
    }
    return Status;
}
