// SQL Server: the constraint and index statements of a table and the DDL script of an
// object, read from the sys catalog views with every name bound.

#include "dialects/xrUtils_MSSQL.h"

#include "database/xrFDUtils.h"
#include "dialects/xrDDLScript.h"
#include "dialects/xrDialectQuery.h"
#include "platform/rtl/rtlStringList.h"
#include "platform/rtl/rtlStrUtils.h"
#include "xrcommon/xrStrUtils.h"

#include <memory>

namespace {

// SQL Server identifiers hold up to 128 characters.
constexpr int identifierLength = 128;

// Takes a single name part. The callers join the quoted parts with dots themselves, so a dotted
// name has to be split before it comes here.
QString quotePart(const QString& part)
{
    return MSSQLQuoteName(part, QString(), true);
}

// Database, schema and object, each quoted where it needs it, joined by ".".
QString qualifiedName(const QString& database, const QString& schema, const QString& object)
{
    // The name grows from right to left, and an empty part is left out with its dot: object Orders
    // with schema dbo and no database gives the two parts joined by one dot, each quoted by
    // quotePart.
    QString result = quotePart(object);
    if (!schema.isEmpty())
        result = quotePart(schema) + u'.' + result;
    if (!database.isEmpty())
        result = quotePart(database) + u'.' + result;
    return result;
}

// The parts of one object name. An empty schema or database means that the part is not known, and
// qualifiedName then omits it.
struct TSplitName {
    QString object;
    QString schema;
    QString database;
};

// Turns the three output parameters of MSSQLSplitObjectName into one value, so that callers can
// keep the result const. With unquote false the caller has to unquote the parts before it compares
// them with catalog values.
TSplitName splitName(const QString& name, const QString& schema, rtl::TDataSet* dataset, bool unquote)
{
    TSplitName parts;
    MSSQLSplitObjectName(name, schema, dataset, unquote, parts.object, parts.schema, parts.database);
    return parts;
}

// ---- Indexes -----------------------------------------------------------------------

QString indexListQuery(int kind)
{
    QString filter;
    // Kind 1 keeps the primary key, 2 everything but the primary key, 3 the non-unique indexes,
    // and another value adds no filter. Each filter begins with AND and ends with a space because
    // it is placed between the last condition and ORDER BY.
    switch (kind) {
    case 1: filter = QStringLiteral(" AND i.is_primary_key = 1 "); break;
    case 2: filter = QStringLiteral(" AND i.is_primary_key = 0 "); break;
    case 3: filter = QStringLiteral(" AND i.is_unique = 0 "); break;
    default: break;
    }
    // A unique constraint's index is the constraint's own: it is written with it.
    return QStringLiteral("SELECT i.name as index_name, i.is_primary_key, i.is_unique, i.object_id FROM sys.indexes i "
                          "JOIN sys.tables t ON i.object_id = t.object_id JOIN sys.schemas s ON s.schema_id = "
                          "t.schema_id WHERE i.is_unique_constraint = 0 AND t.is_ms_shipped = 0 AND t.name = "
                          ":TableName AND s.name = :SchemaName ") +
           filter + QStringLiteral("ORDER BY i.index_id");
}

// Index names are unique only within a table: the columns are those of the index of
// this table's object_id.
const QString indexColumnQuery = QStringLiteral(
    "SELECT col.name as col_name, ic.is_descending_key FROM sys.indexes i JOIN sys.index_columns ic ON i.object_id = "
    "ic.object_id and i.index_id = ic.index_id JOIN sys.columns col ON ic.object_id = col.object_id and ic.column_id "
    "= col.column_id WHERE i.name = :IndexName AND i.object_id = :ObjectId ORDER BY ic.key_ordinal");

// ---- Constraints -------------------------------------------------------------------

const QString primaryKeyQuery = QStringLiteral(
    "select i.name as ConsName, s.name as SchemaName, t.name as TableName, ic.key_ordinal, tc.name as ColumnName, "
    "con.is_system_named from sys.schemas s join sys.tables t on s.schema_id=t.schema_id join sys.indexes i on "
    "t.object_id=i.object_id join sys.key_constraints con on con.name = i.name and con.parent_object_id = i.object_id "
    "and con.type = 'PK' join sys.index_columns ic on i.object_id=ic.object_id and i.index_id=ic.index_id join "
    "sys.columns tc on ic.object_id=tc.object_id and ic.column_id=tc.column_id where i.is_primary_key=1 and s.name = "
    ":SchemaName and t.name = :TableName order by 2, 3, 1, 4");
// The sort by schema, table, constraint name and column position keeps the rows of one key
// together and its columns in key order. TConstraintWriter::row depends on this: it compares a row
// just with the constraint it is gathering, so scattered rows would come out as several
// constraints.
const QString foreignKeyQuery = QStringLiteral(
    "SELECT fk.name AS ConsName, fkc.constraint_column_id, sch1.name as SchemaName, o1.name AS TableName, c1.name AS "
    "ColumnName, sch2.name AS ReferencedSchemaName, o2.name AS ReferencedTableName, c2.name AS ReferencedColumnName, "
    "fk.delete_referential_action_desc AS DeleteRule, fk.update_referential_action_desc AS UpdateRule, "
    "fk.is_system_named FROM sys.objects o1 JOIN sys.schemas sch1 ON sch1.schema_id = o1.schema_id JOIN "
    "sys.foreign_keys fk ON o1.object_id = fk.parent_object_id JOIN sys.foreign_key_columns fkc ON fk.object_id = "
    "fkc.constraint_object_id JOIN sys.columns c1 ON fkc.parent_object_id = c1.object_id AND fkc.parent_column_id = "
    "c1.column_id JOIN sys.columns c2 ON fkc.referenced_object_id = c2.object_id AND fkc.referenced_column_id = "
    "c2.column_id JOIN sys.objects o2 ON fk.referenced_object_id = o2.object_id JOIN sys.schemas sch2 ON "
    "sch2.schema_id = o2.schema_id WHERE 1=1 AND sch1.name = :SchemaName AND o1.name = :TableName ORDER BY 3, 4, 1, 2");
// The left join keeps checks declared on the table as a whole: their parent_column_id is 0, which
// matches no column, and an inner join would drop them. The definition has to stay the fifth
// field, since the writer reads it by position.
const QString checkQuery = QStringLiteral(
    "SELECT con.name AS ConsName, sch.name AS SchemaName, t.name AS TableName, col.name AS ColumnName, "
    "con.definition, con.is_disabled, con.is_system_named FROM sys.check_constraints con join sys.objects t on "
    "con.parent_object_id = t.object_id join sys.schemas sch ON sch.schema_id = t.schema_id left join "
    "sys.all_columns col on con.parent_column_id = col.column_id and con.parent_object_id = col.object_id WHERE "
    "sch.name = :SchemaName AND t.name = :TableName ORDER BY 2, 3, 1, 4");
// The key constraint joined on its table too: another table's constraint on an index of
// the same id would join otherwise.
const QString uniqueQuery = QStringLiteral(
    "SELECT i.name AS ConsName, sh.name AS SchemaName, t.name AS TableName, ic.key_ordinal, c.name AS column_name, "
    "ic.is_descending_key AS is_desc, kc.is_system_named FROM sys.indexes i JOIN sys.index_columns ic ON i.index_id = "
    "ic.index_id AND i.object_id = ic.object_id JOIN sys.tables AS t ON t.object_id = i.object_id JOIN sys.schemas AS "
    "sh ON sh.schema_id = t.schema_id JOIN sys.key_constraints kc on kc.unique_index_id = i.index_id and kc.schema_id "
    "= sh.schema_id and kc.parent_object_id = i.object_id JOIN sys.columns c ON t.object_id = c.object_id AND "
    "ic.column_id = c.column_id JOIN sys.objects AS syso ON syso.object_id = t.object_id AND syso.is_ms_shipped = 0 "
    "WHERE i.is_unique_constraint = 1 AND sh.name = :SchemaName AND t.name = :TableName ORDER BY 2, 3, 1, 4");

// The kind decides which fields a row has and what statement is made from it, so a writer serves
// one kind and one query.
enum class TConstraintKind { Primary, Foreign, Check, Unique };

// Gives a foreign key's ON DELETE or ON UPDATE clause with a leading space, or nothing. The word
// ON DELETE with the catalog's SET_NULL becomes " ON DELETE SET NULL".
QString referentialAction(const QString& word, const QString& rule)
{
    // NO ACTION is what the server assumes when the clause is absent, so it needs no text.
    if (rule.isEmpty() || rule == u"NO_ACTION")
        return {};
    // The rule is copied first because replace changes the string it is called on.
    return u' ' + word + u' ' + QString(rule).replace(u'_', u' ');
}

// Writes the constraints of one pass, row by row.
class TConstraintWriter {
public:
    // The request, the used names, the result and the records are held by reference and must
    // outlive the writer. The used names and the result are shared with the writers of the other
    // passes, so each pass adds to what the earlier ones left.
    TConstraintWriter(const TMSSQLConstraintRequest& request, TConstraintKind kind, const QString& targetTable,
                      const QString& targetName, bool reuseNames, rtl::TStringList& usedNames, QString& result,
                      TDBConstraintAttrs& records)
        : request_(request), kind_(kind), targetTable_(targetTable), targetName_(targetName),
          reuseNames_(reuseNames), usedNames_(usedNames), result_(result), records_(records)
    {
    }

