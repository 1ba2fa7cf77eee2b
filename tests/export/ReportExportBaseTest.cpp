// The export framework: the calls a format writer receives for a page range, the
// positions it hands out for current and older page streams, broken streams, the
// encodings and the output file.

#include "ExportPages.h"

#include "export/xrReportExportBase.h"
#include "platform/rtl/rtlExceptions.h"
#include "xrreport/model/xrPageStream.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>

namespace {

// Logs every call of the framework, in order.
class TRecordingExport : public TxrReportExport {
public:
    using TxrReportExport::TxrReportExport;
    using TxrReportExport::FEncodingObj;
    using TxrReportExport::FStream;
    using TxrReportExport::SetEncodingFromName;
    using TxrReportExport::WriteBOM;
    using TxrReportExport::WriteString;

    // Lines are only ever appended, so two exports through one object would run together. The
    // looping tests therefore build a fresh exporter for each case.
    QStringList Log;
    // GetAllowedClasses hands this list to the framework. An object of a class not named here does
    // not reach WriteObject, which is why the shape in the grid order test leaves no line in the
    // log.
    TStringArray Allowed = {QStringLiteral("TxrLabel"), QStringLiteral("TxrCheckbox")};

protected:
    // The base call comes first so that FCurRow already has its new value when it is logged: the
    // first row opened in an export reads "row 0".
    void NewRow() override
    {
        TxrReportExport::NewRow();
        Log << QStringLiteral("row %1").arg(FCurRow);
    }
    void BeginExport() override
    {
        TxrReportExport::BeginExport();
        Log << QStringLiteral("begin");
    }
    void EndExport() override
    {
        TxrReportExport::EndExport();
        Log << QStringLiteral("end");
    }
    // Logs before the base call, the other way round from NewRow and EndPage, so that the page
    // line stands ahead of whatever the base call may log in its turn.
    void BeginPage(qint32 PageNum) override
    {
        Log << QStringLiteral("page %1").arg(PageNum);
        TxrReportExport::BeginPage(PageNum);
    }
    void EndPage() override
    {
        TxrReportExport::EndPage();
        Log << QStringLiteral("end page");
    }
    // Logs the object instead of writing it and leaves the base out. Each line holds two places:
    // the object's own rectangle, then the left and top the framework assigned, followed by its
    // grid cell. For example, "a at 18,62 left 24 top 64 cell 1,1" is a label drawn at 18,62 whose
    // column lies at 24 and whose row lies at 64.
    void WriteObject(TXRPrintable& Obj, bool IsReportObject, const rtl::TRect& ObjRect,
                     const TxrReportCellPosition& Position) override
    {
        QString what;
        if (auto* label = dynamic_cast<TXRLabel*>(&Obj))
            what = label->Text();
        else if (auto* box = dynamic_cast<TXRCheckbox*>(&Obj))
            what = box->GetChecked() ? QStringLiteral("[x]") : QStringLiteral("[ ]");
        else
            what = QStringLiteral("code %1").arg(Position.ObjectType());
        // Text and mark go in together through one arg call; each later arg then fills the lowest
        // marker still left, so the order of the six numbers must follow %3 to %8.
        Log << QStringLiteral("%1%2 at %3,%4 left %5 top %6 cell %7,%8")
                   .arg(what, IsReportObject ? QStringLiteral(" (report)") : QString())
                   .arg(ObjRect.Left).arg(ObjRect.Top).arg(Position.Left()).arg(Position.Top())
                   .arg(Position.Row()).arg(Position.Col());
    }
    TStringArray GetAllowedClasses() override { return Allowed; }
};

// One export with all it needs. The exporter keeps referring to the report, so the report is
// declared before it and outlives it; the directory removes the output file when the run ends.
struct ExportRun {
    TExportTestReport report;
    QTemporaryDir dir;
    TRecordingExport exporter{report};

