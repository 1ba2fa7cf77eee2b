// The PostgreSQL object DDL generator's branches for publications, subscriptions,
// foreign servers (with their user mappings), extensions and jobs of the cron
// extension.

#include "dialects/xrUtils_PGSQL_Generator.h"
#include "platform/rtl/rtlStrUtils.h"
#include "xrcommon/xrIdentifierQuoting.h"
#include "xrcommon/xrStrUtils.h"

namespace {

// Turns the catalog entry of one object into the script that makes it again, and records the
// object's properties as attributes for the caller. The DDL builders look the object up by its
// source name, bound as a parameter, but write the target name into the script, so a copy can be
// renamed. They share the one dataset in the object they are given, so what a later query would
// overwrite is copied to locals first. A missing row ends in a not-found error, and an empty
// ObjectId is filled from the row. Passwords in connection strings and user mappings are replaced
// by a mask of fixed length, which does not give away theirs.
const QString masked = QStringLiteral("********");

// The capitalised words go into attributes only; the script's own options take the lower-case
// words of booleanOption.
QString boolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// A postgresql:// URI: the password after the user name and a password parameter.
QString maskUri(const QString& uri)
{
    QString text = uri;
    const qsizetype authority = text.indexOf(QStringLiteral("://")) + 3;
    // The authority stops at the first slash or question mark, so that an @ in the path or the
    // parameters is not taken for the end of the user part.
    qsizetype end = authority;
    while (end < text.size() && text[end] != u'/' && text[end] != u'?')
        ++end;
    // The last @ counts, not the first: in bob:p@w@host the whole of p@w is masked. Without an @
    // in the authority the result lies before its start, and the test below leaves the text alone.
    const qsizetype at = text.lastIndexOf(u'@', end - 1);
    if (at >= authority) {
        // The first colon parts the user name from the password. In bob@host:5432 the first colon
        // comes after the @, so it belongs to the port and nothing is replaced.
        const qsizetype colon = text.indexOf(u':', authority);
        if (colon >= 0 && colon < at)
            text.replace(colon + 1, at - colon - 1, masked);
    }
    // Looked up only now, since the replacement above may have moved the rest of the text.
    const qsizetype query = text.indexOf(u'?');
    if (query < 0)
        return text;
    QStringList parameters = text.mid(query + 1).split(u'&');
    // The name is compared in any letter case and written back as it was; only what follows it
    // changes. A bare "password" without a value comes out with the mask as well.
    for (QString& parameter : parameters)
        if (parameter.section(u'=', 0, 0).toLower() == u"password")
            parameter = parameter.section(u'=', 0, 0) + u'=' + masked;
    return text.left(query + 1) + parameters.join(u'&');
}

// The version goes unused: the parameter is there so that the function fits the Value pointer of
// TSubscriptionOption.
QString booleanOption(const QString& Value, int /*Version*/)
{
    return IsYesText(Value) ? QStringLiteral("true") : QStringLiteral("false");
}

// A Boolean before 16; from 16 on a letter: f, t, or p for streaming in parallel.
QString streamingOption(const QString& Value, int Version)
{
    if (Version < 16)
        return booleanOption(Value, Version);
    // The letter p is tested before the yes or no, because it is a third state that a Boolean
    // reading would lose.
    return Value == u"p" ? QStringLiteral("parallel") : IsYesText(Value) ? QStringLiteral("on") : QStringLiteral("off");
}

// The state d (disabled), p (pending) or e (enabled). A subscription made with
// two_phase = true is pending until its tables are in step, and only then enabled: the
// copy is made pending, and gets there as the source did.
QString twoPhaseOption(const QString& Value, int /*Version*/)
{
    // Pending and enabled both give true, since either means that the source was made with
    // two_phase. An empty value counts as disabled.
    return Value == u"d" || Value.isEmpty() ? QStringLiteral("false") : QStringLiteral("true");
}

// For an option whose value is a text and not a Boolean: it is quoted as a literal, so any becomes
// 'any'.
QString textOption(const QString& Value, int /*Version*/)
{
    return SQLStringLiteral(Value, ddPGSQL);
}

// The options that pg_subscription holds besides enabled, slot_name and
// synchronous_commit, each from the release that brought it: its column, its name in
// CREATE SUBSCRIPTION and how that release writes its value. Every one is written, its
// default too, so that a copy made on a later release with other defaults is the same.
struct TSubscriptionOption {
    // The major release, compared with Object.Version. The same test guards the SELECT and the
    // WITH list, so a field is read only if it was asked for.
    int Since;
    // Serves twice: as the column in the SELECT and as the field name when the row is read.
    const char* Column;
    const char* Name;
    // Receives the field's text as read, with the server's version for options whose form changed
    // between releases.
    QString (*Value)(const QString& Value, int Version);
};

// PGSubscriptionDDL walks this table twice, so a new option needs only a row here; the order of
// the rows is the order in the script. Release 14 takes the first two rows, 15 the first four, 16
// the first seven and 17 all eight.
const TSubscriptionOption subscriptionOptions[] = {
    {14, "subbinary", "binary", booleanOption},
    {14, "substream", "streaming", streamingOption},
    {15, "subtwophasestate", "two_phase", twoPhaseOption},
    {15, "subdisableonerr", "disable_on_error", booleanOption},
    {16, "suborigin", "origin", textOption},
    {16, "subpasswordrequired", "password_required", booleanOption},
    {16, "subrunasowner", "run_as_owner", booleanOption},
    {17, "subfailover", "failover", booleanOption},
};

// "TABLE" or "TABLES IN SCHEMA" with its items, each on a line of its own; none
// without items.
QStringList publicationObject(const QString& Kind, const QStringList& Items)
{
    // An empty list, not an empty string, lets the caller join the groups without a stray comma or
    // a keyword that has nothing after it.
    if (Items.isEmpty())
        return {};
    // The whole group is one entry: TABLE with a.t and b.u gives a single text, the keyword
    // followed by two indented lines.
    return {Kind + QStringLiteral("\r\n    ") + Items.join(QStringLiteral(",\r\n    "))};
}

// Before 15 a publication holds whole tables only; the server's list of what it
// publishes names each of them.
QStringList publishedTables(rtl::TDataSet& Data, const TBoundParams& Params)
{
    QStringList tables;
    // The callback reads by position, schema first and table second, so the order of the selected
    // columns matters. The sorting keeps the script the same from one run to the next.
    ForEachRow(Data,
               QStringLiteral("SELECT schemaname, tablename FROM pg_catalog.pg_publication_tables WHERE "
                              "pubname = :Name ORDER BY tablename, schemaname"),
               Params, [&tables](const rtl::TDataSet& row) {
                   tables << PGQualifiedName(FieldText(row, 0), FieldText(row, 1));
               });
    return publicationObject(QStringLiteral("TABLE"), tables);
}

// From 15 on, the tables and schemas as the publication holds them. The server's list
// of what it publishes names a schema's tables of the moment in place of the schema,
// and every column in place of a column list. Each table is written ONLY: a table
// named without it brings its inheritance children, which the publication may not
// hold, or holds with a row filter or column list of their own.
QStringList storedPublicationObjects(rtl::TDataSet& Data, const TBoundParams& Params)
{
    QStringList tables;
    // A table without a column list has a null prattrs: the ANY test then matches no column and
    // the aggregate yields null, which is the case the emptiness test on the columns is for. The
    // list follows attnum, the order of the columns in the table.
    ForEachRow(Data,
               QStringLiteral("SELECT n.nspname, c.relname, (SELECT pg_catalog.string_agg(pg_catalog.quote_ident("
                              "a.attname), ', ' ORDER BY a.attnum) FROM pg_catalog.pg_attribute a WHERE a.attrelid = "
                              "r.prrelid AND a.attnum = ANY (r.prattrs)) AS column_list, pg_catalog.pg_get_expr("
                              "r.prqual, r.prrelid) AS row_filter FROM pg_catalog.pg_publication_rel r JOIN "
                              "pg_catalog.pg_publication p ON p.oid = r.prpubid JOIN pg_catalog.pg_class c ON c.oid = "
                              "r.prrelid JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace WHERE p.pubname = "
                              ":Name ORDER BY c.relname, n.nspname"),
               Params, [&tables](const rtl::TDataSet& row) {
                   // The parts are added in the order the grammar wants: name, columns, filter. A
                   // table s.t with two columns and a filter reads ONLY s.t (a, b) WHERE (...).
                   QString table = QStringLiteral("ONLY ") + PGQualifiedName(FieldText(row, 0), FieldText(row, 1));
                   // The query has already quoted each column with quote_ident, so the list goes
                   // in as it stands; quoting it again would make one name of the whole list.
                   const QString columns = FieldText(row, QStringLiteral("column_list"));
                   if (!columns.isEmpty())
                       table += QStringLiteral(" (") + columns + u')';
                   // The server's text of a filter need not be in parentheses (a
                   // Boolean column alone), and WHERE takes it only in them.
                   const QString filter = FieldRawText(row, QStringLiteral("row_filter"));
                   // A filter that comes with its own parentheses just gets a second pair: (a > 1)
                   // gives WHERE ((a > 1)), which means the same.
                   if (!filter.isEmpty())
                       table += QStringLiteral(" WHERE (") + filter + u')';
                   tables << table;
               });
    // The second query uses the same dataset, so the tables have to be gathered completely before
    // it starts.
    QStringList schemas;
    ForEachRow(Data,
               QStringLiteral("SELECT n.nspname FROM pg_catalog.pg_publication_namespace pn JOIN "
                              "pg_catalog.pg_publication p ON p.oid = pn.pnpubid JOIN pg_catalog.pg_namespace n ON "
                              "n.oid = pn.pnnspid WHERE p.pubname = :Name ORDER BY n.nspname"),
               Params, [&schemas](const rtl::TDataSet& row) { schemas << PGQuoteName(FieldText(row, 0), {}, true); });
    // Zero, one or two entries: the caller puts a comma between the two groups, and writes no FOR
    // clause when both are empty.
    return publicationObject(QStringLiteral("TABLE"), tables) +
           publicationObject(QStringLiteral("TABLES IN SCHEMA"), schemas);
}

// The body between dollar quotes of a tag the body does not hold.
QString dollarQuoted(const QString& Body)
{
    QString tag = QStringLiteral("$$");
    // A body that holds $$ is tried with $t1$, then $t2$, and so on. A subscription's name is part
    // of the body and may contain dollar signs, which would otherwise close the quote early.
    for (int i = 1; Body.contains(tag); ++i)
        tag = QStringLiteral("$t%1$").arg(i);
    return tag + Body + tag;
}

// DROP SUBSCRIPTION drops the subscription's slot on its publisher, and a copy names the
// source's slot: where this database holds the subscription, it is first disabled and
// parted from its slot, so that the statements reach no other server.
QString subscriptionDropStatements(const TPGObject& Object, const QString& Quoted)
{
    // The detaching belongs to the drop: without a drop in the script, the existing subscription
    // must keep its slot and go on running.
    if (!Object.On(&TDDLOptions::IncludeDrop))
        return {};
    // The test sits in a DO block because ALTER SUBSCRIPTION has no IF EXISTS. DISABLE has to come
    // first, since the server refuses to take the slot from an enabled subscription. The name
    // appears in two forms: as a literal to be compared with subname, and as a quoted identifier
    // in the two ALTER statements.
    const QString detach =
        QStringLiteral("DO ") +
        dollarQuoted(QStringLiteral("BEGIN IF EXISTS (SELECT 1 FROM pg_catalog.pg_subscription WHERE subname = ") +
                     SQLStringLiteral(Object.TargetObject, ddPGSQL) +
                     QStringLiteral(" AND subdbid = (SELECT oid FROM pg_catalog.pg_database WHERE datname = "
                                    "pg_catalog.current_database())) THEN ALTER SUBSCRIPTION ") +
                     Quoted + QStringLiteral(" DISABLE; ALTER SUBSCRIPTION ") + Quoted +
                     QStringLiteral(" SET (slot_name = NONE); END IF; END")) +
        Object.Separator();
    // Both parts are given the same CommentDrop option. Were the detaching to run while the drop
    // is commented out, the subscription would be left disabled and without its slot.
    return DDLDropText(detach, Object.Request.Options->CommentDrop) +
           PGDropStatement({}, Quoted, QStringLiteral("SUBSCRIPTION"), Object.Request.Options, Object.Separator(),
                           false);
}

} // namespace

