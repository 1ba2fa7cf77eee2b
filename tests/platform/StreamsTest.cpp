/*
 * Tests the binary streams over memory and files: typed values, ten-byte extended floats,
 * positions and sizes, opening files, and writes that are held back. Results are compared with an
 * outside reference where there is one, Python's struct module or a Pascal program built by fpc,
 * and elsewhere with fixed bytes, a byte-array model or a second stream given the same operations.
 * TSoleUserFileStream leads the tests into the code that keeps writes and the file size in the
 * stream. Several tests put a stream in a block of its own, because its file is complete only once
 * the stream is destroyed.
 */
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlRegularFile.h"
#include "platform/rtl/rtlStreams.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>

#include <bit>
#include <csignal>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

using namespace rtl;

namespace {

// A file stream whose device only it uses, as a private page file is: it keeps the
// file's size itself instead of asking the system, and keeps its writes behind.
class TSoleUserFileStream : public TStream {
public:
    // The base is built before file_, so it starts without a device and is given the file here,
    // once it is open. The true passed to setDevice marks the stream as the device's sole user.
    explicit TSoleUserFileStream(const QString& path) : TStream(nullptr), file_(path)
    {
        EXPECT_TRUE(file_.open(QIODevice::ReadWrite | QIODevice::Truncate));
        setDevice(&file_, true);
    }
    // The device has to be closed here: file_ is destroyed before the base destructor runs, and
    // the bytes still kept could then no longer reach it.
    ~TSoleUserFileStream() override { closeDevice(); }

private:
    QFile file_;
};

// A file that cannot be opened reads as empty, so a missing file and an empty one look the same to
// the caller.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE leaves just this function, which is why it returns void; the calling test carries on
// after a failure. The file is closed on return, so the bytes can be read at once.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QString hex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex().toUpper());
}

// Lays out an x87 extended value: eight bytes of mantissa, whose top bit is the explicit integer
// bit, then two bytes of sign and exponent, both little-endian. The value 1, with 0x3FFF and
// 0x8000000000000000, becomes 00 00 00 00 00 00 00 80 FF 3F.
QByteArray extendedBytes(quint16 signAndExponent, quint64 mantissa)
{
    QByteArray out(10, Qt::Uninitialized);
    qToLittleEndian<quint64>(mantissa, out.data());
    qToLittleEndian<quint16>(signAndExponent, out.data() + 8);
    return out;
}

// The x87 reference: the Pascal program compiled with fpc.
QString buildFpcReference()
{
    QString log;
    const QString program =
        tlytest::fpcProgram(tlytest::fixturePath(QStringLiteral("platform/encoding/extended_io.pas")), &log);
    // A log entry marks the test as failed but the path is still returned, so the caller checks
    // for itself that the program can be run.
    EXPECT_TRUE(log.isEmpty()) << qPrintable(log);
    return program;
}

QByteArray runFpcReference(const QString& program, const char* direction, const QByteArray& input)
{
    // Starts as a failure, so that a run which never sets the status is not taken for a good one.
    int status = -1;
    const QByteArray out = tlytest::runFileConverter(program, direction, input, &status);
    EXPECT_EQ(status, 0);
    return out;
}

std::vector<double> edgeDoubles()
{
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> values = {
        0.0, -0.0, 1.0, -1.0, 0.1, 1.0 / 3.0, M_PI, -2.5e-300, 1e308, -1e308,
        std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest(),
        std::numeric_limits<double>::min(), std::numeric_limits<double>::denorm_min(),
        -std::numeric_limits<double>::denorm_min(), std::bit_cast<double>(quint64(0x000FFFFFFFFFFFFF)),
        std::bit_cast<double>(quint64(0x0000000000012345)), inf, -inf,
        std::bit_cast<double>(quint64(0x7FF8000000000000)), std::bit_cast<double>(quint64(0xFFF8000000000001)),
        std::bit_cast<double>(quint64(0x7FF4000000000000)),  // signalling NaN
        std::bit_cast<double>(quint64(0x7FF0000000000001)), 4503599627370497.0, 9007199254740993.0,
    };
    // The seed is fixed and the generator's sequence is set by the C++ standard, so a failing
    // value turns up again in the next run. Taking random bits as a double spreads the values over
    // all exponents, with some denormals and NaNs possible, where a random number from a range
    // would crowd near its top.
    std::mt19937_64 random(20240611);
    for (int i = 0; i < 3000; ++i)
        values.push_back(std::bit_cast<double>(random()));
    return values;
}

