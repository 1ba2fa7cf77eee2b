/*
 * Turns object names into the form a database kind accepts in DDL, and obtains a table's columns
 * and script. Dialect units put their functions into one process-wide table keyed by kind, and a
 * separate slot holds the column type converter; whatever is not registered by the time of a call
 * is replaced by the built-in rules or skipped. GetTableDDL asks the dialect first and, when that
 * yields neither script nor columns, turns the field definitions of an empty query into column
 * definitions. The table and the slot are shared without a lock, so registration has to be
 * finished before other threads use them.
 */
#include "database/xrMetadata.h"

#include "database/xrFDUtils.h"
#include "database/xrUtils_DDL.h"
#include "platform/rtl/rtlEncoding.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlStreams.h"
#include "platform/rtl/rtlStrUtils.h"
#include "platform/rtl/rtlStringList.h"
#include "xrcommon/xrIdentifierQuoting.h"
#include "xrcommon/xrStrUtils.h"

#include <QFileInfo>
#include <QHash>

namespace {

QHash<int, TDialectServices>& dialectTable()
{
    // Built on first use, so a registration made during another unit's static initialization
    // already finds a constructed table.
    static QHash<int, TDialectServices> table;
    return table;
}

TColumnTypeToSQL& columnTypeToSQL()
{
    static TColumnTypeToSQL fn;
    return fn;
}

bool isDesktopKind(TDBDrv drv)
{
    // The range test relies on the order of the TDBDrv enumerators: a kind inserted between
    // ddDBASE and ddACCESS becomes a desktop kind here, and GetDDLObjectName then takes the
    // desktop rules for it.
    return drv == ddBdeStd || (drv >= ddDBASE && drv <= ddACCESS) || drv == ddExcelXlsx || drv == ddExcel ||
           drv == ddCSV;
}

bool isLetterOrDigit(char16_t u)
{
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
}

// An ASCII character other than letters, digits, "_", "$", "-" and ".".
bool hasSpecialNameChar(const QString& name)
{
    for (QChar c : name) {
        // Characters above 127 do not count as special, so a name made of accented or non-Latin
        // letters is not quoted on their account.
        const char16_t u = c.unicode();
        if (u <= 127 && !isLetterOrDigit(u) && u != '_' && u != '$' && u != '-' && u != '.')
            return true;
    }
    return false;
}

// Double quotes whatever the kind, the one inside doubled.
QString doubleQuoted(const QString& name)
{
    return EncloseIdentifier(name, ddFB);
}

// The dialect's own name quoting, or the common identifier rule part by part.
QString quoteName(TDBDrv drv, TDbEngine engine, const QString& name, const QString& schema, bool wholeName)
{
    // A registered QuoteName takes over completely; the part-by-part rule below runs for kinds
    // without one.
    if (const TDialectServices* s = DialectServicesOf(drv); s && s->QuoteName)
        return s->QuoteName(name, schema, wholeName);
    auto quote = [&](const QString& part) { return QuoteIdentifier(part, QString(), QString(), drv, engine); };
    const qsizetype dot = name.indexOf(u'.');
    // A whole name, a name without a dot and a name already in the kind's quotes are handled as
    // one part. The schema is put in front just when the name is not whole and has no dot: "t"
    // with schema "s" gives s.t, while "s.t" keeps its own owner and the schema is ignored.
    if (wholeName || dot < 0 || IsQuotedByStyle(name, GetIdentifierQuoteStyle(drv, 0)))
        return (schema.isEmpty() || wholeName || dot >= 0 ? QString() : quote(schema) + u'.') + quote(name);
    // The split is at the first dot, so "a.b.c" becomes the parts "a" and "b.c".
    return quote(name.left(dot)) + u'.' + quote(name.mid(dot + 1));
}

QString desktopObjectName(const QString& objectName, TDBDrv drv, TDbEngine engine)
{
    QString name = objectName;
    if (engine == dbtADO) {
        if (drv == ddDBASE || drv == ddPDOX) {
            // Through ADO the table of a dBase or Paradox file goes by its name without the
            // extension: "orders.dbf" has the suffix "dbf", so four characters are cut and
            // "orders" is left.
            const QString suffix = QFileInfo(name).suffix();
            if (!suffix.isEmpty())
                name.chop(suffix.size() + 1);
        }
        static const QStringList words{QStringLiteral("TABLE"),  QStringLiteral("SELECT"), QStringLiteral("INSERT"),
                                       QStringLiteral("DELETE"), QStringLiteral("CREATE"), QStringLiteral("UPDATE")};
        // Brackets go around names the SQL parser would misread: a reserved word from the list in
        // whatever case, a blank, a "$" as in Excel sheet names, or a "-" in a text file's name.
        const bool bracket = HasNonIdentifierChar(name) || (drv == ddTXT && name.contains(u'-')) ||
                             words.contains(name.toUpper()) || name.contains(u' ') || name.contains(u'$');
        return bracket ? u'[' + name + u']' : name;
    }
    // An unquoted dot would read as a separator between owner and table, so a BDE file name such
    // as "orders.db" is quoted as one piece.
    if (engine == dbtBDE && name.contains(u'.') &&
        (drv == ddBdeStd || drv == ddDBASE || drv == ddPDOX || drv == ddASCII || drv == ddSQL))
        return doubleQuoted(name);
    return name;
}

QString mySQLObjectName(const QString& objectType, const QString& name, const QString& schema, TDbEngine engine)
{
    if (objectType == u"SCHEMA")
        return quoteName(ddMYSQL, engine, name, QString(), true);
    // A name that starts with a quote is taken as finished, and the schema is not added to it.
    if (name.startsWith(u'"') || name.startsWith(u'\'') || name.startsWith(u'`'))
        return name;
    QString object = name, database;
    if (const TDialectServices* s = DialectServicesOf(ddMYSQL); s && s->SplitObjectName) {
        // No dataset is at hand here, so the splitter gets nullptr and has to work from the text
        // alone.
        s->SplitObjectName(name, schema, nullptr, object, database);
    } else if (const qsizetype dot = name.indexOf(u'.'); dot > 0) {
        database = name.left(dot);
        object = name.mid(dot + 1);
    }
    // A database carried by the name wins over the schema argument: "shop.orders" with schema
    // "test" is written as shop and orders, each quoted as a whole. With a leading dot the
    // fallback split leaves the database empty, and the name is then treated as a single object
    // name.
    if (name.contains(u'.') && !database.isEmpty())
        return quoteName(ddMYSQL, engine, database, QString(), true) + u'.' +
               quoteName(ddMYSQL, engine, object, QString(), true);
    // For BDE both the name and the schema stay as they were given; the other engines get them
    // quoted.
    const QString result = engine == dbtBDE ? name : quoteName(ddMYSQL, engine, name, QString(), true);
    if (schema.isEmpty())
        return result;
    return (engine == dbtBDE ? schema : quoteName(ddMYSQL, engine, schema, QString(), true)) + u'.' + result;
}

QString otherObjectName(const QString& name, TDBDrv drv)
{
    const bool ib = drv == ddIB || drv == ddFB;
    // System tables are returned before the regular-name test, in the case the caller used.
    if (ib && name.toUpper().startsWith(u"RDB$"))
        return name;
    if (ib ? IsInterBaseRegularName(name, drv) : !hasSpecialNameChar(name))
        return name;
    // A dot alone is no special character, so "dbo.orders" has already been returned bare. "dbo.my
    // table" gets here because of the blank and is quoted in two parts, since one pair of quotes
    // around it would make the dot part of the name.
    if ((drv == ddSYBASE || drv == ddSQLAnywhere) && name.contains(u'.')) {
        const qsizetype dot = name.indexOf(u'.');
        return doubleQuoted(name.left(dot)) + u'.' + doubleQuoted(name.mid(dot + 1));
    }
    return doubleQuoted(name);
}

bool hasDialect(TDBDrv drv)
{
    // Limits just the catalog route of GetTableDDL. Services registered for another kind still
    // serve quoteName, which does not ask here.
    switch (drv) {
    case ddIB: case ddFB: case ddPGSQL: case ddRedshift: case ddORA: case ddMSSQL: case ddMYSQL:
        return true;
    default:
        return false;
    }
}

// The table and owner that a kind's column reader takes.
void dialectTableAndOwner(TDBDrv drv, const QString& tableName, const QString& schema, rtl::TDataSet& dataset,
                          const TDialectServices& services, QString& table, QString& owner)
{
    // PostgreSQL, Redshift and MySQL keep this pair as given, and so does SQL Server when no
    // splitter is registered.
    table = tableName;
    owner = schema;
    switch (drv) {
    case ddIB:
    case ddFB:
        // The catalog holds the name without its quotes (a doubled one made single).
        owner.clear();
        table = tableName.size() >= 2 && tableName.front() == u'"' && tableName.back() == u'"'
                    ? RemoveDoubleQuotes(tableName).replace(QStringLiteral("\"\""), QStringLiteral("\""))
                    : tableName.toUpper();
        break;
    case ddORA: {
        // The schema argument is not used for Oracle: the owner comes from the name or stays
        // empty. The name is quoted first, so the table part keeps the quotes the reader may need,
        // while the owner is turned into its catalog form: "scott.emp" gives the owner SCOTT.
        const QString quoted = quoteName(ddORA, dbtUnknown, tableName, QString(), false);
        const qsizetype dot = quoted.indexOf(u'.', 1);
        owner.clear();
        table = quoted;
        if (dot > 0) {
            const QString part = quoted.left(dot);
            owner = IsDoubleQuoted(part) ? part.mid(1, part.size() - 2) : part.toUpper();
            table = quoted.mid(dot + 1);
        }
        break;
    }
    case ddMSSQL:
        if (services.SplitObjectName)
            services.SplitObjectName(tableName, schema, &dataset, table, owner);
        break;
    default:
        break;
    }
}

// One column definition per field definition; the column type text decides the rest
// from the field definition and writes it back into the column definition.
void addColumnDefs(const rtl::TDataSet& dataset, TxrColDefs& colDefs, TDBDrv drv)
{
    const TDbEngine engine = GetDatasetEngine(&dataset);
    for (int i = 0; i < dataset.FieldDefs().Count(); ++i) {
        const rtl::TFieldDef& def = dataset.FieldDefs().Items(i);
        TxrColDef* col = colDefs.Add();
        col->AssignFieldDef(def.Name, def.DataType, def.Size, false);
        // Set before the converter runs, so that a scale it writes back is not overwritten.
        col->Scale = -1;
        if (columnTypeToSQL())
            columnTypeToSQL()(&def, col, engine, drv, true, ddUnknown);
    }
}

bool bracketRetryKind(TDBDrv drv)
{
    switch (drv) {
    case ddDBASE: case ddPDOX: case ddTXT: case ddHTML: case ddACCESS: case ddLotus: case ddExcel: case ddCSV:
    case ddVFoxPro:
        return true;
    default:
        return false;
    }
}

// Reads the column definitions of "select * from <name> where 1=2" on the dataset's
// connection; desktop files whose name the driver rejects are tried once in brackets.
void fallbackColumnDefs(const QString& tableName, const QString& schema, TDBDrv drv, rtl::TDataSet& dataset,
                        TxrColDefs& colDefs, QString& objectName)
{
    const TDbEngine engine = GetDatasetEngine(&dataset);
    // A dataset of its own, so the caller's query text and open result stay untouched.
    rtl::TDataSet probe;
    probe.SetEngine(dataset.Engine());
    probe.SetConnection(dataset.Connection());
    // These engines can describe a table by its name without a select. On this path objectName is
    // left as the caller passed it.
    if (engine == dbtFireDAC || engine == dbtIB) {
        probe.SetKind(rtl::TDataSetKind::Table);
        probe.SetTableName(tableName);
        try {
            probe.FieldDefs().Update();
        } catch (const rtl::EDatabaseError&) {
            // Leaves the column list empty, which is how the caller learns that there is no such
            // table. Exceptions of other types pass through.
            return;  // the table does not exist
        }
        addColumnDefs(probe, colDefs, drv);
        return;
    }
    // ADO is passed whatever the real engine is, so desktop names get the extension and bracket
    // rules of desktopObjectName, and MySQL names are quoted.
    objectName = GetDDLObjectName(QStringLiteral("TABLE"), tableName, schema, false, drv, dbtADO);
    // The condition is false for every row, so the result has the columns and no data.
    probe.SetSQL(QStringLiteral("select * from ") + objectName + QStringLiteral(" where 1=2"));
    try {
        probe.Open();
    } catch (const rtl::Exception& e) {
        // The retry is for a name the parser rejected in the FROM clause, recognized by that word
        // in capitals in the message. Other errors, and names already in brackets, go to the
        // caller with the original exception.
        if (!e.Message().contains(u"FROM") || objectName.isEmpty() || IsBracketed(objectName) ||
            !bracketRetryKind(drv))
            throw;
        // Stored in objectName before the second attempt, so the caller receives the bracketed
        // form.
        objectName = u'[' + RemoveDoubleQuotes(objectName) + u']';
        probe.SetSQL(QStringLiteral("select * from ") + objectName + QStringLiteral(" where 1=2"));
        try {
            probe.Open();
        } catch (const rtl::Exception&) {
            // Neither name opens: the table does not exist, as above, and has no columns.
        }
    }
    addColumnDefs(probe, colDefs, drv);
    probe.Close();
}

} // namespace

