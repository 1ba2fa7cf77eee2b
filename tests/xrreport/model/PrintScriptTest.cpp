// Print scripts: statements that move, resize and hide an object or set report
// variables while pages are formatted.

#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlStringList.h"
#include "support/GuiTestApplication.h"
#include "tools/xrprobe/xrreport/CalcReport.h"
#include "xrreport/model/xrPrintable.h"
#include "xrreport/model/xrReportOptions.h"
#include "xrreport/model/xrReportState.h"

#include <gtest/gtest.h>

// Each script edits a rectangle that starts 40 wide and 20 high. LEFT and TOP move the whole
// object, while WIDTH and HEIGHT shift the far edge. In the first case LEFT becomes 110 and the
// right edge 150, then the doubled width of 80 puts it at 190.
TEST(PrintScript, StatementsApplyInOrderAndStopQuietly)
{
    tlytest::ensureGuiApplication();
    struct Case { const char* name; const char* script; rtl::TRect out; bool visible; };
    const rtl::TRect start(100, 50, 140, 70);
    // A statement that cannot be applied ends its script without an error, and what ran before it
    // stays. With TOP := 'abc', LEFT keeps its 7, the width stays 40 and WIDTH := 1 is not
    // reached.
    const Case cases[] = {
        {"move, then widen from the moved edge", "LEFT := LEFT + 10; WIDTH := WIDTH * 2", {110, 50, 190, 70}, true},
        {"last statement without ;", "TOP := 5; HEIGHT := 1", {100, 5, 140, 6}, true},
        {"lower-case target ends the script", "LEFT := 1; width := 5; TOP := 0", {1, 50, 41, 70}, true},
        {"no := ends the script", "LEFT := 1; TOP; HEIGHT := 2", {1, 50, 41, 70}, true},
        {"a result that is no number", "LEFT := 7; TOP := 'abc'; WIDTH := 1", {7, 50, 47, 70}, true},
        {"visible anything but true", "VISIBLE := 'yes'", start, false},
        {"visible true in any case", "VISIBLE := 'tRuE'", start, true},
        {"LEFT inside a word stays", "LEFT := length('XLEFT')", {5, 50, 45, 70}, true},
        {"LEFT at both ends", "LEFT := LEFT-LEFT", {0, 50, 40, 70}, true},
        {"halves to even", "LEFT := 2.5", {2, 50, 42, 70}, true},
        {"blanks only", "   ", start, true},
        {"result outside 32 bits", "LEFT := 3; LEFT := 1e12", {3, 50, 43, 70}, true},
    };
    for (const Case& c : cases) {
        TCalcReport report;
        TXRPrintable p(&report);
        p.SetOnPrint(QString::fromUtf8(c.script));
        // Both arguments are read and written by the event, so they are set afresh for each case.
        rtl::TRect r = start;
        bool visible = true;
        p.OnPrintEvent(r, visible);
        EXPECT_EQ(r, c.out) << c.name;
        EXPECT_EQ(visible, c.visible) << c.name;
    }
}

TEST(PrintScript, VariablesAreReadAndSet)
{
    tlytest::ensureGuiApplication();
    TCalcReport report;
    TxrReportReportOptions& o = *report.ReportOptions();
    rtl::TStringList vars;
    vars.Add(QStringLiteral("N=2"));
    vars.Add(QStringLiteral("LEFT=30"));
    o.SetVariables(vars);
    // Variable values exist from this call on; before it the script would read empty text and its
    // assignment would be lost.
    o.BeginVariableValues();
    TXRPrintable p(&report);
    // N becomes 2 * 3 = 6 first, and the second statement already sees it: 30 + 6 = 36.
    // VARIABLES.LEFT must be taken as the variable, not as the object's own left edge of 1.
    p.SetOnPrint(QStringLiteral("VARIABLES.N := VARIABLES.N * 3; LEFT := VARIABLES.LEFT + VARIABLES.N"));
    rtl::TRect r(1, 1, 2, 2);
    bool visible = true;
    p.OnPrintEvent(r, visible);
    EXPECT_EQ(o.GetVariableValue(QStringLiteral("N")), QStringLiteral("6"));
    EXPECT_EQ(r, rtl::TRect(36, 1, 37, 2));
}

TEST(PrintScript, EvaluationErrorsEndTheRunWithTheObjectsName)
{
    tlytest::ensureGuiApplication();
    TCalcReport report;
    TXRPrintable p(&report);
    // A wrong argument count is an evaluation error and is raised, unlike a result of the wrong
    // type, which ends the script quietly.
    p.SetOnPrint(QStringLiteral("TOP := 4; LEFT := length(1, 2, 3)"));
    rtl::TRect r(0, 0, 1, 1);
    bool visible = true;
    try {
        p.OnPrintEvent(r, visible);
        ADD_FAILURE() << "no error";
    } catch (const rtl::Exception& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Printable1:\r\nCalcErr-"))) << qPrintable(e.Message());
    }
    EXPECT_EQ(r.Top, 4);  // the statement before keeps its effect
}

TEST(PrintScript, AHiddenObjectRecordsOnlyItsVisibleByte)
{
    tlytest::ensureGuiApplication();
    TCalcReport report;
    TXRPrintable p(&report);
    // The script clears the visible flag during Draw, so the page stream gets the byte 00 and no
    // frame record after it.
    p.SetOnPrint(QStringLiteral("VISIBLE := 'no'"));
    p.SetObjectState(osWriting);
    TReportStateGuard guard(report);
    guard.Formatting();
    rtl::TRect r(0, 0, 10, 10);
    bool visible = true;
    p.Draw(nullptr, r, visible);
    EXPECT_EQ(report.PageStream.Data().toHex(), QByteArray("00"));
}
