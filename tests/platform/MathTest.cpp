/*
 * Checks the rounding, division and scaling helpers at the points where they could go wrong: exact
 * halves, the ends of the integer ranges, infinities, NaN and zero divisors. Tables fix the
 * expected answers and expectMessage checks the errors by class name and text. Two further tests
 * send generated values to Python and compare its answers line by line, and the last one reaches
 * the same functions through the text probes.
 */
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlMath.h"

#include "support/TestSupport.h"
#include "PythonLines.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using namespace rtl;

namespace {

const double kInf = std::numeric_limits<double>::infinity();
const double kNan = std::numeric_limits<double>::quiet_NaN();
const qint64 kMin64 = std::numeric_limits<qint64>::min();
const int kMaxInt = std::numeric_limits<int>::max();
const int kMinInt = std::numeric_limits<int>::min();

// Runs f and compares the class name and the text of what it throws. Catching the base class turns
// a wrong error class into a readable mismatch; anything not derived from Exception escapes and
// fails the test by itself.
template <typename F>
void expectMessage(F&& f, const QString& className, const char* message)
{
    try {
        f();
        ADD_FAILURE() << "no exception, expected " << qPrintable(className);
    } catch (const Exception& e) {
        EXPECT_EQ(e.ClassName(), className);
        EXPECT_EQ(e.Message(), QString::fromLatin1(message));
    }
}

TEST(Math, RoundTruncCeilFloor)
{
    // The neighbours of 2.5 are no halves, so they go to the nearest number, 2 and 3.
    // 4503599627370497 is 2^52 + 1, where doubles are 1 apart: adding 0.5 and cutting would
    // already give 4503599627370498, so rounding can't be done that way.
    const struct {
        double value;
        qint64 round, trunc, ceil, floor;
    } cases[] = {
        {0.5, 0, 0, 1, 0},       // halves to even
        {1.5, 2, 1, 2, 1},
        {2.5, 2, 2, 3, 2},
        {-0.5, 0, 0, 0, -1},
        {-1.5, -2, -1, -1, -2},
        {-2.5, -2, -2, -2, -3},
        {2.4999999999999996, 2, 2, 3, 2},
        {2.5000000000000004, 3, 2, 3, 2},
        {-7.7, -8, -7, -7, -8},
        {0.0, 0, 0, 0, 0},
        {-0.0, 0, 0, 0, 0},
        {4503599627370497.0, 4503599627370497, 4503599627370497, 4503599627370497, 4503599627370497},
        {9223372036854774784.0, 9223372036854774784, 9223372036854774784, 9223372036854774784,
         9223372036854774784},  // the largest double below 2^63
        {-9223372036854775808.0, kMin64, kMin64, kMin64, kMin64},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Round(c.value), c.round) << c.value;
        EXPECT_EQ(Trunc(c.value), c.trunc) << c.value;
        EXPECT_EQ(Ceil(c.value), c.ceil) << c.value;
        EXPECT_EQ(Floor(c.value), c.floor) << c.value;
        qint64 rounded = -1, cut = -1;
        EXPECT_TRUE(TryRound(c.value, rounded));
        EXPECT_TRUE(TryTrunc(c.value, cut));
        EXPECT_EQ(rounded, c.round) << c.value;
        EXPECT_EQ(cut, c.trunc) << c.value;
        // Within the range the description changes nothing; it is only used in the error text.
        EXPECT_EQ(RoundToInt64(c.value, QStringLiteral("field 'N'")), c.round) << c.value;
        EXPECT_EQ(TruncToInt64(c.value, QStringLiteral("field 'N'")), c.trunc) << c.value;
    }
}

TEST(Math, RoundingOutsideTheRangeIsAnInvalidOperation)
{
    // 2^63 is the first double too large for a qint64. At the lower end -2^63 still fits, and the
    // next double below it is 2048 less, the fifth value here. Shown with 15 significant digits,
    // both look like 9.22337203685478E18 apart from the sign.
    const struct {
        double value;
        const char* shown;  // in the range error of a value read from outside
    } bad[] = {{kNan, "NAN"}, {kInf, "INF"}, {-kInf, "-INF"}, {9223372036854775808.0, "9.22337203685478E18"},
               {-9223372036854777856.0, "-9.22337203685478E18"}, {1e300, "1E300"}};
    const QString invalid = QStringLiteral("EInvalidOp");
    for (const auto& b : bad) {
        const double v = b.value;
        expectMessage([v] { Round(v); }, invalid, msg::InvalidOp);
        expectMessage([v] { Trunc(v); }, invalid, msg::InvalidOp);
        expectMessage([v] { Ceil(v); }, invalid, msg::InvalidOp);
        expectMessage([v] { Floor(v); }, invalid, msg::InvalidOp);
        // A refused value must leave the output as it was, so a caller can keep a default in it.
        qint64 untouched = 42;
        EXPECT_FALSE(TryRound(v, untouched));
        EXPECT_FALSE(TryTrunc(v, untouched));
        EXPECT_EQ(untouched, 42);
        const QByteArray message = QByteArray(b.shown) +
                                   " is not a valid value for field 'N'. The allowed range is -9223372036854775808 to "
                                   "9223372036854775807";
        expectMessage([v] { RoundToInt64(v, QStringLiteral("field 'N'")); }, QStringLiteral("ERangeError"), message.constData());
        expectMessage([v] { TruncToInt64(v, QStringLiteral("field 'N'")); }, QStringLiteral("ERangeError"), message.constData());
    }
}

