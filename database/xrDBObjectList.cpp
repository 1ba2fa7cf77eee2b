#include "database/xrDBObjectList.h"

#include "database/xrADOUtils.h"
#include "database/xrConnectionComponents.h"
#include "database/xrMetadata.h"
#include "database/xrODBCUtils.h"
#include "database/xrUtils_DDL.h"
#include "platform/data/DataSet.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlStrUtils.h"
#include "platform/rtl/rtlStringList.h"
#include "xrcommon/myutils.h"

#include <QDir>
#include <QFileInfo>

namespace {

TBusyCursorHook& busyCursorHook()
{
    static TBusyCursorHook hook;
    return hook;
}

bool isServerKind(TDBDrv drv)
{
    return drv == ddIB || drv == ddFB || drv == ddPGSQL || drv == ddRedshift || drv == ddORA || drv == ddMSSQL ||
           drv == ddMYSQL;
}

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
    return 8;
}

bool probe(TDBDrv drv, rtl::TDataSet* dataset, std::function<bool(rtl::TDataSet&)> TDialectServices::*entry)
{
    const TDialectServices* services = DialectServicesOf(drv);
    return services && (services->*entry) && dataset && (services->*entry)(*dataset);
}

QString nameCondition(const QString& column, const QString& filter, bool exact)
{
    if (filter.isEmpty())
        return {};
    if (exact)
        return QStringLiteral("AND UPPER(%1) = %2\n").arg(column, rtl::QuotedStr(filter.toUpper()));
    return QStringLiteral("AND %1 LIKE %2\n").arg(column, rtl::QuotedStr(filter));
}

QString interbaseSQL(TDBDrv drv, bool system, const QString& sortBy, bool views, const QString& filter, bool exact)
{
    QString sql = QStringLiteral(
        "SELECT r.RDB$OWNER_NAME, r.RDB$RELATION_NAME, r.RDB$SYSTEM_FLAG, 0, NULL, r.RDB$VIEW_BLR\n"
        "FROM RDB$RELATIONS r\n"
        "WHERE r.RDB$OWNER_NAME LIKE ('%') AND r.RDB$RELATION_NAME LIKE ('%')\n");
    if (!views)
        sql += drv == ddIB ? QStringLiteral("AND r.RDB$RELATION_TYPE <> 'VIEW'\n")
                           : QStringLiteral("AND r.RDB$RELATION_TYPE <> 1\n");
    if (!system)
        sql += QStringLiteral("AND (r.RDB$SYSTEM_FLAG <> 1 OR r.RDB$SYSTEM_FLAG IS NULL)\n");
    sql += nameCondition(QStringLiteral("r.RDB$RELATION_NAME"), filter, exact);
    sql += sortBy == u"NAME" ? QStringLiteral("ORDER BY r.RDB$RELATION_NAME\n")
                             : QStringLiteral("ORDER BY r.RDB$SYSTEM_FLAG, r.RDB$RELATION_NAME\n");
    return sql;
}

QString postgresSQL(TDBDrv drv, bool system, const QString& sortBy, rtl::TDataSet* dataset, const QString& schemas,
                    bool views, bool partitions, const QString& filter, bool exact)
{
    QString sql = QStringLiteral("SELECT nsp.nspname, c.relname, c.relkind, 0, c.oid, null\n"
                                 "FROM pg_class c\n"
                                 "JOIN pg_namespace nsp ON nsp.oid = c.relnamespace\n");
    sql += views ? QStringLiteral("WHERE c.relkind in ('r', 'v', 'f', 'p')\n")
                 : QStringLiteral("WHERE c.relkind in ('r', 'f', 'p')\n");
    sql += QStringLiteral("AND nsp.nspname not like 'pg_toast%'\n"
                          "AND nsp.nspname not like 'pg_temp%'\n");
    if (!partitions && pgServerMajorVersion(drv, dataset) > 9)
        sql += QStringLiteral("AND NOT c.relispartition\n");
    if (!schemas.isEmpty())
        sql += QStringLiteral("AND nsp.nspname IN (") + schemas + QStringLiteral(")\n");
    if (!system)
        sql += QStringLiteral("AND nsp.nspname not in ('information_schema', 'pg_catalog')\n");
    sql += nameCondition(QStringLiteral("c.relname"), filter, exact);
    sql += sortBy == u"NAME" ? QStringLiteral("ORDER BY 1, 2\n")
                             : QStringLiteral("ORDER BY case c.relkind when 'f' then 1 when 'v' then 3 else 2 end, 1, 2\n");
    return sql;
}

