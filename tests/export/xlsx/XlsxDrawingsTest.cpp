// Media and drawings alone: identical pictures stored once and their anchors
// referring to the one file, beside what libxlsxwriter writes for the same pictures;
// an anchor on its exact text.

#include "XlsxPeer.h"
#include "export/xlsx/XlsxDrawings.h"
#include "export/xlsx/XlsxPackage.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Picture.h"
#include "support/GuiTestApplication.h"

#include <QDir>
#include <QFile>
#include <functional>

using namespace xlsx;
using xlsxtest::partText;
using xlsxtest::sheetNamed;
using xlsxtest::u8;

namespace {

// Follows pictures into an XLSX package: AddMedia stores the bytes and returns a file name, a
// record places that file on a sheet and cell, and AddPicture writes the anchor. The package has
// to be opened first, pictures are given sheet by sheet, and Finish comes before the parts are
// read back. A workbook that libxlsxwriter makes from the same pictures serves as the reference
// for sharing files, and a literal text for one anchor. The last tests cover how a picture becomes
// bytes and when a bitmap has a key to be recognised by.
TXlsxMedia pictureAt(const QString& file, int sheet, int col, int row)
{
    TXlsxMedia picture;
    picture.FileName = file;
    picture.SheetNum = sheet;
    picture.Col1 = picture.Col2 = col;
    picture.Row1 = picture.Row2 = row;
    picture.Width = 2;
    picture.Height = 2;
    return picture;
}

} // namespace

TEST(XlsxDrawings, IdenticalPicturesAreOneMediaFileAsLibxlsxwriterStoresThem)
{
    tlytest::ensureGuiApplication();
    const QByteArray red = xlsxtest::pngOf(qRgb(255, 0, 0)), blue = xlsxtest::pngOf(qRgb(0, 0, 255));
    // Red, blue and red again on the first sheet; blue on the second.
    const xlsxtest::PeerBook peer([&](lxw_workbook* book) {
        // libxlsxwriter takes the row before the column, pictureAt the column before the row. Both
        // sides put the pictures in column 1, at rows 0, 1 and 2 and then row 4.
        const auto insert = [](lxw_worksheet* sheet, int row, const QByteArray& png) {
            worksheet_insert_image_buffer(sheet, lxw_row_t(row), 1,
                                          reinterpret_cast<const unsigned char*>(png.constData()),
                                          std::size_t(png.size()));
        };
        lxw_worksheet* one = workbook_add_worksheet(book, nullptr);
        insert(one, 0, red);
        insert(one, 1, blue);
        insert(one, 2, red);
        insert(workbook_add_worksheet(book, nullptr), 4, blue);
    });

    TPackage package;
    package.Open(QString());
    // The drawings work on the package, which is declared first and therefore destroyed last.
    TDrawings drawings(package);
    // The number returned counts pictures from 0 across all sheets. The second red picture gets
    // its own number, 2, although it shares the first one's file.
    EXPECT_EQ(drawings.AddPicture(pictureAt(drawings.AddMedia(red, QStringLiteral("png")), 1, 1, 0)), 0);
    EXPECT_EQ(drawings.AddPicture(pictureAt(drawings.AddMedia(blue, QStringLiteral("png")), 1, 1, 1)), 1);
    EXPECT_EQ(drawings.AddPicture(pictureAt(drawings.AddMedia(red, QStringLiteral("png")), 1, 1, 2)), 2);
    // The drawing's number has to be asked for while its sheet is the current one; after the first
    // picture of the next sheet the answer is 0.
    EXPECT_EQ(drawings.DrawingOf(1), 1);
    EXPECT_EQ(drawings.AddPicture(pictureAt(drawings.AddMedia(blue, QStringLiteral("png")), 2, 1, 4)), 3);
    EXPECT_EQ(drawings.DrawingOf(1), 0) << "the first sheet's drawing is finished";
    EXPECT_EQ(drawings.DrawingOf(2), 2);
    // No third sheet follows to end the second drawing, so this call does it.
    drawings.Finish();
    EXPECT_EQ(drawings.Count(), 2);
    EXPECT_EQ(drawings.Extensions(), QStringList({QStringLiteral("png")}));

    // Four pictures leave two files, numbered in the order in which their contents first appeared.
    EXPECT_EQ(QDir(package.PathOf(QStringLiteral("xl/media"))).entryList(QDir::Files),
              QStringList({QStringLiteral("Image1.png"), QStringLiteral("Image2.png")}));
    // Each writer names its own media files; ids of ours run on across the drawings.
    const auto theirs = [&](const char* part) {
        return peer.part(QString::fromLatin1(part)).replace(QStringLiteral("media/image"), QStringLiteral("media/Image"));
    };
    EXPECT_EQ(u8(partText(package, QStringLiteral("xl/drawings/_rels/drawing1.xml.rels"))),
              u8(theirs("xl/drawings/_rels/drawing1.xml.rels")));
    // Red and blue took rId1 and rId2 in the first drawing, so blue is rId3 in the second, where
    // libxlsxwriter starts again at rId1.
    EXPECT_EQ(u8(partText(package, QStringLiteral("xl/drawings/_rels/drawing2.xml.rels"))),
              u8(theirs("xl/drawings/_rels/drawing2.xml.rels").replace(QStringLiteral("rId1"), QStringLiteral("rId3"))));
    // libxlsxwriter anchors its pictures differently; the references are the same.
    const QRegularExpression embed(QStringLiteral("r:embed=\"rId\\d+\""));
    // Sorting drops the order of the anchors but keeps how often each file is used: red twice,
    // blue once.
    EXPECT_EQ(xlsxtest::sortedMatches(partText(package, QStringLiteral("xl/drawings/drawing1.xml")), embed.pattern()),
              xlsxtest::sortedMatches(theirs("xl/drawings/drawing1.xml"), embed.pattern()));
}

