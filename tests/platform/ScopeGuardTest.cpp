#include "platform/rtl/rtlScopeGuard.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

enum class TEnd { Normal, Raises };

// Runs a block guarded by a clean-up that counts its runs and may raise, and tells which
// error, if any, left the block.
std::string runGuarded(TEnd End, bool CleanUpRaises, bool Dismissed, int& CleanUps)
{
    try {
        rtl::TScopeGuard Guard([&] {
            ++CleanUps;
            if (CleanUpRaises)
                throw std::runtime_error("clean-up");
        });
        if (Dismissed)
            Guard.Dismiss();
        if (End == TEnd::Raises)
            throw std::runtime_error("block");
    } catch (const std::runtime_error& Error) {
        return Error.what();
    }
    return "none";
}

TEST(ScopeGuard, RunsItsCleanUpOnEveryWayOutAndKeepsTheFirstError)
{
    const struct {
        const char* Name;
        TEnd End;
        bool CleanUpRaises;
        bool Dismissed;
        int CleanUps;
        const char* Error;
    } Cases[] = {
        {"a block that ends normally", TEnd::Normal, false, false, 1, "none"},
        {"a block that raises", TEnd::Raises, false, false, 1, "block"},
        {"a clean-up that fails after a normal end raises its error", TEnd::Normal, true, false, 1, "clean-up"},
        {"a clean-up that fails while the block's error unwinds keeps that error", TEnd::Raises, true, false, 1,
         "block"},
        {"a dismissed guard does nothing", TEnd::Normal, true, true, 0, "none"},
        {"a dismissed guard lets the block's error through untouched", TEnd::Raises, true, true, 0, "block"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        int CleanUps = 0;
        EXPECT_EQ(runGuarded(Case.End, Case.CleanUpRaises, Case.Dismissed, CleanUps), Case.Error);
        EXPECT_EQ(CleanUps, Case.CleanUps);
    }
}

TEST(ScopeGuard, NestedGuardsCleanUpInReverseOrder)
{
    std::string Order;
    try {
        rtl::TScopeGuard Outer([&] { Order += "outer;"; });
        rtl::TScopeGuard Inner([&] { Order += "inner;"; });
        throw std::runtime_error("block");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(Order, "inner;outer;");
}

// A guard made while another error unwinds (in a destructor that error runs) ends its
// own scope normally: its clean-up's failure leaves that scope, and the outer error goes on.
struct TCleanUpInDestructor {
    std::string& Seen;
    ~TCleanUpInDestructor()
    {
        try {
            rtl::TScopeGuard Guard([] { throw std::runtime_error("clean-up"); });
        } catch (const std::runtime_error& Error) {
            Seen = Error.what();
        }
    }
};

TEST(ScopeGuard, AGuardInsideAnUnwindEndsAsOnANormalExit)
{
    std::string Seen, Error;
    try {
        TCleanUpInDestructor CleanUp{Seen};
        throw std::runtime_error("block");
    } catch (const std::runtime_error& E) {
        Error = E.what();
    }
    EXPECT_EQ(Seen, "clean-up");
    EXPECT_EQ(Error, "block");
}

} // namespace
