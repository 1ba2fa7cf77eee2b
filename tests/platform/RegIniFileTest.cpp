// The settings store against Qt's settings class, which wrote the files of earlier
// versions: what Qt wrote reads as Qt reads it, and what the store writes is the very
// file Qt writes; hand-written forms; and Qt's typed data, which is never decoded, in
// every spelling Qt would decode, without a large allocation.

#include "platform/RegIniFile.h"
#include "platform/rtl/rtlExceptions.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRect>
#include <QSettings>
#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TLY_ALLOCATIONS_SEEN 1
#include <sanitizer/allocator_interface.h>
#endif
#endif

using rtl::TRegIniFile;

namespace {

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

struct TValue {
    const char* name;
    QString section;
    QString ident;
    QString text;
};

// Texts of every kind Qt escapes, quotes or marks, under names it escapes.
const std::vector<TValue>& values()
{
    static const std::vector<TValue> table = {
        {"a number", QStringLiteral("Settings"), QStringLiteral("Language"), QStringLiteral("2")},
        {"a Boolean", QStringLiteral("Settings"), QStringLiteral("OnlineHelp"), QStringLiteral("true")},
        {"a path with a comma", QStringLiteral("Settings"), QStringLiteral("LastExportFolder"),
         QStringLiteral("/data/R&D, 2026")},
        {"a semicolon alone", QStringLiteral("Settings"), QStringLiteral("ExportTextSeparator"), QStringLiteral(";")},
        {"an equals sign", QStringLiteral("Settings"), QStringLiteral("Equals"), QStringLiteral("a=b")},
        {"blanks around", QStringLiteral("Settings"), QStringLiteral("Blanks"), QStringLiteral("  two  ")},
        {"a tab", QStringLiteral("Settings"), QStringLiteral("Tab"), QStringLiteral("\t")},
        {"CR LF", QStringLiteral("Settings"), QStringLiteral("ExportLineSeparator"), QStringLiteral("\r\n")},
        {"quotes and backslashes", QStringLiteral("Settings"), QStringLiteral("Quotes"),
         QStringLiteral("\"C:\\a b\\\" \\\\")},
        {"control characters and digits after them", QStringLiteral("Settings"), QStringLiteral("Controls"),
         QString(QChar(1)) + QStringLiteral("1f") + QChar(0x1F) + QStringLiteral("A\a\b\f\v") + QChar(0x7F)},
        {"a NUL and a digit", QStringLiteral("Settings"), QStringLiteral("Nul"),
         QStringLiteral("x") + QChar(0) + QStringLiteral("12")},
        {"an at sign first", QStringLiteral("Settings"), QStringLiteral("At"), QStringLiteral("@Variant(x)")},
        {"two at signs first", QStringLiteral("Settings"), QStringLiteral("AtAt"), QStringLiteral("@@")},
        {"Cyrillic and beyond the plane", QStringLiteral("Settings"), QStringLiteral("Words"),
         QStringLiteral("Звіт \U0001F600 ü")},
        {"empty", QStringLiteral("Settings"), QStringLiteral("Empty"), QString()},
        {"a section with a blank", QStringLiteral("Recent Reports"), QStringLiteral("0"), QStringLiteral("/r/a.drq")},
        {"names Qt escapes", QStringLiteral("Ä %"), QStringLiteral("Tallyra (64-bit)/ж"), QStringLiteral("x")},
        {"outside any section", QString(), QStringLiteral("Top"), QStringLiteral("t")},
        {"a section named General", QStringLiteral("General"), QStringLiteral("g"), QStringLiteral("G")},
    };
    return table;
}

QString qtKey(const TValue& v)
{
    return v.section.isEmpty() ? v.ident : v.section + u'/' + v.ident;
}

} // namespace

