/*
 * Checks the folder listing, text decoding, file naming, file metadata and path helpers, mostly by
 * letting system tools produce the data or the reference answer: find, iconv, touch, date,
 * truncate and a Python script. The listing tests share a fixture that builds a fresh folder tree
 * for each test and passes its root to the lister and to find alike. The other tests work in
 * temporary folders of their own. Two pieces of process-wide state, the ANSI code page and the TMP
 * variable, are changed by some tests and must be put back or removed before the next test relies
 * on them.
 */
#include "platform/rtl/rtlDateTime.h"
#include "platform/rtl/rtlEncoding.h"
#include "platform/rtl/rtlFileNames.h"
#include "platform/rtl/rtlStringList.h"
#include "platform/rtl/rtlSystem.h"
#include "support/TestSupport.h"
#include "xrcommon/myutils.h"
#include "xrcommon/xrUtils.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString q(const char* s)
{
    return QString::fromUtf8(s);
}

// The fatal assertion leaves only this helper, so a caller goes on after a failed open, though the
// test is already marked as failed. The file is flushed and closed when f goes out of scope, so
// the bytes are there for the next command that reads them.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The status starts at -1, so a run that never sets it counts as failed. The check is not fatal,
// and the output is returned either way. Callers put paths in single quotes inside the command, so
// a path holding an apostrophe would break it.
QString shell(const QString& command)
{
    int status = -1;
    const QString out = tlytest::runProgram(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command}, &status);
    EXPECT_EQ(status, 0) << qPrintable(command);
    return out;
}

// find reports names in directory order, so both sides of a comparison are sorted first. Empty
// lines are dropped, which turns empty output into an empty list instead of a list of one empty
// name.
QStringList sortedLines(const QString& text)
{
    QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
    lines.sort();
    return lines;
}

// root/ a.txt b.csv UP.TXT ro.txt(read-only) .hidden.txt .hid/d.txt
//       Sub/ c.txt ünï.txt loop -> ..
class FolderTree : public ::testing::Test {
protected:
    // Google Test runs this before each test body and skips the body if an assertion here fails
    // fatally.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        root = dir.path();
        // The folders must exist before the loop below, because opening a QFile for writing does
        // not create missing folders.
        QDir(root).mkpath(QStringLiteral("Sub"));
        QDir(root).mkpath(QStringLiteral(".hid"));
        // Each file holds as many bytes as its name in this list, so "b.csv" has a size of 5,
        // which the matrix and detailed tests rely on. Renaming an entry changes its size too.
        for (const char* name : {"a.txt", "b.csv", "UP.TXT", "ro.txt", ".hidden.txt", ".hid/d.txt",
                                 "Sub/c.txt", "Sub/ünï.txt"})
            writeFile(root + u'/' + q(name), QByteArray("x").repeated(int(qstrlen(name))));
        // The mode is changed after writing, since 0444 takes the write bit from the owner as
        // well. That is the bit find tests with -perm -u=w.
        ASSERT_EQ(::chmod(QFile::encodeName(root + QStringLiteral("/ro.txt")).constData(), 0444), 0);
        // The relative target is resolved from Sub, so the link leads back to the root. A
        // recursive listing that followed it would go round in a circle.
        ASSERT_EQ(::symlink("..", QFile::encodeName(root + QStringLiteral("/Sub/loop")).constData()), 0);
    }

    // The list starts with a "stale" entry, so a lister that appended instead of replacing would
    // fail every comparison made through this helper. The matrix is only there to fill the last
    // parameter.
    QStringList list(const QString& masks, const TFolderListOptions& options)
    {
        rtl::TStringList strings;
        strings.Add(QStringLiteral("stale"));
        TStringMatrix unused;
        ListFolderFiles(root, root, masks, options, &strings, unused);
        return strings.ToQStringList();
    }

    // The %P format prints paths relative to the starting point without "./", which is the form
    // the lister returns, and -mindepth 1 leaves out the root itself. The two-argument arg()
    // replaces both markers in one pass, so percent signs in the arguments are not taken for
    // further markers.
    QString find(const QString& arguments)
    {
        return shell(QStringLiteral("cd '%1' && find . -mindepth 1 %2 -printf '%P\\n'").arg(root, arguments));
    }

    // Removes the folder and its contents when the fixture is destroyed, so it has to live as long
    // as root is in use.
    QTemporaryDir dir;
    QString root;
};

} // namespace

