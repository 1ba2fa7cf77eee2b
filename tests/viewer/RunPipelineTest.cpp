// The report run on SQLite files (checked by sqlite3): the template loaded, its SQL's
// macros substituted and parameters bound from the command line, the dataset handed
// to the report, the host asked in order; connections reused and freed; static
// reports and their password; connection overrides; the run's failures.

#include "RunPipelineSupport.h"

#include "platform/data/DataSet.h"
#include "platform/rtl/rtlStreams.h"
#include "support/GuiTestApplication.h"
#include "support/TestSupport.h"
#include "viewer/core/UIServices.h"
#include "xrreport/model/xrDataOptions.h"

#include <QDate>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using runtest::errorOf;
using runtest::rowsOf;
using runtest::TRecordingHost;
using runtest::TScriptedPrompts;

// The connection components among what Owner owns (the driver links are there too).
int connectionsOf(const rtl::TComponent& owner)
{
    // The cast gives null for a component that is no connection, which adds 0 to the count.
    int count = 0;
    for (int i = 0; i < owner.ComponentCount(); ++i)
        count += dynamic_cast<TCustomConnection*>(owner.Components(i)) ? 1 : 0;
    return count;
}

// Gives each test a small SQLite file of its own and the sqlite3 program as a second reader of it,
// so expected rows come from outside the code under test.
class RunPipeline : public ::testing::Test {
protected:
    void SetUp() override
    {
        tlytest::ensureGuiApplication();
        if (QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty())
            TLY_CHECKER_MISSING("sqlite3");
        // Set before the first statement, because sqlite() and the default template connection
        // both read this path.
        db = dir.filePath(QStringLiteral("people.db"));
        // bob and cy share the birth year 1990, so a filter on the year alone leaves two rows and
        // one on the city is needed to get down to a single row.
        for (const char* sql : {"create table people (name varchar(10), city varchar(10), born int)",
                                "insert into people values ('bob', 'rome', 1990)",
                                "insert into people values ('al', 'oslo', 1985)",
                                "insert into people values ('cy', 'lima', 1990)",
                                "insert into people values ('di', 'kyiv', 2001)"})
            sqlite(QString::fromLatin1(sql));
    }
    // sqlite3 puts "|" between columns unless told otherwise, which matches the form rowsOf gives.
    // Empty lines are dropped with the last line end, so a row made of one empty value would be
    // lost here.
    QStringList sqlite(const QString& sql)
    {
        return tlytest::runProgram(QStringLiteral("sqlite3"), {db, sql}).split(u'\n', Qt::SkipEmptyParts);
    }
    // A template of a database source on the SQLite file.
    QString writeTemplate(const QString& name, TxrDatasetType type, const QString& text,
                          const std::function<void(TConnectionAttrs&)>& attrsOf = {}, bool prompt = true)
    {
        // An empty attrsOf means the fixture's own database file. A function that sets nothing is
        // not empty and gives a template without a connection definition. Writing the same name
        // twice replaces the file.
        const QString path = dir.filePath(name);
        runtest::writeTemplate(path, type, text, attrsOf ? attrsOf : [this](TConnectionAttrs& attrs) {
            attrs.Initialize(dbtFireDAC, ddSQLite, dntFile);
            attrs.SetParamValue(cprDatabase, db);
        }, prompt);
        return path;
    }

    QTemporaryDir dir;
    QString db;
};