    ExportRun()
    {
        exporter.FileName = dir.filePath(QStringLiteral("out.bin"));
        // The handler captures this, so a run has to stay where it was constructed. It writes into
        // the exporter's own log, which shows the progress call in its place among the framework
        // calls: after "end page".
        exporter.ReportExportAfterWritePage = [this](rtl::TPersistent* Sender, qint32 Done, qint32 Count) {
            EXPECT_EQ(Sender, &exporter);
            exporter.Log << QStringLiteral("progress %1/%2").arg(Done).arg(Count);
        };
    }
};

// The calls of the k-th page of a range (k from 1): every page but the first opens
// a row (the rows count from 0), and a page's label lies in the grid row of its place
// in the range, as the grid runs on across the pages.
QStringList pageCalls(int page, int k, int count, int row, bool hasLabel)
{
    QStringList calls{QStringLiteral("page %1").arg(page)};
    // The row number trails the place in the range by two, since the first page opens no row and
    // counting starts at 0: page k = 3 of a range logs "row 1".
    if (k > 1)
        calls << QStringLiteral("row %1").arg(k - 2);
    // The label text comes from the page number, but the cell row comes from the place in the
    // range. With pages 2 to 4, the label "p2" therefore lies in cell 0,0.
    if (hasLabel)
        calls << QStringLiteral("p%1 at 20,104 left 20 top 104 cell %2,0").arg(page).arg(row);
    // Progress counts pages of the range, not page numbers: page 4 of the range 2 to 4 reports
    // "progress 3/3".
    calls << QStringLiteral("end page") << QStringLiteral("progress %1/%2").arg(k).arg(count);
    return calls;
}

// Lines as one text, which a failing comparison prints readably.
std::string lines(const QStringList& items)
{
    return items.join(u'\n').toStdString();
}

} // namespace

// Nothing is executed here; the exporter is only constructed and read. The two tolerances, 12
// across and 8 down, are the ones the snapped positions in the tests below are worked out with.
TEST(ReportExport, StartsWithTheDocumentedDefaults)
{
    TExportTestReport report;
    TxrReportExport e(report);
    EXPECT_EQ(e.Pages().Sender(), &report);
    EXPECT_EQ(e.HorzCellDiff(), 12);
    EXPECT_EQ(e.VertCellDiff(), 8);
    EXPECT_EQ(e.LineSeparator, QStringLiteral("\r\n"));
    // -1 at both ends means no range; the next test shows that each page is then walked.
    EXPECT_EQ(e.PageStart, -1);
    EXPECT_EQ(e.PageEnd, -1);
    EXPECT_TRUE(e.FileName.isEmpty());
    EXPECT_TRUE(e.Encoding.isEmpty());
    EXPECT_FALSE(e.SeparatePages);
    EXPECT_TRUE(e.SuppressBlankRows);
    EXPECT_TRUE(e.SuppressBlankCols);
    EXPECT_FALSE(e.CollapseBlankCols);
    EXPECT_FALSE(e.CollapseBlankRows);
    EXPECT_FALSE(e.AdjustCellBounds);
    EXPECT_TRUE(e.UseBaseStream);
    EXPECT_TRUE(e.SortObjects);
    EXPECT_TRUE(e.CalculateColumnAndRowPositions);
}

TEST(ReportExport, WalksThePageRangeWithRowsAndProgress)
{
    struct Case {
        const char* name;
        qint32 start, end;
        QStringList expected;
    };
    // The last case pins down that the framework takes the end as given: 4 to 9 counts 9 - 4 + 1 =
    // 6 pages, and pages 6 to 9 still log their row, end and progress although the report has only
    // five pages. Cutting the end to the page count is left to ExportReportToFile.
    const Case cases[] = {
        {"no range: every page", -1, -1,
         QStringList{"begin"} + pageCalls(1, 1, 5, 0, true) + pageCalls(2, 2, 5, 1, true) + pageCalls(3, 3, 5, 2, true) +
             pageCalls(4, 4, 5, 3, true) + pageCalls(5, 5, 5, 4, true) + QStringList{"end"}},
        {"pages 2 to 4: the first of the range opens no row", 2, 4,
         QStringList{"begin"} + pageCalls(2, 1, 3, 0, true) + pageCalls(3, 2, 3, 1, true) + pageCalls(4, 3, 3, 2, true) +
             QStringList{"end"}},
        {"end before start: no page", 3, 2, QStringList{"begin", "end"}},
        {"end beyond the last page: empty pages still report", 4, 9,
         QStringList{"begin"} + pageCalls(4, 1, 6, 0, true) + pageCalls(5, 2, 6, 1, true) + pageCalls(6, 3, 6, 2, false) +
             pageCalls(7, 4, 6, 3, false) + pageCalls(8, 5, 6, 4, false) + pageCalls(9, 6, 6, 5, false) +
             QStringList{"end"}},
    };
    for (const Case& c : cases) {
        ExportRun run;
        NamedPages(run.report, 5);
        run.exporter.PageStart = c.start;
        run.exporter.PageEnd = c.end;
        // An empty range is no failure: Execute returns true for 3 to 2 as well.
        EXPECT_TRUE(run.exporter.Execute()) << c.name;
        EXPECT_EQ(lines(run.exporter.Log), lines(c.expected)) << c.name;
        // The output file is there even when no page was walked, so creating it does not depend on
        // any page being written.
        EXPECT_TRUE(QFile::exists(run.exporter.FileName)) << c.name;
    }
}

