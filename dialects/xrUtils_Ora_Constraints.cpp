// Oracle: the constraint and index statements of a table, read from the dictionary,
// for the table itself or for a copy of it under another name.

#include "dialects/xrUtils_Ora.h"

#include "database/xrMetadata.h"
#include "dialects/xrDDLScript.h"
#include "dialects/xrDialectQuery.h"
#include "platform/rtl/rtlStringList.h"
#include "xrcommon/xrStrUtils.h"

#include <memory>

namespace {

// Before release 12.2 an Oracle identifier holds at most 30 bytes; generated names are
// ASCII, so characters count as bytes.
constexpr int shortIdentifier = 30;
// Applies to index names made for a copy on a server that identifierLimit finds new enough;
// constraint names made for a copy stay within 30 everywhere.
constexpr int longIdentifier = 128;

// ---- Constraints -------------------------------------------------------------------

// The stored queries; each is ordered by owner, table, constraint name and column
// position, so the rows of one constraint follow each other.
const QString oraPrimaryKeyQuery = QStringLiteral(
    "SELECT cc1.CONSTRAINT_NAME, cc1.OWNER, cc1.TABLE_NAME, c.STATUS, cc1.POSITION, cc1.COLUMN_NAME, c.DEFERRABLE, "
    "c.DEFERRED, c.INDEX_NAME FROM sys.all_constraints c JOIN sys.all_cons_columns cc1 ON cc1.CONSTRAINT_NAME = "
    "c.CONSTRAINT_NAME AND cc1.OWNER = c.OWNER WHERE c.CONSTRAINT_TYPE = '%1' AND c.OWNER = :SchemaName AND "
    "c.TABLE_NAME = :TableName ORDER BY 2, 3, 1, 5");
// Joining cc2 on the same POSITION pairs the columns of a composite key: (A, B) referencing (X, Y)
// gives the two rows A-X and B-Y. Without that condition the join would give four rows, and both
// column lists would come out wrong.
const QString oraForeignKeyQuery = QStringLiteral(
    "SELECT cc1.CONSTRAINT_NAME, cc1.OWNER, cc1.TABLE_NAME, c.STATUS, cc1.POSITION, cc1.COLUMN_NAME, cc2.OWNER as "
    "REFERENCED_SCHEMA_NAME, cc2.TABLE_NAME as REFERENCED_TABLE_NAME, cc2.COLUMN_NAME as REFERENCED_COLUMN_NAME, "
    "c.DELETE_RULE, c.DEFERRABLE, c.DEFERRED FROM sys.all_constraints c JOIN sys.all_cons_columns cc1 ON "
    "cc1.CONSTRAINT_NAME = c.CONSTRAINT_NAME AND cc1.OWNER = c.OWNER JOIN sys.all_cons_columns cc2 ON "
    "cc2.CONSTRAINT_NAME = c.R_CONSTRAINT_NAME AND cc2.OWNER = c.R_OWNER AND cc2.POSITION = cc1.POSITION WHERE "
    "c.CONSTRAINT_TYPE = 'R' AND c.OWNER = :SchemaName AND c.TABLE_NAME = :TableName ORDER BY 2, 3, 1, 5");
// The %% before ORDER BY is a marker that constraintQuery replaces with an extra condition or with
// nothing; left in place it would not be valid SQL.
const QString oraCheckQuery = QStringLiteral(
    "SELECT cc1.CONSTRAINT_NAME, cc1.OWNER, cc1.TABLE_NAME, c.STATUS, cc1.POSITION, cc1.COLUMN_NAME, c.DEFERRABLE, "
    "c.DEFERRED, c.SEARCH_CONDITION FROM sys.all_constraints c JOIN sys.all_cons_columns cc1 ON cc1.CONSTRAINT_NAME "
    "= c.CONSTRAINT_NAME AND cc1.OWNER = c.OWNER WHERE c.CONSTRAINT_TYPE = 'C' AND c.OWNER = :SchemaName AND "
    "c.TABLE_NAME = :TableName %%ORDER BY 2, 3, 1, 5");

// Turns a stored query into the text to run. With withOwner false the text has no :SchemaName
// left, so the caller must bind that name exactly when it passes true.
QString constraintQuery(TDDLConstraintKind kind, bool keepNotNullChecks, bool withOwner)
{
    QString sql;
    switch (kind) {
    // Primary and unique keys share one query, and the letter put in for %1 picks the
    // CONSTRAINT_TYPE.
    case TDDLConstraintKind::Primary: sql = oraPrimaryKeyQuery.arg(QStringLiteral("P")); break;
    case TDDLConstraintKind::Unique: sql = oraPrimaryKeyQuery.arg(QStringLiteral("U")); break;
    case TDDLConstraintKind::Foreign: sql = oraForeignKeyQuery; break;
    case TDDLConstraintKind::Check:
        sql = oraCheckQuery;
        // The inserted condition ends with a blank because ORDER BY follows the marker directly.
        // It holds percent signs of its own, so the marker is filled with replace() and not with
        // arg().
        sql.replace(QStringLiteral("%%"), keepNotNullChecks
                                              ? QString()
                                              : QStringLiteral("AND c.SEARCH_CONDITION_VC NOT LIKE '%NOT NULL%' "));
        break;
    }
    if (!withOwner) {
        // The user's own views; the referenced side of a foreign key may be another's.
        sql.replace(QStringLiteral(" sys.all_constraints"), QStringLiteral(" sys.user_constraints"));
        // Replaces the first occurrence alone, 21 being the length of the searched text with its
        // leading blank. In the foreign key query that is cc1, the table's own columns; cc2 stays
        // on the ALL_ view so that a key into another schema still finds its referenced columns.
        sql.replace(sql.indexOf(QStringLiteral(" sys.all_cons_columns")), 21, QStringLiteral(" sys.user_cons_columns"));
        // USER is the SQL function for the connected user, so the owner condition stays in the
        // query but needs no bound value.
        sql.replace(QStringLiteral(":SchemaName"), QStringLiteral("USER"));
    }
    return sql;
}

// Gives QuotedNameList a function of one argument, with the flag of OraQuoteName already chosen.
QString quoted(const QString& name)
{
    return OraQuoteName(name, true);
}

// A row of the constraint queries: the rows of one constraint share its name and owner.
TDDLConstraintRows oraConstraintRow(const rtl::TDataSet& data, TDDLConstraintKind kind)
{
    TDDLConstraintRows rows;
    TDDLConstraint& constraint = rows.Constraint;
    constraint.Name = FieldText(data, 0);
    constraint.Kind = DDLConstraintKindLetter(kind);
    rows.Schema = FieldText(data, 1);
    // The line feed keeps the two parts apart: without it name AB with owner C and name A with
    // owner BC would both give ABC.
    rows.Key = constraint.Name + u'\n' + rows.Schema;
    // A name the server made up, such as SYS_C0012345, is not carried into the script;
    // OraGetTableConstraints passes an empty name for it.
    rows.SystemNamed = constraint.Name.startsWith(u"SYS_");
    // One row brings one column, so the list starts with a single entry. Position 5 counts from
    // zero and is COLUMN_NAME in the primary, unique and check queries; reordering their select
    // lists would break this.
    rows.Columns << (kind == TDDLConstraintKind::Foreign ? FieldText(data, QStringLiteral("COLUMN_NAME"))
                                                      : FieldText(data, 5));
    switch (kind) {
    case TDDLConstraintKind::Primary:
    case TDDLConstraintKind::Unique: break;
    case TDDLConstraintKind::Check:
        // SEARCH_CONDITION holds the bare condition: QTY > 0 becomes CHECK (QTY > 0). For the
        // table itself the server's own text may take its place later, see useServerCheck.
        constraint.Check = QStringLiteral("CHECK (") + FieldText(data, QStringLiteral("SEARCH_CONDITION")) + u')';
        break;
    case TDDLConstraintKind::Foreign:
        rows.RefColumns << FieldText(data, QStringLiteral("REFERENCED_COLUMN_NAME"));
        rows.RefObject = FieldText(data, QStringLiteral("REFERENCED_TABLE_NAME"));
        // The owner comes from the row, so the referenced table is written with its schema even
        // when the script leaves the schema off the altered table.
        constraint.RefTable = constraint.RefTableName =
            OraQualifiedName(FieldText(data, QStringLiteral("REFERENCED_SCHEMA_NAME")), rows.RefObject);
        constraint.DeleteRule = FieldText(data, QStringLiteral("DELETE_RULE"));
        // The dictionary has no update rule.
        constraint.DefaultRules = {QStringLiteral("NO ACTION"), QString()};
        break;
    }
    constraint.Deferrable = FieldText(data, QStringLiteral("DEFERRABLE")).toUpper();
    constraint.Deferred = FieldText(data, QStringLiteral("DEFERRED")).toUpper();
    // For a constraint that is NOT DEFERRABLE the dictionary still reports IMMEDIATE in DEFERRED;
    // clearing it keeps that from reading as a setting of its own.
    if (constraint.Deferrable != u"DEFERRABLE") {
        constraint.Deferred.clear();
    } else {
        // This assigns Clauses, while the steps below append to it, so it has to come first. A
        // disabled, deferrable primary key with an index ends up with " DEFERRABLE INITIALLY
        // IMMEDIATE USING INDEX DISABLE", in the order Oracle's syntax expects.
        constraint.Clauses = QStringLiteral(" DEFERRABLE") + (constraint.Deferred == u"DEFERRED"
                                                                  ? QStringLiteral(" INITIALLY DEFERRED")
                                                                  : QStringLiteral(" INITIALLY IMMEDIATE"));
    }
    // The kind is tested first because the foreign key and check queries have no INDEX_NAME column
    // to ask for.
    if (kind == TDDLConstraintKind::Primary && !FieldText(data, QStringLiteral("INDEX_NAME")).isEmpty())
        constraint.Clauses += QStringLiteral(" USING INDEX");
    if (FieldText(data, QStringLiteral("STATUS")) == u"DISABLED") {
        constraint.Clauses += QStringLiteral(" DISABLE");
        constraint.Enabled = false;
    }
    return rows;
}

// The check as the server writes it: the text from its CHECK (or MODIFY) on, enabled
// and without deferral.
void useServerCheck(TDDLConstraint& constraint, const QString& ddl)
{
    // The search includes the leading blank, and at + 1 drops it again. ALTER TABLE T ADD
    // CONSTRAINT C CHECK (QTY > 0) ENABLE; leaves CHECK (QTY > 0) ENABLE; while a NOT NULL column,
    // which the server writes with MODIFY, is found by the second search. With neither word
    // present the whole DDL is kept.
    qsizetype at = ddl.indexOf(QStringLiteral(" CHECK"));
    if (at < 0)
        at = ddl.indexOf(QStringLiteral(" MODIFY"));
    constraint.Definition = at < 0 ? ddl : ddl.mid(at + 1);
    constraint.Enabled = true;
    constraint.Deferrable.clear();
    constraint.Deferred.clear();
}

// The names written for the constraints of one kind: the constraint's own for the
// table itself; for a copy a name made from the target table, unique within the call.
class TOraConstraintNames {
public:
    // The list of used names is held by reference and must outlive this object.
    // OraGetTableConstraints shares one list among the kinds, whereas counter_ starts again at
    // zero for each kind.
    TOraConstraintNames(TDDLConstraintKind kind, const QString& targetTable, bool sameTable,
                        rtl::TStringList& usedNames)
        : kind_(kind), targetTable_(targetTable), sameTable_(sameTable), usedNames_(usedNames)
    {
    }

