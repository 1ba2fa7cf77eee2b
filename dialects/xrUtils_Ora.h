#pragma once
// Oracle: how a name is tested, put in double quotes and split into owner and object,
// names that need no quotes, the server's version, user and DBA role, a table's
// comment, and the DROP, scheduler job and COMMENT ON TABLE statements; a table's
// columns; its constraint and index statements (xrUtils_Ora_Constraints), DBMS_METADATA's
// DDL, the job blocks and the parallel clause (xrUtils_Ora_Metadata); and the object DDL
// generator (xrUtils_Ora_Tables, xrUtils_Ora_Objects, the jobs in xrUtils_Ora_Metadata).

#include "database/xrMetadata.h"
#include "dialects/xrDDLScript.h"
#include "platform/data/DataSet.h"
#include "xrcommon/xrTypes.h"

#include <QString>

namespace rtl {
class TStringList;
}

// True when the name must stand in double quotes: it begins with a digit, holds a
// lower-case letter or a character other than letters, digits, "#", "$", "." and "_",
// or is an Oracle reserved word. Empty and already quoted names need none.
bool OraNeedsQuoting(const QString& Name);
// The name as written in SQL. Unless KeepWhole is set, a name with "." is owner and
// object, each quoted on its own; a quoted owner.object gets its quotes closed and
// reopened around the dot.
QString OraQuoteName(const QString& Name, bool KeepWhole);
// Splits owner.object (a dot inside double quotes does not split); a name without
// owner takes DefaultOwner. Unquoted parts are upper-cased; quoted ones keep their case
// and, with Unquote, lose their quotes.
void OraSplitObjectName(const QString& Name, const QString& DefaultOwner, bool Unquote, QString& ObjectName,
                        QString& Owner);
// A name that needs no quotes: "T" in front of a name that begins with a digit, is not
// all upper case or is reserved; characters outside the identifier set become "_".
QString OraSafeName(const QString& Name);
// Every character mapped in place: letters upper-cased, "$" to "S", others but digits
// and "_" to "_".
QString OraNormalizeIdentifier(const QString& Text);

// Runs a statement without parameters on the dataset's connection; no rows are read.
void OraExecSQL(rtl::TDataSet& Dataset, const QString& Statement);
// The banner of v$version that begins "Oracle", right-trimmed; empty when none.
QString OraGetVersionBanner(rtl::TDataSet& Dataset);
// The major version read from the banner (19 for 19c; 0 when the banner does not begin
// with the words Oracle Database, as Oracle9i's).
int OraGetServerMajorVersion(rtl::TDataSet& Dataset);
QString OraGetCurrentUser(rtl::TDataSet& Dataset);
// Whether the connected user holds the DBA role; false when the query fails (a lost
// connection reaches the caller).
bool OraUserHasDBARole(rtl::TDataSet& Dataset);
// The table's comment; empty when none, or when its query fails (a lost connection
// reaches the caller). With FullName, table and owner
// are split from it; without an owner the connected user's table is read.
QString OraGetTableComment(const QString& FullName, const QString& TableName, const QString& Owner,
                           rtl::TDataSet& Dataset);
// "DROP type name" + Terminator (the scheduler drop block for a SCHEDULER JOB), when
// Options ask for a DROP; commented out with CommentDrop; CR LF after it.
QString OraDropStatement(const QString& Name, const QString& ObjectType, const TDDLOptions* Options,
                         const QString& Terminator);
QString OraSchedulerDropJobBlock(const QString& JobName, const QString& Terminator);
QString OraCommentOnTable(const QString& FullName, const QString& TableName, const QString& Owner,
                          const QString& Comment, const QString& Terminator);

// One Oracle column as the catalog describes it, for OraColumnTypeText.
struct TOraColumnType {
    QString ColumnName;
    QString TypeName;
    QString Default;
    QString Computed;    // the expression of a virtual column
    QString CharLength;
    QString ByteLength;
    QString Scale;
    QString Precision;
    bool Required = false;
    QString Comment;
    QString Collation;
    QString IdentityType;
    QString IdentityParams;
    TxrColDefs* ColDefs = nullptr;  // when given, a definition of the column is added
    bool AttributesOnly = false;    // only the clauses after the type
};

// The column's type and attribute clauses (COLLATE, GENERATED ALWAYS AS, DEFAULT, the
// identity, NOT NULL), trimmed.
QString OraColumnTypeText(const TOraColumnType& Column);
// The column block of the table's CREATE TABLE, one TxrColDef per line when ColDefs is
// given; the catalog query follows the server's version (10, 11, 12 on). A table not
// found in the given case is tried once in upper case. A failing catalog query gives
// an empty block (definitions appended before stay); the version and user probes
// raise.
QString OraGetTableColDefs(rtl::TDataSet& Dataset, const QString& TableName, const QString& Owner,
                           TxrColDefs* ColDefs);

