// Pictures: the image record (empty, legacy, carrying a BMP that lies), pictures of
// every kind made by ImageMagick and read through a file or a PostgreSQL bytea field
// and checked by file, python3-PIL and identify, their placement on a page, AutoSize,
// the stored picture in templates, and files that are not regular files.

#include "xrreport/RecordBytes.h"
#include "platform/components/ComponentStreaming.h"
#include "platform/data/DataSet.h"
#include "platform/data/SQLConnectionFactory.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/QtCanvas.h"
#include "platform/rtl/rtlExceptions.h"
#include "support/GuiTestApplication.h"
#include "support/TestSupport.h"
#include "xrreport/model/xrImages.h"
#include "xrreport/model/xrPageStream.h"
#include "xrreport/pages/xrRecordReplay.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// ImageMagick's convert with the arguments; fails the test when it is missing.
bool convert(const QStringList& args)
{
    // Starting at -1 means a run that never sets the exit code counts as a failure, not as
    // success.
    int rc = -1;
    tlytest::runProgram(QStringLiteral("convert"), args, &rc);
    return rc == 0;
}

// The file is closed, and so flushed, when f goes out of scope on return, so an external program
// given the path sees the complete bytes. A failed open marks the test as failed but still returns
// the path.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

// The record of an image object: four switches, count, kind, BMP.
QByteArray writeImageRecord(TXRImage& image)
{
    // The cast is unchecked, so the image passed in must have been constructed with a TCalcReport
    // as its owner.
    TCalcReport* report = static_cast<TCalcReport*>(image.OwnReport());
    // Without clearing, a second call on the same report would return the earlier record with the
    // new one behind it; the PostgreSQL test calls this repeatedly.
    report->PageStream.Clear();
    image.SetObjectState(osWriting);
    rtl::TRect r = image.ClientRect();
    image.DrawForeGround(nullptr, r);
    return report->PageStream.Data();
}

// The frame record of a visible object over r with nothing else set.
QByteArray plainFrame(const rtl::TRect& r)
{
    // One byte and eleven 32-bit values, 45 bytes in all. The edges go in as left, right, top,
    // bottom, which differs from the left, top, right, bottom order of the TRect constructor.
    return QByteArray(1, '\1') + le32({r.Left, r.Right, r.Top, r.Bottom, 0, 0, 1, 0, 0, 0xFFFFFF, 0});
}

QImage replay(const QByteArray& record, int w, int h)
{
    tlytest::ensureGuiApplication();
    TCalcReport report;
    replaceStream(report, record);
    QImage page(w, h, QImage::Format_RGB32);
    page.fill(Qt::white);
    rtl::TQtCanvas canvas(&page);
    rtl::TRect r;
    r = ReplayRecord(report, canvas, 104);
    // The record must be consumed exactly. A reader that took too few or too many bytes would
    // start the following record at the wrong place.
    EXPECT_EQ(report.PageStream.Position(), record.size());
    return page;
}

// The first row and column that are not white.
QPoint inkFrom(const QImage& page)
{
    // -1 means no ink yet, so a white page gives (-1, -1). Row and column are found independently:
    // ink at (5, 0) and (2, 3) gives (2, 0), a point that may itself be white.
    int top = -1, left = -1;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (page.pixel(x, y) != qRgb(255, 255, 255)) {
                top = top < 0 ? y : top;
                left = left < 0 || x < left ? x : left;
            }
    return {left, top};
}

// The pixels go through TBitmap so that the bytes are those the library itself writes, not those
// of Qt's own BMP writer.
QByteArray bmpOf(int w, int h, QRgb colour)
{
    rtl::TBitmap bitmap(w, h);
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    bitmap.SetImage(image);
    return bitmap.SaveToBmp();
}

// Size and the pixel at (5, 5) as ImageMagick's identify reads them: "20x10 255,0,0".
const QString identifyFormat = QStringLiteral(
    "%wx%h %[fx:int(255*p{5,5}.r+0.5)],%[fx:int(255*p{5,5}.g+0.5)],%[fx:int(255*p{5,5}.b+0.5)]");

