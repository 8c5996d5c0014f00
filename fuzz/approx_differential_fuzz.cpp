// The four approximate entries against the full edit-distance oracle on a
// text, a pattern and an error bound decoded from the fuzzer's bytes.

#include <cstdio>
#include <cstdlib>

#include "algorithms/approx_catalogue.h"
#include "fuzz_input.h"
#include "oracle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  mb::fuzz::TFuzzInput in(data, size);
  const uint8_t mode = in.Byte();
  const std::size_t m = 1 + in.Byte() % 48;
  const int32_t bound = in.Byte() % 64;
  const uint8_t kind = in.Byte() % 2;
  const std::string pattern = in.Take(m, mode);
  const std::string text = in.Rest(mode);
  if (pattern.empty()) return 0;
  const int32_t k = mb::AllowedErrors(bound, pattern.size(), kind);
  const mb::TApproxHitList expected =
      k >= 0 ? mb::test::ApproxOracleHits(text, pattern, k) : mb::TApproxHitList{};
  for (int entry = 0; entry < mb::kApproxAlgorithmCount; ++entry) {
    mb::TApproxHitList hits;
    const bool ran = mb::ExecuteApproxAlgorithm(text, pattern, bound, static_cast<uint8_t>(entry),
                                                &hits, kind);
    const bool nfa = entry == 1 || entry == 3;
    const bool runs = k >= 0 && !(nfa && pattern.size() > 32);
    if (ran != runs || (ran ? hits != expected : !hits.empty())) {
      std::fprintf(stderr, "entry %d disagrees: n=%zu m=%zu k=%d ran=%d hits=%zu expected=%zu\n",
                   entry, text.size(), pattern.size(), k, ran, hits.size(), expected.size());
      std::abort();
    }
  }
  return 0;
}
