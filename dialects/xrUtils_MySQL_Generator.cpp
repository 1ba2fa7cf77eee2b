// The MySQL object DDL generator and its entry: tables with their options, data copy,
// comments, constraints and indexes; views; procedures and functions; users.

#include "dialects/xrDDLScript.h"
#include "dialects/xrDialectNames.h"
#include "dialects/xrDialectQuery.h"
#include "dialects/xrObjectDDL.h"
#include "dialects/xrUtils_MySQL.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlStrUtils.h"
#include "platform/rtl/rtlStringList.h"
#include "xrcommon/xrIdentifierQuoting.h"
#include "xrcommon/xrSQLParser.h"
#include "xrcommon/xrStrUtils.h"

#include <QRegularExpression>
#include <memory>

namespace {

QString mysqlSectionLine(const char* title)
{
    return DDLSectionLine(QLatin1String(title), TDDLCommentStyle::Line);
}

// One object being scripted: the request and its names split, bare (no back-quotes):
// bound into catalog queries as they stand, quoted where they are written.
struct TMySQLObject : TDDLObject {
    using TDDLObject::TDDLObject;
    QString SourceObject;
    QString SourceDatabase;
    QString TargetObject;
    QString TargetDatabase;

    const QString& Separator() const { return Request.Separator; }
    QString Target() const { return MySQLQualifiedName(TargetDatabase, TargetObject); }
    QString Source() const { return MySQLQualifiedName(SourceDatabase, SourceObject); }
    TBoundParams SourceParams() const
    {
        return {{QStringLiteral("SchemaName"), SourceDatabase}, {QStringLiteral("ObjectName"), SourceObject}};
    }
};

void mysqlSplitBare(rtl::TDataSet& dataset, const QString& name, const QString& database, QString& object,
                    QString& outDatabase)
{
    QString leftmost;
    MySQLSplitObjectName(name, database, &dataset, true, object, outDatabase, leftmost);
    object = UnencloseName(object, u'`', u'`');
    outDatabase = UnencloseName(outDatabase, u'`', u'`');
}

// ---- views --------------------------------------------------------------------------

// A view runs with its definer's rights unless it was made otherwise; one that runs
// with its caller's must keep saying so, or the copy grants what the original did not.
QString viewSecurityClause(const QString& securityType)
{
    if (securityType.isEmpty() || securityType.compare(u"DEFINER", Qt::CaseInsensitive) == 0)
        return {};
    return QStringLiteral("SQL SECURITY ") + securityType + u' ';
}

// WITH CASCADED or WITH LOCAL CHECK OPTION, as the view was made; empty for none.
QString checkOptionClause(const QString& checkOption)
{
    if (checkOption.isEmpty() || checkOption.compare(u"NONE", Qt::CaseInsensitive) == 0)
        return {};
    return QStringLiteral(" WITH ") + checkOption.toUpper() + QStringLiteral(" CHECK OPTION");
}

QString viewDDL(TMySQLObject& object)
{
    QString definition, securityType, checkOption;
    if (!WithFirstRow(object.Dataset,
                      QStringLiteral("SELECT VIEW_DEFINITION, SECURITY_TYPE, CHECK_OPTION FROM information_schema.VIEWS "
                                     "v WHERE TABLE_SCHEMA = CAST(:SchemaName AS BINARY) AND TABLE_NAME = "
                                     "CAST(:ObjectName AS BINARY)"),
                      object.SourceParams(), [&](const rtl::TDataSet& row) {
                          definition = FieldText(row, 0);
                          securityType = FieldText(row, 1);
                          checkOption = FieldText(row, 2);
                      }))
        RaiseObjectNotFound(QStringLiteral("VIEW"), object.Source());
    // information_schema gives each byte of a four-byte character as "?"; the server's
    // own statement keeps it. It shows the statement only to a login with SHOW VIEW,
    // where information_schema shows the text to the view's definer too: without it the
    // catalog's text is written and the script says what it may have lost. A login
    // that may see neither gets the server's refusal.
    QString lossNote;
    try {
        const QString shown = MySQLShownViewQuery(
            MySQLShowCreateView(object.Dataset, object.SourceDatabase, object.SourceObject));
        if (!shown.isEmpty())
            definition = shown;
    } catch (const std::exception& e) {
        if (IsConnectionFailure(e) || definition.isEmpty())
            throw;
        if (definition.contains(u'?'))
            lossNote = QStringLiteral("-- View text from information_schema (no SHOW VIEW), which gives each byte of "
                                      "a four-byte character as \"?\": it may have lost characters\r\n");
    }
    if (definition.isEmpty())
        throw rtl::Exception(QStringLiteral("VIEW %1 shows no definition").arg(object.Source()));
    definition += checkOptionClause(checkOption);
    const QString& separator = object.Separator();
    if (!separator.isEmpty() && definition.back() != separator.front())
        definition += separator;
    return MySQLDropStatement(object.Target(), QStringLiteral("VIEW"), object.Request.Options, separator) +
           mysqlSectionLine("Create view") + lossNote + QStringLiteral("CREATE ") + viewSecurityClause(securityType) +
           QStringLiteral("VIEW ") + object.Target() + QStringLiteral("\r\nAS\r\n") + WrapSQLText(definition, ddMYSQL) +
           QStringLiteral("\r\n");
}

// ---- procedures and functions ---------------------------------------------------------

// The definer as user@host, each part a string literal.
QString definerClause(const QString& definer)
{
    const qsizetype at = definer.indexOf(u'@');
    if (at < 0)
        return QStringLiteral("DEFINER=") + SQLStringLiteral(definer, ddMYSQL) + u' ';
    return QStringLiteral("DEFINER=") + SQLStringLiteral(definer.left(at), ddMYSQL) + u'@' +
           SQLStringLiteral(definer.mid(at + 1), ddMYSQL) + u' ';
}

// What the routine does with data, as the server names it (READS SQL DATA); empty for
// CONTAINS SQL, the server's default. A server that logs statements for replication
// refuses a function that says neither this nor DETERMINISTIC.
QString dataAccessClause(const QString& stored)
{
    const QString clause = QString(stored).replace(u'_', u' ');
    return clause.compare(u"CONTAINS SQL", Qt::CaseInsensitive) == 0 ? QString() : clause;
}

QString routineDDL(TMySQLObject& object)
{
    QString result;
    rtl::TDataSet& data = object.Dataset;
    TBoundParams params = object.SourceParams();
    params.append({QStringLiteral("ObjectType"), object.ObjectType});
    const TCloseOnExit closer(data);
    // The texts are stored as bytes: the server hands them over as text. A procedure
    // and a function may share a name; a routine's name is found without regard to
    // case, as the server names routines. The catalog keeps names in three bytes a
    // character at most: compared in its own character set, a name with a
    // four-byte character (which no routine has) would fail the query.
    OpenCatalogQuery(data,
                     QStringLiteral("SELECT type, language, security_type, definer, CONVERT(param_list USING "
                                    "utf8mb4) AS param_list, CONVERT(returns USING utf8mb4) AS returns, "
                                    "CONVERT(body USING utf8mb4) AS body, is_deterministic, sql_data_access, "
                                    "comment FROM mysql.proc p WHERE p.db = CAST(:SchemaName AS BINARY) AND "
                                    "CONVERT(p.name USING utf8mb4) = :ObjectName AND p.type = :ObjectType"),
                     params);
    data.First();
    if (data.Eof())
        RaiseObjectNotFound(object.ObjectType, object.Source());
    auto field = [&data](const char* name) { return FieldText(data, QLatin1String(name)); };
    const QString& type = object.ObjectType;
    QString text = MySQLDropStatement(object.Target(), type, object.Request.Options, object.Separator()) +
                   mysqlSectionLine(type == u"FUNCTION" ? "Create function" : "Create procedure") +
                   QStringLiteral("CREATE ");
    const QString definer = field("definer");
    if (!definer.isEmpty())
        text += definerClause(definer);
    text += field("type") + u' ' + object.Target() + QStringLiteral(" (\r\n");
    const QString parameters = field("param_list");
    if (!parameters.isEmpty())
        text += QStringLiteral("  ") + QString(parameters).replace(QStringLiteral(", "), QStringLiteral(",\r\n  ")) +
                QStringLiteral("\r\n");
    text += QStringLiteral(")\r\n");
    const QString returns = field("returns");
    if (!returns.isEmpty())
        text += QStringLiteral("RETURNS ") + QString(returns).replace(QStringLiteral(", "), QStringLiteral(",\r\n  ")) +
                QStringLiteral("\r\n");
    // The comment is written where comments are asked for, as a table's is.
    const QString comment = field("comment");
    if (!comment.isEmpty() && object.On(&TDDLOptions::IncludeComments))
        text += QStringLiteral("COMMENT ") + SQLStringLiteral(comment, ddMYSQL) + QStringLiteral("\r\n");
    const QString language = field("language");
    if (!language.isEmpty())
        text += QStringLiteral("LANGUAGE ") + language + QStringLiteral("\r\n");
    const QString deterministic = field("is_deterministic");
    if (!deterministic.isEmpty())
        text += (deterministic.toUpper() == u"YES" ? QStringLiteral("DETERMINISTIC")
                                                   : QStringLiteral("NOT DETERMINISTIC")) +
                QStringLiteral("\r\n");
    const QString dataAccess = dataAccessClause(field("sql_data_access"));
    if (!dataAccess.isEmpty())
        text += dataAccess + QStringLiteral("\r\n");
    const QString security = field("security_type");
    if (!security.isEmpty())
        text += QStringLiteral("SQL SECURITY ") + security + QStringLiteral("\r\n");
    const rtl::TField* body = data.FieldByName(QStringLiteral("body"));
    text += body->IsNull() ? QString() : body->AsString();
    result += text + object.Separator() + QStringLiteral("\r\n");
    object.Attribute(QStringLiteral("DEFINER"), definer);
    object.Attribute(QStringLiteral("LANGUAGE"), language);
    object.Attribute(QStringLiteral("SQL SECURITY"), security);
    object.Attribute(QStringLiteral("DETERMINISTIC"), deterministic);
    object.Attribute(QStringLiteral("COMMENT"), comment);
    return result;
}

// ---- users ----------------------------------------------------------------------------

void splitAccount(const QString& name, QString& user, QString& host)
{
    const qsizetype at = name.indexOf(u'@');
    user = at < 0 ? name : name.left(at);
    host = at < 0 ? QString() : name.mid(at + 1);
}

QString accountPart(const QString& part)
{
    return part.isEmpty() || HasNonIdentifierChar(part) ? SQLStringLiteral(part, ddMYSQL) : part;
}

// Whether MariaDB holds the account locked: it keeps the lock in mysql.global_priv's
// JSON, which its mysql.user does not show. A server before the table (10.4) locks no
// account; a login that may not read the table gets the server's refusal.
bool mariaDBAccountLocked(rtl::TDataSet& dataset, const TBoundParams& account)
{
    try {
        return IsYesText(QueryFirstValue(dataset,
                                         QStringLiteral("SELECT JSON_VALUE(Priv, '$.account_locked') FROM "
                                                        "mysql.global_priv WHERE User = :UserName AND Host = :HostName"),
                                         account));
    } catch (const std::exception& e) {
        if (IsDatabaseErrorNumber(e, 1146))
            return false;
        throw;
    }
}

// The account's grants as the server shows them, each made for Target: the line that
// holds only its login (GRANT USAGE with its password or plugin) is the CREATE USER's
// and never written; a global grant option it carries is.
QString accountGrants(TMySQLObject& object, const QString& user, const QString& host, const QString& target)
{
    const QString shown = EncloseIdentifier(user, ddMYSQL) + u'@' + EncloseIdentifier(host, ddMYSQL);
    const QString usage = QStringLiteral("GRANT USAGE ON *.* TO ") + shown;
    QString result;
    // SHOW takes no bound values.
    ForEachRow(object.Dataset,
               QStringLiteral("SHOW GRANTS FOR ") + SQLStringLiteral(user, ddMYSQL) + u'@' +
                   SQLStringLiteral(host, ddMYSQL),
               {}, [&](const rtl::TDataSet& data) {
                   QString grant = FieldRawText(data, 0).trimmed();
                   if (grant.startsWith(usage)) {
                       if (!grant.contains(QStringLiteral(" WITH GRANT OPTION")))
                           return;
                       grant = usage + QStringLiteral(" WITH GRANT OPTION");
                   }
                   grant.replace(QStringLiteral(" TO ") + shown, QStringLiteral(" TO ") + target)
                       .replace(QStringLiteral(" FOR ") + shown, QStringLiteral(" FOR ") + target);
                   result += grant + object.Separator() + QStringLiteral("\r\n");
               });
    return result;
}

QString userDDL(TMySQLObject& object)
{
    QString result;
    QString sourceUser, sourceHost, targetUser, targetHost;
    splitAccount(object.Request.SourceName, sourceUser, sourceHost);
    splitAccount(object.Request.TargetName, targetUser, targetHost);
    rtl::TDataSet& data = object.Dataset;
    const TBoundParams account{{QStringLiteral("UserName"), sourceUser}, {QStringLiteral("HostName"), sourceHost}};
    QString host, lockedText;
    bool lockField = false;
    {
        const TCloseOnExit closer(data);
        OpenCatalogQuery(data, QStringLiteral("SELECT * FROM mysql.user WHERE User = :UserName AND Host = :HostName"),
                         account);
        data.First();
        if (data.Eof())
            RaiseObjectNotFound(QStringLiteral("USER"), object.Request.SourceName);
        host = FieldText(data, QStringLiteral("Host"));
        // MySQL's table has the column.
        const rtl::TField* locked = data.FindField(QStringLiteral("account_locked"));
        lockField = locked;
        lockedText = locked && !locked->IsNull() ? locked->AsString().trimmed().toUpper() : QString();
    }
    if (!lockField)
        lockedText = mariaDBAccountLocked(data, account) ? QStringLiteral("Y") : QStringLiteral("N");
    QString target = accountPart(targetUser);
    if (!targetHost.isEmpty())
        target += u'@' + accountPart(targetHost);
    // The password is never read: the placeholder stops the script until one is
    // put in, so no account is made with a password that the script gave away.
    QString statement = MySQLDropStatement(target, QStringLiteral("USER"), object.Request.Options,
                                           object.Separator()) +
                        QStringLiteral("CREATE USER ") + target + QStringLiteral("\r\n  IDENTIFIED BY :PASSWORD");
    if (lockedText == u"Y")
        statement += QStringLiteral("\r\n  ACCOUNT LOCK");
    result += statement + object.Separator() + QStringLiteral("\r\n");
    if (object.On(&TDDLOptions::IncludeGrants)) {
        result += mysqlSectionLine("Grant privileges");
        RunGuardedSection(result, data,
                          {[&] { result += accountGrants(object, sourceUser, sourceHost, target); }});
    }
    object.Attribute(QStringLiteral("Host"), host);
    if (lockedText == u"Y")
        object.Attribute(QStringLiteral("Status"), QStringLiteral("LOCKED"));
    else if (!lockedText.isEmpty())
        object.Attribute(QStringLiteral("Status"), QStringLiteral("UNLOCKED"));
    return result;
}

// ---- tables ----------------------------------------------------------------------------

// The table's columns read once, for what the script decides by them.
class TColumnDefinitions {
public:
    explicit TColumnDefinitions(TMySQLObject& Object) : object_(Object) {}
    // The column block, filling the definitions on the way.
    QString ReadBlock()
    {
        defs_ = std::make_unique<TxrColDefs>();
        defs_->DBDrv = ddMYSQL;
        return MySQLReadTableColDefs(object_.Dataset, object_.SourceDatabase + u'.' + object_.SourceObject,
                                     object_.SourceDatabase, object_.Request.Options, defs_.get());
    }
    const TxrColDefs& Defs()
    {
        if (!defs_)
            ReadBlock();
        return *defs_;
    }

private:
    TMySQLObject& object_;
    std::unique_ptr<TxrColDefs> defs_;
};

bool hasAutoIncrement(const TxrColDefs& defs)
{
    for (int i = 0; i < defs.Count(); ++i)
        if (defs.GetItem(i)->IdentityType.compare(u"auto_increment", Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

TMySQLConstraintRequest mysqlConstraintRequest(const TMySQLObject& object)
{
    TMySQLConstraintRequest request;
    request.Names = {object.Request.SourceName, object.SourceDatabase, object.Request.TargetName,
                     object.TargetDatabase};
    request.Separator = object.Separator();
    return request;
}

// The server's own CREATE TABLE of the source, as read for the script.
struct TShownTable {
    QString Text;
    TMySQLShownTable Table;

    bool Versioned() const
    {
        return Table.Options.contains(QStringLiteral("WITH SYSTEM VERSIONING"), Qt::CaseInsensitive);
    }
};

// What the Create step wrote.
struct TCreateStep {
    QString Text;
    bool PrimaryKeyInside = false;
    bool UniqueInside = false;
    TDBConstraintAttrs Constraints;  // the constraints written inside CREATE TABLE
};

// The column block with each column's own check constraint (MariaDB's) after its
// line's clauses, where the check must stand: the catalog's column text holds none.
QString withColumnChecks(const QString& block, const QHash<QString, QString>& checks)
{
    if (checks.isEmpty())
        return block;
    QStringList lines = block.split(QStringLiteral("\r\n"));
    for (QString& line : lines)
        for (auto check = checks.cbegin(); check != checks.cend(); ++check) {
            if (!line.startsWith(QStringLiteral("  ") + MySQLQuotePart(check.key()) + u' '))
                continue;
            const bool comma = line.endsWith(u',');
            if (comma)
                line.chop(1);
            line += u' ' + check.value() + (comma ? QStringLiteral(",") : QString());
            break;
        }
    return lines.join(QStringLiteral("\r\n"));
}

TCreateStep mysqlCreateTable(TMySQLObject& object, TColumnDefinitions& columns, const TShownTable& shown)
{
    TCreateStep step;
    QString block = object.Request.ColumnBlock;
    if (block.isEmpty())
        block = columns.ReadBlock();
    if (block.isEmpty())
        return step;
    const QString target = object.Target();
    step.Text = MySQLDropStatement(target, QStringLiteral("TABLE"), object.Request.Options, object.Separator()) +
                mysqlSectionLine("Create table") + QStringLiteral("CREATE TABLE ") +
                MySQLIfNotExists(object.Request.Options) + target + QStringLiteral(" (\r\n");
    TMySQLConstraintRequest request = mysqlConstraintRequest(object);
    request.Indent = QStringLiteral("  ");
    request.Inline = true;
    if (object.On(&TDDLOptions::InlineConstraints)) {
        request.PrimaryKey = object.On(&TDDLOptions::IncludePrimaryKey);
        request.ForeignKeys = object.On(&TDDLOptions::IncludeForeignKeys);
        request.Unique = request.Check = object.On(&TDDLOptions::IncludeCheckUnique);
    }
    // An auto_increment column must be a key when the table is created: its primary
    // key cannot wait for a section of its own.
    if (!request.PrimaryKey && hasAutoIncrement(columns.Defs()))
        request.PrimaryKey = true;
    // A system-versioned table takes no new primary or unique key once it is made (the
    // server adds its row_end to such keys).
    if (shown.Versioned()) {
        request.PrimaryKey = request.PrimaryKey || object.On(&TDDLOptions::IncludePrimaryKey);
        request.Unique = request.Unique || object.On(&TDDLOptions::IncludeCheckUnique);
    }
    step.PrimaryKeyInside = request.PrimaryKey;
    step.UniqueInside = request.Unique;
    QString lines;
    if (request.PrimaryKey || request.ForeignKeys || request.Unique) {
        try {
            lines = MySQLGetTableConstraints(object.Dataset, request, &step.Constraints);
        } catch (const std::exception& e) {
            if (IsConnectionFailure(e))
                throw;
            lines.clear();
            step.Constraints.clear();
            step.PrimaryKeyInside = step.UniqueInside = false;
        }
    }
    // A system-versioned table's period names its row start and end columns when they
    // are the table's own.
    QString body = rtl::TrimRight(withColumnChecks(block, shown.Table.ColumnChecks));
    for (const QString& period : shown.Table.Periods)
        body += QStringLiteral(",\r\n  ") + period;
    step.Text += body + (lines.isEmpty() ? QStringLiteral("\r\n") : QStringLiteral(",\r\n") + lines);
    step.Text += QStringLiteral(")\r\n");
    return step;
}

// The table's default character set and collation, when they are its own: a table
// that takes its database's defaults takes those of the database it is made in.
// Columns added later and text the table converts follow them.
QString defaultCollationOptions(const rtl::TDataSet& data)
{
    const QString collation = FieldText(data, QStringLiteral("TABLE_COLLATION"));
    if (collation.isEmpty() || collation == FieldText(data, QStringLiteral("DEFAULT_COLLATION_NAME")))
        return {};
    const QString charset = FieldText(data, QStringLiteral("CHARACTER_SET_NAME"));
    return (charset.isEmpty() ? QString() : QStringLiteral("DEFAULT CHARSET = ") + charset + QStringLiteral("\r\n")) +
           QStringLiteral("COLLATE = ") + collation + QStringLiteral("\r\n");
}

// The server's own CREATE TABLE of the source. information_schema shows a login only
// the columns and keys it may read and leaves the rest out without a word; the server
// shows its statement only to a login that may see the whole table. So a table it will
// not show has no script: its refusal reaches the caller. A view scripted as a table
// has no table statement to read.
TShownTable showCreateTable(TMySQLObject& object, bool view)
{
    TShownTable shown;
    shown.Text = MySQLShowCreateTable(object.Dataset, object.SourceDatabase, object.SourceObject);
    if (!view)
        shown.Table = MySQLReadShownTable(shown.Text);
    return shown;
}

// The partitioning of the source table as the server shows it (Created): the lines
// after the table options that close the column list, from PARTITION BY (or the
// version comment that MySQL puts around it) to the end, line breaks as they came. The
// catalog's partition rows would have to be put together again for every method.
QString partitionClause(const QString& created)
{
    static const QRegularExpression clause(
        QStringLiteral("^\\)[^\\n]*\\n *((?:/\\*!\\d+ )?PARTITION BY .*)$"),
        QRegularExpression::MultilineOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = clause.match(created);
    return match.hasMatch() ? rtl::TrimRight(match.captured(1)) + QStringLiteral("\r\n") : QString();
}

// The table options of the server's statement as the script writes them: the engine
// and row format as shown, system versioning, and the names of those it leaves out.
// A table's counter, character set, collation and comment come from the catalog.
struct TShownOptions {
    QString Engine;
    QString RowFormat;
    bool Versioned = false;
    QStringList LeftOut;
};

TShownOptions shownOptions(const TMySQLShownTable& table)
{
    static const QStringList fromCatalog{QStringLiteral("AUTO_INCREMENT"), QStringLiteral("DEFAULT CHARSET"),
                                         QStringLiteral("CHARSET"),        QStringLiteral("DEFAULT CHARACTER SET"),
                                         QStringLiteral("CHARACTER SET"),  QStringLiteral("COLLATE"),
                                         QStringLiteral("DEFAULT COLLATE"), QStringLiteral("COMMENT")};
    TShownOptions options;
    for (const QString& option : table.Options) {
        const qsizetype equals = option.indexOf(u'=');
        const QString name = (equals < 0 ? option : option.left(equals)).trimmed().toUpper();
        const QString value = equals < 0 ? QString() : option.mid(equals + 1).trimmed();
        if (name == u"ENGINE")
            options.Engine = value;
        else if (name == u"ROW_FORMAT")
            options.RowFormat = value;
        else if (name == u"WITH SYSTEM VERSIONING")
            options.Versioned = true;
        else if (!fromCatalog.contains(name))
            options.LeftOut << option;
    }
    return options;
}

// ENGINE, AUTO_INCREMENT, the default character set and collation, ROW_FORMAT,
// COMMENT, WITH SYSTEM VERSIONING and the partitioning (of the server's own statement)
// after the closing parenthesis, then a comment line naming the options left out;
// true when the comment was read here (written or empty).
bool tableOptions(TMySQLObject& object, QString& result, const TShownTable& shown)
{
    const TShownOptions options = shownOptions(shown.Table);
    if (!options.Engine.isEmpty())
        result += QStringLiteral("ENGINE = ") + options.Engine + QStringLiteral("\r\n");
    bool commentRead = false;
    bool partitioned = false;
    RunGuardedSection(result, object.Dataset, {[&] {
        rtl::TDataSet& data = object.Dataset;
        const TCloseOnExit closer(data);
        OpenCatalogQuery(data,
                         QStringLiteral("SELECT c.TABLE_COMMENT, c.AUTO_INCREMENT, c.TABLE_COLLATION, "
                                        "l.CHARACTER_SET_NAME, s.DEFAULT_COLLATION_NAME, c.CREATE_OPTIONS "
                                        "FROM information_schema.TABLES c "
                                        "JOIN information_schema.SCHEMATA s ON s.SCHEMA_NAME = CAST(c.TABLE_SCHEMA AS "
                                        "BINARY) "
                                        "LEFT JOIN information_schema.COLLATIONS l "
                                        "ON l.COLLATION_NAME = c.TABLE_COLLATION "
                                        "WHERE c.TABLE_SCHEMA = CAST(:SchemaName AS BINARY) "
                                        "AND c.TABLE_NAME = CAST(:ObjectName AS BINARY)"),
                         object.SourceParams());
        data.First();
        if (data.Eof())
            return;
        const qint64 next = FieldText(data, 1).toLongLong();
        if (next > 0) {
            result += QStringLiteral("AUTO_INCREMENT = ") + QString::number(next) + QStringLiteral("\r\n");
            object.Attribute(QStringLiteral("AUTO_INCREMENT"), QString::number(next));
        }
        result += defaultCollationOptions(data);
        if (!options.RowFormat.isEmpty())
            result += QStringLiteral("ROW_FORMAT = ") + options.RowFormat + QStringLiteral("\r\n");
        if (object.On(&TDDLOptions::IncludeComments)) {
            const QString comment = FieldText(data, 0);
            if (!comment.isEmpty()) {
                result += QStringLiteral("COMMENT = ") + SQLStringLiteral(comment, ddMYSQL) + QStringLiteral("\r\n");
                object.Attribute(QStringLiteral("COMMENTS"), comment);
            }
            commentRead = true;
        }
        partitioned = FieldText(data, QStringLiteral("CREATE_OPTIONS")).contains(u"partitioned", Qt::CaseInsensitive);
    }});
    if (options.Versioned)
        result += QStringLiteral("WITH SYSTEM VERSIONING\r\n");
    if (partitioned)
        result += partitionClause(shown.Text);
    result = rtl::TrimRight(result) + object.Separator() + QStringLiteral("\r\n");
    if (!options.LeftOut.isEmpty())
        result += QStringLiteral("-- Table options left out: ") + options.LeftOut.join(u' ') + QStringLiteral("\r\n");
    return commentRead;
}

// INSERT ... SELECT from the source; generated columns take no values and SELECT *
// leaves invisible ones out, so a table that has some names its columns.
QString mysqlDataCopy(TMySQLObject& object, TColumnDefinitions& columns, const TShownTable& shown)
{
    QString result = mysqlSectionLine("Copy table data") + QStringLiteral("INSERT INTO ") + object.Target();
    const TxrColDefs& defs = columns.Defs();
    if (defs.Count() > 0 && (defs.HasComputed() || !shown.Table.InvisibleColumns.isEmpty())) {
        const QString list = defs.GetCommaSeparated(false, 80);
        return result + QStringLiteral(" (") + list + QStringLiteral(")\r\nSELECT ") + list + QStringLiteral(" FROM ") +
               object.Source() + object.Separator() + QStringLiteral("\r\n");
    }
    return result + QStringLiteral("\r\nSELECT * FROM ") + object.Source() + object.Separator() + QStringLiteral("\r\n");
}

QString objectComments(TMySQLObject& object)
{
    QString result = mysqlSectionLine("Add object comments");
    const QString comment =
        MySQLGetTableComment(QString(), object.SourceObject, object.SourceDatabase, object.Dataset);
    if (!comment.isEmpty()) {
        result += MySQLTableCommentStatement(QString(), object.TargetObject, object.TargetDatabase, comment,
                                             object.Separator()) +
                  QStringLiteral("\r\n");
        object.Attribute(QStringLiteral("COMMENTS"), comment);
    }
    return result;
}

QString mysqlColumnComments(TMySQLObject& object)
{
    QString statements =
        MySQLGetTableColDefs(object.Dataset, object.SourceDatabase + u'.' + object.SourceObject, object.SourceDatabase,
                             QString(), object.Separator(), object.Request.Options, true, nullptr);
    if (object.SourceDatabase != object.TargetDatabase || object.SourceObject != object.TargetObject)
        statements.replace(object.Source(), object.Target());
    return mysqlSectionLine("Add column comments") + statements;
}

// A constraint section: its title, then the statements (their records join Written).
void mysqlConstraintSection(TMySQLObject& object, QString& result, const char* title, TMySQLConstraintRequest request,
                            TDBConstraintAttrs& written)
{
    result += mysqlSectionLine(title);
    RunGuardedSection(result, object.Dataset, {[&] {
                          TDBConstraintAttrs records;
                          result += MySQLGetTableConstraints(object.Dataset, request, &records);
                          written += records;
                      }});
}

// The kind of object the catalog holds under the table's name: one it does not hold
// has no script, nor has a sequence, which MariaDB lists among the tables with the
// columns of its state. Returns whether it is a view (scripted as a table when asked
// for so).
bool requireTable(TMySQLObject& object)
{
    const QString type = QueryFirstValue(object.Dataset,
                                         QStringLiteral("SELECT TABLE_TYPE FROM information_schema.TABLES WHERE "
                                                        "TABLE_SCHEMA = CAST(:SchemaName AS BINARY) AND TABLE_NAME = "
                                                        "CAST(:ObjectName AS BINARY)"),
                                         object.SourceParams());
    if (type.isEmpty() || type.compare(u"SEQUENCE", Qt::CaseInsensitive) == 0)
        RaiseObjectNotFound(QStringLiteral("TABLE"), object.Source());
    return type.compare(u"VIEW", Qt::CaseInsensitive) == 0;
}

QString mysqlTableDDL(TMySQLObject& object)
{
    const TDDLOptions* options = object.Request.Options;
    const bool inlineMode = object.On(&TDDLOptions::InlineConstraints);
    const bool view = requireTable(object);
    const TShownTable shown = showCreateTable(object, view);
    TColumnDefinitions columns(object);
    TCreateStep create;
    if (!options || options->IncludeCreate)
        create = mysqlCreateTable(object, columns, shown);
    QString result = create.Text;
    const bool created = !result.isEmpty();
    bool commentWritten = false;
    if (created)
        commentWritten = tableOptions(object, result, shown);
    if (object.On(&TDDLOptions::IncludeData) && !object.SameName)
        result += mysqlDataCopy(object, columns, shown);
    if (object.On(&TDDLOptions::IncludeComments) && !commentWritten)
        result += objectComments(object);
    if (object.On(&TDDLOptions::IncludeColumnComments) && !created)
        result += mysqlColumnComments(object);

    // The constraints this script writes bring their indexes with them.
    TDBConstraintAttrs written = create.Constraints;
    const TMySQLConstraintRequest base = mysqlConstraintRequest(object);
    if (object.On(&TDDLOptions::IncludeCheckUnique) && !inlineMode) {
        TMySQLConstraintRequest request = base;
        request.Check = true;
        request.Unique = !create.UniqueInside;
        mysqlConstraintSection(object, result, "Create check constraints", request, written);
    }
    if (object.On(&TDDLOptions::IncludePrimaryKey) && !inlineMode && !create.PrimaryKeyInside) {
        TMySQLConstraintRequest request = base;
        request.PrimaryKey = true;
        mysqlConstraintSection(object, result, "Create primary key", request, written);
    }
    if (object.On(&TDDLOptions::IncludeForeignKeys) && !inlineMode) {
        TMySQLConstraintRequest request = base;
        request.ForeignKeys = true;
        mysqlConstraintSection(object, result, "Create foreign keys", request, written);
    }
    if (object.On(&TDDLOptions::IncludeIndexes)) {
        result += mysqlSectionLine("Create indices");
        TMySQLIndexRequest request;
        request.Names = base.Names;
        request.ColumnSeparator = QStringLiteral(";");
        request.Separator = object.Separator();
        request.Selection = TIndexSelection::AllButPrimaryKey;
        request.SkipConstraints = &written;
        RunGuardedSection(result, object.Dataset,
                          {[&] { result += MySQLGetTableIndexes(object.Dataset, request, nullptr); }});
    }
    return result;
}

} // namespace

namespace {

// ROLE and every other type have no script.
const TDDLBranch<TMySQLObject> mySQLBranches[] = {
    {u"TABLE", mysqlTableDDL},         {u"VIEW", viewDDL}, {u"PROCEDURE", routineDDL},
    {u"FUNCTION", routineDDL},    {u"USER", userDDL},
};

// A user's name is user@host, no database's. A server that folds names holds tables,
// views and databases under their names in lower case, and routines as they were made.
void mysqlPrepareNames(TMySQLObject& object)
{
    const TObjectDDLRequest& request = object.Request;
    object.SameName = rtl::UpperCase(request.TargetName) == rtl::UpperCase(request.SourceName);
    if (request.ObjectType == u"USER")
        return;
    mysqlSplitBare(object.Dataset, request.SourceName, request.SourceSchema, object.SourceObject,
                   object.SourceDatabase);
    mysqlSplitBare(object.Dataset, request.TargetName, request.TargetSchema, object.TargetObject,
                   object.TargetDatabase);
    if (object.ObjectType == u"TABLE" || object.ObjectType == u"VIEW")
        MySQLNamesAsStored(object.Dataset, {&object.SourceObject, &object.SourceDatabase, &object.TargetObject,
                                            &object.TargetDatabase});
    else
        MySQLNamesAsStored(object.Dataset, {&object.SourceDatabase, &object.TargetDatabase});
}

const TDDLGenerator<TMySQLObject> mySQLGenerator{TObjectTypeCase::AsGiven, mySQLBranches, mysqlPrepareNames};

} // namespace

QString MySQLGenerateObjectDDL(rtl::TDataSet& Dataset, const TObjectDDLRequest& Request)
{
    TMySQLObject object(Dataset, Request);
    return GenerateObjectDDL(object, mySQLGenerator);
}

// A TABLE that is a view is scripted as the view, as the other families' entries do:
// information_schema lists views among the tables, and their columns would make a
// table where the view stood.
QString MySQLGetObjectDDL(rtl::TDataSet& Dataset, const TObjectDDLRequest& Request)
{
    if (!FindBranch(mySQLGenerator, DDLObjectType(Request, TObjectTypeCase::AsGiven)))
        return {};
    TObjectDDLRequest request = Request;
    QString name = Request.SourceName;
    QString database = Request.SourceSchema;
    if (Request.ObjectType != u"USER") {
        QString object, found, leftmost;
        MySQLSplitObjectName(Request.SourceName, Request.SourceSchema, &Dataset, true, object, found, leftmost);
        // The database found is the hint that splits the joined name the same way again.
        name = found.isEmpty() ? object : found + u'.' + object;
        if (!found.isEmpty())
            database = found;
        QString storedObject = UnencloseName(object, u'`', u'`');
        QString storedDatabase = UnencloseName(found, u'`', u'`');
        if (Request.ObjectType == u"TABLE")
            MySQLNamesAsStored(Dataset, {&storedObject, &storedDatabase});
        request.ObjectType = TableOrView(
            Dataset, Request.ObjectType,
            {{},
             QStringLiteral("SELECT 1 FROM information_schema.VIEWS WHERE TABLE_SCHEMA = CAST(:SchemaName AS BINARY) "
                            "AND TABLE_NAME = CAST(:ObjectName AS BINARY)"),
             {{QStringLiteral("SchemaName"), storedDatabase}, {QStringLiteral("ObjectName"), storedObject}}},
            Request.Attributes);
    }
    request.SetObject(name, database);
    return MySQLGenerateObjectDDL(Dataset, request);
}
