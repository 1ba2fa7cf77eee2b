#include "xrcommon/xrGraphicUtils.h"

#include "platform/graphics/EmfCanvas.h"
#include "platform/graphics/GifWriter.h"
#include "platform/rtl/rtlMath.h"
#include "platform/rtl/rtlStrUtils.h"
#include "platform/rtl/rtlStreams.h"

#include <QtEndian>
#include <array>
#include <cmath>

using namespace rtl;

QString ColorToHtml(TColor color)
{
    if (color == clNone)
        return {};
    // A replayed record turns each of its colours into text, and a report holds few
    // colours: the last texts made are kept by colour and shared, not made anew.
    struct TMadeText {
        TColor Color = clNone;
        QString Text;
    };
    thread_local std::array<TMadeText, 8> made;
    TMadeText& slot = made[std::size_t(quint32(color) * 2654435761u >> 29)];
    if (slot.Color == color && !slot.Text.isNull())
        return slot.Text;
    // Written digit by digit.
    const TColor rgb = ColorToRGB(color);
    static constexpr char16_t Digits[] = u"0123456789ABCDEF";
    QString text(7, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    out[0] = u'#';
    const int parts[] = {GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)};
    for (int i = 0; i < 3; ++i) {
        out[1 + 2 * i] = Digits[parts[i] >> 4 & 15];
        out[2 + 2 * i] = Digits[parts[i] & 15];
    }
    slot.Color = color;
    slot.Text = text;
    return text;
}

namespace {

// The value of each hexadecimal digit among the first 128 characters, -1 for the rest.
constexpr std::array<qint8, 128> HexDigitValues = [] {
    std::array<qint8, 128> values{};
    for (int c = 0; c < 128; ++c)
        values[c] = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    return values;
}();

// A text of exactly "#RGB" or "#RRGGBB" (any first character but a blank), as colour
// texts nearly always are, read without the copies of the general path; every record
// asks for a colour or two.
bool plainHtmlColor(const QString& text, TColor& color)
{
    const qsizetype n = text.size();
    if ((n != 4 && n != 7) || text[0].unicode() <= u' ')
        return false;
    quint32 value = 0;
    int bad = 0;
    for (qsizetype i = 1; i < n; ++i) {
        const char16_t u = text[i].unicode();
        const int digit = u < HexDigitValues.size() ? HexDigitValues[u] : -1;
        bad |= digit;
        value = value << 4 | quint32(digit & 15);
    }
    if (bad < 0)
        return false;
    if (n == 4)
        color = RGB(int(value >> 8) * 17, int(value >> 4 & 15) * 17, int(value & 15) * 17);
    else
        color = RGB(int(value >> 16), int(value >> 8 & 255), int(value & 255));
    return true;
}

} // namespace

TColor HtmlToColor(const QString& text)
{
    // Every record asks for its objects' colours, most of them blank.
    if (text.isEmpty())
        return clNone;
    if (TColor color = clNone; plainHtmlColor(text, color))
        return color;
    QString s = Trim(text);
    s.remove(u' ');
    QString digits;
    if (s.size() == 4) {
        for (int i = 1; i < 4; ++i)
            digits += QString(2, s.at(i));
    } else if (s.size() == 7) {
        digits = s.mid(1);
    } else {
        return clNone;
    }
    bool ok = false;
    const uint value = digits.toUInt(&ok, 16);
    if (!ok || digits.startsWith(u'+') || digits.startsWith(u'-'))
        return clNone;
    return RGB(int(value >> 16) & 0xFF, int(value >> 8) & 0xFF, int(value) & 0xFF);
}

TColor DarkenColor(TColor color, quint8 amount)
{
    const TColor rgb = ColorToRGB(color);
    auto darker = [amount](int c) { return qMax(0, c - amount - c / 100); };
    return RGB(darker(GetRValue(rgb)), darker(GetGValue(rgb)), darker(GetBValue(rgb)));
}

TColor LightenColor(TColor color, quint8 amount)
{
    const TColor rgb = ColorToRGB(color);
    auto lighter = [amount](int c) { return c < 255 - amount ? c + amount : 255; };
    return RGB(lighter(GetRValue(rgb)), lighter(GetGValue(rgb)), lighter(GetBValue(rgb)));
}

