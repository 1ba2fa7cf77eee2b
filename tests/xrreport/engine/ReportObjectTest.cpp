// The report object: its thirteen bands as created, copies, emptiness, band geometry,
// the document order, the legacy variables, and expressions with their variables,
// group levels, embedded parts and errors.

#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlFormatSettings.h"
#include "platform/rtl/rtlStreams.h"
#include "support/GuiTestApplication.h"
#include "support/TestSupport.h"
#include "xrreport/engine/XRReport.h"
#include "xrreport/model/xrBand.h"
#include "xrreport/model/xrFieldTexts.h"
#include "xrreport/model/xrLabel.h"
#include "xrreport/model/xrPageOptions.h"
#include "xrreport/model/xrParams.h"
#include "xrreport/model/xrReportOptions.h"
#include "xrreport/model/xrReportState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The constructor runs before each test body, so the GUI application exists by the time a report
// is created and its default font is measured for the band heights.
struct ReportObjectTest : ::testing::Test {
    ReportObjectTest() { tlytest::ensureGuiApplication(); }
};

// Makes a label as a child of a report or a band. The caller does not delete it: the parent passed
// to the constructor keeps it and counts it in ComponentCount. With the report as parent the label
// is a free object, with a band it belongs to that band.
TXRLabel* labelIn(rtl::TComponent* parent, const char* name, const char* text = "")
{
    auto* label = new TXRLabel(parent);
    label->SetName(QString::fromLatin1(name));
    label->SetText(QString::fromUtf8(text));
    return label;
}

// Returns the message of the rtl::Exception that f raises. If f returns normally the result is a
// marker text that matches no expected prefix, so a missing error fails the test that compares it.
// Exceptions of other types pass through.
QString messageOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const rtl::Exception& e) {
        return e.Message();
    }
    return QStringLiteral("(nothing raised)");
}

} // namespace

// Walks the bands by index and compares each with its row, so the order of the rows is the order
// of the band index constants. Inserting a row in the middle shifts all the later ones.
TEST_F(ReportObjectTest, ThirteenBandsStartAsTheTableSays)
{
    TXRReport report;
    // The height works out as 16 / 3.7795 = 4.2333 mm. The title band has 2 mm more, 6.2333.
    struct Band { const char* name; bool visible; bool onFirst; bool onLast; bool stretch; float heightMM; };
    // The default font's "I" is 13 pixels high at 96 per inch: (13 + 3) / (96 / 25.4).
    const Band expected[xrBandCount] = {
        {"PageHeaderBand", false, false, true, false, 4.233333f},
        {"ReportTitleBand", true, true, false, false, 6.233333f},
        {"ColumnHeaderBand", true, true, true, false, 4.233333f},
        {"GroupHeaderBand", false, true, true, false, 4.233333f},
        {"DataBand", true, true, true, true, 4.233333f},
        {"GroupTotalsBand", false, true, true, false, 4.233333f},
        {"PageTotalsBand", false, true, true, false, 4.233333f},
        {"TotalsBand", false, true, true, false, 4.233333f},
        {"PageFooterBand", true, true, true, false, 4.233333f},
        {"SubGroup1HeaderBand", false, true, true, false, 4.233333f},
        {"SubGroup2HeaderBand", false, true, true, false, 4.233333f},
        {"SubGroup1TotalsBand", false, true, true, false, 4.233333f},
        {"SubGroup2TotalsBand", false, true, true, false, 4.233333f},
    };
    for (int i = 0; i < xrBandCount; ++i) {
        const TXRBand* band = report.Bands(i);
        const Band& e = expected[i];
        EXPECT_EQ(band->Name(), QLatin1String(e.name)) << i;
        EXPECT_EQ(band->BandIndex(), i);
        EXPECT_EQ(band->Visible(), e.visible) << e.name;
        EXPECT_EQ(band->OnFirstPage(), e.onFirst) << e.name;
        EXPECT_EQ(band->OnLastPage(), e.onLast) << e.name;
        EXPECT_EQ(band->AutoStretch(), e.stretch) << e.name;
        // The heights are floats computed from pixels, so they are compared within a tolerance and
        // not for equality.
        EXPECT_NEAR(band->HeightMM(), e.heightMM, 1e-5) << e.name;
    }
    // Creating the bands and giving them their defaults must not count as an edit or leave a lock
    // behind. ComponentCount is 0 although thirteen bands exist, because it counts free objects
    // and not bands.
    EXPECT_FALSE(report.Modified());
    EXPECT_EQ(report.LockCount(), 0);
    EXPECT_EQ(report.ComponentCount(), 0);
}

