#include "dialects/xrUtils_MySQL.h"

#include "dialects/xrDDLScript.h"
#include "dialects/xrDialectNames.h"
#include "dialects/xrDialectQuery.h"
#include "xrcommon/xrIdentifierQuoting.h"
#include "dialects/xrUtils_MSSQL.h"
#include "xrcommon/xrSQLReservedWords.h"

namespace {

constexpr QStringView identifierExtra = u"#$.";

bool isBackQuoted(const QString& part)
{
    return part.size() >= 2 && part.front() == u'`' && part.back() == u'`';
}

QString quotePart(const QString& part)
{
    return MySQLNeedsQuoting(part) ? EncloseIdentifier(part, ddMYSQL) : part;
}

} // namespace

QString MySQLMakeIdentifier(const QString& Text)
{
    return MSSQLMakeIdentifier(Text);
}

QString MySQLSafeName(const QString& Text)
{
    return MakeSafeName(Text, u't', [](const QString& s) { return s.toLower(); }, ddMYSQL, identifierExtra);
}

bool MySQLNeedsQuoting(const QString& Part)
{
    if (Part.isEmpty() || isBackQuoted(Part) || (Part.size() >= 2 && Part.front() == u'"' && Part.back() == u'"'))
        return false;
    if (StartsWithDigit(Part) || Part != Part.toLower() || IsSQLReservedWord(Part, ddMYSQL))
        return true;
    return HasCharOutside(Part, identifierExtra);
}

QString MySQLQuoteName(const QString& Name, const QString& Database, bool SinglePart)
{
    if (Name.isEmpty())
        return Name;
    if (SinglePart)
        return quotePart(Name);
    QString object, database, leftmost;
    MySQLSplitObjectName(Name, Database, nullptr, false, object, database, leftmost);
    return JoinNameParts(object, database, leftmost, quotePart);
}

void MySQLSplitObjectName(const QString& Name, const QString& Database, rtl::TDataSet* Dataset, bool Unquote,
                          QString& ObjectName, QString& DatabaseName, QString& Leftmost)
{
    ObjectName.clear();
    DatabaseName.clear();
    Leftmost.clear();
    if (!Database.isEmpty() && Name.startsWith(Database + u'.')) {
        DatabaseName = Database;
        ObjectName = Name.mid(Database.size() + 1);
        return;
    }
    if (Name.indexOf(u'.') <= 0) {
        ObjectName = Name;
        DatabaseName = Database;
        if (DatabaseName.isEmpty() && Dataset) {
            try {
                DatabaseName = MySQLGetCurrentDatabase(*Dataset);
            } catch (const std::exception&) {
                DatabaseName.clear();
            }
        }
        return;
    }
    const QStringList parts = SplitNameParts(Name, ddMYSQL, 3);
    auto unquote = [&](const QString& part) { return Unquote ? UnencloseName(part, u'`', u'`') : part; };
    ObjectName = unquote(parts[0]);
    DatabaseName = unquote(parts[1]);
    Leftmost = unquote(parts[2]);
}

QString MySQLGetCurrentDatabase(rtl::TDataSet& Dataset)
{
    return QueryFirstValue(Dataset, QStringLiteral("select database()"), {}, TTrim::Right);
}

QString MySQLGetServerVersion(rtl::TDataSet& Dataset)
{
    return QueryFirstValue(Dataset, QStringLiteral("select version()"), {}, TTrim::Right);
}

int MySQLGetServerMajorVersion(rtl::TDataSet& Dataset)
{
    const QString version = MySQLGetServerVersion(Dataset);
    const qsizetype dot = version.indexOf(u'.');
    if (dot <= 0)
        return 0;
    bool ok = false;
    const int major = version.left(dot).toInt(&ok);
    return ok ? major : 0;
}

bool MySQLHasInformationSchema(rtl::TDataSet& Dataset)
{
    return MSSQLHasInformationSchema(Dataset);
}

QString MySQLGetTableComment(const QString& QualifiedName, const QString& ObjectName, const QString& Database,
                             rtl::TDataSet& Dataset)
{
    try {
        QString object = ObjectName, database = Database, leftmost;
        if (!QualifiedName.isEmpty())
            MySQLSplitObjectName(QualifiedName, Database, &Dataset, false, object, database, leftmost);
        return QueryFirstValue(Dataset,
                               QStringLiteral("SELECT TABLE_COMMENT FROM information_schema.TABLES c WHERE "
                                              "c.TABLE_SCHEMA = :SchemaName AND c.TABLE_NAME = :TableName"),
                               {{QStringLiteral("SchemaName"), UnencloseName(database, u'`', u'`')},
                                {QStringLiteral("TableName"), UnencloseName(object, u'`', u'`')}});
    } catch (const std::exception&) {
        return {};
    }
}

QString MySQLTableCommentStatement(const QString& QualifiedName, const QString& ObjectName, const QString& Database,
                                   const QString& Comment, const QString& Separator)
{
    QString name = QualifiedName;
    if (name.isEmpty()) {
        name = MySQLQuoteName(ObjectName, QString(), true);
        if (!Database.isEmpty())
            name = MySQLQuoteName(Database, QString(), true) + u'.' + name;
    }
    return QStringLiteral("ALTER TABLE ") + name + QStringLiteral(" COMMENT ") + SQLStringLiteral(Comment, ddMYSQL) +
           Separator;
}

QString MySQLDropStatement(const QString& Name, const QString& ObjectWord, const TDDLOptions* Options,
                           const QString& Separator)
{
    return MSSQLDropStatement(Name, ObjectWord, Options, Separator);
}

QString MySQLIfNotExists(const TDDLOptions* Options)
{
    return DDLOptionOn(Options, &TDDLOptions::IfExists) ? QStringLiteral("IF NOT EXISTS ") : QString();
}
