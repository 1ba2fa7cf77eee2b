// Pages as one picture: the size and the separator rows measured by ImageMagick, each
// kind checked by the tool that reads it, grey pictures, and pictures too tall for
// their kind.

#include "ExportPages.h"

#include "export/xrReportExport.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlInterrupt.h"
#include "support/TestSupport.h"
#include "xrreport/model/xrPageOptions.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <csignal>
#include <optional>

namespace {

// A4 pages at 96 pixels per inch, each with a label and a line across it.
void a4Pages(TExportTestReport& report, int count)
{
    report.PageOptions()->FPageW = 794;
    report.PageOptions()->FPageH = 1123;
    TExportPagesBuilder b(report);
    for (int p = 1; p <= count; ++p)
        b.Page(p)
            .Band(DataBandIndex, rtl::TRect(0, 100, 794, 160))
            .Label(rtl::TRect(40, 110, 300, 130), QStringLiteral("Page %1").arg(p))
            .Shape(rtl::TRect(40, 140, 754, 142));
    b.Finish();
}

QString tool(const char* name)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

QString run(const char* name, const QStringList& args, int* code)
{
    return tlytest::runProgram(tool(name), args, code).trimmed();
}

} // namespace

TEST(PictureExport, PagesStackWithBlackRowsBetweenThem)
{
    TExportTestReport report;
    a4Pages(report, 3);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pages.png"));
    QStringList progress;
    ExportPagesToPicture(report, path, retPng, true, false, 1, 3,
                         [&progress, &report](rtl::TPersistent* Sender, qint32 Done, qint32 Count) {
                             EXPECT_EQ(Sender, &report);
                             progress << QStringLiteral("%1/%2").arg(Done).arg(Count);
                         });
    EXPECT_EQ(progress, (QStringList{"1/3", "2/3", "3/3"}));
    if (tool("identify").isEmpty())
        TLY_CHECKER_MISSING("imagemagick");
    int code = -1;
    EXPECT_EQ(run("identify", {QStringLiteral("-format"), QStringLiteral("%w x %h"), path}, &code),
              QStringLiteral("794 x 3371"));
    // Rows 1123 and 2247 are black from x 0 to 793; the row above each is the page's white.
    struct Row {
        int y;
        const char* colours;
    } rows[] = {{1123, "black"}, {2247, "black"}, {1122, "white"}, {2248, "white"}};
    for (const Row& r : rows) {
        const QString out = run("convert", {path, QStringLiteral("-crop"), QStringLiteral("794x1+0+%1").arg(r.y),
                                            QStringLiteral("+repage"), QStringLiteral("-format"), QStringLiteral("%k %[fx:minima.r] %[fx:maxima.r]"),
                                            QStringLiteral("info:")},
                                &code);
        const bool black = QLatin1String(r.colours) == QLatin1String("black");
        EXPECT_EQ(out, black ? QStringLiteral("1 0 0") : QStringLiteral("1 1 1")) << r.y;
    }
    if (tool("pngcheck").isEmpty())
        TLY_CHECKER_MISSING("pngcheck");
    run("pngcheck", {path}, &code);
    EXPECT_EQ(code, 0);
}