std::vector<QByteArray> edgeExtendeds()
{
    // A double keeps 52 fraction bits of the 63 here, so the low 11 bits are rounded away. 0x800
    // is the last place that stays and 0x400 is half of it: a mantissa ending in 0x400 ties and
    // goes down to even, one ending in 0xC00 ties and goes up to 0x1000. Below exponent 0x3FFF -
    // 1022 the result is denormal and more bits are lost, so the ties lie higher.
    std::vector<QByteArray> values = {
        extendedBytes(0x3FFF, 0x8000000000000000),  // 1
        extendedBytes(0x3FFF, 0x8000000000000400),  // 1 + half an ulp of double: tie, stays even
        extendedBytes(0x3FFF, 0x8000000000000C00),  // tie, rounds up to even
        extendedBytes(0x3FFF, 0x8000000000000401),  // above the tie
        extendedBytes(0x3FFF + 1023, 0xFFFFFFFFFFFFF800),  // double's largest
        extendedBytes(0x3FFF + 1023, 0xFFFFFFFFFFFFFC00),  // rounds up past it: infinity
        extendedBytes(0x3FFF + 1024, 0x8000000000000000),  // beyond double's range
        extendedBytes(0xFFFE, 0xFFFFFFFFFFFFFFFF),         // extended's largest, negative
        extendedBytes(0x3FFF - 1022, 0xFFFFFFFFFFFFFFFF),  // rounds up to a normal
        extendedBytes(0x3FFF - 1023, 0xFFFFFFFFFFFFFFFF),  // rounds up from the denormal range
        extendedBytes(0x3FFF - 1074, 0x8000000000000000),  // smallest denormal
        extendedBytes(0x3FFF - 1075, 0x8000000000000000),  // half of it: tie to zero
        extendedBytes(0x3FFF - 1075, 0x8000000000000001),  // just above half
        extendedBytes(0x3FFF - 1075, 0xC000000000000000),  // 1.5 of half
        extendedBytes(0x3FFF - 1074, 0xC000000000000000),  // 1.5 smallest: tie to 2
        extendedBytes(0x3FFF - 1073, 0xA000000000000000),  // 1.25 of 2: to 2
        extendedBytes(0x3FFF - 1076, 0xFFFFFFFFFFFFFFFF),  // just under half
        extendedBytes(0x0001, 0x8000000000000000),         // extended's smallest normal
        extendedBytes(0x0000, 0x0000000000000001),         // extended's smallest denormal
        extendedBytes(0x0000, 0x8000000000000000),         // pseudo-denormal
        extendedBytes(0x8000, 0x0000000000000000),         // -0
        extendedBytes(0x7FFF, 0x8000000000000000),         // infinity
        extendedBytes(0xFFFF, 0x8000000000000000),         // -infinity
        extendedBytes(0x7FFF, 0xC000000000000000),         // quiet NaN
        extendedBytes(0xFFFF, 0xC123456789ABCDEF),         // NaN with a payload
        extendedBytes(0x7FFF, 0x8000000000000001),         // signalling NaN, payload lost below
        extendedBytes(0x7FFF, 0x0000000000000000),         // pseudo-infinity
        extendedBytes(0x7FFF, 0x4000000000000000),         // pseudo-NaN
        extendedBytes(0x3FFF, 0x4000000000000000),         // unnormal
    };
    std::mt19937_64 random(77);
    for (int i = 0; i < 3000; ++i) {
        // Exponents mostly around double's limits, where the rounding is hardest.
        const int centre = (i % 3 == 0) ? 0x3FFF - 1060 : (i % 3 == 1) ? 0x3FFF + 1010 : 0x3FFF;
        // Gives centre - 60 to centre + 59. The three centres so cover 2^-1120 to 2^-1001, across
        // the denormal range and below it, 2^950 to 2^1069, across the overflow limit, and the
        // numbers around 1.
        const int exponent = centre + static_cast<int>(random() % 120) - 60;
        const quint16 sign = (random() & 1) ? 0x8000 : 0;
        // The integer bit must be set for a normal number; without it the value would be an
        // unnormal, which the fixed list covers with a row of its own.
        quint64 mantissa = random() | (quint64(1) << 63);
        // With the low ten bits cleared, bit 10 is the only one left below a double's last place,
        // so in the normal range such a value is either exact or an exact tie.
        if (i % 5 == 0)
            mantissa &= ~quint64(0x3FF);  // many ties and exact values
        values.push_back(extendedBytes(static_cast<quint16>(sign | exponent), mantissa));
    }
    return values;
}

} // namespace

TEST(Streams, TypedValuesAreLittleEndianAsPythonPacks)
{
    TMemoryStream stream;
    stream.WriteInt8(-2);
    stream.WriteUInt8(250);
    stream.WriteInt16(-12345);
    stream.WriteUInt16(54321);
    stream.WriteInt32(-1234567890);
    stream.WriteUInt32(4000000000u);
    stream.WriteInt64(std::numeric_limits<qint64>::min() + 7);
    stream.WriteUInt64(0xFEDCBA9876543210ULL);
    stream.WriteFloat32(-1.5f);
    stream.WriteFloat64(0.1);
    stream.WriteValues(qint32(-7), quint8(9), qint16(-300), quint64(1) << 40);  // packed as they come
    // The "<" makes struct pack little-endian and without padding, so one value of a wrong width
    // or order shifts or changes the text. The trailing line break of print is trimmed below.
    const QString python = tlytest::runProgram(
        QStringLiteral("python3"),
        {QStringLiteral("-S"), QStringLiteral("-c"),
         QStringLiteral("import struct; print(struct.pack('<bBhHiIqQfdiBhQ', -2, 250, -12345, 54321, -1234567890, "
                        "4000000000, -2**63 + 7, 0xFEDCBA9876543210, -1.5, 0.1, -7, 9, -300, 2**40).hex().upper())")});
    EXPECT_EQ(hex(stream.Data()), python.trimmed());

    // The stream stores no types, so the values have to be read back in the order and widths they
    // were written in. Nothing remaining at the end shows that the widths add up.
    stream.SetPosition(0);
    EXPECT_EQ(stream.ReadInt8(), -2);
    EXPECT_EQ(stream.ReadUInt8(), 250);
    EXPECT_EQ(stream.ReadInt16(), -12345);
    EXPECT_EQ(stream.ReadUInt16(), 54321);
    EXPECT_EQ(stream.ReadInt32(), -1234567890);
    EXPECT_EQ(stream.ReadUInt32(), 4000000000u);
    EXPECT_EQ(stream.ReadInt64(), std::numeric_limits<qint64>::min() + 7);
    EXPECT_EQ(stream.ReadUInt64(), 0xFEDCBA9876543210ULL);
    EXPECT_EQ(stream.ReadFloat32(), -1.5f);
    EXPECT_EQ(stream.ReadFloat64(), 0.1);
    EXPECT_EQ(stream.ReadInt32(), -7);
    EXPECT_EQ(stream.ReadUInt8(), 9);
    EXPECT_EQ(stream.ReadInt16(), -300);
    EXPECT_EQ(stream.ReadUInt64(), quint64(1) << 40);
    EXPECT_EQ(stream.Remaining(), 0);
}

