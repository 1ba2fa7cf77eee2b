#pragma once
// A picture as templates and databases carry it: one of the platform's picture
// classes, decoded into a bitmap. PNG, JPEG, GIF and ICO are decoded through Qt's
// readers, BMP by our own reader; sizes are checked before any pixel is allocated and
// a PNG's chunk lengths before libpng reads them, so a truncated or oversized picture
// gives EInvalidGraphic or EOutOfMemory with a message, never a crash or a gigabyte.

#include "platform/graphics/Bitmap.h"

#include <QByteArray>
#include <QString>

namespace rtl {

enum class TGraphicClass { None, Bitmap, JPEG, GIF, PNG, Metafile, Icon };

// The platform's class name ("TBitmap", "TJPEGImage", ...); empty for None.
QString GraphicClassName(TGraphicClass kind);
// The class that a file extension names (".png", "jpg", ...); None when unknown.
TGraphicClass GraphicClassFromExtension(const QString& extension);

class TPicture {
public:
    bool Empty() const { return bitmap_.Empty(); }
    TGraphicClass Kind() const { return kind_; }
    const TBitmap& Bitmap() const { return bitmap_; }
    TBitmap& Bitmap() { return bitmap_; }
    // The encoded bytes the picture was loaded from (empty for a bitmap built in memory).
    const QByteArray& Data() const { return data_; }

    void Clear();
    void Assign(const TBitmap& bitmap);
    // Decodes bytes of the given class; the picture stays empty when this raises.
    void LoadFromBytes(const QByteArray& bytes, TGraphicClass kind);
    // By the file's extension, as the platform's picture loads files.
    void LoadFromFile(const QString& fileName);
    // The picture in its own format: the loaded bytes, or BMP for a bitmap.
    QByteArray FileBytes() const;
    void SaveToFile(const QString& fileName) const;

private:
    TGraphicClass kind_ = TGraphicClass::None;
    TBitmap bitmap_;
    QByteArray data_;
};

// Encodes an image as PNG or JPEG ("png", "jpg"); EInvalidGraphicOperation when Qt refuses,
// EInterrupted when a signal asked the run to stop while it wrote (rtl::CheckInterrupted).
QByteArray EncodeImage(const QImage& image, const char* format, int quality = -1);

} // namespace rtl
