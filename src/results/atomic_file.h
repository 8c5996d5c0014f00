#pragma once
// Whole-file reading and replacing, with the file layer's messages.

#include <cstddef>
#include <string>

namespace mb {

// Reads at most maxBytes of the file at path into bytes. Returns "" or the
// message "Datei %s kann nicht geöffnet werden. %s".
std::string ReadFilePrefix(const std::string& path, std::size_t maxBytes, std::string& bytes);

// Writes bytes to a new file beside path and renames it over path, so a failed
// save never leaves a half-written file in place of a good one. Returns "" or
// the message "Datei "%s" kann nicht erstellt werden. %s".
std::string WriteFileAtomically(const std::string& path, const std::string& bytes);

}  // namespace mb
