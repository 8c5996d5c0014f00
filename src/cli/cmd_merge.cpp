// matchbench-cli merge PART.json...: the parts of a grid, measured apart
// (run --part K/N), joined into the result of the whole grid.

#include <cstdio>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "algorithms/kind_registry.h"
#include "cli/grid_text.h"
#include "cli/merge_command.h"
#include "cli/option_table.h"
#include "cli/output_file.h"
#include "core/kind_state.h"
#include "core/model.h"
#include "core/run_records.h"
#include "results/atomic_file.h"
#include "results/json_results.h"
#include "results/result_file.h"

namespace mb::cli {

namespace {

struct TPart {
  std::string Path;
  TModel Model;
  TJsonResult Result;
  int32_t Index = 0, Count = 1;
  std::string Context(const std::string& key) const {
    for (const auto& [field, value] : Result.Context)
      if (field == key) return value;
    return "";
  }
};

// "" when the two runs measured alike, else what differs.
std::string Difference(const TPart& a, const TPart& b) {
  if (a.Result.Kind != b.Result.Kind)
    return std::string("the kinds differ: ") + DescribeKind(a.Result.Kind).Word + ", " +
           DescribeKind(b.Result.Kind).Word;
  const TSettings &x = a.Result.Settings, &y = b.Result.Settings;
  // The settings of every kind, then the kind's own (count, error_quote).
  const auto own = DescribeKind(a.Result.Kind).OwnSetting;
  const std::pair<const char*, int32_t TSettings::*> fields[] = {
      {"max_m", &TSettings::MaxM},
      {"max_sigma", &TSettings::MaxSigma},
      {"text_size", &TSettings::TextSize},
      {"iterations", &TSettings::Iterations},
      {"create_text", &TSettings::CreateText},
      {"count", &TSettings::Count},
      {"error_quote", &TSettings::ErrorQuote}};
  for (const auto& [name, setting] : fields) {
    bool owned = false;  // some kind's own setting
    for (const TKindDescription& k : SearchKinds()) owned |= k.OwnSetting == setting;
    if ((!owned || setting == own) && x.*setting != y.*setting)
      return std::string("the settings differ: ") + name + " " + std::to_string(x.*setting) + ", " +
             std::to_string(y.*setting);
  }
  // What decides the texts, the patterns and how they were measured.
  for (const char* key : {"seed", "patterns", "order", "warmup", "check_hits"})
    if (a.Context(key) != b.Context(key))
      return std::string("the ") + key + "s differ: " + a.Context(key) + ", " + b.Context(key);
  if (a.Count != b.Count)
    return "the numbers of parts differ: " + std::to_string(a.Count) + ", " +
           std::to_string(b.Count);
  std::string ta, tb;
  for (const TRowLabel& row : a.Result.Rows) ta += row.Text + ";";
  for (const TRowLabel& row : b.Result.Rows) tb += row.Text + ";";
  if (ta != tb) return "the texts differ";
  if (a.Result.Plugins != b.Result.Plugins) return "the plug-ins differ";
  return "";
}

// Whether the part measured cell (m, sigma): it has a time or a verdict there.
bool Measured(const TPart& part, int32_t m, int32_t sigma) {
  if (part.Result.Outcomes.Get(m, sigma) != nullptr) return true;
  bool any = false;
  VisitKind(part.Model, part.Result.Kind, [&](const auto& state) {
    for (const int64_t t : state.Statistics(m, sigma)) any |= t > 0;
    for (const int64_t t : state.Extra.Times(m, sigma)) any |= t > 0;
  });
  return any;
}

// Whether path is a .dpl (by its extension or its binary header, the kind
// as a 32-bit number) rather than JSON.
bool IsResultFile(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  if (dot != std::string::npos && path.substr(dot) == ".dpl") return true;
  std::string head;
  if (!ReadFilePrefix(path, 4, head).empty() || head.size() < 4) return false;
  const auto byte = [&](std::size_t i) {
    return static_cast<uint32_t>(static_cast<uint8_t>(head[i]));
  };
  return IsSearchKind(static_cast<int32_t>(byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24));
}

std::string LoadPart(const std::string& path, TPart& part) {
  part.Path = path;
  if (IsResultFile(path))
    return path +
           ": a .dpl holds only the grid of means; merge takes the parts' JSON results "
           "(run --part K/N --json FILE), which keep the samples, verdicts and hits";
  const std::string error = ReadJsonResult(path, part.Model, part.Result);
  if (!error.empty()) return error;
  const std::string given = part.Context("part");
  const std::size_t slash = given.find('/');
  try {
    if (slash == std::string::npos) throw std::invalid_argument(given);
    part.Index = std::stoi(given.substr(0, slash));
    part.Count = std::stoi(given.substr(slash + 1));
  } catch (const std::exception&) {
    return path + ": not a part of a grid (made by run --part K/N)";
  }
  if (part.Count < 1 || part.Index < 0 || part.Index >= part.Count)
    return path + ": the part " + given + " cannot be";
  if (part.Context("seed").empty()) return path + ": the part records no seed";
  return "";
}

struct TMergeOptions {
  std::vector<std::string> Paths;
  std::string Out, Csv, Json;
  bool Partial = false;
};

constexpr const char* kMergeAbout =
    "Joins the parts of a grid, each measured by 'run KIND --part K/N --seed S --json PART.json' "
    "(on one machine or many), into the result of the whole grid: the grid of means, the "
    "verdicts and the hits per call of every cell as its part measured them; with --json the "
    "whole run's JSON result (every part's samples, aggregates and verdicts under the first "
    "part's context), which show and compare read like a run's. The run time is the "
    "parts' run times added up. Parts of different kinds, settings, seeds, options, texts or "
    "numbers of parts are refused, as are two parts measuring one cell and, without --partial, "
    "cells that no part measured; the message names the culprit.";
constexpr const char* kMergeFooter =
    "Exit status: 0 joined; 1 an output could not be written; 2 a usage error, a part that "
    "cannot be read, or parts that do not fit together.";

// Parses "merge PART.json... [options]"; false when the help was printed.
bool ParseMergeOptions(int argc, char** argv, TMergeOptions& o) {
  TOptionTable t("merge", "matchbench-cli merge PART.json... [options]", kMergeAbout);
  t.Positionals("PART", "the JSON files of the parts", o.Paths);
  t.Value("--out", "FILE.dpl", "the joined result file", o.Out);
  t.Value("--csv", "FILE", "the joined grid as CSV, as 'run --csv' writes it", o.Csv);
  t.Value("--json", "FILE",
          "the joined JSON result: the parts' samples, aggregates, verdicts, hits, texts and "
          "plug-ins, with the first part's machine and build",
          o.Json);
  t.Flag("--partial", "join what the parts hold even where cells are missing", o.Partial);
  t.Footer(kMergeFooter);
  if (!t.Parse(argc, argv, 2)) return false;
  if (o.Paths.empty()) throw TUsageError("merge: expected the JSON files of the parts");
  if (o.Out.empty() && o.Csv.empty() && o.Json.empty())
    throw TUsageError("merge: say where the result goes (--out, --csv, --json)");
  return true;
}

// Reads every part and checks it against the first; 0, or 2 with the message printed.
int LoadParts(const std::vector<std::string>& paths, std::vector<TPart>& parts) {
  parts.resize(paths.size());
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const std::string error = LoadPart(paths[i], parts[i]);
    if (!error.empty()) {
      std::fprintf(stderr, "matchbench-cli: merge: %s\n", error.c_str());
      return 2;
    }
    if (i == 0) continue;
    if (const std::string difference = Difference(parts[0], parts[i]); !difference.empty()) {
      std::fprintf(stderr, "matchbench-cli: merge: %s and %s: %s\n", paths[0].c_str(),
                   paths[i].c_str(), difference.c_str());
      return 2;
    }
  }
  return 0;
}

// The joined grid: each cell from the one part that measured it.
struct TMerged {
  TModel Model;
  TOutcomeGrid Outcomes;
  int64_t Cells = 0, Missing = 0;
  std::string FirstMissing;  // "m 1, sigma 2"
};

// Copies cell (m, sigma) of part into the merged grid.
void TakeCell(TMerged& merged, const TPart& part, int32_t m, int32_t sigma) {
  const int32_t kind = part.Result.Kind;
  VisitKind(merged.Model, kind, [&](auto& state) {
    VisitKind(part.Model, kind, [&](const auto& from) {
      const auto& row = from.Statistics(m, sigma);
      auto& into = state.Statistics(m, sigma);
      for (std::size_t a = 0; a < into.size() && a < row.size(); ++a) into[a] = row[a];
      // The parts measured the same plug-ins (Difference refuses others).
      const auto extra = from.Extra.Times(m, sigma);
      std::copy(extra.begin(), extra.end(), state.Extra.Times(m, sigma).begin());
    });
  });
  if (const TCellOutcome* o = part.Result.Outcomes.Get(m, sigma)) merged.Outcomes.Set(m, sigma, *o);
}

// Joins the parts into merged; 0, or 2 with the message printed when two
// parts measured one cell.
int JoinParts(const std::vector<TPart>& parts, TMerged& merged) {
  const TPart& first = parts[0];
  const int32_t kind = first.Result.Kind;
  const TSettings& s = first.Result.Settings;
  merged.Model.SearchMode = kind;
  VisitKind(merged.Model, kind, [&](auto& state) { state.Settings = s; });
  InitGlobalArrays(merged.Model, kind);
  VisitKind(merged.Model, kind,
            [&](auto& state) { state.Extra.Reset(first.Result.Plugins, s.MaxM, s.MaxSigma); });
  std::map<std::pair<int32_t, int32_t>, std::size_t> owner;
  int64_t run_time = 0;
  for (const TPart& part : parts) run_time += part.Result.RunTime;
  for (int32_t sigma = 2; sigma <= s.MaxSigma; ++sigma)
    for (int32_t m = 1; m <= s.MaxM; ++m) {
      for (std::size_t p = 0; p < parts.size(); ++p) {
        if (!Measured(parts[p], m, sigma)) continue;
        if (const auto it = owner.find({m, sigma}); it != owner.end()) {
          std::fprintf(stderr, "matchbench-cli: merge: %s and %s both measured m %d, sigma %d\n",
                       parts[it->second].Path.c_str(), parts[p].Path.c_str(), m, sigma);
          return 2;
        }
        owner[{m, sigma}] = p;
        TakeCell(merged, parts[p], m, sigma);
      }
      if (owner.count({m, sigma}) == 0 && merged.Missing++ == 0)
        merged.FirstMissing = "m " + std::to_string(m) + ", sigma " + std::to_string(sigma);
    }
  merged.Cells = static_cast<int64_t>(owner.size());
  VisitKind(merged.Model, kind, [&](auto& state) { state.RunTime = run_time; });
  return 0;
}

}  // namespace

