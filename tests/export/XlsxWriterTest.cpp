// The XLSX package writer alone: its routines on tables of cases, its parts on their
// exact text, and whole packages read back by tools nobody here wrote (unzip, file,
// xmllint, python3-openpyxl, LibreOffice).

#include "export/xlsx/xrXlsx.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Picture.h"
#include "platform/rtl/rtlDateTime.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlInterrupt.h"
#include "support/GuiTestApplication.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <utility>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// Absolute paths are tested, so a copy of the tool elsewhere on PATH does not count. This is a
// macro rather than a function so that TLY_CHECKER_MISSING expands inside the test body itself,
// and the do-while makes the whole a single statement that needs its semicolon.
#define REQUIRE_TOOL(path)                                                                      \
    do {                                                                                       \
        if (!QFileInfo::exists(path))                                                          \
            TLY_CHECKER_MISSING(path);                                                         \
    } while (0)

// Runs a program to its end and returns what it printed. The arguments go as a list, with no shell
// between, so file names with spaces, quotes and ampersands need no quoting. exitCode may be null
// when a caller only wants the text.
QString run(const QString& program, const QStringList& args, int* exitCode = nullptr)
{
    QProcess p;
    // Error messages land in the returned text, where a failed check can print them. The other
    // side of this is that a stray warning would spoil an exact comparison, which is why the
    // openpyxl scripts below silence warnings.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    // The limit is in milliseconds, so a tool gets five minutes.
    p.waitForFinished(300000);
    // A crashed process reports no useful exit code, so -1 stands for it and fails the checks for
    // 0.
    if (exitCode)
        *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAll());
}

// Returns the text of one part. With -p unzip writes the bare contents without headings, so
// callers can compare exact text and even the end of a part. The part name is a pattern to unzip,
// so brackets in it must be escaped.
QString unzipPart(const QString& package, const QString& part)
{
    return run(QStringLiteral("/usr/bin/unzip"), {QStringLiteral("-p"), package, part});
}

// A plain alignment, without rotation or wrapping, for the style tests that are about something
// other than alignment.
TXlsxCellAlignment leftBottom()
{
    return TXlsxCellAlignment::Create(xhaLeft, xvaBottom, 0, false);
}

} // namespace

// XlsxColumnName counts columns from 1, whereas the cell and range routines take a row and then a
// column counted from 0: (2, 1) is row 3 in column B, hence B3. Anything outside the sheet gives
// an empty string, not an exception.
TEST(XlsxRoutines, References)
{
    // Column letters are a base 26 without a zero: 27 is 1*26 + 1, AA, and 703 is 1*676 + 1*26 +
    // 1, AAA. The last column is 24*676 + 6*26 + 4 = 16384, XFD. Range corners may come in either
    // order, as (4, 3) to (0, 0) shows, and row 1048576 counted from 0 is one past the last.
    const struct {
        const char* name;
        QString got;
        const char* expected;
    } cases[] = {
        {"first column", XlsxColumnName(1), "A"},
        {"last single letter", XlsxColumnName(26), "Z"},
        {"first double letter", XlsxColumnName(27), "AA"},
        {"52", XlsxColumnName(52), "AZ"},
        {"53", XlsxColumnName(53), "BA"},
        {"703", XlsxColumnName(703), "AAA"},
        {"last column", XlsxColumnName(16384), "XFD"},
        {"beyond the last column", XlsxColumnName(16385), ""},
        {"column 0", XlsxColumnName(0), ""},
        {"cell", XlsxCellRef(2, 1, false), "B3"},
        {"absolute cell", XlsxCellRef(2, 1, true), "$B$3"},
        {"range in order", XlsxRangeRef(4, 3, 0, 0, false), "A1:D5"},
        {"absolute range", XlsxRangeRef(0, 0, 1, 1, true), "$A$1:$B$2"},
        {"one cell is never absolute", XlsxRangeRef(2, 2, 2, 2, true), "C3"},
        {"negative corner", XlsxRangeRef(-1, 0, 1, 1, false), ""},
        {"row beyond the sheet", XlsxRangeRef(0, 0, 1048576, 0, false), ""},
        {"last cell of the sheet", XlsxRangeRef(1048575, 16383, 1048575, 16383, false), "XFD1048576"},
    };
    // The case name is printed with a failure, since the line number is the same for the whole
    // table.
    for (const auto& c : cases)
        EXPECT_EQ(c.got, QString::fromUtf8(c.expected)) << c.name;
}

