#pragma once
// The canvas over QPainter: on a QImage (preview, pictures), where lines of one pixel
// and rectangle outlines are set pixel by pixel with the platform's rules and the 16
// raster modes; or on a painter that the caller holds (a QPrinter page), where the
// same figures are drawn as vectors in copy mode.

#include "platform/graphics/Graphics.h"

#include <QImage>
#include <QPainter>
#include <functional>

namespace rtl {

class TQtCanvas : public TCanvas {
public:
    // Draws into the image; the image may be resized between calls.
    explicit TQtCanvas(QImage* image);
    // Draws through a painter that stays active for the canvas's life (a printer page).
    // The painter's own transform maps the canvas's device pixels.
    TQtCanvas(QPainter* painter, bool isPrinter);

    TColor Pixel(int x, int y) const override;
    void SetPixel(int x, int y, TColor color) override;
    bool IsRasterDevice() const override;
    bool IsPrinter() const override { return printer_; }

protected:
    void doFillRect(const TRect& rect) override;
    void doRectangle(const TRect& bounds) override;
    void doRoundRect(const TRect& bounds, int cornerWidth, int cornerHeight) override;
    void doEllipse(const TRect& bounds) override;
    void doPolygon(const QVector<QPoint>& points) override;
    void doPolyline(const QVector<QPoint>& points) override;
    void doTextOut(QPoint reference, unsigned align, const QString& text, const QVector<int>& advances,
                   const TRect* clip, const TRect* opaque) override;
    void doDrawBitmap(const TRect& dest, const TBitmap& bitmap, const TRect& source, bool transparent) override;

private:
    void paint(const std::function<void(QPainter&)>& draw, bool usePenMode);
    bool pixelExact() const;
    bool rasterModes() const;
    QPen qtPen() const;
    QBrush qtBrush(const TBrush& brush) const;
    void plotLine(QPoint from, QPoint to, int& styleStep);
    void plot(int x, int y, TColor color);
    void fillDevice(const QRect& rect, TColor color);
    void drawOutline(const TRect& bounds);

    QImage* image_ = nullptr;
    QPainter* external_ = nullptr;
    QTransform base_;
    bool printer_ = false;
};

// The platform's effective pen style: a styled pen wider than one pixel draws solid.
TPenStyle EffectivePenStyle(const TPen& pen);
// The dash pattern of a one-pixel styled pen in pixels (on, off, ...); empty for solid.
QVector<int> PenDashPattern(TPenStyle style);

} // namespace rtl
