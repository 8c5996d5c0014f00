// The result-file reader on arbitrary bytes: it must refuse or read without
// touching memory outside the data, and whatever it accepts must write back
// to a file that reads back the same.

#include <cstdlib>
#include <string>

#include "results/result_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  for (int32_t kind = 0; kind < 3; ++kind) {
    mb::TModel model;
    mb::TResultData parsed;
    if (!mb::ParseResultFile(bytes, kind, model, mb::kDefaultScalePosition, parsed).empty())
      continue;
    mb::ApplyResultData(model, parsed);
    const std::string written = mb::ResultFileBytes(model, kind, parsed.ScalePosition);
    if (static_cast<int64_t>(written.size()) !=
        mb::ResultFileSize(kind, parsed.Settings.MaxM, parsed.Settings.MaxSigma))
      std::abort();
    mb::TModel again;
    mb::TResultData reparsed;
    if (!mb::ParseResultFile(written, kind, again, 0, reparsed).empty()) std::abort();
    mb::ApplyResultData(again, reparsed);
    if (mb::ResultFileBytes(again, kind, reparsed.ScalePosition) != written) std::abort();
  }
  return 0;
}
