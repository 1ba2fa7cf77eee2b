#pragma once
// InterBase, and through a family policy Firebird (xrUtils_FB): names that need no
// quotes for generated index names, privilege words and DDL type names of the RDB$
// catalog. The two units are one code; the policy carries their differences.

#include "database/xrMetadata.h"
#include "dialects/xrDDLScript.h"
#include "dialects/xrDialectQuery.h"
#include "platform/data/DataSet.h"
#include "xrcommon/xrTypes.h"

#include <QHash>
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

// What a column type text declares: a column (or domain) takes its DEFAULT before NOT
// NULL and COLLATE, a procedure parameter its default after them.
enum class TIBDeclaration { Column, Parameter };

// One InterBase or Firebird column as the RDB$ catalog describes it (values as text,
// trimmed; empty for none), for the column type text.
struct TIBColumnType {
    TxrColDef* ColDef = nullptr;  // filled when given
    int FieldType = 0;            // RDB$FIELD_TYPE
    bool NotNull = false;
    QString SubType;
    QString DefaultSource;  // without its DEFAULT keyword
    // The catalog's text of the default as the source has it, its keyword (a
    // parameter's "=" too) and the blanks and comments around it included: written in
    // place of DEFAULT and DefaultSource where the default stands as it is, so that the
    // copy's catalog holds the source's text.
    QString DefaultText;
    QString ComputedSource;
    QString FieldLength;
    QString Precision;  // "-1" when the catalog has none
    QString Scale;      // zero or negative
    QString BytesPerChar;
    QString CharLength;
    QString SegmentLength;
    QString CharacterSet;
    // A computed column's only where it is not its character set's default: such a
    // column is written without its type words.
    QString Collation;
    // An array's bounds, "lower:upper" for each dimension in order, joined by ", ".
    QString Dimensions;
    QString IdentityType;  // Firebird: ALWAYS or BY DEFAULT
    QString IdentityParams;
    // Firebird: the user domain the column is typed by, as DDL writes it (for a
    // parameter its declaration: TYPE OF the domain, TYPE OF COLUMN, or a type the
    // type words do not know, by its name). It stands in place of the type, bounds,
    // segment size and character set, which the domain holds; the DEFAULT, NOT NULL and
    // COLLATE that follow are the column's own.
    QString Domain;
    // A domain's CHECK clause as the catalog keeps it, written after NOT NULL.
    QString Check;
    bool TypeNameOnly = false;
    bool AttributesOnly = false;
    TIBDeclaration Declaration = TIBDeclaration::Column;
};

// The column's type words, an array's bounds and attribute clauses (SEGMENT SIZE,
// CHARACTER SET, DEFAULT, NOT NULL, COLLATE); a computed column's type words, SEGMENT
// SIZE and CHARACTER SET followed by COMPUTED BY, and COMPUTED BY alone in
// attributes-only mode or where the column has a Collation (one other than its
// character set's default).
// Conversion errors of the numeric texts reach the caller.
QString IBColumnTypeText(const TIBColumnType& Column);
// The column block of the table and, when ColDefs is given, one TxrColDef per column;
// ColumnNames, when given, receives the columns that are not computed. A catalog
// without RDB$FIELD_PRECISION (SQLCODE -206) is read once more without it; a lost
// connection and a damaged default or computed source (IBIntactText) reach the caller;
// any other failure gives an empty block (definitions appended before stay).
QString IBGetTableColDefs(rtl::TDataSet& Dataset, const QString& TableName, TxrColDefs* ColDefs,
                          QStringList* ColumnNames);

// A text of the catalog as the server handed it over, for a script. Firebird 3 keeps
// metadata texts in UNICODE_FSS and hands a character beyond U+FFFF back cut to 16
// bits, one such as U+20000 as NUL, on which isql stops reading a script: a text
// holding NUL raises EDamagedCatalogText naming Object ("TABLE T") and Field
// ("RDB$DEFAULT_SOURCE of column C").
QString IBIntactText(const QString& Text, const QString& Object, const QString& Field);

// A catalog default source as the server reads it: the value without its keyword
// (DEFAULT, or a parameter's "=") and the blanks and comments around it, whatever their
// layout (DEFAULT 'abc', "DEFAULT<LF>'abc' /* note */" and "= 'abc'" give 'abc'), read
// by the SQL scanner with the member's rules; a comment inside the value leaves a blank.
QString IBDefaultValue(const QString& DefaultSource, TIBFamily Family);
// Column's DefaultSource and DefaultText from a catalog default source.
void IBReadDefault(const QString& DefaultSource, TIBFamily Family, TIBColumnType& Column);
// Whether a text of SQL ends with a line comment, which runs to its line's end and
// would take whatever followed it there.
bool IBEndsWithLineComment(const QString& Text, TIBFamily Family);
// Whether a column or parameter's RDB$FIELD_SOURCE is a domain a user made: not one
// of the server's (a system flag other than 0) nor one it made for a column or
// parameter of its own type (RDB$ and a number).
bool IBIsUserDomain(const QString& FieldSource, const QString& SystemFlag);
// The bounds of array fields a query gives, one row per dimension in order (a key, the
// lower and the upper bound): "lower:upper" for each dimension joined by ", ", by key.
QHash<QString, QString> IBArrayBounds(rtl::TDataSet& Dataset, const QString& SQL, const TBoundParams& Params);

