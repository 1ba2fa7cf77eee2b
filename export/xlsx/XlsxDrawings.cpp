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
    // The package keeps a key for each distinct picture: a digest, not the pixels.
    const QByteArray pixels = PicturePixelsKey(Image);
    return pixels.isEmpty() ? QByteArray() : QCryptographicHash::hash(pixels, QCryptographicHash::Sha256);
}

TDrawings::TDrawings(TPackage& Package) : package_(Package) {}

TDrawings::~TDrawings() = default;

QString TDrawings::AddMedia(const QByteArray& Bytes, const QString& Extension)
{
    // A shape or check box on every row is one picture many times over: its bytes
    // are stored once, and every anchor refers to that file.
    const QByteArray key = QCryptographicHash::hash(Bytes, QCryptographicHash::Sha256) + Extension.toUtf8();
    const auto known = media_.constFind(key);
    if (known != media_.cend())
        return *known;
    const QString fileName = QStringLiteral("Image%1.%2").arg(media_.size() + 1).arg(Extension);
    package_.Write(QStringLiteral("xl/media/") + fileName, Bytes);
    media_.insert(key, fileName);
    const QString ext = Extension.toLower();
    if (!extensions_.contains(ext))
        extensions_ << ext;
    return fileName;
}

void TDrawings::begin(int sheet)
{
    Finish();
    ++drawings_;
    sheetOfLast_ = sheet;
    part_ = package_.Create(QStringLiteral("xl/drawings/drawing%1.xml").arg(drawings_));
    part_->Xml.declaration();
    part_->Xml.open("xdr:wsDr").attr("xmlns:xdr", nsXdr).attr("xmlns:a", nsA).close();
}

int TDrawings::AddPicture(TXlsxMedia Picture)
{
    if (!part_ || Picture.SheetNum != sheetOfLast_)
        begin(Picture.SheetNum);
    Picture.DrawingNum = drawings_;
    // A drawing refers to each of its media files once; its anchors share that
    // relationship.
    int rel = related_.value(Picture.FileName);
    if (rel == 0) {
        rel = ++lastRelationship_;
        related_.insert(Picture.FileName, rel);
        relatedOrder_ << Picture.FileName;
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
    TRelationships rels;
    for (const QString& file : relatedOrder_)
        rels.Add(related_.value(file), "image", QStringLiteral("../media/") + file);
    package_.Write(QStringLiteral("xl/drawings/_rels/drawing%1.xml.rels").arg(drawings_), rels.Finish());
    related_.clear();
    relatedOrder_.clear();
}

} // namespace xlsx