QString oracleSQL(bool system, bool ownUnprefixed, const QString& sortBy, rtl::TDataSet* dataset,
                  const QString& schemas, bool views, const QString& filter, bool exact)
{
    const QString marker = QStringLiteral("<USER_CONDITION>");
    auto tables = [&](const QString& source, const QString& owner, bool withMarker) {
        QString sql = QStringLiteral(
                          "SELECT %1, t.TABLE_NAME,\n"
                          "  DECODE(t.BUFFER_POOL, NULL, DECODE(t.PARTITIONED, 'YES', 'TABLE', DECODE(t.IOT_TYPE, "
                          "NULL, 'EXTERNAL TABLE', 'TABLE')), 'TABLE'), 0, NULL, NULL\n"
                          "FROM %2 t\n"
                          "WHERE t.OWNER LIKE ('%') AND t.TABLE_NAME LIKE ('%')")
                          .arg(owner, source);
        if (withMarker)
            sql += marker;
        sql += u'\n';
        if (!system)
            sql += QStringLiteral(" AND t.OWNER != 'SYS'\n");
        if (withMarker && !schemas.isEmpty())
            sql += QStringLiteral("AND t.OWNER IN (") + schemas + QStringLiteral(")\n");
        sql += nameCondition(QStringLiteral("t.TABLE_NAME"), filter, exact);
        return sql;
    };
    auto viewRows = [&](const QString& objects, const QString& owner, bool withMarker) {
        QString sql = QStringLiteral("SELECT %1, o.OBJECT_NAME, 'VIEW', o.STATUS, o.OBJECT_ID, o.CREATED\n"
                                     "FROM %2 o\n"
                                     "WHERE o.OBJECT_TYPE = 'VIEW'")
                          .arg(owner, objects);
        if (withMarker)
            sql += QStringLiteral(" AND o.OWNER LIKE ('%')") + marker;
        sql += u'\n';
        if (!system)
            sql += QStringLiteral(" AND o.OWNER != 'SYS'\n");
        if (withMarker && !schemas.isEmpty())
            sql += QStringLiteral("AND o.OWNER IN (") + schemas + QStringLiteral(")\n");
        sql += nameCondition(QStringLiteral("o.OBJECT_NAME"), filter, exact);
        return sql;
    };
    QString all = tables(QStringLiteral("SYS.DBA_ALL_TABLES"), QStringLiteral("t.OWNER"), true);
    if (views)
        all += QStringLiteral("UNION ALL\n") + viewRows(QStringLiteral("SYS.DBA_OBJECTS"), QStringLiteral("o.OWNER"), true);
    QString sql;
    if (ownUnprefixed && schemas.isEmpty()) {
        sql = tables(QStringLiteral("SYS.USER_ALL_TABLES"), QStringLiteral("' '"), false);
        if (views)
            sql += QStringLiteral("UNION ALL\n") + viewRows(QStringLiteral("SYS.USER_OBJECTS"), QStringLiteral("' '"), false);
        sql += QStringLiteral("UNION ALL\n") + all;
        sql.replace(marker, QStringLiteral(" AND t.OWNER != USER"));
        sql.replace(QStringLiteral(" AND o.OWNER LIKE ('%') AND t.OWNER != USER"), QStringLiteral(" AND o.OWNER != USER"));
    } else {
        sql = all;
        sql.replace(QStringLiteral(" AND o.OWNER LIKE ('%')") + marker, QString());
        sql.replace(marker, QString());
    }
    sql += sortBy == u"NAME" ? QStringLiteral("ORDER BY 1, 2\n") : QStringLiteral("ORDER BY 3, 1, 2\n");
    if (!probe(ddORA, dataset, &TDialectServices::OraUserHasDBARole))
        sql.replace(QStringLiteral(" SYS.DBA_"), QStringLiteral(" SYS.ALL_"));
    return sql;
}

