// The XLSX exporter: cell borders of object frames, and workbooks exported from
// prepared pages read back by python3-openpyxl and LibreOffice.

#include "ExportPages.h"
#include "export/xrReportExportTxt.h"
#include "export/xlsx/xrReportExportXlsx.h"
#include "platform/graphics/Bitmap.h"
#include "platform/rtl/rtlExceptions.h"
#include "support/TestSupport.h"
#include "xrreport/model/xrImages.h"
#include "xrreport/model/xrPageOptions.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Pages recorded through the page stream's writer, with objects set up by the caller.
struct XlsxPages {
    TExportTestReport report;
    std::unique_ptr<TPageStreamWriter> writer;
    TXRBand* band = nullptr;

    XlsxPages()
    {
        tlytest::ensureGuiApplication();
        HeaderToStream(report, report.PageStream);
        writer = std::make_unique<TPageStreamWriter>(report);
    }
    void page(qint32 number) { writer->OpenPage(number); }
    // The band's record; the objects written after it lie in it.
    TXRBand& bandAt(int index, rtl::TRect r, const QString& background = QString(), quint16 frame = 0)
    {
        band = report.Bands(index);
        band->SetBackgroundColor(background);
        band->SetFrame(frame);
        band->SetLineColor(QStringLiteral("#000000"));
        writer->WriteRecord(*band, r);
        return *band;
    }
    void write(TXRPrintable& object, rtl::TRect r) { writer->WriteRecord(object, r); }
    TXRLabel& label(rtl::TRect r, const QString& text, const std::function<void(TXRLabel&)>& setUp = {})
    {
        labels.push_back(std::make_unique<TXRLabel>(band ? static_cast<rtl::TComponent*>(band) : &report));
        TXRLabel& l = *labels.back();
        l.SetText(text);
        if (setUp)
            setUp(l);
        write(l, r);
        return l;
    }
    QString exportTo(const QString& file, const std::function<void(TxrReportExportXlsx&)>& setUp = {})
    {
        if (writer) {
            writer->Finish();
            writer.reset();
        }
        // As the dispatcher makes it.
        const std::unique_ptr<TxrReportExport> made = CreateXlsxReportExport(report, TxrReportExportOptions());
        auto& exporter = dynamic_cast<TxrReportExportXlsx&>(*made);
        exporter.FileName = file;
        if (setUp)
            setUp(exporter);
        exporter.Execute();
        return file;
    }

    std::vector<std::unique_ptr<TXRLabel>> labels;
};

// Every row of the sheet: "ROW height|custom" from openpyxl, then per cell
// "value/fill/LRTB": the value as openpyxl reads it, the solid fill colour or "-" and
// for each side the first letter of its line style or ".". The formats are taken from
// the parts themselves, since openpyxl restyles the cells of merged ranges. Then the
// merged ranges and the cells the pictures are anchored at.
std::string readSheet(const QString& file)
{
    static const char* const script = R"PY(
import sys, warnings, zipfile, openpyxl
import xml.etree.ElementTree as ET
warnings.simplefilter('ignore')
ns = {'m': 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'}
z = zipfile.ZipFile(sys.argv[1])
styles = ET.fromstring(z.read('xl/styles.xml'))
def fill_of(f):
    p = f.find('m:patternFill', ns)
    if p is None or p.get('patternType') != 'solid':
        return '-'
    return p.find('m:fgColor', ns).get('rgb')[2:]
fills = [fill_of(f) for f in styles.find('m:fills', ns)]
def sides_of(b):
    out = ''
    for name in ('left', 'right', 'top', 'bottom'):
        e = b.find('m:' + name, ns)
        out += e.get('style')[0] if e is not None and e.get('style') else '.'
    return out
borders = [sides_of(b) for b in styles.find('m:borders', ns)]
xfs = [(int(x.get('fillId')), int(x.get('borderId'))) for x in styles.find('m:cellXfs', ns)]
sheet = ET.fromstring(z.read('xl/worksheets/sheet1.xml'))
s = openpyxl.load_workbook(sys.argv[1]).active
for row in sheet.find('m:sheetData', ns):
    r = int(row.get('r'))
    d = s.row_dimensions[r]
    cells = []
    for c in row:
        fill, border = xfs[int(c.get('s', '0'))]
        v = s[c.get('r')].value
        cells.append('%s/%s/%s' % ('' if v is None else v, fills[fill], borders[border]))
    print('%d %s|%s %s' % (r, d.height, d.customHeight, ' '.join(cells)))
print('merged', sorted(str(m) for m in s.merged_cells.ranges))
print('pictures', sorted((i.anchor._from.col, i.anchor._from.row) for i in s._images))
)PY";
    int code = 0;
    const QString out = tlytest::runProgram(QStringLiteral("/usr/bin/python3"),
                                            {QStringLiteral("-c"), QString::fromUtf8(script), file}, &code);
    EXPECT_EQ(code, 0) << qPrintable(out);
    return out.trimmed().toStdString();
}

} // namespace

