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

// A database file that is not there: no login can mend it, so nobody is asked for one.
RTL_DECLARE_EXCEPTION(EDatabaseNotFound, EDatabaseError)
inline const QString DatabaseFileNotFoundMessage = QStringLiteral("Database file not found: %1");

class TSQLConnection {
public:
    virtual ~TSQLConnection() = default;
    virtual void Open() = 0;
    virtual void Close() = 0;
    virtual bool Connected() const = 0;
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
