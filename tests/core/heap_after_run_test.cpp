// A run leaves the heap policy in force: after one, a large table freed and
// allocated again costs no fresh pages. Checked in a process of its own, as
// anything else the test program ran before (another run, the policy's own
// test) could have set the policy already.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "core/benchmark_run.h"
#include "heap_probe.h"
#include "runs/runs.h"
#include "scripted_host.h"

namespace mb {
namespace {

using test::BuildAndDropTable;
using test::MinorFaults;

// One small run, then an 8 MiB table built and dropped once and three times
// more; exits 0 when the three cost few page faults (without the policy the
// allocator maps the table afresh: 2048 faults a time).
[[noreturn]] void RunThenReuseATable() {
  TModel model;
  model.Simple.Settings.MaxM = 1;
  model.Simple.Settings.MaxSigma = 2;
  model.Simple.Settings.Iterations = 1;
  model.Simple.Settings.TextSize = 64;
  InitGlobalArrays(model, kSimpleKind);
  ScriptedHost host;
  TAlgorithmNames<TSimpleKind> names;
  names.fill("A");
  RunBenchmark<TSimpleKind>(model.Simple, model.Running, names, host,
                            [](const TRunCase&, int, TPositionList*) { return true; });
  constexpr std::size_t kTable = 8u << 20;
  BuildAndDropTable(kTable);
  const long before = MinorFaults();
  for (int call = 0; call < 3; ++call) BuildAndDropTable(kTable);
  const long faults = MinorFaults() - before;
  std::fprintf(stderr, "page faults of three tables after the run: %ld\n", faults);
  std::exit(faults < 64 ? 0 : 1);
}

TEST(HeapAfterRun, AFreedTableCostsFewPageFaultsAfterARun) {
#if defined(MB_OWN_ALLOCATOR)
  GTEST_SKIP() << "the address sanitizer brings its own allocator";
#else
  // "threadsafe" starts the test program anew for the child instead of
  // forking this process with whatever its heap went through.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(RunThenReuseATable(), testing::ExitedWithCode(0), "");
#endif
}

}  // namespace
}  // namespace mb
