// The help information download in its thread, in this process, from openssl's
// s_server on loopback with a certificate of a test CA made here, which only this
// process's TLS configuration trusts.

#include "WidgetsApplication.h"
#include "support/OutsideTools.h"
#include "support/TestSupport.h"

#include "viewer/core/HelpServices.h"
#include "viewer/windows/HelpDownload.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A private CA and certificates made by openssl for the test, and s_server serving a
// folder on loopback. The served files are whole HTTP answers (s_server -HTTP): the
// answer -WWW gives has no length, and s_server then waits for the client to close
// its TLS session first, while a client that reads to the connection's end waits for
// the server.
class HelpDownload : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_TOOL("openssl");
        ASSERT_TRUE(dir.isValid());
        for (const char* name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            qunsetenv(name);
        QDir(dir.path()).mkpath(QStringLiteral("www/files"));
        ASSERT_TRUE(makeCertificates(QStringLiteral("trusted")));
        ASSERT_TRUE(makeCertificates(QStringLiteral("other")));
        previous = QSslConfiguration::defaultConfiguration();
        QSslConfiguration trusting = previous;
        trusting.addCaCertificates(QSslCertificate::fromPath(path("trusted-ca.pem")));
        QSslConfiguration::setDefaultConfiguration(trusting);
        SetHelpFilesActualityDate(0);
    }
    void TearDown() override
    {
        for (QProcess* server : servers) {
            server->kill();
            server->waitForFinished(5000);
            delete server;
        }
        QSslConfiguration::setDefaultConfiguration(previous);
        SetHelpFilesActualityDate(0);
    }

    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    bool openssl(const QStringList& arguments)
    {
        int status = -1;
        tlytest::runProgram(tool("openssl"), arguments, &status);
        return status == 0;
    }

    // A CA and a certificate for localhost signed by it: <kind>-ca.pem, <kind>.pem, <kind>.key.
    bool makeCertificates(const QString& kind)
    {
        const QString base = dir.filePath(kind);
        const QStringList ec = {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                                QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
        tlytest::writeFile(base + QStringLiteral(".ext"), "subjectAltName=DNS:localhost\n");
        return openssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec +
                       QStringList{QStringLiteral("-keyout"), base + QStringLiteral("-ca.key"), QStringLiteral("-out"),
                                   base + QStringLiteral("-ca.pem"), QStringLiteral("-days"), QStringLiteral("2"),
                                   QStringLiteral("-subj"), QStringLiteral("/CN=Tallyra test CA ") + kind}) &&
               openssl(QStringList{QStringLiteral("req")} + ec +
                       QStringList{QStringLiteral("-keyout"), base + QStringLiteral(".key"), QStringLiteral("-out"),
                                   base + QStringLiteral(".csr"), QStringLiteral("-subj"), QStringLiteral("/CN=localhost")}) &&
               openssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), base + QStringLiteral(".csr"),
                        QStringLiteral("-CA"), base + QStringLiteral("-ca.pem"), QStringLiteral("-CAkey"),
                        base + QStringLiteral("-ca.key"), QStringLiteral("-CAcreateserial"), QStringLiteral("-out"),
                        base + QStringLiteral(".pem"), QStringLiteral("-days"), QStringLiteral("2"),
                        QStringLiteral("-extfile"), base + QStringLiteral(".ext")});
    }

    // An answer of the server: the status line and headers, then the body.
    void writeAnswer(const char* name, const QByteArray& body)
    {
        tlytest::writeFile(path(name), "HTTP/1.0 200 ok\r\nContent-Type: text/plain\r\nContent-Length: " +
                                           QByteArray::number(body.size()) + "\r\n\r\n" + body);
    }

    // s_server with the certificate of that kind, serving the answers in www/ or
    // answering no request at all; its address, https://localhost:PORT.
    QString serve(const QString& kind, bool www = true)
    {
        auto* server = new QProcess;
        servers << server;
        server->setWorkingDirectory(dir.filePath(QStringLiteral("www")));
        server->setProcessChannelMode(QProcess::MergedChannels);
        QStringList arguments{QStringLiteral("s_server"), QStringLiteral("-accept"), QStringLiteral("127.0.0.1:0"),
                              QStringLiteral("-cert"), dir.filePath(kind + QStringLiteral(".pem")), QStringLiteral("-key"),
                              dir.filePath(kind + QStringLiteral(".key"))};
        if (www)
            arguments << QStringLiteral("-HTTP");
        server->start(tool("openssl"), arguments);
        static const QRegularExpression accept(QStringLiteral("ACCEPT 127\\.0\\.0\\.1:(\\d+)"));
        QString out;
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 10000) {
            server->waitForReadyRead(200);
            out += QString::fromLatin1(server->readAll());
            const QRegularExpressionMatch m = accept.match(out);
            if (m.hasMatch())
                return QStringLiteral("https://localhost:") + m.captured(1);
        }
        return {};
    }

    struct TResult {
        bool called = false;
        bool success = false;
        QString url;
        QString error;
    };

    // One download of that address, handed to HelpInfoDownloaded as the window does; the
    // loop ends with the hand-over (or a minute without one).
    TResult download(const QString& url)
    {
        TResult result;
        QEventLoop handedOver;
        THelpInfoDownload d(url, QStringLiteral("Tallyra Viewer"),
                            [&](const QString& Url, const QString& Content, bool Success, const QString& Error) {
                                result = {true, Success, Url, Error};
                                HelpInfoDownloaded(Url, Content, Success, Error);
                                handedOver.quit();
                            });
        QTimer::singleShot(60000, &handedOver, &QEventLoop::quit);
        d.Start();
        handedOver.exec();
        return result;
    }

    // Waits until the server's output holds that text (or ten seconds have passed),
    // leaving the output to be read.
    static bool serverWrote(QProcess& server, const QByteArray& text)
    {
        QElapsedTimer timer;
        timer.start();
        while (!server.peek(server.bytesAvailable()).contains(text)) {
            const qint64 left = 10000 - timer.elapsed();
            if (left <= 0 || (!server.waitForReadyRead(int(left)) && server.state() != QProcess::Running))
                return false;
        }
        return true;
    }

    QTemporaryDir dir;
    QList<QProcess*> servers;
    QSslConfiguration previous;
};

