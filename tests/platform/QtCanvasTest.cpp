/*
 * Checks pixel by pixel what a canvas puts on a bitmap: shapes, pens, brushes, raster modes,
 * clipping, text and the drawing of other bitmaps. A test typically makes a fresh bitmap, sets
 * pen, brush or font through its canvas, draws, and reads single pixels back or reduces the
 * picture to a rectangle or a list of colours with one of the helpers. Most tests run a table of
 * cases and make a new bitmap for each, so no ink or canvas state carries over. The expected edges
 * are half-open: a shape from 10 to 20 inks 10 to 19.
 */
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/QtCanvas.h"
#include "platform/graphics/TextWrap.h"
#include "support/GuiTestApplication.h"

#include <gtest/gtest.h>
#include <limits>

using namespace rtl;

namespace {

// The tests count an untouched pixel as clWhite, so they rely on a new bitmap starting out white;
// nothing is painted here. The default 40 x 40 holds the coordinates of the tests that call it
// without a size.
TBitmap whitePage(int w = 40, int h = 40)
{
    return TBitmap(w, h);
}

} // namespace

// The outline is probed on row 15, one column outside and one inside each edge. A centred pen of 3
// on 11..19 has its last column at 18 and spreads one pixel to either side, so it inks 10-12 and
// 17-19. With psInsideFrame the same width stays within 10..20 and covers the same columns, which
// is why all three cases share the limits 10 and 19.
TEST(QtCanvas, RectangleExcludesRightAndBottomEdges)
{
    struct Case {
        const char* name;
        TPen pen;
        TRect drawn;
        int firstInk, lastInk;  // columns of the outline on the middle row
    };
    const Case cases[] = {
        {"one pixel", {clBlack, 1}, {10, 10, 20, 20}, 10, 19},
        {"three pixels centred", {clBlack, 3}, {11, 11, 19, 19}, 10, 19},
        {"inside frame", {clBlack, 3, TPenStyle::psInsideFrame}, {10, 10, 20, 20}, 10, 19},
    };
    for (const Case& c : cases) {
        TBitmap bmp = whitePage();
        TCanvas& canvas = bmp.Canvas();
        canvas.Pen() = c.pen;
        canvas.Brush() = {clRed, TBrushStyle::bsSolid};
        canvas.Rectangle(c.drawn);
        EXPECT_EQ(bmp.Pixel(c.firstInk, 15), clBlack) << c.name;
        EXPECT_EQ(bmp.Pixel(c.lastInk, 15), clBlack) << c.name;
        EXPECT_EQ(bmp.Pixel(c.firstInk - 1, 15), clWhite) << c.name;
        EXPECT_EQ(bmp.Pixel(c.lastInk + 1, 15), clWhite) << c.name;
        // The centre belongs to the brush: even the widest pen here leaves columns 13 to 16 free.
        EXPECT_EQ(bmp.Pixel(15, 15), clRed) << c.name;
    }
}

// With psClear the rectangle still gives up its last row and column: 0..10 fills 0 to 8, and 9
// stays white although an outline would have reached it.
TEST(QtCanvas, NullPenFillLeavesOutOnePixel)
{
    TBitmap bmp = whitePage();
    bmp.Canvas().Pen().Style = TPenStyle::psClear;
    bmp.Canvas().Brush().Color = clBlue;
    bmp.Canvas().Rectangle(0, 0, 10, 10);
    EXPECT_EQ(bmp.Pixel(8, 8), clBlue);
    EXPECT_EQ(bmp.Pixel(9, 5), clWhite);
    EXPECT_EQ(bmp.Pixel(5, 9), clWhite);
    // FillRect has no outline to leave room for, so under the same clear pen 20..30 is filled up
    // to and including 29.
    bmp.Canvas().FillRect(TRect(20, 20, 30, 30));
    EXPECT_EQ(bmp.Pixel(29, 29), clBlue);
    EXPECT_EQ(bmp.Pixel(30, 29), clWhite);
}