// A static header read into a report with a template empties it first: its objects go,
// the header's options come in.
TEST_F(ReportObjectTest, StaticHeaderReplacesTheTemplate)
{
    TXRReport written;
    written.ReportOptions()->SetDescription(QStringLiteral("Monthly sales"));
    rtl::TMemoryStream stream;
    written.HeaderToStream(stream);

    TXRReport read;
    // One object in the data band is enough to make a report not empty, which gives the header
    // something to remove.
    new TXRLabel(read.Bands(DataBandIndex));
    ASSERT_FALSE(read.IsEmpty());
    // Writing left the stream at its end, so it has to go back to the start before the header can
    // be read.
    stream.SetPosition(0);
    read.HeaderFromStream(stream, false);
    EXPECT_TRUE(read.IsEmpty());
    EXPECT_EQ(read.ReportOptions()->Description(), QStringLiteral("Monthly sales"));
    // Reading takes exactly the bytes that were written. A reader that stopped early or ran on
    // would misplace whatever follows the header in a longer stream.
    EXPECT_EQ(stream.Position(), stream.Size());
}

// The source holds a free object, an object in each of two bands, a changed band property and a
// changed option, so that each kind of content is seen to arrive in the target.
TEST_F(ReportObjectTest, AssignCopiesOnlyFromAReport)
{
    TXRReport source;
    source.ReportOptions()->SetAuthor(QStringLiteral("Ann"));
    labelIn(&source, "Free1", "loose");
    labelIn(source.Bands(DataBandIndex), "Amount", "42");
    labelIn(source.Bands(PageFooterBandIndex), "PageNo", "p");
    source.Bands(GroupHeaderBandIndex)->SetVisible(true);
    source.SetModified(true);

    TXRReport target;
    // This label has to survive the refused Assign and then disappear in the real one, where the
    // count is 1 again but the name is Free1.
    labelIn(&target, "Old", "gone");
    // A source of another class is ignored without an exception, so the caller gets no sign that
    // nothing was copied.
    TXRBand notAReport(nullptr);
    target.Assign(&notAReport);
    ASSERT_EQ(target.ComponentCount(), 1) << "a band is no report: nothing changes";

    target.Assign(&source);
    EXPECT_EQ(target.ReportOptions()->Author(), QLatin1String("Ann"));
    ASSERT_EQ(target.ComponentCount(), 1);
    EXPECT_EQ(target.Components(0)->Name(), QLatin1String("Free1"));
    // Looking the object up in the target's band and casting it proves that both its place and its
    // class were kept.
    auto* amount = dynamic_cast<TXRLabel*>(target.Bands(DataBandIndex)->FindComponent(QStringLiteral("Amount")));
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(amount->Text(), QLatin1String("42"));
    // The copy belongs to the target. If it still pointed at the source, it would be left with a
    // dangling report once the source is gone.
    EXPECT_EQ(amount->OwnReport(), &target);
    EXPECT_EQ(target.Bands(PageFooterBandIndex)->ComponentCount(), 1);
    EXPECT_TRUE(target.Bands(GroupHeaderBandIndex)->Visible());
    EXPECT_TRUE(target.Modified());
    EXPECT_EQ(target.LockCount(), 0);
    // These three functions take no report: they expose loading state that lives outside it.
    // Assign has to leave them idle, that is false, null and -1, or the next report would look as
    // if it were still being loaded.
    EXPECT_FALSE(TemplateLoading());
    EXPECT_EQ(LoadingReport(), nullptr);
    EXPECT_EQ(LoadingBandIndex(), -1);
}