void RegisterDialectServices(TDBDrv Drv, TDialectServices Services)
{
    dialectTable().insert(Drv, std::move(Services));
}

void UnregisterDialectServices(TDBDrv Drv)
{
    dialectTable().remove(Drv);
}

const TDialectServices* DialectServicesOf(TDBDrv Drv)
{
    // Redshift speaks PostgreSQL's catalog unless it has services of its own.
    auto it = dialectTable().constFind(Drv);
    if (it == dialectTable().constEnd() && Drv == ddRedshift)
        it = dialectTable().constFind(ddPGSQL);
    // The pointer leads into the hash itself, so it must not be kept across a later registration
    // or removal, which can move or destroy the entry.
    return it == dialectTable().constEnd() ? nullptr : &it.value();
}

void RegisterColumnTypeToSQL(TColumnTypeToSQL Fn)
{
    // There is one converter for all kinds; a later registration replaces it, and an empty
    // function turns the conversion in addColumnDefs off.
    columnTypeToSQL() = std::move(Fn);
}

namespace {

// The names of a list, each quoted for the kind: split at commas and blanks as a comma
// text is, but a name in the kind's quotes (a doubled closing quote inside) is one item
// and stays as it is written, so that a quoted name is never unquoted by the split and
// then left bare by the kind's rules.
QStringList quotedNameList(const QString& names, TDBDrv drv, TDbEngine engine)
{
    const TQuoteStyle style = GetIdentifierQuoteStyle(drv, 0);
    const QChar open = style == qsBrackets ? u'[' : style == qsBackQuotes ? u'`' : u'"';
    const QChar close = style == qsBrackets ? u']' : open;
    QStringList items;
    const qsizetype n = names.size();
    qsizetype p = 0;
    while (p < n) {
        // A run of commas, blanks, tabs and line breaks counts as one separator, so "a,, b" gives
        // two items and no empty one.
        while (p < n && (names[p] == u',' || names[p].unicode() <= u' '))
            ++p;
        if (p >= n)
            break;
        const qsizetype start = p;
        if (names[p] == open) {
            // Starts behind the opening quote and stops behind the closing one. If no closing
            // quote follows, the rest of the text becomes one item.
            for (++p; p < n; ++p) {
                if (names[p] != close)
                    continue;
                // Two closing quotes in a row stand for one inside the name, so both are skipped:
                // with brackets, "[a]]b], c" gives the item "[a]]b]" and then "c".
                if (p + 1 < n && names[p + 1] == close) {
                    ++p;
                    continue;
                }
                ++p;
                break;
            }
            items << names.mid(start, p - start);
            continue;
        }
        // A quote in the middle of a bare name has no special meaning; the name ends at the next
        // comma or blank.
        while (p < n && names[p] != u',' && names[p].unicode() > u' ')
            ++p;
        items << QuoteIdentifier(names.mid(start, p - start), QString(), QString(), drv, engine);
    }
    return items;
}

} // namespace

