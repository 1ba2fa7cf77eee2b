/*
 * Runs expression texts through the calculator and compares the returned string, and where it
 * matters the kind character and the cancel flag, with fixed expectations. Most tests call Parse
 * by way of parseOnce; those that need a host first attach callbacks with installHost, and the
 * embedding forms build on that through setUpEmbedding. The callbacks steer the outcome: a value
 * is inserted, cancel puts the expression off, an error text becomes the result and an exception
 * passes to the caller. The decimal separator is shared global state, so tests that change it hold
 * a scoped copy meanwhile.
 */
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlFormatSettings.h"
#include "xrcommon/xrCalculator.h"
#include "xrcommon/xrStrUtils.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

// Googletest finds this overload by argument-dependent lookup in QString's own namespace, the
// global one, so it can't move into the unnamed namespace below. static keeps it local, so another
// test source may define its own.
static void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

struct ParseCase {
    const char* text;
    bool partial;
    // Shapes the output, not the input: with ',' the expression is still written 1.5 + 1 and the
    // result comes out as 2,5.
    char16_t separator;
    const char* expected;
    // In the rows below 4 goes with numbers, 2 with text, 14 with True and False, 8 with dbnull
    // and 0 with a partial text that has no complete marker.
    int kind;  // -1: not checked
};

QString parseOnce(TXrCalculator& calc, const QString& text, bool partial, char16_t* kind = nullptr,
                  bool* cancel = nullptr)
{
    // Fresh locals go to Parse, so a cancel left over from the caller's previous call doesn't
    // reach it. If Parse raises, the caller's variables keep their old values.
    bool c = false;
    char16_t k = 0;
    const QString result = calc.Parse(text, partial, c, k);
    if (kind)
        *kind = k;
    if (cancel)
        *cancel = c;
    return result;
}

// A host with one field, one put-off function and one that fails.
void installHost(TXrCalculator& calc, const QString& fieldValue)
{
    calc.SetExternalFunctions(QStringLiteral("field,page_count,host_error,host_raise,twice,"));
    calc.OnGetFunctionParamCount = [](TXrCalculator*, const QString& name, int& count, TFunctionParamDefs&) {
        if (name.compare(u"field", Qt::CaseInsensitive) == 0 || name.compare(u"twice", Qt::CaseInsensitive) == 0)
            count = 1;
    };
    // The callback is stored in the calculator and runs after installHost has returned, so it
    // holds its own copy of the field value.
    calc.OnGetFunctionValue = [fieldValue](TXrCalculator*, const QString& name, const TFunctionParams& params,
                                           TFunctionValue& value, bool& cancel, QString& error) {
        const QString n = name.toLower();
        if (n == u"field") {
            value = {fieldValue, fptString};
        } else if (n == u"page_count") {
            // value stays unset: raising cancel says that the result isn't known yet, and the
            // expression has to remain in the text.
            cancel = true;
        } else if (n == u"host_error") {
            error = QStringLiteral("no such dataset");
        } else if (n == u"host_raise") {
            throw rtl::EDatabaseError(QStringLiteral("connection lost"));
        } else if (n == u"twice") {
            value = {QString::number(params[0].ParamValue.toDouble() * 2), fptNumeric};
        }
    };
}

