#include "xrreport/xrPageStream.h"

#include "platform/rtl/rtlEncoding.h"
#include "platform/rtl/rtlStreams.h"

void RaiseInvalidReportStructure()
{
    throw EInvalidReportStructure(InvalidReportStructureMessage);
}

void WriteStreamString(rtl::TStream& Stream, const QString& Text)
{
    Stream.WriteInt32(static_cast<qint32>(Text.size()));
    Stream.WriteBytes(rtl::Encode(Text, rtl::TTextEncoding::Utf16LE));
}

QString ReadStreamString(rtl::TStream& Stream, qint32 EngineMajor, qint32 Length)
{
    if (Length < 0)
        RaiseInvalidReportStructure();
    const qint64 size = EngineMajor < 3 ? qint64(Length) : qint64(Length) * 2;
    if (size > Stream.Remaining())
        RaiseInvalidReportStructure();
    const QByteArray bytes = Stream.ReadBytes(size);
    if (bytes.size() != size)
        RaiseInvalidReportStructure();
    return EngineMajor < 3 ? rtl::StringFromAnsi(bytes) : rtl::Decode(bytes, rtl::TTextEncoding::Utf16LE);
}

QString ReadPageString(rtl::TStream& Stream, qint32 EngineMajor)
{
    return ReadStreamString(Stream, EngineMajor, ReadPageInt32(Stream));
}

qint32 ReadPageInt32(rtl::TStream& Stream)
{
    if (Stream.Remaining() < 4)
        RaiseInvalidReportStructure();
    return Stream.ReadInt32();
}

quint8 ReadPageByte(rtl::TStream& Stream)
{
    if (Stream.Remaining() < 1)
        RaiseInvalidReportStructure();
    return Stream.ReadUInt8();
}

qint32 ReadPageInt32At(rtl::TStream& Stream, qint64 Offset)
{
    if (Offset < 0 || Offset + 4 > Stream.Size())
        RaiseInvalidReportStructure();
    Stream.SetPosition(Offset);
    return Stream.ReadInt32();
}
