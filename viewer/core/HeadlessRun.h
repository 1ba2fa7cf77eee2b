#pragma once
// The command-line run of tlyview in place of its window: the arguments read (the
// passwords among them already hidden from other users by TakeProgramArguments), the
// report run by the headless host and its batch actions, and the exit status. Without
// arguments it writes a one-line usage to standard error and gives 2.
//
// SIGTERM, SIGINT and SIGHUP stop the run at its next record or page (the program
// installs their handlers first thing, rtl::InstallInterruptHandlers): it cleans up
// as a cancelled run does and ends with 3 and "Interrupted by signal TERM" (INT, HUP).
// A run whose outputs have all taken their targets' places has succeeded: a signal
// that comes after that changes nothing.

#include <QStringList>
#include <functional>

// Arguments are the program's own without its name, as TakeProgramArguments gave them;
// the application object exists. WindowUnavailable, when given, says why the window
// cannot be shown where the program was meant to have one: a run that needs it (no
// arguments, or a command line that asks for no output and does not close when done)
// ends with 3 and that message. ShowPrinterSetup, when given, is the printer setup
// that /printersetup shows before the run.
int RunHeadlessCommandLine(QStringList Arguments, const QString& WindowUnavailable = {},
                           std::function<void()> ShowPrinterSetup = {});
