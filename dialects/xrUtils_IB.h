#pragma once
// InterBase, and through a family policy Firebird (xrUtils_FB): names that need no
// quotes for generated index names, privilege words and DDL type names of the RDB$
// catalog. The two units are one code; the policy carries their differences.

#include "platform/data/DataSet.h"
#include "xrcommon/xrTypes.h"

#include <QString>
#include <QStringList>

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

// One InterBase or Firebird column as the RDB$ catalog describes it (values as text,
// trimmed; empty for none), for the column type text.
struct TIBColumnType {
    TxrColDef* ColDef = nullptr;  // filled when given
    int FieldType = 0;            // RDB$FIELD_TYPE
    bool NotNull = false;
    QString SubType;
    QString DefaultSource;  // without its DEFAULT keyword
    QString ComputedSource;
    QString FieldLength;
    QString Precision;  // "-1" when the catalog has none
    QString Scale;      // zero or negative
    QString BytesPerChar;
    QString CharLength;
    QString SegmentLength;
    QString CharacterSet;
    QString Collation;
    QString IdentityType;  // Firebird: ALWAYS or BY DEFAULT
    QString IdentityParams;
    bool TypeNameOnly = false;
    bool AttributesOnly = false;
};

// The column's type words and attribute clauses (SEGMENT SIZE, CHARACTER SET, DEFAULT,
// NOT NULL, COLLATE), or COMPUTED BY for a computed column. Conversion errors of the
// numeric texts reach the caller.
QString IBColumnTypeText(const TIBColumnType& Column);
// The column block of the table and, when ColDefs is given, one TxrColDef per column;
// ColumnNames, when given, receives the columns that are not computed. A catalog
// without RDB$FIELD_PRECISION is read once more without it; any other failure gives
// an empty block (definitions appended before stay).
QString IBGetTableColDefs(rtl::TDataSet& Dataset, const QString& TableName, TxrColDefs* ColDefs,
                          QStringList* ColumnNames);

// The shared code of both members.
QString IBFamilyColumnTypeText(const TIBColumnType& Column, TIBFamily Family);
QString IBFamilyGetTableColDefs(rtl::TDataSet& Dataset, const QString& TableName, TxrColDefs* ColDefs,
                                QStringList* ColumnNames, TIBFamily Family);
