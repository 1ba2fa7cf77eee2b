/*
 * Writes the catalog query that lists a database's tables and views, in the SQL of the connected
 * server. BuildObjectListSQL packs the caller's switches into a TListQuery and hands it to one
 * builder per dialect; each builder puts select list, joins, filters and sort order together as
 * text. TListQuery supplies the parts they share: literals, the name filter and the search
 * condition. Filters are lines that begin with AND, so a builder must have written a WHERE before
 * it appends one. Where catalogs differ by server version or rights, the dialect's registered
 * probes choose between them.
 */
#include "database/xrObjectListSQL.h"

#include "database/xrMetadata.h"
#include "platform/rtl/rtlStrUtils.h"

#include <functional>

namespace {

// True for a name enclosed in double quotes, brackets or backticks. The length test keeps a lone
// quote character from counting as both its own start and its end.
bool isQuoted(const QString& name)
{
    if (name.size() < 2)
        return false;
    const QChar first = name.front();
    const QChar last = name.back();
    return (first == u'"' && last == u'"') || (first == u'[' && last == u']') || (first == u'`' && last == u'`');
}

// The kind's probes when its dialect registered them, else their answers on failure.
int pgServerMajorVersion(TDBDrv drv, rtl::TDataSet* dataset)
{
    const TDialectServices* services = DialectServicesOf(drv);
    int redshift = 0;
    if (services && services->PGGetServerMajorVersion && dataset)
        return services->PGGetServerMajorVersion(*dataset, redshift);
    // A version low enough to keep postgresSQL from using the relispartition column, which servers
    // before PostgreSQL 10 do not have.
    return 8;
}

bool probe(TDBDrv drv, rtl::TDataSet* dataset, std::function<bool(rtl::TDataSet&)> TDialectServices::*entry)
{
    const TDialectServices* services = DialectServicesOf(drv);
    // Missing services, an unregistered probe and a null dataset all answer false, so each caller
    // must treat false as the choice that works without knowledge of the server.
    return services && (services->*entry) && dataset && (services->*entry)(*dataset);
}

// Puts the escape before every character found in specials. The escape itself has to be among
// them, or one in the text would be taken for the start of an escape: with "!%_" and "!", the text
// "5%!" becomes "5!%!!".
QString prefixed(const QString& text, const QString& specials, QChar escape)
{
    QString out;
    out.reserve(text.size() * 2);
    for (QChar c : text) {
        if (specials.contains(c))
            out += escape;
        out += c;
    }
    return out;
}

// The search text is a literal: LIKE's wildcards (and SQL Server's brackets) are
// escaped with "!", which every dialect accepts as an ESCAPE character.
const QChar likeEscape = u'!';

QString likeLiteral(const QString& text, TDBDrv drv)
{
    // An opening bracket starts a character class in SQL Server's LIKE, so "a_b[1]" becomes
    // "a!_b![1]" there and "a!_b[1]" elsewhere. A closing bracket without an open class needs no
    // escape.
    return prefixed(text, drv == ddMSSQL ? QStringLiteral("!%_[") : QStringLiteral("!%_"), likeEscape);
}

// A whole word of a POSIX extended regular expression (PostgreSQL, Oracle, MySQL):
// bounded by the text's ends or by characters that cannot be part of a name.
QString wordPattern(const QString& text)
{
    // The underscore counts as part of a name: "id" is found in "order id" and "(id)", but not in
    // "order_id". Special characters in the text are escaped, so "a.b" asks for a real dot.
    return QStringLiteral("(^|[^[:alnum:]_])") + prefixed(text, QStringLiteral("\\.^$|?*+()[]{}"), u'\\') +
           QStringLiteral("([^[:alnum:]_]|$)");
}

// The same for Firebird's SIMILAR TO, which matches the whole text.
QString similarWordPattern(const QString& text)
{
    // Each side is an optional group, because the pattern has to cover the whole value: "id" alone
    // matches with both groups empty, "the id of" with both filled. The "!_" inside the classes is
    // an escaped underscore and relies on the ESCAPE clause that match appends.
    return QStringLiteral("(%[^[:ALNUM:]!_])?") + prefixed(text, QStringLiteral("!%_[]()|^-+*?{}"), likeEscape) +
           QStringLiteral("([^[:ALNUM:]!_]%)?");
}

// What every dialect's query needs of the caller's switches.
struct TListQuery {
    TDBDrv Drv;
    bool System;
    // Read by the Oracle query alone, and there only when no schemas are given.
    bool OwnUnprefixed;
    bool ByName;
    // May be null; the probes then give their fallback answers.
    rtl::TDataSet* Dataset;
    // Finished literals joined by commas, ready to stand inside IN (...); an empty text means no
    // restriction by schema.
    QString Schemas;
    bool Views;
    bool Partitions;
    // A reference to the caller's object, so a TListQuery must not outlive the call it was built
    // for.
    const TObjectListSearch& Search;

