/*
 * Splits SQL into tokens by the rules of the chosen database and answers questions about
 * statements from those tokens. NextToken reads strings, comments, parameters and names as drv_
 * demands, so the dialect must be set before the first call. GetSQLTokens runs the scanner over a
 * text and filters the result by its options. The services after it, which classify a statement,
 * remove comments, wrap lines, cut an ORDER BY or take a foreign key apart, work on that list, so
 * a keyword inside a string or comment does not mislead them. Texts are rebuilt by joining tokens
 * with the white space kept in front of each.
 */
#include "xrcommon/xrSQLParser.h"

#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlFloat.h"
#include "platform/rtl/rtlStrUtils.h"
#include "xrcommon/xrStrUtils.h"

#include <QSet>

// No token is read here, which leaves the caller time to set the dialect before the first
// NextToken.
TXRSQLParser::TXRSQLParser(const QString& text) : TxrTextScanner(text)
{
}

TXRSQLParser::TXRSQLParser(rtl::TStream& stream) : TxrTextScanner(stream)
{
}

// The closing text is found in one pass; a zero character before it ends the text.
void TXRSQLParser::skipUntilAfter(const QString& closing)
{
    const qsizetype found = text_.indexOf(closing, pos_);
    // Without a closing text the token takes the rest of the text.
    const qsizetype end = found < 0 ? text_.size() : found + closing.size();
    const qsizetype zero = QStringView(text_).mid(pos_, end - pos_).indexOf(QChar(0));
    advanceTo(zero < 0 ? end : pos_ + zero);
}

void TXRSQLParser::skipToLineEnd()
{
    // The line break stays outside the token, so a removed line comment leaves it in the text.
    while (!atEnd() && cur() != u'\r' && cur() != u'\n')
        ++pos_;
}

// From the opening character to after the closing one, or to the end of the text.
// With DoubledQuote a doubled closing character stands for one; with BackslashEscape
// a backslash takes the next character into the text, the closing one too.
void TXRSQLParser::skipQuoted(QChar closing, int rules)
{
    ++pos_;
    while (!atEnd()) {
        const QChar c = cur();
        if (c == closing) {
            // With DoubledQuote, 'a''b' stays one token because the second quote is followed by a
            // third. Without it, as for "[", the first closing character ends the token.
            if (!(rules & DoubledQuote) || at(pos_ + 1) != closing) {
                ++pos_;
                return;
            }
            pos_ += 2;
            continue;
        }
        // The break itself is left unread, and the token ends unclosed.
        if ((rules & EndAtLineBreak) && (c == u'\r' || c == u'\n'))
            return;
        // A backslash that is the last character has nothing to take along, so it falls through to
        // the single step below.
        if ((rules & BackslashEscape) && c == u'\\' && at(pos_ + 1).unicode() != 0) {
            advanceTo(pos_ + 2);
            continue;
        }
        advanceTo(pos_ + 1);
    }
}

// From after the opening "/*": PostgreSQL counts each inner "/*" and ends the comment
// at the "*/" that closes the outer one, so text between two inner comments stays
// comment and is never read as SQL.
void TXRSQLParser::skipNestedComment()
{
    int depth = 1;
    while (!atEnd()) {
        if (cur() == u'/' && at(pos_ + 1) == u'*') {
            ++depth;
            pos_ += 2;
        } else if (cur() == u'*' && at(pos_ + 1) == u'/') {
            pos_ += 2;
            if (--depth == 0)
                return;
        } else {
            advanceTo(pos_ + 1);
        }
    }
}

// The end of a PostgreSQL dollar-quote opening ("$$" or "$tag$") at the scan position,
// or -1 when none starts there ("$1" is a positional parameter, "$x" a name).
qsizetype TXRSQLParser::dollarTagEnd() const
{
    // For "$tag$" at position 0, i passes the name to 4, finds the dollar and gives 5; for "$$" it
    // gives 2. For "$1" the digit can neither start a name nor be the dollar, so the result is -1.
    qsizetype i = pos_ + 1;
    if (isIdentStart(at(i))) {
        ++i;
        while (isIdentPart(at(i)))
            ++i;
    }
    return at(i) == u'$' ? i + 1 : -1;
}

// MySQL takes "--" for a comment only when a blank or control character follows it;
// "1--1" is one minus minus one there.
bool TXRSQLParser::commentDashesAt(qsizetype i) const
{
    if (at(i) != u'-' || at(i + 1) != u'-')
        return false;
    return drv_ != ddMYSQL || at(i + 2).unicode() <= 32;
}

