#pragma once
// Text encodings: UTF-8, UTF-16LE/BE, ASCII and the "ANSI" code page (one setting,
// default windows-1252, converted with iconv; unmappable characters become "?"). The
// program sets it from the locale at start-up (EnvironmentCodePages). Byte-order marks are detected; a text without one that is valid
// UTF-8 is read as UTF-8, else as the code page.
//
// Reading as Windows does: a byte the code page leaves undefined in 80..9F reads as
// the C1 control of the same number (and writes back as that byte); any other
// undefined byte, a byte of 80 or more read as ASCII, and invalid UTF-8 read as
// U+FFFD. An odd last byte of UTF-16 is dropped. A lone surrogate writes to UTF-8 as
// U+FFFD, to ASCII or the code page as "?". The routines are safe to call from
// several threads.

#include <QByteArray>
#include <QString>

namespace rtl {

enum class TTextEncoding { Ansi, Ascii, Utf8, Utf16LE, Utf16BE };

// The process-wide ANSI code page name as iconv knows it ("windows-1252", "windows-1251", ...).
QString AnsiCodePage();
void SetAnsiCodePage(const QString& codePage);  // EEncodingError for a code page iconv lacks

// The Windows code page that files naming one (XLS) carry: the one of the locale's
// language. Default windows-1252.
QString WindowsCodePage();
void SetWindowsCodePage(const QString& codePage);  // EEncodingError for a code page iconv lacks

// A locale's code pages. Ansi, the system code page, is the locale's character set as
// iconv names it (Codeset, nl_langinfo(CODESET)): UTF-8 under a UTF-8 locale, KOI8-U or
// ISO-8859-5 under such a single-byte one; the ASCII of the C and POSIX locales gives
// windows-1252. Windows is the Windows code page of the locale's language (the part of
// LocaleName before "_", "." or "@"): 1251 for the Cyrillic languages, 1250 for the
// Central European ones, 1253 Greek, 1254 Turkish, 1255 Hebrew, 1256 Arabic, 1257 Baltic,
// 1258 Vietnamese, 874 Thai, 1252 for every other.
struct TLocaleCodePages {
    QString Ansi;
    QString Windows;
};
TLocaleCodePages CodePagesOfLocale(const QString& Codeset, const QString& LocaleName);
// The code pages of the locale the environment selects for characters (LC_ALL, else
// LC_CTYPE, else LANG; LOCPATH honoured), as setlocale(LC_CTYPE, "") would. A locale
// that is not installed counts as C, but for one whose name says UTF-8 (de_DE.UTF-8,
// en_US.utf8): its character set is UTF-8 all the same.
TLocaleCodePages EnvironmentCodePages();

// The forms with a code page raise EEncodingError for an unknown one. Replaced, when
// given, is raised by the count of characters written as "?" (those the code page
// cannot hold).
QByteArray AnsiFromString(const QString& text);                       // the current code page
QByteArray AnsiFromString(const QString& text, const QString& codePage, qsizetype* replaced = nullptr);
QString StringFromAnsi(const QByteArray& bytes);
QString StringFromAnsi(const QByteArray& bytes, const QString& codePage);

// Replaced as above, for ANSI and ASCII.
QByteArray Encode(const QString& text, TTextEncoding encoding, bool withBom = false, qsizetype* replaced = nullptr);
QString Decode(const QByteArray& bytes, TTextEncoding encoding);

// The encoding a byte-order mark names, and its length; false without a mark.
bool DetectBom(const QByteArray& bytes, TTextEncoding& encoding, int& bomLength);
bool IsValidUtf8(const QByteArray& bytes);
// The length of the UTF-8 character that starts at byte At, 0 when none does: a stray
// continuation, an overlong form, a surrogate, a code beyond U+10FFFF or a sequence cut
// short is no character.
int Utf8CharacterLength(const QByteArray& bytes, qsizetype at);
// The file rule: mark first, then valid UTF-8, else the code page.
QString DecodeText(const QByteArray& bytes, TTextEncoding* detected = nullptr);
bool IsAscii(const QString& text);
// The UTF-8 bytes of Count UTF-16 code units written to Out, which has room for three
// bytes a code unit; a lone surrogate becomes U+FFFD. Returns the count written. For
// writers that put long texts into buffers of their own.
qsizetype WriteUtf8(const char16_t* Units, qsizetype Count, char* Out);

} // namespace rtl
