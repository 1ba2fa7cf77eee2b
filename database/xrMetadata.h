#pragma once
// Metadata services: identifiers in the form a database kind accepts, object names as
// they stand in DDL, and a table's column definitions (and DDL script) obtained from
// the dialect services of the database kind, with an engine-neutral fallback that
// reads the column definitions of an empty query. The dialect services register
// themselves per database kind in one dispatch table; a kind without them takes the
// fallbacks.

#include "platform/data/DataSet.h"
#include "xrcommon/xrTypes.h"

#include <QString>
#include <functional>
#include <memory>

namespace rtl {
class TStringList;
}

// The switches that choose the parts of an object's DDL script; the caller fills them,
// the dialects' generators and their DROP and IF NOT EXISTS pieces only read them. The
// metadata services pass them through. Without a record a generator writes the
// object's CREATE statement and nothing optional.
struct TDDLOptions {
    bool IncludeDrop = false;        // a DROP statement before the CREATE
    bool DropCascade = false;        // " CASCADE" after it (PostgreSQL)
    bool CommentDrop = false;        // the DROP statement commented out
    bool IfExists = false;           // IF EXISTS in DROP, IF NOT EXISTS in CREATE
    bool IncludeCreate = false;      // a table's DROP and CREATE TABLE
    bool IncludePartitions = false;  // a partitioned table's partitions, level by level
    bool IncludeData = false;        // "Copy table data"
    bool IncludeGrants = false;
    bool IncludeComments = false;
    bool IncludeColumnComments = false;
    bool IncludeIndexes = false;
    bool IncludePrimaryKey = false;
    bool IncludeForeignKeys = false;
    bool IncludeCheckUnique = false;
    bool IncludeStorage = false;     // an Oracle table's physical attributes
    bool QualifyWithSchema = false;  // the owner stays in front of the target name (Oracle)
    bool ViewAsTable = false;        // a view scripted as a table
    bool InlineConstraints = false;  // constraints inside CREATE TABLE, not in sections
};

// What an object DDL entry is asked for, and a family's generator on its nested calls:
// the object read (source) and the name it is written under (target), each with the
// schema, owner or database of a name that does not carry one. The entries script the
// source under its own name.
struct TObjectDDLRequest {
    TDBDrv Drv = ddUnknown;  // tells apart the kinds that share one family's services
    QString ObjectId;        // PostgreSQL: the object's oid as text; empty: found by name
    QString ObjectType;      // "TABLE", "VIEW", "SEQUENCE"...
    QString TargetName;
    QString TargetSchema;
    QString SourceName;
    QString SourceSchema;
    QString Separator;  // written after every statement
    const TDDLOptions* Options = nullptr;
    rtl::TStringList* Attributes = nullptr;  // NAME=VALUE lines about the object
    QString ColumnBlock;                     // the table's column block when already read
    bool MaskPasswords = true;

    // The object scripted under its own name.
    void SetObject(const QString& ObjectName, const QString& Schema)
    {
        TargetName = SourceName = ObjectName;
        TargetSchema = SourceSchema = Schema;
    }
};

// What the dialect services of one database kind (or family) offer. Each entry may be
// empty; the metadata services then use their own fallback.
struct TDialectServices {
    // The name quoted where the kind's rules need it; without WholeName it is split
    // into its parts (schema, object) and each part is quoted.
    std::function<QString(const QString& Name, const QString& Schema, bool WholeName)> QuoteName;
    std::function<QString(const QString& Name)> QuoteRoleName;
    // Splits a dotted name into the object and its owner (schema or database), without
    // quotes; Dataset may be nullptr.
    std::function<void(const QString& Name, const QString& Schema, rtl::TDataSet* Dataset, QString& Object,
                       QString& Owner)>
        SplitObjectName;
    // Reads the table's columns into ColDefs; returns the column block of a CREATE TABLE.
    std::function<QString(rtl::TDataSet& Dataset, const QString& Table, const QString& Owner, TxrColDefs& ColDefs)>
        GetTableColDefs;
    // The DDL script of an object (the family's entry); attribute lines about it go to
    // the request's list when given.
    std::function<QString(rtl::TDataSet& Dataset, const TObjectDDLRequest& Request)> GetObjectDDL;
    // Catalog probes of the object lists, each on a dataset on the connection.
    // PostgreSQL's major version (8 when version() does not name PostgreSQL); Redshift
    // receives Redshift's major version or 0.
    std::function<int(rtl::TDataSet& Dataset, int& Redshift)> PGGetServerMajorVersion;
    std::function<bool(rtl::TDataSet& Dataset)> OraUserHasDBARole;
    std::function<bool(rtl::TDataSet& Dataset)> MSSQLIs2005OrLater;
    std::function<bool(rtl::TDataSet& Dataset)> MSSQLHasInformationSchema;
};

// Installs the services of a database kind (replacing earlier ones); the dialect units
// call it once for each kind they serve.
void RegisterDialectServices(TDBDrv Drv, TDialectServices Services);
void UnregisterDialectServices(TDBDrv Drv);
// The services of a kind, or nullptr.
const TDialectServices* DialectServicesOf(TDBDrv Drv);

// The text after a column's name in a CREATE TABLE of TargetDrv, from a field
// definition, a column definition or both (the dialects' ColumnTypeToSQL); with
// PreferFieldDef it writes what it decided back into ColDef.
using TColumnTypeToSQL = std::function<QString(const rtl::TFieldDef* FieldDef, TxrColDef* ColDef, TDbEngine Engine,
                                               TDBDrv TargetDrv, bool PreferFieldDef, TDBDrv SourceDrv)>;
void RegisterColumnTypeToSQL(TColumnTypeToSQL Fn);

// A comma list of names, each quoted by QuoteIdentifier (xrIdentifierQuoting), joined
// by ", "; a text without "," is one name. Blanks and commas separate the names, except
// inside a name already in the kind's quotes, which stays as it is written.
QString QuoteIdentifierList(const QString& Names, TDBDrv Drv, TDbEngine Engine);
// The object name as it is written in DDL statements of the kind. Flag has no effect.
QString GetDDLObjectName(const QString& ObjectType, const QString& ObjectName, const QString& Schema, bool Flag,
                         TDBDrv Drv, TDbEngine Engine);
// The DDL of a table (only with both Options and Attributes) and its column
// definitions, from the kind's dialect services; without them, or when they fail,
// the column definitions come from an empty query on Dataset's connection.
// ObjectName receives the name the fallback queried. Flag has no effect.
QString GetTableDDL(const QString& TableName, const QString& Schema, bool Flag, TDBDrv Drv, rtl::TDataSet* Dataset,
                    TxrColDefs* ColDefs, const QString& ScriptSeparator, const TDDLOptions* Options,
                    rtl::TStringList* Attributes, QString& ObjectName);

std::unique_ptr<rtl::TDataSet> CreateQueryOnSameConnection(const rtl::TDataSet& Dataset);
// The database kind of a FireDAC driver identifier (exact, case-sensitive).
TDBDrv DriverIDToDBDrv(const QString& DriverID);
// A field definition's index; a name in double quotes, back-quotes or brackets is also
// compared without them, case ignored. -1 when absent.
int FindFieldDefIndex(const rtl::TDataSet& Dataset, const QString& FieldName);
// A blob field's bytes as text of the ANSI code page.
QString BlobFieldToString(const rtl::TDataSet& Dataset, const rtl::TField& Field);
