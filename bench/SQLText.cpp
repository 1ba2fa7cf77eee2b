// Removing the ORDER BY clause costs time in proportion to the text, however deep its
// brackets: the report model runs it on every query text it is given.

#include "xrcommon/xrSQLParser.h"

#include <benchmark/benchmark.h>

namespace {

void strip(benchmark::State& state, const QString& sql)
{
    QString tail;
    for (auto _ : state)
        benchmark::DoNotOptimize(StripOrderByClause(sql, ddBdeStd, tail));
    state.SetComplexityN(state.range(0));
}

void OpenBrackets(benchmark::State& state)
{
    strip(state, QString(state.range(0), u'('));
}

void EnclosingBrackets(benchmark::State& state)
{
    const qsizetype n = state.range(0);
    strip(state, QString(n, u'(') + QStringLiteral("select a from t order by a") + QString(n, u')'));
}

void Query(benchmark::State& state)
{
    strip(state, QStringLiteral("select a, 'x' from t where b = 1 /* c */ and d < 2 ").repeated(state.range(0)) +
                     QStringLiteral("order by a"));
}

} // namespace

BENCHMARK(OpenBrackets)->RangeMultiplier(4)->Range(1 << 12, 1 << 20)->Complexity(benchmark::oN);
BENCHMARK(EnclosingBrackets)->RangeMultiplier(4)->Range(1 << 12, 1 << 18)->Complexity(benchmark::oN);
BENCHMARK(Query)->RangeMultiplier(4)->Range(1 << 6, 1 << 14)->Complexity(benchmark::oN);
