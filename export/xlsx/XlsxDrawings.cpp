// Pictures in the XLSX package: media files anchored at a cell of the open sheet, and
// one drawing part per sheet that has pictures.

#include "export/xlsx/XlsxXml.h"
#include "export/xlsx/xrXlsx.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Picture.h"
#include "platform/rtl/rtlOutputFile.h"
#include "xrcommon/xrGraphicUtils.h"

#include <QCryptographicHash>
#include <QDir>
#include <QHash>
#include <cstdlib>

using xlsx::XmlWriter;

namespace {

// Pictures are placed on the 96 per inch screen; DrawingML counts 914400 EMU an inch.
constexpr long long kPixelsPerInch = 96;
constexpr long long kEmuPerInch = 914400;

// Pixels to EMU, the nearest whole number with halves to even; 64-bit, so that
// large pictures (3000 px is 28,575,000 EMU) never overflow.
long long pixelsToEmu(long long pixels)
{
    const long long product = pixels * kEmuPerInch;
    long long quotient = product / kPixelsPerInch;
    const long long remainder = product % kPixelsPerInch;
    if (2 * std::llabs(remainder) > kPixelsPerInch || (2 * std::llabs(remainder) == kPixelsPerInch && quotient % 2 != 0))
        quotient += product < 0 ? -1 : 1;
    return quotient;
}

} // namespace

int TxrXlsxDocument::addMedia(int file, int col, int row, int width, int height)
{
    TXlsxMedia media;
    media.FileName = mediaFiles_[file];
    media.Name = media.FileName.left(media.FileName.lastIndexOf(u'.'));
    media.SheetNum = currentSheet_;
    if (drawings_.empty() || drawings_.back().SheetNum != currentSheet_)
        drawings_.push_back({currentSheet_, false});
    media.DrawingNum = static_cast<int>(drawings_.size());
    // Free objects may come at column or row -1; a drawing anchor starts at 0.
    media.Col1 = media.Col2 = std::max(0, col);
    media.Row1 = media.Row2 = std::max(0, row);
    media.Width = width;
    media.Height = height;
    media.Anchor = xiaOneCellAnchor;
    medias_.push_back(media);
    return static_cast<int>(medias_.size()) - 1;
}

int TxrXlsxDocument::AddImage(const rtl::TPicture* Graphic, int Col, int Row, int ImageWidth, int ImageHeight)
{
    if (!Graphic || Graphic->Empty())
        return -1;
    // A picture keeps the bytes it was loaded from; one made in memory is encoded.
    const bool ownBytes = !Graphic->Data().isEmpty();
    QString extension;
    int kind = kPictureKindPng;
    switch (Graphic->Kind()) {
    case rtl::TGraphicClass::Metafile:
        extension = QStringLiteral("emf");
        kind = ownBytes ? 0 : kPictureKindEmf;
        break;
    case rtl::TGraphicClass::JPEG:
        extension = QStringLiteral("jpg");
        kind = ownBytes ? 0 : kPictureKindJpeg;
        break;
    case rtl::TGraphicClass::GIF:
        extension = QStringLiteral("gif");
        kind = ownBytes ? 0 : kPictureKindGif;
        break;
    default:
        // Bitmaps, PNG and icons all go in as PNG, so the file is what its name says.
        extension = QStringLiteral("png");
        kind = Graphic->Kind() == rtl::TGraphicClass::PNG && ownBytes ? 0 : kPictureKindPng;
        break;
    }
    // A shape or check box on every row is one picture many times over: its bytes are
    // stored once, and every anchor refers to that file.
    const QByteArray bytes = PictureFileBytes(*Graphic, kind);
    const QByteArray key = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256) + extension.toLatin1();
    int file = mediaByHash_.value(key, -1);
    if (file < 0) {
        QDir(tempFolder_).mkpath(QStringLiteral("xl/media"));
        const QString fileName = QStringLiteral("Image%1.%2").arg(mediaFiles_.size() + 1).arg(extension);
        const QString path = QDir(tempFolder_).filePath(QStringLiteral("xl/media/") + fileName);
        // The working folder ends up in the zipped book, which is forced to the disk.
        rtl::WriteFileBytes(path, bytes, rtl::TOutputSync::Folder);
        files_ << path;
        file = static_cast<int>(mediaFiles_.size());
        mediaFiles_ << fileName;
        mediaByHash_.insert(key, file);
    }
    const bool ownSize = ImageWidth == 0 && ImageHeight == 0;
    return addMedia(file, Col, Row, ownSize ? Graphic->Bitmap().Width() : ImageWidth,
                    ownSize ? Graphic->Bitmap().Height() : ImageHeight);
}

