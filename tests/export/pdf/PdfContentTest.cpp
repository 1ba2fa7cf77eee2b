// Content lines: colours, path and image operators, and the text box's layout
// and text operators, on exact bytes.
#include "export/pdf/PdfContent.h"

#include <gtest/gtest.h>
#include <limits>

using namespace xrpdf;

// Components run from 0 to 1, so 128 becomes 128/255 = 0.50196 and is written as 0.5. PDF tells
// fill from stroke by letter case alone, rg against RG. The system colour clWindowText has to be
// resolved to real components first, here black.
TEST(PdfContent, ColoursAsComponents)
{
    EXPECT_EQ(FillColorLine(rtl::clRed), QByteArray("1 0 0 rg"));
    EXPECT_EQ(FillColorLine(rtl::RGB(128, 128, 128)), QByteArray("0.5 0.5 0.5 rg"));
    EXPECT_EQ(FillColorLine(rtl::clWhite), QByteArray("1 1 1 rg"));
    EXPECT_EQ(StrokeColorLine(rtl::clBlue), QByteArray("0 0 1 RG"));
    EXPECT_EQ(StrokeColorLine(rtl::clWindowText), QByteArray("0 0 0 RG"));
}

TEST(PdfContent, PathAndImageOperators)
{
    EXPECT_EQ(LineWidthLine(0.2), QByteArray("0.20 w"));
    EXPECT_EQ(MoveToLine(1.5, 2), QByteArray("1.50 2.00 m"));
    // 4.125 lies exactly between two results and is expected as 4.12, the even digit. Rounding
    // halves up would give 4.13 and fail.
    EXPECT_EQ(LineToLine(-3, 4.125), QByteArray("-3.00 4.12 l"));
    EXPECT_EQ(RectangleLine(1.5, 2, 3.25, -4), QByteArray("1.50 2.00 3.25 -4.00 re"));
    // The arguments are position then size, but the matrix takes the size first, as its scale, and
    // the position last.
    EXPECT_EQ(ImageBoxLine(10, 20, 30, 40), QByteArray("30.00 0 0 40.00 10.00 20.00 cm"));
}

namespace {

// The fields up to clip are the input. maxChars, lineHeight and lines are what the layout must
// return for it.
struct LayoutCase {
    const char* name;
    const char* text;
    const char* pdfName;
    bool bold;
    int fontSize;
    float width;
    bool wordWrap;
    bool clip;
    int maxChars;
    int lineHeight;
    QStringList lines;
};

// Sets what the cases vary and a font name that the expected operators repeat. Tests that need an
// alignment, a colour or a clip rectangle change the returned copy.
TPdfTextBoxOptions optionsOf(int fontSize, bool wordWrap, bool clip)
{
    TPdfTextBoxOptions o;
    o.PDFFontInternalName = QStringLiteral("F0");
    o.FontSize = fontSize;
    o.AWordWrap = wordWrap;
    o.AClipRect = clip;
    return o;
}

} // namespace

TEST(PdfContent, CharactersPerLineAndLeading)
{
    const LayoutCase cases[] = {
        {"Helvetica 10 in 100 points takes 20", "hello world", "Helvetica", false, 10, 100, true, true, 20, 11,
         {"hello world"}},
        {"capitals in Helvetica divide by 1.1", "HELLO WORLD", "Helvetica", false, 10, 100, true, true, 18, 11,
         {"HELLO WORLD"}},
        {"a number keeps the coefficient", "42", "Helvetica", false, 10, 100, true, true, 20, 11, {"42"}},
        {"capitals in plain Courier keep 1.5", "ABC", "Courier", false, 10, 100, true, true, 14, 11, {"ABC"}},
        {"capitals in Courier-Bold divide by 1.1", "ABC", "Courier-Bold", true, 10, 100, true, true, 13, 11,
         {"ABC"}},
        {"size 5 has no leading", "a", "Helvetica", false, 5, 100, true, true, 42, 5, {"a"}},
        {"size 6 has a leading of 1", "a", "Helvetica", false, 6, 100, true, true, 35, 7, {"a"}},
        {"size 14 has a leading of 1", "a", "Helvetica", false, 14, 100, true, true, 14, 15, {"a"}},
        {"size 15 has a leading of 2", "a", "Helvetica", false, 15, 100, true, true, 13, 17, {"a"}},
        {"size 25 has a leading of 2", "a", "Helvetica", false, 25, 100, true, true, 8, 27, {"a"}},
        {"word wrap at the estimate", "one two three four", "Helvetica", false, 10, 50, true, true, 10, 11,
         {"one two", "three four"}},
        {"a narrow wrapped box still uses every character", "ab c", "Helvetica", false, 10, 3, true, true, 0, 11,
         {"a", "b", "", "c"}},
        {"a narrow unwrapped box keeps the text whole", "abcdef", "Helvetica", false, 10, 3, false, false, 0, 11,
         {"abcdef"}},
        {"clipped and unwrapped: one line, breaks included", "a\r\nb", "Helvetica", false, 10, 100, false, true, 20,
         11, {"a\r\nb"}},
        {"unwrapped and unclipped: cut to the estimate", "abcdefghijklmnopqrstuvwxyz", "Helvetica", false, 10, 100,
         false, false, 20, 11, {"abcdefghijklmnopqrst"}},
    };
    for (const LayoutCase& c : cases) {
        // The top is larger than the bottom because PDF coordinates grow upwards. The rectangle is
        // made anew for each case, since the layout may move it.
        TxrPdfRect r{0, 500, c.width, 400};
        const TPdfTextBoxLayout layout = LayoutTextBox(QString::fromUtf8(c.text), QString::fromUtf8(c.pdfName),
                                                       c.bold, false, optionsOf(c.fontSize, c.wordWrap, c.clip), 0, r);
        EXPECT_EQ(layout.MaxChars, c.maxChars) << c.name;
        EXPECT_EQ(layout.LineHeight, c.lineHeight) << c.name;
        EXPECT_EQ(layout.Lines, c.lines) << c.name;
    }
}

