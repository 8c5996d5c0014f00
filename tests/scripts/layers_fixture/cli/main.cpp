#include <QCoreApplication>

#include "cli/args.h"
#include "runs/runs.h"
