// The formatting run: a template over SQLite data becomes pages of the page stream, with
// group changes, totals, page breaks, columns and aborts; expected records come from
// sqlite3, the stream's layout from the python walker.

#include "platform/data/DataSet.h"
#include "platform/data/SqliteEngine.h"
#include "database/xrConnectDatabase.h"
#include "platform/rtl/rtlStreams.h"
#include "platform/rtl/rtlStringList.h"
#include "support/GuiTestApplication.h"
#include "support/ServerClients.h"
#include "support/TestSupport.h"
#include "xrreport/engine/XRReport.h"
#include "xrreport/model/xrDataOptions.h"
#include "xrreport/model/xrFieldTexts.h"
#include "xrreport/model/xrBand.h"
#include "xrreport/model/xrLabelRecord.h"
#include "xrreport/model/xrLabel.h"
#include "xrreport/pages/xrPageImage.h"
#include "xrreport/model/xrPageStream.h"
#include "xrreport/pages/xrPageStreamFormat.h"
#include "xrreport/model/xrReportCellPositions.h"
#include "xrreport/model/xrReportState.h"
#include "xrreport/pages/xrStaticReport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A page's records in stream order: band codes as numbers, labels as [text].
QStringList pageRecordList(TXRReport& report, qint32 pageNum)
{
    // Lists what a page holds by reading its cell positions and then going back into the stream
    // for each printed object. This moves the report's stream position, so a caller that reads the
    // stream itself must seek again afterwards.
    TxrReportCellPositions positions;
    ReadPageRecords(report, LocatePage(report, pageNum), {}, positions);
    QStringList out;
    rtl::TStream& stream = *report.Stream();
    for (int i = 0; i < positions.Count(); ++i) {
        const TxrReportCellPosition* item = positions.GetItem(i);
        // Object types below prcPlain are bands, and their type is the whole entry. Other records
        // need their object: the code is read at the record's start, an object is made from it,
        // and its text is asked for only after Draw has run. Draw gets a null target, so nothing
        // is painted.
        if (item->ObjectType() < prcPlain) {
            out << QString::number(item->ObjectType());
            continue;
        }
        stream.SetPosition(item->StreamPos());
        const qint32 code = stream.ReadInt32();
        std::unique_ptr<TXRPrintable> object = CreateRecordObject(code, report);
        rtl::TRect r;
        bool visible = true;
        object->Draw(nullptr, r, visible);
        if (auto* label = dynamic_cast<TXRLabel*>(object.get()))
            out << u'[' + label->Text() + u']';
        else
            out << QString::number(code);
    }
    return out;
}

// Joins a page into one line such as "3 [A] 4 [1]", each band number followed by the labels of
// that band. The numbers, as the templates below show them: 0 page header, 1 report title, 2
// column header, 3 group header, 4 data, 5 group totals, 6 page totals, 7 totals, 8 page footer, 9
// and 10 the headers of subgroups 1 and 2, 11 and 12 their totals.
QString pageRecords(TXRReport& report, qint32 pageNum)
{
    return pageRecordList(report, pageNum).join(u' ');
}

// Gives the answer without its last line end, or an empty string when sqlite3 fails. A failure
// thus looks like an empty result, so a test whose own list could be empty too has to check the
// expected text first.
QString sqlite(const QString& db, const QString& sql)
{
    int rc = 0;
    const QString out = tlytest::runProgram(QStringLiteral("sqlite3"), {db, sql}, &rc);
    return rc == 0 ? out.trimmed() : QString();
}

// Twelve rows in three groups: A (5 rows), B (4), C (3).
const char* const GroupRowsSql =
    "create table t(id integer primary key, grp text, amount numeric);"
    "insert into t values (1,'A',10),(2,'A',11),(3,'A',12),(4,'A',13),(5,'A',14),"
    "(6,'B',20),(7,'B',21),(8,'B',22),(9,'B',23),(10,'C',30),(11,'C',31),(12,'C',32);";

// Bands 10 mm high (38 px) on margins of 10 mm; the data band prints the id, the group
// header and totals the group, the report title, page totals, totals and footer their
// captions, and one free object sits in the paper's corner, inside the margins, which
// are not kept clear.
QString groupTemplate(const QString& pageOptions, const QString& groupHeaderExtra, const QString& sql)
{
    // An object belongs to the band named before it, and Corner, which comes before the first
    // band, is free. The first two arguments land directly before an "end", so each must bring its
    // own indentation and line break, as "    RecordsPerPage = 5\n" does. The SQL goes between
    // single quotes, so a quote inside it would have to be doubled.
    return QStringLiteral(R"(object TXRReport
  object ReportOptions: TxrReportReportOptions
    EngineVersion = '4.0.2.1'
    GroupingExpression1 = 'dataset_field_val(1, ''grp'')'
  end
  object PageOptions: TxrReportPageOptions
    LeftMarginMM = 10s
    RightMarginMM = 10s
    TopMarginMM = 10s
    BottomMarginMM = 10s
    ClearMargins = False
%1  end
  object DataOptions: TxrReportDataOptions
    DatasetText = '%3'
  end
  object Corner: TXRLabel
    LeftMM = 2s
    TopMM = 2s
    WidthMM = 8s
    HeightMM = 5s
    Text = 'corner'
  end
  object PageHeaderBand: TXRBand
    HeightMM = 10s
  end
  object ReportTitleBand: TXRBand
    HeightMM = 10s
  end
  object ColumnHeaderBand: TXRBand
    HeightMM = 10s
  end
  object GroupHeaderBand: TXRBand
    HeightMM = 10s
%2  end
  object HeaderGroup: TXRExpression
    WidthMM = 20s
    HeightMM = 5s
    Text = 'dataset_field_val(1, ''grp'')'
  end
  object DataBand: TXRBand
    HeightMM = 10s
  end
  object Id: TXRDBText
    WidthMM = 20s
    HeightMM = 5s
    Text = 'id'
  end
  object GroupTotalsBand: TXRBand
    HeightMM = 10s
  end
  object TotalsGroup: TXRExpression
    WidthMM = 20s
    HeightMM = 5s
    Text = 'dataset_field_val(1, ''grp'')'
  end
  object PageTotalsBand: TXRBand
    HeightMM = 10s
  end
  object TotalsBand: TXRBand
    HeightMM = 10s
  end
  object PageFooterBand: TXRBand
    HeightMM = 10s
  end
  object SubGroup1HeaderBand: TXRBand
    HeightMM = 10s
    Visible = False
  end
  object SubGroup2HeaderBand: TXRBand
    HeightMM = 10s
    Visible = False
  end
  object SubGroup1TotalsBand: TXRBand
    HeightMM = 10s
    Visible = False
  end
  object SubGroup2TotalsBand: TXRBand
    HeightMM = 10s
    Visible = False
  end
end
)")
        .arg(pageOptions, groupHeaderExtra, sql);
}

// Gives each test a temporary folder that is removed with the fixture, and makes sure the GUI
// application exists before a report is created. The db path stays empty until makeDatabase has
// run, so that call has to come before an Opened is built on it.
struct FormatPagesTest : ::testing::Test {
    QTemporaryDir dir;
    QString db;

    FormatPagesTest() { tlytest::ensureGuiApplication(); }

    // The database from the script, or empty (the test fails) without sqlite3.
    bool makeDatabase(const QString& script)
    {
        db = dir.filePath(QStringLiteral("data.sqlite"));
        int rc = 0;
        // The script goes in as the program's input rather than as an argument, so its length is
        // not bound by the command line. Both the exit code and the file are checked before the
        // database counts as made.
        tlytest::runProgram(QStringLiteral("sqlite3"), {db}, &rc, script.toUtf8());
        return rc == 0 && QFile::exists(db);
    }

    // The example database made from its script; the example template's text, empty
    // when either could not be had.
    QString exampleTemplate()
    {
        QFile script(tlytest::sourcePath(QStringLiteral("examples/sales.sql")));
        QFile drq(tlytest::sourcePath(QStringLiteral("examples/sales.drq")));
        // The tests run left to right, so the database is built only when both example files could
        // be opened. The empty result covers each of the three failures, and callers stop on it
        // before they format.
        if (!script.open(QIODevice::ReadOnly) || !drq.open(QIODevice::ReadOnly) ||
            !makeDatabase(QString::fromUtf8(script.readAll())))
            return QString();
        return QString::fromUtf8(drq.readAll());
    }
};

