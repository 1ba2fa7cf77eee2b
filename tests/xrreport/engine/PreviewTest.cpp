// Preview set-up: millimetres to pixels rounded halves to even and stored plainly, the
// variables' starting values, the private page file (nameless while open), the data put back
// after the preview (real SQLite data, answers from sqlite3), and the template warnings.

#include "xrreport/DataTestSupport.h"
#include "xrreport/ExampleDatabase.h"

#include "platform/rtl/rtlExceptions.h"
#include "tools/xrprobe/xrreport/ProbeTemplate.h"
#include "platform/rtl/rtlStreams.h"
#include "platform/rtl/rtlStringList.h"
#include "xrcommon/myutils.h"
#include "xrreport/engine/XRReport.h"
#include "xrreport/model/xrBand.h"
#include "xrreport/model/xrCheckboxes.h"
#include "xrreport/model/xrFieldTexts.h"
#include "xrreport/model/xrFileIcons.h"
#include "xrreport/model/xrImages.h"
#include "xrreport/model/xrLabel.h"
#include "xrreport/model/xrPageOptions.h"
#include "xrreport/model/xrReportOptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using PreviewTest = datatest::ReportTest;
using datatest::messageOf;

// The descriptor (as /proc/self/fd/N) of this process's open file that was made under
// Name and has lost that name since; empty when none is open.
QString openWithoutName(const QString& Name)
{
    // Linux shows each open descriptor here as a link to its file, and adds " (deleted)" to the
    // link's target once the name is gone.
    const QDir fds(QStringLiteral("/proc/self/fd"));
    // QDir::System is needed: a link whose target no longer exists counts as broken, and Qt lists
    // broken links only with that flag.
    for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        if (QFile::symLinkTarget(fds.filePath(fd)) == Name + QStringLiteral(" (deleted)"))
            return fds.filePath(fd);
    // An empty result also covers a file that is open but still has its name, since the suffix is
    // then absent.
    return QString();
}

// How many files this process holds open in the folder Folder that have no name there.
int openWithoutNameIn(const QString& Folder)
{
    const QDir fds(QStringLiteral("/proc/self/fd"));
    int count = 0;
    for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = QFile::symLinkTarget(fds.filePath(fd));
        // The added slash keeps a sibling such as /tmpfoo from counting for /tmp, so Folder must
        // come without a trailing slash. Matching on the folder alone also finds files whose name
        // the caller cannot know.
        count += target.startsWith(Folder + u'/') && target.endsWith(QLatin1String(" (deleted)")) ? 1 : 0;
    }
    return count;
}

// The object is created with its parent and named at once, because the warnings test recognises
// objects by name. The tests never delete the returned pointer themselves.
template <class T>
T* objectIn(rtl::TComponent* parent, const char* name)
{
    auto* object = new T(parent);
    object->SetName(QString::fromLatin1(name));
    return object;
}

rtl::TStringList lines(std::initializer_list<const char*> items)
{
    rtl::TStringList list;
    for (const char* item : items)
        list.Add(QString::fromUtf8(item));
    return list;
}

} // namespace