// Walks the string once and copies it piece by piece, blanks included, so that only the password's
// value differs. Example: host=h password = 'a b' user=u gives host=h password = ******** user=u.
QString PGMaskConnectionPassword(const QString& ConnInfo)
{
    // The two spellings of the URI scheme that libpq knows; any other text is read as key = value
    // items.
    if (ConnInfo.startsWith(QStringLiteral("postgresql://")) || ConnInfo.startsWith(QStringLiteral("postgres://")))
        return maskUri(ConnInfo);
    // key = value items; a value in single quotes may hold blanks and backslash escapes.
    QString result;
    qsizetype i = 0;
    const qsizetype n = ConnInfo.size();
    // Each pass moves on by at least one character, be it a blank, a letter of a key or an equals
    // sign, so the loop ends on malformed text too.
    while (i < n) {
        // Two starts are kept: keyStart lies before the leading blanks, so that they are copied,
        // and nameStart after them, so that they do not spoil the comparison of the key.
        const qsizetype keyStart = i;
        while (i < n && ConnInfo[i].isSpace())
            ++i;
        const qsizetype nameStart = i;
        while (i < n && ConnInfo[i] != u'=' && !ConnInfo[i].isSpace())
            ++i;
        const QString key = ConnInfo.mid(nameStart, i - nameStart);
        while (i < n && ConnInfo[i].isSpace())
            ++i;
        // A word without an equals sign, or blanks at the end of the string, are copied unchanged,
        // and the scan goes on from there.
        if (i >= n || ConnInfo[i] != u'=') {
            result += ConnInfo.mid(keyStart, i - keyStart);
            continue;
        }
        ++i;
        while (i < n && ConnInfo[i].isSpace())
            ++i;
        // Copies the key, the equals sign and the blanks around it just as they were written; only
        // the value is still open.
        result += ConnInfo.mid(keyStart, i - keyStart);
        const qsizetype valueStart = i;
        // A backslash skips the character after it, so an escaped quote does not end the value:
        // 'a\'b' is taken as a whole.
        if (i < n && ConnInfo[i] == u'\'') {
            for (++i; i < n && ConnInfo[i] != u'\''; ++i)
                if (ConnInfo[i] == u'\\')
                    ++i;
            // Steps over the closing quote. If the quote is never closed, or a backslash is the
            // last character, i would run past the end; the limit holds it at n, and the rest of
            // the string counts as the value.
            i = std::min(i + 1, n);
        } else {
            while (i < n && !ConnInfo[i].isSpace())
                ++i;
        }
        // The mask takes the place of the quotes too. It holds no blank, so it can stand as an
        // unquoted value, and an empty password is masked like any other.
        result += key.toLower() == u"password" ? masked : ConnInfo.mid(valueStart, i - valueStart);
    }
    return result;
}

