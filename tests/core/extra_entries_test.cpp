// Entries beyond the catalogue (plug-ins) in a run: measured after the
// catalogue's, checked against the same reference, reported to the sinks as
// further columns, stored beside the grid and able to win a cell.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/benchmark_run.h"
#include "runs/runs.h"
#include "scripted_host.h"

namespace mb {
namespace {

// An exact entry that finds every occurrence by brute force, optionally
// dropping the last one, and counts its calls.
class FakeEntry : public IExternalEntry {
 public:
  FakeEntry(std::string name, bool dropLast, TSearchKind kind = kSimpleKind)
      : name_(std::move(name)), drop_last_(dropLast), kind_(kind) {}
  const std::string& Name() const override { return name_; }
  TSearchKind Kind() const override { return kind_; }
  bool Search(const TRunCase& c, TPositionList* list) override {
    ++calls;
    if (list == nullptr) return true;
    const std::size_t before = list->size();
    for (std::size_t p = 0; p + c.Pattern.size() <= c.Text.size(); ++p)
      if (c.Text.compare(p, c.Pattern.size(), c.Pattern) == 0)
        list->push_back(static_cast<int32_t>(p + 1));
    if (drop_last_ && list->size() > before) list->pop_back();
    return true;
  }
  bool Search(const TRunCase&, TMultiHitList*) override { return false; }
  bool Search(const TRunCase&, TApproxHitList*) override { return false; }
  int calls = 0;

 private:
  std::string name_;
  bool drop_last_;
  TSearchKind kind_;
};

struct WidthSink : IRunSink {
  void Begin(const TRunInfo& info) override { names = info.Names; }
  void Batch(const TCellBatch& b) override {
    widths.push_back(b.Algorithms);
    rows.push_back(b.Times.size() / b.Algorithms);
  }
  std::vector<std::string> names;
  std::vector<std::size_t> widths, rows;
};

TSettings SmallGrid() {
  TSettings s;
  s.MaxM = 2;
  s.MaxSigma = 3;
  s.Iterations = 2;
  s.TextSize = 2000;
  return s;
}

TEST(ExtraEntries, MeasuredAfterTheCatalogueAndReportedAsFurtherColumns) {
  TModel model;
  model.Simple.Settings = SmallGrid();
  InitGlobalArrays(model, kSimpleKind);
  FakeEntry good("good", false);
  FakeEntry dropping("dropping", true);
  std::vector<IExternalEntry*> extras = {&good, &dropping};
  TRunSetup setup;
  setup.Extras = extras;
  WidthSink sink;
  setup.Sinks.push_back(&sink);
  ScriptedHost host;
  host.auto_save = false;
  RunSimpleBenchmark(model, host, setup);

  // Every cell's iterations call each extra once.
  EXPECT_EQ(good.calls, 4 * 2);
  EXPECT_EQ(dropping.calls, 4 * 2);
  ASSERT_EQ(sink.names.size(), TSimpleKind::N + 2);
  EXPECT_EQ(sink.names[TSimpleKind::N], "good");
  EXPECT_EQ(sink.names[TSimpleKind::N + 1], "dropping");
  for (std::size_t w : sink.widths) EXPECT_EQ(w, TSimpleKind::N + 2);
  for (std::size_t r : sink.rows) EXPECT_EQ(r, 2u);

  // The extras' means sit beside the grid, which keeps the catalogue's alone.
  ASSERT_EQ(model.Simple.Extra.Count(), 2u);
  for (int32_t sigma = 2; sigma <= 3; ++sigma)
    for (int32_t m = 1; m <= 2; ++m)
      for (const int64_t t : model.Simple.Extra.Times(m, sigma)) EXPECT_GT(t, 0);

  // The dropping entry, and only it, is logged with the mismatch lines, in
  // every cell (random patterns of 1 and 2 characters occur in 2000 bytes).
  int wrong = 0;
  for (const std::string& line : host.log) {
    EXPECT_EQ(line.find("good hat falsches"), std::string::npos) << line;
    if (line.rfind("dropping hat falsches Ergebnis geliefert bei m=", 0) == 0) ++wrong;
  }
  EXPECT_EQ(wrong, 4 * 2);
  bool named = false;
  for (const std::string& line : host.notices)
    named |= line.find("dropping: fehlt") != std::string::npos;
  EXPECT_TRUE(named);
}

TEST(ExtraEntries, AFasterExtraWinsTheCellAndTheHostIsToldItsIndex) {
  TModel model;
  model.Simple.Settings = SmallGrid();
  model.Simple.Settings.MaxSigma = 2;
  model.Simple.Settings.MaxM = 1;
  InitGlobalArrays(model, kSimpleKind);
  FakeEntry fast("fast", false);
  std::vector<IExternalEntry*> extras = {&fast};
  TRunSetup setup;
  setup.Extras = extras;
  ScriptedHost host;
  host.auto_save = false;
  host.check_hits = false;
  // Every catalogue entry sleeps long enough to lose to the extra.
  TAlgorithmNames<TSimpleKind> names;
  names.fill("slow");
  RunBenchmark<TSimpleKind>(
      model.Simple, model.Running, names, host,
      [](const TRunCase&, int, TPositionList*) {
        const int64_t until = PerformanceCounter() + PerformanceFrequency() / 500;
        while (PerformanceCounter() < until) {
        }
        return true;
      },
      setup);
  ASSERT_EQ(host.cells.size(), 1u);
  EXPECT_EQ(host.cells[0].best, static_cast<int>(TSimpleKind::N));
  EXPECT_EQ(CellBest(model.Simple, 1, 2), static_cast<int>(TSimpleKind::N));
  // A loaded grid forgets the run's extras.
  InitGlobalArrays(model, kSimpleKind);
  EXPECT_EQ(model.Simple.Extra.Count(), 0u);
}

TEST(ExtraEntries, AnExtraOfAnotherKindIsRefusedBeforeTheRun) {
  TModel model;
  model.Simple.Settings = SmallGrid();
  InitGlobalArrays(model, kSimpleKind);
  FakeEntry multi("multi one", false, kMultiKind);
  std::vector<IExternalEntry*> extras = {&multi};
  TRunSetup setup;
  setup.Extras = extras;
  ScriptedHost host;
  RunSimpleBenchmark(model, host, setup);
  ASSERT_EQ(host.warnings.size(), 1u);
  EXPECT_NE(host.warnings[0].find("multi one"), std::string::npos);
  EXPECT_TRUE(host.cells.empty());
  EXPECT_EQ(multi.calls, 0);
}

}  // namespace
}  // namespace mb
