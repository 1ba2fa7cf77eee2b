// Help from the main window on the display: the help command and the dialogs' help
// buttons open the online pages (the Ukrainian ones in Ukrainian) or the local help
// file through the desktop's handler, which is a stub xdg-open logging what it gets; a
// missing help file asks every time, a file touched before the downloaded date once.

#include "DesktopApplication.h"
#include "support/OutsideTools.h"

#include "viewer/core/HelpServices.h"
#include "viewer/core/RunOptions.h"
#include "viewer/core/UIServices.h"
#include "viewer/core/ViewerSettings.h"
#include "viewer/windows/PassFrm.h"
#include "viewer/windows/PreviewFrm.h"
#include "viewer/windows/RepWarnFrm.h"

#include <QAction>
#include <QDesktopServices>
#include <QPushButton>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

const QString Online = QStringLiteral("https://www.tallyra.example/documentation/tallyra-viewer/");
// Opened last by each test: everything the test opened before it is logged by then.
const QString Sentinel = QStringLiteral("https://sentinel.example/");

class HelpDesktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        TLY_REQUIRE_DISPLAY();
        ASSERT_TRUE(folder.isValid());
        qputenv("XDG_CONFIG_HOME", folder.filePath(QStringLiteral("config")).toUtf8());
        QFile::remove(tlytest::openedLog());
        ViewerSettings() = TViewerSettings();
        SetUnattendedMode(false);
        SetHelpFilesActualityDate(0);
        SetLastHelpWarningDate(0);
        SetPromptDlgHandler([this](const QString& Msg, int Buttons, int Icon, int, const QString&) {
            asked << QStringLiteral("%1/%2:%3").arg(Buttons).arg(Icon).arg(Msg.section(QStringLiteral("\r\n"), 0, 0));
            return answer;
        });
    }
    void TearDown() override
    {
        window.reset();
        SetPromptDlgHandler(nullptr);
        SetHelpFilesActualityDate(0);
        SetLastHelpWarningDate(0);
        SetOnlineHelpFlag(true);
        ViewerSettings() = TViewerSettings();
    }

    // The window of an interactive start with the help as the settings say, its help
    // files in the test's folder.
    TPreviewFrm& open(bool onlineHelp)
    {
        ViewerSettings().OnlineHelp = onlineHelp;
        QDir(folder.path()).mkpath(QStringLiteral("config/Tallyra Works/Tallyra Viewer"));
        tlytest::writeFile(folder.filePath(QStringLiteral("config/Tallyra Works/Tallyra Viewer/6.ini")),
                           onlineHelp ? "[Settings]\nOnlineHelp=true\n" : "[Settings]\nOnlineHelp=false\n");
        window = std::make_unique<TPreviewFrm>(QStringList(), folder.path());
        window->ShowPlaced();
        QCoreApplication::processEvents();
        // No download from the web site here: the date comes as the download hands it over.
        window->StopHelpInfoDownload();
        return *window;
    }

    // What xdg-open got up to the sentinel.
    QStringList opened()
    {
        QDesktopServices::openUrl(QUrl(Sentinel));
        QStringList lines;
        for (int i = 0; i < 200 && !lines.contains(Sentinel); ++i)
            lines = tlytest::openedLines(lines.size() + 1, 50);
        lines.removeAll(Sentinel);
        QFile::remove(tlytest::openedLog());
        return lines;
    }

    QString helpFile() const { return folder.filePath(QStringLiteral("tlyview.chm")); }

    QTemporaryDir folder;
    QStringList asked;
    int answer = mrNo;
    std::unique_ptr<TPreviewFrm> window;
};

TEST_F(HelpDesktop, OnlineTopicsOpenTheirPages)
{
    TPreviewFrm& w = open(true);
    w.NHelp->trigger();
    EXPECT_EQ(opened(), QStringList{Online + QStringLiteral("introduction.htm")});
    // The dialogs that wait for a help topic get the help services.
    bool always = true;
    TRepWarnFrm warnings({QStringLiteral("a warning")}, always, &w);
    warnings.HelpBtn->click();
    TPassFrm password(&w);
    password.Tag = 1;
    password.HelpBtn->click();
    EXPECT_EQ(opened(), QStringList({Online + QStringLiteral("report-warnings.htm"), Online + QStringLiteral("export.htm")}));
    ViewerSettings().Language = 1;
    w.NHelp->trigger();
    EXPECT_EQ(opened(), QStringList{QStringLiteral(
                            "https://www.tallyra.example/ua/documentation/tallyra-viewer/introduction.htm")});
    EXPECT_TRUE(asked.isEmpty()) << qPrintable(asked.join(u'|'));
}

TEST_F(HelpDesktop, AMissingHelpFileAsksEveryTime)
{
    TPreviewFrm& w = open(false);
    EXPECT_EQ(ApplicationHelpFile(), helpFile());
    const QString question = QStringLiteral("4/32:Help file '%1' does not exist.").arg(helpFile());
    w.NHelp->trigger();
    w.NHelp->trigger();
    EXPECT_EQ(asked, QStringList({question, question}));
    // No: the missing file shows nothing.
    EXPECT_EQ(opened(), QStringList());
    // Yes: online from now on, for later runs too.
    answer = mrYes;
    w.NHelp->trigger();
    EXPECT_EQ(asked.size(), 3);
    EXPECT_EQ(opened(), QStringList{Online + QStringLiteral("introduction.htm")});
    EXPECT_TRUE(ViewerSettings().OnlineHelp);
    w.NHelp->trigger();
    EXPECT_EQ(asked.size(), 3);
}

TEST_F(HelpDesktop, AHelpFileOlderThanTheDownloadedDateAsksOnce)
{
    REQUIRE_TOOL("touch");
    tlytest::writeFile(helpFile(), "help");
    int status = -1;
    tlytest::runProgram(tool("touch"), {QStringLiteral("-d"), QStringLiteral("2025-01-15 10:00"), helpFile()}, &status);
    ASSERT_EQ(status, 0);
    TPreviewFrm& w = open(false);
    // Before a date came, the file is current.
    w.NHelp->trigger();
    EXPECT_TRUE(asked.isEmpty());
    HelpInfoDownloaded(QStringLiteral("https://www.tallyra.example/files/tly.ini"),
                       QStringLiteral("ViewerHelpFilesActualityDate=2025-03-01\r\n"), true, QString());
    w.NHelp->trigger();
    w.NHelp->trigger();
    EXPECT_EQ(asked, QStringList{QStringLiteral("4/32:Help file '%1' is out of date.").arg(helpFile())});
    // The local file is opened each time: the desktop's viewer cannot be sent to a topic.
    const QString fileUrl = QUrl::fromLocalFile(helpFile()).toString();
    EXPECT_EQ(opened(), QStringList({fileUrl, fileUrl, fileUrl}));
    // A file touched on the date is current.
    SetLastHelpWarningDate(0);
    tlytest::runProgram(tool("touch"), {QStringLiteral("-d"), QStringLiteral("2025-03-01 08:00"), helpFile()}, &status);
    w.NHelp->trigger();
    EXPECT_EQ(asked.size(), 1);
}

} // namespace
