#pragma once
// Strings and checked reads of the page stream. A page-stream string is an int32
// character count, then the characters: UTF-16 code units, or single bytes in the
// ANSI code page in records of engines before major version 3. Page streams come
// from other people's files, so every read is checked: a short read, a negative
// count or a count whose bytes pass the end stops the page with XRR-00004 at the
// offset of the value that failed.
//
// The values of a record obey one rule where the record is decoded: no page is wider
// or taller than MaxPagePixels (the cap of font heights too), so every coordinate,
// size, pen width, indent and angle a record holds lies within that many pixels
// either way. Sums and differences of record values then stay far inside 32 bits,
// and no drawing of a record covers more than a page. A value outside is XRR-00004
// at its own offset.

#include "platform/graphics/Geometry.h"
#include "platform/rtl/rtlStreams.h"
#include "xrreport/model/xrReportErrors.h"

#include <QString>
#include <QtEndian>
#include <memory>

void WriteStreamString(rtl::TStream& Stream, const QString& Text);
// Texts a replay handed out that whoever took them may still hold (an exporter keeps a
// page's cell texts until the page ends): a text that must be replaced while it is held
// is kept here, and the one kept longest ago comes back in its place, its buffer
// mostly let go by then. A record's text then costs no buffer made and freed.
class TReplayTexts {
public:
    TReplayTexts();
    ~TReplayTexts();
    TReplayTexts(const TReplayTexts&) = delete;
    TReplayTexts& operator=(const TReplayTexts&) = delete;

    // Text is kept and the oldest kept text takes its place; a long text is let go
    // instead, so that what is kept stays small.
    void Exchange(QString& Text);
    // Room a buffer made for a replayed text has at least: texts of one column differ
    // by a few characters from record to record.
    static constexpr qsizetype MinRoom = 32;

private:
    static constexpr std::size_t Count = 1024;
    static constexpr qsizetype MaxKept = 256;
    std::unique_ptr<QString[]> texts_;
    std::size_t next_ = 0;
};

// The characters of a string whose count the caller has read.
QString ReadStreamString(rtl::TStream& Stream, qint32 EngineMajor, qint32 Length);
// The same into Text, for a reader that replays records into one object per kind: Text
// is kept untouched when it holds these characters (a font name, a colour, a link
// mostly repeat), and its buffer takes them when it is Text's own and large enough.
// With Spare, a Text still held elsewhere is exchanged there for an older one first.
void ReadStreamStringInto(rtl::TStream& Stream, qint32 EngineMajor, qint32 Length, QString& Text,
                          TReplayTexts* Spare = nullptr);
// The count and the characters.
QString ReadPageString(rtl::TStream& Stream, qint32 EngineMajor);
void ReadPageStringInto(rtl::TStream& Stream, qint32 EngineMajor, QString& Text, TReplayTexts* Spare = nullptr);
// A value the stream's window holds is taken from there in place: a record's values
// are read by the million; only one outside the window costs a call.
qint32 ReadPageInt32Outside(rtl::TStream& Stream);
quint8 ReadPageByteOutside(rtl::TStream& Stream);
[[gnu::always_inline]] inline qint32 ReadPageInt32(rtl::TStream& Stream)
{
    uchar bytes[4];
    if (Stream.ReadFromWindow(bytes, sizeof bytes))
        return qFromLittleEndian<qint32>(bytes);
    return ReadPageInt32Outside(Stream);
}
[[gnu::always_inline]] inline quint8 ReadPageByte(rtl::TStream& Stream)
{
    uchar byte = 0;
    if (Stream.ReadFromWindow(&byte, 1))
        return byte;
    return ReadPageByteOutside(Stream);
}
// The int32 at Offset; the stream is left after it.
qint32 ReadPageInt32At(rtl::TStream& Stream, qint64 Offset);

inline constexpr qint32 MaxPagePixels = 32767;
// Value, when it lies within ±MaxPagePixels; else XRR-00004 at At.
qint32 CheckedPagePixels(qint64 Value, qint64 At);
// Value for a page record, which holds ±MaxPagePixels; else ERangeError naming the
// Property of the Object that gave it: the template's value, which no page can hold,
// is reported as the template's, never later as pages that cannot be read.
qint32 RecordablePixels(qint64 Value, const QString& Object, const char* Property);
// The int32 at the stream's position, within ±MaxPagePixels.
qint32 ReadPagePixels(rtl::TStream& Stream);
// The factor from the pixels a page was recorded in to this screen's: recorded per
// inch over screen per inch. XRR-00004 (no place) when either is no resolution.
double RecordScaleFactor(qint32 LoadedPerInch, qint32 ScreenPerInch);
// A record's rectangle, stored as left, right, top and bottom in the recorded pixels:
// each edge divided by its factor and rounded half to even. Every edge and both
// extents lie within ±MaxPagePixels, else XRR-00004 at the field that breaks it.
rtl::TRect ReadPageRect(rtl::TStream& Stream, double FactorX, double FactorY);
// Writes R as ReadPageRect reads it, once every edge and both extents are recordable
// pixels (RecordablePixels) of the Object: a rectangle no page holds is the
// template's error, named by its Left, Top, Width, Height, Right or Bottom.
void WritePageRect(rtl::TStream& Stream, const rtl::TRect& R, const QString& Object);
