// A MySQL table's indexes and constraints as the object DDL generator writes them:
// read from information_schema for the source table, written for the target, with
// names made from the target when the two differ.

#include "dialects/xrDDLScript.h"
#include "dialects/xrDialectNames.h"
#include "dialects/xrDialectQuery.h"
#include "dialects/xrUtils_MySQL.h"
#include "platform/rtl/rtlStrUtils.h"
#include "platform/rtl/rtlStringList.h"
#include "xrcommon/xrStrUtils.h"

#include <algorithm>

namespace {

// MySQL's identifiers hold 64 characters at most.
constexpr int mysqlMaxIdentifier = 64;

// The four names that the catalog queries and the written statements work from: the source pair is
// bound into queries as plain values, the target pair is quoted again by MySQLQualifiedName. They
// must stay bare, since quotes inside a bound value would be compared as part of the name.
struct TMySQLSplitNames {
    QString SourceTable;
    QString SourceDatabase;
    QString TargetTable;
    QString TargetDatabase;
};

// Both names bare (no back-quotes); an empty database is the current one.
TMySQLSplitNames mysqlSplitNames(rtl::TDataSet& dataset, const TMySQLTableNames& names)
{
    TMySQLSplitNames split;
    QString leftmost;
    // Passing the dataset lets a name without a database fall back to the connection's current
    // one, so even the splitting may query the server and fail there.
    MySQLSplitObjectName(names.SourceName, names.SourceDatabase, &dataset, true, split.SourceTable,
                         split.SourceDatabase, leftmost);
    MySQLSplitObjectName(names.TargetName, names.TargetDatabase, &dataset, true, split.TargetTable,
                         split.TargetDatabase, leftmost);
    for (QString* part : {&split.SourceTable, &split.SourceDatabase, &split.TargetTable, &split.TargetDatabase})
        *part = UnencloseName(*part, u'`', u'`');
    // The current database is asked for once and fills whichever side is still empty; a side that
    // already names its database keeps it.
    if (split.SourceDatabase.isEmpty() || split.TargetDatabase.isEmpty()) {
        const QString current = MySQLGetCurrentDatabase(dataset);
        for (QString* database : {&split.SourceDatabase, &split.TargetDatabase})
            if (database->isEmpty())
                *database = current;
    }
    // This comes last because it needs the databases filled in and the quotes gone. The target
    // pair goes through it as well, so the statements and the names generated from the target use
    // the stored spelling too.
    MySQLNamesAsStored(dataset, {&split.SourceTable, &split.SourceDatabase, &split.TargetTable, &split.TargetDatabase});
    return split;
}

// The condition on the source table of a catalog query (its table column and, with a
// database, its schema column), bound.
QString mysqlTableCondition(const TMySQLSplitNames& split, const QString& tableColumn, const QString& schemaColumn,
                            TBoundParams& params)
{
    // The parameter is added together with its placeholder, here and for the schema below, so the
    // list holds just what the text refers to. Values the caller put in params before, such as an
    // index name, stay there.
    params.append({QStringLiteral("TableName"), split.SourceTable});
    // The cast to BINARY makes the comparison exact, so that Orders does not match orders whatever
    // the column's collation. The blank at the end is needed, as callers append ORDER BY or a
    // further AND directly.
    QString condition = tableColumn + QStringLiteral(" = CAST(:TableName AS BINARY) ");
    if (!split.SourceDatabase.isEmpty()) {
        condition += QStringLiteral("AND ") + schemaColumn + QStringLiteral(" = CAST(:SchemaName AS BINARY) ");
        params.append({QStringLiteral("SchemaName"), split.SourceDatabase});
    }
    return condition;
}

// The name of the index that a constraint brings: a unique constraint's own, a foreign
// key's own, or, for a key the server named, its first column's (as the server names
// the index it makes for the key).
bool bringsIndex(const TDBConstraintAttr& constraint, const QString& index)
{
    // The constraint's kind is not looked at here: any constraint that bears the index's name
    // leaves the index out.
    if (constraint.ConstraintName == index)
        return true;
    // Only a foreign key with a server-made name goes on to the column test. For a key the user
    // named, an index called like its first column is a separate index and has to be kept.
    if (constraint.ConstraintType != u"f" || !constraint.ConstraintName.contains(QStringLiteral("_ibfk_")))
        return false;
    // Columns is one text of quoted names joined by a comma and a blank. For a key orders_ibfk_1
    // on customer_id, region the first section is customer_id, so the index customer_id counts as
    // the key's own.
    const QString first = constraint.Columns.section(QStringLiteral(", "), 0, 0);
    return UnencloseName(first, u'`', u'`') == index;
}

// Each text extends a WHERE clause that already has a condition, hence the leading AND and the
// blank at the end. The order is that of the members of TIndexSelectionConditions. The last one
// leaves out the primary key too, as that is a unique index.
const TIndexSelectionConditions mysqlIndexConditions{QStringLiteral("AND INDEX_NAME = 'PRIMARY' "),
                                                     QStringLiteral("AND INDEX_NAME <> 'PRIMARY' "),
                                                     QStringLiteral("AND NON_UNIQUE = 1 ")};

// Takes only what describes the index as a whole; its Columns and Keys stay empty until
// mysqlReadIndexColumns fills them with a query of its own.
TDDLIndexRows mysqlIndexRow(const rtl::TDataSet& data)
{
    TDDLIndexRows index;
    index.Name = FieldText(data, QStringLiteral("index_name"));
    // The query selects a comparison, which MySQL returns as 1 or 0, so the text 1 stands for
    // true.
    index.Primary = FieldText(data, QStringLiteral("is_primary_key")).toUpper() == u"1";
    index.Unique = FieldText(data, QStringLiteral("is_unique")).toUpper() == u"1";
    // Upper case is what the later comparisons with FULLTEXT and SPATIAL rely on.
    index.Kind = FieldText(data, QStringLiteral("index_type")).toUpper();
    return index;
}

// Fills two lists side by side, one entry per key column: Columns with the bare names, Keys with
// the parts as the statement writes them.
void mysqlReadIndexColumns(rtl::TDataSet& dataset, const TMySQLSplitNames& split, TDDLIndexRows& index)
{
    TBoundParams params{{QStringLiteral("IndexName"), index.Name}};
    // The order by SEQ_IN_INDEX matters, since an index on (a, b) is not the same index as one on
    // (b, a).
    const QString sql =
        QStringLiteral("SELECT COLUMN_NAME AS col_name, SUB_PART AS sub_part, COLLATION AS collation FROM "
                       "information_schema.STATISTICS "
                       "WHERE INDEX_NAME = CAST(:IndexName AS BINARY) AND ") +
        mysqlTableCondition(split, QStringLiteral("TABLE_NAME"), QStringLiteral("TABLE_SCHEMA"), params) +
        QStringLiteral("ORDER BY SEQ_IN_INDEX");
    ForEachRow(dataset, sql, params, [&](const rtl::TDataSet& data) {
        const QString column = FieldText(data, QStringLiteral("col_name"));
        // A prefix length is part of the index: a TEXT column has no index without it. A
        // SPATIAL index's is the catalog's own (32), which the server refuses to be given.
        const QString prefix = index.Kind == u"SPATIAL" ? QString() : FieldText(data, QStringLiteral("sub_part"));
        // 'D' marks a key kept in descending order; without it the copy would sort ascending.
        const bool descending = FieldText(data, QStringLiteral("collation")) == u"D";
        index.Columns << column;
        // The prefix length goes before the direction, as MySQL's syntax wants it: column title
        // with length 20 in descending order becomes title(20) DESC, and without either just
        // title.
        index.Keys << MySQLQuotePart(column) + (prefix.isEmpty() ? QString() : u'(' + prefix + u')') +
                          (descending ? QStringLiteral(" DESC") : QString());
    });
}

} // namespace