// Reads the publication's row into locals, then the tables on the same dataset, and puts the
// clauses together in the order CREATE PUBLICATION takes them: FOR first, then WITH. The owner
// follows in a statement of its own, after the publication exists.
QString PGPublicationDDL(TPGObject& Object)
{
    rtl::TDataSet& data = Object.Dataset;
    const TBoundParams params{{QStringLiteral("Name"), Object.SourceObject}};
    const QString quoted = EncloseIdentifier(Object.TargetObject, ddPGSQL);
    QString result;
    // Tells whether the server has the pubviaroot column. It decides both if the field may be read
    // and if the attribute is recorded.
    bool viaRootColumn = true;
    bool allTables = false, insert = false, update = false, remove = false, truncate = false, viaRoot = false;
    QString owner;
    {
        // The block bounds the first read: the dataset is released at its end, before the tables
        // are queried through it.
        const TCloseOnExit closer(data);
        try {
            OpenCatalogQuery(data,
                             QStringLiteral("SELECT  oid, (pubowner::regrole)::varchar(64) AS OWNER_NAME,puballtables, "
                                            "pubinsert, pubupdate, pubdelete, pubtruncate, pubviaroot FROM "
                                            "pg_catalog.pg_publication WHERE pubname = :Name"),
                             params);
        } catch (const std::exception& e) {
            // A lost connection is not a missing column: trying the older query would only hide
            // the real error.
            if (IsConnectionFailure(e))
                throw;
            // Servers before 13 have no pubviaroot.
            viaRootColumn = false;
            // The same query without the last column. When the connection is a TEmptiedSearchPath,
            // the failure above has already rolled its transaction back, so this statement begins
            // a new one and is not refused.
            OpenCatalogQuery(data,
                             QStringLiteral("SELECT oid, (pubowner::regrole)::varchar(64) AS OWNER_NAME,puballtables, "
                                            "pubinsert, pubupdate, pubdelete, pubtruncate FROM "
                                            "pg_catalog.pg_publication WHERE pubname = :Name"),
                             params);
        }
        data.First();
        if (data.Eof())
            RaiseObjectNotFound(QStringLiteral("PUBLICATION"), Object.QualifiedSource());
        result += PGDropStatement({}, quoted, QStringLiteral("PUBLICATION"), Object.Request.Options,
                                  Object.Separator(), false);
        result += PGSectionLine(QStringLiteral("Create publication")) + QStringLiteral("CREATE PUBLICATION ") + quoted;
        owner = FieldText(data, QStringLiteral("OWNER_NAME"));
        allTables = FieldFlag(data, QStringLiteral("puballtables"));
        insert = FieldFlag(data, QStringLiteral("pubinsert"));
        update = FieldFlag(data, QStringLiteral("pubupdate"));
        remove = FieldFlag(data, QStringLiteral("pubdelete"));
        truncate = FieldFlag(data, QStringLiteral("pubtruncate"));
        // The flag is tested first, so that the field is not asked for when the second query ran
        // without it.
        viaRoot = viaRootColumn && FieldFlag(data, QStringLiteral("pubviaroot"));
        if (allTables)
            result += QStringLiteral("\r\n  FOR ALL TABLES");
        // Column 0 is the oid in both forms of the query. An id that the caller already gave is
        // kept.
        if (Object.ObjectId.isEmpty())
            Object.ObjectId = FieldText(data, 0);
    }
    // FOR ALL TABLES and a list of objects exclude each other in CREATE PUBLICATION, so the tables
    // are not even read for such a publication.
    if (!allTables) {
        const QStringList objects =
            Object.Version >= 15 ? storedPublicationObjects(data, params) : publishedTables(data, params);
        // A publication may hold nothing yet. The FOR clause is then left out, which makes an
        // empty publication, as the source is.
        if (!objects.isEmpty())
            result += QStringLiteral("\r\n  FOR ") + objects.join(QStringLiteral(",\r\n  "));
    }
    // Always, publish = '' included: left out, the copy would publish every operation
    // where the source publishes none.
    result += QStringLiteral("\r\n  WITH (\r\n    ") +
              PGPublishOption({.Insert = insert, .Update = update, .Delete = remove, .Truncate = truncate});
    // Written only when true: false is the server's default, and a server before 13 does not know
    // the option.
    if (viaRoot)
        result += QStringLiteral(",\r\n    publish_via_partition_root = true");
    result += QStringLiteral("\r\n  )");
    result += Object.Separator() + QStringLiteral("\r\n");
    if (!owner.isEmpty()) {
        result += PGSectionLine(QStringLiteral("Set object owner")) + QStringLiteral("ALTER PUBLICATION ") + quoted +
                  QStringLiteral(" OWNER TO ") + PGQuoteRoleName(owner) + Object.Separator() + QStringLiteral("\r\n");
        Object.Attribute(QStringLiteral("OWNER"), owner);
    }
    Object.Attribute(QStringLiteral("FOR_ALL_TABLES"), boolText(allTables));
    Object.Attribute(QStringLiteral("INSERT"), boolText(insert));
    Object.Attribute(QStringLiteral("UPDATE"), boolText(update));
    Object.Attribute(QStringLiteral("DELETE"), boolText(remove));
    Object.Attribute(QStringLiteral("TRUNCATE"), boolText(truncate));
    // On a server without the column the attribute is left out, so that "False" means a value that
    // was read.
    if (viaRootColumn)
        Object.Attribute(QStringLiteral("PUBLISH_VIA_PARTITION_ROOT"), boolText(viaRoot));
    if (!Object.ObjectId.isEmpty())
        Object.Attribute(QStringLiteral("ObjectId"), Object.ObjectId);
    return result;
}

