// Help without the window: what a topic opens (here and through xrprobe), the help
// information file's date and the questions about a missing or outdated help file.

#include "support/GuiTestApplication.h"
#include "support/OutsideTools.h"
#include "support/TestSupport.h"

#include "viewer/core/HelpServices.h"
#include "viewer/core/UIServices.h"
#include "viewer/core/ViewerSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <utime.h>

namespace {

// Turns help topics into an address or a place in the local file, reads the date of the newest
// help files from downloaded text, and decides when to ask about the local file. The first two
// tests compare tables of cases with direct results or the probe's lines. The last two use a
// fixture that replaces the prompt by a handler, which records each question and gives a preset
// answer. Help date, online flag and settings outlive a test, so they are set before use and put
// back afterwards.
TEST(HelpRequests, OnlinePagesOrTheHelpFile)
{
    const QString file = QStringLiteral("/opt/tly/tlyview.chm");
    // A topic may carry an anchor after "|", which is kept for the local file and dropped online.
    // Language 1 adds "ua/" to the address, while 0 and 2 share the pages without it. An empty
    // topic becomes "contents" online but stays empty for the local file.
    const struct {
        const char* name;
        const char* topic;
        bool online;
        int language;
        QStringList result;
    } cases[] = {
        {"a topic online", "report-warnings", true, 0,
         {QStringLiteral("https://www.tallyra.example/documentation/tallyra-viewer/report-warnings.htm")}},
        {"Ukrainian", "introduction", true, 1,
         {QStringLiteral("https://www.tallyra.example/ua/documentation/tallyra-viewer/introduction.htm")}},
        {"German has no pages of its own", "export", true, 2,
         {QStringLiteral("https://www.tallyra.example/documentation/tallyra-viewer/export.htm")}},
        {"the anchor dropped online", "preferences|#b", true, 0,
         {QStringLiteral("https://www.tallyra.example/documentation/tallyra-viewer/preferences.htm")}},
        {"the contents online", "", true, 1,
         {QStringLiteral("https://www.tallyra.example/ua/documentation/tallyra-viewer/contents.htm")}},
        {"a local topic", "service", false, 0, {file, QStringLiteral("service"), QString()}},
        {"a local anchor", "report-warnings|#b", false, 1, {file, QStringLiteral("report-warnings"), QStringLiteral("#b")}},
        {"the local contents", "", false, 0, {file, QString(), QString()}},
    };
    QStringList probeCases;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const THelpRequest r = HelpRequest(QString::fromLatin1(c.topic), c.online, c.language, file);
        // A request holds either an address or the local parts, and an empty address tells which.
        // The two forms become lists of different length, so a mix-up fails the comparison.
        const QStringList got = r.Url.isEmpty() ? QStringList{r.HelpFile, r.Topic, r.Anchor} : QStringList{r.Url};
        EXPECT_EQ(got, c.result);
        // The order topic, online, language, file is the one the probe expects.
        probeCases << QStringLiteral("%1\t%2\t%3\t%4")
                          .arg(QString::fromLatin1(c.topic), c.online ? QStringLiteral("True") : QStringLiteral("False"))
                          .arg(c.language)
                          .arg(file);
    }
    const QStringList printed = tlytest::runProbe(QStringLiteral("HelpRequest"), probeCases);
    // The loop below indexes the table by the printed line, so the counts must agree before it
    // runs.
    ASSERT_EQ(printed.size(), int(std::size(cases)));
    // Empty parts keep their tabs: the local contents are printed as the file name followed by two
    // tabs.
    for (int i = 0; i < printed.size(); ++i)
        EXPECT_EQ(printed[i], cases[i].result.join(u'\t')) << cases[i].name;
}

TEST(HelpInformation, TheDateIsReadOrLeft)
{
    // Line breaks are written as visible \r\n so that a case stays on one line for the probe.
    // "unchanged" is the result when no usable date was found; a date that is read comes back with
    // two-digit month and day, so 2024-1-5 gives 2024-01-05.
    const struct {
        const char* name;
        const char* text;
        const char* result;
    } cases[] = {
        {"the value", "[Viewer]\\r\\nViewerHelpFilesActualityDate=2025-03-01\\r\\nOther=1", "2025-03-01"},
        {"the name in any case, blanks around the value", "viewerhelpfilesactualitydate=  2024-1-5  ", "2024-01-05"},
        {"the first line that names it", "ViewerHelpFilesActualityDate=2023-12-31\\nViewerHelpFilesActualityDate=2025-01-01",
         "2023-12-31"},
        {"no dash", "ViewerHelpFilesActualityDate=20250301", "unchanged"},
        {"no date", "ViewerHelpFilesActualityDate=2025-13-40", "unchanged"},
        {"empty", "ViewerHelpFilesActualityDate=", "unchanged"},
        {"missing", "HelpFilesActualityDate=2025-03-01", "unchanged"},
        {"a blank before the equals sign names another value", "ViewerHelpFilesActualityDate =2025-03-01", "unchanged"},
    };
    QStringList probeCases;
    for (const auto& c : cases)
        probeCases << QString::fromLatin1(c.text);
    const QStringList printed = tlytest::runProbe(QStringLiteral("ParseHelpInfo"), probeCases);
    // Stops here if a line is lacking, since the results are matched to the cases by position.
    ASSERT_EQ(printed.size(), int(std::size(cases)));
    for (int i = 0; i < printed.size(); ++i)
        EXPECT_EQ(printed[i].toStdString(), cases[i].result) << cases[i].name;

    // Only a successful answer of an ".ini" address changes the date.
    const rtl::TDateTime date = rtl::EncodeDate(2025, 3, 1);
    const QString text = QStringLiteral("ViewerHelpFilesActualityDate=2025-03-01");
    // The text is valid in three of the four cases, so there only the address or the success flag
    // can keep the date at 0. The first address is in capitals to show that the extension matches
    // in any case.
    const struct {
        const char* name;
        QString url;
        QString content;
        bool success;
        rtl::TDateTime expected;
    } handed[] = {
        {"an ini file", QStringLiteral("https://h/files/TLY.INI"), text, true, date},
        {"a failure", QStringLiteral("https://h/files/tly.ini"), text, false, 0},
        {"another file", QStringLiteral("https://h/files/tly.txt"), text, true, 0},
        {"an empty answer", QStringLiteral("https://h/files/tly.ini"), QString(), true, 0},
    };
    for (const auto& h : handed) {
        SCOPED_TRACE(h.name);
        // Back to no date before each case; otherwise the date set by the first one would still be
        // there for the others.
        SetHelpFilesActualityDate(0);
        HelpInfoDownloaded(h.url, h.content, h.success, QString());
        EXPECT_EQ(HelpFilesActualityDate(), h.expected);
    }
    // The date is shared by the whole process and would otherwise reach later tests.
    SetHelpFilesActualityDate(0);
}

