// Finding labels and objects on prepared pages written through the page-stream writer.

#include "xrreport/PageStreamFixture.h"

#include "tools/xrprobe/xrreport/CalcReport.h"
#include "xrreport/model/xrBand.h"
#include "xrreport/model/xrLabel.h"
#include "xrreport/pages/xrPageSearch.h"
#include "xrreport/pages/xrPageStreamFormat.h"
#include "xrreport/model/xrReportState.h"
#include "xrreport/pages/xrStaticReport.h"

#include <gtest/gtest.h>

namespace {

// One page: the data band, two labels in it (one hidden by its print script), a plain
// printable over the first label, labels at the page's origin and further down, and a
// free label on page 2.
struct SearchPages {
    // Declared before the writer, which is built from it, so the writer is destroyed first.
    TCalcReport report;

    // With finish set to false, page 2 stays open and the stream looks as it does in the middle of
    // a run.
    explicit SearchPages(bool finish = true)
    {
        tlytest::ensureGuiApplication();
        HeaderToStream(report, report.PageStream);
        writer = std::make_unique<TPageStreamWriter>(report);
        TXRBand& band = *report.Bands(DataBandIndex);
        // These objects live only as long as the constructor. Whatever the searches find later
        // therefore comes from the records in the stream, not from these labels.
        TXRLabel origin(&report), a(&band), hidden(&band), below(&band), later(&report);
        TXRPrintable over(&band);
        hidden.SetOnPrint(QStringLiteral("VISIBLE := 'no'"));
        TReportStateGuard guard(report);
        guard.Formatting();
        writer->OpenPage(1);
        write(origin, {0, 0, 50, 10});
        write(*report.Bands(DataBandIndex), {0, 100, 600, 140});
        write(a, {10, 105, 110, 125});
        write(over, {50, 110, 150, 130});
        // The hidden label covers the place of the first label and begins higher up, at 102. A
        // search that counted it would return it first, so the expected results also prove that it
        // is skipped.
        write(hidden, {5, 102, 200, 120});
        write(below, {10, 300, 110, 320});
        writer->OpenPage(2);
        write(later, {10, 40, 110, 60});
        if (finish)
            writer->Finish();
    }
    void write(TXRPrintable& p, rtl::TRect r) { writer->WriteRecord(p, r); }

    std::unique_ptr<TPageStreamWriter> writer;
};

QString rectText(const rtl::TRect& r)
{
    return QStringLiteral("%1,%2,%3,%4").arg(r.Left).arg(r.Top).arg(r.Right).arg(r.Bottom);
}

} // namespace

