// The report unit's routines: versions, names, colour texts, style and alignment
// conversions, device metrics and Ukrainian dates (checked against glibc's uk_UA).

#include "platform/graphics/DeviceMetrics.h"
#include "platform/rtl/rtlDateTime.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlFormatSettings.h"
#include "platform/rtl/rtlStringList.h"
#include "support/GuiTestApplication.h"
#include "support/TestSupport.h"
#include "tools/xrprobe/xrreport/CalcReport.h"
#include "xrreport/model/xrBand.h"
#include "xrreport/model/xrPageOptions.h"
#include "xrreport/model/xrReportOptions.h"
#include "xrreport/model/xrReportState.h"
#include "xrreport/model/xrDeviceMetrics.h"
#include "xrreport/model/xrReportUtils.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Answers with the fixed values it was given, so a test does not depend on the machine's screen or
// printer.
class TFixedMetrics : public rtl::TDeviceMetricsProvider {
public:
    explicit TFixedMetrics(rtl::TDeviceMetrics m) : m_(m) {}
    rtl::TDeviceMetrics Metrics() const override { return m_; }

private:
    rtl::TDeviceMetrics m_;
};

// Installs other device facts for a test and puts the start-up's back afterwards.
class ScopedMetrics {
public:
    explicit ScopedMetrics(rtl::TDeviceMetrics m)
    {
        rtl::SetDeviceMetricsProvider(std::make_shared<TFixedMetrics>(m));
        // The report unit works with values taken over from the provider. Without this call the
        // new provider would be installed but the routines would still return the old numbers.
        InitDeviceMetrics();
    }
    ~ScopedMetrics()
    {
        // The provider without a printer is installed here, not whichever one was active before.
        // An inner scope therefore does not bring back the metrics of an outer one.
        rtl::SetDeviceMetricsProvider(std::make_shared<rtl::TNoPrinterMetricsProvider>());
        InitDeviceMetrics();
    }
};

} // namespace

TEST(ReportUtils, SplitVersionNumberTakesThePackedDigitsApart)
{
    struct Case { qint32 n, major, minor, release, build; };
    // The last three decimal digits are minor, release and build, and what stands above them is
    // the major number. So 4109 gives 4, 1, 0, 9, and 999 has major 0.
    for (const Case c : {Case{4021, 4, 0, 2, 1}, Case{4109, 4, 1, 0, 9}, Case{999, 0, 9, 9, 9}, Case{0, 0, 0, 0, 0}}) {
        // Starting at -1 makes an output that was not written stand out, since 0 is a valid
        // result.
        qint32 a = -1, b = -1, r = -1, d = -1;
        SplitVersionNumber(c.n, a, b, r, d);
        EXPECT_EQ(QList<qint32>({a, b, r, d}), QList<qint32>({c.major, c.minor, c.release, c.build})) << c.n;
    }
}

TEST(ReportUtils, EngineVersionCheckFollowsTheShapeRule)
{
    for (const char* good : {"4.0.2.1", "10.0.0.0", "4.1.0.9"})
        EXPECT_NO_THROW(CheckEngineVersionConstant(QString::fromLatin1(good))) << good;
    for (const char* bad : {"4.0.2", "4..2.1", "4.0.12.1", "4.0.2.1.5", "", ".0.2.1"}) {
        try {
            CheckEngineVersionConstant(QString::fromLatin1(bad));
            ADD_FAILURE() << "accepted " << bad;
        } catch (const rtl::Exception& e) {
            // The message repeats the refused text unchanged, including the empty one.
            EXPECT_EQ(e.Message(), QStringLiteral("XRR-10001: Invalid report engine version: ") + QLatin1String(bad));
        }
    }
}

