// Hit-testing a point on a page, as the page view does on every mouse move over the
// page (PreviewObjectAtPos), beside drawing the same page (DrawPage) in the same run:
// a page of 2,000 labels formatted from a template. The point lies on the last label
// the page holds, or on none, so that the search reads the whole page.
// Goal: a hit-test at most a quarter of the page's drawing.

#include "platform/rtl/rtlStreams.h"
#include "xrreport/engine/XRReport.h"
#include "xrreport/model/xrLabel.h"
#include "xrreport/model/xrPrintable.h"
#include "xrreport/pages/xrPageImage.h"
#include "xrreport/pages/xrPageSearch.h"

#include <QTemporaryFile>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int Columns = 20;
constexpr int Rows = 100;

// 2,000 labels in a grid inside the page header band: 9 mm by 2.5 mm each.
QByteArray templateText()
{
    QByteArray Text = "object TXRReport\n"
                      "  object ReportOptions: TxrReportReportOptions\n"
                      "    EngineVersion = '4.0.2.1'\n"
                      "  end\n"
                      "  object PageOptions: TxrReportPageOptions\n"
                      "    LeftMarginMM = 5s\n    RightMarginMM = 5s\n    TopMarginMM = 5s\n    BottomMarginMM = 5s\n"
                      "  end\n"
                      "  object DataOptions: TxrReportDataOptions\n"
                      "  end\n"
                      "  object PageHeaderBand: TXRBand\n"
                      "    HeightMM = 260s\n"
                      "    Visible = True\n"
                      "  end\n";
    for (int i = 0; i < Columns * Rows; ++i) {
        const int Column = i % Columns;
        const int Row = i / Columns;
        Text += "  object L" + QByteArray::number(i) + ": TXRLabel\n";
        Text += "    LeftMM = " + QByteArray::number(Column * 10) + "s\n";
        Text += "    TopMM = " + QByteArray::number(Row * 2.5) + "s\n";
        Text += "    WidthMM = 9s\n    HeightMM = 2.5s\n    FontSize = 5\n";
        Text += "    Text = 'Cell " + QByteArray::number(i) + "'\n";
        Text += "  end\n";
    }
    return Text + "end\n";
}

struct FormattedPage {
    TXRReport Report;
    TXRPageImage Image;
    QPoint OnLast;
    QPoint OnNothing;

    FormattedPage()
    {
        QTemporaryFile File(QStringLiteral("hittest-XXXXXX.drq"));
        File.open();
        File.write(templateText());
        File.close();
        Report.LoadFromFile(File.fileName());
        Report.FormatPages(100, &Image);
        // The last label's middle (5 mm margin, then its column and row), checked; and
        // a point in the margin beside the grid.
        const auto pixels = [](double MM) { return int(MM * 96 / 25.4 + 0.5); };
        const QPoint Middle(pixels(5 + (Columns - 1) * 10 + 4.5), pixels(5 + (Rows - 1) * 2.5 + 1.25));
        const std::unique_ptr<TXRPrintable> Object = PreviewObjectAtPos(Report, 1, Middle, false);
        const auto* Label = dynamic_cast<const TXRLabel*>(Object.get());
        if (Label && Label->Text() == QStringLiteral("Cell %1").arg(Columns * Rows - 1))
            OnLast = Middle;
        OnNothing = QPoint(Image.Width() - 3, 3);
    }
};

FormattedPage& page()
{
    static FormattedPage Page;
    return Page;
}

void DrawPage(benchmark::State& state)
{
    FormattedPage& P = page();
    for (auto _ : state)
        P.Report.DrawPage(false, false, 1, 100, P.Image, nullptr, nullptr);
    state.counters["labels"] = Columns * Rows;
}

void HitTestLastLabel(benchmark::State& state)
{
    FormattedPage& P = page();
    if (P.OnLast.isNull()) {
        state.SkipWithError("the last label was not found on the page");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(PreviewObjectAtPos(P.Report, 1, P.OnLast, false));
}

void HitTestNothing(benchmark::State& state)
{
    FormattedPage& P = page();
    for (auto _ : state)
        benchmark::DoNotOptimize(PreviewObjectAtPos(P.Report, 1, P.OnNothing, false));
}

} // namespace

BENCHMARK(DrawPage)->Unit(benchmark::kMillisecond);
BENCHMARK(HitTestLastLabel)->Unit(benchmark::kMillisecond);
BENCHMARK(HitTestNothing)->Unit(benchmark::kMillisecond);
