/*
 * Compiles a filter text into a tree, tests rows against it, and sorts row numbers by a list of
 * keys. The constructor runs tokenize and Parser once, which resolves field names and converts
 * literals, so that Matches only walks the tree with evaluate, valueOf and compare. Conditions
 * have three outcomes, where comparing with NULL gives Unknown, and a row passes on True alone.
 * Filter and sort read cells from the dataset's TRowBuffer, using the index found in FieldDefs as
 * the buffer column, so the two must keep the same order.
 */
#include "platform/data/DataSetFilter.h"

#include "platform/rtl/rtlDateTime.h"
#include "platform/rtl/rtlEncoding.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlFloat.h"
#include "platform/rtl/rtlStrUtils.h"

#include <QRegularExpression>
#include <algorithm>

namespace rtl {

namespace {

// Unknown is kept apart from False because NOT turns False into True but leaves Unknown alone.
enum class Truth { False, True, Unknown };

Truth negate(Truth t)
{
    return t == Truth::Unknown ? t : (t == Truth::True ? Truth::False : Truth::True);
}

// kind tells which member counts: text for Text, number for Number and Date, where a date is its
// day number. A literal converted from a text also keeps its original spelling in text.
struct Value {
    enum Kind { Null, Number, Date, Text } kind = Null;
    double number = 0;
    QString text;
};

enum class TokenKind { End, Name, Text, Number, Symbol };

struct Token {
    TokenKind kind = TokenKind::End;
    QString text;
};

[[noreturn]] void syntaxError(const QString& filter)
{
    throw EDatabaseError(QStringLiteral("Filter expression incorrectly terminated or invalid: %1").arg(filter));
}

// Splits the filter into tokens without knowing keywords: AND, LIKE or NULL come out as names and
// the parser recognises them by their place. A character that starts no token raises the syntax
// error.
std::vector<Token> tokenize(const QString& s)
{
    std::vector<Token> tokens;
    int i = 0;
    const int n = static_cast<int>(s.size());
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == u'\'') {
            QString text;
            // A doubled quote stands for one quote, so 'O''Neil' gives O'Neil. Reaching the end
            // before the closing quote is an error.
            for (++i;; ++i) {
                if (i >= n)
                    syntaxError(s);
                if (s[i] == u'\'') {
                    if (i + 1 < n && s[i + 1] == u'\'') {
                        text += u'\'';
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                text += s[i];
            }
            tokens.push_back({TokenKind::Text, text});
        } else if (c == u'[') {
            // All up to the closing bracket is the name as written, which lets names with spaces
            // through, such as [Order No].
            const int close = static_cast<int>(s.indexOf(u']', i));
            if (close < 0)
                syntaxError(s);
            tokens.push_back({TokenKind::Name, s.mid(i + 1, close - i - 1)});
            i = close + 1;
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && s[i + 1].isDigit())) {
            int j = i;
            // A sign belongs to the number only right after an e: "1e-5" is one token, "5-3" is
            // three. s[j - 1] stays inside the token, as its first character is a digit or a dot.
            while (j < n && (s[j].isDigit() || s[j] == u'.' || s[j] == u'e' || s[j] == u'E' ||
                             ((s[j] == u'-' || s[j] == u'+') && (s[j - 1] == u'e' || s[j - 1] == u'E'))))
                ++j;
            tokens.push_back({TokenKind::Number, s.mid(i, j - i)});
            i = j;
        } else if (c.isLetter() || c == u'_') {
            int j = i;
            while (j < n && (s[j].isLetterOrNumber() || s[j] == u'_' || s[j] == u'.' || s[j] == u'$'))
                ++j;
            tokens.push_back({TokenKind::Name, s.mid(i, j - i)});
            i = j;
        } else if (c == u'<' || c == u'>') {
            // The two-character operators are tried first, otherwise "<=" would fall apart into
            // "<" and "=".
            if (i + 1 < n && (s[i + 1] == u'=' || (c == u'<' && s[i + 1] == u'>'))) {
                tokens.push_back({TokenKind::Symbol, s.mid(i, 2)});
                i += 2;
            } else {
                tokens.push_back({TokenKind::Symbol, QString(c)});
                ++i;
            }
        } else if (c == u'=' || c == u'(' || c == u')' || c == u'-') {
            tokens.push_back({TokenKind::Symbol, QString(c)});
            ++i;
        } else {
            syntaxError(s);
        }
    }
    // The closing End token lets peek work without a length test. parseOperand steps past it only
    // to raise the error at once.
    tokens.push_back({});
    return tokens;
}

// Turns a LIKE pattern into an anchored regular expression, so the whole text must match: 'A.B%'
// becomes A\.B.* and does not match "xA.B". Other characters are escaped, the dot also matches
// line breaks, and case counts.
QRegularExpression likePattern(const QString& pattern)
{
    QString rx;
    for (QChar c : pattern) {
        if (c == u'%' || c == u'*')
            rx += QStringLiteral(".*");
        else if (c == u'_')
            rx += u'.';
        else
            rx += QRegularExpression::escape(QString(c));
    }
    return QRegularExpression(QRegularExpression::anchoredPattern(rx),
                              QRegularExpression::DotMatchesEverythingOption);
}

} // namespace

