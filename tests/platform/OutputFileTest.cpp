// Outputs that replace their target only when whole: how each way of ending leaves the
// target and its folder (checked with cmp, stat and ls), which targets are refused,
// the mode a new file gets, links, two writers at once, folders and a document with its
// folder, what killed runs leave beside a target, the working folders that name their
// process, scratch files read back at a position, the signal note, file names that are
// no UTF-8 (against python3), and the text standard error shows.

#include "platform/ZipArchive.h"
#include "platform/output/FolderLock.h"
#include "platform/output/OutputFile.h"
#include "platform/output/OutputFolder.h"
#include "platform/output/OutputTarget.h"
#include "platform/output/RecordsPlaces.h"
#include "platform/output/SameBytesFiles.h"
#include "platform/output/TemporaryFiles.h"
#include "platform/output/WorkingFolder.h"
#include "platform/output/WorkingNames.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlFileNames.h"
#include "platform/rtl/rtlInterrupt.h"
#include "platform/rtl/rtlRegularFile.h"
#include "platform/rtl/rtlScratchFile.h"
#include "platform/rtl/rtlStrUtils.h"
#include "platform/rtl/rtlSystem.h"

#include "support/OutsideTools.h"
#include "support/QtWarnings.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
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
    // Each name ended by a NUL: a name may hold a line break.
    return tlytest::runProgram(QStringLiteral("ls"), {QStringLiteral("-A"), QStringLiteral("--zero"), folder})
        .split(QChar(0), Qt::SkipEmptyParts);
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

using tlytest::TInterruptHandlers;

// The places of the records of this process and of the probes it runs, private to a
// test for its life: what runs of other tests keep there neither counts among the calls
// a test counts nor is taken for what its runs left.
class TPrivateRecords {
public:
    TPrivateRecords()
    {
        for (const char* name : {"XDG_STATE_HOME", "XDG_RUNTIME_DIR", "TMPDIR"})
            saved_.append({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
        qputenv("XDG_STATE_HOME", QFile::encodeName(places_.filePath(QStringLiteral("state"))));
        qputenv("TMPDIR", QFile::encodeName(places_.path()));
        qunsetenv("XDG_RUNTIME_DIR");
    }
    ~TPrivateRecords()
    {
        for (const auto& [name, set, value] : saved_) {
            if (set)
                qputenv(name, value);
            else
                qunsetenv(name);
        }
    }
    TPrivateRecords(const TPrivateRecords&) = delete;
    TPrivateRecords& operator=(const TPrivateRecords&) = delete;

private:
    struct TSaved {
        const char* Name;
        bool Set;
        QByteArray Value;
    };
    QTemporaryDir places_;
    QList<TSaved> saved_;
};

// xrprobe run with the cases given, under strace that delivers SIGKILL as the process
// enters the Nth call of the system call named: a run killed at that very step. The
// leak checker cannot work under a tracer and is left out. Not with strace's seccomp
// filter, under which it counts no call but the first. The process's status.
// With Refused, renameat2 fails as on a file system that cannot swap two names.
int killedProbe(const QString& Probe, const QString& Case, const QString& Call, int When, bool Refused = false)
{
    int status = -1;
    QStringList arguments{QStringLiteral("ASAN_OPTIONS=detect_leaks=0"), QStringLiteral("strace"),
                          QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                          QStringLiteral("-e"), QStringLiteral("trace=") + Call + (Refused ? QStringLiteral(",renameat2") : QString()),
                          QStringLiteral("-e"), QStringLiteral("inject=%1:signal=KILL:when=%2").arg(Call).arg(When)};
    if (Refused)
        arguments << QStringLiteral("-e") << QStringLiteral("inject=renameat2:error=EINVAL");
    arguments << tlytest::programFolder() + QStringLiteral("/xrprobe") << Probe;
    tlytest::runProgram(QStringLiteral("env"), arguments, &status, Case.toUtf8() + '\n');
    return status;
}

// The journals and records of working nodes in the test's state folder.
QStringList records()
{
    return QDir(QString::fromLocal8Bit(OpenRecordsFolder().Path)).entryList(QDir::Files | QDir::Hidden);
}

// The files below the folder Parts zipped into a new file that replaces Zip once whole.
void zipFolder(const QString& Parts, const QString& Zip, const QStringList& FirstEntries = {})
{
    const TDescriptor parts = OpenNamedFolder(QFile::encodeName(Parts));
    ASSERT_TRUE(parts) << qPrintable(Parts);
    TOutputFile output(Zip);
    ZipFolderAt(parts.Get(), output, Zip, FirstEntries);
    output.Commit();
}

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
    // A name that ends in "/" names a folder, whether there is one or not.
    for (const char* name : {"new.pdf/", "folder/"}) {
        try {
            TOutputFile file(path(name));
            ADD_FAILURE() << name << " taken as a target";
        } catch (const EFCreateError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Cannot create file \"%1\". Is a directory").arg(path(name).chopped(1)))
                << name;
        }
    }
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

// The way to a target is walked a name at a time: a link on the way is followed where
// nobody else could have put it (a folder of root's or the user's alone), refused in a
// folder others may write or a sticky one (naming it, why, and what it leads to) and
// when it has two names; a level in a folder others may write is no link and passes;
// ".." after a link is the parent of where the link led; a link at the target that
// leads along a refused link is refused there; a relative name starts from the current
// folder as the process holds it.
TEST(OutputTarget, TheWayToATargetIsWalkedANameAtATime)
{
    ASSERT_EQ(::geteuid(), 0u) << "another user's link is made with the test's root rights";
    QTemporaryDir dir;
    const auto path = [&](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
    const auto folder = [&](const char* name, mode_t mode) {
        EXPECT_TRUE(QDir().mkpath(path(name)));
        ::chmod(QFile::encodeName(path(name)).constData(), mode);
    };
    folder("own/sub", 0755);
    folder("open/real", 0755);
    ::chmod(QFile::encodeName(path("open")).constData(), 0777);
    folder("sticky", 01777);
    folder("links", 0755);
    ASSERT_TRUE(QFile::link(path("own"), path("linked")));
    ASSERT_TRUE(QFile::link(path("own/sub"), path("linked-sub")));
    ASSERT_TRUE(QFile::link(path("own"), path("open/link")));
    ASSERT_TRUE(QFile::link(path("own"), path("sticky/roots")));
    ASSERT_TRUE(QFile::link(path("own"), path("sticky/theirs")));
    ::lchown(QFile::encodeName(path("sticky/theirs")).constData(), 65534, 65534);
    ASSERT_TRUE(QFile::link(path("own"), path("links/one")));
    ASSERT_EQ(::link(QFile::encodeName(path("links/one")).constData(), QFile::encodeName(path("links/two")).constData()), 0);
    writeFile(path("own/chained.pdf"), "last month's");
    ASSERT_TRUE(QFile::link(path("open/link/chained.pdf"), path("own/chain.pdf")));
    const QString followed = path("own/x.pdf");
    const auto refused = [&](const char* link, const char* why) {
        return QStringLiteral("!The symbolic link \"%1\" %2; to write there, name what it leads to (\"%3\") instead")
            .arg(path(link), QLatin1String(why), path("own"));
    };
    const struct {
        const char* name;
        const char* target;
        QString expected;  // the file written, or "!" and the reason it is refused
    } cases[] = {
        {"a link of root's in a folder of root's", "linked/x.pdf", followed},
        {"a level in a folder others may write", "open/real/x.pdf", path("open/real/x.pdf")},
        {"a link in a folder others may write", "open/link/x.pdf", refused("open/link", "is in a folder others may write")},
        {"root's link in a sticky folder", "sticky/roots/x.pdf", refused("sticky/roots", "is in a folder others may write")},
        {"another user's link in a sticky folder", "sticky/theirs/x.pdf",
         refused("sticky/theirs", "belongs to another user (nobody)")},
        {"a link with two names", "links/two/x.pdf", refused("links/two", "has more than one name")},
        {"\"..\" after a link", "linked-sub/../x.pdf", followed},
        {"a link at the target leading along a refused link", "own/chain.pdf",
         refused("open/link", "is in a folder others may write")},
    };
    for (const auto& c : cases) {
        QString result;
        try {
            result = CheckOutputTarget(path(c.target));
        } catch (const EFCreateError& e) {
            const QString prefix = QStringLiteral("Cannot create file \"%1\". ").arg(path(c.target));
            result = e.Message().startsWith(prefix) ? QLatin1Char('!') + e.Message().mid(prefix.size()) : e.Message();
        }
        EXPECT_EQ(result, c.expected) << c.name;
    }
    // From the current folder as the process holds it: a name without a folder, and one
    // whose folder is a link.
    const QString before = CurrentFolder();
    ASSERT_TRUE(SetCurrentFolder(path("own")));
    EXPECT_EQ(CheckOutputTarget(QStringLiteral("x.pdf")), QStringLiteral("x.pdf"));
    EXPECT_EQ(CheckOutputTarget(QStringLiteral("../linked/sub/x.pdf")), path("own/sub/x.pdf"));
    {
        // What messages show of a document and its pictures folder made there.
        TOutputFile document(QStringLiteral("rel.html"));
        TOutputFolder pictures(document, QStringLiteral("rel_files"));
        EXPECT_EQ(ShownFileName(document.WrittenFile()), path("own/rel.html"));
        EXPECT_TRUE(ShownFileName(pictures.Path()).startsWith(path("own/.rel_files.tly_"))) << qPrintable(pictures.Path());
    }
    ASSERT_TRUE(SetCurrentFolder(before));
}

// Links count towards one limit over the whole look-up, as the system counts them: those
// on the way, those at the target and those along what a link leads to, together. A
// path the kernel resolves is one an output goes through to the file it leads to; one
// the kernel refuses with ELOOP is refused with that reason.
TEST(OutputTarget, LinksCountTowardsOneLimitAsTheSystemCountsThem)
{
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("real"));
    ASSERT_TRUE(QDir().mkpath(real));
    writeFile(real + QStringLiteral("/file.pdf"), "last month's");
    // Count links in Folder, Name + "1" to Name + Count, each to the next and the last
    // to Leads: the first of them.
    const auto chain = [](const QString& folder, const QString& name, int count, const QString& leads) {
        for (int i = 1; i <= count; ++i) {
            const QString at = QStringLiteral("%1/%2%3").arg(folder, name).arg(i);
            const QString to = i == count ? leads : name + QString::number(i + 1);
            EXPECT_EQ(::symlink(QFile::encodeName(to).constData(), QFile::encodeName(at).constData()), 0) << qPrintable(at);
        }
        return QStringLiteral("%1/%2%3").arg(folder, name).arg(1);
    };
    const struct {
        const char* name;
        int way;     // links on the way, to the folder real
        int target;  // links at the target, in real, to file.pdf
        int along;   // links a link at the target leads along, to real, after Target
        bool passes;
    } cases[] = {
        {"40 at the target", 0, 40, 0, true},
        {"41 at the target", 0, 41, 0, false},
        {"40 on the way", 40, 0, 0, true},
        {"41 on the way", 41, 0, 0, false},
        {"20 on the way and 20 at the target", 20, 20, 0, true},
        {"20 on the way and 21 at the target", 20, 21, 0, false},
        {"20 at the target leading along 20", 0, 20, 20, true},
        {"20 at the target leading along 21", 0, 20, 21, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString tag = QStringLiteral("c%1_").arg(++n);
        const QString folder = c.way > 0 ? chain(dir.path(), tag + QStringLiteral("way"), c.way, real) : real;
        QString target = folder + QStringLiteral("/file.pdf");
        if (c.target > 0 && c.along > 0)
            target = chain(dir.path(), tag + QStringLiteral("at"), c.target,
                           chain(dir.path(), tag + QStringLiteral("along"), c.along, real) + QStringLiteral("/file.pdf"));
        else if (c.target > 0)
            target = folder + u'/' +
                     QFileInfo(chain(real, tag + QStringLiteral("at"), c.target, QStringLiteral("file.pdf"))).fileName();
        // What the kernel makes of the path, as it opens it.
        struct stat info {};
        const int kernel = ::stat(QFile::encodeName(target).constData(), &info) == 0 ? 0 : errno;
        EXPECT_EQ(kernel, c.passes ? 0 : ELOOP);
        QString result;
        try {
            result = CheckOutputTarget(target);
        } catch (const EFCreateError& e) {
            result = e.Message();
        }
        EXPECT_EQ(result, c.passes ? real + QStringLiteral("/file.pdf")
                                   : QStringLiteral("Cannot create file \"%1\". Too many levels of symbolic links").arg(target));
    }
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
    writeFile(target + QStringLiteral("/xrrepexp000009.png"), "old");
    {
        // Given up: the old folder stays as it was, nothing is left beside it.
        TOutputFolder folder(target);
        writeFile(folder.Path() + QStringLiteral("/xrrepexp000001.png"), "new");
    }
    EXPECT_EQ(listed(target), QStringList{QStringLiteral("xrrepexp000009.png")});
    EXPECT_EQ(listed(dir.path()), QStringList{QStringLiteral("pictures")});
    for (const char* name : {"pictures", "fresh"}) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        TOutputFolder folder(path);
        writeFile(folder.Path() + QStringLiteral("/xrrepexp000002.png"), "a");
        writeFile(folder.Path() + QStringLiteral("/xrrepexp000003.png"), "b");
        EXPECT_FALSE(QFile::exists(path + QStringLiteral("/xrrepexp000002.png"))) << name << ": not before the commit";
        folder.Commit();
        EXPECT_EQ(listed(path), (QStringList{QStringLiteral("xrrepexp000002.png"), QStringLiteral("xrrepexp000003.png")})) << name;
    }
    EXPECT_EQ(listed(dir.path()), (QStringList{QStringLiteral("fresh"), QStringLiteral("pictures")}));

    writeFile(dir.filePath(QStringLiteral("file")), "x");
    EXPECT_THROW(TOutputFolder(dir.filePath(QStringLiteral("file"))), EFCreateError);
}

