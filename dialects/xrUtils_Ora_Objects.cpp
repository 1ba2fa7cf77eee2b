// The Oracle object DDL generator's branches for views, sequences, database links,
// profiles, stored code (with triggers), directories, roles and users.

#include "dialects/xrUtils_Ora_Generator.h"

#include "dialects/xrDialectNames.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlStrUtils.h"
#include "xrcommon/xrIdentifierQuoting.h"

namespace {

// Beside letters, digits and "_", an unquoted Oracle name may hold these.
constexpr QStringView oraNameExtra = u"#$";

QString oraSectionLine(const char* title)
{
    return DDLSectionLine(QLatin1String(title), TDDLCommentStyle::Line);
}

// Runs the statement query of the object's own CREATE; a failure leaves only the
// guard text and ends the script (false).
bool ownStatement(TOraObject& object, const QString& sql, const std::function<void(const rtl::TDataSet&)>& row)
{
    try {
        WithFirstRow(object.Dataset, sql, object.Params(true), row);
        return true;
    } catch (const std::exception& e) {
        // A lost connection is passed on to the caller instead of being turned into guard text,
        // since no later query of the script could succeed either. The other catch blocks of these
        // branches make the same check first.
        if (IsConnectionFailure(e))
            throw;
        object.FailWhole();
        return false;
    }
}

} // namespace

// ---- VIEW ------------------------------------------------------------------------------

QString OraViewDDL(TOraObject& Object)
{
    // Each branch completes the start of a dictionary view name that Prefix already holds, so a
    // branch may run only once on the same object: a second run would append the view name again.
    Object.Prefix += QStringLiteral("VIEWS");
    Object.Result = Object.Drop(QStringLiteral("VIEW"), Object.Target) + oraSectionLine("Create view");
    // The owner condition appears only when a source owner is known. The text with :Owner and the
    // parameters from Params must agree on this, so keep the same test in both when either
    // changes.
    const QString sql = QStringLiteral("SELECT TEXT FROM ") + Object.Prefix +
                        QStringLiteral(" WHERE view_name = :ObjectName") +
                        (Object.SourceOwner.isEmpty() ? QString() : QStringLiteral(" AND OWNER=:Owner"));
    try {
        // Params(false) goes with statements that do not mention :OBJ_NAME, and Params(true) with
        // those that do. The view text holds only the query, so the CREATE line is written here
        // around it.
        WithFirstRow(Object.Dataset, sql, Object.Params(false), [&Object](const rtl::TDataSet& data) {
            Object.Result += QStringLiteral("CREATE OR REPLACE VIEW ") + Object.Target + QStringLiteral("\r\nAS\r\n") +
                             FieldText(data, 0);
        });
    } catch (const std::exception& e) {
        if (IsConnectionFailure(e))
            throw;
        Object.FailWhole();
        return Object.Result;
    }
    // The stored text may or may not end with a semicolon. "SELECT 1 FROM dual" followed by blanks
    // becomes "SELECT 1 FROM dual;", while a text that already ends with ";" keeps its own
    // trailing line breaks, because the trimmed copy is used only when a semicolon is added.
    const QString trimmed = rtl::TrimRight(Object.Result);
    if (!trimmed.isEmpty() && !trimmed.endsWith(u';'))
        Object.Result = trimmed + u';';
    Object.Result += Object.Separator + QStringLiteral("\r\n");
    if (Object.On(&TDDLOptions::IncludeComments)) {
        Object.Section(QStringLiteral("Add object comments"));
        // The generated line is SQL inside an SQL literal, so quotes in the comment are doubled by
        // the server: it's comes out as 'it''s'. Oracle uses COMMENT ON TABLE for views as well.
        // The owner condition must stay last, as it extends the WHERE clause.
        const QString comments =
            QStringLiteral("SELECT 'comment on table ' || :OBJ_NAME || ' is '''||replace(comments,'''','''''')||"
                           "''';' as TEXT FROM sys.all_tab_comments WHERE comments is not null and "
                           "table_type = 'VIEW' and table_name = :ObjectName ") +
            rtl::TrimRight(Object.OwnerCondition(QStringLiteral("owner")));
        Object.Guarded({[&] {
            WithFirstRow(Object.Dataset, comments, Object.Params(true),
                         [&Object](const rtl::TDataSet& data) { Object.Result += Object.StatementLine(data); });
        }});
        Object.ColumnComments();
    }
    if (Object.On(&TDDLOptions::IncludeGrants)) {
        Object.ObjectGrants();
        Object.ColumnGrants();
    }
    return Object.Result;
}

