// The printer utilities and the report's printer operations on a real scheduler: the
// private cupsd of the test command, whose queue is made from a small PPD and saves
// every job it prints. CUPS's own tools (lpoptions, ipptool, lpadmin), python3 reading
// the PPD and poppler's pdfinfo check the results.

#include "support/OutsideTools.h"
#include "support/TestSupport.h"

#include "platform/printing/Printer.h"
#include "platform/printing/ScopedPrinter.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlStringList.h"
#include "tools/xrprobe/xrreport/CalcReport.h"
#include "xrreport/model/xrPageOptions.h"
#include "xrreport/engine/xrPrinterUtils.h"
#include "xrreport/model/xrReportOptions.h"
#include "xrreport/engine/xrReportPrinter.h"
#include "xrreport/model/xrDeviceMetrics.h"
#include "xrreport/model/xrReportUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

// At 79 characters this text is longer than the 64 that paper names are cut to, so the tests can
// tell a cut name from a whole one.
const QString LongEnvelopeName =
    QStringLiteral("Commercial Envelope Number Ten, for business letters, with a window on the left");

QString queueName()
{
    return tlytest::serverSetting(QStringLiteral("CUPS"), QStringLiteral("QUEUE"));
}

QString ppdPath()
{
    return tlytest::fixturePath(QStringLiteral("printing/tallyra-test.ppd"));
}

// python3's reading of the PPD: for each choice of PageSize and InputSlot its keyword
// and text, and for each paper its size and imageable area in points; the resolution.
const char* const PpdReader = R"PY(
import re, sys
facts = {}
for line in open(sys.argv[1], encoding="latin-1"):
    m = re.match(r'\*(PageSize|InputSlot|PaperDimension|ImageableArea) ([^/:]+)/([^:]*): "([^"]*)"', line)
    if m:
        print("\t".join(m.groups()))
    m = re.match(r'\*DefaultResolution: (\d+)dpi', line)
    if m:
        print("Resolution\t" + m.group(1))
)PY";

// A paper or tray row holds option, keyword, text and value; the resolution row has just two
// columns. Callers read columns with value(), which gives an empty string for a column that is not
// there. If python3 prints nothing the list is empty, and the callers' size checks then fail.
QList<QStringList> ppdFacts()
{
    int status = -1;
    const QString out = tlytest::runProgram(tool("python3"), {QStringLiteral("-c"), QString::fromLatin1(PpdReader), ppdPath()}, &status);
    QList<QStringList> rows;
    for (const QString& line : out.split(u'\n', Qt::SkipEmptyParts))
        rows << line.split(u'\t');
    return rows;
}

// Keyword -> text of one option's choices.
QHash<QString, QString> choiceTexts(const QString& option)
{
    // Both PageSize and PaperDimension rows carry a keyword and a text, so the exact comparison on
    // the first column keeps the options apart.
    QHash<QString, QString> texts;
    for (const QStringList& row : ppdFacts())
        if (row.value(0) == option)
            texts.insert(row.value(1), row.value(2));
    return texts;
}

// The choices of one option in the order lpoptions lists them.
QStringList lpoptionsChoices(const QString& option)
{
    const QString out = tlytest::runProgram(tool("lpoptions"), {QStringLiteral("-p"), queueName(), QStringLiteral("-l")});
    for (const QString& line : out.split(u'\n')) {
        // The slash ends the option's name, so an option that merely begins with the same letters
        // is passed over.
        if (!line.startsWith(option + u'/'))
            continue;
        QStringList choices = line.mid(line.indexOf(u':') + 1).split(u' ', Qt::SkipEmptyParts);
        // lpoptions marks the current choice with a star: a line "PageSize/Media Size: *A4 Letter"
        // becomes A4, Letter. With the star left on, that keyword would not be found among the
        // PPD's texts.
        for (QString& c : choices)
            if (c.startsWith(u'*'))
                c.remove(0, 1);
        return choices;
    }
    return {};
}

// The colon is part of the match, so "Pages" does not take another field that starts alike. A line
// "Pages:   2" gives "2" after trimming; a field that is not there gives an empty string.
QString pdfinfoField(const QString& path, const QString& field)
{
    const QString out = tlytest::runProgram(tool("pdfinfo"), {path});
    for (const QString& line : out.split(u'\n'))
        if (line.startsWith(field + u':'))
            return line.mid(field.size() + 1).trimmed();
    return {};
}

