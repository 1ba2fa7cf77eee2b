// Numbers, literal strings and text strings of the PDF writer, on exact bytes.
#include "export/pdf/PdfSyntax.h"
#include "platform/rtl/rtlFormatSettings.h"
#include "support/TestSupport.h"

#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace xrpdf;

namespace {

// Checks how numbers and texts are spelled in a PDF, the level on which larger objects are built.
// Two number forms are covered: two fixed decimals for measures and the shortest form for colour
// components. Texts are covered as escaped strings, WinAnsi bytes, information strings and link
// targets. Most tests walk a table of named cases, while the rounding of reals is also held
// against python3 over thousands of values.
struct RealCase {
    const char* name;
    double value;
    const char* expected;
};

} // namespace

TEST(PdfSyntax, RealsHaveTwoDecimalsAndAPoint)
{
    const RealCase cases[] = {
        {"zero", 0, "0.00"},
        {"whole", 596, "596.00"},
        {"half", 0.5, "0.50"},
        {"below half rounds down", 1.004, "1.00"},
        {"binary value just below the half", 2.675, "2.67"},
        {"negative", -12.5, "-12.50"},
        {"tiny negative keeps its sign", -0.001, "-0.00"},
        {"single precision", double(0.1f), "0.10"},
    };
    for (const RealCase& c : cases)
        EXPECT_EQ(PdfReal(c.value), QByteArray(c.expected)) << c.name;
}

// The user's decimal comma never reaches the file.
TEST(PdfSyntax, RealsIgnoreTheDecimalSeparatorSetting)
{
    // Both separators are swapped, so a routine that followed the settings would write a comma in
    // 1234.5.
    rtl::TFormatSettings comma = rtl::FormatSettings();
    comma.DecimalSeparator = u',';
    comma.ThousandSeparator = u'.';
    // The object needs a name so that it lives to the end of the test; an unnamed temporary would
    // be gone before the calls below.
    const rtl::ScopedFormatSettings scope(comma);
    EXPECT_EQ(PdfReal(1234.5), QByteArray("1234.50"));
    EXPECT_EQ(FloatToPdfStr(0.25), QByteArray("0.25"));
}

// python3's "%.2f" is the outside reference for the rounding of every value: sums of
// hundredths and thousandths, pages' points of pixels in single precision, eighths
// whose binary value is a half hundredth, values a millionth of a hundredth beside one,
// and values beyond a page's size.
TEST(PdfSyntax, RealsAgreeWithPythonsFormat)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    ASSERT_FALSE(python.isEmpty()) << "python3 is needed to check number formatting";
    QVector<double> values;
    // 601 steps of eight values give 4808 cases, both signs and zero included.
    for (int i = -300; i <= 300; ++i) {
        // An eighth such as 0.125 is exact in binary and so a true tie, which python settles
        // towards the even digit: 0.12, but 0.375 gives 0.38.
        values << i * 1.005 + i * 0.0031 << double(float(double(i * 72) / 96)) << i / 8.0 << i * 0.005;
        values << i * 0.005 + 1e-8 << i * 0.005 - 1e-8 << i * 1e6 + 0.125 << i * 3.3e7 + i * 0.01;
    }
    QStringList cases;
    for (const double v : values)
        cases << QString::number(v, 'r', 17);
    const QString out = tlytest::runProgram(
        python, {QStringLiteral("-c"), QStringLiteral("import sys\nfor l in sys.stdin: print('%.2f' % float(l))")},
        nullptr, cases.join(u'\n').toUtf8() + '\n');
    // The output ends with a line end, and the empty piece after it must not count as a result.
    const QStringList lines = out.split(u'\n', Qt::SkipEmptyParts);
    // The loop below uses one index for both lists, so a short output has to stop the test here.
    ASSERT_EQ(lines.size(), values.size());
    for (int i = 0; i < values.size(); ++i)
        EXPECT_EQ(PdfReal(values[i]), lines[i].toLatin1()) << cases[i].toStdString();
}

