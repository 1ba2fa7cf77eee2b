#pragma once
// SQL Server: names split into database, schema and object and put in square brackets
// where needed, identifiers folded for generated constraint and index names, the
// server's release year and current schema, whether INFORMATION_SCHEMA exists, a
// table's description, and the statements that set or drop descriptions and the
// DROP in front of a CREATE; a table's columns; its constraint and index statements
// (xrUtils_MSSQL_Constraints) and the object DDL generator (xrUtils_MSSQL_Generator).

#include "database/xrMetadata.h"
#include "dialects/xrDDLScript.h"
#include "platform/data/DataSet.h"
#include "xrcommon/xrTypes.h"

#include <QString>

namespace rtl {
class TStringList;
}

// Each character in place: A-Z lower-cased, "$" to "s", others but a-z, digits and "_"
// to "_".
QString MSSQLMakeIdentifier(const QString& Text);
// "t" + the lower-cased text when it begins with a digit, holds an upper-case letter or
// is reserved; characters outside the identifier set become "_".
QString MSSQLSafeName(const QString& Text);
// One name part: quoted when it begins with a digit, holds an upper-case letter or a
// character other than letters, digits, "#", "$", "." and "_", or is reserved. Parts in
// brackets or double quotes need none.
bool MSSQLNeedsQuoting(const QString& Part);
// The name as DDL writes it: split into its parts (unless SinglePart), each bracketed
// where needed, joined by ".".
QString MSSQLQuoteName(const QString& Name, const QString& Schema, bool SinglePart);
// Splits database.schema.object (a server part in front is dropped). A name without a
// dot takes its schema from the server when a dataset is given (failures leave it
// empty). With Unquote each part loses its double quotes and then its brackets.
void MSSQLSplitObjectName(const QString& Name, const QString& Schema, rtl::TDataSet* Dataset, bool Unquote,
                          QString& ObjectName, QString& SchemaName, QString& DatabaseName);
// The parts that MSSQLSplitObjectName gives, as one record.
struct TMSSQLNameParts {
    QString Object;
    QString Schema;
    QString Database;
};
TMSSQLNameParts MSSQLNameParts(const QString& Name, const QString& Schema, rtl::TDataSet* Dataset, bool Unquote);
// database.schema.object, each part quoted where it needs it; empty parts left out.
QString MSSQLQualifiedName(const QString& Database, const QString& Schema, const QString& Object);
// One name part without its enclosing double quotes, then without its brackets (a
// doubled closing character inside made single).
QString MSSQLUnquoteName(const QString& Part);
// "select schema_name()", right-trimmed; errors reach the caller.
QString MSSQLGetCurrentSchema(rtl::TDataSet& Dataset);
// 2000 to 2022 by the product version; 0 for a version outside that table or when the
// query fails (a lost connection reaches the caller).
int MSSQLGetServerYear(rtl::TDataSet& Dataset);
// True when the product version's major number is 9 (SQL Server 2005) or more; false
// when the query fails (a lost connection reaches the caller).
bool MSSQLIs2005OrLater(rtl::TDataSet& Dataset);
bool MSSQLHasInformationSchema(rtl::TDataSet& Dataset);
// The EXECUTE of sp_addextendedproperty, sp_updateextendedproperty or
// sp_dropextendedproperty for the MS_Description of a table or a column.
QString MSSQLTableCommentStatement(const QString& QualifiedName, const QString& ObjectName, const QString& Schema,
                                   const QString& Comment, const QString& Separator, rtl::TDataSet* Dataset,
                                   bool Drop, bool Update);
QString MSSQLColumnCommentStatement(const QString& QualifiedName, const QString& ObjectName, const QString& Schema,
                                    const QString& ColumnName, const QString& Comment, const QString& Separator,
                                    rtl::TDataSet* Dataset, bool Drop, bool Update);
// "DROP word name" + Separator when Options ask for a DROP; commented out with
// CommentDrop; CR LF after it.
QString MSSQLDropStatement(const QString& Name, const QString& ObjectWord, const TDDLOptions* Options,
                           const QString& Separator);
