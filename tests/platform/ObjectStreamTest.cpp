// The text and binary forms of component streams, checked against Free Pascal's own
// ObjectTextToBinary and ObjectBinaryToText.

#include "platform/components/ObjectBinaryForm.h"
#include "platform/components/ObjectStream.h"
#include "platform/components/ObjectTextForm.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlStreams.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

// Readable failure output for texts.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// A function that returns a value can't use ASSERT, so a file that won't open is recorded as a
// failure and the caller goes on with an empty array.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(path);
    return f.readAll();
}

// Free Pascal's converters.
class FreePascal {
public:
    // The converter is built from its source on first use and then shared by the tests in this
    // process. A failed build leaves the program path empty, so a test has to check ok() before it
    // calls convert.
    static FreePascal& instance()
    {
        static FreePascal fpc;
        return fpc;
    }
    bool ok() const { return !program_.isEmpty(); }
    QByteArray convert(const char* mode, const QByteArray& input)
    {
        // Starts as a failure, so a run that sets no exit code doesn't pass for a good one.
        int code = -1;
        const QByteArray out = tlytest::runFileConverter(program_, mode, input, &code);
        EXPECT_EQ(code, 0) << "fpconv " << mode << " failed";
        return out;
    }

private:
    FreePascal() : program_(tlytest::fpcProgram(tlytest::fixturePath(QStringLiteral("objectstream/fpconv.pas")))) {}
    QString program_;
};

QString fixture(const char* name)
{
    return QString::fromUtf8(readFile(tlytest::fixturePath(QStringLiteral("objectstream/") + QLatin1String(name))));
}

// Fixtures whose value types both platforms write alike.
const char* const sharedFixtures[] = {"values.txt", "long.txt"};

TEST(ObjectStream, TextToBinaryAgreesWithFreePascal)
{
    FreePascal& fpc = FreePascal::instance();
    ASSERT_TRUE(fpc.ok()) << "fpc could not build the reference converter";
    for (const char* name : sharedFixtures) {
        const QString text = fixture(name);
        // Compared as hex so that a difference shows up as readable bytes.
        EXPECT_EQ(rtl::ObjectTextToBinary(text).toHex(), fpc.convert("t2b", text.toUtf8()).toHex()) << name;
    }
}

TEST(ObjectStream, ReadsFreePascalBinariesToTheSameValues)
{
    FreePascal& fpc = FreePascal::instance();
    ASSERT_TRUE(fpc.ok());
    for (const char* name : {"values.txt", "long.txt", "suffixes.txt"}) {
        const QString text = fixture(name);
        // The expected text takes the way through our own writer and reader, the other one through
        // Free Pascal's writer and our reader. Comparing texts instead of bytes lets the two
        // binaries differ in how they store a number, as long as it reads back the same.
        QString expected = rtl::ObjectBinaryToText(rtl::ObjectTextToBinary(text));
        // Free Pascal stores single, currency and date floats as extended: same values, no suffix.
        if (QLatin1String(name) == QLatin1String("suffixes.txt"))
            expected.replace(QStringLiteral("2.5s"), QStringLiteral("2.5"))
                .replace(QStringLiteral("-3.25c"), QStringLiteral("-3.25"))
                .replace(QStringLiteral("45000.5d"), QStringLiteral("45000.5"));
        EXPECT_EQ(rtl::ObjectBinaryToText(fpc.convert("t2b", text.toUtf8())), expected) << name;
    }
}

TEST(ObjectStream, FreePascalAcceptsOurText)
{
    FreePascal& fpc = FreePascal::instance();
    ASSERT_TRUE(fpc.ok());
    for (const char* name : sharedFixtures) {
        const QByteArray binary = rtl::ObjectTextToBinary(fixture(name));
        const QString ours = rtl::ObjectBinaryToText(binary);
        // Free Pascal has to turn our text into the very bytes it was made from. The second check
        // does the same with our own pair, so a text that has been through it once no longer
        // changes.
        EXPECT_EQ(fpc.convert("t2b", ours.toUtf8()).toHex(), binary.toHex()) << name;
        EXPECT_EQ(rtl::ObjectBinaryToText(rtl::ObjectTextToBinary(ours)), ours) << name;
    }
}

