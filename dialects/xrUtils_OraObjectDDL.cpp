// Oracle: the DDL script of an object read from the data dictionary, with attribute
// lines about it. Every name the script's queries ask about is bound; the target name
// that statement-building queries write into their texts is a bound value too.

#include "dialects/xrUtils_Ora.h"

#include "dialects/xrDDLScript.h"
#include "dialects/xrDialectNames.h"
#include "dialects/xrDialectQuery.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlStringList.h"
#include "platform/rtl/rtlStrUtils.h"
#include "xrcommon/xrIdentifierQuoting.h"

#include <cmath>

namespace {

// Beside letters, digits and "_", an unquoted Oracle name may hold these.
constexpr QStringView nameExtra = u"#$";

// Looks at the first and last character alone, so an owner.object name must be split before it is
// tested. The size test keeps a single double quote from counting as both ends.
bool isQuotedPart(const QString& part)
{
    return part.size() >= 2 && part.front() == u'"' && part.back() == u'"';
}

// A name part as the dictionary keeps it: without its double quotes (a doubled one
// made single), otherwise in upper case.
QString normalizePart(const QString& part)
{
    // A doubled quote inside stands for one quote character: "My""Tab" in SQL is My"Tab in the
    // dictionary. Bound values must have this form, because the dictionary columns hold no
    // enclosing quotes.
    if (isQuotedPart(part))
        return part.mid(1, part.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return part.toUpper();
}

// The "." between owner and object: the first one after the first character that does
// not stand inside double quotes; -1 when there is none.
qsizetype ownerDot(const QString& name)
{
    // A doubled quote inside a quoted part flips the flag twice and so leaves it as it was. For
    // "A.B".C the dot at index 2 is passed over and 5 is returned.
    bool quoted = false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (name[i] == u'"')
            quoted = !quoted;
        else if (name[i] == u'.' && !quoted && i > 0)
            return i;
    }
    return -1;
}

// Dictionary flags are spelled YES in some columns and Y in others, so both count. Other text, an
// empty value included, is not a yes; isYesNo tests for the opposite.
bool isYes(const QString& text)
{
    return text == u"YES" || text == u"Y";
}

// An initial extent in bytes as a storage clause writes it: whole megabytes as M, else
// kilobytes (halves to even) as K.
QString extentSize(const QString& bytesText)
{
    // Text that is not an integer raises here, which ends the storage clause at the line being
    // written. The caller turns an empty value into 0 first.
    const qint64 bytes = rtl::StrToInt64(bytesText);
    constexpr qint64 megabyte = 1048576;
    // 1048576 gives 1M, and 1572864 is no whole number of megabytes, so it gives 1536K. Zero
    // divides evenly and becomes 0M.
    if (bytes % megabyte == 0)
        return QString::number(bytes / megabyte) + u'M';
    // Halves go to the even neighbour: 2560 bytes are 2.5 kilobytes and give 2K, 3584 bytes are
    // 3.5 and give 4K.
    return QString::number(static_cast<qint64>(std::nearbyint(static_cast<double>(bytes) / 1024.0))) + u'K';
}

// The stored queries whose texts the TABLE, VIEW and other scripts share. A bound name
// stands between blanks in a concatenation: the parameter scanner reads "||" right
// after a name as part of it.
const QString columnCommentsQuery = QStringLiteral(
    "SELECT 'comment on column ' || :OBJ_NAME || '.'||cc.column_name||' is '''||replace(comments,'''','''''')||''';' as "
    "TEXT FROM sys.all_col_comments cc, sys.all_tab_columns c WHERE c.table_name = :ObjectName and c.column_name = "
    "cc.column_name and cc.comments is not null and cc.table_name = :ObjectName ");
// Ends inside the WHERE clause with a blank, so that grantSection can append the owner condition
// and the order. The words "FROM sys.dba_" must stay spelled this way, since the fallback to the
// ALL_ view is made by replacing them.
const QString objectGrantsQuery = QStringLiteral(
    "SELECT 'GRANT '||privilege||' ON ' || :OBJ_NAME || ' TO '||grantee||';' as TEXT FROM sys.dba_tab_privs WHERE "
    "table_name = :ObjectName ");
// DECODE without a default gives NULL for a privilege that is not grantable, and Oracle
// concatenates NULL as nothing, so the statement then ends right after the grantee.
const QString columnGrantsQuery = QStringLiteral(
    "SELECT 'GRANT '||privilege||' ('||column_name||') ON ' || :OBJ_NAME || ' TO '||grantee||DECODE(grantable, 'YES', "
    "' with grant option')||';' as TEXT FROM sys.dba_col_privs WHERE table_name = :ObjectName ");

// Object types whose text is read line by line from the SOURCE views. The entries are compared
// with the upper-cased type, and each is also bound as the TYPE value of that query, so they must
// match the dictionary's spelling.
const QStringList storedCodeTypes{QStringLiteral("PACKAGE"),      QStringLiteral("PACKAGE BODY"),
                                  QStringLiteral("PROCEDURE"),    QStringLiteral("FUNCTION"),
                                  QStringLiteral("JAVA SOURCE"),  QStringLiteral("TYPE"),
                                  QStringLiteral("TYPE BODY"),    QStringLiteral("TRIGGER")};

// Builds one script. The constructor resolves the names, run() picks the method for the type, and
// that method appends to result_ and, where a list was given, to the attributes. An instance
// serves for a single run: the type methods complete prefix_ in place, so a second run would ask
// for a view whose name was appended twice.
class TOraScript {
public:
    // Options and attributes are kept as pointers and may be null; the dataset is kept by
    // reference, so all three must outlive the script object. The column block is copied.
    TOraScript(const QString& objectType, const QString& targetName, const QString& sourceName,
               const QString& separator, rtl::TDataSet& dataset, const TDDLOptions* options,
               rtl::TStringList* attributes, const QString& columnBlock)
        : dataset_(dataset), options_(options), attributes_(attributes), columnBlock_(columnBlock)
    {
        prepare(objectType, targetName, sourceName, separator);
    }

    QString run()
    {
        // The type tested is the one prepare() settled on, so a view to be written as a table goes
        // to table(). A type that matches no branch gives an empty script.
        if (type_ == u"TABLE")
            table();
        else if (type_ == u"VIEW")
            view();
        else if (type_ == u"SEQUENCE")
            sequence();
        else if (type_ == u"DATABASE LINK")
            databaseLink();
        else if (type_ == u"PROFILE")
            profile();
        else if (storedCodeTypes.contains(type_))
            storedCode();
        else if (type_ == u"DIRECTORY")
            directory();
        else if (type_ == u"ROLE")
            role();
        else if (type_ == u"USER")
            user();
        else if (type_ == u"DBMS JOB")
            dbmsJob();
        else if (type_ == u"JOB")
            schedulerJob();
        return result_;
    }

private:
    // ---- Preparation -----------------------------------------------------------

    void prepare(const QString& objectType, const QString& targetName, const QString& sourceName,
                 const QString& separator)
    {
        // Fixes everything the type methods rely on: the names in dictionary form for binding, the
        // names as SQL text for writing, and the start of the view name. Quoting comes first,
        // because it decides where the dot between owner and object lies and whether a part keeps
        // its case.
        type_ = objectType.toUpper();
        const QString target = OraQuoteName(targetName, false);
        const QString source = OraQuoteName(sourceName, false);
        QString sourcePart = source;
        // Users, roles and profiles belong to no schema, so the source owner stays empty and the
        // DBA_ views are read.
        if (type_ == u"USER" || type_ == u"ROLE" || type_ == u"PROFILE") {
            prefix_ = QStringLiteral("SYS.DBA_");
        } else if (const qsizetype dot = ownerDot(source); dot > 0) {
            // The owner also selects the views: with one, the ALL_ views are read and filtered by
            // owner; without one, the USER_ views, which show the connected user's own objects.
            // Queries must therefore add their owner condition only when sourceOwner_ is filled.
            sourceOwner_ = normalizePart(source.left(dot));
            sourcePart = source.mid(dot + 1);
            prefix_ = QStringLiteral("SYS.ALL_");
            addAttribute(QStringLiteral("OWNER"), sourceOwner_);
        } else {
            prefix_ = QStringLiteral("SYS.USER_");
        }
        sourceName_ = normalizePart(sourcePart);

        QString targetPart = target;
        if (const qsizetype dot = ownerDot(target); dot > 0) {
            targetOwner_ = normalizePart(target.left(dot));
            targetPart = target.mid(dot + 1);
        }
        // This form goes into SQL text, so a quoted part keeps its quotes, unlike targetOwner_ and
        // sourceName_, which are held without them.
        bareTarget_ = isQuotedPart(targetPart) ? targetPart : targetPart.toUpper();
        target_ = bareTarget_;
        // Missing options count as a wish for the owner. A target HR.EMP gives target_ HR.EMP with
        // the switch on and EMP with it off, while targetOwner_ is HR in both cases, because the
        // comparison with the source needs it.
        if (!targetOwner_.isEmpty() && (!options_ || options_->QualifyWithSchema)) {
            target_ = OraQuoteName(targetOwner_, true) + u'.' + bareTarget_;
            targetQualified_ = true;
        }
        // The same object when owner and name agree as the dictionary keeps them: a table
        // given with its owner is never copied into itself.
        sameObject_ = targetOwner_ == sourceOwner_ && normalizePart(targetPart) == sourceName_;
        // Statements already end with ";", so a separator that is itself ";" is dropped; kept, it
        // would double the terminator after every statement.
        separator_ = separator == u";" ? QString() : separator;
        // Done last, since it changes which method runs and not the names. From here on the DROP
        // and the CREATE speak of a TABLE, while the columns are still read under the view's name.
        if (type_ == u"VIEW" && on(&TDDLOptions::ViewAsTable))
            type_ = QStringLiteral("TABLE");
    }

