/*
 * Binds a list of values to a statement that QtSql has prepared, and asks the driver whether a
 * connection is dead. The constructor takes the raw statement handle out of the query, turns each
 * value into bytes plus ODBC types, and passes the addresses of those bytes to the driver manager.
 * The driver reads them at execution, so the binding object must live until the statement has run.
 * Its destructor detaches the addresses before the buffers go.
 */
#include "platform/data/ODBCParameterBinding.h"

#include "platform/data/ODBCDriverManager.h"
#include "platform/rtl/rtlExceptions.h"

#include <QByteArray>
#include <QDateTime>
#include <QSqlQuery>
#include <QSqlResult>

#include <vector>

namespace rtl {

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "the driver manager's wide characters are UTF-16 units");

// Entry i of both vectors belongs to parameter i + 1. The driver keeps addresses into them, so
// neither may be resized, nor an entry changed, once binding has begun.
struct TODBCParameterBinding::TBuffers {
    std::vector<QByteArray> Data;
    std::vector<SQLLEN> Indicators;
};

namespace {

// Collects the diagnostic records from number 1 until the driver manager has no more, one line
// each. Call it straight after the failed call, since the next call on the same handle discards
// the records.
[[noreturn]] void raiseStatementError(SQLHSTMT statement)
{
    QStringList lines;
    for (SQLSMALLINT record = 1;; ++record) {
        SQLCHAR state[6] = {};
        SQLCHAR text[1024] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        // A message longer than the buffer still counts as success (with info), so it is kept, cut
        // to 1023 bytes and a NUL.
        if (!SQL_SUCCEEDED(ODBCDriverManager().GetDiagRec(SQL_HANDLE_STMT, statement, record, state, &native, text,
                                                      sizeof text, &length)))
            break;
        lines << QString::fromUtf8(reinterpret_cast<const char*>(text));
    }
    throw EDatabaseError(lines.isEmpty() ? QStringLiteral("A parameter could not be bound.") : lines.join(u'\n'));
}

// The C and SQL types and the column size of one value, as QtSql's ODBC driver chooses
// them; Data receives the bytes the driver reads, Indicator their length.
struct TParameter {
    SQLSMALLINT CType = SQL_C_CHAR;
    SQLSMALLINT SQLType = SQL_VARCHAR;
    SQLULEN ColumnSize = 0;
    SQLSMALLINT Digits = 0;
};

template <class T>
QByteArray bytesOf(const T& value)
{
    return QByteArray(reinterpret_cast<const char*>(&value), sizeof value);
}

TParameter describeText(const QVariant& value, bool unicode, QByteArray& data, SQLLEN& indicator)
{
    const QString text = value.toString();
    if (unicode) {
        // The constructor copies the bytes, so they outlive the local text. The length is in bytes
        // without a terminating NUL: "name" gives 4 units and an indicator of 8.
        data = QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * qsizetype(sizeof(SQLWCHAR)));
        indicator = data.size();
        // A column size of 0, as QtSql passes it: some drivers reject another.
        return {SQL_C_WCHAR, SQLSMALLINT(text.size() > 254 ? SQL_WLONGVARCHAR : SQL_WVARCHAR), 0, 0};
    }
    data = text.toUtf8();
    indicator = data.size();
    // The limit of 254 counts UTF-8 bytes here but UTF-16 units above: 200 letters "é" are 400
    // bytes and go as SQL_LONGVARCHAR, while in Unicode form they stay SQL_WVARCHAR.
    return {SQL_C_CHAR, SQLSMALLINT(data.size() > 254 ? SQL_LONGVARCHAR : SQL_VARCHAR), SQLULEN(data.size()), 0};
}