TEST(ObjectStream, FloatTexts)
{
    // The text has just enough digits to read back as the same number. 0.1f widened to a double is
    // about 0.1000000015, yet as a single it is written 0.1, because that is enough to get the
    // same float again. 1/3 as a double needs 16 digits.
    struct Case {
        double value;
        bool single;
        const char* text;
    } cases[] = {
        {1.5, false, "1.5"}, {1e20, false, "1E20"}, {-2.5e-5, false, "-2.5E-5"}, {0.1, false, "0.1"},
        {0.1f, true, "0.1"}, {100, false, "100"}, {1.0 / 3, false, "0.3333333333333333"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rtl::StreamFloatText(c.value, c.single), QLatin1String(c.text));
        bool ok = false;
        const double back = QString::fromLatin1(c.text).toDouble(&ok);
        // A single only has to match after narrowing: 0.1 read as a double differs from 0.1f
        // widened to one.
        if (c.single)
            EXPECT_EQ(float(back), float(c.value)) << c.text;
        else
            EXPECT_EQ(back, c.value) << c.text;
    }
}

// The line and column are those of the first character of the token that is wrong, or
// whose scan failed; a column counts characters, not bytes.
TEST(ObjectStream, MalformedTextRaisesParserErrorWithLineAndColumn)
{
    // Lines and columns count from 1. In the missing equals sign row, Y stands in column 3 and the
    // 2 found in place of the sign in column 5. Where the text simply ends, the column is one past
    // its last character: 8 after "  X = 1". A bad hex pair is reported at its first digit, so
    // {0G} gives column 8, not 9. In the last row the second string starts at character 12, which
    // would be byte 14.
    struct Case {
        const char* name;
        const char* text;
        const char* message;
        int line, column;
    } cases[] = {
        {"string left open", "object A: T\n  X = 'open\nend", "Invalid string constant on line 2", 2, 7},
        {"missing equals sign", "object A: T\n  X = 1\n  Y 2\nend", "''='' expected on line 3", 3, 5},
        {"no object keyword", "thing A: T\nend", "OBJECT expected on line 1", 1, 1},
        {"bad hex digit", "object A: T\n\n  X = {0G}\nend", "Invalid binary value on line 3", 3, 8},
        {"binary cut off", "object A: T\n  X = {01", "Invalid binary value on line 2", 2, 10},
        {"number joined to a string", "object A: T\n  X = 'a' + 1\nend", "String expected on line 2", 2, 13},
        {"set without comma", "object A: T\n  X = [a b]\nend", "'','' expected on line 2", 2, 10},
        {"integer too large", "object A: T\n  X = 99999999999999999999\nend",
         "'99999999999999999999' is not a valid integer value on line 2", 2, 7},
        {"list cut off", "object A: T\n  X = (1", "Invalid property value on line 2", 2, 9},
        {"collection without item", "object A: T\n  X = <\n    thing\n  >\nend", "item expected on line 3", 3, 5},
        {"no end", "object A: T\n  X = 1", "Identifier expected on line 2", 2, 8},
        {"bad value", "object A: T\n  X = ;\nend", "Invalid property value on line 2", 2, 7},
        {"CR LF lines", "object A: T\r\n  X = 1\r\n  X = ;\r\nend", "Invalid property value on line 3", 3, 7},
        {"tab is one column", "object A: T\n\tX = ;\nend", "Invalid property value on line 2", 2, 6},
        {"characters, not bytes", "object A: T\n  X = '\xc3\xa4\xc3\xb6' 'b'\nend", "Identifier expected on line 2", 2, 12},
    };
    for (const Case& c : cases) {
        try {
            rtl::ObjectTextToBinary(QString::fromUtf8(c.text));
            ADD_FAILURE() << "no error for " << c.name;
        } catch (const rtl::EParserError& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.message)) << c.name;
            EXPECT_STREQ(e.what(), c.message) << c.name;
            EXPECT_EQ(e.Line(), c.line) << c.name;
            EXPECT_EQ(e.Column(), c.column) << c.name;
        }
    }
    // 100000 open lists have to end in an ordinary parser error. A parser that went one call
    // deeper for each bracket without a limit would run out of stack here.
    const QString deep = QStringLiteral("object A: T\n  X = ") + QString(100000, u'(');
    EXPECT_THROW(rtl::ObjectTextToBinary(deep), rtl::EParserError);
}

