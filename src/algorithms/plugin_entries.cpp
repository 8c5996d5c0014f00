#include "algorithms/plugin_entries.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <random>
#include <system_error>
#include <utility>

#include "algorithms/approx_catalogue.h"
#include "algorithms/exact_catalogue.h"
#include "algorithms/kind_registry.h"
#include "algorithms/multi_catalogue.h"
#include "algorithms/multi_naive.h"
#include "algorithms/naive_search.h"
#include "core/model.h"
#include "platform/program_folder.h"

// Set by plugins/CMakeLists.txt: whether the baselines over optional
// libraries were built.
#ifndef MB_HAVE_HYPERSCAN_BASELINE
#define MB_HAVE_HYPERSCAN_BASELINE 0
#endif
#ifndef MB_HAVE_TRE_BASELINE
#define MB_HAVE_TRE_BASELINE 0
#endif

namespace mb {

namespace {

struct TBaselineRecord {
  const char* Name;
  TSearchKind Kind;
  const char* Description;
  const char* Package;  // the library package it needs, "" for none
  bool Built;
};

constexpr std::array<TBaselineRecord, 5> kBaselines = {{
    {"memmem", kSimpleKind, "the C library's memmem, restarted one past each hit", "", true},
    {"std-bmh", kSimpleKind,
     "std::boyer_moore_horspool_searcher of the C++ library, restarted one past each hit", "",
     true},
    {"std-search", kSimpleKind, "std::search of the C++ library, restarted one past each hit", "",
     true},
    {"hyperscan", kMultiKind,
     "Hyperscan's literal multi-pattern matcher; each call compiles the set anew",
     "libhyperscan-dev", MB_HAVE_HYPERSCAN_BASELINE != 0},
    {"tre", kApproxKind,
     "TRE's approximate regular-expression matcher, one anchored match per end position",
     "libtre-dev", MB_HAVE_TRE_BASELINE != 0},
}};

const TBaselineRecord* FindBaseline(const std::string& name) {
  for (const TBaselineRecord& b : kBaselines)
    if (name == b.Name) return &b;
  return nullptr;
}

std::string BaselineFile(const TBaselineRecord& b) {
  return ProgramFolder() + "plugins/" + b.Name + ".so";
}

bool IsFile(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

std::string MissingReason(const TBaselineRecord& b) {
  const std::string path = BaselineFile(b);
  if (IsFile(path)) return "";
  if (!b.Built)
    return std::string("the ") + b.Name + " baseline is not installed (" + b.Package +
           " was missing when the program was built)";
  return std::string("the ") + b.Name + " baseline is not installed (there is no " + path + ")";
}

std::string BaselineList() {
  std::string list;
  for (const TBaselineRecord& b : kBaselines)
    list += (list.empty() ? "" : ", ") + std::string(b.Name);
  return list;
}

// The hit callbacks: each appends to the list behind ctx.
void AppendPosition(void* ctx, std::size_t, std::size_t position, int) {
  static_cast<TPositionList*>(ctx)->push_back(static_cast<int32_t>(position));
}
void AppendMultiHit(void* ctx, std::size_t pattern, std::size_t position, int) {
  static_cast<TMultiHitList*>(ctx)->push_back(
      {static_cast<int32_t>(pattern), static_cast<int32_t>(position)});
}
void AppendApproxHit(void* ctx, std::size_t, std::size_t position, int errors) {
  static_cast<TApproxHitList*>(ctx)->push_back({static_cast<int32_t>(position), errors});
}

// Runs the plug-in with hits into list (when given); on a refusal the list
// gets back its size.
template <class List>
bool CallInto(List* list, mb_hit_fn append, const auto& call) {
  if (list == nullptr) return call(nullptr, nullptr);
  const std::size_t before = list->size();
  if (call(append, list)) return true;
  list->resize(before);
  return false;
}

}  // namespace

TPluginEntry::TPluginEntry(std::shared_ptr<TSharedLibrary> library, const mb_plugin* plugin,
                           std::string path)
    : library_(std::move(library)),
      plugin_(plugin),
      name_(plugin->name),
      path_(std::move(path)),
      kind_(static_cast<TSearchKind>(plugin->kind)) {}

void TPluginEntry::UsePattern(const std::string& pattern) {
  patterns_.assign(1, reinterpret_cast<const unsigned char*>(pattern.data()));
  lengths_.assign(1, pattern.size());
}

bool TPluginEntry::Call(const TRunCase& c, int k, mb_hit_fn hit, void* context) const {
  return plugin_->search(reinterpret_cast<const unsigned char*>(c.Text.data()), c.Text.size(),
                         patterns_.data(), lengths_.data(), patterns_.size(), k, hit, context) == 0;
}

bool TPluginEntry::Search(const TRunCase& c, TPositionList* list) {
  if (kind_ != kSimpleKind || c.Pattern.empty()) return false;
  UsePattern(c.Pattern);
  const std::size_t before = list != nullptr ? list->size() : 0;
  const bool ran = CallInto(list, AppendPosition,
                            [&](mb_hit_fn hit, void* context) { return Call(c, 0, hit, context); });
  if (ran && list != nullptr)
    std::sort(list->begin() + static_cast<std::ptrdiff_t>(before), list->end());
  return ran;
}

bool TPluginEntry::Search(const TRunCase& c, TMultiHitList* list) {
  if (kind_ != kMultiKind || c.Patterns.empty()) return false;
  patterns_.clear();
  lengths_.clear();
  for (const std::string& p : c.Patterns) {
    if (p.empty()) return false;
    patterns_.push_back(reinterpret_cast<const unsigned char*>(p.data()));
    lengths_.push_back(p.size());
  }
  return CallInto(list, AppendMultiHit,
                  [&](mb_hit_fn hit, void* context) { return Call(c, 0, hit, context); });
}

bool TPluginEntry::Search(const TRunCase& c, TApproxHitList* list) {
  if (kind_ != kApproxKind || c.Pattern.empty()) return false;
  const int32_t k = AllowedErrors(c.ErrorQuote, c.Pattern.size(), kErrorsPercent);
  if (k < 0) return false;
  UsePattern(c.Pattern);
  const std::size_t before = list != nullptr ? list->size() : 0;
  const bool ran = CallInto(list, AppendApproxHit,
                            [&](mb_hit_fn hit, void* context) { return Call(c, k, hit, context); });
  if (ran && list != nullptr)
    std::sort(list->begin() + static_cast<std::ptrdiff_t>(before), list->end(),
              [](const TApproxTreffer& a, const TApproxTreffer& b) {
                return a.Position != b.Position ? a.Position < b.Position : a.Errors < b.Errors;
              });
  return ran;
}

std::string LoadPlugin(const std::string& nameOrPath, std::unique_ptr<TPluginEntry>& out) {
  out.reset();
  if (nameOrPath.empty()) return "no plug-in given";
  std::string path = nameOrPath;
  if (nameOrPath.find('/') == std::string::npos) {
    const TBaselineRecord* baseline = FindBaseline(nameOrPath);
    if (baseline == nullptr)
      return "'" + nameOrPath + "' is none of the baselines (" + BaselineList() +
             "); give a plug-in file as a path, e.g. ./" +
             (nameOrPath.ends_with(".so") ? nameOrPath : nameOrPath + ".so");
    const std::string missing = MissingReason(*baseline);
    if (!missing.empty()) return missing;
    path = BaselineFile(*baseline);
  }

  auto library = std::make_shared<TSharedLibrary>();
  const std::string error = library->Open(path);
  if (!error.empty()) return "cannot load the plug-in " + path + ": " + error;
  std::string symbolError;
  void* symbol = library->Symbol("mb_plugin_entry", &symbolError);
  if (symbol == nullptr)
    return path + " is not a plug-in: it exports no mb_plugin_entry (" + symbolError + ")";
  using TEntryFunction = const mb_plugin* (*)();
  const mb_plugin* plugin = reinterpret_cast<TEntryFunction>(symbol)();
  if (plugin == nullptr)
    return "the plug-in " + path + " describes nothing: mb_plugin_entry returned NULL";
  if (plugin->abi != MB_PLUGIN_ABI)
    return "the plug-in " + path + " declares ABI " + std::to_string(plugin->abi) +
           ", this program speaks " + std::to_string(MB_PLUGIN_ABI);
  if (plugin->kind < 0 || plugin->kind > 2)
    return "the plug-in " + path + " declares kind " + std::to_string(plugin->kind) +
           "; a kind is 0 (exact), 1 (multi-pattern) or 2 (approximate)";
  if (plugin->name == nullptr) return "the plug-in " + path + " declares no name (NULL)";
  if (plugin->name[0] == '\0') return "the plug-in " + path + " declares an empty name";
  if (plugin->search == nullptr)
    return "the plug-in " + path + " declares no search function (NULL)";
  out = std::make_unique<TPluginEntry>(std::move(library), plugin, path);
  return "";
}

std::string CheckPluginKind(const TPluginEntry& entry, TSearchKind runKind) {
  if (entry.Kind() == runKind) return "";
  return "the plug-in " + entry.Name() + " searches " + KindWord(entry.Kind()) + ", not " +
         KindWord(runKind) + " as this run does";
}

namespace {

// The self-check's inputs: alphabets, pattern lengths and the text length.
constexpr std::array<int32_t, 4> kCheckSigmas = {2, 4, 20, 256};
constexpr std::array<std::size_t, 7> kCheckLengths = {1, 2, 3, 4, 6, 9, 12};
constexpr std::size_t kCheckTextLength = 300;
constexpr std::array<int32_t, 3> kCheckErrorQuotes = {0, 30, 60};
constexpr std::array<std::size_t, 3> kCheckSetSizes = {1, 3, 8};

class TCheckInputs {
 public:
  explicit TCheckInputs(int32_t sigma) : sigma_(sigma) {}