QString QuoteIdentifierList(const QString& Names, TDBDrv Drv, TDbEngine Engine)
{
    // Without a comma, blanks belong to the name: "order date" is one identifier, while "order
    // date, id" is split into three.
    if (!Names.contains(u','))
        return QuoteIdentifier(Names, QString(), QString(), Drv, Engine);
    return quotedNameList(Names, Drv, Engine).join(QStringLiteral(", "));
}

QString GetDDLObjectName(const QString& ObjectType, const QString& ObjectName, const QString& Schema, bool /*Flag*/,
                         TDBDrv Drv, TDbEngine Engine)
{
    // A blank name is returned as it is, so it does not turn into an empty pair of quotes.
    if (rtl::Trim(ObjectName).isEmpty())
        return ObjectName;
    if (ObjectType == u"USER" || ObjectType == u"ROLE") {
        if (Drv != ddPGSQL && Drv != ddRedshift)
            return ObjectName;
        if (const TDialectServices* s = DialectServicesOf(Drv); s && s->QuoteRoleName)
            return s->QuoteRoleName(ObjectName);
        // PUBLIC is PostgreSQL's keyword for all roles; in quotes it would name a particular role.
        return rtl::SameText(ObjectName, QStringLiteral("PUBLIC"))
                   ? ObjectName
                   : QuoteIdentifier(ObjectName, QString(), QString(), Drv, Engine);
    }
    if (isDesktopKind(Drv))
        return desktopObjectName(ObjectName, Drv, Engine);
    switch (Drv) {
    case ddPGSQL:
    case ddRedshift: {
        // Names of these types are written without a schema, and a dot inside them is part of the
        // name, so they are quoted whole.
        static const QStringList whole{QStringLiteral("SCHEMA"), QStringLiteral("PUBLICATION"),
                                       QStringLiteral("SUBSCRIPTION"), QStringLiteral("EXTENSION"),
                                       QStringLiteral("CONSTRAINT")};
        return quoteName(Drv, Engine, ObjectName, Schema, whole.contains(ObjectType));
    }
    case ddORA: {
        static const QStringList whole{QStringLiteral("SCHEMA"), QStringLiteral("DATABASE LINK"),
                                       QStringLiteral("CONSTRAINT")};
        // The schema is left out, so an owner appears just when the object name carries one.
        return quoteName(Drv, Engine, ObjectName, QString(), whole.contains(ObjectType));
    }
    case ddMSSQL:
    case ddMSSQLCE:
        return quoteName(Drv, Engine, ObjectName, Schema, false);
    case ddMYSQL:
        return mySQLObjectName(ObjectType, ObjectName, Schema, Engine);
    default:
        return otherObjectName(ObjectName, Drv);
    }
}

