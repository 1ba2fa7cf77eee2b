/*
 * Maps database kinds, engines, name kinds, connection parameters and field types to and from
 * their stored texts, and carries column definitions between memory, streams and SQL. The lookups
 * run over constant tables, several of them indexed by enum ordinal, and the classification
 * functions compare ordinals, so the tables, the range tests and the enumerations must change
 * together. Column definitions are published through class information that the component streamer
 * reads; TxrColDefs saves and loads itself by way of a temporary TxrColDefsWrapper. The last part
 * turns sequence options and column defaults into SQL text, with SQLStringLiteral doing the
 * escaping.
 */
#include "xrcommon/xrTypes.h"

#include "platform/components/ComponentStreaming.h"
#include "platform/output/OutputFile.h"
#include "platform/rtl/rtlStrUtils.h"
#include "platform/rtl/rtlStreams.h"
#include "platform/rtl/rtlStringList.h"
#include "xrcommon/xrIdentifierQuoting.h"

#include <QRegularExpression>
#include <array>
#include <initializer_list>

using enum rtl::TFieldType;

namespace {

// One row per TDBDrv value. DBDrvToStr reads code, DBDrvToDisplayName reads display, and
// StrToDBDrv compares against code and alsoRead. Since StrToDBDrv upper-cases its input and
// removes spaces and hyphens, code and alsoRead must be written in that form or they can't match.
struct DBDrvTexts {
    const char* code;
    const char* display;
    // An initializer_list only refers to its elements, so rows have to be brace-initialised in
    // place, as in the table below, for the texts to live as long as the row.
    std::initializer_list<const char*> alsoRead;
};

// Indexed by ordinal; the stored format of templates and saved connections.
const std::array<DBDrvTexts, DBDrvCount> dbDrvTable{{
    {"DBSTD", "STANDARD", {"STANDARD", "BDESTANDARD"}},
    {"", "", {}},
    {"DBASE", "dBase", {"DBF"}},
    {"PARADOX", "Paradox", {"DB"}},
    {"TEXT", "ASCII", {}},
    {"TEXT", "Text", {"TXT"}},
    {"HTML", "HTML", {"HTM"}},
    {"SQL", "", {"INSERT", "BDE", "LOCALSQL", "BDELOCALSQL"}},
    {"ACCESS", "Microsoft Access",
     {"JET", "MDB", "ACCDB", "MSACCESS", "MICROSOFTACCESS", "MICROSOFTACCESSJET", "MSACC"}},
    {"INTERBASE", "Interbase", {"INTRBASE", "IB"}},
    {"FIREBIRD", "Firebird", {"FB"}},
    {"POSTGRESQL", "PostgreSQL", {"POSTGRES", "PG"}},
    {"REDSHIFT", "Amazon Redshift", {}},
    {"INGRES", "Ingres", {}},
    {"SQLBASE", "SQLBase", {}},
    {"PERVASIVE", "Pervasive PSQL", {}},
    {"ORACLE", "Oracle", {"ORA"}},
    {"SQLSERVER", "SQL Server", {"MSSQL"}},
    {"SQLSERVERCOMPACT", "", {}},
    {"MYSQL", "MySQL", {}},
    {"", "", {}},
    {"SYBASE", "Sybase", {}},
    {"INFORMIX", "Informix", {"INFX"}},
    {"DB2", "DB2", {}},
    {"SQLITE", "SQLite", {}},
    {"DBISAM", "", {}},
    {"ABSOLUTEDATABASE", "", {"ABSOLUTEDB"}},
    {"TERADATA", "", {}},
    {"SQLANYWHERE", "SQL Anywhere", {"ADAPTIVESERVERANYWHERE", "ASA"}},
    {"ADVANTAGE", "Advantage Database Server", {"ADVANTAGEDATABASESERVER", "ADS"}},
    {"LOTUS", "Lotus", {}},
    {"XLSX", "Microsoft Excel", {}},
    {"EXCELXML", "", {}},
    {"EXCEL", "Microsoft Excel", {"XLS"}},
    {"EXCELINSTANCE", "", {}},
    {"SYLK", "", {}},
    {"ODS", "ODS", {}},
    {"WORDINSTANCE", "", {}},
    {"XML", "XML", {}},
    {"CSV", "CSV", {}},
    {"DBASE", "dBase", {}},
    {"FOXPRO", "FoxPro", {}},
    {"VISUALFOXPRO", "Visual FoxPro", {}},
    {"RTF", "RTF", {}},
    {"PDF", "PDF", {}},
    {"JSON", "JSON", {}},
    {"CUSTOM", "CUSTOM", {}},
}};

// Indexed by TDbEngine ordinal, the last entry being dbtUnknown. StrToDbEngine doesn't search this
// array, so a text changed here also has to be accepted there.
const std::array<const char*, 6> dbEngineTexts{"ADO", "FD", "Interbase", "BDE", "FileSystem", ""};
// Indexed by TDbKind ordinal. StrToDbKind searches these same texts but leaves out the empty one
// of dntUnknown.
const std::array<const char*, 5> dbKindTexts{"File", "Folder", "Alias", "ConnectionString", ""};

// Indexed by ordinal; nullptr for the values that are never written as a key.
const std::array<const char*, ConnectionParameterCount> connectionParameterTexts{
    "", "Database", "Server", "Port", "ApplicationName", "CharacterSet", "User_Name",
    "Password", "OSAuthent", "Compress", "PassKey", "VendorLib", "VendorHomePath", "Protocol",
    "AuthMode", "SystemDB", "ReadOnly", "OpenMode", "StringFormat", "SharedCache",
    "LockingMode", "Synchronous", "ForeignKeys", "GUIDFormat", "DateTimeFormat", "Extensions",
    "SQLiteAdvanced", "MetaDefCatalog", "BusyTimeout", "Encrypt", nullptr, "DriverID", "Name",
    nullptr, "DatabaseType", "DatabaseEngine", "DatabaseKind", "ConnectionString", "TableNames",
    nullptr, "SQLFiles", "ReportFiles", "SpecificFormat", "ScriptSeparator", "Temporary",
    "UnknownFormat", "DataSource"};

// Pairs a field type with a text. One table is searched by type and the other by name, so a type
// may occur repeatedly in the second, as ftString does for string and varchar.
struct FieldTypeName {
    TFieldType type;
    const char* name;
};

// Searched by type, so the order of rows is free. ftUnknown and ftCursor have no row and come out
// as "Unknown". These are texts for FieldTypeToStr, not the identifiers used for streaming:
// ftOraInterval is "Interval" here and "ftOraInterval" there.
const FieldTypeName fieldTypeNames[] = {
    {ftString, "String"}, {ftSmallint, "SmallInt"}, {ftInteger, "Integer"}, {ftWord, "Word"},
    {ftBoolean, "Boolean"}, {ftFloat, "Float"}, {ftCurrency, "Currency"}, {ftBCD, "BCD"},
    {ftDate, "Date"}, {ftTime, "Time"}, {ftDateTime, "DateTime"}, {ftBytes, "Bytes"},
    {ftVarBytes, "VarBytes"}, {ftAutoInc, "AutoInc"}, {ftBlob, "Blob"}, {ftMemo, "Memo"},
    {ftGraphic, "Graphic"}, {ftFmtMemo, "FmtMemo"}, {ftParadoxOle, "ParadoxOle"},
    {ftDBaseOle, "DBaseOle"}, {ftTypedBinary, "TypedBinary"}, {ftFixedChar, "FixedChar"},
    {ftWideString, "WideString"}, {ftLargeint, "LargeInt"}, {ftADT, "ADT (abstract)"},
    {ftArray, "Array"}, {ftReference, "Reference"}, {ftDataSet, "DataSet"}, {ftOraBlob, "OraBlob"},
    {ftOraClob, "OraClob"}, {ftVariant, "Variant"}, {ftInterface, "Interface"},
    {ftIDispatch, "IDispatch"}, {ftGuid, "Guid"}, {ftTimeStamp, "TimeStamp"}, {ftFMTBcd, "FMTBcd"},
    {ftFixedWideChar, "FixedWideChar"}, {ftWideMemo, "WideMemo"},
    {ftOraTimeStamp, "OraTimeStamp"}, {ftOraInterval, "Interval"}, {ftLongWord, "LongWord"},
    {ftShortint, "Shortint"}, {ftByte, "Byte"}, {ftExtended, "Extended"},
    {ftConnection, "Connection"}, {ftParams, "Params"}, {ftStream, "Stream"},
    {ftTimeStampOffset, "TimeStampOffset"}, {ftObject, "Object"}, {ftSingle, "Single"},
};

// Whole-name SQL types that map to one field type whatever the database kind
// (rules 2 to 10 and 12 to 19 of the mapping; the kind-dependent rules run first).
const FieldTypeName sqlTypeNames[] = {
    {ftString, "string"}, {ftString, "varchar"}, {ftString, "character varying"},
    {ftString, "varchar2"}, {ftWideString, "nvarchar"}, {ftWideString, "nvarchar2"},
    {ftSmallint, "smallint"}, {ftSmallint, "tinyint"}, {ftInteger, "integer"}, {ftInteger, "int"},
    {ftWord, "word"}, {ftBoolean, "boolean"}, {ftBoolean, "logical"}, {ftBoolean, "yesno"},
    {ftFloat, "float"}, {ftFloat, "number"}, {ftFloat, "numeric"}, {ftFloat, "decimal"},
    {ftFloat, "double precision"}, {ftCurrency, "currency"}, {ftCurrency, "money"},
    {ftBCD, "bcd"}, {ftDate, "date"}, {ftTime, "time"}, {ftDateTime, "datetime"},
    {ftBytes, "bytes"}, {ftVarBytes, "varbytes"}, {ftVarBytes, "bytea"}, {ftVarBytes, "tinyblob"},
    {ftAutoInc, "autoinc"}, {ftAutoInc, "counter"}, {ftAutoInc, "serial"},
    {ftAutoInc, "bigserial"}, {ftAutoInc, "smallserial"}, {ftBlob, "blob"}, {ftMemo, "memo"},
    {ftGraphic, "graphic"}, {ftFmtMemo, "fmtmemo"}, {ftParadoxOle, "paradoxole"},
    {ftDBaseOle, "dbaseole"}, {ftTypedBinary, "typedbinary"}, {ftFixedChar, "fixedchar"},
    {ftFixedChar, "char"}, {ftFixedWideChar, "nchar"}, {ftWideString, "widestring"},
    {ftWideString, "tinytext"}, {ftLargeint, "largeint"}, {ftLargeint, "bigint"}, {ftADT, "adt"},
    {ftArray, "array"}, {ftReference, "reference"}, {ftDataSet, "dataset"},
    {ftOraBlob, "orablob"}, {ftOraClob, "oraclob"}, {ftOraClob, "clob"}, {ftWideMemo, "nclob"},
    {ftVariant, "variant"}, {ftInterface, "interface"}, {ftIDispatch, "idispatch"},
    {ftGuid, "guid"}, {ftFMTBcd, "fmtbcd"}, {ftFixedWideChar, "fixedwidechar"},
    {ftWideMemo, "widememo"}, {ftOraTimeStamp, "oratimestamp"}, {ftOraInterval, "interval"},
    {ftLongWord, "longword"}, {ftShortint, "shortint"}, {ftByte, "byte"},
    {ftExtended, "extended"}, {ftConnection, "connection"}, {ftParams, "params"},
    {ftStream, "stream"}, {ftObject, "object"}, {ftSingle, "single"},
};

// Compared with the whole lower-cased name, so entries must be lower case. The kind-dependent
// answers, such as tinyint for MySQL, are given in SQLTypeTakesSize and not here.
const char* const typesWithoutSize[] = {
    "box", "bfile", "bytea", "json", "xml", "xmltype", "counter", "int", "integer", "smallint",
    "bigint", "tinyint", "cidr", "circle", "date", "inet", "line", "lseg", "macaddr", "money",
    "path", "point", "polygon", "real", "uuid", "tsquery", "tsvector"};

// Used where the members of a group are not neighbours in TDBDrv; neighbours are tested with
// inRange.
bool isIn(TDBDrv drv, std::initializer_list<TDBDrv> set)
{
    for (TDBDrv d : set)
        if (d == drv)
            return true;
    return false;
}

// Both ends are included. The answer depends on the declaration order of TDBDrv, so a kind
// inserted between two others silently joins every range that spans its place.
bool inRange(TDBDrv drv, TDBDrv first, TDBDrv last)
{
    return drv >= first && drv <= last;
}

// "mediumblob", "longblob": the word blob, not at the start of the name.
bool hasInnerBlob(const QString& name)
{
    // The search starts at index 1, so "longblob" is found at 4, while "blob" and "blob sub_type
    // 0" give -1.
    return name.indexOf(QStringLiteral("blob"), 1) >= 0;
}

} // namespace

