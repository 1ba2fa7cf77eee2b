// What the window's print commands decide without a window: the print dialog's checks
// (here and through xrprobe), the job's share done, the warnings of a printer change on
// a queue that lacks the report's paper, source and duplex mode, and printer files sent
// unchanged to the test scheduler, whose listener saves what the queue's device gets,
// or said why not.

#include "support/GuiTestApplication.h"
#include "support/OutsideTools.h"
#include "support/TestSupport.h"

#include "platform/printing/Printer.h"
#include "platform/printing/ScopedPrinter.h"
#include "platform/rtl/rtlExceptions.h"
#include "viewer/core/PageList.h"
#include "viewer/core/PrintCommands.h"
#include "viewer/core/PrintJob.h"
#include "viewer/core/UIServices.h"
#include "xrreport/model/xrDeviceMetrics.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(PrintDialogChecks, EntriesPassOrNameTheirMessageAndField)
{
    // Message 40793 stands for an empty entry, 40794 for a number out of range and 40795 for a
    // last page before the first. A first page alone also becomes the last, so "5" gives 5-5. Zero
    // is accepted as a first page, while 11 of 10 pages is not. The page entries are checked
    // before the copies, and are left unread unless a range was chosen.
    const struct {
        const char* name;
        const char* range;
        const char* first;
        const char* last;
        const char* copies;
        int pages;
        // Either "first-last" or "current" with the copies after a TAB, or a message id with the
        // field to return to.
        const char* result;  // as xrprobe prints it
    } cases[] = {
        {"every page", "all", "1", "120", "1", 120, "1-120\t1"},
        {"the current page", "current", "1", "120", "3", 120, "current\t3"},
        {"a first page alone", "pages", "5", "", "1", 120, "5-5\t1"},
        {"a range", "pages", "2", "3", "2", 10, "2-3\t2"},
        {"zero to two passes", "pages", "0", "2", "1", 10, "0-2\t1"},
        {"no first page", "pages", "", "3", "1", 10, "40793\tfrom"},
        {"first beyond the report", "pages", "11", "", "1", 10, "40794\tfrom"},
        {"last beyond the report", "pages", "1", "11", "1", 10, "40794\tto"},
        {"last before first", "pages", "5", "3", "1", 10, "40795\tfrom"},
        {"wrong pages win over copies", "pages", "5", "3", "0", 10, "40795\tfrom"},
        {"no copies", "all", "", "", "0", 10, "40794\tcopies"},
        {"an empty copy count", "all", "", "", "", 10, "40793\tcopies"},
        {"page edits unread without the range", "current", "", "99", "1", 10, "current\t1"},
    };
    QStringList probeCases;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString range = QString::fromLatin1(c.range);
        const TPrintRange choice = range == u"all" ? TPrintRange::All
                                   : range == u"current" ? TPrintRange::CurrentPage
                                                         : TPrintRange::Pages;
        const TPrintDialogCheck check = CheckPrintDialog(choice, QString::fromLatin1(c.first),
                                                         QString::fromLatin1(c.last), QString::fromLatin1(c.copies), c.pages);
        const QStringList expected = QString::fromLatin1(c.result).split(u'\t');
        // A leading "40" marks a message id. This works because no range in the table starts with
        // 40; a case such as pages 40 to 50 would be taken for a message.
        if (expected[0].startsWith(u"40")) {
            EXPECT_EQ(check.MessageId, expected[0].toInt());
        } else {
            EXPECT_EQ(check.MessageId, 0);
            EXPECT_EQ(check.CurrentPage, expected[0] == u"current");
            // First and Last carry the answer only when a range or the whole report was chosen.
            if (!check.CurrentPage) {
                EXPECT_EQ(QStringLiteral("%1-%2").arg(check.First).arg(check.Last), expected[0]);
            }
            EXPECT_EQ(check.Copies, expected[1].toInt());
        }
        // Empty entries still leave their TABs, so the probe finds the five fields in their
        // places.
        probeCases << QStringList{range, QString::fromLatin1(c.first), QString::fromLatin1(c.last),
                                  QString::fromLatin1(c.copies), QString::number(c.pages)}
                          .join(u'\t');
    }
    const QStringList printed = tlytest::runProbe(QStringLiteral("CheckPrintDialog"), probeCases);
    // The loop indexes cases by the printed lines, so a surplus line must stop the test here.
    ASSERT_EQ(printed.size(), int(std::size(cases)));
    for (int i = 0; i < printed.size(); ++i)
        EXPECT_EQ(printed[i].toStdString(), cases[i].result) << cases[i].name;
}

