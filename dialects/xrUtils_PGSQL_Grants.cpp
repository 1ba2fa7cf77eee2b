// PostgreSQL sequences and grants as the object DDL generator writes them: the
// sequence statements, the privilege names of access-list letters, and the grant
// statements read from the relations' access lists.

#include "dialects/xrUtils_PGSQL_Generator.h"

#include <QHash>

namespace {

// The same letter can mean different things on the two engines: D is TRUNCATE on PostgreSQL but
// DROP on Redshift, and A is ALTER SYSTEM on one and ALTER on the other. Any kind other than
// ddRedshift gets the PostgreSQL names. The maps are static, so the returned reference stays valid
// after the call.
const QHash<QChar, QString>& privilegeNames(TDBDrv drv)
{
    static const QHash<QChar, QString> postgres{
        {u'r', QStringLiteral("SELECT")},     {u'w', QStringLiteral("UPDATE")},   {u'a', QStringLiteral("INSERT")},
        {u'd', QStringLiteral("DELETE")},     {u'D', QStringLiteral("TRUNCATE")}, {u'x', QStringLiteral("REFERENCES")},
        {u't', QStringLiteral("TRIGGER")},    {u'X', QStringLiteral("EXECUTE")},  {u'U', QStringLiteral("USAGE")},
        {u'C', QStringLiteral("CREATE")},     {u'c', QStringLiteral("CONNECT")},  {u'T', QStringLiteral("TEMPORARY")},
        {u's', QStringLiteral("SET")},        {u'A', QStringLiteral("ALTER SYSTEM")}};
    static const QHash<QChar, QString> redshift{
        {u'A', QStringLiteral("ALTER")},   {u'C', QStringLiteral("CREATE")},      {u'D', QStringLiteral("DROP")},
        {u'P', QStringLiteral("TRUNCATE")}, {u'R', QStringLiteral("RULE")},       {u'T', QStringLiteral("CREATE TEMP")},
        {u'U', QStringLiteral("USAGE")},   {u'X', QStringLiteral("EXECUTE")},     {u'a', QStringLiteral("INSERT")},
        {u'd', QStringLiteral("DELETE")},  {u'r', QStringLiteral("SELECT")},      {u't', QStringLiteral("TRIGGER")},
        {u'w', QStringLiteral("UPDATE")},  {u'x', QStringLiteral("REFERENCES")}};
    return drv == ddRedshift ? redshift : postgres;
}

// The role conditions that both privilege queries share: grantor and grantee differ,
// and the grantee is a role or PUBLIC. Every grant is read, not only those the current
// user takes part in: the access lists are open to every login, and a script of the
// grants one login happens to share would be part of them, called whole.
const char* const roleConditions = "AND x.grantee <> x.grantor AND (x.grantee = 0 OR gr.oid IS NOT NULL) ";

// Shared by the table and the column query, so both must offer grantee, relowner and is_grantable
// under the alias x. A member of the owning role can pass the privilege on even when its grant
// lacks the option, hence the pg_has_role test. Grantee 0 is PUBLIC, which is no role, and is kept
// out of it.
const char* const grantableColumn =
    "(CASE WHEN (x.grantee <> 0 AND pg_catalog.pg_has_role(x.grantee, x.relowner, 'USAGE')) OR x.is_grantable THEN "
    "'YES' ELSE 'NO' END)::varchar(3) AS is_grantable";

// Gives for example GRANT SELECT ON public.orders TO bob WITH GRANT OPTION, then the separator and
// a line end. Only the grantee is quoted here: the privilege, which may hold a column list, and
// the target must arrive ready to be written.
QString grantStatement(const QString& privilege, const QString& target, const QString& grantee, bool grantable,
                       const QString& separator)
{
    return QStringLiteral("GRANT ") + privilege + QStringLiteral(" ON ") + target + QStringLiteral(" TO ") +
           PGQuoteRoleName(grantee) + (grantable ? QStringLiteral(" WITH GRANT OPTION") : QString()) + separator +
           QStringLiteral("\r\n");
}

} // namespace

// Translates letter by letter and keeps their order, so "ar" gives "INSERT, SELECT". A character
// that is not in the map is passed over, as is the star that marks a grant option in an access
// list.
QString PGAclPrivilegeNames(const QString& Letters, TDBDrv Drv)
{
    const QHash<QChar, QString>& names = privilegeNames(Drv);
    QStringList result;
    for (const QChar letter : Letters)
        if (const auto name = names.constFind(letter); name != names.cend())
            result << *name;
    return result.join(QStringLiteral(", "));
}

