// The main window's help information download: started by an interactive start with
// local help only, and ended with the window, whether the request still runs or its
// answer waits for the window.

#include "WidgetsApplication.h"
#include "support/TestSupport.h"

#include "viewer/windows/HelpDownload.h"
#include "viewer/core/HelpServices.h"
#include "viewer/core/RunOptions.h"
#include "viewer/core/UIServices.h"
#include "viewer/core/ViewerSettings.h"
#include "viewer/windows/PreviewFrm.h"

#include <QDir>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

class PreviewFrmHelp : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
        QDir(home.path()).mkpath(QStringLiteral("config/Tallyra Works/Tallyra Viewer"));
        ViewerSettings() = TViewerSettings();
        SetUnattendedMode(false);
        SetHelpFilesActualityDate(0);
        SetPromptDlgHandler([this](const QString& Msg, int, int, int, const QString&) {
            messages << Msg;
            return int(mrOk);
        });
    }
    void TearDown() override
    {
        SetPromptDlgHandler(nullptr);
        ViewerSettings() = TViewerSettings();
        SetOnlineHelpFlag(true);
    }

    std::unique_ptr<TPreviewFrm> open(const QByteArray& settings, const QStringList& arguments)
    {
        tlytest::writeFile(home.filePath(QStringLiteral("config/Tallyra Works/Tallyra Viewer/6.ini")), settings);
        ViewerSettings() = TViewerSettings();
        auto window = std::make_unique<TPreviewFrm>(arguments, home.path());
        window->ShowPlaced();
        QCoreApplication::processEvents();
        return window;
    }

    QTemporaryDir home;
    QStringList messages;
};

TEST_F(PreviewFrmHelp, OnlyAnInteractiveStartWithLocalHelpDownloads)
{
    const QString report = home.filePath(QStringLiteral("none.drq"));
    const struct {
        const char* name;
        QByteArray settings;
        QStringList arguments;
        bool downloads;
    } cases[] = {
        {"local help", "[Settings]\nOnlineHelp=false\n", {}, true},
        {"online help", "[Settings]\nOnlineHelp=true\n", {}, false},
        {"a command-line run", "[Settings]\nOnlineHelp=false\n", {report}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto window = open(c.settings, c.arguments);
        EXPECT_EQ(window->HelpInfoDownload() != nullptr, c.downloads);
        if (window->HelpInfoDownload()) {
            // At most once a run.
            THelpInfoDownload* first = window->HelpInfoDownload();
            window->StartHelpInfoDownload(HelpInfoUrl());
            EXPECT_EQ(window->HelpInfoDownload(), first);
        }
    }
}

// The window goes while the request runs, and while its failure waits to be handed to
// the window: its destruction ends the thread either way, and nothing reaches the date.
TEST_F(PreviewFrmHelp, TheWindowEndsTheDownloadWhenItGoes)
{
    for (const int wait : {0, 500}) {
        SCOPED_TRACE(wait);
        auto window = open("[Settings]\nOnlineHelp=false\n", {});
        ASSERT_TRUE(window->HelpInfoDownload());
        window->StopHelpInfoDownload();
        EXPECT_TRUE(window->HelpInfoDownload()->Finished());
        window.reset();
        // A window whose download is left to run into its hand-over.
        window = std::make_unique<TPreviewFrm>(QStringList(), home.path());
        window->StartHelpInfoDownload(QStringLiteral("https://127.0.0.1:1/files/tly.ini"));
        QThread::msleep(wait);
        window.reset();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(HelpFilesActualityDate(), 0);
}

} // namespace