    // ---- Shared pieces ---------------------------------------------------------

    bool on(bool TDDLOptions::*option) const { return DDLOptionOn(options_, option); }

    // Does nothing without a list, so callers can report attributes without testing for one.
    void addAttribute(const QString& name, const QString& value)
    {
        if (attributes_)
            attributes_->Add(name + u'=' + value);
    }

    void section(const QString& title) { result_ += DDLSectionLine(title, TDDLCommentStyle::Line); }

    // Every statement of the script ends with ";" and the separator, the DROP too; the
    // scheduler's drop block ends with its own "END;".
    QString drop(const QString& type, const QString& name) const
    {
        if (type == u"SCHEDULER JOB")
            return OraDropStatement(name, type, options_, separator_);
        return OraDropStatement(name, type, options_, u';' + separator_);
    }

    // The names a query asks about: the source, its owner when there is one, and the
    // target that a statement-building query writes into its text.
    TBoundParams params(bool withTarget) const
    {
        // Owner is bound under the same test by which the queries mention :Owner, so the bound
        // values and the placeholders stay in step. OBJ_NAME carries the target as ready SQL text,
        // quotes and owner included, because the query concatenates it into the statement it
        // returns.
        TBoundParams result{{QStringLiteral("ObjectName"), sourceName_}};
        if (!sourceOwner_.isEmpty())
            result.append({QStringLiteral("Owner"), sourceOwner_});
        if (withTarget)
            result.append({QStringLiteral("OBJ_NAME"), target_});
        return result;
    }

    // Without an owner the connected user is meant, through Oracle's USER function. The blank at
    // the end lets an ORDER BY follow. The spelling matters to other methods: grantSection
    // replaces " owner =" and schedulerJob cuts the query at "AND owner = ".
    QString ownerCondition(const QString& column) const
    {
        return sourceOwner_.isEmpty() ? QStringLiteral("AND %1 = USER ").arg(column)
                                      : QStringLiteral("AND %1 = upper(:Owner) ").arg(column);
    }

    // Takes the first column, whose text already ends with ";" where the query builds a whole
    // statement; only the separator and the line end are added.
    QString statementLine(const rtl::TDataSet& data) const
    {
        return FieldText(data, 0) + separator_ + QStringLiteral("\r\n");
    }

    // Each row's text as a statement line.
    void statementLines(const QString& sql, const TBoundParams& queryParams)
    {
        ForEachRow(dataset_, sql, queryParams, [this](const rtl::TDataSet& data) { result_ += statementLine(data); });
    }

    // A failure that leaves only the guard text and ends the script.
    void failWhole()
    {
        // Clearing takes away the DROP and the section title written before the query ran.
        // Otherwise the script would drop an object that it does not create again.
        result_.clear();
        AppendCannotExtractDDL(result_, dataset_);
    }

    void guarded(std::initializer_list<std::function<void()>> attempts)
    {
        RunGuardedSection(result_, dataset_, attempts);
    }

    // Both dictionary views are limited to the owner. With the condition on one of them alone,
    // tables of the same name in other schemas would join in and repeat the comments. The join
    // itself is there for column_id, which puts the comments in column order.
    void columnComments()
    {
        section(QStringLiteral("Add column comments"));
        const QString owners = sourceOwner_.isEmpty()
                                   ? QStringLiteral("AND c.owner = USER AND cc.owner = USER ")
                                   : QStringLiteral("AND c.owner = upper(:Owner) and cc.owner = upper(:Owner) ");
        const QString sql = columnCommentsQuery + owners + QStringLiteral("ORDER BY c.column_id");
        guarded({[&] { statementLines(sql, params(true)); }});
    }

    // A grant section; after the DBA_ view the ALL_ view, whose owner is table_schema.
    void grantSection(const QString& title, const QString& query, const QString& order)
    {
        section(title);
        const QString sql = query + ownerCondition(QStringLiteral("owner")) + order;
        QString fallback = sql;
        // Both replacements work on exact text: "FROM sys.dba_tab_privs" becomes "FROM
        // sys.all_tab_privs" and "AND owner = USER" becomes "AND table_schema = USER". A change of
        // spelling or blanks in the grant queries or in ownerCondition would leave the fallback
        // asking the first view again.
        fallback.replace(QStringLiteral("FROM sys.dba_"), QStringLiteral("FROM sys.all_"));
        fallback.replace(QStringLiteral(" owner ="), QStringLiteral(" table_schema ="));
        guarded({[&] { statementLines(sql, params(true)); }, [&] { statementLines(fallback, params(true)); }});
    }

    void objectGrants()
    {
        grantSection(QStringLiteral("Grant object privileges"), objectGrantsQuery,
                     QStringLiteral("ORDER BY grantee, privilege"));
    }

    void columnGrants()
    {
        grantSection(QStringLiteral("Grant column privileges"), columnGrantsQuery,
                     QStringLiteral("ORDER BY grantee, privilege, column_name"));
    }

    // ---- TABLE -------------------------------------------------------------------

    void table()
    {
        bool external = false;
        bool partitioned = false;
        // An external table is recognised by what it lacks: no buffer pool, not partitioned and no
        // index-organized type, which makes the joined text "xNx". An ordinary table with the
        // DEFAULT pool gives "DEFAULTNx", and an index-organized one has its type in place of the
        // last "x", so both are NO.
        const QString kindSQL =
            QStringLiteral("select   case when upper(partitioned) in ('YES', 'Y') then 'YES' else 'NO' end "
                           "ISPARTITIONED,   decode(nvl(buffer_pool, 'x') || upper(substr(partitioned, 1, 1)) || "
                           "nvl(iot_type, 'x'), 'xNx', 'YES', 'NO') ISEXTERNAL from ") +
            (sourceOwner_.isEmpty() ? QStringLiteral("sys.user_tables where table_name = :ObjectName")
                                    : QStringLiteral("sys.all_tables where table_name = :ObjectName and owner = :Owner"));
        // Both flags also stay false when no row comes back, as for a view that is written as a
        // table.
        try {
            WithFirstRow(dataset_, kindSQL, params(false), [&](const rtl::TDataSet& data) {
                partitioned = FieldText(data, QStringLiteral("ISPARTITIONED")) == u"YES";
                external = FieldText(data, QStringLiteral("ISEXTERNAL")) == u"YES";
            });
        } catch (const std::exception&) {
            // Taken for an ordinary table.
        }
        // A working copy, because createTable fills it when the caller gave none and
        // constraintsAndIndexes then searches it for NOT NULL.
        QString columnBlock = columnBlock_;
        if (!options_ || options_->IncludeCreate)
            createTable(external, partitioned, columnBlock);
        // The rows are copied before the keys and indexes are written, so the INSERT runs against
        // the bare table and the constraints are checked when they are added.
        if (on(&TDDLOptions::IncludeData) && !sameObject_)
            copyData(external);
        // Oracle external tables cannot be indexed, so the whole group is left out for them.
        if (!external)
            constraintsAndIndexes(columnBlock);
        if (on(&TDDLOptions::IncludeComments)) {
            section(QStringLiteral("Add object comments"));
            guarded({[&] {
                const QString comment = OraGetTableComment(QString(), sourceName_, sourceOwner_, dataset_);
                // A table without a comment leaves just the section title.
                if (comment.isEmpty())
                    return;
                // target_ goes in as the full name because it already holds the owner where one is
                // wanted; the separate table and owner arguments stay empty.
                result_ += OraCommentOnTable(target_, QString(), QString(), comment, u';' + separator_) +
                           QStringLiteral("\r\n");
                addAttribute(QStringLiteral("COMMENTS"), comment);
            }});
        }
        if (on(&TDDLOptions::IncludeColumnComments))
            columnComments();
        if (on(&TDDLOptions::IncludeGrants)) {
            objectGrants();
            columnGrants();
        }
    }

