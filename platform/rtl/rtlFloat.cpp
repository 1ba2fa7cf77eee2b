#include "platform/rtl/rtlFloat.h"

#include "platform/rtl/rtlExceptions.h"

#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace rtl {

namespace {

// The platform converts through an 80-bit register: 18 significant decimal digits.
constexpr int kMaxPrecision = 18;
constexpr int kMinPrecision = 2;
// Masks and FloatToStr fall back to the general form with this many digits.
constexpr int kGeneralPrecision = 15;
// Decimals passed when only the precision limits the digits.
constexpr int kAllDecimals = 9999;
// A mask never writes more integer digits than this; larger values use the general form.
constexpr int kMaskIntegerLimit = 18;

// value = ±0.d1d2...dn × 10^exponent, trailing zeros removed; no digits means zero.
struct Decimal {
    char digits[kMaxPrecision + 1];
    int count = 0;
    int exponent = 0;
    bool negative = false;
    bool infinite = false;
    bool nan = false;

    bool isZero() const { return count == 0; }
    char digitAt(int i) const { return i >= 0 && i < count ? digits[i] : '0'; }
};

// Rounds the exact 18-digit expansion of value to at most `precision` significant digits
// and at most `decimals` digits after the point, halves away from zero on those digits,
// as the platform's decimal conversion does (so 0.125 gives 0.13, 1.005 gives 1.00).
Decimal toDecimal(double value, int precision, int decimals)
{
    Decimal d;
    if (std::isnan(value)) {
        d.nan = true;
        return d;
    }
    d.negative = std::signbit(value);
    if (std::isinf(value)) {
        d.infinite = true;
        return d;
    }
    if (value == 0) {
        d.negative = false;
        return d;
    }
    char text[40];
    const auto result = std::to_chars(text, text + sizeof text, std::fabs(value),
                                      std::chars_format::scientific, kMaxPrecision - 1);
    // "d.ddddddddddddddddde±x": 18 digits, then the exponent of the first digit.
    int n = 0;
    const char* p = text;
    for (; p < result.ptr && *p != 'e'; ++p)
        if (*p != '.')
            d.digits[n++] = *p;
    int exponent10 = 0;
    std::from_chars(p + (p[1] == '+' ? 2 : 1), result.ptr, exponent10);
    d.exponent = exponent10 + 1;

    precision = std::clamp(precision, 0, kMaxPrecision);
    const int keep = std::min(precision, d.exponent + std::min(decimals, kAllDecimals));
    if (keep < 0) {
        // Nothing is left: the value is written exactly as zero is.
        d.negative = false;
        d.exponent = 0;
        return d;
    }
    if (keep < n) {
        const bool up = d.digits[keep] >= '5';
        n = keep;
        if (up) {
            int i = n - 1;
            while (i >= 0 && d.digits[i] == '9')
                --i;
            if (i < 0) {
                d.digits[0] = '1';
                n = 1;
                ++d.exponent;
            } else {
                ++d.digits[i];
                n = i + 1;
            }
        }
    }
    while (n > 0 && d.digits[n - 1] == '0')
        --n;
    d.count = n;
    if (n == 0) {
        // A value that rounds to nothing is written without a sign.
        d.negative = false;
        d.exponent = 0;
    }
    return d;
}

void appendExponent(QString& out, QChar letter, int exponent, bool forcePlus, int minDigits)
{
    out += letter;
    if (exponent < 0)
        out += u'-';
    else if (forcePlus)
        out += u'+';
    char text[12];
    const auto result = std::to_chars(text, text + sizeof text, std::abs(exponent));
    const int length = static_cast<int>(result.ptr - text);
    for (int i = length; i < minDigits; ++i)
        out += u'0';
    out += QLatin1StringView(text, length);
}

bool appendSpecial(QString& out, const Decimal& d)
{
    if (d.nan) {
        out += QLatin1StringView("NAN");
        return true;
    }
    if (d.infinite) {
        out += d.negative ? QLatin1StringView("-INF") : QLatin1StringView("INF");
        return true;
    }
    return false;
}

// The platform's general form: fixed notation unless the value needs more integer digits
// than the precision or is below 0.0001.
void appendGeneral(QString& out, const Decimal& d, int precision, int expDigits,
                   const TFormatSettings& settings)
{
    if (appendSpecial(out, d))
        return;
    if (d.isZero()) {
        out += u'0';
        return;
    }
    if (d.negative)
        out += u'-';
    if (d.exponent > precision || d.exponent < -3) {
        out += QLatin1Char(d.digits[0]);
        if (d.count > 1) {
            out += settings.DecimalSeparator;
            out += QLatin1StringView(d.digits + 1, d.count - 1);
        }
        appendExponent(out, u'E', d.exponent - 1, false, expDigits > 4 ? 0 : expDigits);
        return;
    }
    if (d.exponent <= 0) {
        out += u'0';
        out += settings.DecimalSeparator;
        for (int i = d.exponent; i < 0; ++i)
            out += u'0';
        out += QLatin1StringView(d.digits, d.count);
        return;
    }
    for (int i = 0; i < d.exponent; ++i)
        out += QLatin1Char(d.digitAt(i));
    if (d.count > d.exponent) {
        out += settings.DecimalSeparator;
        out += QLatin1StringView(d.digits + d.exponent, d.count - d.exponent);
    }
}

// Integer digits with optional grouping, then `decimals` digits after the separator.
void appendFixed(QString& out, const Decimal& d, int decimals, bool thousands,
                 const TFormatSettings& settings)
{
    const int integerDigits = std::max(d.exponent, 1);
    for (int i = 0; i < integerDigits; ++i) {
        const int position = integerDigits - 1 - i;
        out += QLatin1Char(d.exponent > 0 ? d.digitAt(i) : '0');
        if (thousands && position > 0 && position % 3 == 0)
            out += settings.ThousandSeparator;
    }
    if (decimals > 0) {
        out += settings.DecimalSeparator;
        for (int i = 0; i < decimals; ++i)
            out += QLatin1Char(d.digitAt(d.exponent + i));
    }
}

// Places the currency string and the sign as the settings' currency formats say.
void appendCurrency(QString& out, const QString& number, bool negative,
                    const TFormatSettings& settings)
{
    // One pattern per format number: 'n' the number, 'c' the currency string.
    static const char* const positive[] = {"cn", "nc", "c n", "n c"};
    static const char* const negativeForms[] = {
        "(cn)", "-cn", "c-n", "cn-", "(nc)", "-nc", "n-c", "nc-",
        "-n c", "-c n", "n c-", "c n-", "c -n", "n- c", "(c n)", "(n c)"};
    const char* pattern;
    if (negative) {
        const int f = settings.NegCurrFormat;
        pattern = negativeForms[f >= 0 && f < 16 ? f : 0];
    } else {
        const int f = settings.CurrencyFormat;
        pattern = positive[f >= 0 && f < 4 ? f : 0];
    }
    for (const char* p = pattern; *p; ++p) {
        if (*p == 'n')
            out += number;
        else if (*p == 'c')
            out += settings.CurrencyString;
        else
            out += QLatin1Char(*p);
    }
}

// ---- Masks --------------------------------------------------------------------------

// One ';' section of a mask, as [begin, end) into the mask text, and its number.
struct Section {
    qsizetype begin = 0;
    qsizetype end = 0;
    int index = 0;
    bool empty() const { return begin == end; }
};

// The closing quote of the literal whose opening quote is at i, or end when it is missing.
qsizetype closingQuote(const QString& mask, qsizetype i, qsizetype end)
{
    const QChar quote = mask[i];
    ++i;
    while (i < end && mask[i] != quote)
        ++i;
    return i;
}

qsizetype skipQuoted(const QString& mask, qsizetype i, qsizetype end)
{
    return std::min(closingQuote(mask, i, end) + 1, end);
}

// Writes the quoted text whose opening quote is at i without its quotes; gives the
// position after the closing quote.
qsizetype appendQuoted(QString& out, const QString& mask, qsizetype i, qsizetype end)
{
    const qsizetype closing = closingQuote(mask, i, end);
    out += QStringView(mask).mid(i + 1, closing - i - 1);
    return std::min(closing + 1, end);
}

// The text after an exponent: no placeholders there, quoted parts without their quotes.
void appendTrailingText(QString& out, const QString& mask, qsizetype i, qsizetype end)
{
    while (i < end) {
        if (mask[i] == u'"' || mask[i] == u'\'')
            i = appendQuoted(out, mask, i, end);
        else
            out += mask[i++];
    }
}

// Section `index` of the mask; an empty or missing section gives the first one.
Section findSection(const QString& mask, int index)
{
    const qsizetype length = mask.size();
    Section sections[3];
    int found = 0;
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < length && found < 3) {
        const QChar c = mask[i];
        if (c == u'"' || c == u'\'') {
            i = skipQuoted(mask, i, length);
            continue;
        }
        if (c == u';') {
            sections[found] = {start, i, found};
            ++found;
            start = i + 1;
        }
        ++i;
    }
    if (found < 3) {
        sections[found] = {start, length, found};
        ++found;
    }
    if (index < found && !sections[index].empty())
        return sections[index];
    return sections[0];
}

