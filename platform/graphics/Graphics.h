#pragma once
// The platform's drawing objects and the one abstract canvas that every page is
// drawn through (preview, printer, pictures, EMF). Coordinates are integer logical
// pixels; the rules are the platform's: right and bottom edges of filled figures are
// excluded, a line's end point is not drawn, text is placed from a reference point,
// fonts rotate counter-clockwise by their escapement in tenths of a degree.

#include "platform/rtl/Colors.h"
#include "platform/graphics/Geometry.h"
#include "platform/rtl/rtlExceptions.h"

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTransform>
#include <QVector>
#include <memory>
#include <optional>

namespace rtl {

RTL_DECLARE_EXCEPTION(EInvalidGraphic, Exception)
RTL_DECLARE_EXCEPTION(EInvalidGraphicOperation, Exception)

// Qt colours of our colour values: system colours resolved, always opaque.
QColor ToQColor(TColor color);
TColor FromQColor(const QColor& color);

class TBitmap;
class TFontMeasurer;
struct TTextLine;

// Font style bits as the templates store them: 1 bold, 2 italic, 4 underline, 8 strike-out.
enum TFontStyle : int { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = int;

inline constexpr int ANSI_CHARSET = 0;
inline constexpr int DEFAULT_CHARSET = 1;

// Pixel height of a font of the given points on the 96 per inch device.
int FontHeightFromPoints(int points);

struct TFont {
    QString Name = QStringLiteral("Arial");
    int Height = -11;  // pixels: negative is the character height, positive the cell height
    TColor Color = clWindowText;
    TFontStyles Style = 0;
    int Charset = DEFAULT_CHARSET;
    int Escapement = 0;   // tenths of a degree, counter-clockwise
    int Orientation = 0;  // tenths of a degree; follows the escapement on this platform

    int Size() const;  // points
    void SetSize(int points) { Height = FontHeightFromPoints(points); }
    bool operator==(const TFont&) const = default;
};

enum class TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum class TPenMode {
    pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot,
    pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor
};

struct TPen {
    TColor Color = clBlack;
    int Width = 1;
    TPenStyle Style = TPenStyle::psSolid;
    TPenMode Mode = TPenMode::pmCopy;
    bool operator==(const TPen&) const = default;
};

enum class TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };

struct TBrush {
    TColor Color = clWhite;
    TBrushStyle Style = TBrushStyle::bsSolid;
    bool operator==(const TBrush&) const = default;
};

// The 8 x 8 hatch pattern of a hatched brush style, one byte a row, bit 0x80 leftmost.
const unsigned char* HatchPattern(TBrushStyle style);

// Background modes.
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;

// Reference-point text alignment.
inline constexpr unsigned TA_LEFT = 0;
inline constexpr unsigned TA_RIGHT = 2;
inline constexpr unsigned TA_CENTER = 6;
inline constexpr unsigned TA_TOP = 0;
inline constexpr unsigned TA_BOTTOM = 8;
inline constexpr unsigned TA_BASELINE = 24;

// ExtTextOut options.
inline constexpr unsigned ETO_OPAQUE = 2;
inline constexpr unsigned ETO_CLIPPED = 4;

// DrawText formats.
inline constexpr unsigned DT_LEFT = 0x0;
inline constexpr unsigned DT_CENTER = 0x1;
inline constexpr unsigned DT_RIGHT = 0x2;
inline constexpr unsigned DT_VCENTER = 0x4;
inline constexpr unsigned DT_BOTTOM = 0x8;
inline constexpr unsigned DT_WORDBREAK = 0x10;
inline constexpr unsigned DT_SINGLELINE = 0x20;
inline constexpr unsigned DT_EXPANDTABS = 0x40;
inline constexpr unsigned DT_TABSTOP = 0x80;
inline constexpr unsigned DT_NOCLIP = 0x100;
inline constexpr unsigned DT_EXTERNALLEADING = 0x200;
inline constexpr unsigned DT_CALCRECT = 0x400;
inline constexpr unsigned DT_NOPREFIX = 0x800;

// Mapping modes.
inline constexpr int MM_TEXT = 1;
inline constexpr int MM_ANISOTROPIC = 8;

QFont ToQFont(const TFont& font);

// The abstract canvas. State (font, pen, brush, modes, clip, mapping) lives here;
// backends draw the primitives from it.
class TCanvas {
public:
    TCanvas();
    virtual ~TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    TFont& Font() { return state_.font; }
    TPen& Pen() { return state_.pen; }
    TBrush& Brush() { return state_.brush; }
    const TFont& Font() const { return state_.font; }
    const TPen& Pen() const { return state_.pen; }
    const TBrush& Brush() const { return state_.brush; }

