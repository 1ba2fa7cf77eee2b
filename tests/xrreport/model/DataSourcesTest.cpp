// The sources a report builds itself: a folder listing (checked against find), a text
// file (its order checked against python3) and a list; their description, filter,
// sort, record walk and errors.

#include "xrreport/DataTestSupport.h"

#include "platform/rtl/rtlStringList.h"
#include "support/TestSupport.h"
#include "tools/xrprobe/xrreport/DataReport.h"
#include "xrreport/model/xrDataOptions.h"
#include "xrreport/model/xrFileFolderList.h"
#include "xrreport/model/xrReportUtils.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using DataSourcesTest = datatest::ReportTest;
using datatest::messageOf;

// The file is closed when the QFile goes out of scope, so its content is on disk before the caller
// lets another program or the report read it.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A folder of files of 9, 10 and 100 bytes, a 3 GiB sparse file, a dotfile and a
// subfolder with one file.
struct ListingFolder {
    // Removes the folder with its content when the object ends, so it has to outlive the reports
    // that list it.
    QTemporaryDir dir;
    ListingFolder()
    {
        // The sizes 9, 10 and 100 tell a numeric sort from one by text, which would give 10, 100,
        // 9. The mixed case of the names does the same for an order that ignores case.
        writeFile(dir.filePath(QStringLiteral("b.txt")), QByteArray(9, 'b'));
        writeFile(dir.filePath(QStringLiteral("A.csv")), QByteArray(10, 'a'));
        writeFile(dir.filePath(QStringLiteral("c.TXT")), QByteArray(100, 'c'));
        writeFile(dir.filePath(QStringLiteral(".hidden")), QByteArray(1, 'h'));
        // The subfolder has to exist before the file in it can be written.
        QDir(dir.path()).mkdir(QStringLiteral("sub"));
        writeFile(dir.filePath(QStringLiteral("sub/deep.txt")), QByteArray(3, 'd'));
        // Starts at a value that is no success, so a program that never ran is not taken for one
        // that worked.
        int status = -1;
        // 3 GiB are 3221225472 bytes, beyond the 2147483647 of a signed 32-bit number, yet the
        // sparse file takes hardly any disk space.
        tlytest::runProgram(QStringLiteral("truncate"), {QStringLiteral("-s"), QStringLiteral("3G"),
                                                         dir.filePath(QStringLiteral("big.bin"))}, &status);
        EXPECT_EQ(status, 0);
        status = -1;
        // Gives b.txt a known time for the date checks. It must come after the file has been
        // written, since writing sets the time anew.
        tlytest::runProgram(QStringLiteral("touch"), {QStringLiteral("-d"), QStringLiteral("2021-03-04 05:06:07"),
                                                      dir.filePath(QStringLiteral("b.txt"))}, &status);
        EXPECT_EQ(status, 0);
    }
    QString path() const { return dir.path(); }
};

// Builds the description of a listing. The blanks around the source word are deliberate input:
// GetTagContent hands them on, so the listing has to cope with them.
QString description(const char* source, const char* options = "")
{
    return QStringLiteral("<DATASET>\r\n  <SOURCE> %1 </SOURCE>\r\n  <OPTIONS>%2</OPTIONS>\r\n</DATASET>")
        .arg(QString::fromUtf8(source), QString::fromUtf8(options));
}

// Only stores the settings. The folder is read by ActivateDataset, so a test can still set sort
// order and filter in between, and errors in the folder or text show up there.
void useListing(TDataReport& report, const QString& folder, const QString& text)
{
    TxrReportDataOptions* options = report.DataOptions();
    TConnectionAttrs attrs;
    attrs.Initialize(dbtFileSystem, ddUnknown, dntFolder);
    attrs.SetParamValue(cprDatabase, folder);
    options->SetConnectionAttrs(attrs);
    options->SetDatasetText(text);
}

// "path size" per record, as find prints them.
QStringList pathsAndSizes(TxrReportDataOptions& options)
{
    QStringList rows;
    // In a source the report builds itself, DatasetFirst stops in front of the first record and
    // the first DatasetNext reaches it. The loop over a database dataset, by contrast, reads right
    // after DatasetFirst.
    options.DatasetFirst();
    for (options.DatasetNext(); !options.IsDatasetEof(); options.DatasetNext())
        rows << options.DatasetFieldStringVal(QStringLiteral("FullPath")) + u' ' +
                    options.DatasetFieldStringVal(QStringLiteral("ItemSize"));
    return rows;
}