// A report with an open SQLite dataset, ready to format. The template is loaded first because the
// SQL is taken out of it. Members are destroyed in reverse order, so the dataset goes before the
// connection it reads through; keep the connection declared above the dataset. The report only
// receives a pointer to the dataset, which this struct owns.
struct Opened {
    TXRReport report;
    std::unique_ptr<rtl::TSQLiteConnection> connection;
    rtl::TDataSet data;
    TXRPageImage image;

    Opened(const QString& templateText, const QString& db)
    {
        report.SetAsText(templateText);
        connection = std::make_unique<rtl::TSQLiteConnection>(db);
        data.SetConnection(connection.get());
        data.SetSQL(report.DataOptions()->DatasetText());
        data.Open();
        report.DataOptions()->SetDataset(&data);
    }
    // Formats at 100 percent with a page image to draw on, and returns false when the run is
    // aborted.
    bool format() { return report.FormatPages(100, &image); }
    QStringList pages()
    {
        // Page numbers start at 1, and PageCount is itself a valid page, hence the inclusive end.
        // The result has one line of records per page.
        QStringList out;
        for (qint32 k = 1; k <= report.PageCount; ++k)
            out << pageRecords(report, k);
        return out;
    }
};

// One layout and its expected pages. The two option texts go into groupTemplate as they are, so an
// empty one leaves the template's defaults; pages holds one record line for each page, in order.
struct LayoutCase {
    const char* name;
    QString pageOptions;
    QString groupHeader;
    QString sql;
    QStringList pages;
};

