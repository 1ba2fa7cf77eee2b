// Oracle: an object's DDL from DBMS_METADATA, the blocks and attribute lines of jobs,
// a table's parallel clause, and the object DDL generator's branches for DBMS jobs and
// scheduler jobs.

#include "dialects/xrUtils_Ora_Generator.h"

#include "dialects/xrDialectQuery.h"
#include "xrcommon/xrIdentifierQuoting.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlStringList.h"
#include "platform/rtl/rtlStrUtils.h"

namespace {

// A DDL too long for one VARCHAR2 is read in pieces of this many characters: at most
// 4000 bytes in any character set, the most SQL returns as text.
constexpr int pieceLength = 1000;

// The GET_DDL call with its names bound; a missing owner is NULL, the current schema.
QString getDDLArguments(const QString& owner)
{
    // The :owner placeholder appears just when the owner is not empty. getDDLParams makes the same
    // test, and the two must stay in step, or a value would be bound without a placeholder or the
    // other way round.
    return QStringLiteral("(:type, :name, ") + (owner.isEmpty() ? QStringLiteral("NULL") : QStringLiteral(":owner")) +
           u')';
}

TBoundParams getDDLParams(const QString& type, const QString& name, const QString& owner)
{
    TBoundParams params{{QStringLiteral("type"), type}, {QStringLiteral("name"), name}};
    if (!owner.isEmpty())
        params.append({QStringLiteral("owner"), owner});
    return params;
}

// DBMS_METADATA knows scheduler jobs as PROCOBJ. Mapping a type twice does no harm, which matters
// because OraGetMetadataDDL hands its mapped type on to OraGetMetadataDDLInPieces, where it is
// mapped again.
QString askedType(const QString& objectType)
{
    const QString type = objectType.toUpper();
    return type == u"JOB" ? QStringLiteral("PROCOBJ") : type;
}

void addLine(rtl::TStringList* list, const QString& name, const QString& value)
{
    list->Add(name + u'=' + value);
}

} // namespace

// Tries up to three ways in turn: the CLOB itself, the same through to_char, and reading in
// pieces. The owner is put in upper case but the object name is used as given, so it must already
// be spelled as in the dictionary. An empty result means that no DDL could be had, and callers
// then build the statement themselves or leave it out.
QString OraGetMetadataDDL(const QString& ObjectType, const QString& ObjectName, const QString& Owner,
                          const QString& /*Separator*/, rtl::TDataSet& Dataset)
{
    const QString type = askedType(ObjectType);
    const QString owner = Owner.toUpper();
    const TBoundParams params = getDDLParams(type, ObjectName, owner);
    try {
        // An empty answer is returned as it is; it takes an exception to reach the second attempt.
        return QueryFirstValue(
            Dataset, QStringLiteral("select DBMS_METADATA.GET_DDL") + getDDLArguments(owner) + QStringLiteral(" from dual"),
            params);
    } catch (const std::exception& e) {
        if (IsConnectionFailure(e))
            throw;
        // A CLOB the driver cannot fetch: asked again as text.
    }
    try {
        const QString text = QueryFirstValue(
            Dataset,
            QStringLiteral("select to_char(DBMS_METADATA.GET_DDL") + getDDLArguments(owner) + QStringLiteral(") from dual"),
            params);
        // A table's DDL that to_char gives as nothing is too long for it.
        if (text.isEmpty() && type == u"TABLE")
            return OraGetMetadataDDLInPieces(type, ObjectName, owner, Dataset);
        return text;
    } catch (const std::exception& e) {
        if (IsConnectionFailure(e))
            throw;
        // ORA-22835: the DDL is too long for one character value.
        if (IsDatabaseErrorNumber(e, 22835))
            return OraGetMetadataDDLInPieces(type, ObjectName, owner, Dataset);
        // Other errors, such as an object that does not exist or may not be read, end in an empty
        // text rather than an exception.
        return {};
    }
}

QString OraGetMetadataDDLInPieces(const QString& ObjectType, const QString& ObjectName, const QString& Owner,
                                  rtl::TDataSet& Dataset)
{
    const QString type = askedType(ObjectType);
    const QString owner = Owner.toUpper();
    const QString sql = QStringLiteral("select dbms_lob.substr(dbms_metadata.get_ddl") + getDDLArguments(owner) +
                        QStringLiteral(", %1, :pos) from dual").arg(pieceLength);
    TBoundParams params = getDDLParams(type, ObjectName, owner);
    // Must stay the last parameter, because the loop sets the position through params.last().
    params.append({QStringLiteral("pos"), QString()});
    QString result;
    try {
        // Blanks at the ends of a piece belong to the DDL: the pieces are joined as read.
        for (qint64 position = 1;; position += pieceLength) {
            params.last().Value = QString::number(position);
            // Trimming here would also make a full piece look shorter than pieceLength and end the
            // loop too early.
            const QString piece = QueryFirstValue(Dataset, sql, params, TTrim::None);
            result += piece;
            if (piece.size() < pieceLength)
                break;
        }
    } catch (const std::exception& e) {
        if (IsConnectionFailure(e))
            throw;
        // What was read before the failure is thrown away, so that a caller never gets the first
        // part of a DDL as if it were the whole.
        return {};
    }
    return result.trimmed();
}