// The labels are added right before left, yet they come out by column: lefts 20, 200 and 300 give
// columns 0, 1 and 2. The object of the report itself comes ahead of them with row -1, as it has
// no grid row, but shares column 0 because its left is 20 too.
TEST(ReportExport, HandsOutObjectsInGridOrderWithReportObjectsMarked)
{
    ExportRun run;
    TExportPagesBuilder b(run.report);
    b.Page(1)
        .Band(DataBandIndex, rtl::TRect(0, 100, 700, 140))
        .Label(rtl::TRect(300, 104, 400, 124), QStringLiteral("right"))
        .Label(rtl::TRect(20, 104, 120, 124), QStringLiteral("left"))
        .Checkbox(rtl::TRect(200, 104, 216, 120), false)
        .Shape(rtl::TRect(0, 130, 700, 131))
        .Label(rtl::TRect(20, 60, 120, 80), QStringLiteral("free"), true);
    b.Finish();
    run.exporter.Execute();
    EXPECT_EQ(lines(run.exporter.Log), lines((QStringList{"begin", "page 1", "free (report) at 20,60 left 20 top 60 cell -1,0",
                           "left at 20,104 left 20 top 104 cell 0,0", "[ ] at 200,104 left 200 top 104 cell 0,1",
                           "right at 300,104 left 300 top 104 cell 0,2", "end page", "progress 1/1", "end"})));
}

// Without a stored table the positions are computed from the pages, snapped to multiples of 12
// across and 8 down. 18 / 12 = 1.5 goes to 2 and gives 24, 6 / 12 = 0.5 goes to 0, and 30 / 12 =
// 2.5 goes to 2 and gives 24. Down the page, 62 / 8 = 7.75 gives 64 and 42 / 8 = 5.25 gives 40.
TEST(ReportExport, OlderStreamsAreReadThroughTheirOwnLayout)
{
    // Lefts 18, 6 and 30 on a 12-pixel grid: halves go to the even neighbour.
    auto build = [](TExportPagesBuilder& b) {
        b.Page(1)
            .Band(PageHeaderBandIndex, rtl::TRect(0, 0, 700, 40))
            .Label(rtl::TRect(6, 10, 60, 30), QStringLiteral("header"))
            .Band(ColumnHeaderBandIndex, rtl::TRect(0, 40, 700, 60))
            .Label(rtl::TRect(30, 42, 90, 58), QStringLiteral("column"))
            .Band(DataBandIndex, rtl::TRect(0, 60, 700, 90))
            .Label(rtl::TRect(18, 62, 90, 81), QStringLiteral("a"))
            .Page(2)
            .Band(ColumnHeaderBandIndex, rtl::TRect(0, 40, 700, 60))
            .Label(rtl::TRect(30, 42, 90, 58), QStringLiteral("column"))
            .Band(DataBandIndex, rtl::TRect(0, 60, 700, 90))
            .Label(rtl::TRect(6, 62, 90, 81), QStringLiteral("b"))
            .Band(PageFooterBandIndex, rtl::TRect(0, 1000, 700, 1040))
            .Label(rtl::TRect(30, 1010, 90, 1030), QStringLiteral("footer"));
    };
    struct Case {
        const char* name;
        const char* version;
        int form;  // 0 as written, 1 without stored table, 2 with 30-byte items
        bool separatePages;
        QStringList expected;
    };
    // Columns at 0 and 24; the grid's rows run on across the pages. Page 2's column
    // header is left out.
    const QStringList joined{"begin", "page 1", "column at 30,42 left 24 top 40 cell 0,1",
                             "a at 18,62 left 24 top 64 cell 1,1", "end page", "progress 1/2", "page 2",
                             "row 0", "b at 6,62 left 0 top 64 cell 2,0", "end page", "progress 2/2", "end"};
    // The same pages are exported both ways. Joined, page header and footer are dropped and the
    // column header appears once, so "b" lands in row 2. With separate pages each band stays, and
    // the six labels fill rows 0 to 5, still counted on across the page break.
    const Case cases[] = {
        {"before stored tables: rebuilt and snapped", "3.0.2.0", 1, false, joined},
        {"before stored tables, separate pages keep headers", "3.0.2.0", 1, true,
         QStringList{"begin", "page 1", "header at 6,10 left 0 top 8 cell 0,0", "column at 30,42 left 24 top 40 cell 1,1",
                     "a at 18,62 left 24 top 64 cell 2,1", "end page", "progress 1/2", "page 2", "row 0",
                     "column at 30,42 left 24 top 40 cell 3,1", "b at 6,62 left 0 top 64 cell 4,0",
                     "footer at 30,1010 left 24 top 1008 cell 5,1", "end page", "progress 2/2", "end"}},
    };
    for (const Case& c : cases) {
        ExportRun run;
        TExportPagesBuilder b(run.report);
        build(b);
        b.Finish();
        // The table has to be gone together with the version set below, which predates stored
        // tables; the exporter then has only the pages to work from.
        if (c.form == 1)
            b.DropStoredTable();
        run.report.MakeStatic(QString::fromLatin1(c.version));
        run.exporter.SeparatePages = c.separatePages;
        run.exporter.Execute();
        EXPECT_EQ(lines(run.exporter.Log), lines(c.expected)) << c.name;
    }
}

