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

char VerdictMark(TVerdict v) {
  switch (v) {
    case TVerdict::Decided:
      return ' ';
    case TVerdict::Tie:
      return '~';
    case TVerdict::Equal:
      return '=';
    case TVerdict::Undetermined:
      break;
  }
  return '?';
}

}  // namespace

void WriteGridCsv(std::ostream& out, const TModel& model, int kind, const TOutcomeGrid* outcomes,
                  std::span<const TRowLabel> rows) {
  const TCliKind& info = KindInfo(kind);
  out << (rows.empty() ? "m,sigma" : "text,m,sigma");
  for (const char* name : info.Names) out << ',' << CsvField(name);
  out << ",best,verdict,tied_with,hits\n";
  ForEachCell(
      model, kind,
      [&](int32_t m, int32_t sigma, const std::vector<int64_t>& times, int best, bool measured) {
        const std::size_t row = static_cast<std::size_t>(sigma - 2);
        if (row < rows.size())
          out << CsvField(rows[row].Text) << ',' << m << ',' << rows[row].Sigma;
        else
          out << m << ',' << sigma;
        for (int64_t t : times) out << ',' << t;
        // A cell not measured (another part's, or left out) has no best.
        out << ',' << (measured ? CsvField(info.Names[static_cast<std::size_t>(best)]) : "");
        const TCellOutcome* o = outcomes ? outcomes->Get(m, sigma) : nullptr;
        out << ',' << VerdictName(o ? o->Verdict : TVerdict::Undetermined) << ',';
        std::string tied;
        if (o)
          for (int a : o->TiedWith)
            if (a >= 0 && static_cast<std::size_t>(a) < info.Names.size()) {
              if (!tied.empty()) tied += ';';
              tied += info.Names[a];
            }
        out << CsvField(tied) << ',';
        if (o && o->HitsPerCall) {
          char number[64];
          std::snprintf(number, sizeof number, "%.6g", *o->HitsPerCall);
          out << number;
        }
        out << '\n';
      });
}

void WriteGridMap(std::ostream& out, const TModel& model, int kind, const TOutcomeGrid* outcomes,
                  std::span<const TRowLabel> rows) {
  const TCliKind& info = KindInfo(kind);
  const TSettings& s = SettingsOf(model, kind);
  std::vector<std::string> lines(static_cast<std::size_t>(s.MaxSigma + 1));
  ForEachCell(model, kind,
              [&](int32_t m, int32_t sigma, const std::vector<int64_t>&, int best, bool measured) {
                std::string& row = lines[static_cast<std::size_t>(sigma)];
                row += measured ? kSymbols[best] : '.';
                if (outcomes == nullptr) return;
                const TCellOutcome* o = outcomes->Get(m, sigma);
                row += !measured ? ' ' : VerdictMark(o ? o->Verdict : TVerdict::Undetermined);
              });
  char label[64];
  for (int32_t sigma = s.MaxSigma; sigma >= 2; --sigma) {
    const std::size_t row = static_cast<std::size_t>(sigma - 2);
    if (row < rows.size())
      std::snprintf(label, sizeof label, "%-9.9s | ", rows[row].Text.c_str());
    else
      std::snprintf(label, sizeof label, "sigma %3d | ", sigma);
    out << label << lines[static_cast<std::size_t>(sigma)] << '\n';
  }
  out << "            m = 1.." << s.MaxM << '\n';
  for (std::size_t i = 0; i < info.Names.size(); ++i)
    out << "  " << kSymbols[i] << " = " << info.Names[i] << '\n';
  out << "  . = not measured\n";
  if (outcomes != nullptr)
    out << "  after each symbol: ' ' decided, '~' tie (the best cannot be told apart from\n"
           "  others), '=' equal within the practical margin, '?' undetermined\n";
  else
    out << "  verdicts: undetermined (a result file of means cannot decide a cell)\n";
}

}  // namespace mb::cli
