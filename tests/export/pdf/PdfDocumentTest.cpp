// Whole documents: the numbering, the bytes of a small file, and files checked by
// the tools that read PDF (qpdf, poppler's pdfinfo, pdffonts, pdftotext, pdfimages).
#include "support/GuiTestApplication.h"
#include "export/pdf/PdfEmbeddedFont.h"
#include "export/pdf/xrPDF.h"
#include "platform/rtl/rtlStreams.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

QByteArray writeDocument(const std::function<void(TxrPDFDocument&)>& build)
{
    rtl::TMemoryStream stream;
    TxrPDFDocument document(stream);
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
    o.AInfoAuthor = QStringLiteral("Smith) Jones");
    o.AInfoProducer = QStringLiteral("Producer");
    o.AInfoCreator = QStringLiteral("Creator");
    o.AInfoTitle = QStringLiteral("Title");
    return o;
}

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
    TPdfTextBoxOptions o = options;
    o.ClipRect = TxrPdfRect{r.Left, r.Bottom - 2, r.Right, r.Top + 20};
    QStringList remaining;
    document.WriteTextBox(text, o, r, remaining);
}

// The offset table a file must have: each object's "N 0 obj" line, found by reading
// the text, not by the writer.
QByteArray expectedXRef(const QByteArray& body)
{
    QMap<int, qint64> offsets;
    static const QRegularExpression objectLine(QStringLiteral("(?:^|\\r\\n)(\\d+) 0 obj\\r\\n"));
    const QString latin = QString::fromLatin1(body);
    auto it = objectLine.globalMatch(latin);
    while (it.hasNext()) {
        const auto m = it.next();
        offsets.insert(m.captured(1).toInt(), m.capturedStart(1));
    }
    QByteArray out = "xref\r\n0 " + QByteArray::number(offsets.size() + 1) + "\r\n0000000000 65535 f\r\n";
    int expectedNo = 1;
    for (auto o = offsets.begin(); o != offsets.end(); ++o, ++expectedNo) {
        EXPECT_EQ(o.key(), expectedNo) << "object numbers have a gap";
        out += QByteArray::number(o.value()).rightJustified(10, '0') + " 00000 n\r\n";
    }
    out += "trailer\r\n<< /Root 1 0 R\r\n/Info 2 0 R\r\n/Size " + QByteArray::number(offsets.size() + 1) +
           "\r\n>>\r\nstartxref\r\n" + QByteArray::number(body.size()) + "\r\n%%EOF\r\n";
    return out;
}

void checkXRef(const QByteArray& file)
{
    const int xref = file.lastIndexOf("xref\r\n0 ");
    ASSERT_GT(xref, 0);
    EXPECT_EQ(file.mid(xref), expectedXRef(file.left(xref)));
}

QString tool(const char* name)
{
    const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
    EXPECT_FALSE(path.isEmpty()) << name << " is needed to check the PDF files";
    return path;
}

struct SavedFile {
    QTemporaryDir dir;
    QString path;
    explicit SavedFile(const QByteArray& bytes) : path(dir.filePath(QStringLiteral("t.pdf")))
    {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }
};

QString run(const char* program, QStringList args, const QString& file)
{
    const QString path = tool(program);
    if (path.isEmpty())
        return {};
    args << file;
    if (QString::fromLatin1(program) == QLatin1String("pdftotext"))
        args << QStringLiteral("-");
    return tlytest::runProgram(path, args);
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
    const QByteArray content = "0 0 0 rg\r\nq\r\n0 0 0 rg\r\nBT\r\n/F0 10 Tf\r\n10.00 801.00 Td\r\n"
                               "(Hi \\(there\\)) Tj\r\nET\r\nQ\r\n";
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
        EXPECT_EQ(d.CheckAddFont(QStringLiteral("Arial"), true, false), QStringLiteral("F0"));
        EXPECT_EQ(d.CheckAddFont(QStringLiteral("Verdana"), true, false), QStringLiteral("F1"));
        EXPECT_EQ(d.CheckAddFont(QStringLiteral("arial"), true, false), QStringLiteral("F2"));
        EXPECT_EQ(d.CheckAddHyperlink(QStringLiteral("https://e.org/"), {1, 2, 3, 4}, 2), QStringLiteral("https://e.org/"));
        EXPECT_EQ(d.CheckAddHyperlink(QStringLiteral("HTTPS://E.ORG/"), {1, 2, 3, 4}, 2), QString());
        d.WriteHeader(a4(true));
        d.WritePageHeader();
        d.WritePageHeader();
        d.WriteFooter();
    });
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
        const QString text = QStringLiteral("Café € naïve");
        d.NoteFontText(f0, text);
        d.CheckAddHyperlink(QStringLiteral("https://e.org/?a=(1)&b=\\x"), {50, 700, 150, 720}, 1);
        TPdfHeaderOptions o = a4(true);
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
    static const QRegularExpression last(QStringLiteral("xMax=\"([0-9.]+)\"[^>]*>Франко<"));
    const auto m = last.match(boxes);
    ASSERT_TRUE(m.hasMatch()) << boxes.toStdString();
    EXPECT_NEAR(m.captured(1).toDouble(), 400.0, 1.0);
}

TEST(PdfDocument, AMissingFaceIsNamed)
{
    try {
        xrpdf::FindFaceFile(QStringLiteral("Liberation Nonexistent"), true, true);
        FAIL() << "no exception";
    } catch (const rtl::Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("The font \"Liberation Nonexistent Bold Italic\" is not installed."));
    }
}
