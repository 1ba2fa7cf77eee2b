// The probes of check boxes, shapes, pictures and file icons, run end to end through
// xrprobe; a drawn record is read back with ImageMagick.

#include "xrreport/RecordBytes.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(PictureProbes, ReachTheRoutines)
{
    const QString library = tlytest::fixturePath(QStringLiteral("icons/icon_library.dll"));
    // The input is one tab-separated text, and the output is the single line that the probe must
    // print.
    struct Case {
        const char* probe;
        QString input;
        QString output;
    };
    // A record of an engine before 3 has no auto-size byte.
    const QByteArray olderImage = byteField(true) + byteField(true) + byteField(true) + le32({0});
    // With osWriting the third field sets properties and the answer is the record in hex. With
    // osReading the record goes in and the values read come out. The final 7 for the older image
    // matches its three flag bytes plus a four-byte integer.
    const Case cases[] = {
        {"DrawForeGround", QStringLiteral("TXRCheckbox\tosWriting\tChecked=True"), hexOf(checkboxRecord({.checked = true}))},
        {"DrawForeGround",
         QStringLiteral("TXRShape\tosWriting\tRect=10,10,20,20|PenWidth=3|Shape=2|BackgroundColor=#FFFFFF|LineColor=#000000"),
         hexOf(shapeRecord({.left = 10, .right = 20, .top = 10, .bottom = 20, .penWidth = 3, .shape = 2}))},
        {"DrawForeGround", QStringLiteral("TXRImage\tosWriting\tCenter=True"), hexOf(imageRecord({.center = true}))},
        {"DrawForeGround",
         QStringLiteral("TXRCheckbox\tosReading\t%1\t2").arg(hexOf(checkboxRecord({.transparent = true, .color = 0xFF}))),
         QStringLiteral("True\tFalse\t#000000\t6")},
        {"DrawForeGround", QStringLiteral("TXRImage\tosReading\t%1\t2").arg(hexOf(olderImage)),
         QStringLiteral("True\tTrue\tTrue\tFalse\t0x0\t7")},
        {"FileIconBitmap", library + QStringLiteral("\t1"), QStringLiteral("32x32")},
        {"ProgramIconGroupImage", library + QStringLiteral("\t5"), QString()},
    };
    for (const Case& c : cases) {
        const QStringList out = tlytest::runProbe(QString::fromLatin1(c.probe), {c.input});
        // Stops before out[0] is read from an empty list. An empty expected output still has to
        // arrive as one line.
        ASSERT_EQ(out.size(), 1) << c.probe;
        EXPECT_EQ(out[0], c.output) << c.probe << " " << qPrintable(c.input);
    }
}

TEST(PictureProbes, DrawsAShapeRecordToPng)
{
    // The directory must outlive the ImageMagick call below, because its destructor removes the
    // picture.
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("shape.png"));
    // Visible, rectangle (2, 3)-(12, 9), pen 1 solid copy, solid brush, Shape 0, blue
    // fill, red line.
    const QString record = QString::fromLatin1(
        (QByteArray(1, '\1') + le32({2, 12, 3, 9, 0, 1, 0, 0, 0, 0, 0, 0xFF0000, 0x0000FF})).toHex());
    // The record stores left, right, top, bottom, while the probe answers left, top, right,
    // bottom: 2, 12, 3, 9 comes back as 2,3,12,9.
    const QStringList out =
        tlytest::runProbe(QStringLiteral("DrawRecordToPng"), {QStringLiteral("106\t%1\t16\t12\t%2").arg(record, png)});
    ASSERT_EQ(out, QStringList{QStringLiteral("2,3,12,9")});
    int rc = -1;
    // Four pixels are sampled: the line at the top left corner, the fill inside, the background
    // outside, and (12, 9), which stays white because the right and bottom edges are not part of
    // the shape. Colours in the record keep red in the low byte, so 0x0000FF is drawn as FF0000.
    const QString pixels = tlytest::runProgram(
        QStringLiteral("convert"),
        {png, QStringLiteral("-format"), QStringLiteral("%[hex:p{2,3}] %[hex:p{5,5}] %[hex:p{1,1}] %[hex:p{12,9}]"),
         QStringLiteral("info:")},
        &rc);
    if (rc != 0)
        TLY_CHECKER_MISSING("ImageMagick");
    EXPECT_EQ(pixels, QStringLiteral("FF0000 0000FF FFFFFF FFFFFF"));
}