TEST(Streams, ExtendedMatchesTheX87)
{
    if (QStandardPaths::findExecutable(QStringLiteral("fpc")).isEmpty())
        TLY_CHECKER_MISSING("fpc");
    const QString program = buildFpcReference();
    ASSERT_TRUE(QFileInfo(program).isExecutable());

    // All values go through the reference program in a single run, laid end to end, and the answer
    // is cut into ten-byte pieces again.
    const std::vector<double> doubles = edgeDoubles();
    QByteArray input;
    for (double d : doubles)
        input.append(reinterpret_cast<const char*>(&d), sizeof d);
    const QByteArray reference = runFpcReference(program, "d2e", input);
    // The size is checked before the loop because the pieces are addressed by index; a short
    // answer would otherwise show up as a wrong value.
    ASSERT_EQ(reference.size(), static_cast<qsizetype>(doubles.size() * 10));
    for (size_t i = 0; i < doubles.size(); ++i) {
        unsigned char mine[10];
        DoubleToExtended(doubles[i], mine);
        const QByteArray expected = reference.mid(static_cast<qsizetype>(i * 10), 10);
        ASSERT_EQ(hex(QByteArray(reinterpret_cast<const char*>(mine), 10)), hex(expected))
            << "double bits " << std::hex << std::bit_cast<quint64>(doubles[i]);
    }

    const std::vector<QByteArray> extendeds = edgeExtendeds();
    input.clear();
    for (const QByteArray& e : extendeds)
        input += e;
    const QByteArray back = runFpcReference(program, "e2d", input);
    ASSERT_EQ(back.size(), static_cast<qsizetype>(extendeds.size() * 8));
    // Bits are compared and not values, because a NaN is unequal to itself and -0 equals 0, so a
    // comparison of doubles would fail on the one and overlook the other.
    for (size_t i = 0; i < extendeds.size(); ++i) {
        const quint64 mine =
            std::bit_cast<quint64>(ExtendedToDouble(reinterpret_cast<const unsigned char*>(extendeds[i].constData())));
        const quint64 expected = qFromLittleEndian<quint64>(back.constData() + i * 8);
        ASSERT_EQ(mine, expected) << "extended " << qPrintable(hex(extendeds[i]));
    }
}

TEST(Streams, ExtendedRoundTripsEveryDouble)
{
    TMemoryStream stream;
    const std::vector<double> doubles = edgeDoubles();
    for (double d : doubles)
        stream.WriteExtended(d);
    EXPECT_EQ(stream.Size(), static_cast<qint64>(doubles.size() * 10));
    stream.SetPosition(0);
    for (double d : doubles) {
        const double back = stream.ReadExtended();
        // Bit 51 is the quiet bit of a double. The signalling NaN 0x7FF0000000000001 therefore has
        // to come back as 0x7FF8000000000001, and one that is quiet already comes back unchanged.
        if (std::isnan(d)) {
            // A NaN keeps its sign and payload and comes back quiet.
            EXPECT_EQ(std::bit_cast<quint64>(back), std::bit_cast<quint64>(d) | 0x0008000000000000ULL);
        } else {
            EXPECT_EQ(std::bit_cast<quint64>(back), std::bit_cast<quint64>(d)) << d;
        }
    }
}

TEST(Streams, ShortReadsRaiseReadError)
{
    struct Case {
        const char* name;
        int available;
        std::function<void(TStream&)> read;
    };
    // The two largest counts ask for 2^62 bytes and more of a stream that holds five. A read error
    // is expected and not a failed allocation, so the count has to be held against what is left
    // before a buffer of that size is made.
    const Case cases[] = {
        {"Int8 of none", 0, [](TStream& s) { s.ReadInt8(); }},
        {"Int16 of 1", 1, [](TStream& s) { s.ReadInt16(); }},
        {"UInt32 of 3", 3, [](TStream& s) { s.ReadUInt32(); }},
        {"Int64 of 7", 7, [](TStream& s) { s.ReadInt64(); }},
        {"Float64 of 4", 4, [](TStream& s) { s.ReadFloat64(); }},
        {"Extended of 9", 9, [](TStream& s) { s.ReadExtended(); }},
        {"ReadBuffer 6 of 5", 5, [](TStream& s) { char b[6]; s.ReadBuffer(b, 6); }},
        {"ReadBuffer negative", 5, [](TStream& s) { char b[1]; s.ReadBuffer(b, -1); }},
        {"ReadBytes 6 of 5", 5, [](TStream& s) { s.ReadBytes(6); }},
        {"ReadBytes huge", 5, [](TStream& s) { s.ReadBytes(qint64(1) << 62); }},
        {"ReadBytes max", 5, [](TStream& s) { s.ReadBytes(std::numeric_limits<qint64>::max()); }},
        {"ReadBytes negative", 5, [](TStream& s) { s.ReadBytes(-1); }},
        {"ReadBytes past the end", 5, [](TStream& s) { s.SetPosition(100); s.ReadBytes(1); }},
        {"CopyFrom more than there is", 5, [](TStream& s) { TMemoryStream t; t.CopyFrom(s, 6); }},
    };
    for (const Case& c : cases) {
        TMemoryStream stream(QByteArray(c.available, 'x'));
        // Caught by hand, as the message is checked too. An exception of another type leaves the
        // test and fails it.
        try {
            c.read(stream);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const EReadError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Stream read error")) << c.name;
        }
    }
    // Reading exactly what is left is no short read, and neither is reading zero bytes at the end.
    TMemoryStream exact(QByteArray("abcde"));
    exact.SetPosition(1);
    EXPECT_EQ(exact.ReadBytes(4), QByteArray("bcde"));
    EXPECT_EQ(exact.ReadBytes(0), QByteArray());
}

