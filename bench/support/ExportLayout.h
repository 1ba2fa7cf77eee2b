#pragma once
// The list report of the export benchmark, shared by the template it runs and by the
// floor program that writes the same lines itself: eight columns (four of them
// Cyrillic), one data band a row, a column header on every page, 52 rows on an A4 page.

#include <cstddef>

namespace exportbench {

struct TColumn {
    const char* Name;
    int WidthMM;
    int HeightMM = 0;  // the data text's height; 0 for the row's
};

inline constexpr TColumn Columns[] = {{"id", 12},     {"code", 20}, {"name", 34}, {"city", 24},
                                      {"amount", 20}, {"born", 20}, {"note", 44}, {"region", 26}};
inline constexpr std::size_t ColumnCount = sizeof Columns / sizeof Columns[0];
inline constexpr int LeftMarginMM = 5;
inline constexpr int TopMarginMM = 11;
inline constexpr int BottomMarginMM = 12;
inline constexpr int HeaderHeightMM = 7;
inline constexpr int RowHeightMM = 5;
inline constexpr int RowsPerPage = 52;
inline constexpr int FontSize = 10;

inline constexpr const char* Query =
    "select id, code, name, city, amount, born, note, region from big order by id";

// The table's rows: every value a text as the report shows it, four columns Cyrillic;
// most values differ from row to row (ids, codes, names, amounts), some repeat.
// {rows} stands for the number of rows.
inline constexpr const char* TableSql =
    "create table big(id integer, code varchar(12), name varchar(40), city varchar(30), amount varchar(14), "
    "born varchar(10), note varchar(40), region varchar(30));"
    "with recursive n(i) as (select 1 union all select i + 1 from n where i < {rows}) "
    "insert into big select i, 'C-' || (i * 7919 % 1000003), 'Покупець ' || i, 'Місто ' || (i % 977), "
    "printf('%d.%02d', i * 37 % 100000, i % 100), printf('%04d-%02d-%02d', 1950 + i % 60, 1 + i % 12, 1 + i % 28), "
    "'Примітка до замовлення ' || (i % 1009), 'Область ' || (i % 25) from n;";

} // namespace exportbench
