#pragma once
// The rules of the page view without its widgets: the zoom steps of the menu and the
// mouse wheel, what a hyperlink of a report object does when it is clicked, and the
// strips of the hover frame around a link.

#include "platform/graphics/Geometry.h"

#include <QSize>
#include <QString>
#include <QVector>

// The zooms the menu offers, largest first.
inline constexpr int ZoomMenuSteps[] = {125, 100, 75, 50, 25, 10};
// The range the mouse wheel moves the zoom in, by five percent a notch.
inline constexpr int WheelZoomMin = 4;
inline constexpr int WheelZoomMax = 100;
inline constexpr int WheelZoomStep = 5;

enum class TZoomMove { In, Out, WheelUp, WheelDown };

// The zoom after one move from Zoom. In and Out take the next listed step above or
// below; from the largest (in), the smallest (out) or beyond them the zoom stays. The
// wheel moves by five percent within 4..100 and stays outside that range's direction.
int ZoomStep(int Zoom, TZoomMove Move);
// Zoom In and Zoom Out are offered exactly when they change the zoom.
bool ZoomInPossible(int Zoom);
bool ZoomOutPossible(int Zoom);

// The zoomed picture of a page picture of PageSize at Zoom percent, rounded as the
// platform rounds (halves to even).
QSize ZoomedPageSize(QSize PageSize, int Zoom);

// Where a rectangle of the page picture (PageSize, at 100 %) shows on its zoomed
// picture of ZoomedSize: the page is drawn there inside a frame, from (1, 1) over the
// zoomed size less four pixels, and the edges are rounded outwards.
rtl::TRect ZoomedPageRect(const rtl::TRect& Rect, QSize PageSize, QSize ZoomedSize);

// The position of a scroll bar that brings Near..Far (a found text's edges) into a view
// of Client pixels over Extent: a span beyond the view's end comes to its end, one
// before its start to its start; one in view leaves Position as it is.
int ScrollIntoView(int Position, int Client, int Extent, int Near, int Far);

// What clicking a report object's hyperlink does.
struct THyperlinkAction {
    enum TKind { None, Open, Ask };
    TKind Kind = None;
    // The address to open (Open), or the link as the question shows it (Ask).
    QString Url;
};

// Web and mail addresses (http, https, mailto) open at once, "www." with "https://" in
// front; an empty link does nothing; anything else (a file: address, a path, another
// scheme) could start a program, so the person is asked first.
THyperlinkAction HyperlinkAction(const QString& Link);

// The hover frame: four strips two pixels wide along the inside of Rect (top, bottom,
// left, right), which together invert the frame once.
QVector<rtl::TRect> HoverFrameStrips(const rtl::TRect& Rect);
