#pragma once
// What the JSON result writer and reader agree on (the layout is described
// in json_results.h): the JSON type, the field names, the parts of a
// benchmark name, and the settings fields of the context with the ranges a
// file may give them. Private to the results layer.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "core/kinds.h"
#include "core/settings.h"

namespace mb::json_schema {

// Objects keep their fields in the order written.
using TJson = nlohmann::ordered_json;

// Text of a JSON value: pretty-printed with two spaces, every line after the
// first indented by `indent` more; bytes that are not UTF-8 become U+FFFD.
inline std::string Dump(const TJson& value, int indent) {
  std::string text = value.dump(2, ' ', false, TJson::error_handler_t::replace);
  std::string out;
  out.reserve(text.size() + 64);
  const std::string pad(static_cast<std::size_t>(indent), ' ');
  for (char c : text) {
    out += c;
    if (c == '\n') out += pad;
  }
  return out;
}

// The two top-level fields.
inline constexpr char kContext[] = "context";
inline constexpr char kBenchmarks[] = "benchmarks";

// Fields of the context beyond the settings.
inline constexpr char kKind[] = "kind";
inline constexpr char kPlugins[] = "plugins";
inline constexpr char kTexts[] = "texts";
inline constexpr char kRunTimeMs[] = "run_time_ms";
// Top level, after "benchmarks": how the contention guard went.
inline constexpr char kContentionGuard[] = "contention_guard";
// Fields of an element of "texts".
inline constexpr char kTextName[] = "name";
inline constexpr char kTextSigma[] = "sigma";
inline constexpr char kTextBytes[] = "bytes";
// Only on a text cut from a longer file.
inline constexpr char kTextTruncated[] = "truncated";

// Fields of a benchmark entry.
inline constexpr char kName[] = "name";
inline constexpr char kRunName[] = "run_name";
inline constexpr char kRunType[] = "run_type";
inline constexpr char kRepetitionIndex[] = "repetition_index";
inline constexpr char kRealTime[] = "real_time";
inline constexpr char kTimeUnit[] = "time_unit";
inline constexpr char kAggregateName[] = "aggregate_name";
inline constexpr char kText[] = "text";
// Beyond Google Benchmark's: the mean's grid value, the median's verdict.
inline constexpr char kGridMean[] = "grid_mean_ns";
inline constexpr char kVerdict[] = "verdict";
inline constexpr char kBest[] = "best";
inline constexpr char kTiedWith[] = "tied_with";
inline constexpr char kHits[] = "hits";

// Values of "run_type", "time_unit" and "aggregate_name".
inline constexpr char kIteration[] = "iteration";
inline constexpr char kAggregate[] = "aggregate";
inline constexpr char kNs[] = "ns";
inline constexpr char kMean[] = "mean";
inline constexpr char kMedian[] = "median";

// The parts of "KIND/ALGORITHM[/text:NAME]/m:M/sigma:S".
inline constexpr char kMPrefix[] = "m:";
inline constexpr char kSigmaPrefix[] = "sigma:";
inline constexpr char kTextPart[] = "/text:";

// An integer setting of the context: its field, its member and the range a
// file may give it.
struct TSettingField {
  const char* Key;
  int32_t TSettings::*Member;
  int64_t Low, High;
};

// The settings every kind has, in the order the context gives them.
inline constexpr TSettingField kGridFields[] = {
    {"max_m", &TSettings::MaxM, kMinM, kMaxMLimit},
    {"max_sigma", &TSettings::MaxSigma, kMinSigma, kMaxSigmaLimit},
    {"text_size", &TSettings::TextSize, 1, kLargestTextSize},
    {"iterations", &TSettings::Iterations, kMinIterations, kMaxIterations},
};
inline constexpr TSettingField kCreateTextField = {"create_text", &TSettings::CreateText, 0, 2};

// The field of a kind's own setting (Kind::OwnSetting), or nullptr for a
// kind without one and for a number that is no kind.
inline const TSettingField* OwnSettingField(int32_t kind) {
  static constexpr TSettingField kOwnFields[] = {
      {"count", &TSettings::Count, kMinCount, kMaxCount},
      {"error_quote", &TSettings::ErrorQuote, kMinErrorQuote, kMaxErrorQuote},
  };
  int32_t TSettings::*own = nullptr;
  WithKind(kind, [&](auto k) { own = decltype(k)::OwnSetting; });
  for (const TSettingField& f : kOwnFields)
    if (own != nullptr && f.Member == own) return &f;
  return nullptr;
}

}  // namespace mb::json_schema
