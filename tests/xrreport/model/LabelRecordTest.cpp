// The label record in the page stream: its bytes written out by hand, read back in
// the current and the legacy layout, the "NEED_CALC:" anchors of values that wait for
// the page count, and the second pass's rewrite at the recorded length.

#include "platform/graphics/QtCanvas.h"
#include "support/GuiTestApplication.h"
#include "support/TestSupport.h"
#include "tools/xrprobe/xrreport/CalcReport.h"
#include "xrreport/model/xrFieldTexts.h"
#include "xrreport/model/xrLabel.h"
#include "xrreport/model/xrLabelRecord.h"
#include "xrreport/model/xrPageStream.h"
#include "xrreport/model/xrReportOptions.h"
#include "xrreport/model/xrReportState.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Qt needs a QGuiApplication before fonts can be used, and these tests draw text into pictures, so
// the constructor sees to it before a test body runs.
struct LabelRecordTest : ::testing::Test {
    LabelRecordTest() { tlytest::ensureGuiApplication(); }
};

// Label "Ab", Arial 10, bold, charset 1, angle 0, indent 2, centred, top, no wrap, red.
const char* const GoldenAb = "02000000" "41006200" "0A000000" "01000000" "01000000" "05000000"
                             "41007200690061006C00" "00000000" "02000000" "02000000" "00000000" "00" "FF000000";

// Sets just the values in which the golden record is of interest. Angle, vertical alignment and
// word wrap keep the label's defaults, which the golden bytes show as zero, so a changed default
// breaks the byte comparison too.
void makeAb(TXRLabel& label)
{
    label.SetText(QStringLiteral("Ab"));
    label.SetFontName(QStringLiteral("Arial"));
    label.SetFontSize(10);
    label.SetFontBold(true);
    label.SetFontCharset(1);
    label.SetTextIndent(2);
    label.SetAlign(2);
    label.SetForegroundColor(QStringLiteral("#FF0000"));
}

// Empties the stream first, so the result holds this one record and nothing from an earlier call.
// DrawForeGround in the osWriting state needs no canvas here, and it writes the label record
// alone, without the visible byte and frame record that Draw puts before it. The label is left in
// osWriting.
QByteArray record(TCalcReport& report, TXRLabel& label)
{
    report.PageStream.SetSize(0);
    label.SetObjectState(osWriting);
    rtl::TRect r;
    label.DrawForeGround(nullptr, r);
    return report.PageStream.Data();
}

// Puts the bytes into the stream and rewinds it, since writing leaves the position at the end. The
// major version picks the layout the reader expects: the tests pass 4 for the current one and 2
// for the legacy one. It is set on the report and on its options alike, so the two agree.
void startReading(TCalcReport& report, const QByteArray& bytes, int major)
{
    report.PageStream.SetSize(0);
    report.PageStream.WriteBytes(bytes);
    report.PageStream.SetPosition(0);
    report.MakeStatic(QStringLiteral("%1.0.0.0").arg(major));
    report.ReportOptions()->SetEngineVersion(report.EngineVersion());
}

// The label record at the stream's position drawn on a white picture of the given size.
QImage replayed(TCalcReport& report, int width, int height)
{
    // A fresh label has no text or font of its own to draw, so what appears in the picture comes
    // from the record. The caller must have placed the stream at the record's start.
    TXRLabel label(&report);
    label.SetObjectState(osDrawing);
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    rtl::TQtCanvas canvas(&image);
    rtl::TRect out(0, 0, width, height);
    label.DrawForeGround(&canvas, out);
    return image;
}

} // namespace

TEST_F(LabelRecordTest, WritesTheRecordByteForByte)
{
    TCalcReport report;
    TXRLabel label(&report);
    makeAb(label);
    const QByteArray bytes = record(report, label);
    EXPECT_EQ(bytes.size(), 55);
    EXPECT_EQ(bytes.toHex().toUpper(), QByteArray(GoldenAb));

    // No colour: the system's window-text colour stands in.
    label.SetForegroundColor(QString());
    // Eight hex digits are the last four bytes, the colour field. The system colour 0xFF000008 is
    // stored low byte first, hence 08 00 00 FF.
    EXPECT_EQ(record(report, label).toHex().toUpper().right(8), QByteArray("080000FF"));

    // An empty text ends the record after its length: four zero bytes, with no font, alignment or
    // colour behind them. The reader has to stop at the same point.
    label.SetText(QString());
    EXPECT_EQ(record(report, label).toHex(), QByteArray("00000000"));
}

