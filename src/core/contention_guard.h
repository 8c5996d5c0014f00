#pragma once
// Measuring only while this processor core is the run's own.
//
// On a machine that shares its cores (a virtual machine whose processors are
// hardware threads of cores another guest also uses), the other thread of the
// core competes for the core's issue ports whenever it runs. Measured on this
// project's machine: work of six independent chains of additions and shifts
// took 1.50 times as long as a chain of dependent multiplications in most
// 200 ms windows, and 2.1 to 2.6 times as long in bursts of 0.2 to 0.8 s that
// came every few seconds; the dependent chain itself moved by under 10 %. In
// those bursts, entries that keep several operations in flight per character
// (the bit-parallel ones above all) run up to 1.8 times slower, those bound by
// loads and mispredicted branches hardly at all, so the burst changes who
// wins a cell. A run that measures a cell's iterations within a few
// milliseconds sees one burst in all of them: the cell is decided one way in
// this process and the other way in the next.
//
// So a run checks the core before and after each row of a cell (one timed
// call of every entry): the probe times both kinds of work, some 7 us, and
// calls the core shared when their ratio exceeds the ratio of their fastest
// times so far by 8 % (on a core of one's own, 95 % of 20 000 probes lay
// within 0.5 % of that ratio; on a shared one, 1.2 to 2 times above it). A row begins only on a
// quiet core, waiting (probing) for at most a second; a row after which the core is shared is
// measured again, up to four times in all. Waiting has a budget: in all at
// most as long as the run has measured plus two seconds, so that a core shared for minutes
// slows a run by at most about twice; rows measured on a shared core after
// that are counted, and the results say how many.

#include <chrono>
#include <cstdint>
#include <functional>

namespace mb {

// How the guard went over a run.
struct TContentionTally {
  bool Enabled = false;
  int64_t Rows = 0;       // rows measured (each attempt kept counts once)
  int64_t Waited = 0;     // rows that waited for a quiet core before starting
  int64_t Repeated = 0;   // rows measured again because the core was shared after them
  int64_t Contended = 0;  // rows kept although the core was shared (budget or attempts spent)
  int64_t WaitMs = 0;     // time spent probing and waiting
  double QuietRatio = 0;  // fastest independent over fastest dependent work: the core to itself
};

// The probe: nanoseconds of dependent and of independent work, about 3 and 4
// us. Their ratio is near a constant on a core of one's own and higher while
// the core's other thread runs.
struct TProbeTimes {
  double Dependent = 0;
  double Independent = 0;
};
TProbeTimes ProbeCore();

struct TContentionLimits {
  // Shared: the probe's ratio above the quiet ratio times this.
  double SharedFactor = 1.08;
  // Longest wait for a quiet core before one row.
  std::chrono::milliseconds RowWait{1000};
  // Waiting in all at most the time spent measuring plus this.
  std::chrono::milliseconds BudgetSlack{2000};
  // Measurements of one row at most.
  int Attempts = 4;
};

class TContentionGuard {
 public:
  using TProbe = std::function<TProbeTimes()>;
  explicit TContentionGuard(bool enabled, TProbe probe = ProbeCore, TContentionLimits limits = {});

  // Measures one row: row() is called once, or again after a shared core.
  template <class Row>
  void Measure(Row&& row) {
    if (!tally_.Enabled) {
      row();
      return;
    }
    for (int attempt = 1;; ++attempt) {
      const bool quiet = WaitQuiet();
      const auto start = std::chrono::steady_clock::now();
      row();
      measured_ += std::chrono::steady_clock::now() - start;
      if (quiet && Quiet()) break;
      if (attempt >= limits_.Attempts || BudgetSpent()) {
        ++tally_.Contended;
        break;
      }
      ++tally_.Repeated;
    }
    ++tally_.Rows;
  }

  TContentionTally Tally() const;

 private:
  bool Quiet();
  bool WaitQuiet();
  bool BudgetSpent() const;

  TProbe probe_;
  TContentionLimits limits_;
  TContentionTally tally_;
  TProbeTimes fastest_;
  std::chrono::steady_clock::duration measured_{};
  std::chrono::steady_clock::duration waited_{};
};

}  // namespace mb
