// An InterBase or Firebird table's constraints and indexes as the object DDL generator
// writes them: read from the RDB$ tables for the source table, written for the target,
// with names made from the target when the two differ.

#include "database/xrUtils_DDL.h"
#include "dialects/xrDDLScript.h"
#include "dialects/xrDialectQuery.h"
#include "dialects/xrUtils_IB.h"
#include "platform/rtl/rtlStringList.h"
#include "xrcommon/xrIdentifierQuoting.h"
#include "xrcommon/xrStrUtils.h"

namespace {

// InterBase's and Firebird 3's identifiers hold 31 characters at most.
constexpr int ibMaxIdentifier = 31;

TBoundParams tableParam(const QString& table)
{
    return {{QStringLiteral("TableName"), table, rtl::ftWideString}};
}

QString ddlName(const QString& objectType, const QString& name, TDbEngine engine)
{
    return GetDDLObjectName(objectType, name, QString(), true, ddIB, engine);
}

// A column as the catalog holds it.
QString quotedColumn(const QString& name)
{
    return QuoteCatalogName(name, ddIB);
}

// The keys' rows carry the index behind the key: its name and direction.
const QString ibPrimaryKeyQuery = QStringLiteral(
    "SELECT rc.RDB$CONSTRAINT_NAME, rc.RDB$RELATION_NAME AS TABLE_NAME, iseg.RDB$FIELD_POSITION, iseg.RDB$FIELD_NAME "
    "AS COLUMN_NAME, rc.RDB$INDEX_NAME AS INDEX_NAME, i.RDB$INDEX_TYPE AS INDEX_TYPE FROM RDB$RELATION_CONSTRAINTS rc "
    "JOIN RDB$INDEX_SEGMENTS iseg ON iseg.RDB$INDEX_NAME = rc.RDB$INDEX_NAME JOIN RDB$INDICES i ON i.RDB$INDEX_NAME = "
    "rc.RDB$INDEX_NAME WHERE rc.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' AND rc.RDB$RELATION_NAME = :TableName ORDER BY "
    "2, 3");
// A key's columns come in their positions: a composite key names its columns in the
// order of the key it references.
const QString ibForeignKeyQuery = QStringLiteral(
    "SELECT A.RDB$CONSTRAINT_NAME, A.RDB$RELATION_NAME AS TABLE_NAME, C.RDB$RELATION_NAME AS REFERENCED_TABLE_NAME, "
    "B.RDB$DELETE_RULE AS DELETE_RULE, B.RDB$UPDATE_RULE AS UPDATE_RULE, iseg1.RDB$FIELD_POSITION,iseg1.RDB$FIELD_NAME "
    "AS COLUMN_NAME, iseg2.RDB$FIELD_NAME AS REFERENCED_COLUMN_NAME, A.RDB$INDEX_NAME AS INDEX_NAME, I.RDB$INDEX_TYPE "
    "AS INDEX_TYPE FROM RDB$REF_CONSTRAINTS B, "
    "RDB$RELATION_CONSTRAINTS A JOIN RDB$RELATIONS r ON r.RDB$RELATION_NAME = A.RDB$RELATION_NAME, "
    "RDB$RELATION_CONSTRAINTS C, RDB$INDICES I, RDB$INDEX_SEGMENTS iseg1, RDB$INDEX_SEGMENTS iseg2 WHERE "
    "A.RDB$CONSTRAINT_TYPE = 'FOREIGN KEY' AND A.RDB$CONSTRAINT_NAME = B.RDB$CONSTRAINT_NAME AND B.RDB$CONST_NAME_UQ "
    "= C.RDB$CONSTRAINT_NAME AND I.RDB$INDEX_NAME = A.RDB$INDEX_NAME AND iseg1.RDB$INDEX_NAME = A.RDB$INDEX_NAME AND "
    "iseg2.RDB$INDEX_NAME = C.RDB$INDEX_NAME AND iseg1.RDB$FIELD_POSITION = iseg2.RDB$FIELD_POSITION AND "
    "A.RDB$RELATION_NAME = :TableName ORDER BY 2, 1, 6");
// RDB$CHECK_CONSTRAINTS also lists the NOT NULL constraints, under their column's name
// where a check constraint has its trigger's: only CHECK rows name a trigger.
const QString ibCheckQuery = QStringLiteral(
    "SELECT CHK.RDB$CONSTRAINT_NAME, TRG.RDB$RELATION_NAME AS TABLE_NAME, TRG.RDB$TRIGGER_SOURCE FROM RDB$TRIGGERS "
    "TRG JOIN RDB$CHECK_CONSTRAINTS CHK ON TRG.RDB$TRIGGER_NAME = CHK.RDB$TRIGGER_NAME JOIN RDB$RELATION_CONSTRAINTS "
    "RELC ON CHK.RDB$CONSTRAINT_NAME = RELC.RDB$CONSTRAINT_NAME WHERE RELC.RDB$CONSTRAINT_TYPE = 'CHECK' AND "
    "TRG.RDB$TRIGGER_TYPE = 1 AND TRG.RDB$RELATION_NAME = :TableName ORDER BY 2, 1");
const QString ibUniqueQuery = QStringLiteral(
    "SELECT A.RDB$CONSTRAINT_NAME, A.RDB$RELATION_NAME AS TABLE_NAME, iseg.RDB$FIELD_POSITION, iseg.RDB$FIELD_NAME "
    "AS COLUMN_NAME, A.RDB$INDEX_NAME AS INDEX_NAME, i.RDB$INDEX_TYPE AS INDEX_TYPE FROM RDB$RELATION_CONSTRAINTS A "
    "JOIN RDB$INDEX_SEGMENTS iseg ON iseg.RDB$INDEX_NAME = A.RDB$INDEX_NAME JOIN RDB$INDICES i ON i.RDB$INDEX_NAME = "
    "A.RDB$INDEX_NAME WHERE A.RDB$CONSTRAINT_TYPE = 'UNIQUE' AND A.RDB$RELATION_NAME = :TableName ORDER BY 2, 1, 3");

// The clause that names a key's index: a key makes an index under its own name, or
// under RDB$... when the server named the key, ascending; an index named otherwise or
// descending is named in the statement. On another table the source's index name
// would clash: the server names the index there.
QString usingIndexClause(const rtl::TDataSet& data, const QString& constraintName, bool sameName, TDbEngine engine)
{
    const QString index = FieldText(data, QStringLiteral("INDEX_NAME"));
    const bool descending = FieldText(data, QStringLiteral("INDEX_TYPE")) == u"1";
    const bool ownName = index != constraintName && !index.startsWith(QStringLiteral("RDB$"));
    if (!sameName || index.isEmpty() || (!descending && !ownName))
        return {};
    return (descending ? QStringLiteral(" USING DESCENDING INDEX ") : QStringLiteral(" USING INDEX ")) +
           ddlName(QStringLiteral("INDEX"), index, engine);
}

// A row of the constraint queries: the rows of a key share its name; a check is one
// row, its source as the catalog keeps it.
TDDLConstraintRows ibConstraintRow(const rtl::TDataSet& data, const QString& kind, bool sameName, TDbEngine engine)
{
    TDDLConstraintRows rows;
    TDDLConstraint& constraint = rows.Constraint;
    constraint.Name = FieldText(data, 0);
    constraint.Kind = kind;
    if (kind == u"c") {
        constraint.Check = IBIntactText(FieldRawText(data, 2),
                                        QStringLiteral("TABLE ") +
                                            ddlName(QStringLiteral("TABLE"), FieldText(data, 1), engine),
                                        QStringLiteral("RDB$TRIGGER_SOURCE of constraint ") +
                                            ddlName(QStringLiteral("CONSTRAINT"), constraint.Name, engine));
        return rows;
    }
    rows.Key = constraint.Name;
    rows.Columns << FieldText(data, QStringLiteral("COLUMN_NAME"));
    constraint.Clauses = usingIndexClause(data, constraint.Name, sameName, engine);
    if (kind == u"f") {
        rows.RefColumns << FieldText(data, QStringLiteral("REFERENCED_COLUMN_NAME"));
        rows.RefObject = FieldText(data, QStringLiteral("REFERENCED_TABLE_NAME"));
        constraint.RefTable = ddlName(QStringLiteral("TABLE"), rows.RefObject, engine);
        constraint.RefTableName = rows.RefObject;
        constraint.DeleteRule = FieldText(data, QStringLiteral("DELETE_RULE"));
        constraint.UpdateRule = FieldText(data, QStringLiteral("UPDATE_RULE"));
    }
    return rows;
}

} // namespace

