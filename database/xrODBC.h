#pragma once
// The ODBC driver manager (unixODBC's libodbc.so.2), loaded at run time so that a
// machine without it still runs: the library is opened on first use and every entry
// point the connection layer may call is resolved by name into a process-wide slot.

#include <QString>

#include <sql.h>
#include <sqlext.h>

// The library file the driver manager is loaded from.
inline const QString ODBCLibraryName = QStringLiteral("libodbc.so.2");

// Typed slots of the entry points this program calls; set by LoadODBCLibrary.
struct TODBCProcs {
    decltype(&::SQLAllocHandle) AllocHandle = nullptr;
    decltype(&::SQLSetEnvAttr) SetEnvAttr = nullptr;
    decltype(&::SQLFreeHandle) FreeHandle = nullptr;
    decltype(&::SQLDataSources) DataSources = nullptr;
    decltype(&::SQLDrivers) Drivers = nullptr;
    decltype(&::SQLGetInfo) GetInfo = nullptr;
    decltype(&::SQLGetDiagRec) GetDiagRec = nullptr;
    decltype(&::SQLTables) Tables = nullptr;
    decltype(&::SQLFetch) Fetch = nullptr;
    decltype(&::SQLGetData) GetData = nullptr;
};
extern TODBCProcs ODBCProcs;

// Opens the library when it is not open yet and resolves all entry points. The version
// text is cleared first on every call. EOSError with the loader's message when the
// library is missing; "Error Getting adress for " + name + CR + the loader's message
// for a missing entry point (those resolved before it stay set).
void LoadODBCLibrary();
bool ODBCLibraryLoaded();
// The version word (major * 256 + minor) of the loaded library file, from the version
// in its real file name (libodbc.so.2.0.0 gives 2.0); also stores the version text.
quint16 GetODBCLibraryVersion(void* LibraryHandle);
QString ODBCLibraryVersionText();
// The address of an entry point of the loaded library; EOSError when missing.
void* GetODBCProcAddress(const QString& Name);
// Closes the library when open; EOSError with the loader's message on failure.
void FreeODBCLibrary();
