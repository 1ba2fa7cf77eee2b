// Writing 10,000,000 cells (rows of 8: half short texts, half numbers, one format)
// through TxrXlsxDocument with inline strings, beside libxlsxwriter in its
// constant-memory mode at the same zlib level (6), each side in a child process so
// that its peak memory is its own. A second case writes as the exporter does, shared
// strings on and a merged range on every row; libxlsxwriter has no shared strings in
// its constant-memory mode, so that side writes the same merges with inline strings.
// Three pairs, interleaved (ours first, then libxlsxwriter first, ...); each side's
// median processor time from wait4 (user and system apart) beside its wall time, and
// the ratio of the processor times as smallest / median / largest of the pairs. Both
// sides format the same doubles as they write them.
// Goal: at most 1.5 x libxlsxwriter's processor time in both cases; our peak flat in
// the number of cells but for the merged ranges kept for the overlap check.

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
                                   TXlsxFontStyle::Create(QStringLiteral("Arial"), 10, rtl::fsBold, 0),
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

void writeTheirs(const QString& file, bool merges)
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
        if (merges)
            worksheet_merge_range(sheet, r, 0, r, 1, values.textBytes[(r * kColumns) % kPool].c_str(), format);
    }
    workbook_close(workbook);
}

// Arguments: whether both sides write as the exporter does (shared strings on our side,
// a merged range on every row on both).
void BM_Cells(benchmark::State& state)
{
    const bool exporterLike = state.range(0) != 0;
    for (auto _ : state) {
        const QString name = QStringLiteral("bench.xlsx");
        TPairRuns runs;
        if (!RunPairs(
                kRounds,
                [&](TChildRun& run) {
                    return RunInChild([&](const QString& file) { writeOurs(file, exporterLike); }, name, run);
                },
                [&](TChildRun& run) {
                    return RunInChild([&](const QString& file) { writeTheirs(file, exporterLike); }, name, run);
                },
                runs)) {
            state.SkipWithError("a child failed");
            return;
        }
        SetPairCounters(state, runs, "ours", "libxlsxwriter");
        state.SetIterationTime(state.counters["ours_cpu_s"]);
        state.counters["ours_cells_per_cpu_s"] = kCells / state.counters["ours_cpu_s"];
        state.counters["libxlsxwriter_cells_per_cpu_s"] = kCells / state.counters["libxlsxwriter_cpu_s"];
    }
    state.SetLabel(exporterLike ? "shared strings and merges" : "inline strings");
}
BENCHMARK(BM_Cells)->Arg(0)->Arg(1)->ArgName("exporter_like")->Iterations(1)->UseManualTime()->Unit(
    benchmark::kSecond);

} // namespace
