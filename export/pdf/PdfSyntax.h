#pragma once
// The lexical pieces of the PDF file that every part shares: numbers written in the
// C locale whatever the user's separators, literal strings escaped, text strings
// that viewers read back unchanged, and the CR LF line end.

#include <QByteArray>
#include <QString>

namespace xrpdf {

inline constexpr const char* kLineEnd = "\r\n";

// Appends line and CR LF.
void AddLine(QByteArray& out, const QByteArray& line);

// "%.2f" with "." as decimal separator in every locale.
QByteArray PdfReal(double value);
// The same appended to out, without a text of its own.
void AppendPdfReal(QByteArray& out, double value);
// Value x 100 + 0.5 truncated, divided by 100, in the shortest general form
// (0.5, 1, 0.25); used for colour components.
QByteArray FloatToPdfStr(double value);
// The body of a literal string: "\" "(" ")" and the tab escaped, in that order;
// every other byte, line breaks included, passes unchanged.
QByteArray EscapeText(const QByteArray& text);

// True when every character of text has a byte in windows-1252 (the standard
// fonts' WinAnsi encoding).
bool FitsWinAnsi(const QString& text);
// text in windows-1252; a character without a byte becomes "?".
QByteArray ToWinAnsi(const QString& text);

// A text string of the information dictionary with its delimiters: a literal
// string when every character reads the same in the encoding viewers assume for
// such strings, else UTF-16BE behind FE FF as a hexadecimal string.
QByteArray PdfTextString(const QString& text);
// A link target as a literal string: non-ASCII characters percent-encoded as
// UTF-8, then escaped.
QByteArray PdfUriString(const QString& uri);

} // namespace xrpdf
