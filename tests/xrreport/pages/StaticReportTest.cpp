// The static report header: its bytes as od and python see them, round trips, old
// headers built in python, damaged headers, and saving a page stream as a file.

#include "xrreport/PageStreamFixture.h"

#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlStreams.h"
#include "support/GuiTestApplication.h"
#include "support/TestSupport.h"
#include "tools/xrprobe/xrreport/CalcReport.h"
#include "xrcommon/xrUtils.h"
#include "xrreport/model/xrBand.h"
#include "xrreport/model/xrPageOptions.h"
#include "xrreport/pages/xrPageSearch.h"
#include "xrreport/model/xrPageStream.h"
#include "xrreport/pages/xrPageStreamFormat.h"
#include "xrreport/model/xrReportOptions.h"
#include "xrreport/pages/xrStaticReport.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstring>
#include <gtest/gtest.h>

namespace {



QByteArray loadBytes(const QString& path)
{
    rtl::TMemoryStream stream;
    stream.LoadFromFile(path);
    return stream.Data();
}

// Takes the bytes by value and returns the changed copy, so the caller's good header can serve for
// the next case. The offset must leave room for four bytes.
QByteArray patched(QByteArray bytes, qint64 offset, qint32 value)
{
    qToLittleEndian(value, bytes.data() + offset);
    return bytes;
}

// Gives the exact bit pattern, so that margins can be compared without rounding to text and a
// float can be planted in a header through patched, which takes an integer. For 1.0f it is
// 0x3F800000.
quint32 floatBits(float v)
{
    quint32 bits = 0;
    std::memcpy(&bits, &v, 4);
    return bits;
}

// Options that differ from every default.
void fillOptions(TCalcReport& report)
{
    // Values such as 12.7f and 0.1f have no exact binary form, so a detour through another
    // precision or a text on the way to the stream could show up in their bits.
    TxrReportReportOptions& o = *report.ReportOptions();
    TxrReportPageOptions& p = *report.PageOptions();
    p.FLoadedScreenPixelsPerInchX = 120;
    p.FLoadedScreenPixelsPerInchY = 144;
    o.SetDescription(QStringLiteral("Monthly sales, ü"));
    o.SetSelectPrinter(true);
    p.SetLandscape(true);
    p.SetClearMargins(false);
    p.SetRecordsPerPage(7);
    p.SetColumnCount(3);
    p.SetLeftMarginMM(12.7f);
    p.SetRightMarginMM(0.1f);
    p.SetTopMarginMM(33.3f);
    p.SetBottomMarginMM(7.25f);
    p.SetColumnSpaceMM(1.05f);
    o.SetPrinterName(QStringLiteral("Office Laser"));
    o.SetDocumentTitle(QStringLiteral("Sales"));
    o.SetPrintIfBlank(true);
    o.SetAuthor(QStringLiteral("Ana"));
    o.SetChangedBy(QStringLiteral("Bo"));
    p.SetPaperSizeName(QStringLiteral("A5"));
    o.SetPaperSourceName(QStringLiteral("Tray 2"));
    o.SetDuplexMode(dpmVert);
    o.SetReportVersion(QStringLiteral("2.3.4.5"));
    o.SetPrinterCopies(3);
    report.StaticPassword = QStringLiteral("s3cret");
}

// Puts the options into one list, so that a single comparison covers them and a failure prints
// both sides. The margins go in as hexadecimal bits: two floats that differ in the last bit would
// look alike in decimal digits. An option added to fillOptions is tested only if it is added here
// as well.
QStringList optionTexts(TCalcReport& report)
{
    const TxrReportReportOptions& o = *report.ReportOptions();
    const TxrReportPageOptions& p = *report.PageOptions();
    return {QString::number(p.FLoadedScreenPixelsPerInchX), QString::number(p.FLoadedScreenPixelsPerInchY),
            o.Description(), QString::number(o.SelectPrinter()), QString::number(p.Landscape()),
            QString::number(p.ClearMargins()), QString::number(p.RecordsPerPage()), QString::number(p.ColumnCount()),
            QString::number(floatBits(p.LeftMarginMM()), 16), QString::number(floatBits(p.RightMarginMM()), 16),
            QString::number(floatBits(p.TopMarginMM()), 16), QString::number(floatBits(p.BottomMarginMM()), 16),
            QString::number(floatBits(p.ColumnSpaceMM()), 16), o.PrinterName(), o.DocumentTitle(),
            QString::number(o.PrintIfBlank()), o.Author(), o.ChangedBy(), p.PaperSizeName(), o.PaperSourceName(),
            QString::number(o.DuplexMode()), o.ReportVersion(), QString::number(o.PrinterCopies()),
            report.StaticPassword};
}

QByteArray headerOf(TCalcReport& report)
{
    rtl::TMemoryStream stream;
    HeaderToStream(report, stream);
    return stream.Data();
}

// Runs the action and turns its outcome into a text. Only exceptions derived from rtl::Exception
// are caught; others go on to the test framework and fail the test there.
QString errorOf(const std::function<void()>& run)
{
    try {
        run();
    } catch (const rtl::Exception& e) {
        return e.Message();
    }
    return QStringLiteral("no error");
}

} // namespace

