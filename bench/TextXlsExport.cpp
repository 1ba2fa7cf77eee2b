// Exporting long reports to delimited text and XLS: 1,000 and 10,000 pages of 24
// labels (four columns, six rows, so that 10,000 pages fit XLS's 65536 rows),
// recorded through the page stream's writer into a private page file. Goal: the time
// per page at 10,000 pages stays within 1.2x the time per page at 1,000 (nothing in
// an export may grow with the square of the pages: each page's positions are found
// once, not by scanning every position).

#include "export/xrReportExport.h"
#include "platform/rtl/rtlStreams.h"
#include "xrreport/engine/XRReport.h"
#include "xrreport/model/xrBand.h"
#include "xrreport/model/xrLabel.h"
#include "xrreport/pages/xrPageFile.h"
#include "xrreport/pages/xrPageStreamFormat.h"
#include "xrreport/pages/xrStaticReport.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

namespace {

struct Pages {
    TXRReport report;
    std::unique_ptr<TPageFile> file = TPageFile::Create();

    explicit Pages(int count)
    {
        report.SetStream(file.get());
        HeaderToStream(report, *file);
        TPageStreamWriter writer(report);
        TXRBand& band = *report.Bands(DataBandIndex);
        TXRLabel label(&band);
        for (int p = 1; p <= count; ++p) {
            writer.OpenPage(p);
            for (int row = 0; row < 6; ++row) {
                rtl::TRect r(0, 100 + row * 30, 700, 130 + row * 30);
                writer.WriteRecord(band, r);
                for (int col = 0; col < 4; ++col) {
                    label.SetText(QStringLiteral("%1.%2").arg(p * 10 + row).arg(col * 25));
                    r = rtl::TRect(20 + col * 170, 104 + row * 30, 180 + col * 170, 124 + row * 30);
                    writer.WriteRecord(label, r);
                }
            }
        }
        writer.Finish();
    }
    ~Pages() { report.SetStream(nullptr); }
};

Pages& pagesOf(int count)
{
    static std::map<int, std::unique_ptr<Pages>> made;
    auto& pages = made[count];
    if (!pages)
        pages = std::make_unique<Pages>(count);
    return *pages;
}

void exportPages(benchmark::State& state, TxrReportExportType kind)
{
    const int count = int(state.range(0));
    Pages& pages = pagesOf(count);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.") + ExportKindToExt(kind, false));
    for (auto _ : state)
        ExportReportToFile(pages.report, path, kind, {});
    state.counters["per page"] =
        benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void ExportText(benchmark::State& state)
{
    exportPages(state, RetText);
}

void ExportXls(benchmark::State& state)
{
    exportPages(state, retXls);
}

} // namespace

BENCHMARK(ExportText)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ExportXls)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
