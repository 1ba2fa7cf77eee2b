// The frame record in the page stream: golden bytes written by hand (and read again by
// Python's struct), legacy records, rescaling, streams that lie, and frames drawn on
// a picture and read back with ImageMagick.

#include "platform/graphics/QtCanvas.h"
#include "platform/rtl/rtlEncoding.h"
#include "xrcommon/xrGraphicUtils.h"
#include "xrreport/ImagePixels.h"
#include "xrreport/RecordBytes.h"
#include "support/GuiTestApplication.h"
#include "support/TestSupport.h"
#include "tools/xrprobe/xrreport/CalcReport.h"
#include "xrreport/model/xrPageOptions.h"
#include "xrreport/model/xrPageStream.h"
#include "xrreport/model/xrPrintFrame.h"
#include "xrreport/model/xrPrintable.h"
#include "xrreport/model/xrReportOptions.h"

#include <QImage>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <deque>
#include <limits>
#include <vector>

namespace {

// Checks how a printable's frame is written to the page stream, read back and drawn. The object's
// state picks the direction: osWriting appends a record, osReading fills the object and the
// rectangle from the stream, and the drawing states paint on a canvas. Draw puts a visibility byte
// before the record, while DrawPrintableFrame handles the bare record, so offsets differ by one
// between the two. Tests that read first write bytes, then set the position back to 0. The later
// tests cover the strings inside records, the reuse of their buffers, and the pixels of frames,
// check boxes and corners.
constexpr qint64 Accepted = -2;

// Reads a frame record recorded at PerInch: the offset that XRR-00004 names, or
// Accepted when the record is read.
qint64 refusedAt(const QByteArray& bytes, int perInch)
{
    TCalcReport report;
    // The second argument is the layout of the records: 4 has UTF-16 strings and full colours, 2
    // has single-byte strings and colour indexes. The third is the resolution they were recorded
    // at.
    makeStatic(report, 4, perInch);
    report.PageStream.WriteBytes(bytes);
    // Writing leaves the position at the end, so reading must start with a rewind.
    report.PageStream.SetPosition(0);
    TXRPrintable p(&report);
    p.SetObjectState(osReading);
    rtl::TRect r;
    try {
        // No canvas is needed, since in this state the call only reads. The rectangle starts empty
        // and is filled from the record.
        DrawPrintableFrame(nullptr, r, p);
        // Accepted is negative, so it cannot be mistaken for the offset of a field in the stream.
        return Accepted;
    } catch (const EInvalidReportStructure& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("XRR-00004: Invalid report structure."));
        return e.Offset();
    }
}

QByteArray utf16(const char* text)
{
    return rtl::Encode(QString::fromUtf8(text), rtl::TTextEncoding::Utf16LE);
}

QByteArray goldenRecord()
{
    // One visibility byte, then nine 32-bit numbers: left, right, top, bottom, frame, pen style,
    // pen width, link type and the link's length in characters. After the 22 characters come the
    // background and line colours, red byte first. That makes 1 + 36 + 44 + 8 = 89 bytes.
    return QByteArray::fromHex("01") + le32({10, 110, 20, 45, 15, 0, 1, 0, 22}) + utf16("http://www.example.org") +
           QByteArray::fromHex("0080FF00FF000000");
}

// Black pixels of a picture as ImageMagick reads them ("x,y" texts).
QSet<QString> inkedPixels(const QImage& image)
{
    // Only pure black counts as ink; a pixel blended to grey is left out.
    QSet<QString> inked;
    const QHash<QString, QString> all = imageMagickPixels(image);
    for (auto p = all.begin(); p != all.end(); ++p)
        if (p.value() == QLatin1String("#000000"))
            inked.insert(p.key());
    return inked;
}

} // namespace

