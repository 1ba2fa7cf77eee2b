// Whole documents: the numbering, the bytes of a small file, and files checked by
// the tools that read PDF (qpdf, poppler's pdfinfo, pdffonts, pdftotext, pdfimages).
#include "PdfTools.h"

#include "support/GuiTestApplication.h"
#include "export/pdf/PdfEmbeddedFont.h"
#include "export/pdf/xrPDF.h"
#include "platform/rtl/rtlFormatSettings.h"
#include "platform/rtl/rtlStreams.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

using pdftest::run;
using pdftest::SavedFile;
using pdftest::tool;

// Runs the callback on a document over a memory stream and returns the bytes that reached the
// stream. The helper adds no header, page or footer of its own, so a callback that wants a
// complete file has to call WriteHeader, WritePageHeader and WriteFooter itself.
QByteArray writeDocument(const std::function<void(TxrPDFDocument&)>& build)
{
    // The stream is declared before the document built on it, so it is destroyed after it.
    rtl::TMemoryStream stream;
    TxrPDFDocument document(stream);
    // A fixed creation date keeps the output repeatable. It shows up in the info object as
    // D:20261214120000, which the byte comparison depends on.
    document.SetCreationDate(QStringLiteral("20261214120000"));
    build(document);
    return stream.Data();
}

TPdfHeaderOptions a4(bool compress)
{
    TPdfHeaderOptions o;
    o.ACompress = compress;
    o.APageWidth = 596;
    o.APageHeight = 842;
    o.APageMarginBottom = 20;
    // The unbalanced parenthesis would end a PDF literal string early, so it has to come out as
    // "Smith\) Jones" in the file and as plain "Smith) Jones" in pdfinfo.
    o.AInfoAuthor = QStringLiteral("Smith) Jones");
    o.AInfoProducer = QStringLiteral("Producer");
    o.AInfoCreator = QStringLiteral("Creator");
    o.AInfoTitle = QStringLiteral("Title");
    return o;
}

// Turns clipping on but leaves the clip rectangle unset, because that depends on the box;
// writeText fills it in for each text.
TPdfTextBoxOptions textOptions(const QString& font, int size, TAlignment alignment)
{
    TPdfTextBoxOptions o;
    o.PDFFontInternalName = font;
    o.FontSize = size;
    o.AAlignment = alignment;
    o.AClipRect = true;
    return o;
}

void writeText(TxrPDFDocument& document, const QString& text, const TPdfTextBoxOptions& options, TxrPdfRect r)
{
    // Works on a copy, so one options value can serve several boxes. The clip reaches from 2 below
    // the box's Bottom to 20 above its Top, and what WriteTextBox leaves in remaining is dropped.
    TPdfTextBoxOptions o = options;
    o.ClipRect = TxrPdfRect{r.Left, r.Bottom - 2, r.Right, r.Top + 20};
    QStringList remaining;
    document.WriteTextBox(text, o, r, remaining);
}

// The offset table a file must have: each object's "N 0 obj" line, found by reading
// the text, not by the writer.
QByteArray expectedXRef(const QByteArray& body)
{
    // QMap iterates in key order, so the table comes out sorted by object number even though
    // objects 3 and 4 stand after 5, 6 and 7 in the file.
    QMap<int, qint64> offsets;
    // The number must stand at the start of the file or right after a line break. Without that
    // anchor the tail of a longer number could match as an object of its own.
    static const QRegularExpression objectLine(QStringLiteral("(?:^|\\r\\n)(\\d+) 0 obj\\r\\n"));
    // Latin-1 maps every byte to one character, so positions in the string are byte offsets in the
    // file. Decoding as UTF-8 would shift them after the first binary stream.
    const QString latin = QString::fromLatin1(body);
    auto it = objectLine.globalMatch(latin);
    while (it.hasNext()) {
        const auto m = it.next();
        // Group 1 starts at the number itself, past the line break that the pattern also matches;
        // an xref entry has to point at that digit.
        offsets.insert(m.captured(1).toInt(), m.capturedStart(1));
    }
    // The count is one higher than the number of objects because entry 0, the head of the free
    // list, is counted too.
    QByteArray out = "xref\r\n0 " + QByteArray::number(offsets.size() + 1) + "\r\n0000000000 65535 f\r\n";
    int expectedNo = 1;
    for (auto o = offsets.begin(); o != offsets.end(); ++o, ++expectedNo) {
        // The table is one unbroken section starting at 0, so entry N must describe object N. A
        // gap would move the entries after it onto the wrong objects.
        EXPECT_EQ(o.key(), expectedNo) << "object numbers have a gap";
        // Entries have a fixed width of 20 bytes, so offsets are padded to ten digits. Object 1
        // follows the ten bytes of "%PDF-1.2\r\n" and gets "0000000010 00000 n".
        out += QByteArray::number(o.value()).rightJustified(10, '0') + " 00000 n\r\n";
    }
    // The catalog and the info object are expected as objects 1 and 2 in every file. The table
    // begins where the body ends, so startxref is the body's size.
    out += "trailer\r\n<< /Root 1 0 R\r\n/Info 2 0 R\r\n/Size " + QByteArray::number(offsets.size() + 1) +
           "\r\n>>\r\nstartxref\r\n" + QByteArray::number(body.size()) + "\r\n%%EOF\r\n";
    return out;
}

