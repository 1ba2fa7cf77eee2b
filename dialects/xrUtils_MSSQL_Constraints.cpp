// SQL Server: the constraint and index statements of a table, read from the sys
// catalog views with every name bound, for the table itself or a copy of it.

#include "dialects/xrUtils_MSSQL.h"

#include "dialects/xrDDLScript.h"
#include "dialects/xrDialectQuery.h"
#include "platform/rtl/rtlStringList.h"
#include "platform/rtl/rtlStrUtils.h"
#include "xrcommon/xrStrUtils.h"

#include <tuple>

namespace {

// SQL Server identifiers hold up to 128 characters.
constexpr int identifierLength = 128;

// Takes a single argument so that QuotedNameList can be handed the function as it is. Column,
// constraint and index names are quoted through it, as are the two parts of a referenced table.
QString mssqlWholePart(const QString& part)
{
    return MSSQLQuoteName(part, QString(), true);
}

// ---- Indexes -----------------------------------------------------------------------

// A unique constraint's index is the constraint's own: it is written with it.
const QString mssqlIndexListQuery = QStringLiteral(
    "SELECT i.name as index_name, i.is_primary_key, i.is_unique, i.object_id FROM sys.indexes i JOIN sys.tables t ON "
    "i.object_id = t.object_id JOIN sys.schemas s ON s.schema_id = t.schema_id WHERE i.is_unique_constraint = 0 AND "
    "t.is_ms_shipped = 0 AND t.name = :TableName AND s.name = :SchemaName ");
// Each fragment starts with AND because mssqlIndexListQuery already ends inside its WHERE clause,
// and ends with a space so that more text can follow. The last one also leaves out the primary
// key, whose index is unique.
const TIndexSelectionConditions mssqlIndexConditions{QStringLiteral(" AND i.is_primary_key = 1 "),
                                                     QStringLiteral(" AND i.is_primary_key = 0 "),
                                                     QStringLiteral(" AND i.is_unique = 0 ")};

// Index names are unique only within a table: the columns are those of the index of
// this table's object_id.
const QString mssqlIndexColumnQuery = QStringLiteral(
    "SELECT col.name as col_name, ic.is_descending_key FROM sys.indexes i JOIN sys.index_columns ic ON i.object_id = "
    "ic.object_id and i.index_id = ic.index_id JOIN sys.columns col ON ic.object_id = col.object_id and ic.column_id "
    "= col.column_id WHERE i.name = :IndexName AND i.object_id = :ObjectId ORDER BY ic.key_ordinal");

// Turns one row of mssqlIndexListQuery into an index without columns; mssqlReadIndexColumns adds
// those from a second query.
TDDLIndexRows mssqlIndexRow(const rtl::TDataSet& data)
{
    TDDLIndexRows index;
    index.Name = FieldText(data, 0);
    index.Primary = FieldFlag(data, QStringLiteral("is_primary_key"));
    index.Unique = FieldFlag(data, QStringLiteral("is_unique"));
    // Kept because an index name alone does not identify an index: mssqlReadIndexColumns binds it
    // as :ObjectId beside the name.
    index.TableId = FieldText(data, QStringLiteral("object_id"));
    return index;
}

// Fills two parallel lists from one query: Columns holds the bare names, Keys the quoted text for
// the statement. For an index on Id and Created descending, Columns gets Id and Created, while
// Keys gets the quoted Id and the quoted Created followed by DESC.
void mssqlReadIndexColumns(rtl::TDataSet& dataset, TDDLIndexRows& index)
{
    // Declared outside the row callback because the direction of the last row is needed once the
    // loop is over.
    bool lastDescending = false;
    ForEachRow(dataset, mssqlIndexColumnQuery,
               {{QStringLiteral("IndexName"), index.Name}, {QStringLiteral("ObjectId"), index.TableId}},
               [&](const rtl::TDataSet& column) {
                   const QString name = FieldText(column, QStringLiteral("col_name"));
                   lastDescending = FieldFlag(column, QStringLiteral("is_descending_key"));
                   index.Columns << name;
                   index.Keys << mssqlWholePart(name) + (lastDescending ? QStringLiteral(" DESC") : QString());
               });
    // With one column the last row is the sole row, so its flag speaks for the index. With several
    // columns, or none, Descending is false and the direction of a column is found in Keys alone.
    index.Descending = index.Columns.size() == 1 && lastDescending;
}

// ---- Constraints -------------------------------------------------------------------

const QString mssqlPrimaryKeyQuery = QStringLiteral(
    "select i.name as ConsName, s.name as SchemaName, t.name as TableName, ic.key_ordinal, tc.name as ColumnName, "
    "con.is_system_named from sys.schemas s join sys.tables t on s.schema_id=t.schema_id join sys.indexes i on "
    "t.object_id=i.object_id join sys.key_constraints con on con.name = i.name and con.parent_object_id = i.object_id "
    "and con.type = 'PK' join sys.index_columns ic on i.object_id=ic.object_id and i.index_id=ic.index_id join "
    "sys.columns tc on ic.object_id=tc.object_id and ic.column_id=tc.column_id where i.is_primary_key=1 and s.name = "
    ":SchemaName and t.name = :TableName order by 2, 3, 1, 4");
const QString mssqlForeignKeyQuery = QStringLiteral(
    "SELECT fk.name AS ConsName, fkc.constraint_column_id, sch1.name as SchemaName, o1.name AS TableName, c1.name AS "
    "ColumnName, sch2.name AS ReferencedSchemaName, o2.name AS ReferencedTableName, c2.name AS ReferencedColumnName, "
    "fk.delete_referential_action_desc AS DeleteRule, fk.update_referential_action_desc AS UpdateRule, "
    "fk.is_system_named FROM sys.objects o1 JOIN sys.schemas sch1 ON sch1.schema_id = o1.schema_id JOIN "
    "sys.foreign_keys fk ON o1.object_id = fk.parent_object_id JOIN sys.foreign_key_columns fkc ON fk.object_id = "
    "fkc.constraint_object_id JOIN sys.columns c1 ON fkc.parent_object_id = c1.object_id AND fkc.parent_column_id = "
    "c1.column_id JOIN sys.columns c2 ON fkc.referenced_object_id = c2.object_id AND fkc.referenced_column_id = "
    "c2.column_id JOIN sys.objects o2 ON fk.referenced_object_id = o2.object_id JOIN sys.schemas sch2 ON "
    "sch2.schema_id = o2.schema_id WHERE 1=1 AND sch1.name = :SchemaName AND o1.name = :TableName ORDER BY 3, 4, 1, 2");
const QString mssqlCheckQuery = QStringLiteral(
    "SELECT con.name AS ConsName, sch.name AS SchemaName, t.name AS TableName, col.name AS ColumnName, "
    "con.definition, con.is_disabled, con.is_system_named FROM sys.check_constraints con join sys.objects t on "
    "con.parent_object_id = t.object_id join sys.schemas sch ON sch.schema_id = t.schema_id left join "
    "sys.all_columns col on con.parent_column_id = col.column_id and con.parent_object_id = col.object_id WHERE "
    "sch.name = :SchemaName AND t.name = :TableName ORDER BY 2, 3, 1, 4");
// The key constraint joined on its table too: another table's constraint on an index of
// the same id would join otherwise.
const QString mssqlUniqueQuery = QStringLiteral(
    "SELECT i.name AS ConsName, sh.name AS SchemaName, t.name AS TableName, ic.key_ordinal, c.name AS column_name, "
    "ic.is_descending_key AS is_desc, kc.is_system_named FROM sys.indexes i JOIN sys.index_columns ic ON i.index_id = "
    "ic.index_id AND i.object_id = ic.object_id JOIN sys.tables AS t ON t.object_id = i.object_id JOIN sys.schemas AS "
    "sh ON sh.schema_id = t.schema_id JOIN sys.key_constraints kc on kc.unique_index_id = i.index_id and kc.schema_id "
    "= sh.schema_id and kc.parent_object_id = i.object_id JOIN sys.columns c ON t.object_id = c.object_id AND "
    "ic.column_id = c.column_id JOIN sys.objects AS syso ON syso.object_id = t.object_id AND syso.is_ms_shipped = 0 "
    "WHERE i.is_unique_constraint = 1 AND sh.name = :SchemaName AND t.name = :TableName ORDER BY 2, 3, 1, 4");

// A row of the constraint queries: the rows of a key share its name and schema; a
// check is one row.
TDDLConstraintRows mssqlConstraintRow(const rtl::TDataSet& data, TDDLConstraintKind kind)
{
    TDDLConstraintRows rows;
    TDDLConstraint& constraint = rows.Constraint;
    // Read by position: ConsName is the first field of all four constraint queries.
    constraint.Name = FieldText(data, 0);
    constraint.Kind = DDLConstraintKindLetter(kind);
    rows.SystemNamed = FieldFlag(data, QStringLiteral("is_system_named"));
    if (kind == TDDLConstraintKind::Check) {
        // Field 4 of mssqlCheckQuery is the definition, which the catalog stores with its own
        // parentheses: ([Qty]>(0)) becomes CHECK (([Qty]>(0))). The return below leaves Schema,
        // Key and Columns empty, so a check has no column to build a name from.
        constraint.Check = QStringLiteral("CHECK (") + FieldText(data, 4) + u')';
        return rows;
    }
    rows.Schema = FieldText(data, QStringLiteral("SchemaName"));
    // The line break keeps the two parts apart: without it, name AB with schema C and name A with
    // schema BC would give the same key.
    rows.Key = constraint.Name + u'\n' + rows.Schema;
    if (kind != TDDLConstraintKind::Foreign) {
        // Read by position because the aliases differ: field 4 is ColumnName in the primary key
        // query and column_name in the unique query.
        rows.Columns << FieldText(data, 4);
        return rows;
    }
    // A foreign key row carries one pair of columns. Adding both sides from the same row keeps
    // Columns and RefColumns aligned, so the first local column refers to the first referenced
    // one.
    rows.Columns << FieldText(data, QStringLiteral("ColumnName"));
    rows.RefColumns << FieldText(data, QStringLiteral("ReferencedColumnName"));
    // Stays unquoted, since TMSSQLConstraintNames builds the FK_ name from it; the quoted form
    // goes into RefTable.
    rows.RefObject = FieldText(data, QStringLiteral("ReferencedTableName"));
    const QString refSchema = FieldText(data, QStringLiteral("ReferencedSchemaName"));
    constraint.RefTable = mssqlWholePart(rows.RefObject);
    if (!refSchema.isEmpty())
        constraint.RefTable = mssqlWholePart(refSchema) + u'.' + constraint.RefTable;
    constraint.RefTableName = constraint.RefTable;
    constraint.DeleteRule = FieldText(data, QStringLiteral("DeleteRule"));
    constraint.UpdateRule = FieldText(data, QStringLiteral("UpdateRule"));
    // NO_ACTION is the catalog's word for the server's default rule. The empty text stands beside
    // it for a rule that was not given.
    constraint.DefaultRules = {QStringLiteral("NO_ACTION"), QString()};
    return rows;
}

// The names written for the constraints of one kind: the catalog's when the names are
// reused, else one made from the target table, unique within the call (two
// constraints on one first column would share it).
class TMSSQLConstraintNames {
public:
    // Keeps a reference to usedNames, so the caller's list must outlive this object.
    // MSSQLGetTableConstraints makes one object per kind over one shared list: the names are
    // unique across kinds, while the check counter belongs to its own object.
    TMSSQLConstraintNames(TDDLConstraintKind kind, const QString& targetTable, bool reuseNames,
                          rtl::TStringList& usedNames)
        : kind_(kind), targetTable_(targetTable), reuseNames_(reuseNames), usedNames_(usedNames)
    {
    }

