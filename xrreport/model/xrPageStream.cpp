#include "xrreport/model/xrPageStream.h"

#include "platform/rtl/rtlMath.h"

#include "platform/rtl/rtlEncoding.h"
#include "platform/rtl/rtlStreams.h"

#include <QSysInfo>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>

void RaiseInvalidReportStructure(qint64 Offset)
{
    throw EInvalidReportStructure(InvalidReportStructureMessage, Offset);
}

void WriteStreamString(rtl::TStream& Stream, const QString& Text)
{
    Stream.WriteInt32(static_cast<qint32>(Text.size()));
    // The text's own code units are the bytes on a little-endian machine.
    if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian)
        Stream.WriteBuffer(Text.constData(), Text.size() * 2);
    else
        Stream.WriteBytes(rtl::Encode(Text, rtl::TTextEncoding::Utf16LE));
}

TReplayTexts::TReplayTexts() : texts_(std::make_unique<QString[]>(Count)) {}

TReplayTexts::~TReplayTexts() = default;

void TReplayTexts::Exchange(QString& Text)
{
    if (Text.capacity() > MaxKept) {
        Text = QString();
        return;
    }
    std::swap(Text, texts_[next_]);
    next_ = (next_ + 1) % Count;
}

void ReadStreamStringInto(rtl::TStream& Stream, qint32 EngineMajor, qint32 Length, QString& Text,
                          TReplayTexts* Spare)
{
    // The count stands just before the characters.
    const qint64 at = Stream.Position() - 4;
    if (Length < 0)
        RaiseInvalidReportStructure(at);
    const qint64 size = EngineMajor < 3 ? qint64(Length) : qint64(Length) * 2;
    // Characters in a window the stream holds are taken from there: their code units
    // are the bytes on a little-endian machine.
    if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        if (const char* bytes = EngineMajor >= 3 ? Stream.WindowBytes(size) : nullptr) {
            if (Text.size() == Length && std::memcmp(Text.constData(), bytes, size_t(size)) == 0) {
                Stream.SkipInWindow(size);
                return;
            }
            if (Spare && !Text.isDetached())
                Spare->Exchange(Text);
            if (Text.isDetached() && Text.capacity() >= Length) {
                Text.resize(Length);
            } else if (Spare) {
                Text = QString();
                Text.reserve(std::max(qsizetype(Length), TReplayTexts::MinRoom));
                Text.resize(Length);
            } else {
                Text = QString(Length, Qt::Uninitialized);
            }
            // Taken from the window by the read itself, which moves past them.
            if (size > 0)
                Stream.Read(Text.data(), size);
            return;
        }
    }
    if (size > Stream.Remaining())
        RaiseInvalidReportStructure(at);
    const QByteArray bytes = Stream.ReadBytes(size);
    if (bytes.size() != size)
        RaiseInvalidReportStructure(at);
    Text = EngineMajor < 3 ? rtl::StringFromAnsi(bytes) : rtl::Decode(bytes, rtl::TTextEncoding::Utf16LE);
}

QString ReadStreamString(rtl::TStream& Stream, qint32 EngineMajor, qint32 Length)
{
    // Empty but not null, as a read of no characters has always given.
    QString text(0, Qt::Uninitialized);
    ReadStreamStringInto(Stream, EngineMajor, Length, text);
    return text;
}

QString ReadPageString(rtl::TStream& Stream, qint32 EngineMajor)
{
    return ReadStreamString(Stream, EngineMajor, ReadPageInt32(Stream));
}

void ReadPageStringInto(rtl::TStream& Stream, qint32 EngineMajor, QString& Text, TReplayTexts* Spare)
{
    ReadStreamStringInto(Stream, EngineMajor, ReadPageInt32(Stream), Text, Spare);
}

