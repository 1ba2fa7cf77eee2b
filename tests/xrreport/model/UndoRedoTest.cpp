// The undo manager: steps, nested transactions, alternation of a group's undo and redo,
// failing commands and the texts of its failures, run as scripts over commands that
// write what was called into a log. Then the property commands on a label, and the
// report's setters, Undo and Redo with undo switched on.

#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlStringList.h"
#include "support/GuiTestApplication.h"
#include "tools/xrprobe/xrreport/CalcReport.h"
#include "xrreport/model/xrBand.h"
#include "xrreport/model/xrCheckboxes.h"
#include "xrreport/model/xrLabel.h"
#include "xrreport/model/xrReportCommands.h"
#include "xrreport/model/xrReportOptions.h"
#include "xrreport/model/xrUndoRedo.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A command named by its text. "A!x", "A!u", "A!r" fail in Execute, Undo or Redo with
// "A failed"; "-" has an empty text.
class TLoggingCommand : public IxrUndoRedoCommand {
public:
    // "B!u" gives the name B and the failing call u. Without "!" the failing call is a null
    // character, which equals none of x, r and u, so the command does not fail. A "!" must be
    // followed by a letter, since the next character is read unchecked.
    TLoggingCommand(const QString& script, QStringList& log) : log_(log)
    {
        const qsizetype bang = script.indexOf(u'!');
        name_ = bang < 0 ? script : script.left(bang);
        failsIn_ = bang < 0 ? QChar() : script.at(bang + 1);
    }
    // The 7 is a value that would stand out: a group of two commands is expected to report 2, so
    // its result is not built from what the commands return.
    qint32 Execute() override
    {
        call(u'x');
        return 7;
    }
    void Redo() override { call(u'r'); }
    void Undo() override { call(u'u'); }
    // The blanks around the name are deliberate input: the expected step texts are "A" and "A|B",
    // so the group has to trim what its commands deliver.
    QString GetData() override { return name_ == u"-" ? QString() : QStringLiteral(" %1 ").arg(name_); }

private:
    // The call is logged before it throws, so a failing one still leaves its trace: "A!x" gives
    // "x:A" and then the message "A failed".
    void call(QChar what)
    {
        log_.append(QString(what) + u':' + name_);
        if (what == failsIn_)
            throw rtl::Exception(name_ + QStringLiteral(" failed"));
    }
    // Shared by the commands of a script and the script runner, which puts the order of calls,
    // results and failures into one list. It has to outlive any call to Execute, Undo or Redo.
    QStringList& log_;
    QString name_;
    QChar failsIn_;
};

// Each entry's text, entries joined by ";", oldest first.
QString listText(const TUndoRedoCommandList& list)
{
    // An entry is a whole step, not a single command: a transaction of A and B followed by a lone
    // C reads "A|B;C".
    QStringList texts;
    for (const IxrUndoRedoCommandPtr& entry : list)
        texts.append(entry->GetData());
    return texts.join(u';');
}

// Runs "begin", "end", "exec X", "add X", "group", "undo N", "redo N", "clear" in turn;
// a step's failure is logged as "!text" and the script goes on.
QString runScript(TUndoRedoManager& manager, const QString& script)
{
    // Commands that remain in the manager still refer to this list after the function has
    // returned. From then on only GetData may be called on them, as it does not touch the log; an
    // Undo would write into a list that is gone.
    QStringList log;
    for (const QString& step : script.split(u';', Qt::SkipEmptyParts)) {
        // The verb and its argument are separated by exactly one blank. A count that is not a
        // number becomes 0, which moves nothing.
        const QStringList words = step.trimmed().split(u' ');
        const QString& verb = words.at(0);
        // The try block is inside the loop, so a failure ends its own step only. The later steps
        // then show the state in which the failure left the manager.
        try {
            if (verb == u"begin")
                manager.BeginTransaction();
            else if (verb == u"end")
                manager.EndTransaction();
            else if (verb == u"exec")
                manager.ExecCommand(std::make_shared<TLoggingCommand>(words.at(1), log));
            else if (verb == u"add")
                manager.AddCommand(std::make_shared<TLoggingCommand>(words.at(1), log));
            else if (verb == u"group")
                log.append(u'=' + QString::number(manager.ExecCommandGroup()));
            else if (verb == u"undo")
                manager.Undo(words.at(1).toInt());
            else if (verb == u"redo")
                manager.Redo(words.at(1).toInt());
            else if (verb == u"clear")
                manager.Clear();
            else
                ADD_FAILURE() << "unknown step " << step.toStdString();
        } catch (const rtl::Exception& e) {
            // The text follows the calls that led to it, so "x:B u:B !B failed" reads in the order
            // in which things happened.
            log.append(u'!' + e.Message());
        }
    }
    return log.join(u' ');
}

} // namespace

