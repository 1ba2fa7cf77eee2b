#include "dialects/xrUtils_PGSQL.h"

#include "dialects/xrDDLScript.h"
#include "dialects/xrDialectNames.h"
#include "dialects/xrDialectQuery.h"
#include "xrcommon/xrIdentifierQuoting.h"
#include "platform/rtl/rtlStrUtils.h"
#include "xrcommon/xrSQLParser.h"
#include "xrcommon/xrSQLReservedWords.h"

namespace {

constexpr QStringView nameExtra = u"#$.";

bool isQuoted(const QString& name)
{
    return name.size() >= 2 && name.front() == u'"' && name.back() == u'"';
}

bool isReserved(const QString& name)
{
    return IsSQLReservedWord(name, ddPGSQL);
}

QString quotePart(const QString& part)
{
    return PGNeedsQuoting(part) ? EncloseIdentifier(part, ddPGSQL) : part;
}

// A schema or database part: folded to lower case unless quoted.
QString foldPart(const QString& part, bool unquote)
{
    if (part.isEmpty() || !IsEnclosedName(part, u'"', u'"'))
        return part.toLower();
    return unquote ? UnencloseName(part, u'"', u'"') : part;
}

} // namespace

bool PGNeedsQuoting(const QString& Name)
{
    if (Name.isEmpty() || Name == u"public" || isQuoted(Name))
        return false;
    const QChar first = Name[0];
    if (first == u'#' || first == u'$' || first == u'.' || StartsWithDigit(Name))
        return true;
    if (Name != rtl::LowerCase(Name) || isReserved(Name))
        return true;
    return Name.contains(u'.') || HasCharOutside(Name, nameExtra);
}

QString PGQuoteName(const QString& Name, const QString& DefaultSchema, bool OnePart)
{
    if (Name.isEmpty())
        return Name;
    if (OnePart)
        return quotePart(Name);
    QString object, schema, database;
    PGSplitObjectName(Name, DefaultSchema, nullptr, false, object, schema, database);
    return JoinNameParts(object, schema, database, quotePart);
}

bool PGRoleNeedsQuoting(const QString& Name)
{
    if (Name.isEmpty() || Name == u"PUBLIC" || isQuoted(Name))
        return false;
    if (StartsWithDigit(Name) || Name != rtl::LowerCase(Name) || isReserved(Name))
        return true;
    return HasCharOutside(Name, u"");
}

QString PGQuoteRoleName(const QString& Name)
{
    return PGRoleNeedsQuoting(Name) ? EncloseIdentifier(Name, ddPGSQL) : Name;
}

QString PGSafeName(const QString& Name)
{
    return MakeSafeName(Name, u't', rtl::LowerCase, ddPGSQL, nameExtra);
}

void PGSplitObjectName(const QString& Name, const QString& DefaultSchema, rtl::TDataSet* Dataset, bool Unquote,
                       QString& ObjectName, QString& Schema, QString& Database)
{
    ObjectName.clear();
    Schema.clear();
    Database.clear();
    if (!DefaultSchema.isEmpty() && Name.startsWith(DefaultSchema + u'.')) {
        Schema = DefaultSchema;
        ObjectName = Name.mid(DefaultSchema.size() + 1);
        return;
    }
    const qsizetype dot = Name.indexOf(u'.');
    if (dot < 0) {
        ObjectName = Name;
        Schema = DefaultSchema;
        if (Schema.isEmpty() && Dataset) {
            try {
                Schema = QueryFirstValue(*Dataset, QStringLiteral("select current_schema()"));
            } catch (const std::exception&) {
                Schema.clear();
            }
        }
        return;
    }
    if (dot == 0) {
        ObjectName = Name;
        return;
    }
    const QStringList parts = SplitNameParts(Name, ddPGSQL, 3);
    ObjectName = parts[0];
    Schema = foldPart(parts[1], Unquote);
    Database = foldPart(parts[2], Unquote);
}

QString PGGetServerVersionText(rtl::TDataSet& Dataset, QString& RedshiftVersion)
{
    RedshiftVersion.clear();
    const QString text = QueryFirstValue(Dataset, QStringLiteral("select version()"), {}, TTrim::Right);
    const qsizetype at = text.indexOf(u"Redshift");
    if (at < 0)
        return text;
    // "Redshift" and one separator are nine characters: the version follows them.
    const QString tail = text.mid(at);
    if (tail.size() <= 9)
        return text;
    qsizetype end = 9;
    while (end < tail.size() && (tail[end].isDigit() || tail[end] == u'.'))
        ++end;
    RedshiftVersion = end == 9 || end == tail.size() ? tail.mid(9) : tail.mid(9, end - 9);
    return text;
}

int PGGetServerMajorVersion(rtl::TDataSet& Dataset, int& RedshiftMajor)
{
    QString redshift;
    const QString text = PGGetServerVersionText(Dataset, redshift);
    QString version = text.startsWith(u"PostgreSQL ") ? text.mid(11) : QStringLiteral("8");
    if (const qsizetype dot = version.indexOf(u'.'); dot >= 0)
        version.truncate(dot);
    if (const qsizetype dot = redshift.indexOf(u'.'); dot >= 0)
        redshift.truncate(dot);
    RedshiftMajor = redshift.isEmpty() ? 0 : LeadingInteger(redshift);
    return LeadingInteger(version);
}

