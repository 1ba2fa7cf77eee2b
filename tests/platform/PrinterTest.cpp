// The printer object and its scheduler: the queues are read when something first needs
// them, not when the object is made, and where there are none the object says why, as
// CUPS's own lpstat sees the same scheduler: it cannot be reached, or it answered and
// has no queue. (A scheduler that never answers is the program's runs' to show: they
// wait on it for seconds.)

#include "support/OutsideTools.h"
#include "support/TestSupport.h"

#include "platform/printing/Printer.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <atomic>
#include <thread>

namespace {

// A scheduler that answers every request with success and nothing in it: no queue, no
// default. Its address once it listens.
class TSchedulerWithoutQueues {
public:
    TSchedulerWithoutQueues()
    {
        static const char* const script = R"PY(
import http.server, socketserver, struct
def attribute(tag, name, value):
    return bytes([tag]) + struct.pack(">H", len(name)) + name + struct.pack(">H", len(value)) + value
class Scheduler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    def do_POST(self):
        request = self.rfile.read(int(self.headers.get("Content-Length", 0)))
        # Version 2.0, successful-ok, the request's id, the operation attributes alone.
        body = (b"\x02\x00\x00\x00" + request[4:8] + b"\x01" + attribute(0x47, b"attributes-charset", b"utf-8")
                + attribute(0x48, b"attributes-natural-language", b"en") + b"\x03")
        self.send_response(200)
        self.send_header("Content-Type", "application/ipp")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def log_message(self, *arguments):
        pass
server = socketserver.ThreadingTCPServer(("127.0.0.1", 0), Scheduler)
print(server.server_address[1], flush=True)
server.serve_forever()
)PY";
        process_.start(tool("python3"), {QStringLiteral("-c"), QString::fromLatin1(script)});
        if (process_.waitForReadyRead(10000))
            address_ = QStringLiteral("127.0.0.1:") + QString::fromLatin1(process_.readLine()).trimmed();
    }
    ~TSchedulerWithoutQueues()
    {
        process_.kill();
        process_.waitForFinished();
    }
    const QString& Address() const { return address_; }

private:
    QProcess process_;
    QString address_;
};

// Why the scheduler did not take a job of the printer's (EndDoc raises it); what names
// the job where it was taken for one done.
rtl::TSchedulerFailure failureOfAJob(rtl::TPrinter& printer, const char* what)
{
    printer.BeginDoc();
    try {
        printer.EndDoc();
        ADD_FAILURE() << what << " was taken for a job done";
    } catch (const rtl::ESchedulerUnavailable& e) {
        return e.Failure();
    }
    return {};
}

TEST(Printer, TheSchedulerIsAskedOnlyWhenAQueueIsNeeded)
{
    const tlytest::TSilentServer silent;
    ASSERT_FALSE(silent.Address().isEmpty());
    {
        const rtl::TPrinter printer(silent.Address());
        EXPECT_FALSE(printer.QueuesRead());
        EXPECT_EQ(printer.Server(), silent.Address());
    }
    EXPECT_FALSE(silent.Connected()) << "a printer object that nothing asked connected to its scheduler";

    TLY_REQUIRE_SERVER(QStringLiteral("CUPS"));
    const rtl::TPrinter printer(QStringLiteral("127.0.0.1:") + tlytest::serverSetting(QStringLiteral("CUPS"), QStringLiteral("PORT")));
    EXPECT_FALSE(printer.QueuesRead());
    EXPECT_TRUE(printer.Printers().contains(tlytest::serverSetting(QStringLiteral("CUPS"), QStringLiteral("QUEUE"))));
    EXPECT_TRUE(printer.QueuesRead());
}