// The logged left tells loading from rebuilding: a stored position keeps the label's 20, while a
// rebuilt one would be snapped to 24, as in the test after this one.
TEST(ReportExport, StoredTablesOfEitherItemSizeAreLoaded)
{
    struct Case {
        const char* name;
        const char* version;
        bool rewrite;
    };
    const Case cases[] = {
        {"31-byte items from 4.0.1.9 on", "4.0.1.9", false},
        {"30-byte items before 4.0.1.9", "4.0.1.8", true},
        {"30-byte items of the first stored tables", "3.0.3.0", true},
    };
    for (const Case& c : cases) {
        ExportRun run;
        TExportPagesBuilder b(run.report);
        b.Page(1).Band(DataBandIndex, rtl::TRect(0, 100, 700, 130)).Label(rtl::TRect(20, 104, 120, 124), QStringLiteral("x"));
        b.Finish();
        // Items are rewritten for the very version the report is given next. The item size depends
        // on the version, so a table and a version that disagree would be read at the wrong
        // offsets.
        if (c.rewrite)
            b.RewriteTable(QString::fromLatin1(c.version));
        run.report.MakeStatic(QString::fromLatin1(c.version));
        run.exporter.Execute();
        EXPECT_EQ(lines(run.exporter.Log), lines((QStringList{"begin", "page 1", "x at 20,104 left 20 top 104 cell 0,0", "end page",
                                                 "progress 1/1", "end"})))
            << c.name;
    }
}

// A table that does not fit its pages is no error here. The export succeeds and the changed left,
// 24 instead of the stored 20, is the only sign that the positions were computed anew.
TEST(ReportExport, ATableThatMissesItsRecordsIsRebuiltFromThePages)
{
    ExportRun run;
    TExportPagesBuilder b(run.report);
    b.Page(1).Band(DataBandIndex, rtl::TRect(0, 100, 700, 130)).Label(rtl::TRect(20, 104, 120, 124), QStringLiteral("x"));
    b.Finish();
    // The label's item (the table's second) points into the middle of a record.
    const qint64 secondItem = b.TableStart() + 31;
    // Overwrites the last four bytes of the 31-byte item, offsets 27 to 30, which hold the
    // position of the object's record.
    b.Patch(secondItem + 27, qint32(b.TableStart() - 200));
    run.exporter.Execute();
    // Rebuilt positions lie on the tolerance grid.
    EXPECT_EQ(lines(run.exporter.Log), lines((QStringList{"begin", "page 1", "x at 20,104 left 24 top 104 cell 0,0", "end page",
                                             "progress 1/1", "end"})));
}

