/*
 * Reads, edits and builds ADO connection strings as text, and works out which kind of database
 * they lead to. Lookups search for a key and take the value up to a separator; several readers
 * first replace a "FILE NAME=" string by the one its data-link file holds. Builders turn a
 * database file's extension into an ODBC or OLE DB string, and a translation step rewrites ADO
 * strings for ODBC. Driver names, provider names and paths end up in DBDrvFromText to be
 * classified, and the table check chooses its method by that result.
 */
#include "database/xrADOUtils.h"

#include "database/xrConnectionComponents.h"
#include "database/xrDBObjectList.h"
#include "database/xrMetadata.h"
#include "database/xrODBCUtils.h"
#include "platform/rtl/rtlEncoding.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlRegularFile.h"
#include "platform/rtl/rtlStrUtils.h"
#include "platform/rtl/rtlStringList.h"
#include "xrcommon/myutils.h"
#include "xrcommon/xrStrUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVector>

namespace {

const QString DataLinkKey = QStringLiteral("FILE NAME=");
constexpr int MaxDataLinkName = 260;
// A data-link file holds one short string; anything larger is not one.
constexpr qint64 MaxDataLinkSize = 1024 * 1024;

// A plain search for the first occurrence, so callers pass the key with its "=": without it a
// value holding the same word would match too.
qsizetype findKey(const QString& text, const QString& key, qsizetype from = 0)
{
    return text.indexOf(key, from, Qt::CaseInsensitive);
}

bool containsKey(const QString& text, const QString& key)
{
    return findKey(text, key) >= 0;
}

// The length of the value that starts at Start: up to the first ";" or, when none
// follows, the first double quote; -1 when neither follows. Span limits the search.
qsizetype valueLength(const QString& text, qsizetype start, qsizetype span)
{
    // A span of -1 takes all the rest. The result counts from start: in "PWD=abc;X=1" with start 4
    // it is 3.
    const QString rest = text.mid(start, span);
    qsizetype end = rest.indexOf(u';');
    if (end < 0)
        end = rest.indexOf(u'"');
    return end;
}

// The value reader of the user and password services: the terminator is looked for
// only within 255 characters, and enclosing quotes stay.
QString shortValue(const QString& text, const QString& key)
{
    const qsizetype at = findKey(text, key);
    if (at < 0)
        return QString();
    const qsizetype start = at + key.size();
    const qsizetype length = valueLength(text, start, 255);
    // A value without a terminator counts as absent: "UID=joe;" gives joe, "UID=joe" gives an
    // empty string.
    return length < 0 ? QString() : text.mid(start, length);
}

// Puts Value in under Key: in place of the current value, or as a new item at the end
// (before a closing double quote, which moves behind it).
void putConStrValue(QString& text, const QString& key, const QString& value)
{
    const qsizetype at = findKey(text, key);
    if (at >= 0) {
        const qsizetype start = at + key.size();
        const qsizetype length = valueLength(text, start, 255);
        // Length 0 is a key with an empty value, where there is nothing to remove.
        // SetConStrUserPassword sees to it that the text ends with ";" or a quote before it calls
        // this, so the last value has a terminator.
        if (length > 0)
            text.remove(start, length);
        text.insert(start, value);
        return;
    }
    // An empty value empties an existing key, above, but does not add a missing one.
    if (value.isEmpty())
        return;
    // Adding UID= with joe to a text written as "DSN=a" in quotes gives "DSN=a;UID=joe;" with the
    // quotes still around the whole.
    if (text.endsWith(u'"')) {
        text.chop(1);
        if (!text.endsWith(u';'))
            text += u';';
        text += key + value + QStringLiteral(";\"");
    } else {
        // Needs a text that already ends with ";", or the new key would run into the last value;
        // SetConStrUserPassword adds it beforehand.
        text += key + value + u';';
    }
}

QString readDataLinkFile(QString fileName)
{
    // Paths from templates may use "\" as separator.
    fileName.replace(u'\\', u'/');
    QFile file;
    // The size is checked before the read, so an oversized file is not loaded into memory. Failure
    // gives an empty string, the same answer as a file without a string line.
    if (!rtl::OpenRegularFile(file, fileName) || file.size() > MaxDataLinkSize)
        return QString();
    // A data-link file is a UTF-16 text: a section line, a comment line, then the string.
    const QString text = rtl::DecodeText(file.readAll());
    for (const QString& raw : text.split(u'\n')) {
        // Trimming also takes off the "\r" that Windows line ends leave after the split at "\n".
        const QString line = raw.trimmed();
        if (!line.isEmpty() && !line.startsWith(u';') && !line.startsWith(u'['))
            return line;
    }
    return QString();
}

// True when the key found at this place begins an item and is not the tail of a longer word:
// "PWD=" inside "MyPWD=x" is refused. The test for 0 comes first because there is no character
// before the start.
bool isItemStart(const QString& text, qsizetype at)
{
    return at == 0 || text[at - 1] == u';' || text[at - 1] == u'"';
}

// Trims twice, outside the quotes and inside them, so that a quoted value with inner blanks still
// compares equal to a plain one.
QString trimUnquoted(const QString& text)
{
    QString value = rtl::Trim(text);
    if (IsDoubleQuoted(value))
        value = rtl::Trim(RemoveDoubleQuotes(value));
    return value;
}

// The installed Jet ISAM format that a Jet string names: in the string right after or
// before a ";", or in its extended properties.
QString jetFormatIn(const QString& connectionString, const QStringList& formats)
{
    const QString text = connectionString.toLower();
    const QString properties = trimUnquoted(GetConStrValue(connectionString, QStringLiteral("Extended Properties="))).toLower();
    for (const QString& format : formats) {
        const QString name = format.toLower();
        const qsizetype inText = text.indexOf(name);
        // The raw text needs a ";" on one side of the name only. Just the first occurrence is
        // looked at.
        if (inText >= 0 && ((inText > 0 && text[inText - 1] == u';') ||
                            (inText + name.size() < text.size() && text[inText + name.size()] == u';')))
            return format;
        // Here the name has to be a whole item: the entire properties, the first item, or one
        // between separators. A miss gives -1, which the comparisons with 0 below rule out, so the
        // end computed from it does no harm.
        const qsizetype inProperties = properties.indexOf(name);
        const qsizetype end = inProperties + name.size();
        if (properties == name ||
            (inProperties == 0 && end < properties.size() && properties[end] == u';') ||
            (inProperties > 0 && properties[inProperties - 1] == u';' &&
             (end == properties.size() || properties[end] == u';')))
            return format;
    }
    return QString();
}

// The word has to be followed by a blank or the end of the name: "Excel" accepts "Excel 8.0" but
// not "Excelsior".
bool isFormatCandidate(const QString& name, const QString& word)
{
    const QString lowerName = name.toLower();
    const QString lowerWord = word.toLower();
    return lowerName.startsWith(lowerWord) &&
           (lowerName.size() == lowerWord.size() || lowerName[lowerWord.size()] == u' ');
}

// The candidates for Word among Formats, in text order.
QStringList formatCandidates(const QStringList& formats, const QString& word)
{
    rtl::TStringList candidates;
    for (const QString& f : formats)
        if (isFormatCandidate(f, word))
            candidates.Add(f);
    // Text order puts "Excel 12.0" before "Excel 8.0", which is why BestISAMFormatNameIn compares
    // the numbers instead of taking the last name.
    candidates.Sort();
    return candidates.ToQStringList();
}

// Returns the name as the list spells it, not as the caller wrote it.
QString exactFormat(const QStringList& formats, const QString& word)
{
    for (const QString& f : formats)
        if (rtl::AnsiSameText(f, word))
            return f;
    return QString();
}

// GetISAMFormats adds nothing on this platform, so the list is empty here and the callers take
// their paths for "no format".
QStringList isamFormats(bool filter, bool jet)
{
    rtl::TStringList list;
    GetISAMFormats(filter, jet, list);
    return list.ToQStringList();
}

// Without ODBC the driver manager is not asked and the list is empty, which the searches treat as
// no match.
QStringList installedODBCDrivers()
{
    rtl::TStringList drivers;
    if (ODBCInstalled())
        GetODBCDriverList(drivers);
    return drivers.ToQStringList();
}

// The keywords may stand in any order and inside longer words, whatever their case. An empty
// keyword list accepts every driver.
bool holdsAllKeywords(const QString& driver, const QStringList& keywords)
{
    const QString upper = driver.toUpper();
    for (const QString& k : keywords)
        if (!upper.contains(k.toUpper()))
            return false;
    return true;
}

// Both separators count, since paths may come from Windows. The dot stays in the result:
// "Orders.DBF" gives ".dbf". A dot in a folder name does not count: "C:\data.v1\list" has its last
// dot before the last separator and gives an empty string.
QString lowerExtension(const QString& path)
{
    const qsizetype separator = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    const qsizetype dot = path.lastIndexOf(u'.');
    return dot > separator ? path.mid(dot).toLower() : QString();
}

// Without a separator both searches give -1, and left(0) yields an empty text: a bare file name
// has no folder.
QString folderOf(const QString& path)
{
    const qsizetype separator = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return RemoveTrailingBackslash(path.left(separator + 1));
}

QString driverOr(const QString& found, const QString& fallback)
{
    return found.isEmpty() ? fallback : found;
}

// ---- Candidate builders of ConnectionStringFromFile ----

void addACEISAMCandidates(const QString& word, const QString& target, rtl::TStringList& list)
{
    // One candidate for each pair of version and format. GetACEVersions lists none on this
    // platform, so the loop then adds nothing; addACEFileCandidates behaves the same way.
    rtl::TStringList versions;
    GetACEVersions(versions);
    for (int v = 0; v < versions.Count(); ++v) {
        rtl::TStringList formats;
        GetISAMFormatNames(true, word, formats);
        for (int f = 0; f < formats.Count(); ++f) {
            // "HTML Export" begins with the word too and would come back with the other formats,
            // so it is left out by name.
            if (word == u"HTML" && rtl::AnsiSameText(formats[f], QStringLiteral("HTML Export")))
                continue;
            list.Add(QStringLiteral("Provider=Microsoft.ACE.OLEDB.%1;%2;DATABASE=%3;")
                         .arg(versions[v], formats[f], target));
        }
    }
}

void addACEFileCandidates(const QString& file, rtl::TStringList& list)
{
    rtl::TStringList versions;
    GetACEVersions(versions);
    for (int v = 0; v < versions.Count(); ++v)
        list.Add(QStringLiteral("Provider=Microsoft.ACE.OLEDB.%1;Data Source=%2;").arg(versions[v], file));
}

QString sqlceString(const QString& version, const QString& file)
{
    return QStringLiteral("Provider=Microsoft.SQLSERVER.CE.OLEDB.%1;Data Source=%2;").arg(version, file);
}

// The result tells whether a version was found, so that the caller can fall back to fixed
// versions.
bool addSQLCECandidates(const QString& file, rtl::TStringList& list)
{
    rtl::TStringList versions;
    GetSQLCEVersions(versions);
    for (int v = 0; v < versions.Count(); ++v)
        list.Add(sqlceString(versions[v], file));
    return versions.Count() > 0;
}

QString ibfbString(const QString& driver, const QString& host, const QString& database)
{
    // The host appears twice: localhost and C:\a.fdb give
    // "Server=localhost;Database=localhost:C:\a.fdb;". Passing all the values to one arg call
    // fills the places in a single pass, so a "%1" within a path is not taken for a place.
    return QStringLiteral("Provider=MSDASQL;Driver={%1};Server=%2;Database=%2:%3;").arg(driver, host, database);
}

void addIBFBODBCCandidates(const QString& host, const QString& database, bool firebirdFile,
                           rtl::TStringList& list)
{
    // The drivers named after the file's own kind come first, so they are also the first to be
    // tried from the list.
    const QStringList keywords = firebirdFile ? QStringList{QStringLiteral("Interbase"), QStringLiteral("Firebird")}
                                              : QStringList{QStringLiteral("Firebird"), QStringLiteral("Interbase")};
    for (int k = 0; k < keywords.size(); ++k) {
        rtl::TStringList drivers;
        GetODBCDriversByKeyword(keywords[k], drivers);
        for (int d = 0; d < drivers.Count(); ++d) {
            const QString candidate = ibfbString(drivers[d], host, database);
            // A driver whose name holds both keywords turns up in both passes; the second pass
            // leaves out what the list already has.
            if (k == 0 || list.IndexOf(candidate) < 0)
                list.Add(candidate);
        }
    }
}

QString desktopString(const QString& driver, const QString& folder, const QString& driverId)
{
    QString s = QStringLiteral("Provider=MSDASQL;Driver={%1};DefaultDir=%2;").arg(driver, folder);
    // The text and XML branches pass no id, and the item is then left out instead of being written
    // empty.
    if (!driverId.isEmpty())
        s += QStringLiteral("DriverId=") + driverId + u';';
    return s;
}

void addDesktopODBCCandidates(const QString& folder, const QString& driverId, const QStringList& keywords,
                              rtl::TStringList& list)
{
    rtl::TStringList drivers;
    FindODBCDriversByKeywords(keywords, drivers);
    for (int d = 0; d < drivers.Count(); ++d)
        list.Add(desktopString(drivers[d], folder, driverId));
}

QString dbqString(const QString& driver, const QString& file)
{
    return QStringLiteral("Provider=MSDASQL;Driver={%1};DBQ=%2;").arg(driver, file);
}

// The server and the path on it of an InterBase or Firebird file: a network path
// \\server\share\rest names the server and share:\rest on it; anything else is local.
void ibfbHostAndPath(const QString& path, QString& host, QString& database)
{
    // The local answer is set first, so the early returns below leave it in place for paths that
    // name no server.
    host = QStringLiteral("localhost");
    database = path;
    if (!path.startsWith(QStringLiteral("\\\\")))
        return;
    // Starts behind the two leading backslashes, which would otherwise be found themselves.
    const qsizetype serverEnd = path.indexOf(u'\\', 2);
    if (serverEnd < 0)
        return;
    host = path.mid(2, serverEnd - 2);
    QString rest = path.mid(serverEnd + 1);
    const qsizetype shareEnd = rest.indexOf(u'\\');
    // Only the separator after the share gets the colon: \\srv\data\db\a.fdb gives host srv and
    // database data:\db\a.fdb.
    if (shareEnd >= 0)
        rest.replace(shareEnd, 1, QStringLiteral(":\\"));
    database = rest;
}

// These two names are offered as candidates whether or not such a driver is installed.
const QString ExcelAnyDriver = QStringLiteral("Microsoft Excel Driver (*.xls, *.xlsx, *.xlsm, *.xlsb)");
const QString AccessAnyDriver = QStringLiteral("Microsoft Access Driver (*.mdb, *.accdb)");

} // namespace

