// The message dialog's layout, worked out by hand from its design (client 353 x 147,
// buttons 92 wide at top 105, M = 8, the copy button 22 wide) and the font's line height:
// Liberation Sans at 11 pixels has an ascender of 1854 and a descender of 434 units of
// 2048, so a line is ceil(9.96) + ceil(2.33) = 13 pixels.

#include "support/GuiTestApplication.h"
#include "support/TestSupport.h"
#include "platform/graphics/TextWrap.h"
#include "viewer/core/PromptLayout.h"
#include "viewer/core/WindowFont.h"

#include <gtest/gtest.h>

namespace {

TPromptControls controls(const QString& Message, int Buttons, bool Picture)
{
    TPromptControls C;
    C.Title = QStringLiteral("Tallyra Viewer");
    C.Message = Message;
    C.Buttons = Buttons;
    C.Picture = Picture;
    C.ScreenWidth = 1600;
    C.Font = WindowFont();
    return C;
}

int textWidth(const QString& Text)
{
    rtl::TFontMeasurer M(WindowFont());
    return M.Width(Text);
}

TEST(PromptLayout, LineHeightOfTheWindowsFont)
{
    rtl::TFontMeasurer M(WindowFont());
    EXPECT_EQ(M.Height(), 13);
}

TEST(PromptLayout, ShortLineIsThreeButtonsWideWithTheButtonCentred)
{
    const TPromptGeometry G = PromptLayout(controls(QStringLiteral("Done."), 0, false));
    EXPECT_EQ(G.Client, QSize(276, 147));
    EXPECT_TRUE(G.YesIsOk);
    EXPECT_FALSE(G.NoVisible);
    EXPECT_FALSE(G.CancelVisible);
    EXPECT_EQ(G.YesLeft, 276 / 2 - 92 / 2);
    EXPECT_EQ(G.ButtonTop, 105);
    // One line narrower than the room left of the copy button: centred, halfway up to
    // the buttons.
    const int W = textWidth(QStringLiteral("Done."));
    EXPECT_EQ(G.Label, QRect(276 / 2 - W / 2, 105 / 2 - 13 / 2, W, 13));
    EXPECT_EQ(G.CopyLeft, 276 - 22 - 8);
}

TEST(PromptLayout, ButtonSetsArePlacedByTheirRule)
{
    const struct {
        const char* Name;
        int Buttons;
        int Width;
        int Yes, No, Cancel;  // -1: hidden
        bool YesIsOk;
    } Cases[] = {
        {"OK", 0, 276, 92, -1, -1, true},
        {"an unknown set is OK", 7, 276, 92, -1, -1, true},
        {"OK and Cancel", 1, 276, 138 - 92 - 24, -1, 138 + 24, true},
        {"Yes and No", 4, 276, 138 - 92 - 24, 138 + 24, -1, false},
        {"Yes, No and Cancel", 3, 368, 184 - 46 - 92 - 24, 184 - 46, 184 - 46 + 92 + 24, false},
    };
    for (const auto& C : Cases) {
        const TPromptGeometry G = PromptLayout(controls(QStringLiteral("Continue?"), C.Buttons, true));
        EXPECT_EQ(G.Client.width(), C.Width) << C.Name;
        EXPECT_EQ(G.YesLeft, C.Yes) << C.Name;
        EXPECT_EQ(G.NoVisible, C.No >= 0) << C.Name;
        if (C.No >= 0) {
            EXPECT_EQ(G.NoLeft, C.No) << C.Name;
        }
        EXPECT_EQ(G.CancelVisible, C.Cancel >= 0) << C.Name;
        if (C.Cancel >= 0) {
            EXPECT_EQ(G.CancelLeft, C.Cancel) << C.Name;
        }
        EXPECT_EQ(G.YesIsOk, C.YesIsOk) << C.Name;
    }
}

TEST(PromptLayout, WideSingleLineWrapsAtOnePointEightButtonWidths)
{
    const QString Two = QStringLiteral("The report could not be formatted because the connection to the database "
                                       "server at the given port was refused.");
    // One line of about 1,100 pixels: narrower than the screen allows (1600 - 2 x 51),
    // three lines at 497.
    QString Three;
    while (textWidth(Three) < 1100)
        Three += QStringLiteral("The connection to the database server was refused. ");
    Three = Three.trimmed();
    ASSERT_LT(textWidth(Three), 1600 - 2 * 51);
    const struct {
        const char* Name;
        QString Message;
        int Lines;
        int Height;  // the rule's 1.8 x 13 + 13 = 36, or what the lines need when more
    } Cases[] = {
        {"two lines get the rule's room", Two, 2, 36},
        {"three lines get their own room", Three, 3, 39},
    };
    for (const auto& C : Cases) {
        ASSERT_GT(textWidth(C.Message), 497) << C.Name;
        const TPromptGeometry G = PromptLayout(controls(C.Message, 0, true));
        // 1.8 x 276 = 496.8, rounded.
        EXPECT_EQ(G.Label.width(), 497) << C.Name;
        EXPECT_EQ(G.Label.left(), 51) << C.Name;
        EXPECT_EQ(G.Client.width(), 51 + 497 + 8) << C.Name;
        EXPECT_EQ(G.YesLeft, (51 + 497 + 8) / 2 - 46) << C.Name;
        const QStringList Lines = PromptLabelLines(G.Message, G.Label.width(), WindowFont());
        EXPECT_EQ(Lines.size(), C.Lines) << C.Name;
        for (const QString& Line : Lines)
            EXPECT_LE(textWidth(Line), 497) << Line.toStdString();
        EXPECT_EQ(G.Label.height(), C.Height) << C.Name;
        // The buttons stay at 105 while the label fits above 105 - 24.
        EXPECT_EQ(G.ButtonTop, 105) << C.Name;
        EXPECT_EQ(G.Client.height(), 147) << C.Name;
        EXPECT_EQ(G.Label.top(), 52 - C.Height / 2) << C.Name;
    }
}

TEST(PromptLayout, LongFirstLineUnderTheCopyButtonMovesTwoLinesDown)
{
    const QString First = QStringLiteral("The first line of this message is long enough to run under the copy button");
    const QString Message = First + QStringLiteral("\r\nsecond\r\nthird\r\nfourth");
    const int W1 = textWidth(First);
    ASSERT_GT(W1, 276 - 16);
    ASSERT_LT(W1, 497);
    const TPromptGeometry G = PromptLayout(controls(Message, 0, false));
    // Four lines (52 pixels) put the label's top at 52 - 26 = 26, above the copy
    // button's bottom (30), and the first line is wider than the room left of it: the
    // message starts two lines lower; six lines then stand at 52 - 39 = 13.
    EXPECT_EQ(G.Message, QStringLiteral("\r\r") + Message);
    EXPECT_EQ(G.Label, QRect(8, 13, W1, 78));
    EXPECT_GE(G.Label.top() + 2 * 13, 8 + 22);
    EXPECT_EQ(G.Client, QSize(8 + W1 + 8, 147));
    EXPECT_EQ(G.CopyLeft, 8 + W1 + 8 - 30);
}

TEST(PromptLayout, TallMessagePushesTheButtonsDown)
{
    QStringList Lines;
    for (int i = 1; i <= 10; ++i)
        Lines << QStringLiteral("line %1").arg(i);
    const TPromptGeometry G = PromptLayout(controls(Lines.join(QStringLiteral("\r\n")), 0, true));
    // 130 pixels of text: 130 - (105 - 24) = 49 more for the client and the buttons.
    EXPECT_EQ(G.Label.height(), 130);
    EXPECT_EQ(G.ButtonTop, 105 + 49);
    EXPECT_EQ(G.Client.height(), 147 + 49);
    EXPECT_EQ(G.Label.top(), (105 + 49) / 2 - 65);
}

TEST(PromptLayout, ProbePrintsTheGeometry)
{
    const QStringList Out = tlytest::runProbe(QStringLiteral("PromptLayout"),
                                              {QStringLiteral("Done.\t0\t0\t1600"), QStringLiteral("Continue?\t3\t32\t1600")});
    ASSERT_EQ(Out.size(), 2);
    const int W = textWidth(QStringLiteral("Done."));
    EXPECT_EQ(Out[0], QStringLiteral("276x147\t%1,46,%2,13\tok=92\tcopy=246\tDone.").arg(138 - W / 2).arg(W));
    EXPECT_TRUE(Out[1].startsWith(QStringLiteral("368x147\t"))) << Out[1].toStdString();
    EXPECT_TRUE(Out[1].contains(QStringLiteral("\tyes=22\tno=138\tcancel=254\tcopy=338\t"))) << Out[1].toStdString();
}

} // namespace
