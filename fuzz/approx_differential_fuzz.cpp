// The approximate entries, the catalogue's four and the extended ones, against the full
// edit-distance oracle on a text, a pattern and an error bound decoded from the fuzzer's bytes. The
// number of allowed errors k is worked out here from the bound kinds'
// definition, not taken from the catalogue, so that a wrong k in the
// catalogue shows as a disagreement instead of moving the oracle along.

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "algorithms/approx_catalogue.h"
#include "algorithms/kind_registry.h"
#include "fuzz_input.h"
#include "oracle.h"

namespace {

// Absolute: k is the error value. Percent: k is that share of m, the
// quotient truncated toward zero. Any other kind searches exactly. Only
// 0 <= k < m can be searched; outside that the answer is -1 (refused).
int32_t ExpectedErrors(int32_t value, std::size_t m, uint8_t kind) {
  long long k = 0;
  if (kind == mb::kErrorsAbsolute) k = value;
  if (kind == mb::kErrorsPercent) {
    const long long share = static_cast<long long>(value) * static_cast<long long>(m);
    k = share >= 0 ? share / 100 : -(-share / 100);
  }
  return k >= 0 && k < static_cast<long long>(m) ? static_cast<int32_t>(k) : -1;
}

// The catalogue's k for this m over every kind and over error values on
// both sides of each refusal edge (m and 100 percent), the extremes too.
void CheckAllowedErrors(std::size_t m) {
  for (const uint8_t kind : {mb::kErrorsAbsolute, mb::kErrorsPercent, uint8_t{2}, uint8_t{255}}) {
    auto check = [&](int32_t value) {
      const int32_t want = ExpectedErrors(value, m, kind);
      const int32_t got = mb::AllowedErrors(value, m, kind);
      if (got == want) return;
      std::fprintf(stderr, "AllowedErrors(%d, m=%zu, kind %d) = %d, expected %d\n", value, m,
                   int{kind}, got, want);
      std::abort();
    };
    for (int32_t value = -201; value <= 201; ++value) check(value);
    for (const int32_t value : {INT32_MIN, INT32_MIN + 1, INT32_MAX - 1, INT32_MAX}) check(value);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  mb::fuzz::TFuzzInput in(data, size);
  const uint8_t mode = in.Byte();
  const std::size_t m = 1 + in.Byte() % 48;
  const int32_t bound = in.Byte() % 64;
  // 0 absolute, 1 percent, 2 one of the kinds that mean an exact search.
  const uint8_t kind = in.Byte() % 3;
  const std::string pattern = in.Take(m, mode);
  const std::string text = in.Rest(mode);
  if (pattern.empty()) return 0;
  CheckAllowedErrors(pattern.size());
  const int32_t k = ExpectedErrors(bound, pattern.size(), kind);
  const mb::TApproxHitList expected =
      k >= 0 ? mb::test::ApproxOracleHits(text, pattern, k) : mb::TApproxHitList{};
  for (int entry = 0; entry < mb::kApproxAlgorithmCount; ++entry) {
    mb::TApproxHitList hits;
    const bool ran =
        mb::ExecuteApproxAlgorithm(text, pattern, bound, static_cast<uint8_t>(entry), &hits, kind);
    const bool nfa = entry == 1 || entry == 3;
    const bool runs = k >= 0 && !(nfa && pattern.size() > 32);
    if (ran != runs || (ran ? hits != expected : !hits.empty())) {
      std::fprintf(stderr,
                   "entry %d disagrees: n=%zu m=%zu bound=%d kind=%d k=%d ran=%d hits=%zu "
                   "expected=%zu\n",
                   entry, text.size(), pattern.size(), bound, int{kind}, k, ran, hits.size(),
                   expected.size());
      std::abort();
    }
  }
  // Extended entries: the same hits, the first one's position as result.
  for (const mb::TExtendedEntry& entry : mb::DescribeKind(mb::kApproxKind).Extended) {
    mb::TApproxHitList hits;
    const int32_t first = entry.Approx(text, pattern, bound, &hits, kind);
    const bool runs = k >= 0 && mb::TakesLength(entry, pattern.size());
    const int32_t want = !runs ? -1 : expected.empty() ? 0 : expected.front().Position;
    if (first != want || (runs ? hits != expected : !hits.empty())) {
      std::fprintf(stderr, "%s disagrees: n=%zu m=%zu bound=%d kind=%d k=%d result=%d hits=%zu\n",
                   entry.Name, text.size(), pattern.size(), bound, int{kind}, k, first,
                   hits.size());
      std::abort();
    }
  }
  return 0;
}
