#include "algorithms/backward_oracle.h"

namespace mb {

int32_t BOMSearch(std::string_view, std::string_view, TPositionList*) { return -1; }

}  // namespace mb
