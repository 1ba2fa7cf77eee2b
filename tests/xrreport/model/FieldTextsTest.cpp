// The values of field, file and expression texts: a field of the current record
// (hidden zeros, masks, floats with two decimals, Ukrainian month names), a text file
// by its byte-order mark or the code page (files made by iconv), beside the template,
// never a FIFO; an expression's value formatted by its type and its lower-cased mask.

#include "platform/data/DataSet.h"
#include "platform/rtl/rtlFloat.h"
#include "platform/rtl/rtlFormatSettings.h"
#include "platform/rtl/rtlMath.h"
#include "platform/rtl/rtlStrUtils.h"
#include "support/GuiTestApplication.h"
#include "support/TestSupport.h"
#include "tools/xrprobe/xrreport/CalcReport.h"
#include "xrreport/model/xrFieldTexts.h"
#include "xrreport/model/xrReportOptions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Sets up small reports in memory and compares the texts that field, file and expression objects
// yield with known answers. Most tests follow one path: build a data row or a file, point a
// TCalcReport at it, set the object's text, mask and switches, then call GetValue.
// FormatExpressionValue is also called directly with a finished value, so its rules are checked
// apart from evaluation. The fixture gives each test a GUI application and default format
// settings, on which the expected separators depend.
struct FieldTextsTest : ::testing::Test {
    FieldTextsTest() { tlytest::ensureGuiApplication(); }
    // Expected texts such as "1,234.00" and "05-01-2024" rest on these separators. As a member it
    // lasts for the whole test body and ends with the fixture.
    rtl::ScopedFormatSettings settings{rtl::DefaultFormatSettings()};
};

// One record of the given fields.
struct OneRow {
    // The reports hold a plain pointer to this data set, so the tests declare the OneRow before
    // the report and it is destroyed after it.
    rtl::TMemDataSet data;
    OneRow(const QVector<std::pair<QString, rtl::TFieldType>>& fields, const QVector<QVariant>& values)
    {
        // Fields are added in the order of the list, and AppendRow takes its values in that same
        // order. Only a string field is given a size.
        for (const auto& [name, type] : fields)
            data.AddField(name, type, type == rtl::ftString ? 40 : 0);
        // The fields must exist before the row is appended. Open and First then leave the cursor
        // on the only record, the one a field text reads.
        data.AppendRow(values);
        data.Open();
        data.First();
    }
};

// A report whose field text is any text, for a float field that does not read as a number.
struct TextFieldReport : TCalcReport {
    QString text;
    // The field name is ignored and no data set is needed, so a test can change the text between
    // two GetValue calls on the same object.
    QString DatasetFieldStringVal(const QString&) override { return text; }
    rtl::TFieldType DatasetFieldDataType(const QString&) override { return rtl::ftFloat; }
};

// Returns the text as iconv encodes it, so the expected bytes come from a tool other than the
// decoder under test. The checks are EXPECT because ASSERT cannot be used in a function that
// returns a value.
QByteArray iconvTo(const QString& text, const char* encoding)
{
    int exitCode = -1;
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.txt"));
    QFile file(in);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
    // Closing flushes the bytes; iconv opens the file by its path and could otherwise find it
    // empty.
    file.close();
    const QString out = dir.filePath(QStringLiteral("out.txt"));
    // The shell is there for the redirections. After -c and the script, the next two arguments
    // become $0 and $1, the input and output paths, so blanks in a path do no harm.
    tlytest::runProgram(QStringLiteral("sh"), {QStringLiteral("-c"),
                                               QStringLiteral("iconv -f UTF-8 -t %1 \"$0\" > \"$1\"").arg(QLatin1String(encoding)),
                                               in, out},
                        &exitCode);
    EXPECT_EQ(exitCode, 0) << "iconv is needed to make the files";
    QFile made(out);
    EXPECT_TRUE(made.open(QIODevice::ReadOnly));
    return made.readAll();
}

// A failed open ends only this helper, not the calling test, though the test is still marked as
// failed.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

