// The HTML exporter on pages recorded through the page stream's writer: the documents
// of both layouts and several encodings are read by xmllint and by python3-html5lib's
// strict parser (html_checks.py), the pictures by ImageMagick and pngcheck.

#include "../ExportPages.h"

#include "export/html/xrHtmlCellStyle.h"
#include "export/html/xrReportExportHtml.h"
#include "platform/graphics/Bitmap.h"
#include "platform/rtl/rtlExceptions.h"
#include "support/TestSupport.h"
#include "xrreport/model/xrImages.h"
#include "xrreport/model/xrPageOptions.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Records small reports through TPageStreamWriter, exports them to HTML in a temporary folder and
// judges the files by reading them back, mostly with outside programs. The constants hold report
// data that would act as markup or script if it were copied unescaped. HtmlPages records a
// two-page report and exports it under chosen options; findings, xmllintErrors and bytesOf then
// read the result. The export tests keep one order: write the page stream's header, write the
// records, finish the writer, set the exporter's file name, execute it, then read the files. A few
// tests call the style, colour and link helpers or the probe programs directly, with no export.
const QString Script = QStringLiteral("<script>alert(1)</script>");
// The leading quote would end an attribute's value and start an event handler if the text were
// written raw. findings expects the whole string back as plain text.
const QString Attribute = QStringLiteral("\" onmouseover=\"x");
const QString Cyrillic = QStringLiteral("Петро Іваненко");
// Holds both an ampersand and quotes, so it survives only if the href escapes them and the
// parser's decoding gives back exactly this string.
const QString Link = QStringLiteral("http://example.org/?a=1&b=\"2\"");
// Would close the quoted family name, the rule and then the style element. HtmlFontFamily keeps
// just its letters and digits, as the style sheet test shows with xstylescriptalert2script in
// quotes.
const QString MaliciousFont = QStringLiteral("x\";}</style><script>alert(2)</script>");

// Two pages: labels with report data that looks like markup, a link with "&" and
// quotes, a script link, a Cyrillic name, a font name that tries to leave the style
// sheet, two pictures (one kept at its own size of 5 x 1), a shape, a check box, a
// free label; on page 2 a label two rows high beside two short ones.
struct HtmlPages {
    // Filled once by the constructor and read by each exportTo call, so one recording can serve
    // several exports, as the charset test does with three.
    TExportTestReport report;

    HtmlPages()
    {
        tlytest::ensureGuiApplication();
        // The header goes into the page stream before the writer appends any record; the tests
        // that record by hand keep the same order.
        HeaderToStream(report, report.PageStream);
        TPageStreamWriter writer(report);
        TXRBand& header = *report.Bands(PageHeaderBandIndex);
        TXRBand& data = *report.Bands(DataBandIndex);
        data.SetBackgroundColor(QStringLiteral("#FFFF00"));
        // The page offsets below count on these heights.
        header.SetVisible(true);
        // The header band holds text, so its presence in the output tells whether page headers
        // were exported: they are left out in one flow and kept with separate pages.
        header.SetHeightPix(30);
        report.Bands(ColumnHeaderBandIndex)->SetVisible(false);
        // Writes one red label per call. A null band makes the report itself the owner, which
        // gives a label outside any band. Labels with the same font differ only in text, link and
        // place, so they are expected to share one style class.
        const auto label = [&](TXRBand* band, rtl::TRect r, const QString& text, const QString& link = {},
                               const QString& font = QStringLiteral("Arial")) {
            // The cast gives both branches one pointer type: a band pointer and a report pointer
            // do not convert to each other, so the conditional would not compile without it.
            TXRLabel l(band ? static_cast<rtl::TComponent*>(band) : &report);
            l.SetText(text);
            l.SetFontName(font);
            l.SetHyperLink(link);
            l.SetForegroundColor(QStringLiteral("#FF0000"));
            writer.WriteRecord(l, r);
        };
        // Takes the rectangle by value, so callers can pass a braced list while WriteRecord still
        // receives a named object.
        const auto write = [&](TXRPrintable& object, rtl::TRect r) { writer.WriteRecord(object, r); };
        writer.OpenPage(1);
        write(header, {38, 38, 756, 70});
        label(&header, {40, 40, 200, 60}, QStringLiteral("Page header"));
        write(data, {38, 100, 756, 200});
        label(&data, {40, 100, 200, 120}, Script, Link);
        // The link has a leading blank, mixed case and a tab inside the scheme name, which a plain
        // comparison with the start of the string would miss. findings lists only the constant
        // Link as an expected link, so this label must come out without one.
        label(&data, {200, 100, 400, 120}, Attribute, QStringLiteral(" JaVa\tScript:alert(1)"));
        // Cyrillic text checks the encodings, and the hostile font name reaches the style sheet
        // through this same label.
        label(&data, {400, 100, 600, 120}, Cyrillic, {}, MaliciousFont);
        TXRImage own(&data);
        // One pixel high on purpose: as PNG the picture stays 5 x 1, while as JPEG it is written 5
        // x 2, which the picture test checks.
        rtl::TBitmap thin(5, 1);
        thin.SetPixel(0, 0, 0x0000FF);
        own.AssignPicture(&thin);
        // The rectangle is 60 x 30 but the image is not stretched, so the exported picture keeps
        // the bitmap's 5 x 1.
        write(own, {40, 140, 100, 170});
        TXRImage stretched(&data);
        rtl::TBitmap square(4, 4);
        stretched.AssignPicture(&square);
        stretched.SetStretch(true);
        write(stretched, {120, 140, 160, 170});
        TXRShape shape(&data);
        shape.SetBackgroundColor(QStringLiteral("#0000FF"));
        write(shape, {200, 140, 240, 170});
        TXRCheckbox box(&data);
        write(box, {260, 140, 280, 160});
        // At top 40 this label lies above the data band at 100. With the page header left out it
        // is the highest object of its page, and so decides how far page 2 is moved in one flow.
        label(nullptr, {600, 40, 700, 60}, QStringLiteral("Free"));
        writer.OpenPage(2);
        write(data, {38, 100, 756, 200});
        // Tall runs from 100 to 148, the labels beside it from 100 to 124 and from 124 to 148. The
        // edge at 124 cuts Tall's height in two, so the table layout has to let it span two rows.
        label(&data, {40, 100, 200, 148}, QStringLiteral("Tall"));
        label(&data, {200, 100, 400, 124}, QStringLiteral("First"));
        label(&data, {200, 124, 400, 148}, QStringLiteral("Second"));
        label(nullptr, {600, 40, 700, 60}, QStringLiteral("Free"));
        // Finishing here, in the constructor, means the pages are complete before any exportTo
        // call.
        writer.Finish();
    }