// Follows one command-line run from its lists to the formatted report, and checks the SQL text,
// the rows and what the host was asked on the way.
TEST_F(RunPipeline, CommandLineMacrosAndParametersReachTheDatasetAndTheHostIsAskedInOrder)
{
    TRecordingHost host;
    TScriptedPrompts prompts;
    const QString path = writeTemplate(
        QStringLiteral("people.drq"), rdstQuery,
        QStringLiteral("select name, city from <<TBL>> where born = :born and city <> :city order by name"), {},
        false);
    TCommandLineState& state = host.runState.CommandLine;
    state.CommandLineRun = true;
    // The lists are paired by position, so the second name, tbl, gets the second value, people. It
    // also matches <<TBL>> although the case differs, as BORN matches :born below.
    state.ProgramArguments = {QStringLiteral("/sqlmacronames=X%#%tbl"), QStringLiteral("/sqlmacrovalues=none%#%people")};
    state.RunSQLParams = ParseSQLParamLists(QStringLiteral("BORN%#%city"), QStringLiteral("1990%#%rome"),
                                            QStringLiteral("integer%#%string"), CommandLineListSeparator);
    host.setPath(path);
    host.run();

    // Of the two people born in 1990, bob lives in rome and is left out by the city, so cy|lima
    // remains. The next check states that row outright, in case both sides came back empty.
    EXPECT_EQ(rowsOf(host.report),
              sqlite(QStringLiteral("select name, city from people where born = 1990 and city <> 'rome' order by name")));
    EXPECT_EQ(rowsOf(host.report), QStringList{QStringLiteral("cy|lima")});
    // The macro has become the table's name while :born and :city are still there, which shows
    // that the parameter values were bound and not written into the text.
    EXPECT_EQ(host.report.DataOptions()->Dataset()->SQL(),
              QStringLiteral("select name, city from people where born = :born and city <> :city order by name"));
    EXPECT_EQ(host.calls, (QStringList{QStringLiteral("ApplyPageOptions"), QStringLiteral("FormatReport")}));
    // "Ready" is the status the host had before the run, put back after the database was opened.
    EXPECT_EQ(host.statuses, (QStringList{QStringLiteral("Opening database..."), QStringLiteral("Ready")}));
    EXPECT_EQ(host.captions, QStringList{QStringLiteral("Print")});
    // Running a report attaches a dataset to it, yet that must not leave it looking edited.
    EXPECT_FALSE(host.report.Modified());
    EXPECT_TRUE(prompts.asked.isEmpty()) << prompts.asked.join(u'\n').toStdString();
}

// A failed write of the pages of a command line's export names the export first, also
// where the host (a window) ends the command line's run as formatting fails; a run
// without an export, or a failure that names the export already, keeps its message.
TEST_F(RunPipeline, PagesThatCannotBeWrittenNameTheExportTheyServe)
{
    // The parameter flag is off and the query has no parameters, so nothing can interrupt the run
    // before formatting.
    const QString path = writeTemplate(QStringLiteral("people.drq"), rdstQuery,
                                       QStringLiteral("select name from people"), {}, false);
    const QString pages = QStringLiteral("Cannot write the pages of the report in the temporary folder \"/t\". File too large");
    const QString named = QStringLiteral("Cannot write file \"/out/r.pdf\". No space left on device");
    // The expected text is the failure with the export's name put in front, or the failure as it
    // stands. In the third case the name is already there and must not appear twice.
    const struct {
        const char* name;
        bool exportRequested;
        QString failure;
        QString expected;
    } cases[] = {
        {"an export", true, pages, QStringLiteral("Cannot write file \"/out/r.pdf\". ") + pages},
        {"no export", false, pages, pages},
        {"named already", true, named, named},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TRecordingHost host;
        TScriptedPrompts prompts;
        TCommandLineState& state = host.runState.CommandLine;
        state.CommandLineRun = true;
        state.RunOptions.ExportRequested = c.exportRequested;
        state.RunOptions.ExportToFile = QStringLiteral("/out/r.pdf");
        // The flag is cleared before the exception is raised, as a window does it. Code that looks
        // at CommandLineRun only after the failure would take this for an ordinary run and leave
        // the export out of the message.
        host.onFormat = [&state, &c] {
            state.CommandLineRun = false;
            throw rtl::EWriteError(c.failure);
        };
        host.setPath(path);
        // Catches the exception itself in place of using errorOf, so its type is checked along
        // with the message: the changed text must still arrive as an EWriteError.
        try {
            host.run();
            ADD_FAILURE() << "the run went on";
        } catch (const rtl::EWriteError& e) {
            EXPECT_EQ(e.Message(), c.expected);
        }
    }
}

// Two different templates on the same file share one connection, and freeing takes away the
// component as well as the dataset that used it.
TEST_F(RunPipeline, ASecondRunReusesTheConnectionAndFreeingLeavesNone)
{
    TRecordingHost host;
    TScriptedPrompts prompts;
    host.setPath(writeTemplate(QStringLiteral("a.drq"), rdstQuery, QStringLiteral("select name from people")));
    host.run();
    // Asserted and not merely expected, because the item is accessed by index right after.
    ASSERT_EQ(host.runState.Connections.Count(), 1);
    ASSERT_EQ(connectionsOf(host.owner), 1);
    rtl::TComponent* first = host.runState.Connections.Items(0)->ConnectionObjects()->Connection();
    ASSERT_NE(first, nullptr);

    // The second template reads a table where the first sent a query, so reuse depends on the
    // connection's attributes and not on the text or the kind of dataset.
    host.setPath(writeTemplate(QStringLiteral("b.drq"), rdstTable, QStringLiteral("people")));
    host.run();
    EXPECT_EQ(host.runState.Connections.Count(), 1);
    EXPECT_EQ(connectionsOf(host.owner), 1);
    // An equal count could also come from closing one connection and opening another; the same
    // pointer as before rules that out.
    EXPECT_EQ(host.runState.Connections.Items(0)->ConnectionObjects()->Connection(), first);
    EXPECT_EQ(rowsOf(host.report).size(), 4);
    EXPECT_EQ(rowsOf(host.report), sqlite(QStringLiteral("select * from people")));

    FreeReportConnections(host);
    EXPECT_EQ(host.owner.ComponentCount(), 0) << "connections and driver links freed";
    // The dataset worked on a connection that no longer exists, so the report must have let go of
    // it too.
    EXPECT_EQ(host.report.DataOptions()->Dataset(), nullptr);
    // Items may stay in the list after freeing, but without a connection object, so that a later
    // run connects again.
    for (int i = 0; i < host.runState.Connections.Count(); ++i)
        EXPECT_EQ(host.runState.Connections.Items(i)->ConnectionObjects()->Connection(), nullptr);
}

