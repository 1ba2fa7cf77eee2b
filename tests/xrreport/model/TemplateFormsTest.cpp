// Templates in their text and binary forms: the exact text layout, the loading
// errors of broken templates, encodings, hostile binaries, and Free Pascal's own
// component streaming as the independent side of both forms.

#include "platform/components/ObjectBinaryForm.h"
#include "platform/components/ObjectStreamTree.h"
#include "platform/components/ObjectTextForm.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlStreams.h"
#include "support/GuiTestApplication.h"
#include "support/TestSupport.h"
#include "xrcommon/xrObjectTextParser.h"
#include "database/xrDBConnection.h"
#include "xrreport/engine/XRReport.h"
#include "xrreport/model/xrBand.h"
#include "xrreport/model/xrDataOptions.h"
#include "xrreport/model/xrLabel.h"
#include "xrreport/model/xrPageOptions.h"
#include "xrreport/model/xrReportOptions.h"
#include "xrreport/model/xrReportState.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>

namespace {

struct TemplateFormsTest : ::testing::Test {
    // googletest builds a new fixture object for each test, so this call comes before every test
    // body that uses the fixture.
    TemplateFormsTest() { tlytest::ensureGuiApplication(); }
};

QString fixture(const char* name)
{
    return tlytest::fixturePath(QStringLiteral("report/") + QLatin1String(name));
}

// A file that cannot be opened gives an empty array and no test failure here. Callers notice it
// through their own checks on the content, so a test that reads a fixture should also assert
// something it expects to find in it.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The ASSERT needs a function returning void, and it leaves only this helper: the calling test
// runs on after a failed open. The file is closed when `f` goes out of scope, so an external
// program started after the call reads the complete bytes.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(path);
    f.write(bytes);
}

// Copies the messages in the order the report holds them. The tests compare whole lists, so both
// the order and the number of errors count.
QStringList errorsOf(const TXRReport& report)
{
    QStringList out;
    for (int i = 0; i < report.LastLoadingErrros().Count(); ++i)
        out << report.LastLoadingErrros().Get(i);
    return out;
}

// Loads into a fresh report and writes it out again. Two inputs that differ in encoding or layout
// therefore compare equal when they load as the same template.
QString loadedText(const QByteArray& bytes)
{
    TXRReport report;
    rtl::TMemoryStream stream(bytes);
    report.LoadFromStream(stream);
    return report.AsText();
}

// The report keeps rfBinary after the call. A test that compares this report's text with a
// reloaded copy has to switch the format before taking that text.
QByteArray savedBinary(TXRReport& report)
{
    report.ReportOptions()->SetFormat(rfBinary);
    rtl::TMemoryStream out;
    report.SaveToStream(out);
    return out.Data();
}

// Gives "ClassName: Message" for an rtl::Exception and a null string when `f` returns normally.
// Exceptions of other types pass through and fail the test in googletest itself.
QString raised(const std::function<void()>& f)
{
    try {
        f();
    } catch (const rtl::Exception& e) {
        return e.ClassName() + QStringLiteral(": ") + e.Message();
    }
    return QString();
}

// A report whose static flag the tests can set, as a static report's reader does.
class TStaticTestReport : public TXRReport {
public:
    void MakeStatic() { setStatic(true); }
};

QString fpcTool(const char* source)
{
    QString error;
    const QString program = tlytest::fpcProgram(fixture(source), &error);
    // An EXPECT, since ASSERT cannot be used in a function that returns a value. Callers assert
    // that the path is not empty before they run the program.
    EXPECT_FALSE(program.isEmpty()) << qPrintable(error);
    return program;
}

} // namespace

