// Oracle: the constraint and index statements of a table, read from the dictionary,
// for the table itself or for a copy of it under another name.

#include "dialects/xrUtils_Ora.h"

#include "database/xrFDUtils.h"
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
constexpr int longIdentifier = 128;

// ---- Constraints -------------------------------------------------------------------

enum class TConstraintKind { Primary, Foreign, Check, Unique };

// The stored queries; each is ordered by owner, table, constraint name and column
// position, so the rows of one constraint follow each other.
const QString primaryKeyQuery = QStringLiteral(
    "SELECT cc1.CONSTRAINT_NAME, cc1.OWNER, cc1.TABLE_NAME, c.STATUS, cc1.POSITION, cc1.COLUMN_NAME, c.DEFERRABLE, "
    "c.DEFERRED, c.INDEX_NAME FROM sys.all_constraints c JOIN sys.all_cons_columns cc1 ON cc1.CONSTRAINT_NAME = "
    "c.CONSTRAINT_NAME AND cc1.OWNER = c.OWNER WHERE c.CONSTRAINT_TYPE = '%1' AND c.OWNER = :SchemaName AND "
    "c.TABLE_NAME = :TableName ORDER BY 2, 3, 1, 5");
const QString foreignKeyQuery = QStringLiteral(
    "SELECT cc1.CONSTRAINT_NAME, cc1.OWNER, cc1.TABLE_NAME, c.STATUS, cc1.POSITION, cc1.COLUMN_NAME, cc2.OWNER as "
    "REFERENCED_SCHEMA_NAME, cc2.TABLE_NAME as REFERENCED_TABLE_NAME, cc2.COLUMN_NAME as REFERENCED_COLUMN_NAME, "
    "c.DELETE_RULE, c.DEFERRABLE, c.DEFERRED FROM sys.all_constraints c JOIN sys.all_cons_columns cc1 ON "
    "cc1.CONSTRAINT_NAME = c.CONSTRAINT_NAME AND cc1.OWNER = c.OWNER JOIN sys.all_cons_columns cc2 ON "
    "cc2.CONSTRAINT_NAME = c.R_CONSTRAINT_NAME AND cc2.OWNER = c.R_OWNER AND cc2.POSITION = cc1.POSITION WHERE "
    "c.CONSTRAINT_TYPE = 'R' AND c.OWNER = :SchemaName AND c.TABLE_NAME = :TableName ORDER BY 2, 3, 1, 5");
const QString checkQuery = QStringLiteral(
    "SELECT cc1.CONSTRAINT_NAME, cc1.OWNER, cc1.TABLE_NAME, c.STATUS, cc1.POSITION, cc1.COLUMN_NAME, c.DEFERRABLE, "
    "c.DEFERRED, c.SEARCH_CONDITION FROM sys.all_constraints c JOIN sys.all_cons_columns cc1 ON cc1.CONSTRAINT_NAME "
    "= c.CONSTRAINT_NAME AND cc1.OWNER = c.OWNER WHERE c.CONSTRAINT_TYPE = 'C' AND c.OWNER = :SchemaName AND "
    "c.TABLE_NAME = :TableName %%ORDER BY 2, 3, 1, 5");

QString constraintQuery(TConstraintKind kind, bool keepNotNullChecks, bool withOwner)
{
    QString sql;
    switch (kind) {
    case TConstraintKind::Primary: sql = primaryKeyQuery.arg(QStringLiteral("P")); break;
    case TConstraintKind::Unique: sql = primaryKeyQuery.arg(QStringLiteral("U")); break;
    case TConstraintKind::Foreign: sql = foreignKeyQuery; break;
    case TConstraintKind::Check:
        sql = checkQuery;
        sql.replace(QStringLiteral("%%"), keepNotNullChecks
                                              ? QString()
                                              : QStringLiteral("AND c.SEARCH_CONDITION_VC NOT LIKE '%NOT NULL%' "));
        break;
    }
    if (!withOwner) {
        // The user's own views; the referenced side of a foreign key may be another's.
        sql.replace(QStringLiteral(" sys.all_constraints"), QStringLiteral(" sys.user_constraints"));
        sql.replace(sql.indexOf(QStringLiteral(" sys.all_cons_columns")), 21, QStringLiteral(" sys.user_cons_columns"));
        sql.replace(QStringLiteral(":SchemaName"), QStringLiteral("USER"));
    }
    return sql;
}

QChar kindLetter(TConstraintKind kind)
{
    switch (kind) {
    case TConstraintKind::Primary: return u'p';
    case TConstraintKind::Foreign: return u'f';
    case TConstraintKind::Check: return u'c';
    case TConstraintKind::Unique: return u'u';
    }
    return u'c';
}

