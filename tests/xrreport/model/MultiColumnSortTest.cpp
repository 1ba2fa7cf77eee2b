// Sorting rows of text cells by several columns: the comparison of every style, the
// order of the neighbour passes that the merge sort must give (against a literal
// neighbour-pass sort written here, and against python3's stable sort), and rows
// whose numeric column is not a consistent order.

#include "platform/rtl/rtlFormatSettings.h"
#include "support/TestSupport.h"
#include "xrreport/model/xrMultiColumnSort.h"

#include <QHash>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <random>

namespace {

// The first cell of every row, in the matrix's order: the cases name their rows there.
QStringList firstCells(const TStringMatrix& matrix)
{
    // A row without cells still yields an entry, so the list stays as long as the matrix.
    QStringList names;
    for (const TStringArray& row : matrix)
        names << (row.isEmpty() ? QStringLiteral("<none>") : row.first());
    return names;
}

// One comparison: expected is the result for a against b. The opposite order needs no case of its
// own, because expectComparison derives it by negation.
struct CellCase { const char* name; const char* a; const char* b; TSortStyle style; qint32 expected; };

// Compares a and b in the second column, both ways round.
void expectComparison(const CellCase& c)
{
    // Two rows with the texts in column 1. The differing first cells x and y would show up if the
    // wrong column were compared.
    const TStringMatrix matrix{{QStringLiteral("x"), QString::fromUtf8(c.a)}, {QStringLiteral("y"), QString::fromUtf8(c.b)}};
    EXPECT_EQ(CompareMatrixCells(matrix, 1, 0, 1, c.style), c.expected) << c.name;
    EXPECT_EQ(CompareMatrixCells(matrix, 1, 1, 0, c.style), -c.expected) << c.name << " (swapped)";
}

// The sort as the neighbour passes do it, written out literally. The passes compare the
// same few texts of a column again and again, and a comparison parses numbers and dates:
// each pair of texts is asked of CompareMatrixCells once and remembered. A row's texts are
// numbered per column, a missing cell apart.
void neighbourPassSort(TStringMatrix& matrix, const TSortStyles& styles, const TxrGridSortItems& items)
{
    // One dictionary per styled column, while codes runs parallel to the matrix with one list per
    // row. Columns beyond the styles get no code, so this sort can take items only for columns
    // that have a style.
    QList<QHash<QString, qint32>> numbers(styles.size());
    QList<QList<qint32>> codes;
    for (const TStringArray& row : matrix) {
        QList<qint32> code;
        for (qsizetype col = 0; col < styles.size(); ++col) {
            if (col >= row.size()) {
                // -1 marks a missing cell, which keeps it apart from an empty text; the latter
                // gets an ordinary number.
                code << -1;
                continue;
            }
            QHash<QString, qint32>& known = numbers[col];
            // A new text gets the count of texts known so far, so a column holding b, a, b is
            // numbered 0, 1, 0.
            auto number = known.constFind(row[col]);
            if (number == known.cend())
                number = known.insert(row[col], qint32(known.size()));
            code << *number;
        }
        codes << code;
    }
    // Results are remembered by column and text numbers, not by row, so they stay valid after rows
    // have moved.
    QHash<quint64, qint32> compared;
    const auto compare = [&](qint32 col, qint32 i) {
        // Packs the column and both codes into one key with 21 bits for a code. The + 1 turns the
        // -1 of a missing cell into 0, since a negative number would spill over the other fields.
        // Column 1 with codes 0 and 2 gives (1 << 42) | (1 << 21) | 3. A code plus one must stay
        // below 2097152; the 1000 rows sorted here reach 1000 at most.
        const quint64 key = (quint64(col) << 42) | (quint64(codes[i][col] + 1) << 21) | quint64(codes[i + 1][col] + 1);
        auto known = compared.constFind(key);
        if (known == compared.cend())
            known = compared.insert(key, CompareMatrixCells(matrix, col, i, i + 1, styles[col]));
        return *known;
    };
    // Passes repeat until one makes no swap. That end is reached only with a consistent order: a
    // cycle such as a < b < c < a could keep the rows moving for ever, so the caller supplies data
    // without one.
    bool swapped = true;
    while (swapped) {
        swapped = false;
        // Writing the bound as i + 1 < size also covers a matrix of no rows or one row, where no
        // comparison is made.
        for (qint32 i = 0; i + 1 < matrix.size(); ++i) {
            for (const TxrGridSortItem& item : items) {
                // Items are tried in order of importance, and a tie passes on to the next one. The
                // first difference settles the pair, whether or not it causes a swap.
                const qint32 c = compare(item.Col, i);
                if (c == 0)
                    continue;
                // Ascending swaps on 1 and any other direction on -1, so sdNone behaves like
                // descending. Rows equal in all items are never swapped, which keeps ties in their
                // original order.
                if ((c == 1 && item.SortDirection == sdAscending) || (c == -1 && item.SortDirection != sdAscending)) {
                    std::swap(matrix[i], matrix[i + 1]);
                    // The codes must move with their row; otherwise the next lookup would use
                    // another row's texts.
                    std::swap(codes[i], codes[i + 1]);
                    swapped = true;
                }
                break;
            }
        }
    }
}

} // namespace

