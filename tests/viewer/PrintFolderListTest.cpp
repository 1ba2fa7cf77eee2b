// The folder list template that /printfolder runs: it loads without complaint and
// lists the current folder's files by name, as ls does.

#include "support/TestSupport.h"
#include "xrreport/XRReport.h"
#include "xrreport/xrDataOptions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs the folder template in a temporary folder of known contents and compares its dataset rows
// with what ls prints for the same folder. Each row is flattened to name, upper-case extension and
// size, so a.drq has to come out as "a.drq DRQ 5".
TEST(PrintFolderList, ListsTheCurrentFolderByName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name : {"b.txt", "a.drq", "C.pdf"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Five bytes in each file give the " 5" that ends every expected row.
        f.write("12345");
    }
    // The subfolder must not appear among the rows; on the ls side, -p marks it with a slash so
    // the loop below can drop it.
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    const QString before = QDir::currentPath();
    // The current folder belongs to the whole process, so it is put back once the rows are read.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));

    TXRReport report;
    report.LoadFromFile(tlytest::sourcePath(QStringLiteral("viewer/PrintFolderList.drq")));
    EXPECT_EQ(report.LastLoadingErrros().Count(), 0);
    TxrReportDataOptions& data = *report.DataOptions();
    data.ActivateDataset();
    QStringList rows;
    // A listing's first row is the one after DatasetFirst's position.
    data.DatasetFirst();
    for (data.DatasetNext(); !data.IsDatasetEof(); data.DatasetNext())
        rows << data.DatasetFieldStringVal(QStringLiteral("ItemName")) + QLatin1Char(' ') +
                    data.DatasetFieldStringVal(QStringLiteral("ItemType")) + QLatin1Char(' ') +
                    data.DatasetFieldStringVal(QStringLiteral("ItemSize"));
    QDir::setCurrent(before);

    int status = -1;
    const QString ls = tlytest::runProgram(QStringLiteral("ls"), {QStringLiteral("-p"), dir.path()}, &status);
    QStringList files;
    for (const QString& name : ls.split(u'\n', Qt::SkipEmptyParts))
        if (!name.endsWith(u'/'))
            files << name;
    EXPECT_EQ(files.size(), 3);
    // Ignoring case puts C.pdf last; plain character order would put it first.
    files.sort(Qt::CaseInsensitive);
    QStringList expected;
    for (const QString& name : files)
        expected << name + QLatin1Char(' ') + QFileInfo(name).suffix().toUpper() + QStringLiteral(" 5");
    EXPECT_EQ(rows, expected);
}

} // namespace
