/*
 * Carries out text operations on QString by two sets of rules: plain ones that work on UTF-16 code
 * units and ASCII case, and Ansi ones that use Unicode case mapping or the locale's collation. The
 * integer conversions share one parser; the Try forms report failure, the Def forms return a
 * fallback, and the plain forms raise a conversion error. Format hands its pattern to a Formatter,
 * which walks it once, classifies arguments as it takes them and joins the converted pieces.
 * Lengths asked for by a caller or a pattern go through CheckBuiltTextLength before the padding is
 * built. The only state kept between calls is a pair of collators for each thread. The last
 * functions make text fit to show and overwrite text that must not stay in memory.
 */
#include "platform/rtl/rtlStrUtils.h"

#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlFloat.h"

#include <QCollator>
#include <QLocale>
#include <cstring>
#include <limits>

namespace rtl {

namespace {

// Blank means the space and the control characters below it, so tabs, line ends and NUL are
// trimmed too, while a no-break space (U+00A0) stays.
bool isBlank(QChar c)
{
    return c.unicode() <= u' ';
}

// Maps each code point with the simple (length-keeping) Unicode case mapping, as the
// platform's locale routines map character by character.
template <typename Map>
QString mapCodePoints(const QString& s, Map map)
{
    QString result;
    result.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        char32_t c = s[i].unicode();
        // A surrogate pair is joined into one code point before it is mapped, since neither half
        // has a case of its own. A surrogate without its partner goes through the map alone.
        if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(s[i], s[i + 1]);
            ++i;
        }
        result.append(QStringView(QChar::fromUcs4(map(c))));
    }
    return result;
}

// The user's locale decides collation, as on the platform; a process left in the C
// locale (containers, services) collates as US English rather than by code unit.
const QCollator& collator(bool caseSensitive)
{
    // The cache belongs to the thread, so no lock is needed. The reference handed out points into
    // it: it is for use on the same thread, and a later call rebuilds the same object when the
    // locale has changed.
    struct Cache {
        QString localeName;
        QCollator sensitive;
        QCollator insensitive;
    };
    thread_local Cache cache;
    const QLocale current;
    // Building a collator is costly, so both are kept until the default locale's name changes. An
    // empty name marks a cache that was not filled yet.
    if (cache.localeName.isEmpty() || cache.localeName != current.name()) {
        const QLocale locale = current.language() == QLocale::C
                                   ? QLocale(QLocale::English, QLocale::UnitedStates)
                                   : current;
        // The name kept is that of the current locale, not of the one used in its place. With
        // "en_US" kept for a process in the C locale, the test above would never match and the
        // collators would be rebuilt on every call.
        cache.localeName = current.name();
        cache.sensitive = QCollator(locale);
        cache.sensitive.setCaseSensitivity(Qt::CaseSensitive);
        cache.insensitive = QCollator(locale);
        cache.insensitive.setCaseSensitivity(Qt::CaseInsensitive);
    }
    return caseSensitive ? cache.sensitive : cache.insensitive;
}