// The limits count per place and not in total: one free object plus one footer object is still
// empty, while two objects in the same place are not. In the data band a single object is enough.
TEST_F(ReportObjectTest, AReportIsEmptyWithAtMostOneFreeObjectAndOneFooterObject)
{
    struct Case { const char* name; int free; int footer; int data; bool empty; };
    const Case cases[] = {
        {"nothing", 0, 0, 0, true},
        {"one free, one in the page footer", 1, 1, 0, true},
        {"two free objects", 2, 0, 0, false},
        {"one in the data band", 0, 0, 1, false},
        {"two in the page footer", 0, 2, 0, false},
    };
    for (const Case& c : cases) {
        // A new report for each case, because the labels stay with their parent and would add up
        // from one case to the next.
        TXRReport report;
        for (int i = 0; i < c.free; ++i)
            new TXRLabel(&report);
        for (int i = 0; i < c.footer; ++i)
            new TXRLabel(report.Bands(PageFooterBandIndex));
        for (int i = 0; i < c.data; ++i)
            new TXRLabel(report.Bands(DataBandIndex));
        EXPECT_EQ(report.IsEmpty(), c.empty) << c.name;
    }
}

// Bands that repeat per column get a column's width, and bands that span the page get the whole
// usable width.
TEST_F(ReportObjectTest, BandWidthSharesTheUsableWidthBetweenColumns)
{
    TXRReport report;
    TxrReportPageOptions* page = report.PageOptions();
    // With both margins at zero the usable width equals the page width, which keeps the expected
    // numbers simple.
    page->SetLeftMarginMM(0);
    page->SetRightMarginMM(0);
    // Written straight into the pixel field, so that the width is exactly 1000 and does not depend
    // on a paper size or on rounding from millimetres.
    page->FPageW = 1000;
    page->SetColumnCount(2);
    // The space is set in millimetres but used in pixels: 2.91 × 96 / 25.4 = 10.998, which rounds
    // to 11. The assertion below stops the test if that changes, as the 494 rests on it.
    page->SetColumnSpaceMM(2.91f);  // 11 pixels
    ASSERT_EQ(page->ColumnSpace(), 11);
    // Index 99 belongs to no band and is still answered, with the page-wide width, so an unknown
    // index is not an error here.
    struct Case { int band; qint32 width; };
    // (1000 - 11) / 2 truncates to 494; the page-wide bands take all 1000.
    for (const Case c : {Case{DataBandIndex, 494}, Case{ColumnHeaderBandIndex, 494}, Case{SubGroup2TotalsBandIndex, 494},
                         Case{PageHeaderBandIndex, 1000}, Case{ReportTitleBandIndex, 1000},
                         Case{PageFooterBandIndex, 1000}, Case{99, 1000}})
        EXPECT_EQ(report.BandWidth(c.band), c.width) << c.band;
}

// The top of a band is the top margin plus the heights of the visible bands with a lower index.
// Hidden bands take no space.
TEST_F(ReportObjectTest, BandRectStacksTheVisibleBandsInIndexOrder)
{
    TXRReport report;
    TxrReportPageOptions* page = report.PageOptions();
    page->SetLeftMarginMM(10);   // 38 pixels
    page->SetTopMarginMM(20);    // 76 pixels
    page->SetRightMarginMM(10);
    page->FPageW = 794;
    // Each band gets its own height, so that a sum which leaves out a band or adds a wrong one
    // cannot come out right by chance.
    for (int i = 0; i < xrBandCount; ++i)
        report.Bands(i)->SetHeightPix(10 + i);
    // Visible: 1 (11), 2 (12), 4 (14), 8 (18); the sub-group header 9 is below 8 by
    // index although it prints above it.
    report.Bands(SubGroup1HeaderBandIndex)->SetVisible(true);
    struct Case { int band; rtl::TRect rect; };
    // The usable width is 794 - 38 - 38 = 718, so the right edge is 38 + 718 = 756. The data band
    // starts at 76 + 11 + 12 = 99 and ends at 99 + 14 = 113. The footer follows to 131, and the
    // sub-group header, with index 9, takes the 19 pixels after it.
    const Case cases[] = {
        {ReportTitleBandIndex, {38, 76, 756, 87}},
        {DataBandIndex, {38, 99, 756, 113}},
        {PageFooterBandIndex, {38, 113, 756, 131}},
        {SubGroup1HeaderBandIndex, {38, 131, 756, 150}},
    };
    for (const Case& c : cases) {
        const rtl::TRect r = report.BandRect(c.band);
        // Joined into one string so that a failure shows the four edges together.
        EXPECT_EQ(QString("%1,%2,%3,%4").arg(r.Left).arg(r.Top).arg(r.Right).arg(r.Bottom),
                  QString("%1,%2,%3,%4").arg(c.rect.Left).arg(c.rect.Top).arg(c.rect.Right).arg(c.rect.Bottom))
            << c.band;
    }
}

