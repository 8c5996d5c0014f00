#include "cli/grid_text.h"

#include <cstdio>

#include "cli/kind_table.h"

namespace mb::cli {

namespace {

constexpr char kSymbols[] = "0123456789ABCDEFGHIJ";

std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

// Calls visit(m, sigma, times, best, measured) for every cell of the kind in file order.
template <class Kind, class Visit>
void ForEachCell(const TKindState<Kind>& state, Visit&& visit) {
  const TSettings& s = state.Settings;
  for (int32_t sigma = 2; sigma <= s.MaxSigma; ++sigma)
    for (int32_t m = 1; m <= s.MaxM; ++m) {
      const TTimeRow<Kind>& row = state.Statistics(m, sigma);
      bool measured = false;
      for (std::size_t i = 0; i < Kind::N; ++i) measured |= state.Enabled[i] && row[i] > 0;
      visit(m, sigma, std::vector<int64_t>(row.begin(), row.end()),
            KindBestAlgorithm<Kind>(row, state.Enabled), measured);
    }
}

template <class Visit>
void ForEachCell(const TModel& model, int kind, Visit&& visit) {
  if (kind == kMultiKind)
    ForEachCell(model.Multi, visit);
  else if (kind == kApproxKind)
    ForEachCell(model.Approx, visit);
  else
    ForEachCell(model.Simple, visit);
}

}  // namespace

void WriteGridCsv(std::ostream& out, const TModel& model, int kind) {
  const TCliKind& info = KindInfo(kind);
  out << "m,sigma";
  for (const char* name : info.Names) out << ',' << CsvField(name);
  out << ",best\n";
  ForEachCell(model, kind,
              [&](int32_t m, int32_t sigma, const std::vector<int64_t>& times, int best, bool) {
                out << m << ',' << sigma;
                for (int64_t t : times) out << ',' << t;
                out << ',' << CsvField(info.Names[static_cast<std::size_t>(best)]) << '\n';
              });
}

void WriteGridMap(std::ostream& out, const TModel& model, int kind) {
  const TCliKind& info = KindInfo(kind);
  const TSettings& s = SettingsOf(model, kind);
  std::vector<std::string> rows(static_cast<std::size_t>(s.MaxSigma + 1));
  ForEachCell(model, kind,
              [&](int32_t, int32_t sigma, const std::vector<int64_t>&, int best, bool measured) {
                rows[static_cast<std::size_t>(sigma)] += measured ? kSymbols[best] : '.';
              });
  char label[32];
  for (int32_t sigma = s.MaxSigma; sigma >= 2; --sigma) {
    std::snprintf(label, sizeof label, "sigma %3d | ", sigma);
    out << label << rows[static_cast<std::size_t>(sigma)] << '\n';
  }
  out << "            m = 1.." << s.MaxM << '\n';
  for (std::size_t i = 0; i < info.Names.size(); ++i)
    out << "  " << kSymbols[i] << " = " << info.Names[i] << '\n';
  out << "  . = not measured\n";
}

}  // namespace mb::cli
