/*
 * Pins down the string helpers for quoting, unique names, padding, hex text, capitals, counting,
 * replacing, splitting, option values and line wrapping. Most tests walk a table of inputs and
 * expected results, so a new edge case is usually one more row. The local q turns UTF-8 literals
 * into QString, and wrap hides WrapText's row of flags and its output list behind a call that
 * returns a QStringList. The last test reaches some of the same helpers through runProbe, which
 * passes tab-separated fields and gets lines back.
 */
#include "platform/rtl/rtlStringList.h"
#include "support/TestSupport.h"
#include "xrcommon/xrStrUtils.h"

#include <gtest/gtest.h>

namespace {

// UTF-8 matters here because some cases hold Cyrillic and accented letters. An empty literal
// compares equal to a null QString, so q("") can stand for either in these checks.
QString q(const char* s)
{
    return QString::fromUtf8(s);
}

// The choices WrapText takes after the width, all off unless named.
struct WrapChoices {
    bool wordWrap = false;
    bool trimLeft = false;
    bool trimRight = false;
    // Decides which end survives when a single line is too long: "abcdef" at width 4 gives "cdef"
    // when set and "abcd" when not.
    bool cutLeft = false;
};

// The default argument and designated initializers let a test name only the flags it turns on.
QStringList wrap(const QString& text, int width, const WrapChoices& choices = {})
{
    rtl::TStringList lines;
    WrapText(text, width, choices.wordWrap, choices.trimLeft, choices.trimRight, choices.cutLeft, lines);
    return lines.ToQStringList();
}

} // namespace