// ---- SEQUENCE and DATABASE LINK: a missing row is looked for in the DBA_ view --------------

QString OraSequenceDDL(TOraObject& Object)
{
    Object.Prefix += QStringLiteral("SEQUENCES");
    // The server puts the whole statement together. START WITH takes LAST_NUMBER, so the copy goes
    // on from the source's position instead of its original start. A CACHE_SIZE of 20 gives CACHE
    // 20, but 0, 1 or null gives NOCACHE, as Oracle accepts no cache below 2. The numbers are also
    // fetched through to_char, because a MAX_VALUE can have 28 digits, more than a 64-bit integer
    // holds.
    const QString sql =
        QStringLiteral(
            "SELECT 'CREATE SEQUENCE ' || :OBJ_NAME || chr(10) || '  MINVALUE ' || MIN_VALUE || chr(10) || "
            "'  MAXVALUE ' || MAX_VALUE || chr(10) || '  START WITH ' || LAST_NUMBER || chr(10) || "
            "'  INCREMENT BY ' || INCREMENT_BY || chr(10) || CASE WHEN NVL(CACHE_SIZE, 0) > 1 THEN '  CACHE ' || "
            "CACHE_SIZE ELSE '  NOCACHE ' END || chr(10) || '  ' || decode(CYCLE_FLAG,'N','NOCYCLE','CYCLE') || "
            "chr(10) || '  ' || decode(ORDER_FLAG,'N','NOORDER','ORDER') || ';' As TEXT, to_char(MIN_VALUE) as "
            "MIN_VALUE, to_char(MAX_VALUE) as MAX_VALUE, to_char(LAST_NUMBER) as LAST_NUMBER, "
            "to_char(INCREMENT_BY) as INCREMENT_BY, to_char(CACHE_SIZE) as CACHE_SIZE, CYCLE_FLAG, ORDER_FLAG "
            "FROM ") +
        Object.Prefix + QStringLiteral(" WHERE SEQUENCE_NAME = :ObjectName") +
        (Object.SourceOwner.isEmpty() ? QString() : QStringLiteral(" AND SEQUENCE_OWNER=:Owner"));
    Object.WithDBAFallback(sql, QStringLiteral("SEQUENCES"), Object.Params(true), [&Object](const rtl::TDataSet& data) {
        // The DROP is written inside the row callback, so it appears only when the sequence was
        // found. Moving it in front of the query would leave a DROP without a CREATE for a missing
        // sequence.
        Object.Result += Object.Drop(QStringLiteral("SEQUENCE"), Object.Target) + FieldRawText(data, QStringLiteral("TEXT"));
        for (const char* name : {"MIN_VALUE", "MAX_VALUE", "LAST_NUMBER", "INCREMENT_BY", "CACHE_SIZE", "CYCLE_FLAG",
                                 "ORDER_FLAG"})
            Object.Attribute(QLatin1String(name), FieldText(data, QLatin1String(name)));
    });
    return Object.Result;
}

QString OraDatabaseLinkDDL(TOraObject& Object)
{
    Object.Prefix += QStringLiteral("DB_LINKS");
    // The link is named without an owner: a link cannot be created in another schema.
    const QString link = Object.BareTarget;
    // HOST ends up inside a quoted USING string, so it is trimmed and its quotes are doubled. A
    // link without a user name gets no CONNECT TO line, because the CASE yields null and Oracle
    // joins null as empty text.
    const QString sql =
        QStringLiteral("SELECT 'CREATE DATABASE LINK ' || :OBJ_NAME || chr(10) || case when USERNAME is not null "
                       "then '  CONNECT TO ' || USERNAME || chr(10) end || '  USING ''' || "
                       "replace(Trim(HOST), '''', '''''') || ''';' As TEXT, USERNAME, HOST, created FROM ") +
        Object.Prefix + QStringLiteral(" WHERE DB_LINK = :ObjectName") +
        (Object.SourceOwner.isEmpty() ? QString() : QStringLiteral(" AND OWNER=:Owner"));
    // OBJ_NAME is bound by hand to the name without owner, which is why Params(false) is used here
    // although the statement has :OBJ_NAME. The DROP in the callback uses the same name, so both
    // statements speak of one link.
    TBoundParams queryParams = Object.Params(false);
    queryParams.append({QStringLiteral("OBJ_NAME"), link});
    Object.WithDBAFallback(sql, QStringLiteral("DB_LINKS"), queryParams, [&](const rtl::TDataSet& data) {
        Object.Result += Object.Drop(QStringLiteral("DATABASE LINK"), link) + FieldRawText(data, QStringLiteral("TEXT"));
        Object.Attribute(QStringLiteral("CREATED"), FieldText(data, QStringLiteral("CREATED")));
        Object.Attribute(QStringLiteral("USERNAME"), FieldText(data, QStringLiteral("USERNAME")));
        Object.Attribute(QStringLiteral("HOST"), FieldText(data, QStringLiteral("HOST")));
    });
    return Object.Result;
}