TEST(ReportExport, ATableWhosePagesComeOutOfOrderGivesWhatItsPagesInOrderGive)
{
    // The grid is computed page by page as the table is read; a table whose pages come
    // out of order is taken whole instead, and what was computed before is dropped.
    const auto exported = [](bool swapped) {
        ExportRun run;
        TExportPagesBuilder b(run.report);
        // The two labels differ in left, top and text (20,112 for p1 and 40,120 for p2), so rows
        // or columns given to the wrong page would change the log.
        for (const int p : {1, 2})
            b.Page(p)
                .Band(DataBandIndex, rtl::TRect(0, 100, 700, 130))
                .Label(rtl::TRect(20 * p, 104 + 8 * p, 120, 124 + 8 * p), QStringLiteral("p%1").arg(p));
        b.Finish();
        // Both pages have the same number of items, so exchanging the halves puts page 2's items
        // ahead of page 1's without cutting an item apart.
        if (swapped)
            b.SwapTableHalves();
        run.exporter.Execute();
        return lines(run.exporter.Log);
    };
    const std::string inOrder = exported(false);
    EXPECT_EQ(exported(true), inOrder);
    // Equal logs alone would also pass if both exports had lost their labels; this makes sure the
    // second page was really handed out.
    EXPECT_NE(inOrder.find("p2 at 40,120"), std::string::npos) << inOrder;
}

// The damage is placed by counting back from the end of the stream. For a single page, the last
// four bytes hold the size of the anchor table, the four before them the one anchor, and the four
// before those the size of the cell table. The last case leaves two bytes, too few even for the
// size field.
TEST(ReportExport, BrokenAnchorsAndSizesAreAnInvalidStructure)
{
    struct Case {
        const char* name;
        std::function<void(TExportPagesBuilder&, TExportTestReport&)> damage;
    };
    const Case cases[] = {
        {"anchor table larger than the stream",
         [](TExportPagesBuilder& b, TExportTestReport& r) { b.Patch(r.PageStream.Size() - 4, 1 << 30); }},
        {"anchor table size no multiple of 4",
         [](TExportPagesBuilder& b, TExportTestReport& r) { b.Patch(r.PageStream.Size() - 4, 6); }},
        {"anchor pointing past the pages",
         [](TExportPagesBuilder& b, TExportTestReport& r) { b.Patch(r.PageStream.Size() - 8, 1 << 20); }},
        {"cell table larger than what lies before it",
         [](TExportPagesBuilder& b, TExportTestReport& r) { b.Patch(r.PageStream.Size() - 12, 1 << 24); }},
        {"stream shorter than its size field",
         [](TExportPagesBuilder&, TExportTestReport& r) { r.PageStream.SetSize(2); }},
    };
    for (const Case& c : cases) {
        ExportRun run;
        TExportPagesBuilder b(run.report);
        b.Page(1).Band(DataBandIndex, rtl::TRect(0, 100, 700, 130)).Label(rtl::TRect(20, 104, 120, 124), QStringLiteral("x"));
        b.Finish();
        // Damage comes after Finish, since the offsets are taken from the finished stream's size.
        c.damage(b, run.report);
        try {
            run.exporter.Execute();
            // ADD_FAILURE lets the loop go on, so that each kind of damage is tried even if an
            // earlier one raised nothing.
            ADD_FAILURE() << c.name << ": no error";
        } catch (const rtl::Exception& e) {
            EXPECT_EQ(e.Message(), InvalidReportStructureMessage) << c.name;
        }
    }
}

TEST(ReportExport, ABrokenTableItemIsReportedBeforeThePagesItsItemsPointAt)
{
    // The page's anchor points past the pages, which checking the first item against
    // its page finds; the second item's width lies beyond any page. The table is read
    // whole before anything the check met is raised: the item is reported.
    for (const bool brokenItem : {false, true}) {
        ExportRun run;
        TExportPagesBuilder b(run.report);
        b.Page(1).Band(DataBandIndex, rtl::TRect(0, 100, 700, 130)).Label(rtl::TRect(20, 104, 120, 124), QStringLiteral("x"));
        b.Finish();
        // The first item takes 31 bytes; the width stands 12 bytes into the second one.
        const qint64 secondWidth = b.TableStart() + 31 + 12;
        const qint32 pastThePages = 1 << 20;
        b.Patch(run.report.PageStream.Size() - 8, pastThePages);
        if (brokenItem)
            b.Patch(secondWidth, 1 << 20);
        try {
            run.exporter.Execute();
            ADD_FAILURE() << "no error";
        } catch (const EInvalidReportStructure& e) {
            // The offset shows which of the two errors won: the position of the bad width field if
            // the item is broken, otherwise the value of the bad anchor, 1048576.
            EXPECT_EQ(e.Offset(), brokenItem ? secondWidth : pastThePages) << brokenItem;
        }
    }
}