// Collects one field over the records with the same walk as pathsAndSizes. An empty source gives
// an empty list.
QStringList column(TxrReportDataOptions& options, const char* field)
{
    QStringList values;
    options.DatasetFirst();
    for (options.DatasetNext(); !options.IsDatasetEof(); options.DatasetNext())
        values << options.DatasetFieldStringVal(QString::fromUtf8(field));
    return values;
}

} // namespace

TEST_F(DataSourcesTest, GetTagContentIsAPlainTextSearch)
{
    struct Case { const char* name; const char* text; const char* tag; const char* content; };
    // The search finds the first occurrence of the bare name, skips one character and takes the
    // text up to the closing tag. If the name also stands in front of the opening tag, as in
    // "SOURCE: ", the colon is what gets skipped, and the opening tag becomes part of the content.
    // Without a closing tag the result is empty.
    const Case cases[] = {
        {"tag in any case", "<dataset><Source>files</SOURCE></dataset>", "SOURCE", "files"},
        {"content keeps its case", "<SOURCE> Files_And </SOURCE>", "SOURCE", " Files_And "},
        {"no closing tag", "<SOURCE>files", "SOURCE", ""},
        {"no tag", "<OPTIONS></OPTIONS>", "SOURCE", ""},
        {"the character after the name is skipped", "<SOURCE x>files</SOURCE>", "SOURCE", "x>files"},
        {"the first occurrence counts", "SOURCE: <SOURCE>x</SOURCE>", "SOURCE", " <SOURCE>x"},
        {"not XML: entities stay", "<A>&amp;<b></A>", "A", "&amp;<b>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetTagContent(QString::fromUtf8(c.text), QString::fromUtf8(c.tag)), QString::fromUtf8(c.content))
            << c.name;
}

TEST_F(DataSourcesTest, ListingAgreesWithFind)
{
    if (QStandardPaths::findExecutable(QStringLiteral("find")).isEmpty())
        TLY_CHECKER_MISSING("find");
    ListingFolder folder;
    TDataReport report;
    useListing(report, folder.path(), description("files_and_folders", "<INCLUDEREADONLY>1</INCLUDEREADONLY>"));
    TxrReportDataOptions* options = report.DataOptions();
    options->ActivateDataset();
    ASSERT_TRUE(options->IsDatasetActive());

    // The depth limits leave out the folder itself and the file inside sub, and the name test
    // leaves out the dotfile, which the listing omits as well unless told otherwise.
    QStringList found = tlytest::runProgram(QStringLiteral("find"),
                                            {folder.path(), QStringLiteral("-mindepth"), QStringLiteral("1"),
                                             QStringLiteral("-maxdepth"), QStringLiteral("1"),
                                             QStringLiteral("-not"), QStringLiteral("-name"), QStringLiteral(".*"),
                                             QStringLiteral("-printf"), QStringLiteral("%p %s\\n")})
                            .split(u'\n', Qt::SkipEmptyParts);
    QStringList listed = pathsAndSizes(*options);
    // Folders: find gives the size of the folder's entry, the listing 0.
    for (QString& row : found)
        if (row.startsWith(folder.path() + QStringLiteral("/sub ")))
            row = folder.path() + QStringLiteral("/sub 0");
    // find prints in no useful order, so its rows are sorted here. The listing's rows are compared
    // as they came, which tests their order along with their content.
    found.sort(Qt::CaseInsensitive);
    EXPECT_EQ(listed, found) << "no sort order: ascending by full path, case ignored";
    EXPECT_TRUE(listed.contains(folder.path() + QStringLiteral("/big.bin 3221225472")));

    // The 3 GiB file reads as a number; the times as the format settings wrote them.
    options->DatasetFirst();
    // By path the records are A.csv, b.txt, big.bin, c.TXT and sub; the steps below rely on this
    // order.
    options->DatasetNext();
    ASSERT_EQ(options->DatasetFieldStringVal(QStringLiteral("ItemName")), u"A.csv");
    // The type is the extension in upper case, without the dot.
    EXPECT_EQ(options->DatasetFieldStringVal(QStringLiteral("ItemType")), u"CSV");
    EXPECT_EQ(options->DatasetFieldStringVal(QStringLiteral("FileFolderMark")), u"1");
    // An unknown field reads as empty here, while a database source raises an error for it.
    EXPECT_EQ(options->DatasetFieldStringVal(QStringLiteral("Unknown")), u"");
    EXPECT_DOUBLE_EQ(options->DatasetFieldFloatVal(QStringLiteral("ItemSize")), 10);
    options->DatasetNext();
    EXPECT_EQ(options->DatasetFieldStringVal(QStringLiteral("ItemLastModified")), u"2021-03-04 05:06:07");
    // The date counts as days since 30 December 1899, which makes 4 March 2021 day 44259. The time
    // 05:06:07 is 5 * 3600 + 6 * 60 + 7 = 18367 seconds of the 86400 in a day.
    EXPECT_NEAR(options->DatasetFieldFloatVal(QStringLiteral("ItemLastModified")), 44259 + 18367.0 / 86400, 1e-9);
    options->DatasetNext();
    EXPECT_DOUBLE_EQ(options->DatasetFieldFloatVal(QStringLiteral("itemsize")), 3221225472.0);
    // The declared type is still integer, although the value of this row does not fit into 32
    // signed bits; reading it as a float keeps it exact.
    EXPECT_EQ(options->DatasetFieldDataType(QStringLiteral("ItemSize")), rtl::ftInteger);
    EXPECT_EQ(options->DatasetFieldSize(QStringLiteral("ItemSize")), 20);

    // The last record, and the end one step later.
    options->DatasetLast();
    EXPECT_EQ(options->DatasetFieldStringVal(QStringLiteral("ItemName")), u"sub");
    EXPECT_FALSE(options->IsDatasetEof());
    options->DatasetNext();
    EXPECT_TRUE(options->IsDatasetEof());
    // Behind the last record there is no row to read, so a walk has to test IsDatasetEof before it
    // takes a field.
    EXPECT_THROW(options->DatasetFieldStringVal(QStringLiteral("FullPath")), rtl::EListError);

    options->DeactivateDataset();
    EXPECT_FALSE(options->IsDatasetActive());
    // Once deactivated, a field is simply null; asking for it raises no error.
    EXPECT_TRUE(options->DatasetFieldIsNull(QStringLiteral("FullPath")));
}

TEST_F(DataSourcesTest, ListingOptionsSortsAndFilters)
{
    ListingFolder folder;
    const QString dir = folder.path() + u'/';
    struct Case {
        const char* name;
        QString text;
        const char* sort;
        const char* filter;
        const char* field;
        QStringList values;
    };
    // Asks for files only, so the subfolder is missing from the expected rows of the cases that
    // use it.
    const QString filesOnly = description("FILES", "<INCLUDEREADONLY>1</INCLUDEREADONLY>");
    // Some rules behind the expected rows: the masks are split at the semicolon, blanks around
    // them don't count and *.txt also takes c.TXT. "DESCENDING" works like "desc". By type the
    // order is BIN, CSV, TXT, with b.txt before c.TXT. An option is on only if its content is
    // exactly 1, so " 1" leaves the dotfile out, whereas the tag name may be in any case.
    const Case cases[] = {
        {"size descending, then name", filesOnly, "ItemSize desc;ItemName", "", "ItemSize",
         {"3221225472", "100", "10", "9"}},
        {"type alone sorts by extension", filesOnly, "ItemType", "", "ItemName",
         {"big.bin", "A.csv", "b.txt", "c.TXT"}},
        {"descending by name", filesOnly, "itemname DESCENDING", "", "ItemName",
         {"c.TXT", "big.bin", "b.txt", "A.csv"}},
        {"the filter reads each row", filesOnly, "ItemSize", "number('ItemSize') > 50", "ItemName",
         {"c.TXT", "big.bin"}},
        {"a filter that keeps nothing", filesOnly, "", "number('ItemSize') > 10000000000000", "ItemName", {}},
        {"masks from the options", description("files", "<FILEMASK>*.txt; *.bin</FILEMASK>"), "", "", "ItemName",
         {"b.txt", "big.bin", "c.TXT"}},
        {"folders only", description("FOLDERS"), "", "", "ItemName", {"sub"}},
        {"sub-folders", description("FILES", "<INCLUDESUBFOLDERS>1</INCLUDESUBFOLDERS><FILEMASK>d*</FILEMASK>"), "",
         "", "FullPath", {dir + "sub/deep.txt"}},
        {"hidden only with exactly 1", description("FILES", "<INCLUDEHIDDEN> 1</INCLUDEHIDDEN><FILEMASK>.*</FILEMASK>"),
         "", "", "ItemName", {}},
        {"hidden with 1", description("FILES", "<includehidden>1</includehidden><FILEMASK>.*</FILEMASK>"), "", "",
         "ItemName", {".hidden"}},
    };
    for (const Case& c : cases) {
        // A new report per case, so that no listing, sort order or filter is left from the one
        // before.
        TDataReport report;
        useListing(report, folder.path(), c.text);
        report.DataOptions()->SetSortOrder(QString::fromUtf8(c.sort));
        report.DataOptions()->SetFilter(QString::fromUtf8(c.filter));
        report.DataOptions()->ActivateDataset();
        EXPECT_EQ(column(*report.DataOptions(), c.field), c.values) << c.name;
    }
}

TEST_F(DataSourcesTest, ListingErrorsDropTheListing)
{
    ListingFolder folder;
    struct Case {
        const char* name;
        QString folder;
        QString text;
        const char* sort;
        const char* filter;
        // The complete text is compared, including the path on the second line where the message
        // carries one.
        QString message;
    };
    const QString missing = folder.path() + QStringLiteral("/none");
    const QString good = description("FILES");
    // The source word must match as a whole, so "FILE" is refused although "FILES" is valid. One
    // unknown name spoils a sort order even next to a good one. "1 = 1" is a valid condition but
    // is refused because it names no field.
    const Case cases[] = {
        {"a source that is not one of the words", folder.path(), description("FILE"), "", "",
         "XRR-00001: Invalid XML description of the dataset."},
        {"no description", folder.path(), QStringLiteral("<DATASET> </DATASET>"), "", "",
         "XRR-00001: Invalid XML description of the dataset."},
        {"a missing folder", missing, good, "", "", "XRR-00002: Folder does not exist:\r\n" + missing},
        {"an unknown sort field", folder.path(), good, "ItemSize;Colour", "", "XRR-00100: Invalid sort order."},
        {"a filter naming no field", folder.path(), good, "", "1 = 1", "XRR-00101: Invalid filter condition."},
    };
    for (const Case& c : cases) {
        TDataReport report;
        useListing(report, c.folder, c.text);
        report.DataOptions()->SetSortOrder(QString::fromUtf8(c.sort));
        report.DataOptions()->SetFilter(QString::fromUtf8(c.filter));
        EXPECT_EQ(messageOf([&] { report.DataOptions()->ActivateDataset(); }), c.message) << c.name;
        // After a failure the source is inactive and its list is empty, even where the folder
        // itself was fine and only the sort order or filter was wrong.
        EXPECT_FALSE(report.DataOptions()->IsDatasetActive()) << c.name;
        EXPECT_TRUE(report.DataOptions()->FileFolderList().isEmpty()) << c.name;
    }

    // A filter whose evaluation fails leaves no unfiltered listing behind.
    TDataReport report;
    useListing(report, folder.path(), good);
    // Names a field and so passes the check made beforehand; the division by zero fails only when
    // a row is evaluated, with the listing already built.
    report.DataOptions()->SetFilter(QStringLiteral("number('ItemSize') / 0 > 1"));
    EXPECT_THROW(report.DataOptions()->ActivateDataset(), rtl::Exception);
    EXPECT_FALSE(report.DataOptions()->IsDatasetActive());
}

TEST_F(DataSourcesTest, TextFileLoadsSortsAndFilters)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fruit.txt"));
    const QString text = QStringLiteral("banana\r\nApple\r\ncherry\r\n");
    // The two bytes FF FE mark the file as little-endian UTF-16. The text follows as its raw
    // 16-bit units, hence two bytes for each unit of the length.
    QByteArray bytes("\xFF\xFE", 2);
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    writeFile(path, bytes);

    int status = -1;
    // An independent answer for the sort: Python reads the same file by its byte order mark and
    // sorts downwards without regard to case.
    const QString expected = tlytest::runProgram(
        QStringLiteral("python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import sys; lines = open(sys.argv[1], encoding='utf-16').read().split();"
                        "print('|'.join(sorted(lines, key=str.casefold, reverse=True)))"),
         path},
        &status);
    if (status != 0)
        TLY_CHECKER_MISSING("python3");

    TDataReport report;
    TxrReportDataOptions* options = report.DataOptions();
    TConnectionAttrs attrs;
    attrs.SetParamValue(cprDatabase, path);
    options->SetConnectionAttrs(attrs);
    // Set after the connection attributes, because SetConnectionAttrs derives a source type of its
    // own, which would replace this one.
    options->SetDataSourceType(rdstTextFile);
    options->SetSortOrder(QStringLiteral("ListItem DESC"));
    options->ActivateDataset();
    // Python's print ends with a line break, which is trimmed before the comparison.
    EXPECT_EQ(column(*options, "ListItem").join(u'|'), expected.trimmed());
    EXPECT_EQ(column(*options, "listitem"), QStringList({"cherry", "banana", "Apple"}));
    EXPECT_EQ(options->DatasetFieldDataType(QStringLiteral("ListItem")), rtl::ftString);
    EXPECT_EQ(options->DatasetFieldSize(QStringLiteral("ItemType")), 20);

    // The source is deactivated before sort order and filter change, as both are applied while
    // ActivateDataset loads the file. The full text is read again, so the earlier order leaves no
    // trace.
    options->DeactivateDataset();
    options->SetSortOrder(QStringLiteral("ListItem"));
    options->SetFilter(QStringLiteral("field('ListItem') <> 'banana'"));
    options->ActivateDataset();
    EXPECT_EQ(column(*options, "ListItem"), QStringList({"Apple", "cherry"}));

    options->DeactivateDataset();
    // ListItem is the field to sort a text file by, so Name is refused, and the lines already
    // loaded are dropped with the error.
    options->SetSortOrder(QStringLiteral("Name DESC"));
    EXPECT_EQ(messageOf([&] { options->ActivateDataset(); }), u"XRR-00100: Invalid sort order.");
    EXPECT_EQ(options->DataList(), nullptr);

    const QString missing = dir.filePath(QStringLiteral("none.txt"));
    attrs.SetParamValue(cprDatabase, missing);
    options->SetConnectionAttrs(attrs);
    // The source type is set once more, since the attributes have just been replaced.
    options->SetDataSourceType(rdstTextFile);
    EXPECT_EQ(messageOf([&] { options->ActivateDataset(); }), "XRR-00003: File does not exist:\r\n" + missing);
    EXPECT_EQ(options->DataList(), nullptr);
}