TEST(PdfContent, LinesThatFitAboveTheBottomMargin)
{
    struct Case {
        const char* name;
        float top;
        int maxLines;
    } cases[] = {
        {"50 points above: four whole line heights and two", 86, 6},
        {"at the margin", 36, 2},
        {"one line height below: one line", 25, 1},
        {"two line heights below: none", 14, 0},
    };
    for (const Case& c : cases) {
        TxrPdfRect r{0, c.top, 100, c.top - 20};
        const TPdfTextBoxLayout layout =
            LayoutTextBox(QStringLiteral("a"), QStringLiteral("Helvetica"), false, false, optionsOf(10, true, true), 36, r);
        EXPECT_EQ(layout.MaxLines, c.maxLines) << c.name;
    }
}

// Sizes and boxes a record could hold at the ends of their ranges: the estimate stays
// finite and in an int, a size below one point estimates as one.
TEST(PdfContent, ExtremeSizesAndBoxesLayOutWithoutOverflow)
{
    constexpr int hi = std::numeric_limits<int>::max(), lo = std::numeric_limits<int>::min();
    // Sizes of 0 and below get the results of size 1: 213 characters and a line height of 1 with
    // no leading. In the last row the width of 6e38 is more than a float can hold, so it has to be
    // brought into range before it becomes an int.
    const struct {
        const char* name;
        int fontSize;
        TxrPdfRect r;
        int maxChars, lineHeight;
    } cases[] = {
        {"size 0", 0, {0, 100, 100, 50}, 213, 1},
        {"negative size", -7, {0, 100, 100, 50}, 213, 1},
        {"the largest size", hi, {0, 100, 100, 50}, -1, hi / 2},
        {"the lowest size", lo, {0, 100, 100, 50}, 213, 1},
        {"a box wider than an int", 10, {-3e38f, 100, 3e38f, 50}, hi / 2, 11},
    };
    for (const auto& c : cases) {
        TxrPdfRect r = c.r;
        const TPdfTextBoxLayout layout = LayoutTextBox(QStringLiteral("some text"), QStringLiteral("Helvetica"), false,
                                                       false, optionsOf(c.fontSize, false, true), 0, r);
        EXPECT_EQ(layout.MaxChars, c.maxChars) << c.name;
        EXPECT_EQ(layout.LineHeight, c.lineHeight) << c.name;
        EXPECT_GE(layout.MaxLines, 0) << c.name;
        // An unwrapped, clipped text isn't cut to the estimate, so it stays whole even where the
        // estimate is -1.
        EXPECT_EQ(layout.Lines, QStringList{QStringLiteral("some text")}) << c.name;
    }
}

// The two lines take 2 * 11 = 22 points of a box 50 high. Top alignment sets the bottom to 100 +
// 22 = 122, centring lowers the top by (50 - 22)/2 = 14 to 86, and bottom alignment puts the top
// at 50 + 22 = 72. The other edges stay as they were.
TEST(PdfContent, VerticalLayoutMovesTheBox)
{
    struct Case {
        const char* name;
        TTextLayout layout;
        TxrPdfRect expected;
    } cases[] = {
        {"top: bottom set below the top", tlTop, {0, 100, 100, 122}},
        {"centre", tlCenter, {0, 86, 100, 50}},
        {"bottom", tlBottom, {0, 72, 100, 50}},
    };
    for (const Case& c : cases) {
        TPdfTextBoxOptions o = optionsOf(10, true, true);
        o.AVertAlignment = c.layout;
        TxrPdfRect r{0, 100, 100, 50};
        // The returned layout is dropped on purpose, because the case is about what happens to r.
        LayoutTextBox(QStringLiteral("first line\nsecond"), QStringLiteral("Helvetica"), false, false, o, 0, r);
        EXPECT_EQ(r, c.expected) << c.name;
    }
}