// One row supplies everything, and the script is built while it is open: drop, CREATE, owner, and
// last the commented statements for the user to run.
QString PGSubscriptionDDL(TPGObject& Object)
{
    rtl::TDataSet& data = Object.Dataset;
    const QString quoted = EncloseIdentifier(Object.TargetObject, ddPGSQL);
    QString result;
    // Holds the dataset until the function returns, because the version-dependent options are read
    // from the row only when the WITH list is built.
    const TCloseOnExit closer(data);
    QString extraColumns;
    // Naming a column that the server does not have would fail the whole query, so each is added
    // by release: version 15 adds subbinary, substream, subtwophasestate and subdisableonerr.
    for (const TSubscriptionOption& option : subscriptionOptions)
        if (Object.Version >= option.Since)
            extraColumns += QStringLiteral(", ") + QLatin1String(option.Column);
    // The databases of a cluster share one catalog of subscriptions, each with names of
    // its own: the one asked for is this database's.
    OpenCatalogQuery(data,
                     QStringLiteral("SELECT  oid, (subowner::regrole)::varchar(64) AS OWNER_NAME,subenabled, "
                                    "subconninfo, subslotname, subsynccommit, subpublications::TEXT as "
                                    "publications") +
                         extraColumns +
                         QStringLiteral(" FROM pg_catalog.pg_subscription WHERE subname = :Name AND subdbid = "
                                        "(SELECT oid FROM pg_catalog.pg_database WHERE datname = "
                                        "pg_catalog.current_database())"),
                     {{QStringLiteral("Name"), Object.SourceObject}});
    data.First();
    if (data.Eof())
        RaiseObjectNotFound(QStringLiteral("SUBSCRIPTION"), Object.QualifiedSource());
    const QString owner = FieldText(data, QStringLiteral("OWNER_NAME"));
    const bool enabled = FieldFlag(data, QStringLiteral("subenabled"));
    // The array arrives as text, such as {a,b}. The braces come off and the items are split before
    // each is quoted, since quoting the text as a whole would make one name of it.
    QStringList publications;
    for (const QString& name :
         PGSplitOptionItems(RemoveEnclosingChars(FieldText(data, QStringLiteral("publications")), u'{', u'}')))
        publications << PGQuoteName(name, {}, true);
    // A connection string's password never reaches a script.
    const QString connection = PGMaskConnectionPassword(FieldText(data, QStringLiteral("subconninfo")));
    // Empty for a subscription that is parted from its slot; the script then says slot_name =
    // NONE.
    const QString slot = FieldText(data, QStringLiteral("subslotname"));
    const QString syncCommit = FieldText(data, QStringLiteral("subsynccommit"));
    if (Object.ObjectId.isEmpty())
        Object.ObjectId = FieldText(data, 0);
    // Made as the server's own dump makes it, without reaching the publisher: connect =
    // false leaves it disabled, makes no slot and copies no table. Connecting, the copy
    // would take the source's slot or make one on the live publisher.
    // A slot named as the subscription is left to the server, which names it so: a
    // subscription made without connecting keeps its name as the slot's unchecked,
    // where slot_name takes only a valid slot name ("MySub" is none).
    QStringList options{QStringLiteral("connect = false")};
    // Compared with the target's name, not the source's: a subscription s1 with slot s1 copied as
    // s2 gets slot_name = 's1' written out, while a copy that is still called s1 gets none.
    if (slot != Object.TargetObject)
        options << QStringLiteral("slot_name = ") +
                       (slot.isEmpty() ? QStringLiteral("NONE") : SQLStringLiteral(slot, ddPGSQL));
    options << QStringLiteral("synchronous_commit = ") + SQLStringLiteral(syncCommit, ddPGSQL);
    // The second walk through the table, with the same test as the first, so each field read here
    // was selected above. On version 14 a true subbinary gives binary = true.
    for (const TSubscriptionOption& option : subscriptionOptions)
        if (Object.Version >= option.Since)
            options << QLatin1String(option.Name) + QStringLiteral(" = ") +
                           option.Value(FieldText(data, QLatin1String(option.Column)), Object.Version);
    result += subscriptionDropStatements(Object, quoted);
    result += PGSectionLine(QStringLiteral("Create subscription")) + QStringLiteral("CREATE SUBSCRIPTION ") +
              quoted + QStringLiteral("\r\n  CONNECTION ") + SQLStringLiteral(connection, ddPGSQL) +
              QStringLiteral("\r\n  PUBLICATION ") + publications.join(QStringLiteral(", ")) +
              QStringLiteral("\r\n  WITH (\r\n    ") + options.join(QStringLiteral(",\r\n    ")) +
              QStringLiteral("\r\n  )") + Object.Separator() + QStringLiteral("\r\n");
    if (!owner.isEmpty()) {
        result += PGSectionLine(QStringLiteral("Set object owner")) + QStringLiteral("ALTER SUBSCRIPTION ") +
                  quoted + QStringLiteral(" OWNER TO ") + PGQuoteRoleName(owner) + Object.Separator() +
                  QStringLiteral("\r\n");
        Object.Attribute(QStringLiteral("OWNER"), owner);
    }
    // By hand, once the copy has its password and a slot of its own.
    result += QStringLiteral("\r\n");
    // With connect = false the copy starts disabled, so this line appears only where the source
    // was running. It stands before REFRESH PUBLICATION because the server refuses to refresh a
    // disabled subscription.
    if (enabled)
        result += QStringLiteral("--ALTER SUBSCRIPTION ") + quoted + QStringLiteral(" ENABLE") + Object.Separator() +
                  QStringLiteral("\r\n");
    // Written whether the source was enabled or not: made without connecting, the copy knows none
    // of the publisher's tables until it is refreshed.
    result += QStringLiteral("--ALTER SUBSCRIPTION ") + quoted + QStringLiteral(" REFRESH PUBLICATION") +
              Object.Separator() + QStringLiteral("\r\n");
    // The attribute takes the masked string as well, the same one that the CONNECTION clause
    // holds.
    Object.Attribute(QStringLiteral("CONNECTION"), connection);
    Object.Attribute(QStringLiteral("PUBLICATION"), publications.join(u','));
    Object.Attribute(QStringLiteral("SLOT_NAME"), slot);
    Object.Attribute(QStringLiteral("SYNCHRONOUS_COMMIT"), syncCommit);
    Object.Attribute(QStringLiteral("ENABLED"), boolText(enabled));
    if (!Object.ObjectId.isEmpty())
        Object.Attribute(QStringLiteral("ObjectId"), Object.ObjectId);
    return result;
}

