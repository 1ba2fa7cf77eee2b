/*
 * Checks colour conversion, shading, picture recognition and saving, greying, print sizes, control
 * drawing, text shortening and the picture cache. Where several inputs share one rule, a test
 * lists them in a table of cases and runs the same steps on each, with the case's name or input in
 * the failure message. Drawing is checked by reading single pixels of small bitmaps held in
 * memory. Files go to a temporary directory, and outside programs make or inspect them, so those
 * tests need the programs installed. The cache tests tell a kept result from a new encoding by
 * comparing buffer addresses or by counting calls of the encoder.
 */
#include "support/GuiTestApplication.h"
#include "platform/rtl/rtlStreams.h"
#include "support/TestSupport.h"
#include "xrcommon/xrGraphicUtils.h"

#include <QColorSpace>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace rtl;

// A TColor holds red in its lowest byte, so the digit pairs of the text appear in reverse order in
// the number: #aBcDeF is 0xEFCDAB. The short form doubles each digit, so #0a0 becomes 00 AA 00.
// Blanks are ignored, x may stand in for #, and text that isn't a colour gives clNone rather than
// an error.
TEST(GraphicUtils, ColourTexts)
{
    struct Case {
        QString text;
        TColor color;
    };
    // #-12345 has six characters after the sign, so a check of the length alone would let it
    // through. The last two rows hold an Arabic-Indic digit and full-width letters, which Unicode
    // treats as digits or letters but which are no hexadecimal digits here.
    const Case cases[] = {
        {QStringLiteral("#0a0"), 0x00AA00},        {QStringLiteral(" # 00 AA 00 "), 0x00AA00},
        {QStringLiteral("#FF0000"), clRed},        {QStringLiteral("x0000FF"), clBlue},
        {QStringLiteral("red"), clNone},           {QStringLiteral(""), clNone},
        {QStringLiteral("#GG0000"), clNone},       {QStringLiteral("#12345678"), clNone},
        {QStringLiteral("#-12345"), clNone},
        // Every digit's case, and the characters beside the digits' ranges.
        {QStringLiteral("#aBcDeF"), 0xEFCDAB},     {QStringLiteral("#FfF"), 0xFFFFFF},
        {QStringLiteral("#09af9F"), 0x9FAF09},     {QStringLiteral("#0@0000"), clNone},
        {QStringLiteral("#00`000"), clNone},       {QStringLiteral("#g00"), clNone},
        {QStringLiteral("#0:0"), clNone},          {QStringLiteral("#/00"), clNone},
        {QStringLiteral("#00\u0661000"), clNone},  {QStringLiteral("#\uFF21\uFF21\uFF21"), clNone},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HtmlToColor(c.text), c.color) << qPrintable(c.text);
    EXPECT_EQ(ColorToHtml(clRed), QStringLiteral("#FF0000"));
    // clNone becomes an empty text, and an empty text is read back as clNone, so "no colour"
    // survives the round trip.
    EXPECT_EQ(ColorToHtml(clNone), QString());
    // clBtnFace is a system colour, not an RGB value, and has to be resolved before its channels
    // can be written.
    EXPECT_EQ(ColorToHtml(clBtnFace), QStringLiteral("#D4D0C8"));
    EXPECT_EQ(ColorToHtml(0x0A0B0C), QStringLiteral("#0C0B0A"));
    // Every value of every channel, against the C library's own upper-case hexadecimal.
    for (int v = 0; v < 256; ++v) {
        // The channels run differently so that swapping two of them shows: v = 0 gives #00FF5A.
        // Both 255 - v and v ^ 0x5A visit each byte value exactly once, so 256 rounds cover every
        // value of each channel.
        const int r = v, g = 255 - v, b = v ^ 0x5A;
        const QString html = ColorToHtml(RGB(r, g, b));
        EXPECT_EQ(html, QString::asprintf("#%02X%02X%02X", r, g, b));
        EXPECT_EQ(HtmlToColor(html), RGB(r, g, b)) << qPrintable(html);
    }
}