    // Writes the DROP and the CREATE TABLE by one of two ways: the server's own DDL for external
    // and partitioned tables, or a statement built from the column block. The first falls through
    // to the second when the server gives no DDL. columnBlock is both input and output. result_ is
    // assigned and not appended to, so this must be the first section of the script.
    void createTable(bool external, bool partitioned, QString& columnBlock)
    {
        // The access parameters of an external table and the partitions cannot be put together
        // from the column list, so the DDL comes from DBMS_METADATA.
        if (external || partitioned) {
            QString ddl = OraGetMetadataDDL(QStringLiteral("TABLE"), sourceName_, sourceOwner_, separator_, dataset_);
            if (!ddl.isEmpty()) {
                // Everything up to and including the first "(" is exchanged, which puts the target
                // in place of the source: CREATE TABLE "HR"."EMP" ( becomes CREATE TABLE followed
                // by target_ and a new bracket. The rest of the DDL stays as the server wrote it.
                if (const qsizetype paren = ddl.indexOf(u'('); paren > 0)
                    ddl.replace(0, paren + 1, QStringLiteral("CREATE TABLE ") + target_ + QStringLiteral(" (\r\n"));
                if (!ddl.endsWith(u';'))
                    ddl += u';';
                result_ = drop(QStringLiteral("TABLE"), target_) + DDLSectionLine(QStringLiteral("Create table"),
                                                                                    TDDLCommentStyle::Line) +
                          ddl + separator_ + QStringLiteral("\r\n");
                return;
            }
        }
        // A block handed in by the caller is taken as it is; the catalog is read only when it is
        // empty.
        if (columnBlock.isEmpty())
            columnBlock = OraGetTableColDefs(dataset_, sourceName_, sourceOwner_, nullptr);
        // Without columns nothing is written, the DROP included, so the script does not remove a
        // table it cannot create. The later sections of table() still run.
        if (columnBlock.isEmpty())
            return;
        // The statement is left open after the bracket: tableAttributes appends its clauses to
        // result_, and the ";" is added after that.
        result_ = drop(QStringLiteral("TABLE"), target_) +
                  DDLSectionLine(QStringLiteral("Create table"), TDDLCommentStyle::Line) +
                  QStringLiteral("CREATE TABLE ") + target_ + QStringLiteral(" (\r\n") + columnBlock + u')';
        const QString sql = sourceOwner_.isEmpty()
                                ? QStringLiteral("select * from sys.user_tables where table_name = :ObjectName")
                                : QStringLiteral("select * from sys.all_tables where table_name = :ObjectName and "
                                                 "OWNER = :Owner");
        try {
            WithFirstRow(dataset_, sql, params(false), [this](const rtl::TDataSet& data) { tableAttributes(data); });
        } catch (const std::exception&) {
            // The statement is closed with what was written.
            ClearPendingQuery(dataset_);
        }
        // The clauses end with line breaks; trimming them lets the ";" stand directly behind the
        // last clause or the closing bracket.
        result_ = rtl::TrimRight(result_) + u';' + separator_ + QStringLiteral("\r\n");
    }

    // Appends the clauses that follow the column list while the CREATE TABLE in result_ is still
    // open. There are three cases: an ordinary table gets its storage clause if asked for, a
    // temporary one its ON COMMIT clause, and a partitioned one just the parallel clause, because
    // it comes here only when the server gave no DDL.
    void tableAttributes(const rtl::TDataSet& data)
    {
        auto field = [&data](const char* name) { return FieldText(data, QLatin1String(name)); };
        if (!isYes(field("PARTITIONED"))) {
            addAttribute(QStringLiteral("PARTITIONED"), QStringLiteral("NO"));
            addAttribute(QStringLiteral("DEGREE"), field("DEGREE"));
            addAttribute(QStringLiteral("INSTANCES"), field("INSTANCES"));
            if (!isYes(field("TEMPORARY"))) {
                addAttribute(QStringLiteral("TEMPORARY"), QStringLiteral("NO"));
                if (on(&TDDLOptions::IncludeStorage))
                    storageClause(data);
                return;
            }
            // result_ holds nothing but the DROP, the title and this statement so far. The search
            // respects case, so the title "Create table" is not touched.
            result_.replace(QStringLiteral("CREATE TABLE "), QStringLiteral("CREATE GLOBAL TEMPORARY TABLE "));
            const QString duration = field("DURATION");
            // A duration of SYS$SESSION means that the rows live as long as the session, which is
            // ON COMMIT PRESERVE ROWS; any other value is written as DELETE.
            const QString rows = duration == u"SYS$SESSION" ? QStringLiteral("PRESERVE") : QStringLiteral("DELETE");
            result_ += QStringLiteral("\r\nON COMMIT ") + rows + QStringLiteral(" ROWS\r\n");
            addAttribute(QStringLiteral("TEMPORARY"), QStringLiteral("YES"));
            addAttribute(QStringLiteral("DURATION"), duration + QStringLiteral(" (ON COMMIT ") + rows + QStringLiteral(" ROWS)"));
            if (on(&TDDLOptions::IncludeStorage) && isYesNo(field("CACHE")))
                result_ += QStringLiteral("NOCACHE\r\n");
            return;
        }
        // Raises for a degree that is not a number, such as DEFAULT. As it is computed first,
        // neither the clause nor these attributes are written then, and createTable closes the
        // statement with the columns alone.
        const QString clause = OraParallelClause(field("DEGREE"), field("INSTANCES"));
        addAttribute(QStringLiteral("PARTITIONED"), QStringLiteral("YES"));
        addAttribute(QStringLiteral("DEGREE"), field("DEGREE"));
        addAttribute(QStringLiteral("INSTANCES"), field("INSTANCES"));
        if (!clause.isEmpty())
            result_ += QStringLiteral("\r\n") + clause + QStringLiteral("\r\n");
    }

    // True for NO and N alone, the counterpart of isYes. An empty value is false for both, so a
    // missing flag adds no clause.
    static bool isYesNo(const QString& text) { return text == u"NO" || text == u"N"; }

    // The physical attributes, written as they are read: a conversion that fails leaves
    // what was written before it.
    void storageClause(const rtl::TDataSet& data)
    {
        auto field = [&data](const char* name) { return FieldText(data, QLatin1String(name)); };
        // Some of these columns can be null, as PCT_USED is in a tablespace with automatic segment
        // space management. A 0 keeps the keyword from standing without its number.
        auto orZero = [](const QString& text) { return text.isEmpty() ? QStringLiteral("0") : text; };
        // Writes the same value to the script and to the attributes, so a converted value is
        // reported as converted: an initial extent of 65536 appears as 64K in both.
        auto line = [this](const QString& text, const QString& attribute, const QString& value) {
            result_ += text + value + QStringLiteral("\r\n");
            addAttribute(attribute, value);
        };
        result_ += QStringLiteral("\r\n");
        const QString tablespace = field("TABLESPACE_NAME");
        // The name is quoted whole, since a tablespace has no owner and a dot in its name is no
        // divider.
        result_ += QStringLiteral("TABLESPACE ") + OraQuoteName(tablespace, true) + QStringLiteral("\r\n");
        addAttribute(QStringLiteral("TABLESPACE"), tablespace);
        line(QStringLiteral("PCTUSED "), QStringLiteral("PCTUSED"), orZero(field("PCT_USED")));
        line(QStringLiteral("PCTFREE "), QStringLiteral("PCTFREE"), orZero(field("PCT_FREE")));
        line(QStringLiteral("INITRANS "), QStringLiteral("INITRANS"), field("INI_TRANS"));
        line(QStringLiteral("MAXTRANS "), QStringLiteral("MAXTRANS"), field("MAX_TRANS"));
        result_ += QStringLiteral("STORAGE (\r\n");
        line(QStringLiteral("  INITIAL "), QStringLiteral("INITIAL_EXTENT"), extentSize(orZero(field("INITIAL_EXTENT"))));
        line(QStringLiteral("  MINEXTENTS "), QStringLiteral("MIN_EXTENTS"), field("MIN_EXTENTS"));
        const QString maxExtents = field("MAX_EXTENTS");
        // The dictionary reports a table without an extent limit by this number; the script and
        // the attribute both say unlimited in its place.
        line(QStringLiteral("  MAXEXTENTS "), QStringLiteral("MAX_EXTENTS"),
             maxExtents == u"2147483645" ? QStringLiteral("unlimited") : maxExtents);
        line(QStringLiteral("  PCTINCREASE "), QStringLiteral("PCT_INCREASE"), orZero(field("PCT_INCREASE")));
        const QString bufferPool = field("BUFFER_POOL");
        // The keyword is left out when the pool is empty, while the attribute is added in either
        // case.
        if (!bufferPool.isEmpty())
            result_ += QStringLiteral("  BUFFER_POOL ") + bufferPool + QStringLiteral("\r\n");
        addAttribute(QStringLiteral("BUFFER_POOL"), bufferPool);
        result_ += QStringLiteral(")\r\n");
        const QString logging = field("LOGGING");
        // Any value other than YES or Y, an empty one too, is written as NOLOGGING; the attribute
        // shows the text as it was read.
        result_ += (isYes(logging) ? QStringLiteral("LOGGING") : QStringLiteral("NOLOGGING")) + QStringLiteral("\r\n");
        addAttribute(QStringLiteral("LOGGING"), logging);
        const QString compression = field("COMPRESSION");
        if (compression == u"DISABLED")
            result_ += QStringLiteral("NOCOMPRESS\r\n");
        addAttribute(QStringLiteral("COMPRESSION"), compression);
        const QString cache = field("CACHE");
        if (isYesNo(cache))
            result_ += QStringLiteral("NOCACHE\r\n");
        addAttribute(QStringLiteral("CACHE"), cache);
        // A degree that is not a number raises here. The clauses above are already in result_ and
        // stay, but the MONITORING line and its attribute are not reached.
        const QString parallel = OraParallelClause(field("DEGREE"), field("INSTANCES"));
        if (!parallel.isEmpty())
            result_ += parallel + QStringLiteral("\r\n");
        const QString monitoring = field("MONITORING");
        if (isYes(monitoring))
            result_ += QStringLiteral("MONITORING\r\n");
        addAttribute(QStringLiteral("MONITORING"), monitoring);
    }