namespace {

// Ten points a character, and the line shown as it is.
TPdfTextShow fixedShow()
{
    TPdfTextShow show;
    show.Width = [](const QString& line) { return 10.0 * line.size(); };
    // Brackets and backslashes are not escaped here, so the texts in these tests must do without
    // them.
    show.Operand = [](const QString& line) { return '(' + line.toLatin1() + ')'; };
    return show;
}

} // namespace

TEST(PdfContent, ThreeWrappedLinesAdvanceByElevenPoints)
{
    TPdfTextBoxOptions o = optionsOf(10, true, true);
    o.PDFFontInternalName = QStringLiteral("F1");
    o.ClipRect = {10, 20, 110, 60};
    // The layout is filled by hand and its line height left unset. The expected steps of 11 here
    // and 13 at size 12 therefore follow from the font size in the options.
    TPdfTextBoxLayout layout;
    layout.MaxLines = 5;
    layout.Lines = QStringList{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")};
    // Holds an old entry to show that the call empties the list and does not add to it.
    QStringList remaining{QStringLiteral("old")};
    const QByteArray content = TextBoxContent(layout, o, TxrPdfRect{10, 50, 110, 83}, fixedShow(), remaining);
    // The first line starts one point above the box's top, 50 + 1 = 51, and later moves are
    // relative to the line before, hence 0.00 -11. Clipping adds an outer q and Q, so the clip
    // ends with the text box.
    EXPECT_EQ(content, QByteArray("q\r\n10.00 20.00 100.00 40.00 re\r\nW n\r\n"
                                  "q\r\n0 0 0 rg\r\nBT\r\n/F1 10 Tf\r\n"
                                  "10.00 51.00 Td\r\n(one) Tj\r\n"
                                  "0.00 -11 TD\r\n(two) Tj\r\n"
                                  "0.00 -11 TD\r\n(three) Tj\r\n"
                                  "ET\r\nQ\r\nQ\r\n"));
    EXPECT_TRUE(remaining.isEmpty());
}

// Right alignment places a line at 100 less its width: "abc" at 100 - 30 = 70 and "a" at 90. As
// moves are relative, the second is written as 20. With room for two lines, the third is handed
// back in remaining.
TEST(PdfContent, AlignedLinesAndTheLinesThatDoNotFit)
{
    TPdfTextBoxOptions o = optionsOf(12, true, false);
    o.AAlignment = taRightJustify;
    o.FontColor = rtl::clRed;
    TPdfTextBoxLayout layout;
    layout.MaxLines = 2;
    layout.Lines = QStringList{QStringLiteral("abc"), QStringLiteral("a"), QStringLiteral("lost")};
    QStringList remaining;
    const QByteArray content = TextBoxContent(layout, o, TxrPdfRect{0, 99.5f, 100, 0}, fixedShow(), remaining);
    EXPECT_EQ(content, QByteArray("q\r\n1 0 0 rg\r\nBT\r\n/F0 12 Tf\r\n"
                                  "70.00 100.50 Td\r\n(abc) Tj\r\n"
                                  "20.00 -13 TD\r\n(a) Tj\r\n"
                                  "ET\r\nQ\r\n"));
    EXPECT_EQ(remaining, QStringList{QStringLiteral("lost")});

    // Centred, the four characters start at (100 - 40)/2 = 30. The list of remaining lines still
    // holds "lost" from the first call, which this check does not look at.
    o.AAlignment = taCenter;
    layout.Lines = QStringList{QStringLiteral("abcd")};
    EXPECT_TRUE(TextBoxContent(layout, o, TxrPdfRect{0, 10, 100, 0}, fixedShow(), remaining)
                    .contains("\r\n30.00 11.00 Td\r\n(abcd) Tj\r\n"));
}

TEST(PdfContent, AnEmptyTextShowsOneEmptyLine)
{
    TxrPdfRect r{0, 100, 100, 50};
    const TPdfTextBoxOptions o = optionsOf(10, true, false);
    // An empty text still gives one line, so the text operators are written with an empty operand.
    // The layout runs first because it may move r, and the content is then placed from r, here at
    // 100 + 1 = 101.
    const TPdfTextBoxLayout layout = LayoutTextBox(QString(), QStringLiteral("Helvetica"), false, false, o, 0, r);
    QStringList remaining;
    EXPECT_TRUE(TextBoxContent(layout, o, r, fixedShow(), remaining).contains("0.00 101.00 Td\r\n() Tj\r\n"));
}
