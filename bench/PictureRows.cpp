// A picture on every row: a list report (seven of the export benchmark's columns, 52
// rows a page) with a picture beside the row's labels, against the same report without
// it, run by tlyview and exported, each as a child process, at 20,000 and 200,000 rows
// (the HTML table layout at 600,000 too), and at ten pages for the fixed cost. Three
// rounds, each running every size with the picture and without it in turn, so that the
// ratios and the growth compare runs made under the same load; each run's processor
// time is user + system from wait4, its peak memory the child's own.
// The pictures (4 x 4 mm): a shape, a check box ticked on odd rows, and a picture from
// a field of the row, either one of 8 that repeat or one of its own for every 3 rows
// (all distinct). The report reads only the columns it shows, so that its own peak is
// low: what the picture adds to the export's memory shows in the peak.
// Two reports have cells that span grid rows, where the texts' cells reach over a row
// that only something shorter beside them has: a shape 4 mm high at the band's top
// beside the texts 5 mm high, and a report without a picture whose city text is 4 mm
// high among texts 5 mm high (its "without" is the report with every text 5 mm high).
// They are exported with the rows' tolerance of the export dialog, 2 pixels (the command
// line's 8 would snap 4 mm and 5 mm to one bottom), in the exports that lay out the
// grid (XLSX, HTML in both layouts).
// Kinds: XLSX, HTML in both layouts (a picture file per picture), PDF, the static
// report (.srq) and, for the shape, pictures. A picture holds the pages one below the
// other, and the whole report would be a picture thousands of pages high, so the
// picture export takes the first ten pages: its cost per row is the formatting run's,
// its drawing a fixed cost.
// Counters, per size (_20k, _200k, _600k): with_us_row and without_us_row, the median
// processor time per row beyond that of the run of ten pages (starting, connecting and
// the files' fixed parts are no cost of the rows), ratio, the one over the other, and
// added_us_row, their difference; with_peak_MB, and over_MB, the peak with the picture
// less the peak without it. Then growth_with and growth_without, the cost per row at
// 200,000 rows over that at 20,000 (growth_with_600k, at 600,000 over 20,000), and
// ratio_whole_200k, with / without of whole runs at 200,000 rows. For the pictures that
// all differ, over_KB_per_picture: how much over_MB grows from 20,000 rows to the
// largest size, per distinct picture those rows add (one for every 3 rows).
// A field's picture is read from the row and decoded by the formatting run: the .srq's
// added_us_row is that share; an export's added_us_row less the .srq's is its own.
// TLY_BENCH_TLYVIEW, when set, names the tlyview to run instead of the build's own.
// Goals: HTML at most 3 x the report without the picture; XLSX at most 2 x; PDF, .srq
// and pictures near 1 x; a check box's added_us_row that of the shape, a field's
// picture's added_us_row beyond the .srq's at most the shape's; growth near 1 for every
// kind; over_MB bounded, not growing with the rows, also where cells span grid rows.

#include "bench/support/TlyviewExport.h"

#include <QBuffer>
#include <QImage>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstring>
#include <iterator>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

using namespace exportbench;

constexpr qint64 SmallerRows = 20000, LargerRows = 200000, LargestRows = 600000;
// Ten pages of rows: as many pages as the picture export draws.
constexpr qint64 StartRows = 10 * RowsPerPage;

constexpr int Rounds = 3;

// The export benchmark's columns but the wide note, so that the picture fits beside them.
const TColumn Shown[] = {{"id", 12},     {"code", 20}, {"name", 34},  {"city", 24},
                         {"amount", 20}, {"born", 20}, {"region", 26}};
const char* const ShownQuery = "select id, code, name, city, amount, born, region";

// The pictures' place: 4 x 4 mm, 2 mm right of the last column.
#define TLY_BENCH_PLACE "    LeftMM = 158s\n    TopMM = 0.5s\n    WidthMM = 4s\n    HeightMM = 4s\n"

enum TPictureKind { kShape, kCheckBox, kFieldFew, kFieldDistinct, kShorterShape, kShorterText };

struct TPictureFacts {
    const char* Name;
    const char* Object;  // template text of the data band's object
    const char* Query;   // what the rows read besides the shown columns, and from where
    const char* ShorterText = nullptr;  // the shown column whose text is 4 mm high "with"
    const char* Option = nullptr;       // a further option of tlyview's for both reports
};