    void copyData(bool external)
    {
        section(QStringLiteral("Copy table data"));
        if (external) {
            result_ += QStringLiteral("-- Cannot copy data into external table!\r\n");
            return;
        }
        // The source is named with its owner whenever one is known, even if the options leave the
        // owner off the target. SELECT * relies on the new table having the same columns in the
        // same order as the source.
        result_ += QStringLiteral("INSERT INTO ") + target_ + QStringLiteral("\r\nSELECT * FROM ") +
                   OraQualifiedName(sourceOwner_, sourceName_) + u';' + separator_ + QStringLiteral("\r\n");
    }

    void constraintsAndIndexes(const QString& columnBlock)
    {
        // The routines split the names again: quoted parts keep their case there. The
        // target's owner stands in the statements only where the script names it.
        TOraConstraintRequest request;
        request.SourceName = OraQuoteName(sourceName_, true);
        request.SourceOwner = OraQuoteName(sourceOwner_, true);
        request.TargetName = bareTarget_;
        request.TargetOwner = targetQualified_ ? OraQuoteName(targetOwner_, true) : QString();
        request.Separator = separator_;
        // Indexes that back the constraints written here come with them.
        TDBConstraintAttrs written;
        // This section comes first because its constraints are collected in written, which the
        // index section uses to leave out indexes of the same names. When the option is off,
        // written stays empty and no index is left out on that account.
        if (on(&TDDLOptions::IncludeCheckUnique)) {
            section(QStringLiteral("Create check constraints"));
            TOraConstraintRequest checks = request;
            checks.Check = checks.Unique = true;
            // If the columns in the block already say NOT NULL, the matching checks would state
            // the same rule twice. A block without any NOT NULL, an empty one included, keeps
            // them.
            checks.KeepNotNullChecks = !columnBlock.contains(QStringLiteral("NOT NULL"));
            checks.Collect = true;
            guarded({[&] { result_ += OraGetTableConstraints(dataset_, checks, written); }});
        }
        // Required by the calls below, which do not ask for their constraints to be collected; its
        // content is not read.
        TDBConstraintAttrs unused;
        if (on(&TDDLOptions::IncludePrimaryKey)) {
            section(QStringLiteral("Create primary key"));
            TOraConstraintRequest primary = request;
            primary.PrimaryKey = true;
            guarded({[&] { result_ += OraGetTableConstraints(dataset_, primary, unused); }});
        }
        // With inline constraints requested, neither the section title nor separate ALTER TABLE
        // statements for foreign keys are written here.
        if (on(&TDDLOptions::IncludeForeignKeys) && !on(&TDDLOptions::InlineConstraints)) {
            section(QStringLiteral("Create foreign keys"));
            TOraConstraintRequest foreign = request;
            foreign.ForeignKeys = true;
            guarded({[&] { result_ += OraGetTableConstraints(dataset_, foreign, unused); }});
        }
        if (on(&TDDLOptions::IncludeIndexes)) {
            section(QStringLiteral("Create indices"));
            TOraIndexRequest indexes;
            indexes.TableName = request.SourceName;
            indexes.Owner = request.SourceOwner;
            indexes.TargetTableName = request.TargetName;
            indexes.TargetOwner = request.TargetOwner;
            indexes.ColumnSeparator = QStringLiteral(", ");
            indexes.Separator = separator_;
            indexes.IndexFilter = 2;
            indexes.SkipConstraintIndexes = true;
            TDBIndexAttrs records;
            guarded({[&] { result_ += OraGetTableIndexes(dataset_, indexes, records, written); }});
        }
    }

    // ---- VIEW ----------------------------------------------------------------------

    void view()
    {
        prefix_ += QStringLiteral("VIEWS");
        result_ = drop(QStringLiteral("VIEW"), target_) + DDLSectionLine(QStringLiteral("Create view"),
                                                                         TDDLCommentStyle::Line);
        // The owner condition is added only for ALL_VIEWS; USER_VIEWS has no OWNER column, and
        // naming it would make the query fail.
        const QString sql = QStringLiteral("SELECT TEXT FROM ") + prefix_ +
                            QStringLiteral(" WHERE view_name = :ObjectName") +
                            (sourceOwner_.isEmpty() ? QString() : QStringLiteral(" AND OWNER=:Owner"));
        try {
            WithFirstRow(dataset_, sql, params(false), [this](const rtl::TDataSet& data) {
                result_ += QStringLiteral("CREATE OR REPLACE VIEW ") + target_ + QStringLiteral("\r\nAS\r\n") +
                           FieldText(data, 0);
            });
        } catch (const std::exception&) {
            failWhole();
            return;
        }
        // The dictionary keeps the defining query as text that may end in blanks or line breaks.
        // They are cut so that the ";" follows the query directly, and a text that already ends
        // with ";" does not get a second one.
        const QString trimmed = rtl::TrimRight(result_);
        if (!trimmed.isEmpty() && !trimmed.endsWith(u';'))
            result_ = trimmed + u';';
        result_ += separator_ + QStringLiteral("\r\n");
        if (on(&TDDLOptions::IncludeComments)) {
            section(QStringLiteral("Add object comments"));
            // Oracle has no comment statement of its own for views, so COMMENT ON TABLE is used.
            // Single quotes are doubled for the literal: it's becomes it''s.
            const QString sql = QStringLiteral(
                                    "SELECT 'comment on table ' || :OBJ_NAME || ' is '''||replace(comments,'''','''''')||"
                                    "''';' as TEXT FROM sys.all_tab_comments WHERE comments is not null and "
                                    "table_type = 'VIEW' and table_name = :ObjectName ") +
                                rtl::TrimRight(ownerCondition(QStringLiteral("owner")));
            guarded({[&] {
                WithFirstRow(dataset_, sql, params(true),
                             [this](const rtl::TDataSet& data) { result_ += statementLine(data); });
            }});
            // For a view the column comments follow IncludeComments, whereas table() has a
            // separate option for them.
            columnComments();
        }
        if (on(&TDDLOptions::IncludeGrants)) {
            objectGrants();
            columnGrants();
        }
    }

    // ---- SEQUENCE and DATABASE LINK: a missing row is looked for in the DBA_ view --------

    // Runs the query; without a row, again with the DBA_ view in place of the prefix's.
    void withDBAFallback(const QString& sql, const QString& view, const TBoundParams& queryParams,
                         const std::function<void(const rtl::TDataSet&)>& row)
    {
        // The DBA_ view is asked only after a query that ran and found nothing. An error in either
        // query is not caught here and leaves the script through run().
        if (WithFirstRow(dataset_, sql, queryParams, row))
            return;
        QString dba = sql;
        // prefix_ must already hold the complete view name, so that "FROM SYS.USER_SEQUENCES" is
        // exchanged as a whole for "FROM SYS.DBA_SEQUENCES". The conditions after it stay
        // unchanged.
        dba.replace(QStringLiteral("FROM ") + prefix_, QStringLiteral("FROM SYS.DBA_") + view, Qt::CaseInsensitive);
        WithFirstRow(dataset_, dba, queryParams, row);
    }