// Red within what JPEG's compression leaves of it: "R, G, B".
void expectRed(const QString& rgb, char16_t separator)
{
    const QStringList parts = rgb.split(separator);
    // The count is asserted before the parts are indexed. The assertion leaves only this helper,
    // so the calling test goes on after a failure here.
    ASSERT_EQ(parts.size(), 3) << qPrintable(rgb);
    EXPECT_GE(parts[0].trimmed().toInt(), 250) << qPrintable(rgb);
    EXPECT_LE(parts[1].trimmed().toInt(), 5) << qPrintable(rgb);
    EXPECT_LE(parts[2].trimmed().toInt(), 5) << qPrintable(rgb);
}

} // namespace

TEST(Image, EmptyAndLegacyRecords)
{
    TCalcReport report;
    TXRImage image(&report);
    // Eight zero bytes are the four switches and a 32-bit count of 0; kind and BMP are left out
    // when there is no picture.
    EXPECT_EQ(writeImageRecord(image).toHex(), QByteArray(8, '\0').toHex());

    // Major 2: three switch bytes, then the count.
    makeStatic(report, 2);
    // The three switches are all on, followed by count 1, kind 0 and a 3 x 2 blue BMP. There is no
    // byte for AutoSize in this layout.
    const QByteArray legacy = QByteArray::fromHex("010101") + le32({1, 0}) + bmpOf(3, 2, qRgb(0, 0, 255));
    replaceStream(report, legacy);
    TXRImage read(&report);
    // AutoSize is switched on beforehand so that finding it off afterwards proves the read resets
    // it, rather than showing an untouched default.
    read.SetAutoSize(true);
    read.SetObjectState(osReading);
    rtl::TRect r;
    read.DrawForeGround(nullptr, r);
    EXPECT_EQ(report.PageStream.Position(), legacy.size());
    EXPECT_TRUE(read.Transparent() && read.Center() && read.Stretch());
    EXPECT_FALSE(read.AutoSize());
    EXPECT_EQ(read.Bitmap().Width(), 3);
    // TColor keeps blue in the high byte and red in the low one, the reverse of QRgb, so qRgb(0,
    // 0, 255) comes back as 0xFF0000.
    EXPECT_EQ(read.Bitmap().Pixel(1, 1), rtl::TColor(0xFF0000));
}

