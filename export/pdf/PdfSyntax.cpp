#include "export/pdf/PdfSyntax.h"

#include "platform/rtl/rtlEncoding.h"
#include "platform/rtl/rtlMath.h"

#include <charconv>
#include <cmath>

namespace xrpdf {

namespace {

// windows-1252's characters for the bytes 80..9F; 0 marks a byte it leaves
// undefined, which the platform reads as the C1 control of the same number.
constexpr char16_t kWinAnsiHigh[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

bool isWinAnsi(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return true;
    for (int i = 0; i < 32; ++i)
        if (kWinAnsiHigh[i] == c || (kWinAnsiHigh[i] == 0 && c == 0x80 + i))
            return true;
    return false;
}

// Characters that a literal text string carries unchanged: printable ASCII, the
// line breaks and tab, and Latin-1's upper half, where the viewers' encoding for
// such strings agrees with it (its soft hyphen is left undefined there).
bool readsUnchanged(char16_t c)
{
    return c == u'\t' || c == u'\n' || c == u'\r' || (c >= 0x20 && c < 0x7F) || (c >= 0xA1 && c <= 0xFF && c != 0xAD);
}

} // namespace

void AddLine(QByteArray& out, const QByteArray& line)
{
    out += line;
    out += kLineEnd;
}

void AppendPdfReal(QByteArray& out, double value)
{
    // Every coordinate of every page comes here. A value of a page's size is written
    // from its hundredths as a whole number: their product is off the exact one by far
    // less than a millionth, so it rounds as "%.2f" does but where the exact value lies
    // that near a half hundredth (2.675, 0.125), which the general routine rounds.
    char buffer[400];
    char* end = buffer;
    const double hundredths = std::fabs(value) * 100;
    if (hundredths < 1e8) {
        const double whole = std::floor(hundredths);
        const double fraction = hundredths - whole;
        if (std::fabs(fraction - 0.5) > 1e-6) {
            const quint64 rounded = quint64(whole) + (fraction > 0.5 ? 1 : 0);
            if (std::signbit(value))
                *end++ = '-';
            // Room is left for the point and the two digits after the whole part.
            end = std::to_chars(end, buffer + sizeof buffer - 3, rounded / 100).ptr;
            *end++ = '.';
            *end++ = char('0' + rounded / 10 % 10);
            *end++ = char('0' + rounded % 10);
            out.append(buffer, qsizetype(end - buffer));
            return;
        }
    }
    end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2).ptr;
    out.append(buffer, qsizetype(end - buffer));
}

QByteArray PdfReal(double value)
{
    QByteArray out;
    AppendPdfReal(out, value);
    return out;
}

QByteArray FloatToPdfStr(double value)
{
    const double rounded = double(rtl::Trunc(value * 100 + 0.5)) / 100;
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::general, 15);
    return QByteArray(buffer, int(result.ptr - buffer));
}

QByteArray EscapeText(const QByteArray& text)
{
    QByteArray out;
    out.reserve(text.size() + 8);
    for (const char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '(': out += "\\("; break;
        case ')': out += "\\)"; break;
        case '\t': out += "\\t"; break;
        default: out += c;
        }
    }
    return out;
}

bool FitsWinAnsi(const QString& text)
{
    for (const QChar c : text)
        if (!isWinAnsi(c.unicode()))
            return false;
    return true;
}

QByteArray ToWinAnsi(const QString& text)
{
    QByteArray out(text.size(), '?');
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out[i] = char(c);
            continue;
        }
        for (int b = 0; b < 32; ++b)
            if (kWinAnsiHigh[b] == c || (kWinAnsiHigh[b] == 0 && c == 0x80 + b)) {
                out[i] = char(0x80 + b);
                break;
            }
    }
    return out;
}

QByteArray PdfTextString(const QString& text)
{
    bool literal = true;
    for (const QChar c : text)
        literal = literal && readsUnchanged(c.unicode());
    if (literal)
        return '(' + EscapeText(text.toLatin1()) + ')';
    QByteArray utf16 = "\xFE\xFF";
    for (const QChar c : text) {
        utf16 += char(c.unicode() >> 8);
        utf16 += char(c.unicode() & 0xFF);
    }
    return '<' + utf16.toHex().toUpper() + '>';
}

QByteArray PdfUriString(const QString& uri)
{
    QByteArray ascii;
    for (const char c : uri.toUtf8()) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            ascii += c;
        } else {
            ascii += '%';
            ascii += QByteArray::number(b, 16).toUpper();
        }
    }
    return '(' + EscapeText(ascii) + ')';
}

} // namespace xrpdf
