/*
 * Turns the text form of a component stream into a TStreamObject tree and back. Parsing is by
 * recursive descent: the Lexer holds one current token, and TextParser decides on it and calls
 * next() to move on, so each parse method starts on the first token of its construct and ends on
 * the token after it. TextWriter walks the tree recursively and appends to one string, with floats
 * spelled by StreamFloatText. Parse errors carry the line and column that the Lexer tracks.
 */
#include "platform/components/ObjectTextForm.h"

#include "platform/rtl/rtlExceptions.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace rtl {

namespace {

// Char covers each character that starts no other token, such as = or <, and also a minus not
// followed by a digit.
enum class Tok { End, Symbol, String, Integer, Float, Char };

bool isIdentStart(QChar c)
{
    if (c.unicode() < 128)
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
    return c.isLetter();
}

bool isIdentPart(QChar c)
{
    if (c.unicode() < 128)
        return isIdentStart(c) || (c >= u'0' && c <= u'9');
    return c.isLetterOrNumber() || c.isMark() || c.category() == QChar::Punctuation_Connector;
}

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Returns -1 for a character that is no hex digit, which the scanning loops also use as the end of
// a digit run.
int hexValue(QChar c)
{
    if (isDigit(c)) return c.unicode() - '0';
    if (c >= u'A' && c <= u'F') return c.unicode() - 'A' + 10;
    if (c >= u'a' && c <= u'f') return c.unicode() - 'a' + 10;
    return -1;
}

// The platform's text parser: one token at a time over the whole text.
class Lexer {
public:
    // Scans the first token at once, so a parser can test tok right after construction. This works
    // because the default member initialisers below have already set the scan position when the
    // body runs.
    explicit Lexer(const QString& text) : s_(text) { next(); }

    Tok tok = Tok::End;
    QString text;     // symbol or number as written
    QString value;    // decoded string
    // Set when the string holds a character code above 127, whether typed directly or given as a #
    // code.
    bool wide = false;
    QChar ch;         // Tok::Char
    QChar floatType;  // 's', 'c', 'd' or none

    // Errors point at the first character of the current token, or of the token being
    // scanned when scanning fails.
    [[noreturn]] void error(const QString& message) const { errorAt(message, tokenStart_); }
    bool isChar(char c) const { return tok == Tok::Char && ch == QLatin1Char(c); }
    bool isSymbol(const char* name) const
    {
        return tok == Tok::Symbol && text.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    }
    void check(Tok t) const
    {
        if (tok == t)
            return;
        switch (t) {
        case Tok::Symbol: error(QStringLiteral("Identifier expected"));
        case Tok::String: error(QStringLiteral("String expected"));
        case Tok::Integer: case Tok::Float: error(QStringLiteral("Number expected"));
        default: error(QStringLiteral("Invalid stream format"));
        }
    }
    void checkChar(char c) const
    {
        if (!isChar(c))
            error(QStringLiteral("''%1'' expected").arg(QLatin1Char(c)));
    }
    void checkSymbol(const char* name) const
    {
        if (!isSymbol(name))
            error(QStringLiteral("%1 expected").arg(QLatin1String(name)));
    }
    qint64 integer() const
    {
        check(Tok::Integer);
        bool ok = false;
        qint64 v = 0;
        // Hex digits are read unsigned and then reinterpreted, so all 64 bits can be given: $FF is
        // 255 and $FFFFFFFFFFFFFFFF is -1. A decimal number outside the signed 64-bit range fails
        // instead.
        if (text.startsWith(u'$')) {
            const quint64 u = text.mid(1).toULongLong(&ok, 16);
            v = static_cast<qint64>(u);
        } else {
            v = text.toLongLong(&ok, 10);
        }
        if (!ok)
            error(QStringLiteral("'%1' is not a valid integer value").arg(text));
        return v;
    }
    double floating() const
    {
        bool ok = false;
        const double v = text.toDouble(&ok);  // C locale
        if (!ok)
            error(QStringLiteral("'%1' is not a valid floating point value").arg(text));
        return v;
    }

    // Reads "{ hex }" from just after the "{" token.
    QByteArray binary()
    {
        // Works on raw characters because next() would split 0A into a number and a symbol.
        QByteArray out;
        for (;;) {
            skipBlanks();
            if (p_ >= s_.size())
                errorAt(QStringLiteral("Invalid binary value"), p_);
            if (s_[p_] == u'}') {
                ++p_;
                break;
            }
            const int hi = hexValue(s_[p_]);
            // Both digits of a byte must be adjacent: 0A FF gives two bytes, 0 A is refused. A
            // lone digit at the end of the text gets -1 here and is refused too.
            const int lo = p_ + 1 < s_.size() ? hexValue(s_[p_ + 1]) : -1;
            if (hi < 0 || lo < 0)
                errorAt(QStringLiteral("Invalid binary value"), p_);
            out.append(static_cast<char>(hi * 16 + lo));
            p_ += 2;
        }
        next();
        return out;
    }