TEST(UndoRedo, ScriptsGiveTheCallsTheListsAndTheFailureTexts)
{
    // log is what runScript returns. The two lists and inTransaction describe the manager after
    // the last step, including a transaction that the script left open.
    struct Case {
        const char* name;
        const char* script;
        const char* log;
        const char* undoList;
        const char* redoList;
        bool inTransaction;
    };
    // Undo takes steps from the end of the undo list and appends them to the redo list, so undoing
    // A, B and C leaves "C;B;A", and redo 1 takes A from its end. The move comes before the call:
    // in "exec A; exec B!u; undo 2; redo 1" B is moved, then fails, and A is not reached. Redo
    // moves B back, but the group refuses because its undo never completed, which leaves "A;B".
    const Case cases[] = {
        {"a command outside a transaction is one step", "exec A; exec B", "x:A x:B", "A;B", "", false},
        {"undo and redo alternate any number of times", "exec A; undo 1; redo 1; undo 1; redo 1",
         "x:A u:A r:A u:A r:A", "A", "", false},
        {"undo more than there is undoes all, the most recent first",
         "exec A; exec B; exec C; undo 5", "x:A x:B x:C u:C u:B u:A", "", "C;B;A", false},
        {"then redo 1 redoes the oldest first", "exec A; exec B; exec C; undo 5; redo 1",
         "x:A x:B x:C u:C u:B u:A r:A", "A", "C;B", false},
        {"undo 0 and a negative count change nothing", "exec A; undo 0; undo -3; redo -1", "x:A", "A", "", false},
        {"undo and redo of empty lists change nothing", "undo 1; redo 1", "", "", "", false},
        {"a new step empties the redo list", "exec A; exec B; undo 1; exec C", "x:A x:B u:B x:C", "A;C", "",
         false},
        {"an empty transaction records nothing and keeps the redo list", "exec A; undo 1; begin; end",
         "x:A u:A", "", "A", false},
        {"inside a transaction exec records without running, group runs them in order",
         "begin; exec A; exec B; group; end", "x:A x:B =2", "A|B", "", false},
        {"a transaction's group undoes from the last to the first", "begin; exec A; exec B; group; end; undo 1",
         "x:A x:B =2 u:B u:A", "", "A|B", false},
        {"nested transactions share one group, only the outermost end records",
         "begin; exec A; begin; exec B; end; group; end", "x:A x:B =2", "A|B", "", false},
        {"a nested transaction is still open after its inner end", "begin; begin; exec A; end", "", "", "",
         true},
        {"add appends to the open group without running", "begin; add A; add B; end", "", "A|B", "", false},
        {"empty texts are left out of the step's text", "begin; add A; add -; add B; end", "", "A|B", "",
         false},
        {"end without begin fails and the level stays 0",
         "end; exec A", "!Unmatched TUndoRedoManager.BeginTransaction and EndTransaction x:A", "A", "", false},
        {"one end too many fails after the match", "begin; end; end",
         "!Unmatched TUndoRedoManager.BeginTransaction and EndTransaction", "", "", false},
        {"add outside a transaction fails with the unmatched text", "add A",
         "!Unmatched TUndoRedoManager.BeginTransaction and EndTransaction", "", "", false},
        {"group outside a transaction fails with the unmatched text", "group",
         "!Unmatched TUndoRedoManager.BeginTransaction and EndTransaction", "", "", false},
        {"undo inside a transaction fails and moves nothing", "exec A; begin; undo 1",
         "x:A !Cannot undo while in Transaction", "A", "", true},
        {"redo inside a transaction fails and moves nothing", "exec A; undo 1; begin; redo 1",
         "x:A u:A !Cannot Redo while in Transaction", "", "A", true},
        {"a failed execute is still recorded as a step", "exec A!x; undo 1", "x:A !A failed u:A", "", "A",
         false},
        {"a failed undo leaves the step moved, and redo is refused until it is undone",
         "exec A; exec B!u; undo 2; redo 1",
         "x:A x:B u:B !B failed !Must call TUndoRedoCommandGroup.Undo before calling Redo.", "A;B", "", false},
        {"a failed redo leaves the step moved, and a second undo is refused",
         "exec A!r; undo 1; redo 1; undo 1", "x:A u:A r:A !A failed !TUndoRedoCommandGroup.Undo already called",
         "", "A", false},
        {"a failed undo inside a group stops before the earlier commands",
         "begin; add A; add B!u; group; end; undo 1", "x:A x:B =2 u:B !B failed", "", "A|B", false},
        {"clear drops an open transaction and both lists", "exec A; exec B; undo 1; begin; exec C; clear; end",
         "x:A x:B u:B !Unmatched TUndoRedoManager.BeginTransaction and EndTransaction", "", "", false},
    };
    for (const Case& c : cases) {
        // A new manager for each row, because some scripts end with an open transaction or with
        // filled lists that would change the outcome of the next one.
        TUndoRedoManager manager;
        // The script has to run first; the checks below look at what it left behind.
        EXPECT_EQ(runScript(manager, QString::fromLatin1(c.script)), QString::fromLatin1(c.log)) << c.name;
        EXPECT_EQ(listText(manager.UndoList()), QString::fromLatin1(c.undoList)) << c.name;
        EXPECT_EQ(listText(manager.RedoList()), QString::fromLatin1(c.redoList)) << c.name;
        EXPECT_EQ(manager.InTransaction(), c.inTransaction) << c.name;
    }
}