// A short read is the stream's end: the values of a record are read without asking a
// page file for its size each time (that is a system call per value).
qint32 ReadPageInt32Outside(rtl::TStream& Stream)
{
    uchar bytes[4];
    const qint64 at = Stream.Position();
    if (Stream.Read(bytes, sizeof bytes) != qint64(sizeof bytes))
        RaiseInvalidReportStructure(at);
    return qFromLittleEndian<qint32>(bytes);
}

quint8 ReadPageByteOutside(rtl::TStream& Stream)
{
    uchar byte = 0;
    const qint64 at = Stream.Position();
    if (Stream.Read(&byte, 1) != 1)
        RaiseInvalidReportStructure(at);
    return byte;
}

qint32 ReadPageInt32At(rtl::TStream& Stream, qint64 Offset)
{
    if (Offset < 0 || Offset + 4 > Stream.Size())
        RaiseInvalidReportStructure(Offset);
    Stream.SetPosition(Offset);
    return Stream.ReadInt32();
}

qint32 CheckedPagePixels(qint64 Value, qint64 At)
{
    if (Value < -MaxPagePixels || Value > MaxPagePixels)
        RaiseInvalidReportStructure(At);
    return qint32(Value);
}

qint32 RecordablePixels(qint64 Value, const QString& Object, const char* Property)
{
    if (Value < -MaxPagePixels || Value > MaxPagePixels)
        rtl::RaiseValueRangeError(double(Value), Object + u'.' + QLatin1String(Property),
                                  QString::number(-MaxPagePixels), QString::number(MaxPagePixels));
    return qint32(Value);
}

qint32 ReadPagePixels(rtl::TStream& Stream)
{
    const qint64 at = Stream.Position();
    return CheckedPagePixels(ReadPageInt32(Stream), at);
}

double RecordScaleFactor(qint32 LoadedPerInch, qint32 ScreenPerInch)
{
    const double k = double(LoadedPerInch) / double(ScreenPerInch);
    if (!std::isfinite(k) || k <= 0)
        RaiseInvalidReportStructure(-1);
    return k;
}

namespace {

// A recorded edge in this screen's pixels; At is where it was recorded.
qint32 scaledEdge(qint32 recorded, double k, qint64 at)
{
    // Pages mostly replay on the screen they were recorded for.
    const double v = k == 1.0 ? double(recorded) : std::nearbyint(double(recorded) / k);
    if (!(v >= -MaxPagePixels && v <= MaxPagePixels))
        RaiseInvalidReportStructure(at);
    return qint32(v);
}

} // namespace

rtl::TRect ReadPageRect(rtl::TStream& Stream, double FactorX, double FactorY)
{
    const qint64 at = Stream.Position();
    qint32 edges[4];
    uchar bytes[16];
    // The four edges mostly lie in the window together: they are taken with one read.
    const bool together = Stream.ReadFromWindow(bytes, sizeof bytes);
    for (int i = 0; i < 4; ++i) {
        const qint32 recorded = together ? qFromLittleEndian<qint32>(bytes + 4 * i) : ReadPageInt32(Stream);
        edges[i] = scaledEdge(recorded, i < 2 ? FactorX : FactorY, at + 4 * i);
    }
    const qint32 left = edges[0], right = edges[1], top = edges[2], bottom = edges[3];
    CheckedPagePixels(qint64(right) - left, at + 4);
    CheckedPagePixels(qint64(bottom) - top, at + 12);
    return rtl::TRect(left, top, right, bottom);
}

void WritePageRect(rtl::TStream& Stream, const rtl::TRect& R, const QString& Object)
{
    RecordablePixels(R.Left, Object, "Left");
    RecordablePixels(R.Top, Object, "Top");
    RecordablePixels(qint64(R.Right) - R.Left, Object, "Width");
    RecordablePixels(qint64(R.Bottom) - R.Top, Object, "Height");
    RecordablePixels(R.Right, Object, "Right");
    RecordablePixels(R.Bottom, Object, "Bottom");
    Stream.WriteValues(qint32(R.Left), qint32(R.Right), qint32(R.Top), qint32(R.Bottom));
}