// The kind decides which members are set. Not, Like and IsNull use left alone; Or, And and Compare
// use both sides; negated serves only IS NOT NULL and NOT LIKE.
struct TFilterExpression::Node {
    enum Kind { Or, And, Not, Compare, Like, IsNull, Field, Literal } kind;
    std::unique_ptr<Node> left, right;
    QString op;
    int field = -1;
    Value literal;
    QRegularExpression pattern;
    bool negated = false;

    Node(Kind k) : kind(k) {}
};

namespace {

using Node = TFilterExpression::Node;

// A recursive descent parser with one method per level of binding, OR loosest, then AND, then NOT,
// then the single predicate. "A=1 OR B=2 AND NOT C=3" thus groups as A=1 OR (B=2 AND (NOT C=3)).
// It holds the text and the dataset by reference, so both must outlive it.
class Parser {
public:
    Parser(const QString& text, const TDataSet& dataset)
        : text_(text), dataset_(dataset), tokens_(tokenize(text))
    {
    }

    std::unique_ptr<Node> parse()
    {
        auto root = parseOr();
        // parseOr stops at the first token it cannot use. Without this check "A = 1 B = 2" would
        // be accepted and its second half ignored.
        if (peek().kind != TokenKind::End)
            syntaxError(text_);
        return root;
    }

private:
    const Token& peek() const { return tokens_[pos_]; }
    bool isWord(const char* word) const
    {
        return peek().kind == TokenKind::Name && peek().text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool isSymbol(const char* symbol) const
    {
        return peek().kind == TokenKind::Symbol && peek().text == QLatin1String(symbol);
    }
    void expectSymbol(const char* symbol)
    {
        if (!isSymbol(symbol))
            syntaxError(text_);
        ++pos_;
    }

    std::unique_ptr<Node> binary(Node::Kind kind, std::unique_ptr<Node> l, std::unique_ptr<Node> r)
    {
        auto n = std::make_unique<Node>(kind);
        n->left = std::move(l);
        n->right = std::move(r);
        return n;
    }

    // Groups from the left, so "A=1 OR B=2 OR C=3" becomes ((A=1 OR B=2) OR C=3), and evaluate
    // stops at the first True.
    std::unique_ptr<Node> parseOr()
    {
        auto left = parseAnd();
        while (isWord("OR")) {
            ++pos_;
            left = binary(Node::Or, std::move(left), parseAnd());
        }
        return left;
    }

    std::unique_ptr<Node> parseAnd()
    {
        auto left = parseNot();
        while (isWord("AND")) {
            ++pos_;
            left = binary(Node::And, std::move(left), parseNot());
        }
        return left;
    }

    std::unique_ptr<Node> parseNot()
    {
        // NOT takes just the next predicate: "NOT A=1 AND B=2" means (NOT A=1) AND B=2. The
        // recursion allows a repeated NOT.
        if (isWord("NOT")) {
            ++pos_;
            auto n = std::make_unique<Node>(Node::Not);
            n->left = parseNot();
            return n;
        }
        return parsePredicate();
    }

    std::unique_ptr<Node> parsePredicate()
    {
        // Parentheses hold whole conditions, not operands, so "(A) = 1" is a syntax error.
        if (isSymbol("(")) {
            ++pos_;
            auto inner = parseOr();
            expectSymbol(")");
            return inner;
        }
        auto left = parseOperand();
        // This test is how a filter finds NULLs, since "A = NULL" is Unknown for each row and
        // matches none.
        if (isWord("IS")) {
            ++pos_;
            auto n = std::make_unique<Node>(Node::IsNull);
            if (isWord("NOT")) {
                ++pos_;
                n->negated = true;
            }
            if (!isWord("NULL"))
                syntaxError(text_);
            ++pos_;
            n->left = std::move(left);
            return n;
        }
        bool negated = false;
        // After an operand NOT is accepted only in front of LIKE; the negation goes into the Like
        // node, not into a Not node above it.
        if (isWord("NOT")) {
            ++pos_;
            negated = true;
            if (!isWord("LIKE"))
                syntaxError(text_);
        }
        if (isWord("LIKE")) {
            ++pos_;
            // The pattern has to be a quoted text, which lets the regular expression be built once
            // here instead of for each row.
            if (peek().kind != TokenKind::Text)
                syntaxError(text_);
            auto n = std::make_unique<Node>(Node::Like);
            n->pattern = likePattern(peek().text);
            ++pos_;
            n->negated = negated;
            n->left = std::move(left);
            return n;
        }
        static const char* const ops[] = {"=", "<>", "<", ">", "<=", ">="};
        // isSymbol compares the whole token, so the order of this list does not matter: "<" cannot
        // take half of "<=".
        for (const char* op : ops) {
            if (isSymbol(op)) {
                ++pos_;
                auto n = binary(Node::Compare, std::move(left), parseOperand());
                n->op = QLatin1String(op);
                adaptLiterals(*n);
                return n;
            }
        }
        syntaxError(text_);
    }

    std::unique_ptr<Node> parseOperand()
    {
        const Token t = peek();
        ++pos_;
        auto n = std::make_unique<Node>(Node::Literal);
        switch (t.kind) {
        case TokenKind::Text:
            n->literal = {Value::Text, 0, t.text};
            return n;
        case TokenKind::Number:
            n->literal = {Value::Number, t.text.toDouble(), t.text};
            return n;
        case TokenKind::Symbol:
            // The minus is a sign in front of a number only; "-A" ends in the syntax error below.
            if (t.text == u"-" && peek().kind == TokenKind::Number) {
                n->literal = {Value::Number, -peek().text.toDouble(), u'-' + peek().text};
                ++pos_;
                return n;
            }
            break;
        case TokenKind::Name:
            if (t.text.compare(u"NULL", Qt::CaseInsensitive) == 0)
                return n;  // a null literal
            n->kind = Node::Field;
            n->field = dataset_.FieldDefs().IndexOf(t.text);
            // An unknown name fails while the filter is being built, before a row is tested.
            if (n->field < 0)
                throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(t.text));
            return n;
        case TokenKind::End:
            break;
        }
        syntaxError(text_);
    }

