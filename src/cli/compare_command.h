#pragma once
// matchbench-cli compare A B [options]: two runs of one search kind side by
// side. Exit status 0, 1 when --fail-if-slower trips, 2 for a usage error or
// files that cannot be read or compared.

namespace mb::cli {

int CompareCommand(int argc, char** argv);

}  // namespace mb::cli
