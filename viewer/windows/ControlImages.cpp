/*
 * Paints the button, menu and program pictures with QPainter at run time. A tool picture goes from
 * draw into a transparent image made by picture, and from there either straight into an icon,
 * which keeps its partial coverage, or into the strip of an image list. The list marks empty
 * pixels by one key colour, so MakeControlImages first blends the soft edges onto the button face.
 * The disabled half of the strip is computed from the same drawings, so a change in draw reaches
 * both halves and the icons.
 */
#include "viewer/windows/ControlImages.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// The coordinates in draw are written for this size and are not scaled, so another size needs new
// drawings.
constexpr int ImageSize = 16;
// The pixels a picture leaves empty; no picture uses this colour.
constexpr rtl::TColor EmptyKey = rtl::clFuchsia;

const QColor Ink(0x30, 0x3a, 0x48);
const QColor Blue(0x2f, 0x6f, 0xc0);
const QColor Green(0x2e, 0x8b, 0x3e);
const QColor Red(0xc8, 0x30, 0x30);
const QColor FolderYellow(0xe8, 0xb8, 0x40);
const QColor Paper(0xff, 0xff, 0xff);

// Tip is the x of the point; the base lies 6 pixels behind it and the head is centred on y 8. A
// right head with Tip 11 has its base at 5, a left one with Tip 5 has it at 11.
void arrowHead(QPainter& P, double Tip, bool Right)
{
    QPainterPath Path;
    const double Back = Right ? Tip - 6 : Tip + 6;
    Path.moveTo(Tip, 8);
    Path.lineTo(Back, 3);
    Path.lineTo(Back, 13);
    Path.closeSubpath();
    P.fillPath(Path, Blue);
}

// Leaves its own pen and brush set, so a caller that draws on must choose its own again.
void page(QPainter& P, const QRectF& R, const QColor& Lines)
{
    P.setPen(QPen(Ink, 1));
    P.setBrush(Paper);
    P.drawRect(R);
    P.setPen(QPen(Lines, 1));
    // For a page 12 high from 1.5 the lines fall at 4.5, 7 and 9.5; the next, at 12, would come
    // too close to the bottom edge.
    for (double y = R.top() + 3; y < R.bottom() - 1.5; y += 2.5)
        P.drawLine(QPointF(R.left() + 2.5, y), QPointF(R.right() - 2.5, y));
}

