// The main window on the offscreen platform: its controls and menus in order, the
// status panels, a command-line run shown in it, the page view (zoom, wheel, find,
// border, hyperlinks, copy), the settings it reads when created and writes when it
// goes, the preferences, the language switch, the busy cursor of the table check and
// the error handler.

#include "WidgetsApplication.h"
#include "support/TestSupport.h"

#include "database/xrADOUtils.h"
#include "database/xrConnectionComponents.h"
#include "database/xrDBObjectList.h"
#include "platform/rtl/rtlExceptions.h"
#include "viewer/core/LanguageModules.h"
#include "viewer/core/RunOptions.h"
#include "viewer/core/LanguageCatalogue.h"
#include "viewer/core/UIServices.h"
#include "viewer/core/ViewerSettings.h"
#include "viewer/windows/FindDlg.h"
#include "viewer/windows/OptionsFrm.h"
#include "viewer/windows/PageImageView.h"
#include "viewer/windows/PreviewFrm.h"
#include "viewer/windows/StatusPanels.h"
#include "viewer/windows/WindowGuard.h"
#include "viewer/windows/XRButton.h"
#include "xrreport/pages/xrPageImage.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <gtest/gtest.h>
#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <unistd.h>

namespace {

QString programFolder()
{
    return tlytest::programFolder();
}

// Brings both sides of a picture comparison to one pixel format. QImage's == treats images of
// different formats as unequal even when they look the same, so a PNG read from disk and a window
// bitmap have to be converted before they are compared.
QImage rgb(const QImage& Image)
{
    return Image.convertToFormat(QImage::Format_RGB32);
}

// A private configuration folder, the links report as a static report, and every
// message the window shows.
class PreviewFrmTest : public ::testing::Test {
protected:
    // Resets the process-wide state that an earlier test may have left changed: settings, language
    // module, unattended mode and prompt handler. The configuration folder is redirected before a
    // window exists, because windows read their settings at creation. A failed ASSERT here makes
    // gtest skip the test body, so no test runs without its report.
    void SetUp() override
    {
        ASSERT_TRUE(Home.isValid());
        qputenv("XDG_CONFIG_HOME", Home.filePath(QStringLiteral("config")).toUtf8());
        ViewerSettings() = TViewerSettings();
        SetLanguageModule(nullptr);
        SetUnattendedMode(false);
        tlytest::recordPrompts(Messages);
        Report = Home.filePath(QStringLiteral("links.srq"));
        const QStringList Made = tlytest::runProbe(
            QStringLiteral("FormatPages"),
            {tlytest::fixturePath(QStringLiteral("viewer/links.drq")) + QStringLiteral("\t\t") + Report});
        ASSERT_EQ(Made, QStringList{QStringLiteral("1\t0")});
    }

    // The prompt handler fills Messages, a member of this fixture, so it has to go before the
    // fixture does. Windows are locals of the test bodies and are already destroyed at this point,
    // which means that prompts raised while they close are still recorded.
    void TearDown() override
    {
        SetPromptDlgHandler(nullptr);
    }

    // Lies below the XDG_CONFIG_HOME that SetUp points into the temporary folder. The tests write
    // and read this path themselves, so it must stay the one the viewer uses for its settings.
    QString settingsFile() const
    {
        return Home.filePath(QStringLiteral("config/Tallyra Works/Tallyra Viewer/6.ini"));
    }

    // Must run before the window is created, since the window takes its values at creation. The
    // QFile closes at the end of the function, so the text is on disk when the call returns. The
    // ASSERT leaves this helper, not the calling test.
    void writeSettings(const QByteArray& Text)
    {
        QDir().mkpath(QFileInfo(settingsFile()).absolutePath());
        QFile F(settingsFile());
        ASSERT_TRUE(F.open(QIODevice::WriteOnly));
        F.write(Text);
    }

    // The window for the arguments, shown, its start-up run.
    std::unique_ptr<TPreviewFrm> open(const QStringList& Arguments)
    {
        // Creates, shows and then pumps the event loop twice, so that work queued during the first
        // pass can also run before the test looks at the window. The caller owns the result;
        // destroying it is what makes the window write its settings.
        auto Window = std::make_unique<TPreviewFrm>(Arguments, programFolder());
        Window->ShowPlaced();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return Window;
    }

    // The engine's own picture of the page at a zoom, drawn by xrprobe.
    QImage enginePicture(int Zoom)
    {
        // The zoom is part of the file name, so pictures of several zooms can exist side by side
        // in one test. The page is fixed at 1. If the probe wrote nothing, the QImage is null and
        // does not match a real page picture.
        const QString Png = Home.filePath(QStringLiteral("page%1.png").arg(Zoom));
        tlytest::runProbe(QStringLiteral("DrawPage"), {QStringLiteral("%1\t1\t%2\t%3").arg(Report).arg(Zoom).arg(Png)});
        return rgb(QImage(Png));
    }

    // What python3's configparser reads in the settings file.
    QString configparser(const char* Expression)
    {
        // Starts at -1 so that a run which does not set the code counts as a failure. EXPECT is
        // used because gtest's ASSERT cannot stand in a function that returns a value. Several
        // values in one expression come back separated by spaces, as in \"50 60 850 560 false\".
        int Code = -1;
        const QString Out = tlytest::configparser(settingsFile(), QString::fromUtf8(Expression), &Code);
        EXPECT_EQ(Code, 0);
        return Out;
    }

