// Cell positions: the stored table (by hand and with python's struct as a second
// reader), the filter, the reading order against the literal insertion it stands for,
// and the grid of columns and rows on small fixtures.

#include "support/TestSupport.h"

#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlStreams.h"
#include "xrreport/model/xrPageStream.h"
#include "xrreport/model/xrReportCellPositions.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// The arguments of Add in their order. The tests fill it by position in braces, so moving a field
// would silently change the meaning of the fixtures. StreamPos is 64 bits wide although the stored
// field has 32.
struct TItem {
    qint32 Left, Top, ZOrder, Width, Height;
    quint16 ObjectType;
    qint32 PageNum, BandIndex;
    qint64 StreamPos;
};

void addItem(TxrReportCellPositions& Positions, const TItem& i)
{
    Positions.Add(i.Left, i.Top, i.ZOrder, i.Width, i.Height, i.ObjectType, i.PageNum, i.BandIndex, i.StreamPos);
}

// Gives nine values in the order of TItem, separated by commas. Column, row and spans are left
// out, because they come from the grid calculation and are not part of a stored record.
// FortyItemsRoundTripThroughAFile cuts this text by field number, so the order matters there.
QString describe(const TxrReportCellPosition& p)
{
    return QStringLiteral("%1,%2,%3,%4,%5,%6,%7,%8,%9")
        .arg(p.Left())
        .arg(p.Top())
        .arg(p.ZOrder())
        .arg(p.Width())
        .arg(p.Height())
        .arg(p.ObjectType())
        .arg(p.PageNum())
        .arg(p.BandIndex())
        .arg(p.StreamPos());
}

QStringList describeAll(const TxrReportCellPositions& Positions)
{
    QStringList out;
    for (int i = 0; i < Positions.Count(); ++i)
        out << describe(*Positions.GetItem(i));
    return out;
}

// Returns the whole table as bytes: the records and, after them, the four bytes with their total
// size. The version has to be set before saving, because it decides whether a record contains the
// band index.
QByteArray saved(const QString& Version, const std::vector<TItem>& Items)
{
    TxrReportCellPositions positions;
    positions.ReportEngineVersion = Version;
    for (const TItem& item : Items)
        addItem(positions, item);
    rtl::TMemoryStream stream;
    positions.SaveToStream(stream);
    return stream.Data();
}

// Loads a table and turns the outcome into one line. Position is where the table ends, as the
// loader works backwards from there. On an error the item count is included, which shows whether
// records were left behind by a load that failed.
QString loadOutcome(const QByteArray& Bytes, qint64 Position)
{
    TxrReportCellPositions positions;
    positions.ReportEngineVersion = QStringLiteral("4.0.2.1");
    rtl::TMemoryStream stream(Bytes);
    stream.SetPosition(Position);
    try {
        positions.LoadFromStream(stream);
    } catch (const rtl::Exception& e) {
        return e.ClassName() + QStringLiteral(": ") + e.Message() + QStringLiteral(" items ") +
               QString::number(positions.Count());
    }
    return QStringLiteral("ok ") + QString::number(positions.Count());
}

// The fields have different values, so two that are swapped in the file cannot go unnoticed.
// 0x1234 is 4660 and is stored as 34 12 00 00, low byte first.
const TItem goldenItem{10, 20, 3, 100, 14, 101, 1, 4, 0x1234};

} // namespace

// The defaults tell "not set" from a real zero: z-order, band, column and row start at -1, since 0
// is a valid index, while sizes and spans start at 0.
TEST(CellPositions, CreatedItemsAndCollectionsHoldTheirDefaults)
{
    TxrReportCellPositions positions;
    EXPECT_EQ(positions.HorzCellDiff, 4);
    EXPECT_EQ(positions.VertCellDiff, 4);
    EXPECT_TRUE(positions.SmartOverlap);
    EXPECT_TRUE(positions.SeparatePages);
    EXPECT_TRUE(positions.ReportEngineVersion.isEmpty());
    const TxrReportCellPosition* p = positions.Add();
    EXPECT_EQ(describe(*p), QStringLiteral("0,0,-1,0,0,0,0,-1,0"));
    EXPECT_EQ(p->Col(), -1);
    EXPECT_EQ(p->Row(), -1);
    EXPECT_EQ(p->ColSpan(), 0);
    EXPECT_EQ(p->RowSpan(), 0);
    EXPECT_EQ(positions.ItemClass().ClassName(), QStringLiteral("TxrReportCellPosition"));
}

