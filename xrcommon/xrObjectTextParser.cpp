/*
 * Turns component-stream text into tokens and builds statement lists and object blocks from them.
 * The scanner holds one current token: both constructors read the first, so Token() is valid at
 * once, and NextToken moves on until it gives toEOF. A string with high character codes also has
 * its decoded value kept in wideStr_, which lasts until the next NextToken. GetObjectTextTokens
 * drives the scanner into a list, and GetObjectTextBlocks and CountObjectTextTokens work on that
 * list; SplitScriptStatements runs a scanner of its own. Component conversion goes through the
 * platform's stream objects instead.
 */
#include "xrcommon/xrObjectTextParser.h"

#include "platform/components/Classes.h"
#include "platform/components/ComponentStreaming.h"
#include "platform/components/ObjectStreamTree.h"
#include "platform/components/ObjectTextForm.h"
#include "platform/rtl/rtlEncoding.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlFloat.h"
#include "platform/rtl/rtlStrUtils.h"
#include "platform/rtl/rtlStreams.h"
#include "platform/rtl/rtlStringList.h"

TxrObjectTextParser::TxrObjectTextParser(const QString& text) : TxrTextScanner(text)
{
    NextToken();
}

TxrObjectTextParser::TxrObjectTextParser(rtl::TStream& stream)
    : TxrTextScanner(stream), stream_(&stream)
{
    NextToken();
}

TxrObjectTextParser::~TxrObjectTextParser()
{
    // A parser made from a string has no stream to put back.
    if (!stream_)
        return;
    // Leave the stream at the first byte of the current token, as a reader that
    // follows expects.
    const QString before = text_.left(tokenStart_);
    // The text before the token is encoded again to learn its length in bytes. With "é " before
    // the token in a UTF-8 stream that is 2 + 1 bytes, so the stream goes to streamStart_ + 3 + 3.
    const qint64 bytes = ansi_ ? rtl::AnsiFromString(before).size() : 3 + before.toUtf8().size();  // 3: the mark
    try {
        stream_->SetPosition(streamStart_ + bytes);
    } catch (...) {
        // Nothing may leave a destructor: a stream that cannot seek back stays where
        // reading stopped.
    }
}

// The first character picks the branch; each branch leaves pos_ just after the token and its kind
// in token_. Comments come back as tokens too, so a caller that does not want them must skip
// toComment itself.
char16_t TxrObjectTextParser::NextToken()
{
    skipBlanks();
    // Drops the value of an earlier wide string, so TokenWideString cannot return it for a later
    // token.
    wideStr_.clear();
    if (atEnd())
        return token_ = toEOF;
    const QChar c = cur();
    if (isIdentStart(c)) {
        while (!atEnd() && isIdentPart(cur()))
            ++pos_;
        return token_ = toSymbol;
    }
    // A sign belongs to the number that follows: "a-1" is the symbol a and the integer -1.
    if (isDigit(c) || c == u'+' || c == u'-') {
        ++pos_;
        while (!atEnd() && isDigit(cur()))
            ++pos_;
        token_ = toInteger;
        // Whatever the digits are followed by decides between integer and float. In "12.5E-3" the
        // point makes it toFloat and the minus is taken because an E stands before it; in "1+2"
        // the plus follows a digit, so the number ends and "+2" is the next token.
        for (;;) {
            const QChar d = cur();
            const QChar prev = at(pos_ - 1);
            if (isDigit(d) || d == u'.' || d == u'E' || d == u'e' ||
                ((d == u'+' || d == u'-') && (prev == u'E' || prev == u'e'))) {
                ++pos_;
                token_ = toFloat;
            } else {
                break;
            }
        }
        return token_;
    }
    switch (c.unicode()) {
    case '$':
        ++pos_;
        while (!atEnd() && hexValue(cur()) >= 0)
            ++pos_;
        return token_ = toInteger;
    case '\'':
    case '#':
        readString();
        return token_;
    // The comparison signs get the kind of identifiers, so TokenSymbolIs can test for "<=" or
    // "<>", and a caller must look at the text to tell them from names.
    case '<':
        ++pos_;
        if (cur() == u'=' || cur() == u'>')
            ++pos_;
        return token_ = toSymbol;
    case '>':
        ++pos_;
        if (cur() == u'=')
            ++pos_;
        return token_ = toSymbol;
    case '\\':
        ++pos_;
        // The escape is the two characters as written, not the control character they stand for. A
        // backslash before anything else is a toSymbol of one character.
        if (cur() == u'n' || cur() == u'r' || cur() == u't') {
            ++pos_;
            return token_ = toEscape;
        }
        return token_ = toSymbol;
    case '{':
        while (!atEnd() && cur() != u'}') {
            // A comment may span lines, so the line count and line start are kept up here;
            // otherwise later errors would name the wrong line. An unclosed comment runs to the
            // end of the text.
            if (cur() == u'\n') {
                ++line_;
                lineStart_ = pos_ + 1;
            }
            ++pos_;
        }
        if (!atEnd())
            ++pos_;
        return token_ = toComment;
    case '/':
        ++pos_;
        if (cur() == u'/') {
            // The line break stays unread and is left for the next skipBlanks.
            while (!atEnd() && cur() != u'\r' && cur() != u'\n')
                ++pos_;
            return token_ = toComment;
        }
        return token_ = u'/';
    default:
        ++pos_;
        return token_ = c.unicode();
    }
}