QByteArray PictureFileBytes(const TPicture& picture, int kind)
{
    const TBitmap& bitmap = picture.Bitmap();
    const auto opaque = [&bitmap] {
        return bitmap.Image().isNull() ? QImage() : bitmap.Image().convertToFormat(QImage::Format_RGB32);
    };
    switch (kind) {
    case kPictureKindPng:
        return EncodeImage(bitmap.Image(), "png");
    case kPictureKindJpeg:
        return EncodeImage(opaque(), "jpeg", 90);
    case kPictureKindGif:
        return EncodeGif(opaque(), bitmap.Transparent() ? bitmap.TransparentColor() : clNone);
    case kPictureKindEmf: {
        TEmfCanvas metafile(bitmap.Width(), bitmap.Height());
        metafile.Draw(0, 0, bitmap);
        return metafile.Finish();
    }
    default:
        return picture.FileBytes();
    }
}

void SavePictureToFile(const TPicture& picture, const QString& fileName, int kind, TOutputSync sync)
{
    WriteFileBytes(fileName, PictureFileBytes(picture, kind), sync);
}

void SavePictureToFile(const TBitmap& bitmap, const QString& fileName, int kind, TOutputSync sync)
{
    TPicture picture;
    picture.Assign(bitmap);
    SavePictureToFile(picture, fileName, kind, sync);
}

namespace {

TGraphicClass classAt(TStream& stream, qint64 size)
{
    const qint64 at = stream.Position();
    unsigned char b[108] = {};
    const qint64 got = stream.Read(b, qMin<qint64>(sizeof b, qMax<qint64>(0, stream.Size() - at)));
    stream.SetPosition(at);
    auto has = [&](qint64 needed) { return size >= needed && got >= needed; };
    auto u32At = [&](int offset) { return qFromLittleEndian<quint32>(b + offset); };
    static const unsigned char jfif[] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F'};
    static const unsigned char png[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (has(14) && b[0] == 'B' && b[1] == 'M')
        return TGraphicClass::Bitmap;
    if (has(10) && std::equal(jfif, jfif + 10, b))
        return TGraphicClass::JPEG;
    if (has(6) && std::toupper(b[0]) == 'G' && std::toupper(b[1]) == 'I' && std::toupper(b[2]) == 'F')
        return TGraphicClass::GIF;
    if (has(32) && std::equal(png, png + 8, b))
        return TGraphicClass::PNG;
    if ((has(108) && u32At(40) == 0x464D4520) || (has(22) && u32At(0) == 0x9AC6CDD7))
        return TGraphicClass::Metafile;
    if (has(10) && qFromLittleEndian<quint16>(b + 2) <= 1)
        return TGraphicClass::Icon;
    return TGraphicClass::None;
}

} // namespace

TGraphicClass GetGraphicClassFromStream(TStream& stream, int& prefixLength)
{
    prefixLength = 0;
    const qint64 size = stream.Size();
    const qint64 start = stream.Position();
    TGraphicClass kind = classAt(stream, size);
    if (kind == TGraphicClass::None && size >= 4 && stream.Remaining() >= 4) {
        unsigned char head[4];
        stream.ReadBuffer(head, 4);
        stream.SetPosition(start);
        if (head[0] == 1 && head[1] == 0 && head[2] == 0 && head[3] == 1 && stream.Remaining() > 8) {
            stream.SetPosition(start + 8);
            kind = classAt(stream, size);
            stream.SetPosition(start);
            if (kind != TGraphicClass::None)
                prefixLength = 8;
        }
    }
    stream.SetPosition(start);
    return kind;
}

void BitmapToGrayscale(TBitmap& bitmap)
{
    if (bitmap.PixelFormat() != TPixelFormat::pf24bit || bitmap.Empty())
        return;
    QImage image = bitmap.Image();
    for (int y = 0; y < image.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grey = (77 * qRed(line[x]) + 151 * qGreen(line[x]) + 28 * qBlue(line[x])) / 256;
            line[x] = qRgb(grey, grey, grey);
        }
    }
    bitmap.SetImage(image, TPixelFormat::pf24bit);
}

