/*
 * Checks the rtl string routines, from trimming and comparing to formatting and number parsing,
 * mostly against tables of inputs and expected results. A typical test declares a local case
 * struct, loops over its rows and streams the input into the failure message, so that a failing
 * row can be told from its neighbours. Refusals are checked by the exception's text, which
 * messageOf hands back. Two tests send their inputs to Free Pascal as well, and the last one
 * drives the probes with tab-separated lines.
 */
#include "StringsTestSupport.h"

#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlFormatSettings.h"
#include "platform/rtl/rtlStrUtils.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace rtl;
using tlytest::messageOf;
using tlytest::S;


TEST(StrUtils, TrimRemovesControlCharactersAndSpacesOnly)
{
    struct Case {
        QString text, both, left, right;
    };
    // Both U+0000 and U+001F are cut in the second row, so trimming goes by code value up to the
    // space and not by a short list of blanks.
    const Case cases[] = {
        {S(" \t a b \r\n"), S("a b"), S("a b \r\n"), S(" \t a b")},
        {QString(QChar(0)) + S("x") + QChar(0x1F), S("x"), S("x") + QChar(0x1F), QString(QChar(0)) + S("x")},
        {S("\u00A0x\u00A0"), S("\u00A0x\u00A0"), S("\u00A0x\u00A0"), S("\u00A0x\u00A0")},  // no-break space stays
        {S("   "), S(""), S(""), S("")},
        {S(""), S(""), S(""), S("")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Trim(c.text), c.both) << qPrintable(c.text);
        EXPECT_EQ(TrimLeft(c.text), c.left) << qPrintable(c.text);
        EXPECT_EQ(TrimRight(c.text), c.right) << qPrintable(c.text);
    }
}

TEST(StrUtils, CaseMappingAsciiAndLocale)
{
    struct Case {
        QString text, upper, lower, ansiUpper, ansiLower;
    };
    // The plain functions map ASCII letters and leave "ä" alone; the Ansi ones map it too. The
    // last letter of the last row takes two UTF-16 units, so AnsiUpperCase has to work on whole
    // code points: mapped unit by unit it would stay as it is.
    const Case cases[] = {
        {S("aZ_9"), S("AZ_9"), S("az_9"), S("AZ_9"), S("az_9")},
        {S("äÖ"), S("äÖ"), S("äÖ"), S("ÄÖ"), S("äö")},
        // One character each way: the length never changes (no "SS" for "ß").
        {S("straße"), S("STRAßE"), S("straße"), S("STRAßE"), S("straße")},
        {S("ґЇ𐐨"), S("ґЇ𐐨"), S("ґЇ𐐨"), S("ҐЇ𐐀"), S("ґї𐐨")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UpperCase(c.text), c.upper) << qPrintable(c.text);
        EXPECT_EQ(LowerCase(c.text), c.lower) << qPrintable(c.text);
        EXPECT_EQ(AnsiUpperCase(c.text), c.ansiUpper) << qPrintable(c.text);
        EXPECT_EQ(AnsiLowerCase(c.text), c.ansiLower) << qPrintable(c.text);
    }
}

TEST(StrUtils, CompareOrdinalAndAsciiCaseInsensitive)
{
    // Results are compared exactly, not by sign: the difference of the first unequal code units,
    // or of the lengths when one text starts the other. "a" against "_" gives 97 - 95 = 2,
    // upper-cased 65 - 95 = -30, and "abc" against "ab" gives 3 - 2 = 1.
    struct Case {
        const char* a;
        const char* b;
        int compareStr, compareText;
    };
    // CompareText compares upper-cased ASCII, so "a" sorts before "_" (0x41 < 0x5F).
    const Case cases[] = {
        {"a", "_", 2, -30},      {"abc", "ab", 1, 1}, {"ab", "abc", -1, -1},
        {"ABC", "abc", -32, 0}, {"", "", 0, 0},      {"ä", "Ä", 32, 32},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompareStr(S(c.a), S(c.b)), c.compareStr) << c.a << " " << c.b;
        EXPECT_EQ(CompareText(S(c.a), S(c.b)), c.compareText) << c.a << " " << c.b;
        EXPECT_EQ(SameText(S(c.a), S(c.b)), c.compareText == 0) << c.a << " " << c.b;
    }
}