// Writes the constraints of one kind, row by row, into the result.
class TConstraintWriter {
public:
    TConstraintWriter(const TOraConstraintRequest& request, TConstraintKind kind, const QString& targetTable,
                      const QString& targetOwner, bool sameTable, rtl::TStringList& usedNames, QString& result,
                      TDBConstraintAttrs& records, rtl::TDataSet* metadataQuery)
        : request_(request), kind_(kind), targetTable_(targetTable), targetOwner_(targetOwner),
          sameTable_(sameTable), usedNames_(usedNames), result_(result), records_(records),
          metadataQuery_(metadataQuery)
    {
    }

    void row(const rtl::TDataSet& data)
    {
        const QString name = FieldText(data, 0);
        const QString owner = FieldText(data, 1);
        const QString column = kind_ == TConstraintKind::Foreign ? FieldText(data, QStringLiteral("COLUMN_NAME"))
                                                                 : FieldText(data, 5);
        if (!statement_.isEmpty() && name == name_ && owner == owner_) {
            addColumns(data, column);
            return;
        }
        close();
        name_ = name;
        owner_ = owner;
        enabled_ = true;
        list1_.clear();
        list2_.clear();
        refTable_.clear();
        deleteRule_.clear();
        deferrable_ = FieldText(data, QStringLiteral("DEFERRABLE")).toUpper();
        deferred_ = FieldText(data, QStringLiteral("DEFERRED")).toUpper();
        const bool named = !name.startsWith(u"SYS_");
        statement_ = request_.Inline ? request_.LinePrefix
                                     : QStringLiteral("ALTER TABLE ") + OraQualifiedName(targetOwner_, targetTable_) +
                                           QStringLiteral("\r\n  ADD ");
        const QString header = named ? QStringLiteral("CONSTRAINT ") + OraQuoteName(newName(data, column), true) +
                                           QStringLiteral("\r\n") + request_.LinePrefix + QStringLiteral("  ")
                                     : QString();
        if (kind_ == TConstraintKind::Check && sameTable_ && metadataQuery_) {
            const QString ddl =
                OraGetMetadataDDL(QStringLiteral("CONSTRAINT"), name, owner, request_.Separator, *metadataQuery_);
            if (!ddl.isEmpty()) {
                writeServerCheck(ddl, header);
                return;
            }
        }
        buildBody(data, column);
        statement_ += header + body_;
        if (!request_.Inline)
            statement_ += u';' + request_.Separator + QStringLiteral("\r\n");
    }

    // Adds the open constraint to the result (and the records).
    void close()
    {
        if (statement_.isEmpty())
            return;
        AppendConstraintStatement(result_, statement_, body_, kind_ == TConstraintKind::Check ? nullptr : &list1_,
                                  kind_ == TConstraintKind::Foreign ? &list2_ : nullptr, request_.Inline);
        if (!request_.Collect)
            return;
        TDBConstraintAttr record;
        record.ConstraintName = name_;
        record.ConstraintType = kindLetter(kind_);
        record.Expression = body_;
        record.Columns = list1_;
        record.Enabled = enabled_;
        record.Deferrable = deferrable_;
        record.Deferred = deferred_;
        if (kind_ == TConstraintKind::Foreign) {
            record.FKRefTable = refTable_;
            record.FKRefColumns = list2_;
            record.FKDeleteAction = deleteRule_;
        }
        records_.append(record);
    }

private:
    void addColumns(const rtl::TDataSet& data, const QString& column)
    {
        if (kind_ == TConstraintKind::Check)
            return;
        list1_ += QStringLiteral(", ") + OraQuoteName(column, true);
        if (kind_ == TConstraintKind::Foreign)
            list2_ += QStringLiteral(", ") +
                      OraQuoteName(FieldText(data, QStringLiteral("REFERENCED_COLUMN_NAME")), true);
    }

    // The check as the server writes it: the text from its CHECK (or MODIFY) on.
    void writeServerCheck(const QString& ddl, const QString& header)
    {
        qsizetype at = ddl.indexOf(QStringLiteral(" CHECK"));
        if (at < 0)
            at = ddl.indexOf(QStringLiteral(" MODIFY"));
        body_ = at < 0 ? ddl : ddl.mid(at + 1);
        deferrable_.clear();
        deferred_.clear();
        statement_ += header + body_;
        if (!statement_.endsWith(u';'))
            statement_ += u';';
        statement_ += request_.Separator + QStringLiteral("\r\n");
    }