// The order is that of the printed page and not of the band index: the sub-group headers 9 and 10
// come between the group header 3 and the data band 4, and the totals close the groups from the
// inside out. Hidden and empty bands are part of the walk too.
TEST_F(ReportObjectTest, DocumentOrderIsFreeObjectsThenBandsDownThePage)
{
    TXRReport report;
    labelIn(&report, "Free", "x");
    labelIn(report.Bands(DataBandIndex), "InData", "Total due");
    labelIn(report.Bands(SubGroup1HeaderBandIndex), "InSub1", "total");
    QStringList walked;
    // Null asks for the first object, and a null answer ends the walk. Between the two, each
    // answer is the starting point for the next question.
    for (rtl::TComponent* c = report.FindNextObject(nullptr); c; c = report.FindNextObject(c))
        walked << c->Name();
    EXPECT_EQ(walked.join(u' '),
              QStringLiteral("Free PageHeaderBand ReportTitleBand ColumnHeaderBand GroupHeaderBand "
                             "SubGroup1HeaderBand InSub1 SubGroup2HeaderBand DataBand InData SubGroup2TotalsBand "
                             "SubGroup1TotalsBand GroupTotalsBand PageTotalsBand TotalsBand PageFooterBand"));
    // Going backwards, null means starting behind the last object, so the answer is the last band.
    EXPECT_EQ(report.FindPrevObject(nullptr)->Name(), QLatin1String("PageFooterBand"));
    EXPECT_EQ(report.FindPrevObject(report.Bands(GroupHeaderBandIndex))->Name(), QLatin1String("ColumnHeaderBand"));

    QString property;
    const QStringList text{QStringLiteral("Text")};
    // Without options the case is ignored. InSub1 is found although InData was created first and
    // also contains the word, because the sub-group header comes before the data band on the page.
    EXPECT_EQ(report.FindText(nullptr, QStringLiteral("total"), text, {}, property)->Name(),
              QLatin1String("InSub1"));
    // The last argument is an output: it receives the name of the property in which the text was
    // found.
    EXPECT_EQ(property, QLatin1String("Text"));
    EXPECT_EQ(report.FindText(nullptr, QStringLiteral("total"), text, {.MatchCase = true}, property)->Name(),
              QLatin1String("InSub1"));
    // With the case respected, "total" in InSub1 no longer fits, so the search goes on to "Total
    // due" in InData.
    EXPECT_EQ(report.FindText(nullptr, QStringLiteral("Total"), text, {.MatchCase = true}, property)->Name(),
              QLatin1String("InData"));
    EXPECT_EQ(report.FindText(nullptr, QStringLiteral("Total"), text, {.WholeWord = true}, property)->Name(),
              QLatin1String("InSub1"));
    // WholeWord asks for the entire text of the property and not for a word inside it: "Total due"
    // contains the word Total in the right case and is still no match. InSub1 drops out because of
    // its case.
    EXPECT_EQ(report.FindText(nullptr, QStringLiteral("Total"), text, {.MatchCase = true, .WholeWord = true}, property),
              nullptr);
    // An upward search from null begins at the end of the document, so the data band is reached
    // before the sub-group header.
    EXPECT_EQ(report.FindText(nullptr, QStringLiteral("total"), text, {.Down = false}, property)->Name(),
              QLatin1String("InData"));
}

