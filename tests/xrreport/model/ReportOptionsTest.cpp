// Report options, page options and report parameters: defaults, setters and their
// side effects, copies, and what a template stores.

#include "platform/components/ComponentStreaming.h"
#include "platform/components/ObjectStream.h"
#include "platform/rtl/rtlStringList.h"
#include "support/GuiTestApplication.h"
#include "tools/xrprobe/xrreport/CalcReport.h"
#include "xrreport/model/xrPageOptions.h"
#include "xrreport/model/xrParams.h"
#include "xrreport/model/xrReportOptions.h"

#include <gtest/gtest.h>

namespace {

// Adds the items unchanged and in the given order. Tidying names is left to SetVariables, which is
// what the tests want to see at work.
rtl::TStringList lines(std::initializer_list<const char*> items)
{
    rtl::TStringList list;
    for (const char* item : items)
        list.Add(QString::fromUtf8(item));
    return list;
}

QStringList textOf(const rtl::TStringList& list)
{
    return list.ToQStringList();
}

} // namespace

// The engine version is held twice, as text and as four numbers, and a new options object must
// have both in agreement. Filling in the defaults must not mark the report as modified.
TEST(ReportOptions, NewOptionsHoldTheEngineVersionAndDefaults)
{
    TCalcReport report;
    const TxrReportReportOptions& o = *report.ReportOptions();
    EXPECT_EQ(o.EngineVersion(), QStringLiteral("4.0.2.1"));
    EXPECT_EQ(QList<qint32>({o.FReportEngineMajorVersion, o.FReportEngineMinorVersion, o.FReportEngineReleaseVersion,
                             o.FReportEngineBuildVersion}),
              QList<qint32>({4, 0, 2, 1}));
    EXPECT_EQ(o.ReportVersion(), QStringLiteral("1.0.0.0"));
    EXPECT_EQ(o.DocumentTitle(), QStringLiteral("xrReport"));
    EXPECT_EQ(o.FontName(), QStringLiteral("Arial"));
    EXPECT_TRUE(o.EnableColumns());
    EXPECT_TRUE(o.TrimTrailingSpaces());
    EXPECT_EQ(o.PrinterCopies(), 1);
    EXPECT_FALSE(report.Modified());
}

// A stored name is in upper case, made of letters and digits, does not start with a digit and
// occurs once. A name that breaks the rule or is already taken is replaced by VAR and a number,
// while its value is kept.
TEST(ReportOptions, VariablesAreStoredUnderValidNames)
{
    TCalcReport report;
    TxrReportReportOptions& o = *report.ReportOptions();
    struct Case { const char* name; rtl::TStringList in; QStringList out; };
    const Case cases[] = {
        {"underscore not allowed", lines({"total=0", "my_var=5"}), {"TOTAL=0", "VAR1=5"}},
        {"same name twice", lines({"a=1", "A=2"}), {"A=1", "VAR1=2"}},
        {"prefix and no value", lines({"variables.x1", "2x=3"}), {"X1=", "VAR1=3"}},
    };
    for (const Case& c : cases) {
        // The list is emptied first, so that names from the previous case cannot count as taken in
        // this one.
        o.SetVariables(rtl::TStringList());
        o.SetVariables(c.in);
        EXPECT_EQ(textOf(o.VariablesList()), c.out) << c.name;
    }
    EXPECT_TRUE(report.Modified());
}

TEST(ReportOptions, BeautifyVarNameAndCommaLists)
{
    TCalcReport report;
    TxrReportReportOptions& o = *report.ReportOptions();
    // Blanks and the VARIABLES prefix are dropped and the rest goes to upper case. No variable
    // exists yet, so X1 is free.
    EXPECT_EQ(o.BeautifyVarName(QStringLiteral(" variables.x1 ")), QStringLiteral("X1"));
    o.SetVariables(lines({"X1=0", "B=2"}));
    // The same name now gives VAR1, because X1 has been declared in between. The result depends on
    // the current variables, not on the argument alone.
    EXPECT_EQ(o.BeautifyVarName(QStringLiteral("variables.x1")), QStringLiteral("VAR1"));
    // The character passed in stands between the prefix and the name, and the list ends with a
    // comma. GetExpressionDataType is given its variable names in this same form.
    EXPECT_EQ(o.VarsCommaSeparated(true, u'_'), QStringLiteral("VARIABLES_X1,VARIABLES_B,"));
    EXPECT_EQ(o.VarsCommaSeparated(false, u'_'), QStringLiteral("X1,B,"));
}

