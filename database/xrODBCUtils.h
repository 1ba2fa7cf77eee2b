#pragma once
// Questions about the machine's ODBC installation: the installed drivers, the data
// sources and their drivers (from the driver manager, one ODBC 3 environment for the
// program, set up on first use), a driver chosen by a keyword, and the settings that a
// data source holds in odbc.ini (the user's file first, then the system's; ODBCINI
// and ODBCSYSINI name them as the driver manager reads them).

#include <QString>

namespace rtl {
class TStringList;
}

// The message of the listings when the driver manager is missing.
inline constexpr const char* ODBCNotInstalledMessage =
    "The ODBC driver manager (unixODBC, libodbc.so.2) is not installed:\n%s";

// Loads the driver manager and allocates the environment when there is none. EOSError
// when the driver manager is missing; without an environment the queries find nothing.
void AllocODBCEnvironment();
void FreeODBCEnvironment();
bool ODBCInstalled();

// Adds every installed driver's description in the driver manager's order (List is not
// cleared). EOSError with ODBCNotInstalledMessage without a driver manager.
void GetODBCDriverList(rtl::TStringList& List);
// Clears List and adds every data source name, user and system. EOSError as above.
void GetODBCDataSourceNames(rtl::TStringList& List);
// Without a driver manager these answer false or empty.
bool ODBCDataSourceExists(const QString& Name);
QString GetODBCDataSourceDriver(const QString& Name);
QString FindODBCDriver(const QString& Keyword);
bool GetODBCDriversByKeyword(const QString& Keyword, rtl::TStringList& List);
// Whether a driver description holds the keyword as a word (the keyword's first
// occurrence, followed by the end or by a blank, quote, parenthesis, "/" or bracket).
bool ODBCDriverMatchesKeyword(const QString& Description, const QString& Keyword);

// The settings of a data source as name=value lines; empty when it has none.
void GetODBCDataSourceRegistryData(const QString& Name, rtl::TStringList& List);
// The value of the first "DBQ=" line, else of the first "DefaultDir=" line (exact case).
QString GetODBCDataSourceDatabase(const QString& Name);