    // The exporter the dispatcher makes, run on the pages.
    void exportTo(const QString& path, const QString& layout, const QString& encoding,
                  const QString& imageType = QStringLiteral("PNG"), bool separatePages = false)
    {
        // Layout, encoding and image type are passed on as given, so tests can hand over odd
        // spellings such as "utf16" or "  png " and check how the exporter reads them.
        TxrReportExportOptions options;
        options.SeparatePages = separatePages;
        options.Layout = layout;
        options.Encoding = encoding;
        options.TargetImageType = imageType;
        // The title carries an ampersand and angle brackets; the layouts test looks for its
        // escaped form in the title element.
        options.DocTitle = QStringLiteral("Sales & <Co>");
        const std::unique_ptr<TxrReportExport> exporter = CreateReportExportHtml(report, options);
        // The name must be set before Execute. The pictures' folder is derived from it too:
        // report.html gets report_files beside it.
        exporter->FileName = path;
        exporter->SeparatePages = separatePages;
        exporter->Execute();
    }
};

QString python()
{
    return QStringLiteral("/usr/bin/python3");
}

// html_checks.py's findings, pictures listed apart.
QStringList findings(const QString& document, QStringList* pictures = nullptr)
{
    // The expectations travel to the Python script as JSON, which carries quotes, markup and
    // Cyrillic without any command line quoting.
    QJsonObject expected;
    expected[QStringLiteral("texts")] =
        QJsonArray{Script, Attribute, Cyrillic, QStringLiteral("Free"), QStringLiteral("Tall"), QStringLiteral("Second")};
    expected[QStringLiteral("links")] = QJsonArray{Link};
    // Strings handed over as forbidden. Two would open or close an element, one is a script call,
    // and the last is the piece of the hostile font name that would end its quotes and its rule.
    expected[QStringLiteral("forbidden")] = QJsonArray{QStringLiteral("</style"), QStringLiteral("<script"),
                                                       QStringLiteral("alert("), QStringLiteral("\";}")};
    // Lies beside the document, so the file goes away with the caller's temporary folder. A test
    // that lists that folder has to reckon with it.
    const QString json = document + QStringLiteral(".json");
    QFile f(json);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QJsonDocument(expected).toJson());
    // Closing flushes the buffered JSON; without it the script could read an empty or cut file.
    f.close();
    int code = -1;
    const QString out = tlytest::runProgram(
        python(), {tlytest::sourcePath(QStringLiteral("tests/export/html/html_checks.py")), document, json}, &code);
    // An EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a value.
    // After a failure the output is still split and returned, so the caller reports it as well.
    EXPECT_EQ(code, 0) << "python3 with html5lib is needed: " << qPrintable(out);
    QStringList lines;
    for (const QString& line : out.split(u'\n', Qt::SkipEmptyParts)) {
        // Picture lines are tab-separated: the word picture, the file's path, the width, the
        // height. They describe the document and are no complaints, so they are kept out of the
        // result even when the caller does not ask for them.
        if (line.startsWith(QLatin1String("picture\t"))) {
            if (pictures)
                *pictures << line;
        } else {
            // Any other line counts as a complaint, which is why the tests compare the result with
            // an empty list.
            lines << line;
        }
    }
    return lines;
}

// Gives an empty string only when xmllint ends with 0 and prints nothing on its error channel.
// Warnings with exit code 0 are returned too and fail the comparison.
QString xmllintErrors(const QString& document)
{
    int code = -1;
    QProcess process;
    process.start(QStringLiteral("xmllint"), {QStringLiteral("--html"), QStringLiteral("--noout"), document});
    // waitForFinished is false both when the program could not be started and when 60 seconds have
    // passed. The exit code means something only after a normal exit, so the status is tested
    // before the code is read.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return QStringLiteral("xmllint did not run");
    code = process.exitCode();
    const QString errors = QString::fromUtf8(process.readAllStandardError());
    return code == 0 ? errors : QStringLiteral("exit %1: %2").arg(code).arg(errors);
}

