#include "core/runs.h"

#include "algorithms/approx_catalogue.h"
#include "algorithms/exact_catalogue.h"
#include "algorithms/multi_catalogue.h"
#include "core/benchmark_run.h"

namespace mb {

void RunSimpleBenchmark(TModel& model, IRunHost& host, const TRunSetup& setup) {
  RunBenchmark<TSimpleKind>(
      model.Simple, model.Running, SimpleAlgorithmNames, host,
      [](const TRunCase& c, int index, TPositionList* list) {
        return ExecuteSimpleAlgorithm(c.Text, c.Pattern, static_cast<uint8_t>(index), list);
      },
      setup);
}

void RunMultiBenchmark(TModel& model, IRunHost& host, const TRunSetup& setup) {
  const TErrorSink errors = [&host](std::string_view message) { host.Error(message); };
  RunBenchmark<TMultiKind>(
      model.Multi, model.Running, MultiAlgorithmNames, host,
      [&errors](const TRunCase& c, int index, TMultiHitList* hits) {
        return ExecuteMultiAlgorithm(c.Text, c.Patterns, static_cast<uint8_t>(index), hits,
                                     &errors);
      },
      setup);
}

void RunApproxBenchmark(TModel& model, IRunHost& host, const TRunSetup& setup) {
  RunBenchmark<TApproxKind>(
      model.Approx, model.Running, ApproxAlgorithmNames, host,
      [](const TRunCase& c, int index, TApproxHitList* list) {
        return ExecuteApproxAlgorithm(c.Text, c.Pattern, c.ErrorQuote, static_cast<uint8_t>(index),
                                      list, kErrorsPercent);
      },
      setup);
}

}  // namespace mb
