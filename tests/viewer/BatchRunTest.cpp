// A command-line run around a stand-in for the report run: which report it runs, the
// errors it shows and the exit status it ends with.

#include "RunPipelineSupport.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlInterrupt.h"
#include "support/GuiTestApplication.h"
#include "support/TestSupport.h"
#include "viewer/core/BatchRun.h"
#include "viewer/core/LanguageCatalogue.h"
#include "viewer/core/LanguageModules.h"
#include "viewer/core/RunOptions.h"
#include "viewer/core/RunPrompts.h"
#include "viewer/core/UIServices.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <csignal>
#include <sys/stat.h>

namespace {

// Does the batch actions as a test says: each asked for is recorded and done, or
// fails as a failed print or export does.
class TActions : public IBatchHost {
public:
    // Not recorded, so that the list of what was done names prints and exports only.
    void ApplyPrinterOptions() override {}
    bool PrintReport(const QString&, const QString&, int, bool, bool) override
    {
        // Recorded before the failure, so a failed print is still listed as tried.
        done << QStringLiteral("print");
        if (fail)
            throw rtl::EAbort(QStringLiteral("Operation aborted"));
        // False means that the person stopped the job. It ends the run without an exception, and a
        // following export must not be reached.
        return !stopPrint;
    }
    int PageCount() const override { return 1; }
    int ReportCopies() const override { return 1; }
    void ExportReport(const TExportRequest&) override
    {
        done << QStringLiteral("export");
        if (fail)
            throw rtl::EAbort(QStringLiteral("Operation aborted"));
    }
    // Leaves no trace here; whether the run closes is read from BatchClosing in the command-line
    // state.
    void CloseWhenDone() override {}