// What a section asks for: digit placeholders before and after the point, the last
// forced decimal, grouping and the exponent.
struct MaskLayout {
    int integerPlaces = 0;
    int firstIntegerZero = -1;  // index among integer placeholders
    int decimalPlaces = 0;
    int forcedDecimals = 0;     // up to and including the last '0' after the point
    bool thousands = false;
    bool scientific = false;
};

bool isExponentAt(const QString& mask, qsizetype i, qsizetype end)
{
    const QChar c = mask[i];
    return (c == u'E' || c == u'e') && i + 1 < end && (mask[i + 1] == u'+' || mask[i + 1] == u'-');
}

MaskLayout scanSection(const QString& mask, Section s)
{
    MaskLayout layout;
    bool afterPoint = false;
    qsizetype i = s.begin;
    while (i < s.end) {
        const QChar c = mask[i];
        if (c == u'"' || c == u'\'') {
            i = skipQuoted(mask, i, s.end);
            continue;
        }
        if (c == u'0' || c == u'#') {
            if (afterPoint) {
                ++layout.decimalPlaces;
                if (c == u'0')
                    layout.forcedDecimals = layout.decimalPlaces;
            } else {
                if (c == u'0' && layout.firstIntegerZero < 0)
                    layout.firstIntegerZero = layout.integerPlaces;
                ++layout.integerPlaces;
            }
        } else if (c == u'.') {
            afterPoint = true;
        } else if (c == u',') {
            layout.thousands = true;
        } else if (isExponentAt(mask, i, s.end)) {
            // Everything after the exponent's digits is literal text.
            layout.scientific = true;
            return layout;
        }
        ++i;
    }
    return layout;
}