// The end point is left out in whichever direction the line runs: from 12 back to 2 the last inked
// column is 3. The pen position still moves to the end point, so a following LineTo would start on
// the pixel this one skipped.
TEST(QtCanvas, LineEndPointIsNotDrawn)
{
    struct Case {
        QPoint from, to, lastDrawn;
    };
    const Case cases[] = {
        {{2, 5}, {12, 5}, {11, 5}},
        {{5, 2}, {5, 12}, {5, 11}},
        {{12, 5}, {2, 5}, {3, 5}},
        {{2, 2}, {12, 12}, {11, 11}},
    };
    for (const Case& c : cases) {
        TBitmap bmp = whitePage();
        bmp.Canvas().MoveTo(c.from.x(), c.from.y());
        bmp.Canvas().LineTo(c.to.x(), c.to.y());
        EXPECT_EQ(bmp.Pixel(c.from.x(), c.from.y()), clBlack);
        EXPECT_EQ(bmp.Pixel(c.lastDrawn.x(), c.lastDrawn.y()), clBlack);
        EXPECT_EQ(bmp.Pixel(c.to.x(), c.to.y()), clWhite);
        EXPECT_EQ(bmp.Canvas().PenPos(), c.to);
    }
}

// The patterns are built from units of three pixels: a dash is 18 on and 6 off, a dash-dot 9 on, 6
// off, 3 on, 6 off. Each string adds up to 24 pixels, one full period, or four periods for psDot.
// The lines are 30 long, so the undrawn end point lies outside the part that is compared.
TEST(QtCanvas, DashPatternsAndOpaqueGaps)
{
    struct Case {
        TPenStyle style;
        QString pattern;  // first 24 pixels of a horizontal line: x ink, . gap
    };
    const Case cases[] = {
        {TPenStyle::psDash, QStringLiteral("xxxxxxxxxxxxxxxxxx......")},
        {TPenStyle::psDot, QStringLiteral("xxx...xxx...xxx...xxx...")},
        {TPenStyle::psDashDot, QStringLiteral("xxxxxxxxx......xxx......")},
        {TPenStyle::psDashDotDot, QStringLiteral("xxxxxxxxx...xxx...xxx...")},
    };
    for (const Case& c : cases) {
        TBitmap bmp = whitePage();
        TCanvas& canvas = bmp.Canvas();
        canvas.Pen().Style = c.style;
        // The same line is drawn twice: on row 3 the gaps let the page show through, on row 6 they
        // are painted in the background colour. The dashes must fall on the same columns both
        // times.
        canvas.SetBkMode(TRANSPARENT);
        canvas.MoveTo(0, 3);
        canvas.LineTo(30, 3);
        canvas.SetBkMode(OPAQUE);
        canvas.SetBkColor(clLime);
        canvas.MoveTo(0, 6);
        canvas.LineTo(30, 6);
        QString seen;
        QString opaqueGaps;
        for (int x = 0; x < 24; ++x) {
            seen += bmp.Pixel(x, 3) == clBlack ? u'x' : u'.';
            // A gap on row 6 counts only if it is lime; any other colour becomes a question mark,
            // which no pattern contains, so an unpainted gap fails the comparison.
            opaqueGaps += bmp.Pixel(x, 6) == clBlack ? u'x' : (bmp.Pixel(x, 6) == clLime ? u'.' : u'?');
        }
        EXPECT_EQ(seen, c.pattern);
        EXPECT_EQ(opaqueGaps, c.pattern);
    }
    // A styled pen wider than one pixel draws solid.
    TBitmap bmp = whitePage();
    bmp.Canvas().Pen() = {clBlack, 2, TPenStyle::psDot};
    bmp.Canvas().MoveTo(0, 10);
    bmp.Canvas().LineTo(30, 10);
    // The range keeps clear of both ends of the line, so the shape of a wide pen's ends does not
    // matter. At one pixel wide psDot would leave gaps at 3-5, 9-11 and so on.
    for (int x = 2; x < 25; ++x)
        EXPECT_EQ(bmp.Pixel(x, 10), clBlack) << x;
}

