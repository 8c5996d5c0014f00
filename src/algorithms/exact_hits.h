#pragma once
// Small helpers shared by the exact search routines.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/hits.h"

namespace mb {

using TByte = unsigned char;

// The characters of s as unsigned codes, for indexing tables.
inline const TByte* Bytes(std::string_view s) {
  return reinterpret_cast<const TByte*>(s.data());
}

// Records an occurrence at the 1-based position: appended to the list when
// one is given, and kept as the result when it is the first.
inline void Report(std::ptrdiff_t position, int32_t& first, TPositionList* list) {
  const auto s = static_cast<int32_t>(position);
  if (list != nullptr) list->push_back(s);
  if (first == 0) first = s;
}

}  // namespace mb
