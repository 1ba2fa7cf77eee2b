// The label probes run end to end through xrprobe, and a label record replayed into a
// picture that ImageMagick reads back.

#include "platform/rtl/Colors.h"
#include "support/GuiTestApplication.h"
#include "xrreport/RecordBytes.h"
#include "support/TestSupport.h"

#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Visible byte and a frame record of (L, T)-(R, B): the borders that frame sets (pen width 2),
// the background and the line colour.
QString frameRecord(int L, int T, int R, int B, qint32 frame, qint32 background)
{
    return hexOf(byteField(true) + le32({L, R, T, B, frame, 0, 2, 0, 0, background, 0}));
}

// The record drawn by the probe, read back by ImageMagick: "FORMAT WIDTH HEIGHT INKBOX".
QString replayedFacts(int code, const QString& record, int width, int height, const QString& png)
{
    const QStringList out = tlytest::runProbe(QStringLiteral("DrawRecordToPng"),
                                              {QStringLiteral("%1\t%2\t%3\t%4\t%5").arg(code).arg(record).arg(width).arg(height).arg(png)});
    EXPECT_EQ(out.size(), 1);
    int exitCode = -1;
    const QString facts = tlytest::runProgram(QStringLiteral("identify"),
                                              {QStringLiteral("-format"), QStringLiteral("%m %w %h %@"), png}, &exitCode);
    EXPECT_EQ(exitCode, 0) << "ImageMagick's identify is needed to read the picture";
    return facts.trimmed();
}

} // namespace

TEST(LabelProbes, ReachTheRoutines)
{
    // "Ab" in bold Arial 10, indent 2, centred, red.
    const QString ab = hexOf(labelRecord({.text = QStringLiteral("Ab"), .fontStyle = 1, .fontName = QStringLiteral("Arial"),
                                          .indent = 2, .align = 2, .color = 0x0000FF}));
    // The same in the window-text colour.
    const QString abWindowText =
        hexOf(labelRecord({.text = QStringLiteral("Ab"), .fontStyle = 1, .fontName = QStringLiteral("Arial"),
                           .indent = 2, .align = 2, .color = qint32(rtl::clWindowText)}));
    struct Case { const char* probe; QString input; QString output; };
    const Case cases[] = {
        {"DrawForeGround",
         QStringLiteral("TXRLabel\tosWriting\tText=Ab|FontName=Arial|FontSize=10|FontBold=True|FontCharset=1|TextIndent=2|"
                        "Align=2|ForegroundColor=#FF0000"),
         ab},
        {"DrawForeGround", QStringLiteral("TXRExpression\tosWriting\tText="), hexOf(labelRecord({}))},
        // A field text with no data prints its field's name.
        {"DrawForeGround",
         QStringLiteral("TXRDBText\tosWriting\tText=Amount|FontName=|FontSize=8|TextIndent=0|ForegroundColor=#000000"),
         hexOf(labelRecord({.text = QStringLiteral("Amount"), .fontSize = 8}))},
        {"DrawForeGround", QStringLiteral("TXRLabel\tosReading\t%1\t4").arg(ab),
         QStringLiteral("Ab\t10\t1\t1\tArial\t0\t2\t2\t0\tFalse\t#FF0000")},
        // The window-text colour reads back as its current value.
        {"DrawForeGround", QStringLiteral("TXRLabel\tosReading\t%1\t4").arg(abWindowText),
         QStringLiteral("Ab\t10\t1\t1\tArial\t0\t2\t2\t0\tFalse\t#000000")},
        {"RotatedTextPoint", QStringLiteral("30\t0\t0,0,100,60\t16"), QStringLiteral("0\t50")},
        {"RotatedTextPoint", QStringLiteral("270\t0\t0,0,20,100\t16"), QStringLiteral("18\t0")},
        {"AdjustBounds", QStringLiteral("LeftPix=100|WidthPix=50|HeightPix=20|AutoSize=False\tHello"),
         QStringLiteral("100,0,150,20")},
        {"FormatValue", QStringLiteral("a + b\tftFloat\t0.00\tFalse\t3"), QStringLiteral("3.00")},
        {"FormatValue", QStringLiteral("a\tFloat\t0.00\tFalse\t3"), QStringLiteral("3")},
        {"FormatValue", QStringLiteral("a + b\tString\t{uk-UA}d mmmm yyyy\tFalse\t2024-01-05"),
         QStringLiteral("5 січня 2024")},
    };
    for (const Case& c : cases) {
        const QStringList out = tlytest::runProbe(QString::fromLatin1(c.probe), {c.input});
        ASSERT_EQ(out.size(), 1) << c.probe;
        EXPECT_EQ(out[0], c.output) << c.probe << " " << qPrintable(c.input);
    }
}

TEST(LabelProbes, ARecordReplaysIntoAPicture)
{
    tlytest::ensureGuiApplication();
    // Visible byte, frame record (10, 5)-(110, 35) without borders or background, then
    // the label record: "Ab" in Arial 20, red, left-aligned, indent 2.
    const QString record = frameRecord(10, 5, 110, 35, 0, 0x1FFFFFFF) +
                           hexOf(labelRecord({.text = QStringLiteral("Ab"), .fontSize = 20, .fontName = QStringLiteral("Arial"),
                                              .indent = 2, .color = 0x0000FF}));
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("label.png"));
    const QString facts = replayedFacts(101, record, 120, 40, png);
    const QStringList parts = facts.split(u' ');
    ASSERT_EQ(parts.size(), 4) << facts.toStdString();
    EXPECT_EQ(parts[0], QStringLiteral("PNG"));
    EXPECT_EQ(parts[1], QStringLiteral("120"));
    EXPECT_EQ(parts[2], QStringLiteral("40"));
    // The ink: WxH+X+Y, starting two pixels (the indent) in from the left edge at 10.
    const QStringList box = parts[3].split(QRegularExpression(QStringLiteral("[x+]")));
    ASSERT_EQ(box.size(), 4);
    const int x = box[2].toInt(), y = box[3].toInt(), w = box[0].toInt(), h = box[1].toInt();
    EXPECT_GE(x, 12);
    EXPECT_LE(x, 14);
    EXPECT_GE(y, 5);
    EXPECT_LE(x + w, 110);
    EXPECT_LE(y + h, 35);
    int red = 0;
    const QImage image(png);
    for (int j = 0; j < image.height(); ++j)
        for (int i = 0; i < image.width(); ++i)
            red += image.pixel(i, j) == qRgb(255, 0, 0);
    EXPECT_GT(red, 20);
}

TEST(LabelProbes, OtherCodesShowTheirFrameOnly)
{
    tlytest::ensureGuiApplication();
    QTemporaryDir dir;
    // A record of code 100 (a chart, a barcode): green background inside borders.
    EXPECT_EQ(replayedFacts(100, frameRecord(10, 5, 60, 25, 15, 0x00FF00), 80, 40, dir.filePath(QStringLiteral("f.png"))),
              QStringLiteral("PNG 80 40 50x20+10+5"));
}
