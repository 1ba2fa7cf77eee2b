/*
 * Cuts a bitmap into equal tiles that are stored opaque; the transparent colour is set only on the
 * copy handed out, so changing it also affects tiles added earlier.
 */
#include "platform/graphics/ImageList.h"

namespace rtl {

// Both sizes are at least 1, since with a width of 0 the loop in Add would not advance.
TImageList::TImageList(int width, int height) : width_(qMax(1, width)), height_(qMax(1, height)) {}

int TImageList::Add(const TBitmap& bitmap)
{
    if (bitmap.Height() < height_ || bitmap.Width() < width_)
        return -1;
    const int first = Count();
    for (int left = 0; left + width_ <= bitmap.Width(); left += width_) {
        TBitmap image = bitmap.Copy(TRect(left, 0, left + width_, height_));
        image.SetTransparent(false);
        images_.append(image);
    }
    return first;
}

TBitmap TImageList::Image(int index) const
{
    if (index < 0 || index >= Count())
        return {};
    TBitmap image = images_[index];
    if (transparentColor_ != clNone) {
        image.SetTransparent(true);
        image.SetTransparentColor(transparentColor_);
    }
    return image;
}

void TImageList::Draw(TCanvas& canvas, int x, int y, int index) const
{
    canvas.Draw(x, y, Image(index));
}

} // namespace rtl