    // A text compared with a date or number field is read once, as that type.
    void adaptLiterals(Node& n)
    {
        // Called for both directions below, so that '5' = A is treated like A = '5'. Pairs other
        // than a field and a quoted text are left alone.
        auto adapt = [&](Node* fieldSide, Node* literalSide) {
            if (fieldSide->kind != Node::Field || literalSide->kind != Node::Literal ||
                literalSide->literal.kind != Value::Text)
                return;
            const TFieldType type = dataset_.FieldDefs().Items(fieldSide->field).DataType;
            Value& v = literalSide->literal;
            if (IsDateTimeFieldType(type)) {
                double d = 0;
                // The SQL form is tried first, and only other spellings go to the platform's own
                // reader. A text neither can read raises an error.
                if (!SQLTextToDateTime(v.text, d) && !TryStrToDateTime(v.text, d))
                    throw EDatabaseError(QString::fromLatin1(msg::InvalidDateTime).replace(QStringLiteral("%s"), v.text));
                v = {Value::Date, d, v.text};
            } else if (StorageOf(type) == TValueStorage::Integer || StorageOf(type) == TValueStorage::Float) {
                // Unlike a date, a text that is no number raises nothing and stays a text. That
                // keeps the partial compare usable on numbers: A = '12*' on an integer field
                // matches 12 and 120.
                double d = 0;
                if (TryStrToFloat(v.text, d) || TryStrToFloat(v.text, d, TFormatSettings()))
                    v = {Value::Number, d, v.text};
            }
        };
        adapt(n.left.get(), n.right.get());
        adapt(n.right.get(), n.left.get());
    }