    void sequence()
    {
        prefix_ += QStringLiteral("SEQUENCES");
        // START WITH takes LAST_NUMBER, so the new sequence goes on from where the source stands
        // and does not repeat its numbers. Oracle accepts a CACHE of 2 or more, hence a size of 0
        // or 1 is written as NOCACHE and 20 as CACHE 20. The figures are also fetched through
        // to_char, because a MAX_VALUE can have 28 digits, too many for a 64-bit integer.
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
            prefix_ + QStringLiteral(" WHERE SEQUENCE_NAME = :ObjectName") +
            (sourceOwner_.isEmpty() ? QString() : QStringLiteral(" AND SEQUENCE_OWNER=:Owner"));
        withDBAFallback(sql, QStringLiteral("SEQUENCES"), params(true), [this](const rtl::TDataSet& data) {
            // The DROP is written here and not before the query, so a sequence found in neither
            // view gives an empty script and no lone DROP.
            result_ += drop(QStringLiteral("SEQUENCE"), target_) + FieldRawText(data, QStringLiteral("TEXT"));
            for (const char* name : {"MIN_VALUE", "MAX_VALUE", "LAST_NUMBER", "INCREMENT_BY", "CACHE_SIZE",
                                     "CYCLE_FLAG", "ORDER_FLAG"})
                addAttribute(QLatin1String(name), FieldText(data, QLatin1String(name)));
        });
    }

    void databaseLink()
    {
        prefix_ += QStringLiteral("DB_LINKS");
        // The link is named without an owner: a link cannot be created in another schema.
        const QString link = bareTarget_;
        // The CASE has no ELSE, so a link without a user name yields NULL there, which Oracle
        // concatenates as nothing, and the CONNECT TO line is missing. Single quotes in the host
        // text are doubled because it becomes a literal.
        const QString sql =
            QStringLiteral("SELECT 'CREATE DATABASE LINK ' || :OBJ_NAME || chr(10) || case when USERNAME is not null "
                           "then '  CONNECT TO ' || USERNAME || chr(10) end || '  USING ''' || "
                           "replace(Trim(HOST), '''', '''''') || ''';' As TEXT, USERNAME, HOST, created FROM ") +
            prefix_ + QStringLiteral(" WHERE DB_LINK = :ObjectName") +
            (sourceOwner_.isEmpty() ? QString() : QStringLiteral(" AND OWNER=:Owner"));
        // params(true) would bind target_, which can carry an owner, so OBJ_NAME is added by hand
        // with the bare name.
        TBoundParams queryParams = params(false);
        queryParams.append({QStringLiteral("OBJ_NAME"), link});
        withDBAFallback(sql, QStringLiteral("DB_LINKS"), queryParams, [&](const rtl::TDataSet& data) {
            result_ += drop(QStringLiteral("DATABASE LINK"), link) + FieldRawText(data, QStringLiteral("TEXT"));
            addAttribute(QStringLiteral("CREATED"), FieldText(data, QStringLiteral("CREATED")));
            addAttribute(QStringLiteral("USERNAME"), FieldText(data, QStringLiteral("USERNAME")));
            addAttribute(QStringLiteral("HOST"), FieldText(data, QStringLiteral("HOST")));
        });
    }

    // ---- PROFILE -------------------------------------------------------------------

    void profile()
    {
        result_ = drop(QStringLiteral("PROFILE"), target_) + DDLSectionLine(QStringLiteral("Create profile"),
                                                                            TDDLCommentStyle::Line);
        prefix_ += QStringLiteral("PROFILES");
        const TBoundParams queryParams{{QStringLiteral("ObjectName"), sourceName_}};
        // The statement grows in a local text and reaches result_ after the last row, so a query
        // that breaks off midway leaves no half-written CREATE PROFILE.
        guarded({[&] {
            QString text = QStringLiteral("CREATE PROFILE ") + target_;
            bool limits = false;
            ForEachRow(dataset_,
                       QStringLiteral("SELECT RESOURCE_NAME, LIMIT FROM ") + prefix_ +
                           QStringLiteral(" WHERE PROFILE = :ObjectName"),
                       queryParams, [&](const rtl::TDataSet& data) {
                           // LIMIT opens the list and is written with the first row; a profile
                           // without rows becomes a plain CREATE PROFILE statement.
                           if (!limits)
                               text += QStringLiteral(" LIMIT\r\n");
                           limits = true;
                           const QString resource = FieldText(data, QStringLiteral("RESOURCE_NAME"));
                           const QString limit = FieldText(data, QStringLiteral("LIMIT"));
                           text += QStringLiteral("  ") + resource + u' ' + limit + QStringLiteral("\r\n");
                           addAttribute(resource, limit);
                       });
            result_ = rtl::TrimRight(result_ + text) + QStringLiteral(";\r\n") + separator_ + QStringLiteral("\r\n");
            section(QStringLiteral("Add users to profile"));
            // Runs after the CREATE PROFILE is in result_, because the users can be given the
            // profile only once it exists.
            ForEachRow(dataset_, QStringLiteral("SELECT username FROM DBA_USERS WHERE profile = :ObjectName"),
                       queryParams, [this](const rtl::TDataSet& data) {
                           result_ += QStringLiteral("ALTER USER ") + OraQuoteName(FieldText(data, 0), true) +
                                      QStringLiteral(" PROFILE ") + target_ + u';' + separator_ +
                                      QStringLiteral("\r\n");
                       });
        }});
    }

    // ---- Stored code ---------------------------------------------------------------

    // Where the source name stands in a line of code: as a quoted name, or as a whole
    // word (case ignored unless the name needs quotes). -1 when it does not.
    qsizetype findSourceName(const QString& line, qsizetype& length) const
    {
        // The quoted form is looked for first and in exact case, and the match includes its
        // quotes, so that a replacement does not leave them around the new name. length is set
        // only when a position is returned.
        const QString quoted = EncloseIdentifier(sourceName_, ddORA);
        if (const qsizetype at = line.indexOf(quoted); at >= 0) {
            length = quoted.size();
            return at;
        }
        // Oracle ignores case in unquoted names, so Emp_Pkg in the code matches EMP_PKG. A name
        // that needs quotes is a different name in another case and must match exactly.
        const Qt::CaseSensitivity cs = OraNeedsQuoting(sourceName_) || sourceName_ != sourceName_.toUpper()
                                           ? Qt::CaseSensitive
                                           : Qt::CaseInsensitive;
        // A hit inside a longer name is passed over and the search goes on one character later.
        // With the source EMP, the line PACKAGE EMP_PKG gives -1, since "_" belongs to names,
        // while TRIGGER EMP_AUDIT ON EMP gives the last word.
        for (qsizetype at = line.indexOf(sourceName_, 0, cs); at >= 0;
             at = line.indexOf(sourceName_, at + 1, cs)) {
            const qsizetype end = at + sourceName_.size();
            const bool wordStart = at == 0 || !IsNameChar(line[at - 1], nameExtra);
            const bool wordEnd = end >= line.size() || !IsNameChar(line[end], nameExtra);
            if (wordStart && wordEnd) {
                length = sourceName_.size();
                return at;
            }
        }
        return -1;
    }

    // The source name in the line replaced: after a "." by the bare target name, else by
    // Replacement. A line that does not name the source stays as it is.
    QString renamed(const QString& line, const QString& replacement) const
    {
        qsizetype length = 0;
        const qsizetype at = findSourceName(line, length);
        if (at < 0)
            return line;
        QString result = line;
        // Behind a dot the line already names an owner, and a replacement with an owner of its own
        // would make a name of three parts. The first match alone is replaced, so further mentions
        // in the same line stay.
        result.replace(at, length, at > 0 && line[at - 1] == u'.' ? bareTarget_ : replacement);
        return result;
    }

