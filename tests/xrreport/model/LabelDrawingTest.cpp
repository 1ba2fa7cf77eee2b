// How labels draw and place themselves: the reference point of turned text, where
// the ink of unrotated and rotated text lands (read back by ImageMagick), the bounds
// that AutoSize and AutoStretch ask for, the paper test and the alignment to the parent.

#include "platform/graphics/QtCanvas.h"
#include "support/GuiTestApplication.h"
#include "support/TestSupport.h"
#include "tools/xrprobe/xrreport/CalcReport.h"
#include "xrreport/model/xrBand.h"
#include "xrreport/model/xrLabel.h"
#include "xrreport/model/xrLabelDrawing.h"
#include "xrreport/model/xrPageOptions.h"

#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct LabelDrawingTest : ::testing::Test {
    LabelDrawingTest() { tlytest::ensureGuiApplication(); }
};

// The box ImageMagick trims the picture to: x, y, width, height of the ink.
rtl::TRect inkBox(const QImage& image)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ink.png"));
    image.save(path);
    int exitCode = -1;
    const QString box = tlytest::runProgram(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%@"), path},
                                            &exitCode);
    EXPECT_EQ(exitCode, 0) << "ImageMagick's identify is needed to find the ink";
    // WxH+X+Y
    const QStringList p = box.trimmed().split(QRegularExpression(QStringLiteral("[x+]")));
    if (p.size() != 4)
        return {};
    const int w = p[0].toInt(), h = p[1].toInt(), x = p[2].toInt(), y = p[3].toInt();
    return rtl::TRect(x, y, x + w, y + h);
}

QImage drawn(const QString& text, const TLabelLook& look, const rtl::TRect& r, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    rtl::TQtCanvas canvas(&image);
    DrawLabelText(canvas, r, text, look, nullptr);
    return image;
}

TLabelLook arial(qint32 angle, qint32 align = 0)
{
    TLabelLook look;
    look.FontName = QStringLiteral("Arial");
    look.FontSize = 10;
    look.Angle = angle;
    look.Align = align;
    look.Indent = 2;
    look.Foreground = QStringLiteral("#000000");
    return look;
}

} // namespace

