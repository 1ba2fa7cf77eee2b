#include "TestSupport.h"

#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlInterrupt.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>
#include <QDir>
#include <dlfcn.h>
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang tells of the sanitizer through __has_feature, GCC through a macro of its own; both end in
// this one name, which lockServer tests.
#define TLY_ADDRESS_SANITIZER 1
#endif
#elif defined(__SANITIZE_ADDRESS__)
#define TLY_ADDRESS_SANITIZER 1
#endif
#if defined(TLY_ADDRESS_SANITIZER)
#include <sanitizer/lsan_interface.h>
#endif
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QFile>
#include <QSet>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <future>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <stdexcept>
#include <thread>

namespace {

// unixODBC loads its settings library for each connect and unloads it after, leaving
// its caches behind with no module name the leak checker could match; pinned for the
// life of the test program, the suppression for it applies.
const bool odbcSettingsLibraryPinned = [] {
    // RTLD_NODELETE keeps the library mapped whatever unloads follow. Where it is not installed
    // the constant is just false and the tests run on.
    return dlopen("libodbcinst.so.2", RTLD_NOW | RTLD_NODELETE) != nullptr;
}();

} // namespace

namespace tlytest {

QString fixturePath(const QString& relative)
{
    return QDir(QStringLiteral(TLY_FIXTURES_DIR)).filePath(relative);
}

QString sourcePath(const QString& relative)
{
    return QDir(QStringLiteral(TLY_SOURCE_DIR)).filePath(relative);
}

QString programFolder()
{
    return QFileInfo(QStringLiteral(TLY_XRPROBE)).absolutePath();
}

QString runProgram(const QString& program, const QStringList& args, int* exitCode,
                   const QByteArray& input)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(program, args);
    // A program that cannot be started gives -1 and an empty output, so a caller that passes no
    // exitCode cannot tell it from one that printed nothing.
    if (!process.waitForStarted(30000)) {
        if (exitCode)
            *exitCode = -1;
        return {};
    }
    process.write(input);
    // Ends the program's standard input, also when input is empty: one that reads to the end of
    // its input, as sqlite3 does with a script, would otherwise wait on.
    process.closeWriteChannel();
    process.waitForFinished(300000);
    // A program that crashed has no exit code of its own; it gives -1, which no normal exit on
    // this platform does.
    if (exitCode)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString standardErrorOf(const std::function<void()>& run)
{
    QTemporaryFile file;
    if (!file.open())
        return QStringLiteral("(no file for standard error)");
    // Text still in stdio's buffer was written before the callable and belongs to the old
    // descriptor, so it goes out before the switch; the flushes after the run likewise push the
    // callable's own text into the file before the descriptor goes back.
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(file.handle(), STDERR_FILENO);
    try {
        run();
    } catch (...) {
        std::fflush(stderr);
        ::dup2(saved, STDERR_FILENO);
        ::close(saved);
        throw;
    }
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    // The duplicated descriptor shares its offset with the file, which therefore stands at the end
    // of what was written.
    file.seek(0);
    return QString::fromLocal8Bit(file.readAll());
}

bool makeExampleDatabase(const QString& path, int orders)
{
    QByteArray sql = readFile(sourcePath(QStringLiteral("examples/sales.sql")));
    // The text to replace is 8 characters long and must stand in the script exactly so: with
    // orders 1000 it becomes "i < 1000)". An unreadable script reads as empty and ends here too.
    const qsizetype at = sql.indexOf("i < 300)");
    if (at < 0)
        return false;
    sql.replace(at, 8, "i < " + QByteArray::number(orders) + ")");
    int status = -1;
    runProgram(QStringLiteral("sqlite3"), {path}, &status, sql);
    return status == 0;
}

QString configparser(const QString& iniPath, const QString& expression, int* exitCode)
{
    // The expression is pasted into the script as Python code. ConfigParser.read passes over a
    // file it cannot open, so a missing INI file shows as an empty parser, not as an error of its
    // own.
    const QString script = QStringLiteral("import configparser, sys\nc = configparser.ConfigParser(interpolation=None)\n"
                                          "c.optionxform = str\nc.read(sys.argv[1])\nprint(%1)\n")
                               .arg(expression);
    return runProgram(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, iniPath}, exitCode).trimmed();
}

