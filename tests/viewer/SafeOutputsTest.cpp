// What a command-line run leaves when the world is hostile: failed, full, refused,
// interrupted, killed and concurrent exports; an HTML document and its pictures
// folder; signals at the first moment and after the target is replaced; names that are
// no UTF-8; passwords on the command line; control characters in what it echoes; a
// database that is not there; a template cut short. Checked from outside: cmp, stat,
// ls, qpdf, strace's fault injection and delays, a small tmpfs, python3 reading /proc
// and starting runs with bytes for arguments, and the program's own probe.

#include "SafeOutputsSupport.h"
#include "platform/output/RecordFiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using tlyviewtest::SafeOutputs;
using tlyviewtest::TRun;
using tlyviewtest::asNobody;
using tlyviewtest::contentOf;
using tlyviewtest::runAsNobody;
using tlyviewtest::tlyview;

// The kinds a command line can export to, each by its format word.
const char* const EveryKind[] = {"PDF", "HTML", "TEXT", "XLS", "XLSX", "SRQ", "BMP", "PNG", "JPEG", "EMF"};


// The message says what failed: the damaged pages name the report read, where its
// record lies and the reader's error; a write beyond the file size limit names a file
// written and the system's reason.
TEST_F(SafeOutputs, AFailedExportOfEveryKindLeavesTheOldFileAndNothingElse)
{
    const QString damaged = exampleStaticReport(true);
    const QString whole = exampleStaticReport(false);
    ASSERT_FALSE(damaged.isEmpty());
    // A disk that fills part of the way: no file of the process may outgrow 8 KiB.
    const QStringList fullDisk{QStringLiteral("bash"), QStringLiteral("-c"),
                               QStringLiteral("ulimit -f 8 && exec \"$0\" \"$@\"")};
    for (const char* kind : EveryKind) {
        const struct {
            const char* name;
            QString input;
            QStringList program;
        } failures[] = {
            {"damaged pages", damaged, {}},
            {"full disk", whole, fullDisk},
        };
        for (const auto& f : failures) {
            // A static report's pages are copied, not read: damage does not stop them.
            if (QLatin1String(kind) == QLatin1String("SRQ") && f.program.isEmpty())
                continue;
            const QString folder = file("out/") + QString::fromLatin1(kind) + u'-' + QString::fromLatin1(f.name);
            const QString target = oldTarget(folder);
            const TRun r = run({f.input, QStringLiteral("/exporttofile=") + target,
                                QStringLiteral("/exportformat=") + QString::fromLatin1(kind)},
                               {.Milliseconds = 120000, .Wrapper = f.program});
            EXPECT_EQ(r.Status, 3) << kind << ", " << f.name << "\n" << qPrintable(r.Err);
            EXPECT_FALSE(r.Err.trimmed().isEmpty()) << kind << ", " << f.name;
            if (f.program.isEmpty()) {
                EXPECT_TRUE(r.Err.contains(QStringLiteral("Cannot read the report \"%1\": a record of its pages is damaged at offset ")
                                               .arg(damaged)))
                    << kind << "\n" << qPrintable(r.Err);
                EXPECT_TRUE(r.Err.contains(QStringLiteral("XRR-00004: Invalid report structure."))) << kind;
                EXPECT_FALSE(r.Err.contains(QStringLiteral("Cannot write"))) << kind << "\n" << qPrintable(r.Err);
            } else {
                EXPECT_TRUE(r.Err.contains(QRegularExpression(QStringLiteral("Cannot write (a temporary )?file (in )?\"/[^\"]+\"\\. File too large"))))
                    << kind << "\n" << qPrintable(r.Err);
            }
            EXPECT_TRUE(sameBytes(target, file("old.bin"))) << kind << ", " << f.name;
            EXPECT_EQ(listed(folder), QStringList{QStringLiteral("report.out")}) << kind << ", " << f.name;
            EXPECT_EQ(leftInTemp(), QStringList()) << kind << ", " << f.name;
        }
    }
}

TEST_F(SafeOutputs, ADeviceOrFifoAsTargetIsRefusedBeforeAnythingIsWritten)
{
    REQUIRE_TOOL("stat");
    REQUIRE_TOOL("mknod");
    REQUIRE_TOOL("mkfifo");
    const QString folder = file("nodes");
    QDir().mkpath(folder);
    int status = -1;
    // Nodes made here, never at a system path: a character device like /dev/null's.
    tlytest::runProgram(QStringLiteral("mknod"), {folder + QStringLiteral("/null"), QStringLiteral("c"),
                                                  QStringLiteral("1"), QStringLiteral("3")}, &status);
    ASSERT_EQ(status, 0) << "mknod needs the test's root rights";
    tlytest::runProgram(QStringLiteral("mkfifo"), {folder + QStringLiteral("/fifo")}, &status);
    ASSERT_EQ(status, 0);
    const auto shown = [&](const char* node) {
        return tlytest::runProgram(QStringLiteral("stat"), {QStringLiteral("-c"), QStringLiteral("%F %t:%T %s"),
                                                            folder + u'/' + QString::fromLatin1(node)})
            .trimmed();
    };
    const QString device = shown("null");
    const QString fifo = shown("fifo");
    EXPECT_TRUE(device.startsWith(u"character special file 1:3")) << qPrintable(device);
    for (const char* node : {"null", "fifo"}) {
        for (const char* kind : {"SRQ", "PDF", "XLSX", "PNG"}) {
            const QString target = folder + u'/' + QString::fromLatin1(node);
            // A writer that opened the FIFO would wait for a reader for ever.
            const TRun r = run(example({QStringLiteral("/exporttofile=") + target,
                                        QStringLiteral("/exportformat=") + QString::fromLatin1(kind)}),
                               {.Milliseconds = 60000});
            EXPECT_EQ(r.Status, 3) << node << " as " << kind << "\n" << qPrintable(r.Err);
            EXPECT_TRUE(r.Err.contains(QStringLiteral("Cannot create file \"%1\". Not a regular file").arg(target)))
                << node << " as " << kind << "\n" << qPrintable(r.Err);
        }
    }
    EXPECT_EQ(shown("null"), device);
    EXPECT_EQ(shown("fifo"), fifo);
    EXPECT_EQ(listed(folder), (QStringList{QStringLiteral("fifo"), QStringLiteral("null")}));
}

// A signal while the report formats or while the export is written: the run stops at
// its next record or page, removes what it made and says which signal stopped it.
TEST_F(SafeOutputs, ASignalEndsTheRunCleanlyWithStatusThree)
{
    const QString db = largeDatabase(4000);
    ASSERT_FALSE(db.isEmpty());
    const QString srq = file("large.srq");
    ASSERT_EQ(run({tlytest::sourcePath(QStringLiteral("examples/sales.drq")), QStringLiteral("/changedb=") + db,
                   QStringLiteral("/exporttofile=") + srq})
                  .Status,
              0);
    enum class TMoment { Formatting, Writing, SheetFolder };
    const struct {
        const char* name;
        int signal;
        const char* word;
        TMoment moment;
        const char* kind;
    } cases[] = {
        {"TERM while formatting", SIGTERM, "TERM", TMoment::Formatting, "PDF"},
        {"INT while formatting", SIGINT, "INT", TMoment::Formatting, "XLSX"},
        {"HUP while the PDF is written", SIGHUP, "HUP", TMoment::Writing, "PDF"},
        {"TERM while the sheet is written", SIGTERM, "TERM", TMoment::SheetFolder, "XLSX"},
    };
    for (const auto& c : cases) {
        const QString folder = file("out/") + QString::fromLatin1(c.name).replace(u' ', u'-');
        const QString target = oldTarget(folder);
        const QStringList input = c.moment == TMoment::Formatting
                                      ? QStringList{tlytest::sourcePath(QStringLiteral("examples/sales.drq")),
                                                    QStringLiteral("/changedb=") + db}
                                      : QStringList{srq};
        QProcess p;
        start(p, input + QStringList{QStringLiteral("/exporttofile=") + target,
                                     QStringLiteral("/exportformat=") + QString::fromLatin1(c.kind)});
        const bool reached = waitUntil(p, [&] {
            switch (c.moment) {
            case TMoment::Formatting:
                return pagesOpen(p);
            case TMoment::Writing:
                return !openFiles(p).filter(folder + u'/').isEmpty();
            case TMoment::SheetFolder:
                return sheetFolderBegun();
            }
            return false;
        });
        ASSERT_TRUE(reached) << c.name << ": the run ended before the moment came";
        ::kill(pid_t(p.processId()), c.signal);
        ASSERT_TRUE(p.waitForFinished(60000)) << c.name;
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << c.name;
        EXPECT_EQ(p.exitCode(), 3) << c.name;
        const QString err = QString::fromUtf8(p.readAllStandardError());
        EXPECT_TRUE(err.contains(QStringLiteral("Interrupted by signal ") + QString::fromLatin1(c.word)))
            << c.name << "\n" << qPrintable(err);
        EXPECT_TRUE(sameBytes(target, file("old.bin"))) << c.name;
        EXPECT_EQ(listed(folder), QStringList{QStringLiteral("report.out")}) << c.name;
        EXPECT_EQ(leftInTemp(), QStringList()) << c.name;
    }
}

