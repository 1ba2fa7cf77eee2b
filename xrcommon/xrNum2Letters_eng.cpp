/*
 * Writes amounts as English words and numbers as English ordinals. NumberToWordsEng reads the
 * options text, rounds and splits the absolute amount, words the units, and then adds currency
 * names and subunits as words or digits. The options reader and the splitting helpers do not
 * depend on the language, and the Ukrainian functions call them too. The amount must be rounded
 * before it is split, since both parts come from the rounded value.
 */
#include "xrcommon/xrNum2Letters_eng.h"

#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlFloat.h"
#include "platform/rtl/rtlMath.h"
#include "platform/rtl/rtlStrUtils.h"

#include <QStringList>
#include <cmath>

namespace {

// Entry 0 is empty because a zero remainder adds no word.
const char* const kOnes[20] = {"",        "one",     "two",       "three",    "four",
                               "five",    "six",     "seven",     "eight",    "nine",
                               "ten",     "eleven",  "twelve",    "thirteen", "fourteen",
                               "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
// The first two entries are never used: numbers below 20 come from kOnes.
const char* const kTens[10] = {"", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"};

// Everything but "true" in any letter case counts as false, "1" and "yes" included.
bool isTrue(const QString& value)
{
    return rtl::Trim(value).compare(u"true", Qt::CaseInsensitive) == 0;
}

// English takes the singular for exactly one: "one dollar", but "eleven dollars" and
// "twenty one dollars" (a rule on the last digit alone would write "eleven dollar").
QString plural(const QString& noun, qint64 count)
{
    return count == 1 ? noun : noun + u's';
}

} // namespace

TNumberWordsOptions ReadNumberWordsOptions(const QString& Options)
{
    TNumberWordsOptions options;
    QString dimension, separator;
    for (const QString& item : Options.split(u'|')) {
        // The first "=" divides name and value, so a value may hold further ones. An item without
        // "=" has an empty value, unknown names are ignored, and of repeated names the last one
        // wins.
        const qsizetype eq = item.indexOf(u'=');
        const QString name = rtl::Trim(eq < 0 ? item : item.left(eq)).toLower();
        const QString value = eq < 0 ? QString() : item.mid(eq + 1);
        if (name == u"showzerosubunits") options.ShowZeroSubunits = isTrue(value);
        else if (name == u"processsubunits") options.ProcessSubunits = isTrue(value);
        else if (name == u"subunitsdimension") dimension = rtl::Trim(value);
        else if (name == u"currencycode") options.CurrencyCode = rtl::Trim(value).toLower();
        else if (name == u"unitssubunitsseparator") separator = value;
        else if (name == u"unitsshortened") options.UnitsShortened = isTrue(value);
        else if (name == u"subunitsshortened") options.SubUnitsShortened = isTrue(value);
        else if (name == u"type") options.Fraction = rtl::Trim(value).compare(u"fraction", Qt::CaseInsensitive) == 0;
    }
    // A missing or empty value keeps the default of 2, and a negative one becomes 0.
    if (!dimension.isEmpty())
        options.SubunitsDimension = std::max(rtl::StrToInt(dimension), 0);
    if (!separator.isEmpty())
        options.UnitsSubunitsSeparator = separator;
    return options;
}

// Rounded as the amount would be printed with that many decimals, then read back
// (under the process-wide settings both ways, so any decimal separator round-trips).
TAmountParts SplitAmount(double AbsValue, int Dimension)
{
    TAmountParts parts;
    // Rounding first lets a carry reach the units: 1.999 with two decimals becomes 2.00, so 2
    // units and no fraction. Split before rounding, it would give 1 unit and 100 subunits.
    parts.Rounded = rtl::StrToFloat(rtl::FloatToStrF(AbsValue, rtl::TFloatFormat::ffFixed, 15, Dimension));
    parts.Units = rtl::Trunc(parts.Rounded);
    parts.Fraction = parts.Rounded - static_cast<double>(parts.Units);
    return parts;
}

qint64 SubunitsOf(double Fraction, int Dimension)
{
    // Must round and not truncate: 12.34 minus 12 is slightly below 0.34 in binary, and cutting it
    // off would give 33 instead of 34.
    return rtl::Round(Fraction * std::pow(10.0, Dimension));
}

bool WritesSubunits(const TAmountParts& Parts, const TNumberWordsOptions& Options, int Dimension)
{
    // A zero fraction is written only on request, and digits need at least one decimal place to
    // show.
    return (Parts.Fraction != 0 || Options.ShowZeroSubunits) && (Options.ProcessSubunits || Dimension > 0);
}

QString SubunitsDigits(qint64 Subunits, int Dimension)
{
    // The padding keeps place values: 5 at dimension 2 becomes "05". A longer number is not cut.
    return QString::number(Subunits).rightJustified(Dimension, u'0');
}

QString IntegerWordsEng(qint64 N)
{
    // Zero gives no words, which ends the recursion: 20 becomes "twenty " with a blank behind it.
    // Callers trim the ends and must word a zero amount themselves.
    if (N <= 0)
        return {};
    if (N < 20)
        return QString::fromLatin1(kOnes[N]);
    if (N < 100)
        return QString::fromLatin1(kTens[N / 10]) + u' ' + IntegerWordsEng(N % 10);
    if (N < 1000)
        return QString::fromLatin1(kOnes[N / 100]) + QStringLiteral(" hundred ") + IntegerWordsEng(N % 100);
    if (N < 1000000)
        return IntegerWordsEng(N / 1000) + QStringLiteral(" thousand ") + IntegerWordsEng(N % 1000);
    if (N < 1000000000)
        return IntegerWordsEng(N / 1000000) + QStringLiteral(" million ") + IntegerWordsEng(N % 1000000);
    // The count of billions goes through the whole function again, so it may exceed 999.
    return IntegerWordsEng(N / 1000000000) + QStringLiteral(" billion ") + IntegerWordsEng(N % 1000000000);
}

QString NumberToWordsEng(double Value, const QString& Options)
{
    const TNumberWordsOptions options = ReadNumberWordsOptions(Options);
    const TAmountParts parts = SplitAmount(std::fabs(Value), options.SubunitsDimension);
    QString text = parts.Rounded != 0 ? rtl::Trim(IntegerWordsEng(parts.Units)) : QStringLiteral("zero");

    const bool currency = !options.CurrencyCode.isEmpty();
    QString unit, subunit = QStringLiteral("cent");
    if (options.CurrencyCode == u"uah") {
        unit = QStringLiteral("hryvnia");
        subunit = QStringLiteral("kopiyka");
    } else if (options.CurrencyCode == u"eur") {
        unit = QStringLiteral("euro");
    } else {
        // Any code other than uah and eur is worded as dollars; without a code the unit is set but
        // not used.
        unit = QStringLiteral("dollar");
    }
    int dimension = options.SubunitsDimension;
    if (currency) {
        text += u' ' + plural(unit, parts.Units);
        // Currency subunits are hundredths whatever the options say: 1.5 with SubunitsDimension=1
        // gives 50 cents, not 5.
        dimension = 2;
    }
    if (WritesSubunits(parts, options, dimension)) {
        const qint64 subunits = SubunitsOf(parts.Fraction, dimension);
        text += options.UnitsSubunitsSeparator;
        // For 21.05 in usd this adds "five" or "05", so the whole reads "twenty one dollars five
        // cents" or "twenty one dollars 05 cents".
        text += options.ProcessSubunits ? rtl::Trim(IntegerWordsEng(subunits)) : SubunitsDigits(subunits, dimension);
        if (currency)
            text += u' ' + plural(subunit, subunits);
    }
    return Value < 0 ? QStringLiteral("minus ") + text : text;
}

QString OrdinalNumberEng(qint32 N)
{
    const QString digits = QString::number(N);
    // 11th, 12th, 13th also in every later hundred (111th, not 111st).
    const int lastTwo = std::abs(N % 100);
    if ((N >= 4 && N <= 20) || (lastTwo >= 11 && lastTwo <= 13))
        return digits + QStringLiteral("th");
    switch (std::abs(N % 10)) {
    case 1: return digits + QStringLiteral("st");
    case 2: return digits + QStringLiteral("nd");
    case 3: return digits + QStringLiteral("rd");
    default: return digits + QStringLiteral("th");
    }
}

QString QuantitativeNumeralEng(qint32)
{
    return {};
}
