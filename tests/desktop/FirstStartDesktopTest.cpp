// The main window's first start on the display, without a settings file: the window
// takes its smallest size once its frame is known, and the page area and the status
// bar are laid out across the whole of it, as after any later start or resize.

#include "DesktopApplication.h"

#include "viewer/core/RunOptions.h"
#include "viewer/core/ViewerSettings.h"
#include "viewer/windows/PreviewFrm.h"
#include "viewer/windows/StatusPanels.h"

#include <QScrollArea>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(FirstStartDesktop, WithoutSettingsTheWindowIsLaidOutAcrossItsWidth)
{
    TLY_REQUIRE_DISPLAY();
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    ViewerSettings() = TViewerSettings();
    ASSERT_FALSE(QFileInfo::exists(SettingsFilePath()));

    TPreviewFrm w(QStringList(), tlytest::programFolder());
    w.ShowPlaced();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // The design's client is narrower than the smallest window: the window grows to it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.frameGeometry().width() >= 648; }, 10000))
        << w.frameGeometry().width();
    const auto laidOut = [&] {
        return w.ScrollBox1->width() == w.width() && w.StatusBar->width() == w.width() &&
               w.StatusBar->PanelWidth(0) == w.width() / 2 && w.StatusBar->PanelWidth(2) == w.width() / 4;
    };
    EXPECT_TRUE(QTest::qWaitFor(laidOut, 5000))
        << "window " << w.width() << ", page area " << w.ScrollBox1->width() << ", status bar "
        << w.StatusBar->width() << ", panels " << w.StatusBar->PanelWidth(0) << "/" << w.StatusBar->PanelWidth(2);
    EXPECT_EQ(w.height(), 441);
    EXPECT_EQ(w.StatusBar->geometry().bottom(), w.height() - 1);
    w.close();
}

} // namespace