// Decodes the record with a second, independent reader, so that a mistake shared by the writer and
// reader under test would still show. The "<" in the formats means little-endian without padding,
// which makes the tail after the font name 4 x 4 + 1 + 4 = 21 bytes. For "Ab" and "Arial" the
// position runs 8, 24, 34, 55, and the final True says that nothing is left over.
TEST_F(LabelRecordTest, PythonReadsTheRecordAsWritten)
{
    TCalcReport report;
    TXRLabel label(&report);
    makeAb(label);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("record.bin"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(record(report, label));
    // Closing flushes the buffered bytes to disk; the Python process opens the file by its path
    // and could otherwise find it empty or short.
    file.close();
    const char* script = R"(
import struct, sys
b = open(sys.argv[1], 'rb').read()
n, = struct.unpack_from('<i', b, 0); text = b[4:4 + 2 * n].decode('utf-16-le'); p = 4 + 2 * n
size, style, charset, m = struct.unpack_from('<iiii', b, p); p += 16
name = b[p:p + 2 * m].decode('utf-16-le'); p += 2 * m
angle, indent, align, valign, wrap, colour = struct.unpack_from('<iiiiBI', b, p); p += 21
print(text, size, style, charset, name, angle, indent, align, valign, wrap, '%08X' % colour, p == len(b))
)";
    int exitCode = -1;
    const QString out = tlytest::runProgram(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(script), path},
                                            &exitCode);
    ASSERT_EQ(exitCode, 0) << "python3 is needed to read the record";
    EXPECT_EQ(out.trimmed(), QStringLiteral("Ab 10 1 1 Arial 0 2 2 0 0 000000FF True"));
}

// Each case starts from a fresh report and label, so no value can carry over from the case before.
// The style is the number the record holds: 1 in the golden record, 2 in the legacy one.
TEST_F(LabelRecordTest, ReadsTheRecordBack)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        int major;
        QString text, fontName, foreground;
        qint32 size, style, charset, align;
    };
    const Case cases[] = {
        {"current layout", QByteArray::fromHex(GoldenAb), 4, QStringLiteral("Ab"), QStringLiteral("Arial"),
         QStringLiteral("#FF0000"), 10, 1, 1, 2},
        {"empty text reads the defaults", QByteArray::fromHex("00000000"), 4, QString(), QString(), QString(), 10, 0, 1, 0},
        // Engine 2: single-byte strings, the legacy colour index (9, red) before the size, no colour after.
        {"legacy layout", QByteArray::fromHex("0200000041620900000008000000020000000100000005000000417269616C"
                                              "00000000020000000100000000000000" "01"),
         2, QStringLiteral("Ab"), QStringLiteral("Arial"), QStringLiteral("#FF0000"), 8, 2, 1, 1},
    };
    for (const Case& c : cases) {
        TCalcReport report;
        TXRLabel label(&report);
        startReading(report, c.bytes, c.major);
        label.SetObjectState(osReading);
        // The record holds no position, so the label must take its bounds from the rectangle
        // passed in. The uneven numbers would show up swapped or dropped edges.
        rtl::TRect r(5, 6, 50, 20);
        label.DrawForeGround(nullptr, r);
        EXPECT_EQ(label.Text(), c.text) << c.name;
        EXPECT_EQ(label.FontName(), c.fontName) << c.name;
        EXPECT_EQ(label.ForegroundColor(), c.foreground) << c.name;
        EXPECT_EQ(label.FontSize(), c.size) << c.name;
        EXPECT_EQ(label.FontStyle(), c.style) << c.name;
        EXPECT_EQ(label.FontCharset(), c.charset) << c.name;
        EXPECT_EQ(label.Align(), c.align) << c.name;
        EXPECT_EQ(label.ClientRect(), rtl::TRect(5, 6, 50, 20)) << c.name;
        // The reader must use up exactly its own bytes, because on a real page the next record
        // starts right behind this one.
        EXPECT_EQ(report.PageStream.Remaining(), 0) << c.name;
    }
}

