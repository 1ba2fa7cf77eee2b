/*
 * Checks that an image list cuts a wide bitmap into images of its own size and that drawing one of
 * them skips pixels of the transparent colour. The bitmaps come from strip, whose fuchsia bottom
 * rows are what the drawing test looks for on a white page.
 */
#include "platform/graphics/ImageList.h"
#include "support/GuiTestApplication.h"

#include <gtest/gtest.h>

using namespace rtl;

namespace {

// A strip of square images of the given colours, each with a fuchsia bottom row.
TBitmap strip(std::initializer_list<TColor> colours, int size)
{
    TBitmap bmp(int(colours.size()) * size, size);
    int left = 0;
    for (TColor c : colours) {
        bmp.Canvas().Brush() = {clFuchsia, TBrushStyle::bsSolid};
        bmp.Canvas().FillRect(TRect(left, 0, left + size, size));
        bmp.Canvas().Brush().Color = c;
        // Stops one row short of the first fill, so the fuchsia stays visible in row size - 1.
        bmp.Canvas().FillRect(TRect(left, 0, left + size, size - 1));
        left += size;
    }
    return bmp;
}

} // namespace

TEST(ImageList, AddCutsAStripIntoImagesOfTheListSize)
{
    TImageList list(4, 4);
    EXPECT_EQ(list.Add(strip({clRed, clLime, clBlue}, 4)), 0);
    EXPECT_EQ(list.Add(TBitmap(3, 4)), -1) << "narrower than one image";
    // The refused bitmap took up no index, so this image follows the strip's 0 to 2.
    EXPECT_EQ(list.Add(strip({clAqua}, 4)), 3);
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.Image(1).Pixel(0, 0), clLime);
    EXPECT_EQ(list.Image(3).Pixel(3, 2), clAqua);
    EXPECT_EQ(list.Image(2).Width(), 4);
    EXPECT_TRUE(list.Image(4).Empty());
    EXPECT_TRUE(list.Image(-1).Empty());
}

TEST(ImageList, DrawLeavesTheTransparentColourOut)
{
    struct Case {
        TColor transparent;
        TColor bottomRow;
    };
    for (const Case& c : {Case{clFuchsia, clWhite}, Case{clNone, clFuchsia}}) {
        TImageList list(4, 4);
        list.Add(strip({clRed, clBlue}, 4));
        list.SetTransparentColor(c.transparent);
        TBitmap page(10, 10);
        // Image 1 covers 2 to 5 in both directions, so its fuchsia row lands on y = 5.
        list.Draw(page.Canvas(), 2, 2, 1);
        list.Draw(page.Canvas(), 0, 0, 7);  // out of range: nothing
        EXPECT_EQ(page.Pixel(2, 2), clBlue);
        EXPECT_EQ(page.Pixel(5, 4), clBlue);
        EXPECT_EQ(page.Pixel(3, 5), c.bottomRow);
        EXPECT_EQ(page.Pixel(0, 0), clWhite);
        EXPECT_EQ(page.Pixel(6, 2), clWhite);
    }
}