TEST(XlsxDrawings, AnAnchorOnItsExactText)
{
    TPackage package;
    package.Open(QString());
    TDrawings drawings(package);
    // These bytes are just a GIF signature with no image behind it; the size in the anchor comes
    // from the record.
    TXlsxMedia picture = pictureAt(drawings.AddMedia(QByteArray("GIF89a"), QStringLiteral("gif")), 1, 3, 7);
    // The product is 2743200000, above the signed 32-bit limit of 2147483647. Divided by 96 it
    // gives the 28575000 expected below.
    picture.Width = 3000;  // 3000 x 914400 needs more than 32 bits
    picture.Height = 20;
    drawings.AddPicture(picture);
    drawings.Finish();
    EXPECT_EQ(drawings.Extensions(), QStringList({QStringLiteral("gif")}));
    // Column 3 and row 7 appear unchanged, since anchors count both from zero. The offset of 19050
    // is two pixels of 9525 units, and the height is 20 x 9525 = 190500. The size stands twice, in
    // the anchor and in the shape, and both must agree.
    EXPECT_EQ(u8(partText(package, QStringLiteral("xl/drawings/drawing1.xml"))),
              u8(QStringLiteral(
                  "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                  "<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
                  "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><xdr:oneCellAnchor><xdr:from>"
                  "<xdr:col>3</xdr:col><xdr:colOff>19050</xdr:colOff><xdr:row>7</xdr:row><xdr:rowOff>19050"
                  "</xdr:rowOff></xdr:from><xdr:ext cx=\"28575000\" cy=\"190500\"/><xdr:pic><xdr:nvPicPr>"
                  "<xdr:cNvPr id=\"1\" name=\"Image 1\"/><xdr:cNvPicPr><a:picLocks noChangeAspect=\"1\"/>"
                  "</xdr:cNvPicPr></xdr:nvPicPr><xdr:blipFill><a:blip xmlns:r=\"http://schemas.openxmlformats.org/"
                  "officeDocument/2006/relationships\" r:embed=\"rId1\"><a:extLst><a:ext "
                  "uri=\"{28A0092B-C50C-407E-A947-70E740481C1C}\"><a14:useLocalDpi xmlns:a14=\"http://schemas."
                  "microsoft.com/office/drawing/2010/main\" val=\"0\"/></a:ext></a:extLst></a:blip><a:stretch>"
                  "<a:fillRect/></a:stretch></xdr:blipFill><xdr:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext "
                  "cx=\"28575000\" cy=\"190500\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom>"
                  "</xdr:spPr></xdr:pic><xdr:clientData/></xdr:oneCellAnchor></xdr:wsDr>")));
    // An inch is 914400 units and 96 pixels, so a pixel is 9525 units with no remainder.
    EXPECT_EQ(PixelsToEmu(1), 9525);
    EXPECT_EQ(PixelsToEmu(-1), -9525);
}