// The platform's integer reader: leading spaces (spaces only), a sign, "$", "x", "X",
// "0x" or "0X" for hexadecimal, then digits to the very end. Hexadecimal takes the
// full unsigned width and wraps ("$FFFFFFFF" is -1); decimal beyond the range fails.
template <typename T>
bool parseInteger(const QString& s, T& value)
{
    using U = std::make_unsigned_t<T>;
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n && s[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (s[i] == u'-' || s[i] == u'+')) {
        negative = s[i] == u'-';
        ++i;
    }
    bool hex = false;
    if (i < n && (s[i] == u'$' || s[i] == u'x' || s[i] == u'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < n && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
        hex = true;
        i += 2;
    }
    // Nothing is left after the sign or prefix, so "", "-", "$" and "0x" fail. As on the other
    // failures, value is not written.
    if (i >= n)
        return false;
    U magnitude = 0;
    const U maximum = U(std::numeric_limits<T>::max());
    // The negative range reaches one further: for a 32-bit T the limit is 2147483647, or
    // 2147483648 after a minus sign.
    const U limit = negative ? maximum + 1 : maximum;
    for (; i < n; ++i) {
        const char16_t c = s[i].unicode();
        if (hex) {
            int digit;
            if (c >= u'0' && c <= u'9')
                digit = c - u'0';
            else if (c >= u'a' && c <= u'f')
                digit = c - u'a' + 10;
            else if (c >= u'A' && c <= u'F')
                digit = c - u'A' + 10;
            else
                return false;
            // The top four bits must be free before the shift, or digits would be lost. In 32 bits
            // "$FFFFFFFF" passes, while "$100000000" fails at its ninth digit, as 0x10000000 is
            // above 0x0FFFFFFF. Leading zeros do not count against the width.
            if (magnitude > std::numeric_limits<U>::max() >> 4)
                return false;
            magnitude = U(magnitude << 4) | U(digit);
        } else {
            if (c < u'0' || c > u'9')
                return false;
            const U digit = U(c - u'0');
            // Tests whether magnitude * 10 + digit would pass the limit without computing it, as
            // the product could wrap. With the limit 2147483647 and magnitude 214748364, the digit
            // 7 gives (limit - 7) / 10 = 214748364 and is taken; the digit 8 gives 214748363 and
            // fails.
            if (magnitude > (limit - digit) / 10)
                return false;
            magnitude = U(magnitude * 10 + digit);
        }
    }
    // The sign is applied in unsigned arithmetic, where wrapping is defined. "-2147483648" thus
    // reaches the lowest int without negating a number that int cannot hold, and "-$FFFFFFFF"
    // gives 1.
    value = static_cast<T>(negative ? U(U(0) - magnitude) : magnitude);
    return true;
}

} // namespace

QString Trim(const QString& s)
{
    return TrimRight(TrimLeft(s));
}

QString TrimLeft(const QString& s)
{
    qsizetype i = 0;
    while (i < s.size() && isBlank(s[i]))
        ++i;
    return s.mid(i);
}

QString TrimRight(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && isBlank(s[n - 1]))
        --n;
    return s.left(n);
}

QString UpperCase(const QString& s)
{
    QString result = s;
    for (QChar& c : result)
        c = AsciiUpper(c);
    return result;
}

QString LowerCase(const QString& s)
{
    QString result = s;
    // Only A to Z move, by the fixed distance of 32 between the ASCII cases; an accented capital
    // stays as it is. AnsiLowerCase maps those too.
    for (QChar& c : result)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    return result;
}

QString AnsiUpperCase(const QString& s)
{
    return mapCodePoints(s, [](char32_t c) { return QChar::toUpper(c); });
}

QString AnsiLowerCase(const QString& s)
{
    return mapCodePoints(s, [](char32_t c) { return QChar::toLower(c); });
}