TEST(UndoRedo, GroupTextUsesItsDelimiter)
{
    // The group is used here without a manager, which tests its text apart from steps and
    // transactions.
    QStringList log;
    TUndoRedoCommandGroup group;
    // "-" delivers an empty text and must not leave a gap: the result is "A|B|C", not "A||B|C".
    for (const char* script : {"A", "-", "B", "C"})
        group.Add(std::make_shared<TLoggingCommand>(QString::fromLatin1(script), log));
    EXPECT_EQ(group.GetData(), QStringLiteral("A|B|C"));
    EXPECT_EQ(group.DataDelimiter(), QChar(u'|'));
    // The delimiter is applied when the text is built, so changing it also affects commands that
    // were added earlier.
    group.SetDataDelimiter(u',');
    EXPECT_EQ(group.GetData(), QStringLiteral("A,B,C"));
    // A group without commands gives an empty text and no stray delimiter.
    EXPECT_EQ(TUndoRedoCommandGroup().GetData(), QString());
}

// A command held by a step and by its caller lives until the last holder lets go.
TEST(UndoRedo, CommandsLiveAsLongAsAListHoldsThem)
{
    // Declared before the manager and therefore destroyed after it, so the log outlasts the
    // commands the manager holds.
    QStringList log;
    TUndoRedoManager manager;
    // A weak pointer observes the command without keeping it alive; a shared one would make the
    // last check fail.
    std::weak_ptr<IxrUndoRedoCommand> watched;
    {
        // The inner scope ends this holder, so that afterwards the step in the manager is the only
        // one left.
        auto command = std::make_shared<TLoggingCommand>(QStringLiteral("A"), log);
        watched = command;
        manager.ExecCommand(command);
    }
    ASSERT_FALSE(watched.expired());
    // Undo moves the step to the redo list together with the same command object, so the command
    // must not expire on the way.
    manager.Undo(1);
    ASSERT_FALSE(watched.expired());
    EXPECT_EQ(manager.RedoList().at(0)->GetData(), QStringLiteral("A"));
    // Clear drops the redo list, which is the last holder at this point.
    manager.Clear();
    EXPECT_TRUE(watched.expired());
}