    // Applies to print and export alike, so whichever is asked for first fails and ends the
    // actions.
    bool fail = false;
    bool stopPrint = false;
    QStringList done;
};

// Runs the command line with a host that records the report it is given and ends as
// Run says (formatted when there is no Run); the messages shown are collected.
struct TRecordedRun {
    // Stays -1 until ProcessParams has returned a status.
    int Status = -1;
    // Empty as long as the report run was not called, which is how the tests recognise a refused
    // command line.
    QString Ran;
    // The icon number, a colon and the text, as in "16:The report was not formatted."
    QStringList Messages;
    QStringList Actions;
    bool SetupShown = false;
    TCommandLineState State;  // the run's command-line state afterwards
};

// The run is replaced through the host's functions, so no report is loaded: the files the tests
// create may be empty. The prompt handler and the unattended mode are shared by the whole program,
// so both are set before ProcessParams is called.
TRecordedRun runWith(const QStringList& arguments, const std::function<TRunOutcome()>& run = {},
                     bool failActions = false)
{
    TRecordedRun r;
    SetUnattendedMode(false);
    // Holds a reference to the local record and must be taken away again before this function
    // returns.
    SetPromptDlgHandler([&](const QString& msg, int, int icon, int, const QString&) {
        r.Messages << QString::number(icon) + QLatin1Char(':') + msg;
        return int(mrOk);
    });
    TCommandLineHost host;
    // This folder need not exist. It only becomes the front part of the list template's path in
    // the /printfolder test.
    host.ProgramFolder = QStringLiteral("/opt/tly/bin");
    host.ShowPrinterSetup = [&] { r.SetupShown = true; };
    host.RunReportFile = [&](const QString& fileName) {
        // Noted before the run is played, so the name is kept even when the run throws.
        r.Ran = fileName;
        // An empty std::function converts to false and stands for a report that was formatted.
        return run ? run() : TRunOutcome::Formatted;
    };
    // The host keeps only a pointer to it, so it has to live until ProcessParams is done.
    TActions actions;
    actions.fail = failActions;
    host.Batch = &actions;
    // The installed host counts the prompts nobody answered.
    tlytest::ensureGuiApplication();
    runtest::TRecordingHost reportHost;
    // Works on the state inside the report host and not on a separate one. The cases with a
    // cancelled prompt need that host installed: the EAbort after an unanswered prompt ends with
    // esCancelled, the EAbort of a failed print with esRunFailed.
    r.Status = ProcessParams(arguments, reportHost.runState.CommandLine, host);
    // Copied out because the report host is destroyed at the end of this function.
    r.State = reportHost.runState.CommandLine;
    r.Actions = actions.done;
    SetPromptDlgHandler(nullptr);
    return r;
}

// Leaves an empty file, and empties one that is already there. A failed assertion returns from
// this helper only; the test goes on after it.
void touch(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

using tlytest::TInterruptHandlers;

TEST(BatchRun, ReportPathTriesDrqThenSrqAndMustExist)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString d = dir.path();
    // Both endings exist for this name, so the case shows which one is preferred and not merely
    // which one is found.
    touch(d + QStringLiteral("/both.drq"));
    touch(d + QStringLiteral("/both.srq"));
    touch(d + QStringLiteral("/static.srq"));
    // The name has a space and reaches the program as two arguments, My and Report.drq, which have
    // to be joined with one space again.
    touch(d + QStringLiteral("/My Report.drq"));
    QDir(d).mkdir(QStringLiteral("folder"));
    // Existence alone would let a FIFO through, and opening one for reading waits until somebody
    // writes to it. The name is turned into the file system's bytes for the system call.
    ASSERT_EQ(::mkfifo(QFile::encodeName(d + QStringLiteral("/fifo.drq")).constData(), 0600), 0);

    // Exactly one of ran and error is filled in a case: either a report is run or a message says
    // why not. The paths in the messages are those given on the command line, without an ending
    // added and without cleaning up, so //none/./ is shown just so.
    const struct {
        const char* name;
        QStringList arguments;
        QString ran;    // empty: nothing run
        QString error;  // the message shown
    } cases[] = {
        {"drq first", {d + QStringLiteral("/both")}, d + QStringLiteral("/both.drq"), {}},
        {"then srq", {d + QStringLiteral("/static")}, d + QStringLiteral("/static.srq"), {}},
        {"parts joined", {d + QStringLiteral("/My"), QStringLiteral("Report.drq")}, d + QStringLiteral("/My Report.drq"), {}},
        {"missing", {d + QStringLiteral("/none"), QStringLiteral("/print")}, {},
         QStringLiteral("16:Invalid command line parameters.\r\n\r\nFile does not exist:\r\n\"") + d +
             QStringLiteral("/none\"")},
        {"a folder is no report", {d + QStringLiteral("/folder")}, {},
         QStringLiteral("16:Invalid command line parameters.\r\n\r\nNot a file but a folder:\r\n\"") + d +
             QStringLiteral("/folder\"")},
        {"a FIFO is there, but no report", {d + QStringLiteral("/fifo.drq")}, {},
         QStringLiteral("16:Invalid command line parameters.\r\n\r\nNot a regular file:\r\n\"") + d +
             QStringLiteral("/fifo.drq\"")},
        {"missing, shown as given", {d + QStringLiteral("//none/./")}, {},
         QStringLiteral("16:Invalid command line parameters.\r\n\r\nFile does not exist:\r\n\"") + d +
             QStringLiteral("//none/./\"")},
        {"options only", {QStringLiteral("/closewhendone")}, {},
         QStringLiteral("16:Invalid command line parameters.\r\n\r\nThe command line names no report.")},
        {"a folder list without its folder", {QStringLiteral("/printfolder")}, {},
         QStringLiteral("16:Invalid command line parameters.\r\n\r\nThe command line names no folder for "
                        "/printfolder.")},
        {"bad option", {d + QStringLiteral("/both"), QStringLiteral("/copies=x")}, {},
         QStringLiteral("16:Invalid command line parameters.\r\n\r\n\"/copies=x\"")},
        {"missing action file", {QStringLiteral("/actionfile=") + d + QStringLiteral("/a.txt")}, {},
         QStringLiteral("16:Invalid command line parameters.\r\n\r\nFile \"") + d +
             QStringLiteral("/a.txt\" does not exist.")},
        {"a folder as action file", {QStringLiteral("/actionfile=") + d + QStringLiteral("/folder")}, {},
         QStringLiteral("16:Invalid command line parameters.\r\n\r\nNot a file but a folder:\r\n\"") + d +
             QStringLiteral("/folder\"")},
    };
    for (const auto& c : cases) {
        const TRecordedRun r = runWith(c.arguments);
        EXPECT_EQ(r.Ran, c.ran) << c.name;
        // Joined with a bar, so a second message would show up as a difference too.
        EXPECT_EQ(r.Messages.join(QLatin1Char('|')), c.error) << c.name;
        // The expected status follows from the table: nothing run means an invalid command line.
        EXPECT_EQ(r.Status, c.ran.isEmpty() ? esInvalidCommandLine : esDone) << c.name;
        // A run without a print or an export keeps the flag, while a refused command line must not
        // leave it set.
        EXPECT_EQ(r.State.CommandLineRun, !c.ran.isEmpty()) << c.name;
    }
}

TEST(BatchRun, PrintFolderModeEntersTheFolderAndRunsTheListTemplate)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The current folder is read back from the system with symbolic links resolved. Without the
    // canonical path the comparison would fail where the temporary folder is reached through a
    // link.
    const QString d = QFileInfo(dir.path()).canonicalFilePath();
    QDir(d).mkdir(QStringLiteral("sub"));
    touch(d + QStringLiteral("/sub/a.txt"));
    // The current folder belongs to the whole process, so it is put back at the end, before the
    // temporary folder is removed.
    const QString before = QDir::currentPath();