// The shared code of both members.
// The type fields of the current row of a column or parameter query (FIELD_TYPE,
// FIELD_SUB_TYPE, FIELD_LENGTH, FIELD_PRECISION, FIELD_SCALE, CHARACT_LENGTH,
// SEGMENT_LENGTH, CHARACTER_SET) into Column; a type code that is no integer raises.
void IBReadColumnType(const rtl::TDataSet& Dataset, TIBColumnType& Column);
QString IBFamilyColumnTypeText(const TIBColumnType& Column, TIBFamily Family);
QString IBFamilyGetTableColDefs(rtl::TDataSet& Dataset, const QString& TableName, TxrColDefs* ColDefs,
                                QStringList* ColumnNames, TIBFamily Family);

// ---- Object DDL scripts -------------------------------------------------------------
// Names are written for the InterBase kind whichever member reads them: a name that is
// not all upper case, or holds a character that needs quotes, in double quotes.

// The timing text of an RDB$TRIGGER_TYPE code: a table trigger's phase and every event
// of the code ("AFTER UPDATE" for 4, "BEFORE INSERT OR UPDATE" for 17), a database
// trigger's event ("ON CONNECT" for 8192), a DDL trigger's phase and statements
// ("BEFORE CREATE TABLE" for 16386, "AFTER ANY DDL STATEMENT"); a code of none of them
// keeps its number.
QString IBTriggerTypeText(const QString& Code);

// Separator follows each statement's ";" (a separator ";" already taken as empty).
struct TIBConstraintRequest : TDDLConstraintSwitches {
    QString SourceName;  // the table read, as the catalog holds it
    QString TargetName;  // the table the statements are for
};
// The constraints asked for, in the order primary key, foreign keys, check, unique.
// Names the servers chose (INTEG_) are left to them, and so is every name when the
// statements are for another table. Constraints, when given, is emptied and receives
// one record per constraint. Errors reach the caller; the dataset is closed.
QString IBGetTableConstraints(rtl::TDataSet& Dataset, const TIBConstraintRequest& Request,
                              TDBConstraintAttrs* Constraints);

struct TIBIndexRequest {
    QString SourceName;
    QString TargetName;
    QString Indent;
    // Joins the column names of TDBIndexAttr::ColNames.
    QString ListSeparator = QStringLiteral(", ");
    QString Separator;
    TIndexSelection Selection = TIndexSelection::All;
    // Only Indexes is filled; no statement is written.
    bool AttributesOnly = false;
    // The indexes that back a primary, unique or foreign key are left out: each comes
    // with its constraint (USING INDEX when its name is the user's).
    bool SkipConstraintIndexes = false;
    // Indexes named like one of these constraints are left out as well.
    const TDBConstraintAttrs* SkipConstraints = nullptr;
};
// CREATE INDEX statements (DESCENDING, COMPUTED BY, an inactive one followed by ALTER
// INDEX ... INACTIVE) of the source table for the target; for another table the
// indexes get names "IDX_" + target and columns or expression, 31 characters at most,
// unique. Indexes, when given, is emptied and filled. Errors reach the caller; the
// dataset is closed.
QString IBGetTableIndexes(rtl::TDataSet& Dataset, const TIBIndexRequest& Request, TDBIndexAttrs* Indexes);

// The script of a TABLE (a VIEW with ViewAsTable), VIEW, ROLE, EXCEPTION, SEQUENCE,
// PROCEDURE or TRIGGER of the request's source, written under its target (names as the
// catalog holds them); other types give an empty script. An object the catalog does
// not hold raises "<TYPE> <name> not found", and the failure of a query for the object
// itself reaches the caller. Procedure and trigger statements end with no terminator
// of their own (their bodies hold ";"): the client's SET TERM goes around them.
QString IBGenerateObjectDDL(rtl::TDataSet& Dataset, const TObjectDDLRequest& Request);
// The entry of the connection layer: a TABLE that is a view becomes a VIEW (TYPE=VIEW);
// the source is scripted under its own name.
QString IBGetObjectDDL(rtl::TDataSet& Dataset, const TObjectDDLRequest& Request);

// The shared code of both members (the constraint and index routines are the same for
// both: Firebird's twins call them).
QString IBFamilyGenerateObjectDDL(rtl::TDataSet& Dataset, const TObjectDDLRequest& Request, TIBFamily Family);
QString IBFamilyGetObjectDDL(rtl::TDataSet& Dataset, const TObjectDDLRequest& Request, TIBFamily Family);
