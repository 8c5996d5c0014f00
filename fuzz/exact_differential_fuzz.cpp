// Every exact catalogue entry, specified and extended, against the naive
// oracle on a text and a pattern decoded from the fuzzer's bytes.

#include <cstdio>
#include <cstdlib>

#include "algorithms/exact_catalogue.h"
#include "algorithms/kind_registry.h"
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
  // An extended entry may refuse a length it does not take, but a refusal
  // appends nothing.
  for (const mb::TExtendedEntry& entry : mb::DescribeKind(mb::kSimpleKind).Extended) {
    mb::TPositionList hits;
    const int32_t first = entry.Exact(text, pattern, &hits);
    const int32_t leftmost = expected.empty() ? 0 : expected.front();
    if (first >= 0 ? hits != expected || first != leftmost : !hits.empty()) {
      std::fprintf(stderr, "%s disagrees: n=%zu m=%zu result=%d hits=%zu expected=%zu\n",
                   entry.Name, text.size(), pattern.size(), first, hits.size(), expected.size());
      std::abort();
    }
  }
  return 0;
}
