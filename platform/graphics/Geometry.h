#pragma once
// The platform's rectangle: four edges, the right and bottom ones outside the
// rectangle. Page and object arithmetic is written edge by edge, so the canvas takes
// this form rather than QRect (whose right() is inside).

#include <QPoint>
#include <QRect>
#include <QSize>
#include <climits>

namespace rtl {

struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    constexpr TRect() = default;
    constexpr TRect(int left, int top, int right, int bottom) : Left(left), Top(top), Right(right), Bottom(bottom) {}

    // Edges may come from files: an extent beyond an int stands at the nearest end of it.
    constexpr int Width() const { return extent(Left, Right); }
    constexpr int Height() const { return extent(Top, Bottom); }
    constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    constexpr bool Contains(int x, int y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
    constexpr TRect Inflated(int dx, int dy) const { return {Left - dx, Top - dy, Right + dx, Bottom + dy}; }
    constexpr TRect Offset(int dx, int dy) const { return {Left + dx, Top + dy, Right + dx, Bottom + dy}; }
    constexpr bool operator==(const TRect&) const = default;

    // QRect of the same pixels (an empty TRect gives an empty QRect).
    QRect ToQRect() const { return QRect(Left, Top, Width(), Height()); }
    static TRect FromQRect(const QRect& r) { return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()}; }

private:
    static constexpr int extent(int from, int to)
    {
        const qint64 d = qint64(to) - from;
        return d > INT_MAX ? INT_MAX : d < INT_MIN ? INT_MIN : int(d);
    }
};

// The common part of two rectangles; empty (all zero) when they do not meet.
TRect IntersectRect(const TRect& a, const TRect& b);

} // namespace rtl
