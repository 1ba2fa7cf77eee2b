#pragma once
// The catalog queries of the dialect services and the field reads they share. Every
// query runs on the dataset that the caller hands in, with each name, owner, schema
// and id bound as a parameter, never pasted into the SQL text; the dataset is closed
// again on every exit, and the server's own message reaches the caller unchanged.

#include "platform/data/DataSet.h"
#include "platform/rtl/rtlExceptions.h"

#include <QString>
#include <QVector>
#include <functional>

// One value bound by name. DataType is set on ADO datasets only (as SetQueryParamValue
// does); the other engines take the text and let the server type it.
struct TBoundParam {
    QString Name;
    QString Value;
    rtl::TFieldType DataType = rtl::ftUnknown;
};
using TBoundParams = QVector<TBoundParam>;

// Closes the dataset when it goes out of scope, also when a read raises.
class TCloseOnExit {
public:
    explicit TCloseOnExit(rtl::TDataSet& Dataset) : dataset_(Dataset) {}
    ~TCloseOnExit();
    TCloseOnExit(const TCloseOnExit&) = delete;
    TCloseOnExit& operator=(const TCloseOnExit&) = delete;

private:
    rtl::TDataSet& dataset_;
};

// Sets the SQL text, binds the values and opens the dataset. The caller reads the rows
// and closes it (TCloseOnExit); a failure to open leaves it closed.
void OpenCatalogQuery(rtl::TDataSet& Dataset, const QString& SQL, const TBoundParams& Params = {});

enum class TTrim { Right, Both, None };

// The probe of every dialect: the first field of the first row as text (trimmed on both
// sides, only on the right, or as it came), empty when no row or no field comes back. Errors reach
// the caller; the dataset is closed on every exit.
QString QueryFirstValue(rtl::TDataSet& Dataset, const QString& SQL, const TBoundParams& Params = {},
                        TTrim Trim = TTrim::Both);
// Whether the query returns a row; errors reach the caller; closed on every exit.
bool QueryReturnsRow(rtl::TDataSet& Dataset, const QString& SQL, const TBoundParams& Params = {});

// Runs the query and hands each row to Row, in the server's order. Errors reach the
// caller; the dataset is closed on every exit.
void ForEachRow(rtl::TDataSet& Dataset, const QString& SQL, const TBoundParams& Params,
                const std::function<void(const rtl::TDataSet&)>& Row);
// Runs the query and hands its first row to Row; false when no row came back. Errors
// reach the caller; the dataset is closed on every exit.
bool WithFirstRow(rtl::TDataSet& Dataset, const QString& SQL, const TBoundParams& Params,
                  const std::function<void(const rtl::TDataSet&)>& Row);

// A field of the current row as text, trimmed; empty for NULL; a blob's bytes read as
// UTF-8. By name, a missing field raises the dataset's error.
QString FieldText(const rtl::TDataSet& Dataset, int Index);
QString FieldText(const rtl::TDataSet& Dataset, const QString& Name);
// A yes/no field as the engines render it ("t", "true", "1", "Y", any case, for yes).
bool FieldFlag(const rtl::TDataSet& Dataset, const QString& Name);
// A field of the current row as the server gave it, blanks and line ends kept; empty
// for NULL.
QString FieldRawText(const rtl::TDataSet& Dataset, int Index);
QString FieldRawText(const rtl::TDataSet& Dataset, const QString& Name);
bool IsYesText(const QString& Text);

// Whether the failure is the connection's: it was lost, could not be made, or its login
// was refused. No catalog query can answer on such a connection, so where a routine
// turns a failing catalog query into an empty result, a guard text or a fallback, this
// failure reaches the caller instead.
bool IsConnectionFailure(const std::exception& Error);

// A catalog text the server handed over damaged (the message names the object and the
// field): a script holding it would make another object than the source's, or stop
// the client that reads it.
class EDamagedCatalogText : public rtl::Exception {
public:
    using rtl::Exception::Exception;
    QString ClassName() const override { return QStringLiteral("EDamagedCatalogText"); }
};

// Whether the failure must reach the caller where a routine turns a failing catalog
// query into an empty result, a guard text or a fallback: the connection's, or a
// damaged catalog text, which a script without its part would hide.
bool ReachesCaller(const std::exception& Error);

// What Read gives; Fallback (the routine's answer for "the catalog cannot say") when
// its catalog query fails, unless the connection failed.
template <class T, class TRead>
T CatalogValueOr(const T& Fallback, TRead&& Read)
{
    try {
        return Read();
    } catch (const std::exception& e) {
        if (ReachesCaller(e))
            throw;
        return Fallback;
    }
}

// The code that the engine gave with a database error (SQL Server's "208", Firebird's
// "-206"): old servers are told apart by the code of the error a newer catalog query
// raises on them, never by its message, which the server writes in its own language.
// Empty for a failure that is no database error.
QString DatabaseErrorCode(const std::exception& Error);
// Whether the failure is the database error of that number, however the engine writes
// it (Oracle's ORA-00942 comes as "942").
bool IsDatabaseErrorNumber(const std::exception& Error, int Number);

// The value of the text's leading decimal digits, after optional blanks and a sign; 0
// when there are none, and the digits that fit when there are too many.
int LeadingInteger(const QString& Text);