// Writes a section with the digits of d: literals in place, the integer digits right-aligned
// on the integer placeholders (extra ones at the first), grouping, the decimals, the exponent.
void applySection(QString& out, const QString& mask, Section s, const MaskLayout& layout,
                  const Decimal& d, const TFormatSettings& settings)
{
    int integerDigits;   // digits of the number before the point
    int exponentShown = 0;
    int decimalsShown;
    Decimal z;
    const Decimal* number = &d;
    if (layout.scientific) {
        if (d.isZero()) {
            z.digits[0] = '0';
            z.count = 1;
            z.exponent = 1;
            number = &z;
        } else {
            exponentShown = d.exponent - layout.integerPlaces;
        }
        integerDigits = layout.integerPlaces;
        decimalsShown = std::max(layout.forcedDecimals,
                                 std::min(layout.decimalPlaces, number->count - layout.integerPlaces));
    } else {
        integerDigits = std::max(d.exponent, 0);
        decimalsShown = std::max(layout.forcedDecimals,
                                 std::min(layout.decimalPlaces, d.count - d.exponent));
    }
    const int minimumInteger =
        layout.firstIntegerZero < 0 ? 0 : layout.integerPlaces - layout.firstIntegerZero;
    const int integerWidth = layout.scientific ? integerDigits : std::max(integerDigits, minimumInteger);
    const int pointShift = layout.scientific ? layout.integerPlaces : number->exponent;
    const bool grouping = layout.thousands;

    // Digit of the integer part at `position` (0 = units), with its group separator.
    auto putIntegerDigit = [&](int position) {
        const int index = integerWidth - 1 - position;  // into the padded integer text
        const int digitIndex = index - (integerWidth - integerDigits);
        out += QLatin1Char(digitIndex >= 0 ? number->digitAt(digitIndex) : '0');
        if (grouping && position > 0 && position % 3 == 0)
            out += settings.ThousandSeparator;
    };
    auto putIntegerRange = [&](int fromPosition, int toPosition) {
        for (int p = fromPosition; p >= toPosition; --p)
            putIntegerDigit(p);
    };

    int integerSeen = 0;
    int decimalSeen = 0;
    bool afterPoint = false;
    qsizetype i = s.begin;
    while (i < s.end) {
        const QChar c = mask[i];
        if (c == u'"' || c == u'\'') {
            i = appendQuoted(out, mask, i, s.end);
            continue;
        }
        if (c == u'0' || c == u'#') {
            if (afterPoint) {
                if (decimalSeen < decimalsShown)
                    out += QLatin1Char(number->digitAt(pointShift + decimalSeen));
                ++decimalSeen;
            } else {
                const int position = layout.integerPlaces - 1 - integerSeen;
                if (integerSeen == 0)
                    putIntegerRange(integerWidth - 1, position);
                else if (position < integerWidth)
                    putIntegerDigit(position);
                ++integerSeen;
            }
        } else if (c == u'.') {
            if (!afterPoint) {
                afterPoint = true;
                // No integer placeholder: the integer digits still come before the point.
                if (layout.integerPlaces == 0)
                    putIntegerRange(integerWidth - 1, 0);
                if (decimalsShown > 0)
                    out += settings.DecimalSeparator;
            }
        } else if (c == u',') {
            // Only asks for grouping.
        } else if (layout.scientific && isExponentAt(mask, i, s.end)) {
            const bool plus = mask[i + 1] == u'+';
            qsizetype j = i + 2;
            int zeros = 0;
            while (j < s.end && mask[j] == u'0') {
                ++zeros;
                ++j;
            }
            appendExponent(out, c, exponentShown, plus, std::min(zeros, 4));
            appendTrailingText(out, mask, j, s.end);
            return;
        } else {
            out += c;
        }
        ++i;
    }
}

