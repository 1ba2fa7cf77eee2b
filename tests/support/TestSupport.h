#pragma once
// Helpers shared by the test programs: fixture paths, running xrprobe, and the
// servers that the test command starts on loopback.

#include <QString>
#include <QStringList>

namespace tlytest {

QString fixturePath(const QString& relative);
QString sourcePath(const QString& relative);

// Runs xrprobe NAME with the given cases (one per line) and returns its output lines.
QStringList runProbe(const QString& name, const QStringList& cases,
                     const QStringList& extraArgs = {});

// Runs a program and returns its standard output; exitCode receives the status.
QString runProgram(const QString& program, const QStringList& args, int* exitCode = nullptr,
                   const QByteArray& input = {});

// A server's connection facts from the environment that the test command sets
// (TLY_TEST_<KIND>_*). Empty when the server is not running.
QString serverSetting(const QString& kind, const QString& key);

// True when the test command asked every server test to run (CI): a missing
// server is then a failure, not a skip.
bool serversRequired();

} // namespace tlytest

// Skips (locally) or fails (when servers are required) a test whose server is missing.
#define TLY_REQUIRE_SERVER(kind)                                                        \
    do {                                                                               \
        if (tlytest::serverSetting(kind, QStringLiteral("PORT")).isEmpty() &&           \
            tlytest::serverSetting(kind, QStringLiteral("DATABASE")).isEmpty()) {       \
            if (tlytest::serversRequired())                                            \
                FAIL() << "server " << qPrintable(QString(kind)) << " is not running";  \
            else                                                                       \
                GTEST_SKIP() << "server " << qPrintable(QString(kind)) << " is not running"; \
        }                                                                              \
    } while (0)
