#include "algorithms/boyer_moore.h"

namespace mb {

int32_t BoyerMooreSearch(std::string_view, std::string_view, TPositionList*) { return -1; }

int32_t BoyerMooreUnrolledSearch(std::string_view, std::string_view, TPositionList*) { return -1; }

int32_t QuickSearch(std::string_view, std::string_view, TPositionList*) { return -1; }

int32_t HorspoolUnrolledSearch(std::string_view, std::string_view, TPositionList*) { return -1; }

}  // namespace mb