// The result is the distance between the first code units that differ, so only its sign says
// anything about order: "B" against "a" gives 66 - 97 = -31. When one text begins with the other,
// the shorter comes first.
int CompareStr(const QString& a, const QString& b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i)
        if (a[i] != b[i])
            return int(a[i].unicode()) - int(b[i].unicode());
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// Orders as CompareStr does, but on code units passed through AsciiUpper. Letters therefore
// compare as capitals, which puts "_" (95) after "b" (taken as 66).
int CompareText(const QString& a, const QString& b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ca = AsciiUpper(a[i]);
        const QChar cb = AsciiUpper(b[i]);
        if (ca != cb)
            return int(ca.unicode()) - int(cb.unicode());
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

bool SameText(const QString& a, const QString& b)
{
    return CompareText(a, b) == 0;
}

int AnsiCompareStr(const QString& a, const QString& b)
{
    return collator(true).compare(a, b);
}

int AnsiCompareText(const QString& a, const QString& b)
{
    return collator(false).compare(a, b);
}

// Equality here is the collator's, so texts with different code units can count as the same;
// SameText is the one to use where only ASCII case may differ.
bool AnsiSameText(const QString& a, const QString& b)
{
    return AnsiCompareText(a, b) == 0;
}

// Positions count from 1 and 0 means not found, which is what indexOf's -1 becomes after the
// addition. The result counts from the start of s, not from offset: "b" in "abab" from offset 3 is
// found at 4. An empty sub is never found.
int Pos(const QString& sub, const QString& s, int offset)
{
    if (sub.isEmpty() || offset < 1 || offset > s.size())
        return 0;
    return static_cast<int>(s.indexOf(sub, offset - 1)) + 1;
}

QString Copy(const QString& s, int index, int count)
{
    // An index below 1 is moved to 1 without shortening count, so Copy("abc", 0, 2) is "ab".
    // Delete differs: there such an index leaves the text alone.
    if (index < 1)
        index = 1;
    if (count <= 0 || index > s.size())
        return {};
    // The count is cut to what remains after index, so a caller may pass a huge count to mean "to
    // the end".
    return s.mid(index - 1, std::min<qsizetype>(count, s.size() - (index - 1)));
}

void Delete(QString& s, int index, int count)
{
    if (index < 1 || index > s.size() || count <= 0)
        return;
    s.remove(index - 1, std::min<qsizetype>(count, s.size() - (index - 1)));
}

void Insert(const QString& sub, QString& s, int index)
{
    // An index below 1 inserts at the front and one beyond the end appends, so no index is
    // refused.
    const qsizetype at = std::clamp<qsizetype>(index - 1, 0, s.size());
    s.insert(at, sub);
}

QString StringReplace(const QString& s, const QString& oldPattern, const QString& newPattern,
                      ReplaceFlag flags)
{
    // An empty pattern would match at every position without moving from forward, and the loop
    // below would not end.
    if (oldPattern.isEmpty())
        return s;
    const int bits = static_cast<int>(flags);
    const bool all = (bits & static_cast<int>(ReplaceFlag::ReplaceAll)) != 0;
    const bool ignoreCase = (bits & static_cast<int>(ReplaceFlag::IgnoreCase)) != 0;
    // Case folding keeps lengths, so offsets found in the folded text hold in s.
    const QString searchIn = ignoreCase ? AnsiUpperCase(s) : s;
    // The pattern is folded the same way as the searched text, while the pieces copied to the
    // result come from s itself and keep their case.
    const QString pattern = ignoreCase ? AnsiUpperCase(oldPattern) : oldPattern;
    QString result;
    qsizetype from = 0;
    while (from <= s.size()) {
        const qsizetype at = searchIn.indexOf(pattern, from);
        if (at < 0)
            break;
        result += QStringView(s).mid(from, at - from);
        result += newPattern;
        // The search goes on behind the match in the original text, so inserted text is not
        // searched again: replacing "aa" by "a" throughout "aaaa" gives "aa".
        from = at + pattern.size();
        if (!all)
            break;
    }
    result += QStringView(s).mid(from);
    return result;
}

QString IntToStr(qint64 value)
{
    return QString::number(value);
}

// Has to be called before the text is built, so that an oversized request ends in an exception
// instead of a large allocation. A length equal to the maximum passes, and so does a negative one,
// which callers treat as no padding or no text.
void CheckBuiltTextLength(qint64 length)
{
    if (length > MaxBuiltTextLength)
        throw EOutOfMemory(QStringLiteral("Text of %1 characters is too long (at most %2)")
                               .arg(length)
                               .arg(MaxBuiltTextLength));
}

// The value is written as 64 bits whatever type the caller had, so -1 gives sixteen F even when
// digits is 8. digits is only a minimum; longer results are not cut.
QString IntToHex(qint64 value, int digits)
{
    CheckBuiltTextLength(digits);
    return QString::number(static_cast<quint64>(value), 16).toUpper().rightJustified(digits, u'0');
}

bool TryStrToInt(const QString& s, int& value)
{
    return parseInteger(s, value);
}

bool TryStrToInt64(const QString& s, qint64& value)
{
    return parseInteger(s, value);
}

int StrToInt(const QString& s)
{
    int value = 0;
    if (!parseInteger(s, value))
        RaiseConvertError(msg::InvalidInteger, s);
    return value;
}

qint64 StrToInt64(const QString& s)
{
    qint64 value = 0;
    if (!parseInteger(s, value))
        RaiseConvertError(msg::InvalidInteger, s);
    return value;
}

// The fallback also stands in for numbers out of range: "2147483648" gives it, while "$80000000"
// is accepted and gives the lowest int.
int StrToIntDef(const QString& s, int fallback)
{
    int value = 0;
    return parseInteger(s, value) ? value : fallback;
}

qint64 StrToInt64Def(const QString& s, qint64 fallback)
{
    qint64 value = 0;
    return parseInteger(s, value) ? value : fallback;
}

QString QuotedStr(const QString& s)
{
    return AnsiQuotedStr(s, u'\'');
}

QString AnsiQuotedStr(const QString& s, QChar quote)
{
    QString result;
    result.reserve(s.size() + 2);
    result += quote;
    for (QChar c : s) {
        result += c;
        // A quote inside the text is doubled, so that AnsiExtractQuotedStr can tell it from the
        // closing one: it's becomes 'it''s'.
        if (c == quote)
            result += c;
    }
    result += quote;
    return result;
}

// Reads one quoted item starting at position and moves position past its closing quote, so a
// caller can go on from there. From 'a''b',c at 0 it returns a'b and leaves position at 6, on the
// comma. Without an opening quote at position it returns an empty text and does not move; without
// a closing quote it takes the rest and leaves position at the end.
QString AnsiExtractQuotedStr(const QString& text, qsizetype& position, QChar quote)
{
    if (position < 0 || position >= text.size() || text[position] != quote)
        return {};
    QString result;
    qsizetype i = position + 1;
    while (i < text.size()) {
        if (text[i] == quote) {
            if (i + 1 < text.size() && text[i + 1] == quote) {
                result += quote;
                i += 2;
                continue;
            }
            ++i;
            position = i;
            return result;
        }
        result += text[i++];
    }
    position = i;
    return result;
}

// Goes by the first quoted item. 'a'b gives a, as the item is not empty and ends before the text
// does; 'a has no closing quote and comes back whole, its quote included; two quotes alone give an
// empty text.
QString AnsiDequotedStr(const QString& s, QChar quote)
{
    qsizetype position = 0;
    const QString result = AnsiExtractQuotedStr(s, position, quote);
    // A text that is not wholly one quoted item comes back unchanged.
    if ((result.isEmpty() || position >= s.size()) && !s.isEmpty() &&
        (s.front() != quote || s.back() != quote))
        return s;
    return result;
}

QString StringOfChar(QChar c, int count)
{
    CheckBuiltTextLength(count);
    return count > 0 ? QString(count, c) : QString();
}

QString BoolToStr(bool value, bool useBoolStrs)
{
    if (useBoolStrs)
        return value ? QStringLiteral("True") : QStringLiteral("False");
    return value ? QStringLiteral("-1") : QStringLiteral("0");
}

// Numbers are tried first and any value but zero is true, so both of BoolToStr's forms for true,
// "-1" and "True", are read back. The words are compared without regard to case. On failure value
// is not written.
bool TryStrToBool(const QString& s, bool& value)
{
    double number = 0;
    if (TryStrToFloat(s, number)) {
        value = number != 0;
        return true;
    }
    if (AnsiSameText(s, QStringLiteral("True"))) {
        value = true;
        return true;
    }
    if (AnsiSameText(s, QStringLiteral("False"))) {
        value = false;
        return true;
    }
    return false;
}

bool StrToBool(const QString& s)
{
    bool value = false;
    if (!TryStrToBool(s, value))
        RaiseConvertError(msg::InvalidBoolean, s);
    return value;
}

namespace {

// An argument as the platform's open array sees it.
struct FormatArgument {
    // The kind decides which conversions accept the argument: a "*" takes Integer only, and
    // convert reads Integer and Int64 at different widths. Other, the kind of a bool for one, fits
    // no conversion and ends in an error.
    enum Kind { Integer, Int64, Extended, String, Pointer, Other } kind = Other;
    qint64 integer = 0;
    double extended = 0;
    QString text;
};

FormatArgument classify(const QVariant& v)
{
    FormatArgument a;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::SChar:
    case QMetaType::UChar:
        a.kind = FormatArgument::Integer;
        a.integer = v.toInt();
        break;
    case QMetaType::UInt:
        a.integer = v.toUInt();
        // A value beyond int is passed on as Int64, so that a "*" refuses it rather than turning
        // it into a negative width.
        a.kind = a.integer <= std::numeric_limits<int>::max() ? FormatArgument::Integer
                                                              : FormatArgument::Int64;
        break;
    case QMetaType::Long:
    case QMetaType::LongLong:
        a.kind = FormatArgument::Int64;
        a.integer = v.toLongLong();
        break;
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        a.kind = FormatArgument::Int64;
        // A value above the signed range is stored as a negative number with the same bits;
        // convert casts it back for "u" and "x", which then show it whole.
        a.integer = static_cast<qint64>(v.toULongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        a.kind = FormatArgument::Extended;
        a.extended = v.toDouble();
        break;
    case QMetaType::Char:
    case QMetaType::Char16:
        a.kind = FormatArgument::String;
        // The cast to uchar keeps a char above 0x7F from being sign-extended where char is signed:
        // the byte 0xE9 becomes U+00E9, not U+FFE9.
        a.text = QChar(static_cast<char16_t>(v.typeId() == QMetaType::Char ? uchar(v.value<char>())
                                                                           : v.value<char16_t>()));
        break;
    case QMetaType::QString:
    case QMetaType::QChar:
    case QMetaType::QByteArray:
        a.kind = FormatArgument::String;
        a.text = v.toString();
        break;
    case QMetaType::VoidStar:
        a.kind = FormatArgument::Pointer;
        a.integer = static_cast<qint64>(reinterpret_cast<quintptr>(v.value<void*>()));
        break;
    default:
        break;
    }
    return a;
}

// precision is the least number of digits, so 42 with 5 gives 00042; a negative one, meaning none
// given, leaves the digits alone. The sign is not part of digits: convert puts it in front
// afterwards, as in -00042.
QString zeroPadded(QString digits, int precision)
{
    CheckBuiltTextLength(precision);
    return precision > digits.size() ? digits.rightJustified(precision, u'0') : digits;
}

// Serves one pass over one pattern. argIndex_ is not reset by run, so a second run would go on
// from the argument after the last one used.
class Formatter {
public:
    Formatter(const QString& pattern, const QVector<QVariant>& args,
              const TFormatSettings& settings)
        : pattern_(pattern), args_(args), settings_(settings)
    {
    }

    QString run()
    {
        QString out;
        const qsizetype n = pattern_.size();
        qsizetype i = 0;
        while (i < n) {
            if (pattern_[i] != u'%') {
                out += pattern_[i++];
                continue;
            }
            if (++i >= n)
                break;  // a lone "%" at the end is dropped
            if (pattern_[i] == u'%') {
                out += u'%';
                ++i;
                continue;
            }
            // A number right after "%" may be an argument index or a width, and only a following
            // ":" tells which. In "%2:5d" the 2 picks the third argument, as indexes count from 0,
            // and 5 is the width; in "%5d" the same first read is already the width.
            int number = 0;
            bool hasNumber = readNumber(i, number);
            if (i < n && pattern_[i] == u':') {
                // Later items without an index go on from this argument, not from where the count
                // stood before. A ":" with no number in front goes back to the first argument.
                argIndex_ = hasNumber ? number : 0;
                ++i;
                hasNumber = false;
            }
            bool leftJustify = false;
            if (!hasNumber) {
                if (i < n && pattern_[i] == u'-') {
                    leftJustify = true;
                    ++i;
                }
                hasNumber = readNumber(i, number);
            }
            const int width = hasNumber ? number : 0;
            // -1 stands for no precision. A "." without digits means 0 instead, which for "s"
            // gives an empty text and for "f" no decimals.
            int precision = -1;
            if (i < n && pattern_[i] == u'.') {
                ++i;
                if (!readNumber(i, precision))
                    precision = 0;
            }
            // An item that ends before its type letter, such as "%5", is an error.
            if (i >= n)
                fail(msg::InvalidFormat);
            // The value is taken after the arguments of any "*", so "%*.*f" uses three in the
            // order width, precision, value.
            const QString text = convert(AsciiUpper(pattern_[i++]).unicode(), precision);
            // Width only pads and never cuts. A negative width, which a "*" can supply, pads
            // nothing.
            if (width > text.size()) {
                // Many items of a moderate width add up as well.
                CheckBuiltTextLength(out.size() + width);
                out += leftJustify ? text.leftJustified(width) : text.rightJustified(width);
            } else {
                out += text;
            }
        }
        return out;
    }

private:
    [[noreturn]] void fail(const char* message) const
    {
        // The platform quotes at most the first 31 characters of the pattern.
        qsizetype shown = std::min<qsizetype>(pattern_.size(), 31);
        // When the cut would fall inside a surrogate pair, one unit less is shown, so the message
        // does not end in half a character.
        if (shown < pattern_.size() && pattern_[shown - 1].isHighSurrogate())
            --shown;
        RaiseConvertError(message, pattern_.left(shown));
    }

    FormatArgument nextArgument()
    {
        // The index can be negative as well as too high, since "%*:d" takes it from an argument.
        if (argIndex_ < 0 || argIndex_ >= args_.size())
            fail(msg::ArgumentMissing);
        return classify(args_[argIndex_++]);
    }

    // Digits, or "*" taking the next argument (an Integer); false when neither is there.
    bool readNumber(qsizetype& i, int& value)
    {
        if (i < pattern_.size() && pattern_[i] == u'*') {
            ++i;
            const FormatArgument a = nextArgument();
            if (a.kind != FormatArgument::Integer)
                fail(msg::InvalidFormat);
            value = static_cast<int>(a.integer);
            return true;
        }
        const qsizetype start = i;
        qint64 v = 0;
        while (i < pattern_.size() && pattern_[i] >= u'0' && pattern_[i] <= u'9') {
            v = v * 10 + (pattern_[i++].unicode() - u'0');
            // Tested after each digit, so v stays far below the qint64 range however many digits
            // the pattern holds.
            if (v > std::numeric_limits<int>::max())
                fail(msg::InvalidFormat);
        }
        value = static_cast<int>(v);
        return i > start;
    }

    // A type letter accepts only its own kinds of argument, with no conversion between them: "%f"
    // with an int fails. Those cases break out of the switch and end in the same error as an
    // unknown letter.
    QString convert(char16_t type, int precision)
    {
        const FormatArgument a = nextArgument();
        const bool isInteger = a.kind == FormatArgument::Integer || a.kind == FormatArgument::Int64;
        // The platform reads an Integer as 32 bits for "u" and "x", an Int64 as 64.
        const quint64 unsignedValue = a.kind == FormatArgument::Integer
                                          ? quint64(quint32(a.integer))
                                          : quint64(a.integer);
        switch (type) {
        case u'D':
            if (!isInteger)
                break;
            // The magnitude is taken in unsigned arithmetic because the lowest qint64 has no
            // positive counterpart; it comes out as 9223372036854775808 behind the sign.
            return (a.integer < 0 ? QStringLiteral("-") : QString()) +
                   zeroPadded(QString::number(a.integer < 0 ? quint64(0) - quint64(a.integer)
                                                            : quint64(a.integer)),
                              precision);
        case u'U':
            if (!isInteger)
                break;
            return zeroPadded(QString::number(unsignedValue), precision);
        case u'X':
            if (!isInteger)
                break;
            return zeroPadded(QString::number(unsignedValue, 16).toUpper(), precision);
        case u'P':
            if (a.kind != FormatArgument::Pointer)
                break;
            // A pointer has a fixed width of two digits for each byte, 16 on a 64-bit system, and
            // precision is not used.
            return QString::number(quint64(a.integer), 16).toUpper().rightJustified(
                int(sizeof(void*) * 2), u'0');
        case u'S':
            if (a.kind != FormatArgument::String)
                break;
            // For text, precision is the greatest length: "%.3s" with "abcdef" gives "abc".
            return precision >= 0 && precision < a.text.size() ? a.text.left(precision) : a.text;
        case u'E':
        case u'F':
        case u'G':
        case u'N':
        case u'M':
            if (a.kind != FormatArgument::Extended)
                break;
            return convertFloat(type, a.extended, precision);
        default:
            break;
        }
        fail(msg::InvalidFormat);
    }

    // The platform's float conversions: a precision above 18 (or none) takes the
    // conversion's default; "f", "n" and "m" work with 18 significant digits.
    QString convertFloat(char16_t type, double value, int precision) const
    {
        // An excessive precision is dropped, not lowered to 18: "%.19f" writes 2 decimals. The
        // number counts significant digits for "e" and "g", and decimals for "f", "n" and "m".
        const bool givenPrecision = precision >= 0 && precision <= 18;
        switch (type) {
        case u'E':
            return FloatToStrF(value, TFloatFormat::ffExponent, givenPrecision ? precision : 15, 3,
                               settings_);
        case u'G':
            return FloatToStrF(value, TFloatFormat::ffGeneral, givenPrecision ? precision : 15, 3,
                               settings_);
        case u'F':
            return FloatToStrF(value, TFloatFormat::ffFixed, 18, givenPrecision ? precision : 2,
                               settings_);
        case u'N':
            return FloatToStrF(value, TFloatFormat::ffNumber, 18, givenPrecision ? precision : 2,
                               settings_);
        // Only "M" gets here, as convert passes on no letters but its five float types.
        default:
            return FloatToStrF(value, TFloatFormat::ffCurrency, 18,
                               givenPrecision ? precision : settings_.CurrencyDecimals, settings_);
        }
    }

    // These are references, so the pattern, arguments and settings must outlive the object. Format
    // meets this by running a temporary within one expression.
    const QString& pattern_;
    const QVector<QVariant>& args_;
    const TFormatSettings& settings_;
    int argIndex_ = 0;
};

} // namespace

QString Format(const QString& pattern, const QVector<QVariant>& args)
{
    return Format(pattern, args, FormatSettings());
}

QString Format(const QString& pattern, const QVector<QVariant>& args,
               const TFormatSettings& settings)
{
    return Formatter(pattern, args, settings).run();
}

namespace {

// A byte of a name that is no UTF-8 (rtl::DecodeFileName) is shown as the byte.
bool appendKeptByte(QString& result, char16_t c)
{
    // The range stands for the bytes 0x80 to 0xFF, and taking off 0xDC00 gives the byte back:
    // U+DCE9 is shown as \xe9. For other characters result is left untouched and the caller has to
    // add them.
    if (c < 0xDC80 || c > 0xDCFF)
        return false;
    result += QStringLiteral("\\x%1").arg(int(c - 0xDC00), 2, 16, QLatin1Char('0'));
    return true;
}

} // namespace

QString EscapeKeptBytes(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text)
        if (!appendKeptByte(result, c.unicode()))
            result += c;
    return result;
}

