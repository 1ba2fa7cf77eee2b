// Drawing prepared pages: page streams recorded by the writer are replayed onto the
// preview's page pictures, a zoomed picture with its frame, a PDF page in own print
// mode and the printer of the private scheduler. The pictures are read back by
// ImageMagick, the PDF pages by poppler's tools.

#include "xrreport/ImagePixels.h"
#include "support/OutsideTools.h"
#include "support/GuiTestApplication.h"
#include "support/TestSupport.h"

#include "platform/graphics/DeviceMetrics.h"
#include "platform/graphics/QtCanvas.h"
#include "platform/printing/Printer.h"
#include "platform/printing/ScopedPrinter.h"
#include "platform/rtl/rtlMath.h"
#include "platform/rtl/rtlStreams.h"
#include "xrreport/engine/XRReport.h"
#include "xrreport/model/xrBand.h"
#include "xrreport/model/xrCheckboxes.h"
#include "xrreport/model/xrLabel.h"
#include "xrreport/pages/xrPageDrawing.h"
#include "xrreport/pages/xrPageImage.h"
#include "xrreport/model/xrPageOptions.h"
#include "xrreport/model/xrPageStream.h"
#include "xrreport/pages/xrPageStreamFormat.h"
#include "xrreport/model/xrReportState.h"
#include "xrreport/model/xrReportUtils.h"
#include "xrreport/pages/xrStaticReport.h"

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Colours are compared as plain strings with what ImageMagick's helpers return, so the form
// matters: a hash sign, six digits and capital letters.
const QString White = QStringLiteral("#FFFFFF");
const QString Yellow = QStringLiteral("#FFFF00");
const QString Blue = QStringLiteral("#0000FF");
const QString Green = QStringLiteral("#00FF00");
const QString Red = QStringLiteral("#FF0000");
const QString Magenta = QStringLiteral("#FF00FF");

// Margins of 10 mm are 38 pixels (37.8) on every side of the 794 x 1123 page.
constexpr int Margin = 38;

// Two pages: on page 1 a yellow data band with a blue shape, the label "Hello" and a
// green frame-only object (code 100), and a red free shape in the top-left margin;
// on page 2 a green shape lower down.
struct PreparedPages {
    TXRReport report;
    rtl::TMemoryStream stream;
    // Kept so that a test can record the same label again or list it among the components that
    // wait for the final pass.
    TXRLabel* label = nullptr;

    // Sets the page options first, then writes the header, then records the objects page by page.
    // The header has to come before the first OpenPage, and the options are in place by the time
    // it is written.
    explicit PreparedPages(bool clearMargins = true, const QString& labelText = QStringLiteral("Hello"))
    {
        tlytest::ensureGuiApplication();
        report.SetStream(&stream);
        TxrReportPageOptions& page = *report.PageOptions();
        page.SetLeftMarginMM(10);
        page.SetTopMarginMM(10);
        page.SetRightMarginMM(10);
        page.SetBottomMarginMM(10);
        page.SetClearMargins(clearMargins);
        HeaderToStream(report, stream);

        TXRBand& band = *report.Bands(DataBandIndex);
        band.SetBackgroundColor(Yellow);
        TXRShape* shape = new TXRShape(&band);
        shape->SetBackgroundColor(Blue);
        label = new TXRLabel(&band);
        label->SetText(labelText);
        label->SetFontName(QStringLiteral("Arial"));
        label->SetFontSize(12);
        TXRPrintable* plain = new TXRPrintable(&band);
        plain->SetBackgroundColor(Green);
        TXRShape* free = new TXRShape(&report);
        free->SetBackgroundColor(Red);
        free->SetPenStyle(int(rtl::TPenStyle::psClear));

        TPageStreamWriter writer(report);
        writer.OpenPage(1);
        // The band spans x 38 to 756, from margin to margin, so a point such as (45, 105) shows
        // the band's own background with no other object over it.
        write(writer, band, {Margin, 100, 794 - Margin, 200});
        write(writer, *shape, {100, 120, 160, 160});
        write(writer, *label, {200, 120, 400, 150});
        write(writer, *plain, {500, 120, 540, 160});
        // This rectangle ends at 30, inside the 38-pixel margin. It therefore shows up only when
        // the margins are not cleared, which is what the clearMargins parameter decides.
        write(writer, *free, {5, 5, 30, 30});
        writer.OpenPage(2);
        // The same shape object is recoloured after page 1 was recorded. Page 1 must still draw it
        // blue, as a record holds the colour the object had when it was written.
        shape->SetBackgroundColor(Green);
        write(writer, *shape, {100, 300, 200, 400});
        writer.Finish();
    }