TEST(GraphicUtils, DarkerAndLighterShades)
{
    struct Case {
        int channel, amount, darker, lighter;
    };
    // Lightening adds the amount and stops at 255: 150 + 20 is 170, while 250 + 10 ends at 255.
    // Darkening is not its mirror image, as it takes away a little more than the amount: 150 by 20
    // gives 129 and 250 by 10 gives 238. It stops at 0, and an amount of 0 leaves the channel as
    // it was.
    const Case cases[] = {{200, 199, 0, 255}, {150, 20, 129, 170}, {250, 10, 238, 255}, {0, 5, 0, 5}, {99, 0, 99, 99}};
    for (const Case& c : cases) {
        EXPECT_EQ(GetRValue(DarkenColor(RGB(c.channel, 0, 0), quint8(c.amount))), c.darker) << c.channel;
        EXPECT_EQ(GetBValue(LightenColor(RGB(0, 0, c.channel), quint8(c.amount))), c.lighter) << c.channel;
    }
}

TEST(GraphicUtils, RecognisesPicturesMadeByImageMagick)
{
    QTemporaryDir dir;
    struct Case {
        const char* file;
        TGraphicClass kind;
    };
    const Case cases[] = {{"a.png", TGraphicClass::PNG}, {"a.jpg", TGraphicClass::JPEG}, {"a.gif", TGraphicClass::GIF},
                          {"a.bmp", TGraphicClass::Bitmap}, {"a.ico", TGraphicClass::Icon},
                          {"a.emf", TGraphicClass::None}};
    for (const Case& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.file));
        if (c.kind == TGraphicClass::None)
            continue;
        int rc = -1;
        tlytest::runProgram(QStringLiteral("convert"), {QStringLiteral("-size"), QStringLiteral("12x12"), QStringLiteral("xc:red"), path}, &rc);
        // The steps below read the file that was just made, so a failed conversion ends the test
        // here.
        ASSERT_EQ(rc, 0);
        TMemoryStream plain;
        plain.LoadFromFile(path);
        plain.SetPosition(0);
        int prefix = -1;
        EXPECT_EQ(GetGraphicClassFromStream(plain, prefix), c.kind) << c.file;
        EXPECT_EQ(prefix, 0);
        // The same picture behind eight other bytes must still be recognised. The offset at which
        // the picture starts comes back in prefix, here 8 instead of 0.
        TMemoryStream prefixed(QByteArray::fromHex("0100000161626364") + plain.Data());
        prefixed.SetPosition(0);
        EXPECT_EQ(GetGraphicClassFromStream(prefixed, prefix), c.kind) << c.file;
        EXPECT_EQ(prefix, 8);
        // Recognising a picture must leave the stream where it was, so that the caller can go on
        // to load from it.
        EXPECT_EQ(prefixed.Position(), 0);
    }
    const QByteArray exif = QByteArray::fromHex("FFD8FFE100104578696600004D4D");
    TMemoryStream stream(QByteArray(3, 'x') + exif);
    // Starting at 3 shows that the position is put back to where it was and not merely rewound to
    // the start.
    stream.SetPosition(3);
    int prefix = -1;
    EXPECT_EQ(GetGraphicClassFromStream(stream, prefix), TGraphicClass::None);
    EXPECT_EQ(stream.Position(), 3);
    // The two letters are the signature of a bitmap file, but with nothing after them the stream
    // is not taken for a bitmap.
    TMemoryStream tiny(QByteArray("BM"));
    EXPECT_EQ(GetGraphicClassFromStream(tiny, prefix), TGraphicClass::None);
}