// Quoted pieces and "#" codes that touch form one string: 'a'#13'b' is a single token of three
// characters. The loop ends at the first character that opens neither.
void TxrObjectTextParser::readString()
{
    bool wide = false;
    QString value;
    for (;;) {
        if (cur() == u'\'') {
            ++pos_;
            for (;;) {
                // A string must close on its own line; the end of the text or a line break before
                // the closing quote raises an error.
                if (atEnd() || cur() == u'\r' || cur() == u'\n')
                    ErrorStr(QStringLiteral("Invalid string constant"));
                if (cur() == u'\'') {
                    // A doubled quote stands for one: the first is stepped over and the second
                    // goes into the value, so 'It''s' gives It's.
                    if (at(pos_ + 1) != u'\'')
                        break;
                    ++pos_;
                }
                value += cur();
                ++pos_;
            }
            ++pos_;
        } else if (cur() == u'#') {
            ++pos_;
            unsigned code = 0;
            // The remainder is taken at each digit, so a long code cannot overflow: #65601 ends as
            // 65601 - 65536 = 65. A "#" without digits gives code 0.
            while (!atEnd() && isDigit(cur()))
                code = (code * 10 + (text_[pos_++].unicode() - '0')) % 65536;
            // One code above 127 makes the whole string wide. Characters typed between the quotes
            // do not affect this.
            if (code > 127)
                wide = true;
            value += QChar(static_cast<char16_t>(code));
        } else {
            break;
        }
    }
    token_ = wide ? toWString : toString;
    if (wide)
        wideStr_ = value;
}

QString TxrObjectTextParser::TokenString() const
{
    return tokenText();
}

QString TxrObjectTextParser::TokenWideString() const
{
    return token_ == toString ? TokenString() : wideStr_;
}

qint64 TxrObjectTextParser::TokenInt() const
{
    return rtl::StrToInt64(TokenString());
}

double TxrObjectTextParser::TokenFloat() const
{
    return rtl::StrToFloat(TokenString());
}

bool TxrObjectTextParser::TokenSymbolIs(const QString& s) const
{
    return token_ == toSymbol && TokenString().compare(s, Qt::CaseInsensitive) == 0;
}

// Extends the current symbol over the dotted names that touch it, so "Form1.Button2" becomes one
// token text. It moves the scan position but leaves the kind at toSymbol; the caller still calls
// NextToken to go on.
QString TxrObjectTextParser::TokenComponentIdent()
{
    CheckToken(toSymbol);
    while (cur() == u'.') {
        if (!isIdentStart(at(pos_ + 1)))
            Error(QStringLiteral("Identifier expected"));
        // Steps over the dot and the first letter, which was just checked.
        pos_ += 2;
        while (!atEnd() && isIdentPart(cur()))
            ++pos_;
    }
    return TokenString();
}

void TxrObjectTextParser::CheckToken(char16_t t) const
{
    if (token_ == t)
        return;
    // The cases need no break because Error does not return. The kind must match exactly: an
    // integer does not pass where toFloat is asked for.
    switch (t) {
    case toSymbol: Error(QStringLiteral("Identifier expected"));
    case toString: case toWString: Error(QStringLiteral("String expected"));
    case toInteger: case toFloat: Error(QStringLiteral("Number expected"));
    default: ErrorStr(QStringLiteral("''%1'' expected").arg(QChar(t)));
    }
}

void TxrObjectTextParser::CheckTokenSymbol(const QString& s) const
{
    if (!TokenSymbolIs(s))
        ErrorStr(QStringLiteral("%1 expected").arg(s));
}

