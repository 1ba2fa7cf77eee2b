// The PostgreSQL object DDL generator's branch for roles and users: CREATE ROLE with
// the role's attributes and settings, and with grants asked for, every grant that
// places the role in the database.

#include "dialects/xrUtils_PGSQL_Generator.h"
#include "platform/rtl/rtlStrUtils.h"
#include "xrcommon/xrStrUtils.h"

namespace {

// The role's own statement, its attribute lines and its settings. A role the catalog
// does not hold raises "ROLE name not found" (or USER); a failing query reaches the
// caller.
QString roleStatement(const TPGObject& object, const QString& role)
{
    rtl::TDataSet& data = object.Dataset;
    // The guard spans the whole function because the single row is read until the settings are
    // written. The same object.Dataset is reopened by every grant section afterwards.
    const TCloseOnExit closer(data);
    // The catalog is searched by SourceObject, bound unquoted, while the generated text uses role,
    // which the caller quoted from TargetObject. With source app and target app2 the attributes of
    // app are written as CREATE ROLE app2. The cast of rolconfig to text yields the braced array
    // form that is unpacked further down.
    OpenCatalogQuery(data,
                     QStringLiteral("SELECT rolcanlogin, rolsuper, rolinherit, rolcreatedb, rolcreaterole, "
                                    "rolreplication, rolvaliduntil, to_char(rolvaliduntil, 'yyyy-mm-dd hh24:mi:ss') AS "
                                    "rolvaliduntil_chr, rolconnlimit, rolconfig::text as rolconfig FROM "
                                    "pg_catalog.pg_roles WHERE rolname = :RoleName"),
                     {{QStringLiteral("RoleName"), object.SourceObject}});
    data.First();
    if (data.Eof())
        RaiseObjectNotFound(object.ObjectType, PGQuoteRoleName(object.SourceObject));
    // Reads the current row through the captured dataset, so it works only after First() and while
    // the dataset is open. Both outcomes are spelled out, so a false rolcanlogin gives NOLOGIN and
    // the script does not lean on the server's defaults for CREATE ROLE.
    auto flag = [&data](const char* field, const char* yes, const char* no) {
        return QLatin1String(FieldFlag(data, QLatin1String(field)) ? yes : no);
    };
    const QString& type = object.ObjectType;
    // Whatever the drop options produce has to come first in the script, ahead of the CREATE ROLE
    // that reuses the name.
    QString result = PGDropStatement({}, role, type, object.Request.Options, object.Separator(), false);
    // The statement is CREATE ROLE for a USER as well; what sets a login apart is the LOGIN
    // keyword taken from rolcanlogin.
    result += QStringLiteral("CREATE ROLE ") + role + u' ' + flag("rolcanlogin", "LOGIN", "NOLOGIN") +
              QStringLiteral("\r\n  ") + flag("rolsuper", "SUPERUSER", "NOSUPERUSER") + u' ' +
              flag("rolinherit", "INHERIT", "NOINHERIT") + u' ' + flag("rolcreatedb", "CREATEDB", "NOCREATEDB") +
              u' ' + flag("rolcreaterole", "CREATEROLE", "NOCREATEROLE") + u' ' +
              flag("rolreplication", "REPLICATION", "NOREPLICATION");
    // The password is never read: the placeholder stops an unedited script here and
    // takes a value from psql -v PASSWORD=... or an edit.
    if (type == u"USER" && object.Request.MaskPasswords)
        result += QStringLiteral("\r\n  PASSWORD :PASSWORD");
    // A role without an expiry has a null here, which reads as empty text and drops the clause.
    // The to_char form is used so the literal does not follow the session's date style.
    const QString validUntil = FieldText(data, QStringLiteral("rolvaliduntil_chr"));
    if (!validUntil.isEmpty())
        result += QStringLiteral("\r\n  VALID UNTIL ") + SQLStringLiteral(validUntil, ddPGSQL);
    // PostgreSQL stores -1 for no limit, which is also what CREATE ROLE assumes, so the clause is
    // left out. A limit of 0 is a real restriction and is still written as CONNECTION LIMIT 0.
    const QString limit = FieldText(data, QStringLiteral("rolconnlimit"));
    if (limit != u"-1")
        result += QStringLiteral("\r\n  CONNECTION LIMIT ") + limit;
    // The optional clauses above each start with their own line break, so the separator lands
    // right after the last one written and ends CREATE ROLE before any ALTER ROLE follows.
    result += object.Separator() + QStringLiteral("\r\n");
    const std::pair<const char*, const char*> attributes[] = {
        {"LOGIN", "rolcanlogin"},         {"SUPERUSER", "rolsuper"},        {"INHERIT", "rolinherit"},
        {"CREATEDB", "rolcreatedb"},      {"CREATEROLE", "rolcreaterole"}, {"REPLICATION", "rolreplication"},
        {"VALID UNTIL", "rolvaliduntil"}, {"CONNECTION LIMIT", "rolconnlimit"}};
    // Attributes are reported as the catalog's own text, not as the keywords of the script, and
    // without the filters used above: a connection limit of -1 is reported although the statement
    // omits it.
    for (const auto& [name, field] : attributes)
        object.Attribute(QLatin1String(name), FieldText(data, QLatin1String(field)));
    const QString settings = RemoveEnclosingChars(FieldText(data, QStringLiteral("rolconfig")), u'{', u'}');
    // A role with no settings has no equals sign in this text, so neither attributes nor ALTER
    // ROLE statements are added.
    if (settings.contains(u'=')) {
        // CREATE ROLE has no clause for settings, so each item becomes a statement of its own. For
        // a role named app, the item work_mem=64MB ends up as ALTER ROLE app SET work_mem='64MB'.
        for (const QString& item : PGSplitOptionItems(settings)) {
            // The attribute list is optional in the request; when it is null the item still goes
            // into the script.
            if (object.Request.Attributes)
                object.Request.Attributes->Add(item);
            QString name, value;
            PGSplitOptionItem(item, name, value);
            const QString lower = value.toLower();
            // A search_path value is a list of schemas, and quoting it whole would turn the list
            // into one schema name. The comparisons ignore case, but the value is written with the
            // case it was stored in.
            const bool bare = name.toLower() == u"search_path" || lower == u"off" || lower == u"on" ||
                              lower == u"default";
            result += QStringLiteral("ALTER ROLE ") + role + QStringLiteral(" SET ") + name + u'=' +
                      (bare ? value : SQLStringLiteral(value, ddPGSQL)) + object.Separator() + QStringLiteral("\r\n");
        }
    }
    return result;
}

// One grant section: its title, then one statement per row of the query.
using TRowStatement = std::function<QString(const rtl::TDataSet&)>;
// A null title adds no heading, so the statements continue the section before. The statement
// callback returns text without a separator, since the loop adds it, and must only read the
// current row: moving the dataset would skip grants.
QString pgGrantSection(const TPGObject& object, const char* title, const QString& sql, const TBoundParams& params,
                       const TRowStatement& statement)
{
    QString result = title ? PGSectionLine(QLatin1String(title)) : QString();
    rtl::TDataSet& data = object.Dataset;
    RunGuardedSection(result, data, {[&] {
                          // Rows are collected in a local string and appended only once the loop
                          // has finished. If the query or a callback throws halfway, result still
                          // holds just the title and no partial list of grants.
                          QString text;
                          const TCloseOnExit closer(data);
                          OpenCatalogQuery(data, sql, params);
                          for (data.First(); !data.Eof(); data.Next())
                              text += statement(data) + object.Separator() + QStringLiteral("\r\n");
                          result += text;
                      }});
    return result;
}

QString withGrantOption(const rtl::TDataSet& data, const char* field)
{
    // Accepts the text YES as well as a boolean column, so one helper serves both the aclexplode
    // queries here and those built by the shared privilege functions.
    return FieldText(data, QLatin1String(field)) == u"YES" || FieldFlag(data, QLatin1String(field))
               ? QStringLiteral(" WITH GRANT OPTION")
               : QString();
}

// Runs the sections one after another on the shared dataset; each must be finished before the next
// opens its query. Rows are found by SourceObject, while role, already quoted, is only pasted into
// the output.
QString roleGrants(const TPGObject& object, const QString& role)
{
    const TBoundParams params{{QStringLiteral("RoleName"), object.SourceObject}};
    // In this join b is the role being granted and r the member that receives it. The two sections
    // below differ only in which side is fixed. If app belongs to readers and bob belongs to app,
    // the first writes GRANT readers TO app and the second GRANT app TO bob.
    const QString memberships = QStringLiteral(
        "SELECT m.admin_option, b.rolname as granted_role, r.rolname as grantee FROM pg_catalog.pg_auth_members m JOIN "
        "pg_catalog.pg_roles b ON (m.roleid = b.oid) JOIN pg_catalog.pg_roles r on (m.member = r.oid) ");
    auto admin = [](const rtl::TDataSet& data) {
        return FieldFlag(data, QStringLiteral("admin_option")) ? QStringLiteral(" WITH ADMIN OPTION") : QString();
    };
    QString result = pgGrantSection(
        object, "Grant roles", memberships + QStringLiteral("WHERE r.rolname = :RoleName ORDER BY b.rolname"), params,
        [&](const rtl::TDataSet& data) {
            return QStringLiteral("GRANT ") + PGQuoteRoleName(FieldText(data, QStringLiteral("granted_role"))) +
                   QStringLiteral(" TO ") + role + admin(data);
        });
    result += pgGrantSection(
        object, "Grant role privileges", memberships + QStringLiteral("WHERE b.rolname = :RoleName ORDER BY r.rolname"),
        params, [&](const rtl::TDataSet& data) {
            return QStringLiteral("GRANT ") + role + QStringLiteral(" TO ") +
                   PGQuoteRoleName(FieldText(data, QStringLiteral("grantee"))) + admin(data);
        });
    // Only what the access lists grant the role itself: privileges through PUBLIC or
    // ownership need no statement.
    result += pgGrantSection(
        object, "Grant usage",
        QStringLiteral("SELECT s.srvname, a.is_grantable FROM pg_catalog.pg_foreign_server s, "
                       "pg_catalog.aclexplode(s.srvacl) a JOIN pg_catalog.pg_roles r ON r.oid = a.grantee WHERE "
                       "a.privilege_type = 'USAGE' AND r.rolname = :RoleName AND a.grantee <> a.grantor ORDER BY "
                       "s.srvname"),
        params, [&](const rtl::TDataSet& data) {
            return QStringLiteral("GRANT USAGE ON FOREIGN SERVER ") + PGQuoteName(FieldText(data, 0), {}, true) +
                   QStringLiteral(" TO ") + role + withGrantOption(data, "is_grantable");
        });
    // aclexplode returns a row per privilege, so a role with both rights on a schema gets two
    // statements, create before usage. A schema with a null access list yields no rows. Comparing
    // grantee with grantor leaves out the entries an owner holds from itself.
    result += pgGrantSection(
        object, "Grant schema usage and create",
        QStringLiteral("SELECT n.nspname AS schema_name, lower(a.privilege_type) AS privilege, a.is_grantable FROM "
                       "pg_catalog.pg_namespace n, pg_catalog.aclexplode(n.nspacl) a JOIN pg_catalog.pg_roles r ON "
                       "r.oid = a.grantee WHERE a.privilege_type IN ('USAGE', 'CREATE') AND r.rolname = :RoleName AND "
                       "a.grantee <> a.grantor ORDER BY 1, 2"),
        params, [&](const rtl::TDataSet& data) {
            return QStringLiteral("GRANT ") + FieldText(data, 1) + QStringLiteral(" ON SCHEMA ") +
                   PGQuoteName(FieldText(data, 0), {}, true) + QStringLiteral(" TO ") + role +
                   withGrantOption(data, "is_grantable");
        });
    // Every kind of object the defaults are for, each in its schema where it has one
    // (those for schemas have none); FOR ROLE names the role whose new objects get them
    // (defaclrole). The role's own entries are the defaults it has anyway.
    result += pgGrantSection(
        object, "Grant default object privileges",
        QStringLiteral("SELECT n.nspname, o.rolname, d.defaclobjtype, a.is_grantable, string_agg(a.privilege_type, "
                       "', ' ORDER BY a.n) FROM pg_catalog.pg_default_acl d JOIN pg_catalog.pg_roles o ON o.oid = "
                       "d.defaclrole LEFT JOIN pg_catalog.pg_namespace n ON n.oid = d.defaclnamespace, "
                       "pg_catalog.aclexplode(d.defaclacl) WITH ORDINALITY a(grantor, grantee, privilege_type, "
                       "is_grantable, n) JOIN pg_catalog.pg_roles r ON r.oid = a.grantee WHERE r.rolname = :RoleName "
                       "AND a.grantee <> a.grantor GROUP BY 1, 2, 3, 4 ORDER BY 1 NULLS FIRST, 2, 3, 4"),
        params, [&](const rtl::TDataSet& data) {
            // The LEFT JOIN leaves the schema null for defaults that apply to the whole database;
            // IN SCHEMA is then omitted, and NULLS FIRST puts those statements at the top.
            const QString schema = FieldText(data, 0);
            const QString kind = FieldText(data, 2);
            const QString objects = kind == u"r"   ? QStringLiteral("TABLES")
                                    : kind == u"S" ? QStringLiteral("SEQUENCES")
                                    : kind == u"f" ? QStringLiteral("FUNCTIONS")
                                    : kind == u"T" ? QStringLiteral("TYPES")
                                    : kind == u"n" ? QStringLiteral("SCHEMAS")
                                                   : QString();
            // Stops on a kind the mapping lacks, because the statement would otherwise end up with
            // nothing after ON. The exception also discards the rows already gathered for this
            // section.
            if (objects.isEmpty())
                throw rtl::Exception(
                    QStringLiteral("Default privileges on objects of kind '%1' are not known").arg(kind));
            // Field numbers follow the SELECT list. Privileges are joined in access list order,
            // and since is_grantable is part of the grouping, grantable and plain ones form
            // separate statements: INSERT, SELECT with the option and UPDATE without it give two.
            return QStringLiteral("ALTER DEFAULT PRIVILEGES FOR ROLE ") + PGQuoteRoleName(FieldText(data, 1)) +
                   (schema.isEmpty() ? QString() : QStringLiteral(" IN SCHEMA ") + PGQuoteName(schema, {}, true)) +
                   QStringLiteral(" GRANT ") + FieldText(data, 4) + QStringLiteral(" ON ") + objects +
                   QStringLiteral(" TO ") + role + withGrantOption(data, "is_grantable");
        });
    // A routine is named by its identity arguments, as the server spells their types;
    // its grants come from its access list, which every login reads.
    const QString routineKind = object.Version >= 11 ? QStringLiteral("ROUTINE") : QStringLiteral("FUNCTION");
    result += pgGrantSection(
        object, "Grant object privileges",
        QStringLiteral("SELECT privilege_type, is_grantable, routine_schema, routine_name, identity_args FROM (") +
            PGRoutinePrivilegesQuery(QStringLiteral(
                "AND a.grantee = (SELECT r.oid FROM pg_catalog.pg_roles r WHERE r.rolname = :RoleName)")) +
            QStringLiteral(") g ORDER BY routine_schema, routine_name, identity_args, privilege_type"),
        params, [&](const rtl::TDataSet& data) {
            // The argument list is already SQL text and goes in unquoted, as in app.calc(integer),
            // which picks the right overload. ROUTINE, available from PostgreSQL 11, also covers
            // procedures, which FUNCTION does not.
            return QStringLiteral("GRANT ") + FieldText(data, 0) + QStringLiteral(" ON ") + routineKind + u' ' +
                   PGQualifiedName(FieldText(data, 2), FieldText(data, 3)) + u'(' + FieldText(data, 4) +
                   QStringLiteral(") TO ") + role + withGrantOption(data, "is_grantable");
        });
    // This fragment is appended to a condition inside the shared queries, hence the leading AND,
    // and it depends on those queries using the alias gr for the grantee's role.
    const QString ofRole = QStringLiteral("AND gr.rolname = :RoleName ");
    // Table grants pass no title because they belong under the object privileges heading above,
    // yet they run as a separate guarded query.
    result += pgGrantSection(object, nullptr,
                           QStringLiteral("SELECT lower(privilege_type), table_schema, table_name, is_grantable FROM (") +
                               PGTablePrivilegesQuery({}, ofRole) +
                               QStringLiteral(") t ORDER BY table_schema, table_name, privilege_type"),
                           params, [&](const rtl::TDataSet& data) {
                               return QStringLiteral("GRANT ") + FieldText(data, 0) + QStringLiteral(" ON ") +
                                      PGQualifiedName(FieldText(data, 1), FieldText(data, 2)) + QStringLiteral(" TO ") +
                                      role + withGrantOption(data, "is_grantable");
                           });
    // Column rows are kept only where the role lacks the same privilege on the whole table: with
    // SELECT on the table and UPDATE on columns a and b, just update(a, b) is written. DISTINCT
    // keeps a column from being listed twice.
    result += pgGrantSection(
        object, "Grant column privileges",
        QStringLiteral("SELECT lower(cg.privilege_type), string_agg(pg_catalog.quote_ident(cg.column_name), ', ' ORDER "
                       "BY cg.attnum), cg.table_schema, cg.table_name, cg.is_grantable FROM (SELECT DISTINCT "
                       "c.table_oid, c.table_schema, c.table_name, c.grantee, c.privilege_type, c.is_grantable, "
                       "c.attnum, c.column_name FROM (") +
            PGColumnPrivilegesQuery({}, ofRole) + QStringLiteral(") c) cg LEFT JOIN (") +
            PGTablePrivilegesQuery({}, ofRole) +
            QStringLiteral(") tg ON (tg.table_oid = cg.table_oid AND tg.privilege_type = cg.privilege_type AND "
                           "tg.grantee = cg.grantee) WHERE tg.table_name IS NULL GROUP BY cg.grantee, "
                           "cg.privilege_type, cg.is_grantable, cg.table_schema, cg.table_name ORDER BY "
                           "cg.table_schema, cg.table_name, cg.privilege_type"),
        params, [&](const rtl::TDataSet& data) {
            // The column list was quoted name by name inside the query, since after string_agg it
            // is one string and could no longer be quoted correctly here.
            return QStringLiteral("GRANT ") + FieldText(data, 0) + u'(' + FieldText(data, 1) + QStringLiteral(") ON ") +
                   PGQualifiedName(FieldText(data, 2), FieldText(data, 3)) + QStringLiteral(" TO ") + role +
                   withGrantOption(data, "is_grantable");
        });
    return result;
}

} // namespace

// Returns the complete script. The grants come after the role's own statement because they name
// the role, which must exist by then. A missing role raises before any grant query runs.
QString PGRoleDDL(TPGObject& Object)
{
    const QString role = PGQuoteRoleName(Object.TargetObject);
    QString result = roleStatement(Object, role);
    if (Object.On(&TDDLOptions::IncludeGrants))
        result += roleGrants(Object, role);
    if (!Object.ObjectId.isEmpty())
        Object.Attribute(QStringLiteral("ObjectId"), Object.ObjectId);
    return result;
}
