/*
 * Draws shapes, text and bitmaps on an image or through a painter that the caller owns. Drawing
 * methods take pen, brush, clip and transform from the canvas state and go one of two ways. On an
 * image shifted by whole pixels, thin lines and rectangle outlines are plotted pixel by pixel,
 * with the pen mode computed in applyMode. The rest goes to paint, which prepares a painter and
 * runs the drawing lambda. The clip is in device coordinates on both ways.
 */
#include "platform/graphics/QtCanvas.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/TextWrap.h"

#include <QPainterPath>
#include <cstdlib>

namespace rtl {

namespace {

// Works on 0x00BBGGRR values. A mode such as pmNot also sets the top byte, so the caller must mask
// the result, as plot does. With pmXor a pen of 0x0000FF over 0xFFFFFF gives 0xFFFF00, and a
// second pass gives 0xFFFFFF again.
quint32 applyMode(TPenMode mode, quint32 pen, quint32 dest)
{
    switch (mode) {
    case TPenMode::pmBlack: return 0;
    case TPenMode::pmWhite: return 0xFFFFFF;
    case TPenMode::pmNop: return dest;
    case TPenMode::pmNot: return ~dest;
    case TPenMode::pmCopy: return pen;
    case TPenMode::pmNotCopy: return ~pen;
    case TPenMode::pmMergePenNot: return pen | ~dest;
    case TPenMode::pmMaskPenNot: return pen & ~dest;
    case TPenMode::pmMergeNotPen: return ~pen | dest;
    case TPenMode::pmMaskNotPen: return ~pen & dest;
    case TPenMode::pmMerge: return pen | dest;
    case TPenMode::pmNotMerge: return ~(pen | dest);
    case TPenMode::pmMask: return pen & dest;
    case TPenMode::pmNotMask: return ~(pen & dest);
    case TPenMode::pmXor: return pen ^ dest;
    case TPenMode::pmNotXor: return ~(pen ^ dest);
    }
    return pen;
}

// Must agree with applyMode, or a shape would change with the way it is drawn. pmNop also ends in
// the default, which would draw, so paint has to return before asking.
QPainter::CompositionMode compositionFor(TPenMode mode)
{
    switch (mode) {
    case TPenMode::pmBlack: return QPainter::RasterOp_ClearDestination;
    case TPenMode::pmWhite: return QPainter::RasterOp_SetDestination;
    case TPenMode::pmNot: return QPainter::RasterOp_NotDestination;
    case TPenMode::pmNotCopy: return QPainter::RasterOp_NotSource;
    case TPenMode::pmMergePenNot: return QPainter::RasterOp_SourceOrNotDestination;
    case TPenMode::pmMaskPenNot: return QPainter::RasterOp_SourceAndNotDestination;
    case TPenMode::pmMergeNotPen: return QPainter::RasterOp_NotSourceOrDestination;
    case TPenMode::pmMaskNotPen: return QPainter::RasterOp_NotSourceAndDestination;
    case TPenMode::pmMerge: return QPainter::RasterOp_SourceOrDestination;
    case TPenMode::pmNotMerge: return QPainter::RasterOp_NotSourceAndNotDestination;
    case TPenMode::pmMask: return QPainter::RasterOp_SourceAndDestination;
    case TPenMode::pmNotMask: return QPainter::RasterOp_NotSourceOrNotDestination;
    case TPenMode::pmXor: return QPainter::RasterOp_SourceXorDestination;
    case TPenMode::pmNotXor: return QPainter::RasterOp_NotSourceXorDestination;
    default: return QPainter::CompositionMode_SourceOver;
    }
}

bool isIntegerTranslation(const QTransform& t)
{
    return t.type() <= QTransform::TxTranslate && t.dx() == std::floor(t.dx()) && t.dy() == std::floor(t.dy());
}

} // namespace

// Only pens up to one unit wide keep their dashes: psDash with Width 2 becomes psSolid.
TPenStyle EffectivePenStyle(const TPen& pen)
{
    switch (pen.Style) {
    case TPenStyle::psDash:
    case TPenStyle::psDot:
    case TPenStyle::psDashDot:
    case TPenStyle::psDashDotDot:
        return pen.Width > 1 ? TPenStyle::psSolid : pen.Style;
    default:
        return pen.Style;
    }
}

// Lengths alternate between drawn and skipped, beginning with drawn; plotLine relies on an even
// index being ink.
QVector<int> PenDashPattern(TPenStyle style)
{
    switch (style) {
    case TPenStyle::psDash: return {18, 6};
    case TPenStyle::psDot: return {3, 3};
    case TPenStyle::psDashDot: return {9, 6, 3, 6};
    case TPenStyle::psDashDotDot: return {9, 3, 3, 3, 3, 3};
    default: return {};
    }
}

TQtCanvas::TQtCanvas(QImage* image) : image_(image) {}

// The painter's transform at this moment is kept as base_, and paint starts from it each time, so
// later changes to the painter's transform do not move the drawing.
TQtCanvas::TQtCanvas(QPainter* painter, bool isPrinter)
    : external_(painter), base_(painter->worldTransform()), printer_(isPrinter)
{
}

bool TQtCanvas::IsRasterDevice() const
{
    if (image_)
        return true;
    return !printer_ && external_->device() && external_->device()->devType() == QInternal::Image;
}

bool TQtCanvas::rasterModes() const
{
    return IsRasterDevice() && !printer_;
}

bool TQtCanvas::pixelExact() const
{
    return image_ && !image_->isNull() && isIntegerTranslation(Transform());
}

// An image gets a painter that ends when this returns, so direct pixel writes may follow; a
// caller's painter is saved and restored. Callers pass false for usePenMode where the pen mode
// must not count, as for text and bitmaps.
void TQtCanvas::paint(const std::function<void(QPainter&)>& draw, bool usePenMode)
{
    if (usePenMode && state().pen.Mode == TPenMode::pmNop && rasterModes())
        return;
    QPainter own;
    QPainter* p = external_;
    if (image_) {
        if (image_->isNull() || !own.begin(image_))
            return;
        p = &own;
    } else {
        p->save();
    }
    p->setRenderHint(QPainter::Antialiasing, false);
    p->setRenderHint(QPainter::TextAntialiasing, true);
    p->setRenderHint(QPainter::SmoothPixmapTransform, false);
    // The clip is set under base_ alone because it is in device coordinates, and the painter keeps
    // it in place when the transform changes afterwards. Set after the canvas's transform, it
    // would move along with the drawing.
    p->setWorldTransform(base_);
    if (state().clip)
        p->setClipRect(state().clip->ToQRect());
    p->setWorldTransform(Transform() * base_);
    if (usePenMode && rasterModes())
        p->setCompositionMode(compositionFor(state().pen.Mode));
    draw(*p);
    if (external_)
        p->restore();
}

QPen TQtCanvas::qtPen() const
{
    const TPen& pen = state().pen;
    const TPenStyle style = EffectivePenStyle(pen);
    if (style == TPenStyle::psClear)
        return Qt::NoPen;
    // Qt draws a pen of width 0 as one device pixel at any scale. On a printer or in enlarged
    // output that would be a hairline, so there the width is 1.0 and grows with the transform.
    const bool scaled = Transform().m11() > 1.5 || Transform().m22() > 1.5 || printer_;
    QPen q(ToQColor(pen.Color));
    q.setWidthF(pen.Width <= 1 ? (scaled ? 1.0 : 0.0) : pen.Width);
    q.setCapStyle(pen.Width <= 1 ? Qt::FlatCap : Qt::RoundCap);
    q.setJoinStyle(pen.Width <= 1 ? Qt::MiterJoin : Qt::RoundJoin);
    const QVector<int> dashes = PenDashPattern(style);
    if (!dashes.isEmpty()) {
        QList<qreal> pattern;
        for (int d : dashes)
            pattern << d;
        q.setDashPattern(pattern);
    }
    return q;
}

QBrush TQtCanvas::qtBrush(const TBrush& brush) const
{
    if (brush.Style == TBrushStyle::bsClear)
        return Qt::NoBrush;
    const unsigned char* pattern = HatchPattern(brush.Style);
    if (!pattern)
        return QBrush(ToQColor(brush.Color));
    QImage tile(8, 8, QImage::Format_ARGB32);
    const QRgb on = ToQColor(brush.Color).rgb();
    // The gaps of a hatch get the background colour only in OPAQUE mode; otherwise their alpha is
    // 0.
    const QRgb off = state().bkMode == OPAQUE ? ToQColor(state().bkColor).rgb() : qRgba(0, 0, 0, 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            tile.setPixel(x, y, (pattern[y] & (0x80 >> x)) ? on : off);
    return QBrush(tile);
}

// Takes image coordinates and drops what lies outside the image or the clip. The image must be
// non-null with 32-bit pixels, as the scan line is read as QRgb. Alpha is kept, so a pen mode
// changes the colour alone.
void TQtCanvas::plot(int x, int y, TColor color)
{
    if (x < 0 || y < 0 || x >= image_->width() || y >= image_->height())
        return;
    if (state().clip && !state().clip->Contains(x, y))
        return;
    QRgb* line = reinterpret_cast<QRgb*>(image_->scanLine(y));
    const QRgb dest = line[x];
    const quint32 d = quint32(qRed(dest)) | quint32(qGreen(dest)) << 8 | quint32(qBlue(dest)) << 16;
    const quint32 r = applyMode(state().pen.Mode, quint32(ColorToRGB(color)), d) & 0xFFFFFF;
    line[x] = qRgba(int(r & 0xFF), int((r >> 8) & 0xFF), int((r >> 16) & 0xFF), qAlpha(dest));
}

// Callers must not pass overlapping areas, since each pixel goes through the pen mode and pmXor
// would undo itself where they meet.
void TQtCanvas::fillDevice(const QRect& rect, TColor color)
{
    // Only the pixels of the image (and of the clip) are visited, however far the
    // rectangle reaches.
    QRect visible = rect.intersected(image_->rect());
    if (state().clip)
        visible = visible.intersected(state().clip->ToQRect());
    for (int y = visible.top(); y <= visible.bottom(); ++y)
        for (int x = visible.left(); x <= visible.right(); ++x)
            plot(x, y, color);
}

// One-pixel line from 'from' towards 'to', the end point left out, the style
// pattern carried on through styleStep across connected segments.
void TQtCanvas::plotLine(QPoint from, QPoint to, int& styleStep)
{
    const QPoint shift(int(Transform().dx()), int(Transform().dy()));
    from += shift;
    to += shift;
    const QVector<int> dashes = PenDashPattern(EffectivePenStyle(state().pen));
    int period = 0;
    for (int d : dashes)
        period += d;
    const qint64 dx = std::abs(qint64(to.x()) - from.x());
    const qint64 dy = std::abs(qint64(to.y()) - from.y());
    const int sx = to.x() >= from.x() ? 1 : -1;
    const int sy = to.y() >= from.y() ? 1 : -1;
    const qint64 major = qMax(dx, dy), minor = qMin(dx, dy);
    // The steps whose major coordinate lies on the image: the line is followed from
    // the first of them, its error and style carried over the steps before, so that
    // a line reaching far beyond the image costs no more than one across it.
    const bool alongX = dx >= dy;
    const qint64 start = alongX ? from.x() : from.y();
    const int sign = alongX ? sx : sy;
    const qint64 size = alongX ? image_->width() : image_->height();
    // Steps count along the major axis. From (-10, 0) to (10, 4) on an image 100 wide, first is 10
    // and last is 20. A line wholly outside along that axis gets first >= last and plots nothing.
    const qint64 first = qBound<qint64>(0, sign > 0 ? -start : start - (size - 1), major);
    const qint64 last = qBound<qint64>(0, sign > 0 ? size - start : start + 1, major);
    // After i steps the error has lost i * minor and gained major once per minor step.
    const qint64 lost = major / 2 - first * minor;
    // Restores the error that stepping from the start would have reached. In that example lost is
    // 10 - 40 = -30, error0 is 10 and minorSteps is 2, so plotting begins at (0, 2). major is
    // added because % keeps the sign of a negative lost; a line of no length has major 0 and must
    // not divide.
    const qint64 error0 = major > 0 ? ((lost % major) + major) % major : 0;
    const qint64 minorSteps = major > 0 ? (error0 - lost) / major : 0;
    qint64 x = from.x() + (alongX ? sx * first : sx * minorSteps);
    qint64 y = from.y() + (alongX ? sy * minorSteps : sy * first);
    qint64 error = error0;
    if (period > 0)
        styleStep = int((styleStep + first) % period);
    for (qint64 i = first; i < last; ++i) {
        bool on = true;
        if (period > 0) {
            // For psDashDot {9, 6, 3, 6}, step 16 leaves 7 after the first entry and 1 after the
            // second, so k is 2 and the pixel is ink.
            int phase = styleStep % period;
            int k = 0;
            while (phase >= dashes[k]) {
                phase -= dashes[k];
                ++k;
            }
            on = (k % 2) == 0;
        }
        ++styleStep;
        if (on)
            plot(int(x), int(y), state().pen.Color);
        else if (state().bkMode == OPAQUE)
            plot(int(x), int(y), state().bkColor);
        // The error stays from 0 to major - 1: when it falls below zero the line moves one pixel
        // sideways and major is added back. From (0, 0) to (5, 2) this plots (0, 0), (1, 0), (2,
        // 1), (3, 1) and (4, 2).
        if (alongX) {
            x += sx;
            error -= dy;
            if (error < 0) {
                y += sy;
                error += dx;
            }
        } else {
            y += sy;
            error -= dx;
            if (error < 0) {
                x += sx;
                error += dy;
            }
        }
    }
    // Counts the steps beyond the far edge too, so that styleStep has advanced by major, modulo
    // the period, and the next segment continues the pattern.
    if (period > 0)
        styleStep = int((styleStep + (major - qMax(first, last))) % period);
}

TColor TQtCanvas::Pixel(int x, int y) const
{
    if (!image_ || image_->isNull())
        return clNone;
    const QPoint d = Transform().map(QPoint(x, y));
    if (d.x() < 0 || d.y() < 0 || d.x() >= image_->width() || d.y() >= image_->height())
        return clNone;
    const QRgb rgb = image_->pixel(d);
    return RGB(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

// Ignores the pen mode but keeps to the clip, which is compared with the transformed point. rgb()
// carries full alpha, so the pixel becomes opaque.
void TQtCanvas::SetPixel(int x, int y, TColor color)
{
    if (!image_ || image_->isNull())
        return;
    const QPoint d = Transform().map(QPoint(x, y));
    if (d.x() < 0 || d.y() < 0 || d.x() >= image_->width() || d.y() >= image_->height())
        return;
    if (state().clip && !state().clip->Contains(d.x(), d.y()))
        return;
    image_->setPixel(d, ToQColor(color).rgb());
}

void TQtCanvas::doFillRect(const TRect& rect)
{
    const QBrush brush = qtBrush(state().brush);
    paint([&](QPainter& p) { p.fillRect(rect.ToQRect(), brush); }, false);
}

void TQtCanvas::drawOutline(const TRect& b)
{
    const TPen& pen = state().pen;
    const int w = qMax(1, pen.Width);
    // Right and Bottom lie just outside the rectangle, hence the - 1. plotLine omits each end
    // point, so on this closed path a corner is not plotted twice unless the rectangle is only one
    // pixel wide or high.
    if (w == 1) {
        doPolyline({QPoint(b.Left, b.Top), QPoint(b.Right - 1, b.Top), QPoint(b.Right - 1, b.Bottom - 1),
                    QPoint(b.Left, b.Bottom - 1), QPoint(b.Left, b.Top)});
        return;
    }
    // A wide pen lies centred on the outline through the edge pixels; an
    // inside-frame pen lies wholly inside the bounds.
    TRect outer = pen.Style == TPenStyle::psInsideFrame
                      ? b
                      : TRect(b.Left - w / 2, b.Top - w / 2, b.Right - 1 - w / 2 + w, b.Bottom - 1 - w / 2 + w);
    // For b from 10 to 20 and w = 3, outer runs from 9 to 21: the pen covers pixels 9 to 11 and 18
    // to 20. The limits keep the bands from overlapping even when outer is smaller than two pen
    // widths, so pmXor does not cancel itself.
    const QRect bands[4] = {
        QRect(outer.Left, outer.Top, outer.Width(), qMin(w, outer.Height())),
        QRect(outer.Left, qMax(outer.Top + w, outer.Bottom - w), outer.Width(),
              qMin(w, qMax(0, outer.Height() - w))),
        QRect(outer.Left, outer.Top + w, qMin(w, outer.Width()), qMax(0, outer.Height() - 2 * w)),
        QRect(qMax(outer.Left + w, outer.Right - w), outer.Top + w, qMin(w, qMax(0, outer.Width() - w)),
              qMax(0, outer.Height() - 2 * w)),
    };
    if (pixelExact()) {
        const QPoint shift(int(Transform().dx()), int(Transform().dy()));
        for (const QRect& band : bands)
            fillDevice(band.translated(shift), pen.Color);
        return;
    }
    const QColor color = ToQColor(pen.Color);
    paint([&](QPainter& p) {
        for (const QRect& band : bands)
            p.fillRect(band, color);
    }, true);
}

void TQtCanvas::doRectangle(const TRect& given)
{
    const TRect b(qMin(given.Left, given.Right), qMin(given.Top, given.Bottom), qMax(given.Left, given.Right),
                  qMax(given.Top, given.Bottom));
    const TPen& pen = state().pen;
    const bool noPen = EffectivePenStyle(pen) == TPenStyle::psClear;
    if (state().brush.Style != TBrushStyle::bsClear) {
        // A null pen leaves the right and bottom edges unfilled, as the platform does.
        QRect interior = noPen ? QRect(b.Left, b.Top, b.Width() - 1, b.Height() - 1)
                               : QRect(b.Left + 1, b.Top + 1, b.Width() - 2, b.Height() - 2);
        // The fill starts where the wide pen ends. With b from 10 to 20 and Width 3 it begins at
        // 10 + 3 - 1 = 12 and is 6 wide, so it ends at 17, next to the band at 18 in drawOutline.
        if (!noPen && pen.Width > 1) {
            const int w = pen.Width;
            interior = pen.Style == TPenStyle::psInsideFrame
                           ? QRect(b.Left + w, b.Top + w, b.Width() - 2 * w, b.Height() - 2 * w)
                           : QRect(b.Left + w - w / 2, b.Top + w - w / 2, b.Width() - 1 - w, b.Height() - 1 - w);
        }
        if (interior.width() > 0 && interior.height() > 0) {
            const QBrush brush = qtBrush(state().brush);
            paint([&](QPainter& p) { p.fillRect(interior, brush); }, true);
        }
    }
    if (!noPen && b.Width() > 0 && b.Height() > 0)
        drawOutline(b);
}

// Qt takes corner radii, hence the halves. Its one-pixel outline reaches one pixel past the given
// size, so 1 is taken off to end on Right - 1 and Bottom - 1, as doEllipse does too.
void TQtCanvas::doRoundRect(const TRect& b, int cornerWidth, int cornerHeight)
{
    const QPen pen = qtPen();
    const QBrush brush = qtBrush(state().brush);
    paint([&](QPainter& p) {
        p.setPen(pen);
        p.setBrush(brush);
        p.drawRoundedRect(QRectF(b.Left, b.Top, b.Width() - 1, b.Height() - 1), cornerWidth / 2.0,
                          cornerHeight / 2.0);
    }, true);
}

void TQtCanvas::doEllipse(const TRect& b)
{
    const QPen pen = qtPen();
    const QBrush brush = qtBrush(state().brush);
    paint([&](QPainter& p) {
        p.setPen(pen);
        p.setBrush(brush);
        p.drawEllipse(QRectF(b.Left, b.Top, b.Width() - 1, b.Height() - 1));
    }, true);
}

// Fills first so that the outline lies on top. With a visible pen, points must not be empty, as
// first() closes the outline. On an exact image the outline waits for paint to return, because
// doPolyline writes to the same image or opens another painter on it.
void TQtCanvas::doPolygon(const QVector<QPoint>& points)
{
    const QBrush brush = qtBrush(state().brush);
    const bool noPen = EffectivePenStyle(state().pen) == TPenStyle::psClear;
    const QPen pen = qtPen();
    paint([&](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(brush);
        p.drawPolygon(points.constData(), int(points.size()), Qt::OddEvenFill);
        if (!noPen && !pixelExact()) {
            p.setPen(pen);
            // Without this the second call would fill the shape again, and pmXor would cancel the
            // first fill.
            p.setBrush(Qt::NoBrush);
            p.drawPolygon(points.constData(), int(points.size()));
        }
    }, true);
    if (!noPen && pixelExact()) {
        QVector<QPoint> closed = points;
        closed.append(points.first());
        doPolyline(closed);
    }
}

void TQtCanvas::doPolyline(const QVector<QPoint>& points)
{
    const TPen& pen = state().pen;
    if (EffectivePenStyle(pen) == TPenStyle::psClear)
        return;
    if (pen.Width <= 1 && pixelExact()) {
        // Shared by the segments, so the dashes run on around corners and restart only with a new
        // call.
        int styleStep = 0;
        for (qsizetype i = 1; i < points.size(); ++i)
            plotLine(points[i - 1], points[i], styleStep);
        return;
    }
    const QPen qpen = qtPen();
    paint([&](QPainter& p) {
        p.setPen(qpen);
        p.drawPolyline(points.constData(), int(points.size()));
    }, true);
}

void TQtCanvas::doTextOut(QPoint reference, unsigned align, const QString& text, const QVector<int>& advances,
                          const TRect* clip, const TRect* opaque)
{
    TFontMeasurer& m = Measurer();
    const QFont font = m.QtFont();
    // advances needs an entry for each UTF-16 unit of text; their sum, not the font, sets the
    // width for alignment and background.
    int width = 0;
    for (int a : advances)
        width += a;
    const int height = m.Height();
    // TA_CENTER contains the bit of TA_RIGHT, and TA_BASELINE that of TA_BOTTOM, so the fuller
    // value is tested first. For TA_BASELINE, dy + ascent is 0 and the baseline runs through the
    // reference point.
    int dx = 0;
    if ((align & TA_CENTER) == TA_CENTER)
        dx = -width / 2;
    else if (align & TA_RIGHT)
        dx = -width;
    int dy = 0;
    if ((align & TA_BASELINE) == TA_BASELINE)
        dy = -m.Ascent();
    else if (align & TA_BOTTOM)
        dy = -height;
    const int ascent = m.Ascent();
    const QColor textColor = ToQColor(state().font.Color);
    const QColor bk = ToQColor(state().bkColor);
    const bool opaqueText = state().bkMode == OPAQUE;
    const double angle = state().font.Escapement / 10.0;
    paint([&](QPainter& p) {
        // Both rectangles are unrotated, so they are handled before the painter is moved and
        // turned. Intersecting keeps the clip that paint has set.
        if (opaque)
            p.fillRect(opaque->ToQRect(), bk);
        if (clip)
            p.setClipRect(clip->ToQRect(), Qt::IntersectClip);
        // Moving first makes the reference point the centre of rotation. Escapement is in tenths
        // of a degree counter-clockwise while Qt turns clockwise: 900 gives rotate(-90), and the
        // text runs upwards.
        p.translate(reference);
        if (angle != 0.0)
            p.rotate(-angle);
        if (opaqueText && width > 0)
            p.fillRect(QRect(dx, dy, width, height), bk);
        p.setFont(font);
        p.setPen(textColor);
        int x = dx;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            // The halves of a surrogate pair mean nothing alone, so they are drawn together; x
            // moves by the first half's advance and the second entry is skipped.
            if (c.isHighSurrogate() && i + 1 < text.size()) {
                p.drawText(QPointF(x, dy + ascent), text.mid(i, 2));
                x += advances[i];
                ++i;
                continue;
            }
            if (c.unicode() >= 0x20 && c != u' ')
                p.drawText(QPointF(x, dy + ascent), QString(c));
            x += advances[i];
        }
    }, false);
}

void TQtCanvas::doDrawBitmap(const TRect& dest, const TBitmap& bitmap, const TRect& source, bool transparent)
{
    // A whole picture (a page drawn onto the screen or the printer) is drawn as it is,
    // not copied first.
    const QImage& image = bitmap.Image();
    // A bitmap drawn onto its own canvas must take the copy below, or its pixels would change
    // while they are being read.
    if (!transparent && !image.isNull() && &image != image_ && source.ToQRect() == image.rect()) {
        paint([&](QPainter& p) { p.drawImage(dest.ToQRect(), image); }, false);
        return;
    }
    const QImage part = transparent ? bitmap.MaskedImage(source) : image.copy(source.ToQRect());
    if (part.isNull())
        return;
    paint([&](QPainter& p) { p.drawImage(dest.ToQRect(), part); }, false);
}

// A bitmap's canvas is a Qt canvas on its image; defined here so that the bitmap,
// which the abstract canvas draws, does not depend on a backend.
TCanvas& TBitmap::Canvas()
{
    // The canvas holds the address of image_, so drawing lands in the bitmap's own pixels, and
    // later calls return the same canvas.
    if (!canvas_)
        canvas_ = std::make_unique<TQtCanvas>(&image_);
    return *canvas_;
}

} // namespace rtl