// SIGKILL cannot be handled: the page file, which has no name in its folder, and the
// unnamed new file go with the process; the old target stays; the spreadsheet folder
// stays, named after its dead process, until the next run removes it.
TEST_F(SafeOutputs, AKilledRunLeavesTheOldFileAndTheNextRunCleansUp)
{
    const QString db = largeDatabase(4000);
    ASSERT_FALSE(db.isEmpty());
    const QString folder = file("out");
    const QString target = oldTarget(folder, "report.xlsx");
    QProcess p;
    start(p, {tlytest::sourcePath(QStringLiteral("examples/sales.drq")), QStringLiteral("/changedb=") + db,
              QStringLiteral("/exporttofile=") + target});
    ASSERT_TRUE(waitUntil(p, [&] { return pagesOpen(p); }));
    ASSERT_TRUE(waitUntil(p, [&] { return sheetFolderBegun(); })) << "the sheet was never begun";
    const qint64 killed = p.processId();
    p.kill();
    p.waitForFinished();
    EXPECT_TRUE(sameBytes(target, file("old.bin")));
    EXPECT_EQ(listed(folder), QStringList{QStringLiteral("report.xlsx")});
    const QStringList left = leftInTemp();
    ASSERT_EQ(left.size(), 1) << qPrintable(left.join(u' '));
    EXPECT_TRUE(left.first().startsWith(QStringLiteral("_xrxlsx_%1_").arg(killed))) << qPrintable(left.first());

    // Any later run removes the folder of the run that is gone.
    const TRun next = run(example({}));
    EXPECT_EQ(next.Status, 0) << qPrintable(next.Err);
    EXPECT_EQ(leftInTemp(), QStringList());
}

// A folder in the temporary folder named like a spreadsheet's working folder that
// nothing shows this program made stays, and a run that exports a spreadsheet names it
// once, as every other kind does.
TEST_F(SafeOutputs, ALeftoverThatOnlyLooksLikeOneIsNamedOnceByASpreadsheetExport)
{
    const QString lookalike =
        QDir(file("tmp")).canonicalPath() + QStringLiteral("/_xrxlsx_%1_ABCDEF").arg(tlytest::endedProcess());
    QDir().mkpath(lookalike);
    tlytest::writeFile(lookalike + QStringLiteral("/part.xml"), "the user's");
    const TRun r = run(example({QStringLiteral("/exporttofile=") + file("out.xlsx")}));
    EXPECT_EQ(r.Status, 0) << qPrintable(r.Err);
    EXPECT_EQ(r.Err.count(QStringLiteral("Left in place: \"%1\" is named like what an interrupted run leaves")
                              .arg(lookalike)),
              1)
        << qPrintable(r.Err);
    EXPECT_EQ(tlytest::readFile(lookalike + QStringLiteral("/part.xml")), "the user's");
}

TEST_F(SafeOutputs, TwoRunsToOneTargetLeaveAValidFile)
{
    REQUIRE_TOOL("qpdf");
    const QString folder = file("out");
    const QString target = oldTarget(folder, "same.pdf");
    QProcess first, second;
    const QStringList arguments = example({QStringLiteral("/exporttofile=") + target});
    start(first, arguments);
    start(second, arguments);
    ASSERT_TRUE(first.waitForFinished(120000));
    ASSERT_TRUE(second.waitForFinished(120000));
    EXPECT_EQ(first.exitCode(), 0) << first.readAllStandardError().constData();
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().constData();
    int status = -1;
    const QString checked = tlytest::runProgram(QStringLiteral("qpdf"), {QStringLiteral("--check"), target}, &status);
    EXPECT_EQ(status, 0) << qPrintable(checked);
    EXPECT_EQ(listed(folder), QStringList{QStringLiteral("same.pdf")});
}

// The process as another program of the same user sees it through /proc, from the
// first moment on: python3 starts the run and reads its command line and whether its
// environment may be read (only a dumpable process lets the user's other programs in)
// as fast as it can, until the run has settled. Root's programs may read anything, so
// under root both run as nobody.
const char* const ProcessWatcher = R"PY(
import json, os, subprocess, sys, time
db, command = sys.argv[1], sys.argv[2:]
run = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
proc = "/proc/%d/" % run.pid
samples, settled, end = [], None, time.time() + 60
while time.time() < end and run.poll() is None:
    # Whether it may be read first, its command line after: the run hides the values
    # before it turns undumpable, so an undumpable reading comes after the hiding.
    try:
        open(proc + "environ", "rb").read()
        dumpable = True
    except PermissionError:
        dumpable = False
    except OSError:
        break
    try:
        cmdline = open(proc + "cmdline", "rb").read()
    except OSError:
        break
    opened = False
    if dumpable:
        try:
            opened = any(os.readlink(proc + "fd/" + fd) == db for fd in os.listdir(proc + "fd"))
        except OSError:
            pass
    sample = [dumpable, cmdline.hex()]
    if not samples or samples[-1] != sample:
        samples.append(sample)
    if settled is None and (opened or not dumpable):
        settled = time.time()
    if settled is not None and time.time() - settled > 1.5:
        break
run.kill()
run.wait()
print(json.dumps(samples))
)PY";

// While the program holds a password, from its command line or an action file, it
// stays undumpable; from the moment it runs its own code (it is made undumpable right
// after the values are hidden) no password shows on its command line.
TEST_F(SafeOutputs, PasswordsNeverShowAndTheProcessCannotBeDumpedWhileHeld)
{
    const bool root = ::geteuid() == 0;
    if (root) {
        REQUIRE_TOOL("setpriv");
    }
    const QString db = QFileInfo(exampleDatabase()).canonicalFilePath();
    const QString slow = slowExample();
    ASSERT_FALSE(slow.isEmpty());
    const QString actions = file("actions.txt");
    tlytest::writeFile(actions, "/password=FromTheFile7\n");
    // Folders the watched run may write to whoever it runs as.
    for (const char* folder : {"shared", "shared/tmp", "shared/config"}) {
        QDir().mkpath(file(folder));
        QFile::setPermissions(file(folder), QFileDevice::Permissions(0x7777));
    }
    QFile::setPermissions(home_.path(), QFileDevice::Permissions(0x7755));
    QProcessEnvironment env = environment();
    env.insert(QStringLiteral("TMPDIR"), file("shared/tmp"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), file("shared/config"));
    const QStringList asNobody{QStringLiteral("setpriv"), QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                               QStringLiteral("--clear-groups")};
    const struct {
        const char* name;
        QStringList arguments;
        bool holdsPassword;
    } cases[] = {
        {"command line",
         {QStringLiteral("/password=S3cretPw"), QStringLiteral("-StaticPassword=Other9"), QStringLiteral("/varnames=")},
         true},
        {"action file", {QStringLiteral("/actionfile=") + actions}, true},
        {"no password", {}, false},
    };
    for (const auto& c : cases) {
        QProcess watcher;
        watcher.setProcessEnvironment(env);
        const QStringList command = QStringList{QStringLiteral("/usr/bin/python3"), QStringLiteral("-c"),
                                                QString::fromUtf8(ProcessWatcher), db, tlyview(), slow,
                                                QStringLiteral("/changedb=") + db} +
                                    c.arguments;
        const QStringList program = root ? asNobody + command : command;
        watcher.start(program.first(), program.mid(1));
        ASSERT_TRUE(watcher.waitForFinished(120000)) << c.name;
        const QJsonArray samples = QJsonDocument::fromJson(watcher.readAllStandardOutput()).array();
        ASSERT_FALSE(samples.isEmpty()) << c.name << ": " << watcher.readAllStandardError().constData();
        int undumpable = 0;
        for (const QJsonValue& sample : samples) {
            if (sample[0].toBool())
                continue;
            ++undumpable;
            const QByteArray cmdline = QByteArray::fromHex(sample[1].toString().toLatin1());
            for (const char* secret : {"S3cretPw", "Other9", "FromTheFile7"})
                EXPECT_FALSE(cmdline.contains(secret)) << c.name << ": " << cmdline.constData();
        }
        const QJsonArray last = samples.last().toArray();
        EXPECT_EQ(last[0].toBool(), !c.holdsPassword) << c.name;
        if (c.holdsPassword) {
            EXPECT_GT(undumpable, 0) << c.name;
        }
        if (c.arguments.contains(QStringLiteral("/password=S3cretPw"))) {
            // The names stay; the values and their lengths are gone, the area keeps its size.
            const QByteArray shown = QByteArray::fromHex(last[1].toString().toLatin1());
            EXPECT_TRUE(shown.contains(QByteArray("/password=\0-StaticPassword=\0/varnames=\0", 40)))
                << c.name << ": " << shown.constData();
            EXPECT_TRUE(shown.endsWith(QByteArray(15, '\0'))) << c.name;
        }
    }
}

