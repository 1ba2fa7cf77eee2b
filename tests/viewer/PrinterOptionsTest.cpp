// Choosing the printer for a report and the command line's printer values, used once:
// on a printer object that sees no queue, and on the test command's private scheduler.

#include "support/TestSupport.h"

#include "platform/printing/Printer.h"
#include "platform/printing/ScopedPrinter.h"
#include "platform/rtl/rtlExceptions.h"
#include "viewer/core/PrinterOptions.h"
#include "viewer/core/RunOptions.h"
#include "viewer/core/RunPrompts.h"
#include "xrreport/engine/XRReport.h"
#include "xrreport/model/xrReportOptions.h"
#include "xrreport/model/xrReportUtils.h"

#include <gtest/gtest.h>

namespace {

// Checks how a printer is picked from the command line's name or the report's own, and when the
// command line's values are used up. A TChoice stands in for the user: chooser wraps it in a
// callback that records each prompt and gives the scripted answer, so a test can tell both whether
// a question was asked and what followed from the reply. The outcome is read from the process-wide
// rtl::Printer(), from the command-line state that the calls modify, and from the exceptions they
// throw.
struct TChoice {
    QStringList Prompts;
    int Answer = -2;  // -2: Cancel
};

// The callback holds a reference, so the TChoice must outlive it; in return a test can change
// Answer between calls and read the prompts afterwards. On Cancel it returns false and leaves
// index as it was.
TPrinterChooser chooser(TChoice& choice)
{
    return [&choice](const QString& prompt, const QStringList&, int& index) {
        choice.Prompts << prompt;
        if (choice.Answer == -2)
            return false;
        index = choice.Answer;
        return true;
    };
}

// Each row sets the two possible sources of a name and expects a prompt only for a name that is in
// force and not found. Without CommandLineRun the command line's name is ignored, and with it that
// name wins over the report's: "Default printer" beats "Laser" and nothing is asked.
TEST(PrinterOptions, NamedPrintersAndTheDefaultOneInEveryLanguage)
{
    TXRReport report;
    const struct {
        const char* name;
        bool commandLineRun;
        bool reportAsks;
        const char* printerName;  // the command line's
        const char* reportPrinter;
        // With a print requested, a cancelled choice leaves the unknown name in the state; without
        // one the name is cleared.
        bool print;
        bool aborted;
        const char* prompt;
        // Has a bearing only on rows that give a command line name, since an absent name is empty
        // either way.
        bool nameKept;
    } cases[] = {
        {"nothing asks", false, false, "", "", false, false, "", true},
        {"printer name outside a run", false, false, "Nope", "", false, false, "", true},
        {"unknown name cancelled", true, false, "Nope", "", false, true,
         "Printer Nope not found.", false},
        {"kept for the print", true, false, "Nope", "", true, true,
         "Printer Nope not found.", true},
        {"default printer, any case", true, false, "default PRINTER", "", false, false, "", false},
        {"the report's own", false, true, "", "Laser", false, true,
         "Printer Laser not found.", true},
        {"the report's default", false, true, "", "Default printer", false, false, "", true},
        {"the command line's wins", true, true, "Default printer", "Laser", false, false, "", false},
    };
    // The report is shared by all rows, so both of its printer options are set again each time,
    // while the state and the choice start afresh.
    for (const auto& c : cases) {
        TCommandLineState state;
        state.CommandLineRun = c.commandLineRun;
        state.RunOptions.PrinterName = QString::fromUtf8(c.printerName);
        state.RunOptions.PrintRequested = c.print;
        report.ReportOptions()->SetSelectPrinter(c.reportAsks);
        report.ReportOptions()->SetPrinterName(QString::fromUtf8(c.reportPrinter));
        TChoice choice;
        bool aborted = false;
        try {
            SelectPrinter(report, state, chooser(choice));
        } catch (const EQuestionCancelled&) {
            aborted = true;
        }
        EXPECT_EQ(aborted, c.aborted) << c.name;
        EXPECT_EQ(choice.Prompts.join(QLatin1Char('|')).toStdString(), c.prompt) << c.name;
        // The name is expected to be empty when it was used up or when the row never gave one.
        EXPECT_EQ(state.RunOptions.PrinterName.isEmpty(), !c.nameKept || !*c.printerName) << c.name;
        if (!c.aborted) {
            EXPECT_EQ(rtl::Printer().PrinterIndex(), -1) << c.name;
        }
    }
}

// A scheduler that cannot be reached offers nothing to choose from: no prompt. The name
// the command line gives is refused with the reason, the report's own goes unchosen.
TEST(PrinterOptions, AnUnansweringSchedulerOffersNothingToChoose)
{
    // Stays in scope to the end of the test, so every case runs against the unreachable address.
    const rtl::TScopedPrinter unreachable(QStringLiteral("127.0.0.1:1"));
    TXRReport report;
    const struct {
        const char* name;
        const char* printerName;  // the command line's
        const char* reportPrinter;
        const char* refusal;
    } cases[] = {
        {"the command line's", "tly-test", "",
         "There is no printer currently selected.\r\nThe print scheduler \"127.0.0.1:1\" cannot be reached."},
        {"the command line's default", "Default printer", "",
         "There is no printer currently selected.\r\nThe print scheduler \"127.0.0.1:1\" cannot be reached."},
        {"the report's own", "", "Laser", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TCommandLineState state;
        state.CommandLineRun = true;
        state.RunOptions.PrintRequested = true;
        state.RunOptions.PrinterName = QString::fromUtf8(c.printerName);
        // Only the row that names a report printer makes the report ask for one.
        report.ReportOptions()->SetSelectPrinter(*c.reportPrinter != 0);
        report.ReportOptions()->SetPrinterName(QString::fromUtf8(c.reportPrinter));
        TChoice choice;
        // Stays empty when nothing is thrown, which is what the report's own printer expects.
        QString refusal;
        try {
            SelectPrinter(report, state, chooser(choice));
        } catch (const rtl::Exception& E) {
            refusal = E.Message();
        }
        EXPECT_EQ(refusal.toStdString(), c.refusal);
        EXPECT_TRUE(choice.Prompts.isEmpty());
        EXPECT_EQ(rtl::Printer().PrinterIndex(), -1);
    }
}

// The first call is cancelled at the prompt for "Nope", yet it still uses up the name, the duplex
// mode and the paper source. The paper size outlives it and is taken by ApplyPageOptions.
TEST(PrinterOptions, CommandLineValuesServeOneOperation)
{
    TXRReport report;
    TCommandLineState state;
    state.CommandLineRun = true;
    state.RunOptions.PrinterName = QStringLiteral("Nope");
    state.RunOptions.DuplexMode = dpmVert;
    state.RunOptions.PaperSource = QStringLiteral("Tray 2");
    state.RunOptions.PaperSize = QStringLiteral("A5");
    TChoice choice;
    EXPECT_THROW(ApplyPrinterOptions(report, state, chooser(choice)), rtl::EAbort);
    EXPECT_EQ(state.RunOptions.DuplexMode, dpmNone);
    EXPECT_TRUE(state.RunOptions.PaperSource.isEmpty());
    EXPECT_EQ(state.RunOptions.PaperSize, QStringLiteral("A5"));
    EXPECT_TRUE(state.RunOptions.PrinterName.isEmpty());
    // The name is used up: the page options select nothing and take the paper size once.
    choice.Answer = 0;
    // Answer 0 would now accept a printer if a question came, so the prompt count still being 1
    // shows that none did.
    ApplyPageOptions(report, state, chooser(choice));
    EXPECT_TRUE(state.RunOptions.PaperSize.isEmpty());
    EXPECT_EQ(choice.Prompts.size(), 1);
}

TEST(PrinterOptions, ListedQueueIsSelectedByName)
{
    TLY_REQUIRE_SERVER(QStringLiteral("CUPS"));
    const QString queue = tlytest::serverSetting(QStringLiteral("CUPS"), QStringLiteral("QUEUE"));
    rtl::TScopedPrinter scope;
    // indexOf gives -1 for a queue the scheduler doesn't list, which ends the test here.
    const int index = int(rtl::Printer().Printers().indexOf(queue));
    ASSERT_GE(index, 0);
    TXRReport report;
    TCommandLineState state;
    state.CommandLineRun = true;
    // Upper case shows that a queue is matched whatever the case of its name.
    state.RunOptions.PrinterName = queue.toUpper();
    TChoice choice;
    SelectPrinter(report, state, chooser(choice));
    EXPECT_EQ(rtl::Printer().PrinterIndex(), index);
    EXPECT_TRUE(choice.Prompts.isEmpty());
    InitDeviceMetrics();
}

} // namespace