void checkXRef(const QByteArray& file)
{
    // Searching from the end skips equal bytes inside a stream. The "startxref" line does not
    // match, since the body size follows it and not "0 ". The part before the hit is the body from
    // which the table is worked out again.
    const int xref = file.lastIndexOf("xref\r\n0 ");
    // A failed ASSERT leaves this helper and not the test that called it, so the checks after the
    // call still run.
    ASSERT_GT(xref, 0);
    EXPECT_EQ(file.mid(xref), expectedXRef(file.left(xref)));
}

} // namespace

TEST(PdfDocument, OnePageByteForByte)
{
    const QByteArray file = writeDocument([](TxrPDFDocument& d) {
        EXPECT_EQ(d.CheckAddFont(QStringLiteral("Arial"), false, false), QStringLiteral("F0"));
        TPdfHeaderOptions o = a4(false);
        o.APageMarginBottom = 0;
        d.WriteHeader(o);
        d.WritePageHeader();
        d.Stream_SetFillColor(rtl::clBlack);
        TPdfTextBoxOptions t;
        t.PDFFontInternalName = QStringLiteral("F0");
        t.FontSize = 10;
        TxrPdfRect r{10, 800, 100, 780};
        QStringList remaining;
        d.WriteTextBox(QStringLiteral("Hi (there)"), t, r, remaining);
        d.WriteFooter();
    });
    // The first "0 0 0 rg" comes from Stream_SetFillColor; the text box then sets its own colour
    // between q and Q, so its state does not leak out. The text starts at y 801.00, one point
    // above the 800 given for the box. Parentheses in the text are escaped.
    const QByteArray content = "0 0 0 rg\r\nq\r\n0 0 0 rg\r\nBT\r\n/F0 10 Tf\r\n10.00 801.00 Td\r\n"
                               "(Hi \\(there\\)) Tj\r\nET\r\nQ\r\n";
    // Object 3 is kept for the page tree and 4 for the one font, so the page takes 5, its content
    // 6 and its resources 7. The page can thus refer to 3 and 4 although both stand after it in
    // the file. /Length counts the content with its line breaks.
    const QByteArray body = "%PDF-1.2\r\n"
                            "1 0 obj\r\n<< /Type /Catalog\r\n/Pages 3 0 R\r\n>>\r\nendobj\r\n"
                            "2 0 obj\r\n<< /Author (Smith\\) Jones)\r\n/Producer (Producer)\r\n/Creator (Creator)\r\n"
                            "/Title (Title)\r\n/Keywords ()\r\n/Subject ()\r\n/CreationDate (D:20261214120000)\r\n"
                            ">>\r\nendobj\r\n"
                            "5 0 obj\r\n<< /Type /Page\r\n/Parent 3 0 R\r\n/MediaBox [0 0 596 842]\r\n"
                            "/Contents 6 0 R\r\n/Resources 7 0 R\r\n>>\r\nendobj\r\n"
                            "6 0 obj\r\n<<\r\n/Length " +
                            QByteArray::number(content.size()) + "\r\n>>\r\nstream\r\n" + content +
                            "endstream\r\nendobj\r\n"
                            "7 0 obj\r\n<<\r\n/Font << /F0 4 0 R >>\r\n/ProcSet [ /PDF /Text ]\r\n>>\r\nendobj\r\n"
                            "3 0 obj\r\n<< /Type /Pages\r\n/Kids [ 5 0 R ]\r\n/Count 1\r\n>>\r\nendobj\r\n"
                            "4 0 obj\r\n<< /Type /Font\r\n/Subtype /Type1\r\n/BaseFont /Helvetica\r\n"
                            "/Encoding /WinAnsiEncoding\r\n>>\r\nendobj\r\n";
    EXPECT_EQ(file, body + expectedXRef(body));
}