TEST(PdfSyntax, ColourComponentsInTheShortestForm)
{
    // Trailing zeros are dropped: 128 / 255 is 0.50196, cut to 0.50 and written "0.5". For 192 /
    // 255, 0.7529 + 0.005 is 0.7579, cut to 0.75.
    const RealCase cases[] = {
        {"half", 0.5, "0.5"},
        {"one", 1, "1"},
        {"quarter", 0.25, "0.25"},
        {"zero", 0, "0"},
        {"grey 128", 128 / 255.0, "0.5"},
        {"grey 192 truncated after adding a half", 192 / 255.0, "0.75"},
        {"a third", 1 / 3.0, "0.33"},
        {"two thirds rounds up", 2 / 3.0, "0.67"},
    };
    for (const RealCase& c : cases)
        EXPECT_EQ(FloatToPdfStr(c.value), QByteArray(c.expected)) << c.name;
}

TEST(PdfSyntax, EscapeTextEscapesDelimitersBackslashAndTab)
{
    EXPECT_EQ(EscapeText("a\\b(c)d\te"), QByteArray("a\\\\b\\(c\\)d\\te"));
    EXPECT_EQ(EscapeText("line\r\nbreak"), QByteArray("line\r\nbreak"));
    // Each character is escaped once. Doubling the backslashes after escaping the parenthesis
    // would also double the new one and give four backslashes instead of three.
    EXPECT_EQ(EscapeText("\\("), QByteArray("\\\\\\("));
    EXPECT_EQ(EscapeText(""), QByteArray());
}

TEST(PdfSyntax, WinAnsiHoldsLatinAndTheEuroButNotCyrillic)
{
    EXPECT_TRUE(FitsWinAnsi(QStringLiteral("Café € „quote“ Ž ™")));
    EXPECT_TRUE(FitsWinAnsi(QString(QChar(0x81))));  // undefined byte, read as its C1 control
    EXPECT_FALSE(FitsWinAnsi(QStringLiteral("Іван")));
    // Being a Latin letter is not enough: this one has no place in the code page.
    EXPECT_FALSE(FitsWinAnsi(QStringLiteral("ő")));
    EXPECT_EQ(ToWinAnsi(QStringLiteral("€Žé")), QByteArray("\x80\x8E\xE9"));
    // An unknown letter is replaced without any sign of it, so a caller who must not lose text has
    // to ask FitsWinAnsi first.
    EXPECT_EQ(ToWinAnsi(QStringLiteral("aЖb")), QByteArray("a?b"));
}

struct TextStringCase {
    const char* name;
    QString text;
    QByteArray expected;
};

TEST(PdfSyntax, InfoTextsAreEscapedOrUtf16)
{
    // Fitting WinAnsi does not decide the form: the euro sign passes FitsWinAnsi above and is
    // still written as UTF-16. That form is hex in angle brackets, the byte order mark FEFF and
    // then four digits for each UTF-16 unit, here 20AC.
    const TextStringCase cases[] = {
        {"plain", QStringLiteral("Sales report"), "(Sales report)"},
        {"closing parenthesis", QStringLiteral("Smith) Jones"), "(Smith\\) Jones)"},
        {"backslash", QStringLiteral("a\\b"), "(a\\\\b)"},
        {"Latin-1 letter", QStringLiteral("Café"), "(Caf\xE9)"},
        {"euro reads otherwise in the viewers' encoding", QStringLiteral("€"), "<FEFF20AC>"},
        {"Cyrillic", QStringLiteral("Іван"), "<FEFF040604320430043D>"},
        {"empty", QString(), "()"},
    };
    for (const TextStringCase& c : cases)
        EXPECT_EQ(PdfTextString(c.text), c.expected) << c.name;
}

TEST(PdfSyntax, UrisArePercentEncodedAndEscaped)
{
    EXPECT_EQ(PdfUriString(QStringLiteral("https://e.org/?a=(1)&b=\\x")),
              QByteArray("(https://e.org/?a=\\(1\\)&b=\\\\x)"));
    // The accented letter is two bytes in UTF-8, C3 and A9, and each is percent-encoded, which
    // keeps the target in ASCII.
    EXPECT_EQ(PdfUriString(QStringLiteral("https://e.org/café")), QByteArray("(https://e.org/caf%C3%A9)"));
}