// The saved job whose PDF carries that title; empty when none came within a minute.
QString savedJob(const QString& title)
{
    const QDir jobs(tlytest::serverSetting(QStringLiteral("CUPS"), QStringLiteral("JOBS")));
    QElapsedTimer timer;
    timer.start();
    // Printing goes on after the job was submitted, so the folder is polled every 200 ms. A file
    // that pdfinfo cannot read yet gives no title and is simply looked at again in the next round.
    while (timer.elapsed() < 60000) {
        for (const QString& name : jobs.entryList({QStringLiteral("*.pdf")}, QDir::Files))
            if (pdfinfoField(jobs.filePath(name), QStringLiteral("Title")) == title)
                return jobs.filePath(name);
        QThread::msleep(200);
    }
    return {};
}

// With what a shell would act on: the title must reach the scheduler as it stands.
QString uniqueTitle()
{
    // The UUID makes the title unlike that of any other job, so savedJob cannot pick up a file
    // left by an earlier test.
    return QStringLiteral("tly $(id) `id` 'q' \"d\"; a|b ") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Prints pages with one framed rectangle each and returns the scheduler's job number.
int printPages(const QString& title, int pages = 1, const QString& outputPath = {})
{
    // Works on the program's current printer, so paper, duplex and copies have to be set before
    // the call. With an output path no job is submitted, and the number returned is that of the
    // job before.
    rtl::TPrinter& printer = rtl::Printer();
    printer.SetTitle(title);
    printer.BeginDoc(outputPath);
    for (int page = 1; page <= pages; ++page) {
        // BeginDoc has already opened the first page; two pages therefore take one NewPage.
        if (page > 1)
            printer.NewPage();
        printer.Canvas().Rectangle(rtl::TRect(100, 100, 600, 400));
    }
    printer.EndDoc();
    return printer.LastJobId();
}

// Puts a fresh printer object in place of the program's own for one test and selects the test
// queue on it. The utilities under test take no printer argument but work on rtl::Printer(), so
// they act on this object until TearDown gives it up.
class QueueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TLY_REQUIRE_SERVER(QStringLiteral("CUPS"));
        // Must come before the first use of rtl::Printer(), or the queue would be selected on the
        // printer of the rest of the program.
        scope_ = std::make_unique<rtl::TScopedPrinter>();
        const int index = rtl::Printer().Printers().indexOf(queueName());
        // indexOf gives -1 for a queue that is not listed; the fatal check ends SetUp there, and
        // the test body does not run.
        ASSERT_GE(index, 0) << "queue " << qPrintable(queueName()) << " not listed";
        rtl::Printer().SetPrinterIndex(index);
        // Comes after the queue is selected, since the settings to start from are those of that
        // queue.
        ResetPrinterDevice();
    }
    void TearDown() override
    {
        // The scope goes first: InitDeviceMetrics reads the current printer, and with the scope
        // still alive it would take its values from the test queue. If SetUp ended early, scope_
        // is null and reset does nothing.
        scope_.reset();
        // The metrics of the rest of the program are those of no printer again.
        InitDeviceMetrics();
    }

    std::unique_ptr<rtl::TScopedPrinter> scope_;
    // GoogleTest builds a new fixture object for every test, so values set in this report do not
    // reach the next one.
    TCalcReport report_;
};