QString IBGetTableConstraints(rtl::TDataSet& Dataset, const TIBConstraintRequest& Request,
                              TDBConstraintAttrs* Constraints)
{
    const bool sameName = Request.SourceName == Request.TargetName;
    const TDbEngine engine = GetDatasetEngine(&Dataset);
    const QString target = ddlName(QStringLiteral("TABLE"), Request.TargetName, engine);
    if (Constraints)
        Constraints->clear();
    const std::pair<const char*, bool> kinds[] = {
        {"p", Request.PrimaryKey}, {"f", Request.ForeignKeys}, {"c", Request.Check}, {"u", Request.Unique}};
    QString result;
    for (const auto& [letter, wanted] : kinds) {
        if (!wanted)
            continue;
        const QString kind = QLatin1String(letter);
        const QString& sql = kind == u"p" ? ibPrimaryKeyQuery
                             : kind == u"f" ? ibForeignKeyQuery
                             : kind == u"c" ? ibCheckQuery
                                            : ibUniqueQuery;
        const QVector<TDDLConstraintRows> constraints =
            ReadConstraintRows(Dataset, sql, tableParam(Request.SourceName), [&](const rtl::TDataSet& data) {
                return ibConstraintRow(data, kind, sameName, engine);
            });
        for (TDDLConstraintRows rows : constraints) {
            rows.Constraint.Columns = QuotedNameList(rows.Columns, quotedColumn);
            rows.Constraint.RefColumns = QuotedNameList(rows.RefColumns, quotedColumn);
            // The servers name a constraint INTEG_n when it was given no name; on another
            // table a name of the source's would clash.
            const QString& catalogName = rows.Constraint.Name;
            const QString name = sameName && !catalogName.startsWith(QStringLiteral("INTEG_"))
                                     ? ddlName(QStringLiteral("CONSTRAINT"), catalogName, engine)
                                     : QString();
            WriteDDLConstraint(result, Request, target, u';' + Request.Separator, name, rows.Constraint, Constraints);
        }
    }
    EndConstraintSection(result, Request.Inline);
    return result;
}