TEST(PageSearch, TextMatching)
{
    // A whole-word search compares the entire text, so "total" doesn't match "Total: 5" but does
    // match "Total". The umlaut case shows that ignoring case also works beyond ASCII.
    struct Case {
        const char* text;
        const char* search;
        bool matchCase, wholeWord, found;
    } cases[] = {
        {"Total: 5", "total", false, true, false},
        {"Total: 5", "total", false, false, true},
        {"TOTAL", "total", false, false, true},
        {"TOTAL", "total", true, false, false},
        {"Total", "total", false, true, true},
        {"Total", "Total", true, true, true},
        {"ÄRGER im Büro", "ärger", false, false, true},
        {"Grand total", "total", true, false, true},
        {"", "x", false, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LabelTextMatches(QString::fromUtf8(c.text), QString::fromUtf8(c.search), c.matchCase, c.wholeWord),
                  c.found)
            << c.text << " / " << c.search;
}

TEST(PageSearch, LabelsAreFoundForwardInReadingOrder)
{
    SearchPages s;
    // Every label text holds the empty text; the start decides which label comes next.
    struct Case {
        rtl::TRect start;
        bool down;
        const char* found;
    } cases[] = {
        {{}, true, "10,105,110,125"},
        {{}, false, "10,105,110,125"},
        {{10, 105, 110, 125}, true, "10,300,110,320"},
        {{9, 300, 0, 0}, true, "10,300,110,320"},
        {{10, 300, 110, 320}, true, "0,0,0,0"},
        {{-1, 0, 0, 0}, true, "0,0,50,10"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rectText(PreviewFindTextStatic(s.report, 1, c.start, QString(), {.Down = c.down})),
                  QString::fromLatin1(c.found))
            << qPrintable(rectText(c.start));
    EXPECT_EQ(rectText(PreviewFindTextStatic(s.report, 2, {}, QString(), {})), QStringLiteral("10,40,110,60"));
}

TEST(PageSearch, ObjectsUnderAPoint)
{
    SearchPages s;
    // The right and bottom edges don't belong to an object: (109, 124) hits the first label, (110,
    // 110) and (20, 125) miss it. Without all, only labels are found. With it, the first record
    // under the point wins, so (120, 115) gives the band and not the printable that lies over it.
    struct Case {
        QPoint p;
        bool all;
        const char* found;
    } cases[] = {
        {{10, 105}, false, "TXRLabel 10,105,110,125"},
        {{60, 115}, false, "TXRLabel 10,105,110,125"},
        {{109, 124}, false, "TXRLabel 10,105,110,125"},
        {{110, 110}, false, ""},
        {{20, 125}, false, ""},
        {{120, 115}, true, "TXRPrintable 0,100,600,140"},
        {{500, 130}, false, ""},
        {{500, 130}, true, "TXRPrintable 0,100,600,140"},
        {{120, 115}, false, ""},
        {{0, 0}, false, "TXRLabel 0,0,50,10"},
        {{50, 10}, true, ""},
    };
    for (const Case& c : cases) {
        // The object is built from its record and handed to the caller, who holds it by
        // unique_ptr, although its owner is the report.
        const std::unique_ptr<TXRPrintable> object = PreviewObjectAtPos(s.report, 1, c.p, c.all);
        const QString text = object ? object->ClassName() + u' ' + rectText(object->ClientRect()) : QString();
        EXPECT_EQ(text, QString::fromLatin1(c.found)) << c.p.x() << "," << c.p.y() << " " << c.all;
        if (object) {
            EXPECT_EQ(object->Owner(), &s.report);
        }
    }
}

TEST(PageSearch, AHiddenLabelLeavesARecordButNoPosition)
{
    SearchPages s;
    TxrReportCellPositions cells;
    // The class name is spelled differently from the "TXRLabel" that ClassName returns, so this
    // also checks that the filter ignores case.
    LoadStaticPageObjects(s.report, 1, {QStringLiteral("TxrLabel")}, cells);
    QStringList tops;
    for (int i = 0; i < cells.Count(); ++i)
        tops << QString::number(cells.GetItem(i)->Top());
    EXPECT_EQ(tops, (QStringList{"0", "105", "300"}));
    TxrReportCellPositions all;
    // Page 0 loads every page and an empty list accepts every class. That makes five objects on
    // page 1 and one on page 2; the hidden label is not counted.
    LoadStaticPageObjects(s.report, 0, {}, all);
    EXPECT_EQ(all.Count(), 6);
}

TEST(PageSearch, WhileARunWritesThePositionIsPutBack)
{
    SearchPages s(false);
    TReportStateGuard guard(s.report);
    guard.Formatting();
    // The position is where the writer will go on. It is compared after each call, so a search
    // that moved it can be told from the others.
    const qint64 at = s.report.PageStream.Position();
    EXPECT_EQ(rectText(PreviewFindTextStatic(s.report, 1, {}, QString(), {})), QStringLiteral("10,105,110,125"));
    EXPECT_EQ(s.report.PageStream.Position(), at);
    EXPECT_EQ(rectText(PreviewFindTextStatic(s.report, 2, {}, QString(), {})), QStringLiteral("10,40,110,60"));
    EXPECT_EQ(s.report.PageStream.Position(), at);
    EXPECT_NE(PreviewObjectAtPos(s.report, 1, {500, 130}, true), nullptr);
    EXPECT_EQ(s.report.PageStream.Position(), at);
    // Page 3 was never written, so the search throws, and the position must be put back on that
    // path too.
    EXPECT_THROW(PreviewObjectAtPos(s.report, 3, {500, 130}, true), rtl::Exception);
    EXPECT_EQ(s.report.PageStream.Position(), at);
}

// Texts as the label code records them: a whole-word search compares the whole text, a
// search with letter case passes the label whose case differs.
TEST(PageSearch, RecordedLabelTextsAreFound)
{
    tlytest::ensureGuiApplication();
    TCalcReport report;
    HeaderToStream(report, report.PageStream);
    TPageStreamWriter writer(report);
    TXRBand& band = *report.Bands(DataBandIndex);
    TXRLabel total(&band), grand(&band);
    total.SetText(QStringLiteral("Total: 5"));
    grand.SetText(QStringLiteral("Grand total"));
    {
        TReportStateGuard guard(report);
        guard.Formatting();
        writer.OpenPage(1);
        rtl::TRect r1{10, 105, 110, 125};
        writer.WriteRecord(total, r1);
        rtl::TRect r2{10, 200, 110, 220};
        writer.WriteRecord(grand, r2);
        writer.Finish();
    }
    // "total" as a whole word finds nothing, since neither label consists of that word alone. With
    // letter case it passes "Total: 5" and finds "Grand total". Without letter case the start
    // decides: from the first label on, the second one is next.
    struct Case {
        const char* search;
        bool matchCase, wholeWord;
        rtl::TRect start;
        const char* found;
    } cases[] = {
        {"total", false, true, {}, "0,0,0,0"},
        {"total", false, false, {}, "10,105,110,125"},
        {"Total: 5", true, true, {}, "10,105,110,125"},
        {"total", true, false, {}, "10,200,110,220"},
        {"total", false, false, {10, 105, 110, 125}, "10,200,110,220"},
        {"TOTAL", true, false, {}, "0,0,0,0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rectText(PreviewFindTextStatic(report, 1, c.start, QString::fromUtf8(c.search),
                                                 {.MatchCase = c.matchCase, .WholeWord = c.wholeWord})),
                  QString::fromLatin1(c.found))
            << c.search << " " << c.matchCase << c.wholeWord;
}