    QTemporaryDir Home;
    QString Report;
    QStringList Messages;
};

// Turns a menu into a list that one comparison can check for order, grouping and visibility
// together. A visible separator becomes \"-\" and a hidden one \"(-)\"; a hidden item keeps its
// name with a suffix, as in \"NEMF(hidden)\". A submenu appears under the object name of its menu
// action.
QStringList itemNames(const QMenu* Menu)
{
    QStringList Names;
    for (const QAction* Item : Menu->actions())
        Names << (Item->isSeparator() ? QString::fromLatin1(Item->isVisible() ? "-" : "(-)")
                                      : Item->objectName() + (Item->isVisible() ? QString() : QStringLiteral("(hidden)")));
    return Names;
}

TEST_F(PreviewFrmTest, ControlsAndMenusStandInTheirOrder)
{
    auto W = open({});
    EXPECT_EQ(W->windowTitle(), QStringLiteral("Tallyra Viewer"));
    // Used for the count alone: a button added to the panel but not to Expected fails here. The
    // order is checked separately below by comparing the x positions of neighbours, so the list
    // need not come back in visual order.
    const QList<TxrSoftButton*> Buttons = SoftButtonsOf(W->ToolPanel, Qt::FindDirectChildrenOnly);
    const QList<TxrSoftButton*> Expected{W->FirstBtn, W->PrevBtn, W->NextBtn, W->LastBtn, W->OpenBtn, W->CloseBtn,
                                         W->RefreshBtn, W->SaveBtn, W->CopyBtn, W->PrintBtn, W->SizeBtn, W->EdgeBtn,
                                         W->InfoBtn, W->FindBtn, W->EditBtn, W->HelpBtn};
    ASSERT_EQ(Buttons.size(), Expected.size());
    for (int i = 1; i < Expected.size(); ++i)
        EXPECT_GT(Expected[i]->x(), Expected[i - 1]->x()) << i;
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Expected[i]->property("tag").toInt(), i + 1);
    // After creation only what needs no report is usable.
    for (TxrSoftButton* B : Expected)
        EXPECT_EQ(B->isEnabled(), B == W->OpenBtn || B == W->HelpBtn) << B->Hint().toStdString();
    EXPECT_EQ(W->SizeBtn->text(), QStringLiteral("100%"));
    EXPECT_EQ(W->FirstBtn->Hint(), QStringLiteral("First Page"));
    EXPECT_EQ(W->OpenBtn->Hint(), QStringLiteral("Open  (Ctrl+O)"));
    EXPECT_TRUE(W->OpenBtn->SeparateDropDown());
    EXPECT_FALSE(W->SaveBtn->SeparateDropDown());
    // The preferences' looks, the edge types of the design replaced.
    EXPECT_EQ(W->FirstBtn->EdgeType(), efRoundRect);
    EXPECT_TRUE(W->FirstBtn->Transparent());

    EXPECT_EQ(itemNames(W->PopupMenu),
              QStringList({"NFirstPage", "NPrevPage", "NNextPage", "NLastPage", "-", "NOpen", "NReopen", "NClose", "-",
                           "NExport", "NCopy", "NPopupPrint", "-", "NZoom", "NNonprintableArea", "NInfo", "NFind", "-",
                           "NEdit", "-", "NHelpMain"}));
    EXPECT_EQ(itemNames(W->NExport), QStringList({"NSRQ", "-", "NPDF", "NXLSX", "NHTML", "NXLS", "NText", "-", "NBMP",
                                                  "NPNG", "NJPG", "NGIF", "NEMF(hidden)"}));
    EXPECT_EQ(itemNames(W->NPopupPrint), QStringList({"NPrintQuick", "NPrint", "NPrintOld(hidden)", "-",
                                                      "NPrintFromFile", "-", "NCheckPrnSettings"}));
    EXPECT_EQ(itemNames(W->NZoom),
              QStringList({"N125", "N100", "N75", "N50", "N25", "N10", "-", "NZoomIn", "NZoomOut"}));
    EXPECT_EQ(itemNames(W->NHelpMain), QStringList({"NHelp", "-", "NPref", "NLanguage", "(-)", "NAbout"}));
    EXPECT_EQ(itemNames(W->NLanguage),
              QStringList({"NEnglish", "NGerman", "NUkrainian", "NPolish", "NFrench", "NSpanish"}));
    EXPECT_EQ(itemNames(W->NReopen), QStringList({"NEmpty"}));
    EXPECT_FALSE(W->NEmpty->isEnabled());
    // The tags are the numbers carried by the menu items, so a renumbered item fails here. Zoom
    // items hold their percentage negated, for example -125 for 125 %. The same number may occur
    // in different menus: 1 belongs to NHTML, NPrint and NUkrainian.
    const std::pair<QAction*, int> Tags[] = {{W->NSRQ, 10}, {W->NPDF, 3}, {W->NXLSX, 4}, {W->NHTML, 1},
                                             {W->NXLS, 2},  {W->NText, 0}, {W->NBMP, 20}, {W->NPNG, 25},
                                             {W->NJPG, 22}, {W->NGIF, 24}, {W->NEMF, 23}, {W->NPrint, 1},
                                             {W->NPrintOld, 2}, {W->NPrintFromFile, 3}, {W->N125, -125},
                                             {W->N10, -10}, {W->NGerman, 2}, {W->NUkrainian, 1}, {W->NSpanish, 5}};
    for (const auto& [Item, Tag] : Tags)
        EXPECT_EQ(Item->property("tag").toInt(), Tag) << Item->objectName().toStdString();
    EXPECT_EQ(W->NOpen->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    EXPECT_EQ(W->NCopy->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
    EXPECT_EQ(W->NFind->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    EXPECT_EQ(W->NZoomIn->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Plus));
    EXPECT_EQ(W->NZoomOut->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Minus));
    EXPECT_TRUE(W->N100->isChecked());
    EXPECT_TRUE(W->NEnglish->isChecked());
    EXPECT_EQ(W->NPopupPrint->defaultAction(), W->NPrintQuick);
    EXPECT_FALSE(W->Timer1->isActive());
    // A QTimer interval is in milliseconds, so this is five seconds. The timer is prepared at
    // creation but is not running yet.
    EXPECT_EQ(W->Timer1->interval(), 5000);
    EXPECT_EQ(itemNames(W->RefreshPopup), QStringList({"NRefresh", "NRefreshByTimer", "NStopRefresh"}));
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(QLatin1Char('|')).toStdString();
}

TEST_F(PreviewFrmTest, StatusPanelsFollowTheWidthAndTheWindowStaysAboveItsMinimum)
{
    auto W = open({});
    ASSERT_EQ(W->StatusBar->PanelCount(), 4);
    W->resize(1000, 600);
    QCoreApplication::processEvents();
    // The widths expected below hold for a bar of exactly 1000 pixels, so the test stops here if
    // the platform gave another width. They are 50, 5, 25 and 5 percent of it and add up to 850,
    // not to the full bar.
    ASSERT_EQ(W->StatusBar->width(), 1000);
    EXPECT_EQ(W->StatusBar->PanelWidth(0), 500);
    EXPECT_EQ(W->StatusBar->PanelWidth(1), 50);
    EXPECT_EQ(W->StatusBar->PanelWidth(2), 250);
    EXPECT_EQ(W->StatusBar->PanelWidth(3), 50);
    // 648 x 400 with the frame, whatever the platform's frame is.
    const QSize Frame = W->frameGeometry().size() - W->geometry().size();
    EXPECT_EQ(W->minimumSize() + Frame, QSize(648, 400));
    W->resize(300, 200);
    QCoreApplication::processEvents();
    EXPECT_EQ(W->frameGeometry().size(), QSize(648, 400));
}

TEST_F(PreviewFrmTest, DisabledOpeningDisablesReopenInTheContextMenu)
{
    auto W = open({Home.filePath(QStringLiteral("none.drq")), QStringLiteral("/disableopening"),
                   QStringLiteral("/disableexporting")});
    // The bad path gives status 2 and one prompt, yet the window is still created and the switches
    // after the path are applied. DisableEditing stays false because its switch was not given.
    EXPECT_EQ(W->ExitStatus(), 2);
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].startsWith(QStringLiteral("16:Invalid command line parameters.\r\n\r\nFile does not exist:")));
    EXPECT_FALSE(W->OpenBtn->isEnabled());
    EXPECT_TRUE(W->DisableExporting);
    EXPECT_FALSE(W->DisableEditing);
    // Called directly in place of opening the menu, which would wait for input. This handler
    // brings the items' enabled states up to date, so they are read after it and not before.
    W->PopupMenuPopup();
    EXPECT_FALSE(W->NOpen->isEnabled());
    EXPECT_FALSE(W->NReopen->menuAction()->isEnabled());
    EXPECT_TRUE(W->NHelpMain->menuAction()->isEnabled());
    EXPECT_FALSE(W->NCopy->isEnabled());

    // The counterpart without switches: NReopen is enabled here even though its list holds nothing
    // but the disabled NEmpty entry. The state checked above therefore comes from the switch and
    // not from an empty list.
    auto Fresh = open({});
    Fresh->PopupMenuPopup();
    EXPECT_TRUE(Fresh->NReopen->menuAction()->isEnabled());
}

