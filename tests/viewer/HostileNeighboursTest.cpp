// Neighbours on the same machine and in the same folders, and the set-ups of ordinary
// machines, as processes, one test a family: each case does what a hostile co-user or
// environment would, or runs where a service account, a sandbox or a share runs, and
// asserts that the victim's files survive, that the export ends as it should, and what
// standard error says. Runs are held at a step by strace, which stops them (SIGSTOP)
// until the case lets them go on (SIGCONT): each case waits for a condition, never for
// a clock. Checked from outside with setpriv, unshare, bindfs, fuse2fs, mkfs.ext2,
// setfacl, stat, Xvfb and python3.

#include "SafeOutputsSupport.h"
#include "platform/output/NodeIdentity.h"
#include "platform/output/RecordFiles.h"
#include "platform/rtl/rtlDescriptor.h"

#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <vector>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

using tlyviewtest::TRun;
using tlyviewtest::asNobody;
using tlyviewtest::contentOf;
using tlyviewtest::runAsNobody;
using tlyviewtest::tlyview;

class HostileNeighbours : public tlyviewtest::SafeOutputs {
protected:
    void SetUp() override
    {
        SafeOutputs::SetUp();
        REQUIRE_TOOL("unshare");
        REQUIRE_TOOL("setpriv");
        REQUIRE_TOOL("strace");
        REQUIRE_TOOL("sh");
        REQUIRE_TOOL("/usr/bin/python3");
        REQUIRE_TOOL("bindfs");
        REQUIRE_TOOL("fuse2fs");
        REQUIRE_TOOL("mkfs.ext2");
        REQUIRE_TOOL("setfacl");
        REQUIRE_TOOL("debugfs");
        REQUIRE_TOOL("stat");
        REQUIRE_TOOL("Xvfb");
        ASSERT_EQ(::geteuid(), 0u) << "namespaces, mounts and a second user need the test's root rights";
        srq = exampleStaticReport(false);
        ASSERT_FALSE(srq.isEmpty());
        // The other users reach the private home.
        ::chmod(QFile::encodeName(file("")).constData(), 0755);
        sharedTemp = folderOf(file("shared-sticky-tmp"), 0, 0, 01777);
    }

    struct TCase {
        const char* name;
        std::function<void()> check;
    };
    template <std::size_t N>
    static void check(const TCase (&Cases)[N])
    {
        for (const TCase& c : Cases) {
            SCOPED_TRACE(c.name);
            c.check();
        }
    }

    // The example as a static report, and the option that exports it.
    QString srq;
    const QString pdf = QStringLiteral("/exporttofile=");
    // A temporary folder everyone may use, as /tmp is.
    QString sharedTemp;

    // A command under strace that stops (SIGSTOP) as the call Injection names returns
    // (stopAfter), its log Log; with Path, only the calls that name it (a name as given,
    // or a descriptor of it) count.
    static QStringList held(const QString& injection, const QString& log, const QString& path = {})
    {
        // A log of an earlier run would tell of its stop.
        QFile::remove(log);
        QStringList command{QStringLiteral("env"), QStringLiteral("ASAN_OPTIONS=detect_leaks=0"), QStringLiteral("strace"),
                            QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"), log};
        if (!path.isEmpty())
            command << QStringLiteral("-P") << path;
        return command + QStringList{QStringLiteral("-e"), QStringLiteral("trace=") + injection.left(injection.indexOf(u':')),
                                     QStringLiteral("-e"), QStringLiteral("inject=") + injection};
    }
    // Waits until the run P started is held, as its log Log says.
    static bool heldNow(QProcess& p, const QString& log)
    {
        return waitUntil(p, [&] { return heldIn(log); });
    }
    // Lets the run P started go on.
    static void goOn(QProcess& p) { ::kill(pid_t(runBelow(p.processId())), SIGCONT); }
    // A process number that no process on the host has.
    static qint64 freeProcessNumber()
    {
        for (qint64 n = 3000000; n > 100000; n -= 977)
            if (::kill(pid_t(n), 0) != 0 && errno == ESRCH)
                return n;
        return qint64(0);
    }
    // Command run in a PID namespace of its own, where the program it runs gets the
    // process number Number.
    static QStringList inNamespace(qint64 number, const QStringList& command)
    {
        return QStringList{QStringLiteral("unshare"), QStringLiteral("--pid"), QStringLiteral("--fork"),
                           QStringLiteral("--mount-proc"), QStringLiteral("sh"), QStringLiteral("-c"),
                           QStringLiteral("echo %1 > /proc/sys/kernel/ns_last_pid && exec \"$@\"").arg(number - 1),
                           QStringLiteral("sh")} +
               command;
    }
    static bool startCommand(QProcess& p, const QStringList& command, const QProcessEnvironment& env)
    {
        p.setProcessEnvironment(env);
        p.start(command.first(), command.mid(1));
        return p.waitForStarted();
    }
    static TRun finished(QProcess& p)
    {
        TRun r;
        if (!p.waitForFinished(180000))
            p.kill();
        p.waitForFinished();
        r.Status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.Err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }
    static TRun runCommand(const QStringList& command, const QProcessEnvironment& env)
    {
        QProcess p;
        return startCommand(p, command, env) ? finished(p) : TRun{};
    }
    // The inode of the file Path names (0 when none): which run's file it is, where runs
    // in one second write the same bytes.
    static ino_t inodeOf(const QString& path)
    {
        struct stat info {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : ino_t(0);
    }
    static QStringList workingNames(const QString& folder, const QString& pattern)
    {
        return listed(folder).filter(QRegularExpression(pattern));
    }
    // A folder made for a case: its owner and mode.
    static QString folderOf(const QString& path, uid_t owner, gid_t group, mode_t mode)
    {
        QDir().mkpath(path);
        ::chown(QFile::encodeName(path).constData(), owner, group);
        ::chmod(QFile::encodeName(path).constData(), mode);
        return path;
    }
    // A file made for a case, Bytes in it: its owner's.
    static QString fileOf(const QString& path, uid_t owner, const QByteArray& bytes)
    {
        tlytest::writeFile(path, bytes);
        ::chown(QFile::encodeName(path).constData(), owner, owner);
        return path;
    }
    // A user of the machine, by number (without a passwd entry but nobody's), with a
    // home of their own and the environment of their runs.
    struct TUser {
        uid_t Id;
        QString Home;
        QProcessEnvironment Env;
    };
    TUser user(uid_t id, const QString& name) const
    {
        TUser u{id, folderOf(file("homes/") + name, id, id, 0700), environment()};
        ::chmod(QFile::encodeName(file("homes")).constData(), 0755);
        u.Env.insert(QStringLiteral("HOME"), u.Home);
        u.Env.insert(QStringLiteral("TMPDIR"), sharedTemp);
        u.Env.remove(QStringLiteral("XDG_STATE_HOME"));
        u.Env.remove(QStringLiteral("XDG_CONFIG_HOME"));
        return u;
    }
    // A command run as the user Id, in the groups Groups besides their own.
    static QStringList asUser(uid_t id, const QStringList& command, const QString& groups = {})
    {
        return QStringList{QStringLiteral("setpriv"), QStringLiteral("--reuid=%1").arg(id), QStringLiteral("--regid=%1").arg(id),
                           groups.isEmpty() ? QStringLiteral("--clear-groups") : QStringLiteral("--groups=") + groups} +
               command;
    }
    // An HTML pair in the folder Folder, made by the user U, and replaced by them: the
    // second export needs the journal of its commit. Both end 0 and the pair is whole.
    void replacesAPair(const TUser& u, const QString& folder, const QStringList& around = {}) const
    {
        const QString document = folder + QStringLiteral("/rep.html");
        for (int round = 0; round < 2; ++round) {
            const TRun r = runCommand(around + asUser(u.Id, {tlyview(), srq, pdf + document}), u.Env);
            EXPECT_EQ(r.Status, 0) << "round " << round << "\n" << qPrintable(r.Err);
        }
        const auto [referred, pictures] = picturesOf(document);
        EXPECT_FALSE(referred.isEmpty());
        EXPECT_EQ(referred, pictures);
        EXPECT_EQ(listed(folder), (QStringList{QStringLiteral("rep.html"), QStringLiteral("rep_files")}));
    }
    // The records folder a run of the user U keeps (their state folder): whether it was made.
    static bool stateFolderUsed(const QString& home)
    {
        return QFileInfo::exists(home + QStringLiteral("/.local/state/tallyra-viewer/working"));
    }
    // A fresh ext2 disk image of 64 MB for the folder Disk, beside it: its path.
    static QString diskImage(const QString& disk)
    {
        const QString image = disk + QStringLiteral(".img");
        int status = -1;
        tlytest::runProgram(QStringLiteral("truncate"), {QStringLiteral("-s"), QStringLiteral("64M"), image}, &status);
        EXPECT_EQ(status, 0);
        tlytest::runProgram(QStringLiteral("mkfs.ext2"), {QStringLiteral("-q"), QStringLiteral("-F"), image}, &status);
        EXPECT_EQ(status, 0);
        return image;
    }
    // A fresh ext2 disk image mounted by fuse2fs at the folder Name: that folder, for the
    // case to unmount (TMount); empty where it could not be mounted.
    QString fuseDisk(const char* name) const
    {
        const QString disk = file(name);
        const QString image = diskImage(disk);
        QDir().mkpath(disk);
        const TRun mounted = runCommand({QStringLiteral("fuse2fs"), image, disk}, environment());
        EXPECT_EQ(mounted.Status, 0) << qPrintable(mounted.Err);
        return mounted.Status == 0 ? disk : QString();
    }
    // A share at the folder Name that shows every node as nobody's (bindfs with a forced
    // owner, a FUSE mount, which makes no file without a name) of the folder Name +
    // "-source": that folder, for the case to unmount (TMount); empty where it could not
    // be mounted.
    QString shareShowingNobody(const char* name) const
    {
        const QString share = file(name);
        const QString source = share + QStringLiteral("-source");
        QDir().mkpath(source);
        QDir().mkpath(share);
        const TRun mounted = runCommand({QStringLiteral("bindfs"), QStringLiteral("--force-user=nobody"),
                                         QStringLiteral("--force-group=nogroup"), source, share},
                                        environment());
        EXPECT_EQ(mounted.Status, 0) << qPrintable(mounted.Err);
        return mounted.Status == 0 ? share : QString();
    }
    // A run of Command in Env held once the folders changed places, before the document's
    // rename (the lock file's name, the try to move without replacing, then the swap), and
    // killed there.
    void killedBetweenTheRenames(const QStringList& command, const QProcessEnvironment& env, const QString& log)
    {
        QProcess a;
        ASSERT_TRUE(startCommand(a, held(stopAfter("renameat2", 3), log) + command, env));
        ASSERT_TRUE(heldNow(a, log)) << "the commit never began";
        ::kill(pid_t(runBelow(a.processId())), SIGKILL);
        finished(a);
    }
    // A mount namespace of a case's own: a process that sleeps there holds it, runs enter
    // it (nsenter) and the test looks into it through that process's root. What is
    // mounted there goes with it, however the case ends.
    class TMountNamespace {
    public:
        TMountNamespace()
        {
            holder_.start(QStringLiteral("unshare"), {QStringLiteral("-m"), QStringLiteral("--propagation"),
                                                      QStringLiteral("private"), QStringLiteral("sleep"), QStringLiteral("600")});
            // Entered only once unshare made it and runs sleep there.
            ready_ = holder_.waitForStarted() && waitUntil(holder_, [&] {
                         return QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(holder_.processId()))
                             .endsWith(QLatin1String("/sleep"));
                     });
        }
        ~TMountNamespace()
        {
            holder_.kill();
            holder_.waitForFinished();
        }
        TMountNamespace(const TMountNamespace&) = delete;
        TMountNamespace& operator=(const TMountNamespace&) = delete;

        bool Ready() const { return ready_; }
        // Command run in the namespace.
        QStringList Enter(const QStringList& command) const
        {
            return QStringList{QStringLiteral("nsenter"), QStringLiteral("-t"), QString::number(holder_.processId()),
                               QStringLiteral("-m"), QStringLiteral("--")} +
                   command;
        }
        // Where the test sees Path of the namespace.
        QString Seen(const QString& path) const { return QStringLiteral("/proc/%1/root").arg(holder_.processId()) + path; }

    private:
        QProcess holder_;
        bool ready_ = false;
    };
    // Users by name in the mount namespace Ns: private copies of the password and group
    // files there, bound over the system's, with root, nobody and Users, each with a
    // group of their own; those files are named after Stem. Whether they are bound.
    struct TNamedUser {
        QString Name;
        uid_t Id;
        QString Home;
    };
    bool nameUsers(const TMountNamespace& ns, const QString& stem, const QList<TNamedUser>& users) const
    {
        const QString passwd = file("") + stem + QStringLiteral("-passwd");
        const QString group = file("") + stem + QStringLiteral("-group");
        QString passwdText = QStringLiteral("root:x:0:0:root:/root:/bin/sh\nnobody:x:65534:65534:nobody:/nonexistent:/bin/sh\n");
        QString groupText = QStringLiteral("root:x:0:\nnogroup:x:65534:\n");
        for (const TNamedUser& u : users) {
            passwdText += QStringLiteral("%1:x:%2:%2::%3:/bin/sh\n").arg(u.Name).arg(u.Id).arg(u.Home);
            groupText += QStringLiteral("%1:x:%2:\n").arg(u.Name).arg(u.Id);
        }
        tlytest::writeFile(passwd, passwdText.toUtf8());
        tlytest::writeFile(group, groupText.toUtf8());
        for (const auto& [copy, list] : {std::pair{passwd, QStringLiteral("/etc/passwd")}, std::pair{group, QStringLiteral("/etc/group")}})
            if (runCommand(ns.Enter({QStringLiteral("mount"), QStringLiteral("--bind"), copy, list}), environment()).Status != 0)
                return false;
        return true;
    }
    // The journals the runs of this fixture left in their state folder.
    QStringList journalsLeft() const
    {
        return listed(file("state/tallyra-viewer/working")).filter(QRegularExpression(QStringLiteral("^journal-")));
    }
    // A command that runs Command under the umask 002, as a user-private group's
    // set-up has it.
    static QStringList underUmask002(const QStringList& command)
    {
        return QStringList{QStringLiteral("sh"), QStringLiteral("-c"), QStringLiteral("umask 002 && exec \"$@\""),
                           QStringLiteral("sh")} +
               command;
    }

    // The user's places in the system's temporary folder (/tmp), which a run takes where
    // the one it was given cannot serve: gone before a case and after it.
    struct TSystemPlaces {
        uid_t Id;
        explicit TSystemPlaces(uid_t id) : Id(id) { remove(); }
        ~TSystemPlaces() { remove(); }
        void remove() const
        {
            for (const QString& name : names())
                QDir(name).removeRecursively();
        }
        // Every name of them taken first by a co-user's folder (mode 0755), the user Owner's.
        void takeAll(uid_t owner) const
        {
            for (const QString& name : names())
                folderOf(name, owner, owner, 0755);
        }
        QStringList names() const
        {
            const QString first = QStringLiteral("/tmp/tallyra-viewer-%1").arg(Id);
            return {first, first + QStringLiteral(".1"), first + QStringLiteral(".2"), first + QStringLiteral(".3")};
        }
    };
    // A process a case runs beside its runs, which writes a first line once it serves
    // (Xvfb its display's number, a listener "listening"), ended with the case.
    class TServing {
    public:
        explicit TServing(const QStringList& command)
        {
            process_.setWorkingDirectory(QStringLiteral("/"));
            process_.start(command.first(), command.mid(1));
            if (process_.waitForStarted() && waitUntil(process_, [&] { return process_.canReadLine(); }))
                first_ = process_.readLine().trimmed();
        }
        ~TServing()
        {
            process_.terminate();
            process_.waitForFinished();
        }
        TServing(const TServing&) = delete;
        TServing& operator=(const TServing&) = delete;

        // Its first line, empty where it never served.
        const QByteArray& First() const { return first_; }
        // What it writes after that line once its standard input is closed and it ends.
        QByteArray Last()
        {
            process_.closeWriteChannel();
            process_.waitForFinished();
            return process_.readAllStandardOutput().trimmed();
        }

    private:
        QProcess process_;
        QByteArray first_;
    };
    // An X display of a case's own, for runs that show their window: the test command's
    // display is the screen tests', whose pictures a window would be in. Xvfb takes the
    // first free display number and writes it once it listens.
    class TOwnDisplay {
    public:
        TOwnDisplay()
            : server_({QStringLiteral("Xvfb"), QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                       QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("800x600x24")})
        {
        }
        // Its name for DISPLAY, empty where it did not start.
        QString Name() const { return server_.First().isEmpty() ? QString() : u':' + QString::fromLatin1(server_.First()); }
        // The environment Env of a run that shows its window there, no session bus named.
        QProcessEnvironment For(QProcessEnvironment env) const
        {
            env.remove(QStringLiteral("QT_QPA_PLATFORM"));
            env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
            env.insert(QStringLiteral("DISPLAY"), Name());
            return env;
        }

    private:
        TServing server_;
    };
    // A listening socket at Path of the user Owner's, as a session bus is, which anyone
    // may connect to: python3 run as Owner takes each connection and closes it at once,
    // so that nothing waits on it.
    class TListener {
    public:
        TListener(uid_t owner, const QString& path)
            : server_(asUser(owner, {QStringLiteral("/usr/bin/python3"), QStringLiteral("-c"), QString::fromLatin1(Script), path}))
        {
        }
        bool Listening() const { return server_.First() == "listening"; }
        // Ends it: how many connections came.
        int Connections()
        {
            bool number = false;
            const int came = server_.Last().toInt(&number);
            return number ? came : -1;
        }

    private:
        static constexpr char Script[] = R"PY(
import os, select, socket, sys
server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
server.bind(sys.argv[1])
os.chmod(sys.argv[1], 0o777)
server.listen(64)
print("listening", flush=True)
came = 0
while True:
    ready = select.select([server, sys.stdin], [], [])[0]
    if server in ready:
        server.accept()[0].close()
        came += 1
    elif not sys.stdin.buffer.read1(1):
        break
server.setblocking(False)
while True:
    try:
        server.accept()[0].close()
    except BlockingIOError:
        break
    came += 1
print(came, flush=True)
)PY";
        TServing server_;
    };
    // The mode bits of Path (not followed), 0 where it is not there.
    static mode_t modeOf(const QString& path)
    {
        struct stat info {};
        return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
    }
    // How many times the run strace logs to Log stopped.
    static int stopsIn(const QString& log)
    {
        return int(tlytest::readFile(log).count("--- stopped by SIGSTOP ---"));
    }
    // Lets the run P started, held at each call strace logs to Log, go on until a name of
    // the pattern Pattern is in Folder, and kills it there (SIGKILL); the run ended,
    // whether it was killed so.
    static bool killedOnceNamed(QProcess& p, const QString& log, const QString& folder, const QString& pattern)
    {
        bool killed = false;
        for (int handled = 0; !killed && waitUntil(p, [&] { return stopsIn(log) > handled; }); ++handled) {
            killed = !workingNames(folder, pattern).isEmpty();
            if (killed)
                ::kill(pid_t(runBelow(p.processId())), SIGKILL);
            else
                goOn(p);
        }
        finished(p);
        return killed;
    }

    // A run in a PID namespace of its own exporting to Target, held by Injection; once
    // held, a run on the host exports to Other, its working names Named (their first
    // number the process's in the namespace) still there after; the run ends 0.
    void survivesTheHost(const QString& injection, const QString& target, const std::function<QStringList()>& named,
                         const QString& other)
    {
        QDir().mkpath(QFileInfo(target).absolutePath());
        const qint64 number = freeProcessNumber();
        ASSERT_GT(number, 0);
        const QString log = target + QStringLiteral(".log");
        QProcess a;
        ASSERT_TRUE(startCommand(a, inNamespace(number, held(injection, log) + QStringList{tlyview(), srq, pdf + target}),
                                 environment()));
        ASSERT_TRUE(heldNow(a, log)) << "the run in the namespace never began its work";
        // Its number there, which the tracer's own children moved on a little, is no
        // process's on the host.
        const QString name = named().value(0);
        const qint64 inside =
            QRegularExpression(QStringLiteral("_(\\d+)_\\w{6}$")).match(name).captured(1).toLongLong();
        EXPECT_TRUE(inside >= number && ::kill(pid_t(inside), 0) != 0 && errno == ESRCH)
            << inside << " is a process on the host too";
        const TRun b = run(example({pdf + other}));
        EXPECT_EQ(b.Status, 0) << qPrintable(b.Err);
        EXPECT_FALSE(b.Err.contains(QStringLiteral("Left in place"))) << qPrintable(b.Err);
        EXPECT_EQ(named().size(), 1) << "still working when the other run came";
        goOn(a);
        const TRun r = finished(a);
        EXPECT_EQ(r.Status, 0) << qPrintable(r.Err);
    }
};

// A run in a PID namespace of its own, whose process number means nothing on the host
// (the number is one no host process has): a run on the host exporting into the same
// folder, or the same temporary folder, leaves its working folder alone, and it ends
// with every picture and part.
TEST_F(HostileNeighbours, RunsInAnotherPidNamespaceKeepWhatTheyMake)
{
    const TCase cases[] = {
        {"a run in another PID namespace keeps its pictures from a run on the host",
         [&] {
             // Held among its pictures (the check boxes are links of one file).
             const QString folder = file("ns-html");
             const QString pattern = QStringLiteral("^\\.rep_files\\.tly_(\\d+)_\\w{6}$");
             survivesTheHost(stopAfter("linkat", 20), folder + QStringLiteral("/rep.html"),
                             [&] { return workingNames(folder, pattern); }, folder + QStringLiteral("/other.pdf"));
             const auto [referred, pictures] = picturesOf(folder + QStringLiteral("/rep.html"));
             EXPECT_FALSE(referred.isEmpty());
             EXPECT_EQ(referred, pictures);
         }},
        {"a run in another PID namespace keeps its spreadsheet's working folder",
         [&] {
             // Held once its working folder is made and recorded, at its first part.
             const QString folder = file("ns-xlsx");
             const QString pattern = QStringLiteral("^_xrxlsx_(\\d+)_\\w{6}$");
             survivesTheHost(stopAfter("mkdirat", 2), folder + QStringLiteral("/a.xlsx"),
                             [&] { return workingNames(file("tmp"), pattern); }, folder + QStringLiteral("/b.xlsx"));
             int status = -1;
             tlytest::runProgram(QStringLiteral("/usr/bin/python3"),
                                 {QStringLiteral("-c"), QStringLiteral("import openpyxl, sys; openpyxl.load_workbook(sys.argv[1])"),
                                  folder + QStringLiteral("/a.xlsx")},
                                 &status);
             EXPECT_EQ(status, 0) << "the spreadsheet is whole";
         }},
    };
    check(cases);
}

// A co-user of a temporary folder anyone may write moves the spreadsheet's working
// folder away and puts one of its own under the name, its parts links to the user's
// file: nothing of it is written or read, and the file stays.
TEST_F(HostileNeighbours, ACoUserOfTheTemporaryFolderGetsNothingWrittenOrRead)
{
    const TCase cases[] = {
        {"a co-user of the temporary folder swaps the spreadsheet's working folder",
         [&] {
             const QString shared = file("shared-tmp");
             QDir().mkpath(shared);
             ::chmod(QFile::encodeName(shared).constData(), 0777);
             const QString victim = file("thesis.txt");
             tlytest::writeFile(victim, "the user's thesis\n");
             QProcessEnvironment env = environment();
             env.insert(QStringLiteral("TMPDIR"), shared);
             // The state folder is made first, and a runtime folder is given, so that
             // the second folder made is the first part's, inside the working folder.
             QDir().mkpath(file("state/tallyra-viewer/working"));
             env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folderOf(file("swap-runtime"), 0, 0, 0700));
             QProcess a;
             ASSERT_TRUE(startCommand(a, held(stopAfter("mkdirat", 2), file("swap.log")) +
                                             QStringList{tlyview(), srq, pdf + file("swap.xlsx")},
                                      env));
             ASSERT_TRUE(heldNow(a, file("swap.log")));
             const QString working = workingNames(shared, QStringLiteral("^_xrxlsx_\\d+_\\w{6}$")).value(0);
             ASSERT_FALSE(working.isEmpty());
             // The co-user's folder under the name, each part a link to the user's file.
             const QString script = QStringLiteral(
                 "cd \"$1\" && mv \"$2\" moved && mkdir -p \"$2/_rels\" \"$2/xl/worksheets\" \"$2/docProps\" && "
                 "for p in _rels/.rels '[Content_Types].xml' xl/workbook.xml xl/styles.xml xl/sharedStrings.xml "
                 "xl/worksheets/sheet1.xml docProps/app.xml docProps/core.xml; do ln -s \"$3\" \"$2/$p\"; done");
             EXPECT_EQ(runAsNobody({QStringLiteral("sh"), QStringLiteral("-c"), script, QStringLiteral("sh"), shared,
                                    working, victim}),
                       0);
             goOn(a);
             const TRun r = finished(a);
             EXPECT_EQ(tlytest::readFile(victim), QByteArray("the user's thesis\n"));
             EXPECT_EQ(r.Status, 0) << qPrintable(r.Err);
             int status = -1;
             tlytest::runProgram(QStringLiteral("/usr/bin/python3"),
                                 {QStringLiteral("-c"), QStringLiteral("import openpyxl, sys; openpyxl.load_workbook(sys.argv[1])"),
                                  file("swap.xlsx")},
                                 &status);
             EXPECT_EQ(status, 0) << "the spreadsheet is whole";
             EXPECT_EQ(QFileInfo(shared + u'/' + working + QStringLiteral("/_rels/.rels")).symLinkTarget(), victim)
                 << "the co-user's folder is left as it was";
             EXPECT_EQ(listed(shared + QStringLiteral("/moved")), QStringList()) << "emptied through its descriptor";
         }},
    };
    check(cases);
}

