/*
 * Stores a label on a page as a counted text followed, only when the text is not empty, by its
 * look. The writer and the reader walk the same fields in the same order, so a change to one needs
 * the same change in the other and in the byte counts skipped by the anchored read. The anchored
 * functions return to a text already in the stream, learn its length and alignment, and overwrite
 * it with a value fitted to that length, so nothing behind it moves.
 */
#include "xrreport/model/xrLabelRecord.h"

#include "platform/rtl/rtlStreams.h"
#include "xrcommon/xrGraphicUtils.h"
#include "xrreport/model/xrPageStream.h"
#include "xrreport/model/xrReportUtils.h"

namespace {

// Puts the stream back where it was when the rewrite ends, however it ends.
class TKeepPosition {
public:
    explicit TKeepPosition(rtl::TStream& stream) : stream_(stream), position_(stream.Position()) {}
    ~TKeepPosition() { stream_.SetPosition(position_); }
    TKeepPosition(const TKeepPosition&) = delete;
    TKeepPosition& operator=(const TKeepPosition&) = delete;

private:
    rtl::TStream& stream_;
    qint64 position_;
};

void skipBytes(rtl::TStream& stream, qint64 count)
{
    if (stream.Remaining() < count)
        RaiseInvalidReportStructure(stream.Position());
    stream.SetPosition(stream.Position() + count);
}

} // namespace

void WriteLabelRecord(rtl::TStream& Stream, const QString& Text, const TLabelLook& Look, rtl::TColor Foreground)
{
    WriteStreamString(Stream, Text);
    // An empty text ends the record after its count, and ReadLabelRecord stops at the same point.
    if (Text.isEmpty())
        return;
    Stream.WriteValues(Look.FontSize, Look.FontStyle, Look.FontCharset);
    WriteStreamString(Stream, Look.FontName);
    Stream.WriteValues(Look.Angle, Look.Indent, Look.Align, Look.VertAlign, quint8(Look.WordWrap ? 1 : 0),
                       qint32(Foreground == rtl::clNone ? rtl::clWindowText : Foreground));
}

void ReadLabelRecord(rtl::TStream& Stream, qint32 EngineMajor, QString& Text, TLabelLook& Look, TReplayTexts* Spare)
{
    // Both strings are taken out before the reset so that their buffers can be reused below. With
    // an empty text they are not put back, and Look keeps its defaults.
    QString fontName = std::move(Look.FontName);
    QString foreground = std::move(Look.Foreground);
    Look = TLabelLook();
    ReadPageStringInto(Stream, EngineMajor, Text, Spare);
    if (Text.isEmpty())
        return;
    qint32 legacyColor = 0;
    // Layouts before 3 hold a colour index here, ahead of the font size, while later ones hold a
    // colour value at the end. Reading it at the wrong place would shift every field after it.
    if (EngineMajor < 3)
        legacyColor = ReadPageInt32(Stream);
    Look.FontSize = ReadPagePixels(Stream);
    Look.FontStyle = ReadPageInt32(Stream);
    Look.FontCharset = ReadPageInt32(Stream);
    ReadPageStringInto(Stream, EngineMajor, fontName);
    Look.FontName = std::move(fontName);
    Look.Angle = ReadPagePixels(Stream);
    Look.Indent = ReadPagePixels(Stream);
    Look.Align = ReadPageInt32(Stream);
    Look.VertAlign = ReadPageInt32(Stream);
    Look.WordWrap = ReadPageByte(Stream) != 0;
    SetColorHtml(foreground, EngineMajor >= 3 ? ReadPageInt32(Stream) : ColorIndexToColor(legacyColor));
    Look.Foreground = std::move(foreground);
}

QString ReadAnchoredText(rtl::TStream& Stream, qint64 StreamPos, qint32& Align)
{
    TKeepPosition keep(Stream);
    if (StreamPos < 0 || StreamPos > Stream.Size())
        RaiseInvalidReportStructure(StreamPos);
    Stream.SetPosition(StreamPos);
    // The 4 selects the layout with two bytes per character, the one WriteStreamString produces.
    // The text must not be empty, since only then does a look with an Align follow.
    const QString text = ReadPageString(Stream, 4);
    // Font size, style and character set, the font name, angle and indent lie between.
    skipBytes(Stream, 12);
    ReadPageString(Stream, 4);
    skipBytes(Stream, 8);
    Align = ReadPageInt32(Stream);
    return text;
}

QString FitAnchoredText(const QString& Value, qint32 Length, qint32 Align)
{
    if (Length <= 0)
        return QString();
    if (Value.size() >= Length) {
        QString cut = Value.left(Length);
        // Half a pair would leave an unpaired surrogate that no encoder can write.
        if (cut.back().isHighSurrogate()) {
            cut.chop(1);
            cut.append(u' ');
        }
        return cut;
    }
    // With Length 7 and "abcd" there are 3 blanks: centring puts 3 / 2 = 1 in front and 1 + 1 = 2
    // behind, so an odd blank goes to the right.
    const qint32 blanks = Length - qint32(Value.size());
    switch (Align) {
    case 1:
        return QString(blanks, u' ') + Value;
    case 2:
        return QString(blanks / 2, u' ') + Value + QString(blanks / 2 + blanks % 2, u' ');
    default:
        return Value + QString(blanks, u' ');
    }
}

void RewriteAnchoredText(rtl::TStream& Stream, qint64 StreamPos, const QString& Value)
{
    TKeepPosition keep(Stream);
    qint32 align = 0;
    const QString recorded = ReadAnchoredText(Stream, StreamPos, align);
    // ReadAnchoredText has put the stream back at the caller's position, so the anchor must be set
    // again before writing.
    Stream.SetPosition(StreamPos);
    WriteStreamString(Stream, FitAnchoredText(Value, qint32(recorded.size()), align));
}
