// The PostgreSQL (and Redshift) object DDL entry, the generator's prologue and
// dispatch, and its TABLE branch: plain, partitioned, partition, inherited and foreign
// tables, with the partitions written level by level.

#include "database/xrUtils_DDL.h"
#include "dialects/xrDialectNames.h"
#include "dialects/xrUtils_PGSQL_Generator.h"
#include "platform/rtl/rtlStrUtils.h"
#include "xrcommon/xrStrUtils.h"

#include <memory>

// ---- shared working values ----------------------------------------------------------

QString TPGObject::QualifiedTarget() const
{
    // The name the script creates; it differs from the source's when the table is written as a
    // copy.
    return PGQualifiedName(TargetSchema, TargetObject);
}

// The name rows are read from: the data copy selects from it, while the statements that create or
// alter go to QualifiedTarget.
QString TPGObject::QualifiedSource() const
{
    return PGQualifiedName(SourceSchema, SourceObject);
}

QString PGSectionLine(const QString& Title)
{
    return DDLSectionLine(Title, TDDLCommentStyle::Line);
}

// Adds the separator unless the text already ends in its first character: with a semicolon, SELECT
// 1 gets one and SELECT 1; stays as it is. Empty text stays empty, so no lone separator is
// written.
QString PGWithSeparator(const QString& Text, const QString& Separator)
{
    if (!Text.isEmpty() && !Separator.isEmpty() && Text.back() != Separator.front())
        return Text + Separator;
    return Text;
}

// Splits the inside of an array text, its braces already removed, and undoes the array's quotes
// and backslashes: a=1,"b=x, y" gives the items a=1 and b=x, y. Outside quotes a blank separates
// just as a comma does.
QStringList PGSplitOptionItems(const QString& Text)
{
    QStringList items;
    QString item;
    // The flag any remembers that a quote was opened in the current item. It keeps an item written
    // as "" as an empty string, while two commas in a row yield nothing.
    bool quoted = false, any = false;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar ch = Text[i];
        if (quoted) {
            // Inside quotes a backslash makes the next character plain text, so an escaped quote
            // does not end the item. A backslash at the very end has nothing to escape and is kept
            // itself.
            if (ch == u'\\' && i + 1 < Text.size())
                item += Text[++i];
            else if (ch == u'"')
                quoted = false;
            else
                item += ch;
        } else if (ch == u'"') {
            quoted = true;
            any = true;
        } else if (ch == u',' || ch == u' ') {
            if (any || !item.isEmpty())
                items << item;
            item.clear();
            any = false;
        } else {
            item += ch;
        }
    }
    // The last item has no separator behind it, so the loop leaves it for this line.
    if (any || !item.isEmpty())
        items << item;
    return items;
}

// Only the first equals sign divides, so filter=a=b gives the name filter and the value a=b. An
// item without one is a name with an empty value.
void PGSplitOptionItem(const QString& Item, QString& Name, QString& Value)
{
    const qsizetype eq = Item.indexOf(u'=');
    Name = eq < 0 ? Item : Item.left(eq);
    Value = eq < 0 ? QString() : Item.mid(eq + 1);
}

// ---- the TABLE branch -----------------------------------------------------------------

