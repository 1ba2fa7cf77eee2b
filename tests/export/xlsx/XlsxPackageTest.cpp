// The package alone: its private folder, a caller's folder, and the zip with the
// content types first and the other parts in the order of their names.

#include "XlsxPeer.h"
#include "export/xlsx/XlsxPackage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

using namespace xlsx;

TEST(XlsxPackage, PrivateFolderIsZippedAndRemoved)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("p.xlsx"));
    QString folder;
    {
        TPackage package;
        package.Open(QString());
        folder = package.Folder();
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u) << "the parts' folder is private while in use";
        package.Write(QStringLiteral("xl/media/Image1.png"), QByteArray("png"));
        {
            const std::unique_ptr<TPartFile> part = package.Create(QStringLiteral("xl/big.xml"));
            for (int i = 0; i < 20000; ++i) {
                part->Xml.open("x").attr("n", i).empty();
                part->FlushLarge();
            }
            part->Close();
        }
        // A name that sorts before theirs: the content types still come first.
        package.Write(QStringLiteral("Notes.txt"), QByteArray("n"));
        // A folder's parts come where their whole names sort: "a-b" before "a/".
        package.Write(QStringLiteral("xl/a/c.xml"), QByteArray("c"));
        package.Write(QStringLiteral("xl/a-b.xml"), QByteArray("b"));
        package.Write(QStringLiteral("[Content_Types].xml"), std::string("<Types/>"));
        package.Write(QStringLiteral("_rels/.rels"), std::string("<Relationships/>"));
        package.Zip(file, nullptr);
    }
    EXPECT_FALSE(QFileInfo::exists(folder)) << "the private folder goes with the package";
    QProcess list;
    list.start(QStringLiteral("/usr/bin/unzip"), {QStringLiteral("-Z1"), file});
    list.waitForFinished(60000);
    EXPECT_EQ(QString::fromUtf8(list.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts),
              QStringList({QStringLiteral("[Content_Types].xml"), QStringLiteral("_rels/.rels"),
                           QStringLiteral("Notes.txt"), QStringLiteral("xl/a-b.xml"), QStringLiteral("xl/a/c.xml"),
                           QStringLiteral("xl/big.xml"),
                           QStringLiteral("xl/media/Image1.png")}));
    const QString big = xlsxtest::partOf(file, QStringLiteral("xl/big.xml"));
    EXPECT_EQ(big.count(QStringLiteral("<x ")), 20000);
    EXPECT_TRUE(big.endsWith(QStringLiteral("<x n=\"19999\"/>")));
}

TEST(XlsxPackage, CallersFolderIsKeptAndItsFilesGoIn)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("parts"));
    const QString file = dir.filePath(QStringLiteral("c.xlsx"));
    {
        TPackage package;
        package.Open(folder);
        QFile extra(folder + QStringLiteral("/extra.txt"));
        ASSERT_TRUE(extra.open(QIODevice::WriteOnly));
        extra.write("mine");
        extra.close();
        package.Write(QStringLiteral("[Content_Types].xml"), std::string("<Types/>"));
        package.Zip(file, nullptr);
    }
    EXPECT_TRUE(QFileInfo::exists(folder));
    EXPECT_EQ(xlsxtest::partOf(file, QStringLiteral("extra.txt")), QStringLiteral("mine"));
}

// A caller's folder is kept, so a later package in it meets the parts of the one
// before: each part, a media file as much as an XML one, is written over.
TEST(XlsxPackage, ACallersFolderTakesItsPartsAgain)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("parts"));
    const QString file = dir.filePath(QStringLiteral("again.xlsx"));
    for (const char* bytes : {"first", "second"}) {
        SCOPED_TRACE(bytes);
        TPackage package;
        package.Open(folder);
        package.Write(QStringLiteral("[Content_Types].xml"), std::string("<Types/>"));
        package.Write(QStringLiteral("xl/media/Image1.png"), QByteArray(bytes));
        package.Zip(file, nullptr);
        EXPECT_EQ(xlsxtest::partOf(file, QStringLiteral("xl/media/Image1.png")), QString::fromLatin1(bytes));
    }
}