// A link at the target, in a folder others may write, is not followed, for the user and
// for root, whoever owns it: the export ends 3 naming the link and why, and nothing is
// written anywhere.
TEST_F(HostileNeighbours, ALinkAtTheTargetIsFollowedOnlyWhereNobodyElseCouldPutIt)
{
    const TCase cases[] = {
        {"a co-user's link at the target leads the user's export nowhere",
         [&] {
             const TUser u = user(4242, QStringLiteral("linked"));
             const QString thesis = u.Home + QStringLiteral("/thesis.txt");
             tlytest::writeFile(thesis, "the user's thesis\n");
             ::chown(QFile::encodeName(thesis).constData(), u.Id, u.Id);
             const QString shared = folderOf(file("shared-links"), 0, 0, 0777);
             for (const char* name : {"out.pdf", "out.html"}) {
                 const QString target = shared + u'/' + QString::fromLatin1(name);
                 EXPECT_EQ(runAsNobody({QStringLiteral("ln"), QStringLiteral("-sf"), thesis, target}), 0);
                 const QStringList before = listed(shared);
                 const TRun r = runCommand(asUser(u.Id, {tlyview(), srq, pdf + target}), u.Env);
                 EXPECT_EQ(r.Status, 3) << name << "\n" << qPrintable(r.Err);
                 EXPECT_TRUE(r.Err.contains(QStringLiteral("Cannot create file \"%1\". The symbolic link \"%1\" is in a "
                                                           "folder others may write")
                                                .arg(target)))
                     << name << "\n" << qPrintable(r.Err);
                 EXPECT_EQ(tlytest::readFile(thesis), QByteArray("the user's thesis\n")) << name;
                 EXPECT_EQ(listed(u.Home).filter(QStringLiteral("thesis")), QStringList{QStringLiteral("thesis.txt")})
                     << name << ": nothing written there";
                 EXPECT_EQ(listed(shared), before) << name;
             }
         }},
        {"a member's link in root's team folder leads root's export nowhere",
         [&] {
             const QString team = folderOf(file("team"), 0, 12345, 02775);
             const QString secret = folderOf(file("root-only"), 0, 0, 0700) + QStringLiteral("/secret.txt");
             tlytest::writeFile(secret, "root's alone\n");
             ::chmod(QFile::encodeName(secret).constData(), 0640);
             const QString target = team + QStringLiteral("/nightly.pdf");
             const QStringList member = asUser(65534, {QStringLiteral("ln"), QStringLiteral("-s"), secret, target},
                                               QStringLiteral("12345"));
             ASSERT_EQ(runCommand(member, environment()).Status, 0);
             const TRun r = run(example({pdf + target}));
             EXPECT_EQ(r.Status, 3) << qPrintable(r.Err);
             EXPECT_TRUE(r.Err.contains(QStringLiteral("The symbolic link \"%1\" is in a folder others may write").arg(target)))
                 << qPrintable(r.Err);
             EXPECT_EQ(tlytest::readFile(secret), QByteArray("root's alone\n"));
             EXPECT_EQ(QFileInfo(secret).permissions() & QFileDevice::ReadOther, 0);
             EXPECT_EQ(listed(team), QStringList{QStringLiteral("nightly.pdf")});
         }},
        // A co-user may move a link of the user's from any folder they may write into a
        // team folder, or into a sticky one of the same file system under a free name.
        {"the user's own link, moved onto the target in a team or a sticky folder, is not followed",
         [&] {
             const TUser u = user(4249, QStringLiteral("moved-link"));
             const QString privateFolder = folderOf(u.Home + QStringLiteral("/private"), u.Id, u.Id, 0700);
             const QString thesis = privateFolder + QStringLiteral("/thesis.txt");
             tlytest::writeFile(thesis, "the user's thesis\n");
             ::chown(QFile::encodeName(thesis).constData(), u.Id, u.Id);
             const QString kept = folderOf(file("team-kept"), 0, 0, 0777);
             for (const mode_t mode : {mode_t(0777), mode_t(02777), mode_t(01777)}) {
                 const QString team = folderOf(file("team-moved-") + QString::number(mode, 8), 0, 0, mode);
                 for (const char* name : {"out.pdf", "out.html", "out.xlsx"}) {
                     SCOPED_TRACE(QString::number(mode, 8).toStdString() + ' ' + name);
                     // The user's own link, moved onto the export's name by a co-user who
                     // cannot read what it leads to.
                     const QString notes = kept + QStringLiteral("/notes");
                     ASSERT_EQ(runCommand(asUser(u.Id, {QStringLiteral("ln"), QStringLiteral("-s"), thesis, notes}), u.Env).Status, 0);
                     const QString target = team + u'/' + QString::fromLatin1(name);
                     ASSERT_EQ(runAsNobody({QStringLiteral("mv"), notes, target}), 0);
                     const TRun r = runCommand(asUser(u.Id, {tlyview(), srq, pdf + target}), u.Env);
                     EXPECT_EQ(r.Status, 3) << qPrintable(r.Err);
                     EXPECT_TRUE(r.Err.contains(QStringLiteral("Cannot create file \"%1\". The symbolic link \"%1\" is in a "
                                                               "folder others may write")
                                                    .arg(target)))
                         << qPrintable(r.Err);
                     EXPECT_EQ(tlytest::readFile(thesis), QByteArray("the user's thesis\n"));
                     EXPECT_EQ(listed(privateFolder), QStringList{QStringLiteral("thesis.txt")}) << "nothing written there";
                     EXPECT_EQ(listed(team), QStringList{QString::fromLatin1(name)});
                     QFile::remove(target);
                 }
             }
         }},
        {"a link exchanged while the run reads it: the one looked at is the one followed",
         [&] {
             const QString folder = folderOf(file("exchanged"), 0, 0, 0755);
             const QString mine = folder + QStringLiteral("/mine.pdf");
             tlytest::writeFile(mine, "last night's\n");
             const QString secret = folderOf(file("exchanged-secret"), 0, 0, 0700) + QStringLiteral("/secret.txt");
             tlytest::writeFile(secret, "root's alone\n");
             const QString target = folder + QStringLiteral("/out.pdf");
             const QString other = folder + QStringLiteral("/other");
             ASSERT_TRUE(QFile::link(mine, target));
             ASSERT_TRUE(QFile::link(secret, other));
             // Held once it looked at the link it holds open, before it reads where the
             // link leads: the first status asked of a node under that name.
             const QString log = file("exchanged.log");
             QFile::remove(log);
             QProcess a;
             ASSERT_TRUE(startCommand(a,
                                      {QStringLiteral("env"), QStringLiteral("ASAN_OPTIONS=detect_leaks=0"), QStringLiteral("strace"),
                                       QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"), log, QStringLiteral("-P"),
                                       target, QStringLiteral("-e"), QStringLiteral("trace=newfstatat"), QStringLiteral("-e"),
                                       QStringLiteral("inject=newfstatat:signal=SIGSTOP:when=1"), tlyview(), srq, pdf + target},
                                      environment()));
             ASSERT_TRUE(heldNow(a, log));
             ASSERT_TRUE(tlytest::readFile(log).contains("S_IFLNK")) << qPrintable(QString::fromUtf8(tlytest::readFile(log)));
             // The two names exchanged at once, as renameat2 does.
             ASSERT_EQ(runCommand({QStringLiteral("/usr/bin/python3"), QStringLiteral("-c"),
                                   QStringLiteral("import ctypes, os, sys\n"
                                                  "libc = ctypes.CDLL(None, use_errno=True)\n"
                                                  "sys.exit(libc.renameat2(-100, os.fsencode(sys.argv[1]), -100, "
                                                  "os.fsencode(sys.argv[2]), 2))"),
                                   target, other},
                                  environment())
                           .Status,
                       0);
             goOn(a);
             const TRun r = finished(a);
             EXPECT_EQ(r.Status, 0) << qPrintable(r.Err);
             EXPECT_TRUE(tlytest::readFile(mine).startsWith("%PDF")) << "the link looked at was followed";
             EXPECT_EQ(tlytest::readFile(secret), QByteArray("root's alone\n"));
             EXPECT_EQ(QFileInfo(target).symLinkTarget(), secret) << "the link put there meanwhile stays as it is";
         }},
        {"a link with more than one name is never followed",
         [&] {
             const QString secret = folderOf(file("hard-secret"), 0, 0, 0700) + QStringLiteral("/secret.txt");
             tlytest::writeFile(secret, "root's alone\n");
             // A link root made, and another name of that very link, made where
             // fs.protected_hardlinks lets anyone make one, in a folder nobody else may
             // write.
             const QString rootLink = folderOf(file("hard-links"), 0, 0, 0755) + QStringLiteral("/to-secret");
             ASSERT_TRUE(QFile::link(secret, rootLink));
             const QString target = folderOf(file("hard-out"), 0, 0, 0755) + QStringLiteral("/out.pdf");
             ASSERT_EQ(::linkat(AT_FDCWD, QFile::encodeName(rootLink).constData(), AT_FDCWD,
                                QFile::encodeName(target).constData(), 0),
                       0)
                 << std::strerror(errno);
             const TRun r = run({srq, pdf + target});
             EXPECT_EQ(r.Status, 3) << qPrintable(r.Err);
             EXPECT_TRUE(r.Err.contains(QStringLiteral("Cannot create file \"%1\". The symbolic link \"%1\" has more than one "
                                                       "name")
                                            .arg(target)))
                 << qPrintable(r.Err);
             EXPECT_EQ(tlytest::readFile(secret), QByteArray("root's alone\n"));
         }},
    };
    check(cases);
}