TEST(Streams, PositionsSeekAndSize)
{
    struct Case {
        qint64 start;
        qint64 offset;
        int origin;
        qint64 expected;
    };
    // A target beyond the end is allowed and does not change the size: 10 + 5 gives 15 while the
    // size stays 10. The last row has an origin that is none of the three constants, and the
    // position stays at 3.
    const Case cases[] = {
        {3, 2, soBeginning, 2}, {3, 2, soCurrent, 5},  {3, -3, soCurrent, 0}, {3, -2, soEnd, 8},
        {3, 5, soEnd, 15},      {3, 0, soEnd, 10},     {3, 7, 9, 3},
    };
    for (const Case& c : cases) {
        TMemoryStream stream(QByteArray("0123456789"));
        stream.SetPosition(c.start);
        EXPECT_EQ(stream.Seek(c.offset, c.origin), c.expected) << c.offset << " from " << c.origin;
        EXPECT_EQ(stream.Position(), c.expected);
        EXPECT_EQ(stream.Size(), 10);
    }
    TMemoryStream stream(QByteArray("0123"));
    EXPECT_THROW(stream.Seek(-1, soBeginning), EStreamError);
    EXPECT_THROW(stream.Seek(-5, soEnd), EStreamError);
    stream.SetPosition(2);
    // 2 plus the largest qint64 does not fit, so Seek has to notice the overflow before it adds.
    // The failed move leaves the position at 2.
    EXPECT_THROW(stream.Seek(std::numeric_limits<qint64>::max(), soCurrent), EStreamError);
    EXPECT_EQ(stream.Position(), 2);

    // Beyond the end nothing reads and nothing grows until a write fills the gap with zeros.
    stream.SetPosition(7);
    char byte = 0;
    // Read reports how many bytes it got, here none, where ReadBuffer and ReadBytes would raise an
    // error.
    EXPECT_EQ(stream.Read(&byte, 1), 0);
    EXPECT_EQ(stream.Size(), 4);
    EXPECT_EQ(stream.Remaining(), 0);
    // Written at position 7 of a four-byte stream: bytes 4 to 6 become zeros and the size goes to
    // 8.
    stream.WriteUInt8('z');
    EXPECT_EQ(stream.Data(), QByteArray("0123\0\0\0z", 8));
    EXPECT_EQ(stream.Position(), 8);

    // Shrinking pulls a position beyond the new end back to it, from 8 to 2. Growing adds zeros
    // and leaves the position where it was.
    stream.SetSize(2);
    EXPECT_EQ(stream.Position(), 2);
    EXPECT_EQ(stream.Data(), QByteArray("01"));
    stream.SetSize(5);
    EXPECT_EQ(stream.Data(), QByteArray("01\0\0\0", 5));
    EXPECT_EQ(stream.Position(), 2);
    stream.Clear();
    EXPECT_EQ(stream.Size(), 0);
    EXPECT_EQ(stream.Position(), 0);
}

TEST(Streams, CopyFromAndMemoryFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TMemoryStream source(QByteArray("hello, world"));
    source.SetPosition(7);
    TMemoryStream target;
    EXPECT_EQ(target.CopyFrom(source, 0), 12);  // all of it, from the start
    EXPECT_EQ(target.Data(), QByteArray("hello, world"));
    source.SetPosition(7);
    // A count above zero copies from the source's current position, so "wor" is taken from
    // position 7 and lands behind the twelve bytes already in the target.
    EXPECT_EQ(target.CopyFrom(source, 3), 3);
    EXPECT_EQ(target.Data(), QByteArray("hello, worldwor"));

    QByteArray big(200000, Qt::Uninitialized);
    for (int i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 7);
    const QString path = dir.filePath(QStringLiteral("memory.bin"));
    TMemoryStream(big).SaveToFile(path);
    EXPECT_EQ(readFile(path), big);

    // Starts with other content and a position of 5 to show that loading replaces the bytes and
    // rewinds, instead of writing from the current position.
    TMemoryStream loaded(QByteArray("old content"));
    loaded.SetPosition(5);
    loaded.LoadFromFile(path);
    EXPECT_EQ(loaded.Data(), big);
    EXPECT_EQ(loaded.Position(), 0);
    EXPECT_THROW(loaded.LoadFromFile(dir.filePath(QStringLiteral("missing"))), EFOpenError);
}

// Gathered writes land where unbuffered ones would: what reads, sizes and the device
// see meanwhile, and the bytes at the end, are the same for a memory and a file stream.
TEST(Streams, GatheredWritesLandAsWrittenAndAreSeenMeanwhile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("gathered.bin"));
    const qint64 n = 70000;
    const QByteArray big(n, 'b');  // more than is gathered at once
    QByteArray expected;
    // Run on three kinds of stream, so it must not depend on which one it gets. The sizes follow
    // from the writes: 4 + n + 1 bytes first, then a gap of three zeros up to n + 8, two single
    // bytes and a two-byte value to reach n + 12, and one byte each before and after EndGathering.
    const auto run = [&](TStream& stream) {
        stream.StartGathering();
        stream.WriteInt32(0x01020304);
        EXPECT_EQ(stream.Position(), 4);
        EXPECT_EQ(stream.Size(), 4);
        stream.WriteBytes(big);
        stream.WriteUInt8(7);
        EXPECT_EQ(stream.Position(), n + 5);
        stream.SetPosition(0);
        EXPECT_EQ(stream.ReadInt32(), 0x01020304);
        stream.SetPosition(2);
        stream.WriteUInt16(0xAAAA);  // over what was gathered before
        stream.SetPosition(n + 8);   // beyond the end: the gap reads as zeros
        stream.WriteUInt8(9);
        stream.WriteUInt8(10);
        EXPECT_EQ(stream.Remaining(), 0);
        stream.WriteInt16(-1);
        ASSERT_NE(stream.Device(), nullptr);
        // Asking for the device has to hand over what is still gathered, or its size would lack
        // the two bytes written just before.
        EXPECT_EQ(stream.Device()->size(), n + 12);
        stream.WriteUInt8(11);
        stream.EndGathering();
        stream.WriteUInt8(12);
        EXPECT_EQ(stream.Size(), n + 14);
    };
    // 0x01020304 is stored as 04 03 02 01, and the later write at position 2 turns its last two
    // bytes into AA AA. After the big block come the 07, the three zeros of the gap and the values
    // written behind it.
    expected = QByteArray::fromHex("0403AAAA") + big + QByteArray::fromHex("07000000090AFFFF0B0C");

    TMemoryStream memory;
    run(memory);
    EXPECT_EQ(memory.Data(), expected);
    {
        TFileStream file(path, TFileMode::fmCreate);
        run(file);
    }
    EXPECT_EQ(readFile(path), expected);
    const QString solePath = dir.filePath(QStringLiteral("sole.bin"));
    {
        TSoleUserFileStream sole(solePath);
        run(sole);
    }
    EXPECT_EQ(readFile(solePath), expected);
    {
        TFileStream read(path, TFileMode::fmOpenRead);
        // Gathering must not put off the refusal: on a stream opened for reading the write itself
        // raises. Nothing of it may stay behind, so the read after EndGathering still starts at
        // the first byte.
        read.StartGathering();
        EXPECT_THROW(read.WriteUInt8(1), EWriteError);
        read.EndGathering();
        EXPECT_EQ(read.ReadBytes(4), expected.left(4));
    }
}

