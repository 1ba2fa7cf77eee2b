#pragma once
// A page picture of the preview: the bitmap a page is drawn into, whether the viewer
// shows it, and the canvas over it. The engine draws pages into these without any
// window class, so a formatting run works headless; the viewer puts their bitmaps
// on screen.

#include "platform/graphics/Bitmap.h"

struct TxrPageImage {
    rtl::TBitmap Picture;
    bool Visible = true;

    TxrPageImage() = default;
    TxrPageImage(int Width, int Height) : Picture(Width, Height) {}

    int Width() const { return Picture.Width(); }
    int Height() const { return Picture.Height(); }
    // New pixels are white; existing ones keep their place.
    void SetSize(int Width, int Height) { Picture.SetSize(Width, Height); }
    rtl::TCanvas& Canvas() { return Picture.Canvas(); }
};