// A state folder below one others may write, or on a read-only disk, a service account
// without a home or a passwd entry, a home of root's, a read-only home, a home below a
// level with search permission only, a user namespace that maps only the user, a
// user-private group with umask 002: the export of an HTML pair over an old one ends
// 0, the pair whole; a forged journal is never read. Where nothing private can be had,
// the export ends 3 before a picture is written, naming the level at fault and the
// way out.
TEST_F(HostileNeighbours, RecordsGoWhereTheNextRunOfTheUserFindsThem)
{
    const TCase cases[] = {
        {"a state folder below one others may write is not trusted, nor its forged journal read",
         [&] {
             const TOldPair old = oldHtmlPair();
             ASSERT_FALSE(old.OldPictures.isEmpty());
             const QString open = file("open-state");
             QDir().mkpath(open + QStringLiteral("/tallyra-viewer/working"));
             ::chmod(QFile::encodeName(open).constData(), 0777);
             // A journal a co-user planted, naming a folder of the user's beside the pair.
             const QString thesis = old.Folder + QStringLiteral("/thesis");
             QDir().mkpath(thesis);
             tlytest::writeFile(thesis + QStringLiteral("/chapter1.txt"), "the user's chapter");
             struct stat folder {};
             ::stat(QFile::encodeName(old.Folder).constData(), &folder);
             tlytest::writeFile(open + QStringLiteral("/tallyra-viewer/working/journal-0-commit"),
                                QStringLiteral("tallyra-journal commit\nhost %1\nprocess 1\nfolder %2-%3\n"
                                               "folder-name %4\nfolder-temporary %4\nfolder-aside %4\nfolder-new -\n")
                                    .arg(QString::fromLatin1(rtl::HostName()))
                                    .arg(quint64(folder.st_dev), 0, 16)
                                    .arg(quint64(folder.st_ino), 0, 16)
                                    .arg(QString::fromLatin1(QByteArray("thesis").toHex()))
                                    .toUtf8());
             QProcessEnvironment env = environment();
             env.insert(QStringLiteral("XDG_STATE_HOME"), open);
             // The journal is kept in a private folder of the runtime folder instead.
             const TRun r = runCommand(QStringList{tlyview()} + old.Arguments, env);
             EXPECT_EQ(r.Status, 0) << qPrintable(r.Err);
             const auto [referred, pictures] = picturesOf(old.Document);
             EXPECT_EQ(referred, pictures);
             EXPECT_EQ(tlytest::readFile(thesis + QStringLiteral("/chapter1.txt")), "the user's chapter");
             EXPECT_TRUE(QFileInfo::exists(open + QStringLiteral("/tallyra-viewer/working/journal-0-commit")));
         }},
        {"a read-only state folder is passed over at once",
         [&] {
             const TOldPair old = oldHtmlPair();
             ASSERT_FALSE(old.OldPictures.isEmpty());
             const QString state = file("ro-state");
             QDir().mkpath(state);
             ASSERT_EQ(::mount("tmpfs", QFile::encodeName(state).constData(), "tmpfs", 0, "size=64k,mode=0700"), 0)
                 << std::strerror(errno);
             const TMount unmount{state};
             QDir().mkpath(state + QStringLiteral("/tallyra-viewer/working"));
             ::chmod(QFile::encodeName(state + QStringLiteral("/tallyra-viewer")).constData(), 0700);
             ::chmod(QFile::encodeName(state + QStringLiteral("/tallyra-viewer/working")).constData(), 0700);
             ASSERT_EQ(::mount(nullptr, QFile::encodeName(state).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0)
                 << std::strerror(errno);
             QProcessEnvironment env = environment();
             env.insert(QStringLiteral("XDG_STATE_HOME"), state);
             const TRun r = runCommand(QStringList{tlyview()} + old.Arguments, env);
             EXPECT_EQ(r.Status, 0) << qPrintable(r.Err);
             const auto [referred, pictures] = picturesOf(old.Document);
             EXPECT_EQ(referred, pictures);
         }},
        {"where nothing private can be had, the export ends before a picture is written",
         [&] {
             TUser u = user(4308, QStringLiteral("nothing-private"));
             // The state home and the temporary folder below a folder anyone may write,
             // and every name of the user's place in /tmp a co-user's.
             const QString open = folderOf(file("open-all"), 0, 0, 0777);
             u.Env.insert(QStringLiteral("XDG_STATE_HOME"), open + QStringLiteral("/state"));
             u.Env.insert(QStringLiteral("TMPDIR"), open);
             const TSystemPlaces places(u.Id);
             places.takeAll(4304);
             const QString folder = folderOf(file("nothing-private-out"), u.Id, u.Id, 0755);
             const QString document = folder + QStringLiteral("/rep.html");
             const QStringList command = asUser(u.Id, {tlyview(), srq, pdf + document});
             ASSERT_EQ(runCommand(command, u.Env).Status, 0) << "no old pair, no journal needed";
             const QByteArray oldDocument = tlytest::readFile(document);
             const QStringList oldPictures = listed(folder + QStringLiteral("/rep_files"));
             const QString log = file("nothing-private.log");
             const TRun r = runCommand(QStringList{QStringLiteral("env"), QStringLiteral("ASAN_OPTIONS=detect_leaks=0"),
                                                   QStringLiteral("strace"), QStringLiteral("-f"), QStringLiteral("-qq"),
                                                   QStringLiteral("-o"), log, QStringLiteral("-e"), QStringLiteral("trace=mkdirat")} +
                                           command,
                                       u.Env);
             EXPECT_EQ(r.Status, 3) << qPrintable(r.Err);
             EXPECT_TRUE(r.Err.contains(QStringLiteral("Cannot replace files in the folder \"%1\": the journal of the change "
                                                       "cannot be kept in the state folder \"%2/state/tallyra-viewer/working\". "
                                                       "\"%2\" (owner root, mode 0777): Other users may write into it. ")
                                            .arg(folder, open)))
                 << qPrintable(r.Err);
             EXPECT_TRUE(r.Err.contains(QStringLiteral("Nor in \"/tmp/tallyra-viewer-%1.3/working\"").arg(u.Id))) << qPrintable(r.Err);
             EXPECT_TRUE(r.Err.contains(QStringLiteral("Set XDG_STATE_HOME to a folder of this user's alone."))) << qPrintable(r.Err);
             EXPECT_FALSE(tlytest::readFile(log).contains(".rep_files.tly_")) << "a pictures folder was begun";
             EXPECT_EQ(tlytest::readFile(document), oldDocument);
             EXPECT_EQ(listed(folder + QStringLiteral("/rep_files")), oldPictures);
         }},
        {"a service account without a home replaces its pair",
         [&] {
             TUser u = user(65534, QStringLiteral("nobody"));
             u.Env.insert(QStringLiteral("HOME"), QStringLiteral("/nonexistent"));
             replacesAPair(u, folderOf(file("svc-out"), u.Id, u.Id, 0755));
             EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/nonexistent")));
         }},
        {"a user without a passwd entry or a home replaces their pair",
         [&] {
             TUser u = user(4243, QStringLiteral("nameless"));
             u.Env.remove(QStringLiteral("HOME"));
             replacesAPair(u, folderOf(file("nameless-out"), u.Id, u.Id, 0755));
         }},
        {"a home of root's, as www-data has, does not stop the user's exports",
         [&] {
             TUser u = user(4244, QStringLiteral("www"));
             folderOf(u.Home, 0, 0, 0755);
             replacesAPair(u, folderOf(file("www-out"), u.Id, u.Id, 0755));
         }},
        {"a read-only home does not stop the user's exports",
         [&] {
             TUser u = user(4245, QStringLiteral("readonly"));
             ::chmod(QFile::encodeName(u.Home).constData(), 0555);
             replacesAPair(u, folderOf(file("readonly-out"), u.Id, u.Id, 0755));
         }},
        {"a home on a read-only disk does not stop the user's exports",
         [&] {
             TUser u = user(4246, QStringLiteral("rodisk"));
             ASSERT_EQ(::mount(QFile::encodeName(u.Home).constData(), QFile::encodeName(u.Home).constData(), nullptr,
                               MS_BIND, nullptr),
                       0)
                 << std::strerror(errno);
             const TMount unmount{u.Home};
             ASSERT_EQ(::mount(nullptr, QFile::encodeName(u.Home).constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY,
                               nullptr),
                       0)
                 << std::strerror(errno);
             replacesAPair(u, folderOf(file("rodisk-out"), u.Id, u.Id, 0755));
         }},
        {"a home below a level with search permission only keeps its state folder",
         [&] {
             TUser u = user(4247, QStringLiteral("searched"));
             const QString level = folderOf(file("homes/searched-level"), 0, 0, 0711);
             const QString home = folderOf(level + QStringLiteral("/home"), u.Id, u.Id, 0700);
             u.Env.insert(QStringLiteral("HOME"), home);
             replacesAPair(u, folderOf(file("searched-out"), u.Id, u.Id, 0755));
             EXPECT_TRUE(stateFolderUsed(home));
         }},
        {"a user namespace that maps only the user keeps its state folder",
         [&] {
             const TUser u = user(4248, QStringLiteral("sandboxed"));
             // Inside the namespace the test's sticky folder is an unmapped owner's: the
             // runtime folder goes to the system's.
             const TSystemPlaces gone(u.Id);
             replacesAPair(u, folderOf(file("sandbox-out"), u.Id, u.Id, 0755),
                           {});
             EXPECT_TRUE(stateFolderUsed(u.Home));
             const QString again = folderOf(file("sandbox-out-2"), u.Id, u.Id, 0755);
             for (int round = 0; round < 2; ++round) {
                 const TRun r = runCommand(asUser(u.Id, {QStringLiteral("unshare"), QStringLiteral("--user"),
                                                         QStringLiteral("--map-current-user"), tlyview(), srq,
                                                         pdf + again + QStringLiteral("/rep.html")}),
                                           u.Env);
                 EXPECT_EQ(r.Status, 0) << "round " << round << "\n" << qPrintable(r.Err);
             }
             const auto [referred, pictures] = picturesOf(again + QStringLiteral("/rep.html"));
             EXPECT_EQ(referred, pictures);
         }},
        {"a user-private group with umask 002 keeps its state folder",
         [&] {
             // Root's group has root alone for a member: as a user-private group has. The
             // home and the folder in it that other programs made under the umask.
             const QString home = folderOf(file("homes/private-group"), 0, 0, 0775);
             folderOf(home + QStringLiteral("/.local"), 0, 0, 0775);
             QProcessEnvironment env = environment();
             env.insert(QStringLiteral("HOME"), home);
             env.remove(QStringLiteral("XDG_STATE_HOME"));
             const QString folder = file("private-group-out");
             QDir().mkpath(folder);
             for (int round = 0; round < 2; ++round) {
                 const TRun r = runCommand({QStringLiteral("sh"), QStringLiteral("-c"), QStringLiteral("umask 002 && exec \"$@\""),
                                            QStringLiteral("sh"), tlyview(), srq, pdf + folder + QStringLiteral("/rep.html")},
                                           env);
                 EXPECT_EQ(r.Status, 0) << "round " << round << "\n" << qPrintable(r.Err);
             }
             EXPECT_EQ(QFileInfo(home + QStringLiteral("/.local")).permissions() & QFileDevice::WriteGroup,
                       QFileDevice::WriteGroup);
             EXPECT_TRUE(stateFolderUsed(home));
         }},
        {"a squatted runtime folder and no home: a killed commit is put right by the next run",
         [&] {
             TUser u = user(4252, QStringLiteral("squatted"));
             u.Env.insert(QStringLiteral("HOME"), QStringLiteral("/nonexistent"));
             // A co-user's folder under the name the program's own runtime folder takes.
             folderOf(sharedTemp + QStringLiteral("/runtime-4252"), 65534, 65534, 0700);
             const QString folder = folderOf(file("squatted-out"), u.Id, u.Id, 0755);
             const QString document = folder + QStringLiteral("/rep.html");
             ASSERT_EQ(runCommand(asUser(u.Id, {tlyview(), srq, pdf + document}), u.Env).Status, 0);
             tlytest::writeFile(folder + QStringLiteral("/rep_files/xrrepexp999999.png"), "of the old pair");
             const QByteArray oldDocument = tlytest::readFile(document);
             const QStringList oldPictures = listed(folder + QStringLiteral("/rep_files"));
             killedBetweenTheRenames(asUser(u.Id, {tlyview(), srq, pdf + document}), u.Env, file("squatted.log"));
             // Its journal is where the next run of the user looks.
             const TRun r = runCommand(asUser(u.Id, {tlyview(), srq, pdf + folder + QStringLiteral("/other.pdf")}), u.Env);
             EXPECT_EQ(r.Status, 0) << qPrintable(r.Err);
             EXPECT_EQ(tlytest::readFile(document), oldDocument);
             EXPECT_EQ(listed(folder + QStringLiteral("/rep_files")), oldPictures);
             EXPECT_EQ(listed(folder), (QStringList{QStringLiteral("other.pdf"), QStringLiteral("rep.html"),
                                                    QStringLiteral("rep_files")}));
             EXPECT_EQ(listed(sharedTemp + QStringLiteral("/tallyra-viewer-4252/working")), QStringList())
                 << "the records kept in the temporary folder's private place, and gone";
         }},
        {"a full state disk gives way to the runtime folder, whose journal is found once there is room",
         [&] {
             const TOldPair old = oldHtmlPair();
             ASSERT_FALSE(old.OldPictures.isEmpty());
             const QString state = file("full-state");
             QDir().mkpath(state);
             ASSERT_EQ(::mount("tmpfs", QFile::encodeName(state).constData(), "tmpfs", 0, "size=64k,mode=0700"), 0)
                 << std::strerror(errno);
             const TMount unmount{state};
             QDir().mkpath(state + QStringLiteral("/tallyra-viewer/working"));
             {
                 QFile filler(state + QStringLiteral("/filler"));
                 ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
                 const QByteArray block(4096, 'x');
                 while (filler.write(block) == block.size()) {
                 }
             }
             const QString runtime = folderOf(file("full-runtime"), 0, 0, 0700);
             QProcessEnvironment env = environment();
             env.insert(QStringLiteral("XDG_STATE_HOME"), state);
             env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
             const TRun r = runCommand(QStringList{tlyview()} + old.Arguments, env);
             EXPECT_EQ(r.Status, 0) << qPrintable(r.Err);
             tlytest::writeFile(old.Pictures + QStringLiteral("/xrrepexp999999.png"), "of the old pair");
             const QByteArray oldDocument = tlytest::readFile(old.Document);
             const QStringList oldPictures = listed(old.Pictures);
             killedBetweenTheRenames(QStringList{tlyview()} + old.Arguments, env, file("full.log"));
             const QString records = runtime + QStringLiteral("/tallyra-viewer/working");
             EXPECT_EQ(listed(records).filter(QStringLiteral("journal-")).size(), 1) << qPrintable(listed(records).join(u' '));
             // Room again: the next export in that folder finds the journal all the same.
             ASSERT_TRUE(QFile::remove(state + QStringLiteral("/filler")));
             const TRun next = runCommand({tlyview(), srq, pdf + old.Folder + QStringLiteral("/other.pdf")}, env);
             EXPECT_EQ(next.Status, 0) << qPrintable(next.Err);
             EXPECT_EQ(tlytest::readFile(old.Document), oldDocument);
             EXPECT_EQ(listed(old.Pictures), oldPictures);
             EXPECT_EQ(workingNames(old.Folder, QStringLiteral("^\\.")), QStringList()) << "nothing beside the pair";
             EXPECT_EQ(listed(records).filter(QStringLiteral("journal-")), QStringList());
         }},
        {"in a user namespace, a co-user's sticky folder below the top is no place for records: /tmp's is",
         [&] {
             TUser u = user(4253, QStringLiteral("ns-sticky"));
             const TSystemPlaces gone(u.Id);
             u.Env.insert(QStringLiteral("HOME"), QStringLiteral("/nonexistent"));
             const QString theirs = folderOf(file("their-sticky"), 65534, 65534, 01777);
             u.Env.insert(QStringLiteral("TMPDIR"), theirs);
             const QString folder = folderOf(file("ns-sticky-out"), u.Id, u.Id, 0755);
             const QStringList command = asUser(u.Id, {QStringLiteral("unshare"), QStringLiteral("--user"),
                                                       QStringLiteral("--map-current-user"), tlyview(), srq,
                                                       pdf + folder + QStringLiteral("/rep.html")});
             // Over the pair the second time: its journal goes where nobody else could take
             // it away, the user's place in /tmp.
             for (int round = 0; round < 2; ++round) {
                 const TRun r = runCommand(command, u.Env);
                 EXPECT_EQ(r.Status, 0) << "round " << round << "\n" << qPrintable(r.Err);
             }
             EXPECT_EQ(listed(theirs).filter(QStringLiteral("tallyra-viewer")), QStringList());
             EXPECT_TRUE(QFileInfo(QStringLiteral("/tmp/tallyra-viewer-%1/working").arg(u.Id)).isDir());
         }},
        {"a service account whose temporary folder is on FUSE or open to all keeps its records in /tmp's place",
         [&] {
             TUser u = user(4301, QStringLiteral("svc-tmp"));
             u.Env.insert(QStringLiteral("HOME"), QStringLiteral("/nonexistent"));
             const TSystemPlaces gone(u.Id);
             const QString source = folderOf(file("svc-fuse-source"), u.Id, u.Id, 0700);
             const QString fuse = folderOf(file("svc-fuse"), u.Id, u.Id, 0700);
             ASSERT_EQ(runCommand({QStringLiteral("bindfs"), source, fuse}, environment()).Status, 0);
             const TMount unmount{fuse};
             // Made once the share is mounted, which it then sees.
             const TMountNamespace ns;
             ASSERT_TRUE(ns.Ready());
             ASSERT_TRUE(nameUsers(ns, QStringLiteral("svc-tmp"), {{QStringLiteral("svc-tmp"), u.Id, QStringLiteral("/nonexistent")}}));
             const QString records = QStringLiteral("/tmp/tallyra-viewer-%1/working").arg(u.Id);
             const QString open = folderOf(file("svc-open-tmp"), 0, 0, 0777);
             for (const QString& temp : {fuse, open}) {
                 SCOPED_TRACE(qPrintable(temp));
                 TUser in = u;
                 in.Env.insert(QStringLiteral("TMPDIR"), temp);
                 replacesAPair(in, folderOf(temp + QStringLiteral("-out"), u.Id, u.Id, 0755), ns.Enter({}));
                 EXPECT_TRUE(QFileInfo(records).isDir()) << "the records kept in /tmp's place";
                 EXPECT_EQ(listed(temp), QStringList()) << "nothing kept in the temporary folder";
             }
             // A run killed while its page file has a name on the share, which makes no
             // file without one: held as each call that opens a name there returns,
             // killed once the page file is among them.
             QProcessEnvironment env = u.Env;
             env.insert(QStringLiteral("TMPDIR"), fuse);
             const QString out = folderOf(file("svc-killed-out"), u.Id, u.Id, 0755);
             const QString log = file("svc-killed.log");
             const QString pages = QStringLiteral("^RPT_[0-9A-F]{32}\\.tmp$");
             QProcess a;
             ASSERT_TRUE(startCommand(a, ns.Enter(held(QStringLiteral("openat:signal=SIGSTOP:when=1+"), log, fuse) +
                                                  asUser(u.Id, QStringList{tlyview()} + example({pdf + out + QStringLiteral("/a.pdf")}))),
                                      env));
             ASSERT_TRUE(killedOnceNamed(a, log, source, pages)) << "never held while its page file had a name";
             EXPECT_EQ(listed(records).filter(QStringLiteral("-making")).size(), 1) << "the journal of its making";
             const TRun r = runCommand(ns.Enter(asUser(u.Id, {tlyview(), srq, pdf + out + QStringLiteral("/b.pdf")})), env);
             EXPECT_EQ(r.Status, 0) << qPrintable(r.Err);
             EXPECT_FALSE(r.Err.contains(QStringLiteral("Left in place"))) << qPrintable(r.Err);
             EXPECT_EQ(listed(source), QStringList()) << "the page file removed";
             EXPECT_EQ(listed(records).filter(QStringLiteral("journal-")), QStringList());
             // Every name of /tmp's place a co-user's as well: no journal of the making
             // can be kept, and the page file a killed run leaves is named.
             gone.remove();
             gone.takeAll(4304);
             QProcess b;
             ASSERT_TRUE(startCommand(b, ns.Enter(held(QStringLiteral("openat:signal=SIGSTOP:when=1+"), log, fuse) +
                                                  asUser(u.Id, QStringList{tlyview()} + example({pdf + out + QStringLiteral("/c.pdf")}))),
                                      env));
             ASSERT_TRUE(killedOnceNamed(b, log, source, pages)) << "never held while its page file had a name";
             const QString page = workingNames(source, pages).value(0);
             const TRun named = runCommand(ns.Enter(asUser(u.Id, {tlyview(), srq, pdf + out + QStringLiteral("/d.pdf")})), env);
             EXPECT_EQ(named.Status, 0) << qPrintable(named.Err);
             EXPECT_TRUE(named.Err.contains(QStringLiteral("Left in place: \"%1/%2\" is named like what an interrupted run leaves, "
                                                           "but nothing shows that this program made it.")
                                                .arg(fuse, page)))
                 << qPrintable(named.Err);
             EXPECT_EQ(workingNames(source, pages), QStringList{page}) << "left in place";
         }},
        {"a runtime folder name a co-user took: killed runs leave no fresh ones behind",
         [&] {
             const TUser u = user(4254, QStringLiteral("runtime-taken"));
             const QString taken = sharedTemp + QStringLiteral("/runtime-4254");
             ASSERT_EQ(runAsNobody({QStringLiteral("mkdir"), QStringLiteral("-m"), QStringLiteral("0777"), taken}), 0);
             const QString folder = folderOf(file("runtime-taken-out"), u.Id, u.Id, 0755);
             const QStringList command{tlyview(), srq, pdf + folder + QStringLiteral("/rep.pdf")};
             const QString fresh = QStringLiteral("^runtime-4254-");
             // Killed as the finished file gets its name, twice: each run made a fresh folder.
             for (int round = 0; round < 2; ++round) {
                 const TRun killed = runCommand(held(QStringLiteral("linkat:signal=KILL:when=1"), file("runtime-taken.log")) +
                                                    asUser(u.Id, command),
                                                u.Env);
                 EXPECT_NE(killed.Status, 0) << qPrintable(killed.Err);
             }
             const TRun r = runCommand(asUser(u.Id, command), u.Env);
             EXPECT_EQ(r.Status, 0) << qPrintable(r.Err);
             EXPECT_EQ(workingNames(sharedTemp, fresh), QStringList()) << "the fresh folders of ended runs are gone";
             EXPECT_TRUE(QFileInfo(taken).isDir()) << "the co-user's folder stays";
         }},
    };
    check(cases);
}

// No /proc/self/fd, a share that shows every file as one user's (bindfs): every kind
// ends 0, nothing left beside the pair.
TEST_F(HostileNeighbours, SharesAndSystemsWithoutProcTakeEveryKindWhole)
{
    const TCase cases[] = {
        {"without /proc/self/fd the folder's lock and the new files are made all the same",
         [&] {
             const TOldPair old = oldHtmlPair();
             ASSERT_FALSE(old.OldPictures.isEmpty());
             const QStringList before = listed(old.Folder);
             // The sanitizers read their options from /proc/self/environ: only the
             // descriptors' folder, which names an unnamed file, is hidden.
             const TRun r = runCommand(QStringList{QStringLiteral("unshare"), QStringLiteral("-m"), QStringLiteral("sh"),
                                                   QStringLiteral("-c"),
                                                   QStringLiteral("mount -t tmpfs -o mode=0500 none /proc/$$/fd && exec \"$@\""),
                                                   QStringLiteral("sh"), tlyview()} +
                                           old.Arguments,
                                       environment());
             EXPECT_EQ(r.Status, 0) << qPrintable(r.Err);
             const auto [referred, pictures] = picturesOf(old.Document);
             EXPECT_EQ(referred, pictures);
             EXPECT_EQ(listed(old.Folder), before) << "nothing left beside the pair";
         }},
        {"a share that shows every file as another user's takes every kind whole",
         [&] {
             const QString source = file("share-source");
             const QString share = file("share");
             QDir().mkpath(source);
             QDir().mkpath(share);
             ASSERT_EQ(runCommand({QStringLiteral("bindfs"), QStringLiteral("--force-user=nobody"),
                                   QStringLiteral("--force-group=nogroup"), source, share},
                                  environment())
                           .Status,
                       0);
             const TMount unmount{share};
             for (const char* name : {"a.pdf", "a.xlsx", "a.txt", "a.html", "a.html"}) {
                 const TRun r = run({srq, pdf + share + u'/' + QString::fromLatin1(name)});
                 EXPECT_EQ(r.Status, 0) << name << "\n" << qPrintable(r.Err);
             }
             EXPECT_EQ(QFileInfo(share + QStringLiteral("/a.pdf")).ownerId(), 65534u);
             EXPECT_EQ(listed(share), (QStringList{QStringLiteral("a.html"), QStringLiteral("a.pdf"), QStringLiteral("a.txt"),
                                                   QStringLiteral("a.xlsx"), QStringLiteral("a_files")}));
             const auto [referred, pictures] = picturesOf(share + QStringLiteral("/a.html"));
             EXPECT_EQ(referred, pictures);
         }},
        {"a share that shows every mode open replaces the pair and leaves nothing beside it",
         [&] {
             const QString source = file("open-share-source");
             const QString share = file("open-share");
             QDir().mkpath(source);
             QDir().mkpath(share);
             ASSERT_EQ(runCommand({QStringLiteral("bindfs"), QStringLiteral("--perms=a+rwX"), source, share}, environment()).Status,
                       0);
             const TMount unmount{share};
             for (int round = 0; round < 3; ++round) {
                 const TRun r = run({srq, pdf + share + QStringLiteral("/a.html")});
                 EXPECT_EQ(r.Status, 0) << round << "\n" << qPrintable(r.Err);
                 EXPECT_FALSE(r.Err.contains(QStringLiteral("Left in place"))) << round << "\n" << qPrintable(r.Err);
             }
             EXPECT_EQ(QFileInfo(share + QStringLiteral("/a_files")).permissions() & QFileDevice::WriteOther,
                       QFileDevice::WriteOther)
                 << "every mode shown open";
             EXPECT_EQ(listed(share), (QStringList{QStringLiteral("a.html"), QStringLiteral("a_files")}));
             const auto [referred, pictures] = picturesOf(share + QStringLiteral("/a.html"));
             EXPECT_EQ(referred, pictures);
         }},
    };
    check(cases);
}

// One user's runs on one target: the later one stays, and the earlier ends 0. The
// folder's lock file: a file of the user's renamed to its name stays, as does another
// user's in a sticky folder; a writer the folder admits by an ACL alone waits its turn.
// Two users replacing one HTML pair in a folder both may write take turns, and the one
// that finds the other's pair refuses it; the pair stands whole. On a FUSE mount that
// names the lock by a second link, runs wait their turn all the same. A journal whose fresh
// file another run sweeps away before it is locked is made anew.
TEST_F(HostileNeighbours, RunsAtOnceTakeTurnsAtTheFoldersLock)
{
    const TCase cases[] = {
        {"one user's runs on one target: the later one stays, and the earlier ends 0",
         [&] {
             const QString folder = file("one-target");
             const QString target = folder + QStringLiteral("/same.pdf");
             QDir().mkpath(folder);
             // Its own state folder, so that the records' renames come as counted: the
             // record of the new file's working name, then the rename over the target.
             QProcessEnvironment env = environment();
             env.insert(QStringLiteral("XDG_STATE_HOME"), file("one-target-state"));
             QProcess a;
             ASSERT_TRUE(startCommand(a, held(stopAfter("renameat", 2), file("earlier.log")) +
                                             QStringList{tlyview(), srq, pdf + target},
                                      env));
             ASSERT_TRUE(heldNow(a, file("earlier.log")));
             const QByteArray earlier = tlytest::readFile(target);
             const ino_t earlierNode = inodeOf(target);
             ASSERT_FALSE(earlier.isEmpty()) << "held before its file took the target's place";
             // Its first page alone: a file that differs from the earlier one whatever
             // second the two were made in.
             const TRun later = run(example({pdf + target, QStringLiteral("/exportpageend=1")}));
             EXPECT_EQ(later.Status, 0) << qPrintable(later.Err);
             const QByteArray latest = tlytest::readFile(target);
             const ino_t latestNode = inodeOf(target);
             goOn(a);
             const TRun r = finished(a);
             EXPECT_EQ(r.Status, 0) << qPrintable(r.Err);
             EXPECT_EQ(tlytest::readFile(target), latest) << "the later one stays";
             EXPECT_EQ(inodeOf(target), latestNode) << "the later one stays";
             EXPECT_NE(latestNode, earlierNode);
             EXPECT_EQ(listed(folder), QStringList{QStringLiteral("same.pdf")});
         }},
        {"a file of the user's renamed to the lock's name stays, and so does another user's in a sticky folder",
         [&] {
             const struct {
                 const char* name;
                 mode_t mode;
                 uid_t owner;  // of the file under the lock's name
             } folders[] = {{"lock-shared", 0777, 0}, {"lock-sticky", 01777, 65534}};
             for (const auto& f : folders) {
                 const QString folder = folderOf(file(f.name), 0, 0, f.mode);
                 const QString budget = folder + QStringLiteral("/budget.txt");
                 tlytest::writeFile(budget, "the budget\n");
                 ::chown(QFile::encodeName(budget).constData(), f.owner, f.owner);
                 // Renamed by someone who may write the folder.
                 EXPECT_EQ(runAsNobody({QStringLiteral("mv"), budget, folder + QStringLiteral("/.tallyra-viewer.lock")}), 0);
                 for (int round = 0; round < 2; ++round) {
                     const TRun r = run({srq, pdf + folder + QStringLiteral("/rep.html")});
                     EXPECT_EQ(r.Status, 0) << f.name << "\n" << qPrintable(r.Err);
                 }
                 EXPECT_EQ(tlytest::readFile(folder + QStringLiteral("/.tallyra-viewer.lock")), "the budget\n") << f.name;
                 EXPECT_EQ(QFileInfo(folder + QStringLiteral("/.tallyra-viewer.lock")).ownerId(), f.owner) << f.name;
             }
         }},
        {"a writer the folder admits by an ACL alone waits its turn at the lock",
         [&] {
             const QString folder = folderOf(file("acl-folder"), 0, 0, 0755);
             tlytest::runProgram(QStringLiteral("setfacl"), {QStringLiteral("-m"), QStringLiteral("u:65534:rwx"), folder});
             const QString document = folder + QStringLiteral("/rep.html");
             // Root's run held once it holds the folder's lock: its own state folder, so
             // that the flock calls come as counted (the journal and the record of the
             // new folder, the record of the new document, the journal and the record of
             // the lock file's working name; then the lock).
             QProcessEnvironment env = environment();
             env.insert(QStringLiteral("XDG_STATE_HOME"), file("acl-root-state"));
             QProcess a;
             ASSERT_TRUE(startCommand(a, held(stopAfter("flock", 6), file("acl.log")) + QStringList{tlyview(), srq, pdf + document},
                                      env));
             ASSERT_TRUE(heldNow(a, file("acl.log")));
             const rtl::TDescriptor lock(::open(QFile::encodeName(folder + QStringLiteral("/.tallyra-viewer.lock")).constData(),
                                           O_RDONLY | O_CLOEXEC));
             ASSERT_TRUE(lock);
             ASSERT_NE(::flock(lock.Get(), LOCK_EX | LOCK_NB), 0) << "held before the lock was";
             TUser u = user(65534, QStringLiteral("acl-nobody"));
             const QString theirLog = u.Home + QStringLiteral("/strace.log");
             u.Env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
             QProcess b;
             ASSERT_TRUE(startCommand(b,
                                      asUser(u.Id, {QStringLiteral("strace"), QStringLiteral("-f"), QStringLiteral("-qq"),
                                                    QStringLiteral("-o"), theirLog, QStringLiteral("-e"), QStringLiteral("trace=flock"),
                                                    tlyview(), srq, pdf + folder + QStringLiteral("/theirs.html")}),
                                      u.Env));
             EXPECT_TRUE(waitUntil(b, [&] { return tlytest::readFile(theirLog).contains("EAGAIN"); }))
                 << "the writer by ACL never waited its turn";
             goOn(a);
             EXPECT_EQ(finished(a).Status, 0);
             const TRun theirs = finished(b);
             EXPECT_EQ(theirs.Status, 0) << qPrintable(theirs.Err);
             EXPECT_FALSE(theirs.Err.contains(QStringLiteral("Permission denied"))) << qPrintable(theirs.Err);
         }},
        {"two users replacing one HTML pair take turns, and the pair stands whole",
         [&] {
             const QString folder = file("both");
             QDir().mkpath(folder);
             ::chmod(QFile::encodeName(folder).constData(), 0777);
             const QString document = folder + QStringLiteral("/rep.html");
             // The second user's own state folder, and a copy of the report it can read.
             const QString theirState = file("nobody-state");
             QDir().mkpath(theirState);
             ::chown(QFile::encodeName(theirState).constData(), 65534, 65534);
             ::chmod(QFile::encodeName(theirState).constData(), 0700);
             ::chmod(QFile::encodeName(srq).constData(), 0644);
             // The victim's run held in its commit once it holds the folder's lock,
             // before its new folder takes its place: its own state folder, so that the
             // flock calls come as counted (as the case before counts them).
             QProcessEnvironment victimEnv = environment();
             victimEnv.insert(QStringLiteral("XDG_STATE_HOME"), file("both-victim-state"));
             QProcess a;
             ASSERT_TRUE(startCommand(a, held(stopAfter("flock", 6), file("both.log")) + QStringList{tlyview(), srq, pdf + document},
                                      victimEnv));
             ASSERT_TRUE(heldNow(a, file("both.log"))) << "the victim's commit never began";
             EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/rep_files")));
             // The other user's run, its lock calls noted.
             QProcessEnvironment env = environment();
             env.insert(QStringLiteral("XDG_STATE_HOME"), theirState);
             env.insert(QStringLiteral("TMPDIR"), sharedTemp);
             // The leak checker cannot work under a tracer.
             env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
             const QString theirLog = theirState + QStringLiteral("/strace.log");
             QProcess b;
             ASSERT_TRUE(startCommand(b,
                                      asNobody(QStringList{QStringLiteral("strace"), QStringLiteral("-f"), QStringLiteral("-qq"),
                                                           QStringLiteral("-o"), theirLog, QStringLiteral("-e"),
                                                           QStringLiteral("trace=flock"), tlyview(), srq, pdf + document}),
                                      env));
             EXPECT_TRUE(waitUntil(b, [&] { return tlytest::readFile(theirLog).contains("EAGAIN"); }))
                 << "the other user's run never waited its turn";
             goOn(a);
             const TRun first = finished(a);
             const TRun second = finished(b);
             EXPECT_EQ(first.Status, 0) << qPrintable(first.Err);
             EXPECT_EQ(second.Status, 3) << qPrintable(second.Err);
             EXPECT_TRUE(second.Err.contains(QStringLiteral("Cannot create file \"%1/rep_files\". Not a folder of this user")
                                                 .arg(folder)))
                 << qPrintable(second.Err);
             EXPECT_EQ(QFileInfo(document).ownerId(), 0u) << "the victim's";
             const auto [referred, pictures] = picturesOf(document);
             EXPECT_FALSE(referred.isEmpty());
             EXPECT_EQ(referred, pictures);
             EXPECT_EQ(listed(folder), (QStringList{QStringLiteral("rep.html"), QStringLiteral("rep_files")}));
         }},
        {"on a FUSE mount that names the lock by a second link, a run waits its turn at it",
         [&] {
             // fuse2fs moves nothing without replacing: the lock gets its name as a link.
             const QString disk = fuseDisk("lock-ext2");
             ASSERT_FALSE(disk.isEmpty());
             const TMount unmount{disk};
             const QString folder = disk + QStringLiteral("/exp");
             QDir().mkpath(folder);
             const QStringList arguments{srq, pdf + folder + QStringLiteral("/rep.html")};
             ASSERT_EQ(run(arguments).Status, 0);
             // Held in the lock: its name tried without replacing, then the pictures folder's.
             QProcess a;
             ASSERT_TRUE(startCommand(a, held(stopAfter("renameat2", 2), file("fuse-lock.log")) + QStringList{tlyview()} + arguments,
                                      environment()));
             ASSERT_TRUE(heldNow(a, file("fuse-lock.log")));
             const QString theirLog = file("fuse-lock-second.log");
             QProcess b;
             // Only the calls on the lock file: the other run's records refuse a lock too.
             ASSERT_TRUE(startCommand(b,
                                      QStringList{QStringLiteral("env"), QStringLiteral("ASAN_OPTIONS=detect_leaks=0"),
                                                  QStringLiteral("strace"), QStringLiteral("-f"), QStringLiteral("-qq"),
                                                  QStringLiteral("-o"), theirLog, QStringLiteral("-P"),
                                                  folder + QStringLiteral("/.tallyra-viewer.lock"), QStringLiteral("-e"),
                                                  QStringLiteral("trace=flock"), tlyview()} +
                                          arguments,
                                      environment()));
             EXPECT_TRUE(waitUntil(b, [&] { return tlytest::readFile(theirLog).contains("EAGAIN"); }))
                 << "the second run never waited its turn";
             goOn(a);
             const TRun first = finished(a);
             const TRun second = finished(b);
             EXPECT_EQ(first.Status, 0) << qPrintable(first.Err);
             EXPECT_EQ(second.Status, 0) << qPrintable(second.Err);
             EXPECT_TRUE(first.Err.isEmpty() && second.Err.isEmpty()) << qPrintable(first.Err + second.Err);
             const auto [referred, pictures] = picturesOf(folder + QStringLiteral("/rep.html"));
             EXPECT_FALSE(referred.isEmpty());
             EXPECT_EQ(referred, pictures);
             EXPECT_EQ(listed(folder), (QStringList{QStringLiteral("rep.html"), QStringLiteral("rep_files")}));
         }},
        {"a journal made as another run sweeps the records folder is made anew, and the run ends 0",
         [&] {
             // Two old pairs, each replaced by a run that journals its commit in one state folder.
             QProcessEnvironment env = environment();
             env.insert(QStringLiteral("XDG_STATE_HOME"), file("sweep-state"));
             const QString mine = file("sweep-mine");
             const QString theirs = file("sweep-theirs");
             for (const QString& folder : {mine, theirs}) {
                 QDir().mkpath(folder);
                 const TRun r = runCommand({tlyview(), srq, pdf + folder + QStringLiteral("/rep.html")}, env);
                 ASSERT_EQ(r.Status, 0) << qPrintable(r.Err);
             }
             const QString records = QFileInfo(file("sweep-state/tallyra-viewer/working")).canonicalFilePath();
             ASSERT_FALSE(records.isEmpty());
             const QString log = file("sweep.log");
             QFile::remove(log);
             const auto stops = [&] { return tlytest::readFile(log).count("--- stopped by SIGSTOP ---"); };
             const auto fresh = [&] { return workingNames(records, QStringLiteral("^new-")); };
             // Held at each call it makes in the records folder, until its journal's fresh
             // file is there, made and not yet locked.
             QProcess a;
             ASSERT_TRUE(startCommand(a,
                                      {QStringLiteral("env"), QStringLiteral("ASAN_OPTIONS=detect_leaks=0"),
                                       QStringLiteral("strace"), QStringLiteral("-f"), QStringLiteral("-qq"),
                                       QStringLiteral("-o"), log, QStringLiteral("-P"), records, QStringLiteral("-e"),
                                       QStringLiteral("trace=openat"), QStringLiteral("-e"),
                                       QStringLiteral("inject=openat:signal=SIGSTOP:when=1+"), tlyview(), srq,
                                       pdf + mine + QStringLiteral("/rep.html")},
                                      env));
             qsizetype seen = 0;
             for (;;) {
                 ASSERT_TRUE(waitUntil(a, [&] { return stops() > seen; })) << "the run never made its journal";
                 seen = stops();
                 if (!fresh().isEmpty())
                     break;
                 goOn(a);
             }
             const TRun sweeper = runCommand({tlyview(), srq, pdf + theirs + QStringLiteral("/rep.html")}, env);
             EXPECT_EQ(sweeper.Status, 0) << qPrintable(sweeper.Err);
             EXPECT_TRUE(fresh().isEmpty()) << "the other run took the fresh file it could lock";
             for (;;) {
                 goOn(a);
                 if (!waitUntil(a, [&] { return stops() > seen; }))
                     break;
                 seen = stops();
             }
             const TRun r = finished(a);
             EXPECT_EQ(r.Status, 0) << qPrintable(r.Err);
             const auto [referred, pictures] = picturesOf(mine + QStringLiteral("/rep.html"));
             EXPECT_FALSE(referred.isEmpty());
             EXPECT_EQ(referred, pictures);
             EXPECT_EQ(listed(mine), (QStringList{QStringLiteral("rep.html"), QStringLiteral("rep_files")}));
             EXPECT_TRUE(fresh().isEmpty());
         }},
    };
    check(cases);
}

// A file system without birth time: a killed commit's journal, replayed once the user
// emptied the folder and put a pair of their own there under the inode number the
// killed run's new pictures folder had, touches none of it.
TEST_F(HostileNeighbours, AKilledCommitOnAFileSystemWithoutProofTakesNothingOfTheUsers)
{
    const TCase cases[] = {
        {"on file systems without birth time a killed commit's journal removes nothing the user made",
         [&] {
             const QString image = file("ext2.img");
             int status = -1;
             tlytest::runProgram(QStringLiteral("truncate"), {QStringLiteral("-s"), QStringLiteral("64M"), image}, &status);
             ASSERT_EQ(status, 0);
             // 128-byte inodes keep no birth time.
             tlytest::runProgram(QStringLiteral("mkfs.ext2"),
                                 {QStringLiteral("-q"), QStringLiteral("-F"), QStringLiteral("-I"), QStringLiteral("128"), image},
                                 &status);
             ASSERT_EQ(status, 0);
             const struct {
                 const char* name;
                 QStringList mount;  // the disk at "%1"
             } disks[] = {
                 // The kernel's driver numbers the lives of its inodes.
                 {"mounted by the kernel", {QStringLiteral("mount"), QStringLiteral("-o"), QStringLiteral("loop"), image}},
                 // fuse2fs tells a node by neither.
                 {"mounted by fuse2fs", {QStringLiteral("fuse2fs"), image}},
             };
             for (const auto& d : disks) {
                 SCOPED_TRACE(d.name);
                 const QString disk = file("ext2");
                 QDir().mkpath(disk);
                 ASSERT_EQ(runCommand(d.mount + QStringList{disk}, environment()).Status, 0);
                 const TMount unmount{disk};
                 const QString folder = disk + QStringLiteral("/exp");
                 QDir(folder).removeRecursively();
                 QDir().mkpath(folder);
                 const QStringList arguments{srq, pdf + folder + QStringLiteral("/rep.html")};
                 ASSERT_EQ(run(arguments).Status, 0);
                 // Killed once its journal is on the disk (the document's sync, the
                 // journal's, its folder's), the new pictures under their working name.
                 QProcess a;
                 ASSERT_TRUE(startCommand(a, held(stopAfter("fsync", 3), file("ext2.log")) + QStringList{tlyview()} + arguments,
                                          environment()));
                 ASSERT_TRUE(heldNow(a, file("ext2.log")));
                 const QString fresh = workingNames(folder, QStringLiteral("^\\.rep_files\\.tly_\\d+_\\w{6}$")).value(0);
                 ASSERT_FALSE(fresh.isEmpty());
                 const QString freshInode =
                     tlytest::runProgram(QStringLiteral("stat"), {QStringLiteral("-c"), QStringLiteral("%i"), folder + u'/' + fresh})
                         .trimmed();
                 ::kill(pid_t(runBelow(a.processId())), SIGKILL);
                 finished(a);
                 // The user empties the folder and puts a pair of their own there, its
                 // pictures folder under the inode number the new one had: files take
                 // the numbers below it first.
                 for (const QString& name : listed(folder)) {
                     QDir(folder + u'/' + name).removeRecursively();
                     QFile::remove(folder + u'/' + name);
                 }
                 // The kernel's driver hands out an inode freed in an earlier second
                 // again only minutes later: the disk, unmounted, forgets when the
                 // inodes up to that number were freed, then is mounted anew.
                 const auto forgetFreed = [&](qint64 from) {
                     ASSERT_EQ(runCommand({QStringLiteral("umount"), disk}, environment()).Status, 0);
                     QByteArray commands;
                     for (qint64 inode = from; inode <= freshInode.toLongLong(); ++inode)
                         commands += "set_inode_field <" + QByteArray::number(inode) + "> dtime 0\n";
                     tlytest::writeFile(file("ext2.debugfs"), commands);
                     int cleared = -1;
                     tlytest::runProgram(QStringLiteral("debugfs"), {QStringLiteral("-w"), QStringLiteral("-f"), file("ext2.debugfs"), image},
                                         &cleared);
                     ASSERT_EQ(cleared, 0);
                     ASSERT_EQ(runCommand(d.mount + QStringList{disk}, environment()).Status, 0);
                 };
                 forgetFreed(std::max<qint64>(1, freshInode.toLongLong() - 64));
                 QString taken;
                 for (int i = 0; i < 200; ++i) {
                     const QString placeholder = folder + QStringLiteral("/p%1").arg(i);
                     tlytest::writeFile(placeholder, "");
                     if (tlytest::runProgram(QStringLiteral("stat"), {QStringLiteral("-c"), QStringLiteral("%i"), placeholder})
                             .trimmed() == freshInode) {
                         taken = placeholder;
                         break;
                     }
                 }
                 ASSERT_FALSE(taken.isEmpty()) << "the inode number never came free";
                 QFile::remove(taken);
                 forgetFreed(freshInode.toLongLong());
                 QDir().mkpath(folder + QStringLiteral("/rep_files"));
                 tlytest::writeFile(folder + QStringLiteral("/rep_files/mine.txt"), "the user's own picture");
                 tlytest::writeFile(folder + QStringLiteral("/rep.html"), "the user's own page");
                 for (const QString& name : listed(folder).filter(QRegularExpression(QStringLiteral("^p\\d+$"))))
                     QFile::remove(folder + u'/' + name);
                 ASSERT_EQ(tlytest::runProgram(QStringLiteral("stat"), {QStringLiteral("-c"), QStringLiteral("%i"),
                                                                        folder + QStringLiteral("/rep_files")})
                               .trimmed(),
                           freshInode);
                 // The next output made there finds the journal.
                 const TRun next = run({srq, pdf + folder + QStringLiteral("/other.pdf")});
                 EXPECT_EQ(next.Status, 0) << qPrintable(next.Err);
                 EXPECT_EQ(tlytest::readFile(folder + QStringLiteral("/rep_files/mine.txt")), "the user's own picture");
                 EXPECT_EQ(tlytest::readFile(folder + QStringLiteral("/rep.html")), "the user's own page");
                 EXPECT_EQ(listed(folder), (QStringList{QStringLiteral("other.pdf"), QStringLiteral("rep.html"),
                                                        QStringLiteral("rep_files")}));
             }
         }},
        {"on ramfs a commit killed between its renames is undone by renames alone, and its new nodes named",
         [&] {
             const QString disk = file("ramfs");
             QDir().mkpath(disk);
             ASSERT_EQ(::mount("none", QFile::encodeName(disk).constData(), "ramfs", 0, "mode=0755"), 0) << std::strerror(errno);
             const TMount unmount{disk};
             const QString folder = folderOf(disk + QStringLiteral("/exp"), 0, 0, 0755);
             const QString document = folder + QStringLiteral("/rep.html");
             ASSERT_EQ(run({srq, pdf + document}).Status, 0);
             tlytest::writeFile(folder + QStringLiteral("/rep_files/xrrepexp999999.png"), "of the old pair");
             const QByteArray oldDocument = tlytest::readFile(document);
             const QStringList oldPictures = listed(folder + QStringLiteral("/rep_files"));
             killedBetweenTheRenames({tlyview(), srq, pdf + document}, environment(), file("ramfs.log"));
             for (int round = 0; round < 2; ++round) {
                 const TRun next = run({srq, pdf + folder + QStringLiteral("/other.pdf")});
                 EXPECT_EQ(next.Status, 0) << round << "\n" << qPrintable(next.Err);
                 EXPECT_EQ(tlytest::readFile(document), oldDocument) << round;
                 EXPECT_EQ(listed(folder + QStringLiteral("/rep_files")), oldPictures) << round;
                 // Nothing proves the new document and pictures this program's: they stay,
                 // named on every export there.
                 const QStringList hidden =
                     workingNames(folder, QStringLiteral("^\\.rep(\\.html|_files)\\.tly_\\d+_\\w{6}$"));
                 EXPECT_EQ(hidden.size(), 2) << round << ": " << qPrintable(listed(folder).join(u' '));
                 for (const QString& name : hidden)
                     EXPECT_TRUE(next.Err.contains(QStringLiteral("Left in place: \"%1/%2\" is named like what an interrupted "
                                                                  "run leaves")
                                                       .arg(folder, name)))
                         << round << "\n" << qPrintable(next.Err);
             }
         }},
    };
    check(cases);
}

// An old pictures folder goes by the pictures an export writes there and nothing else:
// a tree a team mate moves into it (in a team folder under a user-private group's umask
// 002, where it is the group's to write) stays whole, the folder with it under its aside
// name, named by every later export there until the user moves the tree out.
TEST_F(HostileNeighbours, AnOldPicturesFolderLosesOnlyThePicturesAnExportWrote)
{
    const TCase cases[] = {
        {"a tree a team mate moves into the old pictures folder stays, named by every later export",
         [&] {
             const QString team = folderOf(file("team-pictures"), 0, 4260, 02775);
             const TUser u = user(4250, QStringLiteral("team-user"));
             const uid_t mate = 4251;
             const QString project = team + QStringLiteral("/proj");
             ASSERT_EQ(runCommand(asUser(u.Id, underUmask002({QStringLiteral("mkdir"), QStringLiteral("-p"),
                                                               project + QStringLiteral("/private")}),
                                         QStringLiteral("4260")),
                                  u.Env)
                           .Status,
                       0);
             ::chmod(QFile::encodeName(project + QStringLiteral("/private")).constData(), 0755);
             const QString data = project + QStringLiteral("/private/data.txt");
             tlytest::writeFile(data, "the user's data\n");
             ::chown(QFile::encodeName(data).constData(), u.Id, u.Id);
             const QString document = team + QStringLiteral("/rep.html");
             const auto exportTo = [&](const QString& target) {
                 return runCommand(asUser(u.Id, underUmask002({tlyview(), srq, pdf + target}), QStringLiteral("4260")), u.Env);
             };
             ASSERT_EQ(exportTo(document).Status, 0);
             EXPECT_EQ(QFileInfo(team + QStringLiteral("/rep_files")).permissions() & QFileDevice::WriteGroup,
                       QFileDevice::WriteGroup);
             // The team mate moves the user's project into the pictures folder.
             ASSERT_EQ(runCommand(asUser(mate, {QStringLiteral("mv"), project, team + QStringLiteral("/rep_files/proj")},
                                         QStringLiteral("4260")),
                                  environment())
                           .Status,
                       0);
             const TRun r = exportTo(document);
             EXPECT_EQ(r.Status, 0) << qPrintable(r.Err);
             const auto [referred, pictures] = picturesOf(document);
             EXPECT_EQ(referred, pictures);
             const QStringList aside = workingNames(team, QStringLiteral("^\\.rep_files\\.tly_\\d+_\\w{6}$"));
             ASSERT_EQ(aside.size(), 1) << qPrintable(listed(team).join(u' '));
             const QString kept = team + u'/' + aside.first();
             EXPECT_EQ(listed(kept), QStringList{QStringLiteral("proj")}) << "the old pictures went, the tree stays";
             EXPECT_EQ(tlytest::readFile(kept + QStringLiteral("/proj/private/data.txt")), QByteArray("the user's data\n"));
             const QString named = QStringLiteral("Left in place: \"%1\" holds what this program does not write there "
                                                  "(\"proj\"); it is removed once that is moved out of it.")
                                       .arg(kept);
             EXPECT_TRUE(r.Err.contains(named)) << qPrintable(r.Err);
             // Every later export there names it, until the user moves the tree out.
             const TRun later = exportTo(team + QStringLiteral("/other.pdf"));
             EXPECT_EQ(later.Status, 0) << qPrintable(later.Err);
             EXPECT_TRUE(later.Err.contains(named)) << qPrintable(later.Err);
             ASSERT_EQ(runCommand(asUser(u.Id, {QStringLiteral("mv"), kept + QStringLiteral("/proj"), project},
                                         QStringLiteral("4260")),
                                  u.Env)
                           .Status,
                       0);
             const TRun after = exportTo(team + QStringLiteral("/other.pdf"));
             EXPECT_EQ(after.Status, 0) << qPrintable(after.Err);
             EXPECT_FALSE(after.Err.contains(QStringLiteral("Left in place"))) << qPrintable(after.Err);
             EXPECT_EQ(workingNames(team, QStringLiteral("^\\.")), QStringList());
             EXPECT_EQ(tlytest::readFile(data), QByteArray("the user's data\n"));
         }},
    };
    check(cases);
}


// The runtime folder the program makes for Qt, which Qt looks at again by its path, is
// never made in a folder others may write without the sticky bit, nor set up by a
// path: a co-user who swaps whatever the run made in the temporary folder for a link to
// a file of the user's, while the run is held at its first making, changes nothing of
// the user's, and Qt says nothing. The user's own runtime folder with another mode than
// 0700 stays the runtime folder, and Qt's word on its mode is not shown. What the
// program hands on from the user's folder is only the user's own: a run with a window
// connects to the user's bus there, never to a co-user's in a folder of mode 0777 or
// 1777. Where the user's folder of mode 0700 stands in a team folder anyone may write,
// which a co-user could swap for her own or a link before Qt looks, Qt is given the
// program's own, as its look at its runtime folder shows: a swap as Qt looks changes
// nothing, and Qt says nothing.
TEST_F(HostileNeighbours, TheRuntimeFolderIsMadeWhereNobodyElseMayRenameIt)
{
    TUser u = user(4261, QStringLiteral("runtime-victim"));
    const TSystemPlaces gone(u.Id);
    const QString thesis = u.Home + QStringLiteral("/thesis.txt");
    tlytest::writeFile(thesis, "the user's thesis\n");
    ASSERT_EQ(::chown(QFile::encodeName(thesis).constData(), u.Id, u.Id), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(thesis).constData(), 0644), 0);
    const QString out = folderOf(file("runtime-out"), u.Id, u.Id, 0755);
    // Where the runs that show their window show it.
    const TOwnDisplay display;
    // A run of the user with the temporary folder Temp, held at its first making of a
    // folder; at each stop the co-user swaps each node of the user's there for a link
    // to the thesis.
    const auto heldAndSwapped = [&](const QString& temp) {
        QProcessEnvironment env = u.Env;
        env.insert(QStringLiteral("TMPDIR"), temp);
        const QString log = file("runtime-swap.log");
        QProcess a;
        EXPECT_TRUE(startCommand(a, held(QStringLiteral("mkdir,mkdirat:signal=SIGSTOP:when=1"), log) +
                                        asUser(u.Id, {tlyview(), srq, pdf + out + QStringLiteral("/rep.pdf")}),
                                 env));
        const QString swap = QStringLiteral("cd \"$1\" && for n in *; do [ \"$(stat -c %u \"$n\")\" = %1 ] && "
                                            "mv \"$n\" \"$n.moved\" && ln -s \"$2\" \"$n\"; done; true")
                                 .arg(u.Id);
        for (int handled = 0; waitUntil(a, [&] { return stopsIn(log) > handled; }); ++handled) {
            runAsNobody({QStringLiteral("sh"), QStringLiteral("-c"), swap, QStringLiteral("sh"), temp, thesis});
            goOn(a);
        }
        return finished(a);
    };
    const TCase cases[] = {
        {"a temporary folder anyone may write holds nothing the run made",
         [&] {
             const QString team = folderOf(file("team-tmp"), 0, 0, 0777);
             const TRun r = heldAndSwapped(team);
             EXPECT_EQ(r.Status, 0) << qPrintable(r.Err);
             EXPECT_FALSE(r.Err.contains(QStringLiteral("QStandardPaths"))) << qPrintable(r.Err);
             EXPECT_EQ(listed(team), QStringList()) << "made in the system's temporary folder instead";
         }},
        {"a sticky temporary folder holds the user's own place, out of the co-user's reach",
         [&] {
             const TRun r = heldAndSwapped(sharedTemp);
             EXPECT_EQ(r.Status, 0) << qPrintable(r.Err);
             EXPECT_FALSE(r.Err.contains(QStringLiteral("QStandardPaths"))) << qPrintable(r.Err);
             const QFileInfo runtime(sharedTemp + QStringLiteral("/tallyra-viewer-4261/runtime"));
             EXPECT_TRUE(runtime.isDir() && !runtime.isSymLink());
             EXPECT_EQ(runtime.ownerId(), u.Id);
             EXPECT_EQ(modeOf(runtime.filePath()), 0700u);
         }},
        {"the user's own runtime folder of mode 0755 or 0711 stays, and Qt's word on it is not shown",
         [&] {
             for (const mode_t mode : {mode_t(0755), mode_t(0711)}) {
                 const QString own = folderOf(file("own-runtime-") + QString::number(mode, 8), u.Id, u.Id, mode);
                 QProcessEnvironment env = u.Env;
                 env.insert(QStringLiteral("XDG_RUNTIME_DIR"), own);
                 const TRun r = runCommand(asUser(u.Id, {tlyview(), srq, pdf + out + QStringLiteral("/rep.html")}), env);
                 EXPECT_EQ(r.Status, 0) << mode << "\n" << qPrintable(r.Err);
                 EXPECT_EQ(r.Err, QString()) << mode;
                 EXPECT_EQ(modeOf(own), mode);
             }
         }},
        {"only the user's own bus in her runtime folder of mode 0777 or 1777 is handed on, never a co-user's",
         [&] {
             ASSERT_FALSE(display.Name().isEmpty());
             const struct {
                 mode_t mode;
                 uid_t owner;
             } buses[] = {{0777, 65534}, {01777, 65534}, {0777, u.Id}};
             for (const auto [mode, owner] : buses) {
                 SCOPED_TRACE(QStringLiteral("mode %1, the bus of %2").arg(mode, 0, 8).arg(owner).toStdString());
                 const QString own = folderOf(file("open-runtime-%1-%2").arg(mode, 0, 8).arg(owner), u.Id, u.Id, mode);
                 TListener bus(owner, own + QStringLiteral("/bus"));
                 ASSERT_TRUE(bus.Listening());
                 QProcessEnvironment env = display.For(u.Env);
                 env.insert(QStringLiteral("XDG_RUNTIME_DIR"), own);
                 const TRun r = runCommand(
                     asUser(u.Id, {tlyview(), srq, pdf + out + QStringLiteral("/rep.html"), QStringLiteral("/closewhendone")}),
                     env);
                 EXPECT_EQ(r.Status, 0) << qPrintable(r.Err);
                 if (owner == u.Id)
                     EXPECT_GT(bus.Connections(), 0) << "the window's run reaches the user's own bus";
                 else
                     EXPECT_EQ(bus.Connections(), 0) << "the window's run went to the co-user's bus";
             }
         }},
        {"the user's own folder of mode 0700 in a team folder anyone may write, swapped as Qt looks: Qt was given "
         "the program's own",
         [&] {
             const QString team = folderOf(file("team-runtime"), 0, 0, 0777);
             const QString own = folderOf(team + QStringLiteral("/runtime-victim-rt"), u.Id, u.Id, 0700);
             const QByteArray link = QFile::encodeName(u.Home + QStringLiteral("/rt"));
             ASSERT_EQ(::symlink(QFile::encodeName(own).constData(), link.constData()), 0);
             ASSERT_EQ(::lchown(link.constData(), u.Id, u.Id), 0);
             QProcessEnvironment env = u.Env;
             env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QFile::decodeName(link));
             // Qt looks at its runtime folder by its path, making it first where it is
             // missing (the program makes its own through the folders it holds): as it
             // does, the co-user puts a folder of her own in the place of the user's.
             const QString log = file("runtime-looks.log");
             QProcess a;
             ASSERT_TRUE(startCommand(
                 a, held(stopAfter("mkdir", 1), log) + asUser(u.Id, {tlyview(), srq, pdf + out + QStringLiteral("/rep.html")}),
                 env));
             ASSERT_TRUE(heldNow(a, log)) << "Qt never looked at its runtime folder";
             EXPECT_EQ(runAsNobody({QStringLiteral("sh"), QStringLiteral("-c"),
                                    QStringLiteral("mv \"$1\" \"$1.moved\" && mkdir -m 0700 \"$1\""), QStringLiteral("sh"), own}),
                       0);
             goOn(a);
             const TRun r = finished(a);
             EXPECT_EQ(r.Status, 0) << qPrintable(r.Err);
             EXPECT_FALSE(r.Err.contains(QStringLiteral("runtime directory"))) << qPrintable(r.Err);
             const QString looks = QString::fromUtf8(tlytest::readFile(log));
             EXPECT_TRUE(looks.contains(QStringLiteral("mkdir(\"%1/tallyra-viewer-4261/runtime\"").arg(sharedTemp)))
                 << qPrintable(looks);
             EXPECT_FALSE(looks.contains(own)) << qPrintable(looks);
         }},
    };
    check(cases);
    EXPECT_EQ(tlytest::readFile(thesis), QByteArray("the user's thesis\n"));
    EXPECT_EQ(modeOf(thesis), 0644u) << "the thesis keeps its mode";
}