TEST_F(TemplateFormsTest, AnEmptyReportWritesItsOptionsAndThirteenBands)
{
    TXRReport report;
    const QString text = report.AsText();
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.first(), QLatin1String("object TXRReport"));
    // Guards the index `size() - 3` below. The text closes with a blank line, "end" and a line
    // break, so splitting gives "", "end" and "" as the last three items.
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines[lines.size() - 3], QString());
    EXPECT_EQ(lines[lines.size() - 2], QLatin1String("end"));
    EXPECT_EQ(lines.last(), QString());
    QStringList heads;
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1String("  object "))) {
            // Drops the nine characters of "  object " (two blanks, six letters, one blank) and
            // keeps "Name: Class". Objects nested deeper start with four blanks and do not get
            // here.
            heads << line.mid(9);
        } else if (!line.isEmpty() && line != QLatin1String("end") && line != lines.first()) {
            // Whatever is neither a head, a blank line nor the outer frame must be a property
            // indented by four blanks or the end of a block.
            EXPECT_TRUE(line.startsWith(QLatin1String("    ")) || line == QLatin1String("  end")) << qPrintable(line);
        }
    }
    // The order is part of the format: three option objects first, then the thirteen bands, with
    // the four subgroup bands after the page footer.
    EXPECT_EQ(heads.join(u'|'),
              QStringLiteral("ReportOptions: TxrReportReportOptions|PageOptions: TxrReportPageOptions|"
                             "DataOptions: TxrReportDataOptions|PageHeaderBand: TXRBand|ReportTitleBand: TXRBand|"
                             "ColumnHeaderBand: TXRBand|GroupHeaderBand: TXRBand|DataBand: TXRBand|"
                             "GroupTotalsBand: TXRBand|PageTotalsBand: TXRBand|TotalsBand: TXRBand|"
                             "PageFooterBand: TXRBand|SubGroup1HeaderBand: TXRBand|SubGroup2HeaderBand: TXRBand|"
                             "SubGroup1TotalsBand: TXRBand|SubGroup2TotalsBand: TXRBand"));
    // A blank line followed by an indented line would be a gap between two blocks. The single
    // blank line allowed is the one before the last "end".
    EXPECT_FALSE(text.contains(QLatin1String("\n\r\n  ")));
}

TEST_F(TemplateFormsTest, ATemplateReadsBackToTheSameText)
{
    TXRReport report;
    report.LoadFromFile(fixture("orders.drq"));
    EXPECT_TRUE(errorsOf(report).isEmpty()) << qPrintable(errorsOf(report).join(u'\n'));
    EXPECT_EQ(report.TemplateFileName(), fixture("orders.drq"));
    // Counts the objects placed directly on the report. Bands and option objects are not part of
    // this number, and the objects inside a band are counted by that band.
    EXPECT_EQ(report.ComponentCount(), 1);
    EXPECT_EQ(report.Bands(DataBandIndex)->ComponentCount(), 1);
    EXPECT_EQ(report.Bands(GroupHeaderBandIndex)->Components(0)->Name(), QLatin1String("Region"));
    EXPECT_TRUE(report.Bands(PageHeaderBandIndex)->Visible());
    EXPECT_TRUE(report.Bands(GroupTotalsBandIndex)->Visible()) << "a band block starts from the band defaults";
    EXPECT_EQ(report.ReportOptions()->Author(), QLatin1String("Ann"));
    EXPECT_TRUE(report.PageOptions()->Landscape());
    // From here on the checks are about what a load leaves behind: no modified mark, no open lock,
    // no loading flag and nothing to undo. TemplateLoading() takes no report, so its flag is not
    // tied to this one object.
    EXPECT_FALSE(report.Modified());
    EXPECT_EQ(report.LockCount(), 0);
    EXPECT_FALSE(TemplateLoading());
    EXPECT_TRUE(report.UndoRedoManager().UndoList().isEmpty());

    // The comparison starts from the written text and not from the file, because the file need not
    // have the writer's exact layout. Reading the written text and writing it again must change
    // nothing.
    const QString text = report.AsText();
    TXRReport copy;
    copy.SetAsText(text);
    EXPECT_EQ(copy.AsText(), text);
    // savedBinary() would switch the format anyway. Doing it before `binaryText` is taken gives
    // both sides of the comparison the same options.
    report.ReportOptions()->SetFormat(rfBinary);
    const QString binaryText = report.AsText();
    EXPECT_EQ(loadedText(savedBinary(report)).toStdString(), binaryText.toStdString())
        << "the binary form holds the same template";
}

TEST_F(TemplateFormsTest, BrokenTemplatesListTheirErrorsAndReadTheRest)
{
    struct Case { const char* name; const char* file; QStringList errors; };
    // The line number counts through the earlier blocks: 4 + 3 + 3 + 3 = 13 lines, and the third
    // line of the next block makes 16. Where a file has two errors, they are expected in the
    // listed order.
    const Case cases[] = {
        // Line 3 of the fifth block, after blocks of 4, 3, 3 and 3 lines.
        {"a bad value in the fifth block", "broken-line.drq", {QStringLiteral("Invalid property value on line 16")}},
        {"an unknown class and a class that is no printed object", "broken-classes.drq",
         {QStringLiteral("Class TXRGadget not found"),
          QStringLiteral("Class TConnectionAttrs cannot be placed in a report")}},
    };
    for (const Case& c : cases) {
        TXRReport report;
        report.LoadFromFile(fixture(c.file));
        EXPECT_EQ(errorsOf(report), c.errors) << c.name;
        // Loading errors are collected and not thrown, and the lock taken for the load must be
        // released on this path too.
        EXPECT_EQ(report.LockCount(), 0) << c.name;
    }
    // The loop above looked at the error lists; a second load of the same files shows what was
    // kept. Here the bad value costs neither the following block nor the options.
    TXRReport report;
    report.LoadFromFile(fixture("broken-line.drq"));
    EXPECT_EQ(report.Bands(PageHeaderBandIndex)->ComponentCount(), 1) << "the block after the bad one is read";
    EXPECT_EQ(report.ReportOptions()->Author(), QLatin1String("Ann"));

    TXRReport classes;
    classes.LoadFromFile(fixture("broken-classes.drq"));
    EXPECT_EQ(classes.Bands(DataBandIndex)->ComponentCount(), 1) << "an unknown band name changes no parent";
    EXPECT_EQ(classes.ComponentCount(), 0);
    EXPECT_NEAR(classes.Bands(DataBandIndex)->HeightMM(), 5, 1e-6);
}