TEST(ProcessTempFolder, FoldersOfProcessesThatAreGoneAreRemovedWhereTheirRecordsProveThemOurs)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    const TWorkingFolder working(folder, QStringLiteral("_work"));
    const QString mine = working.Path();
    EXPECT_EQ(ProcessOfTempFolder(QFileInfo(mine).fileName(), QStringLiteral("_work")), qint64(::getpid()));
    EXPECT_EQ(statOf(QStringLiteral("%a"), mine), QStringLiteral("700"));
    // A child that made its folder and ended without removing it, as a killed run does;
    // and one that made a folder of the same pattern by hand, as anyone may (or a
    // folder of ours renamed into it): nothing shows this program made that one.
    const auto childMaking = [&](bool recorded) {
        const pid_t child = ::fork();
        if (child == 0) {
            if (recorded) {
                // Ended at once, as a killed run ends: the folder and its record stay.
                new TWorkingFolder(folder, QStringLiteral("_work"));
            } else {
                const QByteArray name =
                    QFile::encodeName(folder + QStringLiteral("_work_%1_byhand").arg(qint64(::getpid())));
                ::mkdir(name.constData(), 0700);
            }
            ::_exit(0);
        }
        int status = -1;
        EXPECT_EQ(::waitpid(child, &status, 0), child);
        return child;
    };
    const pid_t killed = childMaking(true);
    const pid_t byHand = childMaking(false);
    QStringList made = QDir(folder).entryList({QStringLiteral("_work_%1_*").arg(killed)}, QDir::Dirs);
    ASSERT_EQ(made.size(), 1);
    const QString dead = made.first();
    writeFile(folder + dead + QStringLiteral("/part.xml"), "x");
    const QString lookalike = QStringLiteral("_work_%1_byhand").arg(byHand);
    writeFile(folder + lookalike + QStringLiteral("/precious.txt"), "kept");
    // The parent still runs; other names are not this kind's.
    const QString living = QStringLiteral("_work_%1_ghijkl").arg(::getppid());
    ASSERT_TRUE(QDir().mkpath(folder + living));
    for (const char* other : {"_work_x_abcdef", "_work_12_abc", "_other_1_abcdef"})
        ASSERT_TRUE(QDir().mkpath(folder + QString::fromLatin1(other)));
    tlytest::TWarnings warnings;
    EXPECT_EQ(RemoveAbandonedProcessFolders(folder, QStringLiteral("_work")), 1);
    QStringList expected{QFileInfo(mine).fileName(), living, lookalike, QStringLiteral("_work_x_abcdef"),
                         QStringLiteral("_work_12_abc"), QStringLiteral("_other_1_abcdef")};
    expected.sort();
    QStringList left = listed(folder);
    left.sort();
    EXPECT_EQ(left, expected);
    EXPECT_EQ(readFile(folder + lookalike + QStringLiteral("/precious.txt")), "kept");
    EXPECT_EQ(warnings.Lines, QStringList{QStringLiteral("Left in place: \"%1\" is named like what an interrupted "
                                                        "run leaves, but nothing shows that this program made it.")
                                              .arg(QDir::cleanPath(folder + lookalike))});
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("ProcessOfTempFolder"),
                                {dead + QStringLiteral("\t_work"), QStringLiteral("_work_x_abcdef\t_work")}),
              (QStringList{QString::number(killed), QStringLiteral("0")}));
}

// A "making" journal is written before its node exists, so nothing backs the name it
// gives: a killed run's journal removes the empty node only under a name of the forms
// this program makes under such a journal (a working name or a private folder's name
// carrying the journal's own process number, a page file's name, the folder's lock file
// made under its own name), and anything else it names (a co-user who may write a
// records place of the user's can plant one) is left and named, once: a name the sweep
// judges by its pattern is named by the sweep alone. A journal that gives a name no
// folder holds is named as one this program did not write, and left. A name the journal
// does not give is not its business.
TEST(ProcessTempFolder, AMakingJournalActsOnlyOnANameOfTheFormsItsRunMakes)
{
    const TPrivateRecords privateRecords;
    QTemporaryDir dir;
    const QString folder = dir.path();
    const QString dead = QString::number(tlytest::endedProcess());
    const QString other = QString::number(tlytest::endedProcess());
    enum TLeft { Removed, NamedByTheJournal, NamedByTheSweep };
    const struct {
        QString name;
        bool asFolder;
        TLeft left;
    } cases[] = {
        {QStringLiteral(".scratch.tly_%1_AbCd09").arg(dead), false, Removed},
        {QStringLiteral(".report.pdf.tly_%1_xyzXYZ").arg(dead), false, Removed},
        {QStringLiteral("_xrxlsx_%1_abcdef").arg(dead), true, Removed},
        {QStringLiteral("RPT_0123456789ABCDEF0123456789ABCDEF.tmp"), false, Removed},
        {QStringLiteral("xrdtr.tmp"), false, Removed},
        {QStringLiteral("xrdtr12.tmp"), false, Removed},
        {QString::fromLatin1(FolderLockName), false, Removed},
        {QStringLiteral("empty.conf"), false, NamedByTheJournal},
        {QStringLiteral("mnt-point"), true, NamedByTheJournal},
        {QStringLiteral(".scratch.tly_%1_AbCd09").arg(other), false, NamedByTheJournal},
        {QStringLiteral("_xrxlsx_%1_abcdef").arg(other), true, NamedByTheJournal},
        {QStringLiteral("_work_%1_abcdef").arg(other), true, NamedByTheSweep},
        {QStringLiteral("RPT_0123.tmp"), false, NamedByTheJournal},
        {QStringLiteral("xrdtr012.tmp"), false, NamedByTheJournal},
    };
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &info), 0);
    const QString key = QStringLiteral("%1-%2").arg(quint64(info.st_dev), 0, 16).arg(quint64(info.st_ino), 0, 16);
    const QString records = QString::fromLocal8Bit(OpenRecordsFolder().Path);
    int n = 0;
    const auto journal = [&](const QByteArray& name) {
        const QString path = records + QStringLiteral("/journal-%1-making").arg(++n);
        writeFile(path, QStringLiteral("tallyra-journal making\nhost %1\nprocess %2\nfolder %3\nname %4\nmode 600\n")
                            .arg(QString::fromLatin1(HostName()), dead, key, QString::fromLatin1(name.toHex()))
                            .toUtf8());
        return path;
    };
    for (const auto& c : cases) {
        if (c.asFolder)
            ASSERT_TRUE(QDir().mkpath(folder + u'/' + c.name));
        else
            writeFile(folder + u'/' + c.name, "");
        journal(QFile::encodeName(c.name));
    }
    // A journal that gives a path for a name.
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/sub")));
    writeFile(folder + QStringLiteral("/sub/empty.txt"), "");
    const QString pathJournal = journal("sub/empty.txt");
    // A name of the user's no journal names.
    writeFile(folder + QStringLiteral("/notes.txt"), "");
    tlytest::TWarnings warnings;
    EXPECT_EQ(RemoveAbandonedProcessFolders(folder, QStringLiteral("_work")), 0);
    QStringList left{QStringLiteral("notes.txt"), QStringLiteral("sub")};
    QStringList named{QStringLiteral("Left in place: \"%1\" is a journal this program did not write: the name it gives a "
                                     "node (\"sub/empty.txt\") is no name in a folder.")
                          .arg(pathJournal)};
    for (const auto& c : cases) {
        if (c.left == Removed)
            continue;
        left << c.name;
        named << (c.left == NamedByTheJournal
                      ? QStringLiteral("Left in place: \"%1/%2\" is named in the journal of a node's making there, but "
                                       "it is no name that run of this program gives a node.")
                      : QStringLiteral("Left in place: \"%1/%2\" is named like what an interrupted run leaves, but "
                                       "nothing shows that this program made it."))
                     .arg(folder, c.name);
    }
    left.sort();
    named.sort();
    warnings.Lines.sort();
    QStringList listedNow = listed(folder);
    listedNow.sort();
    EXPECT_EQ(listedNow, left);
    EXPECT_EQ(warnings.Lines, named);
    EXPECT_EQ(QDir(records).entryList(QDir::Files), QStringList{QFileInfo(pathJournal).fileName()})
        << "each journal dropped but the one this program did not write";
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/sub/empty.txt")));
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("MadeUnderMakingJournal"),
                                {QStringLiteral(".owner.tly_12_Ab0cD9\t12"), QStringLiteral(".owner.tly_12_Ab0cD9\t13"),
                                 QStringLiteral("tly-runtime_12_Ab0cD9\t12"), QStringLiteral("xrdtr99.tmp\t0"),
                                 QStringLiteral("notes.txt\t12")}),
              (QStringList{QStringLiteral("True"), QStringLiteral("False"), QStringLiteral("True"), QStringLiteral("True"),
                           QStringLiteral("False")}));
}

