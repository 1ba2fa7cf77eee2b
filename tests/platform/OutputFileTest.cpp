// Outputs that replace their target only when whole: how each way of ending leaves the
// target and its folder (checked with cmp, stat and ls), which targets are refused,
// the mode a new file gets, links, two writers at once, folders, the working folders
// that name their process, scratch files read back at a position, the signal note, and
// the text standard error shows.

#include "platform/ZipArchive.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlInterrupt.h"
#include "platform/rtl/rtlOutputFile.h"
#include "platform/rtl/rtlStrUtils.h"
#include "platform/rtl/rtlTempFolder.h"

#include "support/OutsideTools.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace rtl;

namespace {

using tlytest::readFile;
using tlytest::writeFile;

// What ls -A shows of a folder: every name, hidden ones included.
QStringList listed(const QString& folder)
{
    return tlytest::runProgram(QStringLiteral("ls"), {QStringLiteral("-A"), folder}).split(u'\n', Qt::SkipEmptyParts);
}

// Whether cmp finds the two files the same.
bool sameBytes(const QString& a, const QString& b)
{
    int status = -1;
    tlytest::runProgram(QStringLiteral("cmp"), {QStringLiteral("-s"), a, b}, &status);
    return status == 0;
}

QString statOf(const QString& format, const QString& path)
{
    return tlytest::runProgram(QStringLiteral("stat"), {QStringLiteral("-c"), format, path}).trimmed();
}

// The signal handlers for the life of the object, the process's own back afterwards.
class TInterruptHandlers {
public:
    // Ignored: the one signal the process starts with ignored.
    explicit TInterruptHandlers(int Ignored = 0)
    {
        for (int i = 0; i < 3; ++i) {
            ::sigaction(signals_[i], nullptr, &saved_[i]);
            std::signal(signals_[i], signals_[i] == Ignored ? SIG_IGN : SIG_DFL);
        }
        InstallInterruptHandlers();
    }
    ~TInterruptHandlers()
    {
        for (int i = 0; i < 3; ++i)
            ::sigaction(signals_[i], &saved_[i], nullptr);
        ResetInterrupt();
    }

private:
    const int signals_[3] = {SIGTERM, SIGINT, SIGHUP};
    struct sigaction saved_[3] {};
};

} // namespace

TEST(OutputFile, TheTargetChangesOnlyWhenTheNewFileIsWhole)
{
    for (const char* checker : {"cmp", "ls", "stat"})
        if (tool(checker).isEmpty())
            TLY_CHECKER_MISSING(checker);
    const QByteArray old = QByteArray("the old report\n").repeated(1000);
    const QByteArray fresh = QByteArray("the new one\n").repeated(3000);
    const struct {
        const char* name;
        std::function<void(TOutputFile&)> end;  // after the fresh bytes are written
        bool replaced;
    } cases[] = {
        {"committed", [](TOutputFile& f) { f.Commit(); }, true},
        {"given up without a commit", [](TOutputFile&) {}, false},
        {"an error before the commit", [](TOutputFile&) { throw EReadError(QStringLiteral("XRR-00004")); }, false},
        {"the disk full while writing",
         [&](TOutputFile& f) {
             const tlytest::TFileSizeLimit full(4096);
             f.WriteBytes(fresh);
             f.Commit();
         },
         false},
        {"a signal before the commit",
         [](TOutputFile& f) {
             const TInterruptHandlers handlers;
             ::raise(SIGTERM);
             f.Commit();
         },
         false},
    };
    QTemporaryDir reference;
    const QString kept = reference.filePath(QStringLiteral("old.pdf"));
    writeFile(kept, old);
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("report.pdf"));
        writeFile(target, old);
        try {
            TOutputFile file(target);
            file.WriteBytes(fresh);
            c.end(file);
        } catch (const Exception& e) {
            EXPECT_FALSE(c.replaced) << c.name << ": " << qPrintable(e.Message());
        }
        if (c.replaced)
            EXPECT_EQ(readFile(target), fresh) << c.name;
        else
            EXPECT_TRUE(sameBytes(target, kept)) << c.name;
        EXPECT_EQ(listed(dir.path()), QStringList{QStringLiteral("report.pdf")}) << c.name << ": nothing beside it";
    }
}

