// Sorting and gridding the cell positions of a long report: 100,000 items, 2,000 pages
// of 50, in shuffled order. Goal: Sort at most 3x std::stable_sort of the same items by
// the same key (page, top, left, band code or 100); the grid's time is reported beside.

#include "xrreport/model/xrReportCellPositions.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <tuple>
#include <vector>

namespace {

struct TItem {
    qint32 Left, Top, ZOrder, Width, Height;
    quint16 ObjectType;
    qint32 PageNum;
    qint32 BandIndex;
    quint32 StreamPos;
};

// Built on the first call and shared by all three benchmarks; the fixed seed gives them the same
// shuffled order.
const std::vector<TItem>& shuffledItems()
{
    static const std::vector<TItem> items = [] {
        std::vector<TItem> out;
        out.reserve(100000);
        for (qint32 page = 1; page <= 2000; ++page)
            for (qint32 j = 0; j < 50; ++j) {
                // Every fifth item is a band at left 0, so a page has ten rows of one band and
                // four narrower objects. For example, j = 7 gives left 10 + 2 * 120 = 250 and top
                // 20 + 16 = 36.
                const bool band = j % 5 == 0;
                out.push_back(TItem{band ? 0 : 10 + (j % 5) * 120, 20 + (j / 5) * 16, qint32(out.size()) + 1,
                                    band ? 700 : 110, 14, quint16(band ? 4 : 101), page, 4,
                                    quint32(out.size()) * 40});
            }
        std::shuffle(out.begin(), out.end(), std::mt19937(17));
        return out;
    }();
    return items;
}

// Overwrites existing positions in place, setting all nine fields, so whatever order an earlier
// Sort left is gone. Items must hold at least as many entries as Positions.
void fill(TxrReportCellPositions& Positions, const std::vector<TItem>& Items)
{
    for (int i = 0; i < Positions.Count(); ++i) {
        TxrReportCellPosition* p = Positions.GetItem(i);
        const TItem& s = Items[size_t(i)];
        p->SetLeft(s.Left);
        p->SetTop(s.Top);
        p->SetZOrder(s.ZOrder);
        p->SetWidth(s.Width);
        p->SetHeight(s.Height);
        p->SetObjectType(s.ObjectType);
        p->SetPageNum(s.PageNum);
        // The index is narrowed to eight signed bits; the 4 used here fits.
        p->SetBandIndex(qint8(s.BandIndex));
        p->SetStreamPos(s.StreamPos);
    }
}

void BareStableSort(benchmark::State& state)
{
    const std::vector<TItem>& items = shuffledItems();
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration needs a fresh copy, since sorting the previous result would time input
        // already in order.
        std::vector<TItem> copy = items;
        state.ResumeTiming();
        std::stable_sort(copy.begin(), copy.end(), [](const TItem& a, const TItem& b) {
            // Types of 100 and above count as 100 and tie, so 101 becomes 100 while a band's 4
            // stays. In this data page, top and left already differ for every item, so the type
            // never decides.
            return std::make_tuple(a.PageNum, a.Top, a.Left, a.ObjectType < 100 ? a.ObjectType : 100) <
                   std::make_tuple(b.PageNum, b.Top, b.Left, b.ObjectType < 100 ? b.ObjectType : 100);
        });
        benchmark::DoNotOptimize(copy.data());
    }
}

void Sort(benchmark::State& state)
{
    const std::vector<TItem>& items = shuffledItems();
    TxrReportCellPositions positions;
    for (size_t i = 0; i < items.size(); ++i)
        positions.Add();
    for (auto _ : state) {
        state.PauseTiming();
        // Puts the shuffled values back outside the timing; without this, later iterations would
        // sort sorted positions.
        fill(positions, items);
        state.ResumeTiming();
        positions.Sort();
    }
}

void Grid(benchmark::State& state)
{
    const std::vector<TItem>& items = shuffledItems();
    TxrReportCellPositions positions;
    for (size_t i = 0; i < items.size(); ++i)
        positions.Add();
    fill(positions, items);
    // Sorted once before the loop, so only the grid calculation is timed.
    positions.Sort();
    // Kept outside the loop so that the row count of the last calculation can be reported.
    TIntArray cols, rows, blankRows;
    for (auto _ : state) {
        positions.CalculateColumnAndRowPositions({.SeparatePages = true}, cols, rows, blankRows);
        benchmark::DoNotOptimize(rows.data());
    }
    state.counters["rows"] = double(rows.size());
}

} // namespace

BENCHMARK(BareStableSort)->Unit(benchmark::kMillisecond);
BENCHMARK(Sort)->Unit(benchmark::kMillisecond);
BENCHMARK(Grid)->Unit(benchmark::kMillisecond);