// ddUnknown and ddMariaDB yield an empty text. The round trip through StrToDBDrv isn't exact for
// every kind: ddASCII is written as "TEXT" and read back as ddTXT.
QString DBDrvToStr(TDBDrv Drv)
{
    // TDBDrv is an unscoped enum over int, so a cast can produce a value outside the table; both
    // ends are checked before indexing.
    if (Drv < 0 || Drv >= DBDrvCount)
        return QString();
    return QString::fromLatin1(dbDrvTable[Drv].code);
}

// Several valid kinds, ddSQL and ddTeradata among them, have an empty display name, so an empty
// result doesn't prove that the kind is out of range.
QString DBDrvToDisplayName(TDBDrv Drv)
{
    if (Drv < 0 || Drv >= DBDrvCount)
        return QString();
    return QString::fromLatin1(dbDrvTable[Drv].display);
}

// Accepts codes and their aliases in any letter case. For example, " ms-sql " becomes "MSSQL", an
// alias of ddMSSQL, and "Microsoft Access" becomes "MICROSOFTACCESS", an alias of ddACCESS. A
// display name is recognised only if its squeezed form is listed; anything else gives ddUnknown.
TDBDrv StrToDBDrv(const QString& Text)
{
    QString key = rtl::UpperCase(rtl::Trim(Text));
    key.remove(u' ');
    key.remove(u'-');
    if (key.isEmpty())
        return ddUnknown;
    // Rows are tried in ordinal order, code before aliases, so a text listed for two kinds would
    // go to the lower ordinal.
    for (int i = 0; i < DBDrvCount; ++i) {
        // ddASCII and ddDBASESimple share their code texts with ddTXT and ddDBASE,
        // which are the kinds those texts read back as.
        if (i != ddASCII && i != ddDBASESimple && key == QLatin1String(dbDrvTable[i].code))
            return static_cast<TDBDrv>(i);
        for (const char* alias : dbDrvTable[i].alsoRead)
            if (key == QLatin1String(alias))
                return static_cast<TDBDrv>(i);
    }
    return ddUnknown;
}