TEST_F(QueueTest, PapersAndBinsAreTheQueueChoicesInItsOrderNamedByTheirTexts)
{
    REQUIRE_TOOL("python3");
    REQUIRE_TOOL("lpoptions");
    struct Case {
        const char* option;
        void (*fill)(rtl::TStringList&, int);
        QList<int> numbers;
        int nameLength;
    };
    // The numbers stand in the queue's order: A4 is 9, Letter 1, A5 11 and the envelope 20. The
    // length of 1000 for trays means that their names are not expected to be cut, while paper
    // names are cut at PaperNameLength.
    const Case cases[] = {
        {"PageSize", GetPrinterPapers, {9, 1, 11, 20}, PaperNameLength},
        {"InputSlot", GetPrinterBins, {1, 2, 4}, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        const QHash<QString, QString> texts = choiceTexts(QString::fromLatin1(c.option));
        QStringList expected;
        // Two outside tools make the expectation: lpoptions gives the order, the PPD the texts.
        // Only the comparison below involves the code under test.
        for (const QString& keyword : lpoptionsChoices(QString::fromLatin1(c.option)))
            expected << texts.value(keyword).left(c.nameLength);
        // Without this check, tools that returned nothing would give an empty expectation, which
        // an equally empty list would meet.
        ASSERT_EQ(expected.size(), c.numbers.size());
        rtl::TStringList list;
        // The old entry has to be gone afterwards: filling replaces the list's contents and does
        // not append to them.
        list.Add(QStringLiteral("left from before"));
        c.fill(list, rtl::Printer().PrinterIndex());
        QStringList names;
        QList<int> numbers;
        for (int i = 0; i < list.Count(); ++i) {
            names << list[i];
            numbers << PrinterListNumber(list, i);
        }
        EXPECT_EQ(names, expected);
        EXPECT_EQ(numbers, c.numbers);
    }
}

TEST_F(QueueTest, PaperSizesAndInfosAreInTenthsOfAMillimetre)
{
    TPaperInfos infos;
    GetPrinterPaperInfos(infos, rtl::Printer().PrinterIndex());
    ASSERT_EQ(infos.size(), 4);
    EXPECT_EQ(infos[0].papername, u"A4");
    EXPECT_EQ(infos[0].papersize, QPoint(2100, 2970));
    EXPECT_EQ(infos[2].papersize, QPoint(1480, 2100));
    EXPECT_EQ(infos[3].papername, LongEnvelopeName.left(64));
    // The envelope is 4.125 by 9.5 inches. At 254 tenths of a millimetre to the inch that is
    // 1047.75, rounded to 1048, and 2413.
    EXPECT_EQ(infos[3].papersize, QPoint(1048, 2413));
}

TEST_F(QueueTest, NamesFindPapersAndSources)
{
    struct Case {
        bool paper;
        QString name;
        int number;   // -1: not found
    };
    // A name matches by the choice's text or by its keyword, without regard to case. The long name
    // shows where the comparison stops: "xyz" after character 64 is ignored, while an X at index
    // 50 lies inside the compared part and spoils the match.
    const Case cases[] = {
        {true, QStringLiteral("a4"), 9},
        {true, QStringLiteral("US LETTER"), 1},
        {true, QStringLiteral("letter"), 1},            // the keyword
        {true, QStringLiteral("a5 small sheet"), 11},
        {true, QStringLiteral("Legal"), -1},
        {true, QString(), -1},
        {true, LongEnvelopeName, 20},                   // compared on 64 characters
        {true, LongEnvelopeName.left(64) + QStringLiteral("xyz"), 20},
        {true, LongEnvelopeName.left(50) + QStringLiteral("X") + LongEnvelopeName.mid(51), -1},
        {false, QStringLiteral("upper tray"), 1},
        {false, QStringLiteral("UPPER"), 1},            // the keyword
        {false, QStringLiteral("Manual Feed"), 4},
        {false, QStringLiteral("Tray 9"), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.name));
        // 999 is no number of the queue, so it shows that a failed search leaves the caller's
        // variable as it was.
        quint16 number = 999;
        const bool found = c.paper ? FindPaperByName(c.name, number) : FindPaperSourceByName(c.name, number);
        EXPECT_EQ(found, c.number >= 0);
        EXPECT_EQ(int(number), c.number >= 0 ? c.number : 999);
    }
}