TEST_F(SafeOutputs, ControlCharactersReachStandardErrorEscaped)
{
    const QString binary = file("binary.txt");
    const QString escapes = file("escapes.txt");
    tlytest::writeFile(binary, QByteArray("/exporttofile=x.pdf\n\x1b[2J\0\0\x07", 27) + QByteArray(2000, '\x1b'));
    tlytest::writeFile(escapes, "/copies=\x1b]0;owned\x07\n");
    const struct {
        const char* name;
        QStringList arguments;
        QString shown;
    } cases[] = {
        {"an option's value", {QStringLiteral("r.drq"), QStringLiteral("/copies=\x1b]0;t\a\x1b[2J")},
         QStringLiteral("\"/copies=\\x1b]0;t\\a\\x1b[2J\"")},
        {"an unknown option: its name alone", {QStringLiteral("r.drq"), QStringLiteral("/bogus\x1b]0;t\a\x1b[2J=1")},
         QStringLiteral("\"/bogus\"")},
        {"an action file's line", {QStringLiteral("/actionfile=") + escapes},
         QStringLiteral("\"/copies=\\x1b]0;owned\\a\"")},
        {"an action file with NUL bytes", {QStringLiteral("/actionfile=") + binary},
         QStringLiteral("File %1 is not a text file.").arg(binary)},
    };
    for (const auto& c : cases) {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start(tlyview(), c.arguments);
        ASSERT_TRUE(p.waitForFinished(60000)) << c.name;
        const QByteArray err = p.readAllStandardError();
        EXPECT_EQ(p.exitCode(), 2) << c.name;
        EXPECT_TRUE(QString::fromUtf8(err).contains(c.shown)) << c.name << "\n" << err.constData();
        EXPECT_FALSE(err.contains('\x1b')) << c.name;
        EXPECT_FALSE(err.contains('\0')) << c.name;
        EXPECT_FALSE(err.contains('\x07')) << c.name;
    }
}

TEST_F(SafeOutputs, AMissingDatabaseFileIsReportedAndNeverMade)
{
    const QString missing = file("nothing-here.sqlite");
    const TRun r = run({tlytest::sourcePath(QStringLiteral("examples/sales.drq")), QStringLiteral("/changedb=") + missing,
                        QStringLiteral("/exporttofile=") + file("out.pdf")});
    EXPECT_EQ(r.Status, 3) << qPrintable(r.Err);
    EXPECT_TRUE(r.Err.contains(QStringLiteral("Database file not found: ") + missing)) << qPrintable(r.Err);
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_FALSE(QFileInfo::exists(file("out.pdf")));
}

// A template cut short loads as far as it can, as before; what its load left out is
// now said, line by line as the loader recorded it, and the status stays 0.
TEST_F(SafeOutputs, ATemplateCutShortRunsWithItsLoadingErrorsAsWarnings)
{
    const QByteArray text = tlytest::readFile(tlytest::sourcePath(QStringLiteral("examples/sales.drq")));
    ASSERT_FALSE(text.isEmpty());
    const QString cut = file("cut.drq");
    tlytest::writeFile(cut, text.left(text.size() / 2));
    const QStringList errors =
        tlytest::runProbe(QStringLiteral("LastLoadingErrros"), {cut}).value(0).split(u'\t', Qt::SkipEmptyParts);
    ASSERT_FALSE(errors.isEmpty()) << "the cut template loads without an error";
    const TRun r = run({cut, QStringLiteral("/changedb=") + exampleDatabase()});
    EXPECT_EQ(r.Status, 0) << qPrintable(r.Err);
    for (const QString& error : errors)
        EXPECT_TRUE(r.Err.contains(QStringLiteral("Report Warnings: ") + error)) << qPrintable(error) << "\n"
                                                                                 << qPrintable(r.Err);
}

// The pictures folder is removed when the new one takes its place: a link there, or
// any node that is no folder of ours, is refused before anything is written (another
// user's link named with its owner), and what a link leads to keeps every file.
TEST_F(SafeOutputs, APicturesFolderThatIsALinkOrNoFolderIsRefusedUntouched)
{
    REQUIRE_TOOL("mkfifo");
    const QString folder = file("out");
    const QString victim = file("victim");
    for (const char* name : {"victim", "victim/sub"})
        QDir().mkpath(file(name));
    tlytest::writeFile(file("victim/own.txt"), "the victim's own");
    tlytest::writeFile(file("victim/sub/deep.txt"), "and one below");
    const auto tree = [](const QString& path) {
        return tlytest::runProgram(QStringLiteral("ls"), {QStringLiteral("-AlR"), QStringLiteral("--time-style=full-iso"), path});
    };
    const QString victimBefore = tree(victim);
    const QString pictures = folder + QStringLiteral("/rep_files");
    const struct {
        const char* name;
        std::function<void(const QString& Pictures)> make;
        QString reason;
    } cases[] = {
        {"a link to a folder", [&](const QString& p) { QFile::link(victim, p); }, QStringLiteral("Is a symbolic link")},
        {"a link to a file", [&](const QString& p) { QFile::link(file("victim/own.txt"), p); },
         QStringLiteral("Is a symbolic link")},
        {"another user's link, named with its owner",
         [&](const QString& p) {
             QFile::link(victim, p);
             ::lchown(QFile::encodeName(p).constData(), 65534, 65534);
         },
         QStringLiteral("The symbolic link \"%1\" belongs to another user (nobody)").arg(pictures)},
        {"a plain file", [](const QString& p) { tlytest::writeFile(p, "x"); }, QStringLiteral("Not a directory")},
        {"a FIFO", [](const QString& p) { tlytest::makeFifo(p); }, QStringLiteral("Not a directory")},
    };
    for (const auto& c : cases) {
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        c.make(pictures);
        const QStringList before = listed(folder);
        const TRun r = run(example({QStringLiteral("/exporttofile=") + folder + QStringLiteral("/rep.html")}));
        EXPECT_EQ(r.Status, 3) << c.name << "\n" << qPrintable(r.Err);
        EXPECT_TRUE(r.Err.contains(QStringLiteral("Cannot create file \"%1\". %2").arg(pictures, c.reason)))
            << c.name << "\n" << qPrintable(r.Err);
        EXPECT_EQ(listed(folder), before) << c.name << ": nothing written";
        EXPECT_EQ(tree(victim), victimBefore) << c.name;
    }
}

// A failure while the new pair is made whole (the document's fsync, the pictures
// folder's sync) leaves the old document and the old pictures as they were: strace
// fails the call. The pictures are plain writes and go to the disk at once, by one sync
// of their file system, not by a sync of each.
TEST_F(SafeOutputs, AFailureAtTheCommitKeepsTheOldDocumentAndItsPictures)
{
    REQUIRE_TOOL("strace");
    const TOldPair old = oldHtmlPair();
    ASSERT_FALSE(old.OldPictures.isEmpty());
    const QString &folder = old.Folder, &document = old.Document, &pictures = old.Pictures;
    const QStringList& arguments = old.Arguments;
    const QStringList& oldPictures = old.OldPictures;
    ASSERT_GT(oldPictures.size(), 20) << "the report has too few pictures";
    const QString log = file("strace.log");
    const struct {
        const char* name;
        QString injection;
        QString named;
    } cases[] = {
        {"the document's fsync", QStringLiteral("inject=fsync:error=EIO:when=1"), document},
        {"the pictures folder's sync", QStringLiteral("inject=syncfs:error=EIO:when=1"), pictures},
    };
    for (const auto& c : cases) {
        const TRun r = run(arguments, {.Wrapper = traced(QStringLiteral("fsync,syncfs"), {c.injection}, log)});
        EXPECT_EQ(r.Status, 3) << c.name << "\n" << qPrintable(r.Err);
        EXPECT_TRUE(r.Err.contains(QStringLiteral("Cannot write file \"%1\". Input/output error").arg(c.named)))
            << c.name << "\n" << qPrintable(r.Err);
        EXPECT_TRUE(sameBytes(document, file("old.html"))) << c.name;
        EXPECT_EQ(listed(pictures), oldPictures) << c.name;
        EXPECT_EQ(listed(folder), (QStringList{QStringLiteral("rep.html"), QStringLiteral("rep_files")})) << c.name;
    }
    // A whole commit: one sync for the pictures, a few fsyncs of its own.
    ASSERT_EQ(run(arguments, {.Wrapper = traced(QStringLiteral("fsync,syncfs"), {}, log)}).Status, 0);
    const QByteArray calls = tlytest::readFile(log);
    EXPECT_EQ(calls.count("syncfs("), 1);
    EXPECT_LT(calls.count("fsync("), 6) << calls.constData();
}

