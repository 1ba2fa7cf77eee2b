#include "xrreport/model/xrPageStream.h"

#include "platform/rtl/rtlEncoding.h"
#include "platform/rtl/rtlStreams.h"

#include <QSysInfo>
#include <QtEndian>

void RaiseInvalidReportStructure()
{
    throw EInvalidReportStructure(InvalidReportStructureMessage);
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

// A short read is the stream's end: the values of a record are read without asking a
// page file for its size each time (that is a system call per value).
qint32 ReadPageInt32(rtl::TStream& Stream)
{
    uchar bytes[4];
    if (Stream.Read(bytes, sizeof bytes) != qint64(sizeof bytes))
        RaiseInvalidReportStructure();
    return qFromLittleEndian<qint32>(bytes);
}

quint8 ReadPageByte(rtl::TStream& Stream)
{
    uchar byte = 0;
    if (Stream.Read(&byte, 1) != 1)
        RaiseInvalidReportStructure();
    return byte;
}

qint32 ReadPageInt32At(rtl::TStream& Stream, qint64 Offset)
{
    if (Offset < 0 || Offset + 4 > Stream.Size())
        RaiseInvalidReportStructure();
    Stream.SetPosition(Offset);
    return Stream.ReadInt32();
}