// A file that cannot be opened gives an empty array, so a missing document shows up as a failed
// comparison in the test that reads it.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(HtmlExport, BothLayoutsInEveryEncodingAreSoundHtmlWithTheDataAsText)
{
    struct Case { const char* name; QString layout, encoding; };
    // The spellings vary deliberately: "table" and "utf-8" in lower case must work like their
    // capital forms, and an empty encoding name stands for the ANSI page.
    const Case cases[] = {
        {"divisions, UTF-8", QStringLiteral("DIVS"), QStringLiteral("utf-8")},
        {"table, UTF-8", QStringLiteral("table"), QStringLiteral("UTF-8")},
        {"divisions, UTF-16", QStringLiteral("DIVS"), QStringLiteral("UTF-16")},
        {"table, windows-1251", QStringLiteral("TABLE"), QStringLiteral("windows-1251")},
        {"divisions, ASCII", QStringLiteral("DIVS"), QStringLiteral("ASCII")},
        {"table, the ANSI page", QStringLiteral("TABLE"), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Recorded anew for each case, so no case can depend on what an earlier export did to the
        // report.
        HtmlPages pages;
        QTemporaryDir dir;
        const QString document = dir.filePath(QStringLiteral("report.html"));
        pages.exportTo(document, c.layout, c.encoding);
        EXPECT_EQ(xmllintErrors(document), QString());
        EXPECT_EQ(findings(document), QStringList());
        const QByteArray bytes = bytesOf(document);
        // UTF-16 is read past its two-byte mark, and the remaining bytes make half as many code
        // units; the cast relies on a little-endian machine. The other encodings are read as
        // Latin-1, which maps each byte to one character and leaves ASCII markup intact, enough
        // for the two searches below.
        const QString text = c.encoding == QLatin1String("UTF-16")
                                 ? QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2)
                                 : QString::fromLatin1(bytes);
        EXPECT_FALSE(text.contains(QStringLiteral("Page header"))) << "page headers are left out without separate pages";
        EXPECT_TRUE(text.contains(QStringLiteral("<title>Sales &amp; &lt;Co&gt;</title>")));
    }
}

TEST(HtmlExport, TheBytesAndTheDeclaredCharsetAgree)
{
    HtmlPages pages;
    QTemporaryDir dir;
    const QString utf16 = dir.filePath(QStringLiteral("utf16.html"));
    // Asked for as "utf16" without the hyphen; the document must still declare the name UTF-16.
    pages.exportTo(utf16, QStringLiteral("DIVS"), QStringLiteral("utf16"));
    const QByteArray wide = bytesOf(utf16);
    // The bytes ff fe mark little-endian order. The declared charset names no order, so a reader
    // learns it from this mark.
    EXPECT_EQ(wide.left(2).toHex(), QByteArray("fffe"));
    const QString wideText = QString::fromUtf16(reinterpret_cast<const char16_t*>(wide.constData() + 2), (wide.size() - 2) / 2);
    EXPECT_TRUE(wideText.contains(QStringLiteral("<meta charset=\"UTF-16\">")));
    int code = -1;
    // iconv, told only UTF-16, takes the byte order from the mark. This is a second reading of the
    // file, independent of the cast above.
    const QString roundTrip = tlytest::runProgram(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("UTF-16"),
                                                                            QStringLiteral("-t"), QStringLiteral("UTF-8"), utf16},
                                                  &code);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(roundTrip.contains(Cyrillic));

    const QString cp1251 = dir.filePath(QStringLiteral("cp1251.html"));
    pages.exportTo(cp1251, QStringLiteral("DIVS"), QStringLiteral("windows-1251"));
    const QByteArray single = bytesOf(cp1251);
    EXPECT_TRUE(single.contains("<meta charset=\"windows-1251\">"));
    // One byte per letter: cf e5 f2 f0 ee is the first word, 20 the blank, and the eight bytes
    // from b2 on are the second word.
    EXPECT_TRUE(single.contains(QByteArray::fromHex("cfe5f2f0ee20b2e2e0ede5edeaee"))) << "the name in cp1251";

    const QString ascii = dir.filePath(QStringLiteral("ascii.html"));
    pages.exportTo(ascii, QStringLiteral("DIVS"), QStringLiteral("ASCII"));
    const QByteArray plain = bytesOf(ascii);
    // ASCII has none of these letters, so each becomes a decimal reference: the first is U+041F,
    // which is 1055, and the second word begins with U+0406, which is 1030.
    EXPECT_TRUE(plain.contains("&#1055;&#1077;&#1090;&#1088;&#1086; &#1030;"));
    EXPECT_EQ(findings(ascii), QStringList()) << "html5lib decodes the references to the name";
}

