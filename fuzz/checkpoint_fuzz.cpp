// The checkpoint reader on arbitrary bytes: it must refuse or read without
// touching memory outside the data; what it accepts, cut where it says the
// valid records end, must read again to the same cells with nothing torn.

#include <cstdlib>
#include <string>

#include "results/checkpoint_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  mb::TCheckpoint read;
  if (!mb::ParseCheckpoint(bytes, read).empty()) return 0;
  if (read.ValidBytes < 0 || static_cast<std::size_t>(read.ValidBytes) > size) std::abort();
  if (!read.Torn && static_cast<std::size_t>(read.ValidBytes) != size) std::abort();
  mb::TCheckpoint again;
  if (!mb::ParseCheckpoint(bytes.substr(0, static_cast<std::size_t>(read.ValidBytes)), again)
           .empty())
    std::abort();
  if (again.Torn || again.Header != read.Header || again.Cells.size() != read.Cells.size())
    std::abort();
  for (const auto& [cell, record] : read.Cells) {
    const auto it = again.Cells.find(cell);
    if (it == again.Cells.end() || it->second.Times != record.Times ||
        it->second.Hits != record.Hits || it->second.StateAfter != record.StateAfter)
      std::abort();
  }
  return 0;
}