// Assign replaces the items and takes over the two tolerances and SeparatePages. SmartOverlap and
// the engine version keep the target's own values, so a caller who needs the version for saving
// has to set it.
TEST(CellPositions, AssignCopiesItemsAndTolerancesButNotVersionOrOverlap)
{
    TxrReportCellPositions source;
    source.HorzCellDiff = 7;
    source.VertCellDiff = 9;
    source.SeparatePages = false;
    source.SmartOverlap = false;
    source.ReportEngineVersion = QStringLiteral("4.0.2.1");
    // The band index 255 comes out as -1, because it is held as a signed byte: 0xFF is -1.
    TxrReportCellPosition* item = source.Add(1, 2, 3, 4, 5, 106, 6, 255, 8);
    item->SetCol(9);
    item->SetRow(10);
    item->SetColSpan(11);
    item->SetRowSpan(12);

    // The target starts with two items of its own, so that a copy which appended to them would
    // give three and not one.
    TxrReportCellPositions target;
    target.Add(99, 99, 99, 99, 99, 99, 99, 99, 99);
    target.Add();
    target.Assign(&source);
    ASSERT_EQ(target.Count(), 1);
    const TxrReportCellPosition* copy = target.GetItem(0);
    EXPECT_EQ(describe(*copy), QStringLiteral("1,2,3,4,5,106,6,-1,8"));
    EXPECT_EQ(QStringLiteral("%1 %2 %3 %4").arg(copy->Col()).arg(copy->Row()).arg(copy->ColSpan()).arg(copy->RowSpan()),
              QStringLiteral("9 10 11 12"));
    EXPECT_EQ(target.HorzCellDiff, 7);
    EXPECT_EQ(target.VertCellDiff, 9);
    EXPECT_FALSE(target.SeparatePages);
    EXPECT_TRUE(target.SmartOverlap);
    EXPECT_TRUE(target.ReportEngineVersion.isEmpty());

    // Any other source changes nothing.
    TxrReportCellPosition* other = target.Add(5, 5, 5, 5, 5, 5, 5, 5, 5);
    // An item and a collection are not sources for one another. Both directions are ignored
    // without an exception, and the count below stays at 2, the copied item and this one.
    other->Assign(&source);
    EXPECT_EQ(describe(*other), QStringLiteral("5,5,5,5,5,5,5,5,5"));
    target.Assign(other);
    EXPECT_EQ(target.Count(), 2);
}

// The file format has a signed 32-bit field for the offset, so the largest one accepted is
// 2147483647. Larger ones are refused when the item is added, long before anything is saved.
TEST(CellPositions, AddRefusesStreamOffsetsBeyondThirtyTwoBits)
{
    TxrReportCellPositions positions;
    EXPECT_EQ(describe(*positions.Add(0, 0, 0, 0, 0, 0, 0, 0, 0x7FFFFFFF)), QStringLiteral("0,0,0,0,0,0,0,0,2147483647"));
    // The first value is one above the limit. The second would turn into the harmless looking
    // 0x1234 if its upper half were simply cut off. Negative offsets are refused as well.
    for (qint64 pos : {qint64(0x80000000), qint64(0x100001234), qint64(-1)}) {
        try {
            positions.Add(0, 0, 0, 0, 0, 0, 0, 0, pos);
            ADD_FAILURE() << pos << " was taken";
        } catch (const rtl::ERangeError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Range check error"));
        }
    }
    // A refused Add leaves no half-filled item behind; only the first one counts.
    EXPECT_EQ(positions.Count(), 1);
}

// A record is five 32-bit numbers, a 16-bit type, a 32-bit page, the band as one byte and a 32-bit
// offset: 20 + 2 + 4 + 1 + 4 = 31 bytes. Without the band it is 30. The total size of the records
// follows as a 32-bit number, 1f or 1e for a single record.
TEST(CellPositions, RecordsMatchTheGoldenBytes)
{
    struct Case {
        const char* version;
        const char* hex;
    };
    const Case cases[] = {
        {"4.0.2.1", "0a000000140000000300000064000000" "0e000000" "6500" "01000000" "04" "34120000" "1f000000"},
        {"4.0.1.9", "0a000000140000000300000064000000" "0e000000" "6500" "01000000" "04" "34120000" "1f000000"},
        {"4.0.1.8", "0a000000140000000300000064000000" "0e000000" "6500" "01000000" "34120000" "1e000000"},
        {"", "0a000000140000000300000064000000" "0e000000" "6500" "01000000" "34120000" "1e000000"},
    };
    for (const Case& c : cases) {
        const QByteArray bytes = saved(QString::fromLatin1(c.version), {goldenItem});
        EXPECT_EQ(bytes.toHex(), QByteArray(c.hex)) << c.version;

        TxrReportCellPositions back;
        back.ReportEngineVersion = QString::fromLatin1(c.version);
        rtl::TMemoryStream stream(bytes);
        // The table is read from its end, so the stream has to stand behind the size field before
        // loading.
        stream.SetPosition(bytes.size());
        back.LoadFromStream(stream);
        // After loading, the stream stands at the start of the size field, which is also the end
        // of the last record: 35 - 4 = 31 for the longer form.
        EXPECT_EQ(stream.Position(), bytes.size() - 4) << c.version;
        ASSERT_EQ(back.Count(), 1);
        // The length tells which form was written: 35 bytes are a record with its band plus the
        // size. In the 34-byte form the band is lost and reads back as the default -1.
        EXPECT_EQ(describe(*back.GetItem(0)),
                  bytes.size() == 35 ? QStringLiteral("10,20,3,100,14,101,1,4,4660")
                                     : QStringLiteral("10,20,3,100,14,101,1,-1,4660"));
    }

    // A second reader nobody here wrote: the records from the end, as the size says.
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        TLY_CHECKER_MISSING("python3");
    // The "<" in the format means low byte first and no padding, so '<5iHibI' takes exactly 31
    // bytes. The script finds the records the way the loader does, from the size in the last four
    // bytes.
    const QString script = QStringLiteral(
        "import struct,sys\n"
        "b=sys.stdin.buffer.read()\n"
        "n,=struct.unpack_from('<i',b,len(b)-4)\n"
        "start=len(b)-4-n\n"
        "for i in range(n//31):\n"
        "  print(*struct.unpack_from('<5iHibI',b,start+31*i))\n");
    // The second item covers the edges: a negative position, the band 255 that fills a signed byte
    // with -1, and the largest offset.
    const QByteArray bytes = saved(QStringLiteral("4.0.2.1"), {goldenItem, {-5, 7, 9, 1, 2, 3, 4, 255, 0x7FFFFFFF}});
    int code = -1;
    const QString out = tlytest::runProgram(python, {QStringLiteral("-c"), script}, &code, bytes).trimmed();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(out, QStringLiteral("10 20 3 100 14 101 1 4 4660\n-5 7 9 1 2 3 4 -1 2147483647"));
}

