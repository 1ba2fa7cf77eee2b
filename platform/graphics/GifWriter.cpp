#include "platform/graphics/GifWriter.h"

#include "platform/graphics/GifLibrary.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/rtlInterrupt.h"
#include "platform/rtl/rtlScopeGuard.h"

#include <utility>

namespace rtl {

namespace {

int appendBytes(GifFileType* gif, const GifByteType* data, int length)
{
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
    return length;
}

// The process's giflib, loaded by the first picture.
const TGifLibrary& gifLibrary()
{
    const TLoadedLibrary<TGifLibrary>& loaded = LoadLibraryOnce(LoadGifLibrary, GifLibraryName);
    if (!loaded.Failure.isEmpty())
        throw EInvalidGraphicOperation(QStringLiteral("Cannot write the GIF picture: %1").arg(loaded.Failure));
    return loaded.Library;
}

[[noreturn]] void fail(int code)
{
    throw EInvalidGraphicOperation(QStringLiteral("Cannot write the GIF picture: %1")
                                       .arg(QString::fromLatin1(gifLibrary().GifErrorString(code))));
}

} // namespace

QByteArray EncodeGif(const QImage& image, TColor transparentColor)
{
    if (image.isNull())
        throw EInvalidGraphicOperation(QStringLiteral("Cannot write an empty GIF picture"));
    const QImage indexed = image.convertToFormat(QImage::Format_RGB32)
                               .convertToFormat(QImage::Format_Indexed8, Qt::DiffuseDither | Qt::ThresholdAlphaDither);
    if (indexed.isNull())
        throw EOutOfMemory(QString::fromLatin1(msg::OutOfMemory));
    const QVector<QRgb> table = indexed.colorTable();
    int bits = 1;
    while ((1 << bits) < table.size())
        ++bits;

    const TGifLibrary& lib = gifLibrary();
    QByteArray out;
    int error = 0;
    GifFileType* gif = lib.EGifOpen(&out, appendBytes, &error);
    if (!gif)
        fail(error);
    ColorMapObject* map = lib.GifMakeMapObject(1 << bits, nullptr);
    // Both go however the picture ends: written, failed in the library, or stopped by a
    // signal (looked at on every row).
    const TScopeGuard release([&] {
        if (map)
            lib.GifFreeMapObject(map);
        if (gif)
            lib.EGifCloseFile(gif, &error);
    });
    if (!map)
        throw EOutOfMemory(QString::fromLatin1(msg::OutOfMemory));
    int transparentIndex = -1;
    const QRgb key = transparentColor == clNone ? 0 : ToQColor(transparentColor).rgb();
    for (int i = 0; i < map->ColorCount; ++i) {
        const QRgb c = i < table.size() ? table[i] : qRgb(0, 0, 0);
        map->Colors[i].Red = GifByteType(qRed(c));
        map->Colors[i].Green = GifByteType(qGreen(c));
        map->Colors[i].Blue = GifByteType(qBlue(c));
        if (transparentColor != clNone && i < table.size() && (c | 0xFF000000u) == (key | 0xFF000000u))
            transparentIndex = i;
    }
    auto check = [&](int result) {
        if (result == GIF_ERROR)
            fail(gif->Error);
    };
    lib.EGifSetGifVersion(gif, true);
    check(lib.EGifPutScreenDesc(gif, indexed.width(), indexed.height(), bits, 0, map));
    if (transparentIndex >= 0) {
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
        gcb.TransparentColor = transparentIndex;
        GifByteType extension[4];
        const size_t length = lib.EGifGCBToExtension(&gcb, extension);
        check(lib.EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), extension));
    }
    check(lib.EGifPutImageDesc(gif, 0, 0, indexed.width(), indexed.height(), false, nullptr));
    for (int y = 0; y < indexed.height(); ++y) {
        CheckInterrupted();
        check(lib.EGifPutLine(gif, const_cast<GifPixelType*>(indexed.constScanLine(y)), indexed.width()));
    }
    // Closing writes the file's end: the library frees the handle whatever it answers.
    if (lib.EGifCloseFile(std::exchange(gif, nullptr), &error) == GIF_ERROR)
        fail(error);
    return out;
}

} // namespace rtl