// The points are given within one 8 x 8 cell: the horizontal hatch inks row 4, the vertical one
// column 4, and the diagonals run through (2, 2) and (7, 0). The crossed styles are probed at a
// point on one of their lines and at one that lies on neither.
TEST(QtCanvas, HatchBrushesRepeatEveryEightPixels)
{
    struct Case {
        TBrushStyle style;
        QPoint ink, empty;
    };
    const Case cases[] = {
        {TBrushStyle::bsHorizontal, {3, 4}, {3, 5}},
        {TBrushStyle::bsVertical, {4, 3}, {5, 3}},
        {TBrushStyle::bsFDiagonal, {2, 2}, {3, 2}},
        {TBrushStyle::bsBDiagonal, {7, 0}, {0, 0}},
        {TBrushStyle::bsCross, {4, 1}, {1, 1}},
        {TBrushStyle::bsDiagCross, {0, 0}, {1, 0}},
    };
    for (const Case& c : cases) {
        TBitmap bmp = whitePage(32, 32);
        TCanvas& canvas = bmp.Canvas();
        // In transparent mode the spaces between the hatch lines keep the page's white, whatever
        // background colour the canvas holds.
        canvas.SetBkMode(TRANSPARENT);
        canvas.Brush() = {clNavy, c.style};
        canvas.FillRect(TRect(0, 0, 32, 32));
        // Probing starts in the second row of cells and steps through three columns of them, so
        // the hatch has to repeat in both directions. The furthest column read is 7 + 16 = 23,
        // well within the 32 pixels.
        for (int repeat = 0; repeat < 3; ++repeat) {
            EXPECT_EQ(bmp.Pixel(c.ink.x() + 8 * repeat, c.ink.y() + 8), clNavy) << int(c.style);
            EXPECT_EQ(bmp.Pixel(c.empty.x() + 8 * repeat, c.empty.y() + 8), clWhite) << int(c.style);
        }
    }
}

// The expected values follow bit by bit from pen and screen: 0x00FF0F xor 0x0F0FF0 is 0x0FF0FF, or
// gives 0x0FFFFF, and gives 0x000F00. The two colours are such that all nine results differ, so
// one mode cannot pass for another.
TEST(QtCanvas, RasterModesCombinePenAndScreen)
{
    struct Case {
        TPenMode mode;
        TColor expected;  // pen 0x00FF0F on a screen of 0x0F0FF0
    };
    const Case cases[] = {
        {TPenMode::pmCopy, 0x00FF0F},  {TPenMode::pmXor, 0x0FF0FF},  {TPenMode::pmMerge, 0x0FFFFF},
        {TPenMode::pmMask, 0x000F00},  {TPenMode::pmNot, 0xF0F00F},  {TPenMode::pmNop, 0x0F0FF0},
        {TPenMode::pmBlack, 0x000000}, {TPenMode::pmWhite, 0xFFFFFF}, {TPenMode::pmNotCopy, 0xFF00F0},
    };
    for (const Case& c : cases) {
        TBitmap bmp = whitePage(20, 20);
        TCanvas& canvas = bmp.Canvas();
        // The screen colour is laid down before the mode under test is set; otherwise the mode
        // could take part in painting the background it is meant to combine with.
        canvas.Brush().Color = 0x0F0FF0;
        canvas.FillRect(TRect(0, 0, 20, 20));
        canvas.Pen() = {0x00FF0F, 1, TPenStyle::psSolid, c.mode};
        // Pen and brush get the same colour because the pen's mode governs the fill as well; one
        // expected value then serves the line, the outline and the inside.
        canvas.Brush().Color = 0x00FF0F;
        canvas.MoveTo(0, 2);
        canvas.LineTo(10, 2);
        canvas.Rectangle(2, 5, 12, 15);
        EXPECT_EQ(bmp.Pixel(4, 2), c.expected) << int(c.mode) << " line";
        EXPECT_EQ(bmp.Pixel(2, 8), c.expected) << int(c.mode) << " outline";
        EXPECT_EQ(bmp.Pixel(6, 8), c.expected) << int(c.mode) << " fill";
    }
}