TEST(XlsxExport, FramesBecomeCellBorders)
{
    const struct {
        const char* name;
        const char* input;  // frame bits, pen width, pen style, line colour
        const char* sides;  // left, right, top and bottom
    } cases[] = {
        {"solid thin all round", "15\t1\t0\t#FF0000",
         "thin FFFF0000\tthin FFFF0000\tthin FFFF0000\tthin FFFF0000"},
        {"clear pen draws nothing", "15\t1\t5\t#FF0000",
         "none FFFF0000\tnone FFFF0000\tnone FFFF0000\tnone FFFF0000"},
        {"no pen width draws nothing", "15\t0\t0\t#000000",
         "none FF000000\tnone FF000000\tnone FF000000\tnone FF000000"},
        {"left and bottom, dash-dot-dot", "9\t1\t4\t#00FF00",
         "dashDotDot FF00FF00\tnone FF00FF00\tnone FF00FF00\tdashDotDot FF00FF00"},
        {"right only, an empty line colour is black", "2\t1\t0\t",
         "none FF000000\tthin FF000000\tnone FF000000\tnone FF000000"},
        {"top only, 2 px solid", "4\t2\t0\t#0000FF", "none FF0000FF\tnone FF0000FF\tmedium FF0000FF\tnone FF0000FF"},
        {"3 px solid is thick", "1\t3\t0\t#000000", "thick FF000000\tnone FF000000\tnone FF000000\tnone FF000000"},
        {"inside frame is solid", "1\t1\t6\t#000000", "thin FF000000\tnone FF000000\tnone FF000000\tnone FF000000"},
        {"dash", "1\t1\t1\t#000000", "dashed FF000000\tnone FF000000\tnone FF000000\tnone FF000000"},
        {"wide dash", "1\t2\t1\t#000000", "mediumDashed FF000000\tnone FF000000\tnone FF000000\tnone FF000000"},
        {"wide dot stays dotted", "1\t3\t2\t#000000", "dotted FF000000\tnone FF000000\tnone FF000000\tnone FF000000"},
        {"dash-dot", "1\t1\t3\t#000000", "dashDot FF000000\tnone FF000000\tnone FF000000\tnone FF000000"},
        {"wide dash-dot", "1\t2\t3\t#000000",
         "mediumDashDot FF000000\tnone FF000000\tnone FF000000\tnone FF000000"},
        {"wide dash-dot-dot", "1\t2\t4\t#000000",
         "mediumDashDotDot FF000000\tnone FF000000\tnone FF000000\tnone FF000000"},
    };
    QStringList inputs;
    for (const auto& c : cases)
        inputs << QString::fromUtf8(c.input);
    const QStringList got = tlytest::runProbe(QStringLiteral("XlsxBorderOfObject"), inputs);
    ASSERT_EQ(got.size(), qsizetype(std::size(cases)));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(got[qsizetype(i)], QString::fromUtf8(cases[i].sides)) << cases[i].name;
}