TEST(MultiColumnSort, CompareMatrixCellsFollowsEveryStyle)
{
    // Ordinal cases follow character codes: a is 97 and B is 66, so a comes later. Without case, a
    // becomes A, 65, which lies before the underscore at 95. Non-numbers and non-dates have two
    // rules: two of them are equal, but one set against a proper value counts with what can be
    // read from it, or 0. Hence 3abc equals xyz, yet is greater than 2.
    const CellCase cases[] = {
        {"ordinal puts capitals first", "a", "B", ssAlphabetic, 1},
        {"ordinal with case is the same", "a", "B", ssAlphaCase, 1},
        {"ordinal sizes as texts", "9", "10", ssAlphabetic, 1},
        {"ordinal equal", "abc", "abc", ssAlphaCase, 0},
        {"ordinal prefix first", "ab", "abc", ssAlphabetic, -1},
        {"no case: b and B equal", "b", "B", ssAlphaNoCase, 0},
        {"no case upper-cases before comparing", "_", "a", ssAlphaNoCase, 1},
        {"no case leaves other letters alone", "é", "É", ssAlphaNoCase, 1},
        {"locale collation ignores capitals first", "a", "B", ssAnsiAlphaCase, -1},
        {"locale collation without case: a and A equal", "a", "A", ssAnsiAlphaNoCase, 0},
        {"locale collation without case orders letters", "b", "A", ssAnsiAlphaNoCase, 1},
        {"numbers 9 before 10", "9", "10", ssNumeric, -1},
        {"empty reads 0, before 1", "", "1", ssNumeric, -1},
        {"empty reads 0, after -1", "", "-1", ssNumeric, 1},
        {"exponent", "1e3", "999", ssNumeric, 1},
        {"leading blanks and sign", "  +5", "4.5", ssNumeric, 1},
        {"two non-numbers are equal", "3abc", "xyz", ssNumeric, 0},
        {"a non-number counts with its leading part", "3abc", "2", ssNumeric, 1},
        {"no leading part counts 0", "xyz", "2", ssNumeric, -1},
        {"an exponent without digits is not read", "1e", "0.5", ssNumeric, 1},
        {"thousands stop a plain number", "1,000.5", "999", ssNumeric, -1},
        {"beyond a double's range orders as infinite", "1e400", "1e300", ssNumeric, 1},
        {"below a double's range negative", "-1e400", "-1e300", ssNumeric, -1},
        {"amounts lose thousand separators", "1,000.5", "999", ssFinancial, 1},
        {"amounts equal", "1,234", "1234", ssFinancial, 0},
        {"dates", "2024-01-02", "2024-01-01 23:00", ssDate, 1},
        {"two non-dates are equal", "xyz", "", ssDate, 0},
        {"a non-date is day 0", "xyz", "1899-12-30", ssDate, 0},
        {"a non-date after a date before day 0", "xyz", "1899-12-29", ssDate, 1},
        {"true after false", "TRUE", "false", ssBoolean, 1},
        {"any other text is false", "yes", "false", ssBoolean, 0},
        {"true in any case", "True", "tRuE", ssBoolean, 0},
        {"short European dates have no comparison", "2", "1", ssShortDateEU, 0},
        {"short US dates have no comparison", "2", "1", ssShortDateUS, 0},
        {"custom has no comparison", "b", "a", ssCustom, 0},
        {"raw has no comparison", "b", "a", ssRaw, 0},
        {"HTML has no comparison", "b", "a", ssHTML, 0},
        {"images have no comparison", "b", "a", ssImages, 0},
    };
    // The expected results rest on the default separators and date order, so these are put in
    // force for the length of the test instead of whatever the machine uses.
    const rtl::ScopedFormatSettings defaults(rtl::DefaultFormatSettings());
    for (const CellCase& c : cases)
        expectComparison(c);
}

