// Delimited text and XLS: three pages with labels in three grid columns and check
// boxes, read back by python's csv reader, xlrd and LibreOffice; the exact XLS record
// bytes; the format's limits and the numbers of another locale.

#include "ExportPages.h"

#include "export/xrReportExport.h"
#include "export/xrReportExportTxt.h"
#include "export/xrReportExportXls.h"
#include "platform/rtl/rtlEncoding.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlFormatSettings.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString Cyrillic = QStringLiteral("\u041E\u043B\u0435\u043D\u0430");  // Олена

// Three columns 180 pixels wide at 20, 200 and 380; rows 30 pixels apart.
rtl::TRect cell(int col, int top)
{
    // Neighbouring cells touch: column 0 ends at 200, where column 1 begins. The three lefts are
    // far more than the 12-pixel tolerance apart, so each one makes a grid column of its own.
    return rtl::TRect(20 + 180 * col, top, 200 + 180 * col, top + 20);
}

// Page 1: a heading row and two rows of values; page 2 one row; page 3 one value in
// the third column only. A label of the report itself and a page footer's label
// never reach the grid.
void threePages(TExportTestReport& report)
{
    // The texts are picked for their edge cases: "é" exists in windows-1252 and the Cyrillic word
    // does not, "3.25" passes as a number and "3,25" does not under the default settings, and page
    // 3 has nothing in its first two columns, which the formats have to fill.
    TExportPagesBuilder b(report);
    b.Page(1)
        .Band(DataBandIndex, rtl::TRect(0, 100, 600, 190))
        .Label(cell(0, 100), QStringLiteral("Name"))
        .Label(cell(1, 100), QStringLiteral("Value"))
        .Label(cell(2, 100), QStringLiteral("Done"))
        .Label(cell(0, 130), QStringLiteral("Caf\u00E9 & <x>"))
        .Label(cell(1, 130), QStringLiteral("42"))
        .Checkbox(cell(2, 130), true)
        .Label(cell(0, 160), Cyrillic)
        .Label(cell(1, 160), QStringLiteral("3.25"))
        .Checkbox(cell(2, 160), false)
        .Label(cell(1, 300), QStringLiteral("of the report"), true)
        .Band(PageFooterBandIndex, rtl::TRect(0, 1000, 600, 1040))
        .Label(cell(0, 1010), QStringLiteral("footer"))
        .Page(2)
        .Band(DataBandIndex, rtl::TRect(0, 100, 600, 130))
        .Label(cell(0, 100), QStringLiteral("p2"))
        .Label(cell(1, 100), QStringLiteral("3,25"))
        .Checkbox(cell(2, 100), true)
        .Page(3)
        .Band(DataBandIndex, rtl::TRect(0, 100, 600, 130))
        .Label(cell(2, 100), QStringLiteral("end"));
    b.Finish();
}

// A file that cannot be opened gives an empty array, so a missing output shows up as a failed
// comparison in the test that reads it.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// With a directory given, findExecutable searches that one instead of PATH, so only the python of
// the system is used. The result is empty if there is none, and the callers then report the
// checker as missing.
QString python()
{
    return QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
}

// Exports the three pages while it is being constructed. The directory is a member because the
// file at path lasts only as long as it does.
struct Exported {
    TExportTestReport report;
    QTemporaryDir dir;
    QString path;

    Exported(TxrReportExportType kind, const TxrReportExportOptions& options = {})
    {
        threePages(report);
        path = dir.filePath(QStringLiteral("out.") + ExportKindToExt(kind, false));
        ExportReportToFile(report, path, kind, options);
    }
};

} // namespace