    const QString& text_;
    const TDataSet& dataset_;
    std::vector<Token> tokens_;
    size_t pos_ = 0;
};

// Works for Literal and Field nodes only, the two kinds parseOperand builds; other nodes have no
// field index.
Value valueOf(const Node& n, const TDataSet& dataset, int row)
{
    if (n.kind == Node::Literal)
        return n.literal;
    const TRowBuffer& b = dataset.Buffer();
    if (b.IsNull(row, n.field))
        return {};
    const TFieldType type = dataset.FieldDefs().Items(n.field).DataType;
    switch (StorageOf(type)) {
    // Integers become doubles so that they compare with any number literal; whole numbers are
    // exact up to 2^53.
    case TValueStorage::Integer: return {Value::Number, static_cast<double>(b.Integer(row, n.field)), {}};
    case TValueStorage::Float:
        return {IsDateTimeFieldType(type) ? Value::Date : Value::Number, b.Float(row, n.field), {}};
    case TValueStorage::Text: return {Value::Text, 0, b.Text(row, n.field)};
    case TValueStorage::Bytes: return {Value::Text, 0, StringFromAnsi(b.Bytes(row, n.field))};
    }
    return {};
}

// NULL is handled first, so an Unknown can come from nowhere else in here. literalRight limits the
// trailing asterisk to what was typed in the filter; an asterisk stored in a field on the right is
// an ordinary character.
Truth compare(const Value& a, const Value& b, const QString& op, bool literalRight)
{
    if (a.kind == Value::Null || b.kind == Value::Null)
        return Truth::Unknown;
    int c;
    // As soon as one side is a text, both are compared as texts. A text field holding "5.0" is
    // therefore not equal to the literal 5, which becomes "5".
    if (a.kind == Value::Text || b.kind == Value::Text) {
        const QString x = a.kind == Value::Text ? a.text : QString::number(a.number, 'g', 17);
        const QString y = b.kind == Value::Text ? b.text : QString::number(b.number, 'g', 17);
        // The platform's partial compare: 'abc*' on the right matches texts that start with abc.
        if (op == u"=" && literalRight && b.kind == Value::Text && y.endsWith(u'*'))
            return x.startsWith(y.chopped(1)) ? Truth::True : Truth::False;
        c = CompareStr(x, y);
    } else {
        c = a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
    }
    bool r = false;
    if (op == u"=") r = c == 0;
    else if (op == u"<>") r = c != 0;
    else if (op == u"<") r = c < 0;
    else if (op == u">") r = c > 0;
    else if (op == u"<=") r = c <= 0;
    else if (op == u">=") r = c >= 0;
    return r ? Truth::True : Truth::False;
}

Truth evaluate(const Node& n, const TDataSet& dataset, int row)
{
    switch (n.kind) {
    case Node::Or: {
        const Truth l = evaluate(*n.left, dataset, row);
        // True on the left settles the result. An Unknown does not, so the right side is still
        // read: Unknown OR True is True.
        if (l == Truth::True)
            return l;
        const Truth r = evaluate(*n.right, dataset, row);
        if (r == Truth::True)
            return r;
        return l == Truth::Unknown || r == Truth::Unknown ? Truth::Unknown : Truth::False;
    }
    case Node::And: {
        const Truth l = evaluate(*n.left, dataset, row);
        // The mirror image of Or: one False decides, even against Unknown.
        if (l == Truth::False)
            return l;
        const Truth r = evaluate(*n.right, dataset, row);
        if (r == Truth::False)
            return r;
        return l == Truth::Unknown || r == Truth::Unknown ? Truth::Unknown : Truth::True;
    }
    case Node::Not: return negate(evaluate(*n.left, dataset, row));
    case Node::IsNull: {
        const bool isNull = valueOf(*n.left, dataset, row).kind == Value::Null;
        // The inequality flips the answer when negated is set. IS NULL and IS NOT NULL thus give
        // True or False, never Unknown.
        return isNull != n.negated ? Truth::True : Truth::False;
    }
    case Node::Like: {
        const Value v = valueOf(*n.left, dataset, row);
        if (v.kind == Value::Null)
            return Truth::Unknown;
        // A number is matched by its digits, so 120 fits '12%', and a date is matched by its day
        // number.
        const QString text = v.kind == Value::Text ? v.text : QString::number(v.number, 'g', 17);
        return n.pattern.match(text).hasMatch() != n.negated ? Truth::True : Truth::False;
    }
    case Node::Compare:
        return compare(valueOf(*n.left, dataset, row), valueOf(*n.right, dataset, row), n.op,
                       n.right->kind == Node::Literal);
    case Node::Field: {
        // A field alone is a Boolean test.
        const Value v = valueOf(n, dataset, row);
        if (v.kind == Value::Null)
            return Truth::Unknown;
        return v.number != 0 ? Truth::True : Truth::False;
    }
    case Node::Literal: break;
    }
    return Truth::Unknown;
}

} // namespace

// The Parser is a temporary that ends with this initialisation, but the dataset is kept by pointer
// and must outlive the expression. A bad filter raises here, so no half-built object remains.
TFilterExpression::TFilterExpression(const QString& text, const TDataSet& dataset)
    : root_(Parser(text, dataset).parse())
{
    dataset_ = &dataset;
}