// The two lookups cover different things. FindReportObject also knows the report's own parts, the
// page options and the bands, while FindComponentByName finds objects placed in the report and
// gives null for a band. Neither minds the case of the name.
TEST_F(ReportObjectTest, ObjectsAreFoundByNameAsTheReportKnowsThem)
{
    TXRReport report;
    labelIn(report.Bands(DataBandIndex), "Amount");
    EXPECT_EQ(report.FindReportObject(QStringLiteral("PAGEOPTIONS")), report.PageOptions());
    EXPECT_EQ(report.FindReportObject(QStringLiteral("databand")), report.Bands(DataBandIndex));
    EXPECT_EQ(report.FindComponentByName(QStringLiteral("DataBand")), nullptr);
    EXPECT_NE(report.FindComponentByName(QStringLiteral("amount")), nullptr);
}

// A name is trimmed, put in upper case and freed of its "variables." prefix. A line without "="
// gets one with an empty value, and a name that starts with a digit is replaced.
TEST_F(ReportObjectTest, LegacyVariablesAndVersionAreTidiedAndMarkTheReportModified)
{
    TXRReport report;
    rtl::TStringList lines;
    lines.Add(QStringLiteral(" variables.total =5"));
    lines.Add(QStringLiteral("rate"));
    lines.Add(QStringLiteral("1st=x"));
    report.SetVariables(lines);
    EXPECT_EQ(report.Variables()->Get(0), QLatin1String("TOTAL=5"));
    EXPECT_EQ(report.Variables()->Get(1), QLatin1String("RATE="));
    EXPECT_EQ(report.Variables()->Get(2), QLatin1String("VAR1=x"));
    // Checked before the version is set, so the flag can come only from SetVariables.
    EXPECT_TRUE(report.Modified());
    // A version with fewer than four parts is filled up with zeros.
    report.SetReportVersion(QStringLiteral("3.2"));
    EXPECT_EQ(report.ReportVersion(), QLatin1String("3.2.0.0"));
}

// Sizing takes the page's width and height in pixels. The report is new and unmodified, so the
// flag has to be false afterwards although page fields were changed.
TEST_F(ReportObjectTest, SizingRefitsLabelsAndLeavesModifiedAsItWas)
{
    TXRReport report;
    report.Sizing(500, 700);
    EXPECT_EQ(report.PageOptions()->PageW(), 500);
    EXPECT_EQ(report.PageOptions()->PageH(), 700);
    // The second width field has to follow PageW, or code that reads one would disagree with code
    // that reads the other.
    EXPECT_EQ(report.PageOptions()->FWidthPix, 500);
    EXPECT_FALSE(report.Modified());
}

// The calculator is made on demand: Calculator() is null until InitCalculator has run.
// InitCalculator returns true when it created one and false when one was already there.
TEST_F(ReportObjectTest, TheCalculatorKnowsTheReportFunctionsAndVariables)
{
    TXRReport report;
    // Added before InitCalculator, so that the variable is known when the calculator gets its list
    // of names.
    report.ReportOptions()->Variables()->Add(QStringLiteral("TOTAL=5"));
    EXPECT_EQ(report.Calculator(), nullptr);
    EXPECT_TRUE(report.InitCalculator());
    EXPECT_FALSE(report.InitCalculator());
    const TXrCalculator* calc = report.Calculator();
    // The whole list is compared, including its order. Each name is followed by a comma, the last
    // one too, and the report's variable comes after the fixed names with an underscore in place
    // of the dot.
    EXPECT_EQ(calc->ExternalFunctions(),
              QStringLiteral(
                  "dataset_row_number,dataset_group_number,dataset_field_val,dataset_field_hex_val,"
                  "dataset_param_val,dataset_field_is_null,dataset_field_exists,dataset_nvl,query_res,"
                  "dataset_row_count,dataset_row_count_ex,dataset_min,dataset_max,dataset_sum,dataset_avg,"
                  "dataset_count,dataset_min_ex,dataset_max_ex,dataset_sum_ex,dataset_avg_ex,dataset_count_ex,"
                  "internal_property,report_dataset_name,report_database_name,report_description,report_author,"
                  "report_changed_by,report_file_name,page_number,page_count,page_height,page_width,"
                  "page_left_margin,page_right_margin,page_top_margin,page_bottom_margin,VARIABLES_TOTAL,"));
    EXPECT_FALSE(calc->FunctionNamesCaseSensitive());
    EXPECT_EQ(calc->GlobalFunctionName(), QLatin1String("xre_expr"));
    EXPECT_EQ(calc->CalcType(), ctXrReport);
    // After this call the pointer calc must not be used any more; a caller that needs a calculator
    // has to initialise it again.
    report.FreeTempResources();
    EXPECT_EQ(report.Calculator(), nullptr);
}

