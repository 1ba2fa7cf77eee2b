#pragma once
// The command-line run of tlyview in place of its window: the arguments read (the
// passwords among them hidden from other users at once), the report run by the
// headless host and its batch actions, and the exit status. Without arguments it
// writes a one-line usage to standard error and gives 2.

#include <functional>

// argv is the program's own argument memory (what ps shows); the application object
// exists and has taken its copy of the arguments. ShowPrinterSetup, when given, is the
// printer setup that /printersetup shows before the run.
int RunHeadlessCommandLine(int argc, char** argv, std::function<void()> ShowPrinterSetup = {});
