#pragma once
// Internal to the XLSX writer (and its tests): pictures. Media files, each stored
// once however often it is shown, and one drawing part per sheet with pictures,
// whose anchors are written as they come: a picture on every row costs its anchor's
// text in the file, and neither memory nor a media file.

#include "export/xlsx/XlsxRecords.h"
#include "xrcommon/xrGraphicUtils.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>
#include <memory>

namespace rtl {
class TPicture;
}

namespace xlsx {

class TPackage;
class TPartFile;
class TRelationships;

// Pixels to EMU on the 96 per inch screen, the nearest whole number with halves to
// even, in 64 bits (3000 px is 28,575,000 EMU).
long long PixelsToEmu(long long Pixels);

// The bytes of a media file of the picture, with its extension: its own bytes when it
// keeps those of a metafile, JPEG, GIF or PNG; else encoded, a bitmap or icon as PNG.
QByteArray MediaBytes(const rtl::TPicture& Picture, QString& Extension);

// A bitmap's PicturePixelsKey, which the table of media files by pixels keeps as it is:
// equal keys encode to equal files. Empty where that key is, and for a picture larger
// than a quarter of the table, whose encoding costs far more than its key would save.
QByteArray PixelsKey(const QImage& Image);

class TDrawings {
public:
    explicit TDrawings(TPackage& Package);
    ~TDrawings();
    TDrawings(const TDrawings&) = delete;
    TDrawings& operator=(const TDrawings&) = delete;

    // The media file of these bytes: xl/media/ImageN.Extension, N counting the
    // media files, written when the bytes are new. Identical bytes under one
    // extension are one file, found by the SHA-256 of the bytes while it is among the
    // pictures met lately (MediaTableBytes).
    QString AddMedia(const QByteArray& Bytes, const QString& Extension);
    // The media file of a bitmap whose PixelsKey is Key, once Remember has given it one
    // and while it is among the pictures met lately; else empty. A picture read or drawn
    // anew for each row finds its file by its pixels without being encoded again.
    QString MediaOfPixels(const QByteArray& Key);
    void Remember(const QByteArray& Key, const QString& File);
    // The same for the very image met again lately (the one bitmap of a shape drawn
    // once), found without its pixels being read.
    QString MediaOfImage(const QImage& Image) const;
    void RememberImage(const QImage& Image, const QString& File) { images_.Remember(Image, File); }
    // What each of the tables that find a picture met before holds at most: the media
    // files by their bytes and by their pixels, and the drawing's by their names.
    static constexpr qint64 MediaTableBytes = 4 << 20;
    // Anchors Picture (its FileName one that AddMedia gave) on its sheet: the first
    // picture of another sheet than the last begins that sheet's drawing. Returns
    // the 0-based number of the picture in the document.
    int AddPicture(TXlsxMedia Picture);
    // The number of the sheet's drawing part (1-based); 0 when the sheet has none.
    int DrawingOf(int Sheet) const;
    // Writes the end of the open drawing part and its relationships.
    void Finish();
    int Count() const { return drawings_; }
    // The media files' extensions, lower case, each once, in the order first met.
    const QStringList& Extensions() const { return extensions_; }

private:
    void begin(int sheet);

    TPackage& package_;
    // The media files by the hash of their bytes and their extension, and by pixels.
    rtl::TBoundedTable<QString> media_;
    rtl::TBoundedTable<QString> pixels_;
    TxrRecentImages<QString> images_;
    int mediaFiles_ = 0;
    QStringList extensions_;
    int drawings_ = 0;
    int sheetOfLast_ = -1;
    int pictures_ = 0;
    // The drawing being written, its relationships as they are written, and its media
    // files met lately with their relationship ids (one met again after it is forgotten
    // gets another id for the same file). Relationship ids and picture ids run on
    // across the drawings.
    std::unique_ptr<TPartFile> part_;
    std::unique_ptr<TPartFile> relsPart_;
    std::unique_ptr<TRelationships> rels_;
    rtl::TBoundedTable<int> related_;
    int lastRelationship_ = 0;
};

} // namespace xlsx