TEST(StaticReport, TheHeaderAsOdAndPythonReadIt)
{
    tlytest::ensureGuiApplication();
    TCalcReport report;
    // Fixes the printer name that the header takes up, so the expected text doesn't depend on the
    // machine. The source is set apart from the report and is cleared right after writing, so that
    // later tests don't get this name.
    SetCurrentPrinterNameSource([] { return QStringLiteral("Office Laser"); });
    const QByteArray bytes = headerOf(report);
    SetCurrentPrinterNameSource({});
    QTemporaryDir dir;
    const QString path = saveBytes(dir, QStringLiteral("h.srq"), bytes);
    int code = -1;
    // The first four bytes hold the length of part 1; the 15 bytes of class text follow without a
    // length of their own, and the engine number stands at 4 + 15 = 19.
    const QString text = tlytest::runProgram(QStringLiteral("od"), {QStringLiteral("-An"), QStringLiteral("-c"),
                                                                   QStringLiteral("-j4"), QStringLiteral("-N15"), path},
                                             &code);
    ASSERT_EQ(code, 0) << "od is needed";
    // od sets the characters apart with blanks, which have to go before the comparison.
    EXPECT_EQ(QString(text).remove(u' ').remove(u'\n'), QStringLiteral("TxrReportStatic"));
    const QString number = tlytest::runProgram(
        QStringLiteral("od"), {QStringLiteral("-An"), QStringLiteral("-td4"), QStringLiteral("-j19"), QStringLiteral("-N4"), path});
    EXPECT_EQ(number.trimmed(), QStringLiteral("4021"));

    ASSERT_FALSE(python().isEmpty()) << "python3 is needed";
    // The time at offset 23 is a count of days since 30 December 1899 in a 4-byte float. For
    // present dates, between 32768 and 65536 days, such a float moves in steps of 1/256 day, about
    // 5.6 minutes, so rounding alone can be off by 2.8 minutes and the script allows 5. It also
    // checks that three strings end exactly where part 1 does, that both parts together fill the
    // stream, and that the last four bytes, the password's length, are 0.
    const QString script = QStringLiteral(
        "import struct,sys,datetime\n"
        "b=open(sys.argv[1],'rb').read()\n"
        "p1,=struct.unpack_from('<i',b,0)\n"
        "t,=struct.unpack_from('<f',b,23)\n"
        "now=(datetime.datetime.now()-datetime.datetime(1899,12,30)).total_seconds()/86400\n"
        "o=27\n"
        "s=[]\n"
        "for i in range(3):\n"
        "  n,=struct.unpack_from('<i',b,o); s.append(b[o+4:o+4+2*n].decode('utf-16-le')); o+=4+2*n\n"
        "p2,=struct.unpack_from('<i',b,p1)\n"
        "pw,=struct.unpack_from('<i',b,p1+p2-4)\n"
        "print(abs(now-t)*1440<5, o==p1, s[0], '|'+s[1]+'|', s[2], p1+p2==len(b), pw)\n");
    const QString out = tlytest::runProgram(python(), {QStringLiteral("-c"), script, path}, &code).trimmed();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(out, QStringLiteral("True True Tallyra Viewer %1 |Office Laser| pix True 0").arg(ProgramVersion()));
}