TEST(QuoteStyles, QuoteIsQuotedAndUnquote)
{
    struct Case {
        const char* text;
        TQuoteStyle style;
        const char* quoted;
        // Where this is true, quoted equals text, because QuoteByStyle must not add a second pair.
        bool isQuoted;
        const char* unquoted;
    };
    // A lone mark counts as quoted: "[" is neither wrapped nor emptied. UnquoteByStyle looks only
    // at the two ends, so "[a]b]" becomes "a]b" although IsQuotedByStyle says false. A style
    // number such as 9 that has no marks behaves like qsNone.
    const Case cases[] = {
        {"Order", qsBrackets, "[Order]", false, "Order"},
        {"[Order]", qsBrackets, "[Order]", true, "Order"},
        {"[a]b]", qsBrackets, "[[a]b]]", false, "a]b"},  // the first "]" is not the last
        {"[", qsBrackets, "[", true, "["},
        {"a\"b", qsDoubleQuotes, "\"a\"b\"", false, "a\"b"},  // inner quote not doubled
        {"\"a\"b\"", qsDoubleQuotes, "\"\"a\"b\"\"", false, "a\"b"},
        {"\"", qsDoubleQuotes, "\"", true, "\""},
        {"", qsDoubleQuotes, "\"\"", false, ""},
        {"it's", qsSingleQuotes, "'it's'", false, "it's"},
        {"`x`", qsBackQuotes, "`x`", true, "x"},
        {"x", qsNone, "x", false, "x"},
        {"\"x\"", qsNone, "\"x\"", false, "\"x\""},
        {"x", 9, "x", false, "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(QuoteByStyle(q(c.text), c.style), q(c.quoted));
        EXPECT_EQ(IsQuotedByStyle(q(c.text), c.style), c.isQuoted);
        EXPECT_EQ(UnquoteByStyle(q(c.text), c.style), q(c.unquoted));
    }
}

TEST(QuoteStyles, QuoteWithCharAndEnclosingTests)
{
    // The single quote doubles inner quotes, while the double quote below leaves them alone. Empty
    // text stays empty here, unlike QuoteByStyle, which turns it into a pair of quotes.
    EXPECT_EQ(QuoteWithChar(q("it's"), u'\''), q("'it''s'"));
    EXPECT_EQ(QuoteWithChar(QString(), u'\''), QString());
    EXPECT_EQ(QuoteWithChar(q("'done'"), u'\''), q("'done'"));
    EXPECT_EQ(QuoteWithChar(q("a\"b"), u'"'), q("\"a\"b\""));
    // The caller passes only the opening bracket and the closing one follows from it. Text is left
    // as it is only when both ends match: "(a)+(b" starts with "(" but does not end with ")", so
    // it is wrapped.
    EXPECT_EQ(EncloseInBrackets(q("x"), u'['), q("[x]"));
    EXPECT_EQ(EncloseInBrackets(q("[x]"), u'['), q("[x]"));
    EXPECT_EQ(EncloseInBrackets(q("(x)"), u'('), q("(x)"));
    EXPECT_EQ(EncloseInBrackets(q("(a)+(b"), u'('), q("((a)+(b)"));
    // These tests need two separate characters, so "()" passes but "(" and "#" do not, in contrast
    // to the lone mark that IsQuotedByStyle accepts.
    EXPECT_TRUE(IsParenthesized(q("()")));
    EXPECT_FALSE(IsParenthesized(q("(")));
    EXPECT_TRUE(IsEnclosedBy(q("#a#"), u'#'));
    EXPECT_FALSE(IsEnclosedBy(q("#"), u'#'));
    EXPECT_TRUE(IsDoubleQuoted(q("\"a\"")));
    EXPECT_EQ(RemoveEnclosingChars(q("{x}"), u'{', u'}'), q("x"));
    // Only the outer pair goes; the doubled quotes inside are not reduced to one.
    EXPECT_EQ(RemoveDoubleQuotes(q("\"a\"\"b\"")), q("a\"\"b"));
}

TEST(StringServices, HasNonIdentifierChar)
{
    EXPECT_FALSE(HasNonIdentifierChar(q("Abc_$9")));
    EXPECT_FALSE(HasNonIdentifierChar(q("Привіт")));  // above 127 never counts
    EXPECT_TRUE(HasNonIdentifierChar(q("a b")));
    EXPECT_TRUE(HasNonIdentifierChar(q("a-b")));
    EXPECT_FALSE(HasNonIdentifierChar(QString()));
}

TEST(StringServices, MakeUniqueName)
{
    struct Case {
        const char* name;
        // Zero means no limit, as "x" growing to "x3" shows. Otherwise the name is cut to this
        // length even without a clash: "LongName" at 4 gives "Long".
        int maxLength;
        QStringList list;
        const char* expected;
    };
    // An empty name starts from "t". The number replaces the last characters when there is no
    // room: "Customer" at 8 keeps seven letters and becomes "Custome1". When "a1" to "a9" are
    // taken, "ab" at 2 yields "ab10", so a result can be longer than maxLength.
    const Case cases[] = {
        {"", 0, {"t", "t1"}, "t2"},
        {"Customer", 8, {"Customer"}, "Custome1"},
        {"Customer", 8, {"customer", "custome1"}, "Custome2"},  // case-insensitive list
        {"LongName", 4, {}, "Long"},
        {"ab", 2, {"ab", "a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "a9"}, "ab10"},
        {"x", 0, {"x", "x1", "x2"}, "x3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        rtl::TStringList list;
        for (const QString& s : c.list)
            list.Add(s);
        EXPECT_EQ(MakeUniqueName(q(c.name), c.maxLength, list), q(c.expected));
    }
}

TEST(StringServices, SmallForms)
{
    EXPECT_EQ(FirstNonEmpty(QString(), q("b")), q("b"));
    EXPECT_EQ(FirstNonEmpty(q("a"), q("b")), q("a"));
    // The width is a minimum, so text that is already longer is not cut.
    EXPECT_EQ(PadLeft(q("7"), u'0', 3), q("007"));
    EXPECT_EQ(PadLeft(q("1234"), u'0', 3), q("1234"));
    EXPECT_EQ(CharToHex(QChar(0x44F)), q("044F"));
    // The length is given because the data starts with a zero byte, where a plain C string would
    // end. Empty data gives empty text, not a bare "0x".
    EXPECT_EQ(BytesToHexLiteral(QByteArray("\x00\xAB\xFF", 3)), q("0x00ABFF"));
    EXPECT_EQ(BytesToHexLiteral(QByteArray()), QString());
    // A single ampersand is removed, but a doubled one stays doubled.
    EXPECT_EQ(StripAmpersand(q("&File && more")), q("File && more"));
    // Takes what lies between the first two delimiters. With only one, the rest of the text is the
    // result, and with none the whole text is.
    EXPECT_EQ(ExtractBetweenChars(q("a|b|c"), u'|'), q("b"));
    EXPECT_EQ(ExtractBetweenChars(q("a|bc"), u'|'), q("bc"));
    EXPECT_EQ(ExtractBetweenChars(q("abc"), u'|'), q("abc"));
}

TEST(StringServices, CapitalizeWords)
{
    // A blank or hyphen starts a new word, but "_", a digit or an "&" within a word does not, and
    // other letters are lowered: "R&D" becomes "R&d". After a blank, "&" is passed over, so "&b"
    // becomes "&B".
    const std::pair<const char*, const char*> cases[] = {
        {"hello_world FOO-bar", "Hello_world Foo-Bar"},
        {"R&D dept", "R&d Dept"},
        {"a &b", "A &B"},
        {"émile zola", "Émile Zola"},
        {"x1y 2nd", "X1y 2nd"},
        {"", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(CapitalizeWords(q(in)), q(out)) << in;
}

TEST(StringServices, CountSubstr)
{
    struct Case {
        const char* text;
        const char* sub;
        int count;
    };
    // Matches do not overlap: after a hit the search resumes behind it, so "aaa" holds "aa" once
    // and "aaaa" twice. An empty search text counts as 0.
    const Case cases[] = {
        {"aaaa", "aa", 2}, {"aaa", "aa", 1}, {"abc", "", 0}, {"", "a", 0},
        {"%#%x%#%%#%", "%#%", 3}, {"abcabc", "abcd", 0},
    };
    for (const Case& c : cases) {
        // The QString form, the byte form and CountOccurrences must give the same number.
        EXPECT_EQ(CountSubstr(q(c.text), q(c.sub)), c.count) << c.text;
        EXPECT_EQ(CountSubstrA(QByteArray(c.text), QByteArray(c.sub)), c.count) << c.text;
        EXPECT_EQ(CountOccurrences(q(c.text), q(c.sub)), c.count) << c.text;
    }
}

TEST(StringServices, ReplaceAllText)
{
    // The scan goes left to right and does not look again at replaced text: the first two letters
    // become "b" and the last "a" remains. The final argument, when true, ignores case, for
    // accented letters too.
    EXPECT_EQ(ReplaceAllText(q("aaa"), q("aa"), q("b"), false), q("ba"));
    EXPECT_EQ(ReplaceAllText(q("Select x FROM t from"), q("from"), q("IN"), true), q("Select x IN t IN"));
    EXPECT_EQ(ReplaceAllText(q("Select x FROM t from"), q("from"), q("IN"), false), q("Select x FROM t IN"));
    EXPECT_EQ(ReplaceAllText(q("Ñandú ÑANDÚ"), q("ñandú"), q("x"), true), q("x x"));
    EXPECT_EQ(ReplaceAllText(q("abc"), QString(), q("x"), true), q("abc"));
}

TEST(StringServices, SplitByDelimiter)
{
    // Neighbouring and trailing delimiters yield empty parts, and empty text yields one empty
    // part, not an empty list. An empty delimiter leaves the text whole.
    EXPECT_EQ(SplitByDelimiter(q("a;;b"), q(";")), (QStringList{"a", "", "b"}));
    EXPECT_EQ(SplitByDelimiter(QString(), q(";")), (QStringList{""}));
    EXPECT_EQ(SplitByDelimiter(q("a<>b<>"), q("<>")), (QStringList{"a", "b", ""}));
    EXPECT_EQ(SplitByDelimiter(q("a;b"), QString()), (QStringList{"a;b"}));
}

TEST(StringServices, SetOptionValue)
{
    struct Case {
        const char* text;
        bool caseSensitive;
        const char* expected;
    };
    // Blanks around "=" disappear when a value is replaced, and an empty value stays empty instead
    // of gaining a mask. Without case sensitivity the whole returned text is lower case, not only
    // the key. The key must match fully, so "passwordx" is untouched, and a backslash keeps an
    // inner quote from ending a quoted value.
    const Case cases[] = {
        {"host=h password=pw port=5432", false, "host=h password=******** port=5432"},
        {"host=h password = pw", false, "host=h password=********"},
        {"host=h password= pw", false, "host=h password=********"},
        {"host=h password=", false, "host=h password="},
        {"Host=H PASSWORD=pw", false, "host=h password=********"},
        {"Host=H PASSWORD=pw", true, "Host=H PASSWORD=pw"},
        {"passwordx=1", false, "passwordx=1"},
        // Quoted passwords with blanks are hidden whole.
        {"host=h password='a b c' port=1", false, "host=h password=******** port=1"},
        {"password = 'it\\'s x' port=1", false, "password=******** port=1"},
        {"password=  pw port=1", false, "password=******** port=1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SetOptionValue(q(c.text), u' ', c.caseSensitive, q("password"), q("********")),
                  q(c.expected))
            << c.text;
}

TEST(StringServices, WrapTextWordWrap)
{
    struct Case {
        const char* text;
        int width;
        QStringList lines;
    };
    // A line may fill the width exactly: "Alpha Beta" is 10 characters, and the blank at the break
    // is dropped. A word longer than the width starts on its own line and is then cut, so
    // "bcdefgh" at 4 gives "bcde" and "fgh". A carriage return with a line feed is one break, and
    // a break at the very end adds no empty line.
    const Case cases[] = {
        {"Alpha Beta Gamma", 10, {"Alpha Beta", "Gamma"}},
        {"abcdefghijkl", 5, {"abcde", "fghij", "kl"}},
        {"one\r\n\r\ntwo", 20, {"one", "", "two"}},
        {"one\rtwo\nthree", 20, {"one", "two", "three"}},
        {"", 5, {""}},
        {"short", 5, {"short"}},
        {"ab cd ef", 5, {"ab cd", "ef"}},
        {"ab  \t\r\n", 5, {"ab"}},
        {"a bcdefgh", 4, {"a", "bcde", "fgh"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wrap(q(c.text), c.width, {.wordWrap = true}), c.lines) << c.text;
}

TEST(StringServices, WrapTextNarrowWidthsEnd)
{
    // What is added is not fixed; it must end with every character on a line of its own.
    for (int width : {0, -1, -100}) {
        const QStringList lines = wrap(q("ab c"), width, {.wordWrap = true});
        for (const QString& line : lines)
            EXPECT_LE(line.size(), 1) << width;
        // Blanks are removed before comparing because only the order of the other characters is
        // fixed.
        EXPECT_EQ(lines.join(QString()).remove(u' '), q("abc")) << width;
    }
}

TEST(StringServices, WrapTextSingleLine)
{
    EXPECT_EQ(wrap(q("abcdef"), 4, {.cutLeft = true}), (QStringList{"cdef"}));
    EXPECT_EQ(wrap(q("abcdef"), 4), (QStringList{"abcd"}));
    EXPECT_EQ(wrap(q("  ab  "), 10, {.trimLeft = true, .trimRight = true}), (QStringList{"ab"}));
    // Trailing blanks go even with trimRight off, while leading ones stay until trimLeft is set.
    EXPECT_EQ(wrap(q("  ab  "), 10), (QStringList{"  ab"}));
    // Without word wrap the text stays one entry despite its line break, and here the trim flags
    // do not remove the leading blanks.
    EXPECT_EQ(wrap(q("  a\nb"), 10, {.trimLeft = true, .trimRight = true}), (QStringList{"  a\nb"}));
}

TEST(StringServices, ProbesEndToEnd)
{
    // The second field is the style as a number: 4 gives brackets and 1 gives double quotes.
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("QuoteByStyle"), {"Order\t4", "a\"b\t1", "\t1"}),
              (QStringList{"[Order]", "\"a\"b\"", "\"\""}));
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("MakeUniqueName"), {"\t0\tt|t1", "Customer\t8\tCustomer"}),
              (QStringList{"t2", "Custome1"}));
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("WrapText"), {"Alpha Beta Gamma\t10\tTrue\tFalse\tFalse\tFalse"}),
              (QStringList{"Alpha Beta", "Gamma"}));
    // The parts come back on one line joined by tabs, so the empty middle part shows as two tabs
    // in a row.
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("SplitByDelimiter"), {"a;;b\t;"}), (QStringList{"a\t\tb"}));
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("BytesToHexLiteral"), {"00abff"}), (QStringList{"0x00ABFF"}));
}
