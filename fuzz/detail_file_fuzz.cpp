// The detail-file reader on arbitrary bytes: it must refuse or read without
// touching memory outside the data or allocating what the bytes do not back,
// and whatever it accepts must write back to a file that reads back the same.

#include <cstdlib>
#include <string>

#include "results/detail_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  mb::TDetailData parsed;
  if (!mb::ParseDetailFile(bytes, parsed).empty()) return 0;
  const int32_t kind = parsed.Kind;
  mb::TDetailModel model;
  mb::ApplyDetailData(model, std::move(parsed));
  const std::string written = mb::DetailFileBytes(model, kind);

  mb::TDetailData again;
  if (!mb::ParseDetailFile(written, again).empty()) std::abort();
  mb::TDetailModel reread;
  mb::ApplyDetailData(reread, std::move(again));
  if (mb::DetailFileBytes(reread, kind) != written) std::abort();
  return 0;
}