// A list filled by the caller is taken as it is, even with a sort order and filter set.
TEST_F(DataSourcesTest, AFilledListIsNeitherFilteredNorSorted)
{
    TDataReport report;
    TxrReportDataOptions* options = report.DataOptions();
    options->SetDataSourceType(rdstList);
    options->SetSortOrder(QStringLiteral("ListItem"));
    options->SetFilter(QStringLiteral("field('ListItem') = 'b'"));
    // Returns the list the options hold, so the lines are added in place, before the activation.
    rtl::TStringList& lines = options->CreateDataList();
    lines.Add(QStringLiteral("c"));
    lines.Add(QStringLiteral("a"));
    lines.Add(QStringLiteral("b"));
    options->ActivateDataset();
    // Sorted, the lines would read a, b, c, and the filter would leave only b; the unchanged c, a,
    // b shows that neither was applied.
    EXPECT_EQ(column(*options, "ListItem"), QStringList({"c", "a", "b"}));

    // An empty list is filtered and sorted (and stays empty).
    options->DeactivateDataset();
    options->ActivateDataset();
    EXPECT_TRUE(options->IsDatasetEmpty());
    // An active source answers that the field is not null even without a record, unlike the
    // deactivated listing above.
    EXPECT_FALSE(options->DatasetFieldIsNull(QStringLiteral("ListItem")));
}