// ---- Connection-string text -------------------------------------------------------

QString ExpandUdlConnectionString(const QString& ConnectionString)
{
    // The key counts only at the very start; any other string comes back unchanged, so calling
    // this again on an ordinary string does no harm.
    if (!ConnectionString.left(DataLinkKey.size()).startsWith(DataLinkKey, Qt::CaseInsensitive))
        return ConnectionString;
    QString fileName = ConnectionString.mid(DataLinkKey.size(), MaxDataLinkName);
    if (fileName.isEmpty())
        return QString();
    // Takes off one closing character, so that "FILE NAME=C:\a.udl;" opens C:\a.udl.
    if (fileName.endsWith(u';') || fileName.endsWith(u'"'))
        fileName.chop(1);
    return readDataLinkFile(fileName);
}

QString GetConStrValue(const QString& ConnectionString, const QString& Key)
{
    const qsizetype at = findKey(ConnectionString, Key);
    if (at < 0)
        return QString();
    const qsizetype start = at + Key.size();
    // Unlike shortValue this searches the whole rest of the text and strips the quotes. A value
    // with no terminator behind it still counts as absent.
    const qsizetype length = valueLength(ConnectionString, start, -1);
    if (length <= 0)
        return QString();
    return RemoveDoubleQuotes(ConnectionString.mid(start, length));
}

