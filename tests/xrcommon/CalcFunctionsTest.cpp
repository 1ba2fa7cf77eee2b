/*
 * Evaluates calculator expressions as text and compares the text that comes back, errors included,
 * since a failed calculation returns its message as the result. Fixed tables cover edge cases,
 * dates, files and parameter definitions. File times are held against what touch set and stat
 * reports, and numeric results against a python3 script fed with the same generated inputs. Nearly
 * all checks go through one helper that builds a new calculator for each expression, so no state
 * passes from one to the next. The file tests work in temporary folders of their own, and some
 * need touch, sh, stat, date or python3 on the machine.
 */
#include "platform/rtl/rtlDateTime.h"
#include "platform/rtl/rtlFormatSettings.h"
#include "xrcommon/xrCalcFunctions.h"
#include "xrcommon/xrCalculator.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>

// GoogleTest finds this by argument-dependent lookup, which for QString searches the global
// namespace. Inside the unnamed namespace below it would not be found, and failures would not
// print the text readably.
static void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Returns the result as text, an error message included. The kind of the value is handed out only
// when the caller passes a pointer for it.
QString evaluate(const QString& expression, char16_t* kind = nullptr)
{
    TXrCalculator calc;
    bool cancel = false;
    char16_t k = 0;
    const QString result = calc.Parse(expression, false, cancel, k);
    if (kind)
        *kind = k;
    return result;
}

TEST(CalcFunctionsTest, EdgeCases)
{
    // Rows whose reason is easy to miss: halves round to the even neighbour, so 2.5 gives 2 and
    // 3.5 gives 4, while int cuts towards zero. rgb keeps the low byte of each part, so 256 + 17
    // becomes 17, hex 11. char keeps the low 16 bits, so 65536 + 66 becomes 66, "B". substr_count
    // counts matches that do not overlap, so 'aaaa' holds 'aa' twice.
    struct {
        // Day numbers count from 1899-12-30, so 36526 is 2000-01-01 and one and a half days more
        // is noon on 2000-01-02. The bare number is refused by format_date_time; add_date_time
        // returns a date value, which it takes.
        const char* expression;
        const char* expected;
    } cases[] = {
        {"round(2.5)", "2"},
        {"round(3.5)", "4"},
        {"round(-2.5)", "-2"},
        {"int(-2.7)", "-2"},
        {"ceil(2.1)", "3"},
        {"frac(-2.75)", "-0.75"},
        {"substr('abcdef', 2, 3)", "bcd"},
        {"substr('abc', 2, 10)", "bc"},
        {"substr('abc', 2, 1.5)", "Calculation error: '1.5' is not a valid integer value"},
        {"lpad('7', 3, '0')", "007"},
        {"rpad('7', 3, '')", "7  "},
        {"rpad('abcd', 2, '')", "ab"},
        {"lpad('abcd', 2, '*')", "ab"},
        // A width that would ask for gigabytes is refused with the limit named (the length
        // keeps a failure's report short).
        {"length(lpad('7', 2147483647, '0'))",
         "Calculation error: Text of 2147483647 characters is too long (at most 100000000)"},
        {"length(rpad('', 100000001, ' '))",
         "Calculation error: Text of 100000001 characters is too long (at most 100000000)"},
        {"length(rpad('7', 100000, '0'))", "100000"},
        {"pos('c', 'abc')", "3"},
        {"pos('x', 'abc')", "0"},
        {"substr_count('aaaa', 'aa')", "2"},
        {"substr_count('abc', '')", "0"},
        {"concat('a''', 'b')", "a'b"},
        {"string_replace('a-b-c', '-', '+')", "a+b+c"},
        {"iif(1 = 1, 'yes', 'no')", "yes"},
        {"iif(1 = 2, 'yes', 'no')", "no"},
        {"iif('x', 1, 2)", "CalcErr-00001: Type mismatch in 'iif' function."},
        {"to_number(true)", "1"},
        {"to_number('2.5') * 2", "5"},
        {"to_number('abc')", "Calculation error: 'abc' is not a valid floating point value"},
        {"rgb(255, 0, 16)", "#FF0010"},
        {"rgb(256 + 17, 1, 2)", "#110102"},
        {"format_float(1.5, '0.00')", "1.50"},
        {"format_float(1234.5, '#,##0.0')", "1,234.5"},
        {"format_date_time(36526, 'yyyy-mm-dd')", "CalcErr-00001: Type mismatch in 'format_date_time' function."},
        {"format_date_time(add_date_time(36526, 1.5), 'yyyy-mm-dd hh:nn')", "2000-01-02 12:00"},
        {"date_time_diff(36527, 36526.25)", "0.75"},
        {"compare_date_time(1, 2)", "-1"},
        {"max(1, 1)", "1"},
        {"min(3, -2)", "-2"},
        {"max('a', 1)", "Calculation error: 'a' is not a valid floating point value"},
        {"power(2, 10)", "1024"},
        {"upper(5)", "CalcErr-00001: Type mismatch in 'upper' function."},
        {"upper('straße')", "STRAßE"},
        {"lower('ÄBC')", "äbc"},
        {"capitalize('hello_world FOO-bar')", "Hello_world Foo-Bar"},
        {"pretty('hELLO wORLD')", "Hello world"},
        {"length('abc')", "3"},
        {"trim('  a b  ')", "a b"},
        {"trim_left('  a ')", "a "},
        {"trim_right('  a ')", "  a"},
        {"remove_digits('a1b2')", "ab"},
        {"digits_only('a1b2')", "12"},
        {"char(65)", "A"},
        {"char(65536 + 66)", "B"},
        {"unquote('x''y')", "x'y"},
        {"extract_file_name('/a/b/c.txt')", "c.txt"},
        {"extract_file_ext('C:\\dir\\c.tar.gz')", ".gz"},
        {"extract_file_dir('/a/b/c.txt')", "/a/b"},
        {"extract_file_path('/a/b/c.txt')", "/a/b/"},
        {"number_to_words(12.5, 'en-US', '')", "twelve 50"},
        {"number_to_words(1, 'UK-UA', 'CurrencyCode=uah')", "одна гривня"},
        {"ordinal_number(22, 'en-US', 'A', 'M')", "22nd"},
        {"ordinal_number(3, 'uk-UA', ' b', 'F')", "3-ої"},
        {"quantitative_numeral(5, 'uk-UA', 'F', 'M')", "5-и"},
        {"quantitative_numeral(5, 'en-US', 'F', 'M')", ""},
        {"parse('1 + 2')", "3"},
        {"parse('x <<<1+1>>>')", "x 2"},
        {"parse('x +')", "CalcErr-00003: Too few operands for '+' operator."},
        {"emptystr + 'a'", "a"},
        {"sqrt(-1)", "Calculation error: Invalid floating point operation"},
        {"ln(0)", "Calculation error: Floating point division by zero"},
    };
    // Both texts are read as UTF-8 because some rows hold German and Ukrainian letters.
    for (const auto& c : cases)
        EXPECT_EQ(evaluate(QString::fromUtf8(c.expression)), QString::fromUtf8(c.expected)) << c.expression;
}