TEST(FrameRecord, VisibleObjectRecordsTheGoldenBytes)
{
    tlytest::ensureGuiApplication();
    TCalcReport report;
    TXRPrintable p(&report);
    p.SetFrame(15);
    p.SetPenStyle(0);
    p.SetPenWidth(1);
    p.SetHyperLinkType(0);
    p.SetHyperLink(QStringLiteral("='www.example.org'"));
    p.SetBackgroundColor(QStringLiteral("#0080FF"));
    p.SetLineColor(QStringLiteral("#FF0000"));
    p.SetObjectState(osWriting);
    // TRect takes left, top, right, bottom, but the record holds left, right, top, bottom: 10,
    // 110, 20, 45.
    rtl::TRect r(10, 20, 110, 45);
    bool visible = true;
    p.Draw(nullptr, r, visible);
    const QByteArray bytes = report.PageStream.Data();
    EXPECT_EQ(bytes.size(), 89);
    EXPECT_EQ(bytes.toHex(), goldenRecord().toHex());
    // Writing leaves the caller's rectangle alone, whereas drawing a frame shrinks it.
    EXPECT_EQ(r, rtl::TRect(10, 20, 110, 45));

    // A second reader nobody here wrote.
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    ASSERT_FALSE(python.isEmpty()) << "python3 is needed";
    // "<B9i" is little-endian without padding, so the string starts at 1 + 9 * 4 = 37 and takes
    // two bytes a character. The colours come out as 00FF8000 and 000000FF because red is the
    // lowest byte.
    const QString script = QStringLiteral(
        "import struct,sys\n"
        "b=sys.stdin.buffer.read()\n"
        "v=struct.unpack_from('<B9i',b,0)\n"
        "n=v[9]\n"
        "s=b[37:37+2*n].decode('utf-16-le')\n"
        "bk,ln=struct.unpack_from('<II',b,37+2*n)\n"
        "print(*v[:9],s,'%08X'%bk,'%08X'%ln,len(b))\n");
    int code = -1;
    const QString out = tlytest::runProgram(python, {QStringLiteral("-c"), script}, &code, bytes).trimmed();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(out, QStringLiteral("1 10 110 20 45 15 0 1 0 http://www.example.org 00FF8000 000000FF 89"));
}

TEST(FrameRecord, ReadingFillsTheObjectFromTheRecord)
{
    tlytest::ensureGuiApplication();
    TCalcReport report;
    report.PageStream.WriteBytes(goldenRecord());
    report.PageStream.SetPosition(0);
    TXRPrintable p(&report);
    p.SetObjectState(osReading);
    rtl::TRect r;
    // Starts as false, so the check below shows that the value came from the record's first byte.
    bool visible = false;
    p.Draw(nullptr, r, visible);
    EXPECT_TRUE(visible);
    EXPECT_EQ(r, rtl::TRect(10, 20, 110, 45));
    EXPECT_EQ(p.LeftPix(), 10);
    // The record holds edges, not sizes: 110 - 10 gives the width and 45 - 20 the height.
    EXPECT_EQ(p.WidthPix(), 100);
    EXPECT_EQ(p.HeightPix(), 25);
    EXPECT_EQ(p.Frame(), 15);
    EXPECT_FALSE(p.LeftBorderVisible());  // the switches are not touched
    EXPECT_EQ(p.HyperLink(), QStringLiteral("http://www.example.org"));
    EXPECT_EQ(p.BackgroundColor(), QStringLiteral("#0080FF"));
    EXPECT_EQ(p.LineColor(), QStringLiteral("#FF0000"));
    // The whole record must be consumed, since whatever follows it in a stream is read from this
    // position.
    EXPECT_EQ(report.PageStream.Position(), 89);
}