TEST(Streams, FileModes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("data.bin"));
    writeFile(path, "abcdef");

    {
        // The stream starts at position 0, so "XY" replaces the first two bytes and the other four
        // stay.
        TFileStream write(path, TFileMode::fmOpenWrite);  // keeps the content
        EXPECT_EQ(write.Size(), 6);
        write.WriteBytes("XY");
    }
    EXPECT_EQ(readFile(path), QByteArray("XYcdef"));
    {
        TFileStream both(path, TFileMode::fmOpenReadWrite);
        // Reading the last byte leaves the position at the end, so the write that follows appends.
        both.Seek(-1, soEnd);
        EXPECT_EQ(both.ReadUInt8(), 'f');
        both.WriteBytes("gh");
        EXPECT_EQ(both.Size(), 8);
    }
    EXPECT_EQ(readFile(path), QByteArray("XYcdefgh"));
    {
        TFileStream read(path, TFileMode::fmOpenRead);
        EXPECT_EQ(read.ReadBytes(8), QByteArray("XYcdefgh"));
        EXPECT_THROW(read.WriteBytes("z"), EWriteError);
    }
    {
        TFileStream create(path, TFileMode::fmCreate);  // truncates, and can be read
        EXPECT_EQ(create.Size(), 0);
        create.WriteInt32(7);
        create.SetPosition(0);
        EXPECT_EQ(create.ReadInt32(), 7);
    }
    EXPECT_EQ(readFile(path).size(), 4);
}

TEST(Streams, FileErrorsNameTheFileAndTheReason)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString missing = dir.filePath(QStringLiteral("missing.bin"));
    const QString inMissingFolder = dir.filePath(QStringLiteral("no/such/file.bin"));
    struct Case {
        QString path;
        TFileMode mode;
        bool create;
        QString reason;
    };
    const Case cases[] = {
        {missing, TFileMode::fmOpenRead, false, QStringLiteral("No such file or directory")},
        {missing, TFileMode::fmOpenReadWrite, false, QStringLiteral("No such file or directory")},
        {dir.path(), TFileMode::fmOpenRead, false, QStringLiteral("Is a directory")},
        {inMissingFolder, TFileMode::fmCreate, true, QStringLiteral("No such file or directory")},
        {dir.path(), TFileMode::fmCreate, true, QStringLiteral("Is a directory")},
    };
    for (const Case& c : cases) {
        const QString pattern = c.create ? QStringLiteral("Cannot create file \"%1\". %2")
                                         : QStringLiteral("Cannot open file \"%1\". %2");
        // The type of the exception is part of the check: each handler tests that the case was
        // meant to end there, so a failed create reported as a failed open is noticed.
        try {
            TFileStream stream(c.path, c.mode);
            ADD_FAILURE() << qPrintable(c.path) << " opened";
        } catch (const EFCreateError& e) {
            EXPECT_TRUE(c.create) << qPrintable(e.Message());
            // The form of arg with two values fills both places in one pass, so a percent sign in
            // the path is not taken for a place marker.
            EXPECT_EQ(e.Message(), pattern.arg(c.path, c.reason));
        } catch (const EFOpenError& e) {
            EXPECT_FALSE(c.create) << qPrintable(e.Message());
            EXPECT_EQ(e.Message(), pattern.arg(c.path, c.reason));
        }
    }
    // A relative name is shown as the full path, its ".." kept: after a link the kernel
    // walks up from where the link led, so folding it would name another place.
    const QString previous = QDir::currentPath();
    // The current directory belongs to the whole process, so it is put back at the end for the
    // tests that follow, before the temporary one is removed.
    QDir::setCurrent(dir.path());
    // The inner handler checks the message and throws again, so that EXPECT_THROW still sees the
    // exception; a stream that opened without error would fail there.
    EXPECT_THROW(
        {
            try {
                TFileStream stream(QStringLiteral("sub/../missing.bin"), TFileMode::fmOpenRead);
            } catch (const EFOpenError& e) {
                EXPECT_EQ(e.Message(), QStringLiteral("Cannot open file \"%1\". No such file or directory")
                                           .arg(QDir::current().filePath(QStringLiteral("sub/../missing.bin"))));
                throw;
            }
        },
        EFOpenError);
    QDir::setCurrent(previous);
}

