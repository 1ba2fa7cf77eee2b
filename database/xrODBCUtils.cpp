/*
 * Answers questions about ODBC drivers and data sources from two places: the driver manager's own
 * enumerations and the odbc.ini files. Queries of the first kind go through haveEnvironment, which
 * loads the library and creates the shared environment on demand, and then through walkDrivers or
 * walkDataSources, which hand each entry to a callback. The settings of a data source are read
 * straight from the ini files and need neither library nor environment. The environment is kept
 * until FreeODBCEnvironment, which also runs at program end.
 */
#include "database/xrODBCUtils.h"

#include "database/xrODBC.h"
#include "platform/rtl/rtlEncoding.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlRegularFile.h"
#include "platform/rtl/rtlStrUtils.h"
#include "platform/rtl/rtlStringList.h"

#include <QDir>
#include <QFile>

#include <functional>

namespace {

// Set only after the handle exists and its ODBC version is accepted, so a non-null value means
// ready for use.
SQLHENV environment = SQL_NULL_HENV;

// Frees the environment when the program ends. The library stays mapped: the driver
// manager keeps its configuration caches in its own statics, which unmapping would
// orphan.
struct EnvironmentRelease {
    ~EnvironmentRelease() { FreeODBCEnvironment(); }
} environmentRelease;

// The driver manager's narrow texts: UTF-8 on this platform, the ANSI code page when
// the bytes are not valid UTF-8.
QString textOf(const SQLCHAR* buffer)
{
    return rtl::DecodeText(QByteArray(reinterpret_cast<const char*>(buffer)));
}

// Ensures the environment; false when the driver manager is missing (Raise: with its
// message, as the listings report it).
bool haveEnvironment(bool raise)
{
    try {
        AllocODBCEnvironment();
    } catch (const rtl::EOSError& e) {
        if (raise)
            throw rtl::EOSError(rtl::Format(QString::fromLatin1(ODBCNotInstalledMessage), {e.Message()}));
        return false;
    }
    // The library can load and still refuse an environment. That raises nothing, even with raise
    // set, and the caller sees an empty result.
    return environment != SQL_NULL_HENV;
}

bool succeeded(SQLRETURN rc)
{
    // SQL_SUCCESS_WITH_INFO also stands for a text cut to the buffer, which is still usable;
    // SQL_NO_DATA at the end of a list counts as no success and so ends the walks.
    return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO;
}

void walkDrivers(const std::function<void(const QString&)>& visit)
{
    SQLCHAR description[256];
    SQLCHAR attributes[1024];
    SQLSMALLINT descriptionLength = 0;
    SQLSMALLINT attributesLength = 0;
    // The first call starts the enumeration and the later ones continue it. The position is held
    // in the environment, so visit must not start another driver walk.
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    while (succeeded(ODBCProcs.Drivers(environment, direction, description, sizeof description,
                                       &descriptionLength, attributes, sizeof attributes,
                                       &attributesLength))) {
        visit(textOf(description));
        direction = SQL_FETCH_NEXT;
    }
}

// Visits the data sources while visit answers true; PlainSuccessOnly stops at the first
// answer that reports a truncation.
void walkDataSources(bool plainSuccessOnly, const std::function<bool(const QString&, const QString&)>& visit)
{
    SQLCHAR name[32];
    SQLCHAR description[255];
    SQLSMALLINT nameLength = 0;
    SQLSMALLINT descriptionLength = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    for (;;) {
        const SQLRETURN rc = ODBCProcs.DataSources(environment, direction, name, sizeof name, &nameLength,
                                                   description, sizeof description, &descriptionLength);
        // The end of the list and an error both stop the walk here; the caller can't tell them
        // apart.
        if (plainSuccessOnly ? rc != SQL_SUCCESS : !succeeded(rc))
            return;
        if (!visit(textOf(name), textOf(description)))
            return;
        direction = SQL_FETCH_NEXT;
    }
}

QStringList installedDrivers()
{
    QStringList drivers;
    if (haveEnvironment(false))
        walkDrivers([&](const QString& d) { drivers << d; });
    return drivers;
}

// The odbc.ini files in the order the driver manager reads them: the user's, then the
// system's.
QString userIniFile()
{
    // ODBCINI names a whole file, whereas ODBCSYSINI below names a folder: /opt/odbc there gives
    // /opt/odbc/odbc.ini. A variable set to an empty text counts as not set.
    const QString file = qEnvironmentVariable("ODBCINI");
    return file.isEmpty() ? QDir::homePath() + QStringLiteral("/.odbc.ini") : file;
}

QString systemIniFile()
{
    const QString folder = qEnvironmentVariable("ODBCSYSINI");
    return (folder.isEmpty() ? QStringLiteral("/etc") : folder) + QStringLiteral("/odbc.ini");
}

// The name=value lines of one section of an ini file; a file larger than any real
// configuration is not read.
void readIniSection(const QString& fileName, const QString& section, rtl::TStringList& list)
{
    constexpr qint64 MaxIniSize = 4 * 1024 * 1024;
    QFile file;
    if (!rtl::OpenRegularFile(file, fileName) || file.size() > MaxIniSize)
        return;
    const QString text = rtl::DecodeText(file.readAll());
    bool inSection = false;
    for (const QString& raw : text.split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            const qsizetype close = line.indexOf(u']');
            // "[ Sales ]" matches Sales. A header of another name, or one without a closing
            // bracket, ends the section; a second section of the same name adds its lines too.
            inSection = close > 0 && rtl::AnsiSameText(line.mid(1, close - 1).trimmed(), section);
            continue;
        }
        // The line is split at its first equals sign, so "Opt = a=b" is stored as "Opt=a=b"; a
        // line without a name is dropped.
        const qsizetype eq = line.indexOf(u'=');
        if (inSection && eq > 0)
            list.Add(line.left(eq).trimmed() + u'=' + line.mid(eq + 1).trimmed());
    }
}

} // namespace