TEST_F(TemplateFormsTest, AnOlderTemplateNestsItsObjectsInItsBands)
{
    TXRReport report;
    report.LoadFromFile(fixture("old-nested.drq"));
    EXPECT_TRUE(errorsOf(report).isEmpty()) << qPrintable(errorsOf(report).join(u'\n'));
    // The upgrade after the load moves the report's old settings into the options.
    EXPECT_EQ(report.ReportOptions()->DocumentTitle(), QLatin1String("Old orders"));
    EXPECT_EQ(report.PageOptions()->ColumnCount(), 2);
    EXPECT_EQ(report.DataOptions()->ConnectionAttrs()->DBName(), QLatin1String("orders.db"));
    // The upgrade moves the value and does not copy it: once the title is in the options, the
    // legacy field has to be empty.
    EXPECT_TRUE(report.Legacy.DocTitle.isEmpty());
    EXPECT_EQ(report.Name(), QString());
    // ASSERT, because the next line indexes the first component and would read beyond an empty
    // list. The two band checks below do the same.
    ASSERT_EQ(report.ComponentCount(), 1);
    EXPECT_EQ(report.Components(0)->Name(), QLatin1String("Stamp"));
    ASSERT_EQ(report.Bands(PageHeaderBandIndex)->ComponentCount(), 1);
    // The cast is unchecked and relies on the fixture having a TXRLabel at this place. With
    // another class there, reading Text() would be undefined.
    EXPECT_EQ(static_cast<TXRLabel*>(report.Bands(PageHeaderBandIndex)->Components(0))->Text(),
              QLatin1String("in the header"));
    ASSERT_EQ(report.Bands(DataBandIndex)->ComponentCount(), 1);
    EXPECT_EQ(report.Bands(DataBandIndex)->Components(0)->Name(), QLatin1String("Label2"));
    EXPECT_NEAR(report.Bands(DataBandIndex)->HeightMM(), 6, 1e-6);
    // The database name itself was loaded, as checked above through the connection attributes.
    // What must be gone from the output is the old property name.
    EXPECT_FALSE(report.AsText().contains(QLatin1String("DBName"))) << "the legacy properties are not written";
}

TEST_F(TemplateFormsTest, ARefusedLoadKeepsThePreviousTemplate)
{
    TXRReport report;
    report.LoadFromFile(fixture("orders.drq"));
    const QString before = report.AsText();
    QStringList versions;
    // The handler runs inside the load and refuses it by setting `abort`. It stays assigned for
    // both loads below, and `versions` records one entry per call, which proves that each form
    // asked before loading.
    report.OnBeforeLoad = [&](rtl::TPersistent*, const QString& version, bool& abort) {
        versions << version;
        abort = true;
    };
    report.LoadFromFile(fixture("broken-line.drq"));
    EXPECT_EQ(report.AsText(), before) << "text form";

    TXRReport source;
    // A separate report without the handler loads this file, since `report` would refuse it. Its
    // binary form is then offered to `report`.
    source.LoadFromFile(fixture("broken-classes.drq"));
    const QByteArray binary = savedBinary(source);
    rtl::TMemoryStream stream(binary);
    report.LoadFromStream(stream);
    EXPECT_EQ(report.AsText(), before) << "binary form: no object of the template is loaded";
    // Both forms hand over the version as the same dotted string. In the binary header it is the
    // number 4021, one decimal digit for each part.
    EXPECT_EQ(versions, QStringList({QStringLiteral("4.0.2.1"), QStringLiteral("4.0.2.1")}));
    EXPECT_EQ(report.LockCount(), 0);
    EXPECT_FALSE(TemplateLoading());
}

TEST_F(TemplateFormsTest, AStaticReportIgnoresATextAndWritesItsOwnHead)
{
    TStaticTestReport report;
    // Must come before the text is assigned, because the static flag is what makes the report
    // ignore it. Loaded into an ordinary report, the same file gives one component, so the count
    // of 0 below shows that nothing was read.
    report.MakeStatic();
    report.SetAsText(QString::fromUtf8(readAll(fixture("orders.drq"))));
    EXPECT_EQ(report.ComponentCount(), 0);
    EXPECT_TRUE(report.AsText().startsWith(QLatin1String("object TXRReportStatic\r\n")));
}