    // Takes one catalog row. A row of the constraint already open just extends its column lists;
    // another row closes that constraint and opens a new one. For a primary key with the rows Id
    // and Line, the first row sets list1_ to Id and the second makes it Id, Line, while the
    // statement text is still waiting for the list.
    void row(const rtl::TDataSet& data)
    {
        // The constraint name is the first field in all four queries.
        const QString name = FieldText(data, 0);
        const QString schema = kind_ == TConstraintKind::Check ? QString()
                                                               : FieldText(data, QStringLiteral("SchemaName"));
        // An empty statement_ means that no constraint is open yet, so the first row falls through
        // and starts one. Checks never take this branch, as their query gives one row for each
        // constraint.
        if (kind_ != TConstraintKind::Check && !statement_.isEmpty() && name == name_ && schema == schema_) {
            list1_ += QStringLiteral(", ") + quotePart(column(data));
            if (kind_ == TConstraintKind::Foreign)
                list2_ += QStringLiteral(", ") + quotePart(FieldText(data, QStringLiteral("ReferencedColumnName")));
            return;
        }
        // The previous constraint has now received its last column and can be written. On the
        // first row this does nothing. It has to come before the fields below are overwritten.
        finish();
        name_ = name;
        schema_ = schema;
        // A name made by the server is not carried over: without a CONSTRAINT clause the server
        // makes a new one for the target table.
        const bool userNamed = !FieldFlag(data, QStringLiteral("is_system_named"));
        // An inline constraint is a line inside CREATE TABLE and starts with just the indent;
        // otherwise it is an ALTER TABLE statement of its own.
        statement_ = request_.Inline ? request_.Indent
                                     : QStringLiteral("ALTER TABLE ") + targetName_ + QStringLiteral("\r\n  ADD ");
        list1_.clear();
        list2_.clear();
        refTable_.clear();
        deleteRule_.clear();
        updateRule_.clear();
        switch (kind_) {
        case TConstraintKind::Primary:
            list1_ = quotePart(column(data));
            // The column list is not complete at the first row, so the text carries the
            // placeholder %List1, which is dealt with in finish once the later rows have added
            // their columns.
            body_ = QStringLiteral("PRIMARY KEY (%List1)");
            break;
        case TConstraintKind::Unique:
            list1_ = quotePart(column(data));
            body_ = QStringLiteral("UNIQUE (%List1)");
            break;
        case TConstraintKind::Check:
            // Field 4 is the stored definition. The catalog keeps it with its own outer
            // parentheses, so ([Qty]>(0)) is written as CHECK (([Qty]>(0))), which is valid.
            body_ = QStringLiteral("CHECK (") + FieldText(data, 4) + u')';
            break;
        case TConstraintKind::Foreign: {
            const QString refSchema = FieldText(data, QStringLiteral("ReferencedSchemaName"));
            refTable_ = quotePart(FieldText(data, QStringLiteral("ReferencedTableName")));
            // Schema and table are quoted apart and then joined, so a dot inside either name stays
            // part of that name.
            if (!refSchema.isEmpty())
                refTable_ = quotePart(refSchema) + u'.' + refTable_;
            list1_ = quotePart(column(data));
            list2_ = quotePart(FieldText(data, QStringLiteral("ReferencedColumnName")));
            // The rules are kept as the catalog spells them for the record, for example SET_NULL,
            // while the statement gets the form with blanks.
            deleteRule_ = FieldText(data, QStringLiteral("DeleteRule"));
            updateRule_ = FieldText(data, QStringLiteral("UpdateRule"));
            body_ = QStringLiteral("FOREIGN KEY (%List1) REFERENCES ") + refTable_ + QStringLiteral(" (%List2)") +
                    referentialAction(QStringLiteral("ON DELETE"), deleteRule_) +
                    referentialAction(QStringLiteral("ON UPDATE"), updateRule_);
            break;
        }
        }
        // This runs on the first row of a constraint, so a made-up name can use just the first
        // column of the key.
        if (userNamed)
            statement_ += QStringLiteral("CONSTRAINT ") + quotePart(newName(data)) + QStringLiteral("\r\n") +
                          request_.Indent + QStringLiteral("  ");
        statement_ += body_;
        // An inline constraint gets no separator here, since it is not a statement of its own; the
        // Inline flag goes on to AppendConstraintStatement instead.
        if (!request_.Inline)
            statement_ += request_.Separator + QStringLiteral("\r\n");
        // One row is a whole check constraint, so there is no need to wait for the next row.
        if (kind_ == TConstraintKind::Check)
            finish();
    }

