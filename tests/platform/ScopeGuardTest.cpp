#include "platform/rtl/rtlScopeGuard.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>

using namespace rtl;

namespace {

struct TScopeCase {
    const char* Name;
    bool BodyFails;
    bool ActionFails;
    bool Dismissed;
    int ExpectedRuns;
    // What leaves the scope: "" nothing, else the message of the failure that does.
    const char* ExpectedFailure;
};

const TScopeCase ScopeCases[] = {
    {"NormalExitRuns", false, false, false, 1, ""},
    {"FailureRunsAndPasses", true, false, false, 1, "body"},
    {"DismissedNeverRuns", false, false, true, 0, ""},
    {"DismissedOnFailurePath", true, false, true, 0, "body"},
    {"ActionFailureOnNormalExitLeaves", false, true, false, 1, "action"},
    {"FirstFailureWins", true, true, false, 1, "body"},
};

void PrintTo(const TScopeCase& c, std::ostream* os)
{
    *os << c.Name;
}

class ScopeGuard : public ::testing::TestWithParam<TScopeCase> {};

TEST_P(ScopeGuard, RunsOnEveryExitUnlessDismissed)
{
    const TScopeCase& c = GetParam();
    int runs = 0;
    std::string failure;
    try {
        TScopeGuard guard([&] {
            ++runs;
            if (c.ActionFails)
                throw std::runtime_error("action");
        });
        if (c.Dismissed)
            guard.Dismiss();
        if (c.BodyFails)
            throw std::runtime_error("body");
    } catch (const std::runtime_error& e) {
        failure = e.what();
    }
    EXPECT_EQ(runs, c.ExpectedRuns);
    EXPECT_EQ(failure, c.ExpectedFailure);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScopeGuard, ::testing::ValuesIn(ScopeCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// A guard made while another failure unwinds (in a destructor run by it) counts that
// failure as its scope's surroundings: its own normal exit lets the action fail.
struct TCleanupInDestructor {
    std::string& Seen;
    ~TCleanupInDestructor()
    {
        try {
            TScopeGuard guard([] { throw std::runtime_error("action"); });
        } catch (const std::runtime_error& e) {
            Seen = e.what();
        }
    }
};

TEST(ScopeGuardNesting, GuardInsideAnUnwindRunsAsOnANormalExit)
{
    std::string seen, failure;
    try {
        TCleanupInDestructor cleanup{seen};
        throw std::runtime_error("outer");
    } catch (const std::runtime_error& e) {
        failure = e.what();
    }
    EXPECT_EQ(seen, "action");
    EXPECT_EQ(failure, "outer");
}

} // namespace