TEST(PictureExport, EachKindIsReadByItsTool)
{
    TExportTestReport report;
    a4Pages(report, 2);
    QTemporaryDir dir;
    for (const char* name : {"gifsicle", "identify", "file"})
        if (tool(name).isEmpty())
            TLY_CHECKER_MISSING(name);
    int code = -1;

    const QString gif = dir.filePath(QStringLiteral("pages.gif"));
    ExportPagesToPicture(report, gif, retGif, false, false, 1, 2, {});
    const QString info = run("gifsicle", {QStringLiteral("--info"), gif}, &code);
    EXPECT_EQ(code, 0);
    const QRegularExpressionMatch colours = QRegularExpression(QStringLiteral("global color table \\[(\\d+)\\]")).match(info);
    ASSERT_TRUE(colours.hasMatch()) << qPrintable(info);
    EXPECT_LE(colours.captured(1).toInt(), 256);
    EXPECT_TRUE(info.contains(QStringLiteral("794x2246"))) << qPrintable(info);

    const QString jpeg = dir.filePath(QStringLiteral("grey.jpg"));
    ExportPagesToPicture(report, jpeg, retJpeg, true, true, 1, 2, {});
    // Grey: every pixel has R = G = B, so the channels' largest difference is 0.
    EXPECT_EQ(run("convert", {jpeg, QStringLiteral("-colorspace"), QStringLiteral("sRGB"), QStringLiteral("-fx"),
                              QStringLiteral("abs(r-g)+abs(g-b)"), QStringLiteral("-format"),
                              QStringLiteral("%[fx:maxima.r]"), QStringLiteral("info:")},
                  &code),
              QStringLiteral("0"));
    EXPECT_EQ(run("identify", {QStringLiteral("-format"), QStringLiteral("%w x %h %m"), jpeg}, &code),
              QStringLiteral("794 x 2247 JPEG"));

    const QString bmp = dir.filePath(QStringLiteral("pages.bmp"));
    ExportPagesToPicture(report, bmp, retBmp, false, false, 1, 2, {});
    EXPECT_TRUE(run("file", {QStringLiteral("-b"), bmp}, &code).startsWith(QLatin1String("PC bitmap")));

    const QString emf = dir.filePath(QStringLiteral("pages.emf"));
    ExportPagesToPicture(report, emf, retEmf, false, false, 1, 1, {});
    EXPECT_TRUE(run("file", {QStringLiteral("-b"), emf}, &code).contains(QLatin1String("Enhanced Metafile")));
}

TEST(PictureExport, RangesAreCutAndTooTallPicturesRefused)
{
    TExportTestReport report;
    a4Pages(report, 60);
    QTemporaryDir dir;
    // 60 A4 pages are 67380 pixels high: beyond JPEG's 65500, and nothing is written.
    const QString jpeg = dir.filePath(QStringLiteral("tall.jpg"));
    try {
        ExportPagesToPicture(report, jpeg, retJpeg, false, false, 1, 60, {});
        ADD_FAILURE() << "no error";
    } catch (const rtl::Exception& e) {
        EXPECT_EQ(e.Message(), ExportPictureTooLargeMessage.arg(794).arg(67380).arg(QStringLiteral("JPEG")).arg(65500));
    }
    EXPECT_FALSE(QFile::exists(jpeg));
    // 934 pages are 1048882 pixels high: more than PNG, BMP and EMF would hold is
    // refused at this program's own limit, named as such.
    TExportTestReport tall;
    a4Pages(tall, 934);
    for (const TxrReportExportType kind : {retPng, retBmp, retEmf}) {
        const QString path = dir.filePath(QStringLiteral("tall.") + ExportKindToName(kind));
        try {
            ExportPagesToPicture(tall, path, kind, false, false, 1, 934, {});
            ADD_FAILURE() << "no error";
        } catch (const rtl::Exception& e) {
            EXPECT_EQ(e.Message(), ExportPictureOverLimitMessage.arg(794).arg(1048882).arg(1048576));
        }
        EXPECT_FALSE(QFile::exists(path));
    }
    // A range ending beyond the last page takes the pages there are: one page here.
    QStringList progress;
    const QString png = dir.filePath(QStringLiteral("end.png"));
    ExportPagesToPicture(report, png, retPng, true, false, 60, 999,
                         [&progress](rtl::TPersistent*, qint32 Done, qint32 Count) {
                             progress << QStringLiteral("%1/%2").arg(Done).arg(Count);
                         });
    EXPECT_EQ(progress, QStringList{"1/1"});
    int code = -1;
    if (tool("identify").isEmpty())
        TLY_CHECKER_MISSING("imagemagick");
    EXPECT_EQ(run("identify", {QStringLiteral("-format"), QStringLiteral("%w x %h"), png}, &code),
              QStringLiteral("794 x 1123"));
}

