// Older templates: the version check of a refused load, the upgrade of a version-3
// template (settings of the report moved into the option objects, frames and font
// styles from bit sets) and of a version-2 one (colour indexes), and the rewrite of the
// old upper-case functions with the host's say.

#include "xrreport/DataTestSupport.h"

#include "support/TestSupport.h"
#include "xrreport/engine/XRReport.h"
#include "xrreport/model/xrBand.h"
#include "xrreport/model/xrCheckboxes.h"
#include "xrreport/model/xrDataOptions.h"
#include "xrreport/model/xrFieldTexts.h"
#include "xrreport/model/xrLabel.h"
#include "xrreport/model/xrPageOptions.h"
#include "xrreport/model/xrReportOptions.h"

#include <gtest/gtest.h>

namespace {

using TemplateMigrationTest = datatest::ReportTest;

// The name is relative to the report/ folder of the fixtures, so "version3.drq" is looked up as
// "report/version3.drq".
QString fixture(const char* name)
{
    return tlytest::fixturePath(QStringLiteral("report/") + QString::fromLatin1(name));
}

// Copies the load messages in index order into a Qt list, which can be compared with an expected
// list as a whole and joined for a failure text. No messages give an empty list.
QStringList loadingErrors(const TXRReport& report)
{
    QStringList out;
    for (int i = 0; i < report.LastLoadingErrros().Count(); ++i)
        out << report.LastLoadingErrros().Get(i);
    return out;
}

} // namespace

TEST_F(TemplateMigrationTest, VersionTextsOfARefusedLoad)
{
    // The version goes into the template as EngineVersion. The lines are the complete expected
    // message list, so an empty one means that the refused load left no message at all.
    struct Case {
        const char* version;
        QStringList lines;
    };
    const Case cases[] = {
        {"0.9", {"Abort: Report version is unknown"}},
        {"1.3.0.0", {"Abort: Report version is unknown"}},
        {"1.4.0.1", {"Abort: Report version is unknown"}},
        {"91.0.0.0", {"Abort: Report version is unknown"}},
        {"1.4.0.0", {}},
        {"4.0.2.1", {}},
        {"4.0.2.2", {"Abort: Report Version = 4.0.2.2"}},
        {"5.0", {"Abort: Report Version = 5.0"}},
    };
    for (const Case& c : cases) {
        TXRReport report;
        // The host refuses the load in every row, including the versions that are accepted. The
        // refusal adds no text of its own, as the two rows with empty lists show, so what is
        // compared is the outcome of the version check alone.
        report.OnBeforeLoad = [](rtl::TPersistent*, const QString&, bool& NeedAbort) { NeedAbort = true; };
        // A minimal template: the version is nested in ReportOptions, and nothing else is set that
        // could produce a message.
        report.SetAsText(QStringLiteral("object TXRReport\r\n  object ReportOptions: TxrReportReportOptions\r\n"
                                        "    EngineVersion = '%1'\r\n  end\r\nend\r\n")
                             .arg(QString::fromLatin1(c.version)));
        EXPECT_EQ(loadingErrors(report), c.lines) << c.version;
    }
}