// The share counts the span from the first to the last page listed, not the pages.
TEST(PrintedShare, CountsTheSpanOfPages)
{
    // In "1,3-5" the span is 1 to 5, so page 3 counts as 3 of 5 and gives 60, though it is only
    // the second page printed. "2-,4" gives two shares, 33 and 100, which fits pages 2 and 4 on a
    // span of three. An empty list takes in the whole report.
    const struct {
        const char* list;
        int pages;
        QList<int> shares;
    } cases[] = {
        {"1,3-5", 10, {20, 60, 80, 100}},
        {"2-,4", 10, {33, 100}},
        {"", 8, {12, 25, 38, 50, 62, 75, 88, 100}},  // halves to even: 12.5 and 62.5
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        const TPrintedPages printed = ParsePageList(QString::fromLatin1(c.list), c.pages);
        QList<int> shares;
        for (int page : printed.Pages)
            shares << PrintedPercent(page, printed);
        EXPECT_EQ(shares, c.shares);
    }
}

// Every message shown, as "icon:text".
class PrintCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The handler captures this, and googletest builds a new fixture object for each test, so
        // TearDown has to remove it again. The icon's number is kept in front of the text because
        // the tests compare both.
        SetPromptDlgHandler([this](const QString& Msg, int, int Icon, int, const QString&) {
            messages << QStringLiteral("%1:%2").arg(Icon).arg(Msg);
            return int(mrOk);
        });
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override
    {
        // Googletest runs this even when SetUp or the test stopped at a failed assertion, so the
        // handler does not outlive the fixture.
        SetPromptDlgHandler(nullptr);
        InitDeviceMetrics();
    }

    QStringList messages;
    QTemporaryDir dir;
};

TEST_F(PrintCommands, AQueueLackingTheReportsSettingsGivesOneLineForEach)
{
    TLY_REQUIRE_SERVER(QStringLiteral("CUPS"));
    REQUIRE_TOOL("lpadmin");
    // The process id in the name keeps two test runs on one scheduler from taking each other's
    // queue.
    const TTestQueue basic(QStringLiteral("tly-basic-%1").arg(QCoreApplication::applicationPid()),
                           QStringLiteral("printing/tallyra-basic.ppd"));
    ASSERT_TRUE(basic.Made());
    const QString test = TTestQueue::queueOfTests();
    const struct {
        const char* name;
        QString queue;
        // Paper, source and duplex mode, parted by TABs. An empty paper or source asks for
        // nothing, and neither does dpmNone. dpmSimplex does ask for a mode, so a queue without
        // duplex warns even about one-sided printing.
        const char* settings;
        QStringList lines;
    } cases[] = {
        {"paper, source and duplex missing", basic.Name(), "Tabloid\tTray 9\tdpmVert",
         {QStringLiteral("  Paper size 'Tabloid' is not supported by the printer."),
          QStringLiteral("  Paper source 'Tray 9' is not supported by the printer."),
          QStringLiteral("  Duplex mode: This function is not supported by the printer.")}},
        {"offered by the same names", basic.Name(), "a5 small sheet\tupper\tdpmNone", {}},
        {"nothing asked", basic.Name(), "\t\tdpmNone", {}},
        {"a queue with all three", test, "A5\tUpper Tray\tdpmVert", {}},
        {"one side asked of a queue without duplex", basic.Name(), "A4\t\tdpmSimplex",
         {QStringLiteral("  Duplex mode: This function is not supported by the printer.")}},
    };
    QStringList probeCases;
    for (const auto& c : cases)
        probeCases << c.queue + u'\t' + QString::fromLatin1(c.settings);
    const QStringList printed = tlytest::runProbe(QStringLiteral("PrinterChangeWarnings"), probeCases);
    ASSERT_EQ(printed.size(), int(std::size(cases)));
    // The warnings come back on one line joined by TABs; a case without warnings expects an empty
    // line.
    for (int i = 0; i < printed.size(); ++i)
        EXPECT_EQ(printed[i], cases[i].lines.join(u'\t')) << cases[i].name;
}