// Opens three databases in one host and frees them together, once with ordinary items and once
// with the last one marked temporary.
TEST_F(RunPipeline, ClosingAfterThreeDatabasesFreesEveryConnectionAndDropsATemporaryLastItem)
{
    for (const bool temporary : {false, true}) {
        TRecordingHost host;
        QStringList files;
        for (const char* name : {"one.db", "two.db", "three.db"}) {
            // The path is added first, so the size is already 1, 2 or 3 when it is written into
            // the table. Each database thus holds its own number, and the row read back tells
            // which file the report opened.
            files << dir.filePath(QString::fromLatin1(name));
            tlytest::runProgram(QStringLiteral("sqlite3"),
                                {files.last(), QStringLiteral("create table t (n int); insert into t values (%1)")
                                                   .arg(files.size())});
            // The template is overwritten in each round. The lambda may hold the list by reference
            // because it is called while the template is being written and not kept.
            host.setPath(writeTemplate(QStringLiteral("t.drq"), rdstQuery, QStringLiteral("select n from t"),
                                               [&](TConnectionAttrs& attrs) {
                                                   attrs.Initialize(dbtFireDAC, ddSQLite, dntFile);
                                                   attrs.SetParamValue(cprDatabase, files.last());
                                               }));
            host.run();
            EXPECT_EQ(rowsOf(host.report), QStringList{QString::number(files.size())});
        }
        // Connections to other databases stay open while a new one is added; none is replaced.
        ASSERT_EQ(host.runState.Connections.Count(), 3);
        EXPECT_EQ(connectionsOf(host.owner), 3);
        // Index 2 is the last of the three. After freeing, the temporary item is gone from the
        // list and two remain; without the mark all three stay, emptied of their connections.
        host.runState.Connections.Items(2)->SetTemporary(temporary);
        FreeReportConnections(host);
        EXPECT_EQ(host.runState.Connections.Count(), temporary ? 2 : 3);
        EXPECT_EQ(host.owner.ComponentCount(), 0);
        for (int i = 0; i < host.runState.Connections.Count(); ++i)
            EXPECT_EQ(host.runState.Connections.Items(i)->ConnectionObjects()->Connection(), nullptr);
        // The outer loop uses the same file names again, and "create table t" would fail on a
        // database that still has the table.
        for (const QString& file : files)
            QFile::remove(file);
    }
}