TEST(GraphicUtils, SavesFiveKindsCheckedByOutsideTools)
{
    QTemporaryDir dir;
    TBitmap page(300, 200);
    page.Canvas().Brush().Color = clSkyBlue;
    page.Canvas().FillRect(TRect(20, 20, 280, 180));
    page.Canvas().Font().SetSize(12);
    page.Canvas().TextOut(30, 30, QStringLiteral("Tallyra"));
    struct Case {
        int kind;
        const char* file;
        const char* tool;
        QStringList args;
        const char* expected;
    };
    // Each tool gets its arguments followed by the path, and its output has to contain the
    // expected text. That text names the size where the tool reports one, so a valid file of the
    // wrong dimensions fails too. The plain 1 in the last row yields a BMP file.
    const Case cases[] = {
        {kPictureKindPng, "p.png", "pngcheck", {}, "OK"},
        {kPictureKindJpeg, "p.jpg", "jpeginfo", {QStringLiteral("-c")}, "300 x  200 24bit"},
        {kPictureKindGif, "p.gif", "gifsicle", {QStringLiteral("--info")}, "logical screen 300x200"},
        {kPictureKindEmf, "p.emf", "file", {QStringLiteral("-b")}, "Enhanced Metafile"},
        {1, "p.bmp", "identify", {}, "BMP3 300x200"},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.file));
        SavePictureToFile(page, path, c.kind);
        int rc = -1;
        const QString out = tlytest::runProgram(QString::fromLatin1(c.tool), QStringList(c.args) << path, &rc);
        EXPECT_EQ(rc, 0) << c.file << qPrintable(out);
        EXPECT_TRUE(out.contains(QString::fromLatin1(c.expected))) << c.file << ": " << qPrintable(out);
    }
    // The two failures have different exceptions: a file that can't be created raises
    // EFCreateError, while a bitmap without a picture raises EInvalidGraphicOperation even though
    // its path could be written.
    EXPECT_THROW(SavePictureToFile(page, dir.filePath(QStringLiteral("no/such/dir/p.png")), kPictureKindPng),
                 EFCreateError);
    EXPECT_THROW(SavePictureToFile(TBitmap(), dir.filePath(QStringLiteral("e.png")), kPictureKindPng),
                 EInvalidGraphicOperation);
}

TEST(GraphicUtils, GreyingOnlyChangesTwentyFourBitBitmaps)
{
    TBitmap bmp(2, 1);
    bmp.SetPixel(0, 0, clBlue);
    bmp.SetPixel(1, 0, clRed);
    // The copy has to be taken before the greying below, so that both bitmaps start from the same
    // blue and red pixels and differ only in their pixel format.
    TBitmap wide = bmp;
    wide.SetPixelFormat(TPixelFormat::pf32bit);
    BitmapToGrayscale(bmp);
    BitmapToGrayscale(wide);
    // The channels are weighted and not averaged: a full blue gives 27 and a full red 76, where a
    // plain average would give 85 for both.
    EXPECT_EQ(bmp.Pixel(0, 0), RGB(27, 27, 27));
    EXPECT_EQ(bmp.Pixel(1, 0), RGB(76, 76, 76));
    // The 32-bit copy went through the same call and keeps its blue, as other formats are left
    // alone without an error.
    EXPECT_EQ(wide.Pixel(0, 0), clBlue);
}

