#pragma once
// MySQL and MariaDB: names split into database and object and put in back-quotes where
// needed, identifiers folded for generated names, the server's version and current
// database, whether INFORMATION_SCHEMA exists, a table's comment, and the DROP, IF NOT
// EXISTS and ALTER TABLE ... COMMENT pieces of a script.

#include "database/xrMetadata.h"
#include "dialects/xrDDLScript.h"
#include "platform/data/DataSet.h"
#include "xrcommon/xrTypes.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <initializer_list>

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
// Whether the server is MariaDB, as its version text says: MariaDB and MySQL keep
// defaults, constraints and account locks each their own way. A failing query reaches
// the caller.
bool MySQLIsMariaDB(rtl::TDataSet& Dataset);
// Table and database names, bare, made the names the server keeps: in lower case
// where it stores them so (lower_case_table_names 1), so that catalog queries, which
// compare names exactly, find them; unchanged elsewhere. The server is asked only when
// a name holds an upper-case letter; a failing query reaches the caller.
void MySQLNamesAsStored(rtl::TDataSet& Dataset, std::initializer_list<QString*> Names);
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
    // The default as MariaDB's catalog gives it, a DEFAULT clause's own text (literals
    // quoted, expressions bare or in parentheses): written as it stands.
    bool DefaultIsSQL = false;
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
    bool Invisible = false;          // left out of SELECT * and of INSERT without names
    bool WithoutVersioning = false;  // keeps no history in a system-versioned table
    TxrColDefs* ColDefs = nullptr;  // when given, a definition of the column is added
    bool TypeOnly = false;
    bool AttributesOnly = false;
};

// The column's full type and attribute clauses in MySQL's orders for generated and
// other columns; INVISIBLE and WITHOUT SYSTEM VERSIONING last. A system-versioned
// table's period columns (MariaDB gives ROW START and ROW END as their expression) are
// GENERATED ALWAYS AS ROW START or ROW END.
QString MySQLColumnTypeText(const TMySQLColumnType& Column);
// The column block of the table (database and table bound; a name the server does not
// find is tried once in lower case where the server folds names) and one TxrColDef per
// column; a default is written as MariaDB gives it (a binary column's whose bytes are
// no text as a hexadecimal literal, read with DEFAULT(), which takes the SELECT
// privilege), on MySQL quoted by its type (the server's family is asked only when a
// column has a default); with a column name
// only that column's definition without the leading blanks; in the comments mode one
// ALTER TABLE ... MODIFY per commented column. A lost connection reaches the caller;
// any other failure gives an empty text (definitions appended before stay).
QString MySQLGetTableColDefs(rtl::TDataSet& Dataset, const QString& TableName, const QString& Database,
                             const QString& ColumnName, const QString& Separator, const TDDLOptions* Options,
                             bool CommentsMode, TxrColDefs* ColDefs);
// The column block of MySQLGetTableColDefs as an object script reads it: a failure of
// its queries reaches the caller, so that no script leaves out the columns unsaid.
QString MySQLReadTableColDefs(rtl::TDataSet& Dataset, const QString& TableName, const QString& Database,
                              const TDDLOptions* Options, TxrColDefs* ColDefs);

// ---- Object DDL scripts -------------------------------------------------------------

// A key or constraint as the server's own CREATE TABLE shows it.
struct TMySQLShownConstraint {
    QString Kind;           // "p", "u", "f" or "c"
    QString Name;           // bare; "PRIMARY" for the primary key, empty for a check shown without one
    QStringList Columns;    // bare names, in key order
    QString KeyParts;       // the key's parts as written: names by MySQLQuotePart, prefix lengths and orders kept
    QString Check;          // a check's CHECK (...) as shown
    QString Tail;           // what follows the parts or the check: USING HASH, COMMENT '...'
    QString RefDatabase;    // a foreign key's referenced database, bare, when the server names it
    QString RefTable;       // bare
    QStringList RefColumns; // bare
    QString DeleteRule = QStringLiteral("RESTRICT");  // as information_schema spells them
    QString UpdateRule = QStringLiteral("RESTRICT");
};

