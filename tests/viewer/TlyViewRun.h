#pragma once
// tlyview run as a process, unattended on the offscreen platform, with a private
// configuration folder and temporary folder: the fixture of the tests that run it.

#include "support/TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <functional>
#include <unistd.h>

namespace tlyviewtest {

inline QString tlyview()
{
    return tlytest::programFolder() + QStringLiteral("/tlyview");
}

struct TRun {
    int Status = -1;
    QString Out;
    QString Err;
};

// How a run is made, beside its arguments.
struct TRunWith {
    // The program's LC_ALL, and LOCPATH where it finds it, when not empty.
    QString Locale{};
    QString LocalePath{};
    // A run still going after this is killed (status -1).
    int Milliseconds = 300000;
    // The program run in tlyview's place (a copy of it elsewhere), when not empty.
    QString Program{};
    // A command run first with the program's path and arguments after its own (a shell
    // that sets a limit, then runs the program), when not empty.
    QStringList Wrapper{};
    // The folder the program starts in, when not empty.
    QString Folder{};
};

// A private home for the runs: configuration, temporary files and a settings file
// whose bytes must not change.
class TlyViewRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home_.isValid());
        QDir(home_.path()).mkpath(QStringLiteral("config"));
        QDir(home_.path()).mkpath(QStringLiteral("tmp"));
    }

    // The environment of a run: offscreen, the private configuration and temporary
    // folders.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home_.filePath(QStringLiteral("config")));
        // The records of the runs' working files, and the locks of their folders.
        env.insert(QStringLiteral("XDG_STATE_HOME"), home_.filePath(QStringLiteral("state")));
        env.insert(QStringLiteral("TMPDIR"), home_.filePath(QStringLiteral("tmp")));
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // The program makes its own private runtime folder, as on a machine without one.
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        return env;
    }

    TRun run(const QStringList& arguments, const TRunWith& With = {})
    {
        QProcess p;
        QProcessEnvironment env = environment();
        if (!With.Locale.isEmpty())
            env.insert(QStringLiteral("LC_ALL"), With.Locale);
        if (!With.LocalePath.isEmpty())
            env.insert(QStringLiteral("LOCPATH"), With.LocalePath);
        p.setProcessEnvironment(env);
        if (!With.Folder.isEmpty())
            p.setWorkingDirectory(With.Folder);
        const QString program = With.Program.isEmpty() ? tlyview() : With.Program;
        if (With.Wrapper.isEmpty())
            p.start(program, arguments);
        else
            p.start(With.Wrapper.first(), With.Wrapper.mid(1) + QStringList{program} + arguments);
        TRun r;
        if (!p.waitForStarted(30000))
            return r;
        const bool ended = p.waitForFinished(With.Milliseconds);
        if (!ended) {
            p.kill();
            p.waitForFinished();
        }
        r.Status = ended && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.Out = QString::fromUtf8(p.readAllStandardOutput());
        r.Err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

    // Every file below the private home, with its SHA-256.
    QStringList leftBehind() const
    {
        QStringList files;
        QDirIterator it(home_.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            files << QDir(home_.path()).relativeFilePath(path) + QLatin1Char(' ') +
                         QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex());
        }
        files.sort();
        return files;
    }

    QString file(const char* name) const { return home_.filePath(QString::fromLatin1(name)); }

    // tlyview in the folder "program" of the private home, alone there: a second name
    // for the same program, or a copy where the file system allows none.
    QString programInFolderOfItsOwn()
    {
        const QString folder = file("program");
        QDir().mkpath(folder);
        const QString program = folder + QStringLiteral("/tlyview");
        if (!QFileInfo::exists(program) &&
            ::link(QFile::encodeName(tlyview()).constData(), QFile::encodeName(program).constData()) != 0)
            QFile::copy(tlyview(), program);
        return program;
    }

    // The example database, made by sqlite3 from the example's script.
    QString exampleDatabase()
    {
        const QString db = file("sales.sqlite");
        if (!QFileInfo::exists(db)) {
            QProcess sqlite;
            sqlite.setStandardInputFile(tlytest::sourcePath(QStringLiteral("examples/sales.sql")));
            sqlite.start(QStringLiteral("sqlite3"), {db});
            sqlite.waitForFinished();
        }
        return db;
    }

    // The example report with its connection pointed at the example database.
    QStringList example(const QStringList& more)
    {
        return QStringList{tlytest::sourcePath(QStringLiteral("examples/sales.drq")),
                           QStringLiteral("/changedb=") + exampleDatabase()} +
               more;
    }

    // The example with a query that keeps the database busy for a while; empty when
    // the example has no query to replace.
    QString slowExample()
    {
        QFile example(tlytest::sourcePath(QStringLiteral("examples/sales.drq")));
        if (!example.open(QIODevice::ReadOnly))
            return {};
        const QByteArray text = example.readAll();
        const qsizetype from = text.indexOf("    DatasetText =");
        const qsizetype to = text.indexOf("\n  end\n", from);
        if (from <= 0 || to <= from)
            return {};
        const QString slow = file("slow.drq");
        QFile f(slow);
        if (!f.open(QIODevice::WriteOnly))
            return {};
        f.write(text.left(from) +
                "    DatasetText = 'with recursive c(x) as (select 1 union all select x + 1 from c where x < "
                "300000000) select count(*) as n from c'" +
                text.mid(to));
        return slow;
    }

    // The targets of the running process's open files, as /proc shows them (a file
    // without a name any more ends in " (deleted)").
    static QStringList openFiles(const QProcess& p)
    {
        QStringList targets;
        const QDir fds(QStringLiteral("/proc/%1/fd").arg(p.processId()));
        for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
            targets << QFile::symLinkTarget(fds.filePath(fd));
        return targets;
    }

    // Polls the running process every few milliseconds until Ready holds (true) or the
    // process ends or a minute passes (false).
    static bool waitUntil(QProcess& p, const std::function<bool()>& Ready)
    {
        for (int i = 0; i < 12000 && p.state() == QProcess::Running; ++i) {
            if (Ready())
                return true;
            p.waitForFinished(5);
        }
        return false;
    }

    // Waits until the process has Path open.
    static bool waitForOpenFile(QProcess& p, const QString& Path)
    {
        return waitUntil(p, [&] { return openFiles(p).contains(Path); });
    }

    // What python3 prints for a script with arguments.
    QString python(const char* script, const QStringList& arguments, int* status)
    {
        return tlytest::runProgram(QStringLiteral("/usr/bin/python3"),
                                   QStringList{QStringLiteral("-c"), QString::fromUtf8(script)} + arguments, status);
    }

    // The job the scheduler's device saved since Before was listed, once it can be read
    // whole (pdfinfo accepts it); empty when none came.
    static QString newJob(const QDir& Jobs, const QStringList& Before)
    {
        QString job;
        for (int i = 0; i < 300 && job.isEmpty(); ++i) {
            for (const QString& name : Jobs.entryList({QStringLiteral("*.pdf")}, QDir::Files))
                if (!Before.contains(name))
                    job = Jobs.filePath(name);
            if (job.isEmpty())
                QThread::msleep(200);
        }
        int status = -1;
        for (int i = 0; i < 50 && !job.isEmpty(); ++i) {
            tlytest::runProgram(QStringLiteral("pdfinfo"), {job}, &status);
            if (status == 0)
                break;
            QThread::msleep(200);
        }
        return job;
    }

    QTemporaryDir home_;
};

} // namespace tlyviewtest