TEST(MultiColumnSort, NumbersReadTheProgramsSeparators)
{
    // With comma decimals, 1,5,9 is read as far as 1.5 and so comes before 1.6. For amounts the
    // points are dropped first: 1.000,5 becomes 1000.5, above 999.
    const CellCase cases[] = {
        {"decimal comma", "1,5", "1.4", ssNumeric, 1},
        {"only the first comma becomes a point", "1,5,9", "1.6", ssNumeric, -1},
        {"amount with point thousands", "1.000,5", "999", ssFinancial, 1},
        {"amount equal", "1.234,5", "1234,5", ssFinancial, 0},
        {"date in the program's order", "02.01.2024", "31.12.2023", ssDate, 1},
    };
    // Starts from the defaults and changes just the separators and date order. The date separator
    // has to agree with the points in the date format and cells.
    rtl::TFormatSettings settings = rtl::DefaultFormatSettings();
    settings.DecimalSeparator = u',';
    settings.ThousandSeparator = u'.';
    settings.DateSeparator = u'.';
    settings.ShortDateFormat = QStringLiteral("dd.mm.yyyy");
    // The settings object needs a name: an unnamed one would be gone at the end of this statement,
    // before the comparisons run.
    const rtl::ScopedFormatSettings scoped(settings);
    for (const CellCase& c : cases)
        expectComparison(c);
}

