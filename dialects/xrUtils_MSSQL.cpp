/*
 * Builds SQL Server statement text and reads the catalog data that text needs. Table and schema
 * names are split where they are qualified and lose their quoting before a catalog query binds
 * them; they are quoted again only when written as identifiers. Each catalog column row becomes a
 * TMSSQLColumnType, from which one function makes both the DDL text and the TxrColDef record. The
 * functions keep no state between calls, but their queries run on the caller's dataset, so no open
 * result in it may still be needed. Where a query error is caught, a lost connection is thrown on;
 * other errors give an empty, zero or false answer, or lead on to a second catalog.
 */
#include "dialects/xrUtils_MSSQL.h"

#include "dialects/xrDDLScript.h"
#include "dialects/xrDialectNames.h"
#include "dialects/xrDialectQuery.h"
#include "xrcommon/xrIdentifierQuoting.h"
#include "xrcommon/xrSQLReservedWords.h"
#include "xrcommon/xrStrUtils.h"

#include <cmath>

namespace {

// Shared by MSSQLSafeName and MSSQLNeedsQuoting, so that both agree on which characters besides
// letters, digits and "_" may stand in an unquoted name.
constexpr QStringView mssqlIdentifierExtra = u"#$.";

// Looks only at the two ends, so it must be given a single part: "[a].[b]" would pass as well. The
// size test keeps front() and back() off an empty string and stops a lone double quote from
// counting as both its own opening and closing mark.
bool mssqlIsQuotedPart(const QString& part)
{
    return part.size() >= 2 &&
           ((part.front() == u'[' && part.back() == u']') || (part.front() == u'"' && part.back() == u'"'));
}

QString mssqlQuotePart(const QString& part)
{
    // A part that arrives in brackets or double quotes passes unchanged, so quoting a name twice
    // gives the same text as quoting it once.
    return MSSQLNeedsQuoting(part) ? EncloseIdentifier(part, ddMSSQL) : part;
}

// N'...': the Unicode string literal of SQL Server.
QString unicodeLiteral(const QString& text)
{
    return u'N' + SQLStringLiteral(text, ddMSSQL);
}

// The release year as the server computes it from its product version (2000 for 8.x
// to 2022 for 16.x, NULL beyond), and the product version itself.
const QString serverVersionSQL = QStringLiteral(
    "SELECT @@Version as version, CASE "
    "WHEN CONVERT(VARCHAR(128), SERVERPROPERTY ('productversion')) like '8%' THEN '2000' "
    "WHEN CONVERT(VARCHAR(128), SERVERPROPERTY ('productversion')) like '9%' THEN '2005' "
    "WHEN CONVERT(VARCHAR(128), SERVERPROPERTY ('productversion')) like '10%' THEN '2008' "
    "WHEN CONVERT(VARCHAR(128), SERVERPROPERTY ('productversion')) like '11%' THEN '2012' "
    "WHEN CONVERT(VARCHAR(128), SERVERPROPERTY ('productversion')) like '12%' THEN '2014' "
    "WHEN CONVERT(VARCHAR(128), SERVERPROPERTY ('productversion')) like '13%' THEN '2016' "
    "WHEN CONVERT(VARCHAR(128), SERVERPROPERTY ('productversion')) like '14%' THEN '2017' "
    "WHEN CONVERT(VARCHAR(128), SERVERPROPERTY ('productversion')) like '15%' THEN '2019' "
    "WHEN CONVERT(VARCHAR(128), SERVERPROPERTY ('productversion')) like '16%' THEN '2022' "
    "ELSE NULL END AS MajorVersion, SERVERPROPERTY('ProductLevel') AS ProductLevel, "
    "SERVERPROPERTY('Edition') AS Edition, SERVERPROPERTY('productversion') AS ProductVersion");

// One field of the server's version row (1 the year, 4 the product version); empty when
// the query fails or gives no row.
QString serverVersionField(rtl::TDataSet& dataset, int index)
{
    try {
        // Closes the dataset on every way out of the block, by return or by exception. The return
        // value is built before the closer is destroyed, so the field is still readable when it is
        // taken.
        const TCloseOnExit closer(dataset);
        OpenCatalogQuery(dataset, serverVersionSQL);
        dataset.First();
        // The field count is checked as well as the row, so an index past the last column gives an
        // empty text instead of an access outside the row.
        return dataset.Eof() || dataset.FieldCount() <= index ? QString() : FieldText(dataset, index);
    } catch (const std::exception& e) {
        // A lost connection must not look like an unknown version, or callers would go on with a
        // dead session and take the server for an old one.
        if (IsConnectionFailure(e))
            throw;
        return {};
    }
}

// Common body of the table and column statements: a null columnName means the table itself. The
// name comes from qualifiedName when that is filled, otherwise from objectName and schema. The
// column name goes into the literal as it is given, without unquoting, so callers pass it bare.
QString commentStatement(const QString& qualifiedName, const QString& objectName, const QString& schema,
                         const QString* columnName, const QString& comment, const QString& separator,
                         rtl::TDataSet* dataset, bool drop, bool update)
{
    // Copies are needed because the split clears its output strings before it reads its inputs.
    QString object = objectName, owner = schema, database;
    if (!qualifiedName.isEmpty())
        MSSQLSplitObjectName(qualifiedName, schema, nullptr, false, object, owner, database);
    // The procedure takes names as string values, not as identifiers, so brackets or quotes left
    // in them would be looked up as part of the name.
    object = MSSQLUnquoteName(object);
    owner = MSSQLUnquoteName(owner);
    // The split above got no dataset, so the server is asked for the schema only here and only
    // when none is known. Errors of that query are not caught in this function.
    if (owner.isEmpty() && dataset)
        owner = MSSQLGetCurrentSchema(*dataset);
    // Without a schema and without a dataset the choice is left to the server, through
    // SCHEMA_NAME() in the statement itself.
    const QString schemaItem = owner.isEmpty() ? QStringLiteral("SCHEMA_NAME()") : unicodeLiteral(owner);
    const QString procedure = update ? QStringLiteral("sp_updateextendedproperty")
                              : drop ? QStringLiteral("sp_dropextendedproperty")
                                     : QStringLiteral("sp_addextendedproperty");
    QString text = QStringLiteral("EXECUTE ") + procedure + QStringLiteral("\r\n  N'MS_Description'\r\n");
    // sp_dropextendedproperty has no value parameter. The arguments are passed by position, so the
    // comment has to stand directly after the property name and before the level pairs.
    if (!drop)
        text += QStringLiteral("  ,") + unicodeLiteral(comment) + QStringLiteral("\r\n");
    text += QStringLiteral("  ,N'SCHEMA'\r\n  ,") + schemaItem + QStringLiteral("\r\n  ,N'TABLE'\r\n  ,") +
            unicodeLiteral(object) + QStringLiteral("\r\n");
    // The third pair of arguments is the column level; two NULLs make the property belong to the
    // table.
    if (columnName)
        text += QStringLiteral("  ,N'COLUMN'\r\n  ,") + unicodeLiteral(*columnName);
    else
        text += QStringLiteral("  ,NULL\r\n  ,NULL");
    return text + separator;
}

} // namespace