TEST(XlsxRoutines, TextsNumbersAndColours)
{
    // XML 1.0 allows none of these: a control character, two noncharacters and half of a surrogate
    // pair. They are built from numbers because a string literal cannot spell a lone surrogate.
    const QChar bad[] = {QChar(0x7), QChar(0xFFFE), QChar(0xFFFF), QChar(0xD800)};
    // The lone high surrogate stands before a plain d, so the routine has to look at the following
    // character to tell it from the start of a real pair, which a later case expects to be kept.
    const QString controls = QStringLiteral("a") + bad[0] + u'b' + bad[1] + bad[2] + u'c' + bad[3] + u'd';
    // Floats carry up to 15 significant digits without trailing zeros: 75 / 7 becomes
    // 10.7142857142857, and 0.75 stays short. Colours hold red in the lowest byte, while the file
    // wants opaque alpha, then red, green and blue, so 0x0000FF turns into FFFF0000.
    const struct {
        const char* name;
        QString got;
        QString expected;
    } cases[] = {
        {"entities", XmlEscape(QStringLiteral("<a & b> \"q\""), false), QStringLiteral("&lt;a &amp; b&gt; \"q\"")},
        {"quotes in attributes", XmlEscape(QStringLiteral("\"q\""), true), QStringLiteral("&quot;q&quot;")},
        {"forbidden characters dropped", XmlEscape(controls, false), QStringLiteral("abcd")},
        {"tab, line feed and CR kept", XmlEscape(QStringLiteral("a\tb\nc\rd"), false),
         QStringLiteral("a\tb\nc\rd")},
        {"a surrogate pair kept", XmlEscape(QString::fromUtf8("x\xF0\x9F\x98\x80y"), false),
         QString::fromUtf8("x\xF0\x9F\x98\x80y")},
        {"width below 13 px", QString::number(XlsxColumnWidth(12)), QStringLiteral("0.67")},
        {"width of 72 px", QString::number(XlsxColumnWidth(72)), QStringLiteral("10.67")},
        {"float", XlsxFloatToStr(1.0 / 3), QStringLiteral("0.333333333333333")},
        {"whole float", XlsxFloatToStr(0.75), QStringLiteral("0.75")},
        {"column width of 10 characters", XlsxFloatToStr((10 * 7.0 + 5) / 7), QStringLiteral("10.7142857142857")},
        {"black", XlsxColor(0), QStringLiteral("FF000000")},
        {"red", XlsxColor(0x0000FF), QStringLiteral("FFFF0000")},
        {"system colour resolved", XlsxColor(rtl::clWindow), QStringLiteral("FFFFFFFF")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.name;

    // Letter case does not matter, the words of an envelope name may come in either order, and a
    // name that is not known gives 0, as does an empty one.
    const struct {
        const char* paper;
        int number;
    } papers[] = {{"A4", 9}, {"a3", 8}, {"Envelope #10", 20}, {"#10 Envelope", 20}, {"German Std Fanfold", 40},
                  {"Custom", 0}, {"", 0}};
    for (const auto& p : papers)
        EXPECT_EQ(XlsxPaperSize(QString::fromUtf8(p.paper)), p.number) << p.paper;
}

TEST(XlsxRoutines, TimestampsAreWrittenInUtc)
{
    // A null array means the variable was not set at all, which is different from set but empty.
    // The end of the test relies on this to put back exactly what was there.
    const QByteArray saved = qgetenv("TZ");
    qputenv("TZ", "Europe/Kyiv");
    // The C library keeps the zone it has read, so a changed TZ has to be announced before a time
    // is converted.
    tzset();
    // Local noon in a Kyiv summer is 09:00 UTC, in winter 10:00 UTC.
    EXPECT_EQ(XlsxDateTimeToW3C(rtl::EncodeDate(2026, 7, 1) + 0.5), QStringLiteral("2026-07-01T09:00:00Z"));
    // The two dates fall on either side of the summer time change. An offset taken from today
    // instead of from the date itself would get one of them wrong by an hour. Adding 0.5 to a date
    // is half a day, that is noon.
    EXPECT_EQ(XlsxDateTimeToW3C(rtl::EncodeDate(2026, 1, 2) + 0.5), QStringLiteral("2026-01-02T10:00:00Z"));
    // The checks above are EXPECT, not ASSERT, so this restoring is reached even when they fail
    // and later tests keep their own zone.
    if (saved.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", saved);
    // Without this second call the C library could go on using Kyiv time in the tests that follow.
    tzset();
}

// A cell holds at most 32767 characters, and PrepareCellText applies this limit to the escaped
// text. Where the cut would split an entity or a surrogate pair, the text ends before it and comes
// out a little shorter. The method works on a document that has no file name or header yet.
TEST(XlsxWriter, CellTextsAreCutWithoutBreakingEntitiesOrPairs)
{
    TxrXlsxDocument doc;
    const QString plain(40000, u'x');
    // Nothing here needs escaping or pairing, so the cut falls exactly on the limit.
    EXPECT_EQ(doc.PrepareCellText(plain).size(), 32767);

    QString amp(40000, u'x');
    // Escaped, the ampersand takes places 32764 to 32768, and a cut at 32767 would leave a bare
    // "&am", which is not well-formed XML. The whole entity has to go.
    amp[32764] = u'&';  // escaped, "&amp;" would straddle the cut
    const QString cut = doc.PrepareCellText(amp);
    EXPECT_EQ(cut.size(), 32764);
    EXPECT_EQ(cut, QString(32764, u'x'));

    // With the pair and the two letters the text is 32770 long. A plain cut at 32767 would keep
    // place 32766, the first half of the pair, and lose the second.
    QString pair(32766, u'y');
    pair += QString::fromUtf8("\xF0\x9F\x98\x80");  // a pair at 32766-32767
    pair += QStringLiteral("zz");
    const QString cutPair = doc.PrepareCellText(pair);
    EXPECT_EQ(cutPair.size(), 32766);
    // The size alone would not tell which character was dropped, so the last one is looked at as
    // well.
    EXPECT_FALSE(cutPair.back().isHighSurrogate());
}

// A style is a number into a table, and equal styles get the same number. The Change methods leave
// the given style as it is and return the number of a variant, which may be one that exists
// already. Cells that hold the old number therefore keep their look.
TEST(XlsxStyles, TablesAreNumberedAndShared)
{
    TxrXlsxDocument doc;
    const auto font = TXlsxFontStyle::Create(QStringLiteral("Arial"), 10, rtl::fsBold, 0x0000FF);
    const auto fontOtherCase = TXlsxFontStyle::Create(QStringLiteral("ARIAL"), 10, rtl::fsBold, 0x0000FF);
    // The first argument says which of the groups after it count. Here none does, so the font is
    // passed but not asked for. Number 0 is the default style, which makes 1 the first one added.
    const int plain = doc.AddStyle({}, font, {}, {}, {}, leftBottom());
    EXPECT_EQ(plain, 1);
    const int bold = doc.AddStyle({.Font = true}, font, {}, {}, {}, leftBottom());
    // Font names are compared without regard to case, so ARIAL finds the style made for Arial.
    EXPECT_EQ(doc.AddStyle({.Font = true}, fontOtherCase, {}, {}, {}, leftBottom()), bold);
    // The variant takes everything from bold except the fill. The checks below look at both
    // numbers, to see that bold itself still has no fill.
    const int fill = doc.ChangeFillStyle(bold, TXlsxFillStyle::Create(0xC0C0C0));
    EXPECT_NE(fill, bold);
    EXPECT_EQ(doc.GetFillStyle(fill).Color, 0xC0C0C0);
    EXPECT_EQ(doc.GetFillStyle(bold).Color, rtl::clNone);
    EXPECT_EQ(doc.GetFillStyle(0).Color, rtl::clNone);
    // A number outside the table reads as a style without a fill instead of failing.
    EXPECT_EQ(doc.GetFillStyle(99).Color, rtl::clNone);
    // Setting what the style already has returns its own number, for the fill here and for the
    // border on the next line, so no duplicate grows the table.
    EXPECT_EQ(doc.ChangeFillStyle(0, TXlsxFillStyle::Create(rtl::clNone)), 0);
    EXPECT_EQ(doc.ChangeBorderStyle(0, TxrXlsxDocument::DefaultBorderStyle()), 0);
    // The sides come in the order left, right, top, bottom, first the four line styles and then
    // their four colours.
    const auto thin = TXlsxBorderStyle::Create(xcbsThin, xcbsThin, xcbsNone, xcbsNone, 0, 0, 0, 0);
    const int framed = doc.ChangeBorderStyle(fill, thin);
    EXPECT_EQ(doc.GetBorderStyle(framed).LeftStyle, xcbsThin);
    EXPECT_EQ(doc.GetFillStyle(framed).Color, 0xC0C0C0);  // the fill carries over
    // The number format and the alignment are part of what makes two styles equal. The same pair
    // is added twice and must come back under one number.
    const int masked = doc.AddStyle({.NumberFormat = true}, {}, {}, {}, TxlsxNumberStyle::Create(0, "0.00"),
                                    TXlsxCellAlignment::Create(xhaRight, xvaBottom, 0, false));
    EXPECT_EQ(doc.AddStyle({.NumberFormat = true}, {}, {}, {}, TxlsxNumberStyle::Create(0, "0.00"),
                           TXlsxCellAlignment::Create(xhaRight, xvaBottom, 0, false)),
              masked);
}

namespace {

// A package of the features that users meet: two sheets, pictures, names, long and
// awkward texts, fonts, fills, borders, rotations and page set-up.
struct RichPackage {
    // Deletes the package with itself. The one instance is static, so the file stays until the
    // test program ends.
    QTemporaryDir dir;
    QString file;

    // Fills the package in the order the writer is used throughout: settings, header, styles, then
    // each sheet with its rows, and the footer last. The checks are EXPECT because ASSERT returns
    // from the function, which a constructor does not allow. A failure here is reported in
    // whichever test asks for the package first.
    RichPackage()
    {
        tlytest::ensureGuiApplication();
        // The name has spaces, quotes and an ampersand on purpose, so that the packing and every
        // tool that reads the file meet them.
        file = dir.filePath(QStringLiteral("R&D \"reports\".xlsx"));
        TxrXlsxDocument doc;
        doc.SetFileName(file);
        // Texts then go into one table and a cell holds the index of its text. The expected cells
        // of type "s" and the counts of the shared strings depend on this.
        doc.SetUseSharedStrings(true);
        doc.SetCreator(QStringLiteral("Ann & <Bob>"));
        doc.SetCompany(QStringLiteral("R&D \"Ltd\""));
        doc.WriteHeader();
        // Style numbers are handed out in order, so this is 1 and grey is 2. The expected cell
        // texts in PartsHoldTheirExactText name these numbers, and a style added before them would
        // shift both.
        const int red = doc.AddStyle({.Font = true},
                                     TXlsxFontStyle::Create(QStringLiteral("Arial"), 12,
                                                            rtl::fsBold | rtl::fsItalic | rtl::fsStrikeOut, 0x0000FF),
                                     {}, {}, {}, leftBottom());
        const int grey = doc.ChangeFillStyle(0, TXlsxFillStyle::Create(0x808080));
        // Built on grey, so the cell has both fill and border. openpyxl is asked for the fill of
        // C1 to confirm it.
        const int framed = doc.ChangeBorderStyle(
            grey, TXlsxBorderStyle::Create(xcbsThin, xcbsMedium, xcbsDashed, xcbsDouble, 0x0000FF, 0, 0, 0));
        // No group is switched on, yet the alignment takes effect: the first argument has no say
        // over it.
        const int up = doc.AddStyle({}, {}, {}, {}, {},
                                    TXlsxCellAlignment::Create(xhaCenter, xvaCenter, 90, true));
        const int down = doc.AddStyle({}, {}, {}, {}, {},
                                      TXlsxCellAlignment::Create(xhaLeft, xvaTop, 270, false));

        // After the name come the paper number, landscape, and the margins left, right, top and
        // bottom. Different values for sides and top show whether they get mixed up.
        doc.AddSheet(QStringLiteral("Sales & Costs"), XlsxPaperSize(QStringLiteral("A3")), true, 0.5f, 0.5f, 0.75f,
                     0.75f);
        // Column 1 to column 1, 20 characters wide. The file gets (20*7 + 5) / 7 =
        // 20.7142857142857, the characters plus five pixels of padding at seven pixels each.
        doc.AddColSetting(TXlsxColSetting::Create(1, 1, 0, 20, true));
        // Starts row 1 with a height of its own. Each AddColData then fills the next cell to the
        // right, beginning at A. With false, as in the rows below, the row is not marked as having
        // a custom height.
        doc.AddRow(20, true);
        doc.AddColData(QStringLiteral("Region"), xdtText, red, 0);
        doc.AddColData(QStringLiteral("42.5"), xdtFloat, grey, 0);
        doc.AddColData(QStringLiteral("1"), xdtBoolean, framed, 0);
        doc.AddColData(QStringLiteral("up"), xdtText, up, 0);
        doc.AddColData(QStringLiteral("down"), xdtText, down, 0);
        doc.AddRow(15, false);
        doc.AddColData(QStringLiteral("Region"), xdtText, 0, 0);  // the same text again: shared once
        // The target has an ampersand and quotes, which must be escaped in the relationship
        // attribute and come back unchanged in a reader.
        doc.AddColData(QStringLiteral("link"), xdtText, 0, 0,
                       QStringLiteral("http://example.org/q?a=1&b=\"2\""));
        doc.AddColData(QString(), xdtNone, 0, 0);  // an empty cell only moves on
        // Blanks at the ends of a text survive only where the part asks for space to be preserved.
        // This lands in D2, because the empty cell before it took C2.
        doc.AddColData(QStringLiteral("  padded "), xdtText, 0, 0);
        // Corners are row before column, counted from 0: (2, 0) to (3, 1) is A3:B4. The result is
        // the number of the merge, or -1 when it is refused. The next one, B4:C5, shares B4 with
        // this and is left out of the sheet.
        EXPECT_EQ(doc.AddMergedCell(2, 0, 3, 1), 0);
        EXPECT_EQ(doc.AddMergedCell(3, 1, 4, 2), -1);  // overlaps
        EXPECT_EQ(doc.AddMergedCell(2, 2, 3, 3), 1);   // touches
        QString longText(40000, u'x');
        // The same awkward place as in the cutting test. The cell reads back with 32764
        // characters.
        longText[32764] = u'&';
        doc.AddRow(15, false);
        doc.AddColData(longText, xdtText, 0, 0);
        rtl::TBitmap picture;
        picture.SetSize(30, 20);
        picture.Canvas().Brush().Color = 0x00FF00;
        picture.Canvas().FillRect(rtl::TRect(0, 0, 30, 20));
        // Unlike merges and ranges, a picture takes its column before its row. A size of 0 by 0
        // means the picture's own, while the next call stretches the same bitmap to 3000 by 2000
        // pixels. The result numbers the pictures from 0.
        EXPECT_EQ(doc.AddImage(&picture, 4, 0, 0, 0), 0);
        EXPECT_EQ(doc.AddImage(&picture, 5, 2, 3000, 2000), 1);
        // A range may name a sheet that is not added yet. The two names are added out of
        // alphabetical order, and the workbook part is expected to list Heads first.
        doc.AddRange(QStringLiteral("Totals"), QStringLiteral("Sheet2"), 0, 0, 1, 1);
        doc.AddRange(QStringLiteral("Heads"), QStringLiteral("Sheet2"), 0, 0, 0, 2);

        doc.AddSheet(QStringLiteral("Sheet2"), 9, false, 0.7f, 0.7f, 0.7f, 0.7f);
        // No AddRow comes before this: the cell lands in A1 all the same.
        doc.AddColData(QStringLiteral("7"), xdtInt, 0, 0);
        EXPECT_EQ(doc.AddImage(&picture, -1, -1, 0, 0), 2);  // a free object anchors at 0
        rtl::TBitmap empty;
        // A bitmap without a size is refused with -1 and adds nothing to the package.
        EXPECT_EQ(doc.AddImage(&empty, 0, 0, 0, 0), -1);
        doc.WriteFooter();
    }
};

// The package is built on the first call and then shared, whichever test that is, so each test
// also works when run alone. Tests must only read it, since a change would show up in the others.
const RichPackage& richPackage()
{
    static const RichPackage package;
    return package;
}

} // namespace

TEST(XlsxWriter, PackageIsAValidZipOfDeflatedParts)
{
    REQUIRE_TOOL("/usr/bin/unzip");
    REQUIRE_TOOL("/usr/bin/zipinfo");
    REQUIRE_TOOL("/usr/bin/file");
    const QString file = richPackage().file;
    int code = 0;
    // Testing unpacks each entry and compares its checksum, so a damaged part gives an exit code
    // other than 0.
    run(QStringLiteral("/usr/bin/unzip"), {QStringLiteral("-tq"), file}, &code);
    EXPECT_EQ(code, 0);
    const QStringList lines = run(QStringLiteral("/usr/bin/zipinfo"), {file}).split(u'\n', Qt::SkipEmptyParts);
    int entries = 0;
    for (const QString& line : lines) {
        // zipinfo also prints a heading and a summary. Entry lines start with the file
        // permissions, whose first character is a dash for a regular file.
        if (!line.startsWith(u'-'))
            continue;
        ++entries;
        // zipinfo writes defN for an entry deflated at the normal level. A stored one would read
        // stor.
        EXPECT_TRUE(line.contains(QStringLiteral(" defN "))) << qPrintable(line);
        EXPECT_FALSE(line.contains(QStringLiteral("_sheet"))) << "a row file was left in the package";
    }
    EXPECT_EQ(entries, 17);  // the three pictures are one media file
    // The file tool judges by content, not by the extension, so this checks that the package looks
    // like a workbook from outside.
    EXPECT_TRUE(run(QStringLiteral("/usr/bin/file"), {QStringLiteral("-b"), file})
                    .contains(QStringLiteral("Microsoft Excel 2007+")));
}

TEST(XlsxWriter, EveryPartIsWellFormedXml)
{
    REQUIRE_TOOL("/usr/bin/xmllint");
    QTemporaryDir out;
    int code = 0;
    run(QStringLiteral("/usr/bin/unzip"), {QStringLiteral("-q"), richPackage().file, QStringLiteral("-d"), out.path()},
        &code);
    // The test stops here if unpacking failed, as the loop would otherwise run over an incomplete
    // folder.
    ASSERT_EQ(code, 0);
    QDirIterator it(out.path(), QDir::Files, QDirIterator::Subdirectories);
    int parts = 0;
    while (it.hasNext()) {
        const QString part = it.next();
        if (!part.endsWith(QStringLiteral(".xml")) && !part.endsWith(QStringLiteral(".rels")))
            continue;
        ++parts;
        // xmllint only parses: --noout keeps the document itself out of the output, which leaves
        // the error messages.
        const QString errors = run(QStringLiteral("/usr/bin/xmllint"), {QStringLiteral("--noout"), part}, &code);
        EXPECT_EQ(code, 0) << qPrintable(part) << qPrintable(errors);
    }
    // Of the 17 entries, the PNG is no XML, and _rels/.rels is a hidden file by its leading dot,
    // which the iterator does not list without QDir::Hidden. That leaves 15. The count also keeps
    // the loop from passing over an empty folder.
    EXPECT_EQ(parts, 15);
}

TEST(XlsxWriter, PartsHoldTheirExactText)
{
    const QString file = richPackage().file;
    const QString sheet = unzipPart(file, QStringLiteral("xl/worksheets/sheet1.xml"));
    // Fragments that must occur word for word, attribute order included. The drawing has rId2
    // because the hyperlink took rId1 in the same relationships part. The dimension ends at row 3
    // although a merge reaches row 4: it follows the cells written, not the merges.
    const struct {
        const char* name;
        const char* text;
    } expected[] = {
        {"dimension", "<dimension ref=\"A1:E3\"/>"},
        {"first sheet selected", "<sheetView tabSelected=\"1\" workbookViewId=\"0\"/>"},
        {"column width from 20 characters", "<col min=\"1\" max=\"1\" width=\"20.7142857142857\" customWidth=\"1\"/>"},
        {"row with height", "<row r=\"1\" customHeight=\"1\" ht=\"20\">"},
        {"shared string cell", "<c r=\"A1\" s=\"1\" t=\"s\"><v>0</v></c>"},
        {"number cell", "<c r=\"B1\" s=\"2\" t=\"n\"><v>42.5</v></c>"},
        {"empty cell moves on", "<c r=\"D2\" t=\"s\"><v>"},
        {"merges", "<mergeCells count=\"2\"><mergeCell ref=\"A3:B4\"/><mergeCell ref=\"C3:D4\"/></mergeCells>"},
        {"hyperlink", "<hyperlink ref=\"B2\" r:id=\"rId1\"/>"},
        {"margins", "<pageMargins left=\"0.5\" right=\"0.5\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>"},
        {"landscape A3", "<pageSetup paperSize=\"8\" orientation=\"landscape\"/>"},
        {"drawing after the hyperlink", "<drawing r:id=\"rId2\"/>"},
    };
    for (const auto& e : expected)
        EXPECT_TRUE(sheet.contains(QString::fromUtf8(e.text))) << e.name << "\n" << qPrintable(sheet.left(3000));

    const QString strings = unzipPart(file, QStringLiteral("xl/sharedStrings.xml"));
    // Seven text cells were written: Region twice, up, down, link, the padded text and the long
    // one. count is all of them, uniqueCount is without the second Region.
    EXPECT_TRUE(strings.contains(QStringLiteral("<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                                                "count=\"7\" uniqueCount=\"6\">")));
    EXPECT_TRUE(strings.contains(QStringLiteral("<si><t xml:space=\"preserve\">  padded </t></si>")));

    const QString styles = unzipPart(file, QStringLiteral("xl/styles.xml"));
    EXPECT_TRUE(styles.contains(QStringLiteral(
        "<font><b/><i/><strike/><sz val=\"12\"/><color rgb=\"FFFF0000\"/><name val=\"Arial\"/></font>")));
    // Only the left side was given a colour other than 0, and a side with colour 0 gets no colour
    // element.
    EXPECT_TRUE(styles.contains(QStringLiteral("<border><left style=\"thin\"><color rgb=\"FFFF0000\"/></left>"
                                               "<right style=\"medium\"></right><top style=\"dashed\"></top>"
                                               "<bottom style=\"double\"></bottom><diagonal/></border>")));
    EXPECT_TRUE(styles.contains(QStringLiteral("textRotation=\"90\" wrapText=\"1\"/>")));
    // The format counts upward angles as 0 to 90 and downward ones as 90 plus the angle, so a
    // quarter turn down is 90 + 90 = 180.
    EXPECT_TRUE(styles.contains(QStringLiteral("textRotation=\"180\"/>")));  // 270 counter-clockwise is 90 down

    const QString workbook = unzipPart(file, QStringLiteral("xl/workbook.xml"));
    // The sheet name is escaped here, in an attribute. A reader must see the plain ampersand
    // again, as the openpyxl test does when it looks the sheet up by name.
    EXPECT_TRUE(workbook.contains(QStringLiteral("<sheet name=\"Sales &amp; Costs\" sheetId=\"1\" r:id=\"rId1\"/>")));
    EXPECT_TRUE(workbook.contains(QStringLiteral("<definedNames><definedName name=\"Heads\">Sheet2!$A$1:$C$1"
                                                 "</definedName><definedName name=\"Totals\">Sheet2!$A$1:$B$2"
                                                 "</definedName></definedNames>")));
    const QString drawing = unzipPart(file, QStringLiteral("xl/drawings/drawing1.xml"));
    // A pixel is 9525 units in a drawing. The offset is thus two pixels in from the cell's edge,
    // and the stretched picture below is 3000 * 9525 = 28575000 wide.
    EXPECT_TRUE(drawing.contains(QStringLiteral("<xdr:colOff>19050</xdr:colOff>")));
    EXPECT_TRUE(drawing.contains(QStringLiteral("<xdr:ext cx=\"28575000\" cy=\"19050000\"/>")));
    const QString drawing2 = unzipPart(file, QStringLiteral("xl/drawings/drawing2.xml"));
    EXPECT_TRUE(drawing2.contains(QStringLiteral("<xdr:cNvPr id=\"3\" name=\"Image 3\"/>")))
        << "ids run on across drawings";
    EXPECT_TRUE(drawing2.contains(QStringLiteral("<xdr:col>0</xdr:col>")));
    // The one picture is one media file; each drawing refers to it once, with
    // relationship ids running on across the drawings.
    EXPECT_EQ(drawing.count(QStringLiteral("r:embed=\"rId1\"")), 2);
    EXPECT_TRUE(drawing2.contains(QStringLiteral("r:embed=\"rId2\"")));
    // The closing tag of the list is part of the pattern, and the checks put the end of the root
    // element's opening tag in front. Together with endsWith this proves that the list holds
    // exactly one relationship.
    const QString imageRel = QStringLiteral("<Relationship Id=\"rId%1\" Type=\"http://schemas.openxmlformats.org/"
                                            "officeDocument/2006/relationships/image\" Target=\"../media/Image1.png\"/>"
                                            "</Relationships>");
    EXPECT_TRUE(unzipPart(file, QStringLiteral("xl/drawings/_rels/drawing1.xml.rels"))
                    .endsWith(QStringLiteral("relationships\">") + imageRel.arg(1)));
    EXPECT_TRUE(unzipPart(file, QStringLiteral("xl/drawings/_rels/drawing2.xml.rels"))
                    .endsWith(QStringLiteral("relationships\">") + imageRel.arg(2)));
    // unzip reads brackets as a pattern.
    const QString types = unzipPart(file, QStringLiteral("\\[Content_Types\\].xml"));
    // The extension is declared once for the package, not once for each picture or sheet.
    EXPECT_EQ(types.count(QStringLiteral("Extension=\"png\"")), 1) << qPrintable(types);
    const QString rels = unzipPart(file, QStringLiteral("xl/worksheets/_rels/sheet1.xml.rels"));
    EXPECT_TRUE(rels.contains(QStringLiteral("Target=\"http://example.org/q?a=1&amp;b=&quot;2&quot;\"")));
    // The creation time differs on each run, so only its ending is checked: the Z that marks UTC.
    EXPECT_TRUE(unzipPart(file, QStringLiteral("docProps/core.xml")).contains(QStringLiteral("Z</dcterms:created>")));
}

TEST(XlsxWriter, OpenpyxlReadsItBack)
{
    REQUIRE_TOOL("/usr/bin/python3");
    // Prints one line for each feature, led by a word that tells a failed line apart. repr keeps
    // the blanks of D2 visible. The names are fetched in two ways because openpyxl releases
    // differ: in some defined_names has a definedName list, in others it is a dictionary.
    const QString script = QStringLiteral(R"PY(
import sys, warnings, openpyxl
warnings.simplefilter('ignore')
wb = openpyxl.load_workbook(sys.argv[1])
s = wb['Sales & Costs']
a1 = s['A1']
print('values', a1.value, s['B1'].value, s['C1'].value, s['A2'].value, repr(s['D2'].value), wb['Sheet2']['A1'].value)
print('font', a1.font.b, a1.font.i, a1.font.strike, a1.font.color.rgb, a1.font.sz)
print('fill', s['B1'].fill.fgColor.rgb, s['C1'].fill.fgColor.rgb)
print('border', s['C1'].border.left.style, s['C1'].border.right.style, s['C1'].border.top.style, s['C1'].border.bottom.style)
print('align', s['D1'].alignment.horizontal, s['D1'].alignment.vertical, s['D1'].alignment.text_rotation, s['D1'].alignment.wrap_text, s['E1'].alignment.text_rotation)
print('merges', sorted(str(r) for r in s.merged_cells.ranges))
print('link', s['B2'].hyperlink.target)
print('long', len(s['A3'].value))
print('size', s.row_dimensions[1].height, round(s.column_dimensions['A'].width, 4))
print('setup', s.page_setup.orientation, s.page_setup.paperSize, wb['Sheet2'].page_setup.paperSize)
print('images', [(i.anchor._from.col, i.anchor._from.row) for i in s._images], [(i.anchor._from.col, i.anchor._from.row) for i in wb['Sheet2']._images])
names = wb.defined_names.definedName if hasattr(wb.defined_names, 'definedName') else wb.defined_names.values()
print('names', sorted((n.name, n.attr_text) for n in names))
)PY");
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("read.py")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(script.toUtf8());
    // Closing writes out what is buffered, so Python finds the whole script.
    f.close();
    int code = 0;
    const QString out = run(QStringLiteral("/usr/bin/python3"), {f.fileName(), richPackage().file}, &code);
    ASSERT_EQ(code, 0) << qPrintable(out);
    // In the order of the print calls. The paper of Sheet2 reads as None because portrait on paper
    // 9 writes no page set-up at all, and the second sheet was added that way.
    const QStringList expected = {
        QStringLiteral("values Region 42.5 True Region '  padded ' 7"),
        QStringLiteral("font True True True FFFF0000 12.0"),
        QStringLiteral("fill FF808080 FF808080"),
        QStringLiteral("border thin medium dashed double"),
        QStringLiteral("align center center 90 True 180"),
        QStringLiteral("merges ['A3:B4', 'C3:D4']"),
        QStringLiteral("link http://example.org/q?a=1&b=\"2\""),
        QStringLiteral("long 32764"),
        QStringLiteral("size 20.0 20.7143"),
        QStringLiteral("setup landscape 8 None"),
        QStringLiteral("images [(4, 0), (5, 2)] [(0, 0)]"),
        QStringLiteral("names [('Heads', 'Sheet2!$A$1:$C$1'), ('Totals', 'Sheet2!$A$1:$B$2')]"),
    };
    EXPECT_EQ(out.trimmed().split(u'\n'), expected);
}

// Millions of characters of shared texts: a text comes back from the row before, from
// halfway up the sheet and from far back, and a few come back all the time. Each is
// shared once and every cell names its own, as a reader of the parts sees them.
TEST(XlsxWriter, TextsFarApartAreSharedOnceAndFoundAgain)
{
    REQUIRE_TOOL("/usr/bin/python3");
    // The third column looks back i / 2 rows before row Far and a fixed 50000 rows from there on.
    // Rows must exceed Far for the second kind to occur at all.
    constexpr int Rows = 70000;
    constexpr int Far = 50000;
    const auto distinct = [](int i) {
        return QStringLiteral("Distinct text number %1, long enough to fill the blocks").arg(i);
    };
    const auto often = [](int i) { return QStringLiteral("Often %1").arg(i % 30); };
    // Row 0 repeats a text of its own row, row 49999 takes that of row 24999, and row 69999 that
    // of row 19999. The text has been written before in each case, so this column adds none to the
    // table.
    const auto third = [&](int i) { return i >= Far ? distinct(i - Far) : distinct(i / 2); };
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("texts.xlsx"));
    {
        TxrXlsxDocument doc;
        doc.SetFileName(file);
        doc.SetUseSharedStrings(true);
        doc.WriteHeader();
        doc.AddSheet(QStringLiteral("Sheet1"), 9, false, 0.7f, 0.7f, 0.7f, 0.7f);
        for (int i = 0; i < Rows; ++i) {
            doc.AddRow(15, false);
            doc.AddColData(distinct(i), xdtText, 0, 0);
            doc.AddColData(often(i), xdtText, 0, 0);
            doc.AddColData(third(i), xdtText, 0, 0);
        }
        doc.WriteFooter();
    }
    // Resolves each cell's index through the table, as a reader would, and prints the rows as
    // text. A wrong index thus shows up as a wrong text, even where the counts are right. The set
    // catches a text that was stored twice.
    const QString script = QStringLiteral(R"PY(
import sys, zipfile, xml.etree.ElementTree as ET
ns = '{http://schemas.openxmlformats.org/spreadsheetml/2006/main}'
z = zipfile.ZipFile(sys.argv[1])
sst = ET.fromstring(z.read('xl/sharedStrings.xml'))
texts = [''.join(t.text or '' for t in si.iter(ns + 't')) for si in sst.findall(ns + 'si')]
print('shared', len(texts), len(set(texts)), sst.get('uniqueCount'), sst.get('count'))
for row in ET.fromstring(z.read('xl/worksheets/sheet1.xml')).iter(ns + 'row'):
    print('|'.join(texts[int(c.find(ns + 'v').text)] for c in row.findall(ns + 'c')))
)PY");
    QFile f(dir.filePath(QStringLiteral("read.py")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(script.toUtf8());
    f.close();
    int code = 0;
    const QString out = run(QStringLiteral("/usr/bin/python3"), {f.fileName(), file}, &code);
    ASSERT_EQ(code, 0) << qPrintable(out.left(2000));
    // The table has 70000 distinct texts and the 30 frequent ones, 70030. That number must appear
    // as the length, as the number of different texts and as uniqueCount, while count is all
    // 210000 cells.
    QStringList expected{QStringLiteral("shared %1 %1 %1 %2").arg(Rows + 30).arg(3 * Rows)};
    for (int i = 0; i < Rows; ++i)
        expected << distinct(i) + u'|' + often(i) + u'|' + third(i);
    const QStringList lines = out.trimmed().split(u'\n');
    // The loop below indexes both lists, so their lengths have to agree first.
    ASSERT_EQ(lines.size(), expected.size()) << qPrintable(out.left(2000));
    // ASSERT stops at the first wrong line, where EXPECT could print tens of thousands. The texts
    // are compared as std::string so that a failure shows them readably.
    for (qsizetype i = 0; i < lines.size(); ++i)
        ASSERT_EQ(lines[i].toStdString(), expected[i].toStdString()) << "line " << i;
}

TEST(XlsxWriter, LibreOfficeConvertsItToTheValues)
{
    REQUIRE_TOOL("/usr/bin/soffice");
    QTemporaryDir dir;
    int code = 0;
    // A profile of its own in the temporary folder keeps the conversion apart from the user's
    // settings and from a LibreOffice that is already running.
    const QString log = run(QStringLiteral("/usr/bin/soffice"),
                            {QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("profile")),
                             QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("csv"),
                             QStringLiteral("--outdir"), dir.path(), richPackage().file},
                            &code);
    ASSERT_EQ(code, 0) << qPrintable(log);
    QFile csv(dir.filePath(QStringLiteral("R&D \"reports\".csv")));
    // The exit code alone does not show that a file was written, so the log is printed if there is
    // none to open.
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly)) << qPrintable(log);
    const QStringList rows = QString::fromUtf8(csv.readAll()).split(u'\n');
    ASSERT_GE(rows.size(), 2);
    EXPECT_EQ(rows[0], QStringLiteral("Region,42.5,TRUE,up,down"));
    // C2 is empty and gives the two commas in a row. The comma at the end is for E2, which has no
    // cell, but row 1 reaches column E.
    EXPECT_EQ(rows[1], QStringLiteral("Region,link,,  padded ,"));
}

// Four documents in turn: a sheet without cells, links planted in the folder of the parts, a
// footer interrupted by a signal, and a target that cannot be created. The third needs the package
// written by the second under the same name, so their order matters.
TEST(XlsxWriter, EmptyWorkbookAndFailures)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("empty.xlsx"));
    QString folder;
    {
        TxrXlsxDocument doc;
        doc.SetFileName(file);
        doc.WriteHeader();
        // The folder is known once the header is written. The path is kept outside the block to
        // check, after the document is gone, that the folder went too.
        folder = doc.TempFolder();
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
        // The mask removes the file type bits and leaves the permissions: the owner may do
        // everything, group and others nothing.
        EXPECT_EQ(st.st_mode & 0777, 0700u) << "the parts' folder is private while in use";
        doc.AddSheet(QStringLiteral("Sheet1"), 9, false, 0.7f, 0.7f, 0.7f, 0.7f);
        doc.WriteFooter();
    }
    EXPECT_FALSE(QFileInfo::exists(folder)) << "the parts' folder is removed";
    const QString sheet = unzipPart(file, QStringLiteral("xl/worksheets/sheet1.xml"));
    // A sheet without cells still names A1 as its extent. The optional elements for columns and
    // page set-up are left out instead of written empty.
    EXPECT_TRUE(sheet.contains(QStringLiteral("<dimension ref=\"A1\"/>")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("<sheetData></sheetData>")));
    EXPECT_FALSE(sheet.contains(QStringLiteral("<cols>")));
    EXPECT_FALSE(sheet.contains(QStringLiteral("pageSetup")));
    EXPECT_TRUE(unzipPart(file, QStringLiteral("xl/sharedStrings.xml")).contains(QStringLiteral("count=\"0\" uniqueCount=\"0\"")));

    // A link in a caller's folder is no part: never followed, never packed.
    const QString callerFolder = dir.filePath(QStringLiteral("parts"));
    {
        TxrXlsxDocument doc;
        doc.SetFileName(file);
        // Must come before WriteHeader, which creates the folder if need be. The links below can
        // be made only once it exists.
        doc.SetTempFolder(callerFolder);
        doc.WriteHeader();
        // One link leads nowhere and the other to a file that can be read. Opening the first would
        // fail, and following the second would pack a foreign file's contents.
        ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("missing")), callerFolder + QStringLiteral("/dangling.xml")));
        ASSERT_TRUE(QFile::link(QStringLiteral("/etc/passwd"), callerFolder + QStringLiteral("/passwd.xml")));
        doc.AddSheet(QStringLiteral("Sheet1"), 9, false, 0.7f, 0.7f, 0.7f, 0.7f);
        doc.WriteFooter();
    }
    // This lists bare names, one on each line, so contains compares whole entry names.
    const QStringList entries = run(QStringLiteral("/usr/bin/unzip"), {QStringLiteral("-Z1"), file}).split(u'\n');
    EXPECT_TRUE(entries.contains(QStringLiteral("xl/worksheets/sheet1.xml")));
    EXPECT_FALSE(entries.contains(QStringLiteral("passwd.xml")));
    EXPECT_FALSE(entries.contains(QStringLiteral("dangling.xml")));

    // A zip that fails (here: stopped by a signal) leaves the old package as it was.
    const QByteArray before = [&] {
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    {
        TxrXlsxDocument doc;
        doc.SetFileName(file);
        doc.SetTempFolder(callerFolder);
        doc.WriteHeader();
        doc.AddSheet(QStringLiteral("Sheet1"), 9, false, 0.7f, 0.7f, 0.7f, 0.7f);
        // The program's handlers for the moment, the test program's own back after.
        struct sigaction own {};
        ::sigaction(SIGTERM, nullptr, &own);
        rtl::InstallInterruptHandlers();
        ::raise(SIGTERM);
        // The signal arrived before the footer was begun, and raise returns after the handler has
        // run. The interruption is therefore already on record and the result does not depend on
        // timing.
        EXPECT_THROW(doc.WriteFooter(), rtl::EInterrupted);
        // The record outlives the document. Left set, it could interrupt the next one, which is
        // expected to fail for a different reason.
        rtl::ResetInterrupt();
        ::sigaction(SIGTERM, &own, nullptr);
    }
    QFile after(file);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before);
    EXPECT_TRUE(QFileInfo::exists(callerFolder)) << "a caller's folder is kept";

    // The header succeeds because the parts are written in a folder of their own. The missing
    // target folder matters only when the footer creates the package.
    TxrXlsxDocument unwritable;
    unwritable.SetFileName(dir.filePath(QStringLiteral("no/such/folder/x.xlsx")));
    unwritable.WriteHeader();
    unwritable.AddSheet(QStringLiteral("Sheet1"), 9, false, 0.7f, 0.7f, 0.7f, 0.7f);
    EXPECT_THROW(unwritable.WriteFooter(), rtl::EFCreateError);
}