    QPoint PenPos() const { return state_.penPos; }
    int BkMode() const { return state_.bkMode; }
    void SetBkMode(int mode) { state_.bkMode = mode == TRANSPARENT ? TRANSPARENT : OPAQUE; }
    TColor BkColor() const { return state_.bkColor; }
    void SetBkColor(TColor color) { state_.bkColor = color; }
    unsigned TextAlign() const { return state_.textAlign; }
    void SetTextAlign(unsigned align) { state_.textAlign = align; }

    // Mapping from logical to device pixels (the anisotropic mode of the platform).
    void SetMapMode(int mode);
    int MapMode() const { return state_.mapMode; }
    void SetWindowOrg(QPoint origin);
    void SetWindowExt(QSize extent);
    void SetViewportOrg(QPoint origin);
    void SetViewportExt(QSize extent);
    QTransform Transform() const;  // logical to device

    // Clipping: the clip is a device rectangle; none means the whole device.
    void IntersectClipRect(const TRect& logical);
    void SelectClipRect(const std::optional<TRect>& logical);
    std::optional<TRect> ClipRect() const { return state_.clip; }  // device pixels

    // The whole state, saved and restored as the platform's device context.
    int SaveDC();
    void RestoreDC(int saved = -1);

    void FillRect(const TRect& rect);
    void Rectangle(int left, int top, int right, int bottom);
    void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
    void RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight);
    void Ellipse(int left, int top, int right, int bottom);
    void Polygon(const QVector<QPoint>& points);
    void Polyline(const QVector<QPoint>& points);
    void MoveTo(int x, int y);
    void LineTo(int x, int y);

    void TextOut(int x, int y, const QString& text);
    void ExtTextOut(int x, int y, unsigned options, const TRect* rect, const QString& text);
    // The platform's boxed text: word break, single line, alignment, tabs, prefix,
    // calculate-rectangle mode; the text ends at its first NUL. Returns the text's
    // height (with DT_VCENTER or DT_BOTTOM the offset from the top to its bottom).
    int DrawText(const QString& text, TRect& rect, unsigned format);
    int TextWidth(const QString& text);
    int TextHeight(const QString& text);
    QSize TextExtent(const QString& text);
    TFontMeasurer& Measurer();

    void Draw(int x, int y, const TBitmap& bitmap);
    void StretchDraw(const TRect& rect, const TBitmap& bitmap);
    // Copies part of a bitmap, always opaque.
    void CopyRect(const TRect& dest, const TBitmap& bitmap, const TRect& source);

    // Pixels exist on raster devices only; elsewhere reads give clNone and writes do nothing.
    virtual TColor Pixel(int x, int y) const;
    virtual void SetPixel(int x, int y, TColor color);
    virtual bool IsRasterDevice() const { return false; }
    virtual bool IsPrinter() const { return false; }

protected:
    struct State {
        TFont font;
        TPen pen;
        TBrush brush;
        QPoint penPos;
        int bkMode = OPAQUE;
        TColor bkColor = clWhite;
        unsigned textAlign = TA_LEFT | TA_TOP;
        int mapMode = MM_TEXT;
        QPoint windowOrg, viewportOrg;
        QSize windowExt{1, 1}, viewportExt{1, 1};
        std::optional<TRect> clip;
    };
    const State& state() const { return state_; }

    // Primitives in logical coordinates; the state says how to draw.
    virtual void doFillRect(const TRect& rect) = 0;
    virtual void doRectangle(const TRect& bounds) = 0;
    virtual void doRoundRect(const TRect& bounds, int cornerWidth, int cornerHeight) = 0;
    virtual void doEllipse(const TRect& bounds) = 0;
    virtual void doPolygon(const QVector<QPoint>& points) = 0;
    virtual void doPolyline(const QVector<QPoint>& points) = 0;
    // One line of text at a reference point with integer advances per code unit.
    virtual void doTextOut(QPoint reference, unsigned align, const QString& text,
                           const QVector<int>& advances, const TRect* clip, const TRect* opaque) = 0;
    virtual void doDrawBitmap(const TRect& dest, const TBitmap& bitmap, const TRect& source, bool transparent) = 0;
    // Notifications for backends that record the state (EMF).
    virtual void onSaveDC() {}
    virtual void onRestoreDC() {}
    virtual void onClipIntersected(const TRect& logical) { Q_UNUSED(logical) }
    virtual void onClipReplaced() {}
    virtual void onMappingChanged() {}

private:
    void setExtent(QSize& target, QSize extent);
    void drawPrefixUnderline(const TTextLine& line, int x, int baseline, const TRect* clip);

    State state_;
    QVector<State> saved_;
    std::unique_ptr<TFontMeasurer> measurer_;
};

} // namespace rtl
