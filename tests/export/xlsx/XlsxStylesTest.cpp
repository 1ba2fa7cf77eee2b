// The styles part alone: a table with one entry of each kind, on its exact text.

#include "XlsxPeer.h"
#include "export/xlsx/XlsxStyles.h"

#include <QString>
#include <gtest/gtest.h>

using namespace xlsx;

TEST(XlsxStyles, PartHoldsEachTableInOrder)
{
    TStyles styles;
    const int bold = styles.Add({.Font = true}, TXlsxFontStyle::Create(QStringLiteral("Arial"), 10, rtl::fsBold, 0),
                                {}, {}, {}, TXlsxCellAlignment::Create(xhaLeft, xvaBottom, 0, false));
    const int framed = styles.ChangeBorder(
        bold, TXlsxBorderStyle::Create(xcbsThin, xcbsNone, xcbsNone, xcbsNone, 0x0000FF, 0, 0, 0));
    const int money = styles.Add({.Fill = true, .NumberFormat = true}, {}, TXlsxFillStyle::Create(0x00FFFF), {},
                                 TxlsxNumberStyle::Create(0, QStringLiteral("#,##0.00")),
                                 TXlsxCellAlignment::Create(xhaRight, xvaCenter, 0, false));
    EXPECT_EQ(bold, 1);
    EXPECT_EQ(framed, 2);
    EXPECT_EQ(money, 3);
    EXPECT_EQ(styles.Border(framed).LeftStyle, xcbsThin);
    EXPECT_EQ(styles.Fill(money).Color, rtl::TColor(0x00FFFF));
    EXPECT_EQ(styles.Fill(0).Color, rtl::clNone);
    const std::string xml = styles.Xml();
    const char* const expected[] = {
        "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"#,##0.00\"/></numFmts>",
        "<fonts count=\"2\">",
        "<font><b/><sz val=\"10\"/><name val=\"Arial\"/></font></fonts>",
        "<fill><patternFill patternType=\"solid\"><fgColor rgb=\"FFFFFF00\"/><bgColor rgb=\"FFFFFF00\"/>"
        "</patternFill></fill></fills>",
        "<borders count=\"2\"><border><left/><right/><top/><bottom/><diagonal/></border><border><left style=\"thin\">"
        "<color rgb=\"FFFF0000\"/></left><right/><top/><bottom/><diagonal/></border></borders>",
        "<cellXfs count=\"4\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
        "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\"/>"
        "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"1\" xfId=\"0\" applyFont=\"1\" applyBorder=\"1\"/>"
        "<xf numFmtId=\"164\" fontId=\"0\" fillId=\"2\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\" "
        "applyFill=\"1\" applyAlignment=\"1\"><alignment horizontal=\"right\" vertical=\"center\"/></xf>"
        "</cellXfs>",
        "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles></styleSheet>",
    };
    for (const char* part : expected)
        EXPECT_NE(xml.find(part), std::string::npos) << part << "\n" << xml;
}