    // Takes the rectangle by value, so callers can pass a braced list while WriteRecord gets a
    // named variable, as it does in the tests that call it directly.
    static void write(TPageStreamWriter& writer, TXRPrintable& object, rtl::TRect r)
    {
        writer.WriteRecord(object, r);
    }
};

// A pixel missing from the table gives "(none)", which equals no colour, so a lookup outside the
// picture shows up as a mismatch instead of an empty string.
QString at(const QHash<QString, QString>& pixels, int x, int y)
{
    return pixels.value(QStringLiteral("%1,%2").arg(x).arg(y), QStringLiteral("(none)"));
}

// Named points of a picture and the colours expected there, read in one go.
using ExpectedColours = QList<std::tuple<const char*, QPoint, QString>>;

// Collects all the points first, so that one call reads them, and relies on the colours coming
// back in the order of the points. Should fewer come back, value(i) yields an empty string and the
// expectation fails with the point's name; nothing is indexed past the end.
void expectColours(const QImage& image, const ExpectedColours& expected)
{
    QList<QPoint> points;
    for (const auto& [what, p, colour] : expected)
        points << p;
    const QStringList read = imageMagickColours(image, points);
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(read.value(i), std::get<2>(expected[i])) << std::get<0>(expected[i]);
}

// Device metrics of a paged device (the PDF writer standing in for a printer) for a
// scope; the start-up's "no printer" afterwards.
class ScopedPagedDevice {
public:
    // The provider is installed before InitDeviceMetrics, which takes the metrics from it. The
    // device is held as a raw pointer, so it has to outlive this object: declare the writer first
    // and the scope after it.
    explicit ScopedPagedDevice(QPagedPaintDevice* device)
    {
        rtl::SetDeviceMetricsProvider(std::make_shared<rtl::TPagedDeviceMetricsProvider>(device));
        InitDeviceMetrics();
    }
    ~ScopedPagedDevice()
    {
        // The metrics are read again after the provider is replaced, so that later tests don't go
        // on with the paged device's resolution and offsets.
        rtl::SetDeviceMetricsProvider(std::make_shared<rtl::TNoPrinterMetricsProvider>());
        InitDeviceMetrics();
    }
};

// The printer's physical offsets in screen pixels, as the formatting run sets them.
void setPrinterOffsets(TXRReport& report)
{
    TxrReportPageOptions& page = *report.PageOptions();
    const TXRDeviceMetrics& m = report.Metrics();
    // Converts printer pixels to screen pixels with rounding. For example 5 mm at 300 per inch are
    // 59 printer pixels, and 59 * 96 / 300 = 18.88 gives 19.
    page.Fosx = rtl::MulDiv(m.PrinterOffsetX, m.ScreenPixelsPerInchX, m.PrinterPixelsPerInchX);
    page.Fosy = rtl::MulDiv(m.PrinterOffsetY, m.ScreenPixelsPerInchY, m.PrinterPixelsPerInchY);
    page.FPageW = m.PageWidthPix;
    page.FPageH = m.PageHeightPix;
}

// Page 1 of a PDF at 96 per inch, as poppler renders it.
QImage renderedAt96(const QString& pdf)
{
    // With -singlefile pdftoppm adds only the extension to the base name and no page number, so
    // the picture is found at base + ".png". At 96 per inch an A4 page comes out in the preview's
    // own pixels, which lets the tests use the same coordinates for both.
    const QString base = pdf + QStringLiteral("-96");
    // Starts at -1, so a run that never sets the exit code fails the check below as well.
    int code = -1;
    tlytest::runProgram(tool("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"),
                                           QStringLiteral("-singlefile"), QStringLiteral("-f"), QStringLiteral("1"),
                                           pdf, base},
                        &code);
    EXPECT_EQ(code, 0);
    return QImage(base + QStringLiteral(".png"));
}