namespace {

// What readTable learns of the source table. PGTableDDL reads it once and hands it unchanged to
// the helpers, which choose their clauses by it.
struct TTableFlags {
    QString Kind;  // the catalog's relkind
    bool Foreign = false;
    bool Partitioned = false;
    // Set for partitions and for plain inheritance alike; IsPartition tells the two apart.
    bool HasParent = false;
    bool IsPartition = false;
    bool HasIndexes = false;
    QString PartitionKey;
    // Already quoted and qualified by the query. A table that inherits from several parents has
    // them here separated by commas, ready for INHERITS.
    QString ParentName;
    // The partition's bound as the server prints it, for example FOR VALUES IN (1); empty for a
    // table that is no partition.
    QString Bound;
    QString Owner;
};

QString title(const TPGObject& object, const char* partitionTitle, const char* plainTitle)
{
    return PGSectionLine(QLatin1String(object.PartitionMode() ? partitionTitle : plainTitle));
}

// Finds the table by its oid, or by schema and name when there is none, and raises an error when
// neither leads to a row. Beside the flags it returns, it changes the object: it reports
// attributes for the caller and fills in a missing ObjectId.
TTableFlags readTable(TPGObject& object)
{
    const bool redshift = object.Redshift();
    // Declarative partitioning came with version 10; the columns read under this flag do not exist
    // in the catalog before it.
    const bool v10 = object.Version >= 10;
    QString sql = QStringLiteral("SELECT\r\nc.relkind as TABLE_TYPE,\r\nt.hasindexes,\r\nc.oid,\r\nt.tableowner,\r\n");
    QString group;
    if (redshift) {
        sql += QStringLiteral("null as PARENT_NAME");
    } else {
        // A table can inherit from several parents, and the join gives a row for each; the
        // aggregate folds them into one. The order by inhseqno is that of the INHERITS list, which
        // also decides the order of the inherited columns.
        sql += QStringLiteral("string_agg(pg_catalog.quote_ident(i_nsp.nspname) || '.' || "
                              "pg_catalog.quote_ident(i_c.relname), ',' ORDER BY i.inhseqno) as PARENT_NAME");
        // The numbers are positions in the select list. Position 5 is the aggregate and must stay
        // out; the three partition columns added below are 6 to 8. A column put in before them
        // shifts these numbers.
        group = QStringLiteral("GROUP BY 1,2,3,4");
    }
    if (v10) {
        sql += QStringLiteral(",\r\nc.relispartition,\r\ncase when c.relispartition then pg_get_expr(c.relpartbound, "
                              "c.oid) else null end as partition_range,\r\ncase when c.relkind = 'p' then "
                              "pg_get_partkeydef(c.oid) else null end as partition_by");
        if (!redshift)
            group += QStringLiteral(",6,7,8");
    }
    sql += QStringLiteral("\r\nFROM pg_catalog.pg_class c\r\njoin pg_catalog.pg_namespace nsp on nsp.oid = "
                          "c.relnamespace\r\n");
    if (!redshift)
        sql += QStringLiteral("left join pg_catalog.pg_inherits i on i.inhrelid = c.oid\r\nleft join "
                              "pg_catalog.pg_class i_c on i_c.oid = i.inhparent\r\nleft join pg_catalog.pg_namespace "
                              "i_nsp on i_nsp.oid = i_c.relnamespace\r\n");
    // A left join, because pg_tables lists neither views nor foreign tables: for those hasindexes
    // and tableowner come back NULL, and the row must still be found.
    sql += QStringLiteral("left join pg_catalog.pg_tables t on (c.relname = t.tablename and nsp.nspname = "
                          "t.schemaname)\r\nWHERE c.relkind in ('r', 'p', 'f', 'v')\r\n");
    TBoundParams params;
    if (!object.ObjectId.isEmpty()) {
        sql += QStringLiteral("and c.oid = :ObjectId\r\n");
        params.append({QStringLiteral("ObjectId"), object.ObjectId});
    } else {
        sql += QStringLiteral("and nsp.nspname = :SchemaName\r\nand c.relname = :ObjectName");
        params.append({QStringLiteral("SchemaName"), object.SourceSchema});
        params.append({QStringLiteral("ObjectName"), object.SourceObject});
    }
    // The branch that searches by name ends without a line break, so the blank keeps GROUP BY
    // apart from the parameter's name.
    sql += u' ' + group;

    TTableFlags flags;
    rtl::TDataSet& data = object.Dataset;
    // The later steps run their queries on this same dataset, so it is closed on the way out, also
    // when the table is not found.
    const TCloseOnExit closer(data);
    OpenCatalogQuery(data, sql, params);
    data.First();
    // A view is found too, for ViewAsTable: its columns make a table. A materialized
    // view is not: scripted as a table it would come back as one.
    if (data.Eof())
        RaiseObjectNotFound(QStringLiteral("TABLE"), object.ObjectId.isEmpty() ? object.QualifiedSource()
                                                                                : object.ObjectId);
    const QString kind = rtl::LowerCase(FieldText(data, QStringLiteral("TABLE_TYPE")));
    flags.Kind = kind;
    flags.Foreign = kind == u"f";
    if (kind == u"p") {
        flags.Partitioned = true;
        flags.PartitionKey = FieldText(data, QStringLiteral("partition_by"));
        object.Attribute(QStringLiteral("PARTITIONED"), QStringLiteral("1"));
        object.Attribute(QStringLiteral("PARTITION BY"), flags.PartitionKey);
    }
    flags.ParentName = FieldText(data, QStringLiteral("PARENT_NAME"));
    if (!flags.ParentName.isEmpty()) {
        flags.HasParent = true;
        object.Attribute(QStringLiteral("PARENT"), flags.ParentName);
    }
    // These fields are in the query only from version 10 on, so they may be asked for only under
    // the same condition.
    if (v10) {
        flags.IsPartition = FieldFlag(data, QStringLiteral("relispartition"));
        if (flags.IsPartition) {
            flags.Bound = FieldText(data, QStringLiteral("partition_range"));
            object.Attribute(QStringLiteral("PARTITION EXPRESSION"), flags.Bound);
        }
    }
    flags.HasIndexes = FieldFlag(data, QStringLiteral("hasindexes"));
    // The sequences, properties, columns and partitions are all looked up by oid, so a table asked
    // for by name gets its oid here.
    if (object.ObjectId.isEmpty())
        object.ObjectId = FieldText(data, QStringLiteral("oid"));
    const rtl::TField* owner = data.FieldByName(QStringLiteral("tableowner"));
    flags.Owner = owner->IsNull() ? QString() : owner->AsString();
    return flags;
}

TPGTableNames tableNames(const TPGObject& object)
{
    return {object.QualifiedSource(), object.SourceSchema, object.QualifiedTarget(), object.TargetSchema,
            object.ObjectId};
}

// Whether the table's statements leave out the constraints it takes from its parent:
// a child created after its parent's constraints exist gets them on creation. Only a
// partition scripted with its parent, with its constraints in sections, comes before
// them (its parent's sections follow the partitions) and writes its own, which its
// parent then takes.
bool localConstraintsOnly(const TPGObject& object, const TTableFlags& flags)
{
    // From 11 on, an inherited child leaves them out in every case; a partition written within its
    // parent's script does so only when constraints go inline. Before 11 the answer is false
    // whatever the table is.
    return flags.HasParent && object.Version >= 11 &&
           (object.On(&TDDLOptions::InlineConstraints) || !flags.IsPartition || !object.PartitionMode());
}

// Whether the table's index statements leave out the indexes it takes from its
// parent's: a partition scripted by itself is made after its parent, whose indexes
// come to it on creation.
bool localIndexesOnly(const TPGObject& object, const TTableFlags& flags)
{
    return flags.IsPartition && !object.PartitionMode();
}

// The constraints written inside CREATE TABLE when InlineConstraints asks for them.
QString inlineConstraints(const TPGObject& object, const TTableFlags& flags)
{
    if (!object.On(&TDDLOptions::InlineConstraints))
        return {};
    TPGConstraintRequest request;
    request.LocalOnly = localConstraintsOnly(object, flags);
    request.WithoutReferenceCopies = object.Version >= 11 && !object.Redshift();
    request.Names = tableNames(object);
    request.Indent = QStringLiteral("  ");
    request.Separator = object.Separator();
    request.PrimaryKey = object.On(&TDDLOptions::IncludePrimaryKey);
    request.ForeignKeys = object.On(&TDDLOptions::IncludeForeignKeys);
    // One option governs three kinds of constraint, here as in the separate section that
    // PGTableDDL writes when they are not inline.
    request.Unique = request.Check = request.Exclusion = object.On(&TDDLOptions::IncludeCheckUnique);
    request.Inline = true;
    return PGGetTableConstraints(object.Dataset, request, nullptr);
}

QString trimmedRight(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1].isSpace())
        --end;
    return text.left(end);
}