// A macro without a value (none given, the prompt cancelled) stays in the SQL as
// written and the query is sent: "<<" and ">>" are shift operators, and where the text
// is no valid SQL the server's own error says so.
TEST_F(RunPipeline, MacroValuesComeFromTheRightPlaceAndATokenWithoutOneStaysAsWritten)
{
    const QString year = QString::number(QDate::currentDate().year());
    // The same text is an expression or a macro depending on whether x has a value. Without one,
    // SQLite works out (1<<x)>>1, which for x = 1, 2, 3 gives 1, 2, 4. With x = 2 the token is
    // replaced by 2 between the two ones and the query becomes "select 121".
    const struct {
        const char* name;
        // Decides whether the macro lists count. With the flag off, a list that gives V the value
        // 1 is passed over, the person is asked, and the answer 5 is used.
        bool commandLine;
        // A direct option needs its value in brackets: [7] gives 7 without a question, while a
        // bare 7 leaves the macro open and the typed 8 is taken.
        QStringList arguments;
        std::optional<QString> typed;  // the person's answer; none: Cancel
        const char* sql;               // the template's text
        QString rows;                  // the dataset's rows, joined by " "; empty: the query failed
        // A macro that occurs more than once is asked for once: <<V>> * <<v>> with the answer 2
        // becomes 2 * 2 and gives 4. A token inside a string literal is not asked for at all.
        int prompts;
    } cases[] = {
        {"direct option", true, {QStringLiteral("-querymacro_v=[7]")}, std::nullopt, "select <<V>> as v", QStringLiteral("7"), 0},
        {"direct option without brackets asks", true, {QStringLiteral("-querymacro_v=7")}, QStringLiteral("8"),
         "select <<V>> as v", QStringLiteral("8"), 1},
        {"system macro", false, {}, std::nullopt, "select <<SYSTEM_YEAR>> as y", year, 0},
        {"system names are exact", false, {}, std::nullopt, "select <<system_year>> as y", QString(), 1},
        {"typed, every occurrence, case ignored", false, {}, QStringLiteral("2"), "select <<V>> * <<v>> as v", QStringLiteral("4"), 1},
        {"cancelled: the server refuses the token", false, {}, std::nullopt, "select <<V>> as v", QString(), 1},
        {"cancelled: shift operators run as written", false, {}, std::nullopt,
         "select 1<<x>>1 as v from (select 1 as x union all select 2 union all select 3)", QStringLiteral("1 2 4"), 1},
        {"given: the token is a macro", true, {QStringLiteral("/querymacro_x=[2]")}, std::nullopt,
         "select 1<<x>>1 as v", QStringLiteral("121"), 0},
        {"lists outside a command-line run ask", false,
         {QStringLiteral("/sqlmacronames=V"), QStringLiteral("/sqlmacrovalues=1")}, QStringLiteral("5"),
         "select <<V>> as v", QStringLiteral("5"), 1},
        {"inside a string it is no macro", false, {}, QStringLiteral("x"), "select '<<V>>' as v", QStringLiteral("<<V>>"), 0},
    };
    for (const auto& c : cases) {
        TRecordingHost host;
        TScriptedPrompts prompts;
        prompts.value = c.typed;
        host.runState.CommandLine.CommandLineRun = c.commandLine;
        host.runState.CommandLine.ProgramArguments = c.arguments;
        host.setPath(writeTemplate(QStringLiteral("m.drq"), rdstQuery, QString::fromLatin1(c.sql)));
        // Taken as text so that a case that is meant to fail and one that is not go through the
        // same call.
        const QString error = errorOf([&] { host.run(); });
        if (!c.rows.isEmpty()) {
            EXPECT_EQ(error, QString()) << c.name;
            EXPECT_EQ(rowsOf(host.report).join(u' '), c.rows) << c.name;
            // Two calls mean that both the page options and the formatting were reached; a failed
            // query must reach neither.
            EXPECT_EQ(host.calls.size(), 2) << c.name;
        } else {
            EXPECT_TRUE(error.contains(QLatin1String("syntax error"))) << c.name << ": " << qPrintable(error);
            EXPECT_TRUE(host.calls.isEmpty()) << c.name;
        }
        // Compared before the first question is looked at, and followed by a test for one, since
        // first() on an empty list is not allowed.
        EXPECT_EQ(prompts.asked.size(), c.prompts) << c.name;
        if (c.prompts == 1) {
            EXPECT_TRUE(prompts.asked.first().startsWith(u"value|Value required.|<<")) << c.name;
        }
    }
}

