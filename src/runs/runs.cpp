#include "runs/runs.h"

#include "algorithms/kind_registry.h"
#include "core/benchmark_run.h"

namespace mb {

template <class Kind>
void RunKindBenchmark(TModel& model, IRunHost& host, const TRunSetup& setup) {
  const TErrorSink errors = [&host](std::string_view message) { host.Error(message); };
  RunBenchmark<Kind>(
      model.State<Kind>(), model.Running, DescribeKind(Kind::Kind).Catalogue.Names, host,
      [&errors](const TRunCase& c, int index, THitList<Kind>* hits) {
        return ExecuteEntry<Kind>(c, index, hits, &errors);
      },
      setup);
}

bool RunKindBenchmark(TModel& model, int32_t kind, IRunHost& host, const TRunSetup& setup) {
  return WithKind(kind, [&](auto k) { RunKindBenchmark<decltype(k)>(model, host, setup); });
}

void RunSimpleBenchmark(TModel& model, IRunHost& host, const TRunSetup& setup) {
  RunKindBenchmark<TSimpleKind>(model, host, setup);
}

void RunMultiBenchmark(TModel& model, IRunHost& host, const TRunSetup& setup) {
  RunKindBenchmark<TMultiKind>(model, host, setup);
}

void RunApproxBenchmark(TModel& model, IRunHost& host, const TRunSetup& setup) {
  RunKindBenchmark<TApproxKind>(model, host, setup);
}

}  // namespace mb