TEST(Printer, WithoutAQueueItSaysWhy)
{
    REQUIRE_TOOL("python3");
    REQUIRE_TOOL("lpstat");
    TLY_REQUIRE_SERVER(QStringLiteral("CUPS"));
    const TSchedulerWithoutQueues empty;
    ASSERT_FALSE(empty.Address().isEmpty());
    const tlytest::TSchedulerStandIn webServer(QStringLiteral("error"));
    ASSERT_FALSE(webServer.Address().isEmpty());
    const QString test = QStringLiteral("127.0.0.1:") + tlytest::serverSetting(QStringLiteral("CUPS"), QStringLiteral("PORT"));
    using F = rtl::TSchedulerFailure;
    const struct {
        const char* name;
        QString server;
        F::TKind kind;
        QString reason;
    } cases[] = {
        {"nothing listens on the port", QStringLiteral("127.0.0.1:1"), F::sfUnreachable, QString()},
        {"no socket at the path", QStringLiteral("/nonexistent/cups.sock"), F::sfUnreachable, QString()},
        {"a scheduler without a queue", empty.Address(), F::sfNoQueue, QString()},
        {"a web server that answers 500", webServer.Address(), F::sfRefused, QStringLiteral("Internal Server Error")},

        {"the test scheduler", test, F::sfNone, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const rtl::TPrinter printer(c.server);
        const F why = printer.Unavailable();
        EXPECT_EQ(why.Kind, c.kind);
        if (why.Failed())
            EXPECT_EQ(why.Scheduler.toStdString(), c.server.toStdString());
        EXPECT_EQ(why.Reason.toStdString(), c.reason.toStdString());
        EXPECT_EQ(why.Job, 0);
        // lpstat finds the scheduler not running where it cannot be reached (it takes a
        // web server that answers for one that runs), and lists the same queues (none
        // where there is a reason).
        const QString running = tlytest::runProgram(tool("lpstat"), {QStringLiteral("-h"), c.server, QStringLiteral("-r")});
        EXPECT_EQ(running.trimmed() == QStringLiteral("scheduler is not running"), why.Kind == F::sfUnreachable);
        const QString listed = tlytest::runProgram(tool("lpstat"), {QStringLiteral("-h"), c.server, QStringLiteral("-e")});
        EXPECT_EQ(listed.split(u'\n', Qt::SkipEmptyParts), printer.Printers());
    }
}

// A scheduler that lists its queues and never answers the request for the default
// queue's PPD is given up for good once it has been silent for its seconds: the notice
// is told once, and selecting the queue again asks nothing more.
TEST(Printer, ASchedulerThatFallsSilentIsGivenUpOnce)
{
    REQUIRE_TOOL("python3");
    TLY_REQUIRE_SERVER(QStringLiteral("CUPS"));
    tlytest::TSchedulerStandIn proxy(
        QStringLiteral("hold"),
        QStringLiteral("127.0.0.1:") + tlytest::serverSetting(QStringLiteral("CUPS"), QStringLiteral("PORT")),
        {QStringLiteral("ppd")});
    ASSERT_FALSE(proxy.Address().isEmpty());
    rtl::TPrinter printer(proxy.Address());
    QList<rtl::TSchedulerFailure> told;
    printer.SetSilenceNotice([&told](const rtl::TSchedulerFailure& Silence) { told << Silence; });
    EXPECT_TRUE(printer.Printers().contains(tlytest::serverSetting(QStringLiteral("CUPS"), QStringLiteral("QUEUE"))));
    EXPECT_EQ(printer.Queue(), nullptr);
    printer.SetPrinterIndex(printer.PrinterIndex());
    EXPECT_EQ(printer.Queue(), nullptr);
    EXPECT_EQ(proxy.Held(QStringLiteral("ppd")), 1);
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told[0].Kind, rtl::TSchedulerFailure::sfSilent);
    EXPECT_EQ(told[0].Scheduler.toStdString(), proxy.Address().toStdString());
    EXPECT_EQ(told[0].Seconds, 5);
    EXPECT_EQ(printer.Unavailable().Kind, told[0].Kind);
    EXPECT_EQ(printer.Unavailable().Scheduler, told[0].Scheduler);
}