// The table's MS_Description; empty when none, or when its query fails (a lost
// connection reaches the caller).
QString MSSQLGetTableComment(const QString& QualifiedName, const QString& ObjectName, const QString& Schema,
                             rtl::TDataSet& Dataset);

// One SQL Server column as the catalog describes it, for MSSQLColumnTypeText.
struct TMSSQLColumnType {
    QString ColumnName;
    QString TypeName;
    QString Default;
    QString Computed;
    bool Persisted = false;
    QString Length;  // bytes; "-1" for MAX
    QString Scale;
    QString Precision;
    QString Collation;
    bool NotNull = false;
    QString IdentitySource;  // "IDENTITY" for an identity column
    QString IdentityParams;
    QString Comment;
    TxrColDefs* ColDefs = nullptr;  // when given, a definition of the column is added
    bool TypeOnly = false;
    bool AttributesOnly = false;
};

// The column's type with its size clause and the attribute clauses (COLLATE, DEFAULT,
// IDENTITY, NOT NULL), or AS expression [PERSISTED] for a computed column.
QString MSSQLColumnTypeText(const TMSSQLColumnType& Column);
// The column block of the table (object and schema bound, never pasted) and one
// TxrColDef per column: SQL Server 2000's catalog first, the 2005 one when the server
// answers it with error 208 (no sysproperties). A lost connection reaches the caller;
// any other failure gives an empty block (definitions appended before stay).
QString MSSQLGetTableColDefs(rtl::TDataSet& Dataset, const QString& ObjectName, const QString& Schema,
                             TxrColDefs* ColDefs);

// ---- Constraint and index statements --------------------------------------------

// What MSSQLGetTableIndexes writes: the indexes of the table read (source) for the
// table named in the statements (target).
struct TMSSQLIndexRequest {
    QString SourceName;
    QString SourceSchema;
    QString TargetName;
    QString TargetSchema;
    QString ColumnSeparator;  // between the names of a collected index's columns
    QString Separator;        // after each statement
    TIndexSelection Selection = TIndexSelection::All;
    bool Fill = false;  // one record per index in Indexes (emptied first in any case)
};

// CREATE [UNIQUE] INDEX statements, and ALTER TABLE ... ADD CONSTRAINT for a primary
// key; a copy gets IX_ names within 128 characters, unique within the call. The indexes
// of unique constraints are the constraints' own. Query errors reach the caller.
QString MSSQLGetTableIndexes(rtl::TDataSet& Dataset, const TMSSQLIndexRequest& Request, TDBIndexAttrs& Indexes);

// What MSSQLGetTableConstraints writes.
// Indent begins each constraint inside a CREATE TABLE; Separator follows each ALTER
// TABLE statement.
struct TMSSQLConstraintRequest : TDDLConstraintSwitches {
    QString SourceName;
    QString SourceSchema;
    QString TargetName;
    QString TargetSchema;
    bool Fill = false;  // Constraints emptied, then one record per constraint
};

// The primary key, foreign keys, check and unique constraints, in this order. A copy
// gets PK_, FK_, CHK_ (counted) and UQ_ names, unique within the call; names the server
// generated are not written. Query errors reach the caller.
QString MSSQLGetTableConstraints(rtl::TDataSet& Dataset, const TMSSQLConstraintRequest& Request,
                                 TDBConstraintAttrs& Constraints);

// ---- The object DDL generator ------------------------------------------------------

// The SQL Server entry of the object DDL family: the source's name is split (a name
// without a schema takes the request's, or the connection's current schema), a TABLE
// that is a view is scripted as a VIEW (TYPE=VIEW), and the object is scripted under
// its own name.
QString MSSQLGetObjectDDL(rtl::TDataSet& Dataset, const TObjectDDLRequest& Request);
// The script of the request's source written under its target (a name without a
// schema takes the request's): a TABLE with its sections, the stored definition of a
// PROCEDURE, FUNCTION or VIEW; USER, ROLE and other types give an empty script.
// MaskPasswords is not read.
QString MSSQLGenerateObjectDDL(rtl::TDataSet& Dataset, const TObjectDDLRequest& Request);
