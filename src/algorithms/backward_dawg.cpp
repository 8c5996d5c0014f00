#include "algorithms/backward_dawg.h"

namespace mb {

int32_t BDMObjectSearch(std::string_view, std::string_view, TPositionList*) { return -1; }

int32_t BDMSearch(std::string_view, std::string_view, TPositionList*) { return -1; }

}  // namespace mb
