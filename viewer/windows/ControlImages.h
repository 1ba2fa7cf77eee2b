#pragma once
// The pictures of the viewer's tool buttons and menu items: 16 x 16, drawn here (the
// program ships no picture files), in one image list per background colour so that
// their smoothed edges blend into the face they are drawn on.

#include "platform/graphics/ImageList.h"

#include <QIcon>

enum TControlImage {
    ciFirst,
    ciPrevious,
    ciNext,
    ciLast,
    ciOpen,
    ciClose,
    ciRefresh,
    ciExport,
    ciCopy,
    ciPrint,
    ciEdge,
    ciInfo,
    ciFind,
    ciEdit,
    ciTemplate,      // 14: a report template (.drq) in the recent reports
    ciStaticReport,  // 15: a static report (.srq)
    ciHelp,
    ciControlImageCount
};

// Every picture, in the order above, blended on Background, then every picture again
// in its disabled look (grey, lighter) at the index plus DisabledControlImage; the
// list's transparent colour marks the pixels the pictures leave empty.
inline constexpr int DisabledControlImage = ciControlImageCount;
rtl::TImageList MakeControlImages(rtl::TColor Background);
// One picture for a menu item.
QIcon ControlImageIcon(TControlImage Image);
// The program's own picture: a report page under a magnifier, 16 to 64 pixels.
QIcon ProgramIcon();