TEST_F(QueueTest, DuplexModesMapAsTheDeviceModeStoresThem)
{
    // The modes below are tried on a queue that can print on both sides; the basic queue further
    // down covers the opposite answer.
    EXPECT_TRUE(PrinterSupportsDuplex());
    struct Case {
        TDuplexMode mode;
        TDuplexMode expected;
        qint16 stored;
    };
    // In sequence: none leaves the vertical mode of the step before.
    const Case cases[] = {{dpmSimplex, dpmSimplex, 1}, {dpmHorz, dpmHorz, 3}, {dpmVert, dpmVert, 2}, {dpmNone, dpmVert, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // With the flag cleared first, its presence afterwards comes from this call and not from
        // the case before. It is expected for dpmNone too, although the mode itself stays.
        rtl::Printer().DeviceMode()->Fields &= ~rtl::DM_DUPLEX;
        SetPrinterDuplexMode(c.mode);
        EXPECT_TRUE(rtl::Printer().DeviceMode()->Fields & rtl::DM_DUPLEX);
        EXPECT_EQ(rtl::Printer().DeviceMode()->Duplex, c.stored);
        EXPECT_EQ(GetPrinterDuplexMode(), c.expected);
    }
}

TEST_F(QueueTest, TheReportsOwnValuesApplyUnlessTheArgumentsNameOthers)
{
    // These three values differ from the queue's defaults of simplex, Lower Tray and A4, so a
    // fallback to the report can be told from a setting that was never applied.
    report_.ReportOptions()->SetDuplexMode(dpmVert);
    report_.ReportOptions()->SetPaperSourceName(QStringLiteral("manual feed"));
    report_.PageOptions()->SetPaperSizeName(QStringLiteral("Letter"));
    struct Case {
        TDuplexMode duplex;
        QString source;
        QString paper;
        TDuplexMode expectedDuplex;
        QString expectedSource;
        QString expectedPaper;
    };
    const Case cases[] = {
        {dpmNone, QString(), QString(), dpmVert, QStringLiteral("Manual Feed"), QStringLiteral("US Letter")},
        {dpmSimplex, QStringLiteral("upper tray"), QStringLiteral("a5"), dpmSimplex, QStringLiteral("Upper Tray"),
         QStringLiteral("A5 Small Sheet")},
        // Names that match nothing fall back to the report's own.
        {dpmHorz, QStringLiteral("Tray 9"), QStringLiteral("Legal"), dpmHorz, QStringLiteral("Manual Feed"),
         QStringLiteral("US Letter")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.duplex);
        // Without the reset, the paper and tray of the case before would still be selected and
        // could pass for the result of this one.
        ResetPrinterDevice();
        // Paper comes from the page options, duplex and source from the report options, which is
        // why it takes two calls. An argument that is given and matches wins over the report; each
        // argument falls back on its own, so in the last case dpmHorz holds although the source
        // and paper names fail.
        ApplyReportPageSettings(report_, c.paper);
        ApplyReportPrinterSettings(report_, c.duplex, c.source);
        EXPECT_EQ(GetPrinterDuplexMode(), c.expectedDuplex);
        EXPECT_EQ(GetPrinterPaperSourceName(), c.expectedSource);
        EXPECT_EQ(GetPrinterPaperName(), c.expectedPaper);
    }
}

TEST_F(QueueTest, NothingAskedLeavesThePrinterUntouched)
{
    rtl::TDeviceMode& dm = *rtl::Printer().DeviceMode();
    // Setting a value marks its bit in Fields, as the duplex test shows. From zero, any setting
    // that got applied by mistake shows up as a bit.
    dm.Fields = 0;
    // report_ is fresh here and names no duplex mode, source or paper, so there is nothing to fall
    // back to either.
    ApplyReportPrinterSettings(report_, dpmNone, QString());
    ApplyReportPageSettings(report_, QString());
    EXPECT_EQ(rtl::Printer().DeviceMode()->Fields, 0u);
    // Unknown names only: nothing changes either.
    ApplyReportPrinterSettings(report_, dpmNone, QStringLiteral("Tray 9"));
    ApplyReportPageSettings(report_, QStringLiteral("Legal"));
    EXPECT_EQ(rtl::Printer().DeviceMode()->Fields, 0u);
}

TEST_F(QueueTest, ResetReturnsToTheQueueDefaults)
{
    // Paper 11 is A5 and source 1 the Upper Tray. All three settings are moved off the defaults
    // first, or the checks after the reset would hold even if it did nothing.
    SetPrinterPaper(11);
    SetPrinterPaperSource(1);
    SetPrinterDuplexMode(dpmVert);
    ResetReportPrinterSettings(report_);
    EXPECT_EQ(GetPrinterPaperName(), u"A4");
    EXPECT_EQ(GetPrinterPaperSourceName(), u"Lower Tray");
    EXPECT_EQ(GetPrinterDuplexMode(), dpmSimplex);
}

TEST_F(QueueTest, JobsCarryDuplexCopiesCollationPaperAndSource)
{
    REQUIRE_TOOL("ipptool");
    struct Case {
        TDuplexMode duplex;
        int copies;
        bool collate;
        QString source;
        QString paper;
        QString sides;
        QString inputSlot;
        QString media;
    };
    // The first case names no source or paper, so the job carries the queue's defaults, Lower and
    // A4. Horizontal duplex turns on the short edge, vertical on the long one. Sources and papers
    // are given by text or keyword in any case, but the job carries the PPD's keyword: "a5"
    // arrives as A5.
    const Case cases[] = {
        {dpmSimplex, 1, false, QString(), QString(), QStringLiteral("one-sided"), QStringLiteral("Lower"), QStringLiteral("A4")},
        {dpmHorz, 2, true, QStringLiteral("Upper Tray"), QStringLiteral("a5"), QStringLiteral("two-sided-short-edge"),
         QStringLiteral("Upper"), QStringLiteral("A5")},
        {dpmVert, 2, false, QStringLiteral("manual"), QStringLiteral("US Letter"), QStringLiteral("two-sided-long-edge"),
         QStringLiteral("Manual"), QStringLiteral("Letter")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.duplex);
        // Goes before the settings, as it would wipe them out. Copies and collation are set anew
        // in each case, so none of them is left from the case before.
        ResetPrinterDevice();
        ApplyReportPageSettings(report_, c.paper);
        ApplyReportPrinterSettings(report_, c.duplex, c.source);
        rtl::Printer().SetCopies(c.copies);
        SetPrinterCollate(c.collate);
        const QString title = uniqueTitle();
        const int job = printPages(title, 2);
        // A number of zero or less stands for no job, and there would be no attributes to read.
        ASSERT_GT(job, 0);
        // Each attribute once: the title is the job's name, no option besides.
        const TJobReading read = readJob(job);
        EXPECT_EQ(read.Faults.join(u'\n').toStdString(), "");
        const QHash<QString, QString>& attributes = read.Attributes;
        // An attribute the job lacks reads as an empty string and so fails its comparison instead
        // of being passed over. Standard strings make GoogleTest print the values readably.
        const auto value = [&attributes](const char* name) {
            return attributes.value(QString::fromLatin1(name)).toStdString();
        };
        EXPECT_EQ(value("sides"), c.sides.toStdString());
        EXPECT_EQ(value("copies"), std::to_string(c.copies));
        EXPECT_EQ(value("collate"), c.collate ? "true" : "false");
        EXPECT_EQ(value("multiple-document-handling"),
                  c.collate ? "separate-documents-collated-copies" : "separate-documents-uncollated-copies");
        EXPECT_EQ(value("media"), c.media.toStdString());
        EXPECT_EQ(value("InputSlot"), c.inputSlot.toStdString());
        EXPECT_EQ(value("job-name"), title.toStdString());
        // The job's pages went as a document named after the job, from a file that had
        // no name in the temporary folder.
        EXPECT_EQ(value("document-name-supplied"), (title + QStringLiteral(".pdf")).toStdString());
        // Hidden files are listed too, so a leftover whose name starts with a dot would be found
        // as well.
        EXPECT_EQ(QDir::temp().entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("tly-job")), QStringList());
    }
}

