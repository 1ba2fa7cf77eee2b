/*
 * Evaluates expression texts, either whole or embedded in a report or HTML text, and lists the
 * function calls in them. Parse leads to calculate, where compile cuts the text into tokens and
 * puts them in reverse Polish order, evaluate runs them on a stack of typed texts, and shownValue
 * makes the result readable. Compiled code is cached by expression text and dropped when the
 * function names or their case rule change. When a function call is cancelled, what is left on the
 * stack is turned back into an expression for a later pass. Most faults come back as the result
 * text, marked "CalcErr-" or "Calculation error".
 */
#include "xrcommon/xrCalculator.h"

#include "platform/rtl/rtlDateTime.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlFloat.h"
#include "platform/rtl/rtlFormatSettings.h"
#include "platform/rtl/rtlMath.h"
#include "platform/rtl/rtlStrUtils.h"
#include "xrcommon/xrCalcFunctions.h"
#include "xrcommon/xrHTMLParser.h"
#include "xrcommon/xrObjectTextParser.h"

#include <cmath>

using Token = TXrCalculator::Token;

namespace {

// The order gives the operator codes, and the final comma is needed because IsInCommaList matches
// only entries that a comma ends.
const QLatin1String kOperatorWords("^,*,/,mod,div,+,-,not,and,or,xor,>,<,=,<>,>=,<=,");
const QLatin1String kOpenMarker("<<<");
const QLatin1String kCloseMarker(">>>");
const QLatin1String kCalculationError("Calculation error");
// Marks messages that are already complete; calculate puts "Calculation error: " before any fault
// text without it.
const QLatin1String kCalcErrTag("CalcErr-");

// The codes up to opLessEqual are positions in kOperatorWords, and the seven arithmetic operators
// come first because isArithmetic tests a range. The unary signs follow the list, as they share
// the words "+" and "-" and are set by signOperator alone.
enum Operator : short {
    opPower, opMultiply, opDivide, opMod, opDiv, opPlus, opMinus,
    opNot, opAnd, opOr, opXor, opGreater, opLess, opEqual, opNotEqual, opGreaterEqual, opLessEqual,
    // A sign at the start of an expression or after "(": it has one operand, whatever the
    // stack holds when it is reached (in "2-(-(3))" two values are there).
    opUnaryPlus, opUnaryMinus
};

// The operator word list in order, so that an operator's code is its index.
const QStringList& operatorWords()
{
    static const QStringList words = QString(kOperatorWords).split(u',', Qt::SkipEmptyParts);
    return words;
}

int operatorCode(const QString& text)
{
    return static_cast<int>(operatorWords().indexOf(text.toLower()));
}

// Depends on opMinus being the last arithmetic code. The unary signs fall outside the range, so
// callers handle them before asking this, and the code -1 of a non-operator would pass, so the
// token's kind must be tested first.
bool isArithmetic(short code)
{
    return code <= opMinus;
}

bool isUnarySign(short code)
{
    return code == opUnaryPlus || code == opUnaryMinus;
}

// A higher number binds tighter. "not" stands above the comparisons, so "not a = b" means "(not a)
// = b", and "xor" binds tighter than "and", which binds tighter than "or". A unary sign has the
// level of binary plus, so in "-(2)*3" the product is made first and then negated.
int precedence(short code)
{
    switch (code) {
    case opOr: return 0;
    case opAnd: return 1;
    case opXor: return 2;
    case opEqual:
    case opNotEqual: return 3;
    case opLess:
    case opLessEqual:
    case opGreater:
    case opGreaterEqual: return 4;
    case opPlus:
    case opMinus:
    case opUnaryPlus:
    case opUnaryMinus: return 5;
    case opMultiply:
    case opDivide:
    case opMod:
    case opDiv: return 6;
    case opNot: return 7;
    case opPower: return 8;
    default: return -1;
    }
}

bool isStringKind(char16_t kind)
{
    return kind == calckind::String || kind == calckind::WideString;
}

bool isNumberKind(char16_t kind)
{
    return kind == calckind::Integer || kind == calckind::Float;
}

bool isDateKind(char16_t kind)
{
    return kind >= calckind::Date && kind <= calckind::DateTime;
}

// Tells which kinds may be compared. Dates go with date-times, but a time goes only with a time,
// and neither a date nor a string goes with a number.
bool compatibleKinds(char16_t a, char16_t b)
{
    return a == b || (isStringKind(a) && isStringKind(b)) ||
           ((a == calckind::Date || a == calckind::DateTime) &&
            (b == calckind::Date || b == calckind::DateTime)) ||
           (isNumberKind(a) && isNumberKind(b));
}

// Works on the text alone and removes an existing minus instead of adding a second: "-3" becomes
// "3". It looks only at the first character, so a compound text must already be in brackets.
QString negatedText(const QString& text)
{
    return text.startsWith(u'-') ? text.mid(1) : u'-' + text;
}

// The operator token of a sign; a unary one when the sign stands where an operand begins.
TXrCalculator::Token signOperator(const QString& sign, bool unary)
{
    const short code = sign == u"-" ? (unary ? opUnaryMinus : opMinus) : (unary ? opUnaryPlus : opPlus);
    return TXrCalculator::Token{sign, calckind::Operator, code};
}

QString fillPattern(QString pattern, const QString& a, const QString& b = QString())
{
    const qsizetype first = pattern.indexOf(u"%s");
    if (first >= 0)
        pattern.replace(first, 2, a);
    // The search goes on behind the inserted text, so a "%s" inside the first argument, perhaps
    // from the user's expression, is not filled by mistake.
    const qsizetype second = pattern.indexOf(u"%s", first + a.size());
    if (second >= 0)
        pattern.replace(second, 2, b);
    return pattern;
}

QString typeMismatch()
{
    return QStringLiteral("CalcErr-00002: Type mismatch in expression.");
}

QString tooFewOperands(const QString& op)
{
    return fillPattern(QStringLiteral("CalcErr-00003: Too few operands for '%s' operator."), op);
}

QString tooFewParameters(const QString& function)
{
    return fillPattern(QStringLiteral("CalcErr-00005: Too few parameters in '%s' function."), function);
}

QString syntaxError(const QString& expression)
{
    return fillPattern(QStringLiteral("CalcErr-00007: Syntax error in '%s' expression."), expression);
}

// Gives the platform's wording for a bad number but reports it through error instead of throwing,
// so evaluate can stop in the ordinary way.
bool toNumber(const QString& text, double& value, QString& error)
{
    if (CalcTryStrToFloat(text, value))
        return true;
    error = fillPattern(QString::fromLatin1(rtl::msg::InvalidFloat), text);
    return false;
}

// The process-wide decimal separator is "." while an expression is evaluated, and
// comes back on every exit, also when an exception passes.
class DotDecimalSeparator {
public:
    DotDecimalSeparator() : saved_(rtl::FormatSettings().DecimalSeparator)
    {
        rtl::FormatSettings().DecimalSeparator = u'.';
    }
    ~DotDecimalSeparator() { rtl::FormatSettings().DecimalSeparator = saved_; }
    // A copy would restore the separator a second time, perhaps while another evaluation still
    // needs ".".
    DotDecimalSeparator(const DotDecimalSeparator&) = delete;
    DotDecimalSeparator& operator=(const DotDecimalSeparator&) = delete;

private:
    QChar saved_;
};

// Call this once the DotDecimalSeparator of the run is gone, when the separator is the caller's
// own again. In a run started by the parse function the outer guard is still active, so the number
// keeps "." and the outer expression can go on using it.
void localiseNumber(QString& value)
{
    const qsizetype dot = value.indexOf(u'.');
    if (dot >= 0)
        value[dot] = rtl::FormatSettings().DecimalSeparator;
}

// Blanks belong to the token they precede, so joining blanks and text token by token gives the
// source back. findEmbedded and the position counting in ListFunctionParams depend on this.
struct ScanToken {
    QString text;
    QString blanks;
    char16_t kind = 0;
};

// Tokens as the component-stream scanner cuts them, blanks kept, scanner errors
// ending the list quietly.
QVector<ScanToken> scanTokens(const QString& text, bool keepComments)
{
    TObjectTextTokens tokens;
    GetObjectTextTokens(tokens, text, {.KeepBlanks = true, .KeepComments = keepComments});
    QVector<ScanToken> result;
    result.reserve(tokens.size());
    // The scanner's token type is taken over unchanged as the kind, so its numbers have to agree
    // with those in calckind.
    for (const TObjectTextToken& t : tokens)
        result.append({t.TokenString, t.BlanksBeforeToken, static_cast<char16_t>(t.TokenType)});
    return result;
}

// Tokens as the HTML scanner cuts them, text between tags in detail, from the first
// one that starts at or after `from`. A tag is one token, so a call written only inside
// an attribute is not found; yet every occurrence of a found call is replaced, one in an
// attribute too. The whole text is scanned because a scan begun after such a replaced
// occurrence would read the tag's rest as text and fail on its closing quote.
QVector<ScanToken> scanHtmlTokens(const QString& text, qsizetype from)
{
    // Comments are kept only to place the tokens after them; the walk never sees them.
    const THTMLTokens tokens = GetHTMLTokens(text, {.ParseDetails = true, .KeepBlanks = true, .KeepComments = true});
    QVector<ScanToken> result;
    qsizetype cursor = 0;
    for (const THTMLToken& t : tokens) {
        // The scanner gives no positions here, so each token is searched for from the end of the
        // one before. If one cannot be found, the places of those after it are unknown too, and
        // the list ends.
        const qsizetype at = text.indexOf(t.TokenString, cursor);
        if (at < 0)
            break;
        cursor = at + t.TokenString.size();
        if (at >= from && t.TokenType != htmlComment)
            result.append({t.TokenString, t.BlanksBeforeToken, t.TokenType});
    }
    return result;
}

} // namespace

