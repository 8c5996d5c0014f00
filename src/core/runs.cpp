#include "core/runs.h"

#include "algorithms/exact_catalogue.h"
#include "core/benchmark_run.h"

namespace mb {

void RunSimpleBenchmark(TModel& model, IRunHost& host) {
  RunBenchmark<TSimpleKind>(model.Simple, model.Running, SimpleAlgorithmNames, host,
                            [](const TRunCase& c, int index, TPositionList* list) {
                              return ExecuteSimpleAlgorithm(c.Text, c.Pattern,
                                                            static_cast<uint8_t>(index), list);
                            });
}

}  // namespace mb
