// What a command-line run leaves when the world is hostile: failed, full, refused,
// interrupted, killed and concurrent exports; passwords on the command line; control
// characters in what it echoes; a database that is not there; a template cut short.
// Checked from outside: cmp, stat, ls, qpdf, python3 reading /proc, and the program's
// own probe.

#include "TlyViewRun.h"
#include "support/OutsideTools.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <algorithm>
#include <csignal>
#include <unistd.h>

namespace {

using tlyviewtest::TRun;
using tlyviewtest::tlyview;

// The kinds a command line can export to, each by its format word.
const char* const EveryKind[] = {"PDF", "HTML", "TEXT", "XLS", "XLSX", "SRQ", "BMP", "PNG", "JPEG", "EMF"};

class SafeOutputs : public tlyviewtest::TlyViewRun {
protected:
    // What ls -A shows of a folder.
    static QStringList listed(const QString& folder)
    {
        return tlytest::runProgram(QStringLiteral("ls"), {QStringLiteral("-A"), folder})
            .split(u'\n', Qt::SkipEmptyParts);
    }

    static bool sameBytes(const QString& a, const QString& b)
    {
        int status = -1;
        tlytest::runProgram(QStringLiteral("cmp"), {QStringLiteral("-s"), a, b}, &status);
        return status == 0;
    }

    // The working files a run may leave in its temporary folder: page files and the
    // spreadsheet writer's folders.
    QStringList leftInTemp() const
    {
        QStringList names = listed(file("tmp"));
        names.removeIf([](const QString& name) {
            return !name.startsWith(QLatin1String("RPT_")) && !name.startsWith(QLatin1String("_xrxlsx"));
        });
        return names;
    }

    // Whether a spreadsheet's working folder is there. Not any leftover: the page file
    // has its name for the moment between its creation and its unlinking.
    bool sheetFolderBegun() const
    {
        const QStringList names = leftInTemp();
        return std::any_of(names.begin(), names.end(),
                           [](const QString& name) { return name.startsWith(QLatin1String("_xrxlsx_")); });
    }

    // A folder holding only Name, an older file the exports are to replace.
    QString oldTarget(const QString& folder, const char* name = "report.out")
    {
        QDir().mkpath(folder);
        const QString target = folder + u'/' + QString::fromLatin1(name);
        QFile::copy(file("old.bin"), target);
        return target;
    }

    void SetUp() override
    {
        TlyViewRun::SetUp();
        REQUIRE_TOOL("sqlite3");
        REQUIRE_TOOL("cmp");
        REQUIRE_TOOL("ls");
        tlytest::writeFile(file("old.bin"), QByteArray("the report of last night\n").repeated(4000));
    }

    // The example as a static report, and a copy damaged in its middle: it loads, and
    // reading its pages fails part of the way.
    QString exampleStaticReport(bool Damaged)
    {
        const QString srq = file("example.srq");
        if (!QFileInfo::exists(srq) && run(example({QStringLiteral("/exporttofile=") + srq})).Status != 0)
            return {};
        if (!Damaged)
            return srq;
        QByteArray bytes = tlytest::readFile(srq);
        bytes.replace(bytes.size() / 3, 256, QByteArray("\xff\xff\xff\x7f").repeated(64));
        const QString damaged = file("damaged.srq");
        tlytest::writeFile(damaged, bytes);
        return damaged;
    }

    // The example's database with Rows orders, made by sqlite3 from the example's script.
    QString largeDatabase(int Rows)
    {
        QByteArray sql = tlytest::readFile(tlytest::sourcePath(QStringLiteral("examples/sales.sql")));
        const qsizetype at = sql.indexOf("i < 300)");
        if (at < 0)
            return {};
        sql.replace(at, 8, "i < " + QByteArray::number(Rows) + ")");
        const QString db = file("large.sqlite");
        int status = -1;
        tlytest::runProgram(QStringLiteral("sqlite3"), {db}, &status, sql);
        return status == 0 ? db : QString();
    }

    void start(QProcess& p, const QStringList& arguments)
    {
        p.setProcessEnvironment(environment());
        p.start(tlyview(), arguments);
        p.waitForStarted();
    }
};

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
                return !openFiles(p).filter(QStringLiteral("/RPT_")).isEmpty();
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

// SIGKILL cannot be handled: the page file, which has no name once open, and the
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
    ASSERT_TRUE(waitUntil(p, [&] { return !openFiles(p).filter(QStringLiteral("/RPT_")).isEmpty(); }));
    ASSERT_TRUE(waitUntil(p, [&] { return sheetFolderBegun(); })) << "the sheet was never begun";
    const qint64 killed = p.processId();
    p.kill();
    p.waitForFinished();
    EXPECT_TRUE(sameBytes(target, file("old.bin")));
    EXPECT_EQ(listed(folder), QStringList{QStringLiteral("report.xlsx")});
    const QStringList left = leftInTemp();
    ASSERT_EQ(left.size(), 1) << qPrintable(left.join(u' '));
    EXPECT_TRUE(left.first().startsWith(QStringLiteral("_xrxlsx_%1_").arg(killed))) << qPrintable(left.first());

    // Any later run removes the folder of the process that is gone.
    const TRun next = run(example({}));
    EXPECT_EQ(next.Status, 0) << qPrintable(next.Err);
    EXPECT_EQ(leftInTemp(), QStringList());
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
    tlytest::writeFile(escapes, "/bogus=\x1b]0;owned\x07\n");
    const struct {
        const char* name;
        QStringList arguments;
        QString shown;
    } cases[] = {
        {"an option", {QStringLiteral("r.drq"), QStringLiteral("/bogus=\x1b]0;t\a\x1b[2J")},
         QStringLiteral("\"/bogus=\\x1b]0;t\\a\\x1b[2J\"")},
        {"an action file's line", {QStringLiteral("/actionfile=") + escapes}, QStringLiteral("\"/bogus=\\x1b]0;owned\\a\"")},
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

} // namespace
