#pragma once
// PostgreSQL (and Redshift): quoting and splitting of object and role names, the
// server's version (which tells Redshift apart), a relation's comment, and the short
// statement pieces of scripts: DROP, IF NOT EXISTS, COMMENT ON, the pg_cron unschedule
// call, a publication's publish option, a foreign key's action and the layout of a
// routine's RETURNS TABLE list. Reserved words are always PostgreSQL's.

#include "database/xrMetadata.h"
#include "dialects/xrDDLScript.h"
#include "platform/data/DataSet.h"
#include "xrcommon/xrTypes.h"

#include <QString>
#include <memory>

namespace rtl {
class TSQLConnection;
}

// One part: quoted when it begins with "$" or a digit, holds an upper-case ASCII
// letter or a character other than ASCII letters, digits, "$" and "_" (a "." or "#"
// among them), or is reserved. Empty, "public" and already quoted parts need none.
bool PGNeedsQuoting(const QString& Name);
// The name with its parts in double quotes where needed; without OnePart it is split
// (a name without a dot takes DefaultSchema) and the parts joined by ".".
QString PGQuoteName(const QString& Name, const QString& DefaultSchema, bool OnePart);
// schema.object with each part quoted as one name where needed; no schema, no prefix.
QString PGQualifiedName(const QString& Schema, const QString& Object);
bool PGRoleNeedsQuoting(const QString& Name);
// The role name, in double quotes when needed ("PUBLIC" never).
QString PGQuoteRoleName(const QString& Name);
// "t" + the lower-cased name when it begins with a digit, holds an upper-case letter or
// is reserved; characters outside the name set become "_".
QString PGSafeName(const QString& Name);
// Splits database.schema.object (text before a third dot is dropped); a dot inside
// double quotes does not split. A name of one part takes DefaultSchema, else the
// current schema when a dataset is given (failures leave it empty). Unquoted schema
// and database parts are lower-cased, quoted ones lose their quotes with Unquote, as
// does a quoted DefaultSchema; the object keeps its case and quotes.
void PGSplitObjectName(const QString& Name, const QString& DefaultSchema, rtl::TDataSet* Dataset, bool Unquote,
                       QString& ObjectName, QString& Schema, QString& Database);
// The text of version(), right-trimmed; RedshiftVersion receives Redshift's version
// when the text names it. Errors reach the caller.
QString PGGetServerVersionText(rtl::TDataSet& Dataset, QString& RedshiftVersion);
// PostgreSQL's major version (8 when version() does not begin "PostgreSQL ");
// RedshiftMajor receives Redshift's or 0. Errors reach the caller.
int PGGetServerMajorVersion(rtl::TDataSet& Dataset, int& RedshiftMajor);
// While it lives, the dataset reads the catalog with the search_path emptied, as a dump
// reads it: the server then writes every name it renders (a view's query, a trigger's
// function, a default's sequence, a type, the function a check calls) with its schema,
// pg_catalog's apart, whatever search_path the login or the database sets, and the
// script binds to the objects it names wherever it runs. Stored texts (a function's
// body) stay as written. The setting lasts for the reads' own transaction, never
// beyond: the connection runs every other statement as before, also after a read
// failed. Names that the caller gave are found before it begins, as the caller's
// session reads them (a one-part name takes the current schema). The generator reads
// every object inside one, and so does the column reader; neither begins one on
// Redshift. Nested, the outer one serves; a dataset without a connection reads as it
// does.
class TPGQualifiedReading {
public:
    explicit TPGQualifiedReading(rtl::TDataSet& Dataset);
    ~TPGQualifiedReading();
    TPGQualifiedReading(const TPGQualifiedReading&) = delete;
    TPGQualifiedReading& operator=(const TPGQualifiedReading&) = delete;

private:
    rtl::TDataSet& dataset_;
    rtl::TSQLConnection* caller_ = nullptr;
    std::unique_ptr<rtl::TSQLConnection> reads_;
};

// A table's, view's or foreign table's comment by oid, or by schema and name; empty
// when none, or when its query fails (a lost connection reaches the caller).
QString PGGetTableComment(const QString& FullName, const QString& ObjectName, const QString& Schema,
                          const QString& Oid, rtl::TDataSet& Dataset);
