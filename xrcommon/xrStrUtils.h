#pragma once
// Stateless text routines shared by every subsystem: quoting in the styles that
// databases use, enclosing-character tests, unique names, counting, replacing,
// splitting, option texts, word wrapping, capitalisation and hexadecimal forms.

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>

namespace rtl {
class TStringList;
}

// How an identifier or text is enclosed; stored and passed as a small integer.
using TQuoteStyle = int;
inline constexpr TQuoteStyle qsNone = 0;
inline constexpr TQuoteStyle qsDoubleQuotes = 1;
inline constexpr TQuoteStyle qsSingleQuotes = 2;
inline constexpr TQuoteStyle qsBackQuotes = 3;
inline constexpr TQuoteStyle qsBrackets = 4;

QString QuoteByStyle(const QString& Text, TQuoteStyle Style);
bool IsQuotedByStyle(const QString& Text, TQuoteStyle Style);
QString UnquoteByStyle(const QString& Text, TQuoteStyle Style);
QString RemoveDoubleQuotes(const QString& Text);
QString RemoveSingleQuotes(const QString& Text);
QString RemoveBackQuotes(const QString& Text);
QString RemoveEnclosingChars(const QString& Text, QChar First, QChar Last);
QString QuoteWithChar(const QString& Text, QChar Ch);
QString EncloseInBrackets(const QString& Text, QChar BracketChar);
bool IsBracketed(const QString& Text);
bool IsDoubleQuoted(const QString& Text);
bool IsParenthesized(const QString& Text);
bool IsEnclosedBy(const QString& Text, QChar Ch);
bool HasNonIdentifierChar(const QString& Text);

// Base followed by Counter in decimal; when MaxLength is above 0 and that is longer,
// Base is shortened so that the digits are never cut (unless they outnumber Base).
QString NumberedName(const QString& Base, qint64 Counter, int MaxLength);
QString MakeUniqueName(const QString& Name, int MaxLength, const rtl::TStringList& List);
// MakeUniqueName's result, added to List so that the next name differs from it too.
QString AddUniqueName(const QString& Name, int MaxLength, rtl::TStringList& List);
QString FirstNonEmpty(const QString& A, const QString& B);
QString PadLeft(const QString& Text, QChar Ch, int Width);
QString CharToHex(QChar Ch);
QString BytesToHexLiteral(const QByteArray& Bytes);
QString StripAmpersand(const QString& Text);
QString CapitalizeWords(const QString& Text);
QString ExtractBetweenChars(const QString& Text, QChar Ch);

int CountSubstr(const QString& Text, const QString& Sub);
int CountSubstrA(const QByteArray& Text, const QByteArray& Sub);
int CountOccurrences(const QString& Text, const QString& Sub);
QString ReplaceAllText(const QString& Text, const QString& Old, const QString& New, bool IgnoreCase);
QStringList SplitByDelimiter(const QString& Text, const QString& Delimiter);
QString SetOptionValue(const QString& OptionText, QChar Separator, bool CaseSensitive,
                       const QString& Key, const QString& Value);
void WrapText(const QString& Text, int MaxLen, bool WordWrap, bool TrimLeftFlag, bool TrimRightFlag,
              bool CutLeft, rtl::TStringList& Lines);

// True when the trimmed text is an integer in the platform's syntax ("$" hex and a
// sign accepted) or, with AllowFloat, a number with "." as decimal separator.
bool IsNumeric(const QString& Text, bool AllowFloat);