TEST(CalcFunctionsTest, DatesAndToString)
{
    rtl::ScopedFormatSettings saved;
    char16_t kind = 0;
    EXPECT_EQ(evaluate(QStringLiteral("to_string(date)")), rtl::DateToStr(rtl::Date()));
    EXPECT_EQ(evaluate(QStringLiteral("date"), &kind), rtl::DateToStr(rtl::Date()));
    EXPECT_EQ(kind, calckind::Date);
    // The value is a date with time by kind, but its time is midnight and the text shows the date
    // alone. The text cannot tell the two kinds apart, so the kind is checked as well.
    EXPECT_EQ(evaluate(QStringLiteral("add_date_time(36526, 1)"), &kind), QStringLiteral("2000-01-02"));
    EXPECT_EQ(kind, calckind::DateTime);
}

TEST(CalcFunctionsTest, FileFunctions)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("note.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Three bytes of UTF-8 byte order mark, two plain letters and two letters of two bytes each
    // make the 9 that file_size reports. extract_file_text drops the mark and returns four
    // characters.
    file.write("\xEF\xBB\xBFgr\xC3\xBC\xC3\x9F");
    // Closing writes the buffered bytes out; before that the functions below could see an empty
    // file.
    file.close();
    // The path already carries its quotes here. The expressions that put quotes around %1
    // themselves take the bare path instead.
    const QString quoted = u'\'' + path + u'\'';
    EXPECT_EQ(evaluate(QStringLiteral("file_exists(%1)").arg(quoted)), QStringLiteral("True"));
    EXPECT_EQ(evaluate(QStringLiteral("dir_exists(%1)").arg(quoted)), QStringLiteral("False"));
    EXPECT_EQ(evaluate(QStringLiteral("dir_exists('%1')").arg(dir.path())), QStringLiteral("True"));
    EXPECT_EQ(evaluate(QStringLiteral("file_size(%1)").arg(quoted)), QStringLiteral("9"));
    EXPECT_EQ(evaluate(QStringLiteral("extract_file_text(%1)").arg(quoted)), QString::fromUtf8("grüß"));
    // A missing file gives no error but day number 0, which prints as 1899-12-30.
    EXPECT_EQ(evaluate(QStringLiteral("file_last_modified('%1/none')").arg(dir.path())), QStringLiteral("1899-12-30"));

    // A FIFO named by a template is refused rather than waited on for a writer.
    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    ASSERT_TRUE(tlytest::makeFifo(fifo));
    QString result;
    EXPECT_EQ(tlytest::outcomeOnFifo(fifo, [&] { result = evaluate(QStringLiteral("extract_file_text('%1')").arg(fifo)); }),
              QString());
    EXPECT_EQ(result, QStringLiteral("Calculation error: Cannot open file \"%1\". Not a regular file").arg(fifo));
}