void AllocODBCEnvironment()
{
    if (environment != SQL_NULL_HENV)
        return;
    LoadODBCLibrary();
    SQLHANDLE handle = SQL_NULL_HANDLE;
    // A refusal leaves the environment null, so the next query tries again.
    if (!succeeded(ODBCProcs.AllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &handle)))
        return;
    // The version must be declared before the environment is used for anything else. It is an
    // integer passed in the pointer argument, not an address.
    if (!succeeded(ODBCProcs.SetEnvAttr(handle, SQL_ATTR_ODBC_VERSION,
                                        reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0))) {
        // The handle was never published in environment, so it has to be released here or it would
        // leak.
        ODBCProcs.FreeHandle(SQL_HANDLE_ENV, handle);
        return;
    }
    environment = handle;
}

void FreeODBCEnvironment()
{
    if (environment == SQL_NULL_HENV)
        return;
    // The slot is empty once FreeODBCLibrary has run. Free the environment before the library:
    // while environment is set, AllocODBCEnvironment returns early and does not load the library
    // again.
    if (ODBCProcs.FreeHandle)
        ODBCProcs.FreeHandle(SQL_HANDLE_ENV, environment);
    environment = SQL_NULL_HENV;
}

bool ODBCInstalled()
{
    return haveEnvironment(false);
}

void GetODBCDriverList(rtl::TStringList& List)
{
    if (haveEnvironment(true))
        walkDrivers([&](const QString& d) { List.Add(d); });
}

void GetODBCDataSourceNames(rtl::TStringList& List)
{
    // Cleared before the environment is requested, so the list is empty even when that throws.
    List.Clear();
    if (haveEnvironment(true))
        walkDataSources(false, [&](const QString& name, const QString&) {
            List.Add(name);
            return true;
        });
}

bool ODBCDataSourceExists(const QString& Name)
{
    bool found = false;
    if (haveEnvironment(false))
        walkDataSources(false, [&](const QString& name, const QString&) {
            // Returning !found ends the walk at the match, so a later name can't overwrite the
            // answer.
            found = rtl::AnsiSameText(name, Name);
            return !found;
        });
    return found;
}

QString GetODBCDataSourceDriver(const QString& Name)
{
    QString driver;
    // Plain success is demanded, so a driver name cut to the buffer is never returned.
    if (haveEnvironment(false))
        walkDataSources(true, [&](const QString& name, const QString& description) {
            if (!rtl::AnsiSameText(name, Name))
                return true;
            driver = description;
            return false;
        });
    return driver;
}

bool ODBCDriverMatchesKeyword(const QString& Description, const QString& Keyword)
{
    const QString description = Description.toLower();
    const QString keyword = Keyword.toLower();
    // Only the right side is checked: in "PostgreSQL Unicode" the keyword "sql" starts at 7, ends
    // at 10 before a blank and matches, while "postgres" is followed by "q" and does not.
    const qsizetype at = description.indexOf(keyword);
    if (keyword.isEmpty() || at < 0)
        return false;
    const qsizetype end = at + keyword.size();
    // Also keeps the index below inside the text.
    if (keyword.size() == description.size() || end == description.size())
        return true;
    return QStringLiteral(" \"'()/[]").contains(description[end]);
}

QString FindODBCDriver(const QString& Keyword)
{
    // A driver named exactly like the keyword wins. Otherwise the matches are sorted and the last
    // one is taken, so the driver manager's order does not decide.
    const QStringList drivers = installedDrivers();
    for (const QString& d : drivers)
        if (rtl::AnsiSameText(d, Keyword))
            return d;
    rtl::TStringList matching;
    for (const QString& d : drivers)
        if (ODBCDriverMatchesKeyword(d, Keyword))
            matching.Add(d);
    if (matching.Count() == 0)
        return QString();
    matching.Sort();
    return matching[matching.Count() - 1];
}

bool GetODBCDriversByKeyword(const QString& Keyword, rtl::TStringList& List)
{
    bool added = false;
    for (const QString& d : installedDrivers())
        if (ODBCDriverMatchesKeyword(d, Keyword)) {
            List.Add(d);
            added = true;
        }
    return added;
}

void GetODBCDataSourceRegistryData(const QString& Name, rtl::TStringList& List)
{
    List.Clear();
    readIniSection(userIniFile(), Name, List);
    // The files are not merged: one line in the user's section is enough to hide the system's
    // section.
    if (List.Count() == 0)
        readIniSection(systemIniFile(), Name, List);
}

QString GetODBCDataSourceDatabase(const QString& Name)
{
    rtl::TStringList lines;
    GetODBCDataSourceRegistryData(Name, lines);
    // The key is the outer loop, so DBQ wins even when DefaultDir stands before it. An empty
    // "DBQ=" line also ends the search, with an empty result. Blanks around the equals sign were
    // removed by readIniSection, so the prefix test holds.
    for (const QString& key : {QStringLiteral("DBQ="), QStringLiteral("DefaultDir=")})
        for (int i = 0; i < lines.Count(); ++i)
            if (lines[i].startsWith(key))
                return lines[i].mid(key.size());
    return QString();
}