TEST_F(TemplateFormsTest, OneTemplateInFiveEncodingsLoadsAlike)
{
    if (QStandardPaths::findExecutable(QStringLiteral("iconv")).isEmpty())
        TLY_CHECKER_MISSING("iconv");
    QTemporaryDir dir;
    // The fixture writes the accented letter as the escape #233, which is plain ASCII. Putting the
    // real character in its place makes the bytes differ between the encodings; with the escape,
    // cp1252 and UTF-8 would be the same bytes and prove nothing.
    const QByteArray utf8 = readAll(fixture("orders.drq")).replace("'Caf'#233' orders'", "'Caf\xc3\xa9 orders'");
    // Fails if the fixture could not be read or its title changed, since the replacement would
    // then have done nothing.
    ASSERT_TRUE(utf8.contains("Caf\xc3\xa9"));
    // Each call overwrites the same two files. That works because the result is read into memory
    // before the next conversion starts.
    const auto iconv = [&](const char* to) {
        const QString source = dir.filePath(QStringLiteral("utf8.drq"));
        writeAll(source, utf8);
        int code = -1;
        const QString out = dir.filePath(QStringLiteral("out.drq"));
        // The shell is needed for the redirection. runProgram() returns its output as a QString,
        // which is no place for UTF-16 or cp1252 bytes, so they go through a file.
        tlytest::runProgram(QStringLiteral("sh"),
                            {QStringLiteral("-c"), QStringLiteral("iconv -f UTF-8 -t %1 '%2' > '%3'")
                                                       .arg(QLatin1String(to), source, out)},
                            &code);
        EXPECT_EQ(code, 0) << to;
        return readAll(out);
    };
    struct Case { const char* name; QByteArray bytes; };
    // The first two cases have no mark, so the loader must tell them apart by content: in cp1252
    // the letter is the single byte e9, and followed by a blank that is not valid UTF-8. iconv
    // writes no mark for UTF-16LE and UTF-16BE, so these are put in front by hand.
    const Case cases[] = {
        {"cp1252 without a mark", iconv("CP1252")},
        {"UTF-8 without a mark", utf8},
        {"UTF-8 with a mark", QByteArray("\xef\xbb\xbf") + utf8},
        {"UTF-16 LE with a mark", QByteArray("\xff\xfe") + iconv("UTF-16LE")},
        {"UTF-16 BE with a mark", QByteArray("\xfe\xff") + iconv("UTF-16BE")},
    };
    // All text before the accented letter is ASCII and has the same length in both encodings, so
    // the offsets must agree. It also confirms that iconv really made the one-byte form.
    EXPECT_EQ(cases[0].bytes.indexOf("Caf\xe9"), utf8.indexOf("Caf\xc3\xa9"));
    const QString expected = loadedText(readAll(fixture("orders.drq")));
    // The writer turns the character back into the escape #233. This is why all five inputs can be
    // compared with the text of the unchanged fixture.
    ASSERT_TRUE(expected.contains(QLatin1String("'Caf'#233' orders'")));
    for (const Case& c : cases)
        EXPECT_EQ(loadedText(c.bytes), expected) << c.name;

    TXRReport report;
    // Here the encoding is passed in and not detected. If the mark were not skipped, its three
    // bytes would become part of the first line.
    rtl::TMemoryStream marked(QByteArray("\xef\xbb\xbf") + utf8);
    report.LoadFromStream(marked, rtl::TTextEncoding::Utf8);
    EXPECT_EQ(report.AsText(), expected) << "a given encoding skips its own mark";
}

TEST_F(TemplateFormsTest, CharactersBeyondTheCodePageSurviveATextSavedWithoutAnEncoding)
{
    TXRReport report;
    auto* label = new TXRLabel(report.Bands(DataBandIndex));
    // Cyrillic and Japanese together fit no single-byte Windows code page, so a plain code page
    // conversion would lose characters.
    label->SetText(QStringLiteral("Привіт, 東京"));
    rtl::TMemoryStream out;
    report.SaveToStream(out);
    // A question mark is the usual substitute for a character that a code page lacks. The label
    // text has none of its own, so one in the output would mean a lossy conversion.
    EXPECT_FALSE(out.Data().contains('?'));
    TXRReport back;
    rtl::TMemoryStream in(out.Data());
    back.LoadFromStream(in);
    ASSERT_EQ(back.Bands(DataBandIndex)->ComponentCount(), 1);
    EXPECT_EQ(static_cast<TXRLabel*>(back.Bands(DataBandIndex)->Components(0))->Text(), label->Text());
}