// Shapes cover those drawn before them, so the order within a case matters. Many outlines lie on
// half coordinates because a pen 1 wide then fills exactly one row of pixels instead of smearing
// over two.
void draw(QPainter& P, TControlImage Image)
{
    P.setRenderHint(QPainter::Antialiasing, true);
    switch (Image) {
    case ciFirst:
        P.fillRect(QRectF(3, 3, 2, 10), Blue);
        arrowHead(P, 6, false);
        break;
    case ciPrevious:
        arrowHead(P, 5, false);
        break;
    case ciNext:
        arrowHead(P, 11, true);
        break;
    case ciLast:
        arrowHead(P, 10, true);
        P.fillRect(QRectF(11, 3, 2, 10), Blue);
        break;
    case ciOpen: {
        P.setPen(QPen(Ink.darker(110), 1));
        // The back and the tab come first; the open lid then covers their lower part.
        P.setBrush(FolderYellow.darker(115));
        P.drawRect(QRectF(1.5, 3.5, 12, 10));
        P.drawRect(QRectF(1.5, 2.5, 5, 2));
        QPainterPath Lid;
        Lid.moveTo(3.5, 6.5);
        Lid.lineTo(15.5, 6.5);
        Lid.lineTo(13.5, 13.5);
        Lid.lineTo(1.5, 13.5);
        Lid.closeSubpath();
        P.setBrush(FolderYellow);
        P.drawPath(Lid);
        break;
    }
    case ciClose:
        page(P, QRectF(2.5, 1.5, 9, 12), QColor(0xb0, 0xb8, 0xc8));
        P.setPen(QPen(Red, 2, Qt::SolidLine, Qt::RoundCap));
        P.drawLine(QPointF(9, 9), QPointF(14, 14));
        P.drawLine(QPointF(14, 9), QPointF(9, 14));
        break;
    case ciRefresh: {
        P.setPen(QPen(Green, 2, Qt::SolidLine, Qt::FlatCap));
        P.setBrush(Qt::NoBrush);
        // Angles are in sixteenths of a degree, counterclockwise from three o'clock. The arc runs
        // from 60 to 340 degrees, and the arrow head sits at its 60 degree end, beside the gap.
        P.drawArc(QRectF(3, 3, 10, 10), 60 * 16, 280 * 16);
        QPainterPath Head;
        Head.moveTo(9, 0.5);
        Head.lineTo(13.5, 3.5);
        Head.lineTo(9, 6.5);
        Head.closeSubpath();
        P.fillPath(Head, Green);
        break;
    }
    case ciExport: {
        page(P, QRectF(1.5, 1.5, 9, 12), QColor(0xb0, 0xb8, 0xc8));
        P.setPen(QPen(Green, 2, Qt::SolidLine, Qt::FlatCap));
        // The shaft ends at 12, half a pixel inside the head, whose base is at 11.5, so no seam
        // shows between them.
        P.drawLine(QPointF(7, 10), QPointF(12, 10));
        QPainterPath Head;
        Head.moveTo(15.5, 10);
        Head.lineTo(11.5, 6.5);
        Head.lineTo(11.5, 13.5);
        Head.closeSubpath();
        P.fillPath(Head, Green);
        break;
    }
    case ciCopy:
        page(P, QRectF(1.5, 1.5, 8, 10), QColor(0xb0, 0xb8, 0xc8));
        // The paper is opaque, so the second page hides the part of the first that it overlaps.
        page(P, QRectF(6.5, 4.5, 8, 10), Blue.lighter(150));
        break;
    case ciPrint:
        P.setPen(QPen(Ink, 1));
        P.setBrush(Paper);
        P.drawRect(QRectF(4.5, 1.5, 7, 5));
        P.setBrush(QColor(0x9a, 0xa4, 0xb4));
        P.drawRoundedRect(QRectF(1.5, 6.5, 13, 6), 1.5, 1.5);
        P.setBrush(Paper);
        P.drawRect(QRectF(4.5, 10.5, 7, 4));
        P.fillRect(QRectF(11.5, 8, 2, 1.5), Green);
        break;
    case ciEdge: {
        page(P, QRectF(1.5, 1.5, 13, 13), QColor(0xe8, 0xe8, 0xe8));
        QPen Dashed(Red, 1, Qt::CustomDashLine);
        // Dash lengths count in pen widths: with a pen of 1 this is two pixels on, two off.
        Dashed.setDashPattern({2, 2});
        P.setPen(Dashed);
        P.setBrush(Qt::NoBrush);
        P.drawRect(QRectF(4.5, 4.5, 7, 7));
        break;
    }
    case ciInfo:
    case ciHelp: {
        P.setPen(Qt::NoPen);
        P.setBrush(Blue);
        P.drawEllipse(QRectF(1, 1, 14, 14));
        QFont Font(QStringLiteral("Liberation Serif"));
        // A size in pixels keeps the letter inside the disc at any screen resolution.
        Font.setPixelSize(12);
        Font.setBold(true);
        P.setFont(Font);
        P.setPen(Paper);
        P.drawText(QRectF(1, 1, 14, 14), Qt::AlignCenter, Image == ciInfo ? QStringLiteral("i") : QStringLiteral("?"));
        break;
    }
    case ciFind:
        P.setPen(QPen(Ink, 2, Qt::SolidLine, Qt::RoundCap));
        // The handle is drawn before the lens, which then covers its inner end.
        P.drawLine(QPointF(10, 10), QPointF(14.5, 14.5));
        P.setPen(QPen(Ink, 1.5));
        P.setBrush(QColor(0xd8, 0xe8, 0xf8));
        P.drawEllipse(QRectF(1.5, 1.5, 9, 9));
        break;
    case ciEdit: {
        QPainterPath Pencil;
        Pencil.moveTo(2, 14);
        Pencil.lineTo(3, 10.5);
        Pencil.lineTo(11.5, 2);
        Pencil.lineTo(14, 4.5);
        Pencil.lineTo(5.5, 13);
        Pencil.closeSubpath();
        P.setPen(QPen(Ink, 1));
        P.setBrush(FolderYellow);
        P.drawPath(Pencil);
        P.fillRect(QRectF(1.5, 13, 2, 1.5), Ink);
        break;
    }
    case ciTemplate:
        page(P, QRectF(2.5, 0.5, 11, 15), Blue.lighter(140));
        break;
    case ciStaticReport:
        page(P, QRectF(2.5, 0.5, 11, 15), Green.lighter(150));
        P.setPen(Qt::NoPen);
        P.setBrush(Green);
        // The disc tells a static report from a template, whose page has the same shape and
        // differs only in the colour of its lines.
        P.drawEllipse(QRectF(8, 9, 7, 7));
        break;
    // Not a picture; the case completes the switch over the enumeration.
    case ciControlImageCount:
        break;
    }
}

// The picture on a clear background.
QImage picture(TControlImage Image)
{
    QImage Result(ImageSize, ImageSize, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be cleared before painting.
    Result.fill(Qt::transparent);
    QPainter P(&Result);
    draw(P, Image);
    return Result;
}

} // namespace