namespace {

struct ReportCommands : ::testing::Test {
    // Runs before the body of each test that uses this fixture, so the GUI application exists
    // before a report or a label is created.
    ReportCommands() { tlytest::ensureGuiApplication(); }
};

} // namespace

TEST_F(ReportCommands, StringCommandTogglesAndNamesItsProperty)
{
    TCalcReport report;
    // Declared after the report, so it is destroyed before the band it was created on. It is not
    // named here; the texts expected below rely on its getting the name Label1.
    TXRLabel label(report.Bands(DataBandIndex));
    label.SetText(QStringLiteral("A"));
    // The command is given the new text only. For Undo to bring back "A", it has to take the old
    // text from the label itself.
    TChangeStringPropertyCommand command(&report, &label, QStringLiteral("Text"), QStringLiteral("B"));
    EXPECT_EQ(command.GetData(), QStringLiteral("Type=ChangeStringProperty;ComponentName=Label1;PropertyName=Text"));
    QStringList seen;
    command.Execute();
    seen << label.Text();
    command.Undo();
    seen << label.Text();
    command.Redo();
    seen << label.Text();
    EXPECT_EQ(seen, QStringList({"B", "A", "B"}));
    // Execute, Undo and Redo have to release every lock they take, or the count would stay above
    // 0.
    EXPECT_EQ(report.LockCount(), 0);
}

TEST_F(ReportCommands, InvertTwiceRestoresAndNamesAreFoundWithoutCase)
{
    TCalcReport report;
    TXRLabel label(report.Bands(DataBandIndex));
    // The lower-case spelling must still find WordWrap.
    TInvertBooleanPropertyCommand invert(&report, &label, QStringLiteral("wordwrap"));
    // Inverting is its own inverse: the label starts with false, the first Execute gives true and
    // the second gives false again, without any Undo in between.
    invert.Execute();
    EXPECT_TRUE(label.WordWrap());
    invert.Execute();
    EXPECT_FALSE(label.WordWrap());

    TChangeStringPropertyCommand link(&report, &label, QStringLiteral("Hyperlink"), QStringLiteral("http://x"));
    link.Execute();
    EXPECT_EQ(label.HyperLink(), QStringLiteral("http://x"));
    // The text repeats the name as the caller spelled it, "Hyperlink", and not the spelling of the
    // property that was found.
    EXPECT_EQ(link.GetData(), QStringLiteral("Type=ChangeStringProperty;ComponentName=Label1;PropertyName=Hyperlink"));
}

TEST_F(ReportCommands, IntegerCommandReachesThePublicPixelGeometry)
{
    TCalcReport report;
    TXRLabel label(report.Bands(DataBandIndex));
    // These two values come back as the "before" values of the rows. TextIndent is not set, so its
    // row expects the label's initial 2.
    label.SetLeftPix(10);
    label.SetHeightPix(20);
    // read is a function because the value has to be fetched anew after each step; a stored number
    // would be out of date.
    struct Case { const char* property; qint32 value; std::function<qint32()> read; qint32 before; };
    const Case cases[] = {
        {"LeftPix", 25, [&] { return label.LeftPix(); }, 10},
        {"HeightPix", 7, [&] { return label.HeightPix(); }, 20},
        {"TextIndent", 5, [&] { return label.TextIndent(); }, 2},
    };
    for (const Case& c : cases) {
        TChangeIntegerPropertyCommand command(&report, &label, QString::fromLatin1(c.property), c.value);
        command.Execute();
        EXPECT_EQ(c.read(), c.value) << c.property;
        // Besides being checked, this puts the label back, so the rows do not depend on one
        // another.
        command.Undo();
        EXPECT_EQ(c.read(), c.before) << c.property;
        EXPECT_EQ(command.GetData(),
                  QStringLiteral("Type=ChangeIntegerProperty;ComponentName=Label1;PropertyName=") + c.property);
    }
}