TEST_F(LabelDrawingTest, TurnedTextStartsWhereTheGeometrySays)
{
    struct Case { const char* name; qint32 angle, align; rtl::TRect r; qint32 h; QPoint expected; };
    const Case cases[] = {
        {"90 degrees, left", 90, 0, {0, 0, 20, 100}, 16, {2, 100}},
        {"270 degrees, left", 270, 0, {0, 0, 20, 100}, 16, {18, 0}},
        {"30 degrees, left", 30, 0, {0, 0, 100, 60}, 16, {0, 50}},
        // 90 degrees centred: r = nearest(8 sin 1.57) = 8, t = nearest(8 cos 1.57) = 0.
        {"90 degrees, centred", 90, 2, {0, 0, 20, 100}, 16, {2, 50}},
        // 180 degrees right-aligned: g = 0, U = 0, sector 4: (R.Left, cy - U + t), t = 8.
        {"180 degrees, right", 180, 1, {0, 0, 100, 60}, 16, {0, 38}},
        // 45 degrees right: r = nearest(16 sin .785) = 11, t = nearest(16 sin f - 8 / cos g) = 0;
        // U = nearest(tan(.785) * 50) = 50.
        {"45 degrees, right", 45, 1, {0, 0, 100, 60}, 16, {89, -20}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RotatedTextPoint(c.angle, c.align, c.r, c.h), c.expected) << c.name;
}

TEST_F(LabelDrawingTest, AnglesOutsideACircleTurnBack)
{
    TCalcReport report;
    TXRLabel label(&report);
    struct Case { qint32 angle, recorded; };
    for (const Case c : {Case{-90, 270}, Case{450, 90}, Case{360, 0}, Case{-720, 0}}) {
        label.SetTextAngle(c.angle);
        EXPECT_EQ(label.CurrentLook().Angle, c.recorded) << c.angle;
    }
}

TEST_F(LabelDrawingTest, UnrotatedTextKeepsItsIndent)
{
    TLabelLook look = arial(0);
    const rtl::TRect r(10, 10, 190, 40);
    const rtl::TRect left = inkBox(drawn(QStringLiteral("Hello"), look, r, {200, 50}));
    EXPECT_GE(left.Left, 12);
    EXPECT_LE(left.Left, 14);  // a glyph's side bearing is a pixel or so
    look.Align = 1;
    const rtl::TRect right = inkBox(drawn(QStringLiteral("Hello"), look, r, {200, 50}));
    EXPECT_LE(right.Right, 188);
    EXPECT_GE(right.Right, 185);
    // "&" prints as itself: no prefix underline is drawn and nothing is dropped.
    look.Align = 0;
    const rtl::TRect amp = inkBox(drawn(QStringLiteral("A&B"), look, r, {200, 50}));
    const rtl::TRect plain = inkBox(drawn(QStringLiteral("AB"), look, r, {200, 50}));
    EXPECT_GT(amp.Width(), plain.Width());
}

TEST_F(LabelDrawingTest, TurnedTextStaysInsideItsRectangle)
{
    const rtl::TRect r(20, 10, 60, 190);
    for (const qint32 align : {0, 1, 2}) {
        const rtl::TRect ink = inkBox(drawn(QStringLiteral("Turned text"), arial(90, align), r, {80, 200}));
        EXPECT_FALSE(ink.IsEmpty()) << align;
        EXPECT_GE(ink.Left, r.Left) << align;
        EXPECT_LE(ink.Right, r.Right) << align;
        EXPECT_GE(ink.Top, r.Top) << align;
        EXPECT_LE(ink.Bottom, r.Bottom) << align;
        // Turned by 90 degrees the line runs up: taller than wide.
        EXPECT_GT(ink.Height(), ink.Width()) << align;
    }
}

TEST_F(LabelDrawingTest, AdjustBoundsMeasuresAsTheRulesSay)
{
    TCalcReport report;
    TXRLabel label(&report);
    QImage image(1, 1, QImage::Format_RGB32);
    rtl::TQtCanvas canvas(&image);
    label.SetLeftPix(100);
    label.SetTopPix(30);
    label.SetWidthPix(50);
    label.SetHeightPix(20);
    label.SetFontName(QStringLiteral("Arial"));
    label.SetFontSize(8);
    const QString text = QStringLiteral("A wide text");
    // The text's extent as the canvas measures it, with the blank the rule appends.
    canvas.Font().Name = QStringLiteral("Arial");
    canvas.Font().SetSize(8);
    rtl::TRect extent(0, 0, 1000, 0);
    canvas.DrawText(text + u' ', extent, rtl::DT_CALCRECT | rtl::DT_EXPANDTABS);
    const int w = extent.Width(), h = extent.Height();
    ASSERT_GT(w, 50);

    // Nothing is measured unless AutoSize or AutoStretch is on.
    EXPECT_EQ(label.AdjustBounds(&canvas, text, false), rtl::TRect(100, 30, 150, 50));

    label.SetAutoSize(true);
    // Indent 2 each side, no borders: the width is the text's plus 4; the height the text's.
    EXPECT_EQ(label.AdjustBounds(&canvas, text, false), rtl::TRect(100, 30, 100 + w + 4, 30 + h));
    label.SetAlign(1);  // the right edge stays at 150
    EXPECT_EQ(label.AdjustBounds(&canvas, text, false), rtl::TRect(150 - (w + 4), 30, 150, 30 + h));
    label.SetAlign(2);
    EXPECT_EQ(label.AdjustBounds(&canvas, text, false).Left, 100 + 25 - (w + 4) / 2);
    // A left border of pen width 3 widens it by 3.
    label.SetAlign(0);
    label.SetLeftBorderVisible(true);
    label.SetPenWidth(3);
    EXPECT_EQ(label.AdjustBounds(&canvas, text, false).Width(), w + 4 + 3);
    label.SetLeftBorderVisible(false);

    // The measuring keeps line breaks without word wrap, and "&&" counts as one "&".
    EXPECT_EQ(label.AdjustBounds(&canvas, QStringLiteral("a\nb"), false).Height(), 2 * h);
    const int amps = label.AdjustBounds(&canvas, QStringLiteral("A&&B"), false).Width();
    const int amp = label.AdjustBounds(&canvas, QStringLiteral("A&B"), false).Width();
    EXPECT_GT(amps, amp);

    // AutoStretch alone grows only downwards, by the text's height less 4 plus twice the indent.
    label.SetAutoSize(false);
    label.SetAutoStretch(true);
    label.SetWordWrap(true);
    EXPECT_EQ(label.AdjustBounds(&canvas, QStringLiteral("x"), false), rtl::TRect(100, 30, 150, 50));
    const rtl::TRect stretched = label.AdjustBounds(&canvas, QStringLiteral("one two three four five six"), true);
    EXPECT_EQ(stretched.Left, 100);
    EXPECT_EQ(stretched.Width(), 50);
    EXPECT_GT(stretched.Height(), 20);
    EXPECT_EQ(stretched.Height() % h, 0);  // whole lines: n x h + 4 - 4
    EXPECT_EQ(label.HeightPix(), stretched.Height());
    EXPECT_EQ(label.TopPix(), 30);
}

TEST_F(LabelDrawingTest, PaperTestForLabelsInABand)
{
    TCalcReport report;
    const TxrReportPageOptions& page = *report.PageOptions();
    const qint32 inner = page.FWidthPix - page.LeftMarginPix() - page.RightMarginPix();
    ASSERT_GT(inner, 100);
    TXRBand* band = report.Bands(4);
    TXRLabel label(band);
    struct Case { const char* name; qint32 left, width; bool autoSize; qint32 align; const char* onPrint; bool onPaper; };
    const Case cases[] = {
        {"inside", 10, 50, false, 0, "", true},
        {"wholly to the right", inner + 10, 50, false, 0, "", false},
        {"to the right, right-aligned AutoSize grows back", inner + 10, 50, true, 1, "", true},
        {"to the right, left-aligned AutoSize grows away", inner + 10, 50, true, 0, "", false},
        {"to the right, script moves it", inner + 10, 50, false, 0, "LEFT := 0", true},
        {"to the right, lower-case script does not count", inner + 10, 50, false, 0, "left := 0", false},
        {"no width, whatever the script", 10, 0, false, 0, "LEFT := 0", false},
        {"to the left, centred AutoSize grows back", -200, 50, true, 2, "", true},
    };
    for (const Case& c : cases) {
        label.SetLeftPix(c.left);
        label.SetTopPix(5);
        label.SetWidthPix(c.width);
        label.SetHeightPix(14);
        label.SetAutoSize(c.autoSize);
        label.SetAlign(c.align);
        label.SetOnPrint(QString::fromLatin1(c.onPrint));
        EXPECT_EQ(label.IsOnPaper(), c.onPaper) << c.name;
    }
    label.SetLeftPix(10);
    label.SetWidthPix(50);
    label.SetOnPrint(QString());
    label.SetVisible(false);
    EXPECT_FALSE(label.IsOnPaper());
}

TEST_F(LabelDrawingTest, AlignToParentPlacesByAlign)
{
    TCalcReport report;
    const TxrReportPageOptions& page = *report.PageOptions();
    const qint32 inner = page.FWidthPix - page.LeftMarginPix() - page.RightMarginPix();
    TXRLabel free(&report);
    TXRLabel banded(report.Bands(4));
    for (TXRLabel* label : {&free, &banded}) {
        label->SetWidthPix(41);
        label->SetLeftPix(7);
    }
    free.SetAlign(1);
    free.SetAlignToParent(true);
    EXPECT_EQ(free.LeftPix(), page.FWidthPix - 41);
    banded.SetAlign(2);
    banded.SetAlignToParent(true);
    EXPECT_EQ(banded.LeftPix(), inner / 2 - 20);
    EXPECT_FLOAT_EQ(banded.LeftMM(), float((inner / 2 - 20) / double(page.ScreenPixInMMx())));
    // A changed Align places the label anew.
    banded.SetAlign(1);
    EXPECT_EQ(banded.LeftPix(), inner - 41);
    banded.SetAlign(0);
    EXPECT_EQ(banded.LeftPix(), 0);
}
