// The SQL Server object DDL entry, the generator's prologue and its branches: a table
// with its sections, and the stored definition of a procedure, function or view.

#include "dialects/xrUtils_MSSQL.h"

#include "dialects/xrDDLScript.h"
#include "dialects/xrDialectQuery.h"
#include "dialects/xrObjectDDL.h"
#include "platform/rtl/rtlStringList.h"
#include "platform/rtl/rtlStrUtils.h"

#include <memory>

namespace {

// One object being scripted: the request and its names split and unquoted.
struct TMSSQLObject : TDDLObject {
    using TDDLObject::TDDLObject;
    // Filled by mssqlPrepareNames; the branches read both parts and must not run before it.
    TMSSQLNameParts Source;
    TMSSQLNameParts Target;

    const QString& Separator() const { return Request.Separator; }
    // The source's object and schema, bound.
    TBoundParams SourceParams() const
    {
        // The schema parameter is added just when a schema is known. A query run with these
        // parameters must name :SchemaName under the same condition, as definitionQueries and
        // mssqlColumnComments do.
        TBoundParams params{{QStringLiteral("ObjectName"), MSSQLUnquoteName(Source.Object)}};
        if (!Source.Schema.isEmpty())
            params.append({QStringLiteral("SchemaName"), MSSQLUnquoteName(Source.Schema)});
        return params;
    }
};

// Fixes the comment style, so the section titles of a script look alike.
QString mssqlSectionLine(const QString& title)
{
    return DDLSectionLine(title, TDDLCommentStyle::Line);
}

// database.schema.object without quotes, as a stored definition writes the name.
QString fullName(const TMSSQLNameParts& parts)
{
    // Built from the right, each known part put in front: Orders, then dbo.Orders, then
    // Shop.dbo.Orders. Parts that are empty leave no dot behind.
    QString result = MSSQLUnquoteName(parts.Object);
    if (!parts.Schema.isEmpty())
        result = MSSQLUnquoteName(parts.Schema) + u'.' + result;
    if (!parts.Database.isEmpty())
        result = MSSQLUnquoteName(parts.Database) + u'.' + result;
    return result;
}

// ---- PROCEDURE, FUNCTION and VIEW ----------------------------------------------------

// The queries of a stored definition, in the order they are tried: the module's
// definition (nvarchar(max)) first, then the INFORMATION_SCHEMA text that servers
// without sys.sql_modules have.
QStringList definitionQueries(const QString& type, bool withSchema)
{
    // Type codes of sys.all_objects: P and PC are SQL and CLR procedures; IF, TF and FN are
    // inline, table-valued and scalar functions; V is a view. They are joined into the text as
    // constants, while the names stay bound.
    QString types;
    if (type == u"PROCEDURE")
        types = QStringLiteral("'P','PC'");
    else if (type == u"FUNCTION")
        types = QStringLiteral("'IF','TF','FN','if','tf','fn'");
    else
        types = QStringLiteral("'V'");
    // The sys.all_objects view covers system objects as well as user ones. The left join keeps a
    // module whose schema is not found, until the schema condition below is added.
    QString modules = QStringLiteral("SELECT m.definition As Object_Text FROM sys.sql_modules AS m INNER JOIN "
                                     "sys.all_objects AS p ON m.object_id = p.object_id LEFT JOIN sys.schemas u ON "
                                     "p.schema_id = u.schema_id where p.type in (") +
                      types + QStringLiteral(") AND p.NAME = :ObjectName");
    // These views cut a definition at 4,000 characters, which is why their query comes second.
    QString information = type == u"VIEW"
                              ? QStringLiteral("SELECT view_definition As Object_Text FROM INFORMATION_SCHEMA.VIEWS "
                                               "WHERE TABLE_NAME = :ObjectName")
                              : QStringLiteral("select distinct routine_definition AS Object_Text from "
                                               "information_schema.ROUTINES where ROUTINE_NAME = :ObjectName");
    // Both queries get the condition, since they run with the same parameters. The schema column
    // is called TABLE_SCHEMA for views and ROUTINE_SCHEMA for routines.
    if (withSchema) {
        modules += QStringLiteral(" AND u.NAME = :SchemaName");
        information += type == u"VIEW" ? QStringLiteral(" AND TABLE_SCHEMA = :SchemaName")
                                       : QStringLiteral(" AND ROUTINE_SCHEMA = :SchemaName");
    }
    return {modules, information};
}

// Tries the catalog queries, puts the target's name into the text found, and falls back to
// OBJECT_DEFINITION when there is no text. The text is the stored one, not rebuilt from metadata.
QString definitionDDL(TMSSQLObject& object)
{
    const TObjectDDLRequest& request = object.Request;
    QString result;
    // Objects of the sys schema, in whatever case it is written, go straight to OBJECT_DEFINITION
    // below and get no DROP statement.
    if (object.Source.Schema.toUpper() != u"SYS") {
        for (const QString& sql : definitionQueries(object.ObjectType, !object.Source.Schema.isEmpty())) {
            try {
                WithFirstRow(object.Dataset, sql, object.SourceParams(), [&](const rtl::TDataSet& data) {
                    // Assigned inside the row callback, so without a row the result stays empty
                    // and the DROP statement is not written alone.
                    result = MSSQLDropStatement(MSSQLQuoteName(request.TargetName, request.TargetSchema, false),
                                                object.ObjectType, request.Options, object.Separator()) +
                             FieldText(data, 0);
                });
                // A query that runs ends the loop, with or without a row; the second one is tried
                // when the first throws.
                break;
            } catch (const std::exception& e) {
                // A lost connection would fail the next query too, so it goes to the caller
                // instead of counting as a missing catalog view.
                if (IsConnectionFailure(e))
                    throw;
                // The next query reads the text from another catalog.
            }
        }
        // One replacement is made, in the first spelling that fits: the name as requested, then
        // the unquoted full name, then the bare object name. The search is case-sensitive. The
        // last form is not checked first: if it is absent, the text stays as it is.
        if (!result.isEmpty() && !object.SameName) {
            if (result.contains(request.SourceName))
                result = rtl::StringReplace(result, request.SourceName, request.TargetName, rtl::ReplaceFlag::None);
            else if (result.contains(fullName(object.Source)))
                result = rtl::StringReplace(result, fullName(object.Source), fullName(object.Target),
                                            rtl::ReplaceFlag::None);
            else
                result = rtl::StringReplace(result, object.Source.Object, object.Target.Object, rtl::ReplaceFlag::None);
        }
    }
    if (!result.isEmpty())
        return result;
    // OBJECT_ID takes the qualified name as a string and gives NULL for an unknown object, which
    // makes OBJECT_DEFINITION NULL as well. The database part is included, so an object of another
    // database can be named.
    result = CatalogValueOr(QString(), [&] {
        return QueryFirstValue(object.Dataset, QStringLiteral("SELECT OBJECT_DEFINITION (OBJECT_ID(:FullName))"),
                               {{QStringLiteral("FullName"), MSSQLQualifiedName(object.Source.Database,
                                                                                object.Source.Schema,
                                                                                object.Source.Object)}});
    });
    // The renaming here knows one spelling, the unquoted full name; a definition that writes it
    // otherwise is returned with its old name.
    if (!result.isEmpty() && !object.SameName)
        result = rtl::StringReplace(result, fullName(object.Source), fullName(object.Target), rtl::ReplaceFlag::None);
    return result;
}

// ---- TABLE ---------------------------------------------------------------------------

TMSSQLConstraintRequest mssqlConstraintRequest(const TMSSQLObject& object)
{
    // Fills in the names and the separator and leaves the choice of constraint kinds to the
    // caller. The schemas come from the split names, so MSSQLGetTableConstraints sees them even
    // when the request gave them inside the object name.
    TMSSQLConstraintRequest request;
    request.SourceName = object.Request.SourceName;
    request.SourceSchema = object.Source.Schema;
    request.TargetName = object.Request.TargetName;
    request.TargetSchema = object.Target.Schema;
    request.Separator = object.Separator();
    return request;
}

// DROP and CREATE TABLE, the constraints inside it when the options say so; nothing
// for a table whose columns are not found.
void mssqlCreateTable(TMSSQLObject& object, QString& result, TxrColDefs* columns)
{
    // A block handed in with the request is used as it is, and then columns is not filled;
    // mssqlCopyData reads the columns itself in that case. The pointer is null when no data is to
    // be copied.
    QString block = object.Request.ColumnBlock;
    if (block.isEmpty())
        block = MSSQLGetTableColDefs(object.Dataset, object.Source.Object, object.Source.Schema, columns);
    // Leaves before result is touched, so no DROP is written for a table that could not be read.
    if (block.isEmpty())
        return;
    const QString name = MSSQLQualifiedName(QString(), object.Target.Schema, object.Target.Object);
    // Assigns instead of appending, so this has to be the first part of the script. The name has
    // no database part, unlike the names in mssqlCopyData.
    result = MSSQLDropStatement(name, QStringLiteral("TABLE"), object.Request.Options, object.Separator()) +
             mssqlSectionLine(QStringLiteral("Create table")) + QStringLiteral("CREATE TABLE ") + name +
             QStringLiteral(" (\r\n");
    QString constraints;
    // Read before the column list is closed, because the constraints go inside its parentheses.
    if (object.On(&TDDLOptions::InlineConstraints)) {
        TMSSQLConstraintRequest request = mssqlConstraintRequest(object);
        request.Indent = QStringLiteral("  ");
        request.PrimaryKey = object.On(&TDDLOptions::IncludePrimaryKey);
        request.ForeignKeys = object.On(&TDDLOptions::IncludeForeignKeys);
        // One option governs both kinds, here as in the separate section.
        request.Unique = request.Check = object.On(&TDDLOptions::IncludeCheckUnique);
        request.Inline = true;
        request.Fill = true;
        // Needed as an argument; the records are dropped and the returned text is what counts.
        TDBConstraintAttrs records;
        try {
            constraints = MSSQLGetTableConstraints(object.Dataset, request, records);
        } catch (const std::exception& e) {
            if (IsConnectionFailure(e))
                throw;
            // The table is written without its constraints.
            constraints.clear();
            // The sections that follow use the same dataset, so the failed query must not stay
            // pending on it.
            ClearPendingQuery(object.Dataset);
        }
    }
    // The block's trailing line break is trimmed so that the comma lands behind the last column:
    // "Id int" and a line break become "Id int," and a line break, then the first constraint.
    result += constraints.isEmpty() ? block : rtl::TrimRight(block) + QStringLiteral(",\r\n") + constraints;
    result += u')' + object.Separator() + QStringLiteral("\r\n");
}

// Writes an INSERT from source to target, in a short form with SELECT * or with a column list when
// identity or computed columns are present.
void mssqlCopyData(TMSSQLObject& object, QString& result, TxrColDefs& columns)
{
    // A column block handed in leaves the columns unread: the copy needs their names
    // when it must name the identity column or leave computed ones out.
    if (columns.Count() == 0)
        MSSQLGetTableColDefs(object.Dataset, object.Source.Object, object.Source.Schema, &columns);
    result += mssqlSectionLine(QStringLiteral("Copy table data"));
    // Both names carry their database part, since source and target may lie in different
    // databases.
    const QString target = MSSQLQualifiedName(object.Target.Database, object.Target.Schema, object.Target.Object);
    const QString source = MSSQLQualifiedName(object.Source.Database, object.Source.Schema, object.Source.Object);
    const QString& separator = object.Separator();
    const bool identity = columns.NeedIdentityInsert();
    // SELECT * is possible just here: SQL Server refuses values for a computed column, and an
    // explicit identity value needs a column list in the INSERT.
    if (!identity && !columns.HasComputed()) {
        result += QStringLiteral("INSERT INTO ") + target + QStringLiteral("\r\nSELECT * FROM ") + source + separator +
                  QStringLiteral("\r\n");
        return;
    }
    // The same list serves INSERT and SELECT, which keeps the values in line with their columns.
    const QString list = columns.GetCommaSeparated(false, 80);
    // Must come before the INSERT, or the server rejects the explicit identity values.
    if (identity)
        result += QStringLiteral("SET IDENTITY_INSERT ") + target + QStringLiteral(" ON") + separator +
                  QStringLiteral("\r\n");
    result += QStringLiteral("INSERT INTO ") + target + u'(' + list + QStringLiteral(")\r\nSELECT ") + list +
              QStringLiteral("\r\nFROM ") + source + separator + QStringLiteral("\r\n");
    // A session can have this setting on for one table at a time, so leaving it on would block the
    // next table copied in the same script.
    if (identity)
        result += QStringLiteral("SET IDENTITY_INSERT ") + target + QStringLiteral(" OFF") + separator +
                  QStringLiteral("\r\n");
}

// Reads the comment from the source and writes it for the target; a table without one adds nothing
// to the script.
void tableComment(TMSSQLObject& object, QString& result)
{
    const QString comment =
        MSSQLGetTableComment(QString(), object.Source.Object, object.Source.Schema, object.Dataset);
    if (comment.isEmpty())
        return;
    result += MSSQLTableCommentStatement(QString(), object.Target.Object, object.Target.Schema, comment,
                                         object.Separator(), &object.Dataset, false, false) +
              QStringLiteral("\r\n");
    // The comment is also handed out as an attribute, in the source's wording and without the
    // statement around it.
    object.Attribute(QStringLiteral("COMMENTS"), comment);
}

// Reads the descriptions of the source's columns in column order and writes one statement for each
// on the target.
void mssqlColumnComments(TMSSQLObject& object, QString& result)
{
    // The minor_id is the column's id, and 0 for the table's own description. Column ids start at
    // 1, so the join on sys.columns drops the table's comment, which tableComment writes. The
    // schema join appears under the same condition as the parameter in SourceParams.
    const QString sql =
        QStringLiteral("SELECT c.column_id, c.name, ep.value FROM sys.extended_properties ep JOIN sys.objects o ON "
                       "o.object_id = ep.major_id AND o.name = :ObjectName JOIN sys.columns c ON c.column_id = "
                       "ep.minor_id AND c.object_id = ep.major_id ") +
        (object.Source.Schema.isEmpty()
             ? QString()
             : QStringLiteral("JOIN sys.schemas s ON s.schema_id = o.schema_id AND s.name = :SchemaName ")) +
        QStringLiteral("WHERE ep.class = 1 AND ep.name = 'MS_Description' ORDER BY c.column_id");
    // Collected apart and appended after the last row, so a query that fails halfway leaves no
    // partial list in result.
    QStringList statements;
    ForEachRow(object.Dataset, sql, object.SourceParams(), [&](const rtl::TDataSet& data) {
        // Passes nullptr where tableComment passes the dataset, because here that dataset is still
        // on the rows of this query.
        statements << MSSQLColumnCommentStatement(QString(), object.Target.Object, object.Target.Schema,
                                                  FieldText(data, 1), FieldText(data, 2), object.Separator(), nullptr,
                                                  false, false) +
                          QStringLiteral("\r\n");
    });
    result += statements.join(QString());
}

// One section of constraints: the primary key, the foreign keys, or the check and
// unique constraints together.
void mssqlConstraintSection(TMSSQLObject& object, QString& result, const QString& title, TDDLConstraintKind kind)
{
    // The title is written outside the guarded part, so it stands even when the section has no
    // constraints.
    result += mssqlSectionLine(title);
    RunGuardedSection(result, object.Dataset, {[&] {
                          TMSSQLConstraintRequest request = mssqlConstraintRequest(object);
                          request.PrimaryKey = kind == TDDLConstraintKind::Primary;
                          request.ForeignKeys = kind == TDDLConstraintKind::Foreign;
                          // Check and Unique both switch on the two kinds, so one call covers them
                          // and a second would write them twice.
                          request.Unique = request.Check =
                              kind == TDDLConstraintKind::Check || kind == TDDLConstraintKind::Unique;
                          TDBConstraintAttrs records;
                          result += MSSQLGetTableConstraints(object.Dataset, request, records);
                      }});
}

// Builds the script in the order it has to run: table, data, comments, constraints, indexes. Each
// part appends to result, and apart from CREATE and the data copy each runs guarded.
QString mssqlTableDDL(TMSSQLObject& object)
{
    const TDDLOptions* options = object.Request.Options;
    // No data is copied under an unchanged name. SameName looks at the names without case and not
    // at the separate schema, so Orders to orders counts as unchanged.
    const bool copy = object.On(&TDDLOptions::IncludeData) && !object.SameName;
    std::unique_ptr<TxrColDefs> columns;
    if (copy) {
        // Made just for a copy; mssqlCreateTable fills it on the way, which saves a second read of
        // the columns.
        columns = std::make_unique<TxrColDefs>();
        columns->DBDrv = ddMSSQL;
    }
    QString result;
    // A request without options still gets its CREATE TABLE.
    if (!options || options->IncludeCreate)
        mssqlCreateTable(object, result, columns.get());
    // Comes before the separate constraints and the indexes, so the rows are loaded without being
    // checked against them one by one.
    if (copy)
        mssqlCopyData(object, result, *columns);
    if (object.On(&TDDLOptions::IncludeComments)) {
        result += mssqlSectionLine(QStringLiteral("Add object comments"));
        RunGuardedSection(result, object.Dataset, {[&] { tableComment(object, result); }});
    }
    if (object.On(&TDDLOptions::IncludeColumnComments)) {
        result += mssqlSectionLine(QStringLiteral("Add column comments"));
        RunGuardedSection(result, object.Dataset, {[&] { mssqlColumnComments(object, result); }});
    }
    // Inlined constraints are already inside CREATE TABLE, so the three sections below are
    // skipped; the indexes are written in either case.
    const bool inlined = object.On(&TDDLOptions::InlineConstraints);
    if (object.On(&TDDLOptions::IncludeCheckUnique) && !inlined)
        mssqlConstraintSection(object, result, QStringLiteral("Create check constraints"), TDDLConstraintKind::Check);
    if (object.On(&TDDLOptions::IncludePrimaryKey) && !inlined)
        mssqlConstraintSection(object, result, QStringLiteral("Create primary key"), TDDLConstraintKind::Primary);
    // After the primary key and unique sections, because a key that refers to its own table needs
    // the referenced key to exist.
    if (object.On(&TDDLOptions::IncludeForeignKeys) && !inlined)
        mssqlConstraintSection(object, result, QStringLiteral("Create foreign keys"), TDDLConstraintKind::Foreign);
    if (object.On(&TDDLOptions::IncludeIndexes)) {
        result += mssqlSectionLine(QStringLiteral("Create indices"));
        RunGuardedSection(result, object.Dataset, {[&] {
                              TMSSQLIndexRequest request;
                              request.SourceName = object.Request.SourceName;
                              request.SourceSchema = object.Source.Schema;
                              request.TargetName = object.Request.TargetName;
                              request.TargetSchema = object.Target.Schema;
                              request.ColumnSeparator = QStringLiteral(";");
                              request.Separator = object.Separator();
                              // The primary key has its own section or is inline. Unique
                              // constraints are left out by the index query itself, so no key is
                              // written twice.
                              request.Selection = TIndexSelection::AllButPrimaryKey;
                              TDBIndexAttrs records;
                              result += MSSQLGetTableIndexes(object.Dataset, request, records);
                          }});
    }
    return result;
}

// ---- generator and entry ---------------------------------------------------------------

// USER, ROLE and every other type have no script.
const TDDLBranch<TMSSQLObject> sqlServerBranches[] = {
    {u"TABLE", mssqlTableDDL},
    {u"PROCEDURE", definitionDDL},
    {u"FUNCTION", definitionDDL},
    {u"VIEW", definitionDDL},
};

// A name without a schema takes the request's, else the connection's current schema.
void mssqlPrepareNames(TMSSQLObject& object)
{
    const TObjectDDLRequest& request = object.Request;
    // Compares the names as the request writes them, before the split: dbo.Orders and Orders count
    // as different.
    object.SameName = request.TargetName.toUpper() == request.SourceName.toUpper();
    object.Source = MSSQLNameParts(request.SourceName, request.SourceSchema, &object.Dataset, true);
    object.Target = MSSQLNameParts(request.TargetName, request.TargetSchema, &object.Dataset, true);
}

// The name preparation belongs to the generator because every branch relies on Source, Target and
// SameName.
const TDDLGenerator<TMSSQLObject> sqlServerGenerator{TObjectTypeCase::AsGiven, sqlServerBranches, mssqlPrepareNames};

} // namespace