TEST_F(FolderTree, ListsWhatFindReports)
{
    using enum TFolderListKind;
    struct Case {
        const char* masks;
        TFolderListOptions options;
        const char* findArguments;
    };
    // Each row pairs lister options with the find arguments that mean the same. Without
    // IncludeReadOnly, ro.txt must vanish, hence -perm -u=w; without IncludeHidden, names with a
    // leading dot and everything below such folders are left out; without Recursive, the depth is
    // 1. An empty mask matches everything, and blanks around a mask are ignored: " *.csv ; ?.txt"
    // gives b.csv, a.txt and Sub/c.txt, but not ünï.txt, whose stem has three characters.
    const Case cases[] = {
        {"*.txt", {.IncludeReadOnly = true, .Recursive = true}, "-type f -iname '*.txt' -not -path '*/.*'"},
        {"*.txt", {.Recursive = true}, "-type f -iname '*.txt' -perm -u=w -not -path '*/.*'"},
        {"*.txt", {.IncludeReadOnly = true, .IncludeHidden = true}, "-maxdepth 1 -type f -iname '*.txt'"},
        {"", {.IncludeReadOnly = true, .Recursive = true, .Kind = Folders},
         "\\( -type d -o -xtype d \\) -not -path '*/.*'"},
        {" *.csv ; ?.txt", {.IncludeReadOnly = true, .Recursive = true},
         "-type f \\( -iname '*.csv' -o -iname '?.txt' \\) -not -path '*/.*'"},
        {"*", {.IncludeReadOnly = true, .Kind = FilesAndFolders}, "-maxdepth 1 -not -name '.*'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.findArguments);
        // Only the set of names is compared here; the next test fixes the order.
        EXPECT_EQ(sortedLines(list(q(c.masks), c.options).join(u'\n')),
                  sortedLines(find(q(c.findArguments))));
    }
}

// Within a folder the names come mask by mask, sorted inside each mask with capitals first, and
// the subfolder follows. So the three .txt names of the root precede b.csv, and UP.TXT precedes
// a.txt, as U (0x55) is below a (0x61).
TEST_F(FolderTree, StableOrderFullPathsAndCurrentDirectory)
{
    const QString cwd = QDir::currentPath();
    EXPECT_EQ(list(QStringLiteral("*.txt;*.csv"), {.IncludeReadOnly = true, .Recursive = true}),
              (QStringList{"UP.TXT", "a.txt", "ro.txt", "b.csv", "Sub/c.txt", "Sub/ünï.txt"}));
    EXPECT_EQ(list(QStringLiteral("a.*"), {.IncludeReadOnly = true, .FullPaths = true}),
              (QStringList{root + QStringLiteral("/a.txt")}));
    // The current directory belongs to the whole process, so a listing must leave it as it was.
    EXPECT_EQ(QDir::currentPath(), cwd);
}

// A name that is no UTF-8 is listed by its bytes (each such byte kept as U+DC00 + the
// byte), a folder of such a name entered, and the full path names the file itself.
TEST_F(FolderTree, NamesThatAreNoUtf8AreListedByTheirBytes)
{
    // The bytes 0xFD, 0xFE and 0xFF occur in no valid UTF-8 text. The entries are made with POSIX
    // calls on raw bytes, so no conversion through QString can alter the names.
    const QByteArray folder = QFile::encodeName(root);
    ASSERT_EQ(::mkdir((folder + "/d\xfd").constData(), 0755), 0);
    for (const char* name : {"/n\xfe.txt", "/d\xfd/e\xff.txt"}) {
        const int fd = ::open((folder + name).constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0) << name;
        ::close(fd);
    }
    // In this form the byte 0xFE becomes the single unit U+DCFE, so the expected name is "n",
    // U+DCFE and ".txt".
    const QString file = rtl::DecodeFileName("n\xfe.txt");
    const QString inFolder = rtl::DecodeFileName("d\xfd/e\xff.txt");
    const QStringList names = list(QStringLiteral("*.txt"), {.IncludeReadOnly = true, .Recursive = true});
    EXPECT_TRUE(names.contains(file)) << qPrintable(names.join(u' '));
    EXPECT_TRUE(names.contains(inFolder)) << qPrintable(names.join(u' '));
    // The mask matches one file only, and the size is asserted before full[0] is read.
    const QStringList full = list(QStringLiteral("n*"), {.IncludeReadOnly = true, .FullPaths = true});
    ASSERT_EQ(full.size(), 1);
    // Encoding the listed path has to give back the original bytes, otherwise access() would not
    // find the file.
    EXPECT_EQ(::access(rtl::EncodeFileName(full[0]).constData(), F_OK), 0);
    // Qt's own removal of the folder would not find them by their names.
    shell(QStringLiteral("rm -rf '%1'/n* '%1'/d*").arg(root));
}

TEST_F(FolderTree, MatrixAndDetailedRows)
{
    // The leading row must be gone after the call: two rows are expected, one for the file and one
    // for the folder. Passing no string list makes the matrix the only output.
    TStringMatrix matrix{{QStringLiteral("stale")}};
    ListFolderFiles(root, root, QStringLiteral("*.csv;Sub"),
                    {.IncludeReadOnly = true, .Kind = TFolderListKind::FilesAndFolders}, nullptr, matrix);
    ASSERT_EQ(matrix.size(), 2);
    // The columns are a flag (1 for a file, 0 for a folder), the name, the size and the write
    // time. A folder reports size 0.
    EXPECT_EQ(matrix[0].mid(0, 3), (QStringList{"1", "b.csv", "5"}));
    EXPECT_EQ(matrix[1].mid(0, 3), (QStringList{"0", "Sub", "0"}));
    EXPECT_EQ(matrix[0][3], rtl::DateTimeToStr(GetFileWriteTime(root + QStringLiteral("/b.csv"))));

    rtl::TStringList detailed;
    TStringMatrix unused;
    ListFolderFiles(root, root, QStringLiteral("b.csv"), {.IncludeReadOnly = true, .Detailed = true}, &detailed,
                    unused);
    ASSERT_EQ(detailed.Count(), 1);
    const QString item = detailed[0];
    // A detailed item has fixed columns before the name: one flag character, three time fields of
    // 17 characters at 1, 18 and 35, and the size in 15 digits at 52. The name starts at 67, as 1
    // + 51 + 15 = 67, and its 5 characters make 72 in all.
    EXPECT_EQ(item.size(), 1 + 3 * 17 + 15 + 5);
    EXPECT_EQ(item.left(1), q("1"));
    EXPECT_EQ(item.mid(52, 15), q("000000000000005"));
    EXPECT_EQ(item.mid(67), q("b.csv"));
    // The second time field is the modification time. Its first 14 characters are year to second,
    // which is as fine as this date format goes, so the last three are not compared.
    const QString modified = shell(QStringLiteral("date -r '%1/b.csv' +%Y%m%d%H%M%S").arg(root)).trimmed();
    EXPECT_EQ(item.mid(18, 14), modified);
}

TEST_F(FolderTree, EmptyAndMissingFolders)
{
    rtl::TStringList strings;
    strings.Add(QStringLiteral("kept"));
    TStringMatrix unused;
    const TFolderListOptions everything{.IncludeReadOnly = true, .IncludeHidden = true, .IncludeSystem = true};
    ListFolderFiles(root + QStringLiteral("/nope"), root + QStringLiteral("/nope"), QString(), everything, &strings,
                    unused);
    // A folder that does not exist leaves the caller's list untouched, so "kept" is still there.
    EXPECT_EQ(strings.Count(), 1);
    // A blank folder name is a different case from a missing folder: the list is emptied.
    ListFolderFiles(QStringLiteral(" "), QStringLiteral(" "), QString(), everything, &strings, unused);
    EXPECT_EQ(strings.Count(), 0);
}

TEST(TextEncodings, ReadsEveryEncodingMadeWithIconv)
{
    QTemporaryDir dir;
    // The sample mixes Cyrillic, accented Latin, a dash and a CRLF, so it also shows that line
    // ends come back unchanged.
    const QString text = q("Привіт, café — ü\r\nline 2");
    const QString source = dir.filePath(QStringLiteral("source.txt"));
    writeFile(source, text.toUtf8());
    struct Case {
        const char* name;
        const char* bom;
        const char* iconvTarget;
    };
    // The marks are octal escapes for the shell's printf, hence the doubled backslashes:
    // \357\273\277 is EF BB BF and \377\376 is FF FE. iconv writes no mark when the target names
    // its byte order, so the mark has to be supplied here. The first row has none and must still
    // be read as UTF-8.
    const Case cases[] = {
        {"utf8", "", "UTF-8"},
        {"utf8bom", "\\357\\273\\277", "UTF-8"},
        {"utf16le", "\\377\\376", "UTF-16LE"},
        {"utf16be", "\\376\\377", "UTF-16BE"},
    };
    for (const Case& c : cases) {
        const QString file = dir.filePath(q(c.name));
        // The braces group both commands under one redirection, so the mark and the converted text
        // land in the same file in that order.
        shell(QStringLiteral("{ printf '%1'; iconv -f UTF-8 -t %2 '%3'; } > '%4'")
                  .arg(q(c.bom), q(c.iconvTarget), source, file));
        EXPECT_EQ(ReadTextFile(file), text) << c.name;
    }
    // A mark is skipped also when the caller names the encoding.
    EXPECT_EQ(ReadTextFile(dir.filePath(QStringLiteral("utf8bom")), rtl::TTextEncoding::Utf8), text);

    const QString ansiText = q("Привіт, світ");
    const QString ansiFile = dir.filePath(QStringLiteral("cp1251"));
    writeFile(source, ansiText.toUtf8());
    shell(QStringLiteral("iconv -f UTF-8 -t WINDOWS-1251 '%1' > '%2'").arg(source, ansiFile));
    // The code page is shared by the whole process. The check between setting and restoring is not
    // fatal, so a wrong text still reaches the line that puts the old value back.
    const QString before = rtl::AnsiCodePage();
    rtl::SetAnsiCodePage(QStringLiteral("windows-1251"));
    EXPECT_EQ(ReadTextFile(ansiFile), ansiText);
    rtl::SetAnsiCodePage(before);

    // A missing file is an exception, not an empty text.
    EXPECT_THROW(ReadTextFile(dir.filePath(QStringLiteral("missing"))), rtl::EFOpenError);
}

// A FIFO or a device named as a text file is refused, never waited on or read for ever.
TEST(TextEncodings, ReadsRegularFilesOnly)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe.txt"));
    ASSERT_TRUE(tlytest::makeFifo(fifo));
    struct Case {
        const char* name;
        QString path;
        QString outcome;
    };
    const Case cases[] = {
        {"FIFO", fifo, q("EFOpenError: Cannot open file \"%1\". Not a regular file").arg(fifo)},
        {"device", q("/dev/zero"), q("EFOpenError: Cannot open file \"/dev/zero\". Not a regular file")},
    };
    for (const Case& c : cases) {
        // The helper's result is the exception's class and message as one text, or an empty string
        // if nothing was thrown. /dev/zero never reaches an end, so reading it to the end would
        // not return.
        EXPECT_EQ(tlytest::outcomeOnFifo(c.path, [&] { ReadTextFile(c.path); }), c.outcome) << c.name;
        // Asking for a version is gentler than reading text: the same paths give an empty version
        // and no exception.
        EXPECT_EQ(tlytest::outcomeOnFifo(c.path, [&] { EXPECT_EQ(GetFileVersionString(c.path), QString()); }),
                  QString())
            << c.name;
    }
}