// Mode 0 scales by 600 / 96 = 6.25, so 794 gives 4962.5, rounded to 4963, and 1123 gives 7019,
// even though that exceeds the 7016 of the metrics. Mode 1 fits the picture into 4960 - 2 x 100 =
// 4760 by 7016 - 2 x 100 = 6816 and keeps its proportions. A mode that is neither, such as 7,
// leaves the size unscaled.
TEST(GraphicUtils, PrintBitmapSizes)
{
    TDeviceMetrics m;
    m.HasPrinter = true;
    m.Printer = {4960, 7016, 100, 100, 600, 600};
    struct Case {
        int w, h, mode;
        TRect expected;
    };
    // In mode 1 the tighter side decides. 500 x 2000 is bound by the height: 6816 x 500 / 2000 =
    // 1704. 2000 x 500 is bound by the width: 4760 x 500 / 2000 = 1190.
    const Case cases[] = {
        {794, 1123, 0, {0, 0, 4963, 7019}},
        {794, 1123, 1, {0, 0, 4760, 6732}},
        {500, 2000, 1, {0, 0, 1704, 6816}},
        {2000, 500, 1, {0, 0, 4760, 1190}},
        {794, 1123, 7, {0, 0, 794, 1123}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrintBitmapRect(c.w, c.h, c.mode, m), c.expected) << c.w << " " << c.mode;
}

namespace {

// Counts the separate runs of clTeal along one row. A run counts at its first pixel, so its width
// doesn't matter, and one that starts at column 0 counts as well because inside begins as false.
// Teal, teal, white, teal gives 2.
int blueBlocks(const TBitmap& bmp, int row)
{
    int blocks = 0;
    bool inside = false;
    for (int x = 0; x < bmp.Width(); ++x) {
        const bool teal = bmp.Pixel(x, row) == clTeal;
        if (teal && !inside)
            ++blocks;
        inside = teal;
    }
    return blocks;
}

} // namespace

TEST(GraphicUtils, ProgressGauge)
{
    // Each pair is a percentage and the number of blocks expected, with -1 for no gauge at all.
    // Below 8 and above 100 nothing is drawn. From 8 on there is a frame, with one block for each
    // full ten: 9 gives none, 55 gives five.
    const int cases[][2] = {{7, -1}, {101, -1}, {8, 0}, {9, 0}, {55, 5}, {100, 10}};
    for (const auto& c : cases) {
        TBitmap bmp(150, 20);
        DrawProgressGauge(bmp.Canvas(), TRect(0, 0, 150, 20), c[0]);
        // Column 149 - 104 = 45 is where the left edge of the frame falls when there is one. It
        // shows a frame without blocks, as at 8 and 9, which counting blocks alone would miss.
        const bool frame = bmp.Pixel(149 - 104, 10) != clWhite;
        EXPECT_EQ(frame, c[1] >= 0) << c[0];
        // The -1 for "no gauge" also means no blocks, hence the lower limit of 0.
        EXPECT_EQ(blueBlocks(bmp, 10), qMax(0, c[1])) << c[0];
        EXPECT_EQ(bmp.Pixel(149, 10), clWhite);
    }
}

TEST(GraphicUtils, SoftButtonPlacesItsGlyph)
{
    struct Case {
        int state;
        int at;
    };
    // A 16-pixel glyph centred in 31 pixels starts at (31 - 16) / 2 = 7, rounded down. Only the
    // pressed state moves it, by one pixel right and down; the hot state stays at 7.
    for (const Case& c : {Case{kPaintNormal, 7}, Case{kPaintPressed, 8}, Case{kPaintHot, 7}}) {
        TxrSoftButtonFace face;
        face.PaintState = c.state;
        face.Glyph = TBitmap(16, 16);
        face.Glyph.Canvas().Brush().Color = clFuchsia;
        face.Glyph.Canvas().FillRect(TRect(0, 0, 16, 16));
        face.Glyph.Canvas().Brush().Color = clLime;
        // The right and bottom edges of the rectangle are exclusive, so lime covers 0 to 14 and
        // leaves a fuchsia last column and row. This is why the check below looks for the last
        // lime pixel at 14 past the start.
        face.Glyph.Canvas().FillRect(TRect(0, 0, 15, 15));
        TBitmap bmp(31, 31);
        DrawSoftButton(bmp.Canvas(), TRect(0, 0, 31, 31), face);
        EXPECT_EQ(bmp.Pixel(c.at, c.at), clLime) << c.state;
        // The pixel diagonally before the glyph must not be lime. In the pressed case this is (7,
        // 7), so a glyph that failed to move would be caught.
        EXPECT_NE(bmp.Pixel(c.at - 1, c.at - 1), clLime) << c.state;
        EXPECT_EQ(bmp.Pixel(c.at + 14, c.at + 14), clLime) << c.state;
    }
}

namespace {

// A width x 16 picture of the given colours side by side, each with a fuchsia bottom row.
TBitmap cells(std::initializer_list<TColor> colours)
{
    TBitmap bmp(int(colours.size()) * 16, 16);
    bmp.Canvas().Brush() = {clFuchsia, TBrushStyle::bsSolid};
    bmp.Canvas().FillRect(TRect(0, 0, bmp.Width(), 16));
    int left = 0;
    for (TColor c : colours) {
        bmp.Canvas().Brush().Color = c;
        // The fill stops above row 15, which keeps the fuchsia laid down first.
        bmp.Canvas().FillRect(TRect(left, 0, left + 16, 15));
        left += 16;
    }
    return bmp;
}

} // namespace

TEST(GraphicUtils, SoftButtonDrawsFromItsImageList)
{
    // The same 32 x 16 picture goes into both lists. With images 16 wide it splits into two, lime
    // at index 0 and blue at index 1; with images 32 wide it stays one image holding two cells,
    // which NumGlyphs = 2 tells the button to separate.
    TImageList single(16, 16);
    single.Add(cells({clLime, clBlue}));
    single.SetTransparentColor(clFuchsia);
    TImageList paired(32, 16);
    paired.Add(cells({clLime, clBlue}));
    paired.SetTransparentColor(clFuchsia);
    const TColor shadow = ColorToRGB(clBtnShadow);

    struct Case {
        const char* name;
        const TImageList* list;
        int numGlyphs;
        int state;
        int disabledIndex;
        int at;
        TColor expected;
    };
    // A disabled button takes its own image when it has an index for one, or the second cell when
    // the image holds two. With neither, the normal picture is drawn in the shadow colour. An
    // index of -1 stands for no disabled image.
    const Case cases[] = {
        {"normal", &single, 1, kPaintNormal, -1, 7, clLime},
        {"pressed moves one pixel", &single, 1, kPaintPressed, -1, 8, clLime},
        {"disabled image", &single, 1, kPaintDisabled, 1, 7, clBlue},
        {"disabled look", &single, 1, kPaintDisabled, -1, 7, shadow},
        {"two cells, normal", &paired, 2, kPaintNormal, -1, 7, clLime},
        {"two cells, disabled", &paired, 2, kPaintDisabled, -1, 7, clBlue},
    };
    for (const Case& c : cases) {
        TxrSoftButtonFace face;
        face.PaintState = c.state;
        face.Images = c.list;
        face.ImageIndex = 0;
        face.DisabledImageIndex = c.disabledIndex;
        face.NumGlyphs = c.numGlyphs;
        TBitmap bmp(31, 31);
        DrawSoftButton(bmp.Canvas(), TRect(0, 0, 31, 31), face);
        EXPECT_EQ(bmp.Pixel(c.at, c.at), c.expected) << c.name;
        // This is the picture's last column and its last row above the transparent one, so
        // together with the first corner it shows that the whole cell was drawn in place.
        EXPECT_EQ(bmp.Pixel(c.at + 15, c.at + 14), c.expected) << c.name;
        EXPECT_NE(bmp.Pixel(c.at - 1, c.at + 3), c.expected) << c.name << ": left of the picture";
        EXPECT_NE(bmp.Pixel(c.at + 16, c.at + 3), c.expected) << c.name << ": right of the picture";
        // Row 15 of the picture is fuchsia, the list's transparent colour, so the button's face
        // has to show through there.
        EXPECT_NE(bmp.Pixel(c.at + 3, c.at + 15), clFuchsia) << c.name << ": the transparent row";
    }

    TxrSoftButtonFace none;
    none.Images = &single;
    none.ImageIndex = 5;  // out of range: the place is kept, nothing is drawn
    TBitmap bmp(31, 31);
    DrawSoftButton(bmp.Canvas(), TRect(0, 0, 31, 31), none);
    // The centre would lie inside a picture spanning 7 to 22, so finding the face colour there
    // shows that nothing was drawn.
    EXPECT_EQ(bmp.Pixel(15, 15), ColorToRGB(clBtnFace));
}

// Text that fits comes back unchanged. Otherwise it is cut so that the rest and the dots together
// stay within the width. When not even the dots fit, as with a width of 1, they are returned all
// the same, so the result can be wider than asked for.
TEST(GraphicUtils, EllipsizeText)
{
    TBitmap bmp(10, 10);
    TCanvas& canvas = bmp.Canvas();
    canvas.Font().SetSize(10);
    EXPECT_EQ(EllipsizeText(QStringLiteral("Short"), canvas, 500), QStringLiteral("Short"));
    const QString cut = EllipsizeText(QStringLiteral("A rather long caption"), canvas, 60);
    EXPECT_TRUE(cut.endsWith(QStringLiteral("..."))) << qPrintable(cut);
    EXPECT_LE(canvas.TextWidth(cut), 60);
    EXPECT_EQ(EllipsizeText(QStringLiteral("Wide"), canvas, 1), QStringLiteral("..."));
}

// Probes take and return text, so colours appear as decimal numbers: 43520 is 0x00AA00, 255 is
// clRed and 536870911 is clNone. Each input gives one output, and tabs separate the fields within
// either of them.
TEST(GraphicUtils, ProbesEndToEnd)
{
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("HtmlToColor"), {QStringLiteral("#0a0"), QStringLiteral("red")}),
              (QStringList{QStringLiteral("43520"), QStringLiteral("536870911")}));
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("ColorToHtml"), {QStringLiteral("255"), QStringLiteral("536870911")}),
              (QStringList{QStringLiteral("#FF0000"), QString()}));
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("DrawTextCalc"),
                                {QStringLiteral("Arial\t10\t0\t100\tThe quick brown fox jumps over the lazy dog")}),
              (QStringList{QStringLiteral("The quick brown\tfox jumps over\tthe lazy dog\t45")}));
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("in.png"));
    tlytest::runProgram(QStringLiteral("convert"), {QStringLiteral("-size"), QStringLiteral("8x8"), QStringLiteral("xc:blue"), png});
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("GetGraphicClassFromStream"), {png}),
              (QStringList{QStringLiteral("TPngImage\t0")}));
    const QString gif = dir.filePath(QStringLiteral("out.gif"));
    const QStringList saved = tlytest::runProbe(QStringLiteral("SavePictureToFile"), {png + u'\t' + gif + QStringLiteral("\t4")});
    // The next line reads the first element, so an empty list must end the test here.
    ASSERT_EQ(saved.size(), 1);
    EXPECT_GT(saved[0].toInt(), 0);
    EXPECT_TRUE(tlytest::runProgram(QStringLiteral("gifsicle"), {QStringLiteral("--info"), gif}).contains(QStringLiteral("8x8")));
}