TRect PrintBitmapRect(int width, int height, int mode, const TDeviceMetrics& metrics)
{
    if (width <= 0 || height <= 0)
        return {};
    const TPrinterMetrics& p = metrics.Printer;
    if (mode == 0)
        return TRect(0, 0, MulDiv(width, p.PixelsPerInchX, metrics.ScreenPixelsPerInchX),
                     MulDiv(height, p.PixelsPerInchY, metrics.ScreenPixelsPerInchY));
    if (mode == 1) {
        const int pageWidth = p.PageWidth - 2 * p.OffsetX;
        const int pageHeight = p.PageHeight - 2 * p.OffsetY;
        const int fittedWidth = MulDiv(width, pageHeight, height);
        if (fittedWidth < pageWidth)
            return TRect(0, 0, fittedWidth, pageHeight);
        return TRect(0, 0, pageWidth, MulDiv(height, pageWidth, width));
    }
    return TRect(0, 0, width, height);
}

void PrintBitmap(TCanvas& printerCanvas, const TBitmap& bitmap, int mode)
{
    printerCanvas.StretchDraw(PrintBitmapRect(bitmap.Width(), bitmap.Height(), mode, CurrentDeviceMetrics()), bitmap);
}

void SetAnisotropicMapMode(TCanvas& canvas, int windowExtX, int windowExtY, int viewportExtX, int viewportExtY)
{
    canvas.SetMapMode(MM_ANISOTROPIC);
    canvas.SetWindowExt(QSize(windowExtX, windowExtY));
    canvas.SetViewportExt(QSize(viewportExtX, viewportExtY));
}

void DrawProgressGauge(TCanvas& canvas, const TRect& rect, int percent)
{
    if (percent < 8 || percent > 100)
        return;
    try {
        const int right = rect.Right - 1;
        const int left = right - 104;
        canvas.Pen().Color = clBtnShadow;
        canvas.Pen().Style = TPenStyle::psSolid;
        canvas.Pen().Width = 1;
        canvas.Brush().Style = TBrushStyle::bsSolid;
        canvas.Brush().Color = clWhite;
        canvas.RoundRect(left, rect.Top, right, rect.Bottom, 6, 6);
        canvas.Brush().Color = clTeal;
        for (int i = 0; i < percent / 10; ++i) {
            const int x = left + 3 + i * 10;
            canvas.FillRect(TRect(x, rect.Top + 3, x + 8, rect.Bottom - 3));
        }
    } catch (...) {
        // The gauge is decoration on the status bar; a failed drawing is not an error.
    }
}

namespace {

bool isRounded(TxrControlEdgeType edge)
{
    return edge == efRoundRect || edge == efRoundRectLeft || edge == efRoundRectRight || edge == efRoundRectTop ||
           edge == efRoundRectBottom;
}

void shrink(TRect& r) { r = r.Inflated(-1, -1); }

} // namespace

void FillButtonGradient(TCanvas& canvas, const TRect& rect, TColor color, TColor color2, TxrControlEdgeType edgeType,
                        int paintState)
{
    TColor top = clWhite;
    TColor bottom = DarkenColor(color, 30);
    if (paintState == kPaintPressed) {
        top = clBtnShadow;
        bottom = clWhite;
    } else if (paintState == kPaintHot) {
        bottom = DarkenColor(color2, 30);
    }
    top = ColorToRGB(top);
    bottom = ColorToRGB(bottom);
    const int h = rect.Height();
    if (h <= 0 || rect.Width() <= 0)
        return;
    canvas.Brush().Style = TBrushStyle::bsSolid;
    for (int i = 0; i < h; ++i) {
        auto mix = [&](int a, int b) { return a + (b - a) * i / qMax(1, h - 1); };
        canvas.Brush().Color = RGB(mix(GetRValue(top), GetRValue(bottom)), mix(GetGValue(top), GetGValue(bottom)),
                                   mix(GetBValue(top), GetBValue(bottom)));
        int left = rect.Left;
        int right = rect.Right;
        if (edgeType == efEllipse) {
            // Only the part of the row inside the ellipse.
            const double a = rect.Width() / 2.0;
            const double b = h / 2.0;
            const double dy = (i + 0.5 - b) / b;
            const double half = a * std::sqrt(qMax(0.0, 1.0 - dy * dy));
            left = rect.Left + int(std::lround(a - half));
            right = rect.Left + int(std::lround(a + half));
        }
        canvas.FillRect(TRect(left, rect.Top + i, right, rect.Top + i + 1));
    }
}