void TxrObjectTextParser::ErrorStr(const QString& message) const
{
    // The message names the line the scan stands on; the fields name the token's own,
    // earlier only after a comment that spans lines.
    const auto linesInToken = text_.mid(tokenStart_, pos_ - tokenStart_).count(u'\n');
    throw rtl::EParserError(rtl::ParserErrorMessage(message, line_), static_cast<int>(line_ - linesInToken),
                            LinePos() + 1);
}

// Reads from the scan position, not from the current token, and stops in front of the "}", which
// the closing NextToken then makes the current token.
void TxrObjectTextParser::HexToBinary(rtl::TStream& stream)
{
    skipBlanks();
    while (!atEnd() && cur() != u'}') {
        QByteArray chunk;
        // Two digits make one byte, "4A" giving 4 * 16 + 10 = 74. Blanks may stand between bytes
        // but not inside a pair, and a chunk is written after at most 256 bytes.
        while (chunk.size() < 256 && hexValue(cur()) >= 0 && hexValue(at(pos_ + 1)) >= 0) {
            chunk.append(static_cast<char>(hexValue(cur()) * 16 + hexValue(at(pos_ + 1))));
            pos_ += 2;
        }
        // No pair at a place that is neither blank nor "}" is an error, such as the odd last digit
        // of "4A5". It also keeps the loop from standing still. Bytes of earlier chunks are
        // already in the stream by then.
        if (chunk.isEmpty())
            Error(QStringLiteral("Invalid binary value"));
        stream.WriteBytes(chunk);
        skipBlanks();
    }
    NextToken();
}

// ---- routines ----

void GetObjectTextTokens(TObjectTextTokens& Tokens, const QString& Text, const TObjectTextScanOptions& Options)
{
    Tokens.clear();
    try {
        // The parser is made inside the try because its constructor already scans a token and can
        // throw.
        TxrObjectTextParser parser(Text);
        for (char16_t t = parser.Token(); t != toEOF; t = parser.NextToken()) {
            if (t == toComment && !Options.KeepComments)
                continue;
            TObjectTextToken token;
            // A wide string is stored decoded, so its length can differ from what it takes up in
            // the source.
            token.TokenString = t == toWString ? parser.TokenWideString() : parser.TokenString();
            if (Options.KeepBlanks)
                token.BlanksBeforeToken = parser.TokenBlanks();
            token.TokenType = t;
            token.TokenPos = parser.SourcePos();
            Tokens.append(token);
        }
    } catch (const rtl::Exception&) {
        // Either way the tokens read before the error stay in Tokens.
        if (Options.RaiseErrors)
            throw;
    }
}

int CountObjectTextTokens(const QString& Text)
{
    TObjectTextTokens tokens;
    GetObjectTextTokens(tokens, Text, {});
    return static_cast<int>(tokens.size());
}

QStringList SplitScriptStatements(const QString& Text)
{
    QStringList statements;
    QString statement;
    try {
        TxrObjectTextParser parser(Text);
        // A ";" inside a string or a comment is part of that token and does not split the
        // statement.
        for (char16_t t = parser.Token(); t != toEOF; t = parser.NextToken()) {
            if (t == toComment)
                continue;
            const QString text = t == toWString ? parser.TokenWideString() : parser.TokenString();
            if (t != u';') {
                statement += parser.TokenBlanks() + text;
                continue;
            }
            if (!statement.trimmed().isEmpty())
                statements << statement;
            statement.clear();
        }
        // A last statement without its ";" is still a statement.
        if (!statement.trimmed().isEmpty())
            statements << statement;
    } catch (const rtl::Exception&) {
        // A script the scanner cannot read past (a string left open) ends there: the
        // statements before it stand.
    }
    return statements;
}

void SplitScriptStatements(const QString& Text, rtl::TStringList& Strings)
{
    // Adds to what Strings already holds; the list is not cleared.
    for (const QString& s : SplitScriptStatements(Text))
        Strings.Add(s);
}