TEST_F(TemplateMigrationTest, VersionThreeSettingsMoveIntoTheOptions)
{
    TXRReport report;
    report.LoadFromFile(fixture("version3.drq"));
    // Checked first and printed in full, because a load that went wrong would make the value
    // checks below fail without telling why.
    EXPECT_TRUE(loadingErrors(report).isEmpty()) << loadingErrors(report).join(u'\n').toStdString();

    TxrReportDataOptions* data = report.DataOptions();
    EXPECT_EQ(data->DataSourceType(), rdstDB);
    EXPECT_EQ(data->DatasetType(), rdstQuery);
    EXPECT_EQ(data->DatasetText(), u"select order_id, amount from orders");
    EXPECT_EQ(data->Filter(), u"amount > 10");
    EXPECT_EQ(data->SortOrder(), u"amount");
    EXPECT_EQ(data->ConnectionAttrs()->DBName(), u"sales.sqlite");
    // The user name has no field of its own here; it is read back from the connection parameters
    // by its index.
    EXPECT_EQ(data->ConnectionAttrs()->GetParamValue(cprUserName), u"ann");

    const TxrReportReportOptions* options = report.ReportOptions();
    EXPECT_EQ(options->DocumentTitle(), u"Old orders");
    EXPECT_EQ(options->Author(), u"Bob");
    EXPECT_EQ(options->Format(), rfBinary);
    EXPECT_EQ(options->DuplexMode(), dpmHorz);
    EXPECT_TRUE(options->BoolAsCheckboxes());
    EXPECT_EQ(options->GroupingExpression1(), u"FIELDVAL(customer_id)");
    // The upgrade moves the settings but leaves the number that came with the template, so
    // EngineVersion cannot be used to tell whether a loaded report has already been upgraded.
    EXPECT_EQ(options->EngineVersion(), u"3.0.1.0");

    const TxrReportPageOptions* page = report.PageOptions();
    EXPECT_TRUE(page->Landscape());
    EXPECT_EQ(page->ColumnCount(), 2);
    // EXPECT_FLOAT_EQ allows a few units in the last place, so a margin that went through a
    // conversion need not be bit-exact.
    EXPECT_FLOAT_EQ(page->LeftMarginMM(), 12.5f);
    EXPECT_FLOAT_EQ(page->TopMarginMM(), 7.0f);

    // The legacy fields are empty again, so nothing of them is written.
    EXPECT_TRUE(report.Legacy.DSName.isEmpty());
    EXPECT_TRUE(report.Legacy.DocTitle.isEmpty());
    // The neutral value of this field is 1, not 0. The template's 2 now lives in PageOptions only,
    // as ColumnCount above.
    EXPECT_EQ(report.Legacy.Columns, 1);
    // An upgrade counts as a change, unlike the load of a current template in
    // CurrentTemplateIntoAnEmptyReportStaysUnmodified.
    EXPECT_TRUE(report.Modified());

    const TXRBand* band = report.Bands(DataBandIndex);
    // Left and top are set, right and bottom are not. The mixed pattern makes a swapped or shifted
    // bit visible, which four equal values would hide.
    EXPECT_TRUE(band->LeftBorderVisible());
    EXPECT_FALSE(band->RightBorderVisible());
    EXPECT_TRUE(band->TopBorderVisible());
    EXPECT_FALSE(band->BottomBorderVisible());
    // The cast gives null both for a missing name and for an object of another class; the
    // assertion ends the test before the pointer is used.
    const auto* amount = dynamic_cast<const TXRExpression*>(report.FindComponentByName(QStringLiteral("Amount")));
    ASSERT_NE(amount, nullptr);
    EXPECT_FALSE(amount->LeftBorderVisible());
    EXPECT_TRUE(amount->RightBorderVisible());
    EXPECT_TRUE(amount->BottomBorderVisible());
    EXPECT_TRUE(amount->FontBold());
    EXPECT_FALSE(amount->FontItalic());
    EXPECT_TRUE(amount->FontStrikeOut()) << "bit 2 of an old style is the strike-out";

    // Writes the upgraded report back. The four leading spaces in the expected lines place a
    // property one level down, inside an option object, not on the report itself.
    const QString text = report.AsText();
    for (const char* line : {"    DocumentTitle = 'Old orders'", "    Author = 'Bob'", "    Landscape = True",
                             "    DatasetText = 'select order_id, amount from orders'"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(line))) << line << "\n" << text.toStdString();
    // The old names must be absent at any depth. They are chosen so that the new names do not
    // match by accident: "DocumentTitle" does not contain "DocTitle", and "ColumnCount = 2" does
    // not contain "Columns = ".
    for (const char* gone : {"DocTitle", "DSName", "DBUserName", "  Columns = "})
        EXPECT_FALSE(text.contains(QString::fromLatin1(gone))) << gone << "\n" << text.toStdString();
}