// The disabled look: the picture's lightness, pale, with the picture's own coverage.
QImage disabledPicture(const QImage& Drawn)
{
    // Without premultiplied alpha the colour can be replaced on its own; in the premultiplied
    // format each channel would have to be scaled by the coverage.
    QImage Grey = Drawn.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < Grey.height(); ++y) {
        auto* Line = reinterpret_cast<QRgb*>(Grey.scanLine(y));
        for (int x = 0; x < Grey.width(); ++x) {
            const int Alpha = qAlpha(Line[x]);
            // Empty pixels keep alpha 0, by which MakeControlImages recognises them.
            if (Alpha == 0)
                continue;
            const QColor Colour = QColor::fromRgba(Line[x]);
            // Levels run from 112 for black to 192 for white; a grey of 128 gives 112 + 40 = 152.
            const int Level = 112 + qGray(Colour.red(), Colour.green(), Colour.blue()) * 80 / 255;
            Line[x] = qRgba(Level, Level, Level, Alpha);
        }
    }
    return Grey;
}

rtl::TImageList MakeControlImages(rtl::TColor Background)
{
    const QColor Face = rtl::ToQColor(Background);
    const QRgb Empty = rtl::ToQColor(EmptyKey).rgb();
    // With 17 pictures of 16 pixels in two looks the strip is 544 wide; the disabled half starts
    // at x 272.
    QImage Strip(ImageSize * ciControlImageCount * 2, ImageSize, QImage::Format_RGB32);
    Strip.fill(Empty);
    const auto place = [&](int Index, const QImage& Drawn) {
        QImage Blended(ImageSize, ImageSize, QImage::Format_RGB32);
        Blended.fill(Face);
        {
            // The inner block ends the painter before the pixels of Blended are read.
            QPainter P(&Blended);
            P.drawImage(0, 0, Drawn);
        }
        // Only alpha 0 becomes the key colour. A faintly covered edge pixel counts as drawn and
        // takes its blend with the face, so no fringe of the key colour appears around a picture.
        for (int y = 0; y < ImageSize; ++y)
            for (int x = 0; x < ImageSize; ++x)
                Strip.setPixel(Index * ImageSize + x, y, qAlpha(Drawn.pixel(x, y)) == 0 ? Empty : Blended.pixel(x, y));
    };
    for (int i = 0; i < ciControlImageCount; ++i) {
        const QImage Drawn = picture(TControlImage(i));
        place(i, Drawn);
        place(DisabledControlImage + i, disabledPicture(Drawn));
    }
    rtl::TBitmap Bitmap;
    Bitmap.SetImage(Strip);
    rtl::TImageList List(ImageSize, ImageSize);
    // This must be the colour the strip was filled with, or the empty pixels would show as a
    // coloured box.
    List.SetTransparentColor(EmptyKey);
    List.Add(Bitmap);
    return List;
}

QIcon ControlImageIcon(TControlImage Image)
{
    // The icon keeps its alpha and needs no background colour. Only the normal look is supplied;
    // Qt derives the disabled one.
    return QIcon(QPixmap::fromImage(picture(Image)));
}

QIcon ProgramIcon()
{
    QIcon Icon;
    for (int Side : {16, 32, 48, 64}) {
        QImage Image(Side, Side, QImage::Format_ARGB32_Premultiplied);
        Image.fill(Qt::transparent);
        QPainter P(&Image);
        P.setRenderHint(QPainter::Antialiasing, true);
        // The drawing is laid out on a 32 x 32 grid and painted anew for each size: the factor is
        // 0.5 for 16 pixels and 1.5 for 48, so no size is a stretched bitmap.
        P.scale(Side / 32.0, Side / 32.0);
        P.setPen(QPen(Ink, 1.2));
        P.setBrush(Paper);
        P.drawRect(QRectF(4.5, 2.5, 19, 26));
        P.fillRect(QRectF(7, 5, 14, 4), Blue);
        // Gives four lines of text, at 12, 15.5, 19 and 22.5.
        for (double y = 12; y < 26; y += 3.5)
            P.fillRect(QRectF(7, y, 14, 1.6), QColor(0xb0, 0xb8, 0xc8));
        P.setPen(QPen(Ink, 3, Qt::SolidLine, Qt::RoundCap));
        P.drawLine(QPointF(24, 24), QPointF(29.5, 29.5));
        P.setPen(QPen(Ink, 2));
        // The lens is partly transparent, so the page stays visible through it.
        P.setBrush(QColor(0xd8, 0xe8, 0xf8, 0xc0));
        P.drawEllipse(QRectF(13, 13, 12, 12));
        P.end();
        Icon.addPixmap(QPixmap::fromImage(Image));
    }
    return Icon;
}
