#pragma once
// The program's drawing and picture helpers: colours as HTML texts, darker and
// lighter shades, saving a picture in a chosen format, recognising a picture's kind
// from its first bytes, greying and printing a bitmap, the anisotropic mapping, the
// status bar gauge and the painter of the flat toolbar buttons.

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/DeviceMetrics.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/ImageList.h"
#include "platform/graphics/Picture.h"
#include "platform/rtl/rtlBoundedTable.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <array>
#include <utility>

namespace rtl {
class TStream;
}

// Picture kinds of SavePictureToFile; any other value saves the picture's own format.
inline constexpr int kPictureKindPng = 2;
inline constexpr int kPictureKindJpeg = 3;
inline constexpr int kPictureKindGif = 4;
inline constexpr int kPictureKindEmf = 5;

// "#RRGGBB" of the colour resolved to RGB; empty for clNone.
QString ColorToHtml(rtl::TColor color);
// Text := ColorToHtml(Color), left as it is when it holds that text already.
void SetColorHtml(QString& Text, rtl::TColor Color);
// "#RGB" or "#RRGGBB" after trimming and removing blanks; any other text, and a text
// whose digits are not hexadecimal, gives clNone (it never raises).
rtl::TColor HtmlToColor(const QString& text);
rtl::TColor DarkenColor(rtl::TColor color, quint8 amount);
rtl::TColor LightenColor(rtl::TColor color, quint8 amount);

// The file's bytes of the picture as the kind asks: PNG, JPEG, GIF, EMF, else its own.
QByteArray PictureFileBytes(const rtl::TPicture& picture, int kind);
QByteArray PictureFileBytes(const rtl::TBitmap& bitmap, int kind);
// The file written as an output of its own (rtl::WriteFileBytes).
void SavePictureToFile(const rtl::TPicture& picture, const QString& fileName, int kind);
void SavePictureToFile(const rtl::TBitmap& bitmap, const QString& fileName, int kind);

// What a picture's PNG or JPEG file is made from, as bytes: its format, size,
// resolution, offset, colour table and pixels. Equal keys encode to equal files.
// Empty for an image that carries texts or a colour space, which the key leaves out.
// Tables keep it as it is, for the pictures met lately (rtl::TBoundedTable): a
// cryptographic digest of a small picture costs more than drawing it.
QByteArray PicturePixelsKey(const QImage& Image);

// The last few images met, by their cache keys, each with what was made of it: an
// image's cache key names its pixels as they are and no other image's, ever, so the
// one bitmap of a shape drawn once is found again without its pixels being read. A
// fixed number of slots, the oldest taken for a new image: images met once (a field's
// picture read for each row) cost nothing that grows.
template <typename TValue, int Slots = 8>
class TxrRecentImages {
public:
    const TValue* Find(const QImage& Image) const
    {
        const qint64 key = Image.cacheKey();
        for (const TSlot& slot : slots_)
            if (slot.Used && slot.Key == key)
                return &slot.Value;
        return nullptr;
    }
    void Remember(const QImage& Image, TValue Value)
    {
        slots_[next_] = TSlot{Image.cacheKey(), std::move(Value), true};
        next_ = (next_ + 1) % Slots;
    }

private:
    struct TSlot {
        qint64 Key = 0;
        TValue Value{};
        bool Used = false;
    };
    std::array<TSlot, Slots> slots_{};
    int next_ = 0;
};

// Encoded bytes kept by what they were encoded from: an export that draws the same
// shape or check box on every row encodes its picture once. Holds at most MaxBytes of
// keys and bytes, the pictures met lately (rtl::TBoundedTable), so a report of pictures
// that all differ costs no more memory than a few of them. A key larger than a quarter
// of that is not looked up at all: such a picture's encoding costs far more than
// comparing its pixels, and it would fill the cache alone.
class TxrPictureBytesCache {
public:
    static constexpr qint64 DefaultMaxBytes = 4 << 20;
    explicit TxrPictureBytesCache(qint64 MaxBytes = DefaultMaxBytes) : table_(MaxBytes) {}

    // The bytes Encode() gives for Key: those it gave before for an equal key.
    template <typename TEncode>
    QByteArray Bytes(const QByteArray& Key, TEncode&& Encode)
    {
        if (!Keeps(Key.size()))
            return Encode();
        if (const QByteArray* found = table_.Find(Key))
            return *found;
        QByteArray encoded = Encode();
        table_.Insert(Key, encoded, encoded.size());
        return encoded;
    }
    // PictureFileBytes of the bitmap as a picture, in the kind (PNG or JPEG), found by
    // its PicturePixelsKey; a bitmap without one is encoded each time. The very image
    // met again lately (the one picture of a shape drawn once) is found without its key.
    QByteArray FileBytes(const rtl::TBitmap& Bitmap, int Kind);

private:
    // Whether a key of Size bytes is looked up.
    bool Keeps(qint64 Size) const { return Size <= table_.MaxBytes() / 4; }