// A forwarder to the test scheduler on a port of its own: the printer object lists the
// queues through it, and once it is stopped the scheduler is as good as stopped.
class TForwarder {
public:
    // Port 0 lets the system choose a free port, which the script prints once it is listening, so
    // a client that connects right after reading it is not refused. The flush is needed because
    // Python buffers output to a pipe, and the port would otherwise not arrive within the wait.
    // Each connection gets two threads, one for each direction; passing on the end of one stream
    // leaves the other direction open for the reply.
    TForwarder()
    {
        static const char* const script = R"PY(
import socket, sys, threading
target = int(sys.argv[1])
server = socket.socket()
server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
server.bind(("127.0.0.1", 0))
server.listen(16)
print(server.getsockname()[1], flush=True)
def pipe(a, b):
    try:
        while True:
            data = a.recv(65536)
            if not data:
                break
            b.sendall(data)
    except OSError:
        pass
    try:
        b.shutdown(socket.SHUT_WR)
    except OSError:
        pass
while True:
    client, _ = server.accept()
    upstream = socket.create_connection(("127.0.0.1", target))
    threading.Thread(target=pipe, args=(client, upstream), daemon=True).start()
    threading.Thread(target=pipe, args=(upstream, client), daemon=True).start()
)PY";
        process_.start(tool("python3"), {QStringLiteral("-c"), QString::fromLatin1(script),
                                         tlytest::serverSetting(QStringLiteral("CUPS"), QStringLiteral("PORT"))});
        // If the script does not report within ten seconds, port_ stays empty and Server() gives
        // an address without a port.
        if (process_.waitForReadyRead(10000))
            port_ = QString::fromLatin1(process_.readLine()).trimmed();
    }
    ~TForwarder() { Stop(); }
    QString Server() const { return QStringLiteral("127.0.0.1:") + port_; }
    // Killing the process closes the listening socket and the open connections together. Waiting
    // for its end matters, as the next step counts on the port being dead. A second call, from the
    // destructor after an explicit stop, finds no running process and does no harm.
    void Stop()
    {
        process_.kill();
        process_.waitForFinished(5000);
    }

private:
    QProcess process_;
    QString port_;
};

TEST_F(PrintCommands, APrinterFileReachesTheDeviceUnchanged)
{
    TLY_REQUIRE_SERVER(QStringLiteral("CUPS"));
    REQUIRE_TOOL("cmp");
    REQUIRE_TOOL("ipptool");
    REQUIRE_TOOL("lpstat");
    const QString queue = TTestQueue::queueOfTests();
    rtl::TScopedPrinter scope;
    const int index = int(scope.Printer().Printers().indexOf(queue));
    // indexOf gives -1 for a queue that is not listed, and the steps below need a real printer.
    ASSERT_GE(index, 0);
    // Bytes no filter would pass through as they are, over several of the pieces it is sent in.
    const QString file = dir.filePath(QStringLiteral("report 1.prn"));
    // 204,817 random bytes plus the 19 of the PJL line make 204,836, which is no multiple of 1024,
    // so a piece size in whole kilobytes leaves a short last piece.
    QByteArray bytes(200 * 1024 + 17, Qt::Uninitialized);
    for (char& b : bytes)
        b = char(QRandomGenerator::global()->bounded(256));
    bytes.prepend("\x1b%-12345X@PJL JOB\r\n");
    tlytest::writeFile(file, bytes);
    // Both lists must be taken before printing: the new file and the new job are found as the
    // difference from them.
    const QStringList before = savedJobs();
    const QList<int> jobsBefore = queueJobIds(queue);
    PrintPrnFileToPrinter(file, index);
    // A successful send shows no message at all.
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'|'));
    const QString saved = newSavedJob(before);
    ASSERT_FALSE(saved.isEmpty()) << "the device received no job";
    // cmp exits with 0 only for identical files; starting at -1 keeps a failed run from looking
    // like a match.
    int status = -1;
    tlytest::runProgram(tool("cmp"), {file, saved}, &status);
    EXPECT_EQ(status, 0);
    QList<int> jobs = queueJobIds(queue);
    // Taking out the earlier ids leaves the job just made. Exactly one must remain, which also
    // shows that the file was not sent twice.
    for (int id : jobsBefore)
        jobs.removeOne(id);
    ASSERT_EQ(jobs.size(), 1);
    const QHash<QString, QString> attributes = jobAttributes(jobs.first());
    // The job's name holds the full path, the space in "report 1.prn" included.
    EXPECT_EQ(attributes.value(QStringLiteral("job-name")), QStringLiteral("Tallyra Viewer: ") + file);
    // This format tells CUPS to pass the document on without filtering, which is why the bytes
    // arrive as they were written.
    EXPECT_EQ(attributes.value(QStringLiteral("document-format-supplied")),
              QStringLiteral("application/vnd.cups-raw"));

    // A FIFO is no printer file: refused before a job is made.
    const QString fifo = dir.filePath(QStringLiteral("fifo.prn"));
    ASSERT_TRUE(tlytest::makeFifo(fifo));
    // Opening a FIFO for reading normally blocks until a writer turns up, so it has to be
    // recognised beforehand. It raises an exception, where a missing file gives a message.
    EXPECT_THROW(PrintPrnFileToPrinter(fifo, index), rtl::EFOpenError);
    // The one job above the old count is the file printed earlier; the FIFO added none.
    EXPECT_EQ(queueJobIds(queue).size(), jobsBefore.size() + 1);
}

