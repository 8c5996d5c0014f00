// The JSON result writer: the context at Begin, the iteration entries as the
// batches arrive, the aggregates and the run time at End.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "core/benchmark_run.h"
#include "platform/clock.h"
#include "results/json_results.h"

#include "core/placement.h"
#include "results/json_schema.h"
#include "results/version.h"

namespace mb {

namespace {

using namespace json_schema;

#if defined(__clang__)
constexpr const char* kCompiler = __VERSION__;
#elif defined(__GNUC__)
constexpr const char* kCompiler = "GCC " __VERSION__;
#else
constexpr const char* kCompiler = "unknown";
#endif

#ifdef NDEBUG
constexpr const char* kBuildType = "release";
#else
constexpr const char* kBuildType = "debug";
#endif

double Finite(double x) {
  return std::isfinite(x) ? x : 0;
}

// "2026-12-16T19:02:22+00:00": local time with its offset, as Google Benchmark writes it.
std::string IsoDateNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[64];
  if (std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local) == 0) return "";
  std::string date = text;
  if (date.size() >= 5) date.insert(date.size() - 2, ":");
  return date;
}

// "/m:M/sigma:S": the cell part that ends every benchmark name.
std::string CellPart(int32_t m, int32_t sigma) {
  return std::string("/") + kMPrefix + std::to_string(m) + "/" + kSigmaPrefix +
         std::to_string(sigma);
}

// ",\n      \"KEY\": ": a field of an iteration entry after its first.
std::string EntryField(const char* key) {
  return std::string(",\n      \"") + key + "\": ";
}

const char* OrderWord(TAlgorithmOrder order) {
  return order == TAlgorithmOrder::Rotate ? "rotate" : "catalogue";
}

const char* PatternWord(TPatternSource source) {
  return source == TPatternSource::Text ? "text" : "random";
}

// Room left for "run_time_ms" in the context, filled in at the end.
constexpr std::size_t kRunTimeWidth = 20;

// How the run's timed calls met a shared core (contention_guard.h).
TJson ContentionJson(const TContentionTally& t) {
  return TJson{{"enabled", t.Enabled},
               {"calls", t.Calls},
               {"waited", t.Waited},
               {"repeated", t.Repeated},
               {"contended", t.Contended},
               {"wait_ms", t.WaitMs},
               {"quiet_ratio", Finite(t.QuietRatio)}};
}

}  // namespace

const char* JsonKindWord(int32_t kind) {
  return KindWord(kind);
}

struct TJsonResultWriter::TImpl {
  std::string path;
  TJsonRunContext context;
  const TCellStatistics& statistics;
  TRunInfo info;
  std::string temp;
  int fd = -1;
  std::string buffer;
  int64_t run_time_offset = -1;  // where the run time's digits go
  int64_t begin_tick = 0;
  bool first_entry = true;
  std::string error;
  TContentionTally contention;

  TImpl(std::string p, TJsonRunContext c, const TCellStatistics& s)
      : path(std::move(p)), context(std::move(c)), statistics(s) {}

  void Fail(int code) {
    if (error.empty())
      error = "Datei \"" + path + "\" kann nicht erstellt werden. " + std::strerror(code);
    Discard();
  }

  void Discard() {
    if (fd >= 0) {
      ::close(fd);
      ::unlink(temp.c_str());
    }
    fd = -1;
    buffer.clear();
    buffer.shrink_to_fit();
  }

  bool Flush() {
    const char* data = buffer.data();
    std::size_t size = buffer.size();
    while (size > 0) {
      const ssize_t n = ::write(fd, data, size);
      if (n < 0) {
        if (errno == EINTR) continue;
        Fail(errno);
        return false;
      }
      data += n;
      size -= static_cast<std::size_t>(n);
    }
    buffer.clear();
    return true;
  }

  void Put(const std::string& text) {
    buffer += text;
    if (buffer.size() >= (std::size_t{1} << 20)) Flush();
  }