TEST_F(LabelRecordTest, AShortRecordStopsThePage)
{
    const QByteArray whole = QByteArray::fromHex(GoldenAb);
    // The cuts fall into different fields of the 55 bytes: 2 inside the text length, 10 inside the
    // font size (bytes 8 to 11), 30 inside the font name (24 to 33), and 54 leaves the closing
    // colour one byte short.
    for (const int cut : {2, 10, 30, 54}) {
        TCalcReport report;
        TXRLabel label(&report);
        startReading(report, whole.left(cut), 4);
        label.SetObjectState(osDrawing);
        rtl::TRect r(0, 0, 10, 10);
        try {
            label.DrawForeGround(nullptr, r);
            // Reached only when no exception was thrown, that is, when a truncated record was
            // taken for a whole one.
            ADD_FAILURE() << "cut at " << cut;
        } catch (const EInvalidReportStructure& e) {
            EXPECT_EQ(e.Message(), InvalidReportStructureMessage);
        }
    }
}

// Follows a value through both passes: it is written with a marker, its position is noted as an
// anchor, and later the final text is put over it in place. The seven bytes in front make sure the
// anchor is a position in the whole stream and not zero by chance.
TEST_F(LabelRecordTest, ValuesThatWaitForThePageCountAreAnchoredAndRewritten)
{
    TCalcReport report;
    report.PageStream.WriteBytes(QByteArray(7, '\0'));  // whatever came before on the page
    TXRExpression expression(&report);
    // The inner quotes make this a string literal of the expression language, so the recorded text
    // has the words without the quotes.
    expression.SetText(QStringLiteral("'Page 3 of <<<page_count>>>'"));
    expression.SetAlign(1);
    report.FDoublePass = true;
    report.FDoublePassComponents.append(&expression);
    expression.SetObjectState(osWriting);
    rtl::TRect r;
    expression.DrawForeGround(nullptr, r);
    ASSERT_EQ(report.FDoublePassAnchors.size(), 1);
    EXPECT_EQ(report.FDoublePassAnchors[0].StreamPos, 7);
    EXPECT_EQ(report.FDoublePassAnchors[0].Component, &expression);

    qint32 align = -1;
    const QString recorded = ReadAnchoredText(report.PageStream, 7, align);
    EXPECT_EQ(recorded, QStringLiteral("NEED_CALC:Page 3 of <<<page_count>>>"));
    // The prefix has 10 characters, "Page 3 of " has 10 and the page count mark 16, together 36.
    // This length is all the room the second pass has.
    EXPECT_EQ(recorded.size(), 36);
    EXPECT_EQ(align, 1);

    // While the first pass runs the page shows a placeholder.
    const QByteArray page = report.PageStream.Data().mid(7);
    {
        TCalcReport replay;
        replay.PageStream.WriteBytes(page);
        replay.PageStream.SetPosition(0);
        replay.FDoublePass = true;
        TXRLabel label(&replay);
        label.SetObjectState(osReading);
        rtl::TRect out(0, 0, 10, 10);
        label.DrawForeGround(nullptr, out);
        EXPECT_EQ(label.Text(), recorded);  // reading keeps the record as it is
    }

    // The rewrite goes back to offset 7 but must leave the stream's position and size as they
    // were, or later records would land in the wrong place. "Page 3 of 12" has 12 characters, so
    // 36 - 12 = 24 blanks fill the rest, in front because the record says right-aligned.
    const qint64 end = report.PageStream.Position();
    RewriteAnchoredText(report.PageStream, 7, QStringLiteral("Page 3 of 12"));
    EXPECT_EQ(report.PageStream.Position(), end);
    EXPECT_EQ(ReadAnchoredText(report.PageStream, 7, align), QString(24, u' ') + QStringLiteral("Page 3 of 12"));
    EXPECT_EQ(report.PageStream.Size(), end);
}

TEST_F(LabelRecordTest, TheRewriteFitsTheRecordedLength)
{
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");  // two UTF-16 units
    struct Case { const char* name; QString value; qint32 length, align; QString expected; };
    const Case cases[] = {
        {"left pads behind", QStringLiteral("ab"), 5, 0, QStringLiteral("ab   ")},
        {"right pads in front", QStringLiteral("ab"), 5, 1, QStringLiteral("   ab")},
        {"centre puts the odd blank behind", QStringLiteral("ab"), 5, 2, QStringLiteral(" ab  ")},
        {"unknown align pads behind", QStringLiteral("ab"), 4, 7, QStringLiteral("ab  ")},
        {"longer value is cut", QStringLiteral("abcdef"), 4, 1, QStringLiteral("abcd")},
        {"cut never splits a pair", QStringLiteral("abc") + emoji + QStringLiteral("d"), 4, 0, QStringLiteral("abc ")},
        {"a whole pair stays", QStringLiteral("ab") + emoji + QStringLiteral("d"), 4, 0, QStringLiteral("ab") + emoji},
    };
    for (const Case& c : cases) {
        // Lengths count UTF-16 units, as the record does. With "abc" and an emoji cut at 4, the
        // fourth unit would be half a surrogate pair, so the pair is dropped and a blank takes its
        // place. Centring "ab" in 5 leaves 3 blanks: 3 / 2 = 1 in front and 2 behind.
        const QString fitted = FitAnchoredText(c.value, c.length, c.align);
        EXPECT_EQ(fitted, c.expected) << c.name;
        EXPECT_EQ(fitted.size(), c.length) << c.name;
    }
}

