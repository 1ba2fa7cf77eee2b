#pragma once
// The printer a report prints on and the settings applied to it: the printer the
// report or the command line names, then the report's paper, source and duplex mode
// with the command line's values winning. The command line's printer values (of the
// host's command-line state) serve one operation each and are emptied by it.

#include <QString>
#include <QStringList>
#include <functional>

class TXRReport;
struct TCommandLineState;

// Offers Printers to a person, after NotFound (the printer that was not found, "Printer
// %s not found."); true and Index set when one was picked.
using TPrinterChooser = std::function<bool(const QString& NotFound, const QStringList& Printers, int& Index)>;

// Selects the printer when the report asks for its own or the command-line run names
// one: "Default printer" (in English or the interface language) is the system's
// default, a listed name its queue (letter case ignored), any other name what the
// chooser gives; a cancelled choice raises EQuestionCancelled, a silent abort. Where
// the print scheduler gave no answer there is nothing to choose: the command line's
// name (its queue, or the default) is refused with NoPrinterMessage, the report's own
// is left unchosen. Unless printing was asked for, the command line's printer name
// serves this one selection.
void SelectPrinter(TXRReport& Report, TCommandLineState& State, const TPrinterChooser& Choose);
// SelectPrinter, then the report's duplex mode and paper source with the command line's
// (in a command-line run) winning; both are emptied afterwards. Nothing is set where
// the scheduler has not been asked yet and nothing is printed.
void ApplyPrinterOptions(TXRReport& Report, TCommandLineState& State, const TPrinterChooser& Choose);
// SelectPrinter, then the report's paper with the command line's paper size winning;
// emptied afterwards.
void ApplyPageOptions(TXRReport& Report, TCommandLineState& State, const TPrinterChooser& Choose);