TEST(FrameRecord, HyperlinkAndHighlightRules)
{
    tlytest::ensureGuiApplication();
    struct Case { const char* name; const char* link; int type; const char* recorded; };
    // The prefix is added only when the link is an expression, its type is 0 and its value starts
    // with www in either case. Each of the first three cases differs from its neighbour in one of
    // these conditions.
    const Case cases[] = {
        {"expression with www, type 0", "= 'www.a.org'", 0, "http://www.a.org"},
        {"expression with www, type 1", "='www.a.org'", 1, "www.a.org"},
        {"plain text with www", "www.a.org", 0, "www.a.org"},
        {"upper case WWW", "='WWW.A.ORG'", 0, "http://WWW.A.ORG"},
    };
    for (const Case& c : cases) {
        TCalcReport report;
        TXRPrintable p(&report);
        p.SetHyperLink(QString::fromUtf8(c.link));
        p.SetHyperLinkType(c.type);
        p.SetObjectState(osWriting);
        rtl::TRect r(0, 0, 1, 1);
        DrawPrintableFrame(nullptr, r, p);
        // Eight 32-bit fields come before the link's length, and DrawPrintableFrame writes no
        // visibility byte, so the string starts at 32.
        report.PageStream.SetPosition(32);
        EXPECT_EQ(ReadPageString(report.PageStream, 4), QString::fromUtf8(c.recorded)) << c.name;
    }
}

TEST(FrameRecord, LegacyRecordsUseIndexesAndSingleByteStrings)
{
    tlytest::ensureGuiApplication();
    struct Case { const char* name; qint32 brush, line; const char* background; const char* lineColor; };
    const Case cases[] = {
        {"no brush", 0, 9, "", "#FF0000"},
        {"brush 1 is legacy index 0, black", 1, 0, "#000000", "#000000"},
        {"brush 13 is legacy 12, blue", 13, 4, "#0000FF", "#000080"},
    };
    for (const Case& c : cases) {
        TCalcReport report;
        makeStatic(report, 2, 96);
        // In this layout the two colours stand among the numbers: after the rectangle come brush,
        // frame, line, pen style, pen width, link type and length. The link is last, one byte a
        // character, with E9 for "é".
        report.PageStream.WriteBytes(le32({1, 50, 2, 30, c.brush, 5, c.line, 2, 3, 1, 4}) +
                                     QByteArray::fromHex("436166E9"));
        report.PageStream.SetPosition(0);
        TXRPrintable p(&report);
        p.SetObjectState(osReading);
        rtl::TRect r;
        DrawPrintableFrame(nullptr, r, p);
        EXPECT_EQ(r, rtl::TRect(1, 2, 50, 30)) << c.name;
        EXPECT_EQ(p.Frame(), 5) << c.name;
        EXPECT_EQ(p.PenStyle(), 2) << c.name;
        EXPECT_EQ(p.PenWidth(), 3) << c.name;
        EXPECT_EQ(p.HyperLink(), QStringLiteral("Café")) << c.name;
        EXPECT_EQ(p.BackgroundColor(), QString::fromUtf8(c.background)) << c.name;
        EXPECT_EQ(p.LineColor(), QString::fromUtf8(c.lineColor)) << c.name;
    }
}

TEST(FrameRecord, RecordsOfAnotherResolutionAreRescaled)
{
    tlytest::ensureGuiApplication();
    TCalcReport report;
    makeStatic(report, 4, 120);
    // Each edge is multiplied by 96 / 120: 120, 240, 60 and 90 become 96, 192, 48 and 72. The
    // background value 0x1FFFFFFF means no colour and reads back as an empty text.
    report.PageStream.WriteBytes(le32({120, 240, 60, 90, 0, 0, 1, 0, 0, 0x1FFFFFFF, 0}));
    report.PageStream.SetPosition(0);
    TXRPrintable p(&report);
    p.SetObjectState(osReading);
    rtl::TRect r;
    DrawPrintableFrame(nullptr, r, p);
    EXPECT_EQ(r, rtl::TRect(96, 48, 192, 72));
    EXPECT_EQ(p.BackgroundColor(), QString());
}