// Every value as an earlier version wrote it through Qt reads as Qt reads it, and the
// store writes the same values into the very bytes Qt wrote.
TEST(RegIniFile, WhatQtWroteReadsTheSameAndIsWrittenAgainByteForByte)
{
    QTemporaryDir dir;
    const QString byQt = dir.filePath(QStringLiteral("qt.ini"));
    {
        QSettings qt(byQt, QSettings::IniFormat);
        for (const TValue& v : values())
            qt.setValue(qtKey(v), v.text);
        qt.setValue(QStringLiteral("Placement/RPreviewLeft"), -32767);
        qt.setValue(QStringLiteral("Placement/RPreviewMaximized"), false);
        qt.sync();
        ASSERT_EQ(qt.status(), QSettings::NoError);
    }
    const TRegIniFile read(byQt);
    for (const TValue& v : values()) {
        EXPECT_TRUE(read.ValueExists(v.section, v.ident)) << v.name;
        EXPECT_EQ(read.ReadString(v.section, v.ident, QStringLiteral("-")), v.text) << v.name;
    }
    EXPECT_EQ(read.ReadString(QStringLiteral("Placement"), QStringLiteral("RPreviewLeft"), {}), QStringLiteral("-32767"));
    EXPECT_EQ(read.ReadString(QStringLiteral("Placement"), QStringLiteral("RPreviewMaximized"), {}),
              QStringLiteral("false"));

    TRegIniFile written(dir.filePath(QStringLiteral("ours.ini")));
    for (const TValue& v : values())
        written.WriteString(v.section, v.ident, v.text);
    written.WriteInteger(QStringLiteral("Placement"), QStringLiteral("RPreviewLeft"), -32767);
    written.WriteBool(QStringLiteral("Placement"), QStringLiteral("RPreviewMaximized"), false);
    EXPECT_EQ(written.Text().toStdString(), readFile(byQt).toStdString());
}

// Files written by hand: continued lines, quotes anywhere, escapes Qt resolves, blanks,
// comments, a byte-order mark, a name given twice (the later counts), a section
// repeated, and semicolons and commas that are text.
TEST(RegIniFile, HandWrittenLinesReadAsText)
{
    const struct {
        const char* name;
        QByteArray line;
        QString text;
    } cases[] = {
        {"plain", "v=abc", QStringLiteral("abc")},
        {"blanks around", "v =  a b \t ", QStringLiteral("a b")},
        {"quoted blanks kept", "v= \" a \" ", QStringLiteral(" a ")},
        {"quotes in the middle", "v=ab\"c d\"e", QStringLiteral("abc de")},
        {"a quote never closed", "v=\"abc", QStringLiteral("abc")},
        {"a semicolon is text", "v=PDF;/tmp/a;b.pdf", QStringLiteral("PDF;/tmp/a;b.pdf")},
        {"a comma is text", "v=/tmp/a, b", QStringLiteral("/tmp/a, b")},
        {"hex and octal escapes", "v=\\x41\\102\\x416", QStringLiteral("ABЖ")},
        {"an escaped blank at the end stays", "v=a\\x20", QStringLiteral("a ")},
        {"an unknown escape is dropped", "v=a\\qb", QStringLiteral("ab")},
        {"continued after LF", "v=ab\\\ncd", QStringLiteral("abcd")},
        {"continued after CR LF", "v=ab\\\r\ncd", QStringLiteral("abcd")},
        {"two at signs", "v=@@x", QStringLiteral("@x")},
        {"a text of Qt's with a NUL", "v=@String(a\\0b)", QStringLiteral("a") + QChar(0) + QStringLiteral("b")},
        {"an at sign without parentheses", "v=@home", QStringLiteral("@home")},
        {"an at sign not closed", "v=@Variant(abc", QStringLiteral("@Variant(abc")},
        {"UTF-8", "v=\xD0\x97\xD0\xB2\xD1\x96\xD1\x82", QStringLiteral("Звіт")},
    };
    for (const auto& c : cases) {
        const TRegIniFile::TSections sections = TRegIniFile::Parse("[S]\r\nw=1\n  " + c.line + "\n; v=comment\nz=2\n");
        EXPECT_EQ(sections.value(QStringLiteral("S")).value(QStringLiteral("v"), QStringLiteral("<absent>")), c.text)
            << c.name;
        EXPECT_EQ(sections.value(QStringLiteral("S")).value(QStringLiteral("z")), QStringLiteral("2")) << c.name;
        EXPECT_EQ(sections.value(QStringLiteral("S")).value(QStringLiteral("w")), QStringLiteral("1")) << c.name;
    }
    const TRegIniFile::TSections twice =
        TRegIniFile::Parse("\xEF\xBB\xBF; a comment\n[S]\nv=1\n[Recent%20Reports]\n0=a\n[S]\nv=2\nw=3\n[general]\nt=4\n");
    EXPECT_EQ(twice.value(QStringLiteral("S")).value(QStringLiteral("v")), QStringLiteral("2"));
    EXPECT_EQ(twice.value(QStringLiteral("S")).value(QStringLiteral("w")), QStringLiteral("3"));
    EXPECT_EQ(twice.value(QStringLiteral("Recent Reports")).value(QStringLiteral("0")), QStringLiteral("a"));
    EXPECT_EQ(twice.value(QString()).value(QStringLiteral("t")), QStringLiteral("4"));
    EXPECT_EQ(twice.size(), 3);
}