QString DbEngineToStr(TDbEngine Engine)
{
    if (Engine < 0 || Engine > dbtUnknown)
        return QString();
    return QString::fromLatin1(dbEngineTexts[Engine]);
}

// The text is upper-cased but not trimmed, so " ADO" gives dbtUnknown. Both the written texts
// ("FD", "Interbase") and the longer or shorter forms ("FireDAC", "IB") are read.
TDbEngine StrToDbEngine(const QString& Text)
{
    const QString key = rtl::UpperCase(Text);
    if (key == u"FILESYSTEM")
        return dbtFileSystem;
    if (key == u"FIREDAC" || key == u"FD")
        return dbtFireDAC;
    if (key == u"BDE")
        return dbtBDE;
    if (key == u"IB" || key == u"INTERBASE")
        return dbtIB;
    if (key == u"ADO")
        return dbtADO;
    return dbtUnknown;
}

QString DbKindToStr(TDbKind Kind)
{
    if (Kind < 0 || Kind > dntUnknown)
        return QString();
    return QString::fromLatin1(dbKindTexts[Kind]);
}

TDbKind StrToDbKind(const QString& Text)
{
    // dntUnknown is left out because its text is empty; an empty input reaches the final return
    // instead.
    for (TDbKind kind : {dntFolder, dntFile, dntAlias, dntConString})
        if (rtl::AnsiSameText(Text, QLatin1String(dbKindTexts[kind])))
            return kind;
    return dntUnknown;
}

QString ConnectionParameterToStr(TConnectionParameter Parameter)
{
    if (Parameter < 0 || Parameter >= ConnectionParameterCount)
        return QString();
    // A null entry marks a parameter without a key, such as cprNewPassword, and is turned into an
    // empty text here.
    const char* text = connectionParameterTexts[Parameter];
    return text ? QString::fromLatin1(text) : QString();
}

TConnectionParameter StrToConnectionParameter(const QString& Text)
{
    if (Text.isEmpty())
        return cprUnknown;
    // Starts after cprUnknown, whose text is empty, and passes over null entries. As a result
    // cprNewPassword, cprNameAlt and cprSchemaFiles can't be obtained from a text.
    for (int i = cprUnknown + 1; i < ConnectionParameterCount; ++i) {
        const char* key = connectionParameterTexts[i];
        if (key && rtl::AnsiSameText(Text, QLatin1String(key)))
            return static_cast<TConnectionParameter>(i);
    }
    return cprUnknown;
}

// Both arguments are changed only when a prefix is found, so the caller must set Kind to its
// default beforehand. For example, "<folder>C:\Data" becomes "C:\Data" with dntFolder, while
// "C:\Data" leaves Kind as it was. At most one prefix is removed.
void ExtractDbKindPrefix(QString& DatabaseName, TDbKind& Kind)
{
    // Every prefix ends in ">", so none is the beginning of another and the order of rows doesn't
    // matter, even for <CONSTR> and <CONSTRING>.
    static const struct {
        const char* prefix;
        TDbKind kind;
    } prefixes[] = {
        {"<FOLDER>", dntFolder},        {"<ALIAS>", dntAlias},         {"<DSN>", dntAlias},
        {"<ODBCDSN>", dntAlias},        {"<CONSTR>", dntConString},    {"<CONSTRING>", dntConString},
        {"<CONNECTIONSTRING>", dntConString}, {"<FILE>", dntFile},
    };
    // The upper-case copy serves only the comparison; the removal works on the original, so the
    // rest of the name keeps its letter case.
    const QString upper = rtl::UpperCase(DatabaseName);
    for (const auto& p : prefixes) {
        const QLatin1String prefix(p.prefix);
        if (upper.startsWith(prefix)) {
            DatabaseName.remove(0, prefix.size());
            Kind = p.kind;
            return;
        }
    }
}

