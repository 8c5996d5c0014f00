// The JSON result reader: the parser's events checked as they come, the
// context kept, every benchmark entry taken in and dropped as it completes.
// The algorithm names are matched against the kind registry's catalogues.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

#include "algorithms/kind_registry.h"
#include "core/benchmark_run.h"
#include "core/kind_state.h"
#include "results/json_input.h"
#include "results/json_results.h"
#include "results/json_schema.h"

namespace mb {

namespace {

using namespace json_schema;

std::string Quote(const std::string& text) {
  return TJson(text).dump(-1, ' ', true, TJson::error_handler_t::replace);
}

// An integer field of an object within [low, high].
std::string IntField(const TJson& object, const char* key, int64_t low, int64_t high,
                     int64_t& value) {
  const auto it = object.find(key);
  if (it == object.end()) return std::string("the context has no \"") + key + "\"";
  if (!it->is_number_integer()) return std::string("\"") + key + "\" is not an integer";
  const bool inside = it->is_number_unsigned()
                          ? it->get<uint64_t>() <= static_cast<uint64_t>(high)
                          : it->get<int64_t>() >= low && it->get<int64_t>() <= high;
  if (!inside || (it->is_number_unsigned() && static_cast<int64_t>(it->get<uint64_t>()) < low))
    return std::string("\"") + key + "\" = " + it->dump() + " lies outside " + std::to_string(low) +
           ".." + std::to_string(high);
  value = it->get<int64_t>();
  return "";
}

std::string Text(const TJson& value) {
  return value.is_string() ? value.get<std::string>()
                           : value.dump(-1, ' ', false, TJson::error_handler_t::replace);
}

// Reads the events of the whole file: the context kept, every benchmark
// entry checked and taken in as it completes, then dropped.
class TResultSax : public nlohmann::json_sax<TJson> {
 public:
  TResultSax(const TModel& model, const TJsonSampleSink& samples, const TJsonValueSinks& values)
      : model_(model), samples_(samples), values_(values) {}

  bool null() override { return Scalar(TJson(nullptr), 0); }
  bool boolean(bool v) override { return Scalar(TJson(v), 0); }
  bool number_integer(number_integer_t v) override { return Scalar(TJson(v), 0); }
  bool number_unsigned(number_unsigned_t v) override { return Scalar(TJson(v), 0); }
  bool number_float(number_float_t v, const string_t&) override {
    if (!std::isfinite(v)) return Fail("a number is out of range");
    return Scalar(TJson(v), 0);
  }
  bool string(string_t& v) override {
    const std::size_t size = v.size();
    return Scalar(TJson(std::move(v)), size);
  }
  bool binary(binary_t&) override { return Fail("binary values are not JSON"); }

  bool start_object(std::size_t) override { return Open(TJson::object()); }
  bool start_array(std::size_t) override { return Open(TJson::array()); }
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
    if (!have_context_) return "the file has no \"context\" object";
    if (!have_benchmarks_) return "the file has no \"benchmarks\" array";
    return "";
  }

  TJsonResult result;
  std::vector<int64_t> grid;  // [(m * (MaxSigma + 1) + sigma) * N + a], file order not needed

 private:
  enum class TState { Start, Root, Benchmarks, Done };
  enum class TTarget { Context, Entry, Other };

  bool Fail(std::string problem) {
    if (problem_.empty()) problem_ = std::move(problem);
    return false;
  }
  bool Check(const std::string& problem) { return problem.empty() || Fail(problem); }

