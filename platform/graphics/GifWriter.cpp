#include "platform/graphics/GifWriter.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/GifLibrary.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/rtlScopeGuard.h"

#include <QHash>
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

// Colours beyond 256 are dithered on a colour cube: its table is the same for every
// band, so that each band is reduced on its own.
constexpr Qt::ImageConversionFlags kCubeFlags = Qt::PreferDither | Qt::DiffuseDither | Qt::ThresholdAlphaDither;

QVector<QRgb> cubeTable()
{
    QImage one(1, 1, QImage::Format_RGB32);
    one.fill(Qt::white);
    return one.convertToFormat(QImage::Format_Indexed8, kCubeFlags).colorTable();
}

QImage opaqueRows(const QImage& image, const TRect& band)
{
    return image.copy(band.ToQRect()).convertToFormat(QImage::Format_RGB32);
}

// Every colour of the image with its index, in the order first met, where it has 256
// or fewer; none where it has more.
QHash<QRgb, int> exactPalette(const QImage& image)
{
    QHash<QRgb, int> colours;
    ForEachBand(TRect(0, 0, image.width(), image.height()), TBandOrder::TopDown, [&](const TRect& band) {
        if (colours.size() > 256)
            return;
        const QImage rows = opaqueRows(image, band);
        for (int y = 0; y < rows.height(); ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(rows.constScanLine(y));
            for (int x = 0; x < rows.width(); ++x)
                if ((x == 0 || line[x] != line[x - 1]) && !colours.contains(line[x])) {
                    colours.insert(line[x], int(colours.size()));
                    if (colours.size() > 256)
                        return;
                }
        }
    });
    return colours.size() > 256 ? QHash<QRgb, int>() : colours;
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
    // The picture is reduced and written a band at a time: one of many pages is never
    // copied whole.
    const QHash<QRgb, int> exact = exactPalette(image);
    QVector<QRgb> table(exact.size());
    for (auto it = exact.cbegin(); it != exact.cend(); ++it)
        table[it.value()] = it.key();
    if (exact.isEmpty())
        table = cubeTable();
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
    // signal (looked at on every band).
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
    check(lib.EGifPutScreenDesc(gif, image.width(), image.height(), bits, 0, map));
    if (transparentIndex >= 0) {
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
        gcb.TransparentColor = transparentIndex;
        GifByteType extension[4];
        const size_t length = lib.EGifGCBToExtension(&gcb, extension);
        check(lib.EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), extension));
    }
    check(lib.EGifPutImageDesc(gif, 0, 0, image.width(), image.height(), false, nullptr));
    QByteArray indices(image.width(), '\0');
    ForEachBand(TRect(0, 0, image.width(), image.height()), TBandOrder::TopDown, [&](const TRect& band) {
        const QImage rows = exact.isEmpty() ? opaqueRows(image, band).convertToFormat(QImage::Format_Indexed8, kCubeFlags)
                                            : opaqueRows(image, band);
        for (int y = 0; y < rows.height(); ++y) {
            const uchar* line = rows.constScanLine(y);
            if (!exact.isEmpty()) {
                const QRgb* pixels = reinterpret_cast<const QRgb*>(line);
                uchar* to = reinterpret_cast<uchar*>(indices.data());
                for (int x = 0; x < rows.width(); ++x)
                    to[x] = x > 0 && pixels[x] == pixels[x - 1] ? to[x - 1] : uchar(exact.value(pixels[x]));
                line = to;
            }
            check(lib.EGifPutLine(gif, const_cast<GifPixelType*>(line), rows.width()));
        }
    });
    // Closing writes the file's end: the library frees the handle whatever it answers.
    if (lib.EGifCloseFile(std::exchange(gif, nullptr), &error) == GIF_ERROR)
        fail(error);
    return out;
}

} // namespace rtl