TEST(FrameRecord, StreamsThatLieStopThePage)
{
    tlytest::ensureGuiApplication();
    const QByteArray good = le32({1, 2, 3, 4, 0, 0, 1, 0, 2}) + utf16("ab") + le32({0, 0});
    struct Case { const char* name; QByteArray bytes; int perInch; };
    // 0x40000000 characters would need 2^31 bytes, one more than a signed 32-bit size can hold.
    // The edges at -0x50000000 and 0x50000000 each fit in 32 bits, but the width between them does
    // not. A resolution of 1 multiplies the largest coordinate by 96.
    std::vector<Case> cases{
        {"negative string count", le32({1, 2, 3, 4, 0, 0, 1, 0, -1}), 96},
        {"count past the end", le32({1, 2, 3, 4, 0, 0, 1, 0, 0x40000000}) + utf16("ab"), 96},
        {"zero resolution", good, 0},
        {"coordinate outside 32 bits", le32({0x7FFFFFFF, 2, 3, 4, 0, 0, 1, 0, 0, 0, 0}), 1},
        {"edge beyond any page", le32({-0x50000000, 0x50000000, 3, 4, 0, 0, 1, 0, 0, 0, 0}), 96},
    };
    // The full record has 48 bytes, so this gives sixteen prefixes from 0 to 45 bytes. Some end
    // inside a field and others, such as 12 and 36, exactly between two.
    for (int cut = 0; cut < good.size(); cut += 3)
        cases.push_back({"short read", good.left(cut), 96});
    for (const Case& c : cases)
        EXPECT_NE(refusedAt(c.bytes, c.perInch), Accepted) << c.name;
    // The uncut record must be readable, or the refusals above would prove nothing about the cuts.
    TCalcReport report;
    report.PageStream.WriteBytes(good);
    report.PageStream.SetPosition(0);
    TXRPrintable p(&report);
    p.SetObjectState(osReading);
    rtl::TRect r;
    EXPECT_NO_THROW(DrawPrintableFrame(nullptr, r, p));
}

// A frame's rectangle (left, right, top, bottom at 0, 4, 8, 12) and pen width (24) lie
// within a page; the field that breaks it is named.
TEST(FrameRecord, EdgesAndPensBeyondAPageStopThePageAtTheirField)
{
    tlytest::ensureGuiApplication();
    constexpr qint32 most = MaxPagePixels;
    // The parameters follow the order of the record, left and right first, so the offsets expected
    // below can be read off directly.
    const auto record = [](qint32 left, qint32 right, qint32 top, qint32 bottom, qint32 pen) {
        return le32({left, right, top, bottom, 15, 0, pen, 0, 0, 0, 0});
    };
    // The limit itself is still accepted, and one pixel more is refused. In the "wider" case both
    // edges are within range by themselves, but right - left is most + 1, and the right edge at
    // offset 4 gets the blame.
    const struct {
        const char* name;
        QByteArray record;
        qint64 offset;
    } cases[] = {
        {"a page's extents and pen", record(0, most, -most, 0, most), Accepted},
        {"top beyond", record(0, 10, -most - 1, 0, 1), 8},
        {"bottom beyond", record(0, 10, 0, most + 1, 1), 12},
        {"wider than a page", record(-1, most, 0, 10, 1), 4},
        {"pen beyond", record(0, 10, 0, 10, most + 1), 24},
        {"lowest pen", record(0, 10, 0, 10, std::numeric_limits<qint32>::min()), 24},
    };
    for (const auto& c : cases)
        EXPECT_EQ(refusedAt(c.record, 96), c.offset) << c.name;
}

TEST(FrameRecord, StringsOfBothLayouts)
{
    rtl::TMemoryStream stream;
    // An empty string is just a length of zero. The length counts characters, not bytes: "Ж" is
    // U+0416, so it is written as 1 followed by the bytes 16 04.
    WriteStreamString(stream, QString());
    EXPECT_EQ(stream.Data().toHex(), QByteArray("00000000"));
    WriteStreamString(stream, QStringLiteral("Ж"));
    EXPECT_EQ(stream.Data().toHex(), QByteArray("00000000010000001604"));
    // Skips the four bytes of the empty string.
    stream.SetPosition(4);
    EXPECT_EQ(ReadPageString(stream, 3), QStringLiteral("Ж"));
    rtl::TMemoryStream legacy(QByteArray::fromHex("02000000E9FC"));
    EXPECT_EQ(ReadPageString(legacy, 2), QStringLiteral("éü"));
}

