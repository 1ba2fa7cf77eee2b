// A worksheet alone: its rows and cells beside what libxlsxwriter writes for the same
// content, its merged ranges and hyperlinks, and the overlap rule of merged ranges.

#include "XlsxPeer.h"
#include "export/xlsx/XlsxPackage.h"
#include "export/xlsx/XlsxSharedStrings.h"
#include "export/xlsx/XlsxWorksheet.h"

#include <QFile>
#include <QRegularExpression>

using namespace xlsx;
using xlsxtest::partText;
using xlsxtest::sheetNamed;
using xlsxtest::element;
using xlsxtest::u8;

namespace {

// Rows and cells with their attributes in one order. libxlsxwriter gives a row the
// span of its cells (an optional hint) and leaves out a number's type (the default);
// we write the type and no span.
QString normalised(QString sheetData)
{
    // Both removals come before the tags are matched, so the dropped attributes never enter the
    // sorted lists.
    sheetData.remove(QRegularExpression(QStringLiteral(" spans=\"[^\"]*\"")));
    sheetData.remove(QStringLiteral(" t=\"n\""));
    // The space after the name keeps other tags that begin with c from matching. The attributes
    // are taken up to the first / or >, and are split at spaces below, so their values must
    // contain none of these.
    QRegularExpression tag(QStringLiteral("<(row|c) ([^>/]*)"));
    QString out;
    // This marks the end of the last tag copied; the text between it and the next match is passed
    // on unchanged.
    qsizetype at = 0;
    for (const auto& m : tag.globalMatch(sheetData)) {
        QStringList attributes = m.captured(2).split(u' ', Qt::SkipEmptyParts);
        attributes.sort();
        // Sorting makes r="A1" t="s" and t="s" r="A1" come out alike, so a difference in attribute
        // order alone does not fail the comparison.
        out += sheetData.mid(at, m.capturedStart() - at) + u'<' + m.captured(1) + u' ' + attributes.join(u' ');
        at = m.capturedEnd();
    }
    // The rest after the last tag is added here; without a match, this is the whole input.
    return out + sheetData.mid(at);
}

} // namespace

TEST(XlsxWorksheet, RowsCellsMergesAndLinksMatchLibxlsxwriter)
{
    const xlsxtest::PeerBook peer([](lxw_workbook* book) {
        lxw_worksheet* sheet = workbook_add_worksheet(book, "One");
        worksheet_set_row(sheet, 0, 20, nullptr);
        worksheet_set_row(sheet, 1, 18, nullptr);
        worksheet_write_string(sheet, 0, 0, "Region", nullptr);
        worksheet_write_number(sheet, 0, 1, 42.5, nullptr);
        worksheet_write_number(sheet, 1, 0, 7, nullptr);
        worksheet_write_boolean(sheet, 1, 1, 1, nullptr);
        worksheet_write_url(sheet, 1, 2, "http://example.org/a", nullptr);
        // With an empty text and no format libxlsxwriter stores no cells for a merged range, so
        // rows 5 and 6 do not appear in its sheetData.
        worksheet_merge_range(sheet, 4, 0, 5, 1, "", nullptr);
        worksheet_merge_range(sheet, 4, 2, 5, 3, "", nullptr);
    });

    TPackage package;
    package.Open(QString());
    TSharedStringTable strings;
    TUsedRange used;
    // Given a table of shared strings, the sheet writes text cells as numbers into it; the last
    // test passes null and gets the text inline.
    TWorksheet sheet(package, 1, sheetNamed(QStringLiteral("One")), {}, &strings, used);
    sheet.AddRow(20, true);
    // AddCell takes no position: a cell goes into the row begun last, to the right of the one
    // before, so the calls must follow the sheet's order.
    sheet.AddCell(QStringLiteral("Region"), xdtText, 0, 0, {});
    sheet.AddCell(QStringLiteral("42.5"), xdtFloat, 0, 0, {});
    sheet.AddRow(18, true);
    sheet.AddCell(QStringLiteral("7"), xdtInt, 0, 0, {});
    sheet.AddCell(QStringLiteral("1"), xdtBoolean, 0, 0, {});
    // libxlsxwriter gives a link its own format, the first after the default.
    sheet.AddCell(QStringLiteral("http://example.org/a"), xdtText, 1, 0, QStringLiteral("http://example.org/a"));
    // The ranges lie side by side, columns A to B and C to D of the same rows, so both are
    // accepted and numbered from 0.
    EXPECT_EQ(sheet.AddMergedCell(4, 0, 5, 1), 0);
    EXPECT_EQ(sheet.AddMergedCell(4, 2, 5, 3), 1);
    // The part is read only after Close. Its argument is the number of the sheet's drawing, with 0
    // for none.
    sheet.Close(0);

    const QString ours = partText(package, QStringLiteral("xl/worksheets/sheet1.xml"));
    const QString theirs = peer.part(QStringLiteral("xl/worksheets/sheet1.xml"));
    EXPECT_EQ(u8(normalised(element(ours, QStringLiteral("sheetData")))),
              u8(normalised(element(theirs, QStringLiteral("sheetData")))));
    EXPECT_EQ(u8(element(ours, QStringLiteral("mergeCells"))), u8(element(theirs, QStringLiteral("mergeCells"))));
    EXPECT_EQ(u8(element(ours, QStringLiteral("hyperlinks"))), u8(element(theirs, QStringLiteral("hyperlinks"))));
    // Two rows of cells reaching to the link in C2 give A1:C2; the merged ranges down to D6 do not
    // widen it.
    EXPECT_EQ(used.Ref(), QStringLiteral("A1:C2"));
    EXPECT_FALSE(QFile::exists(package.PathOf(QStringLiteral("xl/worksheets/_sheet1.xml")))) << "the row file goes";
    EXPECT_TRUE(partText(package, QStringLiteral("xl/worksheets/_rels/sheet1.xml.rels"))
                    .contains(QStringLiteral("Target=\"http://example.org/a\" TargetMode=\"External\"")));
}

