/*
 * Handles Oracle names, builds DDL text and reads the catalog through a caller's dataset. Names
 * are split, folded to upper case unless quoted, and quoted again only where Oracle would
 * otherwise misread them. The column listing asks for the server version and owner, builds a query
 * to suit, turns each row into a column description and renders it as one line of DDL. When the
 * caller passes a definitions collection, the same rendering step fills it. The catalog lookups
 * that catch errors answer a refused query with an empty or false result, but pass a connection
 * failure on.
 */
#include "dialects/xrUtils_Ora.h"

#include "dialects/xrDDLScript.h"
#include "dialects/xrDialectNames.h"
#include "dialects/xrDialectQuery.h"
#include "xrcommon/xrIdentifierQuoting.h"
#include "platform/data/SQLConnection.h"
#include "platform/rtl/rtlExceptions.h"
#include "xrcommon/xrSQLReservedWords.h"
#include "xrcommon/xrStrUtils.h"

namespace {

// Beside letters, digits and "_", an unquoted Oracle name may hold these.
constexpr QStringView oraIdentifierExtra = u"#$.";

bool oraIsQuoted(const QString& name)
{
    return IsEnclosedName(name, u'"', u'"');
}

// A part tested and quoted on its own.
QString oraQuotePart(const QString& part)
{
    // Testing each part alone keeps a plain owner bare beside a quoted object: SCOTT.emp becomes
    // SCOTT."emp".
    return OraNeedsQuoting(part) ? EncloseIdentifier(part, ddORA) : part;
}

// The Oracle case rule of a split part: unquoted parts fold to upper case.
QString oraFoldPart(const QString& part, bool unquote)
{
    // Quoted parts keep their case, since Oracle stores them exactly as written; unquote only
    // decides whether the quotes stay on.
    if (part.isEmpty() || !oraIsQuoted(part))
        return part.toUpper();
    return unquote ? UnencloseName(part, u'"', u'"') : part;
}

} // namespace

bool OraNeedsQuoting(const QString& Name)
{
    if (Name.isEmpty() || (Name.size() >= 2 && Name.front() == u'"' && Name.back() == u'"'))
        return false;
    if (StartsWithDigit(Name))
        return true;
    if (Name != Name.toUpper() || IsSQLReservedWord(Name, ddORA))
        return true;
    return HasCharOutside(Name, oraIdentifierExtra);
}

// Quotes a name only where needed. Unless KeepWhole is set, the first dot separates owner from
// object and the two are judged apart: scott.emp becomes "scott"."emp", while SCOTT.EMP comes back
// unchanged.
QString OraQuoteName(const QString& Name, bool KeepWhole)
{
    if (Name.isEmpty())
        return Name;
    const qsizetype dot = KeepWhole ? -1 : Name.indexOf(u'.');
    if (OraNeedsQuoting(Name)) {
        if (dot < 0)
            return EncloseIdentifier(Name, ddORA);
        return oraQuotePart(Name.left(dot)) + u'.' + oraQuotePart(Name.mid(dot + 1));
    }
    // "OWNER.OBJECT" in one pair of quotes becomes "OWNER"."OBJECT".
    const qsizetype n = Name.size();
    // The tests on the neighbours of the dot leave "OWNER"."OBJECT" alone, as it already has
    // quotes there. The bounds on dot demand at least one character between the outer quotes and
    // the dot on either side.
    if (dot >= 2 && Name.front() == u'"' && Name.back() == u'"' && Name[dot - 1] != u'"' && dot < n - 2 &&
        Name[dot + 1] != u'"')
        return Name.left(dot) + QStringLiteral("\".\"") + Name.mid(dot + 1);
    return Name;
}