QString mssqlSQL(bool system, const QString& sortBy, rtl::TDataSet* dataset, const QString& schemas, bool views,
                 const QString& filter, bool exact)
{
    QString types = QStringLiteral("'U', 'u'");
    if (system)
        types += QStringLiteral(", 'S', 's'");
    if (views)
        types += QStringLiteral(", 'V', 'v'");
    QString sql;
    if (probe(ddMSSQL, dataset, &TDialectServices::MSSQLIs2005OrLater)) {
        sql = QStringLiteral("SELECT CAST(u.name AS varchar(128)), CAST(o.name AS varchar(128)), o.type, 0, "
                             "o.object_id, o.create_date\n"
                             "FROM sys.objects o\n"
                             "JOIN sys.schemas u ON u.schema_id = o.schema_id\n"
                             "WHERE o.type IN (") +
              types + QStringLiteral(")\n");
        if (!schemas.isEmpty())
            sql += QStringLiteral("AND u.name IN (") + schemas + QStringLiteral(")\n");
        sql += nameCondition(QStringLiteral("o.name"), filter, exact);
        if (system && views)
            sql += QStringLiteral("UNION\n"
                                  "SELECT CAST(u.name AS varchar(128)), CAST(v.name AS varchar(128)), v.type, 0, "
                                  "v.object_id, v.create_date\n"
                                  "FROM sys.system_views v\n"
                                  "JOIN sys.schemas u ON u.schema_id = v.schema_id\n");
    } else if (!system && probe(ddMSSQL, dataset, &TDialectServices::MSSQLHasInformationSchema)) {
        sql = QStringLiteral("SELECT t.TABLE_SCHEMA, t.TABLE_NAME, t.TABLE_TYPE, 0, NULL, NULL\n"
                             "FROM INFORMATION_SCHEMA.TABLES t\n"
                             "WHERE t.TABLE_TYPE IN (") +
              (views ? QStringLiteral("'BASE TABLE', 'VIEW'") : QStringLiteral("'BASE TABLE'")) +
              QStringLiteral(")\n");
        if (!schemas.isEmpty())
            sql += QStringLiteral("AND t.TABLE_SCHEMA IN (") + schemas + QStringLiteral(")\n");
        sql += nameCondition(QStringLiteral("t.TABLE_NAME"), filter, exact);
    } else {
        sql = QStringLiteral("SELECT u.name, o.name, o.xtype, 0, o.id, o.crdate\n"
                             "FROM sysobjects o\n"
                             "JOIN sysusers u ON u.uid = o.uid\n"
                             "WHERE o.xtype IN (") +
              types + QStringLiteral(")\n");
        if (!schemas.isEmpty())
            sql += QStringLiteral("AND u.name IN (") + schemas + QStringLiteral(")\n");
        sql += nameCondition(QStringLiteral("o.name"), filter, exact);
    }
    sql += sortBy == u"NAME" ? QStringLiteral("ORDER BY 1, 2\n") : QStringLiteral("ORDER BY 3, 1, 2\n");
    return sql;
}

QString mysqlSQL(bool system, const QString& sortBy, const QString& schemas, bool views, const QString& filter,
                 bool exact)
{
    QString sql = QStringLiteral("SELECT t.TABLE_SCHEMA, t.TABLE_NAME, t.TABLE_TYPE, 0, NULL, t.CREATE_TIME\n"
                                 "FROM information_schema.TABLES t\n");
    sql += system ? QStringLiteral("WHERE 1=1\n")
                  : QStringLiteral("WHERE t.TABLE_SCHEMA NOT IN ('sys','information_schema','performance_schema')\n");
    if (!views)
        sql += QStringLiteral("  AND t.TABLE_TYPE NOT IN ('VIEW', 'SYSTEM VIEW')\n");
    if (!schemas.isEmpty())
        sql += QStringLiteral("AND t.TABLE_SCHEMA IN (") + schemas + QStringLiteral(")\n");
    sql += nameCondition(QStringLiteral("t.TABLE_NAME"), filter, exact);
    sql += sortBy == u"NAME" ? QStringLiteral("ORDER BY t.TABLE_SCHEMA, t.TABLE_NAME\n")
                             : QStringLiteral("ORDER BY t.TABLE_TYPE, t.TABLE_SCHEMA, t.TABLE_NAME\n");
    return sql;
}