// A reference may have blanks around its dot and may be written in either case. It is turned into
// a single name that the calculator knows.
TEST_F(ReportObjectTest, VariableReferencesBecomeOneName)
{
    TXRReport report;
    report.ReportOptions()->Variables()->Add(QStringLiteral("TOTAL=5"));
    report.ReportOptions()->BeginVariableValues();
    // The run value 7 replaces the declared 5, so the doubled variable gives 14 and not 10. The
    // variable has to be declared and BeginVariableValues called before a value is set.
    report.ReportOptions()->SetVariableValue(QStringLiteral("TOTAL"), QStringLiteral("7"));
    EXPECT_EQ(report.ExpressionValue(QStringLiteral("VARIABLES . TOTAL * 2"), nullptr), QLatin1String("14"));
    EXPECT_EQ(report.ExpressionValue(QStringLiteral("variables.total"), nullptr), QLatin1String("7"));
    // No variable of that name: the expression goes to the calculator as written, and
    // its "Calculation error" is a value, not an error.
    EXPECT_TRUE(report.ExpressionValue(QStringLiteral("VARIABLES . NONE"), nullptr)
                    .startsWith(QLatin1String("Calculation error")));
}

// Evaluating for an expression object hands its group level to the calculator as a virtual
// parameter, so that functions called from the expression can see it.
TEST_F(ReportObjectTest, AnExpressionObjectTellsItsGroupLevel)
{
    TXRReport report;
    auto* expression = new TXRExpression(report.Bands(DataBandIndex));
    struct Case { qint32 calcType; const char* level; };
    // Types 0 and 7 pass through unchanged, 1 becomes -1, and 2 to 4 become 1 to 3, one less than
    // the type.
    for (const Case c : {Case{0, "0"}, Case{1, "-1"}, Case{2, "1"}, Case{3, "2"}, Case{4, "3"}, Case{7, "7"}}) {
        expression->SetCalcType(c.calcType);
        report.ExpressionValue(QStringLiteral("1"), expression);
        // The size has to be 1 in each pass: an evaluation replaces the parameters of the previous
        // one and does not add to them. The assertion also protects the access to element 0.
        ASSERT_EQ(report.Calculator()->VirtualFunctionParams.size(), 1);
        const TFunctionParam& p = report.Calculator()->VirtualFunctionParams[0];
        EXPECT_EQ(p.ParamName, QLatin1String("@GroupLevel"));
        EXPECT_EQ(p.ParamType, fptNumeric);
        EXPECT_EQ(p.ParamValue, QLatin1String(c.level)) << c.calcType;
    }
    // A plain label has no group level. The evaluation must also remove the parameter left by the
    // loop above, or the label would be calculated at the level of the last expression.
    report.ExpressionValue(QStringLiteral("1"), labelIn(&report, "Plain"));
    EXPECT_TRUE(report.Calculator()->VirtualFunctionParams.isEmpty());
}