// Builds the server first and then what depends on it, the grants and the user mappings, since
// both name the server and can only run once it exists. Each part makes its own query on the
// shared dataset.
QString PGForeignServerDDL(TPGObject& Object)
{
    rtl::TDataSet& data = Object.Dataset;
    const QString quoted = EncloseIdentifier(Object.TargetObject, ddPGSQL);
    const TBoundParams params{{QStringLiteral("Name"), Object.SourceObject}};
    QString result;
    QString wrapper, options, owner;
    // The callback copies the fields to locals while the row is at hand; its dataset is used again
    // for the grants and mappings. With no row the callback has nothing to copy and the error is
    // raised.
    if (!WithFirstRow(data,
                      QStringLiteral("SELECT s.oid, (srvowner::regrole)::varchar(64) AS OWNER_NAME,srvname, fdwname, "
                                     "srvoptions::text as options FROM pg_catalog.pg_foreign_server s JOIN "
                                     "pg_catalog.pg_foreign_data_wrapper w on w.oid = s.srvfdw WHERE srvname = :Name"),
                      params, [&](const rtl::TDataSet& row) {
                          wrapper = FieldText(row, QStringLiteral("fdwname"));
                          options = RemoveEnclosingChars(FieldText(row, QStringLiteral("options")), u'{', u'}');
                          owner = FieldText(row, QStringLiteral("OWNER_NAME"));
                          if (Object.ObjectId.isEmpty())
                              Object.ObjectId = FieldText(row, 0);
                      }))
        RaiseObjectNotFound(QStringLiteral("DATABASE LINK"), PGQuoteName(Object.SourceObject, {}, true));
    result += PGDropStatement({}, quoted, QStringLiteral("SERVER"), Object.Request.Options, Object.Separator(), false);
    result += PGSectionLine(QStringLiteral("Create server")) + QStringLiteral("CREATE SERVER ") +
              PGIfNotExists(Object.Request.Options) + quoted + QStringLiteral("\r\n  FOREIGN DATA WRAPPER ") +
              PGQuoteName(wrapper, {}, true);
    QStringList items;
    // Each item is a name and a value: {host=db1,port=5432} gives host 'db1' and port '5432' on
    // lines of their own. The number is quoted too, since OPTIONS takes only string literals.
    for (const QString& item : PGSplitOptionItems(options)) {
        QString name, value;
        PGSplitOptionItem(item, name, value);
        items << QStringLiteral("\r\n    ") + PGQuoteRoleName(name) + u' ' + SQLStringLiteral(value, ddPGSQL);
    }
    // An empty pair of parentheses is not valid after OPTIONS, so the clause is left out as a
    // whole.
    if (!items.isEmpty())
        result += QStringLiteral("\r\n  OPTIONS (") + items.join(u',') + QStringLiteral("\r\n  )");
    result += Object.Separator() + QStringLiteral("\r\n");
    if (!owner.isEmpty()) {
        result += PGSectionLine(QStringLiteral("Set object owner")) + QStringLiteral("ALTER SERVER ") + quoted +
                  QStringLiteral(" OWNER TO ") + PGQuoteRoleName(owner) + Object.Separator() + QStringLiteral("\r\n");
        Object.Attribute(QStringLiteral("OWNER"), owner);
    }
    Object.Attribute(QStringLiteral("WRAPPER"), wrapper);
    Object.Attribute(QStringLiteral("OPTIONS"), options);
    if (Object.On(&TDDLOptions::IncludeGrants)) {
        result += PGSectionLine(QStringLiteral("Grant usage"));
        // The server's access list: an owner's or a superuser's own usage needs no grant.
        RunGuardedSection(result, data, {[&] {
                              // The grants are gathered apart from the result and added after the
                              // last row, so a failure halfway leaves no half-written list in the
                              // script.
                              QString text;
                              const TCloseOnExit closer(data);
                              // PUBLIC has no row in pg_roles, so the outer join keeps its grant
                              // and COALESCE supplies the name. A server whose access list is null
                              // yields no rows, and so no grants.
                              OpenCatalogQuery(data,
                                               QStringLiteral("SELECT COALESCE(r.rolname, 'PUBLIC'), a.is_grantable "
                                                              "FROM pg_catalog.pg_foreign_server s, "
                                                              "pg_catalog.aclexplode(s.srvacl) a LEFT JOIN "
                                                              "pg_catalog.pg_roles r ON r.oid = a.grantee WHERE "
                                                              "s.srvname = :Name AND a.privilege_type = 'USAGE' AND "
                                                              "a.grantee <> a.grantor ORDER BY 1"),
                                               params);
                              for (data.First(); !data.Eof(); data.Next())
                                  text += QStringLiteral("GRANT USAGE ON FOREIGN SERVER ") + quoted +
                                          QStringLiteral(" TO ") + PGQuoteRoleName(FieldText(data, 0)) +
                                          (FieldFlag(data, QStringLiteral("is_grantable"))
                                               ? QStringLiteral(" WITH GRANT OPTION")
                                               : QString()) +
                                          Object.Separator() + QStringLiteral("\r\n");
                              result += text;
                          }});
    }
    result += PGSectionLine(QStringLiteral("Add user mappings"));
    // As with the grants, the text joins the result only when all mappings have been read.
    RunGuardedSection(result, data, {[&] {
                          QString text;
                          const TCloseOnExit closer(data);
                          OpenCatalogQuery(data,
                                           QStringLiteral("SELECT usename, umoptions::text as options FROM "
                                                          "pg_catalog.pg_user_mappings um WHERE srvname = :Name ORDER "
                                                          "BY usename"),
                                           params);
                          for (data.First(); !data.Eof(); data.Next()) {
                              const QString user = FieldText(data, 0);
                              // The catalog names a mapping for everybody "public".
                              text += QStringLiteral("CREATE USER MAPPING FOR ") +
                                      (user == u"public" ? QStringLiteral("PUBLIC") : PGQuoteRoleName(user)) +
                                      QStringLiteral("\r\n  SERVER ") + quoted;
                              // Begun anew for each mapping, so that one user's options do not run
                              // into the next one's.
                              QStringList items;
                              for (const QString& item :
                                   PGSplitOptionItems(RemoveEnclosingChars(FieldText(data, 1), u'{', u'}'))) {
                                  QString name, value;
                                  PGSplitOptionItem(item, name, value);
                                  // The password's name is recognised in any letter case. The mask
                                  // stands in quotes here because OPTIONS needs a literal:
                                  // user=bob,password=x gives user 'bob' and password '********'.
                                  items << QStringLiteral("\r\n    ") + PGQuoteRoleName(name) + u' ' +
                                               (name.toLower() == u"password" ? QStringLiteral("'********'")
                                                                              : SQLStringLiteral(value, ddPGSQL));
                              }
                              // A mapping may have no options at all; the clause is then dropped,
                              // and the statement ends after the server's name.
                              if (!items.isEmpty())
                                  text += QStringLiteral("\r\n  OPTIONS (") + items.join(u',') +
                                          QStringLiteral("\r\n  )");
                              text += Object.Separator() + QStringLiteral("\r\n");
                          }
                          result += text;
                      }});
    if (!Object.ObjectId.isEmpty())
        Object.Attribute(QStringLiteral("ObjectId"), Object.ObjectId);
    return result;
}