// Numeric results become Float, even whole ones. A type without a kind of its own gives 0, which
// ParamTypeOfKind turns back into fptUnknown.
char16_t KindOfParamType(TFunctionParamType type)
{
    switch (type) {
    case fptString: return calckind::String;
    case fptNumeric: return calckind::Float;
    case fptBoolean: return calckind::Boolean;
    case fptDate: return calckind::Date;
    case fptTime: return calckind::Time;
    case fptDateTime: return calckind::DateTime;
    case fptDbNull: return calckind::Null;
    default: return 0;
    }
}

// Both string kinds and both number kinds fall together. A bare word, such as a field name, has no
// entry and reaches a function as fptUnknown.
TFunctionParamType ParamTypeOfKind(char16_t kind)
{
    switch (kind) {
    case calckind::String:
    case calckind::WideString: return fptString;
    case calckind::Integer:
    case calckind::Float: return fptNumeric;
    case calckind::Null: return fptDbNull;
    case calckind::Date: return fptDate;
    case calckind::Time: return fptTime;
    case calckind::DateTime: return fptDateTime;
    case calckind::Boolean: return fptBoolean;
    default: return fptUnknown;
    }
}

// Holds either the tokens in evaluation order or, after a failed compile, an error text with no
// tokens. It is handed out as const because the cache and running evaluations share it.
struct TXrCalculator::Compiled {
    QVector<Token> rpn;
    QString error;
};

// The value has three uses: the readable result when computed is set, otherwise a rebuilt
// expression or a fault text. The kind is filled in only together with computed.
struct TXrCalculator::Outcome {
    QString value;
    char16_t kind = 0;
    bool computed = false;  // a value of this kind was computed (not put off, no fault)
};

