#include "viewer/core/PrinterOptions.h"

#include "platform/printing/Printer.h"
#include "platform/rtl/rtlExceptions.h"
#include "viewer/core/LanguageModules.h"
#include "viewer/core/PrintCommands.h"
#include "viewer/core/RunOptions.h"
#include "viewer/core/RunPrompts.h"
#include "viewer/core/UIServices.h"
#include "xrreport/engine/XRReport.h"
#include "xrreport/model/xrReportOptions.h"

namespace {

// Runs Work, then Clear, also when Work raises.
template <typename W, typename C>
void thenClear(W Work, C Clear)
{
    struct TGuard {
        C& Clear;
        ~TGuard() { Clear(); }
    } Guard{Clear};
    Work();
}

} // namespace

void SelectPrinter(TXRReport& Report, TCommandLineState& State, const TPrinterChooser& Choose)
{
    TRunOptions& Options = State.RunOptions;
    const bool FromCommandLine = State.CommandLineRun && !Options.PrinterName.isEmpty();
    if (!Report.ReportOptions()->SelectPrinter() && !FromCommandLine)
        return;
    thenClear(
        [&] {
            const QString Name = FromCommandLine ? Options.PrinterName : Report.ReportOptions()->PrinterName();
            rtl::TPrinter& Printer = rtl::Printer();
            int Index = -1;
            const bool Default = Name.compare(ViewerText(40072), Qt::CaseInsensitive) == 0 ||
                                 Name.compare(QLatin1String("Default printer"), Qt::CaseInsensitive) == 0;
            if (!Default) {
                const QStringList& Names = Printer.Printers();
                Index = -1;
                for (int i = 0; i < Names.size() && Index < 0; ++i)
                    if (Names[i].compare(Name, Qt::CaseInsensitive) == 0)
                        Index = i;
                // A scheduler that gave no answer offers nothing to choose from: a printer
                // the command line names is refused with the reason (a wrapper can tell a
                // scheduler that is down from a wrong name); the report's own goes
                // unchosen, and the run goes on without a printer.
                if (Index < 0 && Printer.Unavailable().Unanswered()) {
                    if (FromCommandLine)
                        throw rtl::Exception(NoPrinterMessage());
                    return;
                }
                if (Index < 0) {
                    const QString NotFound = ViewerText(59).replace(QStringLiteral("%s"), Name);
                    if (!Choose || !Choose(NotFound, Printer.Printers(), Index) || Index < -1 ||
                        Index >= Printer.Printers().size())
                        throw EQuestionCancelled(QStringLiteral("Operation aborted"));
                }
            }
            Printer.SetPrinterIndex(Index);
            // The queue the command line names, which the scheduler did not give.
            if (FromCommandLine && !Printer.Queue() && Printer.Unavailable().Unanswered())
                throw rtl::Exception(NoPrinterMessage());
        },
        [&] {
            if (!Options.PrintRequested)
                Options.PrinterName.clear();
        });
}

void ApplyPrinterOptions(TXRReport& Report, TCommandLineState& State, const TPrinterChooser& Choose)
{
    TRunOptions& Options = State.RunOptions;
    thenClear(
        [&] {
            // A run that has asked no scheduler and prints nothing (a static report
            // exported) has no printer to set, and asks for none now.
            if (!rtl::Printer().QueuesRead() && !Options.PrintRequested)
                return;
            SelectPrinter(Report, State, Choose);
            Report.ApplyPrinterSettings(State.CommandLineRun ? Options.DuplexMode : dpmNone,
                                        State.CommandLineRun ? Options.PaperSource : QString());
        },
        [&] {
            Options.DuplexMode = dpmNone;
            Options.PaperSource.clear();
        });
}

void ApplyPageOptions(TXRReport& Report, TCommandLineState& State, const TPrinterChooser& Choose)
{
    TRunOptions& Options = State.RunOptions;
    thenClear(
        [&] {
            SelectPrinter(Report, State, Choose);
            Report.ApplyPageSettings(State.CommandLineRun ? Options.PaperSize : QString());
        },
        [&] { Options.PaperSize.clear(); });
}