// A private folder its run holds locked while it lives (a runtime folder of a run's own,
// made where no record can be kept) is proven left by its lock alone: a folder of the
// user's own of mode 0700 (which the run gives it only once locked), with the name of
// the kind, whose lock can be taken, goes whole. One whose lock a run holds stays, and
// so does one of another mode, which is named as what only looks like a leftover.
TEST(ProcessTempFolder, AFolderItsRunHeldLockedIsProvenLeftByItsFreeLock)
{
    const TPrivateRecords privateRecords;
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    const TWorkingFolder working(folder, QStringLiteral("_held"), TWorkingFolders::Locked);
    EXPECT_EQ(statOf(QStringLiteral("%a"), working.Path()), QStringLiteral("700"));
    const TDescriptor another(::open(QFile::encodeName(working.Path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(another);
    EXPECT_NE(::flock(another.Get(), LOCK_EX | LOCK_NB), 0) << "held by its run";
    const QString dead = QString::number(tlytest::endedProcess());
    const QString left = QStringLiteral("_held_%1_abcdef").arg(dead);
    const QString heldOne = QStringLiteral("_held_%1_ghijkl").arg(dead);
    const QString open = QStringLiteral("_held_%1_mnopqr").arg(dead);
    ASSERT_TRUE(QDir().mkpath(folder + left + QStringLiteral("/inner")));
    writeFile(folder + left + QStringLiteral("/inner/socket-like"), "x");
    ASSERT_TRUE(QDir().mkpath(folder + heldOne));
    ASSERT_TRUE(QDir().mkpath(folder + open));
    for (const QString& name : {left, heldOne})
        ASSERT_EQ(::chmod(QFile::encodeName(folder + name).constData(), 0700), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder + open).constData(), 0755), 0);
    const TDescriptor holder(::open(QFile::encodeName(folder + heldOne).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_EQ(::flock(holder.Get(), LOCK_EX | LOCK_NB), 0);
    tlytest::TWarnings warnings;
    EXPECT_EQ(RemoveAbandonedProcessFolders(folder, QStringLiteral("_held"), TWorkingFolders::Locked), 1);
    QStringList expected{QFileInfo(working.Path()).fileName(), heldOne, open};
    expected.sort();
    QStringList now = listed(folder);
    now.sort();
    EXPECT_EQ(now, expected);
    EXPECT_EQ(warnings.Lines, QStringList{QStringLiteral("Left in place: \"%1\" is named like what an interrupted run "
                                                        "leaves, but nothing shows that this program made it.")
                                              .arg(QDir::cleanPath(folder + open))});
}

// What a run keeps in the temporary folder is made through the folder held, without a
// name: the folder swapped for a link once held gets nothing of it, nor does the folder
// the link leads to; walked again, a link that others could have put on its way is
// refused, named with the reason and the way out.
TEST(TemporaryFiles, AFileIsMadeWithoutANameInTheFolderHeldAndALinkOthersCouldHavePutIsRefused)
{
    const TPrivateRecords records;
    QTemporaryDir dir;
    const QString team = dir.filePath(QStringLiteral("team"));
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(team + QStringLiteral("/tmp")));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_EQ(::chmod(QFile::encodeName(team).constData(), 0777), 0);
    const THeldFolder held = HoldTemporaryFolder(team + QStringLiteral("/tmp"));
    ASSERT_TRUE(held) << qPrintable(held.Reason());
    ASSERT_TRUE(QDir(team).rename(QStringLiteral("tmp"), QStringLiteral("moved")));
    ASSERT_TRUE(QFile::link(elsewhere, team + QStringLiteral("/tmp")));
    const TUnnamedFile made = MakeUnnamedFile(held.Fd.Get(), [] { return WorkingName("scratch"); });
    ASSERT_TRUE(made) << std::strerror(made.Error);
    struct stat info {};
    ASSERT_EQ(::fstat(made.Fd.Get(), &info), 0);
    EXPECT_EQ(info.st_nlink, 0u);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_TRUE(made.Name.isEmpty());
    EXPECT_EQ(made.Owner, std::optional<uid_t>(::geteuid()));
    EXPECT_EQ(WriteAllTo(made.Fd.Get(), "pages", 5), 0);
    EXPECT_EQ(ShownOwnerOfNewNodes(held.Fd.Get()), std::optional<uid_t>(::geteuid()));
    EXPECT_EQ(listed(team + QStringLiteral("/moved")), QStringList());
    EXPECT_EQ(listed(elsewhere), QStringList());
    const THeldFolder refused = HoldTemporaryFolder(team + QStringLiteral("/tmp"));
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.Reason(), QStringLiteral("The symbolic link \"%1/tmp\" is in a folder others may write; to write "
                                               "there, name what it leads to (\"%2\") instead")
                                    .arg(team, elsewhere));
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

// Out of descriptors (a low ulimit -n), a scratch file that cannot be made is named as
// what it is, a temporary file in its folder, with the system's reason: never the
// folder as if it were the file.
TEST(ScratchFile, OneThatCannotBeMadeIsNamedAsATemporaryFileInItsFolder)
{
    struct TLimit {
        rlimit saved{};
        TLimit() { ::getrlimit(RLIMIT_NOFILE, &saved); }
        ~TLimit() { ::setrlimit(RLIMIT_NOFILE, &saved); }
    } restore;
    // One made first: the sanitizer's checks of its type need no descriptor later.
    { const TScratchFile first; }
    // Descriptors above a gap, as some job runners pass them (10 and 251).
    struct TInherited {
        QList<int> opened;
        TInherited()
        {
            for (const int number : {10, 251})
                if (::fcntl(number, F_GETFD) < 0) {
                    const int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
                    if (null >= 0 && ::dup2(null, number) == number)
                        opened << number;
                    ::close(null);
                }
        }
        ~TInherited()
        {
            for (const int number : opened)
                ::close(number);
        }
    } inherited;
    // Up to the lowest free descriptor: the next one is refused, whatever descriptors
    // the test was started with above it (a job runner may pass some).
    const int lowestFree = ::fcntl(0, F_DUPFD, 0);
    ASSERT_GE(lowestFree, 0);
    ::close(lowestFree);
    const rlimit low{rlim_t(lowestFree), restore.saved.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    try {
        TScratchFile file;
        ADD_FAILURE() << "made without a descriptor";
    } catch (const EWriteError& e) {
        ::setrlimit(RLIMIT_NOFILE, &restore.saved);
        EXPECT_EQ(e.Message(), QStringLiteral("Cannot create a temporary file in \"%1\". Too many open files")
                                   .arg(QDir::cleanPath(TempFolder())));
    }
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
    zipFolder(parts, zip, {QStringLiteral("[Content_Types].xml")});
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
        EXPECT_THROW(zipFolder(parts, zip), Exception);
    }
    EXPECT_EQ(readFile(zip), before);
    EXPECT_EQ(listed(dir.path()), (QStringList{QStringLiteral("book.xlsx"), QStringLiteral("parts")}));
}

TEST(Interrupt, ASignalIsOnlyNotedAndNamedInTheMessage)
{
    // The descriptor an event loop watches turns readable with the note.
    const auto woken = [] {
        pollfd watched{InterruptDescriptor(), POLLIN, 0};
        return ::poll(&watched, 1, 0) == 1;
    };
    {
        const TInterruptHandlers handlers;
        EXPECT_EQ(InterruptSignal(), 0);
        EXPECT_NO_THROW(CheckInterrupted());
        ASSERT_GE(InterruptDescriptor(), 0);
        EXPECT_FALSE(woken());
        ::raise(SIGHUP);
        EXPECT_EQ(InterruptSignal(), SIGHUP);
        EXPECT_TRUE(woken());
        try {
            CheckInterrupted();
            ADD_FAILURE() << "no exception";
        } catch (const EInterrupted& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Interrupted by signal HUP"));
        }
        // A write that is part of ending (the settings) is not stopped; the note stays.
        {
            const TInterruptChecksHeld held;
            const TInterruptChecksHeld nested;
            EXPECT_NO_THROW(CheckInterrupted());
        }
        EXPECT_THROW(CheckInterrupted(), EInterrupted);
        EXPECT_EQ(InterruptSignal(), SIGHUP);
    }
    EXPECT_EQ(InterruptSignal(), 0);
    {
        // Started with SIGINT ignored (a background job): it stays ignored.
        const TInterruptHandlers handlers(SIGINT);
        ::raise(SIGINT);
        EXPECT_EQ(InterruptSignal(), 0);
        EXPECT_FALSE(woken()) << "quiet again once the note is forgotten";
    }
    // A second signal ends the process at once, as the signal's default does, whatever
    // it is doing: also after a first of another kind, and once the first was forgotten
    // for a later run. Handlers installed anew take the next one for a first one.
    enum TAfterFirst { Nothing, Forgotten, InstalledAnew };
    const struct {
        const char* name;
        int first;
        TAfterFirst after;
        int second;
        bool ends;
    } seconds[] = {
        {"the same signal", SIGTERM, Nothing, SIGTERM, true},
        {"another signal", SIGHUP, Nothing, SIGINT, true},
        {"after the first was forgotten", SIGINT, Forgotten, SIGHUP, true},
        {"after the handlers were installed anew", SIGTERM, InstalledAnew, SIGHUP, false},
    };
    for (const auto& c : seconds) {
        const pid_t child = ::fork();
        if (child == 0) {
            InstallInterruptHandlers();
            ::raise(c.first);
            if (InterruptSignal() != c.first)
                ::_exit(10);
            if (c.after != Nothing)
                ResetInterrupt();
            if (c.after == InstalledAnew)
                InstallInterruptHandlers();
            ::raise(c.second);
            ::_exit(InterruptSignal() == c.second ? 0 : 11);
        }
        int status = -1;
        ASSERT_EQ(::waitpid(child, &status, 0), child) << c.name;
        if (c.ends) {
            EXPECT_TRUE(WIFSIGNALED(status)) << c.name << ": ended with " << WEXITSTATUS(status);
            EXPECT_EQ(WTERMSIG(status), c.second) << c.name;
        } else {
            EXPECT_TRUE(WIFEXITED(status)) << c.name << ": ended by signal " << WTERMSIG(status);
            EXPECT_EQ(WEXITSTATUS(status), 0) << c.name;
        }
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
    // A name's line breaks and tabs are no layout of the message: escaped too, so that
    // a name someone chose never shows as a line of the program's own.
    EXPECT_EQ(EscapeControlCharacters(QStringLiteral("a\r\nb\nc\td"), false), QStringLiteral("a\\r\\nb\\nc\\td"));
    EXPECT_EQ(ShownFileName(QStringLiteral("/tmp/.x\nInterrupted by signal TERM\n.tly_1_AAAAAA")),
              QStringLiteral("/tmp/.x\\nInterrupted by signal TERM\\n.tly_1_AAAAAA"));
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

namespace {

// What ls -AR shows of a tree: every name below it, hidden ones included.
QString tree(const QString& folder)
{
    return tlytest::runProgram(QStringLiteral("ls"), {QStringLiteral("-AR"), folder});
}

// A folder that stands for what a link may lead to: a file and a sub-folder with one.
void makeVictim(const QString& folder)
{
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/sub")));
    writeFile(folder + QStringLiteral("/own.txt"), "the victim's own file");
    writeFile(folder + QStringLiteral("/sub/deep.txt"), "and one below");
}


// An HTML document and its pictures folder as an earlier export left them.
void makeOldPair(const QString& document, const QString& pictures)
{
    writeFile(document, "old document");
    ASSERT_TRUE(QDir().mkpath(pictures));
    writeFile(pictures + QStringLiteral("/xrrepexp000009.png"), "old picture");
}

} // namespace

TEST(FileNames, BytesThatAreNoUtf8AreKeptAsPythonKeepsThem)
{
    REQUIRE_TOOL("python3");
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"ASCII", "report.drq"},
        {"UTF-8 Cyrillic", "\xd0\x97\xd0\xb2\xd1\x96\xd1\x82.drq"},
        {"a Latin-1 byte", "rep\xff.drq"},
        {"a sequence cut short at the end", "caf\xc3"},
        {"a sequence cut short by ASCII", "a\xe2\x82z"},
        {"an overlong slash", "a\xc0\xaf" "b"},
        {"an encoded surrogate", "x\xed\xa0\x80y"},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80"},
        {"a stray continuation beside a character", "\x80\xc3\xa9\xbf"},
        {"a four-byte character", "\xf0\x9f\x98\x80.pdf"},
    };
    QStringList hexes;
    for (const auto& c : cases)
        hexes << QString::fromLatin1(c.bytes.toHex());
    // Python's file-name decoding keeps each byte that is no UTF-8 as U+DC80 + the byte.
    const char* script =
        "import sys\n"
        "for h in sys.argv[1:]:\n"
        "    print(bytes.fromhex(h).decode('utf-8', 'surrogateescape').encode('utf-16-be', 'surrogatepass').hex())\n";
    int status = -1;
    const QStringList python =
        tlytest::runProgram(QStringLiteral("python3"), QStringList{QStringLiteral("-c"), QString::fromLatin1(script)} + hexes,
                            &status)
            .split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(python.size(), qsizetype(std::size(cases)));
    const QStringList decoded = tlytest::runProbe(QStringLiteral("DecodeFileName"), hexes);
    const QStringList encoded = tlytest::runProbe(QStringLiteral("EncodeFileName"), hexes);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        EXPECT_EQ(decoded.value(qsizetype(i)).toLower(), python[qsizetype(i)]) << c.name;
        EXPECT_EQ(encoded.value(qsizetype(i)).toLower(), hexes[qsizetype(i)]) << c.name << ": the same bytes again";
        EXPECT_EQ(EncodeFileName(DecodeFileName(c.bytes)), c.bytes) << c.name;
    }
    // Standard error shows such a byte as the byte.
    EXPECT_EQ(EscapeControlCharacters(DecodeFileName("rep\xff.drq")), QStringLiteral("rep\\xff.drq"));
    // A name as the user gave it: absolute, but with its slashes, "." and ".." as given;
    // a name the program resolved is cleaned of its empty and "." names, its ".." kept
    // (a link before it leads elsewhere than its text says). A report's cell escapes only
    // the bytes that are no text.
    const QString here = CurrentFolder();
    EXPECT_EQ(ShownNameAsGiven(QStringLiteral("ts//")), here + QStringLiteral("/ts//"));
    EXPECT_EQ(ShownNameAsGiven(QStringLiteral("/a/./b/../c.pdf/.")), QStringLiteral("/a/./b/../c.pdf/."));
    EXPECT_EQ(ShownNameAsGiven(DecodeFileName("d\xfe\n.pdf")), here + QStringLiteral("/d\\xfe\\n.pdf"));
    EXPECT_EQ(ShownFileName(QStringLiteral("/a/./b/../c.pdf/.")), QStringLiteral("/a/b/../c.pdf"));
    EXPECT_EQ(ShownFileName(QStringLiteral("//a//b/")), QStringLiteral("/a/b"));
    EXPECT_EQ(ShownFileName(QStringLiteral("/")), QStringLiteral("/"));
    EXPECT_EQ(EscapeKeptBytes(DecodeFileName("f\xfe\t.txt")), QStringLiteral("f\\xfe\t.txt"));
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("ShownNameAsGiven"), {QStringLiteral("2f612f2f62fe2f2e")}),
              QStringList{QStringLiteral("/a//b\\\\xfe/.")});
    // A name made on disk by its bytes is found by them.
    QTemporaryDir dir;
    const QString name = dir.path() + u'/' + DecodeFileName("rep\xff.drq");
    writeFile(dir.filePath(QStringLiteral("plain")), "x");
    ASSERT_EQ(::link(QFile::encodeName(dir.filePath(QStringLiteral("plain"))).constData(), EncodeFileName(name).constData()), 0);
    EXPECT_EQ(FileKindOf(name), TFileKind::File);
    EXPECT_EQ(FileKindOf(dir.path() + u'/' + DecodeFileName("rep\xef\xbf\xbd.drq")), TFileKind::None)
        << "the name Qt's codec would make is another";
    // Qt's own removal of the folder would not find it by its name.
    EXPECT_EQ(::unlink(EncodeFileName(name).constData()), 0);
}