    // Writes the constraint being gathered and, on request, its record. row calls it when the next
    // constraint begins, and the caller has to call it once more after the last row, because no
    // further row would close the last constraint.
    void finish()
    {
        if (statement_.isEmpty())
            return;
        // A null list says that the body has no such placeholder: a check has neither list, and a
        // foreign key is the one kind with a second list for the referenced columns.
        AppendConstraintStatement(result_, statement_, body_, kind_ == TConstraintKind::Check ? nullptr : &list1_,
                                  kind_ == TConstraintKind::Foreign ? &list2_ : nullptr, request_.Inline);
        // Records are collected just for callers that set Fill; the text in result_ is written
        // either way.
        if (!request_.Fill)
            return;
        TDBConstraintAttr record;
        record.ConstraintName = name_;
        record.ConstraintType = kindLetter();
        record.Expression = body_;
        record.Columns = list1_;
        record.Enabled = true;
        if (kind_ == TConstraintKind::Foreign) {
            record.FKRefTable = refTable_;
            record.FKRefColumns = list2_;
            record.FKModifyAction = updateRule_;
            record.FKDeleteAction = deleteRule_;
        }
        records_.append(record);
    }

private:
    // The primary and unique queries give the column different names but the same position, hence
    // the index. Not to be called for a check, whose field 4 is the definition and not a column.
    QString column(const rtl::TDataSet& data) const
    {
        return kind_ == TConstraintKind::Foreign ? FieldText(data, QStringLiteral("ColumnName")) : FieldText(data, 4);
    }

    // The letter stored in ConstraintType. The return after the switch is there for the compiler,
    // as each kind has its own case.
    QString kindLetter() const
    {
        switch (kind_) {
        case TConstraintKind::Primary: return QStringLiteral("p");
        case TConstraintKind::Foreign: return QStringLiteral("f");
        case TConstraintKind::Check: return QStringLiteral("c");
        case TConstraintKind::Unique: return QStringLiteral("u");
        }
        return {};
    }

    // The catalog's name when the names are reused, else one made from the target
    // table, unique within the call (two constraints on one first column would share
    // it).
    QString newName(const rtl::TDataSet& data)
    {
        // A reused name is not entered in usedNames_, which holds made-up names alone. reuseNames_
        // is the same for all passes of a call, so the two sorts do not mix.
        if (reuseNames_)
            return name_;
        QString name;
        switch (kind_) {
        case TConstraintKind::Primary: name = QStringLiteral("PK_") + targetTable_; break;
        case TConstraintKind::Unique:
            // Target Orders with first column CustomerId hands orders_customerid to
            // MSSQLMakeIdentifier. Two unique constraints that start with one column give the same
            // text here, and MakeUniqueName has to tell them apart.
            name = QStringLiteral("UQ_") + MSSQLMakeIdentifier((targetTable_ + u'_' + column(data)).toLower());
            break;
        case TConstraintKind::Check:
            // Checks are numbered from 1 in the order of the query, as there is no key column to
            // name them after.
            name = QStringLiteral("CHK_") + MSSQLMakeIdentifier(targetTable_.toLower()) + QString::number(++counter_);
            break;
        case TConstraintKind::Foreign:
            // Target OrderLine with column OrderId that refers to Id of Orders gives
            // FK_OrderLine_OrderId_Orders_Id. The four parts can exceed the identifier length,
            // which is why the limit is passed on below.
            name = QStringLiteral("FK_") + targetTable_ + u'_' + column(data) + u'_' +
                   FieldText(data, QStringLiteral("ReferencedTableName")) + u'_' +
                   FieldText(data, QStringLiteral("ReferencedColumnName"));
            break;
        }
        name = MakeUniqueName(name, identifierLength, usedNames_);
        // The name has to be entered after it is made, or the next call would not know that it is
        // taken.
        usedNames_.Add(name);
        return name;
    }

    const TMSSQLConstraintRequest& request_;
    const TConstraintKind kind_;
    const QString targetTable_;
    const QString targetName_;
    const bool reuseNames_;
    // Belongs to the calling function, so that names stay distinct across the primary, foreign,
    // check and unique passes.
    rtl::TStringList& usedNames_;
    QString& result_;
    TDBConstraintAttrs& records_;

