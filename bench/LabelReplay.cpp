// Replaying label records onto a page, as the preview does for every page shown:
// 20,000 records (wrapped text, every fifth turned) read back and drawn on a QImage,
// beside drawing the same texts with the canvas's DrawText and ExtTextOut directly.
// Goal: the replay at most 1.5x the direct drawing (reading the records and the
// replay objects cost little beside the text).

#include "platform/graphics/QtCanvas.h"
#include "platform/rtl/rtlStreams.h"
#include "xrreport/model/xrCustomReport.h"
#include "xrreport/model/xrLabel.h"
#include "xrreport/model/xrPageOptions.h"
#include "xrreport/pages/xrPageStreamFormat.h"
#include "xrreport/pages/xrRecordReplay.h"
#include "xrreport/model/xrReportUtils.h"

#include <QGuiApplication>
#include <QImage>
#include <benchmark/benchmark.h>

namespace {

constexpr int RecordCount = 20000;

// The model's report over a memory page stream; label texts need no calculator here.
class TPageReport : public TXRCustomReport {
public:
    TPageReport() { SetStream(&PageStream); }
    QString ExpressionValue(const QString&, const rtl::TComponent*) override { return QString(); }
    void ApplyPrinterSettings(TDuplexMode, const QString&) override {}
    rtl::TMemoryStream PageStream;
};

void ensureGui()
{
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv);
    }
}

struct Item {
    QString text;
    TLabelLook look;
    rtl::TRect rect;
};

// The texts and places of the page, and the page stream recorded from them.
struct Page {
    TPageReport report;
    QVector<Item> items;

    Page()
    {
        report.PageOptions()->FLoadedScreenPixelsPerInchX = ScreenPixelsPerInchX();
        report.PageOptions()->FLoadedScreenPixelsPerInchY = ScreenPixelsPerInchY();
        TXRLabel label(&report);
        label.SetObjectState(osWriting);
        label.SetFontName(QStringLiteral("Arial"));
        label.SetWordWrap(true);
        for (int i = 0; i < RecordCount; ++i) {
            const int column = i % 7, row = (i / 7) % 40;
            rtl::TRect r(10 + column * 110, 10 + row * 26, 110 + column * 110, 34 + row * 26);
            label.SetText(QStringLiteral("Order %1 shipped to the north region").arg(i));
            label.SetTextAngle(i % 5 == 4 ? (i % 2 ? 90 : 30) : 0);
            label.SetAlign(i % 3);
            label.SetVertAlign(i % 3);
            label.SetFontSize(7 + i % 3);
            items.append({label.Text(), label.CurrentLook(), r});
            bool visible = true;
            label.Draw(nullptr, r, visible);
        }
    }
};

Page& page()
{
    ensureGui();
    static Page p;
    return p;
}

void Replay(benchmark::State& state)
{
    Page& p = page();
    QImage image(800, 1100, QImage::Format_RGB32);
    rtl::TQtCanvas canvas(&image);
    for (auto _ : state) {
        image.fill(Qt::white);
        p.report.PageStream.SetPosition(0);
        for (int i = 0; i < RecordCount; ++i)
            ReplayRecord(p.report, canvas, prcLabel);
    }
    state.counters["records/s"] =
        benchmark::Counter(double(RecordCount) * double(state.iterations()), benchmark::Counter::kIsRate);
}

// The same texts straight through the canvas: boxed text, or one turned line.
void DirectCanvas(benchmark::State& state)
{
    Page& p = page();
    QImage image(800, 1100, QImage::Format_RGB32);
    rtl::TQtCanvas canvas(&image);
    canvas.SetBkMode(rtl::TRANSPARENT);
    for (auto _ : state) {
        image.fill(Qt::white);
        for (const Item& item : p.items) {
            rtl::TFont& font = canvas.Font();
            font.Name = item.look.FontName;
            font.SetSize(item.look.FontSize);
            font.Escapement = font.Orientation = item.look.Angle * 10;
            rtl::TRect r = item.rect;
            if (item.look.Angle == 0)
                canvas.DrawText(item.text, r, rtl::DT_NOPREFIX | rtl::DT_EXPANDTABS | rtl::DT_WORDBREAK);
            else
                canvas.ExtTextOut(r.Left, r.Bottom, rtl::ETO_CLIPPED, &r, item.text);
        }
    }
    state.counters["records/s"] =
        benchmark::Counter(double(RecordCount) * double(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(Replay)->Unit(benchmark::kMillisecond);
BENCHMARK(DirectCanvas)->Unit(benchmark::kMillisecond);