// The old folder is removed when the new one takes its place: a link there, a node of
// another kind or another user's folder is refused before anything is made, and what
// it leads to stays as it was.
TEST(OutputFolder, ALinkOrANodeThatIsNoFolderOfOursIsRefusedUntouched)
{
    ASSERT_EQ(::geteuid(), 0u) << "another user's folder is made with the test's root rights";
    QTemporaryDir dir;
    const auto path = [&](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
    makeVictim(path("victim"));
    writeFile(path("victim.txt"), "a file a link leads to");
    ASSERT_TRUE(QFile::link(path("victim"), path("to-folder_files")));
    ASSERT_TRUE(QFile::link(path("victim.txt"), path("to-file_files")));
    ASSERT_TRUE(QFile::link(path("nowhere"), path("dangling_files")));
    writeFile(path("file_files"), "a plain file");
    ASSERT_TRUE(tlytest::makeFifo(path("fifo_files")));
    makeVictim(path("theirs_files"));
    ASSERT_EQ(::chown(QFile::encodeName(path("theirs_files")).constData(), 65534, 65534), 0);
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"to-folder_files", "Is a symbolic link"}, {"to-file_files", "Is a symbolic link"},
        {"dangling_files", "Is a symbolic link"},  {"file_files", "Not a directory"},
        {"fifo_files", "Not a directory"},         {"theirs_files", "Not a folder of this user"},
    };
    const QString before = tree(dir.path());
    for (const auto& c : cases) {
        const QString target = path(c.name);
        const QString message = QStringLiteral("Cannot create file \"%1\". %2").arg(target, QLatin1String(c.reason));
        try {
            TOutputFolder folder(target);
            ADD_FAILURE() << c.name << " taken as a target";
        } catch (const EFCreateError& e) {
            EXPECT_EQ(e.Message(), message) << c.name;
        }
    }
    EXPECT_EQ(tree(dir.path()), before) << "nothing was made, moved or removed";
}