QString FieldTypeToStr(TFieldType FieldType)
{
    for (const FieldTypeName& f : fieldTypeNames)
        if (f.type == FieldType)
            return QString::fromLatin1(f.name);
    return QStringLiteral("Unknown");
}

// The first matching rule wins, and the rules that depend on the kind stand before the general
// table. Names are compared whole except for the timestamp prefix, so "varchar(20)" gives
// ftUnknown: pass the bare type name, without a size.
TFieldType SQLTypeToFieldType(const QString& SQLType, TDBDrv Drv)
{
    const QString t = rtl::AnsiLowerCase(rtl::Trim(SQLType));
    const bool ibOrFb = Drv == ddIB || Drv == ddFB;
    if (t == u"text")
        return isIn(Drv, {ddPGSQL, ddRedshift, ddMYSQL}) ? ftMemo : ftString;
    // A prefix test, so forms such as "timestamp(6)" and "timestamp with time zone" are covered as
    // well.
    if (t.startsWith(QLatin1String("timestamp")))
        return ftTimeStamp;
    // For MySQL, "mediumblob" and "longblob" become ftBlob here. "tinyblob" is held back so that
    // it reaches the table, which maps it to ftVarBytes.
    if ((ibOrFb && t == u"blob sub_type 0") || (Drv == ddMYSQL && t != u"tinyblob" && hasInnerBlob(t)))
        return ftBlob;
    if ((ibOrFb && t == u"blob sub_type 1") ||
        (Drv == ddMYSQL && (t == u"mediumtext" || t == u"longtext")))
        return ftMemo;
    for (const FieldTypeName& f : sqlTypeNames)
        if (t == QLatin1String(f.name))
            return f.type;
    return ftUnknown;
}

// Answers true unless a rule denies it, so an unfamiliar type name counts as taking a size. The
// name is lower-cased but not trimmed; a surrounding blank would defeat the whole-name
// comparisons.
bool SQLTypeTakesSize(TDBDrv Drv, const QString& SQLType)
{
    const QString t = rtl::LowerCase(SQLType);
    // Has to come before the list, which contains tinyint and would answer false for MySQL too.
    if (Drv == ddMYSQL && t == u"tinyint")
        return true;
    // Substring tests that cover whole families: bool and boolean, and serial, bigserial and
    // smallserial.
    if (t.contains(QLatin1String("bool")) || t.contains(QLatin1String("serial")))
        return false;
    for (const char* name : typesWithoutSize)
        if (t == QLatin1String(name))
            return false;
    if (Drv == ddPGSQL && t == u"text")
        return false;
    // Plain "blob" is not caught by hasInnerBlob and so still takes a size for MySQL.
    if (Drv == ddMYSQL &&
        (hasInnerBlob(t) || t == u"tinytext" || t == u"mediumtext" || t == u"longtext"))
        return false;
    return true;
}

// Memo types are not included; QuoteDefaultValue adds them itself, so widening this set would
// affect both that function and its other callers.
bool IsStringFieldType(TFieldType FieldType)
{
    return FieldType == ftString || FieldType == ftFixedChar || FieldType == ftWideString ||
           FieldType == ftFixedWideChar;
}

bool IsSQLDBDrv(TDBDrv Drv)
{
    // ddACCESS stands just before ddIB and is therefore outside this range, although
    // IsDatabaseDBDrv accepts it.
    return inRange(Drv, ddIB, ddAdvantageDB);
}

bool IsDatabaseDBDrv(TDBDrv Drv)
{
    // Written as an exclusion, so a kind appended to TDBDrv counts as a database unless it is
    // added here. What remains is ddACCESS to ddAdvantageDB, ddFoxPro, ddVFoxPro, ddJSON and
    // ddCustom.
    return !(inRange(Drv, ddBdeStd, ddSQL) || inRange(Drv, ddLotus, ddDBASESimple) ||
             Drv == ddRTF || Drv == ddPDF);
}

// Not the opposite of IsDatabaseDBDrv: ddBdeStd, ddDBASE and ddPDOX answer false to both.
bool IsReadOnlyDBDrv(TDBDrv Drv)
{
    return isIn(Drv, {ddUnknown, ddASCII, ddTXT, ddHTML, ddSQL, ddRTF, ddPDF}) ||
           inRange(Drv, ddLotus, ddDBASESimple);
}

bool DBDrvNeedsUserName(TDBDrv Drv)
{
    return IsDatabaseDBDrv(Drv) && Drv != ddACCESS && Drv != ddSQLite;
}

bool DBDrvHasSchemas(TDBDrv Drv)
{
    return isIn(Drv, {ddPGSQL, ddRedshift, ddORA, ddMSSQL, ddMYSQL, ddDB2});
}

// SQLite runs WITH queries since 3.8.3 and Firebird since 2.1.
bool DBDrvSupportsWithClause(TDBDrv Drv)
{
    return isIn(Drv, {ddPGSQL, ddRedshift, ddORA, ddMSSQL, ddMYSQL, ddDB2, ddSQLAnywhere, ddSQLite, ddFB});
}

bool DBDrvHasColumnComments(TDBDrv Drv)
{
    return isIn(Drv, {ddPGSQL, ddRedshift, ddORA, ddMSSQL, ddMYSQL});
}

// Kinds named in neither test fall through to 1, for example ddORA, ddDB2, ddIB and ddFB. The
// range ends at ddCSV, so ddDBASESimple gets 1, the same as ddDBASE.
int GetIdentifierCase(TDBDrv Drv)
{
    if (isIn(Drv, {ddPGSQL, ddRedshift, ddMSSQL, ddMSSQLCE, ddMYSQL, ddSYBASE}))
        return 0;
    if (isIn(Drv, {ddPDOX, ddTXT, ddHTML, ddSQL, ddACCESS, ddSQLite, ddAdvantageDB, ddRTF, ddPDF,
                   ddJSON, ddCustom}) ||
        inRange(Drv, ddLotus, ddCSV))
        return 2;
    return 1;
}