// Two runs exporting to one HTML target at once: the first, 300 pictures, is held by
// strace just after its pictures' folder took its place; the second, one picture,
// starts only then, and the first goes on once the second waits for the folder's lock.
// The second's pair waits for the first's to be whole, and the document that ends in
// place is beside its own pictures.
TEST_F(SafeOutputs, RunsExportingToOneHtmlTargetAtOnceEndWithAMatchingPair)
{
    REQUIRE_TOOL("strace");
    const QString srq = exampleStaticReport(false);
    ASSERT_FALSE(srq.isEmpty());
    const QString folder = file("out");
    const QString document = folder + QStringLiteral("/rep.html");
    QDir().mkpath(folder);
    QProcess first;
    // The lock file's name is its first renameat2, the folder's move into place the second.
    const qint64 held = startTraced(first, stopAfter("renameat2", 2), {srq, QStringLiteral("/exporttofile=") + document});
    ASSERT_GT(held, 0);
    ASSERT_TRUE(waitUntil(first, [&] { return heldIn(file("strace.log")); })) << "the first run was never held";
    ASSERT_GE(listed(folder + QStringLiteral("/rep_files")).size(), 300) << "the first run's pictures never took their place";
    QProcess second;
    const QString secondLog = file("second.log");
    ASSERT_GT(startTraced(second, QStringLiteral("flock"),
                          {tlytest::fixturePath(QStringLiteral("damaged/base.srq")), QStringLiteral("/exporttofile=") + document},
                          secondLog),
              0);
    ASSERT_TRUE(waitUntil(second, [&] { return tlytest::readFile(secondLog).contains("EAGAIN"); }))
        << "the second run never waited for the lock";
    ::kill(pid_t(held), SIGCONT);
    ASSERT_TRUE(first.waitForFinished(240000));
    ASSERT_TRUE(second.waitForFinished(240000));
    EXPECT_EQ(first.exitCode(), 0) << first.readAllStandardError().constData();
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().constData();
    const auto [referred, pictures] = picturesOf(document);
    EXPECT_FALSE(referred.isEmpty());
    EXPECT_EQ(referred.join(u' ').toStdString(), pictures.join(u' ').toStdString());
    EXPECT_EQ(listed(folder), (QStringList{QStringLiteral("rep.html"), QStringLiteral("rep_files")}));
}

// The handlers are installed first thing in the program: a signal from the moment the
// process shows them caught (/proc's SigCgt) ends the run with 3 and its name.
TEST_F(SafeOutputs, ASignalAtTheFirstMomentEndsTheRunWithStatusThree)
{
    const struct {
        int signal;
        const char* word;
    } cases[] = {{SIGTERM, "TERM"}, {SIGINT, "INT"}, {SIGHUP, "HUP"}};
    for (const auto& c : cases) {
        QProcess p;
        start(p, example({QStringLiteral("/exporttofile=") + file("early.pdf")}));
        const quint64 bit = quint64(1) << (c.signal - 1);
        const bool caught = waitUntil(p, [&] {
            QFile status(QStringLiteral("/proc/%1/status").arg(p.processId()));
            if (!status.open(QIODevice::ReadOnly))
                return false;
            for (const QByteArray& line : status.readAll().split('\n'))
                if (line.startsWith("SigCgt:"))
                    return (line.mid(7).trimmed().toULongLong(nullptr, 16) & bit) != 0;
            return false;
        });
        ASSERT_TRUE(caught) << c.word << ": the run ended before its handlers showed";
        ::kill(pid_t(p.processId()), c.signal);
        ASSERT_TRUE(p.waitForFinished(60000)) << c.word;
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << c.word;
        EXPECT_EQ(p.exitCode(), 3) << c.word;
        EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).contains(QStringLiteral("Interrupted by signal ") +
                                                                           QString::fromLatin1(c.word)))
            << c.word;
        EXPECT_FALSE(QFileInfo::exists(file("early.pdf"))) << c.word;
    }
}

// A second signal ends the program at once, whatever it is doing: here it waits on a
// database server that took the connection and never answers, where the run looks at
// no note. The first signal is noted and the wait goes on; the second ends the process
// as the signal's default does.
TEST_F(SafeOutputs, ASecondSignalEndsTheProgramAtOnce)
{
    const int silent = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(silent, 0) << std::strerror(errno);
    struct TClose {
        int fd;
        ~TClose() { ::close(fd); }
    } closeSilent{silent};
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
    ASSERT_EQ(::listen(silent, 4), 0) << std::strerror(errno);
    ASSERT_EQ(::getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const QString port = QString::number(ntohs(address.sin_port));
    runtest::writeTemplate(file("silent.drq"), rdstQuery, QStringLiteral("select 1"), [&port](TConnectionAttrs& a) {
        a.Initialize(dbtFireDAC, ddPGSQL, dntAlias);
        a.SetParamValue(cprDriverID, QStringLiteral("PG"));
        a.SetParamValue(cprServer, QStringLiteral("127.0.0.1"));
        a.SetParamValue(cprPort, port);
        a.SetParamValue(cprDatabase, QStringLiteral("none"));
        a.SetParamValue(cprUserName, QStringLiteral("nobody"));
    });
    QProcess p;
    start(p, {file("silent.drq"), QStringLiteral("/password=Pw4silent"), QStringLiteral("/exporttofile=") + file("o.pdf")});
    pollfd connecting{silent, POLLIN, 0};
    ASSERT_EQ(::poll(&connecting, 1, 120000), 1) << "the run never reached the server";
    const TClose held{::accept4(silent, nullptr, nullptr, SOCK_CLOEXEC)};
    ASSERT_GE(held.fd, 0) << std::strerror(errno);
    // Taken by the handler once no longer pending for the process.
    const quint64 bit = quint64(1) << (SIGTERM - 1);
    const auto pending = [&] {
        QFile status(QStringLiteral("/proc/%1/status").arg(p.processId()));
        if (!status.open(QIODevice::ReadOnly))
            return true;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("ShdPnd:") || line.startsWith("SigPnd:"))
                if ((line.mid(7).trimmed().toULongLong(nullptr, 16) & bit) != 0)
                    return true;
        return false;
    };
    ::kill(pid_t(p.processId()), SIGTERM);
    ASSERT_TRUE(waitUntil(p, [&] { return !pending(); })) << "the first signal ended the run";
    EXPECT_EQ(p.state(), QProcess::Running) << "the wait goes on after the first signal";
    ::kill(pid_t(p.processId()), SIGTERM);
    ASSERT_TRUE(p.waitForFinished(60000)) << "the second signal did not end the run";
    EXPECT_EQ(p.exitStatus(), QProcess::CrashExit) << "ended by the signal's default";
    EXPECT_FALSE(QFileInfo::exists(file("o.pdf")));
}

// Around the last rename, held by strace: a signal once the target is the new file
// changes nothing (status 0); a run killed after naming its new file and before the
// rename leaves it hidden beside the target, and the next run to that folder removes
// it.
TEST_F(SafeOutputs, ASignalAfterTheRenameSucceedsAndAKilledRunsFileGoesWithTheNextRun)
{
    REQUIRE_TOOL("strace");
    REQUIRE_TOOL("qpdf");
    const QString folder = file("out");
    const QString target = oldTarget(folder, "report.pdf");
    const QStringList arguments = example({QStringLiteral("/exporttofile=") + target});
    const auto hidden = [&] {
        return listed(folder).filter(QRegularExpression(QStringLiteral("^\\.report\\.pdf\\.tly_\\d+_\\w{6}$")));
    };
    {
        // The new file's sync is the first fsync, its folder's after the rename the second.
        QProcess tracer;
        const qint64 run = startTraced(tracer, stopAfter("fsync", 2), arguments);
        ASSERT_GT(run, 0);
        ASSERT_TRUE(waitUntil(tracer, [&] { return heldIn(file("strace.log")); })) << "never held";
        EXPECT_FALSE(sameBytes(target, file("old.bin"))) << "held before the rename";
        ::kill(pid_t(run), SIGHUP);
        ::kill(pid_t(run), SIGCONT);
        ASSERT_TRUE(tracer.waitForFinished(60000));
        const QByteArray err = tracer.readAllStandardError();
        EXPECT_EQ(tracer.exitCode(), 0) << err.constData();
        EXPECT_FALSE(err.contains("Interrupted")) << err.constData();
        int status = -1;
        tlytest::runProgram(QStringLiteral("qpdf"), {QStringLiteral("--check"), target}, &status);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(listed(folder), QStringList{QStringLiteral("report.pdf")});
    }
    QFile::remove(target);
    QFile::copy(file("old.bin"), target);
    {
        // Held once the new file has its working name.
        QProcess tracer;
        const qint64 run = startTraced(tracer, stopAfter("linkat", 1), arguments);
        ASSERT_GT(run, 0);
        ASSERT_TRUE(waitUntil(tracer, [&] { return heldIn(file("strace.log")); })) << "never held";
        EXPECT_EQ(hidden().size(), 1) << "the new file was never named";
        ::kill(pid_t(run), SIGKILL);
        tracer.waitForFinished(60000);
    }
    EXPECT_TRUE(sameBytes(target, file("old.bin")));
    const QStringList left = hidden();
    ASSERT_EQ(left.size(), 1) << qPrintable(listed(folder).join(u' '));
    const TRun next = run(example({QStringLiteral("/exporttofile=") + folder + QStringLiteral("/other.pdf")}));
    EXPECT_EQ(next.Status, 0) << qPrintable(next.Err);
    EXPECT_EQ(listed(folder), (QStringList{QStringLiteral("other.pdf"), QStringLiteral("report.pdf")}));
}