    // Leaves the scan position just past the token and tokenStart_ on its first character. value,
    // wide and ch keep their old content unless the new token sets them, so they are meaningful
    // only for a String or Char token.
    void next()
    {
        skipBlanks();
        tokenStart_ = p_;
        text.clear();
        floatType = QChar();
        if (p_ >= s_.size()) {
            tok = Tok::End;
            return;
        }
        const qsizetype start = p_;
        const QChar c = s_[p_];
        if (isIdentStart(c)) {
            while (p_ < s_.size() && isIdentPart(s_[p_]))
                ++p_;
            tok = Tok::Symbol;
        } else if (c == u'\'' || c == u'#') {
            readString();
            tok = Tok::String;
        } else if (isDigit(c) || (c == u'-' && p_ + 1 < s_.size() && isDigit(s_[p_ + 1]))) {
            ++p_;
            while (p_ < s_.size() && isDigit(s_[p_]))
                ++p_;
            tok = Tok::Integer;
            while (p_ < s_.size()) {
                const QChar d = s_[p_];
                // A sign belongs to the number only directly after e or E. In 2.5E-5 the point
                // turns the integer 2 into a float and the minus is kept; in 2-5 the scan stops
                // after the 2.
                const bool signAfterE = (d == u'+' || d == u'-') && (s_[p_ - 1] == u'e' || s_[p_ - 1] == u'E');
                if (!isDigit(d) && d != u'.' && d != u'e' && d != u'E' && !signAfterE)
                    break;
                ++p_;
                tok = Tok::Float;
            }
            // The text is cut before the suffix is looked at, so 1.5s leaves 1.5 for floating()
            // and s in floatType. A suffix makes even 12d a float, and the early return keeps the
            // suffix out of text.
            text = s_.mid(start, p_ - start);
            if (p_ < s_.size() && QStringLiteral("sScCdD").contains(s_[p_])) {
                floatType = s_[p_].toLower();
                ++p_;
                tok = Tok::Float;
            }
            return;
        } else if (c == u'$') {
            ++p_;
            while (p_ < s_.size() && hexValue(s_[p_]) >= 0)
                ++p_;
            // The length includes the dollar sign: below 2 there is no digit, above 17 there are
            // more than 16 digits, too many for 64 bits.
            if (p_ - start < 2 || p_ - start > 17)
                error(QStringLiteral("'%1' is not a valid integer value").arg(s_.mid(start, p_ - start)));
            tok = Tok::Integer;
        } else {
            ch = c;
            ++p_;
            tok = Tok::Char;
        }
        text = s_.mid(start, p_ - start);
    }

private:
    // The column is counted on the line the scan stands on: no token spans a line break.
    [[noreturn]] void errorAt(const QString& message, qsizetype at) const
    {
        // Columns count from 1: with a line starting at index 10, index 14 is column 5.
        RaiseParserError(message, line_, static_cast<int>(at - lineStart_ + 1));
    }

    void skipBlanks()
    {
        // Every character up to the space counts as blank, tabs and other control characters
        // included. Lines are counted at the line feed, so CR LF counts once.
        while (p_ < s_.size() && s_[p_].unicode() <= ' ') {
            if (s_[p_] == u'\n') {
                ++line_;
                lineStart_ = p_ + 1;
            }
            ++p_;
        }
    }

