// The dispatcher's probes end to end: kind names and extensions, and a static report
// file exported to text and XLS with its progress items.

#include "ExportPages.h"

#include "support/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Each argument gives one answer line. A kind found by name is answered as its ordinal, a tab and
// its identifier, and an error as a line that starts with "!". The last ordinal is 11, so 12
// raises a range error.
TEST(ReportExportProbes, KindsByNameAndOrdinal)
{
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("ExportKindFromName"), {"jpg", "csv", "SRQ", "emf"}),
              (QStringList{"4\tretHtml", "6\tRetText", "1\tretSrq", "11\tretEmf"}));
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("ExportKindToExt"), {"9", "0", "1"}),
              (QStringList{".jpg", ".txt", ".srq"}));
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("ExportKindToName"), {"9", "0", "6"}),
              (QStringList{"JPEG", "HTML", "TEXT"}));
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("ExportKindToPictureFormat"), {"8", "10", "5", "12"}),
              (QStringList{"2", "4", "1", "!ERangeError: 12 is no export kind"}));
}

TEST(ReportExportProbes, ExportsAStaticReportFile)
{
    TExportTestReport report;
    NamedPages(report, 3);
    QTemporaryDir dir;
    const QString srq = dir.filePath(QStringLiteral("three.srq"));
    report.SaveStaticReport(srq);
    const QString txt = dir.filePath(QStringLiteral("out.txt"));
    const QString xls = dir.filePath(QStringLiteral("out.xls"));
    // Each argument is one export with six fields joined by tabs: report, target, kind, first
    // page, last page and options. The options are separated by "|", and the backslash and n
    // arrive as two characters that the probe turns into a line feed. The range 2 to 9 is cut to
    // the three pages and gives two progress items.
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("ExportReportToFile"),
                                {QStringList{srq, txt, "csv", "2", "9", "TextSeparator=;|LineSeparator=\\n"}.join('\t'),
                                 QStringList{srq, xls, "xls", "-1", "-1", ""}.join('\t'),
                                 QStringList{srq, txt, "text", "1", "1", "Colour=red"}.join('\t')}),
              (QStringList{"1/2\t2/2", "1/3\t2/3\t3/3", "!EConvertError: 'Colour' is no export option"}));
    // The third export names the same target but fails on its option, so the file must still hold
    // the first one's pages.
    QFile f(txt);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("p2\np3\n"));
    // 22 bytes of records without cells, then one label per page: 12 bytes of record head and cell
    // data and the two characters of "p1", 64 bytes in all.
    EXPECT_EQ(QFileInfo(xls).size(), 22 + 3 * (12 + 2));

    // A range past the last page writes nothing, in every kind; an encoding no code
    // page answers to is told.
    const QString past = dir.filePath(QStringLiteral("past"));
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("ExportReportToFile"),
                                {QStringList{srq, past, "srq", "4", "9", ""}.join('\t'),
                                 QStringList{srq, past, "text", "4", "4", ""}.join('\t'),
                                 QStringList{srq, txt, "text", "3", "3", "Encoding=no-such"}.join('\t')}),
              (QStringList{"!Exception: The export starts at page 4, but the report has 3 page(s).",
                           "!Exception: The export starts at page 4, but the report has 3 page(s).",
                           "The encoding \"no-such\" is not known; the text is written in the system code page "
                           "(windows-1252).\t1/1"}));
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("ExportPagesToPicture"),
                                {QStringList{srq, past, "png", "False", "False", "4", "4"}.join('\t')}),
              QStringList{"!Exception: The export starts at page 4, but the report has 3 page(s)."});
    EXPECT_FALSE(QFileInfo::exists(past));
    // The name is trimmed but keeps its case; UTF-7 is answered with nothing, just like an unknown
    // or empty name.
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("ExportCodePageNamed"), {"windows-1251", " KOI8-U ", "UTF-7", "no-such", ""}),
              (QStringList{"windows-1251", "KOI8-U", "", "", ""}));
}