QString fieldText(const rtl::TDataSet& query, int index)
{
    return index < query.FieldCount() ? query.Fields(index)->AsString() : QString();
}

QString rightTrimmed(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1].isSpace())
        --end;
    return text.left(end);
}

void addItem(rtl::TStringList& list, const QString& name, bool withAttributes, const TDBObjectAttrs& attrs)
{
    list.AddObject(name, withAttributes ? new TDBObjectAttrs(attrs) : nullptr);
}

// The server branch: the dialect's catalog query over the connection.
void listServerObjects(rtl::TStringList& list, bool system, bool withAttributes, bool ownUnprefixed,
                       bool partitions, const QString& sortBy, TDbEngine engine, TDBDrv drv, const QString& user,
                       TCustomConnection& connection, const QStringList& schemas)
{
    rtl::TDataSet query;
    query.SetConnection(connection.SQLConnection());
    query.SetEngine(engine == dbtADO ? rtl::TDataSetEngineTag::ADO : rtl::TDataSetEngineTag::FireDAC);
    query.SetSQL(BuildObjectListSQL(drv, engine, system, ownUnprefixed, sortBy, &query, schemas, true, partitions));
    query.Open();
    for (query.First(); !query.Eof(); query.Next()) {
        const QString owner0 = fieldText(query, 0).trimmed();
        const QString owner = drv == ddORA && ownUnprefixed && owner0.isEmpty() ? user : owner0;
        const QString name = rightTrimmed(fieldText(query, 1));
        const QString type = fieldText(query, 2).trimmed();
        const QString status = fieldText(query, 3);
        const QString id = fieldText(query, 4).trimmed();
        TDBObjectAttrs attrs;
        QString item = name;
        auto unlessOwn = [&] {
            if (!owner.isEmpty() && !(ownUnprefixed && owner.compare(user, Qt::CaseInsensitive) == 0))
                item = owner + u'.' + name;
        };
        switch (drv) {
        case ddIB:
        case ddFB:
            attrs.ObjectType = (type == u"1" ? 1 : 0) + (query.FieldCount() > 5 && !query.Fields(5)->IsNull() ? 2 : 0);
            break;
        case ddPGSQL:
        case ddRedshift: {
            const QString lower = owner.toLower();
            attrs.ObjectType = (lower == u"pg_catalog" || lower == u"information_schema" || lower.startsWith(u"pg_temp"))
                                   ? 1
                                   : 0;
            attrs.ObjectType += type == u"v" ? 2 : type == u"f" ? 4 : 0;
            if (!owner.isEmpty())
                item = owner + u'.' + name;
            break;
        }
        case ddORA:
            attrs.ObjectType = (owner == u"SYS" ? 1 : 0) + (type == u"VIEW" ? 2 : type == u"EXTERNAL TABLE" ? 4 : 0);
            unlessOwn();
            break;
        case ddMSSQL:
            attrs.ObjectType = (type.toUpper() == u"S" ? 1 : 0) +
                               (type.toUpper() == u"V" || type.toUpper() == u"VIEW" ? 2 : 0);
            unlessOwn();
            break;
        default:
            attrs.ObjectType = (type.toUpper().contains(u"SYSTEM") ? 1 : 0) + (type.toUpper().contains(u"VIEW") ? 2 : 0);
            if (!owner.isEmpty())
                item = owner + u'.' + name;
            break;
        }
        attrs.ObjectStatus = GetObjectStatusCode(status);
        attrs.ObjectStatusSpec = 0;
        attrs.ObjectID = id;
        attrs.ObjectOwner = owner.isEmpty() ? user : owner;
        addItem(list, item, withAttributes, attrs);
    }
}

