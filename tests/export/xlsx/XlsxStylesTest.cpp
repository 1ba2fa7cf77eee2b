// The styles part alone: a table with one entry of each kind, on its exact text.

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
        "<font><name val=\"Arial\"/><sz val=\"10\"/><b/></font></fonts>",
        "<fill><patternFill patternType=\"solid\"><fgColor rgb=\"FFFFFF00\"/><bgColor rgb=\"FFFFFF00\"/>"
        "</patternFill></fill></fills>",
        "<borders count=\"2\"><border><left/><right/><top/><bottom/><diagonal/></border><border><left style=\"thin\">"
        "<color rgb=\"FFFF0000\"/></left></border></borders>",
        "<cellXfs count=\"4\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
        "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\"/>"
        "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"1\" xfId=\"0\" applyFont=\"1\" applyBorder=\"1\"/>"
        "<xf numFmtId=\"164\" fontId=\"0\" fillId=\"2\" borderId=\"0\" xfId=\"0\" applyFill=\"1\" "
        "applyNumberFormat=\"1\" applyAlignment=\"1\"><alignment horizontal=\"right\" vertical=\"center\"/></xf>"
        "</cellXfs>",
        "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles></styleSheet>",
    };
    for (const char* part : expected)
        EXPECT_NE(xml.find(part), std::string::npos) << part << "\n" << xml;
}