TEST_F(TemplateMigrationTest, VersionTwoColourIndexesBecomeColours)
{
    TXRReport report;
    report.LoadFromFile(fixture("version2.drq"));
    // Both objects are looked up by name and class before any colour is compared, so a missing
    // object is reported as such and not as a wrong colour.
    const auto* price = dynamic_cast<const TXRLabel*>(report.FindComponentByName(QStringLiteral("Price")));
    const auto* box = dynamic_cast<const TXRShape*>(report.FindComponentByName(QStringLiteral("Box")));
    ASSERT_NE(price, nullptr);
    ASSERT_NE(box, nullptr);
    // Index n is entry n of the old 23-colour table; the brush was stored one higher.
    EXPECT_EQ(price->BackgroundColor().toUpper(), u"#008000");
    EXPECT_EQ(price->HighlightBackgroundColor(), QString());
    EXPECT_EQ(price->LineColor().toUpper(), u"#008000");
    EXPECT_EQ(price->ForegroundColor().toUpper(), u"#000080");
    // The shape keeps its brush index beside the converted colour, so both have to agree: index 2
    // and the green that the label's background also got.
    EXPECT_EQ(box->BrushColor(), 2);
    EXPECT_EQ(box->BackgroundColor().toUpper(), u"#008000");
}

// Counterpart of the version-3 test: with nothing to upgrade, filling an empty report must not set
// the flag, or a host relying on it would take an untouched template for a changed one.
TEST_F(TemplateMigrationTest, CurrentTemplateIntoAnEmptyReportStaysUnmodified)
{
    TXRReport report;
    report.LoadFromFile(fixture("orders.drq"));
    EXPECT_FALSE(report.Modified());
}

TEST_F(TemplateMigrationTest, ObsoleteFunctionsAreRewritten)
{
    // The class and the property are given as text, so one loop can cover labels and expressions.
    // calcType is applied to expressions only and has no effect in a label's row.
    struct Case {
        const char* name;
        const char* cls;  // "expression" or "label"
        qint32 calcType;
        const char* property;
        const char* before;
        const char* after;
    };
    // With calculation type 3, SUM(AMOUNT) gets 2 as its second argument; with type 0 that
    // argument is 0. A bare field name is put in quotes, while 'NAME' is not quoted again. Text
    // around a replaced name, including leading and trailing blanks, has to survive. Old names are
    // matched in upper case only, so sum(1) stays, and RECORDCOUNT stays because it has no
    // replacement.
    const Case cases[] = {
        {"aggregate at group level 2", "expression", 3, "Text", "SUM(AMOUNT)", "dataset_sum(1, 2, 'AMOUNT')"},
        {"aggregate with a condition", "expression", 0, "Text", "COUNTEX(A, B)",
         "dataset_count_ex(1, 0, 'A', 'B')"},
        {"field value and a renamed function", "expression", 0, "Text", "FIELDVAL(NAME) + STR(X)",
         "dataset_field_val(1, 'NAME') + to_string(X)"},
        {"quoted argument stays", "expression", 0, "Text", "FIELDVAL('NAME')", "dataset_field_val(1, 'NAME')"},
        {"query text", "expression", 0, "Text", "QUERYRES('select 1')", "query_res(1, 'select 1')"},
        {"record number with its arguments", "expression", 0, "Text", "RECORDNUMBER + 1",
         "dataset_row_number(1, 0) + 1"},
        {"no replacement", "expression", 0, "Text", "RECORDCOUNT", "RECORDCOUNT"},
        {"lower case is current", "expression", 0, "Text", "sum(1)", "sum(1)"},
        {"hyperlink of one name", "label", 0, "HyperLink", "=PAGENUMBER", "=page_number"},
        {"hyperlink keeps all else", "label", 0, "HyperLink", " = 'p' + PAGENUMBER ", " = 'p' + page_number "},
        {"embedded in a label is not an expression property", "label", 0, "Text", "<<<PAGENUMBER>>>",
         "<<<PAGENUMBER>>>"},
        {"print script", "label", 0, "OnPrint", "PAGENUMBER > 1", "page_number > 1"},
    };
    for (const Case& c : cases) {
        // A new report for each row keeps the name "Obj" free and leaves just this row's text to
        // be rewritten.
        TXRReport report;
        // QByteArray makes this a comparison of contents; comparing the two char pointers would
        // compare addresses. The object is handed to the data band and is not deleted here.
        TXRLabel* object = QByteArray(c.cls) == "expression" ? new TXRExpression(report.Bands(DataBandIndex))
                                                             : new TXRLabel(report.Bands(DataBandIndex));
        object->SetName(QStringLiteral("Obj"));
        if (auto* e = dynamic_cast<TXRExpression*>(object))
            e->SetCalcType(c.calcType);
        const QString property = QString::fromLatin1(c.property);
        // The property is reached through the type information because the row knows it only by
        // name. An unknown name gives null and must stop the test before SetString.
        const rtl::TPropInfo* info = object->ClassInfo().FindProperty(property);
        ASSERT_NE(info, nullptr) << c.name;
        info->SetString(*object, QString::fromUtf8(c.before));
        // True means that the pass ran to its end, not that something was replaced: the rows whose
        // text stays the same expect true as well.
        EXPECT_TRUE(report.ReplaceObsoleteFunctions()) << c.name;
        EXPECT_EQ(info->GetString(*object), QString::fromUtf8(c.after)) << c.name;
    }
}