// Goes through where a parameter's value can come from: the command line, the template or the
// dialog, with and without a person there.
TEST_F(RunPipeline, QueryParametersFromTheCommandLineSystemNamesOrAPerson)
{
    const QString year = QString::number(QDate::currentDate().year());
    // The record of a question holds enum values as numbers. Taking them from the enums keeps the
    // expected text right if their order changes.
    const QString sqlite = QString::number(int(ddSQLite));
    const QString integer = QString::number(int(rtl::ftInteger));
    const struct {
        const char* name;
        bool commandLine;
        // With the flag on, a value from the command line does not settle the matter: the dialog
        // still opens, filled with 41, and Cancel ends the run. Unattended, the same 41 is used
        // without a question.
        bool prompt;      // the template's parameter asks for its value
        bool unattended;
        const char* names;
        const char* values;
        std::optional<QString> typed;  // the person's answer; none: Cancel
        // An empty text and nullptr mean different things here: "" is a row whose one cell is
        // empty, as NULL from the command line gives, while nullptr says there was no formatted
        // report.
        const char* row;               // nullptr: the run ended without formatting
        // Holds name, type, value and driver in the form TScriptedPrompts records them. Outside a
        // command-line run the 41 is ignored, so the dialog opens with the template's value 0.
        QString asked;                 // what the dialog opened with
    } cases[] = {
        {"command line, name case ignored", true, false, false, "P", "41", std::nullopt, "41", QString()},
        {"command line NULL", true, false, false, "p", "NULL", std::nullopt, "", QString()},
        {"command line, prompt wanted: the dialog opens with the value", true, true, false, "p", "41", std::nullopt,
         nullptr, QStringLiteral("param|p|%1|41|%2").arg(integer, sqlite)},
        {"command line, prompt wanted, nobody there: the value stands", true, true, true, "p", "41", std::nullopt,
         "41", QString()},
        {"not a command-line run: the template's value", false, false, false, "p", "41", std::nullopt, "0",
         QString()},
        {"not a command-line run: a person", false, true, false, "p", "41", QStringLiteral("5"), "5",
         QStringLiteral("param|p|%1|0|%2").arg(integer, sqlite)},
        {"not a command-line run, nobody there", false, true, true, "p", "41", std::nullopt, nullptr, QString()},
    };
    for (const auto& c : cases) {
        TRecordingHost host;
        TScriptedPrompts prompts;
        prompts.paramValue = c.typed;
        // Set before the run in each round, false included, so that a round does not inherit the
        // mode of the one before.
        SetUnattendedMode(c.unattended);
        TCommandLineState& state = host.runState.CommandLine;
        state.CommandLineRun = c.commandLine;
        state.RunSQLParams = ParseSQLParamLists(QString::fromLatin1(c.names), QString::fromLatin1(c.values),
                                                QStringLiteral("integer"), CommandLineListSeparator);
        host.setPath(
            writeTemplate(QStringLiteral("p.drq"), rdstQuery, QStringLiteral("select :p as v"), {}, c.prompt));
        const QString written = runtest::standardErrorOf([&] { host.run(); });
        SetUnattendedMode(false);
        if (c.row) {
            EXPECT_EQ(rowsOf(host.report), QStringList{QString::fromLatin1(c.row)}) << c.name;
            EXPECT_EQ(host.calls.size(), 2) << c.name;
        } else {
            EXPECT_TRUE(host.calls.isEmpty()) << c.name;
        }
        // In unattended mode the list must stay empty even though scripted prompts are installed,
        // so the question may not reach them.
        EXPECT_EQ(prompts.asked, c.asked.isEmpty() ? QStringList() : QStringList{c.asked}) << c.name;
        // True for the last case alone: the other unattended one has its value from the command
        // line and runs to the end.
        const bool askedNobody = c.unattended && !c.row;
        EXPECT_EQ(host.runState.CommandLine.UnattendedPrompts, askedNobody ? 1 : 0) << c.name;
        // The whole text is compared, line end included. In the other cases nothing may be written
        // to standard error.
        EXPECT_EQ(written, askedNobody ? QStringLiteral("Query parameter: p: its value is missing (give it with "
                                                        "/sqlparamnames=, /sqlparamvalues= and /sqlparamtypes=)\n")
                                       : QString())
            << c.name;
    }
}