// Python's round() also rounds halves to even: the same answers for generated halves.
TEST(Math, RoundAgreesWithPython)
{
    std::mt19937_64 random(99);
    QStringList values;
    for (int i = 0; i < 300; ++i) {
        // Whole numbers and halves from -500000 to 500000, in steps of 0.5.
        const double half = (static_cast<double>(random() % 2000001) - 1000000.0) / 2.0;
        // Every third value stays a whole number or an exact half. The others move up by at most
        // 999/4096, less than a quarter, so they land close to a half without reaching the next
        // one.
        const double noise = (i % 3 == 0) ? 0.0 : std::ldexp(static_cast<double>(random() % 1000), -12);
        values << QString::number(half + noise, 'g', 17);
    }
    const auto answers = tlytest::pythonLines(
        QStringLiteral("import sys\nfor line in sys.stdin:\n    print(round(float(line)))\n"), values);
    if (!answers)
        TLY_CHECKER_MISSING("python3");
    const QStringList& expected = *answers;
    // The loop below indexes both lists with the same i, so a missing line has to end the test
    // here.
    ASSERT_EQ(expected.size(), values.size());
    for (qsizetype i = 0; i < values.size(); ++i)
        EXPECT_EQ(Round(values[i].toDouble()), expected[i].toLongLong()) << qPrintable(values[i]);
}

TEST(Math, FracAndInt)
{
    const struct {
        double value, frac, integral;
    } cases[] = {
        {1.25, 0.25, 1.0}, {-1.25, -0.25, -1.0}, {0.0, 0.0, 0.0}, {1e300, 0.0, 1e300}, {-0.75, -0.75, -0.0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Frac(c.value), c.frac) << c.value;
        EXPECT_EQ(Int(c.value), c.integral) << c.value;
    }
    // The whole part of an infinity is the infinity itself, but its fraction would be infinity
    // minus infinity, which has no value, so Frac raises. A NaN passes through both without an
    // error.
    EXPECT_EQ(Int(-kInf), -kInf);
    EXPECT_TRUE(std::isnan(Int(kNan)));
    EXPECT_TRUE(std::isnan(Frac(kNan)));
    expectMessage([] { Frac(kInf); }, QStringLiteral("EInvalidOp"), msg::InvalidOp);
}

TEST(Math, MulDivRoundsHalvesAwayFromZero)
{
    // The sign of the exact quotient decides the direction, whichever operand carries it: 1.5
    // gives 2 and -1.5 gives -2. The answer -1 has two meanings, a true quotient or a failed call,
    // so a caller that must tell them apart has to check the divisor and the range itself.
    const struct {
        int a, b, c, expected;
    } cases[] = {
        {10, 96, 72, 13},   // 13.33
        {8, 96, 72, 11},    // 10.67
        {3, 1, 2, 2},       // 1.5 away from zero
        {-3, 1, 2, -2},
        {3, -1, 2, -2},
        {3, 1, -2, -2},
        {-3, -1, -2, -2},
        {5, 1, 4, 1},       // 1.25
        {7, 1, 4, 2},       // 1.75
        {1, 1, 3, 0},
        {2, 1, 3, 1},
        {0, -5, 3, 0},
        {kMaxInt, kMaxInt, kMaxInt, kMaxInt},  // the 64-bit product does not overflow
        {kMinInt, 1, 2, -1073741824},
        {kMinInt, -1, 2, 1073741824},
        {1, 1, 0, -1},      // divisor 0
        {kMaxInt, 2, 1, -1},  // does not fit
        {kMinInt, 1, 1, -1},  // the platform answers -1 for -2^31 as well
        {kMinInt, kMinInt, kMinInt, -1},
        {kMaxInt, -1, 1, -kMaxInt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << " * " << c.b << " / " << c.c;
}

// Exact rational arithmetic in Python against our 64-bit rounding, on generated triples.
TEST(Math, MulDivAgreesWithPython)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> small(-3000, 3000);
    std::uniform_int_distribution<int> any(kMinInt, kMaxInt);
    QStringList cases;
    for (int i = 0; i < 400; ++i) {
        // One triple in four takes its first factor and its divisor from the whole int range. The
        // rest stay within 3000, where exact halves turn up more often.
        const bool wide = i % 4 == 0;
        int c = wide ? any(random) : small(random);
        // Fraction raises an error for a zero divisor, which would end the script; the table above
        // covers that case.
        if (c == 0)
            c = 7;
        cases << QStringLiteral("%1 %2 %3")
                     .arg(wide ? any(random) : small(random))
                     .arg(small(random))
                     .arg(c);
    }
    // Rounds the size of the quotient and then puts the sign back: for -3/2, int(3/2 + 1/2) is 2
    // and the result -2. The lower bound is exclusive, so -2^31 becomes -1 as it does in the
    // table.
    const QString script = QStringLiteral(
        "import sys\nfrom fractions import Fraction\n"
        "for line in sys.stdin:\n"
        "    a, b, c = map(int, line.split())\n"
        "    q = Fraction(a * b, c)\n"
        "    r = int(abs(q) + Fraction(1, 2)) * (1 if q >= 0 else -1)\n"
        "    print(r if -2**31 < r < 2**31 else -1)\n");
    const auto answers = tlytest::pythonLines(script, cases);
    if (!answers)
        TLY_CHECKER_MISSING("python3");
    const QStringList& expected = *answers;
    ASSERT_EQ(expected.size(), cases.size());
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const QStringList abc = cases[i].split(u' ');
        EXPECT_EQ(MulDiv(abc[0].toInt(), abc[1].toInt(), abc[2].toInt()), expected[i].toInt())
            << qPrintable(cases[i]);
    }
}