  bool Scalar(TJson value, std::size_t cost) {
    if (builder_.Active()) {
      bool done = false;
      if (!Check(builder_.Add(std::move(value), cost, done))) return false;
      return !done || Complete();
    }
    if (state_ == TState::Start) return Fail("the file is not a JSON object");
    if (state_ == TState::Benchmarks) return Fail("a benchmark entry is not an object");
    if (state_ == TState::Root && (top_key_ == kContext || top_key_ == kBenchmarks))
      return Fail("\"" + top_key_ + "\" has the wrong type");
    return true;  // another top-level field: ignored
  }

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
        if (top_key_ == kContext) {
          if (!object) return Fail("\"context\" is not an object");
          if (have_context_) return Fail("the file has two contexts");
          target_ = TTarget::Context;
          builder_.Reset(kContextBudget, kContextValues);
        } else if (top_key_ == kBenchmarks) {
          if (object) return Fail("\"benchmarks\" is not an array");
          if (!have_context_) return Fail("the \"context\" must come before the benchmarks");
          if (have_benchmarks_) return Fail("the file has two benchmark arrays");
          have_benchmarks_ = true;
          state_ = TState::Benchmarks;
          return true;
        } else {
          target_ = TTarget::Other;
          builder_.Reset(kContextBudget, kContextValues);
        }
        break;
      case TState::Benchmarks:
        if (!object) return Fail("a benchmark entry is not an object");
        target_ = TTarget::Entry;
        builder_.Reset(kEntryBudget, kEntryValues);
        break;
      case TState::Done:
        return Fail("more than one JSON value");
    }
    bool done = false;
    return Check(builder_.Add(std::move(value), 0, done));
  }

  bool Close() {
    if (builder_.Active()) return !builder_.Close() || Complete();
    if (state_ == TState::Benchmarks) {
      state_ = TState::Root;
      return true;
    }
    state_ = TState::Done;
    return true;
  }

  bool Complete() {
    switch (target_) {
      case TTarget::Context:
        have_context_ = true;
        if (!Check(TakeContext(builder_.Root()))) return false;
        if (values_.Context) values_.Context(builder_.Root());
        return true;
      case TTarget::Entry:
        if (!Check(TakeEntry(builder_.Root()))) return false;
        if (values_.Entry) values_.Entry(builder_.Root());
        return true;
      case TTarget::Other:
        break;
    }
    builder_.Root() = TJson();
    return true;
  }

  std::string TakeContext(const TJson& c) {
    for (const auto& [key, value] : c.items()) result.Context.emplace_back(key, Text(value));
    const auto kind = c.find(kKind);
    if (kind == c.end() || !kind->is_string()) return "the context names no search kind";
    const TKindDescription* described = FindKind(kind->get_ref<const std::string&>());
    if (described == nullptr) return "unknown search kind " + Quote(kind->get<std::string>());
    const int32_t k = described->Kind;
    kind_ = k;
    result.Kind = described->Kind;
    TSettings s = SettingsOf(model_, k);
    int64_t v = 0;
    std::string problem;
    auto field = [&](const TSettingField& f) {
      if (problem.empty()) problem = IntField(c, f.Key, f.Low, f.High, v);
      if (problem.empty()) s.*f.Member = static_cast<int32_t>(v);
    };
    for (const TSettingField& f : kGridFields) field(f);
    field(kCreateTextField);
    if (const TSettingField* own = OwnSettingField(k)) field(*own);
    if (!problem.empty()) return problem;
    if (c.contains(kRunTimeMs)) {
      problem = IntField(c, kRunTimeMs, 0, int64_t{1} << 53, result.RunTime);
      if (!problem.empty()) return problem;
    }
    problem = RunSettingsProblem(result.Kind, s, s.MaxM, s.MaxSigma);
    if (!problem.empty()) return "the settings cannot be: " + problem;
    problem = TakeTexts(c, s);
    if (!problem.empty()) return problem;
    result.Settings = s;
    problem = TakePlugins(c);
    if (!problem.empty()) return problem;
    n_ = static_cast<std::size_t>(kAlgorithmCount[static_cast<std::size_t>(k)]) +
         result.Plugins.size();
    const std::size_t cells =
        static_cast<std::size_t>(s.MaxM + 1) * static_cast<std::size_t>(s.MaxSigma + 1);
    grid.assign(cells * n_, 0);
    seen_.assign(cells * n_, 0);
    return "";
  }

  // The names of a run's plug-in entries, which follow the catalogue's.
  std::string TakePlugins(const TJson& c) {
    const auto plugins = c.find(kPlugins);
    if (plugins == c.end()) return "";
    if (!plugins->is_array() || plugins->empty() || plugins->size() > kMaxExtraEntries)
      return "\"plugins\" is not a list of 1 to " + std::to_string(kMaxExtraEntries) + " names";
    for (const TJson& p : *plugins) {
      if (!p.is_string() || p.get_ref<const std::string&>().empty())
        return "a name of \"plugins\" is not a text";
      const std::string& name = p.get_ref<const std::string&>();
      const auto names = DescribeKind(kind_).Catalogue.Names;
      if (std::find(names.begin(), names.end(), name) != names.end() ||
          std::find(result.Plugins.begin(), result.Plugins.end(), name) != result.Plugins.end())
        return "the plug-in name " + Quote(name) + " is given twice";
      result.Plugins.push_back(name);
    }
    return "";
  }

  // The texts of a run over real texts, one per row of the grid.
  std::string TakeTexts(const TJson& c, const TSettings& s) {
    const auto texts = c.find(kTexts);
    if (texts == c.end()) return "";
    if (!texts->is_array() || texts->empty() || texts->size() > 64)
      return "\"texts\" is not a list of 1 to 64 texts";
    if (static_cast<int64_t>(texts->size()) + 1 != s.MaxSigma)
      return "\"texts\" lists " + std::to_string(texts->size()) + " texts for " +
             std::to_string(s.MaxSigma - 1) + " rows";
    for (const TJson& t : *texts) {
      TRowLabel row;
      const auto name = t.is_object() ? t.find(kTextName) : t.end();
      if (name == t.end() || !name->is_string() || name->get_ref<const std::string&>().empty() ||
          name->get_ref<const std::string&>().find('/') != std::string::npos)
        return "a text of \"texts\" has no name without '/'";
      row.Text = name->get<std::string>();
      int64_t v = 0;
      std::string problem = IntField(t, kTextSigma, 1, 256, v);
      if (!problem.empty()) return problem;
      row.Sigma = static_cast<int32_t>(v);
      problem = IntField(t, kTextBytes, 1, kLargestTextSize, v);
      if (!problem.empty()) return problem;
      row.Bytes = v;
      const auto truncated = t.find(kTextTruncated);
      row.Truncated = truncated != t.end() && truncated->is_boolean() && truncated->get<bool>();
      for (const TRowLabel& known : result.Rows)
        if (known.Text == row.Text) return "the text " + Quote(row.Text) + " is listed twice";
      result.Rows.push_back(std::move(row));
    }
    return "";
  }

  // The algorithm of a name, or -1.
  int Algorithm(const std::string& name) const {
    const auto names = DescribeKind(kind_).Catalogue.Names;
    const std::size_t catalogue = static_cast<std::size_t>(kAlgorithmCount[kind_]);
    for (std::size_t a = 0; a < names.size() && a < catalogue; ++a)
      if (name == names[a]) return static_cast<int>(a);
    for (std::size_t e = 0; e < result.Plugins.size() && catalogue + e < n_; ++e)
      if (name == result.Plugins[e]) return static_cast<int>(catalogue + e);
    return -1;
  }

  // "KIND/ALGORITHM/m:M/sigma:S" into its algorithm and cell.
  std::string ParseName(const std::string& name, int& a, int32_t& m, int32_t& sigma) const {
    const std::string bad =
        "the benchmark name " + Quote(name) + " does not have the form KIND/ALGORITHM/m:M/sigma:S";
    const std::size_t last = name.rfind('/');
    if (last == std::string::npos || last == 0) return bad;
    const std::size_t middle = name.rfind('/', last - 1);
    const std::size_t first = name.find('/');
    if (middle == std::string::npos || first >= middle) return bad;
    auto number = [](std::string_view text, const char* prefix, int32_t& into) {
      const std::size_t p = std::strlen(prefix);
      if (text.substr(0, p) != prefix || text.size() == p || text.size() > p + 4) return false;
      for (char c : text.substr(p))
        if (c < '0' || c > '9') return false;
      const auto r = std::from_chars(text.data() + p, text.data() + text.size(), into);
      return r.ec == std::errc() && r.ptr == text.data() + text.size();
    };
    const std::string_view view(name);
    if (!number(view.substr(middle + 1, last - middle - 1), kMPrefix, m) ||
        !number(view.substr(last + 1), kSigmaPrefix, sigma))
      return bad;
    const std::string kind = name.substr(0, first);
    if (kind != JsonKindWord(kind_))
      return "the benchmark " + Quote(name) + " is not of the file's kind " + JsonKindWord(kind_);
    std::string algorithm = name.substr(first + 1, middle - first - 1);
    if (!result.Rows.empty()) {
      // ".../text:NAME" before m: the row of that text, whose alphabet size sigma is.
      const std::size_t text = algorithm.rfind(kTextPart);
      if (text == std::string::npos)
        return "the benchmark " + Quote(name) + " names no text of a text-file run";
      const std::string label = algorithm.substr(text + std::strlen(kTextPart));
      algorithm.resize(text);
      int32_t key = 0;
      for (std::size_t i = 0; i < result.Rows.size() && key == 0; ++i)
        if (result.Rows[i].Text == label) {
          if (result.Rows[i].Sigma != sigma)
            return "the benchmark " + Quote(name) + " gives the text another alphabet size";
          key = static_cast<int32_t>(i) + 2;
        }
      if (key == 0) return "the benchmark " + Quote(name) + " names a text the context does not";
      sigma = key;
    }
    a = Algorithm(algorithm);
    if (a < 0) return "unknown algorithm " + Quote(algorithm) + " in " + Quote(name);
    if (m < 1 || m > result.Settings.MaxM || sigma < 2 || sigma > result.Settings.MaxSigma)
      return "the cell of " + Quote(name) + " lies outside the grid (m 1.." +
             std::to_string(result.Settings.MaxM) + ", sigma 2.." +
             std::to_string(result.Settings.MaxSigma) + ")";
    return "";
  }

  static const TJson* Field(const TJson& e, const char* key) {
    const auto it = e.find(key);
    return it == e.end() ? nullptr : &*it;
  }

  std::string TakeEntry(const TJson& e) {
    const TJson* name = Field(e, kName);
    const TJson* run_name = Field(e, kRunName);
    const TJson* run_type = Field(e, kRunType);
    if (!name || !name->is_string() || !run_name || !run_name->is_string() || !run_type ||
        !run_type->is_string())
      return "a benchmark entry lacks its name, run name or run type";
    const std::string& base = run_name->get_ref<const std::string&>();
    int a = -1;
    int32_t m = 0, sigma = 0;
    std::string problem = ParseName(base, a, m, sigma);
    if (!problem.empty()) return problem;
    const TJson* unit = Field(e, kTimeUnit);
    const TJson* real_time = Field(e, kRealTime);
    if (!unit || *unit != kNs) return "the benchmark " + Quote(base) + " is not timed in ns";
    if (!real_time || !real_time->is_number() || real_time->get<double>() < 0)
      return "the benchmark " + Quote(base) + " has no real_time of 0 or more";
    if (*run_type == kIteration) {
      if (*name != base)
        return "the sample's name " + Quote(name->get<std::string>()) +
               " differs from its run name";
      if (samples_) {
        TJsonSample sample{m, sigma, a, -1, real_time->get<double>()};
        if (const TJson* index = Field(e, kRepetitionIndex); index && index->is_number_integer())
          sample.Repetition = index->get<int64_t>();
        samples_(sample);
      }
      return "";
    }
    if (*run_type != kAggregate)
      return "unknown run type " + Quote(Text(*run_type)) + " of " + Quote(base);
    const TJson* statistic = Field(e, kAggregateName);
    if (!statistic || !statistic->is_string())
      return "the aggregate of " + Quote(base) + " has no name";
    if (name->get_ref<const std::string&>() != base + "_" + statistic->get<std::string>())
      return "the aggregate's name " + Quote(name->get<std::string>()) +
             " does not match its run name";
    const std::size_t slot =
        (static_cast<std::size_t>(m) * static_cast<std::size_t>(result.Settings.MaxSigma + 1) +
         static_cast<std::size_t>(sigma)) *
            n_ +
        static_cast<std::size_t>(a);
    if (*statistic == kMean) return TakeMean(e, base, slot, real_time->get<double>());
    if (*statistic == kMedian) return TakeMedian(e, base, m, sigma);
    return "";
  }

  std::string TakeMean(const TJson& e, const std::string& base, std::size_t slot, double mean) {
    if (seen_[slot]) return "the mean of " + Quote(base) + " appears twice";
    seen_[slot] = 1;
    constexpr double kLargest = 4.0e18;  // far above any time, far below INT64_MAX
    if (!(mean <= kLargest)) return "the mean of " + Quote(base) + " is out of range";
    int64_t value = static_cast<int64_t>(std::nearbyint(mean));
    if (e.contains(kGridMean)) {
      const std::string problem = IntField(e, kGridMean, 0, static_cast<int64_t>(kLargest), value);
      if (!problem.empty()) return "the mean of " + Quote(base) + ": " + problem;
    }
    grid[slot] = value;
    return "";
  }

  std::string TakeMedian(const TJson& e, const std::string& base, int32_t m, int32_t sigma) {
    const TJson* verdict = Field(e, kVerdict);
    if (!verdict) return "";  // a median without verdict says nothing of the cell
    TCellOutcome outcome;
    const std::string word = verdict->is_string() ? verdict->get<std::string>() : "";
    outcome.Verdict = VerdictFromName(word);
    if (word != VerdictName(outcome.Verdict))
      return "unknown verdict " + Quote(Text(*verdict)) + " of " + Quote(base);
    if (const TJson* best = Field(e, kBest)) {
      outcome.Best = best->is_string() ? Algorithm(best->get<std::string>()) : -1;
      if (outcome.Best < 0) return "unknown best algorithm " + Quote(Text(*best));
    }
    if (const TJson* tied = Field(e, kTiedWith)) {
      if (!tied->is_array()) return "\"tied_with\" of " + Quote(base) + " is not a list";
      for (const TJson& t : *tied) {
        const int index = t.is_string() ? Algorithm(t.get<std::string>()) : -1;
        if (index < 0) return "unknown tied algorithm " + Quote(Text(t));
        outcome.TiedWith.push_back(index);
      }
      std::sort(outcome.TiedWith.begin(), outcome.TiedWith.end());
      outcome.TiedWith.erase(std::unique(outcome.TiedWith.begin(), outcome.TiedWith.end()),
                             outcome.TiedWith.end());
    }
    if (const TJson* hits = Field(e, kHits)) {
      if (!hits->is_number() || hits->get<double>() < 0)
        return "\"hits\" of " + Quote(base) + " is not a count";
      outcome.HitsPerCall = hits->get<double>();
    }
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

  const TModel& model_;
  const TJsonSampleSink& samples_;
  const TJsonValueSinks& values_;
  TValueBuilder builder_;
  TState state_ = TState::Start;
  TTarget target_ = TTarget::Other;
  std::string top_key_;
  bool have_context_ = false, have_benchmarks_ = false;
  int32_t kind_ = 0;
  std::size_t n_ = 0;
  std::vector<uint8_t> seen_;
  std::string problem_;
};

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
  const TSettings& s = state.Settings;
  const std::size_t width = Kind::N + plugins.size();
  state.Extra.Reset(plugins, s.MaxM, s.MaxSigma);
  for (int32_t m = 1; m <= s.MaxM; ++m)
    for (int32_t sigma = 2; sigma <= s.MaxSigma; ++sigma) {
      const int64_t* row =
          grid.data() + (static_cast<std::size_t>(m) * static_cast<std::size_t>(s.MaxSigma + 1) +
                         static_cast<std::size_t>(sigma)) *
                            width;
      std::copy(row, row + Kind::N, state.Statistics(m, sigma).begin());
      std::copy(row + Kind::N, row + width, state.Extra.Times(m, sigma).begin());
    }
}