    void buildBody(const rtl::TDataSet& data, const QString& column)
    {
        const QString quoted = OraQuoteName(column, true);
        switch (kind_) {
        case TConstraintKind::Primary:
            list1_ = quoted;
            body_ = QStringLiteral("PRIMARY KEY (%List1)");
            break;
        case TConstraintKind::Unique:
            list1_ = quoted;
            body_ = QStringLiteral("UNIQUE (%List1)");
            break;
        case TConstraintKind::Check:
            body_ = QStringLiteral("CHECK (") + FieldText(data, QStringLiteral("SEARCH_CONDITION")) + u')';
            break;
        case TConstraintKind::Foreign: {
            list1_ = quoted;
            list2_ = OraQuoteName(FieldText(data, QStringLiteral("REFERENCED_COLUMN_NAME")), true);
            refTable_ = OraQualifiedName(FieldText(data, QStringLiteral("REFERENCED_SCHEMA_NAME")),
                                         FieldText(data, QStringLiteral("REFERENCED_TABLE_NAME")));
            deleteRule_ = FieldText(data, QStringLiteral("DELETE_RULE"));
            body_ = QStringLiteral("FOREIGN KEY (%List1) REFERENCES ") + refTable_ + QStringLiteral(" (%List2)");
            if (deleteRule_ != u"NO ACTION")
                body_ += QStringLiteral(" ON DELETE ") + QString(deleteRule_).replace(u'_', u' ');
            break;
        }
        }
        if (deferrable_ != u"DEFERRABLE") {
            deferred_.clear();
        } else {
            body_ += QStringLiteral(" DEFERRABLE");
            body_ += deferred_ == u"DEFERRED" ? QStringLiteral(" INITIALLY DEFERRED")
                                              : QStringLiteral(" INITIALLY IMMEDIATE");
        }
        if (kind_ == TConstraintKind::Primary && !FieldText(data, QStringLiteral("INDEX_NAME")).isEmpty())
            body_ += QStringLiteral(" USING INDEX");
        if (FieldText(data, QStringLiteral("STATUS")) == u"DISABLED") {
            body_ += QStringLiteral(" DISABLE");
            enabled_ = false;
        }
    }

    // The constraint's own name for the table itself; for a copy a name made from the
    // target table, unique within this call.
    QString newName(const rtl::TDataSet& data, const QString& column)
    {
        if (sameTable_)
            return name_;
        const QString table = targetTable_.toUpper();
        QString name;
        QString prefix;
        switch (kind_) {
        case TConstraintKind::Primary:
            name = (QStringLiteral("PK_") + OraNormalizeIdentifier(table)).left(shortIdentifier);
            break;
        case TConstraintKind::Unique:
            prefix = QStringLiteral("UQ_");
            name = prefix + OraNormalizeIdentifier((targetTable_ + u'_' + column).toUpper());
            break;
        case TConstraintKind::Check:
            prefix = QStringLiteral("CK_");
            name = prefix + OraNormalizeIdentifier((targetTable_ + u'_' + column).toUpper());
            break;
        case TConstraintKind::Foreign:
            prefix = QStringLiteral("FK_");
            name = prefix + OraNormalizeIdentifier((targetTable_ + u'_' + column + u'_' +
                                                    FieldText(data, QStringLiteral("REFERENCED_TABLE_NAME")) + u'_' +
                                                    FieldText(data, QStringLiteral("REFERENCED_COLUMN_NAME")))
                                                       .toUpper());
            break;
        }
        if (!prefix.isEmpty() && name.size() > shortIdentifier)
            name = prefix + OraNormalizeIdentifier((targetTable_ + QString::number(++counter_)).toUpper());
        // Two constraints on the same first column would otherwise get one name.
        name = MakeUniqueName(name, shortIdentifier, usedNames_);
        usedNames_.Add(name);
        return name;
    }

    const TOraConstraintRequest& request_;
    const TConstraintKind kind_;
    const QString targetTable_;
    const QString targetOwner_;
    const bool sameTable_;
    rtl::TStringList& usedNames_;
    QString& result_;
    TDBConstraintAttrs& records_;
    rtl::TDataSet* metadataQuery_;

    QString name_, owner_;
    QString statement_, body_, list1_, list2_;
    QString deferrable_, deferred_, refTable_, deleteRule_;
    bool enabled_ = true;
    int counter_ = 0;
};

// ---- Indexes -----------------------------------------------------------------------

