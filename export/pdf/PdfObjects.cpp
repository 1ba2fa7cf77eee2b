/*
 * Builds the catalog and information objects, the framing of the other objects, and the pieces of
 * stream and image objects, as byte arrays that the caller writes out. Nothing here touches the
 * output file or knows an offset, so the caller must note an object's position before writing its
 * bytes. StreamTail continues a dictionary that the caller has opened with "<<" and closes it
 * itself. The one shared state is a compressor kept per thread.
 */
#include "export/pdf/PdfObjects.h"

#include "export/pdf/PdfSyntax.h"
#include "platform/graphics/Graphics.h"

#include <libdeflate.h>

namespace xrpdf {

QByteArray ObjectHead(int objectNo)
{
    return QByteArray::number(objectNo) + " 0 obj" + kLineEnd;
}

QByteArray ObjectTail()
{
    return QByteArray("endobj") + kLineEnd;
}

// The page tree's number is fixed, so the catalog can refer to it long before that object is
// written.
QByteArray CatalogObject()
{
    QByteArray out = ObjectHead(kCatalogObjectNo);
    AddLine(out, "<< /Type /Catalog");
    AddLine(out, "/Pages " + QByteArray::number(kPagesObjectNo) + " 0 R");
    AddLine(out, ">>");
    return out + ObjectTail();
}

QByteArray InfoObject(const TPdfInfo& info)
{
    QByteArray out = ObjectHead(kInfoObjectNo);
    AddLine(out, "<< /Author " + PdfTextString(info.Author));
    AddLine(out, "/Producer " + PdfTextString(info.Producer));
    AddLine(out, "/Creator " + PdfTextString(info.Creator));
    AddLine(out, "/Title " + PdfTextString(info.Title));
    AddLine(out, "/Keywords ()");
    AddLine(out, "/Subject ()");
    AddLine(out, "/CreationDate (D:" + info.CreationDate.toLatin1() + ")");
    AddLine(out, ">>");
    return out + ObjectTail();
}

namespace {

// zlib's default level: libdeflate's levels follow zlib's scale.
constexpr int kDefaultLevel = 6;

// A compressor's tables are far larger than a page's stream: made once per thread,
// they are not mapped and unmapped again for every page.
class TDeflater {
public:
    TDeflater() : compressor_(libdeflate_alloc_compressor(kDefaultLevel))
    {
        // When this throws, the thread's compressor counts as not yet made, and the next call to
        // Deflate tries again.
        if (!compressor_)
            throw rtl::EWriteError(QStringLiteral("Deflate failed: out of memory"));
    }
    ~TDeflater() { libdeflate_free_compressor(compressor_); }
    // The object owns the compressor: a copy would free it a second time.
    TDeflater(const TDeflater&) = delete;
    TDeflater& operator=(const TDeflater&) = delete;

    libdeflate_compressor* get() const { return compressor_; }

private:
    libdeflate_compressor* compressor_;
};

} // namespace

QByteArray Deflate(const QByteArray& data)
{
    thread_local TDeflater deflater;
    const std::size_t bound = libdeflate_zlib_compress_bound(deflater.get(), std::size_t(data.size()));
    QByteArray out(qsizetype(bound), Qt::Uninitialized);
    // The bound always holds what the compressor writes: no size means it failed.
    const std::size_t size =
        libdeflate_zlib_compress(deflater.get(), data.constData(), std::size_t(data.size()), out.data(), bound);
    if (size == 0)
        throw rtl::EWriteError(QStringLiteral("Deflate failed: the stream did not fit its bound"));
    // The array was sized for the worst case; it is cut to the bytes really written, since
    // StreamTail takes the Length from its size.
    out.truncate(qsizetype(size));
    return out;
}

QByteArray StreamTail(const QByteArray& body, bool compress)
{
    QByteArray out;
    if (compress) {
        const QByteArray deflated = Deflate(body);
        AddLine(out, "/Length " + QByteArray::number(deflated.size()));
        AddLine(out, "/Filter /FlateDecode");
        AddLine(out, ">>");
        AddLine(out, "stream");
        out += deflated;
        // This ends the line after the binary data. It is not counted in Length, which covers the
        // deflated bytes alone.
        AddLine(out, "");
    } else {
        AddLine(out, "/Length " + QByteArray::number(body.size()));
        AddLine(out, ">>");
        AddLine(out, "stream");
        out += body;
    }
    AddLine(out, "endstream");
    return out;
}

QByteArray IndexedColorSpace(const QVector<QRgb>& colorTable)
{
    if (colorTable.isEmpty())
        throw rtl::EInvalidGraphic(QStringLiteral("ExpErr-00004: Invalid image."));
    QByteArray palette = "<";
    // 256 entries of six digits and a blank take 1792 bytes, 1794 with the angle brackets, so the
    // text grows without a new allocation.
    palette.reserve(1800);
    for (int i = 0; i < 256; ++i) {
        // The loop runs to 256 whatever the table's size, because the colour space declares 255 as
        // its highest index; entries beyond that are dropped.
        const QRgb c = i < colorTable.size() ? colorTable[i] : qRgb(0, 0, 0);
        // Setting bit 8 forces three hexadecimal digits, and mid(1) drops the leading 1: 5 becomes
        // 105 and then "05".
        palette += QByteArray::number(qRed(c) | 0x100, 16).mid(1).toUpper();
        palette += QByteArray::number(qGreen(c) | 0x100, 16).mid(1).toUpper();
        palette += QByteArray::number(qBlue(c) | 0x100, 16).mid(1).toUpper();
        palette += ' ';
    }
    palette += '>';
    return "[/Indexed /DeviceRGB 255 " + palette + "]";
}

QByteArray ColorKeyMask(int red, int green, int blue)
{
    // The lowest and highest value of each component are the same, so the mask hides exactly one
    // colour and no near shades.
    const QByteArray r = QByteArray::number(red), g = QByteArray::number(green), b = QByteArray::number(blue);
    return "/Mask [" + r + ' ' + r + ' ' + g + ' ' + g + ' ' + b + ' ' + b + "]";
}

} // namespace xrpdf