// The BMP in a record has no length: a size past what is left, no size, pixels past
// the bitmap's limits, a damaged header, another picture kind or a negative count stop
// the page before anything is allocated.
TEST(Image, ARecordWhoseBitmapLiesStopsThePage)
{
    const QByteArray bmp = bmpOf(4, 4, qRgb(255, 0, 0));
    const auto withSize = [&](quint32 size) {
        QByteArray b = bmp;
        // Offset 2 of a BMP is the little-endian 32-bit file size, just behind the letters BM.
        qToLittleEndian(size, b.data() + 2);
        return b;
    };
    const auto withDims = [&](qint32 w, qint32 h) {
        QByteArray b = bmp;
        // Width and height sit at offsets 18 and 22. Only they change, so with 400 x 400 the
        // header claims 160000 pixels while the data still holds 16.
        qToLittleEndian(w, b.data() + 18);
        qToLittleEndian(h, b.data() + 22);
        return b;
    };
    const QByteArray head = QByteArray(4, '\0') + le32({1, 0});
    struct Case {
        const char* name;
        QByteArray record;
    };
    // Each record departs from the sound one in a single respect. 1 << 20 squared is 2^40 pixels,
    // more than 32 bits can count; the cut header keeps offsets 0 to 19 and so ends in the middle
    // of the width; the PNG letters overwrite BM and the first size byte without changing the
    // length.
    const Case cases[] = {
        {"size past the stream", head + withSize(quint32(bmp.size()) + 1)},
        {"no size", head + withSize(0)},
        {"size of four gigabytes", head + withSize(0xFFFFFFF0u)},
        {"pixels past the limits", head + withDims(1 << 20, 1 << 20)},
        {"pixels past the data", head + withDims(400, 400)},
        {"not a BMP", head + QByteArray("PNG") + bmp.mid(3)},
        {"cut header", head + bmp.left(20)},
        {"picture kind 1", QByteArray(4, '\0') + le32({1, 1}) + bmp},
        {"negative count", QByteArray(4, '\0') + le32({-1})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TCalcReport report;
        replaceStream(report, c.record);
        TXRImage image(&report);
        image.SetObjectState(osReading);
        rtl::TRect r;
        // A try block is used instead of EXPECT_THROW because the message is compared too.
        // ADD_FAILURE does not return, so the remaining cases still run.
        try {
            image.DrawForeGround(nullptr, r);
            ADD_FAILURE() << "the record was read";
        } catch (const EInvalidReportStructure& e) {
            EXPECT_EQ(e.Message(), InvalidReportStructureMessage);
        }
    }
    // The sound record reads, and the bytes after it stay for the next record.
    TCalcReport report;
    // Since the record stores no length for the BMP, the reader has to find its end from the size
    // in the BMP header; the four bytes of "next" show that it stops there.
    replaceStream(report, head + bmp + QByteArray("next"));
    TXRImage image(&report);
    image.SetObjectState(osReading);
    rtl::TRect r;
    image.DrawForeGround(nullptr, r);
    EXPECT_EQ(report.PageStream.Remaining(), 4);
}

// Pictures of each kind, 20 x 10 red from ImageMagick, through a file image: the BMP
// carved from the record passes file, python3-PIL's verify and identify.
TEST(Image, FilePicturesOfEveryKindRecordABitmapOthersRead)
{
    QTemporaryDir dir;
    for (const char* kind : {"png", "jpg", "gif", "ico"}) {
        SCOPED_TRACE(kind);
        const QString source = dir.filePath(QStringLiteral("red.") + QLatin1String(kind));
        if (!convert({QStringLiteral("-size"), QStringLiteral("20x10"), QStringLiteral("xc:red"), source}))
            TLY_CHECKER_MISSING("ImageMagick");
        TCalcReport report;
        TXRFileImage image(&report);
        // The blanks around the path must be dropped before the file is opened, or no picture
        // would be found.
        image.SetSource(QStringLiteral("  ") + source + QStringLiteral(" "));
        // LoadPicture is never called here: drawing in the writing state loads the source, records
        // it and then releases the bitmap.
        const QByteArray record = writeImageRecord(image);
        EXPECT_TRUE(image.Bitmap().Empty()) << "a sourced picture is dropped after use";
        // A record without a picture is only 8 bytes long, so this must hold before the 12 leading
        // bytes are cut off: four switches, a 4-byte count and a 4-byte kind.
        ASSERT_GT(record.size(), 12);
        EXPECT_EQ(record.left(12).toHex(), (QByteArray(4, '\0') + le32({1, 0})).toHex());
        const QString carved = writeFile(dir, QStringLiteral("carved.bmp"), record.mid(12));

        int rc = -1;
        EXPECT_TRUE(tlytest::runProgram(QStringLiteral("file"), {QStringLiteral("-b"), carved}, &rc)
                        .contains(QLatin1String("PC bitmap")));
        // PIL's verify leaves the image object unusable, which is why the script opens the file a
        // second time before reading the size and a pixel.
        const QString pil = tlytest::runProgram(
            QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import sys; from PIL import Image; im = Image.open(sys.argv[1]); im.verify(); "
                            "im = Image.open(sys.argv[1]); print(im.format, im.size[0], im.size[1], "
                            "im.convert('RGB').getpixel((5, 5)))"),
             carved},
            &rc);
        if (rc != 0)
            TLY_CHECKER_MISSING("python3-pil");
        EXPECT_TRUE(pil.startsWith(QLatin1String("BMP 20 10 ("))) << qPrintable(pil);
        // From "BMP 20 10 (254, 0, 0)" the first section keeps what follows the opening bracket
        // and the second cuts at the closing one, leaving "254, 0, 0".
        expectRed(pil.section(u'(', 1).section(u')', 0, 0), u',');
        const QString identify = tlytest::runProgram(QStringLiteral("identify"), {QStringLiteral("-format"), identifyFormat, carved}, &rc);
        EXPECT_TRUE(identify.startsWith(QLatin1String("20x10 "))) << qPrintable(identify);
        expectRed(identify.section(u' ', 1), u',');
    }
}