// The file sizes follow from the record lengths: 40 × 31 + 4 = 1244 with the band index and 40 ×
// 30 + 4 = 1204 without it.
TEST(CellPositions, FortyItemsRoundTripThroughAFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        const char* version;
        qint64 fileSize;
    };
    for (const Case c : {Case{"4.0.2.1", 1244}, Case{"", 1204}}) {
        const QString version = QString::fromLatin1(c.version);
        // The size is part of the name, so the two cases write to different files.
        const QString file = dir.filePath(QStringLiteral("cells%1.bin").arg(c.fileSize));
        TxrReportCellPositions positions;
        positions.ReportEngineVersion = version;
        QStringList expected;
        for (int i = 0; i < 40; ++i) {
            TxrReportCellPosition* p =
                positions.Add(i * 3, 1000 - i, i + 1, 20 + i, 14, quint16(i % 2 ? 101 : i % 13), 1 + i / 10, i % 13, 100 * i);
            // Takes the first seven fields as they are and rebuilds the last two, because the
            // shorter form does not keep the band and gives -1 for it.
            expected << describe(*p).section(u',', 0, 6) + QStringLiteral(",%1,").arg(c.fileSize == 1244 ? i % 13 : -1) +
                            QString::number(100 * i);
        }
        {
            // The block closes the file before stat measures it, so that data still held in a
            // buffer cannot falsify the size.
            rtl::TFileStream out(file, rtl::TFileMode::fmCreate);
            positions.SaveToStream(out);
        }
        EXPECT_EQ(tlytest::runProgram(QStringLiteral("stat"), {QStringLiteral("-c"), QStringLiteral("%s"), file}).trimmed(),
                  QString::number(c.fileSize));

        TxrReportCellPositions back;
        back.ReportEngineVersion = version;
        // An item that is already there has to vanish: loading replaces the content of the
        // collection and does not add to it.
        back.Add();
        rtl::TFileStream in(file, rtl::TFileMode::fmOpenRead);
        // The stream has just been opened and stands at 0, while the loader expects to begin
        // behind the table.
        in.Seek(0, rtl::soEnd);
        back.LoadFromStream(in);
        EXPECT_EQ(in.Position(), c.fileSize - 4);
        EXPECT_EQ(describeAll(back), expected) << c.version;
    }
}

