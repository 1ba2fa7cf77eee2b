/*
 * Checks the conversions between double and text: writing in the general, fixed and currency
 * forms, writing through a mask, and reading back. Most tests run a table of inputs and expected
 * texts through one function with settings passed in, so the process settings do not matter; tests
 * that call without settings put a scope around those calls. Reading is also compared bit by bit
 * with Python. Writing is compared with the output of a Free Pascal program, and there the helpers
 * from Expansion to knownDifference work out from each value and format which lines to leave out.
 * The last test repeats a few conversions through the probe program.
 */
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlFloat.h"

#include "support/TestSupport.h"
#include "PythonLines.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

using namespace rtl;

namespace {

const double kInf = std::numeric_limits<double>::infinity();
const double kNan = std::numeric_limits<double>::quiet_NaN();

QString q(const char* text)
{
    return QString::fromUtf8(text);
}

// The settings that the expected texts are written for. With both currency formats at 0 the symbol
// stands directly before the amount and a negative amount goes in parentheses, so -1234.5 reads
// ($1,234.50).
TFormatSettings dotComma()
{
    TFormatSettings s;
    s.DecimalSeparator = u'.';
    s.ThousandSeparator = u',';
    s.CurrencyString = QStringLiteral("$");
    s.CurrencyFormat = 0;
    s.NegCurrFormat = 0;
    return s;
}

// ---- FloatToStr --------------------------------------------------------------------

struct GeneralCase {
    double value;
    const char* expected;
};

TEST(FloatToStr, GeneralFormWithFifteenDigits)
{
    // Pairs on either side of a limit matter most here. 1e14 has 15 integer digits and fits the
    // precision, while 1e15 has 16 and takes an exponent; 999999999999999.9 has 15, but rounding
    // to 15 digits makes it 1E15.
    const GeneralCase cases[] = {
        {1e20, "1E20"},
        {1.5e-5, "1.5E-5"},
        {-1.23456789012346e-10, "-1.23456789012346E-10"},
        {0.0, "0"},
        {-0.0, "0"},
        {1.0 / 3.0, "0.333333333333333"},
        {2.0 / 3.0, "0.666666666666667"},
        {0.0001, "0.0001"},      // the last value written without an exponent
        {0.00009, "9E-5"},
        {1e15, "1E15"},          // more integer digits than the precision
        {1e14, "100000000000000"},
        {123456789012345678.0, "1.23456789012346E17"},
        {999999999999999.9, "1E15"},  // rounding carries into a new digit
        {-1234.5, "-1234.5"},
        {0.1 + 0.2, "0.3"},
        {std::numeric_limits<double>::max(), "1.79769313486232E308"},
        {std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324"},
        {kInf, "INF"},
        {-kInf, "-INF"},
        {kNan, "NAN"},
    };
    const TFormatSettings s = dotComma();
    for (const GeneralCase& c : cases)
        EXPECT_EQ(FloatToStr(c.value, s), q(c.expected)) << c.value;
}

// Whole numbers are written without the decimal expansion: the same text as the
// general form gives, up to 15 digits and past them, for either sign.
TEST(FloatToStr, WholeNumbersAsTheGeneralFormWritesThem)
{
    // The fixed values sit around the places where a shortcut for whole numbers could go wrong:
    // the signed zeros, 1e15 where the exponent form begins, and 2^53, above which a double cannot
    // hold every whole number.
    std::vector<double> values = {0.0,    -0.0,   1.0,    -1.0,   9.0,    10.0,   1e14,   -1e14,
                                  1e15 - 1, -(1e15 - 1), 1e15, -1e15, 1e15 + 2, 9007199254740992.0,
                                  1e300,  -1e300, 0.5,    -0.5,   1e15 - 0.5, 999999999999999.9};
    std::mt19937_64 random(99);
    for (int i = 0; i < 3000; ++i) {
        // The shift leaves a 53-bit number and the exponent runs from -53 to 6, so the results
        // spread from 0 to just under 2^59. That covers lengths on both sides of the 15 digits.
        const double whole = std::trunc(std::ldexp(double(random() >> 11), int(random() % 60) - 53));
        const double sign = random() % 2 ? -1.0 : 1.0;
        values.push_back(sign * whole);
        values.push_back(sign * (whole + 0.5));
        // The neighbour towards zero is barely not whole while the number is below 2^53. It must
        // not be taken for a whole number before rounding, yet its 15-digit text may well be that
        // of one.
        values.push_back(std::nextafter(sign * whole, 0.0));
    }
    TFormatSettings comma = dotComma();
    comma.DecimalSeparator = u',';
    for (const TFormatSettings& s : {dotComma(), comma})
        for (const double v : values)
            EXPECT_EQ(FloatToStr(v, s), FloatToStrF(v, TFloatFormat::ffGeneral, 15, 0, s)) << v;
}

TEST(FloatToStr, UsesTheProcessSettingsOrTheGivenOnes)
{
    TFormatSettings comma = dotComma();
    comma.DecimalSeparator = u',';
    EXPECT_EQ(FloatToStr(-1.5e-7, comma), QStringLiteral("-1,5E-7"));
    {
        // The scope puts the comma into the process settings for this block only. The check after
        // the block shows that the point is back, so it needs a point to have been there before
        // the test.
        ScopedFormatSettings scope(comma);
        EXPECT_EQ(FloatToStr(2.25), QStringLiteral("2,25"));
        // The comma is now both separators: 1234.25 rounds to 1234.3, the first comma groups the
        // thousands and the second stands for the decimal point of the mask.
        EXPECT_EQ(FormatFloat(QStringLiteral("#,##0.0"), 1234.25), QStringLiteral("1,234,3"));
    }
    EXPECT_EQ(FloatToStr(2.25), QStringLiteral("2.25"));
}

// ---- FloatToStrF -------------------------------------------------------------------

struct FormatCase {
    double value;
    TFloatFormat format;
    int precision;
    // The meaning depends on the format: decimals for ffFixed, ffNumber and ffCurrency, but the
    // least number of exponent digits for ffExponent and ffGeneral. So 123456 as ffGeneral with
    // precision 5 and digits 3 gives 1.2346E005.
    int digits;
    const char* expected;
};

TEST(FloatToStrF, EachFormat)
{
    using F = TFloatFormat;
    // Precision counts significant digits and is applied before the decimals are filled up: 0.125
    // with precision 2 and 4 decimals becomes 0.13 and then 0.1300. The width is judged after
    // rounding, so 999.5 with precision 3 becomes 1000, has four integer digits and falls back to
    // 1E3.
    const FormatCase cases[] = {
        {1e20, F::ffExponent, 15, 0, "1.00000000000000E+20"},
        {1234.5678, F::ffExponent, 4, 2, "1.235E+03"},
        {1, F::ffExponent, 15, 0, "1.00000000000000E+0"},
        {0, F::ffExponent, 5, 2, "0.0000E+00"},
        {-1.5e-7, F::ffExponent, 3, 3, "-1.50E-007"},
        {1234.5, F::ffExponent, 3, 5, "1.23E+3"},       // more than 4 digits: no minimum
        {1234.5, F::ffExponent, 3, 4, "1.23E+0003"},
        {1234567.5678, F::ffFixed, 15, 2, "1234567.57"},
        {1234567.5678, F::ffNumber, 15, 2, "1,234,567.57"},
        {-1234567.5678, F::ffNumber, 15, 0, "-1,234,568"},
        {0.5, F::ffFixed, 15, 0, "1"},                  // halves away from zero
        {2.5, F::ffFixed, 15, 0, "3"},
        {1.005, F::ffFixed, 15, 2, "1.00"},             // 1.00499999999999989...
        {0.125, F::ffFixed, 15, 2, "0.13"},
        {0.125, F::ffFixed, 2, 4, "0.1300"},            // the precision limits the digits
        {-0.001, F::ffFixed, 15, 2, "0.00"},            // no sign on a rounded zero
        {0.000123, F::ffNumber, 15, 2, "0.00"},
        {1e20, F::ffFixed, 15, 2, "1E20"},              // too wide: the general form
        {123456, F::ffNumber, 5, 2, "1.2346E5"},
        {999.5, F::ffFixed, 3, 0, "1E3"},               // rounding makes it too wide
        {1.0 / 3, F::ffFixed, 15, 1000, "0.333333333333333000"},  // at most 18 decimals
        {1.0 / 3, F::ffFixed, 15, -3, "0"},
        {1.0 / 3, F::ffGeneral, 99, 0, "0.333333333333333315"},   // at most 18 digits
        {1.0 / 3, F::ffGeneral, 0, 0, "0.33"},                    // at least 2
        {1.0 / 3, F::ffGeneral, std::numeric_limits<int>::min(), 0, "0.33"},
        {123456, F::ffGeneral, 5, 3, "1.2346E005"},
        {12345.678, F::ffGeneral, 5, 0, "12346"},
        {0.000123456, F::ffGeneral, 3, 0, "0.000123"},
        {1e-300, F::ffGeneral, 3, 0, "1E-300"},
        {-1234.5, F::ffCurrency, 15, 2, "($1,234.50)"},
        {-0.001, F::ffCurrency, 15, 2, "$0.00"},
        {kInf, F::ffFixed, 15, 2, "INF"},
        {-kInf, F::ffCurrency, 15, 2, "-INF"},
        {kNan, F::ffNumber, 15, 2, "NAN"},
        {kNan, F::ffExponent, 15, 2, "NAN"},
    };
    const TFormatSettings s = dotComma();
    for (const FormatCase& c : cases)
        EXPECT_EQ(FloatToStrF(c.value, c.format, c.precision, c.digits, s), q(c.expected))
            << c.value << " format " << int(c.format) << " " << c.precision << " " << c.digits;
}

TEST(FloatToStrF, CurrencyFormatsPlaceSymbolAndSign)
{
    // The position in each table is the format number under test, so the order of the entries must
    // not change. Entry 2, for example, is the symbol, a space and the amount.
    const char* const positive[] = {"EUR1,234.50", "1,234.50EUR", "EUR 1,234.50", "1,234.50 EUR"};
    const char* const negative[] = {
        "(EUR1,234.50)", "-EUR1,234.50", "EUR-1,234.50", "EUR1,234.50-",
        "(1,234.50EUR)", "-1,234.50EUR", "1,234.50-EUR", "1,234.50EUR-",
        "-1,234.50 EUR", "-EUR 1,234.50", "1,234.50 EUR-", "EUR 1,234.50-",
        "EUR -1,234.50", "1,234.50- EUR", "(EUR 1,234.50)", "(1,234.50 EUR)"};
    TFormatSettings s = dotComma();
    s.CurrencyString = QStringLiteral("EUR");
    for (int f = 0; f < 4; ++f) {
        s.CurrencyFormat = f;
        EXPECT_EQ(FloatToStrF(1234.5, TFloatFormat::ffCurrency, 15, 2, s), q(positive[f])) << f;
    }
    // CurrencyFormat still holds 3 from the loop above. The negative texts must come out the same
    // regardless, because NegCurrFormat alone places the symbol, the space and the sign.
    for (int f = 0; f < 16; ++f) {
        s.NegCurrFormat = f;
        EXPECT_EQ(FloatToStrF(-1234.5, TFloatFormat::ffCurrency, 15, 2, s), q(negative[f])) << f;
    }
    // Numbers outside the tables are no crash: they read as format 0.
    s.CurrencyFormat = 99;
    // One number lies above its table and the other below it, so both ends of the range check are
    // exercised.
    s.NegCurrFormat = -4;
    EXPECT_EQ(FloatToStrF(1.5, TFloatFormat::ffCurrency, 15, 2, s), QStringLiteral("EUR1.50"));
    EXPECT_EQ(FloatToStrF(-1.5, TFloatFormat::ffCurrency, 15, 2, s), QStringLiteral("(EUR1.50)"));
}

// ---- FormatFloat -------------------------------------------------------------------

struct MaskCase {
    const char* mask;
    double value;
    const char* expected;
};

// Runs a table of masks under one set of settings. The message puts the mask in brackets so that
// an empty mask or one with spaces at its ends can be told apart in a failure.
void expectMasks(const std::vector<MaskCase>& cases, const TFormatSettings& s = dotComma())
{
    for (const MaskCase& c : cases)
        EXPECT_EQ(FormatFloat(q(c.mask), c.value, s), q(c.expected))
            << "mask [" << c.mask << "] value " << c.value;
}

TEST(FormatFloat, RoundsTheEighteenDigitExpansionHalvesAwayFromZero)
{
    // The digits that decide lie past the fifteenth. Rounded to 15 digits first, 0.285 would look
    // like an exact half and give 0.29, and 1.005 would give 1.01. The row with
    // 0.49999999999999994 catches rounding by adding 0.5, since that sum is already 1 in a double.
    expectMasks({
        {"0.00", 1.005, "1.00"},    // 1.00499999999999989...
        {"0.00", 2.675, "2.67"},
        {"0.00", 0.285, "0.28"},    // 0.284999999999999975...: 18 digits keep the 4
        {"0.000", 0.0115, "0.011"},
        {"0.00", 0.125, "0.13"},    // exact halves go away from zero
        {"0.00", -0.125, "-0.13"},
        {"0", 2.5, "3"},
        {"0", -2.5, "-3"},
        {"0", 0.5, "1"},
        {"0", 0.49999999999999994, "0"},
        {"0.00", 8.345, "8.35"},
        {"0.0", 0.05, "0.1"},
        {"0.0", 0.15, "0.1"},       // 0.1499999999999999944...
        {"0.00", 9.9999, "10.00"},  // carry through every digit
        {"0", 999.5, "1000"},
        {"0.00", 999.995, "1000.00"}, // 999.99500000000000454...
        {"0.0000000000", 1.0 / 3, "0.3333333333"},
        {"0.000000000000000000000", 1.0 / 3, "0.333333333333333315000"},
    });
}

TEST(FormatFloat, PlaceholdersLiteralsAndGrouping)
{
    // Integer digits are never lost for want of a placeholder: .00 writes 1.5 as 1.50, and x0y0z
    // puts 1234 at its first 0 and the 5 at its second. From the first 0 on, each integer
    // placeholder writes a digit, so #0#0 turns 5 into 005. 1e16 has 17 integer digits and still
    // follows the mask.
    expectMasks({
        {"#,##0.00", 1234567.891, "1,234,567.89"},
        {"#,##0", -1234, "-1,234"},
        {"0,000", 12, "0,012"},
        {",0", 1234, "1,234"},
        {"0.00,", 1234.5, "1,234.50"},     // a separator anywhere asks for grouping
        {"#,##0", 1e16, "10,000,000,000,000,000"},
        {"#.##", 1, "1"},                  // no point without decimals
        {"#.##", 0, ""},
        {"#", 0.4, ""},
        {".00", 0.5, ".50"},
        {".00", 1.5, "1.50"},
        {"0.0#", 1.999, "2.0"},
        {"#0.0#", 12.375, "12.38"},
        {"#0#0", 5, "005"},
        {"0..0", 5.5, "5.5"},              // only the first point counts
        {"0000.0000", 12.5, "0012.5000"},
        {"00000", -12, "-00012"},
        {"x0y0z", 12345, "x1234y5z"},      // extra digits go to the first placeholder
        {"0x0", 7, "0x7"},
        {"abc", 5, "abc"},
        {"\"$\"#,##0.00", -5, "-$5.00"},   // the sign goes in front of everything
        {"0.00 'EUR'", 12.3, "12.30 EUR"},
        {"0.00\"x;y\"", 1, "1.00x;y"},
        {"'#'0", 3, "#3"},
        {"0%", 0.5, "1%"},                 // no percent scaling
        {"0", 1e16, "10000000000000000"},
        {"0.00", 1e20, "1E20"},            // 18 and more integer digits: the general form
        {"0", 123456789012345678.0, "1.23456789012346E17"},
        {"0.00", std::numeric_limits<double>::denorm_min(), "0.00"},
        {"0.00", std::numeric_limits<double>::max(), "1.79769313486232E308"},
    });
}

TEST(FormatFloat, ExponentForms)
{
    // The integer placeholders set how many digits stand before the point, and the exponent makes
    // up for it: ##0.0E+0 writes 12345.6 as 123.456 times 10^2, rounded to 123.5E+2. E+ writes the
    // sign of the exponent in both directions, E- only when it is negative, and the letter keeps
    // its case.
    expectMasks({
        {"0.00E+00", 12345, "1.23E+04"},
        {"0.00E+00", -0.00012345, "-1.23E-04"},
        {"0.###E-0", 0.000123, "1.23E-4"},
        {"0E-0", 1e5, "1E5"},
        {"0e-0", 1e-5, "1e-5"},
        {"0.0e+0", 1234, "1.2e+3"},
        {"##0.0E+0", 12345.6, "123.5E+2"},
        {"00.00E+0", 1234, "12.34E+2"},
        {"#.##E+0", 1234, "1.23E+3"},
        {"0E+00", 0, "0E+00"},
        {"#.##E+0", 0, "0E+0"},
        {"0.0E+0000000", 5, "5.0E+0000"},  // at most four exponent digits
        {"#,##0.00E+00", 1234567, "1,234.57E+03"},
        {"0.000E+000", -1.23456e300, "-1.235E+300"},
        {"0.00E+0", std::numeric_limits<double>::denorm_min(), "4.94E-324"},
        {"0E", 5, "5E"},                   // E without a sign is text
        {"0.0E", 1, "1.0E"},
        // Text after the exponent is literal text as anywhere else: quotes removed.
        {"0.00E+00 \"kg\"", 1234, "1.23E+03 kg"},
        {"0.00E+00 'kg'", -1234, "-1.23E+03 kg"},
        {"0.0E+0 \"a;b\" 'it''s'", 5, "5.0E+0 a;b its"},
        {"0.00E+00\"kg", 1234, "1.23E+03kg"},  // an unclosed quote runs to the end
        {"0.0E+0 #0,.", 5, "5.0E+0 #0,."},      // no placeholders after the exponent
    });
}

TEST(FormatFloat, SectionsForPositiveNegativeAndZero)
{
    // A negative section gets the value without its sign and has to write one itself, which is why
    // ;0 turns -5 into 5. When that section is missing or empty, the first section is used and the
    // minus is added, unless the value rounds to zero.
    expectMasks({
        {"0.00;(0.00);zero", 5, "5.00"},
        {"0.00;(0.00);zero", -5, "(5.00)"},
        {"0.00;(0.00);zero", 0, "zero"},
        {"0.00;(0.00);zero", -0.0, "zero"},
        {"0.00;(0.00);zero", -0.001, "zero"},  // rounds to zero: the zero section
        {"0.00;(0.00);zero", 0.004, "zero"},
        {"0.00;(0.00)", -0.001, "0.00"},       // no zero section: the first, unsigned
        {"0.00", -0.001, "0.00"},
        {"0;-0", -0.0, "0"},
        {"0.00;;zero", -5, "-5.00"},           // empty negative section: the first, signed
        {"0.00;;zero", 0, "zero"},
        {"0.00;(0.00);", 0, "0.00"},           // empty zero section: the first
        {"0;", -5, "-5"},
        {";0", -5, "5"},
        {";0", 5, "5"},                        // empty first section: the general form
        {";0", 0.25, "0.25"},
        {"", 1.5, "1.5"},
        {"", -1e20, "-1E20"},
        {";;", -0.25, "-0.25"},
        {"0.00'a;b';neg", -1, "neg"},          // quoted ';' does not split
        {"0;-0;z;ignored", 0, "z"},
        {"0.00", kNan, "NAN"},
        {"0.00;(0.00)", -kInf, "-INF"},
        {"0.00", kInf, "INF"},
    });
}

// Free Pascal writes these with the decimals of the value before rounding ("0.00" for 1e-9
// under "#,##0.##"); what zero gives is written out beside each.
TEST(FormatFloat, AValueThatRoundsToZeroIsWrittenAsZeroIs)
{
    // The last row would have parentheses if the sign of the given value alone chose the section.
    // It rounds to zero and there is no zero section, so the first section writes it without a
    // sign.
    expectMasks({
        {"#,##0.##", 0, "0"},
        {"#,##0.##", 1e-9, "0"},
        {"#,##0.##", 5.55e-17, "0"},       // the residue of 0.1 + 0.2 - 0.3
        {"#,##0.##", -0.001, "0"},
        {"0.0#", 0, "0.0"},
        {"0.0#", 0.00004, "0.0"},
        {"0.0#", -0.00004, "0.0"},
        {"0.0#", 0.005, "0.01"},           // 0.005000000000000000104: rounds up, not to zero
        {"#.##", 0, ""},
        {"#.##", 0.0001, ""},
        {"0.###", 4e-20, "0"},
        {"0.00 \"kg\"", 1e-300, "0.00 kg"},
        {"#,##0.00;(#,##0.00)", -std::numeric_limits<double>::denorm_min(), "0.00"},
    });
}

TEST(FormatFloat, OtherSeparators)
{
    // A mask is always written with a point and a comma, whatever the settings are. The settings
    // decide only which characters appear in the result in their place.
    TFormatSettings s = dotComma();
    s.DecimalSeparator = u',';
    s.ThousandSeparator = QChar(0x00A0);
    expectMasks({{"#,##0.00", 1234567.5, "1\u00a0234\u00a0567,50"},
                 {"0.00E+00", 12345, "1,23E+04"},
                 {"0.0", 0.25, "0,3"}},
                s);
}

TEST(FormatFloat, MalformedMasksGiveALine)
{
    // Masks far longer than a number needs. Rounding still has to reach the right place: 1.5 under
    // 100000 zeros becomes 99999 zeros and a 2.
    const QString zeros(100000, u'0');
    const QString longDecimals = QStringLiteral("#.") + QString(50000, u'#');
    const QString commas(5000, u',');
    // The last item is the one that shows the result was formed, not only that nothing crashed.
    const struct {
        // The masks and results are QString rather than plain C text because one row has a NUL
        // between its placeholders, and a C string would end there. The NUL must come through as
        // literal text between the 1 and the 2.
        QString mask;
        double value;
        QString expected;
    } cases[] = {
        {q("'"), 1, q("")},
        {q("\""), 1, q("")},
        {q("\"unterminated 0"), 1, q("unterminated 0")},
        {q("E"), 1, q("E")},
        {q("E+"), 5, q("E+1")},
        {q("E-0;E+0"), -5, q("E+1")},
        {q(";;;;"), -2, q("-2")},
        {QString(u'0') + QChar(0) + u'0', 12, QString(u'1') + QChar(0) + u'2'},
        {zeros, 1.5, QString(99999, u'0') + u'2'},
        {longDecimals, 0.5, q(".5")},
        {commas + u'0', 1234, q("1,234")},
        {q("0.00E+0000000000000000000000"), 1e300, q("1.00E+0300")},
        {q("#.#################################E+0"), 1.0 / 3, q("3.33333333333333315E-1")},
    };
    const TFormatSettings s = dotComma();
    // Only the start of the mask is printed, since some masks here are tens of thousands of
    // characters long.
    for (const auto& c : cases)
        EXPECT_EQ(FormatFloat(c.mask, c.value, s), c.expected) << qPrintable(c.mask.left(40));
}

// ---- StrToFloat --------------------------------------------------------------------

TEST(StrToFloat, ReadsThePlatformGrammar)
{
    // Spaces around the number are accepted, and a point needs digits on one side only. A number
    // too small for a double, such as 1e-400, reads as 0, while one too large is refused in the
    // table of invalid texts.
    const struct {
        const char* text;
        double expected;
    } valid[] = {
        {"1.5", 1.5}, {" 1.5 ", 1.5}, {"+1.5", 1.5}, {"-.5", -0.5}, {"1.", 1}, {"1e5", 1e5},
        {"1E+5", 1e5}, {"1.e5", 1e5}, {"-1.5E-3", -1.5e-3}, {"0001", 1}, {"1e-400", 0},
        {"123456789012345678901234567890", 1.2345678901234568e29},
        {"0.1", 0.1}, {"1e308", 1e308}, {"4.9406564584124654e-324", 4.9406564584124654e-324},
    };
    const TFormatSettings s = dotComma();
    for (const auto& c : valid) {
        // No valid text stands for -99, so a call that reports success without storing a value
        // shows up.
        double v = -99;
        EXPECT_TRUE(TryStrToFloat(q(c.text), v, s)) << c.text;
        EXPECT_EQ(v, c.expected) << c.text;
        EXPECT_EQ(StrToFloat(q(c.text), s), c.expected) << c.text;
    }
    // Thousand separators, currency signs, hexadecimal and the words for infinity and NaN are
    // refused, although the writing functions produce some of them. A leading tab is refused where
    // a leading space is not, and digits must be ASCII: the last two entries are the digit one in
    // other scripts.
    const char* const invalid[] = {
        "", " ", ".", "-", "+", "1e", "1e+", "1,5", "1,000.5", "INF", "NAN", "$10", "0x10",
        "1d5", "- 1", "1 000", "\t1.5", "e5", ".e5", "1e400", "-1e400", "++1", "1..2",
        "1.5x", "\u0661", "\uff11"};
    for (const char* text : invalid) {
        double v = 7;
        EXPECT_FALSE(TryStrToFloat(q(text), v, s)) << text;
        EXPECT_EQ(v, 7) << "left unchanged: " << text;
        EXPECT_EQ(StrToFloatDef(q(text), -3, s), -3) << text;
    }
    // A NUL ends nothing: the text after it still counts.
    double v = 0;
    EXPECT_FALSE(TryStrToFloat(QString(u'1') + QChar(0) + QStringLiteral("x"), v, s));
    // A NUL at the end is refused as well; it is not dropped the way a trailing space is.
    EXPECT_FALSE(TryStrToFloat(QString(u'1') + QChar(0), v, s));
}

TEST(StrToFloat, UsesTheDecimalSeparatorAndRaisesTheConversionError)
{
    TFormatSettings s = dotComma();
    s.DecimalSeparator = u',';
    EXPECT_EQ(StrToFloat(QStringLiteral("-1,25"), s), -1.25);
    EXPECT_EQ(StrToFloatDef(QStringLiteral("1.25"), 9, s), 9);
    // EXPECT_THROW checks only the type of the exception. The message is compared too, since it
    // must quote the text as it was given.
    try {
        StrToFloat(QStringLiteral("1.25"), s);
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("'1.25' is not a valid floating point value"));
    }
    // From here to the end of the test the calls without settings read the comma from the process
    // settings.
    ScopedFormatSettings scope(s);
    EXPECT_EQ(StrToFloat(QStringLiteral("3,5")), 3.5);
    EXPECT_THROW(StrToFloat(QStringLiteral("abc")), EConvertError);
}

// Gives the 64 bits of the double as 16 hexadecimal digits, the form that the Python program
// prints: 1.0 is 3ff0000000000000. Comparing bits instead of values also tells -0 from 0, which
// compare as equal doubles.
QString hexBits(double value)
{
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return QStringLiteral("%1").arg(bits, 16, 16, QChar(u'0'));
}

// Python's float() reads decimal text with correct rounding: every generated text must
// give the same double here.
TEST(StrToFloat, AgreesWithPythonOnGeneratedTexts)
{
    // A fixed seed, so a failing text turns up again in the next run.
    std::mt19937_64 random(4711);
    QStringList texts;
    // The second half stays where a short text is converted without the C library:
    // up to 17 digits and exponents near zero, around 2^53 and the power 10^22.
    for (int i = 0; i < 1200; ++i) {
        // The first 400 texts have 1 to 25 digits and exponents from -330 to 309, which reaches
        // past both ends of the double range. The others have 1 to 18 digits and exponents from
        // -25 to 25.
        const bool wide = i < 400;
        QString t;
        if (random() % 4 == 0)
            t += u'-';
        const int digits = 1 + int(random() % (wide ? 25 : 18));
        // The point goes in front of the digit with this index: 0 gives a text like .25, and a
        // value equal to digits is never reached in the loop, so the text has no point.
        const int point = int(random() % (digits + 1));
        for (int d = 0; d < digits; ++d) {
            if (d == point)
                t += u'.';
            t += QChar(u'0' + int(random() % 10));
        }
        if (random() % 2)
            t += QStringLiteral("e%1").arg(wide ? int(random() % 640) - 330 : int(random() % 51) - 25);
        texts << t;
    }
    // 9007199254740993 is 2^53 + 1, halfway between two doubles, and has to go to the even one
    // below. 10^22 is the largest power of ten that a double holds exactly, so 1e22 and 1e23 stand
    // on either side of that limit. The zeros with exponents must stay zero however large the
    // exponent is.
    texts << QStringLiteral("9007199254740992") << QStringLiteral("9007199254740993")
          << QStringLiteral("9007199254740993e-22") << QStringLiteral("9007199254740992e22")
          << QStringLiteral("1e22") << QStringLiteral("1e23") << QStringLiteral("1e-22")
          << QStringLiteral("1e-23") << QStringLiteral("-0") << QStringLiteral("0.0000e-25")
          << QStringLiteral("0e99999") << QStringLiteral("000000000000000000000001.5")
          << QStringLiteral("1.00000000000000000000") << QStringLiteral("0.1") << QStringLiteral("0.3")
          << QStringLiteral("14285.7142857143") << QStringLiteral("2.675") << QStringLiteral("1e00022");
    const auto answers = tlytest::pythonLines(
        QStringLiteral("import sys, struct\n"
                       "for line in sys.stdin:\n"
                       "    print(struct.pack('>d', float(line)).hex())\n"),
        texts);
    if (!answers)
        TLY_CHECKER_MISSING("python3");
    const QStringList& expected = *answers;
    // Answers and texts are paired by position, so one line too few or too many would compare the
    // wrong ones.
    ASSERT_EQ(expected.size(), texts.size());
    for (qsizetype i = 0; i < texts.size(); ++i) {
        double v = 0;
        // These are the bits of plus and minus infinity. Python reads a text that is too large as
        // infinity, whereas TryStrToFloat has to refuse it, so no bits are compared for it.
        if (expected[i] == u"7ff0000000000000" || expected[i] == u"fff0000000000000") {
            EXPECT_FALSE(TryStrToFloat(texts[i], v, dotComma())) << qPrintable(texts[i]);
            continue;
        }
        ASSERT_TRUE(TryStrToFloat(texts[i], v, dotComma())) << qPrintable(texts[i]);
        EXPECT_EQ(hexBits(v), expected[i]) << qPrintable(texts[i]);
    }
}

// ---- Free Pascal as the reference ---------------------------------------------------

// The 18 significant digits of |value| and the exponent of the first one (value =
// 0.d1d2... x 10^exponent), read from the C library.
struct Expansion {
    // 18 digits and the closing NUL.
    char digits[19] = {};
    int exponent = 0;
};

// The format prints one digit before the point and 17 after it, 18 in all. 1234.5 prints as
// 1.23450000000000000e+03, which gives the digits 12345 followed by zeros and the exponent 4. Zero
// gives only zeros and the exponent 1, which says nothing about its size, so callers deal with
// zero beforehand.
Expansion expand(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.17e", std::fabs(value));
    Expansion e;
    int n = 0;
    const char* p = text;
    for (; *p && *p != 'e'; ++p)
        if (*p != '.')
            e.digits[n++] = *p;
    // The printed exponent belongs to a point after the first digit. Expansion has the point
    // before it, hence one more.
    e.exponent = std::atoi(p + 1) + 1;
    return e;
}

// True when rounding to `kept` significant digits comes out differently after a first
// rounding to `first` digits (…4999… against …5000…). Free Pascal rounds a double to 17
// digits first, and its fixed forms to the precision first; the platform rounds once.
bool roundingTwiceDiffers(double value, int kept, int first = 17)
{
    // digits[first] is read below and 17 is the index of the last digit, so a larger first is cut
    // to that.
    first = std::min(first, 17);
    if (value == 0 || kept < 0 || kept >= first)
        return false;
    const Expansion e = expand(value);
    // Only a 4 followed by nothing but 9s can turn into a 5 through the first rounding. 0.285 has
    // the digits 284, thirteen 9s, 7 and 6. For kept 2 and first 15, the digits up to index 14 are
    // 9s and the next is a 9, so the result is true; for first 17 the 7 ends the run and it is
    // false.
    if (e.digits[kept] != '4')
        return false;
    for (int i = kept + 1; i < first; ++i)
        if (e.digits[i] != '9')
            return false;
    return e.digits[first] >= '5';
}

// True when a non-zero value has no digit left at `decimals` decimals.
bool roundsToZero(double value, int decimals)
{
    if (value == 0)
        return false;
    const Expansion e = expand(value);
    // The number of significant digits left in front of the cut. 0.004 at two decimals has
    // exponent -2 and keeps 0, so its first digit decides: 4 vanishes, while the 5 of 0.005 rounds
    // up. Below 0 the cut lies at least one place before the first digit and nothing can round up.
    const int kept = e.exponent + decimals;
    return kept < 0 || (kept == 0 && e.digits[0] < '5');
}

struct MaskShape {
    int decimals = 0;
    // Counts the placeholders on both sides of the point. In a mask with an exponent this is the
    // number of significant digits that the value is rounded to.
    int places = 0;
    bool scientific = false;
};

// The first section's decimal places and whether it has an exponent (quotes skipped).
MaskShape shapeOf(const QString& mask)
{
    MaskShape shape;
    bool afterPoint = false;
    for (qsizetype i = 0; i < mask.size() && mask[i] != u';'; ++i) {
        const QChar c = mask[i];
        if (c == u'"' || c == u'\'') {
            // Jumps to the closing quote, so that a 0, a point or a semicolon inside the quotes is
            // not counted. An unclosed quote runs to the end of the mask, and the search stops
            // there.
            i = mask.indexOf(c, i + 1);
            if (i < 0)
                break;
        } else if (c == u'.') {
            afterPoint = true;
        } else if (c == u'0' || c == u'#') {
            ++shape.places;
            if (afterPoint)
                ++shape.decimals;
        } else if ((c == u'E' || c == u'e') && i + 1 < mask.size() &&
                   (mask[i + 1] == u'+' || mask[i + 1] == u'-')) {
            // The zeros after the exponent sign are exponent digits, so counting ends here:
            // 0.00E+00 has three places, not five.
            shape.scientific = true;
            break;
        }
    }
    return shape;
}

// Why a case is left out of the comparison: Free Pascal is known to differ from the
// platform there. Empty when the case is compared.
QString knownDifference(const QStringList& f, double v)
{
    // The fields of a line are the kind, the bits of the value and then, for M, the mask or, for
    // F, the format number, the precision and the digits. The last field is the text that Free
    // Pascal wrote. Format 0 is the general form, so it shares the rules of kind G.
    const QString kind = f[0];
    if (kind == u"G" || (kind == u"F" && f[2] == u"0")) {
        if (std::fabs(v) >= 1e-5 && std::fabs(v) < 1e-4)
            return QStringLiteral("the platform writes values below 0.0001 with an exponent");
        if (kind == u"F" && f[4] != u"0")
            return QStringLiteral("the general form's minimum exponent digits");
        const int precision = kind == u"G" ? 15 : f[3].toInt();
        if (roundingTwiceDiffers(v, precision, 15))
            return QStringLiteral("Free Pascal rounds to 15 digits first");
        return {};
    }
    if (kind == u"F") {
        const int format = f[2].toInt();
        const int precision = f[3].toInt();
        const int digits = f[4].toInt();
        if (format == 1) {
            if (digits == 0 && !f.last().contains(u'E'))
                return QStringLiteral("Free Pascal leaves out E+0");
            return roundingTwiceDiffers(v, precision, 15)
                       ? QStringLiteral("Free Pascal rounds to 15 digits first")
                       : QString();
        }
        // With precision 2 and 4 decimals, 0.125 has exponent 0, and 0 + 4 is more than 2, so the
        // line is left out.
        if (v != 0 && expand(v).exponent + digits > precision)
            return QStringLiteral("the precision limits the fixed forms' digits");
        // Catches what the digit count above lets through: 999.5 with precision 3 and no decimals
        // has three integer digits, but it equals 1000 - 0.5 and rounds up to four.
        if (std::fabs(v) >= std::pow(10.0, precision) - 0.5 * std::pow(10.0, -digits))
            return QStringLiteral("rounded up to more digits than the precision: the general form");
        if (roundsToZero(v, digits))
            return QStringLiteral("a rounded zero has no sign");
        if (v != 0 && roundingTwiceDiffers(v, expand(v).exponent + digits, 15))
            return QStringLiteral("Free Pascal rounds to 15 digits first");
        return {};
    }
    const MaskShape shape = shapeOf(f[2]);
    // With an exponent, the size of the value does not decide where it is cut, so the checks by
    // decimals below do not apply.
    if (shape.scientific)
        return roundingTwiceDiffers(v, shape.places) ? QStringLiteral("17 against 18 digits")
                                                      : QString();
    if (roundsToZero(v, shape.decimals))
        return QStringLiteral("a value that rounds to zero takes the zero section");
    if (v != 0 && expand(v).exponent + shape.decimals >= 17)
        return QStringLiteral("Free Pascal keeps 17 digits of a double, the platform 18");
    if (v != 0 && roundingTwiceDiffers(v, expand(v).exponent + shape.decimals))
        return QStringLiteral("17 against 18 digits");
    return {};
}

// The reference program; empty when fpc is missing, "!" when it does not compile.
QString referenceProgram(QString* error)
{
    const QString program =
        tlytest::fpcProgram(tlytest::fixturePath(QStringLiteral("platform/fpcfloat/fpcfloat.pas")), error);
    // The two failures must stay apart, because a missing compiler is reported as a missing
    // checker and a program that does not compile fails the test. The text in error is what tells
    // them apart, so the pointer must not be null.
    return program.isEmpty() && !error->isEmpty() ? QStringLiteral("!") : program;
}

TEST(FloatTexts, AgreeWithFreePascal)
{
    QString error;
    const QString program = referenceProgram(&error);
    if (program.isEmpty())
        TLY_CHECKER_MISSING("fpc");
    ASSERT_NE(program, QStringLiteral("!")) << qPrintable(error);
    // Starts as a failure, so a run that never sets the status does not pass the check below.
    int status = -1;
    const QStringList lines =
        tlytest::runProgram(program, {}, &status).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(status, 0);
    // Output that breaks off early would otherwise pass with only a few lines compared.
    ASSERT_GT(lines.size(), 20000);

    const TFormatSettings s = dotComma();
    int compared = 0;
    int failures = 0;
    for (const QString& line : lines) {
        // Empty fields are kept here, unlike empty lines above, since a mask or an expected text
        // may be empty and the fields are read by position.
        const QStringList f = line.split(u'\t');
        ASSERT_GE(f.size(), 3) << qPrintable(line);
        // The value travels as its bits, so no reading of decimal text can shift it before the
        // comparison.
        const quint64 bits = f[1].toULongLong(nullptr, 16);
        double v = 0;
        std::memcpy(&v, &bits, sizeof v);
        if (!knownDifference(f, v).isEmpty())
            continue;
        QString ours;
        if (f[0] == u"M")
            ours = FormatFloat(f[2], v, s);
        else if (f[0] == u"G")
            ours = FloatToStr(v, s);
        else
            ours = FloatToStrF(v, static_cast<TFloatFormat>(f[2].toInt()), f[3].toInt(),
                               f[4].toInt(), s);
        ++compared;
        // The count goes up only when the texts differ, because && skips its right side otherwise.
        // Only the first 40 differences are printed in full, but all of them are counted for the
        // check after the loop.
        if (ours != f.last() && ++failures <= 40)
            ADD_FAILURE() << qPrintable(line) << "  ours: " << qPrintable(ours) << "  value "
                          << v;
    }
    EXPECT_EQ(failures, 0);
    // The exclusions must leave the bulk of the cases compared.
    EXPECT_GT(compared, int(lines.size()) / 2);
}

// ---- Through xrprobe ---------------------------------------------------------------

TEST(FloatProbes, AnswerLineByLine)
{
    // Each input line gives one answer line, with the arguments separated by tabs: the mask comes
    // before the value here, while FloatToStrF takes the value, format, precision and digits.
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("FormatFloat"),
                                {QStringLiteral("0.00\t1.005"), QStringLiteral("#,##0.00;(#,##0.00)\t-1234.5"),
                                 QStringLiteral("0.00\tnan")}),
              QStringList({QStringLiteral("1.00"), QStringLiteral("(1,234.50)"), QStringLiteral("NAN")}));
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("FloatToStr"), {QStringLiteral("1.5e-5"), QStringLiteral("-0")}),
              QStringList({QStringLiteral("1.5E-5"), QStringLiteral("0")}));
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("FloatToStrF"),
                                {QStringLiteral("1234.5\t3\t15\t2"), QStringLiteral("1e20\t1\t15\t0")}),
              QStringList({QStringLiteral("1,234.50"), QStringLiteral("1.00000000000000E+20")}));
    // The option changes the separator for reading, yet the answer comes back with a point. A
    // conversion error is an answer line of its own, with an exclamation mark and the exception's
    // name, so the answers still match the inputs one for one.
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("StrToFloat"), {QStringLiteral("2,5"), QStringLiteral("x")},
                                {QStringLiteral("--set"), QStringLiteral("DecimalSeparator=,")}),
              QStringList({QStringLiteral("2.5"),
                           QStringLiteral("!EConvertError: 'x' is not a valid floating point value")}));
}

} // namespace
