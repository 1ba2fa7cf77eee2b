#pragma once
// The entry points of the ODBC driver manager that QtSql's ODBC driver loaded, for the
// questions QtSql does not ask: binding a statement's parameters on its handle,
// the class (SQLSTATE) of a failed connection, whether a connection is dead, and
// cancelling a statement from another thread.

#include <sql.h>
#include <sqlext.h>

namespace rtl {

struct TODBCDriverManager {
    SQLRETURN (*AllocHandle)(SQLSMALLINT, SQLHANDLE, SQLHANDLE*) = nullptr;
    SQLRETURN (*FreeHandle)(SQLSMALLINT, SQLHANDLE) = nullptr;
    SQLRETURN (*SetEnvAttr)(SQLHENV, SQLINTEGER, SQLPOINTER, SQLINTEGER) = nullptr;
    SQLRETURN (*DriverConnect)(SQLHDBC, SQLHWND, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLSMALLINT*,
                               SQLUSMALLINT) = nullptr;
    SQLRETURN (*Disconnect)(SQLHDBC) = nullptr;
    SQLRETURN (*BindParameter)(SQLHSTMT, SQLUSMALLINT, SQLSMALLINT, SQLSMALLINT, SQLSMALLINT, SQLULEN, SQLSMALLINT,
                               SQLPOINTER, SQLLEN, SQLLEN*) = nullptr;
    SQLRETURN (*FreeStmt)(SQLHSTMT, SQLUSMALLINT) = nullptr;
    SQLRETURN (*GetDiagRec)(SQLSMALLINT, SQLHANDLE, SQLSMALLINT, SQLCHAR*, SQLINTEGER*, SQLCHAR*, SQLSMALLINT,
                            SQLSMALLINT*) = nullptr;
    SQLRETURN (*GetConnectAttr)(SQLHDBC, SQLINTEGER, SQLPOINTER, SQLINTEGER, SQLINTEGER*) = nullptr;
    SQLRETURN (*Cancel)(SQLHSTMT) = nullptr;
};

// The driver manager's entry points; EDatabaseError when QtSql has not loaded it.
const TODBCDriverManager& ODBCDriverManager();

} // namespace rtl