TEST(StaticReport, AHeaderReadsBackWhole)
{
    tlytest::ensureGuiApplication();
    TCalcReport source;
    fillOptions(source);
    // The five bytes behind the header stand for what follows it in a real stream: reading has to
    // stop in front of them, which the position size - 5 shows.
    const QByteArray bytes = headerOf(source) + QByteArray("after");
    TCalcReport target;
    rtl::TMemoryStream stream(bytes);
    HeaderFromStream(target, stream, false);
    EXPECT_EQ(optionTexts(target), optionTexts(source));
    EXPECT_TRUE(target.Static());
    EXPECT_EQ(target.EngineVersion(), QStringLiteral("4.0.2.1"));
    EXPECT_EQ(target.ReportOptions()->EngineVersion(), QStringLiteral("4.0.2.1"));
    EXPECT_EQ(stream.Position(), bytes.size() - 5);
    // Looks for the password in plain UTF-16. The length 11 is given because the literal has zero
    // bytes in it, six letters with five zeros between them; without it the text would end after
    // the first letter.
    EXPECT_FALSE(bytes.contains(QByteArray("s\0003\000c\000r\000e\000t", 11)));

    // Skipping passes the header and reads nothing into the report.
    TCalcReport skipped;
    stream.SetPosition(0);
    HeaderFromStream(skipped, stream, true);
    EXPECT_EQ(stream.Position(), bytes.size() - 5);
    EXPECT_FALSE(skipped.Static());
    // The source has 3 columns, so the default of 1 shows that nothing was taken over.
    EXPECT_EQ(skipped.PageOptions()->ColumnCount(), 1);

    // The class text is compared without regard to letter case.
    rtl::TMemoryStream capitals(QByteArray(bytes).replace("TxrReportStatic", "TXRREPORTSTATIC"));
    // The text in capitals is as long as the one it replaces, so the fields behind it keep their
    // offsets.
    TCalcReport upper;
    HeaderFromStream(upper, capitals, false);
    EXPECT_EQ(upper.StaticPassword, QStringLiteral("s3cret"));
}