// A band with a grey background and a frame, a label of three columns and two rows
// framed in blue, and a last row of labels: white (no fill of its own) and light grey.
struct BandPages : XlsxPages {
    BandPages()
    {
        page(1);
        bandAt(DataBandIndex, {0, 0, 384, 60}, QStringLiteral("#C0C0C0"), 15);
        label({0, 0, 288, 40}, QStringLiteral("Merged"), [](TXRLabel& l) {
            l.SetFrame(15);
            l.SetLineColor(QStringLiteral("#0000FF"));
        });
        label({288, 0, 384, 20}, QStringLiteral("x"));
        label({288, 20, 384, 40}, QStringLiteral("y"));
        label({0, 40, 96, 60}, QStringLiteral("A"));
        label({96, 40, 192, 60}, QStringLiteral("B"),
              [](TXRLabel& l) { l.SetBackgroundColor(QStringLiteral("#FFFFFF")); });
        label({192, 40, 288, 60}, QStringLiteral("C"),
              [](TXRLabel& l) { l.SetBackgroundColor(QStringLiteral("#E0E0E0")); });
        label({288, 40, 384, 60}, QStringLiteral("D"));
    }
};

TEST(XlsxExport, BandsReachTheirCellsAndMergedRangesAreOutlined)
{
    if (!QFileInfo::exists(QStringLiteral("/usr/bin/python3")))
        TLY_CHECKER_MISSING("/usr/bin/python3");
    BandPages pages;
    QTemporaryDir dir;
    const char* const expected =
        // Grid rows of 19 and 20 pixels: 14 and 15 points. The merged range carries its
        // label's frame outside only; the band's frame reaches the outer cells of the
        // band only, its fill every cell without a fill of its own.
        "1 14.0|True Merged/C0C0C0/t.t. /C0C0C0/..t. /C0C0C0/.tt. x/C0C0C0/.tt.\n"
        "2 15.0|True /C0C0C0/t..t /C0C0C0/...t /C0C0C0/.t.t y/C0C0C0/.t..\n"
        "3 15.0|True A/C0C0C0/t..t B/C0C0C0/...t C/E0E0E0/...t D/C0C0C0/.t.t\n"
        "merged ['A1:C2']\n"
        "pictures []";
    EXPECT_EQ(readSheet(pages.exportTo(dir.filePath(QStringLiteral("bands.xlsx")))), expected);
}

// Two pages of a label and a check box each, and a picture outside the bands at the
// top of the first page.
struct CheckboxPages : XlsxPages {
    CheckboxPages()
    {
        page(1);
        TXRImage free(&report);
        rtl::TBitmap picture(20, 10);
        free.AssignPicture(&picture);
        write(free, {200, 0, 220, 10});
        for (const bool checked : {true, false}) {
            if (!checked)
                page(2);
            bandAt(DataBandIndex, {0, 20, 384, 40});
            label({0, 20, 96, 40}, checked ? QStringLiteral("one") : QStringLiteral("two"));
            TXRCheckbox box(band);
            box.SetChecked(checked);
            write(box, {96, 20, 116, 40});
        }
    }
};

