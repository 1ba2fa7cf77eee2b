// The report model's probes, run end to end through xrprobe.

#include "support/TestSupport.h"

#include <gtest/gtest.h>

TEST(ReportProbes, ReachTheRoutines)
{
    struct Case { const char* probe; const char* input; const char* output; };
    // Fields are separated by tabs, and an error raised by a routine comes back as a line starting
    // with an exclamation mark. WriteStreamString stores the length in characters, 2 for ab,
    // followed by two bytes for each. In the OnPrintEvent row TOP goes from 10 to 20 and the
    // height of 10 is kept, so the bottom edge becomes 30.
    const Case cases[] = {
        {"SplitVersionNumber", "4109", "4\t1\t0\t9"},
        {"NormalizeColorText", "Colour: #FF0000;", "#FF0000"},
        {"GetExpressionDataType", "date_time + 1\t", "11"},
        {"GetUniqueObjectName", "1\tLabel\tTotal amount\tTotalamount", "Totalamount1"},
        {"BeautifyVarName", "variables.x1\tX1=0", "VAR1"},
        {"CheckEngineVersionConstant", "4.0.2",
         "!Exception: XRR-10001: Invalid report engine version: 4.0.2"},
        {"WriteStreamString", "ab", "0200000061006200"},
        {"ReadStreamString", "02000000E9FC\t2", "éü"},
        {"DrawPrintableFrame",
         "osReading\t78000000F00000003C0000005A0000000000000000000000010000000000000000000000FFFFFF1F00000000"
         "\t4\t120",
         "96,48,192,72\t0\t0\t1\t0\t\t\t#000000"},
        {"OnPrintEvent", "TOP := TOP * 2; VISIBLE := 'no'\t0,10,5,20\tTrue", "0,20,5,30\tFalse"},
        {"FormatDateTimeUkr", "{uk-UA}d mmmm yyyy\t45296", "5 січня 2024"},
    };
    for (const Case& c : cases) {
        const QStringList out = tlytest::runProbe(QString::fromLatin1(c.probe), {QString::fromUtf8(c.input)});
        // Stops before the index below when a probe gives no output or more than one line.
        ASSERT_EQ(out.size(), 1) << c.probe;
        EXPECT_EQ(out[0].toStdString(), std::string(c.output)) << c.probe;
    }
}