// The questions as the prompt handler sees them; No is the answer unless told.
class HelpQuestions : public ::testing::Test {
protected:
    // Starts each test from the same state: local help chosen, no date known, no question asked
    // yet. The help file is named but not created, so it counts as missing until a test writes it.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ViewerSettings() = TViewerSettings();
        ViewerSettings().OnlineHelp = false;
        SetOnlineHelpFlag(false);
        SetHelpFilesActualityDate(0);
        SetLastHelpWarningDate(0);
        // Stands in for the dialog: it records the question and returns the answer at once. It
        // captures the fixture, so it must be taken out again before the fixture is gone.
        SetPromptDlgHandler([this](const QString& Msg, int Buttons, int Icon, int, const QString&) {
            // The message is filled in last, so a percent sign with a digit in it cannot be taken
            // for a place to fill.
            asked << QStringLiteral("%1/%2:%3").arg(Buttons).arg(Icon).arg(Msg);
            return answer;
        });
        SetApplicationHelpFile(dir.filePath(QStringLiteral("tlyview.chm")));
    }
    // Removes the handler first, then puts the shared values back, with the online flag on again.
    void TearDown() override
    {
        SetPromptDlgHandler(nullptr);
        SetApplicationHelpFile(QString());
        SetHelpFilesActualityDate(0);
        SetLastHelpWarningDate(0);
        SetOnlineHelpFlag(true);
        ViewerSettings() = TViewerSettings();
    }
    // The full text as the handler records it, with the numbers of the buttons and the icon in
    // front. Both places are filled in a single call, so nothing in the file's path is replaced a
    // second time.
    QString question(const char* state) const
    {
        return QStringLiteral("4/32:Help file '%1' %2\r\n\r\nYou can either download help file from the program website or "
                              "use online help. In the latter case, internet connection is required.\r\n\r\nDo you wish "
                              "to use the online help?")
            .arg(ApplicationHelpFile(), QString::fromLatin1(state));
    }

    QTemporaryDir dir;
    QStringList asked;
    // Tests change this between calls, and the handler reads it anew for each question.
    int answer = mrNo;
};

TEST_F(HelpQuestions, AMissingFileAsksEveryTimeAndYesSwitchesToOnlineHelp)
{
    // A No is not remembered for a missing file, so the second call asks again; the limit of ten
    // days in the next test does not apply here.
    AskForOnlineHelp(true);
    AskForOnlineHelp(true);
    EXPECT_EQ(asked, QStringList({question("does not exist."), question("does not exist.")}));
    // Not while the window does not show.
    AskForOnlineHelp(false);
    EXPECT_EQ(asked.size(), 2);
    // The third question is answered with Yes, which sets both the running flag and the stored
    // setting. The call after it asks nothing although the file is still missing, so the count
    // stays at 3.
    answer = mrYes;
    AskForOnlineHelp(true);
    EXPECT_TRUE(OnlineHelpFlag());
    EXPECT_TRUE(ViewerSettings().OnlineHelp);
    AskForOnlineHelp(true);
    EXPECT_EQ(asked.size(), 3);
}

TEST_F(HelpQuestions, AnOutdatedFileAsksOnceInTenDays)
{
    // The file must exist, or the question would be about a missing one.
    tlytest::writeFile(ApplicationHelpFile(), "help");
    // Written on 2025-02-01 at noon.
    const QDateTime written(QDate(2025, 2, 1), QTime(12, 0));
    // The first value is the access time, the second the modification time; both are set alike.
    const utimbuf times{written.toSecsSinceEpoch(), written.toSecsSinceEpoch()};
    ASSERT_EQ(::utime(QFile::encodeName(ApplicationHelpFile()).constData(), &times), 0);
    // Never outdated before a download told a date, nor by a date on its day.
    AskForOnlineHelp(true);
    SetHelpFilesActualityDate(rtl::EncodeDate(2025, 2, 1));
    AskForOnlineHelp(true);
    EXPECT_TRUE(asked.isEmpty());
    // A month newer than the file, so the first call asks. It also notes today as the day of the
    // question, which keeps the second call silent.
    SetHelpFilesActualityDate(rtl::EncodeDate(2025, 3, 1));
    AskForOnlineHelp(true);
    AskForOnlineHelp(true);
    EXPECT_EQ(asked, QStringList{question("is out of date.")});
    EXPECT_EQ(LastHelpWarningDate(), rtl::Date());
    // Eleven days after the last question it comes again.
    SetLastHelpWarningDate(rtl::Date() - 11);
    AskForOnlineHelp(true);
    EXPECT_EQ(asked.size(), 2);
}

} // namespace
