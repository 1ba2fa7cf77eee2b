// Evaluations per second of the expressions a data band typically holds: a field, an
// arithmetic expression with a function call, and a label text with embedded parts.

#include "xrcommon/xrCalculator.h"

#include <benchmark/benchmark.h>

namespace {

// Answers the calculator's two callbacks with constants, so no dataset is read while the
// expressions are timed.
void installFields(TXrCalculator& calc)
{
    calc.SetFunctionNamesCaseSensitive(false);
    calc.SetExternalFunctions(QStringLiteral("dataset_field_val,page_number,"));
    calc.OnGetFunctionParamCount = [](TXrCalculator*, const QString& name, int& count, TFunctionParamDefs&) {
        // The name test ignores case: dataset_field_val takes two parameters, and every other
        // name, page_number included, takes none.
        count = name.compare(u"dataset_field_val", Qt::CaseInsensitive) == 0 ? 2 : 0;
    };
    calc.OnGetFunctionValue = [](TXrCalculator*, const QString& name, const TFunctionParams& params,
                                 TFunctionValue& value, bool&, QString&) {
        // This test must come first, because page_number is declared with no parameters and
        // params[1] below is read for any other name.
        if (name.compare(u"page_number", Qt::CaseInsensitive) == 0)
            value = {QStringLiteral("3"), fptNumeric};
        else if (params[1].ParamValue == u"'NAME'")
            value = {QStringLiteral("Widget"), fptString};
        else
            value = {QStringLiteral("12.5"), fptNumeric};
    };
}

// One calculator serves all iterations, so its construction and setup stay outside the timing.
void evaluate(benchmark::State& state, const QString& text, bool partial)
{
    TXrCalculator calc;
    installFields(calc);
    bool cancel = false;
    char16_t kind = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(calc.Parse(text, partial, cancel, kind));
    state.counters["evaluations/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                        benchmark::Counter::kIsRate);
}

void Field(benchmark::State& state)
{
    evaluate(state, QStringLiteral("dataset_field_val('Q1', 'NAME')"), false);
}

void Arithmetic(benchmark::State& state)
{
    // With PRICE at 12.5, round receives 12.5 * 1.2 + 0.5 = 15.5, and 0.75 is then subtracted.
    evaluate(state, QStringLiteral("round(dataset_field_val('Q1', 'PRICE') * 1.2 + 0.5) - 3 / 4"), false);
}

void EmbeddedLabel(benchmark::State& state)
{
    evaluate(state,
             QStringLiteral("Item <<<dataset_field_val('Q1', 'NAME')>>>: "
                            "<<<format_float(dataset_field_val('Q1', 'PRICE') * 2, '0.00')>>> (page <<<page_number>>>)"),
             true);
}

} // namespace

BENCHMARK(Field);
BENCHMARK(Arithmetic);
BENCHMARK(EmbeddedLabel);