TEST(TextExport, GivesTheGridToPythonsCsvReader)
{
    Exported e(RetText);
    const QByteArray bytes = readAll(e.path);
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    // The first line has no separators left of its first value; a later line does.
    EXPECT_EQ(bytes, QByteArray("Name\tValue\tDone\r\nCaf\xE9 & <x>\t42\tT\r\n?????\t3.25\tF\r\np2\t3,25\tT\r\n"
                                "\t\tend\r\n"));
    // Python is looked for only after the bytes were compared, so the exact check takes place on a
    // machine without it as well.
    const QString py = python();
    if (py.isEmpty())
        TLY_CHECKER_MISSING("python3");
    int code = -1;
    // The file is turned into UTF-8 first, as it is written in windows-1252. With newline='' the
    // line ends reach the csv reader unchanged, and QUOTE_NONE makes it split at the tabs alone.
    const QString script = QStringLiteral(
        "import csv,io,subprocess,sys\n"
        "text = subprocess.run(['iconv', '-f', 'WINDOWS-1252', '-t', 'UTF-8', sys.argv[1]], check=True,\n"
        "                      capture_output=True).stdout.decode('utf-8')\n"
        "for row in csv.reader(io.StringIO(text, newline=''), delimiter='\\t', quoting=csv.QUOTE_NONE):\n"
        "    print('|'.join(row))\n");
    const QString out = tlytest::runProgram(py, {QStringLiteral("-c"), script, e.path}, &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(out, QStringLiteral("Name|Value|Done\nCaf\u00E9 & <x>|42|T\n?????|3.25|F\np2|3,25|T\n||end\n"));
}

// Each encoding as named: python3 decodes the bytes with the codec of that name and
// reads the report's texts, where the encoding cannot hold a character a "?", said once
// with their count; a name no code page answers to writes the system code page and
// says so.
TEST(TextExport, WritesTheEncodingItIsNamed)
{
    const QString py = python();
    if (py.isEmpty())
        TLY_CHECKER_MISSING("python3");
    // One row of expectations for an encoding name: the mark the file must start with, the codec
    // that reads what follows, and the warnings the export must give.
    struct Case {
        const char* name;
        QString encoding;
        const char* mark;   // hex
        const char* codec;  // python's, for the bytes after the mark
        bool warned;
        int replaced;       // "é", or the five Cyrillic letters
        const char* lacking;
    };
    // The counts follow from the characters a page lacks: a Cyrillic page has the five letters but
    // no "é", which is 1; windows-1252 has "é" but none of the five letters, which is 5; ASCII
    // lacks them all, which is 6. The two Unicode encodings lose nothing and give no message.
    const Case cases[] = {
        {"UTF-8 with its mark", QStringLiteral("utf8"), "efbbbf", "utf-8", false, 0, ""},
        {"UTF-16 little endian with its mark", QStringLiteral("UTF-16"), "fffe", "utf-16-le", false, 0, ""},
        {"a Cyrillic code page", QStringLiteral("windows-1251"), "", "cp1251", false, 1, "windows-1251"},
        {"a single-byte page of another name", QStringLiteral("KOI8-U"), "", "koi8_u", false, 1, "KOI8-U"},
        {"ISO-8859-5", QStringLiteral("iso-8859-5"), "", "iso8859_5", false, 1, "iso-8859-5"},
        {"ASCII", QStringLiteral("ascii"), "", "ascii", false, 6, "ASCII"},
        {"no name: the system code page", QString(), "", "cp1252", false, 5, "windows-1252"},
        {"ANSI: the system code page", QStringLiteral("ANSI"), "", "cp1252", false, 5, "windows-1252"},
        {"an unknown name: the system code page, told", QStringLiteral("no-such-page"), "", "cp1252", true, 5,
         "windows-1252"},
        {"UTF-7 would change the separators: the system code page, told", QStringLiteral("UTF-7"), "", "cp1252",
         true, 5, "windows-1252"},
    };
    // The same grid as in the test above, before any encoding. "3,25" needs no quotes because the
    // separator here is a semicolon.
    const QString texts = QStringLiteral("Name;Value;Done\r\nCaf\u00E9 & <x>;42;T\r\n") + Cyrillic +
                          QStringLiteral(";3.25;F\r\np2;3,25;T\r\n;;end\r\n");
    // The script encodes the wanted text with 'replace', which puts "?" for a character the codec
    // lacks just as the export does, so one Unicode text serves for every encoding. On a mismatch
    // it prints both texts instead of "ok".
    const QString script = QStringLiteral(
        "import sys\n"
        "path, mark, codec, want = sys.argv[1], bytes.fromhex(sys.argv[2]), sys.argv[3], sys.argv[4]\n"
        "raw = open(path, 'rb').read()\n"
        "got = raw[len(mark):].decode(codec) if raw.startswith(mark) else 'no mark'\n"
        "expected = want.encode(codec, 'replace').decode(codec)\n"
        "print('ok' if got == expected else repr((got, expected)))\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TxrReportExportOptions options;
        options.Encoding = c.encoding;
        options.TextSeparator = QLatin1Char(';');
        QStringList warnings;
        // The messages are gathered in the order they are given, and the list belongs to one case,
        // so a warning too many fails as surely as one too few.
        options.OnWarning = [&warnings](const QString& message) { warnings << message; };
        Exported e(RetText, options);
        int code = -1;
        const QString out = tlytest::runProgram(
            py, {QStringLiteral("-c"), script, e.path, QString::fromLatin1(c.mark), QString::fromLatin1(c.codec), texts},
            &code);
        EXPECT_EQ(out.trimmed().toStdString(), "ok");
        // An unknown name is told before the replaced characters. The latter are reported in a
        // single message with their total, and that message names the encoding really used:
        // windows-1252 for "no-such-page".
        QStringList told;
        if (c.warned)
            told << ExportUnknownEncodingMessage.arg(c.encoding, QStringLiteral("windows-1252"));
        if (c.replaced > 0)
            told << ExportReplacedCharactersMessage.arg(c.replaced).arg(QString::fromLatin1(c.lacking), e.path);
        EXPECT_EQ(warnings, told);
    }
}

// Numbers in a record are stored with the low byte first: code page 1252 is 0x04E4 and appears as
// e404, and column 0x102 as 0201. The size field counts the data without the four bytes of type
// and size, so the label with four characters has 8 + 4 = 12, or 0c00.
TEST(XlsExport, RecordsAreWrittenByteForByte)
{
    struct Case {
        const char* name;
        QByteArray record;
        const char* hex;
    };
    const Case cases[] = {
        // type, size, then the data: row, column, format index, value.
        {"beginning of a worksheet", XlsBofRecord(), "0908" "0800" "0000" "1000" "0000" "0000"},
        {"code page 1252", XlsCodePageRecord(1252), "4200" "0200" "e404"},
        {"blank with format 23", XlsBlankRecord(3, 2), "0102" "0600" "0300" "0200" "1700"},
        {"number 3.25", XlsNumberRecord(1, 0x102, 3.25), "0302" "0e00" "0100" "0201" "0000" "0000000000000a40"},
        {"label in the code page", XlsLabelRecord(0, 1, QByteArray("Caf\xE9")),
         "0402" "0c00" "0000" "0100" "0000" "0400" "436166e9"},
        {"empty label", XlsLabelRecord(7, 0, QByteArray()), "0402" "0800" "0700" "0000" "0000" "0000"},
        {"end of file", XlsEofRecord(), "0a00" "0000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.record.toHex(), QByteArray(c.hex)) << c.name;
    // The size field has 16 bits, so a longer label has to be cut. The limit fills it exactly:
    // ffff is 65535, which leaves 65527 bytes of text beside the 8 bytes of cell data.
    const QByteArray longText(70000, 'x');
    const QByteArray cut = XlsLabelRecord(0, 0, longText);
    EXPECT_EQ(cut.size(), 4 + 8 + XlsMaxLabelBytes);
    EXPECT_EQ(cut.left(4).toHex(), QByteArray("0402ffff"));
    EXPECT_EQ(XlsCodePageNumber(QStringLiteral("windows-1251")), 1251);
    // The number is taken from the name itself, so "UTF-8" gives 8; a name without a number gives
    // 1252.
    EXPECT_EQ(XlsCodePageNumber(QStringLiteral("UTF-8")), 8);
    EXPECT_EQ(XlsCodePageNumber(QStringLiteral("latin")), 1252);
}

// The page holds only a shape, which becomes no cell. What remains are the three records that
// frame a sheet: 12 bytes for the beginning, 6 for the code page and 4 for the end.
TEST(XlsExport, AnExportWithoutCellsIsTwentyTwoBytes)
{
    TExportTestReport report;
    TExportPagesBuilder b(report);
    b.Page(1).Band(DataBandIndex, rtl::TRect(0, 100, 600, 130)).Shape(rtl::TRect(0, 100, 600, 101));
    b.Finish();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("empty.xls"));
    ExportReportToFile(report, path, retXls, {});
    EXPECT_EQ(readAll(path).toHex(), QByteArray("090808000000100000000000" "42000200e404" "0a000000"));
}

TEST(XlsExport, XlrdReadsNumbersTextsAndBlanks)
{
    Exported e(retXls);
    const QString py = python();
    if (py.isEmpty())
        TLY_CHECKER_MISSING("python3");
    int code = -1;
    // The script leaves with code 5 if xlrd cannot be imported, which separates a missing module
    // from a file that xlrd fails to read.
    const QString script = QStringLiteral(
        "import sys\n"
        "try:\n"
        "    import xlrd\n"
        "except ImportError:\n"
        "    sys.exit(5)\n"
        "sheet = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
        "names = {xlrd.XL_CELL_NUMBER: 'n', xlrd.XL_CELL_TEXT: 't', xlrd.XL_CELL_BLANK: 'b', xlrd.XL_CELL_EMPTY: 'e'}\n"
        "for r in range(sheet.nrows):\n"
        "    print('|'.join(names[c.ctype] + ':' + str(c.value) for c in sheet.row(r)))\n");
    const QString out = tlytest::runProgram(py, {QStringLiteral("-c"), script, e.path}, &code);
    // This has to come before the check for code 0, or a machine without xlrd would report a
    // faulty file.
    if (code == 5)
        TLY_CHECKER_MISSING("python3-xlrd");
    EXPECT_EQ(code, 0) << qPrintable(out);
    // Check boxes are written as the texts TRUE and FALSE here, unlike the T and F of the text
    // export. Labels that pass the number test become numbers, so "42" comes back as 42.0, while
    // "3,25" stays a text.
    EXPECT_EQ(out.toStdString(), "t:Name|t:Value|t:Done\n"
                                 "t:Caf\u00E9 & <x>|n:42.0|t:TRUE\n"
                                 "t:?????|n:3.25|t:FALSE\n"
                                 "t:p2|t:3,25|t:TRUE\n"
                                 "e:|e:|t:end\n");
    // xlrd reads BLANK records as empty cells unless asked for formatting: the last row
    // starts with two of them, left of the page's first cell.
    EXPECT_TRUE(readAll(e.path).contains(XlsBlankRecord(4, 0) + XlsBlankRecord(4, 1) +
                                         XlsLabelRecord(4, 2, QByteArray("end"))));
}

TEST(XlsExport, LibreOfficeGivesTheTextsGrid)
{
    Exported e(retXls);
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        TLY_CHECKER_MISSING("libreoffice-calc-nogui");
    int code = -1;
    // The user profile is put into the temporary directory, so the conversion neither reads nor
    // changes the settings of whoever runs the test.
    tlytest::runProgram(soffice,
                        {QStringLiteral("--headless"),
                         QStringLiteral("-env:UserInstallation=file://") + e.dir.filePath(QStringLiteral("lo")),
                         QStringLiteral("--convert-to"),
                         // Comma-separated, quoted by '"', in UTF-8 (76).
                         QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"), QStringLiteral("--outdir"),
                         e.dir.filePath(QStringLiteral("csv")), e.path},
                        &code);
    EXPECT_EQ(code, 0);
    const QByteArray csv = readAll(e.dir.filePath(QStringLiteral("csv/out.csv")));
    // The grid is the one the text export gives; only "3,25" is quoted, because it contains the
    // separator of this file.
    EXPECT_EQ(csv.toStdString(), "Name,Value,Done\nCaf\u00E9 & <x>,42,TRUE\n?????,3.25,FALSE\np2,\"3,25\",TRUE\n,,end\n");
}

TEST(XlsExport, NumbersFollowTheUsersDecimalSeparator)
{
    // Works on a copy of the current settings, so that only the two separators differ from them.
    rtl::TFormatSettings settings = rtl::FormatSettings();
    settings.DecimalSeparator = u',';
    settings.ThousandSeparator = u'.';
    // The changed settings apply for as long as this object lives, so it is declared before the
    // export and stays until the test ends.
    rtl::ScopedFormatSettings comma(settings);
    TExportTestReport report;
    TExportPagesBuilder b(report);
    b.Page(1)
        .Band(DataBandIndex, rtl::TRect(0, 100, 600, 130))
        .Label(cell(0, 100), QStringLiteral("42"))
        .Label(cell(1, 100), QStringLiteral("3,25"))
        .Label(cell(2, 100), QStringLiteral("1.5"));
    b.Finish();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("comma.xls"));
    ExportReportToFile(report, path, retXls, {});
    // The number test takes "." only, so 3,25 stays a text; 1.5 passes it but is no
    // number with a decimal comma: a text too, and the file still ends.
    EXPECT_EQ(readAll(path).toHex().toStdString(),
              (XlsBofRecord() + XlsCodePageRecord(1252) + XlsNumberRecord(0, 0, 42) +
               XlsLabelRecord(0, 1, QByteArray("3,25")) + XlsLabelRecord(0, 2, QByteArray("1.5")) + XlsEofRecord())
                  .toHex()
                  .toStdString());
}

// A sheet holds 65536 rows, and this report has one more. The tops are 10 pixels apart, more than
// the tolerance of 8, so each label takes a row of its own; as the grid runs on across the pages,
// the rows of all of them add up.
TEST(XlsExport, RowsBeyondTheFormatRaiseAndSuggestXlsx)
{
    TExportTestReport report;
    TExportPagesBuilder b(report);
    b.Page(1).Band(DataBandIndex, rtl::TRect(0, 0, 600, 1000));
    // 65537 rows of one label each, 10 pixels apart, over pages as tall as a page may be.
    const int rowsPerPage = 3000;
    for (int row = 0, page = 1; row < 65537; ++row) {
        // Opens a new page ahead of rows 3000, 6000 and so on; row 0 is left out because page 1 is
        // already open.
        if (row > 0 && row % rowsPerPage == 0)
            b.Page(++page);
        // The remainder starts the tops again on each page: row 3001 is the second label of page 2
        // and lies at top 10.
        b.Label(rtl::TRect(20, (row % rowsPerPage) * 10, 100, (row % rowsPerPage) * 10 + 9), QStringLiteral("r"));
    }
    b.Finish();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rows.xls"));
    try {
        ExportReportToFile(report, path, retXls, {});
        FAIL() << "no error";
    } catch (const rtl::Exception& e) {
        EXPECT_EQ(e.Message(), XlsTooManyRowsMessage);
    }
}

// One column more than the 256 a sheet can hold. The lefts are 20 pixels apart, more than the
// tolerance of 12, so none of them fall together; the last label runs from 5120 to 5140 and still
// fits the band of 6000.
TEST(XlsExport, ColumnsBeyondTheFormatRaise)
{
    TExportTestReport report;
    TExportPagesBuilder b(report);
    b.Page(1).Band(DataBandIndex, rtl::TRect(0, 100, 6000, 130));
    for (int col = 0; col < 257; ++col)
        b.Label(rtl::TRect(20 * col, 100, 20 * col + 20, 120), QStringLiteral("c"));
    b.Finish();
    QTemporaryDir dir;
    try {
        ExportReportToFile(report, dir.filePath(QStringLiteral("cols.xls")), retXls, {});
        FAIL() << "no error";
    } catch (const rtl::Exception& e) {
        EXPECT_EQ(e.Message(), XlsTooManyColsMessage);
    }
}

// The first line alone takes 17 bytes with its line end, so a limit of 16 makes the export fail
// while it writes.
TEST(TextExport, AFailedWriteNamesTheFile)
{
    TExportTestReport report;
    threePages(report);
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("full.txt"));
    try {
        // The limit is a local of the try block, so it is destroyed before the handler below runs.
        const tlytest::TFileSizeLimit full(16);
        ExportReportToFile(report, target, RetText, {});
        FAIL() << "no error";
    } catch (const rtl::EWriteError& e) {
        // Only the beginning of the message is compared, as more text may follow the file name.
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Cannot write file \"%1\".").arg(target))) << qPrintable(e.Message());
    }
    // Nothing may be left behind by the failed export, neither a partly written target nor a
    // helper file beside it, so hidden files are listed as well.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}