TEST(CalculatorTest, ParseEdgeCases)
{
    // Some rows fix less obvious arithmetic. Power groups from the right, so 2 ^ 3 ^ 2 is 2 ^ 9 =
    // 512, and binds tighter than a sign, so -(2)^2 is -4. The div and mod rows fit operands
    // rounded half to even: 7.5 div 2 as 8 div 2 = 4, and 6.5 mod 4 as 6 mod 4 = 2. In
    // (710+-1e3)-(-(397)) the first bracket gives -290 and the inner sign belongs to 397 alone,
    // hence 107. A comma counts as an operator too, which is why max(1, -(2)) is refused.
    const ParseCase cases[] = {
        {"Total: <<<2*3>>> pcs", true, u'.', "Total: 6 pcs", 4},
        {"<<<1/4>>>", true, u',', "0,25", 4},
        {"1/4", false, u',', "0,25", 4},
        {"1/4", false, u'.', "0.25", 4},
        {"1-2", false, u'.', "-1", 4},
        {"2 - 3", false, u'.', "-1", 4},
        {"2*-3", false, u'.', "-6", 4},
        {"2 * - 3", false, u'.', "-6", 4},
        {"-5", false, u'.', "-5", 4},
        // A sign before a bracket has one operand, however many values are already there.
        {"(710+-1e3)-(-(397))", false, u'.', "107", 4},
        {"-(3)+1", false, u'.', "-2", 4},
        {"2*(-(3+4))", false, u'.', "-14", 4},
        {"5-(-(1))*2", false, u'.', "7", 4},
        {"-(2)^2", false, u'.', "-4", 4},
        {"3 - (+(2))", false, u'.', "1", 4},
        {"10 - (- 2)", false, u'.', "12", 4},
        {"-('a')", false, u'.', "CalcErr-00003: Too few operands for '-' operator.", -1},
        {"1 + -(2)", false, u'.', "CalcErr-00006: Two adjacent operators found: '+' and '-'.", -1},
        {"max(1, -(2))", false, u'.', "CalcErr-00006: Two adjacent operators found: ',' and '-'.", -1},
        {"(-x)", false, u'.', "CalcErr-00003: Too few operands for '-' operator.", -1},
        {"a and not b", false, u'.', "CalcErr-00006: Two adjacent operators found: 'and' and 'not'.", -1},
        {"true and (not false)", false, u'.', "True", 14},
        {"'a' + 'b'", false, u'.', "ab", 2},
        {"'a' + 1", false, u'.', "Calculation error: ''a'' is not a valid floating point value", -1},
        {"'abc' < 'abd'", false, u'.', "True", 14},
        {"'a' <= 'b'", false, u'.', "True", 14},
        {"'b' <= 'a'", false, u'.', "False", 14},
        {"true > false", false, u'.', "True", 14},
        {"false >= true", false, u'.', "False", 14},
        {"1 = '1'", false, u'.', "CalcErr-00002: Type mismatch in expression.", -1},
        {"'x' and true", false, u'.', "CalcErr-00002: Type mismatch in expression.", -1},
        {"dbnull + 1", false, u'.', "dbnull", 8},
        {"dbnull", false, u'.', "", 8},
        {"5 + max(1)", false, u'.', "5", 4},
        {"(1+2", false, u'.', "Calculation error", -1},
        {"1+2)", false, u'.', "CalcErr-00007: Syntax error in '1+2)' expression.", -1},
        {"1 2", false, u'.', "Calculation error", -1},
        {"7.5 div 2", false, u'.', "4", 4},
        {"6.5 mod 4", false, u'.', "2", 4},
        {"2 ^ 3 ^ 2", false, u'.', "512", 4},
        {"1 + 2 * 3 = 7 and 2 > 1", false, u'.', "True", 14},
        {"1.5 + 1", false, u',', "2,5", 4},
        {"0.1 + 0.2", false, u'.', "0.3", 4},
        {"1e20 * 10", false, u'.', "1E21", 4},
        {"'it''s'", false, u'.', "it's", 2},
        {"", false, u'.', "", 2},
        {"   ", false, u'.', "", 2},
        {"a <<<1+1>>> b <<<'x'>>> c", true, u'.', "a 2 b x c", 2},
        {"no markers >>> here <<<", true, u'.', "no markers >>> here <<<", 0},
        {"<<<1 2>>> tail", true, u'.', "Calculation error", -1},
        {"<<<x +>>> tail", true, u'.', "CalcErr-00003: Too few operands for '+' operator.", -1},
    };
    for (const ParseCase& c : cases) {
        // Must be made before the separator is changed, since it puts back on leaving the loop
        // body what it found here.
        rtl::ScopedFormatSettings saved;
        rtl::FormatSettings().DecimalSeparator = QChar(c.separator);
        TXrCalculator calc;
        char16_t kind = 0;
        const QString result = parseOnce(calc, QString::fromUtf8(c.text), c.partial, &kind);
        EXPECT_EQ(result, QString::fromUtf8(c.expected)) << c.text;
        if (c.kind >= 0) {
            EXPECT_EQ(int(kind), c.kind) << c.text;
        }
        EXPECT_EQ(rtl::FormatSettings().DecimalSeparator, QChar(c.separator)) << c.text;
    }
}

TEST(CalculatorTest, SimpleTypeReturnsTextUntouched)
{
    TXrCalculator calc;
    // This type switches evaluation off altogether: neither the markers in a partial text nor a
    // whole text that is a valid expression are computed.
    calc.SetCalcType(ctSimple);
    EXPECT_EQ(parseOnce(calc, QStringLiteral("<<<1+1>>> 2*3"), true), QStringLiteral("<<<1+1>>> 2*3"));
    EXPECT_EQ(parseOnce(calc, QStringLiteral("2*3"), false), QStringLiteral("2*3"));
}