    bool searching() const { return !Search.SearchText.isEmpty(); }
    // A search joins the column catalogs, so an object would come once per matching column.
    QString select() const { return searching() ? QStringLiteral("SELECT DISTINCT ") : QStringLiteral("SELECT "); }
    QString literal(const QString& text) const { return SQLStringLiteral(text, Drv); }

    // The exact filter ignores letter case by comparing upper-case forms. The other one is a LIKE
    // pattern whose wildcards stay active, unlike those of the search text: "cust%" finds names
    // that begin with cust. Both values go into one arg call, which fills all markers in a single
    // pass, so a "%1" inside the filter is left alone.
    QString nameFilter(const QString& column) const
    {
        if (Search.NameFilter.isEmpty())
            return {};
        if (Search.ExactNameFilter)
            return QStringLiteral("AND UPPER(%1) = %2\n").arg(column, literal(Search.NameFilter.toUpper()));
        return QStringLiteral("AND %1 LIKE %2\n").arg(column, literal(Search.NameFilter));
    }

    // The text folded to one letter case, or the expression kept in a case-sensitive form.
    QString folded(const QString& expression) const
    {
        // The case chosen here must be the one searchText uses for the other side of the
        // comparison, or nothing with letters would match.
        if (!Search.CaseSensitiveSearch)
            return (Drv == ddIB ? QStringLiteral("UPPER(%1)") : QStringLiteral("LOWER(%1)")).arg(expression);
        // MySQL and SQL Server commonly compare with collations that ignore case, so a binary
        // comparison has to be forced; the remaining dialects get the expression unchanged.
        if (Drv == ddMYSQL)
            return QStringLiteral("BINARY ") + expression;
        if (Drv == ddMSSQL)
            return expression + QStringLiteral(" COLLATE Latin1_General_BIN");
        return expression;
    }

    QString searchText() const
    {
        if (Search.CaseSensitiveSearch)
            return Search.SearchText;
        return Drv == ddIB ? Search.SearchText.toUpper() : Search.SearchText.toLower();
    }

    // Builds one condition that tests an expression for the search text. Without RegExpSearch this
    // is a substring test: searching c.relname for "Tax_" on PostgreSQL gives LOWER(c.relname)
    // LIKE with the pattern "%tax!_%". With it, the text must stand as a whole word, and each
    // dialect uses the best means it has. A null expression, such as an absent comment, makes the
    // condition unknown and so never matches by itself.
    QString match(const QString& expression) const
    {
        const QString escapeClause = QStringLiteral(" ESCAPE '!'");
        if (!Search.RegExpSearch)
            return folded(expression) + QStringLiteral(" LIKE ") +
                   literal(u'%' + likeLiteral(searchText(), Drv) + u'%') + escapeClause;
        switch (Drv) {
        case ddPGSQL:
        case ddRedshift:
            // The operator itself decides on letter case, so the text goes in unfolded; Oracle
            // does the same below through its "c" or "i" flag.
            return expression + (Search.CaseSensitiveSearch ? QStringLiteral(" ~ ") : QStringLiteral(" ~* ")) +
                   literal(wordPattern(Search.SearchText));
        case ddORA:
            return QStringLiteral("REGEXP_LIKE(%1, %2, '%3')")
                .arg(expression, literal(wordPattern(Search.SearchText)),
                     Search.CaseSensitiveSearch ? QStringLiteral("c") : QStringLiteral("i"));
        // REGEXP gets no case flag here, so both sides are folded alike, as in the LIKE form.
        case ddMYSQL: return folded(expression) + QStringLiteral(" REGEXP ") + literal(wordPattern(searchText()));
        case ddFB:
            return folded(expression) + QStringLiteral(" SIMILAR TO ") + literal(similarWordPattern(searchText())) +
                   escapeClause;
        case ddMSSQL:
            // No regular expressions: the word stands between two characters that cannot
            // be part of a name, with a space added at both ends.
            return folded(QStringLiteral("(' ' + %1 + ' ')").arg(expression)) + QStringLiteral(" LIKE ") +
                   literal(QStringLiteral("%[^a-zA-Z0-9_]") + likeLiteral(searchText(), Drv) +
                           QStringLiteral("[^a-zA-Z0-9_]%")) +
                   escapeClause;
        default:
            // InterBase has neither regular expressions nor character classes in LIKE:
            // a word stands between spaces.
            return folded(QStringLiteral("(' ' || %1 || ' ')").arg(expression)) + QStringLiteral(" LIKE ") +
                   literal(QStringLiteral("% ") + likeLiteral(searchText(), Drv) + QStringLiteral(" %")) +
                   escapeClause;
        }
    }