TEST(StrUtils, AnsiCompareUsesCollation)
{
    // The table states an order, not a distance, so the collation's result is reduced to -1, 0 or
    // 1 before it is compared.
    auto sign = [](int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; };
    struct Case {
        const char* a;
        const char* b;
        int caseSensitive, caseInsensitive;
    };
    const Case cases[] = {
        {"a", "B", -1, -1},   // by code unit "a" would follow "B"
        {"a", "A", -1, 0},    // lower case first, as the platform's collation
        {"ä", "b", -1, -1},
        {"Äpfel", "äpfel", 1, 0},
        {"abc", "abd", -1, -1},
        {"same", "same", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sign(AnsiCompareStr(S(c.a), S(c.b))), c.caseSensitive) << c.a << " " << c.b;
        EXPECT_EQ(sign(AnsiCompareText(S(c.a), S(c.b))), c.caseInsensitive) << c.a << " " << c.b;
        EXPECT_EQ(AnsiSameText(S(c.a), S(c.b)), c.caseInsensitive == 0) << c.a << " " << c.b;
    }
}

TEST(StrUtils, OneBasedPositionsClampAsThePlatform)
{
    struct PosCase {
        const char* sub;
        const char* text;
        int offset, expected;
    };
    // Positions count from the start of the text even when the search starts later: "b" in "abcb"
    // from 3 is found at 4. An offset outside the text, an empty sub and a sub longer than the
    // text all give 0.
    const PosCase positions[] = {
        {"b", "abcb", 1, 2}, {"b", "abcb", 3, 4}, {"c", "abc", 4, 0},
        {"c", "abc", 0, 0},  {"", "abc", 1, 0},   {"abcd", "abc", 1, 0},
    };
    for (const PosCase& c : positions)
        EXPECT_EQ(Pos(S(c.sub), S(c.text), c.offset), c.expected) << c.sub << " in " << c.text;

    struct CopyCase {
        int index, count;
        const char* expected;
    };
    // An index below 1 counts as 1 without shortening the count.
    const CopyCase copies[] = {{0, 2, "ab"}, {-1, 3, "abc"}, {3, 5, "c"}, {4, 1, ""}, {2, -1, ""}, {2, 1, "b"}};
    for (const CopyCase& c : copies)
        EXPECT_EQ(Copy(S("abc"), c.index, c.count), S(c.expected)) << c.index << "," << c.count;

    // Delete and Insert treat a bad index differently. Delete at 0 or past the end leaves the text
    // alone, while Insert moves the index to the nearer end: 0 puts "X" in front, 7 and 9 append
    // it. The count matters to Delete alone.
    struct EditCase {
        int index, count;
        const char* deleted;
        const char* inserted;
    };
    const EditCase edits[] = {
        {0, 2, "abcdef", "Xabcdef"}, {5, 10, "abcd", "abcdXef"}, {7, 1, "abcdef", "abcdefX"},
        {9, 1, "abcdef", "abcdefX"}, {2, 0, "abcdef", "aXbcdef"}, {1, 1, "bcdef", "Xabcdef"},
    };
    for (const EditCase& c : edits) {
        QString d = S("abcdef");
        Delete(d, c.index, c.count);
        EXPECT_EQ(d, S(c.deleted)) << c.index << "," << c.count;
        QString i = S("abcdef");
        Insert(S("X"), i, c.index);
        EXPECT_EQ(i, S(c.inserted)) << c.index;
    }
}