// A co-user who takes the name of the user's place in the temporary folder before the
// user's first run (a service account without a home or a runtime folder) refuses
// nothing: the next name of the sequence serves, and the next run finds the records of
// a killed one there. Where every name is taken, the export over a pair ends 3 naming
// each place tried, with the level at fault, its owner and its mode.
TEST_F(HostileNeighbours, ATakenPlaceNameGivesWayToTheNext)
{
    const TCase cases[] = {
        {"a service account whose place a co-user took replaces its pair, and a killed commit is put right",
         [&] {
             TUser u = user(4262, QStringLiteral("svc-taken"));
             u.Env.insert(QStringLiteral("HOME"), QStringLiteral("/nonexistent"));
             const QString taken = sharedTemp + QStringLiteral("/tallyra-viewer-4262");
             ASSERT_EQ(runAsNobody({QStringLiteral("mkdir"), QStringLiteral("-m"), QStringLiteral("0755"), taken}), 0);
             const QString folder = folderOf(file("svc-taken-out"), u.Id, u.Id, 0755);
             replacesAPair(u, folder);
             const QString document = folder + QStringLiteral("/rep.html");
             const QByteArray oldDocument = tlytest::readFile(document);
             const QStringList oldPictures = listed(folder + QStringLiteral("/rep_files"));
             killedBetweenTheRenames(asUser(u.Id, {tlyview(), srq, pdf + document}), u.Env, file("svc-taken.log"));
             const QString records = taken + QStringLiteral(".1/working");
             EXPECT_EQ(listed(records).filter(QStringLiteral("journal-")).size(), 1) << qPrintable(listed(records).join(u' '));
             const TRun r = runCommand(asUser(u.Id, {tlyview(), srq, pdf + folder + QStringLiteral("/other.pdf")}), u.Env);
             EXPECT_EQ(r.Status, 0) << qPrintable(r.Err);
             EXPECT_EQ(tlytest::readFile(document), oldDocument);
             EXPECT_EQ(listed(folder + QStringLiteral("/rep_files")), oldPictures);
             EXPECT_EQ(listed(records).filter(QStringLiteral("journal-")), QStringList());
             EXPECT_EQ(listed(taken), QStringList()) << "the co-user's folder is left as it was";
             EXPECT_EQ(QFileInfo(taken).ownerId(), 65534u);
         }},
        {"every name taken: the export over a pair names each place tried",
         [&] {
             TUser u = user(4263, QStringLiteral("all-taken"));
             u.Env.insert(QStringLiteral("HOME"), QStringLiteral("/nonexistent"));
             const QString first = sharedTemp + QStringLiteral("/tallyra-viewer-4263");
             const TSystemPlaces gone(u.Id);
             const QStringList names = QStringList{first, first + QStringLiteral(".1"), first + QStringLiteral(".2"),
                                                   first + QStringLiteral(".3")} +
                                       gone.names();
             for (const QString& name : names)
                 ASSERT_EQ(runAsNobody({QStringLiteral("mkdir"), QStringLiteral("-m"), QStringLiteral("0755"), name}), 0);
             const QString folder = folderOf(file("all-taken-out"), u.Id, u.Id, 0755);
             const QStringList command = asUser(u.Id, {tlyview(), srq, pdf + folder + QStringLiteral("/rep.html")});
             const TRun made = runCommand(command, u.Env);
             EXPECT_EQ(made.Status, 0) << "no old pair, no journal needed\n" << qPrintable(made.Err);
             const TRun r = runCommand(command, u.Env);
             EXPECT_EQ(r.Status, 3) << qPrintable(r.Err);
             EXPECT_TRUE(r.Err.contains(QStringLiteral("the journal of the change cannot be kept in the state folder "
                                                       "\"/nonexistent/.local/state/tallyra-viewer/working\". "
                                                       "\"/nonexistent\": No such file or directory.")))
                 << qPrintable(r.Err);
             for (const QString& name : names)
                 EXPECT_TRUE(r.Err.contains(QStringLiteral("Nor in \"%1/working\": \"%1\" (owner nobody, mode 0755): "
                                                           "Not a folder of this user.")
                                                .arg(name)))
                     << qPrintable(name) << "\n" << qPrintable(r.Err);
             EXPECT_TRUE(r.Err.contains(QStringLiteral("Set XDG_STATE_HOME to a folder of this user's alone."))) << qPrintable(r.Err);
         }},
    };
    check(cases);
}

// A state home whose levels are not there yet is made, each missing level mode 0700, as
// the XDG rule asks: the records go there, not to the temporary folder.
TEST_F(HostileNeighbours, AStateHomeWhoseLevelsAreMissingIsMade)
{
    TUser u = user(4264, QStringLiteral("new-state"));
    const QString state = u.Home + QStringLiteral("/not/yet/state");
    u.Env.insert(QStringLiteral("XDG_STATE_HOME"), state);
    replacesAPair(u, folderOf(file("new-state-out"), u.Id, u.Id, 0755));
    for (const QString& level : {u.Home + QStringLiteral("/not"), u.Home + QStringLiteral("/not/yet"), state,
                                 state + QStringLiteral("/tallyra-viewer/working")}) {
        const QFileInfo made(level);
        EXPECT_TRUE(made.isDir()) << qPrintable(level);
        EXPECT_EQ(made.ownerId(), u.Id) << qPrintable(level);
        EXPECT_EQ(modeOf(level), 0700u) << qPrintable(level);
    }
    EXPECT_FALSE(QFileInfo::exists(sharedTemp + QStringLiteral("/tallyra-viewer-4264/working")))
        << "no records in the temporary folder";
}

// A temporary folder on a share that shows every node as another user's and makes no
// file without a name (FUSE: bindfs with a forced owner): the spreadsheet's working
// folder the run made is proven by the file it made there and holds, so every XLSX
// export ends 0 and nothing is left in the folder; Qt says nothing of a runtime folder.
TEST_F(HostileNeighbours, ATemporaryFolderOnAShareShowingAnotherOwnerServesTheSpreadsheets)
{
    const QString source = file("tmp-share-source");
    const QString share = file("tmp-share");
    QDir().mkpath(source);
    QDir().mkpath(share);
    ASSERT_EQ(runCommand({QStringLiteral("bindfs"), QStringLiteral("--force-user=nobody"), QStringLiteral("--force-group=nogroup"),
                          source, share},
                         environment())
                  .Status,
              0);
    const TMount unmount{share};
    QProcessEnvironment env = environment();
    env.insert(QStringLiteral("TMPDIR"), share);
    for (int round = 0; round < 2; ++round) {
        const QString target = file("share-out-") + QString::number(round) + QStringLiteral(".xlsx");
        const TRun r = runCommand({tlyview(), srq, pdf + target}, env);
        EXPECT_EQ(r.Status, 0) << round << "\n" << qPrintable(r.Err);
        EXPECT_FALSE(r.Err.contains(QStringLiteral("QStandardPaths"))) << qPrintable(r.Err);
        int status = -1;
        tlytest::runProgram(QStringLiteral("/usr/bin/python3"),
                            {QStringLiteral("-c"), QStringLiteral("import openpyxl, sys; openpyxl.load_workbook(sys.argv[1])"),
                             target},
                            &status);
        EXPECT_EQ(status, 0) << round << ": the spreadsheet is whole";
    }
    EXPECT_EQ(listed(share), QStringList()) << "nothing left in the temporary folder";
}

