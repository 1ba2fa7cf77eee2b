// A generated list report (8 columns, four of them Cyrillic, 52 rows a page) run by
// tlyview and exported, each as a child process, at 104,000 and 1,040,000 rows (2,000
// and 20,000 pages). Three pairs a case, interleaved (ours first, then theirs first,
// ...); each side's processor time from wait4 (user and system apart), wall time and
// peak memory, and the ratio of the processor times as smallest / median / largest.
//   PDF and XLSX: beside a floor program that reads the same rows with the sqlite3 API
//     and writes the same texts with libharu (one text object per cell, as ours) or the
//     same cells with libxlsxwriter in its constant-memory mode; the run that saves the
//     report as a static report (.srq) is measured once for its peak.
//   HTML (divisions, and the table) and delimited text: beside the .srq run.
//   A saved report to PDF: beside the template run to PDF.
// TLY_BENCH_TLYVIEW, when set, names the tlyview to run instead of the build's own.
// Goals: XLSX at most 2 x the floor (aim 1.5 x) at both sizes and its peak at most the
// .srq run's + 64 MiB at 1,040,000 rows; HTML divisions at most 2 x the .srq run at
// 1,040,000 rows, the table layout 1.5 x; PDF at most 2 x its floor; every export's
// peak at most the .srq run's + 64 MiB; the saved report at most 1.1 x the template.

#include "bench/support/TlyviewExport.h"

#include <QFile>
#include <benchmark/benchmark.h>

namespace {

using namespace exportbench;

constexpr int Rounds = 3;

QString benchFolder()
{
    return BenchFolder(QStringLiteral("tly-bench-export"));
}

QString databasePath(qint64 rows)
{
    return ListDatabase(benchFolder(), rows);
}

QString templatePath()
{
    const QString path = benchFolder() + QStringLiteral("/big.drq");
    WriteTemplate(path, ListTemplateText(Columns));
    return path;
}

enum TKind { kPdf, kXlsx, kHtml, kHtmlTable, kText };

struct TKindFacts {
    const char* Name;
    const char* Extension;
    const char* Option;  // a further option of tlyview's, or none
    const char* Floor;   // the floor program's kind, or none
    bool Grid;
    bool BandsToo;  // whether bands are exported objects too (text: only labels)
};

const TKindFacts Kinds[] = {
    {"pdf", "pdf", nullptr, "pdf", false, true},
    {"xlsx", "xlsx", nullptr, "xlsx", true, true},
    {"html_divisions", "html", nullptr, nullptr, false, true},
    {"html_table", "html", "/exportlayout=table", nullptr, true, true},
    {"text", "txt", nullptr, nullptr, true, false},
};

// tlyview on the report (or a saved report when Report names one) to File.
bool runTlyview(qint64 Rows, const QString& Report, const QString& File, const char* Option, TChildRun& Result)
{
    const QString database = Report.endsWith(QStringLiteral(".drq")) ? databasePath(Rows) : QString();
    return RunTlyviewExport(TlyviewProgram(), Report, database, File,
                            Option ? QStringList{QString::fromLatin1(Option)} : QStringList(),
                            BenchEnvironment(benchFolder()), Result);
}

bool runFloor(qint64 Rows, const char* Kind, const QString& File, TChildRun& Result)
{
    QFile::remove(File);
    return RunProgramInChild(QStringLiteral(TLY_BIN_DIR "/bench_export_floor"),
                             {QString::fromLatin1(Kind), databasePath(Rows), File}, BenchEnvironment(benchFolder()), File, Result);
}

qint64 pagesOf(qint64 Rows)
{
    return (Rows + RowsPerPage - 1) / RowsPerPage;
}

// Arguments: rows, kind.
void BM_Export(benchmark::State& state)
{
    const qint64 rows = state.range(0);
    const TKindFacts& kind = Kinds[state.range(1)];
    const QString report = templatePath();
    const QString folder = benchFolder();
    const QString out = folder + QStringLiteral("/out.") + QString::fromLatin1(kind.Extension);
    const QString floorOut = folder + QStringLiteral("/floor.") + QString::fromLatin1(kind.Extension);
    const auto saveSrq = [&](TChildRun& run) {
        return runTlyview(rows, report, folder + QStringLiteral("/out.srq"), nullptr, run);
    };
    for (auto _ : state) {
        TPairRuns runs;
        std::function<bool(TChildRun&)> theirs = saveSrq;
        if (kind.Floor)
            theirs = [&](TChildRun& floor) { return runFloor(rows, kind.Floor, floorOut, floor); };
        if (!RunPairs(Rounds, [&](TChildRun& ours) { return runTlyview(rows, report, out, kind.Option, ours); },
                      theirs, runs)) {
            state.SkipWithError("a run failed");
            return;
        }
        SetPairCounters(state, runs, "ours", kind.Floor ? "floor" : "srq");
        state.SetIterationTime(state.counters["ours_cpu_s"]);
        if (kind.Floor) {
            TChildRun srq;
            if (!saveSrq(srq)) {
                state.SkipWithError("the static report run failed");
                return;
            }
            state.counters["srq_peak_MB"] = srq.PeakMB;
            state.counters["srq_cpu_s"] = srq.CpuSeconds;
        }
        const double srqPeak = state.counters["srq_peak_MB"];
        const qint64 pages = pagesOf(rows);
        const double objects = double(rows + pages) * (ColumnCount + (kind.BandsToo ? 1 : 0));
        const double over = state.counters["ours_peak_MB"] - srqPeak;
        state.counters["over_srq_MB"] = over;
        if (kind.Grid)
            state.counters["over_srq_bytes_per_object"] = over * 1048576.0 / objects;
    }
    state.SetLabel(kind.Name);
}
BENCHMARK(BM_Export)
    ->ArgsProduct({{104000, 1040000}, {kPdf, kXlsx, kHtml, kHtmlTable, kText}})
    ->ArgNames({"rows", "kind"})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

// The saved report of the same run exported to PDF, beside the template run to PDF.
void BM_SavedReportToPdf(benchmark::State& state)
{
    const qint64 rows = state.range(0);
    const QString report = templatePath();
    const QString folder = benchFolder();
    const QString saved = folder + QStringLiteral("/saved.srq");
    for (auto _ : state) {
        TChildRun save;
        if (!runTlyview(rows, report, saved, nullptr, save)) {
            state.SkipWithError("the static report run failed");
            return;
        }
        TPairRuns runs;
        if (!RunPairs(
                Rounds, [&](TChildRun& run) { return runTlyview(rows, saved, folder + "/s.pdf", nullptr, run); },
                [&](TChildRun& run) { return runTlyview(rows, report, folder + "/t.pdf", nullptr, run); }, runs)) {
            state.SkipWithError("a run failed");
            return;
        }
        // The ratio is the saved report's processor time to the template run's.
        SetPairCounters(state, runs, "saved", "template");
        state.SetIterationTime(state.counters["saved_cpu_s"]);
    }
}
BENCHMARK(BM_SavedReportToPdf)
    ->Arg(104000)
    ->Arg(1040000)
    ->ArgName("rows")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

} // namespace