TEST(OutputFile, ATargetThatIsNoRegularFileIsRefusedUntouched)
{
    QTemporaryDir dir;
    const auto path = [&](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
    // A device node like /dev/null's, made here and nowhere else.
    ASSERT_EQ(::mknod(QFile::encodeName(path("null")).constData(), S_IFCHR | 0666, makedev(1, 3)), 0)
        << "mknod needs the test's root rights";
    ASSERT_TRUE(tlytest::makeFifo(path("fifo")));
    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray socketPath = QFile::encodeName(path("socket"));
    std::strncpy(address.sun_path, socketPath.constData(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_TRUE(QDir().mkpath(path("folder")));
    ASSERT_TRUE(QFile::link(path("null"), path("to-device")));
    ASSERT_TRUE(QFile::link(path("nowhere"), path("dangling")));
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"null", "Not a regular file"},       {"fifo", "Not a regular file"},
        {"socket", "Not a regular file"},     {"folder", "Is a directory"},
        {"to-device", "Not a regular file"},  {"dangling", "Not a regular file"},
        {"no-folder/x.pdf", "No such file or directory"},
    };
    const QStringList before = listed(dir.path());
    const QString device = statOf(QStringLiteral("%F %t:%T"), path("null"));
    QStringList targets;
    for (const auto& c : cases) {
        const QString target = path(c.name);
        targets << target;
        try {
            TOutputFile file(target);
            ADD_FAILURE() << c.name << " taken as a target";
        } catch (const EFCreateError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Cannot create file \"%1\". %2").arg(target, QLatin1String(c.reason)))
                << c.name;
        }
    }
    const QStringList probed = tlytest::runProbe(QStringLiteral("CheckOutputTarget"), targets);
    ASSERT_EQ(probed.size(), targets.size());
    for (int i = 0; i < probed.size(); ++i)
        EXPECT_TRUE(probed[i].startsWith(QStringLiteral("!EFCreateError: Cannot create file"))) << qPrintable(probed[i]);
    EXPECT_EQ(statOf(QStringLiteral("%F %t:%T"), path("null")), device);
    EXPECT_EQ(device, QStringLiteral("character special file 1:3"));
    EXPECT_EQ(statOf(QStringLiteral("%F"), path("fifo")), QStringLiteral("fifo"));
    EXPECT_EQ(listed(dir.path()), before) << "nothing was made beside them";
    ::close(listening);
}

TEST(OutputFile, ANewFileGetsThePlainModeAndALinkKeepsPointingAtItsFile)
{
    QTemporaryDir dir;
    for (const mode_t mask : {mode_t(022), mode_t(077), mode_t(027), mode_t(002)}) {
        const mode_t previous = ::umask(mask);
        // What a plain create gives under this mask, beside what an output gives.
        writeFile(dir.filePath(QStringLiteral("plain")), "x");
        {
            TOutputFile file(dir.filePath(QStringLiteral("output")));
            file.WriteBytes("x");
            file.Commit();
        }
        ::umask(previous);
        EXPECT_EQ(statOf(QStringLiteral("%a"), dir.filePath(QStringLiteral("output"))),
                  statOf(QStringLiteral("%a"), dir.filePath(QStringLiteral("plain"))))
            << "umask " << mask;
        QFile::remove(dir.filePath(QStringLiteral("plain")));
        QFile::remove(dir.filePath(QStringLiteral("output")));
    }

    // A link to a regular file: the file is replaced, the link stays a link to it.
    QTemporaryDir elsewhere;
    const QString real = elsewhere.filePath(QStringLiteral("real.txt"));
    writeFile(real, "old");
    const QString link = dir.filePath(QStringLiteral("link.txt"));
    ASSERT_TRUE(QFile::link(real, link));
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("CheckOutputTarget"), {link}), QStringList{real});
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("WriteOutputFile"), {link + QStringLiteral("\t6e6577")}),
              QStringList{QStringLiteral("3")});
    EXPECT_EQ(QFile::symLinkTarget(link), real);
    EXPECT_EQ(readFile(real), QByteArray("new"));
    EXPECT_EQ(listed(elsewhere.path()), QStringList{QStringLiteral("real.txt")});
}

