// The Oracle object DDL entry, the generator's prologue and dispatch, the pieces every
// object type shares (DROP, bound names, sections, comments and grants) and the TABLE
// script. Every name the script's queries ask about is bound; the target name that
// statement-building queries write into their texts is a bound value too.

#include "dialects/xrUtils_Ora_Generator.h"

#include "platform/rtl/rtlStrUtils.h"

#include <cmath>

// ---- names ------------------------------------------------------------------------------

namespace {

// The size test keeps a lone quote character from counting as a quoted part, so OraNormalizePart
// can cut one character from both ends. Two quotes with nothing between them do pass and stand for
// an empty name.
bool oraIsQuotedPart(const QString& part)
{
    return part.size() >= 2 && part.front() == u'"' && part.back() == u'"';
}

} // namespace

// Turns a name part as SQL spells it into the form the dictionary holds, so the result belongs in
// bound values and comparisons, not in script text. A quoted part loses its outer quotes, doubled
// quotes inside become single, and the case stays: "My""Tab" gives My"Tab. A bare part is folded
// to upper case: emp gives EMP.
QString OraNormalizePart(const QString& Part)
{
    if (oraIsQuotedPart(Part))
        return Part.mid(1, Part.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return Part.toUpper();
}

// Finds the dot between owner and object while passing over dots inside quotes: in "A.B".C it
// returns 5, the dot before C. A doubled quote inside a quoted part flips the flag twice and so
// changes nothing. A dot at position 0 has no owner before it and is skipped, so a result above 0
// means a non-empty owner and -1 means none.
qsizetype OraOwnerDot(const QString& Name)
{
    bool quoted = false;
    for (qsizetype i = 0; i < Name.size(); ++i) {
        if (Name[i] == u'"')
            quoted = !quoted;
        else if (Name[i] == u'.' && !quoted && i > 0)
            return i;
    }
    return -1;
}

// ---- shared pieces ------------------------------------------------------------------------

namespace {

// The stored queries whose texts the TABLE, VIEW and other scripts share. A bound name
// stands between blanks in a concatenation: the parameter scanner reads "||" right
// after a name as part of it.
const QString columnCommentsQuery = QStringLiteral(
    "SELECT 'comment on column ' || :OBJ_NAME || '.'||cc.column_name||' is '''||replace(comments,'''','''''')||''';' as "
    "TEXT FROM sys.all_col_comments cc, sys.all_tab_columns c WHERE c.table_name = :ObjectName and c.column_name = "
    "cc.column_name and cc.comments is not null and cc.table_name = :ObjectName ");
// Stops after the name condition and its blank, because oraGrantSection adds the owner condition
// and the order. That function finds the view by the exact text "FROM sys.dba_", so the spelling
// and case used here and in columnGrantsQuery must match it.
const QString objectGrantsQuery = QStringLiteral(
    "SELECT 'GRANT '||privilege||' ON ' || :OBJ_NAME || ' TO '||grantee||';' as TEXT FROM sys.dba_tab_privs WHERE "
    "table_name = :ObjectName ");
const QString columnGrantsQuery = QStringLiteral(
    "SELECT 'GRANT '||privilege||' ('||column_name||') ON ' || :OBJ_NAME || ' TO '||grantee||DECODE(grantable, 'YES', "
    "' with grant option')||';' as TEXT FROM sys.dba_col_privs WHERE table_name = :ObjectName ");

// A grant section; after the DBA_ view the ALL_ view, whose owner is table_schema.
void oraGrantSection(TOraObject& object, const QString& title, const QString& query, const QString& order)
{
    object.Section(title);
    // OwnerCondition ends its text with a blank, which keeps it apart from the ORDER BY that
    // follows.
    const QString sql = query + object.OwnerCondition(QStringLiteral("owner")) + order;
    QString fallback = sql;
    fallback.replace(QStringLiteral("FROM sys.dba_"), QStringLiteral("FROM sys.all_"));
    // The blanks around the word limit the match to the condition OwnerCondition wrote: "AND owner
    // = USER" becomes "AND table_schema = USER".
    fallback.replace(QStringLiteral(" owner ="), QStringLiteral(" table_schema ="));
    // Both texts name the same parameters, so one set of values serves either attempt. OBJ_NAME is
    // among them because the queries build whole GRANT statements.
    object.Guarded({[&] { object.StatementLines(sql, object.Params(true)); },
                    [&] { object.StatementLines(fallback, object.Params(true)); }});
}

} // namespace

void TOraObject::Section(const QString& Title)
{
    Result += DDLSectionLine(Title, TDDLCommentStyle::Line);
}

// The terminator depends on the type: a scheduler job's drop is handed the separator alone, the
// other types a semicolon and then the separator.
QString TOraObject::Drop(const QString& Type, const QString& Name) const
{
    if (Type == u"SCHEDULER JOB")
        return OraDropStatement(Name, Type, Request.Options, Separator);
    return OraDropStatement(Name, Type, Request.Options, u';' + Separator);
}

// Gives the values for the parameters the queries name. Owner is added under the same test that
// lets OwnerCondition write :Owner, so text and values agree; change one and the other has to
// follow. WithTarget adds OBJ_NAME for queries that write the target name into statements, and is
// left off for plain lookups.
TBoundParams TOraObject::Params(bool WithTarget) const
{
    TBoundParams result{{QStringLiteral("ObjectName"), SourceObject}};
    if (!SourceOwner.isEmpty())
        result.append({QStringLiteral("Owner"), SourceOwner});
    if (WithTarget)
        result.append({QStringLiteral("OBJ_NAME"), Target});
    return result;
}

// Restricts a dictionary column to the source owner, or to the session's own user when the source
// was given without one. The text ends in a blank so that more SQL can be put straight behind it,
// and the owner variant needs the Owner value from Params.
QString TOraObject::OwnerCondition(const QString& Column) const
{
    return SourceOwner.isEmpty() ? QStringLiteral("AND %1 = USER ").arg(Column)
                                 : QStringLiteral("AND %1 = upper(:Owner) ").arg(Column);
}

// The query's first column holds a complete statement with its own semicolon, so just the
// separator and the line end are added here.
QString TOraObject::StatementLine(const rtl::TDataSet& Data) const
{
    return FieldText(Data, 0) + Separator + QStringLiteral("\r\n");
}

// Appends to Result row by row, so a query used here must select the statement text as its first
// column.
void TOraObject::StatementLines(const QString& SQL, const TBoundParams& QueryParams)
{
    ForEachRow(Dataset, SQL, QueryParams, [this](const rtl::TDataSet& data) { Result += StatementLine(data); });
}

// Throws away what the script holds so far before the failure text goes in, so no half-written
// script stands in front of it.
void TOraObject::FailWhole()
{
    Result.clear();
    AppendCannotExtractDDL(Result, Dataset);
}

void TOraObject::Guarded(std::initializer_list<std::function<void()>> Attempts)
{
    RunGuardedSection(Result, Dataset, Attempts);
}

// The title is written outside the guarded part and so appears even when the query returns no
// rows. SQL may name :OBJ_NAME, since the target is bound too.
void TOraObject::LinesSection(const QString& Title, const QString& SQL)
{
    Section(Title);
    Guarded({[&] { StatementLines(SQL, Params(true)); }});
}

// Writes its own owner text instead of calling OwnerCondition because the query joins two views:
// without a condition on both c and cc, comments would pair up with columns of a table of the same
// name in another schema.
void TOraObject::ColumnComments()
{
    Section(QStringLiteral("Add column comments"));
    const QString owners = SourceOwner.isEmpty()
                               ? QStringLiteral("AND c.owner = USER AND cc.owner = USER ")
                               : QStringLiteral("AND c.owner = upper(:Owner) and cc.owner = upper(:Owner) ");
    // The order by column_id is what the join with all_tab_columns makes possible: the comments
    // follow the table's column order.
    const QString sql = columnCommentsQuery + owners + QStringLiteral("ORDER BY c.column_id");
    Guarded({[&] { StatementLines(sql, Params(true)); }});
}

void TOraObject::ObjectGrants()
{
    oraGrantSection(*this, QStringLiteral("Grant object privileges"), objectGrantsQuery,
                    QStringLiteral("ORDER BY grantee, privilege"));
}

void TOraObject::ColumnGrants()
{
    oraGrantSection(*this, QStringLiteral("Grant column privileges"), columnGrantsQuery,
                    QStringLiteral("ORDER BY grantee, privilege, column_name"));
}

// Runs SQL and, when WithFirstRow reports no success, runs it once more against the DBA_ views
// with the same parameters. The second text comes from replacing "FROM " plus Prefix, so SQL has
// to be written with this object's Prefix; whatever followed the prefix stays behind View. The
// outcome of the second run is not returned, so a caller sees a miss by what Row has left unset.
void TOraObject::WithDBAFallback(const QString& SQL, const QString& View, const TBoundParams& QueryParams,
                                 const std::function<void(const rtl::TDataSet&)>& Row)
{
    if (WithFirstRow(Dataset, SQL, QueryParams, Row))
        return;
    QString dba = SQL;
    dba.replace(QStringLiteral("FROM ") + Prefix, QStringLiteral("FROM SYS.DBA_") + View, Qt::CaseInsensitive);
    WithFirstRow(Dataset, dba, QueryParams, Row);
}

// ---- the TABLE script ---------------------------------------------------------------------

namespace {

// Not the opposite of isNo: an empty or unexpected text is neither, and the clauses below depend
// on which of the two is asked. The comparison is exact, so lower-case text does not match.
bool isYes(const QString& text)
{
    return text == u"YES" || text == u"Y";
}

bool isNo(const QString& text)
{
    return text == u"NO" || text == u"N";
}

// An initial extent in bytes as a storage clause writes it: whole megabytes as M, else
// kilobytes (halves to even) as K.
QString extentSize(const QString& bytesText)
{
    // 2097152 divides evenly and gives 2M; 65536 does not and gives 64K. Halves go to the even
    // neighbour under the default rounding mode: 2560 bytes are 2.5 kilobytes and give 2K, 1536
    // are 1.5 and give 2K as well.
    const qint64 bytes = rtl::StrToInt64(bytesText);
    constexpr qint64 megabyte = 1048576;
    if (bytes % megabyte == 0)
        return QString::number(bytes / megabyte) + u'M';
    return QString::number(static_cast<qint64>(std::nearbyint(static_cast<double>(bytes) / 1024.0))) + u'K';
}

// The physical attributes, written as they are read: a conversion that fails leaves
// what was written before it.
void storageClause(TOraObject& object, const rtl::TDataSet& data)
{
    // A reference into the object, so text appended here stays in the script even if a later
    // conversion throws and leaves the function.
    QString& result = object.Result;
    auto field = [&data](const char* name) { return FieldText(data, QLatin1String(name)); };
    // Stands in for empty fields: without it a keyword such as PCTFREE would be written with no
    // number behind it, and the initial extent would reach the conversion as empty text.
    auto orZero = [](const QString& text) { return text.isEmpty() ? QStringLiteral("0") : text; };
    // Writes a value to the script and reports the same value as an attribute, so the two cannot
    // differ.
    auto line = [&](const QString& text, const QString& attribute, const QString& value) {
        result += text + value + QStringLiteral("\r\n");
        object.Attribute(attribute, value);
    };
    result += QStringLiteral("\r\n");
    const QString tablespace = field("TABLESPACE_NAME");
    result += QStringLiteral("TABLESPACE ") + OraQuoteName(tablespace, true) + QStringLiteral("\r\n");
    // The attribute takes the tablespace name as the dictionary gave it, while the script line
    // above has it quoted.
    object.Attribute(QStringLiteral("TABLESPACE"), tablespace);
    line(QStringLiteral("PCTUSED "), QStringLiteral("PCTUSED"), orZero(field("PCT_USED")));
    line(QStringLiteral("PCTFREE "), QStringLiteral("PCTFREE"), orZero(field("PCT_FREE")));
    line(QStringLiteral("INITRANS "), QStringLiteral("INITRANS"), field("INI_TRANS"));
    line(QStringLiteral("MAXTRANS "), QStringLiteral("MAXTRANS"), field("MAX_TRANS"));
    result += QStringLiteral("STORAGE (\r\n");
    line(QStringLiteral("  INITIAL "), QStringLiteral("INITIAL_EXTENT"), extentSize(orZero(field("INITIAL_EXTENT"))));
    line(QStringLiteral("  MINEXTENTS "), QStringLiteral("MIN_EXTENTS"), field("MIN_EXTENTS"));
    const QString maxExtents = field("MAX_EXTENTS");
    // The value 2147483645 is written as unlimited, in the script and in the attribute alike;
    // other values pass unchanged.
    line(QStringLiteral("  MAXEXTENTS "), QStringLiteral("MAX_EXTENTS"),
         maxExtents == u"2147483645" ? QStringLiteral("unlimited") : maxExtents);
    line(QStringLiteral("  PCTINCREASE "), QStringLiteral("PCT_INCREASE"), orZero(field("PCT_INCREASE")));
    const QString bufferPool = field("BUFFER_POOL");
    if (!bufferPool.isEmpty())
        result += QStringLiteral("  BUFFER_POOL ") + bufferPool + QStringLiteral("\r\n");
    // Reported even when empty, although the script line is then left out. COMPRESSION, CACHE and
    // MONITORING below work the same way: the attribute carries the raw value and the script gets
    // a line for one particular setting.
    object.Attribute(QStringLiteral("BUFFER_POOL"), bufferPool);
    result += QStringLiteral(")\r\n");
    const QString logging = field("LOGGING");
    // Unlike the settings after it, this one writes a line in either case: a value other than YES
    // or Y, an empty one included, gives NOLOGGING.
    result += (isYes(logging) ? QStringLiteral("LOGGING") : QStringLiteral("NOLOGGING")) + QStringLiteral("\r\n");
    object.Attribute(QStringLiteral("LOGGING"), logging);
    const QString compression = field("COMPRESSION");
    if (compression == u"DISABLED")
        result += QStringLiteral("NOCOMPRESS\r\n");
    object.Attribute(QStringLiteral("COMPRESSION"), compression);
    const QString cache = field("CACHE");
    if (isNo(cache))
        result += QStringLiteral("NOCACHE\r\n");
    object.Attribute(QStringLiteral("CACHE"), cache);
    // Degree and instances are not reported here because tableAttributes has already set both
    // attributes before calling this function.
    const QString parallel = OraParallelClause(field("DEGREE"), field("INSTANCES"));
    if (!parallel.isEmpty())
        result += parallel + QStringLiteral("\r\n");
    const QString monitoring = field("MONITORING");
    if (isYes(monitoring))
        result += QStringLiteral("MONITORING\r\n");
    object.Attribute(QStringLiteral("MONITORING"), monitoring);
}

// Completes the CREATE TABLE text that oraCreateTable has left open after the closing bracket, so
// nothing here may write a semicolon. There are three outcomes: an ordinary table gets the storage
// clause, a temporary one the ON COMMIT clause, and a partitioned one just its parallel clause.
void tableAttributes(TOraObject& object, const rtl::TDataSet& data)
{
    auto field = [&data](const char* name) { return FieldText(data, QLatin1String(name)); };
    if (!isYes(field("PARTITIONED"))) {
        object.Attribute(QStringLiteral("PARTITIONED"), QStringLiteral("NO"));
        object.Attribute(QStringLiteral("DEGREE"), field("DEGREE"));
        object.Attribute(QStringLiteral("INSTANCES"), field("INSTANCES"));
        if (!isYes(field("TEMPORARY"))) {
            object.Attribute(QStringLiteral("TEMPORARY"), QStringLiteral("NO"));
            // With storage switched off, the attributes that storageClause reports, such as
            // TABLESPACE and LOGGING, are not set either.
            if (object.On(&TDDLOptions::IncludeStorage))
                storageClause(object, data);
            return;
        }
        // The statement was begun as an ordinary CREATE TABLE before the row was read, so its
        // opening words are changed afterwards. The match is case sensitive and covers the whole
        // of Result.
        object.Result.replace(QStringLiteral("CREATE TABLE "), QStringLiteral("CREATE GLOBAL TEMPORARY TABLE "));
        const QString duration = field("DURATION");
        // SYS$SESSION keeps the rows until the session ends; another duration, or an empty one, is
        // written as DELETE. The attribute below joins both facts, for example "SYS$SESSION (ON
        // COMMIT PRESERVE ROWS)".
        const QString rows = duration == u"SYS$SESSION" ? QStringLiteral("PRESERVE") : QStringLiteral("DELETE");
        object.Result += QStringLiteral("\r\nON COMMIT ") + rows + QStringLiteral(" ROWS\r\n");
        object.Attribute(QStringLiteral("TEMPORARY"), QStringLiteral("YES"));
        object.Attribute(QStringLiteral("DURATION"),
                         duration + QStringLiteral(" (ON COMMIT ") + rows + QStringLiteral(" ROWS)"));
        // A temporary table gets no tablespace or storage lines; NOCACHE is the one physical
        // setting it takes from the storage option.
        if (object.On(&TDDLOptions::IncludeStorage) && isNo(field("CACHE")))
            object.Result += QStringLiteral("NOCACHE\r\n");
        return;
    }
    const QString clause = OraParallelClause(field("DEGREE"), field("INSTANCES"));
    object.Attribute(QStringLiteral("PARTITIONED"), QStringLiteral("YES"));
    object.Attribute(QStringLiteral("DEGREE"), field("DEGREE"));
    object.Attribute(QStringLiteral("INSTANCES"), field("INSTANCES"));
    if (!clause.isEmpty())
        object.Result += QStringLiteral("\r\n") + clause + QStringLiteral("\r\n");
}

QString createTableSection()
{
    return DDLSectionLine(QStringLiteral("Create table"), TDDLCommentStyle::Line);
}

// Starts the script by assigning Result, not appending to it, so it must run before the other
// sections or their text is lost. External and partitioned tables take the server's own DDL; if
// that comes back empty, they are built from the dictionary like an ordinary table. columnBlock is
// both input and output: a block read here goes back to the caller, which passes it on to
// constraintsAndIndexes.
void oraCreateTable(TOraObject& object, bool external, bool partitioned, QString& columnBlock)
{
    if (external || partitioned) {
        QString ddl = OraGetMetadataDDL(QStringLiteral("TABLE"), object.SourceObject, object.SourceOwner,
                                        object.Separator, object.Dataset);
        if (!ddl.isEmpty()) {
            // Everything up to and including the first bracket is replaced, which swaps the
            // source's name for the target's: CREATE TABLE "HR"."EMP" ("ID" NUMBER) turns into
            // CREATE TABLE, the target and the same column list. A text without a bracket is left
            // as it is.
            if (const qsizetype paren = ddl.indexOf(u'('); paren > 0)
                ddl.replace(0, paren + 1, QStringLiteral("CREATE TABLE ") + object.Target + QStringLiteral(" (\r\n"));
            if (!ddl.endsWith(u';'))
                ddl += u';';
            object.Result = object.Drop(QStringLiteral("TABLE"), object.Target) + createTableSection() + ddl +
                            object.Separator + QStringLiteral("\r\n");
            return;
        }
    }
    // A column block that came with the request is used as it stands and spares the read.
    if (columnBlock.isEmpty())
        columnBlock = OraGetTableColDefs(object.Dataset, object.SourceObject, object.SourceOwner, nullptr);
    // With no columns there is no statement to write, and Result stays as it was, without the
    // drop.
    if (columnBlock.isEmpty())
        return;
    // Ends at the closing bracket without a semicolon, because tableAttributes still adds clauses
    // that belong to this statement.
    object.Result = object.Drop(QStringLiteral("TABLE"), object.Target) + createTableSection() +
                    QStringLiteral("CREATE TABLE ") + object.Target + QStringLiteral(" (\r\n") + columnBlock + u')';
    const QString sql = object.SourceOwner.isEmpty()
                            ? QStringLiteral("select * from sys.user_tables where table_name = :ObjectName")
                            : QStringLiteral("select * from sys.all_tables where table_name = :ObjectName and "
                                             "OWNER = :Owner");
    try {
        // No OBJ_NAME is bound, since the query builds no statement text and does not name it.
        WithFirstRow(object.Dataset, sql, object.Params(false),
                     [&object](const rtl::TDataSet& data) { tableAttributes(object, data); });
    } catch (const std::exception& e) {
        if (IsConnectionFailure(e))
            throw;
        // The statement is closed with what was written.
        ClearPendingQuery(object.Dataset);
    }
    // The clauses end in line breaks; trimming them puts the semicolon directly behind the last
    // word, as in "MONITORING;".
    object.Result = rtl::TrimRight(object.Result) + u';' + object.Separator + QStringLiteral("\r\n");
}

// Selects all columns without naming them, so the target must have the source's columns in the
// same order, as the table created above does. An external table gets a remark in place of the
// INSERT.
void oraCopyData(TOraObject& object, bool external)
{
    object.Section(QStringLiteral("Copy table data"));
    if (external) {
        object.Result += QStringLiteral("-- Cannot copy data into external table!\r\n");
        return;
    }
    object.Result += QStringLiteral("INSERT INTO ") + object.Target + QStringLiteral("\r\nSELECT * FROM ") +
                     OraQualifiedName(object.SourceOwner, object.SourceObject) + u';' + object.Separator +
                     QStringLiteral("\r\n");
}

void constraintsAndIndexes(TOraObject& object, const QString& columnBlock)
{
    // The routines split the names again: quoted parts keep their case there. The
    // target's owner stands in the statements only where the script names it, and
    // tells them always whether the target is the table itself.
    TOraConstraintRequest request;
    // SourceObject and SourceOwner hold dictionary spellings without quotes. They are quoted again
    // here so that a name such as MyTab is not folded to upper case when it is split.
    request.SourceName = OraQuoteName(object.SourceObject, true);
    request.SourceOwner = OraQuoteName(object.SourceOwner, true);
    request.TargetName = object.BareTarget;
    request.TargetOwner = OraQuoteName(object.TargetOwner, true);
    request.QualifyWithSchema = object.TargetQualified;
    request.Separator = object.Separator;
    // Indexes that back the constraints written here come with them.
    TDBConstraintAttrs written;
    if (object.On(&TDDLOptions::IncludeCheckUnique)) {
        object.Section(QStringLiteral("Create check constraints"));
        TOraConstraintRequest checks = request;
        checks.Check = checks.Unique = true;
        // When the column block already spells out NOT NULL, the check constraints that say the
        // same are not asked for; when it does not, or when it is empty, they are kept.
        checks.KeepNotNullChecks = !columnBlock.contains(QStringLiteral("NOT NULL"));
        // Fills written, which the index step at the end takes together with
        // SkipConstraintIndexes. This section therefore has to run before the indexes.
        checks.Collect = true;
        object.Guarded({[&] { object.Result += OraGetTableConstraints(object.Dataset, checks, written); }});
    }
    // The primary and foreign key calls need a place for their records, but the index step does
    // not read it: its selection already leaves out the primary key's index.
    TDBConstraintAttrs unused;
    if (object.On(&TDDLOptions::IncludePrimaryKey)) {
        object.Section(QStringLiteral("Create primary key"));
        TOraConstraintRequest primary = request;
        primary.PrimaryKey = true;
        object.Guarded({[&] { object.Result += OraGetTableConstraints(object.Dataset, primary, unused); }});
    }
    // Foreign keys are left out here when the options ask for constraints inline.
    if (object.On(&TDDLOptions::IncludeForeignKeys) && !object.On(&TDDLOptions::InlineConstraints)) {
        object.Section(QStringLiteral("Create foreign keys"));
        TOraConstraintRequest foreign = request;
        foreign.ForeignKeys = true;
        object.Guarded({[&] { object.Result += OraGetTableConstraints(object.Dataset, foreign, unused); }});
    }
    if (object.On(&TDDLOptions::IncludeIndexes)) {
        object.Section(QStringLiteral("Create indices"));
        TOraIndexRequest indexes;
        indexes.TableName = request.SourceName;
        indexes.Owner = request.SourceOwner;
        indexes.TargetTableName = request.TargetName;
        indexes.TargetOwner = request.TargetOwner;
        indexes.QualifyWithSchema = request.QualifyWithSchema;
        indexes.ColumnSeparator = QStringLiteral(", ");
        indexes.Separator = object.Separator;
        indexes.Selection = TIndexSelection::AllButPrimaryKey;
        indexes.SkipConstraintIndexes = true;
        TDBIndexAttrs records;
        object.Guarded({[&] { object.Result += OraGetTableIndexes(object.Dataset, indexes, records, written); }});
    }
}

} // namespace

// Builds the table script in the order it has to run: drop and create, copied rows, constraints
// and indexes, then comments and grants. Rows go in before the constraints exist, so the order of
// the INSERT's rows cannot break a foreign key.
QString OraTableDDL(TOraObject& Object)
{
    bool external = false;
    bool partitioned = false;
    // A table counts as external when it has no buffer pool, is not partitioned and has no
    // iot_type: the three parts then join to xNx. An ordinary table in the DEFAULT pool gives
    // DEFAULTNx and so NO.
    const QString kindSQL =
        QStringLiteral("select   case when upper(partitioned) in ('YES', 'Y') then 'YES' else 'NO' end "
                       "ISPARTITIONED,   decode(nvl(buffer_pool, 'x') || upper(substr(partitioned, 1, 1)) || "
                       "nvl(iot_type, 'x'), 'xNx', 'YES', 'NO') ISEXTERNAL from ") +
        (Object.SourceOwner.isEmpty() ? QStringLiteral("sys.user_tables where table_name = :ObjectName")
                                      : QStringLiteral("sys.all_tables where table_name = :ObjectName and owner = :Owner"));
    // Both flags start as false and stay so when the query returns no row.
    try {
        WithFirstRow(Object.Dataset, kindSQL, Object.Params(false), [&](const rtl::TDataSet& data) {
            partitioned = FieldText(data, QStringLiteral("ISPARTITIONED")) == u"YES";
            external = FieldText(data, QStringLiteral("ISEXTERNAL")) == u"YES";
        });
    } catch (const std::exception& e) {
        if (IsConnectionFailure(e))
            throw;
        // Taken for an ordinary table.
    }
    // A copy, because oraCreateTable may fill it while the request stays as the caller gave it.
    QString columnBlock = Object.Request.ColumnBlock;
    // Missing options count as a wish for the create statement.
    if (!Object.Request.Options || Object.Request.Options->IncludeCreate)
        oraCreateTable(Object, external, partitioned, columnBlock);
    // Without the SameName test, copying a table onto its own name would insert its rows a second
    // time.
    if (Object.On(&TDDLOptions::IncludeData) && !Object.SameName)
        oraCopyData(Object, external);
    if (!external)
        constraintsAndIndexes(Object, columnBlock);
    if (Object.On(&TDDLOptions::IncludeComments)) {
        Object.Section(QStringLiteral("Add object comments"));
        Object.Guarded({[&] {
            const QString comment =
                OraGetTableComment(QString(), Object.SourceObject, Object.SourceOwner, Object.Dataset);
            // Leaves just the lambda: the section title stays and the script goes on with the
            // column comments.
            if (comment.isEmpty())
                return;
            Object.Result += OraCommentOnTable(Object.Target, QString(), QString(), comment, u';' + Object.Separator) +
                             QStringLiteral("\r\n");
            Object.Attribute(QStringLiteral("COMMENTS"), comment);
        }});
    }
    if (Object.On(&TDDLOptions::IncludeColumnComments))
        Object.ColumnComments();
    if (Object.On(&TDDLOptions::IncludeGrants)) {
        Object.ObjectGrants();
        Object.ColumnGrants();
    }
    return Object.Result;
}

// ---- generator and entry ----------------------------------------------------------------

namespace {

// Returns whatever Result holds when the type has no script function of its own.
QString noScript(TOraObject& object)
{
    return object.Result;
}

// Maps type names to script functions. The names are in upper case to match the Upper setting of
// oracleGenerator. The entry with the null name stands for the types not listed and comes last; a
// new type goes above it.
const TDDLBranch<TOraObject> oracleBranches[] = {
    {u"TABLE", OraTableDDL},
    {u"VIEW", OraViewDDL},
    {u"SEQUENCE", OraSequenceDDL},
    {u"DATABASE LINK", OraDatabaseLinkDDL},
    {u"PROFILE", OraProfileDDL},
    {u"PACKAGE", OraStoredCodeDDL},
    {u"PACKAGE BODY", OraStoredCodeDDL},
    {u"PROCEDURE", OraStoredCodeDDL},
    {u"FUNCTION", OraStoredCodeDDL},
    {u"JAVA SOURCE", OraStoredCodeDDL},
    {u"TYPE", OraStoredCodeDDL},
    {u"TYPE BODY", OraStoredCodeDDL},
    {u"TRIGGER", OraStoredCodeDDL},
    {u"DIRECTORY", OraDirectoryDDL},
    {u"ROLE", OraRoleDDL},
    {u"USER", OraUserDDL},
    {u"DBMS JOB", OraDbmsJobDDL},
    {u"JOB", OraSchedulerJobDDL},
    // Every other type is prepared too (its source owner becomes an attribute line)
    // and has no script.
    {nullptr, noScript},
};

// Fills the name fields that the script functions read, so it has to run before them. Source names
// end up in dictionary spelling for bound values, target names in SQL spelling for script text. A
// source of HR.EMP gives SourceOwner HR, SourceObject EMP and the SYS.ALL_ views; EMP alone leaves
// the owner empty and uses SYS.USER_.
void oraPrepareNames(TOraObject& object)
{
    const TObjectDDLRequest& request = object.Request;
    const QString target = OraQuoteName(request.TargetName, false);
    const QString source = OraQuoteName(request.SourceName, false);
    QString sourcePart = source;
    const QString& type = object.ObjectType;
    // These types belong to no schema, so a dot in the name does not split off an owner, and they
    // are looked up in the DBA_ views.
    if (type == u"USER" || type == u"ROLE" || type == u"PROFILE") {
        object.Prefix = QStringLiteral("SYS.DBA_");
    } else if (const qsizetype dot = OraOwnerDot(source); dot > 0) {
        object.SourceOwner = OraNormalizePart(source.left(dot));
        sourcePart = source.mid(dot + 1);
        object.Prefix = QStringLiteral("SYS.ALL_");
        object.Attribute(QStringLiteral("OWNER"), object.SourceOwner);
    } else {
        object.Prefix = QStringLiteral("SYS.USER_");
    }
    object.SourceObject = OraNormalizePart(sourcePart);

    QString targetPart = target;
    if (const qsizetype dot = OraOwnerDot(target); dot > 0) {
        object.TargetOwner = OraNormalizePart(target.left(dot));
        targetPart = target.mid(dot + 1);
    }
    // Keeps the quotes of a quoted part because this text goes into statements, whereas
    // TargetOwner was stripped of them and is quoted again below.
    object.BareTarget = oraIsQuotedPart(targetPart) ? targetPart : targetPart.toUpper();
    object.Target = object.BareTarget;
    // Missing options count as a wish for the schema. If it is switched off, TargetOwner still
    // keeps its value for the constraint and index requests.
    if (!object.TargetOwner.isEmpty() && (!request.Options || request.Options->QualifyWithSchema)) {
        object.Target = OraQuoteName(object.TargetOwner, true) + u'.' + object.BareTarget;
        object.TargetQualified = true;
    }
    // The same object when owner and name agree as the dictionary keeps them: a table
    // given with its owner is never copied into itself.
    object.SameName = object.TargetOwner == object.SourceOwner && OraNormalizePart(targetPart) == object.SourceObject;
    // Statements already end in a semicolon, so a separator of ";" would double it and is dropped;
    // another one, such as a slash on its own line, is kept.
    object.Separator = request.Separator == u";" ? QString() : request.Separator;
}

const TDDLGenerator<TOraObject> oracleGenerator{TObjectTypeCase::Upper, oracleBranches, oraPrepareNames};

} // namespace

// Builds a new TOraObject per call, so no names or text carry over from one script to the next.
QString OraGenerateObjectDDL(rtl::TDataSet& Dataset, const TObjectDDLRequest& Request)
{
    TOraObject object(Dataset, Request);
    return GenerateObjectDDL(object, oracleGenerator);
}

// Prepares a request for OraGenerateObjectDDL: it joins schema and name, finds out through the
// probe whether the object is a table or a view, and passes on a changed copy of the request.
QString OraGetObjectDDL(rtl::TDataSet& Dataset, const TObjectDDLRequest& Request)
{
    // The owner goes in front of the name: the Oracle names carry it.
    const QString objectName =
        Request.SourceSchema.isEmpty() ? Request.SourceName : Request.SourceSchema + u'.' + Request.SourceName;
    QString name = OraQuoteName(objectName, false);
    QString owner;
    if (const qsizetype dot = OraOwnerDot(name); dot > 0) {
        owner = name.left(dot);
        name = name.mid(dot + 1);
    }
    TViewProbe probe;
    // The dictionary compares exact spellings, so the names are bound in normalized form, while
    // name and owner themselves keep their quotes for the request below.
    probe.Params = {{QStringLiteral("ObjectName"), OraNormalizePart(name)}};
    if (!owner.isEmpty())
        probe.Params.append({QStringLiteral("Owner"), OraNormalizePart(owner)});
    const QString views = owner.isEmpty() ? QStringLiteral("SYS.USER_") : QStringLiteral("SYS.ALL_");
    // Matches the parameters above: :Owner appears in the probe's texts in exactly the case in
    // which its value was appended.
    const QString ownerCondition = owner.isEmpty() ? QString() : QStringLiteral(" AND OWNER=:Owner");
    probe.TableSQL =
        QStringLiteral("select 1 from ") + views + QStringLiteral("TABLES where table_name = :ObjectName") + ownerCondition;
    probe.ViewSQL =
        QStringLiteral("select 1 from ") + views + QStringLiteral("VIEWS where view_name = :ObjectName") + ownerCondition;
    TObjectDDLRequest request = Request;
    request.ObjectType = TableOrView(Dataset, Request.ObjectType.toUpper(), probe, Request.Attributes);
    // The owner travels inside the name and the schema is passed empty, so it is not put in front
    // twice.
    request.SetObject(owner.isEmpty() ? name : owner + u'.' + name, QString());
    // Set on the copy whatever the caller asked for, so scripts made through this entry are
    // requested with passwords masked.
    request.MaskPasswords = true;
    return OraGenerateObjectDDL(Dataset, request);
}