    // Builds a name by kind, makes it unique against the names given so far and records it. A
    // reused catalog name returns early and is not recorded.
    QString operator()(const TDDLConstraintRows& rows)
    {
        if (reuseNames_)
            return rows.Constraint.Name;
        // value(0) gives an empty string for an empty list, as for a check, where operator[] would
        // be out of range.
        const QString column = rows.Columns.value(0);
        QString name;
        switch (kind_) {
        case TDDLConstraintKind::Primary: name = QStringLiteral("PK_") + targetTable_; break;
        case TDDLConstraintKind::Unique:
            // Lowercased before it becomes an identifier: table Orders with first column Code
            // passes orders_code on.
            name = QStringLiteral("UQ_") + MSSQLMakeIdentifier((targetTable_ + u'_' + column).toLower());
            break;
        case TDDLConstraintKind::Check:
            // The counter goes up before use, so numbering starts at 1. For a target named orders
            // the prefix and number are CHK_ and 1, then CHK_ and 2.
            name = QStringLiteral("CHK_") + MSSQLMakeIdentifier(targetTable_.toLower()) + QString::number(++counter_);
            break;
        case TDDLConstraintKind::Foreign:
            // Takes the first column pair of the key: Orders.CustomerId referring to Customers.Id
            // gives FK_Orders_CustomerId_Customers_Id. A second key starting with the same pair
            // gets the same text and relies on MakeUniqueName below.
            name = QStringLiteral("FK_") + targetTable_ + u'_' + column + u'_' + rows.RefObject + u'_' +
                   rows.RefColumns.value(0);
            break;
        }
        name = MakeUniqueName(name, identifierLength, usedNames_);
        // Must follow MakeUniqueName: added earlier, the name would collide with itself.
        usedNames_.Add(name);
        return name;
    }

private:
    const TDDLConstraintKind kind_;
    const QString targetTable_;
    const bool reuseNames_;
    rtl::TStringList& usedNames_;
    int counter_ = 0;
};

} // namespace