QString GetConStrUserName(const QString& ConnectionString)
{
    const QString text = ExpandUdlConnectionString(ConnectionString);
    // The OLE DB spelling goes before the ODBC one; both are looked up in the expanded string, so
    // a data-link file's user is found too.
    return FirstNonEmpty(shortValue(text, QStringLiteral("USER ID=")), shortValue(text, QStringLiteral("UID=")));
}

QString GetConStrPassword(const QString& ConnectionString)
{
    const QString text = ExpandUdlConnectionString(ConnectionString);
    return FirstNonEmpty(shortValue(text, QStringLiteral("PASSWORD=")), shortValue(text, QStringLiteral("PWD=")));
}

QString SetConStrUserPassword(const QString& ConnectionString, const QString& UserName,
                              const QString& Password, bool SetUser, bool SetPassword)
{
    QString result = ConnectionString;
    // An empty string stays empty, so that no string arises from a user and password alone.
    if (result.isEmpty())
        return result;
    QString userKey = QStringLiteral("USER ID=");
    QString passwordKey = QStringLiteral("PASSWORD=");
    // An ODBC string, known by DRIVER= or DSN=, gets the short ODBC keys. If it already uses one
    // of the long keys, these are kept, so the same fact is not written under two names.
    if (!containsKey(result, userKey) && !containsKey(result, passwordKey) &&
        (containsKey(result, QStringLiteral("DRIVER=")) || containsKey(result, QStringLiteral("DSN=")))) {
        userKey = QStringLiteral("UID=");
        passwordKey = QStringLiteral("PWD=");
    }
    // The closing separator gives the last value an end that putConStrValue can find, and keeps an
    // appended item apart from it.
    if (!result.endsWith(u';') && !result.endsWith(u'"'))
        result += u';';
    const QString lower = result.toLower();
    // Jet also opens other formats than Access, so a Jet string counts only when it names an .mdb
    // file; ".ace." or ".accdb" is enough alone.
    const bool accessFile = (lower.contains(u".jet.") && lower.contains(u".mdb")) || lower.contains(u".ace.") ||
                            lower.contains(u".accdb");
    QString user = UserName;
    if (accessFile) {
        if (lower.contains(u".mdw")) {
            userKey = QStringLiteral("USER ID=");
            passwordKey = QStringLiteral("PASSWORD=");
        } else {
            // Without a workgroup file an Access database knows no users, only its own password.
            userKey.clear();
            // The empty user makes the test below skip the user item. "Data Source=a.accdb" with
            // password x thus becomes "Data Source=a.accdb;Jet OLEDB:Database Password=x;",
            // whatever user was passed.
            user.clear();
            passwordKey = QStringLiteral("Jet OLEDB:Database Password=");
        }
    }
    if (SetUser && (!accessFile || !user.isEmpty()))
        putConStrValue(result, userKey, user);
    if (SetPassword)
        putConStrValue(result, passwordKey, Password);
    return result;
}

bool DeleteConStrKey(const QString& Key, QString& ConnectionString)
{
    // The caller's string is replaced by its expansion even when the key is not found and the
    // result is false.
    ConnectionString = ExpandUdlConnectionString(ConnectionString);
    const QString key = Key + u'=';
    const qsizetype at = findKey(ConnectionString, key);
    // Only the first occurrence is examined; if that one is the tail of a longer key, nothing is
    // deleted.
    if (at < 0 || !isItemStart(ConnectionString, at))
        return false;
    const qsizetype restStart = at + key.size();
    const qsizetype semicolon = ConnectionString.indexOf(u';', restStart);
    const qsizetype quote = ConnectionString.indexOf(u'"', restStart);
    // The item goes together with its ";": deleting UID from "DSN=a;UID=b;PWD=c;" leaves
    // "DSN=a;PWD=c;". Where only a quote follows, the quote stays, since it closes the whole
    // string.
    if (semicolon >= 0)
        ConnectionString.remove(at, semicolon + 1 - at);
    else if (quote >= 0)
        ConnectionString.remove(at, quote - at);
    else
        ConnectionString.truncate(at);
    return true;
}

// ---- Providers and drivers --------------------------------------------------------

QString GetADOVersionString()
{
    // ADO exists only on Windows; ADO strings are opened through ODBC here.
    return QString();
}

