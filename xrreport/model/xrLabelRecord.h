#pragma once
// The record a label writes after its frame record in the page stream: the text as
// printed, then (for a text that is not empty) the look it is drawn with. The page
// replay and the exporters read it back into a plain label. Also the second pass's
// rewrite of a text that waited for the page count, in place and at its length.

#include "platform/rtl/Colors.h"

#include <QString>

namespace rtl {
class TStream;
}
class TReplayTexts;

// In front of a recorded value that the second pass completes.
inline const QString NeedCalcPrefix = QStringLiteral("NEED_CALC:");

// The look of a recorded text; the defaults are what a record with an empty text reads as.
struct TLabelLook {
    qint32 FontSize = 10;
    qint32 FontStyle = 0;  // 1 bold, 2 italic, 4 strike-out, 8 underline
    qint32 FontCharset = 1;
    QString FontName;
    qint32 Angle = 0;  // 0 to 359
    qint32 Indent = 0;
    qint32 Align = 0;
    qint32 VertAlign = 0;
    bool WordWrap = false;
    QString Foreground;  // colour text
};

// Writes in the current engine's layout; Foreground is the colour value of the look's
// colour text (clNone writes the window-text colour).
void WriteLabelRecord(rtl::TStream& Stream, const QString& Text, const TLabelLook& Look, rtl::TColor Foreground);
// Reads in the layout of engine major version EngineMajor; a short record raises XRR-00004,
// as does a font size, angle or indent beyond ±MaxPagePixels. Text, and the font name
// and colour Look holds on entry, are read into (see ReadPageStringInto): a replay
// that hands back what it read last keeps what repeats without a copy.
void ReadLabelRecord(rtl::TStream& Stream, qint32 EngineMajor, QString& Text, TLabelLook& Look,
                     TReplayTexts* Spare = nullptr);

// The recorded text at an anchor (the position of its count) and the record's Align.
QString ReadAnchoredText(rtl::TStream& Stream, qint64 StreamPos, qint32& Align);
// Value cut or padded with blanks to Length code units, by Align (1 right, 2 centred,
// else left). A cut never splits a surrogate pair: it falls one unit earlier and a
// blank keeps the length.
QString FitAnchoredText(const QString& Value, qint32 Length, qint32 Align);
// Writes Value fitted to the recorded length back at the anchor; the stream's
// position is kept, also on failure.
void RewriteAnchoredText(rtl::TStream& Stream, qint64 StreamPos, const QString& Value);