// Control characters become visible escapes, for instance ESC as \x1b. A backslash already in the
// text is copied as it is, so the result is meant for showing and cannot be turned back reliably.
QString EscapeControlCharacters(const QString& text, bool KeepLayout)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (appendKeptByte(result, c))
            continue;
        const bool control = c < 0x20 || (c >= 0x7F && c <= 0x9F);
        // A carriage return counts as layout only as part of a CR LF line end. Alone it would send
        // a terminal back to the start of the line, to write over what is shown there, so it is
        // escaped even with KeepLayout.
        const bool layout = c == u'\t' || c == u'\n' || (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n');
        if (!control || (layout && KeepLayout)) {
            result += QChar(c);
            continue;
        }
        switch (c) {
        case 0x00: result += QLatin1String("\\0"); break;
        case 0x09: result += QLatin1String("\\t"); break;
        case 0x0A: result += QLatin1String("\\n"); break;
        case 0x07: result += QLatin1String("\\a"); break;
        case 0x08: result += QLatin1String("\\b"); break;
        case 0x0B: result += QLatin1String("\\v"); break;
        case 0x0C: result += QLatin1String("\\f"); break;
        case 0x0D: result += QLatin1String("\\r"); break;
        default: result += QStringLiteral("\\x%1").arg(int(c), 2, 16, QLatin1Char('0')); break;
        }
    }
    return result;
}