void GetObjectTextBlocks(TObjectTextBlocks& Blocks, const QString& Text, int Level, bool KeepBlanks)
{
    Blocks.clear();
    TObjectTextTokens tokens;
    // Scanner errors are not raised here, so a text that cannot be read to its end gives the
    // blocks up to that point.
    GetObjectTextTokens(tokens, Text, {.KeepBlanks = KeepBlanks, .KeepComments = true});

    // At level 0 every "end" gives a block from the most recent "object", so the blocks of
    // nested objects (and of surplus ends) overlap and their size grows with the square of
    // the depth. Beyond the depth the readers accept, the text is refused.
    int closedSinceObject = 0;
    auto refuse = [&](qint32 position) {
        Blocks.clear();
        const int line = 1 + static_cast<int>(QStringView(Text).left(position).count(u'\n'));
        throw rtl::EParserError(QStringLiteral("Nesting too deep on line %1").arg(line));
    };
    // Depths start at -1, so the outermost object has depth 0 and itemDepth -1 means outside an
    // item. Level 1 therefore picks the objects directly inside the outermost one.
    int objectDepth = -1, itemDepth = -1, lineCounter = 1, tokenCounter = 0;
    qsizetype startPos = 0;
    QString collected, className, componentName, previousText;
    auto reset = [&] {
        collected.clear();
        tokenCounter = 0;
        className.clear();
        componentName.clear();
        previousText.clear();
    };

    for (const TObjectTextToken& token : tokens) {
        // Tokens without kept blanks get one space, so that they do not run together in collected.
        const QString piece = (token.BlanksBeforeToken.isEmpty() ? QStringLiteral(" ") : token.BlanksBeforeToken) +
                              token.TokenString;
        bool closes = false;
        if (token.TokenType == toSymbol) {
            const QString keyword = token.TokenString.toLower();
            if (keyword == u"object") {
                ++objectDepth;
                if (Level == 0 && objectDepth > rtl::MaxStreamNesting)
                    refuse(token.TokenPos);
                closedSinceObject = 0;
                // A block of a given level begins at its own "object": an object nested
                // in it belongs to its text and does not move the start.
                if (Level == 0 || objectDepth == Level)
                    startPos = token.TokenPos;
                if (Level > 0 && objectDepth == Level)
                    reset();
            } else if (keyword == u"item") {
                ++itemDepth;
            } else if (keyword == u"end") {
                // An "end" closes an open collection item first; outside items it closes an
                // object.
                if (itemDepth <= -1) {
                    --objectDepth;
                    closes = true;
                    if (Level == 0 && ++closedSinceObject > rtl::MaxStreamNesting + 1)
                        refuse(token.TokenPos);
                } else {
                    --itemDepth;
                }
            }
        }
        ++tokenCounter;
        // In "object A: TForm" the third token is the colon, so the token before it is the name
        // and the fourth is the class. In "object TForm" the third token is already the next
        // symbol, so the token before it is the class.
        if (tokenCounter == 3) {
            if (token.TokenType != toSymbol && token.TokenString == u":")
                componentName = previousText;
            else if (token.TokenType == toSymbol)
                className = previousText;
        } else if (tokenCounter == 4 && token.TokenType == toSymbol && previousText == u":") {
            className = piece.trimmed();
        }

        // objectDepth was lowered just above, so the closed object had depth objectDepth + 1.
        if (closes && (Level == 0 || Level == objectDepth + 1)) {
            TObjectTextBlock block;
            // The text is cut from the source, so its comments and layout survive whatever
            // KeepBlanks says. Adding the token's size is right because a closing token is a plain
            // "end".
            const qsizetype endPos = token.TokenPos + token.TokenString.size();
            block.Text = Text.mid(startPos, endPos - startPos).trimmed();
            block.ClassName = className;
            block.ComponentName = componentName;
            block.LineNumber = lineCounter;
            Blocks.append(block);
            lineCounter += static_cast<int>(block.Text.count(u'\n'));
            reset();
        } else if (Level == 0 || Level == objectDepth) {
            collected += piece;
            previousText = token.TokenString;
        }
    }
    // What follows the last closed block, or a text without an "end", becomes a last block.
    if (!collected.isEmpty()) {
        TObjectTextBlock block;
        block.Text = collected.trimmed();
        qsizetype lead = 0;
        while (lead < collected.size() && collected[lead].unicode() <= 32)
            ++lead;
        block.LineNumber = lineCounter + static_cast<int>(collected.left(lead).count(u'\n'));
        block.ClassName = className;
        block.ComponentName = componentName;
        Blocks.append(block);
    }
}

QString ComponentToText(const rtl::TComponent& Component)
{
    return rtl::WriteObjectText(rtl::ComponentToStreamObject(Component));
}

rtl::TComponent* TextToComponent(const QString& Text, rtl::TComponent* Component)
{
    return rtl::StreamObjectToComponent(rtl::ParseObjectText(Text), Component);
}