int TxrXlsxDocument::AddImage(const rtl::TBitmap* Graphic, int Col, int Row, int ImageWidth, int ImageHeight)
{
    if (!Graphic || Graphic->Empty())
        return -1;
    rtl::TPicture picture;
    picture.Assign(*Graphic);
    return AddImage(&picture, Col, Row, ImageWidth, ImageHeight);
}

void TxrXlsxDocument::writeDrawings()
{
    if (medias_.empty())
        return;
    QDir(tempFolder_).mkpath(QStringLiteral("xl/drawings/_rels"));
    // A drawing refers to each of its media files once; its anchors share that
    // relationship. Relationship ids and picture ids run on across the drawings.
    std::vector<int> relOf(medias_.size());
    int rel = 0;
    for (std::size_t d = 1; d <= drawings_.size(); ++d) {
        XmlWriter xml;
        xml.declaration();
        xml.open("Relationships").attr("xmlns", xlsx::nsPkgRels).close();
        QHash<QString, int> related;
        for (std::size_t i = 0; i < medias_.size(); ++i) {
            const TXlsxMedia& m = medias_[i];
            if (m.DrawingNum != static_cast<int>(d))
                continue;
            const auto known = related.constFind(m.FileName);
            if (known != related.cend()) {
                relOf[i] = *known;
                continue;
            }
            relOf[i] = ++rel;
            related.insert(m.FileName, rel);
            xml.open("Relationship").attr("Id", "rId" + std::to_string(rel)).attr("Type", xlsx::relType("image"))
                .attr("Target", QStringLiteral("../media/") + m.FileName).empty();
        }
        xml.end("Relationships");
        writePart(QStringLiteral("xl/drawings/_rels/drawing%1.xml.rels").arg(d), xml.out);
    }
    const long long offset = pixelsToEmu(2);
    int k = 0;
    for (std::size_t d = 1; d <= drawings_.size(); ++d) {
        XmlWriter xml;
        xml.declaration();
        xml.open("xdr:wsDr").attr("xmlns:xdr", xlsx::nsXdr).attr("xmlns:a", xlsx::nsA).close();
        for (std::size_t i = 0; i < medias_.size(); ++i) {
            const TXlsxMedia& m = medias_[i];
            if (m.DrawingNum != static_cast<int>(d))
                continue;
            ++k;
            const long long cx = pixelsToEmu(m.Width), cy = pixelsToEmu(m.Height);
            xml.open("xdr:oneCellAnchor").close();
            xml.open("xdr:from").close().element("xdr:col", m.Col1).element("xdr:colOff", offset)
                .element("xdr:row", m.Row1).element("xdr:rowOff", offset).end("xdr:from");
            xml.open("xdr:ext").attr("cx", cx).attr("cy", cy).empty();
            xml.open("xdr:pic").close();
            xml.open("xdr:nvPicPr").close();
            xml.open("xdr:cNvPr").attr("id", k).attr("name", "Image " + std::to_string(k)).empty();
            xml.open("xdr:cNvPicPr").close().open("a:picLocks").attr("noChangeAspect", "1").empty()
                .end("xdr:cNvPicPr");
            xml.end("xdr:nvPicPr");
            xml.open("xdr:blipFill").close();
            xml.open("a:blip").attr("xmlns:r", xlsx::nsR).attr("r:embed", "rId" + std::to_string(relOf[i])).close();
            xml.open("a:extLst").close().open("a:ext").attr("uri", "{28A0092B-C50C-407E-A947-70E740481C1C}").close();
            xml.open("a14:useLocalDpi").attr("xmlns:a14", xlsx::nsA14).attr("val", "0").empty();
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
        }
        xml.end("xdr:wsDr");
        writePart(QStringLiteral("xl/drawings/drawing%1.xml").arg(d), xml.out);
    }
}
