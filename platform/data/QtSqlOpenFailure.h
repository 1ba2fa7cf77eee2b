#pragma once
// Why QtSql's driver could not open a connection, as the client classes the failure
// (never by the words of its message): MySQL's error number, Firebird's status code, an
// ODBC driver's SQLSTATE. QtSql hands on MySQL's number but neither Firebird's status
// nor the SQLSTATE: a connection that failed without a password is tried once more
// through the client library itself to learn them. One that failed with a password is
// not, so that the password is not sent a second time; its class stays unknown.

#include "platform/data/QtSqlEngine.h"

class QSqlError;

namespace rtl {

// The class as far as it decides whether a login may help: MySQL's from its number,
// Firebird's from a second attempt; ODBC's is Unknown here, since a login may help
// whether it is Login or Unknown.
TOpenFailure QtSqlOpenFailure(const TQtSqlConnectionInfo& Info, const QSqlError& Error);

// Whether an ODBC connection failed for its login (SQLSTATE 28000), learned by a second
// attempt through the driver manager; false when it was tried with a password.
bool ODBCLoginFailed(const TQtSqlConnectionInfo& Info);

} // namespace rtl
