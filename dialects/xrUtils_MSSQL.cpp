#include "dialects/xrUtils_MSSQL.h"

#include "dialects/xrDDLScript.h"
#include "dialects/xrDialectNames.h"
#include "dialects/xrDialectQuery.h"
#include "xrcommon/xrIdentifierQuoting.h"
#include "xrcommon/xrSQLReservedWords.h"
#include "xrcommon/xrStrUtils.h"

namespace {

constexpr QStringView identifierExtra = u"#$.";

bool isQuotedPart(const QString& part)
{
    return part.size() >= 2 &&
           ((part.front() == u'[' && part.back() == u']') || (part.front() == u'"' && part.back() == u'"'));
}

QString quotePart(const QString& part)
{
    return MSSQLNeedsQuoting(part) ? EncloseIdentifier(part, ddMSSQL) : part;
}

// Double quotes, then brackets, each only when they enclose the whole part.
QString unquotePart(const QString& part)
{
    return UnencloseName(UnencloseName(part, u'"', u'"'), u'[', u']');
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
        const TCloseOnExit closer(dataset);
        OpenCatalogQuery(dataset, serverVersionSQL);
        dataset.First();
        return dataset.Eof() || dataset.FieldCount() <= index ? QString() : FieldText(dataset, index);
    } catch (const std::exception&) {
        return {};
    }
}

QString commentStatement(const QString& qualifiedName, const QString& objectName, const QString& schema,
                         const QString* columnName, const QString& comment, const QString& separator,
                         rtl::TDataSet* dataset, bool drop, bool update)
{
    QString object = objectName, owner = schema, database;
    if (!qualifiedName.isEmpty())
        MSSQLSplitObjectName(qualifiedName, schema, nullptr, false, object, owner, database);
    object = unquotePart(object);
    owner = unquotePart(owner);
    if (owner.isEmpty() && dataset)
        owner = MSSQLGetCurrentSchema(*dataset);
    const QString schemaItem = owner.isEmpty() ? QStringLiteral("SCHEMA_NAME()") : unicodeLiteral(owner);
    const QString procedure = update ? QStringLiteral("sp_updateextendedproperty")
                              : drop ? QStringLiteral("sp_dropextendedproperty")
                                     : QStringLiteral("sp_addextendedproperty");
    QString text = QStringLiteral("EXECUTE ") + procedure + QStringLiteral("\r\n  N'MS_Description'\r\n");
    if (!drop)
        text += QStringLiteral("  ,") + unicodeLiteral(comment) + QStringLiteral("\r\n");
    text += QStringLiteral("  ,N'SCHEMA'\r\n  ,") + schemaItem + QStringLiteral("\r\n  ,N'TABLE'\r\n  ,") +
            unicodeLiteral(object) + QStringLiteral("\r\n");
    if (columnName)
        text += QStringLiteral("  ,N'COLUMN'\r\n  ,") + unicodeLiteral(*columnName);
    else
        text += QStringLiteral("  ,NULL\r\n  ,NULL");
    return text + separator;
}

} // namespace

