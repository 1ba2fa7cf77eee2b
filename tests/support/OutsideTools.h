#pragma once
// The outside programs that tests check results with, found on the path, and what the
// test scheduler's own tools say of its jobs.

#include "support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QThread>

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

// A job's attributes as ipptool reads them from the test scheduler: name -> value.
inline QHash<QString, QString> jobAttributes(int jobId)
{
    const QString uri = QStringLiteral("ipp://127.0.0.1:%1/jobs/%2")
                            .arg(tlytest::serverSetting(QStringLiteral("CUPS"), QStringLiteral("PORT")))
                            .arg(jobId);
    const QString out =
        tlytest::runProgram(tool("ipptool"), {QStringLiteral("-tv"), uri, QStringLiteral("get-job-attributes.test")});
    static const QRegularExpression attribute(QStringLiteral("^\\s+(\\S+) \\([^)]*\\) = (.*)$"));
    // ipptool writes a backslash before quotes and backslashes of a value.
    static const QRegularExpression escaped(QStringLiteral("\\\\(.)"));
    QHash<QString, QString> values;
    for (const QString& line : out.split(u'\n')) {
        const QRegularExpressionMatch m = attribute.match(line);
        if (m.hasMatch())
            values.insert(m.captured(1), m.captured(2).trimmed().replace(escaped, QStringLiteral("\\1")));
    }
    return values;
}

// The ids of every job the queue has had, finished or not, as lpstat lists them ("queue-id ...").
inline QList<int> queueJobIds(const QString& queue)
{
    const QString out = tlytest::runProgram(
        tool("lpstat"), {QStringLiteral("-W"), QStringLiteral("all"), QStringLiteral("-o"), queue});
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
