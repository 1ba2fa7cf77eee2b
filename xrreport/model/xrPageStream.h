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

void WriteStreamString(rtl::TStream& Stream, const QString& Text);
// The characters of a string whose count the caller has read.
QString ReadStreamString(rtl::TStream& Stream, qint32 EngineMajor, qint32 Length);
// The same into Text, for a reader that replays records into one object per kind: Text
// is kept untouched when it holds these characters (a font name, a colour, a link
// mostly repeat), and its buffer takes them when it is Text's own and large enough.
void ReadStreamStringInto(rtl::TStream& Stream, qint32 EngineMajor, qint32 Length, QString& Text);
// The count and the characters.
QString ReadPageString(rtl::TStream& Stream, qint32 EngineMajor);
void ReadPageStringInto(rtl::TStream& Stream, qint32 EngineMajor, QString& Text);
// A value the stream's window holds is taken from there in place: a record's values
// are read by the million; only one outside the window costs a call.
qint32 ReadPageInt32Outside(rtl::TStream& Stream);
quint8 ReadPageByteOutside(rtl::TStream& Stream);
inline qint32 ReadPageInt32(rtl::TStream& Stream)
{
    uchar bytes[4];
    if (Stream.WindowBytes(sizeof bytes)) {
        Stream.Read(bytes, sizeof bytes);
        return qFromLittleEndian<qint32>(bytes);
    }
    return ReadPageInt32Outside(Stream);
}
inline quint8 ReadPageByte(rtl::TStream& Stream)
{
    uchar byte = 0;
    if (Stream.WindowBytes(1)) {
        Stream.Read(&byte, 1);
        return byte;
    }
    return ReadPageByteOutside(Stream);
}
// The int32 at Offset; the stream is left after it.
qint32 ReadPageInt32At(rtl::TStream& Stream, qint64 Offset);

inline constexpr qint32 MaxPagePixels = 32767;
// Value, when it lies within ±MaxPagePixels; else XRR-00004 at At.
qint32 CheckedPagePixels(qint64 Value, qint64 At);
// The int32 at the stream's position, within ±MaxPagePixels.
qint32 ReadPagePixels(rtl::TStream& Stream);
// The factor from the pixels a page was recorded in to this screen's: recorded per
// inch over screen per inch. XRR-00004 (no place) when either is no resolution.
double RecordScaleFactor(qint32 LoadedPerInch, qint32 ScreenPerInch);
// A record's rectangle, stored as left, right, top and bottom in the recorded pixels:
// each edge divided by its factor and rounded half to even. Every edge and both
// extents lie within ±MaxPagePixels, else XRR-00004 at the field that breaks it.
rtl::TRect ReadPageRect(rtl::TStream& Stream, double FactorX, double FactorY);