// The old folder goes only by the pictures an export writes there: anything else in it
// (a tree or a link someone who may write the folder moved in, a file of another name)
// stays, the folder with it under the name it was set aside under, named with what it
// holds by this output and every later one in that folder until it is moved out, when
// the next output removes the folder. A link swapped into the target's place after the
// check is refused at the commit, as it is at the check, and stays with what it leads to.
TEST(OutputFolder, TheOldFolderGoesOnlyByThePicturesAnExportWritesThere)
{
    QTemporaryDir dir;
    const QString outside = dir.filePath(QStringLiteral("outside"));
    makeVictim(outside);
    const QString before = tree(outside);
    const QString target = dir.filePath(QStringLiteral("report_files"));
    ASSERT_TRUE(QDir().mkpath(target + QStringLiteral("/nested")));
    {
        TOutputFolder folder(target);
        writeFile(folder.Path() + QStringLiteral("/xrrepexp000001.png"), "new");
        // Swapped for a link to the outside folder after the check.
        ASSERT_TRUE(QDir(target).removeRecursively());
        ASSERT_TRUE(QFile::link(outside, target));
        try {
            folder.Commit();
            ADD_FAILURE() << "a link taken as the folder to replace";
        } catch (const EFCreateError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Cannot create file \"%1\". Is a symbolic link").arg(target));
        }
    }
    EXPECT_EQ(QFileInfo(target).symLinkTarget(), outside);
    EXPECT_EQ(tree(outside), before);
    EXPECT_EQ(listed(dir.path()), (QStringList{QStringLiteral("outside"), QStringLiteral("report_files")}));
    // An old pair whose folder of pictures (as many as a picture a row leaves, which go
    // while the folder is read) someone moved a tree, a link and a file of another name
    // into. Runs as processes: the record that keeps it this program's is held until
    // its maker ends.
    ASSERT_TRUE(QFile::remove(target));
    ASSERT_TRUE(QDir().mkpath(target));
    for (int i = 1; i <= 3000; ++i)
        writeFile(target + QStringLiteral("/xrrepexp%1.png").arg(i, 6, 10, QLatin1Char('0')), "p");
    writeFile(target + QStringLiteral("/xrrepexp0000012.jpg"), "seven digits: a picture too");
    ASSERT_TRUE(QDir().rename(outside, target + QStringLiteral("/moved-in")));
    ASSERT_TRUE(QFile::link(target + QStringLiteral("/moved-in"), target + QStringLiteral("/xrrepexp000001.jpg")));
    writeFile(target + QStringLiteral("/notes.txt"), "the user's notes");
    ASSERT_TRUE(QDir().mkpath(target + QStringLiteral("/xrrepexp999999.png")));
    const QStringList foreign{QStringLiteral("moved-in"), QStringLiteral("notes.txt"), QStringLiteral("xrrepexp000001.jpg"),
                              QStringLiteral("xrrepexp999999.png")};
    const QString document = dir.filePath(QStringLiteral("report.html"));
    writeFile(document, "old document");
    const auto aside = [&] { return listed(dir.path()).filter(QRegularExpression(QStringLiteral("^\\.report_files\\.tly_"))); };
    // What a probe prints, standard error with it.
    const auto probed = [&](const QString& name, const QStringList& arguments) {
        return tlytest::runProgram(QStringLiteral("sh"),
                                   QStringList{QStringLiteral("-c"), QStringLiteral("printf '%s\\n' \"$2\" | \"$1\" \"$0\" 2>&1"),
                                               name, tlytest::programFolder() + QStringLiteral("/xrprobe"),
                                               arguments.join(u'\t')});
    };
    const QString committed = probed(QStringLiteral("CommitTogether"),
                                     {document, QStringLiteral("6e6577"), target, QStringLiteral("xrrepexp000004.png"),
                                      QStringLiteral("6e65776572")});
    EXPECT_EQ(listed(target), QStringList{QStringLiteral("xrrepexp000004.png")});
    ASSERT_EQ(aside().size(), 1) << qPrintable(committed);
    const QString kept = dir.filePath(aside().first());
    EXPECT_EQ(listed(kept), foreign);
    const QString named = QStringLiteral("Left in place: \"%1\" holds what this program does not write there (\"moved-in\", "
                                         "\"notes.txt\", \"xrrepexp000001.jpg\", \"xrrepexp999999.png\"); it is removed "
                                         "once that is moved out of it.")
                              .arg(kept);
    EXPECT_EQ(committed.trimmed(), named);
    ASSERT_TRUE(QDir().rename(kept + QStringLiteral("/moved-in"), outside));
    EXPECT_EQ(tree(outside), before);
    ASSERT_TRUE(QDir().rename(outside, kept + QStringLiteral("/moved-in")));
    // Every later output in that folder names it, until what it holds is moved out.
    const QStringList next{dir.filePath(QStringLiteral("next.txt")), QStringLiteral("6e657874")};
    for (int round = 0; round < 2; ++round)
        EXPECT_EQ(probed(QStringLiteral("WriteOutputFile"), next), named + QStringLiteral("\n4\n")) << round;
    for (const QString& name : foreign)
        ASSERT_TRUE(QDir().rename(kept + u'/' + name, dir.filePath(QStringLiteral("back-") + name)));
    EXPECT_EQ(probed(QStringLiteral("WriteOutputFile"), next), QStringLiteral("4\n"));
    EXPECT_TRUE(aside().isEmpty());
    EXPECT_EQ(records(), QStringList());
}

// A document and the folder of its pictures: until both are whole and on the disk the
// old pair stays, and a document that cannot take its place puts the old folder back.
TEST(OutputFolder, ADocumentAndItsFolderAreReplacedAsOne)
{
    enum class TEnd { Committed, Signal, DocumentBlocked, FolderSwapped };
    const struct {
        const char* name;
        TEnd end;
    } cases[] = {
        {"both whole", TEnd::Committed},
        {"a signal before the commit", TEnd::Signal},
        {"the document's place taken by a folder", TEnd::DocumentBlocked},
        {"the new folder swapped for another under its working name", TEnd::FolderSwapped},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString document = dir.filePath(QStringLiteral("report.html"));
        const QString pictures = dir.filePath(QStringLiteral("report_files"));
        makeOldPair(document, pictures);
        try {
            TOutputFile file(document);
            file.WriteBytes("new document");
            TOutputFolder folder(file, pictures);
            writeFile(folder.Path() + QStringLiteral("/xrrepexp000001.png"), "new picture");
            const TInterruptHandlers handlers;
            if (c.end == TEnd::Signal)
                ::raise(SIGTERM);
            if (c.end == TEnd::DocumentBlocked) {
                ASSERT_TRUE(QFile::remove(document));
                ASSERT_TRUE(QDir().mkpath(document + QStringLiteral("/in-the-way")));
            }
            if (c.end == TEnd::FolderSwapped) {
                // As someone who may write the folder would: the new folder moved away,
                // another put under its name.
                ASSERT_TRUE(QDir().rename(folder.Path(), dir.filePath(QStringLiteral("moved"))));
                ASSERT_TRUE(QDir().mkpath(folder.Path()));
                writeFile(folder.Path() + QStringLiteral("/theirs.png"), "theirs");
            }
            CommitTogether(file, folder);
            EXPECT_EQ(c.end, TEnd::Committed) << c.name << ": no failure";
        } catch (const Exception& e) {
            EXPECT_NE(c.end, TEnd::Committed) << c.name << ": " << qPrintable(e.Message());
            if (c.end == TEnd::FolderSwapped) {
                EXPECT_EQ(e.Message(), QStringLiteral("Cannot create file \"%1\". It was changed by someone else "
                                                      "while this program wrote it")
                                           .arg(pictures));
                // Theirs is left where they put it; what was written is emptied where it went.
                const QStringList beside = listed(dir.path()).filter(QStringLiteral(".report_files.tly_"));
                ASSERT_EQ(beside.size(), 1);
                EXPECT_EQ(listed(dir.filePath(beside.first())), QStringList{QStringLiteral("theirs.png")});
                EXPECT_EQ(listed(dir.filePath(QStringLiteral("moved"))), QStringList());
                QDir(dir.filePath(beside.first())).removeRecursively();
                QDir(dir.filePath(QStringLiteral("moved"))).removeRecursively();
            }
        }
        const bool replaced = c.end == TEnd::Committed;
        EXPECT_EQ(listed(pictures), QStringList{replaced ? QStringLiteral("xrrepexp000001.png") : QStringLiteral("xrrepexp000009.png")}) << c.name;
        if (c.end != TEnd::DocumentBlocked)
            EXPECT_EQ(readFile(document), replaced ? QByteArray("new document") : QByteArray("old document")) << c.name;
        EXPECT_EQ(listed(dir.path()), (QStringList{QStringLiteral("report.html"), QStringLiteral("report_files")}))
            << c.name << ": nothing beside them";
    }
}

