#pragma once
// Python as an independent reference: a script reads one case a line from standard
// input and prints one answer a line.

#include "support/TestSupport.h"

#include <QStandardPaths>
#include <QStringList>

#include <optional>

namespace tlytest {

// The script's output lines; nullopt when python3 is not installed, an empty list
// when the script failed.
inline std::optional<QStringList> pythonLines(const QString& script, const QStringList& cases)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        return std::nullopt;
    int status = -1;
    const QString out = runProgram(python, {QStringLiteral("-c"), script}, &status,
                                   cases.join(u'\n').toUtf8() + '\n');
    if (status != 0)
        return QStringList();
    return out.split(u'\n', Qt::SkipEmptyParts);
}

} // namespace tlytest