TEST_F(QueueTest, APrintedPageHasThePaperApplied)
{
    REQUIRE_TOOL("pdfinfo");
    struct Case {
        QString paper;
        const char* pageSize;   // the PDF writer gives whole points
    };
    // A5 is 148 by 210 mm, which is 419.5 by 595.3 points and rounds to 420 by 595. The queue has
    // no Tabloid; the name matches nothing and the default A4 stays.
    const Case cases[] = {
        {QStringLiteral("a5"), "420 x 595 pts (A5)"},
        {QStringLiteral("Tabloid"), "595 x 842 pts (A4)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.paper));
        ResetPrinterDevice();
        ApplyReportPageSettings(report_, c.paper);
        const QString title = uniqueTitle();
        // A job that was not accepted ends the test here; savedJob would otherwise wait its full
        // minute for a file that cannot come.
        ASSERT_GT(printPages(title), 0);
        const QString saved = savedJob(title);
        ASSERT_FALSE(saved.isEmpty()) << "the queue saved no job titled " << qPrintable(title);
        EXPECT_EQ(pdfinfoField(saved, QStringLiteral("Page size")).toStdString(), c.pageSize);
        EXPECT_EQ(pdfinfoField(saved, QStringLiteral("Pages")).toStdString(), "1");
    }
}

TEST_F(QueueTest, PrintingToAFileWritesThePdfAndSubmitsNothing)
{
    REQUIRE_TOOL("pdfinfo");
    ApplyReportPageSettings(report_, QStringLiteral("A5"));
    const QString title = uniqueTitle();
    // printPages sets the same title again. Setting it before the options are noted means that the
    // title cannot make a difference between the two readings.
    rtl::Printer().SetTitle(title);
    const QStringList optionsBefore = rtl::Printer().JobOptions();
    const int lastJob = rtl::Printer().LastJobId();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    // An unchanged job number is the sign that the scheduler got nothing.
    EXPECT_EQ(printPages(title, 2, path), lastJob);
    EXPECT_EQ(pdfinfoField(path, QStringLiteral("Pages")).toStdString(), "2");
    EXPECT_EQ(pdfinfoField(path, QStringLiteral("Page size")).toStdString(), "420 x 595 pts (A5)");
    // Printing into a file must not leave traces in the options that the next real job would
    // carry.
    EXPECT_EQ(rtl::Printer().JobOptions().join(u' ').toStdString(), optionsBefore.join(u' ').toStdString());
}

TEST_F(QueueTest, AnAbortedJobSubmitsNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("aborted.pdf"));
    const int lastJob = rtl::Printer().LastJobId();
    // Goes into a file that does not exist yet; the abort must leave none at that path, although a
    // page has already been drawn on.
    rtl::Printer().BeginDoc(path);
    EXPECT_TRUE(rtl::Printer().Printing());
    rtl::Printer().Canvas().Rectangle(rtl::TRect(10, 10, 50, 50));
    rtl::Printer().Abort();
    EXPECT_FALSE(rtl::Printer().Printing());
    EXPECT_TRUE(rtl::Printer().Aborted());
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(rtl::Printer().LastJobId(), lastJob);

    // An aborted job into a file that stood there leaves that file as it was, and
    // nothing beside it.
    const QString kept = dir.filePath(QStringLiteral("kept.pdf"));
    tlytest::writeFile(kept, "the printout of last night");
    rtl::Printer().BeginDoc(kept);
    rtl::Printer().Canvas().Rectangle(rtl::TRect(10, 10, 50, 50));
    rtl::Printer().Abort();
    EXPECT_EQ(tlytest::readFile(kept), QByteArray("the printout of last night"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("kept.pdf")});
    // A FIFO is no file to print into: refused before the job starts.
    ASSERT_TRUE(tlytest::makeFifo(dir.filePath(QStringLiteral("fifo"))));
    // The printer must not count as printing after the refusal, or it would be stuck in a job that
    // never began.
    EXPECT_THROW(rtl::Printer().BeginDoc(dir.filePath(QStringLiteral("fifo"))), rtl::EFCreateError);
    EXPECT_FALSE(rtl::Printer().Printing());
}