// ---- PROFILE --------------------------------------------------------------------------------

QString OraProfileDDL(TOraObject& Object)
{
    Object.Result = Object.Drop(QStringLiteral("PROFILE"), Object.Target) + oraSectionLine("Create profile");
    Object.Prefix += QStringLiteral("PROFILES");
    // Profiles have no owner, so only the name is bound. Both queries below share this list.
    const TBoundParams queryParams{{QStringLiteral("ObjectName"), Object.SourceObject}};
    Object.Guarded({[&] {
        // The statement grows in a separate string and joins Result only after the last row. If
        // the query throws halfway, no half-written CREATE PROFILE is left in the script.
        QString text = QStringLiteral("CREATE PROFILE ") + Object.Target;
        bool limits = false;
        ForEachRow(Object.Dataset,
                   QStringLiteral("SELECT RESOURCE_NAME, LIMIT FROM ") + Object.Prefix +
                       QStringLiteral(" WHERE PROFILE = :ObjectName"),
                   queryParams, [&](const rtl::TDataSet& data) {
                       // The word LIMIT comes once, before the first resource. A row
                       // SESSIONS_PER_USER with limit 2 gives "CREATE PROFILE P LIMIT", then "
                       // SESSIONS_PER_USER 2"; with no rows the word is left out altogether.
                       if (!limits)
                           text += QStringLiteral(" LIMIT\r\n");
                       limits = true;
                       const QString resource = FieldText(data, QStringLiteral("RESOURCE_NAME"));
                       const QString limit = FieldText(data, QStringLiteral("LIMIT"));
                       text += QStringLiteral("  ") + resource + u' ' + limit + QStringLiteral("\r\n");
                       Object.Attribute(resource, limit);
                   });
        // Each limit ends with a line break, so the text is trimmed first to put the semicolon
        // right behind the last limit.
        Object.Result =
            rtl::TrimRight(Object.Result + text) + QStringLiteral(";\r\n") + Object.Separator + QStringLiteral("\r\n");
        // This part shares one guarded step with the profile itself: an exception from the first
        // query leaves the lambda, and no ALTER USER is written for a profile whose CREATE is
        // absent.
        Object.Section(QStringLiteral("Add users to profile"));
        ForEachRow(Object.Dataset, QStringLiteral("SELECT username FROM DBA_USERS WHERE profile = :ObjectName"),
                   queryParams, [&Object](const rtl::TDataSet& data) {
                       Object.Result += QStringLiteral("ALTER USER ") + OraQuoteName(FieldText(data, 0), true) +
                                        QStringLiteral(" PROFILE ") + Object.Target + u';' + Object.Separator +
                                        QStringLiteral("\r\n");
                   });
    }});
    return Object.Result;
}

// ---- Stored code ------------------------------------------------------------------------------