QString MSSQLMakeIdentifier(const QString& Text)
{
    QString result = Text;
    for (QChar& c : result) {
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
    return MakeSafeName(Text, u't', [](const QString& s) { return s.toLower(); }, ddMSSQL, identifierExtra);
}

bool MSSQLNeedsQuoting(const QString& Part)
{
    if (Part.isEmpty() || isQuotedPart(Part))
        return false;
    if (StartsWithDigit(Part) || Part != Part.toLower() || IsSQLReservedWord(Part, ddMSSQL))
        return true;
    return HasCharOutside(Part, identifierExtra);
}

QString MSSQLQuoteName(const QString& Name, const QString& Schema, bool SinglePart)
{
    if (Name.isEmpty())
        return Name;
    if (SinglePart)
        return quotePart(Name);
    QString object, schema, database;
    MSSQLSplitObjectName(Name, Schema, nullptr, false, object, schema, database);
    return JoinNameParts(object, schema, database, quotePart);
}

void MSSQLSplitObjectName(const QString& Name, const QString& Schema, rtl::TDataSet* Dataset, bool Unquote,
                          QString& ObjectName, QString& SchemaName, QString& DatabaseName)
{
    ObjectName.clear();
    SchemaName.clear();
    DatabaseName.clear();
    const auto unquoteAll = [&] {
        if (!Unquote)
            return;
        ObjectName = unquotePart(ObjectName);
        SchemaName = unquotePart(SchemaName);
        DatabaseName = unquotePart(DatabaseName);
    };
    if (!Schema.isEmpty() && Name.startsWith(Schema + u'.')) {
        SchemaName = Schema;
        ObjectName = Name.mid(Schema.size() + 1);
        unquoteAll();
        return;
    }
    // A whole name in one pair of brackets or quotes is split inside them.
    QString name = Name;
    if (IsBracketed(name) && name.count(u'[') == 1 && name.count(u']') == 1)
        name = name.mid(1, name.size() - 2);
    else if (IsDoubleQuoted(name) && name.count(u'"') == 2)
        name = name.mid(1, name.size() - 2);
    const qsizetype dot = name.indexOf(u'.');
    if (dot == 0) {
        ObjectName = name;
        return;
    }
    if (dot < 0) {
        ObjectName = name;
        if (Dataset) {
            try {
                SchemaName = QueryFirstValue(*Dataset, QStringLiteral("select schema_name()"));
            } catch (const std::exception&) {
                SchemaName.clear();
            }
        }
        unquoteAll();
        return;
    }
    const QStringList parts = SplitNameParts(name, ddMSSQL, 3);
    ObjectName = parts[0];
    SchemaName = parts[1];
    DatabaseName = parts[2];
    unquoteAll();
}

QString MSSQLGetCurrentSchema(rtl::TDataSet& Dataset)
{
    return QueryFirstValue(Dataset, QStringLiteral("select schema_name()"), {}, TTrim::Right);
}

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
    return LeadingInteger(serverVersionField(Dataset, 4)) >= 9;
}

bool MSSQLHasInformationSchema(rtl::TDataSet& Dataset)
{
    try {
        return QueryReturnsRow(Dataset, QStringLiteral("SELECT 1 FROM INFORMATION_SCHEMA.TABLES"));
    } catch (const std::exception&) {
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
    if (!DDLOptionOn(Options, &TDDLOptions::IncludeDrop))
        return {};
    return DDLDropText(QStringLiteral("DROP ") + ObjectWord + u' ' + Name + Separator, Options->CommentDrop);
}

QString MSSQLGetTableComment(const QString& QualifiedName, const QString& ObjectName, const QString& Schema,
                             rtl::TDataSet& Dataset)
{
    try {
        QString object = ObjectName, schema = Schema, database;
        if (!QualifiedName.isEmpty())
            MSSQLSplitObjectName(QualifiedName, Schema, &Dataset, false, object, schema, database);
        object = unquotePart(object);
        schema = unquotePart(schema);
        QString sql = QStringLiteral("SELECT ep.value FROM sys.extended_properties ep JOIN sys.objects o ON "
                                     "o.object_id = ep.major_id AND o.name = :ObjectName ");
        TBoundParams params{{QStringLiteral("ObjectName"), object}};
        if (!schema.isEmpty()) {
            sql += QStringLiteral("JOIN sys.schemas s ON s.schema_id = o.schema_id AND s.name = :SchemaName ");
            params.append({QStringLiteral("SchemaName"), schema});
        }
        sql += QStringLiteral("WHERE ep.class = 1 AND ep.minor_id = 0 AND ep.name = 'MS_Description'");
        return QueryFirstValue(Dataset, sql, params);
    } catch (const std::exception&) {
        return {};
    }
}