TEST(ReportUtils, NormalizeColorTextTidiesOrKeepsExpressions)
{
    struct Case { const char* name; const char* in; const char* out; };
    // A text that starts with = is an expression and is returned untouched. Other texts lose
    // blanks and whatever stands before the #, and are cut to # and six digits. If these are not
    // hexadecimal the result is black, while a lone # or empty text means no colour.
    const Case cases[] = {
        {"blank before the digits", " FF0000", "#FF0000"},
        {"label and semicolon", "Colour: #FF0000;", "#FF0000"},
        {"lone hash", "#", ""},
        {"expression", "=Color1", "=Color1"},
        {"cut to seven", "#00ff00aa", "#00ff00"},
        {"not hexadecimal", "#GGHHII", "#000000"},
        {"empty", "", ""},
        {"blanks inside", "# 12 34 56", "#123456"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NormalizeColorText(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.name;
}

TEST(ReportUtils, UniqueObjectNamesByMode)
{
    const QStringList used{QStringLiteral("Label1"), QStringLiteral("Label3"), QStringLiteral("Totalamount")};
    // The caller decides which names are taken. Ignoring case here matches the way a report looks
    // up its objects.
    const auto taken = [&](const QString& n) { return used.contains(n, Qt::CaseInsensitive); };
    struct Case { const char* name; int mode; const char* base; const char* text; const char* out; };
    // Mode 0 numbers the base name, mode 1 uses the text and mode 2 joins base and text with an
    // underscore. The text is reduced to letters and digits, and gets a number only if the name is
    // taken: Total amount gives Totalamount, which exists, so 1 is added. A text that does not
    // begin with a letter falls back to the base, where 2 is the lowest gap between Label1 and
    // Label3.
    const Case cases[] = {
        {"lowest gap", 0, "Label", "", "Label2"},
        {"text reduced, then numbered", 1, "Label", "Total amount", "Totalamount1"},
        {"text falls back to mode 0", 1, "Label", "%%%a", "Label2"},
        {"base and text", 2, "Label", "Net sum", "Label_Netsum"},
        {"text starting with a digit", 1, "Label", "1abc", "Label2"},
        {"text starting with _", 2, "Label", "_abc", "Label2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetUniqueObjectName(taken, c.mode, QString::fromUtf8(c.base), QString::fromUtf8(c.text)),
                  QString::fromUtf8(c.out))
            << c.name;
}

TEST(ReportUtils, ExpressionDataTypes)
{
    // Variables are listed with an underscore in place of the dot. An expression written with a
    // dot falls apart into separate tokens and is not recognised as a variable.
    const QString vars = QStringLiteral("VARIABLES_X,");
    struct Case { const char* name; const char* expression; rtl::TFieldType type; };
    // The type is judged from the words of the expression. One known name alone gives its own
    // type, and arithmetic turns an integer into a float but leaves a date and time as it is. Two
    // known names, or none, end up as string.
    const Case cases[] = {
        {"page number", "page_number", rtl::ftInteger},
        {"page number plus one", "page_number + 1", rtl::ftFloat},
        {"date_time", "date_time", rtl::ftDateTime},
        {"date_time plus one", "date_time + 1", rtl::ftDateTime},
        {"two known names", "add_date_time(date, 1)", rtl::ftString},
        {"quoted text", "'abc'", rtl::ftString},
        {"empty", "", rtl::ftString},
        {"date", " DATE ", rtl::ftDate},
        {"number first", "2 * page_count", rtl::ftFloat},
        {"dotted variable is three tokens", "VARIABLES.X", rtl::ftString},
        {"sum", "dataset_sum(1, 'a', 'b')", rtl::ftFloat},
        {"upper first", "upper('a')", rtl::ftString},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetExpressionDataType(QString::fromUtf8(c.expression), vars), c.type) << c.name;
}

TEST(ReportUtils, FontStylesSwapStrikeOutAndUnderline)
{
    // In the stored number 1 is bold, 2 italic, 4 strike-out and 8 underline, so 12 is the last
    // two together. Unknown bits such as 16 are ignored.
    EXPECT_EQ(FontStyleToFontStyles(12), rtl::fsStrikeOut | rtl::fsUnderline);
    EXPECT_EQ(FontStyleToFontStyles(5), rtl::fsBold | rtl::fsStrikeOut);
    EXPECT_EQ(FontStyleToFontStyles(4), rtl::fsStrikeOut);
    EXPECT_EQ(FontStyleToFontStyles(8), rtl::fsUnderline);
    EXPECT_EQ(FontStyleToFontStyles(2 | 16), rtl::fsItalic);
}

TEST(ReportUtils, SmallConversionTables)
{
    EXPECT_EQ(ColorIndexToColor(1), 0x000080);   // #800000, red in the low byte
    EXPECT_EQ(ColorIndexToColor(12), 0xFF0000);  // #0000FF
    EXPECT_EQ(ColorIndexToColor(23), 0xFFDCC0);  // #C0DCFF
    EXPECT_EQ(ColorIndexToColor(0), rtl::clBlack);
    // An index outside the table gives black instead of an error. The conversions below likewise
    // fall back to a neutral value: left alignment for 7, no duplex for 9, an empty name, and
    // position 0 for an unknown band.
    EXPECT_EQ(ColorIndexToColor(24), rtl::clBlack);
    EXPECT_EQ(AlignToAlignment(2), taCenter);
    EXPECT_EQ(AlignToAlignment(7), taLeftJustify);
    EXPECT_EQ(VertAlignToTextLayout(1), tlBottom);
    EXPECT_EQ(IntToDuplexMode(3), dpmVert);
    EXPECT_EQ(IntToDuplexMode(9), dpmNone);
    EXPECT_EQ(DuplexModeToInt(dpmHorz), 2);
    EXPECT_EQ(DuplexModeName(1), QStringLiteral("Simplex"));
    EXPECT_EQ(DuplexModeName(4), QString());
    EXPECT_EQ(BandOrderPosition(4), 6);
    EXPECT_EQ(BandOrderPosition(8), 12);
    EXPECT_EQ(BandOrderPosition(99), 0);
    EXPECT_EQ(ReportDataSourceTypeToStr(rdstTextFile), QStringLiteral("rdstTextFile"));
    EXPECT_EQ(DataSourceTypeToDbEngine(dstFolderAndFile), dbtFileSystem);
    EXPECT_EQ(DataSourceTypeToDbEngine(dstList), dbtUnknown);
}

TEST(ReportUtils, TextPropertyValueIsReadFromItsLine)
{
    const QString text = QStringLiteral("object R\n  EngineVersion = '4.0.1.9'\n  X = 1\nend\n");
    // The property name is matched without regard to case, and the quotes around the value are
    // removed.
    EXPECT_EQ(GetTextPropertyValue(text, QStringLiteral("engineversion")), QStringLiteral("4.0.1.9"));
    EXPECT_EQ(GetTextPropertyValue(text, QStringLiteral("Missing")), QString());
    // In a text without line breaks the property is not found, and the result is the same empty
    // text as for a missing name.
    EXPECT_EQ(GetTextPropertyValue(QStringLiteral("EngineVersion = 4"), QStringLiteral("EngineVersion")), QString());
}

TEST(ReportUtils, OrderByIsAddedAfterTheOldOneIsDropped)
{
    // An existing order by clause is cut off first, since a statement can hold just one. The new
    // clause goes on its own line.
    EXPECT_EQ(AddOrderByToSQL(QStringLiteral("select a from t order by b"), QStringLiteral("a desc")),
              QStringLiteral("select a from t\r\norder by a desc"));
    // A blank order adds no clause, but the statement is still trimmed.
    EXPECT_EQ(AddOrderByToSQL(QStringLiteral("select a from t "), QStringLiteral("  ")),
              QStringLiteral("select a from t"));
}

TEST(ReportUtils, DeviceMetricsWithoutAndWithAPrinter)
{
    EXPECT_EQ(ScreenPixelsPerInchX(), 96);
    EXPECT_EQ(PageWidthPix(), 794);
    EXPECT_EQ(PageHeightPix(), 1123);
    {
        rtl::TDeviceMetrics m;
        m.HasPrinter = true;
        // The page is 4960 by 7016 dots with offsets 100 and 120 at 600 dots per inch. The
        // routines return it in screen pixels, so the width is 4960 * 96 / 600 = 793.6, rounded to
        // 794.
        m.Printer = {4960, 7016, 100, 120, 600, 600};
        ScopedMetrics printer(m);
        EXPECT_EQ(PageWidthPix(), 794);
        EXPECT_EQ(PageHeightPix(), 1123);  // 7016 * 96 / 600 = 1122.56
        EXPECT_EQ(PrinterOffsetY(), 120);
        EXPECT_EQ(PrinterPixelsPerInchX(), 600);
    }
    // The scope has ended, so the printer is gone again and its page width is 0.
    EXPECT_EQ(PrinterPageWidth(), 0);
}

TEST(ReportUtils, MillimetresRoundHalvesToEvenAtTheScreenFactor)
{
    tlytest::ensureGuiApplication();
    rtl::TDeviceMetrics m;
    m.ScreenPixelsPerInchX = m.ScreenPixelsPerInchY = 127;  // 5 pixels per millimetre
    // Must be in place before the report is created, so that its page options start out with a
    // factor of 5.
    ScopedMetrics screen(m);
    TCalcReport report;
    TXRPrintable p(&report);
    // With 5 pixels per millimetre, 0.5 mm is exactly 2.5 pixels and goes down to 2, while the 1.5
    // mm below is 7.5 and goes up to 8. Rounding halves upwards would give 3 for the first.
    p.SetLeftMM(0.5f);
    p.SetWidthMM(1.5f);
    EXPECT_EQ(p.LeftPix(), 2);
    EXPECT_EQ(p.WidthPix(), 8);
    EXPECT_EQ(report.PageOptions()->LeftMarginPix(), 70);
}

TEST(ReportUtils, UkrainianMonthsAgreeWithGlibc)
{
    const QString localedef = QStandardPaths::findExecutable(QStringLiteral("localedef"));
    ASSERT_FALSE(localedef.isEmpty()) << "localedef (package locales) is needed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int code = -1;
    // The locale is compiled into the temporary directory, so the system need not have it
    // installed. The name of the output must equal the LC_ALL value used below, since glibc looks
    // it up under that name.
    tlytest::runProgram(localedef,
                        {QStringLiteral("-i"), QStringLiteral("uk_UA"), QStringLiteral("-f"), QStringLiteral("UTF-8"),
                         dir.filePath(QStringLiteral("uk_UA.UTF-8"))},
                        &code);
    ASSERT_EQ(code, 0) << "localedef uk_UA failed";
    // Remembered to show at the end that formatting in Ukrainian leaves the global month names as
    // they were.
    const QString saved = rtl::FormatSettings().LongMonthNames[0];
    for (int month = 1; month <= 12; ++month) {
        const QString iso = QStringLiteral("2024-%1-05").arg(month, 2, 10, QLatin1Char('0'));
        QProcess date;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // These settings go to the child process alone; the locale of the test program stays
        // unchanged.
        env.insert(QStringLiteral("LOCPATH"), dir.path());
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("uk_UA.UTF-8"));
        date.setProcessEnvironment(env);
        // The dash in %-d drops the leading zero, as the single d of the mask does. With a day in
        // front, Ukrainian uses the genitive of the month name, which is the form being compared.
        date.start(QStringLiteral("date"), {QStringLiteral("-d"), iso, QStringLiteral("+%-d %B %Y")});
        ASSERT_TRUE(date.waitForFinished());
        const QString expected = QString::fromUtf8(date.readAllStandardOutput()).trimmed();
        EXPECT_EQ(FormatDateTimeUkr(QStringLiteral("{uk-UA}d mmmm yyyy"), rtl::EncodeDate(2024, month, 5)),
                  expected)
            << month;
    }
    EXPECT_EQ(rtl::FormatSettings().LongMonthNames[0], saved);
}

TEST(ReportUtils, LoadingStateIsRestoredOnEveryExit)
{
    TCalcReport report, other;
    try {
        // The guard must restore the state in its destructor, because the block is left by the
        // exception thrown at its end and not by normal flow.
        TReportStateGuard guard(report);
        guard.Loading(3);
        guard.Formatting();
        EXPECT_TRUE(TemplateLoading());
        EXPECT_EQ(LoadingReport(), &report);
        EXPECT_EQ(LoadingBandIndex(), 3);
        EXPECT_TRUE(report.FormattingInProgress());
        // The state is the report's: another report is neither loading nor formatting.
        EXPECT_FALSE(other.TemplateLoading());
        EXPECT_FALSE(other.FormattingInProgress());
        {
            TReportStateGuard inner(other);
            // Loading without an index means no band, shown as -1. While both guards live, the
            // global functions answer for the innermost one, and its end brings back the outer
            // report.
            inner.Loading();
            EXPECT_EQ(LoadingReport(), &other);
            EXPECT_EQ(LoadingBandIndex(), -1);
        }
        EXPECT_EQ(LoadingReport(), &report);
        throw rtl::Exception(QStringLiteral("stop"));
    } catch (const rtl::Exception&) {
    }
    // Both the global state and the flags of the report itself must be cleared, since either one
    // left behind would affect objects created later.
    EXPECT_FALSE(TemplateLoading());
    EXPECT_FALSE(FormattingInProgress());
    EXPECT_FALSE(report.TemplateLoading());
    EXPECT_FALSE(report.FormattingInProgress());
    EXPECT_EQ(LoadingBandIndex(), -1);
    EXPECT_EQ(LoadingReport(), nullptr);
}

TEST(ReportUtils, TheModelRunsWithoutQtWidgets)
{
    // Lists the libraries mapped into this process, a Linux facility. It shows what was really
    // loaded, including libraries pulled in by others and not linked directly.
    QFile maps(QStringLiteral("/proc/self/maps"));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QByteArray loaded = maps.readAll();
    EXPECT_FALSE(loaded.contains("libQt6Widgets")) << "the report model pulled in Qt's widgets";
    EXPECT_FALSE(loaded.contains("libQt6PrintSupport"));
    tlytest::ensureGuiApplication();
    // A report can be built and its bands measured with just the GUI application, without widgets.
    TCalcReport report;
    EXPECT_EQ(report.Bands(DataBandIndex)->HeightPix(), 16);
}
