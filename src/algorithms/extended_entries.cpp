#include "algorithms/extended_entries.h"

#include <utility>

namespace mb {

bool TExtendedRunEntry::Search(const TRunCase& c, TPositionList* list) {
  if (entry_.Exact == nullptr || !Runnable() || c.Pattern.empty()) return false;
  return entry_.Exact(c.SearchText(), c.SearchPattern(), list) >= 0;
}

bool TExtendedRunEntry::Search(const TRunCase& c, TMultiHitList* list) {
  if (entry_.Multi == nullptr || !Runnable() || c.Patterns.empty()) return false;
  for (const std::string& p : c.Patterns)
    if (p.empty()) return false;
  return RunMultiRoutine(entry_.Multi, c.SearchText(), c.Patterns, list, nullptr);
}

bool TExtendedRunEntry::Search(const TRunCase& c, TApproxHitList* list) {
  if (entry_.Approx == nullptr || !Runnable() || c.Pattern.empty()) return false;
  return entry_.Approx(c.SearchText(), c.SearchPattern(), c.ErrorQuote, list, kErrorsPercent) >= 0;
}

std::vector<std::unique_ptr<TExtendedRunEntry>> MakeExtendedEntries(int32_t kind) {
  std::vector<std::unique_ptr<TExtendedRunEntry>> entries;
  if (!IsSearchKind(kind)) return entries;
  const TKindDescription& description = DescribeKind(kind);
  for (const TExtendedEntry& entry : description.Extended)
    entries.push_back(std::make_unique<TExtendedRunEntry>(description.Kind, entry));
  return entries;
}

std::string UnsupportedEntryNote(const TExtendedEntry& entry) {
  if (entry.Supported == nullptr || entry.Supported()) return "";
  return std::string(entry.Name) + " needs " + entry.Needs +
         ", which this processor lacks: not run";
}

std::vector<std::string> UnsupportedEntryNotes(int32_t kind) {
  std::vector<std::string> notes;
  if (!IsSearchKind(kind)) return notes;
  for (const TExtendedEntry& entry : DescribeKind(kind).Extended)
    if (std::string note = UnsupportedEntryNote(entry); !note.empty())
      notes.push_back(std::move(note));
  return notes;
}

}  // namespace mb
