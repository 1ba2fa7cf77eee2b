#include "export/pdf/PdfObjects.h"

#include "export/pdf/PdfSyntax.h"
#include "platform/graphics/Graphics.h"

#include <zlib.h>

namespace xrpdf {

QByteArray ObjectHead(int objectNo)
{
    return QByteArray::number(objectNo) + " 0 obj" + kLineEnd;
}

QByteArray ObjectTail()
{
    return QByteArray("endobj") + kLineEnd;
}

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

// zlib's deflate state is some 260 KB: made once per thread and reset for each stream,
// it is not mapped and unmapped again for every page.
class TDeflater {
public:
    TDeflater()
    {
        if (deflateInit(&zs_, Z_DEFAULT_COMPRESSION) != Z_OK)
            throw rtl::EWriteError(
                QStringLiteral("Deflate failed: %1").arg(QString::fromLatin1(zs_.msg ? zs_.msg : "init")));
    }
    ~TDeflater() { deflateEnd(&zs_); }
    TDeflater(const TDeflater&) = delete;
    TDeflater& operator=(const TDeflater&) = delete;

    z_stream& fresh()
    {
        deflateReset(&zs_);
        return zs_;
    }

private:
    z_stream zs_{};
};

} // namespace

QByteArray Deflate(const QByteArray& data)
{
    thread_local TDeflater deflater;
    z_stream& zs = deflater.fresh();
    QByteArray out(int(deflateBound(&zs, uLong(data.size()))), Qt::Uninitialized);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    zs.avail_in = uInt(data.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = uInt(out.size());
    const int status = deflate(&zs, Z_FINISH);
    if (status != Z_STREAM_END)
        throw rtl::EWriteError(
            QStringLiteral("Deflate failed: %1").arg(QString::fromLatin1(zs.msg ? zs.msg : zError(status))));
    out.truncate(int(zs.total_out));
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
    palette.reserve(1800);
    for (int i = 0; i < 256; ++i) {
        const QRgb c = i < colorTable.size() ? colorTable[i] : qRgb(0, 0, 0);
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
    const QByteArray r = QByteArray::number(red), g = QByteArray::number(green), b = QByteArray::number(blue);
    return "/Mask [" + r + ' ' + r + ' ' + g + ' ' + g + ' ' + b + ' ' + b + "]";
}

} // namespace xrpdf