TQuoteStyle GetIdentifierQuoteStyle(TDBDrv Drv, int ObjectKind)
{
    if (Drv == ddMYSQL)
        return qsBackQuotes;
    if (isIn(Drv, {ddHTML, ddACCESS, ddMSSQL}))
        return qsBrackets;
    // For the desktop kinds the style depends on ObjectKind: 0 gives brackets and other values
    // give double quotes. GetCommaSeparated passes 5 and so gets double quotes for ddExcel, but
    // brackets for ddACCESS, which the previous test has already settled.
    if (isIn(Drv, {ddDBASE, ddPDOX, ddTXT, ddExcelXlsx, ddExcel, ddDBASESimple, ddFoxPro}))
        return ObjectKind == 0 ? qsBrackets : qsDoubleQuotes;
    return qsDoubleQuotes;
}

// ---- TxrColDef ----------------------------------------------------------------------

namespace {

// The platform's identifiers of TFieldType, by ordinal: DataType streams as one of them.
const QStringList& fieldTypeIdentifiers()
{
    // The position in the list must equal the ordinal. Each piece of the literal except the last
    // ends in a blank; without it two names would fuse and all later ones would shift by one.
    static const QStringList names = QStringLiteral(
        "ftUnknown ftString ftSmallint ftInteger ftWord ftBoolean ftFloat ftCurrency ftBCD "
        "ftDate ftTime ftDateTime ftBytes ftVarBytes ftAutoInc ftBlob ftMemo ftGraphic "
        "ftFmtMemo ftParadoxOle ftDBaseOle ftTypedBinary ftCursor ftFixedChar ftWideString "
        "ftLargeint ftADT ftArray ftReference ftDataSet ftOraBlob ftOraClob ftVariant "
        "ftInterface ftIDispatch ftGuid ftTimeStamp ftFMTBcd ftFixedWideChar ftWideMemo "
        "ftOraTimeStamp ftOraInterval ftLongWord ftShortint ftByte ftExtended ftConnection "
        "ftParams ftStream ftTimeStampOffset ftObject ftSingle").split(u' ');
    // Checks only the number of names, not their order, and Q_ASSERT does nothing in builds with
    // QT_NO_DEBUG.
    Q_ASSERT(names.size() == ftSingle + 1);
    return names;
}

// The cast is unchecked. It holds because these accessors are registered solely in the class
// information of TxrColDef; using them for another class would be undefined behaviour.
TxrColDef& colDef(rtl::TPersistent& o)
{
    return static_cast<TxrColDef&>(o);
}

const TxrColDef& colDef(const rtl::TPersistent& o)
{
    return static_cast<const TxrColDef&>(o);
}

// A published property backed directly by a member; no default, so ordinals are
// always written and texts only when not empty.
rtl::TPropInfo textProperty(const char* name, QString TxrColDefFields::*member)
{
    rtl::TPropInfo p;
    p.Name = QLatin1String(name);
    p.Kind = rtl::TPropKind::String;
    // The member pointer is captured by value, so the accessor stays valid after textProperty has
    // returned.
    p.GetString = [member](const rtl::TPersistent& o) { return colDef(o).*member; };
    p.SetString = [member](rtl::TPersistent& o, const QString& v) { colDef(o).*member = v; };
    return p;
}

// One template serves integers, booleans and the enumeration, since each travels as a qint64.
// Setting casts back to V without a range check, and for a boolean any non-zero value becomes
// true.
template <class V>
rtl::TPropInfo ordinalProperty(const char* name, rtl::TPropKind kind, V TxrColDefFields::*member)
{
    rtl::TPropInfo p;
    p.Name = QLatin1String(name);
    p.Kind = kind;
    p.GetOrd = [member](const rtl::TPersistent& o) { return static_cast<qint64>(colDef(o).*member); };
    p.SetOrd = [member](rtl::TPersistent& o, qint64 v) { colDef(o).*member = static_cast<V>(v); };
    return p;
}

} // namespace

// Built once, on the first call, and then shared. The helpers take pointers to members of
// TxrColDefFields because the fields are declared in that base class.
const rtl::TClassInfo& TxrColDef::StaticClassInfo()
{
    using rtl::TPropKind;
    static const rtl::TClassInfo info = [] {
        rtl::TClassInfo i(QStringLiteral("TxrColDef"), &rtl::TCollectionItem::StaticClassInfo());
        // Held in a variable because its EnumNames must be filled in before the property is moved
        // into the class information.
        rtl::TPropInfo dataType = ordinalProperty("DataType", TPropKind::Enumeration, &TxrColDef::DataType);
        dataType.EnumNames = fieldTypeIdentifiers();
        // The AddProperty calls follow the order of the fields in TxrColDefFields, which is also
        // the streaming order. Property names are stored in the stream, so renaming one makes
        // existing streams unreadable for that property.
        i.AddProperty(textProperty("Name", &TxrColDef::Name));
        i.AddProperty(std::move(dataType));
        i.AddProperty(textProperty("SQLType", &TxrColDef::SQLType));
        i.AddProperty(textProperty("SQLTypeFull", &TxrColDef::SQLTypeFull));
        i.AddProperty(ordinalProperty("Size", TPropKind::Int32, &TxrColDef::Size));
        i.AddProperty(ordinalProperty("Scale", TPropKind::Int32, &TxrColDef::Scale));
        i.AddProperty(ordinalProperty("Required", TPropKind::Boolean, &TxrColDef::Required));
        i.AddProperty(textProperty("DefaultValue", &TxrColDef::DefaultValue));
        i.AddProperty(textProperty("Computed", &TxrColDef::Computed));
        i.AddProperty(ordinalProperty("ComputedStored", TPropKind::Boolean, &TxrColDef::ComputedStored));
        i.AddProperty(ordinalProperty("PrimaryFlag", TPropKind::Boolean, &TxrColDef::PrimaryFlag));
        i.AddProperty(textProperty("Comment", &TxrColDef::Comment));
        i.AddProperty(textProperty("Charset", &TxrColDef::Charset));
        i.AddProperty(textProperty("Collation", &TxrColDef::Collation));
        i.AddProperty(textProperty("IdentityType", &TxrColDef::IdentityType));
        i.AddProperty(textProperty("IdentityParams", &TxrColDef::IdentityParams));
        return i;
    }();
    return info;
}

TxrColDef::TxrColDef(rtl::TCollection* Collection) : rtl::TCollectionItem(Collection) {}