TParameter describe(const QVariant& value, bool unicode, QByteArray& data, SQLLEN& indicator)
{
    // The fixed-size types below leave the indicator at 0, because ODBC takes their length from
    // the C type; text and binary values overwrite it.
    indicator = 0;
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        data = bytesOf<unsigned char>(value.toBool() ? 1 : 0);
        return {SQL_C_BIT, SQL_BIT, 0, 0};
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::SChar:
        // The stored width must match the C type returned with it, so a Short or SChar is widened
        // to the four bytes of SQL_C_SLONG.
        data = bytesOf<SQLINTEGER>(value.toInt());
        return {SQL_C_SLONG, SQL_INTEGER, 0, 0};
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
        data = bytesOf<SQLUINTEGER>(value.toUInt());
        return {SQL_C_ULONG, SQL_INTEGER, 0, 0};
    case QMetaType::LongLong:
        data = bytesOf<SQLBIGINT>(value.toLongLong());
        return {SQL_C_SBIGINT, SQL_BIGINT, 0, 0};
    case QMetaType::ULongLong:
        data = bytesOf<SQLUBIGINT>(value.toULongLong());
        return {SQL_C_UBIGINT, SQL_BIGINT, 0, 0};
    case QMetaType::Double:
    case QMetaType::Float:
        data = bytesOf<SQLDOUBLE>(value.toDouble());
        return {SQL_C_DOUBLE, SQL_DOUBLE, 0, 0};
    case QMetaType::QDate: {
        const QDate d = value.toDate();
        DATE_STRUCT date{SQLSMALLINT(d.year()), SQLUSMALLINT(d.month()), SQLUSMALLINT(d.day())};
        data = bytesOf(date);
        return {SQL_C_DATE, SQL_DATE, 0, 0};
    }
    case QMetaType::QTime: {
        const QTime t = value.toTime();
        TIME_STRUCT time{SQLUSMALLINT(t.hour()), SQLUSMALLINT(t.minute()), SQLUSMALLINT(t.second())};
        data = bytesOf(time);
        return {SQL_C_TIME, SQL_TIME, 0, 0};
    }
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        const QDate d = dt.date();
        const QTime t = dt.time();
        // The fraction field counts nanoseconds: 250 ms becomes 250000000.
        TIMESTAMP_STRUCT stamp{SQLSMALLINT(d.year()),   SQLUSMALLINT(d.month()),  SQLUSMALLINT(d.day()),
                               SQLUSMALLINT(t.hour()),  SQLUSMALLINT(t.minute()), SQLUSMALLINT(t.second()),
                               SQLUINTEGER(t.msec()) * 1000000u};
        data = bytesOf(stamp);
        // "yyyy-mm-dd hh:nn:ss.zzz": 23 characters, 3 of them fractions of a second.
        return {SQL_C_TIMESTAMP, SQL_TIMESTAMP, 23, 3};
    }
    case QMetaType::QByteArray:
        data = value.toByteArray();
        indicator = data.size();
        return {SQL_C_BINARY, SQL_LONGVARBINARY, SQLULEN(data.size()), 0};
    default:
        return describeText(value, unicode, data, indicator);
    }
}

} // namespace

TODBCParameterBinding::TODBCParameterBinding(const QSqlQuery& Query, const QVector<QVariant>& Values, bool Unicode)
    : buffers_(std::make_unique<TBuffers>())
{
    const QVariant handle = Query.result() ? Query.result()->handle() : QVariant();
    // The size check comes before the variant's storage is read as a raw handle; a query without a
    // result or handle ends here too.
    if (!handle.isValid() || handle.metaType().sizeOf() != int(sizeof(SQLHSTMT)))
        throw EDatabaseError(QStringLiteral("The statement is not prepared."));
    statement_ = *static_cast<const SQLHSTMT*>(handle.constData());
    const TODBCDriverManager& manager = ODBCDriverManager();
    buffers_->Data.resize(size_t(Values.size()));
    buffers_->Indicators.resize(size_t(Values.size()));
    for (qsizetype i = 0; i < Values.size(); ++i) {
        QByteArray& data = buffers_->Data[size_t(i)];
        SQLLEN& indicator = buffers_->Indicators[size_t(i)];
        const QVariant& value = Values[i];
        const TParameter p = describe(value, Unicode, data, indicator);
        // This must follow describe, which writes the indicator itself. A null value keeps the SQL
        // type of its variant, so a null Int is still bound as SQL_INTEGER.
        if (value.isNull())
            indicator = SQL_NULL_DATA;
        const SQLRETURN rc = manager.BindParameter(statement_, SQLUSMALLINT(i + 1), SQL_PARAM_INPUT, p.CType,
                                                   p.SQLType, p.ColumnSize, p.Digits, data.data(), data.size(),
                                                   &indicator);
        if (!SQL_SUCCEEDED(rc))
            raiseStatementError(statement_);
    }
}

bool ODBCConnectionDead(const QVariant& ConnectionHandle)
{
    // An absent, null or wrongly sized handle answers false, as does a driver that fails the
    // query: true needs a successful call that reports SQL_CD_TRUE.
    if (!ConnectionHandle.isValid() || ConnectionHandle.metaType().sizeOf() != int(sizeof(SQLHDBC)))
        return false;
    const SQLHDBC connection = *static_cast<const SQLHDBC*>(ConnectionHandle.constData());
    if (!connection)
        return false;
    try {
        SQLUINTEGER dead = SQL_CD_FALSE;
        SQLINTEGER length = 0;
        return SQL_SUCCEEDED(ODBCDriverManager().GetConnectAttr(connection, SQL_ATTR_CONNECTION_DEAD, &dead, sizeof dead,
                                                            &length)) &&
               dead == SQL_CD_TRUE;
    } catch (const EDatabaseError&) {
        return false;  // no driver manager loaded: there is no ODBC connection
    }
}

TODBCParameterBinding::~TODBCParameterBinding()
{
    try {
        // Drops the parameter bindings but leaves the statement prepared. The buffers are members,
        // destroyed after this body, so the driver never holds addresses of freed memory here. The
        // statement handle must still exist, so the binding has to end before its query does.
        ODBCDriverManager().FreeStmt(statement_, SQL_RESET_PARAMS);
    } catch (...) {
        // Without a driver manager nothing was bound.
    }
}

} // namespace rtl
