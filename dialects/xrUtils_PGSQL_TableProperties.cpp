// PostgreSQL: what a table carries beside its columns, constraints and indexes, as the
// TABLE branch writes it: UNLOGGED and the storage parameters in CREATE TABLE; after
// it, the composite type the table is of and its columns' storage and compression;
// after the indexes, its rules, its row-level security with its policies, and its
// replica identity.

#include "dialects/xrUtils_PGSQL_Generator.h"
#include "xrcommon/xrStrUtils.h"

// Reads what a table carries beside its columns from the catalog once, then turns it into script
// text for before and after the table exists. PGTableProperties fills a TPGTableProperties that
// the other functions take; PGTableAfterCreate and PGTableRulesAndSecurity return nothing unless
// its Read flag is set. PGWithParameters serves CREATE TABLE itself, while those two write
// statements on the target's name and so must be placed after it. They also run catalog queries of
// their own on the object's shared dataset.
QString PGStorageParameters(const QString& Options, const QString& Prefix, QString* CheckOption)
{
    // The catalog gives an array text such as {fillfactor=70,autovacuum_enabled=false}; without
    // its braces and split into items it becomes fillfactor='70', autovacuum_enabled='false'. With
    // the prefix toast. the first item reads toast.fillfactor='70'.
    QStringList parameters;
    for (const QString& item : PGSplitOptionItems(RemoveEnclosingChars(Options, u'{', u'}'))) {
        QString name, value;
        PGSplitOptionItem(item, name, value);
        // Taken out of the list only for a caller that gave a place for it; with a null
        // CheckOption it stays among the parameters.
        if (CheckOption && name == u"check_option")
            *CheckOption = value;
        else
            parameters << Prefix + name + u'=' + SQLStringLiteral(value, ddPGSQL);
    }
    // Text without items gives an empty string, which PGTableProperties drops before it joins the
    // parts.
    return parameters.join(QStringLiteral(", "));
}

TPGTableProperties PGTableProperties(TPGObject& Object)
{
    TPGTableProperties properties;
    // Here the result goes back unfilled. The catalog query below asks for columns that the older
    // servers and Redshift are not asked for, and it finds the table by its oid alone.
    if (Object.Redshift() || Object.Version < 10 || Object.ObjectId.isEmpty())
        return properties;
    // The TOAST table is a left join because a table may have none, and an inner join would then
    // lose the whole row. A reloftype of 0 means the table is of no composite type, and the CASE
    // gives NULL for it.
    const QString sql = QStringLiteral(
        "SELECT c.relpersistence, CAST(c.reloptions AS text), CAST(tc.reloptions AS text), CASE WHEN c.reloftype <> 0 "
        "THEN pg_catalog.format_type(c.reloftype, NULL) END, c.relreplident, (SELECT ic.relname FROM "
        "pg_catalog.pg_index i JOIN pg_catalog.pg_class ic ON ic.oid = i.indexrelid WHERE i.indrelid = c.oid AND "
        "i.indisreplident), c.relrowsecurity, c.relforcerowsecurity FROM pg_catalog.pg_class c LEFT JOIN "
        "pg_catalog.pg_class tc ON tc.oid = c.reltoastrelid WHERE c.oid = :ObjectId");
    // The fields are read by position, so the select list and the indexes 0 to 7 have to change
    // together.
    properties.Read = WithFirstRow(Object.Dataset, sql, {{QStringLiteral("ObjectId"), Object.ObjectId}},
                                   [&properties](const rtl::TDataSet& data) {
                                       properties.Unlogged = FieldText(data, 0) == u"u";
                                       // The TOAST table's options sit in its own pg_class row,
                                       // but are set through the main table, where the toast.
                                       // prefix tells them apart.
                                       QStringList parameters{PGStorageParameters(FieldText(data, 1)),
                                                              PGStorageParameters(FieldText(data, 2),
                                                                                  QStringLiteral("toast."))};
                                       // Either part may be empty, and joining it would leave a
                                       // stray comma in the WITH clause.
                                       parameters.removeAll(QString());
                                       properties.Parameters = parameters.join(QStringLiteral(", "));
                                       // format_type already quotes the name where it needs it, so
                                       // it is written after OF as it stands.
                                       properties.OfType = FieldRawText(data, 3);
                                       properties.ReplicaIdentity = FieldText(data, 4);
                                       properties.ReplicaIndex = FieldRawText(data, 5);
                                       properties.RowSecurity = IsYesText(FieldText(data, 6));
                                       properties.ForceRowSecurity = IsYesText(FieldText(data, 7));
                                   });
    return properties;
}

// The clause brings its own line break and is empty without parameters, so pgCreateTable can
// append it without a test.
QString PGWithParameters(const TPGTableProperties& Properties)
{
    return Properties.Parameters.isEmpty() ? QString() : QStringLiteral("\r\nWITH (") + Properties.Parameters + u')';
}