// The times a template reads of a file are the ones stat(1) shows, in local time; a file
// that is no program has no version.
TEST(CalcFunctionsTest, FileTimesMatchStat)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("dated.txt"));
    int exit = -1;
    // The access and modification times get different dates, so a function that read the wrong one
    // would fail its row.
    tlytest::runProgram(QStringLiteral("touch"), {QStringLiteral("-a"), QStringLiteral("-d"),
                                                  QStringLiteral("2001-02-03 04:05:06"), path}, &exit);
    ASSERT_EQ(exit, 0);
    tlytest::runProgram(QStringLiteral("touch"), {QStringLiteral("-m"), QStringLiteral("-d"),
                                                  QStringLiteral("2011-12-13 14:15:16"), path}, &exit);
    ASSERT_EQ(exit, 0);
    // Birth time as stat shows it, formatted by date in local time.
    const QString born = tlytest::runProgram(QStringLiteral("sh"),
                                             {QStringLiteral("-c"),
                                              QStringLiteral("date -d @$(stat -c %W \"$1\") '+%Y-%m-%d %H:%M:%S'"),
                                              QStringLiteral("sh"), path},
                                             &exit)
                             .trimmed();
    // touch cannot set a birth time, so the expected value for it is read from the system. Without
    // it the row below would have nothing to compare with.
    ASSERT_EQ(exit, 0);
    struct {
        const char* Name;
        QString Expression;
        QString Expected;
    } cases[] = {
        {"accessed", QStringLiteral("format_date_time(file_last_accessed('%1'), 'yyyy-mm-dd hh:nn:ss')").arg(path),
         QStringLiteral("2001-02-03 04:05:06")},
        {"modified", QStringLiteral("format_date_time(file_last_modified('%1'), 'yyyy-mm-dd hh:nn:ss')").arg(path),
         QStringLiteral("2011-12-13 14:15:16")},
        {"created", QStringLiteral("format_date_time(file_created('%1'), 'yyyy-mm-dd hh:nn:ss')").arg(path), born},
        {"version of a text file", QStringLiteral("file_version('%1')").arg(path), QString()},
        {"version of a missing file", QStringLiteral("file_version('%1/none')").arg(dir.path()), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(evaluate(c.Expression), c.Expected) << c.Name;
}

// Numeric functions and operators against python3 over generated inputs: round and
// the integer operators take halves to even, and results keep FloatToStr's 15 digits.
// Operands are parenthesised: a leading sign would be a unary minus, which writes its
// operand back with 15 digits first.
TEST(CalcFunctionsTest, NumericFunctionsMatchPython)
{
    // The seed is fixed, so a failing input comes up again on the next run.
    std::mt19937 random(20240611);
    std::uniform_real_distribution<double> wide(-1e6, 1e6), positive(1e-6, 1e4), small(-20, 20);
    std::uniform_int_distribution<int> halves(-2000, 2000), ints(-1000, 1000);
    // 17 significant digits are enough to restore any double exactly, so the calculator and the
    // script start from the same value.
    auto text = [](double x) { return QString::number(x, 'g', 17); };

    // Each case is one line, the name of the function or operator and then its operands, parted by
    // tabs. The script reads these lines, and the loop at the end splits them again to build the
    // expression.
    QStringList cases;
    for (int i = 0; i < 40; ++i) {
        // A whole number plus 0.5 is exact in binary at this size, so each value is a true tie and
        // puts the rounding rule to the test.
        const double half = halves(random) + 0.5;
        for (const char* f : {"round", "int", "ceil", "abs", "frac"}) {
            cases << QStringLiteral("%1\t%2").arg(QLatin1String(f), text(half));
            cases << QStringLiteral("%1\t%2").arg(QLatin1String(f), text(wide(random)));
        }
        // These take positive inputs only, since a negative one would give an error text instead
        // of a number.
        for (const char* f : {"sqrt", "ln"})
            cases << QStringLiteral("%1\t%2").arg(QLatin1String(f), text(positive(random)));
        // The range stays small for exp: at 20 it gives about 4.9e8.
        for (const char* f : {"exp", "sin", "cos", "tan", "atan"})
            cases << QStringLiteral("%1\t%2").arg(QLatin1String(f), text(small(random)));
        for (const char* f : {"max", "min", "+", "-", "*", "/"})
            cases << QStringLiteral("%1\t%2\t%3").arg(QLatin1String(f), text(wide(random)), text(wide(random)));
        // A fractional power of a negative base has no real result, so the base is positive. The
        // exponent stays within -5 to 5, which keeps the result far from overflow.
        cases << QStringLiteral("power\t%1\t%2").arg(text(positive(random)), text(small(random) / 4));
        for (const char* f : {"mod", "div"}) {
            int divisor = ints(random);
            if (divisor == 0)
                divisor = 7;
            // Both operands end in .5, so each is rounded to even before the whole-number step:
            // 6.5 counts as 6 and 7.5 as 8.
            cases << QStringLiteral("%1\t%2\t%3").arg(QLatin1String(f), text(halves(random) + 0.5), text(divisor + 0.5));
        }
    }

    // The cases go to the script in a single run, which avoids starting python3 for each of them.
    QByteArray input;
    for (const QString& c : cases)
        input += c.toUtf8() + '\n';
    int exitCode = -1;
    const QString out = tlytest::runProgram(QStringLiteral("python3"),
                                            {tlytest::fixturePath(QStringLiteral("calculator/numeric_reference.py"))},
                                            &exitCode, input);
    ASSERT_EQ(exitCode, 0);
    const QStringList expected = out.split(u'\n', Qt::SkipEmptyParts);
    // Answers are matched to cases by position, so one line too few or too many would shift the
    // comparison.
    ASSERT_EQ(expected.size(), cases.size());

    for (qsizetype i = 0; i < cases.size(); ++i) {
        const QStringList parts = cases[i].split(u'\t');
        const QString& f = parts[0];
        // mod and div are spelled with letters but stand between their operands like the signs do.
        // "max, 1, 2" becomes max(1, 2), while "mod, 7.5, 2.5" becomes (7.5) mod (2.5).
        const QString expression = f.front().isLetter() && f != u"mod" && f != u"div"
                                       ? f + u'(' + parts.mid(1).join(QStringLiteral(", ")) + u')'
                                       : u'(' + parts[1] + QStringLiteral(") ") + f + QStringLiteral(" (") + parts[2] + u')';
        const QString result = evaluate(expression);
        bool ok = false;
        const double value = result.toDouble(&ok);
        // An error comes back as text, which does not convert, so it is reported here with the
        // expression rather than compared as 0.
        ASSERT_TRUE(ok) << qPrintable(expression) << " gave " << qPrintable(result);
        // The comparison is exact. It holds only while the script rounds its answers to the same
        // 15 digits as the calculator.
        EXPECT_EQ(value, expected[i].toDouble()) << qPrintable(expression) << ": " << qPrintable(result)
                                                 << " against " << qPrintable(expected[i]);
    }
}

TEST(CalcFunctionsTest, SignatureTable)
{
    struct {
        const char* name;
        int count;
        // Null marks a function without parameters, whose list has no first entry to read. An
        // empty text is a real expectation: the parameter exists and its default is empty.
        const char* firstDefault;
    } cases[] = {{"ordinal_number", 4, "0"}, {"quantitative_numeral", 4, "0"}, {"iif", 3, "False"},
                 {"lpad", 3, ""},           {"format_date_time", 2, "date"}, {"concat", 2, ""},
                 {"dbnull", 0, nullptr},     {"trim", 1, ""},                {"to_number", 1, "0"}};
    TXrCalculator calc;
    for (const auto& c : cases) {
        TFunctionParamDefs defs;
        EXPECT_EQ(calc.GetFunctionParamCount(QString::fromLatin1(c.name), defs), c.count) << c.name;
        // The returned count and the filled list must agree. The test stops here if they do not,
        // because defs[0] is read next.
        ASSERT_EQ(defs.size(), c.count) << c.name;
        if (c.firstDefault) {
            EXPECT_EQ(defs[0].DefaultValue, QString::fromLatin1(c.firstDefault)) << c.name;
        }
    }
    // Adding or removing a built-in function changes this number, so it has to be updated together
    // with the list.
    EXPECT_EQ(BuiltInFunctionNameList().size(), 64);
}

} // namespace
