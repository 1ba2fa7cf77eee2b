// Reading 1,000,000 rows of 8 columns from SQLite: through the dataset (fetch into
// the buffer, then visit every field of every record) beside two bare reads of the same
// query through the sqlite3 C API: every value as text (sqlite3_column_text, as before),
// and typed (sqlite3_column_int64 / sqlite3_column_double for the numeric columns).
// Reports rows per processor second, the process's peak memory, and the dataset's rate
// as a share of each bare read's (rate_of_text_read, rate_of_typed_read).

#include "bench/support/DataSetReadAll.h"

#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <time.h>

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

// The read's processor time, per row: each case measures its own, and the dataset's
// case divides by the bare reads' (which run before it) for its ratios.
double cpuNow()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double textReadCpuPerRow = 0, typedReadCpuPerRow = 0;

// Rows per processor second and the process's peak; the processor time per row back.
double reportRun(benchmark::State& state, double CpuSeconds)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    const double perRow = CpuSeconds / (static_cast<double>(Rows) * static_cast<double>(state.iterations()));
    state.counters["rows_per_cpu_s"] = 1.0 / perRow;
    return perRow;
}

// Every column's value as the bare API gives it: as text (Typed false), or numeric
// columns as numbers (id, qty, price, ratio, flag) and the others as text.
void bareRead(benchmark::State& state, bool Typed)
{
    static const bool numeric[8] = {true, false, true, true, false, false, true, true};
    static const bool real[8] = {false, false, false, true, false, false, true, false};
    const QByteArray path = databasePath().toUtf8();
    double cpu = 0;
    for (auto _ : state) {
        const double start = cpuNow();
        sqlite3* db = nullptr;
        sqlite3_open(path.constData(), &db);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, Query, -1, &s, nullptr);
        qint64 sum = 0;
        double reals = 0;
        while (sqlite3_step(s) == SQLITE_ROW)
            for (int c = 0; c < 8; ++c) {
                if (Typed && real[c])
                    reals += sqlite3_column_double(s, c);
                else if (Typed && numeric[c])
                    sum += sqlite3_column_int64(s, c);
                else
                    sum += sqlite3_column_bytes(s, c) + static_cast<qint64>(sqlite3_column_text(s, c) != nullptr);
            }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(reals);
        sqlite3_finalize(s);
        sqlite3_close(db);
        cpu += cpuNow() - start;
    }
    (Typed ? typedReadCpuPerRow : textReadCpuPerRow) = reportRun(state, cpu);
}

void BareSqliteApi(benchmark::State& state)
{
    bareRead(state, false);
}

void BareSqliteApiTyped(benchmark::State& state)
{
    bareRead(state, true);
}

// The ratios are the bare reads' rates to the dataset's (1 is par; the dataset also
// converts every value into its buffer).
void DataSetRead(benchmark::State& state)
{
    const QString path = databasePath();
    double cpu = 0;
    for (auto _ : state) {
        const double start = cpuNow();
        benchmark::DoNotOptimize(DataSetReadAll(path, QString::fromLatin1(Query)));
        cpu += cpuNow() - start;
    }
    const double perRow = reportRun(state, cpu);
    if (textReadCpuPerRow > 0)
        state.counters["rate_of_text_read"] = textReadCpuPerRow / perRow;
    if (typedReadCpuPerRow > 0)
        state.counters["rate_of_typed_read"] = typedReadCpuPerRow / perRow;
}

} // namespace

BENCHMARK(BareSqliteApi)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BareSqliteApiTyped)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(DataSetRead)->Unit(benchmark::kMillisecond)->Iterations(2);