// The same formats written by libxlsxwriter: the tables of number formats, fonts,
// fills and borders hold the same entries, and each cell format combines the same of
// them with the same alignment. What the two writers choose differently is left out
// of the comparison: the numbers of the entries each format names, since the first
// entries of each table are each writer's defaults, and the theme colour, family and
// scheme libxlsxwriter gives every font from its default font.
TEST(XlsxStyles, TablesMatchLibxlsxwriter)
{
    const xlsxtest::PeerBook peer([](lxw_workbook* book) {
        lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
        lxw_format* bold = workbook_add_format(book);
        format_set_bold(bold);
        lxw_format* framed = workbook_add_format(book);
        format_set_bold(framed);
        format_set_left(framed, LXW_BORDER_THIN);
        format_set_left_color(framed, 0xFF0000);
        lxw_format* money = workbook_add_format(book);
        format_set_num_format(money, "#,##0.00");
        format_set_pattern(money, LXW_PATTERN_SOLID);
        format_set_fg_color(money, 0xFFFF00);
        format_set_bg_color(money, 0xFFFF00);
        format_set_align(money, LXW_ALIGN_RIGHT);
        format_set_align(money, LXW_ALIGN_VERTICAL_CENTER);
        lxw_format* turned = workbook_add_format(book);
        format_set_rotation(turned, 90);
        format_set_text_wrap(turned);
        format_set_align(turned, LXW_ALIGN_CENTER);
        format_set_align(turned, LXW_ALIGN_VERTICAL_TOP);
        worksheet_write_string(sheet, 0, 0, "bold", bold);
        worksheet_write_string(sheet, 1, 0, "framed", framed);
        worksheet_write_number(sheet, 2, 0, 12.5, money);
        worksheet_write_string(sheet, 3, 0, "turned", turned);
    });
    // The report's font is libxlsxwriter's default, so that fonts compare.
    const TXlsxFontStyle calibri = TXlsxFontStyle::Create(QStringLiteral("Calibri"), 11, rtl::fsBold, 0);
    TStyles styles;
    const int bold = styles.Add({.Font = true}, calibri, {}, {}, {}, TXlsxCellAlignment::Create(xhaLeft, xvaBottom, 0, false));
    styles.ChangeBorder(bold, TXlsxBorderStyle::Create(xcbsThin, xcbsNone, xcbsNone, xcbsNone, 0x0000FF, 0, 0, 0));
    styles.Add({.Fill = true, .NumberFormat = true}, {}, TXlsxFillStyle::Create(0x00FFFF), {},
               TxlsxNumberStyle::Create(0, QStringLiteral("#,##0.00")), TXlsxCellAlignment::Create(xhaRight, xvaCenter, 0, false));
    styles.Add({}, {}, {}, {}, {}, TXlsxCellAlignment::Create(xhaCenter, xvaTop, 90, true));
    const QString ours = xlsxtest::text(styles.Xml());
    const QString theirs = peer.part(QStringLiteral("xl/styles.xml"));

    EXPECT_EQ(xlsxtest::u8(xlsxtest::element(ours, QStringLiteral("numFmts"))),
              xlsxtest::u8(xlsxtest::element(theirs, QStringLiteral("numFmts"))));
    // The bold font; libxlsxwriter gives every font its default's theme colour, family
    // and scheme, which a report's font has none of.
    const auto boldFont = [](QString xml) {
        xml.remove(QRegularExpression(QStringLiteral("<color theme=\"1\"/>|<family val=\"2\"/>|<scheme val=\"minor\"/>")));
        return xlsxtest::sortedMatches(xlsxtest::element(xml, QStringLiteral("fonts")), QStringLiteral("<font><b/>.*?</font>"));
    };
    EXPECT_EQ(xlsxtest::u8(boldFont(ours).join(u'\n')), xlsxtest::u8(boldFont(theirs).join(u'\n')));
    // A fill's entries after the writers' own first ones.
    const auto fills = [](const QString& xml) {
        return xlsxtest::sortedMatches(xlsxtest::element(xml, QStringLiteral("fills")),
                                       QStringLiteral("<fill><patternFill patternType=\"solid\">.*?</fill>"));
    };
    EXPECT_EQ(xlsxtest::u8(fills(ours).join(u'\n')), xlsxtest::u8(fills(theirs).join(u'\n')));
    const auto borders = [](const QString& xml) {
        return xlsxtest::sortedMatches(xlsxtest::element(xml, QStringLiteral("borders")), QStringLiteral("<border>.*?</border>"));
    };
    EXPECT_EQ(xlsxtest::u8(borders(ours).join(u'\n')), xlsxtest::u8(borders(theirs).join(u'\n')));
    // Each cell format's alignment and the parts it applies, whatever the numbers of
    // the entries it names.
    const auto formats = [](const QString& xml) {
        QStringList found;
        for (QString xf : xlsxtest::sortedMatches(xlsxtest::element(xml, QStringLiteral("cellXfs")),
                                                  QStringLiteral("<xf [^>]*/>|<xf [^>]*>.*?</xf>")))
            found << xf.remove(QRegularExpression(QStringLiteral(" (numFmtId|fontId|fillId|borderId|xfId)=\"\\d+\"")));
        return found;
    };
    EXPECT_EQ(xlsxtest::u8(formats(ours).join(u'\n')), xlsxtest::u8(formats(theirs).join(u'\n')));
}