TEST(XlsxExport, CheckboxesAsPicturesOrBooleansAndPageBoundaries)
{
    if (!QFileInfo::exists(QStringLiteral("/usr/bin/python3")))
        TLY_CHECKER_MISSING("/usr/bin/python3");
    QTemporaryDir dir;
    // The free picture lies above every row: it is anchored at the first row. The row
    // between the pages is 1 point high. A check box's cell keeps its format (empty
    // cells without one are not written).
    const char* const pictures =
        "1 14.0|True one/-/.... /-/....\n"
        "2 1.0|True \n"
        "3 14.0|True two/-/.... /-/....\n"
        "merged []\n"
        "pictures [(1, 0), (1, 2), (2, 0)]";
    EXPECT_EQ(readSheet(CheckboxPages().exportTo(dir.filePath(QStringLiteral("pictures.xlsx")))), pictures);
    const char* const booleans =
        "1 14.0|True one/-/.... True/-/....\n"
        "2 1.0|True \n"
        "3 14.0|True two/-/.... False/-/....\n"
        "merged []\n"
        "pictures [(2, 0)]";
    EXPECT_EQ(readSheet(CheckboxPages().exportTo(dir.filePath(QStringLiteral("booleans.xlsx")),
                                                 [](TxrReportExportXlsx& e) { e.SetCheckboxesAsImages(false); })),
              booleans);
}

namespace {

// The non-empty values of each line that has any, split at Separator.
QList<QStringList> valuesByRow(const QString& text, QChar separator)
{
    QList<QStringList> rows;
    for (const QString& line : text.split(QRegularExpression(QStringLiteral("\r?\n")))) {
        QStringList values = line.split(separator);
        values.removeAll(QString());
        if (!values.isEmpty())
            rows << values;
    }
    return rows;
}

QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

TEST(XlsxExport, LibreOfficeReadsTheValuesOfTheTextExport)
{
    if (!QFileInfo::exists(QStringLiteral("/usr/bin/soffice")))
        TLY_CHECKER_MISSING("/usr/bin/soffice");
    XlsxPages pages;
    pages.page(1);
    pages.bandAt(DataBandIndex, {0, 0, 384, 60});
    pages.label({0, 0, 96, 20}, QStringLiteral("Name"));
    pages.label({96, 0, 192, 20}, QStringLiteral("Qty"));
    pages.label({288, 0, 384, 20}, QStringLiteral("Note"));
    pages.label({0, 20, 192, 40}, QString::fromUtf8("R&D \xD0\xB2\xD1\x96\xD0\xB4\xD0\xB4\xD1\x96\xD0\xBB"));
    pages.label({192, 20, 288, 40}, QStringLiteral("7"));
    pages.label({96, 40, 192, 60}, QStringLiteral("<b>"));
    pages.page(2);
    pages.bandAt(DataBandIndex, {0, 0, 384, 20});
    pages.label({0, 0, 96, 20}, QStringLiteral("Total"));
    pages.label({192, 0, 288, 20}, QStringLiteral("12.5"));
    pages.writer->Finish();
    pages.writer.reset();

    QTemporaryDir dir;
    TxrReportExportTxt text(pages.report);
    text.FileName = dir.filePath(QStringLiteral("labels.txt"));
    text.Encoding = QStringLiteral("UTF-8");
    text.Execute();
    // Through the dispatcher, as a run of the program exports it.
    const QString xlsx = dir.filePath(QStringLiteral("labels.xlsx"));
    ExportReportToFile(pages.report, xlsx, retXlsx, TxrReportExportOptions());

    int code = 0;
    // UTF-8 (76), comma-separated, double quotes around texts with separators.
    const QString log = tlytest::runProgram(
        QStringLiteral("/usr/bin/soffice"),
        {QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("profile")),
         QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"),
         QStringLiteral("--outdir"), dir.path(), xlsx},
        &code);
    ASSERT_EQ(code, 0) << qPrintable(log);
    const QList<QStringList> fromText = valuesByRow(readText(text.FileName), u'\t');
    const QList<QStringList> fromSheet = valuesByRow(readText(dir.filePath(QStringLiteral("labels.csv"))), u',');
    ASSERT_EQ(fromText.size(), 4) << qPrintable(readText(text.FileName));
    EXPECT_EQ(fromSheet, fromText) << qPrintable(readText(dir.filePath(QStringLiteral("labels.csv"))));
}