    const struct {
        const char* name;
        QString argument;
        QString current;  // empty: nothing run
    } cases[] = {
        {"a folder", d + QStringLiteral("/sub"), d + QStringLiteral("/sub")},
        {"a file's folder", d + QStringLiteral("/sub/a.txt"), d + QStringLiteral("/sub")},
        {"neither", d + QStringLiteral("/nothing"), {}},
    };
    for (const auto& c : cases) {
        // The first two cases end in the same folder. Starting from the parent again makes sure
        // that the second one really entered it and did not just stay there.
        QDir::setCurrent(d);
        const TRecordedRun r = runWith({QStringLiteral("/printfolder"), c.argument, QStringLiteral("/printersetup")});
        // The refused case: one message that quotes the argument, and no run.
        if (c.current.isEmpty()) {
            EXPECT_EQ(r.Status, esInvalidCommandLine) << c.name;
            EXPECT_EQ(r.Messages.join(QLatin1Char('|')),
                      QStringLiteral("16:Invalid command line parameters.\r\n\r\nNo such file or folder:\r\n\"") +
                          c.argument + QLatin1Char('"'))
                << c.name;
            // The setup was asked for too, but the bad folder has to be found before any dialog is
            // shown.
            EXPECT_FALSE(r.SetupShown) << c.name;
            continue;
        }
        EXPECT_EQ(r.Status, esDone) << c.name;
        // The template is taken from the program's folder, not from the folder that was just
        // entered.
        EXPECT_EQ(r.Ran, QStringLiteral("/opt/tly/bin/PrintFolderList.drq")) << c.name;
        EXPECT_EQ(QDir::currentPath(), c.current) << c.name;
        EXPECT_TRUE(r.SetupShown) << c.name;
    }
    QDir::setCurrent(before);
}

