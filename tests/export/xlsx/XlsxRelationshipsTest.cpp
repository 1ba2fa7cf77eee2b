// The content types and relationship parts alone, on their exact text and beside
// what libxlsxwriter writes for the same workbook.

#include "XlsxPeer.h"
#include "export/xlsx/XlsxRelationships.h"

using namespace xlsx;
using xlsxtest::PeerBook;
using xlsxtest::sortedMatches;
using xlsxtest::text;

namespace {

const QString kRelationship = QStringLiteral("<Relationship [^>]*/>");
const QString kTypeEntry = QStringLiteral("<(Default|Override) [^>]*/>");

// libxlsxwriter adds a theme part, which we do not write: its entries are left out.
QStringList withoutTheme(QStringList entries)
{
    entries.removeIf([](const QString& e) { return e.contains(QStringLiteral("theme")); });
    return entries;
}

} // namespace

TEST(XlsxRelationships, PartsMatchLibxlsxwriter)
{
    // Two sheets, shared strings, a hyperlink and a picture on the first sheet.
    const PeerBook peer([](lxw_workbook* book) {
        lxw_worksheet* one = workbook_add_worksheet(book, "One");
        workbook_add_worksheet(book, "Two");
        worksheet_write_string(one, 0, 0, "text", nullptr);
        worksheet_write_url(one, 1, 0, "http://example.org/a", nullptr);
        static const QByteArray png = xlsxtest::pngOf(qRgb(255, 0, 0));
        worksheet_insert_image_buffer(one, 2, 1, reinterpret_cast<const unsigned char*>(png.constData()),
                                      std::size_t(png.size()));
    });

    // The same relationships, listed in another order.
    EXPECT_EQ(sortedMatches(text(PackageRelationshipsXml()), kRelationship),
              sortedMatches(peer.part(QStringLiteral("_rels/.rels")), kRelationship));

    int drawingId = 0;
    const std::vector<TXlsxHyperlink> links{{QStringLiteral("A2"), QStringLiteral("http://example.org/a")}};
    EXPECT_EQ(xlsxtest::u8(text(SheetRelationshipsXml(links, 1, drawingId))),
              xlsxtest::u8(peer.part(QStringLiteral("xl/worksheets/_rels/sheet1.xml.rels"))));
    EXPECT_EQ(drawingId, 2);

    // libxlsxwriter's theme takes an id before the styles: ours are numbered on.
    QStringList workbook =
        withoutTheme(sortedMatches(peer.part(QStringLiteral("xl/_rels/workbook.xml.rels")), kRelationship));
    workbook.replaceInStrings(QStringLiteral("rId4"), QStringLiteral("rId3"))
        .replaceInStrings(QStringLiteral("rId5"), QStringLiteral("rId4"));
    EXPECT_EQ(sortedMatches(text(WorkbookRelationshipsXml(2, true)), kRelationship), workbook);

    // libxlsxwriter lists its entries in another order.
    const TContentTypes types{{QStringLiteral("png")}, 2, true, 1};
    EXPECT_EQ(sortedMatches(text(ContentTypesXml(types)), kTypeEntry),
              withoutTheme(sortedMatches(peer.part(QStringLiteral("[Content_Types].xml")), kTypeEntry)));
}

TEST(XlsxRelationships, ContentTypesOfAPlainWorkbook)
{
    // No pictures, no shared strings, no drawings: none of their entries.
    const QString types = text(ContentTypesXml({{}, 1, false, 0}));
    EXPECT_FALSE(types.contains(QStringLiteral("image/")));
    EXPECT_FALSE(types.contains(QStringLiteral("sharedStrings")));
    EXPECT_FALSE(types.contains(QStringLiteral("drawing")));
    EXPECT_TRUE(types.contains(QStringLiteral("<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd."
                                              "openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/><Override "
                                              "PartName=\"/xl/worksheets/sheet1.xml\"")));
    // A sheet without links or drawing refers to nothing.
    int drawingId = -1;
    EXPECT_TRUE(text(SheetRelationshipsXml({}, 0, drawingId)).endsWith(QStringLiteral("relationships\"></Relationships>")));
    EXPECT_EQ(drawingId, 0);
}