// aclexplode turns a relation's access list into one row per grantor, grantee and privilege. The
// outer select then replaces the role oids by names and drops what an owner holds by its own
// grant.
QString PGTablePrivilegesQuery(const QString& TableCondition, const QString& OuterCondition)
{
    // A relation whose privileges were never changed has a NULL relacl, and acldefault supplies
    // the owner's defaults in its place; it wants 's' for a sequence and 'r' for other relations.
    // Both conditions are spliced into an open WHERE clause, so each must be empty or begin with
    // AND, and TableCondition can use only what the inner select has.
    return QStringLiteral(
               "SELECT g.rolname AS grantor, COALESCE(gr.rolname, 'PUBLIC') AS grantee, x.nspname AS table_schema, "
               "x.oid AS table_oid, x.relname AS table_name, x.privilege_type::varchar(64) AS privilege_type, ") +
           QLatin1String(grantableColumn) +
           QStringLiteral(
               ", CASE WHEN x.privilege_type = 'SELECT' THEN 'YES' ELSE 'NO' END AS with_hierarchy FROM (SELECT "
               "cl.oid, cl.relname, cl.relowner, nc.nspname, (pg_catalog.aclexplode(COALESCE(cl.relacl, "
               "pg_catalog.acldefault((CASE WHEN cl.relkind = 'S' THEN 's' ELSE 'r' END)::\"char\", cl.relowner)))).* FROM "
               "pg_catalog.pg_class cl JOIN pg_catalog.pg_namespace nc ON nc.oid = cl.relnamespace WHERE cl.relkind "
               "IN ('r', 'v', 'f', 'p', 'S') ") +
           TableCondition +
           QStringLiteral(") x JOIN pg_catalog.pg_roles g ON g.oid = x.grantor LEFT JOIN pg_catalog.pg_roles gr ON "
                          "gr.oid = x.grantee WHERE x.privilege_type IN ('USAGE', 'INSERT', 'SELECT', 'UPDATE', "
                          "'DELETE', 'TRUNCATE', 'REFERENCES', 'TRIGGER') ") +
           QLatin1String(roleConditions) + OuterCondition;
}

// Joins two halves with UNION ALL: the table's list repeated for each column, and each column's
// own list. A privilege given both ways comes out twice, so a caller that needs single rows has to
// remove the duplicates.
QString PGColumnPrivilegesQuery(const QString& TableCondition, const QString& OuterCondition)
{
    // The table's grants reach every live column, beside each column's own access list.
    const QString columns = QStringLiteral(
        "SELECT cl.oid, cl.relname, cl.relowner, nc.nspname, a.attnum, a.attname, (pg_catalog.aclexplode(%1)).* FROM "
        "pg_catalog.pg_class cl JOIN pg_catalog.pg_namespace nc ON nc.oid = cl.relnamespace JOIN "
        "pg_catalog.pg_attribute a ON a.attrelid = cl.oid AND a.attnum > 0 AND NOT a.attisdropped WHERE cl.relkind IN "
        "('r', 'v', 'f', 'p') ");
    // TableCondition goes into both halves, so its named values are used twice. A column without a
    // list of its own adds no rows, as the default for columns grants nothing. The four privileges
    // at the end are those PostgreSQL can grant on a single column.
    return QStringLiteral(
               "SELECT g.rolname AS grantor, COALESCE(gr.rolname, 'PUBLIC') AS grantee, x.attnum, x.nspname AS "
               "table_schema, x.oid AS table_oid, x.relname AS table_name, x.attname AS column_name, "
               "x.privilege_type::varchar(64) AS privilege_type, ") +
           QLatin1String(grantableColumn) + QStringLiteral(" FROM (") +
           columns.arg(QStringLiteral("COALESCE(cl.relacl, pg_catalog.acldefault('r', cl.relowner))")) +
           TableCondition + QStringLiteral(" UNION ALL ") +
           columns.arg(QStringLiteral("COALESCE(a.attacl, pg_catalog.acldefault('c', cl.relowner))")) +
           TableCondition +
           QStringLiteral(") x JOIN pg_catalog.pg_roles g ON g.oid = x.grantor LEFT JOIN pg_catalog.pg_roles gr ON "
                          "gr.oid = x.grantee WHERE x.privilege_type IN ('INSERT', 'SELECT', 'UPDATE', 'REFERENCES') ") +
           QLatin1String(roleConditions) + OuterCondition;
}

