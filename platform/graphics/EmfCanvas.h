#pragma once
// A canvas that records an enhanced metafile (EMF) from the published record
// format: header, pens, brushes and fonts as GDI objects, the drawing records the
// canvas uses, stretched bitmaps (alpha blended where a colour is transparent) and
// the end record. One logical pixel is one device pixel of a 96 per inch reference
// device.

#include "platform/graphics/Graphics.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVector>

namespace rtl {

class TEmfCanvas : public TCanvas {
public:
    TEmfCanvas(int width, int height);

    // The finished file: the end record is added and the header filled in. The
    // canvas takes no more drawing afterwards.
    QByteArray Finish();
    void SaveToFile(const QString& fileName);
    int RecordCount() const { return records_; }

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
    void onSaveDC() override;
    void onRestoreDC() override;
    void onClipIntersected(const TRect& logical) override;
    void onClipReplaced() override;
    void onMappingChanged() override;

private:
    struct Selected {
        quint32 pen = 0x80000007;    // BLACK_PEN
        quint32 brush = 0x80000000;  // WHITE_BRUSH
        quint32 font = 0x8000000D;   // SYSTEM_FONT
        TColor textColor = 0;
        TColor bkColor = 0xFFFFFF;
        int bkMode = OPAQUE;
        unsigned textAlign = 0;
        int rop2 = 13;  // R2_COPYPEN
    };

    void record(quint32 type, const QByteArray& payload);
    // A record's type and size, its payload of PayloadSize bytes appended to body_ next.
    void beginRecord(quint32 type, qint64 payloadSize);
    quint32 objectHandle(const QByteArray& key, quint32 createType, const QByteArray& logical);
    void selectPen(bool none);
    void selectBrush(bool none);
    void selectFont();
    void selectObject(quint32 handle, quint32& selected);
    void syncDrawingModes();
    void prepareFigure(bool filled);
    void recordPoints(quint32 type, const QVector<QPoint>& points);
    void syncTextModes();
    void ensureOpen() const;

    int width_;
    int height_;
    // The file as it is made: the header's place, then the records.
    QByteArray body_;
    int records_ = 0;
    quint32 nextHandle_ = 1;
    QHash<QByteArray, quint32> objects_;
    Selected selected_;
    QVector<Selected> savedSelections_;
    bool finished_ = false;
};

} // namespace rtl