// The size field is the only guide to where the records start, so it is checked before it is used.
// A wrong one raises the error and leaves the collection empty.
TEST(CellPositions, ATruncatedOrLyingTableIsAnInvalidStructure)
{
    const QByteArray good = saved(QStringLiteral("4.0.2.1"), {goldenItem, goldenItem});  // 62 + 4 bytes
    // Keeps the two valid records and overwrites the last four bytes, so that the size is the only
    // thing wrong with the table.
    const auto withSize = [&](qint32 size) {
        QByteArray bytes = good;
        const QByteArray field(reinterpret_cast<const char*>(&size), 4);
        bytes.replace(bytes.size() - 4, 4, field);
        return bytes;
    };
    // "items 0" is part of the expected text: a failed load must not leave some of the records in
    // the collection.
    const QString invalid = QStringLiteral("EInvalidReportStructure: XRR-00004: Invalid report structure. items 0");
    struct Case {
        const char* name;
        QByteArray bytes;
        qint64 position;
        QString outcome;
    };
    // A size has to be a multiple of 31 and fit in front of the size field. 33 would fit but is no
    // multiple, 93 is three whole records where two are present, and four zero bytes are a valid
    // table with no records. With three bytes there is not even room for the size itself.
    const Case cases[] = {
        {"whole", good, good.size(), QStringLiteral("ok 2")},
        {"empty table", QByteArray(4, '\0'), 4, QStringLiteral("ok 0")},
        {"size -4", withSize(-4), good.size(), invalid},
        {"size 33", withSize(33), good.size(), invalid},
        {"size beyond the file", withSize(1000), good.size(), invalid},
        {"size one record too many", withSize(31 * 3), good.size(), invalid},
        {"truncated before the size", good.left(3), 3, invalid},
        {"position beyond the end", good, good.size() + 8, invalid},
    };
    for (const Case& c : cases)
        EXPECT_EQ(loadOutcome(c.bytes, c.position), c.outcome) << c.name;
}

// Class names are matched without regard to case, and an item stays if its type belongs to one of
// them and its page lies within the limits.
TEST(CellPositions, FilterKeepsAllowedClassesOnThePages)
{
    TxrReportCellPositions positions;
    // Thirteen types on four pages give 52 items. A type in the hundreds and its partner in the
    // two hundreds belong to the same class, such as 101 and 201 for the label, while the types
    // below 100 are bands.
    const quint16 types[] = {101, 201, 104, 204, 106, 206, 107, 207, 100, 200, 4, 0, 102};
    for (qint32 page = 1; page <= 4; ++page)
        for (quint16 type : types)
            positions.Add(0, page, 0, 0, 0, type, page, -1, type);
    struct Case {
        QStringList allowed;
        qint32 start, end;
        int count;
        const char* firstTypes;
    };
    // The count is types times pages: the label has two types, and on pages 2 and 3 that makes 4.
    // Limits of -1 on both sides leave the pages open, giving 4 types × 4 pages = 16. An end of 9
    // is beyond the last page and does no harm, so 3 to 9 means pages 3 and 4.
    const Case cases[] = {
        {{QStringLiteral("txrlabel")}, 2, 3, 4, "101,201,101,201"},
        {{QStringLiteral("TxrLabel"), QStringLiteral("TXRCHECKBOX")}, -1, -1, 16, "101,201,107,207"},
        {{QStringLiteral("TxrBand")}, 4, 4, 2, "4,0"},
        {{QStringLiteral("TxrImage"), QStringLiteral("TxrShape")}, 3, 9, 8, "104,204,106,206"},
        {{QStringLiteral("TxrPrintable"), QString()}, -1, -1, 0, ""},
        {{QStringLiteral("TxrLabel")}, -1, 2, 4, "101,201,101,201"},
    };
    for (const Case& c : cases) {
        TxrReportCellPositions filtered;
        // Filter removes items from the collection it is called on, so each case works on a fresh
        // copy.
        filtered.Assign(&positions);
        filtered.Filter(c.allowed, c.start, c.end);
        EXPECT_EQ(filtered.Count(), c.count) << c.allowed.join(u' ').toStdString() << c.start;
        QStringList first;
        // Comparing the first few types also shows that the remaining items keep their order.
        for (int i = 0; i < std::min(4, filtered.Count()); ++i)
            first << QString::number(filtered.GetItem(i)->ObjectType());
        EXPECT_EQ(first.join(u','), QString::fromLatin1(c.firstTypes));
        for (int i = 0; i < filtered.Count(); ++i)
            if (c.start != -1 || c.end != -1) {
                EXPECT_GE(filtered.GetItem(i)->PageNum(), c.start);
                EXPECT_LE(filtered.GetItem(i)->PageNum(), c.end);
            }
    }
}