// The host above, names ignoring case, and "xre_expr" embedding the expressions.
void setUpEmbedding(TXrCalculator& calc, TCalcType type, const QString& fieldValue)
{
    installHost(calc, fieldValue);
    calc.SetFunctionNamesCaseSensitive(false);
    calc.SetCalcType(type);
    calc.SetGlobalFunctionName(QStringLiteral("xre_expr"));
}

TEST(CalculatorTest, ExportFormEmbedsCallsOfTheGlobalFunction)
{
    TXrCalculator calc;
    setUpEmbedding(calc, ctXrExport, QStringLiteral("xre_expr(2)"));
    EXPECT_EQ(parseOnce(calc, QStringLiteral("Sum XRE_EXPR( (1 + 2) * 2 ) of xre_expr(field('a'))"), true),
              QStringLiteral("Sum 6 of xre_expr(2)"));
    for (TCalcType type : {ctXrExport, ctXrHtml}) {
        setUpEmbedding(calc, type, QString());
        bool cancel = false;
        EXPECT_EQ(parseOnce(calc, QStringLiteral("p. xre_expr(page_count)"), true, nullptr, &cancel),
                  QStringLiteral("p. xre_expr(page_count)"));
        EXPECT_TRUE(cancel);
        // The name without a bracket after it isn't a call, and it keeps the complete call behind
        // it from being evaluated as well.
        EXPECT_EQ(parseOnce(calc, QStringLiteral("xre_expr + xre_expr(1)"), true),
                  QStringLiteral("xre_expr + xre_expr(1)"));
        calc.SetGlobalFunctionName(QString());
        EXPECT_EQ(parseOnce(calc, QStringLiteral("xre_expr(1)"), true), QStringLiteral("xre_expr(1)"));
    }
}

TEST(CalculatorTest, HtmlFormEvaluatesCallsBetweenTags)
{
    TXrCalculator calc;
    setUpEmbedding(calc, ctXrHtml, QStringLiteral("<<<1+1>>> <b>xre_expr(2)</b>"));
    // Finding and replacing are separate steps. Calls are looked for in the text between tags, and
    // the written form of a found call is then replaced wherever it stands, attributes included;
    // the xre_expr(9) in a comment stays because no such call is found outside it. An error in one
    // call, as in the last row, becomes the result for the whole text.
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"<p class=\"total\">Total: xre_expr(2*3) pcs</p>", "<p class=\"total\">Total: 6 pcs</p>"},
        {"<td>XRE_EXPR( (1 + 2) * 2 )</td><td>xre_expr('a' + 'b')</td>", "<td>6</td><td>ab</td>"},
        {"<!-- xre_expr(9) -->\n<i>\"q\" xre_expr(1+1)</i>", "<!-- xre_expr(9) -->\n<i>\"q\" 2</i>"},
        // A tag is one token: a call only in an attribute stays as written ...
        {"<a href=\"r.html?id=xre_expr(1+1)\">link</a>", "<a href=\"r.html?id=xre_expr(1+1)\">link</a>"},
        // ... but every occurrence of a call found in the text is replaced.
        {"<a title=\"xre_expr(1+1)\">xre_expr(1+1)</a> xre_expr(3)", "<a title=\"2\">2</a> 3"},
        // A field's value is data, whatever markers or calls it holds.
        {"<td>xre_expr(field('memo'))</td>", "<td><<<1+1>>> <b>xre_expr(2)</b></td>"},
        {"<p>xre_expr</p> xre_expr(1)", "<p>xre_expr</p> xre_expr(1)"},
        {"<p>no call</p>", "<p>no call</p>"},
        {"<p>xre_expr(2)/xre_expr(1 = '1')</p>", "CalcErr-00002: Type mismatch in expression."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseOnce(calc, QString::fromUtf8(c.text), true), QString::fromUtf8(c.expected)) << c.text;
}

TEST(CalculatorTest, FunctionNamesFollowTheCaseSetting)
{
    TXrCalculator calc;
    EXPECT_EQ(parseOnce(calc, QStringLiteral("MAX(1, 2)"), false), QStringLiteral("Calculation error"));
    calc.SetFunctionNamesCaseSensitive(false);
    EXPECT_EQ(parseOnce(calc, QStringLiteral("MAX(1, 2)"), false), QStringLiteral("2"));
    EXPECT_EQ(parseOnce(calc, QStringLiteral("TRUE AND FALSE"), false), QStringLiteral("False"));
}