// The key of a picture's file holds what the file holds and nothing else: the bytes
// that pad a line are no part of it, the colours of a palette are.
TEST(GraphicUtils, PixelsKeyTellsPicturesApartByWhatTheirFilesHold)
{
    // Five pixels of three bytes: each line is padded by one byte.
    QImage base(5, 3, QImage::Format_RGB888);
    for (int y = 0; y < base.height(); ++y)
        for (int x = 0; x < base.width(); ++x)
            base.setPixel(x, y, qRgb(40 * x, 60 * y, 7));
    // Each change is made to a deep copy, so base stays the same for the cases that follow.
    const auto changed = [&](const std::function<void(QImage&)>& change) {
        QImage image = base.copy();
        change(image);
        return image;
    };
    QImage indexed(4, 2, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(255, 0, 0), qRgb(0, 0, 255)});
    indexed.fill(1);
    // Every pixel uses entry 1, and only that entry's colour changes. The pixel bytes of the two
    // images are equal, so a key made from them alone would not tell the images apart.
    QImage repainted = indexed.copy();
    repainted.setColor(1, qRgb(0, 255, 0));
    struct Case {
        const char* name;
        QImage before, after;
        bool same;
    };
    const Case cases[] = {
        {"the same pixels", base, base.copy(), true},
        {"other bytes in the padding", base, changed([](QImage& i) {
             // A line holds 5 x 3 = 15 bytes and is aligned to 16, so byte 15 is the padding.
             for (int y = 0; y < i.height(); ++y)
                 i.scanLine(y)[15] = uchar(0xA5 + y);
         }), true},
        {"one pixel apart", base, changed([](QImage& i) { i.setPixel(4, 2, qRgb(1, 2, 3)); }), false},
        {"the same bytes as another format", base, changed([](QImage& i) {
             // The bytes stay as they are and only their meaning changes, with red and blue
             // trading places, so the format has to be part of the key.
             i.reinterpretAsFormat(QImage::Format_BGR888);
         }), false},
        {"another resolution", base, changed([](QImage& i) { i.setDotsPerMeterY(1234); }), false},
        {"another offset", base, changed([](QImage& i) { i.setOffset(QPoint(5, 7)); }), false},
        {"another colour of the palette", indexed, repainted, false},
    };
    for (const Case& c : cases) {
        const QByteArray before = PicturePixelsKey(c.before), after = PicturePixelsKey(c.after);
        // Two empty keys would compare as equal, so a case that expects equality could pass
        // without any key having been made.
        EXPECT_FALSE(before.isEmpty()) << c.name;
        EXPECT_EQ(before == after, c.same) << c.name;
    }
    // An image carrying a text gets an empty key, meaning that it has none, and so does a null
    // image.
    EXPECT_TRUE(PicturePixelsKey(changed([](QImage& i) { i.setText("Title", "Mark"); })).isEmpty())
        << "a text goes into the file";
    EXPECT_TRUE(PicturePixelsKey(QImage()).isEmpty());
}