    // Collects the source lines, adapts the first and the last, and joins them. No DROP is
    // written, since the code is created with CREATE OR REPLACE. A trigger may be read from its
    // own view instead, and a package or type brings its body along.
    void storedCode()
    {
        prefix_ += QStringLiteral("SOURCE");
        const QString sql = QStringLiteral("SELECT LINE, TEXT FROM ") + prefix_ +
                            QStringLiteral(" WHERE NAME=:ObjectName AND TYPE=:ObjectType") +
                            (sourceOwner_.isEmpty() ? QString() : QStringLiteral(" AND OWNER=:Owner")) +
                            QStringLiteral(" ORDER BY LINE");
        TBoundParams queryParams = params(false);
        queryParams.append({QStringLiteral("ObjectType"), type_});
        // The code names its target where the target is another object or is written
        // with its owner.
        const bool rename = !sameObject_ || targetQualified_;
        const bool java = type_ == u"JAVA SOURCE";
        try {
            QStringList lines;
            qsizetype first = -1;
            ForEachRow(dataset_, sql, queryParams, [&](const rtl::TDataSet& data) {
                if (FieldText(data, QStringLiteral("LINE")) == u"1")
                    first = lines.size();
                lines << FieldRawText(data, QStringLiteral("TEXT"));
            });
            if (first >= 0) {
                QString& line = lines[first];
                if (java) {
                    // The Java source rows hold only the Java text, so the whole header is put in
                    // front and no name inside the code is changed.
                    line.prepend(QStringLiteral("CREATE OR REPLACE AND COMPILE JAVA SOURCE NAMED ") + target_ +
                                 QStringLiteral(" AS\r\n"));
                } else {
                    if (rename)
                        line = renamed(line, target_);
                    // The dictionary stores the code from its type word on, as in PROCEDURE X. The
                    // test keeps a line that already begins with CREATE from getting the words
                    // twice.
                    if (!line.toUpper().startsWith(u"CREATE"))
                        line.prepend(QStringLiteral("CREATE OR REPLACE "));
                }
            }
            // The closing line may repeat the name after END, where PL/SQL allows no owner, so the
            // bare name goes in. With the source EMP_PKG and the target HR2.NEW_PKG, END EMP_PKG;
            // becomes END NEW_PKG;. Code of one line was already treated as the first line.
            if (lines.size() > 1 && !java && rename)
                lines.last() = renamed(lines.last(), bareTarget_);
            // Joined without anything in between, because each row brings its own line end.
            result_ += lines.join(QString());
        } catch (const std::exception&) {
            // A trigger gets a second chance from the TRIGGERS view below; for the other types the
            // failure ends the script.
            if (type_ != u"TRIGGER") {
                failWhole();
                return;
            }
        }
        // Also called when the text is already there but attributes are wanted. trigger() then
        // adds the attributes and leaves the text alone.
        if (type_ == u"TRIGGER" && (result_.isEmpty() || attributes_))
            trigger();
        // The body is a separate object in the dictionary and is scripted by a second instance
        // with the same target, source and options. Its type ends in BODY, so it does not come
        // here again. It gets no attribute list, which keeps the lines about the object itself
        // from being mixed with those of its body.
        if (type_ == u"PACKAGE" || type_ == u"TYPE") {
            const QString source = OraQualifiedName(sourceOwner_, sourceName_);
            result_ += separator_ + QStringLiteral("\r\n") +
                       OraGenerateObjectDDL(type_ + QStringLiteral(" BODY"), target_, source, separator_, dataset_,
                                            options_, nullptr, QString(), true);
        }
        // Privileges are granted on the package or type and not on its body. The nested script for
        // the body fails this test too, so the grants appear once, after both parts.
        if (on(&TDDLOptions::IncludeGrants) && !type_.contains(u" BODY") && !java && type_ != u"TRIGGER") {
            if (result_.trimmed().endsWith(u';'))
                result_ = rtl::TrimRight(result_) + separator_ + QStringLiteral("\r\n");
            objectGrants();
        }
    }

    // Expects prefix_ as storedCode left it, ending in SOURCE, and turns SYS.USER_SOURCE into
    // SYS.USER_TRIGGERS.
    void trigger()
    {
        prefix_.replace(QStringLiteral("SOURCE"), QStringLiteral("TRIGGERS"));
        const QString decodeType = QStringLiteral(
            "decode(substr(trigger_type, 1, 1 ), 'A', 'AFTER', 'B', 'BEFORE', 'I', 'INSTEAD OF' )");
        // The header is rebuilt from the columns. A trigger_type of BEFORE EACH ROW gives BEFORE
        // by its first letter and a FOR EACH ROW line; AFTER STATEMENT gives AFTER and, as EACH
        // ROW is not found, nothing for that line. The table is written in quotes, preceded by the
        // source owner when one was given.
        const QString sql =
            QStringLiteral("SELECT 'CREATE OR REPLACE TRIGGER ' || :OBJ_NAME || chr(10) || ' ' || ") + decodeType +
            QStringLiteral(" || ' ' || triggering_event || chr(10) || ' ON ' || ") +
            (sourceOwner_.isEmpty() ? QString() : QStringLiteral(":OwnerPrefix || ")) +
            QStringLiteral("'\"' || table_name || '\"' || chr(10) || ' ' || referencing_names || chr(10) || ' ' || "
                           "decode(instr(trigger_type, 'EACH ROW' ), 0, null, 'FOR EACH ROW' ) || chr(10) AS TEXT, "
                           "trigger_body, status, referencing_names, BASE_OBJECT_TYPE, trigger_type, action_type, ") +
            decodeType + QStringLiteral(" || ' ' || triggering_event as triggering_event FROM ") + prefix_ +
            QStringLiteral(" WHERE trigger_name = :ObjectName") +
            (sourceOwner_.isEmpty() ? QString() : QStringLiteral(" AND OWNER=:Owner"));
        TBoundParams queryParams = params(true);
        // Bound under the same test by which the query mentions :OwnerPrefix. The value is SQL
        // text with quotes and the dot, unlike Owner, which is compared with the dictionary.
        if (!sourceOwner_.isEmpty())
            queryParams.append({QStringLiteral("OwnerPrefix"), EncloseIdentifier(sourceOwner_, ddORA) + u'.'});
        withDBAFallback(sql, QStringLiteral("TRIGGERS"), queryParams, [this](const rtl::TDataSet& data) {
            // The text is taken only when the SOURCE view gave none, so code that storedCode
            // already adapted is not written twice.
            if (result_.isEmpty())
                result_ += FieldRawText(data, QStringLiteral("TEXT")) + FieldRawText(data, QStringLiteral("TRIGGER_BODY"));
            for (const char* name : {"TRIGGERING_EVENT", "BASE_OBJECT_TYPE", "REFERENCING_NAMES", "TRIGGER_TYPE",
                                     "ACTION_TYPE"})
                addAttribute(QLatin1String(name), FieldText(data, QLatin1String(name)));
            addAttribute(QStringLiteral("TRIGGER_STATUS"), FieldText(data, QStringLiteral("STATUS")));
        });
    }

    // ---- DIRECTORY, ROLE and USER --------------------------------------------------

    void directory()
    {
        // Directories belong to SYS: there is no USER_ view of them.
        prefix_ = QStringLiteral("SYS.ALL_DIRECTORIES");
        result_ = drop(QStringLiteral("DIRECTORY"), target_) +
                  DDLSectionLine(QStringLiteral("Create directory"), TDDLCommentStyle::Line);
        // The path is written as a literal with its single quotes doubled. The first column is the
        // statement; DIRECTORY_PATH is fetched besides for the attributes, where it stays as it
        // is.
        const QString sql =
            QStringLiteral("SELECT 'CREATE OR REPLACE DIRECTORY ' || :OBJ_NAME || Chr(10)||'as'||Chr(10)||''''||"
                           "replace(DIRECTORY_PATH,'''','''''')||''''||';' AS TEXT, DIRECTORY_PATH FROM ") +
            prefix_ + QStringLiteral(" WHERE DIRECTORY_NAME = :ObjectName") +
            (sourceOwner_.isEmpty() ? QString() : QStringLiteral(" AND OWNER=:Owner"));
        try {
            WithFirstRow(dataset_, sql, params(true), [this](const rtl::TDataSet& data) {
                result_ += statementLine(data);
                addAttribute(QStringLiteral("DIRECTORY_PATH"), FieldText(data, QStringLiteral("DIRECTORY_PATH")));
            });
        } catch (const std::exception&) {
            failWhole();
            return;
        }
        // Reached only when the query did not fail, so no grants follow the guard text.
        if (on(&TDDLOptions::IncludeGrants))
            objectGrants();
    }

    // A guarded section that writes every row as a statement line.
    void linesSection(const QString& title, const QString& sql)
    {
        section(title);
        guarded({[&] { statementLines(sql, params(true)); }});
    }

