#include "platform/graphics/Bitmap.h"
#include "support/GuiTestApplication.h"
#include "platform/graphics/EmfCanvas.h"
#include "platform/graphics/GifWriter.h"
#include "platform/graphics/Picture.h"
#include "platform/rtl/rtlInterrupt.h"
#include "platform/rtl/rtlStreams.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <csignal>
#include <functional>
#include <vector>

using namespace rtl;

namespace {

TBitmap sample(TPixelFormat format)
{
    TBitmap bmp(7, 3, format);  // an odd width so that rows need padding
    bmp.SetPixel(0, 0, clRed);
    bmp.SetPixel(6, 2, clBlue);
    bmp.SetPixel(3, 1, 0x123456);
    return bmp;
}

} // namespace

TEST(Bitmap, BmpRoundTripCheckedByIdentify)
{
    QTemporaryDir dir;
    struct Case {
        TPixelFormat format;
        const char* depth;
    };
    for (const Case& c : {Case{TPixelFormat::pf24bit, "24"}, Case{TPixelFormat::pf32bit, "32"}}) {
        const TBitmap bmp = sample(c.format);
        const QString path = dir.filePath(QStringLiteral("s%1.bmp").arg(c.depth));
        bmp.SaveToFile(path);
        const QString info = tlytest::runProgram(QStringLiteral("identify"),
                                                 {QStringLiteral("-format"), QStringLiteral("%m %w %h %[pixel:p{6,2}]"), path});
        EXPECT_TRUE(info.startsWith(QStringLiteral("BMP")) && info.contains(QStringLiteral(" 7 3 "))) << qPrintable(info);
        EXPECT_TRUE(info.contains(QStringLiteral("blue")) || info.contains(QStringLiteral("(0,0,255"))) << qPrintable(info);
        TBitmap back;
        back.LoadFromFile(path);
        EXPECT_EQ(back.PixelFormat(), c.format);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 7; ++x)
                EXPECT_EQ(back.Pixel(x, y), bmp.Pixel(x, y)) << x << "," << y;
    }
}

TEST(Bitmap, ReadingStopsAtTheFilesOwnSize)
{
    const QByteArray bmp = sample(TPixelFormat::pf24bit).SaveToBmp();
    TMemoryStream stream(bmp + QByteArray("TAIL"));
    TBitmap back;
    back.LoadFromStream(stream);
    EXPECT_EQ(back.Width(), 7);
    EXPECT_EQ(stream.Position(), bmp.size());
    EXPECT_EQ(stream.ReadBytes(4), QByteArray("TAIL"));
}

TEST(Bitmap, FileWithoutItsSizeMustHoldEveryRow)
{
    // Writers may leave the size field 0; the rows themselves then show a truncation.
    QByteArray sizeless = sample(TPixelFormat::pf24bit).SaveToBmp();  // 54 + 3 rows of 24 bytes
    ASSERT_EQ(sizeless.size(), 126);
    sizeless.replace(2, 4, QByteArray(4, '\0'));
    struct Case {
        const char* name;
        qsizetype size;
        bool loads;
    };
    const Case cases[] = {
        {"whole", 126, true},
        {"the last row without its padding", 123, true},
        {"the last row cut", 122, false},
        {"only the headers", 54, false},
    };
    for (const Case& c : cases) {
        TBitmap bmp;
        if (c.loads) {
            bmp.LoadFromBmp(sizeless.left(c.size));
            EXPECT_EQ(bmp.Width(), 7) << c.name;
            EXPECT_EQ(bmp.Pixel(6, 2), clBlue) << c.name;
        } else {
            EXPECT_THROW(bmp.LoadFromBmp(sizeless.left(c.size)), EInvalidGraphic) << c.name;
            EXPECT_TRUE(bmp.Empty()) << c.name;
        }
    }
    // A pixel offset beyond the data is no picture either.
    QByteArray farPixels = sizeless;
    farPixels[10] = char(0xA2);
    farPixels[11] = char(0x8A);
    TBitmap bmp;
    EXPECT_THROW(bmp.LoadFromBmp(farPixels), EInvalidGraphic);
}