TEST_F(FieldTextsTest, FieldValuesFollowTheTypeTheMaskAndHideZeros)
{
    // A TDateTime counts days from 30 December 1899: 45292 is 1 January 2024, so 45296 is the 5th.
    const rtl::TDateTime fifthOfJanuary2024 = 45296;
    struct Case { const char* name; rtl::TFieldType type; QVariant value; const char* mask; bool hideZeros; QString expected; };
    // The zero cases use string fields on purpose: hiding works on the look of the text, not on
    // the type. "  -0E5" counts as zero, while "0,00" does not, since the comma is no part of a
    // number here.
    const Case cases[] = {
        {"float with a fraction gets two decimals", rtl::ftFloat, 2.5, "", false, QStringLiteral("2.50")},
        {"whole float stays as given", rtl::ftFloat, 3.0, "", false, QStringLiteral("3")},
        {"number mask", rtl::ftInteger, 1234, "#,##0.00", false, QStringLiteral("1,234.00")},
        {"mask on a text field leaves it", rtl::ftString, QStringLiteral("12"), "0.00", false, QStringLiteral("12")},
        {"date mask", rtl::ftDate, fifthOfJanuary2024, "dd.mm.yyyy", false, QStringLiteral("05.01.2024")},
        {"Ukrainian month names in any case", rtl::ftDate, fifthOfJanuary2024, "{UK-ua}d mmmm yyyy", false,
         QString::fromUtf8("5 січня 2024")},
        {"zero text hidden", rtl::ftString, QStringLiteral("0.00"), "", true, QString()},
        {"zero with blanks, sign and exponent hidden", rtl::ftString, QStringLiteral("  -0E5"), "", true, QString()},
        {"zero with a comma is not hidden", rtl::ftString, QStringLiteral("0,00"), "", true, QStringLiteral("0,00")},
        {"non-zero shown", rtl::ftString, QStringLiteral("0.01"), "", true, QStringLiteral("0.01")},
        {"zero shown without HideZeros", rtl::ftString, QStringLiteral("0"), "", false, QStringLiteral("0")},
    };
    for (const Case& c : cases) {
        OneRow row({{QStringLiteral("F"), c.type}}, {c.value});
        TCalcReport report;
        report.Dataset = &row.data;
        TXRDBText text(&report);
        text.SetText(QStringLiteral("F"));
        text.SetMask(QString::fromUtf8(c.mask));
        text.SetHideZeros(c.hideZeros);
        EXPECT_EQ(text.GetValue(), c.expected) << c.name;
        // The type reported stays that of the field, even when a mask or a hidden zero has changed
        // the text.
        EXPECT_EQ(text.DataType(), c.type) << c.name;
    }
}

TEST_F(FieldTextsTest, FieldTextsThatCannotBeRead)
{
    OneRow row({{QStringLiteral("F"), rtl::ftFloat}}, {2.5});
    TCalcReport report;
    report.Dataset = &row.data;
    TXRDBText missing(&report);
    // An unknown field name is no error: the name itself becomes the value.
    missing.SetText(QStringLiteral("NoSuchField"));
    EXPECT_EQ(missing.GetValue(), QStringLiteral("NoSuchField"));

    TextFieldReport odd;
    odd.text = QStringLiteral("n/a");
    TXRDBText unreadable(&odd);
    unreadable.SetText(QStringLiteral("F"));
    EXPECT_EQ(unreadable.GetValue(), QStringLiteral("???"));
    // With a mask the conversion error reaches the engine.
    unreadable.SetMask(QStringLiteral("0.00"));
    EXPECT_THROW(unreadable.GetValue(), rtl::EConvertError);
}

// A float field's text gets two decimals when the fraction of its value shows in the
// value's own 15-digit text: the same answer as writing that text out to see.
TEST_F(FieldTextsTest, FloatTextsGetTwoDecimalsWhenTheirFractionShows)
{
    // These sit around the edge where a fraction vanishes. The double nearest to
    // 0.99999999999999995 is 1 itself, so there is no fraction left and the text must come back
    // exactly as written, not as "1.00".
    QStringList texts = {QStringLiteral("2.5"), QStringLiteral("3"), QStringLiteral("-0"),
                         QStringLiteral("0.9995"), QStringLiteral("0.999"), QStringLiteral("0.99899999999999999"),
                         QStringLiteral("0.9999999999999994"), QStringLiteral("0.9999999999999995"),
                         QStringLiteral("0.99999999999999995"), QStringLiteral("-7.9999999999999996"),
                         QStringLiteral("1e-300"), QStringLiteral("4.9e-324"), QStringLiteral("1e15"),
                         QStringLiteral("123456789012345.9"), QStringLiteral("-2.675"), QStringLiteral("9e307")};
    // Adds sevenths, values near a step of 0.999, and values below a whole number by 2^-40 down to
    // 2^-52. The last are written with 17 digits so that they read back as the same double.
    for (int i = -300; i <= 300; ++i) {
        texts << rtl::FloatToStr(i / 7.0) << rtl::FloatToStr(i + 0.999 + i * 1e-6)
              << QString::number(i + 1 - std::ldexp(1.0, -40 - (i + 300) % 13), 'g', 17);
    }
    TextFieldReport report;
    TXRDBText field(&report);
    field.SetText(QStringLiteral("F"));
    for (const QString& text : texts) {
        report.text = text;
        const double x = rtl::StrToFloat(text);
        // A fraction that does not show is written as "0" or, rounded up, as "1": one character.
        // For 2.5 the text is "0.5", so "2.50" is expected; for 3 it is "0", so "3" stays. Without
        // abs a "-1" would have two characters and pass for a visible fraction.
        const QString expected = rtl::FloatToStr(std::abs(rtl::Frac(x))).size() > 1
                                     ? rtl::Format(QStringLiteral("%f"), {x})
                                     : text;
        EXPECT_EQ(field.GetValue(), expected) << qPrintable(text);
    }
}