TEST_F(TemplateFormsTest, TheBinaryHeaderIsFortyOneBytes)
{
    if (QStandardPaths::findExecutable(QStringLiteral("od")).isEmpty())
        TLY_CHECKER_MISSING("od");
    TXRReport report;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.drq"));
    report.ReportOptions()->SetFormat(rfBinary);
    report.SaveToFile(path);
    EXPECT_EQ(report.TemplateFileName(), path);
    int code = -1;
    // `-A n` leaves out the offsets, and `-v` stops od from folding repeated lines into an
    // asterisk, which the run of blanks could cause. The 45 bytes are the header and the four
    // bytes of the position after it.
    const QString dump = tlytest::runProgram(QStringLiteral("od"),
                                             {QStringLiteral("-A"), QStringLiteral("n"), QStringLiteral("-t"),
                                              QStringLiteral("x1"), QStringLiteral("-v"), QStringLiteral("-N"),
                                              QStringLiteral("45"), path},
                                             &code);
    ASSERT_EQ(code, 0);
    // 4021, then "TxrReport" and twenty blanks as counted strings, then the options' end
    // position (after the header and the three option components).
    const QString header = dump.simplified();
    // The 41 bytes are 4 for the number, 4 + 9 for the class text and 4 + 20 for the blanks.
    // Numbers are little-endian: b5 0f 00 00 is 0x0fb5, which is 4021.
    EXPECT_EQ(header.left(41 * 3 - 1),
              QStringLiteral("b5 0f 00 00 09 00 00 00 54 78 72 52 65 70 6f 72 74 14 00 00 00 20 20 20 20 20 20 20 20 "
                             "20 20 20 20 20 20 20 20 20 20 20 20"));
    EXPECT_EQ(header.size(), 45 * 3 - 1);
}

TEST_F(TemplateFormsTest, HostileBinariesAreRefusedCleanly)
{
    TXRReport source;
    new TXRLabel(source.Bands(DataBandIndex));
    const QByteArray good = savedBinary(source);
    // Returns a copy of the good template with four bytes overwritten at `at`; `good` itself stays
    // as it was. The value goes in with the host's byte order, which matches the file on a
    // little-endian machine. Nothing checks the offset, so `at + 4` must not exceed the size.
    const auto with = [&](qsizetype at, qint32 value) {
        QByteArray b = good;
        std::memcpy(b.data() + at, &value, 4);
        return b;
    };
    const QString invalid = QStringLiteral("EInvalidReportStructure: XRR-00004: Invalid report structure.");
    struct Case { const char* name; QByteArray bytes; };
    // Offsets follow the header: 0 is the engine number, 4 the length of the class text, 41 the
    // end position of the options. Position 10 lies inside the header, before the options start at
    // 45. The first case passes its size of 9 explicitly, because a plain literal would stop at
    // the first zero byte.
    const Case cases[] = {
        {"under ten bytes", QByteArray("\xb5\x0f\0\0\x09\0\0\0T", 9)},
        {"engine number 999", with(0, 999)},
        {"engine number 100000", with(0, 100000)},
        {"engine major version 1", with(0, 1999)},
        {"class text longer than the template", with(4, 1 << 30)},
        {"options end before their start", with(41, 10)},
        {"options end past the template", with(41, qint32(good.size()) + 1)},
        {"free object count beyond the bytes left", [&] {
             // The count of free objects stands directly after the options, so the stored end
             // position is also its offset. The lambda is called on the spot and yields the
             // patched bytes.
             qint32 optionsEnd = 0;
             std::memcpy(&optionsEnd, good.constData() + 41, sizeof optionsEnd);
             return with(optionsEnd, 0x7fffffff);
         }()},
        {"cut in the bands", good.left(good.size() - 10)},
    };
    for (const Case& c : cases) {
        TXRReport report;
        rtl::TMemoryStream stream(c.bytes);
        // Damage to the structure raises an exception, unlike an unknown class or a bad property
        // value, which becomes a loading error. All the cases must end in the same class and
        // message.
        EXPECT_EQ(raised([&] { report.LoadFromStream(stream); }), invalid) << c.name;
        EXPECT_EQ(report.LockCount(), 0) << c.name;
        EXPECT_FALSE(TemplateLoading()) << c.name;
        // The report is local to this loop. A pointer to it left behind by the exception would
        // dangle as soon as the iteration ends.
        EXPECT_EQ(LoadingReport(), nullptr) << c.name;
    }
}