// A picture met before gives the bytes it gave then; everything a file of its kind
// carries (the pixels, their size, the resolution, texts, a colour space) tells
// pictures apart.
TEST(GraphicUtils, PictureBytesCacheGivesEachPictureItsOwnFile)
{
    const auto drawn = [] {
        TBitmap b(16, 16);
        b.Canvas().Brush().Color = clSkyBlue;
        b.Canvas().Ellipse(2, 2, 14, 14);
        return b;
    };
    // Changes one property of a bitmap's image and puts it into a new bitmap with the same pixel
    // format. QImage detaches on its first change, so the bitmap passed in is not affected.
    const auto withImage = [](const TBitmap& b, const std::function<void(QImage&)>& change) {
        QImage image = b.Image();
        change(image);
        TBitmap other;
        other.SetImage(image, b.PixelFormat());
        return other;
    };
    const TBitmap first = drawn();
    TBitmap onePixel = drawn();
    onePixel.SetPixel(8, 8, clRed);
    // Both bitmaps have 256 pixels of one colour, 16 x 16 and 8 x 32, so their pixel bytes agree
    // and only the dimensions differ.
    TBitmap white(16, 16), tallWhite(8, 32);
    white.Canvas().FillRect(TRect(0, 0, 16, 16));
    tallWhite.Canvas().FillRect(TRect(0, 0, 8, 32));
    struct Case {
        const char* name;
        TBitmap before, after;
    };
    const Case cases[] = {
        {"the same pixels drawn again", first, drawn()},
        {"one pixel apart", first, onePixel},
        {"the same bytes in another shape", white, tallWhite},
        {"another resolution", first, withImage(first, [](QImage& i) { i.setDotsPerMeterX(5000); })},
        {"a text the file carries", first, withImage(first, [](QImage& i) { i.setText("Title", "Mark"); })},
        {"a colour space", first, withImage(first, [](QImage& i) { i.setColorSpace(QColorSpace::SRgbLinear); })},
    };
    // One cache for both kinds: a picture's PNG is no answer for its JPEG.
    TxrPictureBytesCache cache;
    for (const int kind : {kPictureKindPng, kPictureKindJpeg}) {
        for (const Case& c : cases) {
            // The order matters: the cache has already met before when after is asked for, so a
            // key that overlooked their difference would return the wrong file. The expected bytes
            // are encoded without the cache.
            for (const TBitmap* bitmap : {&c.before, &c.after}) {
                TPicture picture;
                picture.Assign(*bitmap);
                EXPECT_EQ(cache.FileBytes(*bitmap, kind), PictureFileBytes(picture, kind)) << c.name << ", kind " << kind;
            }
        }
    }
}

