/*
 * Fills a string list with the table, view or file names a connection or folder offers, trying up
 * to three sources in turn. GetDBObjectList first settles the user name, which decides later whose
 * objects go without an owner prefix. Server drivers then get a catalogue query, and a non-empty
 * result ends the work. Otherwise a folder is scanned by file mask, or the engine's own table
 * listing is asked. List entries can carry a TDBObjectAttrs object with type bits, owner and
 * status. The busy cursor hook kept here is separate, process-wide state.
 */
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

// The hook lives in a function-local static, so it is constructed on first use and can be set or
// read even during the start-up of other static objects.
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

// A column the result does not have reads as empty text, so dialects whose catalogue query returns
// fewer columns need no special case.
QString fieldText(const rtl::TDataSet& query, int index)
{
    return index < query.FieldCount() ? query.Fields(index)->AsString() : QString();
}

// Strips the end only: leading blanks stay, because they can belong to a quoted object name.
QString rightTrimmed(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1].isSpace())
        --end;
    return text.left(end);
}

// Each entry gets its own heap copy of the attributes; without attributes the object pointer is
// null, so readers of the list must check it.
void addItem(rtl::TStringList& list, const QString& name, bool withAttributes, const TDBObjectAttrs& attrs)
{
    list.AddObject(name, withAttributes ? new TDBObjectAttrs(attrs) : nullptr);
}