// Sets one length on every margin, on a band and on two labels, then loads a preview with
// different scales for x and y, so a mixed-up axis shows. For 1.75 mm, x is 3.5 and goes to 4,
// while y is 5.25 and goes to 5.
TEST_F(PreviewTest, MillimetresBecomePixelsRoundedToEvenAndStoredPlainly)
{
    struct Case {
        const char* name;
        float mm;
        qint32 x;  // at 2 pixels per millimetre
        qint32 y;  // at 3 pixels per millimetre
    };
    // The tie values (1.75, 1.25, 0.25, 2.5) are exact in binary, so their products are true
    // halves. Rounding halves away from zero would fail at 1.25 (2.5 would give 3, not 2) and at
    // 0.25 (0.5 would give 1, not 0).
    const Case cases[] = {
        {"half pixel below an even number goes up", 1.75f, 4, 5},
        {"half pixel above an even number goes down", 1.25f, 2, 4},
        {"half of one pixel goes to zero", 0.25f, 0, 1},
        {"below half goes down", 2.2f, 4, 7},
        {"whole values stay", 3.0f, 6, 9},
        {"a half on the y axis too", 2.5f, 5, 8},
    };
    // 1.25 mm at 3 px/mm is 3.75 (4); 0.25 at 3 is 0.75 (1); 2.5 at 3 is 7.5 (8, even).
    for (const Case& c : cases) {
        TXRReport report;
        TxrReportPageOptions* page = report.PageOptions();
        page->SetLeftMarginMM(c.mm);
        page->SetRightMarginMM(c.mm);
        page->SetTopMarginMM(c.mm);
        page->SetBottomMarginMM(c.mm);
        TXRBand* band = report.Bands(DataBandIndex);
        band->SetHeightMM(c.mm);
        auto* label = objectIn<TXRLabel>(band, "Label1");
        // One label sits in a band and the other directly on the report, so both places must be
        // reached by the conversion.
        auto* free = objectIn<TXRLabel>(&report, "Free1");
        for (TXRLabel* l : {label, free}) {
            l->SetLeftMM(c.mm);
            l->SetTopMM(c.mm);
            l->SetWidthMM(c.mm);
            l->SetHeightMM(c.mm);
        }
        // Clears whatever the setters above left in the flag, so that the check after LoadPreview
        // tells only whether the conversion itself marked the report as changed.
        report.SetModified(false);
        QTemporaryDir dir;
        report.LoadPreview(2.0f, 3.0f, dir.filePath(QStringLiteral("page.tmp")), nullptr);

        EXPECT_EQ(page->LeftMarginPix(), c.x) << c.name;
        EXPECT_EQ(page->RightMarginPix(), c.x) << c.name;
        EXPECT_EQ(page->TopMarginPix(), c.y) << c.name;
        EXPECT_EQ(page->BottomMarginPix(), c.y) << c.name;
        EXPECT_EQ(band->HeightPix(), c.y) << c.name;
        for (const TXRLabel* l : {label, free}) {
            EXPECT_EQ(l->LeftPix(), c.x) << c.name;
            EXPECT_EQ(l->WidthPix(), c.x) << c.name;
            EXPECT_EQ(l->TopPix(), c.y) << c.name;
            EXPECT_EQ(l->HeightPix(), c.y) << c.name;
            // Exact float comparison is right here: the value must come back untouched, not
            // recomputed from the rounded pixels.
            EXPECT_EQ(l->LeftMM(), c.mm) << c.name << ": the millimetres stay";
        }
        EXPECT_FALSE(report.Modified()) << c.name;
        report.UnloadPreview();
    }
}

// The definitions decide which variables exist and in what order; the given list can only replace
// values. Names match without regard to case or surrounding blanks.
TEST_F(PreviewTest, VariablesStartFromTheirDefinitionsThenTheGivenValues)
{
    TXRReport report;
    report.ReportOptions()->SetVariables(lines({"TOTAL=0", "N=1", "Name=x", "KEEP=7"}));
    // One entry for each case: "total=5" replaces TOTAL's 0, " n " has no equals sign and so
    // empties N, "name=Bob" matches Name, and "unknown=3" has no definition and is dropped. KEEP
    // is not given and stays 7.
    const rtl::TStringList init = lines({"total=5", " n ", "name=Bob", "unknown=3"});
    QTemporaryDir dir;
    report.LoadPreview(1, 1, dir.filePath(QStringLiteral("page.tmp")), &init);
    ASSERT_NE(report.ReportOptions()->VariableValues(), nullptr);
    // Names come out in upper case, in the order of the definitions, and every line ends with CR
    // LF, the last one too.
    EXPECT_EQ(report.ReportOptions()->VariableValues()->Text().toStdString(), "TOTAL=5\r\nN=\r\nNAME=Bob\r\nKEEP=7\r\n");
    report.UnloadPreview();
    // The values live only as long as the preview; afterwards the pointer is null again.
    EXPECT_EQ(report.ReportOptions()->VariableValues(), nullptr);

    TXRReport plain;
    plain.LoadPreview(1, 1, dir.filePath(QStringLiteral("plain.tmp")), &init);
    EXPECT_EQ(plain.ReportOptions()->VariableValues(), nullptr) << "no definitions, no values";
    plain.UnloadPreview();
}

