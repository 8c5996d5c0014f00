// matchbench-cli merge PART.json...: the parts of a grid, measured apart
// (run --part K/N), joined into the result of the whole grid.

#include <cstdio>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "algorithms/kind_registry.h"
#include "cli/args.h"
#include "cli/grid_text.h"
#include "cli/merge_command.h"
#include "core/kind_state.h"
#include "core/model.h"
#include "core/run_records.h"
#include "results/atomic_file.h"
#include "results/json_results.h"
#include "results/result_file.h"

namespace mb::cli {

const char* const kMergeHelp =
    "usage: matchbench-cli merge PART.json... [--out FILE.dpl] [--csv FILE]\n"
    "                            [--partial]\n"
    "\n"
    "Joins the parts of a grid, each measured by 'run KIND --part K/N --seed S\n"
    "--json PART.json' (on one machine or many), into the result of the whole\n"
    "grid: the grid of means, the verdicts and the hits per call of every cell\n"
    "as its part measured them. The run time is the parts' run times added up.\n"
    "Parts of different kinds, settings, seeds, options, texts or numbers of\n"
    "parts are refused, as are two parts measuring one cell and, without\n"
    "--partial, cells that no part measured; the message names the culprit.\n"
    "\n"
    "options:\n"
    "  --out FILE.dpl       the joined result file\n"
    "  --csv FILE           the joined grid as CSV, as 'run --csv' writes it\n"
    "  --partial            join what the parts hold even where cells are missing\n"
    "\n"
    "Exit status: 0 joined; 1 an output could not be written; 2 a usage error,\n"
    "a part that cannot be read, or parts that do not fit together.\n";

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
  const std::pair<const char*, std::pair<int64_t, int64_t>> fields[] = {
      {"max_m", {x.MaxM, y.MaxM}},
      {"max_sigma", {x.MaxSigma, y.MaxSigma}},
      {"text_size", {x.TextSize, y.TextSize}},
      {"iterations", {x.Iterations, y.Iterations}},
      {"create_text", {x.CreateText, y.CreateText}},
      {"count", {x.Count, y.Count}},
      {"error_quote", {x.ErrorQuote, y.ErrorQuote}}};
  for (const auto& [name, values] : fields)
    if ((a.Result.Kind == kMultiKind || std::string(name) != "count") &&
        (a.Result.Kind == kApproxKind || std::string(name) != "error_quote") &&
        values.first != values.second)
      return std::string("the settings differ: ") + name + " " + std::to_string(values.first) +
             ", " + std::to_string(values.second);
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

std::string LoadPart(const std::string& path, TPart& part) {
  part.Path = path;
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

}  // namespace

int MergeCommand(int argc, char** argv) {
  TArgs args(argc, argv, 2);
  std::vector<std::string> paths;
  std::string out, csv;
  bool partial = false;
  while (!args.Empty()) {
    if (!args.PeekIsOption()) {
      paths.push_back(args.Positional("part file"));
      continue;
    }
    const std::string opt = args.NextOption();
    if (opt == "--help") {
      std::fputs(kMergeHelp, stdout);
      return 0;
    } else if (opt == "--out") {
      out = args.Value(opt);
    } else if (opt == "--csv") {
      csv = args.Value(opt);
    } else if (opt == "--partial") {
      partial = true;
    } else {
      throw TUsageError("merge: unknown option " + opt);
    }
  }
  if (paths.empty()) throw TUsageError("merge: expected the JSON files of the parts");
  if (out.empty() && csv.empty())
    throw TUsageError("merge: say where the result goes (--out, --csv)");

  std::vector<TPart> parts(paths.size());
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

  const TPart& first = parts[0];
  const int32_t kind = first.Result.Kind;
  const TSettings& s = first.Result.Settings;
  TModel merged;
  merged.SearchMode = kind;
  VisitKind(merged, kind, [&](auto& state) { state.Settings = s; });
  InitGlobalArrays(merged, kind);
  VisitKind(merged, kind,
            [&](auto& state) { state.Extra.Reset(first.Result.Plugins, s.MaxM, s.MaxSigma); });
  TOutcomeGrid outcomes;
  std::map<std::pair<int32_t, int32_t>, std::size_t> owner;
  int64_t run_time = 0, missing = 0;
  std::string first_missing;
  for (std::size_t p = 0; p < parts.size(); ++p) run_time += parts[p].Result.RunTime;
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
        VisitKind(merged, kind, [&](auto& state) {
          VisitKind(parts[p].Model, kind, [&](const auto& from) {
            const auto& row = from.Statistics(m, sigma);
            auto& into = state.Statistics(m, sigma);
            for (std::size_t a = 0; a < into.size() && a < row.size(); ++a) into[a] = row[a];
            // The parts measured the same plug-ins (Difference refuses others).
            const auto extra = from.Extra.Times(m, sigma);
            std::copy(extra.begin(), extra.end(), state.Extra.Times(m, sigma).begin());
          });
        });
        if (const TCellOutcome* o = parts[p].Result.Outcomes.Get(m, sigma))
          outcomes.Set(m, sigma, *o);
      }
      if (owner.count({m, sigma}) == 0 && missing++ == 0)
        first_missing = "m " + std::to_string(m) + ", sigma " + std::to_string(sigma);
    }
  if (missing > 0 && !partial) {
    std::fprintf(stderr,
                 "matchbench-cli: merge: %lld cells were measured by no part given, the first "
                 "at %s (of %d parts; --partial joins them anyway)\n",
                 static_cast<long long>(missing), first_missing.c_str(), first.Count);
    return 2;
  }
  VisitKind(merged, kind, [&](auto& state) { state.RunTime = run_time; });

  if (!out.empty()) {
    if (!first.Result.Rows.empty())
      throw TUsageError("merge: --out writes a .dpl, which cannot say which text a row was");
    const std::string error = SaveResultFile(merged, kind, kDefaultScalePosition, out);
    if (!error.empty()) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
  }
  if (!csv.empty()) {
    std::ostringstream text;
    WriteGridCsv(text, merged, kind, &outcomes, first.Result.Rows);
    const std::string error = WriteFileAtomically(csv, text.str());
    if (!error.empty()) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
  }
  std::fprintf(stderr, "Merged %zu parts of %d: %lld cells%s\n", parts.size(), first.Count,
               static_cast<long long>(owner.size()),
               missing > 0 ? (", " + std::to_string(missing) + " missing").c_str() : "");
  return 0;
}

}  // namespace mb::cli