bool isFolderKind(TDBDrv drv)
{
    return drv == ddDBASE || drv == ddPDOX || drv == ddTXT || drv == ddXML || drv == ddDBASESimple;
}

// The folder of an ADO connection to a desktop data source.
QString discoverFolder(const TADOConnection& connection)
{
    const QString text = connection.ConnectionString;
    if (!text.contains(QStringLiteral("DSN="), Qt::CaseInsensitive)) {
        if (ODBCDataSourceExists(text))
            return GetODBCDataSourceDatabase(text);
        if (text.contains(QStringLiteral("MSDASQL"), Qt::CaseInsensitive) &&
            text.contains(QStringLiteral("DATA SOURCE"), Qt::CaseInsensitive)) {
            const QString source = GetConStrValue(text, QStringLiteral("Data Source="));
            if (ODBCDataSourceExists(source))
                return GetODBCDataSourceDatabase(source);
        }
        return {};
    }
    return GetODBCDataSourceDatabase(GetConStrValue(text, QStringLiteral("DSN=")));
}

} // namespace

QStringList FolderFileNames(const QString& Folder, const QString& Masks)
{
    rtl::TStringList files;
    TStringMatrix unused;
    ListFolderFiles(Folder, Folder, Masks, true, false, false, false, false, false, 0, &files, unused);
    QStringList names;
    for (int i = 0; i < files.Count(); ++i)
        names << files[i];
    return names;
}

void SetBusyCursorHook(TBusyCursorHook Hook)
{
    busyCursorHook() = std::move(Hook);
}

const TBusyCursorHook& BusyCursorHook()
{
    return busyCursorHook();
}

QString QuoteSQLStringList(const QStringList& Names, TDBDrv Drv, TDbEngine /*Engine*/)
{
    const int letterCase = GetIdentifierCase(Drv);
    QStringList quoted;
    for (const QString& name : Names) {
        QString text = name;
        if (!isQuoted(text))
            text = letterCase == 0 ? text.toLower() : letterCase == 1 ? text.toUpper() : text;
        quoted << rtl::QuotedStr(text);
    }
    return quoted.join(QStringLiteral(", "));
}

QString BuildObjectListSQL(TDBDrv Drv, TDbEngine Engine, bool SystemObjects, bool OwnObjectsUnprefixed,
                           const QString& SortBy, rtl::TDataSet* Dataset, const QStringList& SchemaNames,
                           bool IncludeViews, bool IncludePartitions, const QString& NameFilter, bool ExactNameFilter)
{
    const QString schemas = QuoteSQLStringList(SchemaNames, Drv, Engine);
    switch (Drv) {
    case ddIB:
    case ddFB: return interbaseSQL(Drv, SystemObjects, SortBy, IncludeViews, NameFilter, ExactNameFilter);
    case ddPGSQL:
    case ddRedshift:
        return postgresSQL(Drv, SystemObjects, SortBy, Dataset, schemas, IncludeViews, IncludePartitions, NameFilter,
                           ExactNameFilter);
    case ddORA:
        return oracleSQL(SystemObjects, OwnObjectsUnprefixed, SortBy, Dataset, schemas, IncludeViews, NameFilter,
                         ExactNameFilter);
    case ddMSSQL: return mssqlSQL(SystemObjects, SortBy, Dataset, schemas, IncludeViews, NameFilter, ExactNameFilter);
    case ddMYSQL: return mysqlSQL(SystemObjects, SortBy, schemas, IncludeViews, NameFilter, ExactNameFilter);
    default: return {};
    }
}