TEST_F(LabelRecordTest, FirstPassPagesShowThePlaceholder)
{
    TCalcReport report;
    TXRLabel writer(&report);
    writer.SetText(QStringLiteral("<<<page_count>>>"));
    report.FDoublePass = true;
    report.FDoublePassComponents.append(&writer);
    const QByteArray bytes = record(report, writer);
    // The same bytes are replayed twice, and only FFinalPass differs. So the choice between
    // placeholder and recorded text is made while drawing, not while writing.
    for (const bool finalPass : {false, true}) {
        TCalcReport replay;
        replay.FDoublePass = true;
        replay.FFinalPass = finalPass;
        replay.PageStream.WriteBytes(bytes);
        replay.PageStream.SetPosition(0);
        const QImage image = replayed(replay, 200, 30);
        // The placeholder "..." is a few pixels wide; the marked text is far wider.
        int right = -1;
        // Finds the rightmost column with ink. Anything not pure white counts, including the grey
        // edges of smoothed glyphs, and the width limits below leave room for differences between
        // fonts.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != qRgb(255, 255, 255))
                    right = qMax(right, x);
        if (finalPass)
            EXPECT_GT(right, 60);
        else
            EXPECT_LT(right, 20);
    }
}

namespace {

// Label "A" with the given size, angle and indent; the size at offset 6, the angle at 22
// and the indent at 26.
QByteArray lookRecord(qint32 size, qint32 angle, qint32 indent)
{
    QByteArray bytes = QByteArray::fromHex("01000000" "4100");
    // In record order: size, style, charset, length of the font name, angle, indent, and the two
    // alignments. The zero name length means no name bytes follow, which keeps the angle at 22 and
    // the indent at 26.
    for (const qint32 v : {size, 0, 1, 0, angle, indent, 0, 0}) {
        char b[4];
        qToLittleEndian(v, b);
        bytes.append(b, 4);
    }
    return bytes + QByteArray::fromHex("00" "00000000");
}

} // namespace

// The limit is inclusive and holds for both signs. The lowest qint32 has a case of its own because
// its negation does not fit the type, so a check built on the absolute value could let it through.
// The error must carry the offset where the offending field starts, not where reading stopped.
TEST_F(LabelRecordTest, SizesAnglesAndIndentsBeyondAPageStopThePageAtTheirField)
{
    constexpr qint32 most = MaxPagePixels;
    const struct {
        const char* name;
        QByteArray bytes;
        qint64 offset;  // -1: read and drawn
    } cases[] = {
        {"at the bounds", lookRecord(most, -most, most), -1},
        {"at the other bounds", lookRecord(-most, most, -most), -1},
        {"size beyond", lookRecord(most + 1, 0, 0), 6},
        {"lowest size", lookRecord(std::numeric_limits<qint32>::min(), 0, 0), 6},
        {"angle beyond", lookRecord(10, -most - 1, 0), 22},
        {"indent beyond", lookRecord(10, 0, std::numeric_limits<qint32>::max()), 26},
    };
    for (const auto& c : cases) {
        TCalcReport report;
        startReading(report, c.bytes, 4);
        try {
            replayed(report, 50, 50);
            // Getting here means the record was drawn, which is right only for the cases marked
            // -1. In the handler below, an error for one of those fails as well, since no real
            // offset equals -1.
            EXPECT_EQ(c.offset, -1) << c.name << " was accepted";
            EXPECT_EQ(report.PageStream.Remaining(), 0) << c.name;
        } catch (const EInvalidReportStructure& e) {
            EXPECT_EQ(e.Offset(), c.offset) << c.name;
        }
    }
}

