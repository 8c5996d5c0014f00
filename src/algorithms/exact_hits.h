#pragma once
// Small helpers shared by the exact search routines.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/hits.h"

namespace mb {

using TByte = unsigned char;

// The characters of s as unsigned codes, for indexing tables.
inline const TByte* Bytes(std::string_view s) {
  return reinterpret_cast<const TByte*>(s.data());
}

// The Q bytes at p (Q at most 8) as a little-endian word, the first byte
// lowest. Wide: one 8-byte load, masked to Q bytes, which the caller allows
// only where p + 8 stays inside the text.
template <int Q, bool Wide>
inline uint64_t Gram(const TByte* p) {
  static_assert(Q >= 1 && Q <= 8);
  uint64_t word = 0;
  if constexpr (Wide) {
    std::memcpy(&word, p, 8);
    if constexpr (Q < 8) word &= (uint64_t{1} << (8 * Q)) - 1;
  } else {
    for (int k = Q - 1; k >= 0; --k) word = word << 8 | p[k];
  }
  return word;
}

// when ? to : from, computed without a branch: for shifts chosen by a test
// that goes either way at random, where a mispredicted branch costs more than
// the arithmetic.
inline int64_t Select(bool when, int64_t to, int64_t from) {
  return from + ((to - from) & -static_cast<int64_t>(when));
}

// Collects the occurrences of one search call. Recording one is a store into
// a small local buffer and a capacity check; a full buffer is appended to the
// caller's list in one piece (or just reused when there is no list), so the
// search does the same work with and without a list. Finish appends the rest
// and gives the leftmost occurrence, 0 for none.
template <std::size_t Capacity>
class TBufferedHits {
 public:
  explicit TBufferedHits(TPositionList* list) : list_(list) {}

  TBufferedHits(const TBufferedHits&) = delete;
  TBufferedHits& operator=(const TBufferedHits&) = delete;

  // Records the occurrence at the 1-based position.
  void Add(std::ptrdiff_t position) {
    if (cursor_ == buffer_ + Capacity) Flush();
    *cursor_++ = static_cast<int32_t>(position);
  }

  int32_t Finish() {
    Flush();
    return first_;
  }

 protected:
  void Flush() {
    if (cursor_ == buffer_) return;
    if (first_ == 0) first_ = buffer_[0];
    if (list_ != nullptr) list_->insert(list_->end(), buffer_, cursor_);
    cursor_ = buffer_;
  }

  TPositionList* list_;
  int32_t first_ = 0;
  int32_t* cursor_ = buffer_;
  int32_t buffer_[Capacity];
};

using THitWriter = TBufferedHits<256>;

}  // namespace mb