// The NextDate text must follow the dd-mm-yyyy hh24:mi:ss mask, which is how OraDbmsJobDDL selects
// it. The interval goes in as a string, since DBMS_JOB evaluates the expression itself: SYSDATE +
// 1 is passed as 'SYSDATE + 1'. Whoever runs the block has to bind :job, which receives the new
// job's number, and the commit makes the job visible to the job queue.
QString OraDbmsJobSubmitBlock(const QString& What, const QString& NextDate, const QString& Interval)
{
    return QStringLiteral("begin\r\n  sys.dbms_job.submit(\r\n    job => :job,\r\n    what => ") +
           SQLStringLiteral(What.trimmed(), ddORA) + QStringLiteral(",\r\n    next_date => to_date(") +
           SQLStringLiteral(NextDate.trimmed(), ddORA) +
           QStringLiteral(", 'dd-mm-yyyy hh24:mi:ss'),\r\n    interval => ") +
           SQLStringLiteral(Interval.trimmed(), ddORA) + QStringLiteral("\r\n  );\r\n  commit;\r\nend;");
}

void OraSchedulerJobToList(rtl::TStringList* Attributes, const rtl::TDataSet& Dataset)
{
    if (!Attributes)
        return;
    // These names serve both as column names and as the names in the list, so an entry must exist
    // in the views that OraSchedulerJobDDL reads.
    static const char* const fields[] = {
        "JOB_SUBNAME",    "JOB_STYLE",   "JOB_CREATOR",   "JOB_TYPE",        "JOB_ACTION",        "SCHEDULE_TYPE",
        "START_DATE",     "END_DATE",    "REPEAT_INTERVAL", "JOB_CLASS",     "ENABLED",           "STATE",
        "JOB_PRIORITY",   "RUN_COUNT",   "FAILURE_COUNT", "LAST_START_DATE", "LAST_RUN_DURATION", "NEXT_RUN_DATE",
        "LOGGING_LEVEL",  "SYSTEM",      "COMMENTS"};
    for (const char* field : fields)
        addLine(Attributes, QLatin1String(field), FieldRawText(Dataset, QLatin1String(field)));
}

void OraDbmsJobToList(rtl::TStringList* Attributes, const rtl::TDataSet& Dataset)
{
    if (!Attributes)
        return;
    addLine(Attributes, QStringLiteral("WHAT"), FieldRawText(Dataset, QStringLiteral("what")));
    addLine(Attributes, QStringLiteral("NEXT_DATE"), FieldRawText(Dataset, QStringLiteral("next_date")));
    addLine(Attributes, QStringLiteral("INTERVAL"), FieldRawText(Dataset, QStringLiteral("interval")));
    addLine(Attributes, QStringLiteral("LAST_DATE"), FieldRawText(Dataset, QStringLiteral("LAST_DATE")));
    addLine(Attributes, QStringLiteral("FAILURES"), FieldRawText(Dataset, QStringLiteral("FAILURES")));
    // STATUS is added for a broken job alone; a reader of the list has to take its absence as not
    // broken.
    const QString broken = FieldText(Dataset, QStringLiteral("BROKEN"));
    if (broken == u"YES" || broken == u"Y")
        Attributes->Add(QStringLiteral("STATUS=BROKEN"));
}

// An empty degree gives no clause at all, a degree below 2 gives NOPARALLEL, and degree 4 with 2
// instances gives PARALLEL (DEGREE 4 INSTANCES 2). The instances are left out when empty.
QString OraParallelClause(const QString& Degree, const QString& Instances)
{
    if (Degree.isEmpty())
        return {};
    if (rtl::StrToInt(Degree) < 2)
        return QStringLiteral("NOPARALLEL");
    QString clause = QStringLiteral("PARALLEL (DEGREE ") + Degree;
    if (!Instances.isEmpty())
        clause += QStringLiteral(" INSTANCES ") + Instances;
    return clause + u')';
}

// ---- the job branches ----------------------------------------------------------------------