TEST(BatchRun, StatusTellsWhatTheRunDid)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString report = dir.filePath(QStringLiteral("r.drq"));
    touch(report);
    const QString exportTo = QStringLiteral("/exporttofile=") + dir.filePath(QStringLiteral("o.pdf"));

    const auto formatted = [] { return TRunOutcome::Formatted; };
    // An error's text is shown with icon 16, while a plain EAbort ends the run without a message,
    // whether it comes from a prompt or a failed print. When /exporttofile is given twice, the
    // later name counts: an empty one followed by o.pdf exports normally.
    const struct {
        const char* name;
        QStringList arguments;
        std::function<TRunOutcome()> run;
        // Lets the print or export throw, after the report itself was formatted.
        bool failActions;
        int status;
        QString actions;
        QString messages;
        // Has a default so that only the refused cases need to give it.
        bool refused = false;  // before the report runs
    } cases[] = {
        {"formatted, nothing else asked", {report}, formatted, false, esDone, {}, {}},
        {"exported as asked", {report, exportTo}, formatted, false, esDone, "export", {}},
        {"printed and exported as asked", {report, exportTo, "/print"}, formatted, false, esDone, "print|export", {}},
        {"export asked, formatting stopped", {report, exportTo}, [] { return TRunOutcome::NotFormatted; }, false,
         esRunFailed, {}, QStringLiteral("16:The report was not formatted.")},
        {"formatting stopped without an error", {report}, [] { return TRunOutcome::NotFormatted; }, false,
         esRunFailed, {}, QStringLiteral("16:The report was not formatted.")},
        {"load failed", {report},
         []() -> TRunOutcome { throw rtl::EReadError(QStringLiteral("XRR-00004: Invalid report structure.")); },
         false, esRunFailed, {}, QStringLiteral("16:XRR-00004: Invalid report structure.")},
        {"a prompt answered Cancel",
         {report},
         []() -> TRunOutcome {
             // Counts as a prompt that nobody answered. That, and not the EAbort thrown next,
             // makes the run a cancelled one and not a failed one.
             AnswerUnattended(QStringLiteral("Login"), QStringLiteral("sales"));
             throw rtl::EAbort(QStringLiteral("Operation aborted"));
         },
         false, esCancelled, {}, {}},
        {"the static report's password cancelled",
         {report, exportTo},
         [] {
             // Here the cancelling is told by the outcome instead of an exception; the status is
             // the same, and the export that was asked for is not tried.
             AnswerUnattended(QStringLiteral("Password"), QStringLiteral("r.srq"));
             return TRunOutcome::Cancelled;
         },
         false, esCancelled, {}, {}},
        {"the print failed", {report, "/print"}, formatted, true, esRunFailed, "print", {}},
        {"the export failed", {report, exportTo}, formatted, true, esRunFailed, "export", {}},
        // A target no run can write is refused before the report runs, so that nothing
        // is printed for an export that cannot follow: no name at all, or a folder's.
        {"an export without a name, with a print",
         {report, QStringLiteral("/exporttofile="), QStringLiteral("/print")}, formatted, false, esRunFailed, {},
         QStringLiteral("16:Cannot create file \"\". No such file or directory"), true},
        {"an empty name, then a name", {report, QStringLiteral("/exporttofile="), exportTo}, formatted, false, esDone,
         "export", {}},
        {"a name of a folder, with a print", {report, exportTo + QStringLiteral("/."), QStringLiteral("/print")},
         formatted, false, esRunFailed, {},
         QStringLiteral("16:Is a directory: ") + dir.filePath(QStringLiteral("o.pdf/.")), true},
    };
    for (const auto& c : cases) {
        const TRecordedRun r = runWith(c.arguments, c.run, c.failActions);
        // A refused target must leave the report run uncalled, which shows as an empty name.
        EXPECT_EQ(r.Ran, c.refused ? QString() : report) << c.name;
        EXPECT_EQ(r.Status, c.status) << c.name;
        EXPECT_EQ(r.Actions.join(QLatin1Char('|')), c.actions) << c.name;
        EXPECT_EQ(r.Messages.join(QLatin1Char('|')), c.messages) << c.name;
    }
}

