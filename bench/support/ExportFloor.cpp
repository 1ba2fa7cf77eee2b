// The floor of the export benchmark: the benchmark table's rows read with the sqlite3
// API and written as the report's lines by the writing libraries themselves. PDF:
// libharu, A4 pages of 52 rows under the column header, each value its clipped text
// in Liberation Sans (embedded, Flate on). XLSX: libxlsxwriter in its constant-memory
// mode, a sheet row for the header of each page and one for each row, every value a
// string. Arguments: pdf or xlsx, the database, the file to write.

#include "bench/support/ExportLayout.h"

#include <cstdio>
#include <cstring>
#include <hpdf.h>
#include <sqlite3.h>
#include <string>
#include <unistd.h>
#include <xlsxwriter.h>

namespace {

using namespace exportbench;

const char* const LiberationSans = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
const char* const LiberationSansBold = "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf";

double points(double mm)
{
    return mm * 72 / 25.4;
}

// libharu reports an error once and then ignores every call: a failed floor must not
// look fast.
void hpdfError(HPDF_STATUS error, HPDF_STATUS detail, void*)
{
    std::fprintf(stderr, "libharu error 0x%04X (%u)\n", unsigned(error), unsigned(detail));
    _exit(2);
}

// The rows of the query, one call of Row per row with its eight texts.
template <typename Row>
bool readRows(const char* database, Row row)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(database, &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return false;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, Query, -1, &statement, nullptr) != SQLITE_OK)
        return false;
    const char* texts[ColumnCount];
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (std::size_t c = 0; c < ColumnCount; ++c) {
            const unsigned char* text = sqlite3_column_text(statement, int(c));
            texts[c] = text ? reinterpret_cast<const char*>(text) : "";
        }
        row(texts);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return true;
}

bool writePdf(const char* database, const char* file)
{
    HPDF_Doc pdf = HPDF_New(hpdfError, nullptr);
    HPDF_SetCompressionMode(pdf, HPDF_COMP_ALL);
    HPDF_UseUTFEncodings(pdf);
    HPDF_SetCurrentEncoder(pdf, "UTF-8");
    HPDF_Font font = HPDF_GetFont(pdf, HPDF_LoadTTFontFromFile(pdf, LiberationSans, HPDF_TRUE), "UTF-8");
    HPDF_Font bold = HPDF_GetFont(pdf, HPDF_LoadTTFontFromFile(pdf, LiberationSansBold, HPDF_TRUE), "UTF-8");
    HPDF_Page page = nullptr;
    int rowOnPage = RowsPerPage;
    const double pageHeight = 842;
    const auto cells = [&](const char* const* texts, double top, double height, HPDF_Font face) {
        double left = points(LeftMarginMM);
        for (std::size_t c = 0; c < ColumnCount; ++c) {
            const double width = points(Columns[c].WidthMM);
            HPDF_Page_GSave(page);
            HPDF_Page_Rectangle(page, left, pageHeight - top - height, width, height);
            HPDF_Page_Clip(page);
            HPDF_Page_EndPath(page);
            HPDF_Page_BeginText(page);
            HPDF_Page_SetFontAndSize(page, face, FontSize);
            HPDF_Page_SetRGBFill(page, 0, 0, 0);
            HPDF_Page_TextOut(page, left, pageHeight - top - FontSize, texts[c]);
            HPDF_Page_EndText(page);
            HPDF_Page_GRestore(page);
            left += width;
        }
    };
    const bool read = readRows(database, [&](const char* const* texts) {
        if (rowOnPage == RowsPerPage) {
            page = HPDF_AddPage(pdf);
            HPDF_Page_SetSize(page, HPDF_PAGE_SIZE_A4, HPDF_PAGE_PORTRAIT);
            const char* names[ColumnCount];
            for (std::size_t c = 0; c < ColumnCount; ++c)
                names[c] = Columns[c].Name;
            cells(names, points(TopMarginMM), points(HeaderHeightMM), bold);
            rowOnPage = 0;
        }
        cells(texts, points(TopMarginMM + HeaderHeightMM) + rowOnPage * points(RowHeightMM), points(RowHeightMM),
              font);
        ++rowOnPage;
    });
    const bool saved = read && HPDF_SaveToFile(pdf, file) == HPDF_OK;
    HPDF_Free(pdf);
    return saved;
}

bool writeXlsx(const char* database, const char* file)
{
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* workbook = workbook_new_opt(file, &options);
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
    lxw_format* format = workbook_add_format(workbook);
    format_set_font_name(format, "Arial");
    lxw_format* header = workbook_add_format(workbook);
    format_set_font_name(header, "Arial");
    format_set_bold(header);
    lxw_row_t row = 0;
    int rowOnPage = RowsPerPage;
    const bool read = readRows(database, [&](const char* const* texts) {
        if (rowOnPage == RowsPerPage) {
            for (std::size_t c = 0; c < ColumnCount; ++c)
                worksheet_write_string(sheet, row, lxw_col_t(c), Columns[c].Name, header);
            ++row;
            rowOnPage = 0;
        }
        for (std::size_t c = 0; c < ColumnCount; ++c)
            worksheet_write_string(sheet, row, lxw_col_t(c), texts[c], format);
        ++row;
        ++rowOnPage;
    });
    return workbook_close(workbook) == LXW_NO_ERROR && read;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s pdf|xlsx DATABASE FILE\n", argv[0]);
        return 2;
    }
    const bool ok = std::strcmp(argv[1], "pdf") == 0    ? writePdf(argv[2], argv[3])
                    : std::strcmp(argv[1], "xlsx") == 0 ? writeXlsx(argv[2], argv[3])
                                                        : false;
    return ok ? 0 : 1;
}