// The parenthesized list of CREATE TABLE: the columns, then the constraints written
// inside it; " ()" when there are neither.
QString columnList(const QString& columnBlock, const QString& constraints)
{
    if (constraints.isEmpty())
        return columnBlock.isEmpty() ? QStringLiteral(" ()") : QStringLiteral(" (\r\n") + columnBlock + u')';
    // The comma has to follow the last column directly, so the line end that closes the block is
    // cut first. Without columns the comma is left out as well, and the constraints stand alone in
    // the list.
    const QString block = trimmedRight(columnBlock);
    return QStringLiteral(" (\r\n") + block + (block.isEmpty() ? QString() : QStringLiteral(",\r\n")) + constraints +
           u')';
}

// The foreign table's SERVER and OPTIONS clauses.
QString foreignServerClause(const TPGObject& object)
{
    rtl::TDataSet& data = object.Dataset;
    const TCloseOnExit closer(data);
    OpenCatalogQuery(data,
                     QStringLiteral("select s.srvname, t.ftoptions::text\r\nfrom pg_catalog.pg_foreign_table t, "
                                    "pg_catalog.pg_foreign_server s\r\nwhere t.ftserver = s.oid\r\nand t.ftrelid = "
                                    ":ObjectId"),
                     {{QStringLiteral("ObjectId"), object.ObjectId}});
    data.First();
    // Without a row there is no server to name, and the CREATE TABLE goes on without the clause.
    if (data.Eof())
        return {};
    const QString server = FieldText(data, 0);
    QString options = FieldText(data, 1);
    object.Attribute(QStringLiteral("SERVER"), server);
    QString text = QStringLiteral("\r\nSERVER ") + PGQuoteName(server, {}, true);
    options = RemoveEnclosingChars(options, u'{', u'}');
    // Text without an equals sign holds no name and value pair, and an empty OPTIONS () would not
    // be valid SQL.
    const QStringList items = options.contains(u'=') ? PGSplitOptionItems(options) : QStringList();
    if (!items.isEmpty()) {
        QStringList lines;
        for (const QString& item : items) {
            if (object.Request.Attributes)
                object.Request.Attributes->Add(item);
            // The stored item table_name=orders becomes table_name 'orders': the name quoted as an
            // identifier where it needs it, the value as a string literal.
            QString name, value;
            PGSplitOptionItem(item, name, value);
            lines << QStringLiteral("\r\n  ") + PGQuoteName(name, {}, true) + u' ' + SQLStringLiteral(value, ddPGSQL);
        }
        text += QStringLiteral("\r\nOPTIONS (") + lines.join(u',') + QStringLiteral("\r\n)");
    }
    return text;
}

// CREATE TABLE with its body; ColDefs receives the columns when they are read here.
// Under its own name the table keeps the source's sequences: those its serial columns
// own come first and the columns keep their defaults on them, and each identity names
// its own. A copy beside the original gets new ones from the server.
QString pgCreateTable(TPGObject& object, const TTableFlags& flags, const TPGTableProperties& properties,
                      const QVector<TPGColumnSequence>& sequences, std::unique_ptr<TxrColDefs>& colDefs)
{
    const TObjectDDLRequest& request = object.Request;
    const QString name = object.QualifiedTarget();
    QString result = PGDropStatement({}, name, QStringLiteral("TABLE"), request.Options, object.Separator(),
                                     flags.Foreign);
    const bool keepSequences = object.SameName && !sequences.isEmpty();
    // The sequences come before the table because the column defaults call nextval on them, and
    // the server resolves that name while it creates the table.
    if (keepSequences)
        result += PGOwnedSequences(object, sequences);
    result += title(object, "Create partition", "Create table");
    result += QStringLiteral("\r\nCREATE ") + (properties.Unlogged ? QStringLiteral("UNLOGGED ") : QString()) +
              (flags.Foreign ? QStringLiteral("FOREIGN ") : QString()) + QStringLiteral("TABLE ") +
              PGIfNotExists(request.Options) + name;
    const QString parameters = PGWithParameters(properties);
    // The block the caller read makes its serial columns new sequences.
    QString columnBlock = keepSequences ? QString() : request.ColumnBlock;
    // Fills the column text and, beside it, colDefs, which PGTableDDL passes on to the data copy
    // and the column comments. With ownOnly, set for a child table, just the columns declared on
    // the child are wanted, since INHERITS brings the others. The last argument must agree with
    // keepSequences, or the defaults would not fit the sequences written above.
    auto readColumns = [&](bool ownOnly) {
        colDefs = std::make_unique<TxrColDefs>();
        colDefs->DBDrv = ddPGSQL;
        columnBlock = PGReadTableColDefs(object.Dataset, object.ObjectId, object.QualifiedSource(),
                                         object.SourceSchema, colDefs.get(), ownOnly,
                                         keepSequences ? TPGOwnedSequences::Kept : TPGOwnedSequences::Serial);
        // A null colDefs tells the later steps to read for themselves, so an empty list must not
        // be left behind.
        if (colDefs->Count() == 0)
            colDefs.reset();
    };
    // A partition takes its columns from its parent, so no column list is read and colDefs stays
    // null on this path.
    if (flags.HasParent && flags.IsPartition) {
        // flags.ParentName is the parent in the source's catalog. Within the parent's script the
        // name comes from the partition's record instead.
        const QString parent = object.PartitionMode()
                                   ? PGQualifiedName(object.Partition->ParentSchemaName, object.Partition->ParentName)
                                   : flags.ParentName;
        result += QStringLiteral("\r\nPARTITION OF ") + parent;
        if (!flags.Foreign)
            if (const QString constraints = inlineConstraints(object, flags); !constraints.isEmpty())
                result += QStringLiteral(" (\r\n") + constraints + u')';
        result += QStringLiteral("\r\n") + flags.Bound;
        // A partition may be divided further; the grammar wants its bound first and then its own
        // key.
        if (flags.Partitioned)
            result += QStringLiteral("\r\nPARTITION BY ") + flags.PartitionKey;
        return result + parameters + object.Separator() + QStringLiteral("\r\n");
    }
    // A table may have no columns (an inheritance parent): its list is empty, "()".
    if (columnBlock.isEmpty())
        readColumns(flags.HasParent);
    const QString list = columnList(columnBlock, flags.Foreign ? QString() : inlineConstraints(object, flags));
    // The grammar fixes the order: column list, INHERITS, then WITH. The sequence statements come
    // after the finished CREATE TABLE because they name the table's columns.
    if (flags.HasParent)
        return result + list + QStringLiteral("\r\nINHERITS (") + flags.ParentName + u')' + parameters +
               object.Separator() + QStringLiteral("\r\n") + PGSequencesFollowColumns(object, sequences, keepSequences);
    result += list;
    if (flags.Partitioned)
        result += QStringLiteral("\r\nPARTITION BY ") + flags.PartitionKey;
    if (flags.Foreign && !object.ObjectId.isEmpty())
        result += foreignServerClause(object);
    return result + parameters + object.Separator() + QStringLiteral("\r\n") +
           PGSequencesFollowColumns(object, sequences, keepSequences);
}

