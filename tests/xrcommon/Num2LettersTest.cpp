/*
 * Checks the spelling of numbers as English and Ukrainian words, with currencies, fractions and
 * options, and the short written forms of ordinal and quantitative numerals. Most tests run tables
 * of value, option string and expected text and compare exactly, blanks included. English whole
 * numbers are also compared with the words from Python's num2words, after both sides are brought
 * to a common form. The last test goes through the probe program instead of calling the functions
 * directly.
 */
#include "platform/rtl/rtlExceptions.h"
#include "xrcommon/xrNum2Letters_eng.h"
#include "xrcommon/xrNum2Letters_ukr.h"

#include "support/TestSupport.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <random>

// Google Test finds this through argument-dependent lookup, which searches the global namespace
// where QString lives. Inside the unnamed namespace below it would not be found, and failures
// would not show readable text.
static void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

struct WordsCase {
    double value;
    // Options are "Key=value" parts joined by "|". Keys match in any case and with blanks around
    // them.
    const char* options;
    const char* expected;
};

TEST(Num2LettersTest, English)
{
    // By default the fraction is written as two digits, so 12.5 gives "twelve 50" and 2.05 gives
    // "05 cents"; ProcessSubunits spells it out. SubunitsDimension sets the number of digits and
    // the value is rounded to it: 3.14159 with 3 gives 142, and 3.7 with 0 or a negative dimension
    // gives "four". A fraction of zero is left out unless ShowZeroSubunits asks for it. The
    // separator option keeps its own blanks, as in " and ".
    const WordsCase cases[] = {
        {12.5, "", "twelve 50"},
        {0, "", "zero"},
        {1000000, "", "one million"},
        {100000, "", "one hundred  thousand"},
        {1, "CurrencyCode=usd", "one dollar"},
        {21, "CurrencyCode=usd", "twenty one dollars"},
        {11, "CurrencyCode=eur", "eleven euros"},
        {1.01, "CurrencyCode=usd", "one dollar 01 cent"},
        {2.21, "CurrencyCode=usd", "two dollars 21 cents"},
        {2.05, "CurrencyCode=usd", "two dollars 05 cents"},
        {2.05, "CurrencyCode=usd|ProcessSubunits=true", "two dollars five cents"},
        {3, "CurrencyCode=uah", "three hryvnias"},
        {1.01, " currencycode = EUR |showzerosubunits=TRUE", "one euro 01 cent"},
        {5, "CurrencyCode=usd|ShowZeroSubunits= true", "five dollars 00 cents"},
        {0.5, "", " 50"},
        {-7.25, "UnitsSubunitsSeparator= and |ProcessSubunits=true", "minus seven and twenty five"},
        {3.14159, "SubunitsDimension=3", "three 142"},
        {3.7, "SubunitsDimension=0", "four"},
        {3.7, "SubunitsDimension=-4", "four"},
        {2147483647, "", "two billion one hundred forty seven million four hundred eighty three thousand six hundred forty seven"},
    };
    for (const WordsCase& c : cases)
        EXPECT_EQ(NumberToWordsEng(c.value, QString::fromUtf8(c.options)), QString::fromUtf8(c.expected))
            << c.value << " " << c.options;
    // An option value that is not a number is refused, not replaced by the default.
    EXPECT_THROW(NumberToWordsEng(1, QStringLiteral("SubunitsDimension=two")), rtl::EConvertError);
}

TEST(Num2LettersTest, Ukrainian)
{
    // The noun follows the last digits: 1 takes гривня, 22 takes гривні, 5 takes гривень, and 11
    // takes the same form as 5 and not that of 1. The numeral follows the noun's gender, so it is
    // "два долари" but "дві тисячі доларів". Fractions obey the same rule: 21 hundredths end in
    // "сота", 11 hundredths in "сотих".
    const WordsCase cases[] = {
        {1, "CurrencyCode=uah", "одна гривня"},
        {22, "CurrencyCode=uah", "двадцять дві гривні"},
        {5, "CurrencyCode=uah", "п`ять гривень"},
        {1001, "CurrencyCode=uah", "одна тисяча одна гривня"},
        {2, "CurrencyCode=usd", "два долари"},
        {2, "CurrencyCode=usd|UnitsShortened=true", "два дол."},
        {2000, "CurrencyCode=usd", "дві тисячі доларів"},
        {11, "CurrencyCode=eur", "одинадцять євро"},
        {1.5, "Type=fraction|SubunitsDimension=1", "одна ціла 5 десятих"},
        {2.25, "Type=fraction|ProcessSubunits=true", "дві цілих двадцять п`ять сотих"},
        {21.21, "Type=fraction|SubunitsDimension=2", "двадцять одна ціла 21 сота"},
        {11.11, "Type=fraction|SubunitsDimension=2", "одинадцять цілих 11 сотих"},
        {0.5, "", "Нуль 50"},
        {0, "", "нуль"},
        {-3.01, "CurrencyCode=uah|ProcessSubunits=true|SubUnitsShortened=true", "мінус три гривні одна коп."},
        {12.34, "CurrencyCode=usd", "дванадцять доларів 34 центи"},
        {1999000000, "", "один мільярд дев`ятсот дев`яносто дев`ять мільйонів"},
        {914, "", "дев`ятсот чотирнадцять"},
        {590, "", "п`ятсот дев`яносто"},
    };
    for (const WordsCase& c : cases)
        EXPECT_EQ(NumberToWordsUkr(c.value, QString::fromUtf8(c.options)), QString::fromUtf8(c.expected))
            << c.value << " " << c.options;
    // The apostrophe of the stored words is the grave accent, never U+2019 or U+0027.
    const QString five = NumberToWordsUkr(5, QString());
    EXPECT_TRUE(five.contains(QChar(0x60)));
    EXPECT_FALSE(five.contains(QChar(0x2019)) || five.contains(QChar(0x27)));
}