TEST_F(ReportCommands, FailuresLeaveTheReportUnlockedAndNoReportDoesNothing)
{
    TCalcReport report;
    TXRLabel label(report.Bands(DataBandIndex));
    // run builds a temporary command and executes it at once, so it does not matter to a row
    // whether the constructor or Execute throws.
    struct Case { const char* name; std::function<void()> run; const char* text; };
    // Two kinds of failure: the name is not found, or it is found with the wrong type. LeftPix
    // counts as unknown for a string command although the integer command reaches it, while
    // FontSize is found and refused for its type.
    const Case cases[] = {
        {"unknown property", [&] { TChangeStringPropertyCommand(&report, &label, "NoSuch", "x").Execute(); },
         "Unknown property: \"NoSuch\""},
        {"public property for a string", [&] { TChangeStringPropertyCommand(&report, &label, "LeftPix", "x").Execute(); },
         "Unknown property: \"LeftPix\""},
        {"string command on an integer", [&] { TChangeStringPropertyCommand(&report, &label, "FontSize", "x").Execute(); },
         "Invalid property type: FontSize"},
        {"invert on a string", [&] { TInvertBooleanPropertyCommand(&report, &label, "Text").Execute(); },
         "Invalid property type: Text"},
    };
    for (const Case& c : cases) {
        try {
            c.run();
            // Reached only if nothing was thrown. ADD_FAILURE records the failure without leaving
            // the loop, so the lock count and the other rows are still checked.
            ADD_FAILURE() << c.name;
        } catch (const rtl::Exception& e) {
            EXPECT_EQ(e.Message(), QString::fromLatin1(c.text)) << c.name;
        }
        // The exception leaves the command halfway, so the lock has to be released on that path
        // too.
        EXPECT_EQ(report.LockCount(), 0) << c.name;
    }
    label.SetText(QStringLiteral("A"));
    // Without a report the command neither writes nor throws, and the label keeps "A".
    TChangeStringPropertyCommand(nullptr, &label, QStringLiteral("Text"), QStringLiteral("B")).Execute();
    EXPECT_EQ(label.Text(), QStringLiteral("A"));
}

