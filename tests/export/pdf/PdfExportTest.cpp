// The PDF exporter on prepared pages recorded through the page stream's writer:
// labels, frames and fills over several pages, pictures and check boxes, links, and
// the files read back by qpdf and poppler's tools.
#include "PdfTools.h"

#include "../ExportPages.h"
#include "export/xrReportExport.h"
#include "export/xrReportExportPDF.h"
#include "platform/graphics/Bitmap.h"
#include "platform/rtl/rtlExceptions.h"
#include "support/GuiTestApplication.h"
#include "support/TestSupport.h"
#include "xrreport/model/xrImages.h"
#include "xrreport/model/xrPageOptions.h"
#include "xrreport/pages/xrRecordReplay.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using pdftest::run;
using pdftest::SavedFile;

namespace {

// Pages recorded one object at a time, each written under its own class's code.
class TPdfPages {
public:
    TPdfPages()
    {
        tlytest::ensureGuiApplication();
        HeaderToStream(report, report.PageStream);
        writer_ = std::make_unique<TPageStreamWriter>(report);
    }
    void Page(qint32 PageNum) { writer_->OpenPage(PageNum); }
    TXRBand& Band() { return *report.Bands(DataBandIndex); }
    void Write(TXRPrintable& Printable, const rtl::TRect& R)
    {
        rtl::TRect r = R;
        writer_->WriteRecord(Printable, r);
    }
    // A label of the data band with the text and font, framed on all sides when asked.
    void Label(const rtl::TRect& R, const QString& Text, const QString& Font = QStringLiteral("Arial"),
               qint32 Align = 0, quint16 Frame = 0, const QString& Link = {})
    {
        TXRLabel label(&Band());
        label.SetText(Text);
        label.SetFontName(Font);
        label.SetFontSize(10);
        label.SetAlign(Align);
        label.SetTextIndent(2);
        label.SetFrame(Frame);
        label.SetHyperLink(Link);
        Write(label, R);
    }
    void Finish()
    {
        writer_->Finish();
        writer_.reset();
    }

