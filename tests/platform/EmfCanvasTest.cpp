/*
 * Draws small pages on TEmfCanvas and judges the resulting metafile by what other readers make of
 * it. drawSample fills one page for the record listing and the SVG text checks, while
 * renderedThroughSvg turns a canvas into pixels by way of EMF, SVG and PNG files for the tests
 * that probe colours. Those steps run external programs, and the converter tests report through
 * TLY_CHECKER_MISSING when a renderer gives no result. One test reads the header bytes directly
 * from Finish, after which the canvas refuses further drawing.
 */
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/EmfCanvas.h"
#include "platform/graphics/TextWrap.h"
#include "support/GuiTestApplication.h"
#include "support/TestSupport.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace rtl;

namespace {

// Walks the records as the format lays them out and prints their types.
const char* const kRecordLister = R"(
import struct, sys
data = open(sys.argv[1], 'rb').read()
kind, size = struct.unpack('<II', data[:8])
assert kind == 1 and struct.unpack('<I', data[40:44])[0] == 0x464D4520
total, count = struct.unpack('<II', data[48:56])
assert total == len(data), (total, len(data))
at, types = 0, []
while at < len(data):
    kind, size = struct.unpack('<II', data[at:at + 8])
    assert size >= 8 and size % 4 == 0 and at + size <= len(data), (at, kind, size)
    types.append(kind)
    at += size
assert len(types) == count and types[-1] == 14
print(' '.join(map(str, types)))
)";

// Uses pens, brushes, shapes, a line, rotated text and a bitmap on one page, so that the record
// test finds a record for each. Removing a call here can break the list of needed types there. It
// returns the path it was given, so a caller can build and draw in one expression.
QString drawSample(const QString& path)
{
    TEmfCanvas canvas(120, 80);
    canvas.Brush() = {clYellow, TBrushStyle::bsSolid};
    canvas.FillRect(TRect(0, 0, 120, 80));
    canvas.Pen() = {clRed, 3};
    canvas.Brush() = {clBlue, TBrushStyle::bsCross};
    canvas.Rectangle(10, 10, 50, 40);
    canvas.Ellipse(60, 10, 100, 40);
    canvas.Pen() = {clBlack, 1, TPenStyle::psDot};
    canvas.MoveTo(0, 70);
    canvas.LineTo(120, 70);
    canvas.Font().SetSize(10);
    // Escapement counts tenths of a degree, so 900 turns the text a quarter circle to run upwards.
    // That is why it starts near the bottom right corner, at (110, 75).
    canvas.Font().Escapement = 900;
    canvas.SetBkMode(TRANSPARENT);
    TRect clip(0, 0, 120, 80);
    canvas.ExtTextOut(110, 75, ETO_CLIPPED, &clip, QStringLiteral("Vertical"));
    TBitmap picture(4, 2);
    picture.SetPixel(0, 0, clGreen);
    canvas.StretchDraw(TRect(100, 50, 116, 58), picture);
    canvas.SaveToFile(path);
    return path;
}

} // namespace

TEST(EmfCanvas, RecordsFollowTheFormat)
{
    QTemporaryDir dir;
    const QString path = drawSample(dir.filePath(QStringLiteral("page.emf")));
    int rc = -1;
    const QString types = tlytest::runProgram(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(kRecordLister), path}, &rc).trimmed();
    ASSERT_EQ(rc, 0) << qPrintable(types);
    const QStringList list = types.split(u' ');
    // The list is searched by whole elements, so "4" is not satisfied by a "43" or a "14" in the
    // output.
    for (const char* needed : {"1", "38", "39", "37", "43", "42", "4", "82", "84", "81", "14"})
        EXPECT_TRUE(list.contains(QString::fromLatin1(needed))) << needed << " in " << qPrintable(types);
    EXPECT_TRUE(tlytest::runProgram(QStringLiteral("file"), {QStringLiteral("-b"), path}).contains(QStringLiteral("Enhanced Metafile")));
}

TEST(EmfCanvas, RenderedByAnIndependentConverter)
{
    QTemporaryDir dir;
    const QString path = drawSample(dir.filePath(QStringLiteral("page.emf")));
    const QString svg = dir.filePath(QStringLiteral("page.svg"));
    int rc = -1;
    tlytest::runProgram(QStringLiteral("emf2svg-conv"), {QStringLiteral("-i"), path, QStringLiteral("-o"), svg}, &rc);
    // 127 is the usual exit code for a command that was not found, and -1 is the value rc started
    // with. Any other nonzero code is a real failure and reaches the assertion below.
    if (rc == -1 || rc == 127)
        TLY_CHECKER_MISSING("emf2svg-conv");
    ASSERT_EQ(rc, 0);
    QFile file(svg);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("Vertical"))) << qPrintable(text.left(2000));
    EXPECT_TRUE(text.contains(QStringLiteral("<ellipse")) || text.contains(QStringLiteral("<path"))) << qPrintable(text.left(2000));
    EXPECT_TRUE(text.contains(QStringLiteral("image/png"))) << "the stretched bitmap";
    EXPECT_TRUE(text.contains(QStringLiteral("#FF0000"), Qt::CaseInsensitive)) << "the red pen";
}

TEST(EmfCanvas, ObjectsAreCreatedOncePerLook)
{
    TEmfCanvas canvas(10, 10);
    for (int i = 0; i < 5; ++i) {
        // The colours run blue, red, blue, red, blue: five rectangles but two looks, so the last
        // three must reuse pens made earlier.
        canvas.Pen().Color = i % 2 ? clRed : clBlue;
        canvas.Rectangle(0, 0, 5, 5);
    }
    const QByteArray bytes = canvas.Finish();
    // nHandles: the reserved slot, two pens, one brush.
    EXPECT_EQ(quint8(bytes[56]) | quint8(bytes[57]) << 8, 4);
    EXPECT_THROW(canvas.Rectangle(0, 0, 1, 1), EInvalidGraphicOperation);
}