// Takes the first character unseen, as NextToken has checked that it is a digit or a minus. The
// kind starts as integer and turns to float with the first character past the leading digits.
char16_t TXRSQLParser::readNumber()
{
    ++pos_;
    while (!atEnd() && isDigit(cur()))
        ++pos_;
    token_ = sqlInteger;
    for (;;) {
        // Outside MySQL, "5--x" gives the number 5 and then a comment.
        const QChar d = cur();
        // A "--" that starts a comment ends the number, so the comment stays a comment.
        if (d == u'-' && commentDashesAt(pos_))
            break;
        if (!(isDigit(d) || d == u'.' || d == u'E' || d == u'e' || d == u'+' || d == u'-'))
            break;
        ++pos_;
        token_ = sqlFloat;
    }
    // A type letter directly after the number makes it a float, even after plain digits as in
    // "10D". The letter stays in the token text and is noted in floatType_, so that TokenFloat can
    // cut it off.
    const char16_t suffix = cur().toUpper().unicode();
    if (suffix == u'C' || suffix == u'D' || suffix == u'F' || suffix == u'S') {
        floatType_ = cur().unicode();
        ++pos_;
        token_ = sqlFloat;
    }
    return token_;
}

char16_t TXRSQLParser::readColon()
{
    const bool castOperator = postgresRules();
    // The character before the colon is needed for the second half of "::", where the text ahead
    // is already the type name. Both halves come out as ":" tokens and "text" in "::text" stays a
    // symbol.
    const QChar before = tokenStart_ > 0 ? at(tokenStart_ - 1) : QChar();
    ++pos_;
    if (cur() == u'=' || (castOperator && (cur() == u':' || before == u':')))
        return token_ = u':';
    // A quoted parameter name may hold blanks and commas, so it is read by the rules of strings.
    if (cur() == u'\'') {
        skipQuoted(u'\'', DoubledQuote | backslashRule());
        return token_ = sqlParameter;
    }
    // Dots are not among the ending characters, so ":Table1.ID" is one parameter.
    while (!atEnd()) {
        const QChar c = cur();
        if (c.unicode() <= 32 || c == u'"' || c == u'\'' || c == u')' || c == u',' || c == u';' || c == u'`')
            break;
        // ":v::text" is the parameter v cast to text.
        if (castOperator && c == u':' && at(pos_ + 1) == u':')
            break;
        ++pos_;
    }
    return token_ = sqlParameter;
}

// "<<" followed by characters above the blank and ">>" is a marker; anything else
// leaves "<" alone.
char16_t TXRSQLParser::readLessThan()
{
    // A failed search would fail at the same place from any start before it, so such starts are
    // skipped. This keeps a long run of "<" from being searched again at each character.
    if (at(pos_ + 1) == u'<' && pos_ + 2 > markerFailsAt_) {
        qsizetype j = pos_ + 2;
        for (; at(j).unicode() > 32; ++j) {
            if (at(j) != u'>')
                continue;
            // A single ">" ends the search: "<<a>b>>" is not a marker and its first "<" becomes a
            // token of its own.
            if (at(j + 1) != u'>')
                break;
            pos_ = j + 2;
            return token_ = sqlMarker;
        }
        markerFailsAt_ = j;
    }
    ++pos_;
    return token_ = u'<';
}