TEST_F(PrintCommands, AMissingFileOrPrinterIsTold)
{
    TLY_REQUIRE_SERVER(QStringLiteral("CUPS"));
    REQUIRE_TOOL("python3");
    const QString file = dir.filePath(QStringLiteral("out.prn"));
    tlytest::writeFile(file, "raw bytes");
    // The quotes in the name show that the path is put into the message as it is, without
    // escaping.
    const QString missing = dir.filePath(QStringLiteral("gone \"1\".prn"));
    // The 16 in front is the icon's number as the fixture's handler records it. The two cases
    // without a printer begin with this text and differ in the reason that follows.
    const QString noPrinter = QStringLiteral("16:There is no printer currently selected.");
    {
        // The block ends this printer before the next one, with another scheduler, is made.
        rtl::TScopedPrinter scope;
        PrintPrnFileToPrinter(missing, scope.Printer().PrinterIndex());
    }
    ASSERT_EQ(messages.size(), 1);
    // takeFirst() also empties the list, so the next comparison sees only its own message.
    EXPECT_EQ(messages.takeFirst(), QStringLiteral("16:File does not exist:\r\n\"") + missing + u'"');
    {
        // An address where no scheduler answers, so there are no queues, and -1 stands for no
        // printer.
        rtl::TScopedPrinter none(QStringLiteral("127.0.0.1:1"));
        PrintPrnFileToPrinter(file, -1);
    }
    // Why there is no printer follows.
    EXPECT_EQ(messages, QStringList{noPrinter + QStringLiteral("\r\nThe print scheduler \"127.0.0.1:1\" cannot be reached.")});
    // The comparisons take in the whole list, so an old message left in it would fail the next
    // one.
    messages.clear();
    // The queues were listed, then the scheduler stopped answering.
    TForwarder forwarder;
    // The printer has to be made while the forwarder is running, or it could not list the queues.
    // Being declared later, it is also destroyed first.
    rtl::TScopedPrinter scope(forwarder.Server());
    const int index = int(scope.Printer().Printers().indexOf(TTestQueue::queueOfTests()));
    ASSERT_GE(index, 0);
    // Stopped only after the index was found: the index is still valid for the printer's list, but
    // the scheduler behind it is gone.
    forwarder.Stop();
    const QStringList before = savedJobs();
    PrintPrnFileToPrinter(file, index);
    EXPECT_EQ(messages, QStringList{noPrinter + QStringLiteral("\r\nThe print scheduler \"%1\" cannot be reached.")
                                                    .arg(forwarder.Server())});
    // No new file from the device: the document did not get through by another way.
    EXPECT_EQ(savedJobs(), before);
    messages.clear();
    // The queue was opened and the job made; the scheduler never took the document: its
    // reason alone, the job cancelled.
    tlytest::TSchedulerStandIn holding(QStringLiteral("hold"),
                                       QStringLiteral("127.0.0.1:") +
                                           tlytest::serverSetting(QStringLiteral("CUPS"), QStringLiteral("PORT")),
                                       {QStringLiteral("Send-Document")});
    ASSERT_FALSE(holding.Address().isEmpty());
    rtl::TScopedPrinter held(holding.Address());
    // The index is looked up in this printer's own list. Were the queue missing, -1 would lead to
    // the message about no printer, and the comparison below would fail.
    PrintPrnFileToPrinter(file, int(held.Printer().Printers().indexOf(TTestQueue::queueOfTests())));
    // The text about no selected printer is absent here, since the queue could be opened; only the
    // reason for the failure is shown.
    EXPECT_EQ(messages, QStringList{QStringLiteral("16:The print scheduler \"%1\" did not answer in 5 seconds.")
                                        .arg(holding.Address())});
    // What was asked after the first Send-Document must be a single Cancel-Job: no second attempt,
    // and no job left waiting. If Send-Document was not asked at all, indexOf gives -1 and the
    // whole list is compared instead.
    EXPECT_EQ(holding.Asked().mid(holding.Asked().indexOf(QStringLiteral("Send-Document")) + 1),
              QStringList{QStringLiteral("Cancel-Job")});
    // The list taken before the forwarder's step still serves, as neither failed attempt may leave
    // a file.
    EXPECT_EQ(savedJobs(), before);
}

} // namespace
