#pragma once

#include <vector>

#include "core/kinds.h"
#include "matchbench/plugin.h"
#include "platform/clock.h"
#include "results/result_file.h"
