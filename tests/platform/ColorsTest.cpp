/*
 * Checks that named and system colours resolve to plain RGB values, and that identifiers and
 * hexadecimal text convert to colours and back.
 */
#include "platform/rtl/Colors.h"
#include "platform/rtl/rtlExceptions.h"

#include <gtest/gtest.h>

using namespace rtl;

TEST(Colors, SystemColoursComeFromTheFixedTable)
{
    // Red sits in the lowest byte, so clRed is 0x0000FF. A system colour index without an entry,
    // here 200, gives 0.
    const TColor cases[][2] = {{clBtnFace, 0xC8D0D4}, {clWindowText, 0}, {clWindow, 0xFFFFFF},
                               {clHighlight, 0x6A240A}, {clBtnShadow, 0x808080}, {SystemColor(200), 0},
                               {clRed, 0x0000FF}, {clNone, 0xFFFFFF}};
    for (const auto& c : cases)
        EXPECT_EQ(ColorToRGB(c[0]), c[1]) << std::hex << c[0];
}

TEST(Colors, IdentifiersBothWays)
{
    EXPECT_EQ(ColorToString(clBtnFace), QStringLiteral("clBtnFace"));
    EXPECT_EQ(ColorToString(0x00FF8000), QStringLiteral("$00FF8000"));
    EXPECT_EQ(StringToColor(QStringLiteral("CLRED")), clRed);
    EXPECT_EQ(StringToColor(QStringLiteral("$00FF8000")), 0x00FF8000);
    EXPECT_THROW(StringToColor(QStringLiteral("reddish")), EConvertError);
}
