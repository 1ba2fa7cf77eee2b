/*
 * Checks text measuring and line breaking: advances against the font file's tables as a Python
 * script reads them, line breaks against a table of texts, and DrawText's measuring against
 * expected line counts. A TFontMeasurer made from a font gives the pixel sizes by which LayoutText
 * breaks lines, and linesOf reduces the layout to its texts. The expected breaks and heights are
 * pixel results, so they depend on the font that Arial resolves to.
 */
#include "support/GuiTestApplication.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/TextWrap.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace rtl;

namespace {

TFont arial(int points)
{
    TFont f;
    f.Name = QStringLiteral("Arial");
    f.SetSize(points);
    return f;
}

QStringList linesOf(const TTextLayout& layout)
{
    QStringList lines;
    for (const TTextLine& l : layout.lines)
        lines << l.text;
    return lines;
}

} // namespace

// Advances and cell height agree with the font's own tables, read by a script.
TEST(TextWrap, AdvancesMatchTheFontTables)
{
    const QString text = QStringLiteral("The quick brown fox, 0123456789 WiLl jump!");
    const QString fontFile = tlytest::runProgram(QStringLiteral("fc-match"), {QStringLiteral("-f"), QStringLiteral("%{file}"), QStringLiteral("Arial")});
    // Liberation Sans has Arial's advance widths; with another substitute the pixel widths used in
    // these tests might not fit.
    ASSERT_TRUE(fontFile.contains(QStringLiteral("Liberation"))) << qPrintable(fontFile);
    for (int points : {8, 10, 12}) {
        TFontMeasurer m(arial(points));
        // The script gets the pixel height as a positive number: for 8 points FontHeightFromPoints
        // gives -11, so 11 is passed.
        const QStringList out =
            tlytest::runProgram(QStringLiteral("python3"),
                                {tlytest::fixturePath(QStringLiteral("graphics/ttf_advances.py")), fontFile,
                                 QString::number(-FontHeightFromPoints(points)), text})
                .split(u'\n', Qt::SkipEmptyParts);
        // One line for the cell (ascent, descent), then one for each character; fatal, since the
        // code below indexes by it.
        ASSERT_EQ(out.size(), text.size() + 1);
        const QStringList cell = out[0].split(u' ');
        EXPECT_EQ(m.Ascent(), cell[0].toInt()) << points;
        EXPECT_EQ(m.Descent(), cell[1].toInt()) << points;
        const QVector<int> advances = m.Advances(text);
        for (int i = 0; i < text.size(); ++i)
            EXPECT_EQ(advances[i], out[i + 1].section(u' ', -1).toInt()) << points << " '" << qPrintable(QString(text[i])) << "'";
    }
}