TEST(MultiColumnSort, SortsRowsByTheirItems)
{
    // Rows are named by their first cell; the sorted names are the expected result.
    struct Case {
        // The columns in the items count from 0, and column 0 is the row's name, so most cases
        // sort by column 1 or 2.
        const char* name;
        TStringMatrix rows;
        TSortStyles styles;
        TxrGridSortItems items;
        QStringList expected;
    };
    const auto S = [](const char* text) { return QString::fromUtf8(text); };
    const auto asc = [](qint32 col) { return TxrGridSortItem::Create(col, sdAscending); };
    const auto desc = [](qint32 col) { return TxrGridSortItem::Create(col, sdDescending); };
    // Sizes 100, 9 and 10 sort as 9, 10, 100 by number but as 10, 100, 9 by text. In the day 0
    // case r3 lies before day 0, while r2, r4 and r5 all count as day 0 and keep their input order
    // ahead of r1. In the case without a style, B comes before b by character code.
    const Case cases[] = {
        {"sizes as numbers", {{S("r1"), S("100")}, {S("r2"), S("9")}, {S("r3"), S("10")}},
         {ssAlphabetic, ssNumeric}, {asc(1)}, {S("r2"), S("r3"), S("r1")}},
        {"sizes as texts", {{S("r1"), S("100")}, {S("r2"), S("9")}, {S("r3"), S("10")}},
         {ssAlphabetic, ssAlphabetic}, {asc(1)}, {S("r3"), S("r1"), S("r2")}},
        {"sizes descending", {{S("r1"), S("100")}, {S("r2"), S("9")}, {S("r3"), S("10")}},
         {ssAlphabetic, ssNumeric}, {desc(1)}, {S("r1"), S("r3"), S("r2")}},
        {"no direction sorts like descending", {{S("r1"), S("100")}, {S("r2"), S("9")}, {S("r3"), S("10")}},
         {ssAlphabetic, ssNumeric}, {TxrGridSortItem::Create(1, sdNone)}, {S("r1"), S("r3"), S("r2")}},
        {"the second item orders ties of the first",
         {{S("r1"), S("b"), S("2")}, {S("r2"), S("a"), S("9")}, {S("r3"), S("b"), S("1")}, {S("r4"), S("a"), S("10")}},
         {ssAlphabetic, ssAlphaNoCase, ssNumeric}, {asc(1), desc(2)}, {S("r4"), S("r2"), S("r1"), S("r3")}},
        {"rows equal in every item keep their order",
         {{S("r1"), S("x"), S("1")}, {S("r2"), S("a"), S("1")}, {S("r3"), S("x"), S("1")}, {S("r4"), S("a"), S("1")}},
         {ssAlphabetic, ssAlphabetic, ssNumeric}, {asc(2), desc(1)}, {S("r1"), S("r3"), S("r2"), S("r4")}},
        {"b and B keep their order", {{S("r1"), S("b")}, {S("r2"), S("B")}, {S("r3"), S("a")}, {S("r4"), S("b")}},
         {ssAlphabetic, ssAlphaNoCase}, {asc(1)}, {S("r3"), S("r1"), S("r2"), S("r4")}},
        {"an empty size sorts like 0", {{S("r1"), S("1")}, {S("r2"), S("")}, {S("r3"), S("-1")}},
         {ssAlphabetic, ssNumeric}, {asc(1)}, {S("r3"), S("r2"), S("r1")}},
        {"non-dates sort with day 0 in their order",
         {{S("r1"), S("2024-01-01")}, {S("r2"), S("soon")}, {S("r3"), S("1899-12-29")}, {S("r4"), S("")},
          {S("r5"), S("1899-12-30")}},
         {ssAlphabetic, ssDate}, {asc(1)}, {S("r3"), S("r2"), S("r4"), S("r5"), S("r1")}},
        {"booleans, true last", {{S("r1"), S("true")}, {S("r2"), S("no")}, {S("r3"), S("FALSE")}},
         {ssAlphabetic, ssBoolean}, {asc(1)}, {S("r2"), S("r3"), S("r1")}},
        {"a missing cell counts as empty", {{S("r1"), S("5")}, {S("r2")}, {S("r3"), S("-5")}},
         {ssAlphabetic, ssNumeric}, {asc(1)}, {S("r3"), S("r2"), S("r1")}},
        {"a column without a style is ordinal", {{S("r1"), S("x"), S("b")}, {S("r2"), S("x"), S("B")}},
         {ssAlphabetic}, {asc(2)}, {S("r2"), S("r1")}},
        {"no items leave the rows", {{S("r2")}, {S("r1")}}, {ssAlphabetic}, {}, {S("r2"), S("r1")}},
        {"one row", {{S("r1"), S("z")}}, {ssAlphabetic, ssAlphabetic}, {desc(1)}, {S("r1")}},
        {"no rows", {}, {ssAlphabetic}, {asc(0)}, {}},
    };
    const rtl::ScopedFormatSettings defaults(rtl::DefaultFormatSettings());
    for (const Case& c : cases) {
        // The sort works in place, so it gets a copy of the constant table's rows.
        TStringMatrix rows = c.rows;
        SortStringMatrix(rows, c.styles, c.items);
        EXPECT_EQ(firstCells(rows), c.expected) << c.name;
    }
}

