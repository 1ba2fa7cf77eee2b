#pragma once
// Helpers shared by the test programs: fixture paths, running xrprobe, and the
// servers that the test command starts on loopback.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <csignal>
#include <functional>
#include <memory>

namespace tlytest {

QString fixturePath(const QString& relative);
QString sourcePath(const QString& relative);
// The build's folder of programs (tlyview, xrprobe, the language modules).
QString programFolder();

// Runs xrprobe NAME with the given cases (one per line) and returns its output lines.
QStringList runProbe(const QString& name, const QStringList& cases,
                     const QStringList& extraArgs = {});

// Runs xrprobe NAME once on all the cases (numbered): the output lines of each case, for
// routines that print several lines for one case.
QList<QStringList> runProbeCases(const QString& name, const QStringList& cases,
                                 const QStringList& extraArgs = {});

// Runs a program and returns its standard output; exitCode receives the status.
QString runProgram(const QString& program, const QStringList& args, int* exitCode = nullptr,
                   const QByteArray& input = {});

// What the callable writes to standard error, caught at its descriptor (a library's own
// lines as well as the program's); it is restored however the callable ends.
QString standardErrorOf(const std::function<void()>& run);

// The example's database (examples/sales.sql) with that many orders instead of its
// 300, made by sqlite3 at path; false when it could not be made.
bool makeExampleDatabase(const QString& path, int orders);

// What python3's configparser reads in an INI file (keys as written, no interpolation):
// Expression printed, with c the parser; exitCode receives python's status.
QString configparser(const QString& iniPath, const QString& expression, int* exitCode = nullptr);

// Compiles a Free Pascal program (fpc -Mdelphi; a mode directive in the source wins)
// and returns the executable's path; empty when fpc is not installed. The executable is
// kept in a folder of the build tree that belongs to the calling test program, named
// after the source's content, so it is compiled once and reused by later runs. When
// the compile fails the result is empty and error (when given) receives fpc's output.
QString fpcProgram(const QString& pascalSource, QString* error = nullptr);

// Runs a converter of the form "program MODE INPUT-FILE OUTPUT-FILE" (the Free Pascal
// references use it) on input through private files and returns what it wrote;
// exitCode receives its status.
QByteArray runFileConverter(const QString& program, const char* mode, const QByteArray& input,
                            int* exitCode = nullptr);

// A server's connection facts from the environment that the test command sets
// (TLY_TEST_<KIND>_*). Empty when the server is not running.
QString serverSetting(const QString& kind, const QString& key);

// True when the test command asked every server test to run (CI): a missing
// server is then a failure, not a skip.
bool serversRequired();

// A file's whole content written (an existing file truncated) and read back; an
// unreadable file reads as empty.
void writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

// Makes a FIFO at path (in a private temporary folder); false when it cannot.
bool makeFifo(const QString& path);

// A process number that no process has any more: a child's that has ended.
qint64 endedProcess();

// What a reader of a named FIFO does, within a time limit: "" when it returns, else the
// exception it raises as "CLASS: MESSAGE" (the platform's class names). A reader still
// blocked after the limit (waiting for a writer that never comes) is released by opening
// and closing the FIFO's writing end and gives "blocked": a regression fails quickly
// instead of hanging the test program.
QString outcomeOnFifo(const QString& fifo, const std::function<void()>& reader, int milliseconds = 5000);

// The work this process does from the moment the object is made, as the kernel counts
// it: how far its resident memory rose above what it held then (the peak mark VmHWM,
// restarted through /proc/self/clear_refs), and the bytes it handed to write calls
// since (wchar of /proc/self/io). A count the kernel does not give raises
// std::runtime_error, which fails the test.
class TWorkSince {
public:
    TWorkSince();
    qint64 MemoryKb() const;
    qint64 BytesWritten() const;

private:
    qint64 residentKb_;
    qint64 written_;
};

// A full disk for the life of the object: the process may write no file beyond Bytes
// (the file size limit), and such a write fails with EFBIG instead of ending the
// process. The limit in force before comes back when the object goes.
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(qint64 Bytes);
    ~TFileSizeLimit();
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

private:
    qint64 softLimit_;
    void (*previousHandler_)(int);
};