// A process may hold a limited number of files open. With the limit at 256 and 5000 pictures, a
// writer that kept each media file open until the end would run out early.
TEST(XlsxWriter, ThousandsOfPicturesPackWithFewFileDescriptors)
{
    tlytest::ensureGuiApplication();
    QTemporaryDir dir;
    rtl::TBitmap picture;
    picture.SetSize(4, 4);
    rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit low = saved;
    // Only the soft limit is lowered. A process may raise it again up to the hard limit without
    // special rights, so the old value can be put back.
    low.rlim_cur = 256;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    bool packed = false;
    // The exception is caught here so that the limit is restored before the test goes on.
    // Otherwise the low limit would stay for the tests that follow.
    try {
        TxrXlsxDocument doc;
        doc.SetFileName(dir.filePath(QStringLiteral("pictures.xlsx")));
        doc.WriteHeader();
        doc.AddSheet(QStringLiteral("Sheet1"), 9, false, 0.7f, 0.7f, 0.7f, 0.7f);
        // Each picture differs, so that each is a media file of its own.
        for (int i = 0; i < 5000; ++i) {
            // The numbers 0 to 4999 are all different colours, so no two bitmaps are equal.
            picture.Canvas().Brush().Color = rtl::TColor(i);
            picture.Canvas().FillRect(rtl::TRect(0, 0, 4, 4));
            // Ten pictures to a row: number 4999 goes to column 9, row 499, counted from 0.
            doc.AddImage(&picture, i % 10, i / 10, 0, 0);
        }
        doc.WriteFooter();
        packed = true;
    } catch (const rtl::Exception& e) {
        ADD_FAILURE() << qPrintable(e.Message());
    }
    setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_TRUE(packed);
    int code = 0;
    run(QStringLiteral("/usr/bin/unzip"), {QStringLiteral("-tq"), dir.filePath(QStringLiteral("pictures.xlsx"))}, &code);
    EXPECT_EQ(code, 0);
    // Media files are numbered from 1, so Image5000 exists only if none of the 5000 was taken for
    // a repeat of another.
    EXPECT_TRUE(run(QStringLiteral("/usr/bin/unzip"), {QStringLiteral("-l"), dir.filePath(QStringLiteral("pictures.xlsx"))})
                    .contains(QStringLiteral("xl/media/Image5000.png")));
}

