/*
 * Keeps a picture in one of two pixel formats, 24-bit or 32-bit with alpha, and reads and writes
 * it as BMP. Other formats are folded into these two, so drawing, masking and saving have only two
 * cases to handle. Loading from a stream or file ends in LoadFromBmp, which checks the header
 * against the data before decoding and stores the result through SetImage. Saving goes through
 * SaveToBmp, which turns the pixels into file lines band by band with AppendDibRows. Sizes pass
 * CheckBitmapSize before pixels are allocated for them.
 */
#include "platform/graphics/Bitmap.h"

#include "platform/output/OutputFile.h"
#include "platform/rtl/rtlInterrupt.h"
#include "platform/rtl/rtlStrUtils.h"
#include "platform/rtl/rtlStreams.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QtEndian>
#include <algorithm>

namespace rtl {

namespace {

const char* const kInvalidBitmap = "Bitmap image is not valid";

// These readers do not check bounds: the caller must know that the bytes from at onwards exist.
quint32 le32(const QByteArray& b, int at) { return qFromLittleEndian<quint32>(b.constData() + at); }
quint16 le16(const QByteArray& b, int at) { return qFromLittleEndian<quint16>(b.constData() + at); }

void put16(QByteArray& b, quint16 v)
{
    char bytes[2];
    qToLittleEndian(v, bytes);
    b.append(bytes, 2);
}

void put32(QByteArray& b, quint32 v)
{
    char bytes[4];
    qToLittleEndian(v, bytes);
    b.append(bytes, 4);
}

// The form SaveToBmp writes of a 24-bit bitmap (a 40-byte header, one plane, no
// compression, lines bottom up or top down), read without an image reader: a page
// stream's pictures are read back for every record, and making a reader costs more
// than the few pixels of most. The image is the one Qt's reader makes of it. A null
// image for any other form, which the reader reads.
QImage readPlainBmp(const QByteArray& data, qint64 width, qint64 height)
{
    // Offsets count from the start of the file, whose own header takes 14 bytes: the picture
    // header's size is at 14, planes at 26, bits per pixel at 28, compression at 30.
    if (le32(data, 14) != 40 || le16(data, 26) != 1 || le16(data, 28) != 24 || le32(data, 30) != 0)
        return {};
    const qint64 rows = height < 0 ? -height : height;
    // File lines are padded to a multiple of four bytes: 5 pixels take 15 bytes, and (15 + 3) / 4
    // * 4 = 16.
    const qint64 stride = (width * 3 + 3) / 4 * 4;
    const qint64 pixels = le32(data, 10);
    // The caller checked that every line is there, from where the pixels start.
    if (pixels < 14 + 40 || pixels + stride * (rows - 1) + width * 3 > data.size())
        return {};
    QImage image(int(width), int(rows), QImage::Format_RGB32);
    if (image.isNull())
        throw EOutOfMemory(QString::fromLatin1(msg::OutOfMemory));
    for (qint64 y = 0; y < rows; ++y) {
        const uchar* from = reinterpret_cast<const uchar*>(data.constData()) + pixels +
                            stride * (height < 0 ? y : rows - 1 - y);
        QRgb* to = reinterpret_cast<QRgb*>(image.scanLine(int(y)));
        for (qint64 x = 0; x < width; ++x, from += 3)
            to[x] = qRgb(from[2], from[1], from[0]);
    }
    // The resolution is copied too, since Qt's reader sets it from the same fields.
    image.setDotsPerMeterX(int(le32(data, 38)));
    image.setDotsPerMeterY(int(le32(data, 42)));
    return image;
}

// Both formats take four bytes a pixel in memory, which is why CheckBitmapSize counts four even
// for a 24-bit bitmap.
QImage::Format imageFormatFor(TPixelFormat format)
{
    return format == TPixelFormat::pf32bit ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
}

} // namespace

void CheckBitmapSize(qint64 width, qint64 height)
{
    // The sides are tested first, so the product is formed only from sides within kMaxBitmapSide.
    // A side of zero passes and stands for an empty bitmap.
    if (width < 0 || height < 0 || width > kMaxBitmapSide || height > kMaxBitmapSide ||
        width * height * 4 > kMaxBitmapBytes)
        throw EOutOfMemory(QStringLiteral("Bitmap of %1 x %2 pixels is too large").arg(width).arg(height));
}

// Cuts part into full-width bands of about kBandBytes, counted at four bytes a pixel, and visits
// them in the given order. For 10 lines at 4 a band, TopDown visits 0-4, 4-8 and 8-10, while
// BottomUp visits 6-10, 2-6 and 0-2; the short band comes last either way. A line wider than
// kBandBytes still gets a band of its own, since the count is at least 1.
void ForEachBand(const TRect& part, TBandOrder order, const std::function<void(const TRect& band)>& visit)
{
    if (part.IsEmpty())
        return;
    const int rows = int(std::clamp<qint64>(kBandBytes / (qint64(part.Width()) * 4), 1, part.Height()));
    for (int done = 0; done < part.Height(); done += rows) {
        CheckInterrupted();
        const int count = std::min(rows, part.Height() - done);
        const int top = order == TBandOrder::TopDown ? part.Top + done : part.Bottom - done - count;
        visit(TRect(part.Left, top, part.Right, top + count));
    }
}

// Appends the lines of part as a BMP stores them, bottom line first: the bands come from the
// bottom up, and so do the lines inside each. The callback must return a 32-bit image no wider
// than part, because its lines are read as QRgb and written into a row buffer of part's width.
void AppendDibRows(QByteArray& out, const TRect& part, TDibPixels pixels,
                   const std::function<QImage(const TRect& band)>& bandPixels)
{
    const bool alpha = pixels == TDibPixels::Bgra;
    const qsizetype stride = (qsizetype(part.Width()) * (alpha ? 4 : 3) + 3) / 4 * 4;
    // One buffer serves all lines. The loop never writes its padding bytes, so they stay zero.
    QByteArray row(stride, '\0');
    ForEachBand(part, TBandOrder::BottomUp, [&](const TRect& band) {
        const QImage image = bandPixels(band);
        for (int y = image.height() - 1; y >= 0; --y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            char* p = row.data();
            for (int x = 0; x < image.width(); ++x) {
                *p++ = char(qBlue(line[x]));
                *p++ = char(qGreen(line[x]));
                *p++ = char(qRed(line[x]));
                if (alpha)
                    *p++ = char(qAlpha(line[x]));
            }
            out.append(row);
        }
    });
}

void WriteFileBytes(const QString& fileName, const QByteArray& bytes)
{
    TOutputFile file(fileName);
    // Written in pieces so that an interrupt can be noticed between them; an exception on the way
    // leaves Commit uncalled.
    for (qsizetype at = 0; at < bytes.size(); at += kBandBytes) {
        CheckInterrupted();
        file.WriteBuffer(bytes.constData() + at, std::min<qsizetype>(kBandBytes, bytes.size() - at));
    }
    file.Commit();
}

TBitmap::TBitmap() = default;

TBitmap::TBitmap(int width, int height, TPixelFormat format, TNewPixels pixels)
{
    // The format comes first, so that SetSize allocates the pixels in it and no conversion
    // follows.
    SetPixelFormat(format);
    SetSize(width, height, pixels);
}

// Cheap even for a large picture: QImage shares its pixels between copies and separates them when
// one is written to.
TBitmap::TBitmap(const TBitmap& other)
    : image_(other.image_), format_(other.format_), transparent_(other.transparent_),
      transparentMode_(other.transparentMode_), transparentColor_(other.transparentColor_)
{
}

TBitmap& TBitmap::operator=(const TBitmap& other)
{
    if (this != &other) {
        image_ = other.image_;
        format_ = other.format_;
        transparent_ = other.transparent_;
        transparentMode_ = other.transparentMode_;
        transparentColor_ = other.transparentColor_;
    }
    return *this;
}

TBitmap::~TBitmap() = default;

// Resizes while keeping the old picture at the top left: a smaller size crops it, a larger one
// leaves new pixels to the right and below. The new image replaces the old one only at the end, so
// a failed allocation leaves the bitmap as it was.
void TBitmap::SetSize(int width, int height, TNewPixels pixels)
{
    CheckBitmapSize(width, height);
    // An unchanged size keeps the present pixels, whatever the pixels argument asks for.
    if (width == Width() && height == Height() && !image_.isNull())
        return;
    if (width == 0 || height == 0) {
        // A zero side drops the image, but format_ stays for the next size.
        image_ = QImage();
        return;
    }
    QImage next(width, height, imageFormatFor(format_));
    if (next.isNull())
        throw EOutOfMemory(QStringLiteral("Bitmap of %1 x %2 pixels could not be allocated").arg(width).arg(height));
    // QImage does not clear its memory. Without White, the pixels the old picture does not cover
    // are undefined until the caller paints them.
    if (pixels == TNewPixels::White)
        next.fill(Qt::white);
    if (!image_.isNull()) {
        QPainter p(&next);
        // Source mode replaces pixels instead of blending them, so the alpha of a 32-bit picture
        // is not lost against the white beneath.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, image_);
    }
    image_ = next;
}

// Folds the requested format into one of the two kept: 15, 16 and 24 bits and the device format
// all become pf24bit, and anything else except pf32bit raises. Existing pixels are converted at
// once so that image_ matches format_.
void TBitmap::SetPixelFormat(TPixelFormat format)
{
    switch (format) {
    case TPixelFormat::pf15bit:
    case TPixelFormat::pf16bit:
    case TPixelFormat::pf24bit:
        format = TPixelFormat::pf24bit;
        break;
    case TPixelFormat::pf32bit:
        break;
    case TPixelFormat::pfDevice:
        format = TPixelFormat::pf24bit;
        break;
    default:
        throw EInvalidGraphicOperation(QStringLiteral("Pixel format not supported"));
    }
    if (format == format_)
        return;
    format_ = format;
    if (!image_.isNull()) {
        const QImage converted = image_.convertToFormat(imageFormatFor(format_));
        if (converted.isNull())
            throw EOutOfMemory(QString::fromLatin1(msg::OutOfMemory));
        image_ = converted;
    }
}

TColor TBitmap::TransparentColor() const
{
    if (transparentMode_ == TTransparentMode::tmFixed && transparentColor_ != clNone)
        return transparentColor_;
    // In automatic mode, or with clNone set, the bottom left pixel gives the transparent colour;
    // an empty bitmap has none.
    return Empty() ? clNone : Pixel(0, Height() - 1);
}

void TBitmap::SetTransparentColor(TColor color)
{
    transparentColor_ = color;
    // clDefault is the way back to the automatic choice; any other colour fixes it.
    transparentMode_ = color == clDefault ? TTransparentMode::tmAuto : TTransparentMode::tmFixed;
}

TColor TBitmap::Pixel(int x, int y) const
{
    if (image_.isNull() || x < 0 || y < 0 || x >= Width() || y >= Height())
        return clNone;
    // The alpha is dropped here, as TColor carries only red, green and blue.
    const QRgb rgb = image_.pixel(x, y);
    return RGB(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

void TBitmap::SetPixel(int x, int y, TColor color)
{
    if (image_.isNull() || x < 0 || y < 0 || x >= Width() || y >= Height())
        return;
    const TColor c = ColorToRGB(color);
    // qRgb sets full alpha, so a pixel written this way is opaque in a 32-bit bitmap too.
    image_.setPixel(x, y, qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
}

// Takes over an image in the nearest of the two formats: pf32bit stays, and every other request
// becomes pf24bit. A null image empties the bitmap but still sets the format.
void TBitmap::SetImage(const QImage& image, TPixelFormat format)
{
    CheckBitmapSize(image.width(), image.height());
    format_ = format == TPixelFormat::pf32bit ? TPixelFormat::pf32bit : TPixelFormat::pf24bit;
    if (image.isNull()) {
        image_ = QImage();
        return;
    }
    QImage converted = image.convertToFormat(imageFormatFor(format_));
    if (converted.isNull())
        throw EOutOfMemory(QString::fromLatin1(msg::OutOfMemory));
    image_ = converted;
}

// Returns the part with every pixel of the transparent colour cleared. It works in plain ARGB32,
// because premultiplied colours are scaled by their alpha and would not equal the key; the result
// goes back to premultiplied for drawing.
QImage TBitmap::MaskedImage(const TRect& rect) const
{
    QImage part = image_.copy(rect.ToQRect()).convertToFormat(QImage::Format_ARGB32);
    const TColor key = ColorToRGB(TransparentColor());
    const QRgb keyRgb = qRgb(GetRValue(key), GetGValue(key), GetBValue(key));
    for (int y = 0; y < part.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(part.scanLine(y));
        // The alpha is forced to full before comparing, so colour alone decides: with a red key,
        // 0x80FF0000 becomes 0xFFFF0000 and matches.
        for (int x = 0; x < part.width(); ++x)
            if ((line[x] | 0xFF000000u) == keyRgb)
                line[x] = 0;
    }
    return part.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

TBitmap TBitmap::Copy(const TRect& rect) const
{
    TBitmap result;
    result.format_ = format_;
    result.transparent_ = transparent_;
    result.transparentMode_ = transparentMode_;
    result.transparentColor_ = transparentColor_;
    // The rectangle is clipped to the bitmap. One that lies wholly outside gives an empty bitmap
    // that still has the format and transparency settings.
    const TRect part = IntersectRect(rect, TRect(0, 0, Width(), Height()));
    if (!part.IsEmpty())
        result.image_ = image_.copy(part.ToQRect());
    return result;
}

// Reads one BMP and no further, so that data after it in the stream can be read next. The length
// comes from the file header's size field. A wrong signature or an impossible length puts the
// stream back where it started before raising.
void TBitmap::LoadFromStream(TStream& stream)
{
    const qint64 available = stream.Remaining();
    if (available < 14)
        throw EInvalidGraphic(QString::fromLatin1(kInvalidBitmap));
    const qint64 start = stream.Position();
    const QByteArray head = stream.ReadBytes(14);
    if (head.at(0) != 'B' || head.at(1) != 'M') {
        stream.SetPosition(start);
        throw EInvalidGraphic(QString::fromLatin1(kInvalidBitmap));
    }
    qint64 total = le32(head, 2);
    if (total == 0)
        total = available;  // writers that leave the size out: the rest of the stream
    // 12 bytes is the shortest picture header there is, so nothing smaller than 26 bytes can be a
    // bitmap.
    if (total < 14 + 12 || total > available) {
        stream.SetPosition(start);
        throw EInvalidGraphic(QString::fromLatin1(kInvalidBitmap));
    }
    LoadFromBmp(head + stream.ReadBytes(total - 14));
}

// Decodes a whole BMP held in memory. The size fields are checked here first, so a damaged header
// raises before pixels are allocated for it. Then the plain 24-bit form is read directly, and
// whatever that refuses goes to Qt's reader.
void TBitmap::LoadFromBmp(const QByteArray& data)
{
    if (data.size() < 14 + 12 || data.at(0) != 'B' || data.at(1) != 'M')
        throw EInvalidGraphic(QString::fromLatin1(kInvalidBitmap));
    const quint32 declaredSize = le32(data, 2);
    if (declaredSize > quint32(data.size()))
        throw EInvalidGraphic(QString::fromLatin1(kInvalidBitmap));  // truncated
    const quint32 headerSize = le32(data, 14);
    qint64 width = 0;
    qint64 height = 0;
    int bitCount = 0;
    // The old 12-byte header stores the sides as unsigned 16-bit numbers, so such a bitmap cannot
    // be top down. The longer headers use signed 32-bit ones, where a negative height means top
    // down.
    if (headerSize == 12) {
        width = le16(data, 18);
        height = le16(data, 20);
        bitCount = le16(data, 24);
    } else if (headerSize >= 40 && data.size() >= 14 + 40) {
        width = qint32(le32(data, 18));
        height = qint32(le32(data, 22));
        bitCount = le16(data, 28);
    } else {
        throw EInvalidGraphic(QString::fromLatin1(kInvalidBitmap));
    }
    if (width <= 0 || height == 0)
        throw EInvalidGraphic(QString::fromLatin1(kInvalidBitmap));
    // The height is held in 64 bits, so even the lowest 32-bit value can be negated.
    const qint64 rows = height < 0 ? -height : height;
    CheckBitmapSize(width, rows);
    // Qt's reader leaves missing rows blank, and a file without its size field is not
    // caught above: uncompressed rows must all be there (the last without its padding).
    const quint32 compression = headerSize == 12 ? 0 : le32(data, 30);
    if (compression == 0 || compression == 3 || compression == 6) {
        const qint64 headerEnd = 14 + qint64(headerSize);
        // The offset field may be 0 or point into the headers; the pixels cannot start before the
        // headers end.
        const qint64 pixels = std::max<qint64>(le32(data, 10), headerEnd);
        // Counted in bits, as a line may hold less than a byte per pixel: 10 pixels of 1 bit give
        // (10 + 31) / 32 * 4 = 4 bytes, while the last line needs only (10 + 7) / 8 = 2.
        const qint64 stride = (width * bitCount + 31) / 32 * 4;
        if (pixels + stride * (rows - 1) + (width * bitCount + 7) / 8 > data.size())
            throw EInvalidGraphic(QString::fromLatin1(kInvalidBitmap));  // truncated
    }

    QImage image = headerSize == 40 ? readPlainBmp(data, width, height) : QImage();
    if (image.isNull()) {
        QBuffer buffer;
        buffer.setData(data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "bmp");
        if (!reader.read(&image) || image.isNull())
            throw EInvalidGraphic(QString::fromLatin1(kInvalidBitmap));
    }
    // Only a 32-bit file keeps its alpha; pictures with a palette or 16 bits are stored as 24-bit.
    SetImage(image, bitCount == 32 ? TPixelFormat::pf32bit : TPixelFormat::pf24bit);
}

void TBitmap::LoadFromFile(const QString& fileName)
{
    TMemoryStream file;
    file.LoadFromFile(fileName);
    LoadFromBmp(file.Data());
}

// Builds the file in memory: 14 bytes of file header, 40 of picture header, then the padded lines.
// The height is written as positive, which matches the bottom-up order of AppendDibRows. An empty
// bitmap gives an empty array without headers.
QByteArray TBitmap::SaveToBmp() const
{
    if (Empty())
        return {};
    const bool wide = format_ == TPixelFormat::pf32bit;
    const int bytesPerPixel = wide ? 4 : 3;
    const qint64 stride = (qint64(Width()) * bytesPerPixel + 3) / 4 * 4;
    const qint64 imageSize = stride * Height();
    const qint64 fileSize = 14 + 40 + imageSize;
    // The size field in the header has 32 bits and cannot express more.
    if (fileSize > 0xFFFFFFFFLL)
        throw EInvalidGraphicOperation(QStringLiteral("Bitmap too large for the BMP format"));
    QByteArray out;
    out.reserve(fileSize);
    out.append("BM", 2);
    put32(out, quint32(fileSize));
    put32(out, 0);
    put32(out, 14 + 40);
    put32(out, 40);
    put32(out, quint32(Width()));
    put32(out, quint32(Height()));
    put16(out, 1);
    put16(out, quint16(bytesPerPixel * 8));
    put32(out, 0);  // uncompressed
    put32(out, quint32(imageSize));
    // The field counts pixels per metre: 96 / 0.0254 = 3779.5, rounded up.
    put32(out, 3780);  // 96 per inch
    put32(out, 3780);
    put32(out, 0);
    put32(out, 0);
    const auto bandPixels = [this, wide](const TRect& band) {
        // Only one band is copied and converted at a time, so a large picture is not held a second
        // time as a whole. The 32-bit form is converted because the lines are written with plain
        // alpha, while image_ keeps it premultiplied.
        const QImage rows = image_.copy(band.ToQRect());
        return wide ? rows.convertToFormat(QImage::Format_ARGB32) : rows;
    };
    AppendDibRows(out, TRect(0, 0, Width(), Height()), wide ? TDibPixels::Bgra : TDibPixels::Bgr, bandPixels);
    return out;
}

void TBitmap::SaveToStream(TStream& stream) const
{
    // An empty bitmap contributes no bytes, so there is no BMP at this place for LoadFromStream to
    // read back.
    stream.WriteBytes(SaveToBmp());
}

void TBitmap::SaveToFile(const QString& fileName) const
{
    WriteFileBytes(fileName, SaveToBmp());
}

} // namespace rtl