// A picture met again gets the bytes kept for it, not a new encoding; another
// picture, or one too large to be looked up, is encoded anew.
TEST(GraphicUtils, PictureBytesCacheEncodesAPictureMetAgainOnce)
{
    const auto drawn = [](TColor color) {
        TBitmap b(16, 16);
        b.Canvas().Brush().Color = color;
        b.Canvas().Ellipse(2, 2, 14, 14);
        return b;
    };
    TxrPictureBytesCache cache;
    for (const int kind : {kPictureKindPng, kPictureKindJpeg}) {
        const QByteArray first = cache.FileBytes(drawn(clSkyBlue), kind);
        // QByteArray shares its buffer between copies, so an equal address means the kept bytes
        // were handed out. As first stays alive, its address can't be reused by a new encoding,
        // which also makes the inequality below reliable.
        EXPECT_EQ(cache.FileBytes(drawn(clSkyBlue), kind).constData(), first.constData())
            << "the same pixels drawn again, kind " << kind;
        EXPECT_NE(cache.FileBytes(drawn(clRed), kind).constData(), first.constData()) << "kind " << kind;
    }
    // 64 x 64 pixels of four bytes are more than a quarter of 16 KiB.
    TxrPictureBytesCache small(16 << 10);
    const TBitmap large(64, 64);
    const QByteArray once = small.FileBytes(large, kPictureKindPng);
    const QByteArray again = small.FileBytes(large, kPictureKindPng);
    EXPECT_EQ(again, once);
    // The bytes agree but sit in different buffers while both are alive, so the picture was
    // encoded twice.
    EXPECT_NE(again.constData(), once.constData());
}