    void role()
    {
        prefix_ += QStringLiteral("ROLES");
        result_ = drop(QStringLiteral("ROLE"), target_) + DDLSectionLine(QStringLiteral("Create role"),
                                                                         TDDLCommentStyle::Line);
        // ":PASSWORD" stands inside a string literal of the query, so it ends up in the script as
        // a placeholder to be filled in and is not a value bound here. A role without a password
        // gets no IDENTIFIED BY line.
        const QString sql = QStringLiteral("SELECT 'CREATE ROLE ' || :OBJ_NAME || decode(PASSWORD_REQUIRED, 'YES', "
                                           "Chr(10)||'  IDENTIFIED BY :PASSWORD', '')||';'FROM ") +
                            prefix_ + QStringLiteral(" WHERE role = :ObjectName");
        try {
            WithFirstRow(dataset_, sql, params(true), [this](const rtl::TDataSet& data) { result_ += statementLine(data); });
        } catch (const std::exception&) {
            failWhole();
            return;
        }
        if (!on(&TDDLOptions::IncludeGrants))
            return;
        // The four sections are guarded one by one. Each joins the role list to the grants, so
        // rows appear only for a grantee that is a role.
        linesSection(QStringLiteral("Grant role privileges"),
                     QStringLiteral("SELECT 'GRANT '||rp.granted_role||' TO ' || :OBJ_NAME || decode(rp.ADMIN_OPTION, "
                                    "'YES', ' WITH ADMIN OPTION')||';' as TEXT FROM sys.dba_roles r, "
                                    "sys.dba_role_privs rp WHERE r.role = rp.grantee AND grantee = :ObjectName ORDER "
                                    "BY rp.granted_role"));
        linesSection(QStringLiteral("Grant system privileges"),
                     QStringLiteral("SELECT 'GRANT '||sp.privilege||' TO ' || :OBJ_NAME || decode(sp.ADMIN_OPTION, "
                                    "'YES', ' WITH ADMIN OPTION')||';' as TEXT FROM dba_roles r, dba_sys_privs sp "
                                    "WHERE r.role = sp.grantee AND grantee = :ObjectName ORDER BY sp.privilege"));
        linesSection(QStringLiteral("Grant object privileges"),
                     QStringLiteral("SELECT 'GRANT '||rp.privilege||' ON '||rp.OWNER||'.'||rp.TABLE_NAME||' TO "
                                    "' || :OBJ_NAME || DECODE(GRANTABLE,'YES',' WITH GRANT OPTION')||';' as TEXT FROM "
                                    "sys.dba_roles r, sys.dba_tab_privs rp WHERE r.role = rp.grantee AND rp.grantee = "
                                    ":ObjectName ORDER BY rp.owner, rp.table_name, rp.privilege"));
        linesSection(QStringLiteral("Grant column privileges"),
                     QStringLiteral("SELECT 'GRANT '||rp.privilege||' ('||column_name||') ON '||owner||'.'||"
                                    "table_name||' TO ' || :OBJ_NAME || DECODE(grantable, 'YES', ' WITH GRANT "
                                    "OPTION')||';' as TEXT FROM sys.dba_roles r, sys.dba_col_privs rp WHERE r.role = "
                                    "rp.grantee AND rp.grantee = :ObjectName ORDER BY rp.owner, rp.table_name, "
                                    "rp.column_name"));
    }

    void userRow(const rtl::TDataSet& data, bool withProfile)
    {
        result_ += statementLine(data);
        addAttribute(QStringLiteral("CREATED"), FieldText(data, QStringLiteral("created")));
        addAttribute(QStringLiteral("DEFAULT_TABLESPACE"), FieldText(data, QStringLiteral("default_tablespace")));
        addAttribute(QStringLiteral("TEMPORARY_TABLESPACE"), FieldText(data, QStringLiteral("temporary_tablespace")));
        // The query on the user's own view has no profile column, so the field is asked for only
        // when the caller says that it was selected.
        if (withProfile)
            addAttribute(QStringLiteral("PROFILE"), FieldText(data, QStringLiteral("profile")));
        addAttribute(QStringLiteral("STATUS"), FieldText(data, QStringLiteral("ACCOUNT_STATUS")));
        addAttribute(QStringLiteral("LOCK_DATE"), FieldText(data, QStringLiteral("LOCK_DATE")));
        addAttribute(QStringLiteral("EXPIRY_DATE"), FieldText(data, QStringLiteral("EXPIRY_DATE")));
    }

    // The CREATE USER statement; false when the script ends with the guard.
    bool createUser()
    {
        const QString sql =
            QStringLiteral("SELECT 'CREATE USER ' || :OBJ_NAME || Chr(10)||'  IDENTIFIED BY :PASSWORD'||Chr(10)||'  DEFAULT "
                           "TABLESPACE '||default_tablespace||Chr(10)||'  TEMPORARY TABLESPACE '||"
                           "temporary_tablespace||Chr(10)||'  PROFILE '||profile||';' as TEXT, default_tablespace, "
                           "temporary_tablespace, profile, created, account_status, lock_date, expiry_date FROM ") +
            prefix_ + QStringLiteral(" WHERE username = :ObjectName");
        try {
            WithFirstRow(dataset_, sql, params(true), [this](const rtl::TDataSet& data) { userRow(data, true); });
            return true;
        } catch (const rtl::Exception& e) {
            // ORA-00942: without the DBA views only the connected user can be read.
            if (!e.Message().contains(u"00942")) {
                failWhole();
                return false;
            }
        } catch (const std::exception&) {
            failWhole();
            return false;
        }
        try {
            // USER_USERS shows the connected user alone, so it can stand in only if that is the
            // user being scripted. Names are compared without regard to case.
            if (sourceName_.compare(OraGetCurrentUser(dataset_), Qt::CaseInsensitive) == 0) {
                QString own = sql;
                own.replace(QStringLiteral("SYS.DBA_"), QStringLiteral("SYS.USER_"));
                // USER_USERS has no PROFILE column, so both uses must go. This removes it from the
                // select list; the mention in the concatenation has no comma in front and is not
                // hit.
                own = rtl::StringReplace(own, QStringLiteral(", profile"), QString(), rtl::ReplaceFlag::IgnoreCase);
                // The rewritten literal produces PROFILE '?' in the statement, which marks the
                // profile as unknown.
                own = rtl::StringReplace(own, QStringLiteral("PROFILE '||profile||';' as TEXT, "),
                                         QStringLiteral("PROFILE ''?'';' as TEXT, "), rtl::ReplaceFlag::IgnoreCase);
                WithFirstRow(dataset_, own, params(true), [this](const rtl::TDataSet& data) { userRow(data, false); });
                return true;
            }
        } catch (const std::exception&) {
            failWhole();
            return false;
        }
        // The guard text is written before the last query, so it stays whether or not that query
        // succeeds. ALL_USERS lists other users too, but of these values gives just the creation
        // date, which goes to the attributes.
        failWhole();
        try {
            WithFirstRow(dataset_, QStringLiteral("SELECT CREATED FROM SYS.ALL_USERS WHERE username = :ObjectName"),
                         params(false), [this](const rtl::TDataSet& data) {
                             addAttribute(QStringLiteral("CREATED"), FieldText(data, 0));
                         });
        } catch (const std::exception&) {
            // The comment alone stands for the user.
        }
        return false;
    }

    void user()
    {
        prefix_ += QStringLiteral("USERS");
        result_ = drop(QStringLiteral("USER"), target_) + DDLSectionLine(QStringLiteral("Create user"),
                                                                         TDDLCommentStyle::Line);
        // No grants are written for a user whose CREATE statement could not be read.
        if (!createUser() || !on(&TDDLOptions::IncludeGrants))
            return;
        linesSection(QStringLiteral("Grant roles"),
                     QStringLiteral("SELECT 'GRANT '||granted_role||' TO ' || :OBJ_NAME || decode(ADMIN_OPTION, 'YES', "
                                    "' WITH ADMIN OPTION')||';' as TEXT FROM sys.dba_role_privs WHERE grantee = "
                                    ":ObjectName ORDER BY granted_role"));
        linesSection(QStringLiteral("Grant system privileges"),
                     QStringLiteral("SELECT 'GRANT '||privilege||' TO ' || :OBJ_NAME || decode(ADMIN_OPTION, 'YES', ' "
                                    "WITH ADMIN OPTION')||';' as TEXT FROM sys.dba_sys_privs WHERE grantee = "
                                    ":ObjectName ORDER BY privilege"));
        linesSection(QStringLiteral("Grant object privileges"),
                     QStringLiteral("SELECT 'GRANT '||privilege||' ON '||owner||'.'||table_name||' TO "
                                    "' || :OBJ_NAME || ';' as TEXT FROM sys.dba_tab_privs WHERE grantee = :ObjectName "
                                    "ORDER BY owner, table_name, privilege"));
        linesSection(QStringLiteral("Grant column privileges"),
                     QStringLiteral("SELECT 'GRANT '||privilege||' ('||column_name||') ON '||owner||'.'||table_name||"
                                    "' TO ' || :OBJ_NAME || DECODE(grantable, 'YES', ' WITH GRANT OPTION')||';' as TEXT "
                                    "FROM sys.dba_col_privs WHERE grantee = :ObjectName ORDER BY owner, table_name, "
                                    "column_name"));
        // Must follow the grants of the roles, because Oracle accepts as default roles only roles
        // the user already has.
        section(QStringLiteral("Set default roles"));
        guarded({[&] {
            QStringList roles;
            ForEachRow(dataset_,
                       QStringLiteral("SELECT granted_role as TEXT FROM sys.dba_role_privs WHERE grantee = "
                                      ":ObjectName and default_role = 'YES'"),
                       params(false),
                       [&roles](const rtl::TDataSet& data) { roles << OraQuoteName(FieldText(data, 0), true); });
            // Without default roles the statement would end after the keywords and be invalid, so
            // it is left out. With A and B the list reads DEFAULT ROLE A, B.
            if (!roles.isEmpty())
                result_ += QStringLiteral("ALTER USER ") + target_ + QStringLiteral("\r\n  DEFAULT ROLE ") +
                           roles.join(QStringLiteral(", ")) + u';' + separator_ + QStringLiteral("\r\n");
        }});
    }