// When the buffer is shared, this text only lets go of it and the other holders keep the
// characters. explicit_bzero is used because a plain memset just before the buffer is released may
// be optimized away.
void WipeText(QString& text)
{
    // Only a text of its own is written to: writing to a shared one would copy it first.
    // All of its room: a text cut short keeps its old characters beyond its end.
    if (text.isDetached() && text.capacity() > 0)
        explicit_bzero(text.data(), size_t(text.capacity()) * sizeof(QChar));
    text = QString();
}

void WipeBytes(QByteArray& bytes)
{
    if (bytes.isDetached() && bytes.capacity() > 0)
        explicit_bzero(bytes.data(), size_t(bytes.capacity()));
    bytes = QByteArray();
}

// Writes into the buffer without detaching, so every QString that shares it then holds NUL
// characters at its old length. Call it only once none of the holders needs the text any more.
void WipeSharedText(const QString& text)
{
    // A text of the program's own data (capacity 0) is no secret and cannot be written.
    if (text.capacity() > 0)
        explicit_bzero(const_cast<QChar*>(text.constData()), size_t(text.capacity()) * sizeof(QChar));
}

// The list should be the sole holder of its texts. Iterating over a list that is shared copies it
// first, each text then has a second holder, and WipeText leaves such buffers unwritten.
void WipeTexts(QStringList& texts)
{
    for (QString& text : texts)
        WipeText(text);
    texts.clear();
}

} // namespace rtl
