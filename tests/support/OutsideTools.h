#pragma once
// The outside programs that tests check results with, found on the path, and what the
// test scheduler's own tools say of its jobs.

#include "support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <pwd.h>
#include <unistd.h>

inline QString tool(const char* name)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

// Fails the test when the program is missing (the test command installs every checker).
#define REQUIRE_TOOL(name)                                                                     \
    do {                                                                                       \
        if (tool(name).isEmpty()) {                                                            \
            TLY_CHECKER_MISSING(name);                                                         \
        }                                                                                      \
    } while (0)

// A job as ipptool reads it from a scheduler: its attributes, name -> value, and what
// ipptool finds wrong with them ("Duplicate "job-name" attribute in job-attributes-tag
// group"), a line each.
struct TJobReading {
    QHash<QString, QString> Attributes;
    QStringList Faults;
};

// Scheduler is the URI of a scheduler ("ipp://%2Ftmp%2Fs%2Fcups.sock" for a socket),
// the test scheduler's when empty.
inline TJobReading readJob(int jobId, const QString& scheduler = {})
{
    const QString uri = (scheduler.isEmpty() ? QStringLiteral("ipp://127.0.0.1:") +
                                                   tlytest::serverSetting(QStringLiteral("CUPS"), QStringLiteral("PORT"))
                                             : scheduler) +
                        QStringLiteral("/jobs/") + QString::number(jobId);
    const QString out =
        tlytest::runProgram(tool("ipptool"), {QStringLiteral("-tv"), uri, QStringLiteral("get-job-attributes.test")});
    static const QRegularExpression attribute(QStringLiteral("^\\s+(\\S+) \\([^)]*\\) = (.*)$"));
    // ipptool writes a backslash before quotes and backslashes of a value.
    static const QRegularExpression escaped(QStringLiteral("\\\\(.)"));
    TJobReading job;
    bool failed = false;
    for (const QString& line : out.split(u'\n')) {
        const QRegularExpressionMatch m = attribute.match(line);
        if (m.hasMatch())
            job.Attributes.insert(m.captured(1), m.captured(2).trimmed().replace(escaped, QStringLiteral("\\1")));
        else if (failed && !line.trimmed().isEmpty() && !line.contains(QStringLiteral(" = ")) &&
                 !line.trimmed().startsWith(QStringLiteral("RECEIVED:")))
            job.Faults << line.trimmed();
        failed = failed || line.endsWith(QStringLiteral("[FAIL]"));
    }
    return job;
}

// A job's attributes as ipptool reads them from the test scheduler: name -> value.
inline QHash<QString, QString> jobAttributes(int jobId)
{
    return readJob(jobId).Attributes;
}

// The ids of every job the queue has had, finished or not, as lpstat lists them ("queue-id ..."),
// at the test scheduler or at the one Server names ("host:port" or a socket's path).
inline QList<int> queueJobIds(const QString& queue, const QString& server = {})
{
    QStringList arguments{QStringLiteral("-W"), QStringLiteral("all"), QStringLiteral("-o"), queue};
    if (!server.isEmpty())
        arguments = QStringList{QStringLiteral("-h"), server} + arguments;
    const QString out = tlytest::runProgram(tool("lpstat"), arguments);
    QList<int> ids;
    for (const QString& line : out.split(u'\n', Qt::SkipEmptyParts)) {
        const QString first = line.section(u' ', 0, 0);
        if (first.startsWith(queue + u'-'))
            ids << first.mid(queue.size() + 1).toInt();
    }
    return ids;
}

// The jobs the test scheduler's listener has saved so far, by file name.
inline QStringList savedJobs()
{
    const QDir jobs(tlytest::serverSetting(QStringLiteral("CUPS"), QStringLiteral("JOBS")));
    return jobs.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
}

// The path of the first job the listener saved that is not among Before; empty when none
// came within the time (the listener renames a job into place once it is whole).
inline QString newSavedJob(const QStringList& before, int milliseconds = 60000)
{
    const QDir jobs(tlytest::serverSetting(QStringLiteral("CUPS"), QStringLiteral("JOBS")));
    QElapsedTimer timer;
    timer.start();
    do {
        for (const QString& name : savedJobs())
            if (!before.contains(name))
                return jobs.filePath(name);
        QThread::msleep(50);
    } while (timer.elapsed() < milliseconds);
    return {};
}

// A queue of the test scheduler for one test: made from a PPD of the fixtures with the
// test queue's device (the listener that saves each job), removed when it goes.
class TTestQueue {
public:
    TTestQueue(const QString& name, const QString& ppd) : name_(name)
    {
        const QString device = tlytest::runProgram(tool("lpstat"), {QStringLiteral("-v"), queueOfTests()})
                                   .section(QStringLiteral(": "), 1)
                                   .trimmed();
        int status = -1;
        tlytest::runProgram(tool("lpadmin"), {QStringLiteral("-p"), name_, QStringLiteral("-E"), QStringLiteral("-v"),
                                              device, QStringLiteral("-P"), tlytest::fixturePath(ppd)},
                            &status);
        made_ = status == 0 && !device.isEmpty();
    }
    ~TTestQueue()
    {
        if (made_)
            tlytest::runProgram(tool("lpadmin"), {QStringLiteral("-x"), name_});
    }
    TTestQueue(const TTestQueue&) = delete;
    TTestQueue& operator=(const TTestQueue&) = delete;