// Keys and bytes up to the bound are kept, half of it for the newer ones: once those
// fill their half they become the older half and the older ones are forgotten, while
// one of the older half met again joins the newer. A value larger than half the bound
// is encoded every time, as one whose key is larger than a quarter of it.
TEST(GraphicUtils, PictureBytesCacheKeepsNoMoreThanItsBound)
{
    TxrPictureBytesCache cache(100);
    int encoded = 0;
    // The encoder counts its own calls, so encoded rises only when the cache has no answer for the
    // key.
    const auto bytes = [&](const QByteArray& key, int size) {
        return cache.Bytes(key, [&] {
            ++encoded;
            return QByteArray(size, 'x');
        });
    };
    struct Case {
        const char* name;
        QByteArray key;
        int size;
        int encodedAfter;
    };
    // Each entry counts its key's byte and its size; the halves hold 50 each.
    const Case cases[] = {
        {"new", "a", 30, 1},
        {"met before", "a", 30, 1},
        {"too large to keep", "b", 60, 2},
        {"too large, again", "b", 60, 3},
        {"fits the newer half", "c", 15, 4},
        {"kept", "c", 15, 4},
        {"the newer half full: a and c become the older", "d", 10, 5},
        {"the older half still found, and joins the newer", "a", 30, 5},
        {"the newer half full again: c is forgotten", "e", 20, 6},
        {"forgotten", "c", 15, 7},
        {"a, among the older half, still kept: the newer half full again", "a", 30, 7},
        {"e and c the older half now", "e", 20, 7},
        {"d forgotten", "d", 10, 8},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bytes(c.key, c.size), QByteArray(c.size, 'x')) << c.name;
        EXPECT_EQ(encoded, c.encodedAfter) << c.name;
    }
    TxrPictureBytesCache roomy(1000);
    encoded = 0;
    // A quarter of 1000 is 250, so this key is one byte too long, while key and value together,
    // 252 bytes, would easily fit into a half of 500.
    const QByteArray large(251, 'k');
    for (int i = 0; i < 2; ++i)
        roomy.Bytes(large, [&] {
            ++encoded;
            return QByteArray(1, 'x');
        });
    EXPECT_EQ(encoded, 2) << "a key larger than a quarter of the bound is not looked up";
}