TEST(Image, PlacementOnThePage)
{
    // The second switch byte is Center. A 20 x 10 picture in 100 x 100 starts at ((100 - 20) / 2,
    // (100 - 10) / 2) = (40, 45), so its last pixel is (59, 54).
    const QByteArray red20x10 = QByteArray::fromHex("00010000") + le32({1, 0}) + bmpOf(20, 10, qRgb(255, 0, 0));
    QImage page = replay(plainFrame(rtl::TRect(0, 0, 100, 100)) + red20x10, 100, 100);
    EXPECT_EQ(inkFrom(page), QPoint(40, 45)) << "centred";
    EXPECT_EQ(page.pixel(59, 54), qRgb(255, 0, 0));
    EXPECT_EQ(page.pixel(60, 55), qRgb(255, 255, 255));

    // 200 x 100, left half red, right half blue, in 50 x 50: the top-left part only,
    // with Center as well at the same place.
    rtl::TBitmap big(200, 100);
    QImage halves(200, 100, QImage::Format_RGB32);
    halves.fill(qRgb(0, 0, 255));
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            halves.setPixel(x, y, qRgb(255, 0, 0));
    big.SetImage(halves);
    for (const char* switches : {"00000000", "00010000"}) {
        SCOPED_TRACE(switches);
        page = replay(plainFrame(rtl::TRect(10, 10, 60, 60)) + QByteArray::fromHex(switches) + le32({1, 0}) +
                          big.SaveToBmp(),
                      100, 100);
        EXPECT_EQ(inkFrom(page), QPoint(10, 10));
        // This pixel tells clipping from true centring. Centring 200 in 50 would shift the picture
        // by -75, and x = 59 would then show picture column 124, which is blue.
        EXPECT_EQ(page.pixel(59, 59), qRgb(255, 0, 0));
        // Right and bottom are exclusive: the rectangle ends at 60, so 59 is the last painted
        // column and row.
        EXPECT_EQ(page.pixel(60, 60), qRgb(255, 255, 255));
    }
    // Stretched over the whole rectangle.
    page = replay(plainFrame(rtl::TRect(0, 0, 100, 100)) + QByteArray::fromHex("00000100") + le32({1, 0}) +
                      bmpOf(20, 10, qRgb(255, 0, 0)),
                  100, 100);
    EXPECT_EQ(page.pixel(0, 0), qRgb(255, 0, 0));
    // The third switch byte is Stretch. Unstretched, the 20 x 10 picture could not reach both
    // opposite corners.
    EXPECT_EQ(page.pixel(99, 99), qRgb(255, 0, 0));
}

TEST(Image, AdjustBoundsGrowsOnlyWithAutoSize)
{
    TCalcReport report;
    TXRImage image(&report);
    image.SetLeftPix(5);
    image.SetTopPix(7);
    image.SetWidthPix(50);
    image.SetHeightPix(60);
    rtl::TBitmap picture(20, 10);
    // With AutoSize off the picture is ignored even though the second argument is true: the result
    // is 5 + 50 = 55 and 7 + 60 = 67.
    EXPECT_EQ(image.AdjustBounds(&picture, true), rtl::TRect(5, 7, 55, 67));
    image.SetAutoSize(true);
    EXPECT_EQ(image.AdjustBounds(nullptr, false), rtl::TRect(5, 7, 55, 67)) << "no picture: unchanged";
    image.SetPenWidth(2);
    image.SetFrame(1 | 2 | 8);
    // The frame adds pen width per side that is switched on: two vertical sides and one horizontal
    // here. That makes 5 + 20 + 2 * 2 = 29 and 7 + 10 + 2 = 19.
    EXPECT_EQ(image.AdjustBounds(&picture, false), rtl::TRect(5, 7, 29, 19));
    // With false as second argument the bounds are only computed; the object keeps its size. The
    // later call with true stores 24 and 12.
    EXPECT_EQ(image.WidthPix(), 50);
    image.AssignPicture(&picture);
    EXPECT_EQ(image.Source(), QStringLiteral("(20 x 10)"));
    // A null picture now falls back on the one just assigned, whereas the earlier null call had no
    // stored picture and changed nothing.
    EXPECT_EQ(image.AdjustBounds(nullptr, true), rtl::TRect(5, 7, 29, 19));
    EXPECT_EQ(image.WidthPix(), 24);
    EXPECT_EQ(image.HeightPix(), 12);
}

