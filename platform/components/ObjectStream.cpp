/*
 * Converts a component stream between its text and binary forms by parsing one form into a
 * TStreamObject tree and writing the other from it.
 */
#include "platform/components/ObjectStream.h"

#include "platform/components/ObjectBinaryForm.h"
#include "platform/components/ObjectTextForm.h"
#include "platform/rtl/rtlEncoding.h"
#include "platform/rtl/rtlStreams.h"

namespace rtl {

QByteArray ObjectTextToBinary(const QString& text)
{
    return WriteObjectBinary(ParseObjectText(text));
}

QString ObjectBinaryToText(const QByteArray& binary)
{
    qint64 pos = 0;
    return WriteObjectText(ReadObjectBinary(binary, pos));
}

void ObjectTextToBinary(TStream& input, TStream& output)
{
    // Takes everything left in the input, whereas the binary direction stops just past its one
    // object.
    const QString text = DecodeText(input.ReadBytes(input.Remaining()));
    output.WriteBytes(ObjectTextToBinary(text));
}

void ObjectBinaryToText(TStream& input, TStream& output)
{
    output.WriteBytes(WriteObjectText(ReadObjectBinary(input)).toUtf8());
}

} // namespace rtl