TEST(BatchRun, RunReadsTheCollectedArgumentsActionFileFirst)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString report = dir.filePath(QStringLiteral("r.drq"));
    touch(report);
    const QString action = dir.filePath(QStringLiteral("a.txt"));
    QFile f(action);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // One option on each line. The first begins with a dash and the others with a slash, and both
    // forms have to arrive unchanged.
    f.write("-changedb=/data/a.sqlite\n/sqlmacronames=T\n/sqlmacrovalues=x\n");
    // Closing writes the buffered text out, so that it is there when the action file is read.
    f.close();
    const TRecordedRun r = runWith({report, QStringLiteral("/actionfile=") + action, QStringLiteral("/print")});
    EXPECT_EQ(r.Status, esDone);
    // The /print stands on the command line itself and must still work next to an action file.
    EXPECT_EQ(r.Actions, QStringList{QStringLiteral("print")});
    // The three options of the file come first, then the rest of the command line in its own
    // order. The /actionfile argument does not appear, since its content has taken its place.
    EXPECT_EQ(r.State.ProgramArguments,
              QStringList({QStringLiteral("-changedb=/data/a.sqlite"), QStringLiteral("/sqlmacronames=T"),
                           QStringLiteral("/sqlmacrovalues=x"), report, QStringLiteral("/print")}));
}

