/*
 * Draws one text into a rectangle on a canvas, either upright or turned by whole degrees.
 * DrawLabelText bounds a copy of the look, sets up the canvas font, colour and background mode,
 * then hands over to the upright or the rotated routine. The rotated one asks RotatedTextPoint
 * where the line starts, which picks one of eight 45-degree sectors and combines edge or centre
 * positions with offsets for the text height. The font must be set before either routine runs,
 * because both measure text with it.
 */
#include "xrreport/model/xrLabelDrawing.h"

#include "platform/graphics/Graphics.h"
#include "platform/rtl/rtlMath.h"
#include "xrreport/model/xrCustomReport.h"
#include "xrreport/model/xrReportUtils.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// The original's angles: degrees times 3.14 (not pi) over 180, held in 32 bits.
float radians(qint32 degrees)
{
    // With 3.14, 90 degrees becomes 1.57, just short of a right angle, so the tangent stays finite
    // and positive.
    return float(degrees * 3.14 / 180);
}

// Halves to even. A recorded rectangle may be as wide as 2^31 pixels and a tangent
// near 90 degrees is about 1256, so the arithmetic runs in 64 bits.
qint64 nearest(double value)
{
    const double v = std::nearbyint(value);
    // Converting a double outside the 64-bit range is undefined in C++, so the value is capped
    // first.
    return v >= 9e18 ? qint64(9e18) : v <= -9e18 ? qint64(-9e18) : qint64(v);
}

QPoint point(qint64 x, qint64 y)
{
    // Sums are made in 64 bits and capped only here; a plain cast could wrap a far right position
    // round to the left.
    const auto bounded = [](qint64 v) { return int(std::clamp<qint64>(v, INT_MIN, INT_MAX)); };
    return QPoint(bounded(x), bounded(y));
}

// How far the reference point moves horizontally (r) and vertically (t) to allow for the text
// height; the caller chooses the signs.
struct Offsets {
    qint64 r = 0;
    qint64 t = 0;
};

// The reference point is the top of the text, so centred text moves back by half its height along
// the line's normal. For the other alignments the offsets make the outer corner of the turned text
// touch the edge: right-aligned in sector 1, the full h * sin(g) brings the bottom corner to the
// right side.
Offsets rotatedOffsets(qint32 sector, qint32 align, double g, double f, qint32 h)
{
    const qint32 h2 = h / 2;
    const int pair = (sector - 1) % 4;  // sectors 1 and 5, 2 and 6, 3 and 7, 4 and 8
    if (align == 2)
        return {nearest(h2 * std::sin(g)), nearest(h2 * std::cos(g))};
    if (align == 1) {
        switch (pair) {
        case 0:
            // g and f add up to 90 degrees, so sin(f) and cos(g) nearly agree, but with 3.14 they
            // are not identical and can round to different pixels. Merging the two branches could
            // shift output.
            return {nearest(h * std::sin(g)), sector == 1 ? nearest(h * std::sin(f) - h2 / std::cos(g))
                                                          : nearest(h * std::cos(g) - h2 / std::cos(g))};
        case 1:
            return {nearest(h2 / std::cos(f)), 0};
        case 2:
            return {nearest(h * std::cos(f) - h2 / std::cos(f)), nearest(h * std::sin(f))};
        default:
            return {0, nearest(h2 / std::cos(g))};
        }
    }
    switch (pair) {
    case 0:
        return {0, nearest(h2 / std::cos(g))};
    case 1:
        return {nearest(h * std::sin(g) - h2 / std::cos(f)), nearest(h * std::cos(g))};
    case 2:
        return {nearest(h2 / std::cos(f)), 0};
    default:
        return {nearest(h * std::cos(f)), nearest(h * std::sin(f) - h2 / std::cos(g))};
    }
}

unsigned referenceAlignment(qint32 align)
{
    // TA_TOP must match the offsets above, which measure from the top of the text; an Align other
    // than 1 or 2 counts as left.
    return rtl::TA_TOP | (align == 1 ? rtl::TA_RIGHT : align == 2 ? rtl::TA_CENTER : rtl::TA_LEFT);
}