namespace {

// Where the source name stands in a line of code: as a quoted name, or as a whole
// word (case ignored unless the name needs quotes). -1 when it does not.
qsizetype findSourceName(const TOraObject& object, const QString& line, qsizetype& length)
{
    const QString& name = object.SourceObject;
    // The quoted form must be tried first. A quote is no name character, so the plain search would
    // also match inside "EMP", and the replacement would then land between the old quotes.
    const QString quoted = EncloseIdentifier(name, ddORA);
    if (const qsizetype at = line.indexOf(quoted); at >= 0) {
        length = quoted.size();
        return at;
    }
    // Oracle folds unquoted names to upper case, so EMP is also found as emp or Emp in the code. A
    // name that holds lower case letters or needs quotes is a different object in any other
    // spelling and must match exactly.
    const Qt::CaseSensitivity cs =
        OraNeedsQuoting(name) || name != name.toUpper() ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // The search moves on one character after each match that is only part of a longer name: for
    // EMP, both EMP_LOG and TEMP are passed over, as is EMP$X because of the extra characters. The
    // start and the end of the line count as word borders.
    for (qsizetype at = line.indexOf(name, 0, cs); at >= 0; at = line.indexOf(name, at + 1, cs)) {
        const qsizetype end = at + name.size();
        const bool wordStart = at == 0 || !IsNameChar(line[at - 1], oraNameExtra);
        const bool wordEnd = end >= line.size() || !IsNameChar(line[end], oraNameExtra);
        if (wordStart && wordEnd) {
            length = name.size();
            return at;
        }
    }
    return -1;
}

// The source name in the line replaced: after a "." by the bare target name, else by
// Replacement. A line that does not name the source stays as it is.
QString renamed(const TOraObject& object, const QString& line, const QString& replacement)
{
    qsizetype length = 0;
    const qsizetype at = findSourceName(object, line, length);
    if (at < 0)
        return line;
    QString result = line;
    // Only the first place found is changed. With EMP renamed to HR2.EMP2, "procedure EMP" becomes
    // "procedure HR2.EMP2", but "procedure HR.EMP" becomes "procedure HR.EMP2", since a full
    // target after the dot would give a name of three parts. The test at > 0 keeps the look at the
    // previous character inside the line.
    result.replace(at, length, at > 0 && line[at - 1] == u'.' ? object.BareTarget : replacement);
    return result;
}

// Reads the trigger from its own view, for the text, the attributes or both. It relies on
// OraStoredCodeDDL having already added SOURCE to Prefix, which is swapped here for TRIGGERS.
void trigger(TOraObject& object)
{
    object.Prefix.replace(QStringLiteral("SOURCE"), QStringLiteral("TRIGGERS"));
    // The first letter of trigger_type is enough to tell the timing: "BEFORE EACH ROW" gives
    // BEFORE and "AFTER STATEMENT" gives AFTER. The expression is used twice, in the header and in
    // the TRIGGERING_EVENT attribute, so both show the same wording.
    const QString decodeType =
        QStringLiteral("decode(substr(trigger_type, 1, 1 ), 'A', 'AFTER', 'B', 'BEFORE', 'I', 'INSTEAD OF' )");
    // Rebuilds the header that stands before the trigger body. For a row trigger instr finds EACH
    // ROW and the line FOR EACH ROW is written; for a statement trigger instr is 0, decode gives
    // null and only the line break remains. The table name is quoted in the script so that its
    // case is kept.
    const QString sql =
        QStringLiteral("SELECT 'CREATE OR REPLACE TRIGGER ' || :OBJ_NAME || chr(10) || ' ' || ") + decodeType +
        QStringLiteral(" || ' ' || triggering_event || chr(10) || ' ON ' || ") +
        (object.SourceOwner.isEmpty() ? QString() : QStringLiteral(":OwnerPrefix || ")) +
        QStringLiteral("'\"' || table_name || '\"' || chr(10) || ' ' || referencing_names || chr(10) || ' ' || "
                       "decode(instr(trigger_type, 'EACH ROW' ), 0, null, 'FOR EACH ROW' ) || chr(10) AS TEXT, "
                       "trigger_body, status, referencing_names, BASE_OBJECT_TYPE, trigger_type, action_type, ") +
        decodeType + QStringLiteral(" || ' ' || triggering_event as triggering_event FROM ") + object.Prefix +
        QStringLiteral(" WHERE trigger_name = :ObjectName") +
        (object.SourceOwner.isEmpty() ? QString() : QStringLiteral(" AND OWNER=:Owner"));
    TBoundParams queryParams = object.Params(true);
    // OwnerPrefix is bound under the same condition that put :OwnerPrefix into the statement. The
    // two tests must stay alike, or a placeholder and its value would no longer pair up.
    if (!object.SourceOwner.isEmpty())
        queryParams.append({QStringLiteral("OwnerPrefix"), EncloseIdentifier(object.SourceOwner, ddORA) + u'.'});
    object.WithDBAFallback(sql, QStringLiteral("TRIGGERS"), queryParams, [&object](const rtl::TDataSet& data) {
        // Text that is already in Result came from the source lines and is kept; this row then
        // supplies only the attributes. Without the test the trigger would be written twice.
        if (object.Result.isEmpty())
            object.Result +=
                FieldRawText(data, QStringLiteral("TEXT")) + FieldRawText(data, QStringLiteral("TRIGGER_BODY"));
        for (const char* name :
             {"TRIGGERING_EVENT", "BASE_OBJECT_TYPE", "REFERENCING_NAMES", "TRIGGER_TYPE", "ACTION_TYPE"})
            object.Attribute(QLatin1String(name), FieldText(data, QLatin1String(name)));
        object.Attribute(QStringLiteral("TRIGGER_STATUS"), FieldText(data, QStringLiteral("STATUS")));
    });
}

} // namespace