TEST(TextEncodings, DetectAndByName)
{
    // Plain ASCII fits every candidate encoding, so there is no answer; one character beyond ASCII
    // is enough to choose UTF-8.
    EXPECT_FALSE(DetectTextEncoding(q("SELECT 1")).has_value());
    EXPECT_EQ(DetectTextEncoding(q("SELECT 'é'")), rtl::TTextEncoding::Utf8);
    EXPECT_EQ(DetectTextEncoding(q("where x = 'Ж'")), rtl::TTextEncoding::Utf8);
    EXPECT_FALSE(DetectTextEncoding(QString()).has_value());

    struct Case {
        const char* name;
        rtl::TTextEncoding encoding;
        const char* after;
    };
    const Case cases[] = {
        {"utf8", rtl::TTextEncoding::Utf8, "UTF-8"},
        {"Utf-8", rtl::TTextEncoding::Utf8, "UTF-8"},
        {"unicodelittle", rtl::TTextEncoding::Utf16LE, "UTF-16"},
        {"utf-16be", rtl::TTextEncoding::Utf16BE, "utf-16be"},
        {"ascii", rtl::TTextEncoding::Ascii, "ascii"},
        {"latin1", rtl::TTextEncoding::Ansi, "latin1"},
    };
    for (const Case& c : cases) {
        // EncodingByName takes the name by reference and may rewrite it, so each case needs its
        // own variable. Here "utf8" becomes "UTF-8" and "unicodelittle" becomes "UTF-16", while
        // "latin1" stays as given.
        QString name = q(c.name);
        EXPECT_EQ(EncodingByName(name), c.encoding) << c.name;
        EXPECT_EQ(name, q(c.after)) << c.name;
    }
}