TEST_F(HelpDownload, TheDateComesFromTheWebSiteOverACheckedConnection)
{
    writeAnswer("www/files/tly.ini", "[Viewer]\r\nViewerHelpFilesActualityDate=2025-03-01\r\n");
    writeAnswer("www/files/nodash.ini", "ViewerHelpFilesActualityDate=20250301\r\n");
    QByteArray big(10 * 1024 * 1024, 'x');
    big.prepend("ViewerHelpFilesActualityDate=2025-03-01\r\n");
    writeAnswer("www/files/big.ini", big);
    const QString site = serve(QStringLiteral("trusted"));
    ASSERT_FALSE(site.isEmpty());
    const QString otherSite = serve(QStringLiteral("other"));
    ASSERT_FALSE(otherSite.isEmpty());
    QString stopped = serve(QStringLiteral("trusted"));
    ASSERT_FALSE(stopped.isEmpty());
    servers.last()->kill();
    servers.last()->waitForFinished(5000);

    const TResult got = download(site + QStringLiteral("/files/tly.ini"));
    ASSERT_TRUE(got.called);
    EXPECT_TRUE(got.success) << qPrintable(got.error);
    EXPECT_EQ(HelpFilesActualityDate(), rtl::EncodeDate(2025, 3, 1));

    const struct {
        const char* name;
        QString url;
        const char* reason;  // in the error's text
    } failing[] = {
        {"another CA's certificate", otherSite + QStringLiteral("/files/tly.ini"), ""},
        {"a stopped server", stopped + QStringLiteral("/files/tly.ini"), ""},
        {"ten megabytes", site + QStringLiteral("/files/big.ini"), "longer than 65536 bytes"},
        {"a value without a dash", site + QStringLiteral("/files/nodash.ini"), nullptr},
    };
    for (const auto& f : failing) {
        SCOPED_TRACE(f.name);
        SetHelpFilesActualityDate(0);
        const TResult r = download(f.url);
        ASSERT_TRUE(r.called);
        EXPECT_EQ(r.success, f.reason == nullptr);
        if (f.reason) {
            EXPECT_TRUE(r.error.contains(QLatin1String(f.reason))) << qPrintable(r.error);
        }
        EXPECT_EQ(HelpFilesActualityDate(), 0);
    }
}

// Going away while the request runs, or while the text waits to be handed over, ends
// the thread without calling the handler.
TEST_F(HelpDownload, StoppingEndsTheThreadWithoutHandingOver)
{
    writeAnswer("www/files/tly.ini", "ViewerHelpFilesActualityDate=2025-03-01\r\n");
    const QString silent = serve(QStringLiteral("trusted"), false);
    const QString site = serve(QStringLiteral("trusted"));
    ASSERT_FALSE(silent.isEmpty());
    ASSERT_FALSE(site.isEmpty());
    // The silent server shows the request it got; the other one the file it served.
    const struct {
        QString url;
        QProcess* server;
        QByteArray reached;
    } stops[] = {
        {silent + QStringLiteral("/files/tly.ini"), servers[0], "GET /files/tly.ini"},
        {site + QStringLiteral("/files/tly.ini"), servers[1], "FILE:files/tly.ini"},
    };
    for (const auto& stop : stops) {
        SCOPED_TRACE(qPrintable(stop.url));
        bool called = false;
        {
            THelpInfoDownload d(stop.url, QStringLiteral("Tallyra Viewer"),
                                [&called](const QString&, const QString&, bool, const QString&) { called = true; });
            // Far beyond the test's time: only the stop can end the request.
            d.SetTransferTimeout(3600 * 1000);
            d.Start();
            EXPECT_FALSE(d.Finished());
            // The request is under way, or answered and waiting for this thread.
            EXPECT_TRUE(serverWrote(*stop.server, stop.reached));
        }
        QCoreApplication::processEvents();
        EXPECT_FALSE(called);
    }
    EXPECT_EQ(HelpFilesActualityDate(), 0);
    // The silent server shows what the request carried: the program's name, UTF-8, and
    // no copy from a cache.
    if (servers.first()->bytesAvailable() == 0)
        servers.first()->waitForReadyRead(5000);
    const QString request = QString::fromLatin1(servers.first()->readAll());
    for (const char* line : {"GET /files/tly.ini HTTP/1.1", "User-Agent: Tallyra Viewer", "Accept-Charset: utf-8",
                             "Cache-Control: no-cache"})
        EXPECT_TRUE(request.contains(QLatin1String(line))) << line << "\n" << qPrintable(request);
}

} // namespace