// What runs killed while they worked left beside a target goes with the next output
// made in that folder, where the records of the runs' working nodes prove that this
// program made them: a new pictures folder a run filled, a new file given its working
// name. What only looks like such a leftover stays, named on standard error: a file and
// a folder of the user's own that someone else renamed into the pattern (anyone who
// may write the folder can), and one an older version's run left, whose record carries
// no lock. So does what a process that still runs, another user or another name has
// there.
TEST(OutputFile, WhatKilledRunsLeftBesideATargetIsRemovedByTheNextOutputWhereItsRecordsProveIt)
{
    REQUIRE_TOOL("strace");
    ASSERT_EQ(::geteuid(), 0u) << "another user's leftover is made with the test's root rights";
    QTemporaryDir dir;
    const auto path = [&](const QString& name) { return dir.filePath(name); };
    // A run killed with its new document under its working name and its new pictures
    // folder filled, as they were to go to the disk.
    const QString commit = QStringList{path(QStringLiteral("report.html")), QStringLiteral("6e6577"),
                                       path(QStringLiteral("report_files")), QStringLiteral("xrrepexp000001.png"),
                                       QStringLiteral("706963")}
                               .join(u'\t');
    EXPECT_NE(killedProbe(QStringLiteral("CommitTogether"), commit, QStringLiteral("syncfs"), 1), 0);
    const QStringList killed = listed(dir.path());
    ASSERT_EQ(killed.size(), 2) << qPrintable(killed.join(u' '));
    EXPECT_TRUE(killed[0].startsWith(QLatin1String(".report.html.tly_")) &&
                killed[1].startsWith(QLatin1String(".report_files.tly_")))
        << qPrintable(killed.join(u' '));
    // The user's own notes and folder, renamed into the pattern by someone else.
    const QString dead = QString::number(tlytest::endedProcess());
    // Its name given a line break that would pass for a line of the program's own.
    const QString renamedFile = QStringLiteral(".notes\nInterrupted by signal TERM\n.txt.tly_%1_AAAAAA").arg(dead);
    const QString renamedFolder = QStringLiteral(".precious.tly_%1_BBBBBB").arg(dead);
    writeFile(path(renamedFile), "the user's notes");
    makeVictim(path(renamedFolder));
    const QString victim = tree(path(renamedFolder));
    const QString living = QString::number(::getppid());
    const QStringList kept{
        QStringLiteral(".report.pdf.tly_%1_stuvwx").arg(living),  // its process still runs
        QStringLiteral(".report.pdf.tly_%1_theirs").arg(dead),    // another user's
        QStringLiteral(".report.pdf.tly_%1_linked").arg(dead),    // a link, not ours to judge
        QStringLiteral(".report.pdf.backup"),                     // a name of the user's own
        QStringLiteral(".report.pdf.tly_%1_toolong").arg(dead),   // not the six random characters
        QStringLiteral("report.pdf.tly_%1_unhidd").arg(dead),     // not hidden
    };
    for (const QString& name : kept) {
        if (name.endsWith(QLatin1String("linked")))
            ASSERT_TRUE(QFile::link(path(renamedFile), path(name)));
        else
            writeFile(path(name), "kept");
    }
    ASSERT_EQ(::chown(QFile::encodeName(path(kept[1])).constData(), 65534, 65534), 0);
    // A leftover of a run of an older version, whose record (of the format before) its
    // run held no lock on: a free lock proves nothing of its maker, so it is only named.
    const QString older = QStringLiteral(".older.pdf.tly_%1_OLDVER").arg(dead);
    writeFile(path(older), "an older version's");
    struct statx node {};
    ASSERT_EQ(::statx(AT_FDCWD, QFile::encodeName(path(older)).constData(), AT_SYMLINK_NOFOLLOW,
                      STATX_INO | STATX_BTIME, &node),
              0);
    struct stat folderInfo {};
    ASSERT_EQ(::stat(QFile::encodeName(dir.path()).constData(), &folderInfo), 0);
    const quint64 device = makedev(node.stx_dev_major, node.stx_dev_minor);
    const QString olderRecord = QStringLiteral("node-%1-%2").arg(device, 0, 16).arg(quint64(node.stx_ino), 0, 16);
    writeFile(QString::fromLocal8Bit(OpenRecordsFolder().Path) + u'/' + olderRecord,
              QStringLiteral("tallyra-working-node 1\nhost %1\nprocess %2\nnode %3-%4-%5.%6\nfolder %7-%8\nname %9\n")
                  .arg(QString::fromLatin1(HostName()), dead)
                  .arg(device, 0, 16)
                  .arg(quint64(node.stx_ino), 0, 16)
                  .arg(node.stx_btime.tv_sec)
                  .arg(node.stx_btime.tv_nsec)
                  .arg(quint64(folderInfo.st_dev), 0, 16)
                  .arg(quint64(folderInfo.st_ino), 0, 16)
                  .arg(QString::fromLatin1(QFile::encodeName(older).toHex()))
                  .toUtf8());
    // A file of a folder committed as a whole is written in place and looks at nothing.
    WriteNewFileIn(AT_FDCWD, QFile::encodeName(path(QStringLiteral("picture.png"))), path(QStringLiteral("picture.png")),
                   "a picture");
    EXPECT_EQ(listed(dir.path()).size(), 2 + 2 + kept.size() + 1 + 1);
    tlytest::TWarnings warnings;
    {
        TOutputFile file(path(QStringLiteral("report.pdf")));
        file.WriteBytes("new");
        file.Commit();
    }
    QStringList expected = kept + QStringList{renamedFile, renamedFolder, older, QStringLiteral("picture.png"),
                                              QStringLiteral("report.pdf")};
    expected.sort();
    EXPECT_EQ(listed(dir.path()), expected);
    EXPECT_EQ(readFile(path(renamedFile)), "the user's notes");
    EXPECT_EQ(tree(path(renamedFolder)), victim);
    QStringList named;
    for (const QString& name : {renamedFile, renamedFolder, older})
        named << QStringLiteral("Left in place: \"%1\" is named like what an interrupted run leaves, but nothing "
                                "shows that this program made it.")
                     .arg(path(name).replace(u'\n', QStringLiteral("\\n")));
    warnings.Lines.sort();
    named.sort();
    EXPECT_EQ(warnings.Lines, named);
    EXPECT_EQ(records(), QStringList{olderRecord}) << "the records of what was removed went with it";
    QFile::remove(QString::fromLocal8Bit(OpenRecordsFolder().Path) + u'/' + olderRecord);
}

// A run killed at any step of the commit of a document and its pictures folder leaves
// a state that the next output in that folder puts right: the old pair, whole, when it
// was killed before the new document had its place, else the new pair; nothing else
// beside them (no lock file, whatever the old folder's removal had come to), and no
// journal left. The journal of a commit over an old pair is written as the pictures
// folder is made, and again whole before the folders change places. Both ways of
// changing the folders' places: at once, and, where the file system cannot swap two
// names, the old one stepping aside first, once a folder of the commit's own was
// renamed to see that the file system keeps what a folder holds.
TEST(OutputFolder, ACommitKilledAtAnyStepLeavesTheOldPairOrTheNewOneOnceTheNextOutputComes)
{
    REQUIRE_TOOL("strace");
    const TPrivateRecords privateRecords;
    const struct {
        const char* step;
        const char* call;
        int when;
        bool refused;  // renameat2 refused: the old folder steps aside
        int journals;  // those it leaves: of the commit, and of the making of a node
        bool replaced;
    } cases[] = {
        {"before the new document has a name", "linkat", 1, false, 1, false},
        {"once the new folder is made, before its record", "flock", 3, false, 2, false},
        {"while the new folder goes to the disk", "syncfs", 1, false, 1, false},
        {"while the folder's lock file is made", "renameat2", 1, false, 1, false},
        {"once the journal is written whole", "fsync", 3, false, 1, false},
        {"before the folders change places", "renameat2", 3, false, 1, false},
        {"before the document takes its place", "renameat", 8, false, 1, false},
        {"once the document has its place", "unlinkat", 5, false, 1, true},
        {"while the old folder's pictures are removed", "unlinkat", 6, false, 1, true},
        {"before the old folder itself goes", "unlinkat", 7, false, 1, true},
        {"before the journal goes", "unlinkat", 8, false, 1, true},
        {"once the journal is gone, before the new folder's record goes", "unlinkat", 9, false, 0, true},
        {"stepping aside: while a folder of its own is renamed, to see that it keeps what it holds", "renameat", 11,
         true, 1, false},
        {"stepping aside: before the old folder steps aside", "renameat", 12, true, 1, false},
        {"stepping aside: the old folder aside, the new one not in its place", "renameat", 13, true, 1, false},
        {"stepping aside: before the document takes its place", "renameat", 14, true, 1, false},
        {"stepping aside: once the document has its place", "unlinkat", 11, true, 1, true},
        {"stepping aside: while the old folder is removed", "unlinkat", 12, true, 1, true},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString document = dir.filePath(QStringLiteral("report.html"));
        const QString pictures = dir.filePath(QStringLiteral("report_files"));
        makeOldPair(document, pictures);
        const QString commit = QStringList{document, QString::fromLatin1(QByteArray("new document").toHex()), pictures,
                                           QStringLiteral("xrrepexp000001.png"), QString::fromLatin1(QByteArray("new picture").toHex())}
                                   .join(u'\t');
        EXPECT_NE(killedProbe(QStringLiteral("CommitTogether"), commit, QString::fromLatin1(c.call), c.when, c.refused), 0)
            << c.step;
        // Killed at the step the case names, not at another that the count reaches.
        EXPECT_EQ(records().filter(QStringLiteral("journal-")).size(), c.journals) << c.step;
        // The next output made in the folder.
        EXPECT_EQ(tlytest::runProbe(QStringLiteral("WriteOutputFile"), {dir.filePath(QStringLiteral("next.txt")) +
                                                                        QStringLiteral("\t6e657874")}),
                  QStringList{QStringLiteral("4")});
        EXPECT_EQ(listed(dir.path()),
                  (QStringList{QStringLiteral("next.txt"), QStringLiteral("report.html"), QStringLiteral("report_files")}))
            << c.step;
        EXPECT_EQ(listed(pictures), QStringList{c.replaced ? QStringLiteral("xrrepexp000001.png") : QStringLiteral("xrrepexp000009.png")})
            << c.step;
        EXPECT_EQ(readFile(document), c.replaced ? QByteArray("new document") : QByteArray("old document")) << c.step;
        EXPECT_EQ(records(), QStringList()) << c.step;
    }
}