// A table as the server's own CREATE TABLE shows it (SHOW CREATE TABLE): what
// information_schema leaves out, or shows only to some logins.
struct TMySQLShownTable {
    // The primary key, unique keys, foreign keys and the table's check constraints, in
    // the order shown.
    QVector<TMySQLShownConstraint> Constraints;
    // A column's own check constraints (MariaDB), CHECK (...) as shown, by bare name.
    QHash<QString, QString> ColumnChecks;
    QStringList InvisibleColumns;  // bare
    QStringList Periods;           // PERIOD FOR ... as shown
    // The table options after the column list, each as shown (ENGINE=Aria,
    // COMMENT='x', WITH SYSTEM VERSIONING), the partitioning not among them.
    QStringList Options;
};
// Reads the statement; a text that is no CREATE TABLE gives an empty table.
TMySQLShownTable MySQLReadShownTable(const QString& Created);
// SHOW CREATE TABLE's statement of the table (bare names; an empty database is the
// current one). The server shows it only to a login that may see the whole table: its
// refusal reaches the caller, as does any other failure.
QString MySQLShowCreateTable(rtl::TDataSet& Dataset, const QString& Database, const QString& Table);
// SHOW CREATE VIEW's statement of the view (bare names, as SHOW CREATE TABLE); the
// server shows it only to a login with the SHOW VIEW privilege: its refusal reaches
// the caller, as does any other failure.
QString MySQLShowCreateView(rtl::TDataSet& Dataset, const QString& Database, const QString& View);
// The query of such a statement: what follows the AS after the view's name, read with
// the SQL scanner, without a closing WITH ... CHECK OPTION; empty for a text that is no
// CREATE VIEW.
QString MySQLShownViewQuery(const QString& Created);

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
// keep their kind (a SPATIAL index takes no prefix length, though the catalog gives
// one). Indexes, when given, is emptied and filled. Names are generated from the
// target ("idx_", 64 characters at most, unique) when the two tables differ.
// Errors reach the caller; the dataset is closed.
QString MySQLGetTableIndexes(rtl::TDataSet& Dataset, const TMySQLIndexRequest& Request, TDBIndexAttrs* Indexes);

struct TMySQLConstraintRequest : TDDLConstraintSwitches {
    TMySQLTableNames Names;
};
// The constraints asked for, in the order primary key, foreign keys, check, unique.
// Catalog names are kept when source and target are the same table, else "uq_",
// "ck_" and "fk_" names are made from the target (64 characters at most, unique);
// names the server chose ("_ibfk_", "_chk_") are left to it. MariaDB's are read from
// its own CREATE TABLE, which shows them to every login that may read the table where
// information_schema shows them only to some; a column's own check constraint stays
// with its column there. MySQL's are read from information_schema, check constraints
// from version 8 on. Constraints, when given, is emptied and receives one record per
// constraint under its catalog name. Errors reach the caller; the dataset is closed.
QString MySQLGetTableConstraints(rtl::TDataSet& Dataset, const TMySQLConstraintRequest& Request,
                                 TDBConstraintAttrs* Constraints);

// The script of a TABLE (a VIEW with ViewAsTable), VIEW, PROCEDURE, FUNCTION or USER
// of the request's source written under its target (each with its database as the
// schema that is the splitting hint); other types give an empty script. An object the
// catalog does not hold raises "<TYPE> <name> not found" (a sequence asked for as a
// TABLE too), and the failure of a query for the object itself reaches the caller: a
// table the server does not show the login whole (SHOW CREATE TABLE), a view whose
// text it shows it neither in information_schema nor as SHOW CREATE VIEW. A view's
// text is its SHOW CREATE VIEW's, which keeps four-byte characters; where only
// information_schema shows it, a comment line says that it may have lost some. A
// binary column's default that is no text is written as a hexadecimal literal. A
// table keeps its engine, row format,
// system versioning and partitioning as the server shows them, and a comment line
// names the table options it leaves out; a view keeps its check option. A user's
// password is never read: the script writes the placeholder :PASSWORD, so that it
// stops there until one is put in; a locked account is written locked, and with
// IncludeGrants its grants follow.
QString MySQLGenerateObjectDDL(rtl::TDataSet& Dataset, const TObjectDDLRequest& Request);
// The entry of the connection layer: the source scripted under its own name.
QString MySQLGetObjectDDL(rtl::TDataSet& Dataset, const TObjectDDLRequest& Request);