double GetADOVersion()
{
    const QString text = GetADOVersionString();
    // GetADOVersionString is empty on this platform, so the result here is 0. Any other text is
    // read by its first three characters, "2.81" as 2.8, and raises a conversion error when they
    // are no number.
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const double version = text.left(3).toDouble(&ok);
    if (!ok)
        rtl::RaiseConvertError(rtl::msg::InvalidFloat, text.left(3));
    return version;
}

// Tests run from top to bottom and the first hit wins, so their order is part of the rule: a
// narrower name has to stand above a wider one that it contains. The text may be a driver name, a
// provider, a whole connection string or a path.
TDBDrv DBDrvFromText(const QString& Text)
{
    const QString t = Text.toLower();
    const auto has = [&t](std::initializer_list<const char16_t*> words) {
        for (const char16_t* w : words)
            if (t.contains(QStringView(w)))
                return true;
        return false;
    };
    if (has({u"interbase", u"sibprovider"})) return ddIB;
    if (has({u"firebird"})) return ddFB;
    if (has({u"informix", u"ifxoledbc"})) return ddINFORMIX;
    if (has({u"postgresql"})) return ddPGSQL;
    if (has({u"redshift"})) return ddRedshift;
    if (has({u"sybase"})) return ddSYBASE;
    if (has({u"anywhere", u"asaprov"})) return ddSQLAnywhere;
    if (has({u"ingres"})) return ddIngres;
    if (has({u"oracle", u"oraoledb", u"msdaora"})) return ddORA;
    if (has({u"html"})) return ddHTML;
    if (has({u"lotus"})) return ddLotus;
    if (has({u"db2"})) return ddDB2;
    if (has({u"sqlite"})) return ddSQLite;
    if (has({u"teradata"})) return ddTeradata;
    // Short words such as "access", "xls" and "text" have to be the entire text, because inside a
    // longer string they could belong to a path or to another word.
    if (t == u"access" || has({u"microsoft access"})) return ddACCESS;
    if (t == u"xlsx") return ddExcelXlsx;
    if (t == u"xls" || has({u"excel"})) return ddExcel;
    if (has({u"pervasive"})) return ddPervasive;
    if (has({u"sqlbase"})) return ddSQLBase;
    // Has to precede the next test, whose "sqlserver" and "sql server" are contained in these
    // names.
    if (has({u"sqlserver.ce", u"sql server compact", u"sql server ce"})) return ddMSSQLCE;
    if (has({u"sqlserver", u"sql server", u"sqloledb", u"sqlncli"})) return ddMSSQL;
    if (has({u"mysql", u"mariadb"})) return ddMYSQL;
    if (has({u" (*.db )", u"paradox"})) return ddPDOX;
    // The leading blank in " text" keeps words such as "context" from matching.
    if (has({u"(*.txt; *.csv)", u" text"}) || t == u"text") return ddTXT;
    // Has to precede the plain "foxpro" test, which would take these drivers too.
    if (has({u"visual foxpro", u"vfpoledb"})) return ddVFoxPro;
    if (has({u"foxpro"})) return ddFoxPro;
    if (t == u"dbase" || has({u" (*.dbf)", u" dbase", u"dbase "})) return ddDBASE;
    if (has({u"xml"})) return ddXML;
    // Reached only when no word matched: the text is then tried as the path of an existing file,
    // and its extension decides.
    if (!Text.isEmpty() && QFileInfo(Text).isFile()) {
        const QString ext = lowerExtension(Text);
        if (ext == u".gdb" || ext == u".ib") return ddIB;
        if (ext == u".fdb") return ddFB;
        if (ext == u".mdb" || ext == u".accdb") return ddACCESS;
        if (ext == u".xls") return ddExcel;
        if (ext == u".xlsx" || ext == u".xlsb" || ext == u".xlsm") return ddExcelXlsx;
        if (ext == u".htm" || ext == u".html") return ddHTML;
        if (ext == u".dbc") return ddVFoxPro;
        if (ext == u".sdf") return ddMSSQLCE;
    }
    // Also stands for "not recognised": GetADOConnectionDBDrv and CalcDBDrv look for this value
    // and then try another source.
    return ddBdeStd;
}

// Goes from the most explicit evidence to the least: the driver in braces, a DriverId, the Jet and
// ACE providers, and last the words of the whole string.
QString GetConStrDriverName(const QString& ConnectionString)
{
    const QString text = ExpandUdlConnectionString(ConnectionString);
    const qsizetype driverAt = text.indexOf(QStringLiteral("Driver={"));
    if (driverAt >= 0) {
        // 8 is the length of "Driver={". The name has to end with "};" and must not be empty;
        // otherwise the search goes on below.
        const qsizetype start = driverAt + 8;
        const qsizetype end = text.indexOf(QStringLiteral("};"), start);
        if (end >= 0 && end > start)
            return text.mid(start, end - start);
    }
    // Turns an id back into a driver name that DBDrvFromText can classify. 277, 26 and 790 are
    // also the ids that ConnectionStringFromFile writes for .dbf, .db and .xls files.
    const QString driverId = GetConStrValue(text, QStringLiteral("DriverId="));
    if (driverId == u"533" || driverId == u"277")
        return QStringLiteral("Microsoft dBase Driver (*.dbf)");
    if (driverId == u"26" || driverId == u"538")
        return QStringLiteral("Microsoft Paradox Driver (*.db )");
    if (driverId == u"790")
        return QStringLiteral("Microsoft Excel Driver (*.xls)");
    if (driverId == u"281")
        return QStringLiteral("Microsoft Access Driver (*.mdb)");
    if (driverId == u"27")
        return QStringLiteral("text");
    const QString lower = text.toLower();
    // Jet serves several file formats, so its name alone settles nothing: an ISAM format is looked
    // for first, then an .mdb file, then the engine type. The empty result at the end lets
    // GetADOConnectionDBDrv go on to its other sources.
    if (lower.contains(u".jet.")) {
        const QString format = jetFormatIn(text, isamFormats(false, true));
        if (!format.isEmpty())
            return format;
        if (lower.contains(u".mdb"))
            return QStringLiteral("Microsoft Access");
        if (trimUnquoted(GetConStrValue(text, QStringLiteral("Jet OLEDB:Engine Type="))) == u"96")
            return QStringLiteral("text");
        return QString();
    }
    // Strings from addACEISAMCandidates name their file with DATABASE= and not Data Source, so
    // they normally pass this test and are classified by their format word, such as "excel".
    if (lower.contains(u".ace.oledb") && (lower.contains(u".accdb") || lower.contains(u"data source")))
        return QStringLiteral("Microsoft Access");
    return DBDrvToDisplayName(DBDrvFromText(text));
}