// The lock on replacing files in a folder is a file there that those who may write the
// folder open, and they alone: its rights follow the folder's writers (this user and
// the folder's owner; the folder's group, everyone, or the users its access ACL names,
// where they may write it), so that a mere reader of the folder, who cannot open it, holds up nothing, and
// every writer waits its turn. A run that holds it keeps another waiting, a signal
// ends the wait at once, and it goes with its holder.
TEST(OutputFolder, TheFolderLockIsTheirsWhoMayWriteTheFolderAndASignalEndsTheWait)
{
    REQUIRE_TOOL("flock");
    REQUIRE_TOOL("setpriv");
    REQUIRE_TOOL("setfacl");
    REQUIRE_TOOL("getfacl");
    ASSERT_EQ(::geteuid(), 0u) << "the reader runs as another user";
    REQUIRE_TOOL("/usr/bin/python3");
    // Where another user can reach it.
    QTemporaryDir dir(QStringLiteral("/tmp/tly-lock-XXXXXX"));
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    const struct {
        const char* name;
        mode_t folder;
        const char* acl;     // given to the folder, when any
        const char* lock;    // the lock file's mode while held
        const char* nobody;  // what nobody finds opening it while held
        uid_t owner;         // of the folder
    } modes[] = {
        {"the owner's", 0755, nullptr, "600", "denied", 0},
        {"the group's", 02775, nullptr, "660", "denied", 0},
        {"everyone's", 01777, nullptr, "666", "held", 0},
        {"nobody's by an access ACL alone", 0755, "u:65534:rwx", "660", "held", 0},
        {"nobody's, its owner, as well as this user's", 0755, nullptr, "660", "held", 65534},
    };
    for (const auto& m : modes) {
        const QString path = dir.filePath(QString::fromLatin1(m.name).replace(u' ', u'-'));
        ASSERT_TRUE(QDir().mkpath(path));
        // A group nobody is in.
        ::chown(QFile::encodeName(path).constData(), m.owner, 12345);
        ::chmod(QFile::encodeName(path).constData(), m.folder);
        if (m.acl)
            tlytest::runProgram(QStringLiteral("setfacl"), {QStringLiteral("-m"), QString::fromLatin1(m.acl), path});
        const TDescriptor folder(::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        ASSERT_TRUE(folder);
        const QString lockFile = path + u'/' + QString::fromLatin1(FolderLockName);
        {
            const TFolderLock mine(folder.Get(), std::nullopt);
            ASSERT_TRUE(mine.Held());
            EXPECT_EQ(statOf(QStringLiteral("%a %g"), lockFile), QStringLiteral("%1 12345").arg(QString::fromLatin1(m.lock)))
                << m.name;
            if (m.acl || m.owner != 0) {
                EXPECT_TRUE(tlytest::runProgram(QStringLiteral("getfacl"), {QStringLiteral("-n"), lockFile})
                                .contains(QStringLiteral("user:65534:rw-")))
                    << m.name;
            }
            EXPECT_FALSE(TFolderLock(folder.Get(), std::nullopt).Held()) << "one run at a time";
            // Only those who may write the folder may open the lock, and wait.
            const QString tried = tlytest::runProgram(
                QStringLiteral("setpriv"),
                {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
                 // Debian's own: a python of root's own may lie where nobody cannot reach it.
                 QStringLiteral("/usr/bin/python3"), QStringLiteral("-c"),
                 QStringLiteral("import fcntl, os, sys\n"
                                "try:\n fd = os.open(sys.argv[1], os.O_RDWR | os.O_NONBLOCK)\n"
                                "except PermissionError:\n print('denied'); sys.exit()\n"
                                "try:\n fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB); print('taken')\n"
                                "except BlockingIOError:\n print('held')\n"),
                 lockFile});
            EXPECT_EQ(tried.trimmed(), QString::fromLatin1(m.nobody)) << m.name;
        }
        EXPECT_FALSE(QFileInfo::exists(lockFile)) << "gone with its holder";
        EXPECT_TRUE(TFolderLock(folder.Get(), std::nullopt).Held()) << "let go with its holder";
    }
    // Held by another process: a signal ends the wait at once.
    const QString path = dir.filePath(QStringLiteral("the-owner's"));
    const TDescriptor folder(::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const TFolderLock mine(folder.Get(), std::nullopt);
    QProcess holder;
    holder.start(QStringLiteral("flock"), {path + u'/' + QString::fromLatin1(FolderLockName), QStringLiteral("sleep"),
                                           QStringLiteral("60")});
    ASSERT_TRUE(holder.waitForStarted());
    const TInterruptHandlers handlers;
    ::raise(SIGTERM);
    try {
        const TFolderLock waiting(folder.Get(), path);
        ADD_FAILURE() << "taken while held";
    } catch (const EInterrupted& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Interrupted by signal TERM"));
    }
    holder.kill();
    holder.waitForFinished();
}

// The lock file goes with its holder only where this program made it: a file of the
// user's that someone renamed to its name, another user's file of that name in a
// sticky folder, an empty one (as an older version left) serve as the lock and stay as
// they were; one that a killed run of this program left is taken and removed.
TEST(OutputFolder, ALockFileIsRemovedOnlyWhereThisProgramMadeIt)
{
    ASSERT_EQ(::geteuid(), 0u) << "another user's file is made with the test's root rights";
    QTemporaryDir dir;
    const struct {
        const char* name;
        mode_t folder;
        QByteArray content;  // of the file under the lock's name, when not this program's
        uid_t owner;
    } cases[] = {
        {"the user's budget, renamed there", 0777, "the user's budget\n", 0},
        {"another user's file in a sticky folder", 01777, "nobody's\n", 65534},
        {"an empty file", 0755, "", 0},
        {"a lock a killed run of this program left", 0755, {}, 0},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name).replace(u' ', u'-'));
        ASSERT_TRUE(QDir().mkpath(path));
        ::chmod(QFile::encodeName(path).constData(), c.folder);
        const QString lockFile = path + u'/' + QString::fromLatin1(FolderLockName);
        const TDescriptor folder(::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        ASSERT_TRUE(folder);
        const bool ours = c.content.isNull();
        if (ours) {
            // Ended holding it, as a killed run ends.
            const pid_t child = ::fork();
            if (child == 0) {
                new TFolderLock(folder.Get(), std::nullopt);
                ::_exit(0);
            }
            int status = -1;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(QFileInfo::exists(lockFile)) << c.name;
        } else {
            writeFile(lockFile, c.content);
            ASSERT_EQ(::chown(QFile::encodeName(lockFile).constData(), c.owner, c.owner), 0);
        }
        {
            const TFolderLock lock(folder.Get(), path);
            EXPECT_TRUE(lock.Held()) << c.name;
            EXPECT_FALSE(TFolderLock(folder.Get(), std::nullopt).Held()) << c.name << ": it locks all the same";
        }
        if (ours) {
            EXPECT_FALSE(QFileInfo::exists(lockFile)) << c.name;
        } else {
            EXPECT_EQ(readFile(lockFile), c.content) << c.name;
            EXPECT_EQ(QFileInfo(lockFile).ownerId(), c.owner) << c.name;
        }
        EXPECT_EQ(listed(path).filter(QStringLiteral("tallyra")).size(), ours ? 0 : 1) << c.name << ": nothing beside it";
    }
}

// Only another run's lock means waiting: a lock file that cannot be made, opened or
// locked ends the wait at once, naming it and the system's reason. The state folder
// plays no part in it.
TEST(OutputFolder, ALockFileThatCannotBeUsedEndsTheWaitAtOnce)
{
    ASSERT_EQ(::geteuid(), 0u) << "a read-only folder is mounted";
    struct TStateHome {
        QByteArray saved = qgetenv("XDG_STATE_HOME");
        ~TStateHome() { qputenv("XDG_STATE_HOME", saved); }
    } restore;
    // Below a file: no state folder can be made there.
    qputenv("XDG_STATE_HOME", "/dev/null/state");
    QTemporaryDir dir;
    const struct {
        const char* name;
        std::function<void(const QString& lock)> plant;
        const char* reason;
    } cases[] = {
        {"a folder", [](const QString& lock) { QDir().mkpath(lock); }, "Is a directory"},
        {"a FIFO", [](const QString& lock) { ::mkfifo(QFile::encodeName(lock).constData(), 0666); },
         "Not a regular file"},
        {"a link", [](const QString& lock) { QFile::link(QStringLiteral("/etc/passwd"), lock); },
         "Is a symbolic link"},
    };
    int number = 0;
    for (const auto& c : cases) {
        const QString path = dir.filePath(QString::number(++number));
        ASSERT_TRUE(QDir().mkpath(path));
        const QString lock = path + u'/' + QString::fromLatin1(FolderLockName);
        c.plant(lock);
        const TDescriptor folder(::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        QElapsedTimer clock;
        clock.start();
        try {
            const TFolderLock waiting(folder.Get(), path);
            ADD_FAILURE() << c.name << ": taken";
        } catch (const EFCreateError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Cannot replace files in the folder \"%1\": its lock file \"%2\" cannot "
                                                  "be used. %3")
                                       .arg(path, lock, QString::fromLatin1(c.reason)))
                << c.name;
        }
        EXPECT_LT(clock.elapsed(), FolderLockWaitSeconds * 1000 / 2) << c.name << ": at once";
    }
    // Without a state folder the lock works all the same.
    const TDescriptor folder(::open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    EXPECT_TRUE(TFolderLock(folder.Get(), std::nullopt).Held());
}

// The state folder is trusted only as it is reached: a level at a time from the root,
// refused where a level is another user's or others may write it (a sticky one of
// root's is fine, and so is one only the user's own group may write, that group having
// no other member), a link followed only where root or the user made it in a level so
// trusted, never in the state folder's own two levels; made again when removed. Where
// it is refused, the records go to a private folder of the runtime or temporary folder,
// or last of /tmp, and the state folder's refusal is kept for the message that may need
// it.
TEST(WorkingRecords, TheStateFolderIsTrustedLevelByLevelAndMadeAgainWhenRemoved)
{
    ASSERT_EQ(::geteuid(), 0u) << "another user's folder is made with the test's root rights";
    struct TStateHome {
        QByteArray saved = qgetenv("XDG_STATE_HOME");
        ~TStateHome() { qputenv("XDG_STATE_HOME", saved); }
    } restore;
    QTemporaryDir dir(QStringLiteral("/tmp/tly-state-XXXXXX"));
    const QString base = dir.path();
    REQUIRE_TOOL("setfacl");
    // Owner and group: root's group has root alone for a member, a user-private group.
    const auto folder = [&](const QString& name, mode_t mode, uid_t owner = 0, gid_t group = 0) {
        const QString path = base + u'/' + name;
        EXPECT_TRUE(QDir().mkpath(path));
        ::chown(QFile::encodeName(path).constData(), owner, owner == 0 ? group : owner);
        ::chmod(QFile::encodeName(path).constData(), mode);
        return path;
    };
    const struct {
        const char* name;
        std::function<QString()> home;  // the state home, made as the case asks
        int refusal;                    // 0: trusted
    } cases[] = {
        {"private", [&] { return folder(QStringLiteral("private"), 0700); }, 0},
        {"below a sticky folder everyone may write",
         [&] {
             folder(QStringLiteral("sticky"), 01777);
             return folder(QStringLiteral("sticky/mine"), 0700);
         },
         0},
        {"below a folder others may write",
         [&] {
             folder(QStringLiteral("open"), 0777);
             return folder(QStringLiteral("open/mine"), 0700);
         },
         OthersMayWriteError},
        {"below another user's folder",
         [&] {
             folder(QStringLiteral("theirs"), 0755, 65534);
             return folder(QStringLiteral("theirs/mine"), 0700);
         },
         NotOwnFolderError},
        {"through a link of the user's in a trusted level",
         [&] {
             folder(QStringLiteral("real"), 0700);
             QFile::link(base + QStringLiteral("/real"), base + QStringLiteral("/linked"));
             return base + QStringLiteral("/linked");
         },
         0},
        {"through another user's link",
         [&] {
             folder(QStringLiteral("target"), 0700);
             const QByteArray link = QFile::encodeName(base + QStringLiteral("/theirlink"));
             ::symlink(QFile::encodeName(base + QStringLiteral("/target")).constData(), link.constData());
             ::lchown(link.constData(), 65534, 65534);
             return base + QStringLiteral("/theirlink");
         },
         SymbolicLinkError},
        {"its own level a link",
         [&] {
             const QString home = folder(QStringLiteral("ownlink"), 0700);
             folder(QStringLiteral("elsewhere"), 0700);
             QFile::link(base + QStringLiteral("/elsewhere"), home + QStringLiteral("/tallyra-viewer"));
             return home;
         },
         SymbolicLinkError},
        {"its own level open to a group with other members",
         [&] {
             const QString home = folder(QStringLiteral("group"), 0700);
             folder(QStringLiteral("group/tallyra-viewer"), 0770, 0, 12345);
             return home;
         },
         OthersMayWriteError},
        {"below a level open to the user's own group alone",
         [&] {
             folder(QStringLiteral("upg"), 0775);
             return folder(QStringLiteral("upg/mine"), 0775);
         },
         0},
        {"below a level of the user's own group that an ACL opens to another user",
         [&] {
             const QString open = folder(QStringLiteral("acl"), 0770);
             tlytest::runProgram(QStringLiteral("setfacl"), {QStringLiteral("-m"), QStringLiteral("u:65534:rwx"), open});
             return folder(QStringLiteral("acl/mine"), 0700);
         },
         OthersMayWriteError},
    };
    for (const auto& c : cases) {
        const QString home = c.home();
        qputenv("XDG_STATE_HOME", QFile::encodeName(home));
        TRecordsRefusal refusal;
        const TRecordsFolder records = OpenRecordsFolder(&refusal);
        const QByteArray state = QFile::encodeName(home + QStringLiteral("/tallyra-viewer/working"));
        EXPECT_EQ(refusal.StatePath, state) << c.name;
        EXPECT_EQ(records.Path == state, c.refusal == 0) << c.name << ": " << records.Path.constData();
        EXPECT_TRUE(records.Fd) << c.name << ": a private place elsewhere";
        EXPECT_EQ(refusal.Error, c.refusal) << c.name << ": " << qPrintable(FileErrorReason(refusal.Error));
    }
    // No runtime folder, and a temporary folder others may write: the user's place in
    // /tmp takes the records, the last of the places.
    {
        const TPrivateRecords elsewhere;
        qputenv("XDG_STATE_HOME", QFile::encodeName(base + QStringLiteral("/open/mine")));
        qputenv("TMPDIR", QFile::encodeName(base + QStringLiteral("/open")));
        TRecordsRefusal refusal;
        EXPECT_EQ(OpenRecordsFolder(&refusal).Path, "/tmp/tallyra-viewer-" + QByteArray::number(::geteuid()) + "/working");
        EXPECT_EQ(refusal.Places.size(), 2) << "the state folder and the temporary folder's place, refused";
    }
    // Removed while the program runs: made again when next needed.
    qputenv("XDG_STATE_HOME", QFile::encodeName(base + QStringLiteral("/private")));
    const QString made = QString::fromLocal8Bit(OpenRecordsFolder().Path);
    ASSERT_TRUE(QDir(base + QStringLiteral("/private/tallyra-viewer")).removeRecursively());
    EXPECT_EQ(QString::fromLocal8Bit(OpenRecordsFolder().Path), made);
    EXPECT_EQ(statOf(QStringLiteral("%a %U"), made), QStringLiteral("700 root"));
}

// Who besides the user may put a name into a folder decides whether a link found there
// is followed: only where nobody else may (its owner, its mode, a user-private group and
// its access ACL, read through a descriptor with search permission only), never in a
// sticky folder, whoever owns the folder or the link. And what an old pictures folder
// loses: only what is named as the HTML export names its pictures.
TEST(FolderTrust, WhoMayPutANameIntoAFolderAndWhatAnOutputFolderHolds)
{
    ASSERT_EQ(::geteuid(), 0u) << "another user's folder is made with the test's root rights";
    REQUIRE_TOOL("setfacl");
    QTemporaryDir dir;
    const auto folder = [&](const char* name, mode_t mode, uid_t owner = 0, gid_t group = 0) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(QDir().mkpath(path));
        EXPECT_EQ(::chown(QFile::encodeName(path).constData(), owner, group), 0);
        EXPECT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
        return path;
    };
    const QString acl = folder("acl", 0755);
    tlytest::runProgram(QStringLiteral("setfacl"), {QStringLiteral("-m"), QStringLiteral("u:65534:rwx"), acl});
    const QStringList folders{folder("private", 0700), folder("readable", 0755), folder("open", 0777),
                              folder("team", 02775, 0, 12345), folder("sticky", 01777), folder("their-sticky", 01777, 65534),
                              folder("theirs", 0755, 65534), folder("users-own-group", 0775), acl};
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("FolderWriters"), folders),
              (QStringList{QStringLiteral("UserOrRoot"), QStringLiteral("UserOrRoot"), QStringLiteral("Others"),
                           QStringLiteral("Others"), QStringLiteral("Sticky"), QStringLiteral("OtherOwner"),
                           QStringLiteral("OtherOwner"), QStringLiteral("UserOrRoot"), QStringLiteral("Others")}));
    // What the owners a file system shows are worth: a local disk's the system keeps; a
    // FUSE mount's are its mount's word, whoever made it (root here), and anyone may write
    // its folders, whatever owner and mode they show (the user's own, mode 0700).
    REQUIRE_TOOL("bindfs");
    const QString shown = folder("shown", 0755);
    const QString share = folder("share", 0755);
    tlytest::runProgram(QStringLiteral("bindfs"),
                        {QStringLiteral("--force-user=root"), QStringLiteral("--perms=u=rwX:go="), shown, share});
    const QStringList owners = tlytest::runProbe(QStringLiteral("ShownOwnersOf"), {shown, share});
    const QStringList writers = tlytest::runProbe(QStringLiteral("FolderWriters"), {share});
    const QString mode = statOf(QStringLiteral("%a %U"), share);
    ::umount2(QFile::encodeName(share).constData(), MNT_DETACH);
    ASSERT_EQ(owners.size(), 2);
    EXPECT_TRUE(owners[0].startsWith(QStringLiteral("Kept\t0x"))) << qPrintable(owners[0]);
    EXPECT_EQ(owners[1], QStringLiteral("MountsWord\tfuse"));
    EXPECT_EQ(mode, QStringLiteral("700 root"));
    EXPECT_EQ(writers, QStringList{QStringLiteral("Anyone")});
    // The user by the id outside a user namespace that maps the user to root.
    REQUIRE_TOOL("unshare");
    REQUIRE_TOOL("setpriv");
    EXPECT_EQ(tlytest::runProgram(QStringLiteral("setpriv"),
                                  {QStringLiteral("--reuid=4242"), QStringLiteral("--regid=4242"), QStringLiteral("--clear-groups"),
                                   QStringLiteral("unshare"), QStringLiteral("-r"), tlytest::programFolder() + QStringLiteral("/xrprobe"),
                                   QStringLiteral("OutsideUserId")},
                                  nullptr, "\n")
                  .trimmed(),
              QStringLiteral("4242"));
    const QStringList names{QStringLiteral("xrrepexp000001.png"), QStringLiteral("xrrepexp000042.jpg"),
                            QStringLiteral("xrrepexp1234567.png"), QStringLiteral("xrrepexp00001.png"),
                            QStringLiteral("xrrepexp000001.gif"), QStringLiteral("xrrepexp00000a.png"),
                            QStringLiteral("notes.txt"), QStringLiteral("Xrrepexp000001.png")};
    EXPECT_EQ(tlytest::runProbe(QStringLiteral("IsOutputFolderFileName"), names),
              (QStringList{QStringLiteral("yes"), QStringLiteral("yes"), QStringLiteral("yes"), QStringLiteral("no"),
                           QStringLiteral("no"), QStringLiteral("no"), QStringLiteral("no"), QStringLiteral("no")}));
}