// ---- Constraint and index statements --------------------------------------------

// OraQuoteName(Name) preceded by OraQuoteName(Owner) and "." when an owner is given,
// each part taken whole.
QString OraQualifiedName(const QString& Owner, const QString& Name);

// What OraGetTableConstraints writes: the statements of the table read (source) for
// the table named in them (target); the owners may be empty.
// Indent begins each constraint inside a CREATE TABLE; Separator follows each ALTER
// TABLE statement's ";".
struct TOraConstraintRequest : TDDLConstraintSwitches {
    QString SourceName;
    QString SourceOwner;
    QString TargetName;
    QString TargetOwner;
    // The statements name the target with its owner. Off, the owner still tells the
    // table itself from a copy, so the table keeps its own names and the server's DDL.
    bool QualifyWithSchema = true;
    bool KeepNotNullChecks = false;
    bool Collect = false;  // Constraints emptied, then one record per constraint
};

// The primary key, foreign keys, check and unique constraints of the table, in this
// order, as ALTER TABLE ... ADD statements or inline clauses. A copy under another
// name gets PK_, FK_, CK_ and UQ_ names within 30 characters; names the server
// generated (SYS_) are not written; a check of the table itself is written as the
// server's DBMS_METADATA gives it. Query errors reach the caller.
QString OraGetTableConstraints(rtl::TDataSet& Dataset, const TOraConstraintRequest& Request,
                               TDBConstraintAttrs& Constraints);

// What OraGetTableIndexes writes.
struct TOraIndexRequest {
    QString TableName;
    QString Owner;
    QString TargetTableName;
    QString TargetOwner;
    // As for the constraints: the owner in the statements, or only in the comparison.
    bool QualifyWithSchema = true;
    QString LinePrefix;
    QString ColumnSeparator;  // between the names of a collected index's columns
    QString Separator;        // after each index's statement
    TIndexSelection Selection = TIndexSelection::All;
    bool Collect = false;
    bool NoStatements = false;
    // Leaves out an index named like one of the constraints handed in: it is created
    // with its constraint.
    bool SkipConstraintIndexes = false;
};

// The index statements of the table: the server's own DDL for the table itself, built
// statements (with generated names that fit the server's identifiers) for a copy; the
// primary key's index as ALTER TABLE ... ADD CONSTRAINT. Query errors reach the caller.
QString OraGetTableIndexes(rtl::TDataSet& Dataset, const TOraIndexRequest& Request, TDBIndexAttrs& Indexes,
                           const TDBConstraintAttrs& Constraints);

// ---- Metadata DDL, jobs and the parallel clause ----------------------------------

// The object's DDL as DBMS_METADATA gives it, trimmed; empty when the server gives
// none or fails (never raises for a server error; a lost connection reaches the
// caller). "JOB" is asked as PROCOBJ. A DDL too long for one value is read in pieces.
// Separator takes no part in the text.
QString OraGetMetadataDDL(const QString& ObjectType, const QString& ObjectName, const QString& Owner,
                          const QString& Separator, rtl::TDataSet& Dataset);
// The DDL that is too long for a character value (ORA-22835) read with one query per
// piece of 1000 characters, the pieces joined as they came; empty when a query fails
// (a lost connection reaches the caller).
QString OraGetMetadataDDLInPieces(const QString& ObjectType, const QString& ObjectName, const QString& Owner,
                                  rtl::TDataSet& Dataset);
// The anonymous block that submits a DBMS job again, the three values as literals.
QString OraDbmsJobSubmitBlock(const QString& What, const QString& NextDate, const QString& Interval);
// The attribute lines of the scheduler job (or DBMS job) on the dataset's current row.
void OraSchedulerJobToList(rtl::TStringList* Attributes, const rtl::TDataSet& Dataset);
void OraDbmsJobToList(rtl::TStringList* Attributes, const rtl::TDataSet& Dataset);
// "NOPARALLEL" for a degree below 2, "PARALLEL (DEGREE d [INSTANCES i])" above; empty
// for no degree. EConvertError for a degree that is not an integer (DEFAULT).
QString OraParallelClause(const QString& Degree, const QString& Instances);

// ---- The object DDL generator ------------------------------------------------------

// The Oracle entry of the object DDL family: the source (its schema, when given, is
// the owner in front of the name) is scripted under its own name; a TABLE that is a
// view is scripted as a VIEW (TYPE=VIEW). Errors outside the guarded sections reach the
// caller.
QString OraGetObjectDDL(rtl::TDataSet& Dataset, const TObjectDDLRequest& Request);
// The script of the request's source (owner and name in one) written for its target:
// tables, views, sequences, database links, profiles, stored code, directories, roles,
// users, DBMS jobs and scheduler jobs. MaskPasswords is not read: no password is ever
// written.
QString OraGenerateObjectDDL(rtl::TDataSet& Dataset, const TObjectDDLRequest& Request);