QString formatWithMask(const QString& mask, double value, const TFormatSettings& settings)
{
    QString out;
    out.reserve(mask.size() + 24);
    auto general = [&]() {
        appendGeneral(out, toDecimal(value, kGeneralPrecision, kAllDecimals), kGeneralPrecision, 0,
                      settings);
        return out;
    };
    if (!std::isfinite(value))
        return general();

    int sectionIndex = value == 0 ? 2 : (value < 0 ? 1 : 0);
    Section section = findSection(mask, sectionIndex);
    if (section.empty())
        return general();
    MaskLayout layout = scanSection(mask, section);

    Decimal d = layout.scientific
                    ? toDecimal(value, std::max(layout.integerPlaces + layout.decimalPlaces, 1), kAllDecimals)
                    : toDecimal(value, kMaxPrecision, layout.decimalPlaces);
    if (d.isZero() && sectionIndex != 2) {
        // A value that rounds to zero takes the zero section.
        sectionIndex = 2;
        section = findSection(mask, sectionIndex);
        if (section.empty())
            return general();
        layout = scanSection(mask, section);
    }
    if (!layout.scientific && d.exponent >= kMaskIntegerLimit)
        return general();
    // A negative value written by the positive section gets the minus sign in front.
    if (d.negative && section.index == 0)
        out += u'-';
    applySection(out, mask, section, layout, d, settings);
    return out;
}