// Describes the work in a TDDLIndexReader (query, row reader, filter, column reader, statement
// writer) and leaves the run to WriteDDLIndexes. The callbacks hold references to split, target,
// used and Request, so the reader must not outlive this call.
QString MySQLGetTableIndexes(rtl::TDataSet& Dataset, const TMySQLIndexRequest& Request, TDBIndexAttrs* Indexes)
{
    const TMySQLSplitNames split = mysqlSplitNames(Dataset, Request.Names);
    TDDLIndexReader reader;
    // STATISTICS has one row per index column; the aggregate together with the grouping below
    // makes that one row per index. The text ends inside the WHERE clause, so that a selection
    // condition can still follow.
    reader.SQL =
        QStringLiteral("SELECT INDEX_NAME AS index_name, INDEX_NAME = 'PRIMARY' AS is_primary_key, "
                       "NON_UNIQUE = 0 AS is_unique, INDEX_TYPE AS index_type, GROUP_CONCAT(COLUMN_NAME "
                       "ORDER BY SEQ_IN_INDEX) AS cols FROM information_schema.STATISTICS WHERE ") +
        mysqlTableCondition(split, QStringLiteral("TABLE_NAME"), QStringLiteral("TABLE_SCHEMA"), reader.Params);
    // Kept apart from the SQL text because a condition of mysqlIndexConditions has to stand before
    // the GROUP BY. The numbers are the first four selected columns; adding a column in front of
    // them would change the grouping.
    reader.Order = QStringLiteral("GROUP BY 1,2,3,4");
    reader.Selection = Request.Selection;
    reader.Conditions = mysqlIndexConditions;
    reader.Row = mysqlIndexRow;
    // True keeps the index. Without SkipConstraints the test ends at once and the null pointer is
    // not followed.
    reader.Wanted = [&](const TDDLIndexRows& index) {
        return !Request.SkipConstraints ||
               std::none_of(Request.SkipConstraints->cbegin(), Request.SkipConstraints->cend(),
                            [&](const TDBConstraintAttr& c) { return bringsIndex(c, index.Name); });
    };
    reader.Columns = [&split](rtl::TDataSet& dataset, TDDLIndexRows& index) {
        mysqlReadIndexColumns(dataset, split, index);
    };
    reader.Terminator = Request.Separator;
    const QString target = MySQLQualifiedName(split.TargetDatabase, split.TargetTable);
    // Compares the names as the caller wrote them and leaves the databases out: an index name has
    // to be unique only within its table, so a copy of the same name in another database can keep
    // its index names. Names written differently, such as shop.orders and orders, count as
    // renamed.
    const bool renamed = Request.Names.SourceName != Request.Names.TargetName;
    // Lives for the whole run, so that two indexes whose generated names come out alike still get
    // different ones.
    rtl::TStringList used;
    reader.ColumnSeparator = Request.ColumnSeparator;
    reader.Write = [&](const TDDLIndexRows& index, TDBIndexAttr& record) {
        const QString keys = index.Keys.join(QStringLiteral(", "));
        // The primary key is handled before any renaming, because its index has the fixed name
        // PRIMARY and MySQL has no CREATE INDEX form for it.
        if (index.Primary)
            return QStringList{QStringLiteral("ALTER TABLE ") + target + QStringLiteral("\r\n  ADD PRIMARY KEY (") + keys +
                               u')'};
        if (renamed) {
            // The replacement works on a copy, so the record keeps its own column list.
            const QString columns = QString(record.ColNames).replace(QStringLiteral(", "), QStringLiteral("_"));
            // The new name goes into the record, so the caller's Indexes and the statement agree.
            // A target Orders with the column id gives idx_torders_id: the upper-case letter makes
            // MySQLSafeName lower the text and put a t before it.
            record.IndexName = AddUniqueName(QStringLiteral("idx_") + MySQLSafeName(split.TargetTable + u'_' + columns),
                                             mysqlMaxIdentifier, used);
        }
        // A plain index gets no word. Unique is asked first, which takes nothing from the other
        // two, as FULLTEXT and SPATIAL indexes are not unique.
        const QString kind = index.Unique                 ? QStringLiteral("UNIQUE ")
                             : index.Kind == u"FULLTEXT" ? QStringLiteral("FULLTEXT ")
                             : index.Kind == u"SPATIAL"  ? QStringLiteral("SPATIAL ")
                                                         : QString();
        return QStringList{QStringLiteral("CREATE ") + kind + QStringLiteral("INDEX ") +
                           MySQLQuotePart(record.IndexName) + QStringLiteral(" ON ") + target + QStringLiteral(" (") +
                           keys + u')'};
    };
    return WriteDDLIndexes(Dataset, reader, Indexes);
}