// An overlay (a container's image, a live system's root) whose lower layer holds the old
// pair: the file system will not move a folder of that layer (EXDEV), so the old
// pictures move one by one into a folder of their own, which stands aside for the old
// folder once that is emptied and gone. The export replaces the pair; one killed as any
// call of that way returns leaves the old pair or the new one whole once the next export
// there comes, nothing beside it and no journal left. An old folder that holds what this
// program does not write there stays as it was, named, and the export ends 3.
TEST_F(HostileNeighbours, AnOverlaysLowerLayerPairIsReplacedAndAKillAtAnyStepLeavesAPairWhole)
{
    REQUIRE_TOOL("nsenter");
    REQUIRE_TOOL("mount");
    REQUIRE_TOOL("cp");
    const TOldPair old = oldHtmlPair();
    ASSERT_FALSE(old.OldPictures.isEmpty());
    const QString oldPictures = contentOf(old.Pictures);
    const QByteArray oldDocument = tlytest::readFile(file("old.html"));
    const TMountNamespace ns;
    ASSERT_TRUE(ns.Ready());
    int overlays = 0;
    // A fresh overlay whose lower layer holds a copy of the old pair, and Extra in its
    // pictures folder: where the runs find it.
    const auto overlay = [&](const QString& extra = {}) {
        const QString root = file("overlay") + QStringLiteral("/%1").arg(++overlays);
        for (const char* level : {"lower", "upper", "work", "merged"})
            QDir().mkpath(root + u'/' + QLatin1String(level));
        tlytest::runProgram(QStringLiteral("cp"), {QStringLiteral("-a"), old.Folder + QStringLiteral("/."), root + QStringLiteral("/lower")});
        if (!extra.isEmpty())
            tlytest::writeFile(root + QStringLiteral("/lower/rep_files/") + extra, "the user's own");
        const TRun mounted = runCommand(
            ns.Enter({QStringLiteral("mount"), QStringLiteral("-t"), QStringLiteral("overlay"), QStringLiteral("overlay"),
                      QStringLiteral("-o"),
                      QStringLiteral("lowerdir=%1/lower,upperdir=%1/upper,workdir=%1/work").arg(root),
                      root + QStringLiteral("/merged")}),
            environment());
        EXPECT_EQ(mounted.Status, 0) << qPrintable(mounted.Err);
        return root + QStringLiteral("/merged");
    };
    const auto exportTo = [&](const QString& target, const QStringList& around = {}) {
        return runCommand(ns.Enter(around + QStringList{tlyview(), srq, pdf + target}), environment());
    };
    // Whether the pair in Folder is the old one whole, or the new one whole.
    const auto oldPair = [&](const QString& folder) {
        return tlytest::readFile(ns.Seen(folder + QStringLiteral("/rep.html"))) == oldDocument &&
               contentOf(ns.Seen(folder + QStringLiteral("/rep_files"))) == oldPictures;
    };
    const auto newPair = [&](const QString& folder) {
        const auto [referred, pictures] = picturesOf(ns.Seen(folder + QStringLiteral("/rep.html")));
        return !referred.isEmpty() && referred == pictures;
    };
    const QStringList pair{QStringLiteral("rep.html"), QStringLiteral("rep_files")};
    {
        SCOPED_TRACE("replaced");
        const QString folder = overlay();
        // The file system will not move the old folder of the lower layer.
        const TRun moved = runCommand(ns.Enter({QStringLiteral("/usr/bin/python3"), QStringLiteral("-c"),
                                                QStringLiteral("import os, sys; os.rename(sys.argv[1], sys.argv[2])"),
                                                folder + QStringLiteral("/rep_files"), folder + QStringLiteral("/moved")}),
                                      environment());
        ASSERT_NE(moved.Status, 0);
        EXPECT_TRUE(moved.Err.contains(QStringLiteral("Invalid cross-device link"))) << qPrintable(moved.Err);
        const TRun r = exportTo(folder + QStringLiteral("/rep.html"));
        EXPECT_EQ(r.Status, 0) << qPrintable(r.Err);
        EXPECT_TRUE(r.Err.isEmpty()) << qPrintable(r.Err);
        EXPECT_TRUE(newPair(folder));
        EXPECT_EQ(listed(ns.Seen(folder)), pair);
        EXPECT_EQ(journalsLeft(), QStringList());
    }
    {
        SCOPED_TRACE("an old folder that holds a file of the user's");
        const QString folder = overlay(QStringLiteral("notes.txt"));
        const TRun r = exportTo(folder + QStringLiteral("/rep.html"));
        EXPECT_EQ(r.Status, 3) << qPrintable(r.Err);
        EXPECT_TRUE(r.Err.contains(QStringLiteral("Cannot create file \"%1/rep_files\". It holds what this program does "
                                                  "not write there (\"notes.txt\"), and the file system cannot move it "
                                                  "aside: Invalid cross-device link")
                                       .arg(folder)))
            << qPrintable(r.Err);
        EXPECT_EQ(tlytest::readFile(ns.Seen(folder + QStringLiteral("/rep.html"))), oldDocument);
        QStringList kept = old.OldPictures + QStringList{QStringLiteral("notes.txt")};
        kept.sort();
        EXPECT_TRUE(listed(ns.Seen(folder + QStringLiteral("/rep_files"))) == kept);
        EXPECT_EQ(tlytest::readFile(ns.Seen(folder + QStringLiteral("/rep_files/xrrepexp999999.png"))), "of the old pair");
        EXPECT_EQ(listed(ns.Seen(folder)), pair);
        EXPECT_EQ(journalsLeft(), QStringList());
    }
    // Whether a folder aside holds N names: the folder the old pictures move into. The
    // old folder holds one picture more than the new one, its marker.
    const int count = int(old.OldPictures.size());
    const auto aside = [&](const QString& folder) {
        return workingNames(ns.Seen(folder), QStringLiteral("^\\.rep_files\\.tly_\\d+_\\w{6}$"));
    };
    const auto gathered = [&](const QString& folder, int n) {
        const QStringList names = aside(folder);
        return std::any_of(names.begin(), names.end(),
                           [&](const QString& name) { return listed(ns.Seen(folder) + u'/' + name).size() == n; });
    };
    const auto holds = [&](const QString& folder, const char* name) {
        return QFileInfo::exists(ns.Seen(folder) + u'/' + QLatin1String(name));
    };
    const struct {
        const char* step;
        // Killed as it comes to the When-th call named, that names Within in the
        // overlay's folder ("": the folder itself; none: any call).
        const char* call;
        const char* within;
        int when;
        // What shows it was killed there.
        std::function<bool(const QString&)> there;
        bool replaced;
    } kills[] = {
        {"before the folder for the old pictures is made", "mkdirat", "", 2,
         [&](const QString& f) { return aside(f).size() == 1 && listed(ns.Seen(f + QStringLiteral("/rep_files"))).size() == count; },
         false},
        {"before the journal names the folder made for the old pictures", "fchmod", nullptr, 3,
         [&](const QString& f) { return gathered(f, 0) && aside(f).size() == 2; }, false},
        {"before the first old picture moves", "renameat2", "/rep_files", 1,
         [&](const QString& f) { return gathered(f, 0) && !journalsLeft().isEmpty(); }, false},
        {"among the old pictures' moves", "renameat2", "/rep_files", count / 2,
         [&](const QString& f) { return gathered(f, count / 2 - 1); }, false},
        {"before the emptied old folder goes", "unlinkat", "", 1,
         [&](const QString& f) { return listed(ns.Seen(f + QStringLiteral("/rep_files"))).isEmpty() && gathered(f, count); },
         false},
        {"before the new folder takes its name", "renameat2", "", 4,
         [&](const QString& f) { return !holds(f, "rep_files") && gathered(f, count); }, false},
        {"before the document takes its place", "renameat", "", 1,
         [&](const QString& f) {
             return holds(f, "rep_files") && !holds(f, "rep_files/xrrepexp999999.png") && gathered(f, count);
         },
         false},
        {"once the document has its place", "unlinkat", "", 2,
         [&](const QString& f) { return newPair(f) && gathered(f, count); }, true},
        {"before the emptied folder of the old pictures goes", "unlinkat", "", 3,
         [&](const QString& f) { return newPair(f) && gathered(f, 0); }, true},
    };
    for (const auto& k : kills) {
        SCOPED_TRACE(k.step);
        const QString folder = overlay();
        const QString log = file("overlay.log");
        const QString injection = QStringLiteral("%1:signal=KILL:when=%2").arg(QLatin1String(k.call)).arg(k.when);
        const TRun killed = exportTo(folder + QStringLiteral("/rep.html"),
                                     held(injection, log, k.within ? folder + QLatin1String(k.within) : QString()));
        EXPECT_NE(killed.Status, 0);
        QStringList seen;
        for (const QString& name : listed(ns.Seen(folder)))
            seen << name + u'(' + QString::number(listed(ns.Seen(folder) + u'/' + name).size()) + u')';
        EXPECT_TRUE(k.there(folder)) << qPrintable(seen.join(u' '));
        const TRun next = exportTo(folder + QStringLiteral("/other.pdf"));
        EXPECT_EQ(next.Status, 0) << qPrintable(next.Err);
        EXPECT_TRUE(next.Err.isEmpty()) << qPrintable(next.Err);
        EXPECT_EQ(listed(ns.Seen(folder)), QStringList{QStringLiteral("other.pdf")} + pair);
        EXPECT_TRUE(k.replaced ? newPair(folder) : oldPair(folder));
        EXPECT_EQ(journalsLeft(), QStringList());
    }
}

// Runs at once on a FUSE mount (fuse2fs): a node that lost its last name answers
// nothing more there, not even to the descriptor that holds it. A run that looks at the
// target while another run's file takes its place looks again, and ends 0 as runs at
// once do elsewhere: the later one stays. The run is held by strace once it opened the
// target, never raced; then runs of both kinds at once.
TEST_F(HostileNeighbours, RunsAtOnceOnAFuseMountEndAsRunsAtOnceDoElsewhere)
{
    REQUIRE_TOOL("qpdf");
    const QString disk = fuseDisk("fuse-ext2");
    ASSERT_FALSE(disk.isEmpty());
    const TMount unmount{disk};
    const QString folder = disk + QStringLiteral("/exp");
    QDir().mkpath(folder);
    const QString document = folder + QStringLiteral("/rep.pdf");
    const QString page = folder + QStringLiteral("/rep.html");
    // Whether the PDF is whole, as qpdf reads it, and the HTML document has its pictures.
    const auto whole = [&] {
        int checked = -1;
        tlytest::runProgram(QStringLiteral("qpdf"), {QStringLiteral("--check"), document}, &checked);
        const auto [referred, pictures] = picturesOf(page);
        return checked == 0 && !referred.isEmpty() && referred == pictures;
    };
    for (const QString& target : {document, page})
        ASSERT_EQ(run({srq, pdf + target}).Status, 0);
    const struct {
        const char* name;
        QString target;
    } cases[] = {
        {"a PDF run", document},
        {"an HTML run", page},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString log = file("fuse-held.log");
        QProcess a;
        // Held once it opened the target by its name in the folder.
        ASSERT_TRUE(startCommand(a,
                                 held(stopAfter("openat", 1), log, QFileInfo(c.target).fileName()) +
                                     QStringList{tlyview(), srq, pdf + c.target},
                                 environment()));
        ASSERT_TRUE(heldNow(a, log));
        // Another run's file takes the target's place.
        const ino_t before = inodeOf(c.target);
        const TRun other = run({srq, pdf + c.target});
        EXPECT_EQ(other.Status, 0) << qPrintable(other.Err);
        EXPECT_NE(inodeOf(c.target), before);
        goOn(a);
        const TRun r = finished(a);
        EXPECT_EQ(r.Status, 0) << qPrintable(r.Err);
        EXPECT_TRUE(r.Err.isEmpty()) << qPrintable(r.Err);
        EXPECT_TRUE(whole());
        EXPECT_EQ(listed(folder), (QStringList{QStringLiteral("rep.html"), QStringLiteral("rep.pdf"), QStringLiteral("rep_files")}));
    }
    // Eight of each kind at once, as a job runner starts them.
    std::vector<std::unique_ptr<QProcess>> runs;
    for (int i = 0; i < 16; ++i) {
        runs.push_back(std::make_unique<QProcess>());
        ASSERT_TRUE(startCommand(*runs.back(), {tlyview(), srq, pdf + (i % 2 ? page : document)}, environment()));
    }
    for (auto& p : runs) {
        const TRun r = finished(*p);
        EXPECT_EQ(r.Status, 0) << qPrintable(r.Err);
    }
    EXPECT_TRUE(whole());
    // What the FUSE library itself may leave for a file open as it was replaced aside,
    // nothing of this program's is beside them.
    EXPECT_EQ(listed(folder).filter(QRegularExpression(QStringLiteral("^(?!\\.fuse_hidden)"))),
              (QStringList{QStringLiteral("rep.html"), QStringLiteral("rep.pdf"), QStringLiteral("rep_files")}));
}

// A FAT image mounted by fusefat, whose server takes no rename flags and makes no second
// name: the folder's lock is made under its own name there. The server also makes a
// renamed folder anew without what it held (the pictures and the old ones stepping
// aside alike): an HTML export, whose pictures folder is renamed into place, ends before
// anything of the user's moves, naming that, and leaves nothing, twice; its pictures go
// the last listed first, or the server leaves part of an entry behind and the folder
// with it. A run killed as it made the lock leaves an empty one, which the next run
// removes, as its journal names it. A PDF there replaces its file. The image is whole
// as fsck.vfat reads it.
TEST_F(HostileNeighbours, OnAFatImageThroughFuseTheLockIsMadeUnderItsOwnNameAndAFailedRunLeavesNothing)
{
    REQUIRE_TOOL("fusefat");
    REQUIRE_TOOL("mkfs.vfat");
    REQUIRE_TOOL("fsck.vfat");
    const QString disk = file("fat");
    const QString image = disk + QStringLiteral(".img");
    QDir().mkpath(disk);
    int status = -1;
    tlytest::runProgram(QStringLiteral("truncate"), {QStringLiteral("-s"), QStringLiteral("64M"), image}, &status);
    ASSERT_EQ(status, 0);
    tlytest::runProgram(QStringLiteral("mkfs.vfat"), {image}, &status);
    ASSERT_EQ(status, 0);
    // In the foreground: once it ends, everything it wrote is in the image. What it
    // says goes nowhere, or a full pipe would hold it up.
    QProcess server;
    server.setStandardOutputFile(QProcess::nullDevice());
    server.setStandardErrorFile(QProcess::nullDevice());
    ASSERT_TRUE(startCommand(server, {QStringLiteral("fusefat"), QStringLiteral("-f"), QStringLiteral("-o"),
                                      QStringLiteral("rw+"), image, disk},
                             environment()));
    TMount unmount{disk};
    ASSERT_TRUE(waitUntil(server, [&] {
        struct statfs mounted {};
        return ::statfs(QFile::encodeName(disk).constData(), &mounted) == 0 && mounted.f_type == 0x65735546;
    }));
    const QString page = disk + QStringLiteral("/rep.html");
    // Its first pages, whose pictures are more than one cluster of a folder holds: the
    // server is slow to make many names in one folder.
    const QString firstPages = QStringLiteral("/exportpageend=3");
    const QString lockFile = disk + u'/' + QLatin1String(".tallyra-viewer.lock");
    const QString refused = QStringLiteral("Cannot create file \"%1/rep_files\". Its file system loses what a folder "
                                           "holds when the folder is renamed")
                                .arg(disk);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const TRun r = run({srq, firstPages, pdf + page});
        EXPECT_EQ(r.Status, 3) << qPrintable(r.Err);
        EXPECT_TRUE(r.Err.contains(refused)) << qPrintable(r.Err);
        EXPECT_FALSE(r.Err.contains(QStringLiteral("Left in place"))) << qPrintable(r.Err);
        EXPECT_EQ(listed(disk), QStringList());
    }
    // Held once its lock file is made under its own name (the first open of that name
    // finds none), before anything is written into it, and killed there.
    const QString log = file("fat-held.log");
    QProcess killed;
    ASSERT_TRUE(startCommand(killed,
                             held(stopAfter("openat", 2), log, QFileInfo(lockFile).fileName()) +
                                 QStringList{tlyview(), srq, firstPages, pdf + page},
                             environment()));
    ASSERT_TRUE(heldNow(killed, log));
    EXPECT_TRUE(QFileInfo::exists(lockFile));
    EXPECT_EQ(QFileInfo(lockFile).size(), 0);
    ::kill(pid_t(runBelow(killed.processId())), SIGKILL);
    finished(killed);
    const TRun next = run({srq, firstPages, pdf + page});
    EXPECT_EQ(next.Status, 3) << qPrintable(next.Err);
    EXPECT_TRUE(next.Err.contains(refused)) << qPrintable(next.Err);
    EXPECT_FALSE(QFileInfo::exists(lockFile));
    EXPECT_FALSE(next.Err.contains(QLatin1String(".tallyra-viewer.lock"))) << qPrintable(next.Err);
    EXPECT_EQ(journalsLeft(), QStringList());
    for (int round = 0; round < 2; ++round) {
        const TRun r = run({srq, pdf + disk + QStringLiteral("/rep.pdf")});
        EXPECT_EQ(r.Status, 0) << qPrintable(r.Err);
    }
    EXPECT_TRUE(tlytest::readFile(disk + QStringLiteral("/rep.pdf")).startsWith("%PDF"));
    ASSERT_EQ(::umount2(QFile::encodeName(disk).constData(), 0), 0) << std::strerror(errno);
    unmount.path.clear();
    server.waitForFinished();
    const QString checked = tlytest::runProgram(QStringLiteral("fsck.vfat"), {QStringLiteral("-n"), image}, &status);
    EXPECT_EQ(status, 0) << qPrintable(checked);
    EXPECT_FALSE(checked.contains(QStringLiteral("Reclaimed"))) << qPrintable(checked);
}

// A pictures folder the user made read-only is refused before anything is written, as a
// read-only document is: its pictures could not be removed from it, and it would stay
// aside, named by every later export. Once the user may write it again, the pair is
// replaced as ever.
TEST_F(HostileNeighbours, AReadOnlyPicturesFolderIsRefusedBeforeAnythingIsWritten)
{
    ::chmod(QFile::encodeName(srq).constData(), 0644);
    const TUser u = user(4270, QStringLiteral("read-only-pictures"));
    const QString folder = u.Home + QStringLiteral("/out");
    const QString document = folder + QStringLiteral("/rep.html");
    const QString pictures = folder + QStringLiteral("/rep_files");
    const auto exportAsUser = [&] { return runCommand(asUser(u.Id, {tlyview(), srq, pdf + document}), u.Env); };
    ASSERT_EQ(runCommand(asUser(u.Id, {QStringLiteral("mkdir"), folder}), u.Env).Status, 0);
    ASSERT_EQ(exportAsUser().Status, 0);
    ASSERT_EQ(runCommand(asUser(u.Id, {QStringLiteral("chmod"), QStringLiteral("555"), pictures}), u.Env).Status, 0);
    const QStringList before = listed(folder);
    const QString content = contentOf(folder);
    const QStringList temporary = listed(sharedTemp);
    const TRun refused = exportAsUser();
    EXPECT_EQ(refused.Status, 3);
    EXPECT_TRUE(refused.Err.contains(QStringLiteral("Cannot create file \"%1\". Permission denied").arg(pictures)))
        << qPrintable(refused.Err);
    EXPECT_FALSE(refused.Err.contains(QStringLiteral("Left in place"))) << qPrintable(refused.Err);
    EXPECT_EQ(listed(folder), before) << "nothing beside the pair";
    EXPECT_EQ(contentOf(folder), content) << "the pair as it was";
    EXPECT_EQ(listed(sharedTemp), temporary);
    ASSERT_EQ(runCommand(asUser(u.Id, {QStringLiteral("chmod"), QStringLiteral("755"), pictures}), u.Env).Status, 0);
    const TRun replaced = exportAsUser();
    EXPECT_EQ(replaced.Status, 0) << qPrintable(replaced.Err);
    EXPECT_TRUE(replaced.Err.isEmpty()) << qPrintable(replaced.Err);
    EXPECT_EQ(listed(folder), before);
}