// The headers come from a script and not from HeaderToStream, which writes just the current
// layout. The three versions cover one-byte and two-byte characters, and headers without and with
// the block that starts at 3.0.3.5. String lengths count characters, not bytes, and each part's
// length includes its own four bytes.
TEST(StaticReport, OldHeadersBuiltInPythonAreReadWhole)
{
    tlytest::ensureGuiApplication();
    ASSERT_FALSE(python().isEmpty()) << "python3 is needed";
    // Written from the header tables: part 1 without the class text, part 2 with the
    // engine version after ChangedBy, the block from ReportVersion on from 3.0.3.5.
    const QString script = QStringLiteral(
        "import struct,sys\n"
        "version,wide,pw,out=sys.argv[1],sys.argv[2]=='1',bytes.fromhex(sys.argv[3]),sys.argv[4]\n"
        "def s(t):\n"
        "  return struct.pack('<i',len(t))+(t.encode('utf-16-le') if wide else t.encode('latin-1'))\n"
        "def raw(b):\n"
        "  return struct.pack('<i',len(b))+(b''.join(bytes([c,0]) for c in b) if wide else b)\n"
        "p1=struct.pack('<f',40000.5)+s('Old Viewer 2.1')+s('LPT1')+s('pix')\n"
        "p1=struct.pack('<i',4+len(p1))+p1\n"
        "p2=struct.pack('<ii',96,72)+s('Old report')+bytes([1,1,0])+struct.pack('<ii',5,2)\n"
        "p2+=struct.pack('<5f',10.5,11.5,12.5,13.5,2.25)+s('Laser')+s('Doc')+bytes([1])+s('Ann')+s('Ben')+s(version)\n"
        "p2+=s('Letter')+s('Upper')+struct.pack('<i',2)\n"
        "v=tuple(int(x) for x in version.split('.'))\n"
        "if v>=(3,0,3,5):\n"
        "  p2+=s('1.2.3.4')+s(' ')*3+struct.pack('<iii',4,0,0)+bytes(3)\n"
        "p2+=raw(pw)\n"
        "open(out,'wb').write(p1+struct.pack('<i',4+len(p2))+p2+b'PAGES')\n");
    // The scrambled password may hold bytes that can't be passed on a command line, so it goes to
    // the script as hexadecimal digits. One byte is kept for each character; for wide headers the
    // script adds a zero byte to each.
    QByteArray scrambled;
    for (QChar c : ScramblePassword(QStringLiteral("pw9")))
        scrambled.append(char(c.unicode()));
    struct Case {
        const char* version;
        bool wide;
        const char* reportVersion;
    } cases[] = {
        {"2.1.0.0", false, "1.0.0.0"},
        {"3.0.3.0", true, "1.0.0.0"},
        {"3.0.3.5", true, "1.2.3.4"},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.version));
        int code = -1;
        const QString out = tlytest::runProgram(python(), {QStringLiteral("-c"), script, QString::fromLatin1(c.version),
                                                           c.wide ? QStringLiteral("1") : QStringLiteral("0"),
                                                           QString::fromLatin1(scrambled.toHex()), path},
                                                &code);
        ASSERT_EQ(code, 0) << qPrintable(out);
        TCalcReport report;
        rtl::TFileStream stream(path, rtl::TFileMode::fmOpenRead);
        // The header is read from a file stream here, while the other tests use memory streams.
        HeaderFromStream(report, stream, false);
        const TxrReportReportOptions& o = *report.ReportOptions();
        const TxrReportPageOptions& p = *report.PageOptions();
        const QStringList read{QString::number(p.FLoadedScreenPixelsPerInchX), QString::number(p.FLoadedScreenPixelsPerInchY),
                               o.Description(), QString::number(o.SelectPrinter()), QString::number(p.Landscape()),
                               QString::number(p.ClearMargins()), QString::number(p.RecordsPerPage()),
                               QString::number(p.ColumnCount()), QString::number(p.LeftMarginMM()),
                               QString::number(p.ColumnSpaceMM()), o.PrinterName(), o.DocumentTitle(),
                               QString::number(o.PrintIfBlank()), o.Author(), o.ChangedBy(), o.EngineVersion(),
                               report.EngineVersion(), p.PaperSizeName(), o.PaperSourceName(),
                               QString::number(o.DuplexMode()), o.ReportVersion(), QString::number(o.PrinterCopies()),
                               report.StaticPassword};
        const QString v = QString::fromLatin1(c.version);
        EXPECT_EQ(read, (QStringList{"96", "72", "Old report", "1", "1", "0", "5", "2", "10.5", "2.25", "Laser", "Doc",
                                     "1", "Ann", "Ben", v, v, "Letter", "Upper", "2",
                                     QString::fromLatin1(c.reportVersion), "1", "pw9"}))
            << c.version;
        EXPECT_TRUE(report.Static()) << c.version;
        // What remains is the five bytes of PAGES: a field read too short or too long would leave
        // another number.
        EXPECT_EQ(stream.Remaining(), 5) << c.version;
    }
}

