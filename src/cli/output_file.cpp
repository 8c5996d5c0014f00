#include "cli/output_file.h"

#include <cstdio>

#include "results/atomic_file.h"

namespace mb::cli {

bool Failed(const std::string& error) {
  if (error.empty()) return false;
  std::fprintf(stderr, "%s\n", error.c_str());
  return true;
}

bool WriteOutputFile(const std::string& path, const std::string& text) {
  return !Failed(WriteFileAtomically(path, text));
}

}  // namespace mb::cli
