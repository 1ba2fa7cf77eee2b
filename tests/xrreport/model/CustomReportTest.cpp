// The report base: its lock, the modified flag and change event, conditions, the
// search for objects by name, deleting objects, colour expressions and template paths.

#include "platform/rtl/rtlExceptions.h"
#include "support/GuiTestApplication.h"
#include "tools/xrprobe/xrreport/CalcReport.h"
#include "xrreport/model/xrBand.h"
#include "xrreport/model/xrLabel.h"
#include "xrreport/model/xrReportState.h"
#include "xrreport/model/xrReportUtils.h"

#include <algorithm>
#include <utility>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The GUI application has to exist before a test body creates its report.
struct CustomReportTest : ::testing::Test {
    CustomReportTest() { tlytest::ensureGuiApplication(); }
};

// Gives a report a template path without loading anything. The template file itself need not
// exist, since only its folder matters for resolving paths.
class TTemplateReport : public TCalcReport {
public:
    explicit TTemplateReport(const QString& fileName) { setTemplateFileName(fileName); }
};

} // namespace

TEST_F(CustomReportTest, LockCountNeverGoesBelowZeroAndRestartsAtOne)
{
    TCalcReport report;
    report.EndUpdate();
    EXPECT_EQ(report.LockCount(), 0);
    // Sets the counter directly to a value that the calls alone do not reach. BeginUpdate must
    // then give 1, not -3, or the report would count as unlocked inside an update.
    report.FLockCount = -4;
    report.BeginUpdate();
    EXPECT_EQ(report.LockCount(), 1);
    report.BeginUpdate();
    report.EndUpdate();
    EXPECT_EQ(report.LockCount(), 1);
}

TEST_F(CustomReportTest, ModifiedFiresOnChangeOnlyWhenSomeoneCanSeeIt)
{
    TCalcReport report;
    int changes = 0;
    report.OnChange = [&](rtl::TPersistent*) { ++changes; };
    report.SetModified(true);
    // The flag is already set, so the second call fires no event.
    report.SetModified(true);
    EXPECT_EQ(changes, 1);
    // Under the lock the flag still changes, but no event is fired, and EndUpdate does not make up
    // for it.
    report.BeginUpdate();
    report.SetModified(false);
    EXPECT_FALSE(report.Modified());
    report.EndUpdate();
    EXPECT_EQ(changes, 1);
    {
        // While the report is marked as loading, even the flag stays as it was. The block ends the
        // guard, otherwise the call in preview below would be ignored as well.
        TReportStateGuard guard(report);
        guard.Loading();
        report.SetModified(true);
        EXPECT_FALSE(report.Modified());
    }
    // In preview the flag is set but the event stays silent, so the count remains 1.
    report.SetInPreview(true);
    report.SetModified(true);
    EXPECT_TRUE(report.Modified());
    EXPECT_EQ(changes, 1);
}

TEST_F(CustomReportTest, ConditionsReadTruthAndNumbers)
{
    TCalcReport report;
    TXRLabel label(&report);
    struct Case { const char* condition; double value; };
    // An empty condition and a blank text both count as 0, the words for true and false are read
    // in any case, and a number is returned as it is, so 2 * 3 gives 6.
    for (const Case c : {Case{"", 0}, Case{"'TRUE'", 1}, Case{"'False'", 0}, Case{"2 * 3", 6}, Case{"'  '", 0}})
        EXPECT_EQ(report.ParseCondition(QString::fromUtf8(c.condition), &label), c.value) << c.condition;
    try {
        report.ParseCondition(QStringLiteral("'abc'"), &label);
        ADD_FAILURE() << "accepted a text";
    } catch (const rtl::Exception& e) {
        // The message is headed by the name of the component whose condition failed, so that the
        // user can find it.
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Label1:\r\n"))) << qPrintable(e.Message());
    }
}

TEST_F(CustomReportTest, DeleteObjectFreesItAndItsName)
{
    TCalcReport report;
    TXRBand* band = report.Bands(DataBandIndex);
    auto* label = new TXRLabel(band);
    // The parent is passed along with the object. Afterwards the label must be gone from the band
    // and from the search by name.
    report.DeleteObject(label, band);
    EXPECT_EQ(band->ComponentCount(), 0);
    EXPECT_EQ(report.FindReportObject(QStringLiteral("Label1")), nullptr);
    // Here the component is the report itself, and the heading names the grouping expression
    // instead of a component.
    EXPECT_EQ(AddComponentNameToError(QStringLiteral("x"), &report, &report),
              QStringLiteral("Report.Grouping Expression:\r\nx"));
}

