#pragma once
// The ADO road of opening a connection: works out what a parameter set's Database
// names (a connection string, an ODBC data source, a database file, a folder of desktop
// files), builds or takes the connection string, opens a TADOConnection with its
// fallbacks (candidate strings, the other spelling of the password key), asks the
// host for a driver, a string or a login where the parameters are not enough, and
// records what it found in the parameters and in the connection list.

#include "database/xrConnectDatabase.h"

// The message of a database file or folder format that no driver here serves.
inline constexpr const char* FormatNotFoundMessage = "ConErr-00001: Format not found.";

// The road of ConnectDatabase for every engine but FireDAC, IBX and a folder; the
// options, parameters and state mean what they mean there. State.DBName on entry, when
// not empty, is a connection string that takes the place of the Database; on a true
// result it holds the connection string in use, without its password items. True also
// for an XML data description, which needs no connection (DBObj then empty).
bool ConnectADO(const TConnectDatabaseOptions& Options, TConnectionAttrs& ConnectionAttrs, TCustomConnection*& DBObj,
                TConnectDatabaseState& State);

// The string without its password items ("Jet OLEDB:Database Password", "PASSWORD",
// "PWD"): what is stored, shown and handed back.
QString ConStrWithoutPasswords(const QString& ConnectionString);

// The lower-cased extension of a path with its dot; empty when it has none.
QString LowerFileExtension(const QString& Path);

// The major version of the server of an open ADO connection, from its "DBMS Version"
// property; 0 when it cannot be read.
qint32 ADOServerMajorVersion(TADOConnection& Connection);