TEST(ReportOptions, VariableValuesExistOnlyDuringARun)
{
    TCalcReport report;
    TxrReportReportOptions& o = *report.ReportOptions();
    o.SetVariables(lines({"TOTAL=0", "N=1"}));
    // No run has begun, so there is nowhere to keep a value: the call is ignored and the read
    // returns empty text, not the declared 0.
    o.SetVariableValue(QStringLiteral("total"), QStringLiteral("7"));
    EXPECT_EQ(o.GetVariableValue(QStringLiteral("TOTAL")), QString());
    // The run starts from the declared values, TOTAL=0 and N=1. Later changes go to this working
    // list.
    o.BeginVariableValues();
    o.SetVariableValue(QStringLiteral("total"), QStringLiteral("7"));
    // A name that was not declared is dropped, so a run cannot grow the list.
    o.SetVariableValue(QStringLiteral("missing"), QStringLiteral("9"));
    EXPECT_EQ(textOf(*o.VariableValues()), QStringList({"TOTAL=7", "N=1"}));
    // Reading accepts leading blanks, the VARIABLES prefix and either case.
    EXPECT_EQ(o.GetVariableValue(QStringLiteral("  VARIABLES.total")), QStringLiteral("7"));
    // Ending the run discards the working values, so the next one starts from the declared values
    // again.
    o.EndVariableValues();
    EXPECT_EQ(o.GetVariableValue(QStringLiteral("TOTAL")), QString());
}

TEST(ReportOptions, ReportVersionSetsItsNumbers)
{
    TCalcReport report;
    TxrReportReportOptions& o = *report.ReportOptions();
    // Parts left out count as 0, and the stored text is built again from the numbers, so 2.1 reads
    // back as 2.1.0.0.
    o.SetReportVersion(QStringLiteral("2.1"));
    EXPECT_EQ(QList<qint32>({o.ReportMajorVersion(), o.ReportMinorVersion(), o.ReportReleaseVersion(),
                             o.ReportBuildVersion()}),
              QList<qint32>({2, 1, 0, 0}));
    EXPECT_EQ(o.ReportVersion(), QStringLiteral("2.1.0.0"));
    // Setting the engine version as text must update its separate numbers as well.
    o.SetEngineVersion(QStringLiteral("2.1.3.4"));
    EXPECT_EQ(o.FReportEngineMajorVersion, 2);
    EXPECT_EQ(o.FReportEngineBuildVersion, 4);
}

TEST(ReportOptions, EnableColumnsTellsTheViewerButLeavesModifiedAlone)
{
    TCalcReport report;
    int told = 0;
    // Counts the notifications. The second call below repeats the same value and must not notify
    // again. Whether columns are enabled concerns the viewer, so the report stays unmodified.
    report.OnUpdateColumnsState = [&](rtl::TPersistent*) { ++told; };
    report.ReportOptions()->SetEnableColumns(false);
    report.ReportOptions()->SetEnableColumns(false);
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(report.Modified());
}

TEST(ReportOptions, AssignCopiesTheSettingsButNotTheEngineNumbers)
{
    TCalcReport a, b;
    a.ReportOptions()->SetAuthor(QStringLiteral("Ann"));
    a.ReportOptions()->SetEngineVersion(QStringLiteral("3.0.0.0"));
    a.ReportOptions()->SetVariables(lines({"A=1"}));
    a.ReportOptions()->SetDuplexMode(dpmVert);
    b.ReportOptions()->Assign(a.ReportOptions());
    EXPECT_EQ(b.ReportOptions()->Author(), QStringLiteral("Ann"));
    EXPECT_EQ(b.ReportOptions()->EngineVersion(), QStringLiteral("3.0.0.0"));
    EXPECT_EQ(b.ReportOptions()->FReportEngineMajorVersion, 4);
    EXPECT_EQ(b.ReportOptions()->DuplexMode(), dpmVert);
    EXPECT_EQ(textOf(b.ReportOptions()->VariablesList()), QStringList({"A=1"}));
}

TEST(ReportOptions, OnlyChangedSettingsAreStored)
{
    TCalcReport report;
    TxrReportReportOptions& o = *report.ReportOptions();
    o.SetAuthor(QStringLiteral("Ann"));
    o.SetPrinterCopies(2);
    o.SetFormat(rfBinary);
    const QString text = rtl::ObjectBinaryToText(rtl::ComponentToBinary(o));
    // Numbers and enumerations are left out while they hold their default, so PrinterCopies
    // appears as 2 but would not as 1. Texts such as FontName are written although nobody changed
    // them, while empty ones are absent. The comparison is exact, so the order of the properties
    // counts as well.
    EXPECT_EQ(text, QStringLiteral("object ReportOptions: TxrReportReportOptions\r\n"
                                   "  FontName = 'Arial'\r\n"
                                   "  DocumentTitle = 'xrReport'\r\n"
                                   "  PrinterCopies = 2\r\n"
                                   "  Author = 'Ann'\r\n"
                                   "  EngineVersion = '4.0.2.1'\r\n"
                                   "  Format = rfBinary\r\n"
                                   "  ReportVersion = '1.0.0.0'\r\n"
                                   "end\r\n"));
}

