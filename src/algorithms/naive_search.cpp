#include "algorithms/naive_search.h"

namespace mb {

int32_t NaiveSearch(std::string_view text, std::string_view pattern, TPositionList* list) {
  const auto* t = reinterpret_cast<const unsigned char*>(text.data());
  const auto* p = reinterpret_cast<const unsigned char*>(pattern.data());
  const int64_t n = static_cast<int64_t>(text.size());
  const int64_t m = static_cast<int64_t>(pattern.size());
  int32_t first = 0;
  for (int64_t i = 0; i <= n - m; ++i) {
    int64_t j = 0;
    while (j < m && t[i + j] == p[j]) ++j;
    if (j == m) {
      if (list != nullptr) list->push_back(static_cast<int32_t>(i + 1));
      if (first == 0) first = static_cast<int32_t>(i + 1);
    }
  }
  return first;
}

}  // namespace mb
