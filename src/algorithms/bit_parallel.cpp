#include "algorithms/bit_parallel.h"

namespace mb {

int32_t ShiftOrSearch(std::string_view, std::string_view, TPositionList*) { return -1; }

int32_t ShiftAndSearch(std::string_view, std::string_view, TPositionList*) { return -1; }

int32_t BNDMSearch(std::string_view, std::string_view, TPositionList*) { return -1; }

}  // namespace mb