// For consistent data the merge sort's order is the neighbour passes' order, ties included.
TEST(MultiColumnSort, MergeSortGivesTheNeighbourPassOrder)
{
    // A fixed seed repeats the same rows on each run, so a failure can be reproduced.
    std::mt19937 random(20261214);
    std::uniform_int_distribution<int> size(0, 40), letter(0, 5), day(1, 6), hour(0, 2);
    const QString letters = QStringLiteral("aAbBcC");
    const rtl::ScopedFormatSettings defaults(rtl::DefaultFormatSettings());
    TStringMatrix rows;
    for (int i = 0; i < 1000; ++i) {
        // One draw feeds both the number and the boolean. 0 gives an empty cell; otherwise the
        // number is n - 20, with .5 added to the text when n divides by 3, so 21 gives 1.5. 20
        // gives 0, which ties with the empty cell. Odd draws give True. Every number here can be
        // read in full, which keeps the order consistent.
        const int n = size(random);
        // The first cell is the row's index and therefore unique, so comparing first cells also
        // reveals ties that came out in a different order.
        rows.append({QString::number(i), n == 0 ? QString() : QString::number(n - 20) + (n % 3 ? QString() : QStringLiteral(".5")),
                     QString(letters[letter(random)]) + letters[letter(random)],
                     QStringLiteral("2024-01-0%1 %2:00").arg(day(random)).arg(hour(random)),
                     QStringLiteral("1,0%1").arg(letter(random)), n % 2 ? QStringLiteral("True") : QStringLiteral("x")});
    }
    const TSortStyles styles{ssAlphabetic, ssNumeric, ssAlphaNoCase, ssDate, ssFinancial, ssBoolean};
    // The last order has a single item: two letters without case make 9 distinct texts for 1000
    // rows, so it mostly tests that ties keep their order.
    const TxrGridSortItems orders[] = {
        {TxrGridSortItem::Create(1, sdDescending), TxrGridSortItem::Create(2, sdAscending)},
        {TxrGridSortItem::Create(3, sdAscending), TxrGridSortItem::Create(5, sdDescending),
         TxrGridSortItem::Create(4, sdAscending)},
        {TxrGridSortItem::Create(2, sdAscending)},
    };
    for (const TxrGridSortItems& items : orders) {
        TStringMatrix merged = rows;
        TStringMatrix passes = rows;
        SortStringMatrix(merged, styles, items);
        neighbourPassSort(passes, styles, items);
        EXPECT_EQ(firstCells(merged), firstCells(passes)) << "first column " << items.first().Col;
    }
}

// A numeric column of numbers and texts that are not numbers has no single right
// order; the sort must still end, keep every row and give the same result each time.
TEST(MultiColumnSort, InconsistentNumbersKeepEveryRow)
{
    // These cells form a contradiction: 3abc and xyz are equal as two non-numbers, yet 3abc counts
    // 3 and lies above 2, while xyz counts 0 and lies below it.
    const QStringList cells{QStringLiteral("3abc"), QStringLiteral("xyz"), QStringLiteral("2"), QStringLiteral("10"),
                            QString(), QStringLiteral("-1"), QStringLiteral("1e"), QStringLiteral("zz9")};
    std::mt19937 random(7);
    // Both ends of the distribution are included, hence the size less one.
    std::uniform_int_distribution<int> pick(0, int(cells.size()) - 1);
    TStringMatrix rows;
    for (int i = 0; i < 2000; ++i)
        rows.append({QString::number(i), cells[pick(random)]});
    const TSortStyles styles{ssAlphabetic, ssNumeric};
    for (const TSortDirection direction : {sdAscending, sdDescending}) {
        // Two copies of the same rows are sorted separately. No particular order is expected, just
        // the same one twice.
        TStringMatrix once = rows;
        TStringMatrix again = rows;
        SortStringMatrix(once, styles, {TxrGridSortItem::Create(1, direction)});
        SortStringMatrix(again, styles, {TxrGridSortItem::Create(1, direction)});
        EXPECT_EQ(firstCells(once), firstCells(again));
        QStringList before = firstCells(rows);
        QStringList after = firstCells(once);
        // Sorting both name lists removes the row order from the comparison. As the names are
        // unique, a lost or doubled row leaves the lists different.
        before.sort();
        after.sort();
        EXPECT_EQ(after, before) << "rows lost or doubled";
    }
}

