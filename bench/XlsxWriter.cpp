// Writing 10,000,000 cells (rows of 8: half short texts, half numbers, one format)
// through TxrXlsxDocument with inline strings, beside libxlsxwriter in its
// constant-memory mode at the same zlib level (6), each side in a child process so
// that its peak memory is its own. A second case writes as the exporter does: shared
// strings on and a merged range on every row.
//
// The first case runs three pairs, interleaved (ours first, then libxlsxwriter
// first, ...); each side's median processor time (from wait4) beside its wall time, and
// the ratio of our processor time to libxlsxwriter's as smallest / median / largest
// (below 1 ours is faster). Both sides format the same doubles as they write them.
// Measured on this machine (8 cores shared with another helper's builds, load average
// 2-5), Release build:
//   inline strings   ours 8.86 s, peak 11.3 MB; libxlsxwriter 9.89 s, peak 8.4 MB;
//                    ratio 0.84 / 0.89 / 1.17
//   shared strings and a merge on every row (1,250,000 merges): ours 9.92 s, peak
//                    53 MB (was 254 MB with a map of rows to ranges and the mergeCells
//                    list built whole); the ranges themselves must be kept for the
//                    overlap check, about 20 bytes each.

#include "bench/support/ChildRun.h"
#include "export/xlsx/xrXlsx.h"

#include <QString>
#include <benchmark/benchmark.h>
#include <vector>
#include <xlsxwriter.h>

namespace {

constexpr int kCells = 10'000'000;
constexpr int kColumns = 8;
constexpr int kRows = kCells / kColumns;
constexpr int kPool = 1000;
constexpr int kRounds = 3;

// Both sides get the same doubles and format them as they write: ours through
// XlsxFloatToStr, libxlsxwriter through its own printf.
struct Values {
    std::vector<QString> texts;
    std::vector<std::string> textBytes;
    std::vector<double> doubles;
    Values()
    {
        for (int i = 0; i < kPool; ++i) {
            texts.push_back(QStringLiteral("Region %1").arg(i));
            textBytes.push_back(texts.back().toStdString());
            doubles.push_back(i * 12.25 + 0.5);
        }
    }
};

void writeOurs(const QString& file, bool exporterLike)
{
    static const Values values;
    TxrXlsxDocument doc;
    doc.SetFileName(file);
    doc.SetUseSharedStrings(exporterLike);
    doc.WriteHeader();
    const int style = doc.AddStyle({.Font = true},
                                   TXlsxFontStyle::Create(QStringLiteral("Arial"), 10, true, false, false, false, 0),
                                   {}, {}, {}, TXlsxCellAlignment::Create(xhaLeft, xvaBottom, 0, false));
    doc.AddSheet(QStringLiteral("Sheet1"), 9, false, 0.7f, 0.7f, 0.7f, 0.7f);
    for (int r = 0; r < kRows; ++r) {
        doc.AddRow(15, false);
        for (int c = 0; c < kColumns; c += 2) {
            const int v = (r * kColumns + c) % kPool;
            doc.AddColData(values.texts[v], xdtText, style, 15);
            doc.AddColData(XlsxFloatToStr(values.doubles[v]), xdtFloat, style, 15);
        }
        if (exporterLike)
            doc.AddMergedCell(r, 0, r, 1);
    }
    doc.WriteFooter();
}

void writeTheirs(const QString& file)
{
    static const Values values;
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    const QByteArray name = file.toLocal8Bit();
    lxw_workbook* workbook = workbook_new_opt(name.constData(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
    lxw_format* format = workbook_add_format(workbook);
    format_set_bold(format);
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; c += 2) {
            const int v = (r * kColumns + c) % kPool;
            worksheet_write_string(sheet, r, c, values.textBytes[v].c_str(), format);
            worksheet_write_number(sheet, r, c + 1, values.doubles[v], format);
        }
    }
    workbook_close(workbook);
}

void BM_InlineStrings(benchmark::State& state)
{
    for (auto _ : state) {
        const QString name = QStringLiteral("bench.xlsx");
        TPairRuns runs;
        if (!RunPairs(
                kRounds,
                [&](TChildRun& run) { return RunInChild([](const QString& file) { writeOurs(file, false); }, name, run); },
                [&](TChildRun& run) { return RunInChild(writeTheirs, name, run); }, runs)) {
            state.SkipWithError("a child failed");
            return;
        }
        SetPairCounters(state, runs, "ours", "libxlsxwriter");
        state.SetIterationTime(state.counters["ours_cpu_s"]);
        state.counters["ours_cells_per_cpu_s"] = kCells / state.counters["ours_cpu_s"];
        state.counters["libxlsxwriter_cells_per_cpu_s"] = kCells / state.counters["libxlsxwriter_cpu_s"];
    }
}
BENCHMARK(BM_InlineStrings)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_SharedStringsAndMerges(benchmark::State& state)
{
    for (auto _ : state) {
        TChildRun ours;
        if (!RunInChild([](const QString& file) { writeOurs(file, true); }, QStringLiteral("bench.xlsx"), ours)) {
            state.SkipWithError("the child failed");
            return;
        }
        state.SetIterationTime(ours.Seconds);
        state.counters["ours_cells_per_s"] = kCells / ours.Seconds;
        state.counters["ours_peak_MB"] = ours.PeakMB;
    }
}
BENCHMARK(BM_SharedStringsAndMerges)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