namespace {

// The page as emf2svg-conv and librsvg's rsvg-convert render it; a null image when either
// is missing (ImageMagick from Debian reads SVG only with its optional coders).
QImage renderedThroughSvg(TEmfCanvas& canvas, const QTemporaryDir& dir)
{
    const QString emf = dir.filePath(QStringLiteral("page.emf"));
    const QString svg = dir.filePath(QStringLiteral("page.svg"));
    const QString png = dir.filePath(QStringLiteral("page.png"));
    canvas.SaveToFile(emf);
    int rc = -1;
    tlytest::runProgram(QStringLiteral("emf2svg-conv"), {QStringLiteral("-i"), emf, QStringLiteral("-o"), svg}, &rc);
    if (rc != 0)
        return {};
    tlytest::runProgram(QStringLiteral("rsvg-convert"), {QStringLiteral("-o"), png, svg}, &rc);
    if (rc != 0)
        return {};
    // A PNG that cannot be loaded stays a null image through the conversion, so callers have one
    // sign of failure to test.
    return QImage(png).convertToFormat(QImage::Format_RGB32);
}

// qRgb sets alpha to 255, which is why the tests put 0xFF000000 on a page's pixel before
// comparing.
QRgb rgbOf(TColor color)
{
    return qRgb(GetRValue(color), GetGValue(color), GetBValue(color));
}

} // namespace

TEST(EmfCanvas, TransparentBitmapLetsThePageShowThrough)
{
    TEmfCanvas canvas(60, 60);
    canvas.Brush() = {clYellow, TBrushStyle::bsSolid};
    canvas.FillRect(TRect(0, 0, 60, 60));
    TBitmap picture(8, 8);
    picture.Canvas().Brush() = {clFuchsia, TBrushStyle::bsSolid};
    picture.Canvas().FillRect(TRect(0, 0, 8, 8));
    picture.Canvas().Brush() = {clBlue, TBrushStyle::bsSolid};
    picture.Canvas().FillRect(TRect(2, 2, 6, 6));
    picture.SetTransparent(true);
    // The 8 by 8 picture grows five times: its blue square from 2 to 6 lands on 20 to 40 of the
    // page, and the fuchsia border fills the rest of 10 to 50.
    canvas.StretchDraw(TRect(10, 10, 50, 50), picture);
    QTemporaryDir dir;
    const QImage page = renderedThroughSvg(canvas, dir);
    if (page.isNull())
        TLY_CHECKER_MISSING("emf2svg-conv or rsvg-convert");
    // The converter sizes the picture from the inclusive bounds (59 pixels).
    ASSERT_GE(page.width(), 50);
    ASSERT_GE(page.height(), 50);
    struct Probe {
        int x, y;
        TColor expected;
    };
    // One probe lies outside the picture, three in its border and two in the blue square. Each
    // keeps at least three pixels from an edge, so a slightly different page size or smoothing
    // does not change its colour.
    for (const Probe& p : {Probe{5, 5, clYellow}, Probe{13, 13, clYellow}, Probe{46, 30, clYellow},
                           Probe{30, 46, clYellow}, Probe{25, 25, clBlue}, Probe{34, 34, clBlue}})
        EXPECT_EQ(page.pixel(p.x, p.y) | 0xFF000000u, rgbOf(p.expected)) << p.x << "," << p.y;
}

TEST(EmfCanvas, PrefixUnderlineIsRecorded)
{
    auto draw = [](const QString& text) {
        auto canvas = std::make_unique<TEmfCanvas>(120, 60);
        canvas->Brush() = {clWhite, TBrushStyle::bsSolid};
        canvas->FillRect(TRect(0, 0, 120, 60));
        canvas->Font().SetSize(28);
        canvas->Font().Color = clRed;
        canvas->SetBkMode(TRANSPARENT);
        TRect box(4, 4, 116, 56);
        canvas->DrawText(text, box, DT_SINGLELINE);
        return canvas;
    };
    const auto marked = draw(QStringLiteral("&Hi"));
    const auto plain = draw(QStringLiteral("Hi"));
    const int ascent = marked->Measurer().Ascent();
    const int hWidth = marked->TextWidth(QStringLiteral("H"));
    // renderedThroughSvg uses fixed file names, so the two pages need a folder each.
    QTemporaryDir dirMarked, dirPlain;
    const QImage withBar = renderedThroughSvg(*marked, dirMarked);
    const QImage without = renderedThroughSvg(*plain, dirPlain);
    if (withBar.isNull() || without.isNull())
        TLY_CHECKER_MISSING("emf2svg-conv or rsvg-convert");
    // The bar lies below the baseline under the "H" only; the H has no descender.
    int barRows = 0;
    // The box starts at y = 4, so the baseline is at 4 + ascent; the scan covers the rows below it
    // down to the end of the line height.
    for (int y = 4 + ascent + 1; y < 4 + marked->Measurer().Height(); ++y) {
        const int mid = 4 + hWidth / 2;
        if ((withBar.pixel(mid, y) | 0xFF000000u) == rgbOf(clRed)) {
            ++barRows;
            EXPECT_EQ(without.pixel(mid, y) | 0xFF000000u, rgbOf(clWhite)) << y;
            EXPECT_EQ(withBar.pixel(4 + hWidth + 3, y) | 0xFF000000u, rgbOf(clWhite)) << "not under the i, row " << y;
        }
    }
    // Without this count the loop would pass when no red row was found at all.
    EXPECT_GE(barRows, 1);
}