TEST(StaticReport, DamagedHeadersAreInvalidStructures)
{
    tlytest::ensureGuiApplication();
    TCalcReport source;
    const QByteArray good = headerOf(source);
    // The length of part 1 includes its own field, so it is also the offset at which part 2
    // starts.
    const qint32 p2 = qFromLittleEndian<qint32>(good.constData());
    const qint64 end = good.size();
    // The offsets in part 2 hold for a report with default options: its description is empty, so 4
    // bytes of length at p2 + 12 and three flag bytes bring the records per page to p2 + 19. The
    // column count follows at p2 + 23 and the five floats from p2 + 27 to p2 + 43. Most numbers
    // lie just outside the accepted range, such as 999 and 100000 for an engine number that may
    // run from 1000 to 99999.
    struct Case {
        const char* name;
        QByteArray bytes;
        qint64 at;  // where the header's field that failed begins
    } cases[] = {
        {"nine bytes", good.left(9), 0},
        {"twenty-two bytes", good.left(22), 0},
        {"engine number below 1000", patched(good, 19, 999), 19},
        {"engine number above 99999", patched(good, 19, 100000), 19},
        {"part 1 above 9999 bytes", patched(good, 0, 10000), 0},
        {"part 1 negative", patched(good, 0, -1), 0},
        {"part 2 beyond the stream", patched(good, p2, 100000), p2},
        {"pixels per inch below 10", patched(good, p2 + 4, 9), p2 + 4},
        {"pixels per inch above 5000", patched(good, p2 + 8, 5001), p2 + 8},
        {"description above 10000", patched(good, p2 + 12, 10001), p2 + 12},
        {"records per page negative", patched(good, p2 + 19, -1), p2 + 19},
        {"column count above 10000", patched(good, p2 + 23, 10001), p2 + 23},
        {"left margin beyond a page", patched(good, p2 + 27, qint32(floatBits(9000.0f))), p2 + 27},
        {"bottom margin beyond a page", patched(good, p2 + 39, qint32(floatBits(-1.0e9f))), p2 + 39},
        {"column space no number", patched(good, p2 + 43, 0x7FC00000), p2 + 43},
        {"password above 10000", patched(good, end - 4, 10001), end - 4},
        {"title past the end", patched(good, 27, 1 << 20), 27},
        {"cut in part 2", good.left(end - 10), p2},
    };
    for (const Case& c : cases) {
        // A new report for each case, so that nothing read before an earlier failure can influence
        // the next.
        TCalcReport report;
        rtl::TMemoryStream stream(c.bytes);
        try {
            HeaderFromStream(report, stream, false);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const EInvalidReportStructure& e) {
            EXPECT_EQ(e.Message(), InvalidReportStructureMessage) << c.name;
            EXPECT_EQ(e.Offset(), c.at) << c.name;
        }
        // The report may become static only once its header has been read whole; a failure at the
        // last field, the password, must leave it as it was.
        EXPECT_FALSE(report.Static()) << c.name;
    }
}

// The new header is longer by the password alone: six characters of two bytes make 12. The pages
// move by that much, so the anchors, which are offsets from the start of the stream, have to grow
// by 12 too.
TEST(StaticReport, SavingReHeadsAndMovesEveryOffsetByTheDifference)
{
    TwoPages pages;
    TCalcReport& report = pages.report;
    const QByteArray before = report.PageStream.Data();
    report.StaticPassword = QStringLiteral("secret");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.srq"));
    // Saving reads the whole stream, and the caller's position must be the same afterwards.
    report.PageStream.SetPosition(33);
    EXPECT_EQ(SaveStaticReport(report, path), 12);
    EXPECT_EQ(report.PageStream.Position(), 33);
    const QByteArray after = loadBytes(path);
    EXPECT_EQ(after.size(), before.size() + 12);

    ASSERT_FALSE(python().isEmpty()) << "python3 is needed";
    int code = -1;
    const QString walker = tlytest::sourcePath(QStringLiteral("tests/xrreport/page_stream_walker.py"));
    // The walker runs over the stream before and after saving. That it accepts both shows that the
    // sizes and offsets agree within each; the comparison of the anchors then shows by how much
    // they moved.
    const QString was = tlytest::runProgram(python(), {walker, saveBytes(dir, QStringLiteral("in.srq"), before)}, &code);
    ASSERT_EQ(code, 0) << qPrintable(was);
    const QString is = tlytest::runProgram(python(), {walker, path}, &code);
    ASSERT_EQ(code, 0) << qPrintable(is);
    // Picks the line with the anchors out of the walker's output; its first 8 characters are the
    // word and the blank before the numbers.
    const auto anchors = [](const QString& out) {
        QList<qint64> values;
        for (const QString& line : out.split(u'\n'))
            if (line.startsWith(QLatin1String("anchors ")))
                for (const QString& v : line.mid(8).split(u','))
                    values << v.toLongLong();
        return values;
    };
    const QList<qint64> old = anchors(was), moved = anchors(is);
    ASSERT_EQ(old.size(), 2);
    ASSERT_EQ(moved.size(), 2);
    EXPECT_EQ(moved[0], old[0] + 12);
    EXPECT_EQ(moved[1], old[1] + 12);

    TCalcReport opened;
    // Opening the saved file also sets the template's file name and leaves the report unmodified,
    // though reading the header has set many of its options.
    HeaderFromFile(opened, path);
    EXPECT_EQ(opened.StaticPassword, QStringLiteral("secret"));
    EXPECT_EQ(opened.TemplateFileName(), path);
    EXPECT_FALSE(opened.Modified());
}