  // A character of the alphabet: sigma 256 takes every byte value, smaller
  // ones letters (sigma 2: "ab", 4: "abcd", ...).
  char Draw() {
    const auto code = static_cast<int32_t>(random_() % static_cast<uint32_t>(sigma_));
    return static_cast<char>(sigma_ >= 256 ? code : 'a' + code);
  }
  std::string Text() {
    std::string text(kCheckTextLength, '\0');
    for (char& c : text) c = Draw();
    if (sigma_ >= 256) {  // the extreme byte values, also inside a pattern cut from here
      text[0] = text[150] = '\0';
      text[1] = text[151] = static_cast<char>(255);
    }
    return text;
  }
  // Random, or a piece of text (every other call).
  std::string Pattern(const std::string& text, std::size_t m) {
    cut_ = !cut_;
    if (cut_ && m <= text.size()) return text.substr(random_() % (text.size() - m + 1), m);
    std::string p(m, '\0');
    for (char& c : p) c = Draw();
    return p;
  }

 private:
  int32_t sigma_;
  std::mt19937 random_{20240611u + static_cast<uint32_t>(sigma_)};
  bool cut_ = false;
};

struct TCheckState {
  explicit TCheckState(TPluginEntry& entry) : Entry(entry) {}

  TPluginEntry& Entry;
  std::size_t Ran = 0, Refused = 0;
  std::string Failure;

