// Pictures in the XLSX package: media files stored once, and one drawing part per
// sheet that has pictures, written anchor by anchor.

#include "export/xlsx/XlsxDrawings.h"

#include "export/xlsx/XlsxPackage.h"
#include "export/xlsx/XlsxRelationships.h"
#include "export/xlsx/XlsxXml.h"

#include "platform/graphics/Picture.h"
#include "xrcommon/xrGraphicUtils.h"

#include <QCryptographicHash>
#include <cstdlib>

namespace xlsx {

namespace {

// Pictures are placed on the 96 per inch screen; DrawingML counts 914400 EMU an inch.
constexpr long long kPixelsPerInch = 96;
constexpr long long kEmuPerInch = 914400;

} // namespace

long long PixelsToEmu(long long Pixels)
{
    const long long product = Pixels * kEmuPerInch;
    long long quotient = product / kPixelsPerInch;
    const long long remainder = product % kPixelsPerInch;
    if (2 * std::llabs(remainder) > kPixelsPerInch || (2 * std::llabs(remainder) == kPixelsPerInch && quotient % 2 != 0))
        quotient += product < 0 ? -1 : 1;
    return quotient;
}

QByteArray MediaBytes(const rtl::TPicture& Picture, QString& Extension)
{
    // A picture keeps the bytes it was loaded from; one made in memory is encoded.
    const bool ownBytes = !Picture.Data().isEmpty();
    int kind = kPictureKindPng;
    switch (Picture.Kind()) {
    case rtl::TGraphicClass::Metafile:
        Extension = QStringLiteral("emf");
        kind = ownBytes ? 0 : kPictureKindEmf;
        break;
    case rtl::TGraphicClass::JPEG:
        Extension = QStringLiteral("jpg");
        kind = ownBytes ? 0 : kPictureKindJpeg;
        break;
    case rtl::TGraphicClass::GIF:
        Extension = QStringLiteral("gif");
        kind = ownBytes ? 0 : kPictureKindGif;
        break;
    default:
        // Bitmaps, PNG and icons all go in as PNG, so the file is what its name says.
        Extension = QStringLiteral("png");
        kind = Picture.Kind() == rtl::TGraphicClass::PNG && ownBytes ? 0 : kPictureKindPng;
        break;
    }
    return PictureFileBytes(Picture, kind);
}

QByteArray PixelsKey(const QImage& Image)
{
    // The table holds the pictures met lately whole: a digest of each would cost more
    // than drawing a small one.
    return Image.sizeInBytes() <= TDrawings::MediaTableBytes / 4 ? PicturePixelsKey(Image) : QByteArray();
}

namespace {

// A table entry's own bytes besides its key and name: the hash's node and the two
// arrays' blocks.
constexpr qint64 kMediaEntryBytes = 128;
// Bytes of a drawing's relationships gathered before they go to its part.
constexpr std::size_t kRelsBlock = 1 << 16;

} // namespace

TDrawings::TDrawings(TPackage& Package)
    : package_(Package), media_(MediaTableBytes, kMediaEntryBytes), pixels_(MediaTableBytes, kMediaEntryBytes),
      related_(MediaTableBytes, kMediaEntryBytes)
{
}

TDrawings::~TDrawings() = default;

QString TDrawings::AddMedia(const QByteArray& Bytes, const QString& Extension)
{
    // A shape or check box on every row is one picture many times over: its bytes
    // are stored once, and every anchor refers to that file.
    const QByteArray key = QCryptographicHash::hash(Bytes, QCryptographicHash::Sha256) + Extension.toUtf8();
    if (const QString* known = media_.Find(key))
        return *known;
    const QString fileName = QStringLiteral("Image%1.%2").arg(++mediaFiles_).arg(Extension);
    package_.Write(QStringLiteral("xl/media/") + fileName, Bytes);
    media_.Insert(key, fileName, fileName.size() * qint64(sizeof(QChar)));
    const QString ext = Extension.toLower();
    if (!extensions_.contains(ext))
        extensions_ << ext;
    return fileName;
}

QString TDrawings::MediaOfPixels(const QByteArray& Key)
{
    const QString* file = pixels_.Find(Key);
    return file ? *file : QString();
}

QString TDrawings::MediaOfImage(const QImage& Image) const
{
    const QString* file = images_.Find(Image);
    return file ? *file : QString();
}

void TDrawings::Remember(const QByteArray& Key, const QString& File)
{
    pixels_.Insert(Key, File, File.size() * qint64(sizeof(QChar)));
}

void TDrawings::begin(int sheet)
{
    Finish();
    ++drawings_;
    sheetOfLast_ = sheet;
    part_ = package_.Create(QStringLiteral("xl/drawings/drawing%1.xml").arg(drawings_));
    part_->Xml.declaration();
    part_->Xml.open("xdr:wsDr").attr("xmlns:xdr", nsXdr).attr("xmlns:a", nsA).close();
    relsPart_ = package_.Create(QStringLiteral("xl/drawings/_rels/drawing%1.xml.rels").arg(drawings_));
    rels_ = std::make_unique<TRelationships>();
    related_ = rtl::TBoundedTable<int>(MediaTableBytes, kMediaEntryBytes);
}

int TDrawings::AddPicture(TXlsxMedia Picture)
{
    if (!part_ || Picture.SheetNum != sheetOfLast_)
        begin(Picture.SheetNum);
    Picture.DrawingNum = drawings_;
    // A drawing refers to each of its media files once while it is met lately; its
    // anchors share that relationship.
    const QByteArray name = Picture.FileName.toUtf8();
    const int* known = related_.Find(name);
    const int rel = known ? *known : ++lastRelationship_;
    if (!known) {
        related_.Insert(name, rel, sizeof rel);
        rels_->Add(rel, "image", QStringLiteral("../media/") + Picture.FileName);
        if (rels_->Size() >= kRelsBlock) {
            const std::string text = rels_->Take();
            relsPart_->WriteBytes(text.data(), text.size());
        }
    }
    const int k = ++pictures_;
    const long long offset = PixelsToEmu(2);
    const long long cx = PixelsToEmu(Picture.Width), cy = PixelsToEmu(Picture.Height);
    XmlWriter& xml = part_->Xml;
    xml.open("xdr:oneCellAnchor").close();
    xml.open("xdr:from").close().element("xdr:col", Picture.Col1).element("xdr:colOff", offset)
        .element("xdr:row", Picture.Row1).element("xdr:rowOff", offset).end("xdr:from");
    xml.open("xdr:ext").attr("cx", cx).attr("cy", cy).empty();
    xml.open("xdr:pic").close();
    xml.open("xdr:nvPicPr").close();
    xml.open("xdr:cNvPr").attr("id", k).attr("name", "Image " + std::to_string(k)).empty();
    xml.open("xdr:cNvPicPr").close().open("a:picLocks").attr("noChangeAspect", "1").empty().end("xdr:cNvPicPr");
    xml.end("xdr:nvPicPr");
    xml.open("xdr:blipFill").close();
    xml.open("a:blip").attr("xmlns:r", nsR).attr("r:embed", "rId" + std::to_string(rel)).close();
    xml.open("a:extLst").close().open("a:ext").attr("uri", "{28A0092B-C50C-407E-A947-70E740481C1C}").close();
    xml.open("a14:useLocalDpi").attr("xmlns:a14", nsA14).attr("val", "0").empty();
    xml.end("a:ext").end("a:extLst").end("a:blip");
    xml.open("a:stretch").close().open("a:fillRect").empty().end("a:stretch");
    xml.end("xdr:blipFill");
    xml.open("xdr:spPr").close().open("a:xfrm").close();
    xml.open("a:off").attr("x", "0").attr("y", "0").empty();
    xml.open("a:ext").attr("cx", cx).attr("cy", cy).empty();
    xml.end("a:xfrm");
    xml.open("a:prstGeom").attr("prst", "rect").close().open("a:avLst").empty().end("a:prstGeom");
    xml.end("xdr:spPr").end("xdr:pic");
    xml.open("xdr:clientData").empty();
    xml.end("xdr:oneCellAnchor");
    part_->FlushLarge();
    return k - 1;
}

int TDrawings::DrawingOf(int Sheet) const
{
    return drawings_ > 0 && sheetOfLast_ == Sheet ? drawings_ : 0;
}

void TDrawings::Finish()
{
    if (!part_)
        return;
    part_->Xml.end("xdr:wsDr");
    part_->Close();
    part_.reset();
    const std::string text = rels_->Finish();
    relsPart_->WriteBytes(text.data(), text.size());
    relsPart_->Close();
    relsPart_.reset();
    rels_.reset();
    related_ = rtl::TBoundedTable<int>(MediaTableBytes, kMediaEntryBytes);
}

} // namespace xlsx