// A tolerance of 0 has to work as a grid of one pixel and must not be divided by. With the default
// of 8 down the page, tops 103 and 105 would both snap to 104 and share a row; here they stay
// apart as rows 0 and 1. Both ways to the positions are tried, the stored table and the
// rebuilding.
TEST(ReportExport, ZeroTolerancesSnapToSinglePixels)
{
    for (bool older : {false, true}) {
        ExportRun run;
        TExportPagesBuilder b(run.report);
        b.Page(1)
            .Band(DataBandIndex, rtl::TRect(0, 100, 700, 130))
            .Label(rtl::TRect(21, 103, 120, 124), QStringLiteral("a"))
            .Label(rtl::TRect(131, 105, 220, 124), QStringLiteral("b"));
        b.Finish();
        if (older) {
            b.DropStoredTable();
            run.report.MakeStatic(QStringLiteral("3.0.2.0"));
        }
        run.exporter.SetHorzCellDiff(0);
        run.exporter.SetVertCellDiff(0);
        run.exporter.Execute();
        EXPECT_EQ(lines(run.exporter.Log), lines((QStringList{"begin", "page 1", "a at 21,103 left 21 top 103 cell 0,0",
                                                 "b at 131,105 left 131 top 105 cell 1,1", "end page", "progress 1/1",
                                                 "end"})))
            << older;
    }
}

TEST(ReportExport, EncodingsFollowTheirNames)
{
    struct Case {
        const char* name;
        rtl::TTextEncoding encoding;
        // The name the exporter holds afterwards. The little endian UTF-16 names all become
        // "UTF-16" and "utf8" becomes "UTF-8", while the other names stay as they were given.
        const char* after;
        QByteArray bom;
    };
    // Only the Unicode encodings have a byte order mark. An empty name counts as ANSI and writes
    // no mark.
    const Case cases[] = {
        {"utf8", rtl::TTextEncoding::Utf8, "UTF-8", QByteArray("\xEF\xBB\xBF")},
        {"UTF-8", rtl::TTextEncoding::Utf8, "UTF-8", QByteArray("\xEF\xBB\xBF")},
        {"utf16", rtl::TTextEncoding::Utf16LE, "UTF-16", QByteArray("\xFF\xFE")},
        {"UnicodeLittle", rtl::TTextEncoding::Utf16LE, "UTF-16", QByteArray("\xFF\xFE")},
        {"utf-16le", rtl::TTextEncoding::Utf16LE, "UTF-16", QByteArray("\xFF\xFE")},
        {"UnicodeBig", rtl::TTextEncoding::Utf16BE, "UnicodeBig", QByteArray("\xFE\xFF")},
        {"ascii", rtl::TTextEncoding::Ascii, "ascii", QByteArray()},
        {"windows-1252", rtl::TTextEncoding::Ansi, "windows-1252", QByteArray()},
        {"", rtl::TTextEncoding::Ansi, "", QByteArray()},
    };
    for (const Case& c : cases) {
        TExportTestReport report;
        TRecordingExport e(report);
        e.Encoding = QString::fromLatin1(c.name);
        e.SetEncodingFromName();
        EXPECT_EQ(e.FEncodingObj, c.encoding) << c.name;
        EXPECT_EQ(e.Encoding, QString::fromLatin1(c.after)) << c.name;
        rtl::TMemoryStream bom;
        // WriteBOM writes to the exporter's own stream, so one is put in place by hand, as Execute
        // is not called. WriteString takes its target as an argument and gets a separate stream,
        // which keeps the mark out of the second comparison.
        e.FStream = &bom;
        e.WriteBOM();
        EXPECT_EQ(bom.Data(), c.bom) << c.name;
        rtl::TMemoryStream out;
        e.WriteString(out, QStringLiteral("\u00E9"));
        EXPECT_EQ(out.Data(), rtl::Encode(QStringLiteral("\u00E9"), c.encoding)) << c.name;
    }
}
