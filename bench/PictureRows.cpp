// A picture on every row: a list report (seven of the export benchmark's columns, 52
// rows a page) with a small shape (4 x 4 mm) beside the row's labels, against the same
// report without it, run by tlyview and exported, each as a child process, at 20,000
// and 200,000 rows. Pairs of runs (four at 20,000 rows, two at 200,000), interleaved
// (with the shape first, then without it first), so that the ratio compares runs made
// under the same load; each side's processor time (user + system, from wait4) per row,
// its peak memory, and the ratio.
// Kinds: XLSX, HTML in both layouts (a picture file per shape), PDF, the static report
// (.srq) and pictures. A picture holds the pages one below the other, and the whole
// report would be a picture thousands of pages high, so the picture export takes the
// first ten pages: its cost per row is the formatting run's, its drawing a fixed cost.
// Counters: with_us_row and without_us_row, the processor time per row beyond that of
// a run of the first ten pages (starting, connecting and the files' fixed parts are no
// cost of the rows), and ratio_per_row, the one over the other; ratio_median, with /
// without of whole runs; over_MB, the peak with the shape less the peak without it;
// and in the 200,000-row case, when its kind's 20,000-row case ran before it,
// growth_with and growth_without: the cost per row at 200,000 rows over that at 20,000.
// Goals: HTML at most 3 x the report without the shape; XLSX at most 2 x; PDF, .srq and
// pictures near 1 x; growth near 1 for every kind; over_MB bounded, not growing with
// the rows.

#include "bench/support/TlyviewExport.h"

#include <QHash>
#include <benchmark/benchmark.h>

namespace {

using namespace exportbench;

constexpr qint64 SmallerRows = 20000, LargerRows = 200000;
// Ten pages of rows: as many pages as the picture export draws.
constexpr qint64 StartRows = 10 * RowsPerPage;

// More pairs of the shorter runs, whose times the machine's load sways more.
int roundsFor(qint64 Rows)
{
    return Rows >= LargerRows ? 2 : 4;
}

// The export benchmark's columns but the wide note, so that the shape fits beside them.
const TColumn Shown[] = {{"id", 12},     {"code", 20}, {"name", 34},  {"city", 24},
                         {"amount", 20}, {"born", 20}, {"region", 26}};

// A filled circle, 4 x 4 mm, 2 mm right of the last column.
const char* const Shape = "  object Mark: TXRShape\n    LeftMM = 158s\n    TopMM = 0.5s\n    WidthMM = 4s\n"
                          "    HeightMM = 4s\n    Shape = 2\n    BackgroundColor = '#3366CC'\n  end\n";

QString benchFolder()
{
    return BenchFolder(QStringLiteral("tly-bench-pictures"));
}

// The template with the shape or without it.
QString templatePath(bool WithShape)
{
    const QString path = benchFolder() + (WithShape ? QStringLiteral("/shape.drq") : QStringLiteral("/plain.drq"));
    WriteTemplate(path, ListTemplateText(Shown, WithShape ? QString::fromLatin1(Shape) : QString()));
    return path;
}

enum TKind { kXlsx, kHtml, kHtmlTable, kPdf, kSrq, kPicture };

struct TKindFacts {
    const char* Name;
    const char* Extension;
    QStringList Options;  // tlyview's further options
};

const TKindFacts Kinds[] = {
    {"xlsx", "xlsx", {}},
    {"html_divisions", "html", {}},
    {"html_table", "html", {QStringLiteral("/exportlayout=table")}},
    {"pdf", "pdf", {}},
    {"srq", "srq", {}},
    {"png_pages_1_10", "png", {QStringLiteral("/exportpagestart=1"), QStringLiteral("/exportpageend=10")}},
};

bool runExport(qint64 Rows, const TKindFacts& Kind, bool WithShape, TChildRun& Result)
{
    const QString folder = benchFolder();
    const QString out = folder + (WithShape ? QStringLiteral("/with.") : QStringLiteral("/without.")) +
                        QString::fromLatin1(Kind.Extension);
    return RunTlyviewExport(QStringLiteral(TLY_BIN_DIR "/tlyview"), templatePath(WithShape),
                            ListDatabase(folder, Rows), out, Kind.Options, BenchEnvironment(folder), Result);
}

// The cost per row of each kind's smaller case, with the shape and without it, for the
// larger case's growth.
QHash<int, std::pair<double, double>>& smallerCosts()
{
    static QHash<int, std::pair<double, double>> costs;
    return costs;
}

// Arguments: kind, rows.
void BM_PictureRows(benchmark::State& state)
{
    const int kind = int(state.range(0));
    const qint64 rows = state.range(1);
    const TKindFacts& facts = Kinds[kind];
    // Pairs of runs of Count rows, with the shape and without it.
    const auto pairs = [&](qint64 Count, TPairRuns& Runs) {
        return RunPairs(
            roundsFor(Count), [&](TChildRun& run) { return runExport(Count, facts, true, run); },
            [&](TChildRun& run) { return runExport(Count, facts, false, run); }, Runs);
    };
    for (auto _ : state) {
        TPairRuns runs;
        // And a run of ten pages, for the fixed cost of starting, connecting and writing
        // that the cost per row leaves out.
        TPairRuns start;
        if (!pairs(rows, runs) || !pairs(StartRows, start)) {
            state.SkipWithError("a run failed");
            return;
        }
        SetPairCounters(state, runs, "with", "without");
        state.SetIterationTime(state.counters["with_cpu_s"]);
        const auto perRow = [&](const std::vector<TChildRun>& large, const std::vector<TChildRun>& small) {
            std::vector<double> cpu, startCpu;
            for (const TChildRun& run : large)
                cpu.push_back(run.CpuSeconds);
            for (const TChildRun& run : small)
                startCpu.push_back(run.CpuSeconds);
            return (SpreadOf(cpu).Median - SpreadOf(startCpu).Median) * 1e6 / double(rows - StartRows);
        };
        const double with = perRow(runs.Ours, start.Ours);
        const double without = perRow(runs.Theirs, start.Theirs);
        state.counters["with_us_row"] = with;
        state.counters["without_us_row"] = without;
        state.counters["ratio_per_row"] = with / without;
        state.counters["over_MB"] = state.counters["with_peak_MB"] - state.counters["without_peak_MB"];
        auto& costs = smallerCosts();
        if (rows == SmallerRows) {
            costs.insert(kind, {with, without});
        } else if (costs.contains(kind)) {
            state.counters["growth_with"] = with / costs[kind].first;
            state.counters["growth_without"] = without / costs[kind].second;
        }
    }
    state.SetLabel(facts.Name);
}
// Every kind's smaller case runs before the larger ones.
BENCHMARK(BM_PictureRows)
    ->ArgsProduct({{kXlsx, kHtml, kHtmlTable, kPdf, kSrq, kPicture}, {SmallerRows, LargerRows}})
    ->ArgNames({"kind", "rows"})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

} // namespace
