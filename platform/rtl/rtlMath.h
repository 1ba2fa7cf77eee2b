#pragma once
// The platform's rounding and integer arithmetic. Round halves to even.

#include <QString>
#include <QtGlobal>

namespace rtl {

qint64 Round(double value);   // halves to even; EInvalidOp for NaN/INF or out of range
qint64 Trunc(double value);   // toward zero; EInvalidOp for NaN/INF or out of range
// The same without raising, for callers that name the value in their own error: false
// for NaN, INF and values outside the Int64 range (result left alone).
bool TryRound(double value, qint64& result);
bool TryTrunc(double value, qint64& result);
// For a float from outside that is meant for an Int64 (TARGET such as "field 'ID'"):
// rounded or cut when it fits, else ERangeError "VALUE is not a valid value for TARGET.
// The allowed range is LOW to HIGH", never a wrapped number.
qint64 RoundToInt64(double value, const QString& target);
qint64 TruncToInt64(double value, const QString& target);
[[noreturn]] void RaiseValueRangeError(double value, const QString& target, const QString& low, const QString& high);
double Frac(double value);
double Int(double value);
qint64 Ceil(double value);
qint64 Floor(double value);
// a * b / c with a 64-bit intermediate, rounded to the nearest (halves away from zero);
// -1 when c is 0, as the platform returns.
int MulDiv(int a, int b, int c);
// Checked integer division and conversions raising EDivByZero / EIntOverflow.
qint64 IntDiv(qint64 a, qint64 b);
qint64 IntMod(qint64 a, qint64 b);
// Floating division raising EZeroDivide (x/0), EInvalidOp (0/0) and EOverflow.
double FloatDiv(double a, double b);
// Raises EOverflow / EInvalidOp when a computed float is not finite.
double CheckFloat(double value);

} // namespace rtl
