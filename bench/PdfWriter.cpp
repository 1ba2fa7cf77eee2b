// N identical A4 pages of 60 rows through TxrPDFDocument, beside libharu writing the
// same texts at the same positions with Flate on, each side in a child process so that
// its peak memory is its own. A row is a framed box, a clip and one text line, with one
// right-aligned column. Latin pages use the standard Helvetica on both sides; Cyrillic
// pages embed Liberation Sans on both sides (libharu: the same file, embedding on).
// libharu holds the whole document in memory, so its peak is not a floor for ours.
// Three pairs, interleaved (ours first, then libharu first, ...); each side's median
// processor time from wait4 (user and system apart) beside its wall time, and the ratio
// of the processor times as smallest / median / largest of the pairs.
// Goal: at most 2 x libharu's processor time; our peak flat in the number of pages.

#include "bench/support/ChildRun.h"
#include "export/pdf/xrPDF.h"
#include "platform/rtl/rtlStreams.h"

#include <QString>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <hpdf.h>
#include <unistd.h>

namespace {

constexpr int kRows = 60;
constexpr int kRounds = 3;
const char* const kLiberationSans = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

struct RowTexts {
    QString text;
    QString amount;
    std::string textUtf8;
    std::string amountUtf8;
};

RowTexts rowTexts(bool cyrillic, int row)
{
    RowTexts t;
    t.text = cyrillic ? QStringLiteral("Покупець %1: Київ, вулиця Хрещатик").arg(row)
                      : QStringLiteral("Customer %1: Springfield, Main Street").arg(row);
    t.amount = QStringLiteral("%1.50").arg(row * 137);
    t.textUtf8 = t.text.toStdString();
    t.amountUtf8 = t.amount.toStdString();
    return t;
}

// Row geometry in points from the top of an A4 page (842 high).
constexpr double kLeft = 40, kRight = 556, kAmountLeft = 420, kRowHeight = 12, kFirstTop = 800;

void writeOurs(const QString& file, int pages, bool cyrillic)
{
    rtl::TFileStream stream(file, rtl::TFileMode::fmCreate);
    TxrPDFDocument doc(stream);
    const QString font = doc.CheckAddFont(QStringLiteral("Arial"), false, false);
    std::vector<RowTexts> rows;
    for (int r = 0; r < kRows; ++r) {
        rows.push_back(rowTexts(cyrillic, r));
        doc.NoteFontText(font, rows.back().text);
        doc.NoteFontText(font, rows.back().amount);
    }
    TPdfHeaderOptions header;
    header.APageWidth = 596;
    header.APageHeight = 842;
    doc.WriteHeader(header);
    TPdfTextBoxOptions text;
    text.PDFFontInternalName = font;
    text.FontSize = 9;
    text.AClipRect = true;
    TPdfTextBoxOptions amount = text;
    amount.AAlignment = taRightJustify;
    QStringList remaining;
    for (int p = 0; p < pages; ++p) {
        doc.WritePageHeader();
        for (int r = 0; r < kRows; ++r) {
            const double top = kFirstTop - r * kRowHeight;
            doc.Stream_SetStrokeColor(rtl::clBlack);
            doc.Stream_Rectangle(kLeft, top - kRowHeight, kRight - kLeft, kRowHeight);
            doc.Stream_WriteLine("S");
            text.ClipRect = TxrPdfRect{float(kLeft), float(top - kRowHeight), float(kAmountLeft), float(top)};
            TxrPdfRect box{float(kLeft + 2), float(top), float(kAmountLeft), float(top - kRowHeight)};
            doc.WriteTextBox(rows[r].text, text, box, remaining);
            amount.ClipRect = TxrPdfRect{float(kAmountLeft), float(top - kRowHeight), float(kRight), float(top)};
            TxrPdfRect right{float(kAmountLeft), float(top), float(kRight - 2), float(top - kRowHeight)};
            doc.WriteTextBox(rows[r].amount, amount, right, remaining);
        }
        doc.WritePageFooter();
    }
    doc.WriteFooter();
}

// libharu reports an error once and then ignores every call: a failed side must not
// look fast.
void hpdfError(HPDF_STATUS error, HPDF_STATUS detail, void*)
{
    std::fprintf(stderr, "libharu error 0x%04X (%u)\n", unsigned(error), unsigned(detail));
    _exit(2);
}

void writeTheirs(const QString& file, int pages, bool cyrillic)
{
    HPDF_Doc pdf = HPDF_New(hpdfError, nullptr);
    HPDF_SetCompressionMode(pdf, HPDF_COMP_ALL);
    HPDF_Font font = nullptr;
    if (cyrillic) {
        HPDF_UseUTFEncodings(pdf);
        HPDF_SetCurrentEncoder(pdf, "UTF-8");
        const char* name = HPDF_LoadTTFontFromFile(pdf, kLiberationSans, HPDF_TRUE);
        font = HPDF_GetFont(pdf, name, "UTF-8");
    } else {
        font = HPDF_GetFont(pdf, "Helvetica", "WinAnsiEncoding");
    }
    std::vector<RowTexts> rows;
    for (int r = 0; r < kRows; ++r)
        rows.push_back(rowTexts(cyrillic, r));
    for (int p = 0; p < pages; ++p) {
        HPDF_Page page = HPDF_AddPage(pdf);
        HPDF_Page_SetSize(page, HPDF_PAGE_SIZE_A4, HPDF_PAGE_PORTRAIT);
        for (int r = 0; r < kRows; ++r) {
            const double top = kFirstTop - r * kRowHeight;
            HPDF_Page_SetRGBStroke(page, 0, 0, 0);
            HPDF_Page_Rectangle(page, kLeft, top - kRowHeight, kRight - kLeft, kRowHeight);
            HPDF_Page_Stroke(page);
            const auto clippedText = [&](double left, double right, double x, const std::string& s) {
                HPDF_Page_GSave(page);
                HPDF_Page_Rectangle(page, left, top - kRowHeight, right - left, kRowHeight);
                HPDF_Page_Clip(page);
                HPDF_Page_EndPath(page);
                HPDF_Page_BeginText(page);
                HPDF_Page_SetFontAndSize(page, font, 9);
                HPDF_Page_SetRGBFill(page, 0, 0, 0);
                HPDF_Page_TextOut(page, x, top - 9, s.c_str());
                HPDF_Page_EndText(page);
                HPDF_Page_GRestore(page);
            };
            clippedText(kLeft, kAmountLeft, kLeft + 2, rows[r].textUtf8);
            const HPDF_TextWidth measured = HPDF_Font_TextWidth(
                font, reinterpret_cast<const HPDF_BYTE*>(rows[r].amountUtf8.c_str()), HPDF_UINT(rows[r].amountUtf8.size()));
            const double width = measured.width * 9 / 1000.0;
            clippedText(kAmountLeft, kRight, kRight - 2 - width, rows[r].amountUtf8);
        }
    }
    HPDF_SaveToFile(pdf, file.toLocal8Bit().constData());
    HPDF_Free(pdf);
}

// Arguments: pages, Cyrillic (0 or 1).
void BM_Pages(benchmark::State& state)
{
    const int pages = int(state.range(0));
    const bool cyrillic = state.range(1) != 0;
    for (auto _ : state) {
        const QString name = QStringLiteral("bench.pdf");
        TPairRuns runs;
        if (!RunPairs(
                kRounds,
                [&](TChildRun& run) {
                    return RunInChild([&](const QString& file) { writeOurs(file, pages, cyrillic); }, name, run);
                },
                [&](TChildRun& run) {
                    return RunInChild([&](const QString& file) { writeTheirs(file, pages, cyrillic); }, name, run);
                },
                runs)) {
            state.SkipWithError("a child failed");
            return;
        }
        SetPairCounters(state, runs, "ours", "libharu");
        state.SetIterationTime(state.counters["ours_cpu_s"]);
        state.counters["ours_pages_per_cpu_s"] = pages / state.counters["ours_cpu_s"];
        state.counters["libharu_pages_per_cpu_s"] = pages / state.counters["libharu_cpu_s"];
        state.counters["ours_file_MB"] = runs.Ours.back().FileMB;
        state.counters["libharu_file_MB"] = runs.Theirs.back().FileMB;
    }
}
BENCHMARK(BM_Pages)
    ->ArgsProduct({{100, 10000}, {0, 1}})
    ->ArgNames({"pages", "cyrillic"})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

} // namespace
