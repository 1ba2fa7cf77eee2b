/*
 * Writes amounts as Ukrainian words and adds case and gender endings to numbers written in digits.
 * NumberToWordsUkr takes the options and the rounded parts from the helpers shared with the
 * English words, then words units and subunits through integerWords, groupWords and triadWords.
 * formOf picks the noun form that agrees with a count, and the currency decides the gender of the
 * last number word. The two numeral functions work on their own, from the number and two letters.
 */
#include "xrcommon/xrNum2Letters_ukr.h"

#include "platform/rtl/rtlStrUtils.h"
#include "xrcommon/xrNum2Letters_eng.h"

#include <cmath>

// The apostrophe in п`ять, дев`ять and their compounds is the grave accent, U+0060,
// as the stored texts have always had it.

namespace {

// The values index the noun tables, so their order has to match the order of the strings there.
enum Form { fSingular, fFew, fMany };
enum Currency { curNone, curDollar, curEuro, curHryvnia };

const char* const kUkrainianOnes[10] = {"",      "один",  "два", "три",   "чотири",
                                        "п`ять", "шість", "сім", "вісім", "дев`ять"};
// Indexed by the last two digits less 10, so 10 itself is the first entry.
const char* const kTeens[10] = {"десять",        "одинадцять",   "дванадцять",   "тринадцять",
                                "чотирнадцять",  "п`ятнадцять",  "шістнадцять",  "сімнадцять",
                                "вісімнадцять",  "дев`ятнадцять"};
const char* const kUkrainianTens[10] = {"",          "",          "двадцять", "тридцять",   "сорок",
                                        "п`ятдесят", "шістдесят", "сімдесят", "вісімдесят", "дев`яносто"};
const char* const kHundreds[10] = {"", "сто", "двісті", "триста", "чотириста", "п`ятсот", "шістсот", "сімсот", "вісімсот", "дев`ятсот"};

// Singular, few, many, abbreviated.
const char* const kDollar[4] = {"долар", "долари", "доларів", "дол."};
const char* const kEuro[4] = {"євро", "євро", "євро", "євр."};
const char* const kHryvnia[4] = {"гривня", "гривні", "гривень", "грн."};
const char* const kCent[4] = {"цент", "центи", "центів", "цент."};
const char* const kKopiyka[4] = {"копійка", "копійки", "копійок", "коп."};
// The three group tables have no abbreviated form, so they are indexed with formOf directly; index
// 3 would lie outside them.
const char* const kThousand[3] = {"тисяча", "тисячі", "тисяч"};
const char* const kMillion[3] = {"мільйон", "мільйони", "мільйонів"};
const char* const kBillion[3] = {"мільярд", "мільярди", "мільярдів"};
// The row is the number of decimal places less one, and the column is 0 for the singular and 1 for
// every other count.
const char* const kFractionNouns[6][2] = {{"десята", "десятих"},         {"сота", "сотих"},
                                          {"тисячна", "тисячних"},       {"десятитисячна", "десятитисячних"},
                                          {"стотисячна", "стотисячних"}, {"мільйонна", "мільйонних"}};

// The tables hold UTF-8 bytes, in which a Cyrillic letter takes two; reading them as Latin-1 would
// break each letter into two characters.
QString u(const char* text)
{
    return QString::fromUtf8(text);
}

Form formOf(qint64 n)
{
    // The teens have to be tested before the last digit: 11 and 112 take the "many" form, while 21
    // is singular and 22 is "few". Zero is "many" as well.
    const qint64 lastTwo = n % 100;
    if (lastTwo >= 10 && lastTwo <= 19)
        return fMany;
    const qint64 last = n % 10;
    return last == 1 ? fSingular : (last >= 2 && last <= 4 ? fFew : fMany);
}

// The words of the last three digits, each word followed by a space.
QString triadWords(qint64 n, bool feminine)
{
    QString s;
    const int hundreds = static_cast<int>(n / 100 % 10), lastTwo = static_cast<int>(n % 100);
    if (hundreds)
        s += u(kHundreds[hundreds]) + u' ';
    // A teen word covers tens and units together, so nothing may be added after it.
    if (lastTwo >= 10 && lastTwo <= 19)
        return s + u(kTeens[lastTwo - 10]) + u' ';
    if (lastTwo / 10)
        s += u(kUkrainianTens[lastTwo / 10]) + u' ';
    const int units = lastTwo % 10;
    // Only 1 and 2 differ by gender: 342 ends in "дві" when feminine and in "два" otherwise.
    if (units == 1 && feminine)
        s += u("одна ");
    else if (units == 2 && feminine)
        s += u("дві ");
    else if (units)
        s += u(kUkrainianOnes[units]) + u' ';
    return s;
}

// Each group writes its words and is then taken off n, and an empty group writes nothing, not even
// its noun: 1000005 gives "один мільйон п`ять ".
QString groupWords(qint64 n, bool feminineLast)
{
    QString s;
    if (n > 999999999) {
        const qint64 billions = n / 1000000000;
        // triadWords sees only three digits, so a larger count of billions goes through
        // groupWords: 1000 billions become "одна тисяча мільярдів".
        s += (billions > 999 ? groupWords(billions, false) : triadWords(billions, false)) +
             u(kBillion[formOf(billions)]) + u' ';
        n %= 1000000000;
    }
    if (n > 999999) {
        s += triadWords(n / 1000000, false) + u(kMillion[formOf(n / 1000000)]) + u' ';
        n %= 1000000;
    }
    if (n >= 1000) {
        // The word for thousand is feminine whatever is counted, so 2000 is "дві тисячі";
        // feminineLast concerns only the last three digits.
        s += triadWords(n / 1000, true) + u(kThousand[formOf(n / 1000)]) + u' ';
        n %= 1000;
    }
    return s + triadWords(n, feminineLast);
}

QString integerWords(qint64 n, Currency currency)
{
    // Feminine fits the hryvnia, the kopiyka and the nouns of decimal fractions, masculine the
    // dollar, the euro and the cent. One currency value therefore serves units and subunits alike.
    const QString s = groupWords(n, currency != curDollar && currency != curEuro);
    // groupWords gives nothing for zero, so an amount such as 0.50 gets its word for the units
    // here.
    return s.isEmpty() ? u("Нуль ") : s;
}

Currency currencyOf(const QString& code)
{
    if (code.isEmpty())
        return curNone;
    // ReadNumberWordsOptions has put the code in lower case, so an exact comparison is enough. An
    // unknown code counts as hryvnia here, whereas the English words take it as dollars.
    if (code == u"usd")
        return curDollar;
    if (code == u"eur")
        return curEuro;
    return curHryvnia;
}

QString noun(const char* const forms[4], qint64 count, bool shortened)
{
    // The abbreviation is the same for every count, so formOf is needed only for the full forms.
    return u(forms[shortened ? 3 : formOf(count)]);
}

} // namespace

