// The PostgreSQL object DDL generator's branches for views, triggers, sequences and
// routines (procedures, functions and aggregates).

#include "database/xrFDUtils.h"
#include "database/xrMetadata.h"
#include "dialects/xrDialectNames.h"
#include "dialects/xrUtils_PGSQL_Generator.h"
#include "platform/rtl/rtlStrUtils.h"
#include "xrcommon/xrIdentifierQuoting.h"
#include "xrcommon/xrSQLParser.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

// The condition that finds a relation (alias c, schema alias n) by oid or by name.
QString relationCondition(const TPGObject& object, TBoundParams& params)
{
    // An oid takes precedence over the name and needs no schema beside it. Each branch returns its
    // condition and appends the parameters that condition names, so the two must be changed
    // together. Both texts end with a blank, which lets a caller add more SQL after them.
    if (!object.ObjectId.isEmpty()) {
        params.append({QStringLiteral("ObjectId"), object.ObjectId});
        return QStringLiteral("AND c.oid = :ObjectId ");
    }
    params.append({QStringLiteral("SchemaName"), object.SourceSchema});
    params.append({QStringLiteral("ObjectName"), object.SourceObject});
    return QStringLiteral("AND n.nspname = :SchemaName AND c.relname = :ObjectName ");
}

// Only the owner is quoted here. The kind and the name go in as given, so the caller passes a name
// that is already quoted and, for a routine, followed by its argument list: FUNCTION with
// s.f(integer) gives ALTER FUNCTION s.f(integer) OWNER TO and the role.
QString ownerStatement(const QString& kind, const QString& name, const QString& owner, const QString& separator)
{
    return PGSectionLine(QStringLiteral("Set object owner")) + QStringLiteral("ALTER ") + kind + u' ' + name +
           QStringLiteral(" OWNER TO ") + PGQuoteRoleName(owner) + separator + QStringLiteral("\r\n");
}

} // namespace

// Writes the CREATE statement first, then the comment, the grants and the owner, each as its
// option asks. The definition is read outside a guarded section, so a failure there ends the call,
// while the comment and the owner are read inside RunGuardedSection. An ObjectId that came in
// empty is filled from the catalog on the way, and the later parts rely on it.
QString PGViewDDL(TPGObject& Object)
{
    rtl::TDataSet& data = Object.Dataset;
    const QString name = Object.QualifiedTarget();
    QString result;
    {
        TBoundParams params;
        // The columns are read by position below: 0 the definition, 1 the oid, 2 the options. A
        // new column belongs at the end, or those numbers must change too. The relkind 'v' leaves
        // out materialized views, which have a kind of their own.
        const QString sql = QStringLiteral("SELECT pg_catalog.pg_get_viewdef(c.oid) AS view_def, c.oid, "
                                           "CAST(c.reloptions AS text) AS view_options FROM pg_catalog.pg_class c "
                                           "JOIN pg_catalog.pg_namespace n ON (n.oid = c.relnamespace) WHERE "
                                           "c.relkind = 'v' ") +
                            relationCondition(Object, params);
        // The object's queries share one dataset. The closer belongs to this inner block, so it
        // ends before the comment and owner queries use the same dataset.
        const TCloseOnExit closer(data);
        OpenCatalogQuery(data, sql, params);
        data.First();
        if (data.Eof())
            RaiseObjectNotFound(QStringLiteral("VIEW"), Object.QualifiedSource());
        QString checkOption;
        // The check option is stored among the relation's options, though it is no storage
        // parameter in a script. PGStorageParameters hands it out through the last argument, apart
        // from the list it returns.
        const QString options = PGStorageParameters(FieldText(data, 2), {}, &checkOption);
        QString definition = FieldText(data, 0);
        // The check option is a clause after the query, not a parameter.
        if (!checkOption.isEmpty()) {
            // pg_get_viewdef ends its text with a semicolon, and the clause has to stand before
            // the end of the statement. With the check option local, "SELECT a FROM t;" loses the
            // semicolon and gains a second line, "WITH LOCAL CHECK OPTION".
            if (definition.endsWith(u';'))
                definition.chop(1);
            definition += QStringLiteral("\r\n  WITH ") + checkOption.toUpper() + QStringLiteral(" CHECK OPTION");
        }
        // The options stand between the name and AS. Without options the whole WITH part is left
        // out, since empty brackets are no valid list.
        const QString text = QStringLiteral("CREATE OR REPLACE VIEW ") + name +
                             (options.isEmpty() ? QString() : QStringLiteral(" WITH (") + options + u')') +
                             QStringLiteral(" AS\r\n") + definition;
        // Must be done while the row is still open. From here on relationCondition finds the view
        // by its oid, also when it was asked for by name.
        if (Object.ObjectId.isEmpty())
            Object.ObjectId = FieldText(data, 1);
        result = QStringLiteral("-- Create view\r\n") + PGWithSeparator(text, Object.Separator()) +
                 QStringLiteral("\r\n");
    }
    if (Object.On(&TDDLOptions::IncludeComments)) {
        result += PGSectionLine(QStringLiteral("Add object comments"));
        RunGuardedSection(result, data, {[&] {
                              TBoundParams params;
                              // Oids are unique only within one catalog, so classoid has to say
                              // that the description belongs to a pg_class row. The objsubid 0 is
                              // the view's own comment; a column's comment carries the column's
                              // number there.
                              const QString sql =
                                  QStringLiteral("SELECT d.description FROM pg_catalog.pg_description d JOIN "
                                                 "pg_catalog.pg_class c ON d.objoid = c.oid JOIN pg_catalog.pg_namespace "
                                                 "n ON (n.oid = c.relnamespace) WHERE c.relkind = 'v' AND d.objsubid = 0 "
                                                 "AND d.classoid = 'pg_catalog.pg_class'::pg_catalog.regclass ") +
                                  relationCondition(Object, params);
                              const QString comment = QueryFirstValue(data, sql, params);
                              // A view without a comment gets neither the statement nor the
                              // COMMENTS attribute; the section heading written above stays.
                              if (!comment.isEmpty()) {
                                  result += PGCommentStatement(name, {}, {}, QStringLiteral("VIEW"), comment,
                                                               Object.Separator()) +
                                            QStringLiteral("\r\n");
                                  Object.Attribute(QStringLiteral("COMMENTS"), comment);
                              }
                          }});
    }
    // Declared outside the guarded section because two later steps use it: the ALTER statement and
    // the OWNER attribute. It stays empty when nobody asked for it or no row was found, and both
    // steps then write nothing.
    QString owner;
    if (Object.On(&TDDLOptions::IncludeGrants) || Object.Request.Attributes)
        RunGuardedSection(result, data, {[&] {
                              // pg_views has no oid column, so this lookup goes by name even when
                              // the view was asked for by oid. The source schema and name must be
                              // filled in that case too, or no owner is found.
                              owner = QueryFirstValue(data,
                                                      QStringLiteral("SELECT viewowner FROM pg_catalog.pg_views WHERE "
                                                                     "viewname = :ObjectName AND schemaname = :SchemaName"),
                                                      {{QStringLiteral("ObjectName"), Object.SourceObject},
                                                       {QStringLiteral("SchemaName"), Object.SourceSchema}});
                          }});
    if (Object.On(&TDDLOptions::IncludeGrants)) {
        // The grants come before the change of owner: while they run, the login that created the
        // view still owns it and may grant on it. After ALTER VIEW OWNER TO it might not.
        result += PGGetGrants(Object, false);
        if (!owner.isEmpty())
            result += ownerStatement(QStringLiteral("VIEW"), name, owner, Object.Separator());
    }
    if (!owner.isEmpty())
        Object.Attribute(QStringLiteral("OWNER"), owner);
    if (!Object.ObjectId.isEmpty())
        Object.Attribute(QStringLiteral("ObjectId"), Object.ObjectId);
    return result;
}

