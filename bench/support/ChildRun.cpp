/*
 * Measures work in a forked child process and takes that child's processor time and peak memory
 * from wait4. One path runs a callable in the forked copy, which sends its wall time back through
 * a pipe; the other execs a program and can meanwhile poll its command line for a marker argument.
 * Both fill a TChildRun. RunPairs collects such results in alternating order, and SetPairCounters
 * reduces them to medians, largest peaks and ratios per pair.
 */
#include "bench/support/ChildRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <vector>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void setUsage(const rusage& usage, TChildRun& result)
{
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    result.UserSeconds = seconds(usage.ru_utime);
    result.SystemSeconds = seconds(usage.ru_stime);
    result.CpuSeconds = result.UserSeconds + result.SystemSeconds;
    // Linux gives ru_maxrss in kilobytes, so 204800 becomes 200 MB.
    result.PeakMB = usage.ru_maxrss / 1024.0;
}

} // namespace

TSpread SpreadOf(std::vector<double> Values)
{
    if (Values.empty())
        return {};
    std::sort(Values.begin(), Values.end());
    const std::size_t n = Values.size();
    // Of 1, 3, 8 and 10 the middle two stand at indexes 1 and 2 and give 5.5; of three values
    // index 1 is the median.
    const double median = n % 2 ? Values[n / 2] : (Values[n / 2 - 1] + Values[n / 2]) / 2;
    return {Values.front(), median, Values.back()};
}

