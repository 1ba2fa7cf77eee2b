// Formatting a list report of SQLite rows (8 columns, one group with a subtotal band)
// into the page stream with no printer, beside the dataset's own read of the same
// query. Reports rows per second, the page stream's size and the run's own peak: the
// peak resident size during FormatPages above the size once the dataset is open (the
// kernel's peak mark reset through clear_refs first), at 100,000 and 1,000,000 rows.
// Nothing may grow per record: the 1M peak should stay near the 100k one.
//
// The formatting figure excludes the dataset's fetch (the dataset is opened and its
// rows read into its buffer before the timing starts), and the run's peak excludes the
// dataset's buffer (it is measured above the size once the rows are read): compare it
// with the end-to-end export benchmark (ExportSpeed) for a whole run's cost.
//
// Only FormatPages is timed; rates are per CPU second, RelWithDebInfo build, on this
// machine (8 cores, shared: the same binary's rates move by up to half between runs,
// the read and the run together, so only the ratio within one run means much).
// Eight runs while the run's per-record work was being cut (page file written behind in
// 64 KiB, record fields in one write each, field names and colour texts remembered by
// the text asked with, the report functions' name checks without list scans, dates and
// short numbers converted directly):
//   dataset read          473k-750k rows/s (100k), 490k-840k rows/s (1M)
//   formatting run        158k-253k rows/s (100k), 187k-291k rows/s (1M)
//   formatting / read     0.33-0.37 at 100k, 0.34-0.44 at 1M (one run under a burst
//                         of load: 0.28 at 1M); it was 0.19-0.30 before
//   run peak              13.9 MB at 100k, 10.2 MB at 1M: nothing grows per record
//   page stream           116.8 MB at 100k, 1.18 GB at 1M (1,225 bytes a row: nine
//                         records, a band's frame and eight labels with their fonts
//                         and texts, and nine 31-byte cell items in the tail)
// Again, Release build, load average 2-5: dataset read 831k-1,077k rows/s, formatting
// run 224k-228k rows/s (100k) and 192k-199k rows/s (1M), run peak 3.8-10.7 MB and
// 6.8 MB.
// At 100k about a tenth of the run is once per run: the first page is drawn into the
// preview picture when the second opens, fonts loaded for it. What is left per record
// is spread thin: the fields' texts (numbers to 15 digits, dates), the grouping
// expression through the calculator, the label records, and the kernel's copy of the
// page file's bytes.

#include "bench/support/DataSetReadAll.h"
#include "bench/support/ProcessMemory.h"
#include "platform/data/DataSet.h"
#include "platform/data/SqliteEngine.h"
#include "xrreport/engine/XRReport.h"
#include "xrreport/model/xrDataOptions.h"
#include "xrreport/pages/xrPageImage.h"

#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <string>

namespace {

QString databasePath(int rows)
{
    const QString p = QDir::temp().filePath(QStringLiteral("tly-bench-format-%1.db").arg(rows));
    if (QFile::exists(p))
        return p;
    sqlite3* db = nullptr;
    sqlite3_open(p.toUtf8().constData(), &db);
    const std::string sql =
        "create table big(id integer, name varchar(30), grp integer, price numeric(10,2), "
        "born date, note text, ratio real, flag boolean);"
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < " +
        std::to_string(rows) +
        ") insert into big select i, 'name ' || i, i / 1000, (i % 1000) / 4.0, "
        "date('2000-01-01', '+' || (i % 9000) || ' days'), 'note', i / 7.0, i % 2 from n;";
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return p;
}

const char* const Query = "select * from big order by id";

QString listTemplate()
{
    QString objects;
    const char* const fields[] = {"id", "name", "grp", "price", "born", "note", "ratio", "flag"};
    int left = 0;
    for (const char* field : fields) {
        objects += QStringLiteral("  object F_%1: TXRDBText\n    LeftMM = %2s\n    WidthMM = 22s\n"
                                  "    HeightMM = 5s\n    Text = '%1'\n  end\n")
                       .arg(QString::fromLatin1(field))
                       .arg(left);
        left += 23;
    }
    return QStringLiteral(R"(object TXRReport
  object ReportOptions: TxrReportReportOptions
    EngineVersion = '4.0.2.1'
    GroupingExpression1 = 'dataset_field_val(1, ''grp'')'
  end
  object PageOptions: TxrReportPageOptions
    LeftMarginMM = 5s
    RightMarginMM = 5s
  end
  object DataOptions: TxrReportDataOptions
    DatasetText = '%1'
  end
  object DataBand: TXRBand
    HeightMM = 5s
  end
%2  object GroupTotalsBand: TXRBand
    HeightMM = 6s
  end
  object Subtotal: TXRLabel
    WidthMM = 40s
    HeightMM = 5s
    Text = 'Subtotal'
  end
end
)")
        .arg(QString::fromLatin1(Query), objects);
}

void DataSetReadSameQuery(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    const QString path = databasePath(rows);
    for (auto _ : state)
        benchmark::DoNotOptimize(DataSetReadAll(path, QString::fromLatin1(Query)));
    state.counters["rows_per_s"] =
        benchmark::Counter(double(rows) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void FormatReport(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    const QString path = databasePath(rows);
    qint64 runPeakKb = 0;
    qint64 streamSize = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            // Only FormatPages is timed: opening the dataset before it and freeing the
            // report, its page file and the rows after it are not the run.
            TXRReport report;
            report.SetAsText(listTemplate());
            rtl::TSQLiteConnection connection(path);
            rtl::TDataSet data;
            data.SetConnection(&connection);
            data.SetSQL(QString::fromLatin1(Query));
            data.Open();
            report.DataOptions()->SetDataset(&data);
            TXRPageImage image;
            ResetPeak();
            const qint64 openKb = StatusKb("VmRSS");
            state.ResumeTiming();
            report.FormatPages(100, &image);
            state.PauseTiming();
            runPeakKb = qMax(runPeakKb, StatusKb("VmHWM") - openKb);
            streamSize = report.Stream()->Size();
        }
        state.ResumeTiming();
    }
    state.counters["rows_per_s"] =
        benchmark::Counter(double(rows) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["run_peak_MB"] = double(runPeakKb) / 1024.0;
    state.counters["stream_MB"] = double(streamSize) / (1024.0 * 1024.0);
}

} // namespace

BENCHMARK(DataSetReadSameQuery)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(FormatReport)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
