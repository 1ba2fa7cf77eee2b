#pragma once
// The text form of a component stream: "object Name: TClass", property lines
// "Name = value", nested objects, "end". Values: integers, floats (suffix s, c or d
// for single, currency and date), strings of quoted parts and #nnn codes joined by
// "+", identifiers, [sets], (lists), <collections of item ... end>, {hex binary}.

#include "platform/components/ObjectStreamTree.h"

#include <QString>

namespace rtl {

// EParserError "%s on line %d" for malformed text.
TStreamObject ParseObjectText(const QString& text);
// Lines end with CR LF; two blanks of indentation per level.
QString WriteObjectText(const TStreamObject& object);

// Float texts of the text form: the shortest form that reads back to the same value,
// "." as decimal separator and an upper-case exponent ("1.5", "1E20", "2.5E-5").
QString StreamFloatText(double value, bool single = false);

} // namespace rtl
