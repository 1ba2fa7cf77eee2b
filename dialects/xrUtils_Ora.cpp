#include "dialects/xrUtils_Ora.h"

#include "dialects/xrDDLScript.h"
#include "dialects/xrDialectNames.h"
#include "dialects/xrDialectQuery.h"
#include "xrcommon/xrIdentifierQuoting.h"
#include "platform/data/SQLConnection.h"
#include "platform/rtl/rtlExceptions.h"
#include "xrcommon/xrSQLReservedWords.h"

namespace {

// Beside letters, digits and "_", an unquoted Oracle name may hold these.
constexpr QStringView identifierExtra = u"#$.";

bool isQuoted(const QString& name)
{
    return IsEnclosedName(name, u'"', u'"');
}

// A part tested and quoted on its own.
QString quotePart(const QString& part)
{
    return OraNeedsQuoting(part) ? EncloseIdentifier(part, ddORA) : part;
}

// The Oracle case rule of a split part: unquoted parts fold to upper case.
QString foldPart(const QString& part, bool unquote)
{
    if (part.isEmpty() || !isQuoted(part))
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
    return HasCharOutside(Name, identifierExtra);
}

QString OraQuoteName(const QString& Name, bool KeepWhole)
{
    if (Name.isEmpty())
        return Name;
    const qsizetype dot = KeepWhole ? -1 : Name.indexOf(u'.');
    if (OraNeedsQuoting(Name)) {
        if (dot < 0)
            return EncloseIdentifier(Name, ddORA);
        return quotePart(Name.left(dot)) + u'.' + quotePart(Name.mid(dot + 1));
    }
    // "OWNER.OBJECT" in one pair of quotes becomes "OWNER"."OBJECT".
    const qsizetype n = Name.size();
    if (dot >= 2 && Name.front() == u'"' && Name.back() == u'"' && Name[dot - 1] != u'"' && dot < n - 2 &&
        Name[dot + 1] != u'"')
        return Name.left(dot) + QStringLiteral("\".\"") + Name.mid(dot + 1);
    return Name;
}

void OraSplitObjectName(const QString& Name, const QString& DefaultOwner, bool Unquote, QString& ObjectName,
                        QString& Owner)
{
    ObjectName.clear();
    Owner.clear();
    const qsizetype dot = Name.indexOf(u'.');
    if (dot <= 0) {
        ObjectName = Name;
        Owner = DefaultOwner;
    } else if (!DefaultOwner.isEmpty() && Name.startsWith(DefaultOwner + u'.')) {
        Owner = DefaultOwner;
        ObjectName = Name.mid(DefaultOwner.size() + 1);
    } else {
        const QStringList parts = SplitNameParts(Name, ddORA, 2);
        ObjectName = parts[0];
        Owner = parts[1];
    }
    ObjectName = foldPart(ObjectName, Unquote);
    Owner = foldPart(Owner, Unquote);
}

QString OraSafeName(const QString& Name)
{
    return MakeSafeName(Name, u'T', [](const QString& s) { return s.toUpper(); }, ddORA, identifierExtra);
}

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
    } catch (const std::exception&) {
        return false;
    }
}

QString OraGetTableComment(const QString& FullName, const QString& TableName, const QString& Owner,
                           rtl::TDataSet& Dataset)
{
    QString table = TableName, owner = Owner;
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
    } catch (const std::exception&) {
        return {};
    }
}

QString OraDropStatement(const QString& Name, const QString& ObjectType, const TDDLOptions* Options,
                         const QString& Terminator)
{
    if (!DDLOptionOn(Options, &TDDLOptions::IncludeDrop))
        return {};
    const QString statement = ObjectType == u"SCHEDULER JOB"
                                  ? OraSchedulerDropJobBlock(Name, Terminator)
                                  : QStringLiteral("DROP ") + ObjectType + u' ' + Name + Terminator;
    return DDLDropText(statement, Options->CommentDrop);
}

QString OraSchedulerDropJobBlock(const QString& JobName, const QString& Terminator)
{
    return QStringLiteral("BEGIN\r\ndbms_scheduler.drop_job(job_name => ") + SQLStringLiteral(JobName, ddORA) +
           QStringLiteral(");\r\nEND;") + (Terminator == u";" ? QString() : Terminator);
}

QString OraCommentOnTable(const QString& FullName, const QString& TableName, const QString& Owner,
                          const QString& Comment, const QString& Terminator)
{
    QString name = FullName;
    if (name.isEmpty()) {
        name = OraQuoteName(TableName, true);
        if (!Owner.isEmpty())
            name = OraQuoteName(Owner, true) + u'.' + name;
    }
    return QStringLiteral("COMMENT ON TABLE ") + name + QStringLiteral(" IS ") + SQLStringLiteral(Comment, ddORA) +
           Terminator;
}
