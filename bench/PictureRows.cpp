// A picture on every row: a list report (seven of the export benchmark's columns, 52
// rows a page) with a small shape (4 x 4 mm) beside the row's labels, against the same
// report without it, run by tlyview and exported, each as a child process, at 20,000
// and 200,000 rows, and at ten pages for the fixed cost. Three rounds, each running
// every size with the shape and without it in turn, so that the ratios and the growth
// compare runs made under the same load; each run's processor time is user + system
// from wait4, its peak memory the child's own.
// Kinds: XLSX, HTML in both layouts (a picture file per shape), PDF, the static report
// (.srq) and pictures. A picture holds the pages one below the other, and the whole
// report would be a picture thousands of pages high, so the picture export takes the
// first ten pages: its cost per row is the formatting run's, its drawing a fixed cost.
// Counters, per size (_20k, _200k): with_us_row and without_us_row, the median
// processor time per row beyond that of the run of ten pages (starting, connecting and
// the files' fixed parts are no cost of the rows), and ratio, the one over the other;
// with_peak_MB, and over_MB, the peak with the shape less the peak without it. Then
// growth_with and growth_without, the cost per row at 200,000 rows over that at
// 20,000, and ratio_whole_200k, with / without of whole runs at 200,000 rows.
// TLY_BENCH_TLYVIEW, when set, names the tlyview to run instead of the build's own.
// Goals: HTML at most 3 x the report without the shape; XLSX at most 2 x; PDF, .srq and
// pictures near 1 x; growth near 1 for every kind; over_MB bounded, not growing with
// the rows.

#include "bench/support/TlyviewExport.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace {

using namespace exportbench;

constexpr qint64 SmallerRows = 20000, LargerRows = 200000;
// Ten pages of rows: as many pages as the picture export draws.
constexpr qint64 StartRows = 10 * RowsPerPage;

constexpr int Rounds = 3;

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

// The build's tlyview, or the one TLY_BENCH_TLYVIEW names (another build's, to compare).
QString tlyviewProgram()
{
    const QString other = qEnvironmentVariable("TLY_BENCH_TLYVIEW");
    return other.isEmpty() ? QStringLiteral(TLY_BIN_DIR "/tlyview") : other;
}

bool runExport(qint64 Rows, const TKindFacts& Kind, bool WithShape, TChildRun& Result)
{
    const QString folder = benchFolder();
    // A file of each size and side: a run replaces the output of the same size, as a
    // user's export replaces the one before, and HTML's pictures folder with it.
    const QString out = folder + (WithShape ? QStringLiteral("/with-") : QStringLiteral("/without-")) +
                        QString::number(Rows) + QLatin1Char('.') + QString::fromLatin1(Kind.Extension);
    return RunTlyviewExport(tlyviewProgram(), templatePath(WithShape),
                            ListDatabase(folder, Rows), out, Kind.Options, BenchEnvironment(folder), Result);
}

// The runs of one size, with the shape and without it.
struct TSizeRuns {
    qint64 Rows = 0;
    std::vector<double> With, Without;  // processor seconds
    double WithPeak = 0, WithoutPeak = 0;
};

double median(const std::vector<double>& Values)
{
    return SpreadOf(Values).Median;
}

// Argument: the kind. Each round runs every size with the shape and without it, in
// turn, the side that starts changing from round to round: a change in the machine's
// load falls on both sides and on both sizes alike.
void BM_PictureRows(benchmark::State& state)
{
    const TKindFacts& facts = Kinds[state.range(0)];
    for (auto _ : state) {
        // The run of ten pages gives the fixed cost of starting, connecting and writing
        // the files' fixed parts, which the cost per row leaves out.
        TSizeRuns sizes[] = {{StartRows, {}, {}}, {SmallerRows, {}, {}}, {LargerRows, {}, {}}};
        std::vector<double> wholeRatios;
        for (int round = 0; round < Rounds; ++round) {
            for (TSizeRuns& size : sizes) {
                TChildRun with, without;
                const bool withFirst = round % 2 == 0;
                if (!runExport(size.Rows, facts, withFirst, withFirst ? with : without) ||
                    !runExport(size.Rows, facts, !withFirst, withFirst ? without : with)) {
                    state.SkipWithError("a run failed");
                    return;
                }
                size.With.push_back(with.CpuSeconds);
                size.Without.push_back(without.CpuSeconds);
                size.WithPeak = std::max(size.WithPeak, with.PeakMB);
                size.WithoutPeak = std::max(size.WithoutPeak, without.PeakMB);
                if (size.Rows == LargerRows)
                    wholeRatios.push_back(with.CpuSeconds / without.CpuSeconds);
            }
        }
        const TSizeRuns& start = sizes[0];
        double withCosts[2] = {}, withoutCosts[2] = {};
        for (int i = 0; i < 2; ++i) {
            const TSizeRuns& size = sizes[i + 1];
            const std::string name = size.Rows == SmallerRows ? "20k" : "200k";
            const double rows = double(size.Rows - start.Rows);
            withCosts[i] = (median(size.With) - median(start.With)) * 1e6 / rows;
            withoutCosts[i] = (median(size.Without) - median(start.Without)) * 1e6 / rows;
            state.counters["with_us_row_" + name] = withCosts[i];
            state.counters["without_us_row_" + name] = withoutCosts[i];
            state.counters["ratio_" + name] = withCosts[i] / withoutCosts[i];
            state.counters["with_peak_MB_" + name] = size.WithPeak;
            state.counters["over_MB_" + name] = size.WithPeak - size.WithoutPeak;
        }
        state.counters["growth_with"] = withCosts[1] / withCosts[0];
        state.counters["growth_without"] = withoutCosts[1] / withoutCosts[0];
        state.counters["ratio_whole_200k"] = median(wholeRatios);
        state.SetIterationTime(median(sizes[2].With));
    }
    state.SetLabel(facts.Name);
}
BENCHMARK(BM_PictureRows)
    ->DenseRange(kXlsx, kPicture)
    ->ArgName("kind")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

} // namespace