void DrawButtonFrame(TCanvas& canvas, TRect& rect, TColor color, TColor color2, bool flat, bool transparent,
                     bool shadowed, TxrControlEdgeType edgeType, int paintState)
{
    TRect inner = rect;
    const bool rounded = isRounded(edgeType);
    const QPoint corners[4] = {{rect.Left, rect.Top}, {rect.Right - 1, rect.Top}, {rect.Left, rect.Bottom - 1},
                               {rect.Right - 1, rect.Bottom - 1}};
    TColor saved[4] = {clNone, clNone, clNone, clNone};
    if (rounded)
        for (int i = 0; i < 4; ++i)
            saved[i] = canvas.Pixel(corners[i].x(), corners[i].y());

    const bool hotOrPressed = paintState == kPaintHot || paintState == kPaintPressed;
    TColor light = clBtnHighlight;
    TColor dark = cl3DDkShadow;
    TColor mid = clBtnShadow;
    if (hotOrPressed) {
        const TColor base = color2 == color ? clHighlight : color2;
        light = DarkenColor(base, 15);
        dark = DarkenColor(base, 45);
        mid = DarkenColor(base, 30);
    }
    const bool ellipse = edgeType == efEllipse;
    TPen& pen = canvas.Pen();
    TBrush& brush = canvas.Brush();
    pen.Style = TPenStyle::psSolid;
    pen.Width = 1;
    pen.Mode = TPenMode::pmCopy;
    auto outline = [&](const TRect& r) {
        if (ellipse)
            canvas.Ellipse(r.Left, r.Top, r.Right, r.Bottom);
        else
            canvas.Rectangle(r);
    };
    TColor cornerColor = clBtnShadow;
    switch (paintState) {
    case kPaintPressed:
        brush = {color2, TBrushStyle::bsSolid};
        pen.Color = edgeType == efRect ? light : dark;
        outline(inner);
        shrink(inner);
        if (ellipse && !flat) {
            pen.Color = light;
            outline(inner);
            shrink(inner);
        }
        cornerColor = light;
        break;
    case kPaintHot:
        brush = {color2, transparent ? TBrushStyle::bsClear : TBrushStyle::bsSolid};
        if (ellipse) {
            if (flat) {
                pen.Color = mid;
                outline(inner);
                pen.Color = light;
                outline(TRect(inner.Left, inner.Top, inner.Right - 1, inner.Bottom - 1));
            } else {
                pen.Color = clWindowFrame;
                outline(inner);
                pen.Color = mid;
                outline(TRect(inner.Left, inner.Top, inner.Right - 1, inner.Bottom - 1));
                pen.Color = light;
                outline(inner.Inflated(-1, -1));
            }
        } else {
            pen.Color = dark;
            outline(inner);
        }
        shrink(inner);
        cornerColor = mid;
        break;
    case kPaintDisabled:
        if (transparent)
            break;
        brush.Style = TBrushStyle::bsClear;
        pen.Color = clBtnShadow;
        outline(inner);
        if (ellipse) {
            if (!flat) {
                pen.Color = clBtnHighlight;
                outline(TRect(inner.Left, inner.Top, inner.Right - 1, inner.Bottom - 1));
            }
        } else {
            shrink(inner);
        }
        break;
    default:
        if (transparent)
            break;
        brush = {clBtnFace, TBrushStyle::bsSolid};
        if (ellipse) {
            pen.Color = clBtnShadow;
            outline(inner);
            if (!flat) {
                pen.Color = clBtnHighlight;
                outline(TRect(inner.Left, inner.Top, inner.Right - 1, inner.Bottom - 1));
                shrink(inner);
            }
        } else {
            pen.Color = flat ? clBtnShadow : cl3DDkShadow;
            outline(inner);
            shrink(inner);
            if (!flat) {
                pen.Color = clBtnHighlight;
                outline(inner);
                shrink(inner);
            }
        }
        break;
    }

    const bool faceDrawn = !transparent || hotOrPressed;
    if (shadowed && paintState != kPaintDisabled && (!flat || paintState == kPaintPressed)) {
        canvas.SaveDC();
        if (faceDrawn)
            canvas.IntersectClipRect(inner);
        FillButtonGradient(canvas, inner, color, color2, edgeType, paintState);
        canvas.RestoreDC();
    }
    if (faceDrawn && rounded) {
        // Which corners the shape rounds: top-left, top-right, bottom-left, bottom-right.
        static const bool roundedCorners[7][4] = {
            {false, false, false, false}, {true, true, true, true}, {false, false, false, false},
            {true, false, true, false},   {false, true, false, true}, {true, true, false, false},
            {false, false, true, true}};
        for (int i = 0; i < 4; ++i) {
            if (!roundedCorners[edgeType][i])
                continue;
            const int x = corners[i].x();
            const int y = corners[i].y();
            const int sx = (i % 2 == 0) ? 1 : -1;
            const int sy = (i < 2) ? 1 : -1;
            canvas.SetPixel(x, y, saved[i]);
            canvas.SetPixel(x + sx, y + sy, cornerColor);
            if (paintState != kPaintDisabled) {
                canvas.SetPixel(x + sx, y, cornerColor);
                canvas.SetPixel(x, y + sy, cornerColor);
            }
        }
    }
    rect = inner;
}