QString PGRoutinePrivilegesQuery(const QString& Condition)
{
    // aclexplode in the FROM list reads the columns of p, so it runs once for each routine. Grants
    // by the owner to itself are left out by comparing grantee and grantor. Condition follows an
    // open WHERE, so it must be empty or begin with AND.
    return QStringLiteral(
               "SELECT n.nspname AS routine_schema, p.proname AS routine_name, "
               "pg_catalog.pg_get_function_identity_arguments(p.oid) AS identity_args, lower(a.privilege_type) AS "
               "privilege_type, CASE WHEN a.grantee = 0 THEN 'PUBLIC' ELSE pg_catalog.pg_get_userbyid(a.grantee) END "
               "AS grantee, CASE WHEN a.is_grantable THEN 'YES' ELSE 'NO' END AS is_grantable FROM "
               "pg_catalog.pg_proc p JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace, "
               "pg_catalog.aclexplode(COALESCE(p.proacl, pg_catalog.acldefault('f', p.proowner))) a WHERE a.grantee "
               "<> a.grantor ") +
           Condition;
}

namespace {

// The relation by its name and schema, for the privilege queries.
QString relationByName(const QString& Name, const QString& Schema, TBoundParams& Params)
{
    // The names are compared with the catalog's columns as bound values, so they must come without
    // enclosing quotes. The condition uses the aliases cl and nc, which the inner selects of both
    // privilege queries share.
    Params.append({QStringLiteral("TableName"), Name});
    Params.append({QStringLiteral("SchemaName"), Schema});
    return QStringLiteral("AND cl.relname = :TableName AND nc.nspname = :SchemaName ");
}

// The grants of the relation's own privileges (Condition finds it), written on Target;
// a failing query leaves "/* Cannot extract DDL */" in their place.
void appendRelationGrants(const TPGObject& Object, QString& Result, const QString& Condition,
                          const TBoundParams& Params, const QString& Target)
{
    rtl::TDataSet& data = Object.Dataset;
    RunGuardedSection(Result, data, {[&] {
                          // Statements are collected here and added to Result only after the last
                          // row, so a query that fails halfway leaves no partial list of grants in
                          // the script.
                          QString text;
                          // Closes the dataset when the section ends, also by an exception, so
                          // that the next section can open its own query on the same dataset.
                          const TCloseOnExit closer(data);
                          OpenCatalogQuery(data,
                                           QStringLiteral("SELECT privilege_type, grantee, is_grantable FROM (") +
                                               PGTablePrivilegesQuery(Condition, {}) +
                                               QStringLiteral(") t ORDER BY grantee, privilege_type"),
                                           Params);
                          // The positions follow the select list above: privilege, grantee, grant
                          // option.
                          for (data.First(); !data.Eof(); data.Next())
                              text += grantStatement(FieldText(data, 0), Target, FieldText(data, 1),
                                                     FieldText(data, 2) == u"YES", Object.Separator());
                          Result += text;
                      }});
}

} // namespace