TEST(Bitmap, BadFilesGiveClearErrors)
{
    const QByteArray good = sample(TPixelFormat::pf24bit).SaveToBmp();
    QByteArray huge = good;
    huge[18] = char(0xFF);  // width 0x7FFFFF07 pixels
    huge[19] = char(0xFF);
    huge[20] = char(0xFF);
    huge[21] = char(0x7F);
    QByteArray badHeader = good;
    badHeader[14] = 7;  // no such header size
    struct Case {
        const char* name;
        QByteArray data;
    };
    const Case cases[] = {
        {"truncated", good.left(good.size() - 10)},
        {"only the file header", good.left(14)},
        {"not a bitmap", QByteArray("GIF89a and more bytes than fourteen")},
        {"header size", badHeader},
    };
    for (const Case& c : cases) {
        TMemoryStream stream(c.data);
        TBitmap bmp;
        EXPECT_THROW(bmp.LoadFromStream(stream), EInvalidGraphic) << c.name;
        EXPECT_TRUE(bmp.Empty()) << c.name;
    }
    // Files that are no regular files: refused, never waited on (a FIFO) or read for ever.
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe.bmp"));
    ASSERT_TRUE(tlytest::makeFifo(fifo));
    const QString notRegular = QStringLiteral("EFOpenError: Cannot open file \"%1\". Not a regular file");
    for (const QString& path : {fifo, QStringLiteral("/dev/zero")}) {
        EXPECT_EQ(tlytest::outcomeOnFifo(path, [&] { TBitmap().LoadFromFile(path); }), notRegular.arg(path));
    }
    EXPECT_EQ(tlytest::outcomeOnFifo(fifo, [&] { TPicture().LoadFromFile(fifo); }), notRegular.arg(fifo));

    TBitmap bmp;
    EXPECT_THROW(bmp.LoadFromBmp(huge), EOutOfMemory);
    EXPECT_THROW(bmp.SetSize(100000, 100000), EOutOfMemory);
    EXPECT_THROW(bmp.SetSize(-1, 5), EOutOfMemory);
}