    TExportTestReport report;

private:
    std::unique_ptr<TPageStreamWriter> writer_;
};

void exportPdf(TXRReport& Report, const QString& Path, qint32 PageStart = -1, qint32 PageEnd = -1)
{
    TxrReportExportPdf exporter(Report);
    exporter.FileName = Path;
    exporter.PageStart = PageStart;
    exporter.PageEnd = PageEnd;
    exporter.DocTitle = QStringLiteral("Sales (2026) \\ Продажі");
    exporter.Author = QStringLiteral("Smith) Jones");
    exporter.CreationDate = QStringLiteral("20261214120000");
    EXPECT_TRUE(exporter.Execute());
}

// The file with its streams inflated, as qpdf rewrites it.
QString inflated(const QString& Path)
{
    const QString out = Path + QStringLiteral(".qdf");
    run("qpdf", {QStringLiteral("--qdf"), QStringLiteral("--object-streams=disable"), Path}, out);
    QFile f(out);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

bool checksClean(const QString& Path)
{
    return run("qpdf", {QStringLiteral("--check")}, Path)
        .contains(QStringLiteral("No syntax or stream encoding errors found"));
}

QString pageText(const QString& Path, int Page)
{
    return run("pdftotext", {QStringLiteral("-f"), QString::number(Page), QStringLiteral("-l"), QString::number(Page)},
               Path);
}

// Three pages of a band framed and filled, with labels: Latin, the example database's
// Cyrillic customer, a right-aligned total, and a link on page 3.
void threePages(TPdfPages& pages)
{
    TXRBand& band = pages.Band();
    band.SetFrame(15);
    band.SetBackgroundColor(QStringLiteral("#FFFF00"));
    for (int p = 1; p <= 3; ++p) {
        pages.Page(p);
        pages.Write(band, rtl::TRect(0, 100, 794, 140));
        pages.Label(rtl::TRect(40, 108, 400, 132), QStringLiteral("Page %1 Café €").arg(p));
        pages.Label(rtl::TRect(400, 108, 600, 132), QStringLiteral("1,234.5%1").arg(p), QStringLiteral("Times New Roman"),
                    1, 15);
        pages.Label(rtl::TRect(40, 200, 400, 224), QStringLiteral("Дніпро Трейд %1").arg(p));
    }
    pages.Label(rtl::TRect(40, 300, 240, 324), QStringLiteral("Link"), QStringLiteral("Arial"), 0, 0,
                QStringLiteral("https://e.org/?a=(1)&b=\\x"));
    pages.Finish();
}

} // namespace

TEST(PdfExport, PlainPagesReadBackByTheReaders)
{
    TPdfPages pages;
    threePages(pages);
    const SavedFile file;
    exportPdf(pages.report, file.path);
    EXPECT_TRUE(checksClean(file.path));
    const QString info = run("pdfinfo", {}, file.path);
    for (const char* line : {"Title: +Sales \\(2026\\) \\\\ Продажі\n", "Author: +Smith\\) Jones\n",
                             "Producer: +Xarvolt Software\n", "Creator: +Tallyra Viewer\n", "Pages: +3\n",
                             "PDF version: +1.2\n", "Page size: +596 x 842 pts"})
        EXPECT_TRUE(info.contains(QRegularExpression(QString::fromUtf8(line)))) << line << "\n" << info.toStdString();
    for (int p = 1; p <= 3; ++p) {
        const QString text = pageText(file.path, p);
        for (const QString& label : {QStringLiteral("Page %1 Café €").arg(p), QStringLiteral("1,234.5%1").arg(p),
                                     QStringLiteral("Дніпро Трейд %1").arg(p)})
            EXPECT_TRUE(text.contains(label)) << p << ": " << text.toStdString();
    }
    EXPECT_TRUE(pageText(file.path, 3).contains(QStringLiteral("Link")));
    // The menu font and the Cyrillic labels share Arial: F0 is embedded; Times stays standard.
    const QString fonts = run("pdffonts", {}, file.path);
    EXPECT_TRUE(fonts.contains(QRegularExpression(
        QStringLiteral("\n[A-Z]{6}\\+LiberationSans +CID TrueType +Identity-H +yes +yes +yes "))))
        << fonts.toStdString();
    EXPECT_TRUE(fonts.contains(QRegularExpression(QStringLiteral("\nTimes-Roman +Type 1 +WinAnsi +no +no +no "))))
        << fonts.toStdString();

    // The right-aligned total ends at the label's inner edge: 600 pixels is 450 points,
    // less the text indent of 2.
    const QString boxes = run("pdftotext", {QStringLiteral("-bbox")}, file.path);
    static const QRegularExpression total(QStringLiteral("xMax=\"([0-9.]+)\"[^>]*>1,234.51<"));
    const auto m = total.match(boxes);
    ASSERT_TRUE(m.hasMatch()) << boxes.toStdString();
    EXPECT_NEAR(m.captured(1).toDouble(), 448.0, 1.0);
}

TEST(PdfExport, LatinOnlyPagesUseStandardFonts)
{
    TPdfPages pages;
    pages.Page(1);
    pages.Label(rtl::TRect(40, 108, 400, 132), QStringLiteral("Café € naïve"));
    pages.Label(rtl::TRect(40, 208, 400, 232), QStringLiteral("Total"), QStringLiteral("Courier New"));
    // Template style bits: 1 bold, 2 italic.
    TXRLabel styled(&pages.Band());
    styled.SetText(QStringLiteral("Note"));
    styled.SetFontStyle(3);
    pages.Write(styled, rtl::TRect(40, 308, 400, 332));
    pages.Finish();
    const SavedFile file;
    exportPdf(pages.report, file.path);
    EXPECT_TRUE(checksClean(file.path));
    const QString fonts = run("pdffonts", {}, file.path);
    EXPECT_TRUE(fonts.contains(QRegularExpression(QStringLiteral("\nHelvetica +Type 1 +WinAnsi +no +no +no "))))
        << fonts.toStdString();
    EXPECT_TRUE(fonts.contains(QRegularExpression(QStringLiteral("\nCourier +Type 1 +WinAnsi +no +no +no "))))
        << fonts.toStdString();
    EXPECT_TRUE(fonts.contains(QRegularExpression(QStringLiteral("\nHelvetica-BoldOblique +Type 1 +WinAnsi +no +no +no "))))
        << fonts.toStdString();
    EXPECT_FALSE(fonts.contains(QStringLiteral("CID"))) << fonts.toStdString();
    EXPECT_TRUE(pageText(file.path, 1).contains(QStringLiteral("Café € naïve")));
}

// The content of a page: a band's fill and frame, a framed label's clip and text.
TEST(PdfExport, FramesFillsAndLabelBoxes)
{
    TPdfPages pages;
    TXRBand& band = pages.Band();
    band.SetFrame(15);
    band.SetBackgroundColor(QStringLiteral("#FFFF00"));
    pages.Page(1);
    // 0, 100 to 400, 140 pixels: 0, 767 to 300, 737 points.
    pages.Write(band, rtl::TRect(0, 100, 400, 140));
    TXRLabel label(&band);
    label.SetText(QStringLiteral("Ab"));
    label.SetFontSize(12);
    label.SetTextIndent(3);
    label.SetFrame(1 | 4);
    label.SetPenWidth(2);
    label.SetLineColor(QStringLiteral("#FF0000"));
    // 40, 200 to 200, 240 pixels: 30, 692 to 150, 662 points.
    pages.Write(label, rtl::TRect(40, 200, 200, 240));
    pages.Finish();
    const SavedFile file;
    exportPdf(pages.report, file.path);
    const QString qdf = inflated(file.path);
    const QString bandLines = QStringLiteral(
        "q\n0 0 0 RG\n0.20 w\n1 1 0 rg\n0.00 737.00 300.00 30.00 re\nB\nQ\n"
        "q\n0 0 0 RG\n0.20 w\n0.00 737.00 m\n0.00 767.00 l\n300.00 737.00 m\n300.00 767.00 l\n"
        "0.00 767.00 m\n300.00 767.00 l\n0.00 737.00 m\n300.00 737.00 l\nB\nQ\n");
    EXPECT_TRUE(qdf.contains(bandLines)) << qdf.toStdString();
    // The label: its left and upper edges, 0.4 points wide, then the text clipped to the
    // frame, the first baseline 11 points below the upper edge less the indent.
    const QString labelLines = QStringLiteral(
        "q\n1 0 0 RG\n0.40 w\n30.00 662.00 m\n30.00 692.00 l\n30.00 692.00 m\n150.00 692.00 l\nB\nQ\n");
    EXPECT_TRUE(qdf.contains(labelLines)) << qdf.toStdString();
    EXPECT_TRUE(qdf.contains(QStringLiteral(
        "q\n30.00 662.00 120.00 30.00 re\nW n\nq\n0 0 0 rg\nBT\n/F0 12 Tf\n33.00 678.00 Td\n(Ab) Tj\nET\nQ\nQ\n")))
        << qdf.toStdString();
}

TEST(PdfExport, PicturesAndCheckboxes)
{
    TPdfPages pages;
    pages.Page(1);
    TXRImage image(&pages.Band());
    rtl::TBitmap bitmap(20, 10);
    bitmap.Canvas().Brush().Color = rtl::clRed;
    bitmap.Canvas().FillRect(rtl::TRect(0, 0, 20, 10));
    image.AssignPicture(&bitmap);
    // 40 x 20 pixels at 40, 100: 30 x 15 points, its lower edge at 752.
    pages.Write(image, rtl::TRect(40, 100, 80, 120));
    // A shape shows only its picture, over its whole box (no frame part).
    TXRShape shape(&pages.Band());
    pages.Write(shape, rtl::TRect(100, 100, 140, 120));
    TXRCheckbox box(&pages.Band());
    box.SetChecked(true);
    // 40 x 16 pixels: 30 x 12 points, so the box is 9.6 points square in the middle.
    pages.Write(box, rtl::TRect(40, 200, 80, 216));
    pages.Finish();
    const SavedFile file;
    exportPdf(pages.report, file.path);
    EXPECT_TRUE(checksClean(file.path));
    const QString list = run("pdfimages", {QStringLiteral("-list")}, file.path);
    const QStringList rows = list.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    ASSERT_EQ(rows.size(), 3) << list.toStdString();
    EXPECT_TRUE(rows[0].contains(QRegularExpression(QStringLiteral("^ +1 +0 image +40 +20 +rgb ")))) << list.toStdString();
    EXPECT_TRUE(rows[1].contains(QRegularExpression(QStringLiteral("^ +1 +1 image +40 +20 +rgb ")))) << list.toStdString();
    EXPECT_TRUE(rows[2].contains(QRegularExpression(QStringLiteral("^ +1 +2 image +17 +17 +rgb ")))) << list.toStdString();
    const QString qdf = inflated(file.path);
    EXPECT_TRUE(qdf.contains(QStringLiteral("q\n30.00 0 0 15.00 30.00 752.00 cm\n/Img1 Do\nQ\n"))) << qdf.toStdString();
    EXPECT_TRUE(qdf.contains(QStringLiteral("q\n30.00 0 0 15.00 75.00 752.00 cm\n/Img2 Do\nQ\n"))) << qdf.toStdString();
    EXPECT_TRUE(qdf.contains(QStringLiteral("q\n9.60 0 0 9.60 40.20 681.20 cm\n/Img3 Do\nQ\n"))) << qdf.toStdString();
}

namespace {

// The pixels the rendering may differ by: text drawn by another rasteriser, in
// another face of the same metrics, and edges half a pixel apart (the first run
// differed by 3,147 pixels).
constexpr qint64 kRenderedBound = 4000;

// Each page's link texts, by qpdf's JSON of the file.
QList<QStringList> pageLinks(const QString& Path)
{
    const QJsonObject json = QJsonDocument::fromJson(run("qpdf", {QStringLiteral("--json")}, Path).toUtf8()).object();
    QJsonObject objects;
    for (const QJsonValue& part : json.value(QStringLiteral("qpdf")).toArray()) {
        const QJsonObject partObjects = part.toObject();
        for (auto it = partObjects.begin(); it != partObjects.end(); ++it)
            objects.insert(it.key(), it.value());
    }
    auto value = [&](const QString& ref) {
        return objects.value(QStringLiteral("obj:") + ref).toObject().value(QStringLiteral("value")).toObject();
    };
    QList<QStringList> result;
    for (const QJsonValue& page : json.value(QStringLiteral("pages")).toArray()) {
        QStringList links;
        for (const QJsonValue& annot : value(page.toObject().value(QStringLiteral("object")).toString())
                                           .value(QStringLiteral("/Annots"))
                                           .toArray())
            links << value(annot.toString()).value(QStringLiteral("/A")).toObject().value(QStringLiteral("/URI")).toString();
        result << links;
    }
    return result;
}

} // namespace

// An export of pages 2 and 3 puts report page 3's link on its second page.
TEST(PdfExport, LinksStayOnTheirPages)
{
    TPdfPages pages;
    threePages(pages);
    const SavedFile file;
    exportPdf(pages.report, file.path, 2, 3);
    EXPECT_TRUE(checksClean(file.path));
    const QList<QStringList> links = pageLinks(file.path);
    ASSERT_EQ(links.size(), 2);
    EXPECT_TRUE(links[0].isEmpty());
    EXPECT_EQ(links[1], QStringList{QStringLiteral("u:https://e.org/?a=(1)&b=\\x")});
    EXPECT_TRUE(pageText(file.path, 1).contains(QStringLiteral("Page 2")));
}

// A link that would run script (in any letter case, with blanks or controls inside its
// scheme) is left out, as the HTML export leaves it out; web and mail links stay.
TEST(PdfExport, ScriptLinksAreLeftOutAsInHtml)
{
    const struct {
        const char* name;
        QString link;
        bool kept;
    } cases[] = {
        {"web", QStringLiteral("https://e.org/a"), true},
        {"mail", QStringLiteral("mailto:sales@e.org"), true},
        {"javascript", QStringLiteral("javascript:alert(1)"), false},
        {"javascript in capitals with blanks", QStringLiteral(" JavaScript :alert(2)"), false},
        {"javascript with a tab inside", QStringLiteral("java\tscript:alert(3)"), false},
        {"vbscript", QStringLiteral("vbscript:msgbox(4)"), false},
        {"data", QStringLiteral("data:text/html,<script>5</script>"), false},
    };
    TPdfPages pages;
    pages.Page(1);
    QStringList expected;
    int top = 100;
    for (const auto& c : cases) {
        pages.Label(rtl::TRect(40, top, 240, top + 20), QString::fromLatin1(c.name), QStringLiteral("Arial"), 0, 0, c.link);
        top += 30;
        EXPECT_EQ(IsScriptLink(c.link), !c.kept) << c.name;
        if (c.kept)
            expected << QStringLiteral("u:") + c.link;
    }
    pages.Finish();
    const SavedFile file;
    exportPdf(pages.report, file.path);
    EXPECT_TRUE(checksClean(file.path));
    const QList<QStringList> links = pageLinks(file.path);
    ASSERT_EQ(links.size(), 1);
    EXPECT_EQ(links[0], expected);
}

// Links on several pages, one page without any and one link drawn twice on its page:
// each page lists its own annotations, whichever pages the export walked before.
TEST(PdfExport, LinksAcrossPagesSitOnTheirOwnPages)
{
    struct TCase {
        const char* name;
        qint32 start, end;
        QList<QStringList> expected;
    };
    const QString a = QStringLiteral("https://e.org/a"), b = QStringLiteral("mailto:b@e.org"),
                  c = QStringLiteral("https://e.org/c?p=(2)");
    const auto u = [](const QString& link) { return QStringLiteral("u:") + link; };
    const QList<QStringList> pageLinkTexts = {{a, b}, {a, a}, {}, {c, a}};
    TPdfPages pages;
    for (int p = 1; p <= 4; ++p) {
        pages.Page(p);
        pages.Label(rtl::TRect(40, 100, 400, 124), QStringLiteral("Page %1").arg(p));
        // The same link twice on page 2 lies in the same place: one annotation.
        int top = 200;
        for (const QString& link : pageLinkTexts[p - 1]) {
            pages.Label(rtl::TRect(40, top, 240, top + 24), link, QStringLiteral("Arial"), 0, 0, link);
            top += p == 2 ? 0 : 100;
        }
    }
    pages.Finish();
    const TCase cases[] = {
        {"all pages", -1, -1, {{u(a), u(b)}, {u(a)}, {}, {u(c), u(a)}}},
        {"from page 2", 2, 4, {{u(a)}, {}, {u(c), u(a)}}},
        {"the last page alone", 4, 4, {{u(c), u(a)}}},
    };
    for (const TCase& test : cases) {
        const SavedFile file;
        exportPdf(pages.report, file.path, test.start, test.end);
        EXPECT_TRUE(checksClean(file.path)) << test.name;
        EXPECT_EQ(pageLinks(file.path), test.expected) << test.name;
    }
}

// A font first drawn on the last page with Cyrillic text is embedded with its
// character map; a font drawn in Latin on page 1 and in Cyrillic only on the last page
// keeps its standard entry for the pages before and is embedded for the last.
TEST(PdfExport, CyrillicFirstDrawnOnTheLastPageIsEmbeddedWithItsCharacterMap)
{
    TPdfPages pages;
    for (int p = 1; p <= 3; ++p) {
        pages.Page(p);
        pages.Label(rtl::TRect(40, 100, 400, 124), QStringLiteral("Total %1").arg(p), QStringLiteral("Times New Roman"));
    }
    pages.Label(rtl::TRect(40, 200, 400, 224), QStringLiteral("Дніпро Трейд"), QStringLiteral("Courier New"));
    pages.Label(rtl::TRect(40, 300, 400, 324), QStringLiteral("Підсумок"), QStringLiteral("Times New Roman"));
    pages.Finish();
    const SavedFile file;
    exportPdf(pages.report, file.path);
    EXPECT_TRUE(checksClean(file.path));
    const QString fonts = run("pdffonts", {}, file.path);
    for (const char* line : {"\n[A-Z]{6}\\+LiberationMono +CID TrueType +Identity-H +yes +yes +yes ",
                             "\n[A-Z]{6}\\+LiberationSerif +CID TrueType +Identity-H +yes +yes +yes ",
                             "\nTimes-Roman +Type 1 +WinAnsi +no +no +no "})
        EXPECT_TRUE(fonts.contains(QRegularExpression(QString::fromLatin1(line)))) << line << "\n" << fonts.toStdString();
    EXPECT_FALSE(fonts.contains(QStringLiteral("Courier "))) << fonts.toStdString();
    for (int p = 1; p <= 3; ++p)
        EXPECT_TRUE(pageText(file.path, p).contains(QStringLiteral("Total %1").arg(p))) << p;
    const QString last = pageText(file.path, 3);
    for (const QString& text : {QStringLiteral("Дніпро Трейд"), QStringLiteral("Підсумок")})
        EXPECT_TRUE(last.contains(text)) << last.toStdString();
}

TEST(PdfExport, AFileThatCannotBeCreatedRaises)
{
    TPdfPages pages;
    threePages(pages);
    TxrReportExportPdf exporter(pages.report);
    exporter.FileName = QStringLiteral("/nonexistent-folder/x.pdf");
    EXPECT_THROW(exporter.Execute(), rtl::Exception);
}

TEST(PdfExport, AFailedWriteRaisesNamingTheFile)
{
    TPdfPages pages;
    threePages(pages);
    TxrReportExportPdf exporter(pages.report);
    QTemporaryDir dir;
    exporter.FileName = dir.filePath(QStringLiteral("full.pdf"));
    try {
        const tlytest::TFileSizeLimit full(256);
        exporter.Execute();
        ADD_FAILURE() << "no error";
    } catch (const rtl::Exception& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Cannot write file \"%1\".").arg(exporter.FileName)))
            << e.Message().toStdString();
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