TXrCalculator::TXrCalculator() = default;

TXrCalculator::~TXrCalculator()
{
    VirtualFunctionParams.clear();
}

// Compiled expressions depend on which names are functions, so a change of the
// function names drops them.
void TXrCalculator::SetExternalFunctions(const QString& value)
{
    if (value != externalFunctions_) {
        externalFunctions_ = value;
        cache_.clear();
    }
}

void TXrCalculator::SetFunctionNamesCaseSensitive(bool value)
{
    // The case rule decides which words are operators as well as which are functions, so code
    // compiled under the other rule cannot be reused.
    if (value != caseSensitive_) {
        caseSensitive_ = value;
        cache_.clear();
    }
}

bool TXrCalculator::isExternal(const QString& name) const
{
    return IsInCommaList(name, externalFunctions_, caseSensitive_);
}

// Without a handler the count stays 0, and the function is then called with no arguments.
int TXrCalculator::externalParamCount(const QString& name, TFunctionParamDefs& defs)
{
    int count = 0;
    if (OnGetFunctionParamCount)
        OnGetFunctionParamCount(this, name, count, defs);
    return count;
}

int TXrCalculator::GetFunctionParamCount(const QString& FunctionName, TFunctionParamDefs& FunctionParamDefs)
{
    // The host's names are asked first, so a host function hides a built-in one of the same name.
    // compile uses the same order, and both must agree for a rebuilt expression to keep its
    // meaning.
    if (isExternal(FunctionName))
        return externalParamCount(FunctionName, FunctionParamDefs);
    const int index = FindBuiltInFunction(FunctionName, caseSensitive_);
    if (index >= 0) {
        FunctionParamDefs = BuiltInFunctionParamDefs(index);
        return BuiltInFunctionParamCount(index);
    }
    // A name that is no function takes one parameter, as the count table's last rule says.
    FunctionParamDefs = {TFunctionParamDef{}};
    return 1;
}

// Reverse Polish order of an expression, kept per expression text: an unchanged
// expression is never scanned twice.
std::shared_ptr<const TXrCalculator::Compiled> TXrCalculator::compile(const QString& expression)
{
    if (auto it = cache_.constFind(expression); it != cache_.constEnd())
        return it.value();

    // Operands go straight to the output while operators, functions and "(" wait on the stack
    // until their operands are out: "1+2*3" becomes 1 2 3 * +.
    auto code = std::make_shared<Compiled>();
    QVector<ScanToken> tokens = scanTokens(expression, false);
    QVector<Token>& out = code->rpn;
    QVector<Token> stack;
    // The previous token's text if it was an operator, a bracket or a comma, and empty after an
    // operand, after a function name or at the start. It tells a sign that belongs to a number
    // from an operator between two values.
    QString remembered;
    // No token yet, or "(" just before: a sign here is unary.
    bool operandStarts = true;
    auto isOperator = [&](const QString& text) { return IsInCommaList(text, kOperatorWords, caseSensitive_); };
    auto pushOperator = [&](Token op) {
        // Waiting operators of the same or a higher level go out first, which makes "8-3-2" mean
        // (8-3)-2. "^" skips this and so groups from the right: "2^3^2" is 2^9 = 512. Waiting
        // functions go out too, since a function without brackets, as in "date + 1", has no ")" to
        // release it.
        if (op.code != opPower) {
            const int level = precedence(op.code);
            while (!stack.isEmpty() && (stack.last().kind == calckind::Function ||
                                        (stack.last().kind == calckind::Operator &&
                                         precedence(stack.last().code) >= level)))
                out.append(stack.takeLast());
        }
        stack.append(std::move(op));
    };
    auto fail = [&](const QString& message) {
        code->rpn.clear();
        code->error = message;
    };

    for (qsizetype i = 0; i < tokens.size() && code->error.isEmpty(); ++i) {
        ScanToken& t = tokens[i];
        if (t.text.isEmpty())
            continue;
        const bool op = isOperator(t.text);
        // An operator right after another one or after a comma is allowed only as the sign of an
        // unsigned number. In "2 * - 3" the minus is joined to the 3, giving the single operand
        // -3; before a name or a bracket it is reported as two adjacent operators.
        if (op && !remembered.isEmpty() && (remembered == u"," || isOperator(remembered))) {
            if ((t.text == u"+" || t.text == u"-") && i + 1 < tokens.size() &&
                isNumberKind(tokens[i + 1].kind) && !tokens[i + 1].text.startsWith(u'+') &&
                !tokens[i + 1].text.startsWith(u'-')) {
                tokens[i + 1].text.prepend(t.text);
                remembered = t.text;
                continue;
            }
            fail(fillPattern(QStringLiteral("CalcErr-00006: Two adjacent operators found: '%s' and '%s'."),
                             remembered, t.text));
            break;
        }

        Token token{t.text, t.kind, -1};
        if (op && operandStarts && (t.text == u"+" || t.text == u"-")) {
            token = signOperator(t.text, true);
        } else if (op) {
            token.kind = calckind::Operator;
            token.code = static_cast<short>(operatorCode(t.text));
        } else if (isExternal(t.text)) {
            // A host function keeps the code -1, which is how callFunction later tells it from a
            // built-in one.
            token.kind = calckind::Function;
        } else if (const int builtIn = FindBuiltInFunction(t.text, caseSensitive_); builtIn >= 0) {
            token.kind = calckind::Function;
            token.code = static_cast<short>(builtIn);
        }

        if (token.kind == calckind::Function || t.text == u"(") {
            stack.append(std::move(token));
        } else if (t.text == u")" || t.text == u",") {
            bool matched = false;
            // Both ")" and "," send out the operators waiting since the last "(". Only ")" then
            // removes the bracket and releases the function before it, so "max(1,2+3)" becomes 1 2
            // 3 + max. If no "(" is waiting, as in "1,2", it is a syntax error.
            while (!stack.isEmpty()) {
                if (stack.last().text == u"(" && stack.last().kind != calckind::Function) {
                    matched = true;
                    break;
                }
                out.append(stack.takeLast());
            }
            if (!matched) {
                fail(syntaxError(expression));
                break;
            }
            if (t.text == u")") {
                stack.removeLast();
                if (!stack.isEmpty() && stack.last().kind == calckind::Function)
                    out.append(stack.takeLast());
            }
        } else if (token.kind == calckind::Operator) {
            pushOperator(std::move(token));
        } else {
            // The scanner may deliver a sign and its number as one token. After an operand or ")"
            // that sign is really an operator, so if "5-3" arrives as 5 and -3, it is split into
            // minus and 3; otherwise two values would stand side by side with nothing between
            // them.
            if ((remembered.isEmpty() || remembered == u")") && isNumberKind(token.kind) &&
                token.text.size() > 1 && (token.text[0] == u'+' || token.text[0] == u'-')) {
                pushOperator(signOperator(token.text.left(1), operandStarts));
                token.text.remove(0, 1);
            }
            // Only bare words become booleans; the quoted text 'true' stays a string.
            if (token.kind == calckind::Symbol &&
                (token.text.compare(u"true", Qt::CaseInsensitive) == 0 ||
                 token.text.compare(u"false", Qt::CaseInsensitive) == 0))
                token.kind = calckind::Boolean;
            out.append(std::move(token));
        }
        remembered = (op || t.text == u"(" || t.text == u")" || t.text == u",") ? t.text : QString();
        operandStarts = t.text == u"(";
    }
    if (code->error.isEmpty())
        while (!stack.isEmpty())
            out.append(stack.takeLast());

    // Templates are finite; a runaway caller feeding ever new texts must not grow the cache forever.
    if (cache_.size() >= 4096)
        cache_.clear();
    // A failed compile is kept as well, so a faulty expression used on every record gives its
    // message without being scanned again.
    cache_.insert(expression, code);
    return code;
}

