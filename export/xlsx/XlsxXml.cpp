// XML text for the XLSX writer: UTF-16 to UTF-8 with the escaper, and the routines
// that name cells, ranges, numbers and colours in SpreadsheetML's own forms.

#include "export/xlsx/XlsxXml.h"
#include "export/xlsx/XlsxRecords.h"

#include "platform/rtl/Colors.h"
#include "platform/rtl/rtlEncoding.h"
#include "platform/rtl/rtlStrUtils.h"

#include <algorithm>
#include <charconv>

namespace {

using xlsx::isHighSurrogate;
using xlsx::isLowSurrogate;

// Calls f(code unit or pair) for every character XML 1.0 allows.
template <typename F>
void forEachAllowed(QStringView text, F&& f)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c < 32 && c != 9 && c != 10 && c != 13)
            continue;
        if (c == 0xFFFE || c == 0xFFFF)
            continue;
        if (isHighSurrogate(c)) {
            if (i + 1 < n && isLowSurrogate(text[i + 1].unicode())) {
                f(c, text[i + 1].unicode());
                ++i;
            }
            continue;
        }
        if (isLowSurrogate(c))
            continue;
        f(c, char16_t(0));
    }
}

} // namespace

namespace xlsx {

// Any surrogate ends the plain run, even one of a valid pair, so a text with such a character
// takes the slower path from there on. The other stops must match what forEachAllowed drops and
// what appendEscaped replaces, or such a character would go out raw.
qsizetype plainLength(QStringView text, bool escapeQuotes)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        // From 0x3F up to the surrogates nothing needs escaping: the quote (0x22), ampersand
        // (0x26), less-than (0x3C) and greater-than (0x3E) all lie below.
        if (c >= 0x3F && c < 0xD800)
            continue;
        const bool dropped = (c < 32 && c != 9 && c != 10 && c != 13) || (c >= 0xD800 && c < 0xE000) || c >= 0xFFFE;
        if (dropped || c == u'&' || c == u'<' || c == u'>' || (c == u'"' && escapeQuotes))
            return i;
    }
    return n;
}

void appendUtf8(std::string& out, QStringView text)
{
    const std::size_t start = out.size();
    // Three bytes per code unit is the worst case: a single unit takes at most three, a surrogate
    // pair four for its two. The surplus is cut off once the real length is known.
    out.resize(start + 3 * std::size_t(text.size()));
    const qsizetype written =
        rtl::WriteUtf8(reinterpret_cast<const char16_t*>(text.data()), text.size(), out.data() + start);
    out.resize(start + std::size_t(written));
}

void appendEscaped(std::string& out, QStringView text, bool escapeQuotes)
{
    // Most texts hold nothing to escape or drop: those go in whole.
    const qsizetype plain = plainLength(text, escapeQuotes);
    appendUtf8(out, text.first(plain));
    // The plain run cannot end inside a surrogate pair, since plainLength stops before its first
    // half.
    forEachAllowed(text.sliced(plain), [&](char16_t c, char16_t low) {
        switch (c) {
        case u'&': out += "&amp;"; return;
        case u'<': out += "&lt;"; return;
        case u'>': out += "&gt;"; return;
        case u'"':
            if (escapeQuotes) {
                out += "&quot;";
                return;
            }
            break;
        default: break;
        }
        const char16_t pair[2] = {c, low};
        appendUtf8(out, QStringView(pair, low ? 2 : 1));
    });
}

XmlWriter& XmlWriter::textElement(QStringView escaped)
{
    // XML readers may trim white space at the ends of a text unless told to preserve it. The text
    // is escaped already, so it must not pass the escaper again: an ampersand entity would be
    // escaped twice.
    const bool edges = !escaped.isEmpty() && (escaped.front().isSpace() || escaped.back().isSpace());
    out += edges ? "<t xml:space=\"preserve\">" : "<t>";
    appendUtf8(out, escaped);
    out += "</t>";
    return *this;
}

} // namespace xlsx

QString XmlEscape(const QString& S, bool EscapeQuotes)
{
    QString result;
    result.reserve(S.size());
    forEachAllowed(S, [&](char16_t c, char16_t low) {
        switch (c) {
        case u'&': result += QLatin1String("&amp;"); return;
        case u'<': result += QLatin1String("&lt;"); return;
        case u'>': result += QLatin1String("&gt;"); return;
        case u'"':
            if (EscapeQuotes) {
                result += QLatin1String("&quot;");
                return;
            }
            break;
        default: break;
        }
        result += QChar(c);
        if (low)
            result += QChar(low);
    });
    return result;
}

QString XlsxColumnName(int N)
{
    // N is 1-based, and 16384 (XFD) is the last column; anything outside gives an empty name.
    int n = N - 1;
    if (n < 0 || n > 16383)
        return {};
    QString name(QChar(u'A' + n % 26));
    // There is no zero digit, hence the minus one at each step. For N = 28, n is 27: the last
    // letter is B, then n becomes 27 / 26 - 1 = 0, which puts an A in front: AB.
    while (n > 25) {
        n = n / 26 - 1;
        name.prepend(QChar(u'A' + n % 26));
    }
    return name;
}

QString XlsxCellRef(int Row, int Col, bool Absolute)
{
    const QString dollar = Absolute ? QStringLiteral("$") : QString();
    // The row is widened before one is added, so the largest int does not overflow.
    return dollar + XlsxColumnName(Col + 1) + dollar + QString::number(qint64(Row) + 1);
}

QString XlsxRangeRef(int Row1, int Col1, int Row2, int Col2, bool Absolute)
{
    // A corner outside the sheet's 1,048,576 rows and 16,384 columns gives an empty string, which
    // callers must expect.
    if (Row1 < 0 || Col1 < 0 || Row2 < 0 || Col2 < 0 || Row1 > 1048575 || Row2 > 1048575 || Col1 > 16383 ||
        Col2 > 16383)
        return {};
    const int top = std::min(Row1, Row2), bottom = std::max(Row1, Row2);
    const int left = std::min(Col1, Col2), right = std::max(Col1, Col2);
    // A range of one cell is written as a plain reference such as B2, without dollar signs even
    // when Absolute is set.
    if (top == bottom && left == right)
        return XlsxCellRef(top, left, false);
    return XlsxCellRef(top, left, Absolute) + u':' + XlsxCellRef(bottom, right, Absolute);
}

QString XlsxFloatToStr(double X)
{
    char buffer[64];
    // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 gives 0.3. The decimal
    // point does not depend on the locale.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, X, std::chars_format::general, 15);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

QString XlsxColor(rtl::TColor Color)
{
    const rtl::TColor rgb = rtl::ColorToRGB(Color);
    // The opaque alpha byte comes first, then two digits per channel: red 255, green 128, blue 0
    // gives FFFF8000.
    return QStringLiteral("FF%1%2%3")
        .arg(rtl::GetRValue(rgb), 2, 16, QChar(u'0'))
        .arg(rtl::GetGValue(rgb), 2, 16, QChar(u'0'))
        .arg(rtl::GetBValue(rgb), 2, 16, QChar(u'0'))
        .toUpper();
}