// The same as an object script reads it: a failure of its query reaches the caller.
QString PGReadTableComment(const QString& FullName, const QString& ObjectName, const QString& Schema,
                           const QString& Oid, rtl::TDataSet& Dataset);
// "DROP [FOREIGN ]type [IF EXISTS ]name[ CASCADE]" + Terminator (a JOB: the unschedule
// call) when Options ask for a DROP; commented out with CommentDrop; CR LF after it.
QString PGDropStatement(const QString& JobId, const QString& ObjectName, const QString& ObjectType,
                        const TDDLOptions* Options, const QString& Terminator, bool Foreign);
QString PGIfNotExists(const TDDLOptions* Options);
QString PGCommentStatement(const QString& FullName, const QString& ObjectName, const QString& Schema,
                           const QString& ObjectKind, const QString& Comment, const QString& Terminator);
QString PGCronUnscheduleStatement(const QString& JobId, const QString& Terminator);
// The operations a publication publishes.
struct TPGPublishOperations {
    bool Insert = false;
    bool Update = false;
    bool Delete = false;
    bool Truncate = false;
};

// publish = 'insert,update,delete,truncate' with the chosen operations.
QString PGPublishOption(const TPGPublishOperations& Operations);
// The referential action of a pg_constraint action letter; empty for others.
QString PGForeignKeyActionText(const QString& Letter);
// The definition with each column of its RETURNS TABLE list after the first on a line
// of its own, indented by two blanks.
QString PGFormatRoutineSignature(const QString& Definition);

// One PostgreSQL column as the catalog describes it, for PGColumnTypeText.
struct TPGColumnType {
    QString ColumnName;
    QString SQLType;
    QString Default;
    QString GenerationExpression;
    bool Stored = false;
    QString CharLength;
    QString Scale;
    QString Precision;
    bool NotNull = false;
    QString Comment;
    QString Collation;
    // The collation's schema, written before it; empty for one that is found wherever
    // the script runs (pg_catalog's).
    QString CollationSchema;
    QString IdentityKind;  // ALWAYS or BY DEFAULT
    QString IdentityOptions;
    QString IdentitySequence;  // schema.name as written: named in the identity clause
    TxrColDefs* ColDefs = nullptr;  // when given, a definition of the column is added
    bool NoAttributes = false;      // only the type and its size
    bool NoType = false;            // only the attribute clauses
};

// The column's type with its size and the attribute clauses (COLLATE, NOT NULL,
// GENERATED ALWAYS AS ... STORED or DEFAULT, the identity with its SEQUENCE NAME and
// options), trimmed.
QString PGColumnTypeText(const TPGColumnType& Column);
// The column block of the table, by oid (TableId) or by name and schema (bound, a name
// not found is tried once in lower case unless quoted), and one TxrColDef per column;
// OwnColumnsOnly leaves out inherited columns. The query follows the server's version
// (9, 10, 12 on); sizes come from the type modifier only. From version 9 a type other
// than pg_catalog's common ones is written as format_type gives it, letter case and
// quotes kept, with its schema unless it is pg_catalog's; so is a collation. An integer
// column whose default takes the next value of a sequence the column owns is serial;
// any other default on a sequence stays as the server gives it. A failing version probe raises;
// a lost connection reaches the caller; any other failure gives an empty block
// (definitions appended before stay).
QString PGGetTableColDefs(rtl::TDataSet& Dataset, const QString& TableId, const QString& TableName,
                          const QString& Schema, TxrColDefs* ColDefs, bool OwnColumnsOnly);
// How a column whose default takes the next value of a sequence the column owns is
// written.
enum class TPGOwnedSequences {
    // serial (bigserial, smallserial), without the default: a copy gets sequences of
    // its own.
    Serial,
    // Its type and that default, so that it goes on with the source's values (the
    // table's script writes the sequence itself); an identity names its sequence.
    Kept,
};
// The column block as an object script reads it: a failure of the column query
// reaches the caller, so that no script leaves out the columns unsaid.
QString PGReadTableColDefs(rtl::TDataSet& Dataset, const QString& TableId, const QString& TableName,
                           const QString& Schema, TxrColDefs* ColDefs, bool OwnColumnsOnly,
                           TPGOwnedSequences Sequences);

// ---- Object DDL scripts -------------------------------------------------------------