TEST_F(PreviewFrmTest, CommandLineReportShowsPageOneAndEnablesItsCommands)
{
    auto W = open({Report});
    EXPECT_EQ(W->ExitStatus(), 0);
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(W->Image1);
    EXPECT_EQ(rgb(W->Image1->Bitmap.Image()), enginePicture(100));
    EXPECT_EQ(W->Image1View->size(), QSize(794, 1123));
    EXPECT_EQ(W->windowTitle(), Report + QStringLiteral(" - Tallyra Viewer"));
    EXPECT_EQ(W->StatusBar->PanelText(0), QStringLiteral("Use Ctrl + mouse wheel to zoom in/out"));
    // The run's time as h:mm:ss; a loaded machine may take a few seconds over it.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^0:00:[0-5][0-9]$")).match(W->StatusBar->PanelText(1)).hasMatch())
        << W->StatusBar->PanelText(1).toStdString();
    EXPECT_EQ(W->StatusBar->PanelText(2), QStringLiteral("Page 1 of 1"));
    // The loop deduces one element type from the braced list, so the buttons with a more derived
    // type are cast to the common TxrSoftButton. Without the casts the list would not compile.
    for (TxrSoftButton* B : {W->CloseBtn, static_cast<TxrSoftButton*>(W->SaveBtn), W->CopyBtn,
                             static_cast<TxrSoftButton*>(W->PrintBtn), static_cast<TxrSoftButton*>(W->SizeBtn),
                             W->FindBtn, W->InfoBtn, W->EditBtn})
        EXPECT_TRUE(B->isEnabled()) << B->Hint().toStdString();
    // A static report is not refreshed; without a printer there is no border to show;
    // one page has no next one.
    for (TxrSoftButton* B : {static_cast<TxrSoftButton*>(W->RefreshBtn), W->EdgeBtn, W->NextBtn, W->LastBtn})
        EXPECT_FALSE(B->isEnabled()) << B->Hint().toStdString();
}

