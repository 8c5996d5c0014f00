#pragma once
// Hit checking of a benchmark run: in every iteration the first entry that
// runs fills the reference list, and every later entry's list is compared
// with it; a difference goes to the kind's log as the mismatch lines. Only
// the reference and the list being filled are kept, so a check costs no more
// memory than two lists whatever the number of entries.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/kinds.h"
#include "core/run_case.h"
#include "core/run_host.h"
#include "core/text_rows.h"

namespace mb {

// Gives list at least `want` elements of capacity whose pages have been
// written once, so that filling it inside a timed call causes no page fault.
template <class Hit>
void WarmCapacity(std::vector<Hit>& list, std::size_t want) {
  if (list.capacity() >= want) return;
  list.clear();
  list.resize(want);
  list.clear();
}

// Where the lists of an iteration were made, for the mismatch lines.
struct THitPlace {
  const TRunCase& Case;
  int32_t M = 0;
  int32_t Sigma = 0;               // the alphabet size of the text and patterns
  const TTextRow* Text = nullptr;  // the row's real text, nullptr for a random one
};

template <class Kind>
class THitCheck {
 public:
  explicit THitCheck(IRunHost& host) : host_(host) {}

  // Whether the run checks hits; read from the host once at the start.
  void SetOn(bool on) { on_ = on; }
  bool On() const { return on_; }

  // Before the first call of an iteration: no reference yet.
  void StartIteration() {
    reference_index_ = -1;
    reference_.clear();
  }

  // The empty list the next timed call fills, or nullptr without checking.
  // Its capacity is warmed beforehand: to expected() for the reference (a
  // callable, asked only then), to the reference's size for the others.
  template <class Expected>
  THitList<Kind>* NextList(Expected&& expected) {
    if (!on_) return nullptr;
    THitList<Kind>* list = reference_index_ < 0 ? &reference_ : &current_;
    list->clear();
    const std::size_t want = reference_index_ < 0 ? expected() : reference_.size();
    WarmCapacity(*list, want + want / 4 + 256);
    return list;
  }

  // The list of an untimed call (a warm-up), or nullptr without checking.
  THitList<Kind>* Scratch() {
    if (!on_) return nullptr;
    current_.clear();
    return &current_;
  }

  // Entry i has run and filled list (from NextList): the first becomes the
  // reference, a later one that differs is logged. entries.Name(i) names entry i.
  template <class Entries>
  void Take(std::size_t i, THitList<Kind>& list, const Entries& entries, const THitPlace& place) {
    TRunPolicy<Kind>::SortHits(list);
    if (reference_index_ < 0) {
      reference_index_ = static_cast<int>(i);
      return;
    }
    if (TRunPolicy<Kind>::Equal(&list, &reference_)) return;
    const char* reference_name = entries.Name(static_cast<std::size_t>(reference_index_));
    LogMismatch(reference_name, entries.Name(i), list, place);
  }

  // The reference list's hit count of the iteration, -1 when none was made.
  int64_t ReferenceHits() const {
    return reference_index_ >= 0 ? static_cast<int64_t>(reference_.size()) : -1;
  }

 private:
  void LogMismatch(const char* reference_name, const char* name, const THitList<Kind>& list,
                   const THitPlace& place) {
    host_.LogLine(WrongResultLine(name, place.M, place.Sigma));
    host_.LogLine(HitCountLine(reference_name, reference_.size(), name, list.size()));
    TRunPolicy<Kind>::MoreMismatchLines(host_, place.Case, reference_, list);
    host_.MismatchNote(FirstDifferenceLine(reference_name, reference_, name, list));
    if (place.Text != nullptr) host_.MismatchNote("Text: " + place.Text->Name);
  }

  IRunHost& host_;
  bool on_ = false;
  int reference_index_ = -1;
  THitList<Kind> reference_;
  THitList<Kind> current_;
};

}  // namespace mb
