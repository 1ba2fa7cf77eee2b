// A PostgreSQL table's indexes, constraints and partitions as the object DDL generator
// writes them: read for the source table, written for the target, with names made
// from the target when the two differ.

#include "dialects/xrDialectNames.h"
#include "dialects/xrUtils_PGSQL_Generator.h"
#include "platform/rtl/rtlStrUtils.h"
#include "xrcommon/xrSQLParser.h"
#include "xrcommon/xrStrUtils.h"

#include <algorithm>

namespace {

// PostgreSQL cuts identifiers at 63 characters.
constexpr int pgMaxIdentifier = 63;

// A table's source and target names taken apart into object and schema. The object parts hold no
// enclosing quotes, since the source pair is bound as values into catalog queries and the target
// object becomes the stem of new names; quotes are put back when a name is written into the
// script.
struct TPGSplitNames {
    QString SourceObject;
    QString SourceSchema;
    QString TargetObject;
    QString TargetSchema;
    // Decides whether indexes and constraints keep their names or get new ones made from
    // TargetObject.
    bool Differs = false;
};

// Splits a name that may carry its schema, with the given schema handed to PGSplitObjectName
// beside it, then strips the double quotes from the object part, so "Orders" in quotes becomes
// Orders and can be compared with relname. The database part is dropped.
void pgSplitBare(rtl::TDataSet& dataset, const QString& name, const QString& schema, QString& object,
                 QString& outSchema)
{
    QString database;
    PGSplitObjectName(name, schema, &dataset, true, object, outSchema, database);
    object = UnencloseName(object, u'"', u'"');
}

// Takes the dataset because PGSplitObjectName is given it, so the callers split the names before
// they open their own query on the same dataset.
TPGSplitNames pgSplitNames(rtl::TDataSet& dataset, const TPGTableNames& names)
{
    TPGSplitNames split;
    pgSplitBare(dataset, names.TableName, names.Schema, split.SourceObject, split.SourceSchema);
    pgSplitBare(dataset, names.NewTableName, names.NewSchema, split.TargetObject, split.TargetSchema);
    // The names are compared as the caller gave them, before the split. A change in the separate
    // schema field alone therefore leaves Differs false, and indexes and constraints keep their
    // names.
    split.Differs = names.TableName != names.NewTableName;
    return split;
}

// The condition that finds the source table (alias c, its schema alias n), bound.
QString pgTableCondition(const TPGTableNames& names, const TPGSplitNames& split, const QString& tableAlias,
                         const QString& schemaAlias, TBoundParams& params)
{
    // An oid identifies the table by itself, so neither schema nor name is bound with it. The text
    // starts with AND in both cases because it is appended to a query that already has a WHERE.
    if (!names.TableOid.isEmpty()) {
        params.append({QStringLiteral("TableOid"), names.TableOid});
        return QStringLiteral("AND ") + tableAlias + QStringLiteral(".oid = :TableOid ");
    }
    params.append({QStringLiteral("SchemaName"), split.SourceSchema});
    params.append({QStringLiteral("TableName"), split.SourceObject});
    return QStringLiteral("AND ") + schemaAlias + QStringLiteral(".nspname = :SchemaName AND ") + tableAlias +
           QStringLiteral(".relname = :TableName ");
}

// The array text of the index's column texts without its braces, a quoted name made
// bare as the server's array escaping wrote it.
QString indexColumnText(QString text)
{
    // With columns id and "My Col" the server's array text is {id,"\"My Col\""}. This step removes
    // the opening quotes of an element that follows a comma; the steps below handle an element at
    // the start, the closing quotes before a comma, and those before the final brace, which leaves
    // {id,My Col}.
    text.replace(QStringLiteral(",\"\\\""), QStringLiteral(","));
    if (text.startsWith(QStringLiteral("{\"\\\"")))
        text.replace(0, 4, QStringLiteral("{"));
    text.replace(QStringLiteral("\\\"\","), QStringLiteral(","));
    if (text.endsWith(QStringLiteral("\\\"\"}")))
        text.replace(text.size() - 4, 4, QStringLiteral("}"));
    // The braces go last, because the checks on the first and the last element above use them as
    // anchors.
    return RemoveEnclosingChars(text, u'{', u'}');
}

// Prefix + middle + suffix within PostgreSQL's identifier length: the middle is cut
// first, then the prefix.
QString fittedName(QString prefix, QString middle, const QString& suffix)
{
    // The suffix is never cut, as it tells the kind of the object. With "_fkey" 58 characters are
    // left: a prefix of 20 leaves 38 for the middle, and a prefix of 58 or more leaves none.
    const int room = pgMaxIdentifier - static_cast<int>(suffix.size());
    if (prefix.size() > room)
        prefix.truncate(room);
    middle.truncate(std::max<qsizetype>(0, room - prefix.size()));
    return prefix + middle + suffix;
}

// The first six columns are read by position in pgIndexRow, so their order must stay; index_def,
// backs and primary_def are read by name. The subscripts of indkey start at 0 while
// pg_get_indexdef counts columns from 1, hence k + 1. The text ends inside the WHERE clause, so
// whatever is appended must begin with AND or ORDER BY.
const QString pgIndexListQuery = QStringLiteral(
    "SELECT ic.relname, i.indisprimary, i.indisunique, i.indkey::varchar as indkey, ARRAY( SELECT "
    "pg_catalog.pg_get_indexdef(i.indexrelid, k + 1, true) FROM generate_subscripts(i.indkey, 1) as k ORDER BY k "
    ")::varchar as colnames, i.indexprs IS NOT NULL as indexprs, i.indpred IS NOT NULL as indpred, "
    "pg_catalog.pg_get_indexdef(i.indexrelid) as index_def, (SELECT string_agg(con.contype::text, '') FROM "
    "pg_catalog.pg_constraint con WHERE con.conindid = i.indexrelid AND con.conrelid = i.indrelid AND "
    "con.contype IN ('p', 'u', 'x')) AS backs, (SELECT pg_catalog.pg_get_constraintdef(con.oid) FROM "
    "pg_catalog.pg_constraint con WHERE con.conindid = i.indexrelid AND con.conrelid = i.indrelid AND "
    "con.contype = 'p') AS primary_def FROM pg_catalog.pg_index as i, pg_catalog.pg_class as ic, "
    "pg_catalog.pg_class as c, pg_catalog.pg_namespace as ns WHERE ic.oid = i.indexrelid AND c.oid = "
    "i.indrelid AND ns.oid = ic.relnamespace ");
// Conditions for the primary key alone, for everything but the primary key, and for indexes that
// are not unique. They use the alias i of the list query and begin with AND to continue its WHERE.
const TIndexSelectionConditions pgIndexConditions{QStringLiteral("AND i.indisprimary "),
                                                  QStringLiteral("AND NOT i.indisprimary "),
                                                  QStringLiteral("AND NOT i.indisunique ")};

// The list gives the columns, or the expression, of each index.
TDDLIndexRows pgIndexRow(const rtl::TDataSet& data)
{
    // Turns the current row of pgIndexListQuery into the form that the Wanted and Write callbacks
    // of PGGetTableIndexes receive.
    TDDLIndexRows index;
    index.Name = FieldText(data, 0);
    index.Primary = IsYesText(FieldText(data, 1));
    index.Unique = IsYesText(FieldText(data, 2));
    // An indkey entry is 0 where the key is an expression and not a column. The text is exactly
    // "0" only for an index on a single expression; one on lower(a) and a second column reads like
    // "0 2" and is handled through its column list alone.
    const bool expression = FieldText(data, 3) == u"0" && IsYesText(FieldText(data, 5));
    // One letter for each constraint the index serves: p, u or x. It is empty for a plain index,
    // as string_agg over no rows gives NULL.
    index.Backs = FieldText(data, QStringLiteral("backs"));
    QString columns = indexColumnText(FieldText(data, 4));
    // The array text puts double quotes around an element that holds commas or blanks, and they
    // would otherwise stay in the expression.
    if (expression) {
        columns = RemoveDoubleQuotes(columns);
        index.Expression = columns;
    }
    index.Columns = columns.split(u',');
    index.Definition = FieldText(data, QStringLiteral("index_def"));
    index.KeyDefinition = FieldText(data, QStringLiteral("primary_def"));
    return index;
}

} // namespace

