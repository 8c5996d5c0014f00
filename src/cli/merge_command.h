#pragma once
// matchbench-cli merge PART.json...: the parts of a grid joined into one
// result. Exit status 0, 1 when an output cannot be written, 2 for a usage
// error or parts that cannot be read or joined.

namespace mb::cli {

int MergeCommand(int argc, char** argv);

}  // namespace mb::cli
