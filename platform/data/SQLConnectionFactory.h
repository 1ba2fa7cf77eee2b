#pragma once
// One place that makes a connection of any engine from a driver name and a parameter
// text, for the connection layer and for tools that compare engines.

#include "platform/data/SQLConnection.h"

#include <functional>
#include <memory>

namespace rtl {

// Driver: "SQLite" (the parameters are the database file), "PG", "MySQL", "FB" or
// "IB", "ODBC" (the parameters are an ODBC connection string or a data source name).
// For the servers the parameters are "Key=Value" items separated by ";" with the
// connection layer's keys: Server, Port, Database, User_Name, Password.
// Other names are looked up among the registered drivers; EDatabaseError for an unknown
// driver.
std::unique_ptr<TSQLConnection> CreateSQLConnection(const QString& driver, const QString& parameters);

// A driver known by name (case ignored) beside the built-in ones, such as the replay
// connection of the tests and xrprobe; an empty factory removes it. Built-in names
// cannot be taken over.
using TSQLDriverFactory = std::function<std::unique_ptr<TSQLConnection>(const QString& parameters)>;
void RegisterSQLDriver(const QString& driver, TSQLDriverFactory factory);

// Ends the client libraries the connections loaded that keep threads of their own
// (Firebird's), on the thread that ends the process before it leaves: left to the
// process's exit, such a thread ran on while exit() took the process apart.
void EndDatabaseClients();

} // namespace rtl