void DrawDropDownArrow(TCanvas& canvas, const TRect& rect, bool pressed, int dropDownWidth, int paintState)
{
    const TColor color = paintState == kPaintDisabled ? clBtnShadow : clBtnText;
    const int p = (pressed && paintState != kPaintDisabled) ? 1 : 0;
    const int c = rect.Right - dropDownWidth / 2 + p;
    const int m = (rect.Top + rect.Bottom) / 2 + p;
    canvas.Pen() = {color, 1, TPenStyle::psSolid, TPenMode::pmCopy};
    canvas.Brush() = {color, TBrushStyle::bsSolid};
    canvas.Polygon({QPoint(c - 3, m - 1), QPoint(c + 1, m - 1), QPoint(c - 1, m + 1)});
}

QString EllipsizeText(const QString& text, TCanvas& canvas, int maxWidth)
{
    QString result = text;
    const int length = int(text.size());
    for (int n = 1; canvas.TextWidth(result) > maxWidth && n <= length; ++n)
        result = text.left(qMax(0, length - n - 1)) + QStringLiteral("...");
    return result;
}

int GlyphShiftForState(int paintState, TxrButtonHilightMode mode, int width, int height)
{
    if (paintState == kPaintPressed)
        return (mode == bhmGlyphShadow || (width < 20 && height < 20)) ? 0 : 1;
    if (paintState == kPaintHot && mode == bhmGlyphShadow)
        return -1;
    return 0;
}

void MakeMonochromeMask(TBitmap& bitmap, int threshold)
{
    const int t = threshold == 0 ? 175 : threshold;
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (int x = 0; x < bitmap.Width(); ++x) {
            const TColor c = bitmap.Pixel(x, y);
            if (c == clBlack || c == clWhite)
                continue;
            const int r = GetRValue(c);
            const int g = GetGValue(c);
            const int b = GetBValue(c);
            const bool white = (r > t && (g != 0 || b != 0)) || (g > t && (r != 0 || b != 0)) ||
                               (b > t && (r != 0 || g != 0));
            bitmap.SetPixel(x, y, white ? clWhite : clBlack);
        }
    }
}

void DrawDisabledBitmap(TCanvas& canvas, int x, int y, const TBitmap& picture, int threshold)
{
    if (picture.Empty())
        return;
    TBitmap mask(picture.Width(), picture.Height());
    mask.Canvas().Brush() = {clWhite, TBrushStyle::bsSolid};
    mask.Canvas().FillRect(TRect(0, 0, mask.Width(), mask.Height()));
    mask.Canvas().Draw(0, 0, picture);
    MakeMonochromeMask(mask, threshold);
    // After inversion the picture's dark parts are the ones that get drawn.
    auto drawMask = [&](int atX, int atY, TColor color) {
        TBitmap tinted(mask.Width(), mask.Height());
        for (int my = 0; my < mask.Height(); ++my)
            for (int mx = 0; mx < mask.Width(); ++mx)
                tinted.SetPixel(mx, my, mask.Pixel(mx, my) == clBlack ? color : clWhite);
        tinted.SetTransparent(true);
        tinted.SetTransparentColor(clWhite);
        canvas.Draw(atX, atY, tinted);
    };
    // White is the mask's key colour, so a white highlight is drawn one step off white.
    drawMask(x + 1, y + 1, ColorToRGB(clBtnHighlight) == clWhite ? 0xFEFEFE : clBtnHighlight);
    drawMask(x, y, clBtnShadow);
}