TEST(StaticReport, SavingOverTheOpenedFileAndCopyingOlderStreams)
{
    TwoPages pages;
    TCalcReport& report = pages.report;
    QTemporaryDir dir;
    const QString path = saveBytes(dir, QStringLiteral("same.srq"), report.PageStream.Data());
    {
        // The source stream is open on the very file that is being saved to, so the pages have to
        // be read in full before the target is replaced. The password has 15 characters, hence 2 *
        // 15 bytes more.
        TCalcReport opened;
        HeaderFromFile(opened, path);
        rtl::TFileStream file(path, rtl::TFileMode::fmOpenRead);
        opened.SetStream(&file);
        opened.StaticPassword = QStringLiteral("longer password");
        EXPECT_EQ(SaveStaticReport(opened, path), 2 * 15);
    }
    EXPECT_EQ(loadBytes(path).size(), report.PageStream.Size() + 30);

    // A header of an engine before this layout (4018) is left as it stands.
    const QByteArray older = patched(report.PageStream.Data(), 19, 4018);
    // With the engine number 4018 the saved file must equal the source byte for byte and the
    // difference is 0; the password set on the report has no effect.
    rtl::TMemoryStream stream(older);
    report.SetStream(&stream);
    report.StaticPassword = QStringLiteral("ignored");
    EXPECT_EQ(SaveStaticReport(report, dir.filePath(QStringLiteral("old.srq"))), 0);
    EXPECT_EQ(loadBytes(dir.filePath(QStringLiteral("old.srq"))), older);
    // The local stream goes away before the report does, so the report is given its own stream
    // back.
    report.SetStream(&report.PageStream);
}

TEST(StaticReport, AStaleStoredTableIsRebuiltFromThePages)
{
    TwoPages pages;
    TCalcReport& report = pages.report;
    TxrReportCellPositions fresh;
    // Page 0 asks for the items of the whole report, here four from two pages.
    LoadStaticPageObjects(report, 0, {}, fresh);
    ASSERT_EQ(fresh.Count(), 4);
    // As a writer elsewhere leaves it: the pages moved by 12 bytes, only the anchors followed.
    report.StaticPassword = QStringLiteral("secret");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("moved.srq"));
    ASSERT_EQ(SaveStaticReport(report, path), 12);
    QByteArray stale = loadBytes(path);
    // Counts back from the end over the anchors' size (4), two anchors (8), the table's size (4)
    // and four items of 31 bytes to the first item.
    const qint64 items = stale.size() - 4 - 8 - 4 - 4 * 31;
    for (int i = 0; i < 4; ++i) {
        // The record's offset is the last four bytes of an item, from 27 to 31. Taking 12 off
        // undoes what saving added, so the table points to where the records stood before.
        const qint64 at = items + 31 * i + 27;
        qToLittleEndian(qFromLittleEndian<qint32>(stale.constData() + at) - 12, stale.data() + at);
    }
    rtl::TMemoryStream stream(stale);
    TCalcReport opened;
    HeaderFromStream(opened, stream, false);
    opened.SetStream(&stream);
    TxrReportCellPositions cells;
    LoadStaticPageObjects(opened, 0, {}, cells);
    ASSERT_EQ(cells.Count(), 4);
    for (int i = 0; i < 4; ++i) {
        // The offsets must be those of the moved records, not the stale ones in the table, and the
        // tops show that each offset still belongs to the same item.
        EXPECT_EQ(cells.GetItem(i)->StreamPos(), fresh.GetItem(i)->StreamPos() + 12) << i;
        EXPECT_EQ(cells.GetItem(i)->Top(), fresh.GetItem(i)->Top()) << i;
    }
}

