#pragma once
// How the statement of a QtSql driver's connection is cancelled from another thread
// while the driver's call blocks in its client library (InterruptWatch.h), so that the
// server ends it and no session waits on for a client that is gone: MariaDB and MySQL
// by "KILL QUERY" with the session's number, on a connection of its own; Firebird by
// fb_cancel_operation on the attachment; ODBC by SQLCancel on the statement. The
// drivers' own handles (QSqlDriver::handle, QSqlResult::handle) are read on the thread
// that owns the connection, and only the cancel runs on the other.

#include <atomic>

class QSqlDatabase;
class QSqlQuery;

namespace rtl {

struct TQtSqlConnectionInfo;

class TQtSqlCancel {
public:
    // Takes what the open connection's driver tells (a MariaDB session's number, a
    // Firebird attachment's handle); nothing for a client that offers no cancel.
    void Opened(const TQtSqlConnectionInfo& Info, const QSqlDatabase& Database);
    // The socket of the open connection where its client names it (MariaDB's), else -1:
    // the one a wait on it is ended by shutting down.
    int Socket() const { return socket_; }
    // The statement the connection prepared (ODBC's handle), or none (nullptr).
    void Statement(const QSqlQuery* Query);
    // Tells the server to cancel what the connection runs; on the watching thread.
    // Info is the connection's, for a connection of its own.
    void Cancel(const TQtSqlConnectionInfo& Info) const;

private:
    unsigned long session_ = 0;
    int socket_ = -1;
    unsigned attachment_ = 0;
    std::atomic<void*> statement_ = nullptr;
};

} // namespace rtl