    bool Made() const { return made_; }
    const QString& Name() const { return name_; }

    static QString queueOfTests() { return tlytest::serverSetting(QStringLiteral("CUPS"), QStringLiteral("QUEUE")); }

private:
    QString name_;
    bool made_ = false;
};

// A CUPS scheduler of a test's own, on a socket in a temporary folder, for what the
// shared test scheduler must not be given (no default queue, a class): cupsd started as
// the test command starts its own (scripts/cups.sh), its queues printing to /dev/null.
// Ended, and its folder removed, when it goes.
class TPrivateScheduler {
public:
    TPrivateScheduler()
    {
        if (!folder_.isValid())
            return;
        const QString root = folder_.path();
        // Its filters and backends run as lp, who must reach the spool.
        QFile::setPermissions(root, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                        QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                        QFileDevice::ExeOther);
        for (const char* sub : {"conf", "log", "spool/tmp", "cache", "state"})
            QDir(root).mkpath(QString::fromLatin1(sub));
        const passwd* lp = ::getpwnam("lp");
        for (const char* sub : {"spool", "spool/tmp", "cache", "state"})
            if (lp)
                ::chown(QFile::encodeName(root + u'/' + QString::fromLatin1(sub)).constData(), lp->pw_uid, lp->pw_gid);
        tlytest::writeFile(root + QStringLiteral("/conf/cupsd.conf"),
                           QStringLiteral("Listen %1/cups.sock\nLogLevel warn\nBrowsing No\nWebInterface No\n"
                                          "DefaultAuthType None\nPreserveJobHistory Yes\n"
                                          "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                          "<Policy default>\n  JobPrivateAccess all\n  JobPrivateValues none\n"
                                          "  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
                               .arg(root)
                               .toUtf8());
        tlytest::writeFile(root + QStringLiteral("/conf/cups-files.conf"),
                           QStringLiteral("ServerRoot %1/conf\nRequestRoot %1/spool\nTempDir %1/spool/tmp\n"
                                          "CacheDir %1/cache\nStateDir %1/state\nAccessLog %1/log/access_log\n"
                                          "ErrorLog %1/log/error_log\nPageLog %1/log/page_log\nUser lp\nGroup lp\n"
                                          "SystemGroup root\nFileDevice Yes\nPrintcap %1/printcap\n")
                               .arg(root)
                               .toUtf8());
        daemon_.start(tool("cupsd"), {QStringLiteral("-f"), QStringLiteral("-c"), root + QStringLiteral("/conf/cupsd.conf"),
                                      QStringLiteral("-s"), root + QStringLiteral("/conf/cups-files.conf")});
        if (!daemon_.waitForStarted(30000))
            return;
        // Running once it answers; one that ended at its start never will.
        QElapsedTimer timer;
        timer.start();
        while (daemon_.state() == QProcess::Running && timer.elapsed() < 30000) {
            if (tlytest::runProgram(tool("lpstat"), {QStringLiteral("-h"), Server(), QStringLiteral("-r")})
                    .contains(QStringLiteral("is running"))) {
                started_ = true;
                break;
            }
            QThread::msleep(50);
        }
    }
    ~TPrivateScheduler()
    {
        daemon_.terminate();
        if (!daemon_.waitForFinished(30000))
            daemon_.kill();
    }
    TPrivateScheduler(const TPrivateScheduler&) = delete;
    TPrivateScheduler& operator=(const TPrivateScheduler&) = delete;

    bool Started() const { return started_; }
    // As CUPS_SERVER and lpstat's -h name it: the socket's path.
    QString Server() const { return folder_.path() + QStringLiteral("/cups.sock"); }
    // As ipptool names it.
    QString Uri() const
    {
        return QStringLiteral("ipp://") + QString::fromLatin1(QUrl::toPercentEncoding(Server()));
    }
    // Makes a queue, with the test queue's PPD, or a class of queues: true once done.
    bool AddQueue(const QString& name)
    {
        return admin({QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                      QStringLiteral("file:///dev/null"), QStringLiteral("-P"),
                      tlytest::fixturePath(QStringLiteral("printing/tallyra-test.ppd"))});
    }
    bool AddClass(const QString& name, const QString& member)
    {
        if (!admin({QStringLiteral("-p"), member, QStringLiteral("-c"), name}))
            return false;
        int status = -1;
        tlytest::runProgram(tool("cupsenable"), {QStringLiteral("-h"), Server(), name}, &status);
        int accepting = -1;
        tlytest::runProgram(tool("cupsaccept"), {QStringLiteral("-h"), Server(), name}, &accepting);
        return status == 0 && accepting == 0;
    }
    // Its access log: a line for every request that did something, with the resource
    // it was posted to and its operation.
    QString AccessLog() const
    {
        QFile log(folder_.path() + QStringLiteral("/log/access_log"));
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }

private:
    bool admin(const QStringList& arguments)
    {
        int status = -1;
        tlytest::runProgram(tool("lpadmin"), QStringList{QStringLiteral("-h"), Server()} + arguments, &status);
        return status == 0;
    }

    QTemporaryDir folder_;
    QProcess daemon_;
    bool started_ = false;
};