bool TXrCalculator::callFunction(const Token& fn, QVector<Token>& stack, bool& cancel, QString& error)
{
    // A compiled function without a built-in index was the host's when it was compiled,
    // and the compiled code is dropped whenever the host's names change.
    TFunctionParamDefs defs;
    const int count = fn.code >= 0 ? BuiltInFunctionParamCount(fn.code) : externalParamCount(fn.text, defs);
    if (stack.size() < count) {
        error = tooFewParameters(fn.text);
        return false;
    }
    // The arguments are the topmost values, the last one on top, so reading upward from here gives
    // them in written order.
    const qsizetype first = stack.size() - count;
    TFunctionParams params;
    params.reserve(count);
    for (qsizetype i = first; i < stack.size(); ++i)
        params.append(TFunctionParam{QString(), ParamTypeOfKind(stack[i].kind), stack[i].text});

    TFunctionValue value;
    if (fn.code < 0) {
        if (OnGetFunctionValue)
            OnGetFunctionValue(this, fn.text, params, value, cancel, error);
    } else {
        CalculateBuiltInFunction(*this, fn.code, params, value, cancel, error);
    }
    if (!error.isEmpty())
        return false;
    // On cancel the arguments stay on the stack, because evaluate adds the call and the remaining
    // tokens behind them so that the expression can be rebuilt. A fault is tested first and wins
    // over a cancel.
    if (cancel)
        return true;
    stack.resize(first);
    // Strings lie on the stack in quotes, as they stand in an expression. O'Brien is stored as
    // 'O''Brien', and UnquoteString undoes this when the value is used or shown.
    stack.append(Token{value.AType == fptString ? rtl::QuotedStr(value.AValue) : value.AValue,
                       KindOfParamType(value.AType), -1});
    return true;
}

