// A generated list report (8 columns, four of them Cyrillic, 52 rows a page) run by
// tlyview and exported to PDF, XLSX, HTML (divisions, and the table) and delimited
// text, each as a child process, beside a floor program of its own in the same run:
// the rows read with the sqlite3 API and written as the same lines by libharu (PDF,
// Liberation Sans embedded, Flate on) or libxlsxwriter in its constant-memory mode
// (XLSX). Three pairs a case, interleaved (ours first, then the floor first, ...).
// Reports the processor time of each side (from wait4), wall time, the ratio of the
// processor times (smallest, median, largest of the pairs) and peak memory, beside
// the peak of the run that saves the same report as a static report (.srq): above it,
// an export of pages without a grid may take at most 64 MiB, one with a grid 32 bytes
// per object it exports. A saved report exported to PDF is measured beside the
// template run to PDF. Sizes: 104,000 and 1,040,000 rows, that is 2,000 and 20,000
// pages: the second is the flat-memory check of a 20,000-page report.
//
// Goals: PDF at most 3 x the libharu floor's processor time (aim 2 x), XLSX at most
// 3 x the libxlsxwriter floor; every export's peak within the bounds above; the saved
// report to PDF at most 1.1 x the template run to PDF.
//
// Measured on this machine (8 cores shared with another helper's builds, load average
// 5-6), Release build, three interleaved pairs, medians of processor seconds; ratios
// as smallest / median / largest of the pairs; peaks against the .srq run's:
//                      104,000 rows (2,000 pages)         1,040,000 rows (20,000 pages)
//   .srq run           0.74-0.97 s, peak 68 MB            6.8-8.5 s, peak 337 MB
//   PDF                3.29 s; libharu 2.88 s             33.4 s; libharu 31.3 s
//                      ratio 1.13 / 1.15 / 1.19           ratio 1.07 / 1.07 / 1.13
//                      peak 71 MB (+2.9 MB)               peak 345 MB (+7.8 MB)
//   XLSX               3.80 s; libxlsxwriter 1.46 s       41.3 s; libxlsxwriter 12.4 s
//                      ratio 2.23 / 2.62 / 3.05           ratio 2.79 / 3.33 / 3.59
//                      peak 89 MB (+21 MB, 23 B/object)   peak 501 MB (+164 MB, 18 B/object)
//   HTML divisions     4.95 s, peak 69 MB (+1.3 MB)       53.3 s, peak 338 MB (+0.7 MB)
//   HTML table         3.11 s, peak 70 MB (+2.3 MB)       31.0 s, peak 351 MB (+13.9 MB)
//   text               1.72 s, peak 70 MB (+1.7 MB)       16.8 s, peak 350 MB (+13.4 MB)
//   saved .srq to PDF  3.06 s against the template's     33.6 s against 43.4 s,
//                      3.75 s: ratio 0.78 / 0.82 / 0.99   ratio 0.72 / 0.77 / 1.06; peak 39 MB
// That run missed one goal: XLSX at 1,040,000 rows, median 3.33 x. Our side writes
// shared strings, each text found again through a table of hashes (a tenth of the
// run), where libxlsxwriter's constant-memory mode writes every text inline; the page
// file's writing and reading back, which the floor has not, is another fifth. After a
// font's measurer found Latin and Cyrillic advances by index, PDF and XLSX again:
//   PDF                3.35 s; libharu 2.87 s             43.4 s; libharu 36.4 s
//                      ratio 1.13 / 1.15 / 1.23           ratio 1.02 / 1.27 / 1.43
//   XLSX               2.97 s; libxlsxwriter 1.21 s       35.5 s; libxlsxwriter 13.4 s
//                      ratio 2.38 / 2.47 / 2.57           ratio 2.65 / 2.66 / 2.91
//                      peak 89 MB (+20 MB, 23 B/object)   peak 501 MB (+164 MB, 18 B/object)
// so every goal was met in the second run. A third XLSX run at 1,040,000 rows (after
// the main line's printing merged): 40.0 s; libxlsxwriter 12.95 s; ratio 3.06 / 3.13 /
// 3.22, peak 502 MB (+164 MB). XLSX at 1M stands at the goal's edge: met in one run of
// three, missed by a tenth in the others.
// Then the XLSX shared strings stopped reading their file back for most checks: the
// newest texts stay in memory as well, and an older text is read with one positioned
// read of a stretch (before, each check of an older text moved the file, read 16 KB
// through its buffer and moved back: 567 MB read at 104,000 rows). The build before the
// change and the one after, in turn on the same machine (load average 0.5-2):
//                      104,000 rows                       1,040,000 rows
//   XLSX before        3.27 s; libxlsxwriter 1.39 s       38.1 s; libxlsxwriter 16.2 s
//                      ratio 2.15 / 2.50 / 2.69           ratio 2.18 / 2.41 / 2.52
//                                                         39.1 s; libxlsxwriter 13.0 s
//                                                         ratio 2.62 / 2.83 / 3.13
//   XLSX after         2.72 s; libxlsxwriter 1.61 s       32.5 s; libxlsxwriter 14.2 s
//                      ratio 1.61 / 1.80 / 3.30           ratio 2.23 / 2.28 / 2.35
//                                                         30.1 s; libxlsxwriter 12.6 s
//                                                         ratio 2.39 / 2.44 / 2.45
//                      peak 93 MB (+23 MB, 26 B/object)   peak 511 MB (+173 MB, 19 B/object)
// Further runs after: 100k 2.67 s against 1.38 s (1.93 / 2.03 / 2.22) and 2.75 s
// against 1.52 s (1.79 / 1.81 / 2.22); 1M 33.9 s against 14.5 s (2.24 / 2.41 / 2.51)
// and 29.2 s against 12.1 s (2.40 / 2.41 / 2.60). A run before at load average 5: 1M
// 40.9 s against 14.2 s (2.54 / 2.87 / 3.21). What remains at 1M is mostly fixed by
// the bytes: deflating the parts (zlib at the level the package has always used) is a
// quarter of the run, the formatting run and its page file another quarter.
// Before the exports walked the pages once (same table, 100k / 1M rows): PDF 20.7 /
// 215 s, XLSX 12.9 / 145 s, HTML 16.6 / 201 s, text 9.8 / 109 s, peaks at 1M of
// 1.7-4.7 GB.