TEST(CalculatorTest, HostFunctionsAndPutOffExpressions)
{
    TXrCalculator calc;
    installHost(calc, QStringLiteral("Smith"));
    calc.SetFunctionNamesCaseSensitive(false);

    EXPECT_EQ(parseOnce(calc, QStringLiteral("'Mr ' + field('name')"), false), QStringLiteral("Mr Smith"));
    EXPECT_EQ(parseOnce(calc, QStringLiteral("twice(21) + 1"), false), QStringLiteral("43"));
    EXPECT_EQ(parseOnce(calc, QStringLiteral("host_error"), false),
              QStringLiteral("Calculation error: no such dataset"));

    bool cancel = false;
    // A text that is put off comes back with its markers, character for character, and so can be
    // parsed again later.
    const QString page = QStringLiteral("Page <<<page_count>>> of <<<page_count>>>");
    EXPECT_EQ(parseOnce(calc, page, true, nullptr, &cancel), page);
    EXPECT_TRUE(cancel);

    // Once put off, later expressions are evaluated as far as they go and put off too.
    EXPECT_EQ(parseOnce(calc, QStringLiteral("<<<page_count - 1>>> / <<<2*3>>>"), true, nullptr, &cancel),
              QStringLiteral("<<<(page_count - 1)>>> / <<<6>>>"));
    EXPECT_TRUE(cancel);
    EXPECT_EQ(parseOnce(calc, QStringLiteral("<<<2-(-(page_count))>>>"), true, nullptr, &cancel),
              QStringLiteral("<<<(2 - (-page_count))>>>"));
    // Arguments are worked through from left to right. Here field('x') is called before page_count
    // puts the expression off, so its value is written in, quoted to remain a valid string; in the
    // next check page_count comes first and field('x') stays as written.
    EXPECT_EQ(parseOnce(calc, QStringLiteral("max(field('x'), page_count)"), false, nullptr, &cancel),
              QStringLiteral("max('Smith', page_count)"));
    EXPECT_EQ(parseOnce(calc, QStringLiteral("max(page_count, field('x'))"), false, nullptr, &cancel),
              QStringLiteral("max(page_count, field('x'))"));
    EXPECT_TRUE(cancel);
}

// A value from a field or a host function is data: "<<<...>>>" inside it is not run.
TEST(CalculatorTest, InsertedValuesAreNotEvaluatedAgain)
{
    TXrCalculator calc;
    installHost(calc, QStringLiteral("<<<host_raise>>> and <<<1+1>>>"));
    calc.SetFunctionNamesCaseSensitive(false);
    EXPECT_EQ(parseOnce(calc, QStringLiteral("Note: <<<field('memo')>>>!"), true),
              QStringLiteral("Note: <<<host_raise>>> and <<<1+1>>>!"));
    // Two equal markers in a row show that the search goes on behind an inserted value: the second
    // isn't mixed up with the text put in for the first, and <<<3>>> is still evaluated.
    EXPECT_EQ(parseOnce(calc, QStringLiteral("<<<field('a')>>>|<<<field('a')>>>|<<<3>>>"), true),
              QStringLiteral("<<<host_raise>>> and <<<1+1>>>|<<<host_raise>>> and <<<1+1>>>|3"));
}

TEST(CalculatorTest, ExceptionsPassAndTheSeparatorComesBack)
{
    // Arithmetic failures raise, unlike the type and syntax errors that come back as text. 1e300 *
    // 1e300 would be 1e600, beyond the range of a double. The last two rows raise from inside a
    // nested parse and after a marker that comes before the failing one.
    const char* raising[] = {"1/0", "5 mod 0", "5 div 0", "1e300 * 1e300", "host_raise + 1",
                             "parse('host_raise')", "<<<1+1>>> <<<host_raise>>>"};
    for (const char* text : raising) {
        rtl::ScopedFormatSettings saved;
        rtl::FormatSettings().DecimalSeparator = u',';
        TXrCalculator calc;
        installHost(calc, QString());
        const bool partial = QString::fromUtf8(text).contains(u"<<<");
        EXPECT_THROW(parseOnce(calc, QString::fromUtf8(text), partial), rtl::Exception) << text;
        // Has to stand inside the loop body, before saved restores the settings by itself and
        // hides what Parse left.
        EXPECT_EQ(rtl::FormatSettings().DecimalSeparator, QChar(u',')) << text;
    }
}

