// The example report exported to PDF by tlyview as a process, unattended, beside a bare
// Qt program that starts on the offscreen platform, loads the Liberation fonts and
// ends. Goal: the whole run takes at most three times the bare program's time. Peak
// memory of both is reported.
//
// Measured on this machine, quiet (load average about 1), RelWithDebInfo; means of 20
// repetitions of three runs each, in three runs of the benchmark:
//   tlyview   0.145-0.165 s, peak 39.5 MB
//   bare Qt   0.053-0.057 s, peak 19.7 MB
//   ratio     2.6-2.9 by the means (single repetitions 2.3 to 3.9: the virtual
//             machine's timing moves both programs by a third between runs)
// Before, on the machine shared with builds: tlyview 0.29-0.57 s, peak 47 MB, ratio 5
// to 6. The page file's size was asked of the system before every value read (33,000
// statx calls), its device was moved on every seek even when the next seek came
// before any read (7,332 lseek calls, now 2,734), ldconfig was started to find the
// SQLite library, and page 1 was drawn twice into page-sized pictures nobody looks at.
// What remains: loading and relocating tlyview's 80 libraries (Qt Widgets, CUPS and
// libzip with their TLS and Kerberos libraries, libpq; the dynamic loader is about
// 15 % of the run), the PDF writer's pre-scan and pages, and font loading.

#include "bench/support/ChildRun.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void BM_ExampleToPdf(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("sales.sqlite"));
    QProcess sqlite;
    sqlite.setStandardInputFile(QStringLiteral(TLY_SOURCE_DIR "/examples/sales.sql"));
    sqlite.start(QStringLiteral("sqlite3"), {db});
    if (!sqlite.waitForFinished() || sqlite.exitCode() != 0) {
        state.SkipWithError("sqlite3 could not make the example database");
        return;
    }
    QDir(dir.path()).mkdir(QStringLiteral("config"));
    QDir(dir.path()).mkdir(QStringLiteral("tmp"));
    const QStringList environment = {QStringLiteral("QT_QPA_PLATFORM=offscreen"),
                                     QStringLiteral("XDG_CONFIG_HOME=") + dir.filePath(QStringLiteral("config")),
                                     QStringLiteral("TMPDIR=") + dir.filePath(QStringLiteral("tmp"))};
    const QString pdf = dir.filePath(QStringLiteral("sales.pdf"));
    const QStringList arguments = {QStringLiteral(TLY_SOURCE_DIR "/examples/sales.drq"),
                                   QStringLiteral("/changedb=") + db, QStringLiteral("/exporttofile=") + pdf,
                                   QStringLiteral("/closewhendone")};
    for (auto _ : state) {
        TChildRun run;
        TChildRun bare;
        if (!RunProgramInChild(QStringLiteral(TLY_BIN_DIR "/bench_bare_qt_start"), {}, environment, {}, bare) ||
            !RunProgramInChild(QStringLiteral(TLY_BIN_DIR "/tlyview"), arguments, environment, pdf, run)) {
            state.SkipWithError("a program failed");
            return;
        }
        state.SetIterationTime(run.Seconds);
        state.counters["tlyview_s"] = run.Seconds;
        state.counters["bare_qt_s"] = bare.Seconds;
        state.counters["ratio"] = run.Seconds / bare.Seconds;
        state.counters["tlyview_peak_MB"] = run.PeakMB;
        state.counters["bare_qt_peak_MB"] = bare.PeakMB;
        state.counters["pdf_MB"] = run.FileMB;
    }
}
BENCHMARK(BM_ExampleToPdf)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