QString indexListQuery(bool withOwner, int filter)
{
    QString sql = QStringLiteral(
        "select i.index_name, i.uniqueness, c.index_name as IS_PRIMARY_KEY from sys.all_indexes i left outer join "
        "sys.all_constraints c on (c.index_name = i.index_name and c.constraint_type='P' /*and c.OWNER = "
        "i.TABLE_OWNER*/ ) where i.table_name = :TableName ");
    if (withOwner) {
        sql.replace(QStringLiteral("/*and c.OWNER = i.TABLE_OWNER*/"), QStringLiteral("and c.OWNER = i.TABLE_OWNER"));
        sql += QStringLiteral("and i.TABLE_OWNER = :Owner ");
    } else {
        sql.replace(QStringLiteral(" sys.all_constraints"), QStringLiteral(" sys.user_constraints"));
        sql.replace(QStringLiteral(" sys.all_indexes"), QStringLiteral(" sys.user_indexes"));
    }
    switch (filter) {
    case 1: sql += QStringLiteral(" AND c.index_name IS NOT NULL"); break;
    case 2: sql += QStringLiteral(" AND c.index_name IS NULL"); break;
    case 3: sql += QStringLiteral(" AND UPPER(i.uniqueness) <> 'UNIQUE'"); break;
    default: break;
    }
    return sql;
}

QString indexColumnQuery(bool withOwner)
{
    QString sql = QStringLiteral(
        "select c.column_name as COL_NAME, c.DESCEND, e.column_expression from sys.all_ind_columns c left outer join "
        "sys.all_ind_expressions e on c.index_name = e.index_name and c.table_name = e.table_name and "
        "c.column_position = e.column_position where c.index_name = :IndexName ");
    if (withOwner) {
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
        const QStringList release = banner.mid(at + 8).split(u'.');
        const int major = LeadingInteger(release.value(0));
        const int minor = LeadingInteger(release.value(1));
        return major > 12 || (major == 12 && minor >= 2) ? longIdentifier : shortIdentifier;
    } catch (const std::exception&) {
        return shortIdentifier;
    }
}

bool namesConstraint(const TDBConstraintAttrs& constraints, const QString& name)
{
    for (const TDBConstraintAttr& constraint : constraints)
        if (constraint.ConstraintName == name)
            return true;
    return false;
}

// The columns of one index in key order: an expression as the dictionary gives it, a
// column by its quoted name, each followed by DESC when descending.
struct TIndexColumns {
    QStringList keys;
    QStringList expressions;
    QStringList names;
    bool descending = false;  // the index's only column is descending
};

TIndexColumns readIndexColumns(rtl::TDataSet& query, const QString& sql, const TBoundParams& params)
{
    TIndexColumns columns;
    bool lastDescending = false;
    ForEachRow(query, sql, params, [&](const rtl::TDataSet& data) {
        const QString expression = FieldText(data, QStringLiteral("column_expression"));
        const QString name = FieldText(data, QStringLiteral("COL_NAME"));
        QString key = expression.isEmpty() ? OraQuoteName(name, true) : expression;
        lastDescending = FieldText(data, QStringLiteral("DESCEND")).toUpper().startsWith(u"DESC");
        if (lastDescending)
            key += QStringLiteral(" DESC");
        columns.keys << key;
        if (expression.isEmpty())
            columns.names << name;
        else
            columns.expressions << expression;
    });
    columns.descending = columns.keys.size() == 1 && lastDescending;
    return columns;
}

} // namespace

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
    const bool sameTable = sourceTable == targetTable && sourceOwner == targetOwner;
    if (Request.Collect)
        Constraints.clear();
    const std::pair<bool, TConstraintKind> kinds[] = {{Request.PrimaryKey, TConstraintKind::Primary},
                                                      {Request.ForeignKeys, TConstraintKind::Foreign},
                                                      {Request.Check, TConstraintKind::Check},
                                                      {Request.Unique, TConstraintKind::Unique}};
    rtl::TStringList usedNames;
    TBoundParams params{{QStringLiteral("TableName"), sourceTable}};
    if (!sourceOwner.isEmpty())
        params.prepend({QStringLiteral("SchemaName"), sourceOwner});
    for (const auto& [selected, kind] : kinds) {
        if (!selected)
            continue;
        // The server's DDL of a check is read while the rows of the kind are walked.
        std::unique_ptr<rtl::TDataSet> metadataQuery;
        if (kind == TConstraintKind::Check && !Request.Inline)
            metadataQuery = CreateQueryOnSameConnection(Dataset);
        TConstraintWriter writer(Request, kind, targetTable, targetOwner, sameTable, usedNames, result,
                                 Constraints, metadataQuery.get());
        ForEachRow(Dataset, constraintQuery(kind, Request.KeepNotNullChecks, !sourceOwner.isEmpty()), params,
                   [&writer](const rtl::TDataSet& data) { writer.row(data); });
        writer.close();
    }
    if (Request.Inline && !result.isEmpty())
        result += QStringLiteral("\r\n");
    return result;
}

