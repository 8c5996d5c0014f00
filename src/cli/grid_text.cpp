#include "cli/grid_text.h"

#include <cstdio>

#include "algorithms/kind_registry.h"
#include "core/kind_state.h"
#include "results/csv_fields.h"
#include "results/picture_export.h"

namespace mb::cli {

namespace {

constexpr char kSymbols[] = "0123456789ABCDEFGHIJ";
// The map symbols of the extra entries, entry e after the catalogue's: past the 26 letters (the
// extended catalogue and plug-ins together), the capitals the catalogue leaves, then signs other
// than the verdict marks.
constexpr char kExtraSymbols[] = "abcdefghijklmnopqrstuvwxyzKLMNOPQRSTUVWXYZ!#$%&*+<>@^_{}|()[]/:;";
static_assert(sizeof kExtraSymbols - 1 >= kMaxExtraEntries);

template <class Kind>
char SymbolOf(int best) {
  const std::size_t i = static_cast<std::size_t>(best);
  return i < Kind::N ? kSymbols[i] : kExtraSymbols[i - Kind::N];
}

// Calls visit(m, sigma, times, best, measured, symbol) for every cell of the
// kind in file order; times holds the catalogue's entries, then the extras'.
template <class Kind, class Visit>
void ForEachCell(const TKindState<Kind>& state, Visit&& visit) {
  const TSettings& s = state.Settings;
  for (int32_t sigma = 2; sigma <= s.MaxSigma; ++sigma)
    for (int32_t m = 1; m <= s.MaxM; ++m) {
      const TTimeRow<Kind>& row = state.Statistics(m, sigma);
      std::vector<int64_t> times(row.begin(), row.end());
      bool measured = false;
      for (std::size_t i = 0; i < Kind::N; ++i) measured |= state.Enabled[i] && row[i] > 0;
      if (state.Extra.Count() > 0)
        for (const int64_t t : state.Extra.Times(m, sigma)) {
          times.push_back(t);
          measured |= t > 0;
        }
      const int best = CellBest(state, m, sigma);
      visit(m, sigma, times, best, measured, SymbolOf<Kind>(best));
    }
}

template <class Visit>
void ForEachCell(const TModel& model, int kind, Visit&& visit) {
  VisitKind(model, kind, [&](const auto& state) { ForEachCell(state, visit); });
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

std::vector<std::string> EntryNames(const TModel& model, int kind) {
  const TKindDescription& info = DescribeKind(kind);
  std::vector<std::string> names(info.Catalogue.Names.begin(), info.Catalogue.Names.end());
  VisitKind(model, kind, [&](const auto& state) {
    names.insert(names.end(), state.Extra.Names().begin(), state.Extra.Names().end());
  });
  return names;
}

std::vector<TColor> EntryColors(const TModel& model, int kind) {
  const std::vector<std::string> names = EntryNames(model, kind);
  const std::size_t catalogue = DescribeKind(kind).Catalogue.Names.size();
  return ColorsWithExtras(kind, std::span<const std::string>(names).subspan(catalogue));
}

std::string SaveEntryMap(const TModel& model, int kind, const std::string& path,
                         const TOutcomeGrid* ties, bool legend, std::span<const std::string> rows) {
  const std::vector<std::string> names = EntryNames(model, kind);
  std::vector<const char*> shown;
  if (legend || names.size() > DescribeKind(kind).Catalogue.Names.size())
    for (const std::string& name : names) shown.push_back(name.c_str());
  return SaveMapPicture(model, kind, EntryColors(model, kind), path, ties, shown, rows);
}

void WriteGridCsv(std::ostream& out, const TModel& model, int kind, const TOutcomeGrid* outcomes,
                  std::span<const TRowLabel> rows) {
  const TKindDescription& info = DescribeKind(kind);
  const std::vector<std::string> names = EntryNames(model, kind);
  const std::size_t catalogue = info.Catalogue.Names.size();
  out << (rows.empty() ? "m,sigma" : "text,m,sigma");
  for (const char* name : info.Catalogue.Names) out << ',' << CsvField(name);
  out << ",best,verdict,tied_with,hits";
  // Plug-in entries: their columns after the catalogue's fixed ones.
  for (std::size_t e = catalogue; e < names.size(); ++e) out << ',' << CsvField(names[e]);
  out << '\n';
  ForEachCell(model, kind,
              [&](int32_t m, int32_t sigma, const std::vector<int64_t>& times, int best,
                  bool measured, char) {
                const std::size_t row = static_cast<std::size_t>(sigma - 2);
                if (row < rows.size())
                  out << CsvField(rows[row].Text) << ',' << m << ',' << rows[row].Sigma;
                else
                  out << m << ',' << sigma;
                for (std::size_t a = 0; a < catalogue; ++a) out << ',' << times[a];
                // A cell not measured (another part's, or left out) has no best.
                out << ',' << (measured ? CsvField(names[static_cast<std::size_t>(best)]) : "");
                const TCellOutcome* o = outcomes ? outcomes->Get(m, sigma) : nullptr;
                out << ',' << VerdictName(o ? o->Verdict : TVerdict::Undetermined) << ',';
                std::string tied;
                if (o)
                  for (int a : o->TiedWith)
                    if (a >= 0 && static_cast<std::size_t>(a) < names.size()) {
                      if (!tied.empty()) tied += ';';
                      tied += names[static_cast<std::size_t>(a)];
                    }
                out << CsvField(tied) << ',';
                if (o && o->HitsPerCall) {
                  char number[64];
                  std::snprintf(number, sizeof number, "%.6g", *o->HitsPerCall);
                  out << number;
                }
                for (std::size_t a = catalogue; a < times.size(); ++a) out << ',' << times[a];
                out << '\n';
              });
}

void WriteGridMap(std::ostream& out, const TModel& model, int kind, const TOutcomeGrid* outcomes,
                  std::span<const TRowLabel> rows) {
  const std::vector<std::string> names = EntryNames(model, kind);
  const std::size_t catalogue = DescribeKind(kind).Catalogue.Names.size();
  const TSettings& s = SettingsOf(model, kind);
  std::vector<std::string> lines(static_cast<std::size_t>(s.MaxSigma + 1));
  ForEachCell(
      model, kind,
      [&](int32_t m, int32_t sigma, const std::vector<int64_t>&, int, bool measured, char symbol) {
        std::string& row = lines[static_cast<std::size_t>(sigma)];
        row += measured ? symbol : '.';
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
  for (std::size_t i = 0; i < names.size(); ++i)
    out << "  " << (i < catalogue ? kSymbols[i] : kExtraSymbols[i - catalogue]) << " = " << names[i]
        << (i < catalogue                                  ? ""
            : FindExtendedEntry(kind, names[i]) != nullptr ? " (extended)"
                                                           : " (plug-in)")
        << '\n';
  out << "  . = not measured\n";
  if (outcomes != nullptr)
    out << "  after each symbol: ' ' decided, '~' tie (the best cannot be told apart from\n"
           "  others), '=' equal within the practical margin, '?' undetermined\n";
  else
    out << "  verdicts: undetermined (a result file of means cannot decide a cell)\n";
}

}  // namespace mb::cli