// Writes one level of the partition tree. PGGeneratePartitionDDL runs the whole generator for a
// partition, and one that is partitioned itself comes back here one level deeper, so the nesting
// of the script follows that of the tables.
QString partitionsBlock(TPGObject& object)
{
    const int level = object.PartitionLevel + 1;
    QString result = QStringLiteral("\r\n-- ") + QStringLiteral("Create table partitions %1 level").arg(level) +
                     QStringLiteral("\r\n");
    // The list is complete before the first partition is written, because writing one runs further
    // queries on the same dataset.
    TDBTablePartitionAttrs partitions;
    RunGuardedSection(result, object.Dataset, {[&] {
                          PGGetTablePartitions(object.Dataset, tableNames(object), object.ObjectId, partitions);
                      }});
    const qsizetype count = partitions.size();
    // A copy's partitions are numbered after the target, padded to the width of the count: 12
    // partitions of sales become sales_01 to sales_12. The base is cut to 62 less the digits, so
    // with two digits the longest name has 60 + 1 + 2 = 63 characters, the length PostgreSQL keeps
    // of a plain ASCII name.
    const int digits = static_cast<int>(QString::number(count).size());
    QString base = object.TargetObject;
    if (base.size() > 62 - digits)
        base.truncate(62 - digits);
    for (qsizetype i = 0; i < count; ++i) {
        // A reference, not a copy: the new names set below go into the record that
        // PGGeneratePartitionDDL receives.
        TDBTablePartitionAttr& partition = partitions[i];
        TObjectDDLRequest request;
        request.Drv = object.Request.Drv;
        request.ObjectId = partition.ObjID;
        request.ObjectType = object.ObjectType;
        const QString name =
            object.SameName ? partition.ObjName : base + u'_' + PadLeft(QString::number(i + 1), u'0', digits);
        if (!object.SameName) {
            partition.ObjNameNew = name;
            partition.ObjSchemaNameNew = object.TargetSchema;
        }
        request.TargetName = PGQualifiedName(object.TargetSchema, name);
        request.TargetSchema = object.TargetSchema;
        request.SourceName = PGQualifiedName(partition.ObjSchemaName, partition.ObjName);
        request.SourceSchema = partition.ObjSchemaName;
        request.Separator = object.Separator();
        // Partitions share the parent's options, so switches such as IncludeIndexes hold for the
        // whole tree.
        request.Options = object.Request.Options;
        result += PGGeneratePartitionDDL(object.Dataset, request, partition, level);
    }
    return result + QStringLiteral("-- ") + QStringLiteral("End of table partitions %1 level").arg(level) +
           QStringLiteral("\r\n\r\n");
}