// Pictures met again are stored once: a shape or check box on every row costs one
// media file, and each anchor refers to it. openpyxl sees every picture at its cell
// with its own bytes.
TEST(XlsxWriter, IdenticalPicturesAreStoredOnce)
{
    REQUIRE_TOOL("/usr/bin/python3");
    tlytest::ensureGuiApplication();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("shared.xlsx"));
    rtl::TBitmap red, blue;
    // Red is in the low byte, so 0x0000FF is red and 0xFF0000 is blue. The script at the end reads
    // the pixels back as red, green, blue.
    for (auto [bitmap, color] : {std::pair{&red, rtl::TColor(0x0000FF)}, std::pair{&blue, rtl::TColor(0xFF0000)}}) {
        bitmap->SetSize(6, 4);
        bitmap->Canvas().Brush().Color = color;
        bitmap->Canvas().FillRect(rtl::TRect(0, 0, 6, 4));
    }
    rtl::TBitmap redAgain;  // the same pixels, another bitmap
    redAgain.Assign(red);
    {
        TxrXlsxDocument doc;
        doc.SetFileName(file);
        doc.WriteHeader();
        doc.AddSheet(QStringLiteral("One"), 9, false, 0.7f, 0.7f, 0.7f, 0.7f);
        // The result counts anchors, not media files: the second red picture gets 2 although it
        // shares the file of the first. The count runs on into the next sheet.
        EXPECT_EQ(doc.AddImage(&red, 1, 0, 0, 0), 0);
        EXPECT_EQ(doc.AddImage(&blue, 1, 1, 0, 0), 1);
        // Recognising a picture must go by its pixels, since this is a different object. The size
        // belongs to the anchor, so twice the width and height still use the same file.
        EXPECT_EQ(doc.AddImage(&redAgain, 1, 2, 12, 8), 2);
        doc.AddSheet(QStringLiteral("Two"), 9, false, 0.7f, 0.7f, 0.7f, 0.7f);
        EXPECT_EQ(doc.AddImage(&blue, 3, 4, 0, 0), 3);
        doc.WriteFooter();
    }
    const QString listing = run(QStringLiteral("/usr/bin/unzip"), {QStringLiteral("-Z1"), file});
    EXPECT_EQ(listing.count(QStringLiteral("xl/media/")), 2) << qPrintable(listing);
    const QString rels1 = unzipPart(file, QStringLiteral("xl/drawings/_rels/drawing1.xml.rels"));
    // Three anchors but two relationships: a drawing refers to each media file once.
    EXPECT_EQ(rels1.count(QStringLiteral("<Relationship ")), 2);
    EXPECT_TRUE(rels1.contains(QStringLiteral("Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
                                              "2006/relationships/image\" Target=\"../media/Image1.png\"")));
    EXPECT_TRUE(rels1.contains(QStringLiteral("Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
                                              "2006/relationships/image\" Target=\"../media/Image2.png\"")));
    const QString drawing1 = unzipPart(file, QStringLiteral("xl/drawings/drawing1.xml"));
    QStringList embeds;
    for (const auto& m : QRegularExpression(QStringLiteral("r:embed=\"(rId\\d+)\"")).globalMatch(drawing1))
        embeds << m.captured(1);
    // The first and third anchor share rId1, in the order in which the pictures were added.
    EXPECT_EQ(embeds, QStringList({QStringLiteral("rId1"), QStringLiteral("rId2"), QStringLiteral("rId1")}));
    // Ids run on across drawings: the first used rId1 and rId2, so blue is rId3 here, though it
    // still points to Image2.
    EXPECT_TRUE(unzipPart(file, QStringLiteral("xl/drawings/_rels/drawing2.xml.rels"))
                    .contains(QStringLiteral("Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
                                             "2006/relationships/image\" Target=\"../media/Image2.png\"")));
    // Dividing by 9525 turns the drawing units of the anchor back into pixels. One pixel is enough
    // to tell the pictures apart, as each is filled with a single colour.
    const QString script = QStringLiteral(
        "import sys, io, warnings, openpyxl\n"
        "from PIL import Image\n"
        "warnings.simplefilter('ignore')\n"
        "wb = openpyxl.load_workbook(sys.argv[1])\n"
        "for s in wb:\n"
        "    for i in s._images:\n"
        "        p = Image.open(io.BytesIO(i._data())).convert('RGB')\n"
        "        print(s.title, i.anchor._from.col, i.anchor._from.row, i.anchor.ext.width // 9525, i.anchor.ext.height // 9525, p.getpixel((0, 0)))\n");
    int code = 0;
    const QString out = run(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, file}, &code);
    ASSERT_EQ(code, 0) << qPrintable(out);
    EXPECT_EQ(out.trimmed().split(u'\n'), QStringList({QStringLiteral("One 1 0 6 4 (255, 0, 0)"),
                                                       QStringLiteral("One 1 1 6 4 (0, 0, 255)"),
                                                       QStringLiteral("One 1 2 12 8 (255, 0, 0)"),
                                                       QStringLiteral("Two 3 4 6 4 (0, 0, 255)")}));
}