TEST(PictureExport, TheMetafileShowsWhatThePngShows)
{
    TExportTestReport report;
    a4Pages(report, 1);
    QTemporaryDir dir;
    for (const char* name : {"emf2svg-conv", "rsvg-convert", "compare"})
        if (tool(name).isEmpty())
            TLY_CHECKER_MISSING(name);
    const QString emf = dir.filePath(QStringLiteral("page.emf"));
    const QString png = dir.filePath(QStringLiteral("page.png"));
    ExportPagesToPicture(report, emf, retEmf, false, false, 1, 1, {});
    ExportPagesToPicture(report, png, retPng, false, false, 1, 1, {});
    int code = -1;
    const QString svg = dir.filePath(QStringLiteral("page.svg"));
    run("emf2svg-conv", {QStringLiteral("-i"), emf, QStringLiteral("-o"), svg}, &code);
    ASSERT_EQ(code, 0);
    const QString rendered = dir.filePath(QStringLiteral("rendered.png"));
    run("rsvg-convert", {svg, QStringLiteral("-o"), rendered}, &code);
    ASSERT_EQ(code, 0);
    // compare prints the number of differing pixels on standard error.
    const QString out = tlytest::runProgram(QStringLiteral("/bin/sh"),
                                            {QStringLiteral("-c"), QStringLiteral("compare -metric AE \"$1\" \"$2\" null: 2>&1"),
                                             QStringLiteral("sh"), png, rendered},
                                            &code);
    EXPECT_EQ(out.trimmed(), QStringLiteral("0"));
}

// A signal is looked at before every page is drawn and on every band of rows that the
// picture's encoding, a metafile's copy and the file's writing go through, in every kind:
// one that comes as the export begins stops it before the first page, one that comes once
// the first page is drawn stops it before the next (the pages done, as the export reports
// them, stay at what they were), and one that comes after the last page stops the
// picture's writing; nothing is left in the folder. The picture is not made (whitened)
// or copied whole after the signal: the memory the export takes after it stays below
// half the picture's (the sanitizers' own bookkeeping takes an eighth of every block
// allocated, written to or not).
TEST(PictureExport, ASignalStopsThePictureAtTheBandAfterIt)
{
    // A picture of 794 x 11239 pixels, about 36 MB.
    constexpr qint32 Pages = 10;
    TExportTestReport report;
    a4Pages(report, Pages);
    const qint64 pictureKb = qint64(794) * (1123 + 1) * Pages * 4 / 1024;
    QTemporaryDir dir;
    for (const TxrReportExportType kind : {retBmp, retPng, retJpeg, retGif, retEmf}) {
        for (const qint32 signalledAfter : {0, 1, Pages}) {
            SCOPED_TRACE(ExportKindToName(kind).toStdString() + " after page " + std::to_string(signalledAfter));
            const tlytest::TInterruptHandlers handlers;
            std::optional<tlytest::TWorkSince> afterSignal;
            const auto signal = [&afterSignal] {
                ::raise(SIGTERM);
                afterSignal.emplace();
            };
            if (signalledAfter == 0)
                signal();
            QStringList progress;
            const QString path = dir.filePath(QStringLiteral("pages") + ExportKindToExt(kind, true));
            try {
                ExportPagesToPicture(report, path, kind, true, false, 1, Pages,
                                     [&](rtl::TPersistent*, qint32 Done, qint32 Count) {
                                         progress << QStringLiteral("%1/%2").arg(Done).arg(Count);
                                         if (Done == signalledAfter)
                                             signal();
                                     });
                ADD_FAILURE() << "not stopped";
            } catch (const rtl::EInterrupted& e) {
                EXPECT_EQ(e.Message(), QStringLiteral("Interrupted by signal TERM"));
            }
            EXPECT_EQ(progress.size(), signalledAfter);
            ASSERT_TRUE(afterSignal);
            EXPECT_LT(afterSignal->MemoryKb(), pictureKb / 2);
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                      QStringList());
        }
    }
}