TEST_F(PreviewFrmTest, ZoomStepsWheelAndTheZoomedPicture)
{
    auto W = open({Report});
    ASSERT_TRUE(W->Image1);
    // The preset list ends at 125. Calling the handler directly bypasses the disabled action, so
    // the second call shows that the handler itself stops at the upper end.
    W->NZoomInClick();
    EXPECT_EQ(W->ZoomFactor, 125);
    EXPECT_TRUE(W->N125->isChecked());
    EXPECT_FALSE(W->NZoomIn->isEnabled());
    W->NZoomInClick();
    EXPECT_EQ(W->ZoomFactor, 125);
    // With Ctrl alone, a notch in the direction \"true\" takes 5 off the zoom: 125 becomes 120.
    // That is not a preset, so no zoom item may stay checked, while the button still shows the
    // number.
    W->FormMouseWheel(true, Qt::ControlModifier);
    EXPECT_EQ(W->ZoomFactor, 120);
    for (QAction* Item : {W->N125, W->N100, W->N75, W->N50, W->N25, W->N10})
        EXPECT_FALSE(Item->isChecked());
    EXPECT_EQ(W->SizeBtn->text(), QStringLiteral("120%"));
    // From a zoom between two presets the commands go to the next preset in their direction and do
    // not add a fixed step: 95 goes up to 100, and 95 goes down to 75.
    W->Zoom(95);
    W->NZoomInClick();
    EXPECT_EQ(W->ZoomFactor, 100);
    W->Zoom(95);
    W->NZoomOutClick();
    EXPECT_EQ(W->ZoomFactor, 75);
    EXPECT_TRUE(W->N75->isChecked());
    EXPECT_EQ(W->SizeBtn->text(), QStringLiteral("75%"));
    // Two views share the scroll box: Image1View for 100 % and Image2View for other zooms, with
    // one of them hidden. At 75 % the 794 x 1123 page becomes 595.5 x 842.25, rounded to 596 x
    // 842, placed 6 pixels from the top and left.
    EXPECT_TRUE(W->Image1View->isHidden());
    ASSERT_TRUE(W->Image2View);
    EXPECT_EQ(W->Image2View->geometry(), QRect(6, 6, 596, 842));
    EXPECT_EQ(rgb(W->Image2->Bitmap.Image()), enginePicture(75));
    // The page picture stays filled while another zoom shows.
    EXPECT_EQ(rgb(W->Image1->Bitmap.Image()), enginePicture(100));
    // Ctrl with Shift is no zoom: the wheel scrolls, six increments of 8 a notch.
    W->N10Click(W->N100);
    EXPECT_EQ(W->ZoomFactor, 100);
    EXPECT_FALSE(W->Image1View->isHidden());
    EXPECT_TRUE(W->Image2View->isHidden());
    QScrollBar* Bar = W->ScrollBox1->verticalScrollBar();
    // Makes sure that there is room to scroll; otherwise the 48 expected below could be cut off by
    // the end of the range.
    ASSERT_GT(Bar->maximum(), 100);
    W->FormMouseWheel(true, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(W->ZoomFactor, 100);
    EXPECT_EQ(Bar->value(), 48);
    // The first notch back returns from 48 to 0 and the second has nowhere to go, which checks the
    // lower limit. The upper one is checked the same way below: 10 pixels before the end, a step
    // of 48 stops at the maximum.
    W->FormMouseWheel(false, Qt::NoModifier);
    W->FormMouseWheel(false, Qt::NoModifier);
    EXPECT_EQ(Bar->value(), 0);
    Bar->setValue(Bar->maximum() - 10);
    W->FormMouseWheel(true, Qt::NoModifier);
    EXPECT_EQ(Bar->value(), Bar->maximum());
}

TEST_F(PreviewFrmTest, FindInvertsTheHitAndTheNextFindRemovesIt)
{
    auto W = open({Report});
    ASSERT_TRUE(W->Image1);
    const QImage Page = enginePicture(100);
    W->FindBtnClick();
    ASSERT_TRUE(W->FindDlg);
    // The dialog must not be modal: FindBtnClick returns while it is open, so the test can fill it
    // in and the page window stays usable between hits.
    EXPECT_FALSE(W->FindDlg->isModal());
    W->FindDlg->SetFindText(QStringLiteral("region"));
    // The expected hits come from the engine, not from constants. The two queries differ in the
    // pair of numbers after the page, 0 and 0 against 57 and 303, and each answer is a rectangle
    // written as left, top, right, bottom.
    const QStringList Hits = tlytest::runProbe(
        QStringLiteral("PreviewFindTextStatic"),
        {QStringLiteral("%1\t1\t0\t0\tregion\tFalse\tFalse").arg(Report),
         QStringLiteral("%1\t1\t57\t303\tregion\tFalse\tFalse").arg(Report)});
    ASSERT_EQ(Hits.size(), 2);
    // Builds the expected picture from the clean page for one hit. Right and bottom are exclusive,
    // so \"10,20,40,35\" covers 30 x 15 pixels. Starting from Page and not from the previous
    // result means that the second comparison also proves that the first highlight was taken away.
    const auto inverted = [&](const QString& Hit) {
        const QStringList E = Hit.split(QLatin1Char(','));
        const QRect R(E[0].toInt(), E[1].toInt(), E[2].toInt() - E[0].toInt(), E[3].toInt() - E[1].toInt());
        QImage Expected = Page;
        QImage Part = Expected.copy(R);
        Part.invertPixels();
        for (int y = 0; y < R.height(); ++y)
            for (int x = 0; x < R.width(); ++x)
                Expected.setPixel(R.left() + x, R.top() + y, Part.pixel(x, y));
        return Expected;
    };
    W->FindDlg->FindNextBtn->click();
    EXPECT_EQ(QStringLiteral("%1,%2,%3,%4").arg(W->FFoundRect.Left).arg(W->FFoundRect.Top).arg(W->FFoundRect.Right).arg(W->FFoundRect.Bottom),
              Hits[0]);
    EXPECT_EQ(rgb(W->Image1->Bitmap.Image()), inverted(Hits[0]));
    W->NFindNextClick();
    EXPECT_EQ(rgb(W->Image1->Bitmap.Image()), inverted(Hits[1]));
    // After the last hit nothing is highlighted and no message shows.
    W->NFindNextClick();
    EXPECT_EQ(rgb(W->Image1->Bitmap.Image()), Page);
    EXPECT_TRUE(Messages.isEmpty());
    // At another zoom the hit is inverted on the zoomed picture only.
    W->Zoom(50);
    W->NFindNextClick();
    EXPECT_NE(rgb(W->Image2->Bitmap.Image()), enginePicture(50));
    EXPECT_EQ(rgb(W->Image1->Bitmap.Image()), Page);
    W->Zoom(50);
    EXPECT_EQ(rgb(W->Image2->Bitmap.Image()), enginePicture(50));
}

TEST_F(PreviewFrmTest, BorderDrawnTwiceLeavesThePage)
{
    auto W = open({Report});
    ASSERT_TRUE(W->Image1);
    const QImage Page = rgb(W->Image1->Bitmap.Image());
    // The border is drawn by inverting pixels, so drawing it a second time at the same place
    // restores the page. That is why the test compares whole pictures and why offsets or dash
    // pattern must be the same for both calls.
    W->EdgeBtnClick(true);
    EXPECT_TRUE(W->ShowEdge);
    const QImage Bordered = rgb(W->Image1->Bitmap.Image());
    // Without a printer the offsets are 0: the line runs along the page's edges, its
    // dashes keep the page and its gaps invert it, nothing else changes.
    const int Wd = Page.width();
    const int Ht = Page.height();
    int Inverted[4] = {0, 0, 0, 0};  // top, right, bottom, left
    for (int y = 0; y < Ht; ++y)
        for (int x = 0; x < Wd; ++x) {
            // The mask drops the unused top byte of an RGB32 pixel, so only colour counts. A
            // changed pixel must be the exact complement of the old one and lie on the outermost
            // row or column; the ASSERTs stop at the first offender instead of reporting
            // thousands.
            const QRgb Before = Page.pixel(x, y) & 0xffffff;
            const QRgb Now = Bordered.pixel(x, y) & 0xffffff;
            if (Before == Now)
                continue;
            ASSERT_EQ(Now, ~Before & 0xffffff) << x << "," << y;
            const bool Edge = y == 0 || x == Wd - 1 || y == Ht - 1 || x == 0;
            ASSERT_TRUE(Edge) << x << "," << y;
            // A corner pixel belongs to two edges but is counted once, in the order top, right,
            // bottom, left. At a width of 794 there are 33 full periods of 24 with 396 gap pixels,
            // close to 794 / 2 = 397. The tolerance of 12 covers a cut period and the corners.
            ++Inverted[y == 0 ? 0 : x == Wd - 1 ? 1 : y == Ht - 1 ? 2 : 3];
        }
    // The gaps are 12 of every 24 pixels.
    EXPECT_NEAR(Inverted[0], Wd / 2, 12);
    EXPECT_NEAR(Inverted[1], Ht / 2, 12);
    EXPECT_NEAR(Inverted[2], Wd / 2, 12);
    EXPECT_NEAR(Inverted[3], Ht / 2, 12);
    // The first dash of the top edge is kept, the gap after it inverted.
    EXPECT_EQ(int(Bordered.pixel(8, 0) & 0xffffff), 0xffffff);
    EXPECT_EQ(int(Bordered.pixel(9, 0) & 0xffffff), 0x000000);
    W->EdgeBtnClick(true);
    EXPECT_FALSE(W->ShowEdge);
    EXPECT_EQ(rgb(W->Image1->Bitmap.Image()), Page);
    // A zoom draws the page anew and the border with it while it is shown.
    W->EdgeBtnClick(true);
    W->Zoom(75);
    W->Zoom(100);
    EXPECT_EQ(rgb(W->Image1->Bitmap.Image()), Bordered);
}

TEST_F(PreviewFrmTest, HyperlinksWorkAtFullSizeOnly)
{
    auto W = open({Report});
    ASSERT_TRUE(W->Image1);
    // The window has to be large enough that both points used below lie in its visible area.
    W->resize(900, 900);
    QCoreApplication::processEvents();
    const QImage Page = rgb(W->Image1->Bitmap.Image());
    // Over the file link (57,189)-(397,219): the frame, then the question on a click.
    QCursor::setPos(W->Image1View->mapToGlobal(QPoint(100, 200)));
    W->Image1MouseMove();
    EXPECT_EQ(W->FMouseRect, rtl::TRect(57, 189, 397, 219));
    EXPECT_EQ(W->Image1View->cursor().shape(), Qt::PointingHandCursor);
    QImage Framed = Page;
    // The expected frame lies inside the link's rectangle and is 2 pixels thick. The side strips
    // start at 191 and are 26 high, the 30 of the link less the two horizontal strips. This way
    // the strips do not overlap; a pixel inverted twice would be back at its old colour.
    for (const QRect& Strip : {QRect(57, 189, 340, 2), QRect(57, 217, 340, 2), QRect(57, 191, 2, 26), QRect(395, 191, 2, 26)}) {
        QImage Part = Framed.copy(Strip);
        Part.invertPixels();
        for (int y = 0; y < Strip.height(); ++y)
            for (int x = 0; x < Strip.width(); ++x)
                Framed.setPixel(Strip.left() + x, Strip.top() + y, Part.pixel(x, y));
    }
    EXPECT_EQ(rgb(W->Image1->Bitmap.Image()), Framed);
    W->Image1Click();
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_EQ(Messages[0], QStringLiteral("32:This link may open a file or start a program. Do you want to open it?\r\n\r\n"
                                          "file:///etc/hostname"));
    // Leaving takes the frame away.
    QCursor::setPos(W->Image1View->mapToGlobal(QPoint(600, 700)));
    W->Image1MouseLeave();
    EXPECT_TRUE(W->FMouseRect.IsEmpty());
    EXPECT_EQ(rgb(W->Image1->Bitmap.Image()), Page);
    // At 50 % the same place does nothing.
    W->Zoom(50);
    QCursor::setPos(W->Image2View->mapToGlobal(QPoint(50, 100)));
    W->Image1MouseMove();
    W->Image1Click();
    EXPECT_TRUE(W->FMouseRect.IsEmpty());
    EXPECT_EQ(Messages.size(), 1);
}

TEST_F(PreviewFrmTest, CopyPutsThePageOnTheClipboard)
{
    auto W = open({Report});
    ASSERT_TRUE(W->Image1);
    // Emptied first so that a picture left by another test cannot pass for the copy. The zoom of
    // 75 % is set on purpose: what is copied is the page at 100 %, not the picture on screen.
    QApplication::clipboard()->clear();
    W->Zoom(75);
    W->CopyBtnClick();
    const QImage Copied = rgb(QApplication::clipboard()->image());
    EXPECT_EQ(Copied.size(), QSize(794, 1123));
    EXPECT_EQ(Copied, enginePicture(100));
}

TEST_F(PreviewFrmTest, SettingsAreReadAtCreationAndWrittenWhenTheWindowGoes)
{
    const QString A = Home.filePath(QStringLiteral("a.drq"));
    const QString B = Home.filePath(QStringLiteral("b.srq"));
    // Opening for writing creates empty files, which is enough here: the recent list needs them to
    // exist, and they are not loaded. The entry c.drq gets no file, so it must fall out of the
    // list.
    for (const QString& Path : {A, B}) {
        QFile F(Path);
        ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    }
    writeSettings("[Settings]\nRefreshIntervalSeconds=42\nToolButtonsFlat=true\n[Recent%20Reports]\n0=" + B.toUtf8() +
                  "\n1=/nonexistent/c.drq\n2=" + A.toUtf8() +
                  "\n[Placement]\nRPreviewLeft=30\nRPreviewTop=40\nRPreviewRight=730\nRPreviewBottom=640\n");
    {
        auto W = open({});
        // The file stores edges, not sizes: 730 - 30 = 700 wide and 640 - 40 = 600 high. The new
        // geometry set below is written back in the same form, 50 + 800 = 850 and 60 + 500 = 560.
        EXPECT_EQ(W->geometry(), QRect(30, 40, 700, 600));
        EXPECT_EQ(W->FRefreshIntervalSeconds, 42);
        EXPECT_TRUE(W->FirstBtn->Flat());
        QStringList Captions;
        for (const QAction* Item : W->NReopen->actions())
            Captions << Item->text() + (Item->isVisible() ? QString() : QStringLiteral("(hidden)"));
        EXPECT_EQ(Captions, QStringList({"b.srq", "a.drq", "<Empty>(hidden)"}));
        EXPECT_EQ(W->RecentReports(), QStringList({B, A}));
        W->setGeometry(50, 60, 800, 500);
    }
    EXPECT_EQ(configparser("c['Placement']['RPreviewLeft'], c['Placement']['RPreviewTop'], "
                           "c['Placement']['RPreviewRight'], c['Placement']['RPreviewBottom'], "
                           "c['Placement']['RPreviewMaximized']"),
              QStringLiteral("50 60 850 560 false"));
    // The remaining reports are numbered again without a gap: A moves from key 2 to key 1. The
    // length check shows that no old key stays behind, since a leftover 2 would name A a second
    // time.
    EXPECT_EQ(configparser("c['Recent%20Reports']['0'], c['Recent%20Reports']['1'], len(c['Recent%20Reports'])"),
              B + QLatin1Char(' ') + A + QStringLiteral(" 2"));
    EXPECT_EQ(configparser("c['Settings']['RefreshIntervalSeconds'], c['Settings']['ToolButtonsFlat']"),
              QStringLiteral("42 true"));

    // A batch run that closes itself leaves the file as it was.
    QFile Before(settingsFile());
    ASSERT_TRUE(Before.open(QIODevice::ReadOnly));
    const QByteArray Bytes = Before.readAll();
    Before.close();
    {
        auto W = open({});
        // The geometry is changed so that a save would be noticed: had the window written its
        // placement, the bytes could not be equal. The flag is set after the start-up has run and
        // is looked at when the window is destroyed.
        W->setGeometry(70, 80, 700, 600);
        W->RunState().CommandLine.BatchClosing = true;
    }
    QFile After(settingsFile());
    ASSERT_TRUE(After.open(QIODevice::ReadOnly));
    EXPECT_EQ(After.readAll(), Bytes);
}

// A settings folder that cannot be written (a read-only mount, which root cannot write
// either): the window says so when it goes, naming the file and the system's reason,
// and the file stays as it was.
TEST_F(PreviewFrmTest, ASaveThatFailsIsToldWithTheFileAndTheReason)
{
    ASSERT_EQ(::geteuid(), 0u) << "mounting a read-only folder needs the test's root rights";
    const QString Folder = QFileInfo(settingsFile()).absolutePath();
    ASSERT_TRUE(QDir().mkpath(Folder));
    const QByteArray Folder8 = QFile::encodeName(Folder);
    ASSERT_EQ(::mount("tmpfs", Folder8.constData(), "tmpfs", 0, "size=64k"), 0) << std::strerror(errno);
    // Unmounts when the test function ends, also when an ASSERT leaves it early, and so before the
    // fixture removes the temporary folder. MNT_DETACH lets the unmount succeed even if something
    // still holds the folder open. It is declared after the first mount, since there is nothing to
    // undo before.
    struct TUnmount {
        QByteArray path;
        ~TUnmount() { ::umount2(path.constData(), MNT_DETACH); }
    } Unmount{Folder8};
    writeSettings("[Settings]\nRefreshIntervalSeconds=42\n");
    // The folder is remounted after the settings have been written, because the file has to exist
    // and be readable for the window while a later write fails. Reading works as usual, so no
    // message is expected until the window goes.
    ASSERT_EQ(::mount("tmpfs", Folder8.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k"), 0)
        << std::strerror(errno);
    {
        auto W = open({});
        EXPECT_EQ(W->FRefreshIntervalSeconds, 42);
        EXPECT_TRUE(Messages.isEmpty()) << qPrintable(Messages.join(u'|'));
        W->setGeometry(50, 60, 800, 500);
    }
    ASSERT_EQ(Messages.size(), 1) << qPrintable(Messages.join(u'|'));
    EXPECT_TRUE(Messages.first().startsWith(QStringLiteral("16:The settings could not be saved.\r\n")))
        << qPrintable(Messages.first());
    EXPECT_TRUE(Messages.first().contains(QStringLiteral("\"") + settingsFile() + QStringLiteral("\"")))
        << qPrintable(Messages.first());
    // The expected reason is taken from strerror for EROFS, the error of a read-only file system,
    // so the check does not depend on the wording of the system's language.
    EXPECT_TRUE(Messages.first().endsWith(QString::fromLocal8Bit(std::strerror(EROFS))))
        << qPrintable(Messages.first());
    EXPECT_EQ(tlytest::readFile(settingsFile()), QByteArray("[Settings]\nRefreshIntervalSeconds=42\n"));
}

TEST_F(PreviewFrmTest, PreferencesOkChangesTheFourSettingsCancelLeavesThem)
{
    for (const bool Confirm : {false, true}) {
        SCOPED_TRACE(Confirm ? "OK" : "Cancel");
        // Both the file and the settings in memory are reset, so the second pass starts from the
        // defaults and not from what the first one saved.
        QFile::remove(settingsFile());
        ViewerSettings() = TViewerSettings();
        {
            auto W = open({});
            // NPrefClick does not return while the modal dialog is open, so the answer is queued
            // beforehand and runs inside the dialog's own event loop. Each of the four boxes is
            // set to the opposite of its default; a setting that is not taken over on OK, or that
            // leaks through on Cancel, therefore shows.
            QTimer::singleShot(0, [Confirm] {
                auto* Dialog = dynamic_cast<TOptionsFrm*>(QApplication::activeModalWidget());
                if (!Dialog)
                    return;
                Dialog->OnlineHelpCheck->setChecked(false);
                Dialog->ChkFlat->setChecked(true);
                Dialog->ChkTransparent->setChecked(false);
                Dialog->ChkShowHints->setChecked(false);
                (Confirm ? Dialog->OKBtn : Dialog->CancelBtn)->click();
            });
            W->NPrefClick();
            EXPECT_EQ(W->FindBtn->Flat(), Confirm);
            EXPECT_EQ(W->FindBtn->Transparent(), !Confirm);
            EXPECT_EQ(W->FindBtn->toolTip().isEmpty(), Confirm);
        }
        // Read after the window's block, because the settings reach the file when the window is
        // destroyed. OnlineHelp changes nothing on the buttons, so the file is the one place where
        // this test sees it.
        EXPECT_EQ(configparser("c['Settings']['OnlineHelp'], c['Settings']['ToolButtonsFlat'], "
                               "c['Settings']['ToolButtonsTransparent'], c['Settings']['ToolButtonsShowHint']"),
                  Confirm ? QStringLiteral("false true false false") : QStringLiteral("true false true true"));
    }
}

TEST_F(PreviewFrmTest, LanguageSwitchTranslatesTheWindowAndTakesOverTheLoadedModule)
{
    int German = 2;
    ASSERT_TRUE(LoadLanguageModule(true, German, programFolder(), false));
    // The address is kept to tell the same module from an equal one loaded again: the window must
    // go on using this object.
    const TLanguageCatalogue* Loaded = LanguageModule();
    ASSERT_TRUE(Loaded);
    ViewerSettings().Language = 2;
    auto W = open({});
    // Created with the module the start-up loaded: not loaded again.
    EXPECT_EQ(LanguageModule(), Loaded);
    EXPECT_TRUE(W->NGerman->isChecked());
    EXPECT_EQ(W->FirstBtn->Hint(), ViewerText(40732));
    EXPECT_NE(W->FirstBtn->Hint(), QStringLiteral("First Page"));
    // The find dialog, made once and kept with what was typed, speaks the window's
    // language: its title, label, choices and buttons.
    W->FindBtnClick();
    ASSERT_TRUE(W->FindDlg);
    W->FindDlg->SetFindText(QStringLiteral("Acme"));
    // Collects the dialog's texts as they are at the moment of the call, so the same lambda serves
    // for each language. The last entry is the typed text, which a switch has to leave untouched
    // while everything before it changes.
    const auto findTexts = [&W] {
        const TFindDlg& Find = *W->FindDlg;
        return QStringList{Find.windowTitle(), Find.FindLabel->text(), Find.WholeWordCheck->text(),
                           Find.MatchCaseCheck->text(), Find.FindNextBtn->text(), Find.CancelBtn->text(),
                           Find.FindText()}
            .join(u'|');
    };
    EXPECT_EQ(findTexts(), QStringLiteral("Suchen|Su&chen nach:|Nur &ganzes Wort|Groß-/Klein&schreibung beachten|"
                                          "&Weitersuchen|Abbrechen|Acme"));
    // The action is triggered, not the handler called, so that its check mark changes as it does
    // for a user. English needs no module: the pointer becomes null and the texts come from the
    // program itself.
    W->NEnglish->trigger();
    EXPECT_EQ(LanguageModule(), nullptr);
    EXPECT_EQ(ViewerSettings().Language, 0);
    EXPECT_EQ(W->FirstBtn->Hint(), QStringLiteral("First Page"));
    EXPECT_EQ(W->NFind->text(), QStringLiteral("Find"));
    EXPECT_EQ(findTexts(),
              QStringLiteral("Find|Fi&nd what:|Match &whole word only|Match &case|&Find Next|Cancel|Acme"));
    W->NUkrainian->trigger();
    EXPECT_EQ(ViewerSettings().Language, 1);
    EXPECT_TRUE(W->NUkrainian->isChecked());
    EXPECT_NE(W->NFind->text(), QStringLiteral("Find"));
    EXPECT_EQ(findTexts(), QStringLiteral("Знайти|&Що шукати:|Лише &ціле слово|З урахуванням &регістру|Знайти &далі|"
                                          "Скасувати|Acme"));
    // The dialog object exists but is closed for the last switch, which must also pass without a
    // message.
    W->FindDlg->close();
    W->NEnglish->trigger();
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(QLatin1Char('|')).toStdString();
}

TEST_F(PreviewFrmTest, ModuleTheStartUpCouldNotLoadIsToldOnce)
{
    // A broken module and a missing one, as the start-up finds them.
    QTemporaryDir Folder;
    QFile Broken(Folder.filePath(QStringLiteral("german.lng")));
    ASSERT_TRUE(Broken.open(QIODevice::WriteOnly));
    Broken.write("not a catalogue");
    Broken.close();
    const struct {
        const char* Name;
        int Saved;
        int Checked;  // the language the menu shows
        const char* Message;
    } Cases[] = {
        // A module that cannot be read counts as a missing one: English.
        {"broken", 2, 0, "16:Unable to load the file:\r\n"},
        {"missing", 4, 0, "16:File does not exist:\r\n\""},
    };
    for (const auto& C : Cases) {
        // Cleared before the load, so the single message expected below covers both the failed
        // load and the creation of the window. Neither of them may repeat what the other has told.
        Messages.clear();
        // A variable of its own, because the load can change the number: after a failure the
        // window has to show the language that is really in use, not the saved one. With 2 saved
        // and a broken module, the menu shows 0.
        int Language = C.Saved;
        LoadLanguageModule(true, Language, Folder.path(), true);
        ViewerSettings().Language = Language;
        auto W = std::make_unique<TPreviewFrm>(QStringList(), Folder.path(), true);
        QCoreApplication::processEvents();
        ASSERT_EQ(Messages.size(), 1) << C.Name << ": " << Messages.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(Messages[0].startsWith(QString::fromUtf8(C.Message))) << C.Name;
        for (QAction* Item : W->LanguageGroup->actions())
            EXPECT_EQ(Item->isChecked(), Item->property("tag").toInt() == C.Checked) << C.Name;
        EXPECT_EQ(W->FirstBtn->Hint(), QStringLiteral("First Page")) << C.Name;
    }
}

// The table check of a folder database (through the ODBC driver of SQLite) shows the
// window's busy cursor while it runs and leaves the cursor that was there before it;
// the window takes its cursor with it when it goes.
TEST_F(PreviewFrmTest, TheTableCheckShowsTheBusyCursorWhileItRuns)
{
    const QString Driver = QStringLiteral("/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so");
    if (!QFileInfo::exists(Driver))
        TLY_CHECKER_MISSING("libsqliteodbc");
    const QString Database = Home.filePath(QStringLiteral("shop.sqlite"));
    int Code = -1;
    tlytest::runProgram(QStringLiteral("sqlite3"), {Database, QStringLiteral("create table parts(id integer);")}, &Code);
    ASSERT_EQ(Code, 0) << "sqlite3";
    TADOConnection Connection;
    Connection.ConnectionString = QStringLiteral("Driver=%1;Database=%2;").arg(Driver, Database);
    Connection.Open();

    auto W = open({});
    // A copy of the hook that the window installed, needed because the next call replaces the
    // global one. The wrapper passes on to it and notes the cursor shape at the moment when the
    // window has just changed it; -1 stands for no override cursor.
    const TBusyCursorHook Window = BusyCursorHook();
    ASSERT_TRUE(Window);
    QList<int> During;
    SetBusyCursorHook([&] {
        std::function<void()> Restore = Window();
        const QCursor* Shown = QGuiApplication::overrideCursor();
        During << (Shown ? int(Shown->shape()) : -1);
        // Handing the window's own restore function on is what lets the check put the cursor back
        // afterwards. If it were dropped, the wrapper would change the behaviour under test.
        return Restore;
    });
    const struct {
        const char* Name;
        bool BusyBefore;
    } Cases[] = {{"an idle window", false}, {"a window already busy", true}};
    for (const auto& C : Cases) {
        if (C.BusyBefore)
            BeginBusyProgress();
        During.clear();
        EXPECT_TRUE(ADOTableExists(Connection, QStringLiteral("parts"), QString())) << C.Name;
        // A list with exactly one entry shows two things: the wait cursor was set during the
        // check, and the hook was called once for it.
        EXPECT_EQ(During, QList<int>{int(Qt::WaitCursor)}) << C.Name;
        const QCursor* After = QGuiApplication::overrideCursor();
        EXPECT_EQ(After ? int(After->shape()) : -1, C.BusyBefore ? int(Qt::WaitCursor) : -1) << C.Name;
        EndBusyProgress(crDefault);
    }
    // The window clears the global hook when it goes, even though the test's wrapper has taken the
    // place of its own. That matters here, since the wrapper refers to locals of this test and
    // must not outlive them.
    W.reset();
    EXPECT_FALSE(BusyCursorHook());
}

TEST_F(PreviewFrmTest, HandlersHandErrorsToTheApplicationsHandler)
{
    auto W = open({});
    // The rows cover what Guarded can meet: the program's own exceptions, a standard one and a
    // thrown value that is no exception at all. Leading tags in brackets and outer blanks are
    // removed, so \"[FireDac][Phys] bad value \" becomes \"bad value\". If nothing is left, the
    // general text is shown, as for the thrown 42.
    const struct {
        const char* Name;
        std::function<void()> Work;
        const char* Shown;  // empty: nothing
    } Cases[] = {
        {"a driver's tags only", [] { throw rtl::Exception(QStringLiteral("  [FireDac]  ")); },
         "16:An unknown error occurred."},
        {"a message with tags", [] { throw rtl::EConvertError(QStringLiteral("[FireDac][Phys] bad value ")); },
         "16:bad value"},
        {"a standard exception", [] { throw std::runtime_error("out of range"); }, "16:out of range"},
        {"something else", [] { throw 42; }, "16:An unknown error occurred."},
        {"the silent abort", [] { throw rtl::EAbort(QStringLiteral("Operation aborted")); }, ""},
    };
    for (const auto& C : Cases) {
        Messages.clear();
        // Nothing may escape from this call, or the test itself would end with the exception. For
        // EAbort no prompt is recorded, and joining the empty list gives the empty text that the
        // row expects.
        Guarded(C.Work);
        EXPECT_EQ(Messages.join(QLatin1Char('|')), QString::fromUtf8(C.Shown)) << C.Name;
    }
}

} // namespace
