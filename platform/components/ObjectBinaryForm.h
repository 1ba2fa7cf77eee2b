#pragma once
// The binary component stream: the "TPF0" signature, then one object (optional
// flags byte, class and name as short strings, properties each a short-string name
// and a typed value, a vaNull end, nested objects, a vaNull end).

#include "platform/components/ObjectStreamTree.h"

#include <QByteArray>

namespace rtl {

class TStream;

// Reads one object (signature included) from data at pos, leaving pos just past it.
// Every count and length is checked: a malformed stream raises EReadError whose
// Offset is the index in data of the first byte that is missing or wrong.
TStreamObject ReadObjectBinary(const QByteArray& data, qint64& pos);
// The same from the stream's position, leaving the position just past the object;
// an error's Offset is a position in the stream.
TStreamObject ReadObjectBinary(TStream& stream);
QByteArray WriteObjectBinary(const TStreamObject& object);  // signature included

} // namespace rtl
