#pragma once
// What the dataset asks of a database engine: run a statement with bound values and
// hand back field definitions and rows. One subclass per engine.

#include "platform/data/DataSet.h"
#include "platform/rtl/rtlExceptions.h"

#include <QString>
#include <QVariant>
#include <vector>

namespace rtl {

// A parameter value ready for an engine: null, qint64, double, bool, QString or
// QByteArray; date and time types carry a day number (double).
struct TBoundValue {
    TFieldType DataType = ftUnknown;
    QVariant Value;
    bool IsNull() const { return !Value.isValid() || Value.isNull(); }
};

// SQL with the engine's placeholders in place of the ":name" markers, and one value
// per placeholder (per distinct name when the engine numbers its placeholders).
struct TStatement {
    QString SQL;
    std::vector<TBoundValue> Values;
};

// A connection that could not be opened because the server could not be reached or the
// database file read, as the client classes the failure (never by the words of its
// message): no login mends it, so nobody is asked for one. Other failures to open
// raise EDatabaseError, and the connection tells whether they were the login's.
RTL_DECLARE_EXCEPTION(EConnectFailed, EDatabaseError)
// A database file that is not there.
RTL_DECLARE_EXCEPTION(EDatabaseNotFound, EConnectFailed)
inline const QString DatabaseFileNotFoundMessage = QStringLiteral("Database file not found: %1");

class TSQLConnection {
public:
    virtual ~TSQLConnection() = default;
    virtual void Open() = 0;
    virtual void Close() = 0;
    virtual bool Connected() const = 0;
    // After Open failed: whether the server refused the login given or asked for a
    // password that was not given, as the client classes it. An engine whose client
    // does not say so at once may ask it again.
    virtual bool LoginFailed() const { return false; }
    // The database kind's code text ("SQLITE", "POSTGRESQL", "MYSQL", "FIREBIRD"...;
    // empty when the engine cannot tell), which chooses the SQL scanner's rules.
    virtual QString Dialect() const = 0;
    // The placeholder for the n-th distinct parameter (1-based), or empty when the
    // engine only knows "?" and takes one value per occurrence.
    virtual QString NumberedPlaceholder(int) const { return {}; }
    // Runs a statement that returns rows: fills the definitions and, when rows is
    // given, every row. Errors raise EDatabaseError with the server's own message.
    virtual void Query(const TStatement& statement, TFieldDefs& defs, TRowBuffer* rows) = 0;
    // Runs a statement that returns no rows; the number of rows it changed.
    virtual qint64 Execute(const TStatement& statement) = 0;
};

// The statement for an engine: the parameters of sql found by the installed scanner
// (for the connection's dialect) replaced by the engine's placeholders, their values
// taken from params. A parameter missing from params raises EDatabaseError.
TStatement BindStatement(const QString& sql, const TParams& params, const TSQLConnection& connection);
// The value of one parameter converted to its data type (texts read with the
// process-wide format settings, as the platform's parameters convert them).
TBoundValue BoundValueOf(const TParam& param);
// "yyyy-mm-dd", "hh:nn:ss" or "yyyy-mm-dd hh:nn:ss[.zzz]" by field type.
QString DateTimeToSQLText(double value, TFieldType type);

} // namespace rtl