TEST(Math, CheckedDivisionsRaiseThePlatformErrors)
{
    // Division cuts towards zero and the remainder takes the sign of the dividend: -7 = 2 * -3 -
    // 1.
    EXPECT_EQ(IntDiv(-7, 2), -3);
    EXPECT_EQ(IntMod(-7, 2), -1);
    EXPECT_EQ(IntDiv(kMin64, 1), kMin64);
    // The remainder is 0, but C++ leaves % undefined for this pair because the quotient 2^63
    // doesn't fit. IntDiv has no such answer to give and raises an overflow below.
    EXPECT_EQ(IntMod(kMin64, -1), 0);
    EXPECT_EQ(FloatDiv(1, 4), 0.25);
    EXPECT_EQ(FloatDiv(-1, kInf), -0.0);
    EXPECT_EQ(CheckFloat(1e308), 1e308);

    expectMessage([] { IntDiv(1, 0); }, QStringLiteral("EDivByZero"), msg::DivByZero);
    expectMessage([] { IntMod(1, 0); }, QStringLiteral("EDivByZero"), msg::DivByZero);
    expectMessage([] { IntDiv(kMin64, -1); }, QStringLiteral("EIntOverflow"), msg::IntOverflow);
    // A nonzero number over zero is a division by zero, whatever the sign of the zero. 0/0,
    // infinity over infinity and a NaN operand have no meaningful quotient and are invalid
    // operations. 1e308 / 1e-10 would be 1e318, beyond a double, and counts as an overflow.
    expectMessage([] { FloatDiv(1, 0); }, QStringLiteral("EZeroDivide"), msg::ZeroDivide);
    expectMessage([] { FloatDiv(-1, -0.0); }, QStringLiteral("EZeroDivide"), msg::ZeroDivide);
    expectMessage([] { FloatDiv(0, 0); }, QStringLiteral("EInvalidOp"), msg::InvalidOp);
    expectMessage([] { FloatDiv(kNan, 2); }, QStringLiteral("EInvalidOp"), msg::InvalidOp);
    expectMessage([] { FloatDiv(kInf, kInf); }, QStringLiteral("EInvalidOp"), msg::InvalidOp);
    expectMessage([] { FloatDiv(1e308, 1e-10); }, QStringLiteral("EOverflow"), msg::Overflow);
    expectMessage([] { CheckFloat(-kInf); }, QStringLiteral("EOverflow"), msg::Overflow);
    expectMessage([] { CheckFloat(kNan); }, QStringLiteral("EInvalidOp"), msg::InvalidOp);
    // Every one of them is a maths error or an integer error to a caller that catches broadly.
    EXPECT_THROW(FloatDiv(1, 0), EMathError);
    EXPECT_THROW(IntDiv(1, 0), EIntError);
}

TEST(MathProbes, AnswerLineByLine)
{
    // A probe takes one call per line, with tabs between the arguments, and answers with one line
    // for each. An error comes back as an exclamation mark, the class name and the message.
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("Round"),
                                {QStringLiteral("2.5"), QStringLiteral("-3.5"), QStringLiteral("nan")}),
              QStringList({QStringLiteral("2"), QStringLiteral("-4"),
                           QStringLiteral("!EInvalidOp: Invalid floating point operation")}));
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("Trunc"), {QStringLiteral("-2.9"), QStringLiteral("1e19")}),
              QStringList({QStringLiteral("-2"),
                           QStringLiteral("!EInvalidOp: Invalid floating point operation")}));
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("MulDiv"),
                                {QStringLiteral("10\t96\t72"), QStringLiteral("1\t2\t0")}),
              QStringList({QStringLiteral("13"), QStringLiteral("-1")}));
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("RoundToInt64"),
                                {QStringLiteral("2.5\tfield 'N'"), QStringLiteral("-1e19\tproperty 'C'")}),
              QStringList({QStringLiteral("2"),
                           QStringLiteral("!ERangeError: -1E19 is not a valid value for property 'C'. The allowed "
                                          "range is -9223372036854775808 to 9223372036854775807")}));
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("TruncToInt64"), {QStringLiteral("-2.9\tfield 'N'")}),
              QStringList({QStringLiteral("-2")}));
}

} // namespace
