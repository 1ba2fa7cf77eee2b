#pragma once
// Conversion between the text and binary forms of a component stream, as the
// platform's ObjectTextToBinary and ObjectBinaryToText.

#include <QByteArray>
#include <QString>

namespace rtl {

class TStream;

// Text from the input's position (byte-order mark, else UTF-8 when valid, else the
// ANSI code page) to binary at the output's position. EParserError "%s on line %d".
void ObjectTextToBinary(TStream& input, TStream& output);
// Binary from the input's position to text (UTF-8, CR LF) at the output's position.
// EReadError for a malformed stream.
void ObjectBinaryToText(TStream& input, TStream& output);

QByteArray ObjectTextToBinary(const QString& text);
QString ObjectBinaryToText(const QByteArray& binary);

} // namespace rtl