QStringList runProbe(const QString& name, const QStringList& cases, const QStringList& extraArgs)
{
    QByteArray input;
    // A case must hold no line break, or the probe would take it for two.
    for (const QString& c : cases)
        input += c.toUtf8() + '\n';
    const QString out =
        runProgram(QStringLiteral(TLY_XRPROBE), QStringList(extraArgs) << name, nullptr, input);
    QStringList lines = out.split(u'\n');
    // Only the piece after the final line break is dropped, so empty lines that the probe printed
    // stay: "a\n\n" gives "a" and "". No output at all gives an empty list.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QList<QStringList> runProbeCases(const QString& name, const QStringList& cases, const QStringList& extraArgs)
{
    // One entry for each case from the start, so a case that printed nothing keeps its place as an
    // empty list.
    QList<QStringList> outputs(cases.size());
    for (const QString& line : runProbe(name, cases, QStringList(extraArgs) << QStringLiteral("--numbered"))) {
        // The line "2<TAB>x<TAB>y" adds "x<TAB>y" to the second entry: only the first tab
        // separates. Lines without a tab or with a number outside 1 to the count of cases are left
        // out.
        const qsizetype tab = line.indexOf(u'\t');
        const qsizetype number = line.left(tab).toLongLong();
        if (tab > 0 && number >= 1 && number <= outputs.size())
            outputs[number - 1] << line.mid(tab + 1);
    }
    return outputs;
}

namespace {

// build/fpc/<test program>: the compiled references of one test program.
QString fpcFolder()
{
    // The link names the running executable, so each test program gets a folder of its own;
    // "tests" stands in when the link cannot be read.
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    const QString program = self.isEmpty() ? QStringLiteral("tests") : QFileInfo(self).fileName();
    return programFolder() + QStringLiteral("/../fpc/") + program;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

QString fpcProgram(const QString& pascalSource, QString* error)
{
    // Remembers successes by source path for the life of the process, so a source edited during a
    // run is not compiled again; a failure is not kept and the next call tries anew.
    static QHash<QString, QString> compiled;
    // Cleared first, so that an empty result with an empty error means that fpc is not installed,
    // and one with a text that the compile failed.
    if (error)
        error->clear();
    if (const auto it = compiled.constFind(pascalSource); it != compiled.constEnd())
        return it.value();
    const QString fpc = QStandardPaths::findExecutable(QStringLiteral("fpc"));
    if (fpc.isEmpty())
        return {};

    const QStringList options{QStringLiteral("-Mdelphi")};
    const QByteArray source = readAll(pascalSource);
    if (source.isEmpty()) {
        if (error)
            *error = QStringLiteral("cannot read ") + pascalSource;
        return {};
    }
    // The name carries the source's content, so an edited fixture is compiled afresh.
    const QByteArray key =
        QCryptographicHash::hash(source + options.join(u' ').toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    const QString baseName = QFileInfo(pascalSource).completeBaseName();
    const QString folder = fpcFolder();
    // For sums.pas this is "sums-" and 16 hex digits. The options are hashed with the source, so
    // changing them also leads to a new executable.
    const QString program = folder + u'/' + baseName + u'-' + QString::fromLatin1(key);
    if (!QFileInfo(program).isExecutable()) {
        // Test programs run in parallel: each compiles in a private folder of its own and
        // renames the result into place, which replaces any other copy atomically.
        QDir().mkpath(folder);
        // Made inside the target folder because rename cannot move a file from one file system to
        // another.
        QTemporaryDir work(folder + QStringLiteral("/build-XXXXXX"));
        if (!work.isValid()) {
            if (error)
                *error = QStringLiteral("cannot create a folder in ") + folder;
            return {};
        }
        int status = -1;
        const QString log = runProgram(fpc, QStringList(options) << QStringLiteral("-FE") + work.path()
                                                                  << QStringLiteral("-FU") + work.path()
                                                                  << pascalSource,
                                       &status);
        const QByteArray built = QFile::encodeName(work.filePath(baseName));
        // The rename is tried only after a compile that succeeded, so a broken build never takes
        // the final name.
        if (status != 0 || std::rename(built.constData(), QFile::encodeName(program).constData()) != 0) {
            if (error)
                *error = log.isEmpty() ? QStringLiteral("fpc failed on ") + pascalSource : log;
            return {};
        }
    }
    compiled.insert(pascalSource, program);
    return program;
}

QByteArray runFileConverter(const QString& program, const char* mode, const QByteArray& input, int* exitCode)
{
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in")), out = dir.filePath(QStringLiteral("out"));
    QFile file(in);
    if (!dir.isValid() || !file.open(QIODevice::WriteOnly) || file.write(input) != input.size()) {
        if (exitCode)
            *exitCode = -1;
        return {};
    }
    // Closing flushes the buffered input to disk before the converter opens the file by name.
    file.close();
    runProgram(program, {QString::fromLatin1(mode), in, out}, exitCode);
    // Read before the temporary folder is removed at return; a converter that wrote no file gives
    // an empty result.
    return readAll(out);
}

QString serverSetting(const QString& kind, const QString& key)
{
    // Kind and key may come in either case: "pg" and "port" read TLY_TEST_PG_PORT.
    const QByteArray var = QStringLiteral("TLY_TEST_%1_%2").arg(kind.toUpper(), key.toUpper()).toLatin1();
    return qEnvironmentVariable(var.constData());
}

bool serversRequired()
{
    return qEnvironmentVariable("TLY_REQUIRE_SERVERS") == u"1";
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // ADD_FAILURE marks the test as failed but does not end it, so the caller's next lines still
    // run.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << qPrintable(path);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

qint64 endedProcess()
{
    const pid_t child = ::fork();
    // _exit skips the exit handlers and static destructors that the child inherited, which would
    // otherwise run in it as well, such as the removal of the test program's state folder.
    if (child == 0)
        ::_exit(0);
    // Until it is waited for, an ended child stays as a zombie and its number is still taken.
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

namespace {

// The order ties each signal to its place in saved_, so the length must stay that of saved_.
constexpr int InterruptSignals[] = {SIGTERM, SIGINT, SIGHUP};

} // namespace

TInterruptHandlers::TInterruptHandlers(int Ignored)
{
    for (int i = 0; i < 3; ++i) {
        ::sigaction(InterruptSignals[i], nullptr, &saved_[i]);
        // Starts each signal from a known state, whatever an earlier test left. The default for
        // Ignored, 0, is no signal's number and so matches none.
        std::signal(InterruptSignals[i], InterruptSignals[i] == Ignored ? SIG_IGN : SIG_DFL);
    }
    ::sigaction(SIGPIPE, nullptr, &savedPipe_);
    // Comes after the loop, so that the handlers are installed over the dispositions set there,
    // and after everything has been saved.
    rtl::InstallInterruptHandlers();
}

TInterruptHandlers::~TInterruptHandlers()
{
    for (int i = 0; i < 3; ++i)
        ::sigaction(InterruptSignals[i], &saved_[i], nullptr);
    ::sigaction(SIGPIPE, &savedPipe_, nullptr);
    // Last, when the process's own handlers are back and the program's can no longer note a new
    // signal.
    rtl::ResetInterrupt();
}

TSilentServer::TSilentServer()
{
    socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port was left 0 in the address, so bind picks a free one and getsockname tells which.
    // The kernel completes connections for a listening socket by itself, so clients connect though
    // nothing accepts them. If any step fails port_ stays 0.
    if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(socket_, 16) != 0 || ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return;
    port_ = ntohs(address.sin_port);
}

TSilentServer::~TSilentServer()
{
    if (socket_ >= 0)
        ::close(socket_);
}

QString TSilentServer::Address() const
{
    return port_ > 0 ? QStringLiteral("127.0.0.1:%1").arg(port_) : QString();
}

bool TSilentServer::Connected() const
{
    // A listening socket is readable when a connection waits to be accepted; the timeout 0 makes
    // this a look, not a wait. poll passes over a negative descriptor, so a socket that was never
    // made gives false.
    pollfd waiting{socket_, POLLIN, 0};
    return ::poll(&waiting, 1, 0) == 1;
}

// Keeps QProcess out of the header; the unique_ptr needs this full type where the constructor and
// destructor are defined.
struct TSchedulerStandIn::TProcess {
    QProcess Process;
};

TSchedulerStandIn::TSchedulerStandIn(const QString& Kind, const QString& Upstream, const QStringList& Held,
                                     const QStringList& Refused, const QStringList& Unanswered)
    : process_(std::make_unique<TProcess>())
{
    QStringList arguments{fixturePath(QStringLiteral("printing/scheduler_stand_in.py")), Kind};
    // The three lists go by position, each as one comma-separated argument, so an empty one must
    // still be passed to hold its place.
    if (!Upstream.isEmpty())
        arguments << Upstream << Held.join(u',') << Refused.join(u',') << Unanswered.join(u',');
    process_->Process.start(QStringLiteral("python3"), arguments);
    if (process_->Process.waitForStarted(10000) && process_->Process.waitForReadyRead(10000))
        address_ = QStringLiteral("127.0.0.1:") + QString::fromLatin1(process_->Process.readLine()).trimmed();
}

TSchedulerStandIn::~TSchedulerStandIn()
{
    process_->Process.kill();
    // Waits for the killed process to be gone, since destroying a QProcess that still runs blocks
    // and warns.
    process_->Process.waitForFinished(10000);
}

void TSchedulerStandIn::readSaid()
{
    // Without an event loop nothing else fetches the pipe's data; a wait of 0 takes what is there
    // and returns.
    process_->Process.waitForReadyRead(0);
    // A line that has only partly arrived stays in the buffer for the next call.
    while (process_->Process.canReadLine()) {
        const QString line = QString::fromLatin1(process_->Process.readLine()).trimmed();
        if (line.startsWith(QStringLiteral("asked ")))
            asked_ << line.mid(6);
        else if (line.startsWith(QStringLiteral("held ")))
            held_ << line.mid(5);
    }
}

QStringList TSchedulerStandIn::Asked()
{
    readSaid();
    return asked_;
}

int TSchedulerStandIn::Held(const QString& Kind)
{
    readSaid();
    // Entries are never taken out of held_, so this counts the reports of that exact name since
    // the start.
    return int(held_.count(Kind));
}

bool makeFifo(const QString& path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

namespace {

// A count of a /proc/self file whose lines read "Key: value".
qint64 procCount(const char* file, const char* key)
{
    // For VmRSS, the line "VmRSS:   1234 kB" gives 1234: the key and colon are cut off, then the
    // unit. The colon in the comparison keeps a longer key with the same beginning from matching.
    QFile counts(QStringLiteral("/proc/self/") + QLatin1String(file));
    if (counts.open(QIODevice::ReadOnly))
        for (const QByteArray& line : counts.readAll().split('\n'))
            if (line.startsWith(QByteArray(key) + ':'))
                return line.mid(qsizetype(qstrlen(key)) + 1).trimmed().split(' ').value(0).toLongLong();
    throw std::runtime_error(std::string("no ") + key + " in /proc/self/" + file);
}

} // namespace

// The resident size is read before the peak is restarted, so the rise is measured from what the
// process held at that moment.
TWorkSince::TWorkSince() : residentKb_(procCount("status", "VmRSS")), written_(procCount("io", "wchar"))
{
    QFile peak(QStringLiteral("/proc/self/clear_refs"));
    // Writing "5" sets the peak back to the present resident size. Unbuffered, the write reaches
    // the kernel at once and a refusal shows here.
    if (!peak.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || peak.write("5") != 1)
        throw std::runtime_error("the peak mark cannot be restarted through /proc/self/clear_refs");
}

qint64 TWorkSince::MemoryKb() const
{
    // Peak, not present, memory: from 50000 kB, a rise to 80000 gives 30000 even when it has been
    // freed since.
    return procCount("status", "VmHWM") - residentKb_;
}

qint64 TWorkSince::BytesWritten() const
{
    return procCount("io", "wchar") - written_;
}

TFileSizeLimit::TFileSizeLimit(qint64 Bytes)
{
    struct rlimit limit {};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    softLimit_ = qint64(limit.rlim_cur);
    // SIGXFSZ would end the process by default, so it is ignored before the limit is in force.
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered; with the hard one untouched, an unprivileged process may
    // raise it again in the destructor.
    limit.rlim_cur = rlim_t(Bytes);
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

TFileSizeLimit::~TFileSizeLimit()
{
    struct rlimit limit {};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = rlim_t(softLimit_);
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previousHandler_);
}

QString outcomeOnFifo(const QString& fifo, const std::function<void()>& reader, int milliseconds)
{
    auto outcome = std::make_shared<std::promise<QString>>();
    std::future<QString> done = outcome->get_future();
    // The worker takes its own copies of the callable and of the promise's pointer, so it depends
    // on no reference to this call's variables.
    std::thread worker([reader, outcome] {
        try {
            reader();
            outcome->set_value(QString());
        } catch (const rtl::Exception& e) {
            outcome->set_value(e.ClassName() + QStringLiteral(": ") + e.Message());
        } catch (const std::exception& e) {
            outcome->set_value(QString::fromUtf8(e.what()));
        }
    });
    if (done.wait_for(std::chrono::milliseconds(milliseconds)) == std::future_status::ready) {
        worker.join();
        return done.get();
    }
    // A reader blocked in open() sees a writer come and go; one blocked in read() sees
    // the end of the file.
    const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    // With O_NONBLOCK the open fails at once when no one has the FIFO open for reading, instead of
    // blocking this thread as well.
    if (fd >= 0)
        ::close(fd);
    // Waits until the released reader has ended; what it then returned or raised is dropped, as
    // the time limit has already decided the outcome.
    worker.join();
    return QStringLiteral("blocked");
}

void lockServer(const QString& kind)
{
    const bool firebird = kind.compare(u"FB", Qt::CaseInsensitive) == 0;
    const bool scheduler = kind.compare(u"CUPS", Qt::CaseInsensitive) == 0;
    if (!firebird && !scheduler)
        return;
    // A second flock through a new open of the same file would wait for this process's own first
    // lock for ever, so each kind is locked once per process.
    static QSet<QString> held;
    if (held.contains(kind.toUpper()))
        return;
    // The scheduler's queue saves every test's jobs in one folder: a test that finds its
    // job there, or counts the queue's jobs, must not see another test's.
    const QString beside = firebird ? serverSetting(kind, QStringLiteral("DATABASE"))
                                    : serverSetting(kind, QStringLiteral("JOBS"));
    if (beside.isEmpty())
        return;
    // Left open on purpose: the lock ends with the process, after the engine let go.
    const int fd = ::open(QFile::encodeName(beside + QStringLiteral(".testlock")).constData(),
                          O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // Waits without a limit until the process that holds the lock ends. O_CLOEXEC keeps programs
    // started from here from inheriting the descriptor and holding the lock longer than this
    // process.
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0)
        return;
    held.insert(kind.toUpper());
    if (!firebird)
        return;
#if defined(TLY_ADDRESS_SANITIZER)
    // The leak checker cannot stop the embedded engine's threads at exit and crashes
    // there; it checks now, before the engine starts, and not again.
    __lsan_do_leak_check();
#endif
}

} // namespace tlytest