TEST(StrUtils, StringReplaceFlags)
{
    const auto all = ReplaceFlag::ReplaceAll;
    const auto ignore = ReplaceFlag::IgnoreCase;
    struct Case {
        const char* text;
        const char* from;
        const char* to;
        ReplaceFlag flags;
        const char* expected;
    };
    // The search goes on behind what was replaced: "aaa" with "aa" gives "ba", and replacing "a"
    // by "aa" ends at six letters instead of finding its own output again. Without ReplaceAll the
    // first match alone is changed, and an empty search text changes nothing.
    const Case cases[] = {
        {"aAbAa", "a", "x", all | ignore, "xxbxx"},
        {"aAbAa", "a", "x", all, "xAbAx"},
        {"aAbAa", "A", "x", ignore, "xAbAa"},
        {"aaa", "aa", "b", all, "ba"},
        {"abc", "", "x", all, "abc"},
        {"ÄÖä", "ä", "-", all | ignore, "-Ö-"},
        {"x.y.z", ".", "", ReplaceFlag::None, "xy.z"},
        {"aaa", "a", "aa", all, "aaaaaa"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StringReplace(S(c.text), S(c.from), S(c.to), c.flags), S(c.expected)) << c.text;
}

TEST(StrUtils, FormatSpecifiers)
{
    // Exists to give %p a real address; the expected text is built from the same address as 16
    // upper-case hex digits with leading zeros.
    int local = 0;
    void* pointer = &local;
    const QString pointerText =
        QString::number(reinterpret_cast<quintptr>(pointer), 16).toUpper().rightJustified(16, u'0');
    struct Case {
        const char* pattern;
        QVector<QVariant> args;
        QString expected;
    };
    // An integer's precision is a least number of digits without the sign, so %.3d of -5 is
    // "-005". The argument's own type sets the width of a negative number in hex: -1 gives 8
    // digits as int and 16 as qint64. An index also moves the running argument: after %0:s a plain
    // %s takes argument 1. A star takes its number from the arguments before the value itself, and
    // ties round away from zero, 2.25 to "2.3".
    const Case cases[] = {
        {"%.3d|%5.3d|%-5d|%5d", {-5, 7, 7, qint64(-12)}, S("-005|  007|7    |  -12")},
        {"%x %x %.4x %X", {-1, qint64(-1), 255, 3000000000u}, S("FFFFFFFF FFFFFFFFFFFFFFFF 00FF B2D05E00")},
        {"%u %u %.5u", {-1, qint64(-1), 3}, S("4294967295 18446744073709551615 00003")},
        {"%d", {std::numeric_limits<qint64>::min()}, S("-9223372036854775808")},
        {"%s|%5s|%-5s|%.2s|%3.3s|", {S("ab"), S("ab"), S("ab"), S("abcdef"), S("abcdef")},
         S("ab|   ab|ab   |ab|abc|")},
        {"%s%s", {QChar(u'ж'), QVariant::fromValue(char16_t(u'!'))}, S("ж!")},
        {"%1:s %0:s %s", {S("a"), S("b")}, S("b a b")},
        {"%*d|%-*d|%.*f", {5, 3, 4, 3, 1, 2.25}, S("    3|3   |2.3")},
        {"%p", {QVariant::fromValue(pointer)}, pointerText},
        {"100%% %D%S", {1, S("x")}, S("100% 1x")},
        {"%f|%.0f|%8.2f|%.3e", {2.5, 2.5, 3.14159, 1234.5}, S("2.50|3|    3.14|1.23E+003")},
        {"%n|%.1n|%m", {1234567.891, -1234567.85, 1234.5}, S("1,234,567.89|-1,234,567.9|$1,234.50")},
        {"%g|%g", {1234.5, 0.5}, S("1234.5|0.5")},
        {"ends with %", {}, S("ends with ")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Format(S(c.pattern), c.args), c.expected) << c.pattern;
}

TEST(StrUtils, FormatFloatsFollowTheSettings)
{
    TFormatSettings settings;
    settings.DecimalSeparator = u',';
    settings.ThousandSeparator = u' ';
    EXPECT_EQ(Format(S("%.2f %n"), {1.5, 1234.5}, settings), S("1,50 1 234,50"));

    ScopedFormatSettings scope;
    // Format without a settings argument reads FormatSettings(), so the separator changed here
    // shows up in the plain call below.
    FormatSettings().DecimalSeparator = u'#';
    EXPECT_EQ(Format(S("%.1f"), {0.25}), S("0#3"));
}

TEST(StrUtils, FormatErrors)
{
    const QString invalid = S("Format '%1' invalid or incompatible with argument");
    const QString missing = S("No argument for format '%1'");
    struct Case {
        const char* pattern;
        QVector<QVariant> args;
        QString message;
    };
    // Arguments are not converted to suit the pattern: an int is refused for %f as much as a text
    // for %d. A pattern that stops after a width, as "%5" does, counts as invalid, although a lone
    // "%" at the end is accepted in FormatSpecifiers. Too few arguments, or an index past them,
    // give the other message.
    const Case cases[] = {
        {"%s", {1}, invalid.arg(S("%s"))},
        {"%d", {S("1")}, invalid.arg(S("%d"))},
        {"%d", {1.5}, invalid.arg(S("%d"))},
        {"%f", {1}, invalid.arg(S("%f"))},
        {"%d", {true}, invalid.arg(S("%d"))},
        {"%z", {1}, invalid.arg(S("%z"))},
        {"%5", {1}, invalid.arg(S("%5"))},
        {"%*d", {S("x"), 1}, invalid.arg(S("%*d"))},
        {"%d %d", {1}, missing.arg(S("%d %d"))},
        {"%3:d", {1}, missing.arg(S("%3:d"))},
        {"%d", {}, missing.arg(S("%d"))},
        // The platform quotes no more than the first 31 characters of the pattern.
        {"0123456789012345678901234567890123456789 %d", {}, missing.arg(S("0123456789012345678901234567890"))},
    };
    for (const Case& c : cases)
        EXPECT_EQ(messageOf<EConvertError>([&] { Format(S(c.pattern), c.args); }), c.message) << c.pattern;
}

TEST(StrUtils, FormatAgreesWithFreePascal)
{
    TLY_REQUIRE_FPC();
    // Each line is a pattern and its arguments, separated by tabs; s: marks a text, f: a
    // floating-point number and l: a 64-bit integer. The rows from "%s\t1" on are refusals also
    // listed in FormatErrors, so errors are compared as well as results.
    tlytest::expectSameAsFreePascal(QStringLiteral("Format"), {
        "%d|%5d|%-5d|%.3d|%5.3d\t1\t-2\t3\t-4\t5",
        "%x|%x|%.4x|%u|%u\t-1\tl:-1\t255\t-1\tl:-1",
        "%d\t2147483648",
        "%s|%5s|%-5s|%.2s|%3.3s|\ts:ab\ts:ab\ts:ab\ts:abcdef\ts:abcdef",
        "%1:s %0:s %s\ts:a\ts:b",
        "%*d|%-*d|%.*f\t5\t3\t4\t3\t1\tf:2.25",
        "%%|%D|%S|%X\t1\ts:x\t255",
        "%.2f|%8.2f|%.0f|%f\tf:3.14159\tf:3.14159\tf:2.5\tf:-0.125",
        "%.3e|%-10.3e|\tf:1234.5\tf:1",
        "%n|%.1n|%m|%.0m\tf:1234567.891\tf:-1234567.85\tf:1234.5\tf:7",
        "%g|%g\tf:1234.5\tf:0.5",
        "%s\t1",
        "%d\ts:1",
        "%d\tf:1.5",
        "%f\t1",
        "%d %d\t1",
        "%3:d\t1",
        "%5\t1",
        "%*d\ts:x\t1",
    });
}

TEST(StrUtils, IntegerTexts)
{
    struct Case {
        const char* text;
        bool valid;
        int value;
    };
    // Hex digits are taken as a bit pattern, so "$FFFFFFFF" is -1, while the decimal 2147483648 is
    // out of range. Leading spaces are skipped, but a leading tab or a trailing space makes the
    // text invalid.
    const Case cases[] = {
        {"12", true, 12},          {"  12", true, 12},       {"+5", true, 5},
        {"-2147483648", true, std::numeric_limits<int>::min()},
        {"2147483647", true, std::numeric_limits<int>::max()},
        {"$1F", true, 31},          {"0x1F", true, 31},      {"X1f", true, 31},
        {"-$10", true, -16},        {"$FFFFFFFF", true, -1}, {"00012", true, 12},
        // The platform rejects these; Free Pascal accepts some of them.
        {"2147483648", false, 0},   {"-2147483649", false, 0}, {"$100000000", false, 0},
        {"\t12", false, 0},         {"&17", false, 0},       {"%101", false, 0},
        {"12 ", false, 0},          {"", false, 0},          {"$", false, 0},
        {"0x", false, 0},           {"1e3", false, 0},       {"- 5", false, 0},
        {"١٢", false, 0},  // Arabic-Indic digits are not digits here
    };
    for (const Case& c : cases) {
        int value = 7;
        EXPECT_EQ(TryStrToInt(S(c.text), value), c.valid) << c.text;
        // No valid row has the value -99, so the default cannot be mistaken for a parsed number.
        EXPECT_EQ(StrToIntDef(S(c.text), -99), c.valid ? c.value : -99) << c.text;
        if (c.valid)
            EXPECT_EQ(StrToInt(S(c.text)), c.value) << c.text;
        else
            EXPECT_EQ(messageOf<EConvertError>([&] { StrToInt(S(c.text)); }),
                      S("'%1' is not a valid integer value").arg(S(c.text)));
    }

    struct Case64 {
        const char* text;
        bool valid;
        qint64 value;
    };
    // The same rules with the limits moved: 2147483648 is now valid, sixteen hex F digits wrap to
    // -1 and a seventeenth digit is refused.
    const Case64 cases64[] = {
        {"9223372036854775807", true, std::numeric_limits<qint64>::max()},
        {"-9223372036854775808", true, std::numeric_limits<qint64>::min()},
        {"2147483648", true, 2147483648LL},
        {"$FFFFFFFFFFFFFFFF", true, -1},
        {"9223372036854775808", false, 0},
        {"$10000000000000000", false, 0},
    };
    for (const Case64& c : cases64) {
        qint64 value = 0;
        EXPECT_EQ(TryStrToInt64(S(c.text), value), c.valid) << c.text;
        EXPECT_EQ(StrToInt64Def(S(c.text), -99), c.valid ? c.value : -99) << c.text;
    }
}

TEST(StrUtils, IntegerTextsAgreeWithFreePascal)
{
    TLY_REQUIRE_FPC();
    // "\t12", "&17" and "%101" are not listed: IntegerTexts expects them to be refused, and Free
    // Pascal accepts some of what is refused there.
    const QStringList common = {"12", " 12", "12 ", "+5", "-0", "$1F", "0x1F", "0X1f", "x1F", "-$10",
                                "", " ", "$", "0x", "1e3", "- 5", "--1", "12a", "00012"};
    tlytest::expectSameAsFreePascal(QStringLiteral("StrToInt"),
                                    QStringList(common) << "2147483647" << "-2147483648" << "$FFFFFFFF");
    tlytest::expectSameAsFreePascal(QStringLiteral("StrToInt64"),
                                    QStringList(common) << "9223372036854775807" << "-9223372036854775808"
                                                        << "9223372036854775808" << "$FFFFFFFFFFFFFFFF"
                                                        << "$1FFFFFFFFFFFFFFFF");
}

TEST(StrUtils, SmallConversions)
{
    EXPECT_EQ(IntToStr(-42), S("-42"));
    EXPECT_EQ(IntToHex(255, 0), S("FF"));
    EXPECT_EQ(IntToHex(255, 6), S("0000FF"));
    // The digit count is a minimum and never cuts: -1 is widened to 64 bits and shows all 16
    // digits though 2 were asked for.
    EXPECT_EQ(IntToHex(-1, 2), S("FFFFFFFFFFFFFFFF"));
    EXPECT_EQ(QuotedStr(S("it's")), S("'it''s'"));
    EXPECT_EQ(QuotedStr(S("")), S("''"));
    EXPECT_EQ(AnsiQuotedStr(S("a\"b"), u'"'), S("\"a\"\"b\""));
    EXPECT_EQ(StringOfChar(u'-', 3), S("---"));
    EXPECT_EQ(StringOfChar(u'-', -3), S(""));
    EXPECT_EQ(BoolToStr(true), S("-1"));
    EXPECT_EQ(BoolToStr(false), S("0"));
    EXPECT_EQ(BoolToStr(true, true), S("True"));
    EXPECT_EQ(BoolToStr(false, true), S("False"));
}

TEST(StrUtils, CountsThatAskForGigabytesAreRefused)
{
    const int most = std::numeric_limits<int>::max();
    const QString tooLong = S("Text of %1 characters is too long (at most 100000000)");
    struct Case {
        const char* what;
        // Kept as a function so that the call runs inside messageOf, where its exception is
        // caught, and not while the table is built.
        std::function<QString()> build;
        QString message;
    };
    // The number in the message is the length asked for. In the last row each width is within the
    // limit, but 50000001 + 50000001 = 100000002 is not, so Format has to judge the running total
    // and not each item alone.
    const Case cases[] = {
        {"StringOfChar", [&] { return StringOfChar(u'x', most); }, tooLong.arg(most)},
        {"IntToHex", [&] { return IntToHex(255, most); }, tooLong.arg(most)},
        {"Format width", [&] { return Format(S("%*d"), {most, 1}); }, tooLong.arg(most)},
        {"Format precision", [] { return Format(S("%.2147483647d"), {1}); }, tooLong.arg(most)},
        {"Format hex precision", [] { return Format(S("%.*x"), {2000000000, 255}); }, tooLong.arg(2000000000)},
        {"Format string width", [] { return Format(S("%-100000001s"), {S("a")}); }, tooLong.arg(100000001)},
        // Each width is allowed; together they pass the limit.
        {"Format widths added", [] { return Format(S("%*s%*s"), {50000001, S("a"), 50000001, S("b")}); },
         tooLong.arg(100000002)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(messageOf<EOutOfMemory>([&] { c.build(); }), c.message) << c.what;
    EXPECT_EQ(StringOfChar(u'x', 1000000).size(), 1000000);
    EXPECT_EQ(Format(S("%*d"), {100000, 7}).size(), 100000);
}

TEST(StrUtils, DequotedTexts)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    // Reading stops at the closing quote, so the "x" behind it is dropped, and a doubled quote
    // inside stands for one.
    const Case cases[] = {
        {"'a''b'", "a'b"}, {"''", ""}, {"abc", "abc"}, {"'a''b'x", "a'b"},
        {"'ab", "'ab"},  // not wholly quoted: unchanged
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AnsiDequotedStr(S(c.text), u'\''), S(c.expected)) << c.text;
}

TEST(StrUtils, BooleanTexts)
{
    struct Case {
        const char* text;
        int expected;  // -1: not a boolean
    };
    // A number is true when it is not zero, fractions included, and the words match in any case. A
    // leading space already makes " True" invalid.
    const Case cases[] = {{"True", 1}, {"false", 0}, {"TRUE", 1}, {"0", 0}, {"1.5", 1},
                          {"-1", 1},   {" True", -1}, {"yes", -1}, {"", -1}};
    for (const Case& c : cases) {
        if (c.expected < 0)
            EXPECT_EQ(messageOf<EConvertError>([&] { StrToBool(S(c.text)); }),
                      S("'%1' is not a valid boolean value").arg(S(c.text)));
        else
            EXPECT_EQ(StrToBool(S(c.text)), c.expected == 1) << c.text;
    }
}

TEST(StrUtils, ProbesPrintResultsAndErrors)
{
    // Each input line gives one output line, an error being "!", the exception's class and its
    // message. An argument without a prefix that is no integer counts as text, which is why 1.5 is
    // refused for %d. The backslash and "t" in the last pattern are two plain characters that come
    // out unchanged; a real tab separates fields.
    const QStringList format = tlytest::runProbe(
        QStringLiteral("Format"),
        {"%d|%s|%.1f|%x\t42\ts:42\tf:2\tl:-1", "%d|%s\t7\tword", "%d\t1.5", "a\\tb %s\ts:x"});
    EXPECT_EQ(format, QStringList({"42|42|2.0|FFFFFFFFFFFFFFFF", "7|word",
                                   "!EConvertError: Format '%d' invalid or incompatible with argument",
                                   "a\\tb x"}));
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("StringReplace"),
                                {"aAbAa\ta\tx\tall ignorecase", "aAbAa\ta\tx\tall", "aAbAa\ta\tx\t"}),
              QStringList({"xxbxx", "xAbAx", "xAbAa"}));
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("StrToInt"), {"$1F", "x"}),
              QStringList({"31", "!EConvertError: 'x' is not a valid integer value"}));
    // The refused first line must not end the run: the second one is still answered.
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("StringOfChar"), {"x\t2147483647", "x\t3"}),
              QStringList({"!EOutOfMemory: Text of 2147483647 characters is too long (at most 100000000)", "xxx"}));
}
