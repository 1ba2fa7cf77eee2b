// Naming and finding components under one owner, as a formatted report does with its
// thousands of objects: each run creates n components, names each one (the owner
// checks the name is free), finds each one by its name in other case, and frees them
// with the owner. The time per component stays flat as n grows: linear in the count.
//
// Measured on this machine (8 cores, shared and loaded: load average 17-25),
// RelWithDebInfo build, CPU time per run, two runs:
//    4,000 components    5.1-5.5 ms
//    8,000 components    9.6-12.1 ms
//   16,000 components   24.4-26.9 ms
//   32,000 components   53.0-57.7 ms
// fitted as 1.6-1.8 us x N with an RMS error of 7-9 %: linear. Before the owner kept a
// hash of its components' names, naming and finding were scans of the components
// already there: 0.49 s, 1.9 s, 7.9 s and 28 s CPU for the same counts, quadratic.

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
