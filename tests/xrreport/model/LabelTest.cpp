// Labels and their descendants as declared in the model: defaults from the report
// options, setters that keep the style bits and switches in step, colours from legacy
// indexes, copies, and redeclared properties that keep their slot.

#include "support/GuiTestApplication.h"
#include "tools/xrprobe/xrreport/CalcReport.h"
#include "xrreport/model/xrBand.h"
#include "xrreport/model/xrCheckboxes.h"
#include "xrreport/model/xrFieldTexts.h"
#include "xrreport/model/xrImages.h"
#include "xrreport/model/xrLabel.h"
#include "xrreport/model/xrReportOptions.h"

#include <gtest/gtest.h>

namespace {

// The fixture's constructor runs ahead of the test body, so the GUI application is requested
// before a report or label is built.
struct LabelTest : ::testing::Test {
    LabelTest() { tlytest::ensureGuiApplication(); }
};

// Searches linearly and gives the position in Properties(), or -1 when the name is absent. Equal
// positions in a base class and its descendant mean that the redeclaration took over the inherited
// entry instead of adding one at the end.
int slotOf(const rtl::TClassInfo& info, const char* name)
{
    const auto& props = info.Properties();
    for (size_t i = 0; i < props.size(); ++i)
        if (props[i].Name == QLatin1String(name))
            return int(i);
    return -1;
}

} // namespace

TEST_F(LabelTest, DefaultsComeFromTheReportOptions)
{
    TCalcReport report;
    // The options must be set before the label is constructed, since the expected font names and
    // charset are the ones in force at that moment.
    report.ReportOptions()->SetFontName(QStringLiteral("Courier New"));
    report.ReportOptions()->SetFontCharset(204);
    TXRLabel label(report.Bands(DataBandIndex));
    EXPECT_EQ(label.Name(), QStringLiteral("Label1"));
    EXPECT_EQ(label.FontName(), QStringLiteral("Courier New"));
    EXPECT_EQ(label.HighlightFontName(), QStringLiteral("Courier New"));
    EXPECT_EQ(label.FontCharset(), 204);
    EXPECT_EQ(label.FontSize(), 8);
    EXPECT_EQ(label.TextIndent(), 2);
    EXPECT_EQ(label.HighlightFontColor(), 9);
    EXPECT_EQ(label.ForegroundColor(), QStringLiteral("#000000"));
    EXPECT_EQ(label.HighlightForegroundColor(), QStringLiteral("#FF0000"));
    // The numbering goes with the class's own stem: Expression and DBText start at 1 although the
    // report already has a Label1.
    TXRExpression expression(&report);
    EXPECT_EQ(expression.Name(), QStringLiteral("Expression1"));
    TXRDBText dbText(&report);
    EXPECT_EQ(dbText.Name(), QStringLiteral("DBText1"));
}

TEST_F(LabelTest, StyleBitsAndSwitchesStayInStep)
{
    TCalcReport report;
    TXRLabel label(&report);
    // The cases share one label and build on each other, so their order matters: 1, then 1 + 8 =
    // 9, then 9 + 4 = 13, then 13 - 1 = 12. The last case assigns the whole style, which drops
    // underline and strike-out and leaves italic, bit 2.
    struct Case { const char* name; std::function<void()> change; qint32 style; bool bold, italic, underline, strike; };
    const Case cases[] = {
        {"bold sets bit 1", [&] { label.SetFontBold(true); }, 1, true, false, false, false},
        {"underline sets bit 8", [&] { label.SetFontUnderline(true); }, 9, true, false, true, false},
        {"strike-out sets bit 4", [&] { label.SetFontStrikeOut(true); }, 13, true, false, true, true},
        {"bold cleared", [&] { label.SetFontBold(false); }, 12, false, false, true, true},
        {"style 2 sets italic only", [&] { label.SetFontStyle(2); }, 2, false, true, false, false},
    };
    for (const Case& c : cases) {
        c.change();
        EXPECT_EQ(label.FontStyle(), c.style) << c.name;
        // Comparing the four switches as one list shows them together when a case fails, including
        // a switch that changed without being asked to.
        EXPECT_EQ(QList<bool>({label.FontBold(), label.FontItalic(), label.FontUnderline(), label.FontStrikeOut()}),
                  QList<bool>({c.bold, c.italic, c.underline, c.strike}))
            << c.name;
    }
    // 9 is 1 + 8, bold and underline. Adding italic, bit 2, must keep both and give 11.
    label.SetHighlightFontStyle(9);
    EXPECT_TRUE(label.HighlightFontBold());
    EXPECT_TRUE(label.HighlightFontUnderline());
    label.SetHighlightFontItalic(true);
    EXPECT_EQ(label.HighlightFontStyle(), 11);
}

