// The viewer's services without windows: translation through a catalogue built by
// Qt's own lrelease, the message dialog's unattended answers, the busy cursor, driver
// tags and the month routines.

#include "RunPipelineSupport.h"
#include "support/GuiTestApplication.h"
#include "support/TestSupport.h"
#include "viewer/core/LanguageCatalogue.h"
#include "viewer/core/LanguageModules.h"
#include "viewer/core/UIServices.h"

#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <array>
#include <gtest/gtest.h>

namespace {

// Calls the viewer's UI service functions directly and, for translation and month boundaries, also
// through a probe program whose output lines are compared with the expected text. The language
// module, the prompt handler, the unattended flag and the override cursor outlive a single call,
// so a test that changes one puts it back before it ends. Expected values sit mostly in small
// tables that are looped over, with the input streamed into the failure message.
const QString LRelease = QStringLiteral("/usr/lib/qt6/bin/lrelease");

// A catalogue in the viewer's context, compiled by lrelease; empty when that fails.
QString compileCatalogue(const QTemporaryDir& dir, const QList<std::pair<int, QString>>& texts)
{
    QString ts = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE TS>\n"
                                "<TS version=\"2.1\" language=\"de_DE\">\n<context>\n<name>tlyview</name>\n");
    // The message source is the decimal id, which is how a number finds its text. The id is filled
    // in first because it holds only digits; a percent sign in the translation then cannot be
    // taken for a placeholder. Escaping keeps "&" and "<" from breaking the XML.
    for (const auto& [id, text] : texts)
        ts += QStringLiteral("<message><source>%1</source><translation>%2</translation></message>\n")
                  .arg(id)
                  .arg(text.toHtmlEscaped());
    ts += QStringLiteral("</context>\n</TS>\n");
    const QString source = dir.filePath(QStringLiteral("german.ts"));
    QFile f(source);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(ts.toUtf8());
    // Closing flushes the buffered text, so lrelease, a separate process, reads the whole file.
    f.close();
    const QString qm = dir.filePath(QStringLiteral("german.lng"));
    // Starts as a failure, so an exit code that is never filled in does not pass for success.
    int code = -1;
    tlytest::runProgram(LRelease, {source, QStringLiteral("-qm"), qm}, &code);
    return code == 0 ? qm : QString();
}

TEST(UIServices, TranslateTextFallsBackToTheDefaultAndCutsAt1023)
{
    if (!QFileInfo::exists(LRelease))
        TLY_CHECKER_MISSING("lrelease (qt6-l10n-tools)");
    QTemporaryDir dir;
    const QString long2000 = QString(2000, QLatin1Char('x'));
    // One entry for each case: 1 is a plain translation, 40782 an empty one, 50000 is read only by
    // the probe, and 7 is longer than the limit.
    const QString qm = compileCatalogue(dir, {{1, QStringLiteral("Abbrechen")},
                                              {40782, QString()},
                                              {50000, QStringLiteral("6.3.9.9")},
                                              {7, long2000}});
    ASSERT_FALSE(qm.isEmpty());

    // With no module set, the default text must come back unchanged, "%s" marks included.
    SetLanguageModule(nullptr);
    EXPECT_EQ(TranslateText(40782, QStringLiteral("Page %s of %s")), QStringLiteral("Page %s of %s"));
    QString reason;
    std::unique_ptr<TLanguageCatalogue> module = ReadLanguageModule(qm, reason);
    ASSERT_TRUE(module) << qPrintable(reason);
    // Ownership passes to the service here; the local pointer is null afterwards.
    SetLanguageModule(std::move(module));
    EXPECT_EQ(TranslateText(1, QStringLiteral("Cancel")), QStringLiteral("Abbrechen"));
    EXPECT_EQ(TranslateText(40782, QStringLiteral("Page %s of %s")), QStringLiteral("Page %s of %s"));  // empty
    EXPECT_EQ(TranslateText(2, QStringLiteral("&Help")), QStringLiteral("&Help"));                     // missing
    EXPECT_EQ(TranslateText(7, QStringLiteral("&Close")), long2000.left(1023));
    SetLanguageModule(nullptr);
    EXPECT_EQ(TranslateText(1, QStringLiteral("Cancel")), QStringLiteral("Cancel"));

    // Each probe argument is catalogue path, id and default text, separated by tabs. An empty path
    // means no catalogue and gives the default; a path to a file that does not exist gives an
    // exception line instead.
    const QStringList out = tlytest::runProbe(QStringLiteral("TranslateText"),
                                              {qm + QStringLiteral("\t50000\t6.4.2.1"),
                                               QStringLiteral("\t50000\t6.4.2.1"),
                                               dir.filePath(QStringLiteral("none.lng")) + QStringLiteral("\t1\tCancel")});
    ASSERT_EQ(out.size(), 3);
    EXPECT_EQ(out[0], QStringLiteral("6.3.9.9"));
    EXPECT_EQ(out[1], QStringLiteral("6.4.2.1"));
    EXPECT_TRUE(out[2].startsWith(QStringLiteral("!Exception: Unable to load the file:"))) << out[2].toStdString();
}