namespace {

// The largest block asked of the allocator while a Watch lives, as the address
// sanitizer's allocator sees it.
std::atomic<size_t> largestBlock{0};
std::atomic<bool> watching{false};

#ifdef TLY_ALLOCATIONS_SEEN
void onAllocation(const volatile void*, size_t size)
{
    if (!watching)
        return;
    size_t seen = largestBlock;
    while (size > seen && !largestBlock.compare_exchange_weak(seen, size)) {
    }
}

void onRelease(const volatile void*) {}
#endif

struct TWatch {
    TWatch()
    {
        largestBlock = 0;
        watching = true;
    }
    ~TWatch() { watching = false; }
};

bool watchAllocations()
{
#ifdef TLY_ALLOCATIONS_SEEN
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(onAllocation, onRelease) != 0;
    return installed;
#else
    return false;
#endif
}

} // namespace

// Qt's typed data in every spelling that Qt resolves to it (checked on the harmless
// rectangle: Qt reads each spelling as one) reads as absent, and the list of 671
// million entries or the date a damaged file holds is never reserved.
TEST(RegIniFile, TypedDataIsNeverDecodedInAnySpelling)
{
    if (!watchAllocations())
        TLY_CHECKER_MISSING("the address sanitizer's allocation hooks");
    {
        const TWatch watch;
        const QByteArray block(1 << 20, 'x');
    }
    ASSERT_GE(largestBlock.load(), size_t(1 << 20)) << "the watch sees no block";
    // Each spelling of "@" + the type's name + "(" and of the closing parenthesis.
    const struct {
        const char* name;
        std::function<QByteArray(const QByteArray&)> open;
        QByteArray close;
    } spellings[] = {
        {"plain", [](const QByteArray& t) { return '@' + t + '('; }, ")"},
        {"quoted whole", [](const QByteArray& t) { return "\"@" + t + '('; }, ")\""},
        {"quoted in part", [](const QByteArray& t) { return "\"@" + t.left(2) + '"' + t.mid(2) + '('; }, ")"},
        // A hex digit after the escape would join it: an empty quote ends the escape.
        {"hex escape", [](const QByteArray& t) { return "\\x40\"\"" + t + '('; }, ")"},
        {"octal escape", [](const QByteArray& t) { return "\\100" + t + '('; }, ")"},
        {"a letter in octal",
         [](const QByteArray& t) { return '@' + t.left(1) + '\\' + QByteArray::number(t[1], 8) + t.mid(2) + '('; },
         ")"},
        {"blanks and a tab first", [](const QByteArray& t) { return " \t@" + t + '('; }, ")"},
        {"continued after LF", [](const QByteArray& t) { return '@' + t.left(2) + "\\\n" + t.mid(2) + '('; }, ")"},
        {"continued after CR LF", [](const QByteArray& t) { return '@' + t.left(2) + "\\\r\n" + t.mid(2) + '('; }, ")"},
        {"continued after LF CR", [](const QByteArray& t) { return '@' + t.left(2) + "\\\n\r" + t.mid(2) + '('; }, ")"},
        {"the closing parenthesis escaped", [](const QByteArray& t) { return '@' + t + '('; }, "\\x29"},
    };
    const QByteArray payloads[][2] = {
        {"Rect", "1 2 3 4"},
        {"Variant", "\\0\\0\\0\\t(\\0\\0\\0\\x7f\\0\\0\\0\\aQString"},
        {"DateTime", "\\0\\0\\0\\xb\\0\\x8\\0\\0\\0"},
        {"ByteArray", "abc"},
        {"Size", "1 2"},
        {"Point", "1 2"},
        {"Invalid", ""},
    };
    QTemporaryDir dir;
    int n = 0;
    for (const auto& s : spellings) {
        for (const auto& [type, payload] : payloads) {
            const QByteArray text = "[Settings]\nExportEncoding=KOI8-R\nLanguage=" + s.open(type) + payload + s.close +
                                    "\nExportLayout=TABLE\n";
            const QString name = QStringLiteral("%1 %2").arg(QLatin1String(s.name), QLatin1String(type));
            const QString path = dir.filePath(QStringLiteral("t%1.ini").arg(++n));
            writeFile(path, text);
            if (type == "Rect") {
                // Qt decodes this spelling: the fixture is one its decoder would see.
                const QSettings qt(path, QSettings::IniFormat);
                EXPECT_EQ(qt.value(QStringLiteral("Settings/Language")).typeId(), QMetaType::QRect) << qPrintable(name);
            }
            std::unique_ptr<TRegIniFile> read;
            {
                const TWatch watch;
                read = std::make_unique<TRegIniFile>(path);
            }
            EXPECT_LT(largestBlock.load(), size_t(64 * 1024)) << qPrintable(name);
            EXPECT_FALSE(read->ValueExists(QStringLiteral("Settings"), QStringLiteral("Language"))) << qPrintable(name);
            EXPECT_EQ(read->ReadString(QStringLiteral("Settings"), QStringLiteral("ExportEncoding"), {}),
                      QStringLiteral("KOI8-R"))
                << qPrintable(name);
            EXPECT_EQ(read->ReadString(QStringLiteral("Settings"), QStringLiteral("ExportLayout"), {}),
                      QStringLiteral("TABLE"))
                << qPrintable(name);
            // Written again, the file holds the values it read and nothing of the rest.
            EXPECT_FALSE(read->Text().contains(type)) << qPrintable(name);
        }
    }
}