    // A call for a copy changes state: it records the name and may advance the counter. Call it
    // once per constraint, since a second call for the same rows would find its own name taken.
    QString operator()(const TDDLConstraintRows& rows)
    {
        if (sameTable_)
            return rows.Constraint.Name;
        // value(0) gives an empty string for an empty list where at(0) would fail, so a constraint
        // without columns still gets a name.
        const QString column = rows.Columns.value(0);
        QString name;
        QString prefix;
        switch (kind_) {
        case TDDLConstraintKind::Primary:
            // A table has one primary key, so no column goes into the name and a long one is
            // simply cut: PK_ plus the first 27 characters. The prefix variable stays empty, which
            // keeps this kind out of the counter branch below.
            name = (QStringLiteral("PK_") + OraNormalizeIdentifier(targetTable_.toUpper())).left(shortIdentifier);
            break;
        case TDDLConstraintKind::Unique:
            prefix = QStringLiteral("UQ_");
            name = prefix + OraNormalizeIdentifier((targetTable_ + u'_' + column).toUpper());
            break;
        case TDDLConstraintKind::Check:
            prefix = QStringLiteral("CK_");
            name = prefix + OraNormalizeIdentifier((targetTable_ + u'_' + column).toUpper());
            break;
        case TDDLConstraintKind::Foreign:
            prefix = QStringLiteral("FK_");
            name = prefix + OraNormalizeIdentifier(
                                (targetTable_ + u'_' + column + u'_' + rows.RefObject + u'_' + rows.RefColumns.value(0))
                                    .toUpper());
            break;
        }
        // A name that is too long drops its columns and takes a number instead. Table ORDER_LINES
        // with column WAREHOUSE_LOCATION_CODE would need 38 characters after UQ_ is added, so the
        // first such constraint becomes UQ_ORDER_LINES1. The counter moves only for names that are
        // too long.
        if (!prefix.isEmpty() && name.size() > shortIdentifier)
            name = prefix + OraNormalizeIdentifier((targetTable_ + QString::number(++counter_)).toUpper());
        // Two constraints on the same first column would otherwise get one name.
        name = MakeUniqueName(name, shortIdentifier, usedNames_);
        usedNames_.Add(name);
        return name;
    }

private:
    const TDDLConstraintKind kind_;
    const QString targetTable_;
    const bool sameTable_;
    rtl::TStringList& usedNames_;
    int counter_ = 0;
};

// ---- Indexes -----------------------------------------------------------------------

QString oraIndexListQuery(bool withOwner)
{
    // The outer join keeps indexes that serve no primary key; their IS_PRIMARY_KEY is null, which
    // oraIndexRow reads as not primary. The owner condition of the join waits inside an SQL
    // comment and is opened below when an owner is known.
    QString sql = QStringLiteral(
        "select i.index_name, i.uniqueness, c.index_name as IS_PRIMARY_KEY from sys.all_indexes i left outer join "
        "sys.all_constraints c on (c.index_name = i.index_name and c.constraint_type='P' /*and c.OWNER = "
        "i.TABLE_OWNER*/ ) where i.table_name = :TableName ");
    if (withOwner) {
        // The searched text must match the comment in the query above character for character,
        // blanks included; otherwise the condition silently stays commented out.
        sql.replace(QStringLiteral("/*and c.OWNER = i.TABLE_OWNER*/"), QStringLiteral("and c.OWNER = i.TABLE_OWNER"));
        sql += QStringLiteral("and i.TABLE_OWNER = :Owner ");
    } else {
        sql.replace(QStringLiteral(" sys.all_constraints"), QStringLiteral(" sys.user_constraints"));
        sql.replace(QStringLiteral(" sys.all_indexes"), QStringLiteral(" sys.user_indexes"));
    }
    return sql;
}

// Conditions for primary key indexes, for the remaining indexes and for non-unique ones. They
// start with AND and use the aliases c and i, so they fit behind oraIndexListQuery, whose text for
// that reason ends inside its WHERE clause without an ORDER BY.
const TIndexSelectionConditions oraIndexConditions{QStringLiteral(" AND c.index_name IS NOT NULL"),
                                                   QStringLiteral(" AND c.index_name IS NULL"),
                                                   QStringLiteral(" AND UPPER(i.uniqueness) <> 'UNIQUE'")};

QString oraIndexColumnQuery(bool withOwner)
{
    // A plain column has no row in the expressions view; the outer join keeps it, with
    // column_expression null. The column position in the join ties an expression to its own key
    // part.
    QString sql = QStringLiteral(
        "select c.column_name as COL_NAME, c.DESCEND, e.column_expression from sys.all_ind_columns c left outer join "
        "sys.all_ind_expressions e on c.index_name = e.index_name and c.table_name = e.table_name and "
        "c.column_position = e.column_position where c.index_name = :IndexName ");
    if (withOwner) {
        // The USER_ view has no index_owner column, so the condition is added for the ALL_ view
        // alone, and the caller binds :Owner under the same test.
        sql += QStringLiteral("and c.index_owner = :Owner ");
    } else {
        sql.replace(QStringLiteral(" sys.all_ind_columns"), QStringLiteral(" sys.user_ind_columns"));
        sql.replace(QStringLiteral(" sys.all_ind_expressions"), QStringLiteral(" sys.user_ind_expressions"));
    }
    return sql + QStringLiteral("order by c.column_position");
}

// 128 from release 12.2 on, 30 before it or when the banner cannot be read.
int identifierLimit(rtl::TDataSet& dataset)
{
    try {
        const QString banner = OraGetVersionBanner(dataset);
        const qsizetype at = banner.indexOf(QStringLiteral("Release "));
        if (at < 0)
            return shortIdentifier;
        // The 8 is the length of "Release " with its blank. "Release 12.2.0.1.0" splits into 12
        // and 2 and gives 128, "Release 11.2.0.4.0" gives 30, and "Release 19.0.0.0.0" gives 128
        // by its major number alone.
        const QStringList release = banner.mid(at + 8).split(u'.');
        const int major = LeadingInteger(release.value(0));
        const int minor = LeadingInteger(release.value(1));
        return major > 12 || (major == 12 && minor >= 2) ? longIdentifier : shortIdentifier;
    } catch (const std::exception& e) {
        // A lost connection is passed on because the statements that follow would fail too. Other
        // errors cost no more than shorter names, as 30 characters fit any release.
        if (IsConnectionFailure(e))
            throw;
        return shortIdentifier;
    }
}

TDDLIndexRows oraIndexRow(const rtl::TDataSet& data)
{
    TDDLIndexRows index;
    index.Name = FieldText(data, 0);
    index.Primary = !FieldText(data, QStringLiteral("IS_PRIMARY_KEY")).isEmpty();
    index.Unique = FieldText(data, QStringLiteral("uniqueness")).toUpper() == u"UNIQUE";
    return index;
}

// The columns of one index in key order: an expression as the dictionary gives it, a
// column by its quoted name, each key followed by DESC when descending.
void oraReadIndexColumns(rtl::TDataSet& query, const QString& sql, const TBoundParams& params,
                      const QString& separator, TDDLIndexRows& index)
{
    QStringList expressions;
    bool lastDescending = false;
    // Oracle stores a descending column as an expression under a generated column name. Its key is
    // therefore built from column_expression plus DESC, and it lands in expressions rather than in
    // index.Columns.
    ForEachRow(query, sql, params, [&](const rtl::TDataSet& data) {
        const QString expression = FieldText(data, QStringLiteral("column_expression"));
        const QString name = FieldText(data, QStringLiteral("COL_NAME"));
        QString key = expression.isEmpty() ? OraQuoteName(name, true) : expression;
        lastDescending = FieldText(data, QStringLiteral("DESCEND")).toUpper().startsWith(u"DESC");
        if (lastDescending)
            key += QStringLiteral(" DESC");
        index.Keys << key;
        if (expression.isEmpty())
            index.Columns << name;
        else
            expressions << expression;
    });
    index.Expression = expressions.join(separator);
    // lastDescending holds the state of the row read last, so it describes the index just when
    // there is a single key. For (A, B DESC) the flag stays false and the direction is found in
    // Keys.
    index.Descending = index.Keys.size() == 1 && lastDescending;
}

} // namespace