// Starts from the installed extensions. The other two catalogs are outer joined, so an extension
// whose files the server no longer offers is still found, only without its comment and default
// version.
QString PGExtensionDDL(TPGObject& Object)
{
    // An extension that is only available is not in the database: its CREATE would
    // install what the source never had.
    QString schema, comment, defaultVersion, installedVersion, relocatable;
    if (!WithFirstRow(Object.Dataset,
                      QStringLiteral("SELECT e.oid, n.nspname as \"schema\", ae.comment, ae.default_version, "
                                     "e.extversion as installed_version, e.extrelocatable as relocatable FROM "
                                     "pg_catalog.pg_extension e LEFT JOIN pg_catalog.pg_available_extensions ae ON "
                                     "ae.name = e.extname LEFT JOIN pg_catalog.pg_namespace n on n.oid = "
                                     "e.extnamespace WHERE e.extname = :Name"),
                      {{QStringLiteral("Name"), Object.SourceObject}}, [&](const rtl::TDataSet& row) {
                          schema = FieldText(row, QStringLiteral("schema"));
                          comment = FieldText(row, QStringLiteral("comment"));
                          defaultVersion = FieldText(row, QStringLiteral("default_version"));
                          installedVersion = FieldText(row, QStringLiteral("installed_version"));
                          relocatable = FieldText(row, QStringLiteral("relocatable"));
                          if (Object.ObjectId.isEmpty())
                              Object.ObjectId = FieldText(row, 0);
                      }))
        RaiseObjectNotFound(QStringLiteral("EXTENSION"), PGQuoteName(Object.SourceObject, {}, true));
    const QString name = PGQuoteName(Object.TargetObject, {}, true);
    QString result = PGDropStatement({}, name, QStringLiteral("EXTENSION"), Object.Request.Options,
                                     Object.Separator(), false);
    // The statement carries the name alone; schema and versions are recorded as attributes below.
    result += QStringLiteral("CREATE EXTENSION ") + PGIfNotExists(Object.Request.Options) + name + Object.Separator() +
              QStringLiteral("\r\n");
    if (!schema.isEmpty())
        Object.Attribute(QStringLiteral("schema"), schema);
    Object.Attribute(QStringLiteral("comments"), comment);
    Object.Attribute(QStringLiteral("default_version"), defaultVersion);
    Object.Attribute(QStringLiteral("installed_version"), installedVersion);
    if (!relocatable.isEmpty())
        Object.Attribute(QStringLiteral("relocatable"), relocatable);
    if (!Object.ObjectId.isEmpty())
        Object.Attribute(QStringLiteral("ObjectId"), Object.ObjectId);
    return result;
}