bool RunInChild(const std::function<void(const QString& File)>& Work, const QString& FileName, TChildRun& Result)
{
    // Removed with its contents on return, so the file's size is read before that. The child
    // leaves through _exit, which runs no destructors, and so does not remove the folder under the
    // parent.
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(FileName);
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return false;
    const pid_t pid = fork();
    if (pid == 0) {
        const auto start = std::chrono::steady_clock::now();
        try {
            Work(file);
        } catch (const std::exception& e) {
            // The exception has to end here: passing it on would unwind into the caller's code in
            // a second copy of the benchmark program.
            std::fprintf(stderr, "%s\n", e.what());
            _exit(1);
        }
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        [[maybe_unused]] const ssize_t n = write(pipeFds[1], &elapsed, sizeof elapsed);
        _exit(0);
    }
    // The parent's copy of the write end must go before the read. Otherwise a child that dies
    // without writing leaves the read waiting for an end of file that cannot come.
    close(pipeFds[1]);
    const bool read = ::read(pipeFds[0], &Result.Seconds, sizeof Result.Seconds) == sizeof Result.Seconds;
    close(pipeFds[0]);
    int status = 0;
    rusage usage {};
    wait4(pid, &status, 0, &usage);
    setUsage(usage, Result);
    Result.FileMB = QFileInfo(file).size() / 1048576.0;
    return read && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

namespace {

QByteArray commandLineOf(pid_t Process)
{
    const QByteArray path = "/proc/" + QByteArray::number(Process) + "/cmdline";
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    // One read takes at most 4096 bytes, so the marker has to lie within that much of the command
    // line.
    char buffer[4096];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    return n > 0 ? QByteArray(buffer, n) : QByteArray();
}

// True once Process has ended, left to be reaped.
bool exited(pid_t Process)
{
    // WNOWAIT leaves the status for the later wait4. With WNOHANG waitid also returns 0 when
    // nothing has ended; si_pid then stays 0, hence the comparison.
    siginfo_t info{};
    return ::waitid(P_PID, Process, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == Process;
}

bool runProgram(const QString& Program, const QStringList& Arguments, const QStringList& Environment,
                const QString& OutputFile, const QByteArray* Marker, TChildRun& Result)
{
    // The argv pointers lead into these arrays, so the list must stay alive and unchanged until
    // exec.
    QList<QByteArray> argumentBytes{QFile::encodeName(Program)};
    for (const QString& a : Arguments)
        argumentBytes << a.toLocal8Bit();
    QList<QByteArray> environmentBytes;
    for (const QString& e : Environment)
        environmentBytes << e.toLocal8Bit();
    std::vector<char*> argv;
    for (QByteArray& a : argumentBytes)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // Started before the fork, so the wall time includes exec and the loading of the program;
    // RunInChild times the work alone.
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        // Runs after the fork, so the parent's environment stays as it was.
        for (QByteArray& e : environmentBytes)
            putenv(e.data());
        execv(argv[0], argv.data());
        _exit(127);
    }
    if (pid < 0)
        return false;
    if (Marker)
        Result.ExecToMainSeconds = ArgumentShownSeconds(pid, *Marker, 30);
    int status = 0;
    rusage usage {};
    wait4(pid, &status, 0, &usage);
    Result.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    setUsage(usage, Result);
    Result.FileMB = OutputFile.isEmpty() ? 0 : QFileInfo(OutputFile).size() / 1048576.0;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

bool RunProgramInChild(const QString& Program, const QStringList& Arguments, const QStringList& Environment,
                       const QString& OutputFile, TChildRun& Result)
{
    return runProgram(Program, Arguments, Environment, OutputFile, nullptr, Result);
}

bool RunProgramWatchingArgument(const QString& Program, const QStringList& Arguments, const QStringList& Environment,
                                const QString& OutputFile, const QByteArray& Marker, TChildRun& Result)
{
    return runProgram(Program, Arguments, Environment, OutputFile, &Marker, Result) && Result.ExecToMainSeconds >= 0;
}

double ArgumentShownSeconds(pid_t Process, const QByteArray& Marker, double TimeoutSeconds)
{
    using TClock = std::chrono::steady_clock;
    const auto end = TClock::now() + std::chrono::duration_cast<TClock::duration>(
                                         std::chrono::duration<double>(TimeoutSeconds));
    TClock::time_point shown{};
    // Polls without a pause: the result is only as fine as the gap between two reads.
    while (TClock::now() < end) {
        const QByteArray line = commandLineOf(Process);
        const auto now = TClock::now();
        const bool seen = shown != TClock::time_point{};
        if (line.contains(Marker)) {
            if (!seen)
                shown = now;
        } else if (seen) {
            return std::chrono::duration<double>(now - shown).count();
        } else if (line.isEmpty() && exited(Process)) {
            // Gone before its arguments ever showed: exec failed.
            return -1;
        }
        // An empty line before that is the moment of exec itself, when the process
        // has no memory to read.
    }
    return -1;
}

bool RunPairs(int Rounds, const std::function<bool(TChildRun&)>& Ours, const std::function<bool(TChildRun&)>& Theirs,
              TPairRuns& Runs)
{
    for (int round = 0; round < Rounds; ++round) {
        TChildRun ours, theirs;
        const auto runOurs = [&] { return Ours(ours); };
        const auto runTheirs = [&] { return !Theirs || Theirs(theirs); };
        // The first failure skips the other side and drops the whole pair, so equal indexes in
        // Ours and Theirs belong to the same round.
        if (!(round % 2 == 0 ? runOurs() && runTheirs() : runTheirs() && runOurs()))
            return false;
        Runs.Ours.push_back(ours);
        if (Theirs)
            Runs.Theirs.push_back(theirs);
    }
    return true;
}

void SetPairCounters(benchmark::State& State, const TPairRuns& Runs, const std::string& OursName,
                     const std::string& TheirsName)
{
    const auto side = [&State](const std::vector<TChildRun>& runs, const std::string& name) {
        std::vector<double> cpu, user, system, wall, toMain;
        double peak = 0;
        for (const TChildRun& run : runs) {
            if (run.ExecToMainSeconds >= 0)
                toMain.push_back(run.ExecToMainSeconds * 1000);
            cpu.push_back(run.CpuSeconds);
            user.push_back(run.UserSeconds);
            system.push_back(run.SystemSeconds);
            wall.push_back(run.Seconds);
            peak = std::max(peak, run.PeakMB);
        }
        State.counters[name + "_cpu_s"] = SpreadOf(cpu).Median;
        State.counters[name + "_user_s"] = SpreadOf(user).Median;
        State.counters[name + "_sys_s"] = SpreadOf(system).Median;
        State.counters[name + "_wall_s"] = SpreadOf(wall).Median;
        State.counters[name + "_peak_MB"] = peak;
        if (!toMain.empty())
            State.counters[name + "_exec_to_main_ms"] = SpreadOf(toMain).Median;
    };
    side(Runs.Ours, OursName);
    if (Runs.Theirs.empty())
        return;
    side(Runs.Theirs, TheirsName);
    // Ratios are taken within a round, then spread: 2 s against 4 s and 3 s against 4 s give 0.5
    // and 0.75, with a median of 0.625.
    std::vector<double> ratios;
    for (std::size_t i = 0; i < Runs.Ours.size() && i < Runs.Theirs.size(); ++i)
        ratios.push_back(Runs.Ours[i].CpuSeconds / Runs.Theirs[i].CpuSeconds);
    const TSpread ratio = SpreadOf(ratios);
    State.counters["ratio_min"] = ratio.Min;
    State.counters["ratio_median"] = ratio.Median;
    State.counters["ratio_max"] = ratio.Max;
}
