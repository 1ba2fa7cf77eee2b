// File icons: the theme's icon of a folder, the images of an icon file made by
// ImageMagick, the icon groups of a small Windows library checked against icoutils'
// wrestool and python3-PIL, and resource sections that lie.

#include "support/GuiTestApplication.h"
#include "support/TestSupport.h"
#include "tools/xrprobe/xrreport/CalcReport.h"
#include "platform/graphics/Bitmap.h"
#include "platform/rtl/rtlStreams.h"
#include "xrreport/model/xrFileIcons.h"
#include "xrreport/model/xrIconResources.h"
#include "xrreport/model/xrImages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

QByteArray fixture()
{
    rtl::TMemoryStream file;
    file.LoadFromFile(tlytest::fixturePath(QStringLiteral("icons/icon_library.dll")));
    return file.Data();
}

// The RGB of the pixel at (x, y) of a picture file as python3-PIL reads it: "R G B".
QString pilPixel(const QString& path, const QString& selectSize, int x, int y)
{
    int rc = -1;
    const QString out = tlytest::runProgram(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import sys; from PIL import Image; im = Image.open(sys.argv[1]); im.verify(); "
                        "im = Image.open(sys.argv[1]); s = sys.argv[2]\n"
                        "if s: im.size = tuple(map(int, s.split('x')))\n"
                        "p = im.convert('RGB').getpixel((int(sys.argv[3]), int(sys.argv[4]))); "
                        "print(im.size[0], im.size[1], *p)"),
         path, selectSize, QString::number(x), QString::number(y)},
        &rc);
    if (rc != 0)
        ADD_FAILURE() << "python3-PIL could not read " << qPrintable(path) << ": " << qPrintable(out);
    return out.trimmed();
}

QString bitmapPixel(const rtl::TBitmap& bitmap, int x, int y)
{
    const QRgb c = bitmap.Image().pixel(x, y);
    return QStringLiteral("%1 %2 %3 %4 %5").arg(bitmap.Width()).arg(bitmap.Height()).arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
}

} // namespace

TEST(FileIcon, AFoldersThemeIconAtBothSizes)
{
    tlytest::ensureGuiApplication();
    QTemporaryDir dir;
    for (const auto& [index, side] : {std::pair{-2, 16}, std::pair{-5, 16}, std::pair{-1, 32}}) {
        const rtl::TBitmap icon = FileIconBitmap(dir.path(), index);
        EXPECT_EQ(icon.Width(), side) << index;
        EXPECT_EQ(icon.Height(), side) << index;
        bool inked = false;
        for (int y = 0; y < icon.Height(); ++y)
            for (int x = 0; x < icon.Width(); ++x)
                inked = inked || icon.Pixel(x, y) != rtl::clWhite;
        EXPECT_TRUE(inked) << "the folder icon is blank at " << index;
    }
    EXPECT_TRUE(FileIconBitmap(dir.filePath(QStringLiteral("missing")), -1).Empty());
    EXPECT_TRUE(FileIconBitmap(dir.path(), 0).Empty()) << "a folder holds no icon images";
}

TEST(FileIcon, TheSecondImageOfAThreeImageIconFile)
{
    tlytest::ensureGuiApplication();
    QTemporaryDir dir;
    const QString ico = dir.filePath(QStringLiteral("three.ico"));
    int rc = -1;
    tlytest::runProgram(QStringLiteral("convert"),
                        {QStringLiteral("-size"), QStringLiteral("16x16"), QStringLiteral("xc:red"),
                         QStringLiteral("-size"), QStringLiteral("24x24"), QStringLiteral("xc:lime"),
                         QStringLiteral("-size"), QStringLiteral("48x48"), QStringLiteral("xc:blue"), ico},
                        &rc);
    if (rc != 0)
        TLY_CHECKER_MISSING("ImageMagick");
    const rtl::TBitmap second = FileIconBitmap(ico, 1);
    EXPECT_EQ(bitmapPixel(second, 5, 5), pilPixel(ico, QStringLiteral("24x24"), 5, 5));
    EXPECT_EQ(bitmapPixel(second, 5, 5), QStringLiteral("24 24 0 255 0"));
    EXPECT_EQ(FileIconBitmap(ico, 2).Width(), 48);
    EXPECT_TRUE(FileIconBitmap(ico, 3).Empty());

    // Through the object, as a run draws it: dropped after use.
    TCalcReport report;
    TXRFileIcon icon(&report);
    icon.SetSource(ico);
    icon.SetIconIndex(1);
    icon.SetObjectState(osWriting);
    icon.LoadPicture();
    EXPECT_EQ(icon.Bitmap().Width(), 24);
    rtl::TRect r(0, 0, 30, 30);
    icon.DrawForeGround(nullptr, r);
    EXPECT_TRUE(icon.Bitmap().Empty());
}