// Runs the same routines through the probe program, with the arguments of a call joined by tabs in
// one string.
TEST_F(DataSourcesTest, ProbesRunTheRoutines)
{
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("GetTagContent"), {QStringLiteral("<b><a>x y</A>\tA")}),
              QStringList({"x y"}));
    // Each input gives one line of names and types in turn. The update has no parameters and still
    // gives its line, an empty one, so results stay matched to inputs.
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("UpdateParams"),
                                {QStringLiteral("SQLITE\tselect * from t where b = :AB and a = :A "
                                                "/* paramtype=integer */"),
                                 QStringLiteral("SQLITE\tupdate t set a = :A")}),
              QStringList({"AB\tUnknown\tA\tInteger", ""}));

    ListingFolder folder;
    const QString dir = folder.path() + u'/';
    // The parts are folder, description, sort order and filter. The filter holds for both text
    // files, so it only shows that the fourth part is accepted.
    const QStringList rows = tlytest::runProbe(
        QStringLiteral("FileFolderList"),
        {folder.path() + QStringLiteral("\t<DATASET><SOURCE>FILES</SOURCE><OPTIONS><FILEMASK>*.txt</FILEMASK>"
                                        "</OPTIONS></DATASET>\tItemSize desc\tfield('ItemName') <> 'none'")});
    ASSERT_EQ(rows.size(), 2);
    // Only the start of the line is compared, up to the size, because the times of c.TXT depend on
    // when the test runs.
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("1\t") + dir + QStringLiteral("c.TXT\t100\t")))
        << rows[0].toStdString();
    // Here the modification time can be compared too, as ListingFolder has set it; the columns
    // after it are left open.
    EXPECT_TRUE(rows[1].startsWith(QStringLiteral("1\t") + dir + QStringLiteral("b.txt\t9\t2021-03-04 05:06:07\t")))
        << rows[1].toStdString();
}