// The program's signal handlers for the life of the object, as the program installs
// them (rtl::InstallInterruptHandlers), the process's own back afterwards and the note
// forgotten; SIGPIPE's too, which a run that a signal ended ignores. Ignored: the one
// signal the process starts with ignored.
class TInterruptHandlers {
public:
    explicit TInterruptHandlers(int Ignored = 0);
    ~TInterruptHandlers();
    TInterruptHandlers(const TInterruptHandlers&) = delete;
    TInterruptHandlers& operator=(const TInterruptHandlers&) = delete;

private:
    struct sigaction saved_[3] {};
    struct sigaction savedPipe_ {};
};

// A port on loopback where a server takes connections and never answers, as a hung
// one does, or one behind a firewall that drops its answers: the connections wait in
// its queue, never accepted, until the object goes.
class TSilentServer {
public:
    TSilentServer();
    ~TSilentServer();
    TSilentServer(const TSilentServer&) = delete;
    TSilentServer& operator=(const TSilentServer&) = delete;

    // "127.0.0.1:PORT"; empty when no port could be had.
    QString Address() const;
    // A connection waits in the queue now.
    bool Connected() const;

private:
    int socket_ = -1;
    int port_ = 0;
};

// A print scheduler that gives no answer a run can use (tests/fixtures/printing/
// scheduler_stand_in.py): "closing" takes each connection and closes it, "error"
// answers HTTP 500, "hold" (with Upstream, "host:port") passes every request on to that
// scheduler but those of a kind Held names ("ppd" for a queue's PPD, or an IPP
// operation's name such as "Send-Document"), which it reads whole and never answers,
// those of a kind Refused names, which it answers "404 Not Found" (a queue without a
// PPD), and those of a kind Unanswered names, which it passes on and whose answers it
// drops (the scheduler carries them out). Ended when it goes.
class TSchedulerStandIn {
public:
    explicit TSchedulerStandIn(const QString& Kind, const QString& Upstream = {}, const QStringList& Held = {},
                               const QStringList& Refused = {}, const QStringList& Unanswered = {});
    ~TSchedulerStandIn();
    TSchedulerStandIn(const TSchedulerStandIn&) = delete;
    TSchedulerStandIn& operator=(const TSchedulerStandIn&) = delete;

    // "127.0.0.1:PORT"; empty when it did not start.
    const QString& Address() const { return address_; }
    // The requests a "hold" was asked so far, in the order they came: "ppd", an IPP
    // operation's name, or the method and path of another request; does not wait.
    QStringList Asked();
    // How many requests of that kind it holds whole and unanswered now (or passed on
    // unanswered); does not wait.
    int Held(const QString& Kind);

private:
    void readSaid();

    struct TProcess;
    std::unique_ptr<TProcess> process_;
    QString address_;
    QStringList asked_;
    QStringList held_;
};

// Embedded Firebird opens its database file for one process at a time, while ctest runs
// tests in parallel processes: a Firebird test holds an exclusive lock on a file beside
// the database until its process ends. So does a test of the print scheduler, whose
// queue saves every job in one folder. Other kinds need nothing.
void lockServer(const QString& kind);

} // namespace tlytest

// Fails a test whose outside checker is missing; what names it ("fpc",
// "python3-num2words"). The test command installs every checker, so a missing one is a
// fault of the machine, never a reason to pass quietly.
#define TLY_CHECKER_MISSING(what)                                                       \
    FAIL() << what << " is not installed: the test command installs every checker"

// Skips (locally) or fails (when servers are required) a test whose server is missing.
#define TLY_REQUIRE_SERVER(kind)                                                        \
    do {                                                                               \
        if (tlytest::serverSetting(kind, QStringLiteral("PORT")).isEmpty() &&           \
            tlytest::serverSetting(kind, QStringLiteral("DATABASE")).isEmpty()) {       \
            if (tlytest::serversRequired())                                            \
                FAIL() << "server " << qPrintable(QString(kind)) << " is not running";  \
            else                                                                       \
                GTEST_SKIP() << "server " << qPrintable(QString(kind)) << " is not running"; \
        }                                                                              \
        tlytest::lockServer(kind);                                                     \
    } while (0)