QString OraGetTableIndexes(rtl::TDataSet& Dataset, const TOraIndexRequest& Request, TDBIndexAttrs& Indexes,
                           const TDBConstraintAttrs& Constraints)
{
    QString table, owner, targetTable, targetOwner;
    OraSplitObjectName(Request.TableName, Request.Owner, true, table, owner);
    OraSplitObjectName(Request.TargetTableName, Request.TargetOwner, true, targetTable, targetOwner);
    const bool sameTable = table == targetTable && owner == targetOwner;
    const bool withOwner = !owner.isEmpty();
    TBoundParams listParams{{QStringLiteral("TableName"), table}};
    if (withOwner)
        listParams.append({QStringLiteral("Owner"), owner});
    const QString columnSQL = indexColumnQuery(withOwner);
    const QString targetName = OraQualifiedName(targetOwner, targetTable);

    QString result;
    std::unique_ptr<rtl::TDataSet> columnQuery;
    rtl::TStringList writtenNames;
    int nameLimit = 0;
    if (Request.Collect)
        Indexes.clear();
    ForEachRow(Dataset, indexListQuery(withOwner, Request.IndexFilter), listParams, [&](const rtl::TDataSet& data) {
        const QString name = FieldText(data, 0);
        if (Request.SkipConstraintIndexes && namesConstraint(Constraints, name))
            return;
        const bool primary = !FieldText(data, QStringLiteral("IS_PRIMARY_KEY")).isEmpty();
        const bool unique = FieldText(data, QStringLiteral("uniqueness")).toUpper() == u"UNIQUE";
        if (!columnQuery)
            columnQuery = CreateSiblingQuery(Dataset);
        TBoundParams columnParams{{QStringLiteral("IndexName"), name}};
        if (withOwner)
            columnParams.append({QStringLiteral("Owner"), owner});
        const TIndexColumns columns = readIndexColumns(*columnQuery, columnSQL, columnParams);
        if (Request.Collect) {
            TDBIndexAttr record;
            record.IndexName = name;
            record.PrimaryKey = primary;
            record.Unique = unique;
            if (!columns.expressions.isEmpty())
                record.Expression = columns.expressions.join(Request.ColumnSeparator);
            else
                record.ColNames = columns.names.join(Request.ColumnSeparator);
            record.Descending = columns.descending;
            Indexes.append(record);
        }
        if (Request.NoStatements)
            return;
        if (sameTable) {
            QString ddl = OraGetMetadataDDL(QStringLiteral("INDEX"), name, owner, Request.Separator, *columnQuery);
            if (!ddl.isEmpty()) {
                if (!ddl.endsWith(u';'))
                    ddl += u';';
                result += ddl + Request.Separator + QStringLiteral("\r\n");
                result += Request.Separator + QStringLiteral("\r\n");
                return;
            }
        }
        const QString keys = columns.keys.join(QStringLiteral(", "));
        const QString& prefix = Request.LinePrefix;
        if (primary) {
            const QString constraint = sameTable ? name : targetTable + QStringLiteral("_PKEY");
            result += prefix + QStringLiteral("ALTER TABLE ") + targetName + QStringLiteral("\r\n") + prefix +
                      QStringLiteral("  ADD CONSTRAINT ") + OraQuoteName(constraint, true) + QStringLiteral("\r\n") +
                      prefix + QStringLiteral("  PRIMARY KEY (") + QuoteIdentifierList(keys, ddORA, dbtUnknown) +
                      QStringLiteral(");");
        } else {
            QString indexName = name;
            if (!sameTable) {
                if (nameLimit == 0)
                    nameLimit = identifierLimit(*columnQuery);
                indexName = MakeUniqueName(
                    OraSafeName(targetTable + u'_' + QString(keys).replace(QStringLiteral(", "), QStringLiteral("_"))) +
                        QStringLiteral("_IDX"),
                    nameLimit, writtenNames);
            }
            result += prefix + QStringLiteral("CREATE ") + (unique ? QStringLiteral("UNIQUE ") : QString()) +
                      QStringLiteral("INDEX ") + OraQuoteName(indexName, true) + QStringLiteral(" ON ") + targetName +
                      QStringLiteral(" (") + keys + QStringLiteral(");");
            writtenNames.Add(indexName);
        }
        result += Request.Separator + QStringLiteral("\r\n");
    });
    return result;
}