// Runs the tokens over the stack and returns true only if exactly one value remains. False with an
// empty error means a cancel or a wrong number of values: "1 2" leaves two and ends as the plain
// "Calculation error".
bool TXrCalculator::evaluate(const Compiled& code, QVector<Token>& stack, bool& cancel, QString& error)
{
    const QVector<Token>& rpn = code.rpn;
    for (qsizetype i = 0; i < rpn.size(); ++i) {
        const Token& t = rpn[i];
        if (t.kind == calckind::Function) {
            if (!callFunction(t, stack, cancel, error))
                return false;
            if (cancel) {
                // The call itself is included, so the stack becomes a complete program again: the
                // values found so far, then everything still to be done.
                for (qsizetype j = i; j < rpn.size(); ++j)
                    stack.append(rpn[j]);
                return false;
            }
            continue;
        }
        if (t.kind != calckind::Operator) {
            stack.append(t);
            continue;
        }

        // A sign has one operand; so has "+" or "-" that finds only one value.
        if (isUnarySign(t.code) ||
            (isArithmetic(t.code) && stack.size() < 2 && (t.code == opPlus || t.code == opMinus))) {
            // A sign needs a number below it; a string, a date or a bare name is reported as a
            // missing operand.
            if (stack.isEmpty() || !isNumberKind(stack.last().kind)) {
                error = tooFewOperands(t.text);
                return false;
            }
            Token& v = stack.last();
            if (t.code == opMinus || t.code == opUnaryMinus) {
                // The number is read and written again before its sign is turned, so the text is
                // in the calculator's own form: in "-(3)" the 3 becomes -3. A plus leaves the text
                // untouched.
                double x = 0;
                if (!toNumber(v.text, x, error))
                    return false;
                v.text = negatedText(CalcFloatToStr(x));
            }
            v.kind = calckind::Float;
            continue;
        }
        if (isArithmetic(t.code)) {
            if (stack.size() < 2) {
                error = tooFewOperands(t.text);
                return false;
            }
            // References into the stack, valid only until it is resized; the result is therefore
            // built apart and pushed after both operands are gone.
            const Token& a = stack[stack.size() - 2];
            const Token& b = stack.last();
            Token result{QString(), calckind::Float, -1};
            // A null on either side makes the result null for all seven operators. It is tested
            // first because the other branches would try to read the null as a number.
            if (a.kind == calckind::Null || b.kind == calckind::Null) {
                result = Token{QStringLiteral("dbnull"), calckind::Null, -1};
            } else if (t.code == opPlus && isStringKind(a.kind) && isStringKind(b.kind)) {
                result = Token{rtl::QuotedStr(UnquoteString(a.text) + UnquoteString(b.text)), calckind::String, -1};
            } else {
                double x = 0, y = 0, r = 0;
                if (!toNumber(a.text, x, error) || !toNumber(b.text, y, error))
                    return false;
                switch (t.code) {
                case opPower: r = rtl::CheckFloat(std::pow(x, y)); break;
                case opMultiply: r = rtl::CheckFloat(x * y); break;
                case opDivide: r = rtl::FloatDiv(x, y); break;
                // mod and div round both operands to whole numbers first: 7.6 mod 3 is 8 mod 3,
                // which is 2.
                case opMod: r = static_cast<double>(rtl::IntMod(rtl::Round(x), rtl::Round(y))); break;
                case opDiv: r = static_cast<double>(rtl::IntDiv(rtl::Round(x), rtl::Round(y))); break;
                case opPlus: r = rtl::CheckFloat(x + y); break;
                default: r = rtl::CheckFloat(x - y); break;
                }
                result.text = CalcFloatToStr(r);
                // The left operand decides: "date + 1" stays a date and is shown as one, while "1
                // + date" gives a plain day number.
                if ((t.code == opPlus || t.code == opMinus) && isDateKind(a.kind))
                    result.kind = a.kind;
            }
            stack.resize(stack.size() - 2);
            stack.append(std::move(result));
            continue;
        }

        if (t.code == opNot) {
            if (stack.isEmpty()) {
                error = tooFewOperands(t.text);
                return false;
            }
            Token& v = stack.last();
            // The text is tested and not the kind, so a host value of unknown type that reads
            // "true" or "false" may be negated.
            if (v.text.compare(u"true", Qt::CaseInsensitive) == 0)
                v.text = QStringLiteral("False");
            else if (v.text.compare(u"false", Qt::CaseInsensitive) == 0)
                v.text = QStringLiteral("True");
            else {
                error = typeMismatch();
                return false;
            }
            v.kind = calckind::Boolean;
            continue;
        }
        if (stack.size() < 2) {
            error = tooFewOperands(t.text);
            return false;
        }
        const Token& a = stack[stack.size() - 2];
        const Token& b = stack.last();
        bool truth = false;
        if (t.code == opAnd || t.code == opOr || t.code == opXor) {
            // Both sides have already been evaluated, so there is no short cut: a fault on the
            // right fails the expression even when the left side alone would settle the answer.
            const QString l = a.text.toLower(), r = b.text.toLower();
            if ((l != u"true" && l != u"false") || (r != u"true" && r != u"false")) {
                error = typeMismatch();
                return false;
            }
            const bool x = l == u"true", y = r == u"true";
            truth = t.code == opAnd ? (x && y) : t.code == opOr ? (x || y) : (x != y);
        } else {
            if (!compatibleKinds(a.kind, b.kind)) {
                error = typeMismatch();
                return false;
            }
            // Negative, zero or positive, as a compares to b. Each comparison operator below only
            // reads the sign of this one number.
            int order = 0;
            if (a.kind == calckind::Boolean && b.kind == calckind::Boolean) {
                // False counts as 0 and True as 1, so True is the greater.
                order = int(a.text.compare(u"true", Qt::CaseInsensitive) == 0) -
                        int(b.text.compare(u"true", Qt::CaseInsensitive) == 0);
            } else if ((isNumberKind(a.kind) || isDateKind(a.kind)) && (isNumberKind(b.kind) || isDateKind(b.kind))) {
                // Numbers and dates are compared by value, because their texts would mislead: "10"
                // sorts before "9", and "1.0" differs from "1".
                double x = 0, y = 0;
                if (!toNumber(a.text, x, error) || !toNumber(b.text, y, error))
                    return false;
                order = x < y ? -1 : (x > y ? 1 : 0);
            } else {
                // Strings are compared with their quotes on and by exact case, so 'a' = 'A' is
                // False.
                order = a.text.compare(b.text, Qt::CaseSensitive);
            }
            switch (t.code) {
            case opEqual: truth = order == 0; break;
            case opNotEqual: truth = order != 0; break;
            case opLess: truth = order < 0; break;
            case opLessEqual: truth = order <= 0; break;
            case opGreater: truth = order > 0; break;
            default: truth = order >= 0; break;
            }
        }
        stack.resize(stack.size() - 2);
        stack.append(Token{truth ? QStringLiteral("True") : QStringLiteral("False"), calckind::Boolean, -1});
    }
    return stack.size() == 1;
}