const TPictureFacts Pictures[] = {
    {"shape",
     "  object Mark: TXRShape\n" TLY_BENCH_PLACE "    Shape = 2\n    BackgroundColor = '#3366CC'\n  end\n",
     " from big order by id"},
    {"check_box", "  object Mark: TXRDBCheckbox\n" TLY_BENCH_PLACE "    Source = 'ticked'\n  end\n",
     ", case when id % 2 = 1 then 'TRUE' else 'FALSE' end as ticked from big order by id"},
    {"field_8", "  object Mark: TXRDBImage\n" TLY_BENCH_PLACE "    Source = 'pic'\n  end\n",
     ", pic from big join pics on pics.n = big.id % 8 order by id"},
    {"field_distinct", "  object Mark: TXRDBImage\n" TLY_BENCH_PLACE "    Source = 'pic'\n  end\n",
     ", pic from big join pics on pics.n = big.id / 3 order by id"},
    {"shorter_shape",
     "  object Mark: TXRShape\n    LeftMM = 158s\n    TopMM = 0s\n    WidthMM = 4s\n    HeightMM = 4s\n"
     "    Shape = 2\n    BackgroundColor = '#3366CC'\n  end\n",
     " from big order by id", nullptr, "/exportvertcelldiff=2"},
    {"shorter_text", "", " from big order by id", "city", "/exportvertcelldiff=2"},
};

QString benchFolder()
{
    return BenchFolder(QStringLiteral("tly-bench-pictures"));
}

// The template with the picture or without it: the same rows either way.
QString templatePath(const TPictureFacts& Picture, bool WithPicture)
{
    const QString path = benchFolder() + QLatin1Char('/') + QString::fromLatin1(Picture.Name) +
                         (WithPicture ? QStringLiteral("-with.drq") : QStringLiteral("-without.drq"));
    std::vector<TColumn> columns(std::begin(Shown), std::end(Shown));
    for (TColumn& column : columns)
        if (WithPicture && Picture.ShorterText && std::strcmp(column.Name, Picture.ShorterText) == 0)
            column.HeightMM = RowHeightMM - 1;
    WriteTemplate(path, ListTemplateText(columns, WithPicture ? QString::fromLatin1(Picture.Object) : QString(),
                                         QString::fromLatin1(ShownQuery) + QString::fromLatin1(Picture.Query)));
    return path;
}