// A label as high as three rows, before the second to fourth of five: its range merges the
// three as openpyxl reads it and as LibreOffice keeps it when it saves the workbook
// again; the workbook names its default style, so openpyxl has nothing to warn of.
TEST(XlsxExport, ATallObjectMergesEveryRowItSpans)
{
    if (!QFileInfo::exists(QStringLiteral("/usr/bin/soffice")))
        TLY_CHECKER_MISSING("/usr/bin/soffice");
    XlsxPages pages;
    pages.page(1);
    pages.bandAt(DataBandIndex, {0, 0, 192, 100});
    pages.label({0, 0, 96, 20}, QStringLiteral("h1"));
    pages.label({96, 0, 192, 20}, QStringLiteral("h2"));
    pages.label({0, 20, 96, 80}, QStringLiteral("Tall"));
    pages.label({96, 20, 192, 40}, QStringLiteral("r2"));
    pages.label({96, 40, 192, 60}, QStringLiteral("r3"));
    pages.label({96, 60, 192, 80}, QStringLiteral("r4"));
    pages.label({96, 80, 192, 100}, QStringLiteral("r5"));
    QTemporaryDir dir;
    const QString xlsx = pages.exportTo(dir.filePath(QStringLiteral("tall.xlsx")));
    int code = -1;
    const QString log = tlytest::runProgram(
        QStringLiteral("/usr/bin/soffice"),
        {QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("profile")),
         QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("xlsx"), QStringLiteral("--outdir"),
         dir.filePath(QStringLiteral("again")), xlsx},
        &code);
    ASSERT_EQ(code, 0) << qPrintable(log);
    static const char* const script = R"PY(
import sys, warnings, openpyxl
for path in sys.argv[1:]:
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter('always')
        s = openpyxl.load_workbook(path).active
    print(sorted(str(m) for m in s.merged_cells.ranges), s['A2'].value, [str(w.message) for w in caught])
)PY";
    const QString out = tlytest::runProgram(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"), QString::fromUtf8(script), xlsx, dir.filePath(QStringLiteral("again/tall.xlsx"))}, &code);
    EXPECT_EQ(code, 0) << qPrintable(out);
    const QStringList lines = out.trimmed().split(u'\n');
    ASSERT_EQ(lines.size(), 2) << qPrintable(out);
    EXPECT_EQ(lines[0].toStdString(), "['A2:A4'] Tall []");
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("['A2:A4'] Tall"))) << qPrintable(lines[1]);
}

TEST(XlsxExport, AnUnwritableFileRaisesAndLeavesNoTemporaryFiles)
{
    QTemporaryDir temp, dir;
    const QByteArray saved = qgetenv("TMP");
    qputenv("TMP", QFile::encodeName(temp.path()));
    BandPages pages;
    const QString target = dir.filePath(QStringLiteral("no/such/folder/bands.xlsx"));
    try {
        pages.exportTo(target);
        ADD_FAILURE() << "no exception";
    } catch (const rtl::EFCreateError& e) {
        EXPECT_TRUE(e.Message().contains(target)) << qPrintable(e.Message());
    }
    qputenv("TMP", saved);
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    EXPECT_FALSE(QFileInfo::exists(target));
}