TEST(Num2LettersTest, OrdinalsAndQuantitativeNumerals)
{
    // The teens are the exception to the last-digit rule, also above a hundred: 111, 112 and 113
    // take "th" while 121 takes "st". A negative number takes the ending of its absolute value.
    struct {
        int n;
        const char* expected;
    } english[] = {{1, "1st"}, {2, "2nd"}, {3, "3rd"}, {4, "4th"}, {11, "11th"}, {20, "20th"},
                   {21, "21st"}, {22, "22nd"}, {111, "111th"}, {112, "112th"}, {113, "113th"}, {121, "121st"}, {0, "0th"}, {-1, "-1st"}};
    for (const auto& c : english)
        EXPECT_EQ(OrdinalNumberEng(c.n), QString::fromUtf8(c.expected)) << c.n;
    EXPECT_EQ(QuantitativeNumeralEng(5), QString());

    // The case and gender letters are accepted in either case. A letter outside the known cases,
    // such as Z, and null characters give the same "й" ending as A with M.
    struct {
        int n;
        char16_t caseLetter, gender;
        const char* ordinal;
        const char* quantitative;
    } ukrainian[] = {
        {3, u'B', u'F', "3-ої", "3-"},     {5, u'F', u'M', "5-му", "5-и"},    {5, u'A', u'M', "5-й", "5"},
        {1, u'F', u'F', "1-ій", "1-й"},    {21, u'f', u'M', "21-му", "21-му"}, {3, u'F', u'M', "3-му", "3-х"},
        {2, u'd', u'n', "2-й", "2-"},      {4, u'e', u'N', "4-им", "4-"},     {7, u'a', u'f', "7-а", "7-"},
        {7, u'Z', u'M', "7-й", "7-"},      {15, u'F', u'F', "15-ій", "15-и"},  {6, 0, 0, "6-й", "6-"},
    };
    for (const auto& c : ukrainian) {
        EXPECT_EQ(OrdinalNumberUkr(c.n, QChar(c.caseLetter), QChar(c.gender)), QString::fromUtf8(c.ordinal)) << c.n;
        EXPECT_EQ(QuantitativeNumeralUkr(c.n, QChar(c.caseLetter), QChar(c.gender)),
                  QString::fromUtf8(c.quantitative))
            << c.n;
    }
}

// English words against python3-num2words, which writes "and", hyphens and commas that
// these words do not: both sides are reduced to single-spaced words before comparing.
TEST(Num2LettersTest, EnglishMatchesNum2Words)
{
    const QString python = QStringLiteral("/usr/bin/python3");
    // The bare import is tried first, since a non-zero exit shows that there is no reference to
    // compare with. Starting at -1 makes a program that never ran count as missing too.
    int probe = -1;
    tlytest::runProgram(python, {QStringLiteral("-c"), QStringLiteral("import num2words")}, &probe);
    if (probe != 0)
        TLY_CHECKER_MISSING("python3-num2words");

    // The fixed seed makes every run draw the same numbers, so a failure can be repeated.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> any(1, 1000000);
    // These 18 values sit at the edges where the wording changes, such as 19 to 20 and 999 to
    // 1000. With the 400 random ones that makes 418 numbers.
    QList<int> numbers = {1, 9, 10, 19, 20, 21, 99, 100, 101, 110, 999, 1000, 1001, 10000, 100000, 100001, 999999, 1000000};
    for (int i = 0; i < 400; ++i)
        numbers << any(random);

    // The numbers go to one Python process, one per line, so the interpreter starts only once for
    // the whole comparison.
    QByteArray input;
    for (int n : numbers)
        input += QByteArray::number(n) + '\n';
    int exitCode = -1;
    const QString out = tlytest::runProgram(
        python,
        {QStringLiteral("-c"),
         QStringLiteral("import sys\nfrom num2words import num2words\nfor l in sys.stdin: print(num2words(int(l)))")},
        &exitCode, input);
    ASSERT_EQ(exitCode, 0);
    const QStringList reference = out.split(u'\n', Qt::SkipEmptyParts);
    // Line i of the output answers number i, so the counts must agree before the loop below
    // indexes both lists.
    ASSERT_EQ(reference.size(), numbers.size());

    // "one hundred and twenty-one" becomes "one hundred twenty one". The word "and" is removed
    // from the split list and not from the text, so "thousand" keeps its last letters. Splitting
    // also evens out double blanks.
    auto words = [](QString s) {
        s.replace(u'-', u' ').remove(u',');
        QStringList list = s.split(u' ', Qt::SkipEmptyParts);
        list.removeAll(QStringLiteral("and"));
        return list.join(u' ');
    };
    for (qsizetype i = 0; i < numbers.size(); ++i)
        EXPECT_EQ(words(NumberToWordsEng(numbers[i], QString())), words(reference[i])) << numbers[i];
}

TEST(Num2LettersTest, ProbesRunEndToEnd)
{
    // The probe takes its parameters as one tab-separated argument: the number, then the options.
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("NumberToWordsUkr"), {QStringLiteral("22\tCurrencyCode=uah")}),
              QStringList{QString::fromUtf8("двадцять дві гривні")});
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("OrdinalNumberUkr"), {QStringLiteral("3\tB\tF")}),
              QStringList{QString::fromUtf8("3-ої")});
}

} // namespace
