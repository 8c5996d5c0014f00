#include "ui/window.h"
#include "cli/args.h"
#include "results/map_image.h"