QString OraDbmsJobDDL(TOraObject& Object)
{
    // A DBMS job is known by its number: anything else finds no job.
    bool number = false;
    // The converted value is not used, just whether the conversion succeeded; the query binds the
    // original text.
    Object.SourceObject.toLongLong(&number);
    if (!number) {
        AppendCannotExtractDDL(Object.Result, Object.Dataset);
        return Object.Result;
    }
    TBoundParams queryParams{{QStringLiteral("Job"), Object.SourceObject}};
    if (!Object.SourceOwner.isEmpty())
        queryParams.append({QStringLiteral("Owner"), Object.SourceOwner});
    const QString sql = QStringLiteral("SELECT job, what, to_char(next_date, 'dd-mm-yyyy hh24:mi:ss') as "
                                       "next_date, interval, last_date, failures, broken FROM sys.dba_jobs "
                                       "WHERE job = :Job ") +
                        Object.OwnerCondition(QStringLiteral("log_user"));
    // Returns a closure that runs later, inside Guarded, so the query text, view name and
    // parameters are captured by value; view is a parameter that would be gone by then. Object is
    // captured by reference because the closure writes its Result.
    auto attempt = [&](const QString& view) {
        return [&Object, sql, view, queryParams] {
            QString text = sql;
            text.replace(QStringLiteral("FROM sys.dba_jobs"), QStringLiteral("FROM sys.") + view);
            WithFirstRow(Object.Dataset, text, queryParams, [&Object](const rtl::TDataSet& data) {
                // Assigned and not appended: the submit block becomes the whole script.
                Object.Result = OraDbmsJobSubmitBlock(FieldText(data, QStringLiteral("what")),
                                                      FieldText(data, QStringLiteral("next_date")),
                                                      FieldText(data, QStringLiteral("interval"))) +
                                Object.Separator + QStringLiteral("\r\n");
                OraDbmsJobToList(Object.Request.Attributes, data);
            });
        };
    };
    // Ordered from the view with the widest reach, which needs rights on the dictionary, down to
    // the user's own jobs.
    Object.Guarded(
        {attempt(QStringLiteral("dba_jobs")), attempt(QStringLiteral("all_jobs")), attempt(QStringLiteral("user_jobs"))});
    return Object.Result;
}

QString OraSchedulerJobDDL(TOraObject& Object)
{
    QString ddl =
        OraGetMetadataDDL(QStringLiteral("JOB"), Object.SourceObject, Object.SourceOwner, Object.Separator, Object.Dataset);
    if (!ddl.isEmpty()) {
        // The server's text names the job in double quotes, so the quoted source name is replaced
        // wherever it occurs by the quoted target name. The target is normalized first because
        // quotes make case count: nightly_load has to become NIGHTLY_LOAD to name the same job.
        ddl.replace(EncloseIdentifier(Object.SourceObject, ddORA),
                    EncloseIdentifier(OraNormalizePart(Object.BareTarget), ddORA));
        if (!ddl.endsWith(u';'))
            ddl += u';';
        Object.Result = Object.Drop(QStringLiteral("SCHEDULER JOB"), Object.Target) +
                        DDLSectionLine(QStringLiteral("Create job"), TDDLCommentStyle::Line) + ddl + Object.Separator +
                        QStringLiteral("\r\n");
    }
    // The script is finished at this point; the queries below do nothing but fill the attribute
    // list, and they run even when no DDL was found.
    if (!Object.Request.Attributes)
        return Object.Result;
    const QString sql = QStringLiteral("SELECT * FROM SYS.DBA_SCHEDULER_JOBS WHERE job_name = :ObjectName ") +
                        Object.OwnerCondition(QStringLiteral("owner"));
    QString all = sql;
    all.replace(QStringLiteral("FROM SYS.DBA_SCHEDULER_JOBS"), QStringLiteral("FROM SYS.ALL_SCHEDULER_JOBS"));
    // The user's own view has no owner column.
    QString own = all;
    own.replace(QStringLiteral("FROM SYS.ALL_SCHEDULER_JOBS"), QStringLiteral("FROM SYS.USER_SCHEDULER_JOBS"));
    // Relies on OwnerCondition writing exactly "AND owner = " as the last condition of the query.
    // If that text changes, indexOf gives -1 and truncate leaves an empty query.
    own.truncate(own.indexOf(QStringLiteral("AND owner = ")));
    // The owner condition is cut from this query, so its value must not be bound either;
    // Params(false) would add it when the source has an owner.
    const TBoundParams ownParams{{QStringLiteral("ObjectName"), Object.SourceObject}};
    auto toList = [&Object](const rtl::TDataSet& data) { OraSchedulerJobToList(Object.Request.Attributes, data); };
    Object.Guarded({[&] { WithFirstRow(Object.Dataset, sql, Object.Params(false), toList); },
                    [&] { WithFirstRow(Object.Dataset, all, Object.Params(false), toList); },
                    [&] { WithFirstRow(Object.Dataset, own, ownParams, toList); }});
    return Object.Result;
}