// The file is replaced only when the new one is whole: its folders are made, the
// values read back, another program's values stay; a target that is a folder is
// refused and left as it was.
// A file up to the limit is read; one byte more and nothing of it is, without reading
// it whole: the files are sparse, their values at the start.
TEST(RegIniFile, AFileLargerThanTheLimitIsLeftUnread)
{
    QTemporaryDir dir;
    const struct {
        const char* name;
        qint64 size;
        bool oversized;
    } cases[] = {
        {"at the limit", TRegIniFile::MaxFileSize, false},
        {"one byte over", TRegIniFile::MaxFileSize + 1, true},
        {"a gigabyte", qint64(1) << 30, true},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".ini"));
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("[Settings]\nLanguage=2\n\n");
            ASSERT_TRUE(f.resize(c.size)) << c.name;
        }
        const TRegIniFile ini(path);
        EXPECT_EQ(ini.Oversized(), c.oversized) << c.name;
        EXPECT_EQ(ini.ReadString(QStringLiteral("Settings"), QStringLiteral("Language"), QStringLiteral("none")),
                  c.oversized ? QStringLiteral("none") : QStringLiteral("2"))
            << c.name;
        EXPECT_EQ(QFileInfo(path).size(), c.size) << c.name;
    }
    EXPECT_FALSE(TRegIniFile(dir.filePath(QStringLiteral("missing.ini"))).Oversized());
}

TEST(RegIniFile, UpdateFileReplacesTheFileWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Maker/Viewer/6.ini"));
    TRegIniFile ini(path);
    EXPECT_FALSE(QFileInfo::exists(path));
    ini.WriteString(QStringLiteral("Settings"), QStringLiteral("ExportLayout"), QStringLiteral("TABLE"));
    ini.WriteInteger(QStringLiteral("Settings"), QStringLiteral("Language"), 5);
    ini.UpdateFile();
    ASSERT_TRUE(QFileInfo(path).isFile());
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);

    TRegIniFile again(path);
    again.WriteString(QStringLiteral("RecentReportExportFiles"), QStringLiteral("00"), QStringLiteral("PDF;/a.pdf"));
    again.EraseSection(QStringLiteral("Recent Reports"));
    again.UpdateFile();
    const TRegIniFile back(path);
    EXPECT_EQ(back.ReadString(QStringLiteral("Settings"), QStringLiteral("Language"), {}), QStringLiteral("5"));
    EXPECT_EQ(back.ReadString(QStringLiteral("RecentReportExportFiles"), QStringLiteral("00"), {}),
              QStringLiteral("PDF;/a.pdf"));
    EXPECT_EQ(back.ReadSection(QStringLiteral("Settings")),
              (QStringList{QStringLiteral("ExportLayout"), QStringLiteral("Language")}));

    const QString folder = dir.filePath(QStringLiteral("folder.ini"));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/inside")));
    TRegIniFile refused(folder);
    refused.WriteBool(QStringLiteral("S"), QStringLiteral("b"), true);
    EXPECT_THROW(refused.UpdateFile(), rtl::EFCreateError);
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/inside")).isDir());
}