    // One condition over the object's name, a column name and the comments.
    QString searchCondition(const QString& objectName, const QString& columnName, const QStringList& comments) const
    {
        if (!searching())
            return {};
        QStringList matches;
        // With SearchNamesOnly the column name alone is tested, not the object's name and not the
        // comments.
        if (Search.SearchNamesOnly) {
            matches << match(columnName);
        } else {
            matches << match(objectName) << match(columnName);
            for (const QString& comment : comments)
                matches << match(comment);
        }
        // The parentheses are required: AND binds more tightly than OR, so without them a match in
        // a comment would bypass the schema, type and system filters.
        return QStringLiteral("AND (") + matches.join(QStringLiteral("\n  OR ")) + QStringLiteral(")\n");
    }
};

// Serves InterBase and Firebird. The six result columns are owner, name, system flag, 0, NULL and
// the view's BLR; the third holds the system flag where other dialects give a type. Schemas and
// partitions play no part here.
QString interbaseSQL(const TListQuery& q)
{
    QString sql = q.select() +
                  QStringLiteral("r.RDB$OWNER_NAME, r.RDB$RELATION_NAME, r.RDB$SYSTEM_FLAG, 0, NULL, r.RDB$VIEW_BLR\n"
                                 "FROM RDB$RELATIONS r\n");
    if (q.searching())
        sql += QStringLiteral("LEFT JOIN RDB$RELATION_FIELDS f ON f.RDB$RELATION_NAME = r.RDB$RELATION_NAME\n");
    // These patterns accept every name that is not null and supply the WHERE that the following
    // AND lines need.
    sql += QStringLiteral("WHERE r.RDB$OWNER_NAME LIKE ('%') AND r.RDB$RELATION_NAME LIKE ('%')\n");
    // The two servers store the relation type differently: InterBase as a text, Firebird as a
    // number in which 1 is a view.
    if (!q.Views)
        sql += q.Drv == ddIB ? QStringLiteral("AND r.RDB$RELATION_TYPE <> 'VIEW'\n")
                             : QStringLiteral("AND r.RDB$RELATION_TYPE <> 1\n");
    // The null test is needed because NULL <> 1 is unknown, which would drop objects whose flag
    // was never set.
    if (!q.System)
        sql += QStringLiteral("AND (r.RDB$SYSTEM_FLAG <> 1 OR r.RDB$SYSTEM_FLAG IS NULL)\n");
    sql += q.nameFilter(QStringLiteral("r.RDB$RELATION_NAME"));
    sql += q.searchCondition(QStringLiteral("r.RDB$RELATION_NAME"), QStringLiteral("f.RDB$FIELD_NAME"),
                             {QStringLiteral("r.RDB$DESCRIPTION"), QStringLiteral("f.RDB$DESCRIPTION")});
    sql += q.ByName ? QStringLiteral("ORDER BY r.RDB$RELATION_NAME\n")
                    : QStringLiteral("ORDER BY r.RDB$SYSTEM_FLAG, r.RDB$RELATION_NAME\n");
    return sql;
}

// Lists pg_class entries as schema, name, relkind, 0, oid and null. The kinds are r for tables, p
// for partitioned tables, f for foreign tables and v for views; other relations, such as indexes
// and sequences, stay out.
QString postgresSQL(const TListQuery& q)
{
    QString sql = q.select() + QStringLiteral("nsp.nspname, c.relname, c.relkind, 0, c.oid, null\n"
                                              "FROM pg_class c\n"
                                              "JOIN pg_namespace nsp ON nsp.oid = c.relnamespace\n");
    // Positive attnum values leave out the system columns. The classoid test is needed because an
    // oid is unique only within its own catalog. The objsubid is not restricted, so comments on
    // columns are found along with those on the table.
    if (q.searching())
        sql += QStringLiteral("LEFT JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped\n"
                              "LEFT JOIN pg_description d ON d.objoid = c.oid AND d.classoid = 'pg_class'::regclass\n");
    sql += q.Views ? QStringLiteral("WHERE c.relkind in ('r', 'v', 'f', 'p')\n")
                   : QStringLiteral("WHERE c.relkind in ('r', 'f', 'p')\n");
    sql += QStringLiteral("AND nsp.nspname not like 'pg_toast%'\n"
                          "AND nsp.nspname not like 'pg_temp%'\n");
    // The server is asked for its version only when partitions are to be hidden. The
    // relispartition column exists from version 10 on, and an older server would reject the whole
    // statement.
    if (!q.Partitions && pgServerMajorVersion(q.Drv, q.Dataset) > 9)
        sql += QStringLiteral("AND NOT c.relispartition\n");
    if (!q.Schemas.isEmpty())
        sql += QStringLiteral("AND nsp.nspname IN (") + q.Schemas + QStringLiteral(")\n");
    if (!q.System)
        sql += QStringLiteral("AND nsp.nspname not in ('information_schema', 'pg_catalog')\n");
    sql += q.nameFilter(QStringLiteral("c.relname"));
    sql += q.searchCondition(QStringLiteral("c.relname"), QStringLiteral("a.attname"), {QStringLiteral("d.description")});
    if (q.ByName)
        return sql + QStringLiteral("ORDER BY 1, 2\n");
    // Foreign tables come first, then ordinary and partitioned tables, then views; inside each
    // group schema and name decide. The marker takes the alias, "c." for the plain query and "o."
    // for the wrapped one. Only this text goes through arg, so a percent sign in the filters of
    // sql is not touched.
    const QString typeOrder = QStringLiteral("ORDER BY case %1relkind when 'f' then 1 when 'v' then 3 else 2 end, 1, 2\n");
    // PostgreSQL orders a DISTINCT result only by what it selects: the type order
    // then sorts the distinct rows from outside.
    if (q.searching())
        return QStringLiteral("SELECT * FROM (\n") + sql + QStringLiteral(") o\n") + typeOrder.arg(QStringLiteral("o."));
    return sql + typeOrder.arg(QStringLiteral("c."));
}

// Oracle: tables and views of every owner, or of the connected user alone (whose
// USER_ catalogs have no OWNER column; the owner is then a blank). Tables give their
// own status text, since a UNION needs one type per column and views give theirs.
QString sameOwner(bool own, const QString& alias, const QString& other)
{
    // For alias col and other t this gives "col.OWNER = t.OWNER AND ", to be put in front of a
    // join condition. For the user's own catalogs it gives nothing, as they have no such column.
    return own ? QString() : QStringLiteral("%1.OWNER = %2.OWNER AND ").arg(alias, other);
}

// The column and comment catalogs of a table or view, for the search.
QString oracleSearchJoins(const TListQuery& q, bool own, const QString& catalog, const QString& alias,
                          const QString& nameColumn)
{
    if (!q.searching())
        return {};
    // With the DBA catalog and alias t, the first join reads LEFT JOIN SYS.DBA_TAB_COLUMNS col ON
    // col.OWNER = t.OWNER AND col.TABLE_NAME = t.TABLE_NAME. Left joins keep objects that have no
    // comments.
    return QStringLiteral("LEFT JOIN %1TAB_COLUMNS col ON %2col.TABLE_NAME = %3\n"
                          "LEFT JOIN %1TAB_COMMENTS tc ON %4tc.TABLE_NAME = %3\n"
                          "LEFT JOIN %1COL_COMMENTS cc ON %5cc.TABLE_NAME = col.TABLE_NAME AND "
                          "cc.COLUMN_NAME = col.COLUMN_NAME\n")
        .arg(catalog, sameOwner(own, QStringLiteral("col"), alias), nameColumn,
             sameOwner(own, QStringLiteral("tc"), alias), sameOwner(own, QStringLiteral("cc"), QStringLiteral("col")));
}

// One branch of the Oracle list, without ORDER BY, since oracleSQL joins several by UNION ALL. Its
// six columns must keep the number and types of those in oracleViews.
QString oracleTables(const TListQuery& q, bool own, const QString& ownerCondition)
{
    const QString catalog = own ? QStringLiteral("SYS.USER_") : QStringLiteral("SYS.DBA_");
    // The type is worked out from storage data. A table with a buffer pool is a plain TABLE.
    // Without one, a partitioned or index-organized table is still a TABLE, and what remains is an
    // EXTERNAL TABLE. The catalog prefix is followed by ALL_TABLES, so the full name is
    // SYS.DBA_ALL_TABLES or SYS.USER_ALL_TABLES.
    QString sql = q.select() +
                  QStringLiteral("%1, t.TABLE_NAME,\n"
                                 "  DECODE(t.BUFFER_POOL, NULL, DECODE(t.PARTITIONED, 'YES', 'TABLE', DECODE(t.IOT_TYPE, "
                                 "NULL, 'EXTERNAL TABLE', 'TABLE')), 'TABLE'), t.STATUS, NULL, NULL\n"
                                 "FROM %2ALL_TABLES t\n")
                      .arg(own ? QStringLiteral("' '") : QStringLiteral("t.OWNER"), catalog);
    sql += oracleSearchJoins(q, own, catalog, QStringLiteral("t"), QStringLiteral("t.TABLE_NAME"));
    // The own branch has no OWNER column to filter on, so the system and schema switches apply to
    // the other branch only.
    if (own) {
        sql += QStringLiteral("WHERE t.TABLE_NAME LIKE ('%')\n");
    } else {
        sql += QStringLiteral("WHERE t.OWNER LIKE ('%') AND t.TABLE_NAME LIKE ('%')") + ownerCondition + u'\n';
        if (!q.System)
            sql += QStringLiteral(" AND t.OWNER != 'SYS'\n");
        if (!q.Schemas.isEmpty())
            sql += QStringLiteral("AND t.OWNER IN (") + q.Schemas + QStringLiteral(")\n");
    }
    sql += q.nameFilter(QStringLiteral("t.TABLE_NAME"));
    sql += q.searchCondition(QStringLiteral("t.TABLE_NAME"), QStringLiteral("col.COLUMN_NAME"),
                             {QStringLiteral("tc.COMMENTS"), QStringLiteral("cc.COMMENTS")});
    return sql;
}

// The counterpart of oracleTables for views. The OBJECTS catalog supplies status, id and creation
// date.
QString oracleViews(const TListQuery& q, bool own, const QString& ownerCondition)
{
    const QString catalog = own ? QStringLiteral("SYS.USER_") : QStringLiteral("SYS.DBA_");
    QString sql = q.select() + QStringLiteral("%1, o.OBJECT_NAME, 'VIEW', o.STATUS, o.OBJECT_ID, o.CREATED\n"
                                              "FROM %2OBJECTS o\n"
                                              "JOIN %2VIEWS v ON %3v.VIEW_NAME = o.OBJECT_NAME\n")
                                   .arg(own ? QStringLiteral("' '") : QStringLiteral("o.OWNER"), catalog,
                                        sameOwner(own, QStringLiteral("v"), QStringLiteral("o")));
    sql += oracleSearchJoins(q, own, catalog, QStringLiteral("o"), QStringLiteral("o.OBJECT_NAME"));
    sql += QStringLiteral("WHERE o.OBJECT_TYPE = 'VIEW'");
    if (own) {
        sql += u'\n';
    } else {
        // The condition was written for the table alias t; views are read under alias o, where t
        // would be unknown.
        sql += QString(ownerCondition).replace(QStringLiteral("t.OWNER"), QStringLiteral("o.OWNER")) + u'\n';
        if (!q.System)
            sql += QStringLiteral(" AND o.OWNER != 'SYS'\n");
        if (!q.Schemas.isEmpty())
            sql += QStringLiteral("AND o.OWNER IN (") + q.Schemas + QStringLiteral(")\n");
    }
    sql += q.nameFilter(QStringLiteral("o.OBJECT_NAME"));
    sql += q.searchCondition(QStringLiteral("o.OBJECT_NAME"), QStringLiteral("col.COLUMN_NAME"),
                             {QStringLiteral("tc.COMMENTS"), QStringLiteral("cc.COMMENTS")});
    return sql;
}

QString oracleSQL(const TListQuery& q)
{
    // The connected user's own objects come first, unprefixed; the list of every
    // owner then leaves them out.
    const bool ownFirst = q.OwnUnprefixed && q.Schemas.isEmpty();
    const QString ownerCondition = ownFirst ? QStringLiteral(" AND t.OWNER != USER") : QString();
    // Builds tables and, if wanted, views for one set of catalogs. With own objects first and
    // views included, the full statement is a UNION ALL of four selects.
    auto pair = [&](bool own) {
        QString sql = oracleTables(q, own, ownerCondition);
        if (q.Views)
            sql += QStringLiteral("UNION ALL\n") + oracleViews(q, own, ownerCondition);
        return sql;
    };
    QString sql = ownFirst ? pair(true) + QStringLiteral("UNION ALL\n") + pair(false) : pair(false);
    // Sorting is by column position, since it applies to the whole union. The blank owner of the
    // user's own objects takes part in it as an ordinary value.
    sql += q.ByName ? QStringLiteral("ORDER BY 1, 2\n") : QStringLiteral("ORDER BY 3, 1, 2\n");
    // The DBA_ catalogs need special rights. Without them, or without a dataset to ask, the
    // finished text is switched to ALL_: SYS.DBA_ALL_TABLES becomes SYS.ALL_ALL_TABLES. The USER_
    // catalogs are not affected.
    if (!probe(ddORA, q.Dataset, &TDialectServices::OraUserHasDBARole))
        sql.replace(QStringLiteral(" SYS.DBA_"), QStringLiteral(" SYS.ALL_"));
    return sql;
}

// Chooses one of three catalog families: the sys views from SQL Server 2005 on, INFORMATION_SCHEMA
// when it is present and no system objects are wanted, and the old sysobjects table for the rest.
// Each gives schema or owner, name and type in the first three columns, on which the common ORDER
// BY relies.
QString mssqlSQL(const TListQuery& q)
{
    // Both letter cases are listed so that the test also holds under a case-sensitive collation.
    QString types = QStringLiteral("'U', 'u'");
    if (q.System)
        types += QStringLiteral(", 'S', 's'");
    if (q.Views)
        types += QStringLiteral(", 'V', 'v'");
    // Schema names are outside text: concatenated, never passed through arg().
    auto schemaList = [&](const QString& column) {
        return q.Schemas.isEmpty() ? QString() : QStringLiteral("AND ") + column + QStringLiteral(" IN (") + q.Schemas + QStringLiteral(")\n");
    };
    QString sql;
    if (probe(ddMSSQL, q.Dataset, &TDialectServices::MSSQLIs2005OrLater)) {
        sql = q.select() + QStringLiteral("CAST(u.name AS varchar(128)), CAST(o.name AS varchar(128)), o.type, 0, "
                                          "o.object_id, o.create_date\n"
                                          "FROM sys.objects o\n"
                                          "JOIN sys.schemas u ON u.schema_id = o.schema_id\n");
        // Class 1 covers objects and their columns, and neither minor_id nor the property's name
        // is restricted, so any text property of the table or a column can match.
        if (q.searching())
            sql += QStringLiteral("LEFT JOIN sys.columns col ON col.object_id = o.object_id\n"
                                  "LEFT JOIN sys.extended_properties ep ON ep.class = 1 AND ep.major_id = o.object_id\n");
        sql += QStringLiteral("WHERE o.type IN (") + types + QStringLiteral(")\n");
        sql += schemaList(QStringLiteral("u.name"));
        sql += q.nameFilter(QStringLiteral("o.name"));
        // The property value is a sql_variant, which LIKE does not accept without the cast.
        sql += q.searchCondition(QStringLiteral("o.name"), QStringLiteral("col.name"),
                                 {QStringLiteral("CAST(ep.value AS nvarchar(4000))")});
        // The server's built-in views are not in sys.objects, so they are added by a second select
        // with the same six columns.
        if (q.System && q.Views) {
            sql += QStringLiteral("UNION\n") + q.select() +
                   QStringLiteral("CAST(u.name AS varchar(128)), CAST(v.name AS varchar(128)), v.type, 0, "
                                  "v.object_id, v.create_date\n"
                                  "FROM sys.system_views v\n"
                                  "JOIN sys.schemas u ON u.schema_id = v.schema_id\n");
            // Columns of built-in views are looked up in sys.all_columns, which covers system
            // objects as well as user ones.
            if (q.searching())
                sql += QStringLiteral("LEFT JOIN sys.all_columns col ON col.object_id = v.object_id\n");
            // A WHERE is written only when at least one AND line will follow; 1=1 gives those
            // lines something to attach to.
            if (q.searching() || !q.Search.NameFilter.isEmpty())
                sql += QStringLiteral("WHERE 1=1\n") + q.nameFilter(QStringLiteral("v.name")) +
                       q.searchCondition(QStringLiteral("v.name"), QStringLiteral("col.name"), {});
        }
    } else if (!q.System && probe(ddMSSQL, q.Dataset, &TDialectServices::MSSQLHasInformationSchema)) {
        // This catalog has no object ids, dates or comments to offer, so NULL fills the last two
        // columns and the search covers names only.
        sql = q.select() + QStringLiteral("t.TABLE_SCHEMA, t.TABLE_NAME, t.TABLE_TYPE, 0, NULL, NULL\n"
                                          "FROM INFORMATION_SCHEMA.TABLES t\n");
        if (q.searching())
            sql += QStringLiteral("LEFT JOIN INFORMATION_SCHEMA.COLUMNS col ON col.TABLE_SCHEMA = t.TABLE_SCHEMA AND "
                                  "col.TABLE_NAME = t.TABLE_NAME\n");
        sql += QStringLiteral("WHERE t.TABLE_TYPE IN (") +
               (q.Views ? QStringLiteral("'BASE TABLE', 'VIEW'") : QStringLiteral("'BASE TABLE'")) +
               QStringLiteral(")\n");
        sql += schemaList(QStringLiteral("t.TABLE_SCHEMA"));
        sql += q.nameFilter(QStringLiteral("t.TABLE_NAME"));
        sql += q.searchCondition(QStringLiteral("t.TABLE_NAME"), QStringLiteral("col.COLUMN_NAME"), {});
    } else {
        // The fallback when both probes answer false, as with a null dataset, or when system
        // objects are wanted on an older server. Here the owner from sysusers stands in the schema
        // column.
        sql = q.select() + QStringLiteral("u.name, o.name, o.xtype, 0, o.id, o.crdate\n"
                                          "FROM sysobjects o\n"
                                          "JOIN sysusers u ON u.uid = o.uid\n");
        if (q.searching())
            sql += QStringLiteral("LEFT JOIN syscolumns col ON col.id = o.id\n");
        sql += QStringLiteral("WHERE o.xtype IN (") + types + QStringLiteral(")\n");
        sql += schemaList(QStringLiteral("u.name"));
        sql += q.nameFilter(QStringLiteral("o.name"));
        sql += q.searchCondition(QStringLiteral("o.name"), QStringLiteral("col.name"), {});
    }
    sql += q.ByName ? QStringLiteral("ORDER BY 1, 2\n") : QStringLiteral("ORDER BY 3, 1, 2\n");
    return sql;
}

// Everything comes from information_schema. Comments are columns of TABLES and COLUMNS themselves,
// so a search needs one extra join and no comment catalog.
QString mysqlSQL(const TListQuery& q)
{
    QString sql = q.select() + QStringLiteral("t.TABLE_SCHEMA, t.TABLE_NAME, t.TABLE_TYPE, 0, NULL, t.CREATE_TIME\n"
                                              "FROM information_schema.TABLES t\n");
    if (q.searching())
        sql += QStringLiteral("LEFT JOIN information_schema.COLUMNS col ON col.TABLE_SCHEMA = t.TABLE_SCHEMA AND "
                              "col.TABLE_NAME = t.TABLE_NAME\n");
    sql += q.System ? QStringLiteral("WHERE 1=1\n")
                    : QStringLiteral("WHERE t.TABLE_SCHEMA NOT IN ('sys','information_schema','performance_schema')\n");
    // 'SYSTEM VIEW' is the type MySQL gives the tables of information_schema, so without views
    // these vanish even when system objects are requested.
    if (!q.Views)
        sql += QStringLiteral("  AND t.TABLE_TYPE NOT IN ('VIEW', 'SYSTEM VIEW')\n");
    if (!q.Schemas.isEmpty())
        sql += QStringLiteral("AND t.TABLE_SCHEMA IN (") + q.Schemas + QStringLiteral(")\n");
    sql += q.nameFilter(QStringLiteral("t.TABLE_NAME"));
    sql += q.searchCondition(QStringLiteral("t.TABLE_NAME"), QStringLiteral("col.COLUMN_NAME"),
                             {QStringLiteral("t.TABLE_COMMENT"), QStringLiteral("col.COLUMN_COMMENT")});
    sql += q.ByName ? QStringLiteral("ORDER BY t.TABLE_SCHEMA, t.TABLE_NAME\n")
                    : QStringLiteral("ORDER BY t.TABLE_TYPE, t.TABLE_SCHEMA, t.TABLE_NAME\n");
    return sql;
}

} // namespace