TEST(QtCanvas, ClipRectLimitsDrawingAndRestores)
{
    TBitmap bmp = whitePage();
    TCanvas& canvas = bmp.Canvas();
    canvas.Brush().Color = clRed;
    // The brush colour is set before the state is saved, so it is still red after RestoreDC and
    // the last fill below needs no new brush.
    const int saved = canvas.SaveDC();
    canvas.IntersectClipRect(TRect(5, 5, 10, 10));
    canvas.FillRect(TRect(0, 0, 40, 40));
    canvas.RestoreDC(saved);
    EXPECT_EQ(bmp.Pixel(5, 5), clRed);
    EXPECT_EQ(bmp.Pixel(9, 9), clRed);
    EXPECT_EQ(bmp.Pixel(10, 9), clWhite);
    EXPECT_EQ(bmp.Pixel(4, 5), clWhite);
    // This square lies wholly outside the former clip, so it can only appear if RestoreDC lifted
    // the limit.
    canvas.FillRect(TRect(20, 20, 22, 22));
    EXPECT_EQ(bmp.Pixel(21, 21), clRed);
}

namespace {

// The bounding box of the pixels that are not white.
QRect inkBox(const TBitmap& bmp)
{
    // A null QRect united with another gives the other, so the first inked pixel sets the box and
    // later ones widen it. A blank bitmap returns a null box. right() and bottom() of a QRect are
    // the last inked column and row, not one past them.
    QRect box;
    for (int y = 0; y < bmp.Height(); ++y)
        for (int x = 0; x < bmp.Width(); ++x)
            if (bmp.Pixel(x, y) != clWhite)
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

// Escapement counts tenths of a degree, so 900 is a quarter turn. The reference point is the
// centre of a 200 x 200 page, leaving the text room in each direction. The row of H is longer than
// it is tall, so comparing the box's width with its height tells whether it runs along a row or a
// column.
TEST(QtCanvas, RotatedTextRunsCounterClockwiseFromItsReferencePoint)
{
    struct Case {
        int escapement;
        unsigned align;
        // Where the ink must lie relative to the reference point (100, 100).
        bool right, below;
        bool horizontal;
    };
    const Case cases[] = {
        {0, TA_LEFT | TA_TOP, true, true, true},
        {900, TA_LEFT | TA_TOP, true, false, false},    // runs upwards, cell to the right
        {2700, TA_LEFT | TA_TOP, false, true, false},   // runs downwards, cell to the left
        {1800, TA_LEFT | TA_TOP, false, false, true},   // upside down, to the left and above
        {0, TA_RIGHT | TA_TOP, false, true, true},
        {0, TA_LEFT | TA_BOTTOM, true, false, true},
    };
    for (const Case& c : cases) {
        TBitmap bmp = whitePage(200, 200);
        TCanvas& canvas = bmp.Canvas();
        canvas.SetBkMode(TRANSPARENT);
        canvas.Font().SetSize(20);
        canvas.Font().Color = clBlack;
        canvas.Font().Escapement = c.escapement;
        canvas.SetTextAlign(c.align);
        canvas.TextOut(100, 100, QStringLiteral("HHHHH"));
        const QRect box = inkBox(bmp);
        // Without this stop a blank page would satisfy part of the checks: a null box has right()
        // at -1, which is below 101.
        ASSERT_FALSE(box.isNull()) << c.escapement;
        // The limits 99 and 101 allow one pixel of slack on either side of the reference point.
        if (c.right)
            EXPECT_GE(box.left(), 99) << c.escapement << " " << c.align;
        else
            EXPECT_LE(box.right(), 101) << c.escapement << " " << c.align;
        if (c.below)
            EXPECT_GE(box.top(), 99) << c.escapement << " " << c.align;
        else
            EXPECT_LE(box.bottom(), 101) << c.escapement << " " << c.align;
        EXPECT_EQ(box.width() > box.height(), c.horizontal) << c.escapement;
    }
}

TEST(QtCanvas, DrawTextClipsAndAligns)
{
    TBitmap bmp = whitePage(200, 60);
    TCanvas& canvas = bmp.Canvas();
    canvas.SetBkMode(TRANSPARENT);
    canvas.Font().SetSize(10);
    canvas.Font().Color = clBlack;
    TRect r(10, 10, 60, 40);
    // Twenty W are far wider than the 50 pixels of the box, so the text has to be cut. The right
    // edge 60 is exclusive, which makes 59 the last column that may hold ink.
    canvas.DrawText(QStringLiteral("WWWWWWWWWWWWWWWWWWWW"), r, DT_SINGLELINE | DT_NOPREFIX);
    const QRect clipped = inkBox(bmp);
    EXPECT_GE(clipped.left(), 10);
    EXPECT_LE(clipped.right(), 59);

    TBitmap right = whitePage(200, 60);
    right.Canvas().SetBkMode(TRANSPARENT);
    right.Canvas().Font().SetSize(10);
    TRect box(10, 10, 150, 50);
    right.Canvas().DrawText(QStringLiteral("Total"), box, DT_SINGLELINE | DT_RIGHT | DT_BOTTOM);
    const QRect ink = inkBox(right);
    EXPECT_LE(ink.right(), 149);
    // The lower limit shows that the text was pushed to the right edge at 150; the few pixels
    // between allow for the space a font leaves beside its last letter.
    EXPECT_GE(ink.right(), 145);
    EXPECT_LE(ink.bottom(), 49);
    // Bottom alignment puts the line's cell directly above 50, so no ink may start higher than one
    // line height over it.
    EXPECT_GE(ink.top(), 50 - right.Canvas().TextHeight(QStringLiteral("I")));
}

// The transparent colour is never set here: it comes from the bitmap's own bottom-left pixel,
// which the fill made fuchsia. Drawn at (2, 2), the green pixel (1, 1) lands on (3, 3), while the
// fuchsia around it leaves the page white.
TEST(QtCanvas, TransparentDrawSkipsTheBottomLeftColour)
{
    TBitmap glyph(4, 4);
    glyph.Canvas().Brush().Color = clFuchsia;
    glyph.Canvas().FillRect(TRect(0, 0, 4, 4));
    glyph.SetPixel(1, 1, clGreen);
    glyph.SetTransparent(true);
    EXPECT_EQ(glyph.TransparentColor(), clFuchsia);
    TBitmap page = whitePage(10, 10);
    page.Canvas().Draw(2, 2, glyph);
    EXPECT_EQ(page.Pixel(3, 3), clGreen);
    EXPECT_EQ(page.Pixel(2, 2), clWhite);
    glyph.SetTransparent(false);
    // With transparency off, fuchsia is copied like any other colour. Doubling 4 pixels to 8
    // spreads the glyph's pixel (1, 1) over columns and rows 2 to 3, and (8, 8) is the first pixel
    // outside.
    page.Canvas().StretchDraw(TRect(0, 0, 8, 8), glyph);
    EXPECT_EQ(page.Pixel(0, 0), clFuchsia);
    EXPECT_EQ(page.Pixel(2, 2), clGreen);
    EXPECT_EQ(page.Pixel(8, 8), clWhite);
}

namespace {

// The text drawn black on white by DrawText at (4, 4) in a 20-point font.
TBitmap drawnText(const QString& text, unsigned format)
{
    // Size, font, colour and box are the same on each call, so two results can differ only through
    // the text and the format. The box's corner at 4 is the offset that callers add to their
    // expected positions.
    TBitmap bmp(200, 50);
    TCanvas& canvas = bmp.Canvas();
    canvas.Font().SetSize(20);
    canvas.Font().Color = clBlack;
    canvas.SetBkMode(TRANSPARENT);
    TRect box(4, 4, 196, 46);
    canvas.DrawText(text, box, format);
    return bmp;
}

// Rows and columns where two bitmaps of the same size differ.
TRect differingPixels(const TBitmap& a, const TBitmap& b)
{
    // The rectangle starts inside out, with Left at the width and Right at -1, so equal bitmaps
    // return an empty one. Right and Bottom are exclusive: a single difference at (4, 30) gives 4,
    // 30, 5, 31. The loops use the size of the first bitmap, so the second must not be smaller.
    TRect found(a.Width(), a.Height(), -1, -1);
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.Pixel(x, y) != b.Pixel(x, y)) {
                found.Left = qMin(found.Left, x);
                found.Top = qMin(found.Top, y);
                found.Right = qMax(found.Right, x + 1);
                found.Bottom = qMax(found.Bottom, y + 1);
            }
    return found;
}

} // namespace

// Each marked text is compared with the same text without marks, so that the letters cancel out
// and only the underline remains. In "&H&ello" just the last mark counts, and the difference
// begins after the width of H.
TEST(QtCanvas, PrefixUnderlinesTheMarkedLetterWhenDrawing)
{
    TBitmap measure(10, 10);
    TCanvas& m = measure.Canvas();
    // This must be the font size that drawnText uses, or the ascent and the letter widths would
    // not match the pictures.
    m.Font().SetSize(20);
    const int ascent = m.Measurer().Ascent();
    const int hWidth = m.TextWidth(QStringLiteral("H"));
    const int eWidth = m.TextWidth(QStringLiteral("e"));

    struct Case {
        const char* name;
        QString marked;
        QString plain;
        unsigned format;
        int underlinedFrom;  // -1: the two draw the same pixels
        int underlinedWidth;
    };
    const Case cases[] = {
        {"first letter", QStringLiteral("&Hello"), QStringLiteral("Hello"), DT_SINGLELINE, 0, hWidth},
        {"second letter", QStringLiteral("H&ello"), QStringLiteral("Hello"), DT_SINGLELINE, hWidth, eWidth},
        {"the line's last mark", QStringLiteral("&H&ello"), QStringLiteral("Hello"), DT_SINGLELINE, hWidth, eWidth},
        {"doubled ampersand", QStringLiteral("A&&B"), QStringLiteral("A&B"), DT_SINGLELINE | DT_NOPREFIX, -1, 0},
        {"trailing ampersand", QStringLiteral("Hello&"), QStringLiteral("Hello"), DT_SINGLELINE, -1, 0},
        {"word break", QStringLiteral("&Hello"), QStringLiteral("Hello"), DT_WORDBREAK, 0, hWidth},
    };
    for (const Case& c : cases) {
        // The marked text is drawn with prefixes in force whatever the case says; DT_NOPREFIX
        // reaches only the plain one. That lets "A&&B" be held against a literal "A&B".
        const TBitmap marked = drawnText(c.marked, c.format & ~DT_NOPREFIX);
        const TBitmap plain = drawnText(c.plain, c.format);
        const TRect diff = differingPixels(marked, plain);
        if (c.underlinedFrom < 0) {
            EXPECT_TRUE(diff.IsEmpty()) << c.name;
            continue;
        }
        ASSERT_FALSE(diff.IsEmpty()) << c.name;
        // The underline spans exactly the advance width of its letter: for "H&ello" it runs from 4
        // + hWidth to 4 + hWidth + eWidth, the end being exclusive.
        EXPECT_EQ(diff.Left, 4 + c.underlinedFrom) << c.name;
        EXPECT_EQ(diff.Right, 4 + c.underlinedFrom + c.underlinedWidth) << c.name;
        EXPECT_GT(diff.Top, 4 + ascent) << c.name << ": below the baseline";
        EXPECT_LE(diff.Bottom, 4 + m.Measurer().Height()) << c.name << ": inside the line";
        EXPECT_EQ(marked.Pixel(diff.Left, diff.Top), clBlack) << c.name;
    }
    // With DT_NOPREFIX the ampersand is drawn and nothing is underlined.
    const TRect literal = differingPixels(drawnText(QStringLiteral("&Hello"), DT_SINGLELINE | DT_NOPREFIX),
                                          drawnText(QStringLiteral("Hello"), DT_SINGLELINE));
    EXPECT_EQ(literal.Left, 4);
    // A difference above the baseline comes from the letters themselves, shifted by the drawn
    // ampersand; an underline would start below 4 + ascent.
    EXPECT_LT(literal.Top, 4 + ascent);
}

// "&Save && close" must measure like the literal "Save & close": the single mark takes no room and
// the doubled one counts as one ampersand. DT_CALCRECT only works out the rectangle, so the small
// bitmap stays white.
TEST(QtCanvas, PrefixIsLeftOutWhenMeasuring)
{
    TBitmap bmp(10, 10);
    TCanvas& canvas = bmp.Canvas();
    canvas.Font().SetSize(12);
    TRect marked(0, 0, 500, 0);
    TRect plain(0, 0, 500, 0);
    canvas.DrawText(QStringLiteral("&Save && close"), marked, DT_SINGLELINE | DT_CALCRECT);
    canvas.DrawText(QStringLiteral("Save & close"), plain, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
    EXPECT_EQ(marked, plain);
    EXPECT_EQ(bmp.Pixel(5, 5), clWhite) << "measuring draws nothing";
}

// Font heights read from templates: the character height as given, anything taller than
// 32767 pixels capped there (the lowest int has no positive counterpart).
TEST(QtCanvas, FontHeightsFromTemplatesAreCapped)
{
    struct Case {
        const char* name;
        int height;
        int pixels;
    };
    // A negative height is a character height and loses its sign, so -11 gives 11 pixels; zero
    // falls back to 13. Negating the lowest int would overflow, so it has to be limited before its
    // sign is turned. A positive height is a cell height and meets the same cap.
    const Case cases[] = {
        {"character height", -11, 11},
        {"none given", 0, 13},
        {"the cap", -32767, 32767},
        {"beyond the cap", -40000, 32767},
        {"the lowest int", std::numeric_limits<int>::min(), 32767},
        {"the largest cell", std::numeric_limits<int>::max(), 32767},
    };
    for (const Case& c : cases) {
        TFont font;
        font.Height = c.height;
        EXPECT_EQ(ToQFont(font).pixelSize(), c.pixels) << c.name;
    }
}

namespace {

// The pixels of a W x H bitmap from (x, y) on.
QVector<TColor> pixelsOf(const TBitmap& bmp, int x, int y, int w, int h)
{
    // Pixels are listed row by row, so two lists are comparable when w and h agree, even if the
    // areas start at different points of different bitmaps.
    QVector<TColor> out;
    for (int row = y; row < y + h; ++row)
        for (int col = x; col < x + w; ++col)
            out << bmp.Pixel(col, row);
    return out;
}

} // namespace

// A line or outline that reaches far beyond the picture inks exactly the pixels it would
// ink if the picture were large enough to hold it all (its dashes in step), while only
// the steps across the picture are walked.
TEST(QtCanvas, FarReachingLinesInkWhatAWholePictureWould)
{
    struct Case {
        const char* name;
        TPenStyle style;
        QPoint from, to;
        bool outline;  // a rectangle from 'from' to 'to' instead of a line
    };
    const Case cases[] = {
        {"shallow, dotted", TPenStyle::psDot, {-3000, 2}, {3000, 37}, false},
        {"shallow, backwards, dash-dot", TPenStyle::psDashDot, {3000, 35}, {-3000, 4}, false},
        {"steep, dashed", TPenStyle::psDash, {5, -3000}, {30, 3000}, false},
        {"steep, upwards", TPenStyle::psDashDotDot, {33, 3000}, {2, -3000}, false},
        {"outline, dotted", TPenStyle::psDot, {-1000, 5}, {1000, 30}, true},
    };
    for (const Case& c : cases) {
        // The whole line fits in the large picture, whose origin moves by 'shift'.
        const QPoint shift(std::max(0, -std::min(c.from.x(), c.to.x())), std::max(0, -std::min(c.from.y(), c.to.y())));
        // Twice the shift is enough because the far ends mirror each other: for x from -3000 to
        // 3000 the shift is 3000 and the width 6040, so the line runs from column 0 to 6000.
        const int bigW = 40 + 2 * shift.x(), bigH = 40 + 2 * shift.y();
        TBitmap small = whitePage();
        TBitmap big(bigW, bigH);
        for (TBitmap* bmp : {&small, &big}) {
            TCanvas& canvas = bmp->Canvas();
            // Both canvases receive the same coordinates; only the origin of the large one moves,
            // so its part starting at 'shift' shows what the small picture shows.
            canvas.SetViewportOrg(bmp == &big ? shift : QPoint());
            canvas.Pen().Style = c.style;
            // Lime gaps make the phase of the dashes visible: a pattern that started afresh at the
            // picture's edge would put lime where the large picture has black.
            canvas.SetBkMode(OPAQUE);
            canvas.SetBkColor(clLime);
            canvas.Brush().Style = TBrushStyle::bsClear;
            if (c.outline) {
                canvas.Rectangle(c.from.x(), c.from.y(), c.to.x(), c.to.y());
            } else {
                canvas.MoveTo(c.from.x(), c.from.y());
                canvas.LineTo(c.to.x(), c.to.y());
            }
        }
        EXPECT_EQ(pixelsOf(small, 0, 0, 40, 40), pixelsOf(big, shift.x(), shift.y(), 40, 40)) << c.name;
    }

    // Across the whole range of an int: one pixel a column, as the line's slope says.
    TBitmap bmp = whitePage();
    // Halving the limits keeps the horizontal distance at 2147483647, just within an int.
    // Multiplied by the height of 39 it no longer fits in 32 bits, so the position on the line has
    // to be worked out in a wider type.
    bmp.Canvas().MoveTo(std::numeric_limits<int>::min() / 2, 0);
    bmp.Canvas().LineTo(std::numeric_limits<int>::max() / 2, 39);
    for (int x = 0; x < 40; ++x) {
        int inked = 0;
        for (int y = 0; y < 40; ++y)
            inked += bmp.Pixel(x, y) == clBlack ? 1 : 0;
        EXPECT_EQ(inked, 1) << x;
        // The picture lies at the middle of the line, where y is about 19.5, and over 40 columns
        // the line rises by less than a millionth of a pixel. Rounding may therefore settle on row
        // 19 or 20.
        EXPECT_TRUE(bmp.Pixel(x, 19) == clBlack || bmp.Pixel(x, 20) == clBlack) << x;
    }
}

// A wide pen's bands are filled only where the picture (and its clip) lies.
TEST(QtCanvas, WidePenBandsFarBeyondThePictureFillOnlyIt)
{
    TBitmap bmp = whitePage();
    TCanvas& canvas = bmp.Canvas();
    canvas.Pen() = {clBlack, 7};
    canvas.Brush().Style = TBrushStyle::bsClear;
    const int saved = canvas.SaveDC();
    canvas.IntersectClipRect(TRect(0, 0, 40, 20));
    // Only the top band crosses the picture: a pen of 7 centred on row 10 covers rows 7 to 13. The
    // other three sides lie up to a million pixels away.
    canvas.Rectangle(-1000000, 10, 1000000, 1000000);
    canvas.RestoreDC(saved);
    // Steps of 13 visit columns 0, 13, 26 and 39, so both borders of the picture are included.
    for (int x = 0; x < 40; x += 13) {
        EXPECT_EQ(bmp.Pixel(x, 6), clWhite) << x;
        for (int y = 7; y < 14; ++y)
            EXPECT_EQ(bmp.Pixel(x, y), clBlack) << x << "," << y;
        EXPECT_EQ(bmp.Pixel(x, 14), clWhite) << x;
        // Row 25 is inside the rectangle but below the clip, and the clear brush leaves the inside
        // unpainted, so it stays white.
        EXPECT_EQ(bmp.Pixel(x, 25), clWhite) << x;
    }
}