// Items are ordered by page, then top, then left. At the same place bands come before other
// objects and are ordered by type among themselves; the others stay in the order in which they
// were added.
TEST(CellPositions, SortPutsBandsFirstAndDropsRepeatedFurniture)
{
    TxrReportCellPositions positions;
    // Page 2 first, so the order really changes.
    positions.Add(10, 50, 1, 100, 14, 101, 2, 0, 1);   // page header label of page 2
    positions.Add(10, 30, 2, 100, 14, 101, 2, 2, 2);   // column header label of page 2
    positions.Add(10, 70, 3, 100, 14, 101, 2, 4, 3);
    positions.Add(10, 30, 4, 100, 14, 101, 1, 2, 4);   // column header label of page 1
    positions.Add(10, 30, 5, 100, 14, 2, 1, 2, 5);     // the column header band itself
    positions.Add(10, 900, 6, 100, 14, 8, 1, 8, 6);    // page footer band
    positions.Add(10, 30, 7, 100, 14, 201, 1, -1, 7);  // report label at the same place
    positions.Add(10, 30, 8, 100, 14, 1, 1, 1, 8);     // another band at the same place
    positions.Add(5, 30, 9, 100, 14, 104, 1, 4, 9);

    // The z-order is different for each item and is not used for sorting, so it serves as the
    // item's name in the expected lists.
    const auto order = [](const TxrReportCellPositions& p) {
        QStringList z;
        for (int i = 0; i < p.Count(); ++i)
            z << QString::number(p.GetItem(i)->ZOrder());
        return z.join(u',');
    };
    TxrReportCellPositions separate;
    separate.Assign(&positions);
    separate.Sort();
    // On page 1 item 9 leads because it is further left. Items 8 and 5 are bands of type 1 and 2,
    // followed by the labels 4 and 7 as they were added, and the footer 6 at 900. Page 2 then goes
    // by top: 30, 50, 70.
    EXPECT_EQ(order(separate), QStringLiteral("9,8,5,4,7,6,2,1,3"));
    EXPECT_EQ(separate.HorzCellDiff, 4);

    TxrReportCellPositions joined;
    joined.Assign(&positions);
    joined.SeparatePages = false;
    joined.Sort();
    // When the pages are joined, what repeats on them is dropped: the page header label 1, the
    // footer 6 and the column header label 2 of page 2. The column header of page 1 stays, as it
    // is needed once at the top.
    EXPECT_EQ(order(joined), QStringLiteral("9,8,5,4,7,3"));

    // The sort keeps the geometry before the grid moves it.
    const TxrReportCellPosition* first = separate.GetItem(0);
    // The Init values are a copy of the position and size at the time of sorting, for later use
    // when the grid has shifted Left and Top onto its boundaries.
    EXPECT_EQ(QStringLiteral("%1,%2,%3,%4").arg(first->InitLeft()).arg(first->InitTop()).arg(first->InitWidth()).arg(first->InitHeight()),
              QStringLiteral("5,30,100,14"));
}

// Compares Sort with a slow insertion that can be checked by reading it. If the ordering rule
// changes, both have to change.
TEST(CellPositions, SortAgreesWithTheLiteralInsertionOnRandomItems)
{
    // The seed is fixed, so a failure can be repeated with the same items.
    std::mt19937 random(20261214);
    const quint16 types[] = {0, 1, 2, 4, 8, 12, 100, 101, 104, 106, 107, 201, 204};
    std::vector<TItem> items;
    for (int i = 0; i < 1000; ++i) {
        const quint16 type = types[random() % std::size(types)];
        // The ranges are small on purpose: 6 lefts, 8 tops and 4 pages make 192 places for 1000
        // items, so there are many ties. Z-order i identifies the item afterwards.
        items.push_back(TItem{qint32(random() % 6), qint32(random() % 8), i, 10, 10, type, qint32(1 + random() % 4),
                              qint32(random() % 13), i});
    }
    for (bool separatePages : {true, false}) {
        // Each item, in order, goes before the first placed item that follows it.
        std::vector<TItem> placed;
        for (const TItem& n : items) {
            // With joined pages Sort drops the page headers, the page footers and the column
            // headers after page 1, so they are left out here before the insertion.
            if (!separatePages && (n.BandIndex == 0 || n.BandIndex == 8 || (n.BandIndex == 2 && n.PageNum > 1)))
                continue;
            // An item that precedes none of the placed ones goes to the end, which is what keeps
            // equal items in their original order.
            size_t at = placed.size();
            for (size_t j = 0; j < placed.size(); ++j) {
                const TItem& p = placed[j];
                // The last condition applies when the place is the same: a band goes before a
                // placed item with a higher type. An equal type does not let it pass, and neither
                // does a type of 100 or more.
                if (p.PageNum > n.PageNum || (p.PageNum == n.PageNum && p.Top > n.Top) ||
                    (p.PageNum == n.PageNum && p.Top == n.Top && p.Left > n.Left) ||
                    (p.PageNum == n.PageNum && p.Top == n.Top && p.Left == n.Left && n.ObjectType < 100 &&
                     n.ObjectType < p.ObjectType)) {
                    at = j;
                    break;
                }
            }
            placed.insert(placed.begin() + qsizetype(at), n);
        }
        TxrReportCellPositions positions;
        positions.SeparatePages = separatePages;
        for (const TItem& item : items)
            addItem(positions, item);
        positions.Sort();
        // The counts must agree before items are compared by index, because the loop below runs
        // over the expected list.
        ASSERT_EQ(positions.Count(), int(placed.size()));
        for (size_t i = 0; i < placed.size(); ++i)
            ASSERT_EQ(positions.GetItem(int(i))->ZOrder(), placed[i].ZOrder) << i << " separate " << separatePages;
    }
}

