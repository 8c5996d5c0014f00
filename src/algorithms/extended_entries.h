#pragma once
// The entries of a kind's extended catalogue as extra entries of a run or a
// detail measurement.

#include <memory>
#include <string>
#include <vector>

#include "algorithms/kind_registry.h"
#include "core/external_entry.h"

namespace mb {

class TExtendedRunEntry : public IExternalEntry {
 public:
  TExtendedRunEntry(TSearchKind kind, const TExtendedEntry& entry)
      : kind_(kind), entry_(entry), name_(entry.Name) {}

  const std::string& Name() const override { return name_; }
  TSearchKind Kind() const override { return kind_; }
  bool Builtin() const override { return true; }
  const TExtendedEntry& Entry() const { return entry_; }

  // Refuses (false) a case the routine refuses, and every case on a
  // processor without the instructions the entry needs.
  bool Search(const TRunCase& c, TPositionList* list) override;
  bool Search(const TRunCase& c, TMultiHitList* list) override;
  bool Search(const TRunCase& c, TApproxHitList* list) override;

 private:
  bool Runnable() const { return entry_.Supported == nullptr || entry_.Supported(); }

  TSearchKind kind_;
  const TExtendedEntry& entry_;
  std::string name_;
};

// One run entry per entry of kind's extended catalogue, in catalogue order;
// none for a number that names no kind.
std::vector<std::unique_ptr<TExtendedRunEntry>> MakeExtendedEntries(int32_t kind);

// "NAME needs AVX2, which this processor lacks: not run" for an entry this
// processor cannot run; empty for one it runs.
std::string UnsupportedEntryNote(const TExtendedEntry& entry);

// The notes of the entries of kind's extended catalogue that this processor
// cannot run, one each. Empty when it runs them all.
std::vector<std::string> UnsupportedEntryNotes(int32_t kind);

}  // namespace mb