// The order of the tests matters. The prefixed strings come before names because E and q are
// letters too, and the comment test comes before numbers because a minus can start either. A case
// that does not apply to the dialect breaks out to the one-character token at the end.
char16_t TXRSQLParser::NextToken()
{
    skipBlanks();
    floatType_ = 0;
    if (atEnd())
        return token_ = sqlEOF;
    const QChar c = cur();
    if (postgresRules()) {
        // A dollar-quoted text and an E'' text with backslash escapes are one string.
        if (c == u'$') {
            const qsizetype tagEnd = dollarTagEnd();
            if (tagEnd > 0) {
                // The tag is taken with its dollars, so a text opened by $a$ is closed by the same
                // $a$ and may hold $$ or $b$ inside.
                const QString tag = text_.mid(pos_, tagEnd - pos_);
                pos_ = tagEnd;
                skipUntilAfter(tag);
                return token_ = sqlString;
            }
        }
        if ((c == u'E' || c == u'e') && at(pos_ + 1) == u'\'') {
            // Moves to the quote, since skipQuoted begins on the opening character.
            ++pos_;
            skipQuoted(u'\'', DoubledQuote | BackslashEscape);
            return token_ = sqlString;
        }
    }
    // Firebird: q'<d>...<d>' is one string whatever it holds ("(", "[", "{" and "<"
    // close with their pairs, any other delimiter with itself, a blank or a line break
    // too).
    if (drv_ == ddFB && (c == u'q' || c == u'Q') && at(pos_ + 1) == u'\'' && at(pos_ + 2).unicode() != 0 &&
        at(pos_ + 2) != u'\'') {
        static const QString opening = QStringLiteral("([{<"), closing = QStringLiteral(")]}>");
        const QChar open = at(pos_ + 2);
        const qsizetype pair = opening.indexOf(open);
        // Passes the q, the quote and the delimiter. For q'[it's]' the search is then for ]' and
        // the quote inside the text does not end it.
        advanceTo(pos_ + 3);
        skipUntilAfter(QString(pair < 0 ? open : closing[pair]) + u'\'');
        return token_ = sqlString;
    }
    if (identLetter(c)) {
        ++pos_;
        while (!atEnd() && identPart(cur()))
            ++pos_;
        return token_ = sqlSymbol;
    }
    if (isDigit(c) || c == u'-') {
        // Must come before readNumber, which would take the first dash as a sign.
        if (commentDashesAt(pos_)) {
            skipToLineEnd();
            return token_ = sqlComment;
        }
        return readNumber();
    }
    switch (c.unicode()) {
    case '[':
        // A bracketed name counts as a symbol, while a name in double quotes or backquotes comes
        // out as sqlString.
        skipQuoted(u']', 0);
        return token_ = sqlSymbol;
    case '\'':
        skipQuoted(u'\'', DoubledQuote | backslashRule());
        return token_ = sqlString;
    case '"':
        skipQuoted(u'"', backslashRule());
        return token_ = sqlString;
    case '`':
        if (drv_ != ddMYSQL)
            break;
        skipQuoted(u'`', DoubledQuote | EndAtLineBreak);
        return token_ = sqlString;
    case '#':
        if (drv_ != ddMYSQL)
            break;
        skipToLineEnd();
        return token_ = sqlComment;
    case '/':
        if (at(pos_ + 1) != u'*')
            break;
        pos_ += 2;
        if (postgresRules())
            skipNestedComment();
        else
            skipUntilAfter(QStringLiteral("*/"));
        return token_ = sqlComment;
    case '{':
        if (drv_ != ddINFORMIX)
            break;
        skipQuoted(u'}', 0);
        return token_ = sqlComment;
    case '@':
        if (drv_ != ddMSSQL && drv_ != ddSYBASE)
            break;
        ++pos_;
        while (!atEnd() && (cur() == u'$' || isIdentPart(cur())))
            ++pos_;
        return token_ = sqlVariable;
    case ':':
        return readColon();
    case '<':
        return readLessThan();
    default:
        break;
    }
    // Any other character is a token of its own; its kind is its (first) code unit.
    skipCharacter();
    return token_ = c.unicode();
}

qint64 TXRSQLParser::TokenInt() const
{
    return rtl::StrToInt64(TokenString());
}

double TXRSQLParser::TokenFloat() const
{
    const QString text = TokenString();
    // "1.5F" is converted as "1.5"; the conversion would not accept the type letter.
    return rtl::StrToFloat(floatType_ ? text.chopped(1) : text);
}

bool TXRSQLParser::TokenSymbolIs(const QString& s) const
{
    return token_ == sqlSymbol && TokenString().compare(s, Qt::CaseInsensitive) == 0;
}

// Extends the current symbol over dotted parts without blanks, as in "schema.table.column", and
// moves the scan position with it. A "$" is allowed inside the parts after a dot.
QString TXRSQLParser::TokenComponentIdent()
{
    CheckToken(sqlSymbol);
    while (cur() == u'.') {
        if (!identLetter(at(pos_ + 1)))
            Error(QStringLiteral("Identifier expected"));
        pos_ += 2;
        while (!atEnd() && (cur() == u'$' || isIdentPart(cur())))
            ++pos_;
    }
    return TokenString();
}

void TXRSQLParser::CheckToken(char16_t t) const
{
    CheckScannerToken(*this, token_, t, sqlWideString);
}

void TXRSQLParser::CheckTokenSymbol(const QString& s) const
{
    if (!TokenSymbolIs(s))
        ErrorStr(QStringLiteral("%1 expected").arg(s));
}

// Works for more than one scanner because kinds 1 to 4 mean identifier, string, integer and float.
// The kind of wide strings differs between them and is handed in as WideKind.
void CheckScannerToken(const TxrTextScanner& Scanner, char16_t Token, char16_t Expected, char16_t WideKind)
{
    if (Token == Expected)
        return;
    if (Expected == 1)
        Scanner.Error(QStringLiteral("Identifier expected"));
    if (Expected == 2 || Expected == WideKind)
        Scanner.Error(QStringLiteral("String expected"));
    if (Expected == 3 || Expected == 4)
        Scanner.Error(QStringLiteral("Number expected"));
    Scanner.ErrorStr(QStringLiteral("''%1'' expected").arg(QChar(Expected)));
}

// ---- SQL text services ----