TEST(FrameRecord, AStringReadIntoATextKeepsItOrItsBufferButNeverWritesIntoAShared)
{
    rtl::TMemoryStream stream;
    // The order matters, because each string is read into the text the one before it has left: the
    // same, the same again, a shorter one, another of use to a shared text, and an empty one.
    for (const char16_t* t : {u"abc", u"abc", u"xy", u"\u0416", u""})
        WriteStreamString(stream, QString::fromUtf16(t));
    for (const bool window : {false, true}) {
        stream.SetPosition(0);
        if (window)
            stream.HoldWindow(0, stream.Size());
        QString text = QStringLiteral("abc").toLower();  // a buffer of its own
        // The next string read into text: its value, and (in a window; outside one the
        // characters are decoded as read, and only the values count) its buffer.
        const auto readExpecting = [&](const QString& Expected, const QChar* Buffer, const char* What) {
            ReadPageStringInto(stream, 3, text);
            EXPECT_EQ(text, Expected) << What;
            if (window)
                EXPECT_EQ(text.constData(), Buffer) << What;
        };
        readExpecting(QStringLiteral("abc"), text.constData(), "the same characters keep the text");
        // This copy shares the buffer, so from here on the text may not be written in place.
        const QString shared = text;
        readExpecting(QStringLiteral("abc"), shared.constData(), "a shared text with the same characters stays shared");
        // Gives the text a buffer of its own again, as it is still shared with the copy above.
        // "xy" then fits into the room of "abc".
        text.detach();
        readExpecting(QStringLiteral("xy"), text.constData(), "a text of its own with room takes the characters in place");
        const QString before = text;
        ReadPageStringInto(stream, 3, text);
        EXPECT_EQ(text, QStringLiteral("\u0416"));
        EXPECT_EQ(before, QStringLiteral("xy")) << "a text shared with another is replaced, not written into";
        ReadPageStringInto(stream, 3, text);
        EXPECT_TRUE(text.isEmpty());
        EXPECT_EQ(stream.Position(), stream.Size()) << window;
        stream.DropWindow();
    }
    // Texts of single-byte records, and the colours, come the same way.
    rtl::TMemoryStream legacy(QByteArray::fromHex("02000000E9FC"));
    QString text = QStringLiteral("\u00e9\u00fc");
    ReadPageStringInto(legacy, 2, text);
    EXPECT_EQ(text, QStringLiteral("\u00e9\u00fc"));
    for (const rtl::TColor color : {rtl::TColor(0x123456), rtl::clRed, rtl::clNone}) {
        QString colour = QStringLiteral("#000000");
        SetColorHtml(colour, color);
        EXPECT_EQ(colour, ColorToHtml(color)) << color;
        // Setting the same colour a second time must leave the buffer as it is, so an unchanged
        // colour costs no new text.
        const QChar* kept = colour.constData();
        SetColorHtml(colour, color);
        EXPECT_EQ(colour.constData(), kept) << color;
    }
}

