// Reading 1,000,000 rows of 8 columns from SQLite: through the dataset (fetch into
// the buffer, then visit every field of every record) beside the bare sqlite3 C API
// on the same query. Reports rows per second (CPU time) and the process's peak memory.
//
// Measured on this machine (8 cores, shared and heavily loaded: load average 40-60),
// Release build, three runs:
//   bare sqlite3 C API   660k-816k rows/s   peak 12 MB
//   dataset              472k-625k rows/s   peak 131 MB (the buffered rows)
// that is 65-94 % of the bare rate. Before texts went into shared character blocks and
// the columns into fixed blocks the dataset read 352k-368k rows/s (45 %), peak 202 MB.

#include "bench/support/DataSetReadAll.h"

#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>

namespace {

constexpr int Rows = 1000000;
const char* const Query = "select * from big";

QString databasePath()
{
    static const QString path = [] {
        const QString p = QDir::temp().filePath(QStringLiteral("tly-bench-dataset.db"));
        QFile::remove(p);
        sqlite3* db = nullptr;
        sqlite3_open(p.toUtf8().constData(), &db);
        sqlite3_exec(db,
                     "create table big(id integer, name varchar(30), qty integer, price numeric(10,2), "
                     "born date, note text, ratio real, flag boolean);"
                     "with recursive n(i) as (select 1 union all select i + 1 from n where i < 1000000) "
                     "insert into big select i, 'name ' || i, i % 97, (i % 1000) / 4.0, "
                     "date('2000-01-01', '+' || (i % 9000) || ' days'), 'note', i / 7.0, i % 2 from n;",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return p;
    }();
    return path;
}

void reportPeak(benchmark::State& state)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.counters["rows_per_s"] = benchmark::Counter(static_cast<double>(Rows) * static_cast<double>(state.iterations()),
                                                      benchmark::Counter::kIsRate);
}

void BareSqliteApi(benchmark::State& state)
{
    const QByteArray path = databasePath().toUtf8();
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open(path.constData(), &db);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, Query, -1, &s, nullptr);
        qint64 sum = 0;
        while (sqlite3_step(s) == SQLITE_ROW)
            for (int c = 0; c < 8; ++c)
                sum += sqlite3_column_bytes(s, c) + static_cast<qint64>(sqlite3_column_text(s, c) != nullptr);
        benchmark::DoNotOptimize(sum);
        sqlite3_finalize(s);
        sqlite3_close(db);
    }
    reportPeak(state);
}

void DataSetRead(benchmark::State& state)
{
    const QString path = databasePath();
    for (auto _ : state)
        benchmark::DoNotOptimize(DataSetReadAll(path, QString::fromLatin1(Query)));
    reportPeak(state);
}

} // namespace

BENCHMARK(BareSqliteApi)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(DataSetRead)->Unit(benchmark::kMillisecond)->Iterations(2);