// A FIFO would block a reader until some writer came, and a device or socket never ends:
// every reader of a named file takes regular files only.
TEST(Streams, ReadersOpenRegularFilesOnly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    ASSERT_TRUE(tlytest::makeFifo(fifo));
    const QString socketPath = dir.filePath(QStringLiteral("socket"));
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(socketPath);
    // sun_path is a short fixed array, so a long temporary path has to stop the test before the
    // copy below. Less than its size, and not equal to it, leaves room for the closing zero that
    // address{} put there.
    ASSERT_LT(native.size(), qsizetype(sizeof address.sun_path));
    std::memcpy(address.sun_path, native.constData(), static_cast<size_t>(native.size()));
    // Binding is enough to create the socket's entry in the folder; nothing has to listen or
    // connect.
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    struct Case {
        const char* name;
        QString path;
        std::function<void(const QString&)> read;
        QString outcome;
    };
    auto openRead = [](const QString& p) { TFileStream s(p, TFileMode::fmOpenRead); };
    const QString notRegular = QStringLiteral("EFOpenError: Cannot open file \"%1\". Not a regular file");
    // The socket's message differs because the system refuses to open it at all, while a FIFO or a
    // device can be opened and has to be turned away by its type.
    const Case cases[] = {
        {"FIFO, read", fifo, openRead, notRegular.arg(fifo)},
        {"FIFO, read and write", fifo, [](const QString& p) { TFileStream s(p, TFileMode::fmOpenReadWrite); },
         notRegular.arg(fifo)},
        {"FIFO into memory", fifo, [](const QString& p) { TMemoryStream().LoadFromFile(p); }, notRegular.arg(fifo)},
        {"device", QStringLiteral("/dev/null"), openRead, notRegular.arg(QStringLiteral("/dev/null"))},
        {"socket", socketPath, openRead,
         QStringLiteral("EFOpenError: Cannot open file \"%1\". No such device or address").arg(socketPath)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tlytest::outcomeOnFifo(c.path, [&] { c.read(c.path); }), c.outcome) << c.name;
    ::close(listener);

    // A regular file is handed over blocking again, whatever was needed to check it.
    const QString plain = dir.filePath(QStringLiteral("plain.txt"));
    writeFile(plain, "abc");
    int error = 0;
    const int fd = OpenRegularFile(plain, O_RDONLY, error);
    ASSERT_GE(fd, 0) << error;
    // A descriptor left non-blocking would carry the flag into the caller's later use of it. The
    // caller owns the descriptor and closes it.
    EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    ::close(fd);
    QFile file;
    ASSERT_TRUE(OpenRegularFile(file, plain));
    EXPECT_EQ(file.readAll(), QByteArray("abc"));
    QFile refused;
    EXPECT_FALSE(OpenRegularFile(refused, fifo));
    EXPECT_FALSE(refused.isOpen());

    // The probe answers with an empty line for a file it could open and with the reason for the
    // others.
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("OpenRegularFile"),
                                {plain, QStringLiteral("/dev/null"), dir.filePath(QStringLiteral("missing")), dir.path()}),
              QStringList({QString(), QStringLiteral("Not a regular file"), QStringLiteral("No such file or directory"),
                           QStringLiteral("Is a directory")}));
}

TEST(Streams, PositionsBeyondFourGigabytes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("sparse.bin"));
    // Beyond 2^32 = 4294967296, so an offset cut to 32 bits would land at 705032704 and the sizes
    // below would be wrong. The file stays sparse where the file system has holes, since just ten
    // bytes are written at its end.
    const qint64 far = qint64(5) * 1000 * 1000 * 1000;
    {
        TFileStream stream(path, TFileMode::fmCreate);
        stream.SetPosition(far);
        EXPECT_EQ(stream.Size(), 0);
        stream.WriteExtended(2.5);
        EXPECT_EQ(stream.Size(), far + 10);
        EXPECT_EQ(stream.Seek(-10, soEnd), far);
        EXPECT_EQ(stream.ReadExtended(), 2.5);
        // After the ten-byte read the position is far + 10, so moving by -far - 5 leads to 5,
        // inside the gap, which reads as zeros.
        EXPECT_EQ(stream.Seek(-far - 5, soCurrent), 5);
        EXPECT_EQ(stream.ReadUInt32(), 0u);
    }
    EXPECT_EQ(QFileInfo(path).size(), far + 10);
}

namespace {

// Files written by this process fail beyond Bytes while it lives, with EFBIG rather
// than the signal that would end the process.
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t bytes)
    {
        // The old limits are read first, both to be put back and because just the soft limit is
        // lowered: with the hard limit untouched, an ordinary process may raise the soft one
        // again.
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~TFileSizeLimit()
    {
        // The limit is lifted before the signal handler comes back, so there is no moment in which
        // a write too far could end the process.
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    // A copy's destructor would lift the limit while the original is still meant to hold it.
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

private:
    rlimit old_{};
    void (*oldHandler_)(int) = SIG_DFL;
};

// A stream beside the bytes it should hold, written and read in four-byte values as
// page records are.
struct TMirrored {
    TStream& stream;
    QByteArray model;
    qint64 position = 0;

    // Does to the model what a stream does with a write: a gap between the old end and the
    // position is filled with zeros, then the bytes replace what is there. The model must be grown
    // first, so that replace finds as many bytes as it puts in.
    void put(const QByteArray& bytes)
    {
        if (model.size() < position + bytes.size())
            model.resize(position + bytes.size(), '\0');
        model.replace(position, bytes.size(), bytes);
        position += bytes.size();
    }
    // Each value is a write of its own, so a long run fills the stream's buffer in small steps.
    // The model gets the same little-endian bytes.
    void writeValues(qint32 first, int count)
    {
        for (int i = 0; i < count; ++i) {
            stream.WriteInt32(first + i);
            char bytes[4];
            qToLittleEndian<qint32>(first + i, bytes);
            put(QByteArray(bytes, 4));
        }
    }
    void writeBlock(const QByteArray& bytes)
    {
        stream.WriteBytes(bytes);
        put(bytes);
    }
    // The target may lie beyond the end; the model grows only when put is called, as the stream
    // does at its next write.
    void moveTo(qint64 to)
    {
        stream.SetPosition(to);
        position = to;
    }
    void resize(qint64 size)
    {
        stream.SetSize(size);
        model.resize(size, '\0');
        position = std::min(position, size);
    }
    // Reads Count bytes at At and the stream's size, as the bytes and size they must be.
    void check(qint64 at, qint64 count)
    {
        // Cutting the expected bytes from the model first shortens the range at its end, so the
        // read asks for no more than there is and does not raise. Both positions are left behind
        // the bytes read, and a case that wants to append has to move back to the end.
        moveTo(at);
        const QByteArray expected = model.mid(at, count);
        EXPECT_EQ(stream.ReadBytes(expected.size()), expected) << "at " << at;
        position += expected.size();
        EXPECT_EQ(stream.Size(), model.size());
        EXPECT_EQ(stream.Position(), position);
    }
};

} // namespace