// Writes the table grants and then the column grants, each in its own guarded section, so a
// failure in the second leaves the first in the script. The source finds the privileges, while the
// statements name the target.
QString PGGetGrants(const TPGObject& Object, bool TablePrivilegesOnly)
{
    const bool partition = Object.PartitionMode();
    QString result = PGSectionLine(partition ? QStringLiteral("Grant partition privileges")
                                             : QStringLiteral("Grant object privileges"));
    TBoundParams params;
    QString condition;
    // The oid is preferred when it is known. The same condition and values serve both sections
    // below.
    if (!Object.ObjectId.isEmpty()) {
        condition = QStringLiteral("AND cl.oid = :TableOid ");
        params.append({QStringLiteral("TableOid"), Object.ObjectId});
    } else {
        condition = relationByName(Object.SourceObject, Object.SourceSchema, params);
    }
    rtl::TDataSet& data = Object.Dataset;
    appendRelationGrants(Object, result, condition, params, Object.QualifiedTarget());
    // A sequence has no column privileges, so its script ends here.
    if (TablePrivilegesOnly)
        return result;
    result += PGSectionLine(partition ? QStringLiteral("Grant partition column privileges")
                                      : QStringLiteral("Grant column privileges"));
    // The condition stands three times in this statement, twice through the column query and once
    // through the table query, and the named values in params serve all three.
    RunGuardedSection(
        result, data, {[&] {
            // The left join looks for a table grant with the same privilege and grantee, and the
            // test for NULL keeps only column grants without one. If bob has SELECT on the table
            // and UPDATE on a and b, only UPDATE(a, b) is written. DISTINCT comes before
            // string_agg so that a column granted by two grantors is named once.
            QString text;
            const TCloseOnExit closer(data);
            // Only what no grant of the whole table already gives, one statement per
            // grantee, privilege and grant option naming all its columns.
            OpenCatalogQuery(
                data,
                QStringLiteral("SELECT cg.privilege_type, string_agg(pg_catalog.quote_ident(cg.column_name), ', ' "
                               "ORDER BY cg.attnum) AS columns, cg.grantee, cg.is_grantable FROM (SELECT DISTINCT "
                               "c.table_oid, c.grantee, c.privilege_type, c.is_grantable, c.attnum, c.column_name "
                               "FROM (") +
                    PGColumnPrivilegesQuery(condition, {}) + QStringLiteral(") c) cg LEFT JOIN (") +
                    PGTablePrivilegesQuery(condition, {}) +
                    QStringLiteral(") tg ON (tg.table_oid = cg.table_oid AND tg.privilege_type = cg.privilege_type "
                                   "AND tg.grantee = cg.grantee) WHERE tg.table_oid IS NULL GROUP BY cg.grantee, "
                                   "cg.privilege_type, cg.is_grantable ORDER BY cg.grantee, cg.privilege_type"),
                params);
            // The column list was quoted by quote_ident in the query, so it goes between the
            // parentheses unchanged.
            for (data.First(); !data.Eof(); data.Next())
                text += grantStatement(FieldText(data, 0) + u'(' + FieldText(data, 1) + u')', Object.QualifiedTarget(),
                                       FieldText(data, 2), FieldText(data, 3) == u"YES", Object.Separator());
            result += text;
        }});
    return result;
}

// Runs one query for each identity sequence and collects the statements before it decides on the
// heading.
QString PGIdentitySequenceGrants(const TPGObject& Object, const QVector<TPGColumnSequence>& Sequences)
{
    QString result;
    for (const TPGColumnSequence& sequence : Sequences) {
        // Only sequences of identity columns are handled; those of serial columns are passed over.
        if (!sequence.Identity)
            continue;
        // A fresh list for each sequence, as relationByName appends under the same two names each
        // time.
        TBoundParams params;
        const QString condition = relationByName(sequence.Name, sequence.Schema, params);
        appendRelationGrants(Object, result, condition, params, PGQualifiedName(sequence.Schema, sequence.Name));
    }
    // The heading is put in front only when there is something below it. The text a failed query
    // leaves counts too, so that it does not stand in the script without a heading.
    return result.isEmpty() ? result : PGSectionLine(QStringLiteral("Grant sequence privileges")) + result;
}

