// The adapter between a loaded plug-in's C interface and the entries of a
// run: patterns handed over as pointer and length, hits collected through
// the callback into the kind's hit list.

#include <algorithm>
#include <cstdint>
#include <utility>

#include "algorithms/approx_catalogue.h"
#include "algorithms/plugin_entries.h"
#include "core/model.h"

namespace mb {

namespace {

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

void TPluginEntry::UsePattern(std::string_view pattern) {
  patterns_.assign(1, reinterpret_cast<const unsigned char*>(pattern.data()));
  lengths_.assign(1, pattern.size());
}

bool TPluginEntry::Call(const TRunCase& c, int k, mb_hit_fn hit, void* context) const {
  const std::string_view text = c.SearchText();
  return plugin_->search(reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                         patterns_.data(), lengths_.data(), patterns_.size(), k, hit, context) == 0;
}

bool TPluginEntry::Search(const TRunCase& c, TPositionList* list) {
  if (kind_ != kSimpleKind || c.Pattern.empty()) return false;
  UsePattern(c.SearchPattern());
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
  UsePattern(c.SearchPattern());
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

}  // namespace mb
