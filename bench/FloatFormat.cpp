// FormatFloat and FloatToStr run once per printed number: typical masks and values.

#include "platform/rtl/rtlFloat.h"

#include <benchmark/benchmark.h>

#include <array>

namespace {

// Mixes zero, both signs, a whole number, a tiny fraction, values close to a rounding tie at two
// decimals (1.005, 99.995) and one long enough for two thousands separators.
const std::array<double, 8> kValues = {0.0, 1.005, -1234567.891, 0.000123, 42.0,
                                       99.995, -0.5, 1234.5678};

// The mask is converted and the settings are built before the loop, so neither is timed.
void formatWithMask(benchmark::State& state, const char* mask)
{
    const QString m = QString::fromLatin1(mask);
    const rtl::TFormatSettings settings;
    std::size_t i = 0;
    for (auto _ : state) {
        // The index wraps around the table, so the ninth call takes 0.0 again and the time is an
        // average over the eight values.
        QString text = rtl::FormatFloat(m, kValues[i++ % kValues.size()], settings);
        benchmark::DoNotOptimize(text);
    }
}

void BM_FormatFloatFixed(benchmark::State& state) { formatWithMask(state, "0.00"); }
void BM_FormatFloatGrouped(benchmark::State& state) { formatWithMask(state, "#,##0.00"); }
void BM_FormatFloatSections(benchmark::State& state)
{
    // Semicolons split this mask into three sections, and the table supplies positive, negative
    // and zero values.
    formatWithMask(state, "#,##0.00;(#,##0.00);\"-\"");
}
void BM_FormatFloatExponent(benchmark::State& state) { formatWithMask(state, "0.000E+00"); }

void BM_FloatToStr(benchmark::State& state)
{
    const rtl::TFormatSettings settings;
    std::size_t i = 0;
    for (auto _ : state) {
        QString text = rtl::FloatToStr(kValues[i++ % kValues.size()], settings);
        benchmark::DoNotOptimize(text);
    }
}

void BM_StrToFloat(benchmark::State& state)
{
    const rtl::TFormatSettings settings;
    const QString text = QStringLiteral("-1234567.891");
    for (auto _ : state) {
        double value = 0;
        // Both the success flag and the parsed value are kept alive, so the compiler cannot drop
        // the work.
        benchmark::DoNotOptimize(rtl::TryStrToFloat(text, value, settings));
        benchmark::DoNotOptimize(value);
    }
}

} // namespace

BENCHMARK(BM_FormatFloatFixed);
BENCHMARK(BM_FormatFloatGrouped);
BENCHMARK(BM_FormatFloatSections);
BENCHMARK(BM_FormatFloatExponent);
BENCHMARK(BM_FloatToStr);
BENCHMARK(BM_StrToFloat);
