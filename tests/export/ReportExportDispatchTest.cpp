// The export dispatcher: the kinds' extensions, names and picture formats, the
// exporter each kind runs, the static report, the range cut to the page count and the
// kinds whose exporters are not installed.

#include "ExportPages.h"

#include "export/xrReportExport.h"
#include "export/xrReportExportTxt.h"
#include "export/xrReportExportXls.h"
#include "platform/rtl/rtlExceptions.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

namespace {

// Takes the factories the start-up registered away for a test and puts them back.
class TWithoutExporters {
public:
    // Only factories that are really installed are kept: an empty one tests false and is skipped,
    // so the destructor never registers a kind that had none. Constructing the object leaves the
    // registry empty for its whole scope, whatever the start-up had put there.
    TWithoutExporters()
    {
        for (TxrReportExportType kind : {retPdf, retXlsx, retHtml})
            if (TxrReportExporterFactory factory = ReportExporterFactory(kind))
                saved_[kind] = std::move(factory);
        ClearReportExporters();
    }
    // Clears first, because a test may have registered a factory of its own in the meantime. Such
    // a factory can refer to the test's local variables and must not stay behind, even for a kind
    // that had no entry before.
    ~TWithoutExporters()
    {
        ClearReportExporters();
        for (auto& [kind, factory] : saved_)
            RegisterReportExporter(kind, std::move(factory));
    }

private:
    std::map<TxrReportExportType, TxrReportExporterFactory> saved_;
};

} // namespace

// Checks the four lookups against one table. The picture formats run from 1 to 5 and kinds without
// a picture format of their own share 1 with BMP.
TEST(ExportDispatch, KindsHaveTheirExtensionsNamesAndPictureFormats)
{
    struct Row {
        TxrReportExportType kind;
        const char* ext;
        const char* name;
        int picture;
    };
    const Row rows[] = {
        {retNone, "txt", "HTML", 1}, {retSrq, "srq", "SRQ", 1},    {retPdf, "pdf", "PDF", 1},
        {retXlsx, "xlsx", "XLSX", 1}, {retHtml, "html", "HTML", 1}, {retXls, "xls", "XLS", 1},
        {RetText, "txt", "TEXT", 1}, {retBmp, "bmp", "BMP", 1},    {retPng, "png", "PNG", 2},
        {retJpeg, "jpg", "JPEG", 3}, {retGif, "gif", "GIF", 4},    {retEmf, "emf", "EMF", 5},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(ExportKindToExt(r.kind, false), QString::fromLatin1(r.ext)) << r.name;
        EXPECT_EQ(ExportKindToExt(r.kind, true), QLatin1Char('.') + QString::fromLatin1(r.ext)) << r.name;
        EXPECT_EQ(ExportKindToName(r.kind), QString::fromLatin1(r.name)) << r.name;
        EXPECT_EQ(ExportKindToPictureFormat(r.kind), r.picture) << r.name;
        // The way back from the name is skipped for retNone: its name is "HTML", which leads to
        // retHtml.
        if (r.kind != retNone) {
            EXPECT_EQ(ExportKindFromName(ExportKindToName(r.kind)), r.kind) << r.name;
        }
    }
}

// Names are matched without regard to case, and a name that is not known, the empty one included,
// gives retHtml. "jpg" is such a name: it is the extension of retJpeg, but only "jpeg" finds that
// kind, so an extension cannot be passed back in as a name.
TEST(ExportDispatch, KindsAreFoundByNameInTheirOrder)
{
    struct Row {
        const char* name;
        TxrReportExportType kind;
    };
    const Row rows[] = {
        {"csv", RetText},  {"Txt", RetText}, {"text", RetText}, {"xls", retXls},   {"pdf", retPdf},
        {"xlsx", retXlsx}, {"srq", retSrq},  {"bmp", retBmp},   {"jpeg", retJpeg}, {"emf", retEmf},
        {"gif", retGif},   {"png", retPng},  {"jpg", retHtml},  {"html", retHtml}, {"", retHtml},
    };
    for (const Row& r : rows)
        EXPECT_EQ(ExportKindFromName(QString::fromLatin1(r.name)), r.kind) << r.name;
}

// The separator and encoding in the options reach the exporter only for RetText. The other kinds
// in the loop get a text exporter too, but with its defaults, a tab and no encoding, although the
// same options are passed.
TEST(ExportDispatch, EachKindGetsItsExporterAndSettings)
{
    TExportTestReport report;
    TxrReportExportOptions options;
    options.TextSeparator = QLatin1Char(';');
    options.Encoding = QStringLiteral("UTF-8");
    auto text = CreateReportExporter(report, RetText, options);
    // The factory function returns the base type, so the cast is what proves which exporter was
    // made. The assertion on it must come before the fields are read.
    auto* txt = dynamic_cast<TxrReportExportTxt*>(text.get());
    ASSERT_NE(txt, nullptr);
    EXPECT_EQ(txt->TextSeparator, QStringLiteral(";"));
    EXPECT_EQ(txt->Encoding, QStringLiteral("UTF-8"));
    for (TxrReportExportType other : {retNone, retBmp, retEmf}) {
        auto plain = CreateReportExporter(report, other, options);
        auto* t = dynamic_cast<TxrReportExportTxt*>(plain.get());
        ASSERT_NE(t, nullptr) << other;
        EXPECT_EQ(t->TextSeparator, QStringLiteral("\t")) << other;
        EXPECT_TRUE(t->Encoding.isEmpty()) << other;
    }
    auto xls = CreateReportExporter(report, retXls, options);
    ASSERT_NE(dynamic_cast<TxrReportExportXls*>(xls.get()), nullptr);
    EXPECT_TRUE(xls->SuppressBlankRows);
    EXPECT_TRUE(xls->SuppressBlankCols);
}