TEST(Image, StoredPictureTravelsInTheTemplate)
{
    tlytest::ensureGuiApplication();
    TCalcReport report;
    TXRImage image(&report);
    rtl::TBitmap picture(3, 2);
    picture.SetPixel(2, 1, rtl::TColor(0x00FF00));
    image.AssignPicture(&picture);
    const QByteArray binary = rtl::ComponentToBinary(image);
    const QByteArray bmp = picture.SaveToBmp();
    // The stored form is a 32-bit little-endian byte count followed by the BMP, unlike the page
    // record, which has no such count.
    QByteArray data = le32({qint32(bmp.size())}) + bmp;
    EXPECT_TRUE(binary.contains(QByteArray("Bitmap.Data")));
    EXPECT_TRUE(binary.contains(data));

    image.SetName(QStringLiteral("Original"));
    TXRImage copy(&report);
    rtl::BinaryToComponent(binary, &copy);
    EXPECT_EQ(copy.Bitmap().Width(), 3);
    EXPECT_EQ(copy.Bitmap().Pixel(2, 1), rtl::TColor(0x00FF00));

    TXRDBImage field(&report);
    // A data-bound image takes its picture from the dataset, so even a bitmap set by hand must
    // stay out of the template.
    field.Bitmap() = picture;
    EXPECT_FALSE(rtl::ComponentToBinary(field).contains(QByteArray("Bitmap")));

    // This is the low byte of the count. With a 54-byte header and two 12-byte rows the BMP would
    // take 78 bytes, and 127 lies beyond that.
    data[0] = char(0x7F);  // a count past the data
    EXPECT_THROW(copy.BitmapData()->SetData(data), rtl::EReadError);
}

// A name given by an expression, tried beside the template; a FIFO there never blocks.
TEST(Image, FileNamesFromExpressionsAndTheTemplateFolder)
{
    tlytest::ensureGuiApplication();
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("pic.png"));
    if (!convert({QStringLiteral("-size"), QStringLiteral("6x4"), QStringLiteral("xc:blue"), source}))
        TLY_CHECKER_MISSING("ImageMagick");
    // The local subclass exists to make setTemplateFileName callable from the test.
    struct TemplateReport : TCalcReport {
        void SetTemplate(const QString& name) { setTemplateFileName(name); }
    } report;
    TXRFileImage image(&report);
    image.SetObjectState(osWriting);
    // A leading equals sign marks the source as an expression; the quoted path is a string
    // constant that evaluates to the path itself.
    image.SetSource(QStringLiteral("='") + source + QStringLiteral("'"));
    image.LoadPicture();
    EXPECT_EQ(image.Bitmap().Width(), 6);

    // The template file is never created, as only its folder matters for finding pic.png.
    report.SetTemplate(dir.filePath(QStringLiteral("report.drq")));
    image.SetSource(QStringLiteral("pic.png"));
    image.LoadPicture();
    EXPECT_EQ(image.Bitmap().Width(), 6) << "beside the template";

    image.SetObjectState(osDesign);
    // The bitmap still holds the picture from the previous load, so it must be emptied here, not
    // merely left unloaded.
    image.LoadPicture();
    EXPECT_TRUE(image.Bitmap().Empty()) << "nothing is loaded in the design";

    const QString fifo = dir.filePath(QStringLiteral("fifo.png"));
    ASSERT_TRUE(tlytest::makeFifo(fifo));
    // The state must go back to writing first; in the design state the FIFO check would pass
    // without the file name ever being tried.
    image.SetObjectState(osWriting);
    image.SetSource(fifo);
    // An ordinary open for reading on a FIFO waits until a writer appears, so a loader that did
    // this would hang.
    EXPECT_EQ(tlytest::outcomeOnFifo(fifo, [&] { image.LoadPicture(); }), QString());
    EXPECT_TRUE(image.Bitmap().Empty());
    // This device never reaches an end of file, so reading it to the end would not finish.
    image.SetSource(QStringLiteral("/dev/zero"));
    image.LoadPicture();
    EXPECT_TRUE(image.Bitmap().Empty());
}

