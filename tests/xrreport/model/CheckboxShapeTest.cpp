// Check boxes and shapes: their records (golden bytes by hand, read again by Python's
// struct), legacy records, the data-bound state over a table made by sqlite3 with its
// code rewrite, and their drawing read back with ImageMagick or from the canvas calls.

#include "platform/data/DataSet.h"
#include "platform/data/SqliteEngine.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/QtCanvas.h"
#include "platform/rtl/rtlExceptions.h"
#include "xrreport/ImagePixels.h"
#include "xrreport/RecordBytes.h"
#include "support/GuiTestApplication.h"
#include "support/TestSupport.h"
#include "tools/xrprobe/xrreport/CalcReport.h"
#include "xrreport/model/xrCheckboxes.h"
#include "xrreport/model/xrPageOptions.h"
#include "xrreport/model/xrPageStream.h"
#include "xrreport/pages/xrRecordReplay.h"
#include "xrreport/model/xrReportOptions.h"

#include <QImage>
#include <functional>
#include <memory>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The canvas calls that matter here, recorded instead of drawn.
class RecordingCanvas : public rtl::TCanvas {
public:
    // Calls are kept in the order they arrive, so a test can ask how many there were and which
    // rectangle came first. The overrides with empty bodies leave no trace here.
    QVector<rtl::TRect> fills, rectangles, ellipses;
    QVector<rtl::TPen> pens;

protected:
    void doFillRect(const rtl::TRect& r) override { fills << r; }
    // The pen is stored together with the rectangle, so pens and rectangles grow in step and
    // pens[i] belongs to rectangles[i].
    void doRectangle(const rtl::TRect& r) override
    {
        rectangles << r;
        pens << Pen();
    }
    void doRoundRect(const rtl::TRect&, int, int) override {}
    void doEllipse(const rtl::TRect& r) override { ellipses << r; }
    void doPolygon(const QVector<QPoint>&) override {}
    void doPolyline(const QVector<QPoint>&) override {}
    void doTextOut(QPoint, unsigned, const QString&, const QVector<int>&, const rtl::TRect*, const rtl::TRect*) override {}
    void doDrawBitmap(const rtl::TRect&, const rtl::TBitmap&, const rtl::TRect&, bool) override {}
};

// Builds what replay expects after the object code: one visible byte, then 13 little-endian int32
// values, 53 bytes in all. The edges go in as left, right, top, bottom, unlike the left, top,
// right, bottom order of rtl::TRect. Colours hold red in the lowest byte, so 0x0000FF is red. The
// fixed zeros are the pen style and the two values before the colours, the second of which is the
// length of the link text.
QByteArray shapeRecord(qint32 shape, qint32 penWidth, qint32 penMode, qint32 brushStyle, rtl::TRect r,
                       qint32 background = 0xFFFFFF, qint32 line = 0)
{
    return QByteArray(1, '\1') + le32({r.Left, r.Right, r.Top, r.Bottom, 0, penWidth, penMode, brushStyle, shape, 0, 0,
                                        background, line});
}

} // namespace