TEST(TextWrap, WordBreakTable)
{
    struct Case {
        const char* name;
        QString text;
        int width;
        unsigned format;
        QStringList lines;
    };
    const unsigned wrap = DT_WORDBREAK | DT_NOPREFIX;
    // Widths are in pixels of 10-point Arial. At 40 the long word overflows its line rather than
    // being split, and the width of 1 shows that DT_SINGLELINE overrides DT_WORDBREAK. Without
    // DT_NOPREFIX a single & is dropped and && becomes one &.
    const Case cases[] = {
        {"fits", QStringLiteral("Total amount"), 200, wrap, {QStringLiteral("Total amount")}},
        {"breaks at blanks", QStringLiteral("The quick brown fox jumps over the lazy dog"), 100, wrap,
         {QStringLiteral("The quick brown"), QStringLiteral("fox jumps over"), QStringLiteral("the lazy dog")}},
        {"blanks at the break vanish", QStringLiteral("aaaa     bbbb"), 30, wrap,
         {QStringLiteral("aaaa"), QStringLiteral("bbbb")}},
        {"long word stays whole", QStringLiteral("x Supercalifragilistic y"), 40, wrap,
         {QStringLiteral("x"), QStringLiteral("Supercalifragilistic"), QStringLiteral("y")}},
        {"line breaks", QStringLiteral("one\r\ntwo\nthree\rfour"), 300, wrap,
         {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three"), QStringLiteral("four")}},
        {"break at the end opens no line", QStringLiteral("one\r\n"), 300, wrap, {QStringLiteral("one")}},
        {"empty lines kept", QStringLiteral("a\n\nb"), 300, wrap, {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {"stops at NUL", QStringLiteral("seen") + QChar(0) + QStringLiteral("hidden"), 300, wrap,
         {QStringLiteral("seen")}},
        {"single line ignores breaks", QStringLiteral("a b c"), 1, DT_SINGLELINE | DT_WORDBREAK, {QStringLiteral("a b c")}},
        {"prefix removed", QStringLiteral("&Save && exit"), 300, DT_WORDBREAK, {QStringLiteral("Save & exit")}},
        {"prefix kept", QStringLiteral("&Save"), 300, wrap, {QStringLiteral("&Save")}},
    };
    for (const Case& c : cases) {
        TFontMeasurer m(arial(10));
        EXPECT_EQ(linesOf(LayoutText(c.text, c.format, c.width, m)), c.lines) << c.name;
    }
}

TEST(TextWrap, TabsExpandToEightAverageCharacters)
{
    TFontMeasurer m(arial(10));
    // The tab runs up to the stop and has no fixed width: were the average 6 pixels and the "a" 7,
    // the stop would be at 48, the tab's advance 41, and "b" would begin at 48.
    const int stop = 8 * m.AveCharWidth();
    const TTextLayout layout = LayoutText(QStringLiteral("a\tb"), DT_EXPANDTABS | DT_NOPREFIX, 500, m);
    ASSERT_EQ(layout.lines.size(), 1);
    EXPECT_EQ(layout.lines[0].advances[1], stop - m.Width(QStringLiteral("a")));
    EXPECT_EQ(layout.lines[0].width, stop + m.Width(QStringLiteral("b")));
}

TEST(TextWrap, CalcRectMeasuresWithoutDrawing)
{
    struct Case {
        QString text;
        unsigned format;
        int lines;
    };
    // The blank after "dog" must not open a fourth line. Without DT_WORDBREAK the CR LF still
    // breaks the line, and DT_SINGLELINE turns that off.
    const Case cases[] = {
        {QStringLiteral("The quick brown fox jumps over the lazy dog "), DT_WORDBREAK, 3},
        {QStringLiteral("line one\r\nline two"), 0, 2},
        {QStringLiteral("line one\r\nline two"), DT_SINGLELINE, 1},
    };
    for (const Case& c : cases) {
        // A canvas that must not draw: any primitive fails the test.
        class NoDrawing : public TCanvas {
        protected:
            void doFillRect(const TRect&) override { ADD_FAILURE(); }
            void doRectangle(const TRect&) override { ADD_FAILURE(); }
            void doRoundRect(const TRect&, int, int) override { ADD_FAILURE(); }
            void doEllipse(const TRect&) override { ADD_FAILURE(); }
            void doPolygon(const QVector<QPoint>&) override { ADD_FAILURE(); }
            void doPolyline(const QVector<QPoint>&) override { ADD_FAILURE(); }
            void doTextOut(QPoint, unsigned, const QString&, const QVector<int>&, const TRect*, const TRect*) override
            {
                ADD_FAILURE();
            }
            void doDrawBitmap(const TRect&, const TBitmap&, const TRect&, bool) override { ADD_FAILURE(); }
        } canvas;
        canvas.Font().SetSize(10);
        // 100 pixels wide and no height: DT_CALCRECT sets the bottom from the text. At 15 pixels a
        // line, three lines give a height of 45 and a bottom of 7 + 45 = 52, while the top stays.
        TRect r(5, 7, 105, 7);
        const int height = canvas.DrawText(c.text, r, c.format | DT_CALCRECT);
        EXPECT_EQ(height, c.lines * 15) << qPrintable(c.text);
        EXPECT_EQ(r.Top, 7);
        EXPECT_EQ(r.Bottom, 7 + c.lines * 15);
        // Wrapped text has to stay within the 100 pixels given; unwrapped text may widen the
        // rectangle, so 1000 is only a loose bound.
        EXPECT_LE(r.Width(), (c.format & DT_WORDBREAK) ? 100 : 1000);
        EXPECT_GT(r.Width(), 0);
    }
}

TEST(TextWrap, FontHeightFromPoints)
{
    // Points times 96 / 72, rounded and negated: 8 points are 10.67, so -11; 7 points are 9.33, so
    // -9. As in Windows fonts, a negative height is the character height without the internal
    // leading.
    const int cases[][2] = {{8, -11}, {10, -13}, {12, -16}, {7, -9}, {72, -96}};
    for (const auto& c : cases)
        EXPECT_EQ(FontHeightFromPoints(c[0]), c[1]) << c[0];
}