// INSERT ... SELECT from the source. Generated columns take no values, and an identity
// column that always generates takes them only with OVERRIDING SYSTEM VALUE.
QString pgDataCopy(TPGObject& object, const TTableFlags& flags, TxrColDefs* colDefs)
{
    QString result = title(object, "Copy table partition data", "Copy table data");
    // The partitioned table's own copy routes every row into its partitions: a copy
    // per partition would write each row twice.
    if (object.PartitionMode())
        return result;
    if (flags.Foreign)
        return result + QStringLiteral("-- Cannot copy data into foreign table!\r\n");
    // Keeps a list read here alive until the statement is built. Unlike the one for a child's
    // CREATE TABLE it is read with ownOnly false, since the copied rows need the inherited columns
    // too.
    std::unique_ptr<TxrColDefs> own;
    if (!colDefs) {
        own = std::make_unique<TxrColDefs>();
        own->DBDrv = ddPGSQL;
        PGReadTableColDefs(object.Dataset, object.ObjectId, object.QualifiedSource(), object.SourceSchema, own.get(),
                           false, TPGOwnedSequences::Serial);
        colDefs = own.get();
    }
    // One identity column that always generates is enough: the clause holds for the whole INSERT.
    bool always = false;
    for (int i = 0; i < colDefs->Count(); ++i)
        always = always || colDefs->GetItem(i)->IdentityType == u"ALWAYS";
    const QString target = object.QualifiedTarget();
    const QString source = object.QualifiedSource();
    // The short form relies on the copy having the source's columns in the same order, as SELECT *
    // matches them by position.
    if (!colDefs->HasComputed() && !always)
        return result + QStringLiteral("INSERT INTO ") + target + QStringLiteral("\r\nSELECT * FROM ") + source +
               object.Separator() + QStringLiteral("\r\n");
    colDefs->DBDrv = ddPGSQL;
    // The same list names the target's columns and the source's, so the values meet their columns
    // whatever order the tables have.
    const QString columns = colDefs->GetCommaSeparated(false, 80);
    return result + QStringLiteral("INSERT INTO ") + target + QStringLiteral(" (") + columns + u')' +
           (always ? QStringLiteral("\r\nOVERRIDING SYSTEM VALUE") : QString()) + QStringLiteral("\r\nSELECT ") +
           columns + QStringLiteral(" FROM ") + source + object.Separator() + QStringLiteral("\r\n");
}

// Takes the comments from the column definitions when CREATE TABLE has read them, and queries the
// catalog otherwise, as for a partition or a column block supplied by the caller.
QString pgColumnComments(TPGObject& object, const TxrColDefs* colDefs)
{
    QString result = title(object, "Add partition column comments", "Add column comments");
    const QString target = object.QualifiedTarget();
    auto statement = [&](const QString& column, const QString& comment) {
        return QStringLiteral("COMMENT ON COLUMN ") + target + u'.' + PGQuoteName(column, {}, true) +
               QStringLiteral(" IS ") + SQLStringLiteral(comment, ddPGSQL) + object.Separator() +
               QStringLiteral("\r\n");
    };
    if (colDefs) {
        for (int i = 0; i < colDefs->Count(); ++i)
            if (const TxrColDef* def = colDefs->GetItem(i); !def->Comment.trimmed().isEmpty())
                result += statement(def->Name, def->Comment);
        return result;
    }
    rtl::TDataSet& data = object.Dataset;
    RunGuardedSection(result, data, {[&] {
                          // An object's oid is unique only within its own catalog, so classoid
                          // restricts the descriptions to those of relations. An objsubid of 0 is
                          // the comment on the table itself, which PGTableDDL writes apart.
                          QString sql = QStringLiteral(
                              "SELECT a.attname, d.description FROM pg_catalog.pg_description d JOIN "
                              "pg_catalog.pg_class c ON d.objoid = c.oid JOIN pg_catalog.pg_attribute a ON (a.attnum "
                              "> 0 AND a.attrelid = c.oid and d.objsubid = a.attnum) JOIN pg_catalog.pg_namespace n "
                              "ON (n.oid = c.relnamespace) WHERE d.objsubid > 0 AND d.classoid = "
                              "'pg_catalog.pg_class'::pg_catalog.regclass AND c.relkind in ('r', 'f', 'p', 'v') ");
                          TBoundParams params;
                          if (!object.ObjectId.isEmpty()) {
                              sql += QStringLiteral("AND c.oid = :ObjectId ");
                              params.append({QStringLiteral("ObjectId"), object.ObjectId});
                          } else {
                              sql += QStringLiteral("AND n.nspname = :SchemaName AND c.relname = :ObjectName ");
                              params.append({QStringLiteral("SchemaName"), object.SourceSchema});
                              params.append({QStringLiteral("ObjectName"), object.SourceObject});
                          }
                          sql += QStringLiteral("ORDER BY a.attnum");
                          // The statements are gathered apart and added after the last row, so a
                          // read that fails midway adds no partial list.
                          QString text;
                          const TCloseOnExit closer(data);
                          OpenCatalogQuery(data, sql, params);
                          for (data.First(); !data.Eof(); data.Next()) {
                              const rtl::TField* comment = data.Fields(1);
                              text += statement(FieldText(data, 0), comment->IsNull() ? QString() : comment->AsString());
                          }
                          result += text;
                      }});
    return result;
}

} // namespace