QString GetTableDDL(const QString& TableName, const QString& Schema, bool /*Flag*/, TDBDrv Drv,
                    rtl::TDataSet* Dataset, TxrColDefs* ColDefs, const QString& ScriptSeparator,
                    const TDDLOptions* Options, rtl::TStringList* Attributes, QString& ObjectName)
{
    QString result;
    const TDialectServices* services = hasDialect(Drv) ? DialectServicesOf(Drv) : nullptr;
    if (services && Dataset) {
        try {
            QString table, owner, columnBlock;
            // The columns are read before the script is requested, because the block they yield is
            // handed on in the request and need not be read again.
            dialectTableAndOwner(Drv, TableName, Schema, *Dataset, *services, table, owner);
            if (services->GetTableColDefs && ColDefs)
                columnBlock = services->GetTableColDefs(*Dataset, table, owner, *ColDefs);
            if (Options && Attributes && services->GetObjectDDL) {
                TObjectDDLRequest request;
                request.Drv = Drv;
                request.ObjectType = QStringLiteral("TABLE");
                // The Oracle entry takes the name as the caller gave it, owner and all.
                request.SetObject(Drv == ddORA ? TableName : table, Drv == ddORA ? QString() : owner);
                request.Separator = ScriptSeparator;
                request.Options = Options;
                request.Attributes = Attributes;
                request.ColumnBlock = columnBlock;
                result = services->GetObjectDDL(*Dataset, request);
            }
        } catch (...) {
            // The dialect's failure leaves what it filled; the fallback below may still run.
        }
    }
    // Runs when there is neither a script nor a column. Columns the dialect read before failing
    // are kept and suppress it. It stands outside the try block, so its own exceptions reach the
    // caller.
    if (result.isEmpty() && ColDefs && ColDefs->Count() == 0 && Dataset)
        fallbackColumnDefs(TableName, Schema, Drv, *Dataset, *ColDefs, ObjectName);
    if (ColDefs)
        ColDefs->DBDrv = Drv;
    return result;
}