#include "bench/support/ChildRun.h"
#include "bench/support/ExportLayout.h"

#include <QDir>
#include <QFile>
#include <QTextStream>
#include <benchmark/benchmark.h>
#include <cmath>
#include <sqlite3.h>
#include <string>

namespace {

using namespace exportbench;

constexpr int Rounds = 3;

QString benchFolder()
{
    const QString folder = QDir::temp().filePath(QStringLiteral("tly-bench-export"));
    QDir().mkpath(folder + QStringLiteral("/config"));
    QDir().mkpath(folder + QStringLiteral("/tmp"));
    return folder;
}

QString databasePath(qint64 rows)
{
    const QString path = benchFolder() + QStringLiteral("/big-%1.sqlite").arg(rows);
    if (QFile::exists(path))
        return path;
    std::string sql = TableSql;
    sql.replace(sql.find("{rows}"), 6, std::to_string(rows));
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return path;
}

// The template: the connection is named by /changedb=.
QString templatePath()
{
    const QString path = benchFolder() + QStringLiteral("/big.drq");
    QString objects;
    for (const bool header : {true, false}) {
        objects += header ? QStringLiteral("  object ColumnHeaderBand: TXRBand\n    HeightMM = %1s\n    Visible = True\n  end\n")
                                .arg(HeaderHeightMM)
                          : QStringLiteral("  object DataBand: TXRBand\n    HeightMM = %1s\n    Visible = True\n  end\n")
                                .arg(RowHeightMM);
        int left = 0;
        for (const TColumn& column : Columns) {
            const QString name = QString::fromLatin1(column.Name);
            objects += header ? QStringLiteral("  object H_%1: TXRLabel\n    FontStyle = 1\n").arg(name)
                              : QStringLiteral("  object F_%1: TXRDBText\n").arg(name);
            objects += QStringLiteral("    LeftMM = %1s\n    WidthMM = %2s\n    HeightMM = %3s\n    Text = '%4'\n  end\n")
                           .arg(left)
                           .arg(column.WidthMM)
                           .arg(header ? HeaderHeightMM - 1 : RowHeightMM)
                           .arg(name);
            left += column.WidthMM;
        }
    }
    QString connection;
    const char* const attributes[][2] = {{"cprDbEngine", "FD"}, {"cprDbType", "SQLITE"}, {"cprDbKind", "File"},
                                         {"cprDriverID", "SQLite"}, {"cprDatabase", "big.sqlite"}};
    for (const auto& attribute : attributes)
        connection += QStringLiteral("\n      item\n        Parameter = %1\n        Value = '%2'\n      end")
                          .arg(QString::fromLatin1(attribute[0]), QString::fromLatin1(attribute[1]));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        QTextStream(&file) << QStringLiteral(
                                  "object TXRReport\n  object ReportOptions: TxrReportReportOptions\n"
                                  "    EngineVersion = '4.0.2.1'\n  end\n  object PageOptions: TxrReportPageOptions\n"
                                  "    LeftMarginMM = %1s\n    RightMarginMM = %1s\n    TopMarginMM = %2s\n"
                                  "    BottomMarginMM = %3s\n  end\n  object DataOptions: TxrReportDataOptions\n"
                                  "    ConnectionAttrs = <%4>\n    DatasetText = '%5'\n  end\n%6end\n")
                                  .arg(LeftMarginMM)
                                  .arg(TopMarginMM)
                                  .arg(BottomMarginMM)
                                  .arg(connection, QString::fromLatin1(Query), objects);
    return path;
}

QStringList environment()
{
    const QString folder = benchFolder();
    return {QStringLiteral("QT_QPA_PLATFORM=offscreen"), QStringLiteral("XDG_CONFIG_HOME=") + folder + "/config",
            QStringLiteral("TMPDIR=") + folder + "/tmp"};
}

enum TKind { kPdf, kXlsx, kHtml, kHtmlTable, kText };

struct TKindFacts {
    const char* Name;
    const char* Extension;
    const char* Option;  // a further option of tlyview's, or none
    const char* Floor;   // the floor program's kind, or none
    bool Grid;
    bool BandsToo;  // whether bands are exported objects too (text: only labels)
};

const TKindFacts Kinds[] = {
    {"pdf", "pdf", nullptr, "pdf", false, true},
    {"xlsx", "xlsx", nullptr, "xlsx", true, true},
    {"html_divisions", "html", nullptr, nullptr, false, true},
    {"html_table", "html", "/exportlayout=table", nullptr, true, true},
    {"text", "txt", nullptr, nullptr, true, false},
};

// tlyview on the report (or a saved report when Report names one) to File.
bool runTlyview(qint64 Rows, const QString& Report, const QString& File, const char* Option, TChildRun& Result)
{
    QStringList arguments{Report};
    if (Report.endsWith(QStringLiteral(".drq")))
        arguments << QStringLiteral("/changedb=") + databasePath(Rows);
    arguments << QStringLiteral("/exporttofile=") + File << QStringLiteral("/closewhendone");
    if (Option)
        arguments << QString::fromLatin1(Option);
    QFile::remove(File);
    return RunProgramInChild(QStringLiteral(TLY_BIN_DIR "/tlyview"), arguments, environment(), File, Result);
}

bool runFloor(qint64 Rows, const char* Kind, const QString& File, TChildRun& Result)
{
    QFile::remove(File);
    return RunProgramInChild(QStringLiteral(TLY_BIN_DIR "/bench_export_floor"),
                             {QString::fromLatin1(Kind), databasePath(Rows), File}, environment(), File, Result);
}

qint64 pagesOf(qint64 Rows)
{
    return (Rows + RowsPerPage - 1) / RowsPerPage;
}

// Arguments: rows, kind.
void BM_Export(benchmark::State& state)
{
    const qint64 rows = state.range(0);
    const TKindFacts& kind = Kinds[state.range(1)];
    const QString report = templatePath();
    const QString folder = benchFolder();
    const QString out = folder + QStringLiteral("/out.") + QString::fromLatin1(kind.Extension);
    const QString floorOut = folder + QStringLiteral("/floor.") + QString::fromLatin1(kind.Extension);
    for (auto _ : state) {
        TChildRun srq;
        if (!runTlyview(rows, report, folder + QStringLiteral("/out.srq"), nullptr, srq)) {
            state.SkipWithError("the static report run failed");
            return;
        }
        TPairRuns runs;
        std::function<bool(TChildRun&)> theirs;
        if (kind.Floor)
            theirs = [&](TChildRun& floor) { return runFloor(rows, kind.Floor, floorOut, floor); };
        if (!RunPairs(Rounds, [&](TChildRun& ours) { return runTlyview(rows, report, out, kind.Option, ours); },
                      theirs, runs)) {
            state.SkipWithError("a run failed");
            return;
        }
        SetPairCounters(state, runs, "ours", "floor");
        state.SetIterationTime(state.counters["ours_cpu_s"]);
        state.counters["srq_peak_MB"] = srq.PeakMB;
        state.counters["srq_cpu_s"] = srq.CpuSeconds;
        const qint64 pages = pagesOf(rows);
        const double objects = double(rows + pages) * (ColumnCount + (kind.BandsToo ? 1 : 0));
        const double over = state.counters["ours_peak_MB"] - srq.PeakMB;
        state.counters["over_srq_MB"] = over;
        if (kind.Grid)
            state.counters["over_srq_bytes_per_object"] = over * 1048576.0 / objects;
    }
    state.SetLabel(kind.Name);
}
BENCHMARK(BM_Export)
    ->ArgsProduct({{104000, 1040000}, {kPdf, kXlsx, kHtml, kHtmlTable, kText}})
    ->ArgNames({"rows", "kind"})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

// The saved report of the same run exported to PDF, beside the template run to PDF.
void BM_SavedReportToPdf(benchmark::State& state)
{
    const qint64 rows = state.range(0);
    const QString report = templatePath();
    const QString folder = benchFolder();
    const QString saved = folder + QStringLiteral("/saved.srq");
    for (auto _ : state) {
        TChildRun save;
        if (!runTlyview(rows, report, saved, nullptr, save)) {
            state.SkipWithError("the static report run failed");
            return;
        }
        TPairRuns runs;
        if (!RunPairs(
                Rounds, [&](TChildRun& run) { return runTlyview(rows, saved, folder + "/s.pdf", nullptr, run); },
                [&](TChildRun& run) { return runTlyview(rows, report, folder + "/t.pdf", nullptr, run); }, runs)) {
            state.SkipWithError("a run failed");
            return;
        }
        // The ratio is the saved report's processor time to the template run's.
        SetPairCounters(state, runs, "saved", "template");
        state.SetIterationTime(state.counters["saved_cpu_s"]);
    }
}
BENCHMARK(BM_SavedReportToPdf)
    ->Arg(104000)
    ->Arg(1040000)
    ->ArgName("rows")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

} // namespace