// Four blocks share one path, so each of the first three removes what it left there before the
// next begins.
TEST_F(PreviewTest, PageFileIsMadePrivatelyAndGoesWithThePreview)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.tmp"));
    {
        TXRReport report;
        report.LoadPreview(1, 1, path, nullptr);
        EXPECT_TRUE(report.InPreview());
        EXPECT_EQ(report.PageFileName(), path);
        EXPECT_EQ(report.CurrentPage, 1);
        ASSERT_NE(report.Stream(), nullptr);
        // Open but gone from its folder: a killed run leaves nothing there.
        EXPECT_FALSE(QFileInfo::exists(path));
        // The returned /proc path still reaches the open file, which makes its permissions
        // readable although its own name is gone.
        const QString open = openWithoutName(path);
        ASSERT_FALSE(open.isEmpty());
        const QFileInfo info(open);
        // Masks out the owner's bits and demands that no read or write bit is left for group or
        // others.
        EXPECT_EQ(info.permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                                        QFileDevice::WriteOther),
                  QFileDevice::Permissions());
        report.Stream()->WriteInt32(7);
        // Four bytes are exactly the one Int32, so the page file began empty and is writable.
        EXPECT_EQ(report.Stream()->Size(), 4);
        // Whatever comes to stand at the old name is someone else's: the preview's end
        // leaves it alone.
        QFile later(path);
        ASSERT_TRUE(later.open(QIODevice::WriteOnly));
        later.close();
        report.UnloadPreview();
        EXPECT_TRUE(openWithoutName(path).isEmpty()) << "closed with the preview";
        EXPECT_TRUE(QFileInfo::exists(path));
        QFile::remove(path);
        EXPECT_FALSE(report.InPreview());
        EXPECT_EQ(report.Stream(), nullptr);
        EXPECT_EQ(report.PageFileName(), path) << "the name stays";
    }
    {
        // Someone else's file at the name is neither replaced nor written.
        QFile other(path);
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("theirs");
        other.close();
        TXRReport report;
        EXPECT_TRUE(messageOf([&] { report.LoadPreview(1, 1, path, nullptr); }).startsWith(u"Cannot create file"));
        EXPECT_FALSE(report.InPreview());
        // The file is read back after the refused load: a file truncated or written before the
        // error would no longer hold "theirs".
        ASSERT_TRUE(other.open(QIODevice::ReadOnly));
        EXPECT_EQ(other.readAll(), QByteArray("theirs"));
        other.close();
        QFile::remove(path);
    }
    {
        // A link at the name is not followed.
        const QString target = dir.filePath(QStringLiteral("target"));
        // The link dangles on purpose, as target is never created. Creating a file through the
        // link would bring target into being, which the check below would see.
        ASSERT_TRUE(QFile::link(target, path));
        TXRReport report;
        EXPECT_TRUE(messageOf([&] { report.LoadPreview(1, 1, path, nullptr); }).startsWith(u"Cannot create file"));
        EXPECT_FALSE(QFileInfo::exists(target));
        QFile::remove(path);
    }
    {
        // Without a name the engine makes one of its own in the temporary folder, which
        // the file never stands under there: it is made without a name.
        const QString temp = QDir::cleanPath(GetTempFolder());
        // Other code in the process may hold nameless files in the same folder, so only the
        // difference from this count is tested.
        const int before = openWithoutNameIn(temp);
        TXRReport report;
        report.LoadPreview(1, 1, QString(), nullptr);
        const QString made = report.PageFileName();
        EXPECT_TRUE(QFileInfo(made).fileName().startsWith(u"RPT_")) << made.toStdString();
        EXPECT_EQ(QFileInfo(made).absolutePath(), temp);
        EXPECT_FALSE(QFileInfo::exists(made));
        EXPECT_EQ(openWithoutNameIn(temp), before + 1);
        report.UnloadPreview();
        EXPECT_EQ(openWithoutNameIn(temp), before) << "closed with the preview";
    }
}

