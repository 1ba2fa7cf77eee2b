// Sorting 100,000 file listing rows by "ItemSize desc;ItemName": SortStringMatrix on the
// eight text columns of the listing's work rows (parsing the sizes and upper-casing the
// names on every run) beside std::stable_sort of the same rows on sizes and names parsed
// beforehand. Goal: at most 3 times the time of std::stable_sort.

#include "xrreport/model/xrMultiColumnSort.h"

#include <QString>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <random>
#include <vector>

namespace {

constexpr int Rows = 100000;

// Listing rows as the report model sorts them: mark, path, size, three times, name, type.
// Sizes repeat (about 20 rows each), so the names decide often.
const TStringMatrix& listing()
{
    static const TStringMatrix rows = [] {
        std::mt19937 random(1);
        std::uniform_int_distribution<int> size(0, Rows / 20), letter(0, 25), length(3, 12);
        TStringMatrix matrix;
        matrix.reserve(Rows);
        for (int i = 0; i < Rows; ++i) {
            QString name;
            for (int n = length(random); n > 0; --n)
                name += QChar(u'a' + letter(random) - (n % 2 ? 32 : 0));
            name += QStringLiteral(".txt");
            const QString time = QStringLiteral("2026-12-14 10:%1:00").arg(i % 60, 2, 10, QLatin1Char('0'));
            matrix.append({QStringLiteral("1"), QStringLiteral("/data/files/") + name, QString::number(qint64(size(random)) * 4096),
                           time, time, time, name, QStringLiteral("TXT")});
        }
        return matrix;
    }();
    return rows;
}

const TSortStyles ListingStyles{ssAlphaNoCase, ssAlphaNoCase, ssNumeric, ssDate,
                                ssDate,        ssDate,        ssAlphaNoCase, ssAlphaNoCase};

void StableSortPreParsed(benchmark::State& state)
{
    struct Row {
        double size;
        QString upperName;
        qsizetype index;
    };
    std::vector<Row> parsed;
    parsed.reserve(Rows);
    for (qsizetype i = 0; i < listing().size(); ++i)
        parsed.push_back(Row{listing()[i][2].toDouble(), listing()[i][6].toUpper(), i});
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<Row> rows = parsed;
        state.ResumeTiming();
        std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
            if (a.size != b.size)
                return a.size > b.size;
            return a.upperName.compare(b.upperName) < 0;
        });
        benchmark::DoNotOptimize(rows.data());
    }
}

void SortStringMatrixListing(benchmark::State& state)
{
    const TxrGridSortItems items{TxrGridSortItem::Create(2, sdDescending), TxrGridSortItem::Create(6, sdAscending)};
    for (auto _ : state) {
        state.PauseTiming();
        TStringMatrix rows = listing();
        rows.detach();
        state.ResumeTiming();
        SortStringMatrix(rows, ListingStyles, items);
        benchmark::DoNotOptimize(rows.data());
    }
}

} // namespace

BENCHMARK(StableSortPreParsed)->Unit(benchmark::kMillisecond);
BENCHMARK(SortStringMatrixListing)->Unit(benchmark::kMillisecond);