TEST_F(FieldTextsTest, TrailingBlanksGoOnlyForSizingTexts)
{
    OneRow row({{QStringLiteral("S"), rtl::ftString}}, {QStringLiteral("ab  \t")});
    TCalcReport report;
    report.Dataset = &row.data;
    TXRDBText text(&report);
    text.SetText(QStringLiteral("S"));
    EXPECT_EQ(text.GetValue(), QStringLiteral("ab  \t"));
    // Trimming needs both this switch and the report's TrimTrailingSpaces, which is on unless set
    // otherwise. It takes the tab as well as the blanks.
    text.SetAutoStretch(true);
    EXPECT_EQ(text.GetValue(), QStringLiteral("ab"));
    report.ReportOptions()->SetTrimTrailingSpaces(false);
    EXPECT_EQ(text.GetValue(), QStringLiteral("ab  \t"));
}

TEST_F(FieldTextsTest, BooleanFieldsDrawnAsBoxesAskForTheGlyph)
{
    OneRow row({{QStringLiteral("B"), rtl::ftBoolean}}, {true});
    TCalcReport report;
    report.Dataset = &row.data;
    TXRDBText text(&report);
    text.SetText(QStringLiteral("B"));
    text.SetWidthPix(40);
    text.SetHeightPix(20);
    EXPECT_EQ(text.GetForegroundRect(), rtl::TRect(0, 0, 40, 20));
    // With DrawBool on, the rectangle shrinks from the whole 40 by 20 object to the 13 by 13
    // glyph.
    report.DrawBool = true;
    EXPECT_EQ(text.GetForegroundRect(), rtl::TRect(0, 0, 13, 13));
    // At 12 pixels high the object is too low for the 13 pixel glyph, so the whole object is used
    // again.
    text.SetHeightPix(12);
    EXPECT_EQ(text.GetForegroundRect(), rtl::TRect(0, 0, 40, 12));
}

TEST_F(FieldTextsTest, FileTextsDecodeByTheirMark)
{
    const QString text = QString::fromUtf8("Grüße, café");
    QTemporaryDir dir;
    struct Case { const char* name; QByteArray bytes; };
    // iconv writes no mark for these encodings, so the marks are put in front by hand. The last
    // two cases differ only in their bytes: in windows-1252 "ü" is the single byte FC, which
    // cannot occur in UTF-8.
    const Case cases[] = {
        {"UTF-8 with its mark", QByteArray("\xEF\xBB\xBF") + iconvTo(text, "UTF-8")},
        {"UTF-16LE with its mark", QByteArray("\xFF\xFE") + iconvTo(text, "UTF-16LE")},
        {"UTF-16BE with its mark", QByteArray("\xFE\xFF") + iconvTo(text, "UTF-16BE")},
        {"UTF-8 without a mark", iconvTo(text, "UTF-8")},
        {"windows-1252 without a mark", iconvTo(text, "WINDOWS-1252")},
    };
    TCalcReport report;
    TXRFileText file(&report);
    for (const Case& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        writeFile(path, c.bytes);
        // The blanks around the path must be dropped, while those inside it, which come from the
        // case names, must be kept.
        file.SetText(QStringLiteral("  ") + path + QStringLiteral(" "));
        EXPECT_EQ(file.GetValue(), text) << c.name;
    }
    // The path may come from an expression.
    file.SetText(QStringLiteral("= '") + dir.filePath(QStringLiteral("UTF-8 with its mark")) + QStringLiteral("'"));
    EXPECT_EQ(file.GetValue(), text);
    file.SetText(dir.filePath(QStringLiteral("none.txt")));
    EXPECT_EQ(file.GetValue(), QString());
}

