// Picture recognition by the first bytes, then the decoder of the class recognised
// (Qt's readers for PNG, JPEG, GIF and ICO, ours for BMP).

#include "fuzz/support/FuzzPictures.h"
#include "platform/graphics/Picture.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlStreams.h"
#include "xrcommon/xrGraphicUtils.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QuietSmallPictures();
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        rtl::TMemoryStream stream(bytes);
        int prefixLength = 0;
        const rtl::TGraphicClass kind = GetGraphicClassFromStream(stream, prefixLength);
        if (stream.Position() != 0)
            __builtin_trap();  // recognition leaves the stream where it was
        rtl::TPicture picture;
        picture.LoadFromBytes(bytes.mid(prefixLength), kind);
    } catch (const rtl::Exception&) {
    }
    return 0;
}
