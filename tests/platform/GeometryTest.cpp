// The platform's rectangle: extents of edges from files, at the ends of an int.

#include "platform/graphics/Geometry.h"

#include <gtest/gtest.h>
#include <limits>

using namespace rtl;

TEST(Geometry, ExtentsBeyondAnIntStandAtItsEnds)
{
    constexpr int lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    // hi - lo is 2^32 - 1, which no int holds, so that extent stops at hi, and the reversed one
    // stops at lo. In the last row hi - 1 - (-1) is exactly hi, the largest extent that needs no
    // clamping.
    const struct {
        const char* name;
        TRect rect;
        int width, height;
    } cases[] = {
        {"plain", {10, 20, 110, 70}, 100, 50},
        {"inverted", {110, 70, 10, 20}, -100, -50},
        {"the whole int", {lo, lo, hi, hi}, hi, hi},
        {"the whole int backwards", {hi, hi, lo, lo}, lo, lo},
        {"just inside", {-1, 0, hi - 1, hi}, hi, hi},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.rect.Width(), c.width) << c.name;
        EXPECT_EQ(c.rect.Height(), c.height) << c.name;
    }
}
