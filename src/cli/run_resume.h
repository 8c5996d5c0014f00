#pragma once
// run --resume FILE: the command line of a resumed run completed from the
// checkpoint, so that the file alone continues the run it records.

#include <string>
#include <vector>

namespace mb::cli {

// The arguments of "run" (argv[0] first) with what the checkpoint of
// --resume records put in where the command line does not say it: the kind
// word when none is given, and every recorded option not given. Options
// given stay as they are, for the resumed run to check against the record.
// Without --resume, the arguments unchanged. Throws TUsageError when the
// checkpoint cannot be read and no kind word is given, and when it records
// a run over text files and none are given.
std::vector<std::string> ResumedRunArguments(int argc, char** argv);

}  // namespace mb::cli
