/*
 * Writes a benchmark run as Google Benchmark-style JSON, with a "context" object and a
 * "benchmarks" array, and reads such a file back into the model. The writer streams into a
 * uniquely named temporary file beside the target. Begin writes the context with a padded run-time
 * placeholder, Batch appends one "iteration" entry per timed sample, and End(true) appends
 * per-cell aggregates, patches the run time in place, syncs and renames the file over the target.
 * The reader feeds bytes through a length-checking input into nlohmann's SAX parser. TResultSax
 * builds the context and each benchmark entry separately under byte, value and depth budgets,
 * checks them, and collects means, verdicts and samples. The model is changed only after the whole
 * file has parsed and validated.
 */
#include "results/json_results.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iterator>
#include <nlohmann/json.hpp>

#include "core/benchmark_run.h"
#include "platform/clock.h"
#include "results/version.h"

namespace mb {

namespace {

using TJson = nlohmann::ordered_json;

#if defined(__clang__)
constexpr const char* kCompiler = __VERSION__;
#elif defined(__GNUC__)
// GCC's __VERSION__ holds only the version number, so the compiler's name is prefixed by string
// literal concatenation.
constexpr const char* kCompiler = "GCC " __VERSION__;
#else
constexpr const char* kCompiler = "unknown";
#endif

#ifdef NDEBUG
constexpr const char* kBuildType = "release";
#else
constexpr const char* kBuildType = "debug";
#endif

// Text of a JSON value: pretty-printed with two spaces, every line after the
// first indented by `indent` more; bytes that are not UTF-8 become U+FFFD.
std::string Dump(const TJson& value, int indent) {
  std::string text = value.dump(2, ' ', false, TJson::error_handler_t::replace);
  std::string out;
  out.reserve(text.size() + 64);
  const std::string pad(static_cast<std::size_t>(indent), ' ');
  for (char c : text) {
    out += c;
    // Each newline of the dump gets `indent` extra spaces, so a value dumped at nesting depth 4
    // lines up inside the array: a key the dump puts two spaces in comes out six spaces in.
    if (c == '\n') out += pad;
  }
  return out;
}

// NaN and infinities become 0, because JSON has no literal for them and nlohmann would otherwise
// dump them as null.
double Finite(double x) {
  return std::isfinite(x) ? x : 0;
}

// "2026-12-16T19:02:22+00:00": local time with its offset, as Google Benchmark writes it.
std::string IsoDateNow() {
  // Returns "" when strftime cannot fill the buffer, which leaves the context's "date" empty.
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[64];
  if (std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local) == 0) return "";
  std::string date = text;
  // strftime's %z gives "+0000"; a colon goes before the last two characters, so "+0000" becomes
  // "+00:00" and "-0530" becomes "-05:30".
  if (date.size() >= 5) date.insert(date.size() - 2, ":");
  return date;
}

// For example, kind word K, algorithm A, m 3 and sigma 4 give "K/A/m:3/sigma:4"; ParseName splits
// this form back at its slashes.
std::string BenchmarkName(const char* kind, const std::string& algorithm, int32_t m,
                          int32_t sigma) {
  return std::string(kind) + "/" + algorithm + "/m:" + std::to_string(m) +
         "/sigma:" + std::to_string(sigma);
}

const char* OrderWord(TAlgorithmOrder order) {
  return order == TAlgorithmOrder::Rotate ? "rotate" : "catalogue";
}

const char* PatternWord(TPatternSource source) {
  return source == TPatternSource::Text ? "text" : "random";
}

// Room left for "run_time_ms" in the context, filled in at the end.
constexpr std::size_t kRunTimeWidth = 20;

}  // namespace

// Exposes the kind word outside this file; the reader compares a context's "kind" against it for
// kinds 0, 1 and 2.
const char* JsonKindWord(int32_t kind) {
  return KindWord(kind);
}

// ---------------------------------------------------------------------------
// Writer

struct TJsonResultWriter::TImpl {
  std::string path;
  TJsonRunContext context;
  // Held by reference, so the statistics must outlive the writer; Aggregates reads the finished
  // cells from it in Finish.
  const TCellStatistics& statistics;
  TRunInfo info;
  // Name of the temporary file being written; it is renamed onto `path` only when the run
  // completes.
  std::string temp;
  // -1 whenever no temporary file is open: before Begin, after Discard, after any failure and
  // after a successful rename; Batch and End do nothing in that state.
  int fd = -1;
  std::string buffer;
  int64_t run_time_offset = -1;  // where the run time's digits go
  int64_t begin_tick = 0;
  // True until the first entry is written, so commas go only between entries of the benchmarks
  // array.
  bool first_entry = true;
  // First failure message of the current run; Begin clears it, and Error() hands it out.
  std::string error;

  TImpl(std::string p, TJsonRunContext c, const TCellStatistics& s)
      : path(std::move(p)), context(std::move(c)), statistics(s) {}

  // Only the first failure is recorded, because later failures usually follow from it; then the
  // partial output is dropped.
  void Fail(int code) {
    if (error.empty())
      error = "Datei \"" + path + "\" kann nicht erstellt werden. " + std::strerror(code);
    Discard();
  }

  // Closing and unlinking happen only while a file is open, so calling this twice, or after the
  // rename in Finish, leaves the finished file alone. shrink_to_fit also releases the buffer's
  // memory.
  void Discard() {
    if (fd >= 0) {
      ::close(fd);
      ::unlink(temp.c_str());
    }
    fd = -1;
    buffer.clear();
    buffer.shrink_to_fit();
  }

  // Loops because write may take only part of the data or be interrupted by a signal; EINTR
  // retries the same bytes, and any other error fails the run.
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

  // Output is collected and written in chunks of at least 1 MiB, so a run with many samples does
  // not make one system call per entry.
  void Put(const std::string& text) {
    buffer += text;
    if (buffer.size() >= (std::size_t{1} << 20)) Flush();
  }