// The server branch: the dialect's catalog query over the connection.
void listServerObjects(rtl::TStringList& list, const TDBObjectListOptions& options, const QString& user,
                       TCustomConnection& connection)
{
    const TDBDrv drv = options.Drv;
    const bool ownUnprefixed = options.OwnObjectsUnprefixed;
    rtl::TDataSet query;
    query.SetConnection(connection.SQLConnection());
    query.SetEngine(options.Engine == dbtADO ? rtl::TDataSetEngineTag::ADO : rtl::TDataSetEngineTag::FireDAC);
    // The query is itself an argument here, after its connection and engine are set. The loop
    // below relies on the column order owner, name, type, status, id, with an optional sixth
    // column.
    query.SetSQL(BuildObjectListSQL(drv, options.Engine, options.SystemObjects, ownUnprefixed, options.SortBy, &query,
                                    options.SchemaNames, true, options.IncludePartitions));
    query.Open();
    for (query.First(); !query.Eof(); query.Next()) {
        const QString owner0 = fieldText(query, 0).trimmed();
        // An Oracle row without an owner counts as the current user's own when own objects go
        // unprefixed.
        const QString owner = drv == ddORA && ownUnprefixed && owner0.isEmpty() ? user : owner0;
        const QString name = rightTrimmed(fieldText(query, 1));
        const QString type = fieldText(query, 2).trimmed();
        const QString status = fieldText(query, 3);
        const QString id = fieldText(query, 4).trimmed();
        TDBObjectAttrs attrs;
        QString item = name;
        // Prefixes the owner except for the user's own objects when those go unprefixed; case is
        // ignored. With user SCOTT, owner scott and name EMP stay EMP, while owner HR gives
        // HR.EMP.
        auto unlessOwn = [&] {
            if (!owner.isEmpty() && !(ownUnprefixed && owner.compare(user, Qt::CaseInsensitive) == 0))
                item = owner + u'.' + name;
        };
        switch (drv) {
        case ddIB:
        case ddFB:
            // ObjectType is a sum of bits: 1 for a system object, 2 for a view, and 4 for a
            // foreign or external table in the dialects that report one. Here a non-null sixth
            // column marks the view.
            attrs.ObjectType = (type == u"1" ? 1 : 0) + (query.FieldCount() > 5 && !query.Fields(5)->IsNull() ? 2 : 0);
            break;
        case ddPGSQL:
        case ddRedshift: {
            const QString lower = owner.toLower();
            // The schema decides the system bit, so a view in pg_catalog gets 1 + 2 = 3. The
            // schema prefix is kept even for the user's own objects.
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
            // The type text is searched for words, so SYSTEM VIEW yields 1 + 2 = 3 and a plain
            // table yields 0.
            attrs.ObjectType = (type.toUpper().contains(u"SYSTEM") ? 1 : 0) + (type.toUpper().contains(u"VIEW") ? 2 : 0);
            if (!owner.isEmpty())
                item = owner + u'.' + name;
            break;
        }
        attrs.ObjectStatus = GetObjectStatusCode(status);
        attrs.ObjectStatusSpec = 0;
        attrs.ObjectID = id;
        // The attributes name the user as owner when the row has none, although the listed name
        // then stays without a prefix.
        attrs.ObjectOwner = owner.isEmpty() ? user : owner;
        addItem(list, item, options.WithAttributes, attrs);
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
    // Without a DSN= part the whole text is first tried as a data source name, then the Data
    // Source value of an MSDASQL string. If neither names a known source the result is empty, and
    // no folder is scanned on its account.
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

// Folder is passed both as the root and as the place to search. The matrix is filled for the
// call's sake and dropped; only the names are returned.
QStringList FolderFileNames(const QString& Folder, const QString& Masks)
{
    rtl::TStringList files;
    TStringMatrix unused;
    ListFolderFiles(Folder, Folder, Masks, {.IncludeReadOnly = true}, &files, unused);
    QStringList names;
    for (int i = 0; i < files.Count(); ++i)
        names << files[i];
    return names;
}

void SetBusyCursorHook(TBusyCursorHook Hook)
{
    busyCursorHook() = std::move(Hook);
}

// The reference stays valid for the life of the program and shows a hook that is set later.
const TBusyCursorHook& BusyCursorHook()
{
    return busyCursorHook();
}

int GetDBObjectList(rtl::TStringList& List, const TDBObjectListOptions& Options, QString& UserName)
{
    const TDbEngine engine = Options.Engine;
    const TDBDrv drv = Options.Drv;
    TCustomConnection* const connection = Options.Connection;
    List.Clear();
    // Null for another engine as well as for a connection of another class, so the later tests of
    // this pointer cover both.
    auto* ado = engine == dbtADO ? dynamic_cast<TADOConnection*>(connection) : nullptr;
    // A name given by the caller wins; otherwise the one found here is also handed back through
    // UserName.
    if (UserName.isEmpty() && connection) {
        if (ado) {
            UserName = GetConStrUserName(ado->ConnectionString);
            if (UserName.isEmpty()) {
                try {
                    UserName = ado->Properties(QStringLiteral("USER NAME"));
                } catch (const rtl::Exception&) {
                    // A driver that does not tell its user lists the objects of every owner.
                }
            }
        } else {
            UserName = connection->Params.Values(QStringLiteral("USER_NAME"));
        }
    }
    if ((engine == dbtADO || engine == dbtFireDAC || engine == dbtBDE) && isServerKind(drv) && connection) {
        try {
            listServerObjects(List, Options, UserName, *connection);
        } catch (const std::exception&) {
            // A server that refuses its catalogue query is listed the generic way below.
        }
        // An empty catalogue result is not taken as final: control goes on to the folder and
        // engine listings, just as after a failed query.
        if (List.Count() > 0)
            return List.Count();
    }

    QString folder = Options.Folder;
    if (engine == dbtADO && folder.isEmpty() && isFolderKind(drv) && ado)
        folder = discoverFolder(*ado);
    // AllFileTypes forces the file scan whatever the driver; otherwise both an existing folder and
    // a file-based driver are needed.
    if (Options.AllFileTypes || (QFileInfo(folder).isDir() && isFolderKind(drv))) {
        QString masks;
        if (Options.AllFileTypes)
            masks = Options.IncludeTextFiles ? QStringLiteral("*.db;*.dbf;*.txt;*.csv;*.sch")
                                             : QStringLiteral("*.db;*.dbf");
        else if (drv == ddDBASE || drv == ddFoxPro)
            masks = QStringLiteral("*.dbf");
        else if (drv == ddPDOX)
            masks = QStringLiteral("*.db");
        else if (drv == ddTXT)
            masks = QStringLiteral("*.txt;*.csv;*.asc;*.tab");
        else if (drv == ddXML)
            masks = QStringLiteral("*.xml");
        QStringList files = FolderFileNames(folder, masks);
        // The text masks do not match Schema.ini, so it is added by hand, at the top of the list.
        if (engine == dbtADO && drv == ddTXT && Options.ListSchemaIni &&
            QFileInfo(QDir(folder).filePath(QStringLiteral("Schema.ini"))).isFile())
            files.prepend(QStringLiteral("Schema.ini"));
        // Trailing slashes go, but a lone root slash must stay or the path would become empty.
        while (folder.endsWith(u'/') && folder.size() > 1)
            folder.chop(1);
        int count = 0;
        for (const QString& file : files) {
            const QString ext = QFileInfo(file).suffix().isEmpty() ? QString() : u'.' + QFileInfo(file).suffix().toLower();
            QString name = file;
            // Engines other than ADO keep just these four extensions. A .sch file passes only
            // beside its data file: orders.sch needs orders.txt or orders.csv in the same folder.
            if (engine != dbtADO && ext != u".db" && ext != u".dbf" && ext != u".txt" && ext != u".csv") {
                const QString base = QFileInfo(file).completeBaseName();
                const bool companion = Options.ListSchemaIni && ext == u".sch" &&
                                       (QFileInfo(QDir(folder).filePath(base + QStringLiteral(".txt"))).isFile() ||
                                        QFileInfo(QDir(folder).filePath(base + QStringLiteral(".csv"))).isFile());
                if (!companion)
                    continue;
            }
            // ADO lists these tables without the extension, customers.dbf as customers, while text
            // files keep theirs.
            if (engine == dbtADO && (ext == u".db" || ext == u".dbf" || ext == u".xml"))
                name = QFileInfo(file).completeBaseName();
            TDBObjectAttrs attrs;
            attrs.ObjectTypeStr = ext;
            List.AddObject(name, new TDBObjectAttrs(attrs));
            // Schema files are listed but not counted, so the result can be below List.Count():
            // orders.txt with orders.sch gives two entries and returns 1.
            if (ext != u".sch")
                ++count;
        }
        return count;
    }

    // The engine's own listing; a connection that cannot list gives an empty list.
    try {
        if (ado)
            GetADOTableNames(*ado, QString(), folder, List, Options.SystemObjects, Options.SortBy);
        else if (auto* ibx = engine == dbtIB ? dynamic_cast<TIBDatabase*>(connection) : nullptr)
            ibx->GetTableNames(List, Options.SystemObjects);
        else if (auto* fireDAC = engine == dbtFireDAC ? dynamic_cast<TFDConnection*>(connection) : nullptr)
            fireDAC->GetTableNames(List, Options.SystemObjects);
    } catch (const std::exception&) {
        // Names added before the failure are dropped, so a partial listing is not mistaken for a
        // full one.
        List.Clear();
    }
    // These listings supply names alone, so every entry gets default attributes, and callers find
    // an object here as they do after a folder scan.
    for (int i = 0; i < List.Count(); ++i)
        List.PutObject(i, new TDBObjectAttrs());
    return List.Count();
}
