#pragma once
// ADO, OLE DB and ODBC connection strings as text. A string is never parsed into
// items: a key is found by a case-insensitive search for the key with its "=", and a
// value ends at the next ";" (or, when none follows, at the next double quote); every
// item this layer builds ends with ";". Besides: the database kind that a provider,
// driver, file or connection text names, the driver a string names, the installed
// ODBC drivers chosen by keywords, and connection strings built for database files.
//
// Facts that exist only in the Windows registry (installed Jet, ACE and SQL Server
// Compact versions, ISAM formats, ADO itself) are empty on this platform.

#include "xrcommon/xrTypes.h"

#include <QString>
#include <QStringList>

namespace rtl {
class TStringList;
}
class TADOConnection;

// ---- Connection-string text -------------------------------------------------------

// The string itself, or, for "File Name=" + a data-link (.udl) file, the connection
// string stored in that file; empty when the file is missing or unreadable.
QString ExpandUdlConnectionString(const QString& ConnectionString);
// The value of Key (given with its "="), without enclosing double quotes.
QString GetConStrValue(const QString& ConnectionString, const QString& Key);
QString GetConStrUserName(const QString& ConnectionString);
QString GetConStrPassword(const QString& ConnectionString);
// The string with the user name and/or the password put in under the keys that its
// provider expects (USER ID / PASSWORD, UID / PWD for ODBC, the Jet database password
// for an Access file without a workgroup file).
QString SetConStrUserPassword(const QString& ConnectionString, const QString& UserName,
                              const QString& Password, bool SetUser, bool SetPassword);
// Removes the item of Key (given without "=") from ConnectionString, which is expanded
// first; true when the key was found at the start of an item.
bool DeleteConStrKey(const QString& Key, QString& ConnectionString);

// The string that the ODBC driver manager is given for an ADO connection string. ODBC
// strings (a Driver, DSN or FILEDSN item, or a bare data source name) stand as they are.
// The strings of the OLE DB provider for ODBC ("Provider=MSDASQL...", or no provider,
// which is ADO's default) are translated: the Provider item dropped, "Data Source=X"
// becomes "DSN=X;", an "Extended Properties" value its inner items, "User ID" and
// "Password" UID and PWD, other OLE DB keys dropped. EDatabaseError with
// ADOProviderNotAvailableMessage for any other provider.
QString TranslateADOConnectionString(const QString& ConnectionString);
inline constexpr const char* ADOProviderNotAvailableMessage =
    "Provider \"%s\" is not available on this system: use an ODBC connection string (Driver={...} or DSN=...).";

// ---- Providers and drivers --------------------------------------------------------

QString GetADOVersionString();
double GetADOVersion();
TDBDrv DBDrvFromText(const QString& Text);
QString GetConStrDriverName(const QString& ConnectionString);
QString GetConStrDriver(const QString& ConnectionString);

// The kind of an open ADO connection (Connection may be nullptr), or of a connection
// string or driver text. A failure to read the connection's "DBMS NAME" in the last
// step reaches the caller.
TDBDrv GetADOConnectionDBDrv(TADOConnection* Connection, const QString& Text);
// The kind of a stored connection definition of the older form: by its file's
// extension for the InterBase engine, by its data source, connection string, driver
// text or file for ADO; otherwise Current.
TDBDrv CalcDBDrv(TDbEngine BaseType, TDbKind NameType, const QString& Name, const QString& ConString,
                 const QString& Drv, TADOConnection* Connection, TDBDrv Current);

// The table names of an ADO connection: with a mask and an existing folder the
// folder's matching files (without extension for the masks "*.dbf" and "*.db"), else
// the tables and views of its table schema ("schema.name" when a schema is reported;
// object 0 table, 1 system table, 2 view), sorted by type first when SortBy is "TYPE".
void GetADOTableNames(TADOConnection& Connection, const QString& FileMask, const QString& Folder,
                      rtl::TStringList& List, bool SystemTables, const QString& SortBy);
// Whether a table exists on an ADO connection: by the dialect's catalog for server
// kinds, else in the object list or as a file of the connection's folder.
bool ADOTableExists(TADOConnection& Connection, const QString& TableName, const QString& Schema);

QString GetJetVersion();
QString GetACEVersion();
bool GetACEVersions(rtl::TStringList& List);
bool GetSQLCEVersions(rtl::TStringList& List);
void GetISAMFormats(bool Filter, bool Jet, rtl::TStringList& List);
QString GetISAMFormatName(bool Filter, const QString& FormatWord);
QString GetBestISAMFormatName(bool Filter, const QString& FormatWord);
bool GetISAMFormatNames(bool Filter, const QString& FormatWord, rtl::TStringList& List);

// The choices among a given list of ISAM format names that the three lookups above
// make among the installed ones.
QString ISAMFormatNameIn(const QStringList& Formats, const QString& FormatWord);
QString BestISAMFormatNameIn(const QStringList& Formats, const QString& FormatWord);
QStringList ISAMFormatNamesIn(const QStringList& Formats, const QString& FormatWord);

// The installed ODBC drivers whose descriptions hold every keyword (case ignored).
QString FindODBCDriverByKeywords(const QStringList& Keywords);
bool FindODBCDriversByKeywords(const QStringList& Keywords, rtl::TStringList& List);

// ---- Connection strings for database files ----------------------------------------

// The connection string for a database file, chosen by its extension; empty for an
// extension that is not handled. Candidates, when given, receive the alternatives to
// try in order. DriverName receives the driver, format or provider the result uses;
// UserName and Password, when empty, receive those of a data-link file.
QString ConnectionStringFromFile(const QString& FileName, rtl::TStringList* Candidates,
                                 QString& DriverName, QString& UserName, QString& Password);