    // The name and schema of the open constraint; a row that matches both continues it.
    QString name_, schema_;
    // statement_ is the full text and body_ the part after the name, both still with placeholders
    // while rows arrive. An empty statement_ stands for no open constraint.
    QString statement_, body_, list1_, list2_;
    // Taken from the first row of a foreign key and kept for its record; row clears them so that
    // nothing carries over from the constraint before.
    QString refTable_, deleteRule_, updateRule_;
    // Counts the checks of one writer, so it starts again at 0 with each call of
    // MSSQLGetTableConstraints.
    int counter_ = 0;
};

} // namespace

// Writes the indexes of the source table as statements for the target table. The outer query lists
// the indexes on Dataset, and for each of them a second query reads the columns while the first is
// still open.
QString MSSQLGetTableIndexes(rtl::TDataSet& Dataset, const TMSSQLIndexRequest& Request, TDBIndexAttrs& Indexes)
{
    // The source keeps its quotes here and loses them where the parameters are bound; the target
    // is unquoted at once because new index names are built from its plain object name.
    const TSplitName source = splitName(Request.SourceName, Request.SourceSchema, &Dataset, false);
    const TSplitName target = splitName(Request.TargetName, Request.TargetSchema, &Dataset, true);
    // Without a schema the table is looked up in dbo, since the query compares the schema by
    // equality and an empty one would find nothing.
    const QString schema = source.schema.isEmpty() ? QStringLiteral("dbo") : source.schema;
    const QString targetSchema = target.schema.isEmpty() ? QStringLiteral("dbo") : target.schema;
    const QString targetName = qualifiedName(QString(), targetSchema, target.object);
    // The names are compared as they were passed, before the split, so T and dbo.T count as a
    // rename. A renamed target gets made-up index names, otherwise the names of the catalog are
    // kept.
    const bool renamed = Request.SourceName != Request.TargetName;
    // The catalog stores names without quotes, so a quoted value would match no row.
    const TBoundParams listParams{{QStringLiteral("TableName"), MSSQLUnquoteName(source.object)},
                                  {QStringLiteral("SchemaName"), MSSQLUnquoteName(schema)}};

    QString result;
    std::unique_ptr<rtl::TDataSet> columnQuery;
    rtl::TStringList usedNames;
    // Cleared whether or not Fill is set, so without Fill the caller gets an empty list.
    Indexes.clear();
    ForEachRow(Dataset, indexListQuery(Request.IndexKind), listParams, [&](const rtl::TDataSet& data) {
        // A separate query is needed because Dataset is still in the middle of the index list. It
        // is created at the first row, so a table without indexes costs no second query, and is
        // then used again for the later ones.
        if (!columnQuery)
            columnQuery = CreateSiblingQuery(Dataset);
        QString name = FieldText(data, 0);
        // A table without a clustered index has a row in sys.indexes with no name; it stands for
        // the heap and has no statement.
        if (name.isEmpty())
            return;
        const bool primary = FieldFlag(data, QStringLiteral("is_primary_key"));
        const bool unique = FieldFlag(data, QStringLiteral("is_unique"));
        // The raw names serve the record and the made-up index name, the quoted ones the
        // statement.
        QStringList raw, quoted;
        bool lastDescending = false;
        ForEachRow(*columnQuery, indexColumnQuery,
                   {{QStringLiteral("IndexName"), name}, {QStringLiteral("ObjectId"), FieldText(data, QStringLiteral("object_id"))}},
                   [&](const rtl::TDataSet& column) {
                       const QString columnName = FieldText(column, QStringLiteral("col_name"));
                       lastDescending = FieldFlag(column, QStringLiteral("is_descending_key"));
                       raw << columnName;
                       // Ascending is the server's default and is not written; a descending column
                       // Created comes out as its quoted name followed by DESC.
                       quoted << quotePart(columnName) + (lastDescending ? QStringLiteral(" DESC") : QString());
                   });
        const QString columns = quoted.join(QStringLiteral(", "));
        QString written = name;
        // A primary key is added as a constraint, since CREATE INDEX cannot declare one.
        if (primary) {
            // Constraint names are unique within a schema, so the source's key name could clash
            // with the source table itself. A copy named Orders2 gets PK_Orders2.
            const QString constraint = renamed ? QStringLiteral("PK_") + target.object : name;
            result += QStringLiteral("ALTER TABLE ") + targetName + QStringLiteral("\r\n  ADD CONSTRAINT ") +
                      quotePart(constraint) + QStringLiteral("\r\n  PRIMARY KEY (") + columns + u')';
        } else {
            if (renamed) {
                // With ", " as the separator, target Orders2 and columns A and B give Orders2_A_B.
                // Another separator stays in the text until MSSQLSafeName gets it.
                const QString base = target.object + u'_' +
                                     raw.join(Request.ColumnSeparator).replace(QStringLiteral(", "), QStringLiteral("_"));
                written = MakeUniqueName(QStringLiteral("IX_") + MSSQLSafeName(base), identifierLength, usedNames);
                // Entered so that a second index on the same columns gets a different name within
                // this call.
                usedNames.Add(written);
            }
            result += QStringLiteral("CREATE ") + (unique ? QStringLiteral("UNIQUE ") : QString()) +
                      QStringLiteral("INDEX ") + quotePart(written) + QStringLiteral(" ON ") + targetName +
                      QStringLiteral(" (") + columns + u')';
        }
        result += Request.Separator + QStringLiteral("\r\n");
        if (Request.Fill) {
            TDBIndexAttr record;
            record.IndexName = primary ? name : written;
            record.ColNames = raw.join(Request.ColumnSeparator);
            record.PrimaryKey = primary;
            record.Unique = unique;
            // The record has a single flag for the whole index, so it is set just for a one-column
            // index: A DESC alone gives true, A DESC with B gives false.
            record.Descending = raw.size() == 1 && lastDescending;
            Indexes.append(record);
        }
    });
    return result;
}

