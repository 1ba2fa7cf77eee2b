#pragma once
// The document's fixed objects and the framing every object shares: the catalog
// (object 1), the information dictionary (object 2), the lines that open and close
// an object, the tail of a stream object (deflated or plain), and the keys of an
// image object. Each routine gives the exact bytes it stands for.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QVector>

namespace xrpdf {

inline constexpr int kCatalogObjectNo = 1;
inline constexpr int kInfoObjectNo = 2;
inline constexpr int kPagesObjectNo = 3;
inline constexpr int kFontStartingObjectNo = 4;

// "%d 0 obj" with CR LF.
QByteArray ObjectHead(int objectNo);
// "endobj" with CR LF.
QByteArray ObjectTail();

// Object 1 whole.
QByteArray CatalogObject();

struct TPdfInfo {
    QString Author;
    QString Producer;
    QString Creator;
    QString Title;
    QString CreationDate;  // yyyymmddhhnnss
};
// Object 2 whole.
QByteArray InfoObject(const TPdfInfo& info);

// The zlib format at zlib's default level, made by libdeflate, which takes less time
// than zlib for it and comes out a little smaller; raises EWriteError when it fails.
QByteArray Deflate(const QByteArray& data);
// What follows the keys of a stream object: its length (and filter), the stream
// and "endstream"; a deflated stream gets an empty line before "endstream".
QByteArray StreamTail(const QByteArray& body, bool compress);

// The bytes of the colour space of an indexed image: "[/Indexed /DeviceRGB 255 <...>]"
// over exactly 256 entries; raises "ExpErr-00004: Invalid image." for an empty table
// and pads a shorter one with black.
QByteArray IndexedColorSpace(const QVector<QRgb>& colorTable);
// "/Mask [r r g g b b]": the transparent colour as a colour-key mask.
QByteArray ColorKeyMask(int red, int green, int blue);

} // namespace xrpdf