TEST_F(TemplateFormsTest, ABinaryObjectOfAnUnknownClassIsOneLoadingError)
{
    TXRReport source;
    new TXRLabel(source.Bands(DataBandIndex));
    new TXRLabel(source.Bands(PageFooterBandIndex));
    QByteArray bytes = savedBinary(source);
    // The class name is stored behind its length byte, 8 for "TXRLabel". The first match is the
    // label in the data band, because that band is written before the page footer.
    const qsizetype at = bytes.indexOf("\x08TXRLabel");
    ASSERT_GT(at, 0);
    // The new name has eight letters too, so the length byte and the end positions stored in the
    // file still fit. A name of another length would break the structure and test something else.
    bytes.replace(at, 9, QByteArray("\x08TXRGizmo"));
    TXRReport report;
    rtl::TMemoryStream stream(bytes);
    report.LoadFromStream(stream);
    EXPECT_EQ(errorsOf(report), QStringList({QStringLiteral("Class TXRGizmo not found")}));
    EXPECT_EQ(report.Bands(DataBandIndex)->ComponentCount(), 0);
    EXPECT_EQ(report.Bands(PageFooterBandIndex)->ComponentCount(), 1) << "reading goes on at the end position";
}

TEST_F(TemplateFormsTest, OurTextBlocksConvertWithFreePascal)
{
    const QString fpconv = fpcTool("../objectstream/fpconv.pas");
    ASSERT_FALSE(fpconv.isEmpty());
    TXRReport report;
    report.LoadFromFile(fixture("orders.drq"));
    TObjectTextBlocks blocks;
    GetObjectTextBlocks(blocks, report.AsText(), 1, true);
    // Three option blocks, one object on the report itself, thirteen bands and four objects inside
    // bands make 21.
    ASSERT_EQ(blocks.size(), 3 + 1 + 13 + 4);
    // Free Pascal's binary of each block, read back by us, makes the same template.
    QString rebuilt = QStringLiteral("object TXRReport\r\n");
    for (const TObjectTextBlock& block : blocks) {
        int code = -1;
        const QByteArray binary = tlytest::runFileConverter(fpconv, "t2b", block.Text.toUtf8(), &code);
        ASSERT_EQ(code, 0) << qPrintable(block.Text);
        qint64 at = 0;
        // `at` is moved on by the reader. Comparing it with the size afterwards shows that the
        // block was read to its last byte, with nothing left over.
        rebuilt += rtl::WriteObjectText(rtl::ReadObjectBinary(binary, at));
        EXPECT_EQ(at, binary.size()) << qPrintable(block.ComponentName);
    }
    rebuilt += QStringLiteral("end\r\n");
    TXRReport back;
    back.SetAsText(rebuilt);
    EXPECT_TRUE(errorsOf(back).isEmpty()) << qPrintable(errorsOf(back).join(u'\n'));
    // Compared as std::string so that googletest can print the two long texts and their differing
    // lines when they do not match.
    EXPECT_EQ(back.AsText().toStdString(), report.AsText().toStdString());
}

TEST_F(TemplateFormsTest, FreePascalFindsAComponentAtEveryEndPosition)
{
    const QString walker = fpcTool("fpbinwalk.pas");
    ASSERT_FALSE(walker.isEmpty());
    TXRReport report;
    report.LoadFromFile(fixture("orders.drq"));
    QTemporaryDir dir;
    const QString binary = dir.filePath(QStringLiteral("t.drq"));
    const QString walked = dir.filePath(QStringLiteral("walked.txt"));
    writeAll(binary, savedBinary(report));
    int code = -1;
    const QString log = tlytest::runProgram(walker, {binary, walked}, &code);
    ASSERT_EQ(code, 0) << qPrintable(log);
    const QStringList lines =
        QString::fromUtf8(readAll(walked)).split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts);
    // The options share one end position, so the walker names just the first of the three
    // components in that block. After it comes the free object, then each band followed by its own
    // objects, which is the order the loader relies on.
    EXPECT_EQ(lines, QStringList({"engine 4021",
                                  "class TxrReport",
                                  "TxrReportReportOptions ReportOptions",
                                  "TXRLabel Watermark",
                                  "TXRBand PageHeaderBand",
                                  "TXRLabel Title",
                                  "TXRBand ReportTitleBand",
                                  "TXRBand ColumnHeaderBand",
                                  "TXRBand GroupHeaderBand",
                                  "TXRDBText Region",
                                  "TXRBand DataBand",
                                  "TXRExpression Amount",
                                  "TXRBand GroupTotalsBand",
                                  "TXRBand PageTotalsBand",
                                  "TXRBand TotalsBand",
                                  "TXRBand PageFooterBand",
                                  "TXRLabel PageNo",
                                  "TXRBand SubGroup1HeaderBand",
                                  "TXRBand SubGroup2HeaderBand",
                                  "TXRBand SubGroup1TotalsBand",
                                  "TXRBand SubGroup2TotalsBand",
                                  "end"}));
}

