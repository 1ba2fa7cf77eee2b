/*
 * Works out the page view's numbers and decisions as plain functions of their arguments, with no
 * widget and no state kept between calls. The zoom functions rest on ZoomMenuSteps running from
 * largest to smallest. ZoomedPageRect expects the size of the zoomed picture, as ZoomedPageSize
 * gives it, and ScrollIntoView works along one axis, so each scroll bar needs its own call.
 */
#include "viewer/core/PageView.h"

#include "platform/rtl/rtlMath.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <iterator>

int ZoomStep(int Zoom, TZoomMove Move)
{
    switch (Move) {
    case TZoomMove::In: {
        // The smallest listed step above the zoom; none above the largest.
        int Next = Zoom;
        // The loop runs on to the end, so the last step still above the zoom wins: from 60 it
        // passes 125 and 100 and keeps 75.
        for (int Step : ZoomMenuSteps)
            if (Step > Zoom)
                Next = Step;
        return Next;
    }
    case TZoomMove::Out:
        for (int Step : ZoomMenuSteps)
            if (Step < Zoom)
                return Step;
        return Zoom;
    case TZoomMove::WheelUp:
        // The last notch is cut at the limit, 98 going to 100; a zoom already above it, such as
        // 125, is left alone and not pulled down.
        return Zoom < WheelZoomMax ? std::min(WheelZoomMax, Zoom + WheelZoomStep) : Zoom;
    case TZoomMove::WheelDown:
        return Zoom > WheelZoomMin ? std::max(WheelZoomMin, Zoom - WheelZoomStep) : Zoom;
    }
    return Zoom;
}

bool ZoomInPossible(int Zoom)
{
    return Zoom < ZoomMenuSteps[0];
}

bool ZoomOutPossible(int Zoom)
{
    return Zoom > *std::prev(std::end(ZoomMenuSteps));
}

QSize ZoomedPageSize(QSize PageSize, int Zoom)
{
    // The product is formed in double, so a fraction reaches the rounding: 50 percent of 101 is
    // 50.5 and gives 50.
    return QSize(int(rtl::Round(double(Zoom) * PageSize.width() / 100.0)),
                 int(rtl::Round(double(Zoom) * PageSize.height() / 100.0)));
}

rtl::TRect ZoomedPageRect(const rtl::TRect& Rect, QSize PageSize, QSize ZoomedSize)
{
    // An empty page size has no scale to divide by, so the rectangle comes back unscaled.
    if (PageSize.width() <= 0 || PageSize.height() <= 0)
        return Rect;
    const double X = double(ZoomedSize.width() - 4) / PageSize.width();
    const double Y = double(ZoomedSize.height() - 4) / PageSize.height();
    return rtl::TRect(1 + int(std::floor(Rect.Left * X)), 1 + int(std::floor(Rect.Top * Y)),
                      1 + int(std::ceil(Rect.Right * X)), 1 + int(std::ceil(Rect.Bottom * Y)));
}

int ScrollIntoView(int Position, int Client, int Extent, int Near, int Far)
{
    // With Client 100, Extent 500 and Position 0, the span 150..180 gives 80, which puts its end
    // at the view's end.
    if (Position < Far - Client)
        return std::min(Extent - Client, Far - Client);
    if (Near < Position)
        return std::max(0, Near);
    return Position;
}

THyperlinkAction HyperlinkAction(const QString& Link)
{
    const QString Text = Link.trimmed();
    if (Text.isEmpty())
        return {};
    if (Text.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        return {THyperlinkAction::Open, QStringLiteral("https://") + Text};
    // A drive letter also matches as a scheme, so "C:\a" yields the name "c" and is asked about,
    // as is text without a scheme.
    static const QRegularExpression Scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):"));
    const QRegularExpressionMatch Match = Scheme.match(Text);
    const QString Name = Match.hasMatch() ? Match.captured(1).toLower() : QString();
    if (Name == QLatin1String("http") || Name == QLatin1String("https") || Name == QLatin1String("mailto"))
        return {THyperlinkAction::Open, Text};
    return {THyperlinkAction::Ask, Text};
}

QVector<rtl::TRect> HoverFrameStrips(const rtl::TRect& R)
{
    // The side strips leave out the two rows at the top and bottom, since a corner inverted twice
    // would look untouched.
    return {
        rtl::TRect(R.Left, R.Top, R.Right, R.Top + 2),
        rtl::TRect(R.Left, R.Bottom - 2, R.Right, R.Bottom),
        rtl::TRect(R.Left, R.Top + 2, R.Left + 2, R.Bottom - 2),
        rtl::TRect(R.Right - 2, R.Top + 2, R.Right, R.Bottom - 2),
    };
}