namespace {

// One fixture of the grid calculation: the items, the switches and the results as text. The cells
// are listed in the order of the collection after the calculation.
struct TGridCase {
    const char* name;
    std::vector<TItem> items;
    bool suppressBlankRows, suppressBlankCols, collapseBlankRows, adjustCellBounds;
    const char* cols;
    const char* rows;
    const char* blankRows;
    // Per item: Left,Top,Width,Height after the grid, then Col,Row,ColSpan,RowSpan.
    std::vector<const char*> cells;
};

QString joined(const TIntArray& values)
{
    QStringList out;
    for (qint32 v : values)
        out << QString::number(v);
    return out.join(u',');
}

} // namespace

// The boundaries of the grid are the first and last pixels of the objects. A boundary within the
// tolerance of 4 of an existing one is merged with it, and the objects are moved onto the result.
TEST(CellPositions, TheGridFollowsTheFixtures)
{
    // The last pixel is left + width - 1, so this label runs from 10 to 109 and, in height, from 0
    // to 13.
    const TItem label1{10, 0, 1, 100, 14, 101, 1, 4, 0};
    // Starts 3 pixels after 109, which is within the tolerance, so it moves to 109 and shares that
    // boundary. Its own end stays at 112 + 50 - 1 = 161. With blank columns suppressed that last
    // end is not listed.
    const TItem label2{112, 0, 2, 50, 14, 101, 1, 4, 0};
    // Used with the next item to show a real gap: this one ends at 9 and the next starts at 30.
    // Collapsing takes out these 21 pixels, so 30 becomes 9 and 39 becomes 18.
    const TItem top{0, 0, 1, 50, 10, 101, 1, 4, 0};      // rows 0..9
    const TItem below{0, 30, 2, 50, 10, 101, 1, 4, 0};   // rows 30..39, 20 px gap
    const TItem close{0, 12, 2, 50, 10, 101, 1, 4, 0};   // rows 12..21, gap within 4
    // Rows touching one another from 20 down, and a label beside them as high as three.
    const TItem row20{0, 20, 2, 50, 20, 101, 1, 4, 0};
    // Starts one pixel after the previous row ends at 39, so its top is moved to 39; the row after
    // it moves from 60 to 59 in the same way.
    const TItem row40{0, 40, 3, 50, 20, 101, 1, 4, 0};
    const TItem row60{0, 60, 4, 50, 20, 101, 1, 4, 0};
    // Reaches from 20 to 79 and so covers the three rows that start at 20, 39 and 59, which gives
    // it a row span of 3. Its left edge moves from 50 to 49, the end of the first column.
    const TItem tall{50, 20, 5, 50, 60, 101, 1, 4, 0};
    // A report label, type 201, adds no boundaries: off the grid it keeps its position and only
    // gets a cell number. With adjusted bounds the size follows the grid: left 12 becomes 10, and
    // the width becomes 109 - 10 + 1 = 100. On two pages the row positions start again, but the
    // row numbers go on, so the first row of page 2 is row 2.
    const std::vector<TGridCase> cases = {
        {"a shared boundary", {label1, label2}, false, false, false, false, "10,109,161", "0,13", "13",
         {"10,0,100,14 0,0,1,1", "109,0,50,14 1,0,1,1"}},
        {"blank columns suppressed", {label1, label2}, false, true, false, false, "10,109", "0,13", "13",
         {"10,0,100,14 0,0,1,1", "109,0,50,14 1,0,1,1"}},
        {"a gap kept", {top, below}, false, false, false, false, "0,49", "0,9,30,39", "39",
         {"0,0,50,10 0,0,1,1", "0,30,50,10 0,2,1,1"}},
        {"a gap collapsed", {top, below}, false, false, true, false, "0,49", "0,9,18", "18",
         {"0,0,50,10 0,0,1,1", "0,9,50,10 0,1,1,1"}},
        // A start within the tolerance of an end snaps onto it; nothing collapses.
        {"a gap within the tolerance", {top, close}, false, false, true, false, "0,49", "0,9,21", "21",
         {"0,0,50,10 0,0,1,1", "0,9,50,10 0,1,1,1"}},
        // Without an end boundary a row spans up to the next top, or the page's last row.
        {"blank rows suppressed", {top, below}, true, false, false, false, "0,49", "0,30", "",
         {"0,0,50,10 0,0,1,1", "0,30,50,10 0,1,1,1"}},
        // An object as high as three rows below the page's first merges the three, with
        // or without their end boundaries.
        {"a tall object below the first row", {top, row20, row40, row60, tall}, true, false, false, false, "0,49,99",
         "0,20,39,59", "", {"0,0,50,10 0,0,1,1", "0,20,50,20 0,1,1,1", "0,39,50,20 0,2,1,1", "0,59,50,20 0,3,1,1",
                            "49,20,50,60 1,1,1,3"}},
        {"a report label gets a cell", {label1, {10, 0, 3, 100, 14, 201, 1, -1, 0}}, false, false, false, false,
         "10,109", "0,13", "13", {"10,0,100,14 0,0,1,1", "10,0,100,14 0,0,1,1"}},
        {"a report label off the grid", {label1, {200, 40, 3, 10, 10, 201, 1, -1, 0}}, false, false, false, false,
         "10,109", "0,13", "13", {"10,0,100,14 0,0,1,1", "200,40,10,10 1,1,1,1"}},
        {"bounds adjusted", {label1, {12, 0, 2, 99, 14, 101, 1, 4, 0}}, false, false, false, true, "10,109", "0,13",
         "13", {"10,0,100,14 0,0,1,1", "10,0,100,14 0,0,1,1"}},
        {"two pages", {label1, {10, 5, 2, 100, 20, 101, 2, 4, 0}}, false, false, false, false, "10,109", "0,13,5,24",
         "13,24", {"10,0,100,14 0,0,1,1", "10,5,100,20 0,2,1,1"}},
    };
    for (const TGridCase& c : cases) {
        TxrReportCellPositions positions;
        for (const TItem& item : c.items)
            addItem(positions, item);
        // The arrays start with a value that is in no expected result, to show that the
        // calculation replaces their content.
        TIntArray cols{99}, rows{99}, blankRows{99};
        positions.CalculateColumnAndRowPositions({.SeparatePages = true,
                                                  .SuppressBlankRows = c.suppressBlankRows,
                                                  .SuppressBlankCols = c.suppressBlankCols,
                                                  .CollapseBlankRows = c.collapseBlankRows,
                                                  .AdjustCellBounds = c.adjustCellBounds},
                                                 cols, rows, blankRows);
        EXPECT_EQ(joined(cols).toStdString(), c.cols) << c.name;
        EXPECT_EQ(joined(rows).toStdString(), c.rows) << c.name;
        EXPECT_EQ(joined(blankRows), QString::fromLatin1(c.blankRows)) << c.name;
        // The number of cells has to match first, since c.cells is read by the same index.
        ASSERT_EQ(positions.Count(), int(c.cells.size()));
        for (int i = 0; i < positions.Count(); ++i) {
            const TxrReportCellPosition* p = positions.GetItem(i);
            const QString cell = QStringLiteral("%1,%2,%3,%4 %5,%6,%7,%8")
                                     .arg(p->Left()).arg(p->Top()).arg(p->Width()).arg(p->Height())
                                     .arg(p->Col()).arg(p->Row()).arg(p->ColSpan()).arg(p->RowSpan());
            EXPECT_EQ(cell.toStdString(), c.cells[size_t(i)]) << c.name << " item " << i;
        }
    }

    // SeparatePages and CollapseBlankCols change nothing; an empty collection empties the arrays.
    TxrReportCellPositions positions;
    TIntArray cols{1}, rows{2}, blankRows{3};
    // The arrays hold old values here too. With no items they must come back empty and not keep
    // the previous grid.
    positions.CalculateColumnAndRowPositions({.CollapseBlankCols = true}, cols, rows, blankRows);
    EXPECT_TRUE(cols.isEmpty() && rows.isEmpty() && blankRows.isEmpty());
    addItem(positions, label1);
    addItem(positions, label2);
    // Reuses the same collection and arrays. The result is the one from the first fixture, with
    // the end boundary 161 still there.
    positions.CalculateColumnAndRowPositions({.CollapseBlankCols = true}, cols, rows, blankRows);
    EXPECT_EQ(joined(cols), QStringLiteral("10,109,161"));
    EXPECT_EQ(joined(rows), QStringLiteral("0,13"));
}