TEST_F(QueueTest, TheSelectedPaperGivesThePageMetrics)
{
    REQUIRE_TOOL("python3");
    // Keyed by paper keyword. A dimension is width and height; an imageable area is left, bottom,
    // right and top, measured from the lower left corner of the sheet. All are in points.
    QHash<QString, QStringList> dimensions, areas;
    int dpi = 0;
    for (const QStringList& row : ppdFacts()) {
        if (row.value(0) == u"PaperDimension")
            dimensions.insert(row.value(1), row.value(3).split(u' '));
        else if (row.value(0) == u"ImageableArea")
            areas.insert(row.value(1), row.value(3).split(u' '));
        else if (row.value(0) == u"Resolution")
            dpi = row.value(1).toInt();
    }
    // Guards the sums below, which divide by dpi: a PPD that could not be read would leave it at
    // zero.
    ASSERT_EQ(dpi, 300);
    struct Case {
        QString paper;
        int screenWidth;   // written out for the two papers
        int screenHeight;
    };
    const Case cases[] = {{QStringLiteral("A4"), 794, 1123}, {QStringLiteral("A5"), 559, 794}};
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.paper));
        ApplyReportPageSettings(report_, c.paper);
        const QStringList size = dimensions.value(c.paper), area = areas.value(c.paper);
        ASSERT_EQ(size.size(), 2);
        ASSERT_EQ(area.size(), 4);
        // A point is 1/72 inch, so a margin of 12 points gives 12 x 300 / 72 = 50 pixels.
        const auto px = [dpi](const QString& points) { return qRound(points.toDouble() * dpi / 72.0); };
        EXPECT_EQ(PrinterPageWidth(), px(size[0]));
        EXPECT_EQ(PrinterPageHeight(), px(size[1]));
        EXPECT_EQ(PrinterOffsetX(), px(area[0]));
        // The printer measures its offset from the top edge, the PPD from the bottom, so the top
        // of the area is taken from the sheet's height. The difference is rounded once, after the
        // subtraction; rounding both terms first could be a pixel off.
        EXPECT_EQ(PrinterOffsetY(), qRound((size[1].toDouble() - area[3].toDouble()) * dpi / 72.0));
        EXPECT_EQ(PrinterPixelsPerInchX(), dpi);
        // Rounded twice, as the screen size is derived from whole printer pixels: first to 300 per
        // inch, then to 96.
        EXPECT_EQ(PageWidthPix(), qRound(px(size[0]) * 96.0 / dpi));
        EXPECT_EQ(PageHeightPix(), qRound(px(size[1]) * 96.0 / dpi));
        // The written numbers do not depend on the PPD or on the formula above, so an error shared
        // by the formula and the code would still show.
        EXPECT_EQ(PageWidthPix(), c.screenWidth);
        EXPECT_EQ(PageHeightPix(), c.screenHeight);
    }
}