// Runs one query and one writer for each selected kind and joins their text. The result is either
// separate ALTER TABLE statements or, with Inline, lines for the inside of a CREATE TABLE.
QString MSSQLGetTableConstraints(rtl::TDataSet& Dataset, const TMSSQLConstraintRequest& Request,
                                 TDBConstraintAttrs& Constraints)
{
    // The schema counts too, because constraint names belong to a schema. Name and schema are
    // compared as passed, before they are split.
    const bool reuseNames = Request.SourceName == Request.TargetName && Request.SourceSchema == Request.TargetSchema;
    // Both are split with unquoting: the source parts are bound as they are, and the target parts
    // are quoted again by qualifiedName.
    const TSplitName source = splitName(Request.SourceName, Request.SourceSchema, &Dataset, true);
    const TSplitName target = splitName(Request.TargetName, Request.TargetSchema, &Dataset, true);
    const QString targetName = qualifiedName(QString(), target.schema, target.object);
    // Without Fill the caller's list is neither cleared nor added to.
    if (Request.Fill)
        Constraints.clear();
    const TBoundParams params{{QStringLiteral("SchemaName"), source.schema},
                              {QStringLiteral("TableName"), source.object}};
    // The order here is the order in the script. Each entry carries a pointer to its query, so a
    // new kind needs a query, an entry here and a case in the writer's switches.
    const std::tuple<bool, TConstraintKind, const QString*> passes[] = {
        {Request.PrimaryKey, TConstraintKind::Primary, &primaryKeyQuery},
        {Request.ForeignKeys, TConstraintKind::Foreign, &foreignKeyQuery},
        {Request.Check, TConstraintKind::Check, &checkQuery},
        {Request.Unique, TConstraintKind::Unique, &uniqueQuery}};
    QString result;
    // Declared outside the loop so that a name made in one pass is known in the next.
    rtl::TStringList usedNames;
    for (const auto& [selected, kind, query] : passes) {
        if (!selected)
            continue;
        // A new writer for each pass starts with no open constraint and with the check counter at
        // 0.
        TConstraintWriter writer(Request, kind, target.object, targetName, reuseNames, usedNames, result,
                                 Constraints);
        ForEachRow(Dataset, *query, params, [&writer](const rtl::TDataSet& data) { writer.row(data); });
        // Writes the last constraint of the pass, which no following row has closed.
        writer.finish();
    }
    // Puts the closing parenthesis of CREATE TABLE, which createTable adds after this text, on a
    // line of its own.
    if (Request.Inline && !result.isEmpty())
        result += QStringLiteral("\r\n");
    return result;
}

namespace {

// The queries of a stored definition, in the order they are tried: the module's
// definition (nvarchar(max)) first, then the INFORMATION_SCHEMA text that servers
// without sys.sql_modules have.
QStringList definitionQueries(const QString& type, bool withSchema)
{
    // These are the codes of the type column in sys.all_objects: P and PC for procedures, IF, TF
    // and FN for inline, table-valued and scalar functions, V for views. A type other than
    // PROCEDURE or FUNCTION is taken for a view.
    QString types;
    QString schemaView;
    if (type == u"PROCEDURE")
        types = QStringLiteral("'P','PC'");
    else if (type == u"FUNCTION")
        types = QStringLiteral("'IF','TF','FN','if','tf','fn'");
    else
        types = QStringLiteral("'V'");
    // sys.all_objects also covers the objects that come with the server, which sys.objects leaves
    // out.
    QString modules = QStringLiteral("SELECT m.definition As Object_Text FROM sys.sql_modules AS m INNER JOIN "
                                     "sys.all_objects AS p ON m.object_id = p.object_id LEFT JOIN sys.schemas u ON "
                                     "p.schema_id = u.schema_id where p.type in (") +
                      types + QStringLiteral(") AND p.NAME = :ObjectName");
    // ROUTINE_DEFINITION holds at most the first 4000 characters of a routine, a further reason
    // for this query to come second.
    QString information = type == u"VIEW"
                              ? QStringLiteral("SELECT view_definition As Object_Text FROM INFORMATION_SCHEMA.VIEWS "
                                               "WHERE TABLE_NAME = :ObjectName")
                              : QStringLiteral("select distinct routine_definition AS Object_Text from "
                                               "information_schema.ROUTINES where ROUTINE_NAME = :ObjectName");
    // :SchemaName appears in the text just when withSchema is set. sourceParams binds it under the
    // same condition, and the two have to stay in step.
    if (withSchema) {
        modules += QStringLiteral(" AND u.NAME = :SchemaName");
        information += type == u"VIEW" ? QStringLiteral(" AND TABLE_SCHEMA = :SchemaName")
                                       : QStringLiteral(" AND ROUTINE_SCHEMA = :SchemaName");
    }
    return {modules, information};
}

// Builds the script of one object in result_. It is made for a single run: run splits the names
// into source_ and target_, which the other methods read, and then hands over to table or
// definition, which write the text.
class TMSSQLScript {
public:
    TMSSQLScript(const QString& objectType, const QString& targetName, const QString& schema,
                 const QString& sourceName, const QString& separator, rtl::TDataSet& dataset,
                 const TDDLOptions* options, rtl::TStringList* attributes, const QString& columnBlock)
        : type_(objectType), targetName_(targetName), schema_(schema), sourceName_(sourceName),
          separator_(separator), dataset_(dataset), options_(options), attributes_(attributes),
          columnBlock_(columnBlock)
    {
    }