TEST(OutputFile, TwoWritersAtOnceLeaveTheLaterWholeFile)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("same.txt"));
    const QByteArray a = QByteArray("first writer\n").repeated(5000);
    const QByteArray b = QByteArray("second\n").repeated(7000);
    TOutputFile first(target);
    TOutputFile second(target);
    for (int i = 0; i < 5; ++i) {
        first.WriteBytes(a.mid(i * a.size() / 5, a.size() / 5));
        second.WriteBytes(b.mid(i * b.size() / 5, b.size() / 5));
    }
    second.Commit();
    EXPECT_EQ(readFile(target), b);
    first.Commit();
    EXPECT_EQ(readFile(target), a);
    EXPECT_EQ(listed(dir.path()), QStringList{QStringLiteral("same.txt")});
}

TEST(OutputFolder, AFolderTakesTheOldOnesPlaceWhole)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("pictures"));
    ASSERT_TRUE(QDir().mkpath(target));
    writeFile(target + QStringLiteral("/old.png"), "old");
    {
        // Given up: the old folder stays as it was, nothing is left beside it.
        TOutputFolder folder(target);
        writeFile(folder.Path() + QStringLiteral("/new.png"), "new");
    }
    EXPECT_EQ(listed(target), QStringList{QStringLiteral("old.png")});
    EXPECT_EQ(listed(dir.path()), QStringList{QStringLiteral("pictures")});
    for (const char* name : {"pictures", "fresh"}) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        TOutputFolder folder(path);
        writeFile(folder.Path() + QStringLiteral("/a.png"), "a");
        writeFile(folder.Path() + QStringLiteral("/b.png"), "b");
        EXPECT_FALSE(QFile::exists(path + QStringLiteral("/a.png"))) << name << ": not before the commit";
        folder.Commit();
        EXPECT_EQ(listed(path), (QStringList{QStringLiteral("a.png"), QStringLiteral("b.png")})) << name;
    }
    EXPECT_EQ(listed(dir.path()), (QStringList{QStringLiteral("fresh"), QStringLiteral("pictures")}));

    writeFile(dir.filePath(QStringLiteral("file")), "x");
    EXPECT_THROW(TOutputFolder(dir.filePath(QStringLiteral("file"))), EFCreateError);
}

TEST(ProcessTempFolder, FoldersOfProcessesThatAreGoneAreRemoved)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    const QString mine = CreateProcessTempFolder(folder, QStringLiteral("_work"));
    EXPECT_EQ(ProcessOfTempFolder(QFileInfo(mine).fileName(), QStringLiteral("_work")), qint64(::getpid()));
    EXPECT_EQ(statOf(QStringLiteral("%a"), mine), QStringLiteral("700"));
    // A child that made its folder and ended without removing it, as a killed run does.
    const QByteArray base = QFile::encodeName(folder + QStringLiteral("_work_"));
    const pid_t child = ::fork();
    if (child == 0) {
        char name[4096];
        std::snprintf(name, sizeof name, "%s%d_abcdef", base.constData(), int(::getpid()));
        ::_exit(::mkdir(name, 0700) == 0 ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_EQ(status, 0);
    const QString dead = QStringLiteral("_work_%1_abcdef").arg(child);
    ASSERT_TRUE(QFileInfo(folder + dead).isDir());
    writeFile(folder + dead + QStringLiteral("/part.xml"), "x");
    // The parent still runs; other names are not this kind's.
    const QString living = QStringLiteral("_work_%1_ghijkl").arg(::getppid());
    ASSERT_TRUE(QDir().mkpath(folder + living));
    for (const char* other : {"_work_x_abcdef", "_work_12_abc", "_other_1_abcdef"})
        ASSERT_TRUE(QDir().mkpath(folder + QString::fromLatin1(other)));
    EXPECT_EQ(RemoveAbandonedProcessFolders(folder, QStringLiteral("_work")), 1);
    QStringList expected{QFileInfo(mine).fileName(), living, QStringLiteral("_work_x_abcdef"),
                         QStringLiteral("_work_12_abc"), QStringLiteral("_other_1_abcdef")};
    expected.sort();
    QStringList left = listed(folder);
    left.sort();
    EXPECT_EQ(left, expected);
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("ProcessOfTempFolder"),
                                {dead + QStringLiteral("\t_work"), QStringLiteral("_work_x_abcdef\t_work")}),
              (QStringList{QString::number(child), QStringLiteral("0")}));
}