// A template may hold one name twice, in two bands: the number is taken until the last
// holder goes (freeing the first once hung the report in its set of numbers).
TEST_F(CustomReportTest, ANameHeldTwiceIsFreeOnlyWhenBothGo)
{
    TCalcReport report;
    auto* header = new TXRLabel(report.Bands(0));
    auto* data = new TXRLabel(report.Bands(DataBandIndex));
    // SetName accepts a name already held. The two spellings differ only in case and count as one
    // name.
    header->SetName(QStringLiteral("Label7"));
    data->SetName(QStringLiteral("LABEL7"));
    // Renaming gave back the numbers the constructors had taken, so only 7 is held and 1 is free.
    EXPECT_EQ(report.FirstFreeNumber(QStringLiteral("Label")), 1);
    report.DeleteObject(header, report.Bands(0));
    // The remaining label is spelled LABEL7 and is still found as Label7.
    EXPECT_NE(report.FindReportObject(QStringLiteral("Label7")), nullptr);
    report.DeleteObject(data, report.Bands(DataBandIndex));
    EXPECT_EQ(report.FindReportObject(QStringLiteral("Label7")), nullptr);
    auto* fresh = new TXRLabel(report.Bands(DataBandIndex));
    EXPECT_EQ(fresh->Name(), QStringLiteral("Label1"));
    fresh->SetName(QStringLiteral("Label7"));
    EXPECT_EQ(fresh->Name(), QStringLiteral("Label7"));
}

TEST_F(CustomReportTest, ColourExpressionsAreEvaluatedOnlyInPreview)
{
    TCalcReport report;
    TXRLabel label(&report);
    // Outside preview an expression is not evaluated and gives clNone.
    EXPECT_EQ(ColorFromText(QStringLiteral("= '#FF0000'"), &label), rtl::clNone);
    report.SetInPreview(true);
    // Colours hold red in the lowest byte, so #FF0000 becomes 0x0000FF. A lone equals sign has
    // nothing to evaluate and gives clNone, and a plain colour needs no component.
    EXPECT_EQ(ColorFromText(QStringLiteral("= '#FF0000'"), &label), 0x0000FF);
    EXPECT_EQ(ColorFromText(QStringLiteral("="), &label), rtl::clNone);
    EXPECT_EQ(ColorFromText(QStringLiteral("#00FF00"), nullptr), 0x00FF00);
}

// Parsed colours are remembered by where their characters are: characters the text does
// not own may change at the same place, and are read again then.
TEST_F(CustomReportTest, ColoursOfBorrowedCharactersAreReadAgainWhenTheyChange)
{
    char16_t chars[] = u"#00FF00";
    // The last colour is repeated on purpose: unchanged characters must give the same answer as
    // freshly changed ones.
    for (const auto& [text, colour] : {std::pair{u"#FF0000", 0x0000FF}, {u"#0000FF", 0xFF0000}, {u"#0000FF", 0xFF0000}}) {
        // Overwrites the seven characters in place and leaves the terminator. Since fromRawData
        // does not copy, each string has the same address and length, and only the content tells
        // them apart.
        std::copy_n(text, 7, chars);
        EXPECT_EQ(ColorFromText(QString::fromRawData(reinterpret_cast<const QChar*>(chars), 7), nullptr), colour);
    }
}

TEST_F(CustomReportTest, TemplatePathsResolveOnlyToWhatExists)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString base = root.path();
    QDir(base).mkpath(QStringLiteral("a/b/tpl"));
    QDir(base).mkpath(QStringLiteral("a/b/data"));
    QDir(base).mkpath(QStringLiteral("a/top"));
    // An empty file is enough, because resolving only asks whether the path exists.
    QFile file(base + QStringLiteral("/a/b/tpl/list.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Relative paths start from the folder a/b/tpl: one step up leads to a/b/data, two steps up to
    // a/top.
    TTemplateReport report(base + QStringLiteral("/a/b/tpl/report.drq"));
    struct Case { const char* name; bool folder; QString in; QString out; };
    const Case cases[] = {
        {"sibling folder one up", true, QStringLiteral("..\\data"), base + QStringLiteral("/a/b/data")},
        {"two up", true, QStringLiteral("..\\..\\top"), base + QStringLiteral("/a/top")},
        {"missing stays as written", true, QStringLiteral("..\\nothing"), QStringLiteral("..\\nothing")},
        {"template macro, any case", false, QStringLiteral("<template_dir>list.txt"),
         base + QStringLiteral("/a/b/tpl/list.txt")},
        {"bare name beside the template", false, QStringLiteral("list.txt"),
         base + QStringLiteral("/a/b/tpl/list.txt")},
        {"missing file keeps its macro", false, QStringLiteral("<TEMPLATE_DIR>none.txt"),
         QStringLiteral("<TEMPLATE_DIR>none.txt")},
        {"existing folder unchanged", true, base, base},
    };
    for (const Case& c : cases) {
        const QString out = c.folder ? report.ExpandFolderPath(c.in) : report.ExpandFilePath(c.in);
        // Both sides are cleaned, so a trailing slash or a leftover ".." makes no difference and
        // only the place meant is compared.
        EXPECT_EQ(QDir::cleanPath(out), QDir::cleanPath(c.out)) << c.name;
    }
}