// Checks the built-in names by themselves, without running a report, and then that the command
// line's parameters take precedence over them.
TEST_F(RunPipeline, SystemVariableValues)
{
    const QDate today = QDate::currentDate();
    // The names must match exactly, brackets and upper case included. For a name that is not
    // found, both outputs must keep what they held before the call.
    const struct {
        const char* name;
        TFieldType type;
        QString value;  // empty: not found
    } cases[] = {
        {"<<SYSTEM_YEAR>>", rtl::ftInteger, QString::number(today.year())},
        {"<<SYSTEM_MONTH>>", rtl::ftInteger, QString::number(today.month())},
        {"<<SYSTEM_DAY>>", rtl::ftInteger, QString::number(today.day())},
        {"<<system_year>>", rtl::ftUnknown, QString()},
        {"SYSTEM_YEAR", rtl::ftUnknown, QString()},
    };
    for (const auto& c : cases) {
        TFieldType type = rtl::ftUnknown;
        QString value;
        EXPECT_EQ(GetSystemVariableValue(QString::fromLatin1(c.name), type, value), !c.value.isEmpty()) << c.name;
        EXPECT_EQ(value, c.value) << c.name;
        EXPECT_EQ(type, c.type) << c.name;
    }
    // These move with the clock, so a fixed expectation could differ by the time of the call. It
    // is enough that there is a value and that the type is right: a date for SYSTEM_DATE, a date
    // with time for the other two.
    for (const char* name : {"<<SYSTEM_DATE>>", "<<SYSTEM_DATETIME>>", "<<SYSTEM_TIME>>"}) {
        TFieldType type = rtl::ftUnknown;
        QString value;
        EXPECT_TRUE(GetSystemVariableValue(QString::fromLatin1(name), type, value)) << name;
        EXPECT_FALSE(value.isEmpty()) << name;
        EXPECT_EQ(type, QLatin1String(name) == QLatin1String("<<SYSTEM_DATE>>") ? rtl::ftDate : rtl::ftDateTime) << name;
    }
    // A command-line run's parameters come first, an empty value included.
    TRecordingHost host;
    // GetSystemVariableValue is given no host. It finds this command line because the host
    // registers itself through its scope member for as long as it lives.
    host.runState.CommandLine.CommandLineRun = true;
    // The parameter's name is in lower case and still answers for <<SYSTEM_YEAR>>, though the
    // built-in names above do not ignore case.
    host.runState.CommandLine.RunSQLParams = ParseSQLParamLists(QStringLiteral("<<system_year>>"), QString(),
                                                         QStringLiteral("string"), CommandLineListSeparator);
    TFieldType type = rtl::ftUnknown;
    // Starts with some text, so that an empty value that was really assigned can be told from one
    // left alone.
    QString value = QStringLiteral("old");
    EXPECT_TRUE(GetSystemVariableValue(QStringLiteral("<<SYSTEM_YEAR>>"), type, value));
    EXPECT_EQ(value, QString());
    EXPECT_EQ(type, rtl::ftString);
}

// Applies the overrides to a set of attributes first, then lets a whole run read from the database
// they name.
TEST_F(RunPipeline, ConnectionOverridesTakeTheFirstOccurrence)
{
    // Of two options with the same name the first wins, so /a.db stays although /b.db follows.
    // Names ignore case, values keep their blanks, and a word with no prefix or with two slashes
    // changes nothing.
    const struct {
        const char* name;
        QStringList arguments;
        const char* user;
        const char* password;
        const char* expected;  // name|database|server|port|user|password
    } cases[] = {
        {"changedb twice", {QStringLiteral("/changedb=/a.db"), QStringLiteral("-changedb=/b.db")}, "", "",
         "n0|/a.db|s0|1|u0|p0"},
        {"name alone", {QStringLiteral("/changedbname=Other")}, "", "", "Other|/orig.db|s0|1|u0|p0"},
        {"server and port, upper case", {QStringLiteral("-CHANGEDBSERVER=h2"), QStringLiteral("/ChangeDBPort=5433")},
         "", "", "n0|/orig.db|h2|5433|u0|p0"},
        {"value not trimmed", {QStringLiteral("/changedbserver= h3 ")}, "", "", "n0|/orig.db| h3 |1|u0|p0"},
        {"user and password from the run options", {}, "u1", "p1", "n0|/orig.db|s0|1|u1|p1"},
        {"not an option", {QStringLiteral("changedb=/c.db"), QStringLiteral("//changedb=/d.db")}, "", "",
         "n0|/orig.db|s0|1|u0|p0"},
    };
    for (const auto& c : cases) {
        TConnectionAttrs attrs;
        attrs.Initialize(dbtFireDAC, ddPGSQL, dntAlias);
        // Each parameter starts with a value unlike the others, so an override that lands on the
        // wrong one shows in the joined text.
        attrs.SetParamValue(cprName, QStringLiteral("n0"));
        attrs.SetParamValue(cprDatabase, QStringLiteral("/orig.db"));
        attrs.SetParamValue(cprServer, QStringLiteral("s0"));
        attrs.SetParamValue(cprPort, QStringLiteral("1"));
        attrs.SetParamValue(cprUserName, QStringLiteral("u0"));
        attrs.SetParamValue(cprPassword, QStringLiteral("p0"));
        TRunOptions options;
        // Empty in most cases, and an empty user or password must leave the template's u0 and p0
        // in place.
        options.UserName = QString::fromLatin1(c.user);
        options.Password = QString::fromLatin1(c.password);
        ApplyConnectionOverrides(attrs, options, c.arguments);
        QStringList values;
        // The order follows the layout given beside the expected texts; changing one means
        // changing the other.
        for (TConnectionParameter p : {cprName, cprDatabase, cprServer, cprPort, cprUserName, cprPassword})
            values << attrs.GetParamValue(p);
        EXPECT_EQ(values.join(u'|'), QString::fromLatin1(c.expected)) << c.name;
    }
    // "changedb=" first: the run reads that database instead of the template's.
    const QString other = dir.filePath(QStringLiteral("other.db"));
    tlytest::runProgram(QStringLiteral("sqlite3"), {other, QStringLiteral("create table people (name text); "
                                                                         "insert into people values ('zed')")});
    TRecordingHost host;
    host.runState.CommandLine.CommandLineRun = true;
    // The second option names the fixture's own database, which has a people table too, with four
    // rows. The single row zed can therefore come only from the first.
    host.runState.CommandLine.ProgramArguments = {QStringLiteral("-changedb=") + other, QStringLiteral("/changedb=") + db};
    host.setPath(writeTemplate(QStringLiteral("c.drq"), rdstQuery, QStringLiteral("select name from people")));
    host.run();
    EXPECT_EQ(rowsOf(host.report), QStringList{QStringLiteral("zed")});
}