// A name is the bytes given: a template and an export whose names are no UTF-8 are
// opened and written by those bytes (python3 starts the runs with bytes for arguments),
// the HTML pictures' folder and its address carry them, and a missing one is named
// with its byte shown.
TEST_F(SafeOutputs, NamesThatAreNoUtf8AreTheBytesGiven)
{
    REQUIRE_TOOL("qpdf");
    const QByteArray folder = QFile::encodeName(file("bytes"));
    QDir().mkpath(file("bytes"));
    const QByteArray report = folder + "/rep\xff.drq";
    {
        const QByteArray text = tlytest::readFile(tlytest::sourcePath(QStringLiteral("examples/sales.drq")));
        const int fd = ::open(report.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, text.constData(), size_t(text.size())), ssize_t(text.size()));
        ::close(fd);
    }
    const char* runner =
        "import subprocess, sys\n"
        "r = subprocess.run([bytes.fromhex(a) for a in sys.argv[1:]], stderr=subprocess.PIPE)\n"
        "sys.stdout.write('%d\\n' % r.returncode)\n"
        "sys.stdout.buffer.write(r.stderr)\n";
    const auto runBytes = [&](const QList<QByteArray>& arguments, QString& err) {
        QStringList hex{QString::fromLatin1(QFile::encodeName(tlyview()).toHex())};
        for (const QByteArray& argument : arguments)
            hex << QString::fromLatin1(argument.toHex());
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), QString::fromLatin1(runner)} + hex);
        p.waitForFinished(120000);
        const QByteArray out = p.readAllStandardOutput();
        const qsizetype line = out.indexOf('\n');
        err = QString::fromUtf8(out.mid(line + 1));
        return out.left(line).toInt();
    };
    const QByteArray db = "/changedb=" + QFile::encodeName(exampleDatabase());
    QString err;
    EXPECT_EQ(runBytes({report, db, "/exporttofile=" + folder + "/o\xff.pdf"}, err), 0) << qPrintable(err);
    EXPECT_EQ(runBytes({report, db, "/exporttofile=" + folder + "/p\xfe.html", "/exportformat=HTML"}, err), 0)
        << qPrintable(err);
    // The names as the file system holds them, byte for byte.
    const QString names = tlytest::runProgram(QStringLiteral("/usr/bin/python3"),
                                              {QStringLiteral("-c"),
                                               QStringLiteral("import os, sys; print(' '.join(sorted(n.hex() for n in "
                                                              "os.listdir(sys.argv[1].encode()))))"),
                                               file("bytes")})
                              .trimmed();
    EXPECT_EQ(names, QStringList({QString::fromLatin1(QByteArray("o\xff.pdf").toHex()),
                                  QString::fromLatin1(QByteArray("p\xfe.html").toHex()),
                                  QString::fromLatin1(QByteArray("p\xfe_files").toHex()),
                                  QString::fromLatin1(QByteArray("rep\xff.drq").toHex())})
                         .join(u' '));
    // Looked at through links of plain names.
    ASSERT_EQ(::symlink((folder + "/o\xff.pdf").constData(), QFile::encodeName(file("o.pdf")).constData()), 0);
    ASSERT_EQ(::symlink((folder + "/p\xfe.html").constData(), QFile::encodeName(file("p.html")).constData()), 0);
    ASSERT_EQ(::symlink((folder + "/p\xfe_files").constData(), QFile::encodeName(file("p_files")).constData()), 0);
    int status = -1;
    tlytest::runProgram(QStringLiteral("qpdf"), {QStringLiteral("--check"), file("o.pdf")}, &status);
    EXPECT_EQ(status, 0);
    const QByteArray html = tlytest::readFile(file("p.html"));
    const qsizetype pictures = html.count("<img src=\"p%FE_files/xrrepexp");
    EXPECT_GT(pictures, 0) << "the document shows its pictures by the folder's bytes";
    EXPECT_EQ(listed(file("p_files")).size(), pictures);
    // A template missing by its bytes: refused by name, the byte shown as a byte.
    EXPECT_EQ(runBytes({folder + "/none\xff" ".drq"}, err), 2);
    EXPECT_TRUE(err.contains(QStringLiteral("none\\xff.drq"))) << qPrintable(err);
}

// A full disk: a small tmpfs holds the targets; each message names the file the write
// failed on and the system's reason, and the old file stays.
TEST_F(SafeOutputs, AWriteToAFullDiskNamesTheFileAndTheSystemsReason)
{
    ASSERT_EQ(::geteuid(), 0u) << "mounting a small disk needs the test's root rights";
    const QString srq = exampleStaticReport(false);
    ASSERT_FALSE(srq.isEmpty());
    const QString disk = file("disk");
    QDir().mkpath(disk);
    // Room for the old files and part of each new one: the smallest export, the XLSX
    // package with its pictures stored once, is 32 KB.
    ASSERT_EQ(::mount("tmpfs", QFile::encodeName(disk).constData(), "tmpfs", 0, "size=16k"), 0) << std::strerror(errno);
    const TMount unmount{disk};
    tlytest::writeFile(file("small.bin"), "last night's\n");
    for (const char* kind : {"PDF", "SRQ", "XLSX", "PNG", "HTML"}) {
        const QString target = disk + u'/' + QString::fromLatin1(kind) + QStringLiteral("/report.out");
        QDir().mkpath(QFileInfo(target).absolutePath());
        ASSERT_TRUE(QFile::copy(file("small.bin"), target));
        const TRun r = run({srq, QStringLiteral("/exporttofile=") + target,
                            QStringLiteral("/exportformat=") + QString::fromLatin1(kind)});
        EXPECT_EQ(r.Status, 3) << kind << "\n" << qPrintable(r.Err);
        EXPECT_TRUE(r.Err.contains(QRegularExpression(QStringLiteral("Cannot write file \"") +
                                                      QRegularExpression::escape(disk + u'/' + QString::fromLatin1(kind)) +
                                                      QStringLiteral("/[^\"]+\"\\. No space left on device"))))
            << kind << "\n" << qPrintable(r.Err);
        EXPECT_TRUE(sameBytes(target, file("small.bin"))) << kind;
        EXPECT_EQ(listed(QFileInfo(target).absolutePath()), QStringList{QStringLiteral("report.out")}) << kind;
        QDir(disk + u'/' + QString::fromLatin1(kind)).removeRecursively();
    }
}

// Where a run can have no descriptor or no runtime folder of its own, the message says
// why, naming the limit, and Qt adds nothing of its own: XDG_RUNTIME_DIR naming another
// user's folder (as su and sudo leave it), a process that may hold no more than 13
// files replacing an HTML pair. ($TMPDIR naming no folder, or one the run cannot
// write: AnUnusableTemporaryFolderIsPassedOverOrNamedAlikeByEveryKind.)
TEST_F(SafeOutputs, WithoutADescriptorOrARuntimeFolderOfItsOwnTheMessageSaysWhy)
{
    REQUIRE_TOOL("env");
    REQUIRE_TOOL("bash");
    const QString srq = exampleStaticReport(false);
    ASSERT_FALSE(srq.isEmpty());
    const QString theirs = file("their-runtime");
    QDir().mkpath(theirs);
    ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), 65534, 65534), 0) << "another user's folder needs root";
    ::chmod(QFile::encodeName(theirs).constData(), 0700);
    const TOldPair old = oldHtmlPair();
    ASSERT_FALSE(old.OldPictures.isEmpty());
    const struct {
        const char* name;
        QStringList wrapper;
        QStringList arguments;
        int status;
        QString says;
    } cases[] = {
        {"another user's runtime folder",
         {QStringLiteral("env"), QStringLiteral("XDG_RUNTIME_DIR=") + theirs},
         {srq, QStringLiteral("/exporttofile=") + file("a.pdf")},
         0,
         {}},
        {"no descriptor left for the journal",
         // The descriptors a job runner may pass on are closed first: the limit counts
         // the run's own alone.
         {QStringLiteral("bash"), QStringLiteral("-c"),
          QStringLiteral("for fd in $(ls /proc/$$/fd); do [ \"$fd\" -gt 2 ] && eval \"exec $fd<&-\"; done; "
                         "ulimit -n 13 && exec \"$0\" \"$@\"")},
         old.Arguments,
         3,
         QStringLiteral("Too many open files: the process has as many open files as it may (at most 13, as ulimit -n "
                        "sets).")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tlyviewtest::TRunWith with;
        with.Wrapper = c.wrapper;
        const TRun r = run(c.arguments, with);
        EXPECT_EQ(r.Status, c.status) << qPrintable(r.Err);
        if (!c.says.isEmpty())
            EXPECT_TRUE(r.Err.contains(c.says)) << qPrintable(r.Err);
        EXPECT_FALSE(r.Err.contains(QStringLiteral("QStandardPaths"))) << qPrintable(r.Err);
        EXPECT_FALSE(r.Err.contains(QStringLiteral("Set XDG_STATE_HOME"))) << qPrintable(r.Err);
    }
    EXPECT_EQ(listed(theirs), QStringList()) << "nothing of this user's in the other's folder";
}