// Writes stored code from its source lines. The first line gets the CREATE words and the target
// name, the last line gets the bare target name, and the lines between are copied unchanged.
// Packages and types then add their body through a second request, and grants come last.
QString OraStoredCodeDDL(TOraObject& Object)
{
    const QString& type = Object.ObjectType;
    Object.Prefix += QStringLiteral("SOURCE");
    const QString sql = QStringLiteral("SELECT LINE, TEXT FROM ") + Object.Prefix +
                        QStringLiteral(" WHERE NAME=:ObjectName AND TYPE=:ObjectType") +
                        (Object.SourceOwner.isEmpty() ? QString() : QStringLiteral(" AND OWNER=:Owner")) +
                        QStringLiteral(" ORDER BY LINE");
    TBoundParams queryParams = Object.Params(false);
    queryParams.append({QStringLiteral("ObjectType"), type});
    // The code names its target where the target is another object or is written
    // with its owner.
    const bool rename = !Object.SameName || Object.TargetQualified;
    const bool java = type == u"JAVA SOURCE";
    try {
        QStringList lines;
        // Holds the index of the row numbered 1, or -1 when the query returned no such row, in
        // which case no CREATE header is added.
        qsizetype first = -1;
        ForEachRow(Object.Dataset, sql, queryParams, [&](const rtl::TDataSet& data) {
            if (FieldText(data, QStringLiteral("LINE")) == u"1")
                first = lines.size();
            lines << FieldRawText(data, QStringLiteral("TEXT"));
        });
        if (first >= 0) {
            QString& line = lines[first];
            // Java source does not name itself in a header line, so the complete CREATE with the
            // target name goes in front and the code is not searched for the name.
            if (java) {
                line.prepend(QStringLiteral("CREATE OR REPLACE AND COMPILE JAVA SOURCE NAMED ") + Object.Target +
                             QStringLiteral(" AS\r\n"));
            } else {
                if (rename)
                    line = renamed(Object, line, Object.Target);
                // The dictionary keeps the code without its CREATE words: "procedure EMP" becomes
                // "CREATE OR REPLACE procedure EMP". The test avoids doubling them if the line
                // does begin with CREATE.
                if (!line.toUpper().startsWith(u"CREATE"))
                    line.prepend(QStringLiteral("CREATE OR REPLACE "));
            }
        }
        // The last line usually closes the unit, as in "END EMP;", where PL/SQL allows only a name
        // without owner, hence the bare target. Code of a single line is left out here because its
        // header has already been renamed above.
        if (lines.size() > 1 && !java && rename)
            lines.last() = renamed(Object, lines.last(), Object.BareTarget);
        // The stored lines bring their own line breaks, so they are joined with nothing between
        // them. Result is touched only here, after all rows were read, so a failed query adds
        // nothing to it and the trigger branch can still see it as empty.
        Object.Result += lines.join(QString());
    } catch (const std::exception& e) {
        if (IsConnectionFailure(e))
            throw;
        // A trigger's text comes from its own view too.
        if (type != u"TRIGGER") {
            Object.FailWhole();
            return Object.Result;
        }
    }
    // The trigger's own view is read when the source gave no text, and also when the text is there
    // but the request wants attributes, which the source lines do not hold.
    if (type == u"TRIGGER" && (Object.Result.isEmpty() || Object.Request.Attributes))
        trigger(Object);
    // The body is a separate object in Oracle and is generated by a full second request with the
    // same target, separator and options. Its type, such as PACKAGE BODY, does not match this
    // test, so the nesting stops after one level. A unit whose own query failed has returned
    // before this point and gets no body.
    if (type == u"PACKAGE" || type == u"TYPE") {
        TObjectDDLRequest body;
        body.Drv = Object.Request.Drv;
        body.ObjectType = type + QStringLiteral(" BODY");
        body.TargetName = Object.Target;
        body.SourceName = OraQualifiedName(Object.SourceOwner, Object.SourceObject);
        body.Separator = Object.Separator;
        body.Options = Object.Request.Options;
        Object.Result += Object.Separator + QStringLiteral("\r\n") + OraGenerateObjectDDL(Object.Dataset, body);
    }
    // Privileges are granted on the unit and not on its body, so the nested body request skips
    // this part and the grants appear once, after the body.
    if (Object.On(&TDDLOptions::IncludeGrants) && !type.contains(u" BODY") && !java && type != u"TRIGGER") {
        // The separator must follow the closing semicolon directly, so "END;" with trailing line
        // breaks is trimmed before it is added. Text without a final semicolon, including empty
        // text, is left as it is.
        if (Object.Result.trimmed().endsWith(u';'))
            Object.Result = rtl::TrimRight(Object.Result) + Object.Separator + QStringLiteral("\r\n");
        Object.ObjectGrants();
    }
    return Object.Result;
}