  // Runs the plug-in on c and compares with reference; false after the first difference.
  template <class List>
  bool Compare(const TRunCase& c, int32_t sigma, std::size_t m, const char* refName,
               const List& reference, const auto& sort) {
    List hits;
    const bool ran = Entry.Search(c, &hits);
    if (Entry.Search(c, static_cast<List*>(nullptr)) != ran) {
      Failure = Head(sigma, m, c.Text.size()) +
                "it gives another answer (run or refused) when it only searches";
      return false;
    }
    if (!ran) {
      ++Refused;
      return true;
    }
    ++Ran;
    sort(hits);
    const std::string line = FirstDifferenceLine(refName, reference, Entry.Name().c_str(), hits);
    if (line.empty()) return true;
    Failure = Head(sigma, m, c.Text.size()) + line;
    return false;
  }

  std::string Head(int32_t sigma, std::size_t m, std::size_t n) const {
    return "plug-in " + Entry.Name() + " failed its self-check (sigma " + std::to_string(sigma) +
           ", m " + std::to_string(m) + ", " + std::to_string(n) + " bytes): ";
  }
};

void Unsorted(auto&) {}

}  // namespace

std::string SelfCheckPlugin(TPluginEntry& entry) {
  TCheckState state(entry);
  for (const int32_t sigma : kCheckSigmas) {
    TCheckInputs inputs(sigma);
    for (const std::size_t m : kCheckLengths) {
      TRunCase c;
      c.Text = inputs.Text();
      bool same = true;
      switch (entry.Kind()) {
        case kSimpleKind:
          for (int round = 0; round < 2 && same; ++round) {
            c.Pattern = inputs.Pattern(c.Text, m);
            TPositionList reference;
            NaiveSearch(c.Text, c.Pattern, &reference);
            same = state.Compare(c, sigma, m, SimpleAlgorithmNames[1], reference,
                                 Unsorted<TPositionList>);
          }
          break;
        case kMultiKind:
          for (std::size_t count : kCheckSetSizes) {
            c.Patterns.clear();
            for (std::size_t p = 0; p < count; ++p) c.Patterns.push_back(inputs.Pattern(c.Text, m));
            if (count > 2) c.Patterns.back() = c.Patterns.front();  // a repeated pattern
            TMultiHitList reference;
            NaiveMultiSearch(c.Text, c.Patterns, &reference);
            TRunPolicy<TMultiKind>::SortHits(reference);
            same = state.Compare(c, sigma, m, MultiAlgorithmNames[0], reference,
                                 TRunPolicy<TMultiKind>::SortHits);
            if (!same) break;
          }
          break;
        case kApproxKind:
          for (const int32_t quote : kCheckErrorQuotes) {
            c.Pattern = inputs.Pattern(c.Text, m);
            c.ErrorQuote = quote;
            TApproxHitList reference;
            if (!ExecuteApproxAlgorithm(c.Text, c.Pattern, quote, 0, &reference, kErrorsPercent))
              continue;  // a case the catalogue refuses
            same = state.Compare(c, sigma, m, ApproxAlgorithmNames[0], reference,
                                 Unsorted<TApproxHitList>);
            if (!same) break;
          }
          break;
      }
      if (!same) return state.Failure;
    }
  }
  if (state.Ran == 0)
    return "plug-in " + entry.Name() + " failed its self-check: it refused all " +
           std::to_string(state.Refused) + " cases";
  return "";
}

std::vector<TBaseline> Baselines() {
  std::vector<TBaseline> list;
  for (const TBaselineRecord& b : kBaselines)
    list.push_back({b.Name, b.Kind, b.Description, BaselineFile(b), MissingReason(b)});
  return list;
}

std::vector<std::string> BaselineNames() {
  std::vector<std::string> names;
  for (const TBaselineRecord& b : kBaselines) names.emplace_back(b.Name);
  return names;
}

std::string LoadCheckedPlugins(const std::vector<std::string>& names,
                               std::optional<TSearchKind> kind,
                               std::vector<std::unique_ptr<TPluginEntry>>& out) {
  out.clear();
  if (names.size() > kMaxExtraEntries)
    return "at most " + std::to_string(kMaxExtraEntries) + " plug-ins, not " +
           std::to_string(names.size());
  for (const std::string& name : names) {
    std::unique_ptr<TPluginEntry> entry;
    std::string problem = LoadPlugin(name, entry);
    if (problem.empty() && kind) problem = CheckPluginKind(*entry, *kind);
    if (problem.empty()) {
      for (const char* catalogue : CatalogueOf(entry->Kind()).Names)
        if (entry->Name() == catalogue)
          problem = "the plug-in's name '" + entry->Name() + "' is a catalogue entry's";
      for (const auto& known : out)
        if (known->Name() == entry->Name())
          problem = "two plug-ins are named '" + entry->Name() + "'";
    }
    if (problem.empty()) problem = SelfCheckPlugin(*entry);
    if (!problem.empty()) {
      out.clear();
      return "--plugin " + name + ": " + problem;
    }
    out.push_back(std::move(entry));
  }
  return "";
}

}  // namespace mb
