// The fixed objects, stream tails and image keys of the PDF writer, on exact bytes.
#include "export/pdf/PdfObjects.h"
#include "platform/graphics/Graphics.h"
#include "support/TestSupport.h"

#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace xrpdf;

// Compares the bytes built for a PDF's fixed objects, stream endings and image entries with text
// written out in the tests, so that a changed line end, blank or key order shows as a failure.
// Each test calls one function on its own values and leaves nothing behind for the next. Deflated
// data is checked another way: its length and framing are taken apart here, and python3's zlib
// then unpacks it for comparison with the body that went in.
TEST(PdfObjects, CatalogIsObjectOne)
{
    EXPECT_EQ(CatalogObject(), QByteArray("1 0 obj\r\n<< /Type /Catalog\r\n/Pages 3 0 R\r\n>>\r\nendobj\r\n"));
}

TEST(PdfObjects, InfoKeysInTheirOrder)
{
    const TPdfInfo info{QStringLiteral("Smith) Jones"), QStringLiteral("Producer"), QStringLiteral("Creator"),
                        QStringLiteral("Title"), QStringLiteral("20261214133605")};
    // The parenthesis in the author's name is escaped, since a bare one would end the PDF string
    // early. Keywords and subject get no value here and still come out, as empty strings.
    EXPECT_EQ(InfoObject(info), QByteArray("2 0 obj\r\n"
                                           "<< /Author (Smith\\) Jones)\r\n"
                                           "/Producer (Producer)\r\n"
                                           "/Creator (Creator)\r\n"
                                           "/Title (Title)\r\n"
                                           "/Keywords ()\r\n"
                                           "/Subject ()\r\n"
                                           "/CreationDate (D:20261214133605)\r\n"
                                           ">>\r\n"
                                           "endobj\r\n"));
}

TEST(PdfObjects, PlainStreamTail)
{
    // The length counts the body alone: "BT", "ET" and two line ends of two bytes each make 8.
    EXPECT_EQ(StreamTail("BT\r\nET\r\n", false),
              QByteArray("/Length 8\r\n>>\r\nstream\r\nBT\r\nET\r\nendstream\r\n"));
}

// The deflated bytes are the zlib format that python's zlib reads back to the body,
// marked as made at the default level and within a few per cent of zlib's own size at
// that level, and an empty line precedes "endstream".
TEST(PdfObjects, DeflatedStreamTailIsTheZlibFormatAtTheDefaultLevel)
{
    QByteArray body;
    for (int i = 0; i < 200; ++i)
        body += "0.50 0.50 0.50 rg\r\n" + QByteArray::number(i * 7) + " 10.00 Td\r\n";
    const QByteArray tail = StreamTail(body, true);
    const QByteArray head = "/Length ";
    ASSERT_TRUE(tail.startsWith(head));
    const int lengthEnd = tail.indexOf("\r\n");
    // The length is read from the tail itself, so the checks below show whether it leads exactly
    // to the end of the data.
    const int length = tail.mid(head.size(), lengthEnd - head.size()).toInt();
    const QByteArray keys = "/Filter /FlateDecode\r\n>>\r\nstream\r\n";
    ASSERT_EQ(tail.mid(lengthEnd + 2, keys.size()), keys);
    const int start = lengthEnd + 2 + keys.size();
    // A length wrong by even one byte would shift this remainder and fail the comparison.
    EXPECT_EQ(tail.mid(start + length), QByteArray("\r\nendstream\r\n"));

    const QByteArray deflated = tail.mid(start, length);
    // The header's level field: 2 is the default level.
    ASSERT_GE(deflated.size(), 2);
    // The top two bits of 9C (1001 1100) hold the level, binary 10. The low bits make the pair a
    // multiple of 31, as zlib asks: 0x789C is 30876, or 31 x 996.
    EXPECT_EQ(deflated.left(2).toHex(), QByteArray("789c"));
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    ASSERT_FALSE(python.isEmpty()) << "python3 is needed to check deflate";
    const QString script = QStringLiteral(
        "import sys, zlib\nd = zlib.decompress(sys.stdin.buffer.read())\n"
        "sys.stdout.write(d.hex() + ' ' + str(len(zlib.compress(d))))");
    // The script prints the unpacked body in hex, a blank, and the size zlib itself needs. Hex has
    // no blanks, so the split gives two parts.
    const QStringList read =
        tlytest::runProgram(python, {QStringLiteral("-c"), script}, nullptr, deflated).split(QLatin1Char(' '));
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read[0].toLatin1(), body.toHex());
    EXPECT_LE(deflated.size(), read[1].toInt() * 1.05);
}

TEST(PdfObjects, IndexedColourSpaceHasAll256Entries)
{
    // Both colours given are padded to two digits a component, and the other 254 entries are
    // filled with black.
    const QByteArray space = IndexedColorSpace({qRgb(255, 0, 0), qRgb(0, 0x80, 0x0F)});
    ASSERT_TRUE(space.startsWith("[/Indexed /DeviceRGB 255 <FF0000 00800F 000000 000000 "));
    EXPECT_TRUE(space.endsWith("000000 >]"));
    EXPECT_EQ(space.indexOf('<'), 25);
    // Each of the 256 entries takes six digits and a blank, so 256 x 7 = 1792, and the two
    // brackets make 1794. The 1 taken off is the closing "]".
    EXPECT_EQ(space.size() - 25 - 1, 1794);  // the palette text, "<" to ">"
}

TEST(PdfObjects, AnImageWithoutPaletteIsInvalid)
{
    // The exception is caught by hand because its message is checked too, not just its type.
    try {
        IndexedColorSpace({});
        FAIL() << "no exception";
    } catch (const rtl::Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("ExpErr-00004: Invalid image."));
    }
}

TEST(PdfObjects, ColourKeyMaskWritesEachComponentTwice)
{
    // A colour key mask holds a lowest and a highest value for each component, so equal pairs
    // select exactly one colour.
    EXPECT_EQ(ColorKeyMask(255, 0, 128), QByteArray("/Mask [255 255 0 0 128 128]"));
}
