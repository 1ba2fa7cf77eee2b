// The BMP reader, alone and inside a stream where data follows the picture.

#include "platform/graphics/Bitmap.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlStreams.h"

#include <QByteArray>
#include <QImageReader>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Qt's decoders fill every pixel of a picture as large as a few header bytes say,
    // by design up to the allocation limit; a small limit keeps each input quick.
    static const bool smallPictures = (QImageReader::setAllocationLimit(16), true);
    (void)smallPictures;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        rtl::TBitmap bitmap;
        bitmap.LoadFromBmp(bytes);
        // What was read writes back and reads again.
        rtl::TBitmap again;
        again.LoadFromBmp(bitmap.SaveToBmp());
    } catch (const rtl::Exception&) {
    }
    try {
        rtl::TMemoryStream stream(bytes + QByteArray("trailing", 8));
        rtl::TBitmap bitmap;
        bitmap.LoadFromStream(stream);
        bitmap.SetPixelFormat(rtl::TPixelFormat::pf24bit);
    } catch (const rtl::Exception&) {
    }
    return 0;
}