void drawUnrotated(rtl::TCanvas& canvas, rtl::TRect R, const QString& text, const TLabelLook& look)
{
    R.Left += look.Indent;
    R.Right -= look.Indent;
    // The vertical inset is two pixels less than the side inset, so an Indent of 2 leaves top and
    // bottom unchanged.
    R.Top += look.Indent - 2;
    R.Bottom -= look.Indent - 2;
    // DT_NOPREFIX prints an ampersand as it is instead of underlining the next character.
    unsigned format = rtl::DT_NOPREFIX | rtl::DT_EXPANDTABS;
    if (look.Align == 1)
        format |= rtl::DT_RIGHT;
    else if (look.Align == 2)
        format |= rtl::DT_CENTER;
    if (look.WordWrap) {
        format |= rtl::DT_WORDBREAK;
        // DrawText applies its vertical alignment flags to single lines only, so wrapped text is
        // measured first, in a separate rectangle because DT_CALCRECT changes the one it gets.
        rtl::TRect measure(0, 0, R.Width(), 0);
        const int h = canvas.DrawText(text, measure, format | rtl::DT_CALCRECT);
        // Text as tall as the box or taller keeps the top, so its first lines show. With R from 10
        // to 110 and h = 30, bottom alignment starts at 80 and centring at 60 - 15 = 45.
        if (h < R.Height()) {
            if (look.VertAlign == 1)
                R.Top = R.Bottom - h;
            else if (look.VertAlign == 2)
                R.Top = (R.Top + R.Bottom) / 2 - h / 2;
        }
    } else {
        format |= rtl::DT_SINGLELINE;
        if (look.VertAlign == 1)
            format |= rtl::DT_BOTTOM;
        else if (look.VertAlign == 2)
            format |= rtl::DT_VCENTER;
    }
    canvas.DrawText(text, R, format);
}

void drawRotated(rtl::TCanvas& canvas, rtl::TRect R, const QString& text, const TLabelLook& look)
{
    R.Left += look.Indent - 1;
    R.Right -= look.Indent - 1;
    R.Top += look.Indent;
    R.Bottom -= look.Indent;
    const rtl::TFont previousFont = canvas.Font();
    const unsigned previousAlign = canvas.TextAlign();
    // Measured while the font is still upright, as RotatedTextPoint expects.
    const qint32 h = canvas.TextHeight(QStringLiteral("I"));
    // The font takes tenths of a degree, so 30 degrees is 300.
    canvas.Font().Escapement = look.Angle * 10;
    canvas.Font().Orientation = look.Angle * 10;
    canvas.SetTextAlign(referenceAlignment(look.Align));
    const QPoint at = RotatedTextPoint(look.Angle, look.Align, R, h);
    // Turned text is a single line: WordWrap and VertAlign have no effect here, and whatever
    // leaves R is clipped.
    canvas.ExtTextOut(at.x(), at.y(), rtl::ETO_CLIPPED, &R, text);
    canvas.SetTextAlign(previousAlign);
    canvas.Font() = previousFont;
}

} // namespace