// A listing sorted by size descending, then name without case, then date, beside
// python3's stable sort on the same rows.
TEST(MultiColumnSort, ListingOrderMatchesPython)
{
    if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty())
        TLY_CHECKER_MISSING("python3");
    std::mt19937 random(42);
    // 62 is the last index of the 63-character alphabet. Days 10 to 13 have two digits each, so
    // Python's plain text comparison of the dates agrees with their date order.
    std::uniform_int_distribution<int> size(0, 30), letter(0, 62), length(1, 3), day(10, 13);
    const QString alphabet = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_");
    const rtl::ScopedFormatSettings defaults(rtl::DefaultFormatSettings());
    TStringMatrix rows;
    QByteArray input;
    for (int i = 0; i < 500; ++i) {
        QString name;
        for (int n = length(random); n > 0; --n)
            name += alphabet[letter(random)];
        // There are 31 possible sizes for 500 rows, so ties are certain and the name and date
        // items get used.
        const TStringArray row{QString::number(i), QString::number(size(random) * 1000), name,
                               QStringLiteral("2026-12-%1 10:00:00").arg(day(random))};
        rows.append(row);
        // Tabs part the cells and a newline ends the row; neither character can occur in a
        // generated cell.
        input += row.join(u'\t').toUtf8() + '\n';
    }
    // Python sorts by the least important key first: its sort is stable, also with reverse=True,
    // so each later pass keeps the earlier order among ties. The size pass comes last and
    // therefore counts most.
    const char* const script =
        "import sys\n"
        "rows = [line.rstrip('\\n').split('\\t') for line in sys.stdin]\n"
        "rows.sort(key=lambda r: r[3])\n"
        "rows.sort(key=lambda r: r[2].upper())\n"
        "rows.sort(key=lambda r: int(r[1]), reverse=True)\n"
        "print('\\n'.join(r[0] for r in rows))\n";
    int exitCode = -1;
    const QString out = tlytest::runProgram(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(script)},
                                            &exitCode, input);
    ASSERT_EQ(exitCode, 0);
    // The items run the other way round from the script's passes, with the most important column
    // first.
    SortStringMatrix(rows, {ssAlphabetic, ssNumeric, ssAlphaNoCase, ssDate},
                     {TxrGridSortItem::Create(1, sdDescending), TxrGridSortItem::Create(2, sdAscending),
                      TxrGridSortItem::Create(3, sdAscending)});
    // Skipping empty parts drops the piece after the output's final newline.
    EXPECT_EQ(firstCells(rows), out.split(u'\n', Qt::SkipEmptyParts));
}

TEST(MultiColumnSort, ProbesReachTheRoutines)
{
    // The input packs the probe's arguments into one text parted by tabs; output holds the
    // expected lines.
    struct Case { const char* probe; const char* input; QStringList output; };
    // In the sort probe, bars part the rows and semicolons the cells. The items "2,1 desc" mean
    // column 2 ascending, then column 1 descending: the x rows come first, 100 before 10, and the
    // y row last.
    const Case cases[] = {
        {"CompareMatrixCells", "9\t10\tssNumeric", {QStringLiteral("-1")}},
        {"CompareMatrixCells", "9\t10\tssAlphabetic", {QStringLiteral("1")}},
        {"CompareMatrixCells", "b\tB\tssAlphaNoCase", {QStringLiteral("0")}},
        {"SortStringMatrix", "a;100;x|b;9;y|c;10;x\tssAlphabetic,ssNumeric,ssAlphaNoCase\t2,1 desc",
         {QStringLiteral("a\t100\tx"), QStringLiteral("c\t10\tx"), QStringLiteral("b\t9\ty")}},
    };
    for (const Case& c : cases) {
        const QStringList out = tlytest::runProbe(QString::fromLatin1(c.probe), {QString::fromUtf8(c.input)});
        EXPECT_EQ(out, c.output) << c.probe << " " << c.input;
    }
}
