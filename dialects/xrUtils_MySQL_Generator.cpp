// The MySQL object DDL generator and its entry: tables with their options, data copy,
// comments, constraints and indexes; views; procedures and functions; users.

#include "dialects/xrDDLScript.h"
#include "dialects/xrDialectNames.h"
#include "dialects/xrDialectQuery.h"
#include "dialects/xrObjectDDL.h"
#include "dialects/xrUtils_MySQL.h"
#include "platform/rtl/rtlStrUtils.h"
#include "platform/rtl/rtlStringList.h"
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

QString viewDDL(TMySQLObject& object)
{
    QString definition, securityType;
    if (!WithFirstRow(object.Dataset,
                      QStringLiteral("SELECT VIEW_DEFINITION, SECURITY_TYPE FROM information_schema.VIEWS v WHERE "
                                     "TABLE_SCHEMA = CAST(:SchemaName AS BINARY) AND TABLE_NAME = CAST(:ObjectName AS "
                                     "BINARY)"),
                      object.SourceParams(), [&](const rtl::TDataSet& row) {
                          definition = FieldText(row, 0);
                          securityType = FieldText(row, 1);
                      }))
        RaiseObjectNotFound(QStringLiteral("VIEW"), object.Source());
    const QString& separator = object.Separator();
    if (!definition.isEmpty() && !separator.isEmpty() && definition.back() != separator.front())
        definition += separator;
    return MySQLDropStatement(object.Target(), QStringLiteral("VIEW"), object.Request.Options, separator) +
           mysqlSectionLine("Create view") + QStringLiteral("CREATE ") + viewSecurityClause(securityType) +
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

QString userDDL(TMySQLObject& object)
{
    QString result;
    QString sourceUser, sourceHost, targetUser, targetHost;
    splitAccount(object.Request.SourceName, sourceUser, sourceHost);
    splitAccount(object.Request.TargetName, targetUser, targetHost);
    rtl::TDataSet& data = object.Dataset;
    const TCloseOnExit closer(data);
    OpenCatalogQuery(data, QStringLiteral("SELECT * FROM mysql.user WHERE User = :UserName AND Host = :HostName"),
                     {{QStringLiteral("UserName"), sourceUser}, {QStringLiteral("HostName"), sourceHost}});
    data.First();
    if (data.Eof())
        RaiseObjectNotFound(QStringLiteral("USER"), object.Request.SourceName);
    QString account = accountPart(targetUser);
    if (!targetHost.isEmpty())
        account += u'@' + accountPart(targetHost);
    // The password is never read: the placeholder stops the script until one is
    // put in, so no account is made with a password that the script gave away.
    QString statement = MySQLDropStatement(account, QStringLiteral("USER"), object.Request.Options,
                                           object.Separator()) +
                        QStringLiteral("CREATE USER ") + account + QStringLiteral("\r\n  IDENTIFIED BY :PASSWORD");
    // MySQL's table has the column; MariaDB keeps the lock elsewhere.
    const rtl::TField* locked = data.FindField(QStringLiteral("account_locked"));
    const QString lockedText = locked && !locked->IsNull() ? locked->AsString().trimmed().toUpper() : QString();
    if (lockedText == u"Y")
        statement += QStringLiteral("\r\n  ACCOUNT LOCK");
    result += statement + object.Separator() + QStringLiteral("\r\n");
    object.Attribute(QStringLiteral("Host"), FieldText(data, QStringLiteral("Host")));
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
        return MySQLGetTableColDefs(object_.Dataset, object_.SourceDatabase + u'.' + object_.SourceObject,
                                    object_.SourceDatabase, QString(), QString(), object_.Request.Options, false,
                                    defs_.get());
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

// What the Create step wrote.
struct TCreateStep {
    QString Text;
    bool PrimaryKeyInside = false;
    TDBConstraintAttrs Constraints;  // the constraints written inside CREATE TABLE
};

TCreateStep mysqlCreateTable(TMySQLObject& object, TColumnDefinitions& columns)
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
    step.PrimaryKeyInside = request.PrimaryKey;
    QString lines;
    if (request.PrimaryKey || request.ForeignKeys || request.Unique) {
        try {
            lines = MySQLGetTableConstraints(object.Dataset, request, &step.Constraints);
        } catch (const std::exception& e) {
            if (IsConnectionFailure(e))
                throw;
            lines.clear();
            step.Constraints.clear();
            step.PrimaryKeyInside = false;
        }
    }
    step.Text += lines.isEmpty() ? block : rtl::TrimRight(block) + QStringLiteral(",\r\n") + lines;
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

// A name in back-quotes whatever it holds, for a statement that takes no bound values.
QString backQuoted(const QString& name)
{
    return u'`' + QString(name).replace(QStringLiteral("`"), QStringLiteral("``")) + u'`';
}

// The server's own CREATE TABLE of the source. information_schema shows a login only
// the columns and keys it may read and leaves the rest out without a word; the server
// shows its statement only to a login that may see the whole table. So a table it will
// not show has no script: its refusal reaches the caller.
QString showCreateTable(TMySQLObject& object)
{
    const QString table = object.SourceDatabase.isEmpty()
                              ? backQuoted(object.SourceObject)
                              : backQuoted(object.SourceDatabase) + u'.' + backQuoted(object.SourceObject);
    QString created;
    WithFirstRow(object.Dataset, QStringLiteral("SHOW CREATE TABLE ") + table, {},
                 [&](const rtl::TDataSet& data) { created = FieldRawText(data, 1); });
    return created;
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

// AUTO_INCREMENT, the default character set and collation, COMMENT and the
// partitioning (of the server's own statement, Created) after the closing parenthesis;
// true when the comment was read here (written or empty).
bool tableOptions(TMySQLObject& object, QString& result, const QString& created)
{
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
    if (partitioned)
        result += partitionClause(created);
    result = rtl::TrimRight(result) + object.Separator() + QStringLiteral("\r\n");
    return commentRead;
}

// INSERT ... SELECT from the source; generated columns take no values, so a table
// that has some names the others.
QString mysqlDataCopy(TMySQLObject& object, TColumnDefinitions& columns)
{
    QString result = mysqlSectionLine("Copy table data") + QStringLiteral("INSERT INTO ") + object.Target();
    const TxrColDefs& defs = columns.Defs();
    if (defs.Count() > 0 && defs.HasComputed()) {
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

// A table whose CREATE TABLE the script does not write must be there all the same: one
// the catalog does not hold has no script.
void requireTable(TMySQLObject& object)
{
    if (!QueryReturnsRow(object.Dataset,
                         QStringLiteral("SELECT 1 FROM information_schema.TABLES WHERE TABLE_SCHEMA = CAST(:SchemaName "
                                        "AS BINARY) AND TABLE_NAME = CAST(:ObjectName AS BINARY)"),
                         object.SourceParams()))
        RaiseObjectNotFound(QStringLiteral("TABLE"), object.Source());
}

QString mysqlTableDDL(TMySQLObject& object)
{
    const TDDLOptions* options = object.Request.Options;
    const bool inlineMode = object.On(&TDDLOptions::InlineConstraints);
    TColumnDefinitions columns(object);
    TCreateStep create;
    if (!options || options->IncludeCreate)
        create = mysqlCreateTable(object, columns);
    QString result = create.Text;
    const bool created = !result.isEmpty();
    if (!created)
        requireTable(object);
    const QString shown = showCreateTable(object);
    bool commentWritten = false;
    if (created)
        commentWritten = tableOptions(object, result, shown);
    if (object.On(&TDDLOptions::IncludeData) && !object.SameName)
        result += mysqlDataCopy(object, columns);
    if (object.On(&TDDLOptions::IncludeComments) && !commentWritten)
        result += objectComments(object);
    if (object.On(&TDDLOptions::IncludeColumnComments) && !created)
        result += mysqlColumnComments(object);

    // The constraints this script writes bring their indexes with them.
    TDBConstraintAttrs written = create.Constraints;
    const TMySQLConstraintRequest base = mysqlConstraintRequest(object);
    if (object.On(&TDDLOptions::IncludeCheckUnique) && !inlineMode) {
        TMySQLConstraintRequest request = base;
        request.Unique = request.Check = true;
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

// A user's name is user@host, no database's.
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
        request.ObjectType = TableOrView(
            Dataset, Request.ObjectType,
            {{},
             QStringLiteral("SELECT 1 FROM information_schema.VIEWS WHERE TABLE_SCHEMA = CAST(:SchemaName AS BINARY) "
                            "AND TABLE_NAME = CAST(:ObjectName AS BINARY)"),
             {{QStringLiteral("SchemaName"), UnencloseName(found, u'`', u'`')},
              {QStringLiteral("ObjectName"), UnencloseName(object, u'`', u'`')}}},
            Request.Attributes);
    }
    request.SetObject(name, database);
    return MySQLGenerateObjectDDL(Dataset, request);
}
