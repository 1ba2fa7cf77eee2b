// The report run against the test command's servers: what PostgreSQL's statement log
// shows of bound parameters and substituted macros, the login asked after a refused
// password (and the unattended line in its place), connections reused and freed as the
// server counts them, a Firebird string parameter, and "changedb" on MariaDB; rows
// against each server's own client.

#include "RunPipelineSupport.h"

#include "support/GuiTestApplication.h"
#include "support/ServerClients.h"
#include "support/TestSupport.h"
#include "viewer/core/UIServices.h"
#include "xrreport/model/xrDataOptions.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using runtest::errorOf;
using runtest::rowsOf;
using runtest::TRecordingHost;
using runtest::TScriptedPrompts;

using servertest::env;

// Passes "|" as the cell separator, the character rowsOf also joins cells with, so that the
// client's rows and the report's can be compared as they stand.
QStringList psql(const QString& sql)
{
    return servertest::rowLines(servertest::psql(sql), u'|');
}

// The schema is chosen per call because the "changedb" test fills and reads two of them. The
// separator passed is a tab, which the client puts between columns when it does not write to a
// terminal.
QStringList mariadb(const QString& sql, const QString& database)
{
    return servertest::rowLines(servertest::mariadbIn(sql, database), u'\t');
}

// Runs in UTF8 because the Firebird test inserts and looks up Cyrillic city names through it.
QStringList isql(const QString& sql)
{
    return servertest::rowLines(servertest::isqlFbAs(sql, QStringLiteral("UTF8")), u'|');
}

// The password is a parameter of its own because the tests save templates with the right one, a
// wrong one or none, while the rest comes from the environment. Initialize chooses the
// connection's kind before the values are set on it.
void pgAttrs(TConnectionAttrs& attrs, const QString& password)
{
    attrs.Initialize(dbtFireDAC, ddPGSQL, dntAlias);
    attrs.SetParamValue(cprDriverID, QStringLiteral("PG"));
    attrs.SetParamValue(cprServer, env("TLY_TEST_PG_HOST"));
    attrs.SetParamValue(cprPort, env("TLY_TEST_PG_PORT"));
    attrs.SetParamValue(cprDatabase, env("TLY_TEST_PG_DATABASE"));
    attrs.SetParamValue(cprUserName, env("TLY_TEST_PG_USER"));
    attrs.SetParamValue(cprPassword, password);
}

// A template of a query through the given parameters, written to the folder.
QString writeTemplate(const QTemporaryDir& dir, const QString& name, const QString& sql,
                      const std::function<void(TConnectionAttrs&)>& attrsOf)
{
    // Leaves the prompt flag of the shared writer at its default, true, so the query parameters in
    // these templates ask for their values. A test with parameters therefore needs unattended mode
    // or a scripted answer.
    const QString path = dir.filePath(name);
    runtest::writeTemplate(path, rdstQuery, sql, attrsOf);
    return path;
}

// The server's log holds the last executed statement carrying Mark as Statement, and
// its parameters line as Parameters.
void expectLogged(const QString& Mark, const QString& Statement, const QString& Parameters)
{
    // Keeps the index of the last match, so an earlier statement with the same mark does not
    // count. The word "execute" matters as well: the comparison query sent through psql may carry
    // the mark too, but PostgreSQL logs a plain query as "statement:" and one with bound
    // parameters as "execute".
    QFile log(env("TLY_TEST_PG_LOG"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << "the server's log";
    const QStringList logLines = QString::fromUtf8(log.readAll()).split(u'\n');
    int at = -1;
    for (int i = 0; i < logLines.size(); ++i)
        if (logLines[i].contains(Mark) && logLines[i].contains(QLatin1String("execute")))
            at = i;
    // Without a match the index is still -1 and must not be used below. A failed ASSERT leaves
    // this helper and not the test that called it, so the caller goes on with its next line.
    ASSERT_GE(at, 0) << "no statement with the mark in the log";
    EXPECT_TRUE(logLines[at].contains(Statement)) << logLines[at].toStdString();
    // The values are expected on the line right after the statement, so a log that ends with the
    // statement stops here instead of being read past its end.
    ASSERT_LT(at + 1, logLines.size());
    EXPECT_TRUE(logLines[at + 1].contains(Parameters)) << logLines[at + 1].toStdString();
}

// Client backends of the test user other than the asking one.
// Backends under one application name: other tests reach the same server at the same time.
int backendsNamed(const QString& application)
{
    // Output without a row gives -1, which cannot be taken for a count of zero. The asking psql
    // does not count itself, as it connects under a different application name.
    const QStringList out = psql(QStringLiteral("select count(*) from pg_stat_activity where application_name = '") +
                                 application + QStringLiteral("' and backend_type = 'client backend'"));
    return out.isEmpty() ? -1 : out.first().toInt();
}

// GoogleTest builds a new fixture object for each test, so each one writes its templates into a
// temporary folder of its own, removed afterwards.
class RunPipelineServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        tlytest::ensureGuiApplication();
    }
    void TearDown() override
    {
        // The mode is set by a free function and outlives the fixture object. Resetting it here
        // also covers a test that stops early at a failed ASSERT.
        SetUnattendedMode(false);
    }
    QTemporaryDir dir;
};

