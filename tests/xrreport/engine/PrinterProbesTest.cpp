// The printer probes end to end on the test command's private scheduler.

#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// The setting names the queue of the private scheduler. The probes take it as the first field of
// an input line, with tabs between the fields.
QString queue()
{
    return tlytest::serverSetting(QStringLiteral("CUPS"), QStringLiteral("QUEUE"));
}

TEST(PrinterProbesTest, ListsLookupsAndDuplex)
{
    TLY_REQUIRE_SERVER(QStringLiteral("CUPS"));
    const QString q = queue();
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("GetPrinterBins"), {q}),
              QStringList{QStringLiteral("Upper Tray\tLower Tray\tManual Feed")});
    // Case does not matter in the search: "a5" finds paper number 11. A name without a match gives
    // the line False in place of a number.
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("FindPaperByName"), {q + QStringLiteral("\ta5"), q + QStringLiteral("\tLegal")}),
              (QStringList{QStringLiteral("11"), QStringLiteral("False")}));
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("FindPaperSourceByName"), {q + QStringLiteral("\tlower tray")}),
              QStringList{QStringLiteral("2")});
    // A probe answers line by line, so the unknown queue turns into an exception line in its own
    // place and the answer for the first queue still stands.
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("PrinterSupportsDuplex"), {q, QStringLiteral("no-such-queue")}),
              (QStringList{QStringLiteral("True"), QStringLiteral("!Exception: Printer no-such-queue not found.")}));
}

// The printer turns to the report's orientation only when it is not in it already;
// the page metrics read afterwards follow it (A4 at 300 per inch).
TEST(PrinterProbesTest, TheReportTurnsThePrinter)
{
    TLY_REQUIRE_SERVER(QStringLiteral("CUPS"));
    const QString q = queue();
    // The second field is the orientation the printer starts in, the third tells whether the
    // report wants landscape. The answers give whether the printer was turned, where it ended and
    // the page in screen pixels: 3508 x 96 / 300 = 1122.56, so 1123.
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("ApplyReportOrientation"),
                                {q + QStringLiteral("\tPortrait\tTrue"), q + QStringLiteral("\tLandscape\tTrue"),
                                 q + QStringLiteral("\tLandscape\tFalse"), q + QStringLiteral("\tPortrait\tFalse")}),
              (QStringList{QStringLiteral("True\tLandscape\t1123x794"), QStringLiteral("False\tLandscape\t1123x794"),
                           QStringLiteral("True\tPortrait\t794x1123"), QStringLiteral("False\tPortrait\t794x1123")}));
}

TEST(PrinterProbesTest, MetricsAndJobOptions)
{
    TLY_REQUIRE_SERVER(QStringLiteral("CUPS"));
    const QString q = queue();
    // PageWidth and PageHeight count printer pixels, the Pix values screen pixels at 96 per inch:
    // 1748 x 96 / 300 = 559.36 gives 559.
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("PrinterMetrics"), {q + QStringLiteral("\tA5")}),
              QStringList{QStringLiteral("PageWidth=1748\tPageHeight=2480\tOffsetX=50\tOffsetY=50\tPixelsPerInchX=300\t"
                                         "PixelsPerInchY=300\tPageWidthPix=559\tPageHeightPix=794")});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.drq"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("object ReportOptions: TxrReportReportOptions\n  DuplexMode = dpmVert\n"
               "  PaperSourceName = 'Manual Feed'\nend\nobject PageOptions: TxrReportPageOptions\n"
               "  PaperSizeName = 'US Letter'\nend\n");
    // Closing flushes the buffered text to disk; the probe opens the file by its path and could
    // otherwise find it empty.
    file.close();
    // After the path come duplex mode, source and paper. With 0 and two empty fields the file's
    // own values reach the job: vertical duplex becomes two-sided-long-edge. The second line
    // overrides all three.
    const QStringList lines = tlytest::runProbe(QStringLiteral("PrinterJobOptions"),
                                                {q + u'\t' + path + QStringLiteral("\t0\t\t"),
                                                 q + u'\t' + path + QStringLiteral("\t1\tupper\ta5")});
    EXPECT_EQ(lines, (QStringList{
                         QStringLiteral("media=Letter\tInputSlot=Manual\tsides=two-sided-long-edge\tcopies=1\tcollate=false\t"
                                        "multiple-document-handling=separate-documents-uncollated-copies"),
                         QStringLiteral("media=A5\tInputSlot=Upper\tsides=one-sided\tcopies=1\tcollate=false\t"
                                        "multiple-document-handling=separate-documents-uncollated-copies")}));
}

} // namespace