// A job is a row of the table cron.job, so the script makes it with an INSERT. It is looked up by
// its number when the caller has one, otherwise by user and job name together.
QString PGJobDDL(TPGObject& Object)
{
    rtl::TDataSet& data = Object.Dataset;
    QString sql = QStringLiteral("SELECT jobid, schedule, command, nodename, nodeport, database, username, active, "
                                 "jobname FROM cron.job ");
    TBoundParams params;
    if (!Object.ObjectId.isEmpty()) {
        // A job is known by its number; anything else is no job id.
        bool number = false;
        // The conversion serves only as a check, and the text itself is bound: "12" passes, "12a"
        // raises the error before anything is sent to the server.
        Object.ObjectId.toLongLong(&number);
        if (!number)
            throw rtl::Exception(QStringLiteral("'%1' is not a job id").arg(Object.ObjectId));
        sql += QStringLiteral("WHERE jobid = :JobId");
        params.append({QStringLiteral("JobId"), Object.ObjectId});
    } else {
        // A job belongs to no schema: the user name is passed in the place of the source schema.
        sql += QStringLiteral("WHERE username = :UserName AND jobname = :JobName");
        params.append({QStringLiteral("UserName"), Object.SourceSchema});
        params.append({QStringLiteral("JobName"), Object.SourceObject});
    }
    // The row stays open to the end, since both the INSERT and the attributes below are filled
    // from it.
    const TCloseOnExit closer(data);
    OpenCatalogQuery(data, sql, params);
    data.First();
    // The message names the job by the key that was used for the search, its number or its
    // qualified name.
    if (data.Eof())
        RaiseObjectNotFound(QStringLiteral("JOB"),
                            Object.ObjectId.isEmpty() ? Object.QualifiedSource() : Object.ObjectId);
    const QString jobName = FieldText(data, QStringLiteral("jobname"));
    // Three cases: a copy under another name takes the target's name; one that keeps its name
    // takes the job's own, or null if the job has none, as can happen when it was found by its
    // number.
    const QString nameValue = !Object.SameName     ? SQLStringLiteral(Object.TargetObject, ddPGSQL)
                              : jobName.isEmpty() ? QStringLiteral("null")
                                                  : SQLStringLiteral(jobName, ddPGSQL);
    const QString active = FieldText(data, QStringLiteral("active"));
    // Has to come before the drop statement, which is given the job's number from here when the
    // search went by name.
    if (Object.ObjectId.isEmpty())
        Object.ObjectId = FieldText(data, 0);
    // Reads from the row that is open at the time of the call, so it may be used only while the
    // dataset stands on the job.
    auto literal = [&data](const char* field) {
        return SQLStringLiteral(FieldText(data, QLatin1String(field)), ddPGSQL);
    };
    // Kept apart from the other fields because a numeric port goes into the INSERT as a bare
    // number, 5432 and not '5432'; any other text becomes a literal.
    const QString port = FieldText(data, QStringLiteral("nodeport"));
    QString result = PGDropStatement(Object.ObjectId, Object.TargetObject, QStringLiteral("JOB"),
                                     Object.Request.Options, Object.Separator(), false);
    // The values below must keep the order of this column list. The jobid is not in it, so the new
    // row gets its number from the table and does not collide with the source's.
    result += PGSectionLine(QStringLiteral("Create job")) +
              QStringLiteral("INSERT INTO cron.job (\r\n  schedule,\r\n  command,\r\n  nodename,\r\n  nodeport,\r\n  "
                             "database,\r\n  username,\r\n  active,\r\n  jobname\r\n)\r\nVALUES (\r\n  ") +
              literal("schedule") + QStringLiteral(",\r\n  ") + literal("command") + QStringLiteral(",\r\n  ") +
              literal("nodename") + QStringLiteral(",\r\n  ") +
              (IsNumeric(port, false) ? port : SQLStringLiteral(port, ddPGSQL)) + QStringLiteral(",\r\n  ") +
              literal("database") + QStringLiteral(",\r\n  ") + literal("username") + QStringLiteral(",\r\n  ") +
              (IsYesText(active) ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral(",\r\n  ") +
              nameValue + QStringLiteral("\r\n)") + Object.Separator() + QStringLiteral("\r\n");
    // Pairs of attribute name and field name. The attributes take the field's plain text, not the
    // quoted literals that went into the script.
    const std::pair<const char*, const char*> attributes[] = {
        {"job_name", "jobname"}, {"user_name", "username"}, {"Schedule", "schedule"}, {"Command", "command"},
        {"Server", "nodename"},  {"Port", "nodeport"},      {"Database", "database"}};
    Object.Attribute(QStringLiteral("job_id"), Object.ObjectId);
    for (const auto& [name, field] : attributes)
        Object.Attribute(QLatin1String(name), FieldText(data, QLatin1String(field)));
    if (!active.isEmpty())
        Object.Attribute(QStringLiteral("Enabled"), active);
    // Needs no test for an empty id, unlike the other builders: by now it came either from the
    // caller or from the row's jobid.
    Object.Attribute(QStringLiteral("ObjectId"), Object.ObjectId);
    return result;
}