// A temporary folder the run cannot use is the same to every kind. One that is not
// there is passed over, as a variable that names no folder is (the system's /tmp takes
// its place): every kind ends 0. One the run cannot write into (a read-only disk) ends
// every export of a report with status 3, naming the export and the folder, the old file
// left as it was; of a static report, whose pages are the file itself, the kinds that
// keep working files there (HTML, text, XLS, XLSX) end so and name them, and the others,
// which keep none, end 0.
TEST_F(SafeOutputs, AnUnusableTemporaryFolderIsPassedOverOrNamedAlikeByEveryKind)
{
    ASSERT_EQ(::geteuid(), 0u) << "a read-only temporary folder is mounted with the test's root rights";
    const QString srq = exampleStaticReport(false);
    ASSERT_FALSE(srq.isEmpty());
    const QString readOnly = file("read-only-tmp");
    QDir().mkpath(readOnly);
    ASSERT_EQ(::mount("tmpfs", QFile::encodeName(readOnly).constData(), "tmpfs", MS_RDONLY, "size=64k"), 0)
        << std::strerror(errno);
    const TMount unmount{readOnly};
    const QString missing = file("no-such-folder");
    const QStringList keepWorkingFiles{QStringLiteral("HTML"), QStringLiteral("TEXT"), QStringLiteral("XLS"),
                                       QStringLiteral("XLSX")};
    for (const bool staticReport : {false, true}) {
        for (const char* kindText : EveryKind) {
            const QString kind = QString::fromLatin1(kindText);
            for (const QString& temp : {missing, readOnly}) {
                // A static report's kinds that keep no working files never look at it.
                if (staticReport && !keepWorkingFiles.contains(kind) && temp == missing)
                    continue;
                SCOPED_TRACE(QStringLiteral("%1 of a %2 report, TMPDIR %3")
                                 .arg(kind, staticReport ? QStringLiteral("static") : QStringLiteral("formatted"), temp)
                                 .toStdString());
                const QString folder = file("out/tmp-") + kind;
                QDir(folder).removeRecursively();
                const QString target = oldTarget(folder);
                const QStringList arguments{QStringLiteral("/exporttofile=") + target, QStringLiteral("/exportformat=") + kind};
                const TRun r = run((staticReport ? QStringList{srq} : example({})) + arguments,
                                   {.Wrapper = {QStringLiteral("env"), QStringLiteral("TMPDIR=") + temp}});
                const bool refused = temp == readOnly && (!staticReport || keepWorkingFiles.contains(kind));
                EXPECT_EQ(r.Status, refused ? 3 : 0) << qPrintable(r.Err);
                if (!refused) {
                    EXPECT_FALSE(sameBytes(target, file("old.bin")));
                    continue;
                }
                const QString working = staticReport ? QStringLiteral("Cannot create a temporary file in \"%1\"")
                                                     : QStringLiteral("Cannot write the pages of the report in the "
                                                                      "temporary folder \"%1\"");
                EXPECT_TRUE(r.Err.contains(QStringLiteral("Cannot write file \"%1\". %2. Read-only file system")
                                               .arg(target, working.arg(readOnly))))
                    << qPrintable(r.Err);
                EXPECT_FALSE(r.Err.contains(QStringLiteral("RPT_"))) << qPrintable(r.Err);
                EXPECT_TRUE(sameBytes(target, file("old.bin")));
                EXPECT_EQ(listed(folder), QStringList{QStringLiteral("report.out")});
            }
        }
    }
}

} // namespace


// A second user who may write the export folder (one anyone may write, or the group's)
// tries to make the victim's exports remove or wait on what is not theirs: a folder and
// a file of the victim's renamed into the pattern of a leftover, a folder put in the
// place where a commit keeps the old pictures aside, the folder locked. Each victim
// survives whole, the export ends as it would have, and standard error names what was
// left alone.
TEST_F(SafeOutputs, AnotherUserOfTheFolderCannotMakeARunRemoveOrWaitOnWhatIsNotItsOwn)
{
    REQUIRE_TOOL("setpriv");
    REQUIRE_TOOL("flock");
    REQUIRE_TOOL("strace");
    ASSERT_EQ(::geteuid(), 0u) << "the victim's files are made with the test's root rights";
    const QString srq = exampleStaticReport(false);
    ASSERT_FALSE(srq.isEmpty());
    // The second user reaches the folder through the private home.
    ::chmod(QFile::encodeName(file("")).constData(), 0755);
    const QString dead = QString::number(tlytest::endedProcess());
    struct TCase {
        const char* name;
        mode_t mode;  // of the export folder, owned by the victim, group nogroup
        const char* target;
        // What the second user does before the export, or while it waits (then set
        // Stop); the victim's node, which must survive as it was.
        std::function<QString(const QString& folder)> before;
        QString hold = {};  // where strace holds the run (stopAfter), for During
        // What the second user does while the run is held: where the victim is now.
        std::function<QString(const QString& folder)> during = {};
        const char* named = nullptr;  // what standard error says of the victim
    };
    QProcess holder;
    const TCase cases[] = {
        {"the victim's folder renamed into the pattern", 0777, "report.pdf",
         [&](const QString& folder) {
             const QString renamed = folder + QStringLiteral("/.precious.tly_%1_AAAAAA").arg(dead);
             EXPECT_EQ(runAsNobody({QStringLiteral("mv"), folder + QStringLiteral("/precious"), renamed}), 0);
             return renamed;
         },
         {}, {}, "is named like what an interrupted run leaves, but nothing shows that this program made it."},
        {"the victim's file renamed into the pattern in the group's folder", 02775, "report.html",
         [&](const QString& folder) {
             const QString renamed = folder + QStringLiteral("/.notes.txt.tly_%1_BBBBBB").arg(dead);
             EXPECT_EQ(runAsNobody({QStringLiteral("mv"), folder + QStringLiteral("/notes.txt"), renamed}), 0);
             return renamed;
         },
         {}, {}, "is named like what an interrupted run leaves, but nothing shows that this program made it."},
        {"the victim's folder put where the commit keeps the old pictures", 0777, "report.html",
         [&](const QString& folder) {
             tlytest::writeFile(folder + QStringLiteral("/report_files/xrrepexp999999.png"), "of the old pair");
             return folder + QStringLiteral("/precious");
         },
         // Held once the folders changed places, before the document's rename: the lock
         // file's name, the try to move without replacing, then the swap.
         stopAfter("renameat2", 3),
         [&](const QString& folder) {
             // The old pictures stand aside under the new folder's working name.
             const QStringList aside =
                 listed(folder).filter(QRegularExpression(QStringLiteral("^\\.report_files\\.tly_\\d+_\\w{6}$")));
             const QString asidePath = folder + u'/' + aside.value(0);
             EXPECT_TRUE(aside.size() == 1 && QFileInfo::exists(asidePath + QStringLiteral("/xrrepexp999999.png")))
                 << qPrintable(listed(folder).join(u' '));
             EXPECT_EQ(runAsNobody({QStringLiteral("mv"), asidePath, folder + QStringLiteral("/moved")}), 0);
             EXPECT_EQ(runAsNobody({QStringLiteral("mv"), folder + QStringLiteral("/precious"), asidePath}), 0);
             return asidePath;
         },
         "was changed by someone else while this program replaced files beside it."},
        {"the folder locked by a reader", 0755, "report.html",
         [&](const QString& folder) {
             const QStringList command = asNobody(
                 {QStringLiteral("flock"), QStringLiteral("-s"), folder, QStringLiteral("sleep"), QStringLiteral("300")});
             holder.start(command.first(), command.mid(1));
             holder.waitForStarted();
             // Only once the reader holds its lock is there a lock to hold up nothing.
             const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
             bool held = false;
             for (int i = 0; i < 1000 && !held; ++i) {
                 held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
                 if (!held) {
                     ::flock(fd, LOCK_UN);
                     QThread::msleep(10);
                 }
             }
             ::close(fd);
             EXPECT_TRUE(held) << "the reader never locked the folder";
             return folder + QStringLiteral("/precious");
         },
         {}, {}, nullptr},
    };
    int number = 0;
    for (const TCase& c : cases) {
        const QString folder = file("out") + QString::number(++number);
        QDir().mkpath(folder + QStringLiteral("/precious"));
        tlytest::writeFile(folder + QStringLiteral("/precious/one.txt"), "the victim's first");
        tlytest::writeFile(folder + QStringLiteral("/precious/two.txt"), "the victim's second");
        tlytest::writeFile(folder + QStringLiteral("/notes.txt"), "the victim's notes");
        ::chown(QFile::encodeName(folder).constData(), 0, 65534);
        ::chmod(QFile::encodeName(folder).constData(), c.mode);
        const QStringList arguments{srq, QStringLiteral("/exporttofile=") + folder + u'/' + QString::fromLatin1(c.target)};
        // An old pair to replace, for the cases that replace one.
        ASSERT_EQ(run(arguments).Status, 0) << c.name;
        QString victim = c.before(folder);
        const QString before = contentOf(victim);
        ASSERT_FALSE(before.isEmpty()) << c.name;
        TRun r;
        if (!c.hold.isEmpty()) {
            QProcess tracer;
            const qint64 held = startTraced(tracer, c.hold, arguments);
            ASSERT_GT(held, 0) << c.name;
            ASSERT_TRUE(waitUntil(tracer, [&] { return heldIn(file("strace.log")); })) << c.name << ": never held";
            victim = c.during(folder);
            ::kill(pid_t(held), SIGCONT);
            ASSERT_TRUE(tracer.waitForFinished(120000)) << c.name;
            r.Status = tracer.exitCode();
            r.Err = QString::fromUtf8(tracer.readAllStandardError());
        } else {
            r = run(arguments);
        }
        EXPECT_EQ(r.Status, 0) << c.name << "\n" << qPrintable(r.Err);
        EXPECT_EQ(contentOf(victim), before) << c.name;
        if (c.named)
            EXPECT_TRUE(r.Err.contains(QStringLiteral("Left in place: \"%1\" %2").arg(victim, QString::fromLatin1(c.named))))
                << c.name << "\n" << qPrintable(r.Err);
        else
            EXPECT_FALSE(r.Err.contains(QStringLiteral("Left in place"))) << c.name << "\n" << qPrintable(r.Err);
    }
    holder.kill();
    holder.waitForFinished();
}