TEST(Files, UniqueNamesAndExclusiveTempFiles)
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    writeFile(folder + QStringLiteral("/Report.tmp"), "x");
    writeFile(folder + QStringLiteral("/Report1.tmp"), "x");
    // Report.tmp and Report1.tmp are taken, so 2 is the first free number. Brackets and quotes are
    // stripped from the wanted name. The first flag puts the folder in front, the second keeps the
    // extension, and an empty name falls back to "t".
    EXPECT_EQ(MakeUniqueFileName(folder, q("[Report]"), q(".tmp"), true, true, 0), folder + q("/Report2.tmp"));
    EXPECT_EQ(MakeUniqueFileName(folder + u'/', q("\"Report\""), q(".tmp"), false, false, 0), q("Report2"));
    EXPECT_EQ(MakeUniqueFileName(folder, QString(), q(".tmp"), false, true, 0), q("t.tmp"));
    // With a limit of 6 the number has to fit inside it: "Report1" would have 7 characters, so the
    // stem is cut to "Repor" before the 1 is added.
    EXPECT_EQ(MakeUniqueFileName(folder, q("Report"), q(".tmp"), false, false, 6), q("Repor1"));

    // The temporary folder is taken from TMP. Unlike MakeUniqueFileName, which only proposes a
    // name, CreateUniqueTempFile creates the file, so the second call has to move on from 2 to 3.
    qputenv("TMP", folder.toLocal8Bit());
    const QString first = CreateUniqueTempFile(q("Report"), q(".tmp"));
    const QString second = CreateUniqueTempFile(q("Report"), q(".tmp"));
    qunsetenv("TMP");
    EXPECT_EQ(first, folder + q("/Report2.tmp"));
    EXPECT_EQ(second, folder + q("/Report3.tmp"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(first).constData(), &st), 0);
    // The mask removes the file type bits; what remains must allow reading and writing to the
    // owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(Files, TimesSizesAndVersions)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("f.bin"));
    writeFile(file, "abc");
    // The two times differ, so a function that read the wrong one would be noticed.
    shell(QStringLiteral("touch -m -d '2021-03-04 05:06:07' '%1' && touch -a -d '2022-01-02 03:04:05' '%1'").arg(file));
    EXPECT_EQ(rtl::FormatDateTime(q("yyyy-mm-dd hh:nn:ss"), GetFileWriteTime(file)), q("2021-03-04 05:06:07"));
    EXPECT_EQ(rtl::FormatDateTime(q("yyyy-mm-dd hh:nn:ss"), GetFileAccessTime(file)), q("2022-01-02 03:04:05"));
    // touch cannot set a creation time, so only its presence is checked.
    EXPECT_GT(GetFileCreationTime(file), 0.0);
    EXPECT_GT(GetFileWriteTime(dir.path()), 0.0);
    // Zero stands for "no time" when the path is missing or empty.
    EXPECT_EQ(GetFileWriteTime(dir.filePath(QStringLiteral("missing"))), 0.0);
    EXPECT_EQ(GetFileAccessTime(QString()), 0.0);

    const QString big = dir.filePath(QStringLiteral("big"));
    // The file is extended without writing data. Its size lies above 2^32 (4294967296), so a size
    // kept in 32 bits would come out as 705032704.
    shell(QStringLiteral("truncate -s 5000000000 '%1'").arg(big));
    EXPECT_EQ(GetFileSizeOf(big), Q_INT64_C(5000000000));
    EXPECT_EQ(GetFileSizeOf(file), 3);
    EXPECT_EQ(GetFileSizeOf(dir.filePath(QStringLiteral("missing"))), 0);

    const QString script = tlytest::fixturePath(QStringLiteral("xrcommon/make_pe_version.py"));
    struct Case {
        const char* name;
        const char* translation;
        const char* table;
        const char* expected;
    };
    const Case cases[] = {
        {"us.exe", "040904B0", "040904B0", "1.2.3.4"},
        {"ua.dll", "042204E3", "042204e3", "7.0.1.15"},  // table keys match in any case
        {"none.exe", "none", "040904E4", "2.0"},        // no translation: 040904E4
        {"other.exe", "040904B0", "040904E4", ""},      // no table for the translation
    };
    for (const Case& c : cases) {
        const QString pe = dir.filePath(q(c.name));
        // Where no version can be found, the image still carries 9.9. An empty answer then shows
        // that the lookup found no matching table, not that there was nothing to find.
        const QString version = *c.expected ? q(c.expected) : q("9.9");
        shell(QStringLiteral("python3 '%1' '%2' '%3' %4 %5").arg(script, pe, version, q(c.translation), q(c.table)));
        EXPECT_EQ(GetFileVersionString(pe), q(c.expected)) << c.name;
    }
    // Three bytes of text are no image, which gives an empty version just as a missing file does.
    EXPECT_EQ(GetFileVersionString(file), QString());
    EXPECT_EQ(GetFileVersionString(dir.filePath(QStringLiteral("missing"))), QString());
    EXPECT_EQ(GetFileVersionString(rtl::ProgramFileName()), ProgramVersion());

    // A cut image never reads outside the file: it answers nothing until the whole
    // version block is there.
    QFile whole(dir.filePath(QStringLiteral("us.exe")));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray image = whole.readAll();
    // Counts the cut images that gave a version. Once one has, each longer cut must give it too,
    // so an empty answer is accepted only while the count is zero.
    int answered = 0;
    for (int size = 1; size < image.size(); size += 37) {
        const QString cut = dir.filePath(QStringLiteral("cut.exe"));
        writeFile(cut, image.left(size));
        const QString version = GetFileVersionString(cut);
        EXPECT_TRUE(version.isEmpty() || version == q("1.2.3.4")) << size;
        if (!version.isEmpty()) {
            ++answered;
        } else {
            EXPECT_EQ(answered, 0) << size;
        }
    }
}