// Two fonts and a link on page 2 of 2: the link is object 6, page 1 has an empty
// annotation array, and numbers run without gaps.
TEST(PdfDocument, LinksAreNumberedAfterTheFontsAndSitOnTheirPage)
{
    const QByteArray file = writeDocument([](TxrPDFDocument& d) {
        EXPECT_EQ(d.CheckAddFont(QStringLiteral("Arial"), true, false), QStringLiteral("F0"));
        // Asking again with the same name and style gives back the existing entry, while the
        // lower-case "arial" below gets an entry of its own: font names are compared with case.
        EXPECT_EQ(d.CheckAddFont(QStringLiteral("Arial"), true, false), QStringLiteral("F0"));
        EXPECT_EQ(d.CheckAddFont(QStringLiteral("Verdana"), true, false), QStringLiteral("F1"));
        EXPECT_EQ(d.CheckAddFont(QStringLiteral("arial"), true, false), QStringLiteral("F2"));
        EXPECT_EQ(d.CheckAddHyperlink(QStringLiteral("https://e.org/"), {1, 2, 3, 4}, 2), QStringLiteral("https://e.org/"));
        // This link differs from the one before just in letter case. It is taken as a duplicate,
        // gets an empty string back and uses up no object number.
        EXPECT_EQ(d.CheckAddHyperlink(QStringLiteral("HTTPS://E.ORG/"), {1, 2, 3, 4}, 2), QString());
        d.WriteHeader(a4(true));
        d.WritePageHeader();
        d.WritePageHeader();
        d.WriteFooter();
    });
    // Three font entries take objects 4 to 6 and the link takes 7. Page 1 then has 8 with content
    // 9 and resources 10, and page 2 has 11, 12 and 13.
    EXPECT_TRUE(file.contains("8 0 obj\r\n<< /Type /Page\r\n/Parent 3 0 R\r\n/MediaBox [0 0 596 842]\r\n"
                              "/Contents 9 0 R\r\n/Resources 10 0 R\r\n/Annots []\r\n>>"));
    EXPECT_TRUE(file.contains("11 0 obj\r\n<< /Type /Page\r\n/Parent 3 0 R\r\n/MediaBox [0 0 596 842]\r\n"
                              "/Contents 12 0 R\r\n/Resources 13 0 R\r\n/Annots [7 0 R]\r\n>>"));
    EXPECT_TRUE(file.contains("7 0 obj\r\n<< /Type /Annot\r\n/Subtype /Link\r\n/Rect [ 1.00 2.00 3.00 4.00 ]\r\n"));
    EXPECT_TRUE(file.contains("/Font << /F0 4 0 R /F1 5 0 R /F2 6 0 R >>"));
    EXPECT_TRUE(file.contains("\r\nendstream\r\n"));
    checkXRef(file);
}