TEST(HtmlExport, PicturesLieBesideTheDocumentAtTheirOwnSize)
{
    struct Case { const char* name; QString type, extension; };
    // Type names are trimmed and compared without regard to case. A type that is neither PNG nor
    // JPEG, here gif, falls back to JPEG and the jpg extension.
    for (const Case& c : {Case{"PNG", QStringLiteral("  png "), QStringLiteral("png")},
                          Case{"JPEG", QStringLiteral("JPEG"), QStringLiteral("jpg")},
                          Case{"anything else", QStringLiteral("gif"), QStringLiteral("jpg")}}) {
        SCOPED_TRACE(c.name);
        HtmlPages pages;
        QTemporaryDir dir;
        // The name holds an ampersand, a blank and a number sign. In a link a raw number sign
        // would start a fragment, so the src must carry %26, %20 and %23, while the folder on disk
        // keeps the plain characters.
        const QString document = dir.filePath(QStringLiteral("R&D #2.html"));
        pages.exportTo(document, QStringLiteral("DIVS"), QStringLiteral("UTF-8"), c.type);
        QStringList pictures;
        EXPECT_EQ(findings(document, &pictures), QStringList());
        EXPECT_TRUE(bytesOf(document).contains("src=\"R%26D%20%232_files/xrrepexp000001." + c.extension.toLatin1() + "\""));
        // The image kept at its size, the stretched one, the shape and the check box.
        ASSERT_EQ(pictures.size(), 4);
        for (const QString& line : pictures) {
            const QStringList p = line.split(u'\t');
            EXPECT_TRUE(p[1].endsWith(c.extension));
            // identify prints width and height parted by a blank, for instance "5 1", so the two
            // fields from the document are joined the same way before they are compared.
            const QString size = tlytest::runProgram(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%w %h"), p[1]});
            EXPECT_EQ(size, p[2] + u' ' + p[3]) << "the <img> carries the picture's own size";
            if (c.extension == QLatin1String("png")) {
                int code = -1;
                tlytest::runProgram(QStringLiteral("pngcheck"), {p[1]}, &code);
                EXPECT_EQ(code, 0);
            }
        }
        // The first picture is the 5 x 1 image, as it was written first. The section from field 2
        // to the end leaves just width, tab and height.
        EXPECT_EQ(pictures[0].section(u'\t', 2), c.extension == QLatin1String("png") ? QStringLiteral("5\t1")
                                                                                      : QStringLiteral("5\t2"))
            << "kept at its own size; a JPEG one pixel high is made two high";
    }
}

// A shape on every row: each <img> still names a file of its own, and the files of
// equal pictures are names of one file, in both layouts; a shape of another colour
// has a file of its own.
TEST(HtmlExport, EqualPicturesAreNamesOfOneFile)
{
    tlytest::ensureGuiApplication();
    TExportTestReport report;
    HeaderToStream(report, report.PageStream);
    {
        TPageStreamWriter writer(report);
        TXRBand& data = *report.Bands(DataBandIndex);
        report.Bands(ColumnHeaderBandIndex)->SetVisible(false);
        writer.OpenPage(1);
        rtl::TRect band{38, 100, 756, 260};
        writer.WriteRecord(data, band);
        for (int row = 0; row < 4; ++row) {
            TXRShape shape(&data);
            // Row 2 alone is red. Rows 0, 1 and 3 are equal, with an unequal one between them, so
            // equal pictures must be recognised even when they do not follow each other.
            shape.SetBackgroundColor(row == 2 ? QStringLiteral("#FF0000") : QStringLiteral("#0000FF"));
            // The rows begin at 100, 140, 180 and 220 and are 20 high, so the last ends at 240,
            // inside the band that ends at 260.
            rtl::TRect r{40, 100 + 40 * row, 60, 120 + 40 * row};
            writer.WriteRecord(shape, r);
        }
        writer.Finish();
    }
    for (const QString& layout : {QStringLiteral("DIVS"), QStringLiteral("TABLE")}) {
        SCOPED_TRACE(layout.toStdString());
        QTemporaryDir dir;
        const QString document = dir.filePath(QStringLiteral("rows.html"));
        TxrReportExportOptions options;
        options.Layout = layout;
        const std::unique_ptr<TxrReportExport> exporter = CreateReportExportHtml(report, options);
        exporter->FileName = document;
        exporter->Execute();
        const QString html = QString::fromUtf8(bytesOf(document));
        QList<std::pair<quint64, quint64>> files;  // inode and its names, by <img>
        // The matches come in document order, so an index into files is the row's number. The
        // captured path is relative to the document's folder.
        for (const auto& m : QRegularExpression(QStringLiteral("src=\"(rows_files/[^\"]+)\"")).globalMatch(html)) {
            // Names that are hard links to one file share its inode number, and the link count
            // tells how many names that file has.
            struct stat st {};
            ASSERT_EQ(::stat(dir.filePath(m.captured(1)).toUtf8().constData(), &st), 0) << qPrintable(m.captured(1));
            files << std::pair<quint64, quint64>{st.st_ino, st.st_nlink};
        }
        ASSERT_EQ(files.size(), 4) << qPrintable(html);
        // Four directory entries although only two files hold data: sharing must not cost any img
        // its own name.
        EXPECT_EQ(QDir(dir.filePath(QStringLiteral("rows_files"))).entryList(QDir::Files).size(), 4);
        EXPECT_EQ(files[0], files[1]);
        EXPECT_EQ(files[0], files[3]);
        // Exactly the names of rows 0, 1 and 3. A higher count would mean that another name of the
        // file had been left somewhere.
        EXPECT_EQ(files[0].second, 3u);
        EXPECT_NE(files[2].first, files[0].first);
        EXPECT_EQ(files[2].second, 1u);
    }
}

TEST(HtmlExport, AFolderForThePicturesThatCannotBeMadeIsReportedByName)
{
    HtmlPages pages;
    QTemporaryDir dir;
    // An ordinary file takes the name the exporter needs for its picture folder, so creating the
    // folder must fail.
    QFile blocker(dir.filePath(QStringLiteral("report_files")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    try {
        pages.exportTo(dir.filePath(QStringLiteral("report.html")), QStringLiteral("DIVS"), QStringLiteral("UTF-8"));
        // Reached only when the export returned normally. An exception of another type is not
        // caught here and fails the test through gtest.
        ADD_FAILURE() << "the export went on without its pictures";
    } catch (const rtl::EFCreateError& e) {
        EXPECT_TRUE(e.Message().contains(dir.filePath(QStringLiteral("report_files")))) << qPrintable(e.Message());
    }
}

TEST(HtmlExport, TemplateTextsNeverLeaveTheirPlaceInTheStyleSheetOrTheMarkup)
{
    struct ColourCase { const char* name; QString text, normalised; };
    // Blanks and the number sign are dropped and the letters' case is kept; three digits stay
    // three and are not widened to six. Anything that is not three or six hexadecimal digits
    // becomes 000000, so four digits are refused as a whole rather than cut.
    for (const ColourCase& c : {ColourCase{"six digits", QStringLiteral(" #12 34AB "), QStringLiteral("1234AB")},
                                ColourCase{"three digits", QStringLiteral("#abc"), QStringLiteral("abc")},
                                ColourCase{"markup", QStringLiteral("#000;}</style><script>"), QStringLiteral("000000")},
                                ColourCase{"four digits", QStringLiteral("#1234"), QStringLiteral("000000")}}) {
        SCOPED_TRACE(c.name);
        TxrHtmlCellLook look;
        look.FontColor = c.text;
        look.BorderColor = c.text;
        // A frame and a pen width are set because the left border's colour is read below together
        // with the text's.
        look.Frame = 1;
        look.PenWidth = 1;
        const std::optional<TCssStyle> style = MakeHtmlCellStyle(look);
        ASSERT_TRUE(style.has_value());
        // The text colour is held without its number sign, while the border's is held with it, so
        // code that writes the two must treat them differently.
        EXPECT_EQ(style->TextStyle.Color, c.normalised);
        EXPECT_EQ(style->BorderLeft.Color, u'#' + c.normalised) << "a border keeps its #";
    }
    // Quotes, braces, brackets, slashes and semicolons vanish, and the letters and digits that
    // remain stand inside quotes, where they cannot end the name.
    EXPECT_EQ(HtmlFontFamily(MaliciousFont), QStringLiteral("\"xstylescriptalert2script\""));
    EXPECT_EQ(HtmlFontFamily(QStringLiteral("Microsoft Sans Serif")), QStringLiteral("Arial, Helvetica, sans-serif"))
        << "the family table first: sans and serif";
    EXPECT_EQ(HtmlFontFamily(QStringLiteral("DejaVu Sans Mono")), QStringLiteral("\"DejaVu Sans Mono\""));
    // Blanks, a tab or a control character before or inside the scheme, and capitals, must not
    // hide it. The data scheme counts as a script link as well. In the fourth text the hexadecimal
    // escape ends at the letter v, which is no hexadecimal digit.
    for (const char* link : {"javascript:alert(1)", " JaVaScRiPt:x", "java\tscript:x", "\x01vbscript:x", "DATA:text/html,x"})
        EXPECT_TRUE(IsScriptLink(QString::fromLatin1(link))) << link;
    // Only the scheme at the start decides; the same word later in an address is harmless.
    EXPECT_FALSE(IsScriptLink(QStringLiteral("https://example.org/javascript:")));
    // The blanks around the link are trimmed, and the ampersand and quotes inside it are escaped
    // for the attribute.
    EXPECT_EQ(HtmlLinkedData(QStringLiteral("x"), QStringLiteral(" a?b=1&c=\"2\" ")),
              QStringLiteral("<a href=\"a?b=1&amp;c=&quot;2&quot;\">x</a>"));
    EXPECT_EQ(HtmlLinkedData(QStringLiteral("x"), QStringLiteral("plain")), QStringLiteral("<a href=\"plain\">x</a>"))
        << "a plain link gives the same bytes as before";
    // Encodes one segment of a path, not a whole address: the underscore stays, while the
    // ampersand, blank and number sign become percent codes.
    EXPECT_EQ(UrlPathSegment(QStringLiteral("R&D #2_files")), QStringLiteral("R%26D%20%232_files"));
}

// The export finds a look's style again by the look's equality: looks apart in any one
// field, a text by one letter of the same length too, are told apart, and equal texts
// are equal whether or not they share one buffer.
TEST(HtmlExport, LooksAreTheSameOnlyInEveryField)
{
    TxrHtmlCellLook look;
    look.FontColor = QStringLiteral("#102030");
    look.FontName = QStringLiteral("Arial");
    look.Background = QStringLiteral("#FFFFFF");
    look.BorderColor = QStringLiteral("#000000");
    using TChange = void (*)(TxrHtmlCellLook&);
    // Each entry changes one field to a value that must differ from the base look's; a value equal
    // to the default would make the looks equal and fail the test. The texts keep their length, as
    // in Arial and Arian, so comparing lengths alone is not enough. A new field in the look needs
    // an entry here.
    const std::pair<const char*, TChange> changes[] = {
        {"position", [](TxrHtmlCellLook& l) { l.Position = cpAbsolute; }},
        {"font colour", [](TxrHtmlCellLook& l) { l.FontColor = QStringLiteral("#102031"); }},
        {"font size", [](TxrHtmlCellLook& l) { l.FontSize = 9; }},
        {"font name", [](TxrHtmlCellLook& l) { l.FontName = QStringLiteral("Arian"); }},
        {"font style", [](TxrHtmlCellLook& l) { l.FontStyle = 1; }},
        {"horizontal alignment", [](TxrHtmlCellLook& l) { l.HorzAlign = 1; }},
        {"vertical alignment", [](TxrHtmlCellLook& l) { l.VertAlign = 1; }},
        {"rotation", [](TxrHtmlCellLook& l) { l.Rotation = 90; }},
        {"word wrap", [](TxrHtmlCellLook& l) { l.WordWrap = false; }},
        {"background", [](TxrHtmlCellLook& l) { l.Background = QStringLiteral("#FFFFFE"); }},
        {"border colour", [](TxrHtmlCellLook& l) { l.BorderColor = QStringLiteral("#000001"); }},
        {"frame", [](TxrHtmlCellLook& l) { l.Frame = 1; }},
        {"pen width", [](TxrHtmlCellLook& l) { l.PenWidth = 1; }},
        {"pen style", [](TxrHtmlCellLook& l) { l.PenStyle = 1; }},
        {"height", [](TxrHtmlCellLook& l) { l.Height = 1; }},
        {"width", [](TxrHtmlCellLook& l) { l.Width = 1; }},
        {"left", [](TxrHtmlCellLook& l) { l.Left = 1; }},
        {"top", [](TxrHtmlCellLook& l) { l.Top = 1; }},
        {"padding", [](TxrHtmlCellLook& l) { l.Padding = 1; }},
    };
    for (const auto& [name, change] : changes) {
        TxrHtmlCellLook other = look;
        change(other);
        // Tested in both directions, as an equality that depended on the order of its operands
        // would break the lookup.
        EXPECT_FALSE(other == look) << name;
        EXPECT_FALSE(look == other) << name;
    }
    TxrHtmlCellLook apart = look;
    // Copying a QString shares its buffer, so each text is built again from its characters to get
    // a buffer of its own.
    for (QString* text : {&apart.FontColor, &apart.FontName, &apart.Background, &apart.BorderColor})
        *text = QString(text->constData(), text->size());
    // Makes sure the buffers really differ; otherwise the equality below could pass by comparing
    // pointers alone.
    ASSERT_NE(apart.FontName.constData(), look.FontName.constData());
    EXPECT_TRUE(apart == look);
    // Equal looks must hash alike, or a hash table would miss a style that is already there and
    // make a second one.
    EXPECT_EQ(qHash(apart), qHash(look));
}

TEST(HtmlExport, TheProbesGiveTheSafeForms)
{
    // Each input is text, encoding name and kind, parted by tabs; each output is the charset and
    // the bytes in hexadecimal. In the first, cf is the Cyrillic letter and the rest spells the
    // reference 228 for the letter the page lacks. In the second, the unknown name falls back to
    // windows-1252, where the letter becomes reference 1055.
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("HtmlEncode"),
                                {QStringLiteral("Пä\twindows-1251\tAnsi"), QStringLiteral("П\tno-such\tAnsi")}),
              (QStringList{QStringLiteral("windows-1251\tcf26233232383b"), QStringLiteral("windows-1252\t2623313035353b")}));
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("IsScriptLink"), {QStringLiteral(" vbScript:x"), QStringLiteral("mailto:x")}),
              (QStringList{QStringLiteral("True"), QStringLiteral("False")}));
    // A script link leaves the bare text, with no anchor around it.
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("HtmlLinkedData"), {QStringLiteral("d\tjavascript:x")}),
              QStringList{QStringLiteral("d")});
}

