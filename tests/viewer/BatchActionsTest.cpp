// The batch actions around a host that records what it is asked: the order, the values
// handed on, and what is cleared afterwards, also after a failure.

#include "platform/rtl/rtlExceptions.h"
#include "viewer/core/BatchActions.h"
#include "viewer/core/BatchRun.h"
#include "viewer/core/CommandLine.h"

#include <gtest/gtest.h>

namespace {

class TRecordingHost : public IBatchHost {
public:
    // One text for each action, in the order of the calls. PageCount and ReportCopies answer
    // without adding a line, so a list compared with this one holds actions only.
    QStringList Calls;
    bool FailExport = false;
    // A stopped job is reported by the return value false and not by an exception, unlike the
    // failure that FailExport brings.
    bool StopPrint = false;
    void ApplyPrinterOptions() override { Calls << QStringLiteral("printer options"); }
    bool PrintReport(const QString& DestFile, const QString& Pages, int Copies, bool Collate,
                     bool StretchPrint) override
    {
        // The chained arg calls fill the markers from the lowest number up: file and pages first,
        // then the copies, then the two flags. An empty file name leaves two spaces, as in "print
        // [] 5 - -".
        Calls << QStringLiteral("print %1 [%2] %3 %4 %5")
                     .arg(DestFile, Pages)
                     .arg(Copies)
                     .arg(Collate ? QStringLiteral("collated") : QStringLiteral("-"),
                          StretchPrint ? QStringLiteral("stretched") : QStringLiteral("-"));
        return !StopPrint;
    }
    // Seven pages give the end of an export that names no last page: a start of 2 is recorded as
    // 2-7.
    int PageCount() const override { return 7; }
    // Differs from the one copy printed when no number is given, so a 5 in the record proves that
    // /copies=0 or a negative number fell back to this value.
    int ReportCopies() const override { return 5; }
    void ExportReport(const TExportRequest& R) override
    {
        // The line separator is written as LF only for a single line feed; whatever else it holds
        // is recorded as CRLF.
        Calls << QStringLiteral("export %1 %2 %3-%4 title=%5 author=%6 sep=%7 lines=%8 cells=%9")
                     .arg(R.FileName, R.Kind)
                     .arg(R.PageStart)
                     .arg(R.PageEnd)
                     .arg(R.DocTitle, R.Author, QString(R.TextSeparator),
                          R.LineSeparator == QLatin1String("\n") ? QStringLiteral("LF") : QStringLiteral("CRLF"))
                     .arg(R.HorzCellDiff);
        // Thrown after the call was recorded, so a failed export still counts among the calls.
        if (FailExport)
            throw rtl::EAbort(QStringLiteral("Operation aborted"));
    }
    void CloseWhenDone() override { Calls << QStringLiteral("close"); }
};

// The host's calls for a command line; state holds what is left after the actions.
QStringList actions(TCommandLineState& state, const QStringList& arguments, bool failExport = false,
                    bool* raised = nullptr, TBatchActionsDone* done = nullptr)
{
    // Callers hand in the same state several times; without this reset the options of the former
    // command line would still be in it.
    state = TCommandLineState();
    // An EXPECT and not an ASSERT, because GoogleTest's fatal assertions return without a value
    // and this function returns a list.
    EXPECT_FALSE(ParseCommandLine(arguments, state).Errors.Err);
    // Set by hand because the actions are called directly here; the tests then check whether the
    // flag was cleared.
    state.CommandLineRun = true;
    TRecordingHost host;
    host.FailExport = failExport;
    try {
        const TBatchActionsDone result = RunBatchActions(host, state);
        // Reached only when no exception came, so after a failure the caller's value stays as it
        // was.
        if (done)
            *done = result;
    } catch (const rtl::EAbort&) {
        // Only ever set to true, so the caller has to start with false. An exception other than
        // EAbort leaves this function and fails the test.
        if (raised)
            *raised = true;
    }
    return host.Calls;
}

TEST(BatchActions, RunInOrderWithTheCommandLinesValues)
{
    // The calls column also fixes derived values: #59 becomes the semicolon, o.xlsx without a
    // format gives XLSX, and a last page of 2 below a start of 5 is raised to 5-5. The last case
    // puts /closewhendone first and the export before the print, yet the order stays print,
    // export, close.
    const struct {
        const char* name;
        QStringList arguments;
        QStringList calls;
    } cases[] = {
        {"nothing asked", {"/closewhendone", "/printername=P"}, {}},
        {"print", {"/print", "/pages=1,3", "/copies=2", "/collate", "/printtofile=/tmp/o.pdf"},
         {"printer options", "print /tmp/o.pdf [1,3] 2 collated -"}},
        {"no copies: the template's", {"/print", "/copies=0"}, {"printer options", "print  [] 5 - -"}},
        {"negative copies: the template's", {"/print", "/copies=-3"}, {"printer options", "print  [] 5 - -"}},
        {"export to the end",
         {"/exporttofile=/tmp/o.xlsx", "/exportpagestart=2", "/exporttextseparator=#59", "/lineterminator=unix"},
         {"printer options", "export /tmp/o.xlsx XLSX 2-7 title=<default> author=<default> sep=; lines=LF cells=12"}},
        {"page end below the start", {"/exporttofile=/tmp/o", "/exportformat=PDF", "/exportpagestart=5",
                                       "/exportpageend=2", "/exportauthor=Ann"},
         {"printer options", "export /tmp/o PDF 5-5 title=<default> author=Ann sep=\t lines=CRLF cells=12"}},
        {"print, export, close", {"/closewhendone", "/exporttofile=/tmp/o.gif", "/print", "/stretchprint"},
         {"printer options", "print  [] 1 - stretched",
          "export /tmp/o.gif GIF 1-7 title=<default> author=<default> sep=\t lines=CRLF cells=12", "close"}},
    };
    for (const auto& c : cases) {
        TCommandLineState state;
        // This call also fills state, which the checks below read.
        EXPECT_EQ(actions(state, c.arguments), c.calls) << c.name;
        const bool acted = !c.calls.isEmpty();
        // A run without actions keeps its command-line state for the rest of the program.
        EXPECT_EQ(state.CommandLineRun, !acted) << c.name;
        EXPECT_FALSE(acted && state.RunOptions.PrintRequested) << c.name;
        EXPECT_FALSE(acted && state.RunOptions.ExportRequested) << c.name;
        // The first case alone names a printer. It has no action to do, so the name must still be
        // there afterwards.
        EXPECT_EQ(state.RunOptions.PrinterName.isEmpty(), acted) << c.name;
        EXPECT_EQ(state.BatchClosing, c.calls.contains(QStringLiteral("close"))) << c.name;
    }
}

TEST(BatchActions, AFailedExportClearsTheRunAndClosesNothing)
{
    bool raised = false;
    TCommandLineState state;
    const QStringList calls =
        actions(state, {"/exporttofile=/tmp/o.pdf", "/closewhendone", "/print", "/printername=P"}, true, &raised);
    EXPECT_TRUE(raised);
    // The printer options, the print and the export that threw; the close that was asked for is
    // not among them.
    EXPECT_EQ(calls.size(), 3);
    EXPECT_FALSE(state.CommandLineRun);
    EXPECT_FALSE(state.BatchClosing);
    EXPECT_TRUE(state.RunOptions.PrinterName.isEmpty());

    TBatchActionsDone done;
    actions(state, {"/exporttofile=/tmp/o.pdf", "/print"}, false, nullptr, &done);
    EXPECT_TRUE(done.Printed);
    EXPECT_TRUE(done.Exported);
    // The same variable is passed again on purpose: Exported was true after the run before and
    // must be false now, as the whole result is replaced.
    actions(state, {"/print"}, false, nullptr, &done);
    EXPECT_TRUE(done.Printed);
    EXPECT_FALSE(done.Exported);
}

// A job stopped on the way (Esc, the close box, a signal) is no print done: the export
// and the close that were to follow are not done either.
TEST(BatchActions, AStoppedPrintEndsTheActions)
{
    TCommandLineState state;
    // Set up without the helper above, which has no way to make the host stop the print.
    ASSERT_FALSE(ParseCommandLine({"/exporttofile=/tmp/o.pdf", "/closewhendone", "/print"}, state).Errors.Err);
    state.CommandLineRun = true;
    TRecordingHost host;
    host.StopPrint = true;
    const TBatchActionsDone done = RunBatchActions(host, state);
    EXPECT_FALSE(done.Printed);
    EXPECT_FALSE(done.Exported);
    // With no /copies the print asks for one copy, not for the five of the host.
    EXPECT_EQ(host.Calls, (QStringList{QStringLiteral("printer options"), QStringLiteral("print  [] 1 - -")}));
    EXPECT_FALSE(state.CommandLineRun);
    EXPECT_FALSE(state.BatchClosing);
}

} // namespace
