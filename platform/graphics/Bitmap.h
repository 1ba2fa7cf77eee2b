#pragma once
// The platform's bitmap: 24-bit or 32-bit pixels (15-bit and 16-bit ones are
// converted to 24-bit), a canvas over it, transparency by a colour (automatically
// the bottom-left pixel), and the BMP file form read and written by our own code so
// that a bitmap inside a page stream is read exactly to its own size.

#include "platform/graphics/Graphics.h"
#include "platform/output/OutputFile.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <functional>
#include <memory>

namespace rtl {

class TStream;

enum class TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };
enum class TTransparentMode { tmAuto, tmFixed };
// What the pixels a bitmap gains are: white, or left as allocated for a caller that
// draws every one of them before any is read (untouched, they take no memory yet).
enum class TNewPixels { White, Unset };

// The largest bitmap that we allocate; larger ones are refused with EOutOfMemory.
inline constexpr qint64 kMaxBitmapBytes = qint64(1) << 30;
inline constexpr int kMaxBitmapSide = 1 << 20;
// Raises EOutOfMemory when a bitmap of this size would be too large.
void CheckBitmapSize(qint64 width, qint64 height);

class TBitmap {
public:
    TBitmap();
    TBitmap(int width, int height, TPixelFormat format = TPixelFormat::pf24bit,
            TNewPixels pixels = TNewPixels::White);
    TBitmap(const TBitmap& other);
    TBitmap& operator=(const TBitmap& other);
    ~TBitmap();

    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }
    bool Empty() const { return image_.isNull() || image_.width() == 0 || image_.height() == 0; }
    // Existing pixels keep their place; new ones are as asked.
    void SetSize(int width, int height, TNewPixels pixels = TNewPixels::White);
    void Clear() { SetSize(0, 0); }

    TPixelFormat PixelFormat() const { return format_; }
    // 24-bit and 32-bit are kept; 15-bit and 16-bit become 24-bit; others are refused.
    void SetPixelFormat(TPixelFormat format);

    bool Transparent() const { return transparent_; }
    void SetTransparent(bool on) { transparent_ = on; }
    TTransparentMode TransparentMode() const { return transparentMode_; }
    void SetTransparentMode(TTransparentMode mode) { transparentMode_ = mode; }
    // tmAuto: the bottom-left pixel; tmFixed: the colour set.
    TColor TransparentColor() const;
    void SetTransparentColor(TColor color);

    TColor Pixel(int x, int y) const;  // clNone outside
    void SetPixel(int x, int y, TColor color);

    TCanvas& Canvas();

    // The pixels: Format_RGB32 for 24-bit, Format_ARGB32_Premultiplied for 32-bit.
    const QImage& Image() const { return image_; }
    // Takes an image in any format; the size is checked first.
    void SetImage(const QImage& image, TPixelFormat format = TPixelFormat::pf24bit);

    // A copy of the part inside rect (cut to the bitmap).
    TBitmap Copy(const TRect& rect) const;
    // The pixels inside rect with the transparent colour made alpha 0, premultiplied.
    QImage MaskedImage(const TRect& rect) const;
    void Assign(const TBitmap& other) { *this = other; }

    // BMP file form. Reading stops at the file's own size (bfSize), so that data
    // following it in a stream stays unread; EInvalidGraphic for a bad or truncated file.
    void LoadFromStream(TStream& stream);
    void LoadFromBmp(const QByteArray& data);
    void LoadFromFile(const QString& fileName);
    QByteArray SaveToBmp() const;
    void SaveToStream(TStream& stream) const;
    void SaveToFile(const QString& fileName) const;

private:
    QImage image_;
    TPixelFormat format_ = TPixelFormat::pf24bit;
    bool transparent_ = false;
    TTransparentMode transparentMode_ = TTransparentMode::tmAuto;
    TColor transparentColor_ = clNone;
    std::unique_ptr<TCanvas> canvas_;  // a Qt canvas on image_, made on first use
};

// A picture of many pages takes seconds to go through: whatever goes through a whole
// picture does so in bands of rows of about this many bytes of pixels and looks at the
// signal before each band (rtl::CheckInterrupted), so that one stops it within a band
// and its memory grows no further.
inline constexpr qint64 kBandBytes = qint64(1) << 20;

enum class TBandOrder { TopDown, BottomUp };

// Calls visit for each band of rows (as wide as the part) that makes up the part, in the
// order asked, once the signal was looked at: EInterrupted when one asked the run to stop.
void ForEachBand(const TRect& part, TBandOrder order, const std::function<void(const TRect& band)>& visit);

// What the rows of a device-independent bitmap hold of a pixel: blue, green and red,
// or those and its alpha.
enum class TDibPixels { Bgr, Bgra };

// The pixels of the part as the rows of a device-independent bitmap, as BMP files and
// metafiles hold them: bottom row first, each row padded to a multiple of four bytes.
// bandPixels gives a band of the part's rows as a 32-bit image (QRgb, its alpha taken
// for Bgra), so that no copy of the whole part is ever made; the bands as ForEachBand
// gives them (EInterrupted when a signal asked the run to stop).
void AppendDibRows(QByteArray& out, const TRect& part, TDibPixels pixels,
                   const std::function<QImage(const TRect& band)>& bandPixels);

// Writes bytes as the whole new content of a file, as an output of its own, put in the
// file's place only once written and on the disk (rtl::TOutputFile). EFCreateError or
// EWriteError with the platform's message on failure, EInterrupted when a signal asked
// the run to stop (looked at before each kBandBytes written), the old file then
// untouched.
void WriteFileBytes(const QString& fileName, const QByteArray& bytes);

} // namespace rtl
