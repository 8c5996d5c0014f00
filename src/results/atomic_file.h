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

// A fault the writer reports as the system would, so tests can show what a
// full disk or a read-only folder does to a save: with AfterBytes < 0 the new
// file cannot be created; otherwise writing fails once AfterBytes bytes are
// written. Error 0 (the default) injects nothing.
struct TWriteFault {
  int Error = 0;
  long long AfterBytes = -1;
};
void SetWriteFault(const TWriteFault& fault);

}  // namespace mb