TEST(XlsxWorksheet, MergedRangesOverlapWhateverTheirOrder)
{
    TPackage package;
    package.Open(QString());
    TUsedRange used;
    TWorksheet sheet(package, 1, sheetNamed(QStringLiteral("Sheet1")), {}, nullptr, used);
    // The cases share one sheet, so their order matters: each accepted range gets the next number,
    // and a refused one gives -1 and uses up none. The backwards range covers rows 20 to 25 and
    // columns 1 to 2, and so meets the tall range at row 20, column 1. Being refused, it does not
    // stand in the way of the last case at row 21.
    const struct {
        const char* name;
        int row1, col1, row2, col2;
        int expected;
    } cases[] = {
        {"a tall range", 10, 0, 20, 1, 0},
        {"inside the tall range", 15, 1, 15, 1, -1},
        {"above it, out of order", 5, 0, 5, 3, 1},
        {"the same again", 5, 3, 5, 0, -1},
        {"corners given backwards, overlapping", 25, 2, 20, 1, -1},
        {"touching the tall range's side", 12, 2, 12, 4, 2},
        {"below everything", 21, 0, 21, 9, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sheet.AddMergedCell(c.row1, c.col1, c.row2, c.col2), c.expected) << c.name;
}

// A long sheet keeps only its newest merged ranges at hand; a range that reaches back
// to the rows of those let go is still checked against them, and all are written.
TEST(XlsxWorksheet, MergedRangesOfALongSheet)
{
    TPackage package;
    package.Open(QString());
    TUsedRange used;
    TWorksheet sheet(package, 1, sheetNamed(QStringLiteral("Sheet1")), {}, nullptr, used);
    constexpr int Rows = 70000;
    // Each range covers columns A and B of its own row, so none overlap and the number returned
    // equals the row. The assertion stops at the first failure instead of reporting thousands.
    for (int r = 0; r < Rows; ++r)
        ASSERT_EQ(sheet.AddMergedCell(r, 0, r, 1), r);
    // The count includes the ranges no longer held in memory, while MergedCell gives null for
    // those.
    EXPECT_EQ(sheet.MergedCount(), Rows);
    EXPECT_EQ(sheet.MergedCell(0), nullptr) << "the first ranges are let go";
    // This must stop the test on null, since the next line reads through the pointer.
    ASSERT_NE(sheet.MergedCell(Rows - 1), nullptr);
    EXPECT_EQ(sheet.MergedCell(Rows - 1)->Row1, Rows - 1);
    // Row 5 already has A6:B6, and this range starts in B6. The next one starts in C6, so it is
    // accepted and takes number 70000.
    EXPECT_EQ(sheet.AddMergedCell(5, 1, 5, 3), -1) << "overlaps a range let go";
    EXPECT_EQ(sheet.AddMergedCell(5, 2, 5, 3), Rows) << "touches it only";
    EXPECT_EQ(sheet.AddMergedCell(Rows - 1, 1, Rows, 1), -1) << "overlaps a range at hand";
    sheet.Close(0);
    const QString part = partText(package, QStringLiteral("xl/worksheets/sheet1.xml"));
    const QString merges = element(part, QStringLiteral("mergeCells"));
    EXPECT_TRUE(merges.startsWith(QStringLiteral("<mergeCells count=\"70001\"><mergeCell ref=\"A1:B1\"/>"
                                                 "<mergeCell ref=\"A2:B2\"/>")));
    // Ranges are written in the order they were accepted, not by row: C6:D6 was added last and
    // follows A70000:B70000.
    EXPECT_TRUE(merges.endsWith(QStringLiteral("<mergeCell ref=\"A70000:B70000\"/><mergeCell ref=\"C6:D6\"/>"
                                               "</mergeCells>")));
    // The space at the end of the searched text keeps the enclosing mergeCells tag out of the
    // count.
    EXPECT_EQ(merges.count(QStringLiteral("<mergeCell ")), Rows + 1);
}

TEST(XlsxWorksheet, AnEmptySheetWithoutSharedStrings)
{
    TPackage package;
    package.Open(QString());
    TUsedRange used;
    // The sheet number 2 names the part sheet2.xml and differs from the drawing number 3 passed to
    // Close, so mixing up the two would show.
    TWorksheet sheet(package, 2, sheetNamed(QStringLiteral("Two")), {}, nullptr, used);
    sheet.AddCell(QStringLiteral("inline & text"), xdtText, 0, 0, {});  // a row is begun for it
    sheet.Close(3);
    const QString part = partText(package, QStringLiteral("xl/worksheets/sheet2.xml"));
    EXPECT_TRUE(part.contains(QStringLiteral("<sheetView workbookViewId=\"0\"/>"))) << "only the first sheet is selected";
    EXPECT_TRUE(part.contains(QStringLiteral("<row r=\"1\" ht=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>inline &amp; "
                                             "text</t></is></c></row>")));
    // Without hyperlinks the drawing takes the first relationship id, and the relationships part
    // must give that same id to drawing3.xml.
    EXPECT_TRUE(part.endsWith(QStringLiteral("<drawing r:id=\"rId1\"/></worksheet>")));
    EXPECT_TRUE(partText(package, QStringLiteral("xl/worksheets/_rels/sheet2.xml.rels"))
                    .contains(QStringLiteral("Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                                             "relationships/drawing\" Target=\"../drawings/drawing3.xml\"")));
}