locale_t cLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// The C text of a number, on the stack for any ordinary length.
using AsciiNumber = QVarLengthArray<char, 64>;

// The platform's grammar: blanks, sign, digits with the settings' decimal separator,
// an optional exponent with at least one digit, blanks. Gives the ASCII text to convert.
bool normaliseFloatText(const QString& s, QChar decimalSeparator, AsciiNumber& ascii)
{
    const qsizetype length = s.size();
    qsizetype i = 0;
    while (i < length && s[i] == u' ')
        ++i;
    ascii.clear();
    if (i < length && (s[i] == u'+' || s[i] == u'-'))
        ascii.append(static_cast<char>(s[i++].unicode()));
    int mantissaDigits = 0;
    auto takeDigits = [&](int& counter) {
        while (i < length && s[i] >= u'0' && s[i] <= u'9') {
            ascii.append(static_cast<char>(s[i++].unicode()));
            ++counter;
        }
    };
    takeDigits(mantissaDigits);
    if (i < length && s[i] == decimalSeparator) {
        ascii.append('.');
        ++i;
        takeDigits(mantissaDigits);
    }
    if (mantissaDigits == 0)
        return false;
    if (i < length && (s[i] == u'e' || s[i] == u'E')) {
        ascii.append('e');
        ++i;
        if (i < length && (s[i] == u'+' || s[i] == u'-'))
            ascii.append(static_cast<char>(s[i++].unicode()));
        int exponentDigits = 0;
        takeDigits(exponentDigits);
        if (exponentDigits == 0)
            return false;
    }
    while (i < length && s[i] == u' ')
        ++i;
    ascii.append('\0');
    return i == length;
}

// The value of the C text when it is exact enough to need no full conversion: a
// mantissa of at most 2^53 times or over a power of ten up to 10^22 are both exact
// doubles, and one multiplication or division rounds them correctly, as the full
// conversion does.
bool exactShortFloat(const char* text, double& value)
{
    static constexpr double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr int maxPower = 22;
    constexpr quint64 maxExactMantissa = quint64(1) << 53;
    const char* p = text;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    quint64 mantissa = 0;
    int digits = 0;  // significant ones: leading zeros do not count
    int exponent = 0;
    bool afterPoint = false;
    for (;; ++p) {
        if (*p == '.') {
            afterPoint = true;
            continue;
        }
        if (*p < '0' || *p > '9')
            break;
        if (mantissa != 0 || *p != '0') {
            if (++digits > 17)
                return false;
            mantissa = mantissa * 10 + quint64(*p - '0');
        }
        if (afterPoint)
            --exponent;
    }
    if (*p == 'e') {
        ++p;
        const bool negativeExponent = *p == '-';
        if (*p == '-' || *p == '+')
            ++p;
        int written = 0;
        int length = 0;
        for (; *p >= '0' && *p <= '9'; ++p) {
            if (++length > 4)
                return false;
            written = written * 10 + (*p - '0');
        }
        exponent += negativeExponent ? -written : written;
    }
    if (mantissa > maxExactMantissa || exponent < -maxPower || exponent > maxPower)
        return false;
    const double m = double(mantissa);
    const double magnitude = exponent >= 0 ? m * powers[exponent] : m / powers[-exponent];
    value = negative ? -magnitude : magnitude;
    return true;
}

} // namespace

QString FloatToStr(double value)
{
    return FloatToStr(value, FormatSettings());
}