// Defined here because destroying root_ needs the complete Node, which only this file has.
TFilterExpression::~TFilterExpression() = default;

// Unknown counts as no match, so a row whose A is NULL passes neither "A = 1" nor "NOT A = 1". The
// row number is not checked against the row count.
bool TFilterExpression::Matches(int row) const
{
    return evaluate(*root_, *dataset_, row) == Truth::True;
}

// Reads two spellings. With indexFieldNames, "NAME:DN;ID" gives NAME descending without regard to
// case, then ID with the defaults; otherwise the form is "NAME DESC, [Order No]". Empty parts are
// skipped, and an unknown field raises an error.
std::vector<TSortKey> ParseSortKeys(const QString& text, bool indexFieldNames, const TDataSet& dataset)
{
    std::vector<TSortKey> keys;
    const QStringList parts = text.split(indexFieldNames ? u';' : u',', Qt::SkipEmptyParts);
    for (QString part : parts) {
        part = part.trimmed();
        if (part.isEmpty())
            continue;
        TSortKey key;
        QString name = part;
        if (indexFieldNames) {
            const int colon = static_cast<int>(part.lastIndexOf(u':'));
            // The last colon splits off the flags, so a name may contain a colon itself if flags
            // follow. A part that begins with its only colon is taken whole as the name.
            if (colon > 0) {
                const QString flags = part.mid(colon + 1).toUpper();
                name = part.left(colon).trimmed();
                key.Descending = flags.contains(u'D');
                key.CaseInsensitive = flags.contains(u'N');
            }
        } else {
            // The direction must follow white space, so a field named just DESC, or one ending in
            // those letters, is still read as a name.
            static const QRegularExpression direction(QStringLiteral("^(.*?)\\s+(ASC|DESC|ASCENDING|DESCENDING)$"),
                                                      QRegularExpression::CaseInsensitiveOption);
            const auto m = direction.match(part);
            if (m.hasMatch()) {
                name = m.captured(1).trimmed();
                key.Descending = m.captured(2).startsWith(u'D', Qt::CaseInsensitive);
            }
            // Done after the direction is cut off, since in "[Order No] DESC" the part does not
            // end with the bracket before that.
            if (name.startsWith(u'[') && name.endsWith(u']'))
                name = name.mid(1, name.size() - 2);
        }
        key.Field = dataset.FieldDefs().IndexOf(name);
        if (key.Field < 0)
            throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(name));
        keys.push_back(key);
    }
    return keys;
}

// Reorders the row numbers only; the buffer is untouched. The sort is stable, so rows equal in all
// keys keep their incoming order, and an empty key list changes nothing.
void SortRows(std::vector<int>& rows, const std::vector<TSortKey>& keys, const TDataSet& dataset)
{
    const TRowBuffer& b = dataset.Buffer();
    auto compareKey = [&](const TSortKey& k, int x, int y) {
        const bool nx = b.IsNull(x, k.Field), ny = b.IsNull(y, k.Field);
        // NULL sorts before any value, and two NULLs are equal, which leaves the decision to the
        // next key. A descending key turns this round and puts NULLs last.
        if (nx || ny)
            return nx == ny ? 0 : (nx ? -1 : 1);
        switch (b.Storage(k.Field)) {
        case TValueStorage::Integer: {
            const qint64 a = b.Integer(x, k.Field), c = b.Integer(y, k.Field);
            return a < c ? -1 : (a > c ? 1 : 0);
        }
        case TValueStorage::Float: {
            const double a = b.Float(x, k.Field), c = b.Float(y, k.Field);
            return a < c ? -1 : (a > c ? 1 : 0);
        }
        case TValueStorage::Text:
            // RawText spares a copy per comparison, which works because the buffer keeps its rows
            // during the sort.
            return k.CaseInsensitive ? AnsiCompareText(b.RawText(x, k.Field), b.RawText(y, k.Field))
                                     : CompareStr(b.RawText(x, k.Field), b.RawText(y, k.Field));
        case TValueStorage::Bytes: {
            const int c = b.Bytes(x, k.Field).compare(b.Bytes(y, k.Field));
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        }
        return 0;
    };
    std::stable_sort(rows.begin(), rows.end(), [&](int x, int y) {
        for (const TSortKey& k : keys) {
            const int c = compareKey(k, x, y);
            // Only a difference decides. Equal keys must not return true for either direction, as
            // std::stable_sort requires a strict ordering.
            if (c != 0)
                return k.Descending ? c > 0 : c < 0;
        }
        return false;
    });
}

} // namespace rtl