TEST_F(QueueTest, LandscapeTurnsThePageAndItsOffsets)
{
    REQUIRE_TOOL("pdfinfo");
    // No paper was chosen, so this turns the queue's default A4.
    rtl::Printer().SetOrientation(rtl::TPrinterOrientation::poLandscape);
    // A4 at 300 dpi with 12 pt left and 18 pt bottom margins: the bottom comes to the left.
    const rtl::TPrinterMetrics m = rtl::Printer().Metrics();
    EXPECT_EQ(m.PageWidth, 3508);
    EXPECT_EQ(m.PageHeight, 2480);
    // The bottom margin of 18 points becomes the left offset, 18 x 300 / 72 = 75, and the left
    // margin of 12 points the top one, 50.
    EXPECT_EQ(m.OffsetX, 75);
    EXPECT_EQ(m.OffsetY, 50);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("landscape.pdf"));
    printPages(uniqueTitle(), 1, path);
    EXPECT_EQ(pdfinfoField(path, QStringLiteral("Page size")).toStdString(), "842 x 595 pts (A4)");
}

TEST_F(QueueTest, AQueueThatIsGoneCannotBeChanged)
{
    REQUIRE_TOOL("lpadmin");
    // The process number keeps the queue names of test programs running at the same time apart.
    const QString gone = QStringLiteral("tly-gone-%1").arg(QCoreApplication::applicationPid());
    int status = -1;
    tlytest::runProgram(tool("lpadmin"), {QStringLiteral("-p"), gone, QStringLiteral("-E"), QStringLiteral("-v"),
                                          QStringLiteral("socket://127.0.0.1:9/"), QStringLiteral("-P"), ppdPath()},
                        &status);
    ASSERT_EQ(status, 0);
    // The order matters: this printer reads its list while the queue still exists, and the queue
    // is deleted afterwards. Its name and index then stay in the list with nothing behind them.
    // The scope lies within the fixture's, and the utilities work on this inner printer.
    rtl::TScopedPrinter scope;
    const int index = scope.Printer().Printers().indexOf(gone);
    tlytest::runProgram(tool("lpadmin"), {QStringLiteral("-x"), gone}, &status);
    ASSERT_EQ(status, 0);
    // Checked after the removal, so a queue missing from the list does not leave it behind on the
    // scheduler.
    ASSERT_GE(index, 0);
    scope.Printer().SetPrinterIndex(index);
    // Reading from the vanished queue answers quietly with zero or false; changing a setting is
    // what throws.
    EXPECT_EQ(GetPrinterPaper(), 0);
    EXPECT_FALSE(PrinterSupportsDuplex());
    // EXPECT_THROW would not look at the message. Reaching ADD_FAILURE means that the call
    // returned normally.
    try {
        SetPrinterPaper(9);
        ADD_FAILURE() << "no exception";
    } catch (const rtl::Exception& e) {
        EXPECT_EQ(e.Message(), u"Could not initialize printer settings.");
    }
}