std::unique_ptr<rtl::TDataSet> CreateQueryOnSameConnection(const rtl::TDataSet& Dataset)
{
    return CreateSiblingQuery(Dataset);
}

TDBDrv DriverIDToDBDrv(const QString& DriverID)
{
    static const QHash<QString, TDBDrv> kinds{
        {QStringLiteral("MSAcc"), ddACCESS}, {QStringLiteral("IB"), ddIB},       {QStringLiteral("FB"), ddFB},
        {QStringLiteral("PG"), ddPGSQL},     {QStringLiteral("Ora"), ddORA},     {QStringLiteral("MSSQL"), ddMSSQL},
        {QStringLiteral("MySQL"), ddMYSQL},  {QStringLiteral("Infx"), ddINFORMIX}, {QStringLiteral("DB2"), ddDB2},
        {QStringLiteral("SQLite"), ddSQLite}, {QStringLiteral("ASA"), ddSQLAnywhere},
        {QStringLiteral("ADS"), ddAdvantageDB}};
    return kinds.value(DriverID, ddUnknown);
}

int FindFieldDefIndex(const rtl::TDataSet& Dataset, const QString& FieldName)
{
    const rtl::TFieldDefs& defs = Dataset.FieldDefs();
    const int index = defs.IndexOf(FieldName);
    // A direct match comes first, so a field whose real name includes the quotes is found as such.
    // The length test keeps a lone quote character from counting as both the opening and the
    // closing one.
    if (index >= 0 || FieldName.size() < 2)
        return index;
    const QChar first = FieldName.front();
    const QChar last = FieldName.back();
    const bool enclosed = (first == u'"' && last == u'"') || (first == u'`' && last == u'`') ||
                          (first == u'[' && last == u']');
    if (!enclosed)
        return -1;
    const QString inner = FieldName.mid(1, FieldName.size() - 2);
    for (int i = 0; i < defs.Count(); ++i)
        if (rtl::SameText(defs.Items(i).Name, inner))
            return i;
    return -1;
}

QString BlobFieldToString(const rtl::TDataSet& Dataset, const rtl::TField& Field)
{
    std::unique_ptr<rtl::TStream> stream = Dataset.CreateBlobStream(Field);
    // Rewound first, so that reading Size() bytes covers the whole blob wherever the new stream
    // stood.
    stream->SetPosition(0);
    return rtl::StringFromAnsi(stream->ReadBytes(stream->Size()));
}