TEST(HtmlExport, DivisionsOfLaterPagesLieUnderThePreviousPage)
{
    struct Case { const char* name; bool separate; QByteArray tall, free; bool header; };
    // Without separate pages page 2's highest division (the report's own label at 40)
    // starts at page 1's lowest bottom (200): 160 down; with them a whole page (1123) down.
    for (const Case& c : {Case{"one flow", false, "left:40px;top:260px;", "left:600px;top:200px;", false},
                          Case{"separate pages", true, "left:40px;top:1223px;", "left:600px;top:1163px;", true}}) {
        SCOPED_TRACE(c.name);
        HtmlPages pages;
        QTemporaryDir dir;
        const QString document = dir.filePath(QStringLiteral("pages.html"));
        pages.exportTo(document, QStringLiteral("DIVS"), QStringLiteral("UTF-8"), QStringLiteral("PNG"), c.separate);
        const QByteArray bytes = bytesOf(document);
        const QList<QByteArray> lines = bytes.split('\n');
        // Gives the first line that contains the text, or an empty array, which then fails the
        // checks on it. It relies on a division's tag and text standing on one line.
        const auto line = [&](const QByteArray& text) {
            for (const QByteArray& l : lines)
                if (l.contains(text))
                    return l;
            return QByteArray();
        };
        EXPECT_TRUE(line(">Tall</div>").contains(c.tall)) << line(">Tall</div>").constData();
        QByteArrayList frees;
        for (const QByteArray& l : lines)
            if (l.contains(">Free</div>"))
                frees << l;
        ASSERT_EQ(frees.size(), 2);
        // Page 1 is not moved in either mode, so its free label stays at 40.
        EXPECT_TRUE(frees[0].contains("left:600px;top:40px;")) << frees[0].constData();
        EXPECT_TRUE(frees[1].contains(c.free)) << frees[1].constData();
        EXPECT_EQ(bytes.contains("Page header"), c.header);
        // The two labels of one look share one class.
        const QByteArray first = line("&lt;script&gt;"), second = line("onmouseover");
        // What stands before the style attribute includes the class; the position lies in the
        // style attribute and may differ. Both labels are red Arial, so the parts before it must
        // be equal.
        EXPECT_EQ(first.left(first.indexOf(" style=")), second.left(second.indexOf(" style=")));
    }
}