namespace {

// Turns what a put-off evaluation left (values, then the tokens not yet evaluated)
// back into an expression text for a later pass.
QString rebuildExpression(TXrCalculator& calculator, const QVector<Token>& stack, QString& error)
{
    // Works like evaluate, but on pieces of text. If the host puts off f in "2*f(x)+1", the stack
    // holds 2, x, f, *, 1, + and the text becomes "((2 * f(x)) + 1)". The brackets fix the order,
    // so operator levels play no part when it is compiled again.
    QStringList texts;
    for (const Token& e : stack) {
        if (e.kind == calckind::Operator) {
            if (isUnarySign(e.code)) {
                if (texts.isEmpty()) {
                    error = tooFewOperands(e.text);
                    return {};
                }
                // A unary plus changes nothing and is left out. The brackets let the minus stand
                // after another operator, where compile accepts a sign only before a number.
                if (e.code == opUnaryMinus)
                    texts.last() = u'(' + negatedText(texts.last()) + u')';
                continue;
            }
            if (!isArithmetic(e.code)) {
                const QString op = e.text.toLower();
                if (e.code == opNot) {
                    if (texts.isEmpty()) {
                        error = QStringLiteral("CalcErr-00004: Too few operands.");
                        return {};
                    }
                    // The brackets are needed: compile refuses two operators in a row, so "a and
                    // not b" would fail where "a and (not b)" passes.
                    texts.last() = QStringLiteral("(not ") + texts.last() + u')';
                    continue;
                }
                if (texts.size() < 2) {
                    error = QStringLiteral("CalcErr-00004: Too few operands.");
                    return {};
                }
                // The right operand lies on top and must be taken off first; the left one is then
                // replaced in place by the combined text.
                const QString right = texts.takeLast();
                texts.last() = u'(' + texts.last() + u' ' + op + u' ' + right + u')';
                continue;
            }
            if (texts.size() >= 2) {
                const QString right = texts.takeLast();
                texts.last() = u'(' + texts.last() + u' ' + e.text + u' ' + right + u')';
            } else if (texts.size() == 1 && e.code == opMinus) {
                // Mirrors evaluate, where a plus or minus that finds a single value acts as its
                // sign.
                texts.last() = u'(' + negatedText(texts.last()) + u')';
            } else if (!(texts.size() == 1 && e.code == opPlus)) {
                error = tooFewOperands(e.text);
                return {};
            }
        } else if (e.kind == calckind::Function) {
            TFunctionParamDefs defs;
            // Asked by name, since the tokens come from the stack without their counts. For a host
            // function this calls the host's handler again.
            const int count = calculator.GetFunctionParamCount(e.text, defs);
            if (texts.size() < count) {
                error = tooFewParameters(e.text);
                return {};
            }
            QString call = e.text;
            // A function without parameters is written as its bare name, the way "date" is used in
            // expressions.
            if (count > 0) {
                const QStringList args = texts.mid(texts.size() - count);
                texts.resize(texts.size() - count);
                call += u'(' + args.join(QStringLiteral(", ")) + u')';
            }
            texts.append(call);
        } else {
            texts.append(e.text);
        }
    }
    return texts.join(u' ');
}

// Makes the text a reader sees: strings lose their quotes and day numbers become platform dates. A
// date whose text is no number raises a conversion error, which calculate catches. Numbers keep
// ".", and Parse puts in the local separator afterwards.
QString shownValue(const Token& v)
{
    switch (v.kind) {
    case calckind::String:
    case calckind::WideString: return UnquoteString(v.text);
    case calckind::Date: return rtl::DateToStr(CalcStrToFloat(v.text));
    case calckind::Time: return rtl::TimeToStr(CalcStrToFloat(v.text));
    case calckind::DateTime: return rtl::DateTimeToStr(CalcStrToFloat(v.text));
    default: return v.text;
    }
}

} // namespace

TXrCalculator::Outcome TXrCalculator::calculate(const QString& expression, bool& cancel)
{
    Outcome outcome;
    // A blank expression is a valid empty string and not a fault, so an empty property gives an
    // empty result.
    if (rtl::Trim(expression).isEmpty()) {
        outcome.kind = calckind::String;
        outcome.computed = true;
        return outcome;
    }
    // The shared pointer keeps the code alive during evaluation, even if a host handler changes
    // the function names or starts a nested run and so empties the cache.
    const std::shared_ptr<const Compiled> code = compile(expression);
    QString error = code->error;
    if (error.isEmpty()) {
        if (code->rpn.isEmpty()) {
            outcome.kind = calckind::String;
            outcome.computed = true;
            return outcome;
        }
        QVector<Token> stack;
        stack.reserve(code->rpn.size());
        if (evaluate(*code, stack, cancel, error) && !cancel) {
            // Only the conversion to readable text is guarded here. What the arithmetic in
            // evaluate throws passes on to the caller, and the separator is restored on the way.
            try {
                outcome.value = shownValue(stack.first());
                outcome.kind = stack.first().kind;
                outcome.computed = true;
                return outcome;
            } catch (const rtl::EConvertError& e) {
                error = e.Message();
            }
        }
        if (cancel) {
            QString rebuildError;
            const QString rebuilt = rebuildExpression(*this, stack, rebuildError);
            if (error.isEmpty() && rebuildError.isEmpty()) {
                // The computed flag stays false, so callers neither take a result kind from this
                // text nor change its decimal point.
                outcome.value = rebuilt;
                return outcome;
            }
            // A fault outranks a put-off: with the flag cleared, the caller sees an error text and
            // does not keep the expression for a later pass.
            cancel = false;
            if (error.isEmpty())
                error = rebuildError;
        }
    }
    if (error.isEmpty())
        outcome.value = kCalculationError;
    else if (!error.contains(kCalcErrTag))
        outcome.value = kCalculationError + QStringLiteral(": ") + error;
    else
        outcome.value = error;
    return outcome;
}

TXrCalculator::Outcome TXrCalculator::calculateWithDotSeparator(const QString& expression, bool& cancel)
{
    // Lives until the return, so host handlers called during the evaluation also see "." as the
    // separator.
    DotDecimalSeparator dot;
    return calculate(expression, cancel);
}

