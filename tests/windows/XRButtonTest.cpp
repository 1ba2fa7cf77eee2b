// The tool buttons: property rules, the group of buttons that go down one at a time,
// the mouse's press, move and release with the pop-up button's separate drop-down part,
// and the hot look that follows the mouse.

#include "WidgetsApplication.h"

#include "viewer/core/ViewerSettings.h"
#include "viewer/windows/XRButton.h"

#include <QEnterEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace {

rtl::TBitmap bitmapOf(int Width, int Height)
{
    return rtl::TBitmap(Width, Height);
}

void press(QWidget* W, QPoint At)
{
    QTest::mousePress(W, Qt::LeftButton, Qt::NoModifier, At);
}

void release(QWidget* W, QPoint At)
{
    QTest::mouseRelease(W, Qt::LeftButton, Qt::NoModifier, At);
}

// The event is built by hand so that it reports the left button as held while no button changed,
// which is what a widget sees during a drag. sendEvent delivers it before returning, so the state
// can be checked on the next line.
void moveTo(QWidget* W, QPoint At)
{
    QMouseEvent Move(QEvent::MouseMove, At, W->mapToGlobal(At), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(W, &Move);
}

TEST(XRButton, PropertyRules)
{
    QWidget Panel;
    TxrSoftButton B(&Panel);
    const struct {
        const char* Name;
        int Width, Height;
        // Start is the count in force before the picture arrives, so Expected shows what SetGlyph
        // made of it. 80 / 16 gives 5, 96 / 16 gives 6 and falls back to 1, 50 does not divide by
        // 16 and leaves 3, and 16 / 16 replaces 4 with 1.
        int Start, Expected;
    } Glyphs[] = {
        {"five pictures side by side", 80, 16, 1, 5},
        {"six would be too many", 96, 16, 3, 1},
        {"not a whole multiple leaves the count", 50, 16, 3, 3},
        {"one picture", 16, 16, 4, 1},
    };
    for (const auto& G : Glyphs) {
        B.SetNumGlyphs(G.Start);
        B.SetGlyph(bitmapOf(G.Width, G.Height));
        EXPECT_EQ(B.NumGlyphs(), G.Expected) << G.Name;
    }
    // A count set directly is clamped to 1..5, unlike a picture with too many glyphs, which falls
    // back to 1.
    B.SetNumGlyphs(9);
    EXPECT_EQ(B.NumGlyphs(), 5);
    B.SetNumGlyphs(0);
    EXPECT_EQ(B.NumGlyphs(), 1);
    B.SetMargin(3);
    // -1 is the lowest margin taken. A lower value is ignored rather than clamped, so the 3 set
    // before stays.
    B.SetMargin(-2);
    EXPECT_EQ(B.Margin(), 3);
    B.SetMargin(-1);
    EXPECT_EQ(B.Margin(), -1);
    // Without a group a button cannot stay down.
    B.SetDown(true);
    EXPECT_FALSE(B.Down());
    EXPECT_EQ(B.State(), bsUp);
}

TEST(XRButton, GroupKeepsOneButtonDown)
{
    QWidget Panel;
    TxrSoftButton A(&Panel);
    TxrSoftButton B(&Panel);
    QWidget Other;
    TxrSoftButton Elsewhere(&Other);
    // The three buttons share group index 1, so the parent is all that sets Elsewhere apart from A
    // and B.
    for (TxrSoftButton* Button : {&A, &B, &Elsewhere}) {
        Button->resize(25, 25);
        Button->SetGroupIndex(1);
    }
    A.SetDown(true);
    // Elsewhere goes down before B does, so the later check proves that B released A without
    // touching a button under another parent.
    Elsewhere.SetDown(true);
    EXPECT_TRUE(A.Down());
    EXPECT_EQ(A.State(), bsExclusive);
    B.SetDown(true);
    EXPECT_TRUE(B.Down());
    EXPECT_FALSE(A.Down());
    EXPECT_EQ(A.State(), bsUp);
    // A group only holds under one parent.
    EXPECT_TRUE(Elsewhere.Down());

    // Without all-up a click on the down button leaves it down, and setting it up too.
    int Clicks = 0;
    QObject::connect(&B, &QAbstractButton::clicked, [&] { ++Clicks; });
    press(&B, QPoint(5, 5));
    release(&B, QPoint(5, 5));
    EXPECT_EQ(Clicks, 1);
    EXPECT_TRUE(B.Down());
    B.SetDown(false);
    EXPECT_TRUE(B.Down());
    // With all-up the same click releases it; the group takes the sender's all-up.
    A.SetAllowAllUp(true);
    // The flag was set on A and is read from B, which shows that it spreads through the group.
    EXPECT_TRUE(B.AllowAllUp());
    // B is still down here. This click leaves the whole group up, which the press on A below
    // starts from.
    press(&B, QPoint(5, 5));
    release(&B, QPoint(5, 5));
    EXPECT_FALSE(B.Down());
    EXPECT_EQ(B.State(), bsUp);
    // A click on an up grouped button puts it down.
    press(&A, QPoint(5, 5));
    release(&A, QPoint(5, 5));
    EXPECT_TRUE(A.Down());
}

TEST(XRButton, ReleaseOnTheBottomEdgeStillCounts)
{
    QWidget Panel;
    TxrSoftButton B(&Panel);
    B.resize(25, 25);
    int Clicks = 0;
    QObject::connect(&B, &QAbstractButton::clicked, [&] { ++Clicks; });
    // The button covers 0 to 24 both ways. A release at y = 25 still clicks and one at y = 26 does
    // not, while x = 25 is already outside.
    const struct {
        const char* Name;
        QPoint At;
        int Clicks;
    } Cases[] = {
        {"inside", QPoint(12, 12), 1},
        {"on the bottom edge", QPoint(12, 25), 1},
        {"below it", QPoint(12, 26), 0},
        {"on the right edge", QPoint(25, 12), 0},
        {"left of it", QPoint(-1, 12), 0},
    };
    for (const auto& C : Cases) {
        Clicks = 0;
        press(&B, QPoint(12, 12));
        EXPECT_EQ(B.State(), bsDown) << C.Name;
        // The press is the same in each case; the move carries the held button to the release
        // point. Clicks also tells the look to expect there: down where a release would click, up
        // where it would not.
        moveTo(&B, C.At);
        EXPECT_EQ(B.State(), C.Clicks ? bsDown : bsUp) << C.Name;
        release(&B, C.At);
        EXPECT_EQ(Clicks, C.Clicks) << C.Name;
        EXPECT_EQ(B.State(), bsUp) << C.Name;
    }
    // A disabled button takes no press.
    B.setEnabled(false);
    EXPECT_EQ(B.State(), bsDisabled);
    Clicks = 0;
    press(&B, QPoint(12, 12));
    release(&B, QPoint(12, 12));
    EXPECT_EQ(Clicks, 0);
}

TEST(XRButton, SeparateDropDownPartOpensOnlyTheMenu)
{
    QWidget Panel;
    TxrPopupButton B(&Panel);
    B.resize(40, 27);
    // With a width of 40 and a part of 14, the drop-down part begins at column 40 - 14 = 26. The
    // press points 10, 26 and 35 below are chosen around that column.
    EXPECT_EQ(B.DropDownWidth(), 14);
    QMenu Menu;
    Menu.addAction(QStringLiteral("one"));
    B.SetDropDownComponent(&Menu);
    B.SetSeparateDropDown(true);
    int Clicks = 0;
    int Popups = 0;
    QObject::connect(&B, &QAbstractButton::clicked, [&] { ++Clicks; });
    // The handler counts and leaves its bool alone, so the menu still opens after it.
    B.OnPopup = [&](TxrPopupButton*, bool&) { ++Popups; };

    const struct {
        const char* Name;
        QPoint Press;
        QPoint Release;
        int Clicks;
        int Popups;
    } Cases[] = {
        {"main part", QPoint(10, 10), QPoint(10, 10), 1, 0},
        {"drop-down part", QPoint(35, 10), QPoint(35, 10), 0, 1},
        {"drop-down part, released outside", QPoint(35, 10), QPoint(10, 10), 0, 0},
        {"drop-down part, released on the bottom edge", QPoint(35, 10), QPoint(35, 27), 0, 0},
        {"the part's first column counts only after the press", QPoint(26, 10), QPoint(26, 10), 1, 0},
    };
    for (const auto& C : Cases) {
        Clicks = Popups = 0;
        press(&B, C.Press);
        // Column 26 is the part's first, yet a press there is taken by the main part and ends as a
        // click. Only a press from column 27 on sets DroppedDown.
        EXPECT_EQ(B.DroppedDown(), C.Press.x() > 26) << C.Name;
        moveTo(&B, C.Release);
        release(&B, C.Release);
        EXPECT_EQ(Clicks, C.Clicks) << C.Name;
        EXPECT_EQ(Popups, C.Popups) << C.Name;
        // The release has returned and the menu is still on screen, so opening it does not wait
        // for the user's choice.
        EXPECT_EQ(Menu.isVisible(), C.Popups > 0) << C.Name;
        EXPECT_EQ(B.State(), bsUp) << C.Name;
        // The menu is closed after each case so that the next visibility check sees only what its
        // own click did.
        Menu.hide();
    }
    // Handled keeps the drop-down closed.
    B.OnPopup = [&](TxrPopupButton*, bool& Handled) { Handled = true; };
    press(&B, QPoint(35, 10));
    release(&B, QPoint(35, 10));
    EXPECT_FALSE(Menu.isVisible());
}

TEST(XRButton, ButtonWithoutSeparatePartOpensAfterEveryClick)
{
    QWidget Panel;
    TxrPopupButton B(&Panel);
    B.resize(30, 27);
    // The part would begin at 30 - 13 = 17, so the points at 5 and 25 lie on both sides of it.
    // Without SetSeparateDropDown both give a click and the menu.
    EXPECT_EQ(B.DropDownWidth(), 13);
    QMenu Menu;
    Menu.addAction(QStringLiteral("one"));
    B.SetDropDownComponent(&Menu);
    int Clicks = 0;
    QObject::connect(&B, &QAbstractButton::clicked, [&] { ++Clicks; });
    for (const QPoint At : {QPoint(5, 5), QPoint(25, 5)}) {
        press(&B, At);
        release(&B, At);
        EXPECT_TRUE(Menu.isVisible());
        Menu.hide();
    }
    EXPECT_EQ(Clicks, 2);
}

TEST(XRButton, HotFollowsTheMouseAndTheHintGoesToTheStatus)
{
    QWidget Panel;
    TxrSoftButton B(&Panel);
    B.resize(25, 25);
    // The text before the bar becomes the tool tip and the text after it goes to the application's
    // hint handler.
    B.SetHint(QStringLiteral("Copy|Copy the page to the clipboard"));
    EXPECT_EQ(B.toolTip(), QStringLiteral("Copy"));
    // Turning the hint off empties the tool tip only; the long text still reaches the handler
    // below.
    B.SetShowHint(false);
    EXPECT_TRUE(B.toolTip().isEmpty());
    QStringList Shown;
    SetApplicationHintHandler([&](const QString& Hint) { Shown << Hint; });
    QEnterEvent Enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(&B, &Enter);
    EXPECT_TRUE(B.Hot());
    QEvent Leave(QEvent::Leave);
    QCoreApplication::sendEvent(&B, &Leave);
    EXPECT_FALSE(B.Hot());
    B.setEnabled(false);
    // A disabled button does not turn hot but still sends its hint, which is the third entry
    // expected in Shown. The empty second one comes from the leave event.
    QCoreApplication::sendEvent(&B, &Enter);
    EXPECT_FALSE(B.Hot());
    // The handler holds a reference to the local Shown and has to be removed before the test
    // returns.
    SetApplicationHintHandler(nullptr);
    EXPECT_EQ(Shown, QStringList({QStringLiteral("Copy the page to the clipboard"), QString(),
                                  QStringLiteral("Copy the page to the clipboard")}));
}

TEST(XRButton, ToolButtonStyleFollowsThePreferences)
{
    QWidget Form;
    TxrSoftButton A(&Form);
    TxrPopupButton B(&Form);
    // A starts with another edge so that the check for efRoundRect proves the call replaced it.
    A.SetEdgeType(efRoundRectLeft);
    TViewerSettings& S = ViewerSettings();
    // S refers to the shared settings, so a copy is kept and written back at the end for the tests
    // that follow.
    const TViewerSettings Saved = S;
    S.ToolButtonsFlat = true;
    S.ToolButtonsTransparent = false;
    S.ToolButtonsShowHint = false;
    ApplyToolButtonStyle(&Form);
    // The casts give both elements one type, without which the braced list could not be deduced.
    for (TxrSoftButton* Button : {static_cast<TxrSoftButton*>(&A), static_cast<TxrSoftButton*>(&B)}) {
        EXPECT_EQ(Button->EdgeType(), efRoundRect);
        EXPECT_TRUE(Button->Flat());
        EXPECT_FALSE(Button->Transparent());
        EXPECT_FALSE(Button->ShowHint());
    }
    S = Saved;
}

} // namespace
