/*
 * Helpers for colours, pictures and button painting. Colours convert to and from HTML text with a
 * small per-thread store of made texts, and pictures are encoded, cached by their pixels,
 * recognised from their first bytes or scaled for printing. The largest part paints a button:
 * DrawSoftButton draws the frames, works out a layout for picture and caption, then draws caption,
 * focus lines, picture and arrow over the face. The painting functions change the canvas's pen,
 * brush and font and mostly leave them changed, so later steps set what they need themselves.
 */
#include "xrcommon/xrGraphicUtils.h"

#include "platform/graphics/EmfCanvas.h"
#include "platform/graphics/GifWriter.h"
#include "platform/rtl/rtlMath.h"
#include "platform/rtl/rtlStrUtils.h"
#include "platform/rtl/rtlStreams.h"

#include <QColorSpace>
#include <QtEndian>
#include <array>
#include <cmath>

namespace {

// A replayed record turns each of its colours into text, and a report holds few
// colours: the last texts made are kept by colour and shared, not made anew.
const QString& madeColorText(rtl::TColor color)
{
    struct TMadeText {
        rtl::TColor Color = rtl::clNone;
        QString Text;
    };
    // One store per thread, so no lock is needed. The returned reference stays valid on its
    // thread, but its text changes once another colour lands in the same slot; callers copy it at
    // once.
    thread_local std::array<TMadeText, 8> made;
    // The multiplication spreads the colour over 32 bits, and the top three bits pick one of the
    // eight slots.
    TMadeText& slot = made[std::size_t(quint32(color) * 2654435761u >> 29)];
    // An unused slot holds clNone with a null text, so the null test keeps it from passing as a
    // made one.
    if (slot.Color == color && !slot.Text.isNull())
        return slot.Text;
    // Written digit by digit.
    const rtl::TColor rgb = rtl::ColorToRGB(color);
    static constexpr char16_t Digits[] = u"0123456789ABCDEF";
    QString text(7, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    out[0] = u'#';
    // Red 255, green 128 and blue 0 come out as "#FF8000".
    const int parts[] = {rtl::GetRValue(rgb), rtl::GetGValue(rgb), rtl::GetBValue(rgb)};
    for (int i = 0; i < 3; ++i) {
        out[1 + 2 * i] = Digits[parts[i] >> 4 & 15];
        out[2 + 2 * i] = Digits[parts[i] & 15];
    }
    slot.Color = color;
    slot.Text = std::move(text);
    return slot.Text;
}

} // namespace

QString ColorToHtml(rtl::TColor color)
{
    // No colour becomes an empty text, which HtmlToColor turns back into clNone.
    if (color == rtl::clNone)
        return {};
    return madeColorText(color);
}

void SetColorHtml(QString& Text, rtl::TColor Color)
{
    if (Color == rtl::clNone) {
        Text.clear();
        return;
    }
    // Text that already shares the made text is left alone: no count goes up or down.
    const QString& made = madeColorText(Color);
    // The data pointers are compared, not the characters: equal pointers mean that both strings
    // share one buffer.
    if (Text.constData() != made.constData())
        Text = made;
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
bool plainHtmlColor(const QString& text, rtl::TColor& color)
{
    const qsizetype n = text.size();
    if ((n != 4 && n != 7) || text[0].unicode() <= u' ')
        return false;
    quint32 value = 0;
    int bad = 0;
    for (qsizetype i = 1; i < n; ++i) {
        const char16_t u = text[i].unicode();
        // Characters from 128 up are caught before the table is indexed.
        const int digit = u < HexDigitValues.size() ? HexDigitValues[u] : -1;
        // A bad character contributes -1, which sets the sign bit for good, while digits 0 to 15
        // cannot. One test after the loop therefore covers the whole text.
        bad |= digit;
        value = value << 4 | quint32(digit & 15);
    }
    if (bad < 0)
        return false;
    // Multiplying by 17 doubles a digit: A is 10, and 10 * 17 = 170 = 0xAA.
    if (n == 4)
        color = rtl::RGB(int(value >> 8) * 17, int(value >> 4 & 15) * 17, int(value & 15) * 17);
    else
        color = rtl::RGB(int(value >> 16), int(value >> 8 & 255), int(value & 255));
    return true;
}

} // namespace

// Tries the exact form first and falls back to a tolerant reading that drops blanks, so "# FF 80
// 00" is accepted too. Whatever fits neither gives clNone.
rtl::TColor HtmlToColor(const QString& text)
{
    // Every record asks for its objects' colours, most of them blank.
    if (text.isEmpty())
        return rtl::clNone;
    if (rtl::TColor color = rtl::clNone; plainHtmlColor(text, color))
        return color;
    QString s = rtl::Trim(text);
    s.remove(u' ');
    QString digits;
    // The short form doubles its digits, "#1AF" becoming "11AAFF". The first character is skipped
    // without being checked.
    if (s.size() == 4) {
        for (int i = 1; i < 4; ++i)
            digits += QString(2, s.at(i));
    } else if (s.size() == 7) {
        digits = s.mid(1);
    } else {
        return rtl::clNone;
    }
    bool ok = false;
    const uint value = digits.toUInt(&ok, 16);
    // Number parsing can accept a leading sign, which is not a colour digit.
    if (!ok || digits.startsWith(u'+') || digits.startsWith(u'-'))
        return rtl::clNone;
    return rtl::RGB(int(value >> 16) & 0xFF, int(value >> 8) & 0xFF, int(value) & 0xFF);
}

rtl::TColor DarkenColor(rtl::TColor color, quint8 amount)
{
    const rtl::TColor rgb = rtl::ColorToRGB(color);
    // The extra c / 100 takes up to 2 more from bright channels: 200 darkened by 30 gives 200 - 30
    // - 2 = 168. Results stop at 0.
    auto darker = [amount](int c) { return qMax(0, c - amount - c / 100); };
    return rtl::RGB(darker(rtl::GetRValue(rgb)), darker(rtl::GetGValue(rgb)), darker(rtl::GetBValue(rgb)));
}

rtl::TColor LightenColor(rtl::TColor color, quint8 amount)
{
    const rtl::TColor rgb = rtl::ColorToRGB(color);
    // With an amount of 10, 240 becomes 250, while 250 fails the comparison and is capped at 255.
    auto lighter = [amount](int c) { return c < 255 - amount ? c + amount : 255; };
    return rtl::RGB(lighter(rtl::GetRValue(rgb)), lighter(rtl::GetGValue(rgb)), lighter(rtl::GetBValue(rgb)));
}

QByteArray PictureFileBytes(const rtl::TPicture& picture, int kind)
{
    const rtl::TBitmap& bitmap = picture.Bitmap();
    // JPEG and GIF get the pixels without an alpha channel. A null image is passed on as null
    // instead of being converted.
    const auto opaque = [&bitmap] {
        return bitmap.Image().isNull() ? QImage() : bitmap.Image().convertToFormat(QImage::Format_RGB32);
    };
    switch (kind) {
    case kPictureKindPng:
        return rtl::EncodeImage(bitmap.Image(), "png");
    case kPictureKindJpeg:
        return rtl::EncodeImage(opaque(), "jpeg", 90);
    case kPictureKindGif:
        // Transparency in the GIF comes from the bitmap's key colour, since the alpha channel has
        // been dropped.
        return rtl::EncodeGif(opaque(), bitmap.Transparent() ? bitmap.TransparentColor() : rtl::clNone);
    case kPictureKindEmf: {
        rtl::TEmfCanvas metafile(bitmap.Width(), bitmap.Height());
        metafile.Draw(0, 0, bitmap);
        return metafile.Finish();
    }
    default:
        // Any other kind gives the picture's own file bytes, with no encoding here.
        return picture.FileBytes();
    }
}

QByteArray PictureFileBytes(const rtl::TBitmap& bitmap, int kind)
{
    // Wrapping the bitmap in a picture lets both overloads share one encoder choice.
    rtl::TPicture picture;
    picture.Assign(bitmap);
    return PictureFileBytes(picture, kind);
}

void SavePictureToFile(const rtl::TPicture& picture, const QString& fileName, int kind)
{
    rtl::WriteFileBytes(fileName, PictureFileBytes(picture, kind));
}

void SavePictureToFile(const rtl::TBitmap& bitmap, const QString& fileName, int kind)
{
    rtl::WriteFileBytes(fileName, PictureFileBytes(bitmap, kind));
}

QByteArray PicturePixelsKey(const QImage& Image)
{
    // Embedded texts and a colour space can affect the encoded file but are not part of the key.
    // An empty key tells the caller that the picture must not be looked up by its pixels.
    if (Image.isNull() || !Image.textKeys().isEmpty() || Image.colorSpace().isValid())
        return {};
    // A PNG file carries the offset too.
    const qint32 head[] = {qint32(Image.format()), Image.width(), Image.height(), Image.dotsPerMeterX(),
                           Image.dotsPerMeterY(), Image.offset().x(), Image.offset().y(),
                           qint32(Image.colorCount())};
    const QList<QRgb> colors = Image.colorTable();
    // Each line's pixels without the padding at its end, whose bytes are undefined.
    const qsizetype lineBytes = (qsizetype(Image.width()) * Image.depth() + 7) / 8;
    QByteArray key;
    key.reserve(qsizetype(sizeof head) + colors.size() * qsizetype(sizeof(QRgb)) + lineBytes * Image.height());
    // The head has a fixed size and holds the dimensions and colour count, so the palette and
    // pixels behind it cannot be divided in two ways.
    key.append(reinterpret_cast<const char*>(head), sizeof head);
    key.append(reinterpret_cast<const char*>(colors.constData()), colors.size() * qsizetype(sizeof(QRgb)));
    for (int y = 0; y < Image.height(); ++y)
        key.append(reinterpret_cast<const char*>(Image.constScanLine(y)), lineBytes);
    return key;
}

// Looks first among recently used images, then in the table keyed by pixels, and encodes when
// neither can serve. Kinds other than PNG and JPEG are encoded on every call.
QByteArray TxrPictureBytesCache::FileBytes(const rtl::TBitmap& Bitmap, int Kind)
{
    const auto encode = [&] { return PictureFileBytes(Bitmap, Kind); };
    // A picture too large to be kept is not copied into a key either.
    const bool kept = (Kind == kPictureKindPng || Kind == kPictureKindJpeg) && Keeps(Bitmap.Image().sizeInBytes());
    if (!kept)
        return encode();
    // A picture handed out again is found without copying its pixels into a key.
    const std::pair<int, QByteArray>* recent = images_.Find(Bitmap.Image());
    // The entry is found by image alone and holds the bytes of one kind, so a PNG must not be
    // returned for a JPEG request.
    if (recent && recent->first == Kind)
        return recent->second;
    const QByteArray pixels = PicturePixelsKey(Bitmap.Image());
    if (pixels.isEmpty())
        return encode();
    // The kind in front of the pixels keeps the PNG and JPEG bytes of one picture under separate
    // keys.
    const QByteArray bytes = Bytes(QByteArray::number(Kind) + ':' + pixels, encode);
    // The slots hold small pictures only, so that they add little to the bound.
    if (bytes.size() <= table_.MaxBytes() / RecentShare)
        images_.Remember(Bitmap.Image(), {Kind, bytes});
    return bytes;
}

namespace {

// Classifies the data at the current position by its leading bytes and puts the position back. The
// result is None when no test matches.
rtl::TGraphicClass classAt(rtl::TStream& stream, qint64 size)
{
    const qint64 at = stream.Position();
    unsigned char b[108] = {};
    const qint64 got = stream.Read(b, qMin<qint64>(sizeof b, qMax<qint64>(0, stream.Size() - at)));
    stream.SetPosition(at);
    // Both the stream size and the bytes actually read must reach the needed length, so no test
    // relies on the zeros that fill the rest of the buffer.
    auto has = [&](qint64 needed) { return size >= needed && got >= needed; };
    auto u32At = [&](int offset) { return qFromLittleEndian<quint32>(b + offset); };
    static const unsigned char jfif[] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F'};
    static const unsigned char png[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (has(14) && b[0] == 'B' && b[1] == 'M')
        return rtl::TGraphicClass::Bitmap;
    if (has(10) && std::equal(jfif, jfif + 10, b))
        return rtl::TGraphicClass::JPEG;
    if (has(6) && std::toupper(b[0]) == 'G' && std::toupper(b[1]) == 'I' && std::toupper(b[2]) == 'F')
        return rtl::TGraphicClass::GIF;
    if (has(32) && std::equal(png, png + 8, b))
        return rtl::TGraphicClass::PNG;
    if ((has(108) && u32At(40) == 0x464D4520) || (has(22) && u32At(0) == 0x9AC6CDD7))
        return rtl::TGraphicClass::Metafile;
    // This is the loosest test, asking merely for a small second word, so it has to come after the
    // formats with real signatures.
    if (has(10) && qFromLittleEndian<quint16>(b + 2) <= 1)
        return rtl::TGraphicClass::Icon;
    return rtl::TGraphicClass::None;
}

} // namespace

// Leaves the stream where it was and reports in prefixLength how many bytes, 0 or 8, the caller
// must skip to reach the picture itself.
rtl::TGraphicClass GetGraphicClassFromStream(rtl::TStream& stream, int& prefixLength)
{
    prefixLength = 0;
    const qint64 size = stream.Size();
    const qint64 start = stream.Position();
    rtl::TGraphicClass kind = classAt(stream, size);
    if (kind == rtl::TGraphicClass::None && size >= 4 && stream.Remaining() >= 4) {
        unsigned char head[4];
        stream.ReadBuffer(head, 4);
        stream.SetPosition(start);
        // A header starting 1, 0, 0, 1 is not taken for an icon by the first attempt, because its
        // second word reads as 256. The eight bytes are reported as a prefix only if a known
        // format follows them.
        if (head[0] == 1 && head[1] == 0 && head[2] == 0 && head[3] == 1 && stream.Remaining() > 8) {
            stream.SetPosition(start + 8);
            kind = classAt(stream, size);
            stream.SetPosition(start);
            if (kind != rtl::TGraphicClass::None)
                prefixLength = 8;
        }
    }
    stream.SetPosition(start);
    return kind;
}

void BitmapToGrayscale(rtl::TBitmap& bitmap)
{
    // Other pixel formats are left unchanged. The loop below treats each pixel as a 32-bit QRgb,
    // so the underlying image must be stored that way.
    if (bitmap.PixelFormat() != rtl::TPixelFormat::pf24bit || bitmap.Empty())
        return;
    QImage image = bitmap.Image();
    for (int y = 0; y < image.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // The weights add up to 256, so white stays 255, while pure red becomes 77 * 255 / 256
            // = 76.
            const int grey = (77 * qRed(line[x]) + 151 * qGreen(line[x]) + 28 * qBlue(line[x])) / 256;
            line[x] = qRgb(grey, grey, grey);
        }
    }
    bitmap.SetImage(image, rtl::TPixelFormat::pf24bit);
}

// Gives the target rectangle at the origin in printer pixels. Mode 0 keeps the size seen on
// screen, mode 1 fits the page in proportion, and any other mode maps one bitmap pixel to one
// printer pixel.
rtl::TRect PrintBitmapRect(int width, int height, int mode, const rtl::TDeviceMetrics& metrics)
{
    if (width <= 0 || height <= 0)
        return {};
    const rtl::TPrinterMetrics& p = metrics.Printer;
    // A width of 192 on a 96 dpi screen becomes 1200 at 600 dpi.
    if (mode == 0)
        return rtl::TRect(0, 0, rtl::MulDiv(width, p.PixelsPerInchX, metrics.ScreenPixelsPerInchX),
                     rtl::MulDiv(height, p.PixelsPerInchY, metrics.ScreenPixelsPerInchY));
    if (mode == 1) {
        const int pageWidth = p.PageWidth - 2 * p.OffsetX;
        const int pageHeight = p.PageHeight - 2 * p.OffsetY;
        // Full height is tried first. A bitmap of 200 by 100 on a 1000 by 2000 area would need a
        // width of 4000, so the width decides and the result is 1000 by 500.
        const int fittedWidth = rtl::MulDiv(width, pageHeight, height);
        if (fittedWidth < pageWidth)
            return rtl::TRect(0, 0, fittedWidth, pageHeight);
        return rtl::TRect(0, 0, pageWidth, rtl::MulDiv(height, pageWidth, width));
    }
    return rtl::TRect(0, 0, width, height);
}

void PrintBitmap(rtl::TCanvas& printerCanvas, const rtl::TBitmap& bitmap, int mode)
{
    printerCanvas.StretchDraw(PrintBitmapRect(bitmap.Width(), bitmap.Height(), mode, rtl::CurrentDeviceMetrics()),
                              bitmap);
}

void SetAnisotropicMapMode(rtl::TCanvas& canvas, int windowExtX, int windowExtY, int viewportExtX, int viewportExtY)
{
    // The mode comes first because GDI honours window and viewport extents only in the isotropic
    // and anisotropic modes.
    canvas.SetMapMode(rtl::MM_ANISOTROPIC);
    canvas.SetWindowExt(QSize(windowExtX, windowExtY));
    canvas.SetViewportExt(QSize(viewportExtX, viewportExtY));
}

void DrawProgressGauge(rtl::TCanvas& canvas, const rtl::TRect& rect, int percent)
{
    // Below 8 percent nothing is drawn at all; 8 and 9 show the empty frame, since blocks stand
    // for full tens.
    if (percent < 8 || percent > 100)
        return;
    try {
        const int right = rect.Right - 1;
        // Room for ten blocks of 8 pixels at a step of 10: the last one spans left + 93 to left +
        // 101, inside the frame.
        const int left = right - 104;
        canvas.Pen().Color = rtl::clBtnShadow;
        canvas.Pen().Style = rtl::TPenStyle::psSolid;
        canvas.Pen().Width = 1;
        canvas.Brush().Style = rtl::TBrushStyle::bsSolid;
        canvas.Brush().Color = rtl::clWhite;
        canvas.RoundRect(left, rect.Top, right, rect.Bottom, 6, 6);
        canvas.Brush().Color = rtl::clTeal;
        for (int i = 0; i < percent / 10; ++i) {
            const int x = left + 3 + i * 10;
            canvas.FillRect(rtl::TRect(x, rect.Top + 3, x + 8, rect.Bottom - 3));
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

void shrink(rtl::TRect& r) { r = r.Inflated(-1, -1); }

} // namespace

void FillButtonGradient(rtl::TCanvas& canvas, const rtl::TRect& rect, rtl::TColor color, rtl::TColor color2,
                        TxrControlEdgeType edgeType, int paintState)
{
    // The normal face runs from white down to the darkened first colour. Pressed reverses the
    // shading, and hot ends in the darkened second colour.
    rtl::TColor top = rtl::clWhite;
    rtl::TColor bottom = DarkenColor(color, 30);
    if (paintState == kPaintPressed) {
        top = rtl::clBtnShadow;
        bottom = rtl::clWhite;
    } else if (paintState == kPaintHot) {
        bottom = DarkenColor(color2, 30);
    }
    // System colours have to be resolved before their channels can be mixed.
    top = rtl::ColorToRGB(top);
    bottom = rtl::ColorToRGB(bottom);
    const int h = rect.Height();
    if (h <= 0 || rect.Width() <= 0)
        return;
    canvas.Brush().Style = rtl::TBrushStyle::bsSolid;
    for (int i = 0; i < h; ++i) {
        // Row 0 gets the top colour and row h - 1 the bottom one: over three rows, 255 to 155
        // passes through 205. The qMax avoids dividing by zero for a single row.
        auto mix = [&](int a, int b) { return a + (b - a) * i / qMax(1, h - 1); };
        canvas.Brush().Color =
            rtl::RGB(mix(rtl::GetRValue(top), rtl::GetRValue(bottom)), mix(rtl::GetGValue(top), rtl::GetGValue(bottom)),
                     mix(rtl::GetBValue(top), rtl::GetBValue(bottom)));
        int left = rect.Left;
        int right = rect.Right;
        if (edgeType == efEllipse) {
            // Only the part of the row inside the ellipse.
            const double a = rect.Width() / 2.0;
            const double b = h / 2.0;
            // Measured at the middle of the row, from -1 to 1 across the height. In a height of
            // 10, row 0 has dy = -0.9 and covers about 0.44 of the full width.
            const double dy = (i + 0.5 - b) / b;
            const double half = a * std::sqrt(qMax(0.0, 1.0 - dy * dy));
            left = rect.Left + int(std::lround(a - half));
            right = rect.Left + int(std::lround(a + half));
        }
        canvas.FillRect(rtl::TRect(left, rect.Top + i, right, rect.Top + i + 1));
    }
}

// Draws the outline and face for the state, then the optional gradient, then repairs the rounded
// corners. On return rect has shrunk to what lies inside the border, so a caller that still needs
// the full rectangle must pass a copy.
void DrawButtonFrame(rtl::TCanvas& canvas, rtl::TRect& rect, rtl::TColor color, rtl::TColor color2, bool flat,
                     bool transparent, bool shadowed, TxrControlEdgeType edgeType, int paintState)
{
    rtl::TRect inner = rect;
    const bool rounded = isRounded(edgeType);
    const QPoint corners[4] = {{rect.Left, rect.Top}, {rect.Right - 1, rect.Top}, {rect.Left, rect.Bottom - 1},
                               {rect.Right - 1, rect.Bottom - 1}};
    // The corner pixels are read before anything is painted, because they are put back at the end
    // to make the corners look cut away.
    rtl::TColor saved[4] = {rtl::clNone, rtl::clNone, rtl::clNone, rtl::clNone};
    if (rounded)
        for (int i = 0; i < 4; ++i)
            saved[i] = canvas.Pixel(corners[i].x(), corners[i].y());

    const bool hotOrPressed = paintState == kPaintHot || paintState == kPaintPressed;
    rtl::TColor light = rtl::clBtnHighlight;
    rtl::TColor dark = rtl::cl3DDkShadow;
    rtl::TColor mid = rtl::clBtnShadow;
    if (hotOrPressed) {
        // When both button colours are the same, the system highlight colour is used so that hot
        // and pressed still stand out.
        const rtl::TColor base = color2 == color ? rtl::clHighlight : color2;
        light = DarkenColor(base, 15);
        dark = DarkenColor(base, 45);
        mid = DarkenColor(base, 30);
    }
    const bool ellipse = edgeType == efEllipse;
    // References to the canvas's own pen and brush, so each assignment below applies to the next
    // outline.
    rtl::TPen& pen = canvas.Pen();
    rtl::TBrush& brush = canvas.Brush();
    pen.Style = rtl::TPenStyle::psSolid;
    pen.Width = 1;
    pen.Mode = rtl::TPenMode::pmCopy;
    auto outline = [&](const rtl::TRect& r) {
        if (ellipse)
            canvas.Ellipse(r.Left, r.Top, r.Right, r.Bottom);
        else
            canvas.Rectangle(r);
    };
    rtl::TColor cornerColor = rtl::clBtnShadow;
    switch (paintState) {
    case kPaintPressed:
        // Pressed fills the face even on a transparent button, while hot uses a clear brush there
        // and shows just its outline.
        brush = {color2, rtl::TBrushStyle::bsSolid};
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
        brush = {color2, transparent ? rtl::TBrushStyle::bsClear : rtl::TBrushStyle::bsSolid};
        if (ellipse) {
            if (flat) {
                pen.Color = mid;
                outline(inner);
                pen.Color = light;
                outline(rtl::TRect(inner.Left, inner.Top, inner.Right - 1, inner.Bottom - 1));
            } else {
                pen.Color = rtl::clWindowFrame;
                outline(inner);
                pen.Color = mid;
                outline(rtl::TRect(inner.Left, inner.Top, inner.Right - 1, inner.Bottom - 1));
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
        // A transparent button that is disabled or in its normal state has no frame, and inner
        // keeps the full rectangle.
        if (transparent)
            break;
        brush.Style = rtl::TBrushStyle::bsClear;
        pen.Color = rtl::clBtnShadow;
        outline(inner);
        if (ellipse) {
            if (!flat) {
                pen.Color = rtl::clBtnHighlight;
                outline(rtl::TRect(inner.Left, inner.Top, inner.Right - 1, inner.Bottom - 1));
            }
        } else {
            shrink(inner);
        }
        break;
    default:
        if (transparent)
            break;
        brush = {rtl::clBtnFace, rtl::TBrushStyle::bsSolid};
        if (ellipse) {
            pen.Color = rtl::clBtnShadow;
            outline(inner);
            if (!flat) {
                pen.Color = rtl::clBtnHighlight;
                outline(rtl::TRect(inner.Left, inner.Top, inner.Right - 1, inner.Bottom - 1));
                shrink(inner);
            }
        } else {
            pen.Color = flat ? rtl::clBtnShadow : rtl::cl3DDkShadow;
            outline(inner);
            shrink(inner);
            // A raised rectangular frame has two outlines, dark outside and light inside, and
            // loses a pixel per side for each: 20 by 20 leaves 16 by 16. A flat one loses a single
            // pixel per side.
            if (!flat) {
                pen.Color = rtl::clBtnHighlight;
                outline(inner);
                shrink(inner);
            }
        }
        break;
    }

    const bool faceDrawn = !transparent || hotOrPressed;
    // A flat button gets its gradient only while pressed. The clipping protects the border just
    // drawn, and RestoreDC removes it before the corners are touched.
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
            // The edge type is the row index, so the order of the table must follow the values of
            // the enumeration.
            if (!roundedCorners[edgeType][i])
                continue;
            const int x = corners[i].x();
            const int y = corners[i].y();
            // The signs point into the button: for the top right corner sx is -1 and sy is 1.
            const int sx = (i % 2 == 0) ? 1 : -1;
            const int sy = (i < 2) ? 1 : -1;
            // The outermost pixel gets its old background back, and the pixel diagonally inside
            // takes the border colour. The two neighbours along the edges are coloured too unless
            // the button is disabled.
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

void DrawDropDownArrow(rtl::TCanvas& canvas, const rtl::TRect& rect, bool pressed, int dropDownWidth, int paintState)
{
    const rtl::TColor color = paintState == kPaintDisabled ? rtl::clBtnShadow : rtl::clBtnText;
    // A pressed arrow moves one pixel right and down, but a disabled one stays in place.
    const int p = (pressed && paintState != kPaintDisabled) ? 1 : 0;
    const int c = rect.Right - dropDownWidth / 2 + p;
    const int m = (rect.Top + rect.Bottom) / 2 + p;
    canvas.Pen() = {color, 1, rtl::TPenStyle::psSolid, rtl::TPenMode::pmCopy};
    canvas.Brush() = {color, rtl::TBrushStyle::bsSolid};
    // A small triangle pointing down, its upper edge from c - 3 to c + 1 and its tip at c - 1.
    canvas.Polygon({QPoint(c - 3, m - 1), QPoint(c + 1, m - 1), QPoint(c - 1, m + 1)});
}

QString EllipsizeText(const QString& text, rtl::TCanvas& canvas, int maxWidth)
{
    QString result = text;
    const int length = int(text.size());
    // The first attempt already drops two characters: "Customer" is tried as "Custom...", then
    // "Custo...", until it fits. The loop ends at the bare dots even if they are still too wide.
    for (int n = 1; canvas.TextWidth(result) > maxWidth && n <= length; ++n)
        result = text.left(qMax(0, length - n - 1)) + QStringLiteral("...");
    return result;
}

// The same shift is applied to both directions. Pressed moves the picture by 1 except in shadow
// mode or on a button under 20 pixels in both dimensions; hot moves it by -1 in shadow mode.
int GlyphShiftForState(int paintState, TxrButtonHilightMode mode, int width, int height)
{
    if (paintState == kPaintPressed)
        return (mode == bhmGlyphShadow || (width < 20 && height < 20)) ? 0 : 1;
    if (paintState == kPaintHot && mode == bhmGlyphShadow)
        return -1;
    return 0;
}

void MakeMonochromeMask(rtl::TBitmap& bitmap, int threshold)
{
    // A threshold of 0 stands for the default of 175.
    const int t = threshold == 0 ? 175 : threshold;
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (int x = 0; x < bitmap.Width(); ++x) {
            const rtl::TColor c = bitmap.Pixel(x, y);
            if (c == rtl::clBlack || c == rtl::clWhite)
                continue;
            const int r = rtl::GetRValue(c);
            const int g = rtl::GetGValue(c);
            const int b = rtl::GetBValue(c);
            // A bright channel alone is not enough, another must be non-zero: at 175, (200, 10, 0)
            // turns white, but pure red (255, 0, 0) turns black and so remains visible in the
            // disabled picture.
            const bool white = (r > t && (g != 0 || b != 0)) || (g > t && (r != 0 || b != 0)) ||
                               (b > t && (r != 0 || g != 0));
            bitmap.SetPixel(x, y, white ? rtl::clWhite : rtl::clBlack);
        }
    }
}

void DrawDisabledBitmap(rtl::TCanvas& canvas, int x, int y, const rtl::TBitmap& picture, int threshold)
{
    if (picture.Empty())
        return;
    rtl::TBitmap mask(picture.Width(), picture.Height());
    // The white ground shows through where the picture is transparent, so those places end up
    // white and are not drawn.
    mask.Canvas().Brush() = {rtl::clWhite, rtl::TBrushStyle::bsSolid};
    mask.Canvas().FillRect(rtl::TRect(0, 0, mask.Width(), mask.Height()));
    mask.Canvas().Draw(0, 0, picture);
    MakeMonochromeMask(mask, threshold);
    // After inversion the picture's dark parts are the ones that get drawn.
    auto drawMask = [&](int atX, int atY, rtl::TColor color) {
        rtl::TBitmap tinted(mask.Width(), mask.Height());
        for (int my = 0; my < mask.Height(); ++my)
            for (int mx = 0; mx < mask.Width(); ++mx)
                tinted.SetPixel(mx, my, mask.Pixel(mx, my) == rtl::clBlack ? color : rtl::clWhite);
        tinted.SetTransparent(true);
        tinted.SetTransparentColor(rtl::clWhite);
        canvas.Draw(atX, atY, tinted);
    };
    // White is the mask's key colour, so a white highlight is drawn one step off white.
    drawMask(x + 1, y + 1, rtl::ColorToRGB(rtl::clBtnHighlight) == rtl::clWhite ? 0xFEFEFE : rtl::clBtnHighlight);
    // Drawn second, over the highlight copy that lies one pixel down and right, which gives the
    // engraved look. The other order would let the highlight cover the shadow.
    drawMask(x, y, rtl::clBtnShadow);
}

void DrawDisabledImage(const rtl::TImageList& images, rtl::TCanvas& canvas, int x, int y, int imageIndex, int threshold)
{
    DrawDisabledBitmap(canvas, x, y, images.Image(imageIndex), threshold);
}

namespace {

// The frame of the button: one for the whole, or two for a separate drop-down part
// with an etched line between them.
void drawSoftButtonFrames(rtl::TCanvas& canvas, const rtl::TRect& rect, const TxrSoftButtonFace& face)
{
    const int state = face.PaintState;
    const int ddw = face.DropDown ? face.DropDownWidth : 0;
    if (!(face.DropDown && face.SeparateDropDown)) {
        // A copy, because DrawButtonFrame shrinks the rectangle it is given.
        rtl::TRect whole = rect;
        // Without a separate part, an open drop-down makes the entire button look pressed.
        const int frameState = face.DropDown && face.DroppedDown ? kPaintPressed : state;
        DrawButtonFrame(canvas, whole, face.Color, face.Color2, face.Flat, face.Transparent, face.Shadowed,
                        face.EdgeType, frameState);
        return;
    }
    // With a right edge of 100 and a drop-down width of 15, the main part ends at 86 and the
    // drop-down part fills 86 to 100.
    rtl::TRect main(rect.Left, rect.Top, rect.Right - (ddw - 1), rect.Bottom);
    rtl::TRect drop(main.Right, rect.Top, rect.Right, rect.Bottom);
    // A fully rounded button is split into a left-rounded and a right-rounded half so that the
    // seam stays straight. Other edge types are used unchanged for both parts.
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
    // A shadow line with a highlight line directly to its right looks like a groove. Both move one
    // pixel left while the drop-down part is pressed.
    canvas.Pen() = {rtl::clBtnShadow, 1, rtl::TPenStyle::psSolid, rtl::TPenMode::pmCopy};
    canvas.MoveTo(sx, rect.Top + 1);
    canvas.LineTo(sx, rect.Bottom - 1);
    canvas.Pen().Color = rtl::clBtnHighlight;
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
    rtl::TRect TextRect;

    bool HasPicture() const { return HasGlyph || FromList; }
};

// The glyph's cell for the state: normal, disabled, hot, pressed, focused, as far as
// the glyph has cells.
int glyphCell(int state, int numGlyphs, bool showFocus)
{
    if (state == kPaintHot && numGlyphs >= 3)
        return 2;
    // With four cells pressed has its own; with three it borrows the hot cell, and with fewer it
    // uses the first.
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
    // Guards the divisions below against a count of 0.
    const int numGlyphs = qMax(1, face.NumGlyphs);
    // The face's own glyph wins over the image list, which is used only with a valid index.
    layout.HasGlyph = !face.Glyph.Empty();
    layout.FromList = !layout.HasGlyph && face.Images && face.ImageIndex >= 0;
    if (layout.HasGlyph) {
        layout.GlyphWidth = face.Glyph.Width() / numGlyphs;
        layout.GlyphHeight = face.Glyph.Height();
    } else if (layout.FromList) {
        // An image of 32 by 16 with two glyphs is read as two cells of 16 pixels, while one of 16
        // by 16 stays whole.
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
TSoftButtonLayout layOutSoftButton(rtl::TCanvas& canvas, const rtl::TRect& rect, const TxrSoftButtonFace& face)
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
    rtl::TRect area = rect;
    // Ends the area where the main frame ends, so that the content is centred without the
    // drop-down part.
    area.Right -= face.DropDown ? ddw - 1 : 0;
    layout.GlyphTop = area.Top + h / 2 - layout.GlyphHeight / 2;
    layout.TextRect = area;
    if (layout.HasPicture() && hasCaption) {
        int tw = gw + captionWidth + 6;
        // For a width of 100, no drop-down, a 16-pixel glyph and a 90-pixel caption, the total of
        // 112 exceeds 95. It is then set to 95, and the caption is shortened to fit 76.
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
        // Keeps the caption one pixel away from the upper and lower edge when a picture stands
        // beside it.
        layout.TextRect.Top += 1;
        layout.TextRect.Bottom -= 1;
    } else if (layout.HasPicture()) {
        layout.GlyphLeft = area.Left + area.Width() / 2 - gw / 2;
    }
    return layout;
}

// The caption, with the state's shadow or grey copy first.
void drawSoftButtonCaption(rtl::TCanvas& canvas, const TxrSoftButtonFace& face, const TSoftButtonLayout& layout)
{
    const int state = face.PaintState;
    const int savedBk = canvas.BkMode();
    // Keeps the text from erasing the face behind it; the earlier mode is put back at the end.
    canvas.SetBkMode(rtl::TRANSPARENT);
    unsigned format = rtl::DT_SINGLELINE | rtl::DT_VCENTER;
    format |= !layout.HasPicture() ? rtl::DT_CENTER : (face.GlyphRight ? rtl::DT_RIGHT : rtl::DT_LEFT);
    auto drawCaption = [&](rtl::TRect r) {
        if (face.WordWrap) {
            // DT_VCENTER works for a single line only, so wrapped text is measured first and the
            // resulting box is centred by hand.
            rtl::TRect measured(0, 0, r.Width(), 0);
            canvas.DrawText(layout.Caption, measured, rtl::DT_WORDBREAK | rtl::DT_CENTER | rtl::DT_CALCRECT);
            const int left = r.Left + (r.Width() - measured.Width()) / 2;
            const int top = r.Top + (r.Height() - measured.Height()) / 2;
            rtl::TRect placed(left, top, left + measured.Width(), top + measured.Height());
            canvas.DrawText(layout.Caption, placed, rtl::DT_WORDBREAK | rtl::DT_CENTER);
        } else {
            canvas.DrawText(layout.Caption, r, format);
        }
    };
    rtl::TRect textRect = layout.TextRect;
    if (state == kPaintDisabled) {
        // A white copy one pixel down and right, with the grey caption drawn over it afterwards,
        // makes the text look engraved.
        canvas.Font().Color = rtl::clWhite;
        drawCaption(textRect.Offset(1, 1));
        canvas.Font().Color = rtl::clGrayText;
    } else if (state == kPaintHot || state == kPaintPressed) {
        if (face.HilightMode == bhmTextShadow) {
            canvas.Font().Color = rtl::clBtnHighlight;
            drawCaption(textRect.Offset(-1, -1));
        } else if (face.HilightMode == bhmTextGrey) {
            canvas.Font().Color = rtl::clGrayText;
            drawCaption(textRect);
            // While hot, the caption rises two pixels off its grey copy; while pressed, it is
            // drawn back over it.
            if (state == kPaintHot)
                textRect = textRect.Offset(-2, -2);
        }
    }
    // Comes after the state colours, so a button that shows focus has its caption in the face's
    // font colour in every state.
    if (face.ShowFocus)
        canvas.Font().Color = face.FontColor;
    rtl::TRect finalRect = textRect;
    if (face.GlyphRight && state == kPaintPressed)
        finalRect = finalRect.Offset(1, 0);
    // A little space on both sides keeps the caption from touching the picture.
    if (layout.HasPicture())
        finalRect = rtl::TRect(finalRect.Left + 2, finalRect.Top, finalRect.Right - 2, finalRect.Bottom);
    drawCaption(finalRect);
    canvas.SetBkMode(savedBk);
}

// Two highlight lines along the bottom edge of a focused button.
void drawSoftButtonFocus(rtl::TCanvas& canvas, const rtl::TRect& rect, const TxrSoftButtonFace& face)
{
    const int state = face.PaintState;
    // Moves the lines one pixel inward where the frame is flat, hot or pressed.
    const int in = (face.Flat || state == kPaintHot || state == kPaintPressed) ? 1 : 0;
    canvas.Pen() = {rtl::clHighlight, 1, rtl::TPenStyle::psSolid, rtl::TPenMode::pmCopy};
    for (int row = 0; row < 2; ++row) {
        const int y = rect.Bottom - 1 - in - row;
        canvas.MoveTo(rect.Left + 2 + in, y);
        canvas.LineTo(rect.Right - 2 - in, y);
    }
}

// The picture of the image list for the state.
void drawSoftButtonImage(rtl::TCanvas& canvas, int x, int y, const TxrSoftButtonFace& face,
                         const TSoftButtonLayout& layout)
{
    const int state = face.PaintState;
    if (qMax(1, face.NumGlyphs) >= 2) {
        // Disabled takes the second cell, drawn with the list's transparency so that
        // the face shows around it as it does around the first.
        const int gw = layout.GlyphWidth;
        // Only two cells are used here: hot and pressed show the first one, like the normal state.
        // This branch also takes precedence over DisabledImageIndex.
        const int listCell = state == kPaintDisabled ? 1 : 0;
        const rtl::TBitmap image = face.Images->Image(face.ImageIndex);
        canvas.Draw(x, y, image.Copy(rtl::TRect(listCell * gw, 0, (listCell + 1) * gw, layout.GlyphHeight)));
    } else if (state == kPaintDisabled && face.DisabledImageIndex >= 0) {
        face.Images->Draw(canvas, x, y, face.DisabledImageIndex);
    } else if (state == kPaintDisabled) {
        // With neither a second cell nor a disabled image, the grey look is computed from the
        // normal image, using the list's factor as threshold.
        DrawDisabledImage(*face.Images, canvas, x, y, face.ImageIndex, face.Images->GrayscaleFactor);
    } else {
        face.Images->Draw(canvas, x, y, face.ImageIndex);
    }
}

// The glyph's cell for the state, with a grey shadow under it while hot in that mode;
// a glyph of one cell drawn in the disabled look when disabled.
void drawSoftButtonGlyph(rtl::TCanvas& canvas, int x, int y, const TxrSoftButtonFace& face,
                         const TSoftButtonLayout& layout)
{
    const int state = face.PaintState;
    // With two or more cells the disabled state has its own cell, which layout.Cell already
    // selects.
    if (qMax(1, face.NumGlyphs) == 1 && state == kPaintDisabled) {
        DrawDisabledBitmap(canvas, x, y, face.Glyph, 0);
        return;
    }
    const int gw = layout.GlyphWidth;
    rtl::TBitmap glyph = face.Glyph.Copy(rtl::TRect(layout.Cell * gw, 0, (layout.Cell + 1) * gw, layout.GlyphHeight));
    glyph.SetTransparent(true);
    if (state == kPaintHot && face.HilightMode == bhmGlyphShadow) {
        rtl::TBitmap shadow = glyph;
        // Pixels in the key colour are the transparent surroundings and must keep it, or the
        // shadow would become a solid box.
        const rtl::TColor key = glyph.TransparentColor();
        for (int sy = 0; sy < shadow.Height(); ++sy)
            for (int sx = 0; sx < shadow.Width(); ++sx)
                if (shadow.Pixel(sx, sy) != key)
                    shadow.SetPixel(sx, sy, rtl::clGrayText);
        // The hot glyph has already been shifted by -1 in this mode, so the shadow at + 1 falls on
        // the unshifted position. It is drawn first so that the glyph covers it.
        canvas.Draw(x + 1, y + 1, shadow);
    }
    canvas.Draw(x, y, glyph);
}

} // namespace

void DrawSoftButton(rtl::TCanvas& canvas, const rtl::TRect& rect, const TxrSoftButtonFace& face)
{
    // The frames come first because they fill the face, which would paint over the content.
    drawSoftButtonFrames(canvas, rect, face);
    // Set again for each button, since drawing the caption can leave another font colour on the
    // canvas.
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
    // The arrow takes the full rectangle, as it measures its place from the right edge.
    if (face.DropDown)
        DrawDropDownArrow(canvas, rect, face.DroppedDown, face.DropDownWidth, face.PaintState);
}