  void Open() {
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
      temp = path + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
      fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) Fail(errno);
  }

  TJson Context() const {
    const TMachineInfo machine = context.Machine ? *context.Machine : DescribeMachine();
    TJson c;
    c["date"] = context.Date.empty() ? IsoDateNow() : context.Date;
    c["host_name"] = machine.HostName;
    c["executable"] = context.Executable;
    c["num_cpus"] = machine.Cpus;
    c["mhz_per_cpu"] = static_cast<int64_t>(std::llround(Finite(machine.Mhz)));
    c["cpu_scaling_enabled"] = machine.ScalingEnabled;
    TJson caches = TJson::array();
    for (const TCacheInfo& cache : machine.Caches)
      caches.push_back(TJson{{"type", cache.Type},
                             {"level", cache.Level},
                             {"size", cache.Size},
                             {"num_sharing", cache.Sharing}});
    c["caches"] = caches;
    TJson load = TJson::array();
    for (double l : machine.LoadAverage) load.push_back(Finite(l));
    c["load_avg"] = load;
    c["library_build_type"] = kBuildType;
    c["matchbench_version"] = kMatchBenchVersion;
    c["compiler"] = kCompiler;
    c["cpu_model"] = machine.CpuModel;
    if (context.Seed) c["seed"] = *context.Seed;
    const TSettings& s = info.Settings;
    c[kKind] = JsonKindWord(info.Kind);
    for (const TSettingField& f : kGridFields) c[f.Key] = s.*f.Member;
    if (const TSettingField* own = OwnSettingField(info.Kind)) c[own->Key] = s.*own->Member;
    c[kCreateTextField.Key] = s.*kCreateTextField.Member;
    c["check_hits"] = info.CheckHits;
    const TRunOptions& o = info.Options;
    c["warmup"] = o.Warmup;
    c["order"] = OrderWord(o.Order);
    c["patterns"] = PatternWord(o.Patterns);
    c["until_decided"] = o.UntilDecided;
    c["max_iterations"] = o.MaxIterations;
    c["budget_seconds"] = Finite(o.BudgetSeconds);
    c["measure_memory"] = o.MeasureMemory;
    c["placement"] = PlacementDescription();
    c["contention_guard"] = o.ContentionGuard;
    // Plug-in entries, after the catalogue's in every cell: their names.
    const std::size_t catalogue = static_cast<std::size_t>(kAlgorithmCount[info.Kind]);
    if (info.Names.size() > catalogue)
      c[kPlugins] = std::vector<std::string>(info.Names.begin() + catalogue, info.Names.end());
    if (info.PartCount > 1)
      c["part"] = std::to_string(info.PartIndex) + "/" + std::to_string(info.PartCount);
    if (!info.Rows.empty()) {
      // A run over real texts: row key 2 + i of the grid is texts[i].
      TJson texts = TJson::array();
      for (const TRowLabel& row : info.Rows) {
        texts.push_back(
            TJson{{kTextName, row.Text}, {kTextSigma, row.Sigma}, {kTextBytes, row.Bytes}});
        if (row.Truncated) texts.back()[kTextTruncated] = true;
      }
      c[kTexts] = texts;
    }
    // The command line's options, as Google Benchmark's custom context keeps
    // them (text), where the fields above do not already say them.
    for (const auto& [key, value] : context.Options)
      if (!c.contains(key)) c[key] = value;
    // A placeholder, last so that the room after it ends the line: End
    // writes the run time over it.
    c[kRunTimeMs] = 0;
    return c;
  }

  // The aggregate entry of one statistic, as Google Benchmark writes it.
  static TJson Aggregate(const std::string& run_name, std::size_t a, std::size_t cell,
                         const char* statistic, const char* unit, int64_t count, double value) {
    TJson e;
    e[kName] = run_name + "_" + statistic;
    e["family_index"] = a;
    e["per_family_instance_index"] = cell;
    e[kRunName] = run_name;
    e[kRunType] = kAggregate;
    e["repetitions"] = count;
    e["threads"] = 1;
    e[kAggregateName] = statistic;
    e["aggregate_unit"] = unit;
    e["iterations"] = count;
    e[kRealTime] = Finite(value);
    e["cpu_time"] = Finite(value);
    e[kTimeUnit] = kNs;
    return e;
  }

  void Entry(const std::string& text) {
    Put(first_entry ? "    " : ",\n    ");
    first_entry = false;
    Put(text);
  }

  // The run's row of row key sigma when it searched real texts, else nullptr.
  const TRowLabel* RowOf(int32_t sigma) const {
    const std::size_t i = static_cast<std::size_t>(sigma - 2);
    return i < info.Rows.size() ? &info.Rows[i] : nullptr;
  }

  // "KIND/ALGORITHM/m:M/sigma:S", or for a real text's row
  // "KIND/ALGORITHM/text:NAME/m:M/sigma:S" with the text's alphabet size.
  std::string RunName(int a, int32_t m, int32_t sigma) const {
    const char* kind = JsonKindWord(info.Kind);
    const TRowLabel* row = RowOf(sigma);
    if (row == nullptr) return std::string(kind) + "/" + NameOf(a) + CellPart(m, sigma);
    return std::string(kind) + "/" + NameOf(a) + kTextPart + row->Text + CellPart(m, row->Sigma);
  }

  std::string NameOf(int a) const {
    return a >= 0 && static_cast<std::size_t>(a) < info.Names.size()
               ? info.Names[static_cast<std::size_t>(a)]
               : std::to_string(a);
  }

  void Aggregates() {
    for (const auto& [m, sigma] : statistics.Order()) {
      const TCellStats* cell = statistics.Cell(m, sigma);
      if (cell == nullptr) continue;
      const std::size_t index =
          static_cast<std::size_t>(sigma - 2) * static_cast<std::size_t>(info.Settings.MaxM) +
          static_cast<std::size_t>(m - 1);
      for (std::size_t a = 0; a < cell->Algorithms.size(); ++a) {
        const TSampleSummary& s = cell->Algorithms[a];
        if (s.Count == 0) continue;
        const std::string run_name = RunName(static_cast<int>(a), m, sigma);
        TJson extra;
        if (const TRowLabel* row = RowOf(sigma)) extra[kText] = row->Text;
        if (a < cell->PeakBytes.size() && cell->PeakBytes[a] >= 0)
          extra["peak_heap_bytes"] = cell->PeakBytes[a];
        auto put = [&](const char* statistic, const char* unit, double value, const TJson& more) {
          TJson e = Aggregate(run_name, a, index, statistic, unit, s.Count, value);
          for (const auto& [key, field] : more.items()) e[key] = field;
          Entry(Dump(e, 4));
        };
        TJson mean = extra;
        // The grid keeps the mean over all the cell's rows, a row in which
        // the algorithm did not run counting 0; say so where that differs.
        if (s.Count != cell->Rows && cell->Rows > 0) {
          const int64_t sum = std::llround(s.Mean * static_cast<double>(s.Count));
          mean[kGridMean] = run_detail::MeanOf(sum, cell->Rows);
        }
        put(kMean, "time", s.Mean, mean);
        TJson median = extra;
        median[kVerdict] = VerdictName(cell->Verdict.Verdict);
        if (cell->Verdict.Best >= 0) median[kBest] = NameOf(cell->Verdict.Best);
        TJson tied = TJson::array();
        for (int t : cell->Verdict.TiedWith) tied.push_back(NameOf(t));
        median[kTiedWith] = tied;
        if (const auto hits = cell->HitsPerCall()) median[kHits] = Finite(*hits);
        put(kMedian, "time", s.Median, median);
        put("stddev", "time", s.StdDev, extra);
        put("cv", "percentage", s.Mean > 0 ? s.StdDev / s.Mean : 0, extra);
      }
    }
  }

  void Finish() {
    Aggregates();
    Put(first_entry ? "  ]" : "\n  ]");
    if (contention.Enabled && contention.Calls > 0)  // forks: the workers measured
      Put(std::string(",\n  \"") + kContentionGuard + "\": " + Dump(ContentionJson(contention), 2));
    Put("\n}\n");
    if (fd < 0 || !Flush()) return;
    std::string digits = std::to_string(std::max<int64_t>(TickCount() - begin_tick, 0));
    digits.resize(kRunTimeWidth, ' ');
    if (::pwrite(fd, digits.data(), digits.size(), run_time_offset) !=
        static_cast<ssize_t>(digits.size()))
      return Fail(errno != 0 ? errno : ENOSPC);
    if (::fsync(fd) != 0) return Fail(errno);
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0 || std::rename(temp.c_str(), path.c_str()) != 0) {
      const int code = errno;
      ::unlink(temp.c_str());
      return Fail(code);
    }
  }
};