// A currency is stored as an Int64 of ten-thousandths: a literal beyond it is an error
// naming the property and the value, never a wrapped amount.
TEST(ObjectStream, CurrencyBeyondItsRangeIsRefusedByName)
{
    // A null message marks a row that must be accepted, and then stored counts; otherwise the
    // message is the error to expect.
    struct Case {
        const char* name;
        const char* value;
        double stored;          // read back from the binary form
        const char* message;    // or the error
    };
    // The largest Int64, 9223372036854775807, stands for 922337203685477.5807. One whole unit more
    // than its integer part, 922337203685478, needs 9223372036854780000 and is 4193 too large. The
    // accepted amounts end in whole numbers or halves because doubles of this size are 0.125
    // apart, so these compare exactly and .5807 would not.
    const Case cases[] = {
        {"small", "1.5c", 1.5, nullptr},
        {"largest whole amount", "922337203685477c", 922337203685477.0, nullptr},
        {"lowest half amount", "-922337203685477.5c", -922337203685477.5, nullptr},
        {"just beyond", "922337203685478c", 0,
         "922337203685478 is not a valid value for property 'C'. The allowed range is -922337203685477.5808 to "
         "922337203685477.5807"},
        {"far beyond", "1e300c", 0,
         "1E300 is not a valid value for property 'C'. The allowed range is -922337203685477.5808 to "
         "922337203685477.5807"},
        {"below", "-1E15c", 0,
         "-1E15 is not a valid value for property 'C'. The allowed range is -922337203685477.5808 to "
         "922337203685477.5807"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = QStringLiteral("object A: T\n  C = %1\nend").arg(QLatin1String(c.value));
        try {
            const QByteArray binary = rtl::ObjectTextToBinary(text);
            // Getting here means the literal was accepted, so the row must not expect an error.
            EXPECT_EQ(c.message, nullptr);
            qint64 pos = 0;
            const rtl::TStreamObject back = rtl::ReadObjectBinary(binary, pos);
            ASSERT_EQ(back.Properties.size(), 1u);
            EXPECT_EQ(back.Properties[0].Value.Type, rtl::vaCurrency);
            EXPECT_EQ(back.Properties[0].Value.Float, c.stored);
        } catch (const rtl::ERangeError& e) {
            ASSERT_NE(c.message, nullptr) << qPrintable(e.Message());
            EXPECT_EQ(e.Message(), QString::fromLatin1(c.message));
        }
    }
    // Inside a collection item the item's property is named.
    EXPECT_THROW(
        {
            try {
                rtl::ObjectTextToBinary(QStringLiteral("object A: T\n  Items = <\n    item\n      Amount = 1e19c\n    end>\nend"));
            } catch (const rtl::ERangeError& e) {
                EXPECT_TRUE(e.Message().startsWith(QStringLiteral("1E19 is not a valid value for property 'Amount'.")))
                    << qPrintable(e.Message());
                // The inner catch only looks at the message; EXPECT_THROW needs the exception
                // again to see that one was raised.
                throw;
            }
        },
        rtl::ERangeError);
}

TEST(ObjectStream, MalformedBinaryRaisesReadError)
{
    const QByteArray good = rtl::ObjectTextToBinary(fixture("values.txt"));
    // Lengths are stored with the low byte first, so ff ff ff 7f claims 2^31 - 1 bytes in a stream
    // of 15. A reader that reserved the claimed size before looking at what is left would ask for
    // 2 GB. The last entry nests 100000 lists in one property.
    QList<QByteArray> cases = {
        QByteArray("TPF1"),
        QByteArray("TPF0"),
        QByteArray::fromHex("5450463001540141") ,                 // name runs past the end
        QByteArray::fromHex("54504630015401410158" "0cffffff7f"),  // string of 2 GB
        QByteArray::fromHex("54504630015401410158" "0cffffffff"),  // negative length
        QByteArray::fromHex("54504630015401410158" "12ffffff3f"),  // wide string of 1 G characters
        QByteArray::fromHex("54504630015401410158" "0affffff7f"),  // binary of 2 GB
        QByteArray::fromHex("54504630015401410158" "16"),          // unknown value type
        QByteArray::fromHex("54504630015401410158" "0e0300"),      // collection item without list
        QByteArray("TPF0") + QByteArray::fromHex("01540141") + QByteArray("\x01X", 2) + QByteArray(100000, '\x01'),
    };
    // Cuts a good stream at every seventh byte, from the empty one on. The full length is left
    // out, so each piece lacks its end.
    for (qsizetype cut = 0; cut < good.size(); cut += 7)
        cases << good.left(cut);
    for (const QByteArray& data : cases) {
        qint64 pos = 0;
        // Only the first 40 bytes are printed, as the nested case is about 100 KB long.
        EXPECT_THROW(rtl::ReadObjectBinary(data, pos), rtl::EReadError) << data.left(40).toHex().constData();
    }
}

// The offset of a read error is the first byte that is missing or wrong. The streams
// grow from "TPF0", class "T" at 4, name "A" at 6, property "X" at 8, its value's type
// byte at 10.
TEST(ObjectStream, BinaryReadErrorsNameTheOffset)
{
    const QByteArray head = QByteArray::fromHex("54504630" "0154" "0141" "0158");
    // A field that is cut short is reported at its start: the int32 has two of its four bytes, at
    // 11 and 12, and the offset is 11. A negative length is wrong in itself and gives 11, while a
    // length that is merely too large gives 15, where the text would begin. The 300 nested lists
    // run up to offset 310, so the error at 211 comes from the nesting limit and not from the end
    // of the data.
    struct Case {
        const char* name;
        QByteArray data;
        const char* message;
        qint64 offset;
    } cases[] = {
        {"empty", QByteArray(), "Stream read error", 0},
        {"signature cut short", QByteArray("TPF"), "Stream read error", 0},
        {"wrong signature", QByteArray("TPF1") + head.mid(4), "Invalid stream format", 0},
        {"class name runs past the end", QByteArray::fromHex("54504630" "0554"), "Stream read error", 5},
        {"name missing", QByteArray::fromHex("54504630" "0154" "01"), "Stream read error", 7},
        {"no end of the properties", head.left(8), "Stream read error", 8},
        {"value type missing", head, "Stream read error", 10},
        {"int8 cut off", head + QByteArray::fromHex("02"), "Stream read error", 11},
        {"int32 cut short", head + QByteArray::fromHex("04aabb"), "Stream read error", 11},
        {"unknown value type", head + QByteArray::fromHex("16"), "Invalid stream format", 10},
        {"negative length", head + QByteArray::fromHex("0cffffffff"), "Invalid stream format", 11},
        {"string of 2 GB", head + QByteArray::fromHex("0cffffff7f41"), "Stream read error", 15},
        {"wide string of 1 G characters", head + QByteArray::fromHex("12ffffff3f"), "Stream read error", 15},
        {"item order of no integer type", head + QByteArray::fromHex("0e08"), "Invalid stream format", 11},
        {"item without its list", head + QByteArray::fromHex("0e020508"), "Invalid stream format", 13},
        {"no end of the children", head + QByteArray::fromHex("020500"), "Stream read error", 13},
        {"child cut in its name", head + QByteArray::fromHex("0205000154"), "Stream read error", 15},
        {"lists nested too deep", head + QByteArray(300, '\x01'), "Invalid stream format", 211},
    };
    for (const Case& c : cases) {
        qint64 pos = 0;
        try {
            rtl::ReadObjectBinary(c.data, pos);
            ADD_FAILURE() << c.name;
        } catch (const rtl::EReadError& e) {
            EXPECT_EQ(e.Message(), QLatin1String(c.message)) << c.name;
            EXPECT_STREQ(e.what(), c.message) << c.name;
            EXPECT_EQ(e.Offset(), c.offset) << c.name;
        }
    }
    // Read from a stream, the offset is the stream's: here 5 bytes follow its start.
    rtl::TMemoryStream stream(QByteArray("junk!") + head + QByteArray::fromHex("04aabb"));
    // The ten bytes of head now start at 5, which puts the type byte at 15 and the cut int32 at
    // 16. Counted from the start of the object it would be 11, as in the table.
    stream.SetPosition(5);
    try {
        rtl::ReadObjectBinary(stream);
        ADD_FAILURE() << "no error from the stream";
    } catch (const rtl::EReadError& e) {
        EXPECT_EQ(e.Offset(), 16);
    }
    // An error raised without a position says -1, since 0 is a real offset.
    EXPECT_EQ(rtl::EReadError(QStringLiteral("x")).Offset(), -1);
}

TEST(ObjectStream, BinaryRoundTripKeepsValueTypes)
{
    rtl::TStreamObject o;
    o.ClassName = QStringLiteral("TThing");
    o.Name = QStringLiteral("Thing1");
    // Appends in call order, which the checks by index below rely on.
    auto add = [&](const char* name, rtl::TStreamValue v) { o.Properties.push_back({QString::fromLatin1(name), v}); };
    rtl::TStreamValue d;
    d.Type = rtl::vaDouble;
    d.Float = 0.1;
    add("Double", d);
    rtl::TStreamValue u;
    u.Type = rtl::vaUTF8String;
    u.Text = QStringLiteral("Привет");
    add("Utf8", u);
    rtl::TStreamValue c;
    c.Type = rtl::vaCurrency;
    // Four decimals are all a currency holds: this is stored as -123456 ten-thousandths and reads
    // back as the same double.
    c.Float = -12.3456;
    add("Money", c);
    const QByteArray bytes = rtl::WriteObjectBinary(o);
    qint64 pos = 0;
    const rtl::TStreamObject back = rtl::ReadObjectBinary(bytes, pos);
    // The reader leaves pos just behind the object, so that reading can go on from there.
    EXPECT_EQ(pos, bytes.size());
    ASSERT_EQ(back.Properties.size(), 3u);
    EXPECT_EQ(back.Properties[0].Value.Type, rtl::vaDouble);
    EXPECT_EQ(back.Properties[0].Value.Float, 0.1);
    EXPECT_EQ(back.Properties[1].Value.Type, rtl::vaUTF8String);
    EXPECT_EQ(back.Properties[1].Value.Text, QStringLiteral("Привет"));
    EXPECT_EQ(back.Properties[2].Value.Float, -12.3456);
    // Writing the copy again also covers what isn't compared one by one, such as the names and the
    // type of the currency.
    EXPECT_EQ(rtl::WriteObjectBinary(back), bytes);
}

TEST(ObjectStream, ProbesConvertFiles)
{
    QTemporaryDir dir;
    const QString bin = dir.filePath(QStringLiteral("v.bin")), txt = dir.filePath(QStringLiteral("v.txt"));
    // Each line holds the input path and the output path with a tab between them. The second line
    // names a missing input but the same output.
    const QStringList out = tlytest::runProbe(QStringLiteral("ObjectTextToBinary"),
                                              {tlytest::fixturePath(QStringLiteral("objectstream/values.txt")) + u'\t' + bin,
                                               tlytest::fixturePath(QStringLiteral("objectstream/missing.txt")) + u'\t' + bin});
    ASSERT_EQ(out.size(), 2);
    // The answer is the number of bytes written. The file is measured after both lines have run,
    // so the failed second one must not have emptied or resized it.
    EXPECT_EQ(out[0], QString::number(readFile(bin).size()));
    EXPECT_TRUE(out[1].startsWith(QStringLiteral("!EFOpenError: "))) << qPrintable(out[1]);
    // Reads the file that the first probe wrote, so the two have to run in this order.
    const QStringList back = tlytest::runProbe(QStringLiteral("ObjectBinaryToText"), {bin + u'\t' + txt});
    ASSERT_EQ(back.size(), 1);
    EXPECT_EQ(QString::fromUtf8(readFile(txt)), rtl::ObjectBinaryToText(readFile(bin)));
}

} // namespace