// The second argument of ExpressionValue is the object the expression belongs to. It decides which
// name an error message starts with.
TEST_F(ReportObjectTest, EmbeddedExpressionsAndErrorsCarryTheObjectsName)
{
    TXRReport report;
    TXRLabel* label = labelIn(report.Bands(DataBandIndex), "Amount");
    // Text around the marks is kept as it is, and the part between them is replaced by its result.
    EXPECT_EQ(report.ExpressionValue(QStringLiteral("Sum <<<1+2>>> due"), label), QLatin1String("Sum 3 due"));
    // Without the closing marks nothing is embedded. The whole string is one expression, a quoted
    // literal, and its value is the text between the quotes.
    EXPECT_EQ(report.ExpressionValue(QStringLiteral("'<<<1+2'"), label), QLatin1String("<<<1+2"));
    EXPECT_TRUE(messageOf([&] { report.ExpressionValue(QStringLiteral("1 + * 2"), label); })
                    .startsWith(QLatin1String("Amount:\r\nCalcErr-")));
    // The report itself stands for its grouping expression, so the message names that and not a
    // component.
    EXPECT_TRUE(messageOf([&] { report.ExpressionValue(QStringLiteral("1 + * 2"), &report); })
                    .startsWith(QLatin1String("Report.Grouping Expression:\r\nCalcErr-")));
    // With no object there is nothing to name, and the calculator's message comes through without
    // a prefix.
    EXPECT_TRUE(messageOf([&] { report.ExpressionValue(QStringLiteral("1 + * 2"), nullptr); })
                    .startsWith(QLatin1String("CalcErr-")));
}

// A condition is evaluated first and its result is then read as a number. The words true and false
// count as 1 and 0 in either case, and an empty result counts as 0.
TEST_F(ReportObjectTest, ConditionsReadNumbersWithTheProcessSettings)
{
    TXRReport report;
    TXRLabel* label = labelIn(report.Bands(DataBandIndex), "Flag");
    // The separators below are changed in settings that the whole process shares, so the guard has
    // to be declared before the first change.
    rtl::ScopedFormatSettings scoped;
    rtl::FormatSettings().DecimalSeparator = u',';
    rtl::FormatSettings().ThousandSeparator = u'.';
    struct Case { const char* condition; double value; };
    // '2,5' gives 2.5 only with the comma as the decimal separator. 5/2 gives the same, so a
    // calculated number survives these settings as well. The expected values are exact in binary,
    // which allows a comparison for equality.
    for (const Case c : {Case{"'TrUe'", 1}, Case{"'FALSE'", 0}, Case{"''", 0}, Case{"'2,5'", 2.5}, Case{"5/2", 2.5}})
        EXPECT_EQ(report.ParseCondition(QString::fromLatin1(c.condition), label), c.value) << c.condition;
    // A text that is neither a number nor one of the two words raises an error, with the object's
    // name in front.
    EXPECT_TRUE(messageOf([&] { report.ParseCondition(QStringLiteral("'many'"), label); })
                    .startsWith(QLatin1String("Flag:\r\n")));
}

