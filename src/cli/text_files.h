#pragma once
// The command line's side of real texts: the notice of a file cut short.
// Finding and loading the texts is the core's (core/text_files.h).

#include <string>

#include "core/text_files.h"

namespace mb::cli {

// The notice of a file cut at kLargestTextRow without --text-size asking for it.
std::string CutNotice(const std::string& command, const std::string& path);

}  // namespace mb::cli
