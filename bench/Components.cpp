// Naming and finding components under one owner, as a formatted report does with its
// thousands of objects: each run creates n components, names each one (the owner
// checks the name is free), finds each one by its name in other case, and frees them
// with the owner. The time per component stays flat as n grows: linear in the count.

#include "platform/components/Classes.h"

#include <QStringList>
#include <benchmark/benchmark.h>

namespace {

void NameAndFind(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    QStringList names, lookups;
    for (int i = 0; i < count; ++i) {
        names << QStringLiteral("Label%1").arg(i);
        lookups << QStringLiteral("LABEL%1").arg(i);
    }
    for (auto _ : state) {
        rtl::TComponent owner;
        for (const QString& name : names)
            (new rtl::TComponent(&owner))->SetName(name);
        for (const QString& name : lookups)
            benchmark::DoNotOptimize(owner.FindComponent(name));
    }
    state.SetComplexityN(count);
    state.counters["components/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * count,
                                                       benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(NameAndFind)->Arg(4000)->Arg(8000)->Arg(16000)->Arg(32000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
