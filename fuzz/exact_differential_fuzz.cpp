// Every exact catalogue entry against the naive oracle on a text and a
// pattern decoded from the fuzzer's bytes.

#include <cstdio>
#include <cstdlib>

#include "algorithms/exact_catalogue.h"
#include "fuzz_input.h"
#include "oracle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  mb::fuzz::TFuzzInput in(data, size);
  const uint8_t mode = in.Byte();
  const std::size_t m = 1 + in.Byte() % 80;
  const std::string pattern = in.Take(m, mode);
  const std::string text = in.Rest(mode);
  if (pattern.empty()) return 0;
  const mb::TPositionList expected = mb::test::NaiveOccurrences(text, pattern);
  for (int entry = 0; entry < mb::kSimpleAlgorithmCount; ++entry) {
    mb::TPositionList hits;
    const bool ran = mb::ExecuteSimpleAlgorithm(text, pattern, static_cast<uint8_t>(entry), &hits);
    const std::size_t limit = entry == 11 || entry == 12 ? 32 : entry == 13 ? 62 : SIZE_MAX;
    if (ran != (pattern.size() <= limit) || (ran ? hits != expected : !hits.empty())) {
      std::fprintf(stderr, "entry %d disagrees: n=%zu m=%zu ran=%d hits=%zu expected=%zu\n", entry,
                   text.size(), pattern.size(), ran, hits.size(), expected.size());
      std::abort();
    }
  }
  return 0;
}
