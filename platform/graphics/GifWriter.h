#pragma once
// GIF files written through giflib: the image is reduced to at most 256 colours
// (an exact palette when it has no more, else a colour cube with dithering, each band
// of rows on its own).

#include "platform/rtl/Colors.h"

#include <QByteArray>
#include <QImage>

namespace rtl {

// The GIF bytes of an image; transparentColor other than clNone marks that colour
// transparent. EInvalidGraphicOperation when the encoder fails, EInterrupted when a
// signal asked the run to stop (looked at on every band of rows, rtl::ForEachBand).
QByteArray EncodeGif(const QImage& image, TColor transparentColor = clNone);

} // namespace rtl
