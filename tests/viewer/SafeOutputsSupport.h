#pragma once
// The fixture of the tests that run exports in a hostile world (SafeOutputsTest,
// HostileNeighboursTest): tlyview as a process with its private folders, the old pair or
// file an export is to replace, and runs held at a step by strace.

#include "RunPipelineSupport.h"
#include "TlyViewRun.h"
#include "support/OutsideTools.h"

#include <QRegularExpression>

#include <algorithm>
#include <sys/mount.h>
#include <utility>

namespace tlyviewtest {

class SafeOutputs : public tlyviewtest::TlyViewRun {
protected:
    // What ls -A shows of a folder.
    static QStringList listed(const QString& folder)
    {
        return tlytest::runProgram(QStringLiteral("ls"), {QStringLiteral("-A"), folder})
            .split(u'\n', Qt::SkipEmptyParts);
    }

    // A mount for the life of a case.
    struct TMount {
        QString path;
        ~TMount()
        {
            if (!path.isEmpty())
                ::umount2(QFile::encodeName(path).constData(), MNT_DETACH);
        }
    };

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

    // Whether the run P started holds a file without a name open in its temporary folder:
    // its pages, once it formats a report (the page file is made without a name, and the
    // system names it by its inode).
    bool pagesOpen(const QProcess& p) const
    {
        const QString temp = QDir(file("tmp")).canonicalPath() + QStringLiteral("/#");
        const QStringList open = openFiles(p);
        return std::any_of(open.begin(), open.end(), [&](const QString& target) {
            return target.startsWith(temp) && target.endsWith(QLatin1String(" (deleted)"));
        });
    }

    // Whether a spreadsheet's working folder is there and has its first part (so it is
    // recorded: a run killed in the moment between making it and recording it leaves
    // it only named).
    bool sheetFolderBegun() const
    {
        const QStringList names = leftInTemp();
        return std::any_of(names.begin(), names.end(), [&](const QString& name) {
            return name.startsWith(QLatin1String("_xrxlsx_")) &&
                   QFileInfo::exists(file("tmp") + u'/' + name + QStringLiteral("/_rels"));
        });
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

    // An HTML export of the example's static report to "out/rep.html", done once: the
    // old pair a test's runs are to replace, its pictures folder marked, its document
    // copied to "old.html". No pictures when it could not be made.
    struct TOldPair {
        QString Folder, Document, Pictures;
        QStringList Arguments;
        QStringList OldPictures;
    };
    TOldPair oldHtmlPair()
    {
        TOldPair pair{file("out"), file("out") + QStringLiteral("/rep.html"), file("out") + QStringLiteral("/rep_files"), {}, {}};
        const QString srq = exampleStaticReport(false);
        QDir().mkpath(pair.Folder);
        pair.Arguments = QStringList{srq, QStringLiteral("/exporttofile=") + pair.Document};
        if (srq.isEmpty() || run(pair.Arguments).Status != 0)
            return pair;
        tlytest::writeFile(pair.Pictures + QStringLiteral("/xrrepexp999999.png"), "of the old pair");
        QFile::copy(pair.Document, file("old.html"));
        pair.OldPictures = listed(pair.Pictures);
        return pair;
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
        const QString db = file("large.sqlite");
        return tlytest::makeExampleDatabase(db, Rows) ? db : QString();
    }

    void start(QProcess& p, const QStringList& arguments)
    {
        p.setProcessEnvironment(environment());
        p.start(tlyview(), arguments);
        p.waitForStarted();
    }

    // A run under strace: only the calls named stopped, the faults or delays of Inject
    // ("inject=fsync:error=EIO:when=1") applied, its log in Log. The run's leak checker
    // cannot work under a tracer and is left out.
    static QStringList traced(const QString& Calls, const QStringList& Injections, const QString& Log)
    {
        QByteArray sanitizer = qgetenv("ASAN_OPTIONS");
        sanitizer += sanitizer.isEmpty() ? "detect_leaks=0" : ":detect_leaks=0";
        QStringList command{QStringLiteral("env"), QStringLiteral("ASAN_OPTIONS=") + QString::fromLatin1(sanitizer),
                            QStringLiteral("strace"), QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"), Log,
                            QStringLiteral("-e"), QStringLiteral("trace=") + Calls};
        for (const QString& injection : Injections)
            command << QStringLiteral("-e") << injection;
        return command;
    }

    // tlyview with Arguments under strace stopping (or failing) the calls Injection names
    // (stopAfter), or only noting those it names ("flock") in Log; the run's process
    // once it runs, 0 when none came within a minute.
    qint64 startTraced(QProcess& Tracer, const QString& Injection, const QStringList& Arguments,
                       const QString& Log = {})
    {
        const QString call = Injection.left(Injection.indexOf(u':'));
        const QStringList injections =
            Injection.contains(u':') ? QStringList{QStringLiteral("inject=") + Injection} : QStringList{};
        const QString log = Log.isEmpty() ? file("strace.log") : Log;
        // A log of an earlier run would tell of its stop.
        QFile::remove(log);
        const QStringList command = traced(call, injections, log) + QStringList{tlyview()} + Arguments;
        Tracer.setProcessEnvironment(environment());
        Tracer.start(command.first(), command.mid(1));
        return Tracer.waitForStarted() ? tracedProcess(Tracer) : 0;
    }

    // What strace injects to hold a run at a step: it stops (SIGSTOP) as the When-th call
    // named Call returns, until the test lets it go on (SIGCONT).
    static QString stopAfter(const char* Call, int When)
    {
        return QStringLiteral("%1:signal=SIGSTOP:when=%2").arg(QLatin1String(Call)).arg(When);
    }

    // Whether the run strace logs to Log is held where stopAfter put it: strace says so
    // once the run stopped (a stop at each call it traces looks the same from outside).
    static bool heldIn(const QString& Log)
    {
        return tlytest::readFile(Log).contains("--- stopped by SIGSTOP ---");
    }

    // The run a tracer started, once it runs tlyview (the tracer starts a short-lived
    // child of its own first); 0 when none came within a minute.
    static qint64 tracedProcess(QProcess& Tracer)
    {
        qint64 run = 0;
        waitUntil(Tracer, [&] { return (run = runBelow(Tracer.processId())) > 0; });
        return run;
    }

    // A tlyview process among the descendants of the process Pid, 0 when none runs.
    static qint64 runBelow(qint64 Pid)
    {
        const QString program = QFileInfo(tlyview()).canonicalFilePath();
        QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(Pid));
        if (!children.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray& child : children.readAll().split(' ')) {
            if (child.trimmed().isEmpty())
                continue;
            if (QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(child.toLongLong())) == program)
                return child.toLongLong();
            if (const qint64 below = runBelow(child.toLongLong()))
                return below;
        }
        return 0;
    }

