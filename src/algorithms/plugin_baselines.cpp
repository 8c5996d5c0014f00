#include "algorithms/plugin_baselines.h"

#include <array>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "algorithms/plugin_entries.h"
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

}  // namespace

std::string BaselinePath(const std::string& name, std::string& path) {
  const TBaselineRecord* baseline = FindBaseline(name);
  if (baseline == nullptr)
    return "'" + name + "' is none of the baselines (" + BaselineList() +
           "); give a plug-in file as a path, e.g. ./" +
           (name.ends_with(".so") ? name : name + ".so");
  const std::string missing = MissingReason(*baseline);
  if (!missing.empty()) return missing;
  path = BaselineFile(*baseline);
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

}  // namespace mb