QString NumberToWordsUkr(double Value, const QString& Options)
{
    const TNumberWordsOptions options = ReadNumberWordsOptions(Options);
    const Currency currency = currencyOf(options.CurrencyCode);
    const TAmountParts parts = SplitAmount(std::fabs(Value), options.SubunitsDimension);
    // The test is on the rounded amount, so 0.001 with two decimals is worded as zero too.
    QString text = parts.Rounded != 0 ? rtl::Trim(integerWords(parts.Units, currency)) : u("нуль");

    int dimension = options.SubunitsDimension;
    // A currency code overrides Type=fraction.
    const bool fraction = currency == curNone && options.Fraction;
    if (currency != curNone) {
        const char* const* units = currency == curDollar ? kDollar : (currency == curEuro ? kEuro : kHryvnia);
        text += u' ' + noun(units, parts.Units, options.UnitsShortened);
        // Currency subunits are hundredths, whatever dimension the options give.
        dimension = 2;
    } else if (fraction) {
        // "одна ціла", "двадцять одна ціла", but "одинадцять цілих".
        text += u' ' + u(formOf(parts.Units) == fSingular ? "ціла" : "цілих");
    }
    if (WritesSubunits(parts, options, dimension)) {
        const qint64 subunits = SubunitsOf(parts.Fraction, dimension);
        text += options.UnitsSubunitsSeparator;
        // In uah with ProcessSubunits, 22.01 reads "двадцять дві гривні одна копійка". With
        // Type=fraction and no currency, 2.05 reads "дві цілих п`ять сотих".
        text += options.ProcessSubunits ? rtl::Trim(integerWords(subunits, currency))
                                        : SubunitsDigits(subunits, dimension);
        if (currency != curNone)
            text += u' ' + noun(currency == curHryvnia ? kKopiyka : kCent, subunits, options.SubUnitsShortened);
        else if (fraction && dimension >= 1 && dimension <= 6)
            text += u' ' + u(kFractionNouns[dimension - 1][formOf(subunits) == fSingular ? 0 : 1]);
    }
    // The words were built from the absolute value, so the sign is added here from the original
    // one.
    return Value < 0 ? u("мінус ") + text : text;
}

QString QuantitativeNumeralUkr(qint32 N, QChar CaseLetter, QChar GenderLetter)
{
    QString s = QString::number(N);
    if (CaseLetter == u'A')
        return s;
    s += u'-';
    if (CaseLetter != u'F' && CaseLetter != u'f')
        return s;
    const int last = std::abs(N % 10);
    // Has to precede the tests on the last digit, so that 12 gives "12-и" while 22 gives "22-х".
    if (N >= 5 && N <= 20)
        return s + u("и");
    if (last == 1)
        return s + (GenderLetter == u'F' ? u("й") : u("му"));
    if (last >= 2 && last <= 4)
        return s + u("х");
    return s + u("и");
}

QString OrdinalNumberUkr(qint32 N, QChar CaseLetter, QChar GenderLetter)
{
    // Endings by case letter: feminine, neuter, masculine.
    static const char* const endings[6][3] = {
        {"а", "е", "й"},      // A and any other
        {"ої", "го", "го"},   // B
        {"ій", "му", "му"},   // C
        {"у", "й", "е"},      // D
        {"ою", "им", "им"},   // E
        {"ій", "му", "му"},   // F
    };
    const char16_t c = CaseLetter.toUpper().unicode();
    // The letters B to F map to rows 1 to 5 and everything else to row 0. With gender F and case
    // B, 5 becomes "5-ої".
    const int row = c >= u'B' && c <= u'F' ? c - u'A' : 0;
    const char16_t g = GenderLetter.toUpper().unicode();
    // Any gender letter other than F and N takes the masculine column.
    const int column = g == u'F' ? 0 : (g == u'N' ? 1 : 2);
    return QString::number(N) + u'-' + u(endings[row][column]);
}
