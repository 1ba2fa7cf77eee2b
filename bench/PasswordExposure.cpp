// How long a password given on tlyview's command line can be read by every user of the
// machine through /proc/PID/cmdline: from the moment the new program's arguments show
// there (exec) until the program has taken the value out of its argument memory, the
// first thing its main does. Before main the system loads and relocates the program's
// libraries and runs their initialisers. Beside it a bare program linked with Qt's
// widgets that clears its arguments first thing too: the time Qt's loading takes.
// Both are started alike (fork and exec, offscreen), their command line read as fast
// as it can be, and stopped once the value is gone.
// The README's advice stands beside the option: a password belongs in an action file
// readable only by its owner.

#include "bench/support/ChildRun.h"

#include <QByteArray>
#include <QList>
#include <benchmark/benchmark.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

const QByteArray Secret = "/password=BenchSecret42";

// The seconds Program's command line showed the password; negative when it never
// showed it (the value went before the first look) or never lost it within 30 s.
double exposure(const char* Program)
{
    QList<QByteArray> environment{"QT_QPA_PLATFORM=offscreen"};
    for (char** e = environ; *e; ++e)
        if (!QByteArray(*e).startsWith("QT_QPA_PLATFORM="))
            environment << *e;
    std::vector<char*> envp;
    for (QByteArray& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    QByteArray program(Program);
    QByteArray secret = Secret;
    char* argv[] = {program.data(), secret.data(), nullptr};
    const pid_t child = ::fork();
    if (child == 0) {
        ::execve(argv[0], argv, envp.data());
        ::_exit(127);
    }
    if (child < 0)
        return -1;
    const double seconds = ArgumentShownSeconds(child, Secret, 30);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    return seconds;
}

// Pairs taken in turn, tlyview first in even rounds and the bare program first in odd
// ones, so that a change in the machine's load falls on both.
void BM_PasswordShownBeforeMain(benchmark::State& State)
{
    std::vector<double> ours, theirs;
    for (auto _ : State) {
        const bool oursFirst = ours.size() % 2 == 0;
        const double first = exposure(oursFirst ? TLY_BIN_DIR "/tlyview" : TLY_BIN_DIR "/bench_bare_qt_hide");
        const double second = exposure(oursFirst ? TLY_BIN_DIR "/bench_bare_qt_hide" : TLY_BIN_DIR "/tlyview");
        if (first < 0 || second < 0) {
            State.SkipWithError("the password never showed, or never went");
            return;
        }
        ours.push_back(oursFirst ? first : second);
        theirs.push_back(oursFirst ? second : first);
        State.SetIterationTime(ours.back());
    }
    const TSpread tlyview = SpreadOf(ours);
    const TSpread bare = SpreadOf(theirs);
    State.counters["tlyview_median_ms"] = tlyview.Median * 1000;
    State.counters["tlyview_max_ms"] = tlyview.Max * 1000;
    State.counters["bare_qt_median_ms"] = bare.Median * 1000;
    State.counters["bare_qt_max_ms"] = bare.Max * 1000;
    State.counters["ratio_of_medians"] = bare.Median > 0 ? tlyview.Median / bare.Median : 0;
}
BENCHMARK(BM_PasswordShownBeforeMain)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
