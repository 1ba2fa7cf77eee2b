#include "viewer/core/HeadlessRun.h"

#include "viewer/core/BatchRun.h"
#include "viewer/core/CommandLine.h"
#include "viewer/core/HeadlessHost.h"
#include "viewer/core/RepProcs.h"

#include <QCoreApplication>
#include <cstdio>
#include <utility>

int RunHeadlessCommandLine(int argc, char** argv, std::function<void()> ShowPrinterSetup)
{
    const QStringList Arguments = QCoreApplication::arguments().mid(1);
    HidePasswordArguments(argc, argv);
    if (Arguments.isEmpty()) {
        std::fputs("usage: tlyview REPORT [/exporttofile=FILE] [/print] [/closewhendone] [/actionfile=FILE] ...\n",
                   stderr);
        return esInvalidCommandLine;
    }
    THeadlessHost Host;
    TCommandLineHost Run;
    Run.ProgramFolder = QCoreApplication::applicationDirPath();
    Run.ShowPrinterSetup = std::move(ShowPrinterSetup);
    Run.RunReportFile = [&Host](const QString& FileName) {
        return RunReportFile(FileName, CommandLineState(), Host);
    };
    Run.Batch = &Host;
    return ProcessParams(Arguments, Run);
}