// Fills a TDDLIndexReader with the query, its bound values and three callbacks, and lets
// WriteDDLIndexes run it. The callbacks capture this function's locals by reference, which holds
// because the reader is used only within the call at the end.
QString PGGetTableIndexes(rtl::TDataSet& Dataset, const TPGIndexRequest& Request, TDBIndexAttrs* IndexAttrs)
{
    const TPGSplitNames split = pgSplitNames(Dataset, Request.Names);
    TDDLIndexReader reader;
    reader.SQL = pgIndexListQuery +
                 pgTableCondition(Request.Names, split, QStringLiteral("c"), QStringLiteral("ns"), reader.Params);
    // An index attached to the index of a parent table has a row in pg_inherits as the child. The
    // server makes it along with the parent's index, so a script for the partition's own indexes
    // leaves it out.
    if (Request.LocalOnly)
        reader.SQL += QStringLiteral("AND NOT EXISTS (SELECT 1 FROM pg_catalog.pg_inherits ih WHERE ih.inhrelid = "
                                     "i.indexrelid) ");
    // Ordering by oid makes the script come out the same on each run, and with it the names that
    // depend on which index came first.
    reader.Order = QStringLiteral("ORDER BY i.indexrelid");
    reader.Selection = Request.Selection;
    reader.Conditions = pgIndexConditions;
    reader.Row = pgIndexRow;
    // An index stays when none of its constraint letters is among the kinds to skip. With "ux" to
    // skip, an index whose Backs is "u" is dropped, while a plain index with empty Backs passes.
    reader.Wanted = [&](const TDDLIndexRows& index) {
        return std::none_of(index.Backs.cbegin(), index.Backs.cend(),
                            [&](QChar kind) { return Request.SkipConstraintKinds.contains(kind); });
    };
    reader.Terminator = Request.Terminator;
    reader.ColumnSeparator = Request.ColumnSeparator;
    const QString sourceTable = PGQualifiedName(split.SourceSchema, split.SourceObject);
    const QString targetTable = PGQualifiedName(split.TargetSchema, split.TargetObject);
    // Names used so far, shared by all calls of the Write callback below.
    rtl::TStringList written;
    reader.Write = [&](const TDDLIndexRows& index, TDBIndexAttr&) {
        const QString columns = index.Columns.join(u',');
        // A primary key is written as a constraint, not as CREATE INDEX, so that the table really
        // has the key; the server makes the index with it. In a copy named orders_new the key
        // becomes orders_new_pkey.
        if (index.Primary) {
            const QString constraint =
                split.Differs ? fittedName(split.TargetObject, QString(), QStringLiteral("_pkey")) : index.Name;
            // The server's own definition keeps names with blanks and INCLUDE columns.
            QString definition = index.KeyDefinition;
            // Without a constraint definition from the catalog the key is put together from the
            // column names, quoted one by one.
            if (definition.isEmpty())
                definition = QStringLiteral("PRIMARY KEY (") + QuoteIdentifierList(columns, ddPGSQL, dbtUnknown) + u')';
            return QStringList{Request.Indent + QStringLiteral("ALTER TABLE ") + targetTable + QStringLiteral("\r\n") +
                               Request.Indent + QStringLiteral("  ADD CONSTRAINT ") + PGQuoteName(constraint, {}, true) +
                               QStringLiteral("\r\n") + Request.Indent + QStringLiteral("  ") + definition};
        }
        QString definition = index.Definition;
        // The index of a partitioned table is made on its partitions too, where it
        // takes the partitions' indexes that the script wrote before as its own.
        definition.replace(QStringLiteral(" ON ONLY "), QStringLiteral(" ON "));
        if (split.Differs) {
            // This needs the ONLY removed above, as the search text has the table right after ON.
            // The blank at its end keeps public.orders from matching the start of
            // public.orders_old.
            definition.replace(QStringLiteral(" ON ") + sourceTable + u' ', QStringLiteral(" ON ") + targetTable + u' ');
            // For target orders_new and columns a,b the base is orders_new_a_b and the name
            // orders_new_a_b_idx. Two indexes over the same columns start from the same base, so
            // the name goes through AddUniqueName together with the names already written.
            const QString base = PGSafeName(split.TargetObject + u'_' + QString(columns).replace(u',', u'_'));
            const QString indexName =
                AddUniqueName(fittedName(base, QString(), QStringLiteral("_idx")), pgMaxIdentifier, written);
            // The old name is searched in its quoted form with a blank on both sides, so that it
            // matches as a whole word and not inside a longer name. The first match is taken, as
            // the index name stands before the table and the columns, and at + 1 steps over the
            // leading blank.
            const QString oldName = PGQuoteName(index.Name, {}, true);
            const qsizetype at = definition.indexOf(u' ' + oldName + u' ');
            if (at >= 0)
                definition.replace(at + 1, oldName.size(), PGQuoteName(indexName, {}, true));
        } else {
            written.Add(index.Name);
        }
        // The first INDEX in the text is the keyword itself, also after CREATE UNIQUE, since it
        // comes before any name. The words go in behind its five letters: CREATE INDEX IF NOT
        // EXISTS name.
        if (Request.IfNotExists) {
            const qsizetype at = definition.indexOf(QStringLiteral("INDEX"));
            if (at >= 0)
                definition.insert(at + 5, QStringLiteral(" IF NOT EXISTS"));
        }
        return QStringList{Request.Indent + definition};
    };
    return WriteDDLIndexes(Dataset, reader, IndexAttrs);
}