    void readString()
    {
        value.clear();
        wide = false;
        // Quoted parts and # codes that touch form one token: 'it''s'#13#10 gives it's followed by
        // CR and LF. The loop ends at the first character that starts neither kind of part.
        for (;;) {
            if (p_ < s_.size() && s_[p_] == u'\'') {
                ++p_;
                for (;;) {
                    if (p_ >= s_.size() || s_[p_] == u'\r' || s_[p_] == u'\n' || s_[p_].unicode() == 0)
                        error(QStringLiteral("Invalid string constant"));
                    if (s_[p_] == u'\'') {
                        if (p_ + 1 < s_.size() && s_[p_ + 1] == u'\'') {
                            value += u'\'';
                            p_ += 2;
                            continue;
                        }
                        ++p_;
                        break;
                    }
                    if (s_[p_].unicode() > 127)
                        wide = true;
                    value += s_[p_++];
                }
            } else if (p_ < s_.size() && s_[p_] == u'#') {
                ++p_;
                // The code is kept within 16 bits at each step, so a long run of digits cannot
                // overflow; #65601 gives 65, the letter A.
                unsigned code = 0;
                if (p_ < s_.size() && s_[p_] == u'$') {
                    ++p_;
                    while (p_ < s_.size() && hexValue(s_[p_]) >= 0)
                        code = (code * 16 + static_cast<unsigned>(hexValue(s_[p_++]))) % 65536;
                } else {
                    while (p_ < s_.size() && isDigit(s_[p_]))
                        code = (code * 10 + (s_[p_++].unicode() - '0')) % 65536;
                }
                if (code > 127)
                    wide = true;
                value += QChar(static_cast<char16_t>(code));
            } else {
                break;
            }
        }
    }

    // Held by reference, so the text must outlive the lexer and the parser that owns it.
    const QString& s_;
    qsizetype p_ = 0;
    qsizetype tokenStart_ = 0;
    qsizetype lineStart_ = 0;
    int line_ = 1;
};

class TextParser {
public:
    explicit TextParser(const QString& text) : lex_(text) {}

    // Depth counts objects and values together: a child object is one deeper than its parent, a
    // property value one deeper than its object, a list element one deeper than its list. The root
    // is 0, and anything at 201 is refused before it recurses further.
    TStreamObject object(int depth)
    {
        if (depth > MaxStreamNesting)
            lex_.error(QStringLiteral("Nesting too deep"));
        TStreamObject o;
        if (lex_.isSymbol("inherited"))
            o.Inherited = true;
        else if (lex_.isSymbol("inline"))
            o.Inline = true;
        else
            lex_.checkSymbol("OBJECT");
        lex_.next();
        lex_.check(Tok::Symbol);
        // Whether this is the name or the class shows only at the next token: Form1: TForm1 gives
        // both, while TForm1 alone is the class and Name stays empty.
        QString first = lex_.text;
        lex_.next();
        if (lex_.isChar(':')) {
            lex_.next();
            lex_.check(Tok::Symbol);
            o.Name = first;
            o.ClassName = lex_.text;
            lex_.next();
        } else {
            o.ClassName = first;
        }
        if (lex_.isChar('[')) {
            lex_.next();
            o.ChildPos = lex_.integer();
            lex_.next();
            lex_.checkChar(']');
            lex_.next();
        }
        // Properties must come before nested objects, since the second loop accepts only objects.
        // Both loops also end on truncated text, because property() and object() raise an error at
        // the End token.
        while (!lex_.isSymbol("end") && !startsObject())
            o.Properties.push_back(property(depth));
        while (!lex_.isSymbol("end"))
            o.Children.push_back(object(depth + 1));
        lex_.next();
        return o;
    }

private:
    bool startsObject() const
    {
        return lex_.isSymbol("object") || lex_.isSymbol("inherited") || lex_.isSymbol("inline");
    }

    TStreamProperty property(int depth)
    {
        TStreamProperty p;
        lex_.check(Tok::Symbol);
        p.Name = lex_.text;
        lex_.next();
        while (lex_.isChar('.')) {
            lex_.next();
            lex_.check(Tok::Symbol);
            p.Name += u'.' + lex_.text;
            lex_.next();
        }
        lex_.checkChar('=');
        lex_.next();
        p.Value = value(depth + 1);
        return p;
    }