// The privilege names of an access list's letters, joined by ", ". PostgreSQL's letters
// for ddPGSQL, the older table for ddRedshift; a letter outside the table is skipped.
QString PGAclPrivilegeNames(const QString& Letters, TDBDrv Drv);
// A libpq connection string (key=value items or a postgresql:// URI) with the value of
// its password item, in any letter case, replaced by "********"; the rest as written.
QString PGMaskConnectionPassword(const QString& ConnInfo);

// The table a constraint or index routine reads (source) and the one its statements
// are for (target). The source is found by TableOid when given, else by name; names
// are split with their schema as default schema.
struct TPGTableNames {
    QString TableName;
    QString Schema;
    QString NewTableName;
    QString NewSchema;
    QString TableOid;
};

struct TPGIndexRequest {
    TPGTableNames Names;
    QString Indent;
    QString ColumnSeparator = QStringLiteral(", ");
    QString Terminator;
    TIndexSelection Selection = TIndexSelection::All;
    // Constraint letters ("u", "x", "p") whose backing indexes are left out: the
    // script writes those constraints itself.
    QString SkipConstraintKinds;
    bool IfNotExists = false;
    // Only the table's own indexes, not those made on it as partitions of its parent's
    // (servers 11 and later).
    bool LocalOnly = false;
};
// CREATE INDEX statements (the primary key as ALTER TABLE ... ADD CONSTRAINT) of the
// source table for the target; IndexAttrs, when given, is emptied and filled. Errors
// reach the caller; the dataset is closed. The server's definitions name what they
// name as the dataset's reading does (the generator's names every schema).
QString PGGetTableIndexes(rtl::TDataSet& Dataset, const TPGIndexRequest& Request, TDBIndexAttrs* IndexAttrs);

// Separator ends each ALTER TABLE statement; Indent begins every line of a constraint.
struct TPGConstraintRequest : TDDLConstraintSwitches {
    TPGTableNames Names;
    bool Exclusion = false;
    // Only the table's own constraints, not those it takes from a parent (servers 11
    // and later).
    bool LocalOnly = false;
    // Not the copies of a foreign key to a partitioned table that the server keeps on
    // the referencing table, one per partition referenced (servers 11 and later).
    bool WithoutReferenceCopies = false;
};
// The constraints asked for, the server's definition written as it stands (named as
// the dataset's reading names them, as with the indexes); Attrs, when given, is
// emptied and filled (foreign-key actions apart). Errors reach the caller; the dataset
// is closed.
QString PGGetTableConstraints(rtl::TDataSet& Dataset, const TPGConstraintRequest& Request,
                              TDBConstraintAttrs* Attrs);
// The partitions of the source table (by ParentOid when given), with the target as
// their parent unless the target is the source table itself.
void PGGetTablePartitions(rtl::TDataSet& Dataset, const TPGTableNames& Names, const QString& ParentOid,
                          TDBTablePartitionAttrs& Partitions);
// CREATE SEQUENCE and ALTER SEQUENCE ... RESTART WITH from the sequence query already
// set on Dataset (fields oid, next_val, start_val, min_val, max_val, increment,
// cache_size, cycle_option, data_type, and identity_owned where the query has it); a
// sequence that an identity column owns gets only ALTER SEQUENCE IF EXISTS ... RESTART
// WITH, and IdentityOwned, when given, says so. Without next_val the RESTART gives way
// to a "-- Left out:" line. An empty Oid is filled from the row; empty when the query
// gives no row.
QString PGSequenceDDL(QString& Oid, const QString& Schema, const QString& SequenceName, const QString& Terminator,
                      rtl::TDataSet& Dataset, const TDDLOptions* Options, rtl::TStringList* Attributes,
                      bool* IdentityOwned = nullptr);

// The script of the request's source object written under its target; an unknown
// type gives an empty one. An object the catalog does not hold raises "<TYPE> <name>
// not found", and the failure of a query for the object itself reaches the caller. The
// passwords of a user are masked with MaskPasswords.
QString PGGenerateObjectDDL(rtl::TDataSet& Dataset, const TObjectDDLRequest& Request);
// The entry of the connection layer: a TABLE that is a view becomes a VIEW (TYPE=VIEW);
// the source is scripted under its own name with passwords masked.
QString PGGetObjectDDL(rtl::TDataSet& Dataset, const TObjectDDLRequest& Request);