TEST_F(LabelRecordTest, HighlightedAndLegacyLooksAreRecorded)
{
    TCalcReport report;
    TXRLabel label(&report);
    label.SetText(QStringLiteral("x"));
    label.SetFontName(QStringLiteral("Arial"));
    label.SetHighlightFontName(QStringLiteral("Courier New"));
    label.SetFontSize(10);
    label.SetHighlightFontSize(14);
    label.SetHighlightFontStyle(2);
    label.SetHighlightForegroundColor(QString());
    label.SetHighlightCondition(QStringLiteral("1 = 1"));
    // Pages being formatted: Prepare judges the highlight condition.
    report.PageStream.SetSize(0);
    label.SetObjectState(osWriting);
    rtl::TRect r(0, 0, 50, 20);
    bool visible = true;
    {
        TReportStateGuard formatting(report);
        formatting.Formatting();
        // Draw is used here instead of DrawForeGround because the highlight is settled in its
        // preparation step. It also writes the visible byte and the frame record, so the label
        // record does not start at offset 0.
        label.Draw(nullptr, r, visible);
    }
    const QByteArray bytes = report.PageStream.Data();
    // After the visible byte and the frame record: "x", size 14, style 2, charset, "Courier New".
    const QByteArray look = QByteArray::fromHex("0100000078000E00000002000000");
    ASSERT_GE(bytes.size(), 55);
    // Searches for the label record by its content, so the test does not depend on how long the
    // frame record is. Size 14 is 0E; finding the normal size 10 (0A) instead would mean the
    // highlight was not applied.
    const qsizetype text = bytes.indexOf(QByteArray::fromHex("0100000078000E000000"));
    ASSERT_GT(text, 0);
    EXPECT_EQ(bytes.mid(text, look.size()), look);
    // "Courier New" has 11 characters, hence the length 0B. The zero byte after each letter makes
    // it little-endian UTF-16.
    QByteArray name = QByteArray::fromHex("0B000000");
    for (const char c : QByteArray("Courier New"))
        name.append(c).append('\0');
    EXPECT_TRUE(bytes.contains(name));
    // An empty highlight colour replaces the foreground: the window-text colour is written.
    EXPECT_EQ(bytes.right(4).toHex().toUpper(), QByteArray("080000FF"));

    // Templates of engine 2 keep their colours as legacy indexes: index 9 is red.
    TCalcReport legacy;
    legacy.ReportOptions()->FReportEngineMajorVersion = 2;
    TXRLabel old(&legacy);
    old.SetText(QStringLiteral("x"));
    old.SetFontColor(9);
    old.SetForegroundColor(QString());
    EXPECT_EQ(old.CurrentLook().Foreground, QStringLiteral("#FF0000"));
}

// Parsed colours are remembered between records: a colour set between two records is the
// one written, and a colour worked out by an expression is worked out for every record.
TEST_F(LabelRecordTest, EachRecordWritesTheLabelsColourOfTheMoment)
{
    // Answers whatever expression is asked for with Shade, so the test can change the colour
    // behind an expression without touching the label.
    struct TShadeReport : TCalcReport {
        QString Shade;
        QString ExpressionValue(const QString&, const rtl::TComponent*) override { return Shade; }
    } report;
    report.SetInPreview(true);
    TXRLabel label(&report);
    makeAb(label);
    const struct {
        const char* colour;
        const char* bytes;
    } cases[] = {{"#FF0000", "FF000000"}, {"#00FF00", "00FF0000"}, {"#00FF00", "00FF0000"},
                 {"#0000FF", "0000FF00"}, {"#F00", "FF000000"},   {"#123456", "12345600"}};
    for (const auto& c : cases) {
        label.SetForegroundColor(QString::fromLatin1(c.colour));
        EXPECT_EQ(record(report, label).toHex().toUpper().right(8), QByteArray(c.bytes)) << c.colour;
        // The second write repeats an unchanged colour, the case where a remembered value may be
        // used, and must give the same bytes. "#F00" is short for #FF0000, and #123456 is stored
        // as 12 34 56 00, red first.
        EXPECT_EQ(record(report, label).toHex().toUpper().right(8), QByteArray(c.bytes)) << c.colour << " again";
    }
    // From here on the label's colour text stays "=Shade" while its value changes. A result
    // remembered under that text would repeat the first colour for the later cases.
    label.SetForegroundColor(QStringLiteral("=Shade"));
    for (const auto& c : cases) {
        report.Shade = QStringLiteral("'%1'").arg(QLatin1String(c.colour));
        EXPECT_EQ(record(report, label).toHex().toUpper().right(8), QByteArray(c.bytes)) << "=" << c.colour;
    }
}
