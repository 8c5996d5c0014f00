#pragma once
// The commands' extra outputs (CSV, pictures): written whole or not at all,
// a failure reported on stderr so that the command can end with status 1.

#include <string>

namespace mb::cli {

// Prints error (a writer's message) on stderr when there is one; returns
// whether there was.
bool Failed(const std::string& error);

// Writes text to path atomically; false, the message printed, when it cannot.
bool WriteOutputFile(const std::string& path, const std::string& text);

}  // namespace mb::cli