QString GetConStrDriver(const QString& ConnectionString)
{
    const QString text = ExpandUdlConnectionString(ConnectionString);
    QString driver;
    // A string with a DSN does not hold the driver; the ODBC data source does. When that gives
    // nothing, the string's own words are used.
    if (text.toLower().contains(u"dsn="))
        driver = GetODBCDataSourceDriver(GetConStrValue(text, QStringLiteral("DSN=")));
    return driver.isEmpty() ? GetConStrDriverName(text) : driver;
}

// The Windows registry holds these facts; this platform has none of them.
QString GetJetVersion() { return QString(); }
QString GetACEVersion() { return QString(); }
// False with an untouched list: loops over the versions then add no ACE candidates.
bool GetACEVersions(rtl::TStringList&) { return false; }
bool GetSQLCEVersions(rtl::TStringList&) { return false; }
void GetISAMFormats(bool, bool, rtl::TStringList&) {}

// An exact name wins over longer ones; otherwise the last candidate in text order is taken, which
// of "Excel 12.0" and "Excel 8.0" is "Excel 8.0".
QString ISAMFormatNameIn(const QStringList& Formats, const QString& FormatWord)
{
    const QString exact = exactFormat(Formats, FormatWord);
    if (!exact.isEmpty())
        return exact;
    const QStringList candidates = formatCandidates(Formats, FormatWord);
    return candidates.isEmpty() ? QString() : candidates.last();
}

QString BestISAMFormatNameIn(const QStringList& Formats, const QString& FormatWord)
{
    const QString exact = exactFormat(Formats, FormatWord);
    if (!exact.isEmpty())
        return exact;
    const QStringList candidates = formatCandidates(Formats, FormatWord);
    // value(0) gives an empty string for an empty list, so none and one are both settled here.
    if (candidates.size() <= 1)
        return candidates.value(0);
    QString best;
    double bestNumber = 0;
    for (const QString& c : candidates) {
        // Takes the first word after the format word: "Excel 12.0 Xml" gives "12.0", which as a
        // number beats the "8.0" of "Excel 8.0".
        const QString number = rtl::Trim(c.mid(FormatWord.size())).section(u' ', 0, 0);
        bool ok = false;
        const double value = number.toDouble(&ok);
        // Only a larger number replaces the best one, so among equals the first in text order
        // stays: "Excel 12.0" before "Excel 12.0 Xml".
        if (ok && value > bestNumber) {
            bestNumber = value;
            best = c;
        }
    }
    // When no candidate has a number above 0, this answers as ISAMFormatNameIn does.
    return best.isEmpty() ? candidates.last() : best;
}

QStringList ISAMFormatNamesIn(const QStringList& Formats, const QString& FormatWord)
{
    const QString exact = exactFormat(Formats, FormatWord);
    if (!exact.isEmpty())
        return {exact};
    QStringList candidates = formatCandidates(Formats, FormatWord);
    // Reversed text order puts the name that ISAMFormatNameIn would choose first.
    std::reverse(candidates.begin(), candidates.end());
    return candidates;
}

QString GetISAMFormatName(bool Filter, const QString& FormatWord)
{
    const QString ace = ISAMFormatNameIn(isamFormats(Filter, false), FormatWord);
    // The Jet formats are asked only when the ACE ones have no match.
    return ace.isEmpty() ? ISAMFormatNameIn(isamFormats(Filter, true), FormatWord) : ace;
}

QString GetBestISAMFormatName(bool Filter, const QString& FormatWord)
{
    return BestISAMFormatNameIn(isamFormats(Filter, false), FormatWord);
}

bool GetISAMFormatNames(bool Filter, const QString& FormatWord, rtl::TStringList& List)
{
    const QStringList names = ISAMFormatNamesIn(isamFormats(Filter, false), FormatWord);
    // Appends to List without clearing it, so results of several calls can be gathered; the return
    // value speaks of this call alone.
    for (const QString& n : names)
        List.Add(n);
    return !names.isEmpty();
}

QString FindODBCDriverByKeywords(const QStringList& Keywords)
{
    // The first match in the driver list's own order wins; FindODBCDriversByKeywords below
    // collects them all.
    for (const QString& d : installedODBCDrivers())
        if (holdsAllKeywords(d, Keywords))
            return d;
    return QString();
}

bool FindODBCDriversByKeywords(const QStringList& Keywords, rtl::TStringList& List)
{
    bool added = false;
    for (const QString& d : installedODBCDrivers())
        if (holdsAllKeywords(d, Keywords)) {
            List.Add(d);
            added = true;
        }
    return added;
}

// ---- Connection strings for database files ----------------------------------------