TEST(CalculatorTest, ListFunctionParams)
{
    TXrCalculator calc;
    installHost(calc, QString());
    calc.OnGetFunctionParamCount = [](TXrCalculator*, const QString& name, int& count, TFunctionParamDefs& defs) {
        if (name == u"dataset_sum") {
            count = 3;
            defs = {TFunctionParamDef{}, TFunctionParamDef{}, TFunctionParamDef{QStringLiteral("@hidden"), fptString, QString()}};
        }
    };
    calc.SetExternalFunctions(QStringLiteral("dataset_sum,page_count,"));
    TFunctionDescrs list;
    const QString text = QStringLiteral("Sum: <<<dataset_sum('Q1', 1 + 2) + page_count>>>");
    ASSERT_TRUE(calc.ListFunctionParams(text, QString(), QStringLiteral("Label1"), QStringLiteral("Caption"),
                                        true, true, list));
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].FunctionName, QStringLiteral("dataset_sum"));
    EXPECT_EQ(list[0].ComponentName, QStringLiteral("Label1"));
    // Positions count from 1 in the whole text, including what stands before the marker:
    // dataset_sum begins at index 8, so 9 is reported, and its bracket at index 19 gives 20.
    EXPECT_EQ(list[0].PositionInExpression, text.indexOf(u"dataset_sum") + 1);
    EXPECT_EQ(list[0].BracketPositionInExpression, text.indexOf(u'(') + 1);
    // The '@hidden' parameter isn't listed, which leaves two of the three declared.
    ASSERT_EQ(list[0].FunctionParams.size(), 2);
    EXPECT_EQ(list[0].FunctionParams[0].ParamValue, QStringLiteral("'Q1'"));
    EXPECT_EQ(list[0].FunctionParams[0].ParamType, fptString);
    EXPECT_EQ(list[0].FunctionParams[1].ParamValue, QStringLiteral("3"));
    EXPECT_EQ(list[1].FunctionName, QStringLiteral("page_count"));
    EXPECT_EQ(list[1].PositionInExpression, text.indexOf(u"page_count") + 1);
    EXPECT_FALSE(calc.ListFunctionParams(QStringLiteral("1 + 2"), QString(), QString(), QString(), false, false, list));
}

TEST(CalculatorTest, TextRoutines)
{
    struct {
        const char* text;
        bool allowFloat;
        bool expected;
    } numeric[] = {{" 12 ", false, true}, {"-7", false, true}, {"$1F", false, true}, {"1.5", false, false},
                   {"1.5", true, true}, {"1,5", true, false}, {"abc", true, false}, {"", true, false}};
    for (const auto& c : numeric)
        EXPECT_EQ(IsNumeric(QString::fromUtf8(c.text), c.allowFloat), c.expected) << c.text;

    // An entry is matched as a whole up to its comma: b isn't found in the tail of ab, and a lone
    // a without a comma after it isn't found at all.
    EXPECT_TRUE(IsInCommaList(QStringLiteral("b"), QStringLiteral("a,b,"), true));
    EXPECT_FALSE(IsInCommaList(QStringLiteral("b"), QStringLiteral("a,ab,"), true));
    EXPECT_FALSE(IsInCommaList(QStringLiteral("B"), QStringLiteral("a,b,"), true));
    EXPECT_TRUE(IsInCommaList(QStringLiteral("B"), QStringLiteral("a,b,"), false));
    EXPECT_FALSE(IsInCommaList(QStringLiteral("a"), QStringLiteral("a"), true));

    EXPECT_EQ(UnquoteString(QStringLiteral("'")), QStringLiteral("'"));
    EXPECT_EQ(UnquoteString(QStringLiteral("'it''s'")), QStringLiteral("it's"));
    EXPECT_EQ(UnquoteString(QStringLiteral("plain")), QStringLiteral("plain"));
}

TEST(CalculatorTest, ProbesRunEndToEnd)
{
    // Input fields are separated by tabs: the second field asks for partial parsing, and a line
    // without it is parsed whole. The output has the kind after the result.
    const QStringList out = tlytest::runProbe(QStringLiteral("Parse"),
                                              {QStringLiteral("1-2"), QStringLiteral("A <<<1/4>>>\tTrue")},
                                              {QStringLiteral("--set"), QStringLiteral("DecimalSeparator=,")});
    EXPECT_EQ(out, QStringList({QStringLiteral("-1\t4"), QStringLiteral("A 0,25\t4")}));
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("lpad"), {QStringLiteral("'7'\t3\t'0'")}),
              QStringList{QStringLiteral("007")});
}

} // namespace
