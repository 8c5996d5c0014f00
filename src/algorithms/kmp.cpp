#include "algorithms/kmp.h"

namespace mb {

int32_t KMPSearch(std::string_view, std::string_view, TPositionList*) { return -1; }

int32_t KMPUnrolledSearch(std::string_view, std::string_view, TPositionList*) { return -1; }

}  // namespace mb