QString PGGetTableComment(const QString& FullName, const QString& ObjectName, const QString& Schema,
                          const QString& Oid, rtl::TDataSet& Dataset)
{
    try {
        QString object = ObjectName, schema = Schema, database;
        if (!FullName.isEmpty())
            PGSplitObjectName(FullName, Schema, &Dataset, false, object, schema, database);
        QString sql = QStringLiteral(
            "SELECT description FROM pg_catalog.pg_description d JOIN pg_catalog.pg_class c ON d.objoid = c.oid "
            "JOIN pg_catalog.pg_class AS cc ON d.classoid = cc.oid and cc.relname = 'pg_class' ");
        TBoundParams params;
        if (!Oid.isEmpty()) {
            sql += QStringLiteral("WHERE d.objsubid = 0 AND c.relkind in ('r', 'v', 'f', 'p') AND c.oid = :Oid");
            params.append({QStringLiteral("Oid"), Oid});
        } else {
            sql += QStringLiteral("JOIN pg_catalog.pg_namespace n ON (n.oid = c.relnamespace) WHERE d.objsubid = 0 "
                                  "AND c.relkind in ('r', 'v', 'f', 'p') AND n.nspname = :SchemaName AND "
                                  "c.relname = :TableName");
            params.append({QStringLiteral("SchemaName"), UnencloseName(schema, u'"', u'"')});
            params.append({QStringLiteral("TableName"), UnencloseName(object, u'"', u'"')});
        }
        return QueryFirstValue(Dataset, sql, params);
    } catch (const std::exception&) {
        return {};
    }
}

QString PGDropStatement(const QString& JobId, const QString& ObjectName, const QString& ObjectType,
                        const TDDLOptions* Options, const QString& Terminator, bool Foreign)
{
    if (!DDLOptionOn(Options, &TDDLOptions::IncludeDrop))
        return {};
    QString statement;
    if (ObjectType == u"JOB") {
        statement = PGCronUnscheduleStatement(JobId, Terminator);
    } else {
        statement = QStringLiteral("DROP ") + (Foreign ? QStringLiteral("FOREIGN ") : QString()) + ObjectType +
                    u' ' + (Options->IfExists ? QStringLiteral("IF EXISTS ") : QString()) + ObjectName +
                    (Options->DropCascade ? QStringLiteral(" CASCADE") : QString()) + Terminator;
    }
    return DDLDropText(statement, Options->CommentDrop);
}

QString PGIfNotExists(const TDDLOptions* Options)
{
    return DDLOptionOn(Options, &TDDLOptions::IfExists) ? QStringLiteral("IF NOT EXISTS ") : QString();
}

QString PGCommentStatement(const QString& FullName, const QString& ObjectName, const QString& Schema,
                           const QString& ObjectKind, const QString& Comment, const QString& Terminator)
{
    QString name = FullName;
    if (name.isEmpty()) {
        name = PGQuoteName(ObjectName, QString(), true);
        if (!Schema.isEmpty())
            name = PGQuoteName(Schema, QString(), true) + u'.' + name;
    }
    return QStringLiteral("COMMENT ON ") + ObjectKind + u' ' + name + QStringLiteral(" IS ") +
           SQLStringLiteral(Comment, ddPGSQL) + Terminator;
}

QString PGCronUnscheduleStatement(const QString& JobId, const QString& Terminator)
{
    // A job id is a number; anything else is the job's name, which the text form takes.
    bool number = false;
    JobId.toLongLong(&number);
    return QStringLiteral("SELECT cron.unschedule(") + (number ? JobId : SQLStringLiteral(JobId, ddPGSQL)) + u')' +
           Terminator;
}

QString PGPublishOption(bool Insert, bool Update, bool Delete, bool Truncate)
{
    QStringList operations;
    if (Insert)
        operations << QStringLiteral("insert");
    if (Update)
        operations << QStringLiteral("update");
    if (Delete)
        operations << QStringLiteral("delete");
    if (Truncate)
        operations << QStringLiteral("truncate");
    return QStringLiteral("publish = '") + operations.join(u',') + u'\'';
}

QString PGForeignKeyActionText(const QString& Letter)
{
    if (Letter == u"a")
        return QStringLiteral("NO ACTION");
    if (Letter == u"r")
        return QStringLiteral("RESTRICT");
    if (Letter == u"c")
        return QStringLiteral("CASCADE");
    if (Letter == u"n")
        return QStringLiteral("SET NULL");
    if (Letter == u"d")
        return QStringLiteral("SET DEFAULT");
    return {};
}

QString PGFormatRoutineSignature(const QString& Definition)
{
    TSQLTokens tokens = GetSQLTokens(Definition, ddPGSQL, 0, false, true, true);
    enum { Before, Inside, Done } state = Before;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        TSQLToken& token = tokens[i];
        if (state == Before) {
            if (token.TokenString == u"(" && i > 6 && tokens[i - 1].TokenString.toUpper() == u"TABLE" &&
                tokens[i - 2].TokenString.toUpper() == u"RETURNS")
                state = Inside;
        } else if (state == Inside) {
            if (token.TokenString == u")")
                state = Done;
            else if (tokens[i - 1].TokenString == u"," && token.BlanksBeforeToken == u" ")
                token.BlanksBeforeToken = QStringLiteral("\r\n  ");
        }
    }
    QString result;
    for (const TSQLToken& token : tokens)
        result += token.BlanksBeforeToken + token.TokenString;
    return result;
}