// Covers when a static report's password is accepted from the command line, when the dialog is
// needed, and what a refusal does to the rest of the run.
TEST_F(RunPipeline, StaticReportsAndTheirPassword)
{
    // Writes nothing but a report header, which is enough for these cases. The stream is declared
    // after the file it writes to and so is destroyed before it; the file is closed when the
    // lambda returns.
    const auto writeStatic = [&](const QString& name, const QString& password) {
        TXRReport report;
        report.StaticPassword = password;
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        rtl::TStream out(&file);
        report.HeaderToStream(out);
        return path;
    };
    const struct {
        const char* name;
        // The extension marks the file as static whatever its case, so R.SRQ is asked for its
        // password like r.srq.
        const char* file;
        const char* password;       // the report's
        bool commandLine;
        // Compared with case, and only in a command-line run: "secret" does not open a report with
        // "Secret", and the right word does not help when the flag is off.
        const char* option;         // /staticpassword=
        std::optional<QString> typed;
        bool dialog;
        bool formatted;
        // A refused or cancelled password also ends the command-line run, so the flag goes from
        // true to false. When the right one is typed after a wrong option, it stays true.
        bool commandLineAfter;
    } cases[] = {
        {"right option", "r.srq", "Secret", true, "Secret", std::nullopt, false, true, true},
        {"option differs in case", "r.srq", "Secret", true, "secret", std::nullopt, true, false, false},
        {"option differs, typed right", "r.srq", "Secret", true, "secret", QStringLiteral("Secret"), true, true, true},
        {"option outside a command-line run", "r.srq", "Secret", false, "Secret", std::nullopt, true, false, false},
        {"no password", "r.srq", "", true, "", std::nullopt, false, true, true},
        {"upper-case extension", "R.SRQ", "Secret", true, "x", std::nullopt, true, false, false},
    };
    for (const auto& c : cases) {
        TRecordingHost host;
        TScriptedPrompts prompts;
        prompts.staticTyped = c.typed;
        const QString path = writeStatic(QString::fromLatin1(c.file), QString::fromLatin1(c.password));
        host.runState.CommandLine.CommandLineRun = c.commandLine;
        host.runState.CommandLine.RunOptions.StaticPassword = QString::fromLatin1(c.option);
        host.setPath(path);
        host.run();
        // The dialog is given the report's path, which the record repeats, so the check also
        // covers which file the question was about.
        EXPECT_EQ(prompts.asked, c.dialog ? QStringList{QStringLiteral("static|") + path} : QStringList()) << c.name;
        EXPECT_EQ(host.calls.contains(QStringLiteral("FormatReport")), c.formatted) << c.name;
        EXPECT_EQ(host.runState.CommandLine.CommandLineRun, c.commandLineAfter) << c.name;
        // Holds for refused passwords too: the report is known to be static before the question of
        // its password is settled.
        EXPECT_TRUE(host.report.Static()) << c.name;
    }
    // ".srq" followed by a further extension is a template: its header is no template.
    TRecordingHost host;
    const QString tail = writeStatic(QStringLiteral("r.srq.drq"), QString());
    host.setPath(tail);
    // Any message will do, as what matters is that the file is read as a template and fails,
    // without reaching the host's formatting.
    EXPECT_FALSE(errorOf([&] { host.run(); }).isEmpty());
    EXPECT_TRUE(host.calls.isEmpty());
}