TEST(UIServices, PromptWithoutAPersonAnswersAsEscape)
{
    // Pairs of button code and expected answer. Codes 1 and 3 give Cancel and 4 gives No; 0, 2 and
    // the unknown 99 give OK.
    const std::pair<int, int> escape[] = {{0, mrOk}, {1, mrCancel}, {3, mrCancel}, {4, mrNo}, {2, mrOk}, {99, mrOk}};
    SetPromptDlgHandler(nullptr);
    SetUnattendedMode(false);
    for (const auto& [buttons, result] : escape)
        EXPECT_EQ(ShowPromptDlg(QStringLiteral("m"), buttons, 16), result) << buttons;

    // A dialog is installed, but unattended mode never lets it wait.
    int asked = 0;
    // The handler holds a reference to the local counter, so it must be removed before this test
    // returns.
    SetPromptDlgHandler([&](const QString& msg, int buttons, int icon, int, const QString&) {
        ++asked;
        EXPECT_EQ(msg, QStringLiteral("Continue?"));
        EXPECT_EQ(buttons, 4);
        EXPECT_EQ(icon, 32);
        return int(mrYes);
    });
    EXPECT_EQ(ShowPromptDlg(QStringLiteral("Continue?"), 4, 32), mrYes);
    SetUnattendedMode(true);
    EXPECT_EQ(ShowPromptDlg(QStringLiteral("Continue?"), 4, 32), mrNo);
    // Still one: the second prompt was answered No without calling the handler.
    EXPECT_EQ(asked, 1);

    tlytest::ensureGuiApplication();
    {
        // The host lives only in this block, so the two prompts are counted in its run state and
        // the later one finds no host.
        runtest::TRecordingHost host;
        AnswerUnattended(QStringLiteral("Database Login"), QStringLiteral("Please check your user name and password."));
        AnswerUnattended(QStringLiteral("Query parameter"), QStringLiteral("P1"));
        EXPECT_EQ(host.runState.CommandLine.UnattendedPrompts, 2);
    }
    // Without a host the line is written and counted nowhere.
    EXPECT_EQ(runtest::standardErrorOf([] { AnswerUnattended(QStringLiteral("Query parameter"), QStringLiteral("P2")); }),
              QStringLiteral("Query parameter: P2\n"));
    SetUnattendedMode(false);
    SetPromptDlgHandler(nullptr);
}

TEST(UIServices, BusyCursorEndsAsTheCallerSays)
{
    tlytest::ensureGuiApplication();
    BeginBusyProgress();
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    BeginBusyProgress();  // the screen has one cursor, not a stack of them
    SetBusyProgress(5, 10);
    // One end must undo both begins. Qt keeps override cursors on a stack, so a second push would
    // leave one behind here.
    EndBusyProgress(crDefault);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // Ending with the hourglass leaves a cursor set even though none was active, so the next call
    // has to clear it.
    EndBusyProgress(crHourGlass);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EndBusyProgress(crDefault);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(UIServices, DriverTagsAndMonthRoutines)
{
    // Matching ignores case, and only the first occurrence of each tag goes: in the first row
    // [FIREDAC] and [Phys] are removed while the later [FireDac] stays. Blanks around a removed
    // tag are kept, hence the double spaces in the third row.
    const std::pair<const char*, const char*> tags[] = {
        {"[FIREDAC][Phys][FireDac] x", "[FireDac] x"},
        {"[Stan][Stan]y", "[Stan]y"},
        {"a [phys] b [STAN] c", "a  b  c"},
        {"no tags", "no tags"},
    };
    for (const auto& [in, out] : tags)
        EXPECT_EQ(StripDriverTags(QString::fromLatin1(in)).toStdString(), out) << in;

    // Month, year, expected days. 2100 is divisible by 100 but not by 400, so February has 28
    // days; 2000 has 29. Months 13 and 0 get the February length of their year.
    const std::array<int, 4> days[] = {{2, 2024, 29}, {2, 2100, 28}, {2, 2000, 29}, {4, 2023, 30},
                                       {12, 2023, 31}, {13, 2023, 28}, {0, 2024, 29}};
    for (const auto& d : days)
        EXPECT_EQ(DaysInMonthOf(d[0], d[1]), d[2]) << d[0] << "/" << d[1];

    // 15 January 2025 is day 45672 after 30 December 1899.
    const QStringList out = tlytest::runProbe(QStringLiteral("GetMonthBoundaryDate"),
                                              {QStringLiteral("0\t45672"), QStringLiteral("1\t45672"),
                                               QStringLiteral("2\t45672.75"), QStringLiteral("3\t45672"),
                                               QStringLiteral("7\t45672")});
    // From day 45672, kind 0 goes back 14 days to 1 January (45658) and kind 1 gives 31 January
    // (45688). Kinds 2 and 3 give the first and last day of December 2024, 45627 and 45657, with
    // the .75 time of day dropped. The unknown kind 7 answers like 0.
    EXPECT_EQ(out, QStringList({QStringLiteral("45658"), QStringLiteral("45688"), QStringLiteral("45627"),
                                QStringLiteral("45657"), QStringLiteral("45658")}));
    EXPECT_EQ(rtl::FormatDateTime(QStringLiteral("yyyy-mm-dd"), GetMonthBoundaryDate(3, rtl::EncodeDate(2025, 1, 15))),
              QStringLiteral("2024-12-31"));
}

TEST(UIServices, ApplicationErrorHandlerShowsTheCleanedMessage)
{
    // Without a module the fallback message stays in its default English, which the table expects.
    SetLanguageModule(nullptr);
    // Blanks left after the tags are removed are trimmed too, so a message made only of a tag and
    // spaces ends up empty and gets the general text.
    const std::pair<const char*, const char*> Cases[] = {
        {"  Division by zero  ", "Division by zero"},
        {"[FireDac][Phys] connection refused", "connection refused"},
        {"  [FireDac]  ", "An unknown error occurred."},
        {"", "An unknown error occurred."},
        {"\r\n", "An unknown error occurred."},
        {"[Stan][Stan] twice", "[Stan] twice"},
    };
    for (const auto& [In, Out] : Cases)
        EXPECT_EQ(ApplicationErrorText(QString::fromUtf8(In)), QString::fromUtf8(Out)) << In;
}

} // namespace
