// clang-format off
// The spaced and angled forms of an include are includes too.
#include "runs/runs.h"

#  include <algorithms/search.h>
# include <results/sinks.h>
