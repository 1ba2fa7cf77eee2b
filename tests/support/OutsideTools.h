#pragma once
// The outside programs that tests check results with, found on the path, and what the
// test scheduler's own tools say of its jobs.

#include "support/TestSupport.h"

#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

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