// The two parts are quoted separately so that the dot between them stays a separator; an empty
// owner gives the name alone.
QString OraQualifiedName(const QString& Owner, const QString& Name)
{
    const QString name = OraQuoteName(Name, true);
    return Owner.isEmpty() ? name : OraQuoteName(Owner, true) + u'.' + name;
}

QString OraGetTableConstraints(rtl::TDataSet& Dataset, const TOraConstraintRequest& Request,
                               TDBConstraintAttrs& Constraints)
{
    QString result;
    QString sourceTable, sourceOwner, targetTable, targetOwner;
    OraSplitObjectName(Request.SourceName, Request.SourceOwner, true, sourceTable, sourceOwner);
    OraSplitObjectName(Request.TargetName, Request.TargetOwner, true, targetTable, targetOwner);
    // Decides between the constraint's own name and a generated one. Owners are compared as they
    // come out of the split, so a source with an owner and a target without one count as two
    // tables, even if that owner is the connected user.
    const bool sameTable = sourceTable == targetTable && sourceOwner == targetOwner;
    // Without Collect the caller's list is neither cleared nor filled.
    if (Request.Collect)
        Constraints.clear();
    const std::pair<bool, TDDLConstraintKind> kinds[] = {{Request.PrimaryKey, TDDLConstraintKind::Primary},
                                                      {Request.ForeignKeys, TDDLConstraintKind::Foreign},
                                                      {Request.Check, TDDLConstraintKind::Check},
                                                      {Request.Unique, TDDLConstraintKind::Unique}};
    // Lives across the loop so that a generated name cannot repeat one given to another kind;
    // Oracle keeps constraint names unique within a schema, not within a kind.
    rtl::TStringList usedNames;
    TBoundParams params{{QStringLiteral("TableName"), sourceTable}};
    // Put in front because :SchemaName precedes :TableName in the queries. The same test on
    // sourceOwner picks the query text below, so values and placeholders agree.
    if (!sourceOwner.isEmpty())
        params.prepend({QStringLiteral("SchemaName"), sourceOwner});
    const QString table = OraQualifiedName(Request.QualifyWithSchema ? targetOwner : QString(), targetTable);
    TDBConstraintAttrs* records = Request.Collect ? &Constraints : nullptr;
    for (const auto& [selected, kind] : kinds) {
        if (!selected)
            continue;
        // The server's DDL of a check is read on a query of its own.
        std::unique_ptr<rtl::TDataSet> metadataQuery;
        if (kind == TDDLConstraintKind::Check && !Request.Inline)
            metadataQuery = CreateQueryOnSameConnection(Dataset);
        TOraConstraintNames names(kind, targetTable, sameTable, usedNames);
        // The rows are merged into whole constraints before the first statement is written. The
        // lambda takes kind through an init-capture because C++17 does not let a structured
        // binding be captured by name.
        const QVector<TDDLConstraintRows> constraints = ReadConstraintRows(
            Dataset, constraintQuery(kind, Request.KeepNotNullChecks, !sourceOwner.isEmpty()), params,
            [kind = kind](const rtl::TDataSet& data) { return oraConstraintRow(data, kind); });
        // Taken by value on purpose: the body completes and changes its constraint, while the
        // vector is const.
        for (TDDLConstraintRows rows : constraints) {
            TDDLConstraint& constraint = rows.Constraint;
            // names() is not called for a system-named constraint, so that one uses up neither a
            // name nor a number.
            const QString name = rows.SystemNamed ? QString() : quoted(names(rows));
            // metadataQuery is null when the constraints are written inline, so those checks keep
            // the text built from SEARCH_CONDITION, as do checks of a copy and checks whose DDL
            // comes back empty.
            if (kind == TDDLConstraintKind::Check && sameTable && metadataQuery) {
                const QString ddl = OraGetMetadataDDL(QStringLiteral("CONSTRAINT"), constraint.Name, rows.Schema,
                                                      Request.Separator, *metadataQuery);
                if (!ddl.isEmpty())
                    useServerCheck(constraint, ddl);
            }
            // A check carries its columns in its condition; its column list has served its purpose
            // once the name is made.
            if (kind != TDDLConstraintKind::Check) {
                constraint.Columns = QuotedNameList(rows.Columns, quoted);
                constraint.RefColumns = QuotedNameList(rows.RefColumns, quoted);
            }
            // The server's text of a check may end with the statement's ";" already.
            const QString terminator =
                constraint.Definition.endsWith(u';') ? Request.Separator : u';' + Request.Separator;
            WriteDDLConstraint(result, Request, table, terminator, name, constraint, records);
        }
    }
    EndConstraintSection(result, Request.Inline);
    return result;
}