TEST_F(TemplateFormsTest, ABinaryTemplateAssembledByFreePascalLoadsLikeTheText)
{
    const QString maker = fpcTool("fpbinmake.pas");
    ASSERT_FALSE(maker.isEmpty());
    QTemporaryDir dir;
    TObjectTextBlocks blocks;
    GetObjectTextBlocks(blocks, QString::fromUtf8(readAll(fixture("orders.drq"))), 1, true);
    ASSERT_EQ(blocks.size(), 21);
    QStringList files;
    // File numbers equal block numbers: 0 to 2 are the options, 3 is the free object, and from 4
    // on each band is followed by its object if it has one. The plans below depend on this
    // numbering.
    for (int i = 0; i < blocks.size(); ++i) {
        files << dir.filePath(QStringLiteral("block%1.txt").arg(i));
        writeAll(files.last(), blocks[i].Text.toUtf8());
    }
    // The layout: header; options block; one free object; per band its own
    // component, then its objects (bands 0, 3, 4 and 8 hold one each).
    QStringList plan{QStringLiteral("I 4021"), QStringLiteral("S TxrReport"),
                     QStringLiteral("S ") + QString(20, u' '), QStringLiteral("P"),
                     QStringLiteral("C ") + files[0], QStringLiteral("C ") + files[1],
                     QStringLiteral("C ") + files[2], QStringLiteral("F"),
                     QStringLiteral("I 1"), QStringLiteral("P"), QStringLiteral("C ") + files[3],
                     QStringLiteral("F")};
    // The first four files are already in the plan above. The loop takes one for each band and one
    // more for each band with an object: 4 + 13 + 4 = 21, which the assertion after it checks.
    int next = 4;
    for (int band = 0; band < xrBandCount; ++band) {
        plan << QStringLiteral("P") << QStringLiteral("C ") + files[next++] << QStringLiteral("F");
        // These are the page header, group header, data and page footer bands of the fixture. If
        // an object is added to orders.drq or moved to another band, this line and the index sum
        // in the legacy plan have to follow.
        const bool holdsOne = band == 0 || band == 3 || band == 4 || band == 8;
        plan << QStringLiteral("I %1").arg(holdsOne ? 1 : 0);
        if (holdsOne)
            plan << QStringLiteral("P") << QStringLiteral("C ") + files[next++] << QStringLiteral("F");
    }
    ASSERT_EQ(next, blocks.size());
    const QString planFile = dir.filePath(QStringLiteral("plan.txt"));
    writeAll(planFile, plan.join(u'\n').toUtf8() + '\n');
    const QString binary = dir.filePath(QStringLiteral("made.drq"));
    int code = -1;
    const QString log = tlytest::runProgram(maker, {planFile, binary}, &code);
    ASSERT_EQ(code, 0) << qPrintable(log);

    TXRReport fromBinary;
    fromBinary.LoadFromFile(binary);
    EXPECT_TRUE(errorsOf(fromBinary).isEmpty()) << qPrintable(errorsOf(fromBinary).join(u'\n'));
    EXPECT_EQ(fromBinary.AsText(), loadedText(readAll(fixture("orders.drq"))));

    // Version 2.0.0.0: the options block holds the report itself with its legacy
    // properties.
    const QString legacyPlan = dir.filePath(QStringLiteral("legacy.txt"));
    QStringList legacy{QStringLiteral("I 2000"), QStringLiteral("S TxrReport"), QStringLiteral("S "),
                       QStringLiteral("P"), QStringLiteral("C ") + fixture("legacy-report.txt"),
                       QStringLiteral("F"), QStringLiteral("I 0")};
    // The index skips the object files, since this plan writes the bands without objects. Each
    // comparison adds 1 once a band with an object has been passed: band 4 gives 4 + 4 + 1 + 1 =
    // 10, and band 9 gives 4 + 9 + 4 = 17.
    for (int band = 0; band < xrBandCount; ++band)
        legacy << QStringLiteral("P") << QStringLiteral("C ") + files[4 + band + (band > 0) + (band > 3) +
                                                                        (band > 4) + (band > 8)]
               << QStringLiteral("F") << QStringLiteral("I 0");
    writeAll(legacyPlan, legacy.join(u'\n').toUtf8() + '\n');
    const QString old = dir.filePath(QStringLiteral("old.drq"));
    tlytest::runProgram(maker, {legacyPlan, old}, &code);
    ASSERT_EQ(code, 0);
    TXRReport oldReport;
    oldReport.LoadFromFile(old);
    EXPECT_TRUE(errorsOf(oldReport).isEmpty()) << qPrintable(errorsOf(oldReport).join(u'\n'));
    // These values exist in the file as properties of the report itself, so finding them in the
    // option objects shows that the upgrade also runs after a binary load.
    EXPECT_EQ(oldReport.DataOptions()->ConnectionAttrs()->DBName(), QLatin1String("orders.db"));
    EXPECT_EQ(oldReport.ReportOptions()->DocumentTitle(), QLatin1String("Old orders"));
    EXPECT_EQ(oldReport.PageOptions()->ColumnCount(), 2);
    EXPECT_FLOAT_EQ(oldReport.PageOptions()->LeftMarginMM(), 12.5f);
    EXPECT_NEAR(oldReport.Bands(PageHeaderBandIndex)->HeightMM(), 12, 1e-6);
    EXPECT_EQ(oldReport.Name(), QString());

    // Free objects of registered classes that are no printed objects create nothing.
    const QString strangers = dir.filePath(QStringLiteral("strangers.txt"));
    QStringList strange = plan;
    const QStringList kinds{QStringLiteral("object Attrs: TConnectionAttrs\nend\n"),
                            QStringLiteral("object Extra: TXRBand\nend\n"),
                            QStringLiteral("object Inner: TXRReport\nend\n")};
    QStringList objects;
    for (int i = 0; i < kinds.size(); ++i) {
        objects << dir.filePath(QStringLiteral("stranger%1.txt").arg(i));
        writeAll(objects.last(), kinds[i].toUtf8());
    }
    // Looks for a whole entry, so "I 4021" does not match. The first "I 1" is the count of free
    // objects; the equal entries for the bands come later in the plan.
    const int freeCount = strange.indexOf(QStringLiteral("I 1"));
    ASSERT_GT(freeCount, 0);
    // The one real object plus the three strangers. The count has to match the number of blocks
    // that follow, or the reader would take the next bytes for something else.
    strange[freeCount] = QStringLiteral("I 4");
    // Every block goes in at the same place and pushes the earlier ones back, so the file holds
    // them in reverse order, ahead of the real object. The expected errors are reversed for the
    // same reason. One entry carries three plan lines, which join() then writes out as separate
    // lines.
    for (const QString& object : objects)
        strange.insert(freeCount + 1, QStringLiteral("P\nC ") + object + QStringLiteral("\nF"));
    writeAll(strangers, strange.join(u'\n').toUtf8() + '\n');
    const QString strangeBinary = dir.filePath(QStringLiteral("strange.drq"));
    tlytest::runProgram(maker, {strangers, strangeBinary}, &code);
    ASSERT_EQ(code, 0);
    TXRReport strangeReport;
    strangeReport.LoadFromFile(strangeBinary);
    EXPECT_EQ(errorsOf(strangeReport), QStringList({QStringLiteral("Class TXRReport cannot be placed in a report"),
                                                     QStringLiteral("Class TXRBand cannot be placed in a report"),
                                                     QStringLiteral("Class TConnectionAttrs cannot be placed in a report")}));
    EXPECT_EQ(strangeReport.ComponentCount(), 1);
    // Refused objects leave no trace: the template equals the one made without them.
    EXPECT_EQ(strangeReport.AsText(), fromBinary.AsText());
}