// Splits a name into object and owner, both folded by oraFoldPart. The outputs are cleared before
// Name is read, so neither may be the same string object as Name or DefaultOwner.
void OraSplitObjectName(const QString& Name, const QString& DefaultOwner, bool Unquote, QString& ObjectName,
                        QString& Owner)
{
    ObjectName.clear();
    Owner.clear();
    const qsizetype dot = Name.indexOf(u'.');
    // Without a dot, or with one in first place, there is no owner to split off and the whole text
    // is the object.
    if (dot <= 0) {
        ObjectName = Name;
        Owner = DefaultOwner;
    } else if (!DefaultOwner.isEmpty() && Name.startsWith(DefaultOwner + u'.')) {
        // A literal match on the default owner comes before the general split, so an owner that
        // holds a dot itself stays in one piece: with the default A.B, the name A.B.T gives owner
        // A.B and object T.
        Owner = DefaultOwner;
        ObjectName = Name.mid(DefaultOwner.size() + 1);
    } else {
        const QStringList parts = SplitNameParts(Name, ddORA, 2);
        ObjectName = parts[0];
        // A name of one part, its dots inside its quotes, is the default owner's.
        Owner = parts[1].isEmpty() ? DefaultOwner : parts[1];
    }
    ObjectName = oraFoldPart(ObjectName, Unquote);
    // The default owner is folded as well, so an unquoted scott comes out as SCOTT, the form the
    // catalog stores.
    Owner = oraFoldPart(Owner, Unquote);
}

QString OraSafeName(const QString& Name)
{
    return MakeSafeName(Name, u'T', [](const QString& s) { return s.toUpper(); }, ddORA, oraIdentifierExtra);
}