TEST(BatchRun, WindowHostTakesTheOptionsAndRestoresItselfAroundMessagesAndTheRun)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString report = dir.filePath(QStringLiteral("r.drq"));
    touch(report);
    const QString pdf = dir.filePath(QStringLiteral("o.pdf"));
    const QString exportTo = QStringLiteral("/exporttofile=") + pdf;
    const QString notFormatted = QStringLiteral("Cancelled: the report was not formatted.\n");
    const QString Interrupted = QStringLiteral("Interrupted by signal TERM\n");
    // Two moments for the signal: inside the report run just before it throws, or inside the
    // prompt handler while a failure's message is up.
    enum { NoSignal, BeforeTheRunFails, WhileAMessageShows };
    const struct {
        const char* name;
        QStringList arguments;
        TRunOutcome outcome;
        int status;
        // Parts are separated by bars. A command line refused before the run gives options,
        // restore, message; a run that throws gives run, restore, message, restore, as the window
        // is brought back once for the run's end and once more after the message.
        QString events;  // what the run did, in order
        // Lines end with a plain line feed here, whereas the texts shown in a message use carriage
        // return and line feed.
        QString standardError = {};
        bool stopPrint = false;
        // The exception thrown for this ends with esCancelled and says that the report was not
        // printed. A Cancelled outcome has the same status but says that it was not formatted.
        bool printerChoiceCancelled = false;
        bool runFails = false;     // the run fails with a database's error
        int signal = NoSignal;     // when a SIGTERM comes
        int language = 0;          // the interface language
    } cases[] = {
        {"formatted", {report, QStringLiteral("/disableopening"), QStringLiteral("/disableediting")},
         TRunOutcome::Formatted, esDone, QStringLiteral("options opening,editing|run|restore")},
        {"a question cancelled", {report, QStringLiteral("/disableexporting")}, TRunOutcome::Cancelled, esCancelled,
         QStringLiteral("options exporting|run|restore"), notFormatted},
        {"formatting stopped by the person", {report}, TRunOutcome::NotFormatted, esRunFailed,
         QStringLiteral("options|run|restore"), notFormatted},
        // The printer choice cannot be answered by going on without a printer: the
        // run stops where the question was asked, as a cancelled question.
        {"the printer choice cancelled", {report, QStringLiteral("/print")}, TRunOutcome::Formatted, esCancelled,
         QStringLiteral("options|run|restore"), QStringLiteral("Cancelled: the report was not printed.\n"), false,
         true},
        {"formatting stopped, an export asked", {report, exportTo}, TRunOutcome::NotFormatted, esRunFailed,
         QStringLiteral("options|run|restore"), QStringLiteral("Cancelled: \"%1\" was not written.\n").arg(pdf)},
        {"the print stopped by the person", {report, QStringLiteral("/print"), exportTo}, TRunOutcome::Formatted,
         esRunFailed, QStringLiteral("options|run|restore"),
         QStringLiteral("Cancelled: the report was not printed and \"%1\" was not written.\n").arg(pdf), true},
        // A failure's message shows in the window and goes to standard error too.
        {"a bad option", {report, QStringLiteral("/printing")}, TRunOutcome::Formatted, esInvalidCommandLine,
         QStringLiteral("options|restore|message"),
         QStringLiteral("Invalid command line parameters.\n\n\"/printing\"\n")},
        {"a missing report", {dir.filePath(QStringLiteral("none"))}, TRunOutcome::Formatted, esInvalidCommandLine,
         QStringLiteral("options|restore|message"),
         QStringLiteral("Invalid command line parameters.\n\nFile does not exist:\n\"%1\"\n")
             .arg(dir.filePath(QStringLiteral("none")))},
        {"a failed run", {report}, TRunOutcome::Formatted, esRunFailed,
         QStringLiteral("options|run|restore|message|restore"), QStringLiteral("disk I/O error: /data/f.sqlite\n"),
         false, false, true},
        // A signal stopped the run, wherever it waited: it alone is said, with 3.
        {"a failed run whose message a signal closes", {report}, TRunOutcome::Formatted, esRunFailed,
         QStringLiteral("options|run|restore|message|restore"), Interrupted, false, false, true, WhileAMessageShows},
        {"a bad option whose message a signal closes", {report, QStringLiteral("/printing")}, TRunOutcome::Formatted,
         esRunFailed, QStringLiteral("options|restore|message"), Interrupted, false, false, false, WhileAMessageShows},
        {"a run that fails after a signal came", {report}, TRunOutcome::Formatted, esRunFailed,
         QStringLiteral("options|run|restore"), Interrupted, false, false, true, BeforeTheRunFails},
        // What was not done is said in the interface language.
        {"formatting stopped by the person, in German", {report}, TRunOutcome::NotFormatted, esRunFailed,
         QStringLiteral("options|run|restore"), QStringLiteral("Abgebrochen: Der Bericht wurde nicht formatiert.\n"),
         false, false, false, NoSignal, 2},
        {"the printer choice cancelled, in German", {report, QStringLiteral("/print")}, TRunOutcome::Formatted,
         esCancelled, QStringLiteral("options|run|restore"),
         QStringLiteral("Abgebrochen: Der Bericht wurde nicht gedruckt.\n"), false, true, false, NoSignal, 2},
        {"formatting stopped, an export asked, in German", {report, exportTo}, TRunOutcome::NotFormatted, esRunFailed,
         QStringLiteral("options|run|restore"), QStringLiteral("Abgebrochen: „%1“ wurde nicht geschrieben.\n").arg(pdf),
         false, false, false, NoSignal, 2},
        {"the print stopped by the person, in Ukrainian", {report, QStringLiteral("/print"), exportTo},
         TRunOutcome::Formatted, esRunFailed, QStringLiteral("options|run|restore"),
         QStringLiteral("Скасовано: звіт не надруковано, і «%1» не записано.\n").arg(pdf), true, false, false,
         NoSignal, 1},
        {"formatting stopped by the person, in Ukrainian", {report}, TRunOutcome::NotFormatted, esRunFailed,
         QStringLiteral("options|run|restore"), QStringLiteral("Скасовано: звіт не відформатовано.\n"), false, false,
         false, NoSignal, 1},
        {"the printer choice cancelled, in Ukrainian", {report, QStringLiteral("/print")}, TRunOutcome::Formatted,
         esCancelled, QStringLiteral("options|run|restore"), QStringLiteral("Скасовано: звіт не надруковано.\n"), false,
         true, false, NoSignal, 1},
    };
    for (const auto& c : cases) {
        // Made first in each round, because the default action of SIGTERM would end the test
        // program. It goes away with the round, so the next case starts with new handlers.
        const TInterruptHandlers Handlers;
        SetUnattendedMode(false);
        int Language = c.language;
        // Loaded anew for each case, since the language is shared by the whole program and the
        // expected texts on standard error depend on it.
        ASSERT_TRUE(LoadLanguageModule(false, Language, tlytest::programFolder(), false)) << c.name;
        QStringList events;
        // Refers to the events of this round, so it is removed at the end of the loop body, before
        // they are gone.
        SetPromptDlgHandler([&](const QString&, int, int, int, const QString&) {
            events << QStringLiteral("message");
            // The signal is handled before raise returns, so it has already come when the message
            // is answered with OK. The message was shown, yet standard error must name only the
            // signal.
            if (c.signal == WhileAMessageShows)
                ::raise(SIGTERM);
            return int(mrOk);
        });
        TCommandLineHost host;
        host.Windowed = true;
        host.RunReportFile = [&](const QString&) {
            events << QStringLiteral("run");
            // Checked first: a run that stops at the printer question gives no outcome at all.
            if (c.printerChoiceCancelled)
                throw EQuestionCancelled(QStringLiteral("Operation aborted"));
            // Must come before the throw below. The failure then finds the signal already there,
            // and no message is shown for it: the events end with run and restore.
            if (c.signal == BeforeTheRunFails)
                ::raise(SIGTERM);
            if (c.runFails)
                throw rtl::EDatabaseError(QStringLiteral("disk I/O error: /data/f.sqlite"));
            return c.outcome;
        };
        // Called for a refused command line as well; the cases with a bad option start with this
        // event too.
        host.OptionsParsed = [&](const TRunOptions& o) {
            QStringList kept;
            if (o.DisableOpening)
                kept << QStringLiteral("opening");
            if (o.DisableEditing)
                kept << QStringLiteral("editing");
            if (o.DisableExporting)
                kept << QStringLiteral("exporting");
            // The names come in the order of the checks above, not in that of the arguments. With
            // none of them the trailing space is trimmed, so the event is just "options".
            events << (QStringLiteral("options ") + kept.join(QLatin1Char(','))).trimmed();
        };
        host.RestoreIfMinimized = [&] { events << QStringLiteral("restore"); };
        TActions actions;
        actions.stopPrint = c.stopPrint;
        host.Batch = &actions;
        TCommandLineState state;
        int status = -1;
        // Only what is written during the call is collected. The status comes out through the
        // captured variable, because the helper returns the text.
        const QString standardError =
            runtest::standardErrorOf([&] { status = ProcessParams(c.arguments, state, host); });
        EXPECT_EQ(status, c.status) << c.name;
        EXPECT_EQ(events.join(QLatin1Char('|')), c.events) << c.name;
        // Compared as UTF-8 strings, which GoogleTest prints as text when the German or Ukrainian
        // words differ.
        EXPECT_EQ(standardError.toStdString(), c.standardError.toStdString()) << c.name;
        SetPromptDlgHandler(nullptr);
        // Leaves no language set for the next tests, which compare English messages.
        SetLanguageModule(nullptr);
    }
}

TEST(BatchRun, ClosingBatchRunIsNotRestored)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString report = dir.filePath(QStringLiteral("r.drq"));
    touch(report);
    SetUnattendedMode(false);
    TCommandLineHost host;
    // The window cases above restore the window at least once; what differs here is
    // /closewhendone.
    host.Windowed = true;
    // Formatting succeeds, so the export and then the close are reached; a run that stopped
    // earlier would not set BatchClosing.
    host.RunReportFile = [](const QString&) { return TRunOutcome::Formatted; };
    int restored = 0;
    host.RestoreIfMinimized = [&] { ++restored; };
    TActions actions;
    host.Batch = &actions;
    TCommandLineState state;
    EXPECT_EQ(ProcessParams({report, QStringLiteral("/exporttofile=") + dir.filePath(QStringLiteral("o.pdf")),
                             QStringLiteral("/closewhendone")},
                            state, host),
              esDone);
    // Still set after the run has returned, although the other command-line state is cleared once
    // actions were done.
    EXPECT_TRUE(state.BatchClosing);
    // A window about to close must not come up again for a moment, so not even the restore after
    // the run takes place.
    EXPECT_EQ(restored, 0);
}

} // namespace
