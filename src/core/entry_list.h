#pragma once
// The entries a run or a detail measurement times: the kind's catalogue,
// called through its dispatcher, then the extra entries (plug-ins). Entry i
// below Kind::N is catalogue index i; entry Kind::N + e is extra e.

#include <cstddef>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/external_entry.h"
#include "core/kinds.h"
#include "core/run_case.h"

namespace mb {

// execute(const TRunCase&, int index, THitList<Kind>* hits) is the kind's
// dispatcher: it runs catalogue entry index, appends its hits when a list is
// given and returns whether the entry ran.
template <class Kind, class Execute>
class TEntryList {
 public:
  TEntryList(std::span<const char* const> names, Execute& execute,
             std::span<IExternalEntry* const> extras)
      : names_(names), execute_(execute), extras_(extras) {}

  std::size_t Size() const { return Kind::N + extras_.size(); }
  const char* Name(std::size_t i) const {
    return i < Kind::N ? names_[i] : extras_[i - Kind::N]->Name().c_str();
  }
  std::vector<std::string> ExtraNames() const {
    std::vector<std::string> names;
    for (const IExternalEntry* extra : extras_) names.push_back(extra->Name());
    return names;
  }
  // Runs entry i on c; whether it ran.
  bool Run(std::size_t i, const TRunCase& c, THitList<Kind>* list) const {
    if (i < Kind::N) return execute_(c, static_cast<int>(i), list);
    return extras_[i - Kind::N]->Search(c, list);
  }

 private:
  std::span<const char* const> names_;
  Execute& execute_;
  std::span<IExternalEntry* const> extras_;
};

}  // namespace mb
