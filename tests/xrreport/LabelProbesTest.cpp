// The label probes run end to end through xrprobe, and a label record replayed into a
// picture that ImageMagick reads back.

#include "support/GuiTestApplication.h"
#include "support/TestSupport.h"

#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString int32Hex(qint32 v)
{
    QString s;
    for (int i = 0; i < 4; ++i)
        s += QStringLiteral("%1").arg(quint8(quint32(v) >> (8 * i)), 2, 16, QLatin1Char('0')).toUpper();
    return s;
}

QString utf16Hex(const QString& text)
{
    QString s = int32Hex(qint32(text.size()));
    for (const QChar c : text)
        s += int32Hex(c.unicode()).left(4);
    return s;
}

// Visible byte and a frame record of (L, T)-(R, B): the borders that frame sets (pen width 2),
// the background and the line colour.
QString frameRecord(int L, int T, int R, int B, qint32 frame, qint32 background)
{
    return QStringLiteral("01") + int32Hex(L) + int32Hex(R) + int32Hex(T) + int32Hex(B) + int32Hex(frame) +
           int32Hex(0) + int32Hex(2) + int32Hex(0) + int32Hex(0) + int32Hex(background) + int32Hex(0);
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
    struct Case { const char* probe; const char* input; const char* output; };
    const Case cases[] = {
        {"DrawForeGround",
         "TXRLabel\tosWriting\tText=Ab|FontName=Arial|FontSize=10|FontBold=True|FontCharset=1|TextIndent=2|Align=2|"
         "ForegroundColor=#FF0000",
         "02000000410062000A00000001000000010000000500000041007200690061006C000000000002000000020000000000000000FF000000"},
        {"DrawForeGround", "TXRExpression\tosWriting\tText=", "00000000"},
        // A field text with no data prints its field's name.
        {"DrawForeGround", "TXRDBText\tosWriting\tText=Amount|FontName=|FontSize=8|TextIndent=0|ForegroundColor=#000000",
         "0600000041006D006F0075006E0074000800000000000000010000000000000000000000000000000000000000000000"
         "0000000000"},
        {"DrawForeGround",
         "TXRLabel\tosReading\t02000000410062000A00000001000000010000000500000041007200690061006C0000000000020000000200"
         "00000000000000FF000000\t4",
         "Ab\t10\t1\t1\tArial\t0\t2\t2\t0\tFalse\t#FF0000"},
        // The window-text colour reads back as its current value.
        {"DrawForeGround",
         "TXRLabel\tosReading\t02000000410062000A00000001000000010000000500000041007200690061006C0000000000020000000200"
         "00000000000000080000FF\t4",
         "Ab\t10\t1\t1\tArial\t0\t2\t2\t0\tFalse\t#000000"},
        {"RotatedTextPoint", "30\t0\t0,0,100,60\t16", "0\t50"},
        {"RotatedTextPoint", "270\t0\t0,0,20,100\t16", "18\t0"},
        {"AdjustBounds", "LeftPix=100|WidthPix=50|HeightPix=20|AutoSize=False\tHello", "100,0,150,20"},
        {"FormatValue", "a + b\tftFloat\t0.00\tFalse\t3", "3.00"},
        {"FormatValue", "a\tFloat\t0.00\tFalse\t3", "3"},
        {"FormatValue", "a + b\tString\t{uk-UA}d mmmm yyyy\tFalse\t2024-01-05", "5 січня 2024"},
    };
    for (const Case& c : cases) {
        const QStringList out = tlytest::runProbe(QString::fromLatin1(c.probe), {QString::fromUtf8(c.input)});
        ASSERT_EQ(out.size(), 1) << c.probe;
        EXPECT_EQ(out[0].toStdString(), std::string(c.output)) << c.probe << " " << c.input;
    }
}

TEST(LabelProbes, ARecordReplaysIntoAPicture)
{
    tlytest::ensureGuiApplication();
    // Visible byte, frame record (10, 5)-(110, 35) without borders or background, then
    // the label record: "Ab" in Arial 20, red, left-aligned, indent 2.
    const QString record = frameRecord(10, 5, 110, 35, 0, 0x1FFFFFFF) + utf16Hex(QStringLiteral("Ab")) + int32Hex(20) +
                           int32Hex(0) + int32Hex(1) + utf16Hex(QStringLiteral("Arial")) + int32Hex(0) + int32Hex(2) +
                           int32Hex(0) + int32Hex(0) + QStringLiteral("00") + int32Hex(0x0000FF);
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