// Returns the program's output even when the exit code is wrong. The check is an EXPECT because
// gtest's ASSERT macros can only be used in functions that return void; the caller's own
// expectations then judge the output.
QString run(const char* program, const QStringList& args)
{
    int code = -1;
    const QString out = tlytest::runProgram(tool(program), args, &code);
    EXPECT_EQ(code, 0) << program;
    return out;
}

} // namespace

TEST(PageDrawing, ThePreviewShowsThePageItsRecordsAndNothingOfOtherPages)
{
    // Each case names a page, whether its margins are cleared, and the points to read. Points that
    // belong to the other page are listed as white, which shows that replaying stops at the page's
    // own records.
    struct Case {
        const char* name;
        int page;
        bool clearMargins;
        ExpectedColours points;
    };
    const Case cases[] = {
        {"page 1, margins cleared", 1, true,
         {{"band background", {45, 105}, Yellow},
          {"shape", {130, 140}, Blue},
          {"frame-only object", {520, 140}, Green},
          {"free object in the margin", {15, 15}, White},
          {"page 2's shape", {150, 350}, White}}},
        {"page 1, margins kept", 1, false,
         {{"free object in the margin", {15, 15}, Red}, {"shape", {130, 140}, Blue}}},
        {"page 2", 2, true,
         {{"page 2's shape", {150, 350}, Green}, {"page 1's band", {45, 105}, White}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PreparedPages pages(c.clearMargins);
        TXRPageImage image1(794, 1123);
        // Both pictures start out magenta, a colour no object uses. White at (0, 0) afterwards
        // proves that the page picture was cleared, and magenta left in the second picture proves
        // that it wasn't touched.
        image1.Canvas().Brush().Color = 0xFF00FF;
        image1.Canvas().FillRect(rtl::TRect(0, 0, 794, 1123));
        TXRPageImage image2(100, 100);
        image2.Canvas().Brush().Color = 0xFF00FF;
        image2.Canvas().FillRect(rtl::TRect(0, 0, 100, 100));
        // Drawing for the screen turns FVisible on. The printer test below checks the opposite,
        // that it stays off when the page goes to the printer.
        EXPECT_FALSE(pages.report.FVisible);
        pages.report.DrawPage(false, false, c.page, 100, image1, &image2, nullptr);
        EXPECT_TRUE(pages.report.FVisible);
        ExpectedColours points = c.points;
        // (0, 0) lies outside every object, even the free shape that begins at 5, so it is white
        // whether or not the margins are cleared.
        points.append({"the whole picture cleared first", {0, 0}, White});
        expectColours(image1.Bitmap.Image(), points);
        expectColours(image2.Bitmap.Image(), {{"a visible page picture leaves the zoomed one alone", {50, 50}, Magenta}});
    }
}

TEST(PageDrawing, TheLabelIsDrawnInItsRectangle)
{
    PreparedPages pages;
    TXRPageImage image1(794, 1123);
    pages.report.DrawPage(false, false, 1, 100, image1, nullptr, nullptr);
    // Cuts out exactly the label's rectangle, (200, 120) to (400, 150), so the offsets measured
    // below count from the label's own corner.
    const QImage label = image1.Bitmap.Image().copy(200, 120, 200, 30);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("label.png"));
    ASSERT_TRUE(label.save(path));
    int code = -1;
    // The ink on the yellow band: ImageMagick trims the band's colour away.
    const QString box = tlytest::runProgram(QStringLiteral("convert"),
                                            {path, QStringLiteral("-fuzz"), QStringLiteral("10%"), QStringLiteral("-trim"),
                                             QStringLiteral("-format"), QStringLiteral("%@"), QStringLiteral("info:")},
                                            &code);
    ASSERT_EQ(code, 0) << "ImageMagick's convert is needed";
    // The "%@" format prints the box left after trimming as width x height + x + y. Splitting at
    // "x" and "+" turns a box such as 36x11+2+3 into the four numbers 36, 11, 2 and 3, in that
    // order. Broad limits are used because the exact ink depends on the font in use.
    const QStringList p = box.trimmed().split(QRegularExpression(QStringLiteral("[x+]")));
    ASSERT_EQ(p.size(), 4) << qPrintable(box);
    EXPECT_GT(p[0].toInt(), 25) << "the word's width in pixels";
    EXPECT_LT(p[0].toInt(), 60);
    EXPECT_GT(p[1].toInt(), 6) << "the word's height";
    EXPECT_LT(p[2].toInt(), 10) << "left-aligned near the rectangle's left edge";
}

TEST(PageDrawing, AZoomedPictureGetsThePageScaledAndAFrameBelow96Percent)
{
    struct Case {
        const char* name;
        int zoom;
        QString corner, rightTop, rightBottom;
    };
    // The zoomed picture of 397 x 562 (50 %) or 762 x 1078 (96 %): the page inside
    // (1, 1) .. (w - 3, h - 3); the frame's outline at (0, 0), its shadow's end cut in
    // button face at the top right, the shadow at the bottom right.
    const Case cases[] = {
        {"50 %", 50, QStringLiteral("#000000"), QStringLiteral("#D4D0C8"), QStringLiteral("#000000")},
        {"96 %, no frame", 96, White, White, White},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PreparedPages pages;
        TXRPageImage image1(794, 1123);
        // An invisible page picture is what makes DrawPage fill the zoomed one. With image1 left
        // visible, as in the first test, image2 stays as it was.
        image1.Visible = false;
        // At 50 % this gives 397 and, with 561.5 rounded up, 562. At 96 % it gives 762 and 1078.
        const int w = qRound(794 * c.zoom / 100.0), h = qRound(1123 * c.zoom / 100.0);
        TXRPageImage image2(w, h);
        pages.report.DrawPage(false, false, 1, c.zoom, image1, &image2, nullptr);
        // The products are divided as integers, so the points are cut down to whole pixels. At 50
        // % the shape's point is 1 + 130 * 393 / 794 = 65 and 1 + 140 * 558 / 1123 = 70, which is
        // well inside the scaled shape. At 96 % the same formula gives (125, 134).
        const QPoint shape(1 + 130 * (w - 4) / 794, 1 + 140 * (h - 4) / 1123);
        const QPoint plain(1 + 520 * (w - 4) / 794, 1 + 140 * (h - 4) / 1123);
        // Page (130, 140), inside the shape, maps to 1 + 130 (w - 4) / 794, 1 + 140 (h - 4) / 1123.
        expectColours(image2.Bitmap.Image(), {{"outline", {0, 0}, c.corner},
                                               {"top right", {w - 1, 0}, c.rightTop},
                                               {"bottom right", {w - 1, h - 1}, c.rightBottom},
                                               {"shape", shape, Blue},
                                               {"frame-only object", plain, Green}});
        expectColours(image1.Bitmap.Image(), {{"the page picture is drawn too", {130, 140}, Blue}});
    }
}

TEST(PageDrawing, TheSmallFrameIsDrawnPixelByPixel)
{
    // A 10 x 8 picture: K window text, F button face, . untouched.
    const char* const framed[] = {
        "KKKKKKKKFF",
        "K......KFF",
        "K......KFF",
        "K......KKK",
        "K......KKK",
        "KKKKKKKKKK",
        "FFKKKKKKKK",
        "FFKKKKKKKK",
    };
    const char* const untouched[] = {
        "..........", "..........", "..........", "..........",
        "..........", "..........", "..........", "..........",
    };
    struct Case { int zoom; const char* const* rows; };
    // 95 and 96 pin down the limit from both sides: 95 % still gets a frame and 96 % gets none.
    for (const Case c : {Case{50, framed}, Case{95, framed}, Case{96, untouched}, Case{100, untouched}}) {
        SCOPED_TRACE(c.zoom);
        TXRReport report;
        TXRPageImage image(10, 8);
        // Green marks the pixels that the frame must leave alone, since neither of the frame's
        // colours is green.
        image.Canvas().Brush().Color = 0x00FF00;
        image.Canvas().FillRect(rtl::TRect(0, 0, 10, 8));
        report.DrawPreviewSmallFrame(image, c.zoom);
        const QHash<QString, QString> px = imageMagickPixels(image.Bitmap.Image());
        for (int y = 0; y < 8; ++y) {
            // Each row is rebuilt as text, so a failure shows the whole row next to the expected
            // one. Any colour other than the three known ones becomes a question mark, which no
            // expected row contains.
            QString row;
            for (int x = 0; x < 10; ++x) {
                const QString colour = at(px, x, y);
                row += colour == QLatin1String("#000000") ? u'K' : colour == QLatin1String("#D4D0C8") ? u'F'
                     : colour == Green                   ? u'.'
                                                         : u'?';
            }
            EXPECT_EQ(row, QString::fromLatin1(c.rows[y])) << "row " << y;
        }
        // Compares the array's address, not its contents, to tell the framed cases from the
        // untouched ones. The pen's colour is checked only where a frame was drawn.
        if (c.rows == framed) {
            EXPECT_EQ(image.Canvas().Pen().Color, rtl::clWindowText) << "the pen ends in window text";
        }
    }
}

TEST(PageDrawing, TheCanvasIsLeftInAKnownState)
{
    PreparedPages pages;
    TXRPageImage image(794, 1123);
    rtl::TCanvas& canvas = image.Canvas();
    // Brush, pen, font and background mode are all given unusual values first, so the checks below
    // can tell what the drawing resets from what it keeps.
    canvas.Brush() = rtl::TBrush{0x0000FF, rtl::TBrushStyle::bsClear};
    canvas.Pen() = rtl::TPen{0x0000FF, 3, rtl::TPenStyle::psDash, rtl::TPenMode::pmXor};
    canvas.Font().Style = rtl::fsBold | rtl::fsItalic;
    canvas.Font().Color = 0x0000FF;
    canvas.Font().Height = -30;
    canvas.Font().Name = QStringLiteral("Courier New");
    canvas.SetBkMode(rtl::OPAQUE);
    QImage outerImage(1, 1, QImage::Format_RGB32);
    // The outer canvas serves only as the source of a font height, so a picture of one pixel is
    // enough.
    rtl::TQtCanvas outer(&outerImage);
    outer.Font().Height = -20;

    pages.report.DrawPageEx(canvas, &outer, false, 1, 794, 1123);
    // After a page was drawn to its end, the brush is solid white and the pen is one pixel wide,
    // solid and in copy mode. The font loses its style and colour but keeps its name, and its
    // height comes from the outer canvas.
    EXPECT_EQ(canvas.Brush(), (rtl::TBrush{rtl::clWhite, rtl::TBrushStyle::bsSolid}));
    EXPECT_EQ(canvas.Pen(), (rtl::TPen{0x0000FF, 1, rtl::TPenStyle::psSolid, rtl::TPenMode::pmCopy}))
        << "the pen keeps its colour";
    EXPECT_EQ(canvas.Font().Style, 0);
    EXPECT_EQ(canvas.Font().Color, rtl::clWindowText);
    EXPECT_EQ(canvas.Font().Height, -20) << "the outer form's font height";
    EXPECT_EQ(canvas.Font().Name, QStringLiteral("Courier New"));
    EXPECT_EQ(canvas.BkMode(), rtl::OPAQUE) << "the drawing's background mode is undone";

    // The first call left the height at -20, so it is set to -30 again. Otherwise the check
    // couldn't tell a height that was kept from one taken over earlier.
    canvas.Font().Height = -30;
    pages.report.DrawPageEx(canvas, nullptr, false, 1, 794, 1123);
    EXPECT_EQ(canvas.Font().Height, -30) << "no outer form: the height stays";
}

namespace {

// A formatting run still writing: the header, then page 1, open, with a blue shape.
struct RunningPages {
    // The order of the members matters: the state guard, the writer and the shape are all built
    // from pages.report, so pages must come first. Members are destroyed in reverse order, so
    // those three also go before the report does.
    PreparedPages pages;
    TReportStateGuard state{pages.report};
    TPageStreamWriter writer{pages.report};
    TXRShape shape{pages.report.Bands(DataBandIndex)};

    RunningPages()
    {
        state.Formatting();
        // PreparedPages has already written two finished pages to this stream. They are dropped
        // and the header is written anew, so the stream holds just the pages this run writes.
        // Finish is never called, which leaves the last page open.
        pages.stream.Clear();
        HeaderToStream(pages.report, pages.stream);
        writer.OpenPage(1);
        shape.SetBackgroundColor(Blue);
        rtl::TRect r(100, 120, 160, 160);
        writer.WriteRecord(shape, r);
    }
};

} // namespace

TEST(PageDrawing, AFailingRecordLeavesTheCanvasAndTheWritersPositionAsTheyWere)
{
    // The open page's last record is cut short after its code.
    RunningPages running;
    PreparedPages& pages = running.pages;
    // Only the record's code is written and none of its data, so replaying gets past the blue
    // shape and then fails on this record.
    pages.stream.WriteInt32(prcLabel);
    const qint64 end = pages.stream.Position();

    TXRPageImage image(794, 1123);
    rtl::TCanvas& canvas = image.Canvas();
    canvas.SetMapMode(rtl::MM_ANISOTROPIC);
    // A window of 2 over a viewport of 1 halves all coordinates. The page point (130, 140)
    // therefore lands at (65, 70), the point read at the end.
    canvas.SetWindowExt(QSize(2, 2));
    canvas.SetViewportExt(QSize(1, 1));
    canvas.Brush().Color = 0x0000FF;
    canvas.SetBkMode(rtl::OPAQUE);
    const QTransform transform = canvas.Transform();
    try {
        pages.report.DrawPageEx(canvas, nullptr, false, 1, 794, 1123);
        ADD_FAILURE() << "a cut record was drawn";
    } catch (const EInvalidReportStructure& e) {
        EXPECT_EQ(e.Message(), InvalidReportStructureMessage);
    }
    // After a failure the canvas has the caller's transform, mapping mode, brush colour and
    // background mode again. This differs from a page drawn to its end, which leaves a solid white
    // brush.
    EXPECT_EQ(canvas.Transform(), transform);
    EXPECT_EQ(canvas.MapMode(), rtl::MM_ANISOTROPIC);
    EXPECT_FALSE(canvas.ClipRect().has_value()) << "the margins' clip is gone";
    EXPECT_EQ(canvas.Brush().Color, rtl::TColor(0x0000FF));
    EXPECT_EQ(canvas.BkMode(), rtl::OPAQUE);
    EXPECT_EQ(pages.stream.Position(), end) << "the writer goes on where it was";
    expectColours(image.Bitmap.Image(),
                  {{"the records before the cut one were drawn, halved by the mapping", {65, 70}, Blue}});
}

TEST(PageDrawing, APageDrawnWhileTheRunWritesKeepsTheWritersPosition)
{
    RunningPages running;
    PreparedPages& pages = running.pages;
    // Opening page 2 closes page 1, so the stream now holds one closed and one open page. The same
    // blue shape lies on both, but at places that don't overlap, so each picture tells which page
    // was replayed.
    running.writer.OpenPage(2);
    rtl::TRect r(100, 300, 200, 400);
    running.writer.WriteRecord(running.shape, r);
    const qint64 end = pages.stream.Position();

    for (int page : {1, 2}) {
        SCOPED_TRACE(page);
        TXRPageImage image(794, 1123);
        pages.report.DrawPage(false, false, page, 100, image, nullptr, nullptr);
        // Drawing moves the stream's position to read the records. It has to be back at the end
        // afterwards, or the writer's next record would overwrite earlier ones.
        EXPECT_EQ(pages.stream.Position(), end);
        expectColours(image.Bitmap.Image(), {{"the closed page's shape", {130, 140}, page == 1 ? Blue : White},
                                              {"the open page's shape, up to the stream's end", {150, 350},
                                               page == 2 ? Blue : White}});
    }
}

TEST(PageDrawing, APageDrawnBeforeTheFinalPassShowsDotsForValuesThatWaitForThePageCount)
{
    // The label recorded with its anchor during the first pass draws exactly as one
    // recorded with "..." as its text.
    const auto drawn = [](const QString& text, bool marked) {
        PreparedPages pages(true, text);
        pages.report.FDoublePass = marked;
        if (marked)
            pages.report.FDoublePassComponents = {pages.label};
        pages.stream.Clear();
        HeaderToStream(pages.report, pages.stream);
        TPageStreamWriter writer(pages.report);
        writer.OpenPage(1);
        rtl::TRect r(200, 120, 400, 150);
        writer.WriteRecord(*pages.label, r);
        writer.Finish();
        TXRPageImage image(794, 1123);
        pages.report.DrawPage(false, false, 1, 100, image, nullptr, nullptr);
        return image.Bitmap.Image();
    };
    const QImage dots = drawn(QStringLiteral("..."), false);
    const QImage waiting = drawn(QStringLiteral("Page 1 of 12"), true);
    const QImage plain = drawn(QStringLiteral("Page 1 of 12"), false);
    EXPECT_TRUE(waiting == dots);
    // The same text without the mark must look different from the dots. Without this check, a
    // drawing that showed no text at all would pass the comparison above.
    EXPECT_FALSE(plain == dots);
}

TEST(PageDrawing, OwnPrintModePutsPagePixelsAtTheirPhysicalPlaceOnThePrintedPage)
{
    REQUIRE_TOOL("pdftoppm");
    REQUIRE_TOOL("pdftotext");
    REQUIRE_TOOL("pdffonts");
    REQUIRE_TOOL("pdfinfo");
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("own.pdf"));
    {
        QPdfWriter writer(pdf);
        writer.setResolution(300);
        // 5 mm unprintable on every side: the canvas's origin is 59 printer pixels in.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(5, 5, 5, 5),
                                         QPageLayout::Millimeter));
        ScopedPagedDevice device(&writer);
        ASSERT_EQ(PrinterPixelsPerInchX(), 300);
        // The margins are kept, so that the red free shape is drawn and can show where the
        // printer's offsets cut it.
        PreparedPages pages(false);
        setPrinterOffsets(pages.report);
        ASSERT_EQ(pages.report.PageOptions()->osx(), 19);
        QPainter painter(&writer);
        rtl::TQtCanvas canvas(&painter, true);
        canvas.SaveDC();
        // Page pixels count from the paper's edge, while the canvas begins at the printable area.
        // Page pixel 130 lies 130 * 300 / 96 = 406 printer pixels from the edge, so it must be
        // drawn about 347 pixels from the canvas's origin. SaveDC and RestoreDC keep this mapping
        // to the one page.
        MapPageForOwnPrintMode(canvas, pages.report.Metrics(), pages.report.PageOptions()->osx(),
                               pages.report.PageOptions()->osy());
        pages.report.DrawPageEx(canvas, nullptr, true, 1, 0, 0);
        canvas.RestoreDC();
        painter.end();
    }
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(run("pdfinfo", {pdf}));
    ASSERT_TRUE(size.hasMatch());
    // A4 is 210 x 297 mm, which rounds to 595 x 842 points.
    EXPECT_EQ(qRound(size.captured(1).toDouble()), 595);
    EXPECT_EQ(qRound(size.captured(2).toDouble()), 842);
    EXPECT_TRUE(run("pdftotext", {QStringLiteral("-layout"), pdf, QStringLiteral("-")}).contains(QStringLiteral("Hello")));
    // The label asks for Arial, but the test expects Liberation Sans in the PDF, so it depends on
    // the system substituting that font.
    EXPECT_TRUE(run("pdffonts", {pdf}).contains(QStringLiteral("LiberationSans")));

    // The free shape covers 5 to 30 in both directions. Point (25, 25) lies beyond the offset of
    // 19 and is red, while (10, 10) is inside the shape but before the offset, so it is cut off
    // and stays white.
    expectColours(renderedAt96(pdf), {{"the shape where the preview has it", {130, 140}, Blue},
                                      {"band background", {45, 105}, Yellow},
                                      {"frame-only object", {520, 140}, Green},
                                      {"the free object inside the printable area", {25, 25}, Red},
                                      {"clipped at the printer's offsets (19 pixels)", {10, 10}, White}});
}