std::string ParseInput(TJsonInput& input, TModel& model, TJsonResult& result,
                       const TJsonSampleSink& samples, const TJsonValueSinks& values = {}) {
  TResultSax sax(model, samples, values);
  bool parsed = false;
  try {
    parsed = TJson::sax_parse(TJsonInputIterator{&input}, TJsonInputIterator{}, &sax);
  } catch (const std::exception& e) {
    return std::string("the file cannot be read: ") + e.what();
  }
  if (!input.Problem().empty()) return input.Problem();
  if (!parsed) return sax.Problem().empty() ? "not valid JSON" : sax.Problem();
  const std::string missing = sax.Finish();
  if (!missing.empty()) return missing;

  const TJsonResult& r = sax.result;
  VisitKind(model, r.Kind, [&](auto& state) { ApplyJson(state, r.Settings, r.RunTime); });
  InitGlobalArrays(model, r.Kind);
  VisitKind(model, r.Kind, [&](auto& state) { FillJsonGrid(state, sax.grid, r.Plugins); });
  result = std::move(sax.result);
  return "";
}

}  // namespace

std::string ParseJsonResult(const std::string& bytes, TModel& model, TJsonResult& result,
                            const TJsonSampleSink& samples) {
  TJsonInput input(bytes.data(), bytes.size());
  const std::string problem = ParseInput(input, model, result, samples);
  return problem.empty() ? "" : "not a MatchBench JSON result: " + problem;
}

std::string ReadJsonResult(const std::string& path, TModel& model, TJsonResult& result,
                           const TJsonSampleSink& samples) {
  return ReadJsonValues(path, model, result, samples, {});
}

std::string ReadJsonValues(const std::string& path, TModel& model, TJsonResult& result,
                           const TJsonSampleSink& samples, const TJsonValueSinks& values) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "Datei " + path + " kann nicht ge\u00f6ffnet werden. " + std::strerror(errno);
  TJsonInput input(fd);
  std::string problem = ParseInput(input, model, result, samples, values);
  ::close(fd);
  if (problem.empty()) return "";
  return path + ": not a MatchBench JSON result: " + problem;
}

}  // namespace mb