    QString run()
    {
        // Compared without regard to case and before the split. Equal names mean a plain script of
        // the object, with no renaming in the text and no copying of rows.
        sameNames_ = targetName_.toUpper() == sourceName_.toUpper();
        // Has to precede the choice below, so that the view goes through table and is written as
        // CREATE TABLE from its columns.
        if (type_ == u"VIEW" && DDLOptionOn(options_, &TDDLOptions::ViewAsTable))
            type_ = QStringLiteral("TABLE");
        // Users and roles have no script here and give an empty result. Their names are not split,
        // as they have no schema part.
        if (type_ == u"USER" || type_ == u"ROLE")
            return {};
        // The same schema is handed in for both names, to complete whichever comes without one.
        source_ = splitName(sourceName_, schema_, &dataset_, true);
        target_ = splitName(targetName_, schema_, &dataset_, true);
        if (type_ == u"TABLE")
            table();
        else if (type_ == u"PROCEDURE" || type_ == u"FUNCTION" || type_ == u"VIEW")
            definition();
        return result_;
    }

private:
    bool on(bool TDDLOptions::*option) const { return DDLOptionOn(options_, option); }

    // The dotted name without quotes, for searching and replacing in a stored definition.
    // Statements use qualifiedName instead, which quotes the parts.
    static QString fullName(const TSplitName& parts)
    {
        QString result = MSSQLUnquoteName(parts.object);
        if (!parts.schema.isEmpty())
            result = MSSQLUnquoteName(parts.schema) + u'.' + result;
        if (!parts.database.isEmpty())
            result = MSSQLUnquoteName(parts.database) + u'.' + result;
        return result;
    }

    // Binds :SchemaName just when the source has a schema; the queries that use these parameters
    // add their schema condition under the same test.
    TBoundParams sourceParams() const
    {
        TBoundParams params{{QStringLiteral("ObjectName"), MSSQLUnquoteName(source_.object)}};
        if (!source_.schema.isEmpty())
            params.append({QStringLiteral("SchemaName"), MSSQLUnquoteName(source_.schema)});
        return params;
    }

    void section(const QString& title) { result_ += DDLSectionLine(title, TDDLCommentStyle::Line); }

    // ---- PROCEDURE, FUNCTION and VIEW ----------------------------------------------

    void definition()
    {
        // Objects of the sys schema skip both catalog queries and go straight to OBJECT_DEFINITION
        // below.
        if (source_.schema.toUpper() != u"SYS") {
            for (const QString& sql : definitionQueries(type_, !source_.schema.isEmpty())) {
                try {
                    WithFirstRow(dataset_, sql, sourceParams(), [this](const rtl::TDataSet& data) {
                        // The drop statement is placed before the stored text, which itself begins
                        // with CREATE. A query that returns no row leaves result_ empty.
                        result_ = MSSQLDropStatement(MSSQLQuoteName(targetName_, schema_, false), type_, options_,
                                                     separator_) +
                                  FieldText(data, 0);
                    });
                    // Reached when the query ran without an exception, even if it found no row.
                    // The second query is thus tried after a failure, while an empty answer goes
                    // on to OBJECT_DEFINITION.
                    break;
                } catch (const std::exception&) {
                    // The next query reads the text from another catalog.
                }
            }
            // The stored text keeps the spelling with which the object was created, so three forms
            // are tried from the most to the least specific: the name as passed, such as
            // [dbo].[V1], then dbo.V1, then the bare V1.
            if (!result_.isEmpty() && !sameNames_) {
                if (result_.contains(sourceName_))
                    result_ = rtl::StringReplace(result_, sourceName_, targetName_, rtl::ReplaceFlag::None);
                else if (result_.contains(fullName(source_)))
                    result_ = rtl::StringReplace(result_, fullName(source_), fullName(target_), rtl::ReplaceFlag::None);
                else
                    result_ = rtl::StringReplace(result_, source_.object, target_.object, rtl::ReplaceFlag::None);
            }
        }
        if (!result_.isEmpty())
            return;
        try {
            // OBJECT_ID parses its argument as a name, so the parts are quoted even though the
            // whole is bound as a string; without quotes a dot or blank inside a part would be
            // misread.
            result_ = QueryFirstValue(dataset_, QStringLiteral("SELECT OBJECT_DEFINITION (OBJECT_ID(:FullName))"),
                                      {{QStringLiteral("FullName"),
                                        qualifiedName(source_.database, source_.schema, source_.object)}});
        } catch (const std::exception&) {
            // A failure here ends the search, and the caller gets an empty script.
            result_.clear();
        }
        if (!result_.isEmpty() && !sameNames_)
            result_ = rtl::StringReplace(result_, fullName(source_), fullName(target_), rtl::ReplaceFlag::None);
    }

    // ---- TABLE ---------------------------------------------------------------------

    void table()
    {
        // Copying rows makes sense just between two tables, so the option has no effect when the
        // names are equal.
        const bool copy = on(&TDDLOptions::IncludeData) && !sameNames_;
        // Stays null unless rows are copied. createTable passes it on to be filled while the
        // column block is read, which saves copyData a second reading.
        std::unique_ptr<TxrColDefs> columns;
        if (copy) {
            columns = std::make_unique<TxrColDefs>();
            columns->DBDrv = ddMSSQL;
        }
        // Without options the table is still created. This step has to come first, because
        // createTable assigns result_ where the later steps append to it.
        if (!options_ || options_->IncludeCreate)
            createTable(columns.get());
        // The rows are copied before the separate constraint and index sections, so a foreign key
        // that points to its own table is not yet in the way while they go in.
        if (copy)
            copyData(*columns);
        if (on(&TDDLOptions::IncludeComments)) {
            section(QStringLiteral("Add object comments"));
            RunGuardedSection(result_, dataset_, {[this] { tableComment(); }});
        }
        if (on(&TDDLOptions::IncludeColumnComments)) {
            section(QStringLiteral("Add column comments"));
            RunGuardedSection(result_, dataset_, {[this] { columnComments(); }});
        }
        // Inline constraints are already part of CREATE TABLE, and writing their sections as well
        // would add them twice.
        const bool inlined = on(&TDDLOptions::InlineConstraints);
        // Checks and unique constraints and then the primary key come before the foreign keys,
        // since a key that refers to its own table needs the referenced key to exist.
        if (on(&TDDLOptions::IncludeCheckUnique) && !inlined)
            constraintSection(QStringLiteral("Create check constraints"), false, false, true);
        if (on(&TDDLOptions::IncludePrimaryKey) && !inlined)
            constraintSection(QStringLiteral("Create primary key"), true, false, false);
        if (on(&TDDLOptions::IncludeForeignKeys) && !inlined)
            constraintSection(QStringLiteral("Create foreign keys"), false, true, false);
        if (on(&TDDLOptions::IncludeIndexes)) {
            section(QStringLiteral("Create indices"));
            RunGuardedSection(result_, dataset_, {[this] {
                                  TMSSQLIndexRequest request;
                                  request.SourceName = sourceName_;
                                  request.SourceSchema = source_.schema;
                                  request.TargetName = targetName_;
                                  request.TargetSchema = target_.schema;
                                  request.ColumnSeparator = QStringLiteral(";");
                                  request.Separator = separator_;
                                  // Kind 2 leaves out the primary key, which has an option and a
                                  // section of its own.
                                  request.IndexKind = 2;
                                  TDBIndexAttrs records;
                                  result_ += MSSQLGetTableIndexes(dataset_, request, records);
                              }});
        }
    }