// The 24-bit form, which a page stream's pictures are read back from for every record,
// is read without an image reader: each file ImageMagick writes, or that form with its
// lines top down or another resolution, gives the image Qt's reader gives, and the
// pixel ImageMagick sees.
TEST(Bitmap, Plain24BitFilesReadAsTheImageReaderReadsThem)
{
    QTemporaryDir dir;
    const auto readerImage = [](const QByteArray& bytes) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        return QImageReader(&buffer, "bmp").read().convertToFormat(QImage::Format_RGB32);
    };
    const auto le32 = [](QByteArray& bytes, int at, qint32 value) { qToLittleEndian(value, bytes.data() + at); };
    struct Case {
        QString name;
        QByteArray bytes;
        QString path;  // ImageMagick's own file, whose pixel it is asked for
    };
    std::vector<Case> cases;
    for (const int width : {1, 2, 3, 4, 5, 17}) {
        const QString path = dir.filePath(QStringLiteral("g%1.bmp").arg(width));
        int rc = -1;
        tlytest::runProgram(QStringLiteral("convert"),
                            {QStringLiteral("-size"), QStringLiteral("%1x3").arg(width),
                             QStringLiteral("gradient:#FF8000-#0040C0"), QStringLiteral("-type"),
                             QStringLiteral("TrueColor"), QStringLiteral("BMP3:") + path},
                            &rc);
        ASSERT_EQ(rc, 0) << width;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        cases.push_back({QStringLiteral("ImageMagick's, %1 wide").arg(width), file.readAll(), path});
    }
    const QByteArray ours = sample(TPixelFormat::pf24bit).SaveToBmp();
    cases.push_back({QStringLiteral("ours"), ours, {}});
    // Top down: a negative height, the lines in the order shown.
    QByteArray topDown = ours.left(54);
    le32(topDown, 22, -3);
    for (int line = 2; line >= 0; --line)
        topDown += ours.mid(54 + line * 24, 24);
    cases.push_back({QStringLiteral("top down"), topDown, {}});
    for (const qint32 resolution : {0, 2835, -5}) {
        QByteArray other = ours;
        le32(other, 38, resolution);
        le32(other, 42, resolution + 1);
        cases.push_back({QStringLiteral("resolution %1").arg(resolution), other, {}});
    }
    for (const Case& c : cases) {
        TBitmap bmp;
        bmp.LoadFromBmp(c.bytes);
        const QImage expected = readerImage(c.bytes);
        ASSERT_FALSE(expected.isNull()) << qPrintable(c.name);
        EXPECT_EQ(bmp.Image().format(), expected.format()) << qPrintable(c.name);
        EXPECT_EQ(bmp.Image().dotsPerMeterX(), expected.dotsPerMeterX()) << qPrintable(c.name);
        EXPECT_EQ(bmp.Image().dotsPerMeterY(), expected.dotsPerMeterY()) << qPrintable(c.name);
        EXPECT_TRUE(bmp.Image() == expected) << qPrintable(c.name);
        if (c.path.isEmpty())
            continue;
        const int x = bmp.Width() - 1;
        const QString format =
            QStringLiteral("%[fx:int(255*p{%1,2}.r)],%[fx:int(255*p{%1,2}.g)],%[fx:int(255*p{%1,2}.b)]").arg(x);
        const QString seen = tlytest::runProgram(QStringLiteral("identify"), {QStringLiteral("-format"), format, c.path});
        const TColor pixel = bmp.Pixel(x, 2);
        const QString ours = QStringLiteral("%1,%2,%3").arg(GetRValue(pixel)).arg(GetGValue(pixel)).arg(GetBValue(pixel));
        EXPECT_EQ(seen.trimmed(), ours) << qPrintable(c.name);
    }
}

TEST(Bitmap, PixelFormatsAndCropping)
{
    TBitmap bmp = sample(TPixelFormat::pf24bit);
    bmp.SetPixelFormat(TPixelFormat::pf16bit);
    EXPECT_EQ(bmp.PixelFormat(), TPixelFormat::pf24bit);
    EXPECT_THROW(bmp.SetPixelFormat(TPixelFormat::pf8bit), EInvalidGraphicOperation);
    const TBitmap part = bmp.Copy(TRect(3, 1, 100, 100));
    EXPECT_EQ(part.Width(), 4);
    EXPECT_EQ(part.Height(), 2);
    EXPECT_EQ(part.Pixel(0, 0), 0x123456);
    bmp.SetSize(10, 4);
    EXPECT_EQ(bmp.Pixel(0, 0), clRed);
    EXPECT_EQ(bmp.Pixel(9, 3), clWhite);
}

TEST(Picture, DecodesPicturesMadeByImageMagick)
{
    QTemporaryDir dir;
    struct Case {
        const char* file;
        TGraphicClass kind;
    };
    const Case cases[] = {{"p.png", TGraphicClass::PNG}, {"p.jpg", TGraphicClass::JPEG}, {"p.gif", TGraphicClass::GIF},
                          {"p.ico", TGraphicClass::Icon}, {"p.bmp", TGraphicClass::Bitmap}};
    for (const Case& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.file));
        int rc = -1;
        tlytest::runProgram(QStringLiteral("convert"), {QStringLiteral("-size"), QStringLiteral("16x8"),
                                                        QStringLiteral("xc:#00FF00"), path}, &rc);
        ASSERT_EQ(rc, 0) << c.file;
        TPicture picture;
        picture.LoadFromFile(path);
        EXPECT_EQ(picture.Kind(), c.kind) << c.file;
        EXPECT_EQ(picture.Bitmap().Width(), 16) << c.file;
        EXPECT_EQ(picture.Bitmap().Height(), 8) << c.file;
        const TColor centre = picture.Bitmap().Pixel(8, 4);
        EXPECT_LE(GetRValue(centre), 8) << c.file;
        EXPECT_GE(GetGValue(centre), 247) << c.file;
        // A truncated copy is refused with a message, never a crash.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        TPicture broken;
        EXPECT_THROW(broken.LoadFromBytes(bytes.left(bytes.size() / 3), c.kind), EInvalidGraphic) << c.file;
        EXPECT_TRUE(broken.Empty());
    }
}