// Each object's class comes from its own look alone, whatever object came before it:
// a label apart from the plain one in one field, then an image and a shape, lie between
// a plain label, image and shape and their equals, which get the same classes.
TEST(HtmlExport, AnObjectsClassDoesNotDependOnTheObjectBefore)
{
    using TChange = void (*)(TXRLabel&);
    // The entries for pen width, pen style and line colour set a frame as well, so that there is a
    // border for them to act on.
    const std::pair<const char*, TChange> changes[] = {
        {"font colour", [](TXRLabel& l) { l.SetForegroundColor(QStringLiteral("#00FF00")); }},
        {"font size", [](TXRLabel& l) { l.SetFontSize(20); }},
        {"font name", [](TXRLabel& l) { l.SetFontName(QStringLiteral("Courier New")); }},
        {"font style", [](TXRLabel& l) { l.SetFontBold(true); }},
        {"alignment", [](TXRLabel& l) { l.SetAlign(1); }},
        {"vertical alignment", [](TXRLabel& l) { l.SetVertAlign(1); }},
        {"angle", [](TXRLabel& l) { l.SetTextAngle(90); }},
        {"word wrap", [](TXRLabel& l) { l.SetWordWrap(true); }},
        {"indent", [](TXRLabel& l) { l.SetTextIndent(6); }},
        {"background", [](TXRLabel& l) { l.SetBackgroundColor(QStringLiteral("#FFFF00")); }},
        {"frame", [](TXRLabel& l) { l.SetFrame(15); }},
        {"frame's pen width", [](TXRLabel& l) { l.SetFrame(15); l.SetPenWidth(3); }},
        {"frame's pen style", [](TXRLabel& l) { l.SetFrame(15); l.SetPenStyle(1); }},
        {"frame's colour", [](TXRLabel& l) { l.SetFrame(15); l.SetLineColor(QStringLiteral("#FF0000")); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        // A new report for each change, so no style from an earlier case can be found again.
        TExportTestReport report;
        tlytest::ensureGuiApplication();
        HeaderToStream(report, report.PageStream);
        TPageStreamWriter writer(report);
        TXRBand& data = *report.Bands(DataBandIndex);
        writer.OpenPage(1);
        rtl::TRect band(38, 100, 756, 400);
        writer.WriteRecord(data, band);
        // Shared by reference with the write function below, which moves it down by 30 after each
        // object. The seven objects start at 100 to 280 and the last ends at 300, inside the band
        // that ends at 400.
        int top = 100;
        const auto write = [&](TXRPrintable& object) {
            rtl::TRect r(40, top, 200, top + 20);
            writer.WriteRecord(object, r);
            top += 30;
        };
        // A null change writes the plain label, so the first and last labels differ only in text
        // and place.
        const auto label = [&](const QString& text, TChange apply) {
            TXRLabel l(&data);
            l.SetText(text);
            if (apply)
                apply(l);
            write(l);
        };
        // One bitmap serves both images, so nothing but their place sets them apart. It is
        // declared outside the function so that it outlives both calls.
        rtl::TBitmap square(4, 4);
        const auto image = [&] {
            TXRImage i(&data);
            i.AssignPicture(&square);
            write(i);
        };
        const auto shape = [&] {
            TXRShape s(&data);
            s.SetBackgroundColor(QStringLiteral("#0000FF"));
            write(s);
        };
        // The order fixes the indexes checked below: 0 is the band, 1 to 3 the plain label, image
        // and shape, 4 the changed label, 5 and 6 the second image and shape, 7 the last label.
        label(QStringLiteral("before"), nullptr);
        image();
        shape();
        label(QStringLiteral("apart"), change);
        image();
        shape();
        label(QStringLiteral("after"), nullptr);
        writer.Finish();

        QTemporaryDir dir;
        const QString document = dir.filePath(QStringLiteral("looks.html"));
        TxrReportExportOptions options;
        options.Layout = QStringLiteral("DIVS");
        const std::unique_ptr<TxrReportExport> exporter = CreateReportExportHtml(report, options);
        exporter->FileName = document;
        exporter->Execute();
        // The band's division, then the objects' in the order they were written.
        std::vector<std::string> classes;
        // Counts only lines that begin with a division's tag and keeps the part before the style
        // attribute, which leaves out the position.
        for (const QByteArray& line : bytesOf(document).split('\n'))
            if (line.startsWith("<div"))
                classes.push_back(line.left(line.indexOf(" style=")).toStdString());
        // One band and seven objects. This is an ASSERT because the indexes below would otherwise
        // run past the end.
        ASSERT_EQ(classes.size(), 8);
        EXPECT_NE(classes[4], classes[1]) << "the change makes no style of its own";
        // The first label follows the band and the last follows a shape, yet both must get the
        // same class, with nothing carried over from the object before.
        EXPECT_EQ(classes[7], classes[1]) << "label";
        EXPECT_EQ(classes[5], classes[2]) << "image";
        EXPECT_EQ(classes[6], classes[3]) << "shape";
    }
}

TEST(HtmlExport, WriteFailuresNameTheirFile)
{
    // A picture JPEG cannot hold (wider than 65500 pixels), then a full disk.
    TExportTestReport wide;
    {
        tlytest::ensureGuiApplication();
        HeaderToStream(wide, wide.PageStream);
        TPageStreamWriter writer(wide);
        writer.OpenPage(1);
        TXRImage image(wide.Bands(DataBandIndex));
        // At 70000 pixels the width is beyond what JPEG can hold, so the encoder has to refuse it
        // whatever the disk allows.
        rtl::TBitmap bitmap(70000, 1);
        image.AssignPicture(&bitmap);
        rtl::TRect r(40, 100, 100, 130);
        writer.WriteRecord(image, r);
        writer.Finish();
    }
    QTemporaryDir dir;
    TxrReportExportOptions options;
    options.TargetImageType = QStringLiteral("JPEG");
    std::unique_ptr<TxrReportExport> exporter = CreateReportExportHtml(wide, options);
    exporter->FileName = dir.filePath(QStringLiteral("wide.html"));
    // The full path of the first picture, numbered from 1, which the error message must name.
    const QString picture = dir.filePath(QStringLiteral("wide_files/xrrepexp000001.jpg"));
    try {
        exporter->Execute();
        ADD_FAILURE() << "a picture the writer refused was reported as written";
    } catch (const rtl::EFCreateError& e) {
        EXPECT_TRUE(e.Message().contains(picture)) << qPrintable(e.Message());
    }
    // The refused picture must not stay behind as an empty or partial file.
    EXPECT_FALSE(QFile::exists(picture));

    TExportTestReport small;
    TExportPagesBuilder(small).Page(1).Band(DataBandIndex, {38, 100, 756, 130}).Label({40, 100, 200, 120}, QStringLiteral("x")).Finish();
    // Replaces the first exporter, which is destroyed here. The second one is still alive when the
    // folder is listed at the end, so Execute itself must have removed its files rather than the
    // destructor.
    exporter = CreateReportExportHtml(small, {});
    exporter->FileName = dir.filePath(QStringLiteral("small.html"));
    try {
        // Lives only inside the try block, so it is gone before the handler and the listing of the
        // folder run.
        const tlytest::TFileSizeLimit full(64);
        exporter->Execute();
        ADD_FAILURE() << "a full disk was reported as success";
    } catch (const rtl::EWriteError& e) {
        EXPECT_TRUE(e.Message().contains(exporter->FileName)) << qPrintable(e.Message());
    }
    // Neither failure leaves a file behind, under the final names or beside them.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

// A label two grid rows high beside two short ones, band after band over five pages:
// once a page's rows are written the grid cells its tall labels spanned over are no
// longer held (at most the one that the page's last tall label reaches into, in its own
// lower row), and every such cell is still left out of its row.
TEST(HtmlExport, TheCellsThatWrittenRowsSpannedOverAreForgotten)
{
    // Derives from the exporter to reach the protected EndPage and CoveredCellCount.
    class TCoveredCellsAfterPages : public TxrReportExportHtml {
    public:
        using TxrReportExportHtml::TxrReportExportHtml;
        std::vector<qsizetype> Held;

    protected:
        void EndPage() override
        {
            // The base call comes first: the count is wanted after the page has been ended, not
            // before.
            TxrReportExportHtml::EndPage();
            Held.push_back(CoveredCellCount());
        }
    };
    constexpr int pages = 5, bands = 3;
    TExportTestReport report;
    TExportPagesBuilder builder(report);
    for (int p = 1; p <= pages; ++p) {
        builder.Page(p);
        for (int b = 0; b < bands; ++b) {
            // The bands start at 100, 148 and 196 and touch each other, each 48 high. Within a
            // band the edge at top + 24 splits the tall label's height into two rows.
            const int top = 100 + b * 48;
            builder.Band(DataBandIndex, {38, top, 756, top + 48})
                .Label({40, top, 200, top + 48}, QStringLiteral("Tall"))
                .Label({200, top, 400, top + 24}, QStringLiteral("Upper"))
                .Label({200, top + 24, 400, top + 48}, QStringLiteral("Lower"));
        }
    }
    builder.Finish();
    QTemporaryDir dir;
    TCoveredCellsAfterPages exporter(report);
    // The exporter is built directly, not by CreateReportExportHtml, so the table layout is set by
    // hand instead of through the options.
    exporter.SetDocumentLayout(hdlTable);
    exporter.FileName = dir.filePath(QStringLiteral("tall.html"));
    exporter.Execute();
    // One entry per page; a different number would mean that EndPage was not called once for each.
    ASSERT_EQ(exporter.Held.size(), std::size_t(pages));
    for (std::size_t p = 0; p < exporter.Held.size(); ++p)
        EXPECT_LE(exporter.Held[p], 1) << "after page " << p + 1;

    const QList<QByteArray> lines = bytesOf(exporter.FileName).split('\n');
    int upper = 0, lower = 0;
    for (const QByteArray& line : lines) {
        if (line.contains(">Upper<")) {
            ++upper;
            // The row with Upper also starts Tall, which spans two rows. The row with Lower has
            // one cell fewer, since Tall already fills that place; a cell written there as well
            // would push Lower to the right.
            EXPECT_EQ(line.count("<td"), 3) << line.constData();
            EXPECT_TRUE(line.contains("rowspan=2")) << line.constData();
        } else if (line.contains(">Lower<")) {
            ++lower;
            EXPECT_EQ(line.count("<td"), 2) << line.constData();
        }
    }
    // Fifteen of each, from five pages of three bands. Without these counts the checks in the loop
    // would pass if no row had matched.
    EXPECT_EQ(upper, pages * bands);
    EXPECT_EQ(lower, pages * bands);
}
