/*
 * Turns canvas calls into the records of an enhanced metafile, gathered in body_ in the order they
 * are drawn. Drawing methods first bring the player's pen, brush, font and modes in line with
 * state(), writing a record only for what differs from selected_, and then append their own
 * record. The constructor leaves zeroed room for the header at the front of body_; Finish adds the
 * end record and fills that room last, because the header holds the totals. Finish closes the
 * recording: a later record, or a second Finish, raises.
 */
#include "platform/graphics/EmfCanvas.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/QtCanvas.h"
#include "platform/graphics/TextWrap.h"

#include <QtEndian>
#include <cstring>

namespace rtl {

namespace {

enum : quint32 {
    EMR_HEADER = 1, EMR_POLYGON = 3, EMR_POLYLINE = 4, EMR_EOF = 14,
    EMR_SETWINDOWEXTEX = 9, EMR_SETWINDOWORGEX = 10, EMR_SETVIEWPORTEXTEX = 11, EMR_SETVIEWPORTORGEX = 12,
    EMR_SETMAPMODE = 17, EMR_SETBKMODE = 18, EMR_SETROP2 = 20, EMR_SETTEXTALIGN = 22,
    EMR_SETTEXTCOLOR = 24, EMR_SETBKCOLOR = 25, EMR_INTERSECTCLIPRECT = 30, EMR_SAVEDC = 33,
    EMR_RESTOREDC = 34, EMR_SELECTOBJECT = 37, EMR_CREATEPEN = 38, EMR_CREATEBRUSHINDIRECT = 39,
    EMR_ELLIPSE = 42, EMR_RECTANGLE = 43, EMR_ROUNDRECT = 44, EMR_EXTSELECTCLIPRGN = 75,
    EMR_STRETCHDIBITS = 81, EMR_EXTCREATEFONTINDIRECTW = 82, EMR_EXTTEXTOUTW = 84, EMR_ALPHABLEND = 114,
};

// Handles with the high bit set name stock objects, which a player has without a create record, so
// these two never go through objectHandle.
constexpr quint32 kNullBrush = 0x80000005;
constexpr quint32 kNullPen = 0x80000008;

// Builds a record's payload field by field in little-endian order, whatever the byte order of the
// machine.
struct Writer {
    QByteArray bytes;
    void u32(quint32 v)
    {
        char b[4];
        qToLittleEndian(v, b);
        bytes.append(b, 4);
    }
    void i32(qint32 v) { u32(quint32(v)); }
    void u16(quint16 v)
    {
        char b[2];
        qToLittleEndian(v, b);
        bytes.append(b, 2);
    }
    void u8(quint8 v) { bytes.append(char(v)); }
    void rect(const TRect& r)  // inclusive bounds as the records hold them
    {
        i32(r.Left);
        i32(r.Top);
        i32(r.Right);
        i32(r.Bottom);
    }
    // Fills up to a multiple of four: 6 bytes gain 2, and 8 bytes gain none thanks to the outer
    // remainder.
    void pad() { bytes.append(QByteArray((4 - bytes.size() % 4) % 4, '\0')); }
};

// The table is indexed by the numeric value of the mode, so its entries must stay in the order in
// which TPenMode declares its values.
int rop2Of(TPenMode mode)
{
    static const int codes[] = {1, 16, 11, 6, 13, 4, 14, 5, 12, 3, 15, 2, 9, 8, 7, 10};
    return codes[int(mode)];
}

int hatchOf(TBrushStyle style)
{
    switch (style) {
    case TBrushStyle::bsHorizontal: return 0;
    case TBrushStyle::bsVertical: return 1;
    case TBrushStyle::bsFDiagonal: return 2;
    case TBrushStyle::bsBDiagonal: return 3;
    case TBrushStyle::bsCross: return 4;
    case TBrushStyle::bsDiagCross: return 5;
    default: return 0;
    }
}

// The header's description: the program, then the picture's name.
QString headerDescription()
{
    return QStringLiteral("Tallyra Viewer") + QChar(0) + QStringLiteral("Page") + QChar(0) + QChar(0);
}

// The description as the header holds it, padded. Its size is fixed, so that the
// header's place at the front of the file is kept from the start and every record, a
// picture's rows among them, is written once, in its place.
QByteArray headerDescriptionBytes()
{
    Writer text;
    for (QChar c : headerDescription())
        text.u16(c.unicode());
    // The 21 characters, zeros included, take 42 bytes and are padded to 44, which makes the whole
    // header 108 + 44 = 152 bytes.
    text.pad();
    return text.bytes;
}

// The bytes that Finish writes ahead of the description; a field added or removed there must
// change this too.
constexpr quint32 kHeaderFixedSize = 108;
constexpr qsizetype kEofRecordSize = 20;

// Needs at least one point, since the search starts from points[0]. The result is inclusive: its
// right and bottom are the largest coordinates themselves.
TRect boundsOf(const QVector<QPoint>& points)
{
    TRect r(points[0].x(), points[0].y(), points[0].x(), points[0].y());
    for (const QPoint& p : points) {
        r.Left = qMin(r.Left, p.x());
        r.Top = qMin(r.Top, p.y());
        r.Right = qMax(r.Right, p.x());
        r.Bottom = qMax(r.Bottom, p.y());
    }
    return r;
}

} // namespace

// Sizes below 1 become 1, so that the inclusive bounds in the header, size - 1, never turn
// negative.
TEmfCanvas::TEmfCanvas(int width, int height)
    : width_(qMax(1, width)), height_(qMax(1, height)), body_(kHeaderFixedSize + headerDescriptionBytes().size(), '\0')
{
}

void TEmfCanvas::ensureOpen() const
{
    if (finished_)
        throw EInvalidGraphicOperation(QStringLiteral("The metafile is already finished"));
}

void TEmfCanvas::record(quint32 type, const QByteArray& payload)
{
    beginRecord(type, payload.size());
    body_ += payload;
}

// Starts a record whose payload the caller appends itself, in exactly payloadSize bytes and a
// multiple of four. The size field counts the 8 bytes of type and size as well, so a payload of 4
// gives 12; a player steps from record to record by it, and a wrong size loses everything after.
// Every record but the header passes through here, which keeps records_ right and refuses writing
// after Finish.
void TEmfCanvas::beginRecord(quint32 type, qint64 payloadSize)
{
    ensureOpen();
    Writer w;
    w.u32(type);
    w.u32(quint32(8 + payloadSize));
    body_ += w.bytes;
    ++records_;
}

// Gives the handle of an object, writing its create record on first use. Callers put a letter for
// the kind of object in front of the key, so that a pen, a brush and a font never share an entry.
quint32 TEmfCanvas::objectHandle(const QByteArray& key, quint32 createType, const QByteArray& logical)
{
    // Each distinct object is created once and kept until the end, so that a
    // restored device context never selects a deleted object.
    auto it = objects_.constFind(key);
    if (it != objects_.constEnd())
        return it.value();
    const quint32 handle = nextHandle_++;
    Writer w;
    w.u32(handle);
    w.bytes += logical;
    record(createType, w.bytes);
    objects_.insert(key, handle);
    return handle;
}

void TEmfCanvas::selectPen(bool none)
{
    const TPen& pen = state().pen;
    const TPenStyle style = EffectivePenStyle(pen);
    quint32 handle = kNullPen;
    if (!none && style != TPenStyle::psClear) {
        Writer w;
        w.u32(quint32(style));
        // A logical pen holds its width as a point of which only x counts, hence the zero after
        // it.
        w.i32(qMax(1, pen.Width));
        w.i32(0);
        w.u32(quint32(ColorToRGB(pen.Color)));
        handle = objectHandle(QByteArray("P") + w.bytes, EMR_CREATEPEN, w.bytes);
    }
    selectObject(handle, selected_.pen);
}

void TEmfCanvas::selectBrush(bool none)
{
    const TBrush& brush = state().brush;
    quint32 handle = kNullBrush;
    if (!none && brush.Style != TBrushStyle::bsClear) {
        Writer w;
        const bool hatched = HatchPattern(brush.Style) != nullptr;
        w.u32(hatched ? 2 : 0);
        w.u32(quint32(ColorToRGB(brush.Color)));
        // Solid brushes get 0 here, so that equal colours give equal keys and share one handle.
        w.u32(hatched ? quint32(hatchOf(brush.Style)) : 0);
        handle = objectHandle(QByteArray("B") + w.bytes, EMR_CREATEBRUSHINDIRECT, w.bytes);
    }
    selectObject(handle, selected_.brush);
}

// Records a selection only when the object differs from the one selected in its slot.
void TEmfCanvas::selectObject(quint32 handle, quint32& selected)
{
    if (handle == selected)
        return;
    Writer s;
    s.u32(handle);
    record(EMR_SELECTOBJECT, s.bytes);
    selected = handle;
}

// Writes the font as a LOGFONTW: five integers, eight single bytes and 32 characters of name, 20 +
// 8 + 64 = 92 bytes. The colour is no part of it; syncTextModes records that separately.
void TEmfCanvas::selectFont()
{
    const TFont& f = state().font;
    Writer w;
    w.i32(f.Height);
    w.i32(0);
    // The angle is written twice, for the line of text and for its characters, so that both turn
    // together.
    w.i32(f.Escapement);
    w.i32(f.Escapement);
    w.i32((f.Style & fsBold) ? 700 : 400);
    w.u8((f.Style & fsItalic) ? 1 : 0);
    w.u8((f.Style & fsUnderline) ? 1 : 0);
    w.u8((f.Style & fsStrikeOut) ? 1 : 0);
    w.u8(quint8(f.Charset));
    w.u8(0);
    w.u8(0);
    w.u8(0);
    w.u8(0);
    // At most 31 characters, so that the 32-character field always ends with a zero.
    QString face = f.Name.left(31);
    for (int i = 0; i < 32; ++i)
        w.u16(i < face.size() ? face.at(i).unicode() : 0);
    const quint32 handle = objectHandle(QByteArray("F") + w.bytes, EMR_EXTCREATEFONTINDIRECTW, w.bytes);
    selectObject(handle, selected_.font);
}

void TEmfCanvas::syncDrawingModes()
{
    const int rop = rop2Of(state().pen.Mode);
    if (rop != selected_.rop2) {
        Writer w;
        w.u32(quint32(rop));
        record(EMR_SETROP2, w.bytes);
        selected_.rop2 = rop;
    }
    if (state().bkMode != selected_.bkMode) {
        Writer w;
        w.u32(quint32(state().bkMode));
        record(EMR_SETBKMODE, w.bytes);
        selected_.bkMode = state().bkMode;
    }
    // Compared after conversion to RGB, so that two values of TColor that stand for one colour
    // write no second record.
    const TColor bk = ColorToRGB(state().bkColor);
    if (bk != selected_.bkColor) {
        Writer w;
        w.u32(quint32(bk));
        record(EMR_SETBKCOLOR, w.bytes);
        selected_.bkColor = bk;
    }
}

void TEmfCanvas::syncTextModes()
{
    syncDrawingModes();
    const TColor text = ColorToRGB(state().font.Color);
    if (text != selected_.textColor) {
        Writer w;
        w.u32(quint32(text));
        record(EMR_SETTEXTCOLOR, w.bytes);
        selected_.textColor = text;
    }
    selectFont();
}

void TEmfCanvas::doFillRect(const TRect& rect)
{
    // A rectangle drawn without a pen leaves its right and bottom edges out, so
    // it is recorded one pixel larger to cover the rectangle exactly.
    selectPen(true);
    selectBrush(false);
    syncDrawingModes();
    Writer w;
    // A fill from 0 to 10 should cover columns 0 to 9; without a pen, a rectangle recorded from 0
    // to 11 covers just those.
    w.rect(TRect(rect.Left, rect.Top, rect.Right + 1, rect.Bottom + 1));
    record(EMR_RECTANGLE, w.bytes);
}

// Selections must be recorded before the figure, as a player draws with what is selected at that
// moment. An open line uses no brush, so for it the selected brush is left alone.
void TEmfCanvas::prepareFigure(bool filled)
{
    selectPen(false);
    if (filled)
        selectBrush(false);
    syncDrawingModes();
}

// Writes only the geometry; the caller has to run prepareFigure first.
void TEmfCanvas::recordPoints(quint32 type, const QVector<QPoint>& points)
{
    Writer w;
    w.rect(boundsOf(points));
    w.u32(quint32(points.size()));
    for (const QPoint& p : points) {
        w.i32(p.x());
        w.i32(p.y());
    }
    record(type, w.bytes);
}

void TEmfCanvas::doRectangle(const TRect& bounds)
{
    prepareFigure(true);
    Writer w;
    w.rect(bounds);
    record(EMR_RECTANGLE, w.bytes);
}

void TEmfCanvas::doRoundRect(const TRect& bounds, int cornerWidth, int cornerHeight)
{
    prepareFigure(true);
    Writer w;
    w.rect(bounds);
    w.i32(cornerWidth);
    w.i32(cornerHeight);
    record(EMR_ROUNDRECT, w.bytes);
}

void TEmfCanvas::doEllipse(const TRect& bounds)
{
    prepareFigure(true);
    Writer w;
    w.rect(bounds);
    record(EMR_ELLIPSE, w.bytes);
}

void TEmfCanvas::doPolygon(const QVector<QPoint>& points)
{
    prepareFigure(true);
    recordPoints(EMR_POLYGON, points);
}

void TEmfCanvas::doPolyline(const QVector<QPoint>& points)
{
    prepareFigure(false);
    recordPoints(EMR_POLYLINE, points);
}

// Records the text with its own advance for each character, so that a player places the characters
// as measured here and not by its own font. The advances are expected to match the text one to
// one, since the record stores a single count for both.
void TEmfCanvas::doTextOut(QPoint reference, unsigned align, const QString& text, const QVector<int>& advances,
                           const TRect* clip, const TRect* opaque)
{
    syncTextModes();
    if (align != selected_.textAlign) {
        Writer a;
        a.u32(align);
        record(EMR_SETTEXTALIGN, a.bytes);
        selected_.textAlign = align;
    }
    int width = 0;
    for (int adv : advances)
        width += adv;
    const quint32 chars = quint32(text.size());
    // The string starts after the 76 bytes of fixed fields, counting the 8 of type and size. Its
    // length is rounded up to four: 5 characters take 10 bytes, padded to 12, so the advances
    // start at 88. The pad() after the characters must agree with this.
    const quint32 offString = 76;
    const quint32 stringBytes = (chars * 2 + 3) / 4 * 4;
    quint32 options = 0;
    TRect box;
    if (clip) {
        options |= ETO_CLIPPED;
        box = *clip;
    }
    // The record has one rectangle for both flags; when both are given, the opaque one is written.
    if (opaque) {
        options |= ETO_OPAQUE;
        box = *opaque;
    }
    Writer w;
    // The bounds reach a full width and height to each side of the reference point, because the
    // alignment decides on which side the text lies.
    w.rect(TRect(reference.x() - width, reference.y() - Measurer().Height(), reference.x() + width,
                 reference.y() + Measurer().Height()));
    w.u32(1);  // GM_COMPATIBLE
    w.u32(0);
    w.u32(0);
    w.i32(reference.x());
    w.i32(reference.y());
    w.u32(chars);
    w.u32(offString);
    w.u32(options);
    w.rect(box);
    w.u32(offString + stringBytes);
    for (QChar c : text)
        w.u16(c.unicode());
    w.pad();
    for (int adv : advances)
        w.i32(adv);
    record(EMR_EXTTEXTOUTW, w.bytes);
}

void TEmfCanvas::doDrawBitmap(const TRect& dest, const TBitmap& bitmap, const TRect& source, bool transparent)
{
    if (source.IsEmpty())
        return;
    syncDrawingModes();
    const int bitsPerPixel = transparent ? 32 : 24;
    // Rows are padded to four bytes: 5 pixels of 24 bits take 15 bytes, stored as 16. This must
    // match the rows that AppendDibRows writes, as the sizes in the record are computed from it
    // before any row exists.
    const quint32 stride = quint32((source.Width() * bitsPerPixel / 8 + 3) / 4 * 4);
    const quint32 bitsSize = stride * quint32(source.Height());
    Writer w;
    w.rect(TRect(dest.Left, dest.Top, dest.Right - 1, dest.Bottom - 1));
    if (transparent) {
        w.i32(dest.Left);
        w.i32(dest.Top);
        w.i32(dest.Width());
        w.i32(dest.Height());
        w.u8(0);    // AC_SRC_OVER
        w.u8(0);
        w.u8(255);  // no constant alpha on top of the pixels' own
        w.u8(1);    // AC_SRC_ALPHA
        // The source origin is 0, 0 here and in the other branch, because only the source part of
        // the bitmap is stored.
        w.i32(0);
        w.i32(0);
        // The identity transform; each float is copied bit by bit into an integer so that it is
        // written little-endian as well.
        for (float f : {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f}) {
            quint32 v;
            std::memcpy(&v, &f, sizeof v);
            w.u32(v);
        }
        w.u32(0);  // background colour of the source
        w.u32(0);  // DIB_RGB_COLORS
        // Offsets count from the start of the record: 108 bytes of fixed fields, then the 40-byte
        // bitmap header, so the pixels start at 148. The other branch has 80 + 40 = 120.
        w.u32(108);
        w.u32(40);
        w.u32(148);
        w.u32(bitsSize);
        w.i32(source.Width());
        w.i32(source.Height());
    } else {
        w.i32(dest.Left);
        w.i32(dest.Top);
        w.i32(0);
        w.i32(0);
        w.i32(source.Width());
        w.i32(source.Height());
        w.u32(80);  // the bitmap header follows the fixed part
        w.u32(40);
        w.u32(120);
        w.u32(bitsSize);
        w.u32(0);           // DIB_RGB_COLORS
        w.u32(0x00CC0020);  // SRCCOPY
        w.i32(dest.Width());
        w.i32(dest.Height());
    }
    // The bitmap header. A positive height means that the bottom row comes first, which is the
    // order AppendDibRows gives.
    w.u32(40);
    w.i32(source.Width());
    w.i32(source.Height());
    w.u16(1);
    w.u16(quint16(bitsPerPixel));
    w.u32(0);
    w.u32(bitsSize);
    w.i32(3780);
    w.i32(3780);
    w.u32(0);
    w.u32(0);
    // The rows go straight into the file, a band at a time, and the file has room for
    // them and the end record: a picture of many pages is never copied whole.
    body_.reserve(body_.size() + 8 + w.bytes.size() + qsizetype(bitsSize) + kEofRecordSize);
    // The size announced here already includes the rows, which are appended only below; bitsSize
    // has to equal what AppendDibRows adds.
    beginRecord(transparent ? EMR_ALPHABLEND : EMR_STRETCHDIBITS, w.bytes.size() + qint64(bitsSize));
    body_ += w.bytes;
    // The transparent colour becomes alpha 0 in a 32-bit bitmap that is alpha
    // blended (premultiplied, as the record wants it): players that know no
    // transparent blit still leave the page showing through.
    const auto bandPixels = [&bitmap, transparent](const TRect& band) {
        return transparent ? bitmap.MaskedImage(band)
                           : bitmap.Image().copy(band.ToQRect()).convertToFormat(QImage::Format_RGB32);
    };
    AppendDibRows(body_, source, transparent ? TDibPixels::Bgra : TDibPixels::Bgr, bandPixels);
}

// Keeps a copy of the selections beside the player's saved state. If pen A is selected at the save
// and pen B after it, the player is back at A on restoring; were selected_ still to say B, the
// next use of B would record nothing and draw with A.
void TEmfCanvas::onSaveDC()
{
    record(EMR_SAVEDC, {});
    savedSelections_.append(selected_);
}

void TEmfCanvas::onRestoreDC()
{
    Writer w;
    // Minus one means the state saved last, matching takeLast below.
    w.i32(-1);
    record(EMR_RESTOREDC, w.bytes);
    if (!savedSelections_.isEmpty())
        selected_ = savedSelections_.takeLast();
}

void TEmfCanvas::onClipIntersected(const TRect& logical)
{
    Writer w;
    w.rect(logical);
    record(EMR_INTERSECTCLIPRECT, w.bytes);
}

void TEmfCanvas::onClipReplaced()
{
    Writer w;
    w.u32(0);
    w.u32(5);  // RGN_COPY with no region: back to the whole device
    record(EMR_EXTSELECTCLIPRGN, w.bytes);
}

// Records the whole mapping afresh at each change. The mode goes first, because extents set while
// a fixed-scale mode is active are ignored.
void TEmfCanvas::onMappingChanged()
{
    const State& s = state();
    Writer mode;
    mode.u32(quint32(s.mapMode));
    record(EMR_SETMAPMODE, mode.bytes);
    Writer wo;
    wo.i32(s.windowOrg.x());
    wo.i32(s.windowOrg.y());
    record(EMR_SETWINDOWORGEX, wo.bytes);
    Writer vo;
    vo.i32(s.viewportOrg.x());
    vo.i32(s.viewportOrg.y());
    record(EMR_SETVIEWPORTORGEX, vo.bytes);
    if (s.mapMode == MM_ANISOTROPIC) {
        Writer we;
        we.i32(s.windowExt.width());
        we.i32(s.windowExt.height());
        record(EMR_SETWINDOWEXTEX, we.bytes);
        Writer ve;
        ve.i32(s.viewportExt.width());
        ve.i32(s.viewportExt.height());
        record(EMR_SETVIEWPORTEXTEX, ve.bytes);
    }
}

QByteArray TEmfCanvas::Finish()
{
    Writer eof;
    eof.u32(0);
    eof.u32(16);
    // The end record closes with its own size, so that a reader can find its start from the end of
    // the file.
    eof.u32(quint32(kEofRecordSize));
    record(EMR_EOF, eof.bytes);
    // Set only after the end record, which ensureOpen would otherwise refuse.
    finished_ = true;

    const QByteArray text = headerDescriptionBytes();
    const quint32 headerSize = kHeaderFixedSize + quint32(text.size());
    Writer h;
    h.u32(EMR_HEADER);
    h.u32(headerSize);
    // Bounds and frame are inclusive: a width of 97 gives bounds from 0 to 96 and a frame from 0
    // to 2540, one inch.
    h.rect(TRect(0, 0, width_ - 1, height_ - 1));
    // The frame in hundredths of a millimetre at 96 per inch.
    h.rect(TRect(0, 0, qRound((width_ - 1) * 2540.0 / 96), qRound((height_ - 1) * 2540.0 / 96)));
    h.u32(0x464D4520);
    h.u32(0x00010000);
    // body_ has held the header's room since the start, so its size is that of the whole file. The
    // header never passed through beginRecord, hence the one added to the record count.
    h.u32(quint32(body_.size()));
    h.u32(quint32(records_ + 1));
    // One past the highest handle given out, as the count of handles includes entry 0, which is
    // reserved.
    h.u16(quint16(nextHandle_));
    h.u16(0);
    h.u32(quint32(headerDescription().size()));
    h.u32(kHeaderFixedSize);
    h.u32(0);
    // A reference device of 960 x 960 pixels on 254 x 254 mm: exactly 96 per inch.
    h.i32(960);
    h.i32(960);
    h.i32(254);
    h.i32(254);
    h.u32(0);
    h.u32(0);
    h.u32(0);
    // The 254 mm from above again, in micrometres.
    h.i32(254000);
    h.i32(254000);
    h.bytes += text;
    // Fits exactly the room left by the constructor, since the description has the same size on
    // each call; a longer header would overwrite the first records.
    std::memcpy(body_.data(), h.bytes.constData(), size_t(h.bytes.size()));
    return body_;
}

void TEmfCanvas::SaveToFile(const QString& fileName)
{
    // Ends the recording, so a canvas can be saved once and not drawn on afterwards.
    WriteFileBytes(fileName, Finish());
}

} // namespace rtl