// With undo on, each setter call is one step that undoes and redoes any number of times,
// and the report hands the step's text to OnUndoRedo.
TEST_F(ReportCommands, SettersWithUndoOnAreStepsOfTheReport)
{
    TCalcReport report;
    TXRLabel label(report.Bands(DataBandIndex));
    TXRCheckbox checkbox(report.Bands(DataBandIndex));
    TxrReportReportOptions& options = *report.ReportOptions();
    // Set before undo is switched on, so that these starting values do not become steps
    // themselves.
    label.SetText(QStringLiteral("A"));
    label.SetLeftPix(10);
    report.FUseUndoRedo = true;
    QStringList events;
    int changes = 0;
    report.OnUndoRedo = [&](rtl::TPersistent*, const QString& data) { events << data; };
    report.OnChange = [&](rtl::TPersistent*) { ++changes; };

    // change calls the setter, read returns the value as text so that all types share one
    // comparison, and data is the text expected at OnUndoRedo.
    struct Case {
        const char* name;
        std::function<void()> change;
        std::function<QString()> read;
        const char* before;
        const char* after;
        const char* data;
    };
    // Booleans and enumerations are compared as numbers, so cbtRadioButton reads "2" and dpmVert
    // reads "3". An option object appears under the component name ReportOptions. The variable
    // list comes back changed: the name is in upper case and the line has an end, so "Total=5"
    // reads "TOTAL=5\r\n".
    const Case cases[] = {
        {"string", [&] { label.SetText(QStringLiteral("B")); }, [&] { return label.Text(); }, "A", "B",
         "Type=ChangeStringProperty;ComponentName=Label1;PropertyName=Text"},
        {"Boolean", [&] { label.SetWordWrap(true); }, [&] { return QString::number(label.WordWrap()); }, "0", "1",
         "Type=InvertBooleanProperty;ComponentName=Label1;PropertyName=WordWrap"},
        {"public integer", [&] { label.SetLeftPix(30); }, [&] { return QString::number(label.LeftPix()); }, "10",
         "30", "Type=ChangeIntegerProperty;ComponentName=Label1;PropertyName=LeftPix"},
        {"single", [&] { label.SetTopMM(2.5f); }, [&] { return QString::number(label.TopMM()); }, "0", "2.5",
         "Type=ChangeSingleProperty;ComponentName=Label1;PropertyName=TopMM"},
        {"enumeration of an object", [&] { checkbox.SetCheckBoxType(cbtRadioButton); },
         [&] { return QString::number(checkbox.CheckBoxType()); }, "0", "2",
         "Type=ChangeCheckboxTypeProperty;ComponentName=Checkbox1;PropertyName=CheckboxType"},
        {"enumeration of the options", [&] { options.SetDuplexMode(dpmVert); },
         [&] { return QString::number(options.DuplexMode()); }, "0", "3",
         "Type=ChangeDuplexModeProperty;ComponentName=ReportOptions;PropertyName=DuplexMode"},
        {"string list", [&] {
             // This list is gone once the setter has returned, yet a later redo must still bring
             // the variable back, so the step cannot depend on the caller's list.
             rtl::TStringList lines;
             lines.Add(QStringLiteral("Total=5"));
             options.SetVariables(lines);
         },
         [&] { return options.VariablesList().Text(); }, "", "TOTAL=5\r\n",
         "Type=ChangeStringListProperty;ComponentName=ReportOptions;PropertyName=Variables"},
    };
    for (const Case& c : cases) {
        events.clear();
        changes = 0;
        // Steps of earlier rows stay in the undo list, so the check below is for one more than
        // before and not for a fixed size.
        const qsizetype steps = report.UndoRedoManager().UndoList().size();
        c.change();
        EXPECT_EQ(c.read(), QString::fromLatin1(c.after)) << c.name;
        EXPECT_EQ(report.UndoRedoManager().UndoList().size(), steps + 1) << c.name;
        // The setter raises OnChange once, although the value is written by way of a command.
        EXPECT_EQ(changes, 1) << c.name;
        QStringList values;
        // Two rounds, because a step that lost its old or new value while being undone or redone
        // would still pass the first.
        for (int i = 0; i < 2; ++i) {
            report.Undo();
            values << c.read();
            report.Redo();
            values << c.read();
        }
        EXPECT_EQ(values, QStringList({c.before, c.after, c.before, c.after})) << c.name;
        // Two undos and two redos give four events. The setter call itself gives none, otherwise
        // there would be five.
        EXPECT_EQ(events, QStringList(4, QString::fromLatin1(c.data))) << c.name;
        // One change from the setter and one from each of the four undo and redo calls.
        EXPECT_EQ(changes, 5) << c.name;
        EXPECT_EQ(report.LockCount(), 0) << c.name;
    }
    // Each undo above was followed by its redo, so nothing is left to redo.
    EXPECT_TRUE(report.UndoRedoManager().RedoList().isEmpty());
    // With both lists empty, Undo and Redo must do nothing: the label keeps the "B" that the first
    // row left.
    report.UndoRedoManager().Clear();
    report.Undo();
    report.Redo();
    EXPECT_EQ(label.Text(), QStringLiteral("B"));
}

TEST_F(ReportCommands, RenamingWithUndoOnIsAStepThatFollowsTheName)
{
    TCalcReport report;
    TXRLabel label(report.Bands(DataBandIndex));
    report.FUseUndoRedo = true;
    QStringList events;
    report.OnUndoRedo = [&](rtl::TPersistent*, const QString& data) { events << data; };
    // The change goes through ChangeName and not SetName, and is the only step in this test.
    label.ChangeName(QStringLiteral("Caption"));
    EXPECT_EQ(label.Name(), QStringLiteral("Caption"));
    // The lookup has to follow the name in each direction; a stale entry would still find the
    // label under its former name only.
    EXPECT_EQ(report.FindComponentByName(QStringLiteral("Caption")), &label);
    report.Undo();
    EXPECT_EQ(label.Name(), QStringLiteral("Label1"));
    EXPECT_EQ(report.FindComponentByName(QStringLiteral("Label1")), &label);
    report.Redo();
    EXPECT_EQ(label.Name(), QStringLiteral("Caption"));
    // The text is made after the step has run and uses the name valid then: the undo reports
    // Label1 and the redo Caption. The rename itself reports nothing.
    EXPECT_EQ(events, QStringList({"Type=ChangeNameProperty;ComponentName=Label1;PropertyName=Name",
                                   "Type=ChangeNameProperty;ComponentName=Caption;PropertyName=Name"}));
    EXPECT_EQ(report.LockCount(), 0);
}