QString FloatToStr(double value, const TFormatSettings& settings)
{
    // A whole number of up to 15 digits is its digits alone in the general form: no
    // decimal expansion needed.
    if (std::fabs(value) < 1e15 && value == std::trunc(value)) {
        char text[24];
        const auto result = std::to_chars(text, text + sizeof text, static_cast<qint64>(value));
        return QString::fromLatin1(text, result.ptr - text);
    }
    return FloatToStrF(value, TFloatFormat::ffGeneral, kGeneralPrecision, 0, settings);
}

QString FloatToStrF(double value, TFloatFormat format, int precision, int digits)
{
    return FloatToStrF(value, format, precision, digits, FormatSettings());
}

QString FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                    const TFormatSettings& settings)
{
    precision = std::clamp(precision, kMinPrecision, kMaxPrecision);
    const bool fixedForm = format == TFloatFormat::ffFixed || format == TFloatFormat::ffNumber ||
                           format == TFloatFormat::ffCurrency;
    if (fixedForm)
        digits = std::clamp(digits, 0, kMaxPrecision);
    const Decimal d = toDecimal(value, precision, fixedForm ? digits : kAllDecimals);

    QString out;
    out.reserve(32);
    if (appendSpecial(out, d))
        return out;
    switch (format) {
    case TFloatFormat::ffExponent:
        if (d.negative)
            out += u'-';
        out += QLatin1Char(d.isZero() ? '0' : d.digits[0]);
        out += settings.DecimalSeparator;
        for (int i = 1; i < precision; ++i)
            out += QLatin1Char(d.digitAt(i));
        appendExponent(out, u'E', d.isZero() ? 0 : d.exponent - 1, true,
                       digits > 4 || digits < 0 ? 0 : digits);
        return out;
    case TFloatFormat::ffFixed:
    case TFloatFormat::ffNumber:
    case TFloatFormat::ffCurrency:
        // Too many integer digits for the precision: the general form.
        if (d.exponent > precision)
            break;
        if (format == TFloatFormat::ffCurrency) {
            QString number;
            number.reserve(32);
            appendFixed(number, d, digits, true, settings);
            appendCurrency(out, number, d.negative, settings);
            return out;
        }
        if (d.negative)
            out += u'-';
        appendFixed(out, d, digits, format == TFloatFormat::ffNumber, settings);
        return out;
    case TFloatFormat::ffGeneral:
        appendGeneral(out, d, precision, digits, settings);
        return out;
    }
    appendGeneral(out, d, precision, 0, settings);
    return out;
}

QString FormatFloat(const QString& mask, double value)
{
    return FormatFloat(mask, value, FormatSettings());
}

QString FormatFloat(const QString& mask, double value, const TFormatSettings& settings)
{
    return formatWithMask(mask, value, settings);
}

bool TryStrToFloat(const QString& s, double& value)
{
    return TryStrToFloat(s, value, FormatSettings());
}

bool TryStrToFloat(const QString& s, double& value, const TFormatSettings& settings)
{
    AsciiNumber ascii;
    if (!normaliseFloatText(s, settings.DecimalSeparator, ascii))
        return false;
    if (exactShortFloat(ascii.constData(), value))
        return true;
    const double parsed = strtod_l(ascii.constData(), nullptr, cLocale());
    // Beyond the range of a double: not a value this type can hold.
    if (std::isinf(parsed))
        return false;
    value = parsed;
    return true;
}

double StrToFloat(const QString& s)
{
    return StrToFloat(s, FormatSettings());
}

double StrToFloat(const QString& s, const TFormatSettings& settings)
{
    double value = 0;
    if (!TryStrToFloat(s, value, settings))
        RaiseConvertError(msg::InvalidFloat, s);
    return value;
}

double StrToFloatDef(const QString& s, double fallback)
{
    return StrToFloatDef(s, fallback, FormatSettings());
}

double StrToFloatDef(const QString& s, double fallback, const TFormatSettings& settings)
{
    double value = 0;
    return TryStrToFloat(s, value, settings) ? value : fallback;
}

} // namespace rtl
