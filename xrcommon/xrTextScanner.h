#pragma once
// The machinery shared by the system's text scanners (component-stream text, SQL,
// HTML): the text is decoded once and scanned as characters, so token positions are
// character positions; the white space in front of each token is kept so that a text
// can be rebuilt from its tokens; errors read "%s on line %d".

#include <QByteArray>
#include <QString>

namespace rtl {
class TStream;
}

class TxrTextScanner {
public:
    explicit TxrTextScanner(const QString& text);
    // Reads the stream from its position: a UTF-8 mark selects UTF-8, no mark the ANSI
    // code page; any other mark fails with "ANSI or UTF8 encoding expected".
    explicit TxrTextScanner(rtl::TStream& stream);
    virtual ~TxrTextScanner() = default;

    int SourceLine() const { return line_; }
    // The current token's offset from the start of its line.
    int LinePos() const { return static_cast<int>(tokenStart_ - tokenLineStart_); }
    // The current token's position in the text, 0-based, in characters.
    int SourcePos() const { return static_cast<int>(tokenStart_); }
    const QString& TokenBlanks() const { return blanks_; }

    [[noreturn]] void Error(const QString& ident) const { ErrorStr(ident); }
    [[noreturn]] void ErrorStr(const QString& message) const;

    // The rule by which callers hand a text to a scanner as bytes: UTF-8 with its mark
    // when the text holds any character outside ASCII, else the ANSI code page.
    static QByteArray TextToScannerBytes(const QString& text);

protected:
    QChar at(qsizetype i) const { return i < text_.size() ? text_[i] : QChar(); }
    QChar cur() const { return at(pos_); }
    bool atEnd() const { return pos_ >= text_.size() || text_[pos_].unicode() == 0; }
    // Skips characters 1 to 32 into the blanks, counting line feeds, and marks the start
    // of the next token.
    void skipBlanks();
    bool isIdentStart(QChar c) const;
    bool isIdentPart(QChar c) const;
    static bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
    static int hexValue(QChar c);
    QString tokenText() const { return text_.mid(tokenStart_, pos_ - tokenStart_); }
    // Where the scannable text ends: the first zero character from the scan position,
    // or the end of the text.
    qsizetype textLimit() const;
    // Moves the scan position to end, counting the line feeds passed.
    void advanceTo(qsizetype end);
    // Moves past one character, a surrogate pair whole.
    void skipCharacter();

    QString text_;
    qsizetype pos_ = 0;
    qsizetype tokenStart_ = 0;
    qsizetype tokenLineStart_ = 0;
    qsizetype lineStart_ = 0;
    int line_ = 1;
    QString blanks_;
    qint64 streamStart_ = 0;  // where a stream's text began
    bool ansi_ = false;  // characters beyond ASCII of an ANSI stream are no letters
};