TEST_F(FieldTextsTest, FileTextsLookBesideTheTemplate)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("reports/notes")));
    writeFile(dir.filePath(QStringLiteral("reports/notes/note.txt")), "beside the template");
    TCalcReport report;
    // A template path written with backslashes.
    QString templateName = dir.filePath(QStringLiteral("reports/sales.drq"));
    // On Linux a backslash is an ordinary character of a file name, so the lookup works only if
    // both the template path and the text below have theirs turned into slashes. The template
    // itself is never created; just its folder matters.
    templateName.replace(u'/', u'\\');
    report.SetTemplateFileName(templateName);
    TXRFileText file(&report);
    file.SetText(QStringLiteral("notes\\note.txt"));
    EXPECT_EQ(file.GetValue(), QStringLiteral("beside the template"));
    file.SetText(QStringLiteral("notes/missing.txt"));
    EXPECT_EQ(file.GetValue(), QString());
}

TEST_F(FieldTextsTest, AFifoNeverBlocksTheRun)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    ASSERT_TRUE(tlytest::makeFifo(fifo));
    TCalcReport report;
    TXRFileText file(&report);
    file.SetText(fifo);
    // Starts with a text that GetValue must replace, so the last check also shows that the call
    // came back. Opening a FIFO to read normally waits until some writer opens it.
    QString value = QStringLiteral("unset");
    EXPECT_EQ(tlytest::outcomeOnFifo(fifo, [&] { value = file.GetValue(); }), QString());
    EXPECT_EQ(value, QString());
}

TEST_F(FieldTextsTest, ExpressionValuesFollowTheirTypeAndMask)
{
    struct Case { const char* name; const char* text; rtl::TFieldType type; const char* mask; bool hideZeros; const char* value; QString expected; };
    // The expression text matters here for its number of tokens: "total" is one token and ignores
    // the mask, "a + b" is masked. A slash in a date mask stands for the date separator, hence
    // "05-01-2024". A value that cannot be read as its type is returned unchanged, whereas a
    // masked field text throws.
    const Case cases[] = {
        {"zero hidden", "a + b", rtl::ftUnknown, "", true, "0", QString()},
        {"zero masked when more than one token", "a + b", rtl::ftUnknown, "0.00", false, "0", QStringLiteral("0.00")},
        {"one token is never masked", "total", rtl::ftUnknown, "0.00", false, "0", QStringLiteral("0")},
        {"number mask", "a * 2", rtl::ftInteger, "#,##0.0", false, "1234.56", QStringLiteral("1,234.6")},
        {"string as a date", "a + b", rtl::ftString, "dd/mm/yyyy", false, "2024-01-05", QStringLiteral("05-01-2024")},
        {"string that is no date stays", "a + b", rtl::ftString, "dd/mm/yyyy", false, "soon", QStringLiteral("soon")},
        {"mask is lower-cased", "a + b", rtl::ftDateTime, "HH:NN AM/PM", false, "2024-01-05 14:30",
         QStringLiteral("02:30 pm")},
        {"Ukrainian", "a + b", rtl::ftDate, "{uk-UA}d mmmm", false, "2024-01-05", QString::fromUtf8("5 січня")},
        {"float that is no number stays", "a + b", rtl::ftFloat, "0.00", false, "abc", QStringLiteral("abc")},
        {"empty stays empty", "a + b", rtl::ftFloat, "0.00", false, "", QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatExpressionValue({QString::fromLatin1(c.text), QString::fromLatin1(c.mask), c.hideZeros, c.type},
                                        QString::fromLatin1(c.value)),
                  c.expected)
            << c.name;
}

TEST_F(FieldTextsTest, ExpressionTextsEvaluateThroughTheReport)
{
    TCalcReport report;
    TXRExpression expression(&report);
    // The whole path at once: the report evaluates 2 * 3.5 to 7, and the mask then gives three
    // decimals.
    expression.SetText(QStringLiteral("2 * 3.5"));
    expression.SetMask(QStringLiteral("0.000"));
    EXPECT_EQ(expression.GetValue(), QStringLiteral("7.000"));
}