// The scheduler's list is read at the start; a queue added later is found by its name
// (the print dialog lists it) after the queues known before, whose indexes stay.
TEST_F(QueueTest, AQueueAddedSinceTheStartIsFoundByItsName)
{
    REQUIRE_TOOL("lpadmin");
    rtl::TPrinter& printer = rtl::Printer();
    // A copy, which stays as it is when FindPrinter makes the printer's own list longer.
    const QStringList known = printer.Printers();
    const int current = printer.PrinterIndex();
    // Named to come first in the scheduler's own order.
    const TTestQueue added(QStringLiteral("a-tly-added-%1").arg(QCoreApplication::applicationPid()),
                           QStringLiteral("printing/tallyra-basic.ppd"));
    ASSERT_TRUE(added.Made());
    EXPECT_FALSE(known.contains(added.Name()));
    const int index = printer.FindPrinter(added.Name());
    // The new queue must come after the known ones. Sorted in at the front, it would shift the
    // others, and the stored printer index would point to a different queue.
    EXPECT_GE(index, int(known.size()));
    EXPECT_EQ(printer.Printers().value(index), added.Name());
    EXPECT_EQ(printer.Printers().mid(0, known.size()), known);
    // Looking for a printer does not select it; that takes SetPrinterIndex further down.
    EXPECT_EQ(printer.PrinterIndex(), current);
    EXPECT_EQ(printer.PrinterName(), queueName());
    EXPECT_EQ(printer.FindPrinter(queueName()), current);
    EXPECT_EQ(printer.FindPrinter(QStringLiteral("tly-never-made")), -1);
    EXPECT_EQ(printer.FindPrinter(QString()), -1);
    printer.SetPrinterIndex(index);
    EXPECT_EQ(printer.PrinterName(), added.Name());
    // Fatal, as the next check goes through the pointer.
    ASSERT_NE(printer.Queue(), nullptr);
    // The basic PPD's queue has no duplex.
    EXPECT_FALSE(printer.Queue()->TwoSided);
    // The printer object that sees no queue asks no scheduler.
    EXPECT_EQ(rtl::TPrinter::NoPrinter()->FindPrinter(queueName()), -1);
}

// Stands outside the fixture because that one needs the test queue. Queries give empty results,
// applying a report's settings does nothing, and what cannot go on without a printer throws.
TEST(NoSchedulerTest, NoQueueMeansNoPrinter)
{
    {
        // Nothing listens on port 1: the scheduler is as good as stopped.
        rtl::TScopedPrinter scope(QStringLiteral("127.0.0.1:1"));
        EXPECT_TRUE(scope.Printer().Printers().isEmpty());
        rtl::TStringList papers, bins;
        // -1 is the index when no printer is there; the lists stay empty and nothing is thrown.
        GetPrinterPapers(papers, -1);
        GetPrinterBins(bins, -1);
        EXPECT_EQ(papers.Count(), 0);
        EXPECT_EQ(bins.Count(), 0);
        EXPECT_EQ(GetPrinterPaperName(), QString());
        EXPECT_EQ(GetPrinterPaperSourceName(), QString());
        quint16 number = 0;
        EXPECT_FALSE(FindPaperByName(QStringLiteral("A4"), number));
        EXPECT_FALSE(PrinterSupportsDuplex());
        // Without a printer the answer is dpmNone, not dpmSimplex, which is a mode a queue can
        // really be in.
        EXPECT_EQ(GetPrinterDuplexMode(), dpmNone);
        TCalcReport report;
        report.ReportOptions()->SetDuplexMode(dpmVert);
        // Both the report and the argument ask for duplex, yet the call must pass quietly: a
        // report can be handled on a machine without a printer.
        EXPECT_NO_THROW(ApplyReportPrinterSettings(report, dpmHorz, QStringLiteral("Upper Tray")));
        EXPECT_NO_THROW(ApplyReportPageSettings(report, QStringLiteral("A5")));
        EXPECT_NO_THROW(ResetReportPrinterSettings(report));
        InitDeviceMetrics();
        // Without a printer the metrics are those of A4 at 96 per inch: 210 / 25.4 x 96 = 793.7
        // and 297 / 25.4 x 96 = 1122.5, rounded to 794 and 1123.
        EXPECT_EQ(PageWidthPix(), 794);
        EXPECT_EQ(PageHeightPix(), 1123);
        // Unlike the report calls above, setting a paper directly and starting a job do throw, as
        // they have no printer to act on.
        EXPECT_THROW(SetPrinterPaper(9), rtl::Exception);
        EXPECT_THROW(scope.Printer().BeginDoc(), rtl::Exception);
    }
    // Runs after the inner block has ended the scope, so the metrics are read anew without the
    // unreachable scheduler's printer.
    InitDeviceMetrics();
}

} // namespace
