#pragma once
// Measuring only while this processor core is the run's own.
//
// On a machine that shares its cores (a virtual machine whose processors are
// hardware threads of cores another guest also uses), the other thread of the
// core competes for the core's issue ports whenever it runs. Measured on this
// project's machine: work of six independent chains of additions and shifts
// took 1.50 times as long as a chain of dependent multiplications on a core
// of its own (95 % of 20 000 probes within 0.5 % of that), and 1.6 to 2.6
// times as long while the other thread ran; the dependent chain itself moved
// by under 10 %. The other thread came in bursts: in some hours of 0.2 to
// 0.8 s every few seconds, in others flickering on and off every millisecond
// or two, in others nearly all the time. Entries that keep several operations
// in flight per character (the bit-parallel ones, the naive search) run up to
// 1.8 times slower in a burst, those bound by dependent loads and
// mispredicted branches hardly at all, so a burst changes who wins a cell. A
// run that measures a cell's iterations within a few milliseconds sees one
// burst in all of them: the cell is decided one way in this process and the
// other way in the next.
//
// So a run checks the core around each timed call: the probe times both
// kinds of work, some 7 us, and calls the core shared when their ratio
// exceeds the ratio of their fastest times so far by 8 %. A call begins only
// on a quiet core, waiting (probing) for at most a second, and a call after
// which the core is shared is made again, up to four times in all. Calls, not
// rows of calls: a call takes 10 us to a few milliseconds and fits between
// the flickers, where a row of every entry mostly does not. Waiting has a
// budget: in all at most as long as the run has measured plus two seconds, so
// that a core shared for minutes slows a run by at most about twice; calls
// kept on a shared core are counted, and the results say how many.

#include <chrono>
#include <cstdint>
#include <functional>

namespace mb {

// How the guard went over a run.
struct TContentionTally {
  bool Enabled = false;
  int64_t Calls = 0;      // calls measured (each kept attempt counts once)
  int64_t Waited = 0;     // calls that waited for a quiet core before starting
  int64_t Repeated = 0;   // calls made again because the core was shared after them
  int64_t Contended = 0;  // calls kept although the core was shared (budget or attempts spent)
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
  // Longest wait for a quiet core before one call.
  std::chrono::milliseconds CallWait{1000};
  // Waiting in all at most the time spent measuring plus this.
  std::chrono::milliseconds BudgetSlack{2000};
  // Measurements of one call at most.
  int Attempts = 4;
};

class TContentionGuard {
 public:
  using TProbe = std::function<TProbeTimes()>;
  // An empty probe is the processor's, ProbeCore.
  explicit TContentionGuard(bool enabled, TProbe probe = {}, TContentionLimits limits = {});

  // Measures one call: call() runs once, or again after a shared core. The
  // probe after one call serves as the probe before the next.
  template <class Call>
  void Measure(Call&& call) {
    if (!tally_.Enabled) {
      call();
      return;
    }
    for (int attempt = 1;; ++attempt) {
      const bool quiet = last_quiet_ || WaitQuiet();
      const auto start = std::chrono::steady_clock::now();
      call();
      measured_ += std::chrono::steady_clock::now() - start;
      last_quiet_ = Quiet();
      if (quiet && last_quiet_) break;
      if (attempt >= limits_.Attempts || BudgetSpent()) {
        ++tally_.Contended;
        break;
      }
      ++tally_.Repeated;
    }
    ++tally_.Calls;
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
  bool last_quiet_ = false;
  std::chrono::steady_clock::duration measured_{};
  std::chrono::steady_clock::duration waited_{};
};

}  // namespace mb