void DrawDisabledImage(const TImageList& images, TCanvas& canvas, int x, int y, int imageIndex, int threshold)
{
    DrawDisabledBitmap(canvas, x, y, images.Image(imageIndex), threshold);
}

namespace {

// The frame of the button: one for the whole, or two for a separate drop-down part
// with an etched line between them.
void drawSoftButtonFrames(TCanvas& canvas, const TRect& rect, const TxrSoftButtonFace& face)
{
    const int state = face.PaintState;
    const int ddw = face.DropDown ? face.DropDownWidth : 0;
    if (!(face.DropDown && face.SeparateDropDown)) {
        TRect whole = rect;
        const int frameState = face.DropDown && face.DroppedDown ? kPaintPressed : state;
        DrawButtonFrame(canvas, whole, face.Color, face.Color2, face.Flat, face.Transparent, face.Shadowed,
                        face.EdgeType, frameState);
        return;
    }
    TRect main(rect.Left, rect.Top, rect.Right - (ddw - 1), rect.Bottom);
    TRect drop(main.Right, rect.Top, rect.Right, rect.Bottom);
    const TxrControlEdgeType mainEdge = face.EdgeType == efRoundRect ? efRoundRectLeft : face.EdgeType;
    const TxrControlEdgeType dropEdge = face.EdgeType == efRoundRect ? efRoundRectRight : face.EdgeType;
    const int dropState = face.DroppedDown ? kPaintPressed : state;
    DrawButtonFrame(canvas, main, face.Color, face.Color2, face.Flat, face.Transparent, face.Shadowed, mainEdge, state);
    DrawButtonFrame(canvas, drop, face.Color, face.Color2, face.Flat, face.Transparent, face.Shadowed, dropEdge,
                    dropState);
    if (state == kPaintDisabled)
        return;
    const int x = rect.Right - (ddw - 1);
    const int sx = dropState == kPaintPressed ? x - 1 : x;
    canvas.Pen() = {clBtnShadow, 1, TPenStyle::psSolid, TPenMode::pmCopy};
    canvas.MoveTo(sx, rect.Top + 1);
    canvas.LineTo(sx, rect.Bottom - 1);
    canvas.Pen().Color = clBtnHighlight;
    canvas.MoveTo(sx + 1, rect.Top + 1);
    canvas.LineTo(sx + 1, rect.Bottom - 1);
}

// Where the picture and the caption of a button go.
struct TSoftButtonLayout {
    bool HasGlyph = false;   // the face's own glyph
    bool FromList = false;   // else a picture of the image list
    int GlyphWidth = 0;
    int GlyphHeight = 0;
    int Cell = 0;            // the glyph's cell for the state
    QString Caption;         // shortened to fit beside the picture
    int GlyphLeft = 0;
    int GlyphTop = 0;
    TRect TextRect;