    TStreamValue value(int depth)
    {
        if (depth > MaxStreamNesting)
            lex_.error(QStringLiteral("Nesting too deep"));
        TStreamValue v;
        switch (lex_.tok) {
        case Tok::Integer:
            v = TStreamValue::Int(lex_.integer());
            lex_.next();
            return v;
        case Tok::Float:
            v.Float = lex_.floating();
            v.Type = lex_.floatType == u's' ? vaSingle
                     : lex_.floatType == u'c' ? vaCurrency
                     : lex_.floatType == u'd' ? vaDate
                                               : vaExtended;
            lex_.next();
            return v;
        case Tok::String: {
            QString s = lex_.value;
            bool wide = lex_.wide;
            lex_.next();
            // Parts joined by + may stand on separate lines, which is how the writer breaks up
            // long strings. One wide part makes the whole value vaWString.
            while (lex_.isChar('+')) {
                lex_.next();
                lex_.check(Tok::String);
                s += lex_.value;
                wide = wide || lex_.wide;
                lex_.next();
            }
            v = TStreamValue::Str(s);
            if (wide)
                v.Type = vaWString;
            return v;
        }
        case Tok::Symbol:
            if (lex_.isSymbol("True")) {
                v.Type = vaTrue;
            } else if (lex_.isSymbol("False")) {
                v.Type = vaFalse;
            } else if (lex_.isSymbol("nil")) {
                v.Type = vaNil;
            } else {
                v.Type = vaIdent;
                v.Text = lex_.text;
                lex_.next();
                // A dotted identifier such as Form1.Button1 is kept as one text. The next
                // property's name cannot be taken for part of it, since no dot stands between
                // them.
                while (lex_.isChar('.')) {
                    lex_.next();
                    lex_.check(Tok::Symbol);
                    v.Text += u'.' + lex_.text;
                    lex_.next();
                }
                return v;
            }
            lex_.next();
            return v;
        case Tok::Char:
            break;
        case Tok::End:
            lex_.error(QStringLiteral("Invalid property value"));
        }
        switch (lex_.ch.unicode()) {
        case '[':
            v.Type = vaSet;
            lex_.next();
            // An empty set is accepted here; inside the loop a name must follow each comma, so
            // [akLeft,] is refused.
            if (!lex_.isChar(']')) {
                for (;;) {
                    lex_.check(Tok::Symbol);
                    v.Names << lex_.text;
                    lex_.next();
                    if (lex_.isChar(']'))
                        break;
                    lex_.checkChar(',');
                    lex_.next();
                }
            }
            lex_.next();
            return v;
        case '(':
            v.Type = vaList;
            lex_.next();
            // Elements follow each other without commas. Two strings with a blank between them are
            // two elements, and joined by + they are one.
            while (!lex_.isChar(')'))
                v.List.push_back(value(depth + 1));
            lex_.next();
            return v;
        case '{':
            v.Type = vaBinary;
            // next() is not called first, since it would swallow the opening digits as a token;
            // binary() itself moves on past the closing brace.
            v.Bytes = lex_.binary();
            return v;
        case '<':
            v.Type = vaCollection;
            lex_.next();
            while (!lex_.isChar('>')) {
                TStreamItem item;
                lex_.checkSymbol("item");
                lex_.next();
                if (lex_.isChar('[')) {
                    lex_.next();
                    item.Order = lex_.integer();
                    lex_.next();
                    lex_.checkChar(']');
                    lex_.next();
                }
                // The item adds no depth of its own; property() counts one level for the value.
                while (!lex_.isSymbol("end"))
                    item.Properties.push_back(property(depth));
                lex_.next();
                v.Items.push_back(std::move(item));
            }
            lex_.next();
            return v;
        default:
            lex_.error(QStringLiteral("Invalid property value"));
        }
    }

    Lexer lex_;
};

// ---- writing ----

QString quotedString(const QString& s)
{
    // Printable ASCII goes between quotes; every other character as a #code.
    if (s.isEmpty())
        return QStringLiteral("''");
    // Switching between the two forms needs no plus sign, because the lexer reads touching parts
    // as one string. For example a'b and a line feed become 'a''b'#10.
    QString out;
    bool inQuote = false;
    for (QChar c : s) {
        const ushort u = c.unicode();
        if (u >= 32 && u < 127) {
            if (!inQuote) {
                out += u'\'';
                inQuote = true;
            }
            out += c;
            if (c == u'\'')
                out += c;
        } else {
            if (inQuote) {
                out += u'\'';
                inQuote = false;
            }
            out += u'#' + QString::number(u);
        }
    }
    if (inQuote)
        out += u'\'';
    return out;
}

class TextWriter {
public:
    QString out;

    void line(int indent, const QString& text)
    {
        out += QString(indent, u' ') + text + QStringLiteral("\r\n");
    }

    void object(const TStreamObject& o, int indent)
    {
        QString head = o.Inherited ? QStringLiteral("inherited ") : o.Inline ? QStringLiteral("inline ") : QStringLiteral("object ");
        if (!o.Name.isEmpty())
            head += o.Name + QStringLiteral(": ");
        head += o.ClassName;
        if (o.ChildPos)
            head += QStringLiteral(" [%1]").arg(*o.ChildPos);
        line(indent, head);
        // Properties go before the children, the order the parser requires.
        properties(o.Properties, indent + 2);
        for (const TStreamObject& child : o.Children)
            object(child, indent + 2);
        line(indent, QStringLiteral("end"));
    }