// The probe exports a static report file: pages 2 to 3 of three.
TEST(PdfExport, ProbeExportsAStaticReportFile)
{
    TPdfPages pages;
    threePages(pages);
    const SavedFile file;
    const QString srq = file.dir.filePath(QStringLiteral("r.srq"));
    pages.report.SaveStaticReport(srq);
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("ExportReportToFile"),
                                {QStringList{srq, file.path, "pdf", "2", "3", "DocTitle=T|Author=A"}.join('\t')}),
              QStringList{QStringLiteral("1/2\t2/2")});
    EXPECT_TRUE(checksClean(file.path));
    const QString info = run("pdfinfo", {}, file.path);
    for (const char* line : {"Title: +T\n", "Author: +A\n", "Pages: +2\n"})
        EXPECT_TRUE(info.contains(QRegularExpression(QString::fromUtf8(line)))) << line << "\n" << info.toStdString();
    EXPECT_TRUE(pageText(file.path, 2).contains(QStringLiteral("Дніпро Трейд 3")));
}

namespace {

// Page 1 as the engine draws it for the preview, saved as PNG.
void paintFirstPage(TXRReport& Report, const QString& Png)
{
    const TxrReportPageOptions& options = *Report.PageOptions();
    rtl::TBitmap page(options.PageW(), options.PageH());
    Report.DrawPageEx(page.Canvas(), nullptr, false, 1, options.PageW(), options.PageH());
    page.SaveToFile(Png);
}

// One page of a framed and filled band, one-line labels, a picture and a check box;
// Shift moves the band down by that many pixels.
void picturePage(TPdfPages& pages, int Shift)
{
    TXRBand& band = pages.Band();
    band.SetFrame(15);
    band.SetBackgroundColor(QStringLiteral("#C0C0FF"));
    pages.Page(1);
    pages.Write(band, rtl::TRect(0, 100 + Shift, 794, 160 + Shift));
    pages.Label(rtl::TRect(40, 110, 300, 134), QStringLiteral("Sales by region"));
    pages.Label(rtl::TRect(400, 110, 600, 134), QStringLiteral("1,234.56"), QStringLiteral("Arial"), 1, 15);
    TXRImage image(&band);
    rtl::TBitmap bitmap(60, 40);
    bitmap.Canvas().Brush().Color = rtl::clRed;
    bitmap.Canvas().FillRect(rtl::TRect(0, 0, 60, 40));
    image.AssignPicture(&bitmap);
    pages.Write(image, rtl::TRect(40, 200, 100, 240));
    TXRCheckbox box(&band);
    box.SetChecked(true);
    pages.Write(box, rtl::TRect(200, 200, 240, 224));
    pages.Finish();
}

// The number of pixels that differ by more than 20 % between the model's page and the
// PDF's page rendered at 96 pixels per inch, cut to the model's size.
qint64 renderedDifference(TXRReport& Painted, TXRReport& Exported, const QTemporaryDir& Dir)
{
    const QString png = Dir.filePath(QStringLiteral("model.png"));
    paintFirstPage(Painted, png);
    const QString pdf = Dir.filePath(QStringLiteral("e.pdf"));
    exportPdf(Exported, pdf);
    const QString rendered = Dir.filePath(QStringLiteral("pdf"));
    const QSize size(Painted.PageOptions()->PageW(), Painted.PageOptions()->PageH());
    tlytest::runProgram(pdftest::tool("pdftoppm"),
                        {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                         QStringLiteral("-x"), QStringLiteral("0"), QStringLiteral("-y"), QStringLiteral("0"),
                         QStringLiteral("-W"), QString::number(size.width()), QStringLiteral("-H"),
                         QString::number(size.height()), pdf, rendered});
    QProcess compare;
    compare.start(pdftest::tool("compare"), {QStringLiteral("-metric"), QStringLiteral("AE"), QStringLiteral("-fuzz"),
                                             QStringLiteral("20%"), png, rendered + QStringLiteral(".png"),
                                             QStringLiteral("null:")});
    compare.waitForFinished(60000);
    bool ok = false;
    const qint64 pixels = QString::fromLatin1(compare.readAllStandardError()).trimmed().toLongLong(&ok);
    EXPECT_TRUE(ok) << "compare gave no pixel count";
    return ok ? pixels : -1;
}

} // namespace

