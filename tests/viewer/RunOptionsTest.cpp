// The command line's SQL parameter lists and the merge into a dataset's parameters,
// and the command-line state's resets.

#include "support/TestSupport.h"
#include "viewer/core/ReportRunState.h"
#include "viewer/core/RunOptions.h"

#include <gtest/gtest.h>

namespace {

// Covers how command line parameter lists become typed SQL parameters, how those are merged into a
// dataset's own, and which run options a reset touches. The parameter tests pass their results
// through describe, which writes a whole list as one string, so a single comparison covers index,
// name, type, value, null flag and order.
QString describe(const TxrSQLParams& params)
{
    QStringList items;
    // An entry reads index#name:type=value, with "(null)" added only when the flag is set, so a
    // null parameter differs from one whose value is merely the text "null".
    for (const TxrSQLParam& p : params)
        items << QStringLiteral("%1#%2:%3=%4%5")
                     .arg(p.Index)
                     .arg(p.Name, FieldTypeToStr(p.Datatype), p.Value, p.IsNull ? QStringLiteral("(null)") : QString());
    return items.join(QStringLiteral(" | "));
}

// The names decide how many parameters there are: no names give none, and a trailing separator
// adds none. With names "a%#%b" and the single value "1", b gets an empty value that is not null.
// Blanks around a type are ignored, but those around a value are kept.
TEST(RunOptions, ParameterListsSplitOnTheirSeparator)
{
    const struct {
        const char* names;
        const char* values;
        const char* types;
        const char* params;
    } cases[] = {
        {"a%#%b%#%c", "1%#% x %#%NULL", "Integer%#% string %#%DATE",
         "0#a:Integer=1 | 1#b:String= x  | 2#c:Date=NULL(null)"},
        {"only", "v", "word", "0#only:Word=v"},
        {"n", "null", "money", "0#n:AutoInc=null"},  // unknown type; only "NULL" exactly is null
        {"a%#%", "1%#%", "float%#%", "0#a:Float=1"},
        {"", "1", "integer", ""},
        {"a%#%b", "1", "boolean", "0#a:Boolean=1 | 1#b:AutoInc="},  // shorter lists run out
        {"d%#%t", "2024-01-02%#%10:00", "datetime%#%TIME", "0#d:DateTime=2024-01-02 | 1#t:Time=10:00"},
        {"c%#%s", "1.5%#%7", "currency%#%smallint", "0#c:Currency=1.5 | 1#s:SmallInt=7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(describe(ParseSQLParamLists(QString::fromUtf8(c.names), QString::fromUtf8(c.values),
                                              QString::fromUtf8(c.types), CommandLineListSeparator))
                      .toStdString(),
                  c.params)
            << c.names;

    // The probe takes the three lists separated by tabs and prints one line for each parameter,
    // ending in its null flag.
    const QStringList out = tlytest::runProbe(QStringLiteral("ParseSQLParamLists"),
                                              {QStringLiteral("p1%#%p2\tNULL%#%abc\tinteger%#%string")});
    EXPECT_EQ(out, QStringList({QStringLiteral("p1\tInteger\tNULL\tTrue"), QStringLiteral("p2\tString\tabc\tFalse")}));
}

// Year occurs twice in the source, as 2024 of type string and then 2025 of type float; the later
// one wins and brings its type along. The target keeps its own spelling, index and order, and a
// name the source lacks keeps its value.
TEST(RunOptions, MergeTakesTheLastSourceOfEachNameIgnoringCase)
{
    TxrSQLParams target;
    AddSQLParam(target, QStringLiteral("Year"), QStringLiteral("2000"), QStringLiteral("integer"));
    AddSQLParam(target, QStringLiteral("Region"), QStringLiteral("North"), QStringLiteral("string"));
    AddSQLParam(target, QStringLiteral("Untouched"), QStringLiteral("u"), QStringLiteral("string"));
    const TxrSQLParams source =
        ParseSQLParamLists(QStringLiteral("YEAR%#%region%#%year"), QStringLiteral("2024%#%NULL%#%2025"),
                           QStringLiteral("string%#%string%#%float"), CommandLineListSeparator);
    MergeSQLParamValues(target, source);
    EXPECT_EQ(describe(target).toStdString(),
              "0#Year:Float=2025 | 1#Region:String=NULL(null) | 2#Untouched:String=u");

    // Merging only fills in parameters the target already has, so an empty target stays empty.
    TxrSQLParams none;
    MergeSQLParamValues(none, source);
    EXPECT_TRUE(none.isEmpty());
    // An empty source must leave the values merged before as they are.
    MergeSQLParamValues(target, {});
    EXPECT_EQ(target[0].Value, QStringLiteral("2025"));
}

TEST(RunOptions, ResetsGiveTheStartAndParseDefaults)
{
    // Every field set here differs from its default, so a reset that skipped one would show.
    TCommandLineState state;
    state.RunOptions.Copies = 3;
    state.RunOptions.PrinterName = QStringLiteral("P");
    state.RunOptions.Export.HorzCellDiff = 0;
    state.RunOptions.Export.PageEnd = 4;
    state.RunOptions.Export.Author = QStringLiteral("me");
    state.RunOptions.PrintRequested = true;
    state.CommandLineRun = true;
    state.RunSQLParams = ParseSQLParamLists(QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("integer"),
                                            CommandLineListSeparator);

    // Puts back the export options and the print request, for example PageEnd from 4 to -1, but
    // leaves the copies and the printer name alone.
    ResetExportRunOptions(state.RunOptions);
    EXPECT_EQ(state.RunOptions.Export.HorzCellDiff, 12);
    EXPECT_EQ(state.RunOptions.Export.VertCellDiff, 8);
    EXPECT_EQ(state.RunOptions.Export.PageEnd, -1);
    EXPECT_EQ(state.RunOptions.Export.Author, QStringLiteral("<default>"));
    EXPECT_FALSE(state.RunOptions.PrintRequested);
    EXPECT_EQ(state.RunOptions.Copies, 3);  // only start-up resets the rest
    EXPECT_EQ(state.RunOptions.PrinterName, QStringLiteral("P"));

    // What every host's run state starts with, as at start-up.
    const TReportRunState fresh;
    // A reference into fresh, which therefore has to live as long as the checks below.
    const TCommandLineState& start = fresh.CommandLine;
    EXPECT_EQ(start.RunOptions.Copies, 1);
    EXPECT_EQ(start.RunOptions.DuplexMode, dpmNone);
    EXPECT_TRUE(start.RunOptions.PrinterName.isEmpty());
    EXPECT_TRUE(start.RunSQLParams.isEmpty());
    EXPECT_FALSE(start.CommandLineRun);
    EXPECT_EQ(start.RunVariables, nullptr);
    EXPECT_FALSE(start.BatchClosing);
    EXPECT_FALSE(start.RunOptions.CloseWhenDone);
    EXPECT_FALSE(start.RunOptions.PrintRequested);
    EXPECT_TRUE(start.RunOptions.Password.isEmpty());
    EXPECT_TRUE(start.RunOptions.StaticPassword.isEmpty());
}

} // namespace
