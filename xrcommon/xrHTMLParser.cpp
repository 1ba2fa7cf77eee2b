/*
 * Cuts HTML text into tokens one at a time and finds the encoding that the text itself declares.
 * The constructors read the first token at once, so a caller looks at Token() before it calls
 * NextToken(), which skips blanks and picks a reader by the next character. GetHTMLTokens runs
 * that loop into a list, after asking DetectHTMLCharset, when the options want it, which encoding
 * a meta tag names. The readers share one scan position and leave it just behind the token they
 * return.
 */
#include "xrcommon/xrHTMLParser.h"

#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlFloat.h"
#include "platform/rtl/rtlStrUtils.h"
#include "xrcommon/myutils.h"
#include "xrcommon/xrSQLParser.h"

TxrHTMLParser::TxrHTMLParser(const QString& text, bool ParseDetails, bool AnsiText)
    : TxrTextScanner(text), parseDetails_(ParseDetails)
{
    // The flag has to be set before NextToken, which already sorts the first token's characters
    // into letters and others.
    ansi_ = AnsiText;
    NextToken();
}

TxrHTMLParser::TxrHTMLParser(rtl::TStream& stream, bool ParseDetails)
    : TxrTextScanner(stream), parseDetails_(ParseDetails)
{
    NextToken();
}

// A tag or comment that the text does not close gives the end of the text.
char16_t TxrHTMLParser::readTagOrComment()
{
    const qsizetype limit = textLimit();
    const bool comment = text_.mid(pos_ + 1, 3) == u"!--";
    // The closing "--" of a comment may be its opening one's: "<!-->" is whole.
    const QString closing = comment ? QStringLiteral("-->") : QStringLiteral(">");
    const qsizetype found = text_.indexOf(closing, pos_ + (comment ? 2 : 1));
    if (found < 0 || found + closing.size() > limit) {
        advanceTo(limit);
        return token_ = htmlEOF;
    }
    advanceTo(found + closing.size());
    return token_ = comment ? htmlComment : htmlTag;
}

// Takes a digit or a sign, then digits, and calls the token an integer until a point or an
// exponent follows. In 1.5e-3 the point turns it into htmlFloat, and the minus is accepted because
// the character before it is an e; in 1-3 the minus ends the token after the 1.
char16_t TxrHTMLParser::readNumber()
{
    ++pos_;
    while (!atEnd() && isDigit(cur()))
        ++pos_;
    token_ = htmlInteger;
    for (;;) {
        const QChar d = cur();
        const QChar previous = at(pos_ - 1);
        if (!(isDigit(d) || d == u'.' || d == u'E' || d == u'e' ||
              ((d == u'+' || d == u'-') && (previous == u'E' || previous == u'e'))))
            return token_;
        ++pos_;
        token_ = htmlFloat;
    }
}

// Double-quoted parts, a doubled quote standing for one; a part may not cross a line.
char16_t TxrHTMLParser::readString()
{
    // A quote directly behind a closing one enters the loop again, so "a""b" is one token and not
    // two.
    while (cur() == u'"') {
        ++pos_;
        for (;;) {
            if (atEnd() || cur() == u'\r' || cur() == u'\n')
                ErrorStr(QStringLiteral("Invalid string constant"));
            if (cur() == u'"')
                break;
            ++pos_;
        }
        ++pos_;
    }
    return token_ = htmlString;
}

char16_t TxrHTMLParser::NextToken()
{
    skipBlanks();
    if (atEnd())
        return token_ = htmlEOF;
    const QChar c = cur();
    // Tags and comments are recognised before the mode is looked at, so both modes return them
    // alike.
    if (c == u'<')
        return readTagOrComment();
    if (!parseDetails_) {
        // Without details a run goes on to the next "<" or to the end of the text. Quotes and
        // digits have no meaning in it, so an unclosed quote is no error here.
        qsizetype end = text_.indexOf(u'<', pos_);
        const qsizetype limit = textLimit();
        advanceTo(end < 0 || end > limit ? limit : end);
        return token_ = htmlText;
    }
    if (isIdentStart(c)) {
        ++pos_;
        while (!atEnd() && isIdentPart(cur()))
            ++pos_;
        return token_ = htmlWord;
    }
    if (isDigit(c) || c == u'+' || c == u'-')
        return readNumber();
    if (c == u'"')
        return readString();
    skipCharacter();
    return token_ = c.unicode();
}

qint64 TxrHTMLParser::TokenInt() const
{
    return rtl::StrToInt64(TokenString());
}

