#pragma once
// Oracle: how a name is tested, put in double quotes and split into owner and object,
// names that need no quotes, the server's version, user and DBA role, a table's
// comment, and the DROP, scheduler job and COMMENT ON TABLE statements.

#include "database/xrMetadata.h"
#include "platform/data/DataSet.h"
#include "xrcommon/xrTypes.h"

#include <QString>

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
// Whether the connected user holds the DBA role; false on any error.
bool OraUserHasDBARole(rtl::TDataSet& Dataset);
// The table's comment, empty when none or on any error. With FullName, table and owner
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