QString TXrCalculator::Parse(const QString& sText, bool PartialParse, bool& CancelCalcExpression,
                             char16_t& ResultType)
{
    CancelCalcExpression = false;
    ResultType = 0;
    if (calcType_ == ctSimple)
        return sText;
    if (PartialParse)
        return parsePartially(sText, CancelCalcExpression, ResultType);

    Outcome outcome = calculateWithDotSeparator(sText, CancelCalcExpression);
    // Only a computed value gets a result type and a local decimal separator. A rebuilt expression
    // must keep ".", because it will be compiled again.
    if (outcome.computed) {
        ResultType = outcome.kind;
        if (outcome.kind == calckind::Float)
            localiseNumber(outcome.value);
    }
    return outcome.value;
}

// Embedded expressions are replaced by their values in one pass from left to right:
// scanning goes on after each inserted value, so a value (a field, a host result) that
// holds "<<<...>>>" is data and is never evaluated.
QString TXrCalculator::parsePartially(const QString& text, bool& cancel, char16_t& resultType)
{
    QString out;
    // Maps each embedded expression, markers included, to its replacement, so one that occurs
    // several times in the text is evaluated once per pass.
    QHash<QString, QString> replaced;
    qsizetype pos = 0, start = 0;
    QString whole, expression;
    while (findEmbedded(text, pos, start, whole, expression)) {
        out += QStringView(text).mid(pos, start - pos);
        pos = start + whole.size();
        if (auto it = replaced.constFind(whole); it != replaced.constEnd()) {
            out += it.value();
            continue;
        }
        Outcome outcome = calculateWithDotSeparator(expression, cancel);
        // The first fault ends the pass, and the fault text replaces the whole result, including
        // what was already done. It is recognised by its wording, since the outcome has no
        // separate flag for it.
        if (outcome.value.contains(kCalcErrTag) || outcome.value.contains(kCalculationError))
            return outcome.value;
        // A put-off expression is wrapped again so that the next pass finds it. The flag is not
        // reset between expressions, so a later one starts with it set and is wrapped as well:
        // after a put-off, "<<<1+2>>>" comes back as "<<<3>>>".
        if (cancel) {
            if (calcType_ == ctXrReport)
                outcome.value = kOpenMarker + outcome.value + kCloseMarker;
            else
                outcome.value = globalFunctionName_ + u'(' + outcome.value + u')';
        } else if (outcome.computed) {
            // With several embedded expressions the type is that of the last one computed.
            resultType = outcome.kind;
            if (outcome.kind == calckind::Float)
                localiseNumber(outcome.value);
        }
        replaced.insert(whole, outcome.value);
        out += outcome.value;
    }
    out += QStringView(text).mid(pos);
    return out;
}

bool TXrCalculator::findEmbedded(const QString& text, qsizetype from, qsizetype& start, QString& whole,
                                 QString& expression) const
{
    if (calcType_ == ctXrReport) {
        const qsizetype open = text.indexOf(kOpenMarker, from);
        if (open < 0)
            return false;
        // The closing marker is searched from the same place as the opening one. A ">>>" that
        // comes first ends the search, and the rest of the text stays as it is. Markers do not
        // nest: the first ">>>" closes the expression.
        const qsizetype close = text.indexOf(kCloseMarker, from);
        if (close < 0 || open > close)
            return false;
        start = open;
        whole = text.mid(open, close + kCloseMarker.size() - open);
        expression = text.mid(open + kOpenMarker.size(), close - open - kOpenMarker.size());
        return true;
    }
    if (globalFunctionName_.isEmpty())
        return false;
    // Plain text is scanned from the current place only. HTML is scanned whole each time, and the
    // tokens before that place are dropped.
    const QVector<ScanToken> tokens =
        calcType_ == ctXrHtml ? scanHtmlTokens(text, from) : scanTokens(text.mid(from), false);
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        // The global function's name matches in any letter case, whatever the case rule for the
        // functions inside the expression.
        if (tokens[i].text.compare(globalFunctionName_, Qt::CaseInsensitive) != 0)
            continue;
        if (i + 1 >= tokens.size() || tokens[i + 1].text != u"(")
            return false;
        // Rebuilt with the blanks between tokens, so that it equals the source text and can be
        // found there below. In the expression the outermost brackets are left out and the inner
        // ones kept: the call's "((1+2)*3)" gives "(1+2)*3".
        whole = tokens[i].text;
        expression.clear();
        int depth = 0;
        for (qsizetype j = i + 1; j < tokens.size(); ++j) {
            const ScanToken& t = tokens[j];
            whole += t.blanks + t.text;
            if (t.text == u"(" && depth++ == 0)
                continue;
            if (t.text == u")" && --depth == 0) {
                expression = rtl::Trim(expression);
                // Takes the first place where this text occurs from the current position on. If
                // the tokens do not join to the exact source, nothing is found and the replacing
                // ends.
                start = text.indexOf(whole, from);
                return start >= 0;
            }
            expression += t.blanks + t.text;
        }
        return false;
    }
    return false;
}

QString TXrCalculator::functionsForListing() const
{
    // The host's list must end with a comma, or its last name would run into "max". The functions
    // that stand for values, such as date, are left out and get listed only when the caller names
    // them in sFuncs.
    return externalFunctions_ + BuiltInFunctionNames();
}