TJsonResultWriter::TJsonResultWriter(std::string path, TJsonRunContext context,
                                     const TCellStatistics& statistics)
    : impl_(std::make_unique<TImpl>(std::move(path), std::move(context), statistics)) {}

TJsonResultWriter::~TJsonResultWriter() {
  impl_->Discard();
}

void TJsonResultWriter::Begin(const TRunInfo& info) {
  TImpl& w = *impl_;
  w.Discard();
  w.error.clear();
  w.info = info;
  w.first_entry = true;
  w.begin_tick = TickCount();
  w.Open();
  if (w.fd < 0) return;
  std::string head = std::string("{\n  \"") + kContext + "\": " + Dump(w.Context(), 2);
  const std::string key = std::string("\"") + kRunTimeMs + "\": 0";
  const std::size_t at = head.find(key);
  head.insert(at + key.size(), kRunTimeWidth - 1, ' ');
  w.run_time_offset = static_cast<int64_t>(at + key.size() - 1);
  w.Put(head + ",\n  \"" + kBenchmarks + "\": [\n");
}

void TJsonResultWriter::Batch(const TCellBatch& b) {
  // The fields after the repetition index, the same for every entry.
  static const std::string kToRealTime =
      EntryField("threads") + "1" + EntryField("iterations") + "1" + EntryField(kRealTime);
  static const std::string kCpuTime = EntryField("cpu_time");
  static const std::string kEntryEnd = EntryField(kTimeUnit) + "\"" + kNs + "\"\n    }";
  TImpl& w = *impl_;
  if (w.fd < 0 || w.context.AggregatesOnly) return;
  const std::size_t n = b.Algorithms;
  const TRowLabel* text_row = w.RowOf(b.Sigma);
  const std::size_t index =
      static_cast<std::size_t>(b.Sigma - 2) * static_cast<std::size_t>(w.info.Settings.MaxM) +
      static_cast<std::size_t>(b.M - 1);
  for (std::size_t a = 0; a < n; ++a) {
    std::string head;  // the fields before the repetition index, the same for every row
    for (std::size_t row = 0; row * n < b.Times.size(); ++row) {
      const int64_t ns = b.Times[row * n + a];
      if (ns <= 0) continue;
      if (head.empty()) {
        const auto json_text = [](const std::string& text) {
          return TJson(text).dump(-1, ' ', false, TJson::error_handler_t::replace);
        };
        const std::string quoted = json_text(w.RunName(static_cast<int>(a), b.M, b.Sigma));
        head = std::string("{\n      \"") + kName + "\": " + quoted + EntryField("family_index") +
               std::to_string(a) + EntryField("per_family_instance_index") + std::to_string(index) +
               EntryField(kRunName) + quoted +
               (text_row ? EntryField(kText) + json_text(text_row->Text) : std::string()) +
               EntryField(kRunType) + "\"" + kIteration + "\"" + EntryField("repetitions") +
               std::to_string(w.info.Settings.Iterations) + EntryField(kRepetitionIndex);
      }
      const std::string time = TJson(static_cast<double>(ns)).dump();
      w.Entry(head + std::to_string(b.FirstIteration + static_cast<int64_t>(row)) + kToRealTime +
              time + kCpuTime + time + kEntryEnd);
      if (w.fd < 0) return;
    }
  }
}

void TJsonResultWriter::Contention(const TContentionTally& tally) {
  impl_->contention = tally;
}

void TJsonResultWriter::End(bool completed) {
  TImpl& w = *impl_;
  if (w.fd < 0) return;
  if (!completed) return w.Discard();
  w.Finish();
}

const std::string& TJsonResultWriter::Error() const {
  return impl_->error;
}

}  // namespace mb