// A static report takes its pages from the template file, so the page file name passed in is
// ignored: nothing is created there and PageFileName stays empty.
TEST_F(PreviewTest, StaticReportReadsItsOwnFileAndNeverDeletesIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.srq"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("pages");
    file.close();

    TXRReport report;
    report.SetStatic(true);
    report.SetTemplateFileName(path);
    report.LoadPreview(1, 1, dir.filePath(QStringLiteral("unused.tmp")), nullptr);
    EXPECT_TRUE(report.PageFileName().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("unused.tmp"))));
    ASSERT_NE(report.Stream(), nullptr);
    // Five bytes is the length of "pages", which shows that the stream stands on the report's own
    // file.
    EXPECT_EQ(report.Stream()->Size(), 5);
    report.UnloadPreview();
    EXPECT_TRUE(QFileInfo::exists(path));

    TXRReport missing;
    missing.SetStatic(true);
    missing.SetTemplateFileName(dir.filePath(QStringLiteral("none.srq")));
    // The message speaks of opening, not creating: a static report whose file is absent fails and
    // does not start an empty one.
    EXPECT_TRUE(messageOf([&] { missing.LoadPreview(1, 1, QString(), nullptr); }).startsWith(u"Cannot open file"));
}

// Runs the same sort and filter through the preview and through the sqlite3 program, compares the
// order ids row by row, then checks that unloading restores the dataset.
TEST_F(PreviewTest, SortAndFilterOfThePreviewArePutBackOnSQLite)
{
    if (QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty())
        TLY_CHECKER_MISSING("sqlite3");
    QTemporaryDir dir;
    const QString file = enginetest::buildExampleDatabase(dir);
    ASSERT_FALSE(file.isEmpty());
    const QString sql = QStringLiteral("select order_id, amount from orders where order_id <= 20");
    TXRReport report;
    QString error;
    ASSERT_TRUE(enginetest::openExampleQuery(report, file, sql, error)) << error.toStdString();
    TxrReportDataOptions* data = report.DataOptions();
    rtl::TDataSet* dataset = data->Dataset();
    // Opened beforehand so that LoadPreview meets an active dataset, which it has to leave active
    // after applying sort and filter.
    dataset->Open();
    // The second key settles rows with equal amounts; without it their order would be open and the
    // comparison with sqlite3 could fail by chance.
    data->SetSortOrder(QStringLiteral("amount desc;order_id"));
    data->SetFilter(QStringLiteral("amount > 100"));

    report.LoadPreview(1, 1, dir.filePath(QStringLiteral("page.tmp")), nullptr);
    EXPECT_TRUE(dataset->Active()) << "an open dataset is opened again";
    EXPECT_TRUE(dataset->Filtered());
    EXPECT_EQ(report.FRecordCount, 1) << "SQL-based data counts one";
    QStringList seen;
    for (dataset->First(); !dataset->Eof(); dataset->Next())
        seen << QString::number(dataset->FieldByName(QStringLiteral("order_id"))->AsInteger());
    QStringList expected;
    for (const QString& row : enginetest::sqliteRows(
             file, QStringLiteral("select order_id from orders where order_id <= 20 and amount > 100 "
                                  "order by amount desc, order_id")))
        expected << row.trimmed();
    EXPECT_EQ(seen, expected);

    report.UnloadPreview();
    // Comparing the whole text catches any sort or filter clause left behind in the query.
    EXPECT_EQ(dataset->SQL(), sql);
    EXPECT_FALSE(dataset->Filtered());
    EXPECT_TRUE(dataset->Filter().isEmpty());
}