namespace {

// Compares exactly, so the word must already be in the case of the list. An empty entry in the
// list matches an empty word.
bool isOneOf(const QString& word, std::initializer_list<const char16_t*> list)
{
    for (const char16_t* item : list)
        if (word == item)
            return true;
    return false;
}

// Tells whether a word begins a new statement even without a ";" before it. Both words must be
// upper-cased.
bool isStatementBoundary(const QString& upper, const QString& previous, TDBDrv drv, int depth)
{
    if (isOneOf(upper, {u"CREATE", u"ALTER", u"DROP", u"TRUNCATE", u"MERGE", u"DELETE", u"DECLARE",
                        u"BEGIN", u"COMMIT", u"ROLLBACK", u"ANALYZE"}))
        return true;
    // In a MERGE, "WHEN MATCHED THEN UPDATE" goes on with the same statement.
    if ((upper == u"UPDATE" || upper == u"INSERT") && previous != u"THEN")
        return true;
    if (upper == u"DO" && drv == ddPGSQL)
        return true;
    // A set operator separates two queries at the outer level; inside brackets it belongs to a
    // subquery.
    return depth == 0 && isOneOf(upper, {u"UNION", u"ALL", u"MINUS", u"EXCEPT", u"INTERSECT"});
}

// The "ParamType = <type>" note that may follow a parameter, or empty.
QString paramTypeNote(const QString& comment, TDBDrv drv)
{
    const TSQLTokens note = GetSQLTokens(StripSQLCommentMarkers(comment, drv), drv);
    if (note.size() >= 3 && note[0].TokenString.compare(u"ParamType", Qt::CaseInsensitive) == 0 &&
        note[1].TokenString == u"=")
        return note[2].TokenString;
    return {};
}

// The characters 1 to 32 at the end of the text, as the scanner counts white space.
QString trailingBlanks(const QString& text)
{
    // A zero character is not counted, because it ends the text for the scanner.
    qsizetype i = text.size();
    while (i > 0 && text[i - 1].unicode() >= 1 && text[i - 1].unicode() <= 32)
        --i;
    return text.mid(i);
}

// The tokens from index from up to, not including, index to, each after its white space.
QString joinTokens(const TSQLTokens& tokens, qsizetype from, qsizetype to)
{
    QString text;
    for (qsizetype i = from; i < to; ++i)
        text += tokens[i].BlanksBeforeToken + tokens[i].TokenString;
    return text;
}

} // namespace