TEST(ScratchFile, ReadsAtAPositionSeeWritesKeptBehindAndLeaveTheStreamWhereItWas)
{
    TScratchFile file;
    const QByteArray head("head of the file");
    file.WriteBuffer(head.constData(), head.size());
    // Larger than the writes a stream keeps behind: it goes to the file at once.
    QByteArray middle(200000, '\0');
    for (qsizetype i = 0; i < middle.size(); ++i)
        middle[i] = char('a' + i % 26);
    file.WriteBuffer(middle.constData(), middle.size());
    file.WriteBuffer("tail", 4);
    const qint64 end = file.Position();
    ASSERT_EQ(end, head.size() + middle.size() + 4);
    char got[8] = {};
    file.ReadAt(5, got, 2);
    EXPECT_EQ(QByteArray(got, 2), QByteArray("of"));
    file.ReadAt(end - 4, got, 4);
    EXPECT_EQ(QByteArray(got, 4), QByteArray("tail"));
    file.ReadAt(head.size() + 100001, got, 3);
    EXPECT_EQ(QByteArray(got, 3), middle.mid(100001, 3));
    EXPECT_EQ(file.Position(), end);
    // The next write goes where the stream was, after the last.
    file.WriteBuffer("more", 4);
    file.ReadAt(end, got, 4);
    EXPECT_EQ(QByteArray(got, 4), QByteArray("more"));
    file.SetPosition(end - 4);
    EXPECT_EQ(file.ReadBytes(8), QByteArray("tailmore"));
    // Past the end, or partly so, is a short read.
    EXPECT_THROW(file.ReadAt(end + 2, got, 4), EReadError);
    EXPECT_THROW(file.ReadAt(end + 8, got, 1), EReadError);
}

TEST(OutputFile, AnArchiveIsWrittenIntoTheOutputAndReadBackByUnzip)
{
    REQUIRE_TOOL("unzip");
    QTemporaryDir dir;
    const QString parts = dir.filePath(QStringLiteral("parts"));
    ASSERT_TRUE(QDir().mkpath(parts + QStringLiteral("/xl")));
    writeFile(parts + QStringLiteral("/[Content_Types].xml"), "<Types/>");
    writeFile(parts + QStringLiteral("/xl/sheet.xml"), QByteArray("<row/>").repeated(20000));
    // A picture deflate cannot shrink: the archive outgrows the small disk below.
    QByteArray noise(20000, '\0');
    for (char& byte : noise)
        byte = char(QRandomGenerator::global()->bounded(256));
    writeFile(parts + QStringLiteral("/xl/image1.png"), noise);
    const QString zip = dir.filePath(QStringLiteral("book.xlsx"));
    writeFile(zip, "an older book");
    ZipFolder(parts, zip, {QStringLiteral("[Content_Types].xml")});
    int status = -1;
    tlytest::runProgram(QStringLiteral("unzip"), {QStringLiteral("-tq"), zip}, &status);
    EXPECT_EQ(status, 0);
    const QString names = tlytest::runProgram(QStringLiteral("unzip"), {QStringLiteral("-Z1"), zip});
    EXPECT_EQ(names.split(u'\n', Qt::SkipEmptyParts),
              (QStringList{QStringLiteral("[Content_Types].xml"), QStringLiteral("xl/image1.png"),
                           QStringLiteral("xl/sheet.xml")}));
    // A disk that fills while the archive is written leaves the older book.
    const QByteArray before = readFile(zip);
    {
        const tlytest::TFileSizeLimit full(2048);
        EXPECT_THROW(ZipFolder(parts, zip), Exception);
    }
    EXPECT_EQ(readFile(zip), before);
    EXPECT_EQ(listed(dir.path()), (QStringList{QStringLiteral("book.xlsx"), QStringLiteral("parts")}));
}