TEST(PageOptions, MarginsInPixelsFollowTheirOwnDirection)
{
    TCalcReport report;
    TxrReportPageOptions& p = *report.PageOptions();
    // The default margin is 14 mm, which is 52.9 pixels at 96 per inch and rounds to 53.
    EXPECT_EQ(p.LeftMarginPix(), 53);
    EXPECT_EQ(p.TopMarginPix(), 53);
    EXPECT_EQ(p.PageW(), 794);
    EXPECT_EQ(p.PageH(), 1123);
    p.FScreenPixInMMy = 5;
    // The setter must work out the pixels even when the millimetres stay the same, or a new factor
    // would have no effect: 14 * 5 = 70. The left margin uses the horizontal factor and stays at
    // 53.
    p.SetTopMarginMM(14);  // unchanged millimetres, changed factor
    EXPECT_EQ(p.TopMarginPix(), 70);
    EXPECT_EQ(p.LeftMarginPix(), 53);
    // The count is never below 1, so 0 and negative values both become a single column.
    p.SetColumnCount(0);
    EXPECT_EQ(p.ColumnCount(), 1);
    p.SetColumnCount(-3);
    EXPECT_EQ(p.ColumnCount(), 1);
    p.SetColumnSpaceMM(-2);
    EXPECT_EQ(p.ColumnSpaceMM(), 0);
    p.SetColumnSpaceMM(10);
    EXPECT_EQ(p.ColumnSpace(), 38);  // 37.795...
    EXPECT_FLOAT_EQ(p.PixelsToMMHorz(378), 100.0125f);  // 378 / float(96 / 25.4)
}

TEST(PageOptions, AssignRecomputesPixelsWithItsOwnFactors)
{
    TCalcReport a, b;
    a.PageOptions()->SetLeftMarginMM(20);
    a.PageOptions()->SetLandscape(true);
    // Only the target has a factor of 10. Its margin must be computed from the copied 20 mm,
    // giving 200; taking over the pixel value of the source would give 76.
    b.PageOptions()->FScreenPixInMMx = 10;
    b.PageOptions()->Assign(a.PageOptions());
    EXPECT_TRUE(b.PageOptions()->Landscape());
    EXPECT_EQ(b.PageOptions()->LeftMarginPix(), 200);
}

TEST(Params, NewParameterDefaultsAndAcceptedTypes)
{
    TCalcReport report;
    TxrParamList& list = *report.Parameters();
    TxrParam* plain = list.Add();
    EXPECT_EQ(plain->DataType(), rtl::ftInteger);
    EXPECT_EQ(plain->Value(), QStringLiteral("0"));
    EXPECT_FALSE(plain->IsNull());
    EXPECT_TRUE(plain->ValuePrompt());
    // A type that parameters do not support is ignored without an error, and the old type stays.
    plain->SetDataType(rtl::ftBlob);
    EXPECT_EQ(plain->DataType(), rtl::ftInteger);
    EXPECT_FALSE(report.Modified());  // a plain parameter has no report

    // The two flags are IsNull and ValuePrompt, in that order. Unlike the plain one, this
    // parameter is tied to the report, and so a change to it can mark the report as modified.
    TxrParam* owned = list.Add(QStringLiteral("ID"), QStringLiteral("Id?"), QStringLiteral("5"), false, true,
                               rtl::ftString, QString());
    owned->SetDataType(rtl::ftDate);
    EXPECT_EQ(owned->DataType(), rtl::ftDate);
    EXPECT_TRUE(report.Modified());
    // The search ignores case. The plain parameter added first holds index 0, so this one is at 1;
    // an unknown name gives -1.
    EXPECT_EQ(list.IndexOf(QStringLiteral("id")), 1);
    EXPECT_EQ(list.IndexOf(QStringLiteral("nope")), -1);
}

TEST(Params, AssignReplacesAllItemsAndSQLParamsKeepTheOrder)
{
    TxrParamList source(nullptr), target(nullptr);
    source.Add(QStringLiteral("A"), QStringLiteral("a?"), QStringLiteral("1"), true, false, rtl::ftFloat,
               QStringLiteral("1;2"));
    source.Add(QStringLiteral("B"), QString(), QStringLiteral("x"), false, true, rtl::ftString, QString());
    // The target starts longer than the source, so items left over from before would show in the
    // count after Assign.
    for (int i = 0; i < 5; ++i)
        target.Add();
    target.Assign(&source);
    ASSERT_EQ(target.Count(), 2);
    const TxrSQLParams params = target.GetSQLParams();
    ASSERT_EQ(params.size(), 2);
    EXPECT_EQ(params[0].Name, QStringLiteral("A"));
    // Index is the position in the list, which lets a receiver keep the parameters in order.
    EXPECT_EQ(params[0].Index, 0);
    EXPECT_EQ(params[0].Datatype, rtl::ftFloat);
    EXPECT_TRUE(params[0].IsNull);
    EXPECT_FALSE(params[0].ValuePrompt);
    EXPECT_EQ(params[0].PossibleValues, QStringLiteral("1;2"));
    EXPECT_EQ(params[1].Index, 1);
    EXPECT_EQ(params[1].Value, QStringLiteral("x"));
    // The lists were made without a report, so the copied items must not point to one either. Code
    // that uses this pointer has to allow for null.
    EXPECT_EQ(target.GetParam(0)->FOwnReport, nullptr);
    EXPECT_THROW(target.GetParam(2), rtl::Exception);
}
