/*
 * Holds a canvas's drawing state and turns the public drawing calls into the few primitives that a
 * backend implements. Changes of mapping, clip and save level are stored first and then announced
 * through a hook, so a backend that records them sees the new state. Text passes through one
 * cached measurer, whose advances and line heights serve both the layout and the primitives. The
 * free functions convert colours, rectangles and fonts between the platform's form and Qt's.
 */
#include "platform/graphics/Graphics.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/TextWrap.h"
#include "platform/rtl/rtlMath.h"

#include <QFontMetricsF>
#include <QHash>

namespace rtl {

QColor ToQColor(TColor color)
{
    const TColor rgb = ColorToRGB(color);
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

TColor FromQColor(const QColor& color)
{
    // The alpha of the Qt colour is dropped.
    return RGB(color.red(), color.green(), color.blue());
}

TRect IntersectRect(const TRect& a, const TRect& b)
{
    // Rectangles that do not meet give crossed edges here: 0 to 10 and 20 to 30 give left 20 and
    // right 10, which counts as empty.
    const TRect r(qMax(a.Left, b.Left), qMax(a.Top, b.Top), qMin(a.Right, b.Right), qMin(a.Bottom, b.Bottom));
    return r.IsEmpty() ? TRect() : r;
}

int FontHeightFromPoints(int points)
{
    // 12 points give 12 * 96 / 72 = 16, negated because a negative height is the character height.
    return -MulDiv(points, 96, 72);
}

int TFont::Size() const
{
    // A height of -16 gives 12 points; a positive cell height comes out as a negative size.
    return -MulDiv(Height, 72, 96);
}

const unsigned char* HatchPattern(TBrushStyle style)
{
    static const unsigned char patterns[6][8] = {
        {0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00}, // horizontal
        {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08}, // vertical
        {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01}, // forward diagonal
        {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}, // backward diagonal
        {0x08, 0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08}, // cross
        {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81}, // diagonal cross
    };
    switch (style) {
    case TBrushStyle::bsHorizontal: return patterns[0];
    case TBrushStyle::bsVertical: return patterns[1];
    case TBrushStyle::bsFDiagonal: return patterns[2];
    case TBrushStyle::bsBDiagonal: return patterns[3];
    case TBrushStyle::bsCross: return patterns[4];
    case TBrushStyle::bsDiagCross: return patterns[5];
    // Solid and clear brushes have no pattern, so callers must expect null.
    default: return nullptr;
    }
}

QFont ToQFont(const TFont& font)
{
    QFont q(font.Name.isEmpty() ? QStringLiteral("Arial") : font.Name);
    // With kerning an advance would depend on the neighbouring character, and the text is placed
    // by one advance per code unit.
    q.setKerning(false);
    // Unhinted outlines give the same advances on every machine; each advance is
    // then rounded to whole pixels as the platform's text output does.
    q.setHintingPreference(QFont::PreferNoHinting);
    q.setBold(font.Style & fsBold);
    q.setItalic(font.Style & fsItalic);
    q.setUnderline(font.Style & fsUnderline);
    q.setStrikeOut(font.Style & fsStrikeOut);
    // Heights come from templates: taller than any page, they are capped, which also keeps
    // the negation and the rounding below in range.
    constexpr int MaxFontPixels = 32767;
    // Stays in force when the height is zero.
    int pixels = 13;
    if (font.Height < 0) {
        pixels = font.Height < -MaxFontPixels ? MaxFontPixels : -font.Height;
    } else if (font.Height > 0) {
        // A positive height is the whole cell: find the character height that fills it.
        static QHash<QString, double> cellRatio;
        // The size is left out of the key because the ratio is measured once at 1000 pixels and
        // then scaled.
        const QString key = q.family() + QString::number(font.Style);
        auto it = cellRatio.constFind(key);
        if (it == cellRatio.constEnd()) {
            QFont probe = q;
            probe.setPixelSize(1000);
            const QFontMetricsF m(probe);
            // An ascent and descent of 1250 together give a ratio of 0.8, so a cell height of 20
            // becomes 16 pixels.
            it = cellRatio.insert(key, 1000.0 / qMax(1.0, m.ascent() + m.descent()));
        }
        pixels = qMax(1, qRound(qMin(font.Height * it.value(), double(MaxFontPixels))));
    }
    q.setPixelSize(qMax(1, pixels));
    return q;
}

TCanvas::TCanvas() = default;
TCanvas::~TCanvas() = default;

void TCanvas::SetMapMode(int mode)
{
    state_.mapMode = mode;
    onMappingChanged();
}

void TCanvas::SetWindowOrg(QPoint origin)
{
    state_.windowOrg = origin;
    onMappingChanged();
}

// A refused extent keeps the old value and sends no notification. Transform divides by the window
// extent, so a zero stored there would break the mapping.
void TCanvas::setExtent(QSize& target, QSize extent)
{
    if (extent.width() == 0 || extent.height() == 0)
        return;  // the platform refuses a zero extent
    target = extent;
    onMappingChanged();
}

void TCanvas::SetWindowExt(QSize extent)
{
    setExtent(state_.windowExt, extent);
}

void TCanvas::SetViewportOrg(QPoint origin)
{
    state_.viewportOrg = origin;
    onMappingChanged();
}

void TCanvas::SetViewportExt(QSize extent)
{
    setExtent(state_.viewportExt, extent);
}

QTransform TCanvas::Transform() const
{
    double sx = 1.0;
    double sy = 1.0;
    // In other modes the extents are ignored and the scale stays 1, but both origins still shift
    // the result.
    if (state_.mapMode == MM_ANISOTROPIC) {
        sx = double(state_.viewportExt.width()) / state_.windowExt.width();
        sy = double(state_.viewportExt.height()) / state_.windowExt.height();
    }
    // The window origin lands on the viewport origin. With scale 2, window origin 10 and viewport
    // origin 5 the shift is 5 - 20 = -15, so logical 10 gives 5 and logical 30 gives 45.
    return QTransform(sx, 0, 0, sy, state_.viewportOrg.x() - state_.windowOrg.x() * sx,
                      state_.viewportOrg.y() - state_.windowOrg.y() * sy);
}

// The clip is kept in device pixels, so a later change of mapping does not move it. The hook
// receives the logical rectangle instead.
void TCanvas::IntersectClipRect(const TRect& logical)
{
    const QRectF mapped = Transform().mapRect(QRectF(logical.Left, logical.Top, logical.Width(), logical.Height()));
    const TRect device(qRound(mapped.left()), qRound(mapped.top()), qRound(mapped.right()), qRound(mapped.bottom()));
    // Clips that do not meet leave an all-zero rectangle, not a missing one, which would mean the
    // whole device.
    state_.clip = state_.clip ? IntersectRect(*state_.clip, device) : device;
    onClipIntersected(logical);
}

void TCanvas::SelectClipRect(const std::optional<TRect>& logical)
{
    // With the old clip gone, IntersectClipRect takes the new rectangle as it is. A backend hears
    // of the replacement first, then of the intersection.
    state_.clip.reset();
    onClipReplaced();
    if (logical)
        IntersectClipRect(*logical);
}

int TCanvas::SaveDC()
{
    saved_.append(state_);
    onSaveDC();
    // The new depth, counted from 1, is the level that RestoreDC accepts as a positive number.
    return int(saved_.size());
}

void TCanvas::RestoreDC(int saved)
{
    // A negative level counts back from the latest save; a positive one names a save.
    const int target = saved < 0 ? int(saved_.size()) + saved : saved - 1;
    // With three saves, -1 gives index 2 and 1 gives index 0. Zero gives -1 and is ignored, like a
    // level beyond the stack.
    if (target < 0 || target >= saved_.size())
        return;
    // Restoring an outer level pops the inner ones too, with one notification for each, so a
    // backend with its own stack stays in step.
    while (saved_.size() > target) {
        state_ = saved_.takeLast();
        onRestoreDC();
    }
}

void TCanvas::FillRect(const TRect& rect)
{
    if (state_.brush.Style == TBrushStyle::bsClear || rect.IsEmpty())
        return;
    doFillRect(rect);
}

void TCanvas::Rectangle(int left, int top, int right, int bottom)
{
    // Unlike FillRect, the figures pass empty or reversed bounds on to the backend.
    doRectangle(TRect(left, top, right, bottom));
}

void TCanvas::RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight)
{
    doRoundRect(TRect(left, top, right, bottom), cornerWidth, cornerHeight);
}

void TCanvas::Ellipse(int left, int top, int right, int bottom)
{
    doEllipse(TRect(left, top, right, bottom));
}

void TCanvas::Polygon(const QVector<QPoint>& points)
{
    if (points.size() >= 2)
        doPolygon(points);
}

void TCanvas::Polyline(const QVector<QPoint>& points)
{
    if (points.size() >= 2)
        doPolyline(points);
}

void TCanvas::MoveTo(int x, int y)
{
    state_.penPos = QPoint(x, y);
}

void TCanvas::LineTo(int x, int y)
{
    doPolyline({state_.penPos, QPoint(x, y)});
    // The end point itself is not drawn, but the next line starts from it.
    state_.penPos = QPoint(x, y);
}

// Font() hands out a writable reference, so a font change is noticed only by comparing here.
// Colour and escapement are not compared and keep the measurer. A returned reference ends when a
// later call finds another name, height or style.
TFontMeasurer& TCanvas::Measurer()
{
    const TFont& f = state_.font;
    if (!measurer_ || measurer_->Font().Name != f.Name || measurer_->Font().Height != f.Height ||
        measurer_->Font().Style != f.Style)
        measurer_ = std::make_unique<TFontMeasurer>(f);
    return *measurer_;
}

int TCanvas::TextWidth(const QString& text)
{
    return Measurer().Width(text);
}

int TCanvas::TextHeight(const QString& text)
{
    // The height is that of the font's line, whatever the text holds.
    Q_UNUSED(text)
    return Measurer().Height();
}

QSize TCanvas::TextExtent(const QString& text)
{
    return QSize(TextWidth(text), TextHeight(text));
}

void TCanvas::TextOut(int x, int y, const QString& text)
{
    ExtTextOut(x, y, 0, nullptr, text);
    MoveTo(x + TextWidth(text), y);
}

void TCanvas::ExtTextOut(int x, int y, unsigned options, const TRect* rect, const QString& text)
{
    const TRect* clip = (options & ETO_CLIPPED) && rect ? rect : nullptr;
    const TRect* opaque = (options & ETO_OPAQUE) && rect ? rect : nullptr;
    // Empty text still goes on when there is an opaque rectangle to fill.
    if (text.isEmpty() && !opaque)
        return;
    doTextOut(QPoint(x, y), state_.textAlign, text, Measurer().Advances(text), clip, opaque);
}

int TCanvas::DrawText(const QString& text, TRect& rect, unsigned format)
{
    TFontMeasurer& m = Measurer();
    const TTextLayout layout = LayoutText(text, format, rect.Width(), m);
    if (layout.lines.isEmpty())
        return 0;
    const bool singleLine = format & DT_SINGLELINE;
    int top = rect.Top;
    // Vertical alignment counts for single-line text only. In a rectangle 40 high, a line of 16
    // starts (40 - 16) / 2 = 12 below the top, and the result is 12 + 16 = 28.
    if (singleLine && (format & DT_VCENTER))
        top = rect.Top + (rect.Height() - layout.lineHeight) / 2;
    else if (singleLine && (format & DT_BOTTOM))
        top = rect.Bottom - layout.lineHeight;
    const int result = singleLine && (format & (DT_VCENTER | DT_BOTTOM)) ? top - rect.Top + layout.height()
                                                                          : layout.height();
    // Measuring changes only the right and bottom edges and returns before anything is drawn.
    if (format & DT_CALCRECT) {
        rect.Right = rect.Left + layout.width;
        rect.Bottom = rect.Top + layout.height();
        return result;
    }
    const TRect clip = rect;
    for (qsizetype i = 0; i < layout.lines.size(); ++i) {
        const TTextLine& line = layout.lines[i];
        int x = rect.Left;
        // Right alignment wins when both flags are set. A centred line wider than the rectangle
        // sticks out on both sides: 120 in 100 starts 10 left of it.
        if (format & DT_RIGHT)
            x = rect.Right - line.width;
        else if (format & DT_CENTER)
            x = rect.Left + (rect.Width() - line.width) / 2;
        const int y = top + int(i) * layout.lineHeight;
        // x and y are already the line's top left corner, so the canvas's own text alignment must
        // not be applied again. An empty line draws nothing but still takes its height.
        if (!line.text.isEmpty())
            doTextOut(QPoint(x, y), TA_LEFT | TA_TOP, line.text, line.advances,
                      (format & DT_NOCLIP) ? nullptr : &clip, nullptr);
        // The bar is an upright rectangle and could not follow rotated text.
        if (line.underlined >= 0 && state_.font.Escapement == 0)
            drawPrefixUnderline(line, x, y + m.Ascent(), (format & DT_NOCLIP) ? nullptr : &clip);
    }
    return result;
}

// The underline under the character that a prefix marks: a bar in the text colour,
// as wide as the character's advance, below the baseline.
void TCanvas::drawPrefixUnderline(const TTextLine& line, int x, int baseline, const TRect* clip)
{
    TFontMeasurer& m = Measurer();
    // Advances 7, 8 and 6 with character 2 marked move x from 10 to 25, and the bar ends at 31.
    for (int i = 0; i < line.underlined; ++i)
        x += line.advances[i];
    const int top = baseline + m.UnderlineOffset();
    TRect bar(x, top, x + line.advances[line.underlined], top + m.UnderlineThickness());
    if (clip)
        bar = IntersectRect(bar, *clip);
    if (bar.IsEmpty())
        return;
    // doFillRect paints with the brush in the state, so the text colour is lent to it and the
    // caller's brush put back.
    const TBrush saved = state_.brush;
    state_.brush = {state_.font.Color, TBrushStyle::bsSolid};
    doFillRect(bar);
    state_.brush = saved;
}

void TCanvas::Draw(int x, int y, const TBitmap& bitmap)
{
    if (bitmap.Empty())
        return;
    doDrawBitmap(TRect(x, y, x + bitmap.Width(), y + bitmap.Height()), bitmap,
                 TRect(0, 0, bitmap.Width(), bitmap.Height()), bitmap.Transparent());
}

void TCanvas::StretchDraw(const TRect& rect, const TBitmap& bitmap)
{
    // Only a zero size is refused; a negative width or height reaches the backend.
    if (bitmap.Empty() || rect.Width() == 0 || rect.Height() == 0)
        return;
    doDrawBitmap(rect, bitmap, TRect(0, 0, bitmap.Width(), bitmap.Height()), bitmap.Transparent());
}

void TCanvas::CopyRect(const TRect& dest, const TBitmap& bitmap, const TRect& source)
{
    if (bitmap.Empty() || dest.Width() == 0 || dest.Height() == 0)
        return;
    // The bitmap's own transparent setting, which Draw and StretchDraw follow, is ignored here.
    doDrawBitmap(dest, bitmap, source, false);
}

TColor TCanvas::Pixel(int x, int y) const
{
    Q_UNUSED(x)
    Q_UNUSED(y)
    return clNone;
}

void TCanvas::SetPixel(int x, int y, TColor color)
{
    Q_UNUSED(x)
    Q_UNUSED(y)
    Q_UNUSED(color)
}

} // namespace rtl