void TxrColDef::Assign(const rtl::TPersistent* Source)
{
    // The cast also gives null for a null Source, so that case goes to the base class along with
    // foreign classes.
    const auto* source = dynamic_cast<const TxrColDef*>(Source);
    if (!source) {
        rtl::TCollectionItem::Assign(Source);
        return;
    }
    if (source == this)
        return;
    rtl::TCollectionUpdate update(Collection());
    // Assigns only the TxrColDefFields part, so the item keeps its own collection and its place in
    // it.
    static_cast<TxrColDefFields&>(*this) = *source;
}

void TxrColDef::Assign(const rtl::TFieldDef& Source)
{
    AssignFieldDef(Source.Name, Source.DataType, Source.Size, Source.Required);
}

void TxrColDef::AssignFieldDef(const QString& FieldName, TFieldType FieldDataType, qint32 FieldSize,
                               bool FieldRequired)
{
    rtl::TCollectionUpdate update(Collection());
    // Replaces the whole record: fields not named here, such as Scale or Comment, go back to their
    // defaults and keep nothing of the earlier column. The temporary is complete before the
    // assignment, so FieldName may refer to this item's own Name.
    static_cast<TxrColDefFields&>(*this) =
        {.Name = FieldName, .DataType = FieldDataType, .Size = FieldSize, .Required = FieldRequired};
}

// ---- TxrColDefs ---------------------------------------------------------------------

const rtl::TClassInfo& TxrColDefs::StaticClassInfo()
{
    // No property is registered for DBDrv, so the kind is not streamed with the items.
    static const rtl::TClassInfo info(QStringLiteral("TxrColDefs"), &rtl::TCollection::StaticClassInfo());
    return info;
}

// A different ItemClass and Factory may be passed, but the factory must create TxrColDef or a
// class derived from it, because Add and GetItem cast without checking.
TxrColDefs::TxrColDefs(const rtl::TClassInfo& ItemClass, rtl::TCollectionItemFactory Factory)
    : rtl::TCollection(ItemClass, std::move(Factory))
{
}

TxrColDef* TxrColDefs::Add()
{
    return static_cast<TxrColDef*>(rtl::TCollection::Add());
}

// The returned item stays owned by the collection; the pointer is for further changes and must not
// be deleted by the caller.
TxrColDef* TxrColDefs::AddItem(const TxrColDefFields& Fields)
{
    TxrColDef* item = Add();
    static_cast<TxrColDefFields&>(*item) = Fields;
    return item;
}

TxrColDef* TxrColDefs::GetItem(int Index) const
{
    return static_cast<TxrColDef*>(Items(Index));
}

void TxrColDefs::Assign(const rtl::TPersistent* Source)
{
    const auto* source = dynamic_cast<const TxrColDefs*>(Source);
    if (!source) {
        rtl::TCollection::Assign(Source);
        return;
    }
    // Clearing first would empty a collection assigned to itself.
    if (source == this)
        return;
    // Opened before Clear so that emptying and refilling fall within one update of the collection.
    rtl::TCollectionUpdate update(this);
    // Pointers to the former items, as returned by Add, GetItem or ColDefByName, must not be used
    // after this.
    Clear();
    for (int i = 0; i < source->Count(); ++i)
        Add()->Assign(source->GetItem(i));
}

// Finished lines gather in result while line holds the current one. With LineSize 8 and the quoted
// names id, name and city, "id, " has 4 characters and goes on, "id, name, " has 10 and is ended,
// giving "id, name, ", CR LF, "city". A LineSize of 0 or less keeps everything on one line.
QString TxrColDefs::GetCommaSeparated(bool IncludeComputed, qint32 LineSize) const
{
    // Object kind 5 (a column) and no particular engine: desktop kinds quote columns
    // with double quotes.
    constexpr int columnObjectKind = 5;
    QString result;
    QString line;
    for (int i = 0; i < Count(); ++i) {
        const TxrColDef* item = GetItem(i);
        if (!IncludeComputed && !item->Computed.isEmpty())
            continue;
        // The separator is added only once a further name is known to follow, so the text never
        // ends in a comma or a line break, even if the last columns are computed and skipped.
        if (!line.isEmpty()) {
            line += QStringLiteral(", ");
            if (LineSize > 0 && line.size() >= LineSize) {
                result += line + QStringLiteral("\r\n");
                line.clear();
            }
        }
        line += QuoteIdentifier(item->Name, QString(), QString(), DBDrv, dbtUnknown, columnObjectKind);
    }
    return result + line;
}

// SQL Server refuses explicit values for an identity column unless IDENTITY_INSERT is on for the
// table. The answer depends on DBDrv, which the user of the collection must have set; with the
// default ddUnknown it is false.
bool TxrColDefs::NeedIdentityInsert() const
{
    if (DBDrv != ddMSSQL && DBDrv != ddMSSQLCE)
        return false;
    for (int i = 0; i < Count(); ++i)
        if (!rtl::Trim(GetItem(i)->IdentityType).isEmpty())
            return true;
    return false;
}

bool TxrColDefs::HasComputed() const
{
    for (int i = 0; i < Count(); ++i)
        if (!rtl::Trim(GetItem(i)->Computed).isEmpty())
            return true;
    return false;
}

// Ignores letter case and returns the first match, or nullptr if there is none, so callers must
// test the result. The name is not trimmed.
TxrColDef* TxrColDefs::ColDefByName(const QString& FieldName) const
{
    const QString wanted = rtl::AnsiUpperCase(FieldName);
    for (int i = 0; i < Count(); ++i)
        if (rtl::AnsiUpperCase(GetItem(i)->Name) == wanted)
            return GetItem(i);
    return nullptr;
}

void TxrColDefs::SaveToStream(rtl::TStream& S) const
{
    TxrColDefsWrapper wrapper;
    // SetColDefs takes a non-const pointer because loading needs one; the const_cast lets this
    // const method share the wrapper, which is used here only for writing.
    wrapper.SetColDefs(const_cast<TxrColDefs*>(this));
    rtl::WriteComponent(S, wrapper);
}

void TxrColDefs::LoadFromStream(rtl::TStream& S)
{
    // The stream is read into a separate collection, so if reading throws, the present items are
    // untouched. It is declared before the wrapper and therefore outlives it, as the wrapper only
    // points to it.
    TxrColDefs read;
    TxrColDefsWrapper wrapper;
    wrapper.SetColDefs(&read);
    rtl::ReadComponent(S, &wrapper);
    Assign(&read);
}