// ---- DIRECTORY, ROLE and USER ------------------------------------------------------------

QString OraDirectoryDDL(TOraObject& Object)
{
    // Directories belong to SYS: there is no USER_ view of them.
    Object.Prefix = QStringLiteral("SYS.ALL_DIRECTORIES");
    Object.Result = Object.Drop(QStringLiteral("DIRECTORY"), Object.Target) + oraSectionLine("Create directory");
    // The path becomes a quoted literal in the script, so quotes inside it are doubled. The plain
    // path is selected a second time for the attribute.
    const QString sql =
        QStringLiteral("SELECT 'CREATE OR REPLACE DIRECTORY ' || :OBJ_NAME || Chr(10)||'as'||Chr(10)||''''||"
                       "replace(DIRECTORY_PATH,'''','''''')||''''||';' AS TEXT, DIRECTORY_PATH FROM ") +
        Object.Prefix + QStringLiteral(" WHERE DIRECTORY_NAME = :ObjectName") +
        (Object.SourceOwner.isEmpty() ? QString() : QStringLiteral(" AND OWNER=:Owner"));
    const bool written = ownStatement(Object, sql, [&Object](const rtl::TDataSet& data) {
        Object.Result += Object.StatementLine(data);
        Object.Attribute(QStringLiteral("DIRECTORY_PATH"), FieldText(data, QStringLiteral("DIRECTORY_PATH")));
    });
    // After a failure the script ends with the guard text, and grants on a directory it does not
    // create would have no object to refer to.
    if (written && Object.On(&TDDLOptions::IncludeGrants))
        Object.ObjectGrants();
    return Object.Result;
}

QString OraRoleDDL(TOraObject& Object)
{
    Object.Prefix += QStringLiteral("ROLES");
    Object.Result = Object.Drop(QStringLiteral("ROLE"), Object.Target) + oraSectionLine("Create role");
    // Here :PASSWORD stands inside an SQL literal, so it is no bind variable of this query. It
    // reaches the script as written, as a placeholder to fill in when the script runs. Roles that
    // need no password get the bare CREATE ROLE.
    const QString sql = QStringLiteral("SELECT 'CREATE ROLE ' || :OBJ_NAME || decode(PASSWORD_REQUIRED, 'YES', "
                                       "Chr(10)||'  IDENTIFIED BY :PASSWORD', '')||';'FROM ") +
                        Object.Prefix + QStringLiteral(" WHERE role = :ObjectName");
    // The order of the two tests matters: ownStatement has to run even when grants are not wanted,
    // because it writes the CREATE ROLE.
    if (!ownStatement(Object, sql, [&Object](const rtl::TDataSet& data) { Object.Result += Object.StatementLine(data); }) ||
        !Object.On(&TDDLOptions::IncludeGrants))
        return Object.Result;
    // In this and the next three queries, decode without a default gives null for a grant that
    // cannot be passed on, and Oracle joins null as empty text: "GRANT A TO B;" instead of "GRANT
    // A TO B WITH ADMIN OPTION;". The fixed ORDER BY keeps scripts of the same role comparable.
    Object.LinesSection(QStringLiteral("Grant role privileges"),
                        QStringLiteral("SELECT 'GRANT '||rp.granted_role||' TO ' || :OBJ_NAME || "
                                       "decode(rp.ADMIN_OPTION, 'YES', ' WITH ADMIN OPTION')||';' as TEXT FROM "
                                       "sys.dba_roles r, sys.dba_role_privs rp WHERE r.role = rp.grantee AND grantee = "
                                       ":ObjectName ORDER BY rp.granted_role"));
    Object.LinesSection(QStringLiteral("Grant system privileges"),
                        QStringLiteral("SELECT 'GRANT '||sp.privilege||' TO ' || :OBJ_NAME || decode(sp.ADMIN_OPTION, "
                                       "'YES', ' WITH ADMIN OPTION')||';' as TEXT FROM dba_roles r, dba_sys_privs sp "
                                       "WHERE r.role = sp.grantee AND grantee = :ObjectName ORDER BY sp.privilege"));
    Object.LinesSection(QStringLiteral("Grant object privileges"),
                        QStringLiteral("SELECT 'GRANT '||rp.privilege||' ON '||rp.OWNER||'.'||rp.TABLE_NAME||' TO "
                                       "' || :OBJ_NAME || DECODE(GRANTABLE,'YES',' WITH GRANT OPTION')||';' as TEXT "
                                       "FROM sys.dba_roles r, sys.dba_tab_privs rp WHERE r.role = rp.grantee AND "
                                       "rp.grantee = :ObjectName ORDER BY rp.owner, rp.table_name, rp.privilege"));
    // Each row covers one column, so a privilege on two columns gives two statements, for example
    // "GRANT UPDATE (SAL) ON HR.EMP TO R;".
    Object.LinesSection(QStringLiteral("Grant column privileges"),
                        QStringLiteral("SELECT 'GRANT '||rp.privilege||' ('||column_name||') ON '||owner||'.'||"
                                       "table_name||' TO ' || :OBJ_NAME || DECODE(grantable, 'YES', ' WITH GRANT "
                                       "OPTION')||';' as TEXT FROM sys.dba_roles r, sys.dba_col_privs rp WHERE r.role "
                                       "= rp.grantee AND rp.grantee = :ObjectName ORDER BY rp.owner, rp.table_name, "
                                       "rp.column_name"));
    return Object.Result;
}