// Paths in a template are relative to the template's folder. An expansion is returned only if the
// result exists and is of the kind asked for, file or folder; otherwise the input comes back
// untouched.
TEST_F(ReportObjectTest, TemplatePathsTakeEitherSeparatorAndOnlyWhatExists)
{
    if (QStandardPaths::findExecutable(QStringLiteral("realpath")).isEmpty())
        TLY_CHECKER_MISSING("realpath");
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString base = root.path();
    QDir(base).mkpath(QStringLiteral("drive/reports/tpl"));
    QDir(base).mkpath(QStringLiteral("drive/reports/data/2024"));
    QDir(base).mkpath(QStringLiteral("drive/shared"));
    // The files can stay empty, since only their existence matters to the expansion.
    for (const char* file : {"drive/reports/tpl/list.txt", "drive/reports/data/2024/rows.csv"}) {
        QFile f(base + u'/' + QLatin1String(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    TXRReport report;
    // orders.drq is not created on disk. Only the folder in its name is needed as the starting
    // point.
    report.SetTemplateFileName(base + QStringLiteral("/drive/reports/tpl/orders.drq"));
    // The root of the current drive is "/": without a template the macro is empty.
    QString fromRoot = base + QStringLiteral("/drive/reports/tpl/list.txt");
    // Every separator is turned round, so the absolute path below reaches the report with
    // backslashes alone.
    fromRoot.replace(u'/', u'\\');
    // An empty out means that nothing should be found and the input is expected back as written.
    struct Case { const char* name; bool folder; QString in; QString out; };
    const Case cases[] = {
        {"one up, backslash", true, QStringLiteral("..\\data"), QStringLiteral("drive/reports/data")},
        {"one up, then a slash", true, QStringLiteral("..\\data/2024"), QStringLiteral("drive/reports/data/2024")},
        {"two up", true, QStringLiteral("..\\..\\shared"), QStringLiteral("drive/shared")},
        {"macro and doubled backslashes", true, QStringLiteral("<TEMPLATE_DIR>\\\\..\\\\data"),
         QStringLiteral("drive/reports/data")},
        {"file beside the template", false, QStringLiteral("list.txt"), QStringLiteral("drive/reports/tpl/list.txt")},
        {"file one up, mixed separators", false, QStringLiteral("..\\data/2024\\rows.csv"),
         QStringLiteral("drive/reports/data/2024/rows.csv")},
        {"a folder is no file", false, QStringLiteral("..\\data"), QString()},
        {"a file is no folder", true, QStringLiteral("list.txt"), QString()},
        {"nothing there", false, QStringLiteral("<template_dir>\\none.txt"), QString()},
    };
    for (const Case& c : cases) {
        // The same input can give different answers here: "..\data" is found as a folder but is
        // returned unchanged when a file is asked for.
        const QString out = c.folder ? report.ExpandFolderPath(c.in) : report.ExpandFilePath(c.in);
        if (c.out.isEmpty()) {
            EXPECT_EQ(out, c.in) << c.name;
            continue;
        }
        int code = -1;
        // An expanded path may still contain "..", for example tpl/../data. The external program
        // resolves such steps, and links in the temporary folder too, so both sides are compared
        // in their canonical form.
        const QString real = tlytest::runProgram(QStringLiteral("realpath"), {out}, &code).trimmed();
        EXPECT_EQ(code, 0) << c.name << ": " << qPrintable(out);
        EXPECT_EQ(real, QFileInfo(base + u'/' + c.out).canonicalFilePath()) << c.name;
    }
    TXRReport unnamed;
    // With no template name the macro adds nothing, and what remains is the absolute path of
    // list.txt.
    const QString rooted = QStringLiteral("<TEMPLATE_DIR>") + fromRoot;
    EXPECT_EQ(QFileInfo(unnamed.ExpandFilePath(rooted)).canonicalFilePath(),
              QFileInfo(base + QStringLiteral("/drive/reports/tpl/list.txt")).canonicalFilePath());
    EXPECT_EQ(unnamed.ExpandFolderPath(QStringLiteral("..\\data")), QStringLiteral("..\\data"));
}

// Clear removes the objects, the options and the parameters, but the bands stay and keep their
// properties, such as the height set here.
TEST_F(ReportObjectTest, ClearEmptiesTheTemplateButKeepsTheBands)
{
    // Declared outside the block because the handler writes to it while the report is being
    // destroyed at the end of that block.
    int destroyed = 0;
    {
        TXRReport report;
        report.OnDestroy = [&](rtl::TPersistent* sender) {
            // The cast succeeds only while the object is still a TXRReport. Called from a base
            // class destructor, the handler would see the base type and get null.
            EXPECT_NE(dynamic_cast<TXRReport*>(sender), nullptr);
            ++destroyed;
        };
        labelIn(&report, "Free");
        labelIn(report.Bands(DataBandIndex), "Amount");
        report.Bands(DataBandIndex)->SetHeightMM(20);
        report.ReportOptions()->SetAuthor(QStringLiteral("Ann"));
        report.Parameters()->Add();
        report.Clear();
        EXPECT_EQ(report.ComponentCount(), 0);
        EXPECT_EQ(report.Bands(DataBandIndex)->ComponentCount(), 0);
        EXPECT_FLOAT_EQ(report.Bands(DataBandIndex)->HeightMM(), 20);
        EXPECT_EQ(report.ReportOptions()->Author(), QString());
        EXPECT_EQ(report.Parameters()->Count(), 0);
        EXPECT_TRUE(report.Modified());
        // Clear empties the report without ending its life, so the handler must not have run yet.
        EXPECT_EQ(destroyed, 0);
    }
    // Leaving the block destroys the report, and the handler has to run exactly once.
    EXPECT_EQ(destroyed, 1);
}