namespace {

// One trigger as the catalog gives it, with values kept as text. triggerRows fills it by a braced
// list in the order of these fields, so a field added in the middle shifts the values after it.
struct TTriggerRow {
    QString Oid;
    QString TableSchema;
    QString Table;
    // The tgenabled letter in upper case. PGTriggerDDL knows O, D, R and A and turns them into the
    // words of ALTER TABLE.
    QString Enabled;
    // The statement from pg_get_triggerdef. It names the trigger and its table as they are on the
    // source server.
    QString Text;
    // The relkind of the table the trigger is on. Only the value v, a view, is treated
    // differently.
    QString TableKind;
    // The trigger of a partitioned table that the server copied onto this partition;
    // empty for a trigger of the table's own.
    QString ParentOid;
};

// The rows of the trigger asked for: by its oid, else by its name in its schema and on
// its table when the name gives one.
QVector<TTriggerRow> triggerRows(TPGObject& object)
{
    // From server 13 on a partition's copy of its parent's trigger is no internal one:
    // it names the trigger it was made from, which names its own up to the table's.
    const QString parent =
        object.Version >= 13
            ? QStringLiteral("(WITH RECURSIVE up(oid, parent) AS (SELECT t.oid, t.tgparentid UNION ALL SELECT "
                             "pt.oid, pt.tgparentid FROM pg_catalog.pg_trigger pt JOIN up ON pt.oid = up.parent) "
                             "SELECT up.oid FROM up WHERE up.parent = 0 AND up.oid <> t.oid)")
            : QStringLiteral("NULL");
    // The parent expression climbs from the trigger to the top of its chain. If trigger 30 comes
    // from 20 and 20 from 10, the rows are 30, 20 and 10; only 10 has parent 0, so parent_trigger
    // is 10. Trigger 10 itself yields just its own row, which the oid test drops, leaving NULL.
    // The tgisinternal test removes the triggers the server makes for constraints such as foreign
    // keys.
    QString sql = QStringLiteral("SELECT t.oid, n.nspname AS event_object_schema, c.relname AS event_object_table, "
                                 "t.tgenabled, pg_catalog.pg_get_triggerdef(t.oid) as trigger_text, c.relkind AS "
                                 "table_kind, ") +
                  parent +
                  QStringLiteral(" AS parent_trigger FROM pg_catalog.pg_namespace n, pg_catalog.pg_class c, "
                                 "pg_catalog.pg_trigger t WHERE (n.oid = c.relnamespace) AND (c.oid = t.tgrelid) AND "
                                 "(NOT t.tgisinternal) AND (NOT pg_is_other_temp_schema(n.oid)) ");
    TBoundParams params;
    // An oid names one trigger and needs no other condition. The SQL and its parameters grow side
    // by side in each branch, so no parameter is bound that the text does not name.
    if (!object.ObjectId.isEmpty()) {
        sql += QStringLiteral("AND t.oid = :ObjectId ");
        params.append({QStringLiteral("ObjectId"), object.ObjectId});
    } else {
        // A trigger has no schema of its own: the schema compared here is that of its table.
        sql += QStringLiteral("AND t.tgname = :ObjectName AND n.nspname = :SchemaName ");
        params.append({QStringLiteral("ObjectName"), object.SourceObject});
        params.append({QStringLiteral("SchemaName"), object.SourceSchema});
        // Without a table the same trigger name may come back for several tables. The rows are
        // returned as they are, and PGTriggerDDL decides whether they are ambiguous.
        if (!object.SourceTable.isEmpty()) {
            sql += QStringLiteral("AND c.relname = :TableName ");
            params.append({QStringLiteral("TableName"), object.SourceTable});
        }
    }
    QVector<TTriggerRow> rows;
    // The order by oid makes the result repeatable: the row taken first and the order of the
    // tables in an error message do not change from run to run.
    ForEachRow(object.Dataset, sql + QStringLiteral("ORDER BY t.oid"), params, [&rows](const rtl::TDataSet& data) {
        // Apart from the oid the columns are read by their aliases, so an alias renamed in the
        // query must be renamed here as well. The state letter is put in upper case because later
        // comparisons are exact.
        rows.append({FieldText(data, 0), FieldRawText(data, QStringLiteral("event_object_schema")),
                     FieldRawText(data, QStringLiteral("event_object_table")),
                     FieldText(data, QStringLiteral("tgenabled")).toUpper(),
                     FieldText(data, QStringLiteral("trigger_text")), FieldText(data, QStringLiteral("table_kind")),
                     FieldText(data, QStringLiteral("parent_trigger"))});
    });
    return rows;
}

// A partition's copy of its parent's trigger is made with the partition: asked for by
// itself it would be made twice. The caller is told which trigger to ask for instead.
[[noreturn]] void raiseTriggerCopy(TPGObject& object, const TTriggerRow& copy)
{
    // Filled by the callback below. If the callback does not run it stays empty, and the exception
    // is thrown all the same, only without the parent's name.
    QString parent;
    WithFirstRow(object.Dataset,
                 QStringLiteral("SELECT t.tgname, n.nspname, c.relname FROM pg_catalog.pg_trigger t JOIN "
                                "pg_catalog.pg_class c ON c.oid = t.tgrelid JOIN pg_catalog.pg_namespace n ON n.oid = "
                                "c.relnamespace WHERE t.oid = :ParentOid"),
                 {{QStringLiteral("ParentOid"), copy.ParentOid}}, [&parent](const rtl::TDataSet& data) {
                     // Written in the form "name ON schema.table", the same form in which the
                     // message names the copy.
                     parent = PGQuoteName(FieldRawText(data, 0), {}, true) + QStringLiteral(" ON ") +
                              PGQualifiedName(FieldRawText(data, 1), FieldRawText(data, 2));
                 });
    throw rtl::Exception(QStringLiteral("Trigger %1 ON %2 is the server's copy of trigger %3, made with the "
                                        "partition: script that one")
                             .arg(PGQuoteName(object.SourceObject, {}, true),
                                  PGQualifiedName(copy.TableSchema, copy.Table), parent));
}

// Where the name stands in the server's CREATE [CONSTRAINT] TRIGGER text: a quoted name
// runs to its closing quote (a doubled quote stays inside it). False when the text
// does not begin so.
bool triggerNameSpan(const QString& text, qsizetype& start, qsizetype& length)
{
    // The pattern is anchored at the start, so the word TRIGGER further on in the text cannot
    // match. It is static, so it is compiled once and used for later calls too.
    static const QRegularExpression head(QStringLiteral("^CREATE\\s+(OR\\s+REPLACE\\s+)?(CONSTRAINT\\s+)?TRIGGER\\s+"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = head.match(text);
    if (!match.hasMatch())
        return false;
    // The pattern also takes the blanks after TRIGGER, so the end of the match is the first
    // character of the name.
    start = match.capturedEnd();
    qsizetype end = start;
    if (end < text.size() && text[end] == u'"') {
        // Traced on "a""b" with its quotes: the scan starts after the first quote, passes a, meets
        // a quote followed by another and skips both, passes b and stops at the last quote. The
        // length is then 6, outer quotes included.
        for (++end; end < text.size(); ++end)
            if (text[end] == u'"') {
                if (end + 1 < text.size() && text[end + 1] == u'"')
                    ++end;
                else
                    break;
            }
        // Steps past the closing quote, which belongs to the span. If the text ended without one,
        // end already equals the size, and the minimum keeps it from running over.
        end = std::min(end + 1, text.size());
    } else {
        // An unquoted name ends at the first character that cannot be part of a name; the dollar
        // sign is allowed as an extra one.
        while (end < text.size() && IsNameChar(text[end], u"$"))
            ++end;
    }
    length = end - start;
    // An empty span counts as not found. Otherwise the caller would insert the new name at a place
    // where no old one was removed.
    return length > 0;
}

} // namespace

// Narrows the rows to one trigger, or throws, then edits the server's own statement instead of
// composing one from catalog columns. The edits are the head (OR REPLACE or the new name) and the
// line breaks; the state follows as a separate ALTER TABLE.
QString PGTriggerDDL(TPGObject& Object)
{
    QVector<TTriggerRow> rows = triggerRows(Object);
    // The table appears in the message only when the request named one.
    if (rows.isEmpty())
        RaiseObjectNotFound(QStringLiteral("TRIGGER"),
                            PGQualifiedName(Object.SourceSchema, Object.SourceObject) +
                                (Object.SourceTable.isEmpty()
                                     ? QString()
                                     : QStringLiteral(" ON ") + PGQualifiedName(Object.SourceSchema, Object.SourceTable)));
    // The copies that a partitioned table's trigger has on its partitions come with it.
    QVector<TTriggerRow> own;
    // A trigger on a partitioned table with three partitions, asked for by name within one schema,
    // may give four rows. Three carry a ParentOid and are dropped here. Below server 13 the query
    // gives no parent, so nothing is dropped.
    for (const TTriggerRow& row : rows)
        if (row.ParentOid.isEmpty())
            own.append(row);
    // There were rows but only copies, so the request named a partition's trigger. The call does
    // not return, and rows still holds the copy that the message describes.
    if (own.isEmpty())
        raiseTriggerCopy(Object, rows.front());
    rows = own;
    // A name alone may stand for triggers on several tables: none of them is the one
    // asked for more than the others.
    QStringList tables;
    // Tables are counted, not rows. A trigger name is unique on its table, so with one table left
    // there is also one trigger left.
    for (const TTriggerRow& row : rows)
        if (const QString table = PGQualifiedName(row.TableSchema, row.Table); !tables.contains(table))
            tables << table;
    // Taking the first table would script a trigger that may not be the one meant. The message
    // lists the tables and shows the two ways to name one of them.
    if (tables.size() > 1)
        throw rtl::Exception(QStringLiteral("Trigger %1 is on more than one table (%2): name it as \"%1 ON table\" or "
                                            "by its ObjectId")
                                 .arg(PGQuoteName(Object.SourceObject, {}, true), tables.join(QStringLiteral(", "))));
    // A reference into rows, used down to the ALTER TABLE below: rows must not be changed after
    // this line.
    const TTriggerRow& row = rows.front();
    QString text = row.Text;
    // Used in two places: in the CREATE text where the name is replaced, and in the ALTER TABLE
    // that sets the state.
    const QString quotedName = PGQuoteName(Object.TargetObject, {}, true);
    // From server 14 on the statement replaces the trigger of the server's own name;
    // before, the target's name takes the place of the server's. A constraint trigger
    // cannot be replaced: it is made as before 14.
    if (Object.Version >= 14 && !text.startsWith(QStringLiteral("CREATE CONSTRAINT TRIGGER"))) {
        // The test keeps OR REPLACE from being put in twice. The 6 is the length of CREATE, so
        // "CREATE TRIGGER t" becomes "CREATE OR REPLACE TRIGGER t" and the rest of the text is
        // untouched.
        if (!text.toLower().contains(QStringLiteral("or replace"))) {
            const qsizetype at = text.indexOf(QStringLiteral("CREATE"));
            if (at >= 0)
                text.replace(at, 6, QStringLiteral("CREATE OR REPLACE"));
        }
    } else if (qsizetype start = 0, length = 0; triggerNameSpan(text, start, length)) {
        // In "CREATE TRIGGER old AFTER ..." the span starts at 15 and is 3 long. The old name goes
        // with its quotes, as the new one brings its own. If no name was found, the text stays as
        // the server wrote it.
        text.replace(start, length, quotedName);
    }
    if (Object.ObjectId.isEmpty())
        Object.ObjectId = row.Oid;
    // Comments and blanks are kept so that joining the tokens again gives the same statement,
    // apart from the breaks set below.
    TSQLTokens tokens = GetSQLTokens(text, ddPGSQL, {.KeepComments = true, .KeepBlanks = true});
    static const QStringList lineStarts{QStringLiteral("AFTER"), QStringLiteral("BEFORE"),
                                        QStringLiteral("INSTEAD"), QStringLiteral("ON"), QStringLiteral("FOR"),
                                        QStringLiteral("WHEN"), QStringLiteral("EXECUTE")};
    // The blanks before a listed word are replaced, not added to, so no blank is left at the end
    // of the line before. "CREATE TRIGGER t BEFORE INSERT ON s.t FOR EACH ROW EXECUTE FUNCTION
    // f()" gets new lines at BEFORE, ON, FOR and EXECUTE.
    for (TSQLToken& token : tokens)
        if (lineStarts.contains(token.TokenString.toUpper()))
            token.BlanksBeforeToken = QStringLiteral("\r\n");
    text.clear();
    for (const TSQLToken& token : tokens)
        text += token.BlanksBeforeToken + token.TokenString;
    const QString& enabled = row.Enabled;
    // The attribute holds the server's letter, not the word it is mapped to below.
    if (!enabled.isEmpty())
        Object.Attribute(QStringLiteral("Enabled"), enabled);
    QString result = PGWithSeparator(text, Object.Separator()) + QStringLiteral("\r\n");
    // An unknown letter stays a single letter, and the size test below then writes no ALTER TABLE,
    // just as for an empty state. The letter O is written out as ENABLE too. The statement names
    // the table as the catalog does, which is also the table in the CREATE text.
    const QString mapped = enabled == u"D"   ? QStringLiteral("DISABLE")
                           : enabled == u"A" ? QStringLiteral("ENABLE ALWAYS")
                           : enabled == u"R" ? QStringLiteral("ENABLE REPLICA")
                           : enabled == u"O" ? QStringLiteral("ENABLE")
                                             : enabled;
    // A view's INSTEAD OF trigger has no state to set: ALTER TABLE takes no view.
    if (mapped.size() > 1 && row.TableKind != u"v")
        result += QStringLiteral("\r\nALTER TABLE ") + PGQualifiedName(row.TableSchema, row.Table) +
                  QStringLiteral("\r\n  ") + mapped + QStringLiteral(" TRIGGER ") + quotedName +
                  Object.Separator() + QStringLiteral("\r\n");
    if (!Object.ObjectId.isEmpty())
        Object.Attribute(QStringLiteral("ObjectId"), Object.ObjectId);
    return result;
}

// Only prepares the main query on the object's dataset; opening it and reading the row are left to
// the code that calls this. Both forms of the query give the same column names in the same order,
// so the reader need not know which one was chosen. The privilege check uses the same dataset and
// therefore has to run before the main text is set.
void PGSetSequenceQuery(const TPGObject& Object, const QString& Schema, const QString& Name)
{
    rtl::TDataSet& data = Object.Dataset;
    // Kept apart from the WHERE part because one branch below adds a join, which must stand before
    // the condition.
    QString from = QStringLiteral("from pg_catalog.pg_class c LEFT JOIN pg_catalog.pg_namespace n ON n.oid = "
                                  "c.relnamespace ");
    const QString where =
        QStringLiteral("WHERE n.nspname = :SchemaName AND c.relname = :ObjectName AND relkind = 'S'");
    QString sql;
    // The position is read from the sequence itself, which takes SELECT on it. From 10
    // on a login without it gets the definition from pg_sequence, which every login
    // reads, and no position (next_val NULL); asked first, as a failed read fails the
    // section.
    if (Object.Version >= 10 &&
        IsYesText(QueryFirstValue(
            data, QStringLiteral("select NOT pg_catalog.has_sequence_privilege(c.oid, 'SELECT') ") + from + where,
            {{QStringLiteral("SchemaName"), Schema}, {QStringLiteral("ObjectName"), Name}}))) {
        // The value 9223372036854775807 is the largest bigint, the natural upper end of an
        // ascending bigint sequence. As NULL it reads as "no maximum set". next_val is NULL here
        // because the position cannot be read without the privilege.
        sql = QStringLiteral("select c.oid, NULL as next_val, s.seqstart as start_val, s.seqmin as min_val, "
                             "nullif(s.seqmax, 9223372036854775807) as max_val, s.seqincrement as increment, "
                             "s.seqcache as cache_size, s.seqcycle as cycle_option, "
                             "pg_catalog.format_type(s.seqtypid, NULL) as data_type, ");
        from += QStringLiteral("JOIN pg_catalog.pg_sequence s ON s.seqrelid = c.oid ");
    } else {
        // The sequence itself is read as a relation: its name is an identifier, quoted.
        const QString relation = EncloseIdentifier(Schema, ddPGSQL) + u'.' + EncloseIdentifier(Name, ddPGSQL);
        // The function returns a composite value. The outer brackets are needed by the syntax to
        // pick a single field of it, as in (f(x)).increment.
        const QString parameters = QStringLiteral("(pg_catalog.pg_sequence_parameters(c.oid))");
        // A sequence that stands at 7 with increment 1 goes on at 8 if 7 was already handed out,
        // so is_called decides. A new one with last_value 1 and is_called false gives 1. The cast
        // to numeric lets the sum pass the bigint limit when the sequence stands at its end, where
        // a bigint sum would fail.
        sql = QStringLiteral("select c.oid, (select case when s.is_called then s.last_value::numeric + ") +
              parameters + QStringLiteral(".increment else s.last_value end from ") + relation +
              QStringLiteral(" s) as next_val, ") + parameters + QStringLiteral(".start_value as start_val, ") +
              parameters + QStringLiteral(".minimum_value as min_val, nullif(") + parameters +
              QStringLiteral(".maximum_value, 9223372036854775807) as max_val, ") + parameters +
              QStringLiteral(".increment, ") + parameters + QStringLiteral(".cache_size, ") + parameters +
              QStringLiteral(".cycle_option, ");
        // Sequences have had a data type of their own since server 10. Before that a NULL takes
        // its place, so the columns stay the same for the reader.
        sql += Object.Version >= 10 ? QStringLiteral("pg_catalog.format_type(") + parameters +
                                          QStringLiteral(".data_type, NULL) as data_type, ")
                                    : QStringLiteral("NULL as data_type, ");
    }
    // The internal dependency, deptype 'i', marks the sequence behind an identity column; the
    // sequence of a serial column has an automatic one, 'a', and is not counted here.
    // PGSequenceObjectDDL uses the answer to leave out comment and grants.
    sql += QStringLiteral("EXISTS (SELECT 1 FROM pg_catalog.pg_depend d WHERE d.classid = CAST('pg_catalog.pg_class' "
                          "AS pg_catalog.regclass) AND d.objid = c.oid AND d.deptype = 'i') as identity_owned ");
    // The text is set before the values, which are then assigned to the parameters it names. Both
    // forms of the query end in the same condition, so these two parameters serve either one.
    SetQuerySQLText(sql + from + where, data);
    SetQueryParamValue(data, QStringLiteral("SchemaName"), Schema, rtl::ftUnknown);
    SetQueryParamValue(data, QStringLiteral("ObjectName"), Name, rtl::ftUnknown);
}

// PGSetSequenceQuery prepares the query, and PGSequenceDDL turns it into the script and reports
// whether the sequence belongs to an identity column. Comment and grants are added only for a
// sequence that stands on its own.
QString PGSequenceObjectDDL(TPGObject& Object)
{
    rtl::TDataSet& data = Object.Dataset;
    QString result;
    bool identityOwned = false;
    // Reading a missing sequence raises an error instead of giving no rows, so the handler has to
    // tell the cases apart. A lost connection is tested first, since the second query would fail
    // on it as well and hide the first error. If the catalog has the sequence, the error is passed
    // on; if not, it is dropped and result stays empty.
    try {
        PGSetSequenceQuery(Object, Object.SourceSchema, Object.SourceObject);
        result = PGSequenceDDL(Object.ObjectId, Object.TargetSchema, Object.TargetObject, Object.Separator(), data,
                               Object.Request.Options, Object.Request.Attributes, &identityOwned);
    } catch (const std::exception& e) {
        // The query reads the sequence itself, and fails when there is none: the catalog
        // tells then whether the sequence is missing or could not be read.
        if (IsConnectionFailure(e) ||
            QueryReturnsRow(data,
                            QStringLiteral("SELECT 1 FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON "
                                           "n.oid = c.relnamespace WHERE c.relkind = 'S' AND n.nspname = :SchemaName "
                                           "AND c.relname = :ObjectName"),
                            {{QStringLiteral("SchemaName"), Object.SourceSchema},
                             {QStringLiteral("ObjectName"), Object.SourceObject}}))
            throw;
    }
    // Reached with an empty result either because no text was made or because the handler found no
    // such sequence. Both are reported as not found.
    if (result.isEmpty())
        RaiseObjectNotFound(QStringLiteral("SEQUENCE"), Object.QualifiedSource());
    // An identity's sequence has its comment and grants in its table's script, which
    // makes it.
    if (Object.On(&TDDLOptions::IncludeComments) && !identityOwned) {
        result += PGSectionLine(QStringLiteral("Add object comments"));
        // The comment is looked up under the source name and written for the target name. Without
        // a comment the lambda returns early, and only the heading remains.
        RunGuardedSection(result, data, {[&] {
                              const QString comment =
                                  PGSequenceComment(Object, Object.SourceSchema, Object.SourceObject);
                              if (comment.isEmpty())
                                  return;
                              result += PGSequenceCommentStatement(Object, Object.TargetSchema, Object.TargetObject,
                                                                   comment);
                              Object.Attribute(QStringLiteral("COMMENTS"), comment);
                          }});
    }
    // The grants follow the comment. The second argument is true for a sequence, where the view's
    // call passes false.
    if (Object.On(&TDDLOptions::IncludeGrants) && !identityOwned)
        result += PGGetGrants(Object, true);
    if (!Object.Request.ObjectId.isEmpty())
        Object.Attribute(QStringLiteral("ObjectId"), Object.Request.ObjectId);
    return result;
}

namespace {

// Lets the server put the whole definition together with format(), so that the row holds finished
// text in agg_src. The result has no CREATE and no name; routineStatement puts those in front.
QString aggregateQuery()
{
    // Each optional part is empty (NULL) when the aggregate does not set it; string
    // options are written as literals, the sort operator in its OPERATOR() form.
    auto part = [](const char* option, const char* value, const char* unset) {
        // The last literal opened here is closed by the option text, hence the odd quote in the
        // calls below. For SSPACE the result is: CASE WHEN a.aggtransspace = 0 THEN NULL ELSE ', '
        // || E'\n' || '  SSPACE = ' || a.aggtransspace END. In format(), a NULL for %s gives an
        // empty string, so an unset option leaves no trace.
        return QStringLiteral("CASE WHEN ") + QLatin1String(unset) + QStringLiteral(" THEN NULL ELSE ', ' || E'\\n' || '  ") +
               QLatin1String(option) + QLatin1String(value) + QStringLiteral(" END");
    };
    // Each part brings its own leading comma, so none has to know whether others follow. The two
    // EXTRA options are bare words: their text closes the quote itself and the value is empty. The
    // list must have as many entries as the format string has %s places after SFUNC and STYPE.
    const QStringList parts{
        part("SSPACE = ' || ", "a.aggtransspace", "a.aggtransspace = 0"),
        part("INITCOND = ' || ", "pg_catalog.quote_literal(a.agginitval)", "a.agginitval IS NULL"),
        part("FINALFUNC = ' || ", "a.aggfinalfn::text", "a.aggfinalfn = 0"),
        part("FINALFUNC_EXTRA'", "", "NOT a.aggfinalextra"),
        part("MSTYPE = ' || ", "a.aggmtranstype::regtype::text", "a.aggmtranstype = 0"),
        part("MSSPACE = ' || ", "a.aggmtransspace", "a.aggmtransspace = 0"),
        part("MSFUNC = ' || ", "a.aggmtransfn::text", "a.aggmtransfn = 0"),
        part("MINVFUNC = ' || ", "a.aggminvtransfn::text", "a.aggminvtransfn = 0"),
        part("MFINALFUNC = ' || ", "a.aggmfinalfn::text", "a.aggmfinalfn = 0"),
        part("MINITCOND = ' || ", "pg_catalog.quote_literal(a.aggminitval)", "a.aggminitval IS NULL"),
        part("MFINALFUNC_EXTRA'", "", "NOT a.aggmfinalextra"),
        part("SORTOP = OPERATOR(' || ", "pg_catalog.quote_ident(opnp.nspname) || '.' || op.oprname || ')'",
             "a.aggsortop = 0"),
    };
    // The operator and its schema are joined with LEFT JOIN, as most aggregates have no sort
    // operator and would otherwise be lost. The text ends without a blank, so a condition added by
    // the caller has to begin with one.
    return QStringLiteral("SELECT pr.oid, (pr.proowner::regrole)::varchar(64) AS OWNER_NAME, format(E'(\\n  SFUNC = "
                          "%s,\\n  STYPE = %s%s%s%s%s%s%s%s%s%s%s%s%s\\n)', a.aggtransfn, a.aggtranstype::regtype, ") +
           parts.join(QStringLiteral(", ")) +
           QStringLiteral(") AS agg_src, d.description, pg_catalog.pg_get_function_identity_arguments(a.aggfnoid) as "
                          "identity_args FROM pg_catalog.pg_aggregate a JOIN pg_catalog.pg_proc pr on pr.oid = "
                          "a.aggfnoid LEFT JOIN pg_catalog.pg_operator op ON op.oid = a.aggsortop LEFT JOIN "
                          "pg_catalog.pg_namespace opnp on opnp.oid = op.oprnamespace LEFT JOIN "
                          "pg_catalog.pg_description d ON (d.objoid = a.aggfnoid AND d.classoid = "
                          "'pg_catalog.pg_proc'::pg_catalog.regclass) LEFT JOIN pg_catalog.pg_namespace n ON n.oid = "
                          "pr.pronamespace WHERE n.nspname = :SchemaName AND pr.proname = :ObjectName");
}

// Gives one set of aliases for the different servers, so routineStatement and routineClauses read
// the fields by name. Where a column is dropped or swapped by version, the code that reads it must
// test the same version.
QString routineQuery(const TPGObject& object)
{
    QString sql;
    if (object.Redshift()) {
        // Columns without a source here are given as NULL under the usual alias, so reading them
        // by name does not fail. The kind comes from pg_proc_info instead of pg_proc.
        sql = QStringLiteral(
            "SELECT p.oid, NULL AS OWNER_NAME, (case when l.lanname = 'internal' then p.prosrc else "
            "pg_catalog.pg_get_functiondef(p.oid) end) as prosrc_alt, NULL AS \"ProcReturns\", NULL AS "
            "\"ProcArguments\", NULL AS identity_args, p.prosrc, p.probin, NULL AS procost, NULL AS prorows, "
            "p.provolatile, pri.prokind, p.prosecdef, NULL AS proparallel, p.proisstrict, NULL AS description, l.lanname "
            "FROM pg_catalog.pg_proc p LEFT JOIN pg_catalog.pg_proc_info pri on pri.prooid = p.oid LEFT JOIN "
            "pg_catalog.pg_namespace n ON n.oid = p.pronamespace LEFT JOIN pg_catalog.pg_language l on l.oid = "
            "p.prolang ");
    } else {
        // For a routine in the language internal the plain source is taken instead of
        // pg_get_functiondef. routineStatement then builds the statement itself from ProcReturns,
        // ProcArguments and prosrc.
        sql = QStringLiteral(
            "SELECT p.oid, (p.proowner::regrole)::varchar(64) AS OWNER_NAME,(case when l.lanname = 'internal' then "
            "p.prosrc else pg_catalog.pg_get_functiondef(p.oid) end)::text as prosrc_alt, "
            "pg_catalog.pg_get_function_result(p.oid) as \"ProcReturns\", pg_catalog.pg_get_function_arguments(p.oid) "
            "as \"ProcArguments\", pg_catalog.pg_get_function_identity_arguments(p.oid) as identity_args, p.prosrc, "
            "p.probin, p.procost, p.prorows, p.provolatile, p.prokind, p.prosecdef, p.proparallel, p.proisstrict, "
            "d.description, l.lanname FROM pg_catalog.pg_proc p LEFT JOIN pg_catalog.pg_description d ON (d.objoid = "
            "p.oid AND d.classoid = 'pg_catalog.pg_proc'::pg_catalog.regclass) LEFT JOIN pg_catalog.pg_namespace n ON "
            "n.oid = p.pronamespace LEFT JOIN pg_catalog.pg_language l on l.oid = p.prolang ");
        // The replacement looks for the exact text with its comma and blank, so a change of that
        // spelling in the query above would make it do nothing. PGRoutineDDL reads the two older
        // flags below server 11 and turns them into the letters a and w.
        if (object.Version < 11)
            sql.replace(QStringLiteral("p.prokind, "), QStringLiteral("p.proiswindow, p.proisagg, "));
        // routineClauses reads proparallel only from version 10 on, the same bound as here.
        if (object.Version < 10)
            sql.replace(QStringLiteral("p.proparallel, "), QString());
    }
    return sql + QStringLiteral("WHERE n.nspname = :SchemaName AND p.proname = :ObjectName");
}

// An argument list as pg_get_function_identity_arguments writes it: ", " between the
// arguments, blanks elsewhere as written.
QString identityList(const QString& arguments)
{
    // "integer,text" and "integer,   text" both become "integer, text". A comma inside a type's
    // brackets is split too, which does not matter as both sides of the comparison go through this
    // function. Letter case is kept.
    QStringList items = arguments.split(u',');
    for (QString& item : items)
        item = item.simplified();
    return items.join(QStringLiteral(", "));
}

} // namespace

// Overloads share a name: a name without arguments must be the only routine of its
// name, and a name with them is the one whose identity arguments they are, as written
// or as the server reads the types ("int" is integer, a schema may be named or not).
QString PGRoutineOid(TPGObject& Object)
{
    // Collects the routines of that name, then picks one: the sole one if no arguments were given,
    // else the one whose arguments match as text, else the one the server resolves. Each path ends
    // with the oid of a candidate or with an exception.
    const bool aggregate = Object.ObjectType == u"AGGREGATE";
    // Redshift has no identity arguments; its argument types say the same.
    QString sql = QStringLiteral("SELECT p.oid, ") +
                  (Object.Redshift() ? QStringLiteral("pg_catalog.oidvectortypes(p.proargtypes)")
                                     : QStringLiteral("pg_catalog.pg_get_function_identity_arguments(p.oid)")) +
                  QStringLiteral(" FROM pg_catalog.pg_proc p JOIN pg_catalog.pg_namespace n ON n.oid = "
                                 "p.pronamespace WHERE n.nspname = :SchemaName AND p.proname = :ObjectName ");
    // Aggregates are rows of pg_proc like other routines. This keeps a plain function of the same
    // name from being offered as an aggregate.
    if (aggregate)
        sql += QStringLiteral("AND EXISTS (SELECT 1 FROM pg_catalog.pg_aggregate a WHERE a.aggfnoid = p.oid) ");
    struct TCandidate {
        QString Oid;
        QString Arguments;
    };
    QVector<TCandidate> candidates;
    const TBoundParams params{{QStringLiteral("SchemaName"), Object.SourceSchema},
                              {QStringLiteral("ObjectName"), Object.SourceObject}};
    // Sorted by oid so that the list in the message, and the signature it proposes as an example,
    // are the same each time.
    ForEachRow(Object.Dataset, sql + QStringLiteral("ORDER BY p.oid"), params,
               [&candidates](const rtl::TDataSet& data) {
                   candidates.append({FieldText(data, 0), FieldText(data, 1)});
               });
    const QString name = Object.QualifiedSource();
    auto signature = [&name](const QString& arguments) { return name + u'(' + arguments + u')'; };
    // Arguments that are not set differ from an empty list. The name f alone means whichever f
    // there is, provided it is the only one; f() asks for the f without arguments, whose list is
    // also empty text.
    if (!Object.SourceArguments) {
        if (candidates.isEmpty())
            RaiseObjectNotFound(Object.ObjectType, name);
        // Nothing is guessed among overloads. The message lists the signatures and repeats the
        // first one as a pattern to follow.
        if (candidates.size() > 1) {
            QStringList signatures;
            for (const TCandidate& candidate : candidates)
                signatures << signature(candidate.Arguments);
            throw rtl::Exception(QStringLiteral("%1 %2 has more than one signature (%3): name it with its argument "
                                                "types, as %4, or by its ObjectId")
                                     .arg(Object.ObjectType, name, signatures.join(QStringLiteral(", ")),
                                          signatures.front()));
        }
        return candidates.front().Oid;
    }
    // The comparison as text comes first because it needs no further query. It succeeds when the
    // types are spelled as the server spells them, apart from blanks around the commas.
    const QString asked = identityList(*Object.SourceArguments);
    for (const TCandidate& candidate : candidates)
        if (identityList(candidate.Arguments) == asked)
            return candidate.Oid;
    // The server reads the types as it reads them in a statement; a type it does not
    // know is its error.
    const QString oid =
        candidates.isEmpty()
            ? QString()
            : QueryFirstValue(Object.Dataset,
                              Object.Version >= 10 && !Object.Redshift()
                                  ? QStringLiteral("SELECT CAST(pg_catalog.to_regprocedure(:Signature) AS "
                                                   "pg_catalog.oid)")
                                  : QStringLiteral("SELECT CAST(CAST(:Signature AS pg_catalog.regprocedure) AS "
                                                   "pg_catalog.oid)"),
                              {{QStringLiteral("Signature"), signature(*Object.SourceArguments)}});
    // What the server resolved must still be one of the candidates. For f(int) the server finds
    // the oid of f(integer), which is in the list. An empty oid, as when to_regprocedure knows no
    // such routine, matches none, and neither does a function found when an aggregate was asked
    // for.
    for (const TCandidate& candidate : candidates)
        if (candidate.Oid == oid)
            return oid;
    RaiseObjectNotFound(Object.ObjectType, signature(*Object.SourceArguments));
}

namespace {

// What has to be kept of the catalog row after the dataset is closed: owner, description and
// arguments are used only after that. The other columns are read straight from the row while it is
// open.
struct TRoutine {
    QString Owner;
    // The prokind letter in lower case. On servers below 11 it is a or w from the two flags and
    // empty for a plain function; for an object asked for as an aggregate it is not filled.
    QString Kind;
    // Not filled for an aggregate, whose query does not select it.
    QString Language;
    QString Description;
    // The argument list that tells overloads apart, as the server writes it. It goes into the
    // statements for comment, grants and owner.
    QString IdentityArgs;
};

// The clauses that the server's definition does not hold yet, with their attribute lines.
QString routineClauses(const TPGObject& object, const QString& statement, const TRoutine& routine)
{
    // Reads from the current row, so it must be called while the routine query is still open.
    const rtl::TDataSet& data = object.Dataset;
    const bool function = object.ObjectType == u"FUNCTION";
    // The clauses are looked for in the statement already built. pg_get_functiondef writes most of
    // them itself, and a clause given twice would be an error. The attributes are set whether or
    // not a clause has to be added.
    const TSQLTokens tokens = GetSQLTokens(statement, ddPGSQL);
    auto missing = [&tokens](const QString& words) { return !SQLTokensContain(words, tokens, ddPGSQL); };
    QString text;
    // Needed above all for the internal statement, which routineStatement composes without a
    // LANGUAGE clause.
    if (missing(QStringLiteral("LANGUAGE")))
        text += QStringLiteral("LANGUAGE ") + SQLStringLiteral(routine.Language, ddPGSQL) + QStringLiteral("\r\n");
    object.Attribute(QStringLiteral("LANGUAGE"), routine.Language);
    if (function) {
        const QString letter = FieldText(data, QStringLiteral("provolatile"));
        const QString volatility = letter == u"v"   ? QStringLiteral("VOLATILE")
                                   : letter == u"i" ? QStringLiteral("IMMUTABLE")
                                   : letter == u"s" ? QStringLiteral("STABLE")
                                                    : letter;
        // VOLATILE is the server's default, so it is not written out; the attribute below still
        // records it.
        if (volatility != u"VOLATILE" && missing(volatility))
            text += volatility + QStringLiteral("\r\n");
        object.Attribute(QStringLiteral("VOLATILITY"), volatility);
        const bool strict = FieldFlag(data, QStringLiteral("proisstrict"));
        // STRICT and RETURNS NULL ON NULL INPUT are two spellings of one property. Both are looked
        // for, or the clause could appear twice.
        if (strict && missing(QStringLiteral("RETURNS NULL ON NULL INPUT")) && missing(QStringLiteral("STRICT")))
            text += QStringLiteral("RETURNS NULL ON NULL INPUT\r\n");
        object.Attribute(QStringLiteral("STRICT"), strict ? QStringLiteral("True") : QStringLiteral("False"));
    }
    // Procedures have this property as well, so it is handled before the return that ends the work
    // for them.
    const bool definer = FieldFlag(data, QStringLiteral("prosecdef"));
    if (definer && missing(QStringLiteral("SECURITY DEFINER")))
        text += QStringLiteral("SECURITY DEFINER\r\n");
    object.Attribute(QStringLiteral("SECURITY"), definer ? QStringLiteral("DEFINER") : QStringLiteral("INVOKER"));
    // Volatility, strictness, WINDOW, PARALLEL, COST and ROWS belong to functions; a procedure
    // accepts none of them.
    if (!function)
        return text;
    if (object.Version >= 11) {
        const bool window = routine.Kind == u"w";
        if (window && missing(QStringLiteral("WINDOW")))
            text += QStringLiteral("WINDOW\r\n");
        object.Attribute(QStringLiteral("WINDOW"), window ? QStringLiteral("True") : QStringLiteral("False"));
    }
    if (object.Version >= 10 && !object.Redshift()) {
        const QString letter = FieldText(data, QStringLiteral("proparallel"));
        const QString mode = letter == u"r"   ? QStringLiteral("RESTRICTED")
                             : letter == u"s" ? QStringLiteral("SAFE")
                             : letter == u"u" ? QStringLiteral("UNSAFE")
                                              : QString();
        // An unknown or missing letter gives an empty mode and leaves out clause and attribute
        // alike. UNSAFE is the default and only goes into the attribute.
        if (!mode.isEmpty()) {
            if (mode != u"UNSAFE" && missing(QStringLiteral("PARALLEL")))
                text += QStringLiteral("PARALLEL ") + mode + QStringLiteral("\r\n");
            object.Attribute(QStringLiteral("PARALLEL"), mode);
        }
    }
    if (object.Version >= 9) {
        const QString cost = FieldText(data, QStringLiteral("procost"));
        // The cost that needs no mention: 1 for a C function, 100 for the rest. A plpgsql function
        // of cost 5 gets COST 5, one of cost 100 gets nothing.
        const QString standard = routine.Language.toLower() == u"c" ? QStringLiteral("1") : QStringLiteral("100");
        if (cost != standard && missing(QStringLiteral("COST")))
            text += QStringLiteral("COST ") + cost;
        object.Attribute(QStringLiteral("COST"), cost);
        const QString rows = FieldText(data, QStringLiteral("prorows"));
        // The server stores 0 for a function that returns no set, and ROWS is not allowed on such
        // a function.
        if (rows != u"0" && !rows.isEmpty()) {
            // The blank in front lets ROWS continue the COST line, as in COST 50 ROWS 10. Neither
            // of the two ends its line: the separator is put right after them.
            if (missing(QStringLiteral("ROWS")))
                text += QStringLiteral(" ROWS ") + rows;
            object.Attribute(QStringLiteral("ROWS"), rows);
        }
    }
    return text;
}

const char* const useFDEngine = "It is recommended to use FD engine.";

// The CREATE statement of the routine on the current row.
QString routineStatement(const TPGObject& object, const TRoutine& routine, const QString& prefix)
{
    // There are three ways to the text: an aggregate gets a head in front of agg_src, an internal
    // routine is composed from its columns, and the others use the server's own definition. The
    // first two use the target name.
    const rtl::TDataSet& data = object.Dataset;
    const QString& type = object.ObjectType;
    if (type == u"AGGREGATE")
        return QStringLiteral("CREATE AGGREGATE ") + prefix + PGQuoteName(object.TargetObject, {}, true) + u'(' +
               routine.IdentityArgs + QStringLiteral(") ") + FieldText(data, QStringLiteral("agg_src")) +
               QStringLiteral("\r\n");
    if (routine.Language.toLower() == u"internal") {
        // Breaks a list after each comma: "a integer, b text" becomes two lines, the second
        // indented by two blanks.
        auto lines = [](const QString& text) { return text.trimmed().replace(QStringLiteral(", "), QStringLiteral(",\r\n  ")); };
        QString text = QStringLiteral("CREATE OR REPLACE ") + type + u' ' + prefix +
                       PGQuoteName(object.TargetObject, {}, true) + QStringLiteral(" (\r\n");
        // Without arguments nothing is put between the brackets, which leaves an empty but valid
        // list.
        const QString arguments = lines(FieldText(data, QStringLiteral("ProcArguments")));
        if (!arguments.isEmpty())
            text += QStringLiteral("  ") + arguments + QStringLiteral("\r\n");
        return text + QStringLiteral(")\r\nRETURNS ") + lines(FieldText(data, QStringLiteral("ProcReturns"))) +
               QStringLiteral("\r\nAS\r\n$body$") + FieldText(data, QStringLiteral("prosrc")) +
               QStringLiteral("$body$\r\n");
    }
    QString text;
    // With this engine the definition is read as a blob. If that fails, the error is replaced by
    // the advice to use the other engine, except for a lost connection, which callers must still
    // be able to recognise.
    if (object.Engine == dbtADO) {
        try {
            text = BlobFieldToString(data, *data.FieldByName(QStringLiteral("prosrc_alt"))).trimmed();
        } catch (const std::exception& e) {
            if (IsConnectionFailure(e))
                throw;
            throw rtl::Exception(QLatin1String(useFDEngine));
        }
    } else {
        // The line end is added because the clauses from routineClauses are appended directly to
        // this text.
        text = FieldText(data, QStringLiteral("prosrc_alt")) + QStringLiteral("\r\n");
    }
    // A procedure's definition has no RETURNS and is left as the server laid it out.
    if (text.contains(QStringLiteral("RETURNS")))
        text = PGFormatRoutineSignature(text);
    return text;
}

} // namespace

// Reads the routine's row, builds the statement and adds the clauses still missing, then closes
// the query and writes comment, grants and owner. With an ObjectId the query is held to that
// overload; without one the first row is taken, and its oid is used from then on.
QString PGRoutineDDL(TPGObject& Object)
{
    rtl::TDataSet& data = Object.Dataset;
    const QString& type = Object.ObjectType;
    const bool aggregate = type == u"AGGREGATE";
    TRoutine routine;
    QString result;
    const QString prefix =
        Object.SourceSchema.isEmpty() ? QString() : PGQuoteName(Object.TargetSchema, {}, true) + u'.';
    {
        QString sql = aggregate ? aggregateQuery() : routineQuery(Object);
        TBoundParams params{{QStringLiteral("SchemaName"), Object.SourceSchema},
                            {QStringLiteral("ObjectName"), Object.SourceObject}};
        // The two queries name pg_proc differently, pr for aggregates and p for the others, so the
        // condition must follow. The leading blank is needed because both queries end without one.
        if (!Object.ObjectId.isEmpty()) {
            sql += aggregate ? QStringLiteral(" AND pr.oid = :ObjectId") : QStringLiteral(" AND p.oid = :ObjectId");
            params.append({QStringLiteral("ObjectId"), Object.ObjectId});
        }
        // The privileges are read later through the same dataset, so this query has to be finished
        // when the block ends.
        const TCloseOnExit closer(data);
        OpenCatalogQuery(data, sql, params);
        data.First();
        if (data.Eof())
            RaiseObjectNotFound(type, Object.QualifiedSource());
        routine.Owner = FieldText(data, QStringLiteral("OWNER_NAME"));
        if (!aggregate) {
            // The condition mirrors routineQuery: prokind is selected from server 11 on and on
            // Redshift, the two older flags otherwise. Reading a column that was not selected
            // would fail.
            if (Object.Version >= 11 || Object.Redshift())
                routine.Kind = FieldText(data, QStringLiteral("prokind")).toLower();
            else if (FieldFlag(data, QStringLiteral("proisagg")))
                routine.Kind = QStringLiteral("a");
            else if (FieldFlag(data, QStringLiteral("proiswindow")))
                routine.Kind = QStringLiteral("w");
            routine.Language = FieldText(data, QStringLiteral("lanname"));
        }
        // The oid of the row in use, so the grants below are read for the same overload that was
        // scripted.
        if (Object.ObjectId.isEmpty())
            Object.ObjectId = FieldText(data, 0);
        // A routine asked for under another type but marked as an aggregate by the server gets the
        // aggregate heading too.
        const QString header = aggregate || routine.Kind == u"a" ? QStringLiteral("-- Create aggregate\r\n")
                               : type == u"PROCEDURE"             ? QStringLiteral("-- Create procedure\r\n")
                                                                  : QStringLiteral("-- Create function\r\n");
        routine.Description = FieldText(data, QStringLiteral("description"));
        routine.IdentityArgs = FieldText(data, QStringLiteral("identity_args"));
        // Kept in a variable of its own because routineClauses searches it for the clauses that
        // are already there.
        const QString statement = routineStatement(Object, routine, prefix);
        result += header + statement;
        if (!aggregate)
            result += routineClauses(Object, statement, routine);
        // The separator comes after the added clauses, which still belong to the CREATE statement.
        result += Object.Separator() + QStringLiteral("\r\n");
    }
    // Overloads share the name, so the statements below must carry the arguments, as in
    // s.f(integer). The name is the target's, the argument list the source's.
    const QString signature = Object.QualifiedTarget() + u'(' + routine.IdentityArgs + u')';
    if (Object.On(&TDDLOptions::IncludeComments) && Object.Version >= 9) {
        result += PGSectionLine(QStringLiteral("Add object comments"));
        // The description came with the main query, so no further read and no guarded section is
        // needed here.
        if (!routine.Description.isEmpty()) {
            result += QStringLiteral("COMMENT ON ") + type + u' ' + signature + QStringLiteral(" IS ") +
                      SQLStringLiteral(routine.Description, ddPGSQL) + Object.Separator() + QStringLiteral("\r\n");
            Object.Attribute(QStringLiteral("COMMENTS"), routine.Description);
        }
    }
    if (Object.On(&TDDLOptions::IncludeGrants)) {
        result += PGSectionLine(QStringLiteral("Grant object privileges"));
        // GRANT knows no AGGREGATE: an aggregate is granted as a function.
        const QString grantKind = aggregate ? QStringLiteral("FUNCTION") : type;
        // The routine's own ACL, which every login may read: the information schema lists
        // a login only the grants it gave or got. Where the ACL holds no EXECUTE for
        // PUBLIC, which a new routine has, that is revoked.
        const bool fromAcl = !Object.ObjectId.isEmpty() && Object.Version >= 10 && !Object.Redshift();
        RunGuardedSection(result, data, {[&] {
                              // The privilege is put in lower case because the loop below compares
                              // it with "execute"; the query used for the ACL has to deliver it in
                              // the same form. Grants that a role gave to itself are left out.
                              QString sql = QStringLiteral(
                                  "SELECT lower(privilege_type), grantee, is_grantable FROM "
                                  "information_schema.role_routine_grants WHERE grantee <> grantor AND routine_schema "
                                  "= :SchemaName ");
                              TBoundParams params{{QStringLiteral("SchemaName"), Object.SourceSchema}};
                              if (fromAcl) {
                                  sql = QStringLiteral("SELECT privilege_type, grantee, is_grantable FROM (") +
                                        PGRoutinePrivilegesQuery(QStringLiteral("AND p.oid = :RoutineOid")) +
                                        QStringLiteral(") g ");
                                  // The parameter list is replaced, not extended: the new text
                                  // asks for the routine by oid and the schema parameter is no
                                  // longer wanted.
                                  params = {{QStringLiteral("RoutineOid"), Object.ObjectId}};
                              } else if (!Object.ObjectId.isEmpty()) {
                                  // The information schema builds specific_name from the name and
                                  // the oid, for instance f_16403, and so keeps the overloads
                                  // apart.
                                  sql += QStringLiteral("AND specific_name = :SpecificName ");
                                  params.append({QStringLiteral("SpecificName"),
                                                 Object.SourceObject + u'_' + Object.ObjectId});
                              } else {
                                  sql += QStringLiteral("AND routine_name = :ObjectName ");
                                  params.append({QStringLiteral("ObjectName"), Object.SourceObject});
                              }
                              sql += QStringLiteral("ORDER BY grantee, privilege_type");
                              // The statements are gathered here and joined to the script only at
                              // the end, so a read that fails halfway leaves no partial list of
                              // grants behind.
                              QString text;
                              const TCloseOnExit closer(data);
                              OpenCatalogQuery(data, sql, params);
                              bool publicExecutes = false;
                              for (data.First(); !data.Eof(); data.Next()) {
                                  // Once found, the mark stays set for the remaining rows. It
                                  // decides below whether PUBLIC must lose its default right.
                                  publicExecutes = publicExecutes || (FieldText(data, 1) == u"PUBLIC" &&
                                                                      FieldText(data, 0) == u"execute");
                                  text += QStringLiteral("GRANT ") + FieldText(data, 0) + QStringLiteral(" ON ") +
                                          grantKind + u' ' + signature + QStringLiteral(" TO ") +
                                          PGQuoteRoleName(FieldText(data, 1)) +
                                          (FieldText(data, 2) == u"YES" ? QStringLiteral(" WITH GRANT OPTION")
                                                                        : QString()) +
                                          Object.Separator() + QStringLiteral("\r\n");
                              }
                              // Only the ACL proves that PUBLIC has no EXECUTE; in the information
                              // schema a missing row may just mean that the login cannot see it.
                              // The REVOKE is put in front of the grants and is written even when
                              // there are none.
                              if (fromAcl && !publicExecutes)
                                  text.prepend(QStringLiteral("REVOKE ALL ON ") + grantKind + u' ' + signature +
                                               QStringLiteral(" FROM PUBLIC") + Object.Separator() +
                                               QStringLiteral("\r\n"));
                              result += text;
                          }});
        // Last for the same reason as with a view: the grants run while the creator still owns the
        // routine. The real type is used here, not grantKind, since ALTER AGGREGATE does exist.
        if (!routine.Owner.isEmpty())
            result += ownerStatement(type, signature, routine.Owner, Object.Separator());
    }
    // The Redshift query gives NULL as owner, so neither the statement nor this attribute is
    // written there.
    if (!routine.Owner.isEmpty())
        Object.Attribute(QStringLiteral("OWNER"), routine.Owner);
    if (!Object.ObjectId.isEmpty())
        Object.Attribute(QStringLiteral("ObjectId"), Object.ObjectId);
    return result;
}
