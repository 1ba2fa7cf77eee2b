#pragma once
// What the tests of the data options share: a fixture with the GUI application that
// reports need, and the message of a raised error.

#include "platform/rtl/rtlExceptions.h"
#include "support/GuiTestApplication.h"

#include <QString>
#include <functional>
#include <gtest/gtest.h>

namespace datatest {

struct ReportTest : ::testing::Test {
    ReportTest() { tlytest::ensureGuiApplication(); }
};

// The message of the platform exception that action raises, or "<no error>".
inline QString messageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const rtl::Exception& e) {
        return e.Message();
    }
    return QStringLiteral("<no error>");
}

} // namespace datatest