namespace {

// The action goes in as it stands: callers quote the names in it first.
QString alterTable(const TPGObject& object, const QString& action)
{
    return QStringLiteral("ALTER TABLE ") + object.QualifiedTarget() + u' ' + action + object.Separator() +
           QStringLiteral("\r\n");
}

// A section of its title and statements; nothing when it has none, as most tables have.
QString section(const TPGObject& object, const char* partitionTitle, const char* plainTitle, const QString& statements)
{
    if (statements.isEmpty())
        return {};
    return PGSectionLine(QLatin1String(object.PartitionMode() ? partitionTitle : plainTitle)) + statements;
}

// What a script may leave out says so in a line of its own.
QString leftOutLine(const QStringList& items)
{
    return items.isEmpty() ? QString() : QStringLiteral("-- Left out: ") + items.join(QStringLiteral(", ")) +
                                             QStringLiteral("\r\n");
}

} // namespace

QString PGTableAfterCreate(TPGObject& Object, const TPGTableProperties& Properties)
{
    if (!Properties.Read)
        return {};
    QString result;
    // ALTER TABLE ... OF demands that the table's columns match the type's, so it can only follow
    // a CREATE TABLE that lists them.
    if (!Properties.OfType.isEmpty())
        result += alterTable(Object, QStringLiteral("OF ") + Properties.OfType);
    // Storage is selected only where it differs from the default of the column's type: a text
    // column with its usual x gives NULL and gets no statement.
    QString sql = QStringLiteral("SELECT a.attname, CASE WHEN a.attstorage <> t.typstorage THEN a.attstorage END, ");
    // attcompression exists from version 14 on; before that a constant NULL keeps the third column
    // in place for the reader below. A column without a method of its own matches neither WHEN and
    // gives NULL too.
    sql += Object.Version >= 14 ? QStringLiteral("CASE a.attcompression WHEN 'p' THEN 'pglz' WHEN 'l' THEN 'lz4' END ")
                                : QStringLiteral("NULL ");
    // Negative attnum values are system columns, and a dropped column keeps its row in
    // pg_attribute, so both are filtered out.
    sql += QStringLiteral("FROM pg_catalog.pg_attribute a JOIN pg_catalog.pg_type t ON t.oid = a.atttypid WHERE "
                          "a.attrelid = :ObjectId AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum");
    ForEachRow(Object.Dataset, sql, {{QStringLiteral("ObjectId"), Object.ObjectId}}, [&](const rtl::TDataSet& data) {
        const QString column = QStringLiteral("ALTER COLUMN ") + PGQuoteName(FieldRawText(data, 0), {}, true);
        const QString storage = FieldText(data, 1);
        const QString storageWord = storage == u"p"   ? QStringLiteral("PLAIN")
                                    : storage == u"e" ? QStringLiteral("EXTERNAL")
                                    : storage == u"m" ? QStringLiteral("MAIN")
                                    : storage == u"x" ? QStringLiteral("EXTENDED")
                                                      : QString();
        if (!storageWord.isEmpty())
            result += alterTable(Object, column + QStringLiteral(" SET STORAGE ") + storageWord);
        if (const QString compression = FieldText(data, 2); !compression.isEmpty())
            result += alterTable(Object, column + QStringLiteral(" SET COMPRESSION ") + compression);
    });
    return result;
}