double TxrHTMLParser::TokenFloat() const
{
    return rtl::StrToFloat(TokenString());
}

// Only words match, not a tag or a string with the same text. Without ParseDetails no htmlWord is
// produced, so the answer is then always false.
bool TxrHTMLParser::TokenSymbolIs(const QString& s) const
{
    return token_ == htmlWord && TokenString().compare(s, Qt::CaseInsensitive) == 0;
}

void TxrHTMLParser::CheckToken(char16_t t) const
{
    CheckScannerToken(*this, token_, t, 5);
}

THTMLTokens GetHTMLTokens(const QString& Text, const THTMLScanOptions& Options,
                          std::optional<rtl::TTextEncoding> Encoding)
{
    // An encoding given by the caller wins over the meta tag, and the meta tag wins over what
    // DetectTextEncoding finds.
    if (Options.DetectCharset && !Encoding)
        Encoding = DetectHTMLCharset(Text);
    if (!Encoding)
        Encoding = DetectTextEncoding(Text);
    // The text is scanned as it is, so no character is lost to a code page; a
    // single-byte encoding only decides that characters beyond ASCII are no letters.
    const bool ansi = !Encoding || *Encoding == rtl::TTextEncoding::Ansi || *Encoding == rtl::TTextEncoding::Ascii;
    // The constructor reads the first token, so moving this line into the try block would swallow
    // that token's errors.
    TxrHTMLParser parser(Text, Options.ParseDetails, ansi);

    THTMLTokens tokens;
    try {
        for (char16_t kind = parser.Token(); kind != htmlEOF; kind = parser.NextToken()) {
            if (kind == htmlComment && !Options.KeepComments)
                continue;
            THTMLToken token;
            token.TokenString = parser.TokenString();
            token.TokenType = kind;
            if (Options.KeepBlanks)
                token.BlanksBeforeToken = parser.TokenBlanks();
            tokens.append(token);
        }
    } catch (const rtl::Exception&) {
        // A text the scanner cannot read on ends the list: the tokens before it stand.
    }
    return tokens;
}

namespace {

// The charset name after "=": the tokens that follow one another without blanks, up to
// ";" or a quote, so that "utf-8" and "windows-1251" are read whole.
QString charsetName(TXRSQLParser& parser)
{
    // Expects the parser on the token behind "=" and leaves it on the first one that does not
    // belong to the name.
    QString name = parser.TokenString();
    for (char16_t kind = parser.NextToken(); kind != sqlEOF && parser.TokenBlanks().isEmpty();
         kind = parser.NextToken()) {
        if (kind == sqlString || kind == u';' || kind == u'\'' || kind == u'"')
            break;
        name += parser.TokenString();
    }
    return name;
}

} // namespace

std::optional<rtl::TTextEncoding> DetectHTMLCharset(const QString& Text)
{
    int state = 0;
    // With details off, the text between tags is passed as whole runs, and readString with its
    // error is never reached.
    TxrHTMLParser html(Text.left(4096), false, true);
    for (char16_t kind = html.Token(); kind != htmlEOF; kind = html.NextToken()) {
        if (kind != htmlTag || !html.TokenString().toLower().startsWith(u"<meta"))
            continue;
        const QString inner = GetTagInnerText(html.TokenString());
        const QString key = QStringLiteral("content=\"");
        const qsizetype found = inner.indexOf(key, 0, Qt::CaseInsensitive);
        if (found < 0)
            continue;
        TXRSQLParser sql(inner.mid(found + key.size()));
        for (char16_t t = sql.NextToken(); t != sqlEOF; t = sql.NextToken()) {
            const QString text = sql.TokenString();
            // State 0 waits for the word charset, state 1 for "=", and state 2 takes the name. A
            // token that does not fit leaves the state as it is, so in "text/html; charset=utf-8"
            // whatever stands before charset is passed over.
            if (state == 0 && text.compare(u"charset", Qt::CaseInsensitive) == 0) {
                state = 1;
            } else if (state == 1 && text == u"=") {
                state = 2;
            } else if (state == 2) {
                QString name = charsetName(sql);
                return EncodingByName(name);
            }
        }
    }
    return std::nullopt;
}

QString GetTagInnerText(const QString& Tag)
{
    const QString trimmed = rtl::Trim(Tag);
    // In "<br />" the brackets go first, leaving "br /", and the slash after that, so the blank
    // before the slash stays in the result.
    QString inner = rtl::Trim(trimmed.mid(1, trimmed.size() - 2));
    if (inner.endsWith(u'/'))
        inner.chop(1);
    return inner;
}
