#pragma once
// One place that makes a connection of any engine from a driver name and a parameter
// text, for the connection layer and for tools that compare engines.

#include "platform/data/SQLConnection.h"

#include <memory>

namespace rtl {

// Driver: "SQLite" (the parameters are the database file), "PG", "MySQL", "FB" or
// "IB", "ODBC" (the parameters are an ODBC connection string or a data source name).
// For the servers the parameters are "Key=Value" items separated by ";" with the
// connection layer's keys: Server, Port, Database, User_Name, Password.
// EDatabaseError for an unknown driver.
std::unique_ptr<TSQLConnection> CreateSQLConnection(const QString& driver, const QString& parameters);

} // namespace rtl