// Turns schema names into a comma-separated list of SQL literals. An unquoted name takes the case
// in which the server stores such names: 0 means lower, 1 upper, any other value leaves it alone.
// A quoted name keeps its case. With 1, the names hr and Sales become HR and SALES. An empty list
// gives an empty text, which the builders read as no restriction.
QString QuoteSQLStringList(const QStringList& Names, TDBDrv Drv, TDbEngine /*Engine*/)
{
    const int letterCase = GetIdentifierCase(Drv);
    QStringList quoted;
    for (const QString& name : Names) {
        QString text = name;
        if (!isQuoted(text))
            text = letterCase == 0 ? text.toLower() : letterCase == 1 ? text.toUpper() : text;
        quoted << SQLStringLiteral(text, Drv);
    }
    return quoted.join(QStringLiteral(", "));
}

// Entry point: returns the statement without running it, though the builders may use Dataset to
// probe the server. The result is empty for a dialect without a builder, so callers must check
// before executing it.
QString BuildObjectListSQL(TDBDrv Drv, TDbEngine Engine, bool SystemObjects, bool OwnObjectsUnprefixed,
                           const QString& SortBy, rtl::TDataSet* Dataset, const QStringList& SchemaNames,
                           bool IncludeViews, bool IncludePartitions, const TObjectListSearch& Search)
{
    // The values are matched to the fields of TListQuery by position, so a field added or moved
    // there must be changed here too. Only the exact text NAME selects sorting by name; any other
    // SortBy gives the dialect's grouping by type.
    const TListQuery query{Drv,     SystemObjects, OwnObjectsUnprefixed, SortBy == u"NAME",
                           Dataset, QuoteSQLStringList(SchemaNames, Drv, Engine),
                           IncludeViews, IncludePartitions, Search};
    switch (Drv) {
    case ddIB:
    case ddFB: return interbaseSQL(query);
    case ddPGSQL:
    case ddRedshift: return postgresSQL(query);
    case ddORA: return oracleSQL(query);
    case ddMSSQL: return mssqlSQL(query);
    case ddMYSQL: return mysqlSQL(query);
    default: return {};
    }
}