// A Latin-only file: standard fonts, not embedded; info texts and links intact.
TEST(PdfDocument, LatinFileReadsBackThroughTheTools)
{
    const QByteArray bytes = writeDocument([](TxrPDFDocument& d) {
        const QString f0 = d.CheckAddFont(QStringLiteral("Arial"), false, false);
        const QString f1 = d.CheckAddFont(QStringLiteral("Times New Roman"), true, true);
        // The euro sign is not in Latin-1 but is in WinAnsi, so this text checks that the entry
        // can stay a standard font with WinAnsi encoding.
        const QString text = QStringLiteral("Café € naïve");
        // Texts are announced before the header, because the choice between a standard and an
        // embedded font has to be settled before the first page.
        d.NoteFontText(f0, text);
        // Parentheses and a backslash in the address would break the string that holds it unless
        // they are escaped.
        d.CheckAddHyperlink(QStringLiteral("https://e.org/?a=(1)&b=\\x"), {50, 700, 150, 720}, 1);
        TPdfHeaderOptions o = a4(true);
        // The title mixes characters that need escaping with Cyrillic, which a single-byte Latin
        // string cannot hold; pdfinfo has to give both back unchanged.
        o.AInfoTitle = QStringLiteral("Sales (2026) \\ Продажі");
        d.WriteHeader(o);
        d.WritePageHeader();
        writeText(d, text, textOptions(f0, 12, taLeftJustify), {50, 720, 300, 700});
        writeText(d, QStringLiteral("Total"), textOptions(f1, 10, taRightJustify), {50, 680, 300, 660});
        d.WriteFooter();
    });
    checkXRef(bytes);
    const SavedFile file(bytes);
    EXPECT_TRUE(run("qpdf", {QStringLiteral("--check")}, file.path).contains(
        QStringLiteral("No syntax or stream encoding errors found")));
    const QString info = run("pdfinfo", {}, file.path);
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title: +Sales \\(2026\\) \\\\ Продажі\n")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Author: +Smith\\) Jones\n")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("PDF version: +1.2\n"))));
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size: +596 x 842 pts"))));
    const QString fonts = run("pdffonts", {}, file.path);
    // The three "no" columns of pdffonts stand for embedded, subset and Unicode map.
    EXPECT_TRUE(fonts.contains(QRegularExpression(QStringLiteral("\nHelvetica +Type 1 +WinAnsi +no +no +no "))))
        << fonts.toStdString();
    EXPECT_TRUE(fonts.contains(QRegularExpression(QStringLiteral("\nTimes-BoldItalic +Type 1 +WinAnsi +no +no +no "))))
        << fonts.toStdString();
    const QString text = run("pdftotext", {}, file.path);
    EXPECT_TRUE(text.contains(QStringLiteral("Café € naïve"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Total"))) << text.toStdString();

    // The right-aligned word ends at the box's right edge.
    const QString boxes = run("pdftotext", {QStringLiteral("-bbox")}, file.path);
    static const QRegularExpression total(QStringLiteral("xMax=\"([0-9.]+)\"[^>]*>Total<"));
    const auto m = total.match(boxes);
    ASSERT_TRUE(m.hasMatch()) << boxes.toStdString();
    // pdftotext measures the word from the font's widths, so a wrong width in the alignment would
    // move this edge. One point of tolerance covers rounding.
    EXPECT_NEAR(m.captured(1).toDouble(), 300.0, 1.0);
}

// Cyrillic text embeds its entry as a Liberation subset; the Latin-only entry
// stays a standard font.
TEST(PdfDocument, CyrillicIsEmbeddedAndReadsBack)
{
    const QString customer = QStringLiteral("Покупець: Іван Франко");
    const QByteArray bytes = writeDocument([&](TxrPDFDocument& d) {
        const QString f0 = d.CheckAddFont(QStringLiteral("Arial"), false, false);
        const QString f1 = d.CheckAddFont(QStringLiteral("Times New Roman"), true, false);
        const QString f2 = d.CheckAddFont(QStringLiteral("Courier New"), false, true);
        d.NoteFontText(f0, QStringLiteral("Latin first"));
        // The entry has already been given Latin text. A single text outside WinAnsi is enough to
        // turn the whole entry into an embedded font.
        d.NoteFontText(f0, customer);
        d.NoteFontText(f1, QStringLiteral("Total"));
        d.NoteFontText(f2, QStringLiteral("Ґрунт"));
        d.WriteHeader(a4(true));
        d.WritePageHeader();
        writeText(d, customer, textOptions(f0, 12, taRightJustify), {50, 720, 400, 700});
        writeText(d, QStringLiteral("Total"), textOptions(f1, 10, taLeftJustify), {50, 680, 300, 660});
        d.WritePageHeader();
        writeText(d, QStringLiteral("Ґрунт"), textOptions(f2, 10, taCenter), {50, 680, 300, 660});
        d.WriteFooter();
    });
    checkXRef(bytes);
    const SavedFile file(bytes);
    EXPECT_TRUE(run("qpdf", {QStringLiteral("--check")}, file.path).contains(
        QStringLiteral("No syntax or stream encoding errors found")));
    const QString fonts = run("pdffonts", {}, file.path);
    // Six capitals and a plus sign are the tag that marks a subset font. The last "yes" is the
    // Unicode map, which lets pdftotext turn glyph numbers back into the Cyrillic text checked
    // below.
    EXPECT_TRUE(fonts.contains(QRegularExpression(
        QStringLiteral("\n[A-Z]{6}\\+LiberationSans +CID TrueType +Identity-H +yes +yes +yes "))))
        << fonts.toStdString();
    EXPECT_TRUE(fonts.contains(QRegularExpression(
        QStringLiteral("\n[A-Z]{6}\\+LiberationMono-Italic +CID TrueType +Identity-H +yes +yes +yes "))))
        << fonts.toStdString();
    EXPECT_TRUE(fonts.contains(QRegularExpression(QStringLiteral("\nTimes-Bold +Type 1 +WinAnsi +no +no +no "))))
        << fonts.toStdString();
    const QString text = run("pdftotext", {}, file.path);
    EXPECT_TRUE(text.contains(customer)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Ґрунт"))) << text.toStdString();
    const QString boxes = run("pdftotext", {QStringLiteral("-bbox")}, file.path);
    // The customer text is right-aligned in a box ending at 400, so its last word must end there.
    // This checks the widths taken from the embedded font.
    static const QRegularExpression last(QStringLiteral("xMax=\"([0-9.]+)\"[^>]*>Франко<"));
    const auto m = last.match(boxes);
    ASSERT_TRUE(m.hasMatch()) << boxes.toStdString();
    EXPECT_NEAR(m.captured(1).toDouble(), 400.0, 1.0);
}

TEST(PdfDocument, AMissingFaceIsNamed)
{
    // The message is compared as well as the type, hence try and catch. The two flags must show up
    // in it as "Bold Italic" after the family name.
    try {
        xrpdf::FindFaceFile(QStringLiteral("Liberation Nonexistent"), true, true);
        FAIL() << "no exception";
    } catch (const rtl::Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("The font \"Liberation Nonexistent Bold Italic\" is not installed."));
    }
}

namespace {

QByteArray imageObject(const QByteArray& file, int objectNo)
{
    const QByteArray head = QByteArray::number(objectNo) + " 0 obj\r\n";
    // The leading line break keeps "4 0 obj" from matching inside "14 0 obj", and the 2 steps over
    // it. The 8 in the next line is the length of "endobj\r\n", so the result runs from the
    // object's number through its closing line.
    const int start = file.indexOf("\r\n" + head) + 2;
    return file.mid(start, file.indexOf("endobj\r\n", start) + 8 - start);
}

} // namespace

// A paletted picture keeps its palette, padded to 256 entries; bitmaps give RGB
// bytes (a 32-bit one without its fourth byte), and only a transparent 24-bit
// bitmap gets a colour-key mask.
TEST(PdfDocument, ImagesByteForByte)
{
    // Rows of this picture are 2 bytes wide in the file but padded to 4 in a QImage. The expected
    // stream is 00 01 01 00 with length 4, so the padding must be left out.
    QImage indexed(2, 2, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(255, 0, 0), qRgb(0, 255, 0)});
    indexed.setPixel(0, 0, 0);
    indexed.setPixel(1, 0, 1);
    indexed.setPixel(0, 1, 1);
    indexed.setPixel(1, 1, 0);
    rtl::TBitmap wide(2, 1, rtl::TPixelFormat::pf32bit);
    wide.SetPixel(0, 0, rtl::clRed);
    wide.SetPixel(1, 0, rtl::clBlue);
    rtl::TBitmap keyed(2, 1, rtl::TPixelFormat::pf24bit);
    keyed.SetPixel(0, 0, rtl::RGB(1, 2, 3));
    keyed.SetPixel(1, 0, rtl::clWhite);
    keyed.SetTransparent(true);
    keyed.SetTransparentColor(rtl::clWhite);
    // A fully transparent picture with an alpha channel: unlike the keyed bitmap, it is expected
    // to get no /Mask.
    QImage alpha(1, 1, QImage::Format_ARGB32);
    alpha.fill(qRgba(0, 0, 255, 0));

    const QByteArray file = writeDocument([&](TxrPDFDocument& d) {
        d.WriteHeader(a4(false));
        // No fonts were added, so the images take the first free objects, 4 to 7. They go in after
        // the header and before the first page.
        d.AddXObject(1, 0, 0, indexed);
        d.AddXObject(2, 0, 0, wide);
        d.AddXObject(3, 0, 0, keyed);
        d.AddXObject(4, 0, 0, alpha);
        d.WritePageHeader();
        // Outside one-pass mode, images are refused once a page has begun.
        EXPECT_THROW(d.AddXObject(5, 0, 0, wide), rtl::Exception);
        // The page lists the images in this range in its resources. Both ends are zero-based and
        // inclusive, so 0 to 3 gives Img1 to Img4. It is set while the page is still open, before
        // WriteFooter.
        d.Pages().last().XObjectStartIndex = 0;
        d.Pages().last().XObjectEndIndex = 3;
        for (int i = 0; i < 4; ++i) {
            // An image is drawn into a unit square that the current matrix scales, here to 40 by
            // 40. Without q and Q each matrix would multiply into the next one.
            d.Stream_WriteLine("q");
            d.Stream_SetImageBox(50 + 60 * i, 700, 40, 40);
            d.Stream_WriteLine("/Img" + QByteArray::number(i + 1) + " Do");
            d.Stream_WriteLine("Q");
        }
        d.WriteFooter();
    });
    QByteArray palette = "<FF0000 00FF00 ";
    // Two colours come from the picture's table and 254 black ones fill it up, which fits the
    // highest index of 255 in the expected colour space.
    for (int i = 2; i < 256; ++i)
        palette += "000000 ";
    palette += '>';
    // The pixel bytes are passed with an explicit length because they contain zeros, at which a
    // plain C string would end.
    EXPECT_EQ(imageObject(file, 4),
              "4 0 obj\r\n<< /Type /XObject\r\n/Subtype /Image\r\n/Name /Img1\r\n"
              "/ColorSpace [/Indexed /DeviceRGB 255 " + palette + "]\r\n"
              "/Width 2\r\n/Height 2\r\n/BitsPerComponent 8\r\n/Length 4\r\n>>\r\nstream\r\n"
              + QByteArray("\x00\x01\x01\x00", 4) + "endstream\r\nendobj\r\n");
    EXPECT_EQ(imageObject(file, 5),
              "5 0 obj\r\n<< /Type /XObject\r\n/Subtype /Image\r\n/Name /Img2\r\n/ColorSpace /DeviceRGB\r\n"
              "/Width 2\r\n/Height 1\r\n/BitsPerComponent 8\r\n/Length 6\r\n>>\r\nstream\r\n"
              + QByteArray("\xFF\x00\x00\x00\x00\xFF", 6) + "endstream\r\nendobj\r\n");
    // The mask gives a lowest and a highest value for each of the three components. White as the
    // transparent colour makes all six 255.
    EXPECT_EQ(imageObject(file, 6),
              "6 0 obj\r\n<< /Type /XObject\r\n/Subtype /Image\r\n/Name /Img3\r\n/ColorSpace /DeviceRGB\r\n"
              "/Mask [255 255 255 255 255 255]\r\n"
              "/Width 2\r\n/Height 1\r\n/BitsPerComponent 8\r\n/Length 6\r\n>>\r\nstream\r\n"
              + QByteArray("\x01\x02\x03\xFF\xFF\xFF", 6) + "endstream\r\nendobj\r\n");
    EXPECT_FALSE(imageObject(file, 7).contains("/Mask"));
    EXPECT_TRUE(file.contains("/XObject << /Img1 4 0 R /Img2 5 0 R /Img3 6 0 R /Img4 7 0 R >>"));
    checkXRef(file);

    const SavedFile saved(file);
    EXPECT_TRUE(run("qpdf", {QStringLiteral("--check")}, saved.path).contains(
        QStringLiteral("No syntax or stream encoding errors found")));
    const QStringList images = run("pdfimages", {QStringLiteral("-list")}, saved.path).split(u'\n', Qt::SkipEmptyParts);
    // pdfimages prints two heading lines before the images, so the first image is at index 2.
    ASSERT_EQ(images.size(), 2 + 4) << images.join(u'\n').toStdString();
    EXPECT_TRUE(images[2].contains(QRegularExpression(QStringLiteral(" image +2 +2 +index +1 +8 "))));
    EXPECT_TRUE(images[3].contains(QRegularExpression(QStringLiteral(" image +2 +1 +rgb +3 +8 "))));
}

// A picture drawn on every row is compressed once: images of the same pixels share
// their stream's bytes, yet each keeps its own object, size and mask, and reads back
// as drawn.
TEST(PdfDocument, ImagesOfTheSamePixelsShareTheirStream)
{
    // Sets the first and the last pixel, which are all the pixels there are in the two-pixel
    // bitmaps used here.
    const auto bitmap = [](int w, int h, rtl::TColor first, rtl::TColor second) {
        rtl::TBitmap b(w, h, rtl::TPixelFormat::pf24bit);
        b.SetPixel(0, 0, first);
        b.SetPixel(w - 1, h - 1, second);
        return b;
    };
    struct Case {
        const char* name;
        rtl::TBitmap image;
        // Used as part of a regular expression, so "2 +1" means width 2, some spaces, height 1.
        QString size;  // as pdfimages lists it
    };
    rtl::TBitmap keyed = bitmap(2, 1, rtl::clRed, rtl::clBlue);
    keyed.SetTransparent(true);
    keyed.SetTransparentColor(rtl::clBlue);
    // The last case holds the same two colours as the first in a 1 by 2 picture. It must keep its
    // own size whatever is shared, which the reading back below checks.
    const Case cases[] = {
        {"red and blue", bitmap(2, 1, rtl::clRed, rtl::clBlue), QStringLiteral("2 +1")},
        {"the same again", bitmap(2, 1, rtl::clRed, rtl::clBlue), QStringLiteral("2 +1")},
        {"the same with a colour key", keyed, QStringLiteral("2 +1")},
        {"blue and red", bitmap(2, 1, rtl::clBlue, rtl::clRed), QStringLiteral("2 +1")},
        {"red and blue standing", bitmap(1, 2, rtl::clRed, rtl::clBlue), QStringLiteral("1 +2")},
    };
    const int count = int(std::size(cases));
    const QByteArray file = writeDocument([&](TxrPDFDocument& d) {
        d.WriteHeader(a4(true));
        for (int i = 0; i < count; ++i)
            d.AddXObject(i + 1, 0, 0, cases[i].image);
        d.WritePageHeader();
        d.Pages().last().XObjectStartIndex = 0;
        d.Pages().last().XObjectEndIndex = count - 1;
        for (int i = 0; i < count; ++i) {
            d.Stream_WriteLine("q");
            d.Stream_SetImageBox(50 + 60 * i, 700, 40, 40);
            d.Stream_WriteLine("/Img" + QByteArray::number(i + 1) + " Do");
            d.Stream_WriteLine("Q");
        }
        d.WriteFooter();
    });
    // Cuts an object down to its stream, from the opening "stream" line on. The dictionary is left
    // out because it may differ, as the mask does, while the pixel data is the same.
    const auto stream = [&](int object) {
        const QByteArray o = imageObject(file, object);
        return o.mid(o.indexOf("stream\r\n"));
    };
    EXPECT_EQ(stream(5), stream(4)) << "the same pixels, the same stream";
    EXPECT_EQ(stream(6), stream(4)) << "a colour key is no part of the pixels";
    EXPECT_NE(stream(7), stream(4));
    EXPECT_TRUE(imageObject(file, 6).contains("/Mask"));
    EXPECT_FALSE(imageObject(file, 5).contains("/Mask"));
    checkXRef(file);

    const SavedFile saved(file);
    EXPECT_TRUE(run("qpdf", {QStringLiteral("--check")}, saved.path).contains(
        QStringLiteral("No syntax or stream encoding errors found")));
    const QStringList listed = run("pdfimages", {QStringLiteral("-list")}, saved.path).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(listed.size(), 2 + count) << listed.join(u'\n').toStdString();
    const QString root = saved.dir.filePath(QStringLiteral("img"));
    // Writes the pictures out in the order of the list as img-000.png, img-001.png and so on, so a
    // case's index also gives its file name.
    tlytest::runProgram(tool("pdfimages"), {QStringLiteral("-png"), saved.path, root});
    for (int i = 0; i < count; ++i) {
        const Case& c = cases[i];
        EXPECT_TRUE(listed[2 + i].contains(QRegularExpression(QStringLiteral(" image +") + c.size + QStringLiteral(" +rgb "))))
            << c.name << ": " << qPrintable(listed[2 + i]);
        const QImage read(root + QStringLiteral("-%1.png").arg(i, 3, 10, QLatin1Char('0')));
        // A picture that failed to load has size 0 by 0. Stopping here keeps the loop below from
        // reading pixels that do not exist.
        ASSERT_EQ(read.size(), QSize(c.image.Width(), c.image.Height())) << c.name;
        for (const QPoint p : {QPoint(0, 0), QPoint(read.width() - 1, read.height() - 1)})
            EXPECT_EQ(rtl::ColorToRGB(c.image.Pixel(p.x(), p.y())),
                      rtl::RGB(qRed(read.pixel(p)), qGreen(read.pixel(p)), qBlue(read.pixel(p))))
                << c.name << " at " << p.x() << "," << p.y();
    }
}

// In one pass a page's images are forgotten when it ends: each page lists its own,
// and a report with a picture on every row keeps no record of the pages written.
TEST(PdfDocument, OnePassPagesKeepOnlyTheirOwnImages)
{
    rtl::TBitmap dot(1, 1, rtl::TPixelFormat::pf24bit);
    const QByteArray file = writeDocument([&](TxrPDFDocument& d) {
        d.SetOnePass(true);
        d.WriteHeader(a4(true));
        int added = 0;
        // The counter added runs on over the pages: after them it is 1, 3, 3 and 4. The page
        // without images checks that nothing is carried over from the page before.
        for (const int images : {1, 2, 0, 1}) {
            d.WritePageHeader();
            for (int i = 0; i < images; ++i) {
                d.AddXObject(++added, 0, 0, dot);
                TPDFPage& page = d.Pages().last();
                // A negative start means the page has no image yet. Indexes count through the
                // whole document, so page 2 gets 1 to 2 for images 2 and 3.
                if (page.XObjectStartIndex < 0)
                    page.XObjectStartIndex = added - 1;
                page.XObjectEndIndex = added - 1;
                d.Stream_WriteLine("/" + d.XObject(added - 1).InternalName() + " Do");
            }
            d.WritePageFooter();
            // On the page without images this asks for index 2, drawn on the page before, which
            // must still be gone.
            EXPECT_THROW(d.XObject(added - 1), rtl::Exception) << "the page that drew it has ended";
        }
        d.WriteFooter();
    });
    checkXRef(file);
    const SavedFile saved(file);
    EXPECT_TRUE(run("qpdf", {QStringLiteral("--check")}, saved.path).contains(
        QStringLiteral("No syntax or stream encoding errors found")));
    const QString resources = run("qpdf", {QStringLiteral("--show-pages"), QStringLiteral("--with-images")}, saved.path);
    // "page N: ..." and below it the page's images, one "/ImgK: ..." line each.
    QList<int> perPage;
    for (const QString& line : resources.split(u'\n')) {
        if (line.startsWith(QLatin1String("page ")))
            perPage << 0;
        else if (line.trimmed().startsWith(QLatin1String("/Img")) && !perPage.isEmpty())
            ++perPage.last();
    }
    EXPECT_EQ(perPage, QList<int>({1, 2, 0, 1})) << qPrintable(resources);
}

// Numbers in content use "." while the user's settings say ",".
TEST(PdfDocument, DecimalCommaSettingsStillWritePoints)
{
    rtl::TFormatSettings comma = rtl::FormatSettings();
    comma.DecimalSeparator = u',';
    // The object needs a name: an unnamed temporary would be destroyed at the end of this line,
    // before the document is written.
    const rtl::ScopedFormatSettings scope(comma);
    const QByteArray file = writeDocument([](TxrPDFDocument& d) {
        const QString f0 = d.CheckAddFont(QStringLiteral("Arial"), false, false);
        d.WriteHeader(a4(false));
        d.WritePageHeader();
        d.Stream_SetLineWidth(0.2);
        d.Stream_SetFillColor(rtl::RGB(128, 128, 128));
        // The comma in "1,5" belongs to the text and must stay, while the coordinates 10.5 and
        // 700.25 become "10.50 701.25".
        writeText(d, QStringLiteral("1,5"), textOptions(f0, 10, taLeftJustify), {10.5f, 700.25f, 200, 690});
        d.WriteFooter();
    });
    // The line width is written with two decimals, "0.20", but colour parts drop trailing zeros:
    // 128 / 255 is about 0.502 and becomes "0.5".
    EXPECT_TRUE(file.contains("\r\n0.20 w\r\n0.5 0.5 0.5 rg\r\n"));
    EXPECT_TRUE(file.contains("\r\n10.50 701.25 Td\r\n(1,5) Tj\r\n"));
}

// Pages already written show an entry's texts as single bytes, so an entry cannot
// turn embedded after the first page.
TEST(PdfDocument, FontsAreDecidedBeforeTheFirstPage)
{
    rtl::TMemoryStream stream;
    TxrPDFDocument d(stream);
    const QString f0 = d.CheckAddFont(QStringLiteral("Arial"), false, false);
    d.WriteHeader(a4(true));
    d.WritePageHeader();
    // Text that fits the entry as it stands is still accepted after the page has begun; the
    // Cyrillic word below would need an embedded font and is refused.
    d.NoteFontText(f0, QStringLiteral("Latin stays as it is"));
    EXPECT_THROW(d.NoteFontText(f0, QStringLiteral("Жук")), rtl::EInvalidOperation);
    // An entry name that was not handed out raises the same exception, even for plain Latin text.
    EXPECT_THROW(d.NoteFontText(QStringLiteral("F9"), QStringLiteral("a")), rtl::EInvalidOperation);
}

TEST(PdfDocument, WriteFailuresRaise)
{
    // On Linux /dev/full can be opened, but writing to it fails as if the disk were full. Opening
    // it outside the EXPECT_THROW keeps a failure to open from passing as the expected write
    // error.
    rtl::TFileStream full(QStringLiteral("/dev/full"), rtl::TFileMode::fmOpenWrite);
    TxrPDFDocument d(full);
    d.CheckAddFont(QStringLiteral("Arial"), false, false);
    // All three calls are in the block, since the error may surface at whichever of them first
    // writes through to the device.
    EXPECT_THROW(
        {
            d.WriteHeader(a4(true));
            d.WritePageHeader();
            d.WriteFooter();
        },
        rtl::EWriteError);
}

TEST(PdfDocument, PixelsToPoints)
{
    // There are 96 pixels and 72 points to the inch, a factor of 0.75. The values used here are
    // exact in binary, so floats can be compared for equality.
    EXPECT_EQ(PixelsToPoints(96), 72.0f);
    EXPECT_EQ(PixelsToPoints(1), 0.75f);
    EXPECT_EQ(PixelsToPointsRounded(2), 2);   // 1.5 to even
    EXPECT_EQ(PixelsToPointsRounded(10), 8);  // 7.5 to even
    EXPECT_EQ(PixelsToPointsRounded(3), 2);   // 2.25
    // The arguments after the page height are left, width, top and height in pixels. Left is 40 *
    // 0.75 = 30 and right is 30 + 400 * 0.75 = 330. PDF measures y from the bottom, so the upper
    // edge is 842 - 75 = 767 and the lower one 842 - 90 = 752.
    EXPECT_EQ(PixelRectToPdfRect(842, 40, 400, 100, 20), (TxrPdfRect{30, 752, 330, 767}));
}
