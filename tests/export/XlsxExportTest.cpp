// The XLSX exporter: cell borders of object frames, and workbooks exported from
// prepared pages read back by python3-openpyxl and LibreOffice.

#include "export/xlsx/xrReportExportXlsx.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

TEST(XlsxExport, FramesBecomeCellBorders)
{
    const struct {
        const char* name;
        const char* input;  // frame bits, pen width, pen style, line colour
        const char* sides;  // left, right, top and bottom
    } cases[] = {
        {"solid thin all round", "15\t1\t0\t#FF0000",
         "thin FFFF0000\tthin FFFF0000\tthin FFFF0000\tthin FFFF0000"},
        {"clear pen draws nothing", "15\t1\t5\t#FF0000",
         "none FFFF0000\tnone FFFF0000\tnone FFFF0000\tnone FFFF0000"},
        {"no pen width draws nothing", "15\t0\t0\t#000000",
         "none FF000000\tnone FF000000\tnone FF000000\tnone FF000000"},
        {"left and bottom, dash-dot-dot", "9\t1\t4\t#00FF00",
         "dashDotDot FF00FF00\tnone FF00FF00\tnone FF00FF00\tdashDotDot FF00FF00"},
        {"right only, an empty line colour is black", "2\t1\t0\t",
         "none FF000000\tthin FF000000\tnone FF000000\tnone FF000000"},
        {"top only, 2 px solid", "4\t2\t0\t#0000FF", "none FF0000FF\tnone FF0000FF\tmedium FF0000FF\tnone FF0000FF"},
        {"3 px solid is thick", "1\t3\t0\t#000000", "thick FF000000\tnone FF000000\tnone FF000000\tnone FF000000"},
        {"inside frame is solid", "1\t1\t6\t#000000", "thin FF000000\tnone FF000000\tnone FF000000\tnone FF000000"},
        {"dash", "1\t1\t1\t#000000", "dashed FF000000\tnone FF000000\tnone FF000000\tnone FF000000"},
        {"wide dash", "1\t2\t1\t#000000", "mediumDashed FF000000\tnone FF000000\tnone FF000000\tnone FF000000"},
        {"wide dot stays dotted", "1\t3\t2\t#000000", "dotted FF000000\tnone FF000000\tnone FF000000\tnone FF000000"},
        {"dash-dot", "1\t1\t3\t#000000", "dashDot FF000000\tnone FF000000\tnone FF000000\tnone FF000000"},
        {"wide dash-dot", "1\t2\t3\t#000000",
         "mediumDashDot FF000000\tnone FF000000\tnone FF000000\tnone FF000000"},
        {"wide dash-dot-dot", "1\t2\t4\t#000000",
         "mediumDashDotDot FF000000\tnone FF000000\tnone FF000000\tnone FF000000"},
    };
    QStringList inputs;
    for (const auto& c : cases)
        inputs << QString::fromUtf8(c.input);
    const QStringList got = tlytest::runProbe(QStringLiteral("XlsxBorderOfObject"), inputs);
    ASSERT_EQ(got.size(), qsizetype(std::size(cases)));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(got[qsizetype(i)], QString::fromUtf8(cases[i].sides)) << cases[i].name;
}
