#pragma once
// MySQL and MariaDB: names split into database and object and put in back-quotes where
// needed, identifiers folded for generated names, the server's version and current
// database, whether INFORMATION_SCHEMA exists, a table's comment, and the DROP, IF NOT
// EXISTS and ALTER TABLE ... COMMENT pieces of a script.

#include "database/xrMetadata.h"
#include "dialects/xrDDLScript.h"
#include "platform/data/DataSet.h"
#include "xrcommon/xrTypes.h"

#include <QString>

QString MySQLMakeIdentifier(const QString& Text);
// "t" + the lower-cased text when it begins with a digit, holds an upper-case letter or
// is reserved; characters outside the identifier set become "_".
QString MySQLSafeName(const QString& Text);
// One name part: quoted when it begins with a digit, holds an upper-case letter or a
// character other than ASCII letters, digits, "$" and "_" (a "." or "#" among them), or
// is reserved. Parts in back-quotes or double quotes need none.
bool MySQLNeedsQuoting(const QString& Part);
// The name as DDL writes it: split into its parts (unless SinglePart), each back-quoted
// where needed, joined by ".".
QString MySQLQuoteName(const QString& Name, const QString& Database, bool SinglePart);
// Name quoted as one part, dots and all; Database.Object with each part so quoted.
QString MySQLQuotePart(const QString& Name);
QString MySQLQualifiedName(const QString& Database, const QString& Object);
// Splits database.object (a third part on the left goes to Leftmost); a dot inside
// back-quotes does not split. A name of one part takes Database, else the current
// database when a dataset is given. Unquoted parts keep their case, as MariaDB compares
// table names by case; with Unquote a back-quoted part loses its quotes.
void MySQLSplitObjectName(const QString& Name, const QString& Database, rtl::TDataSet* Dataset, bool Unquote,
                          QString& ObjectName, QString& DatabaseName, QString& Leftmost);
// "select database()" and "select version()", right-trimmed; errors reach the caller.
QString MySQLGetCurrentDatabase(rtl::TDataSet& Dataset);
QString MySQLGetServerVersion(rtl::TDataSet& Dataset);
// The number before the first "." of the version (10 for 10.11.6-MariaDB); 0 for a
// text without one. A failing query reaches the caller.
int MySQLGetServerMajorVersion(rtl::TDataSet& Dataset);
bool MySQLHasInformationSchema(rtl::TDataSet& Dataset);
// Whether the server keeps or compares table and database names in lower case
// (lower_case_table_names 1 or 2); false where it tells names apart by case (0, the
// default on Linux) and where it cannot say. A lost connection reaches the caller.
bool MySQLFoldsTableNames(rtl::TDataSet& Dataset);
// The table's comment; empty when none, or when its query fails (a lost connection
// reaches the caller).
QString MySQLGetTableComment(const QString& QualifiedName, const QString& ObjectName, const QString& Database,
                             rtl::TDataSet& Dataset);
QString MySQLTableCommentStatement(const QString& QualifiedName, const QString& ObjectName, const QString& Database,
                                   const QString& Comment, const QString& Separator);
QString MySQLDropStatement(const QString& Name, const QString& ObjectWord, const TDDLOptions* Options,
                           const QString& Separator);
// "IF NOT EXISTS " when Options have IfExists on.
QString MySQLIfNotExists(const TDDLOptions* Options);

// One MySQL column as information_schema.COLUMNS describes it, for MySQLColumnTypeText.
struct TMySQLColumnType {
    QString ColumnName;
    QString FieldType;   // DATA_TYPE, lower case
    QString ColumnType;  // COLUMN_TYPE as the server gives it
    QString Default;
    QString OnUpdate;
    QString GenerationExpression;
    bool Stored = false;
    QString CharLength;
    QString Scale;
    QString Precision;
    bool NotNull = false;
    QString Comment;
    bool WriteComment = false;
    QString CharacterSet;
    QString Collation;
    QString Identity;  // "auto_increment"
    QString IdentityParams;
    TxrColDefs* ColDefs = nullptr;  // when given, a definition of the column is added
    bool TypeOnly = false;
    bool AttributesOnly = false;
};