TEST_F(LabelTest, ColoursAndValue)
{
    TCalcReport report;
    TXRLabel label(&report);
    label.SetHighlightFontColor(12);
    EXPECT_EQ(label.HighlightForegroundColor(), QStringLiteral("#0000FF"));
    // The hex colour is taken out of the text around it and keeps its lower-case letters.
    label.SetForegroundColor(QStringLiteral("color #00ff00;"));
    EXPECT_EQ(label.ForegroundColor(), QStringLiteral("#00ff00"));
    label.SetText(QStringLiteral("0"));
    label.SetHideZeros(true);
    // A null QString equals an empty one, so this accepts either.
    EXPECT_EQ(label.Value(), QString());
    // HideZeros is still on, but the text is not zero and comes through whole. The trailing blank
    // and tab go once AutoSize is set.
    label.SetText(QStringLiteral("12 \t"));
    EXPECT_EQ(label.Value(), QStringLiteral("12 \t"));
    label.SetAutoSize(true);
    EXPECT_EQ(label.Value(), QStringLiteral("12"));
}

TEST_F(LabelTest, AssignCopiesTheLookAndTheDescendantsTheirOwn)
{
    TCalcReport report;
    TXRExpression a(&report), b(&report);
    a.SetText(QStringLiteral("1+1"));
    a.SetFontBold(true);
    a.SetMask(QStringLiteral("0.00"));
    a.SetCalcType(2);
    a.SetWordWrap(true);
    b.Assign(&a);
    EXPECT_EQ(b.Text(), QStringLiteral("1+1"));
    EXPECT_TRUE(b.FontBold());
    // Bold must arrive in the style bits as well as in the switch, as the two are kept in step.
    EXPECT_EQ(b.FontStyle(), 1);
    EXPECT_EQ(b.Mask(), QStringLiteral("0.00"));
    EXPECT_EQ(b.CalcType(), 2);
    EXPECT_TRUE(b.WordWrap());
    EXPECT_EQ(b.DataType(), rtl::ftFloat);  // the first token is a number
    TXRLabel plain(&report);
    // The source may be a descendant of the target's class: a plain label takes the text of an
    // expression.
    plain.Assign(&a);
    EXPECT_EQ(plain.Text(), QStringLiteral("1+1"));
}

TEST_F(LabelTest, RedeclaredPropertiesKeepTheirSlotAndNewDefault)
{
    EXPECT_EQ(slotOf(TXRDBCheckbox::StaticClassInfo(), "Checked"), slotOf(TXRCheckbox::StaticClassInfo(), "Checked"));
    // The two defaults are read side by side because a redeclaration must change the descendant's
    // entry and leave the base class's at 1.
    EXPECT_EQ(*TXRDBCheckbox::StaticClassInfo().FindProperty(QStringLiteral("Checked"))->Default, 0);
    EXPECT_EQ(*TXRCheckbox::StaticClassInfo().FindProperty(QStringLiteral("Checked"))->Default, 1);
    EXPECT_EQ(slotOf(TXRShape::StaticClassInfo(), "BrushColor"), slotOf(TXRPrintable::StaticClassInfo(), "BrushColor"));
    EXPECT_EQ(*TXRShape::StaticClassInfo().FindProperty(QStringLiteral("BrushColor"))->Default, 15);
    TCalcReport report;
    TXRShape shape(&report);
    // A new object must really hold the default that its class declares, 15 here, and the hex
    // colour must agree with it.
    EXPECT_EQ(shape.BrushColor(), 15);
    EXPECT_EQ(shape.BackgroundColor(), QStringLiteral("#FFFFFF"));
    shape.SetBrushColor(0);
    EXPECT_EQ(shape.BackgroundColor(), QStringLiteral("#000000"));
    shape.SetBrushColor(9);  // used directly, not shifted
    EXPECT_EQ(shape.BackgroundColor(), QStringLiteral("#FF0000"));
    TXRDBCheckbox box(&report);
    EXPECT_FALSE(box.Checked());
    EXPECT_EQ(box.ConditionTrue(), QStringLiteral("TRUE"));
    TXRFileIcon icon(&report);
    EXPECT_EQ(icon.SourceType(), 3);
    EXPECT_EQ(icon.IconIndex(), -1);
    // The order matters: Stretch is on first, and switching AutoSize on afterwards turns it off.
    icon.SetStretch(true);
    icon.SetAutoSize(true);
    EXPECT_FALSE(icon.Stretch());
}