int MergeCommand(int argc, char** argv) {
  TMergeOptions o;
  if (!ParseMergeOptions(argc, argv, o)) return 0;
  std::vector<TPart> parts;
  if (const int status = LoadParts(o.Paths, parts); status != 0) return status;
  TMerged merged;
  if (const int status = JoinParts(parts, merged); status != 0) return status;
  const TPart& first = parts[0];
  const int32_t kind = first.Result.Kind;
  if (merged.Missing > 0 && !o.Partial) {
    std::fprintf(stderr,
                 "matchbench-cli: merge: %lld cells were measured by no part given, the first "
                 "at %s (of %d parts; --partial joins them anyway)\n",
                 static_cast<long long>(merged.Missing), merged.FirstMissing.c_str(), first.Count);
    return 2;
  }
  if (!o.Out.empty()) {
    if (!first.Result.Rows.empty())
      throw TUsageError("merge: --out writes a .dpl, which cannot say which text a row was");
    if (Failed(SaveResultFile(merged.Model, kind, kDefaultScalePosition, o.Out))) return 1;
  }
  if (!o.Csv.empty()) {
    std::ostringstream text;
    WriteGridCsv(text, merged.Model, kind, &merged.Outcomes, first.Result.Rows);
    if (!WriteOutputFile(o.Csv, text.str())) return 1;
  }
  if (!o.Json.empty()) {
    int64_t run_time = 0;
    VisitKind(merged.Model, kind, [&](const auto& state) { run_time = state.RunTime; });
    if (Failed(WriteJoinedJsonResult(o.Paths, run_time, o.Json))) return 1;
  }
  std::fprintf(
      stderr, "Merged %zu parts of %d: %lld cells%s\n", parts.size(), first.Count,
      static_cast<long long>(merged.Cells),
      merged.Missing > 0 ? (", " + std::to_string(merged.Missing) + " missing").c_str() : "");
  return 0;
}

}  // namespace mb::cli