// Sets up a TDDLIndexReader with the queries, the row callbacks and the statement writer, then
// lets WriteDDLIndexes run it. The source names choose what is read, the target names what is
// written.
QString MSSQLGetTableIndexes(rtl::TDataSet& Dataset, const TMSSQLIndexRequest& Request, TDBIndexAttrs& Indexes)
{
    const TMSSQLNameParts source = MSSQLNameParts(Request.SourceName, Request.SourceSchema, &Dataset, false);
    const TMSSQLNameParts target = MSSQLNameParts(Request.TargetName, Request.TargetSchema, &Dataset, true);
    // A name that still has no schema after the split counts as one in dbo, on the source and on
    // the target side.
    const QString schema = source.Schema.isEmpty() ? QStringLiteral("dbo") : source.Schema;
    const QString targetSchema = target.Schema.isEmpty() ? QStringLiteral("dbo") : target.Schema;
    const QString targetName = MSSQLQualifiedName(QString(), targetSchema, target.Object);
    // Compares the names alone, with case: a copy under the same name in another schema keeps its
    // index names, whereas MSSQLGetTableConstraints compares the schemas too.
    const bool renamed = Request.SourceName != Request.TargetName;
    TDDLIndexReader reader;
    reader.SQL = mssqlIndexListQuery;
    reader.Order = QStringLiteral("ORDER BY i.index_id");
    // Unquoted before binding, because the catalog stores names without quotes and a quoted value
    // would match nothing.
    reader.Params = {{QStringLiteral("TableName"), MSSQLUnquoteName(source.Object)},
                     {QStringLiteral("SchemaName"), MSSQLUnquoteName(schema)}};
    reader.Selection = Request.Selection;
    reader.Conditions = mssqlIndexConditions;
    reader.Row = mssqlIndexRow;
    reader.Columns = mssqlReadIndexColumns;
    reader.Terminator = Request.Separator;
    rtl::TStringList usedNames;
    reader.ColumnSeparator = Request.ColumnSeparator;
    // Captures the locals by reference, usedNames among them, so the reader must not be used after
    // this function returns.
    reader.Write = [&](const TDDLIndexRows& index, TDBIndexAttr& record) {
        const QString columns = index.Keys.join(QStringLiteral(", "));
        if (index.Primary) {
            // A key name is unique within a schema, so the source's name could clash with the
            // source table itself. A copy named Orders2 gets PK_Orders2.
            const QString constraint = renamed ? QStringLiteral("PK_") + target.Object : index.Name;
            return QStringList{QStringLiteral("ALTER TABLE ") + targetName + QStringLiteral("\r\n  ADD CONSTRAINT ") +
                               mssqlWholePart(constraint) + QStringLiteral("\r\n  PRIMARY KEY (") + columns + u')'};
        }
        if (renamed) {
            // Works on a copy of ColNames because replace() changes the string in place and the
            // record has to keep its list.
            const QString base =
                target.Object + u'_' + QString(record.ColNames).replace(QStringLiteral(", "), QStringLiteral("_"));
            // Stored in the record before the statement is built from it, so the script and the
            // record carry the same name.
            record.IndexName = MakeUniqueName(QStringLiteral("IX_") + MSSQLSafeName(base), identifierLength, usedNames);
            usedNames.Add(record.IndexName);
        }
        return QStringList{QStringLiteral("CREATE ") + (index.Unique ? QStringLiteral("UNIQUE ") : QString()) +
                           QStringLiteral("INDEX ") + mssqlWholePart(record.IndexName) + QStringLiteral(" ON ") +
                           targetName + QStringLiteral(" (") + columns + u')'};
    };
    // Happens even when Fill is off, so old entries do not survive the call.
    Indexes.clear();
    return WriteDDLIndexes(Dataset, reader, Request.Fill ? &Indexes : nullptr);
}