TEST(Picture, PngChunkLengthsAreCheckedAgainstTheData)
{
    // libpng would allocate a stated chunk length before reading it: a damaged length
    // in a small file is refused instead of asking for a gigabyte.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.png"));
    int rc = -1;
    tlytest::runProgram(QStringLiteral("convert"),
                        {QStringLiteral("-size"), QStringLiteral("4x2"), QStringLiteral("xc:#00FF00"), path}, &rc);
    ASSERT_EQ(rc, 0);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray png = file.readAll();
    const qsizetype iend = png.lastIndexOf("IEND") - 4;  // the IEND chunk's length field
    ASSERT_GT(iend, 8);
    // tEXt "k" = "v" with its CRC, as the PNG format lays it out.
    const QByteArray text = QByteArray::fromHex("00000003" "74455874" "6b0076" "cb04f390");
    QByteArray oversized = text;
    oversized.replace(0, 4, QByteArray::fromHex("47000025"));
    struct Case {
        const char* name;
        QByteArray data;
        const char* error;
    };
    const Case cases[] = {
        {"a text chunk after the pixels", png.left(iend) + text + png.mid(iend), nullptr},
        {"a chunk stating 1.2 GB", png.left(iend) + oversized + png.mid(iend),
         "TPngImage picture is not valid: a chunk runs past the end of the data"},
        {"IHDR stating 4 GB", png.left(8) + QByteArray::fromHex("ffffffff") + png.mid(12),
         "TPngImage picture is not valid: a chunk runs past the end of the data"},
    };
    for (const Case& c : cases) {
        TPicture picture;
        try {
            picture.LoadFromBytes(c.data, TGraphicClass::PNG);
            EXPECT_EQ(c.error, nullptr) << c.name;
            EXPECT_EQ(picture.Bitmap().Width(), 4) << c.name;
        } catch (const EInvalidGraphic& e) {
            EXPECT_EQ(e.Message().toStdString(), c.error ? c.error : "") << c.name;
            EXPECT_TRUE(picture.Empty()) << c.name;
        }
    }
}