void TxrColDefs::SaveToFile(const QString& FileName) const
{
    rtl::TOutputFile stream(FileName);
    SaveToStream(stream);
    // Reached only if SaveToStream didn't throw, so an incomplete file is not committed.
    stream.Commit();
}

void TxrColDefs::LoadFromFile(const QString& FileName)
{
    rtl::TFileStream stream(FileName, rtl::TFileMode::fmOpenRead);
    LoadFromStream(stream);
}

// ---- TxrColDefsWrapper --------------------------------------------------------------

const rtl::TClassInfo& TxrColDefsWrapper::StaticClassInfo()
{
    static const rtl::TClassInfo info = [] {
        rtl::TClassInfo i(QStringLiteral("TxrColDefsWrapper"), &rtl::TComponent::StaticClassInfo(),
                          rtl::ComponentFactory<TxrColDefsWrapper>());
        // "ColDefs" is the property name written to the stream, so it has to stay the same for
        // stored definitions to be read again.
        rtl::TPropertyDeclarer<TxrColDefsWrapper>(i).Collection(QStringLiteral("ColDefs"),
                                                                 &TxrColDefsWrapper::ColDefs);
        return i;
    }();
    return info;
}

void InsertIntArrayItem(TIntArray& Items, int Index, qint32 Value)
{
    // The length itself is allowed: for two items, Index 2 appends and Index 3 throws.
    if (Index < 0 || Index > Items.size())
        throw EAssertionFailed(QStringLiteral("Index out of range in InsertIntArrayItem"));
    Items.insert(Index, Value);
}

// ---- SQL literals, sequence options and default literals ----------------------------

QString SQLStringLiteral(const QString& Text, TDBDrv Drv)
{
    const bool backslashEscapes = Drv == ddMYSQL || Drv == ddMariaDB || Drv == ddRedshift || Drv == ddPGSQL;
    // Without a backslash the plain form is the same for every kind, so PostgreSQL gets its E
    // prefix only when it is needed.
    if (!backslashEscapes || !Text.contains(u'\\'))
        return rtl::QuotedStr(Text);
    // For example, C:\it's becomes 'C:\\it''s' for MySQL and E'C:\\it''s' for PostgreSQL.
    const QString quoted = rtl::QuotedStr(QString(Text).replace(u'\\', QStringLiteral("\\\\")));
    return Drv == ddPGSQL ? u'E' + quoted : quoted;
}

namespace {

// Ties an option's name to its field so that testing, writing and parsing can loop over one table.
// A new option needs a row there, and also its own handling in SequenceOptionsToDDL, which
// addresses the fields directly.
struct TSequenceOptionName {
    const char16_t* name;
    QString TSequenceOptions::*member;
};

// The options in the order every text and clause writes them.
constexpr TSequenceOptionName sequenceOptionNames[] = {
    {u"MINVALUE", &TSequenceOptions::MinValue}, {u"MAXVALUE", &TSequenceOptions::MaxValue},
    {u"INCREMENT", &TSequenceOptions::Increment}, {u"START", &TSequenceOptions::Start},
    {u"RESTART", &TSequenceOptions::Restart},   {u"CACHE", &TSequenceOptions::Cache},
    {u"ORDER", &TSequenceOptions::Order},       {u"CYCLE", &TSequenceOptions::Cycle},
};

// The comparison is exact: an empty text or "N" means no, and any other text means yes.
bool isYes(const QString& flag)
{
    return !flag.isEmpty() && flag != u"N";
}

} // namespace

bool TSequenceOptions::IsEmpty() const
{
    for (const TSequenceOptionName& option : sequenceOptionNames)
        if (!(this->*option.member).isEmpty())
            return false;
    return true;
}

// With the separator " = ", an Increment of 5 and a Start of 10 give "INCREMENT = 5, START = 10".
// Values are written unescaped, so one that contained a comma would be split when read back.
QString SequenceOptionsToStr(const TSequenceOptions& Options, const QString& Separator, bool LineBreaks)
{
    QString result;
    for (const TSequenceOptionName& option : sequenceOptionNames) {
        const QString& value = Options.*option.member;
        if (value.isEmpty())
            continue;
        if (!result.isEmpty())
            result += LineBreaks ? QStringLiteral("\r\n") : QStringLiteral(", ");
        result += QString::fromUtf16(option.name) + Separator + value;
    }
    return result;
}

// Each item is split at its first "=". Unknown names are ignored, and an item without "=" leaves
// its option empty. Names are not trimmed here, so a direct caller must pass items without blanks
// around the name.
TSequenceOptions ParseSequenceOptionList(const rtl::TStringList& Items)
{
    TSequenceOptions options;
    for (int i = 0; i < Items.Count(); ++i) {
        const QString& item = Items[i];
        const qsizetype eq = item.indexOf(u'=');
        const QString name = (eq < 0 ? item : item.left(eq)).toUpper();
        for (const TSequenceOptionName& option : sequenceOptionNames) {
            QString& value = options.*option.member;
            // The first non-empty value wins: "START=" followed by "START=5" gives 5, while
            // "START=3" followed by "START=5" keeps 3.
            if (name == QStringView(option.name) && value.isEmpty())
                value = eq < 0 ? QString() : item.mid(eq + 1);
        }
    }
    return options;
}

TSequenceOptions StrToSequenceOptions(const QString& Text)
{
    if (Text.trimmed().isEmpty())
        return {};
    rtl::TStringList items;
    // Removing the blanks turns "INCREMENT = 5, START = 10" into "INCREMENT=5,START=10", so that
    // each option stays one item when the comma text is split.
    items.SetCommaText(QString(Text).remove(u' '));
    return ParseSequenceOptionList(items);
}

