// The probe registry, linked from its own library.
#include "tools/xrprobe/Probe.h"

#include <gtest/gtest.h>

namespace {

// The return type matters to the first test, which takes a qint64 out of the value with std::get.
probe::Value answer(const probe::Args&)
{
    return qint64(42);
}

} // namespace

TEST(ProbeRegistry, FindsARegisteredProbe)
{
    // A static is built once per process, so repeating the test in one run does not register the
    // name again, which would stop the program.
    static const probe::Registrar once("ProbeTestOnce", answer);
    const probe::Fn* fn = probe::find(QStringLiteral("ProbeTestOnce"));
    ASSERT_NE(fn, nullptr);
    EXPECT_EQ(std::get<qint64>((*fn)(probe::Args({}))), 42);
    EXPECT_EQ(probe::find(QStringLiteral("ProbeTestNone")), nullptr);
}

TEST(ProbeRegistryDeathTest, ADuplicateNameStopsTheProgram)
{
    // This style starts the test program anew for the child, where both registrations take place.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            probe::Registrar first("ProbeTestTwice", answer);
            probe::Registrar second("ProbeTestTwice", answer);
        },
        "probe ProbeTestTwice is registered twice");
}