// A scheduler that makes the job and never answers its document: no job is done.
// EndDoc raises why, having cancelled the job over a connection of its own (the one the
// document went on is still in the middle of its request); where the cancel goes
// unanswered too, the failure names the job left at the scheduler. A scheduler given up
// so is asked nothing more.
TEST(Printer, ADocumentTheSchedulerNeverTookIsNoJob)
{
    REQUIRE_TOOL("python3");
    REQUIRE_TOOL("lpstat");
    REQUIRE_TOOL("ipptool");
    REQUIRE_TOOL("cancel");
    TLY_REQUIRE_SERVER(QStringLiteral("CUPS"));
    const QString test = QStringLiteral("127.0.0.1:") + tlytest::serverSetting(QStringLiteral("CUPS"), QStringLiteral("PORT"));
    const QString queue = tlytest::serverSetting(QStringLiteral("CUPS"), QStringLiteral("QUEUE"));
    const struct {
        const char* name;
        QStringList held;
        bool left;
    } cases[] = {
        {"the document is never answered", {QStringLiteral("Send-Document")}, false},
        {"nor is the cancel", {QStringLiteral("Send-Document"), QStringLiteral("Cancel-Job")}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tlytest::TSchedulerStandIn proxy(QStringLiteral("hold"), test, c.held);
        ASSERT_FALSE(proxy.Address().isEmpty());
        rtl::TPrinter printer(proxy.Address());
        const QList<int> before = queueJobIds(queue);
        const rtl::TSchedulerFailure failure = failureOfAJob(printer, "a document never answered");
        QList<int> made = queueJobIds(queue);
        made.removeIf([&before](int id) { return before.contains(id); });
        ASSERT_EQ(made.size(), 1);
        EXPECT_EQ(failure.Kind, rtl::TSchedulerFailure::sfSilent);
        EXPECT_EQ(failure.Scheduler.toStdString(), proxy.Address().toStdString());
        EXPECT_EQ(failure.Job, c.left ? made[0] : 0);
        EXPECT_EQ(failure.JobQueue.toStdString(), c.left ? queue.toStdString() : std::string());
        EXPECT_EQ(failure.JobEnd, c.left ? rtl::TSchedulerFailure::jeLeft : rtl::TSchedulerFailure::jeNone);
        EXPECT_EQ(proxy.Held(QStringLiteral("Send-Document")), 1);
        const QString state = jobAttributes(made[0]).value(QStringLiteral("job-state"));
        if (c.left) {
            EXPECT_NE(state, QStringLiteral("canceled"));
            tlytest::runProgram(tool("cancel"), {queue + u'-' + QString::number(made[0])});
        } else {
            EXPECT_EQ(state, QStringLiteral("canceled"));
        }
        // Given up: the next job asks the scheduler nothing and says why again.
        const QStringList asked = proxy.Asked();
        EXPECT_EQ(asked.count(QStringLiteral("Cancel-Job")), 1);
        try {
            printer.BeginDoc();
            ADD_FAILURE() << "a job was begun for a scheduler given up";
        } catch (const rtl::ESchedulerUnavailable& e) {
            EXPECT_EQ(e.Failure().Kind, rtl::TSchedulerFailure::sfSilent);
            EXPECT_EQ(e.Failure().Job, 0);
        }
        // A job into a file needs no scheduler.
        const QTemporaryDir folder;
        printer.BeginDoc(folder.filePath(QStringLiteral("job.pdf")));
        printer.EndDoc();
        EXPECT_TRUE(QFileInfo(folder.filePath(QStringLiteral("job.pdf"))).size() > 0);
        EXPECT_EQ(proxy.Asked(), asked);
    }
}

// A document the scheduler took, whose answer was lost on the way back, of a job that
// someone else cancelled meanwhile (its queue holds its jobs): the scheduler would not
// cancel it again, and asked once, lists it cancelled. EndDoc says so; nothing was
// printed.
TEST(Printer, AJobTheSchedulerListsCancelledIsNamedSo)
{
    REQUIRE_TOOL("python3");
    REQUIRE_TOOL("lpstat");
    REQUIRE_TOOL("cancel");
    REQUIRE_TOOL("cupsdisable");
    TLY_REQUIRE_SERVER(QStringLiteral("CUPS"));
    const TTestQueue holding(QStringLiteral("tly-holding-%1").arg(QCoreApplication::applicationPid()),
                             QStringLiteral("printing/tallyra-test.ppd"));
    ASSERT_TRUE(holding.Made());
    int status = -1;
    tlytest::runProgram(tool("cupsdisable"), {holding.Name()}, &status);
    ASSERT_EQ(status, 0);
    tlytest::TSchedulerStandIn proxy(
        QStringLiteral("hold"),
        QStringLiteral("127.0.0.1:") + tlytest::serverSetting(QStringLiteral("CUPS"), QStringLiteral("PORT")), {}, {},
        {QStringLiteral("Send-Document")});
    ASSERT_FALSE(proxy.Address().isEmpty());
    rtl::TPrinter printer(proxy.Address());
    const int index = int(printer.Printers().indexOf(holding.Name()));
    ASSERT_GE(index, 0);
    printer.SetPrinterIndex(index);
    // The other one cancels the job once it is made, while the document's answer is awaited.
    std::atomic<bool> ended{false};
    int cancelled = 0;
    std::thread other([&] {
        while (!ended && cancelled == 0) {
            const QList<int> made = queueJobIds(holding.Name());
            if (!made.isEmpty()) {
                tlytest::runProgram(tool("cancel"), {holding.Name() + u'-' + QString::number(made[0])});
                cancelled = made[0];
            }
        }
    });
    const rtl::TSchedulerFailure failure = failureOfAJob(printer, "a job the scheduler lists cancelled");
    ended = true;
    other.join();
    ASSERT_GT(cancelled, 0);
    EXPECT_EQ(failure.Kind, rtl::TSchedulerFailure::sfSilent);
    EXPECT_EQ(failure.Job, cancelled);
    EXPECT_EQ(failure.JobQueue.toStdString(), holding.Name().toStdString());
    EXPECT_EQ(failure.JobEnd, rtl::TSchedulerFailure::jeCancelled);
    EXPECT_EQ(jobAttributes(cancelled).value(QStringLiteral("job-state")).toStdString(), "canceled");
    const QStringList asked = proxy.Asked();
    EXPECT_EQ(asked.mid(asked.indexOf(QStringLiteral("Send-Document")) + 1).join(u',').toStdString(),
              "Cancel-Job,Get-Job-Attributes");
}

} // namespace