// The table in References covers a few columns. Here each column of a sheet is compared with an
// independent implementation, through the probe, which gives one answer for each case.
TEST(XlsxRoutines, ColumnNamesAgreeWithOpenpyxlThroughTheProbe)
{
    REQUIRE_TOOL("/usr/bin/python3");
    QStringList cases;
    for (int n = 1; n <= 16384; ++n)
        cases << QString::number(n);
    const QStringList ours = tlytest::runProbe(QStringLiteral("XlsxColumnName"), cases);
    int code = 0;
    // Python's range leaves out its end, so 16385 gives the same 16384 columns. The doubled
    // backslash reaches Python as an escape inside its string, while the single one ends the line
    // of the script.
    const QString theirs = run(QStringLiteral("/usr/bin/python3"),
                               {QStringLiteral("-c"),
                                QStringLiteral("from openpyxl.utils import get_column_letter as g\n"
                                               "print('\\n'.join(g(n) for n in range(1, 16385)))")},
                               &code);
    ASSERT_EQ(code, 0) << qPrintable(theirs);
    EXPECT_EQ(ours, theirs.trimmed().split(u'\n'));
    // Arguments are separated by tabs and the Boolean is spelled as a word. Row 3 and column 2,
    // counted from 0, are C4, and the corners are put in order.
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("XlsxRangeRef"), {QStringLiteral("3\t2\t0\t0\tTrue")}),
              QStringList{QStringLiteral("$A$1:$C$4")});
}

