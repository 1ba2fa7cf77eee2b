#pragma once
// A page picture of the preview: a bitmap that pages are drawn into and objects are
// measured on, and whether the window shows it. The engine keeps to this, not to a
// widget, so that it formats and draws without QtWidgets; the viewer puts the
// bitmaps on screen.

#include "platform/graphics/Bitmap.h"

class TXRPageImage {
public:
    rtl::TBitmap Bitmap;
    bool Visible = true;

    TXRPageImage() = default;
    TXRPageImage(qint32 Width, qint32 Height) : Bitmap(Width, Height) {}

    rtl::TCanvas& Canvas() { return Bitmap.Canvas(); }
    qint32 Width() const { return Bitmap.Width(); }
    qint32 Height() const { return Bitmap.Height(); }
    // New pixels are white; existing ones keep their place.
    void SetSize(qint32 Width, qint32 Height) { Bitmap.SetSize(Width, Height); }
    // The page image takes the page's size; the position belongs to the window.
    void SetBounds(qint32 Left, qint32 Top, qint32 Width, qint32 Height)
    {
        Q_UNUSED(Left);
        Q_UNUSED(Top);
        SetSize(Width, Height);
    }
};
