#pragma once
// InterBase, and through a family policy Firebird (xrUtils_FB): names that need no
// quotes for generated index names, privilege words and DDL type names of the RDB$
// catalog. The two units are one code; the policy carries their differences.

#include <QString>

// The member of the family a shared routine serves.
enum class TIBFamily { InterBase, Firebird };

// The three name routines are the same for both members (Firebird's twins call them).
// A name that can stand unquoted: "T" in front of a name that begins with a digit,
// holds a lower-case ASCII letter or is a reserved word; characters other than "$",
// digits, ASCII letters and "_" become "_".
QString IBMakeSafeName(const QString& Name);
// The privilege word of an RDB$USER_PRIVILEGES letter (exact case); empty for others.
QString IBPrivilegeName(const QString& Letter);
// An RDB$TYPES type name as DDL writes it ("DOUBLE" gives "DOUBLE PRECISION").
QString IBNormalizeTypeName(const QString& TypeName);