// Each token passes through the same steps: the statement boundary, a note for a parameter, the
// first word and bracket depth, then the filters, and at last the list. The modes differ in when
// the loop stops. Leaving the loop returns what has been collected so far.
TSQLTokens GetSQLTokens(const QString& SQL, TDBDrv DBDrv, const TSQLTokensOptions& Options)
{
    const char16_t TokenType = Options.TokenType;
    const TSQLTokensMode Mode = Options.Mode;
    // The statement kind is told by its words alone.
    const bool KeepComments = Options.KeepComments && Mode != TSQLTokensMode::StatementKind;
    const bool KeepBlanks = Options.KeepBlanks && Mode != TSQLTokensMode::StatementKind;
    TXRSQLParser parser(SQL);
    parser.SetDBDrv(DBDrv);

    TSQLTokens list;
    int depth = 0;
    char16_t previousKind = 0;
    QString previousText, firstWord, replacement;
    // Size of the list just after the main verb of a WITH statement was added, or -1 before that.
    qsizetype verbIndex = -1;
    // The collected texts upper-cased, as IndexOfSQLToken compares them: a text with
    // many parameters is checked in time proportional to its length.
    QSet<QString> collected;

    for (char16_t kind = parser.NextToken(); kind != sqlEOF; kind = parser.NextToken()) {
        QString blanks = parser.TokenBlanks();
        const QString text = parser.TokenString();
        // Offsets in the list count from 1.
        const qint32 offset = parser.SourcePos() + 1;
        const QString upper = rtl::UpperCase(text);

        const bool boundary =
            text == u";" || (!list.isEmpty() && isStatementBoundary(upper, previousText, DBDrv, depth));
        if (Mode == TSQLTokensMode::StatementAtOffset && boundary) {
            // In "select 1; select 2" the semicolon is at offset 9. An Offset of 5 stops here with
            // the first statement; with 12 the list is emptied and the second one is collected. A
            // keyword that marks the boundary is kept as the first token of the new statement,
            // while a ";" is dropped.
            if (Options.Offset <= offset)
                break;
            list.clear();
            collected.clear();
            previousKind = 0;
            previousText.clear();
            firstWord.clear();
            if (text == u";")
                continue;
        }

        if (TokenType == sqlParameter && kind == sqlComment && previousKind == sqlParameter && !list.isEmpty()) {
            const QString note = paramTypeNote(text, DBDrv);
            if (!note.isEmpty())
                list.last().AddData = note;
            // Leaves previousKind at sqlParameter, so several comments after one parameter are
            // looked at in turn and the last note found wins.
            continue;
        }

        bool firstWordToken = false;
        // Opening brackets, comments and markers are passed over, so "(select 1)" has SELECT as
        // its first word.
        if (firstWord.isEmpty() && kind != sqlComment && kind != sqlMarker && text != u"(") {
            firstWord = upper;
            firstWordToken = true;
        }
        // The depth is the text's own, whatever kinds are collected.
        if (text == u"(")
            ++depth;
        else if (text == u")")
            --depth;

        // In an Oracle block "<<name>>" is a label for GOTO and loops, so it is not reported as a
        // marker there.
        const bool filtered = (TokenType != 0 && kind != TokenType) ||
                              (TokenType == sqlMarker && DBDrv == ddORA && kind == sqlMarker &&
                               isOneOf(firstWord, {u"DECLARE", u"BEGIN", u"CREATE"}));
        if (filtered) {
            // Not collected; it still counts as the previous token.
        } else if (kind == sqlComment && !KeepComments) {
            // A dropped comment leaves its line feeds, or one space, in the white space.
            if (previousKind == sqlComment)
                blanks = replacement + blanks;
            replacement = blanks + QString(text.count(u'\n'), u'\n');
            if (replacement.isEmpty())
                replacement = QStringLiteral(" ");
        } else if (Options.NoDuplicates && collected.contains(rtl::AnsiUpperCase(text))) {
            replacement.clear();
        } else {
            TSQLToken token;
            token.TokenString = text;
            token.TokenType = kind;
            token.Offset = offset;
            if (KeepBlanks) {
                // The white space before the comment and that after it both go to the next token.
                if (!KeepComments && previousKind == sqlComment)
                    token.BlanksBeforeToken = replacement + blanks;
                else
                    token.BlanksBeforeToken = blanks.isEmpty() && !replacement.isEmpty() ? replacement : blanks;
            }
            list.append(token);
            if (Options.NoDuplicates)
                collected.insert(rtl::AnsiUpperCase(text));
            replacement.clear();
            if (Mode == TSQLTokensMode::FirstWord && firstWordToken)
                break;
            if (Mode == TSQLTokensMode::StatementKind) {
                // The kind shows in the first words, so a long statement need not be read to its
                // end.
                if (isOneOf(firstWord, {u"CREATE", u"ALTER", u"DROP", u"TRUNCATE", u"UPDATE", u"INSERT",
                                        u"MERGE", u"DELETE"}) && list.size() > 20)
                    break;
                if (verbIndex >= 0 && list.size() - verbIndex > 20)
                    break;
                // At depth 0 the verb is the statement's own; a DELETE inside the brackets of a
                // WITH query is not taken for it.
                if (firstWord == u"WITH" && verbIndex < 0 && depth == 0 &&
                    isOneOf(upper, {u"UPDATE", u"INSERT", u"MERGE", u"DELETE"}))
                    verbIndex = list.size();
            }
            // A MaxCount of 0 sets no limit.
            if (Options.MaxCount > 0 && list.size() >= Options.MaxCount)
                break;
        }
        previousKind = kind;
        previousText = upper;
    }
    return list;
}

void DeleteSQLToken(TSQLTokens& Tokens, quint32 Index)
{
    // An index past the end is ignored. So is the -1 of IndexOfSQLToken, which becomes the largest
    // quint32.
    if (Index < static_cast<quint32>(Tokens.size()))
        Tokens.removeAt(Index);
}

int IndexOfSQLToken(const QString& Text, const TSQLTokens& Tokens)
{
    const QString upper = rtl::AnsiUpperCase(Text);
    for (qsizetype i = 0; i < Tokens.size(); ++i)
        if (rtl::AnsiUpperCase(Tokens[i].TokenString) == upper)
            return static_cast<int>(i);
    return -1;
}

bool SQLTokensContain(const QString& SQL, const TSQLTokens& Tokens, TDBDrv DBDrv, bool KeepComments,
                      bool KeepBlanks)
{
    // The pattern is split by the same dialect, so spacing and letter case do not matter, but the
    // token kinds must agree.
    const TSQLTokens pattern = GetSQLTokens(SQL, DBDrv, {.KeepComments = KeepComments, .KeepBlanks = KeepBlanks});
    if (Tokens.isEmpty() || pattern.isEmpty())
        return false;
    const auto matches = [](const TSQLToken& a, const TSQLToken& b) {
        return a.TokenType == b.TokenType && rtl::LowerCase(a.TokenString) == rtl::LowerCase(b.TokenString);
    };
    // Number of pattern tokens matched in a row up to the current token.
    qsizetype k = 0;
    for (const TSQLToken& token : Tokens) {
        if (matches(token, pattern[k]))
            ++k;
        else
            k = matches(token, pattern[0]) ? 1 : 0;
        if (k == pattern.size())
            return true;
    }
    return false;
}