// The memo maps a pair of numbers to two values. It may forget what it was given, so a caller has
// to be ready for null and compute the values again.
TEST(CellPositions, APairMemoFindsWhatItKeepsUntilItIsFull)
{
    // Keys that differ in one half only, negative ones, and enough of them to grow the
    // table several times: every pair kept is found with its own values.
    TIntPairMemo memo;
    // A pair of zeros must not be mistaken for an unused place in an empty table.
    EXPECT_EQ(memo.Find(0, 0), nullptr);
    // The first half repeats after seven values, -3 to 3, while the second grows by 13 each time,
    // so each pair is different. The first is (-3, -500), the next (-2, -487).
    const auto keyOf = [](int i) { return std::pair<qint32, qint32>(i % 7 - 3, i * 13 - 500); };
    const int kept = int(TIntPairMemo::MaxEntries);
    for (int i = 0; i < kept; ++i)
        memo.Add(keyOf(i).first, keyOf(i).second, i, -i);
    for (int i = 0; i < kept; ++i) {
        const TIntPairMemo::TEntry* found = memo.Find(keyOf(i).first, keyOf(i).second);
        // A null pointer would be dereferenced in the next lines, so the test stops here.
        ASSERT_NE(found, nullptr) << i;
        EXPECT_EQ(found->Value1, i);
        EXPECT_EQ(found->Value2, -i);
    }
    // The first halves go up to 3, so a pair with 4 was not added and a lookup must not return a
    // neighbour for it.
    EXPECT_EQ(memo.Find(4, 0), nullptr);
    // One more forgets the others: the memory stays bounded.
    memo.Add(4, 0, 1, 2);
    // The entry that came when the memo was full has pushed out the earlier ones, but it has to be
    // found itself, with its own values.
    EXPECT_EQ(memo.Find(keyOf(0).first, keyOf(0).second), nullptr);
    ASSERT_NE(memo.Find(4, 0), nullptr);
    EXPECT_EQ(memo.Find(4, 0)->Value2, 2);
    memo.Clear();
    EXPECT_EQ(memo.Find(4, 0), nullptr);
}