// Expects the object type to be settled already; MSSQLGetObjectDDL is the entry that first tells
// tables from views.
QString MSSQLGenerateObjectDDL(rtl::TDataSet& Dataset, const TObjectDDLRequest& Request)
{
    TMSSQLObject object(Dataset, Request);
    return GenerateObjectDDL(object, sqlServerGenerator);
}

// Splits the name, finds its schema, settles whether it is a table or a view, then hands a changed
// copy of the request to MSSQLGenerateObjectDDL.
QString MSSQLGetObjectDDL(rtl::TDataSet& Dataset, const TObjectDDLRequest& Request)
{
    const QString& type = Request.ObjectType;
    QString object = Request.SourceName;
    QString schema;
    // Users and roles do not live in a schema, so their names are kept whole and a dot in one is
    // not taken for a separator.
    if (type != u"USER" && type != u"ROLE") {
        // A schema handed in names the schema of a name without one; only without it is
        // the connection's current schema asked.
        QString database;
        MSSQLSplitObjectName(Request.SourceName, Request.SourceSchema,
                             Request.SourceSchema.isEmpty() ? &Dataset : nullptr, true, object, schema, database);
        if (schema.isEmpty())
            schema = MSSQLUnquoteName(Request.SourceSchema);
    }
    // The last resort, after the schema in the name and the one in the request. It may still come
    // back empty, which the probe and the name below allow for.
    if (schema.isEmpty())
        schema = CatalogValueOr(QString(), [&] { return MSSQLGetCurrentSchema(Dataset); });
    TViewProbe probe;
    probe.Params = {{QStringLiteral("ObjectName"), object}};
    // The built-in views are listed in sys.system_views and the user's in sys.views, so the schema
    // decides where to look.
    probe.ViewSQL = QStringLiteral("select 1 ") + (schema.toLower() == u"sys" ? QStringLiteral("from sys.system_views v ")
                                                                              : QStringLiteral("from sys.views v "));
    // The condition on s.name makes the left join act as an inner one: a view of the same name in
    // another schema does not match.
    if (!schema.isEmpty()) {
        probe.ViewSQL += QStringLiteral("left join sys.schemas s on s.schema_id = v.schema_id where v.name = "
                                        ":ObjectName and s.name = :SchemaName");
        // Added in this branch alone, since the other query has no :SchemaName to bind.
        probe.Params.append({QStringLiteral("SchemaName"), schema});
    } else {
        // Without a schema the name is enough, so a view in any schema matches.
        probe.ViewSQL += QStringLiteral("where v.name = :ObjectName ");
    }
    // A copy, since the caller's request is const and the type and name change below.
    TObjectDDLRequest request = Request;
    request.ObjectType = TableOrView(Dataset, type, probe, Request.Attributes);
    // The schema handed in stays the hint that splits the name again.
    const QString name = schema.isEmpty() ? MSSQLQuoteName(object, {}, true)
                                          : MSSQLQuoteName(schema, {}, true) + u'.' + MSSQLQuoteName(object, {}, true);
    // Schema and object were quoted one by one, so a dot inside either can be told from the dot
    // between them when mssqlPrepareNames splits the name again.
    request.SetObject(name, Request.SourceSchema);
    request.MaskPasswords = true;
    return MSSQLGenerateObjectDDL(Dataset, request);
}