QString GetSQLFirstWord(const QString& SQL, TDBDrv DBDrv)
{
    const TSQLTokens tokens = GetSQLTokens(SQL, DBDrv, {.Mode = TSQLTokensMode::FirstWord});
    return tokens.isEmpty() ? QString() : rtl::AnsiLowerCase(tokens[0].TokenString);
}

namespace {

// Kinds whose INSERT, UPDATE and DELETE may end in a RETURNING clause that gives rows.
bool hasReturningClause(TDBDrv drv)
{
    return drv == ddFB || drv == ddPGSQL || drv == ddRedshift || drv == ddMYSQL || drv == ddMariaDB ||
           drv == ddSQLite;
}

bool isDataChangeVerb(const QString& lower)
{
    return lower == u"insert" || lower == u"update" || lower == u"delete";
}

} // namespace

TSQLStatementKind GetSQLStatementKind(const QString& SQL, TDBDrv DBDrv)
{
    TSQLTokens tokens = GetSQLTokens(SQL, DBDrv);
    if (tokens.isEmpty())
        return skOther;
    // Lets "((select 1))" be judged by its select. At least one token is left, so "()" is not
    // emptied.
    while (tokens.size() > 2 && tokens.first().TokenString == u"(" && tokens.last().TokenString == u")") {
        tokens.removeFirst();
        tokens.removeLast();
    }

    QString words[3];
    int wordCount = 0, depth = 0;
    QString verb;
    bool returning = false;
    for (const TSQLToken& token : tokens) {
        // Strings, comments and markers do not count as words.
        const char16_t kind = token.TokenType;
        if (kind == sqlString || kind == sqlComment || kind == sqlMarker || kind == sqlWideString)
            continue;
        const QString lower = rtl::Trim(token.TokenString).toLower();
        if (wordCount < 3)
            words[wordCount] = rtl::Trim(token.TokenString);
        ++wordCount;
        if (token.TokenString == u"(")
            ++depth;
        else if (token.TokenString == u")")
            --depth;
        const QString word1 = words[0].toLower();
        // For a WITH statement the first data-changing verb outside brackets decides the kind, not
        // the word WITH.
        if (word1 == u"with" && depth == 0 && verb.isEmpty() &&
            (isDataChangeVerb(lower) || lower == u"merge"))
            verb = lower;
        const bool verbKnown = !verb.isEmpty() || isDataChangeVerb(word1);
        // Three words at least precede the clause, as in "delete from t returning id".
        if (hasReturningClause(DBDrv) && wordCount >= 4 && lower == u"returning" && verbKnown) {
            returning = true;
            break;
        }
        // Three words are enough unless a WITH still waits for its verb or a RETURNING may follow.
        // "select a, b from t" stops at the comma.
        if (wordCount >= 3 && !(word1 == u"with" && verb.isEmpty()) && !(hasReturningClause(DBDrv) && verbKnown))
            break;
    }

    TSQLStatementKind kind;
    if (verb == u"update")
        kind = skUpdate;
    else if (verb == u"delete")
        kind = skDelete;
    else if (verb == u"merge")
        kind = skMerge;
    else if (verb == u"insert")
        kind = skInsert;
    else
        kind = ClassifySQLStatementWords(SQL, words[0], words[1], words[2], DBDrv);
    // Relies on the order of the kinds: the form with RETURNING must stand four above its plain
    // one for the whole range from skInsert to skDelete. A changed list of kinds must keep this
    // distance.
    if (returning && kind >= skInsert && kind <= skDelete)
        kind += 4;
    return kind;
}