namespace {

// Shared by the DBA query and the reduced query for the connected user. The latter does not select
// the profile column, so withProfile must be false there.
void userRow(TOraObject& object, const rtl::TDataSet& data, bool withProfile)
{
    object.Result += object.StatementLine(data);
    object.Attribute(QStringLiteral("CREATED"), FieldText(data, QStringLiteral("created")));
    object.Attribute(QStringLiteral("DEFAULT_TABLESPACE"), FieldText(data, QStringLiteral("default_tablespace")));
    object.Attribute(QStringLiteral("TEMPORARY_TABLESPACE"), FieldText(data, QStringLiteral("temporary_tablespace")));
    if (withProfile)
        object.Attribute(QStringLiteral("PROFILE"), FieldText(data, QStringLiteral("profile")));
    object.Attribute(QStringLiteral("STATUS"), FieldText(data, QStringLiteral("ACCOUNT_STATUS")));
    object.Attribute(QStringLiteral("LOCK_DATE"), FieldText(data, QStringLiteral("LOCK_DATE")));
    object.Attribute(QStringLiteral("EXPIRY_DATE"), FieldText(data, QStringLiteral("EXPIRY_DATE")));
}

// The CREATE USER statement; false when the script ends with the guard.
bool createUser(TOraObject& object)
{
    // The fallback below edits this text by search and replace. Any change to the profile part,
    // its spacing or the select list has to be repeated in those search strings, or they will no
    // longer match. As with roles, :PASSWORD is plain output and not a bind.
    const QString sql =
        QStringLiteral("SELECT 'CREATE USER ' || :OBJ_NAME || Chr(10)||'  IDENTIFIED BY :PASSWORD'||Chr(10)||'  DEFAULT "
                       "TABLESPACE '||default_tablespace||Chr(10)||'  TEMPORARY TABLESPACE '||"
                       "temporary_tablespace||Chr(10)||'  PROFILE '||profile||';' as TEXT, default_tablespace, "
                       "temporary_tablespace, profile, created, account_status, lock_date, expiry_date FROM ") +
        object.Prefix + QStringLiteral(" WHERE username = :ObjectName");
    try {
        WithFirstRow(object.Dataset, sql, object.Params(true),
                     [&object](const rtl::TDataSet& data) { userRow(object, data, true); });
        return true;
    } catch (const std::exception& e) {
        if (IsConnectionFailure(e))
            throw;
        // ORA-00942: without the DBA views only the connected user can be read.
        if (!IsDatabaseErrorNumber(e, 942)) {
            object.FailWhole();
            return false;
        }
    }
    try {
        // The USER_ view shows only the session's own account, so this way is open only if the
        // requested user is the connected one. Asking for the current user is inside the try
        // because it can fail as well.
        if (object.SourceObject.compare(OraGetCurrentUser(object.Dataset), Qt::CaseInsensitive) == 0) {
            QString own = sql;
            // Turns SYS.DBA_USERS into SYS.USER_USERS, which has no profile column. The next two
            // replacements therefore take the column out of the select list and put a fixed text
            // in its place, so the script shows PROFILE '?' for the reader to complete.
            own.replace(QStringLiteral("SYS.DBA_"), QStringLiteral("SYS.USER_"));
            own = rtl::StringReplace(own, QStringLiteral(", profile"), QString(), rtl::ReplaceFlag::IgnoreCase);
            own = rtl::StringReplace(own, QStringLiteral("PROFILE '||profile||';' as TEXT, "),
                                     QStringLiteral("PROFILE ''?'';' as TEXT, "), rtl::ReplaceFlag::IgnoreCase);
            WithFirstRow(object.Dataset, own, object.Params(true),
                         [&object](const rtl::TDataSet& data) { userRow(object, data, false); });
            return true;
        }
    } catch (const std::exception& e) {
        if (IsConnectionFailure(e))
            throw;
        object.FailWhole();
        return false;
    }
    // Another user's definition cannot be read without the DBA views, so the guard text stands in
    // for the statement. The creation date is still fetched as an attribute, because ALL_USERS is
    // readable by ordinary accounts.
    object.FailWhole();
    try {
        WithFirstRow(object.Dataset, QStringLiteral("SELECT CREATED FROM SYS.ALL_USERS WHERE username = :ObjectName"),
                     object.Params(false), [&object](const rtl::TDataSet& data) {
                         object.Attribute(QStringLiteral("CREATED"), FieldText(data, 0));
                     });
    } catch (const std::exception& e) {
        if (IsConnectionFailure(e))
            throw;
        // The comment alone stands for the user.
    }
    // The caller must not go on to the grants, even if the creation date was found.
    return false;
}

} // namespace