// A PNG of 15 x 15 pixels, a disc of a colour of its own with the bits of Number in
// its two lowest lines: every number its own picture.
QByteArray numberedPicture(int Number)
{
    QImage image(15, 15, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QRgb colour = qRgb(Number * 37 % 256, Number * 91 % 256, Number * 53 % 256);
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 15; ++x)
            if ((x - 7) * (x - 7) + (y - 7) * (y - 7) <= 36)
                image.setPixel(x, y, colour);
    for (int bit = 0; bit < 24; ++bit)
        if ((Number >> bit) & 1)
            image.setPixel(1 + bit % 12, 13 + bit / 12, qRgb(0, 0, 0));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The benchmark table of Rows rows with the table of pictures its rows name: one for
// every 3 rows, made once and kept.
QString pictureDatabase(qint64 Rows)
{
    const QString path = ListDatabase(benchFolder(), Rows);
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "select count(*) from sqlite_master where name = 'pics'", -1, &statement, nullptr);
    const bool made = sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_int(statement, 0) > 0;
    sqlite3_finalize(statement);
    if (!made) {
        sqlite3_exec(db, "begin; create table pics(n integer primary key, pic blob)", nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db, "insert into pics values (?, ?)", -1, &statement, nullptr);
        for (int n = 0; n <= Rows / 3; ++n) {
            const QByteArray picture = numberedPicture(n);
            sqlite3_bind_int(statement, 1, n);
            sqlite3_bind_blob(statement, 2, picture.constData(), int(picture.size()), SQLITE_TRANSIENT);
            sqlite3_step(statement);
            sqlite3_reset(statement);
        }
        sqlite3_finalize(statement);
        sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
    return path;
}

enum TKind { kXlsx, kHtml, kHtmlTable, kPdf, kSrq, kPicture };

struct TKindFacts {
    const char* Name;
    const char* Extension;
    QStringList Options;  // tlyview's further options
};

const TKindFacts Kinds[] = {
    {"xlsx", "xlsx", {}},
    {"html_divisions", "html", {}},
    {"html_table", "html", {QStringLiteral("/exportlayout=table")}},
    {"pdf", "pdf", {}},
    {"srq", "srq", {}},
    {"png_pages_1_10", "png", {QStringLiteral("/exportpagestart=1"), QStringLiteral("/exportpageend=10")}},
};

bool runExport(qint64 Rows, const TPictureFacts& Picture, const TKindFacts& Kind, bool WithPicture, TChildRun& Result)
{
    const QString folder = benchFolder();
    // A file of each picture, size and side: a run replaces the output of the same
    // size, as a user's export replaces the one before, and HTML's pictures folder with it.
    const QString out = folder + QLatin1Char('/') + QString::fromLatin1(Picture.Name) +
                        (WithPicture ? QStringLiteral("-with-") : QStringLiteral("-without-")) +
                        QString::number(Rows) + QLatin1Char('.') + QString::fromLatin1(Kind.Extension);
    QStringList options = Kind.Options;
    if (Picture.Option)
        options << QString::fromLatin1(Picture.Option);
    return RunTlyviewExport(TlyviewProgram(), templatePath(Picture, WithPicture), pictureDatabase(Rows), out, options,
                            BenchEnvironment(folder), Result);
}

// The runs of one size, with the picture and without it.
struct TSizeRuns {
    qint64 Rows = 0;
    std::vector<double> With, Without;  // processor seconds
    double WithPeak = 0, WithoutPeak = 0;
};

double median(const std::vector<double>& Values)
{
    return SpreadOf(Values).Median;
}

std::string sizeName(qint64 Rows)
{
    return std::to_string(Rows / 1000) + "k";
}

// Arguments: the picture and the kind. Each round runs every size with the picture and
// without it, in turn, the side that starts changing from round to round: a change in
// the machine's load falls on both sides and on all sizes alike.
void BM_PictureRows(benchmark::State& state)
{
    const TPictureFacts& picture = Pictures[state.range(0)];
    const TKindFacts& facts = Kinds[state.range(1)];
    for (auto _ : state) {
        // The run of ten pages gives the fixed cost of starting, connecting and writing
        // the files' fixed parts, which the cost per row leaves out.
        std::vector<TSizeRuns> sizes{{StartRows, {}, {}}, {SmallerRows, {}, {}}, {LargerRows, {}, {}}};
        if (state.range(1) == kHtmlTable)
            sizes.push_back({LargestRows, {}, {}});
        std::vector<double> wholeRatios;
        for (int round = 0; round < Rounds; ++round) {
            for (TSizeRuns& size : sizes) {
                TChildRun with, without;
                const bool withFirst = round % 2 == 0;
                if (!runExport(size.Rows, picture, facts, withFirst, withFirst ? with : without) ||
                    !runExport(size.Rows, picture, facts, !withFirst, withFirst ? without : with)) {
                    state.SkipWithError("a run failed");
                    return;
                }
                size.With.push_back(with.CpuSeconds);
                size.Without.push_back(without.CpuSeconds);
                size.WithPeak = std::max(size.WithPeak, with.PeakMB);
                size.WithoutPeak = std::max(size.WithoutPeak, without.PeakMB);
                if (size.Rows == LargerRows)
                    wholeRatios.push_back(with.CpuSeconds / without.CpuSeconds);
            }
        }
        const TSizeRuns& start = sizes[0];
        std::vector<double> withCosts, withoutCosts;
        for (std::size_t i = 1; i < sizes.size(); ++i) {
            const TSizeRuns& size = sizes[i];
            const std::string name = sizeName(size.Rows);
            const double rows = double(size.Rows - start.Rows);
            const double with = (median(size.With) - median(start.With)) * 1e6 / rows;
            const double without = (median(size.Without) - median(start.Without)) * 1e6 / rows;
            withCosts.push_back(with);
            withoutCosts.push_back(without);
            state.counters["with_us_row_" + name] = with;
            state.counters["without_us_row_" + name] = without;
            state.counters["ratio_" + name] = with / without;
            state.counters["added_us_row_" + name] = with - without;
            state.counters["with_peak_MB_" + name] = size.WithPeak;
            state.counters["over_MB_" + name] = size.WithPeak - size.WithoutPeak;
        }
        state.counters["growth_with"] = withCosts[1] / withCosts[0];
        state.counters["growth_without"] = withoutCosts[1] / withoutCosts[0];
        if (withCosts.size() > 2)
            state.counters["growth_with_600k"] = withCosts[2] / withCosts[0];
        state.counters["ratio_whole_200k"] = median(wholeRatios);
        if (state.range(0) == kFieldDistinct) {
            const TSizeRuns& first = sizes[1];
            const TSizeRuns& last = sizes.back();
            const double pictures = double(last.Rows - first.Rows) / 3;
            state.counters["over_KB_per_picture"] =
                ((last.WithPeak - last.WithoutPeak) - (first.WithPeak - first.WithoutPeak)) * 1024 / pictures;
        }
        state.SetIterationTime(median(sizes[2].With));
    }
    state.SetLabel(std::string(picture.Name) + " " + facts.Name);
}

// Every kind for the shape; for the other pictures the document kinds, since the picture
// export's rows cost only their formatting; for the cells that span grid rows the exports
// that lay out the grid.
void pictureArguments(benchmark::internal::Benchmark* Bench)
{
    for (int picture = kShape; picture <= kFieldDistinct; ++picture)
        for (int kind = kXlsx; kind <= (picture == kShape ? kPicture : kSrq); ++kind)
            Bench->Args({picture, kind});
    for (int picture = kShorterShape; picture <= kShorterText; ++picture)
        for (int kind = kXlsx; kind <= kHtmlTable; ++kind)
            Bench->Args({picture, kind});
}

BENCHMARK(BM_PictureRows)
    ->Apply(pictureArguments)
    ->ArgNames({"picture", "kind"})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

} // namespace