// A PNG stored by psql as bytea in PostgreSQL, read through a data-bound image.
TEST(Image, PostgreSQLByteaThroughADataBoundImage)
{
    TLY_REQUIRE_SERVER("PG");
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("red.png"));
    if (!convert({QStringLiteral("-size"), QStringLiteral("20x10"), QStringLiteral("xc:red"), png}))
        TLY_CHECKER_MISSING("ImageMagick");
    QFile file(png);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const auto setting = [](const char* key) { return tlytest::serverSetting(QStringLiteral("PG"), QLatin1String(key)); };
    const QString url = QStringLiteral("postgresql://%1:%2@127.0.0.1:%3/%4")
                            .arg(setting("USER"), setting("PASSWORD"), setting("PORT"), setting("DATABASE"));
    int rc = -1;
    // ON_ERROR_STOP makes an SQL error show in the exit code checked below. The picture travels as
    // hex, which needs no quoting, and dropping the table first lets the test run again on the
    // same database. Row 1 holds the picture and row 2 a null.
    tlytest::runProgram(QStringLiteral("psql"),
                        {url, QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-c"),
                         QStringLiteral("drop table if exists tly_image; create table tly_image (id integer, pic bytea); "
                                        "insert into tly_image values (1, decode('%1', 'hex')), (2, null)")
                             .arg(QString::fromLatin1(bytes.toHex()))},
                        &rc);
    ASSERT_EQ(rc, 0) << "psql could not store the picture";
    // The dataset gets only a raw pointer to the connection, so the connection is declared first
    // and is destroyed after it.
    auto connection = rtl::CreateSQLConnection(
        QStringLiteral("PG"), QStringLiteral("Server=127.0.0.1;Port=%1;Database=%2;User_Name=%3;Password=%4")
                                  .arg(setting("PORT"), setting("DATABASE"), setting("USER"), setting("PASSWORD")));
    rtl::TDataSet data;
    data.SetConnection(connection.get());
    data.SetSQL(QStringLiteral("select pic from tly_image order by id"));
    data.Open();

    TCalcReport report;
    report.FDataset = &data;
    TXRDBImage image(&report);
    // The column was created as pic, so the upper-case name shows that the field lookup ignores
    // case.
    image.SetSource(QStringLiteral("PIC"));
    const QByteArray record = writeImageRecord(image);
    EXPECT_TRUE(image.Bitmap().Empty()) << "a sourced picture is dropped after use";
    const QString carved = writeFile(dir, QStringLiteral("carved.bmp"), record.mid(12));
    const QString identify = tlytest::runProgram(QStringLiteral("identify"), {QStringLiteral("-format"), identifyFormat, carved}, &rc);
    // PNG loses nothing, so the colour is compared exactly here, without the tolerance of
    // expectRed.
    EXPECT_EQ(identify, QStringLiteral("20x10 255,0,0"));

    data.Next();
    // The same image object has just recorded the first row, so this also shows that no picture
    // carries over to the next one.
    EXPECT_EQ(writeImageRecord(image).toHex(), QByteArray(8, '\0').toHex()) << "a null field records no picture";
    image.SetSource(QStringLiteral("missing"));
    // An unknown field name raises an error, unlike a null value, which quietly gives the empty
    // record.
    EXPECT_THROW(writeImageRecord(image), rtl::EDatabaseError);
}