// Builds one catalog query from the request's flags, then writes each row through
// WriteDDLConstraint, which gets both the script text and, when wanted, the attribute list. Attrs
// may be null.
QString PGGetTableConstraints(rtl::TDataSet& Dataset, const TPGConstraintRequest& Request,
                              TDBConstraintAttrs* Attrs)
{
    const TPGSplitNames split = pgSplitNames(Dataset, Request.Names);
    TBoundParams params;
    // The left join keeps constraints that name no column, such as CHECK (false), with cols then
    // NULL. The first four columns are read by position below, the others by name.
    QString sql = QStringLiteral(
        "select a.conname,a.contype,pg_catalog.pg_get_constraintdef(a.oid) as expr,string_agg(c.attname, ',' order "
        "by c.attnum) as cols,a.confdeltype,a.confupdtype,a.condeferrable,a.condeferred from pg_catalog.pg_constraint "
        "a left join pg_catalog.pg_attribute c on (c.attrelid = a.conrelid and c.attnum in (select unnest(a.conkey))) ");
    // Either branch opens the WHERE clause, so every later restriction can simply start with AND.
    if (!Request.Names.TableOid.isEmpty()) {
        sql += QStringLiteral("where a.conrelid = :TableOid ");
        params.append({QStringLiteral("TableOid"), Request.Names.TableOid});
    } else {
        sql += QStringLiteral("where a.conrelid = (select t.oid from pg_catalog.pg_class t join pg_catalog.pg_namespace "
                              "tn on tn.oid = t.relnamespace where tn.nspname = :SchemaName and t.relname = "
                              ":TableName) ");
        params.append({QStringLiteral("SchemaName"), split.SourceSchema});
        params.append({QStringLiteral("TableName"), split.SourceObject});
    }
    // Pairs each flag of the request with the letter pg_constraint.contype uses for that kind.
    const std::pair<bool, const char*> kinds[] = {{Request.PrimaryKey, "p"}, {Request.ForeignKeys, "f"},
                                                  {Request.Unique, "u"},     {Request.Check, "c"},
                                                  {Request.Exclusion, "x"}};
    // Constraints that the table takes from its parent when it is created are not
    // written again (a partition's copies of its parent's keys carry conparentid).
    if (Request.LocalOnly)
        sql += QStringLiteral(" AND a.conislocal AND a.conparentid = 0 ");
    // Adding the foreign key makes them again.
    if (Request.WithoutReferenceCopies)
        sql += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM pg_catalog.pg_constraint pa WHERE pa.oid = a.conparentid "
                              "AND pa.conrelid = a.conrelid) ");
    // Only the kinds asked for: a constraint trigger has a row of its own ("t"), which
    // is its trigger's.
    QStringList wantedKinds;
    // The letters come from the fixed table above, so they can stand in the statement as literals
    // instead of bound values. Primary key and check together give 'p','c'.
    for (const auto& [wanted, letter] : kinds)
        if (wanted)
            wantedKinds << u'\'' + QLatin1String(letter) + u'\'';
    // With no kind asked for, IN (NULL) is true for no row: the statement stays valid and the
    // result is empty, where IN () would be a syntax error.
    sql += QStringLiteral(" AND contype IN (") +
           (wantedKinds.isEmpty() ? QStringLiteral("NULL") : wantedKinds.join(u',')) + QStringLiteral(") ");
    // The sort key is '1' for the primary key, '2' plus the name for foreign keys and '3' for the
    // rest, so foreign keys go by name and the others by oid. The grouping is needed for
    // string_agg over the columns.
    sql += QStringLiteral("group by a.oid, a.conname, a.contype, a.confdeltype, a.confupdtype, a.condeferrable, "
                          "a.condeferred order by case contype when 'p' then '1' when 'f' then '2'||conname else "
                          "'3' end, a.oid");

    // Cleared before the query runs, so that a table without constraints does not leave the caller
    // with old entries.
    if (Attrs)
        Attrs->clear();
    const QString targetTable = PGQualifiedName(split.TargetSchema, split.TargetObject);
    rtl::TStringList written;
    QString result;
    // Made before the query is opened, so the dataset is also closed when opening or reading
    // throws.
    const TCloseOnExit closer(Dataset);
    OpenCatalogQuery(Dataset, sql, params);
    for (Dataset.First(); !Dataset.Eof(); Dataset.Next()) {
        TDDLConstraint constraint;
        constraint.Kind = rtl::LowerCase(FieldText(Dataset, 1));
        // The server's definition already holds the referential actions and DEFERRABLE:
        // it is written as it stands.
        constraint.Definition = FieldText(Dataset, 2);
        constraint.Columns = FieldText(Dataset, 3);
        const QString& kind = constraint.Kind;
        QString name = FieldText(Dataset, 0);
        // The prefix already ends in an underscore, which is why the primary key's suffix here is
        // "pkey" without one. For target orders_new a foreign key on customer_id becomes
        // orders_new_customer_id_fkey. Two checks over the same column would get the same text, so
        // AddUniqueName has the last word.
        if (split.Differs) {
            const QString prefix = split.TargetObject + u'_';
            const QString middle = QString(constraint.Columns).replace(u',', u'_');
            if (kind == u"p")
                name = fittedName(prefix, QString(), QStringLiteral("pkey"));
            else if (kind == u"f")
                name = fittedName(prefix, middle, QStringLiteral("_fkey"));
            else if (kind == u"u")
                name = fittedName(prefix, middle, QStringLiteral("_unique"));
            else if (kind == u"c")
                name = fittedName(prefix, middle, QStringLiteral("_check"));
            else if (kind == u"x")
                name = fittedName(prefix, middle, QStringLiteral("_exclude"));
            else
                name = fittedName(prefix, QString(), QString());
            name = AddUniqueName(name, pgMaxIdentifier, written);
        }
        constraint.Name = name;
        const bool deferrable = IsYesText(FieldText(Dataset, QStringLiteral("condeferrable")));
        const bool deferred = IsYesText(FieldText(Dataset, QStringLiteral("condeferred")));
        // The timing is filled only for a deferrable constraint, as INITIALLY DEFERRED has no
        // meaning without DEFERRABLE.
        constraint.Deferrable = deferrable ? QStringLiteral("DEFERRABLE") : QStringLiteral("NOT DEFERRABLE");
        if (deferrable)
            constraint.Deferred = deferred ? QStringLiteral("INITIALLY DEFERRED") : QStringLiteral("INITIALLY IMMEDIATE");
        // The referenced table and columns are needed only as attributes; the script takes them
        // from the definition text, so nothing is parsed when no attributes are wanted.
        if (Attrs && kind == u"f") {
            // Required by the parser but not used further: the constraint's own columns came from
            // the catalog.
            QString fkColumns;
            ParseForeignKeyClause(constraint.Definition, ddPGSQL, fkColumns, constraint.RefTableName,
                                  constraint.RefColumns);
            // NO ACTION is what a foreign key does when no rule is given, so it is returned as
            // empty text.
            auto action = [&Dataset](const char* field) {
                const QString text = PGForeignKeyActionText(rtl::LowerCase(FieldText(Dataset, QLatin1String(field))));
                return text == u"NO ACTION" ? QString() : text;
            };
            constraint.DeleteRule = action("confdeltype");
            constraint.UpdateRule = action("confupdtype");
        }
        WriteDDLConstraint(result, Request, targetTable, Request.Separator, PGQuoteName(name, {}, true), constraint,
                           Attrs, true);
    }
    EndConstraintSection(result, Request.Inline);
    return result;
}