TEST(FrameRecord, ReplayedTextsHeldElsewhereComeBackForTheirBuffersOnceLetGo)
{
    // An exporter that holds a page's texts and lets them go at the page's end: a text
    // it holds is never written into, and the one kept longest ago lends its buffer.
    constexpr int Reads = 3000, Page = 100, Kept = 1024;
    rtl::TMemoryStream stream;
    for (int i = 0; i < Reads; ++i)
        WriteStreamString(stream, QStringLiteral("row %1").arg(i));
    WriteStreamString(stream, QString(300, u'x'));
    WriteStreamString(stream, QStringLiteral("after"));
    stream.SetPosition(0);
    stream.HoldWindow(0, stream.Size());
    TReplayTexts spare;
    QString text;
    std::vector<QString> page;
    // The texts exchanged, oldest first: once Kept of them are kept, each exchange
    // hands back the oldest, whose buffer the page has let go of by then.
    std::deque<const QChar*> kept;
    // True while the page also holds the current text. At the first read after a clear the text is
    // the sole owner of its buffer, so it is filled in place and nothing is exchanged.
    bool held = false;
    int exchanged = 0, lent = 0;
    for (int i = 0; i < Reads; ++i) {
        const QChar* expected = nullptr;
        if (held) {
            // The buffer is noted before the read, because the read gives the text another one.
            kept.push_back(text.constData());
            if (kept.size() > std::size_t(Kept)) {
                expected = kept.front();
                kept.pop_front();
            }
        }
        ReadPageStringInto(stream, 3, text, &spare);
        ASSERT_EQ(text, QStringLiteral("row %1").arg(i));
        if (expected) {
            ++exchanged;
            lent += text.constData() == expected;
        }
        page.push_back(text);
        held = true;
        if (page.size() == Page) {
            // Any write into a text still held would show here as a wrong row number. At i = 199
            // the page runs from row 100 to row 199.
            for (std::size_t k = 0; k < page.size(); ++k)
                ASSERT_EQ(page[k], QStringLiteral("row %1").arg(i + 1 - Page + int(k)));
            page.clear();
            held = false;
        }
    }
    // Each of the 30 pages makes 99 exchanges, 2970 in all. The first 1024 only fill the store,
    // which leaves 1946, well above the bound of 952; the bound keeps the next check from passing
    // with nothing counted.
    EXPECT_GT(exchanged, Reads - 2 * Kept);
    EXPECT_EQ(lent, exchanged);
    // A long text is let go, not kept.
    ReadPageStringInto(stream, 3, text, &spare);
    const QString longText = text;
    ReadPageStringInto(stream, 3, text, &spare);
    EXPECT_EQ(text, QStringLiteral("after"));
    // The copy is now the only owner, which shows that the store kept no reference to the 300
    // characters.
    EXPECT_TRUE(longText.isDetached());
}

TEST(FrameRecord, SolidAndDottedFramesOnAPicture)
{
    tlytest::ensureGuiApplication();
    TCalcReport report;
    TXRPrintable p(&report);
    p.SetFrame(15);
    p.SetPenWidth(3);
    p.SetObjectState(osLiteDrawing);

    QImage solid = whiteImage(20, 10);
    {
        rtl::TQtCanvas canvas(&solid);
        // The object is only 4 pixels high, so the 3 pixel borders at top and bottom overlap and
        // all 40 of its pixels are expected to be black.
        rtl::TRect r(5, 3, 15, 7);
        DrawPrintableFrame(&canvas, r, p);
        EXPECT_EQ(r, rtl::TRect(7, 5, 13, 5));  // shrunk by w = 2
    }
    QSet<QString> expected;
    for (int y = 3; y < 7; ++y)
        for (int x = 5; x < 15; ++x)
            expected.insert(QStringLiteral("%1,%2").arg(x).arg(y));
    EXPECT_EQ(inkedPixels(solid), expected);

    p.SetPenStyle(2);
    QImage dotted = whiteImage(60, 40);
    {
        rtl::TQtCanvas canvas(&dotted);
        rtl::TRect r(10, 10, 50, 30);
        DrawPrintableFrame(&canvas, r, p);
        EXPECT_EQ(r, rtl::TRect(13, 13, 47, 27));
    }
    const QSet<QString> inked = inkedPixels(dotted);
    // These are the three columns of the left and right borders. The rows stop short of the top
    // and bottom borders, whose dots would otherwise count for the sides.
    for (int x : {10, 11, 12, 47, 48, 49}) {
        bool any = false;
        for (int y = 14; y < 26; ++y)
            any = any || inked.contains(QStringLiteral("%1,%2").arg(x).arg(y));
        EXPECT_TRUE(any) << "no dot in the border column " << x;
    }
    // Dots may leave gaps, so exact pixels are not compared: each black one just has to lie within
    // the object and within a border.
    for (const QString& px : inked) {
        const int x = px.section(u',', 0, 0).toInt(), y = px.section(u',', 1, 1).toInt();
        EXPECT_TRUE(x >= 10 && x < 50 && y >= 10 && y < 30) << qPrintable(px) << " outside the object";
        EXPECT_FALSE(x >= 13 && x < 47 && y >= 13 && y < 27) << qPrintable(px) << " inside the borders";
    }
}

