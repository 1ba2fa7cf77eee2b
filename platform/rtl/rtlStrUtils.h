#pragma once
// The platform's string routines, with its exact semantics: 1-based positions where
// the platform has them, ASCII-only case mapping for UpperCase/LowerCase/CompareText,
// locale-aware mapping for the Ansi* routines.

#include "platform/rtl/rtlFormatSettings.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace rtl {

// The longest text the string routines build from a count: a width, a precision, a number
// of digits or of repetitions. Such counts come from templates and data and may be near
// 2^31, which would ask for gigabytes; no report needs a text of more than 100 million
// characters, and a clear error is better than a process that runs out of memory.
inline constexpr qint64 MaxBuiltTextLength = 100'000'000;
// Raises EOutOfMemory naming the length when it is above MaxBuiltTextLength.
void CheckBuiltTextLength(qint64 length);

QString Trim(const QString& s);       // removes characters <= ' ' at both ends
QString TrimLeft(const QString& s);
QString TrimRight(const QString& s);
QString UpperCase(const QString& s);  // a-z only
inline QChar AsciiUpper(QChar c)      // a-z only
{
    return c >= u'a' && c <= u'z' ? QChar(c.unicode() - 32) : c;
}
QString LowerCase(const QString& s);  // A-Z only
QString AnsiUpperCase(const QString& s);
QString AnsiLowerCase(const QString& s);
int CompareStr(const QString& a, const QString& b);   // ordinal, <0 / 0 / >0
int CompareText(const QString& a, const QString& b);  // ASCII case-insensitive
bool SameText(const QString& a, const QString& b);
int AnsiCompareStr(const QString& a, const QString& b);   // locale collation
int AnsiCompareText(const QString& a, const QString& b);  // locale, case-insensitive
bool AnsiSameText(const QString& a, const QString& b);

// 1-based positions; 0 means "not found". Out-of-range arguments are clamped as the platform does.
int Pos(const QString& sub, const QString& s, int offset = 1);
QString Copy(const QString& s, int index, int count);
void Delete(QString& s, int index, int count);
void Insert(const QString& sub, QString& s, int index);

enum class ReplaceFlag { None = 0, ReplaceAll = 1, IgnoreCase = 2 };
inline ReplaceFlag operator|(ReplaceFlag a, ReplaceFlag b)
{
    return static_cast<ReplaceFlag>(static_cast<int>(a) | static_cast<int>(b));
}
QString StringReplace(const QString& s, const QString& oldPattern, const QString& newPattern,
                      ReplaceFlag flags);

// Format with the platform's specifiers: %[index:][-][width][.precision]type with
// d u e f g n m p s x, "*" for width or precision, "%%". Raises EConvertError with
// "Format '%s' invalid or incompatible with argument" / "No argument for format '%s'".
// Arguments by QVariant type: int, short and char types and uint (the platform's Integer,
// or Int64 above its range), qint64/quint64 (Int64), double/float (Extended),
// QString/QChar/QByteArray (string), void* (Pointer); anything else is incompatible.
// The float conversions use the settings' separators and currency rules. A width or a
// precision that would pad the result beyond MaxBuiltTextLength raises EOutOfMemory.
QString Format(const QString& pattern, const QVector<QVariant>& args);
QString Format(const QString& pattern, const QVector<QVariant>& args,
               const TFormatSettings& settings);

QString IntToStr(qint64 value);
// A negative value gives 16 digits; more digits than MaxBuiltTextLength raise EOutOfMemory.
QString IntToHex(qint64 value, int digits);
// Leading spaces (not tabs), a sign, "$", "x" or "0x" for hexadecimal (which wraps over
// the full width: "$FFFFFFFF" is -1), no trailing characters; a decimal beyond the range
// fails. EConvertError "'%s' is not a valid integer value".
int StrToInt(const QString& s);
qint64 StrToInt64(const QString& s);
int StrToIntDef(const QString& s, int fallback);
qint64 StrToInt64Def(const QString& s, qint64 fallback);
bool TryStrToInt(const QString& s, int& value);
bool TryStrToInt64(const QString& s, qint64& value);
QString QuotedStr(const QString& s);                 // 'it''s'
QString AnsiQuotedStr(const QString& s, QChar quote);
QString AnsiDequotedStr(const QString& s, QChar quote);
// Reads a quoted text starting at position (0-based, on the opening quote): doubled
// quotes become one, an unterminated text runs to the end. position ends after the
// closing quote. Empty when text[position] is not the quote.
QString AnsiExtractQuotedStr(const QString& text, qsizetype& position, QChar quote);
// Raises EOutOfMemory above MaxBuiltTextLength.
QString StringOfChar(QChar c, int count);
QString BoolToStr(bool value, bool useBoolStrs = false);  // "-1"/"0" or "True"/"False"
// A number (non-zero is true), else "True" or "False" in any case. StrToBool raises
// EConvertError "'%s' is not a valid boolean value".
bool StrToBool(const QString& s);
bool TryStrToBool(const QString& s, bool& value);

// Text from outside (arguments, files, databases, servers) made safe for a terminal:
// every control character written as an escape (NUL "\0", BEL "\a", backspace "\b",
// vertical tab "\v", form feed "\f", a CR not followed by LF "\r", the rest "\x1b"
// and the like, C1 controls and DEL included). With KeepLayout, tab, LF and the CR LF
// pair stay, as they lay out a message; without, for a name, they become "\t", "\n"
// and "\r" too. A byte a file name keeps because it is no UTF-8 (see
// rtl::DecodeFileName) is written "\xff" and the like too.
QString EscapeControlCharacters(const QString& text, bool KeepLayout = true);
// Only the bytes a name keeps that are no UTF-8 written "\xff" and the like: a name
// shown where its other characters are text as any other (a report's cell).
QString EscapeKeptBytes(const QString& text);
// Overwrites the characters of a secret (a password) where they are stored and
// empties the text. A text shared with other copies is only let go: the copy cleared
// last is the one overwritten.
void WipeText(QString& text);
// WipeText for each item, then an empty list.
void WipeTexts(QStringList& texts);
// The same for the bytes of a secret.
void WipeBytes(QByteArray& bytes);
// Overwrites the characters of a secret for every copy that shares them (the text
// stays as long, now of NUL characters): for the end of the secret's use, when no copy
// may keep it.
void WipeSharedText(const QString& text);

} // namespace rtl