// Runs one pass per requested kind: read the rows, choose a name, write the constraint. The text
// of the passes gathers in one result.
QString MSSQLGetTableConstraints(rtl::TDataSet& Dataset, const TMSSQLConstraintRequest& Request,
                                 TDBConstraintAttrs& Constraints)
{
    // Constraint names are unique within a schema, so catalog names are kept just when both name
    // and schema match, case included. Any other target gets generated names.
    const bool reuseNames = Request.SourceName == Request.TargetName && Request.SourceSchema == Request.TargetSchema;
    const TMSSQLNameParts source = MSSQLNameParts(Request.SourceName, Request.SourceSchema, &Dataset, true);
    const TMSSQLNameParts target = MSSQLNameParts(Request.TargetName, Request.TargetSchema, &Dataset, true);
    const QString targetName = MSSQLQualifiedName(QString(), target.Schema, target.Object);
    if (Request.Fill)
        Constraints.clear();
    const TBoundParams params{{QStringLiteral("SchemaName"), source.Schema},
                              {QStringLiteral("TableName"), source.Object}};
    // The order here is the order of the script, and also the order in which generated names are
    // claimed in usedNames.
    const std::tuple<bool, TDDLConstraintKind, const QString*> passes[] = {
        {Request.PrimaryKey, TDDLConstraintKind::Primary, &mssqlPrimaryKeyQuery},
        {Request.ForeignKeys, TDDLConstraintKind::Foreign, &mssqlForeignKeyQuery},
        {Request.Check, TDDLConstraintKind::Check, &mssqlCheckQuery},
        {Request.Unique, TDDLConstraintKind::Unique, &mssqlUniqueQuery}};
    QString result;
    rtl::TStringList usedNames;
    TDBConstraintAttrs* records = Request.Fill ? &Constraints : nullptr;
    for (const auto& [selected, kind, query] : passes) {
        if (!selected)
            continue;
        TMSSQLConstraintNames names(kind, target.Object, reuseNames, usedNames);
        // The rows are gathered into a vector before any is written. The kind = kind capture is
        // needed because a structured binding cannot be captured by its plain name in C++17.
        const QVector<TDDLConstraintRows> constraints =
            ReadConstraintRows(Dataset, *query, params,
                               [kind = kind](const rtl::TDataSet& data) { return mssqlConstraintRow(data, kind); });
        // Copied by value, since the quoted column lists are filled in below and the vector is
        // const.
        for (TDDLConstraintRows rows : constraints) {
            rows.Constraint.Columns = QuotedNameList(rows.Columns, mssqlWholePart);
            rows.Constraint.RefColumns = QuotedNameList(rows.RefColumns, mssqlWholePart);
            // A constraint the server named itself is written without a name, so the target gets a
            // fresh one from the server. The naming object is not called for it, so it uses up no
            // check number.
            const QString name = rows.SystemNamed ? QString() : mssqlWholePart(names(rows));
            WriteDDLConstraint(result, Request, targetName, Request.Separator, name, rows.Constraint, records);
        }
    }
    // Called once after the last pass, since the selected kinds share one section.
    EndConstraintSection(result, Request.Inline);
    return result;
}