// Frames, fills, a picture, a check box and one-line labels land where the engine draws
// them; the same page with the band moved by 5 pixels does not.
TEST(PdfExport, RenderedPageMatchesTheEnginesDrawing)
{
    const QTemporaryDir dir;
    TPdfPages pages;
    picturePage(pages, 0);
    // The PDF keeps what stands in the margins; the preview would blank them.
    pages.report.PageOptions()->SetClearMargins(false);
    const qint64 same = renderedDifference(pages.report, pages.report, dir);
    EXPECT_GE(same, 0);
    EXPECT_LE(same, kRenderedBound) << same;
    TPdfPages moved;
    picturePage(moved, 5);
    const qint64 differs = renderedDifference(pages.report, moved.report, dir);
    EXPECT_GT(differs, kRenderedBound) << differs;
}

// The dispatcher runs the PDF kind through the factory start-up installs, with the
// title and author of the options.
TEST(PdfExport, TheDispatcherExportsThePdfKind)
{
    TPdfPages pages;
    threePages(pages);
    TxrReportExportOptions options;
    options.DocTitle = QStringLiteral("Sales");
    options.Author = QStringLiteral("Ann");
    options.PageStart = 2;
    options.PageEnd = 9;
    const SavedFile file;
    ExportReportToFile(pages.report, file.path, retPdf, options);
    EXPECT_TRUE(checksClean(file.path));
    const QString info = run("pdfinfo", {}, file.path);
    for (const char* line : {"Title: +Sales\n", "Author: +Ann\n", "Pages: +2\n"})
        EXPECT_TRUE(info.contains(QRegularExpression(QString::fromUtf8(line)))) << line << "\n" << info.toStdString();
}