int GetDBObjectList(rtl::TStringList& List, bool SystemObjects, bool WithAttributes, bool IncludeTextFiles,
                    bool ListSchemaIni, bool OwnObjectsUnprefixed, bool IncludePartitions, const QString& SortBy,
                    TDbEngine Engine, bool AllFileTypes, TDBDrv Drv, const QString& Folder, QString& UserName,
                    TCustomConnection* Connection, const QStringList& SchemaNames)
{
    List.Clear();
    auto* ado = Engine == dbtADO ? dynamic_cast<TADOConnection*>(Connection) : nullptr;
    if (UserName.isEmpty() && Connection) {
        if (ado) {
            UserName = GetConStrUserName(ado->ConnectionString);
            if (UserName.isEmpty()) {
                try {
                    UserName = ado->Properties(QStringLiteral("USER NAME"));
                } catch (const rtl::Exception&) {
                }
            }
        } else {
            UserName = Connection->Params.Values(QStringLiteral("USER_NAME"));
        }
    }
    if ((Engine == dbtADO || Engine == dbtFireDAC || Engine == dbtBDE) && isServerKind(Drv) && Connection) {
        try {
            listServerObjects(List, SystemObjects, WithAttributes, OwnObjectsUnprefixed, IncludePartitions, SortBy,
                              Engine, Drv, UserName, *Connection, SchemaNames);
        } catch (const std::exception&) {
        }
        if (List.Count() > 0)
            return List.Count();
    }

    QString folder = Folder;
    if (Engine == dbtADO && folder.isEmpty() && isFolderKind(Drv) && ado)
        folder = discoverFolder(*ado);
    if (AllFileTypes || (QFileInfo(folder).isDir() && isFolderKind(Drv))) {
        QString masks;
        if (AllFileTypes)
            masks = IncludeTextFiles ? QStringLiteral("*.db;*.dbf;*.txt;*.csv;*.sch") : QStringLiteral("*.db;*.dbf");
        else if (Drv == ddDBASE || Drv == ddFoxPro)
            masks = QStringLiteral("*.dbf");
        else if (Drv == ddPDOX)
            masks = QStringLiteral("*.db");
        else if (Drv == ddTXT)
            masks = QStringLiteral("*.txt;*.csv;*.asc;*.tab");
        else if (Drv == ddXML)
            masks = QStringLiteral("*.xml");
        QStringList files = FolderFileNames(folder, masks);
        if (Engine == dbtADO && Drv == ddTXT && ListSchemaIni && QFileInfo(QDir(folder).filePath(QStringLiteral("Schema.ini"))).isFile())
            files.prepend(QStringLiteral("Schema.ini"));
        while (folder.endsWith(u'/') && folder.size() > 1)
            folder.chop(1);
        int count = 0;
        for (const QString& file : files) {
            const QString ext = QFileInfo(file).suffix().isEmpty() ? QString() : u'.' + QFileInfo(file).suffix().toLower();
            QString name = file;
            if (Engine != dbtADO && ext != u".db" && ext != u".dbf" && ext != u".txt" && ext != u".csv") {
                const QString base = QFileInfo(file).completeBaseName();
                const bool companion = ListSchemaIni && ext == u".sch" &&
                                       (QFileInfo(QDir(folder).filePath(base + QStringLiteral(".txt"))).isFile() ||
                                        QFileInfo(QDir(folder).filePath(base + QStringLiteral(".csv"))).isFile());
                if (!companion)
                    continue;
            }
            if (Engine == dbtADO && (ext == u".db" || ext == u".dbf" || ext == u".xml"))
                name = QFileInfo(file).completeBaseName();
            TDBObjectAttrs attrs;
            attrs.ObjectTypeStr = ext;
            List.AddObject(name, new TDBObjectAttrs(attrs));
            if (ext != u".sch")
                ++count;
        }
        return count;
    }

    if (ado) {
        try {
            GetADOTableNames(*ado, QString(), folder, List, SystemObjects, SortBy);
        } catch (const std::exception&) {
        }
    } else if (Connection && Connection->Connected() && Connection->Dialect() == u"SQLITE") {
        // Engines without a table listing of their own answer from their catalog.
        rtl::TDataSet query;
        query.SetConnection(Connection->SQLConnection());
        query.SetSQL(SystemObjects ? QStringLiteral("select name from sqlite_master where type in ('table', 'view') order by name")
                                   : QStringLiteral("select name from sqlite_master where type in ('table', 'view') and "
                                                    "name not like 'sqlite_%' order by name"));
        query.Open();
        for (query.First(); !query.Eof(); query.Next())
            List.Add(query.Fields(0)->AsString());
    }
    for (int i = 0; i < List.Count(); ++i)
        List.PutObject(i, new TDBObjectAttrs());
    return List.Count();
}