// Files of equal bytes in a working folder are names of one file where the file system
// keeps such names; the writer falls back to writing the bytes when a file has all the
// names it can hold (a new file then takes the next ones), when the file system keeps
// none (every file written from then on, no link tried again), and when the earlier
// file is gone; a name that cannot be made for want of room names the file and the
// reason. Run by xrprobe under strace, failing the Nth link as each case asks: without
// strace's seccomp filter, which counts no call but the first.
TEST(SameBytesFiles, EqualContentsShareAFileUnlessTheFileSystemRefusesALink)
{
    REQUIRE_TOOL("strace");
    const struct {
        const char* name;
        const char* injection;  // of linkat, or none
        QStringList files;      // name=bytes
        QString expected;       // the file each name is, or the probe's error
        int links;              // the link calls made
    } cases[] = {
        {"equal contents", nullptr, {"a=41", "b=41", "c=42", "d=41", "e=42"}, "0\t0\t1\t0\t1", 3},
        {"a file with all its names", "error=EMLINK:when=2", {"a=41", "b=41", "c=41", "d=41"}, "0\t0\t1\t1", 3},
        {"a file system without links", "error=EPERM:when=1", {"a=41", "b=41", "c=41", "d=41"}, "0\t1\t2\t3", 1},
        {"the earlier file gone", "error=ENOENT:when=1", {"a=41", "b=41", "c=41"}, "0\t1\t1", 2},
        {"no room for a name", "error=ENOSPC:when=1", {"a=41", "b=41"}, "No space left on device", 1},
        // Room for one content a half: the older half is forgotten when the newer is
        // full, but what is met there again is kept among the newer.
        {"contents forgotten when full", nullptr, {"max=4", "a=41", "b=42", "c=43", "d=41", "e=43"},
         "0\t1\t2\t3\t2", 1},
        {"a content met again is kept", nullptr, {"max=4", "a=41", "b=42", "c=41", "d=43", "e=41"},
         "0\t1\t0\t2\t0", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString log = dir.filePath(QStringLiteral("strace.log"));
        const QString folder = dir.filePath(QStringLiteral("pictures"));
        ASSERT_TRUE(QDir().mkpath(folder));
        QStringList arguments{QStringLiteral("ASAN_OPTIONS=detect_leaks=0"), QStringLiteral("strace"),
                              QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"), log,
                              QStringLiteral("-e"), QStringLiteral("trace=linkat")};
        if (c.injection)
            arguments << QStringLiteral("-e") << QStringLiteral("inject=linkat:") + QLatin1String(c.injection);
        arguments << tlytest::programFolder() + QStringLiteral("/xrprobe") << QStringLiteral("WriteSameBytes");
        int status = -1;
        const QString out = tlytest::runProgram(QStringLiteral("env"), arguments, &status,
                                                (QStringList(folder) + c.files).join(u'\t').toUtf8() + '\n');
        EXPECT_EQ(status, 0) << qPrintable(out);
        if (c.expected.front().isDigit()) {
            EXPECT_EQ(out.trimmed(), c.expected);
            for (const QString& file : c.files.filter(QRegularExpression(QStringLiteral("^[a-z]="))))
                EXPECT_EQ(tlytest::readFile(folder + u'/' + file.left(1)), QByteArray::fromHex(file.mid(2).toLatin1()))
                    << qPrintable(file);
        } else {
            EXPECT_TRUE(out.startsWith(QStringLiteral("!EFCreateError: ")) && out.contains(folder + QStringLiteral("/b")) &&
                        out.contains(c.expected))
                << qPrintable(out);
            EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/b")));
        }
        EXPECT_EQ(QString::fromUtf8(tlytest::readFile(log)).count(QStringLiteral("linkat(")), c.links);
    }
}
