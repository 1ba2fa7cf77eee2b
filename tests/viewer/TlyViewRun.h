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
#include <gtest/gtest.h>
#include <functional>

namespace tlyviewtest {

inline QString tlyview()
{
    return QFileInfo(QStringLiteral(TLY_XRPROBE)).absolutePath() + QStringLiteral("/tlyview");
}

struct TRun {
    int Status = -1;
    QString Out;
    QString Err;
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
        env.insert(QStringLiteral("TMPDIR"), home_.filePath(QStringLiteral("tmp")));
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        return env;
    }

    // A run of tlyview; one still running after Milliseconds is killed (status -1).
    // Program, when given, starts in its place with the program's path first (a shell
    // that sets a limit and then runs tlyview).
    TRun run(const QStringList& arguments, int Milliseconds = 300000, const QStringList& Program = {})
    {
        QProcess p;
        p.setProcessEnvironment(environment());
        if (Program.isEmpty())
            p.start(tlyview(), arguments);
        else
            p.start(Program.first(), Program.mid(1) + QStringList{tlyview()} + arguments);
        TRun r;
        if (!p.waitForStarted(30000))
            return r;
        if (!p.waitForFinished(Milliseconds)) {
            p.kill();
            p.waitForFinished();
        }
        r.Status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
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

    QTemporaryDir home_;
};

} // namespace tlyviewtest