// Writes the table's sections in an order that their dependencies demand: the table, its
// partitions, the rows, then comments, constraints and indexes, next what builds on the indexes,
// and grants and owner at the end. The flags, sequences and properties are read at the start and
// shared by the later sections.
QString PGTableDDL(TPGObject& Object)
{
    // Has to come first: it sets the ObjectId, without which PGColumnSequences and
    // PGTableProperties return empty results.
    const TTableFlags flags = readTable(Object);
    const TObjectDDLRequest& request = Object.Request;
    // A request without options still gets its CREATE TABLE.
    const bool create = !request.Options || request.Options->IncludeCreate;
    const bool inlineMode = Object.On(&TDDLOptions::InlineConstraints);
    const bool grants = Object.On(&TDDLOptions::IncludeGrants);
    const bool comments = Object.On(&TDDLOptions::IncludeComments);
    // Creation, grants and identity comments use this list, so the query is spared when none of
    // them is asked for. A partition's columns come from its parent, and its list stays empty.
    const QVector<TPGColumnSequence> sequences = (create || grants || comments) && !flags.IsPartition
                                                     ? PGColumnSequences(Object)
                                                     : QVector<TPGColumnSequence>();
    // Only a table has them: a view scripted as a table is made a plain one, and a
    // foreign table's are its server's.
    const bool properties = create && (flags.Kind == u"r" || flags.Kind == u"p");
    const TPGTableProperties tableProperties = properties ? PGTableProperties(Object) : TPGTableProperties();
    std::unique_ptr<TxrColDefs> colDefs;
    QString result;
    if (create) {
        result = pgCreateTable(Object, flags, tableProperties, sequences, colDefs) +
                 PGTableAfterCreate(Object, tableProperties);
        // The note keeps a reader of the script from taking the missing statements for a table
        // that has none of these properties.
        if (properties && !tableProperties.Read && !Object.Redshift())
            result += QStringLiteral("-- Left out (not read from a server before 10): UNLOGGED, storage parameters, "
                                     "column storage and compression, OF type, rules, row level security, replica "
                                     "identity\r\n");
    }
    // Partitions come before the parent's constraint and index sections, an order that
    // localConstraintsOnly counts on when it decides who writes a constraint.
    if (flags.Partitioned && Object.On(&TDDLOptions::IncludePartitions))
        result += partitionsBlock(Object);
    // Under the same name the source would be the target, and the INSERT would double its rows.
    // The copy comes after the partitions, which must exist to take the rows, and before the
    // separate foreign key and index sections.
    if (Object.On(&TDDLOptions::IncludeData) && !Object.SameName)
        RunGuardedSection(result, Object.Dataset, {[&] { result += pgDataCopy(Object, flags, colDefs.get()); }});
    if (comments) {
        result += title(Object, "Add partition comments", "Add object comments");
        RunGuardedSection(result, Object.Dataset, {[&] {
                              const QString comment = PGReadTableComment({}, Object.SourceObject, Object.SourceSchema,
                                                                         Object.ObjectId, Object.Dataset);
                              if (comment.isEmpty())
                                  return;
                              result += PGCommentStatement(Object.QualifiedTarget(), {}, {},
                                                           flags.Foreign ? QStringLiteral("FOREIGN TABLE")
                                                                         : QStringLiteral("TABLE"),
                                                           comment, Object.Separator()) +
                                        QStringLiteral("\r\n");
                              // The comment is also reported as an attribute, so the caller need
                              // not search the script for it.
                              Object.Attribute(QStringLiteral("COMMENTS"), comment);
                          }});
        // Under its own name the table keeps its identities' sequences.
        if (Object.SameName)
            RunGuardedSection(result, Object.Dataset,
                              {[&] { result += PGIdentitySequenceComments(Object, sequences); }});
    }
    if (Object.On(&TDDLOptions::IncludeColumnComments))
        result += pgColumnComments(Object, colDefs.get());
    colDefs.reset();

    // One request serves the check section and the foreign key section in turn. The fields set
    // here hold for both; the kinds to write are switched before each call.
    TPGConstraintRequest constraints;
    constraints.Names = tableNames(Object);
    constraints.Separator = Object.Separator();
    constraints.LocalOnly = localConstraintsOnly(Object, flags);
    constraints.WithoutReferenceCopies = Object.Version >= 11 && !Object.Redshift();
    const bool checkUnique = Object.On(&TDDLOptions::IncludeCheckUnique);
    // With inline constraints these are already part of CREATE TABLE, and a second statement for
    // the same name would fail.
    if (checkUnique && !inlineMode) {
        result += title(Object, "Create partition check constraints", "Create check constraints");
        constraints.Check = constraints.Unique = constraints.Exclusion = true;
        RunGuardedSection(result, Object.Dataset,
                          {[&] { result += PGGetTableConstraints(Object.Dataset, constraints, nullptr); }});
    }
    TPGIndexRequest indexes;
    indexes.Names = tableNames(Object);
    indexes.Terminator = Object.Separator();
    indexes.LocalOnly = localIndexesOnly(Object, flags);
    // HasIndexes spares the heading and the query for a table without indexes. The primary key is
    // written from the index side, unlike the other constraints.
    if (Object.On(&TDDLOptions::IncludePrimaryKey) && flags.HasIndexes && !inlineMode) {
        result += title(Object, "Create partition primary key", "Create primary key");
        indexes.Selection = TIndexSelection::PrimaryKey;
        RunGuardedSection(result, Object.Dataset,
                          {[&] { result += PGGetTableIndexes(Object.Dataset, indexes, nullptr); }});
    }
    // Foreign keys follow the primary key and the unique constraints, because a table that refers
    // to itself needs the key it points to first.
    if (Object.On(&TDDLOptions::IncludeForeignKeys) && !flags.Foreign && !inlineMode) {
        result += title(Object, "Create partition foreign keys", "Create foreign keys");
        // The kinds switched on for the check section have to go off again, or those constraints
        // would be written a second time.
        constraints.Check = constraints.Unique = constraints.Exclusion = false;
        constraints.ForeignKeys = true;
        RunGuardedSection(result, Object.Dataset,
                          {[&] { result += PGGetTableConstraints(Object.Dataset, constraints, nullptr); }});
    }
    if (Object.On(&TDDLOptions::IncludeIndexes) && !flags.Foreign) {
        result += title(Object, "Create partition indices", "Create indices");
        // The primary key has its own option and section above, so it is kept out here even when
        // that option is off.
        indexes.Selection = TIndexSelection::AllButPrimaryKey;
        // The indexes behind the constraints that this script writes come with them.
        indexes.SkipConstraintKinds = checkUnique ? QStringLiteral("ux") : QString();
        // The option named IfExists stands for IF NOT EXISTS where something is created.
        indexes.IfNotExists = Object.On(&TDDLOptions::IfExists);
        RunGuardedSection(result, Object.Dataset,
                          {[&] { result += PGGetTableIndexes(Object.Dataset, indexes, nullptr); }});
    }
    // Placed after the primary key and the indexes because REPLICA IDENTITY USING INDEX names one
    // of them, and after the data copy so that the rows go in before row security is set.
    if (tableProperties.Read)
        result += PGTableRulesAndSecurity(Object, tableProperties);
    if (grants) {
        result += PGGetGrants(Object, false);
        // Under its own name the table keeps its identities' sequences.
        if (Object.SameName)
            result += PGIdentitySequenceGrants(Object, sequences);
        // The owner changes last: once the table belongs to another role, the login may no longer
        // have the right to alter it. A partition within its parent's script gets no such line.
        if (!flags.Owner.isEmpty() && !Object.PartitionMode())
            result += PGSectionLine(QStringLiteral("Set object owner")) + QStringLiteral("ALTER TABLE ") +
                      Object.QualifiedTarget() + QStringLiteral(" OWNER TO ") + PGQuoteRoleName(flags.Owner) +
                      Object.Separator() + QStringLiteral("\r\n");
    }
    // Reported whether or not grants are written, since the attributes describe the source and not
    // the script.
    if (!flags.Owner.isEmpty())
        Object.Attribute(QStringLiteral("OWNER"), flags.Owner);
    if (!Object.ObjectId.isEmpty())
        Object.Attribute(QStringLiteral("ObjectId"), Object.ObjectId);
    return result;
}