namespace {

// The expression without the parentheses that enclose the whole of it: the catalog
// keeps an index expression as written after COMPUTED BY, parentheses included.
QString innerExpression(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.size() < 2 || trimmed.front() != u'(' || trimmed.back() != u')')
        return trimmed;
    int depth = 0;
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        depth += trimmed[i] == u'(' ? 1 : trimmed[i] == u')' ? -1 : 0;
        if (depth == 0 && i + 1 < trimmed.size())
            return trimmed;
    }
    return trimmed.mid(1, trimmed.size() - 2);
}

// The index list: the constraint type of a key's index tells the primary key and the
// indexes that come with constraints.
const QString ibIndexListQuery = QStringLiteral(
    "SELECT i.RDB$INDEX_ID as INDEX_POS, i.RDB$INDEX_NAME as INDEX_NAME, i.RDB$UNIQUE_FLAG as UNIQUENESS, "
    "i.RDB$INDEX_INACTIVE, i.RDB$INDEX_TYPE, i.RDB$EXPRESSION_SOURCE as EXPRESSION_SOURCE, rc.RDB$CONSTRAINT_TYPE "
    "FROM RDB$INDICES i LEFT OUTER JOIN RDB$RELATION_CONSTRAINTS rc ON ((rc.RDB$RELATION_NAME = i.RDB$RELATION_NAME "
    "and rc.RDB$INDEX_NAME = i.RDB$INDEX_NAME)) WHERE i.RDB$RELATION_NAME = :TableName ORDER BY 1");