namespace {

// TABLE_CONSTRAINTS tells which constraint is the primary key, KEY_COLUMN_USAGE gives its columns.
// mysqlConstraintRow reads this row by position (0 schema, 1 table, 3 column), so the select list
// must keep its order; the sort by ordinal_position gives the key order.
const QString mysqlPrimaryKeyQuery = QStringLiteral(
    "SELECT tc.TABLE_SCHEMA, tc.TABLE_NAME, kcu.ordinal_position, kcu.column_name FROM "
    "information_schema.table_constraints tc JOIN information_schema.key_column_usage kcu ON ( tc.TABLE_SCHEMA = "
    "CAST(kcu.TABLE_SCHEMA AS BINARY) AND tc.TABLE_NAME = CAST(kcu.TABLE_NAME AS BINARY) AND tc.CONSTRAINT_NAME = "
    "CAST(kcu.CONSTRAINT_NAME AS BINARY) ) WHERE tc.constraint_type = 'PRIMARY KEY' AND tc.table_schema = "
    "CAST(:SchemaName AS BINARY) AND tc.table_name = CAST(:TableName AS BINARY) ORDER BY 1, 2, 3");
// Sorted by schema, table and constraint before the position, so the rows of one key stand
// together and each column is next to the one it refers to. These fields are read by name, so the
// aliases count here, not the positions.
const QString mysqlForeignKeyQuery = QStringLiteral(
    "SELECT rc.constraint_name, rc.constraint_schema, rc.table_name, kcu.ORDINAL_POSITION, "
    "rc.UNIQUE_CONSTRAINT_SCHEMA as referenced_schema, rc.referenced_table_name, rc.UPDATE_RULE, rc.DELETE_RULE, "
    "kcu.column_name, kcu.REFERENCED_COLUMN_NAME FROM information_schema.referential_constraints rc JOIN "
    "information_schema.key_column_usage kcu ON ( rc.constraint_schema = CAST(kcu.table_schema AS BINARY) AND "
    "rc.table_name = CAST(kcu.table_name AS BINARY) AND rc.constraint_name = CAST(kcu.constraint_name AS BINARY) ) "
    "WHERE 1=1 AND rc.constraint_schema = CAST(:SchemaName AS BINARY) AND rc.table_name = CAST(:TableName AS BINARY) "
    "ORDER BY 2, 3, 1, 4");
// MariaDB's check_constraints names its table itself; MySQL 8's names only the
// constraint, whose table TABLE_CONSTRAINTS gives.
const QString mariaDBCheckQuery = QStringLiteral(
    "SELECT cc.CONSTRAINT_NAME, cc.CONSTRAINT_SCHEMA, cc.TABLE_NAME, cc.CHECK_CLAUSE FROM "
    "information_schema.check_constraints cc WHERE cc.CONSTRAINT_SCHEMA = CAST(:SchemaName AS BINARY) AND "
    "cc.TABLE_NAME = CAST(:TableName AS BINARY) ORDER BY 2, 3, 1");
// The name must stay first and the clause fourth, as in the query above, because
// mysqlConstraintRow reads both results by the same positions.
const QString mySQLCheckQuery = QStringLiteral(
    "SELECT tc.CONSTRAINT_NAME, tc.TABLE_SCHEMA, tc.TABLE_NAME, cc.CHECK_CLAUSE FROM "
    "information_schema.table_constraints tc JOIN information_schema.check_constraints cc ON cc.CONSTRAINT_SCHEMA = "
    "CAST(tc.CONSTRAINT_SCHEMA AS BINARY) AND cc.CONSTRAINT_NAME = CAST(tc.CONSTRAINT_NAME AS BINARY) WHERE "
    "tc.CONSTRAINT_TYPE = 'CHECK' AND tc.TABLE_SCHEMA = CAST(:SchemaName AS BINARY) AND tc.TABLE_NAME = "
    "CAST(:TableName AS BINARY) ORDER BY 2, 3, 1");
// The constraint name comes first here, unlike in the primary key's query, which moves the column
// name to position 4. The sort keeps the rows of each constraint together and in key order.
const QString mysqlUniqueQuery = QStringLiteral(
    "SELECT tc.CONSTRAINT_NAME, tc.TABLE_SCHEMA, tc.TABLE_NAME, kcu.ordinal_position, kcu.column_name FROM "
    "information_schema.table_constraints tc JOIN information_schema.key_column_usage kcu ON ( tc.TABLE_SCHEMA = "
    "CAST(kcu.TABLE_SCHEMA AS BINARY) AND tc.TABLE_NAME = CAST(kcu.TABLE_NAME AS BINARY) AND tc.CONSTRAINT_NAME = "
    "CAST(kcu.CONSTRAINT_NAME AS BINARY) ) WHERE tc.constraint_type = 'UNIQUE' AND tc.table_schema = "
    "CAST(:SchemaName AS BINARY) AND tc.table_name = CAST(:TableName AS BINARY) ORDER BY 2, 3, 1, 4");

// The check query the server of the version knows, or none before version 8.
QString mysqlCheckQuery(const QString& version)
{
    // The text 10.11.6-MariaDB has its first dot at 2 and gives 10. A text without a dot, or with
    // something other than a number before it, leaves ok false and so gives no query.
    const qsizetype dot = version.indexOf(u'.');
    bool ok = false;
    const int major = dot > 0 ? version.left(dot).toInt(&ok) : 0;
    if (!ok || major < 8)
        return {};
    return version.contains(QStringLiteral("MariaDB"), Qt::CaseInsensitive) ? mariaDBCheckQuery : mySQLCheckQuery;
}

// A row of the constraint queries: the primary key's rows are all one, a unique or
// foreign key's share name and schema, a check constraint is one row.
TDDLConstraintRows mysqlConstraintRow(const rtl::TDataSet& data, const QString& kind)
{
    TDDLConstraintRows rows;
    TDDLConstraint& constraint = rows.Constraint;
    constraint.Kind = kind;
    // A check sets no Key, as it has no further rows to be joined with. The catalog gives the bare
    // condition, so the word and the parentheses are added here: qty > 0 becomes CHECK (qty > 0).
    if (kind == u"c") {
        constraint.Name = FieldText(data, 0);
        constraint.Check = QStringLiteral("CHECK (") + FieldText(data, 3) + u')';
        return rows;
    }
    if (kind == u"f") {
        constraint.Name = FieldText(data, QStringLiteral("constraint_name"));
        // Each row of a key over several columns carries the same Key and just one column pair, so
        // that the rows can be joined into one constraint. Columns and RefColumns must grow in
        // step, since their entries belong together by position.
        rows.Key = constraint.Name + u'.' + FieldText(data, QStringLiteral("constraint_schema"));
        rows.Columns << FieldText(data, QStringLiteral("column_name"));
        rows.RefColumns << FieldText(data, QStringLiteral("REFERENCED_COLUMN_NAME"));
        // RefObject stays bare because the generated foreign key name is built from it, while
        // RefTable is the qualified and quoted form for the statement.
        rows.RefObject = FieldText(data, QStringLiteral("referenced_table_name"));
        constraint.RefTable = constraint.RefTableName =
            MySQLQualifiedName(FieldText(data, QStringLiteral("referenced_schema")), rows.RefObject);
        constraint.DeleteRule = FieldText(data, QStringLiteral("DELETE_RULE"));
        constraint.UpdateRule = FieldText(data, QStringLiteral("UPDATE_RULE"));
        return rows;
    }
    constraint.Name = kind == u"p" ? QStringLiteral("PRIMARY") : FieldText(data, 0);
    // For a unique constraint this is name and schema. For the primary key the same positions hold
    // schema and table, which are alike in all its rows, so they still join into one.
    rows.Key = FieldText(data, 0) + u'.' + FieldText(data, 1);
    rows.Columns << FieldText(data, kind == u"p" ? 3 : 4);
    return rows;
}

// A key or constraint that MariaDB's own CREATE TABLE shows, as the catalog's rows
// would give it; a foreign key to a table of the same database names that database.
TDDLConstraintRows shownConstraintRows(const TMySQLShownConstraint& shown, const QString& database)
{
    // No Key is set: unlike a catalog row, a shown constraint is already whole, with all its
    // columns.
    TDDLConstraintRows rows;
    TDDLConstraint& constraint = rows.Constraint;
    constraint.Kind = shown.Kind;
    constraint.Name = shown.Name;
    // Filled here so that the caller does not build the list from the bare names, which would lose
    // prefix lengths and sort orders. It is empty for a check, which has no key parts.
    constraint.Columns = shown.KeyParts;
    constraint.Check = shown.Check;
    // The blank separates the clause from what it follows: USING HASH is kept with a blank in
    // front, and an empty tail adds nothing.
    if (!shown.Tail.isEmpty())
        constraint.Clauses = u' ' + shown.Tail;
    rows.Columns = shown.Columns;
    rows.RefColumns = shown.RefColumns;
    if (shown.Kind == u"f") {
        rows.RefObject = shown.RefTable;
        constraint.RefTable = constraint.RefTableName =
            MySQLQualifiedName(shown.RefDatabase.isEmpty() ? database : shown.RefDatabase, shown.RefTable);
        constraint.DeleteRule = shown.DeleteRule;
        constraint.UpdateRule = shown.UpdateRule;
    }
    return rows;
}

} // namespace