TEST(Interrupt, ASignalIsOnlyNotedAndNamedInTheMessage)
{
    {
        const TInterruptHandlers handlers;
        EXPECT_EQ(InterruptSignal(), 0);
        EXPECT_NO_THROW(CheckInterrupted());
        ::raise(SIGHUP);
        ::raise(SIGTERM);
        EXPECT_EQ(InterruptSignal(), SIGHUP) << "the first one counts";
        try {
            CheckInterrupted();
            ADD_FAILURE() << "no exception";
        } catch (const EInterrupted& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Interrupted by signal HUP"));
        }
    }
    EXPECT_EQ(InterruptSignal(), 0);
    {
        // Started with SIGINT ignored (a background job): it stays ignored.
        const TInterruptHandlers handlers(SIGINT);
        ::raise(SIGINT);
        EXPECT_EQ(InterruptSignal(), 0);
    }
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("InterruptMessage"), {QString::number(SIGTERM), QString::number(SIGINT),
                                                                      QString::number(SIGHUP)}),
              (QStringList{QStringLiteral("Interrupted by signal TERM"), QStringLiteral("Interrupted by signal INT"),
                           QStringLiteral("Interrupted by signal HUP")}));
}

TEST(StrUtils, ControlCharactersAreShownEscaped)
{
    const struct {
        const char* name;
        QString text;
        QString shown;
    } cases[] = {
        {"terminal title and clear", QStringLiteral("/bogus=\x1b]0;t\a\x1b[2J"), QStringLiteral("/bogus=\\x1b]0;t\\a\\x1b[2J")},
        {"NUL and backspace", QString(QChar(0)) + QStringLiteral("a\bb"), QStringLiteral("\\0a\\bb")},
        {"line breaks and tabs stay", QStringLiteral("a\r\nb\nc\td"), QStringLiteral("a\r\nb\nc\td")},
        {"a lone CR would overwrite the line", QStringLiteral("ok\rfake"), QStringLiteral("ok\\rfake")},
        {"DEL and C1 controls", QStringLiteral("x\x7f") + QChar(0x9b) + QStringLiteral("y"), QStringLiteral("x\\x7f\\x9by")},
        {"other text unchanged", QStringLiteral("Дніпро Трейд € \\n"), QStringLiteral("Дніпро Трейд € \\n")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EscapeControlCharacters(c.text), c.shown) << c.name;
    // The probe's own escapes: backslash doubled, ESC and BEL given raw.
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("EscapeControlCharacters"), {QStringLiteral("a\x1b[2Jb\a")}),
              QStringList{QStringLiteral("a\\\\x1b[2Jb\\\\a")});

    // A secret shared with a copy is only let go; the copy keeps its text until it goes.
    QString secret = QStringLiteral("s3cr") + QStringLiteral("et");
    QString copy = secret;
    WipeText(secret);
    EXPECT_TRUE(secret.isEmpty());
    EXPECT_EQ(copy, QStringLiteral("s3cret"));
    QStringList list{copy, QStringLiteral("x")};
    WipeTexts(list);
    EXPECT_TRUE(list.isEmpty());

    // At the end of a secret's use every copy sharing it is overwritten; the program's
    // own texts are left alone.
    const QString given = QStringLiteral("pass") + QStringLiteral("word1");
    const QString kept = given;
    WipeSharedText(given);
    EXPECT_EQ(kept, QString(9, QChar(0)));
    EXPECT_EQ(given, QString(9, QChar(0)));
    const QString literal = QStringLiteral("literal");
    WipeSharedText(literal);
    EXPECT_EQ(literal, QStringLiteral("literal"));
    // Bytes too: a shared copy is only let go.
    QByteArray bytes = QByteArray("k3y") + QByteArray("bytes");
    const QByteArray alias = bytes;
    WipeBytes(bytes);
    EXPECT_TRUE(bytes.isEmpty());
    EXPECT_EQ(alias, QByteArray("k3ybytes"));
}