TDDLIndexRows ibIndexRow(const rtl::TDataSet& data)
{
    TDDLIndexRows index;
    index.Name = FieldText(data, QStringLiteral("INDEX_NAME"));
    index.Backs = FieldText(data, QStringLiteral("RDB$CONSTRAINT_TYPE"));
    index.Primary = index.Backs == u"PRIMARY KEY";
    index.Unique = FieldText(data, QStringLiteral("UNIQUENESS")) == u"1";
    index.Expression = IBIntactText(FieldText(data, QStringLiteral("EXPRESSION_SOURCE")),
                                    QStringLiteral("INDEX ") + QuoteCatalogName(index.Name, ddIB),
                                    QStringLiteral("RDB$EXPRESSION_SOURCE"));
    index.Inactive = FieldText(data, QStringLiteral("RDB$INDEX_INACTIVE")) == u"1";
    index.Descending = FieldText(data, QStringLiteral("RDB$INDEX_TYPE")) == u"1";
    return index;
}

// An expression index has no segments.
void ibReadIndexColumns(rtl::TDataSet& dataset, TDDLIndexRows& index)
{
    if (!index.Expression.isEmpty())
        return;
    ForEachRow(dataset,
               QStringLiteral("SELECT RDB$FIELD_NAME FROM RDB$INDEX_SEGMENTS WHERE RDB$INDEX_NAME = :IndexName ORDER "
                              "BY RDB$FIELD_POSITION"),
               {{QStringLiteral("IndexName"), index.Name, rtl::ftWideString}},
               [&](const rtl::TDataSet& data) { index.Columns << FieldText(data, 0); });
}

} // namespace

QString IBGetTableIndexes(rtl::TDataSet& Dataset, const TIBIndexRequest& Request, TDBIndexAttrs* Indexes)
{
    const bool sameName = Request.SourceName == Request.TargetName;
    const TDbEngine engine = GetDatasetEngine(&Dataset);
    const QString target = ddlName(QStringLiteral("TABLE"), Request.TargetName, engine);
    rtl::TStringList used;
    TDDLIndexReader reader;
    reader.SQL = ibIndexListQuery;
    reader.Params = tableParam(Request.SourceName);
    reader.Selection = Request.Selection;
    reader.Row = ibIndexRow;
    reader.Wanted = [&](const TDDLIndexRows& index) {
        return !(Request.SkipConstraintIndexes && !index.Backs.isEmpty()) &&
               !(Request.SkipConstraints && NamesConstraint(*Request.SkipConstraints, index.Name));
    };
    reader.Columns = ibReadIndexColumns;
    reader.Terminator = Request.Separator;
    reader.ColumnSeparator = Request.ListSeparator;
    reader.RecordsOnly = Request.AttributesOnly;
    reader.Write = [&](const TDDLIndexRows& index, TDBIndexAttr&) {
        const bool computed = !index.Expression.isEmpty();
        const QString nameSource = computed ? innerExpression(index.Expression) : index.Columns.join(u'_');
        const QString body = computed ? QStringLiteral(" COMPUTED BY (") + nameSource + u')'
                                      : QStringLiteral(" (") + QuotedNameList(index.Columns, quotedColumn) + u')';
        // On another table, an index named like the source's would clash: also an
        // expression index gets a name of its own.
        QString name = index.Name;
        if (!sameName)
            name = MakeUniqueName(QStringLiteral("IDX_") + IBMakeSafeName(Request.TargetName + u'_' + nameSource),
                                  ibMaxIdentifier, used);
        used.Add(name);
        const QString indexName = ddlName(QStringLiteral("INDEX"), name, engine);
        QStringList statements{Request.Indent + QStringLiteral("CREATE ") +
                               (index.Unique ? QStringLiteral("UNIQUE ") : QString()) +
                               (index.Descending ? QStringLiteral("DESCENDING ") : QString()) +
                               QStringLiteral("INDEX ") + indexName + QStringLiteral(" ON ") + target + body + u';'};
        if (index.Inactive)
            statements << Request.Indent + QStringLiteral("ALTER INDEX ") + indexName + QStringLiteral(" INACTIVE;");
        return statements;
    };
    return WriteDDLIndexes(Dataset, reader, Indexes);
}
