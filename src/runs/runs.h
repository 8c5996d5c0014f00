#pragma once
// The benchmark runs of the search kinds over their catalogues.

#include "core/benchmark_run.h"
#include "core/model.h"
#include "core/run_host.h"

namespace mb {

// The run of search kind `kind` over its catalogue and the setup's extra
// entries; false without running for a number that names no kind.
bool RunKindBenchmark(TModel& model, int32_t kind, IRunHost& host, const TRunSetup& setup = {});

// The exact-search run: every enabled entry of the exact catalogue over the
// grid of model.Simple.Settings. Sets and clears model.Running.
void RunSimpleBenchmark(TModel& model, IRunHost& host, const TRunSetup& setup = {});

// The multi-pattern run: every enabled multi-pattern algorithm on sets of
// model.Multi.Settings.Count patterns. Errors inside an algorithm go to
// host.Error and count as "not run".
void RunMultiBenchmark(TModel& model, IRunHost& host, const TRunSetup& setup = {});

// The approximate run: every enabled approximate algorithm, with the error
// quota of model.Approx.Settings as a percentage of the pattern length.
void RunApproxBenchmark(TModel& model, IRunHost& host, const TRunSetup& setup = {});

}  // namespace mb