    // ---- Jobs ----------------------------------------------------------------------

    void dbmsJob()
    {
        // A DBMS job is known by its number: anything else finds no job.
        bool number = false;
        // The conversion serves as a test alone; the text itself is bound as :Job. A name here
        // would make the comparison with the numeric job column fail on the server.
        sourceName_.toLongLong(&number);
        if (!number) {
            AppendCannotExtractDDL(result_, dataset_);
            return;
        }
        TBoundParams queryParams{{QStringLiteral("Job"), sourceName_}};
        if (!sourceOwner_.isEmpty())
            queryParams.append({QStringLiteral("Owner"), sourceOwner_});
        const QString sql = QStringLiteral("SELECT job, what, to_char(next_date, 'dd-mm-yyyy hh24:mi:ss') as "
                                           "next_date, interval, last_date, failures, broken FROM sys.dba_jobs "
                                           "WHERE job = :Job ") +
                            ownerCondition(QStringLiteral("log_user"));
        // Makes one attempt per view, each holding its own copy of the view name, the query and
        // the values. The three differ in nothing but the view after FROM; for dba_jobs the
        // replacement puts back the same text.
        auto attempt = [&](const QString& view) {
            return [this, sql, view, queryParams] {
                QString text = sql;
                text.replace(QStringLiteral("FROM sys.dba_jobs"), QStringLiteral("FROM sys.") + view);
                WithFirstRow(dataset_, text, queryParams, [this](const rtl::TDataSet& data) {
                    result_ = OraDbmsJobSubmitBlock(FieldText(data, QStringLiteral("what")),
                                                    FieldText(data, QStringLiteral("next_date")),
                                                    FieldText(data, QStringLiteral("interval"))) +
                              separator_ + QStringLiteral("\r\n");
                    OraDbmsJobToList(attributes_, data);
                });
            };
        };
        guarded({attempt(QStringLiteral("dba_jobs")), attempt(QStringLiteral("all_jobs")),
                 attempt(QStringLiteral("user_jobs"))});
    }

    void schedulerJob()
    {
        // An empty DDL leaves the script empty, without a DROP, and the attributes are still read
        // afterwards.
        QString ddl = OraGetMetadataDDL(QStringLiteral("JOB"), sourceName_, sourceOwner_, separator_, dataset_);
        if (!ddl.isEmpty()) {
            // The server's DDL names the job in double quotes, and every such mention is renamed.
            // normalizePart takes the quotes off the target first, since EncloseIdentifier adds
            // them again: "JOB1" becomes "JOB2" and not a name with doubled quotes.
            ddl.replace(EncloseIdentifier(sourceName_, ddORA), EncloseIdentifier(normalizePart(bareTarget_), ddORA));
            if (!ddl.endsWith(u';'))
                ddl += u';';
            result_ = drop(QStringLiteral("SCHEDULER JOB"), target_) +
                      DDLSectionLine(QStringLiteral("Create job"), TDDLCommentStyle::Line) + ddl + separator_ +
                      QStringLiteral("\r\n");
        }
        if (!attributes_)
            return;
        const QString sql = QStringLiteral("SELECT * FROM SYS.DBA_SCHEDULER_JOBS WHERE job_name = :ObjectName ") +
                            ownerCondition(QStringLiteral("owner"));
        QString all = sql;
        all.replace(QStringLiteral("FROM SYS.DBA_SCHEDULER_JOBS"), QStringLiteral("FROM SYS.ALL_SCHEDULER_JOBS"));
        // The user's own view has no owner column.
        QString own = all;
        own.replace(QStringLiteral("FROM SYS.ALL_SCHEDULER_JOBS"), QStringLiteral("FROM SYS.USER_SCHEDULER_JOBS"));
        // Cuts off the owner condition in both of its forms, = USER and = upper(:Owner). It is the
        // last part of the query, so nothing else is lost.
        own.truncate(own.indexOf(QStringLiteral("AND owner = ")));
        // The shortened query no longer mentions :Owner, so the name is the only value bound.
        const TBoundParams ownParams{{QStringLiteral("ObjectName"), sourceName_}};
        auto toList = [this](const rtl::TDataSet& data) { OraSchedulerJobToList(attributes_, data); };
        guarded({[&] { WithFirstRow(dataset_, sql, params(false), toList); },
                 [&] { WithFirstRow(dataset_, all, params(false), toList); },
                 [&] { WithFirstRow(dataset_, own, ownParams, toList); }});
    }

    rtl::TDataSet& dataset_;
    // May be null, which counts as a wish for the CREATE and for the owner in front of the target.
    const TDDLOptions* options_;
    // Null when the caller wants no attribute lines.
    rtl::TStringList* attributes_;
    // The caller's ready column list; empty means that it is read from the catalog.
    const QString columnBlock_;

    QString type_;
    QString target_;       // as the script writes it, with its owner where the options ask
    QString bareTarget_;   // without the owner
    QString targetOwner_;  // as the dictionary keeps it
    QString sourceName_;   // as the dictionary keeps it
    QString sourceOwner_;
    QString prefix_;       // SYS.DBA_, SYS.ALL_ or SYS.USER_, to which each type adds its view
    // Follows the ";" of a statement; empty when the caller's separator is ";" itself.
    QString separator_;
    // True when source and target agree in owner and name; it suppresses the copying of rows and,
    // for a target without owner, the renaming in stored code.
    bool sameObject_ = false;
    // True when target_ carries the owner. Stored code is then renamed even for the same object,
    // so that its header shows the owner.
    bool targetQualified_ = false;
    QString result_;
};

} // namespace

QString OraGenerateObjectDDL(const QString& ObjectType, const QString& TargetName, const QString& SourceName,
                             const QString& Separator, rtl::TDataSet& Dataset, const TDDLOptions* Options,
                             rtl::TStringList* Attributes, const QString& ColumnBlock, bool /*MaskPasswords*/)
{
    // A fresh object for each call, as an instance can run just once. This also lets storedCode
    // call back into this function for a body without disturbing its own state.
    return TOraScript(ObjectType, TargetName, SourceName, Separator, Dataset, Options, Attributes, ColumnBlock).run();
}

QString OraGetObjectDDL(const QString& ObjectType, const QString& ObjectName, const QString& Separator,
                        rtl::TDataSet& Dataset, const TDDLOptions* Options, rtl::TStringList* Attributes,
                        const QString& ColumnBlock)
{
    // Quoting before splitting gives each part its final form: HR.Emp becomes HR."Emp", so the
    // owner is HR and the name "Emp", and the dictionary is asked for Emp in that case.
    QString type = ObjectType.toUpper();
    QString name = OraQuoteName(ObjectName, false);
    QString owner;
    if (const qsizetype dot = ownerDot(name); dot > 0) {
        owner = name.left(dot);
        name = name.mid(dot + 1);
    }
    if (type == u"TABLE") {
        TBoundParams params{{QStringLiteral("ObjectName"), normalizePart(name)}};
        if (!owner.isEmpty())
            params.append({QStringLiteral("Owner"), normalizePart(owner)});
        const QString views = owner.isEmpty() ? QStringLiteral("SYS.USER_") : QStringLiteral("SYS.ALL_");
        const QString ownerCondition = owner.isEmpty() ? QString() : QStringLiteral(" AND OWNER=:Owner");
        try {
            // The views are asked only when no table of that name exists, so a table wins, and a
            // name that is neither stays a TABLE.
            if (!QueryReturnsRow(Dataset,
                                 QStringLiteral("select 1 from ") + views +
                                     QStringLiteral("TABLES where table_name = :ObjectName") + ownerCondition,
                                 params) &&
                QueryReturnsRow(Dataset,
                                QStringLiteral("select 1 from ") + views +
                                    QStringLiteral("VIEWS where view_name = :ObjectName") + ownerCondition,
                                params)) {
                type = QStringLiteral("VIEW");
                if (Attributes)
                    Attributes->SetValues(QStringLiteral("TYPE"), QStringLiteral("VIEW"));
            }
        } catch (const std::exception&) {
            // The object is scripted as the type it was given.
            ClearPendingQuery(Dataset);
        }
    }
    // The parts are joined as they were quoted, so the script object splits them at the same dot.
    // The same name serves as target and source, which makes the script describe the object itself
    // and leaves out the copying of rows.
    const QString fullName = owner.isEmpty() ? name : owner + u'.' + name;
    return OraGenerateObjectDDL(type, fullName, fullName, Separator, Dataset, Options, Attributes, ColumnBlock, true);
}
