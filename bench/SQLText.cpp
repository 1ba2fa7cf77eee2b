// Removing the ORDER BY clause and listing the parameters cost time in proportion to
// the text, however deep its brackets and however many its parameters: the report
// model and the parameter binding run them on every query text they are given.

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

// The parameter list without repeats, as the binding asks for it.
void DistinctParameters(benchmark::State& state)
{
    QStringList names;
    for (int64_t i = 0; i < state.range(0); ++i)
        names << QStringLiteral(":p%1 = :p%1").arg(i);
    const QString sql = QStringLiteral("select * from t where ") + names.join(QStringLiteral(" and "));
    for (auto _ : state)
        benchmark::DoNotOptimize(GetSQLTokens(sql, ddPGSQL, {.TokenType = sqlParameter, .NoDuplicates = true}));
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(OpenBrackets)->RangeMultiplier(4)->Range(1 << 12, 1 << 20)->Complexity(benchmark::oN);
BENCHMARK(EnclosingBrackets)->RangeMultiplier(4)->Range(1 << 12, 1 << 18)->Complexity(benchmark::oN);
BENCHMARK(Query)->RangeMultiplier(4)->Range(1 << 6, 1 << 14)->Complexity(benchmark::oN);
BENCHMARK(DistinctParameters)->RangeMultiplier(4)->Range(1 << 8, 1 << 14)->Complexity(benchmark::oN);