    // The names and the separator shared by the inline and the separate form. The caller adds the
    // kinds it wants.
    TMSSQLConstraintRequest constraintRequest() const
    {
        TMSSQLConstraintRequest request;
        request.SourceName = sourceName_;
        request.SourceSchema = source_.schema;
        request.TargetName = targetName_;
        request.TargetSchema = target_.schema;
        request.Separator = separator_;
        return request;
    }

    void constraintSection(const QString& title, bool primaryKey, bool foreignKeys, bool checkUnique)
    {
        section(title);
        RunGuardedSection(result_, dataset_, {[&] {
                              TMSSQLConstraintRequest request = constraintRequest();
                              request.PrimaryKey = primaryKey;
                              request.ForeignKeys = foreignKeys;
                              // Unique and check constraints share one option and one section.
                              request.Unique = request.Check = checkUnique;
                              TDBConstraintAttrs records;
                              result_ += MSSQLGetTableConstraints(dataset_, request, records);
                          }});
    }

    // Writes the drop statement and CREATE TABLE. columns may be null when no rows are to be
    // copied.
    void createTable(TxrColDefs* columns)
    {
        // A block handed in takes precedence over the catalog. The columns are then not read here,
        // and copyData makes up for it.
        QString block = columnBlock_;
        if (block.isEmpty())
            block = MSSQLGetTableColDefs(dataset_, source_.object, source_.schema, columns);
        // Without columns there is no table to create, so not even the drop statement is written.
        if (block.isEmpty())
            return;
        const QString name = qualifiedName(QString(), target_.schema, target_.object);
        // Assigns and does not append, so anything written to result_ earlier would be lost.
        result_ = MSSQLDropStatement(name, QStringLiteral("TABLE"), options_, separator_) +
                  DDLSectionLine(QStringLiteral("Create table"), TDDLCommentStyle::Line) +
                  QStringLiteral("CREATE TABLE ") + name + QStringLiteral(" (\r\n");
        QString constraints;
        if (on(&TDDLOptions::InlineConstraints)) {
            TMSSQLConstraintRequest request = constraintRequest();
            request.Indent = QStringLiteral("  ");
            request.PrimaryKey = on(&TDDLOptions::IncludePrimaryKey);
            request.ForeignKeys = on(&TDDLOptions::IncludeForeignKeys);
            request.Unique = request.Check = on(&TDDLOptions::IncludeCheckUnique);
            request.Inline = true;
            request.Fill = true;
            TDBConstraintAttrs records;
            try {
                constraints = MSSQLGetTableConstraints(dataset_, request, records);
            } catch (const std::exception&) {
                // If the constraints cannot be read, the table is still written without them. The
                // pending query is cleared because dataset_ is used again by the later sections.
                constraints.clear();
                ClearPendingQuery(dataset_);
            }
        }
        // The trailing line break of the block is trimmed so that the comma follows the last
        // column directly and the constraints start on the next line.
        result_ += constraints.isEmpty() ? block
                                         : rtl::TrimRight(block) + QStringLiteral(",\r\n") + constraints;
        result_ += u')' + separator_ + QStringLiteral("\r\n");
    }

    // Writes an INSERT from source to target. The short form with SELECT * serves a table with
    // neither identity nor computed columns; otherwise the columns are listed.
    void copyData(TxrColDefs& columns)
    {
        // A column block handed in leaves the columns unread: the copy needs their names
        // when it must name the identity column or leave computed ones out.
        if (columns.Count() == 0)
            MSSQLGetTableColDefs(dataset_, source_.object, source_.schema, &columns);
        section(QStringLiteral("Copy table data"));
        // Unlike in CREATE TABLE the database is part of both names, so source and target can lie
        // in different databases.
        const QString target = qualifiedName(target_.database, target_.schema, target_.object);
        const QString source = qualifiedName(source_.database, source_.schema, source_.object);
        // The server takes explicit values for an identity column just while IDENTITY_INSERT is on
        // for the table and the INSERT names its columns.
        const bool identity = columns.NeedIdentityInsert();
        if (!identity && !columns.HasComputed()) {
            result_ += QStringLiteral("INSERT INTO ") + target + QStringLiteral("\r\nSELECT * FROM ") + source +
                       separator_ + QStringLiteral("\r\n");
            return;
        }
        const QString list = columns.GetCommaSeparated(false, 80);
        if (identity)
            result_ += QStringLiteral("SET IDENTITY_INSERT ") + target + QStringLiteral(" ON") + separator_ +
                       QStringLiteral("\r\n");
        // The same list stands on both sides, so each column is filled from the one of the same
        // name, whatever the order in the two tables.
        result_ += QStringLiteral("INSERT INTO ") + target + u'(' + list + QStringLiteral(")\r\nSELECT ") + list +
                   QStringLiteral("\r\nFROM ") + source + separator_ + QStringLiteral("\r\n");
        // A session can have IDENTITY_INSERT on for one table at a time, so leaving it on would
        // make the next script that needs it fail.
        if (identity)
            result_ += QStringLiteral("SET IDENTITY_INSERT ") + target + QStringLiteral(" OFF") + separator_ +
                       QStringLiteral("\r\n");
    }