// ---- generator and entry ----------------------------------------------------------------

namespace {

bool unsplitType(const QString& type)
{
    return type == u"USER" || type == u"ROLE" || type == u"PUBLICATION" || type == u"SUBSCRIPTION";
}

// Gives the bare object name without quotes and the schema to use with it. A database part is
// split off as well and goes no further.
void splitName(rtl::TDataSet& dataset, const QString& name, const QString& schema, QString& object,
               QString& outSchema)
{
    QString database;
    PGSplitObjectName(name, schema, &dataset, true, object, outSchema, database);
    object = UnencloseName(object, u'"', u'"');
}

// "trigger ON table" (the word ON outside quotes, between blanks) split into the
// trigger's name and the table's; any other name is the trigger's alone.
QString triggerPart(const QString& name, QString& table)
{
    // Flipping at every double quote also copes with a doubled quote inside a name: it flips twice
    // and the state is as before.
    bool quoted = false;
    // i stands on the blank before ON and i + 3 on the one after it, which sets the loop's bound.
    // For audit ON sales.orders, i is 5: the five characters to its left are the trigger, and the
    // text from position 8, trimmed, is the table.
    for (qsizetype i = 0; i + 3 < name.size(); ++i) {
        if (name[i] == u'"')
            quoted = !quoted;
        if (quoted || !name[i].isSpace() || name.mid(i + 1, 2).compare(u"ON", Qt::CaseInsensitive) != 0 ||
            !name[i + 3].isSpace())
            continue;
        table = name.mid(i + 3).trimmed();
        return name.left(i).trimmed();
    }
    // An empty table tells splitTriggerName that the name gave none.
    table.clear();
    return name;
}

// Routines can share a name and differ in their arguments, so these types get the argument split
// and the search for an oid in pgPrepareNames.
bool routineType(const QString& type)
{
    return type == u"FUNCTION" || type == u"PROCEDURE" || type == u"AGGREGATE";
}

// "name(argument types)" (the parenthesis outside quotes) split into the name and the
// text between the parentheses; any other name is the routine's alone.
QString routinePart(const QString& name, std::optional<QString>& arguments)
{
    // Unset means that the name gave no list, while f() sets an empty one: a routine without
    // arguments is not the same request as a bare name.
    arguments.reset();
    const QString trimmed = name.trimmed();
    if (!trimmed.endsWith(u')'))
        return name;
    bool quoted = false;
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        if (trimmed[i] == u'"')
            quoted = !quoted;
        if (quoted || trimmed[i] != u'(')
            continue;
        // The first parenthesis outside quotes opens the list and the last character closes it, so
        // add(numeric(10,2)) gives add and numeric(10,2). The length drops the part up to the
        // opening parenthesis and the closing one: for add(integer, text) that is 18 - 3 - 2 = 13.
        arguments = trimmed.mid(i + 1, trimmed.size() - i - 2).trimmed();
        return trimmed.left(i).trimmed();
    }
    return name;
}

// A trigger's name and schema, with its table when the name gives one: the table's
// schema, else the trigger's, is the schema of both.
void splitTriggerName(rtl::TDataSet& dataset, const QString& name, const QString& schema, QString& object,
                      QString& outSchema, QString& table)
{
    QString tableName;
    splitName(dataset, triggerPart(name, tableName), schema, object, outSchema);
    if (tableName.isEmpty())
        return;
    // A copy, because the next call takes the trigger's schema as input while it writes outSchema.
    const QString triggerSchema = outSchema;
    splitName(dataset, tableName, triggerSchema, table, outSchema);
}

// Leads from the object type to the function that writes it. The three routine types share one
// function, as do USER and ROLE, so a change there reaches all types in its rows.
const TDDLBranch<TPGObject> pgBranches[] = {
    {u"TABLE", PGTableDDL},
    {u"VIEW", PGViewDDL},
    {u"TRIGGER", PGTriggerDDL},
    {u"SEQUENCE", PGSequenceObjectDDL},
    {u"PROCEDURE", PGRoutineDDL},
    {u"FUNCTION", PGRoutineDDL},
    {u"AGGREGATE", PGRoutineDDL},
    {u"USER", PGRoleDDL},
    {u"ROLE", PGRoleDDL},
    {u"PUBLICATION", PGPublicationDDL},
    {u"SUBSCRIPTION", PGSubscriptionDDL},
    {u"DATABASE LINK", PGForeignServerDDL},
    {u"EXTENSION", PGExtensionDDL},
    {u"JOB", PGJobDDL},
};