QString OraUserDDL(TOraObject& Object)
{
    Object.Prefix += QStringLiteral("USERS");
    Object.Result = Object.Drop(QStringLiteral("USER"), Object.Target) + oraSectionLine("Create user");
    // createUser runs first because it writes the statement; a false result means that Result
    // already ends with the guard text.
    if (!createUser(Object) || !Object.On(&TDDLOptions::IncludeGrants))
        return Object.Result;
    // Roles are granted before the default roles are set at the end of the script. Oracle rejects
    // a default role that has not been granted to the user, so this order must stay.
    Object.LinesSection(QStringLiteral("Grant roles"),
                        QStringLiteral("SELECT 'GRANT '||granted_role||' TO ' || :OBJ_NAME || decode(ADMIN_OPTION, "
                                       "'YES', ' WITH ADMIN OPTION')||';' as TEXT FROM sys.dba_role_privs WHERE "
                                       "grantee = :ObjectName ORDER BY granted_role"));
    Object.LinesSection(QStringLiteral("Grant system privileges"),
                        QStringLiteral("SELECT 'GRANT '||privilege||' TO ' || :OBJ_NAME || decode(ADMIN_OPTION, 'YES', "
                                       "' WITH ADMIN OPTION')||';' as TEXT FROM sys.dba_sys_privs WHERE grantee = "
                                       ":ObjectName ORDER BY privilege"));
    Object.LinesSection(QStringLiteral("Grant object privileges"),
                        QStringLiteral("SELECT 'GRANT '||privilege||' ON '||owner||'.'||table_name||' TO "
                                       "' || :OBJ_NAME || ';' as TEXT FROM sys.dba_tab_privs WHERE grantee = "
                                       ":ObjectName ORDER BY owner, table_name, privilege"));
    Object.LinesSection(QStringLiteral("Grant column privileges"),
                        QStringLiteral("SELECT 'GRANT '||privilege||' ('||column_name||') ON '||owner||'.'||"
                                       "table_name||' TO ' || :OBJ_NAME || DECODE(grantable, 'YES', ' WITH GRANT "
                                       "OPTION')||';' as TEXT FROM sys.dba_col_privs WHERE grantee = :ObjectName "
                                       "ORDER BY owner, table_name, column_name"));
    Object.Section(QStringLiteral("Set default roles"));
    Object.Guarded({[&] {
        // All default roles are collected first and written as one statement, since every ALTER
        // USER ... DEFAULT ROLE replaces the list set before it. CONNECT and RESOURCE give
        // "DEFAULT ROLE CONNECT, RESOURCE;", whereas two statements would leave only the second
        // role. Without default roles no ALTER USER is written.
        QStringList roles;
        ForEachRow(Object.Dataset,
                   QStringLiteral("SELECT granted_role as TEXT FROM sys.dba_role_privs WHERE grantee = "
                                  ":ObjectName and default_role = 'YES'"),
                   Object.Params(false),
                   [&roles](const rtl::TDataSet& data) { roles << OraQuoteName(FieldText(data, 0), true); });
        if (!roles.isEmpty())
            Object.Result += QStringLiteral("ALTER USER ") + Object.Target + QStringLiteral("\r\n  DEFAULT ROLE ") +
                             roles.join(QStringLiteral(", ")) + u';' + Object.Separator + QStringLiteral("\r\n");
    }});
    return Object.Result;
}