// Fills a reader with queries and callbacks and leaves the run to WriteDDLIndexes in the last
// line. The callbacks refer to local variables of this function, so the reader must not be kept
// beyond the call.
QString OraGetTableIndexes(rtl::TDataSet& Dataset, const TOraIndexRequest& Request, TDBIndexAttrs& Indexes,
                           const TDBConstraintAttrs& Constraints)
{
    QString table, owner, targetTable, targetOwner;
    OraSplitObjectName(Request.TableName, Request.Owner, true, table, owner);
    OraSplitObjectName(Request.TargetTableName, Request.TargetOwner, true, targetTable, targetOwner);
    const bool sameTable = table == targetTable && owner == targetOwner;
    const bool withOwner = !owner.isEmpty();
    TDDLIndexReader reader;
    reader.SQL = oraIndexListQuery(withOwner);
    reader.Params = {{QStringLiteral("TableName"), table}};
    if (withOwner)
        reader.Params.append({QStringLiteral("Owner"), owner});
    reader.Selection = Request.Selection;
    reader.Conditions = oraIndexConditions;
    reader.Row = oraIndexRow;
    // Drops an index that a constraint of the same name already brings along. This works only if
    // the caller has collected Constraints beforehand, for example through OraGetTableConstraints
    // with Collect set.
    reader.Wanted = [&](const TDDLIndexRows& index) {
        return !(Request.SkipConstraintIndexes && NamesConstraint(Constraints, index.Name));
    };
    const QString columnSQL = oraIndexColumnQuery(withOwner);
    reader.Columns = [&](rtl::TDataSet& dataset, TDDLIndexRows& index) {
        TBoundParams params{{QStringLiteral("IndexName"), index.Name}};
        if (withOwner)
            params.append({QStringLiteral("Owner"), owner});
        oraReadIndexColumns(dataset, columnSQL, params, Request.ColumnSeparator, index);
    };
    reader.Terminator = Request.Separator;
    const QString targetName = OraQualifiedName(Request.QualifyWithSchema ? targetOwner : QString(), targetTable);
    rtl::TStringList writtenNames;
    // Zero means the server has not been asked yet; the release is looked up for the first
    // generated name and kept for the rest of the call.
    int nameLimit = 0;
    reader.ColumnSeparator = Request.ColumnSeparator;
    reader.RecordsOnly = Request.NoStatements;
    reader.Write = [&](const TDDLIndexRows& index, TDBIndexAttr&) {
        if (sameTable) {
            // For the table itself the server's statement is preferred. When it comes back empty,
            // control falls through to the statements built below, which then use the index's own
            // name.
            QString ddl = OraGetMetadataDDL(QStringLiteral("INDEX"), index.Name, owner, Request.Separator, Dataset);
            if (!ddl.isEmpty()) {
                if (!ddl.endsWith(u';'))
                    ddl += u';';
                // The separator once more on a line of its own ends the server's DDL.
                return QStringList{ddl, QString()};
            }
        }
        const QString keys = index.Keys.join(QStringLiteral(", "));
        const QString& prefix = Request.LinePrefix;
        // A primary key index is written as the constraint, because adding the constraint creates
        // the index. For a copy named EMP_COPY it is called EMP_COPY_PKEY.
        if (index.Primary) {
            const QString constraint = sameTable ? index.Name : targetTable + QStringLiteral("_PKEY");
            return QStringList{prefix + QStringLiteral("ALTER TABLE ") + targetName + QStringLiteral("\r\n") + prefix +
                               QStringLiteral("  ADD CONSTRAINT ") + OraQuoteName(constraint, true) +
                               QStringLiteral("\r\n") + prefix + QStringLiteral("  PRIMARY KEY (") +
                               QuoteIdentifierList(keys, ddORA, dbtUnknown) + QStringLiteral(");")};
        }
        QString indexName = index.Name;
        if (!sameTable) {
            if (nameLimit == 0)
                nameLimit = identifierLimit(Dataset);
            // Table T with the key text A, B gives T_A_B, then the suffix _IDX. The keys are
            // copied first because replace() works in place and the original text is still needed
            // for the column list.
            indexName = MakeUniqueName(
                OraSafeName(targetTable + u'_' + QString(keys).replace(QStringLiteral(", "), QStringLiteral("_"))) +
                    QStringLiteral("_IDX"),
                nameLimit, writtenNames);
        }
        // Recorded after the name is settled, so that the next generated name avoids it.
        writtenNames.Add(indexName);
        return QStringList{prefix + QStringLiteral("CREATE ") + (index.Unique ? QStringLiteral("UNIQUE ") : QString()) +
                           QStringLiteral("INDEX ") + OraQuoteName(indexName, true) + QStringLiteral(" ON ") +
                           targetName + QStringLiteral(" (") + keys + QStringLiteral(");")};
    };
    return WriteDDLIndexes(Dataset, reader, Request.Collect ? &Indexes : nullptr);
}