// The caller sets the query on Dataset beforehand; this function opens it, reads the first row and
// closes it again. Options, Attributes and IdentityOwned are optional: the last two are checked
// for null here, and Options is handed on to the helpers.
QString PGSequenceDDL(QString& Oid, const QString& Schema, const QString& SequenceName, const QString& Terminator,
                      rtl::TDataSet& Dataset, const TDDLOptions* Options, rtl::TStringList* Attributes,
                      bool* IdentityOwned)
{
    const TCloseOnExit closer(Dataset);
    Dataset.Open();
    Dataset.First();
    // Without a row the result is empty, and Oid, Attributes and IdentityOwned keep what they held
    // before the call.
    if (Dataset.Eof())
        return {};
    // An oid from the caller stays as it is; it is filled in for the caller only when it was
    // empty.
    if (Oid.isEmpty())
        Oid = FieldText(Dataset, QStringLiteral("oid"));
    const QString next = FieldText(Dataset, QStringLiteral("next_val"));
    // The start value falls back to 1, both in the CREATE statement and in the attributes below.
    QString start = FieldText(Dataset, QStringLiteral("start_val"));
    if (start.isEmpty())
        start = QStringLiteral("1");
    const QString minimum = FieldText(Dataset, QStringLiteral("min_val"));
    const QString maximum = FieldText(Dataset, QStringLiteral("max_val"));
    const QString increment = FieldText(Dataset, QStringLiteral("increment"));
    const QString cache = FieldText(Dataset, QStringLiteral("cache_size"));
    const QString cycle = FieldText(Dataset, QStringLiteral("cycle_option"));
    const QString dataType = FieldText(Dataset, QStringLiteral("data_type"));
    const QString name = PGQualifiedName(Schema, SequenceName);

    // Used for both kinds of sequence: the identity branch passes IF EXISTS, while the other has
    // just written the CREATE and needs no such guard. It is called only when next has a value, as
    // RESTART WITH needs a number.
    auto restart = [&](const QString& ifExists) {
        return QStringLiteral("ALTER SEQUENCE ") + ifExists + name + QStringLiteral("\r\n  RESTART WITH ") + next +
               Terminator + QStringLiteral("\r\n");
    };

    // No next value: the login may not read the position, and the script says so.
    const QString leftOut = PGSequencePositionLeftOut(Schema, SequenceName);

    QString result;
    // FindField gives null when the query has no such column, and the sequence then counts as an
    // ordinary one.
    const rtl::TField* identity = Dataset.FindField(QStringLiteral("identity_owned"));
    const bool identityOwned = identity && IsYesText(identity->AsString());
    // Reported before the branches, so the caller learns the kind whichever script is written.
    if (IdentityOwned)
        *IdentityOwned = identityOwned;
    if (identityOwned) {
        // An identity's sequence comes with its column, options and all: made apart it
        // would be a second sequence that the column never takes its values from. Its
        // script carries it on once its table's script has made it, and before that
        // does nothing (the table's script restarts it too).
        result = PGSectionLine(QStringLiteral("Restart sequences")) +
                 (next.isEmpty() ? leftOut : restart(QStringLiteral("IF EXISTS ")));
    } else {
        // The order counts: the drop must come before the CREATE, and the restart after it.
        result = PGDropStatement({}, name, QStringLiteral("SEQUENCE"), Options, Terminator, false);
        result += PGSectionLine(QStringLiteral("Create sequence"));
        result += QStringLiteral("CREATE SEQUENCE ") + PGIfNotExists(Options) + name + QStringLiteral("\r\n");
        // A sequence of another type than bigint keeps it, and with it its limits.
        if (!dataType.isEmpty() && dataType != u"bigint")
            result += QStringLiteral("  AS ") + dataType + QStringLiteral("\r\n");
        result += QStringLiteral("  INCREMENT ") + increment + QStringLiteral("\r\n");
        // An empty limit is written as NO MINVALUE, which leaves the choice to the server, and the
        // maximum is treated alike.
        result += (minimum.isEmpty() ? QStringLiteral("  NO MINVALUE") : QStringLiteral("  MINVALUE ") + minimum) +
                  QStringLiteral("\r\n");
        result += (maximum.isEmpty() ? QStringLiteral("  NO MAXVALUE") : QStringLiteral("  MAXVALUE ") + maximum) +
                  QStringLiteral("\r\n");
        // The two blanks after the line end indent the line that CACHE and CYCLE share, as in
        // CACHE 1 NO CYCLE; without a cache size CYCLE follows them directly.
        result += QStringLiteral("  START WITH ") + start + QStringLiteral("\r\n  ");
        if (!cache.isEmpty())
            result += QStringLiteral("CACHE ") + cache + u' ';
        // The engines render the flag as t/f, true/false or 1/0.
        result += (IsYesText(cycle) ? QString() : QStringLiteral("NO ")) + QStringLiteral("CYCLE") + Terminator +
                  QStringLiteral("\r\n");
        // START WITH and RESTART WITH are kept apart. With a start of 1 and a next value of 42 the
        // new sequence goes on at 42, yet a later RESTART without a number still returns to 1.
        result += QStringLiteral("\r\n") + (next.isEmpty() ? leftOut : restart(QString()));
    }
    // Filled for identity sequences too. The values are added to what the list already holds and
    // are written even when empty, such as next_value where the position could not be read; only
    // ObjectId is left out when it is unknown.
    if (Attributes) {
        Attributes->Add(QStringLiteral("next_value=") + next);
        Attributes->Add(QStringLiteral("start_value=") + start);
        Attributes->Add(QStringLiteral("minimum_value=") + minimum);
        Attributes->Add(QStringLiteral("maximum_value=") + maximum);
        Attributes->Add(QStringLiteral("increment=") + increment);
        Attributes->Add(QStringLiteral("cache_size=") + cache);
        Attributes->Add(QStringLiteral("cycle=") + cycle);
        if (!Oid.isEmpty())
            Attributes->Add(QStringLiteral("ObjectId=") + Oid);
    }
    return result;
}