// The library's recipe is beside it (make_icon_library.py); wrestool extracts each group.
TEST(FileIcon, IconGroupsOfAWindowsLibraryMatchWrestool)
{
    tlytest::ensureGuiApplication();
    QTemporaryDir dir;
    const QString library = tlytest::fixturePath(QStringLiteral("icons/icon_library.dll"));
    int rc = -1;
    const QString listing = tlytest::runProgram(QStringLiteral("wrestool"), {QStringLiteral("-l"), library}, &rc);
    if (rc != 0)
        TLY_CHECKER_MISSING("icoutils");
    EXPECT_EQ(listing.count(QLatin1String("type=group_icon")), 2);
    const char* names[] = {"101", "102"};
    for (int index = 0; index < 2; ++index) {
        SCOPED_TRACE(index);
        const QString out = dir.filePath(QStringLiteral("g%1.ico").arg(index));
        tlytest::runProgram(QStringLiteral("wrestool"),
                            {QStringLiteral("-x"), QStringLiteral("--type=14"),
                             QStringLiteral("--name=") + QLatin1String(names[index]), QStringLiteral("-o"), out, library},
                            &rc);
        ASSERT_EQ(rc, 0);
        const rtl::TBitmap icon = FileIconBitmap(library, index);
        for (const QPoint p : {QPoint(0, 0), QPoint(5, 5), QPoint(31, 31)})
            EXPECT_EQ(bitmapPixel(icon, p.x(), p.y()), pilPixel(out, QStringLiteral("32x32"), p.x(), p.y()));
    }
    EXPECT_EQ(bitmapPixel(FileIconBitmap(library, 0), 5, 5), QStringLiteral("32 32 0 0 255"));
    EXPECT_TRUE(FileIconBitmap(library, 2).Empty());
}

// Every offset and count of a resource section lies in turn: no icon, never a read
// outside the data.
TEST(FileIcon, LyingResourceSectionsGiveNoIcon)
{
    const QByteArray good = fixture();
    ASSERT_FALSE(ProgramIconGroupImage(good, 0).isEmpty());
    const quint32 pe = qFromLittleEndian<quint32>(good.constData() + 0x3C);
    const qint64 optional = pe + 24;
    const qint64 section = optional + 224;
    const qint64 rsrc = 0x200;
    struct Case {
        const char* name;
        qint64 at;
        quint32 value;
        int bytes;
    };
    const Case cases[] = {
        {"PE header past the end", 0x3C, 0xFFFFFFF0u, 4},
        {"section count past the headers", pe + 6, 0xFFFF, 2},
        {"optional header size past the data", pe + 20, 0xFFFF, 2},
        {"no resource directory", optional + 92, 2, 4},
        {"resource address outside every section", optional + 96 + 16, 0x7FFFF000u, 4},
        {"section raw data past the end", section + 20, 0x7FFFFFF0u, 4},
        {"section raw size shorter than the directory", section + 16, 8, 4},
        {"type entries past the section", rsrc + 14, 0xFFFF, 2},
        {"type directory offset past the section", rsrc + 20, 0x8FFFFFF0u, 4},
        {"data entry pointing outside", rsrc + 16 + 8 + 4, 0x80000000u | 0x7FFFFFF0u, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bad = good;
        if (c.bytes == 4)
            qToLittleEndian(c.value, bad.data() + c.at);
        else
            qToLittleEndian(quint16(c.value), bad.data() + c.at);
        for (int index = 0; index < 3; ++index)
            EXPECT_TRUE(ProgramIconGroupImage(bad, index).isEmpty());
    }
    // Cut anywhere before the first group's directory ends: wrestool -l places it at
    // 0x36E8 of the loaded library, 34 bytes long; the section is loaded at 0x1000
    // from the file's 0x200.
    for (qsizetype cut = 0; cut < 0x36E8 - 0x1000 + 0x200 + 34; cut += 97)
        EXPECT_TRUE(ProgramIconGroupImage(good.left(cut), 0).isEmpty()) << cut;
    // An icon file whose image lies outside, or whose count is larger than its entries.
    QByteArray ico = QByteArray::fromHex("000001000100") + QByteArray::fromHex("10100000010020000001000016000000");
    EXPECT_TRUE(IconFileImage(ico, 0).isEmpty());
    EXPECT_TRUE(IconFileImage(QByteArray::fromHex("000001000500"), 3).isEmpty());
}
