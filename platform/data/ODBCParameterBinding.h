#pragma once
// The parameters of a statement that QtSql's ODBC driver has prepared, bound by us on
// its statement handle. The driver (Qt 6.4) sends every text in its Unicode form with
// the terminating NUL counted in the length, so MariaDB Connector/ODBC receives
// 'name\0' and a bound catalog query finds nothing; here a text's length is its own.
// Each value is bound with the C and SQL types the driver itself would choose.

#include <QVariant>
#include <QVector>
#include <memory>

class QSqlQuery;

namespace rtl {

class TODBCParameterBinding {
public:
    // Binds Values (1-based positions in order) on the statement that Query has
    // prepared; Unicode says whether the driver talks UTF-16 (QSqlDriver::Unicode).
    // Errors of the driver manager raise EDatabaseError.
    TODBCParameterBinding(const QSqlQuery& Query, const QVector<QVariant>& Values, bool Unicode);
    // Unbinds again: the buffers end with the binding.
    ~TODBCParameterBinding();
    TODBCParameterBinding(const TODBCParameterBinding&) = delete;
    TODBCParameterBinding& operator=(const TODBCParameterBinding&) = delete;

private:
    struct TBuffers;
    void* statement_ = nullptr;
    // One buffer and one length indicator per value; the driver reads both at execution.
    std::unique_ptr<TBuffers> buffers_;
};

// Whether the driver says that the ODBC connection (QtSql's handle of it) is dead
// (SQL_ATTR_CONNECTION_DEAD). After a failed statement this tells a connection that
// was lost from the statement's own failure, which the drivers' SQL states do not:
// psqlodbc reports S1000 for both. False when the driver cannot tell.
bool ODBCConnectionDead(const QVariant& ConnectionHandle);

} // namespace rtl
