#pragma once
// The outside programs that tests check results with, found on the path.

#include "support/TestSupport.h"

#include <QStandardPaths>
#include <QString>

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