// The tests run from top to bottom and the first that fits wins; a word that fits none gives
// skOther. Letter case does not matter.
TSQLStatementKind ClassifySQLStatementWords(const QString& SQL, const QString& Word1, const QString& Word2,
                                            const QString&, TDBDrv DBDrv)
{
    const QString w1 = rtl::AnsiLowerCase(Word1);
    const QString w2 = rtl::AnsiLowerCase(Word2);
    // The empty entry accepts a COMMIT or ROLLBACK that stands alone.
    if ((isOneOf(w1, {u"commit", u"rollback"}) && isOneOf(w2, {u"", u"tran", u"transaction"})) ||
        isOneOf(w1, {u"set", u"savepoint"}))
        return skTransaction;
    if ((DBDrv == ddPGSQL || DBDrv == ddRedshift) && w1 == u"copy")
        return skCopy;
    if (isOneOf(w1, {u"select", u"show"}))
        return skSelect;
    if (w1 == u"explain" && (DBDrv == ddPGSQL || DBDrv == ddRedshift || DBDrv == ddMYSQL))
        return skSelect;
    // GetSQLStatementKind comes here with a WITH only when it found no data-changing verb. The
    // word select must come after "with" and at least two more characters.
    if (w1 == u"with" && DBDrvSupportsWithClause(DBDrv) &&
        rtl::AnsiLowerCase(SQL).indexOf(u"select") > 5)
        return skSelect;
    if (isOneOf(w1, {u"create", u"alter", u"drop", u"undrop", u"comment", u"truncate", u"analyze",
                     u"associate", u"disassociate", u"audit", u"noaudit", u"flashback", u"purge", u"rename"}))
        return skDDL;
    if (isOneOf(w1, {u"grant", u"revoke"}))
        return skGrant;
    if (w1 == u"call")
        return skCall;
    if (w1 == u"delete")
        return skDelete;
    if (w1 == u"update")
        return skUpdate;
    if (isOneOf(w1, {u"upsert", u"merge"}))
        return skMerge;
    if (w1 == u"insert")
        return skInsert;
    if (DBDrv == ddORA && w1 == u"lock" && w2 == u"table")
        return skLockTable;
    // Oracle's EXPLAIN PLAN writes its result as rows into a plan table and returns none, so it
    // counts as an insert; on the databases above, EXPLAIN returns rows.
    if (DBDrv == ddORA && w1 == u"explain" && w2 == u"plan")
        return skInsert;
    return skOther;
}

QString RemoveSQLComments(const QString& SQL, TDBDrv DBDrv)
{
    const TSQLTokens tokens = GetSQLTokens(SQL, DBDrv, {.KeepBlanks = true});
    // White space after the last token belongs to no token and is added back from the source.
    return joinTokens(tokens, 0, tokens.size()) + trailingBlanks(SQL);
}

QString StripSQLCommentMarkers(const QString& SQL, TDBDrv DBDrv)
{
    // The tests look at the text trimmed on both sides, but the cuts are made in the one trimmed
    // on the left, so blanks at the end survive.
    const QString lead = rtl::TrimLeft(SQL);
    const QString trimmed = rtl::Trim(SQL);
    if (trimmed.startsWith(u"--"))
        return lead.mid(2);
    if (DBDrv == ddMYSQL && trimmed.startsWith(u'#'))
        return lead.mid(1);
    if (!trimmed.startsWith(u"/*"))
        return lead;
    QString result = lead.mid(2);
    const QString inner = trimmed.mid(2);
    const qsizetype close = inner.indexOf(u"*/");
    if (inner.size() > 1 && close == inner.size() - 2)
        result.remove(close, 2);
    return result;
}

QString WrapSQLText(const QString& SQL, TDBDrv DBDrv)
{
    QString result, line;
    for (const TSQLToken& token : GetSQLTokens(SQL, DBDrv, {.KeepBlanks = true})) {
        const qsizetype length = token.BlanksBeforeToken.size() + token.TokenString.size();
        // A single character without a blank before it, such as a comma, stays on the line even
        // beyond 80, so no line starts with it. The first token of a line loses its white space.
        if (length == 1 || line.isEmpty()) {
            line += token.TokenString;
        } else if (line.size() + length <= 80) {
            line += token.BlanksBeforeToken + token.TokenString;
        } else {
            // Lines break between tokens, so one token longer than 80 characters stays whole on
            // its line.
            result += line + QStringLiteral("\r\n");
            line = token.TokenString;
        }
    }
    return result + line;
}

namespace {

// Kinds on which a query whose last ORDER BY is not made of column numbers is wrapped
// as a derived table instead of being cut.
bool wrapsForOrderBy(TDBDrv drv)
{
    switch (drv) {
    case ddACCESS: case ddFB: case ddPGSQL: case ddRedshift: case ddORA: case ddMYSQL: case ddINFORMIX:
    case ddDB2: case ddSQLite:
        return true;
    default:
        return false;
    }
}

// SQL trimmed, without the brackets that enclose it whole, trimmed again inside each
// pair; found by index so that deep nesting costs no copies.
QString withoutEnclosingBrackets(const QString& SQL)
{
    qsizetype from = 0, to = SQL.size();
    const auto trim = [&] {
        while (from < to && SQL[from].unicode() <= 32)
            ++from;
        while (to > from && SQL[to - 1].unicode() <= 32)
            --to;
    };
    trim();
    while (to - from >= 2 && SQL[from] == u'(' && SQL[to - 1] == u')') {
        ++from;
        --to;
        trim();
    }
    return SQL.mid(from, to - from);
}

} // namespace