QString SequenceOptionsToDDL(const QString& Text, TDBDrv Drv)
{
    TSequenceOptions options;
    // SQL Server's clause for an empty text is "1, 1". Other kinds get an empty clause in that
    // case through the IsEmpty test below.
    if (Drv == ddMSSQL && Text.isEmpty()) {
        options.Increment = QStringLiteral("1");
        options.Start = QStringLiteral("1");
    } else {
        options = StrToSequenceOptions(Text);
    }
    if (options.IsEmpty())
        return {};
    QStringList items;
    auto add = [&](const char* word, const QString& value) {
        if (!value.isEmpty())
            items << QLatin1String(word) + value;
    };
    switch (Drv) {
    case ddFB:
        // Only these two options are written for Firebird; if neither is given the clause is
        // empty, even when others such as INCREMENT are set.
        add("START WITH ", options.Start);
        add("RESTART WITH ", options.Restart);
        return items.join(u' ');
    case ddMSSQL:
        // Start comes first, then the step, each defaulting to 1: "START=10, INCREMENT=5" gives
        // "10, 5", and "START=10" alone gives "10, 1".
        return FirstNonEmpty(options.Start, QStringLiteral("1")) + QStringLiteral(", ") +
               FirstNonEmpty(options.Increment, QStringLiteral("1"));
    case ddMYSQL:
        return {};
    default:
        break;
    }
    add("MINVALUE ", options.MinValue);
    add("MAXVALUE ", options.MaxValue);
    add("INCREMENT BY ", options.Increment);
    add("START WITH ", options.Start);
    if (Drv == ddPGSQL)
        add("RESTART WITH ", options.Restart);
    // Written even if the text says nothing about cycling. "START=10, INCREMENT=5" gives
    // "INCREMENT BY 5 START WITH 10 NO CYCLE" for PostgreSQL, and "INCREMENT BY 5 START WITH 10
    // NOCYCLE NOORDER" for Oracle.
    items << (isYes(options.Cycle) ? QStringLiteral("CYCLE")
                                   : (Drv == ddORA ? QStringLiteral("NOCYCLE") : QStringLiteral("NO CYCLE")));
    if (Drv == ddORA || Drv == ddDB2)
        items << (isYes(options.Order) ? QStringLiteral("ORDER") : QStringLiteral("NOORDER"));
    add("CACHE ", options.Cache);
    return items.join(u' ');
}

namespace {

// An InterBase or Firebird default that the server reads as a value of its own, not as
// the text of its letters: a context variable it takes after DEFAULT (those of the time
// also with a precision), a truth value, a number (007 gives a character column "7",
// 1e1 "10.00000000000000"), or a literal in a form of its own (a typed date, a
// hexadecimal or Q-quoted string, a string behind a character set introducer, which
// Firebird stores in hexadecimal). Quoted, a character column's copy would get the
// letters instead of the value.
bool isIBFamilyValueDefault(const QString& Default)
{
    // Compiled once, on the first call, and reused for every later default.
    static const QRegularExpression value = [] {
        // A quoted string in which a doubled quote stands for one, so the match can't stop in the
        // middle of a text such as 'it''s'.
        const QString string = QStringLiteral(R"('(?:[^']|'')*')");
        const QString introducer = QStringLiteral(R"(_[A-Z0-9_$]+\s*)");
        const QString maybeIntroduced = QStringLiteral("(?:") + introducer + QStringLiteral(")?");
        const QStringList forms{
            QStringLiteral("USER|CURRENT_USER|CURRENT_ROLE|CURRENT_CONNECTION|CURRENT_TRANSACTION|CURRENT_DATE"),
            QStringLiteral(R"((?:CURRENT_TIME|CURRENT_TIMESTAMP|LOCALTIME|LOCALTIMESTAMP)(?:\s*\(\s*\d+\s*\))?)"),
            QStringLiteral("TRUE|FALSE|UNKNOWN"),
            QStringLiteral(R"((?:-\s*)?(?:0X[0-9A-F]+|(?:\d+\.?\d*|\.\d+)(?:E[+-]?\d+)?))"),
            QStringLiteral(R"((?:DATE|TIME|TIMESTAMP)\s*)") + string,
            introducer + string,
            maybeIntroduced + QStringLiteral("X'[0-9A-F]*'"),
            // Q'{...}', Q'[...]', Q'(...)', Q'<...>', or Q'!...!' with any other delimiter,
            // a blank or a line break too.
            maybeIntroduced + QStringLiteral(R"(Q'(?:\{.*\}|\[.*\]|\(.*\)|<.*>|([^'])(?:.*)\1)')"),
        };
        // The group makes the surrounding blanks apply to every form, not just the first and last.
        // It must stay non-capturing, like the others: the \1 of the Q-quoted form counts
        // capturing groups over the whole pattern.
        const QString pattern = QStringLiteral(R"(\s*(?:)") + forms.join(u'|') + QStringLiteral(R"()\s*)");
        // Anchoring requires the entire default to be one of the forms, so 007 matches and 007x
        // doesn't. The dot matches line breaks too because a Q-quoted string may contain them.
        return QRegularExpression(QRegularExpression::anchoredPattern(pattern),
                                  QRegularExpression::CaseInsensitiveOption |
                                      QRegularExpression::DotMatchesEverythingOption);
    }();
    return value.match(Default).hasMatch();
}

} // namespace

QString QuoteDefaultValue(const QString& Default, TFieldType FieldType, const QString& SQLType, TDBDrv Drv,
                          TDefaultOrigin Origin)
{
    // The NULL keyword stays the keyword whatever the column's type: quoted, a
    // character column's default would become the four letters. Another dialect's
    // number is no Firebird value: MySQL's reader gives a text '007' as 007.
    if (Default.isEmpty() || IsEnclosedBy(Default, u'\'') ||
        Default.trimmed().compare(u"NULL", Qt::CaseInsensitive) == 0 ||
        ((Drv == ddIB || Drv == ddFB) && Origin == TDefaultOrigin::OwnCatalog && isIBFamilyValueDefault(Default)))
        return Default;
    const QString type = SQLType.toUpper();
    // Listed separately because IsStringFieldType leaves memo types out.
    const bool memo = FieldType == ftMemo || FieldType == ftFmtMemo || FieldType == ftOraClob || FieldType == ftWideMemo;
    // The type name is consulted as well as the field type, so "varchar(20)" is quoted even when
    // FieldType is ftUnknown. If the type tells nothing, the value decides: abc is quoted and 42
    // is not. For a varchar column, 007 stays 007 for Firebird from its own catalog, but becomes
    // '007' when it comes from another dialect.
    const bool quote = IsStringFieldType(FieldType) || memo || type.contains(u"CHAR") ||
                       (Drv == ddMYSQL && type.contains(u"ENUM")) ||
                       (FieldType == ftUnknown && !IsNumeric(Default, true));
    return quote ? SQLStringLiteral(Default, Drv) : Default;
}
