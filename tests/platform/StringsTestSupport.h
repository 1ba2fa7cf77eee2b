#pragma once
// Helpers of the string tests, and Free Pascal's run-time library as their reference:
// the oracle program (fixtures/platform/fpc/stringsoracle.pas) is compiled once per
// test process and answers cases in xrprobe's line format, so both get the same cases.

#include "support/TestSupport.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace tlytest {

inline QString S(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// The message of the exception of class E that f raises, or "no error".
template <typename E, typename F>
QString messageOf(F f)
{
    try {
        f();
    } catch (const E& e) {
        return e.Message();
    }
    return QStringLiteral("no error");
}

// The compiled oracle's path; empty when fpc is not installed. Fails the test when
// the compiler is there but the program does not build.
inline QString stringsOracle()
{
    QString log;
    const QString program = fpcProgram(fixturePath(QStringLiteral("platform/fpc/stringsoracle.pas")), &log);
    EXPECT_TRUE(log.isEmpty()) << qPrintable(log);
    return program;
}

inline QStringList runStringsOracle(const QString& name, const QStringList& cases)
{
    QByteArray input;
    for (const QString& c : cases)
        input += c.toUtf8() + '\n';
    QStringList lines = runProgram(stringsOracle(), {name}, nullptr, input).split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// A failure compares by exception class only: Free Pascal words its messages its own way.
inline QString comparable(const QString& line)
{
    return line.startsWith(u'!') ? line.section(u':', 0, 0) : line;
}

// Runs the cases through xrprobe and the oracle and expects the same results.
inline void expectSameAsFreePascal(const QString& name, const QStringList& cases)
{
    const QStringList ours = runProbe(name, cases);
    const QStringList theirs = runStringsOracle(name, cases);
    ASSERT_EQ(ours.size(), cases.size());
    ASSERT_EQ(theirs.size(), cases.size());
    for (qsizetype i = 0; i < cases.size(); ++i)
        EXPECT_EQ(comparable(ours[i]), comparable(theirs[i]))
            << qPrintable(name) << " case: " << qPrintable(cases[i]);
}

} // namespace tlytest

#define TLY_REQUIRE_FPC()                                                 \
    do {                                                                  \
        if (tlytest::stringsOracle().isEmpty())                           \
            TLY_CHECKER_MISSING("fpc");                                   \
    } while (0)