// Maps each character to one of A-Z, 0-9 or "_", keeping the length: Emp$No#1 becomes EMPSNO_1.
// Letters outside ASCII turn into "_". Different inputs can give the same result, as A#B and A_B
// do, so it doesn't guarantee unique names.
QString OraNormalizeIdentifier(const QString& Text)
{
    QString result = Text;
    for (QChar& c : result) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
        else if (c == u'$')
            c = u'S';
        else if (!((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_'))
            c = u'_';
    }
    return result;
}

// Runs the statement on the dataset's connection, not through the dataset, so a result open there
// isn't replaced by it. A closed connection is opened first; a missing one throws.
void OraExecSQL(rtl::TDataSet& Dataset, const QString& Statement)
{
    rtl::TSQLConnection* connection = Dataset.Connection();
    if (!connection)
        throw rtl::EDatabaseError(QStringLiteral("No connection for the dataset"));
    if (!connection->Connected())
        connection->Open();
    connection->Execute(rtl::TStatement{Statement, {}});
}

QString OraGetVersionBanner(rtl::TDataSet& Dataset)
{
    return QueryFirstValue(Dataset, QStringLiteral("select * from v$version where banner like 'Oracle%'"), {},
                           TTrim::Right);
}

int OraGetServerMajorVersion(rtl::TDataSet& Dataset)
{
    // "Oracle Database " is 16 characters: the release follows it ("19c Enterprise...").
    QString rest = OraGetVersionBanner(Dataset).mid(16);
    if (const qsizetype dot = rest.indexOf(u'.'); dot >= 0)
        rest.truncate(dot);
    // Two characters cover a two-digit release: "19c Enterprise..." is cut to "19".
    // oracleColumnQuery picks its columns by this number.
    return LeadingInteger(rest.left(2));
}

QString OraGetCurrentUser(rtl::TDataSet& Dataset)
{
    return QueryFirstValue(Dataset, QStringLiteral("select user from dual"), {}, TTrim::Right);
}

bool OraUserHasDBARole(rtl::TDataSet& Dataset)
{
    try {
        return QueryReturnsRow(Dataset, QStringLiteral("SELECT 1 FROM user_role_privs WHERE granted_role = 'DBA'"));
    } catch (const std::exception& e) {
        // A lost connection must not pass for a missing role, so it is thrown on; any other
        // failure counts as not having the role.
        if (IsConnectionFailure(e))
            throw;
        return false;
    }
}

QString OraGetTableComment(const QString& FullName, const QString& TableName, const QString& Owner,
                           rtl::TDataSet& Dataset)
{
    QString table = TableName, owner = Owner;
    // FullName, when given, overrides both TableName and Owner. Without it TableName is bound as
    // it stands, so it must be unquoted and in the catalog's case.
    if (!FullName.isEmpty())
        OraSplitObjectName(FullName, QString(), true, table, owner);
    QString sql = QStringLiteral("SELECT comments FROM sys.all_tab_comments WHERE comments is not null and "
                                 "table_type = 'TABLE' and table_name = :TableName ");
    TBoundParams params{{QStringLiteral("TableName"), table}};
    if (owner.isEmpty()) {
        sql += QStringLiteral("AND owner = USER");
    } else {
        sql += QStringLiteral("AND owner = upper(:Owner)");
        params.append({QStringLiteral("Owner"), owner});
    }
    try {
        return QueryFirstValue(Dataset, sql, params);
    } catch (const std::exception& e) {
        if (IsConnectionFailure(e))
            throw;
        return {};
    }
}

QString OraDropStatement(const QString& Name, const QString& ObjectType, const TDDLOptions* Options,
                         const QString& Terminator)
{
    // Options is dereferenced below this return, so a null pointer has to stop here.
    if (!DDLOptionOn(Options, &TDDLOptions::IncludeDrop))
        return {};
    // Name goes into a plain DROP as given, so the caller must have quoted it already. A scheduler
    // job isn't dropped by DDL but by a package call that takes the name as a text.
    const QString statement = ObjectType == u"SCHEDULER JOB"
                                  ? OraSchedulerDropJobBlock(Name, Terminator)
                                  : QStringLiteral("DROP ") + ObjectType + u' ' + Name + Terminator;
    return DDLDropText(statement, Options->CommentDrop);
}

QString OraSchedulerDropJobBlock(const QString& JobName, const QString& Terminator)
{
    // The block already ends in "END;", so a ";" terminator is dropped to avoid a doubled one.
    // Another terminator, such as a slash on its own line, is still appended.
    return QStringLiteral("BEGIN\r\ndbms_scheduler.drop_job(job_name => ") + SQLStringLiteral(JobName, ddORA) +
           QStringLiteral(");\r\nEND;") + (Terminator == u";" ? QString() : Terminator);
}

QString OraCommentOnTable(const QString& FullName, const QString& TableName, const QString& Owner,
                          const QString& Comment, const QString& Terminator)
{
    QString name = FullName;
    if (name.isEmpty()) {
        // KeepWhole is set because table and owner arrive apart here: a dot in either belongs to
        // the name and must not split it. A FullName is used as written.
        name = OraQuoteName(TableName, true);
        if (!Owner.isEmpty())
            name = OraQuoteName(Owner, true) + u'.' + name;
    }
    return QStringLiteral("COMMENT ON TABLE ") + name + QStringLiteral(" IS ") + SQLStringLiteral(Comment, ddORA) +
           Terminator;
}

// Builds the text after the column's name in a fixed order: type, collation, expression, default,
// identity, NOT NULL. With ColDefs set it also adds one entry there and fills it along the way, so
// text and entry come from the same branches. AttributesOnly leaves out just the type.
QString OraColumnTypeText(const TOraColumnType& Column)
{
    TxrColDef* def = Column.ColDefs ? Column.ColDefs->AddItem(
                                        {.Name = Column.ColumnName, .Size = -1, .Scale = -1, .Computed = Column.Computed})
                                    : nullptr;
    QString text;
    if (!Column.AttributesOnly) {
        text = Column.TypeName;
        const QString precision =
            Column.Precision.isEmpty() && Column.TypeName == u"NUMBER" ? QStringLiteral("38") : Column.Precision;
        // The order of the cases matters. A character length wins first, as in VARCHAR2(30); "0"
        // means the type has none. RAW takes its byte length. The rest use precision and scale: 10
        // and 2 give NUMBER(10, 2), and a NUMBER with scale 0 but no precision gives NUMBER(38).
        if (Column.TypeName != u"NUMBER" && !Column.CharLength.isEmpty() && Column.CharLength != u"0") {
            text += u'(' + Column.CharLength + u')';
            if (def)
                def->Size = Column.CharLength.toInt();
        } else if (Column.TypeName == u"RAW" && !Column.ByteLength.isEmpty()) {
            text += u'(' + Column.ByteLength + u')';
            if (def)
                def->Size = Column.ByteLength.toInt();
        } else if (!precision.isEmpty() && precision != u"0") {
            text += u'(' + precision;
            if (def)
                def->Size = precision.toInt();
            // A scale is written only beside a precision. TIMESTAMP(6) carries its digits in the
            // type name and has no precision, so it gets no second pair of parentheses.
            if (!Column.Scale.isEmpty() && Column.Scale != u"0") {
                text += QStringLiteral(", ") + Column.Scale;
                if (def)
                    def->Scale = Column.Scale.toInt();
            }
            text += u')';
        }
    }
    if (!Column.Collation.isEmpty() && Column.Collation != u"USING_NLS_COMP") {
        text += QStringLiteral(" COLLATE ") + Column.Collation;
        if (def)
            def->Collation = Column.Collation;
    }
    if (!Column.Computed.isEmpty())
        text += QStringLiteral(" GENERATED ALWAYS AS ") + EncloseInBrackets(Column.Computed, u'(');
    // Expression, default and identity aren't checked against each other here, though Oracle
    // allows a column just one of them. oracleColumnLine sees to it by clearing Default for
    // virtual and identity columns.
    if (!Column.Default.isEmpty()) {
        text += QStringLiteral(" DEFAULT ") + Column.Default;
        if (def)
            def->DefaultValue = Column.Default;
    }
    if (!Column.IdentityType.isEmpty()) {
        text += QStringLiteral(" GENERATED ") + Column.IdentityType + QStringLiteral(" AS IDENTITY");
        if (def)
            def->IdentityType = Column.IdentityType;
        const QString clause = SequenceOptionsToDDL(Column.IdentityParams, ddORA);
        if (!clause.isEmpty()) {
            text += QStringLiteral(" (") + clause + u')';
            if (def)
                def->IdentityParams = Column.IdentityParams;
        }
    }
    if (Column.Required) {
        text += QStringLiteral(" NOT NULL");
        if (def)
            def->Required = true;
    }
    if (def) {
        def->SQLType = Column.TypeName;
        def->DataType = SQLTypeToFieldType(Column.TypeName, ddORA);
        def->Comment = Column.Comment;
    }
    // With AttributesOnly the text would start with the blank of its first clause.
    return text.trimmed();
}

namespace {

// The catalog query of an Oracle server of the given major version.
QString oracleColumnQuery(int version, bool comments, const QString& ownerCondition, bool ownViews)
{
    // Columns that depend on the version or on an option start as "null as NAME" and are swapped
    // for real ones below. The row reader thus finds the same field names on every server. Each
    // placeholder must match its replaceFirst call letter for letter, or the column silently stays
    // null.
    QString sql = QStringLiteral(
        "SELECT c.column_id as FIELD_POSITION, c.column_name as FIELD_NAME, c.data_type as TYPE_NAME, "
        "c.CHAR_LENGTH as CHAR_LENGTH, c.data_length as FIELD_LENGTH, c.DATA_PRECISION as FIELD_PRECISION, "
        "c.DATA_SCALE as FIELD_SCALE, c.nullable as IS_NULLABLE, c.data_default as DEFAULT_SOURCE, "
        "null as FIELD_DESCR, null as COLLATION, null as IDENTITY_COLUMN, null as DEFAULT_ON_NULL, "
        "null as IDENTITY_TYPE, null as VIRTUAL_COLUMN FROM sys.all_tab_columns c %ADD%"
        "WHERE c.table_name = :TableName");
    // The owner condition extends the WHERE clause, so it has to go in before ORDER BY. Sorting by
    // the first column gives the table's own column order.
    sql += ownerCondition + QStringLiteral(" ORDER BY 1");
    QString joins;
    auto replaceFirst = [&sql](const QString& from, const QString& to) {
        const qsizetype at = sql.indexOf(from);
        if (at >= 0)
            sql.replace(at, from.size(), to);
    };
    if (version > 10) {
        replaceFirst(QStringLiteral("null as VIRTUAL_COLUMN"), QStringLiteral("hc.VIRTUAL_COLUMN"));
        // The YES test belongs in the join condition: in WHERE it would drop every ordinary
        // column. From version 11 on, those get a null VIRTUAL_COLUMN instead.
        joins += QStringLiteral("LEFT JOIN sys.all_tab_cols hc on c.column_name = hc.column_name and "
                                "c.table_name = hc.table_name and c.owner = hc.owner and hc.VIRTUAL_COLUMN = 'YES' ");
    }
    if (version > 11) {
        replaceFirst(QStringLiteral("null as COLLATION"), QStringLiteral("c.COLLATION"));
        replaceFirst(QStringLiteral("null as IDENTITY_COLUMN"), QStringLiteral("c.IDENTITY_COLUMN"));
        replaceFirst(QStringLiteral("null as DEFAULT_ON_NULL"), QStringLiteral("c.DEFAULT_ON_NULL"));
        // One placeholder grows into eight columns, so the IDENTITY_MIN to IDENTITY_START fields
        // exist only from version 12 on. LAST_NUMBER serves as the start value, so a table made
        // from this text carries on numbering rather than starting over.
        replaceFirst(QStringLiteral("null as IDENTITY_TYPE"),
                     QStringLiteral("ic.GENERATION_TYPE as IDENTITY_TYPE, ids.MIN_VALUE AS IDENTITY_MIN, "
                                    "ids.MAX_VALUE AS IDENTITY_MAX, ids.INCREMENT_BY AS IDENTITY_INC, "
                                    "ids.CYCLE_FLAG AS IDENTITY_CYCLE, ids.ORDER_FLAG AS IDENTITY_ORDER, "
                                    "ids.CACHE_SIZE AS IDENTITY_CACHE_SIZE, ids.LAST_NUMBER AS IDENTITY_START"));
        joins += QStringLiteral("LEFT JOIN sys.all_tab_identity_cols ic on c.column_name = ic.column_name and "
                                "c.table_name = ic.table_name and c.owner = ic.owner "
                                "LEFT JOIN sys.all_sequences ids on ids.sequence_owner = ic.owner and "
                                "ids.sequence_name = ic.sequence_name ");
    }
    if (comments) {
        replaceFirst(QStringLiteral("null as FIELD_DESCR"), QStringLiteral("cc.comments as FIELD_DESCR"));
        joins += QStringLiteral("LEFT JOIN sys.all_col_comments cc on c.column_name = cc.column_name and "
                                "c.table_name = cc.table_name and c.owner = cc.owner ");
    }
    // This runs even when no join was added, because a leftover %ADD% would break the statement.
    replaceFirst(QStringLiteral("%ADD%"), joins);
    if (ownViews)
        sql.replace(QStringLiteral("sys.all_tab_columns"), QStringLiteral("sys.user_tab_columns"), Qt::CaseInsensitive);
    return sql;
}

QString oracleColumnLine(const rtl::TDataSet& data, TxrColDefs* colDefs)
{
    const QString name = FieldText(data, QStringLiteral("FIELD_NAME"));
    TOraColumnType column;
    column.ColumnName = name;
    column.TypeName = FieldText(data, QStringLiteral("TYPE_NAME"));
    column.Default = FieldText(data, QStringLiteral("DEFAULT_SOURCE"));
    // The catalog keeps a virtual column's expression in the default's place, so it moves to
    // Computed and must not be written as DEFAULT too.
    if (FieldText(data, QStringLiteral("VIRTUAL_COLUMN")).toUpper() == u"YES") {
        column.Computed = column.Default;
        column.Default.clear();
    }
    if (FieldText(data, QStringLiteral("IDENTITY_COLUMN")).toUpper() == u"YES") {
        column.IdentityType = FieldText(data, QStringLiteral("IDENTITY_TYPE")).toUpper();
        if (column.IdentityType == u"BY DEFAULT" && FieldText(data, QStringLiteral("DEFAULT_ON_NULL")).toUpper() == u"YES")
            column.IdentityType = QStringLiteral("BY DEFAULT ON NULL");
        // An identity column's catalog default is the call to its hidden sequence, which the
        // identity clause replaces. The sequence fields are read only inside this branch, since
        // older servers' queries don't return them.
        column.Default.clear();
        auto field = [&](const char* fieldName) { return FieldText(data, QLatin1String(fieldName)); };
        column.IdentityParams = SequenceOptionsToStr(
            {field("IDENTITY_MIN"), field("IDENTITY_MAX"), field("IDENTITY_INC"), field("IDENTITY_START"), {},
             field("IDENTITY_CACHE_SIZE"), field("IDENTITY_ORDER").toUpper(), field("IDENTITY_CYCLE").toUpper()},
            QStringLiteral(" = "), false);
    }
    // Only an explicit "Y" makes the column nullable; an empty value counts as NOT NULL.
    column.Required = FieldText(data, QStringLiteral("IS_NULLABLE")).toUpper() != u"Y";
    const rtl::TField* comment = data.FieldByName(QStringLiteral("FIELD_DESCR"));
    column.Comment = comment->IsNull() ? QString() : comment->AsString();
    while (column.Comment.endsWith(u' '))
        column.Comment.chop(1);
    column.Collation = FieldText(data, QStringLiteral("COLLATION"));
    column.CharLength = FieldText(data, QStringLiteral("CHAR_LENGTH"));
    column.ByteLength = FieldText(data, QStringLiteral("FIELD_LENGTH"));
    column.Scale = FieldText(data, QStringLiteral("FIELD_SCALE"));
    column.Precision = FieldText(data, QStringLiteral("FIELD_PRECISION"));
    column.ColDefs = colDefs;
    return QStringLiteral("  ") + OraQuoteName(name, true) + u' ' + OraColumnTypeText(column);
}

} // namespace

// Returns the column lines of a table as one block, and fills ColDefs when it isn't null. Owner
// must be in the catalog's case, as only its quotes are removed; an empty one means the current
// user.
QString OraGetTableColDefs(rtl::TDataSet& Dataset, const QString& TableName, const QString& Owner,
                           TxrColDefs* ColDefs)
{
    // The version and user lookups run on the same Dataset, so they must be done before the column
    // query opens on it.
    const int version = OraGetServerMajorVersion(Dataset);
    QString owner = UnencloseName(Owner, u'"', u'"');
    if (owner.isEmpty())
        owner = OraGetCurrentUser(Dataset);
    TBoundParams params{{QStringLiteral("TableName"), UnencloseName(TableName, u'"', u'"')}};
    QString ownerCondition;
    if (!owner.isEmpty()) {
        ownerCondition = QStringLiteral(" and c.OWNER = :Owner");
        params.append({QStringLiteral("Owner"), owner});
    }
    // Comments are joined in only for ColDefs, because the returned text doesn't carry them.
    const QString sql = oracleColumnQuery(version, ColDefs != nullptr, ownerCondition, owner.isEmpty());
    QStringList lines;
    try {
        const TCloseOnExit closer(Dataset);
        OpenCatalogQuery(Dataset, sql, params);
        const QString table = params[0].Value;
        // The exact spelling is tried first, so a table created as "emp" is found before EMP. Only
        // an empty result leads to the upper-case retry, which relies on TableName being the first
        // parameter.
        if (Dataset.IsEmpty() && table != table.toUpper()) {
            params[0].Value = table.toUpper();
            OpenCatalogQuery(Dataset, sql, params);
        }
        for (Dataset.First(); !Dataset.Eof(); Dataset.Next())
            lines << oracleColumnLine(Dataset, ColDefs);
    } catch (const std::exception& e) {
        if (IsConnectionFailure(e))
            throw;
        return {};
    }
    return JoinColumnBlock(lines);
}