// Runs one template under different page rules. The report title (1) appears on the first page
// only and the report totals (7) on the last, while the page header, column header and footer
// repeat, which shows where a page began and ended.
TEST_F(FormatPagesTest, LayoutVariantsGiveTheirPages)
{
    if (!makeDatabase(QString::fromLatin1(GroupRowsSql)))
        TLY_CHECKER_MISSING("sqlite3");
    const QString all = QStringLiteral("select id, grp from t order by id");
    // The free object is written after the page footer, so it closes each page's line.
    const QString free = QStringLiteral("[corner]");
    // In the second case rows 1 to 5 fill page 1, and group A ends with row 5. Its totals come
    // only after the break, so page 2 opens with "0 2 5 [A]", and it still shows A although the
    // next row belongs to B. Rows 6 to 10 follow on page 2, and rows 11 and 12 on page 3.
    const LayoutCase cases[] = {
        {"one page: totals of each ended group with its own value, then the report totals",
         {},
         {},
         all,
         {QStringLiteral("0 1 2 3 [A] 4 [1] 4 [2] 4 [3] 4 [4] 4 [5] 5 [A] 3 [B] 4 [6] 4 [7] 4 [8] 4 [9] 5 [B] "
                         "3 [C] 4 [10] 4 [11] 4 [12] 5 [C] 6 7 8 ") +
          free}},
        {"five records a page: the totals of a group ending on the fifth record move on",
         QStringLiteral("    RecordsPerPage = 5\n"),
         {},
         all,
         {QStringLiteral("0 1 2 3 [A] 4 [1] 4 [2] 4 [3] 4 [4] 4 [5] 6 8 ") + free,
          QStringLiteral("0 2 5 [A] 3 [B] 4 [6] 4 [7] 4 [8] 4 [9] 5 [B] 3 [C] 4 [10] 6 8 ") + free,
          QStringLiteral("0 2 4 [11] 4 [12] 5 [C] 6 7 8 ") + free}},
        {"a forced group header starts a page, but not at the top of page 1",
         {},
         QStringLiteral("    ForceNewPage = True\n"),
         all,
         {QStringLiteral("0 1 2 3 [A] 4 [1] 4 [2] 4 [3] 4 [4] 4 [5] 5 [A] 6 8 ") + free,
          QStringLiteral("0 2 3 [B] 4 [6] 4 [7] 4 [8] 4 [9] 5 [B] 6 8 ") + free,
          QStringLiteral("0 2 3 [C] 4 [10] 4 [11] 4 [12] 5 [C] 6 7 8 ") + free}},
        {"an empty result: one page of the fixed bands, the totals and the free object",
         {},
         {},
         QStringLiteral("select id, grp from t where id < 0"),
         {QStringLiteral("0 1 2 6 7 8 ") + free}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        Opened run(groupTemplate(c.pageOptions, c.groupHeader, c.sql), db);
        ASSERT_TRUE(run.format());
        EXPECT_EQ(run.pages().join(u'\n').toStdString(), c.pages.join(u'\n').toStdString());
        // A finished run must leave the report on its first page and clear the formatting state,
        // since later loading and formatting are refused while that state is set.
        EXPECT_EQ(run.report.CurrentPage, 1);
        EXPECT_FALSE(FormattingInProgress());
    }
}

// Three grouping levels: a change cascades inward (a new region restarts the customer
// and year groups even where their values repeat), ended groups close innermost first
// with their own values and aggregates, headers open outermost first.
TEST_F(FormatPagesTest, ThreeGroupLevelsCascadeAndCloseInnermostFirst)
{
    // Row 4 changes b from x to y while c stays 2, and row 5 changes a from A to B while b stays y
    // and c stays 2. These two rows show that an outer change restarts the inner groups even
    // though their values repeat.
    if (!makeDatabase(QStringLiteral("create table t(id integer primary key, a text, b text, c integer, amount integer);"
                                     "insert into t values (1,'A','x',1,10),(2,'A','x',1,11),(3,'A','x',2,12),"
                                     "(4,'A','y',2,13),(5,'B','y',2,14),(6,'B','y',2,15),(7,'B','z',1,16);")))
        TLY_CHECKER_MISSING("sqlite3");
    // A band 5 mm high with expressions 20 mm wide side by side.
    const auto band = [](const char* name, QStringList expressions, bool visible = true) {
        // Builds a band and its expressions as template text. The objects are named after the
        // band, such as DataBandE0 and DataBandE1, and placed 20 mm apart, which is their width,
        // so they touch without overlapping. The list is taken by value because the quotes are
        // doubled in place.
        QString text = QStringLiteral("  object %1: TXRBand\n    HeightMM = 5s\n    Visible = %2\n  end\n")
                           .arg(QLatin1String(name), visible ? QStringLiteral("True") : QStringLiteral("False"));
        for (int i = 0; i < expressions.size(); ++i)
            text += QStringLiteral("  object %1E%2: TXRExpression\n    LeftMM = %3s\n    WidthMM = 20s\n"
                                   "    HeightMM = 5s\n    Text = '%4'\n  end\n")
                        .arg(QLatin1String(name))
                        .arg(i)
                        .arg(i * 20)
                        .arg(expressions[i].replace(u'\'', QStringLiteral("''")));
        return text;
    };
    // Returns the expression with plain single quotes; band() doubles them when it puts the text
    // between quotes. Doubling them here as well would change the expression.
    const auto field = [](const char* f) { return QStringLiteral("dataset_field_val(1, '%1')").arg(QLatin1String(f)); };
    // Three labels for a totals band: the group's value, its record count and its sum of amount.
    // The level is 1 for the outermost group and 3 for the innermost. The first innermost group
    // holds rows 1 and 2, so it prints [1] [2] [21], from 10 + 11.
    const auto totals = [&](const char* f, int level) {
        return QStringList{field(f), QStringLiteral("dataset_count(1, %1, 'id')").arg(level),
                           QStringLiteral("dataset_sum(1, %1, 'amount')").arg(level)};
    };
    const QString text =
        QStringLiteral("object TXRReport\n  object ReportOptions: TxrReportReportOptions\n"
                       "    EngineVersion = '4.0.2.1'\n"
                       "    GroupingExpression1 = 'dataset_field_val(1, ''a'')'\n"
                       "    GroupingExpression2 = 'dataset_field_val(1, ''b'')'\n"
                       "    GroupingExpression3 = 'dataset_field_val(1, ''c'')'\n  end\n"
                       "  object DataOptions: TxrReportDataOptions\n    DatasetText = 'select * from t order by id'\n"
                       "  end\n") +
        band("PageHeaderBand", {}, false) + band("ReportTitleBand", {}, false) + band("ColumnHeaderBand", {}, false) +
        band("GroupHeaderBand", {field("a")}) + band("DataBand", {field("id")}) +
        band("GroupTotalsBand", totals("a", 1)) + band("PageTotalsBand", {}, false) + band("TotalsBand", {}, false) +
        band("PageFooterBand", {}, false) + band("SubGroup1HeaderBand", {field("b")}) +
        band("SubGroup2HeaderBand", {field("c")}) + band("SubGroup1TotalsBand", totals("b", 2)) +
        band("SubGroup2TotalsBand", totals("c", 3)) + QStringLiteral("end\n");
    Opened run(text, db);
    ASSERT_TRUE(run.format());
    ASSERT_EQ(run.report.PageCount, 1);
    // At row 5 three groups close before any opens: 12 for c with 13, 11 for y with 13, then 5 for
    // A with 46, the sum of 10, 11, 12 and 13. After that 3, 9 and 10 open for B, y and 2. The end
    // of the data closes the last groups in the same order, B with 14 + 15 + 16 = 45.
    EXPECT_EQ(run.pages().join(u'\n').toStdString(),
              "3 [A] 9 [x] 10 [1] 4 [1] 4 [2] "
              "12 [1] [2] [21] 10 [2] 4 [3] "
              "12 [2] [1] [12] 11 [x] [3] [33] 9 [y] 10 [2] 4 [4] "
              "12 [2] [1] [13] 11 [y] [1] [13] 5 [A] [4] [46] 3 [B] 9 [y] 10 [2] 4 [5] 4 [6] "
              "12 [2] [2] [29] 11 [y] [2] [29] 9 [z] 10 [1] 4 [7] "
              "12 [1] [1] [16] 11 [z] [1] [16] 5 [B] [3] [45]");
}

// A wrapped label that stretches its data band: with AdjustBottoms the band's other
// label reaches down to the same bottom, without it keeps its own height.
TEST_F(FormatPagesTest, AdjustBottomsExtendsTheOtherLabelsOfAStretchedBand)
{
    if (!makeDatabase(QStringLiteral("create table t(id integer, note text);"
                                     "insert into t values (1, 'one two three four five six seven eight nine ten "
                                     "eleven twelve thirteen fourteen fifteen sixteen');")))
        TLY_CHECKER_MISSING("sqlite3");
    // Both settings run on the same single row, so a difference in the second label's height can
    // come only from AdjustBottoms.
    for (const bool adjust : {true, false}) {
        SCOPED_TRACE(adjust);
        const QString text =
            QStringLiteral("object TXRReport\n  object ReportOptions: TxrReportReportOptions\n"
                           "    EngineVersion = '4.0.2.1'\n  end\n"
                           "  object DataOptions: TxrReportDataOptions\n    DatasetText = 'select id, note from t'\n"
                           "  end\n"
                           "  object DataBand: TXRBand\n    HeightMM = 6s\n    AutoStretch = True\n"
                           "    AdjustBottoms = %1\n  end\n"
                           "  object Note: TXRDBText\n    WidthMM = 20s\n    HeightMM = 5s\n    WordWrap = True\n"
                           "    AutoStretch = True\n    Text = 'note'\n  end\n"
                           "  object Id: TXRDBText\n    LeftMM = 30s\n    WidthMM = 10s\n    HeightMM = 5s\n"
                           "    Text = 'id'\n  end\nend\n")
                .arg(adjust ? QStringLiteral("True") : QStringLiteral("False"));
        Opened run(text, db);
        ASSERT_TRUE(run.format());
        TxrReportCellPositions positions;
        ReadPageRecords(run.report, LocatePage(run.report, 1), {}, positions);
        QList<const TxrReportCellPosition*> labels;
        const TxrReportCellPosition* dataBand = nullptr;
        for (int i = 0; i < positions.Count(); ++i) {
            const TxrReportCellPosition* item = positions.GetItem(i);
            // A label carries the index of its band, while the band's own record has that index as
            // its object type. Labels come in template order, which makes the first one Note and
            // the second Id.
            if (item->BandIndex() == DataBandIndex && item->ObjectType() == prcLabel)
                labels << item;
            if (item->ObjectType() == DataBandIndex)
                dataBand = item;
        }
        ASSERT_EQ(labels.size(), 2);
        ASSERT_NE(dataBand, nullptr);
        const TxrReportCellPosition& note = *labels[0];
        const TxrReportCellPosition& id = *labels[1];
        // The note wraps over several lines: the band grew past its own 6 mm (23 px).
        EXPECT_GT(note.Height(), 3 * 19);
        EXPECT_GE(dataBand->Height(), note.Height());
        EXPECT_EQ(id.Top(), note.Top());
        // Both labels are 5 mm high in the template, which is 19 px at 96 dots per inch. Their
        // tops are equal, so equal heights mean equal bottoms; without the adjustment Id stays at
        // 19.
        EXPECT_EQ(id.Height(), adjust ? note.Height() : 19);
    }
}

TEST_F(FormatPagesTest, ThreeColumnsFillLeftToRightAndRepeatTheColumnHeader)
{
    // 60 rows of one group: page 1 holds 22 data bands in column 1 (below the group
    // header), 23 in column 2 and the rest in column 3.
    QString script = QStringLiteral("create table t(id integer primary key, grp text);");
    // One value of grp for the 60 rows keeps further group headers out of the count. With 22 and
    // 23 data bands in the first two columns, 15 are left for the third, and the report stays on
    // one page.
    for (int i = 1; i <= 60; ++i)
        script += QStringLiteral("insert into t values (%1, 'A');").arg(i);
    if (!makeDatabase(script))
        TLY_CHECKER_MISSING("sqlite3");
    Opened run(groupTemplate(QStringLiteral("    ColumnCount = 3\n    ColumnSpaceMM = 5s\n"), {},
                             QStringLiteral("select id, grp from t order by id")),
               db);
    ASSERT_TRUE(run.format());
    EXPECT_EQ(run.report.PageCount, 1);
    TxrReportCellPositions positions;
    ReadPageRecords(run.report, LocatePage(run.report, 1), {}, positions);
    // Sets drop the repeats, so the 60 data bands leave one left edge per column. Each column
    // starts 226 + 19 = 245 px after the one before: 38, 283, 528. The column header must show the
    // same three edges, once for each column.
    QSet<qint32> dataLefts, headerLefts;
    for (int i = 0; i < positions.Count(); ++i) {
        const TxrReportCellPosition* item = positions.GetItem(i);
        if (item->ObjectType() == DataBandIndex)
            dataLefts << item->Left();
        if (item->ObjectType() == ColumnHeaderBandIndex)
            headerLefts << item->Left();
        // A free object's type is its plain code plus prcFreeOffset, which tells the corner label
        // from the labels that belong to bands. Two millimetres come to 7.56 px, rounded to 8.
        if (item->ObjectType() == prcLabel + prcFreeOffset) {
            // 2 mm from the paper's corner, not from the margins.
            EXPECT_EQ(item->Left(), 8);
            EXPECT_EQ(item->Top(), 8);
        }
    }
    // Left margin 38; band width (794 - 76 - 2 * 19) div 3 = 226; column space 19.
    EXPECT_EQ(dataLefts, (QSet<qint32>{38, 283, 528}));
    EXPECT_EQ(headerLefts, (QSet<qint32>{38, 283, 528}));
}

// Two records a page would spread the twelve rows over at least six pages, so a stop at page 3
// leaves rows unread. The run must then return false, end the formatting state and keep only the
// pages it had already closed.
TEST_F(FormatPagesTest, AbortAtPageThreeLeavesNoTail)
{
    if (!makeDatabase(QString::fromLatin1(GroupRowsSql)))
        TLY_CHECKER_MISSING("sqlite3");
    Opened run(groupTemplate(QStringLiteral("    RecordsPerPage = 2\n"), {},
                             QStringLiteral("select id, grp from t order by id")),
               db);
    QList<qint32> asked;
    // The handler first hears 2 and then 3, so the count it gets already includes the page that
    // comes next. Asking for the abort at 3 therefore leaves two closed pages in the stream.
    run.report.OnAfterFormatPage = [&](rtl::TPersistent*, qint32 PageCount, bool& NeedAbort) {
        asked << PageCount;
        NeedAbort = PageCount == 3;
    };
    EXPECT_FALSE(run.format());
    EXPECT_EQ(asked, (QList<qint32>{2, 3}));
    EXPECT_FALSE(FormattingInProgress());
    // Two closed pages and nothing after them: no anchors, no cell table.
    rtl::TStream& stream = *run.report.Stream();
    const qint64 end = stream.Size();
    // SkipStaticHeader reads from the current position, so the stream is set to its start first.
    // The position after the header is where page 1 begins.
    stream.SetPosition(0);
    SkipStaticHeader(run.report, stream);
    qint64 at = stream.Position();
    for (int k = 1; k <= 2; ++k) {
        stream.SetPosition(at);
        // A page starts with its size and then its number. The size does not count its own four
        // bytes, so the next page begins at the page's start plus 4 plus size. If anything
        // followed page 2, the sum would fall short of the stream's end.
        const qint32 size = stream.ReadInt32();
        EXPECT_EQ(stream.ReadInt32(), k);
        at += 4 + size;
    }
    EXPECT_EQ(at, end);
}

// Checks the example from two sides: Python scripts read the saved report and check its structure
// and label places, while sqlite3 answers the questions that the printed records should answer,
// namely the order numbers, the region totals and the grand total.
TEST_F(FormatPagesTest, ExampleReportHoldsEveryOrderInQueryOrder)
{
    const QString templateText = exampleTemplate();
    if (templateText.isEmpty())
        TLY_CHECKER_MISSING("sqlite3");
    Opened run(templateText, db);
    ASSERT_TRUE(run.format());

    const QString srq = dir.filePath(QStringLiteral("sales.srq"));
    // The report is saved after formatting because the scripts read the pages from the saved file,
    // not from memory. The walker must also find the same number of pages as the run counted.
    run.report.SaveStaticReport(srq);
    int rc = 0;
    const QString walked = tlytest::runProgram(
        QStringLiteral("python3"), {tlytest::sourcePath(QStringLiteral("tests/xrreport/page_stream_walker.py")), srq},
        &rc);
    EXPECT_EQ(rc, 0) << qPrintable(walked);
    EXPECT_TRUE(walked.contains(QStringLiteral("pages %1\n").arg(run.report.PageCount)));
    // The first page's labels where the template's millimetres put them.
    const QString placed = tlytest::runProgram(
        QStringLiteral("python3"),
        {tlytest::sourcePath(QStringLiteral("tests/xrreport/label_positions.py")), srq,
         tlytest::sourcePath(QStringLiteral("examples/sales.drq"))},
        &rc);
    EXPECT_EQ(rc, 0) << qPrintable(placed);
    EXPECT_TRUE(placed.startsWith(QLatin1String("checked "))) << qPrintable(placed);

    // The first label of each data band is the order number; the group totals hold the
    // region, the count and the sum; the page footer the page of the page count.
    const auto text = [](const QString& record) { return record.mid(1, record.size() - 2).trimmed(); };
    // Printed sums may hold thousands separators and sqlite3's printf writes none, so "1,234.50"
    // becomes "1234.50" before the two are compared.
    const auto number = [](QString amount) { return amount.remove(u','); };
    QStringList ids, groups, footers;
    QString grand;
    for (qint32 k = 1; k <= run.report.PageCount; ++k) {
        const QStringList records = pageRecordList(run.report, k);
        // Bands and labels cannot be mixed up here: a band is a bare "4", while a label with that
        // text reads "[4]". The loop stops one short of the end because each match reads at least
        // the next entry; bands that need three labels check for them separately.
        for (int i = 0; i + 1 < records.size(); ++i) {
            if (records[i] == u"4")
                ids << text(records[i + 1]);
            if (records[i] == u"5" && i + 3 < records.size())
                groups << text(records[i + 1]) + u'|' + text(records[i + 2]) + u'|' + number(text(records[i + 3]));
            // The first label after the totals band is skipped; the count and the sum are the
            // second and third. They are joined with "|" in the form that the SQL below builds.
            if (records[i] == u"7" && i + 3 < records.size())
                grand = text(records[i + 2]) + u'|' + number(text(records[i + 3]));
            if (records[i] == u"8")
                footers << text(records[i + 1]);
        }
    }
    // The expected footers use the final page count. Page 1 is written before that count is known,
    // so this comparison also covers the later filling in of the number.
    QStringList pagesOf;
    for (qint32 k = 1; k <= run.report.PageCount; ++k)
        pagesOf << QStringLiteral("Page %1 of %2").arg(k).arg(run.report.PageCount);
    EXPECT_EQ(footers, pagesOf);
    EXPECT_EQ(groups.join(u'\n'),
              sqlite(db, QStringLiteral("select r.name || '|' || count(*) || '|' || printf('%.2f', sum(o.amount)) "
                                        "from orders o join customers c using (customer_id) join regions r using "
                                        "(region_id) group by r.name order by r.name")));
    EXPECT_EQ(grand, sqlite(db, QStringLiteral("select count(*) || '|' || printf('%.2f', sum(amount)) from orders")));
    const QString expected = sqlite(db, QStringLiteral("select o.order_id from orders o join customers c using "
                                                       "(customer_id) join regions r using (region_id) order by "
                                                       "r.name, o.order_id"));
    // A failed sqlite3 call gives an empty text, which would equal an empty list of ids. This
    // check keeps such a pair from passing.
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(ids.join(u'\n'), expected);
    EXPECT_EQ(run.report.FRecNo, 300);
}

// The example with its page totals shown: each page's total is the sum of the orders on
// that page, as sqlite3 adds them up, also where a group header still fits on a page and
// its first order does not.
TEST_F(FormatPagesTest, PageTotalsAreTheSumsOfTheirPagesOrders)
{
    QString text = exampleTemplate();
    if (text.isEmpty())
        TLY_CHECKER_MISSING("sqlite3");
    // This must be the exact text of the band in the example template, indentation included. A
    // replace that finds nothing changes nothing and reports nothing, so the match is asserted
    // first; otherwise the test would run with the band still hidden.
    const QString hidden = QStringLiteral("  object PageTotalsBand: TXRBand\n    HeightMM = 6s\n    Visible = False\n  end\n");
    ASSERT_TRUE(text.contains(hidden));
    // The band is made visible and an expression is put right behind it, which makes it the band's
    // object. Its sum is asked for with -1 where the group totals pass their level, and the mask
    // gives two decimals without separators, the same form as printf('%.2f').
    text.replace(hidden, QStringLiteral("  object PageTotalsBand: TXRBand\n    HeightMM = 6s\n    Visible = True\n  end\n"
                                        "  object PageSum: TXRExpression\n    LeftMM = 86s\n    WidthMM = 25s\n"
                                        "    HeightMM = 6s\n    Align = 1\n    Mask = '0.00'\n"
                                        "    Text = 'dataset_sum(1, -1, ''amount'')'\n    CalcType = 1\n  end\n"));
    Opened run(text, db);
    ASSERT_TRUE(run.format());
    ASSERT_GT(run.report.PageCount, 1);
    const auto inner = [](const QString& record) { return record.mid(1, record.size() - 2).trimmed(); };
    for (qint32 k = 1; k <= run.report.PageCount; ++k) {
        SCOPED_TRACE(k);
        const QStringList records = pageRecordList(run.report, k);
        QStringList ids;
        QStringList totals;
        for (int i = 0; i + 1 < records.size(); ++i) {
            if (records[i] == u"4")
                ids << inner(records[i + 1]);
            if (records[i] == u"6")
                totals << inner(records[i + 1]);
        }
        // The report totals may open a page of their own after the last page totals.
        if (ids.isEmpty()) {
            // A page without orders has nothing to add up, so it must not show page totals either.
            // Going on from here also avoids building a query with an empty list.
            EXPECT_TRUE(totals.isEmpty());
            continue;
        }
        // The ids printed on the page become the list of the query, so the expected sum follows
        // from what the page really shows. Amounts can be null: if each one on the page were, sum
        // would give null, and coalesce turns that into 0.00.
        const QString sum = sqlite(db, QStringLiteral("select printf('%.2f', coalesce(sum(amount), 0)) from orders "
                                                      "where order_id in (%1)")
                                           .arg(ids.join(u',')));
        // The totals are joined before comparing, so a second page totals band on the page would
        // add "|" and a further number and fail, as would a page with none.
        EXPECT_EQ(totals.join(u'|').toStdString(), sum.toStdString()) << qPrintable(pageRecords(run.report, k));
    }
}

// Each page's records and the geometry of its cell items, one text a page.
QStringList preparedPages(TXRReport& report)
{
    // Describes each page as its records and, on a second line, its cells as
    // type:band@left,top,widthxheight. The records show the texts and their order, the cells show
    // the places, so two runs are equal here only when both agree.
    QStringList out;
    for (qint32 k = 1; k <= report.PageCount; ++k) {
        TxrReportCellPositions positions;
        ReadPageRecords(report, LocatePage(report, k), {}, positions);
        QString cells;
        for (int i = 0; i < positions.Count(); ++i) {
            const TxrReportCellPosition* c = positions.GetItem(i);
            cells += QStringLiteral(" %1:%2@%3,%4,%5x%6")
                         .arg(c->ObjectType())
                         .arg(c->BandIndex())
                         .arg(c->Left())
                         .arg(c->Top())
                         .arg(c->Width())
                         .arg(c->Height());
        }
        out << pageRecords(report, k) + u'\n' + cells;
    }
    return out;
}

// The example's orders copied to each server by its own client (tables of their own,
// rows as sqlite3 reads them from the example database), and SQLite reached through
// ODBC: the example's run there gives the pages of the run on the SQLite file.
TEST_F(FormatPagesTest, TheExampleOnEveryServerGivesTheSameRecordsAndCells)
{
    for (const char* kind : {"PG", "MY", "FB", "ODBC"})
        TLY_REQUIRE_SERVER(QString::fromLatin1(kind));
    const QString templateText = exampleTemplate();
    if (templateText.isEmpty())
        TLY_CHECKER_MISSING("sqlite3");
    Opened direct(templateText, db);
    ASSERT_TRUE(direct.format());
    const QStringList expected = preparedPages(direct.report);
    // Pinning the page count keeps the comparison from passing on a run that is short or empty on
    // both sides.
    ASSERT_EQ(expected.size(), 10);

    // The same statements for every server; only the date literals differ.
    const auto statements = [this](const QString& datePrefix) {
        // Builds an SQL expression for one date column: null becomes the word null, and a value
        // becomes the prefix and the quoted date, as in date '2020-01-31'. SQLite gets an empty
        // prefix and so a plain quoted text. The marker stands twice in the expression, and one
        // arg call fills both places.
        const QString date = QStringLiteral("case when %1 is null then 'null' else '") + datePrefix +
                             QStringLiteral("' || quote(%1) end");
        // SQLite writes the insert statements itself, one per row and line, with quote() doubling
        // the quotes inside names and notes. The result is split at line ends afterwards, so a
        // value with a line break in it would cut its statement in two.
        const QString sql =
            QStringLiteral("select printf('insert into xr_regions values (%d, %s);', region_id, quote(name)) "
                           "from regions; "
                           "select printf('insert into xr_customers values (%d, %s, %d, %s);', customer_id, "
                           "quote(name), region_id, ") +
            date.arg(QStringLiteral("since")) +
            QStringLiteral(") from customers; "
                           "select printf('insert into xr_orders values (%d, %d, %s, %s, %s, %s);', order_id, "
                           "customer_id, ") +
            date.arg(QStringLiteral("order_date")) +
            QStringLiteral(", coalesce(amount, 'null'), case when paid then 'true' else 'false' end, quote(notes)) "
                           "from orders;");
        return QStringList{
            QStringLiteral("create table xr_regions (region_id integer not null primary key, name varchar(40) not null)"),
            QStringLiteral("create table xr_customers (customer_id integer not null primary key, name varchar(80) not "
                           "null, region_id integer not null, since date)"),
            QStringLiteral("create table xr_orders (order_id integer not null primary key, customer_id integer not null, "
                           "order_date date not null, amount numeric(12,2), paid boolean not null, notes varchar(400))")}
            + sqlite(db, sql).split(u'\n', Qt::SkipEmptyParts);
    };
    // A file of its own, reached through the SQLite ODBC driver by a connection string:
    // the test data source's file is written by other tests at the same time.
    const QString odbcFile = dir.filePath(QStringLiteral("odbc.sqlite"));

    // What differs between the servers: how dates are written, how the statements reach the server
    // and how a report connects to it. The rest of the test is the same code for each of them.
    struct Server {
        const char* name;
        QString datePrefix;
        // Runs the statements, the old tables dropped first.
        std::function<void(const QStringList&)> load;
        std::function<void(TConnectionAttrs&)> attrs;
    };
    const QStringList tables{QStringLiteral("xr_orders"), QStringLiteral("xr_customers"), QStringLiteral("xr_regions")};
    // Puts one drop statement per table before the others, so a table left by an earlier run does
    // not stop the create statements. The drop text has a single marker for the table's name.
    const auto dropThen = [&tables](const QString& drop, const QStringList& all) {
        QStringList out;
        for (const QString& t : tables)
            out << drop.arg(t);
        return out + all;
    };
    const Server servers[] = {
        {"PostgreSQL", QStringLiteral("date "),
         [&](const QStringList& all) {
             servertest::psql(dropThen(QStringLiteral("drop table if exists %1"), all).join(QStringLiteral(";\n")));
         },
         [](TConnectionAttrs& a) { servertest::serverAttrs(a, ddPGSQL, "PG", "PG"); }},
        {"MariaDB", QStringLiteral("date "),
         [&](const QStringList& all) {
             servertest::mariadb(dropThen(QStringLiteral("drop table if exists %1"), all).join(QStringLiteral(";\n")));
         },
         [](TConnectionAttrs& a) { servertest::serverAttrs(a, ddMYSQL, "MySQL", "MY"); }},
        {"Firebird", QStringLiteral("date "),
         [&](const QStringList& all) {
             // Firebird has no "drop table if exists"; a missing table's error changes nothing.
             for (const QString& t : tables)
                 servertest::isqlFb(QStringLiteral("drop table ") + t);
             servertest::isqlFbAs(all.join(QStringLiteral(";\n")), QStringLiteral("UTF8"));
         },
         servertest::firebirdAttrs},
        {"SQLite through ODBC", QString(),
         [&](const QStringList& all) {
             // Starts at -1, so the check below passes only when a successful exit code has been
             // written here.
             int rc = -1;
             tlytest::runProgram(QStringLiteral("sqlite3"), {odbcFile}, &rc,
                                 dropThen(QStringLiteral("drop table if exists %1"), all).join(QStringLiteral(";\n")).toUtf8() +
                                     ";\n");
             EXPECT_EQ(rc, 0);
         },
         [&odbcFile](TConnectionAttrs& a) {
             a.Initialize(dbtFireDAC, ddSQLite, dntAlias);
             a.SetParamValue(cprDriverID, QStringLiteral("ODBC"));
             a.SetParamValue(cprDataSource, QStringLiteral("DRIVER={SQLite3};Database=") + odbcFile);
         }},
    };
    for (const Server& server : servers) {
        SCOPED_TRACE(server.name);
        server.load(statements(server.datePrefix));
        TXRReport report;
        report.SetAsText(templateText);
        TConnectionAttrs attrs;
        server.attrs(attrs);
        TxrReportDataOptions* data = report.DataOptions();
        data->SetConnectionAttrs(attrs);
        QString sql = data->DatasetText();
        // Only a name with a blank on both sides is replaced: " orders " becomes " xr_orders ",
        // while columns such as order_id or customer_id stay as they are. A table name at the end
        // of a line would not be found.
        for (const char* table : {"orders", "customers", "regions"})
            sql.replace(QStringLiteral(" %1 ").arg(QLatin1String(table)),
                        QStringLiteral(" xr_%1 ").arg(QLatin1String(table)));
        data->SetDatasetText(sql);
        QString error;
        ASSERT_TRUE(data->OpenDataset(error)) << error.toStdString();
        data->Dataset()->Open();
        TXRPageImage image;
        ASSERT_TRUE(report.FormatPages(100, &image));
        const QStringList pages = preparedPages(report);
        // The sizes must agree before the loop, which indexes the expected pages with the same k.
        ASSERT_EQ(pages.size(), expected.size());
        for (int k = 0; k < pages.size(); ++k)
            EXPECT_EQ(pages[k].toStdString(), expected[k].toStdString()) << "page " << k + 1;
        // The preview is unloaded and the driver link released before the next server's turn, so
        // each server starts with a report and a driver link of its own.
        report.UnloadPreview();
        FreeDriverLink(nullptr);
    }
}

// Each page of the example drawn at 100 % with no printer, against reference pictures
// that were looked at by eye when made. Set TLY_WRITE_REFERENCE_PAGES to a folder to
// write the pictures there instead, to look at and commit on purpose (the committed ones
// were reduced to 64 colours with ImageMagick, equal within the comparison's fuzz).
TEST_F(FormatPagesTest, ExamplePagesMatchTheirReferencePictures)
{
    // Each outside tool is looked for before any page is drawn, so a missing one is named at once
    // instead of showing up as a failed picture.
    for (const char* tool : {"sqlite3", "pngcheck", "identify", "compare"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            TLY_CHECKER_MISSING(tool);
    const QString text = exampleTemplate();
    ASSERT_FALSE(text.isEmpty());
    Opened run(text, db);
    ASSERT_TRUE(run.format());

    const QString writeTo = qEnvironmentVariable("TLY_WRITE_REFERENCE_PAGES");
    const QDir references(tlytest::fixturePath(QStringLiteral("report/example-pages")));
    if (writeTo.isEmpty()) {
        // The loop below only asks for the pages that the run made. Comparing the counts also
        // catches a reference picture left over from a longer report.
        EXPECT_EQ(references.entryList({QStringLiteral("page-*.png")}, QDir::Files).size(), run.report.PageCount);
    }
    for (qint32 k = 1; k <= run.report.PageCount; ++k) {
        SCOPED_TRACE(k);
        // The size is an A4 page at 96 dots per inch: 210 mm give 794 px and 297 mm give 1123.
        // Each page gets a new image, so nothing drawn earlier can remain in it.
        TXRPageImage image(794, 1123);
        run.report.DrawPage(false, false, k, 100, image, nullptr, nullptr);
        const QString name = QStringLiteral("page-%1.png").arg(k, 2, 10, QLatin1Char('0'));
        const QString drawn = writeTo.isEmpty() ? dir.filePath(name) : QDir(writeTo).filePath(name);
        ASSERT_TRUE(image.Bitmap.Image().save(drawn));
        int rc = -1;
        tlytest::runProgram(QStringLiteral("pngcheck"), {QStringLiteral("-q"), drawn}, &rc);
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(tlytest::runProgram(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%w x %h"), drawn}),
                  QStringLiteral("794 x 1123"));
        if (!writeTo.isEmpty())
            continue;
        // compare writes the count of differing pixels to standard error.
        QProcess compare;
        compare.setProcessChannelMode(QProcess::MergedChannels);
        // The metric AE counts the pixels that differ, and the fuzz lets colours that are close
        // count as equal. The output null: throws the difference picture away, since only the
        // count is needed.
        compare.start(QStringLiteral("compare"), {QStringLiteral("-metric"), QStringLiteral("AE"), QStringLiteral("-fuzz"),
                                                  QStringLiteral("10%"), drawn, references.filePath(name),
                                                  QStringLiteral("null:")});
        ASSERT_TRUE(compare.waitForFinished(60000));
        const QString differing = QString::fromUtf8(compare.readAll()).trimmed();
        bool number = false;
        const double count = differing.toDouble(&number);
        // Both output channels are read together, so a message from compare lands in the same text
        // as the count. It does not convert to a number and stops the test with the message shown.
        ASSERT_TRUE(number) << qPrintable(differing);
        // A page has 794 x 1123 = 891662 pixels, so the 50 allowed leave room for a few edge
        // pixels but not for a moved or changed word.
        EXPECT_LE(count, 50) << "pixels differing from the reference " << qPrintable(name);
    }
}

TEST_F(FormatPagesTest, APictureOfPageOneIsDrawnOnlyWhenAskedFor)
{
    const QString text = exampleTemplate();
    if (text.isEmpty())
        TLY_CHECKER_MISSING("sqlite3");
    Opened shown(text, db);
    ASSERT_TRUE(shown.format());
    Opened unattended(text, db);
    // A null image means that no picture is wanted. The formatting still has to run in full,
    // because the pages are compared with those of the run that had one.
    ASSERT_TRUE(unattended.report.FormatPages(100, nullptr));
    // The same pages either way; only the preview's picture holds page 1.
    EXPECT_GT(shown.report.PageCount, 1);
    EXPECT_EQ(unattended.pages(), shown.pages());
    const QImage picture = shown.image.Bitmap.Image();
    ASSERT_FALSE(picture.isNull());
    // The blank picture takes the size and format of the drawn one, since images of different size
    // compare as unequal whatever they show. With both equal, a difference means that something
    // was drawn.
    QImage white(picture.size(), picture.format());
    white.fill(Qt::white);
    EXPECT_NE(picture, white);
    EXPECT_TRUE(unattended.image.Bitmap.Image().isNull());
}

namespace {

// Grouped by one field F of the source; two records a page; the data band, the group
// totals and the page totals show F and the record number; the page footer, left off
// the last page, shows F.
QString sourceTemplate(const QString& field, const QString& sql)
{
    // The quotes are doubled here already because the value is put between single quotes in the
    // template, both as a Text and as the grouping expression.
    const QString value = QStringLiteral("dataset_field_val(1, ''%1'')").arg(field);
    // Writes a band with two expressions, the field's value and the record number, so each such
    // band tells which record it was reading when it was printed. For the fifth line, c, a band
    // reads [c] [5].
    const auto pair = [&](const char* band) {
        return QStringLiteral("  object %1: TXRBand\n    HeightMM = 8s\n  end\n"
                              "  object %1Value: TXRExpression\n    WidthMM = 30s\n    HeightMM = 5s\n"
                              "    Text = '%2'\n  end\n"
                              "  object %1Row: TXRExpression\n    LeftMM = 40s\n    WidthMM = 20s\n"
                              "    HeightMM = 5s\n    Text = 'dataset_row_number(1, 0)'\n  end\n")
            .arg(QString::fromLatin1(band), value);
    };
    QString bands = pair("DataBand") + pair("GroupTotalsBand") + pair("PageTotalsBand");
    bands += QStringLiteral("  object PageFooterBand: TXRBand\n    HeightMM = 8s\n    OnLastPage = False\n  end\n"
                            "  object FooterValue: TXRExpression\n    WidthMM = 30s\n    HeightMM = 5s\n"
                            "    Text = '%1'\n  end\n")
                 .arg(value);
    // The bands that the test does not want are written out with Visible = False rather than left
    // out of the template.
    for (const char* hidden : {"PageHeaderBand", "ReportTitleBand", "ColumnHeaderBand", "GroupHeaderBand", "TotalsBand",
                               "SubGroup1HeaderBand", "SubGroup2HeaderBand", "SubGroup1TotalsBand", "SubGroup2TotalsBand"})
        bands += QStringLiteral("  object %1: TXRBand\n    Visible = False\n  end\n").arg(QString::fromLatin1(hidden));
    return QStringLiteral("object TXRReport\n"
                          "  object ReportOptions: TxrReportReportOptions\n    EngineVersion = '4.0.2.1'\n"
                          "    GroupingExpression1 = '%1'\n  end\n"
                          "  object PageOptions: TxrReportPageOptions\n    RecordsPerPage = 2\n  end\n"
                          "  object DataOptions: TxrReportDataOptions\n    DatasetText = '%2'\n  end\n")
               .arg(value, sql) +
           bands + QStringLiteral("end\n");
}

} // namespace

// File listings, text files and lists end as a database does: the last group totals and
// page totals read the last record, and the page footer stays off the last page.
TEST_F(FormatPagesTest, EverySourceEndsOnItsLastRecord)
{
    // With two records a page the five lines give three pages, the last holding c alone, and the
    // three file names give two pages, the last holding c.txt alone. The last page therefore has
    // one record, and its totals can be checked against it.
    const QStringList lines = {QStringLiteral("a"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("b"),
                               QStringLiteral("c")};
    const QStringList files = {QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt")};
    QString script = QStringLiteral("create table lines(ListItem text); create table files(ItemName text);");
    for (const QString& line : lines)
        script += QStringLiteral("insert into lines values ('%1');").arg(line);
    for (const QString& name : files)
        script += QStringLiteral("insert into files values ('%1');").arg(name);
    if (!makeDatabase(script))
        TLY_CHECKER_MISSING("sqlite3");
    const QString textFile = dir.filePath(QStringLiteral("lines.txt"));
    {
        // The block closes the file before a report reads it, so the whole text is on disk. The
        // text ends with a line break, which must not count as a sixth, empty record.
        QFile f(textFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(lines.join(u'\n').toUtf8() + '\n');
    }
    QDir(dir.path()).mkdir(QStringLiteral("folder"));
    for (const QString& name : files) {
        QFile f(dir.filePath(QStringLiteral("folder/") + name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    // The pages of the same template on SQLite, as sqlite3 holds the records.
    const auto onSqlite = [&](const QString& field, const char* table) {
        // Sorting by rowid returns the rows in the order of the inserts, which is the order in
        // which the text file and the list hold them.
        Opened run(sourceTemplate(field, QStringLiteral("select %1 from %2 order by rowid").arg(field,
                                                                                               QString::fromLatin1(table))),
                   db);
        EXPECT_TRUE(run.format());
        return run.pages();
    };
    const QStringList linePages = onSqlite(QStringLiteral("ListItem"), "lines");
    const QStringList filePages = onSqlite(QStringLiteral("ItemName"), "files");
    // The last page: the last record, its group's totals with its number, the page
    // totals with it, and no footer.
    EXPECT_TRUE(linePages.last().endsWith(QStringLiteral("4 [c] [5] 5 [c] [5] 6 [c] [5]"))) << qPrintable(linePages.last());
    EXPECT_TRUE(filePages.last().endsWith(QStringLiteral("4 [c.txt] [3] 5 [c.txt] [3] 6 [c.txt] [3]")))
        << qPrintable(filePages.last());
    // Page 1 holds the two a lines, and its footer still reads a although the next record is b.
    // The footer belongs to the record that the page ended on.
    EXPECT_TRUE(linePages.first().endsWith(QStringLiteral("8 [a]"))) << qPrintable(linePages.first());

    // The expected pages are held by reference, so they must outlive the table of cases; both
    // lists are locals of this test. The function named set gives the report its source and runs
    // before the source type is assigned.
    const struct {
        const char* name;
        TxrReportDataSourceType type;
        QString field;
        std::function<void(TxrReportDataOptions&)> set;
        const QStringList& pages;
    } cases[] = {
        {"text file", rdstTextFile, QStringLiteral("ListItem"),
         [&](TxrReportDataOptions& data) {
             TConnectionAttrs attrs;
             attrs.SetParamValue(cprDatabase, textFile);
             data.SetConnectionAttrs(attrs);
         },
         linePages},
        {"list", rdstList, QStringLiteral("ListItem"),
         [&](TxrReportDataOptions& data) {
             rtl::TStringList& list = data.CreateDataList();
             for (const QString& line : lines)
                 list.Add(line);
         },
         linePages},
        {"folder listing", rdstFileSystem, QStringLiteral("ItemName"),
         [&](TxrReportDataOptions& data) {
             TConnectionAttrs attrs;
             attrs.Initialize(dbtFileSystem, ddUnknown, dntFolder);
             attrs.SetParamValue(cprDatabase, dir.filePath(QStringLiteral("folder")));
             data.SetConnectionAttrs(attrs);
             data.SetDatasetText(QStringLiteral("<DATASET><SOURCE>FILES</SOURCE></DATASET>"));
         },
         filePages},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TXRReport report;
        // The SQL is empty because these sources are not queried; the grouping, the bands and the
        // page rule are the same text that the SQLite run used, so the pages can be compared as a
        // whole.
        report.SetAsText(sourceTemplate(c.field, QString()));
        TxrReportDataOptions& data = *report.DataOptions();
        // The connection decides the source kind; the text file and the list name theirs.
        c.set(data);
        data.SetDataSourceType(c.type);
        TXRPageImage image;
        ASSERT_TRUE(report.FormatPages(100, &image));
        QStringList pages;
        for (qint32 k = 1; k <= report.PageCount; ++k)
            pages << pageRecords(report, k);
        EXPECT_EQ(pages.join(u'\n').toStdString(), c.pages.join(u'\n').toStdString());
    }
}

// A band block that nests its object, as templates written by hand or by other tools
// do: the label is the band's object with its own size, and the band keeps its height.
TEST_F(FormatPagesTest, AnObjectNestedInItsBandsBlockIsTheBandsObject)
{
    if (!makeDatabase(QString::fromLatin1(GroupRowsSql)))
        TLY_CHECKER_MISSING("sqlite3");
    QString text = QStringLiteral("object TXRReport\n"
                                  "  object ReportOptions: TxrReportReportOptions\n    EngineVersion = '4.0.2.1'\n  end\n"
                                  "  object PageOptions: TxrReportPageOptions\n  end\n"
                                  "  object DataOptions: TxrReportDataOptions\n"
                                  "    DatasetText = 'select id from t order by id'\n  end\n"
                                  "  object DataBand: TXRBand\n    HeightMM = 6s\n"
                                  "    object Row: TXRLabel\n      LeftMM = 10s\n      WidthMM = 30s\n"
                                  "      HeightMM = 5s\n      Text = 'row'\n    end\n"
                                  "  end\n");
    for (const char* hidden : {"PageHeaderBand", "ReportTitleBand", "ColumnHeaderBand", "GroupHeaderBand",
                               "GroupTotalsBand", "PageTotalsBand", "TotalsBand", "PageFooterBand", "SubGroup1HeaderBand",
                               "SubGroup2HeaderBand", "SubGroup1TotalsBand", "SubGroup2TotalsBand"})
        text += QStringLiteral("  object %1: TXRBand\n    Visible = False\n  end\n").arg(QString::fromLatin1(hidden));
    text += QStringLiteral("end\n");
    Opened run(text, db);
    // The nested block must load without a message, before its result is looked at.
    EXPECT_EQ(run.report.LastLoadingErrros().Count(), 0);
    const TXRBand& band = *run.report.Bands(DataBandIndex);
    // The label's HeightMM = 5 stands inside the band's block, after the band's own 6. Were the
    // nested lines read as the band's properties, the band would end up 5 mm high and without an
    // object.
    EXPECT_FLOAT_EQ(band.HeightMM(), 6);
    ASSERT_EQ(band.ComponentCount(), 1);
    const auto* label = dynamic_cast<const TXRLabel*>(band.Components(0));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Name(), QStringLiteral("Row"));
    EXPECT_FLOAT_EQ(label->WidthMM(), 30);
    ASSERT_TRUE(run.format());
    ASSERT_EQ(run.report.PageCount, 1);
    EXPECT_EQ(pageRecords(run.report, 1), QStringList(12, QStringLiteral("4 [row]")).join(u' '));
    TxrReportCellPositions positions;
    ReadPageRecords(run.report, LocatePage(run.report, 1), {}, positions);
    // Twelve rows give twelve bands with one label each. Records alternate, so a band has an even
    // index and the band before it is two entries back, which the spacing check in the loop relies
    // on.
    ASSERT_EQ(positions.Count(), 24);
    for (int i = 0; i < positions.Count(); ++i) {
        const TxrReportCellPosition& item = *positions.GetItem(i);
        const bool isBand = item.ObjectType() == DataBandIndex;
        // The band's 6 mm come to 23 px and the label's 5 mm to 19. Bands follow one another
        // without a gap, so their tops are also 23 px apart.
        EXPECT_EQ(item.Height(), isBand ? 23 : 19) << i;
        if (i > 1 && isBand) {
            EXPECT_EQ(item.Top() - positions.GetItem(i - 2)->Top(), 23) << i;
        }
    }
}

TEST_F(FormatPagesTest, LoadingAndFormattingAreRefusedWhileARunWrites)
{
    if (!makeDatabase(QString::fromLatin1(GroupRowsSql)))
        TLY_CHECKER_MISSING("sqlite3");
    const QString text = groupTemplate(QStringLiteral("    RecordsPerPage = 5\n"), {},
                                       QStringLiteral("select id, grp from t order by id"));
    const QString path = dir.filePath(QStringLiteral("t.drq"));
    // A second report writes the template to disk, so the loading calls get a path that can be
    // read, and the running report is the only reason for them to be refused.
    TXRReport other;
    other.SetAsText(text);
    other.SaveToFile(path);
    Opened run(text, db);
    QStringList refused;
    run.report.OnAfterFormatPage = [&](rtl::TPersistent*, qint32, bool&) {
        TXRReport& r = run.report;
        // Each entry would replace or drop the pages while the run is still writing them. The
        // names only serve the failure message, which then shows which calls were refused.
        const std::pair<const char*, std::function<void()>> calls[] = {
            {"FormatPages", [&] { r.FormatPages(100, nullptr); }},
            {"Clear", [&] { r.Clear(); }},
            {"SetAsText", [&] { r.SetAsText(text); }},
            {"LoadFromFile", [&] { r.LoadFromFile(path); }},
            {"HeaderFromFile", [&] { r.HeaderFromFile(path); }},
            {"UnloadPreview", [&] { r.UnloadPreview(); }},
        };
        for (const auto& [name, call] : calls) {
            try {
                call();
            } catch (const rtl::Exception& e) {
                // Only this message counts as a refusal. A call that goes through, or fails for
                // another reason, is not listed, and the number checked at the end comes out too
                // low.
                if (e.Message() == FormattingInProgressMessage)
                    refused << QString::fromLatin1(name);
            }
        }
    };
    ASSERT_TRUE(run.format());
    EXPECT_EQ(run.report.PageCount, 3);
    // Twelve rows at five a page make three pages, and the handler is called after the first two,
    // so six calls are refused twice. The last page is then compared to show that the attempts
    // left the run as it was.
    EXPECT_EQ(refused.size(), 12) << qPrintable(refused.join(u' '));
    EXPECT_EQ(pageRecords(run.report, 3), QStringLiteral("0 2 4 [11] 4 [12] 5 [C] 6 7 8 [corner]"));
}

// An alignment and the text expected after the page count is filled in: 0 puts the blanks after
// the text, 1 before it, and 2 on both sides.
struct DoublePassCase {
    qint32 align;
    QString rewritten;
};

// A page is written before the page count is known, so its label keeps a marker, and an anchor
// remembers where it stands. Once the count is there, the text is rewritten in the same place,
// which works only if it keeps its length, because later records would otherwise be overwritten or
// shifted.
TEST(DoublePass, PageCountTextKeepsItsLengthAndAlignment)
{
    tlytest::ensureGuiApplication();
    // The stored text, "NEED_CALC:Page 3 of <<<page_count>>>", has 36 characters and "Page 3 of
    // 12" has 12. That leaves 24 blanks, on one side or split into 12 and 12.
    const QString blanks24(24, u' '), blanks12(12, u' ');
    const DoublePassCase cases[] = {
        {0, QStringLiteral("Page 3 of 12") + blanks24},
        {1, blanks24 + QStringLiteral("Page 3 of 12")},
        {2, blanks12 + QStringLiteral("Page 3 of 12") + blanks12},
    };
    for (const DoublePassCase& c : cases) {
        SCOPED_TRACE(c.align);
        TXRReport report;
        rtl::TMemoryStream stream;
        report.SetStream(&stream);
        auto* pageNo = new TXRExpression(report.Bands(PageFooterBandIndex));
        pageNo->SetText(QStringLiteral("Page <<<page_number>>> of <<<page_count>>>"));
        pageNo->SetAlign(c.align);
        HeaderToStream(report, stream);
        // The double pass and its component list are set before the record is written, since the
        // anchor expected below comes from that writing.
        report.FDoublePass = true;
        report.FDoublePassComponents = {pageNo};
        report.CurrentPage = 3;
        {
            // The guard keeps the report in its formatting state while the writer works. The block
            // ends it before the final pass, which rewrites a page that is already finished.
            TReportStateGuard formatting(report);
            formatting.Formatting();
            TPageStreamWriter writer(report);
            writer.OpenPage(3);
            rtl::TRect r(0, 0, 200, 20);
            writer.WriteRecord(*pageNo, r);
            writer.Finish();
        }
        ASSERT_EQ(report.FDoublePassAnchors.size(), 1);
        const TDoublePassAnchor anchor = report.FDoublePassAnchors.first();
        qint32 align = -1;
        // The page number is known while the page is written, so it is filled in at once; the page
        // count stays as a marker, and the prefix stands before the text.
        EXPECT_EQ(ReadAnchoredText(stream, anchor.StreamPos, align),
                  QStringLiteral("NEED_CALC:Page 3 of <<<page_count>>>"));
        EXPECT_EQ(align, c.align);
        const qint64 size = stream.Size();
        report.PageCount = 12;
        report.FFinalPass = true;
        // Any position away from the anchor would do. The rewriting has to seek to the record and
        // come back, so the stream must stand at 7 again afterwards, with its size unchanged.
        stream.SetPosition(7);
        report.ApplyDoublePassValue(anchor);
        EXPECT_EQ(stream.Position(), 7);
        EXPECT_EQ(stream.Size(), size);
        EXPECT_EQ(ReadAnchoredText(stream, anchor.StreamPos, align), c.rewritten);
    }
}

} // namespace

namespace {

// Each probe line holds a text, a length and an alignment, parted by tabs. The 12 characters in 16
// get four blanks behind or in front. Centred in 17 there are five to share, two before and three
// after, and a length of 6 cuts the text to "Page 3".
TEST(FormatProbes, FitAndMeasureThroughXrprobe)
{
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("ApplyDoublePassValue"),
                                {QStringLiteral("Page 3 of 12\t16\t0"), QStringLiteral("Page 3 of 12\t16\t1"),
                                 QStringLiteral("Page 3 of 12\t17\t2"), QStringLiteral("Page 3 of 12\t6\t0")}),
              (QStringList{QStringLiteral("Page 3 of 12    "), QStringLiteral("    Page 3 of 12"),
                           QStringLiteral("  Page 3 of 12   "), QStringLiteral("Page 3")}));
    // The example's data band without data: the stretching notes label keeps its own
    // height of 5 mm (19 px) below its top of 0; the totals band has nothing to stretch.
    const QString example = tlytest::sourcePath(QStringLiteral("examples/sales.drq"));
    // The number after the tab is the band: 4 is the data band and 7 the report totals.
    const QStringList bottoms =
        tlytest::runProbe(QStringLiteral("MaxBottom"), {example + QStringLiteral("\t4"), example + QStringLiteral("\t7")});
    ASSERT_EQ(bottoms.size(), 2);
    EXPECT_EQ(bottoms[0], QStringLiteral("19"));
    EXPECT_EQ(bottoms[1], QStringLiteral("0"));
}

} // namespace
