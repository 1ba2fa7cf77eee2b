// The page stream: the layout the writer produces, read back through the anchors and
// by walking, checked by a walker in python written from the documented tables; the
// private page file.

#include "xrreport/PageStreamFixture.h"

#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlStreams.h"
#include "support/GuiTestApplication.h"
#include "support/TestSupport.h"
#include "tools/xrprobe/xrreport/CalcReport.h"
#include "xrreport/model/xrBand.h"
#include "xrreport/model/xrLabel.h"
#include "xrreport/pages/xrPageFile.h"
#include "xrreport/model/xrPageStream.h"
#include "xrreport/pages/xrPageStreamFormat.h"
#include "xrreport/pages/xrPreparedPages.h"
#include "xrreport/model/xrReportState.h"
#include "xrreport/pages/xrStaticReport.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtEndian>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <optional>
#include <sys/stat.h>

namespace {

// Points the temporary folder elsewhere for a scope.
class TTempFolder {
public:
    // Each old value is appended to old_ before its variable is overwritten, so old_ and names_
    // share their indexes. A variable that was not set is kept as nullopt, which is different from
    // one set to an empty text.
    explicit TTempFolder(const QString& folder)
    {
        for (const char* name : names_) {
            old_.append(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
            qputenv(name, QFile::encodeName(folder));
        }
    }
    ~TTempFolder()
    {
        // The bound is the length of names_: a name added there needs it raised, or that variable
        // would keep the test's folder after the scope ends.
        for (int i = 0; i < 3; ++i) {
            if (old_[i])
                qputenv(names_[i], *old_[i]);
            else
                qunsetenv(names_[i]);
        }
    }

private:
    static constexpr const char* names_[3] = {"TMP", "TEMP", "TMPDIR"};
    QList<std::optional<QByteArray>> old_;
};

} // namespace

// Page 1 takes 160 bytes: its size field, its number and records of 49, 54 and 49 bytes. Page 2
// takes 57 with one record of 49. After them come four table items of 31 bytes, the table's size,
// two anchors of 4 bytes and the anchors' size. A size field doesn't count itself, so page 1 holds
// 156 and page 2 holds 53.
TEST(PageStream, TheWriterLaysOutPagesAnchorsAndCellPositions)
{
    TwoPages s;
    rtl::TMemoryStream& stream = s.report.PageStream;
    const qint64 h = s.h;
    EXPECT_EQ(stream.Size(), h + 160 + 57 + 4 * 31 + 4 + 8 + 4);
    EXPECT_EQ(s.written, s.expectedItems());
    struct Field {
        const char* name;
        qint64 offset;
        qint32 value;
    } fields[] = {
        {"page 1 size", h, 156},         {"page 1 number", h + 4, 1}, {"band code", h + 8, 4},
        {"visible byte and left", h + 12, 1}, {"hidden code", h + 106, 100}, {"page 2 size", h + 160, 53},
        {"page 2 number", h + 164, 2},   {"cell size", h + 341, 124}, {"anchor 1", h + 345, qint32(h)},
        {"anchor 2", h + 349, qint32(h + 160)}, {"anchor size", h + 353, 8},
    };
    for (const Field& f : fields) {
        stream.SetPosition(f.offset);
        // The visible flag is a single byte with the left coordinate right behind it; read as four
        // bytes it would take in part of that coordinate.
        if (QByteArray(f.name).startsWith("visible"))
            EXPECT_EQ(stream.ReadUInt8(), f.value) << f.name;
        else
            EXPECT_EQ(stream.ReadInt32(), f.value) << f.name;
    }

    // The walker gets the same bytes as a file and must come to the same two anchors, h and h +
    // 160, and to four cells, without using the reader under test.
    QTemporaryDir dir;
    int code = -1;
    const QString out = walkStream(saveBytes(dir, QStringLiteral("two.srq"), stream.Data()), &code);
    EXPECT_EQ(code, 0) << qPrintable(out);
    EXPECT_TRUE(out.contains(QStringLiteral("pages 2\nanchors %1,%2\n").arg(h).arg(h + 160))) << qPrintable(out);
    EXPECT_TRUE(out.endsWith(QLatin1String("cells 4\nok"))) << qPrintable(out);
}

TEST(PageStream, PagesAreFoundThroughTheAnchorsAndByWalking)
{
    TwoPages s;
    const qint64 h = s.h;
    EXPECT_EQ(PageStreamPageCount(s.report.PageStream), 2);
    // Both ways must give the same extents and records. The guard is made anew in each round, so
    // the formatting state of the second round ends with it.
    for (bool walking : {false, true}) {
        TReportStateGuard guard(s.report);
        if (walking)
            guard.Formatting();
        // An arbitrary place inside the stream: LocatePage moves about to find a page and has to
        // put the position back for its caller.
        s.report.PageStream.SetPosition(77);
        const TPageExtent p1 = LocatePage(s.report, 1);
        const TPageExtent p2 = LocatePage(s.report, 2);
        EXPECT_EQ(s.report.PageStream.Position(), 77) << walking;
        EXPECT_EQ(p1.SizePos, h);
        EXPECT_EQ(p1.RecordsStart, h + 8);
        // End is the offset just past the page, so page 1 ends where the size field of page 2
        // begins, and page 2 ends at h + 217, where the table of cell positions starts.
        EXPECT_EQ(p1.End, h + 160);
        EXPECT_EQ(p2.Number, 2);
        EXPECT_EQ(p2.End, h + 217);
        // Both calls add to the same list, so the items are numbered on from 1 to 4 across the
        // pages. The last number of each text is the offset of its record: h + 8 is the first byte
        // after page 1's size and number, h + 168 the same place in page 2.
        TxrReportCellPositions cells;
        cells.ReportEngineVersion = EngineVersionConst;
        ReadPageRecords(s.report, p1, {}, cells);
        ReadPageRecords(s.report, p2, {}, cells);
        QStringList read;
        for (int i = 0; i < cells.Count(); ++i)
            read << TwoPages::itemText(*cells.GetItem(i));
        // Read back, a code-100 record takes the band it lies in.
        EXPECT_EQ(read, (QStringList{QStringLiteral("1,0,100,600,40,4,4,1,%1").arg(h + 8),
                                     QStringLiteral("1,10,105,100,20,100,4,2,%1").arg(h + 57),
                                     QStringLiteral("1,300,500,100,20,100,4,3,%1").arg(h + 111),
                                     QStringLiteral("2,0,60,600,40,4,4,4,%1").arg(h + 168)}));
    }
}

TEST(PageStream, OnlyTheTableTheWriterFinishedGoesUnchecked)
{
    // The writer's table points at the records it was made from; pages that are not
    // those it finished have theirs checked against the records.
    struct Case {
        const char* name;
        std::function<void(TwoPages&)> change;
        bool checked;
    };
    const Case cases[] = {
        {"as the writer finished them", [](TwoPages&) {}, false},
        {"grown since", [](TwoPages& s) { s.report.PageStream.Seek(0, rtl::soEnd); s.report.PageStream.WriteInt32(0); },
         true},
        {"a static report's", [](TwoPages& s) { s.report.SetStatic(true); }, true},
        {"the stream handed in again", [](TwoPages& s) { s.report.SetStream(&s.report.PageStream); }, true},
        {"a run writing anew", [](TwoPages& s) { TPageStreamWriter again(s.report); }, true},
    };
    for (const Case& c : cases) {
        TwoPages s;
        c.change(s);
        // Stays true when the constructor or the check throws: an exception here means that the
        // stored data was read and found wrong, which counts as checked.
        bool checked = true;
        try {
            checked = TxrPreparedPages(s.report).StoredPositionsCheck() != nullptr;
        } catch (const EInvalidReportStructure&) {
            // The grown stream's tail no longer holds: the check read it.
        }
        EXPECT_EQ(checked, c.checked) << c.name;
    }
}

// The table and the anchors aren't there yet while a run writes, and the last page has no final
// size, so its end has to come from the end of the stream.
TEST(PageStream, TheOpenPageIsReadToTheEndWhileARunWrites)
{
    tlytest::ensureGuiApplication();
    TCalcReport report;
    HeaderToStream(report, report.PageStream);
    const qint64 h = report.PageStream.Position();
    TPageStreamWriter writer(report);
    TXRPrintable plain(&report);
    TReportStateGuard guard(report);
    guard.Formatting();
    writer.OpenPage(1);
    rtl::TRect r(1, 2, 3, 4);
    writer.WriteRecord(plain, r);
    writer.OpenPage(2);
    // More record bytes than the page's own offset, which its size field still holds.
    const int records = int(h / 49) + 2;
    // With h at 200, for example, this writes 200 / 49 + 2 = 6 records, 294 bytes, while page 2
    // begins at 257. Each record gets its own top.
    for (int i = 0; i < records; ++i) {
        r = rtl::TRect(5, 6 + i, 7, 8 + i);
        writer.WriteRecord(plain, r);
    }
    const qint64 at = report.PageStream.Position();
    const TPageExtent open = LocatePage(report, 2);
    // Page 1 is 8 bytes of size and number and one record of 49, which puts page 2 at h + 57.
    EXPECT_EQ(open.SizePos, h + 57);
    EXPECT_EQ(open.End, h + 57 + 8 + 49 * records);
    EXPECT_EQ(open.End, report.PageStream.Size());
    TxrReportCellPositions cells;
    cells.ReportEngineVersion = EngineVersionConst;
    ReadPageRecords(report, open, {}, cells);
    EXPECT_EQ(cells.Count(), records);
    // Neither finding the page nor reading its records may move the stream from where the writer
    // stopped.
    EXPECT_EQ(report.PageStream.Position(), at);
    // Page 3 has not been opened, so the walk runs out of pages and that is reported as a damaged
    // structure.
    EXPECT_THROW(LocatePage(report, 3), EInvalidReportStructure);
}

TEST(PageStream, WritingStopsBeforeOffsetsPassTwoGigabytes)
{
    tlytest::ensureGuiApplication();
    TCalcReport report;
    TPageStreamWriter writer(report);
    TXRPrintable plain(&report);
    writer.OpenPage(1);
    // Placed there without writing: the next offset would no longer fit.
    report.PageStream.SetPosition(PageStreamLimit);
    rtl::TRect r(1, 2, 3, 4);
    try {
        writer.WriteRecord(plain, r);
        ADD_FAILURE() << "no error";
    } catch (const rtl::Exception& e) {
        EXPECT_EQ(e.Message(), PageStreamTooLargeMessage);
    }
    // Only the size and number of page 1 are there, 4 bytes each: the limit is tested before the
    // first byte of the record is written, so no partial record stays behind.
    EXPECT_EQ(report.PageStream.Size(), 8);
}

TEST(PageStream, DamagedStreamsAreInvalidStructures)
{
    TwoPages s;
    const QByteArray good = s.report.PageStream.Data();
    const qint64 h = s.h;
    const qint64 size = good.size();
    // Works on a copy of the good stream, so each case carries exactly one damaged field. The
    // offsets count from the end for the anchors: size - 4 is their size field, size - 12 the
    // first anchor and size - 8 the second.
    auto patched = [&](qint64 offset, qint32 value) {
        QByteArray b = good;
        qToLittleEndian(value, b.data() + offset);
        return b;
    };
    // The two anchor sizes 0x7FFFFFF0 and -8 are multiples of 4, so it is their range that fails.
    // An anchor that leads to a wrong place is reported at that place, as with 3, not at the
    // anchor itself. With a size of 40, page 2 ends at h + 204, but its record runs from h + 168
    // to h + 217 and is reported at its start.
    struct Case {
        const char* name;
        QByteArray bytes;
        qint32 page;
        qint64 at;  // where the field or record that failed begins
    } cases[] = {
        {"anchor size not a multiple of 4", patched(size - 4, 6), 1, size - 4},
        {"anchor size beyond the stream", patched(size - 4, 0x7FFFFFF0), 1, size - 4},
        {"anchor size negative", patched(size - 4, -8), 1, size - 4},
        {"anchor into the header", patched(size - 12, 3), 1, 3},
        {"anchor past the pages", patched(size - 8, qint32(size - 20)), 2, size - 20},
        {"page number not its own", patched(h + 4, 2), 1, h + 4},
        {"page size beyond the pages", patched(h, 100000), 1, h},
        {"page size negative", patched(h, -4), 1, h},
        {"record past its page", patched(h + 160, 40), 2, h + 168},
        {"page not in the table", good, 3, size - 12},
        {"cell size beyond the stream", patched(h + 341, 1 << 30), 1, h + 341},
        {"cut short", good.left(6), 1, 2},
    };
    for (const Case& c : cases) {
        s.report.PageStream.Clear();
        s.report.PageStream.WriteBytes(c.bytes);
        try {
            TxrReportCellPositions cells;
            cells.ReportEngineVersion = EngineVersionConst;
            // Some cases fail while the page is being located and others while its records are
            // read; both have to end in the same exception type with the offset of the failure.
            ReadPageRecords(s.report, LocatePage(s.report, c.page), {}, cells);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const EInvalidReportStructure& e) {
            EXPECT_EQ(e.Message(), InvalidReportStructureMessage) << c.name;
            EXPECT_EQ(e.Offset(), c.at) << c.name;
        }
    }
}

TEST(PageFile, IsNamedAfterAGuidAndPrivateAndLeavesItsFolderOnceOpen)
{
    const std::unique_ptr<TPageFile> file = TPageFile::Create();
    const QString name = QFileInfo(file->FileName()).fileName();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^RPT_[0-9A-F]{32}\\.tmp$")).match(name).hasMatch()) << qPrintable(name);
    // The open file: private, and with no name left that a killed run could leave.
    const auto* device = qobject_cast<QFileDevice*>(file->Device());
    ASSERT_NE(device, nullptr);
    struct stat st {};
    // The file no longer has a name, so its mode and link count can only be asked through the open
    // descriptor.
    ASSERT_EQ(::fstat(device->handle(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_nlink, 0u);
    EXPECT_FALSE(QFileInfo::exists(file->FileName()));
    file->WriteInt32(42);
    file->SetPosition(0);
    EXPECT_EQ(file->ReadInt32(), 42);
}

// A temporary folder reached through a link that others could have put on its way is
// refused as the spreadsheet's working folder is, the link named with the way out, and
// nothing is made where it leads.
TEST(PageFile, ATemporaryFolderReachedThroughALinkOthersCouldHavePutThereIsRefused)
{
    QTemporaryDir dir;
    const QString team = dir.filePath(QStringLiteral("team"));
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(team));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    // The mode given to a new folder is cut by the umask, so write access for others is set
    // explicitly; the refusal depends on it.
    ASSERT_EQ(::chmod(QFile::encodeName(team).constData(), 0777), 0);
    ASSERT_TRUE(QFile::link(elsewhere, team + QStringLiteral("/tmp")));
    // Declared after the temporary directory, so the variables are back to their old values before
    // that directory is removed.
    const TTempFolder folder(team + QStringLiteral("/tmp"));
    try {
        const auto file = TPageFile::Create();
        ADD_FAILURE() << "made through the link";
    } catch (const rtl::EWriteError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Cannot write the pages of the report in the temporary folder \"%1/tmp\". "
                                              "The symbolic link \"%1/tmp\" is in a folder others may write; to write "
                                              "there, name what it leads to (\"%2\") in TMP instead")
                                   .arg(team, elsewhere));
    }
    // Hidden and system entries are asked for too, so that a leftover dot file or broken link
    // would show.
    EXPECT_TRUE(QDir(elsewhere).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
}

TEST(PageFile, ATakenNameGetsAnotherGuidAndAPlantedLinkStaysUntouched)
{
    QTemporaryDir dir;
    const TTempFolder folder(dir.path());
    const QString taken = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
    const QString victim = dir.filePath(QStringLiteral("victim"));
    saveBytes(dir, QStringLiteral("victim"), "keep");
    ASSERT_TRUE(QFile::link(victim, dir.filePath(QStringLiteral("RPT_%1.tmp").arg(taken))));
    ASSERT_TRUE(QFile::link(victim, dir.filePath(QStringLiteral("xrdtr.tmp"))));
    // The first name is taken by a link, so creation has to ask again and gets the second.
    QStringList guids{taken, QStringLiteral("FEDCBA9876543210FEDCBA9876543210")};
    {
        const auto file = TPageFile::Create([&] { return guids.takeFirst(); });
        EXPECT_EQ(file->FileName(), dir.filePath(QStringLiteral("RPT_FEDCBA9876543210FEDCBA9876543210.tmp")));
    }
    {
        // An empty GUID leads to the fixed name xrdtr.tmp. A link holds that one as well, so the
        // number 1 is put behind it.
        const auto file = TPageFile::Create([] { return QString(); });
        EXPECT_EQ(file->FileName(), dir.filePath(QStringLiteral("xrdtr1.tmp")));
        file->WriteInt32(7);
    }
    // Had either file been opened through its link, the victim would have been emptied or
    // overwritten, for instance by the 7 written above.
    rtl::TMemoryStream kept;
    kept.LoadFromFile(victim);
    EXPECT_EQ(kept.Data(), QByteArray("keep"));
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("xrdtr.tmp"))).isSymLink());
}