// Walks back from the last token to the query's own ORDER BY and returns the text before it. On
// the wrapping kinds the walk ends at the first token that cannot belong to an ORDER BY of column
// numbers. "select a from t order by 1 desc" is cut to "select a from t", while "order by a" puts
// the whole query into a derived table. A query without ORDER BY is wrapped there too.
QString StripOrderByClause(const QString& SQL, TDBDrv DBDrv, QString& Tail)
{
    Tail.clear();
    const QString s = withoutEnclosingBrackets(SQL);
    const TSQLTokens tokens = GetSQLTokens(s, DBDrv, {.KeepBlanks = true});
    // Gives an empty text outside the list, so looking at a neighbour needs no check of its own.
    const auto upperAt = [&](qsizetype i) {
        return i >= 0 && i < tokens.size() ? rtl::UpperCase(tokens[i].TokenString) : QString();
    };
    const bool wraps = wrapsForOrderBy(DBDrv);

    // The text is rebuilt once from the tokens in front of the clause, so a long text
    // costs no more than its tokens.
    qsizetype cutAt = tokens.size();
    int depth = 0;
    for (qsizetype i = tokens.size() - 1; i >= 0; --i) {
        const TSQLToken& token = tokens[i];
        const QString upper = upperAt(i);
        const bool orderBy = upper == u"ORDER" && upperAt(i + 1) == u"BY";
        if (wraps) {
            const bool allowed = token.TokenString == u"," || upper == u"ASC" || upper == u"DESC" ||
                                 IsNumeric(token.TokenString, false) ||
                                 (upper == u"BY" && upperAt(i - 1) == u"ORDER") || orderBy;
            // Tail stays empty here, as a LIMIT or the like remains inside the wrapped query.
            if (!allowed)
                return QStringLiteral("SELECT * FROM (") + s + QStringLiteral(") t");
        }
        // The walk goes backwards, so a closing bracket opens a level and an opening one ends it.
        if (token.TokenString == u")")
            ++depth;
        else if (token.TokenString == u"(")
            --depth;
        // Only the query's own ORDER BY is cut, never one inside a subquery; what
        // follows it from LIMIT, OFFSET, FETCH or FOR on is kept apart in Tail.
        if (orderBy && depth == 0) {
            cutAt = i;
            int tailDepth = 0;
            // Starts after ORDER and BY. For "order by x offset 5 rows" the Tail becomes " offset
            // 5 rows", with its leading blank.
            for (qsizetype j = i + 2; j < tokens.size(); ++j) {
                const QString word = upperAt(j);
                tailDepth += tokens[j].TokenString == u"(" ? 1 : tokens[j].TokenString == u")" ? -1 : 0;
                if (tailDepth == 0 && isOneOf(word, {u"LIMIT", u"OFFSET", u"FETCH", u"FOR"})) {
                    Tail = joinTokens(tokens, j, tokens.size());
                    break;
                }
            }
            break;
        }
    }
    // Without an ORDER BY, cutAt is still the token count and the query comes back whole, but
    // without its comments.
    return joinTokens(tokens, 0, cutAt);
}

// Goes through the tokens once, with state telling which output the current token belongs to.
// "foreign key (a, b) references s.t (c)" gives "a, b", "s.t" and "c". The outputs are appended to
// and tested for being empty, so the caller must pass them in empty.
void ParseForeignKeyClause(const QString& SQL, TDBDrv DBDrv, QString& Columns, QString& RefTable,
                           QString& RefColumns)
{
    enum { None, InColumns, InTable, InRefColumns } state = None;
    const TSQLTokens tokens = GetSQLTokens(SQL, DBDrv);
    const auto upperAt = [&](qsizetype i) {
        return i >= 0 && i < tokens.size() ? rtl::UpperCase(tokens[i].TokenString) : QString();
    };
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const QString& text = tokens[i].TokenString;
        if (text == u")" && state == InColumns) {
            state = None;
            continue;
        }
        // The closing bracket of the referenced columns ends the work; what follows, such as ON
        // DELETE, is not read.
        if (text == u")" && state == InRefColumns)
            break;
        if (text == u"(" && i >= 2 && upperAt(i - 2) == u"FOREIGN" && upperAt(i - 1) == u"KEY" && Columns.isEmpty()) {
            state = InColumns;
            continue;
        }
        // The shortest clause, "foreign key (a) references t (", has this bracket at index 7 and
        // REFERENCES at index 5, which gives the two lower limits.
        if (text == u"(" && i >= 7 && !RefTable.isEmpty() && RefColumns.isEmpty()) {
            state = InRefColumns;
            continue;
        }
        if (upperAt(i) == u"REFERENCES" && i >= 5) {
            state = InTable;
            continue;
        }
        // Tokens carry no white space here, so one space is put back after each comma in the
        // column lists. The table name is joined without any.
        const QString spaced = (i > 0 && tokens[i - 1].TokenString == u"," ? QStringLiteral(" ") : QString()) + text;
        if (state == InColumns)
            Columns += spaced;
        else if (state == InTable)
            RefTable += text;
        else if (state == InRefColumns)
            RefColumns += spaced;
    }
}