TEST_F(TemplateMigrationTest, HostSeesTheChangesAndMayIgnoreOrAbort)
{
    // result is the return value of the pass; grouping and text are what the report and the
    // expression hold afterwards.
    struct Case {
        const char* name;
        bool abort;
        bool ignore;
        bool result;
        const char* grouping;
        const char* text;
    };
    // Ignoring and aborting both leave the old texts in place. They differ only in the return
    // value: true for ignored, false for aborted.
    const Case cases[] = {
        {"written", false, false, true, "dataset_field_val(1, 'REGION')", "dataset_sum(1, 0, 'A') + dataset_max(1, 0, 'B')"},
        {"ignored", false, true, true, "FIELDVAL(REGION)", "SUM(A) + MAX(B)"},
        {"aborted", true, false, false, "FIELDVAL(REGION)", "SUM(A) + MAX(B)"},
    };
    for (const Case& c : cases) {
        TXRReport report;
        // This expression belongs to the options and not to a component, so its change is listed
        // under the component name "Report".
        report.ReportOptions()->SetGroupingExpression1(QStringLiteral("FIELDVAL(REGION)"));
        auto* e = new TXRExpression(report.Bands(DataBandIndex));
        e->SetName(QStringLiteral("Total"));
        e->SetText(QStringLiteral("SUM(A) + MAX(B)"));
        QStringList seen;
        // The host gets the old and the new text of each change while the report still holds the
        // old ones, and answers through the two flags.
        report.OnBeforeReplaceObsoleteFunctions = [&](rtl::TPersistent*, TPropertyChangeParams& changes,
                                                      bool& NeedAbort, bool& Ignore) {
            for (const TPropertyChangeParam& p : changes)
                seen << p.ComponentName + u'|' + p.PropertyName + u'|' + p.SourceValue + u'|' + p.TargetValue;
            NeedAbort = c.abort;
            Ignore = c.ignore;
        };
        // This call fills seen, so it has to come before the comparison. A text with two old
        // functions makes one entry with the whole text before and after: SUM(A) + MAX(B) is one
        // change, not two.
        EXPECT_EQ(report.ReplaceObsoleteFunctions(), c.result) << c.name;
        // Calls are taken last to first, so the expression's entry comes first.
        EXPECT_EQ(seen, QStringList({"Total|Text|SUM(A) + MAX(B)|dataset_sum(1, 0, 'A') + dataset_max(1, 0, 'B')",
                                     "Report|GroupingExpression1|FIELDVAL(REGION)|dataset_field_val(1, 'REGION')"}))
            << c.name;
        // Both places are checked in every row, so a refusal that had already written one of the
        // two would be noticed.
        EXPECT_EQ(report.ReportOptions()->GroupingExpression1(), QString::fromLatin1(c.grouping)) << c.name;
        EXPECT_EQ(e->Text(), QString::fromLatin1(c.text)) << c.name;
    }
}