// A sole user's writes are kept and reach its file in large pieces: whatever the stream
// is asked meanwhile answers as if each had been written at once, and destroying the
// stream hands over the rest.
TEST(Streams, ASoleUserWritesBehindAndLosesNothing)
{
    constexpr qint64 Kept = 64 * 1024;  // at least what the stream keeps at once
    const struct {
        const char* name;
        std::function<void(TMirrored&)> run;
    } cases[] = {
        {"reads across the buffer's edges",
         [](TMirrored& m) {
             // 50000 values are 200000 bytes, a little over three times Kept. The two checks read
             // 65530 to 65542 and 131070 to 131078, across the first and second edge. The last
             // 7000 values, 28000 bytes, are fewer than the stream keeps and so are still missing
             // from the file at the end.
             m.writeValues(0, 50000);
             m.check(Kept - 6, 12);
             m.check(2 * Kept - 2, 8);
             m.check(0, m.model.size());
             m.moveTo(m.model.size());
             m.writeValues(50000, 7000);
         }},
        {"seeking back to patch",
         [](TMirrored& m) {
             m.writeValues(0, 20000);
             m.moveTo(4);
             m.writeValues(-1, 1);
             m.moveTo(Kept - 2);  // across a piece already handed over
             m.writeValues(-2, 1);
             m.moveTo(m.model.size());
             m.writeValues(20000, 300);
             m.moveTo(m.model.size() - 600);  // inside bytes still kept
             m.writeValues(-3, 2);
             m.check(0, m.model.size());
             m.moveTo(m.model.size());
             m.writeValues(30000, 5);
         }},
        {"sizes and resizes",
         [](TMirrored& m) {
             m.writeValues(0, 10000);
             EXPECT_EQ(m.stream.Size(), 40000);
             m.writeValues(0, 100);
             m.resize(30002);  // back past what was kept
             m.writeValues(7, 3);
             // The three values written at 30002 end at 30014, so the check from 29990 sees old
             // bytes, new ones and the zeros of the grown part in one read.
             m.resize(Kept + 100);
             m.check(29990, 100);  // the grown part reads as zeros
             m.moveTo(m.model.size() + 70000);  // beyond the end: a gap of zeros
             m.writeValues(1, 20);
             EXPECT_EQ(m.stream.Size(), Kept + 100 + 70000 + 80);
             m.writeValues(2, 20);
         }},
        {"large writes between small ones",
         [](TMirrored& m) {
             m.writeValues(0, 10);
             m.writeBlock(QByteArray(Kept + 1000, 'x'));
             m.writeValues(10, 10);
             // With the 40 bytes before it this block ends 10 bytes short of Kept, and the ten
             // values after it go past. The block before was larger than Kept on its own.
             m.writeBlock(QByteArray(Kept - 50, 'y'));
             m.writeValues(20, 10);
             m.check(0, m.model.size());
             m.writeValues(30, 10);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("behind.bin"));
        QByteArray model;
        {
            TSoleUserFileStream stream(path);
            TMirrored m{stream, {}, 0};
            c.run(m);
            EXPECT_EQ(stream.Position(), m.position);
            // Copied out because the comparison with the file has to wait until the stream is
            // gone, and m goes with it.
            model = m.model;
            // Each case ends with writes the file does not have yet.
            EXPECT_LT(QFileInfo(path).size(), model.size());
        }
        EXPECT_EQ(readFile(path), model);
    }
}

// A write the file refuses is raised by the stream when its kept bytes are handed
// over, whatever the hand-over: never lost.
TEST(Streams, ASoleUsersRefusedWriteIsRaised)
{
    const struct {
        const char* name;
        rlim_t limit;
        int values;  // four-byte values written before the hand-over
        // 1000 values are 4000 bytes, above the limit of 1000 but few enough to be kept, so no
        // write fails until this call forces them out. The last case needs no such call: 160000
        // bytes fill the buffer in the loop, and WriteInt32 itself raises.
        std::function<void(TStream&)> handOver;
    } cases[] = {
        {"asking the size", 1000, 1000, [](TStream& s) { s.Size(); }},
        {"reading", 1000, 1000, [](TStream& s) { s.SetPosition(0); s.ReadInt32(); }},
        {"moving", 1000, 1000, [](TStream& s) { s.SetPosition(0); }},
        {"resizing", 1000, 1000, [](TStream& s) { s.SetSize(10); }},
        {"asking the device", 1000, 1000, [](TStream& s) { s.Device(); }},
        {"a full buffer", 100000, 40000, [](TStream&) {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        TSoleUserFileStream stream(dir.filePath(QStringLiteral("refused.bin")));
        // Declared after the stream and so destroyed before it: the stream is closed with the
        // limit already lifted.
        TFileSizeLimit limit(c.limit);
        EXPECT_THROW(
            {
                for (int i = 0; i < c.values; ++i)
                    stream.WriteInt32(i);
                c.handOver(stream);
            },
            EWriteError);
    }
    // Destroyed with refused bytes kept, a stream ends quietly.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("dropped.bin"));
    {
        // Here the limit comes first and outlasts the stream, so the destructor meets the refusal
        // and must not let it out. The system writes up to the limit before it refuses, which
        // leaves 100 of the 1000 bytes.
        TFileSizeLimit limit(100);
        EXPECT_NO_THROW({
            TSoleUserFileStream stream(path);
            stream.WriteBytes(QByteArray(1000, 'z'));
        });
    }
    EXPECT_EQ(QFileInfo(path).size(), 100);
}

TEST(Streams, ASoleUserKeepsTheSizeAsTheFileHasIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TSoleUserFileStream kept(dir.filePath(QStringLiteral("kept.bin")));
    TFileStream asked(dir.filePath(QStringLiteral("asked.bin")), TFileMode::fmCreate);
    // The same random moves, writes, reads and resizes on both: every answer agrees,
    // and the kept size is the file's.
    std::mt19937 random(7);
    for (int step = 0; step < 3000; ++step) {
        const int action = int(random() % 6);
        // At most 299, so each read and write fits into bytes.
        const qint64 amount = qint64(random() % 300);
        char bytes[300];
        std::memset(bytes, char(step), sizeof bytes);
        for (TStream* stream : {static_cast<TStream*>(&kept), static_cast<TStream*>(&asked)}) {
            switch (action) {
            // Offsets run from -100 to 199 and are held at the start of the stream, as a target
            // below zero would raise. The default branch limits its step back for the same reason.
            case 0: stream->Seek(std::max(-stream->Size(), amount - 100), soEnd); break;
            case 1: stream->SetPosition(amount * 3); break;
            case 2: stream->WriteBuffer(bytes, amount); break;
            case 3: stream->Read(bytes, amount); break;
            case 4: stream->SetSize(amount * 2); break;
            default: stream->Seek(-std::min(stream->Position(), amount), soCurrent); break;
            }
        }
        ASSERT_EQ(kept.Size(), asked.Size()) << "step " << step;
        ASSERT_EQ(kept.Position(), asked.Position()) << "step " << step;
        ASSERT_EQ(kept.Remaining(), asked.Remaining()) << "step " << step;
        // Asking for the device makes the stream hand over its bytes first, so the kept size is
        // compared with that of a file which has them all.
        ASSERT_EQ(kept.Size(), static_cast<QFileDevice*>(kept.Device())->size()) << "step " << step;
    }
    kept.SetPosition(0);
    asked.SetPosition(0);
    EXPECT_EQ(kept.ReadBytes(kept.Size()), asked.ReadBytes(asked.Size()));
}

// Moves are handed to the device only when it is read or written: after any mix of
// moves, reads, writes and resizes a memory stream and a file stream agree with a
// plain byte array, and the device stands at the stream's position once asked for.
TEST(Streams, MovesWaitForTheNextReadOrWriteAndLoseNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TMemoryStream memory;
    TFileStream file(dir.filePath(QStringLiteral("moves.bin")), TFileMode::fmCreate);
    TSoleUserFileStream kept(dir.filePath(QStringLiteral("kept.bin")));
    QByteArray model;
    qint64 position = 0;
    std::mt19937 random(11);
    for (int step = 0; step < 4000; ++step) {
        const int action = int(random() % 7);
        const qint64 amount = qint64(random() % 200);
        QByteArray bytes(amount, char('a' + step % 26));
        // One result for each stream, so that a wrong read can be laid to the one that gave it.
        QByteArray got[3];
        int i = 0;
        for (TStream* stream : {static_cast<TStream*>(&memory), static_cast<TStream*>(&file), static_cast<TStream*>(&kept)}) {
            // Moves hold two of the seven actions, so several often follow one another before a
            // read or write has to carry them out. The device is asked for in one action alone, as
            // asking brings it to the stream's position and would hide a move that got lost.
            switch (action) {
            case 0:
            case 1: stream->SetPosition(amount * 2); break;
            case 2: stream->WriteBuffer(bytes.constData(), amount); break;
            // The buffer is cut to the number of bytes Read reports, so a read at the end compares
            // as a shorter text and not with leftover bytes.
            case 3: got[i].resize(amount); got[i].resize(stream->Read(got[i].data(), amount)); break;
            case 4: stream->SetSize(amount * 3); break;
            case 5: stream->Seek(-std::min(stream->Position(), amount), soCurrent); break;
            default:
                // A position beyond the end reaches the device only with the next write.
                if (stream->Position() <= stream->Size()) {
                    ASSERT_EQ(stream->Device()->pos(), stream->Position()) << "step " << step;
                }
                break;
            }
            ++i;
        }
        // The model takes the same step once, after all three streams have, and follows the rules
        // they are held to: reads stop at the end, and a resize pulls the position back with it.
        switch (action) {
        case 0:
        case 1: position = amount * 2; break;
        case 2:
            // Writing nothing leaves a position beyond the end where it is.
            if (amount > 0 && model.size() < position + amount)
                model.resize(position + amount, '\0');
            model.replace(position, amount, bytes);
            position += amount;
            break;
        case 3: {
            const QByteArray expected = position < model.size() ? model.mid(position, amount) : QByteArray();
            EXPECT_EQ(got[0], expected) << "step " << step;
            EXPECT_EQ(got[1], expected) << "step " << step;
            EXPECT_EQ(got[2], expected) << "step " << step;
            position += expected.size();
            break;
        }
        case 4:
            model.resize(amount * 3, '\0');
            position = std::min(position, qint64(model.size()));
            break;
        case 5: position -= std::min(position, amount); break;
        default: break;
        }
        ASSERT_EQ(memory.Position(), position) << "step " << step;
        ASSERT_EQ(file.Position(), position) << "step " << step;
        ASSERT_EQ(memory.Size(), model.size()) << "step " << step;
        ASSERT_EQ(file.Size(), model.size()) << "step " << step;
        ASSERT_EQ(kept.Position(), position) << "step " << step;
        ASSERT_EQ(kept.Size(), model.size()) << "step " << step;
    }
    // The steps compare positions, sizes and the ranges that happened to be read; the whole
    // content is compared here, from the start, so a write that landed in the wrong place shows
    // even if no step read it.
    memory.SetPosition(0);
    file.SetPosition(0);
    kept.SetPosition(0);
    EXPECT_EQ(memory.ReadBytes(memory.Size()), model);
    EXPECT_EQ(file.ReadBytes(file.Size()), model);
    EXPECT_EQ(kept.ReadBytes(kept.Size()), model);
}
