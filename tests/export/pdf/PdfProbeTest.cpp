// The PDF writer's probes, end to end through xrprobe.
#include "support/TestSupport.h"

#include <gtest/gtest.h>

// Runs the PDF routines in a separate probe program, naming a routine and passing its cases as
// text. Each argument is one case and gives one result in the same order, and the fields of a case
// are joined by tabs. The first test covers routines that turn values into values, the second the
// drawing operators of a whole text box.
TEST(PdfProbes, PureRoutines)
{
    // Backslash sequences are decoded on the way in and escaped again on the way out. The
    // argument's "\t" thus reaches the routine as a tab, becomes backslash and "t" there, and
    // returns with its backslash doubled.
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("EscapeText"), {QStringLiteral("a\\\\b(c)\\td"), QStringLiteral("€)")}),
              (QStringList{QStringLiteral("a\\\\\\\\b\\\\(c\\\\)\\\\td"), QStringLiteral("€\\\\)")}));
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("FloatToPdfStr"), {QStringLiteral("0.5"), QStringLiteral("1"),
                                                                   QStringLiteral("0.25"), QStringLiteral("0.50196")}),
              (QStringList{QStringLiteral("0.5"), QStringLiteral("1"), QStringLiteral("0.25"), QStringLiteral("0.5")}));
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("PdfReal"), {QStringLiteral("2.675"), QStringLiteral("-3")}),
              (QStringList{QStringLiteral("2.67"), QStringLiteral("-3.00")}));
    // "Times" alone gives Helvetica, so the start of a known name is not enough here.
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("PDFFontName"), {QStringLiteral("Times New Roman\tTrue\tTrue"),
                                                                 QStringLiteral("Times\tFalse\tFalse")}),
              (QStringList{QStringLiteral("Times-BoldItalic"), QStringLiteral("Helvetica")}));
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("PDFTextLenCoef"), {QStringLiteral("Helvetica-Bold\tTrue\tFalse")}),
              QStringList{QStringLiteral("1.9633028507232666")});
    // 96 pixels are 72 points, so 1, 2 and 3 pixels are 0.75, 1.5 and 2.25 points before rounding.
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("PixelsToPointsRounded"),
                                {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("96")}),
              (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("72")}));
    // Unlike PDFFontName above, this lookup takes a name that merely resembles Times.
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("MeasureFontName"), {QStringLiteral("Timeless")}),
              QStringList{QStringLiteral("Times New Roman")});
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("PdfTextString"), {QStringLiteral("Smith) Jones")}),
              QStringList{QStringLiteral("(Smith\\\\) Jones)")});
}

TEST(PdfProbes, WriteTextBoxShowsTheLinesAsCharacters)
{
    const QStringList out = tlytest::runProbe(
        QStringLiteral("WriteTextBox"),
        {QStringLiteral("Arial\tFalse\tFalse\t10\t10\t100\t110\t50\t0\t0\tTrue\tone two three four five six seven"),
         QStringLiteral("Arial\tTrue\tFalse\t12\t10\t100\t300\t50\t0\t0\tFalse\tПокупець: Іван")});
    ASSERT_EQ(out.size(), 2);
    // The box runs from 10 to 110 and from 100 down to 50, hence a width of 100 and a height of
    // -50. The second line is placed relative to the first, 11 points lower, and each "q" has its
    // "Q".
    EXPECT_EQ(out[0].split(u'\t'),
              (QStringList{"q", "10.00 100.00 100.00 -50.00 re", "W n", "q", "0 0 0 rg", "BT", "/F0 10 Tf",
                           "10.00 101.00 Td", "(one two three four) Tj", "0.00 -11 TD", "(five six seven) Tj", "ET",
                           "Q", "Q"}));
    EXPECT_TRUE(out[1].contains(QStringLiteral("\t/F0 12 Tf\t10.00 101.00 Td\t<Покупець: Іван> Tj\t")))
        << out[1].toStdString();
}