TEST(Paths, TrailingSeparatorsAndFolders)
{
    // A root keeps its separator, because "/" or "C:\" without it would name something else.
    EXPECT_EQ(RemoveTrailingBackslash(q("/")), q("/"));
    EXPECT_EQ(RemoveTrailingBackslash(q("C:\\")), q("C:\\"));
    EXPECT_EQ(RemoveTrailingBackslash(q("C:\\Data\\")), q("C:\\Data"));
    EXPECT_EQ(RemoveTrailingBackslash(q("/data/")), q("/data"));
    // An empty path stays empty; adding a separator would turn it into the root folder.
    EXPECT_EQ(AddTrailingBackslash(QString()), QString());
    EXPECT_EQ(AddTrailingBackslash(q("/data")), q("/data/"));
    EXPECT_EQ(AddTrailingBackslash(q("C:\\Data\\")), q("C:\\Data\\"));
    EXPECT_EQ(AppendPathPart(q("/data"), q("a.txt")), q("/data/a.txt"));
    EXPECT_EQ(AppendPathPart(q("/data/"), q("a.txt")), q("/data/a.txt"));
    EXPECT_TRUE(IsFolder(q("/")));
    EXPECT_FALSE(IsFolder(QString()));

    QTemporaryDir dir;
    qputenv("TMP", dir.path().toLocal8Bit());
    EXPECT_EQ(GetTempFolder(), dir.path() + u'/');
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("GetTempFolder"), {""}), (QStringList{dir.path() + u'/'}));
    // A TMP naming no existing folder is passed over, and the result must still be a real folder
    // ending in a separator.
    qputenv("TMP", "/no/such/folder");
    EXPECT_TRUE(IsFolder(GetTempFolder()));
    EXPECT_TRUE(GetTempFolder().endsWith(u'/'));
    qunsetenv("TMP");
    EXPECT_TRUE(GetSystemTempPath().endsWith(u'/'));
}

TEST(TextEncodings, ProbesEndToEnd)
{
    // Each argument gives one line of output, and an undecided encoding prints as an empty line.
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("DetectTextEncoding"), {"SELECT 1", "SELECT 'é'"}),
              (QStringList{"", "UTF-8"}));
    // The line holds the encoding, a tab and the name as EncodingByName left it.
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("EncodingByName"), {"utf8", "latin1"}),
              (QStringList{"UTF-8\tUTF-8", "ANSI\tlatin1"}));
}
