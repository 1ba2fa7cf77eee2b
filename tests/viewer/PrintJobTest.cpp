// A print job of a page list on the test command's private scheduler, printed into a
// file through the queue's driver: poppler's pdftotext reads which pages it holds.

#include "support/TestSupport.h"

#include "platform/graphics/Graphics.h"
#include "platform/printing/Printer.h"
#include "platform/printing/ScopedPrinter.h"
#include "viewer/core/PrintJob.h"
#include "xrreport/model/xrDeviceMetrics.h"
#include "xrreport/model/xrReportUtils.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The text of each page of a PDF, pages separated by "|".
QString pdfPages(const QString& path)
{
    int status = -1;
    const QString text = tlytest::runProgram(QStringLiteral("pdftotext"),
                                             {QStringLiteral("-layout"), path, QStringLiteral("-")}, &status);
    QStringList pages = text.split(QChar(u'\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    for (QString& p : pages)
        p = p.simplified();
    return pages.join(QLatin1Char('|'));
}

TEST(PrintJob, PrintsTheListedPagesWithoutBlankOnes)
{
    TLY_REQUIRE_SERVER(QStringLiteral("CUPS"));
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        TLY_CHECKER_MISSING("pdftotext");
    const QString queue = tlytest::serverSetting(QStringLiteral("CUPS"), QStringLiteral("QUEUE"));
    rtl::TScopedPrinter scope;
    const int index = rtl::Printer().Printers().indexOf(queue);
    ASSERT_GE(index, 0) << qPrintable(queue);
    rtl::Printer().SetPrinterIndex(index);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    const struct {
        const char* pages;
        int count;
        const char* printed;
    } cases[] = {
        {"1,15", 10, "Page 1"},
        {"1,3-5", 10, "Page 1|Page 3|Page 4|Page 5"},
        {"11,1", 12, "Page 1|Page 11"},
        {"", 3, "Page 1|Page 2|Page 3"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString path = dir.filePath(QStringLiteral("job%1.pdf").arg(++n));
        TPrintJob job;
        job.DestFile = path;
        job.Copies = 2;
        job.Title = QStringLiteral("Sales");
        QList<int> drawn;
        const bool done = PrintPages(
            job, ParsePageList(QString::fromLatin1(c.pages), c.count),
            [&](int page) {
                drawn << page;
                rtl::Printer().Canvas().TextOut(200, 200, QStringLiteral("Page %1").arg(page));
            },
            [] { return true; });
        EXPECT_TRUE(done) << c.pages;
        EXPECT_EQ(pdfPages(path).toStdString(), c.printed) << c.pages;
        EXPECT_EQ(rtl::Printer().Copies(), 2);
    }

    // Cleared while the job runs: the job stops and leaves no file.
    const QString aborted = dir.filePath(QStringLiteral("aborted.pdf"));
    TPrintJob job;
    job.DestFile = aborted;
    int drawn = 0;
    EXPECT_FALSE(PrintPages(job, ParsePageList(QString(), 5), [&](int) { ++drawn; }, [&] { return drawn < 2; }));
    EXPECT_EQ(drawn, 2);
    EXPECT_FALSE(rtl::Printer().Printing());
    InitDeviceMetrics();
}

// A print dialog's choice as the page list of the job: its ranges narrowed to the
// report and to odd or even page numbers; a choice of no page is none.
TEST(PrintJob, ADialogsChoiceIsThePageListOfItsPages)
{
    using TRanges = QList<std::pair<int, int>>;
    const struct {
        const char* name;
        TRanges ranges;
        TPageSet set;
        int count;
        std::optional<QString> list;
    } cases[] = {
        {"every page", {}, TPageSet::All, 10, QString()},
        {"two pages apart", {{2, 2}, {7, 7}}, TPageSet::All, 10, QStringLiteral("2,7")},
        {"ranges past the end", {{4, 5}, {9, 30}}, TPageSet::All, 10, QStringLiteral("4-5,9-10")},
        {"odd pages", {}, TPageSet::Odd, 5, QStringLiteral("1,3,5")},
        {"even pages of ranges", {{1, 4}, {6, 6}, {8, 9}}, TPageSet::Even, 10, QStringLiteral("2,4,6,8")},
        {"even pages of one page", {}, TPageSet::Even, 1, std::nullopt},
        {"a range past the end", {{11, 12}}, TPageSet::All, 10, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PageListOfChoice(c.ranges, c.set, c.count), c.list) << c.name;
        if (c.list && !c.list->isEmpty()) {
            QList<int> expected;
            for (const QString& entry : c.list->split(u','))
                for (int p = entry.section(u'-', 0, 0).toInt(); p <= entry.section(u'-', -1).toInt(); ++p)
                    expected << p;
            EXPECT_EQ(ParsePageList(*c.list, c.count).Pages, expected) << c.name;
        }
    }
}

// A list typed in a print dialog is read as /pages= reads it: a range open at one end
// is its one page, a list that reader voids is every page, and one that holds no page
// of the report is none.
TEST(PrintJob, AListTypedInADialogIsReadAsThePagesOption)
{
    const struct {
        const char* name;
        const char* typed;
        TPageSet set;
        int count;
        std::optional<QString> list;
    } cases[] = {
        {"nothing typed", "", TPageSet::All, 10, QString()},
        {"a list with a range open at its end", "3,8-", TPageSet::All, 10, QStringLiteral("3,8")},
        {"a range open at its start", "-2", TPageSet::All, 10, QStringLiteral("2")},
        {"ranges, one open at its end", "1-3,9-", TPageSet::All, 10, QStringLiteral("1-3,9")},
        {"pages listed apart and together", "7,2,3", TPageSet::All, 10, QStringLiteral("2-3,7")},
        {"a range past the end", "8-30", TPageSet::All, 10, QStringLiteral("8-10")},
        {"a list with a blank: every page", "3, 5", TPageSet::All, 10, QString()},
        {"a list with a semicolon: every page", "2;4", TPageSet::All, 10, QString()},
        {"odd pages of a list that is void", "2;4", TPageSet::Odd, 5, QStringLiteral("1,3,5")},
        {"even pages of an open range", "5-", TPageSet::Even, 10, std::nullopt},
        {"a page past the end", "12", TPageSet::All, 10, std::nullopt},
        {"any list of a report of one page", "3", TPageSet::All, 1, QStringLiteral("1")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QString> list = PageListOfTypedChoice(QString::fromLatin1(c.typed), c.set, c.count);
        EXPECT_EQ(list, c.list);
        // The job prints what the command line's reader prints of the typed list.
        if (list && c.set == TPageSet::All && IsReadablePageList(QString::fromLatin1(c.typed)))
            EXPECT_EQ(ParsePageList(*list, c.count).Pages, ParsePageList(QString::fromLatin1(c.typed), c.count).Pages);
    }
}

} // namespace