// The length never changes, but different names can meet: "a b" and "a-b" both give "a_b", so
// uniqueness is up to the caller. Example: "Order$Id 1" becomes "ordersid_1".
QString MSSQLMakeIdentifier(const QString& Text)
{
    QString result = Text;
    for (QChar& c : result) {
        // Only ASCII capitals are folded, by adding 32 to the code. An accented letter falls
        // through to the last branch and becomes "_".
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
        else if (c == u'$')
            c = u's';
        else if (!((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_'))
            c = u'_';
    }
    return result;
}

QString MSSQLSafeName(const QString& Text)
{
    return MakeSafeName(Text, u't', [](const QString& s) { return s.toLower(); }, ddMSSQL, mssqlIdentifierExtra);
}

bool MSSQLNeedsQuoting(const QString& Part)
{
    // An empty part stays empty rather than becoming a pair of brackets, and a part already quoted
    // is not enclosed again.
    if (Part.isEmpty() || mssqlIsQuotedPart(Part))
        return false;
    // Any part that differs from its lower-cased form is quoted, which keeps its case as written:
    // "Orders" needs quoting, "orders" does not.
    if (StartsWithDigit(Part) || Part != Part.toLower() || IsSQLReservedWord(Part, ddMSSQL))
        return true;
    return HasCharOutside(Part, mssqlIdentifierExtra);
}

// Schema serves only to recognise a prefix of Name and is not added when missing: "Orders" with
// schema "dbo" gives the quoted object alone. The split runs without a dataset and without
// unquoting, so no query is made.
QString MSSQLQuoteName(const QString& Name, const QString& Schema, bool SinglePart)
{
    if (Name.isEmpty())
        return Name;
    if (SinglePart)
        return mssqlQuotePart(Name);
    QString object, schema, database;
    MSSQLSplitObjectName(Name, Schema, nullptr, false, object, schema, database);
    return JoinNameParts(object, schema, database, mssqlQuotePart);
}

// The three outputs are cleared before Name and Schema are read, so none of them may be the same
// string as an input. Schema helps to find the prefix but is no default: a name without a dot gets
// its schema from the server or not at all.
void MSSQLSplitObjectName(const QString& Name, const QString& Schema, rtl::TDataSet* Dataset, bool Unquote,
                          QString& ObjectName, QString& SchemaName, QString& DatabaseName)
{
    ObjectName.clear();
    SchemaName.clear();
    DatabaseName.clear();
    const auto unquoteAll = [&] {
        if (!Unquote)
            return;
        ObjectName = MSSQLUnquoteName(ObjectName);
        SchemaName = MSSQLUnquoteName(SchemaName);
        DatabaseName = MSSQLUnquoteName(DatabaseName);
    };
    // A known schema is matched as a whole first, which keeps a schema that itself contains a dot
    // in one piece: "a.b.T" with schema "a.b" gives object "T". What follows the prefix is not
    // split further, so "dbo.x.y" with "dbo" gives object "x.y".
    if (!Schema.isEmpty() && Name.startsWith(Schema + u'.')) {
        SchemaName = Schema;
        ObjectName = Name.mid(Schema.size() + 1);
        unquoteAll();
        return;
    }
    // A whole name in one pair of brackets or quotes is split inside them.
    QString name = Name;
    // The counts tell one pair around everything from separately quoted parts: "[dbo.Orders]" is
    // opened and split at its dot, while "[dbo].[Orders]" keeps its brackets for the split below.
    // A single "[Orders]" loses its brackets here even when Unquote is false.
    if (IsBracketed(name) && name.count(u'[') == 1 && name.count(u']') == 1)
        name = name.mid(1, name.size() - 2);
    else if (IsDoubleQuoted(name) && name.count(u'"') == 2)
        name = name.mid(1, name.size() - 2);
    const qsizetype dot = name.indexOf(u'.');
    // A name that begins with a dot has no usable first part. It is kept whole as the object, dot
    // included, and is not unquoted.
    if (dot == 0) {
        ObjectName = name;
        return;
    }
    if (dot < 0) {
        ObjectName = name;
        if (Dataset) {
            try {
                SchemaName = QueryFirstValue(*Dataset, QStringLiteral("select schema_name()"));
            } catch (const std::exception& e) {
                // Failing to learn the schema is tolerated, since the object name alone is still
                // usable; a lost connection is not.
                if (IsConnectionFailure(e))
                    throw;
                SchemaName.clear();
            }
        }
        unquoteAll();
        return;
    }
    // The parts come innermost first: "shop.dbo.Orders" gives "Orders", "dbo", "shop". All three
    // places are read without a check, so the list must have three entries even for a name with
    // two parts.
    const QStringList parts = SplitNameParts(name, ddMSSQL, 3);
    ObjectName = parts[0];
    SchemaName = parts[1];
    DatabaseName = parts[2];
    unquoteAll();
}

TMSSQLNameParts MSSQLNameParts(const QString& Name, const QString& Schema, rtl::TDataSet* Dataset, bool Unquote)
{
    TMSSQLNameParts parts;
    MSSQLSplitObjectName(Name, Schema, Dataset, Unquote, parts.Object, parts.Schema, parts.Database);
    return parts;
}

QString MSSQLQualifiedName(const QString& Database, const QString& Schema, const QString& Object)
{
    // SinglePart keeps each part from being split again at a dot inside it. The arguments turn
    // round here, because JoinNameParts takes the object first.
    return JoinNameParts(Object, Schema, Database, [](const QString& part) { return MSSQLQuoteName(part, {}, true); });
}

QString MSSQLUnquoteName(const QString& Part)
{
    // The order matters for nested marks: a bracketed name inside double quotes loses both pairs,
    // while a double-quoted name inside brackets loses only the brackets and keeps its quotes.
    return UnencloseName(UnencloseName(Part, u'"', u'"'), u'[', u']');
}

QString MSSQLGetCurrentSchema(rtl::TDataSet& Dataset)
{
    return QueryFirstValue(Dataset, QStringLiteral("select schema_name()"), {}, TTrim::Right);
}

// The year arrives as text, and a NULL or missing one fails the conversion and gives 0. Callers
// must therefore read 0 as unknown, not as older than 2000. SQL Server 2008 R2 reports version
// 10.50 and so counts as 2008.
int MSSQLGetServerYear(rtl::TDataSet& Dataset)
{
    bool ok = false;
    const int year = serverVersionField(Dataset, 1).toInt(&ok);
    return ok ? year : 0;
}

// The year table ends with the versions known when it was written: a newer server is
// still a 2005-or-later one.
bool MSSQLIs2005OrLater(rtl::TDataSet& Dataset)
{
    // Works from the product version instead of the year: "16.0.1000.6" gives 16, and 16 >= 9. The
    // comparison has to be numeric, as the text "10" would sort before "9".
    return LeadingInteger(serverVersionField(Dataset, 4)) >= 9;
}

// Probes by running a query: an error other than a lost connection means that the view is not
// there.
bool MSSQLHasInformationSchema(rtl::TDataSet& Dataset)
{
    try {
        return QueryReturnsRow(Dataset, QStringLiteral("SELECT 1 FROM INFORMATION_SCHEMA.TABLES"));
    } catch (const std::exception& e) {
        if (IsConnectionFailure(e))
            throw;
        return false;
    }
}

QString MSSQLTableCommentStatement(const QString& QualifiedName, const QString& ObjectName, const QString& Schema,
                                   const QString& Comment, const QString& Separator, rtl::TDataSet* Dataset,
                                   bool Drop, bool Update)
{
    return commentStatement(QualifiedName, ObjectName, Schema, nullptr, Comment, Separator, Dataset, Drop, Update);
}

QString MSSQLColumnCommentStatement(const QString& QualifiedName, const QString& ObjectName, const QString& Schema,
                                    const QString& ColumnName, const QString& Comment, const QString& Separator,
                                    rtl::TDataSet* Dataset, bool Drop, bool Update)
{
    return commentStatement(QualifiedName, ObjectName, Schema, &ColumnName, Comment, Separator, Dataset, Drop,
                            Update);
}

QString MSSQLDropStatement(const QString& Name, const QString& ObjectWord, const TDDLOptions* Options,
                           const QString& Separator)
{
    // Options is dereferenced only after this return, so a null Options has to be stopped here.
    // Name goes into the statement as it is, so the caller quotes it beforehand.
    if (!DDLOptionOn(Options, &TDDLOptions::IncludeDrop))
        return {};
    return DDLDropText(QStringLiteral("DROP ") + ObjectWord + u' ' + Name + Separator, Options->CommentDrop);
}

QString MSSQLGetTableComment(const QString& QualifiedName, const QString& ObjectName, const QString& Schema,
                             rtl::TDataSet& Dataset)
{
    try {
        QString object = ObjectName, schema = Schema, database;
        // The dataset is passed on, so a qualified name without a dot is looked up in the
        // connection's current schema.
        if (!QualifiedName.isEmpty())
            MSSQLSplitObjectName(QualifiedName, Schema, &Dataset, false, object, schema, database);
        object = MSSQLUnquoteName(object);
        schema = MSSQLUnquoteName(schema);
        QString sql = QStringLiteral("SELECT ep.value FROM sys.extended_properties ep JOIN sys.objects o ON "
                                     "o.object_id = ep.major_id AND o.name = :ObjectName ");
        TBoundParams params{{QStringLiteral("ObjectName"), object}};
        // Without a schema the query is not narrowed, and the first row found for an object of
        // that name in any schema is used.
        if (!schema.isEmpty()) {
            sql += QStringLiteral("JOIN sys.schemas s ON s.schema_id = o.schema_id AND s.name = :SchemaName ");
            params.append({QStringLiteral("SchemaName"), schema});
        }
        // Class 1 covers objects and their columns alike; minor_id is 0 for the object itself and
        // the column's number otherwise, so this condition keeps column descriptions out.
        sql += QStringLiteral("WHERE ep.class = 1 AND ep.minor_id = 0 AND ep.name = 'MS_Description'");
        return QueryFirstValue(Dataset, sql, params);
    } catch (const std::exception& e) {
        if (IsConnectionFailure(e))
            throw;
        return {};
    }
}

// Builds the text from left to right and fills the matching TxrColDef, when ColDefs is given, on
// the way. TypeOnly stops after the type and its size; AttributesOnly leaves those out and writes
// only the clauses after them. A computed column has neither: it gives its AS expression, or an
// empty text with TypeOnly.
QString MSSQLColumnTypeText(const TMSSQLColumnType& Column)
{
    // The definition is added before any text exists, so each call with ColDefs appends one item.
    // Size and Scale start at -1 and keep that value for types without a size clause.
    TxrColDef* def = Column.ColDefs ? Column.ColDefs->AddItem(
                                        {.Name = Column.ColumnName, .Size = -1, .Scale = -1, .Computed = Column.Computed})
                                    : nullptr;
    QString type = Column.TypeName.toLower();
    QString text;
    if (!Column.Computed.isEmpty()) {
        // The type of a computed column follows from its expression, so none is written, and the
        // definition gets an empty SQLType below.
        type.clear();
        if (!Column.TypeOnly) {
            text = QStringLiteral("AS ") + Column.Computed + (Column.Persisted ? QStringLiteral(" PERSISTED") : QString());
            if (def)
                def->ComputedStored = Column.Persisted;
        }
    } else {
        if (!Column.AttributesOnly) {
            text = type.toUpper();
            // Writes the size from the catalog's byte count: nvarchar with length 100 gives
            // "(50)", varchar with length 100 gives "(100)". The -1 of a MAX column is tested
            // first, because it is a marker and must not be halved.
            auto lengthClause = [&](int divisor) {
                if (Column.Length == u"-1") {
                    text += QStringLiteral("(MAX)");
                    if (def)
                        def->Size = -1;
                    return;
                }
                // The catalog counts bytes; a national character takes two.
                const int length = divisor == 1 ? Column.Length.toInt()
                                                : static_cast<int>(std::nearbyint(Column.Length.toInt() / 2.0));
                text += u'(' + QString::number(length) + u')';
                if (def)
                    def->Size = length;
            };
            if (type == u"varchar" || type == u"char" || type == u"varbinary" || type == u"binary") {
                lengthClause(1);
            } else if (type == u"nvarchar" || type == u"nchar") {
                lengthClause(2);
            } else if (type == u"datetime2" || type == u"time2" || type == u"datetimeoffset") {
                // For these types the number in brackets is the precision of the fractional
                // seconds, which the catalog keeps as scale: datetime2 with scale 7 gives
                // "DATETIME2(7)". The definition holds it in Size, not in Scale.
                text += u'(' + Column.Scale + u')';
                bool ok = false;
                const int scale = Column.Scale.toInt(&ok);
                if (def && ok)
                    def->Size = scale;
            } else if (type == u"decimal" || type == u"numeric") {
                // NUMERIC alone would be (18, 0): it keeps its precision and scale as DECIMAL does.
                text += u'(' + Column.Precision + QStringLiteral(", ") + Column.Scale + u')';
                if (def) {
                    def->Size = Column.Precision.toInt();
                    def->Scale = Column.Scale.toInt();
                }
            }
        }
        if (Column.TypeOnly) {
            if (HasNonIdentifierChar(text) && !IsDoubleQuoted(text))
                text = u'"' + text + u'"';
        } else {
            if (!Column.Collation.isEmpty()) {
                text += QStringLiteral(" COLLATE ") + Column.Collation;
                if (def)
                    def->Collation = Column.Collation;
            }
            if (!Column.Default.isEmpty()) {
                // SQL Server stores a default inside parentheses, so "('x')" is written as 'x'.
                // The definition gets the same stripped value as the text.
                const QString value = RemoveEnclosingChars(Column.Default, u'(', u')');
                text += QStringLiteral(" DEFAULT ") + value;
                if (def)
                    def->DefaultValue = value;
            }
            // IdentitySource decides, not the parameters: the reader fills IdentityParams for
            // ordinary columns too.
            if (!Column.IdentitySource.isEmpty()) {
                text += QStringLiteral(" IDENTITY(") + SequenceOptionsToDDL(Column.IdentityParams, ddMSSQL) + u')';
                if (def) {
                    def->IdentityType = QStringLiteral("IDENTITY");
                    def->IdentityParams = Column.IdentityParams;
                }
            }
            // A nullable column gets no clause at all, so its text relies on the default
            // nullability in force where the statement runs.
            if (Column.NotNull) {
                text += QStringLiteral(" NOT NULL");
                if (def)
                    def->Required = true;
            }
        }
    }
    if (def) {
        // The bare lower-case type name is stored and mapped to the field type; the size and the
        // attributes appear only in SQLTypeFull.
        def->SQLType = type;
        def->DataType = SQLTypeToFieldType(type, ddMSSQL);
        def->SQLTypeFull = text;
        def->Comment = Column.Comment;
    }
    // With AttributesOnly the text begins with the blank in front of its first clause, for example
    // " NOT NULL", which is taken off here.
    return text.trimmed();
}

namespace {

// The 2000 catalog; p, the column's description, is MS_Description only.
const QString mssql2000Columns = QStringLiteral(
    "SELECT c.colorder as FIELD_POSITION, cast(c.name as varchar(128)) AS FIELD_NAME, cast(t.name as varchar(128)) "
    "AS TYPE_NAME, c.length as FIELD_LENGTH, c.xprec as FIELD_PRECISION, c.xscale as FIELD_SCALE, cast(p.value as "
    "varchar(4000)) AS FIELD_DESCR, cast(co.text as varchar(4000)) as DEFAULT_SOURCE, (select cast(text as "
    "varchar(4000))  from syscomments  where id = c.id    and c.iscomputed = 1    and number = c.colid) as "
    "COMPUTED_SOURCE, CAST(0 AS bit) as is_persisted, cast(c.collation as varchar(128)) as COLLATION_NAME, "
    "c.isnullable as IS_NULLABLE, null as IDENTITY_SOURCE, 1 as IdentitySeed, 1 as IdentityInc FROM syscolumns c "
    "INNER JOIN systypes t ON c.xtype = t.xtype LEFT JOIN sysobjects o ON c.id = o.id LEFT JOIN sysproperties p ON "
    "(p.smallid = c.colid AND p.id = c.id AND p.name = 'MS_Description') LEFT JOIN syscomments co ON c.cdefault = "
    "co.id, sysusers u WHERE t.name <> 'sysname'   AND u.uid = o.uid   AND o.name = :ObjectName ");

// The schema condition is appended by the caller, since the same object name may exist in several
// schemas. NOWAIT makes the query fail at once instead of waiting for a lock on the catalog.
const QString mssqlObjectId = QStringLiteral(
    "SELECT o.object_id FROM sys.objects o WITH (NOWAIT) JOIN sys.schemas s WITH (NOWAIT) ON o.schema_id = "
    "s.schema_id WHERE o.name = :ObjectName ");

// The 2005 catalog; p is the column's MS_Description only, so that a second property
// does not repeat the column.
const QString mssql2005Columns = QStringLiteral(
    "SELECT c.column_id as FIELD_POSITION, cast(c.name as varchar(128)) AS FIELD_NAME, cast(tp.name as varchar(128)) "
    "AS TYPE_NAME, c.precision as CHAR_LENGTH, c.max_length as FIELD_LENGTH, c.precision as FIELD_PRECISION, "
    "c.scale as FIELD_SCALE, cast(p.value as varchar(4000)) AS FIELD_DESCR, cast(dc.definition as varchar(4000)) as "
    "DEFAULT_SOURCE, cast(cc.definition as varchar(4000)) as COMPUTED_SOURCE, cc.is_persisted, "
    "cast(c.collation_name as varchar(128)) as COLLATION_NAME, cast(c.is_nullable as varchar(1)) as IS_NULLABLE, "
    "CASE WHEN ic.is_identity = 1 THEN 'IDENTITY' ELSE NULL END as IDENTITY_SOURCE, CAST(ISNULL(ic.seed_value,0) AS "
    "INT) AS IdentitySeed, CAST(ISNULL(ic.increment_value,0) AS INT) AS IdentityInc FROM sys.all_columns c WITH "
    "(NOWAIT) INNER JOIN sys.types tp WITH (NOWAIT) ON c.user_type_id = tp.user_type_id LEFT JOIN "
    "sys.computed_columns cc WITH (NOWAIT) ON c.[object_id] = cc.[object_id] AND c.column_id = cc.column_id LEFT JOIN "
    "sys.default_constraints dc WITH (NOWAIT) ON c.default_object_id != 0 AND c.[object_id] = dc.parent_object_id AND "
    "c.column_id = dc.parent_column_id LEFT JOIN sys.identity_columns ic WITH (NOWAIT) ON c.is_identity = 1 AND "
    "c.[object_id] = ic.[object_id] AND c.column_id = ic.column_id LEFT JOIN sys.extended_properties p ON "
    "(p.major_id = c.object_id AND p.minor_id = c.column_id AND p.class = 1 AND p.name = 'MS_Description') WHERE "
    "c.object_id = :ObjectId ORDER BY 1");

QString rightTrimmed(const rtl::TDataSet& data, const char* name)
{
    // The field is used without a null check, so both column queries must keep the aliases that
    // are read through this function.
    const rtl::TField* field = data.FieldByName(QLatin1String(name));
    QString text = field->IsNull() ? QString() : field->AsString();
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text;
}

// Reads every row of the open dataset into lines of the block.
QStringList mssqlColumnLines(rtl::TDataSet& data, TxrColDefs* colDefs)
{
    QStringList lines;
    // The same loop serves both catalogs, which works only while their queries use the same column
    // aliases. Columns that one catalog cannot supply are given there as constants, such as
    // is_persisted in the 2000 query.
    for (data.First(); !data.Eof(); data.Next()) {
        auto field = [&data](const char* name) { return FieldText(data, QLatin1String(name)); };
        TMSSQLColumnType column;
        column.ColumnName = field("FIELD_NAME");
        const QString nullable = field("IS_NULLABLE");
        // The 2000 query gives a number and the 2005 one a bit cast to text; "1" and a word
        // beginning with "T" both mean nullable. Anything else, an empty value included, makes the
        // column NOT NULL.
        column.NotNull = !(nullable.startsWith(u'1') || nullable.startsWith(u'T'));
        column.TypeName = field("TYPE_NAME");
        column.Default = field("DEFAULT_SOURCE");
        column.Computed = field("COMPUTED_SOURCE");
        column.Persisted = FieldFlag(data, QStringLiteral("is_persisted"));
        column.Length = field("FIELD_LENGTH");
        column.Scale = field("FIELD_SCALE");
        column.Precision = field("FIELD_PRECISION");
        column.Collation = rightTrimmed(data, "COLLATION_NAME");
        column.IdentitySource = field("IDENTITY_SOURCE");
        // Filled for every row, though ordinary columns have no real seed: the 2005 query gives
        // them 0 and the 2000 query a constant 1. They stay out of the text because
        // IDENTITY_SOURCE is empty for such columns.
        TSequenceOptions options;
        options.Increment = field("IdentityInc");
        options.Start = field("IdentitySeed");
        column.IdentityParams = SequenceOptionsToStr(options, QStringLiteral(" = "), false);
        column.Comment = rightTrimmed(data, "FIELD_DESCR");
        column.ColDefs = colDefs;
        // One line of the block is two blanks, the name and the type text. A decimal column price
        // with precision 10 and scale 2 that is not nullable gives "  price DECIMAL(10, 2) NOT
        // NULL".
        lines << QStringLiteral("  ") + QuoteIdentifier(column.ColumnName, QString(), QString(), ddMSSQL, dbtUnknown) +
                     u' ' + MSSQLColumnTypeText(column);
    }
    return lines;
}

} // namespace

QString MSSQLGetTableColDefs(rtl::TDataSet& Dataset, const QString& ObjectName, const QString& Schema,
                             TxrColDefs* ColDefs)
{
    const QString object = MSSQLUnquoteName(ObjectName);
    const QString schema = MSSQLUnquoteName(Schema);
    // Both attempts bind this same list, so the two queries must keep the parameter names
    // ObjectName and SchemaName.
    TBoundParams params{{QStringLiteral("ObjectName"), object}};
    if (!schema.isEmpty())
        params.append({QStringLiteral("SchemaName"), schema});
    try {
        // Leaving the try block by exception destroys the closer before the handler runs, so the
        // dataset is already closed when the second attempt uses it.
        const TCloseOnExit closer(Dataset);
        // ORDER BY is added last because the schema condition has to join the WHERE clause before
        // it. Column 1 is the position, so the lines follow the table's own order.
        OpenCatalogQuery(Dataset,
                         mssql2000Columns + (schema.isEmpty() ? QString() : QStringLiteral("and u.name = :SchemaName ")) +
                             QStringLiteral("ORDER BY 1"),
                         params);
        return JoinColumnBlock(mssqlColumnLines(Dataset, ColDefs));
    } catch (const std::exception& e) {
        if (IsConnectionFailure(e))
            throw;
        // Error 208, an object name the server does not know: in the 2000 catalog's
        // query only sysproperties, which later servers do not have.
        if (DatabaseErrorCode(e) != u"208")
            return {};
    }
    // Reached only after error 208, which comes from opening the first query, before a row is
    // read. No definitions have been appended by then, so the second reading does not repeat
    // columns in ColDefs.
    try {
        // The name is first resolved to an object id, so the schema matters only here and the
        // column query needs nothing but the id.
        const QString objectId = QueryFirstValue(
            Dataset, mssqlObjectId + (schema.isEmpty() ? QString() : QStringLiteral("and s.name = :SchemaName ")),
            params);
        // No such object in the catalog: an empty block, the same answer as for a failed query.
        if (objectId.isEmpty())
            return {};
        // Declared only now because the lookup above runs on the same dataset and must be finished
        // before the column query opens it.
        const TCloseOnExit closer(Dataset);
        OpenCatalogQuery(Dataset, mssql2005Columns, {{QStringLiteral("ObjectId"), objectId}});
        return JoinColumnBlock(mssqlColumnLines(Dataset, ColDefs));
    } catch (const std::exception& e) {
        if (IsConnectionFailure(e))
            throw;
        return {};
    }
}