TEST(XlsxExport, LabelsKeepTheirFontsAlignmentsAndLinks)
{
    if (!QFileInfo::exists(QStringLiteral("/usr/bin/python3")))
        TLY_CHECKER_MISSING("/usr/bin/python3");
    XlsxPages pages;
    pages.page(1);
    pages.bandAt(DataBandIndex, {0, 0, 384, 40});
    pages.label({0, 0, 192, 20}, QStringLiteral("Wide"), [](TXRLabel& l) {
        l.SetFontName(QStringLiteral("DejaVu Sans"));
        l.SetFontSize(12);
        l.SetFontStyle(1 | 2 | 4);
        l.SetForegroundColor(QStringLiteral("#FF0000"));
        l.SetBackgroundColor(QStringLiteral("#D0D0D0"));
        l.SetAlign(1);
        l.SetVertAlign(2);
        l.SetTextAngle(270);
        l.SetWordWrap(true);
        l.SetHyperLink(QStringLiteral("http://example.org/?a=1&b=2"));
    });
    // Its column is taken by the label before it: dropped.
    pages.label({96, 0, 192, 20}, QStringLiteral("Hidden"));
    TXRImage image(pages.band);
    rtl::TBitmap picture(20, 10);
    image.AssignPicture(&picture);
    pages.write(image, {96, 0, 192, 20});
    pages.label({192, 0, 288, 20}, QStringLiteral("Under"), [](TXRLabel& l) {
        l.SetFontStyle(8);
        l.SetAlign(2);
        l.SetVertAlign(1);
        l.SetTextAngle(90);
    });
    pages.label({288, 0, 384, 20}, QStringLiteral("Plain"), [](TXRLabel& l) { l.SetTextAngle(200); });
    pages.report.PageOptions()->SetLandscape(true);
    pages.report.PageOptions()->SetPaperSizeName(QStringLiteral("A3"));
    QTemporaryDir dir;
    const QString file = pages.exportTo(dir.filePath(QStringLiteral("labels.xlsx")));
    static const char* const script = R"PY(
import sys, warnings, openpyxl
warnings.simplefilter('ignore')
s = openpyxl.load_workbook(sys.argv[1]).active
print([c.value for c in s[1]], sorted(str(m) for m in s.merged_cells.ranges))
for ref in ('A1', 'C1', 'D1'):
    c = s[ref]
    f, a = c.font, c.alignment
    print(ref, f.name, f.sz, f.b, f.i, f.strike, f.u, f.color.rgb if f.color is not None else None,
          c.fill.fill_type, c.fill.fgColor.rgb, a.horizontal, a.vertical, a.text_rotation, a.wrap_text,
          c.hyperlink.target if c.hyperlink else None)
print('pictures', sorted((i.anchor._from.col, i.anchor._from.row) for i in s._images))
print('page', s.page_setup.orientation, s.page_setup.paperSize)
)PY";
    int code = 0;
    const QString out = tlytest::runProgram(QStringLiteral("/usr/bin/python3"),
                                            {QStringLiteral("-c"), QString::fromUtf8(script), file}, &code);
    ASSERT_EQ(code, 0);
    // "Hidden" is gone, the picture in its place adds no second cell; 270 degrees are
    // 180 in a sheet (90 turned the other way), 200 is 180.
    EXPECT_EQ(out.trimmed().toStdString(),
              "['Wide', None, 'Under', 'Plain'] ['A1:B1']\n"
              "A1 DejaVu Sans 12.0 True True True None FFFF0000 solid FFD0D0D0 right center 180 True "
              "http://example.org/?a=1&b=2\n"
              "C1 Arial 8.0 False False None single None None 00000000 center bottom 90 None None\n"
              "D1 Arial 8.0 False False None None None None 00000000 left top 180 None None\n"
              "pictures [(1, 0)]\n"
              "page landscape 8");
}

TEST(XlsxExport, PagesWithoutObjectsExportAsEmptyRows)
{
    if (!QFileInfo::exists(QStringLiteral("/usr/bin/python3")))
        TLY_CHECKER_MISSING("/usr/bin/python3");
    // Only the first of three pages has objects: the later pages find no blank row of
    // their own in the grid.
    XlsxPages pages;
    pages.page(1);
    pages.bandAt(DataBandIndex, {0, 0, 384, 20});
    pages.label({0, 0, 96, 20}, QStringLiteral("only"));
    pages.page(2);
    pages.page(3);
    QTemporaryDir dir;
    EXPECT_EQ(readSheet(pages.exportTo(dir.filePath(QStringLiteral("sparse.xlsx")))),
              "1 14.0|True only/-/....\n"
              "2 1.0|True \n"
              "3 1.0|True \n"
              "merged []\n"
              "pictures []");
}