// The record is six bytes: transparent, checked, then the colour as red, green, blue and a zero
// byte. #0080FF on a transparent, unchecked box therefore gives 01 00 00 80 FF 00.
TEST(Checkbox, RecordsTheGoldenBytesAndReadsThemBack)
{
    struct Case {
        const char* name;
        bool transparent, checked;
        QString background;
        QByteArray expected;
    };
    const Case cases[] = {
        {"opaque, checked, no background", false, true, QString(), QByteArray::fromHex("0001FFFFFF00")},
        {"transparent, unchecked, #0080FF", true, false, QStringLiteral("#0080FF"), QByteArray::fromHex("01000080FF00")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TCalcReport report;
        TXRCheckbox box(&report);
        box.SetTransparent(c.transparent);
        box.SetChecked(c.checked);
        box.SetBackgroundColor(c.background);
        box.SetObjectState(osWriting);
        rtl::TRect r(0, 0, 17, 17);
        // Writing and reading go through the same call, and the object state decides the
        // direction. Neither needs a canvas, hence the nullptr.
        box.DrawForeGround(nullptr, r);
        EXPECT_EQ(report.PageStream.Data().toHex(), c.expected.toHex());

        // A second box does the reading, so the values checked below can have come from the record
        // and not from the setters above.
        TXRCheckbox read(&report);
        replaceStream(report, c.expected);
        read.SetObjectState(osReading);
        read.DrawForeGround(nullptr, r);
        EXPECT_EQ(read.Transparent(), c.transparent);
        EXPECT_EQ(read.Checked(), c.checked);
        // A box without a background records white, so the empty string does not survive the round
        // trip and comes back as #FFFFFF.
        EXPECT_EQ(read.BackgroundColor(), c.background.isEmpty() ? QStringLiteral("#FFFFFF") : c.background);
        EXPECT_EQ(report.PageStream.Position(), 6);
    }
}

// The old record is also six bytes long, but its last four are an index instead of a colour. Index
// 16 is stored as 10 00 00 00, which the current layout would read as #100000, so the report's
// major version has to choose the reading.
TEST(Checkbox, LegacyRecordsCarryABrushIndex)
{
    TCalcReport report;
    makeStatic(report, 2);
    TXRCheckbox box(&report);
    rtl::TRect r;
    // Index 0 means no background and gives an empty string, while 16 gives white.
    for (const auto& [index, expected] : {std::pair{0, QString()}, std::pair{16, QStringLiteral("#FFFFFF")}}) {
        replaceStream(report, QByteArray::fromHex("0101") + le32({index}));
        box.SetObjectState(osReading);
        box.DrawForeGround(nullptr, r);
        EXPECT_EQ(box.BackgroundColor(), expected) << index;
    }
}

TEST(Checkbox, GlyphSideFollowsTheSmallerSide)
{
    struct Case {
        int w, h, side;
    };
    // The first case is 10 wide and 40 high, so the smaller side is the width, and its glyph of 8
    // shows that the height plays no part. The square cases show how the side grows with the box.
    for (const Case c : {Case{10, 40, 8}, Case{40, 40, 26}, Case{100, 100, 78}}) {
        TCalcReport report;
        // The record is an opaque one, and its background fill is what reveals the size and place
        // of the glyph.
        replaceStream(report, QByteArray::fromHex("0001FFFFFF00"));
        TXRCheckbox box(&report);
        box.SetObjectState(osDrawing);
        RecordingCanvas canvas;
        rtl::TRect r(0, 0, c.w, c.h);
        box.DrawForeGround(&canvas, r);
        // This must be an ASSERT, because the lines below index the first fill.
        ASSERT_EQ(canvas.fills.size(), 1) << c.w << "x" << c.h;
        EXPECT_EQ(canvas.fills[0].Width(), c.side) << c.w << "x" << c.h;
        EXPECT_EQ(canvas.fills[0].Height(), c.side);
        // Both halves are rounded down separately, which matters for an odd glyph. A side of 13 in
        // a box of 16 starts at 8 - 6 = 2, whereas (16 - 13) / 2 would give 1. For the 40-pixel
        // case here it is 20 - 13 = 7.
        EXPECT_EQ(canvas.fills[0].Left, c.w / 2 - c.side / 2);
    }
}

TEST(Checkbox, ARecordDrawsTheGlyphAPageReplayShows)
{
    tlytest::ensureGuiApplication();
    // A 16 x 16 box draws a 13-pixel glyph at (2, 2): its outline one pixel inside.
    QImage page = whiteImage(16, 16);
    TCalcReport report;
    // The visible byte, a frame record of 11 int32 values (44 bytes) and the six-byte glyph record
    // make 51 bytes. The object code is not among them, because it is passed to ReplayRecord as
    // 107.
    const QByteArray record = QByteArray(1, '\1') + le32({0, 16, 0, 16, 0, 0, 1, 0, 0, 0xFFFFFF, 0}) +
                              QByteArray::fromHex("0001FFFFFF00");
    replaceStream(report, record);
    rtl::TQtCanvas canvas(&page);
    rtl::TRect r;
    r = ReplayRecord(report, canvas, 107);
    // Replay has to consume the frame and the glyph exactly, or the next object on a page would be
    // read from the wrong byte.
    EXPECT_EQ(report.PageStream.Position(), record.size());
    const QHash<QString, QString> px = imageMagickPixels(page);
    // The glyph covers pixels 2 to 14, so its outline runs from 3 to 13. The white points checked
    // next, 2,2 and 14,14 just outside and 4,4 just inside, show that the line is one pixel thick.
    for (const char* p : {"3,3", "13,3", "3,13", "13,13", "8,3"})
        EXPECT_EQ(px.value(QLatin1String(p)), QStringLiteral("#000000")) << p << " of the outline";
    for (const char* p : {"2,2", "14,14", "4,4"})
        EXPECT_EQ(px.value(QLatin1String(p)), QStringLiteral("#FFFFFF")) << p;
    // Black pixels are counted strictly inside the outline, from 5 to 11 both ways. The exact form
    // of the mark is left open, and one black pixel is enough.
    int mark = 0;
    for (int x = 5; x < 12; ++x)
        for (int y = 5; y < 12; ++y)
            mark += px.value(QStringLiteral("%1,%2").arg(x).arg(y)) == u"#000000";
    EXPECT_GT(mark, 0) << "no check mark inside the outline";
}

// A table made by the sqlite3 program: 'True' is checked, 'FALSE' unchecked, 'yes'
// neither, so that box records itself as a framed object under code 100.
TEST(Checkbox, DataBoundStateAndTheCodeRewrite)
{
    // Declared before the connection and the data set, so it is destroyed after them and the
    // database file is still there while they close.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("b.db"));
    // Starts as a failure, so a run that leaves it untouched is not taken for success.
    int rc = -1;
    tlytest::runProgram(QStringLiteral("sqlite3"),
                        {path, QStringLiteral("create table t(id integer, flag varchar(10));"
                                              "insert into t values (1,'True'),(2,'FALSE'),(3,'yes');")},
                        &rc);
    if (rc != 0)
        TLY_CHECKER_MISSING("sqlite3");
    rtl::TSQLiteConnection connection(path);
    rtl::TDataSet data;
    data.SetConnection(&connection);
    // The ordering by id keeps the rows in step with the rows table below, where data.Next() at
    // the end of the loop moves on to the next one.
    data.SetSQL(QStringLiteral("select flag from t order by id"));
    data.Open();

    TCalcReport report;
    TXRDBCheckbox box(&report);
    box.SetSource(QStringLiteral("flag"));
    EXPECT_FALSE(box.Checked()) << "no data: neither state";
    report.FDataset = &data;

    struct Row {
        bool checked, unchecked;
        qint32 code;
        QByteArray foreground;
    };
    const Row rows[] = {{true, false, 107, QByteArray::fromHex("0001FFFFFF00")},
                        {false, true, 107, QByteArray::fromHex("0000FFFFFF00")},
                        {false, false, 100, QByteArray()}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(box.Checked(), row.checked);
        EXPECT_EQ(box.UnChecked(), row.unchecked);
        // The empty foreground rectangle of the third row goes with its missing glyph record: a
        // box in neither state has nothing to draw inside the frame.
        EXPECT_EQ(box.GetForegroundRect().Width(), row.checked || row.unchecked ? 17 : 0);
        report.PageStream.Clear();
        // The code must be in the stream before Draw runs, because Draw changes those four bytes
        // afterwards. For 'yes' the 107 written here becomes 100, and for the other two rows it
        // stays.
        report.PageStream.WriteInt32(107);
        box.SetObjectState(osWriting);
        rtl::TRect r(0, 0, 20, 20);
        bool visible = true;
        box.Draw(nullptr, r, visible);
        const QByteArray bytes = report.PageStream.Data();
        EXPECT_EQ(bytes.left(4).toHex(), le32({row.code}).toHex());
        // The code, the visible byte, the 44-byte frame record, then the glyph record.
        EXPECT_EQ(bytes.size(), 4 + 1 + 44 + row.foreground.size());
        // For 'yes' this compares two empty strings. It is the size check above that proves no
        // glyph follows there: 49 bytes instead of 55.
        EXPECT_EQ(bytes.right(row.foreground.size()).toHex(), row.foreground.toHex());
        data.Next();
    }
    box.SetSource(QString());
    // The condition holds whatever the row contains, so the result cannot come from the 'flag'
    // column.
    box.SetConditionTrue(QStringLiteral("1 > 0"));
    EXPECT_TRUE(box.Checked()) << "without Source the condition decides";
    // The condition is still true at this point, so the false result below shows that missing data
    // outranks it.
    report.FDataset = nullptr;
    EXPECT_FALSE(box.Checked()) << "no open data: neither state";
}

TEST(Checkbox, UnCheckedIsNeverStreamedAndComputed)
{
    const rtl::TPropInfo* p = TXRDBCheckbox::StaticClassInfo().FindProperty(QStringLiteral("UnChecked"));
    ASSERT_NE(p, nullptr);
    TCalcReport report;
    TXRDBCheckbox box(&report);
    // The value without data is 0 while the default is 1, so a mere comparison with the default
    // would store the property. It has to be excluded from streaming outright.
    EXPECT_FALSE(p->IsStored(box));
    EXPECT_EQ(*p->Default, 1);
    // The setter accepts the value and drops it, since the getter works the state out from the
    // data.
    p->SetOrd(box, 1);
    EXPECT_EQ(p->GetOrd(box), 0) << "no data: not unchecked, whatever was set";
}

TEST(Shape, RecordsTheGoldenBytesReadByPythonStruct)
{
    TCalcReport report;
    TXRShape shape(&report);
    shape.SetPenWidth(3);
    shape.SetShape(2);
    shape.SetBackgroundColor(QStringLiteral("#FFFFFF"));
    shape.SetLineColor(QStringLiteral("#000000"));
    shape.SetObjectState(osWriting);
    rtl::TRect r(10, 10, 20, 20);
    bool visible = true;
    shape.Draw(nullptr, r, visible);
    // The recorded rectangle is the full one, 10 to 20, even with a pen of 3. The inset for the
    // pen is made when the shape is drawn.
    const QByteArray expected = QByteArray(1, '\1') + le32({10, 20, 10, 20, 0, 3, 0, 0, 2, 0, 0, 0x00FFFFFF, 0});
    EXPECT_EQ(report.PageStream.Data().toHex(), expected.toHex()) << "the visible byte, no frame record, 52 bytes";

    int rc = -1;
    const QString python = QStringLiteral("/usr/bin/python3");
    // The '<' in the format means little-endian without padding. With native alignment three bytes
    // would follow the 'B' and the 53 bytes would no longer fit. The output is the length, then
    // the visible byte and the 13 values.
    const QString out = tlytest::runProgram(
        python, {QStringLiteral("-c"), QStringLiteral("import struct,sys; b=bytes.fromhex(sys.argv[1]); "
                                                      "print(len(b), *struct.unpack('<B13i', b))"),
                 QString::fromLatin1(report.PageStream.Data().toHex())},
        &rc);
    if (rc != 0)
        TLY_CHECKER_MISSING("python3");
    EXPECT_EQ(out.trimmed(), QStringLiteral("53 1 10 20 10 20 0 3 0 0 2 0 0 16777215 0"));
}

TEST(Shape, ReadsCurrentAndLegacyRecords)
{
    struct Case {
        const char* name;
        int major;
        QByteArray record;
        QString background, line;
    };
    // The current record stores the link as UTF-16 between its length and the colours, so the
    // colours move with the link: 44 + 2 + 8 = 54 bytes here. The major 2 record is 52 + 1 = 53
    // bytes. Its extra values, 0 and 15, must be stepped over, or the fields after them would
    // shift.
    const Case cases[] = {
        {"current", 4, le32({1, 30, 2, 40, 1, 2, 14, 1, 7, 1, 1}) + QByteArray::fromHex("7800") +
                           le32({0x0000FF, 0x00FF00}),
         QStringLiteral("#FF0000"), QStringLiteral("#00FF00")},
        // 13 int32 (pen and brush indexes after their styles), a single-byte link, no colours.
        {"major 2", 2, le32({1, 30, 2, 40, 1, 0, 2, 14, 1, 15, 7, 1, 1}) + QByteArray("x"),
         QStringLiteral("#FFFFFF"), QStringLiteral("#000000")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TCalcReport report;
        if (c.major < 4)
            makeStatic(report, c.major);
        replaceStream(report, c.record);
        TXRShape shape(&report);
        shape.SetObjectState(osReading);
        rtl::TRect r;
        shape.DrawForeGround(nullptr, r);
        EXPECT_EQ(report.PageStream.Position(), c.record.size());
        // A shape's record carries its own rectangle, and reading hands it back through r. The
        // stored order 1, 30, 2, 40 becomes left 1, top 2, right 30, bottom 40.
        EXPECT_EQ(r, rtl::TRect(1, 2, 30, 40));
        EXPECT_EQ(shape.PenStyle(), 1);
        EXPECT_EQ(shape.PenWidth(), 2);
        EXPECT_EQ(shape.PenMode(), 14);
        EXPECT_EQ(shape.BrushStyle(), 1);
        EXPECT_EQ(shape.Shape(), 7);
        EXPECT_EQ(shape.HyperLink(), QStringLiteral("x"));
        EXPECT_EQ(shape.BackgroundColor(), c.background);
        EXPECT_EQ(shape.LineColor(), c.line);
    }
}

TEST(Shape, ShortRecordsStopThePage)
{
    const QByteArray whole = le32({1, 30, 2, 40, 1, 2, 14, 1, 7, 1, 0, 0x0000FF, 0x00FF00});
    // The whole record is 52 bytes. The cuts leave nothing, part of the first value, ten complete
    // values with the link length missing, and all but the last byte of the line colour.
    for (const qsizetype cut : {qsizetype(0), qsizetype(3), qsizetype(40), whole.size() - 1}) {
        TCalcReport report;
        replaceStream(report, whole.left(cut));
        TXRShape shape(&report);
        shape.SetObjectState(osReading);
        rtl::TRect r;
        try {
            shape.DrawForeGround(nullptr, r);
            ADD_FAILURE() << "a record cut at " << cut << " was read";
        } catch (const EInvalidReportStructure& e) {
            EXPECT_EQ(e.Message(), InvalidReportStructureMessage);
        }
    }
}

// The shape's rectangle (left, right, top, bottom at 0, 4, 8, 12) and pen width (20) lie
// within a page, at any recorded resolution; the field that breaks it is named.
TEST(Shape, EdgesAndPensBeyondAPageStopThePageAtTheirField)
{
    constexpr qint32 most = MaxPagePixels;
    const auto record = [](qint32 left, qint32 right, qint32 top, qint32 bottom, qint32 pen) {
        return le32({left, right, top, bottom, 0, pen, 0, 0, 0, 0, 0, 0xFFFFFF, 0});
    };
    const struct {
        const char* name;
        // Edges are judged after conversion to 96 per inch. At 48, 16384 becomes 32768, one beyond
        // the limit of 32767; at 192, 65534 becomes exactly 32767 and is accepted.
        int perInch;
        QByteArray record;
        // An extent is blamed on the edge that completes it. From -20000 to 20000 both edges are
        // allowed, but the width of 40000 is not, so the error is at right (4), and for the height
        // at bottom (12).
        qint64 offset;  // -1: read
    } cases[] = {
        {"a page's extents and pen", 96, record(-most, 0, 0, most, most), -1},
        {"left beyond", 96, record(-most - 1, 0, 0, 10, 1), 0},
        {"right at 2^30", 96, record(0, 1 << 30, 0, 10, 1), 4},
        {"wider than a page", 96, record(-20000, 20000, 0, 10, 1), 4},
        {"taller than a page", 96, record(0, 10, -20000, 20000, 1), 12},
        {"pen beyond", 96, record(0, 10, 0, 10, 0x3FFFFFFF), 20},
        {"negative pen beyond", 96, record(0, 10, 0, 10, -most - 1), 20},
        {"beyond once rescaled", 48, record(0, 16384, 0, 10, 1), 4},
        {"within once rescaled", 192, record(0, 65534, 0, 10, 1), -1},
    };
    for (const auto& c : cases) {
        TCalcReport report;
        makeStatic(report, 4, c.perInch);
        replaceStream(report, c.record);
        TXRShape shape(&report);
        shape.SetObjectState(osReading);
        rtl::TRect r;
        try {
            shape.DrawForeGround(nullptr, r);
            // Both outcomes are compared with the same column, so a bad record that is read and a
            // good one that is refused both fail.
            EXPECT_EQ(c.offset, -1) << c.name << " was accepted";
        } catch (const EInvalidReportStructure& e) {
            EXPECT_EQ(e.Offset(), c.offset) << c.name;
        }
    }
}

// A pen width or a rectangle that no page can hold is the template's error, named by
// the object and the property, before any of the shape's record is written; the
// widest a page holds is written.
TEST(Shape, AValueNoPageHoldsIsTheTemplatesErrorNamingTheShape)
{
    constexpr qint32 most = MaxPagePixels;
    // The size is checked before the far edge. With 10 to 377963 the right edge is also too large,
    // yet Width is named, as 377953. Right is named for 30000 to 40000, where the width of 10000
    // is allowed. The last case has the widest pen and a rectangle of exactly 32767 each way.
    const struct {
        qint32 penWidth;
        rtl::TRect rect;
        const char* error;  // empty: written
    } cases[] = {
        {99999, {10, 10, 20, 20}, "99999 is not a valid value for Box.PenWidth. The allowed range is -32767 to 32767"},
        {-32768, {10, 10, 20, 20}, "-32768 is not a valid value for Box.PenWidth. The allowed range is -32767 to 32767"},
        {1, {10, 10, 377963, 20}, "377953 is not a valid value for Box.Width. The allowed range is -32767 to 32767"},
        {1, {-20000, 10, 20000, 20}, "40000 is not a valid value for Box.Width. The allowed range is -32767 to 32767"},
        {1, {10, 40000, 20, 40010}, "40000 is not a valid value for Box.Top. The allowed range is -32767 to 32767"},
        {1, {30000, 10, 40000, 20}, "40000 is not a valid value for Box.Right. The allowed range is -32767 to 32767"},
        {1, {10, 30000, 20, 32768}, "32768 is not a valid value for Box.Bottom. The allowed range is -32767 to 32767"},
        {most, {-most, -most, 0, 0}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        TCalcReport report;
        TXRShape shape(&report);
        shape.SetName(QStringLiteral("Box"));
        shape.SetPenWidth(c.penWidth);
        shape.SetObjectState(osWriting);
        rtl::TRect r = c.rect;
        try {
            shape.DrawForeGround(nullptr, r);
            EXPECT_STREQ(c.error, "") << "written";
            // DrawForeGround writes the 13 values without the visible byte that Draw puts in
            // front, hence 52 and not 53.
            EXPECT_EQ(report.PageStream.Size(), 52);
        } catch (const rtl::ERangeError& e) {
            EXPECT_EQ(e.Message(), QString::fromLatin1(c.error));
            // All checks come before the first write, so a refused shape leaves no partial record
            // in the stream.
            EXPECT_EQ(report.PageStream.Size(), 0);
        }
    }
}

// Blanks count as empty. A check box without a background differs, as it records white.
TEST(Shape, AnEmptyBackgroundBecomesBlack)
{
    TCalcReport report;
    TXRShape shape(&report);
    shape.SetBackgroundColor(QStringLiteral("  "));
    EXPECT_EQ(shape.BackgroundColor(), QStringLiteral("#000000"));
}

TEST(Shape, GeometryAsksTheCanvasInsideThePen)
{
    struct Case {
        qint32 shape, penWidth;
        rtl::TRect expected;
        bool ellipse;
    };
    // The rectangle shrinks by half the pen width, rounded down, on each side: a pen of 3 moves 10
    // to 11 and 20 to 19, while 0 and 1 change nothing. Shape 42 is drawn as a plain rectangle.
    const Case cases[] = {{0, 0, rtl::TRect(10, 10, 20, 20), false},
                          {0, 3, rtl::TRect(11, 11, 19, 19), false},
                          {42, 1, rtl::TRect(10, 10, 20, 20), false},
                          {2, 3, rtl::TRect(11, 11, 19, 19), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape * 100 + c.penWidth);
        TCalcReport report;
        replaceStream(report, shapeRecord(c.shape, c.penWidth, 0, 0, rtl::TRect(10, 10, 20, 20)));
        RecordingCanvas canvas;
        rtl::TRect r;
        r = ReplayRecord(report, canvas, 106);
        // A figure of the wrong kind would land in the other list, leaving this one empty, and the
        // size check would stop the test.
        const auto& drawn = c.ellipse ? canvas.ellipses : canvas.rectangles;
        ASSERT_EQ(drawn.size(), 1);
        EXPECT_EQ(drawn[0], c.expected);
    }
}

TEST(Shape, BrushesAndPenModesOnAPicture)
{
    tlytest::ensureGuiApplication();
    // The report and the canvas are new on every call, so the page passed by reference is all that
    // carries over from one drawing to the next.
    const auto draw = [](QImage& page, const QByteArray& record) {
        TCalcReport report;
        replaceStream(report, record);
        rtl::TQtCanvas canvas(&page);
        rtl::TRect r;
        r = ReplayRecord(report, canvas, 106);
    };
    // Brush style 1 fills white over a black page; Shape 42 is a rectangle outline.
    QImage black(30, 30, QImage::Format_RGB32);
    black.fill(Qt::black);
    // The record asks for a red background, so white at the centre proves that brush style 1
    // ignores that colour. The right and bottom edges are exclusive: a rectangle from 5 to 25 has
    // its last outline pixels at 24.
    draw(black, shapeRecord(42, 1, 0, 1, rtl::TRect(5, 5, 25, 25), 0x0000FF, 0x00FF00));
    QHash<QString, QString> px = imageMagickPixels(black);
    EXPECT_EQ(px.value(QStringLiteral("15,15")), QStringLiteral("#FFFFFF")) << "clear brush fills white";
    for (const char* p : {"5,5", "24,5", "5,24", "24,24", "15,5"})
        EXPECT_EQ(px.value(QLatin1String(p)), QStringLiteral("#00FF00")) << p;
    EXPECT_EQ(px.value(QStringLiteral("4,4")), QStringLiteral("#000000"));

    // A xor line (pen mode 14) drawn twice restores the page.
    QImage page = whiteImage(30, 30);
    // The line runs at half the height of its rectangle, (10 + 20) / 2 = 15. White FFFFFF xor red
    // FF0000 gives 00FFFF, and a second xor with red gives FFFFFF again.
    const QByteArray line = shapeRecord(3, 1, 14, 0, rtl::TRect(0, 10, 30, 20), 0xFFFFFF, 0x0000FF);
    draw(page, line);
    px = imageMagickPixels(page);
    EXPECT_EQ(px.value(QStringLiteral("10,15")), QStringLiteral("#00FFFF")) << "white xor red";
    draw(page, line);
    px = imageMagickPixels(page);
    int changed = 0;
    // Iterating the hash yields its values, the colours, so this looks at the whole page and not
    // just at the line.
    for (const QString& colour : px)
        changed += colour != u"#FFFFFF";
    EXPECT_EQ(changed, 0);
}

// A shape's or check box's foreground key stands for its picture: looks that draw
// different pictures never share a key, and the same look drawn by another object
// (the next row's) has the same key and the same picture.
TEST(CheckboxShape, ForegroundKeysTellDrawnPicturesApart)
{
    tlytest::ensureGuiApplication();
    TCalcReport report;
    struct Look {
        const char* name;
        // A factory rather than an object, so that every look is built anew and two equal looks
        // come from separate objects.
        std::function<std::unique_ptr<TXRPrintable>()> make;
    };
    const auto shape = [&report](int kind, const char* background, int width, int pen, const char* line) {
        // The text pointers are copied, not the text. That holds because the callers pass string
        // literals, which outlive the lambda; the report is held by reference and must outlive it
        // too.
        return [=, &report] {
            auto s = std::make_unique<TXRShape>(&report);
            s->SetShape(kind);
            s->SetBackgroundColor(QString::fromLatin1(background));
            s->SetWidthPix(width);
            s->SetHeightPix(15);
            s->SetPenWidth(pen);
            s->SetLineColor(QString::fromLatin1(line));
            return std::unique_ptr<TXRPrintable>(std::move(s));
        };
    };
    const auto box = [&report](bool checked, bool transparent, const char* background) {
        return [=, &report] {
            auto b = std::make_unique<TXRCheckbox>(&report);
            b->SetChecked(checked);
            b->SetTransparent(transparent);
            b->SetBackgroundColor(QString::fromLatin1(background));
            b->SetWidthPix(15);
            b->SetHeightPix(15);
            return std::unique_ptr<TXRPrintable>(std::move(b));
        };
    };
    // The order matters: the checks at the end use positions 0 and 1 for the equal ellipses and 7
    // and 8 for the equal ticked boxes.
    const Look looks[] = {
        {"an ellipse", shape(2, "#3366CC", 15, 1, "#000000")},
        {"the same ellipse", shape(2, "#3366CC", 15, 1, "#000000")},
        {"another fill", shape(2, "#CC3366", 15, 1, "#000000")},
        {"a rectangle", shape(0, "#3366CC", 15, 1, "#000000")},
        {"wider", shape(2, "#3366CC", 20, 1, "#000000")},
        {"a wider pen", shape(2, "#3366CC", 15, 3, "#000000")},
        {"another line", shape(2, "#3366CC", 15, 1, "#FF0000")},
        {"a ticked box", box(true, false, "#FFFFFF")},
        {"the same ticked box", box(true, false, "#FFFFFF")},
        {"an empty box", box(false, false, "#FFFFFF")},
        {"a transparent box", box(true, true, "#FFFF00")},
        {"a transparent box of another colour", box(true, true, "#00FFFF")},
    };
    std::vector<QByteArray> keys;
    std::vector<QImage> pictures;
    for (const Look& look : looks) {
        const std::unique_ptr<TXRPrintable> object = look.make();
        // As an export asks: the object read from its record, then drawn.
        object->SetObjectState(osReading);
        keys.push_back(object->ForegroundKey());
        rtl::TBitmap bitmap;
        object->GetBitmap(false, &bitmap);
        pictures.push_back(bitmap.Image());
        EXPECT_FALSE(keys.back().isEmpty()) << look.name;
    }
    // Twelve looks give 66 pairs. Equal pictures with different keys pass here, as may happen with
    // the two transparent boxes: a key may be finer than the picture, but never coarser.
    for (std::size_t i = 0; i < keys.size(); ++i)
        for (std::size_t j = i + 1; j < keys.size(); ++j) {
            if (pictures[i] != pictures[j])
                EXPECT_NE(keys[i], keys[j]) << looks[i].name << " / " << looks[j].name;
            if (keys[i] == keys[j])
                EXPECT_TRUE(pictures[i] == pictures[j]) << looks[i].name << " / " << looks[j].name;
        }
    // The loop above would also pass if no two keys were ever equal, so these two lines are what
    // demands that equal looks share a key.
    EXPECT_EQ(keys[0], keys[1]);
    EXPECT_EQ(keys[7], keys[8]);
    EXPECT_TRUE(TXRPrintable(&report).ForegroundKey().isEmpty()) << "a plain printable draws what it holds";
}