TEST(XlsxDrawings, APictureGoesInAsItsOwnKindOrAsPng)
{
    tlytest::ensureGuiApplication();
    rtl::TBitmap bitmap;
    // Width and height differ so that swapping them would show in the size read back.
    bitmap.SetSize(3, 2);
    rtl::TPicture fromBitmap;
    fromBitmap.Assign(bitmap);
    QString extension;
    // The extension is handed back through the second argument, and must match the bytes because
    // it becomes part of the media file's name.
    const QByteArray png = MediaBytes(fromBitmap, extension);
    EXPECT_EQ(extension, QStringLiteral("png"));
    EXPECT_TRUE(png.startsWith("\x89PNG"));
    EXPECT_EQ(QImage::fromData(png).size(), QSize(3, 2));
}

// A bitmap's key stands for its PNG file: what the file is made of changes the key. A
// picture larger than a quarter of the table of media files by pixels has none.
TEST(XlsxDrawings, PixelsKeysOfBitmaps)
{
    QImage image(5, 3, QImage::Format_RGB32);
    image.fill(qRgb(10, 20, 30));
    const QByteArray key = PixelsKey(image);
    EXPECT_FALSE(key.isEmpty());
    const int side = 512;  // 1 MiB of four-byte pixels
    // 512 x 512 x 4 is 1048576 bytes. The check ties the side to the table's size, so a changed
    // limit fails here and not in the boundary cases below.
    EXPECT_EQ(qint64(side) * side * 4, TDrawings::MediaTableBytes / 4);
    const auto filled = [](int width, int height) {
        QImage filled(width, height, QImage::Format_RGB32);
        filled.fill(qRgb(1, 2, 3));
        return filled;
    };
    EXPECT_FALSE(PixelsKey(filled(side, side)).isEmpty());
    // One more row makes 1050624 bytes, past the limit, while exactly a quarter still has a key.
    EXPECT_TRUE(PixelsKey(filled(side, side + 1)).isEmpty());
    // The copy has pixel memory of its own, so equal keys show that the contents count and not the
    // address.
    QImage same = image.copy();
    EXPECT_EQ(PixelsKey(same), key);
    // Each change touches one property that the key must cover. The pixel at 4, 2 is the last one
    // of the 5 x 3 image, so a key that stopped short would miss it. The change of format keeps
    // the colours, and the smaller size only drops the bottom row.
    const struct {
        const char* name;
        std::function<void(QImage&)> change;
    } cases[] = {
        {"one pixel", [](QImage& i) { i.setPixel(4, 2, qRgb(10, 20, 31)); }},
        {"the resolution", [](QImage& i) { i.setDotsPerMeterX(i.dotsPerMeterX() + 1); }},
        {"the format", [](QImage& i) { i = i.convertToFormat(QImage::Format_ARGB32); }},
        {"the size", [](QImage& i) { i = i.copy(0, 0, 5, 2); }},
    };
    for (const auto& c : cases) {
        // Each case starts from a fresh copy, so that a difference comes from its own change
        // alone.
        QImage changed = image.copy();
        c.change(changed);
        EXPECT_NE(PixelsKey(changed), key) << c.name;
    }
    QImage described = image.copy();
    described.setText(QStringLiteral("Title"), QStringLiteral("x"));
    // An empty key means that the picture cannot be recognised by its pixels, so two empty keys
    // say nothing about two pictures being equal.
    EXPECT_TRUE(PixelsKey(described).isEmpty()) << "a text goes into the file";
}
