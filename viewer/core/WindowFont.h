#pragma once
// The font of the viewer's windows and dialogs: Liberation Sans at 8 points, 11 pixels
// on the screen's 96 per inch. The design's Tahoma is absent here (fontconfig would
// give DejaVu Sans for it, wider), and the dialogs' layouts are measured with this one.

#include "platform/graphics/Graphics.h"

inline const QString WindowFontFamily = QStringLiteral("Liberation Sans");
inline constexpr int WindowFontPixels = 11;

inline rtl::TFont WindowFont()
{
    rtl::TFont Font;
    Font.Name = WindowFontFamily;
    Font.Height = -WindowFontPixels;
    return Font;
}