// A write that fails names the file and the system's reason: the pages of a report run
// for an export are that export's working file, and when the file size limit or a full
// temporary folder stops them, the export is named with the folder they lie in. A value
// in a template that no page can hold is the template's: named by its object and
// property, never taken for pages that cannot be read.
TEST_F(SafeOutputs, AFailedWriteNamesTheFileItServesAndAValueNoPageHoldsIsTheTemplates)
{
    ASSERT_EQ(::geteuid(), 0u) << "mounting a small temporary folder needs the test's root rights";
    const QString db = largeDatabase(20000);
    ASSERT_FALSE(db.isEmpty());
    const QString report = tlytest::sourcePath(QStringLiteral("examples/sales.drq"));
    const QString temp = QDir(file("tmp")).canonicalPath();
    const QString pages = QStringLiteral("Cannot write the pages of the report in the temporary folder \"%1\". ").arg(temp);
    const QStringList limited{QStringLiteral("bash"), QStringLiteral("-c"),
                              QStringLiteral("ulimit -f 200 && exec \"$0\" \"$@\"")};
    for (const char* kind : EveryKind) {
        const QString folder = file("out/") + QString::fromLatin1(kind);
        const QString target = oldTarget(folder);
        const TRun r = run({report, QStringLiteral("/changedb=") + db, QStringLiteral("/exporttofile=") + target,
                            QStringLiteral("/exportformat=") + QString::fromLatin1(kind)},
                           {.Wrapper = limited});
        EXPECT_EQ(r.Status, 3) << kind << "\n" << qPrintable(r.Err);
        EXPECT_EQ(r.Err.trimmed(),
                  QStringLiteral("Cannot write file \"%1\". %2File too large").arg(target, pages))
            << kind;
        EXPECT_TRUE(sameBytes(target, file("old.bin"))) << kind;
        EXPECT_EQ(listed(folder), QStringList{QStringLiteral("report.out")}) << kind;
    }
    {
        // The temporary folder a small disk, full before the pages are.
        ASSERT_EQ(::mount("tmpfs", QFile::encodeName(temp).constData(), "tmpfs", 0, "size=64k"), 0)
            << std::strerror(errno);
        const TMount unmount{temp};
        const QString target = oldTarget(file("out/full"), "report.pdf");
        const TRun r = run(example({QStringLiteral("/exporttofile=") + target}));
        EXPECT_EQ(r.Status, 3) << qPrintable(r.Err);
        EXPECT_EQ(r.Err.trimmed(), QStringLiteral("Cannot write file \"%1\". %2No space left on device").arg(target, pages));
        EXPECT_TRUE(sameBytes(target, file("old.bin")));
    }
    // A font size, an indent and a pen width that no page can hold.
    const QByteArray text = tlytest::readFile(report);
    const struct {
        const char* name;
        QByteArray from, to;
        const char* property;
    } values[] = {
        {"font size", "    FontSize = 14\n", "    FontSize = 2147483647\n", "FontSize"},
        {"indent", "    FontSize = 14\n", "    FontSize = 14\n    TextIndent = -40000\n", "TextIndent"},
        {"pen width", "    FontSize = 14\n", "    FontSize = 14\n    PenWidth = 99999\n", "PenWidth"},
    };
    for (const auto& v : values) {
        ASSERT_TRUE(text.contains(v.from)) << v.name;
        QByteArray changed = text;
        changed.replace(changed.indexOf(v.from), v.from.size(), v.to);
        const QString drq = file("values.drq");
        tlytest::writeFile(drq, changed);
        const TRun r = run({drq, QStringLiteral("/changedb=") + exampleDatabase(),
                            QStringLiteral("/exporttofile=") + file("values.pdf")});
        EXPECT_EQ(r.Status, 3) << v.name << "\n" << qPrintable(r.Err);
        const QByteArray number = v.to.mid(v.to.lastIndexOf('=') + 2).trimmed();
        EXPECT_TRUE(r.Err.contains(QStringLiteral("%1 is not a valid value for PageTitle.%2. The allowed range is -32767 to 32767")
                                       .arg(QString::fromLatin1(number), QString::fromLatin1(v.property))))
            << v.name << "\n" << qPrintable(r.Err);
        EXPECT_FALSE(r.Err.contains(QStringLiteral("damaged"))) << v.name;
        EXPECT_FALSE(QFileInfo::exists(file("values.pdf"))) << v.name;
    }
}