// Roles, publications and subscriptions have no schema; the server's version decides
// the catalog queries. What the names stand for is found before the branch reads with
// every name qualified: the caller named it in its own session.
void pgPrepareNames(TPGObject& object)
{
    const TObjectDDLRequest& request = object.Request;
    // Compares the names as the request gives them, before they are split and without regard to
    // case: Sales.Orders and sales.orders count as the same, orders and public.orders do not. Many
    // sections depend on the answer, among them the data copy, the sequences and the rules.
    object.SameName = rtl::UpperCase(request.TargetName) == rtl::UpperCase(request.SourceName);
    if (unsplitType(object.ObjectType)) {
        object.TargetObject = UnencloseName(request.TargetName, u'"', u'"');
        object.SourceObject = UnencloseName(request.SourceName, u'"', u'"');
    } else if (object.ObjectType == u"TRIGGER") {
        // The trigger is written on its source's table: a table in the target's name
        // changes nothing.
        QString targetTable;
        splitTriggerName(object.Dataset, request.SourceName, request.SourceSchema, object.SourceObject,
                         object.SourceSchema, object.SourceTable);
        splitTriggerName(object.Dataset, request.TargetName, request.TargetSchema, object.TargetObject,
                         object.TargetSchema, targetTable);
    } else if (routineType(object.ObjectType)) {
        // The routine written is the source's, with its own arguments: a list in the
        // target's name changes nothing.
        std::optional<QString> targetArguments;
        // The source's argument list is kept in the object, as its name alone may fit several
        // routines.
        splitName(object.Dataset, routinePart(request.SourceName, object.SourceArguments), request.SourceSchema,
                  object.SourceObject, object.SourceSchema);
        splitName(object.Dataset, routinePart(request.TargetName, targetArguments), request.TargetSchema,
                  object.TargetObject, object.TargetSchema);
    } else {
        splitName(object.Dataset, request.SourceName, request.SourceSchema, object.SourceObject, object.SourceSchema);
        splitName(object.Dataset, request.TargetName, request.TargetSchema, object.TargetObject, object.TargetSchema);
    }
    object.Engine = GetDatasetEngine(&object.Dataset);
    object.Version = PGGetServerMajorVersion(object.Dataset, object.RedshiftVersion);
    // Comes after the split and the version, since the search takes the object with its names and
    // arguments already set. An oid given by the caller is kept.
    if (routineType(object.ObjectType) && object.ObjectId.isEmpty())
        object.ObjectId = PGRoutineOid(object);
    // Comes last, so that the names above are still resolved as in the caller's session. The
    // object holds this state, so it lasts while the branch reads and ends with the object.
    if (!object.Redshift())
        object.Reading.emplace(object.Dataset);
}

const TDDLGenerator<TPGObject> pgGenerator{TObjectTypeCase::AsGiven, pgBranches, pgPrepareNames};

} // namespace

QString PGGenerateObjectDDL(rtl::TDataSet& Dataset, const TObjectDDLRequest& Request)
{
    TPGObject object(Dataset, Request);
    return GenerateObjectDDL(object, pgGenerator);
}

// Does the work of PGGenerateObjectDDL for a partition inside its parent's script. The object
// keeps a pointer to Partition, which has to stay alive for the call, and pgCreateTable takes the
// parent's name from it.
QString PGGeneratePartitionDDL(rtl::TDataSet& Dataset, const TObjectDDLRequest& Request,
                               const TDBTablePartitionAttr& Partition, int PartitionLevel)
{
    TPGObject object(Dataset, Request);
    object.Partition = &Partition;
    object.PartitionLevel = PartitionLevel;
    return GenerateObjectDDL(object, pgGenerator);
}

// Scripts an existing object by its name: settles whether a relation is a table or a view,
// qualifies the name, asks for masked passwords and hands over to PGGenerateObjectDDL.
QString PGGetObjectDDL(rtl::TDataSet& Dataset, const TObjectDDLRequest& Request)
{
    // Works on a copy, because type, name and masking are changed below and the caller's request
    // must stay as it was.
    TObjectDDLRequest request = Request;
    QString name = Request.SourceName;
    QString schema;
    // A trigger's name may name its table too, a routine's its arguments: the prologue
    // splits them.
    if (Request.ObjectType == u"TRIGGER" || routineType(Request.ObjectType)) {
        schema = Request.SourceSchema;
    } else if (!unsplitType(Request.ObjectType)) {
        QString object;
        splitName(Dataset, Request.SourceName, Request.SourceSchema, object, schema);
        // The type asked for may not fit the relation, so the catalog is asked whether the name is
        // a view, and the branch is chosen by what TableOrView returns.
        request.ObjectType = TableOrView(Dataset, Request.ObjectType,
                                         {{},
                                          QStringLiteral("select 1 from pg_catalog.pg_class c LEFT JOIN "
                                                         "pg_catalog.pg_namespace n ON (n.oid = c.relnamespace) WHERE "
                                                         "c.relkind = 'v' AND c.relname = :ObjectName AND n.nspname = "
                                                         ":SchemaName"),
                                          {{QStringLiteral("ObjectName"), object}, {QStringLiteral("SchemaName"), schema}}},
                                         Request.Attributes);
        // Without a schema the name stays as the caller wrote it.
        if (!schema.isEmpty())
            name = PGQualifiedName(schema, object);
    }
    request.SetObject(name, schema);
    request.MaskPasswords = true;
    return PGGenerateObjectDDL(Dataset, request);
}