// Checks that the probes reach the same routines as the tests above, using the golden record and
// the first grid fixture again in text form.
TEST(CellPositions, ProbesReachTheRoutines)
{
    struct Case {
        const char* probe;
        const char* input;
        QStringList output;
    };
    // The field before the tab is the engine version; left empty it selects the 30-byte record. In
    // a failed load the offset points at the field that was refused: 4 is the size field after
    // four bytes of data, 0 is Left, and 12 is Width, after Left, Top and ZOrder with four bytes
    // each.
    const Case cases[] = {
        {"CellPositionsToBytes", "4.0.2.1\t10,20,3,100,14,101,1,4,4660",
         {QStringLiteral("0A0000001400000003000000640000000E00000065000100000004341200001F000000")}},
        {"CellPositionsToBytes", "\t10,20,3,100,14,101,1,4,4660",
         {QStringLiteral("0A0000001400000003000000640000000E000000650001000000341200001E000000")}},
        {"CellPositionsFromBytes", "4.0.2.1\t0a0000001400000003000000640000000e00000065000100000004341200001f000000",
         {QStringLiteral("10,20,3,100,14,101,1,4,4660")}},
        {"CellPositionsFromBytes", "4.0.2.1\t0a000000" "21000000",
         {QStringLiteral("!EInvalidReportStructure: XRR-00004: Invalid report structure.\toffset=4")}},
        // An item's Left and Width lie within a page: beyond, the field is named.
        {"CellPositionsFromBytes",
         "4.0.2.1\t00ffff7f1400000003000000640000000e00000065000100000004341200001f000000",
         {QStringLiteral("!EInvalidReportStructure: XRR-00004: Invalid report structure.\toffset=0")}},
        {"CellPositionsFromBytes",
         "4.0.2.1\t0a0000001400000003000000008000000e00000065000100000004341200001f000000",
         {QStringLiteral("!EInvalidReportStructure: XRR-00004: Invalid report structure.\toffset=12")}},
        {"CalculateColumnAndRowPositions",
         "10,0,1,100,14,101,1,4,0|112,0,2,50,14,101,1,4,0\t1\t0\t0\t0\t0\t0\t4\t4",
         {QStringLiteral("10,109,161\t0,13\t13"), QStringLiteral("0\t0\t1\t1\t10,0,100,14"),
          QStringLiteral("1\t0\t1\t1\t109,0,50,14")}},
    };
    for (const Case& c : cases) {
        const QStringList out = tlytest::runProbe(QString::fromLatin1(c.probe), {QString::fromUtf8(c.input)});
        EXPECT_EQ(out, c.output) << c.probe;
    }
    // The grid the exporters compute a page at a time is the grid of the whole table:
    // two pages, an overlap, a gap and a report's own object, under each switch.
    const QString twoPages = QStringLiteral("10,0,1,100,14,1,1,4,0|112,0,2,50,14,1,1,4,0|10,40,3,100,14,1,1,4,0|"
                                            "10,0,4,60,20,1,2,4,0|75,15,5,80,14,1,2,4,0|300,40,6,20,10,101,2,-1,0");
    // The first line has the five switches off, and each of the others turns on one, so a
    // difference can be traced to a single switch.
    for (const char* switches : {"0\t0\t0\t0\t0", "1\t0\t0\t0\t0", "0\t1\t0\t0\t0", "0\t0\t0\t1\t0",
                                 "0\t0\t0\t0\t1"}) {
        const QString input =
            twoPages + QStringLiteral("\t1\t") + QString::fromLatin1(switches) + QStringLiteral("\t4\t4");
        const QStringList whole = tlytest::runProbe(QStringLiteral("CalculateColumnAndRowPositions"), {input});
        // One line for the three arrays and one for each of the six items. Without this check two
        // answers that are both empty would count as equal.
        EXPECT_EQ(whole.size(), 7) << switches;
        // Row numbers and collapsed gaps carry over from one page to the next, so a calculation by
        // pages has to pass them on to arrive at the same lines.
        EXPECT_EQ(tlytest::runProbe(QStringLiteral("CellGridByPages"), {input}), whole) << switches;
    }
}
