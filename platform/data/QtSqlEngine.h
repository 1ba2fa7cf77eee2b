#pragma once
// MySQL/MariaDB, Firebird/InterBase and ODBC through QtSql's drivers (QMYSQL, QIBASE,
// QODBC), which bind values as real statement parameters. Each driver's native type
// number (QSqlField::typeID) goes through that driver's own type table. The drivers
// wait inside their client libraries, where no signal is looked at: while one connects
// or runs a statement, a watch ends that wait at a signal (InterruptWatch.h).

#include "platform/data/ClientSockets.h"
#include "platform/data/QtSqlCancel.h"
#include "platform/data/SQLConnection.h"

#include <optional>

class QSqlQuery;

namespace rtl {

struct TQtSqlConnectionInfo {
    QString Driver;  // "QMYSQL", "QIBASE", "QODBC"
    QString Host;
    int Port = -1;
    QString Database;  // a file for Firebird's embedded engine, a connection string for ODBC
    QString UserName;
    QString Password;
    QString Options;
};

// Why a connection could not be opened, as the client classes the failure.
enum class TOpenFailure {
    Login,    // the server refused the login or asked for a password (1045, isc_login, 28000)
    Connect,  // the server or the database file could not be reached or read
    Unknown,  // the client does not tell
};

class TQtSqlConnection : public TSQLConnection {
public:
    explicit TQtSqlConnection(TQtSqlConnectionInfo info);
    ~TQtSqlConnection() override;
    void Open() override;
    void Close() override;
    bool Connected() const override;
    bool LoginFailed() const override;
    QString Dialect() const override;
    void Query(const TStatement& statement, TFieldDefs& defs, TRowBuffer* rows) override;
    qint64 Execute(const TStatement& statement) override;
    // The driver's own handle of the open connection (QODBC: the ODBC connection
    // handle), for questions QtSql does not ask; empty when closed.
    QVariant NativeHandle() const;

private:
    // Prepares the statement, binds its values and executes it; errors raise.
    void run(QSqlQuery& q, const TStatement& statement);
    // The executed query's field definitions and, when rows is given, every row.
    void read(QSqlQuery& q, TFieldDefs& defs, TRowBuffer* rows) const;
    // Raises the query's error (with an ODBC driver's SQL state); EInterrupted where a
    // signal ended the statement.
    [[noreturn]] void raiseFrom(const QSqlQuery& q) const;
    // A signal came while the driver waited: the server is told to cancel the
    // statement, and the connection's sockets are shut down so that the driver's call
    // returns. On the watching thread.
    void endWait() const;
    // Closes the connection that a signal ended a wait on and raises EInterrupted.
    [[noreturn]] void interrupted();

    TQtSqlConnectionInfo info_;
    QString name_;  // QtSql's registry name, one per connection
    // The class of the last failure to open; ODBC's login class once it was asked for.
    std::optional<TOpenFailure> failure_;
    mutable bool loginAsked_ = false;
    mutable bool odbcLogin_ = false;
    TClientSockets sockets_;
    TQtSqlCancel cancel_;
};

// The items of an ODBC connection string, split at ";" outside braces.
QStringList ODBCConnectionItems(const QString& text);

// The text that QtSql's ODBC driver takes as its database name for an ODBC connection
// text (a data source name or a connection string). The driver passes a text with a
// DRIVER or SERVER item on as it stands and puts "DSN=" in front of any other (or
// "FILEDSN=" when it names a .dsn file), so the string's own DSN (FILEDSN) item moves
// to the front as the bare value. Trailing ";" go: the driver counts the string's
// terminating NUL in its length, which after a ";" reads as an empty item that the
// MariaDB driver refuses ("Error while parsing DSN").
QString QODBCDatabaseName(const QString& ConnectionText);

// The field definition of a driver's column: its native type number, Qt's value type,
// length and precision as the driver reports them.
TFieldDef QtSqlFieldDef(const QString& driver, const QString& name, int nativeType, int metaType, int length,
                        int precision);

} // namespace rtl