// Runs one query holding a system name as a parameter, a macro for the table and two command-line
// parameters, then checks the result twice: the rows against psql, and the statement and its
// values against the server's log.
TEST_F(RunPipelineServer, PostgreSQLLogsPlaceholdersWithTheRunOptionsValuesAndTheSubstitutedTable)
{
    TLY_REQUIRE_SERVER("PG");
    if (QStandardPaths::findExecutable(QStringLiteral("psql")).isEmpty())
        TLY_CHECKER_MISSING("psql");
    // Two of the four, bob and cy, are born in 1990 and pass the query's filter. al and di are
    // there to be left out.
    psql(QStringLiteral("drop table if exists runp_people; create table runp_people (name varchar(10), born int); "
                        "insert into runp_people values ('bob', 1990), ('al', 1985), ('cy', 1990), ('di', 2001)"));
    const QString year = QString::number(QDate::currentDate().year());
    TRecordingHost host;
    // Nobody there: the parameters that ask for their values take what the command
    // line and the system name give.
    SetUnattendedMode(true);
    // The value x'1 holds a quote on purpose. Pasted into the SQL text it would end the literal
    // early; as a bound value it arrives whole, and the log shows it with the quote doubled,
    // 'x''1'.
    TCommandLineState& state = host.runState.CommandLine;
    state.CommandLineRun = true;
    state.RunOptions.Password = env("TLY_TEST_PG_PASSWORD");
    state.ProgramArguments = {QStringLiteral("/sqlmacronames=TBL"), QStringLiteral("/sqlmacrovalues=runp_people")};
    state.RunSQLParams = ParseSQLParamLists(QStringLiteral("a%#%b"), QStringLiteral("x'1%#%1990"),
                                            QStringLiteral("string%#%integer"), CommandLineListSeparator);
    // A mark of this run, so that its statement is found in a log other tests write to.
    const QString mark = QStringLiteral("runp_%1").arg(QDateTime::currentMSecsSinceEpoch());
    host.setPath(writeTemplate(
        dir, QStringLiteral("pg.drq"),
        QStringLiteral("select name, :<<SYSTEM_YEAR>> as y, '%1' as mark from <<TBL>> where name <> :a and born = :b "
                       "order by name")
            .arg(mark),
        [](TConnectionAttrs& a) { pgAttrs(a, env("TLY_TEST_PG_PASSWORD")); }));
    // Has to come before the log is read, and before the psql query below, which puts a second
    // statement with the same mark into that log.
    host.run();
    // The template's parameters ask for values and nobody is there to answer, so a parameter left
    // without one would be counted here. Zero shows that each got its value from the command line
    // or the system name.
    EXPECT_EQ(host.runState.CommandLine.UnattendedPrompts, 0);
    // The same question with the values written as literals, so the client's answer does not
    // depend on parameter binding.
    const QStringList expected =
        psql(QStringLiteral("select name, %1, '%2' from runp_people where name <> 'x''1' and born = 1990 order by name")
                 .arg(year, mark));
    // Fixes the number of rows, since two empty lists would also compare equal in the next check.
    EXPECT_EQ(expected.size(), 2);
    EXPECT_EQ(rowsOf(host.report), expected);

    // The placeholders are numbered as they stand in the text: the year is $1, :a is $2 and :b is
    // $3. The table has no number because a macro is replaced in the text before the statement is
    // sent.
    expectLogged(mark,
                 QStringLiteral("select name, $1 as y, '%1' as mark from runp_people where name <> $2 "
                                "and born = $3 order by name")
                     .arg(mark),
                 QStringLiteral("parameters: $1 = '%1', $2 = 'x''1', $3 = '1990'").arg(year));
}

