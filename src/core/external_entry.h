#pragma once
// An entry beyond a kind's catalogue: an algorithm loaded at run time (a
// plug-in, or one of the library baselines built as plug-ins). A run measures
// such entries in the same loop and timed span as the catalogue's, after them,
// and checks their hits against the same reference list.

#include <string>

#include "core/hits.h"
#include "core/kinds.h"
#include "core/run_case.h"

namespace mb {

class IExternalEntry {
 public:
  virtual ~IExternalEntry() = default;

  // Shown in legends, CSV headers, JSON names and log lines.
  virtual const std::string& Name() const = 0;
  virtual TSearchKind Kind() const = 0;
  // An entry of the program's own extended catalogue rather than a plug-in.
  virtual bool Builtin() const { return false; }

  // Searches c as a catalogue entry of the kind would: exact, c.Pattern in
  // c.Text; multi-pattern, every pattern of c.Patterns; approximate, c.Pattern
  // with the errors c.ErrorQuote allows (in percent of m, as the catalogue
  // computes them). Appends the hits to list when one is given (exact and
  // multi: 1-based start; approximate: 1-based end with the least errors),
  // in any order. Returns false when the entry refuses the case or is of
  // another kind; the list is then unchanged.
  virtual bool Search(const TRunCase& c, TPositionList* list) = 0;
  virtual bool Search(const TRunCase& c, TMultiHitList* list) = 0;
  virtual bool Search(const TRunCase& c, TApproxHitList* list) = 0;
};

}  // namespace mb