    void properties(const std::vector<TStreamProperty>& props, int indent)
    {
        for (const TStreamProperty& p : props) {
            out += QString(indent, u' ') + p.Name + QStringLiteral(" = ");
            value(p.Value, indent);
            out += QStringLiteral("\r\n");
        }
    }

    // Writes the value after "Name = " or at the start of a list line; no final line break.
    void value(const TStreamValue& v, int indent)
    {
        switch (v.Type) {
        case vaNull: out += QStringLiteral("nil"); return;  // no text form; read back as nil
        case vaList:
            if (v.List.empty()) {
                out += QStringLiteral("()");
                return;
            }
            out += u'(';
            for (const TStreamValue& item : v.List) {
                out += QStringLiteral("\r\n") + QString(indent + 2, u' ');
                value(item, indent + 2);
            }
            out += u')';
            return;
        case vaInt8: case vaInt16: case vaInt32: case vaInt64:
            out += QString::number(v.Integer);
            return;
        case vaExtended: case vaDouble: out += StreamFloatText(v.Float); return;
        case vaSingle: out += StreamFloatText(v.Float, true) + u's'; return;
        case vaCurrency: out += StreamFloatText(v.Float) + u'c'; return;
        case vaDate: out += StreamFloatText(v.Float) + u'd'; return;
        case vaString: case vaLString: case vaWString: case vaUTF8String:
            string(v.Text, indent);
            return;
        case vaIdent: out += v.Text; return;
        case vaFalse: out += QStringLiteral("False"); return;
        case vaTrue: out += QStringLiteral("True"); return;
        case vaNil: out += QStringLiteral("nil"); return;
        case vaBinary: {
            if (v.Bytes.isEmpty()) {
                out += QStringLiteral("{}");
                return;
            }
            out += u'{';
            // 32 bytes make a line of 64 hex digits, so 70 bytes give lines of 32, 32 and 6 bytes.
            // Lines break between whole bytes, which binary() needs.
            for (qsizetype i = 0; i < v.Bytes.size(); i += 32)
                out += QStringLiteral("\r\n") + QString(indent + 2, u' ') +
                       QString::fromLatin1(v.Bytes.mid(i, 32).toHex().toUpper());
            out += u'}';
            return;
        }
        case vaSet:
            out += u'[' + v.Names.join(QStringLiteral(", ")) + u']';
            return;
        case vaCollection:
            out += u'<';
            for (const TStreamItem& item : v.Items) {
                out += QStringLiteral("\r\n") + QString(indent + 2, u' ') + QStringLiteral("item");
                if (item.Order)
                    out += QStringLiteral(" [%1]").arg(*item.Order);
                out += QStringLiteral("\r\n");
                properties(item.Properties, indent + 4);
                out += QString(indent + 2, u' ') + QStringLiteral("end");
            }
            out += u'>';
            return;
        }
    }

    // A long string is written as pieces of at most 64 characters joined by " +".
    void string(const QString& s, int indent)
    {
        if (s.size() <= 64) {
            out += quotedString(s);
            return;
        }
        // 150 characters give pieces of 64, 64 and 22, with a plus after the first two. The count
        // is of UTF-16 units, so a surrogate pair can be split; both halves are written as # codes
        // and joined again when read.
        for (qsizetype i = 0; i < s.size(); i += 64) {
            out += QStringLiteral("\r\n") + QString(indent + 2, u' ') + quotedString(s.mid(i, 64));
            if (i + 64 < s.size())
                out += QStringLiteral(" +");
        }
    }
};

} // namespace

QString StreamFloatText(double value, bool single)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    char buf[64];
    // Without a precision to_chars gives the fewest digits that restore the value. A single must
    // be narrowed first: 0.1 held as a single would otherwise print as 0.10000000149011612.
    const auto r = single ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(value))
                          : std::to_chars(buf, buf + sizeof buf, value);
    // to_chars writes no terminating zero, so the length comes from the returned pointer.
    QString s = QString::fromLatin1(buf, r.ptr - buf);
    const qsizetype e = s.indexOf(u'e');
    if (e < 0)
        return s;
    QString mantissa = s.left(e);
    // Converting through an integer drops the plus sign and leading zeros: 1e+20 becomes 1E20 and
    // 2.5e-05 becomes 2.5E-5.
    const int exponent = s.mid(e + 1).toInt();
    return mantissa + u'E' + QString::number(exponent);
}

TStreamObject ParseObjectText(const QString& text)
{
    TextParser parser(text);
    return parser.object(0);
}

QString WriteObjectText(const TStreamObject& object)
{
    TextWriter writer;
    writer.object(object, 0);
    return writer.out;
}

} // namespace rtl