// A link on the way to the target, not at it, in place of a folder a co-user may move:
// in a team folder anyone may write, or one of a group of others, the export ends 3
// naming the link and the way out, before anything is written (for the user, for root,
// and inside a chain of links the rule allows). Links the user or root made in folders
// nobody else may write keep working on the way.
TEST_F(HostileNeighbours, ALinkOnTheWayIsFollowedOnlyWhereNobodyElseCouldPutIt)
{
    // Refused as the way to Target: the message names Link.
    const auto refusedAt = [](const TRun& r, const QString& target, const QString& link) {
        EXPECT_EQ(r.Status, 3) << qPrintable(r.Err);
        EXPECT_TRUE(r.Err.contains(QStringLiteral("Cannot create file \"%1\". The symbolic link \"%2\" is in a folder others "
                                                  "may write; to write there, name what it leads to (")
                                       .arg(target, link)))
            << qPrintable(r.Err);
    };
    const TCase cases[] = {
        {"a co-user's link in place of the user's folder in a team folder anyone may write",
         [&] {
             const TUser u = user(4270, QStringLiteral("way-user"));
             const QString privateFolder = folderOf(u.Home + QStringLiteral("/private"), u.Id, u.Id, 0700);
             const QString team = folderOf(file("way-team"), 0, 0, 0777);
             const QString reports = folderOf(team + QStringLiteral("/reports"), u.Id, u.Id, 0755);
             for (const char* name : {"monthly.pdf", "monthly.html", "monthly.xlsx"}) {
                 SCOPED_TRACE(name);
                 const QString mine = fileOf(privateFolder + u'/' + QString::fromLatin1(name), u.Id, "the user's own\n");
                 const QString target = reports + u'/' + QString::fromLatin1(name);
                 // Every level may stand in a folder others may write.
                 ASSERT_EQ(runCommand(asUser(u.Id, {tlyview(), srq, pdf + target}), u.Env).Status, 0);
                 ASSERT_EQ(runAsNobody({QStringLiteral("sh"), QStringLiteral("-c"),
                                        QStringLiteral("mv \"$1\" \"$1.moved\" && ln -s \"$2\" \"$1\""), QStringLiteral("sh"),
                                        reports, privateFolder}),
                           0);
                 const QStringList before = listed(privateFolder);
                 refusedAt(runCommand(asUser(u.Id, {tlyview(), srq, pdf + target}), u.Env), target, reports);
                 EXPECT_EQ(tlytest::readFile(mine), QByteArray("the user's own\n"));
                 EXPECT_EQ(listed(privateFolder), before) << "nothing written there";
                 // The co-user's link away, the user's folder back.
                 QFile::remove(reports);
                 ASSERT_TRUE(QDir().rename(reports + QStringLiteral(".moved"), reports));
             }
         }},
        {"a team mate's link in place of a folder of root's in a team folder of a group",
         [&] {
             const QString team = folderOf(file("way-root-team"), 0, 12345, 02775);
             const QString daily = folderOf(team + QStringLiteral("/daily"), 0, 0, 0755);
             const QString secret = fileOf(folderOf(file("way-root-only"), 0, 0, 0700) + QStringLiteral("/daily.pdf"), 0,
                                           "root's alone\n");
             ::chmod(QFile::encodeName(secret).constData(), 0600);
             ASSERT_EQ(runCommand(asUser(65534,
                                         {QStringLiteral("sh"), QStringLiteral("-c"),
                                          QStringLiteral("mv \"$1\" \"$1.moved\" && ln -s \"$2\" \"$1\""), QStringLiteral("sh"),
                                          daily, QFileInfo(secret).path()},
                                         QStringLiteral("12345")),
                                  environment())
                           .Status,
                       0);
             const QString target = daily + QStringLiteral("/daily.pdf");
             refusedAt(run({srq, pdf + target}), target, daily);
             EXPECT_EQ(tlytest::readFile(secret), QByteArray("root's alone\n"));
             EXPECT_EQ(QFileInfo(secret).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
         }},
        {"the same inside a chain of links the rule allows",
         [&] {
             const TUser u = user(4271, QStringLiteral("chain-user"));
             const QString privateFolder = folderOf(u.Home + QStringLiteral("/private"), u.Id, u.Id, 0700);
             const QString mine = fileOf(privateFolder + QStringLiteral("/monthly.pdf"), u.Id, "the user's own\n");
             const QString team = folderOf(file("chain-team"), 0, 0, 0777);
             const QString reports = folderOf(team + QStringLiteral("/reports"), u.Id, u.Id, 0755);
             const QString pub = folderOf(u.Home + QStringLiteral("/pub"), u.Id, u.Id, 0755);
             const QString target = pub + QStringLiteral("/monthly.pdf");
             // A link leads to a regular file only: last month's is there.
             fileOf(reports + QStringLiteral("/monthly.pdf"), u.Id, "last month's\n");
             ASSERT_EQ(runCommand(asUser(u.Id, {QStringLiteral("ln"), QStringLiteral("-s"),
                                                reports + QStringLiteral("/monthly.pdf"), target}),
                                  u.Env)
                           .Status,
                       0);
             ASSERT_EQ(runCommand(asUser(u.Id, {tlyview(), srq, pdf + target}), u.Env).Status, 0);
             EXPECT_TRUE(tlytest::readFile(reports + QStringLiteral("/monthly.pdf")).startsWith("%PDF"));
             ASSERT_EQ(runAsNobody({QStringLiteral("sh"), QStringLiteral("-c"),
                                    QStringLiteral("mv \"$1\" \"$1.moved\" && ln -s \"$2\" \"$1\""), QStringLiteral("sh"),
                                    reports, privateFolder}),
                       0);
             refusedAt(runCommand(asUser(u.Id, {tlyview(), srq, pdf + target}), u.Env), target, reports);
             EXPECT_EQ(tlytest::readFile(mine), QByteArray("the user's own\n"));
             EXPECT_EQ(listed(privateFolder), QStringList{QStringLiteral("monthly.pdf")});
         }},
        {"a team mate's link in a team folder of a group is refused on the way, naming what it holds",
         [&] {
             const QString team = folderOf(file("current-team"), 0, 12345, 02775);
             const QString release = folderOf(team + QStringLiteral("/releases/x"), 0, 12345, 02775);
             ASSERT_EQ(runCommand(asUser(65534, {QStringLiteral("ln"), QStringLiteral("-s"), QStringLiteral("releases/x"),
                                                 team + QStringLiteral("/current")},
                                         QStringLiteral("12345")),
                                  environment())
                           .Status,
                       0);
             const QString target = team + QStringLiteral("/current/nightly.pdf");
             const TRun r = run({srq, pdf + target});
             refusedAt(r, target, team + QStringLiteral("/current"));
             // By the path it leads to, not by its text, which is relative to the team folder.
             EXPECT_TRUE(r.Err.contains(QStringLiteral("(\"%1\") instead").arg(release))) << qPrintable(r.Err);
             EXPECT_EQ(listed(release), QStringList());
             // Named as the message says, it is written.
             const TRun direct = run({srq, pdf + release + QStringLiteral("/nightly.pdf")});
             EXPECT_EQ(direct.Status, 0) << qPrintable(direct.Err);
         }},
        {"a temporary folder reached through a co-user's link is refused, naming the link and the way out",
         [&] {
             const QString team = folderOf(file("way-temp-team"), 0, 0, 0777);
             const QString elsewhere = folderOf(file("way-temp-elsewhere"), 65534, 65534, 0777);
             ASSERT_EQ(runAsNobody({QStringLiteral("ln"), QStringLiteral("-s"), elsewhere, team + QStringLiteral("/tmp")}), 0);
             QProcessEnvironment env = environment();
             env.insert(QStringLiteral("TMPDIR"), team + QStringLiteral("/tmp"));
             const TRun r = runCommand({tlyview(), srq, pdf + file("way-temp.xlsx")}, env);
             EXPECT_EQ(r.Status, 3) << qPrintable(r.Err);
             EXPECT_TRUE(r.Err.contains(QStringLiteral("The symbolic link \"%1/tmp\" is in a folder others may write; to write "
                                                       "there, name what it leads to (\"%2\") in TMPDIR instead")
                                            .arg(team, elsewhere)))
                 << qPrintable(r.Err);
             EXPECT_EQ(listed(elsewhere), QStringList());
             EXPECT_FALSE(QFileInfo::exists(file("way-temp.xlsx")));
         }},
        {"the user's and root's links on the way in folders nobody else may write are followed",
         [&] {
             const TUser u = user(4272, QStringLiteral("linked-home"));
             // ~/out -> a folder of the user's elsewhere.
             const QString data = folderOf(file("way-data-out"), u.Id, u.Id, 0755);
             ASSERT_EQ(runCommand(asUser(u.Id, {QStringLiteral("ln"), QStringLiteral("-s"), data, u.Home + QStringLiteral("/out")}),
                                  u.Env)
                           .Status,
                       0);
             for (const char* name : {"r.pdf", "r.html", "r.xlsx"}) {
                 const TRun r = runCommand(asUser(u.Id, {tlyview(), srq, pdf + u.Home + QStringLiteral("/out/") + QLatin1String(name)}),
                                           u.Env);
                 EXPECT_EQ(r.Status, 0) << name << "\n" << qPrintable(r.Err);
             }
             EXPECT_EQ(listed(data), (QStringList{QStringLiteral("r.html"), QStringLiteral("r.pdf"), QStringLiteral("r.xlsx"),
                                                 QStringLiteral("r_files")}));
             // A link of root's in a folder of root's, as /var/run is; through "..", taken
             // from the folder the link leads to.
             const QString real = folderOf(file("way-real-run"), 0, 0, 0755);
             folderOf(real + QStringLiteral("/sub"), 0, 0, 0755);
             const QString links = folderOf(file("way-root-links"), 0, 0, 0755);
             ASSERT_TRUE(QFile::link(real + QStringLiteral("/sub"), links + QStringLiteral("/run")));
             const TRun r = run({srq, pdf + links + QStringLiteral("/run/../r.pdf")});
             EXPECT_EQ(r.Status, 0) << qPrintable(r.Err);
             EXPECT_TRUE(tlytest::readFile(real + QStringLiteral("/r.pdf")).startsWith("%PDF"));
             EXPECT_EQ(listed(links), QStringList{QStringLiteral("run")});
         }},
    };
    check(cases);
}

// Who else may write a folder, as the system can prove it: inside a user namespace that
// maps only the user, an owner it does not map is nobody to trust at the target's own
// name, while a link of root's on the way keeps working; a group counts as the user's
// own only where it is the user's primary group in the password database, bears the
// user's name and lists nobody else (private copies of the name lists, bound in a mount
// namespace, where a directory account holds a group no list shows).
TEST_F(HostileNeighbours, WhoElseMayWriteIsWhatTheSystemCanProve)
{
    const TCase cases[] = {
        {"a co-user's link inside a user namespace leads the export nowhere; root's on the way is followed",
         [&] {
             const TUser u = user(4273, QStringLiteral("ns-victim"));
             const QString thesis =
                 fileOf(folderOf(u.Home + QStringLiteral("/private"), u.Id, u.Id, 0700) + QStringLiteral("/thesis.txt"), u.Id,
                        "the user's thesis\n");
             const uid_t mallory = 4274;
             const QString inbox = folderOf(file("mallory-inbox"), mallory, mallory, 0755);
             const QString target = inbox + QStringLiteral("/report.pdf");
             ASSERT_EQ(runCommand(asUser(mallory, {QStringLiteral("ln"), QStringLiteral("-s"), thesis, target}), u.Env).Status, 0);
             const QStringList sandbox{QStringLiteral("unshare"), QStringLiteral("--user"), QStringLiteral("--map-current-user")};
             for (const QStringList& around : {QStringList(), sandbox}) {
                 SCOPED_TRACE(around.isEmpty() ? "outside" : "inside the namespace");
                 const TRun r = runCommand(asUser(u.Id, around + QStringList{tlyview(), srq, pdf + target}), u.Env);
                 EXPECT_EQ(r.Status, 3) << qPrintable(r.Err);
                 EXPECT_TRUE(r.Err.contains(QStringLiteral("The symbolic link \"%1\" is in a folder others may write").arg(target)))
                     << qPrintable(r.Err);
                 EXPECT_EQ(tlytest::readFile(thesis), QByteArray("the user's thesis\n"));
             }
             const QString real = folderOf(file("ns-real-out"), u.Id, u.Id, 0755);
             const QString links = folderOf(file("ns-root-links"), 0, 0, 0755);
             ASSERT_TRUE(QFile::link(real, links + QStringLiteral("/out")));
             const TRun r = runCommand(asUser(u.Id, sandbox + QStringList{tlyview(), srq, pdf + links + QStringLiteral("/out/r.pdf")}),
                                       u.Env);
             EXPECT_EQ(r.Status, 0) << qPrintable(r.Err);
             EXPECT_EQ(listed(real), QStringList{QStringLiteral("r.pdf")});
         }},
        {"a group counts as the user's own only by the user-private-group convention",
         [&] {
             const QString passwd = file("private-passwd");
             const QString group = file("private-group");
             const struct {
                 const char* name;
                 uid_t id;
                 gid_t primary;
                 gid_t folderGroup;
                 uid_t linkMaker;  // with the folder's group, listed nowhere
                 int status;
             } users[] = {
                 // A machine's "users" group that lists only her, held by a directory account.
                 {"alice", 4275, 100, 100, 4276, 3},
                 // Her own group, named as she is.
                 {"carol", 4277, 4277, 4277, 4277, 0},
                 // A private group named otherwise counts as one others may hold.
                 {"dave", 4278, 4279, 4279, 4278, 3},
             };
             QByteArray passwdText = "root:x:0:0:root:/root:/bin/sh\nnobody:x:65534:65534:nobody:/nonexistent:/bin/sh\n";
             QByteArray groupText = "root:x:0:\nnogroup:x:65534:\nusers:x:100:alice\ncarol:x:4277:\nprojdave:x:4279:\n";
             for (const auto& e : users)
                 passwdText += QStringLiteral("%1:x:%2:%3::%4:/bin/sh\n")
                                   .arg(QLatin1String(e.name))
                                   .arg(e.id)
                                   .arg(e.primary)
                                   .arg(file("homes/") + QLatin1String(e.name))
                                   .toUtf8();
             tlytest::writeFile(passwd, passwdText);
             tlytest::writeFile(group, groupText);
             const QStringList withLists{QStringLiteral("unshare"), QStringLiteral("-m"), QStringLiteral("sh"), QStringLiteral("-c"),
                                         QStringLiteral("mount --bind \"$1\" /etc/passwd && mount --bind \"$2\" /etc/group && "
                                                        "shift 2 && exec \"$@\""),
                                         QStringLiteral("sh"), passwd, group};
             for (const auto& e : users) {
                 SCOPED_TRACE(e.name);
                 const TUser u = user(e.id, QString::fromLatin1(e.name));
                 const QString thesis = fileOf(u.Home + QStringLiteral("/thesis.txt"), u.Id, "her thesis\n");
                 const QString shared = folderOf(file("group-") + QLatin1String(e.name), u.Id, e.folderGroup, 0775);
                 const QString target = shared + QStringLiteral("/out.pdf");
                 ASSERT_EQ(runCommand(withLists + QStringList{QStringLiteral("setpriv"), QStringLiteral("--reuid=%1").arg(e.linkMaker),
                                                              QStringLiteral("--regid=%1").arg(e.folderGroup),
                                                              QStringLiteral("--clear-groups"), QStringLiteral("ln"),
                                                              QStringLiteral("-s"), thesis, target},
                                      environment())
                               .Status,
                           0);
                 const TRun r = runCommand(withLists + QStringList{QStringLiteral("setpriv"), QStringLiteral("--reuid=%1").arg(e.id),
                                                                   QStringLiteral("--regid=%1").arg(e.primary),
                                                                   QStringLiteral("--init-groups"), tlyview(), srq, pdf + target},
                                           u.Env);
                 EXPECT_EQ(r.Status, e.status) << qPrintable(r.Err);
                 if (e.status == 0) {
                     EXPECT_TRUE(tlytest::readFile(thesis).startsWith("%PDF")) << "her own link followed";
                 } else {
                     EXPECT_TRUE(r.Err.contains(QStringLiteral("The symbolic link \"%1\" is in a folder others may write").arg(target)))
                         << qPrintable(r.Err);
                     EXPECT_EQ(tlytest::readFile(thesis), QByteArray("her thesis\n"));
                 }
             }
         }},
    };
    check(cases);
}

// What a share shows is its mount's word, and a journal alone is anyone's word who could
// write it: a co-user who plants journals naming the user's files in a records place on
// a share that shows every node as hers gets nothing renamed or removed, the journals
// named instead; the same journals in the user's own state folder, which no record of
// their run backs, rename nothing either. An overlay's folders keep their owners: a
// home and a /tmp there keep the records, and a commit killed there is put right.
TEST_F(HostileNeighbours, AJournalIsBelievedOnlyWhereTheSystemKeepsOwnersAndItsRunsRecordBacksIt)
{
    REQUIRE_TOOL("nsenter");
    REQUIRE_TOOL("mount");
    const uid_t coUser = 4281;
    // The user's files a journal names: a file, a folder of hers and one that holds the
    // pictures of an export, each named in a journal written as the program writes one,
    // by their device, inode and birth time, which anyone may read.
    struct TVictims {
        QString Home, Thesis, Documents, Pictures;
    };
    const auto victims = [&](const TUser& u) {
        TVictims v{u.Home, fileOf(u.Home + QStringLiteral("/thesis.odt"), u.Id, "her thesis"),
                   folderOf(u.Home + QStringLiteral("/Documents"), u.Id, u.Id, 0755),
                   folderOf(u.Home + QStringLiteral("/r_files"), u.Id, u.Id, 0755)};
        fileOf(v.Documents + QStringLiteral("/letter.txt"), u.Id, "her letter");
        for (int i = 1; i <= 3; ++i)
            fileOf(v.Pictures + QStringLiteral("/xrrepexp%1.png").arg(i, 6, 10, QLatin1Char('0')), u.Id, "her picture");
        return v;
    };
    const auto journals = [&](const TVictims& v, const QString& folder, uid_t owner) {
        const rtl::TDescriptor home(::open(QFile::encodeName(v.Home).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        const QByteArray dead = QByteArray::number(tlytest::endedProcess());
        const auto hex = [](const QString& name) { return QFile::encodeName(name).toHex(); };
        int n = 0;
        for (const QString& named : {v.Thesis, v.Documents, v.Pictures}) {
            const QString name = QFileInfo(named).fileName();
            const QByteArray id = rtl::NodeIdText(rtl::NodeIdentity(AT_FDCWD, QFile::encodeName(named)));
            const QByteArray text = "tallyra-journal commit\nhost " + rtl::HostName() + "\nprocess " + dead + "\nfolder " +
                                    rtl::FolderKey(home.Get()) + "\nfolder-name " + hex(name) + "\nfolder-temporary " +
                                    hex(QStringLiteral(".%1.tly_%2_AAAAAA").arg(name, QString::fromLatin1(dead))) +
                                    "\nfolder-aside " + hex(QStringLiteral(".%1.tly_%2_BBBBBB").arg(name, QString::fromLatin1(dead))) +
                                    "\nfolder-new " + id + "\nfolder-old -\ndocument-name " + hex(QStringLiteral("absent.html")) +
                                    "\ndocument-temporary " +
                                    hex(QStringLiteral(".absent.html.tly_%1_CCCCCC").arg(QString::fromLatin1(dead))) +
                                    "\ndocument-new " + id + "\n";
            fileOf(folder + QStringLiteral("/journal-%1-commit").arg(++n), owner, text);
        }
    };
    const auto untouched = [&](const TVictims& v) {
        EXPECT_EQ(tlytest::readFile(v.Thesis), QByteArray("her thesis"));
        EXPECT_EQ(listed(v.Documents), QStringList{QStringLiteral("letter.txt")});
        EXPECT_EQ(listed(v.Pictures).size(), 3);
        EXPECT_EQ(workingNames(v.Home, QStringLiteral("\\.tly_")), QStringList());
    };
    const TCase cases[] = {
        {"journals planted on a share that shows every node as the user's are named, not acted on",
         [&] {
             for (const char* variable : {"TMPDIR", "XDG_STATE_HOME"}) {
                 SCOPED_TRACE(variable);
                 TUser u = user(4280, QStringLiteral("share-%1").arg(QLatin1String(variable)));
                 const TVictims v = victims(u);
                 const QString source = folderOf(file("team-share-") + QLatin1String(variable), 0, 0, 0777);
                 const QString share = folderOf(u.Home + QStringLiteral("/share"), u.Id, u.Id, 0700);
                 ASSERT_EQ(runCommand({QStringLiteral("bindfs"), QStringLiteral("--force-user=%1").arg(u.Id),
                                       QStringLiteral("--force-group=%1").arg(u.Id), QStringLiteral("--perms=u=rwX:go="),
                                       QStringLiteral("--create-for-user=%1").arg(coUser), source, share},
                                      environment())
                               .Status,
                           0);
                 const TMount unmount{share};
                 const QString place = std::strcmp(variable, "TMPDIR") == 0
                                           ? QStringLiteral("/tallyra-viewer-%1/working").arg(u.Id)
                                           : QStringLiteral("/tallyra-viewer/working");
                 QDir().mkpath(source + place);
                 journals(v, source + place, coUser);
                 EXPECT_EQ(QFileInfo(share + place + QStringLiteral("/journal-1-commit")).ownerId(), u.Id)
                     << "the share shows the co-user's journal as the user's";
                 u.Env.insert(QLatin1String(variable), share);
                 const TRun r = runCommand(asUser(u.Id, {tlyview(), srq, pdf + u.Home + QStringLiteral("/plain.pdf")}), u.Env);
                 EXPECT_EQ(r.Status, 0) << qPrintable(r.Err);
                 untouched(v);
                 EXPECT_TRUE(r.Err.contains(QStringLiteral("Not acted on: \"%1/journal-1-commit\" is a journal on a file "
                                                           "system (fuse) whose owners prove nothing of who wrote it.")
                                                .arg(share + place)))
                     << qPrintable(r.Err);
             }
         }},
        {"making journals in the user's own state folder act only on a name of the forms their run makes",
         [&] {
             const TUser u = user(4300, QStringLiteral("making-victim"));
             const TMountNamespace ns;
             ASSERT_TRUE(ns.Ready());
             ASSERT_TRUE(nameUsers(ns, QStringLiteral("making"),
                                   {{QStringLiteral("making-victim"), u.Id, u.Home},
                                    {QStringLiteral("mallory"), coUser, QStringLiteral("/nonexistent")}}));
             const QString state = u.Home + QStringLiteral("/.local/state/tallyra-viewer/working");
             for (const QString& level : {u.Home + QStringLiteral("/.local"), u.Home + QStringLiteral("/.local/state"),
                                          u.Home + QStringLiteral("/.local/state/tallyra-viewer"), state})
                 folderOf(level, u.Id, u.Id, 0700);
             // The journals show the user for their owner, as a records place on an
             // overlay over a share others write shows what they write there.
             const QString dead = QString::number(tlytest::endedProcess());
             const QString other = QString::number(tlytest::endedProcess());
             // Each node left is named once: a working name by the sweep's judgement, any
             // other name by the journal's.
             const QString byJournal = QStringLiteral("is named in the journal of a node's making there, but it is no "
                                                      "name that run of this program gives a node.");
             const QString bySweep = QStringLiteral("is named like what an interrupted run leaves, but nothing shows "
                                                    "that this program made it.");
             const struct {
                 QString name;
                 bool folder;
                 QString named;  // empty where it is removed
             } nodes[] = {
                 {QStringLiteral("empty.conf"), false, byJournal},
                 {QStringLiteral("mnt-point"), true, byJournal},
                 {QStringLiteral(".plain.pdf.tly_%1_AAAAAA").arg(other), false, bySweep},
                 {QStringLiteral(".plain.pdf.tly_%1_BBBBBB").arg(dead), false, {}},
             };
             const rtl::TDescriptor home(::open(QFile::encodeName(u.Home).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
             int n = 0;
             for (const auto& node : nodes) {
                 const QString path = u.Home + u'/' + node.name;
                 if (node.folder)
                     folderOf(path, u.Id, u.Id, 0755);
                 else
                     fileOf(path, u.Id, "");
                 fileOf(state + QStringLiteral("/journal-%1-making").arg(++n), u.Id,
                        "tallyra-journal making\nhost " + rtl::HostName() + "\nprocess " + dead.toLatin1() + "\nfolder " +
                            rtl::FolderKey(home.Get()) + "\nname " + QFile::encodeName(node.name).toHex() + "\nmode 600\n");
             }
             const TRun r = runCommand(ns.Enter(asUser(u.Id, {tlyview(), srq, pdf + u.Home + QStringLiteral("/plain.pdf")})), u.Env);
             EXPECT_EQ(r.Status, 0) << qPrintable(r.Err);
             for (const auto& node : nodes) {
                 const QString path = u.Home + u'/' + node.name;
                 EXPECT_EQ(QFileInfo::exists(path), !node.named.isEmpty()) << qPrintable(node.name);
                 EXPECT_EQ(r.Err.count(QStringLiteral("Left in place: \"%1\"").arg(path)), node.named.isEmpty() ? 0 : 1)
                     << qPrintable(node.name) << "\n" << qPrintable(r.Err);
                 if (!node.named.isEmpty())
                     EXPECT_TRUE(r.Err.contains(QStringLiteral("Left in place: \"%1\" %2").arg(path, node.named)))
                         << qPrintable(node.name) << "\n" << qPrintable(r.Err);
             }
             EXPECT_EQ(listed(state).filter(QStringLiteral("journal-")), QStringList()) << "each journal dropped";
         }},
        {"journals in the user's own state folder that no record of their run backs rename nothing",
         [&] {
             const TUser u = user(4282, QStringLiteral("unbacked"));
             const TVictims v = victims(u);
             const QString state = u.Home + QStringLiteral("/.local/state/tallyra-viewer/working");
             for (const QString& level : {u.Home + QStringLiteral("/.local"), u.Home + QStringLiteral("/.local/state"),
                                          u.Home + QStringLiteral("/.local/state/tallyra-viewer"), state})
                 folderOf(level, u.Id, u.Id, 0700);
             journals(v, state, u.Id);
             const TRun r = runCommand(asUser(u.Id, {tlyview(), srq, pdf + u.Home + QStringLiteral("/plain.pdf")}), u.Env);
             EXPECT_EQ(r.Status, 0) << qPrintable(r.Err);
             untouched(v);
             for (const QString& named : {v.Thesis, v.Documents, v.Pictures})
                 EXPECT_TRUE(r.Err.contains(QStringLiteral("Left in place: \"%1\" is named in the journal of a change there, "
                                                           "but no record of its run shows that this program made it.")
                                                .arg(named)))
                     << qPrintable(r.Err);
         }},
        {"an overlay's home and /tmp keep the records, and a commit killed there is put right",
         [&] {
             const TMountNamespace ns;
             ASSERT_TRUE(ns.Ready());
             const QString root = file("overlay-home");
             for (const char* level : {"lower", "upper", "work", "merged"})
                 QDir().mkpath(root + u'/' + QLatin1String(level));
             ASSERT_EQ(runCommand(ns.Enter({QStringLiteral("mount"), QStringLiteral("-t"), QStringLiteral("overlay"),
                                            QStringLiteral("overlay"), QStringLiteral("-o"),
                                            QStringLiteral("lowerdir=%1/lower,upperdir=%1/upper,workdir=%1/work").arg(root),
                                            root + QStringLiteral("/merged")}),
                                  environment())
                           .Status,
                       0);
             const QString merged = root + QStringLiteral("/merged");
             QProcessEnvironment env = environment();
             env.insert(QStringLiteral("XDG_STATE_HOME"), merged + QStringLiteral("/state"));
             env.insert(QStringLiteral("TMPDIR"), merged);
             const QStringList arguments{tlyview(), srq, pdf + merged + QStringLiteral("/rep.html")};
             ASSERT_EQ(runCommand(ns.Enter(arguments), env).Status, 0);
             killedBetweenTheRenames(ns.Enter(arguments), env, file("overlay-home.log"));
             const QString records = ns.Seen(merged + QStringLiteral("/state/tallyra-viewer/working"));
             EXPECT_EQ(listed(records).filter(QStringLiteral("-commit")).size(), 1) << "its journal is kept there";
             const TRun next = runCommand(ns.Enter({tlyview(), srq, pdf + merged + QStringLiteral("/other.pdf")}), env);
             EXPECT_EQ(next.Status, 0) << qPrintable(next.Err);
             EXPECT_TRUE(next.Err.isEmpty()) << qPrintable(next.Err);
             const auto [referred, pictures] = picturesOf(ns.Seen(merged + QStringLiteral("/rep.html")));
             EXPECT_FALSE(referred.isEmpty());
             EXPECT_EQ(referred, pictures);
             EXPECT_EQ(listed(records), QStringList()) << "put right, and its records gone";
             EXPECT_EQ(workingNames(ns.Seen(merged), QStringLiteral("\\.tly_")), QStringList());
         }},
    };
    check(cases);
}

// A link is judged by its owner too, and a group by every account the machine's password
// file lists: a third user's link in a folder of the user's alone is refused, on the way
// and at the target, inside a user namespace as outside, where her owner shows as the
// overflow user's; a group that another account has as its primary one is not the
// user's own, so her own link in a folder of that group is refused as well. On a share
// (FUSE), whoever mounted it, what it shows of owners and modes is the mount's word: a
// link there is refused, on the way and at the target, whatever owner and mode it shows,
// saying so of the file system, while plain names are exported there. So shows a share
// forcing every node to be the user's, mode 0700, whose folder a co-user writes from
// elsewhere, and a mount with allow_other and without default_permissions, where the
// kernel holds nobody to its modes (fuse2fs pretending everyone is root), each mounted
// by root and by the user; a temporary folder reached through a link there refuses an
// export that keeps a file in it.
TEST_F(HostileNeighbours, ALinkIsJudgedByItsOwnerAGroupByEveryAccountListedAndAShareByNothingItShows)
{
    const QString passwd = file("owners-passwd");
    const QString group = file("owners-group");
    const QString fuseConf = file("owners-fuse.conf");
    const QString fuseDevice = file("owners-fuse-device");
    // Erin's group is hers alone by its name and its list; Frank, listed in the password
    // file, has it as his primary group; 4285 is an account of a directory service,
    // listed nowhere here; Mallory may mount FUSE file systems for others.
    const uid_t erin = 4283, frank = 4284, unlisted = 4285, mallory = 4286;
    QByteArray passwdText = tlytest::readFile(QStringLiteral("/etc/passwd"));
    passwdText += QStringLiteral("erin:x:%1:%1::%2:/bin/sh\nmallory:x:%3:%3::/nonexistent:/bin/sh\n")
                      .arg(erin)
                      .arg(file("homes/erin"))
                      .arg(mallory)
                      .toUtf8();
    tlytest::writeFile(passwd, passwdText);
    tlytest::writeFile(group, tlytest::readFile(QStringLiteral("/etc/group")) + QStringLiteral("erin:x:%1:\n").arg(erin).toUtf8());
    tlytest::writeFile(fuseConf, "user_allow_other\n");
    ASSERT_EQ(::mknod(QFile::encodeName(fuseDevice).constData(), S_IFCHR | 0666, makedev(10, 229)), 0) << std::strerror(errno);
    ::chmod(QFile::encodeName(fuseDevice).constData(), 0666);
    // Commands run with those lists, and with Frank in the password file where Listed.
    const auto withLists = [&](bool listed, const QStringList& command) {
        const QString lists = listed ? file("owners-passwd-frank") : passwd;
        if (listed)
            tlytest::writeFile(lists, passwdText + QStringLiteral("frank:x:%1:%2::/nonexistent:/bin/sh\n").arg(frank).arg(erin).toUtf8());
        return QStringList{QStringLiteral("unshare"), QStringLiteral("-m"), QStringLiteral("sh"), QStringLiteral("-c"),
                           QStringLiteral("mount --bind \"$1\" /etc/passwd && mount --bind \"$2\" /etc/group && "
                                          "shift 2 && exec \"$@\""),
                           QStringLiteral("sh"), lists, group} +
               command;
    };
    const auto as = [](uid_t id, gid_t gid, const QStringList& command) {
        return QStringList{QStringLiteral("setpriv"), QStringLiteral("--reuid=%1").arg(id), QStringLiteral("--regid=%1").arg(gid),
                           QStringLiteral("--clear-groups")} +
               command;
    };
    const TUser u = user(erin, QStringLiteral("erin"));
    // Others may reach her folders, as on a machine of team mates.
    ::chmod(QFile::encodeName(u.Home).constData(), 0755);
    const QString thesis =
        fileOf(folderOf(u.Home + QStringLiteral("/private"), erin, erin, 0700) + QStringLiteral("/thesis.pdf"), erin, "her thesis\n");
    const auto link = [&](uid_t maker, const QString& at, const QString& to) {
        ASSERT_EQ(runCommand(withLists(false, as(maker, erin, {QStringLiteral("ln"), QStringLiteral("-s"), to, at})), u.Env).Status, 0);
    };
    // A mount namespace of a case's own, with those lists, where users may mount FUSE
    // file systems for others.
    const auto sharing = [&](const TMountNamespace& ns) {
        return runCommand(ns.Enter({QStringLiteral("sh"), QStringLiteral("-c"),
                                    QStringLiteral("mount --bind \"$1\" /etc/passwd && mount --bind \"$2\" /etc/group && "
                                                   "mount --bind \"$3\" /etc/fuse.conf && mount --bind \"$4\" /dev/fuse"),
                                    QStringLiteral("sh"), passwd, group, fuseConf, fuseDevice}),
                          environment())
                   .Status == 0;
    };
    // The type and the options of the mount at Point in the namespace NS, as its mount
    // table lists them.
    const auto mountOf = [&](const TMountNamespace& ns, const QString& point) {
        QStringList found;
        const TRun table = runCommand(
            ns.Enter({QStringLiteral("sh"), QStringLiteral("-c"), QStringLiteral("cat /proc/self/mountinfo >&2")}), environment());
        for (const QString& line : table.Err.split(u'\n')) {
            const QStringList fields = line.split(u' ');
            const qsizetype dash = fields.indexOf(QStringLiteral("-"));
            if (fields.size() > 4 && fields[4] == point && dash > 0 && dash + 3 < fields.size())
                found = QStringList{fields[dash + 1], fields[dash + 3]};
        }
        return found;
    };
    // A run refused for a link on a share, the message naming its file system.
    const auto refusedOnShare = [](const TRun& r, const QString& target, const QString& link, const QString& type,
                                   const QString& leads) {
        EXPECT_EQ(r.Status, 3) << qPrintable(r.Err);
        EXPECT_TRUE(r.Err.contains(QStringLiteral("Cannot create file \"%1\". The symbolic link \"%2\" is on a file system (%3) "
                                                  "whose owners prove nothing; to write there, name what it leads to (\"%4\") instead")
                                       .arg(target, link, type, leads)))
            << qPrintable(r.Err);
        EXPECT_FALSE(r.Err.contains(QStringLiteral("others may write"))) << qPrintable(r.Err);
    };
    const auto lstatOf = [](const QString& path) {
        struct stat info {};
        ::lstat(QFile::encodeName(path).constData(), &info);
        return info;
    };
    const TCase cases[] = {
        {"a third user's link in a folder of the user's alone, at the target and on the way, inside a namespace too",
         [&] {
             const QString project = folderOf(u.Home + QStringLiteral("/proj"), erin, erin, 02775);
             link(unlisted, project + QStringLiteral("/out.pdf"), thesis);
             link(unlisted, project + QStringLiteral("/sub"), u.Home + QStringLiteral("/private"));
             // Her own link there is hers, and followed.
             const QString real = folderOf(u.Home + QStringLiteral("/real"), erin, erin, 0755);
             fileOf(real + QStringLiteral("/mine.pdf"), erin, "her old report");
             link(erin, project + QStringLiteral("/mine.pdf"), real + QStringLiteral("/mine.pdf"));
             // Inside a namespace that maps only her, the third user shows as the
             // overflow user, as root would.
             const struct {
                 const char* name;
                 QStringList around;
                 QString owner;
             } places[] = {
                 {"outside", {}, QString::number(unlisted)},
                 {"unshare --map-current-user",
                  {QStringLiteral("unshare"), QStringLiteral("--user"), QStringLiteral("--map-current-user")},
                  QStringLiteral("nobody")},
                 {"unshare -r", {QStringLiteral("unshare"), QStringLiteral("-r")}, QStringLiteral("nobody")},
             };
             for (const auto& place : places) {
                 SCOPED_TRACE(place.name);
                 for (const QString& name : {QStringLiteral("out.pdf"), QStringLiteral("sub/thesis.pdf")}) {
                     SCOPED_TRACE(qPrintable(name));
                     const TRun r = runCommand(
                         withLists(false, as(erin, erin, place.around + QStringList{tlyview(), srq, pdf + project + u'/' + name})),
                         u.Env);
                     EXPECT_EQ(r.Status, 3) << qPrintable(r.Err);
                     EXPECT_TRUE(r.Err.contains(QStringLiteral("The symbolic link \"%1/%2\" belongs to another user (%3)")
                                                    .arg(project, name.section(u'/', 0, 0), place.owner)))
                         << qPrintable(r.Err);
                     EXPECT_EQ(tlytest::readFile(thesis), QByteArray("her thesis\n"));
                 }
                 QFile::remove(real + QStringLiteral("/mine.pdf"));
                 fileOf(real + QStringLiteral("/mine.pdf"), erin, "her old report");
                 const TRun r = runCommand(
                     withLists(false, as(erin, erin,
                                         place.around + QStringList{tlyview(), srq, pdf + project + QStringLiteral("/mine.pdf")})),
                     u.Env);
                 EXPECT_EQ(r.Status, 0) << qPrintable(r.Err);
                 EXPECT_TRUE(tlytest::readFile(real + QStringLiteral("/mine.pdf")).startsWith("%PDF"));
             }
         }},
        {"the user's own links in a folder of a group another listed account has as its primary one",
         [&] {
             const QString project = folderOf(u.Home + QStringLiteral("/team"), erin, erin, 02775);
             link(erin, project + QStringLiteral("/out.pdf"), thesis);
             link(erin, project + QStringLiteral("/sub"), u.Home + QStringLiteral("/private"));
             for (const QString& name : {QStringLiteral("out.pdf"), QStringLiteral("sub/thesis.pdf")}) {
                 SCOPED_TRACE(qPrintable(name));
                 const TRun r = runCommand(withLists(true, as(erin, erin, {tlyview(), srq, pdf + project + u'/' + name})), u.Env);
                 EXPECT_EQ(r.Status, 3) << qPrintable(r.Err);
                 EXPECT_TRUE(r.Err.contains(QStringLiteral("The symbolic link \"%1/%2\" is in a folder others may write")
                                                .arg(project, name.section(u'/', 0, 0))))
                     << qPrintable(r.Err);
                 EXPECT_EQ(tlytest::readFile(thesis), QByteArray("her thesis\n"));
             }
         }},
        {"a link on a FUSE mount another user made, shown as root's in a folder of root's",
         [&] {
             const QString source = folderOf(file("mallory-source"), mallory, mallory, 0755);
             const QString mount = folderOf(file("mallory-mount"), mallory, mallory, 0755);
             const QString report = fileOf(u.Home + QStringLiteral("/private/report.pdf"), erin, "her report\n");
             ::chmod(QFile::encodeName(report).constData(), 0600);
             ASSERT_TRUE(QFile::link(u.Home + QStringLiteral("/private"), source + QStringLiteral("/reports")));
             const QString withFuse = QStringLiteral("mount --bind \"$3\" /etc/fuse.conf && mount --bind \"$4\" /dev/fuse && ");
             const TRun r = runCommand(
                 QStringList{QStringLiteral("unshare"), QStringLiteral("-m"), QStringLiteral("sh"), QStringLiteral("-c"),
                             QStringLiteral("mount --bind \"$1\" /etc/passwd && mount --bind \"$2\" /etc/group && ") + withFuse +
                                 QStringLiteral("setpriv --reuid=%1 --regid=%1 --clear-groups bindfs -o allow_other "
                                                "--force-user=root --force-group=root \"$5\" \"$6\" && mounted=\"$6\" && "
                                                "shift 6 && \"$@\"; status=$?; umount \"$mounted\"; exit $status")
                                     .arg(mallory),
                             QStringLiteral("sh"), passwd, group, fuseConf, fuseDevice, source, mount} +
                     as(erin, erin, {tlyview(), srq, pdf + mount + QStringLiteral("/reports/report.pdf")}),
                 u.Env);
             EXPECT_EQ(r.Status, 3) << qPrintable(r.Err);
             EXPECT_TRUE(r.Err.contains(QStringLiteral("The symbolic link \"%1/reports\" is on a file system (fuse) whose owners "
                                                       "prove nothing")
                                            .arg(mount)))
                 << qPrintable(r.Err);
             EXPECT_EQ(tlytest::readFile(report), QByteArray("her report\n"));
         }},
        {"a share that shows every node as the user's, mode 0700, whose folder a co-user writes from elsewhere",
         [&] {
             const QString privateFolder = u.Home + QStringLiteral("/private");
             const QString monthly = fileOf(privateFolder + QStringLiteral("/monthly.pdf"), erin, "her monthly\n");
             ::chmod(QFile::encodeName(monthly).constData(), 0600);
             const QString temp = folderOf(u.Home + QStringLiteral("/tmp"), erin, erin, 0700);
             for (const uid_t maker : {uid_t(0), erin}) {
                 SCOPED_TRACE(maker == 0 ? "mounted by root" : "mounted by the user");
                 const TMountNamespace ns;
                 ASSERT_TRUE(ns.Ready());
                 ASSERT_TRUE(sharing(ns));
                 // The team share's own folder, which the co-user writes from elsewhere.
                 const QString source = folderOf(file("forced-source-") + QString::number(maker), 0, 0, 0777);
                 const QString share = folderOf(u.Home + QStringLiteral("/share-") + QString::number(maker), erin, erin, 0700);
                 ASSERT_EQ(runCommand(ns.Enter(as(maker, maker,
                                                  {QStringLiteral("bindfs"), QStringLiteral("--force-user=%1").arg(erin),
                                                   QStringLiteral("--force-group=%1").arg(erin), QStringLiteral("--perms=u=rwX:go="),
                                                   source, share})),
                                      u.Env)
                               .Status,
                           0);
                 ASSERT_EQ(runCommand(as(mallory, mallory,
                                         {QStringLiteral("sh"), QStringLiteral("-c"),
                                          QStringLiteral("ln -s \"$1\" \"$2/reports\" && ln -s \"$1/monthly.pdf\" \"$2/monthly.pdf\""),
                                          QStringLiteral("sh"), privateFolder, source}),
                                      u.Env)
                               .Status,
                           0);
                 // And the user's own link to her temporary folder, by a relative path.
                 ASSERT_EQ(runCommand(ns.Enter(as(erin, erin,
                                                  {QStringLiteral("ln"), QStringLiteral("-s"), QStringLiteral("../tmp"),
                                                   share + QStringLiteral("/tmp")})),
                                      u.Env)
                               .Status,
                           0);
                 EXPECT_EQ(lstatOf(ns.Seen(share + QStringLiteral("/reports"))).st_uid, erin) << "the share shows her link as hers";
                 EXPECT_EQ(lstatOf(ns.Seen(share)).st_mode & 07777, 0700u);
                 for (const QString& name : {QStringLiteral("reports/monthly.pdf"), QStringLiteral("monthly.pdf")}) {
                     SCOPED_TRACE(qPrintable(name));
                     const QString target = share + u'/' + name;
                     refusedOnShare(runCommand(ns.Enter(as(erin, erin, {tlyview(), srq, pdf + target})), u.Env), target,
                                    share + u'/' + name.section(u'/', 0, 0), QStringLiteral("fuse"),
                                    name.contains(u'/') ? privateFolder : monthly);
                     EXPECT_EQ(tlytest::readFile(monthly), QByteArray("her monthly\n"));
                 }
                 // Plain names are exported there, as into any folder others may write.
                 const TRun plain = runCommand(ns.Enter(as(erin, erin, {tlyview(), srq, pdf + share + QStringLiteral("/plain.pdf")})),
                                               u.Env);
                 EXPECT_EQ(plain.Status, 0) << qPrintable(plain.Err);
                 EXPECT_TRUE(tlytest::readFile(source + QStringLiteral("/plain.pdf")).startsWith("%PDF"));
                 QProcessEnvironment env = u.Env;
                 env.insert(QStringLiteral("TMPDIR"), share + QStringLiteral("/tmp"));
                 const TRun html =
                     runCommand(ns.Enter(as(erin, erin, {tlyview(), srq, pdf + u.Home + QStringLiteral("/out.html")})), env);
                 EXPECT_EQ(html.Status, 3) << qPrintable(html.Err);
                 // Named by the path it leads to and the variable to give it in.
                 EXPECT_TRUE(html.Err.contains(QStringLiteral("Cannot create a temporary file in \"%1/tmp\". The symbolic link "
                                                              "\"%1/tmp\" is on a file system (fuse) whose owners prove nothing; "
                                                              "to write there, name what it leads to (\"%2\") in TMPDIR instead")
                                                   .arg(share, temp)))
                     << qPrintable(html.Err);
                 EXPECT_EQ(listed(temp), QStringList());
                 EXPECT_FALSE(QFileInfo::exists(u.Home + QStringLiteral("/out.html")));
                 runCommand(ns.Enter({QStringLiteral("umount"), share}), environment());
             }
         }},
        {"a FUSE mount with allow_other and without default_permissions, where the kernel holds nobody to its modes",
         [&] {
             const QString privateFolder = u.Home + QStringLiteral("/private");
             const QString q3 = fileOf(privateFolder + QStringLiteral("/q3.pdf"), erin, "her q3\n");
             ::chmod(QFile::encodeName(q3).constData(), 0600);
             for (const uid_t maker : {uid_t(0), erin}) {
                 SCOPED_TRACE(maker == 0 ? "mounted by root" : "mounted by the user");
                 const TMountNamespace ns;
                 ASSERT_TRUE(ns.Ready());
                 ASSERT_TRUE(sharing(ns));
                 const QString disk = folderOf(file("open-disk-") + QString::number(maker), maker, maker, 0755);
                 const QString image = diskImage(disk);
                 ASSERT_EQ(::chown(QFile::encodeName(image).constData(), maker, maker), 0);
                 ASSERT_EQ(runCommand(ns.Enter(as(maker, maker,
                                                  {QStringLiteral("fuse2fs"), image, disk, QStringLiteral("-o"),
                                                   QStringLiteral("fakeroot,allow_other")})),
                                      u.Env)
                               .Status,
                           0);
                 const QStringList mounted = mountOf(ns, disk);
                 ASSERT_EQ(mounted.size(), 2);
                 EXPECT_TRUE(mounted[0].startsWith(QStringLiteral("fuse"))) << qPrintable(mounted[0]);
                 EXPECT_TRUE(mounted[1].split(u',').contains(QStringLiteral("allow_other"))) << qPrintable(mounted[1]);
                 EXPECT_FALSE(mounted[1].split(u',').contains(QStringLiteral("default_permissions"))) << qPrintable(mounted[1]);
                 // Her folder there, mode 0700: the co-user puts her links in it all the same
                 // and gives them the user's id.
                 const QString hers = disk + QStringLiteral("/erin");
                 ASSERT_EQ(runCommand(ns.Enter({QStringLiteral("sh"), QStringLiteral("-c"),
                                                QStringLiteral("mkdir -m 0700 \"$1\" && chown %1:%1 \"$1\"").arg(erin),
                                                QStringLiteral("sh"), hers}),
                                      environment())
                               .Status,
                           0);
                 ASSERT_EQ(runCommand(ns.Enter(as(mallory, mallory,
                                                  {QStringLiteral("sh"), QStringLiteral("-c"),
                                                   QStringLiteral("ln -s \"$1\" \"$2/reports\" && ln -s \"$1/q3.pdf\" \"$2/q3.pdf\" && "
                                                                  "chown -h %1:%1 \"$2/reports\" \"$2/q3.pdf\"")
                                                       .arg(erin),
                                                   QStringLiteral("sh"), privateFolder, hers})),
                                      u.Env)
                               .Status,
                           0);
                 EXPECT_EQ(lstatOf(ns.Seen(hers + QStringLiteral("/q3.pdf"))).st_uid, erin);
                 for (const QString& name : {QStringLiteral("reports/q3.pdf"), QStringLiteral("q3.pdf")}) {
                     SCOPED_TRACE(qPrintable(name));
                     const QString target = hers + u'/' + name;
                     refusedOnShare(runCommand(ns.Enter(as(erin, erin, {tlyview(), srq, pdf + target})), u.Env), target,
                                    hers + u'/' + name.section(u'/', 0, 0), mounted[0], name.contains(u'/') ? privateFolder : q3);
                     EXPECT_EQ(tlytest::readFile(q3), QByteArray("her q3\n"));
                 }
                 const TRun plain =
                     runCommand(ns.Enter(as(erin, erin, {tlyview(), srq, pdf + hers + QStringLiteral("/plain.pdf")})), u.Env);
                 EXPECT_EQ(plain.Status, 0) << qPrintable(plain.Err);
                 runCommand(ns.Enter({QStringLiteral("umount"), disk}), environment());
             }
         }},
    };
    check(cases);
}

// The set-ups of ordinary machines stay ordinary: a nightly job of an account without a
// home and with a temporary folder that is gone replaces its pair night after night; a
// sandbox without /proc follows the user's own link in her private group's folder; users
// of `unshare -r`, all root inside, keep places of their own; no Qt line where someone
// took every name of the user's place, nor where the runtime folder is the user's link.
TEST_F(HostileNeighbours, OrdinarySetUpsStayOrdinary)
{
    const TCase cases[] = {
        {"a temporary folder that is gone, and no home: the pair is replaced twice",
         [&] {
             TUser u = user(4287, QStringLiteral("nightly"));
             const TSystemPlaces places(u.Id);
             u.Env.insert(QStringLiteral("HOME"), QStringLiteral("/nonexistent"));
             u.Env.insert(QStringLiteral("TMPDIR"), QStringLiteral("/nonexistent/tmp"));
             replacesAPair(u, folderOf(file("nightly-out"), u.Id, u.Id, 0755));
             EXPECT_TRUE(QFileInfo::exists(QStringLiteral("/tmp/tallyra-viewer-%1/working").arg(u.Id)));
         }},
        {"without /proc the user's own link in her private group's folder is followed",
         [&] {
             const uid_t grace = 4288;
             const QString passwd = file("grace-passwd");
             const QString group = file("grace-group");
             tlytest::writeFile(passwd, tlytest::readFile(QStringLiteral("/etc/passwd")) +
                                            QStringLiteral("grace:x:%1:%1::/nonexistent:/bin/sh\n").arg(grace).toUtf8());
             tlytest::writeFile(group, tlytest::readFile(QStringLiteral("/etc/group")) +
                                           QStringLiteral("grace:x:%1:\n").arg(grace).toUtf8());
             const TUser u = user(grace, QStringLiteral("grace"));
             const QString team = folderOf(u.Home + QStringLiteral("/team"), grace, grace, 02775);
             const QString real = folderOf(u.Home + QStringLiteral("/real"), grace, grace, 0755);
             ASSERT_TRUE(QFile::link(real, team + QStringLiteral("/out")));
             ASSERT_EQ(::lchown(QFile::encodeName(team + QStringLiteral("/out")).constData(), grace, grace), 0);
             fileOf(real + QStringLiteral("/at.pdf"), grace, "her old report");
             ASSERT_TRUE(QFile::link(real + QStringLiteral("/at.pdf"), team + QStringLiteral("/at.pdf")));
             ASSERT_EQ(::lchown(QFile::encodeName(team + QStringLiteral("/at.pdf")).constData(), grace, grace), 0);
             for (const QString& name : {QStringLiteral("out/way.pdf"), QStringLiteral("at.pdf")}) {
                 SCOPED_TRACE(qPrintable(name));
                 // The descriptors' folder hidden, as a sandbox without /proc has it.
                 const TRun r = runCommand(
                     QStringList{QStringLiteral("unshare"), QStringLiteral("-m"), QStringLiteral("sh"), QStringLiteral("-c"),
                                 QStringLiteral("mount --bind \"$1\" /etc/passwd && mount --bind \"$2\" /etc/group && shift 2 && "
                                                "mount -t tmpfs -o mode=0500 none /proc/$$/fd && umask 002 && exec \"$@\""),
                                 QStringLiteral("sh"), passwd, group} +
                         asUser(grace, {tlyview(), srq, pdf + team + u'/' + name}),
                     u.Env);
                 EXPECT_EQ(r.Status, 0) << qPrintable(r.Err);
             }
             EXPECT_EQ(listed(real), (QStringList{QStringLiteral("at.pdf"), QStringLiteral("way.pdf")}));
             EXPECT_TRUE(tlytest::readFile(real + QStringLiteral("/at.pdf")).startsWith("%PDF"));
         }},
        {"two users of unshare -r keep places of their own",
         [&] {
             const bool rootsPlace = QFileInfo::exists(QStringLiteral("/tmp/tallyra-viewer-0"));
             for (const uid_t id : {uid_t(4289), uid_t(4290)}) {
                 SCOPED_TRACE(id);
                 TUser u = user(id, QStringLiteral("sandboxed-%1").arg(id));
                 u.Env.insert(QStringLiteral("HOME"), QStringLiteral("/nonexistent"));
                 u.Env.remove(QStringLiteral("TMPDIR"));
                 const TSystemPlaces places(id);
                 const QString folder = folderOf(file("sandboxed-out-") + QString::number(id), id, id, 0755);
                 for (int round = 0; round < 2; ++round) {
                     const TRun r = runCommand(asUser(id, {QStringLiteral("unshare"), QStringLiteral("-r"), tlyview(), srq,
                                                           pdf + folder + QStringLiteral("/rep.html")}),
                                               u.Env);
                     EXPECT_EQ(r.Status, 0) << "round " << round << "\n" << qPrintable(r.Err);
                     EXPECT_TRUE(r.Err.isEmpty()) << qPrintable(r.Err);
                 }
                 EXPECT_TRUE(QFileInfo::exists(QStringLiteral("/tmp/tallyra-viewer-%1/working").arg(id)));
             }
             EXPECT_EQ(QFileInfo::exists(QStringLiteral("/tmp/tallyra-viewer-0")), rootsPlace) << "named by the id inside";
         }},
        {"every name of the user's place taken: a fresh runtime folder, no word of Qt's, and a killed run's goes with the next",
         [&] {
             TUser u = user(4291, QStringLiteral("squatted"));
             u.Env.insert(QStringLiteral("HOME"), QStringLiteral("/nonexistent"));
             u.Env.remove(QStringLiteral("TMPDIR"));
             const TSystemPlaces places(u.Id);
             places.takeAll(4292);
             const QString log = file("squatted.log");
             const TRun r = runCommand(QStringList{QStringLiteral("env"), QStringLiteral("ASAN_OPTIONS=detect_leaks=0"),
                                                   QStringLiteral("strace"), QStringLiteral("-f"), QStringLiteral("-qq"),
                                                   QStringLiteral("-o"), log, QStringLiteral("-e"), QStringLiteral("trace=mkdirat,mkdir")} +
                                           asUser(u.Id, {tlyview(), srq,
                                                         pdf + folderOf(file("squatted-out"), u.Id, u.Id, 0755) +
                                                             QStringLiteral("/out.pdf")}),
                                       u.Env);
             EXPECT_EQ(r.Status, 0) << qPrintable(r.Err);
             EXPECT_TRUE(r.Err.isEmpty()) << qPrintable(r.Err);
             const QByteArray made = tlytest::readFile(log);
             EXPECT_TRUE(made.contains("\"tly-runtime_")) << made.constData();
             EXPECT_FALSE(made.contains("/tmp/runtime-")) << "Qt made a folder of its own by its path";
             // The user's fresh runtime folders in /tmp: other tests' runs make theirs meanwhile.
             const auto fresh = [&] {
                 QStringList own;
                 for (const QString& name : workingNames(QStringLiteral("/tmp"), QStringLiteral("^tly-runtime_\\d+_\\w{6}$")))
                     if (QFileInfo(QStringLiteral("/tmp/") + name).ownerId() == u.Id)
                         own << name;
                 return own;
             };
             EXPECT_EQ(fresh(), QStringList()) << "gone with the run";
             // Killed runs, with the names in a mount namespace of the case's own.
             const TMountNamespace ns;
             ASSERT_TRUE(ns.Ready());
             ASSERT_TRUE(nameUsers(ns, QStringLiteral("squatted"),
                                   {{QStringLiteral("squatted"), u.Id, QStringLiteral("/nonexistent")},
                                    {QStringLiteral("squatter"), 4292, QStringLiteral("/nonexistent")}}));
             const QStringList command = asUser(u.Id, {tlyview(), srq, pdf + file("squatted-out") + QStringLiteral("/out.pdf")});
             // Killed as each opens the report, its runtime folder made: each leaves its
             // own, and the one before it is gone.
             QStringList left;
             for (int round = 0; round < 2; ++round) {
                 const TRun killed = runCommand(ns.Enter(held(QStringLiteral("openat:signal=KILL:when=1"), file("squatted-killed.log"), srq) +
                                                         command),
                                                u.Env);
                 EXPECT_NE(killed.Status, 0) << qPrintable(killed.Err);
                 EXPECT_TRUE(killed.Err.isEmpty()) << qPrintable(killed.Err);
                 const QStringList now = fresh();
                 EXPECT_EQ(now.size(), 1) << "round " << round << ": " << qPrintable(now.join(u' '));
                 EXPECT_FALSE(now.isEmpty() || left.contains(now.first())) << "round " << round;
                 left += now;
             }
             for (int round = 0; round < 2; ++round) {
                 const TRun r = runCommand(ns.Enter(command), u.Env);
                 EXPECT_EQ(r.Status, 0) << qPrintable(r.Err);
                 EXPECT_TRUE(r.Err.isEmpty()) << "nothing left to name\n" << qPrintable(r.Err);
                 EXPECT_EQ(fresh(), QStringList()) << "round " << round;
             }
         }},
        {"the user's own runtime folder of mode 0755, and the name Qt would take instead a co-user's",
         [&] {
             const TMountNamespace ns;
             ASSERT_TRUE(ns.Ready());
             const uid_t coUser = 4306;
             // Qt's name is "runtime-" and the user's name; a user without a passwd entry has none.
             const struct {
                 uid_t id;
                 QString name;
                 QString qtName;
             } users[] = {{4305, QStringLiteral("rt-open"), QStringLiteral("runtime-rt-open")},
                          {4307, QStringLiteral("rt-nameless"), QStringLiteral("runtime-")}};
             ASSERT_TRUE(nameUsers(ns, QStringLiteral("rt-open"),
                                   {{QStringLiteral("rt-open"), 4305, file("homes/rt-open")},
                                    {QStringLiteral("rt-squatter"), coUser, QStringLiteral("/nonexistent")}}));
             for (const auto& e : users) {
                 SCOPED_TRACE(qPrintable(e.name));
                 TUser u = user(e.id, e.name);
                 const QString own = folderOf(u.Home + QStringLiteral("/runtime"), u.Id, u.Id, 0755);
                 const QString taken = folderOf(sharedTemp + u'/' + e.qtName, coUser, coUser, 0700);
                 u.Env.insert(QStringLiteral("XDG_RUNTIME_DIR"), own);
                 for (int round = 0; round < 2; ++round) {
                     const TRun r = runCommand(ns.Enter(asUser(u.Id, {tlyview(), srq, pdf + u.Home + QStringLiteral("/out.pdf")})), u.Env);
                     EXPECT_EQ(r.Status, 0) << qPrintable(r.Err);
                     EXPECT_FALSE(r.Err.contains(QStringLiteral("QStandardPaths"))) << qPrintable(r.Err);
                     EXPECT_TRUE(r.Err.isEmpty()) << qPrintable(r.Err);
                 }
                 EXPECT_EQ(modeOf(own), 0755u) << "the user's folder keeps its mode";
                 EXPECT_EQ(listed(taken), QStringList()) << "nothing of the user's in the co-user's folder";
             }
         }},
        {"a runtime folder that is the user's own link to her folder",
         [&] {
             TUser u = user(4293, QStringLiteral("linked-runtime"));
             const QString runtime = folderOf(u.Home + QStringLiteral("/runtime"), u.Id, u.Id, 0700);
             ASSERT_TRUE(QFile::link(runtime, u.Home + QStringLiteral("/runtime-link")));
             ASSERT_EQ(::lchown(QFile::encodeName(u.Home + QStringLiteral("/runtime-link")).constData(), u.Id, u.Id), 0);
             u.Env.insert(QStringLiteral("XDG_RUNTIME_DIR"), u.Home + QStringLiteral("/runtime-link"));
             const TRun r = runCommand(asUser(u.Id, {tlyview(), srq, pdf + u.Home + QStringLiteral("/out.pdf")}), u.Env);
             EXPECT_EQ(r.Status, 0) << qPrintable(r.Err);
             EXPECT_TRUE(r.Err.isEmpty()) << qPrintable(r.Err);
         }},
    };
    check(cases);
}

// A message names the place the run tried, or the name as given: a ".." after a link is
// the folder above where the link leads. A picture that finds no room on its way out of
// an overlay's lower layer ends the export with that reason, and the old pair stays.
TEST_F(HostileNeighbours, AMessageNamesWhatTheRunTried)
{
    const TCase cases[] = {
        {"a \"..\" after a link",
         [&] {
             const TUser u = user(4294, QStringLiteral("dotdot"));
             const QString data = folderOf(file("dotdot-data"), 0, 0, 0755);
             const QString out = folderOf(data + QStringLiteral("/out"), u.Id, u.Id, 0755);
             ASSERT_TRUE(QFile::link(out, u.Home + QStringLiteral("/out")));
             ASSERT_EQ(::lchown(QFile::encodeName(u.Home + QStringLiteral("/out")).constData(), u.Id, u.Id), 0);
             const QString target = u.Home + QStringLiteral("/out/../y.pdf");
             const TRun r = runCommand(asUser(u.Id, {tlyview(), srq, pdf + target}), u.Env);
             EXPECT_EQ(r.Status, 3) << qPrintable(r.Err);
             EXPECT_TRUE(r.Err.contains(QStringLiteral("Cannot create file \"%1\". Permission denied").arg(target)))
                 << qPrintable(r.Err);
             EXPECT_FALSE(QFileInfo::exists(u.Home + QStringLiteral("/y.pdf")));
         }},
        {"an overlay's upper layer without room for the old pictures",
         [&] {
             const TOldPair old = oldHtmlPair();
             ASSERT_FALSE(old.OldPictures.isEmpty());
             const QByteArray oldDocument = tlytest::readFile(file("old.html"));
             const QString oldPictures = contentOf(old.Pictures);
             const TMountNamespace ns;
             ASSERT_TRUE(ns.Ready());
             const QString root = file("full-overlay");
             QDir().mkpath(root + QStringLiteral("/lower"));
             QDir().mkpath(root + QStringLiteral("/upperfs"));
             QDir().mkpath(root + QStringLiteral("/merged"));
             tlytest::runProgram(QStringLiteral("cp"), {QStringLiteral("-a"), old.Folder + QStringLiteral("/."), root + QStringLiteral("/lower")});
             // Room for the new pair's files, not for the old pictures besides.
             const int inodes = int(old.OldPictures.size()) + 12;
             const TRun mounted = runCommand(
                 ns.Enter({QStringLiteral("sh"), QStringLiteral("-c"),
                           QStringLiteral("mount -t tmpfs -o nr_inodes=%2 none \"$1/upperfs\" && mkdir \"$1/upperfs/upper\" "
                                          "\"$1/upperfs/work\" && mount -t overlay overlay -o "
                                          "lowerdir=\"$1/lower\",upperdir=\"$1/upperfs/upper\",workdir=\"$1/upperfs/work\" "
                                          "\"$1/merged\"")
                               .arg(inodes),
                           QStringLiteral("sh"), root}),
                 environment());
             ASSERT_EQ(mounted.Status, 0) << qPrintable(mounted.Err);
             const QString folder = root + QStringLiteral("/merged");
             const TRun r = runCommand(ns.Enter({tlyview(), srq, pdf + folder + QStringLiteral("/rep.html")}), environment());
             EXPECT_EQ(r.Status, 3) << qPrintable(r.Err);
             EXPECT_TRUE(r.Err.contains(QStringLiteral("Cannot create file \"%1/rep_files\". No space left on device").arg(folder)))
                 << qPrintable(r.Err);
             EXPECT_FALSE(r.Err.contains(QStringLiteral("does not write there"))) << qPrintable(r.Err);
             EXPECT_EQ(tlytest::readFile(ns.Seen(folder + QStringLiteral("/rep.html"))), oldDocument);
             EXPECT_EQ(contentOf(ns.Seen(folder + QStringLiteral("/rep_files"))), oldPictures);
             EXPECT_EQ(listed(ns.Seen(folder)), (QStringList{QStringLiteral("rep.html"), QStringLiteral("rep_files")}));
         }},
    };
    check(cases);
}

// A relative name is taken from the current folder as the process holds it. Where that
// folder was removed, nothing is written anywhere (not at "/", where its text would put
// a file, for root or a user) and the run ends with the status of a name not found,
// saying why and naming it as given; a current folder deeper than a path can name
// takes its relative target all the same.
TEST_F(HostileNeighbours, ARelativeNameIsTakenFromTheCurrentFolderAsTheProcessHoldsIt)
{
    // Command run in the folder Folder, removed first.
    const auto inRemoved = [](const QString& folder, const QStringList& command) {
        return QStringList{QStringLiteral("sh"), QStringLiteral("-c"),
                           QStringLiteral("cd \"$1\" && rmdir \"$1\" && shift && exec \"$@\""), QStringLiteral("sh"), folder} +
               command;
    };
    const QString db = exampleDatabase();
    const QString drq = tlytest::sourcePath(QStringLiteral("examples/sales.drq"));
    const TCase cases[] = {
        {"a removed current folder: a relative target is written nowhere, for root or a user",
         [&] {
             const TUser u = user(4280, QStringLiteral("removed-cwd"));
             // A name nothing else on the machine has, at "/" where its text would lead.
             const QString name = QStringLiteral("tly-removed-cwd-%1.pdf").arg(::getpid());
             const struct {
                 const char* who;
                 uid_t id;
                 QProcessEnvironment env;
             } runs[] = {{"root", 0, environment()}, {"a user", u.Id, u.Env}};
             for (const auto& w : runs) {
                 SCOPED_TRACE(w.who);
                 const QString work = folderOf(file("removed-work-") + QString::number(w.id), w.id, w.id, 0755);
                 const QStringList command{tlyview(), drq, QStringLiteral("/changedb=") + db, pdf + name};
                 const TRun r = runCommand(inRemoved(work, w.id == 0 ? command : asUser(w.id, command)), w.env);
                 EXPECT_EQ(r.Status, 3) << qPrintable(r.Err);
                 EXPECT_TRUE(r.Err.contains(QStringLiteral("Cannot create file \"%1\". The current folder was removed.").arg(name)))
                     << qPrintable(r.Err);
                 EXPECT_FALSE(QFileInfo::exists(QLatin1Char('/') + name)) << "written at the root";
                 QFile::remove(QLatin1Char('/') + name);
             }
         }},
        {"a removed current folder: every relative name says so, with its status",
         [&] {
             const struct {
                 const char* name;
                 QStringList arguments;
                 int status;
                 QString said;
             } runs[] = {
                 {"the report", {QStringLiteral("sales.drq"), QStringLiteral("/changedb=") + db}, 2,
                  QStringLiteral("File does not exist:\n\"sales.drq\"\nThe current folder was removed.")},
                 {"the database", {drq, QStringLiteral("/changedb=sales.sqlite"), pdf + file("removed-db.pdf")}, 3,
                  QStringLiteral("Database file not found: sales.sqlite. The current folder was removed.")},
                 {"the action file", {QStringLiteral("/actionfile=acts.txt")}, 2,
                  QStringLiteral("File \"acts.txt\" does not exist. The current folder was removed.")},
                 {"the folder to list", {QStringLiteral("listed"), QStringLiteral("/printfolder")}, 2,
                  QStringLiteral("No such file or folder:\n\"listed\"\nThe current folder was removed.")},
                 {"a target of a folder list", {file(""), QStringLiteral("/printfolder"), pdf + QStringLiteral("list.pdf")}, 3,
                  QStringLiteral("Cannot create file \"list.pdf\". The current folder was removed.")},
             };
             for (const auto& c : runs) {
                 SCOPED_TRACE(c.name);
                 const QString work = folderOf(file("removed-names"), 0, 0, 0755);
                 const TRun r = runCommand(inRemoved(work, QStringList{tlyview()} + c.arguments), environment());
                 EXPECT_EQ(r.Status, c.status) << qPrintable(r.Err);
                 EXPECT_TRUE(r.Err.contains(c.said)) << qPrintable(r.Err);
                 EXPECT_FALSE(QFileInfo::exists(file("removed-db.pdf")));
             }
         }},
        {"a current folder deeper than a path can name takes its relative targets",
         [&] {
             const QString base = folderOf(file("deep"), 0, 0, 0755);
             // Levels of 200 bytes, 25 deep: 5,000 bytes below the base.
             const QString level = QString(200, u'd');
             const QString down = QStringLiteral("cd \"$1\" && shift && i=0 && while [ $i -lt 25 ]; do %1 cd -P %2 || exit 9; "
                                                 "i=$((i+1)); done && exec \"$@\"");
             ASSERT_EQ(runCommand({QStringLiteral("sh"), QStringLiteral("-c"),
                                   down.arg(QStringLiteral("mkdir -p ") + level + QStringLiteral(" &&"), level), QStringLiteral("sh"),
                                   base, QStringLiteral("true")},
                                  environment())
                           .Status,
                       0);
             // Gone with the case: a tree this deep is more than the test's own removal reaches.
             struct TDeepTree {
                 QString base;
                 ~TDeepTree() { tlytest::runProgram(QStringLiteral("rm"), {QStringLiteral("-rf"), base}); }
             } const removed{base};
             const auto inDeep = [&](const QStringList& command) {
                 return QStringList{QStringLiteral("sh"), QStringLiteral("-c"), down.arg(QString(), level), QStringLiteral("sh"),
                                    base} +
                        command;
             };
             for (const char* name : {"deep.pdf", "deep.html", "deep.html"}) {
                 const TRun r = runCommand(inDeep({tlyview(), srq, pdf + QLatin1String(name)}), environment());
                 EXPECT_EQ(r.Status, 0) << name << "\n" << qPrintable(r.Err);
             }
             const QStringList listing = inDeep({QStringLiteral("sh"), QStringLiteral("-c"),
                                                 QStringLiteral("ls -A && head -c 4 deep.pdf && echo && ls deep_files | wc -l")});
             const QStringList seen = tlytest::runProgram(listing.first(), listing.mid(1)).split(u'\n', Qt::SkipEmptyParts);
             ASSERT_EQ(seen.size(), 5) << qPrintable(seen.join(u'\n'));
             EXPECT_EQ(seen.mid(0, 3), (QStringList{QStringLiteral("deep.html"), QStringLiteral("deep.pdf"), QStringLiteral("deep_files")}));
             EXPECT_EQ(seen[3], QStringLiteral("%PDF"));
             EXPECT_GT(seen[4].toInt(), 0) << "the pictures";
         }},
    };
    check(cases);
}

// A folder the user may write but not read: root's drop box (1733) and a folder of the
// user's own with mode 0300 take every kind of export, held for writing alone. The
// renames there are put on the disk all the same: the folder's own sync cannot be had
// through such a descriptor, so its file system is synced instead.
TEST_F(HostileNeighbours, AFolderTheUserMayWriteButNotReadTakesEveryKind)
{
    const TCase cases[] = {
        {"root's drop box and a folder of the user's own with mode 0300",
         [&] {
             const TUser u = user(4281, QStringLiteral("dropper"));
             const struct {
                 const char* name;
                 uid_t owner;
                 mode_t mode;
             } folders[] = {{"drop-box", 0, 01733}, {"write-only", u.Id, 0300}};
             for (const auto& f : folders) {
                 SCOPED_TRACE(f.name);
                 const QString folder = folderOf(file(f.name), f.owner, f.owner, f.mode);
                 for (const char* name : {"in.pdf", "in.html", "in.xlsx", "in.html"}) {
                     const TRun r = runCommand(asUser(u.Id, {tlyview(), srq, pdf + folder + u'/' + QLatin1String(name)}), u.Env);
                     EXPECT_EQ(r.Status, 0) << name << "\n" << qPrintable(r.Err);
                 }
                 EXPECT_EQ(listed(folder), (QStringList{QStringLiteral("in.html"), QStringLiteral("in.pdf"),
                                                       QStringLiteral("in.xlsx"), QStringLiteral("in_files")}));
                 EXPECT_EQ(QFileInfo(folder + QStringLiteral("/in.pdf")).ownerId(), u.Id);
                 const auto [referred, pictures] = picturesOf(folder + QStringLiteral("/in.html"));
                 EXPECT_FALSE(referred.isEmpty());
                 EXPECT_EQ(referred, pictures);
                 // The folder's sync refused on the descriptor held, the file system's done.
                 const QString log = u.Home + QStringLiteral("/sync.log");
                 TUser traced = u;
                 traced.Env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
                 const TRun r = runCommand(asUser(u.Id, {QStringLiteral("strace"), QStringLiteral("-f"), QStringLiteral("-qq"),
                                                         QStringLiteral("-o"), log, QStringLiteral("-e"),
                                                         QStringLiteral("trace=fsync,syncfs"), tlyview(), srq,
                                                         pdf + folder + QStringLiteral("/in.pdf")}),
                                           traced.Env);
                 EXPECT_EQ(r.Status, 0) << qPrintable(r.Err);
                 const QString calls = QString::fromUtf8(tlytest::readFile(log));
                 EXPECT_TRUE(calls.contains(QRegularExpression(QStringLiteral("fsync\\(\\d+\\) += -1 EBADF[^\\n]*\\n[^\\n]*syncfs\\(\\d+\\) += 0"))))
                     << qPrintable(calls);
             }
         }},
    };
    check(cases);
}

// Every file a run makes in the temporary folder is made through the folder it holds,
// walked as the way to an output is, and has no name there: a co-user who swaps the
// user's temporary folder for her link to the user's private folder while exports run
// gets no page file or scratch file anywhere, and a link others could have put on the
// folder's way refuses every kind that keeps a file there, as it does the spreadsheet's
// working folder. On a share without files without a name, a run killed while it
// learns the owner the share shows leaves its probe, which the next run removes.
TEST_F(HostileNeighbours, EveryFileInTheTemporaryFolderIsMadeThroughTheFolderHeld)
{
    const TCase cases[] = {
        {"the temporary folder swapped for a link during exports leaves no page file anywhere",
         [&] {
             const TUser u = user(4295, QStringLiteral("swap-victim"));
             const uid_t mallory = 4296;
             const TSystemPlaces gone(u.Id);
             const QString secret = folderOf(u.Home + QStringLiteral("/private"), u.Id, u.Id, 0700);
             const QString team = folderOf(file("swap-team"), 0, 0, 0777);
             folderOf(team + QStringLiteral("/tmp"), u.Id, u.Id, 0700);
             const QString out = folderOf(file("swap-out"), u.Id, u.Id, 0755);
             // The user and the co-user by name, in a mount namespace of the case's own.
             const TMountNamespace ns;
             ASSERT_TRUE(ns.Ready());
             ASSERT_TRUE(nameUsers(ns, QStringLiteral("swap"),
                                   {{QStringLiteral("swap-victim"), u.Id, u.Home},
                                    {QStringLiteral("mallory"), mallory, QStringLiteral("/nonexistent")}}));
             // Her link beside the user's folder, the two names exchanged at once, again and
             // again, until the stop file is there: "tmp" is the user's folder or her link.
             const QString stop = file("swap-stop");
             const char* const swapper = "import ctypes, os, sys, time\n"
                                         "team, leads, stop = sys.argv[1:4]\n"
                                         "libc = ctypes.CDLL(None, use_errno=True)\n"
                                         "os.symlink(leads, team + '/tmp.swap')\n"
                                         "a, b = (team + '/tmp').encode(), (team + '/tmp.swap').encode()\n"
                                         "while not os.path.exists(stop):\n"
                                         "    libc.renameat2(-100, a, -100, b, 2)\n"
                                         "    time.sleep(0.0005)\n";
             QProcess swapping;
             ASSERT_TRUE(startCommand(swapping,
                                      ns.Enter(asUser(mallory, {QStringLiteral("/usr/bin/python3"), QStringLiteral("-c"),
                                                                QString::fromLatin1(swapper), team, secret, stop})),
                                      environment()));
             ASSERT_TRUE(waitUntil(swapping, [&] { return QFileInfo(team + QStringLiteral("/tmp.swap")).exists(); }));
             QProcessEnvironment env = u.Env;
             env.insert(QStringLiteral("TMPDIR"), team + QStringLiteral("/tmp"));
             const QString refusal = QStringLiteral("The symbolic link \"%1/tmp\" is in a folder others may write").arg(team);
             for (int round = 0; round < 3; ++round) {
                 for (const char* kind : {"PDF", "XLSX", "TEXT", "XLS"}) {
                     const QString target = out + QStringLiteral("/%1.%2").arg(round).arg(QLatin1String(kind));
                     const TRun r = runCommand(ns.Enter(asUser(u.Id, QStringList{tlyview()} +
                                                                         example({pdf + target, QStringLiteral("/exportformat=") +
                                                                                                    QLatin1String(kind)}))),
                                               env);
                     if (r.Status == 3)
                         EXPECT_TRUE(r.Err.contains(refusal)) << kind << "\n" << qPrintable(r.Err);
                     else
                         EXPECT_EQ(r.Status, 0) << kind << "\n" << qPrintable(r.Err);
                 }
             }
             tlytest::writeFile(stop, "");
             EXPECT_TRUE(swapping.waitForFinished(60000));
             // The pages, scratch files, probes and working folders of the runs.
             const QString made = QStringLiteral("^(RPT_|xrdtr|\\.scratch\\.tly_|\\.owner\\.tly_|_xrxlsx_)");
             const QString temp = team + (QFileInfo(team + QStringLiteral("/tmp")).isSymLink() ? QStringLiteral("/tmp.swap")
                                                                                               : QStringLiteral("/tmp"));
             for (const QString& folder : {secret, temp, team, out})
                 EXPECT_EQ(workingNames(folder, made).join(u' ').toStdString(), "") << qPrintable(folder);
             EXPECT_EQ(listed(team).join(u' ').toStdString(), "tmp tmp.swap");
         }},
        {"a link others could have put on the temporary folder's way refuses every kind that keeps a file there",
         [&] {
             const QString team = folderOf(file("way-every-team"), 0, 0, 0777);
             const QString elsewhere = folderOf(file("way-every-elsewhere"), 65534, 65534, 0777);
             ASSERT_EQ(runAsNobody({QStringLiteral("ln"), QStringLiteral("-s"), elsewhere, team + QStringLiteral("/tmp")}), 0);
             QProcessEnvironment env = environment();
             env.insert(QStringLiteral("TMPDIR"), team + QStringLiteral("/tmp"));
             const QString link = QStringLiteral("The symbolic link \"%1/tmp\" is in a folder others may write; to write there, "
                                                 "name what it leads to (\"%2\") in TMPDIR instead")
                                      .arg(team, elsewhere);
             const QString pages = QStringLiteral("Cannot write the pages of the report in the temporary folder \"%1/tmp\". ").arg(team);
             const QString scratch = QStringLiteral("Cannot create a temporary file in \"%1/tmp\". ").arg(team);
             const struct {
                 bool formatted;
                 QStringList kinds;
             } runs[] = {
                 {true, {QStringLiteral("PDF"), QStringLiteral("HTML"), QStringLiteral("TEXT"), QStringLiteral("XLS"),
                         QStringLiteral("XLSX"), QStringLiteral("SRQ"), QStringLiteral("BMP"), QStringLiteral("PNG"),
                         QStringLiteral("JPEG"), QStringLiteral("EMF")}},
                 // A static report's pages are its own file: the kinds that keep scratch files.
                 {false, {QStringLiteral("HTML"), QStringLiteral("TEXT"), QStringLiteral("XLS")}},
             };
             for (const auto& run : runs) {
                 for (const QString& kind : run.kinds) {
                     SCOPED_TRACE(QStringLiteral("%1 of a %2 report").arg(kind, run.formatted ? QStringLiteral("formatted") : QStringLiteral("static")).toStdString());
                     const QString target = file("way-every.") + kind;
                     const QStringList arguments{pdf + target, QStringLiteral("/exportformat=") + kind};
                     const TRun r = runCommand(QStringList{tlyview()} + (run.formatted ? example(arguments) : QStringList{srq} + arguments), env);
                     EXPECT_EQ(r.Status, 3) << qPrintable(r.Err);
                     EXPECT_TRUE(r.Err.contains(QStringLiteral("Cannot write file \"%1\". %2%3")
                                                    .arg(target, run.formatted ? pages : scratch, link)))
                         << qPrintable(r.Err);
                     EXPECT_FALSE(QFileInfo::exists(target));
                 }
             }
             EXPECT_EQ(listed(elsewhere).join(u' ').toStdString(), "");
         }},
        {"a temporary folder the user cannot look into ends the export at once with the reason",
         [&] {
             const TUser u = user(4302, QStringLiteral("unsearched"));
             // Its records and runtime folder go to /tmp's place.
             const TSystemPlaces gone(u.Id);
             const TMountNamespace ns;
             ASSERT_TRUE(ns.Ready());
             ASSERT_TRUE(nameUsers(ns, QStringLiteral("unsearched"), {{QStringLiteral("unsearched"), u.Id, u.Home}}));
             const QString out = folderOf(file("unsearched-out"), u.Id, u.Id, 0755);
             // Another user's private folder (as /root is), and one of the user's own that
             // she may read and write but not search.
             for (const QString& temp : {folderOf(file("roots-own"), 0, 0, 0700), folderOf(file("unsearched-tmp"), u.Id, u.Id, 0600)}) {
                 SCOPED_TRACE(qPrintable(temp));
                 QProcessEnvironment env = u.Env;
                 env.insert(QStringLiteral("TMPDIR"), temp);
                 const QString target = out + QStringLiteral("/r.pdf");
                 const TRun r = runCommand(ns.Enter(asUser(u.Id, QStringList{tlyview()} + example({pdf + target}))), env);
                 EXPECT_EQ(r.Status, 3) << qPrintable(r.Err);
                 EXPECT_TRUE(r.Err.contains(QStringLiteral("Cannot write file \"%1\". Cannot write the pages of the report in the "
                                                           "temporary folder \"%2\". Permission denied")
                                                .arg(target, temp)))
                     << qPrintable(r.Err);
                 EXPECT_FALSE(r.Err.contains(QStringLiteral("File exists"))) << qPrintable(r.Err);
                 EXPECT_EQ(listed(out), QStringList());
             }
         }},
        {"a run killed as it learns a share's owner leaves its probe, which the next run removes",
         [&] {
             const QString share = shareShowingNobody("probe-share");
             ASSERT_FALSE(share.isEmpty());
             const TMount unmount{share};
             const QString source = share + QStringLiteral("-source");
             QProcessEnvironment env = environment();
             env.insert(QStringLiteral("TMPDIR"), share);
             // Held as each call that opens a name in the share returns, and killed once
             // the probe has its name there.
             const QString log = file("probe.log");
             const QString probe = QStringLiteral("^\\.owner\\.tly_\\d+_\\w{6}$");
             QProcess a;
             ASSERT_TRUE(startCommand(a, held(QStringLiteral("openat:signal=SIGSTOP:when=1+"), log, share) +
                                             QStringList{tlyview(), srq, pdf + file("probe.xlsx")},
                                      env));
             ASSERT_TRUE(killedOnceNamed(a, log, source, probe)) << "never held while its probe had a name";
             EXPECT_EQ(workingNames(source, probe).size(), 1);
             const TRun r = runCommand({tlyview(), srq, pdf + file("probe-next.xlsx")}, env);
             EXPECT_EQ(r.Status, 0) << qPrintable(r.Err);
             EXPECT_FALSE(r.Err.contains(QStringLiteral("Left in place"))) << qPrintable(r.Err);
             EXPECT_EQ(listed(share).join(u' ').toStdString(), "") << "the probe removed";
             EXPECT_EQ(journalsLeft().join(u' ').toStdString(), "");
         }},
    };
    check(cases);
}

} // namespace