namespace {

// The private scheduler's printer for a scope, its page metrics read.
struct SchedulerPrinter {
    // Held by pointer so that the destructor can end the printer's scope before it reads the
    // metrics again. A plain member would be destroyed only after the destructor's body, and the
    // metrics would still be read from the scheduler's printer.
    std::unique_ptr<rtl::TScopedPrinter> scope;
    SchedulerPrinter()
    {
        scope = std::make_unique<rtl::TScopedPrinter>();
        InitDeviceMetrics();
    }
    ~SchedulerPrinter()
    {
        scope.reset();
        InitDeviceMetrics();
    }
};

} // namespace

TEST(PageDrawingOnPrinter, ThePrinterGetsVectorsInOwnPrintModeAndAPictureOtherwise)
{
    TLY_REQUIRE_SERVER(QStringLiteral("CUPS"));
    REQUIRE_TOOL("pdftotext");
    REQUIRE_TOOL("pdfimages");
    SchedulerPrinter printer;
    struct Case { const char* name; bool ownPrintMode; bool text; int images; };
    // The two paths are told apart by what the PDF contains: drawn as vectors, the word can be
    // extracted as text and there are no images; sent through a bitmap, the page is a single image
    // without text.
    for (const Case c : {Case{"own print mode", true, true, 0}, Case{"through a bitmap", false, false, 1}}) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("job.pdf"));
        PreparedPages pages(false);
        setPrinterOffsets(pages.report);
        TXRPageImage image1(794, 1123);
        // This call is made before BeginDoc, and the expected text and image count are those of
        // the second call alone. Neither call may turn FVisible on.
        pages.report.DrawPage(true, c.ownPrintMode, 1, 100, image1, nullptr, nullptr);
        EXPECT_FALSE(pages.report.FVisible) << "nothing was shown on screen";
        rtl::Printer().BeginDoc(pdf);
        pages.report.DrawPage(true, c.ownPrintMode, 1, 100, image1, nullptr, nullptr);
        rtl::Printer().EndDoc();
        EXPECT_FALSE(pages.report.FVisible);
        EXPECT_EQ(run("pdftotext", {pdf, QStringLiteral("-")}).contains(QStringLiteral("Hello")), c.text);
        // The list of pdfimages begins with two heading lines, which mid(2) drops, so that each
        // remaining line stands for one image.
        const QStringList imageLines =
            run("pdfimages", {QStringLiteral("-list"), pdf}).split(u'\n', Qt::SkipEmptyParts).mid(2);
        EXPECT_EQ(imageLines.size(), c.images);
    }
}