QString ConnectionStringFromFile(const QString& FileName, rtl::TStringList* Candidates,
                                 QString& DriverName, QString& UserName, QString& Password)
{
    // The extension alone picks the branch; the file is opened only for .udl. A branch returns one
    // string and may append alternatives to Candidates. An unknown extension gives an empty string
    // and leaves the outputs as they were.
    const QString ext = lowerExtension(FileName);
    const QString folder = folderOf(FileName);
    rtl::TStringList scratch;
    // The scratch list stands in when the caller passed none, so a branch can read list without
    // testing a pointer. Some branches return its first or last entry, so a caller's list should
    // come in empty, or the answer may belong to an earlier file.
    rtl::TStringList& list = Candidates ? *Candidates : scratch;
    const bool withList = Candidates != nullptr;
    const auto keywords = [](std::initializer_list<const char*> words) {
        QStringList list;
        for (const char* w : words)
            list << QString::fromLatin1(w);
        return FindODBCDriverByKeywords(list);
    };

    if (ext == u".udl") {
        // Written in the form that ExpandUdlConnectionString knows, so one reader serves both a
        // string naming the file and the file itself; the ";" is cut off again there.
        const QString result = ExpandUdlConnectionString(QStringLiteral("File Name=") + FileName + u';');
        DriverName = GetConStrDriverName(result);
        // A user or password that the caller already has goes before the one in the file.
        if (UserName.isEmpty())
            UserName = GetConStrUserName(result);
        if (Password.isEmpty())
            Password = GetConStrPassword(result);
        return result;
    }
    if (ext == u".gdb" || ext == u".ib" || ext == u".fdb") {
        const bool firebirdFile = ext == u".fdb";
        const QString first = firebirdFile ? QStringLiteral("Firebird") : QStringLiteral("Interbase");
        const QString second = firebirdFile ? QStringLiteral("Interbase") : QStringLiteral("Firebird");
        // When no driver is found for the file's own kind, one named after the other kind is used.
        DriverName = driverOr(FindODBCDriver(first), FindODBCDriver(second));
        QString host, database;
        ibfbHostAndPath(FileName, host, database);
        if (withList)
            addIBFBODBCCandidates(host, database, firebirdFile, list);
        return ibfbString(DriverName, host, database);
    }
    if (ext == u".dbf") {
        DriverName = driverOr(keywords({"dBase", ".dbf"}), QStringLiteral("Microsoft Access dBASE Driver (*.dbf, *.ndx, *.mdx)"));
        if (withList) {
            addACEISAMCandidates(QStringLiteral("dBase"), folder, list);
            addDesktopODBCCandidates(folder, QStringLiteral("277"), {QStringLiteral("dBase"), QStringLiteral(".dbf")}, list);
            // The Visual FoxPro OLE DB provider exists only on Windows.
        }
        // The tables are files, so the string names their folder as the database and leaves the
        // file name out.
        return desktopString(DriverName, folder, QStringLiteral("277"));
    }
    if (ext == u".db") {
        DriverName = driverOr(keywords({"Paradox", ".db"}), QStringLiteral("Microsoft Paradox Driver (*.db )"));
        if (withList) {
            addACEISAMCandidates(QStringLiteral("Paradox"), folder, list);
            addDesktopODBCCandidates(folder, QStringLiteral("26"), {QStringLiteral("Paradox"), QStringLiteral(".db")}, list);
        }
        return desktopString(DriverName, folder, QStringLiteral("26"));
    }
    if (ext == u".txt" || ext == u".csv" || ext == u".asc" || ext == u".tab") {
        // The second search drops "txt" and so accepts drivers that have only the word "text"; if
        // both fail, a fixed name is used.
        DriverName = driverOr(driverOr(keywords({"text", "txt"}), keywords({" text"})),
                              QStringLiteral("Microsoft Access Text Driver (*.txt, *.csv)"));
        if (withList)
            addDesktopODBCCandidates(folder, QString(),
                                     {QStringLiteral("text"), QStringLiteral("txt"), QStringLiteral(" text")}, list);
        return desktopString(DriverName, folder, QString());
    }
    if (ext == u".xml") {
        DriverName = keywords({"XML"});
        if (withList)
            addDesktopODBCCandidates(folder, QString(), {QStringLiteral("XML")}, list);
        // There is no fixed driver name for XML, so without an installed driver there is no
        // string.
        return DriverName.isEmpty() ? QString() : desktopString(DriverName, folder, QString());
    }
    if (ext == u".xls") {
        DriverName = driverOr(keywords({"excel", "xls"}), QStringLiteral("Microsoft Excel Driver (*.xls)"));
        const QString result =
            QStringLiteral("Provider=MSDASQL;Driver={%1};DriverId=790;DBQ=%2;DefaultDir=%3;").arg(DriverName, FileName, folder);
        if (withList) {
            addACEISAMCandidates(QStringLiteral("Excel"), FileName, list);
            // The candidates run from ACE through the driver for all Excel formats to the returned
            // string, which comes last. The return value does not depend on the list.
            list.Add(dbqString(ExcelAnyDriver, FileName));
            list.Add(result);
        }
        return result;
    }
    if (ext == u".dbc") {
        // A Visual FoxPro driver is preferred, then one whose name mentions "dbc"; SourceDB is the
        // .dbc file itself, not its folder.
        DriverName = driverOr(driverOr(keywords({"foxpro", "visual"}), keywords({"foxpro", "dbc"})),
                              QStringLiteral("Microsoft Visual FoxPro Driver"));
        return QStringLiteral("Provider=MSDASQL;Driver={%1};SourceType=DBC;SourceDB=%2;").arg(DriverName, FileName);
    }
    if (ext == u".mdb") {
        DriverName = driverOr(keywords({"access", "mdb"}), QStringLiteral("Microsoft Access Driver (*.mdb)"));
        const QString result = dbqString(DriverName, FileName);
        if (withList) {
            addACEFileCandidates(FileName, list);
            list.Add(dbqString(AccessAnyDriver, FileName));
            list.Add(result);
        }
        return result;
    }
    if (ext == u".xlsx" || ext == u".xlsb" || ext == u".xlsm") {
        DriverName = GetBestISAMFormatName(true, QStringLiteral("Excel"));
        if (withList) {
            addACEISAMCandidates(QStringLiteral("Excel"), FileName, list);
            list.Add(dbqString(ExcelAnyDriver, FileName));
        }
        // Without an installed ISAM format, as on this platform, the answer is the first
        // candidate: the ODBC string when a list was passed, an empty string when not.
        if (!DriverName.isEmpty())
            return QStringLiteral("Provider=Microsoft.ACE.OLEDB.%1;%2;DATABASE=%3;").arg(GetACEVersion(), DriverName, FileName);
        return list.Count() > 0 ? list[0] : QString();
    }
    if (ext == u".accdb") {
        DriverName = QStringLiteral("Microsoft Access");
        if (!withList)
            return QStringLiteral("Provider=Microsoft.ACE.OLEDB.%1;Data Source=%2;").arg(GetACEVersion(), FileName);
        addACEFileCandidates(FileName, list);
        list.Add(dbqString(AccessAnyDriver, FileName));
        // With no ACE version listed the first entry is the ODBC string, which was added after
        // them.
        return list[0];
    }
    if (ext == u".htm" || ext == u".html") {
        if (!withList)
            return QString();
        addACEISAMCandidates(QStringLiteral("HTML"), FileName, list);
        // HTML files are reached only through ACE formats, so without an ACE version nothing is
        // added to the list. Here the last candidate is the answer, not the first.
        return list.Count() > 0 ? list[list.Count() - 1] : QString();
    }
    if (ext == u".sdf") {
        DriverName = QStringLiteral("SQL Server CE");
        if (!withList)
            return sqlceString(QStringLiteral("4.0"), FileName);
        // When no installed version is known, both fixed versions are offered, 4.0 first and so
        // also returned.
        if (!addSQLCECandidates(FileName, list)) {
            list.Add(sqlceString(QStringLiteral("4.0"), FileName));
            list.Add(sqlceString(QStringLiteral("3.5"), FileName));
        }
        return list[0];
    }
    return QString();
}

// ---- The ODBC string of an ADO connection string --------------------------------------

