// FormatFloat masks with any value: sections, literals, exponents, thousands and
// the values at the edges of a double.

#include "fuzz/support/FuzzInput.h"
#include "platform/rtl/rtlExceptions.h"
#include "platform/rtl/rtlFloat.h"

#include <QString>
#include <cstring>
#include <iterator>
#include <limits>

namespace {

// Feeds the float formatter a mask, format settings and a double drawn from one of four sources,
// so that ordinary amounts, limits and raw bit patterns all occur. A selector read from the input
// picks the source, and the same bytes give the same value again. Settings, value and mask are
// consumed in that order; changing it changes what a saved input means.
double FuzzValue(FuzzedDataProvider& input)
{
    switch (input.ConsumeIntegralInRange(0, 3)) {
    case 0: return input.ConsumeFloatingPoint<double>();
    // Gives amounts with about three decimals: 1234567 becomes 1234.567.
    case 1: return static_cast<double>(input.ConsumeIntegral<qint64>()) / 1000.0;
    case 2: {
        constexpr double edges[] = {0.0, -0.0, 5e-324, 1e-9, 0.5, 0.005, 9.995, 1e15, 1e18, 9.2e18, 1e300,
                                    std::numeric_limits<double>::max(), std::numeric_limits<double>::infinity(),
                                    std::numeric_limits<double>::quiet_NaN()};
        const double edge = edges[input.ConsumeIntegralInRange<size_t>(0, std::size(edges) - 1)];
        return input.ConsumeBool() ? -edge : edge;
    }
    default: {
        double value = 0;
        const uint64_t bits = input.ConsumeIntegral<uint64_t>();
        // Copying the bits reaches NaNs with different payloads, infinities and subnormals.
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const rtl::TFormatSettings settings = FuzzFormatSettings(input);
    const double value = FuzzValue(input);
    const QString mask = FuzzRestText(input);
    try {
        rtl::FormatFloat(mask, value, settings);
    } catch (const rtl::Exception&) {
    }
    return 0;
}