  // O_EXCL makes each attempt create a fresh file, so two writers never share a temporary name.
  void Open() {
    // Shared by all writers in the process, so the pid plus counter suffix differs between
    // successive attempts and runs.
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
      temp = path + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
      fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      // Only a name collision (EEXIST) is worth another name; any other error stops the loop and
      // is reported through Fail with that errno.
      if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) Fail(errno);
  }

  // Builds the context object in the order it is written. Values from the run (settings, options,
  // plug-ins, text rows) come from `info`, which Begin has copied before calling this.
  TJson Context() const {
    // A machine description supplied in the context is used as given; otherwise the current
    // machine is described now.
    const TMachineInfo machine = context.Machine ? *context.Machine : DescribeMachine();
    TJson c;
    c["date"] = context.Date.empty() ? IsoDateNow() : context.Date;
    c["host_name"] = machine.HostName;
    c["executable"] = context.Executable;
    c["num_cpus"] = machine.Cpus;
    // MHz is rounded to a whole number, with a non-finite reading written as 0.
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
    c["kind"] = JsonKindWord(info.Kind);
    c["max_m"] = s.MaxM;
    c["max_sigma"] = s.MaxSigma;
    c["text_size"] = s.TextSize;
    c["iterations"] = s.Iterations;
    if (info.Kind == kMultiKind) c["count"] = s.Count;
    if (info.Kind == kApproxKind) c["error_quote"] = s.ErrorQuote;
    c["create_text"] = s.CreateText;
    c["check_hits"] = info.CheckHits;
    const TRunOptions& o = info.Options;
    c["warmup"] = o.Warmup;
    c["order"] = OrderWord(o.Order);
    c["patterns"] = PatternWord(o.Patterns);
    c["until_decided"] = o.UntilDecided;
    c["max_iterations"] = o.MaxIterations;
    c["budget_seconds"] = Finite(o.BudgetSeconds);
    c["measure_memory"] = o.MeasureMemory;
    // Plug-in entries, after the catalogue's in every cell: their names.
    const std::size_t catalogue = static_cast<std::size_t>(kAlgorithmCount[info.Kind]);
    // Names beyond the kind's catalogue count belong to plug-ins; e.g. with a catalogue of 5 and 7
    // names, names 5 and 6 are listed.
    if (info.Names.size() > catalogue)
      c["plugins"] = std::vector<std::string>(info.Names.begin() + catalogue, info.Names.end());
    // Written as "INDEX/COUNT", e.g. "2/4", only when the run was split into more than one part.
    if (info.PartCount > 1)
      c["part"] = std::to_string(info.PartIndex) + "/" + std::to_string(info.PartCount);
    if (!info.Rows.empty()) {
      // A run over real texts: row key 2 + i of the grid is texts[i].
      TJson texts = TJson::array();
      for (const TRowLabel& row : info.Rows)
        texts.push_back(TJson{{"name", row.Text}, {"sigma", row.Sigma}, {"bytes", row.Bytes}});
      c["texts"] = texts;
    }
    // The command line's options, as Google Benchmark's custom context keeps
    // them (text), where the fields above do not already say them.
    for (const auto& [key, value] : context.Options)
      if (!c.contains(key)) c[key] = value;
    // A placeholder, last so that the room after it ends the line: End
    // writes the run time over it.
    c["run_time_ms"] = 0;
    return c;
  }

  // The aggregate entry of one statistic, as Google Benchmark writes it.
  static TJson Aggregate(const std::string& run_name, std::size_t a, std::size_t cell,
                         const char* statistic, const char* unit, int64_t count, double value) {
    // Both "repetitions" and "iterations" carry the sample count, and real and CPU time carry the
    // same value, because each aggregate summarises one algorithm's timings in one cell.
    TJson e;
    e["name"] = run_name + "_" + statistic;
    e["family_index"] = a;
    e["per_family_instance_index"] = cell;
    e["run_name"] = run_name;
    e["run_type"] = "aggregate";
    e["repetitions"] = count;
    e["threads"] = 1;
    e["aggregate_name"] = statistic;
    e["aggregate_unit"] = unit;
    e["iterations"] = count;
    e["real_time"] = Finite(value);
    e["cpu_time"] = Finite(value);
    e["time_unit"] = "ns";
    return e;
  }

  // The first entry gets only the indent; later ones get a comma and newline first, keeping the
  // array valid whatever the number of entries.
  void Entry(const std::string& text) {
    Put(first_entry ? "    " : ",\n    ");
    first_entry = false;
    Put(text);
  }

  // The run's row of row key sigma when it searched real texts, else nullptr.
  const TRowLabel* RowOf(int32_t sigma) const {
    // Row keys start at 2, so sigma 2 is Rows[0]. A sigma below 2 wraps to a huge size_t and fails
    // the bounds test, as does any sigma when Rows is empty.
    const std::size_t i = static_cast<std::size_t>(sigma - 2);
    return i < info.Rows.size() ? &info.Rows[i] : nullptr;
  }

  // "KIND/ALGORITHM/m:M/sigma:S", or for a real text's row
  // "KIND/ALGORITHM/text:NAME/m:M/sigma:S" with the text's alphabet size.
  std::string RunName(int a, int32_t m, int32_t sigma) const {
    const char* kind = JsonKindWord(info.Kind);
    const TRowLabel* row = RowOf(sigma);
    // Synthetic-text rows keep sigma as it is; for a text row the name shows the text's own
    // alphabet size instead of the row key, which ParseName maps back through the text's name.
    if (row == nullptr) return BenchmarkName(kind, NameOf(a), m, sigma);
    return std::string(kind) + "/" + NameOf(a) + "/text:" + row->Text + "/m:" + std::to_string(m) +
           "/sigma:" + std::to_string(row->Sigma);
  }

  std::string NameOf(int a) const {
    // An index without a name, such as a negative one, is written as its number.
    return a >= 0 && static_cast<std::size_t>(a) < info.Names.size()
               ? info.Names[static_cast<std::size_t>(a)]
               : std::to_string(a);
  }

  void Aggregates() {
    // Walks cells in the statistics' own order and skips cells that hold nothing.
    for (const auto& [m, sigma] : statistics.Order()) {
      const TCellStats* cell = statistics.Cell(m, sigma);
      if (cell == nullptr) continue;
      // Same per-cell index as Batch: with MaxM 10, m 3 and sigma 4 the index is (4 - 2) * 10 + (3
      // - 1) = 22.
      const std::size_t index =
          static_cast<std::size_t>(sigma - 2) * static_cast<std::size_t>(info.Settings.MaxM) +
          static_cast<std::size_t>(m - 1);
      for (std::size_t a = 0; a < cell->Algorithms.size(); ++a) {
        const TSampleSummary& s = cell->Algorithms[a];
        // An algorithm with no samples in the cell gets no aggregate entries.
        if (s.Count == 0) continue;
        const std::string run_name = RunName(static_cast<int>(a), m, sigma);
        TJson extra;
        if (const TRowLabel* row = RowOf(sigma)) extra["text"] = row->Text;
        if (a < cell->PeakBytes.size() && cell->PeakBytes[a] >= 0)
          extra["peak_heap_bytes"] = cell->PeakBytes[a];
        // Writes one aggregate entry, extended with the extra fields of this statistic, at entry
        // indent 4.
        auto put = [&](const char* statistic, const char* unit, double value, const TJson& more) {
          TJson e = Aggregate(run_name, a, index, statistic, unit, s.Count, value);
          for (const auto& [key, field] : more.items()) e[key] = field;
          Entry(Dump(e, 4));
        };
        TJson mean = extra;
        // The grid keeps the mean over all the cell's rows, a row in which
        // the algorithm did not run counting 0; say so where that differs.
        if (s.Count != cell->Rows && cell->Rows > 0) {
          // The sample sum is recovered from mean times count: 3 samples averaging 100 ns give
          // 300, and with 4 rows in the cell the grid mean is MeanOf(300, 4).
          const int64_t sum = std::llround(s.Mean * static_cast<double>(s.Count));
          mean["grid_mean_ns"] = run_detail::MeanOf(sum, cell->Rows);
        }
        put("mean", "time", s.Mean, mean);
        TJson median = extra;
        // The cell's verdict, best algorithm, ties and hits ride on every algorithm's median
        // entry; the reader requires that they agree.
        median["verdict"] = VerdictName(cell->Verdict.Verdict);
        if (cell->Verdict.Best >= 0) median["best"] = NameOf(cell->Verdict.Best);
        TJson tied = TJson::array();
        for (int t : cell->Verdict.TiedWith) tied.push_back(NameOf(t));
        median["tied_with"] = tied;
        if (const auto hits = cell->HitsPerCall()) median["hits"] = Finite(*hits);
        put("median", "time", s.Median, median);
        put("stddev", "time", s.StdDev, extra);
        // The coefficient of variation is written as a fraction, with 0 when the mean is not
        // positive so no division by zero occurs.
        put("cv", "percentage", s.Mean > 0 ? s.StdDev / s.Mean : 0, extra);
      }
    }
  }

  // Order matters: aggregates and the closing brackets go out before the final flush, the run time
  // is patched over the placeholder only after every byte is on disk, and the file is synced
  // before the rename, so `path` is either replaced by a complete file or left as it was.
  void Finish() {
    Aggregates();
    // With no entries at all the array closes right after its opening line.
    Put(first_entry ? "  ]\n}\n" : "\n  ]\n}\n");
    if (fd < 0 || !Flush()) return;
    // The elapsed tick count since Begin, never negative, written as decimal digits.
    std::string digits = std::to_string(std::max<int64_t>(TickCount() - begin_tick, 0));
    // Padded with spaces to exactly the reserved width, so the patch covers the placeholder fully
    // and the JSON stays valid; e.g. 1234 becomes "1234" followed by 16 spaces.
    digits.resize(kRunTimeWidth, ' ');
    // A short write with errno 0 is reported as ENOSPC so the message still names a cause.
    if (::pwrite(fd, digits.data(), digits.size(), run_time_offset) !=
        static_cast<ssize_t>(digits.size()))
      return Fail(errno != 0 ? errno : ENOSPC);
    if (::fsync(fd) != 0) return Fail(errno);
    const int closed = ::close(fd);
    fd = -1;
    // A failed close or rename leaves the temporary file, so it is removed here, with the errno
    // saved first because unlink may change it.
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

// A run that never reached End(true) leaves no temporary file behind.
TJsonResultWriter::~TJsonResultWriter() {
  impl_->Discard();
}

// Starts a new run: any earlier unfinished file is dropped, the previous error cleared, and the
// run's info copied because Context, RunName and Batch read it later.
void TJsonResultWriter::Begin(const TRunInfo& info) {
  TImpl& w = *impl_;
  w.Discard();
  w.error.clear();
  w.info = info;
  w.first_entry = true;
  w.begin_tick = TickCount();
  w.Open();
  // If no temporary file could be created, the error is already set and every later call returns
  // early.
  if (w.fd < 0) return;
  // The context is dumped at indent 2 so its lines sit inside the top-level object.
  std::string head = "{\n  \"context\": " + Dump(w.Context(), 2);
  const std::string key = "\"run_time_ms\": 0";
  const std::size_t at = head.find(key);
  // Context() places run_time_ms last, so the "0" is followed by 19 spaces to give the 20
  // characters Finish needs for the real digits.
  head.insert(at + key.size(), kRunTimeWidth - 1, ' ');
  // Offset of the "0" itself; it is also the file offset because the head is the first thing
  // written to the file.
  w.run_time_offset = static_cast<int64_t>(at + key.size() - 1);
  w.Put(head + ",\n  \"benchmarks\": [\n");
}

// Times holds one row per repetition with b.Algorithms entries each: the time of algorithm a in
// row r is Times[r * n + a]. Entries are written algorithm by algorithm, and rows within each.
void TJsonResultWriter::Batch(const TCellBatch& b) {
  TImpl& w = *impl_;
  if (w.fd < 0) return;
  const std::size_t n = b.Algorithms;
  const TRowLabel* text_row = w.RowOf(b.Sigma);
  // Must match the index used by Aggregates so a cell's iteration and aggregate entries share
  // per_family_instance_index.
  const std::size_t index =
      static_cast<std::size_t>(b.Sigma - 2) * static_cast<std::size_t>(w.info.Settings.MaxM) +
      static_cast<std::size_t>(b.M - 1);
  for (std::size_t a = 0; a < n; ++a) {
    std::string head;  // the fields before the repetition index, the same for every row
    // The row count comes from the size of Times; a partial last row is not read.
    for (std::size_t row = 0; row * n < b.Times.size(); ++row) {
      const int64_t ns = b.Times[row * n + a];
      // A time of zero or less means no measurement, and no entry is written for it.
      if (ns <= 0) continue;
      // The fixed fields are built once per algorithm, lazily, so an algorithm with no timed row
      // costs nothing.
      if (head.empty()) {
        const auto json_text = [](const std::string& text) {
          return TJson(text).dump(-1, ' ', false, TJson::error_handler_t::replace);
        };
        const std::string quoted = json_text(w.RunName(static_cast<int>(a), b.M, b.Sigma));
        head = "{\n      \"name\": " + quoted + ",\n      \"family_index\": " + std::to_string(a) +
               ",\n      \"per_family_instance_index\": " + std::to_string(index) +
               ",\n      \"run_name\": " + quoted +
               (text_row ? ",\n      \"text\": " + json_text(text_row->Text) : std::string()) +
               ",\n      \"run_type\": \"iteration\",\n      \"repetitions\": " +
               std::to_string(w.info.Settings.Iterations) + ",\n      \"repetition_index\": ";
      }
      // The time goes through the JSON library so the number is written in its JSON form.
      const std::string time = TJson(static_cast<double>(ns)).dump();
      w.Entry(head + std::to_string(b.FirstIteration + static_cast<int64_t>(row)) +
              ",\n      \"threads\": 1,\n      \"iterations\": 1,\n      \"real_time\": " + time +
              ",\n      \"cpu_time\": " + time + ",\n      \"time_unit\": \"ns\"\n    }");
      // Put may have failed while flushing, which discards the file; writing more entries would be
      // pointless.
      if (w.fd < 0) return;
    }
  }
}

// Only a completed run replaces the target; an aborted run removes its temporary file and records
// no error.
void TJsonResultWriter::End(bool completed) {
  TImpl& w = *impl_;
  if (w.fd < 0) return;
  if (!completed) return w.Discard();
  w.Finish();
}

// Empty unless Begin or a write, sync, close or rename failed during the current run.
const std::string& TJsonResultWriter::Error() const {
  return impl_->error;
}

// ---------------------------------------------------------------------------
// Reader

namespace {

// Longest string or number the reader accepts: the JSON library gathers a
// token whole before it hands it on, so a longer one is refused as it grows.
constexpr std::size_t kMaxToken = std::size_t{1} << 16;
// Bytes the values kept at once may take: the context, and one entry.
constexpr std::size_t kContextBudget = std::size_t{1} << 20;
constexpr std::size_t kEntryBudget = std::size_t{1} << 16;
// Deepest nesting a context or entry may reach before the builder refuses it.
constexpr std::size_t kMaxDepth = 8;
// Values they may hold (objects are searched key by key).
constexpr std::size_t kContextValues = 4096, kEntryValues = 256;

// The bytes of the file or of a string, handed to the parser one at a time,
// stopped early when a token or the whole grows too long. Tracks where a
// string starts and ends exactly as JSON lexes it.
class TJsonInput {
 public:
  // Reads from a byte range that is already in memory; no refill happens because fd_ stays -1.
  TJsonInput(const char* data, std::size_t size) : begin_(data), end_(data + size) {}
  // Reads from an open descriptor in 64 KiB chunks; the caller keeps ownership and closes it.
  explicit TJsonInput(int fd) : fd_(fd) {}

  // A recorded problem ends the input at once, which makes the parser stop without consuming more
  // bytes.
  bool AtEnd() {
    if (!problem_.empty()) return true;
    if (begin_ == end_) Refill();
    return begin_ == end_;
  }
  // At the end it reports '\0'; the iterator's comparison, not this value, tells the parser the
  // input has ended.
  char Peek() { return AtEnd() ? '\0' : *begin_; }
  // Counts every consumed byte and the length of the current token, setting a problem when either
  // limit is passed.
  void Advance() {
    if (AtEnd()) return;
    const char c = *begin_++;
    if (++total_ > kMaxJsonResultBytes) problem_ = "the file is larger than 16 GiB";
    // Inside a string a backslash escapes the next character, so an escaped quote does not end the
    // string, just as JSON lexes it.
    if (in_string_) {
      if (escape_)
        escape_ = false;
      else if (c == '\\')
        escape_ = true;
      else if (c == '"')
        in_string_ = false;
      // The string's length counts its escapes and closing quote, which is enough for a limit.
      if (++token_ > kMaxToken) problem_ = "a string is longer than 64 KiB";
    } else if (c == '"') {
      in_string_ = true;
      token_ = 0;
    } else if (Separates(c)) {
      token_ = 0;
    } else if (++token_ > kMaxToken) {
      problem_ = "a number or word is longer than 64 KiB";
    }
  }
  const std::string& Problem() const { return problem_; }

 private:
  static bool Separates(char c) {
    switch (c) {
      case '{':
      case '}':
      case '[':
      case ']':
      case ',':
      case ':':
      case ' ':
      case '\t':
      case '\r':
      case '\n':
        return true;
      default:
        return false;
    }
  }

  // Called only once the current chunk is used up. End of file leaves the range empty; a read
  // error also sets problem_ so AtEnd stays true.
  void Refill() {
    if (fd_ < 0) return;
    for (;;) {
      const ssize_t got = ::read(fd_, buffer_.data(), buffer_.size());
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) problem_ = std::string("the file cannot be read: ") + std::strerror(errno);
      if (got > 0) {
        begin_ = buffer_.data();
        end_ = begin_ + got;
      }
      return;
    }
  }

  const char* begin_ = nullptr;
  const char* end_ = nullptr;
  int fd_ = -1;
  // Chunk buffer for descriptor input; begin_ and end_ point into it between refills.
  std::array<char, 65536> buffer_{};
  int64_t total_ = 0;
  std::size_t token_ = 0;
  bool in_string_ = false, escape_ = false;
  std::string problem_;
};

// An input iterator over TJsonInput for the parser; the default one is the end.
struct TJsonInputIterator {
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = char;

  // Null in the default-constructed end iterator.
  TJsonInput* input = nullptr;

  char operator*() const { return input->Peek(); }
  TJsonInputIterator& operator++() {
    input->Advance();
    return *this;
  }
  TJsonInputIterator operator++(int) {
    TJsonInputIterator before = *this;
    input->Advance();
    return before;
  }
  bool AtEnd() const { return input == nullptr || input->AtEnd(); }
  // Iterators compare equal only by whether they are at the end, so the parser's loop runs until
  // the input is exhausted or has stopped on a problem.
  friend bool operator==(const TJsonInputIterator& a, const TJsonInputIterator& b) {
    return a.AtEnd() == b.AtEnd();
  }
};

// Builds one JSON value from the parser's events, within a budget of bytes
// and depth.
class TValueBuilder {
 public:
  // Starts a new value with a byte budget and a value count, e.g. 64 KiB and 256 values for one
  // benchmark entry.
  void Reset(std::size_t budget, std::size_t values) {
    root_ = TJson();
    stack_.clear();
    key_.clear();
    budget_ = budget;
    values_ = values;
    active_ = true;
  }
  bool Active() const { return active_; }
  // Adds a value; returns "" or the problem. done is set when the root is complete.
  std::string Add(TJson value, std::size_t cost, bool& done) {
    // Every value costs its string bytes plus 16, so empty containers and numbers also consume
    // budget, and the value count caps the total.
    if (cost + 16 > budget_ || values_ == 0) return "an entry or the context is too large";
    budget_ -= cost + 16;
    --values_;
    const bool container = value.is_structured();
    TJson* slot = nullptr;
    // With an empty stack the value becomes the root; otherwise it goes into the innermost open
    // container, under the last key when that container is an object.
    if (stack_.empty()) {
      root_ = std::move(value);
      slot = &root_;
    } else if (stack_.back()->is_object()) {
      TJson& object = *stack_.back();
      // Duplicate keys are refused rather than letting the later value overwrite the earlier one.
      if (object.contains(key_)) return "the key \"" + key_ + "\" appears twice";
      object[key_] = std::move(value);
      // Only the innermost container is ever changed while it is open, so the pointers to its
      // enclosing containers on the stack stay valid.
      slot = &object[key_];
    } else {
      stack_.back()->push_back(std::move(value));
      slot = &stack_.back()->back();
    }
    // Depth counts open containers: a container opened when eight are already open fails.
    if (container) {
      if (stack_.size() >= kMaxDepth) return "the values are nested too deeply";
      stack_.push_back(slot);
    }
    // A scalar at the root completes the value at once; a container completes only when Close pops
    // it.
    done = stack_.empty();
    if (done) active_ = false;
    return "";
  }
  std::string Key(const std::string& key) {
    if (key.size() + 16 > budget_) return "an entry or the context is too large";
    budget_ -= key.size() + 16;
    key_ = key;
    return "";
  }
  // Closes the innermost object or array; true when that was the root.
  bool Close() {
    // Called only while active; the parser's balanced brackets ensure the stack is not empty here.
    stack_.pop_back();
    if (stack_.empty()) active_ = false;
    return stack_.empty();
  }
  TJson& Root() { return root_; }

 private:
  TJson root_;
  // Pointers into root_ for each open container, outermost first.
  std::vector<TJson*> stack_;
  std::string key_;
  std::size_t budget_ = 0;
  std::size_t values_ = 0;
  bool active_ = false;
};

// Quotes text as a JSON string with non-ASCII escaped, so a name shows up unambiguously in error
// messages.
std::string Quote(const std::string& text) {
  return TJson(text).dump(-1, ' ', true, TJson::error_handler_t::replace);
}

// An integer field of an object within [low, high].
std::string IntField(const TJson& object, const char* key, int64_t low, int64_t high,
                     int64_t& value) {
  // Accepts only integer JSON numbers; floats and strings are refused even if their value is in
  // range. E.g. "max_sigma": 70 with a limit of 64 gives "\"max_sigma\" = 70 lies outside
  // LOW..64".
  const auto it = object.find(key);
  if (it == object.end()) return std::string("the context has no \"") + key + "\"";
  if (!it->is_number_integer()) return std::string("\"") + key + "\" is not an integer";
  // Unsigned values are compared as uint64_t so a value above INT64_MAX cannot wrap negative and
  // pass.
  const bool inside = it->is_number_unsigned()
                          ? it->get<uint64_t>() <= static_cast<uint64_t>(high)
                          : it->get<int64_t>() >= low && it->get<int64_t>() <= high;
  // An unsigned value below a positive low bound, such as 0 for a field whose low bound is 1, is
  // refused here.
  if (!inside || (it->is_number_unsigned() && static_cast<int64_t>(it->get<uint64_t>()) < low))
    return std::string("\"") + key + "\" = " + it->dump() + " lies outside " + std::to_string(low) +
           ".." + std::to_string(high);
  value = it->get<int64_t>();
  return "";
}

// Strings are kept without quotes; any other value becomes its compact JSON text.
std::string Text(const TJson& value) {
  return value.is_string() ? value.get<std::string>()
                           : value.dump(-1, ' ', false, TJson::error_handler_t::replace);
}

// Reads the events of the whole file: the context kept, every benchmark
// entry checked and taken in as it completes, then dropped.
class TResultSax : public nlohmann::json_sax<TJson> {
 public:
  // Catalogues, model and sink are held by reference and must outlive the parse.
  TResultSax(const TJsonCatalogues& catalogues, const TModel& model, const TJsonSampleSink& samples)
      : catalogues_(catalogues), model_(model), samples_(samples) {}

  // Scalar events go to the value being built, or are checked against where they appear at top
  // level.
  bool null() override { return Scalar(TJson(nullptr), 0); }
  bool boolean(bool v) override { return Scalar(TJson(v), 0); }
  bool number_integer(number_integer_t v) override { return Scalar(TJson(v), 0); }
  bool number_unsigned(number_unsigned_t v) override { return Scalar(TJson(v), 0); }
  bool number_float(number_float_t v, const string_t&) override {
    // A float the parser read as infinite or NaN is refused.
    if (!std::isfinite(v)) return Fail("a number is out of range");
    return Scalar(TJson(v), 0);
  }
  // The string's length is charged to the budget, so long strings use up an entry's allowance.
  bool string(string_t& v) override {
    const std::size_t size = v.size();
    return Scalar(TJson(std::move(v)), size);
  }
  bool binary(binary_t&) override { return Fail("binary values are not JSON"); }

  bool start_object(std::size_t) override { return Open(TJson::object()); }
  bool start_array(std::size_t) override { return Open(TJson::array()); }
  // Inside a value being built the key goes to the builder; at top level it selects what the next
  // value is; anywhere else it is an error.
  bool key(string_t& k) override {
    if (builder_.Active()) return Check(builder_.Key(k));
    if (state_ == TState::Root) {
      top_key_ = k;
      return true;
    }
    return Fail("unexpected key");
  }
  bool end_object() override { return Close(); }
  bool end_array() override { return Close(); }
  // Keeps the parser's message without its bracketed prefix, adding the byte position; returning
  // false ends the parse.
  bool parse_error(std::size_t position, const std::string&,
                   const nlohmann::detail::exception& e) override {
    std::string what = e.what();
    if (const std::size_t bracket = what.find("] "); bracket != std::string::npos)
      what = what.substr(bracket + 2);
    problem_ = "not valid JSON (byte " + std::to_string(position) + "): " + what;
    return false;
  }

  const std::string& Problem() const { return problem_; }

  // After a successful parse: what is still missing.
  std::string Finish() {
    // Reached only after a successful parse, which is when a missing section can still be
    // reported.
    if (!have_context_) return "the file has no \"context\" object";
    if (!have_benchmarks_) return "the file has no \"benchmarks\" array";
    return "";
  }

  TJsonResult result;
  std::vector<int64_t> grid;  // [(m * (MaxSigma + 1) + sigma) * N + a], file order not needed

 private:
  // Start: before the top object; Root: inside it; Benchmarks: inside the benchmarks array between
  // entries; Done: after the top object closed.
  enum class TState { Start, Root, Benchmarks, Done };
  // What a completed value is handed to: the context check, the entry check, or nothing for an
  // unknown top-level field.
  enum class TTarget { Context, Entry, Other };

  // Keeps the first problem, since later ones tend to follow from it, and returns false so the
  // parser stops.
  bool Fail(std::string problem) {
    if (problem_.empty()) problem_ = std::move(problem);
    return false;
  }
  // True when the problem text is empty; otherwise records it and returns false.
  bool Check(const std::string& problem) { return problem.empty() || Fail(problem); }

  // Scalars outside any built value are only allowed as values of unknown top-level keys.
  bool Scalar(TJson value, std::size_t cost) {
    if (builder_.Active()) {
      bool done = false;
      if (!Check(builder_.Add(std::move(value), cost, done))) return false;
      return !done || Complete();
    }
    if (state_ == TState::Start) return Fail("the file is not a JSON object");
    if (state_ == TState::Benchmarks) return Fail("a benchmark entry is not an object");
    // top_key_ still names the last key read, so a scalar under "context" or "benchmarks" is
    // reported by that name.
    if (state_ == TState::Root && (top_key_ == "context" || top_key_ == "benchmarks"))
      return Fail("\"" + top_key_ + "\" has the wrong type");
    return true;  // another top-level field: ignored
  }

  // Starting a container either nests inside the value being built or starts a new value according
  // to the state, with each built value charged from a fresh budget.
  bool Open(TJson value) {
    const bool object = value.is_object();
    if (builder_.Active()) {
      bool done = false;
      return Check(builder_.Add(std::move(value), 0, done));
    }
    switch (state_) {
      case TState::Start:
        if (!object) return Fail("the file is not a JSON object");
        state_ = TState::Root;
        return true;
      case TState::Root:
        // A second context is refused so settings cannot change after the grid has been sized.
        if (top_key_ == "context") {
          if (!object) return Fail("\"context\" is not an object");
          if (have_context_) return Fail("the file has two contexts");
          target_ = TTarget::Context;
          builder_.Reset(kContextBudget, kContextValues);
        } else if (top_key_ == "benchmarks") {
          if (object) return Fail("\"benchmarks\" is not an array");
          // The context has to come first because the grid's size and the algorithm names needed
          // to read entries come from it.
          if (!have_context_) return Fail("the \"context\" must come before the benchmarks");
          if (have_benchmarks_) return Fail("the file has two benchmark arrays");
          have_benchmarks_ = true;
          state_ = TState::Benchmarks;
          return true;
        } else {
          // An unknown top-level container is built under the context's budget, then thrown away
          // in Complete.
          target_ = TTarget::Other;
          builder_.Reset(kContextBudget, kContextValues);
        }
        break;
      case TState::Benchmarks:
        // Each element of the benchmarks array is built as its own value with the entry budget,
        // and freed when it completes.
        if (!object) return Fail("a benchmark entry is not an object");
        target_ = TTarget::Entry;
        builder_.Reset(kEntryBudget, kEntryValues);
        break;
      case TState::Done:
        // Only possible if the parser reports another value after the top object.
        return Fail("more than one JSON value");
    }
    bool done = false;
    return Check(builder_.Add(std::move(value), 0, done));
  }

  // The builder's brackets are handled first; otherwise this closes either the benchmarks array,
  // returning to the top object, or the top object itself.
  bool Close() {
    if (builder_.Active()) return !builder_.Close() || Complete();
    if (state_ == TState::Benchmarks) {
      state_ = TState::Root;
      return true;
    }
    state_ = TState::Done;
    return true;
  }

  // Hands a finished value to its check; for the context have_context_ is set before checking
  // because the check fills the result.
  bool Complete() {
    switch (target_) {
      case TTarget::Context:
        have_context_ = true;
        return Check(TakeContext(builder_.Root()));
      case TTarget::Entry:
        return Check(TakeEntry(builder_.Root()));
      case TTarget::Other:
        break;
    }
    // An unknown top-level value is dropped so its memory is not held for the rest of the file.
    builder_.Root() = TJson();
    return true;
  }

  // Every context field is kept as text first, then the kind and settings are validated and the
  // grid is sized for the entries that follow.
  std::string TakeContext(const TJson& c) {
    for (const auto& [key, value] : c.items()) result.Context.emplace_back(key, Text(value));
    const auto kind = c.find("kind");
    if (kind == c.end() || !kind->is_string()) return "the context names no search kind";
    int32_t k = -1;
    // The kind must be one of the three kind words; an unknown word is refused.
    for (int32_t i = 0; i < 3; ++i)
      if (kind->get<std::string>() == JsonKindWord(i)) k = i;
    if (k < 0) return "unknown search kind " + Quote(kind->get<std::string>());
    kind_ = k;
    result.Kind = static_cast<TSearchKind>(k);
    // Starts from the model's current settings for this kind, so fields the file does not carry
    // keep those values.
    TSettings s = SettingsOf(model_, k);
    int64_t v = 0;
    std::string problem;
    // Stops reading fields after the first problem, so the message names the first bad field.
    auto field = [&](const char* key, int64_t low, int64_t high, int32_t& into) {
      if (problem.empty()) problem = IntField(c, key, low, high, v);
      if (problem.empty()) into = static_cast<int32_t>(v);
    };
    field("max_m", kMinM, kMaxMLimit, s.MaxM);
    field("max_sigma", kMinSigma, kMaxSigmaLimit, s.MaxSigma);
    field("text_size", 1, kLargestTextSize, s.TextSize);
    field("iterations", kMinIterations, kMaxIterations, s.Iterations);
    field("create_text", 0, 2, s.CreateText);
    if (k == kMultiKind) field("count", kMinCount, kMaxCount, s.Count);
    if (k == kApproxKind) field("error_quote", kMinErrorQuote, kMaxErrorQuote, s.ErrorQuote);
    if (!problem.empty()) return problem;
    // run_time_ms is optional; when present it must lie in 0..2^53, the range a double holds
    // exactly.
    if (c.contains("run_time_ms")) {
      problem = IntField(c, "run_time_ms", 0, int64_t{1} << 53, result.RunTime);
      if (!problem.empty()) return problem;
    }
    // After each field is in range, the combination of settings is checked as a whole.
    problem = RunSettingsProblem(result.Kind, s, s.MaxM, s.MaxSigma);
    if (!problem.empty()) return "the settings cannot be: " + problem;
    problem = TakeTexts(c, s);
    if (!problem.empty()) return problem;
    result.Settings = s;
    problem = TakePlugins(c);
    if (!problem.empty()) return problem;
    // Row width is the catalogue's count plus the plug-ins, the same order Algorithm gives indices
    // in.
    n_ = static_cast<std::size_t>(kAlgorithmCount[static_cast<std::size_t>(k)]) +
         result.Plugins.size();
    // Indices of m and sigma start at 0 so an entry's slot needs no offset: MaxM 4, MaxSigma 3 and
    // 5 algorithms give 5 * 4 * 5 = 100 slots, and m 2, sigma 3, algorithm 1 is slot (2 * 4 + 3) *
    // 5 + 1 = 56.
    const std::size_t cells =
        static_cast<std::size_t>(s.MaxM + 1) * static_cast<std::size_t>(s.MaxSigma + 1);
    grid.assign(cells * n_, 0);
    seen_.assign(cells * n_, 0);
    return "";
  }

  // The names of a run's plug-in entries, which follow the catalogue's.
  std::string TakePlugins(const TJson& c) {
    // A file without "plugins" has only catalogue entries.
    const auto plugins = c.find("plugins");
    if (plugins == c.end()) return "";
    if (!plugins->is_array() || plugins->empty() || plugins->size() > kMaxExtraEntries)
      return "\"plugins\" is not a list of 1 to " + std::to_string(kMaxExtraEntries) + " names";
    for (const TJson& p : *plugins) {
      if (!p.is_string() || p.get_ref<const std::string&>().empty())
        return "a name of \"plugins\" is not a text";
      const std::string& name = p.get_ref<const std::string&>();
      const auto names = catalogues_[static_cast<std::size_t>(kind_)];
      // A plug-in name may not repeat a catalogue name or an earlier plug-in, so each name maps to
      // exactly one index.
      if (std::find(names.begin(), names.end(), name) != names.end() ||
          std::find(result.Plugins.begin(), result.Plugins.end(), name) != result.Plugins.end())
        return "the plug-in name " + Quote(name) + " is given twice";
      result.Plugins.push_back(name);
    }
    return "";
  }

  // The texts of a run over real texts, one per row of the grid.
  std::string TakeTexts(const TJson& c, const TSettings& s) {
    // Without "texts" the grid's rows are alphabet sizes; with it, row key i + 2 stands for
    // texts[i].
    const auto texts = c.find("texts");
    if (texts == c.end()) return "";
    if (!texts->is_array() || texts->empty() || texts->size() > 64)
      return "\"texts\" is not a list of 1 to 64 texts";
    // Row keys run 2..MaxSigma, so MaxSigma 5 needs exactly 4 texts.
    if (static_cast<int64_t>(texts->size()) + 1 != s.MaxSigma)
      return "\"texts\" lists " + std::to_string(texts->size()) + " texts for " +
             std::to_string(s.MaxSigma - 1) + " rows";
    for (const TJson& t : *texts) {
      TRowLabel row;
      const auto name = t.is_object() ? t.find("name") : t.end();
      if (name == t.end() || !name->is_string() || name->get_ref<const std::string&>().empty() ||
          name->get_ref<const std::string&>().find('/') != std::string::npos)
        return "a text of \"texts\" has no name without '/'";
      row.Text = name->get<std::string>();
      int64_t v = 0;
      std::string problem = IntField(t, "sigma", 1, 256, v);
      if (!problem.empty()) return problem;
      row.Sigma = static_cast<int32_t>(v);
      problem = IntField(t, "bytes", 1, kLargestTextSize, v);
      if (!problem.empty()) return problem;
      row.Bytes = v;
      // Names must be unique because ParseName finds a row by its text's name.
      for (const TRowLabel& known : result.Rows)
        if (known.Text == row.Text) return "the text " + Quote(row.Text) + " is listed twice";
      result.Rows.push_back(std::move(row));
    }
    return "";
  }

  // The algorithm of a name, or -1.
  int Algorithm(const std::string& name) const {
    // Catalogue names are tried first, then plug-ins numbered on from the catalogue count, e.g.
    // the first plug-in of a 5-name catalogue is 5.
    const auto names = catalogues_[static_cast<std::size_t>(kind_)];
    const std::size_t catalogue = static_cast<std::size_t>(kAlgorithmCount[kind_]);
    for (std::size_t a = 0; a < names.size() && a < catalogue; ++a)
      if (name == names[a]) return static_cast<int>(a);
    for (std::size_t e = 0; e < result.Plugins.size() && catalogue + e < n_; ++e)
      if (name == result.Plugins[e]) return static_cast<int>(catalogue + e);
    return -1;
  }

  // "KIND/ALGORITHM/m:M/sigma:S" into its algorithm and cell.
  std::string ParseName(const std::string& name, int& a, int32_t& m, int32_t& sigma) const {
    // Splits at the first, second-to-last and last slash, so the algorithm part may contain
    // slashes: "K/A/m:3/sigma:4" has kind "K", algorithm "A", m 3 and sigma 4.
    const std::string bad =
        "the benchmark name " + Quote(name) + " does not have the form KIND/ALGORITHM/m:M/sigma:S";
    const std::size_t last = name.rfind('/');
    if (last == std::string::npos || last == 0) return bad;
    const std::size_t middle = name.rfind('/', last - 1);
    const std::size_t first = name.find('/');
    if (middle == std::string::npos || first >= middle) return bad;
    // Reads one field of the form PREFIX DIGITS with one to four digits and nothing else, so
    // signs, spaces and longer numbers are refused before from_chars.
    auto number = [](std::string_view text, const char* prefix, int32_t& into) {
      const std::size_t p = std::strlen(prefix);
      if (text.substr(0, p) != prefix || text.size() == p || text.size() > p + 4) return false;
      for (char c : text.substr(p))
        if (c < '0' || c > '9') return false;
      const auto r = std::from_chars(text.data() + p, text.data() + text.size(), into);
      return r.ec == std::errc() && r.ptr == text.data() + text.size();
    };
    const std::string_view view(name);
    if (!number(view.substr(middle + 1, last - middle - 1), "m:", m) ||
        !number(view.substr(last + 1), "sigma:", sigma))
      return bad;
    // The kind before the first slash must be the context's kind.
    const std::string kind = name.substr(0, first);
    if (kind != JsonKindWord(kind_))
      return "the benchmark " + Quote(name) + " is not of the file's kind " + JsonKindWord(kind_);
    std::string algorithm = name.substr(first + 1, middle - first - 1);
    if (!result.Rows.empty()) {
      // ".../text:NAME" before m: the row of that text, whose alphabet size sigma is.
      const std::size_t text = algorithm.rfind("/text:");
      if (text == std::string::npos)
        return "the benchmark " + Quote(name) + " names no text of a text-file run";
      // The part after "/text:" names the row; it is cut off to leave the algorithm's name.
      const std::string label = algorithm.substr(text + 6);
      algorithm.resize(text);
      int32_t key = 0;
      for (std::size_t i = 0; i < result.Rows.size() && key == 0; ++i)
        if (result.Rows[i].Text == label) {
          if (result.Rows[i].Sigma != sigma)
            return "the benchmark " + Quote(name) + " gives the text another alphabet size";
          // The name carries the text's alphabet size, which must match the listed text; the row
          // key replaces it. E.g. Rows[1] "dna" with sigma 4 turns ".../text:dna/m:3/sigma:4" into
          // sigma key 3.
          key = static_cast<int32_t>(i) + 2;
        }
      if (key == 0) return "the benchmark " + Quote(name) + " names a text the context does not";
      sigma = key;
    }
    a = Algorithm(algorithm);
    if (a < 0) return "unknown algorithm " + Quote(algorithm) + " in " + Quote(name);
    // The cell must lie inside the grid sized by the context: m 1..MaxM, sigma key 2..MaxSigma.
    if (m < 1 || m > result.Settings.MaxM || sigma < 2 || sigma > result.Settings.MaxSigma)
      return "the cell of " + Quote(name) + " lies outside the grid (m 1.." +
             std::to_string(result.Settings.MaxM) + ", sigma 2.." +
             std::to_string(result.Settings.MaxSigma) + ")";
    return "";
  }

  // Pointer to a field, or nullptr when the entry lacks it.
  static const TJson* Field(const TJson& e, const char* key) {
    const auto it = e.find(key);
    return it == e.end() ? nullptr : &*it;
  }

  // Every entry, iteration or aggregate, must carry string name, run name and run type, a
  // parseable run name, time unit "ns" and a real_time of 0 or more.
  std::string TakeEntry(const TJson& e) {
    const TJson* name = Field(e, "name");
    const TJson* run_name = Field(e, "run_name");
    const TJson* run_type = Field(e, "run_type");
    if (!name || !name->is_string() || !run_name || !run_name->is_string() || !run_type ||
        !run_type->is_string())
      return "a benchmark entry lacks its name, run name or run type";
    const std::string& base = run_name->get_ref<const std::string&>();
    int a = -1;
    int32_t m = 0, sigma = 0;
    std::string problem = ParseName(base, a, m, sigma);
    if (!problem.empty()) return problem;
    const TJson* unit = Field(e, "time_unit");
    const TJson* real_time = Field(e, "real_time");
    if (!unit || *unit != "ns") return "the benchmark " + Quote(base) + " is not timed in ns";
    if (!real_time || !real_time->is_number() || real_time->get<double>() < 0)
      return "the benchmark " + Quote(base) + " has no real_time of 0 or more";
    // Iteration entries go only to the sample sink, with repetition -1 when no integer
    // repetition_index is given; they do not touch the grid.
    if (*run_type == "iteration") {
      if (*name != base)
        return "the sample's name " + Quote(name->get<std::string>()) +
               " differs from its run name";
      if (samples_) {
        TJsonSample sample{m, sigma, a, -1, real_time->get<double>()};
        if (const TJson* index = Field(e, "repetition_index"); index && index->is_number_integer())
          sample.Repetition = index->get<int64_t>();
        samples_(sample);
      }
      return "";
    }
    // Aggregates other than mean and median, such as stddev and cv, are name-checked and then
    // ignored.
    if (*run_type != "aggregate")
      return "unknown run type " + Quote(Text(*run_type)) + " of " + Quote(base);
    const TJson* statistic = Field(e, "aggregate_name");
    if (!statistic || !statistic->is_string())
      return "the aggregate of " + Quote(base) + " has no name";
    if (name->get_ref<const std::string&>() != base + "_" + statistic->get<std::string>())
      return "the aggregate's name " + Quote(name->get<std::string>()) +
             " does not match its run name";
    // Same slot layout as the grid sized in TakeContext.
    const std::size_t slot =
        (static_cast<std::size_t>(m) * static_cast<std::size_t>(result.Settings.MaxSigma + 1) +
         static_cast<std::size_t>(sigma)) *
            n_ +
        static_cast<std::size_t>(a);
    if (*statistic == "mean") return TakeMean(e, base, slot, real_time->get<double>());
    if (*statistic == "median") return TakeMedian(e, base, m, sigma);
    return "";
  }

  // Stores one algorithm's mean for one cell, taking the writer's grid_mean_ns when it is present
  // instead of the sample mean.
  std::string TakeMean(const TJson& e, const std::string& base, std::size_t slot, double mean) {
    // seen_ marks slots already filled, so a second mean for the same algorithm and cell is
    // refused.
    if (seen_[slot]) return "the mean of " + Quote(base) + " appears twice";
    seen_[slot] = 1;
    constexpr double kLargest = 4.0e18;  // far above any time, far below INT64_MAX
    // Written negated so a NaN mean also fails; the bound keeps the conversion to int64_t in
    // range.
    if (!(mean <= kLargest)) return "the mean of " + Quote(base) + " is out of range";
    // Rounded to the nearest integer under the current rounding mode, e.g. 99.6 ns becomes 100.
    int64_t value = static_cast<int64_t>(std::nearbyint(mean));
    if (e.contains("grid_mean_ns")) {
      const std::string problem =
          IntField(e, "grid_mean_ns", 0, static_cast<int64_t>(kLargest), value);
      if (!problem.empty()) return "the mean of " + Quote(base) + ": " + problem;
    }
    grid[slot] = value;
    return "";
  }

  // The cell's outcome is taken from the first median that carries a verdict; every later one for
  // the same cell must repeat it exactly.
  std::string TakeMedian(const TJson& e, const std::string& base, int32_t m, int32_t sigma) {
    const TJson* verdict = Field(e, "verdict");
    if (!verdict) return "";  // a median without verdict says nothing of the cell
    TCellOutcome outcome;
    // A non-string verdict is compared as "", which fails the round-trip check below unless "" is
    // itself a verdict name.
    const std::string word = verdict->is_string() ? verdict->get<std::string>() : "";
    outcome.Verdict = VerdictFromName(word);
    if (word != VerdictName(outcome.Verdict))
      return "unknown verdict " + Quote(Text(*verdict)) + " of " + Quote(base);
    if (const TJson* best = Field(e, "best")) {
      outcome.Best = best->is_string() ? Algorithm(best->get<std::string>()) : -1;
      if (outcome.Best < 0) return "unknown best algorithm " + Quote(Text(*best));
    }
    if (const TJson* tied = Field(e, "tied_with")) {
      if (!tied->is_array()) return "\"tied_with\" of " + Quote(base) + " is not a list";
      for (const TJson& t : *tied) {
        const int index = t.is_string() ? Algorithm(t.get<std::string>()) : -1;
        if (index < 0) return "unknown tied algorithm " + Quote(Text(t));
        outcome.TiedWith.push_back(index);
      }
      // Sorting and removing duplicates makes the comparison between entries independent of the
      // order ties are listed in.
      std::sort(outcome.TiedWith.begin(), outcome.TiedWith.end());
      outcome.TiedWith.erase(std::unique(outcome.TiedWith.begin(), outcome.TiedWith.end()),
                             outcome.TiedWith.end());
    }
    if (const TJson* hits = Field(e, "hits")) {
      if (!hits->is_number() || hits->get<double>() < 0)
        return "\"hits\" of " + Quote(base) + " is not a count";
      outcome.HitsPerCall = hits->get<double>();
    }
    // Hits are compared as doubles with ==, so they must match to the bit.
    if (const TCellOutcome* known = result.Outcomes.Get(m, sigma)) {
      if (known->Verdict != outcome.Verdict || known->Best != outcome.Best ||
          known->TiedWith != outcome.TiedWith || known->HitsPerCall != outcome.HitsPerCall)
        return "the verdicts of cell m:" + std::to_string(m) + "/sigma:" + std::to_string(sigma) +
               " disagree";
      return "";
    }
    result.Outcomes.Set(m, sigma, std::move(outcome));
    return "";
  }

  // References to the caller's catalogues, model and sample sink; none of them is owned.
  const TJsonCatalogues& catalogues_;
  const TModel& model_;
  const TJsonSampleSink& samples_;
  TValueBuilder builder_;
  TState state_ = TState::Start;
  TTarget target_ = TTarget::Other;
  std::string top_key_;
  bool have_context_ = false, have_benchmarks_ = false;
  int32_t kind_ = 0;
  std::size_t n_ = 0;
  // One flag per grid slot, sized with the grid, marking slots whose mean has been read.
  std::vector<uint8_t> seen_;
  std::string problem_;
};

// Stores the file's settings and run time in the kind's state and enables every algorithm.
template <class Kind>
void ApplyJson(TKindState<Kind>& state, const TSettings& settings, int64_t runTime) {
  state.Settings = settings;
  state.RunTime = runTime;
  state.Enabled.fill(true);
}

// The grid holds rows of Kind::N + plugins.size() entries.
template <class Kind>
void FillJsonGrid(TKindState<Kind>& state, const std::vector<int64_t>& grid,
                  const std::vector<std::string>& plugins) {
  // Reads only cells m 1..MaxM and sigma 2..MaxSigma; the first Kind::N entries of each row go to
  // the catalogue's statistics, the rest to the plug-in times.
  const TSettings& s = state.Settings;
  const std::size_t width = Kind::N + plugins.size();
  state.Extra.Reset(plugins, s.MaxM, s.MaxSigma);
  for (int32_t m = 1; m <= s.MaxM; ++m)
    for (int32_t sigma = 2; sigma <= s.MaxSigma; ++sigma) {
      // Same row layout as TResultSax's grid, whose width matches this one when Kind::N equals the
      // catalogue count used there.
      const int64_t* row =
          grid.data() + (static_cast<std::size_t>(m) * static_cast<std::size_t>(s.MaxSigma + 1) +
                         static_cast<std::size_t>(sigma)) *
                            width;
      std::copy(row, row + Kind::N, state.Statistics(m, sigma).begin());
      std::copy(row + Kind::N, row + width, state.Extra.Times(m, sigma).begin());
    }
}

// Parses the whole input first and changes the model only after parse and checks succeed, so a
// rejected file leaves the model as it was.
std::string ParseInput(TJsonInput& input, const TJsonCatalogues& catalogues, TModel& model,
                       TJsonResult& result, const TJsonSampleSink& samples) {
  TResultSax sax(catalogues, model, samples);
  bool parsed = false;
  try {
    // A parse that stops with false reports the problem through the input or the SAX handler;
    // exceptions from the library or from memory are caught and turned into a message.
    parsed = TJson::sax_parse(TJsonInputIterator{&input}, TJsonInputIterator{}, &sax);
  } catch (const std::exception& e) {
    return std::string("the file cannot be read: ") + e.what();
  }
  // Input problems come first: the parser sees a stopped input as a plain end and would report a
  // misleading JSON error.
  if (!input.Problem().empty()) return input.Problem();
  if (!parsed) return sax.Problem().empty() ? "not valid JSON" : sax.Problem();
  const std::string missing = sax.Finish();
  if (!missing.empty()) return missing;

  // Only the kind's state chosen here is updated; the kinds other than multi and approx share the
  // simple state.
  const TJsonResult& r = sax.result;
  switch (r.Kind) {
    case kMultiKind:
      ApplyJson(model.Multi, r.Settings, r.RunTime);
      break;
    case kApproxKind:
      ApplyJson(model.Approx, r.Settings, r.RunTime);
      break;
    default:
      ApplyJson(model.Simple, r.Settings, r.RunTime);
      break;
  }
  // Called after the settings are stored and before the grid is filled.
  InitGlobalArrays(model, r.Kind);
  if (r.Kind == kMultiKind)
    FillJsonGrid(model.Multi, sax.grid, r.Plugins);
  else if (r.Kind == kApproxKind)
    FillJsonGrid(model.Approx, sax.grid, r.Plugins);
  else
    FillJsonGrid(model.Simple, sax.grid, r.Plugins);
  // The result is moved out only on success, so the caller's result is untouched on any error.
  result = std::move(sax.result);
  return "";
}

}  // namespace

// Parses a file already in memory; any problem comes back prefixed so the message says what was
// expected.
std::string ParseJsonResult(const std::string& bytes, const TJsonCatalogues& catalogues,
                            TModel& model, TJsonResult& result, const TJsonSampleSink& samples) {
  TJsonInput input(bytes.data(), bytes.size());
  const std::string problem = ParseInput(input, catalogues, model, result, samples);
  return problem.empty() ? "" : "not a MatchBench JSON result: " + problem;
}

// Streams the file from disk, so its size is bounded only by the input's limits, not by memory.
std::string ReadJsonResult(const std::string& path, const TJsonCatalogues& catalogues,
                           TModel& model, TJsonResult& result, const TJsonSampleSink& samples) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "Datei " + path + " kann nicht ge\u00f6ffnet werden. " + std::strerror(errno);
  TJsonInput input(fd);
  // The descriptor is closed after parsing whether or not the parse succeeded.
  std::string problem = ParseInput(input, catalogues, model, result, samples);
  ::close(fd);
  if (problem.empty()) return "";
  return path + ": not a MatchBench JSON result: " + problem;
}

}  // namespace mb
