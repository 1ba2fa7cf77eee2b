// tlyview as a process, unattended, beside a bare Qt program on the offscreen
// platform, five pairs interleaved (ours first, then the bare one first, ...); each
// side's processor time from wait4 (user and system apart) and peak memory, and the
// ratio of the processor times as smallest / median / largest of the pairs. Each run
// also shows its time from exec to main: both programs take a marker argument out of
// their argument memory first thing (tlyview as a password), watched on /proc.
//   ExampleToPdf: the example report to PDF, beside the bare program loading the
//     Liberation fonts as ours does. Goal: at most 3 x.
//   StartUp (start_up:1): the example report on a database of one order to delimited
//     text, beside the bare program doing nothing. Goal: at most 1.5 x.
//   The same run beside the bare program doing what every run must before its own work
//     (start_up:2: the font database filled, the print scheduler asked through the print
//     library): what is left above 1 x is the program's own. No goal.

#include "bench/support/ChildRun.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kRounds = 5;

bool runSqlite(const QString& Database, const QStringList& Arguments, const QString& Input)
{
    QProcess sqlite;
    if (!Input.isEmpty())
        sqlite.setStandardInputFile(Input);
    sqlite.start(QStringLiteral("sqlite3"), QStringList{Database} + Arguments);
    return sqlite.waitForFinished() && sqlite.exitStatus() == QProcess::NormalExit && sqlite.exitCode() == 0;
}

// Arguments: 0 the example to PDF; 1 and 2 one order to text, beside the bare program
// doing nothing (1) or what every run must (2).
void BM_Example(benchmark::State& state)
{
    const bool startUp = state.range(0) != 0;
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("sales.sqlite"));
    if (!runSqlite(db, {}, QStringLiteral(TLY_SOURCE_DIR "/examples/sales.sql")) ||
        (startUp && !runSqlite(db, {QStringLiteral("DELETE FROM orders WHERE rowid > 1")}, {}))) {
        state.SkipWithError("sqlite3 could not make the example database");
        return;
    }
    QDir(dir.path()).mkdir(QStringLiteral("config"));
    QDir(dir.path()).mkdir(QStringLiteral("tmp"));
    const QStringList environment = {QStringLiteral("QT_QPA_PLATFORM=offscreen"),
                                     QStringLiteral("XDG_CONFIG_HOME=") + dir.filePath(QStringLiteral("config")),
                                     QStringLiteral("TMPDIR=") + dir.filePath(QStringLiteral("tmp"))};
    const QString out = dir.filePath(startUp ? QStringLiteral("sales.txt") : QStringLiteral("sales.pdf"));
    // A password's value: tlyview takes it out first thing in main; SQLite asks for none.
    const QByteArray marker = "/password=ExecToMain42";
    const QStringList arguments = {QStringLiteral(TLY_SOURCE_DIR "/examples/sales.drq"),
                                   QStringLiteral("/changedb=") + db, QStringLiteral("/exporttofile=") + out,
                                   QStringLiteral("/closewhendone"), QString::fromLatin1(marker)};
    const QString bareMode = state.range(0) == 0   ? QStringLiteral("fonts")
                             : state.range(0) == 1 ? QStringLiteral("none")
                                                   : QStringLiteral("must");
    const QStringList bareArguments = {bareMode, QString::fromLatin1(marker)};
    for (auto _ : state) {
        TPairRuns runs;
        if (!RunPairs(
                kRounds,
                [&](TChildRun& run) {
                    return RunProgramWatchingArgument(QStringLiteral(TLY_BIN_DIR "/tlyview"), arguments, environment,
                                                      out, marker, run);
                },
                [&](TChildRun& run) {
                    return RunProgramWatchingArgument(QStringLiteral(TLY_BIN_DIR "/bench_bare_qt_start"),
                                                      bareArguments, environment, {}, marker, run);
                },
                runs)) {
            state.SkipWithError("a program failed");
            return;
        }
        SetPairCounters(state, runs, "tlyview", "bare_qt");
        state.SetIterationTime(state.counters["tlyview_cpu_s"]);
    }
    state.SetLabel(!startUp ? "the example to PDF"
                   : state.range(0) == 1 ? "one order to text, the bare program doing nothing"
                                         : "one order to text, the bare program doing what every run must");
}
BENCHMARK(BM_Example)->Arg(0)->Arg(1)->Arg(2)->ArgName("start_up")->Iterations(1)->UseManualTime()->Unit(
    benchmark::kMillisecond);

} // namespace