namespace {

// One item of a connection string: "Driver={X; Y}" has the key "Driver" and the value "{X; Y}".
struct ConStrItem {
    QString Key;
    QString Value;  // as written, quotes and braces kept
    bool Bare = false;  // a word without "="
};

// Splits at the ";" that stand outside double quotes and braces.
QVector<ConStrItem> splitConStrItems(const QString& text)
{
    QVector<ConStrItem> items;
    QString current;
    // The character that ends the current quoted or braced part, null outside of one. While it is
    // set, ";" is ordinary text, and so is the other kind of opening mark.
    QChar closing;
    auto flush = [&]() {
        const QString item = current.trimmed();
        current.clear();
        if (item.isEmpty())
            return;
        // Splits at the first "=" only, so a value may hold further ones, as the extended
        // properties do. Blank items, from ";;" for example, were dropped above.
        const qsizetype eq = item.indexOf(u'=');
        items.append(eq < 0 ? ConStrItem{item, QString(), true}
                            : ConStrItem{item.left(eq).trimmed(), item.mid(eq + 1).trimmed(), false});
    };
    for (const QChar ch : text) {
        if (!closing.isNull()) {
            current += ch;
            if (ch == closing)
                closing = QChar();
            continue;
        }
        if (ch == u';') {
            flush();
            continue;
        }
        if (ch == u'"')
            closing = u'"';
        else if (ch == u'{')
            closing = u'}';
        current += ch;
    }
    // The last item needs no ";" behind it. An unclosed quote or brace makes all the rest part of
    // this item.
    flush();
    return items;
}

QString unquoted(const QString& value)
{
    // The size test keeps a lone quote, which both starts and ends with one, from being cut to a
    // negative length.
    if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
        return value.mid(1, value.size() - 2);
    return value;
}

bool isKey(const ConStrItem& item, const char* key)
{
    // Compares the whole key, so "Driver" does not match "DriverId", unlike the text search of
    // findKey.
    return item.Key.compare(QLatin1String(key), Qt::CaseInsensitive) == 0;
}

// Keys that only the OLE DB layer reads: ODBC drivers would reject or misread them.
bool isOLEDBOnlyKey(const QString& key)
{
    static const QStringList plain = {QStringLiteral("Mode"), QStringLiteral("Prompt"), QStringLiteral("Location"),
                                      QStringLiteral("File Name")};
    // A blank or a colon marks keys such as "Persist Security Info" or "Jet OLEDB:Engine Type".
    return key.contains(u' ') || key.contains(u':') || plain.contains(key, Qt::CaseInsensitive);
}

} // namespace

QString TranslateADOConnectionString(const QString& ConnectionString)
{
    // A text without "=" is a bare data source name and goes on unchanged.
    if (!ConnectionString.contains(u'='))
        return ConnectionString;
    const QVector<ConStrItem> items = splitConStrItems(ConnectionString);
    bool odbc = false;
    for (const ConStrItem& item : items) {
        if (isKey(item, "Provider")) {
            const QString provider = unquoted(item.Value);
            // The name has to end after its seven letters or go on with a dot: "MSDASQL" and
            // "MSDASQL.1" pass, while "MSDASQLX" and any other provider raise the database error
            // with the provider's name in it.
            if (!provider.startsWith(QStringLiteral("MSDASQL"), Qt::CaseInsensitive) ||
                (provider.size() > 7 && provider[7] != u'.'))
                throw rtl::EDatabaseError(QString::fromLatin1(ADOProviderNotAvailableMessage).replace(
                    QStringLiteral("%s"), provider));
            // A Provider makes this an ADO string even if a Driver or DSN came before it. The loop
            // stops so that a later key cannot set the flag again.
            odbc = false;
            break;
        }
        if (isKey(item, "Driver") || isKey(item, "DSN") || isKey(item, "FILEDSN"))
            odbc = true;
    }
    if (odbc)
        return ConnectionString;
    // "Provider=MSDASQL.1;Data Source=Sales;User ID=joe;Persist Security Info=False" becomes
    // "DSN=Sales;UID=joe;".
    QString result;
    for (const ConStrItem& item : items) {
        if (isKey(item, "Provider"))
            continue;
        if (isKey(item, "Extended Properties")) {
            // The extended properties hold ODBC text themselves, so they are put in without their
            // quotes and closed with ";" to keep the next item apart.
            QString inner = unquoted(item.Value).trimmed();
            if (!inner.isEmpty() && !inner.endsWith(u';'))
                inner += u';';
            result += inner;
        } else if (isKey(item, "Data Source")) {
            // This key and "User ID" contain a blank, so they have to be handled before
            // isOLEDBOnlyKey, which would drop them.
            result += QStringLiteral("DSN=") + item.Value + u';';
        } else if (isKey(item, "User ID")) {
            result += QStringLiteral("UID=") + item.Value + u';';
        } else if (isKey(item, "Password")) {
            result += QStringLiteral("PWD=") + item.Value + u';';
        } else if (item.Bare && &item == &items.first()) {
            // A leading word without "=" names a data source, as a bare string does.
            result += QStringLiteral("DSN=") + item.Key + u';';
        } else if (!isOLEDBOnlyKey(item.Key)) {
            result += item.Key + u'=' + item.Value + u';';
        }
    }
    return result;
}

// ---- The kind of a connection ----------------------------------------------------------

TDBDrv GetADOConnectionDBDrv(TADOConnection* Connection, const QString& Text)
{
    // The sources are asked in turn, each only when the one before gave no driver: the
    // connection's own string, Text, the server's name for itself, the provider. A null Connection
    // leaves only Text.
    QString connectionString;
    QString driver;
    if (Connection) {
        connectionString = Connection->ConnectionString.trimmed();
        driver = GetConStrDriver(connectionString);
    }
    if (driver.isEmpty()) {
        // Text is read as a connection string when it holds "=" or the connection names a
        // provider; otherwise it is taken as a driver name itself.
        if (!GetConStrValue(connectionString, QStringLiteral("Provider=")).isEmpty() || Text.contains(u'='))
            driver = GetConStrDriver(Text);
        else
            driver = Text;
    }
    if (driver.isEmpty() && Connection) {
        try {
            driver = Connection->Properties(QStringLiteral("DBMS Name"));
        } catch (const rtl::Exception&) {
            // A driver that does not name its server is known by its provider below.
        }
    }
    if (driver.isEmpty() && Connection)
        driver = Connection->Provider();
    TDBDrv kind = DBDrvFromText(driver);
    // Here a driver name may be known but not recognised, so the server's own name gets a try; an
    // empty answer keeps the kind as it is.
    if ((kind == ddBdeStd || kind == ddUnknown) && Connection) {
        const QString dbms = Connection->Properties(QStringLiteral("DBMS NAME"));
        if (!dbms.isEmpty())
            kind = DBDrvFromText(dbms);
    }
    return kind;
}

TDBDrv CalcDBDrv(TDbEngine BaseType, TDbKind NameType, const QString& Name, const QString& ConString,
                 const QString& Drv, TADOConnection* Connection, TDBDrv Current)
{
    // An .fdb file gives ddFB and any other name ddIB; for the remaining engines except ADO the
    // caller's present kind is returned unchanged.
    if (BaseType == dbtIB)
        return QFileInfo(Name).suffix().toLower() == u"fdb" ? ddFB : ddIB;
    if (BaseType != dbtADO)
        return Current;
    TDBDrv kind;
    if (NameType == dntAlias) {
        QString source = Name;
        // An alias may be a data source's name or a string with DSN= in it. An existing data
        // source of that exact name goes first, so a name that happens to contain "DSN=" still
        // works.
        if (!ODBCDataSourceExists(Name) && Name.contains(QStringLiteral("DSN="), Qt::CaseInsensitive))
            source = GetConStrValue(Name, QStringLiteral("DSN="));
        kind = DBDrvFromText(GetODBCDataSourceDriver(source));
    } else {
        kind = GetADOConnectionDBDrv(Connection, ConString);
    }
    if (kind == ddBdeStd || kind == ddUnknown) {
        if (!Drv.isEmpty()) {
            kind = GetADOConnectionDBDrv(Connection, Drv);
        } else if (NameType == dntFile) {
            QString driverName, user, password;
            // Builds the string for the file only to learn its driver: the candidates are not
            // wanted, and the driver, user and password it fills in are dropped. A driver found in
            // Connection's own string still goes before it.
            kind = GetADOConnectionDBDrv(
                Connection, GetConStrDriver(ConnectionStringFromFile(Name, nullptr, driverName, user, password)));
        }
    }
    return kind;
}