// Rules, security and replica identity are collected in strings of their own while the rows are
// read, so that each can get its heading only when it has statements. What a copy cannot take over
// is gathered in leftOut and named in one line at the end.
QString PGTableRulesAndSecurity(TPGObject& Object, const TPGTableProperties& Properties)
{
    if (!Properties.Read)
        return {};
    rtl::TDataSet& data = Object.Dataset;
    const TBoundParams table{{QStringLiteral("ObjectId"), Object.ObjectId}};
    QString rules, security, identity;
    QStringList leftOut;
    // A rule's text names the table it is on, and may name it again in its actions: it
    // is the source's own, and a copy leaves it out.
    ForEachRow(data,
               QStringLiteral("SELECT r.rulename, pg_catalog.pg_get_ruledef(r.oid), r.ev_enabled FROM "
                              "pg_catalog.pg_rewrite r WHERE r.ev_class = :ObjectId AND r.rulename <> '_RETURN' ORDER "
                              "BY r.rulename"),
               table, [&](const rtl::TDataSet& row) {
                   const QString name = PGQuoteName(FieldRawText(row, 0), {}, true);
                   if (!Object.SameName) {
                       leftOut << QStringLiteral("RULE ") + name;
                       return;
                   }
                   // pg_get_ruledef ends its text with a semicolon of its own, so the separator is
                   // added only where it is missing.
                   rules += PGWithSeparator(FieldText(row, 1), Object.Separator()) + QStringLiteral("\r\n");
                   const QString enabled = FieldText(row, 2);
                   // The remaining state, O, is the one a new rule starts with and needs no
                   // statement.
                   const QString state = enabled == u"D"   ? QStringLiteral("DISABLE")
                                         : enabled == u"R" ? QStringLiteral("ENABLE REPLICA")
                                         : enabled == u"A" ? QStringLiteral("ENABLE ALWAYS")
                                                           : QString();
                   if (!state.isEmpty())
                       rules += alterTable(Object, state + QStringLiteral(" RULE ") + name);
               });
    if (Properties.RowSecurity)
        security += alterTable(Object, QStringLiteral("ENABLE ROW LEVEL SECURITY"));
    // Forcing is a flag apart from enabling, so it is written even where row security is switched
    // off.
    if (Properties.ForceRowSecurity)
        security += alterTable(Object, QStringLiteral("FORCE ROW LEVEL SECURITY"));
    // A role oid of 0 stands for PUBLIC, which has no row among the roles. WITH ORDINALITY keeps
    // the roles in the order the policy stores them.
    ForEachRow(data,
               QStringLiteral("SELECT p.polname, p.polcmd, p.polpermissive, CAST(ARRAY(SELECT CASE WHEN r.role = 0 THEN "
                              "'PUBLIC' ELSE pg_catalog.pg_get_userbyid(r.role) END FROM pg_catalog.unnest(p.polroles) "
                              "WITH ORDINALITY r(role, n) ORDER BY r.n) AS text), pg_catalog.pg_get_expr(p.polqual, "
                              "p.polrelid), pg_catalog.pg_get_expr(p.polwithcheck, p.polrelid) FROM "
                              "pg_catalog.pg_policy p WHERE p.polrelid = :ObjectId ORDER BY p.polname"),
               table, [&](const rtl::TDataSet& row) {
                   // Unlike a rule, a policy is put together here from its parts on the target's
                   // name, so a copy gets its policies too.
                   QString policy = QStringLiteral("CREATE POLICY ") + PGQuoteName(FieldRawText(row, 0), {}, true) +
                                    QStringLiteral(" ON ") + Object.QualifiedTarget();
                   // CREATE POLICY makes a permissive policy by default, so only the restrictive
                   // kind is spelled out.
                   if (!IsYesText(FieldText(row, 2)))
                       policy += QStringLiteral("\r\n  AS RESTRICTIVE");
                   const QString command = FieldText(row, 1);
                   policy += QStringLiteral("\r\n  FOR ") + (command == u"r"   ? QStringLiteral("SELECT")
                                                             : command == u"a" ? QStringLiteral("INSERT")
                                                             : command == u"w" ? QStringLiteral("UPDATE")
                                                             : command == u"d" ? QStringLiteral("DELETE")
                                                                               : QStringLiteral("ALL"));
                   QStringList roles;
                   // Splitting undoes the array's quoting and PGQuoteRoleName quotes anew for SQL:
                   // {app,"Sales Team"} gives the names app and Sales Team.
                   for (const QString& role : PGSplitOptionItems(RemoveEnclosingChars(FieldText(row, 3), u'{', u'}')))
                       roles << PGQuoteRoleName(role);
                   policy += QStringLiteral("\r\n  TO ") + roles.join(QStringLiteral(", "));
                   // Either expression may be missing: a policy for INSERT has no USING, and one
                   // without WITH CHECK must not get an empty one.
                   if (const QString condition = FieldRawText(row, 4); !condition.isEmpty())
                       policy += QStringLiteral("\r\n  USING (") + condition + u')';
                   if (const QString check = FieldRawText(row, 5); !check.isEmpty())
                       policy += QStringLiteral("\r\n  WITH CHECK (") + check + u')';
                   security += policy + Object.Separator() + QStringLiteral("\r\n");
               });
    // The value d, the default that goes by the primary key, matches no branch below and needs no
    // statement.
    const QString& replica = Properties.ReplicaIdentity;
    if (replica == u"n")
        identity = alterTable(Object, QStringLiteral("REPLICA IDENTITY NOTHING"));
    else if (replica == u"f")
        identity = alterTable(Object, QStringLiteral("REPLICA IDENTITY FULL"));
    else if (replica == u"i" && !Properties.ReplicaIndex.isEmpty()) {
        // A copy's indexes have names of their own.
        const QString action = QStringLiteral("REPLICA IDENTITY USING INDEX ") +
                               PGQuoteName(Properties.ReplicaIndex, {}, true);
        if (Object.SameName)
            identity = alterTable(Object, action);
        else
            leftOut << action;
    }
    return section(Object, "Create partition rules", "Create rules", rules) +
           section(Object, "Set partition row level security", "Set row level security", security) +
           section(Object, "Set partition replica identity", "Set replica identity", identity) + leftOutLine(leftOut);
}