// Makes one pass per kind asked for. Each pass collects its constraints as TDDLConstraintRows,
// from the parsed CREATE TABLE on MariaDB or from a catalog query on MySQL, and from there both go
// through the same naming and writing.
QString MySQLGetTableConstraints(rtl::TDataSet& Dataset, const TMySQLConstraintRequest& Request,
                                 TDBConstraintAttrs* Constraints)
{
    // The databases count here, unlike for indexes, because MySQL wants foreign key names unique
    // within a database and not just within a table. The texts are compared as the caller gave
    // them, before splitting.
    const bool reuseNames = Request.Names.SourceName == Request.Names.TargetName &&
                            Request.Names.SourceDatabase == Request.Names.TargetDatabase;
    const TMySQLSplitNames split = mysqlSplitNames(Dataset, Request.Names);
    // Stands before the early return, so a request for no kind at all still leaves the caller an
    // empty list instead of old records.
    if (Constraints)
        Constraints->clear();
    // The order of the entries is the order in the script. The letters are the Kind values that
    // mysqlConstraintRow and MySQLReadShownTable use.
    const std::pair<const char*, bool> passes[] = {
        {"p", Request.PrimaryKey}, {"f", Request.ForeignKeys}, {"c", Request.Check}, {"u", Request.Unique}};
    const QString targetTable = split.TargetTable.toLower();
    rtl::TStringList used;
    QString result;
    // Returns before the version and the CREATE TABLE are asked for, so their failure cannot reach
    // a caller that wants no constraints.
    if (!Request.PrimaryKey && !Request.ForeignKeys && !Request.Check && !Request.Unique)
        return result;
    const QString version = MySQLGetServerVersion(Dataset);
    // MariaDB's information_schema lists constraints (TABLE_CONSTRAINTS, the foreign
    // keys' rules, the checks) only to some logins, and a login that may read the table
    // finds none there; its CREATE TABLE shows them to every such login.
    const bool mariaDB = version.contains(QStringLiteral("MariaDB"), Qt::CaseInsensitive);
    // Read once, ahead of the passes, which each pick their own kind from it; on MySQL it stays
    // empty and is not used.
    QVector<TMySQLShownConstraint> shown;
    if (mariaDB)
        shown = MySQLReadShownTable(MySQLShowCreateTable(Dataset, split.SourceDatabase, split.SourceTable)).Constraints;
    for (const auto& [letter, wanted] : passes) {
        if (!wanted)
            continue;
        const QString kind = QLatin1String(letter);
        QVector<TDDLConstraintRows> constraints;
        if (mariaDB) {
            for (const TMySQLShownConstraint& constraint : shown)
                if (constraint.Kind == kind)
                    constraints << shownConstraintRows(constraint, split.SourceDatabase);
        } else {
            const QString sql = kind == u"p"   ? mysqlPrimaryKeyQuery
                                : kind == u"f" ? mysqlForeignKeyQuery
                                : kind == u"u" ? mysqlUniqueQuery
                                               : mysqlCheckQuery(version);
            // Only the check query can be empty, on a server before version 8; the pass is then
            // left out and the others go on.
            if (sql.isEmpty())
                continue;
            // All the catalog queries use the same two placeholders, so one list serves whichever
            // was chosen.
            const TBoundParams params{{QStringLiteral("SchemaName"), split.SourceDatabase},
                                      {QStringLiteral("TableName"), split.SourceTable}};
            constraints = ReadConstraintRows(Dataset, sql, params, [&kind](const rtl::TDataSet& data) {
                return mysqlConstraintRow(data, kind);
            });
        }
        // Counts only the checks that get a made name, so the numbers have no gaps where a
        // server-named check lies between: ck_orders1, then ck_orders2.
        int checkCounter = 0;
        // Taken by value, because the column lists are filled in below. catalogName refers into
        // this copy, so Constraint.Name must not be changed while it is in use.
        for (TDDLConstraintRows rows : constraints) {
            const QString& catalogName = rows.Constraint.Name;
            // A unique constraint always counts as named and a primary key never does. For the
            // other two the text of the name decides, so a name that merely contains _chk_ or
            // _ibfk_ is treated as the server's.
            const bool userNamed = kind == u"u" || (kind == u"c" && !catalogName.contains(QStringLiteral("_chk_"))) ||
                                   (kind == u"f" && !catalogName.contains(QStringLiteral("_ibfk_")));
            // Names are made only for the constraints that name themselves; the server
            // names the others on the target as it did on the source.
            QString name = catalogName;
            // A target Orders whose CustomerId refers to Customers(Id) gives
            // fk_orders_customerid_customers_id. Names for unique keys use the first column only,
            // so two keys starting with the same column begin alike and AddUniqueName has to tell
            // them apart. value(0) yields an empty text where a list has no entry.
            if (!reuseNames && userNamed) {
                QString made;
                if (kind == u"u")
                    made = QStringLiteral("uq_") + MySQLMakeIdentifier(targetTable + u'_' + rows.Columns.value(0).toLower());
                else if (kind == u"c")
                    made = QStringLiteral("ck_") + MySQLMakeIdentifier(targetTable) + QString::number(++checkCounter);
                else
                    made = QStringLiteral("fk_") +
                           MySQLMakeIdentifier((split.TargetTable + u'_' + rows.Columns.value(0) + u'_' + rows.RefObject +
                                                u'_' + rows.RefColumns.value(0))
                                                   .toLower());
                // The list of used names is shared by all kinds, so a made name is unique over the
                // whole script and not just within its pass.
                name = AddUniqueName(made, mysqlMaxIdentifier, used);
            }
            // Catalog rows arrive with this text empty and get the quoted names; parts taken from
            // a shown key are left as they are.
            if (rows.Constraint.Columns.isEmpty())
                rows.Constraint.Columns = QuotedNameList(rows.Columns, MySQLQuotePart);
            rows.Constraint.RefColumns = QuotedNameList(rows.RefColumns, MySQLQuotePart);
            // An empty name leaves the naming to the server: so for the primary key and for checks
            // and foreign keys with server-made names. The record's Constraint still carries the
            // catalog name, also where the statement uses a made one.
            WriteDDLConstraint(result, Request, MySQLQualifiedName(split.TargetDatabase, split.TargetTable),
                               Request.Separator, userNamed && kind != u"p" ? MySQLQuotePart(name) : QString(),
                               rows.Constraint, Constraints);
        }
    }
    // Called once after all passes, since the constraints of every kind are gathered in the same
    // result.
    EndConstraintSection(result, Request.Inline);
    return result;
}
