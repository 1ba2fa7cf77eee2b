// Picture recognition by the first bytes, then the decoder of the class recognised
// (Qt's readers for PNG, JPEG, GIF and ICO, ours for BMP).

#include "platform/graphics/Picture.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlStreams.h"
#include "xrcommon/xrGraphicUtils.h"

#include <QByteArray>
#include <QImageReader>
#include <QtGlobal>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Qt's decoders fill every pixel of a picture as large as a few header bytes say,
    // by design up to the allocation limit; a small limit keeps each input quick.
    static const bool smallPictures = (QImageReader::setAllocationLimit(16), true);
    (void)smallPictures;
    // The decoders' warnings about damaged data would fill the log.
    static const QtMessageHandler quiet = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    (void)quiet;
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