    void tableComment()
    {
        const QString comment = MSSQLGetTableComment(QString(), source_.object, source_.schema, dataset_);
        // A table without a comment adds neither a statement nor the COMMENTS attribute.
        if (comment.isEmpty())
            return;
        result_ += MSSQLTableCommentStatement(QString(), target_.object, target_.schema, comment, separator_,
                                              &dataset_, false, false) +
                   QStringLiteral("\r\n");
        if (attributes_)
            attributes_->Add(QStringLiteral("COMMENTS=") + comment);
    }

    void columnComments()
    {
        // A description of the table itself has minor_id 0 and falls out in the join with
        // sys.columns, so just those of columns remain. Class 1 limits the rows to objects and
        // columns, since major_id means something else in other classes.
        const QString sql =
            QStringLiteral("SELECT c.column_id, c.name, ep.value FROM sys.extended_properties ep JOIN sys.objects o ON "
                           "o.object_id = ep.major_id AND o.name = :ObjectName JOIN sys.columns c ON c.column_id = "
                           "ep.minor_id AND c.object_id = ep.major_id ") +
            (source_.schema.isEmpty()
                 ? QString()
                 : QStringLiteral("JOIN sys.schemas s ON s.schema_id = o.schema_id AND s.name = :SchemaName ")) +
            QStringLiteral("WHERE ep.class = 1 AND ep.name = 'MS_Description' ORDER BY c.column_id");
        QStringList statements;
        ForEachRow(dataset_, sql, sourceParams(), [&](const rtl::TDataSet& data) {
            // The maker of the statement gets no dataset, unlike in tableComment, because dataset_
            // is still being read by this loop.
            statements << MSSQLColumnCommentStatement(QString(), target_.object, target_.schema, FieldText(data, 1),
                                                      FieldText(data, 2), separator_, nullptr, false, false) +
                              QStringLiteral("\r\n");
        });
        // Added after the loop, so an exception while reading leaves result_ without half a list.
        result_ += statements.join(QString());
    }

    // Not const like its neighbours, because run turns a view into a table when asked to.
    QString type_;
    const QString targetName_;
    const QString schema_;
    const QString sourceName_;
    const QString separator_;
    rtl::TDataSet& dataset_;
    // May be null, as may attributes_; both are tested before they are dereferenced in this class.
    const TDDLOptions* options_;
    rtl::TStringList* attributes_;
    const QString columnBlock_;

    TSplitName source_;
    TSplitName target_;
    bool sameNames_ = false;
    QString result_;
};

} // namespace

QString MSSQLGenerateObjectDDL(const QString& ObjectType, const QString& TargetName, const QString& Schema,
                               const QString& SourceName, const QString& Separator, rtl::TDataSet& Dataset,
                               const TDDLOptions* Options, rtl::TStringList* Attributes, const QString& ColumnBlock,
                               bool /*MaskPasswords*/)
{
    return TMSSQLScript(ObjectType, TargetName, Schema, SourceName, Separator, Dataset, Options, Attributes,
                        ColumnBlock)
        .run();
}

// Scripts an object under its own name. It completes the schema, finds out whether a supposed
// table is a view, and passes one name as both source and target, so nothing is renamed and no
// rows are copied.
QString MSSQLGetObjectDDL(const QString& ObjectType, const QString& ObjectName, const QString& Schema,
                          const QString& Separator, rtl::TDataSet& Dataset, const TDDLOptions* Options,
                          rtl::TStringList* Attributes, const QString& ColumnBlock)
{
    QString type = ObjectType;
    QString object = ObjectName;
    QString schema;
    if (type != u"USER" && type != u"ROLE") {
        // A schema handed in names the schema of a name without one; only without it is
        // the connection's current schema asked.
        QString database;
        MSSQLSplitObjectName(ObjectName, Schema, Schema.isEmpty() ? &Dataset : nullptr, true, object, schema,
                             database);
        if (schema.isEmpty())
            schema = MSSQLUnquoteName(Schema);
    }
    // Asks the server for the current schema as a last resort. A failure is tolerated: the name is
    // then used without a schema.
    if (schema.isEmpty()) {
        try {
            schema = MSSQLGetCurrentSchema(Dataset);
        } catch (const std::exception&) {
            schema.clear();
        }
    }
    if (type == u"TABLE") {
        // The server's own views are listed in sys.system_views and not in sys.views.
        const QString views = schema.toLower() == u"sys" ? QStringLiteral("from sys.system_views v ")
                                                         : QStringLiteral("from sys.views v ");
        QString sql = QStringLiteral("select 1 ") + views;
        TBoundParams params{{QStringLiteral("ObjectName"), object}};
        // With a schema, a view of the same name in another schema does not count. Without one, a
        // view of that name in whichever schema is enough.
        if (!schema.isEmpty()) {
            sql += QStringLiteral("left join sys.schemas s on s.schema_id = v.schema_id where v.name = :ObjectName "
                                  "and s.name = :SchemaName");
            params.append({QStringLiteral("SchemaName"), schema});
        } else {
            sql += QStringLiteral("where v.name = :ObjectName ");
        }
        try {
            if (QueryReturnsRow(Dataset, sql, params)) {
                type = QStringLiteral("VIEW");
                // Tells the caller that the object it asked for as a table is scripted as a view.
                if (Attributes)
                    Attributes->SetValues(QStringLiteral("TYPE"), QStringLiteral("VIEW"));
            }
        } catch (const std::exception&) {
            // If the check fails the type stays TABLE, and the query is cleared so that the script
            // can use Dataset.
            ClearPendingQuery(Dataset);
        }
    }
    // The parts were unquoted for the parameters and are quoted again here. The name carries the
    // schema found above, while Schema is passed on just as it was handed in.
    const QString name = schema.isEmpty() ? quotePart(object) : quotePart(schema) + u'.' + quotePart(object);
    return MSSQLGenerateObjectDDL(type, name, Schema, name, Separator, Dataset, Options, Attributes, ColumnBlock,
                                  true);
}