QPoint RotatedTextPoint(qint32 Angle, qint32 Align, const rtl::TRect& R, qint32 TextHeight)
{
    const qint32 theta = ((Angle % 360) + 360) % 360;
    const qint32 h = TextHeight;
    const qint64 left = R.Left, right = R.Right, top = R.Top, bottom = R.Bottom;
    const qint64 halfW = (right - left) / 2;
    const qint64 cx = (left + right) / 2, cy = (top + bottom) / 2;
    // A multiple of 45 belongs to the lower sector: 45 gives 1, 46 gives 2, 90 gives 2.
    const qint32 sector = theta / 45 + (theta % 45 > 0 ? 1 : 0);
    // g is the line's acute angle to the horizontal and f its angle to the vertical; 120 degrees
    // gives g = 60 and f = 30.
    qint32 gDegrees = 0, fDegrees = 0;
    if (theta <= 90) {
        gDegrees = theta;
        fDegrees = 90 - theta;
    } else if (theta <= 180) {
        gDegrees = 180 - theta;
        fDegrees = theta - 90;
    } else if (theta <= 270) {
        gDegrees = theta - 180;
        fDegrees = 270 - theta;
    } else {
        gDegrees = 360 - theta;
        fDegrees = theta - 270;
    }
    const double g = radians(gDegrees), f = radians(fDegrees);
    const float tanG = float(std::tan(g));
    // The tangent is zero at 180 degrees, so that case avoids the division.
    const qint64 X0 = gDegrees == 0 ? halfW : nearest(double(halfW) / double(tanG));
    // The line's rise over half the width. For 30 degrees, left-aligned, in a 200 by 100 box at
    // the origin with h = 16, U is 58 and t is 9, so the text starts at (0, 50 + 58 - 9) = (0,
    // 99).
    const qint64 U = nearest(double(tanG) * double(halfW));
    const qint32 a = Align == 1 || Align == 2 ? Align : 0;
    const Offsets o = rotatedOffsets(sector, a, g, f, h);
    const qint64 r = o.r, t = o.t;
    // The signs follow the text's upward direction: r is subtracted in sectors 1 to 4 and added in
    // 5 to 8, while t is subtracted in 1, 2, 7 and 8 and added in 3 to 6.
    switch (sector) {
    case 1:
        return a == 1 ? point(right - r, cy - U - t) : a == 2 ? point(cx - r, cy - t) : point(left, cy + U - t);
    case 2:
        return a == 1 ? point(cx + X0 - r, top) : a == 2 ? point(cx - r, cy - t) : point(cx - X0 - r, bottom - t);
    case 3:
        return a == 1 ? point(cx - X0 - r, top + t) : a == 2 ? point(cx - r, cy + t) : point(cx + X0 - r, bottom);
    case 4:
        return a == 1 ? point(left, cy - U + t) : a == 2 ? point(cx - r, cy + t) : point(right - r, cy + U + t);
    case 5:
        return a == 1 ? point(left + r, cy + U + t) : a == 2 ? point(cx + r, cy + t) : point(right, cy - U + t);
    case 6:
        return a == 1 ? point(cx - X0 + r, bottom) : a == 2 ? point(cx + r, cy + t) : point(cx + X0 + r, top + t);
    case 7:
        return a == 1 ? point(cx + X0 + r, bottom - t) : a == 2 ? point(cx + r, cy - t) : point(cx - X0 + r, top);
    default:
        return a == 1 ? point(right, cy + U - t) : a == 2 ? point(cx + r, cy - t) : point(left + r, cy - U - t);
    }
}

void DrawLabelText(rtl::TCanvas& Canvas, const rtl::TRect& R, const QString& Text, const TLabelLook& Recorded,
                   const rtl::TComponent* Component)
{
    if (Text.isEmpty())
        return;
    // A record comes from a file: sizes, indents and angles beyond any page are bounded
    // before the arithmetic, which would otherwise leave 32 bits.
    constexpr qint32 Limit = 1 << 20;
    TLabelLook Look = Recorded;
    Look.FontSize = qBound(-Limit, Look.FontSize, Limit);
    Look.Indent = qBound(-Limit, Look.Indent, Limit);
    // The remainder of a negative number is negative in C++, hence the added 360: -90 becomes 270.
    Look.Angle = ((Look.Angle % 360) + 360) % 360;
    const int previousMode = Canvas.BkMode();
    Canvas.SetBkMode(rtl::TRANSPARENT);
    rtl::TFont& font = Canvas.Font();
    font.Name = Look.FontName;
    font.Charset = Look.FontCharset & 0xFF;
    // A blank colour, or one that yields clNone, falls back to the window text colour.
    rtl::TColor color = rtl::clWindowText;
    if (!Look.Foreground.trimmed().isEmpty()) {
        const rtl::TColor c = ColorFromText(Look.Foreground, Component);
        if (c != rtl::clNone)
            color = c;
    }
    font.Color = color;
    font.Style = FontStyleToFontStyles(Look.FontStyle);
    const TXRCustomReport* report = TXRCustomReport::ReportOf(Component);
    // A negative height asks for character height without internal leading; size 8 at 96 pixels
    // per inch gives -11.
    font.Height = -rtl::MulDiv(Look.FontSize, (report ? report->Metrics() : DeviceMetrics()).ScreenPixelsPerInchX, 72);
    font.Escapement = font.Orientation = 0;
    if (Look.Angle == 0)
        drawUnrotated(Canvas, R, Text, Look);
    else
        drawRotated(Canvas, R, Text, Look);
    // The background mode is put back, but the canvas font keeps this label's settings.
    Canvas.SetBkMode(previousMode);
}
