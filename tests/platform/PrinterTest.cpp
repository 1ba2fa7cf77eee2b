// The printer object and its scheduler: the queues are read when something first needs
// them, not when the object is made, and where there are none the object says why, as
// CUPS's own lpstat sees the same scheduler: it cannot be reached, or it answered and
// has no queue. (A scheduler that never answers is the program's runs' to show: they
// wait on it for seconds.)

#include "support/OutsideTools.h"
#include "support/TestSupport.h"

#include "platform/printing/Printer.h"

#include <QProcess>
#include <gtest/gtest.h>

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
    const struct {
        const char* name;
        QString server;
        QString why;
    } cases[] = {
        {"nothing listens on the port", QStringLiteral("127.0.0.1:1"),
         QStringLiteral("The print scheduler \"127.0.0.1:1\" cannot be reached.")},
        {"no socket at the path", QStringLiteral("/nonexistent/cups.sock"),
         QStringLiteral("The print scheduler \"/nonexistent/cups.sock\" cannot be reached.")},
        {"a scheduler without a queue", empty.Address(),
         QStringLiteral("The print scheduler \"%1\" has no print queue.").arg(empty.Address())},
        {"a web server that answers 500", webServer.Address(),
         QStringLiteral("The print scheduler \"%1\" refused the request: Internal Server Error.").arg(webServer.Address())},

        {"the test scheduler", test, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const rtl::TPrinter printer(c.server);
        EXPECT_EQ(printer.Unavailable().Message().toStdString(), c.why.toStdString());
        // lpstat finds the scheduler not running where it cannot be reached (it takes a
        // web server that answers for one that runs), and lists the same queues (none
        // where there is a reason).
        const QString running = tlytest::runProgram(tool("lpstat"), {QStringLiteral("-h"), c.server, QStringLiteral("-r")});
        EXPECT_EQ(running.trimmed() == QStringLiteral("scheduler is not running"),
                  printer.Unavailable().Kind == rtl::TSchedulerFailure::sfUnreachable);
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
        QStringLiteral("ppd-stall"),
        QStringLiteral("127.0.0.1:") + tlytest::serverSetting(QStringLiteral("CUPS"), QStringLiteral("PORT")));
    ASSERT_FALSE(proxy.Address().isEmpty());
    rtl::TPrinter printer(proxy.Address());
    QList<rtl::TSchedulerFailure> told;
    printer.SetSilenceNotice([&told](const rtl::TSchedulerFailure& Silence) { told << Silence; });
    EXPECT_TRUE(printer.Printers().contains(tlytest::serverSetting(QStringLiteral("CUPS"), QStringLiteral("QUEUE"))));
    EXPECT_EQ(printer.Queue(), nullptr);
    printer.SetPrinterIndex(printer.PrinterIndex());
    EXPECT_EQ(printer.Queue(), nullptr);
    EXPECT_EQ(proxy.PpdRequestsHeld(), 1);
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told[0].Message().toStdString(),
              QStringLiteral("The print scheduler \"%1\" did not answer in 5 seconds.").arg(proxy.Address()).toStdString());
    EXPECT_EQ(printer.Unavailable().Message(), told[0].Message());
}

} // namespace