    // An HTML document's pictures against its folder: the names the document refers
    // to and the names the folder holds, each sorted.
    static std::pair<QStringList, QStringList> picturesOf(const QString& Document)
    {
        const QString html = QString::fromUtf8(tlytest::readFile(Document));
        const QString folder = QFileInfo(Document).completeBaseName() + QStringLiteral("_files/");
        QStringList referred;
        QRegularExpressionMatchIterator it =
            QRegularExpression(QStringLiteral("src=\"") + QRegularExpression::escape(folder) + QStringLiteral("([^\"]+)\""))
                .globalMatch(html);
        while (it.hasNext())
            referred << it.next().captured(1);
        referred.sort();
        QStringList held = listed(QFileInfo(Document).absolutePath() + u'/' + folder);
        held.sort();
        return {referred, held};
    }
};

// A command run as the second account, nobody: a user who may write the export folder
// and nothing of the victim's.
inline QStringList asNobody(const QStringList& Command)
{
    return QStringList{QStringLiteral("setpriv"), QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                       QStringLiteral("--clear-groups")} +
           Command;
}

inline int runAsNobody(const QStringList& Command)
{
    const QStringList command = asNobody(Command);
    int status = -1;
    tlytest::runProgram(command.first(), command.mid(1), &status);
    return status;
}

// Every file below the folder Path, by its name there, or the file Path, with its
// SHA-256: what a victim holds, wherever it was moved.
inline QString contentOf(const QString& Path)
{
    return tlytest::runProgram(
        QStringLiteral("sh"),
        {QStringLiteral("-c"),
         QStringLiteral("if [ -d \"$1\" ]; then cd \"$1\" && find . -type f -print0 | sort -z | xargs -0 sha256sum; "
                        "else sha256sum <\"$1\"; fi"),
         QStringLiteral("sh"), Path});
}

} // namespace tlyviewtest