// Lists the direct children only, since it selects by inhparent; the partitions of a partition
// take another call with that partition's oid.
void PGGetTablePartitions(rtl::TDataSet& Dataset, const TPGTableNames& Names, const QString& ParentOid,
                          TDBTablePartitionAttrs& Partitions)
{
    const TPGSplitNames split = pgSplitNames(Dataset, Names);
    // Compared without regard to case, on the split names and with the schema included, unlike
    // Differs.
    const bool sameTable = rtl::UpperCase(split.SourceObject) == rtl::UpperCase(split.TargetObject) &&
                           rtl::UpperCase(split.SourceSchema) == rtl::UpperCase(split.TargetSchema);
    TBoundParams params;
    // The parent's schema and name are columns 4 and 5, read by position below. The bound is text
    // such as FOR VALUES FROM (1) TO (10), and NULL for a child made by plain INHERITS.
    QString sql = QStringLiteral(
        "SELECT t.inhrelid, nmsp_child.nspname, child.relname, pg_get_expr(child.relpartbound, child.oid), "
        "nmsp_parent.nspname as parent_schema_name, parent.relname as parent_table_name FROM pg_catalog.pg_inherits t "
        "JOIN pg_catalog.pg_class parent ON t.inhparent = parent.oid JOIN pg_catalog.pg_class child ON t.inhrelid = "
        "child.oid JOIN pg_catalog.pg_namespace nmsp_parent ON nmsp_parent.oid = parent.relnamespace JOIN "
        "pg_catalog.pg_namespace nmsp_child ON nmsp_child.oid = child.relnamespace ");
    if (!ParentOid.isEmpty()) {
        sql += QStringLiteral("WHERE t.inhparent = :ParentOid");
        params.append({QStringLiteral("ParentOid"), ParentOid});
    } else {
        sql += QStringLiteral("WHERE nmsp_parent.nspname = :SchemaName AND parent.relname = :TableName");
        params.append({QStringLiteral("SchemaName"), split.SourceSchema});
        params.append({QStringLiteral("TableName"), split.SourceObject});
    }
    // Column 1 is the child's oid.
    sql += QStringLiteral(" ORDER BY 1");
    Partitions.clear();
    const TCloseOnExit closer(Dataset);
    OpenCatalogQuery(Dataset, sql, params);
    for (Dataset.First(); !Dataset.Eof(); Dataset.Next()) {
        TDBTablePartitionAttr partition;
        partition.ObjID = FieldText(Dataset, 0);
        partition.ObjSchemaName = FieldText(Dataset, 1);
        partition.ObjName = FieldText(Dataset, 2);
        partition.PartitionDef = FieldText(Dataset, 3);
        // When the table keeps its name, the parent that the oid stands for is named as the
        // catalog has it. In a copy, or without an oid, the partition must hang under the target
        // table instead.
        if (!ParentOid.isEmpty() && sameTable) {
            partition.ParentSchemaName = FieldText(Dataset, 4);
            partition.ParentName = FieldText(Dataset, 5);
        } else {
            partition.ParentSchemaName = split.TargetSchema;
            partition.ParentName = split.TargetObject;
        }
        Partitions.append(partition);
    }
}