// The option is a string of any length, but a single character is used: "|x" gives "|", and an
// empty string falls back to a tab.
TEST(ExportDispatch, DelimitedTextTakesTheFirstCharacterOfTheSeparator)
{
    const struct {
        const char* name;
        QString given;
        QString taken;
    } cases[] = {
        {"one character", QStringLiteral(";"), QStringLiteral(";")},
        {"none is a tab", QString(), QStringLiteral("\t")},
        {"the first of several", QStringLiteral("|x"), QStringLiteral("|")},
    };
    TExportTestReport report;
    for (const auto& c : cases) {
        TxrReportExportOptions options;
        options.TextSeparator = c.given;
        auto text = CreateReportExporter(report, RetText, options);
        auto* txt = dynamic_cast<TxrReportExportTxt*>(text.get());
        ASSERT_NE(txt, nullptr) << c.name;
        EXPECT_EQ(txt->TextSeparator, c.taken) << c.name;
    }
}

TEST(ExportDispatch, KindsWithoutAnInstalledExporterWriteNothing)
{
    TExportTestReport report;
    TExportPagesBuilder b(report);
    b.Page(1).Band(DataBandIndex, rtl::TRect(0, 100, 600, 130)).Label(rtl::TRect(20, 100, 120, 120), QStringLiteral("a"));
    b.Finish();
    QTemporaryDir dir;
    // Declared after the report is built and alive until the test ends, so it also clears away the
    // factory registered further down.
    TWithoutExporters without;
    for (TxrReportExportType kind : {retPdf, retXlsx, retHtml}) {
        const QString path = dir.filePath(QStringLiteral("out.") + ExportKindToExt(kind, false));
        try {
            ExportReportToFile(report, path, kind, {});
            ADD_FAILURE() << "no error for " << kind;
        } catch (const rtl::Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Export to %1 is not available yet.").arg(ExportKindToName(kind)));
        }
        // The error has to come before the output is opened, as no file may be left at the path.
        EXPECT_FALSE(QFile::exists(path)) << kind;
    }
    // An installed factory is what the kind runs.
    bool made = false;
    // A text exporter is enough here, because only the call of the factory is checked and not what
    // made.pdf contains. The flag is captured by reference and outlives the export that sets it.
    RegisterReportExporter(retPdf, [&made](const TxrPreparedPages& Pages, const TxrReportExportOptions&) {
        made = true;
        return std::make_unique<TxrReportExportTxt>(Pages);
    });
    ExportReportToFile(report, dir.filePath(QStringLiteral("made.pdf")), retPdf, {});
    EXPECT_TRUE(made);
}

// The end of 999 is brought down to 3 before the export starts, so two pages are counted: 3 - 2 +
// 1. Taken as given, the range would report progress for 998 pages.
TEST(ExportDispatch, RangeEndsAreCutToThePageCount)
{
    TExportTestReport report;
    NamedPages(report, 3);
    QTemporaryDir dir;
    QStringList progress;
    TxrReportExportOptions options;
    options.PageStart = 2;
    options.PageEnd = 999;
    options.OnAfterWritePage = [&progress](rtl::TPersistent*, qint32 Done, qint32 Count) {
        progress << QStringLiteral("%1/%2").arg(Done).arg(Count);
    };
    const QString path = dir.filePath(QStringLiteral("range.txt"));
    ExportReportToFile(report, path, RetText, options);
    EXPECT_EQ(progress, (QStringList{"1/2", "2/2"}));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("p2\r\np3\r\n"));
}

// For retSrq the range and the progress handler in the options have no effect: pages 2 to 2 are
// asked for, yet both pages are saved and the handler is not called.
TEST(ExportDispatch, AStaticReportIsSavedWholeWithoutProgress)
{
    TExportTestReport report;
    NamedPages(report, 2);
    QTemporaryDir dir;
    bool called = false;
    TxrReportExportOptions options;
    options.PageStart = 2;
    options.PageEnd = 2;
    options.OnAfterWritePage = [&called](rtl::TPersistent*, qint32, qint32) { called = true; };
    const QString path = dir.filePath(QStringLiteral("saved.srq"));
    ExportReportToFile(report, path, retSrq, options);
    EXPECT_FALSE(called);
    // Opened again, the file holds both pages.
    TXRReport saved;
    saved.HeaderFromFile(path);
    // The header and the pages are taken from the same file, the header by name and the pages
    // through this stream, which must stay open while the report is exported.
    rtl::TFileStream pages(path, rtl::TFileMode::fmOpenRead);
    saved.SetStream(&pages);
    const QString text = dir.filePath(QStringLiteral("saved.txt"));
    ExportReportToFile(saved, text, RetText, {});
    // The stream is declared after the report and so is destroyed before it; detaching it here
    // keeps the report from holding a pointer to a stream that is gone.
    saved.SetStream(nullptr);
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Page 1 is the proof: it lay outside the range that was asked for when saving.
    EXPECT_EQ(f.readAll(), QByteArray("p1\r\np2\r\n"));
}
