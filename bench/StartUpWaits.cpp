// What a run may wait on before its own work, in wall time: the X display it is given
// (ChoosePlatformWithoutDisplay, as tlyview starts) and the print scheduler (the printer
// object's first reading of its queues).
//   Display/0..4: a display nobody serves, one whose server lacks the screen named
//     (":N.5"), one whose server wants a cookie the run lacks, one whose server takes
//     each connection and drops it, and one that opens. The first three answer "no" at
//     once; the fourth is asked again for up to a second; a display that opens costs one
//     connection's set-up. Private Xvfb servers and a python stand-in serve them.
//   Scheduler/0..3: the scheduler CUPS_SERVER names (the test command's), one where
//     nothing listens, one that takes the connection and never answers, given up
//     after its 5 seconds of silence, and one that lists its queues and never answers
//     the request for the default queue's PPD (the tests' stand-in in front of the
//     test command's scheduler), given up as well, once.

#include "platform/printing/Printer.h"
#include "viewer/core/ViewerStartUp.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A private Xvfb with these arguments besides; its display name, empty when it did not start.
QString startXvfb(QProcess& Server, const QStringList& Arguments)
{
    Server.start(QStringLiteral("Xvfb"), QStringList{QStringLiteral("-displayfd"), QStringLiteral("1"),
                                                     QStringLiteral("-nolisten"), QStringLiteral("tcp")} +
                                             Arguments);
    QByteArray Number;
    while (!Number.endsWith('\n') && Server.waitForReadyRead(10000))
        Number += Server.readAllStandardOutput();
    return Number.trimmed().isEmpty() ? QString() : QStringLiteral(":") + QString::fromLatin1(Number.trimmed());
}

// A display number nothing listens on.
QString freeDisplay()
{
    int Number = 1000;
    while (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(Number)))
        ++Number;
    return QStringLiteral(":%1").arg(Number);
}

void BM_Display(benchmark::State& state)
{
    QTemporaryDir Dir;
    QProcess Plain;
    QProcess Guarded;
    QProcess Dropper;
    QString Display;
    QByteArray Authority = QFile::encodeName(Dir.filePath(QStringLiteral("none")));
    QFile(Dir.filePath(QStringLiteral("none"))).open(QIODevice::WriteOnly);
    switch (state.range(0)) {
    case 0:
        Display = freeDisplay();
        break;
    case 1:
        Display = startXvfb(Plain, {}) + QStringLiteral(".5");
        break;
    case 2: {
        QFile Cookie(Dir.filePath(QStringLiteral("cookie")));
        Cookie.open(QIODevice::WriteOnly);
        Cookie.write(QByteArray::fromHex("ffff" "0000" "0000" "0012") + "MIT-MAGIC-COOKIE-1" +
                     QByteArray::fromHex("0010" "5ca1ab1e0ddba11c0ffee0ba5eba11ed"));
        Cookie.close();
        Display = startXvfb(Guarded, {QStringLiteral("-auth"), Cookie.fileName()});
        break;
    }
    case 3:
        Display = freeDisplay();
        Dropper.start(QStringLiteral("python3"),
                      {QStringLiteral("-c"),
                       QStringLiteral("import socket, sys\ns = socket.socket(socket.AF_UNIX)\ns.bind(sys.argv[1])\n"
                                      "s.listen(16)\nprint('ready', flush=True)\nwhile True:\n"
                                      "    s.accept()[0].close()\n"),
                       QStringLiteral("/tmp/.X11-unix/X") + Display.mid(1)});
        if (!Dropper.waitForReadyRead(10000))
            Display.clear();
        break;
    default:
        Display = startXvfb(Plain, {});
        break;
    }
    if (Display.isEmpty() || Display.startsWith(u'.')) {
        state.SkipWithError("the display could not be made (Xvfb, python3)");
        return;
    }
    const QByteArray Platform = qgetenv("QT_QPA_PLATFORM");
    qputenv("DISPLAY", Display.toLocal8Bit());
    qputenv("XAUTHORITY", Authority);
    bool Opens = false;
    for (auto _ : state) {
        qunsetenv("QT_QPA_PLATFORM");
        Opens = ChoosePlatformWithoutDisplay().isEmpty();
        ReleaseDisplayCheck();
    }
    state.counters["opens"] = Opens ? 1 : 0;
    qputenv("QT_QPA_PLATFORM", Platform);
    qunsetenv("DISPLAY");
    qunsetenv("XAUTHORITY");
    if (Dropper.state() != QProcess::NotRunning) {
        Dropper.kill();
        Dropper.waitForFinished();
        QFile::remove(QStringLiteral("/tmp/.X11-unix/X") + Display.mid(1));
    }
    for (QProcess* Server : {&Plain, &Guarded})
        if (Server->state() != QProcess::NotRunning) {
            Server->terminate();
            Server->waitForFinished();
        }
}
BENCHMARK(BM_Display)->DenseRange(0, 4)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Scheduler(benchmark::State& state)
{
    QString Server;
    int Silent = -1;
    switch (state.range(0)) {
    case 0:
    case 3:
        Server = qEnvironmentVariable("CUPS_SERVER");
        if (Server.isEmpty()) {
            state.SkipWithError("no scheduler: the test command's servers set CUPS_SERVER");
            return;
        }
        break;
    case 1:
        Server = QStringLiteral("127.0.0.1:1");
        break;
    default: {
        // Connections wait in its queue, never accepted.
        Silent = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in Address{};
        Address.sin_family = AF_INET;
        Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t Length = sizeof Address;
        ::bind(Silent, reinterpret_cast<sockaddr*>(&Address), sizeof Address);
        ::listen(Silent, 64);
        ::getsockname(Silent, reinterpret_cast<sockaddr*>(&Address), &Length);
        Server = QStringLiteral("127.0.0.1:%1").arg(ntohs(Address.sin_port));
        break;
    }
    }
    QProcess Proxy;
    if (state.range(0) == 3) {
        Proxy.start(QStringLiteral("python3"),
                    {QStringLiteral(TLY_SOURCE_DIR "/tests/fixtures/printing/scheduler_stand_in.py"),
                     QStringLiteral("hold"), Server, QStringLiteral("ppd")});
        if (!Proxy.waitForReadyRead(10000)) {
            state.SkipWithError("the stand-in did not start (python3)");
            return;
        }
        Server = QStringLiteral("127.0.0.1:") + QString::fromLatin1(Proxy.readLine()).trimmed();
    }
    qsizetype Queues = 0;
    bool QueueRead = false;
    for (auto _ : state) {
        const rtl::TPrinter Printer(Server);
        Queues = Printer.Printers().size();
        QueueRead = Printer.Queue() != nullptr;
    }
    state.counters["queues"] = double(Queues);
    state.counters["queue read"] = QueueRead ? 1 : 0;
    if (Silent >= 0)
        ::close(Silent);
    if (Proxy.state() != QProcess::NotRunning) {
        Proxy.kill();
        Proxy.waitForFinished();
    }
}
BENCHMARK(BM_Scheduler)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Scheduler)->Arg(2)->Arg(3)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