// A formatted cell without a value is the cell alone: no empty value element, whatever
// its type; a text cell keeps its (empty) text. openpyxl reads each back as it was.
TEST(XlsxWriter, FormattedCellsWithoutAValueHaveNoValueElement)
{
    REQUIRE_TOOL("/usr/bin/python3");
    tlytest::ensureGuiApplication();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("empty.xlsx"));
    TxrXlsxDocument doc;
    doc.SetFileName(file);
    doc.SetUseSharedStrings(true);
    doc.WriteHeader();
    // The first style added, so it is the s="1" in the expected elements. A cell with style 0 and
    // no type would only move on, as in the rich package.
    const int grey = doc.ChangeFillStyle(0, TXlsxFillStyle::Create(0x808080));
    doc.AddSheet(QStringLiteral("Sheet1"), 9, false, 0.7f, 0.7f, 0.7f, 0.7f);
    doc.AddRow(15, false);
    // The cells are added in the order of this table, so the position of a case decides its
    // letter, A to F. A new case belongs at the end. The empty text is the first one shared, hence
    // index 0 in E1.
    const struct {
        const char* name;
        TxlsxDataType type;
        const char* element;
    } cases[] = {
        {"no type", xdtNone, "<c r=\"A1\" s=\"1\"/>"},
        {"a number", xdtFloat, "<c r=\"B1\" s=\"1\" t=\"n\"/>"},
        {"a Boolean", xdtBoolean, "<c r=\"C1\" s=\"1\" t=\"b\"/>"},
        {"a date", xdtDate, "<c r=\"D1\" s=\"1\" t=\"d\"/>"},
        {"an empty shared text", xdtText, "<c r=\"E1\" s=\"1\" t=\"s\"><v>0</v></c>"},
        {"an empty inline text", xdtInlineText, "<c r=\"F1\" s=\"1\" t=\"inlineStr\"><is><t></t></is></c>"},
    };
    for (const auto& c : cases)
        doc.AddColData(QString(), c.type, grey, 0);
    doc.WriteFooter();

    const QString sheet = unzipPart(file, QStringLiteral("xl/worksheets/sheet1.xml"));
    for (const auto& c : cases)
        EXPECT_TRUE(sheet.contains(QString::fromUtf8(c.element))) << c.name << "\n" << qPrintable(sheet);
    // The loop looks for what must be there. This rules out an empty value anywhere else in the
    // sheet.
    EXPECT_FALSE(sheet.contains(QStringLiteral("<v></v>"))) << qPrintable(sheet);

    int code = 0;
    const QString out = run(QStringLiteral("/usr/bin/python3"),
                            {QStringLiteral("-c"),
                             QStringLiteral("import sys, warnings, openpyxl\n"
                                            "warnings.simplefilter('ignore')\n"
                                            "s = openpyxl.load_workbook(sys.argv[1]).active\n"
                                            "print([(c.coordinate, c.value, c.fill.fgColor.rgb) for c in s[1]])"),
                             file},
                            &code);
    ASSERT_EQ(code, 0) << qPrintable(out);
    // None is a cell without a value and '' a cell with an empty text, so the two text cells stay
    // distinct from the other four. The fill shows that each cell kept its format.
    EXPECT_EQ(out.trimmed().toStdString(), std::string("[('A1', None, 'FF808080'), ('B1', None, 'FF808080'), ('C1', None, 'FF808080'), "
                                            "('D1', None, 'FF808080'), ('E1', '', 'FF808080'), ('F1', '', 'FF808080')]"));
}