bool TXrCalculator::ListFunctionParams(const QString& sText, const QString& sFuncs, const QString& ComponentName,
                                       const QString& PropertyName, bool PartialParse, bool DeterministicParams,
                                       TFunctionDescrs& List)
{
    if (calcType_ == ctSimple)
        return false;
    const QString funcs = sFuncs.isEmpty() ? functionsForListing() : sFuncs;
    bool partial = PartialParse;
    // A partial listing of a text without any embedded expression is treated as a listing of the
    // whole text.
    if (partial)
        partial = calcType_ == ctXrReport ? (sText.contains(kOpenMarker) && sText.contains(kCloseMarker))
                                          : sText.contains(globalFunctionName_.toLower());

    // The expressions to walk, each with its offset in sText.
    QVector<QPair<QString, qsizetype>> expressions;
    if (!partial) {
        expressions.append(qMakePair(sText, qsizetype(0)));
    } else {
        qsizetype pos = 0, start = 0;
        QString whole, expression;
        while (findEmbedded(sText, pos, start, whole, expression)) {
            // The offset is searched from the start of the embedded call, so that reported
            // positions count from the beginning of sText and not of the expression.
            expressions.append(qMakePair(expression, sText.indexOf(expression, start)));
            pos = start + whole.size();
        }
    }

    const qsizetype before = List.size();
    for (const auto& [expression, offset] : expressions) {
        const QVector<ScanToken> tokens = scanTokens(expression, !ComponentName.isEmpty());
        qsizetype position = offset;  // characters before the current token
        for (qsizetype i = 0; i < tokens.size(); ++i) {
            const ScanToken& t = tokens[i];
            position += t.blanks.size();
            // Positions count from 1. In "1 + max(2,3)" four characters precede the name, so it is
            // at 5, and the bracket is at 7 + 0 + 1 = 8.
            const qsizetype tokenPosition = position + 1;
            position += t.text.size();
            if (t.text.isEmpty() || !IsInCommaList(t.text, funcs, caseSensitive_))
                continue;
            TFunctionParamDefs defs;
            int count = GetFunctionParamCount(t.text, defs);
            // Parameters whose names start with "@" are not expected in the written call, so a
            // function that has no others is listed like one without parameters.
            for (const TFunctionParamDef& d : defs)
                if (d.ParamName.startsWith(u'@'))
                    --count;
            TFunctionDescr descr;
            descr.FunctionName = t.text;
            descr.ComponentName = ComponentName;
            descr.PropertyName = PropertyName;
            descr.PositionInExpression = static_cast<int>(tokenPosition);
            if (count <= 0) {
                List.append(descr);
                continue;
            }
            // A function that needs arguments but has no bracket after it is not a call and is not
            // listed.
            if (i + 1 >= tokens.size() || tokens[i + 1].text != u"(")
                continue;
            descr.BracketPositionInExpression =
                static_cast<int>(position + tokens[i + 1].blanks.size() + 1);
            // Starts with one empty argument, and only a comma directly inside the call's own
            // bracket opens another: "max(1,min(2,3))" gives "1" and "min(2,3)". The outer loop
            // still visits the inner tokens, so min gets its own entry after max.
            QVector<QVector<ScanToken>> args(1);
            int depth = 0;
            for (qsizetype j = i + 1; j < tokens.size(); ++j) {
                const ScanToken& a = tokens[j];
                if (a.text == u"(" && depth++ == 0)
                    continue;
                if (a.text == u")" && --depth == 0)
                    break;
                if (a.text == u"," && depth == 1)
                    args.append(QVector<ScanToken>());
                else
                    args.last().append(a);
            }
            for (const QVector<ScanToken>& arg : args) {
                TFunctionParam param;
                // Blanks before the first token of an argument are dropped, and those inside it
                // are kept.
                for (qsizetype k = 0; k < arg.size(); ++k)
                    param.ParamValue += (k > 0 ? arg[k].blanks : QString()) + arg[k].text;
                // Only a single token has a known type. A compound argument stays fptUnknown, even
                // when its value is computed below.
                param.ParamType = arg.size() == 1 ? ParamTypeOfKind(arg[0].kind) : fptUnknown;
                if (DeterministicParams && arg.size() > 1) {
                    bool cancel = false;
                    Outcome outcome = calculateWithDotSeparator(param.ParamValue, cancel);
                    if (outcome.computed && outcome.kind == calckind::Float)
                        localiseNumber(outcome.value);
                    // The outcome is stored whatever it is, so a put-off argument appears as its
                    // rebuilt expression and a faulty one as the fault text.
                    param.ParamValue = outcome.value;
                }
                descr.FunctionParams.append(param);
            }
            List.append(descr);
        }
    }
    // Entries already in the list are kept, so success means that this call added at least one.
    return List.size() > before;
}

// Tells whether Word is a complete entry of a list in which a comma ends every entry; a last name
// without its comma is not found.
bool IsInCommaList(const QString& Word, const QString& List, bool CaseSensitive)
{
    const Qt::CaseSensitivity cs = CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const qsizetype n = Word.size();
    // A plain word is one of the entries that a comma ends: only entries of its length
    // are compared (function names are asked for on every record).
    if (n > 0 && !Word.contains(u',')) {
        const QStringView list(List);
        for (qsizetype start = 0, comma; (comma = list.indexOf(u',', start)) >= 0; start = comma + 1)
            if (comma - start == n && list.sliced(start, n).compare(Word, cs) == 0)
                return true;
        return false;
    }
    // An empty word, or one that itself holds a comma, cannot be matched entry by entry. It is
    // searched as text and counts only with a comma after it and a comma or the list's start
    // before it: "a,b" is found in "a,b,c,".
    qsizetype from = 0;
    while (true) {
        const qsizetype at = List.indexOf(Word, from, cs);
        if (at < 0 || at + n >= List.size())
            return false;
        if (List[at + n] == u',' && (at == 0 || List[at - 1] == u','))
            return true;
        from = at + 1;
    }
}

QString UnquoteString(const QString& Text)
{
    // A single quote character alone is no pair, so it is returned unchanged.
    if (Text.size() < 2)
        return Text;
    // The outer quotes go only as a pair, but doubled quotes inside are halved either way: 'it''s'
    // gives it's, and two quotes alone give an empty text.
    QString inner = Text.front() == u'\'' && Text.back() == u'\'' ? Text.mid(1, Text.size() - 2) : Text;
    // Field names and conditions are unquoted on every call; few hold a quote.
    if (inner.contains(u'\''))
        inner.replace(QStringLiteral("''"), QStringLiteral("'"));
    return inner;
}
