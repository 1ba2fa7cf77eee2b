#pragma once
// The platform's image list, as far as the button painter needs it: images of one
// size kept as bitmaps, with one transparent colour for all of them.

#include "platform/graphics/Bitmap.h"

#include <QVector>

namespace rtl {

class TImageList {
public:
    TImageList(int width = 16, int height = 16);

    int Width() const { return width_; }
    int Height() const { return height_; }
    int Count() const { return int(images_.size()); }

    // Pixels of this colour are not drawn; clNone means every image is opaque.
    TColor TransparentColor() const { return transparentColor_; }
    void SetTransparentColor(TColor color) { transparentColor_ = color; }
    // The threshold that the disabled look takes (0 means the default of 175).
    int GrayscaleFactor = 0;

    // Adds the bitmap cut into images of the list's size from the left (a narrower
    // rest is left out) and returns the index of the first; -1 when none fits.
    int Add(const TBitmap& bitmap);
    // Image index as a bitmap that draws with the list's transparency; empty when out of range.
    TBitmap Image(int index) const;
    // Draws image index with its top-left corner at (x, y); an index out of range draws nothing.
    void Draw(TCanvas& canvas, int x, int y, int index) const;

private:
    int width_;
    int height_;
    TColor transparentColor_ = clNone;
    QVector<TBitmap> images_;
};

} // namespace rtl