// ---- Table names and the table check ---------------------------------------------------

void GetADOTableNames(TADOConnection& Connection, const QString& FileMask, const QString& Folder,
                      rtl::TStringList& List, bool SystemTables, const QString& SortBy)
{
    if (!FileMask.isEmpty() && QFileInfo(Folder).isDir()) {
        List.Clear();
        // dBASE and Paradox tables go by their name without the extension, "orders.dbf" as
        // "orders"; other files keep theirs, since there it is part of the table's name.
        const bool dropExtension = FileMask == u"*.dbf" || FileMask == u"*.db";
        for (const QString& file : FolderFileNames(Folder, FileMask))
            List.Add(dropExtension ? QFileInfo(file).completeBaseName() : file);
        return;
    }
    // Read before the list is cleared, so an exception here leaves the caller's list as it was.
    QVector<TADOSchemaTable> rows = Connection.OpenSchemaTables();
    List.Clear();
    const bool byType = SortBy == u"TYPE";
    std::stable_sort(rows.begin(), rows.end(), [byType](const TADOSchemaTable& a, const TADOSchemaTable& b) {
        if (byType && a.TABLE_TYPE != b.TABLE_TYPE)
            return a.TABLE_TYPE < b.TABLE_TYPE;
        if (a.TABLE_SCHEMA != b.TABLE_SCHEMA)
            return a.TABLE_SCHEMA < b.TABLE_SCHEMA;
        return a.TABLE_NAME < b.TABLE_NAME;
    });
    for (const TADOSchemaTable& row : rows) {
        const QString type = rtl::TrimRight(row.TABLE_TYPE).toUpper();
        // 0 is a table, 1 a system table, 2 a view; -1 drops every other type.
        const int object = type == u"VIEW" ? 2 : type == u"SYSTEM TABLE" ? 1 : type == u"TABLE" ? 0 : -1;
        if (object < 0 || (object == 1 && !SystemTables))
            continue;
        const QString name = rtl::TrimRight(row.TABLE_NAME);
        // The object slot holds this small number itself, not an address: it must be neither
        // dereferenced nor deleted.
        List.AddObject(row.TABLE_SCHEMA.isEmpty() ? name : row.TABLE_SCHEMA + u'.' + name,
                       reinterpret_cast<void*>(static_cast<quintptr>(object)));
    }
    // Also reached when rows came but none passed the filter.
    if (List.Count() == 0)
        Connection.GetTableNames(List, SystemTables);
}

bool ADOTableExists(TADOConnection& Connection, const QString& TableName, const QString& Schema)
{
    std::function<void()> restore;
    if (const TBusyCursorHook& hook = BusyCursorHook())
        restore = hook();
    // Runs the restoring function on every way out, the early return and exceptions included. It
    // refers to restore, which is declared before it and therefore outlives it.
    struct Restore {
        std::function<void()>& fn;
        ~Restore()
        {
            if (fn)
                fn();
        }
    } restoreAtEnd{restore};

    const TDBDrv kind = GetADOConnectionDBDrv(&Connection, QString());
    // For these kinds the table's definition is requested, and the table counts as present when at
    // least one column comes back. The other kinds are checked against the object list below.
    if (kind == ddIB || kind == ddFB || kind == ddPGSQL || kind == ddRedshift || kind == ddORA || kind == ddMSSQL ||
        kind == ddMYSQL) {
        TxrColDefs colDefs;
        try {
            rtl::TDataSet dataset;
            dataset.SetConnection(Connection.SQLConnection());
            dataset.SetEngine(rtl::TDataSetEngineTag::ADO);
            QString objectName;
            GetTableDDL(TableName, Schema, false, kind, &dataset, &colDefs, QStringLiteral(";"), nullptr, nullptr,
                        objectName);
        } catch (const std::exception&) {
            // A table whose definition the server will not give has no columns: it is
            // not there for this connection.
        }
        return colDefs.Count() > 0;
    }
    QString user, catalog;
    try {
        user = Connection.Properties(QStringLiteral("USER NAME"));
        catalog = Connection.Properties(QStringLiteral("Current Catalog"));
    } catch (const rtl::Exception&) {
        // Without them the objects of every owner are searched, in no folder.
    }
    // For these kinds the tables are files, and the current catalog is the folder that holds them.
    const bool folderKind = kind == ddDBASE || kind == ddPDOX || kind == ddTXT || kind == ddXML || kind == ddCSV;
    const QString folder = folderKind ? catalog : QString();
    rtl::TStringList objects;
    // A copy goes into the call, so user keeps the value read above for the comparisons that
    // follow.
    QString listUser = user;
    GetDBObjectList(objects,
                    {.SystemObjects = true,
                     .IncludeTextFiles = true,
                     .Engine = dbtADO,
                     .Drv = kind,
                     .Folder = folder,
                     .Connection = &Connection},
                    listUser);
    bool found = false;
    for (int i = 0; i < objects.Count() && !found; ++i) {
        const QString item = objects[i];
        found = item.compare(TableName, Qt::CaseInsensitive) == 0;
        // Applies only to a name given without a schema: "Orders" then also matches an entry with
        // the current catalog or user before the dot, but not one of another owner.
        if (!found && DBDrvHasSchemas(kind) && item.contains(u'.') && !TableName.contains(u'.'))
            found = (!catalog.isEmpty() && item.compare(catalog + u'.' + TableName, Qt::CaseInsensitive) == 0) ||
                    (!user.isEmpty() && item.compare(user + u'.' + TableName, Qt::CaseInsensitive) == 0);
    }
    // The list holds plain pointers, so the attribute objects are freed here. This takes a loop of
    // its own because the search above stops at the first match.
    for (int i = 0; i < objects.Count(); ++i)
        delete static_cast<TDBObjectAttrs*>(objects.GetObject(i));
    // Neither "/" nor "\": a name with a path part is no file of the folder.
    if (!found && !folder.isEmpty() && !TableName.contains(u'/') && !TableName.contains(u'\\'))
        found = QFileInfo(QDir(folder).filePath(TableName)).exists();
    return found;
}
