#pragma once
// The run-time library's exception classes: one base with a message, and the
// classes whose names and fixed message texts callers and tests rely on.

#include <QByteArray>
#include <QString>
#include <exception>

namespace rtl {

class Exception : public std::exception {
public:
    explicit Exception(const QString& message);
    ~Exception() override = default;

    const QString& Message() const { return message_; }
    void SetMessage(const QString& message);
    // The class name as the platform spells it ("EConvertError"), for reports and probes.
    virtual QString ClassName() const { return QStringLiteral("Exception"); }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
};

#define RTL_DECLARE_EXCEPTION(Name, Base)                                          \
    class Name : public Base {                                                     \
    public:                                                                        \
        using Base::Base;                                                          \
        QString ClassName() const override { return QStringLiteral(#Name); }      \
    };

RTL_DECLARE_EXCEPTION(EAbort, Exception)
RTL_DECLARE_EXCEPTION(EConvertError, Exception)
RTL_DECLARE_EXCEPTION(EArgumentException, Exception)
RTL_DECLARE_EXCEPTION(EOutOfMemory, Exception)
RTL_DECLARE_EXCEPTION(ENotSupportedException, Exception)
RTL_DECLARE_EXCEPTION(EExternalException, Exception)
RTL_DECLARE_EXCEPTION(EOSError, Exception)
RTL_DECLARE_EXCEPTION(EAssertionFailed, Exception)

RTL_DECLARE_EXCEPTION(EMathError, Exception)
RTL_DECLARE_EXCEPTION(EInvalidOp, EMathError)
RTL_DECLARE_EXCEPTION(EZeroDivide, EMathError)
RTL_DECLARE_EXCEPTION(EOverflow, EMathError)
RTL_DECLARE_EXCEPTION(EUnderflow, EMathError)

RTL_DECLARE_EXCEPTION(EIntError, Exception)
RTL_DECLARE_EXCEPTION(EDivByZero, EIntError)
RTL_DECLARE_EXCEPTION(EIntOverflow, EIntError)
RTL_DECLARE_EXCEPTION(ERangeError, EIntError)

RTL_DECLARE_EXCEPTION(EListError, Exception)
RTL_DECLARE_EXCEPTION(EStringListError, Exception)
// A stream error says at which byte of the stream reading failed: Offset counts from
// the start of the stream (or of the bytes read), -1 when it is not known.
class EStreamError : public Exception {
public:
    explicit EStreamError(const QString& message, qint64 offset = -1) : Exception(message), offset_(offset) {}
    QString ClassName() const override { return QStringLiteral("EStreamError"); }
    qint64 Offset() const { return offset_; }

private:
    qint64 offset_;
};

RTL_DECLARE_EXCEPTION(EReadError, EStreamError)
RTL_DECLARE_EXCEPTION(EWriteError, EStreamError)
RTL_DECLARE_EXCEPTION(EFOpenError, EStreamError)
RTL_DECLARE_EXCEPTION(EFCreateError, EStreamError)
// A parser error says where in the text reading failed: Line and Column, both
// 1-based, the column counted in characters from the start of the line; -1 when not
// known. The message keeps its own "on line %d" text.
class EParserError : public Exception {
public:
    explicit EParserError(const QString& message, int line = -1, int column = -1)
        : Exception(message), line_(line), column_(column)
    {
    }
    QString ClassName() const override { return QStringLiteral("EParserError"); }
    int Line() const { return line_; }
    int Column() const { return column_; }

private:
    int line_;
    int column_;
};

RTL_DECLARE_EXCEPTION(EComponentError, Exception)
RTL_DECLARE_EXCEPTION(EInvalidOperation, Exception)
RTL_DECLARE_EXCEPTION(EClassNotFound, EReadError)
RTL_DECLARE_EXCEPTION(EPropertyError, Exception)
// What a database error says of the connection: the statement failed on a working
// connection, or the connection itself failed (it could not be made, its login was
// refused, or it was lost), after which no further statement runs on it.
enum class TDatabaseFailure { Statement, Connection };

// A database engine's error: the server's (or driver's) own message, the code it came
// with, and what failed.
class EDatabaseError : public Exception {
public:
    explicit EDatabaseError(const QString& message, const QString& code = QString(),
                            TDatabaseFailure failure = TDatabaseFailure::Statement)
        : Exception(message), code_(code), failure_(failure)
    {
    }
    QString ClassName() const override { return QStringLiteral("EDatabaseError"); }
    // The engine's code of the error as text: PostgreSQL's SQL state ("42P01"), and as
    // QtSql's drivers give it MySQL's error number ("1146"), Firebird's SQLCODE ("-206")
    // and an ODBC driver's native error (SQL Server's "208"); empty when none came.
    const QString& Code() const { return code_; }
    TDatabaseFailure Failure() const { return failure_; }

private:
    QString code_;
    TDatabaseFailure failure_;
};
RTL_DECLARE_EXCEPTION(EEncodingError, Exception)

// The platform's fixed message texts ("%s" and "%d" filled by Format).
namespace msg {
inline constexpr const char* InvalidInteger = "'%s' is not a valid integer value";
inline constexpr const char* InvalidFloat = "'%s' is not a valid floating point value";
inline constexpr const char* InvalidDate = "'%s' is not a valid date";
inline constexpr const char* InvalidTime = "'%s' is not a valid time";
inline constexpr const char* InvalidDateTime = "'%s' is not a valid date and time";
inline constexpr const char* InvalidBoolean = "'%s' is not a valid boolean value";
inline constexpr const char* DateEncodeError = "Invalid argument to date encode";
inline constexpr const char* TimeEncodeError = "Invalid argument to time encode";
inline constexpr const char* InvalidFormat = "Format '%s' invalid or incompatible with argument";
inline constexpr const char* ArgumentMissing = "No argument for format '%s'";
inline constexpr const char* DivByZero = "Division by zero";
inline constexpr const char* RangeError = "Range check error";
inline constexpr const char* ValueRangeError = "%s is not a valid value for %s. The allowed range is %s to %s";
inline constexpr const char* IntOverflow = "Integer overflow";
inline constexpr const char* InvalidOp = "Invalid floating point operation";
inline constexpr const char* ZeroDivide = "Floating point division by zero";
inline constexpr const char* Overflow = "Floating point overflow";
inline constexpr const char* Underflow = "Floating point underflow";
inline constexpr const char* ListIndexError = "List index out of bounds (%d)";
inline constexpr const char* DuplicateString = "String list does not allow duplicates";
inline constexpr const char* SortedListError = "Operation not allowed on sorted list";
inline constexpr const char* ReadError = "Stream read error";
inline constexpr const char* WriteError = "Stream write error";
inline constexpr const char* FOpenError = "Cannot open file \"%s\". %s";
inline constexpr const char* FCreateError = "Cannot create file \"%s\". %s";
inline constexpr const char* FWriteError = "Cannot write file \"%s\". %s";
inline constexpr const char* OutOfMemory = "Out of memory";
} // namespace msg

// Raise the platform's conversion error for a text ("'%s' is not a valid ...").
[[noreturn]] void RaiseConvertError(const char* pattern, const QString& text);
// The platform's parser error text, "%s on line %d".
QString ParserErrorMessage(const QString& message, int line);
// Raise the platform's parser error with its line and column as fields.
[[noreturn]] void RaiseParserError(const QString& message, int line, int column);

} // namespace rtl
