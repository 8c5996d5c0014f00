#pragma once
// The patterns of a set by their first key characters, in the buckets of a
// multiplicative hash: the exact check of the candidate starts that the
// multi-pattern filters (DFC, the q-gram methods) let through.

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "algorithms/multi_catalogue.h"
#include "core/hits.h"

namespace mb {

// FixedKey > 0: the key is that many characters, known when compiling (the
// hot check then loads it without a call); 0: the length given at run time.
template <int FixedKey = 0>
class TPatternTable {
 public:
  // The patterns numbered in members (all at least keyLength long; keyLength
  // at most 8, FixedKey when that is set).
  TPatternTable(const TPatternList& patterns, const std::vector<int32_t>& members,
                int32_t keyLength = FixedKey)
      : keyLength_(FixedKey > 0 ? FixedKey : keyLength) {
    const auto count = static_cast<uint32_t>(members.size());
    const int bits = static_cast<int>(std::bit_width(count)) + 1;  // over 2 buckets a pattern
    shift_ = 64 - bits;
    offsets_.assign((std::size_t{1} << bits) + 1, 0);
    std::vector<uint32_t> buckets(count);
    for (uint32_t k = 0; k < count; ++k) {
      buckets[k] = Bucket(Key(Data(patterns[static_cast<std::size_t>(members[k])])));
      ++offsets_[buckets[k] + 1];
    }
    for (std::size_t b = 1; b < offsets_.size(); ++b) offsets_[b] += offsets_[b - 1];
    entries_.resize(count);
    std::vector<int32_t> fill(offsets_.begin(), offsets_.end() - 1);
    for (uint32_t k = 0; k < count; ++k) {
      const std::string& p = patterns[static_cast<std::size_t>(members[k])];
      entries_[static_cast<std::size_t>(fill[buckets[k]]++)] = {
          Key(Data(p)), Data(p), static_cast<int64_t>(p.size()), members[k]};
    }
  }

  // Reports the patterns that start at the 0-based text position s, where
  // s + key length <= n. Returns how many there are.
  int64_t Verify(const unsigned char* t, int64_t n, int64_t s, TMultiHitList* hits) const {
    const uint64_t key = Key(t + s);
    const uint32_t b = Bucket(key);
    int64_t found = 0;
    for (int32_t e = offsets_[b]; e < offsets_[b + 1]; ++e) {
      const TEntry& entry = entries_[static_cast<std::size_t>(e)];
      if (entry.Key != key || entry.Length > n - s) continue;
      if (std::memcmp(entry.Pattern + keyLength_, t + s + keyLength_,
                      static_cast<std::size_t>(entry.Length - keyLength_)) != 0)
        continue;
      ++found;
      if (hits != nullptr) hits->push_back({entry.Index, static_cast<int32_t>(s + 1)});
    }
    return found;
  }

 private:
  struct TEntry {
    uint64_t Key;
    const unsigned char* Pattern;
    int64_t Length;
    int32_t Index;
  };

  static const unsigned char* Data(const std::string& s) {
    return reinterpret_cast<const unsigned char*>(s.data());
  }
  uint64_t Key(const unsigned char* p) const {
    uint64_t key = 0;
    if constexpr (FixedKey > 0)
      std::memcpy(&key, p, FixedKey);
    else
      std::memcpy(&key, p, static_cast<std::size_t>(keyLength_));
    return key;
  }
  uint32_t Bucket(uint64_t key) const {
    return static_cast<uint32_t>((key * 0x9E3779B97F4A7C15ull) >> shift_);
  }

  int32_t keyLength_;
  int shift_ = 63;
  std::vector<int32_t> offsets_;
  std::vector<TEntry> entries_;
};

}  // namespace mb