// The column's full type and attribute clauses in MySQL's orders for generated and
// other columns.
QString MySQLColumnTypeText(const TMySQLColumnType& Column);
// The column block of the table (database and table bound; a name the server does not
// find is tried once in lower case where the server folds names) and one TxrColDef per
// column; with a column name
// only that column's definition without the leading blanks; in the comments mode one
// ALTER TABLE ... MODIFY per commented column. A lost connection reaches the caller;
// any other failure gives an empty text (definitions appended before stay).
QString MySQLGetTableColDefs(rtl::TDataSet& Dataset, const QString& TableName, const QString& Database,
                             const QString& ColumnName, const QString& Separator, const TDDLOptions* Options,
                             bool CommentsMode, TxrColDefs* ColDefs);

// ---- Object DDL scripts -------------------------------------------------------------

// The table a constraint or index routine reads (source) and the one its statements
// are for (target); each database is the hint for splitting its name, and an empty
// one is the connection's current database.
struct TMySQLTableNames {
    QString SourceName;
    QString SourceDatabase;
    QString TargetName;
    QString TargetDatabase;
};

struct TMySQLIndexRequest {
    TMySQLTableNames Names;
    // Joins the column names of TDBIndexAttr::ColNames.
    QString ColumnSeparator = QStringLiteral(";");
    QString Separator;
    TIndexSelection Selection = TIndexSelection::All;
    // When given, the indexes that these constraints bring with them are left out: a
    // unique constraint's, and a foreign key's own (named like it, or like its first
    // column when the server named the key).
    const TDBConstraintAttrs* SkipConstraints = nullptr;
};
// CREATE INDEX statements of the source table for the target (the primary key as
// ALTER TABLE ... ADD PRIMARY KEY), prefix lengths kept; FULLTEXT and SPATIAL indexes
// keep their kind. Indexes, when given, is emptied and filled. Names are generated
// from the target ("idx_", 64 characters at most, unique) when the two tables differ.
// Errors reach the caller; the dataset is closed.
QString MySQLGetTableIndexes(rtl::TDataSet& Dataset, const TMySQLIndexRequest& Request, TDBIndexAttrs* Indexes);

struct TMySQLConstraintRequest : TDDLConstraintSwitches {
    TMySQLTableNames Names;
};
// The constraints asked for, in the order primary key, foreign keys, check, unique.
// Catalog names are kept when source and target are the same table, else "uq_",
// "ck_" and "fk_" names are made from the target (64 characters at most, unique);
// names the server chose ("_ibfk_", "_chk_") are left to it. Check constraints are
// read from servers of version 8 on: MariaDB's catalog and MySQL's differ. Constraints,
// when given, is emptied and receives one record per constraint under its catalog
// name. Errors reach the caller; the dataset is closed.
QString MySQLGetTableConstraints(rtl::TDataSet& Dataset, const TMySQLConstraintRequest& Request,
                                 TDBConstraintAttrs* Constraints);

// The script of a TABLE (a VIEW with ViewAsTable), VIEW, PROCEDURE, FUNCTION or USER
// of the request's source written under its target (each with its database as the
// schema that is the splitting hint); other types give an empty script. An object the
// catalog does not hold raises "<TYPE> <name> not found", and the failure of a query
// for the object itself reaches the caller. A user's
// password is never read: the script writes the placeholder :PASSWORD, so that it
// stops there until one is put in.
QString MySQLGenerateObjectDDL(rtl::TDataSet& Dataset, const TObjectDDLRequest& Request);
// The entry of the connection layer: the source scripted under its own name.
QString MySQLGetObjectDDL(rtl::TDataSet& Dataset, const TObjectDDLRequest& Request);