// A picture of many pages takes its writer seconds: every writer, and the file's writing,
// looks at a signal on every band of rows it goes through, and one that came stops it
// with the signal's own error and no word of its library's on standard error, before it
// took memory or wrote bytes to speak of: less than a fifth of the picture's (the
// sanitizers' own bookkeeping takes an eighth of every block allocated, written to or
// not). Where the checks are held, it writes.
TEST(Picture, EveryWriterStopsAtASignal)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("pixels"));
    const auto metafile = [](const TBitmap& Drawn) {
        TEmfCanvas canvas(Drawn.Width(), Drawn.Height());
        canvas.Draw(0, 0, Drawn);
        return canvas.Finish();
    };
    const struct {
        const char* name;
        TPixelFormat format;
        bool transparent;
        std::function<QByteArray(const TBitmap&)> write;
    } writers[] = {
        {"BMP", TPixelFormat::pf24bit, false, [](const TBitmap& p) { return p.SaveToBmp(); }},
        {"BMP of 32-bit pixels", TPixelFormat::pf32bit, false, [](const TBitmap& p) { return p.SaveToBmp(); }},
        {"PNG", TPixelFormat::pf24bit, false, [](const TBitmap& p) { return EncodeImage(p.Image(), "png"); }},
        {"JPEG", TPixelFormat::pf24bit, false, [](const TBitmap& p) { return EncodeImage(p.Image(), "jpeg", 90); }},
        {"GIF", TPixelFormat::pf24bit, false, [](const TBitmap& p) { return EncodeGif(p.Image()); }},
        {"EMF", TPixelFormat::pf24bit, false, metafile},
        {"EMF of a picture with a transparent colour", TPixelFormat::pf24bit, true, metafile},
        {"the file of a picture's bytes", TPixelFormat::pf24bit, false,
         [&file](const TBitmap& p) {
             WriteFileBytes(file, QByteArray::fromRawData(reinterpret_cast<const char*>(p.Image().constBits()),
                                                          p.Image().sizeInBytes()));
             return tlytest::readFile(file);
         }},
    };
    for (const auto& w : writers) {
        // 64 MB of pixels, every one touched before the signal.
        TBitmap large(2000, 8000, w.format);
        TBitmap small = sample(w.format);
        large.SetTransparent(w.transparent);
        small.SetTransparent(w.transparent);
        const tlytest::TInterruptHandlers handlers;
        ::raise(SIGTERM);
        const tlytest::TWorkSince afterSignal;
        const QString said = tlytest::standardErrorOf([&] {
            try {
                w.write(large);
                ADD_FAILURE() << w.name << ": written";
            } catch (const EInterrupted& e) {
                EXPECT_EQ(e.Message(), QStringLiteral("Interrupted by signal TERM")) << w.name;
            }
        });
        EXPECT_EQ(said.toStdString(), "") << w.name;
        const qint64 fifthKb = large.Image().sizeInBytes() / 1024 / 5;
        EXPECT_LT(afterSignal.MemoryKb(), fifthKb) << w.name;
        EXPECT_LT(afterSignal.BytesWritten(), fifthKb * 1024) << w.name;
        EXPECT_FALSE(QFile::exists(file)) << w.name;
        const TInterruptChecksHeld held;
        EXPECT_FALSE(w.write(small).isEmpty()) << w.name;
        QFile::remove(file);
    }
}

// A GIF is reduced a band of rows at a time: a picture of a few colours keeps each of
// them, those first met in a later band too, and one of more colours than a GIF holds is
// dithered on one colour cube throughout, close to its source in every band. ImageMagick
// compares the GIF with the picture.
TEST(Picture, GifKeepsItsColoursAcrossBands)
{
    // Five bands of 1024 rows and a part of one.
    constexpr int width = 256;
    constexpr int height = 4200;
    QImage few(width, height, QImage::Format_RGB32);
    few.fill(Qt::white);
    for (const auto& [top, colour] : {std::pair{1500, Qt::red}, std::pair{2600, Qt::green}, std::pair{4150, Qt::blue}})
        for (int y = top; y < top + 10; ++y)
            for (int x = 0; x < width; ++x)
                few.setPixel(x, y, QColor(colour).rgb());
    QImage many(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            many.setPixel(x, y, qRgb(x, y % 256, (x + y / 16) % 256));
    const struct {
        const char* name;
        const QImage& image;
        const char* metric;
        double most;
    } cases[] = {
        {"four colours, three first met in later bands", few, "AE", 0},
        {"65536 colours", many, "RMSE", 0.1},
    };
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.png"));
    const QString gif = dir.filePath(QStringLiteral("reduced.gif"));
    for (const auto& c : cases) {
        WriteFileBytes(source, EncodeImage(c.image, "png"));
        WriteFileBytes(gif, EncodeGif(c.image));
        int rc = -1;
        // compare says its measure on standard error; RMSE's share of the whole in brackets.
        const QString said = tlytest::runProgram(QStringLiteral("/bin/sh"),
                                                 {QStringLiteral("-c"), QStringLiteral("compare -metric %1 \"$1\" \"$2\" null: 2>&1")
                                                                            .arg(QLatin1String(c.metric)),
                                                  QStringLiteral("sh"), source, gif},
                                                 &rc)
                                 .trimmed();
        const QString measure = said.contains(u'(') ? said.section(u'(', 1).section(u')', 0, 0) : said;
        bool number = false;
        EXPECT_LE(measure.toDouble(&number), c.most) << c.name << ": " << qPrintable(said);
        EXPECT_TRUE(number) << c.name << ": " << qPrintable(said);
    }
}
