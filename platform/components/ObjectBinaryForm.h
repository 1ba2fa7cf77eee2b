#pragma once
// The binary component stream: the "TPF0" signature, then one object (optional
// flags byte, class and name as short strings, properties each a short-string name
// and a typed value, a vaNull end, nested objects, a vaNull end).

#include "platform/components/ObjectStreamTree.h"

#include <QByteArray>

namespace rtl {

// Reads one object (signature included) from data at pos, leaving pos just past it.
// Every count and length is checked: a malformed stream raises EReadError.
TStreamObject ReadObjectBinary(const QByteArray& data, qint64& pos);
QByteArray WriteObjectBinary(const TStreamObject& object);  // signature included

} // namespace rtl