// Runs templates whose connection cannot lead to a query and checks the exact message, the status
// and that the host was not asked to format.
TEST_F(RunPipeline, FailuresReachTheCallerWithTheStatusRestored)
{
    const struct {
        const char* name;
        // The first case passes a function that sets nothing, which is not the same as passing
        // none: the fixture's default connection is not used and the definition stays empty.
        std::function<void(TConnectionAttrs&)> attrs;
        const char* error;
    } cases[] = {
        {"empty connection definition", [](TConnectionAttrs&) {}, "Unknown database: "},
        {"no database on the IBX road",
         [](TConnectionAttrs& a) {
             a.Initialize(dbtIB, ddFB, dntFile);
             // Two blanks count as no database, and the message ends without a name, as it does
             // for the empty definition.
             a.SetParamValue(cprDatabase, QStringLiteral("  "));
         },
         "Unknown database: "},
        {"a folder of files leaves nothing to query",
         [this](TConnectionAttrs& a) {
             a.Initialize(dbtFileSystem, ddUnknown, dntFolder);
             a.SetParamValue(cprDatabase, dir.path());
         },
         "Unknown data format."},
    };
    for (const auto& c : cases) {
        TRecordingHost host;
        TScriptedPrompts prompts;
        host.setPath(writeTemplate(QStringLiteral("f.drq"), rdstQuery, QStringLiteral("select 1"), c.attrs));
        EXPECT_EQ(errorOf([&] { host.run(); }), QString::fromLatin1(c.error)) << c.name;
        // The run changes the status while it works, so a failure that skipped the clean-up would
        // leave another text here.
        EXPECT_EQ(host.status, QStringLiteral("Ready")) << c.name;
        EXPECT_TRUE(host.calls.isEmpty()) << c.name;
    }
}

// Makes the parameter dialog raise, which happens after the connection object exists but before
// the dataset is ready, and then repeats the run on the same host.
TEST_F(RunPipeline, ADatasetThatCannotBeBuiltGivesUpItsConnection)
{
    TRecordingHost host;
    TScriptedPrompts prompts;
    prompts.paramFails = true;
    host.setPath(writeTemplate(QStringLiteral("e.drq"), rdstQuery, QStringLiteral("select :p as v")));
    EXPECT_EQ(errorOf([&] { host.run(); }), QStringLiteral("The dialog failed"));
    // The item stays in the list although its connection is gone, so the next run has an entry to
    // fill again.
    ASSERT_EQ(host.runState.Connections.Count(), 1);
    EXPECT_EQ(host.runState.Connections.Items(0)->ConnectionObjects()->Connection(), nullptr);
    // Looks at the owner as well, since a component could be dropped from the item and still be
    // left behind there.
    EXPECT_EQ(connectionsOf(host.owner), 0);
    EXPECT_EQ(host.status, QStringLiteral("Ready"));
    EXPECT_TRUE(host.calls.isEmpty());

    // The next run connects afresh.
    prompts.paramFails = false;
    // The path is unchanged, so the second run opens the same template; only the dialog's
    // behaviour differs.
    prompts.paramValue = QStringLiteral("3");
    host.run();
    EXPECT_EQ(rowsOf(host.report), QStringList{QStringLiteral("3")});
    EXPECT_EQ(connectionsOf(host.owner), 1);
    // Still one: the emptied item was used again and no second one was added for the same
    // database.
    ASSERT_EQ(host.runState.Connections.Count(), 1);
    EXPECT_NE(host.runState.Connections.Items(0)->ConnectionObjects()->Connection(), nullptr);
}

} // namespace

namespace {

// Calls three functions through the probe by name, with text in and text out, so no fixture or
// database is needed.
TEST(RunPipelineProbes, SystemValuesOverridesAndTheDisplay)
{
    const QString year = QString::number(QDate::currentDate().year());
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("GetSystemVariableValue"),
                                {QStringLiteral("<<SYSTEM_YEAR>>"), QStringLiteral("<<SYSTEM_Year>>")}),
              (QStringList{QStringLiteral("Integer ") + year, QStringLiteral("not found")}));
    // The tabs separate the options, the user and the password. Database=a shows the first of two
    // equal options winning here as well.
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("ApplyConnectionOverrides"),
                                {QStringLiteral("/changedb=a -changedb=b /changedbport=7\tu\tp")}),
              (QStringList{QStringLiteral("Database=a"), QStringLiteral("Port=7"), QStringLiteral("User_Name=u"),
                           QStringLiteral("Password=p")}));
    // Each input holds an X display and a Wayland display with a tab between them. One of the two
    // is enough, and with both empty the answer is False.
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("DisplayAvailable"),
                                {QStringLiteral("\t"), QStringLiteral(":0\t"), QStringLiteral("\twayland-0")}),
              (QStringList{QStringLiteral("False"), QStringLiteral("True"), QStringLiteral("True")}));
}

} // namespace