    rtl::TBoundedTable<QByteArray> table_;
    // By image, the kind with the bytes; those of at most a 64th of the bound each.
    static constexpr qint64 RecentShare = 64;
    TxrRecentImages<std::pair<int, QByteArray>> images_;
};

// The picture class whose signature the stream holds at its position, or None;
// prefixLength is 8 when the picture follows the 8-byte prefix that starts 01 00 00 01.
// The stream's position is left where it was.
rtl::TGraphicClass GetGraphicClassFromStream(rtl::TStream& stream, int& prefixLength);

// Greys a 24-bit bitmap in place; other pixel formats stay as they are.
void BitmapToGrayscale(rtl::TBitmap& bitmap);

// The rectangle that PrintBitmap gives a bitmap of width x height on the printer
// page in the given mode (0 scaled by the resolutions, 1 fitted to the page, else 1:1).
rtl::TRect PrintBitmapRect(int width, int height, int mode, const rtl::TDeviceMetrics& metrics);
// Stretches the bitmap into that rectangle on the printer canvas (the current page).
void PrintBitmap(rtl::TCanvas& printerCanvas, const rtl::TBitmap& bitmap, int mode);

void SetAnisotropicMapMode(rtl::TCanvas& canvas, int windowExtX, int windowExtY, int viewportExtX,
                           int viewportExtY);

void DrawProgressGauge(rtl::TCanvas& canvas, const rtl::TRect& rect, int percent);

enum TxrControlEdgeType { efRect, efRoundRect, efEllipse, efRoundRectLeft, efRoundRectRight, efRoundRectTop,
                          efRoundRectBottom };
enum TxrButtonHilightMode { bhmNormal, bhmTextShadow, bhmTextGrey, bhmGlyphShadow };

// Paint states of a button.
inline constexpr int kPaintNormal = 0;
inline constexpr int kPaintHot = 1;
inline constexpr int kPaintPressed = 2;
inline constexpr int kPaintDisabled = 3;

// Draws the frame and face of one button part; rect comes back as the inner rectangle.
void DrawButtonFrame(rtl::TCanvas& canvas, rtl::TRect& rect, rtl::TColor color, rtl::TColor color2, bool flat,
                     bool transparent, bool shadowed, TxrControlEdgeType edgeType, int paintState);
void FillButtonGradient(rtl::TCanvas& canvas, const rtl::TRect& rect, rtl::TColor color, rtl::TColor color2,
                        TxrControlEdgeType edgeType, int paintState);
void DrawDropDownArrow(rtl::TCanvas& canvas, const rtl::TRect& rect, bool pressed, int dropDownWidth,
                       int paintState);
// The text, shortened with "..." until it fits maxWidth on the canvas.
QString EllipsizeText(const QString& text, rtl::TCanvas& canvas, int maxWidth);
int GlyphShiftForState(int paintState, TxrButtonHilightMode mode, int width, int height);
// Pixels neither black nor white become white or black by the threshold (0 means 175).
void MakeMonochromeMask(rtl::TBitmap& bitmap, int threshold);
// A picture drawn in the disabled look: its mask in button highlight at (x + 1, y + 1)
// and in button shadow at (x, y).
void DrawDisabledBitmap(rtl::TCanvas& canvas, int x, int y, const rtl::TBitmap& picture, int threshold);
// Image index of the list in the disabled look.
void DrawDisabledImage(const rtl::TImageList& images, rtl::TCanvas& canvas, int x, int y, int imageIndex,
                       int threshold);

// Everything a button face is painted from.
struct TxrSoftButtonFace {
    rtl::TColor Color = rtl::clBtnFace;
    rtl::TColor Color2 = rtl::clBtnFace;
    rtl::TColor FontColor = rtl::clBtnText;
    bool Flat = false;
    bool Transparent = false;
    bool Shadowed = false;
    bool ShowFocus = false;
    bool Focused = false;
    TxrControlEdgeType EdgeType = efRect;
    int PaintState = kPaintNormal;
    QString Caption;
    rtl::TBitmap Glyph;
    int NumGlyphs = 1;
    TxrButtonHilightMode HilightMode = bhmNormal;
    bool GlyphRight = false;
    bool DropDown = false;
    bool DroppedDown = false;
    bool SeparateDropDown = false;
    int DropDownWidth = 0;
    bool WordWrap = false;
    // The picture when Glyph is empty: image ImageIndex of Images (not owned).
    const rtl::TImageList* Images = nullptr;
    int ImageIndex = -1;
    int DisabledImageIndex = -1;
};

void DrawSoftButton(rtl::TCanvas& canvas, const rtl::TRect& rect, const TxrSoftButtonFace& face);