TEST_F(TemplateFormsTest, PasswordsAreNeverWrittenInTheClear)
{
    TXRReport report;
    TConnectionAttrs* attrs = report.DataOptions()->ConnectionAttrs();
    attrs->Initialize(dbtFireDAC, ddPGSQL, dntUnknown);
    attrs->SetParamValue(cprPassword, QStringLiteral("s3cret-pw"));
    // Both passwords share a fragment, so the single search in the text below covers the current
    // and the legacy one.
    report.Legacy.DBPassword = QStringLiteral("old-s3cret");
    const QString text = report.AsText();
    EXPECT_FALSE(text.contains(QLatin1String("s3cret")));
    // Saving adds this attribute for the time of writing. If it stayed, the live connection would
    // differ from what it was before the save, so it is checked after the text form and again
    // after the binary form.
    EXPECT_EQ(attrs->AttrByParam(cprPassKey), nullptr) << "the protected copy is taken away again";
    EXPECT_EQ(attrs->Password(), QLatin1String("s3cret-pw"));
    const QByteArray binary = savedBinary(report);
    // A binary can hold strings as bytes or as UTF-16, so both forms are searched. The UTF-16
    // length is given in bytes, two for each code unit.
    for (const QString& secret : {QStringLiteral("s3cret-pw"), QStringLiteral("old-s3cret")}) {
        EXPECT_FALSE(binary.contains(secret.toUtf8()));
        EXPECT_FALSE(binary.contains(QByteArray(reinterpret_cast<const char*>(secret.utf16()), secret.size() * 2)));
    }
    EXPECT_EQ(attrs->AttrByParam(cprPassKey), nullptr);
}