// Builds one report holding objects that must warn beside close relatives that must not, then
// compares the complete list, order included. Each line reads kind, object, property, name found
// and position, with 0 where no position applies.
TEST_F(PreviewTest, WarningsGiveTheirKindsObjectsAndPositions)
{
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("notes.txt"));
    QFile notes(existing);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.close();

    TXRReport report;
    // The template itself is never written; its folder is what matters, as relative file names and
    // <TEMPLATE_DIR> are resolved against it.
    report.SetTemplateFileName(dir.filePath(QStringLiteral("t.drq")));
    // Level 1 and level 2 both lack their expression: one warning, for the first.
    report.Bands(GroupHeaderBandIndex)->SetVisible(true);
    report.Bands(SubGroup1TotalsBandIndex)->SetVisible(true);
    // Level 3 is grouped but nothing of it shows.
    report.ReportOptions()->SetGroupingExpression3(QStringLiteral("SUM(X)"));

    TXRBand* header = report.Bands(PageHeaderBandIndex);
    TXRBand* data = report.Bands(DataBandIndex);
    objectIn<TXRDBText>(header, "UnknownField")->SetText(QStringLiteral("nosuch"));
    auto* guarded = objectIn<TXRDBCheckbox>(header, "GuardedBox");
    guarded->SetSource(QStringLiteral("nosuch"));
    // With a condition set, the unknown source gives no warning. UnknownBox below has the same
    // source but both conditions emptied, and is reported.
    guarded->SetConditionTrue(QStringLiteral("1 = 1"));
    auto* unknownBox = objectIn<TXRDBCheckbox>(header, "UnknownBox");
    unknownBox->SetSource(QStringLiteral("nosuch"));
    unknownBox->SetConditionTrue(QString());
    unknownBox->SetConditionFalse(QString());
    objectIn<TXRImage>(data, "NoPicture");
    objectIn<TXRExpression>(data, "NoExpression");
    objectIn<TXRLabel>(data, "NoText");
    // A name of blanks alone counts as no name, so it gets kind 14, the same as the image without
    // a file.
    objectIn<TXRFileText>(data, "BlankFile")->SetText(QStringLiteral("   "));
    // Text that begins with an equals sign is computed, so it is not looked up as a file and
    // yields no warning.
    objectIn<TXRFileText>(data, "ComputedFile")->SetText(QStringLiteral("= 'x' + 'y'"));
    objectIn<TXRFileText>(data, "MissingFile")->SetText(QStringLiteral(" <TEMPLATE_DIR>missing.txt "));
    // Found beside the template, where notes.txt was created above, so it must not appear in the
    // list.
    objectIn<TXRFileText>(data, "ExistingFile")->SetText(QStringLiteral("notes.txt"));
    objectIn<TXRFileImage>(data, "NoImageFile");
    // Positions count from 1: "SUM(AMOUNT)" fills 1 to 11 and " + " 12 to 14, so PAGENUMBER stands
    // at 15. The later lower-case sum(1) adds no line of its own.
    objectIn<TXRExpression>(data, "OldCalls")->SetText(QStringLiteral("SUM(AMOUNT) + PAGENUMBER + sum(1)"));
    auto* link = objectIn<TXRLabel>(&report, "OldLink");
    link->SetText(QStringLiteral("page"));
    // The position is counted after the equals sign and the blanks that follow it, hence 1 for
    // PAGENUMBER.
    link->SetHyperLink(QStringLiteral(" =  PAGENUMBER"));

    TWarningDescrs warnings;
    report.CollectPreviewWarnings(warnings);
    QStringList got;
    for (const TWarningDescr& w : warnings)
        got << WarningLine(w);
    const QStringList expected = {
        "1||||0",
        "2||||0",
        "10|UnknownField|||0",
        "10|UnknownBox|||0",
        "11|NoPicture|||0",
        "12|NoExpression|||0",
        "13|NoText|||0",
        "14|BlankFile|||0",
        "15|MissingFile|||0",
        "14|NoImageFile|||0",
        "16|Report|GroupingExpression3|SUM|1",
        "16|OldCalls|Expression|SUM|1",
        "16|OldCalls|Expression|PAGENUMBER|15",
        "16|OldLink|HyperLink|PAGENUMBER|1",
    };
    EXPECT_EQ(got.join(u'\n').toStdString(), expected.join(u'\n').toStdString());

    report.SetStatic(true);
    // The list still holds the earlier warnings on purpose: the call must empty it, not just add
    // nothing.
    report.CollectPreviewWarnings(warnings);
    EXPECT_TRUE(warnings.isEmpty()) << "a static report has no warnings";
}