// An HTML export whose pictures folder's commit another run holds up
// waits for it, but a signal ends the wait at once and a wait that lasts ends after
// thirty seconds; each ends with status 3 and the old pair as it was. A run killed
// between the two renames of its commit leaves the old pair for the next run to put
// back, whole.
TEST_F(SafeOutputs, AnHtmlCommitWaitsBoundedAndAKilledOneLeavesTheOldPairToTheNextRun)
{
    REQUIRE_TOOL("strace");
    const TOldPair old = oldHtmlPair();
    ASSERT_FALSE(old.OldPictures.isEmpty());
    const QString &folder = old.Folder, &document = old.Document, &pictures = old.Pictures;
    const QStringList& arguments = old.Arguments;
    const QStringList& oldPictures = old.OldPictures;
    const auto oldPairWhole = [&](const char* name) {
        EXPECT_TRUE(sameBytes(document, file("old.html"))) << name;
        EXPECT_EQ(listed(pictures), oldPictures) << name;
    };
    {
        // The lock another run would hold: the folder's lock file.
        const QString lockFile = folder + QStringLiteral("/.tallyra-viewer.lock");
        const int held = ::open(QFile::encodeName(lockFile).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(held, 0) << qPrintable(lockFile);
        ASSERT_EQ(::flock(held, LOCK_EX), 0);
        QProcess tracer;
        const qint64 waiting = startTraced(tracer, QStringLiteral("flock"), arguments);
        ASSERT_GT(waiting, 0);
        ASSERT_TRUE(waitUntil(tracer, [&] { return tlytest::readFile(file("strace.log")).count("flock(") >= 3; }))
            << "never waited";
        ::kill(pid_t(waiting), SIGTERM);
        ASSERT_TRUE(tracer.waitForFinished(60000));
        EXPECT_EQ(tracer.exitCode(), 3);
        EXPECT_EQ(QString::fromUtf8(tracer.readAllStandardError()).trimmed(), QStringLiteral("Interrupted by signal TERM"));
        oldPairWhole("a signal while it waits");
        const TRun bounded = run(arguments);
        EXPECT_EQ(bounded.Status, 3);
        EXPECT_TRUE(bounded.Err.contains(QStringLiteral("Cannot replace files in the folder \"%1\": another run has "
                                                        "been replacing files there for 30 seconds.")
                                             .arg(folder)))
            << qPrintable(bounded.Err);
        oldPairWhole("a lock held for longer");
        // A lock file this program did not make stays where it is: its maker removes it.
        ::close(held);
        EXPECT_TRUE(QFileInfo::exists(lockFile));
        QFile::remove(lockFile);
    }
    {
        // Held once the folders changed places, before the document's rename (the lock
        // file's name, the try to move without replacing, then the swap), and killed.
        QProcess tracer;
        const qint64 killed = startTraced(tracer, stopAfter("renameat2", 3), arguments);
        ASSERT_GT(killed, 0);
        ASSERT_TRUE(waitUntil(tracer, [&] { return heldIn(file("strace.log")); })) << "never held";
        EXPECT_FALSE(QFileInfo::exists(pictures + QStringLiteral("/xrrepexp999999.png"))) << "the folders never changed places";
        ::kill(pid_t(killed), SIGKILL);
        tracer.waitForFinished(60000);
        // The folders changed places (above); the document not yet.
        EXPECT_TRUE(sameBytes(document, file("old.html"))) << "killed too late";
        const TRun next = run(example({QStringLiteral("/exporttofile=") + folder + QStringLiteral("/other.pdf")}));
        EXPECT_EQ(next.Status, 0) << qPrintable(next.Err);
        oldPairWhole("killed between the renames");
        EXPECT_EQ(listed(folder), (QStringList{QStringLiteral("other.pdf"), QStringLiteral("rep.html"),
                                               QStringLiteral("rep_files")}));
    }
}

// An HTML target that is a symbolic link into another folder: the document the link
// leads to is replaced, the link stays, and the pictures folder goes beside that
// document, named after it, where its addresses find them.
TEST_F(SafeOutputs, AnHtmlTargetThatIsALinkGetsItsPicturesBesideTheDocumentWritten)
{
    const QString srq = exampleStaticReport(false);
    ASSERT_FALSE(srq.isEmpty());
    const QString here = file("here");
    const QString there = file("there");
    QDir().mkpath(here);
    QDir().mkpath(there);
    tlytest::writeFile(there + QStringLiteral("/real.html"), "last night's");
    ASSERT_TRUE(QFile::link(there + QStringLiteral("/real.html"), here + QStringLiteral("/report.html")));
    const TRun r = run({srq, QStringLiteral("/exporttofile=") + here + QStringLiteral("/report.html")});
    ASSERT_EQ(r.Status, 0) << qPrintable(r.Err);
    EXPECT_EQ(listed(here), QStringList{QStringLiteral("report.html")});
    EXPECT_EQ(QFileInfo(here + QStringLiteral("/report.html")).symLinkTarget(), there + QStringLiteral("/real.html"));
    EXPECT_EQ(listed(there), (QStringList{QStringLiteral("real.html"), QStringLiteral("real_files")}));
    const auto [referred, held] = picturesOf(there + QStringLiteral("/real.html"));
    EXPECT_FALSE(referred.isEmpty());
    EXPECT_EQ(referred, held);
}

// A run stopped by a signal while it writes its pictures says only that it was
// interrupted: no file it was writing is named as if the disk had failed. strace holds
// the run at the tenth picture that is another name of one written before (the
// example's check boxes are two pictures over and over), and the signal comes then.
TEST_F(SafeOutputs, ARunInterruptedAmongItsPicturesSaysOnlyThatItWasInterrupted)
{
    REQUIRE_TOOL("strace");
    const QString srq = exampleStaticReport(false);
    ASSERT_FALSE(srq.isEmpty());
    const QString folder = file("out");
    QDir().mkpath(folder);
    QProcess tracer;
    const qint64 pid =
        startTraced(tracer, stopAfter("linkat", 10), {srq, QStringLiteral("/exporttofile=") + folder + QStringLiteral("/rep.html")});
    ASSERT_GT(pid, 0);
    const auto picturesWritten = [&] {
        const QStringList working =
            listed(folder).filter(QRegularExpression(QStringLiteral("^\\.rep_files\\.tly_\\d+_\\w{6}$")));
        return working.isEmpty() ? 0 : listed(folder + u'/' + working.first()).size();
    };
    ASSERT_TRUE(waitUntil(tracer, [&] { return heldIn(file("strace.log")); })) << "never held";
    EXPECT_GE(picturesWritten(), 10) << "held before its pictures";
    ::kill(pid_t(pid), SIGINT);
    ::kill(pid_t(pid), SIGCONT);
    ASSERT_TRUE(tracer.waitForFinished(60000));
    EXPECT_EQ(tracer.exitCode(), 3);
    EXPECT_EQ(QString::fromUtf8(tracer.readAllStandardError()).trimmed(), QStringLiteral("Interrupted by signal INT"));
    EXPECT_EQ(listed(folder), QStringList());
}

// A run that runs out of file descriptors (strace makes opening a file fail with
// "Too many open files" from the Nth time on, at several points of an HTML export with
// pictures) says so, naming the system's reason, never a format it took for unknown
// because its writer could not be loaded; and it leaves the old pair whole and no
// working file or folder beside it.
TEST_F(SafeOutputs, RunningOutOfDescriptorsNamesTheReasonAndLeavesNoWorkingFolder)
{
    REQUIRE_TOOL("strace");
    const TOldPair old = oldHtmlPair();
    ASSERT_FALSE(old.OldPictures.isEmpty());
    // How many files a whole run opens.
    const QString counted = file("count.log");
    const QStringList tracer{QStringLiteral("env"), QStringLiteral("ASAN_OPTIONS=detect_leaks=0"),
                             QStringLiteral("strace"), QStringLiteral("-f"), QStringLiteral("-qq")};
    QProcess whole;
    whole.setProcessEnvironment(environment());
    whole.start(tracer.first(), tracer.mid(1) + QStringList{QStringLiteral("-o"), counted, QStringLiteral("-e"),
                                                             QStringLiteral("trace=openat"), tlyview()} +
                                    old.Arguments);
    ASSERT_TRUE(whole.waitForFinished(120000));
    ASSERT_EQ(whole.exitCode(), 0);
    const qsizetype opened = tlytest::readFile(counted).count("openat(");
    ASSERT_GT(opened, 300);
    // The pair the counting run wrote is the old one now.
    QFile::remove(file("old.html"));
    QFile::copy(old.Document, file("old.html"));
    const QStringList oldPictures = listed(old.Pictures);
    int failed = 0;
    // The last files a run opens are the export's own (and before them, the start's).
    for (const qsizetype fromEnd : {1, 3, 6, 10, 17, 22, 28, 36, 42, 50}) {
        const qsizetype when = opened - fromEnd;
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start(tracer.first(), tracer.mid(1) + QStringList{QStringLiteral("-o"), QStringLiteral("/dev/null"),
                                                             QStringLiteral("-e"), QStringLiteral("trace=openat"),
                                                             QStringLiteral("-e"),
                                                             QStringLiteral("inject=openat:error=EMFILE:when=%1+").arg(when),
                                                             tlyview()} +
                                        old.Arguments);
        ASSERT_TRUE(p.waitForFinished(120000)) << when;
        const QString err = QString::fromUtf8(p.readAllStandardError());
        const QStringList left = listed(old.Folder);
        EXPECT_FALSE(err.contains(QStringLiteral("Unsupported image format"))) << when << "\n" << qPrintable(err);
        if (p.exitCode() == 0) {
            // Past its last file: the new pair, whole.
            const auto [referred, held] = picturesOf(old.Document);
            EXPECT_EQ(referred, held) << when;
        } else {
            ++failed;
            EXPECT_EQ(p.exitCode(), 3) << when << "\n" << qPrintable(err);
            EXPECT_TRUE(err.contains(QStringLiteral("Too many open files"))) << when << "\n" << qPrintable(err);
            EXPECT_TRUE(sameBytes(old.Document, file("old.html"))) << when;
            EXPECT_EQ(listed(old.Pictures), oldPictures) << when;
        }
        // Beside the pair at most the old pictures a whole run could not remove at its
        // end, said so; the next output there removes them.
        for (const QString& name : left)
            if (name != QStringLiteral("rep.html") && name != QStringLiteral("rep_files"))
                EXPECT_TRUE(p.exitCode() == 0 &&
                            err.contains(QStringLiteral("Left in place for now: the old folder \"%1/%2\" could not be "
                                                        "removed. Too many open files")
                                             .arg(old.Folder, name)))
                    << when << ": " << qPrintable(name) << "\n" << qPrintable(err);
        const TRun next = run(QStringList{exampleStaticReport(false), QStringLiteral("/exporttofile=") + old.Folder +
                                                                          QStringLiteral("/next.pdf")});
        EXPECT_EQ(next.Status, 0) << qPrintable(next.Err);
        QFile::remove(old.Folder + QStringLiteral("/next.pdf"));
        EXPECT_EQ(listed(old.Folder).join(u' '), QStringLiteral("rep.html rep_files")) << when << ": nothing left";
    }
    EXPECT_GE(failed, 5) << "most points fall within the export";
}
