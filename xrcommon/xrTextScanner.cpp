/*
 * Holds the text and the scan position on which derived scanners build their tokens. A token
 * begins with skipBlanks, which records its start; the scanner then moves the position on, and
 * tokenText returns what lies between. The line counter and line start must move together with the
 * position, so code that passes line feeds has to go through skipBlanks or advanceTo.
 */
#include "xrcommon/xrTextScanner.h"

#include "platform/rtl/rtlEncoding.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlStreams.h"

TxrTextScanner::TxrTextScanner(const QString& text) : text_(text)
{
}

// The start position is taken in the initializer, before reading moves the stream.
TxrTextScanner::TxrTextScanner(rtl::TStream& stream) : streamStart_(stream.Position())
{
    const QByteArray bytes = stream.ReadBytes(stream.Remaining());
    rtl::TTextEncoding encoding = rtl::TTextEncoding::Ansi;
    int bomLength = 0;
    if (rtl::DetectBom(bytes, encoding, bomLength)) {
        if (encoding != rtl::TTextEncoding::Utf8)
            ErrorStr(QStringLiteral("ANSI or UTF8 encoding expected"));
        text_ = QString::fromUtf8(bytes.mid(bomLength));
    } else {
        text_ = rtl::StringFromAnsi(bytes);
        ansi_ = true;
    }
}

// Reports the line the scan has reached, which for a token spanning lines can be later than its
// first.
void TxrTextScanner::ErrorStr(const QString& message) const
{
    throw rtl::EParserError(QStringLiteral("%1 on line %2").arg(message).arg(line_));
}

QByteArray TxrTextScanner::TextToScannerBytes(const QString& text)
{
    // Plain ASCII needs no mark, as the stream constructor reads it alike through the ANSI code
    // page.
    if (rtl::IsAscii(text))
        return rtl::AnsiFromString(text);
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

void TxrTextScanner::skipBlanks()
{
    const qsizetype start = pos_;
    // Character 0 is no blank: it ends the text for atEnd.
    while (pos_ < text_.size() && text_[pos_].unicode() >= 1 && text_[pos_].unicode() <= 32) {
        if (text_[pos_] == u'\n') {
            ++line_;
            lineStart_ = pos_ + 1;
        }
        ++pos_;
    }
    blanks_ = text_.mid(start, pos_ - start);
    tokenStart_ = pos_;
    // Kept apart from lineStart_ so that LinePos stays right when the token itself contains line
    // feeds. In "a\n  b" the token b starts at 4, its line at 2, giving 2.
    tokenLineStart_ = lineStart_;
}

bool TxrTextScanner::isIdentStart(QChar c) const
{
    const ushort u = c.unicode();
    if (u < 128)
        return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_';
    if (ansi_)
        return false;
    switch (c.category()) {
    case QChar::Letter_Lowercase: case QChar::Letter_Modifier: case QChar::Letter_Other:
    case QChar::Letter_Titlecase: case QChar::Letter_Uppercase: case QChar::Number_Letter:
        return true;
    default:
        return false;
    }
}

bool TxrTextScanner::isIdentPart(QChar c) const
{
    if (isIdentStart(c) || isDigit(c))
        return true;
    if (c.unicode() < 128 || ansi_)
        return false;
    switch (c.category()) {
    case QChar::Other_Format: case QChar::Mark_SpacingCombining: case QChar::Mark_NonSpacing:
    case QChar::Number_DecimalDigit: case QChar::Punctuation_Connector:
        return true;
    default:
        return false;
    }
}

// Returns -1 for anything but a hexadecimal digit.
int TxrTextScanner::hexValue(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    return -1;
}

qsizetype TxrTextScanner::textLimit() const
{
    const qsizetype zero = text_.indexOf(QChar(0), pos_);
    return zero < 0 ? text_.size() : zero;
}

void TxrTextScanner::advanceTo(qsizetype end)
{
    for (; pos_ < end; ++pos_) {
        if (text_[pos_] == u'\n') {
            ++line_;
            lineStart_ = pos_ + 1;
        }
    }
}

// Does not count line feeds or check for the end, so the caller must rule out both first. An
// unpaired surrogate counts as one character.
void TxrTextScanner::skipCharacter()
{
    const bool pair = cur().isHighSurrogate() && at(pos_ + 1).isLowSurrogate();
    pos_ += pair ? 2 : 1;
}