TEST(PageDrawing, TheProbeWritesThePictureTheViewerShowsAtThatZoom)
{
    REQUIRE_TOOL("identify");
    REQUIRE_TOOL("pngcheck");
    PreparedPages pages;
    QTemporaryDir dir;
    const QString srq = dir.filePath(QStringLiteral("two pages.srq"));
    pages.report.SaveStaticReport(srq);
    // The size is written with a space, as identify prints it below. The probe separates width and
    // height with a tab, hence the replacement before its output is compared.
    struct Case { int zoom; QString size; QPoint shape; QString corner; };
    // At 50 % the page lies inside (1, 1) .. (394, 559) of 397 x 562 (561.5 rounded up).
    for (const Case& c : {Case{100, QStringLiteral("794 1123"), {130, 140}, White},
                          Case{50, QStringLiteral("397 562"), {65, 70}, QStringLiteral("#000000")}}) {
        SCOPED_TRACE(c.zoom);
        const QString png = dir.filePath(QStringLiteral("page %1.png").arg(c.zoom));
        // The four arguments, report, page, zoom and picture, travel in one line separated by
        // tabs, so the spaces in both file names don't split them.
        const QStringList out = tlytest::runProbe(
            QStringLiteral("DrawPage"), {QStringLiteral("%1\t1\t%2\t%3").arg(srq).arg(c.zoom).arg(png)});
        EXPECT_EQ(out, QStringList{QString(c.size).replace(u' ', u'\t')});
        EXPECT_EQ(run("identify", {QStringLiteral("-format"), QStringLiteral("%w %h"), png}).trimmed(), c.size);
        run("pngcheck", {png});
        expectColours(QImage(png), {{"shape", c.shape, Blue}, {"corner", {0, 0}, c.corner}});
    }
}