// The probes take their arguments as one line with tabs between them and return lines of text, so
// the tests compare texts. Each starts from the saved file, not from the report in memory.
TEST(StaticReport, ProbesReachTheRoutines)
{
    TwoPages s;
    QTemporaryDir dir;
    const QString path = saveBytes(dir, QStringLiteral("probe.srq"), s.report.PageStream.Data());
    const QString h = QString::number(s.h);
    const QStringList header = tlytest::runProbe(QStringLiteral("HeaderFromFile"), {path});
    ASSERT_EQ(header.size(), 1);
    const QStringList fields = header[0].split(u'\t');
    ASSERT_EQ(fields.size(), 25);
    EXPECT_EQ(fields[0], QStringLiteral("EngineVersion=4.0.2.1"));
    EXPECT_EQ(fields[8], QStringLiteral("ColumnCount=1"));
    EXPECT_EQ(fields[24], QStringLiteral("no password"));

    // Loaded alone, the item of page 2 gets the number 1; among the items of both pages it has the
    // number 4.
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("CellPositions"), {path + QStringLiteral("\t2")}),
              QStringList{QStringLiteral("2,0,60,600,40,4,4,1,%1").arg(s.h + 168)});
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("CellPositions"), {path + QStringLiteral("\t0")}), s.expectedItems());
    // The point 20,110 lies in the band at 0,100 that is 600 wide and 40 high, whose rectangle is
    // therefore 0,100,600,140. The two lines differ just in the last flag, and without it the
    // answer is empty.
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("PreviewObjectAtPos"),
                                {path + QStringLiteral("\t1\t20\t110\tFalse"), path + QStringLiteral("\t1\t20\t110\tTrue")}),
              (QStringList{QString(), QStringLiteral("TXRPrintable 0,100,600,140")}));
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("PreviewFindTextStatic"),
                                {path + QStringLiteral("\t1\t0\t0\ttotal\tFalse\tTrue")}),
              QStringList{QStringLiteral("0,0,0,0")});
    const QString out = dir.filePath(QStringLiteral("saved.srq"));
    // A password of three characters lengthens the header by 6 bytes.
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("SaveStaticReport"), {path + u'\t' + out + QStringLiteral("\tabc")}),
              QStringList{QStringLiteral("6")});
    const QStringList saved = tlytest::runProbe(QStringLiteral("HeaderFromFile"), {out});
    ASSERT_EQ(saved.size(), 1);
    EXPECT_TRUE(saved[0].endsWith(QLatin1String("\tpassword set"))) << qPrintable(saved[0]);
    // The probe tells that a password is set but must not print it.
    EXPECT_FALSE(saved[0].contains(QLatin1String("abc")));
}

TEST(StaticReport, EngineNumbersSplitIntoTheirDigits)
{
    struct Case {
        const char* version;
        qint32 number;
    } cases[] = {{"4.0.2.1", 4021}, {"4.0.1.9", 4019}, {"3.0.3.5", 3035}, {"1.0.0.0", 1000}, {"99.9.9.9", 99999}};
    for (const Case& c : cases) {
        EXPECT_EQ(EngineVersionOfNumber(c.number), QString::fromLatin1(c.version)) << c.number;
        EXPECT_EQ(EngineNumberOf(QString::fromLatin1(c.version)), c.number) << c.version;
    }
}

// An anchor size of 6 is no multiple of 4, and the changed password makes the save move the
// anchors, so it meets the damage while working.
TEST(StaticReport, ASaveThatFailsLeavesTheTargetAsItWas)
{
    TwoPages s;
    QTemporaryDir dir;
    const QString target = saveBytes(dir, QStringLiteral("kept.srq"), "kept");
    const QByteArray good = s.report.PageStream.Data();
    rtl::TMemoryStream damaged(patched(good, good.size() - 4, 6));
    s.report.SetStream(&damaged);
    s.report.StaticPassword = QStringLiteral("new");
    EXPECT_EQ(errorOf([&] { SaveStaticReport(s.report, target); }), InvalidReportStructureMessage);
    // The target must still hold its old bytes, and no other file may be listed beside it, such as
    // a half-written copy.
    EXPECT_EQ(loadBytes(target), QByteArray("kept"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("kept.srq")});
    s.report.SetStream(&s.report.PageStream);
}