TEST(FrameRecord, ARecordOfA120PerInchScreenInksAt96)
{
    tlytest::ensureGuiApplication();
    TCalcReport report;
    makeStatic(report, 4, 120);
    // Frame 1 is the left side alone. Its edge moves from 120 to 120 * 96 / 120 = 96, and the
    // rectangle left for the content starts one pen width further in, at 97.
    report.PageStream.WriteBytes(le32({120, 240, 12, 36, 1, 0, 1, 0, 0, 0x1FFFFFFF, 0}));
    report.PageStream.SetPosition(0);
    TXRPrintable p(&report);
    p.SetObjectState(osDrawing);
    QImage image = whiteImage(220, 40);
    {
        rtl::TQtCanvas canvas(&image);
        rtl::TRect r;
        DrawPrintableFrame(&canvas, r, p);
        EXPECT_EQ(r.Left, 97);
    }
    // Starts far above any column, so a picture without ink fails the check.
    int leftmost = 1 << 30;
    for (const QString& px : inkedPixels(image))
        leftmost = qMin(leftmost, px.section(u',', 0, 0).toInt());
    EXPECT_EQ(leftmost, 96);
}

TEST(FrameRecord, CheckboxGlyphAndDesignCorners)
{
    tlytest::ensureGuiApplication();
    QImage box = whiteImage(13, 13);
    {
        rtl::TQtCanvas canvas(&box);
        DrawCheckboxGlyph(canvas, rtl::TRect(0, 0, 13, 13), true, false, QString(), nullptr);
    }
    const QSet<QString> inkedBox = inkedPixels(box);
    // The outline runs one pixel inside the rectangle, on 1 and 11. The points at 0, 12, 2 and 10
    // below must be free, so it is a single pixel thick.
    for (const char* px : {"1,1", "11,1", "1,11", "11,11", "6,1"})
        EXPECT_TRUE(inkedBox.contains(QLatin1String(px))) << px << " of the box outline";
    for (const char* px : {"0,0", "12,12", "2,2", "10,10"})
        EXPECT_FALSE(inkedBox.contains(QLatin1String(px))) << px;
    bool mark = false;
    for (const QString& px : inkedBox) {
        const int x = px.section(u',', 0, 0).toInt(), y = px.section(u',', 1, 1).toInt();
        mark = mark || (x >= 3 && x < 10 && y >= 3 && y < 10);
    }
    EXPECT_TRUE(mark) << "no check mark inside 3,3,10,10";

    QImage corners = whiteImage(20, 10);
    {
        rtl::TQtCanvas canvas(&corners);
        DrawDesignCorners(canvas, rtl::TRect(0, 0, 20, 10), rtl::clBlack, true);
    }
    const QSet<QString> inked = inkedPixels(corners);
    // Each corner has arms of four pixels, from 0 to 3 or from 16 to 19. Pixel 4 and the middle of
    // the sides stay white, which tells the corners from a full frame.
    for (const char* px : {"0,0", "3,0", "0,3", "19,0", "19,9", "0,9", "16,9"})
        EXPECT_TRUE(inked.contains(QLatin1String(px))) << px;
    for (const char* px : {"4,0", "0,4", "10,0", "10,9", "19,5"})
        EXPECT_FALSE(inked.contains(QLatin1String(px))) << px;
}
