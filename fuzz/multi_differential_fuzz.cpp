// Every multi-pattern entry, specified and extended, against the naive oracle on a text and
// a pattern set decoded from the fuzzer's bytes; hit lists compared sorted,
// as the run compares them.

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "algorithms/kind_registry.h"
#include "algorithms/multi_catalogue.h"
#include "fuzz_input.h"
#include "oracle.h"

namespace {

void Sort(mb::TMultiHitList& hits) {
  std::sort(hits.begin(), hits.end(), [](const mb::TTreffer& a, const mb::TTreffer& b) {
    return mb::CompareTreffer(a, b) < 0;
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  mb::fuzz::TFuzzInput in(data, size);
  const uint8_t mode = in.Byte();
  const std::size_t count = 1 + in.Byte() % 12;
  mb::TPatternList patterns;
  std::size_t total = 0;
  for (std::size_t p = 0; p < count; ++p) {
    std::string pattern = in.Take(1 + in.Byte() % 24, mode);
    if (pattern.empty()) break;
    total += pattern.size();
    patterns.push_back(std::move(pattern));
  }
  if (patterns.empty()) return 0;
  const std::string text = in.Rest(mode);

  mb::TMultiHitList expected;
  for (std::size_t p = 0; p < patterns.size(); ++p)
    for (const int32_t s : mb::test::NaiveOccurrences(text, patterns[p]))
      expected.push_back({static_cast<int32_t>(p), s});
  Sort(expected);
  for (int entry = 0; entry < mb::kMultiAlgorithmCount; ++entry) {
    mb::TMultiHitList hits;
    const bool ran = mb::ExecuteMultiAlgorithm(text, patterns, static_cast<uint8_t>(entry), &hits);
    const bool runs = !(entry == 4 && total > 32);  // Multiple Shift-And holds 32 characters
    Sort(hits);
    if (ran != runs || (ran ? hits != expected : !hits.empty())) {
      std::fprintf(stderr, "entry %d disagrees: n=%zu patterns=%zu ran=%d hits=%zu expected=%zu\n",
                   entry, text.size(), patterns.size(), ran, hits.size(), expected.size());
      std::abort();
    }
  }
  // An extended entry takes every set whose lengths it takes, and a refusal
  // appends nothing.
  for (const mb::TExtendedEntry& entry : mb::DescribeKind(mb::kMultiKind).Extended) {
    bool takes = true;
    for (const std::string& p : patterns) takes = takes && mb::TakesLength(entry, p.size());
    mb::TMultiHitList hits;
    const bool ran = mb::RunMultiRoutine(entry.Multi, text, patterns, &hits, nullptr);
    Sort(hits);
    if (ran != takes || (ran ? hits != expected : !hits.empty())) {
      std::fprintf(stderr, "%s disagrees: n=%zu patterns=%zu ran=%d hits=%zu expected=%zu\n",
                   entry.Name, text.size(), patterns.size(), ran, hits.size(), expected.size());
      std::abort();
    }
  }
  return 0;
}
