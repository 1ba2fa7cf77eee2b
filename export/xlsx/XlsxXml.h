#pragma once
// Internal to the XLSX writer (and its tests): building XML text as UTF-8 bytes.
// Parts are written element after element with nothing between them; attribute
// values and texts always go through the escaper.

#include <QString>
#include <QStringView>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace xlsx {

// Namespaces and relationship types of the package.
inline constexpr const char* nsMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline constexpr const char* nsR = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr const char* nsMc = "http://schemas.openxmlformats.org/markup-compatibility/2006";
inline constexpr const char* nsX14ac = "http://schemas.microsoft.com/office/spreadsheetml/2009/9/ac";
inline constexpr const char* nsX15 = "http://schemas.microsoft.com/office/spreadsheetml/2010/11/main";
inline constexpr const char* nsX15ac = "http://schemas.microsoft.com/office/spreadsheetml/2010/11/ac";
inline constexpr const char* nsPkgRels = "http://schemas.openxmlformats.org/package/2006/relationships";
inline constexpr const char* nsCt = "http://schemas.openxmlformats.org/package/2006/content-types";
inline constexpr const char* nsCp = "http://schemas.openxmlformats.org/package/2006/metadata/core-properties";
inline constexpr const char* nsEp = "http://schemas.openxmlformats.org/officeDocument/2006/extended-properties";
inline constexpr const char* nsVt = "http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes";
inline constexpr const char* nsDc = "http://purl.org/dc/elements/1.1/";
inline constexpr const char* nsDcterms = "http://purl.org/dc/terms/";
inline constexpr const char* nsDcmitype = "http://purl.org/dc/dcmitype/";
inline constexpr const char* nsXsi = "http://www.w3.org/2001/XMLSchema-instance";
inline constexpr const char* nsXdr = "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing";
inline constexpr const char* nsA = "http://schemas.openxmlformats.org/drawingml/2006/main";
inline constexpr const char* nsA14 = "http://schemas.microsoft.com/office/drawing/2010/main";

// A name under a namespace. Appended in place: gcc 12 reads the moves of
// `std::string(a) + b` as copies past a short string's buffer (-Warray-bounds).
inline std::string underNamespace(const char* ns, const char* name)
{
    std::string text(ns);
    text += '/';
    text += name;
    return text;
}

inline std::string relType(const char* name)
{
    return underNamespace(nsR, name);
}

inline bool isHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}
inline bool isLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// How many code units at the start of text the escaper leaves as they are.
qsizetype plainLength(QStringView text, bool escapeQuotes);
// Appends UTF-16 text as UTF-8; an unpaired surrogate becomes U+FFFD (the escaper
// has already dropped them from everything we write).
void appendUtf8(std::string& out, QStringView text);
// Appends text escaped for XML (see XmlEscape) as UTF-8, in one pass.
void appendEscaped(std::string& out, QStringView text, bool escapeQuotes);

inline void appendNumber(std::string& out, long long value)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// Pieces written into a buffer the caller sized; each returns the end of what it wrote.
// A literal's length is known when compiled: a cell's pieces are copied whole, not
// scanned for their end, millions of times.
template <std::size_t N>
inline char* putText(char* at, const char (&text)[N])
{
    std::memcpy(at, text, N - 1);
    return at + N - 1;
}
inline char* putText(char* at, std::string_view text)
{
    std::memcpy(at, text.data(), text.size());
    return at + text.size();
}
inline char* putNumber(char* at, long long value)
{
    return std::to_chars(at, at + 24, value).ptr;
}
// The letters of a 0-based column ("A", "Z", "AA", ... "XFD"); none outside the sheet.
inline char* putColumnLetters(char* at, int column)
{
    if (column < 0 || column > 16383)
        return at;
    char letters[3];
    int count = 0;
    for (int n = column;; n = n / 26 - 1) {
        letters[count++] = char('A' + n % 26);
        if (n < 26)
            break;
    }
    while (count > 0)
        *at++ = letters[--count];
    return at;
}

class XmlWriter {
public:
    std::string out;

    void declaration() { out += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"; }
    XmlWriter& open(const char* name)
    {
        out += '<';
        out += name;
        return *this;
    }
    XmlWriter& attr(const char* name, const char* value)
    {
        out += ' ';
        out += name;
        out += "=\"";
        out += value;
        out += '"';
        return *this;
    }
    XmlWriter& attr(const char* name, const std::string& value) { return attr(name, value.c_str()); }
    XmlWriter& attr(const char* name, const QString& value)
    {
        out += ' ';
        out += name;
        out += "=\"";
        appendEscaped(out, value, true);
        out += '"';
        return *this;
    }
    XmlWriter& attr(const char* name, long long value)
    {
        out += ' ';
        out += name;
        out += "=\"";
        appendNumber(out, value);
        out += '"';
        return *this;
    }
    XmlWriter& attr(const char* name, int value) { return attr(name, static_cast<long long>(value)); }
    XmlWriter& attr(const char* name, std::uint32_t value) { return attr(name, static_cast<long long>(value)); }
    XmlWriter& close()
    {
        out += '>';
        return *this;
    }
    XmlWriter& empty()
    {
        out += "/>";
        return *this;
    }
    XmlWriter& end(const char* name)
    {
        out += "</";
        out += name;
        out += '>';
        return *this;
    }
    // <name>text</name>, the text escaped.
    XmlWriter& element(const char* name, const QString& text)
    {
        open(name).close();
        appendEscaped(out, text, false);
        return end(name);
    }
    XmlWriter& element(const char* name, const char* text)
    {
        open(name).close();
        out += text;
        return end(name);
    }
    XmlWriter& element(const char* name, long long value)
    {
        open(name).close();
        appendNumber(out, value);
        return end(name);
    }
    // A <t> element of already escaped text, keeping white space at its ends.
    XmlWriter& textElement(QStringView escaped);
};

} // namespace xlsx
