// Creating and freeing labels, as a page replay does once per record: each new label
// is named in the lowest free gap, so the cost must not grow with the objects a
// report already holds. Goal: a report holding Label1..Label200 at most 2x an empty one.

#include "xrreport/model/xrBand.h"
#include "xrreport/model/xrCustomReport.h"
#include "xrreport/model/xrLabel.h"

#include <benchmark/benchmark.h>

namespace {

// The model's report without a calculator or printer: naming and ownership only.
class TPlainReport : public TXRCustomReport {
public:
    QString ExpressionValue(const QString&, const rtl::TComponent*) override { return QString(); }
    void ApplyPrinterSettings(TDuplexMode, const QString&) override {}
};

void createAndFree(benchmark::State& state, int existing)
{
    TPlainReport report;
    TXRBand* band = report.Bands(DataBandIndex);
    for (int i = 0; i < existing; ++i)
        new TXRLabel(band);
    for (auto _ : state) {
        for (int i = 0; i < 100000; ++i) {
            auto* label = new TXRLabel(&report);
            benchmark::DoNotOptimize(label);
            delete label;
        }
    }
    state.counters["labels/s"] =
        benchmark::Counter(100000.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void EmptyReport(benchmark::State& state)
{
    createAndFree(state, 0);
}

void ReportWith200Labels(benchmark::State& state)
{
    createAndFree(state, 200);
}

} // namespace

BENCHMARK(EmptyReport)->Unit(benchmark::kMillisecond);
BENCHMARK(ReportWith200Labels)->Unit(benchmark::kMillisecond);
