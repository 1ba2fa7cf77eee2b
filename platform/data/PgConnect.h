#pragma once
// How a PostgreSQL connection is made: as libpq's own blocking connect makes it, but in
// the program's own wait, which a signal ends. libpq's asynchronous connect goes on to
// the next host or address of its list where one refuses, but keeps no connect_timeout:
// the wait keeps it, for each host and address anew; where one passes it, the connect
// starts again with the hosts and addresses left (the other addresses of the same name
// through hostaddr), as the blocking connect goes on to them. Every other parameter
// (target_session_attrs among them) is passed on unchanged, and a failure says libpq's
// words for each host and address tried, one that timed out as libpq says it.

#include <QByteArray>
#include <QString>

#include <vector>

struct pg_conn;

namespace rtl {

// The connection a connect ended with: let in (CONNECTION_OK), or the last one tried;
// for one that failed, Failure holds libpq's words.
struct TPgConnected {
    pg_conn* Connection = nullptr;
    QString Failure;
};

// Connects with libpq's keywords and their values (a dbname is not read as a connection
// string). EInterrupted where a signal ended the wait: no connection is left then.
TPgConnected ConnectPg(const std::vector<QByteArray>& Keys, const std::vector<QByteArray>& Values);

} // namespace rtl