// tlyview as a process, its lists and password in an action file in each form the
// program reads: the parameters reach PostgreSQL bound and the macro substituted.
TEST_F(RunPipelineServer, TlyViewActionFilesReachTheStatementLog)
{
    TLY_REQUIRE_SERVER("PG");
    // iconv is needed besides psql because it produces the action files in their different
    // encodings.
    for (const char* tool : {"psql", "iconv"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            TLY_CHECKER_MISSING(tool);
    psql(QStringLiteral("drop table if exists runp_cli; create table runp_cli (name varchar(10), born int); "
                        "insert into runp_cli values ('bob', 1990), ('al', 1985), ('cy', 1990)"));
    const QString tlyview = tlytest::programFolder() + QStringLiteral("/tlyview");
    // The rounds differ in encoding, in the leading mark and in the line end. With CRLF, a
    // carriage return left on a line would become part of its value, giving a wrong table name or
    // password, so the run itself shows that line ends are cut properly.
    const struct {
        const char* name;
        const char* encoding;
        bool mark;
        const char* lineEnd;
    } forms[] = {
        {"UTF-16LE with mark", "UTF-16LE", true, "\n"},
        {"UTF-8 with mark", "UTF-8", true, "\n"},
        {"UTF-8 with CRLF", "UTF-8", false, "\r\n"},
    };
    int n = 0;
    for (const auto& form : forms) {
        SCOPED_TRACE(form.name);
        // The increment happens here, before the file names below are built, so the report, the
        // text files and the export of one round share a number and do not overwrite those of
        // another.
        const QString mark = QStringLiteral("runp_cli_%1_%2").arg(QDateTime::currentMSecsSinceEpoch()).arg(++n);
        const QString report = writeTemplate(
            dir, QStringLiteral("cli%1.drq").arg(n),
            QStringLiteral("select name, '%1' as mark from <<TBL>> where name <> :a and born = :b order by name")
                .arg(mark),
            [](TConnectionAttrs& a) { pgAttrs(a, env("TLY_TEST_PG_PASSWORD")); });
        // Mixes the two option prefixes, "/" and "-", and starts with a ";" line that gives no
        // option. The export file lets the program finish its work without a person at the window.
        const QStringList lines = {QStringLiteral("; the run's lists"),
                                   QStringLiteral("/sqlparamnames=a%#%b"),
                                   QStringLiteral("/sqlparamvalues=x'1%#%1990"),
                                   QStringLiteral("/sqlparamtypes=string%#%integer"),
                                   QStringLiteral("-sqlmacronames=TBL"),
                                   QStringLiteral("/sqlmacrovalues=runp_cli"),
                                   QStringLiteral("/password=") + env("TLY_TEST_PG_PASSWORD"),
                                   QStringLiteral("/exporttofile=") + dir.filePath(QStringLiteral("cli%1.txt").arg(n))};
        // The mark is written as the character U+FEFF and encoded together with the text: it
        // becomes FF FE in UTF-16LE and EF BB BF in UTF-8. Converting to UTF-16LE by name adds no
        // mark of its own, so there is exactly one.
        const QString text = (form.mark ? QStringLiteral("\uFEFF") : QString()) +
                             lines.join(QString::fromLatin1(form.lineEnd)) + QString::fromLatin1(form.lineEnd);
        const QString plain = dir.filePath(QStringLiteral("plain%1.txt").arg(n));
        const QString actions = dir.filePath(QStringLiteral("actions%1.txt").arg(n));
        {
            // The inner block destroys the QFile, which flushes and closes it, before iconv opens
            // the same path for reading.
            QFile f(plain);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(text.toUtf8());
        }
        QProcess iconv;
        iconv.setStandardInputFile(plain);
        iconv.setStandardOutputFile(actions);
        iconv.start(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("UTF-8"), QStringLiteral("-t"),
                                               QString::fromLatin1(form.encoding)});
        // False when iconv could not start or did not end in time; the exit code is worth reading
        // only after that.
        ASSERT_TRUE(iconv.waitForFinished());
        ASSERT_EQ(iconv.exitCode(), 0);

        QProcess p;
        // The offscreen platform lets the program run without a display. The configuration folder
        // lies in the test's own folder, so the settings of the person running the tests neither
        // change the result nor get changed.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        p.setProcessEnvironment(environment);
        p.start(tlyview, {report, QStringLiteral("/actionfile=") + actions});
        // Allows two minutes in place of Qt's default of 30 seconds, as the whole program starts,
        // queries the server and exports within this wait.
        ASSERT_TRUE(p.waitForFinished(120000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();

        // No system name is used here, so numbering starts with :a as $1 and :b as $2. The mark
        // differs per round, which keeps one form from passing on the statement of another.
        expectLogged(mark,
                     QStringLiteral("select name, '%1' as mark from runp_cli where name <> $1 and born = $2 order by name")
                         .arg(mark),
                     QStringLiteral("parameters: $1 = 'x''1', $2 = '1990'"));
    }
}

// Asks the server how many connections the program holds: one more after the first report, the
// same after a second on equal attributes, and the starting number once they are freed.
TEST_F(RunPipelineServer, PostgreSQLConnectionsAreReusedAndFreedAsTheServerCountsThem)
{
    TLY_REQUIRE_SERVER("PG");
    if (QStandardPaths::findExecutable(QStringLiteral("psql")).isEmpty())
        TLY_CHECKER_MISSING("psql");
    // The process id keeps this count apart from that of another test process working on the
    // server at the same moment.
    const QString application =
        QStringLiteral("runp_count_%1").arg(QCoreApplication::applicationPid());
    const auto pgBackends = [&application] { return backendsNamed(application); };
    const int before = pgBackends();
    // Also stops the test when psql gave no answer, as backendsNamed then returns -1.
    ASSERT_EQ(before, 0);
    {
        // The template's own password opens the database: no login is asked.
        TRecordingHost host;
        TScriptedPrompts prompts;
        // Both templates are written through this one function, so their connection attributes are
        // equal, which is what lets the second run take over the first one's connection.
        const auto attrs = [&application](TConnectionAttrs& a) {
            pgAttrs(a, env("TLY_TEST_PG_PASSWORD"));
            a.SetParamValue(cprApplication, application);
        };
        host.setPath(writeTemplate(dir, QStringLiteral("one.drq"), QStringLiteral("select 1 as one"), attrs));
        host.run();
        EXPECT_EQ(rowsOf(host.report), QStringList{QStringLiteral("1")});
        const int afterFirst = pgBackends();
        EXPECT_EQ(afterFirst, before + 1);
        host.setPath(writeTemplate(dir, QStringLiteral("two.drq"), QStringLiteral("select 2 as two"), attrs));
        host.run();
        EXPECT_EQ(rowsOf(host.report), QStringList{QStringLiteral("2")});
        EXPECT_EQ(pgBackends(), afterFirst);
        // The host's destructor frees the connections too. Calling it here lets the server be
        // asked while the host still exists.
        FreeReportConnections(host);
        EXPECT_EQ(pgBackends(), before);
        // With no login scripted, a question would have been recorded and answered with Cancel; an
        // empty list shows that none came up.
        EXPECT_TRUE(prompts.asked.isEmpty()) << prompts.asked.join(u'\n').toStdString();
    }
}

// The server refuses the first password, the run asks for a login, and the scripted answer lets it
// carry on to the rows. The recorded question shows what the person would have seen.
TEST_F(RunPipelineServer, AWrongPasswordAsksForALoginWithThePasswordBoxEmpty)
{
    TLY_REQUIRE_SERVER("PG");
    TRecordingHost host;
    TScriptedPrompts prompts;
    // One answer is queued and taken when used, so a second login question would get Cancel.
    prompts.logins << qMakePair(env("TLY_TEST_PG_USER"), env("TLY_TEST_PG_PASSWORD"));
    host.runState.CommandLine.CommandLineRun = true;
    // The wrong password stands both in the run options and in the template, so the first attempt
    // fails whichever of the two is used.
    host.runState.CommandLine.RunOptions.Password = QStringLiteral("wrongpw");
    host.setPath(writeTemplate(dir, QStringLiteral("login.drq"), QStringLiteral("select 'in' as s"),
                                       [](TConnectionAttrs& a) { pgAttrs(a, QStringLiteral("wrongpw")); }));
    host.run();
    ASSERT_EQ(prompts.asked.size(), 1);
    // The record reads login, database, user, password, last error, with "|" between them, which
    // gives the positions checked below.
    const QStringList shown = prompts.asked.first().split(u'|');
    ASSERT_GE(shown.size(), 5);
    EXPECT_EQ(shown[0], QStringLiteral("login"));
    EXPECT_EQ(shown[1], env("TLY_TEST_PG_DATABASE"));
    EXPECT_EQ(shown[2], env("TLY_TEST_PG_USER"));
    EXPECT_EQ(shown[3], QString()) << "the password box starts empty";
    // The server's message comes last and may itself contain "|", so the remaining pieces are
    // joined again before the search.
    EXPECT_TRUE(shown.mid(4).join(u'|').contains(QLatin1String("password authentication failed")))
        << prompts.asked.first().toStdString();
    // Searches the whole record, so the refused password may not turn up inside the error text
    // either.
    EXPECT_FALSE(prompts.asked.first().contains(QLatin1String("wrongpw")));
    EXPECT_EQ(rowsOf(host.report), QStringList{QStringLiteral("in")});
}

// Without a person, a password the server refuses ends the run with the server's
// message (a failed run); a login without any password is a value only a person has
// (a question answered Cancel, counted). Neither shows a password.
TEST_F(RunPipelineServer, UnattendedARefusedPasswordFailsTheRunAndAMissingOneAsks)
{
    TLY_REQUIRE_SERVER("PG");
    SetUnattendedMode(true);
    {
        TRecordingHost host;
        host.runState.CommandLine.CommandLineRun = true;
        // The option and the template hold different wrong passwords with a common beginning, so
        // one search for "wrongpw" below finds either of them.
        host.runState.CommandLine.RunOptions.Password = QStringLiteral("wrongpw2");
        host.setPath(writeTemplate(dir, QStringLiteral("u.drq"), QStringLiteral("select 1"),
                                   [](TConnectionAttrs& a) { pgAttrs(a, QStringLiteral("wrongpw1")); }));
        QString error;
        // The outer call catches what goes to standard error, the inner one the exception's
        // message, so that both texts can be searched for passwords.
        const QString written = runtest::standardErrorOf([&] { error = errorOf([&] { host.run(); }); });
        EXPECT_EQ(host.runState.CommandLine.UnattendedPrompts, 0);
        EXPECT_TRUE(error.contains(QLatin1String("password authentication failed"))) << error.toStdString();
        EXPECT_FALSE(written.contains(QStringLiteral("Database Login"))) << written.toStdString();
        for (const QString& text : {written, error}) {
            EXPECT_FALSE(text.contains(QLatin1String("wrongpw"))) << text.toStdString();
            // The real password is looked for with "@" behind it, as it stands in a connection
            // address of the form user:password@host. A message that merely contains the same word
            // is not held against the run.
            EXPECT_FALSE(text.contains(env("TLY_TEST_PG_PASSWORD") + u'@')) << text.toStdString();
        }
        EXPECT_TRUE(host.calls.isEmpty());
    }
    {
        TRecordingHost host;
        host.runState.CommandLine.CommandLineRun = true;
        host.setPath(writeTemplate(dir, QStringLiteral("none.drq"), QStringLiteral("select 1"),
                                   [](TConnectionAttrs& a) { pgAttrs(a, QString()); }));
        QString error;
        // Starts at the opposite of what is expected, so Cancelled can come from the run alone and
        // not from a variable left untouched.
        TRunOutcome outcome = TRunOutcome::Formatted;
        const QString written =
            runtest::standardErrorOf([&] { error = errorOf([&] { outcome = host.run(); }); });
        // The cancelled question ends the run through its return value; no exception is raised,
        // unlike the refused password above.
        EXPECT_EQ(error, QString());
        EXPECT_EQ(outcome, TRunOutcome::Cancelled);
        EXPECT_EQ(host.runState.CommandLine.UnattendedPrompts, 1);
        EXPECT_TRUE(written.startsWith(QStringLiteral("Database Login: ") + env("TLY_TEST_PG_DATABASE") + u':'))
            << written.toStdString();
        EXPECT_TRUE(host.calls.isEmpty());
    }
}

// Runs a query with a Cyrillic parameter value and compares the rows with those of Firebird's own
// client.
TEST_F(RunPipelineServer, FirebirdAsksForAStringParameterAsAWideString)
{
    TLY_REQUIRE_SERVER("FB");
    if (QStandardPaths::findExecutable(QStringLiteral("isql-fb")).isEmpty())
        TLY_CHECKER_MISSING("isql-fb");
    // "recreate" drops a table left by an earlier run and makes it anew, so the inserts start from
    // an empty one.
    isql(QStringLiteral("recreate table runp_people (name varchar(10), city varchar(10))"));
    for (const char* row : {"'bob', 'Київ'", "'al', 'Oslo'", "'cy', 'Київ'"})
        isql(QStringLiteral("insert into runp_people values (%1)").arg(QString::fromUtf8(row)));
    TRecordingHost host;
    TScriptedPrompts prompts;
    prompts.paramValue = QStringLiteral("Київ");
    // What the dialog gives for "String" on Firebird.
    prompts.paramType = rtl::ftWideString;
    host.setPath(writeTemplate(dir, QStringLiteral("fb.drq"),
                                       QStringLiteral("select name from runp_people where city = :city order by name"),
                                       [](TConnectionAttrs& a) {
                                           a.Initialize(dbtIB, ddFB, dntFile);
                                           a.SetParamValue(cprDatabase, env("TLY_TEST_FB_DATABASE"));
                                           a.SetParamValue(cprUserName, env("TLY_TEST_FB_USER"));
                                           a.SetParamValue(cprPassword, env("TLY_TEST_FB_PASSWORD"));
                                       }));
    // The embedded engine lets one process open the file at a time: the client first.
    const QStringList expected =
        isql(QStringLiteral("select name from runp_people where city = '%1' order by name").arg(QStringLiteral("Київ")));
    // Written out by hand so that a client that lost the Cyrillic text, and so found nothing,
    // cannot agree with a report that found nothing either.
    EXPECT_EQ(expected, (QStringList{QStringLiteral("bob"), QStringLiteral("cy")}));
    host.run();
    ASSERT_EQ(prompts.asked.size(), 1);
    // The dialog is told the connection's kind, which gives a String its wide type.
    EXPECT_TRUE(prompts.asked.first().endsWith(u'|' + QString::number(int(ddFB)))) << prompts.asked.first().toStdString();
    EXPECT_EQ(rowsOf(host.report), expected);
}

// The template names one schema and the command line another; the rows show which of them was
// read.
TEST_F(RunPipelineServer, MariaDBChangeDbReadsAnotherSchema)
{
    TLY_REQUIRE_SERVER("MY");
    if (QStandardPaths::findExecutable(QStringLiteral("mariadb")).isEmpty())
        TLY_CHECKER_MISSING("mariadb");
    const QString home = env("TLY_TEST_MY_DATABASE");
    const QString other = QStringLiteral("tly_runp_other");
    // Sent through the home schema, because the other one may not exist yet and could not be
    // connected to.
    mariadb(QStringLiteral("create database if not exists ") + other, home);
    // The rows carry the name of their schema, such as tly_runp_other-a, so reading the wrong one
    // gives different rows and not an equal-looking result.
    for (const QString& db : {home, other})
        mariadb(QStringLiteral("drop table if exists runp_people; create table runp_people (name varchar(40)); "
                               "insert into runp_people values ('%1-a'), ('%1-b')")
                    .arg(db),
                db);
    const QStringList expected = mariadb(QStringLiteral("select name from runp_people order by name"), other);
    EXPECT_EQ(expected, (QStringList{other + QStringLiteral("-a"), other + QStringLiteral("-b")}));
    TRecordingHost host;
    host.runState.CommandLine.CommandLineRun = true;
    host.runState.CommandLine.ProgramArguments = {QStringLiteral("/changedb=") + other};
    host.runState.CommandLine.RunOptions.Password = env("TLY_TEST_MY_PASSWORD");
    // The template keeps pointing at the home schema, so rows of the other one can come only from
    // the override.
    host.setPath(writeTemplate(dir, QStringLiteral("my.drq"),
                                       QStringLiteral("select name from runp_people order by name"),
                                       [](TConnectionAttrs& a) {
                                           a.Initialize(dbtFireDAC, ddMYSQL, dntAlias);
                                           a.SetParamValue(cprDriverID, QStringLiteral("MySQL"));
                                           a.SetParamValue(cprServer, env("TLY_TEST_MY_HOST"));
                                           a.SetParamValue(cprPort, env("TLY_TEST_MY_PORT"));
                                           a.SetParamValue(cprDatabase, env("TLY_TEST_MY_DATABASE"));
                                           a.SetParamValue(cprUserName, env("TLY_TEST_MY_USER"));
                                           a.SetParamValue(cprPassword, env("TLY_TEST_MY_PASSWORD"));
                                       }));
    host.run();
    EXPECT_EQ(rowsOf(host.report), expected);
}

} // namespace
