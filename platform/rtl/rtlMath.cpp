#include "platform/rtl/rtlMath.h"

#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlFloat.h"
#include "platform/rtl/rtlStrUtils.h"

#include <cmath>
#include <limits>

namespace rtl {

namespace {

// 2^63: the first double above the Int64 range (the range's bounds are powers of two).
constexpr double kInt64Limit = 9223372036854775808.0;
constexpr qint64 kInt64Min = std::numeric_limits<qint64>::min();
constexpr qint64 kInt64Max = std::numeric_limits<qint64>::max();

[[noreturn]] void raiseInvalidOp()
{
    throw EInvalidOp(QString::fromLatin1(msg::InvalidOp));
}

// Casting a float outside the Int64 range is undefined, so every conversion checks first.
bool tryInt64(double integral, qint64& result)
{
    if (!(integral >= -kInt64Limit && integral < kInt64Limit))
        return false;
    result = static_cast<qint64>(integral);
    return true;
}

// The platform stores an integral float into an Int64 register; NaN, INF and values
// outside the range are an invalid operation there.
qint64 toInt64(double integral)
{
    qint64 result = 0;
    if (!tryInt64(integral, result))
        raiseInvalidOp();
    return result;
}

} // namespace

qint64 Round(double value)
{
    // The default rounding mode rounds halves to even, as the platform's FPU does.
    return toInt64(std::nearbyint(value));
}

qint64 Trunc(double value)
{
    return toInt64(std::trunc(value));
}

bool TryRound(double value, qint64& result)
{
    return tryInt64(std::nearbyint(value), result);
}

bool TryTrunc(double value, qint64& result)
{
    return tryInt64(std::trunc(value), result);
}

void RaiseValueRangeError(double value, const QString& target, const QString& low, const QString& high)
{
    throw ERangeError(Format(QString::fromLatin1(msg::ValueRangeError), {FloatToStr(value), target, low, high}));
}

qint64 RoundToInt64(double value, const QString& target)
{
    qint64 result = 0;
    if (!TryRound(value, result))
        RaiseValueRangeError(value, target, QString::number(kInt64Min), QString::number(kInt64Max));
    return result;
}

qint64 TruncToInt64(double value, const QString& target)
{
    qint64 result = 0;
    if (!TryTrunc(value, result))
        RaiseValueRangeError(value, target, QString::number(kInt64Min), QString::number(kInt64Max));
    return result;
}

double Frac(double value)
{
    if (std::isinf(value))
        raiseInvalidOp();
    return value - std::trunc(value);
}

double Int(double value)
{
    return std::trunc(value);
}

qint64 Ceil(double value)
{
    return toInt64(std::ceil(value));
}

qint64 Floor(double value)
{
    return toInt64(std::floor(value));
}

int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    qint64 numerator = static_cast<qint64>(a) * b;
    qint64 divisor = c;
    if (divisor < 0) {
        numerator = -numerator;
        divisor = -divisor;
    }
    // Half the divisor moves the quotient away from zero before division truncates.
    const qint64 half = divisor / 2;
    const qint64 result = numerator >= 0 ? (numerator + half) / divisor : (numerator - half) / divisor;
    // The platform answers -1 when the result does not fit.
    if (result > std::numeric_limits<int>::max() || result < -std::numeric_limits<int>::max())
        return -1;
    return static_cast<int>(result);
}

qint64 IntDiv(qint64 a, qint64 b)
{
    if (b == 0)
        throw EDivByZero(QString::fromLatin1(msg::DivByZero));
    if (a == std::numeric_limits<qint64>::min() && b == -1)
        throw EIntOverflow(QString::fromLatin1(msg::IntOverflow));
    return a / b;
}

qint64 IntMod(qint64 a, qint64 b)
{
    if (b == 0)
        throw EDivByZero(QString::fromLatin1(msg::DivByZero));
    // The remainder is 0, but a / b itself overflows in the hardware.
    if (b == -1)
        return 0;
    return a % b;
}

double FloatDiv(double a, double b)
{
    if (b == 0) {
        if (a == 0 || std::isnan(a))
            raiseInvalidOp();
        throw EZeroDivide(QString::fromLatin1(msg::ZeroDivide));
    }
    return CheckFloat(a / b);
}

double CheckFloat(double value)
{
    if (std::isnan(value))
        raiseInvalidOp();
    if (std::isinf(value))
        throw EOverflow(QString::fromLatin1(msg::Overflow));
    return value;
}

} // namespace rtl