    bool HasPicture() const { return HasGlyph || FromList; }
};

// The glyph's cell for the state: normal, disabled, hot, pressed, focused, as far as
// the glyph has cells.
int glyphCell(int state, int numGlyphs, bool showFocus)
{
    if (state == kPaintHot && numGlyphs >= 3)
        return 2;
    if (state == kPaintPressed)
        return numGlyphs >= 4 ? 3 : (numGlyphs >= 3 ? 2 : 0);
    if (state == kPaintDisabled && numGlyphs >= 2)
        return 1;
    if (state == kPaintNormal && showFocus && numGlyphs >= 5)
        return 4;
    return 0;
}

// Which picture the button shows, its size and its cell.
void measureSoftButtonPicture(const TxrSoftButtonFace& face, TSoftButtonLayout& layout)
{
    const int numGlyphs = qMax(1, face.NumGlyphs);
    layout.HasGlyph = !face.Glyph.Empty();
    layout.FromList = !layout.HasGlyph && face.Images && face.ImageIndex >= 0;
    if (layout.HasGlyph) {
        layout.GlyphWidth = face.Glyph.Width() / numGlyphs;
        layout.GlyphHeight = face.Glyph.Height();
    } else if (layout.FromList) {
        layout.GlyphWidth = face.Images->Width();
        layout.GlyphHeight = face.Images->Height();
        // An image that holds its cells side by side.
        if (layout.GlyphWidth > layout.GlyphHeight && layout.GlyphWidth == layout.GlyphHeight * numGlyphs)
            layout.GlyphWidth /= numGlyphs;
    }
    layout.Cell = glyphCell(face.PaintState, numGlyphs, face.ShowFocus);
}

// The picture and the caption side by side in the middle of the button (the caption
// shortened when both do not fit), the drop-down part left out.
TSoftButtonLayout layOutSoftButton(TCanvas& canvas, const TRect& rect, const TxrSoftButtonFace& face)
{
    TSoftButtonLayout layout;
    measureSoftButtonPicture(face, layout);
    const int w = rect.Width();
    const int h = rect.Height();
    const int ddw = face.DropDown ? face.DropDownWidth : 0;
    const int gw = layout.GlyphWidth;
    layout.Caption = face.Caption;
    const bool hasCaption = !layout.Caption.isEmpty();
    int captionWidth = hasCaption ? canvas.TextWidth(layout.Caption) : 0;
    TRect area = rect;
    area.Right -= face.DropDown ? ddw - 1 : 0;
    layout.GlyphTop = area.Top + h / 2 - layout.GlyphHeight / 2;
    layout.TextRect = area;
    if (layout.HasPicture() && hasCaption) {
        int tw = gw + captionWidth + 6;
        if (tw > w - ddw - 5) {
            tw = w - ddw - 5;
            layout.Caption = EllipsizeText(layout.Caption, canvas, w - ddw - gw - 8);
            captionWidth = canvas.TextWidth(layout.Caption);
        }
        const int centre = area.Left + area.Width() / 2;
        if (face.GlyphRight) {
            layout.GlyphLeft = centre + tw / 2 - gw;
            layout.TextRect.Right = w / 2 - tw / 2 + captionWidth;
        } else {
            layout.GlyphLeft = centre - tw / 2;
            layout.TextRect.Left = layout.GlyphLeft + gw + 6;
        }
        layout.TextRect.Top += 1;
        layout.TextRect.Bottom -= 1;
    } else if (layout.HasPicture()) {
        layout.GlyphLeft = area.Left + area.Width() / 2 - gw / 2;
    }
    return layout;
}

// The caption, with the state's shadow or grey copy first.
void drawSoftButtonCaption(TCanvas& canvas, const TxrSoftButtonFace& face, const TSoftButtonLayout& layout)
{
    const int state = face.PaintState;
    const int savedBk = canvas.BkMode();
    canvas.SetBkMode(TRANSPARENT);
    unsigned format = DT_SINGLELINE | DT_VCENTER;
    format |= !layout.HasPicture() ? DT_CENTER : (face.GlyphRight ? DT_RIGHT : DT_LEFT);
    auto drawCaption = [&](TRect r) {
        if (face.WordWrap) {
            TRect measured(0, 0, r.Width(), 0);
            canvas.DrawText(layout.Caption, measured, DT_WORDBREAK | DT_CENTER | DT_CALCRECT);
            const int left = r.Left + (r.Width() - measured.Width()) / 2;
            const int top = r.Top + (r.Height() - measured.Height()) / 2;
            TRect placed(left, top, left + measured.Width(), top + measured.Height());
            canvas.DrawText(layout.Caption, placed, DT_WORDBREAK | DT_CENTER);
        } else {
            canvas.DrawText(layout.Caption, r, format);
        }
    };
    TRect textRect = layout.TextRect;
    if (state == kPaintDisabled) {
        canvas.Font().Color = clWhite;
        drawCaption(textRect.Offset(1, 1));
        canvas.Font().Color = clGrayText;
    } else if (state == kPaintHot || state == kPaintPressed) {
        if (face.HilightMode == bhmTextShadow) {
            canvas.Font().Color = clBtnHighlight;
            drawCaption(textRect.Offset(-1, -1));
        } else if (face.HilightMode == bhmTextGrey) {
            canvas.Font().Color = clGrayText;
            drawCaption(textRect);
            if (state == kPaintHot)
                textRect = textRect.Offset(-2, -2);
        }
    }
    if (face.ShowFocus)
        canvas.Font().Color = face.FontColor;
    TRect finalRect = textRect;
    if (face.GlyphRight && state == kPaintPressed)
        finalRect = finalRect.Offset(1, 0);
    if (layout.HasPicture())
        finalRect = TRect(finalRect.Left + 2, finalRect.Top, finalRect.Right - 2, finalRect.Bottom);
    drawCaption(finalRect);
    canvas.SetBkMode(savedBk);
}

// Two highlight lines along the bottom edge of a focused button.
void drawSoftButtonFocus(TCanvas& canvas, const TRect& rect, const TxrSoftButtonFace& face)
{
    const int state = face.PaintState;
    const int in = (face.Flat || state == kPaintHot || state == kPaintPressed) ? 1 : 0;
    canvas.Pen() = {clHighlight, 1, TPenStyle::psSolid, TPenMode::pmCopy};
    for (int row = 0; row < 2; ++row) {
        const int y = rect.Bottom - 1 - in - row;
        canvas.MoveTo(rect.Left + 2 + in, y);
        canvas.LineTo(rect.Right - 2 - in, y);
    }
}

// The picture of the image list for the state.
void drawSoftButtonImage(TCanvas& canvas, int x, int y, const TxrSoftButtonFace& face, const TSoftButtonLayout& layout)
{
    const int state = face.PaintState;
    if (qMax(1, face.NumGlyphs) >= 2) {
        // Disabled takes the second cell, drawn with the list's transparency so that
        // the face shows around it as it does around the first.
        const int gw = layout.GlyphWidth;
        const int listCell = state == kPaintDisabled ? 1 : 0;
        const TBitmap image = face.Images->Image(face.ImageIndex);
        canvas.Draw(x, y, image.Copy(TRect(listCell * gw, 0, (listCell + 1) * gw, layout.GlyphHeight)));
    } else if (state == kPaintDisabled && face.DisabledImageIndex >= 0) {
        face.Images->Draw(canvas, x, y, face.DisabledImageIndex);
    } else if (state == kPaintDisabled) {
        DrawDisabledImage(*face.Images, canvas, x, y, face.ImageIndex, face.Images->GrayscaleFactor);
    } else {
        face.Images->Draw(canvas, x, y, face.ImageIndex);
    }
}

// The glyph's cell for the state, with a grey shadow under it while hot in that mode;
// a glyph of one cell drawn in the disabled look when disabled.
void drawSoftButtonGlyph(TCanvas& canvas, int x, int y, const TxrSoftButtonFace& face, const TSoftButtonLayout& layout)
{
    const int state = face.PaintState;
    if (qMax(1, face.NumGlyphs) == 1 && state == kPaintDisabled) {
        DrawDisabledBitmap(canvas, x, y, face.Glyph, 0);
        return;
    }
    const int gw = layout.GlyphWidth;
    TBitmap glyph = face.Glyph.Copy(TRect(layout.Cell * gw, 0, (layout.Cell + 1) * gw, layout.GlyphHeight));
    glyph.SetTransparent(true);
    if (state == kPaintHot && face.HilightMode == bhmGlyphShadow) {
        TBitmap shadow = glyph;
        const TColor key = glyph.TransparentColor();
        for (int sy = 0; sy < shadow.Height(); ++sy)
            for (int sx = 0; sx < shadow.Width(); ++sx)
                if (shadow.Pixel(sx, sy) != key)
                    shadow.SetPixel(sx, sy, clGrayText);
        canvas.Draw(x + 1, y + 1, shadow);
    }
    canvas.Draw(x, y, glyph);
}

} // namespace

void DrawSoftButton(TCanvas& canvas, const TRect& rect, const TxrSoftButtonFace& face)
{
    drawSoftButtonFrames(canvas, rect, face);
    canvas.Font().Color = face.FontColor;
    const TSoftButtonLayout layout = layOutSoftButton(canvas, rect, face);
    if (!layout.Caption.isEmpty())
        drawSoftButtonCaption(canvas, face, layout);
    if (face.ShowFocus && face.Focused)
        drawSoftButtonFocus(canvas, rect, face);
    // The picture moves with the state (pressed down and right, hot with its shadow up).
    const int shift = GlyphShiftForState(face.PaintState, face.HilightMode, rect.Width(), rect.Height());
    if (layout.FromList)
        drawSoftButtonImage(canvas, layout.GlyphLeft + shift, layout.GlyphTop + shift, face, layout);
    else if (layout.HasGlyph)
        drawSoftButtonGlyph(canvas, layout.GlyphLeft + shift, layout.GlyphTop + shift, face, layout);
    if (face.DropDown)
        DrawDropDownArrow(canvas, rect, face.DroppedDown, face.DropDownWidth, face.PaintState);
}
